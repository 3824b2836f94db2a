/*
 * Picks the computer's status-bar text from fixed tables, the talk file, the score of a guess, the
 * rating and the win tallies. Most functions set a plain line first and let later, rarer
 * conditions overwrite it, so the order of the tests is the order of precedence. The functions
 * keep no state of their own. What links them is the caller's RandomSource: every draw or reseed
 * here moves the sequence that later calls see. Adding, dropping or reordering a draw therefore
 * changes the remarks that follow it.
 */
#include "core/remarks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace kodavci {

// Drawn by firstGuessRemark with below(size()), so a line entered three times comes up 3 times in
// 22. The size is also written in the header's extern declaration and must change together with
// the entries: a missing entry would be filled with a null pointer, from which no std::string may
// be built.
const std::array<const char *, 22> challengeLines = {
    "All units ready for battle!",
    "All units ready for battle!",
    "All units ready for battle!",
    "Cavalry in position, awaiting orders.",
    "Artillery loaded. Fire at will!",
    "Squadron one reporting for duty.",
    "Infantry ready to march, sir!",
    "Scouts are back. The enemy is near.",
    "Shields up, swords out!",
    "Fleet ready to sail at dawn.",
    "Tanks fuelled and ready to roll.",
    "Brigade assembled. Give the signal.",
    "Forward, men! Chaaarge!",
    "Forward, men! Chaaarge!",
    "Forward, men! Chaaarge!",
    "Archers on the walls, arrows nocked.",
    "Engines warm, pilots in the cockpit.",
    "Drums beating. The battle begins.",
    "Reserve troops standing by.",
    "Signal corps online. Over.",
    "Raise the flag and sound the horn!",
    "Number crunchers ready for combat.",
};

