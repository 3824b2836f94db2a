#include "match/display_text.h"

#include <algorithm>

namespace kodavci {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool isBidiControl(char32_t c)
{
    return c == 0x061C                  // Arabic letter mark
           || c == 0x200E || c == 0x200F  // left-to-right and right-to-left marks
           || (c >= 0x202A && c <= 0x202E) // embeddings and overrides
           || (c >= 0x2066 && c <= 0x2069); // isolates
}

// Anything that moves the pen, ends a line, or changes the direction of its neighbours.
bool isUnsafe(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    if (c == 0x2028 || c == 0x2029)
        return true;
    if (c >= 0xD800 && c <= 0xDFFF)  // a surrogate without its pair
        return true;
    return isBidiControl(c);
}

// The code points of text, a lone surrogate kept as itself so that it can be replaced.
template <typename F>
void forEachCodePoint(const QString &text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

void append(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

} // namespace

QString visibleText(const QString &text, int maxLength)
{
    QString out;
    out.reserve(text.size() + 1);
    int shown = 0;
    bool cut = false;
    forEachCodePoint(text, [&](char32_t c) {
        if (cut)
            return;
        if (maxLength >= 0 && shown == maxLength) {
            out += QChar(0x2026);
            cut = true;
            return;
        }
        ++shown;
        if (c < 0x20)
            append(out, 0x2400 + c);  // ␀ … ␟
        else if (c == 0x7F)
            append(out, 0x2421);      // ␡
        else if (isUnsafe(c))
            append(out, kReplacement);
        else
            append(out, c);
    });
    return out;
}

QString displaySafe(const QString &text)
{
    const QString out = visibleText(text);
    // printable ASCII has no direction of its own to lend the text after it
    const bool plainAscii = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F;
    });
    if (plainAscii)
        return out;
    return QChar(kFirstStrongIsolate) + out + QChar(kPopDirectionalIsolate);
}

QString logQuoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    forEachCodePoint(text, [&](char32_t c) {
        switch (c) {
        case '"':
            out += QLatin1String("\\\"");
            return;
        case '\\':
            out += QLatin1String("\\\\");
            return;
        case '\n':
            out += QLatin1String("\\n");
            return;
        case '\r':
            out += QLatin1String("\\r");
            return;
        case '\t':
            out += QLatin1String("\\t");
            return;
        default:
            break;
        }
        if (isUnsafe(c))
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            append(out, c);
    });
    out += QLatin1Char('"');
    return out;
}

} // namespace kodavci
