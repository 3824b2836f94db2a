// The match: the guess cycle of both players, the computer's turn, the peer
// protocol and the end of a match. It never touches a widget; every effect on
// the screen goes through MatchView, every modal question through Prompts, every
// message to the peer through PeerPort. Its public side is queries and commands.
#pragma once

#include "core/clock.h"
#include "core/computer_opponent.h"
#include "core/match_review.h"
#include "core/match_state.h"
#include "core/random.h"
#include "core/remarks.h"
#include "core/round_rules.h"
#include "core/statistics_record.h"
#include "match/match_setup.h"
#include "match/match_view.h"
#include "match/peer_message.h"
#include "match/peer_port.h"
#include "match/prompts.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <optional>

namespace kodavci {

class MatchController : public QObject {
    Q_OBJECT
public:
    // statistics: the run's one record, kept by whoever builds the program; sink: where a
    // changed record is saved (none in most tests).
    MatchController(MatchView &view, Prompts &prompts, RandomSource &random, const Clock &clock,
                    TStatistics &statistics, StatisticsSink *sink, QObject *parent = nullptr);

    void setPeerPort(PeerPort *peer) { m_peer = peer; }

    // ---- queries
    const TMatchState &state() const { return m_state; }
    const ComputerOpponent &computer() const { return m_computer; }
    const TStatistics &statistics() const { return m_statistics; }
    std::int32_t rating() const { return m_rating; }
    // What the next New Game dialog shows.
    NewGameContext newGameContext() const;
    // Every board line of the last match (or of the running one), for its review.
    const TMatchRecord &matchRecord() const { return m_record; }
    // The review is open to the players once the match they played is over.
    bool reviewAvailable() const { return m_matchStarted && m_state.matchOver(); }
    // Giving up ends a running match against the computer.
    bool canGiveUp() const
    {
        return m_matchStarted && m_state.isVsComputer() && !m_state.matchOver();
    }
    // A code chosen on the note pad goes into the first guess box: against the computer, and
    // over the internet while that box is open; never in a two-player game.
    bool notePadWritesGuess() const;
    // A match has been started in this run (a first New Game that was cancelled starts none).
    bool matchStarted() const { return m_matchStarted; }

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

    // Recomputes the rating from the statistics, shows it and holds it.
    std::int32_t refreshRating();
    void saveStatistics();
    // The record as the store holds it: read at start-up, and again right before the
    // statistics window opens (another instance may have saved since). Not saved.
    void reloadStatistics(const TStatistics &stored);
    // The statistics window became active: the rating is computed from the counters as they
    // are, then the counters are limited to what the window shows (0..999999). Not saved.
    void limitStatistics();
    // "clear" answered Yes: every counter back to 0, the preferences kept, saved; the rating
    // shows 1000 in its start colour until it is next computed.
    void clearStatistics();

    // A new game: the guess counters, the pool and the history start again. A started
    // New Game dialog runs it (applyNewGame), and start-up once after the first dialog.
    void newGameReset();
    // What a New Game dialog gave back: a match starts only when it was started, and
    // only then is the running match dropped; a cancelled dialog leaves it as it was.
    // A match against the computer whose setup has no code of the computer's gets one drawn
    // here, before the greeting is.
    void applyNewGame(const NewGameResult &result);
    void startMatch(const MatchSetup &setup);

    // A guess typed into one of the boxes and submitted.
    void submitGuess(GuessSide side, const QString &typed);
    // One message of the peer (chat lines are the chat window's, not the match's).
    //
    // Our boxes run a nested event loop, so the peer's codes and guesses can arrive
    // while one is open. They wait: they are queued in arrival order and handled once
    // the command that opened the box has finished, so a match is always finished by
    // its own steps (a restart that comes during "We won!" takes effect after it, and
    // the won match's close never lands on the new one). Codes that arrive while the
    // restart question is open fold into it: the latest one stands, the guesses
    // before it belonged to a match the peer has left, and one OK ends it all.
    // Chat lines never wait; they do not touch the match. Neither does a connection
    // that asks for our code (sendOwnCode), which reads nothing a box leaves half done.
    void receive(const PeerMessage &message);
    // A peer has just connected: it needs our code.
    void sendOwnCode();
    // The connection says a peer has just connected: it gets our code, and a code that
    // restarts the match is told as the friend connecting again, not as the peer restarting.
    void peerConnected();
    // The human gives up: the running match against the computer is lost, counted as a
    // lost match is, and the computer's code shown.
    void giveUp();
    // The connection to the peer is gone: an internet match it was playing in ends,
    // undecided, as any ended match does. A code that comes over a new connection
    // starts the match again.
    void connectionLost();

