/*
 * Prepares the start of a match: draws codes from the caller's random source, fills in a missing
 * computer secret, stamps the start date and time, and picks a greeting and an opponent's name
 * prefix. The functions keep no state of their own, so results depend only on the arguments and
 * the numbers drawn. Adding, dropping or reordering a draw changes what a repeatable source yields
 * afterwards.
 */
#include "core/match_start.h"

#include <vector>

namespace kodavci {

TCode drawComputerSecret(RandomSource &random)
{
    std::vector<std::uint8_t> digits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    TCode code;
    // the first pick skips position 0, so a secret never begins with 0
    std::size_t i = std::size_t(random.below(9) + 1);
    code.d[0] = digits[i];
    // Erasing each picked digit keeps the four distinct without retries. If 3 is drawn first, nine
    // digits including 0 remain, giving 9 * 9 * 8 * 7 = 4536 possible secrets.
    digits.erase(digits.begin() + std::ptrdiff_t(i));
    for (int k = 1; k < 4; ++k) {
        i = std::size_t(random.below(int(digits.size())));
        code.d[k] = digits[i];
        digits.erase(digits.begin() + std::ptrdiff_t(i));
    }
    return code;
}

MatchSetup withComputerSecret(MatchSetup setup, RandomSource &random)
{
    // A second secret already set is kept, and then nothing is drawn from the random source.
    if (setup.mode == TGameMode::humanVsComputer && !setup.secondSecret)
        setup.secondSecret = drawComputerSecret(random);
    return setup;
}

void setStartDate(TMatchState &s, const LocalTime &t)
{
    s.startYear = std::uint16_t(t.year);
    s.startMonth = std::uint16_t(t.month);
    s.startDay = std::uint16_t(t.day);
    setTimeOfDay(s, t);
}

void setTimeOfDay(TMatchState &s, const LocalTime &t)
{
    s.startHour = std::uint16_t(t.hour);
    s.startMinute = std::uint16_t(t.minute);
    s.startSecond = std::uint16_t(t.second);
    s.startMsec = std::uint16_t(t.msec);
}

// Unlike drawComputerSecret, this never yields a 0: digits run from 1 to 9, and a repeat is
// redrawn, leaving 9 * 8 * 7 * 6 = 3024 codes.
TCode drawRandomCode(RandomSource &random)
{
    TCode code;
    for (int k = 0; k < 4; ++k) {
        std::uint8_t digit;
        bool repeated;
        do {
            digit = std::uint8_t(random.below(9) + 1);
            repeated = false;
            for (int j = 0; j < k; ++j)
                repeated = repeated || code.d[j] == digit;
        } while (repeated);
        code.d[k] = digit;
    }
    return code;
}

std::string chooseGreeting(int hour, int dayOfWeek, RandomSource &random, std::string text)
{
    if (hour >= 6 && hour <= 10)
        text = "Good Morning!";
    if (hour >= 14 && hour <= 15)
        text = "Good Afternoon!";
    // Hours 11 to 13 and 16 to 21 match none of these ranges, so the caller's text stands.
    if (hour < 6 || hour >= 22) {
        switch (random.below(7)) {
        case 0:
        case 1: text = kNightSkyLine; break;
        case 2: text = "The waltz of poplars.."; break;
        case 3: text = "The melody of cicadas.."; break;
        case 4: text = "Blue night."; break;
        // Draws 5 and 6 keep the caller's text too.
        default: break;
        }
    }
    // One draw in eight goes on to the weekday lines, which replace the text only within their
    // hours.
    if (random.below(8) != 2)
        return text;
    switch (dayOfWeek) {
    case 7:
        if (hour == 12)
            text = "For whom the bell tolls";
        else if (hour >= 14 && hour <= 19)
            text = "Have a nice Sunday!";
        break;
    case 1:
        if (hour >= 5 && hour <= 6)
            text = kMondayDawnLine;
        else if (hour >= 7 && hour <= 12)
            text = "Monday morning.";
        break;
    case 2:
    case 3:
    case 4:
        if (hour >= 7 && hour <= 10)
            text = "Morning glory.";
        break;
    case 5:
        if (hour >= 19 && hour <= 23)
            text = "Weekend in the end. How nice.";
        break;
    case 6:
        if (hour >= 3 && hour <= 13)
            text = "Weekend in the end. How nice.";
        break;
    default:
        break;
    }
    return text;
}

bool isNewYearDate(int month, int day)
{
    return (month == 1 && day == 1) || (month == 12 && day == 31);
}

std::string opponentPrefixFor(TOpponentLevel level)
{
    switch (level) {
    case TOpponentLevel::averell: return "Avarel: ";
    case TOpponentLevel::william: return "William: ";
    case TOpponentLevel::jack: return "Jack: ";
    case TOpponentLevel::joe: return "Joe: ";
    }
    return {};
}

} // namespace kodavci
