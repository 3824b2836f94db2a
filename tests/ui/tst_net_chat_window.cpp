/*
 * Drives one chat window through its public calls, its child widgets and its signals, and checks
 * the log, the scroll mark, the saved bytes and the visibility of the windows around it. Each test
 * function and data row gets a new window from init(), on a clock and prompts that the test sets
 * by hand, so stamps and dialog answers are known beforehand. Numbers build on the 15-line banner
 * a new log starts with. Peer lines may wait until the event loop turns, so tests either spin the
 * loop or make a call that takes the waiting lines in. The flood test adds an announcer and a
 * timed log of what it says.
 */
#include "match/peer_message.h"
#include "fixed_clock.h"
#include "scripted_prompts.h"
#include "ui/announce.h"
#include "ui/chat_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace kodavci;

namespace {

// The date and the 42 seconds are the same for every test; the seconds are not zero, so a stamp
// that showed them, or a signal that lost them, would be noticed.
LocalTime at(int hour, int minute)
{
    LocalTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 14;
    t.hour = hour;
    t.minute = minute;
    t.second = 42;
    return t;
}

// The colours of the runs of one log line, with their texts.
QList<QPair<QString, QColor>> runs(const QTextBlock &block)
{
    // Qt keeps neighbouring text of one character format in one fragment, so a chat line yields
    // two runs: the stamp, then the text. More runs would mean that something inside the text was
    // formatted.
    QList<QPair<QString, QColor>> out;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        out.append({f.text(), f.charFormat().foreground().color()});
    }
    return out;
}

} // namespace

class TestNetChatWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndBanner();
    void emptyEnterSendsNothing();
    void longestLineIsSentWithItsMark();
    void ownAndPeerLinesAreColouredPlainText();
    void linesGoToTheEndWhereverTheCursorIs();
    void timeStamp_data();
    void timeStamp();
    void firstScrollAtSeventeenLines();
    void saveNewFileAsksNothing();
    void overwriteAsksAndWritesOnlyAfterYes();
    void savedPeerLinesHoldNoControlCharacters();
    void writeErrorIsReported_data();
    void writeErrorIsReported();
    void signButtonTogglesTheOtherWindows();
    void logKeepsTheLastLinesAndSaysSo();
    void peerLinesGoInATurnAtATime();
    void floodBeyondTheBoundKeepsTheNewest();
    void aFloodOfLinesLeavesTheRoundsWordsStanding();
    void aFailedSaveKeepsTheOldFile();

private:
    // The window reads this clock again for each stamp: setting it after the window is built
    // changes the stamps that follow.
    FixedClock m_clock{at(9, 5)};
    ScriptedPrompts *m_prompts = nullptr;
    Tchatform *m_chat = nullptr;
    QLineEdit *kutu() const { return m_chat->findChild<QLineEdit *>(QStringLiteral("kutu")); }
    QTextEdit *log() const { return m_chat->findChild<QTextEdit *>(QStringLiteral("RichEdit1")); }
    // Every log line ends with a block break, so the document's last block is an empty one and the
    // newest line is the block before it.
    QTextBlock lastLine() const { return log()->document()->lastBlock().previous(); }
};

// Runs before each test function and each data row, so no log line, queued answer or clock setting
// carries over from one to the next.
void TestNetChatWindow::init()
{
    m_clock.set(at(9, 5));
    m_prompts = new ScriptedPrompts;
    m_chat = new Tchatform(m_clock, *m_prompts);
}

// The window goes first, so that the prompts it was given by reference outlive it.
void TestNetChatWindow::cleanup()
{
    delete m_chat;
    delete m_prompts;
}

