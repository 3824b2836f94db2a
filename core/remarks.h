// What the computer says in the status bar. Every text is English in both
// languages and plain ASCII; only a line of the talk file may carry other bytes
// (the program's 8-bit set), which the caller decodes. An empty result means
// "no remark": the status text stays as it is.
#pragma once

#include "core/random.h"
#include "core/types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kodavci {

// The flavour tables. Repeated entries weigh a line more.
extern const std::array<const char *, 22> challengeLines;
extern const std::array<const char *, 117> chatterLines;
extern const std::array<const char *, 35> joeWinLines;
extern const std::array<const char *, 19> joeLossLines;

// The optional remark file: one remark per line after a five-line header. The
// header is the first five lines as they stand, blank ones included. The count n
// leaves blank lines out (nothing but spaces, tabs or a carriage return), and the
// line taken is always a non-blank one. Only the first kMaxBytes of the file are
// read; a file holding a NUL byte is not text and gives nothing, and so does
// anything that is not a regular file (a folder, a pipe, a device).
class TalkFile {
public:
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
    static constexpr int kHeaderLines = 5;
    // A picked line is returned up to this length; a remark shows far less.
    static constexpr std::size_t kMaxLineBytes = 1024;

    explicit TalkFile(std::string path = "talk.txt") : m_path(std::move(path)) {}

    // Draws j := below(n - 5) over the n non-blank lines of the whole file and returns
    // the non-blank line j + 1 after the header (raw bytes, without its line break, at
    // most kMaxLineBytes); nothing when there is no such line or the file cannot be
    // read. Draws nothing unless there is a line to choose. A blank header line still
    // counts as header while n leaves it out, so the last remark or two may then never
    // come up: that is what the file's rules give.
    std::optional<std::string> pickLine(RandomSource &random) const;

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// A status line is cut to this many characters when it comes from the talk file.
constexpr std::size_t kTalkRemarkLength = 60;

// On the score of the human's guess: 3 plus, all four digits found, or zero.
std::string guessRemark(const std::string &prefix, int plus, int minus);

// The rating's comment for the first guess, if its band has one.
std::optional<std::string> ratingRemark(std::int32_t rating);

// The computer's first turn: the level's line, a challenge (1 in 5), a rating
// comment (1 in 7). Draws below(5), below(22) on a hit, then below(7).
std::string firstGuessRemark(TOpponentLevel level, const std::string &prefix, std::int32_t rating,
                             RandomSource &random);

// Every turn: reseeds, draws below(35), and says something for 13 draws in 35
// at averell, 6 at the other levels (the four talk-file draws only when the file
// gives a line).
std::string chatterRemark(TOpponentLevel level, const std::string &prefix, RandomSource &random,
                          const TalkFile &talkFile);

// The computer found the code first; winTally2 already counts this win.
std::string computerWonRemark(TOpponentLevel level, const std::string &prefix,
                              std::uint8_t winTally1, std::uint8_t winTally2,
                              std::uint8_t guessCount1, RandomSource &random);

// The human found the code first; winTally1 does not count this win yet.
std::string computerLostRemark(TOpponentLevel level, const std::string &prefix,
                               std::uint8_t winTally1, std::uint8_t winTally2,
                               RandomSource &random);

// On the score of the computer's own guess: 3 plus (one of three by below(3)),
// all four digits found, or zero.
std::string ownGuessRemark(const std::string &prefix, int plus, int minus, RandomSource &random);

} // namespace kodavci
