// What a screen reader is to say at once, without the player moving. The toolkit has no call
// for it; a changed description of the focused control is not read out either (the event
// carries the control, not the text). What screen readers do read, whatever has the keyboard,
// is a notification that appears: the announcer is one, shown anew with every text.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace kodavci {

class Announcer : public QWidget {
    Q_OBJECT
public:
    // The least time between two sayings of chat lines, and the least time the words of a
    // round stand before a chat line takes their place.
    static constexpr int kChatIntervalMs = 1000;

    // Invisible on the screen; it lives in window, whose screen reader tree it is part of.
    explicit Announcer(QWidget *window);

    // Says text now (after what this turn of the event loop still does), or once the window is
    // active again when a box or a dialog over it has the keyboard (the window's coming back
    // would cut the text short). Texts that wait are said together, in their order; of many,
    // the latest four.
    void announce(const QString &text);
    // A line the opponent wrote. A flood of them would cut every other word short: lines are
    // said at most once an interval, those that came meanwhile together ("3 new lines, the
    // newest: ..."), and never within an interval of the words of announce(). count lines
    // came at once, line the newest of them.
    void announceChatLine(const QString &line, int count = 1);
    // Tests shorten the interval.
    void setChatInterval(int ms) { m_chatInterval = ms; }

    // The text said last, for tests.
    QString lastText() const { return m_last; }
    // The announcer of a window, if it has one.
    static Announcer *of(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sayWaiting();
    void sayChat();
    void scheduleChat();
    void say(const QString &text);

    QWidget *m_window;
    QStringList m_waiting;
    QString m_last;
    // chat lines not said yet: how many, and the newest
    int m_chatCount = 0;
    QString m_chatNewest;
    QTimer m_chatTimer;
    QElapsedTimer m_elapsed;
    qint64 m_wordsSaidAt = -1;   // when announce()'s words were said last
    qint64 m_chatSaidAt = -1;    // when chat lines were said last
    int m_chatInterval = kChatIntervalMs;
};

// Tells a screen reader again where the keyboard is in window, as when it arrived there: after
// a box over the window has closed, the focus widget does not change and nothing would be said.
void reannounceFocus(QWidget *window);

} // namespace kodavci
