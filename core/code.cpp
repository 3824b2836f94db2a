/*
 * Converts four-digit codes from and to text and numbers, checks them, scores one against another
 * and filters the keys typed into a code box. The conversions do not judge what they read, so a
 * caller that needs a playable code has to ask isAdmissible afterwards. No state is kept between
 * calls.
 */
#include "core/code.h"

namespace kodavci {

TScore scoreGuess(const TCode &guess, const TCode &secret)
{
    TScore s;
    for (int i = 0; i < 4; ++i) {
        if (guess.d[i] == secret.d[i]) {
            ++s.plus;
            continue;
        }
        // A digit found in another place counts once. Guess 1234 against secret 1325 gives plus 1
        // for the 1 and minus 2 for the 2 and 3.
        for (int j = 0; j < 4; ++j) {
            if (j != i && guess.d[i] == secret.d[j]) {
                ++s.minus;
                break;
            }
        }
    }
    return s;
}

namespace {
template <class Char>
TCode digitsOf(std::basic_string_view<Char> text)
{
    TCode c;
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) {
        const Char ch = text[i];
        // Anything but a digit reads as 0, so "1a34" becomes 1034.
        c.d[i] = (ch >= Char('0') && ch <= Char('9')) ? std::uint8_t(ch - Char('0')) : std::uint8_t(0);
    }
    return c;
}
} // namespace

TCode codeFromText(std::string_view text)
{
    return digitsOf(text);
}

TCode codeFromText(std::u16string_view text)
{
    return digitsOf(text);
}

std::string codeToText(const TCode &code)
{
    std::string s(4, '0');
    for (int i = 0; i < 4; ++i)
        s[i] = char('0' + (code.d[i] % 10));
    return s;
}

int codeValue(const TCode &code)
{
    return code.d[0] * 1000 + code.d[1] * 100 + code.d[2] * 10 + code.d[3];
}

TCode codeFromValue(int value)
{
    TCode c;
    // Filled from the last place: 123 becomes 0123, and of 51234 only 1234 remains.
    for (int i = 3; i >= 0; --i) {
        c.d[i] = std::uint8_t(value % 10);
        value /= 10;
    }
    return c;
}

bool hasFourDifferentDigits(const TCode &code)
{
    for (int i = 0; i < 4; ++i) {
        if (code.d[i] > 9)
            return false;
        for (int j = i + 1; j < 4; ++j)
            if (code.d[i] == code.d[j])
                return false;
    }
    return true;
}

bool isAdmissible(const TCode &code)
{
    return code.d[0] != 0 && hasFourDifferentDigits(code);
}

std::optional<TCode> secretOrNone(const TCode &code)
{
    // Only the leading digit decides: 0123 is none, while 1123 is returned unchanged.
    if (code.d[0] == 0)
        return std::nullopt;
    return code;
}

KeyFilterResult filterCodeKey(std::u16string_view text, char16_t key)
{
    KeyFilterResult r;
    // A box that starts with 0 is emptied by the next key, whatever it is.
    r.clearBox = !text.empty() && text.front() == u'0';
    const bool digit = key >= u'0' && key <= u'9';
    if (!digit && key != kBackspace)
        return r;
    // Searches the text as it was before any clearing: with "0" in the box, another 0 clears it
    // but is itself refused.
    if (digit && text.find(key) != std::u16string_view::npos)
        return r;
    r.accepted = true;
    return r;
}

std::string boardLine(std::uint8_t number, const TCode &code, std::uint8_t plus, std::uint8_t minus)
{
    // Only the last digit is shown, 12 as 2, so the columns stay aligned.
    std::string line = number >= 10 ? std::to_string(number % 10) : std::to_string(number);
    line += "     ";
    line += codeToText(code);
    line += "      ";
    line += std::to_string(plus);
    line += "   ";
    line += std::to_string(minus);
    return line;
}

} // namespace kodavci
