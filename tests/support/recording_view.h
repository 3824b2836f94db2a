// A screen for the match controller that remembers what it was told.
#pragma once

#include "match/match_view.h"
#include "match/peer_port.h"

#include <QStringList>
#include <functional>

namespace kodavci {

// Keeps in plain fields what a screen would show, so that a match can be checked without a window.
// Each call from the match overwrites the matching fields, and some also add to effects, a single
// list that keeps the order between board lines, lamps, scrolling and revealed secrets. Arrays for
// the two sides use index 1 or 2 and lamps 1 to 3, leaving slot 0 idle. On the network side,
// FakePeer turns each message into its wire text, stores it and can pass it on to another side.
class RecordingView : public MatchView {
public:
    QStringList board[3];
    QString guess[3];
    bool boxEnabled[3] = {false, false, false};
    bool okEnabled[3] = {true, true, true};
    // 0 means that neither guess box has the focus.
    int focusedBox = 0;
    bool scrolling = false;
    int scrollSwitches = 0;
    QString secretLeft = QStringLiteral("****");
    QString secretRight = QStringLiteral("****");
    bool secondControls = false;
    bool secondPortrait = true;
    bool lampsVisible = false;
    bool lampLit[4] = {false, false, false, false};
    bool newGameButton = false;
    bool reviewAvailable = false;
    QString status;
    QStringList statusHistory;
    int tallyRepaints = 0;
    int rating = 0;
    std::uint32_t ratingColour = 0;
    bool internetItems = false;
    QStringList effects;

    int tally[3] = {0, 0, 0};

    void showMatchStart(TGameMode mode) override
    {
        board[1].clear();
        board[2].clear();
        effects << QStringLiteral("clear boards");
        // Counted only if the bars were on: a first start leaves scrollSwitches at 0, while a
        // start after one scrolled match takes it from 1 to 2.
        if (scrolling) {
            scrolling = false;
            ++scrollSwitches;
            effects << QStringLiteral("scrolling 0");
        }
        secretLeft = secretRight = QStringLiteral("****");
        newGameButton = false;
        reviewAvailable = false;
        secondControls = secondPortrait = mode == TGameMode::humanVsHuman;
        internetItems = mode == TGameMode::internet;
        for (int b = 1; b <= 2; ++b) {
            guess[b].clear();
            boxEnabled[b] = okEnabled[b] = true;
        }
        // An internet match shuts box 1 only; box 2 stays enabled and focusedBox keeps its earlier
        // value.
        if (mode == TGameMode::internet)
            boxEnabled[1] = okEnabled[1] = false;
        else
            focusedBox = 1;
    }
    void showLamps(bool shown, const LampsLit &lit) override
    {
        lampsVisible = shown;
        for (int lamp = 1; lamp <= 3; ++lamp) {
            // Only a lamp going from dark to lit is an effect, so the same lit set shown twice
            // records it once. The incoming set counts from 0, the lamps here from 1.
            if (lit[std::size_t(lamp - 1)] && !lampLit[lamp])
                effects << QStringLiteral("lamp %1").arg(lamp);
            lampLit[lamp] = lit[std::size_t(lamp - 1)];
        }
    }
    void openGuessBox(GuessSide side) override
    {
        const int b = int(side);
        // Turns 1 into 2 and 2 into 1.
        const int other = 3 - b;
        boxEnabled[other] = okEnabled[other] = false;
        guess[other].clear();
        boxEnabled[b] = okEnabled[b] = true;
        guess[b].clear();
        focusedBox = b;
    }
    void closeGuessBoxes() override
    {
        // The typed texts stay in guess; opening a box or starting a match clears them.
        for (int b = 1; b <= 2; ++b)
            boxEnabled[b] = okEnabled[b] = false;
        focusedBox = 0;
    }
    void appendBoardLine(GuessSide side, const QString &line) override
    {
        board[int(side)] << line;
        effects << QStringLiteral("line%1 %2").arg(int(side)).arg(line);
    }
    // every call counts: the match asks for scroll bars once, at the thirteenth line
    void showBoardsScrolling() override
    {
        scrolling = true;
        ++scrollSwitches;
        effects << QStringLiteral("scrolling 1");
    }
    void showMatchOver(const QString &l, const QString &r) override
    {
        secretLeft = l;
        secretRight = r;
        effects << QStringLiteral("secrets %1 %2").arg(l, r);
        newGameButton = true;
        focusedBox = 0;
        reviewAvailable = true;
    }
    void setStatusText(const QString &t) override
    {
        status = t;
        statusHistory << t;
    }
    void showTallies(int first, int second) override
    {
        tally[1] = first;
        tally[2] = second;
        // Counts calls, even when both numbers are the same as before.
        ++tallyRepaints;
    }
    void showRating(std::int32_t r, std::uint32_t rgb) override
    {
        rating = r;
        ratingColour = rgb;
    }
    // what a screen reader was told to say, in order
    QStringList announced;
    void announce(const QString &text) override { announced << text; }
};

// Hands every sent message to a function (the other side, in tests).
class FakePeer : public PeerPort {
public:
    QStringList sent;
    int closes = 0;
    int starts = 0;
    bool staysConnected = false;
    bool listening = true;
    std::function<void(const QString &)> deliver;

    // recorded as the text the wire carries
    void send(const PeerMessage &message) override
    {
        const QString text = formatPeerMessage(message);
        // Stored before delivery, because the other side may answer at once and cause another send
        // from here; the list then still has the right order.
        sent << text;
        if (deliver)
            deliver(text);
    }
    void closeClient() override { ++closes; }
    InternetStart startInternetMatch() override
    {
        ++starts;
        return {listening, staysConnected};
    }
};

} // namespace kodavci
