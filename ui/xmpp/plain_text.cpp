#include "ui/xmpp/plain_text.h"

namespace kodavci {

namespace {

bool isBidiControl(char32_t u)
{
    return u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e)
        || (u >= 0x2066 && u <= 0x2069);
}

void appendCodePoint(QString &out, char32_t u)
{
    out += QStringLiteral("[U+%1]").arg(QString::number(uint(u), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

} // namespace

QString visibleText(const QString &text, int maxLength)
{
    QString out;
    out.reserve(qMin<qsizetype>(text.size(), maxLength) + 8);
    int shown = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shown == maxLength) {
            out += QChar(0x2026);
            break;
        }
        ++shown;
        char32_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += text.at(i);
            out += text.at(i + 1);
            ++i;
            continue;
        }
        if (QChar::isSurrogate(u)) {
            out += QChar(QChar::ReplacementCharacter);
        } else if (u < 0x20) {
            out += QChar(char16_t(0x2400 + u));  // the control pictures
        } else if (u == 0x7f) {
            out += QChar(char16_t(0x2421));
        } else if ((u >= 0x80 && u <= 0x9f) || u == 0x2028 || u == 0x2029 || isBidiControl(u)) {
            appendCodePoint(out, u);
        } else {
            out += QChar(char16_t(u));
        }
    }
    return out;
}

QString isolatedText(const QString &text, int maxLength)
{
    return QChar(0x2068) + visibleText(text, maxLength) + QChar(0x2069);
}

} // namespace kodavci
