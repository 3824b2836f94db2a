#include "ui/chat_window.h"

#include "core/version.h"
#include "ui/announce.h"
#include "ui/dialog_prompts.h"

#include <algorithm>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <limits>
#include <memory>
#include <utility>

namespace kodavci {

namespace {
constexpr int kLogWidth = 321;
constexpr int kLogHeight = 217;
constexpr int kInputHeight = 21;
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 22;

QTextCharFormat colouredFormat(const QColor &colour, bool bold = false)
{
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// Line counts stop at the largest int rather than wrap, however long a flood goes on.
int addSaturated(int a, qint64 b)
{
    return int(qMin<qint64>(qint64(a) + b, std::numeric_limits<int>::max()));
}

// A line of the peer is one log line, whatever breaks it carries.
QString singleLine(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}
} // namespace

Tchatform::Tchatform(const Clock &clock, Prompts &prompts, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_clock(clock), m_prompts(prompts)
{
    setObjectName(QStringLiteral("chatform"));
    setWindowTitle(QStringLiteral("Kodavci Chat"));
    setFixedSize(323, 239);

    m_log = new QTextEdit(this);
    m_log->setAccessibleName(QStringLiteral("chat log"));
    m_log->setObjectName(QStringLiteral("RichEdit1"));
    m_log->setReadOnly(true);
    // Nothing in a read-only log is undone; the history would keep every line again.
    m_log->setUndoRedoEnabled(false);
    m_log->setAcceptRichText(false);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setGeometry(0, 0, kLogWidth, kLogHeight);
    // The lines have fixed colours (black stamps, blue and red texts): the log has the white
    // they are made for, whatever the desktop's palette.
    QPalette logPalette = m_log->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        logPalette.setColor(group, QPalette::Base, Qt::white);
        logPalette.setColor(group, QPalette::Text, Qt::black);
    }
    m_log->setPalette(logPalette);

    m_kutu = new QLineEdit(this);
    m_kutu->setAccessibleName(QStringLiteral("your message"));
    m_kutu->setObjectName(QStringLiteral("kutu"));
    m_kutu->setMaxLength(500);
    m_kutu->setGeometry(0, kLogHeight, kLogWidth, kInputHeight);
    m_kutu->installEventFilter(this);

    // Over the log's top-left corner, above the banner's empty lines.
    m_signButton = new QToolButton(this);
    m_signButton->setObjectName(QStringLiteral("BitBtn2"));
    m_signButton->setIcon(QIcon(QStringLiteral(":/images/chat_sign.svg")));
    m_signButton->setToolTip(QStringLiteral("Show or hide the other windows"));
    m_signButton->setAccessibleName(QStringLiteral("Show or hide the other windows"));
    m_signButton->setGeometry(0, 0, kButtonWidth, kButtonHeight);
    connect(m_signButton, &QToolButton::clicked, this, &Tchatform::BitBtn2Click);

    m_diskButton = new QToolButton(this);
    m_diskButton->setObjectName(QStringLiteral("BitBtn1"));
    m_diskButton->setIcon(QIcon(QStringLiteral(":/images/chat_disk.svg")));
    m_diskButton->setToolTip(QStringLiteral("Save the chat"));
    m_diskButton->setAccessibleName(QStringLiteral("Save the chat"));
    m_diskButton->setGeometry(kButtonWidth, 0, kButtonWidth, kButtonHeight);
    connect(m_diskButton, &QToolButton::clicked, this, &Tchatform::BitBtn1Click);

    FormCreate();
}

void Tchatform::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // the window is opened to write in: the keyboard goes to the input line, not the log
    m_kutu->setFocus();
}

void Tchatform::FormCreate()
{
    m_chatScrollMark = kScrollStartLines;
    QTextCursor cursor(m_log->document());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    const QTextCharFormat bold = colouredFormat(Qt::black, true);
    cursor.setCharFormat(bold);
    const QStringList banner = {QString(), QString(), QString(), QString(), QString(), QString(),
                                QString(), QString(), QString(), QString(), QString(),
                                QStringLiteral("Welcome to Kodavci Chat!"), QString(),
                                QStringLiteral("v%1 (2026)").arg(QLatin1String(kVersion)), QString()};
    for (const QString &line : banner) {
        cursor.insertText(line, bold);
        cursor.insertBlock(centred, bold);
    }
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    cursor.setBlockFormat(left);
    cursor.setCharFormat(colouredFormat(Qt::black));
    m_bannerLines = int(banner.size());
    m_linesGiven = m_bannerLines;
}

QString Tchatform::chatTimeStamp()
{
    const LocalTime now = m_clock.now();
    emit timeStamped(now);
    return QStringLiteral("%1:%2  ").arg(now.hour).arg(now.minute, 2, 10, QLatin1Char('0'));
}

void Tchatform::insertLine(QTextCursor &cursor, const QString &stamp, const QString &text, bool own)
{
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    cursor.setBlockFormat(left);
    cursor.insertText(stamp, colouredFormat(QColor(0x00, 0x00, 0x00)));
    cursor.insertText(singleLine(text),
                      colouredFormat(own ? QColor(0x00, 0x00, 0xFF) : QColor(0xFF, 0x00, 0x00)));
    cursor.insertBlock(left, colouredFormat(QColor(0x00, 0x00, 0x00)));
    ++m_chatLines;
    m_linesGiven = addSaturated(m_linesGiven, 1);
}

void Tchatform::addChatLine(const QString &text, bool own)
{
    // The peer's waiting lines came first.
    takePendingLines(false);
    const QString stamp = chatTimeStamp();
    // A cursor of its own: where the user clicked in the log does not matter.
    QTextCursor cursor(m_log->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    insertLine(cursor, stamp, text, own);
    cursor.endEditBlock();
    // Dropping the oldest lays out the whole log again: once a turn, not once a line.
    scheduleTrim();
}

void Tchatform::queuePeerLine(const QString &text)
{
    m_pending.append({chatTimeStamp(), text});
    // Lines beyond the bound would be dropped as soon as they are in: they never go in.
    if (m_pending.size() > kMaxChatLines) {
        m_pending.removeFirst();
        ++m_pendingDropped;
    }
    scheduleTake();
}

void Tchatform::takePendingLines(bool scroll)
{
    if (m_pending.isEmpty())
        return;
    // From the event loop a turn takes a slice, so the window stays responsive
    // however fast lines come; lines still waiting beyond the bound are dropped
    // before they ever cost a layout. Anyone who reads the log takes them all.
    const qsizetype count = scroll ? qMin<qsizetype>(m_pending.size(), kPeerLinesPerTurn)
                                   : m_pending.size();
    const QList<PendingLine> lines = m_pending.first(count);
    m_pending.remove(0, count);
    if (m_pendingDropped > 0) {
        // Lines that never went in still count as given and as dropped.
        m_droppedLines += m_pendingDropped;
        m_linesGiven = addSaturated(m_linesGiven, m_pendingDropped);
        m_pendingDropped = 0;
    }
    // One edit for the whole slice at the end, laid out once.
    QTextCursor cursor(m_log->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const PendingLine &line : lines)
        insertLine(cursor, line.stamp, line.text, false);
    cursor.endEditBlock();
    // said here or in the main window, whichever the player is in; a flood is said merged
    if (!lines.isEmpty()) {
        QWidget *window = isActiveWindow() || !m_mainWindow ? static_cast<QWidget *>(this) : m_mainWindow.data();
        Announcer *announcer = Announcer::of(window);
        if (!announcer)
            announcer = new Announcer(window);
        announcer->announceChatLine(singleLine(lines.last().text), int(lines.size()));
    }
    trimLog();
    if (scroll) {
        scheduleTake();
        scrollToNewest();
    }
}

void Tchatform::scheduleTrim()
{
    if (m_trimQueued || m_chatLines <= kMaxChatLines)
        return;
    m_trimQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_trimQueued = false;
        trimLog();
        scrollToNewest();
    }, Qt::QueuedConnection);
}