void TestNetChatWindow::layoutAndBanner()
{
    QCOMPARE(m_chat->objectName(), QStringLiteral("chatform"));
    QCOMPARE(m_chat->windowTitle(), QStringLiteral("Kodavci Chat"));
    QCOMPARE(m_chat->size(), QSize(323, 239));
    QVERIFY(m_chat->windowFlags() & Qt::Tool);
    QCOMPARE(log()->geometry(), QRect(0, 0, 321, 217));
    QVERIFY(log()->isReadOnly());
    QCOMPARE(kutu()->geometry(), QRect(0, 217, 321, 21));
    QCOMPARE(kutu()->maxLength(), 500);
    auto *sign = m_chat->findChild<QToolButton *>(QStringLiteral("BitBtn2"));
    auto *disk = m_chat->findChild<QToolButton *>(QStringLiteral("BitBtn1"));
    QVERIFY(sign && disk);
    QCOMPARE(sign->geometry(), QRect(0, 0, 24, 22));
    QCOMPARE(disk->geometry(), QRect(24, 0, 24, 22));
    QVERIFY(!sign->accessibleName().isEmpty() && !disk->accessibleName().isEmpty());
    // opened, it takes the keyboard at its input line
    m_chat->show();
    // Keyboard focus is only settled once the window is active; without the wait, focusWidget()
    // could still be null or belong elsewhere.
    QVERIFY(QTest::qWaitForWindowActive(m_chat));
    QCOMPARE(QApplication::focusWidget(), kutu());
    // The keys go to whatever has the focus, not to kutu() by name, which proves that a player can
    // type at once after opening.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hi"));
    QCOMPARE(kutu()->text(), QStringLiteral("hi"));
    m_chat->hide();
    kutu()->clear();

    // Eleven empty lines and four more make the 15 lines that the other tests count from; the
    // welcome text is therefore block 11, counted from 0.
    QStringList banner(11, QString());
    banner << "Welcome to Kodavci Chat!" << QString() << "v1.10 (2026)" << QString();
    QCOMPARE(m_chat->chatLines(), banner);
    // The mark starts one above the 15 banner lines, so the first chat line, the 16th, does not
    // move it yet.
    QCOMPARE(m_chat->chatScrollMark(), 16);
    const QTextBlock welcome = log()->document()->findBlockByNumber(11);
    QCOMPARE(welcome.blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(welcome.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));

    // A line added right after the centred, bold banner must not inherit that format from the
    // block before it.
    m_chat->addChatLine(QStringLiteral("hi"), true);
    QCOMPARE(lastLine().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(lastLine().begin().fragment().charFormat().fontWeight(), int(QFont::Normal));
}

void TestNetChatWindow::emptyEnterSendsNothing()
{
    QSignalSpy sent(m_chat, &Tchatform::sendRequested);
    const int lines = m_chat->chatLineCount();
    // Return is the main key and Enter the one on the number pad; Qt reports them as different
    // keys, so both are tried.
    QTest::keyClick(kutu(), Qt::Key_Return);
    QTest::keyClick(kutu(), Qt::Key_Enter);
    QCOMPARE(sent.size(), 0);
    QCOMPARE(m_chat->chatLineCount(), lines);
}

void TestNetChatWindow::longestLineIsSentWithItsMark()
{
    QSignalSpy sent(m_chat, &Tchatform::sendRequested);
    // One character more than the limit is typed; the box drops the last one and keeps 500.
    QTest::keyClicks(kutu(), QString(501, QLatin1Char('a')));
    QCOMPARE(kutu()->text().size(), 500);
    QTest::keyClick(kutu(), Qt::Key_Return);
    QCOMPARE(sent.size(), 1);
    // the line goes out as a chat message
    const QString message = formatPeerMessage(PeerChat{sent.at(0).at(0).toString()});
    QCOMPARE(message.size(), 501);
    QCOMPARE(message, QLatin1Char('*') + QString(500, QLatin1Char('a')));
    // Sending empties the box and writes the line to the player's own log, where the stamp stands
    // in front of all 500 characters and no mark is shown.
    QVERIFY(kutu()->text().isEmpty());
    QCOMPARE(lastLine().text(), QStringLiteral("9:05  ") + QString(500, QLatin1Char('a')));
}

void TestNetChatWindow::ownAndPeerLinesAreColouredPlainText()
{
    // Text that looks like markup must come out letter for letter, in one blue run after the black
    // stamp.
    m_chat->addChatLine(QStringLiteral("<b>mine</b>"), true);
    const QList<QPair<QString, QColor>> own = runs(lastLine());
    QCOMPARE(own.size(), 2);
    QCOMPARE(own.at(0), qMakePair(QStringLiteral("9:05  "), QColor(0x00, 0x00, 0x00)));
    QCOMPARE(own.at(1), qMakePair(QStringLiteral("<b>mine</b>"), QColor(0x00, 0x00, 0xFF)));

    // A peer's line breaks cannot forge extra log lines.
    const int lines = m_chat->chatLineCount();
    // The carriage return would start a new block if it were inserted as it is. It becomes a
    // space, so the false stamp behind it stays inside the red text of one line.
    m_chat->addChatLine(QString::fromUtf8("<i>seninki</i>\r9:99  ğ"), false);
    QCOMPARE(m_chat->chatLineCount(), lines + 1);
    const QList<QPair<QString, QColor>> peer = runs(lastLine());
    QCOMPARE(peer.size(), 2);
    QCOMPARE(peer.at(0).second, QColor(0x00, 0x00, 0x00));
    QCOMPARE(peer.at(1), qMakePair(QString::fromUtf8("<i>seninki</i> 9:99  ğ"), QColor(0xFF, 0x00, 0x00)));
    // The tags were shown rather than obeyed, so the line has no italics either.
    QCOMPARE(lastLine().begin().fragment().charFormat().fontItalic(), false);
}

void TestNetChatWindow::linesGoToTheEndWhereverTheCursorIs()
{
    m_chat->addChatLine(QStringLiteral("first"), true);
    // The selection covers the first three blocks and becomes the widget's own cursor. A line
    // inserted through that cursor would replace banner lines instead of going to the end.
    QTextCursor start(log()->document());
    start.movePosition(QTextCursor::Start);
    start.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 3);
    log()->setTextCursor(start);
    m_chat->addChatLine(QStringLiteral("second"), false);
    const QStringList lines = m_chat->chatLines();
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"9:05  first", "9:05  second"}));
}

