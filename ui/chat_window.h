// The chat window of an internet match: a log of both players' lines and an
// input line that sends to the peer.
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QTextEdit;
class QToolButton;

namespace kodavci {

class Prompts;

class Tchatform : public QWidget {
    Q_OBJECT
public:
    // The log scrolls once it holds more lines than this.
    static constexpr int kScrollStartLines = 16;

    Tchatform(const Clock &clock, Prompts &prompts, QWidget *parent = nullptr);

    // The windows BitBtn2 shows and hides, and the one closing brings back.
    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    void setNotePad(QWidget *window) { m_notePad = window; }

    // One log line: the time stamp in black, the text in blue (own) or red (the
    // peer's), always at the end of the log. The text is plain text.
    void addChatLine(const QString &text, bool own);
    // Keeps the newest line in view.
    void scrollChatLog();
    // "H:MM" and two spaces, from the clock; also reported by timeStamped().
    QString chatTimeStamp();

    // Lines of the log, the banner's included.
    int chatLineCount() const;
    QStringList chatLines() const;
    int chatScrollMark() const { return m_chatScrollMark; }

signals:
    // The typed line: the caller sends it to the peer as a chat message.
    void sendRequested(const QString &message);
    // The time a stamp was made, for the match's clock fields.
    void timeStamped(const LocalTime &time);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    bool kutuKeyPress(int key);
    void BitBtn1Click();
    void BitBtn2Click();
    void appendLine(const QString &text);

    const Clock &m_clock;
    Prompts &m_prompts;
    QTextEdit *m_log = nullptr;
    QLineEdit *m_kutu = nullptr;
    QToolButton *m_signButton = nullptr;
    QToolButton *m_diskButton = nullptr;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_notePad;
    int m_chatScrollMark = kScrollStartLines;
};

} // namespace kodavci