// Reached by one draw in 35 of chatterRemark, at every level, which is why the lines name no
// speaker: the prefix does that. A line entered three times has a chance of 3 in 117 within that
// draw.
const std::array<const char *, 117> chatterLines = {
    "I once counted to infinity. Twice.",
    "My favourite number is the one you are hiding.",
    "Numbers never lie, but they do keep secrets.",
    "Is it warm in here or is it just my processor?",
    "Patience is a virtue. Impatience is a guess.",
    "I dreamt of electric sheep. They were all numbered.",
    "Four digits, ten fingers. Coincidence?",
    "Think slow, guess fast.",
    "The early bird catches the code.",
    "I have a good feeling about this one.",
    "Have you tried turning your brain off and on again?",
    "Somewhere a calculator is laughing at us.",
    "Zero is not nothing. Zero is a digit!",
    "Seven ate nine. Poor nine.",
    "I like my coffee like my codes: strong.",
    "Do not feed the computer after midnight.",
    "My grandmother was an abacus.",
    "Please keep your hands inside the keyboard.",
    "Every guess is a little adventure.",
    "Rome was not cracked in a day.",
    "The sheriff is looking for us again.",
    "Let me think... no, let me guess.",
    "Shh. I am listening to the digits.",
    "Who left the cursor blinking?",
    "A penny for your numbers?",
    "I am not slow, I am thorough.",
    "Your move, partner.",
    "The desert is quiet tonight.",
    "Have you seen my horse? It is grey.",
    "If in doubt, guess eight.",
    "Numbers are people too. Small people.",
    "I counted sheep and got a remainder.",
    "Do you hear that? It is the sound of thinking.",
    "Pi is irrational. So am I sometimes.",
    "Cheer up. It is only a game. Mostly.",
    "Tea time is any time.",
    "Brains are like umbrellas: better open.",
    "One, two, three... where was I?",
    "There is a saloon in the next town.",
    "My hat is too small for my ideas.",
    "Life is short. Guess faster.",
    "Ah, the smell of fresh numbers in the morning.",
    "I never forget a digit.",
    "Who is afraid of the big bad nine?",
    "This board is getting crowded.",
    "I would play chess, but the horses scare me.",
    "Even a stopped clock guesses right twice a day.",
    "I keep my secrets in a tin box under the bed.",
    "A watched code never boils.",
    "Sing with me: one, two, three, four...",
    "Hmm. Let me think.",
    "Hmm. Let me think.",
    "Hmm. Let me think.",
    "Knock knock. Who is there? Nine. Nine who?",
    "Nine out of ten digits agree with me.",
    "The jail cook makes terrible beans.",
    "I am saving my best guess for last.",
    "Numbers dance when nobody is looking.",
    "Where were we?",
    "Where were we?",
    "Where were we?",
    "Luck is just statistics in a good mood.",
    "My other computer is a pocket calculator.",
    "Do not worry. I am a professional.",
    "Lemonade, anyone?",
    "I will remember this game forever. Or until reset.",
    "The wind whispers numbers to me.",
    "Did you hear about the lazy eight? Lies down all day.",
    "The secret is in the details.",
    "A good guess is half the answer.",
    "Never trust a digit that looks like a letter.",
    "I ordered a pizza with four different toppings.",
    "Ready when you are.",
    "Two heads are better than one. I have none.",
    "It is not a bug, it is a strategy.",
    "The cactus outside looks like a seven.",
    "What a lovely evening for a game.",
    "My memory is good. My manners are better.",
    "Look at the sunset. Then look at the board.",
    "Bet you cannot guess what I am thinking.",
    "Hold your horses.",
    "Every number has a story to tell.",
    "Interesting...",
    "Interesting...",
    "I wonder what the sheriff had for breakfast.",
    "Who put a three in my soup?",
    "I have a cousin in Texas. He guesses cattle.",
    "Sometimes I just close my eyes and pick.",
    "The train to the next town leaves at four.",
    "A quiet mind finds loud numbers.",
    "Keep calm and count on.",
    "Dinner at eight. Or at nine. Or at seven.",
    "You are taking your time, I see.",
    "Not bad, not bad at all.",
    "Numbers are my second language.",
    "Oops. Did I say that out loud?",
    "The stars are just very distant digits.",
    "My lucky number changes every day.",
    "I should have been a fortune teller.",
    "I play fair. Mostly.",
    "C'est la vie, mon ami.",
    "Bonjour! Ca va bien, merci.",
    "Les chiffres ne mentent jamais.",
    "Oh la la, quelle partie!",
    "Petit a petit, l'oiseau fait son nid.",
    "Festina lente, amice.",
    "Tomorrow I will be smarter. Probably.",
    "Did someone say cookies?",
    "The horse knows the way home.",
    "I sense a pattern here.",
    "A little to the left... no, the right.",
    "I think I left the stove on.",
    "Let me consult my crystal ball.",
    "Do you like my new hat?",
    "Rain in the desert is a rare guest.",
    "Tick tock, tick tock.",
    "Game on, partner!",
};

// computerWonRemark shows these without the prefix, so a line that should name its speaker must
// contain the name. The line entered five times comes up 5 times in 35, or 1 in 7.
const std::array<const char *, 35> joeWinLines = {
    "Yes. Dont worry. Try Again.",
    "Joe: Told you. Nobody beats Joe.",
    "Joe: Another one for my collection.",
    "Joe Dalton: Put that in the newspaper!",
    "Joe: Was that all you had?",
    "Victory tastes like beans tonight.",
    "Dalton Power!",
    "Dalton Power!",
    "Joe: Keh keh keh.",
    "Joe: Hehe.",
    "Yes. Dont worry. Try Again.",
    "Yes. Dont worry. Try Again.",
    "Yes. Dont worry. Try Again.",
    "Yes. Dont worry. Try Again.",
    "Joe: I am the greatest code breaker of the West.",
    "Joe: Hehe. Easy as stealing candy.",
    "Angry Joe: Now I am happy Joe.",
    "Joe: Write it down. Joe won again.",
    "Joe: Bow to your master!",
    "Joe: Keh. I did not even try.",
    "Little Joe: Who is little now?",
    "Joe: Averell, bring the champagne!",
    "Joe: My brothers will hear about this.",
    "Joe: Faster than my own shadow.",
    "Joe: You should see your face. Hehe.",
    "Joe: That is how a Dalton does it.",
    "Joe: I win, you lose. Simple arithmetic.",
    "Joe (grinning): Once more? I will win again.",
    "Joe: Hah! Next time bring a calculator.",
    "Joe: I knew your code before you did.",
    "Joe: Keh keh. Another sheriff falls.",
    "Joe: Put your hands up. You are beaten.",
    "The board is Joe's and Joe's alone.",
    "Joe the Great: Applause, please.",
    "Joe: Sweet, sweet victory.",
};