void TestNetChatWindow::timeStamp_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("stamp");
    // Hours have no leading zero while minutes always have two digits, and two spaces end the
    // stamp: 9 and 5 give "9:05  ". The clock runs over 24 hours, so midnight is "0:00  ".
    QTest::newRow("nine o five") << 9 << 5 << "9:05  ";
    QTest::newRow("half past two pm") << 14 << 30 << "14:30  ";
    QTest::newRow("midnight") << 0 << 0 << "0:00  ";
    QTest::newRow("last minute") << 23 << 59 << "23:59  ";
}

void TestNetChatWindow::timeStamp()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, stamp);
    m_clock.set(at(hour, minute));
    // The spy is set before the call because making a stamp also emits the time it was made from,
    // once for each stamp.
    QSignalSpy stamped(m_chat, &Tchatform::timeStamped);
    QCOMPARE(m_chat->chatTimeStamp(), stamp);
    QCOMPARE(stamped.size(), 1);
    // The signal carries the whole time, so the seconds arrive although the text leaves them out.
    const auto time = stamped.at(0).at(0).value<LocalTime>();
    QCOMPARE(time.hour, hour);
    QCOMPARE(time.minute, minute);
    QCOMPARE(time.second, 42);
}

void TestNetChatWindow::firstScrollAtSeventeenLines()
{
    // The log needs a real layout before the scroll bar's range and the cursor rectangles used
    // below mean anything.
    m_chat->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chat));
    QCOMPARE(m_chat->chatLineCount(), 15);
    m_chat->addChatLine(QStringLiteral("one"), true);
    m_chat->scrollChatLog();
    QCOMPARE(m_chat->chatLineCount(), 16);
    QCOMPARE(m_chat->chatScrollMark(), 16);
    // The 17th line is the first to pass the mark of 16, and the scroll then sets the mark to the
    // line count, 17. The 40 lines of the loop, each scrolled to, bring it to 57.
    m_chat->addChatLine(QStringLiteral("two"), false);
    m_chat->scrollChatLog();
    QCOMPARE(m_chat->chatScrollMark(), 17);

    for (int i = 0; i < 40; ++i) {
        m_chat->addChatLine(QString::number(i), i % 2);
        m_chat->scrollChatLog();
    }
    QCOMPARE(m_chat->chatScrollMark(), 57);
    QScrollBar *bar = log()->verticalScrollBar();
    // Only when the text is taller than the view does the check that the newest line is visible
    // prove that the log was scrolled.
    QVERIFY(bar->maximum() > 0);
    // The newest line is in view.
    const QRect newest = log()->cursorRect(QTextCursor(lastLine()));
    QVERIFY(newest.top() >= 0);
    QVERIFY(newest.bottom() <= log()->viewport()->height());
}

