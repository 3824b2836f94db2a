// A screen for the match controller that remembers what it was told.
#pragma once

#include "match/match_view.h"
#include "match/peer_port.h"

#include <QStringList>
#include <functional>

namespace kodavci {

class RecordingView : public MatchView {
public:
    QStringList board[3];
    QString guess[3];
    bool boxEnabled[3] = {false, false, false};
    bool okEnabled[3] = {true, true, true};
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

    void appendBoardLine(int b, const QString &line) override
    {
        board[b] << line;
        effects << QStringLiteral("line%1 %2").arg(b).arg(line);
    }
    void clearBoards() override
    {
        board[1].clear();
        board[2].clear();
        effects << QStringLiteral("clear boards");
    }
    void setBoardsScrolling(bool s) override
    {
        scrolling = s;
        ++scrollSwitches;
        effects << QStringLiteral("scrolling %1").arg(s);
    }
    bool boardsScrolling() const override { return scrolling; }
    void setSecretLabels(const QString &l, const QString &r) override
    {
        secretLeft = l;
        secretRight = r;
        effects << QStringLiteral("secrets %1 %2").arg(l, r);
    }
    void clearGuessBox(int box) override { guess[box].clear(); }
    void setGuessBoxEnabled(int box, bool e) override { boxEnabled[box] = e; }
    void focusGuessBox(int box) override { focusedBox = box; }
    void setOkEnabled(int box, bool e) override { okEnabled[box] = e; }
    void setSecondPlayerControlsVisible(bool v) override { secondControls = v; }
    void setSecondPortraitVisible(bool v) override { secondPortrait = v; }
    void setLampsVisible(bool v) override { lampsVisible = v; }
    void setLampLit(int lamp, bool lit) override
    {
        lampLit[lamp] = lit;
        if (lit)
            effects << QStringLiteral("lamp %1").arg(lamp);
    }
    void setReviewAvailable(bool a) override { reviewAvailable = a; }
    void setNewGameButtonVisible(bool v) override
    {
        newGameButton = v;
        if (v)
            focusedBox = 0;
    }
    void setStatusText(const QString &t) override
    {
        status = t;
        statusHistory << t;
    }
    void repaintTallies() override { ++tallyRepaints; }
    void showRating(std::int32_t r, std::uint32_t rgb) override
    {
        rating = r;
        ratingColour = rgb;
    }
    void setInternetItemsEnabled(bool e) override { internetItems = e; }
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