// Also shown without the prefix by computerLostRemark, so the speaker or the stage direction is
// part of the text. No entry is repeated, so the weights are equal at 1 in 19.
const std::array<const char *, 19> joeLossLines = {
    "Joe: One more?",
    "Joe: That was pure luck. Pure luck!",
    "Joe, red with anger, kicks the table.",
    "Joe: I let you win. Out of pity.",
    "Joe: The keyboard is broken. Obviously.",
    "Joe, muttering, counts his fingers again.",
    "Joe: Averell! You distracted me!",
    "Joe: Rematch. Now.",
    "Joe, sulking, turns his back to the screen.",
    "Joe: This game is rigged, I tell you.",
    "Joe: I was not even concentrating.",
    "Joe, pale as a ghost, stares at the board.",
    "Joe: Nobody saw that. Understood?",
    "Joe: Grrr... I hate numbers.",
    "Joe, jumping up and down: Impossible!",
    "Joe: Next time I will be merciless.",
    "Joe: You cheated. I know you cheated.",
    "Joe, biting his hat in fury.",
    "Joe: Mark my words, I will be back.",
};

namespace {

// An empty line is blank too, because the search then finds nothing. The carriage return is in the
// set because the file is read in binary and a CRLF line still carries it here.
bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

} // namespace

