// What a screen reader is to say at once, without the player moving. The toolkit has no call
// for it; a changed description of the focused control is not read out either (the event
// carries the control, not the text). What screen readers do read, whatever has the keyboard,
// is a notification that appears: the announcer is one, shown anew with every text.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace kodavci {

class Announcer : public QWidget {
    Q_OBJECT
public:
    // Invisible on the screen; it lives in window, whose screen reader tree it is part of.
    explicit Announcer(QWidget *window);

    // Says text now (after what this turn of the event loop still does), or once the window is
    // active again when a box or a dialog over it has the keyboard (the window's coming back
    // would cut the text short). Texts that wait are said together, in their order; of many,
    // the latest four.
    void announce(const QString &text);

    // The text said last, for tests.
    QString lastText() const { return m_last; }
    // The announcer of a window, if it has one.
    static Announcer *of(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sayWaiting();

    QWidget *m_window;
    QStringList m_waiting;
    QString m_last;
};

// Tells a screen reader again where the keyboard is in window, as when it arrived there: after
// a box over the window has closed, the focus widget does not change and nothing would be said.
void reannounceFocus(QWidget *window);

} // namespace kodavci
