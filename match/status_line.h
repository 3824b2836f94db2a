// The main window's one status line, which two speak to: the match (turns, remarks, results)
// and the connection (listening, connected, gone). The line holds both and shows one text.
#pragma once

#include "match/match_view.h"

#include <QString>

namespace kodavci {

// The rule, applied here only: the last word said stands, whoever said it. The connection's
// listening text is the one line that may be brought up to date later (the router answered,
// the own addresses were found): the new facts replace it where it still stands, and nothing
// else. Saying the text that already stands changes nothing, so the match repeating the
// connection's listening text leaves it the connection's, to be brought up to date.
class StatusLine {
public:
    // Who spoke last, and what the connection's line is.
    enum class Speaker { nobody, match, connection };
    enum class ConnectionLine { word, listening };

    // screen: where the text is shown; the line is the only one to write it.
    explicit StatusLine(MatchView &screen);

    void matchSays(const QString &text);
    void connectionSays(const QString &text);
    // A listening text: standing until the connection says something else.
    void connectionListens(const QString &text);
    // The listening text with new facts: shown only while the listening text stands.
    void reviseListening(const QString &text);

    QString text() const { return m_shown; }
    Speaker standing() const { return m_standing; }

    // The match's view of the screen: everything goes to the screen, the status text through
    // this line.
    MatchView &matchView() { return m_matchSide; }

private:
    void show(Speaker who, const QString &text);

    class MatchSide : public MatchView {
    public:
        MatchSide(StatusLine &line, MatchView &screen) : m_line(line), m_screen(screen) {}
        void showMatchStart(TGameMode mode) override { m_screen.showMatchStart(mode); }
        void showLamps(bool shown, const LampsLit &lit) override { m_screen.showLamps(shown, lit); }
        void openGuessBox(GuessSide side) override { m_screen.openGuessBox(side); }
        void closeGuessBoxes() override { m_screen.closeGuessBoxes(); }
        void appendBoardLine(GuessSide board, const QString &line) override { m_screen.appendBoardLine(board, line); }
        void showBoardsScrolling() override { m_screen.showBoardsScrolling(); }
        void showMatchOver(const QString &left, const QString &right) override { m_screen.showMatchOver(left, right); }
        void setStatusText(const QString &text) override { m_line.matchSays(text); }
        void showTallies(int first, int second) override { m_screen.showTallies(first, second); }
        void showRating(std::int32_t rating, std::uint32_t rgb) override { m_screen.showRating(rating, rgb); }
        void announce(const QString &text) override { m_screen.announce(text); }

    private:
        StatusLine &m_line;
        MatchView &m_screen;
    };

    MatchView &m_screen;
    MatchSide m_matchSide{*this, m_screen};
    QString m_shown;
    Speaker m_standing = Speaker::nobody;
    QString m_connectionLine;
    ConnectionLine m_connectionKind = ConnectionLine::word;
};

} // namespace kodavci