void TestNetChatWindow::saveNewFileAsksNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chat.txt"));
    m_chat->addChatLine(QString::fromUtf8("Günaydın"), false);
    // The clock moves between the two lines. Each keeps the stamp of the moment it was added, so
    // the file must show 9:05 and 14:30, not the time of saving.
    m_clock.set(at(14, 30));
    m_chat->addChatLine(QStringLiteral("hello"), true);
    m_prompts->saveAnswers.push_back(path);
    m_chat->findChild<QToolButton *>(QStringLiteral("BitBtn1"))->click();

    QCOMPARE(m_prompts->texts("confirm"), QStringList{});
    QCOMPARE(m_prompts->texts("error"), QStringList{});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every log line is written with CR LF, the eleven empty ones included. The empty block that
    // closes the document adds one more pair at the very end.
    QByteArray expected = QByteArray("\r\n").repeated(11) + "Welcome to Kodavci Chat!\r\n\r\nv1.10 (2026)\r\n\r\n";
    // UTF-8, as every text file of the desktop
    expected += "9:05  G\xc3\xbcnayd\xc4\xb1n\r\n14:30  hello\r\n\r\n";
    QCOMPARE(file.readAll(), expected);
}

void TestNetChatWindow::overwriteAsksAndWritesOnlyAfterYes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chat.txt"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old transcript");
    }
    auto *disk = m_chat->findChild<QToolButton *>(QStringLiteral("BitBtn1"));
    // Two paths are queued for three clicks. The third click finds no path left, which counts as a
    // cancelled save dialog.
    m_prompts->saveAnswers = {path, path};
    m_prompts->confirmAnswers = {false, true};

    disk->click();
    QCOMPARE(m_prompts->texts("confirm"), QStringList{"Overwrite existing file?"});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The answer was no, so the old bytes must still be there; a save that opened the file for
    // writing before asking would already have emptied it.
    QCOMPARE(file.readAll(), QByteArray("old transcript"));
    file.close();

    disk->click();
    QCOMPARE(m_prompts->texts("confirm").size(), 2);
    // After the yes, the same path holds the new transcript. The file had to be closed above so
    // that it can be opened afresh here.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Welcome to Kodavci Chat!\r\n"));

    // A cancelled dialog asks nothing more.
    disk->click();
    QCOMPARE(m_prompts->texts("confirm").size(), 2);
}

void TestNetChatWindow::writeErrorIsReported_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing folder") << "missing/folder/chat.txt" << false;
    // Writing to this Linux device fails as if the disk were full. It exists as a file, so this
    // row passes through the overwrite question first; where the device is absent the row is left
    // out.
    if (QFileInfo::exists(QStringLiteral("/dev/full")))
        QTest::newRow("full disk") << "/dev/full" << true;
}

void TestNetChatWindow::writeErrorIsReported()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    // The relative path is put under a new temporary folder, where its parent folders cannot
    // exist, so opening fails whatever the working directory holds.
    m_prompts->saveAnswers.push_back(QDir::isAbsolutePath(path) ? path : dir.filePath(path));
    // A yes is queued for both rows, but only the existing target uses it: a new path brings no
    // question, just the error.
    m_prompts->confirmAnswers.push_back(true);
    m_chat->findChild<QToolButton *>(QStringLiteral("BitBtn1"))->click();
    QCOMPARE(m_prompts->texts("confirm").size(), exists ? 1 : 0);
    const QStringList errors = m_prompts->texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.at(0).startsWith(QStringLiteral("Could not save the chat: ")), qPrintable(errors.at(0)));
    // The message must go on after its fixed beginning, so the player also reads a reason.
    QVERIFY(errors.at(0).size() > QStringLiteral("Could not save the chat: ").size());
}

void TestNetChatWindow::savedPeerLinesHoldNoControlCharacters()
{
    // A peer's escapes would run in the terminal of whoever prints the saved transcript.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chat.txt"));
    // The literals are split after the hex escapes because such an escape takes in every hex digit
    // that follows: "\x07b" would be one character, not a bell and a b. The later additions are a
    // null and U+009B, a control character above the ASCII range.
    const QString hostile = QStringLiteral("a\x1b]0;pwned\x07" "b\x08\x08" "c") + QChar(0) + QStringLiteral("d\x7f" "e\tf")
                            + QChar(0x9b) + QStringLiteral("2J") + QString::fromUtf8("ğ");
    // The line is only queued, and the event loop does not run before the click. It reaches the
    // file because saving takes in the waiting lines first.
    m_chat->queuePeerLine(hostile);
    m_prompts->saveAnswers.push_back(path);
    m_chat->findChild<QToolButton *>(QStringLiteral("BitBtn1"))->click();
    QCOMPARE(m_prompts->texts("error"), QStringList{});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    for (const char c : saved) {
        // Plain char may be signed, and the UTF-8 bytes of ğ would then be negative and fail the
        // test against 0x20. Bytes from 0x80 up pass here, so U+009B is settled by the exact text
        // below: ^ stands for a control character and M- for the high bit, giving M-^[.
        const auto u = static_cast<unsigned char>(c);
        QVERIFY2(u >= 0x20 || c == '\t' || c == '\r' || c == '\n', qPrintable(QString::number(u, 16)));
        QVERIFY(u != 0x7f);
    }
    // each shown where it stood, the tab and the letters kept
    QVERIFY2(saved.contains("a^[]0;pwned^Gb^H^Hc^@d^?e\tfM-^[2J\xc4\x9f\r\n"), saved.constData());
}