void Tchatform::scheduleTake()
{
    if (m_takeQueued || m_pending.isEmpty())
        return;
    m_takeQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_takeQueued = false;
        takePendingLines(true);
    }, Qt::QueuedConnection);
}

void Tchatform::trimLog()
{
    const int excess = qMax(0, m_chatLines - kMaxChatLines);
    if (excess == 0 && (m_droppedLines == 0 || m_noticeShown))
        return;
    QTextDocument *doc = m_log->document();
    // An edit of its own, apart from the lines added at the end: one edit that
    // spans the top and the end of the log lays out every line in between again.
    QTextCursor notice(doc->findBlockByNumber(m_bannerLines));
    notice.beginEditBlock();
    // The notice is the line right after the banner, where the dropped lines were.
    if (!m_noticeShown) {
        m_noticeShown = true;
        QTextBlockFormat left;
        left.setAlignment(Qt::AlignLeft);
        notice.insertBlock(left, colouredFormat(Qt::black));
        m_linesGiven = addSaturated(m_linesGiven, 1);
    }
    if (excess > 0) {
        const int first = m_bannerLines + 1;
        QTextCursor range(doc->findBlockByNumber(first));
        range.setPosition(doc->findBlockByNumber(first + excess).position(), QTextCursor::KeepAnchor);
        range.removeSelectedText();
        m_chatLines -= excess;
        m_droppedLines += excess;
    }
    notice.setPosition(doc->findBlockByNumber(m_bannerLines).position());
    notice.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    notice.insertText(QStringLiteral("Earlier lines dropped: %1").arg(m_droppedLines),
                      colouredFormat(Qt::black));
    notice.endEditBlock();
}

int Tchatform::chatLineCount()
{
    takePendingLines(false);
    trimLog();
    // Every line ends with a break; the empty block after the last one is no line.
    return m_log->document()->blockCount() - 1;
}

