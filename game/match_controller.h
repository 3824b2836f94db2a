// The match: the guess cycle of both players, the computer's turn, the peer
// protocol and the end of a match. It never touches a widget; every effect on
// the screen goes through MatchView, every modal question through Prompts.
#pragma once

#include "game/clock.h"
#include "game/match_state.h"
#include "game/match_view.h"
#include "game/random.h"
#include "opponent/computer_opponent.h"
#include "opponent/remarks.h"
#include "stats/statistics.h"

#include <QObject>
#include <QString>

namespace kodavci {

class Prompts;

struct MatchSetup {
    bool vsComputer = true;
    bool internet = false;
    bool autoScoring = true;
    bool resetScores = false;
    QString firstText;   // the text of tut
    QString secondText;  // the text of tut2
};

class MatchController : public QObject {
    Q_OBJECT
public:
    MatchController(MatchView &view, Prompts &prompts, RandomSource &random, const Clock &clock,
                    TStatistics &statistics, StatisticsStore *store, QObject *parent = nullptr);

    void setPeerPort(PeerPort *peer) { m_peer = peer; }
    void setTalkFile(TalkFile talkFile) { m_talkFile = std::move(talkFile); }

    TMatchState &state() { return m_state; }
    const TMatchState &state() const { return m_state; }
    ComputerOpponent &computer() { return m_computer; }
    const ComputerOpponent &computer() const { return m_computer; }
    TStatistics &statistics() { return m_statistics; }
    std::int32_t rating() const { return m_rating; }

    // Start-up: the date and time of the run; a chat time stamp refreshes the time.
    void captureStartClock();
    void setTimeOfDay(const LocalTime &time);

    // Recomputes the rating from the statistics, shows it and holds it.
    std::int32_t refreshRating();
    void saveStatistics();

    // Asking for a new game: the guess counters, the pool and the history start again.
    void newGameReset();
    void startMatch(const MatchSetup &setup);

    void okBirClick();
    void okIkiClick();

    void handlePeerMessage(const QString &text);
    void sendOwnCode();

    void declareDraw();
    void declarePlayer1Won();
    void declarePlayer2Won();
    void declareComputerWon();
    void concludeMatch();

    void computerTurn();

Q_SIGNALS:
    // A chat line of the peer, without its leading "*".
    void chatReceived(const QString &text);

private:
    void appendLine(int board, std::uint8_t number, const TCode &code);
    // Takes the guess from its text, scores it into lastPlus and lastMinus, shows its line.
    void scoreAndShow(int board, std::uint8_t number, TCode &guess, const QString &text,
                      const TCode &secret);
    void updateLamps();
    void guessLimitStop();
    void restartMatchFromPeer();
    void showRemark(const std::string &remark);
    QString statusWithNumber(const QString &translated, int number) const;

    MatchView &m_view;
    Prompts &m_prompts;
    RandomSource &m_random;
    const Clock &m_clock;
    TStatistics &m_statistics;
    StatisticsStore *m_store;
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