// Works in two passes over the same text: the first counts the non-blank lines, then one number is
// drawn, and the second pass walks to the chosen line. The file is read again on each call, so an
// edited file takes effect at the next pick. Each failure returns before the draw and leaves the
// random sequence untouched.
std::optional<std::string> TalkFile::pickLine(RandomSource &random) const
{
    // Only a regular file is read: a folder fails, and a pipe or a device could
    // block or never end.
    std::error_code error;
    // With the error_code argument a missing or unreachable path is reported by the result instead
    // of by an exception.
    if (!std::filesystem::is_regular_file(m_path, error) || error)
        return std::nullopt;

    std::string text;
    {
        // Binary mode keeps the bytes as they are, with no line-break translation, so the code
        // below must deal with the carriage return itself.
        std::ifstream in(m_path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::vector<char> chunk(64 * 1024);
        // The cap of 4 MiB is 64 chunks of 64 KiB; the smaller of the two sizes keeps the text
        // within the cap even if either constant changes. A line that crosses the cap is cut there
        // and then treated like any other line.
        while (text.size() < kMaxBytes) {
            const std::size_t want = std::min(chunk.size(), kMaxBytes - text.size());
            in.read(chunk.data(), std::streamsize(want));
            // Only bad() is tested for failure: a short last read also sets the fail bit, so
            // testing that would reject the normal end of a file.
            if (in.bad())
                return std::nullopt;
            // Must come before the end-of-file test, since the read that meets the end may still
            // have delivered bytes. For a file of 100 bytes the first read asks for 65536, gets
            // 100 and sets eof.
            text.append(chunk.data(), std::size_t(in.gcount()));
            if (in.eof())
                break;
        }
    }
    // Tested once over everything read, before lines are split, so a NUL anywhere rejects the
    // file, even far from the line that would be picked.
    if (text.find('\0') != std::string::npos)
        return std::nullopt;

    // visit(number, line) for every line, numbered from 1, until it returns false
    auto forEachLine = [&text](auto &&visit) {
        std::size_t start = 0;
        int number = 0;
        // A closing line break does not produce an extra empty line: "a\nb\n" and "a\nb" both give
        // two lines. The views handed out point into text, which must not change while they are in
        // use.
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string_view line(text.data() + start, end - start);
            if (!visit(++number, line))
                return;
            // Steps over the line break; for a last line without one, start becomes size + 1 and
            // the loop ends.
            start = end + 1;
        }
    };

    int n = 0;
    forEachLine([&n](int, std::string_view line) {
        if (!isBlank(line))
            ++n;
        return true;
    });
    // Keeps the argument of below() at 1 or more. It also guarantees a hit: the header holds at
    // most 5 of the n non-blank lines, so at least n - 5 remarks follow it and the number drawn is
    // smaller than that. With 8 non-blank lines, below(3) gives 0..2 and at least three remarks
    // are there to take.
    if (n <= kHeaderLines)
        return std::nullopt;

    // the header is skipped line by line, blank or not; after it only remarks count
    int skip = random.below(n - kHeaderLines);
    std::optional<std::string> picked;
    forEachLine([&](int number, std::string_view line) {
        if (number <= kHeaderLines || isBlank(line))
            return true;
        // The decrement runs only for non-blank lines after the header, as the test above returns
        // first for the rest. With skip at 2, two remarks are passed over and the third is taken.
        if (skip-- > 0)
            return true;
        // Removes the one carriage return of a CRLF ending; other trailing spaces or tabs stay in
        // the remark.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A copy is needed because the view points into text, which is gone once the method
        // returns.
        picked = std::string(line.substr(0, kMaxLineBytes));
        return false;
    });
    return picked;
}

// The tests are separate, not an else chain, so a later match replaces an earlier one. A score
// such as 2 plus and 1 minus matches none and leaves the remark empty.
std::string guessRemark(const std::string &prefix, int plus, int minus)
{
    std::string remark;
    if (plus == 3)
        remark = prefix + "Dangerous. You are very close.";
    // Counts digits whatever their place, so 2 plus with 2 minus, 4 minus and 4 plus all match.
    if (plus + minus == 4)
        remark = prefix + "You found all digits in my code.";
    if (plus + minus == 0)
        remark = prefix + "Zero! You are lucky.";
    return remark;
}

// Each limit is the inclusive top of a band and relies on the lower ones having returned already:
// 1350 passes the test for 1349 and falls into 1350..1399. New bands must keep the ascending
// order. Ratings of 1000..1349, 1400..1499 and above 99999 have no remark. The text carries no
// prefix; firstGuessRemark adds it.
std::optional<std::string> ratingRemark(std::int32_t rating)
{
    const std::string n = std::to_string(rating);
    // Without this test a negative rating would be caught by the lowest band.
    if (rating < 0)
        return std::nullopt;
    if (rating <= 499)
        return "Let Ran Tan Plan help you.";
    if (rating <= 999)
        return "You can reach to the blue color. Just think more carefully.";
    if (rating <= 1349)
        return std::nullopt;
    if (rating <= 1399)
        return "You are about to be promoted. :)";
    if (rating <= 1499)
        return std::nullopt;
    if (rating <= 1599)
        return "Good Rating: " + n;
    if (rating <= 1799)
        return n + ". cool rating..";
    if (rating <= 2199)
        return "Hmm. An advanced player..";
    if (rating <= 2299)
        return "I wont worry if I lose. Very high rating: " + n;
    if (rating <= 2500)
        return "Master, your rating is: " + n;
    if (rating <= 99999)
        return "Your Excellency, your rating is: " + n;
    return std::nullopt;
}

