// The chat window of an internet match: a log of both players' lines and an
// input line that sends to the peer.
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QTextCursor;
class QTextEdit;
class QToolButton;

namespace kodavci {

class Prompts;

class Tchatform : public QWidget {
    Q_OBJECT
public:
    // The log scrolls once it holds more lines than this.
    static constexpr int kScrollStartLines = 16;
    // Chat lines the log keeps: past that the oldest go (at the end of the event
    // loop's turn, or before the log is read or saved), and one line after the
    // banner says how many have gone (the saved transcript holds it too), so a
    // peer's flood cannot take the memory.
    static constexpr int kMaxChatLines = 10000;
    // Queued lines of the peer that one turn of the event loop puts into the log.
    static constexpr int kPeerLinesPerTurn = 1000;

    Tchatform(const Clock &clock, Prompts &prompts, QWidget *parent = nullptr);

    // The windows BitBtn2 shows and hides, and the one closing brings back; a chat docked into
    // the main window as a pane leaves that window alone.
    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    void setNotePad(QWidget *window) { m_notePad = window; }

    // One log line: the time stamp in black, the text in blue (own) or red (the
    // peer's), always at the end of the log. The text is plain text.
    void addChatLine(const QString &text, bool own);
    // Keeps the newest line in view.
    void scrollChatLog();
    // A line of the peer, stamped now. The lines that come in one turn of the event
    // loop go into the log together at its end, followed by one scroll: a flood
    // costs one layout of the log a turn instead of one a line. Any query of the
    // log, an own line and a save take the waiting lines in first.
    void queuePeerLine(const QString &text);
    // "H:MM" and two spaces, from the clock; also reported by timeStamped().
    QString chatTimeStamp();

    // Lines of the log, the banner's and the one about dropped lines included; the
    // oldest past the bound are dropped before they are counted.
    int chatLineCount();
    QStringList chatLines();
    // Lines the log has been given since it was created, the banner's included; the
    // scroll mark counts in these, so it keeps going up once old lines are dropped.
    int chatScrollMark() const { return m_chatScrollMark; }
    // Lines of the peer queued and not yet in the log.
    int pendingPeerLines() const { return int(m_pending.size()); }
    // Chat lines dropped from the top of the log so far.
    qint64 droppedChatLines() const { return m_droppedLines; }

signals:
    // The typed line: the caller sends it to the peer as a chat message.
    void sendRequested(const QString &message);
    // The time a stamp was made, for the match's clock fields.
    void timeStamped(const LocalTime &time);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    bool kutuKeyPress(int key);
    void BitBtn1Click();
    void BitBtn2Click();
    struct PendingLine {
        QString stamp;
        QString text;
    };
    void insertLine(QTextCursor &cursor, const QString &stamp, const QString &text, bool own);
    // The queued lines of the peer into the log; the scroll too when asked.
    void takePendingLines(bool scroll);
    void scheduleTake();
    void scheduleTrim();
    void scrollToNewest();
    // Drops the oldest chat lines past kMaxChatLines and says so after the banner.
    void trimLog();

    const Clock &m_clock;
    Prompts &m_prompts;
    QTextEdit *m_log = nullptr;
    QLineEdit *m_kutu = nullptr;
    QToolButton *m_signButton = nullptr;
    QToolButton *m_diskButton = nullptr;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_notePad;
    int m_chatScrollMark = kScrollStartLines;
    int m_bannerLines = 0;
    int m_chatLines = 0;          // chat lines in the log now
    int m_linesGiven = 0;         // every line the log was given, banner included
    qint64 m_droppedLines = 0;
    bool m_noticeShown = false;
    bool m_hidMainWindow = false;  // hidden by BitBtn2, shown again when this window closes
    QList<PendingLine> m_pending;
    qint64 m_pendingDropped = 0;  // waiting lines already past the bound
    bool m_takeQueued = false;
    bool m_trimQueued = false;
};

} // namespace kodavci
