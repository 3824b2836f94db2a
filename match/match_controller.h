// The match: the guess cycle of both players, the computer's turn, the peer
// protocol and the end of a match. It never touches a widget; every effect on
// the screen goes through MatchView, every modal question through Prompts, every
// message to the peer through PeerPort. Its public side is queries and commands.
#pragma once

#include "core/clock.h"
#include "core/computer_opponent.h"
#include "core/match_state.h"
#include "core/random.h"
#include "core/remarks.h"
#include "core/statistics_record.h"
#include "match/match_setup.h"
#include "match/match_view.h"
#include "match/peer_message.h"
#include "match/peer_port.h"
#include "match/prompts.h"

#include <QObject>
#include <QString>

namespace kodavci {

// The guess boxes: the first is tahminkutusu1 with ok_bir, the second tahminkutusu2 with ok_iki.
enum class GuessSide { first = 1, second = 2 };

class MatchController : public QObject {
    Q_OBJECT
public:
    // statistics: the run's one record, kept by whoever builds the program; sink: where a
    // changed record is saved (none in most tests).
    MatchController(MatchView &view, Prompts &prompts, RandomSource &random, const Clock &clock,
                    TStatistics &statistics, StatisticsSink *sink, QObject *parent = nullptr);

    void setPeerPort(PeerPort *peer) { m_peer = peer; }
    void setTalkFile(TalkFile talkFile) { m_talkFile = std::move(talkFile); }

    // ---- queries
    const TMatchState &state() const { return m_state; }
    const ComputerOpponent &computer() const { return m_computer; }
    const TStatistics &statistics() const { return m_statistics; }
    std::int32_t rating() const { return m_rating; }
    // What the next New Game dialog shows.
    NewGameContext newGameContext() const;

    // ---- commands
    // Start-up: the date and time of the run; a chat time stamp refreshes the time.
    void captureStartClock();
    void setTimeOfDay(const LocalTime &time);
    // The language the stored record names, without saving.
    void adoptStoredLanguage();
    // The language menu: the match's language and the stored flag, saved.
    void setLanguage(TLanguage language);
    // The portrait clicked last, saved.
    void setPortrait(int portrait);

    // Both tallies back to 0 once either passes 99; run before they are drawn.
    void wrapTallies();
    // Recomputes the rating from the statistics, shows it and holds it.
    std::int32_t refreshRating();
    void saveStatistics();

    // Asking for a new game: the guess counters, the pool and the history start again.
    void newGameReset();
    // What a New Game dialog gave back: a match starts only when it was started.
    void applyNewGame(const NewGameResult &result);
    void startMatch(const MatchSetup &setup);

    // A guess typed into one of the boxes and submitted.
    void submitGuess(GuessSide side, const QString &typed);
    // One message of the peer (chat lines are the chat window's, not the match's).
    void receive(const PeerMessage &message);
    // A peer has just connected: it needs our code.
    void sendOwnCode();

private:
    friend struct MatchControllerProbe;  // tests set up positions through it

    // the guess cycle, one path per mode
    bool takeFirstGuess(const QString &typed);
    void firstGuessAgainstComputer();
    void firstGuessHotseat();
    void firstGuessInternet(const QString &typed);
    void secondGuessHotseat(const QString &typed);
    void stopAtGuessLimit();
    void computerTurn();
    void receiveCode(const PeerCode &message);
    void receiveGuess(const PeerGuess &message);
    void afterPeerMessage();

    // the end of a match
    void declareDraw();
    void declarePlayer1Won();
    void declarePlayer2Won();
    void declareComputerWon();
    void concludeMatch();
    void guessLimitStop();

    void appendLine(int board, std::uint8_t number, const TCode &code);
    // Takes the guess from its text, scores it into lastPlus and lastMinus, shows its line.
    void scoreAndShow(int board, std::uint8_t number, TCode &guess, const QString &text,
                      const TCode &secret);
    void updateLamps();
    void restartMatchFromPeer();
    void showRemark(const std::string &remark);
    QString statusWithNumber(const QString &translated, int number) const;

    MatchView &m_view;
    Prompts &m_prompts;
    RandomSource &m_random;
    const Clock &m_clock;
    TStatistics &m_statistics;
    StatisticsSink *m_sink;
    PeerPort *m_peer = nullptr;

    TMatchState m_state;
    ComputerOpponent m_computer;
    TalkFile m_talkFile;
    std::int32_t m_rating = 0;
    bool m_lampLit[3] = {false, false, false};
};

// The last guess a side may take: the 8-bit counters never wrap.
inline constexpr std::uint8_t kMaxGuessCount = 255;
inline constexpr std::uint8_t kGuessLimit = 250;

} // namespace kodavci
