// Codes, scores and the typing rule shared by every code-entry box.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kodavci {

// Four digit values 0..9, position 1 at index 0 (the left).
struct TCode {
    std::array<std::uint8_t, 4> d{};
    friend bool operator==(const TCode &, const TCode &) = default;
};

struct TScore {
    std::uint8_t plus = 0;
    std::uint8_t minus = 0;
    friend bool operator==(const TScore &, const TScore &) = default;
};

// Positions are judged on their own: a guess digit out of place counts once for
// every position it takes, whether or not another position already matched it.
TScore scoreGuess(const TCode &guess, const TCode &secret);

// Whether some code of four different digits gives this score to some such guess: plus and
// minus make at most 4, and 3 plus never comes with 1 minus (with three digits in place, the
// fourth right digit is in place too).
constexpr bool isPossibleScore(int plus, int minus)
{
    return plus >= 0 && minus >= 0 && plus + minus <= 4 && !(plus == 3 && minus == 1);
}

// Character i gives digit i; anything that is not a digit, or is missing, gives 0.
TCode codeFromText(std::string_view text);
TCode codeFromText(std::u16string_view text);
std::string codeToText(const TCode &code);

// Numeric value of the code read as a four-digit number (1023 .. 9876 for admissible codes).
int codeValue(const TCode &code);
TCode codeFromValue(int value);

// The code rule: four digit values 0..9, no two the same.
bool hasFourDifferentDigits(const TCode &code);
// Four different digits and no leading 0.
bool isAdmissible(const TCode &code);
// A secret whose first digit is 0 is no secret: the peer's has not come yet, or ours was
// never typed.
std::optional<TCode> secretOrNone(const TCode &code);

constexpr char16_t kBackspace = 8;

struct KeyFilterResult {
    bool accepted = false;   // the key reaches the box
    bool clearBox = false;   // the box is emptied before the key acts
};

// The key-press rule of the guess and secret boxes. `text` is the box's text
// before the key. Refused keys vanish silently.
KeyFilterResult filterCodeKey(std::u16string_view text, char16_t key);

// One line of a board: the last digit of the guess number once it reaches 10,
// five spaces, the four digits, six spaces, plus, three spaces, minus.
std::string boardLine(std::uint8_t number, const TCode &code, std::uint8_t plus, std::uint8_t minus);

} // namespace kodavci
