#include "match/match_controller.h"

#include "core/match_start.h"
#include "core/rating.h"
#include "core/round_rules.h"
#include "core/seven_segment_table.h"
#include "match/log.h"
#include "match/win1254.h"

#include <algorithm>
#include <limits>

namespace kodavci {

namespace {

// remarks may carry lines of the talk file, which is in the program's 8-bit set
QString toQString(const std::string &text)
{
    return decodeText(text);
}

// the most a counter of the statistics window shows
constexpr std::int32_t kShownCounterLimit = 999999;
// what a cleared record's rating shows until it is next computed
constexpr std::int32_t kClearedRating = 1000;

// A code that may be missing, as the labels and texts show it.
QString shownCode(const std::optional<TCode> &code)
{
    return code ? codeText(*code) : QStringLiteral("****");
}

void increment(std::int32_t &counter)
{
    if (counter < std::numeric_limits<std::int32_t>::max())
        ++counter;
}

QString levelName(TOpponentLevel level)
{
    switch (level) {
    case TOpponentLevel::averell: return QStringLiteral("averell");
    case TOpponentLevel::william: return QStringLiteral("william");
    case TOpponentLevel::jack: return QStringLiteral("jack");
    case TOpponentLevel::joe: return QStringLiteral("joe");
    }
    return {};
}

// What a player who cannot see the boards hears after a round: the lines it added, newest
// last, and whose turn it is now (two players: as the status line says it).
QString roundHeard(const TMatchState &s, const TMatchRecord &record, std::size_t firstBefore,
                   std::size_t secondBefore, const QString &hotseatTurn)
{
    const auto answer = [](const TReviewEntry &e) {
        return MatchController::tr("%1: %2 plus, %3 minus")
            .arg(codeText(e.guess))
            .arg(e.score.plus)
            .arg(e.score.minus);
    };
    QStringList heard;
    if (record.humanBoard.size() > firstBefore)
        heard << answer(record.humanBoard.back());
    if (record.computerBoard.size() > secondBefore) {
        const TReviewEntry &e = record.computerBoard.back();
        if (s.isVsComputer())
            heard << MatchController::tr("%1 guessed %2: %3 plus, %4 minus")
                         .arg(levelName(s.level), codeText(e.guess))
                         .arg(e.score.plus)
                         .arg(e.score.minus);
        else if (s.isInternet())
            heard << MatchController::tr("The opponent guessed %1: %2 plus, %3 minus")
                         .arg(codeText(e.guess))
                         .arg(e.score.plus)
                         .arg(e.score.minus);
        else
            heard << answer(e);
    }
    if (heard.isEmpty())
        return {};
    if (s.matchOver())
        heard << MatchController::tr("The match is over.");
    else if (s.isVsComputer())
        heard << MatchController::tr("Your turn.");
    else if (s.isInternet())
        heard << (mayGuessNow(s) ? MatchController::tr("Your turn.")
                                                 : MatchController::tr("Waiting for the opponent's guess."));
    else
        heard << hotseatTurn;
    QString text = heard.join(QStringLiteral(". "));
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// Two players: after `side` guessed, whose turn it is.
QString hotseatTurnText(GuessSide side)
{
    return side == GuessSide::first ? MatchController::tr("Second player's turn.")
                                    : MatchController::tr("First player's turn.");
}

// Two players, the status line: whose turn it is, or that the one to move has its last guess.
QString hotseatStatusText(const TMatchState &s, GuessSide side)
{
    if (side == GuessSide::first && hasLastGuess(s, false))
        return MatchController::tr("The first player has found the code: the second player has one last guess.");
    if (side == GuessSide::second && hasLastGuess(s, true))
        return MatchController::tr("The second player has found the code: the first player has one last guess.");
    return hotseatTurnText(side);
}

} // namespace

MatchController::Command::Command(MatchController &controller) : m_controller(controller)
{
    ++m_controller.m_commandDepth;
}

MatchController::Command::~Command()
{
    // the outermost command has finished: what the peer sent meanwhile comes now
    if (--m_controller.m_commandDepth == 0) {
        m_controller.handlePendingPeerMessages();
        // a departure that came while a box was open ends the match after what came before it
        if (m_controller.m_connectionLostPending) {
            m_controller.m_connectionLostPending = false;
            ++m_controller.m_commandDepth;
            m_controller.endMatchWithoutPeer();
            m_controller.handlePendingPeerMessages();
            --m_controller.m_commandDepth;
        }
    }
}

MatchController::MatchController(MatchView &view, Prompts &prompts, RandomSource &random,
                                 const Clock &clock, TStatistics &statistics,
                                 StatisticsSink *sink, QObject *parent)
    : QObject(parent), m_view(view), m_prompts(prompts), m_random(random), m_clock(clock),
      m_statistics(statistics), m_sink(sink)
{
    m_computer.reset();
}

void MatchController::captureStartClock()
{
    setStartDate(m_state, m_clock.now());
}

void MatchController::setTimeOfDay(const LocalTime &t)
{
    kodavci::setTimeOfDay(m_state, t);
}

void MatchController::showLamps()
{
    m_view.showLamps(m_state.isVsComputer(), m_lampLit);
}

void MatchController::showTallies()
{
    m_view.showTallies(m_state.winTally1, m_state.winTally2);
}

void MatchController::showMatchStart(TGameMode mode)
{
    // over the internet the boxes stay closed until the peer's code comes
    m_openBox = mode == TGameMode::internet ? std::nullopt : std::optional(GuessSide::first);
    m_view.showMatchStart(mode);
}

void MatchController::openGuessBox(GuessSide side)
{
    m_openBox = side;
    m_view.openGuessBox(side);
}

void MatchController::closeGuessBoxes()
{
    m_openBox.reset();
    m_view.closeGuessBoxes();
}

bool MatchController::notePadWritesGuess() const
{
    return m_state.isVsComputer() || (m_state.isInternet() && m_openBox == GuessSide::first);
}

std::int32_t MatchController::refreshRating()
{
    m_rating = computeRating(m_statistics);
    m_view.showRating(m_rating, ratingBandColour(m_rating));
    return m_rating;
}

void MatchController::saveStatistics()
{
    if (m_sink)
        m_sink->saveStatistics(m_statistics);
}

void MatchController::reloadStatistics(const TStatistics &stored)
{
    m_statistics = stored;
}

void MatchController::limitStatistics()
{
    refreshRating();
    for (int i = 0; i < 8; ++i)
        m_statistics.counter(i) = std::clamp(m_statistics.counter(i), 0, kShownCounterLimit);
}

void MatchController::clearStatistics()
{
    m_statistics.clearCounters();
    m_rating = kClearedRating;
    m_view.showRating(m_rating, ratingStartColour);
    saveStatistics();
}

void MatchController::adoptStoredLanguage()
{
    m_state.language = m_statistics.turkish ? TLanguage::turkish : TLanguage::english;
}

void MatchController::setLanguage(TLanguage language)
{
    m_state.language = language;
    m_statistics.turkish = language == TLanguage::turkish;
    saveStatistics();
}

void MatchController::setPortrait(int portrait)
{
    m_statistics.portrait = std::uint8_t(portrait);
    saveStatistics();
}

NewGameContext MatchController::newGameContext() const
{
    NewGameContext context;
    context.level = m_state.level;
    context.isVsComputer = m_state.isVsComputer();
    context.winTally1 = m_state.winTally1;
    context.winTally2 = m_state.winTally2;
    return context;
}

void MatchController::applyNewGame(const NewGameResult &result)
{
    // Closed without starting: the running match goes on exactly as it was, its level
    // and mode included; what the dialog's buttons did counts only for a new match.
    if (!result.start)
        return;
    Command command(*this);
    // only a match that starts drops the one before it
    newGameReset();
    if (result.talliesCleared)
        m_state.winTally1 = m_state.winTally2 = 0;
    // the computer's code is the match's to draw, as the dialog's "?" draws the players'
    startMatch(withComputerSecret(*result.start, m_random));
}

void MatchController::newGameReset()
{
    m_state.computerGuessCount = 0;
    m_state.guessCount1 = 0;
    m_state.guessCount2 = 0;
    m_computer.reset();
}

void MatchController::startMatch(const MatchSetup &setup)
{
    Command command(*this);
    TMatchState &s = m_state;
    startRound(s, setup);
    m_record = TMatchRecord{};
    m_matchStarted = true;
    // a peer of the match before is none of this one's (closing it below must not end it)
    m_peerInMatch = m_peerLeft = false;
    qCDebug(lcMatch) << "match started:"
                     << (s.isInternet() ? "internet" : s.isVsComputer() ? "against the computer" : "two players");
    showMatchStart(s.mode);
    m_lampLit = LampsLit{};
    showLamps();

    if (s.isVsComputer() && !s.autoScoring)
        m_prompts.message(tr("Game is starting, please take your code."));

    showTallies();

    // applyNewGame draws the computer's code; a match started here without one takes no guess
    if (s.isVsComputer() && !s.secondSecret)
        qCWarning(lcMatch) << "a match against the computer started without the computer's code";
    m_random.reseedFromClock();

    QString status = QStringLiteral("Welcome.");
    if (s.winTally1 == 0 && s.winTally2 == 0)
        status = toQString(chooseGreeting(s.startHour, m_clock.now().dayOfWeek, m_random,
                                          "Welcome."));
    if (isNewYearDate(s.startMonth, s.startDay))
        status = QStringLiteral("Programmer wishes to you a happy new year! :)");
    m_view.setStatusText(status);

    if (s.isInternet()) {
        // the secret is set first, so a peer that is still connected gets the new code
        const PeerPort::InternetStart start = m_peer ? m_peer->startInternetMatch()
                                                     : PeerPort::InternetStart{};
        // a port that could not be opened has said so; the status must not claim otherwise
        if (start.listening)
            m_view.setStatusText(
                QStringLiteral("Listening Mode On. To connect a server please select \"Connect\"."));
        if (start.peerStaysConnected)
            sendOwnCode();
    }
}

void MatchController::showMove(GuessSide board, const TMove &move)
{
    const TReviewEntry entry{move.code, move.score};
    (board == GuessSide::first ? m_record.humanBoard : m_record.computerBoard).push_back(entry);
    m_view.appendBoardLine(board, QString::fromLatin1(move.line));
    if (m_state.isVsComputer())
        updateLamps();
}

void MatchController::updateLamps()
{
    const int count = m_computer.pool().count;
    const int limits[3] = {2000, 800, 15};
    bool changed = false;
    for (std::size_t i = 0; i < 3; ++i) {
        // a lit lamp stays lit until the next match
        if (!m_lampLit[i] && count < limits[i])
            m_lampLit[i] = changed = true;
    }
    if (changed)
        showLamps();
}

QString MatchController::statusWithNumber(const QString &translated, int number) const
{
    // some texts carry the number only in one language
    if (translated.contains(QLatin1String("%1")))
        return translated.arg(number);
    return translated;
}

void MatchController::showRemark(const std::string &remark)
{
    if (!remark.empty())
        m_view.setStatusText(toQString(remark));
}

void MatchController::submitGuess(GuessSide side, const QString &typed)
{
    Command command(*this);
    const std::size_t firstBefore = m_record.humanBoard.size();
    const std::size_t secondBefore = m_record.computerBoard.size();
    // once the round is over, boxes included, with the keyboard where it is going to stay
    struct Heard {
        MatchController &c;
        GuessSide side;
        std::size_t first, second;
        ~Heard()
        {
            const QString text = roundHeard(c.m_state, c.m_record, first, second,
                                            hotseatTurnText(side));
            if (!text.isEmpty())
                c.m_view.announce(text);
        }
    } heard{*this, side, firstBefore, secondBefore};
    // a guess is four characters; fewer or more are no guess
    const std::optional<TCode> guess = typed.size() == 4 ? std::optional(codeFromText(typed))
                                                         : std::nullopt;
    if (side == GuessSide::second) {
        secondGuessHotseat(guess);
        return;
    }
    const TMove move = firstPlayerGuess(m_state, guess);
    if (move.codeMissing) {
        m_prompts.message(QStringLiteral(
            "Connection Error #7. Please Disconnect, open a New Game and Connect again."));
        if (m_peer)
            m_peer->closeClient();
        return;
    }
    if (!move.taken)
        return;
    if (move.startsScrolling)
        m_view.showBoardsScrolling();
    showMove(GuessSide::first, move);
    switch (m_state.mode) {
    case TGameMode::humanVsComputer: firstGuessAgainstComputer(move); break;
    case TGameMode::humanVsHuman: firstGuessHotseat(move); break;
    case TGameMode::internet: firstGuessInternet(move); break;
    }
}

void MatchController::firstGuessAgainstComputer(const TMove &move)
{
    const TMatchState &s = m_state;
    showRemark(guessRemark(s.opponentPrefix, move.score.plus, move.score.minus));
    computerTurn();
}

void MatchController::firstGuessHotseat(const TMove &move)
{
    if (move.outcome == RoundOutcome::goOn && !m_state.matchOver()) {
        openGuessBox(GuessSide::second);
        showHotseatTurn(GuessSide::first);
    }
    declare(move);
    if (move.atGuessLimit)
        guessLimitStop(move.outcome == RoundOutcome::goOn);
}

void MatchController::firstGuessInternet(const TMove &move)
{
    if (!move.sentToPeer) {
        openGuessBox(GuessSide::first);
        if (move.atGuessLimit)
            guessLimitStop(true);
        return;
    }
    closeGuessBoxes();
    if (m_peer)
        m_peer->send(PeerGuess{move.code});
    m_view.setStatusText(tr("Waiting for %1. guess of the opponent.").arg(m_state.guessCount2 + 1));
    declare(move);
}

void MatchController::secondGuessHotseat(const std::optional<TCode> &guess)
{
    const TMove move = secondPlayerGuess(m_state, guess);
    if (!move.taken)
        return;
    showMove(GuessSide::second, move);
    if (move.outcome == RoundOutcome::goOn) {
        openGuessBox(GuessSide::first);
        showHotseatTurn(GuessSide::second);
    } else {
        closeGuessBoxes();
    }
    declare(move);
}

void MatchController::showHotseatTurn(GuessSide side)
{
    m_view.setStatusText(hotseatStatusText(m_state, side));
}

void MatchController::computerTurn()
{
    const TMatchState &s = m_state;
    TMove move;
    // the box that says the answers contradict each other has been shown
    bool contradictionSaid = false;
    if (m_computer.poolEmpty()) {
        move = computerGivesUp(m_state);
    } else {
        if (s.guessCount1 == 1)
            showRemark(firstGuessRemark(s.level, s.opponentPrefix, m_rating, m_random));
        showRemark(chatterRemark(s.level, s.opponentPrefix, m_random, m_talkFile));

        if (m_computer.filterStep(s.level, m_random) == ComputerOpponent::FilterOutcome::contradiction) {
            m_prompts.message(tr("There is not any proper number with your comparisons !?\n\n"
                                 "They might be wrong.\n"));
            contradictionSaid = true;
            move = computerGivesUp(m_state);
        } else {
            // what its level still weighed, for the review
            m_record.computerConsidered.push_back(int(m_computer.pool().count));
            // the guess, then its answer: scored here, or asked of the human
            const TCode guess = m_computer.drawGuess(m_random);
            const std::optional<TScore> answer =
                s.autoScoring ? (s.firstSecret ? std::optional(scoreGuess(guess, *s.firstSecret))
                                               : std::nullopt)
                              : m_prompts.askScore(guess);
            if (!answer) {
                abandonUnscoredMatch();
                return;
            }
            m_computer.recordAnswer(*answer);
            // the computer comments on its own guess from william up; averell has no idea
            if (s.level != TOpponentLevel::averell)
                showRemark(ownGuessRemark(s.opponentPrefix, answer->plus, answer->minus, m_random));
            move = computerGuessAnswered(m_state, guess, *answer);
            if (move.taken)
                showMove(GuessSide::second, move);
        }
    }
    if (move.outcome == RoundOutcome::goOn && !s.matchOver())
        openGuessBox(GuessSide::first);
    if (move.outcome == RoundOutcome::computerWon)
        declareComputerWon(contradictionSaid);
    else
        declare(move);
    if (move.atGuessLimit)
        guessLimitStop(move.outcome == RoundOutcome::goOn);
}

void MatchController::abandonUnscoredMatch()
{
    // The score dialog comes back empty when the player leaves it unanswered or quits from
    // it. A missing answer is no answer: it is not taken for 0 and 0, which could only make
    // a false contradiction and a saved loss; the match stops undecided, with nothing counted,
    // and the status line says so, since no verdict box will.
    endUndecided(m_state);
    closeGuessBoxes();
    m_view.showMatchOver(QStringLiteral("****"), QStringLiteral("****"));
    m_view.setStatusText(tr("Match left unscored, nothing counted: press F2 to start a new one."));
}

void MatchController::declare(const TMove &move)
{
    switch (move.outcome) {
    case RoundOutcome::goOn: break;
    case RoundOutcome::draw: declareDraw(); break;
    case RoundOutcome::player1Won: declarePlayer1Won(move); break;
    case RoundOutcome::player2Won: declarePlayer2Won(); break;
    case RoundOutcome::computerWon: declareComputerWon(false); break;
    }
}

void MatchController::declareDraw()
{
    const TMatchState &s = m_state;
    m_prompts.message(tr("Draw."));
    concludeMatch();
    closeGuessBoxes();
    if (s.isInternet())
        m_view.setStatusText(QString::number(s.opponentGuessNo)
                             + QStringLiteral("Berabere kaldık...   :"));
    else if (s.mode == TGameMode::humanVsHuman)
        m_view.setStatusText(tr("Draw."));
}

void MatchController::declarePlayer1Won(const TMove &move)
{
    const TMatchState &s = m_state;
    m_prompts.message(s.isVsComputer() ? tr("You won! Congratulations!")
                                       : tr("First player won! Congratulations!"));
    if (s.isVsComputer()) {
        increment(m_statistics.wins[std::size_t(s.level)]);
        saveStatistics();
        // the remark sees the tallies before this win
        showRemark(computerLostRemark(s.level, s.opponentPrefix, move.winTally1Before,
                                      move.winTally2Before, m_random));
    }
    if (s.isInternet())
        m_view.setStatusText(tr("We won!"));
    else if (s.mode == TGameMode::humanVsHuman)
        m_view.setStatusText(tr("First player won! Congratulations!"));
    concludeMatch();
    closeGuessBoxes();
}

void MatchController::declarePlayer2Won()
{
    const TMatchState &s = m_state;
    closeGuessBoxes();
    m_prompts.message(s.isInternet() ? tr("Our opponent has found out our code. We lost. How sad.")
                                     : tr("Second player won. Congratulations!"));
    if (s.isInternet())
        m_view.setStatusText(statusWithNumber(tr("We lost. Sad but true."), s.opponentGuessNo));
    else
        m_view.setStatusText(tr("Second player won. Congratulations!"));
    concludeMatch();
}

void MatchController::countLossToComputer()
{
    increment(m_statistics.losses[std::size_t(m_state.level)]);
    saveStatistics();
}

void MatchController::declareComputerWon(bool contradictionSaid)
{
    const TMatchState &s = m_state;
    countLossToComputer();
    // Lost because the answers the human gave cannot all be true: the box says so, and
    // where to see which they are; after the box that already said so, only where.
    if (s.computerGaveUp && !s.autoScoring && contradictionSaid)
        m_prompts.message(tr("You lost...\n\nThe Review (Game > Review) names the answers that "
                             "cannot all be right.\n\nPress F2 to start a new game."));
    else if (s.computerGaveUp && !s.autoScoring)
        m_prompts.message(tr("You lost: your answers to my guesses contradict each other, so no "
                             "code fits them all.\n\nThe Review (Game > Review) names the answers "
                             "that cannot all be right.\n\nPress F2 to start a new game."));
    else
        m_prompts.message(tr("You lost...\n\nPress F2 to start a new game."));
    concludeMatch();
    m_lampLit = LampsLit{true, true, true};
    showLamps();
    closeGuessBoxes();
    showRemark(computerWonRemark(s.level, s.opponentPrefix, s.winTally1, s.winTally2,
                                 s.guessCount1, m_random));
}

void MatchController::giveUp()
{
    Command command(*this);
    if (!m_matchStarted || !kodavci::giveUp(m_state))
        return;
    // counted exactly as a lost match is, without its box
    countLossToComputer();
    concludeMatch();
    closeGuessBoxes();
    // the last remark would stand there as if the match went on
    m_view.setStatusText(tr("You gave up. Kodavci's code was %1.").arg(shownCode(m_state.secondSecret)));
}

void MatchController::connectionLost()
{
    if (m_commandDepth > 0) {
        // a box of ours is open: the match finishes its own steps first
        m_connectionLostPending = true;
        return;
    }
    Command command(*this);
    endMatchWithoutPeer();
}

void MatchController::endMatchWithoutPeer()
{
    const TMatchState &s = m_state;
    if (!m_matchStarted || !s.isInternet() || s.matchOver() || !m_peerInMatch)
        return;
    // nobody won: nothing is counted, the tallies and the rating stay
    endUndecided(m_state);
    m_peerLeft = true;
    concludeMatch();
    closeGuessBoxes();
    m_view.setStatusText(s.secondSecret && isAdmissible(*s.secondSecret)
                             ? tr("Connection lost, no result. Their code was %1.").arg(codeText(*s.secondSecret))
                             : tr("Connection lost, no result."));
}

void MatchController::concludeMatch()
{
    showTallies();
    refreshRating();
    // Scored by hand, the human's code is known only when the computer found it.
    m_view.showMatchOver(shownCode(m_state.secondSecret), shownCode(shownFirstSecret(m_state)));
}

void MatchController::guessLimitStop(bool showMessage)
{
    closeGuessBoxes();
    if (showMessage)
        m_prompts.message(tr("You can take maximum 250 guesses in a game. "
                             "Press F2 to start a new game."));
    concludeMatch();
}

void MatchController::sendOwnCode()
{
    // without a code of ours (scored by hand, before any match) the peer waits as it does
    // before our code comes
    if (m_peer && m_state.firstSecret)
        m_peer->send(PeerCode{*m_state.firstSecret});
}

void MatchController::peerConnected()
{
    m_codeRoute = CodeRoute::newConnection;
    sendOwnCode();
}

void MatchController::receive(const PeerMessage &message)
{
    // codes and guesses belong to an internet match only, chat lines to the chat window
    if (!m_state.isInternet() || std::holds_alternative<PeerChat>(message))
        return;
    if (m_commandDepth > 0) {
        queuePeerMessage(message);
        return;
    }
    Command command(*this);
    handlePeerMessage(message);
}

void MatchController::queuePeerMessage(const PeerMessage &message)
{
    if (std::holds_alternative<PeerCode>(message)) {
        if (m_restartQuestionOpen) {
            // the peer started again: what it sent before went with the match it left
            m_pending.clear();
        } else if (!m_pending.empty() && std::holds_alternative<PeerCode>(m_pending.back())) {
            // two codes in a row: the second only replaces the first
            m_pending.back() = message;
            return;
        }
    } else if (m_pending.size() >= kMaxPendingPeerMessages) {
        qCWarning(lcMatch) << "peer message dropped: too many wait for an open box";
        return;
    }
    m_pending.push_back(message);
}

void MatchController::handlePendingPeerMessages()
{
    while (!m_pending.empty()) {
        const PeerMessage next = m_pending.front();
        m_pending.pop_front();
        // its own boxes make what arrives meanwhile wait behind it
        ++m_commandDepth;
        handlePeerMessage(next);
        --m_commandDepth;
    }
}

void MatchController::handlePeerMessage(const PeerMessage &message)
{
    // a queued message may have outlived the internet match it was sent to
    if (!m_state.isInternet())
        return;
    if (const auto *code = std::get_if<PeerCode>(&message))
        receiveCode(*code);
    else if (const auto *guess = std::get_if<PeerGuess>(&message))
        receiveGuess(*guess);
}

void MatchController::foldPendingRestarts()
{
    // The latest code that came while the restart question was open stands; the
    // guesses before it belonged to matches the peer left. What follows it is the
    // new match's and is handled as usual.
    const auto isCode = [](const PeerMessage &m) { return std::holds_alternative<PeerCode>(m); };
    const auto last = std::find_if(m_pending.rbegin(), m_pending.rend(), isCode);
    if (last == m_pending.rend())
        return;
    replacePeerCode(m_state, std::get<PeerCode>(*last).code);
    m_pending.erase(m_pending.begin(), last.base());
}

void MatchController::receiveCode(const PeerCode &message)
{
    // a code over a new connection after the peer left starts the ended match again
    const bool peerLeft = m_peerLeft;
    const CodeRoute route = m_codeRoute;
    if (route != CodeRoute::unknown)
        m_codeRoute = CodeRoute::sameConnection;
    const bool restart = peerCode(m_state, message.code, m_peerLeft);
    m_peerInMatch = true;
    m_peerLeft = false;
    if (restart) {
        // the window of a new internet match; the box opens once the restart is through
        m_record = TMatchRecord{};
        showMatchStart(TGameMode::internet);
        // Asked at most once in a while: a peer that restarts faster than a person can read
        // would otherwise open the next box as soon as the last one closes, and the menu
        // (Disconnect) could never be reached. Restarts in between are made all the same.
        const auto now = std::chrono::steady_clock::now();
        const bool ask = !m_restartAnsweredAt || now - *m_restartAnsweredAt >= m_restartQuietPeriod;
        if (ask) {
            // one restart question at a time: restarts that come while it is open fold into it
            m_restartQuestionOpen = true;
            // the connection problems are the peer's only when it left in the middle of the match
            if (route == CodeRoute::sameConnection)
                m_prompts.message(tr("Your opponent started a new match, and the game has been restarted.")
                                  + QStringLiteral("\r\n")
                                  + tr("To play with a new code, start a New Game yourself."));
            else if (route == CodeRoute::newConnection && !peerLeft)
                m_prompts.message(tr("Your opponent connected again, and the game has been restarted."));
            else
                m_prompts.message(QStringLiteral(
                    "Due to our opponents connection problems, the game has been restarted.\r\n"
                    "If the game will not run properly please disconnect and connect again."));
            m_restartQuestionOpen = false;
            m_restartAnsweredAt = std::chrono::steady_clock::now();
            foldPendingRestarts();
        } else {
            qCDebug(lcMatch) << "the peer restarted the match again; not asked";
        }
        sendOwnCode();
    }
    afterPeerMessage();
    if (!m_state.matchOver() && m_state.guessCount2 == 0)
        m_view.announce(tr("Game is started, you can make your first guess."));
}

void MatchController::receiveGuess(const PeerGuess &message)
{
    const std::size_t secondBefore = m_record.computerBoard.size();
    const TMove move = peerGuess(m_state, message.guess);
    if (!move.taken)
        return;
    m_view.setStatusText(tr("%1. guess of the opponent is received.").arg(m_state.opponentGuessNo));
    showMove(GuessSide::second, move);
    declare(move);
    afterPeerMessage();
    const QString heard = roundHeard(m_state, m_record, m_record.humanBoard.size(), secondBefore, {});
    if (!heard.isEmpty())
        m_view.announce(heard);
}

void MatchController::afterPeerMessage()
{
    const TMatchState &s = m_state;
    if (s.matchOver())
        return;
    openGuessBox(GuessSide::first);
    if (s.guessCount2 > 0)
        m_view.setStatusText(
            tr("%1. guess of the opponent is received. Your turn.").arg(s.opponentGuessNo));
    else
        m_view.setStatusText(tr("Game is started, you can make your first guess."));
}

} // namespace kodavci