    // Codes and guesses waiting for the command whose box is open.
    std::size_t pendingPeerMessages() const { return m_pending.size(); }

    // After the restart question is answered, restarts within this time are made without
    // asking again: a peer that restarts over and over cannot keep a box in front of the menu.
    static constexpr std::chrono::milliseconds kRestartQuietPeriod = std::chrono::seconds(5);
    void setRestartQuietPeriod(std::chrono::milliseconds period) { m_restartQuietPeriod = period; }

private:
    // One command from outside: peer messages that arrive inside it wait for its end.
    class Command {
    public:
        explicit Command(MatchController &controller);
        ~Command();
        Command(const Command &) = delete;
        Command &operator=(const Command &) = delete;

    private:
        MatchController &m_controller;
    };
    void queuePeerMessage(const PeerMessage &message);
    void handlePendingPeerMessages();
    void handlePeerMessage(const PeerMessage &message);
    void foldPendingRestarts();

    // the guess cycle, one path per mode: the move is core's, the effects are here
    void firstGuessAgainstComputer(const TMove &move);
    void firstGuessHotseat(const TMove &move);
    void firstGuessInternet(const TMove &move);
    void secondGuessHotseat(const std::optional<TCode> &guess);
    // the computer's guess and its answer, and the round's end
    void computerTurn();
    void abandonUnscoredMatch();
    void receiveCode(const PeerCode &message);
    void receiveGuess(const PeerGuess &message);
    void afterPeerMessage();
    // two players: whose turn it is, or who has one last guess, after `side` guessed
    void showHotseatTurn(GuessSide side);

    // the end of a match: the move has counted it, these show it
    void declare(const TMove &move);
    void declareDraw();
    void declarePlayer1Won(const TMove &move);
    void declarePlayer2Won();
    // the loss in the level's statistics, saved
    void countLossToComputer();
    // after the box that said the answers contradict each other, the loss does not say it again
    void declareComputerWon(bool contradictionSaid);
    void concludeMatch();
    void guessLimitStop(bool showMessage);
    void endMatchWithoutPeer();

    // the line of a taken guess: the review's record, the board, the lamps
    void showMove(GuessSide board, const TMove &move);
    void updateLamps();
    void showLamps();
    // the view's turns for the boxes, with the box that is open kept here
    void showMatchStart(TGameMode mode);
    void openGuessBox(GuessSide side);
    void closeGuessBoxes();
    void showTallies();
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
    // the lamps of the match against the computer; the view shows them as it is told
    LampsLit m_lampLit{};
    std::optional<GuessSide> m_openBox;

    TMatchRecord m_record;
    bool m_matchStarted = false;
    int m_commandDepth = 0;
    bool m_restartQuestionOpen = false;
    std::chrono::milliseconds m_restartQuietPeriod = kRestartQuietPeriod;
    std::optional<std::chrono::steady_clock::time_point> m_restartAnsweredAt;
    // the peer of this internet match has sent its code; it left before the match ended
    bool m_peerInMatch = false;
    bool m_peerLeft = false;
    bool m_connectionLostPending = false;
    // How the peer's next code comes: over a connection just made, over the one its last
    // code came by, or unknown (no connection has told).
    enum class CodeRoute { unknown, newConnection, sameConnection };
    CodeRoute m_codeRoute = CodeRoute::unknown;
    std::deque<PeerMessage> m_pending;
};

// A peer that sends more than this many messages while one box of ours is open is
// not playing by the rules (it may be one guess ahead); its further guesses are dropped.
inline constexpr std::size_t kMaxPendingPeerMessages = 256;

} // namespace kodavci