// Three layers, each replacing the one before: level line, challenge, rating comment. Both chance
// draws are made every time, whatever the first one gave. When the rating has a comment, the level
// line survives in 4/5 of 6/7 of the cases, 24 in 35. The prefix is added once at the end, so the
// layers must not add it themselves.
std::string firstGuessRemark(TOpponentLevel level, const std::string &prefix, std::int32_t rating,
                             RandomSource &random)
{
    std::string remark;
    switch (level) {
    case TOpponentLevel::averell: remark = "What is this? This window? Those numbers?"; break;
    case TOpponentLevel::william: remark = "Please do not win too early."; break;
    case TOpponentLevel::jack: remark = "Hehe. Lets beat you."; break;
    case TOpponentLevel::joe: remark = "Dont worry if you lose."; break;
    }
    if (random.below(5) == 3)
        remark = challengeLines[std::size_t(random.below(int(challengeLines.size())))];
    // A hit alone does not replace the text: a rating of 1200 has no comment, so the level line or
    // the challenge stays.
    if (random.below(7) == 5) {
        if (auto byRating = ratingRemark(rating))
            remark = *byRating;
    }
    return prefix + remark;
}

// Reseeding comes before the first draw, and as the generator belongs to the caller, its later
// draws also continue from the new seed.
std::string chatterRemark(TOpponentLevel level, const std::string &prefix, RandomSource &random,
                          const TalkFile &talkFile)
{
    random.reseedFromClock();
    const int a = random.below(35);
    const bool averell = level == TOpponentLevel::averell;
    std::string remark;
    // One number decides the whole chain, and a value whose level does not fit falls through to an
    // empty remark. Averell speaks on 3..8, 10 and 15..20, which makes 13 values; Joe on 9, 15 and
    // 17..20; William and Jack on 15..20. The values 0..2, 11..14 and 21..34 are silent for all.
    if (a >= 3 && a <= 7 && averell)
        remark = prefix + "When do we have lunch Joe?";
    else if (a == 8 && averell)
        remark = prefix + "I miss my mother...";
    else if (a == 9 && level == TOpponentLevel::joe)
        remark = prefix + "Stop the noise Averell!";
    else if (a == 10 && averell)
        remark = prefix + "Where is my hard biscuit?";
    else if (a == 15)
        remark = prefix + chatterLines[std::size_t(random.below(int(chatterLines.size())))];
    else if (a == 16 && level != TOpponentLevel::joe)
        remark = prefix + "Calm down Joe.";
    else if (a >= 17 && a <= 20) {
        // The file is opened only on these four values, and a pick uses one more draw.
        if (auto line = talkFile.pickLine(random)) {
            remark = prefix + *line;
            // The limit covers prefix and line together: a prefix of 5 characters leaves 55 for
            // the line. The built-in texts are not cut.
            if (remark.size() > kTalkRemarkLength)
                remark.resize(kTalkRemarkLength);
        }
    }
    return remark;
}

