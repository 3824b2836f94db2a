/*
 * Translates between a line of text and a PeerMessage by its first character: parsing strips the
 * mark and formatting puts it back, while a guess carries none.
 */
#include "match/peer_message.h"

#include "core/overloaded.h"

namespace kodavci {

namespace {
constexpr QChar kCodeMark = u'!';
constexpr QChar kChatMark = u'*';
} // namespace

QString codeText(const TCode &code)
{
    return QString::fromLatin1(codeToText(code));
}

TCode codeFromText(QStringView text)
{
    // The view type picks the overload from core/code.h; passing the QStringView on would call
    // this function again.
    return codeFromText(std::u16string_view(text.utf16(), std::size_t(text.size())));
}

std::optional<PeerMessage> parsePeerMessage(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.front() == kChatMark)
        return PeerChat{text.mid(1)};
    if (text.front() == kCodeMark)
        return PeerCode{codeFromText(QStringView(text).mid(1))};
    // Text without a mark is not refused: "1234" is a guess, "!1234" a code.
    return PeerGuess{codeFromText(QStringView(text))};
}

QString formatPeerMessage(const PeerMessage &message)
{
    return std::visit(Overloaded{
                          [](const PeerCode &m) { return kCodeMark + codeText(m.code); },
                          [](const PeerGuess &m) { return codeText(m.guess); },
                          [](const PeerChat &m) { return kChatMark + m.text; },
                      },
                      message);
}

} // namespace kodavci
