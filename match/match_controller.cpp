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
// last, and whose turn it is now.
QString roundHeard(const TMatchState &s, const TMatchRecord &record, std::size_t firstBefore,
                   std::size_t secondBefore)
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
    if (s.matchOver)
        heard << MatchController::tr("The match is over.");
    else if (s.isVsComputer())
        heard << MatchController::tr("Your turn.");
    else if (s.isInternet())
        heard << (mayGuessNow(s) ? MatchController::tr("Your turn.")
                                                 : MatchController::tr("Waiting for the opponent's guess."));
    else
        heard << (s.guessCount1 > s.guessCount2 ? MatchController::tr("Second player's turn.")
                                                : MatchController::tr("First player's turn."));
    QString text = heard.join(QStringLiteral(". "));
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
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
    const LocalTime t = m_clock.now();
    m_state.startYear = std::uint16_t(t.year);
    m_state.startMonth = std::uint16_t(t.month);
    m_state.startDay = std::uint16_t(t.day);
    setTimeOfDay(t);
}

void MatchController::setTimeOfDay(const LocalTime &t)
{
    m_state.startHour = std::uint16_t(t.hour);
    m_state.startMinute = std::uint16_t(t.minute);
    m_state.startSecond = std::uint16_t(t.second);
    m_state.startMsec = std::uint16_t(t.msec);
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

void MatchController::countWin(std::uint8_t &tally)
{
    ++tally;
    // both back to 0 once either passes 99, before they are drawn
    normaliseTallies(m_state.winTally1, m_state.winTally2);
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
    TMatchState &s = m_state;
    if (result.talliesCleared)
        s.winTally1 = s.winTally2 = 0;
    startMatch(*result.start);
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
    s.mode = setup.mode;
    s.level = setup.level;
    s.autoScoring = setup.autoScoring;

    s.matchOver = s.found1 = s.found2 = false;
    s.computerFound = s.computerGaveUp = s.opponentAhead = false;
    s.lastPlus = s.lastMinus = 0;
    s.opponentGuessNo = 0;
    s.computerGuessCount = s.guessCount1 = s.guessCount2 = 0;
    m_record = TMatchRecord{};
    m_matchStarted = true;
    // a peer of the match before is none of this one's (closing it below must not end it)
    m_peerInMatch = m_peerLeft = false;
    qCDebug(lcMatch) << "match started:"
                     << (s.isInternet() ? "internet" : s.isVsComputer() ? "against the computer" : "two players");
    showMatchStart(s.mode);
    m_lampLit = LampsLit{};
    showLamps();

    if (setup.resetScores)
        s.winTally1 = s.winTally2 = 0;

    if (s.isVsComputer() && !s.autoScoring)
        m_prompts.message(tr("Game is starting, please take your code."));

    showTallies();

    // the computer's code came with the setup; what is missing is no code yet
    if (s.isVsComputer() && !setup.secondSecret)
        qCWarning(lcMatch) << "a match against the computer started without the computer's code";
    s.firstSecret = setup.firstSecret.value_or(TCode{});
    s.secondSecret = setup.secondSecret.value_or(TCode{});
    m_random.reseedFromClock();

    QString status = QStringLiteral("Welcome.");
    if (s.winTally1 == 0 && s.winTally2 == 0)
        status = toQString(chooseGreeting(s.startHour, m_clock.now().dayOfWeek, m_random,
                                          "Welcome."));
    if (isNewYearDate(s.startMonth, s.startDay))
        status = QStringLiteral("Programmer wishes to you a happy new year! :)");
    m_view.setStatusText(status);

    s.opponentPrefix = opponentPrefixFor(s.level);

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

void MatchController::appendLine(GuessSide board, std::uint8_t number, const TCode &code)
{
    const TReviewEntry entry{code, TScore{m_state.lastPlus, m_state.lastMinus}};
    (board == GuessSide::first ? m_record.humanBoard : m_record.computerBoard).push_back(entry);
    m_view.appendBoardLine(board, QString::fromLatin1(
                                      boardLine(number, code, m_state.lastPlus, m_state.lastMinus)));
    if (m_state.isVsComputer())
        updateLamps();
}

void MatchController::scoreAndShow(GuessSide board, std::uint8_t number, TCode &guess,
                                   const TCode &code, const TCode &secret)
{
    guess = code;
    const TScore score = scoreGuess(guess, secret);
    m_state.lastPlus = score.plus;
    m_state.lastMinus = score.minus;
    appendLine(board, number, guess);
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
        std::size_t first, second;
        ~Heard()
        {
            const QString text = roundHeard(c.m_state, c.m_record, first, second);
            if (!text.isEmpty())
                c.m_view.announce(text);
        }
    } heard{*this, firstBefore, secondBefore};
    // a guess is four characters; fewer or more are no guess
    const std::optional<TCode> guess = typed.size() == 4 ? std::optional(codeFromText(typed))
                                                         : std::nullopt;
    if (side == GuessSide::second) {
        secondGuessHotseat(guess);
        return;
    }
    TMatchState &s = m_state;
    if (s.isInternet() && (!secretOrNone(s.firstSecret) || !secretOrNone(s.secondSecret))) {
        m_prompts.message(QStringLiteral(
            "Connection Error #7. Please Disconnect, open a New Game and Connect again."));
        if (m_peer)
            m_peer->closeClient();
        s.matchOver = true;
        return;
    }
    if (!takeFirstGuess(guess))
        return;
    switch (s.mode) {
    case TGameMode::humanVsComputer: firstGuessAgainstComputer(); break;
    case TGameMode::humanVsHuman: firstGuessHotseat(); break;
    case TGameMode::internet: firstGuessInternet(*guess); break;
    }
}

bool MatchController::takeFirstGuess(const std::optional<TCode> &guess)
{
    TMatchState &s = m_state;
    if (s.matchOver || !guess)
        return false;
    if (!mayGuessNow(s))
        return false;
    if (s.guessCount1 == kMaxGuessCount)
        return false;

    ++s.guessCount1;
    if (s.guessCount1 == 13)
        m_view.showBoardsScrolling();
    scoreAndShow(GuessSide::first, s.guessCount1, s.guess1, *guess, s.secondSecret);
    if (s.lastPlus == 4)
        s.found1 = true;
    return true;
}

void MatchController::stopAtGuessLimit()
{
    if (m_state.guessCount2 == kGuessLimit || m_state.computerGuessCount == kGuessLimit)
        guessLimitStop();
}

void MatchController::firstGuessAgainstComputer()
{
    TMatchState &s = m_state;
    showRemark(guessRemark(s.opponentPrefix, s.lastPlus, s.lastMinus));
    if (!computerTurn())
        return;
    declare(roundOutcome(s, RoundMoment::computerAnswered));
    stopAtGuessLimit();
}

void MatchController::firstGuessHotseat()
{
    openGuessBox(GuessSide::second);
    stopAtGuessLimit();
}

void MatchController::firstGuessInternet(const TCode &guess)
{
    TMatchState &s = m_state;
    if (!guessGoesToPeer(s)) {
        openGuessBox(GuessSide::first);
        stopAtGuessLimit();
        return;
    }
    closeGuessBoxes();
    if (m_peer)
        m_peer->send(PeerGuess{guess});
    m_view.setStatusText(tr("Waiting for %1. guess of the opponent.").arg(s.guessCount2 + 1));
    declare(roundOutcome(s, RoundMoment::ownGuessSent));
}

void MatchController::secondGuessHotseat(const std::optional<TCode> &guess)
{
    TMatchState &s = m_state;
    if (s.matchOver || !guess)
        return;
    if (s.guessCount2 == kMaxGuessCount)
        return;
    ++s.guessCount2;
    scoreAndShow(GuessSide::second, s.guessCount2, s.guess2, *guess, s.firstSecret);
    if (s.lastPlus == 4) {
        s.found2 = true;
        closeGuessBoxes();
    } else {
        openGuessBox(GuessSide::first);
    }
    declare(roundOutcome(s, RoundMoment::secondPlayerGuessed));
}

bool MatchController::computerTurn()
{
    TMatchState &s = m_state;
    if (m_computer.poolEmpty()) {
        s.computerGaveUp = true;
    } else {
        if (s.guessCount1 == 1)
            showRemark(firstGuessRemark(s.level, s.opponentPrefix, m_rating, m_random));
        showRemark(chatterRemark(s.level, s.opponentPrefix, m_random, m_talkFile));

        if (m_computer.filterStep(s.level, m_random) == ComputerOpponent::FilterOutcome::contradiction) {
            m_prompts.message(tr("There is not any proper number with your comparisons !?\n\n"
                                 "They might be wrong.\n"));
            s.computerGaveUp = true;
        }

        if (!s.computerGaveUp) {
            s.lastPlus = s.lastMinus = 0;
            // what its level still weighed, for the review
            m_record.computerConsidered.push_back(int(m_computer.pool().count));
            // the guess, then its answer: scored here, or asked of the human
            s.computerGuess = m_computer.drawGuess(m_random);
            s.computerGuessCount = m_computer.guessCount();
            const std::optional<TScore> answer = s.autoScoring
                                                     ? scoreGuess(s.computerGuess, s.firstSecret)
                                                     : m_prompts.askScore(s.computerGuess);
            if (!answer) {
                abandonUnscoredMatch();
                return false;
            }
            m_computer.recordAnswer(*answer);
            const TScore score = *answer;
            s.lastPlus = score.plus;
            s.lastMinus = score.minus;
            // the computer comments on its own guess from william up; averell has no idea
            if (s.level != TOpponentLevel::averell)
                showRemark(ownGuessRemark(s.opponentPrefix, s.lastPlus, s.lastMinus, m_random));
            appendLine(GuessSide::second, s.computerGuessCount, s.computerGuess);
        }
    }

    if (s.lastPlus == 4 || s.computerGaveUp) {
        s.computerFound = true;
    } else if (!s.found1) {
        openGuessBox(GuessSide::first);
    }
    return true;
}

void MatchController::abandonUnscoredMatch()
{
    // The score dialog stays until it is answered, so it comes back empty only when it
    // is torn down (the program is closing). A missing answer is no answer: it is not
    // taken for 0 and 0, which could only make a false contradiction and a saved loss;
    // the match stops undecided, with nothing counted.
    m_state.matchOver = true;
    closeGuessBoxes();
    m_view.showMatchOver(QStringLiteral("****"), QStringLiteral("****"));
}

void MatchController::declare(RoundOutcome outcome)
{
    switch (outcome) {
    case RoundOutcome::goOn: break;
    case RoundOutcome::draw: declareDraw(); break;
    case RoundOutcome::player1Won: declarePlayer1Won(); break;
    case RoundOutcome::player2Won: declarePlayer2Won(); break;
    case RoundOutcome::computerWon: declareComputerWon(); break;
    }
}

void MatchController::declareDraw()
{
    TMatchState &s = m_state;
    m_prompts.message(tr("Draw."));
    s.matchOver = true;
    concludeMatch();
    closeGuessBoxes();
    if (s.isInternet())
        m_view.setStatusText(QString::number(s.opponentGuessNo)
                             + QStringLiteral("Berabere kaldık...   :"));
}

void MatchController::declarePlayer1Won()
{
    TMatchState &s = m_state;
    s.matchOver = true;
    m_prompts.message(s.isVsComputer() ? tr("You won! Congratulations!")
                                     : tr("First player won! Congratulations!"));
    if (s.isVsComputer()) {
        increment(m_statistics.wins[std::size_t(s.level)]);
        saveStatistics();
        showRemark(computerLostRemark(s.level, s.opponentPrefix, s.winTally1, s.winTally2,
                                      m_random));
    }
    if (s.isInternet())
        m_view.setStatusText(tr("We won!"));
    countWin(s.winTally1);
    concludeMatch();
    closeGuessBoxes();
}

void MatchController::declarePlayer2Won()
{
    TMatchState &s = m_state;
    closeGuessBoxes();
    s.matchOver = true;
    m_prompts.message(s.isInternet() ? tr("Our opponent has found out our code. We lost. How sad.")
                                   : tr("Second player won. Congratulations!"));
    if (s.isInternet())
        m_view.setStatusText(statusWithNumber(tr("We lost. Sad but true."), s.opponentGuessNo));
    countWin(s.winTally2);
    concludeMatch();
}

void MatchController::countLossToComputer()
{
    TMatchState &s = m_state;
    s.matchOver = true;
    increment(m_statistics.losses[std::size_t(s.level)]);
    saveStatistics();
}

void MatchController::declareComputerWon()
{
    TMatchState &s = m_state;
    countLossToComputer();
    // Lost because the answers the human gave cannot all be true: the box says so, and
    // where to see which they are.
    if (s.computerGaveUp && !s.autoScoring)
        m_prompts.message(tr("You lost: your answers to my guesses contradict each other, so no "
                             "code fits them all.\n\nThe Review (Game > Review) names the answers "
                             "that cannot all be right.\n\nPress F2 to start a new game."));
    else
        m_prompts.message(tr("You lost...\n\nPress F2 to start a new game."));
    countWin(s.winTally2);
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
    if (!canGiveUp())
        return;
    // counted exactly as a lost match is, without its box
    countLossToComputer();
    countWin(m_state.winTally2);
    concludeMatch();
    closeGuessBoxes();
    // the last remark would stand there as if the match went on
    m_view.setStatusText(tr("You gave up. Kodavci's code was %1.").arg(codeText(m_state.secondSecret)));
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
    TMatchState &s = m_state;
    if (!m_matchStarted || !s.isInternet() || s.matchOver || !m_peerInMatch)
        return;
    // nobody won: nothing is counted, the tallies and the rating stay
    s.matchOver = true;
    m_peerLeft = true;
    concludeMatch();
    closeGuessBoxes();
    m_view.setStatusText(isAdmissible(s.secondSecret)
                             ? tr("Connection lost, no result. Their code was %1.").arg(codeText(s.secondSecret))
                             : tr("Connection lost, no result."));
}

void MatchController::concludeMatch()
{
    TMatchState &s = m_state;
    showTallies();
    refreshRating();
    s.matchOver = true;
    // Scored by hand, the human's secret is known only when the computer found it.
    const bool humanSecretKnown = !s.isVsComputer() || s.autoScoring
                                  || (!s.computerGaveUp && s.computerGuessCount > 0
                                      && m_computer.lastScore().plus == 4);
    if (s.isVsComputer() && !s.autoScoring && humanSecretKnown)
        s.firstSecret = s.computerGuess;
    m_view.showMatchOver(codeText(s.secondSecret),
                         humanSecretKnown ? codeText(s.firstSecret) : QStringLiteral("****"));
}

void MatchController::guessLimitStop()
{
    closeGuessBoxes();
    if (!m_state.matchOver)
        m_prompts.message(tr("You can take maximum 250 guesses in a game. "
                             "Press F2 to start a new game."));
    concludeMatch();
}

void MatchController::sendOwnCode()
{
    if (m_peer)
        m_peer->send(PeerCode{m_state.firstSecret});
}

void MatchController::peerConnected()
{
    m_codeRoute = CodeRoute::newConnection;
    sendOwnCode();
}

void MatchController::restartMatchFromPeer()
{
    TMatchState &s = m_state;
    s.guessCount1 = s.guessCount2 = 0;
    s.lastPlus = s.lastMinus = 0;
    s.matchOver = s.found1 = s.found2 = false;
    m_record = TMatchRecord{};
    // the window of a new internet match; the box opens once the restart is through
    showMatchStart(TGameMode::internet);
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
    m_state.secondSecret = std::get<PeerCode>(*last).code;
    m_state.opponentGuessNo = 0;
    m_pending.erase(m_pending.begin(), last.base());
}

void MatchController::receiveCode(const PeerCode &message)
{
    TMatchState &s = m_state;
    if (s.opponentGuessNo < kMaxGuessCount)
        ++s.opponentGuessNo;
    // a code over a new connection after the peer left starts the ended match again
    const bool restart = s.opponentGuessNo > 1 || m_peerLeft;
    const bool peerLeft = m_peerLeft;
    const CodeRoute route = m_codeRoute;
    if (route != CodeRoute::unknown)
        m_codeRoute = CodeRoute::sameConnection;
    m_peerInMatch = true;
    m_peerLeft = false;
    if (restart)
        restartMatchFromPeer();
    s.secondSecret = message.code;
    s.opponentGuessNo = 0;
    if (restart) {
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
    if (!s.matchOver && s.guessCount2 == 0)
        m_view.announce(tr("Game is started, you can make your first guess."));
}

void MatchController::receiveGuess(const PeerGuess &message)
{
    TMatchState &s = m_state;
    const std::size_t secondBefore = m_record.computerBoard.size();
    if (s.guessCount2 == kMaxGuessCount)
        return;
    if (s.opponentGuessNo < kMaxGuessCount)
        ++s.opponentGuessNo;
    if (!s.matchOver) {
        ++s.guessCount2;
        // true only while the opponent's guess of this round came before ours
        s.opponentAhead = s.guessCount2 > s.guessCount1;
        m_view.setStatusText(tr("%1. guess of the opponent is received.").arg(s.opponentGuessNo));
        scoreAndShow(GuessSide::second, s.guessCount2, s.guess2, message.guess, s.firstSecret);
        if (s.lastPlus == 4)
            s.found2 = true;
        declare(roundOutcome(s, RoundMoment::peerGuessScored));
    }
    afterPeerMessage();
    const QString heard = roundHeard(s, m_record, m_record.humanBoard.size(), secondBefore);
    if (!heard.isEmpty())
        m_view.announce(heard);
}

void MatchController::afterPeerMessage()
{
    TMatchState &s = m_state;
    if (s.matchOver)
        return;
    openGuessBox(GuessSide::first);
    if (s.guessCount2 > 0)
        m_view.setStatusText(
            tr("%1. guess of the opponent is received. Your turn.").arg(s.opponentGuessNo));
    else
        m_view.setStatusText(tr("Game is started, you can make your first guess."));
}

} // namespace kodavci