void TestNetChatWindow::signButtonTogglesTheOtherWindows()
{
    QWidget main;
    QWidget notePad;
    // The main window starts visible and the note pad hidden, so the first click has to swap them.
    main.show();
    m_chat->setMainWindow(&main);
    m_chat->setNotePad(&notePad);
    m_chat->show();
    auto *sign = m_chat->findChild<QToolButton *>(QStringLiteral("BitBtn2"));

    sign->click();
    QVERIFY(!main.isVisible());
    QVERIFY(notePad.isVisible());
    QVERIFY(m_chat->isVisible());

    // Now both are hidden, and the next click shows both: each window is toggled from its own
    // state, not set to the opposite of the other.
    notePad.hide();
    sign->click();
    QVERIFY(main.isVisible());
    QVERIFY(notePad.isVisible());

    // Closing the chat brings the hidden main window back; the note pad keeps its state.
    sign->click();
    QVERIFY(!main.isVisible());
    QVERIFY(!notePad.isVisible());
    // Closing only hides the chat, which can be opened again, and shows the main window, so the
    // player is not left without any window.
    m_chat->close();
    QVERIFY(!m_chat->isVisible());
    QVERIFY(main.isVisible());
    QVERIFY(!notePad.isVisible());
    // The log is kept for the next opening.
    QCOMPARE(m_chat->chatLineCount(), 15);
}