// The layers are level line, tally comment and speed comment, and the last that applies wins. A
// guessCount1 of 1..4 therefore hides even the comment on a lead of 16, while 0 or more than 4
// leaves the earlier text.
std::string computerWonRemark(TOpponentLevel level, const std::string &prefix,
                              std::uint8_t winTally1, std::uint8_t winTally2,
                              std::uint8_t guessCount1, RandomSource &random)
{
    std::string remark;
    switch (level) {
    case TOpponentLevel::averell: remark = prefix + "Huh? What happened here?"; break;
    case TOpponentLevel::william: remark = prefix + "Life is beautiful."; break;
    case TOpponentLevel::jack: remark = prefix + "It was fun."; break;
    case TOpponentLevel::joe:
        // Only Joe's branch reseeds, so at the other levels the draws below go on from the
        // caller's sequence.
        random.reseedFromClock();
        remark = joeWinLines[std::size_t(random.below(int(joeWinLines.size())))];
        break;
    }
    // The draw is made only when the computer leads, so the tallies affect how many numbers are
    // used up.
    if (winTally2 > winTally1 && random.below(4) == 1) {
        // The bytes are widened to int before the subtraction. With tallies 2 and 12, d is 10 and
        // the score reads "2-12": the first test sets a text and the second replaces it. Leads of
        // 1..3 keep the level line, 4..8, 9..15 and 16 or more have a text each.
        const int d = winTally2 - winTally1;
        const std::string score = std::to_string(winTally1) + "-" + std::to_string(winTally2);
        if (d > 3)
            remark = prefix + "Hehe... " + score;
        if (d > 8)
            remark = prefix + score + " Why dont you do some training? ,)";
        if (d > 15)
            remark = prefix + "No need to comment :) " + score;
    }
    if (guessCount1 >= 1 && guessCount1 <= 3) {
        static const char *const lightning[] = {
            "Yeeaaaaaaaaaahoooooooooooooooooooo! :)",
            "I am the lightning!! :)",
            "Did you write down somewhere my numberplate? |)",
            "It was Mach 2 or 3. I am not sure.",
            "Was I faster than Luke?",
        };
        // The bound is a literal and must stay equal to the number of entries above, as must the 7
        // for the other table.
        remark = prefix + lightning[random.below(5)];
    } else if (guessCount1 == 4) {
        static const char *const four[] = {
            "Four. Something about this number is enchanting me.",
            "Oh my god. It was only fourth turn.",
            "I wonder why am I so good.",
            "Oh Jesus! Four again.",
            "Oh Christ! Four four four.",
            "Ach du lieber Gott!",
            "I am Joe, the Flashman. Pleased to meet you.",
        };
        remark = prefix + four[random.below(7)];
    }
    return remark;
}

// The level lines already name their speaker, so the prefix is used only for the tally texts,
// where it is built into score. There is no speed layer here.
std::string computerLostRemark(TOpponentLevel level, const std::string &prefix,
                               std::uint8_t winTally1, std::uint8_t winTally2,
                               RandomSource &random)
{
    std::string remark;
    switch (level) {
    case TOpponentLevel::averell: remark = "Averell: Huh? What happened here?"; break;
    case TOpponentLevel::william: remark = "William: You are good.. why dont you play against Jack?"; break;
    case TOpponentLevel::jack: remark = "Jack: You are good.. why dont you play against Joe?"; break;
    case TOpponentLevel::joe:
        random.reseedFromClock();
        remark = joeLossLines[std::size_t(random.below(int(joeLossLines.size())))];
        break;
    }
    if (winTally1 > winTally2 && random.below(4) == 1) {
        // The win just made is not in the tally yet, so the real lead is one more than d: at 4-1 d
        // is 3 and no tally text appears, although the match now stands at 5-1.
        const int d = winTally1 - winTally2;
        const std::string score = prefix + std::to_string(winTally1) + "-" + std::to_string(winTally2);
        if (d > 3)
            remark = score + " .. You are wearing me out.";
        if (d > 8)
            remark = score + " Yes, computers dont have emotions. But couldnt you a bit slow down?";
        if (d > 15)
            remark = score + " .. Please reset scores, I cant stand it anymore...";
    }
    return remark;
}

// Uses the random source only for 3 plus; the other scores leave the sequence where it was.
std::string ownGuessRemark(const std::string &prefix, int plus, int minus, RandomSource &random)
{
    std::string remark;
    if (plus == 3) {
        static const char *const close[] = {
            "Hehe. I am very close.",
            "It is probably your last chance, cowboy.",
            "Do your last pray.",
        };
        remark = prefix + close[random.below(3)];
    }
    // Comes after the 3 plus test and would replace its text if both matched, the same precedence
    // as in guessRemark.
    if (plus + minus == 4)
        remark = prefix + "Hehe. I found out all digits in your code.";
    if (plus + minus == 0)
        remark = prefix + "Hehe. Zero. I am lucky today.";
    return remark;
}

} // namespace kodavci