QStringList Tchatform::chatLines()
{
    takePendingLines(false);
    trimLog();
    QStringList lines;
    const QTextDocument *doc = m_log->document();
    for (QTextBlock b = doc->begin(); b.isValid() && b != doc->lastBlock(); b = b.next())
        lines << b.text();
    return lines;
}

void Tchatform::scrollChatLog()
{
    takePendingLines(false);
    scrollToNewest();
}

void Tchatform::scrollToNewest()
{
    const int lines = m_linesGiven;
    if (m_log->document()->blockCount() - 1 <= kScrollStartLines)
        return;
    QScrollBar *bar = m_log->verticalScrollBar();
    const int lineHeight = m_log->fontMetrics().lineSpacing();
    // A flood may have added more lines than pixels an int can count.
    const qint64 down = qint64(bar->value()) + qint64(lines - m_chatScrollMark) * lineHeight;
    bar->setValue(int(std::clamp(down, qint64(bar->minimum()), qint64(bar->maximum()))));
    m_chatScrollMark = lines;
    // The user may have scrolled away meanwhile, and dropped lines move the rest up:
    // the newest line must show.
    QTextCursor last(m_log->document()->lastBlock());
    const QRect lastRect = m_log->cursorRect(last);
    if (lastRect.bottom() > m_log->viewport()->height())
        bar->setValue(bar->maximum());
}

bool Tchatform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_kutu && event->type() == QEvent::KeyPress)
        return kutuKeyPress(static_cast<QKeyEvent *>(event)->key());
    return QWidget::eventFilter(watched, event);
}

bool Tchatform::kutuKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const QString text = m_kutu->text();
    if (text.isEmpty())
        return true;
    emit sendRequested(text);
    addChatLine(text, true);
    scrollChatLog();
    m_kutu->clear();
    return true;
}

namespace {

// The peer's words may hold control characters (ESC, BEL, BS, NUL, DEL...): the log shows them
// harmlessly, but a file that holds them would run the peer's escapes in the terminal of
// whoever prints it. Each but the tab is saved in caret notation, as "cat -v" shows it:
// ESC as "^[", DEL as "^?", the C1 controls as "M-^[" and so on.
QString withVisibleControls(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u == u'\t' || (u >= 0x20 && u < 0x7f) || u > 0x9f) {
            out += c;
        } else if (u == 0x7f) {
            out += QStringLiteral("^?");
        } else if (u < 0x20) {
            out += u'^';
            out += QChar(char16_t(u + 0x40));
        } else {
            out += QStringLiteral("M-^");
            out += QChar(char16_t(u - 0x80 + 0x40));
        }
    }
    return out;
}

} // namespace

void Tchatform::BitBtn1Click()
{
    const QString fileName = m_prompts.askSaveFileName();
    if (fileName.isEmpty())
        return;
    if (QFileInfo::exists(fileName)
        && !m_prompts.confirm(QStringLiteral("Overwrite existing file?")))
        return;

    // The wire keeps its code page; the file is for this desktop's editors, which read UTF-8.
    QByteArray content;
    const QStringList lines = chatLines();
    for (const QString &line : lines)
        content += withVisibleControls(line).toUtf8() + "\r\n";
    content += "\r\n";

    // Written beside the old file and put in its place whole, so a failed save leaves it as
    // it was; what is not a regular file (a device, a pipe) cannot be replaced and is written.
    const QFileInfo target(fileName);
    std::unique_ptr<QFileDevice> file;
    if (target.exists() && !target.isFile())
        file = std::make_unique<QFile>(fileName);
    else
        file = std::make_unique<QSaveFile>(fileName);
    bool ok = file->open(QIODevice::WriteOnly | QIODevice::Truncate);
    // flushed before the commit: a commit does not see a write that fails only in its flush
    // (a full disk), and would put the cut file in the old one's place
    if (ok)
        ok = file->write(content) == content.size() && file->flush();
    if (auto *save = qobject_cast<QSaveFile *>(file.get())) {
        if (ok)
            ok = save->commit();
        else
            save->cancelWriting();
    }
    if (!ok)
        m_prompts.error(QStringLiteral("Could not save the chat: ") + file->errorString());
}

void Tchatform::BitBtn2Click()
{
    // a pane of the main window would hide itself with it: then the note pad alone
    if (m_mainWindow && !m_mainWindow->isAncestorOf(this)) {
        m_mainWindow->setVisible(!m_mainWindow->isVisible());
        m_hidMainWindow = !m_mainWindow->isVisible();
    }
    if (m_notePad)
        m_notePad->setVisible(!m_notePad->isVisible());
}

void Tchatform::closeEvent(QCloseEvent *event)
{
    // the main window this button hid comes back; one that was closed stays closed, so
    // that closing it ends the program
    if (m_hidMainWindow && m_mainWindow && !m_mainWindow->isVisible())
        m_mainWindow->show();
    m_hidMainWindow = false;
    QWidget::closeEvent(event);
}

} // namespace kodavci