void TestNetChatWindow::logKeepsTheLastLinesAndSaysSo()
{
    const int extra = 5;
    // The last line proves the bound to be 10000: with five extra, the final index is 10004. Odd
    // indexes are own lines and even ones the peer's.
    for (int i = 0; i < Tchatform::kMaxChatLines + extra; ++i)
        m_chat->addChatLine(QStringLiteral("line %1").arg(i), i % 2);

    // banner, the notice, then the newest lines
    const QStringList lines = m_chat->chatLines();
    QCOMPARE(lines.size(), 15 + 1 + Tchatform::kMaxChatLines);
    QCOMPARE(lines.at(11), QStringLiteral("Welcome to Kodavci Chat!"));
    QCOMPARE(lines.at(15), QStringLiteral("Earlier lines dropped: 5"));
    QCOMPARE(lines.at(16), QStringLiteral("9:05  line 5"));
    QCOMPARE(lines.last(), QStringLiteral("9:05  line 10004"));
    QCOMPARE(m_chat->droppedChatLines(), extra);
    // The notice takes block 15, right below the banner, and is a single black run without a
    // stamp.
    const QTextBlock notice = log()->document()->findBlockByNumber(15);
    QCOMPARE(runs(notice), (QList<QPair<QString, QColor>>{{"Earlier lines dropped: 5", Qt::black}}));
    QCOMPARE(notice.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // the colours stay with their lines as the top goes
    QCOMPARE(runs(log()->document()->findBlockByNumber(16)).at(1).second, QColor(0x00, 0x00, 0xFF));
    QCOMPARE(runs(log()->document()->findBlockByNumber(17)).at(1).second, QColor(0xFF, 0x00, 0x00));

    // One more moves the notice on, and the saved transcript says it too.
    m_chat->addChatLine(QStringLiteral("last"), true);
    QCOMPARE(m_chat->chatLines().at(15), QStringLiteral("Earlier lines dropped: 6"));
    QCOMPARE(m_chat->chatLineCount(), 15 + 1 + Tchatform::kMaxChatLines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chat.txt"));
    m_prompts->saveAnswers.push_back(path);
    m_chat->findChild<QToolButton *>(QStringLiteral("BitBtn1"))->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.contains("v1.10 (2026)\r\n\r\nEarlier lines dropped: 6\r\n9:05  line 6\r\n"));
    QVERIFY(saved.endsWith("9:05  last\r\n\r\n"));
}

void TestNetChatWindow::peerLinesGoInATurnAtATime()
{
    m_chat->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chat));
    QSignalSpy stamped(m_chat, &Tchatform::timeStamped);
    // Blocks are counted in the document itself, because chatLines() takes in the waiting lines
    // and would spoil the check that nothing is shown yet.
    const int blocks = log()->document()->blockCount();
    for (int i = 0; i < 30; ++i)
        m_chat->queuePeerLine(QStringLiteral("peer %1").arg(i));
    // stamped as they come, shown when the turn ends
    QCOMPARE(stamped.size(), 30);
    QCOMPARE(log()->document()->blockCount(), blocks);
    QCOMPARE(m_chat->pendingPeerLines(), 30);
    // This wait spins the event loop, which is what lets the queued lines into the log.
    QTRY_COMPARE(m_chat->pendingPeerLines(), 0);
    QCOMPARE(log()->document()->blockCount(), blocks + 30);
    QCOMPARE(runs(lastLine()), (QList<QPair<QString, QColor>>{{"9:05  ", Qt::black},
                                                             {"peer 29", QColor(0xFF, 0x00, 0x00)}}));
    // scrolled once for all of them, to the newest
    QCOMPARE(m_chat->chatScrollMark(), 45);
    const QRect newest = log()->cursorRect(QTextCursor(lastLine()));
    QVERIFY(newest.bottom() <= log()->viewport()->height());

    // An own line comes after the peer's lines that wait, and reading takes them in.
    m_chat->queuePeerLine(QStringLiteral("before"));
    m_chat->addChatLine(QStringLiteral("mine"), true);
    m_chat->queuePeerLine(QStringLiteral("after"));
    const QStringList lines = m_chat->chatLines();
    QCOMPARE(lines.mid(lines.size() - 3), (QStringList{"9:05  before", "9:05  mine", "9:05  after"}));
    QCOMPARE(m_chat->pendingPeerLines(), 0);
}

void TestNetChatWindow::floodBeyondTheBoundKeepsTheNewest()
{
    m_chat->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chat));
    // 20500 lines, more than twice the bound, so lines must be dropped while they still wait in
    // the queue and not only from the log.
    const int flood = 2 * Tchatform::kMaxChatLines + 500;
    for (int i = 0; i < flood; ++i)
        m_chat->queuePeerLine(QStringLiteral("f%1").arg(i));
    // what waits is bounded too
    QVERIFY(m_chat->pendingPeerLines() <= Tchatform::kMaxChatLines);
    QTRY_COMPARE(m_chat->pendingPeerLines(), 0);

    const QStringList lines = m_chat->chatLines();
    QCOMPARE(lines.size(), 15 + 1 + Tchatform::kMaxChatLines);
    // Of the 20500 lines the newest 10000 stay, so 10500 are reported as dropped, whether they
    // fell from the queue or from the log. The first one kept is f10500 and the last f20499.
    QCOMPARE(lines.at(15), QStringLiteral("Earlier lines dropped: %1").arg(flood - Tchatform::kMaxChatLines));
    QCOMPARE(lines.at(16), QStringLiteral("9:05  f%1").arg(flood - Tchatform::kMaxChatLines));
    QCOMPARE(lines.last(), QStringLiteral("9:05  f%1").arg(flood - 1));
    // the mark counts every line given, so the scroll still follows the newest
    QCOMPARE(m_chat->chatScrollMark(), 15 + 1 + flood);
    const QRect newest = log()->cursorRect(QTextCursor(lastLine()));
    QVERIFY(newest.top() >= 0);
    QVERIFY(newest.bottom() <= log()->viewport()->height());
}

namespace {

// What an announcer says, each with the time it was said.
class SaidLog : public QObject {
public:
    // The announcer must outlive this log, which keeps a plain pointer to it. Times are
    // milliseconds since this moment.
    explicit SaidLog(Announcer *announcer) : m_announcer(announcer)
    {
        m_clock.start();
        announcer->installEventFilter(this);
    }
    QList<QPair<qint64, QString>> said;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A saying is taken down when the announcer is shown, so the announcer must have its new
        // text before it shows itself.
        if (watched == m_announcer && event->type() == QEvent::Show)
            said.append({m_clock.elapsed(), m_announcer->lastText()});
        // The event goes on to the announcer, which would otherwise not learn that it was shown.
        return false;
    }

private:
    Announcer *m_announcer;
    QElapsedTimer m_clock;
};

// The chat lines a saying stands for.
int linesIn(const QString &text)
{
    if (text.startsWith(QLatin1String("The opponent wrote: ")))
        return 1;
    static const QRegularExpression merged(QStringLiteral("^(\\d+) new lines, the newest: "));
    const QRegularExpressionMatch m = merged.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

void TestNetChatWindow::aFloodOfLinesLeavesTheRoundsWordsStanding()
{
    // 80 lines while the player is in the main window, and the round's words in the middle of
    // them; the interval shortened from a second
    constexpr int interval = 150;
    constexpr int lines = 80;
    QWidget main;
    // The announcer belongs to the main window, which deletes it; the chat is given only that
    // window.
    auto *announcer = new Announcer(&main);
    announcer->setChatInterval(interval);
    m_chat->setMainWindow(&main);
    main.show();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Listening starts before the first line is queued, so no saying is missed from the count.
    SaidLog log(announcer);
    const QString words = QStringLiteral("The opponent guessed 1234: 2 plus, 1 minus. Your turn.");
    int sent = 0;
    QTimer flood;
    connect(&flood, &QTimer::timeout, this, [&] {
        m_chat->queuePeerLine(QStringLiteral("line %1").arg(++sent));
        if (sent == lines / 2)
            announcer->announce(words);
        if (sent == lines)
            flood.stop();
    });
    // One line every 5 ms makes the flood last at least 400 ms, long enough to span more than one
    // interval of 150 ms.
    flood.start(5);
    QTRY_COMPARE_WITH_TIMEOUT(sent, lines, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!log.said.isEmpty() && log.said.last().second.endsWith(QLatin1String("line 80")),
                             10000);

    int counted = 0;
    qint64 lastChat = -1;
    for (int i = 0; i < log.said.size(); ++i) {
        // Here at is the time of the saying and hides the function of that name.
        const auto &[at, text] = log.said.at(i);
        if (text == words) {
            // the words stood a whole interval
            if (i + 1 < log.said.size())
                QVERIFY2(log.said.at(i + 1).first - at >= interval - 1,
                         qPrintable(QStringLiteral("replaced after %1 ms").arg(log.said.at(i + 1).first - at)));
            // The words leave lastChat alone, so the gap between two chat sayings is measured
            // across them.
            continue;
        }
        const int n = linesIn(text);
        QVERIFY2(n > 0, qPrintable(text));
        counted += n;
        // at most one saying of chat lines an interval
        if (lastChat >= 0)
            QVERIFY2(at - lastChat >= interval - 1, qPrintable(QStringLiteral("%1 ms apart").arg(at - lastChat)));
        lastChat = at;
    }
    QVERIFY(std::count_if(log.said.cbegin(), log.said.cend(), [&](const auto &s) { return s.second == words; }) == 1);
    // merged, no line is lost from the count
    QCOMPARE(counted, lines);
    // One saying for each line would give more than 80; merging has to keep them below 20.
    QVERIFY2(log.said.size() < lines / 4, qPrintable(QString::number(log.said.size())));
}

void TestNetChatWindow::aFailedSaveKeepsTheOldFile()
{
    // a file size limit makes the write fail halfway; the old transcript must survive it
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chat.txt"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old transcript");
    }
    rlimit before{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write return an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered, since an ordinary process may raise that again up to the
    // hard one. The banner alone takes 66 bytes, so 64 are too few for even an empty chat.
    small.rlim_cur = 64;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    m_prompts->saveAnswers.push_back(path);
    m_prompts->confirmAnswers.push_back(true);
    m_chat->findChild<QToolButton *>(QStringLiteral("BitBtn1"))->click();
    // The limit holds for every file the process writes, so it is lifted right after the save,
    // before the checks.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(m_prompts->texts("error").size(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old bytes can only survive if the new text is not written straight over them.
    QCOMPARE(file.readAll(), QByteArray("old transcript"));
    // and nothing is left beside it
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"chat.txt"});
}

// The macro creates the QApplication that widgets need. The moc include after it is needed because
// a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestNetChatWindow)
#include "tst_net_chat_window.moc"
