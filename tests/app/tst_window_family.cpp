// The main window and the windows it opens: the first New Game dialog comes first on the
// screen and keeps the keyboard, the note pad and the chat window are the main window's
// children, and Quit or a close request of the window system ends the program with every
// window open. Each case runs the event loop as the program does, so "ends the program"
// means that QApplication::exec returns by itself.
#include "ui/about_box.h"
#include "ui/chat_window.h"
#include "ui/help_window.h"
#include "ui/notepad_window.h"
#include "ui/statistics_window.h"
#include "window_fixture.h"

#include <QAction>
#include <QToolButton>
#include <QTimer>
#include <QWindow>

using namespace kodavci;

class TestWindowFamily : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dialogFirstWindowBeneath();
    void childrenOfTheMainWindow();
    void quitEndsTheProgram_data();
    void quitEndsTheProgram();
    void chatClosedBringsBackWhatItHid();
    void titlesFitInQtsOwnTitleBar_data();
    void titlesFitInQtsOwnTitleBar();
    void fixedWindowsRefuseToMaximise();

private:
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("statistics.ini")); }
    // an internet match set up, with the note pad and the chat window open
    void openEverything(WindowFixture &f);
    // runs the event loop with `step` queued in it: true when the loop ended by itself
    static bool endsByItself(const std::function<void()> &step);
};

void TestWindowFamily::init()
{
    QFile::remove(storePath());
}

// Started as the program starts it (the main window not yet shown), the dialog is on the
// screen first; the main window follows beneath it, whole, and the dialog keeps the keyboard.
void TestWindowFamily::dialogFirstWindowBeneath()
{
    WindowFixture f(storePath());
    bool hiddenBefore = false;
    bool shownAfter = false;
    f.window->setNewGameDialogRunner([&](Tyenioyunformu &dialog) {
        hiddenBefore = !f.window->isVisible();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(f.window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        shownAfter = true;
        QCOMPARE(f.label("ratinglabel"), QStringLiteral("1000"));
        QVERIFY(!f.box(1)->isEnabled());
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit *>(QStringLiteral("tut")));
        f.fill(dialog);
    });
    f.game->runStartUp();
    QVERIFY(hiddenBefore);
    QVERIFY(shownAfter);
    QVERIFY(f.box(1)->isEnabled());
}

void TestWindowFamily::openEverything(WindowFixture &f)
{
    f.next.mode = 3;
    f.startUp();
    f.window->findChild<QAction *>(QStringLiteral("rintintin"))->trigger();
    f.window->findChild<QAction *>(QStringLiteral("ChatItem"))->trigger();
    HelpWindow::openTopic(QStringLiteral("Contents001"));
    QVERIFY(f.window->notePad()->isVisible());
    QVERIFY(f.window->chatWindow()->isVisible());
}

bool TestWindowFamily::endsByItself(const std::function<void()> &step)
{
    bool timedOut = false;
    QTimer::singleShot(0, qApp, step);
    // generous: under the sanitizers a turn of the loop is slow; this is no timing
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(30000);
    const int status = QApplication::exec();
    return !timedOut && status == 0;
}

void TestWindowFamily::childrenOfTheMainWindow()
{
    WindowFixture f(storePath());
    openEverything(f);
    for (QWidget *child : {static_cast<QWidget *>(f.window->notePad()),
                           static_cast<QWidget *>(f.window->chatWindow())}) {
        QCOMPARE(child->parentWidget(), f.window);
        QVERIFY(child->isWindow());
        // the window system knows it as the main window's child, above it
        QCOMPARE(child->windowHandle()->transientParent(), f.window->windowHandle());
    }
}

void TestWindowFamily::quitEndsTheProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Game > Quit") << QStringLiteral("menu");
    QTest::newRow("close request of the window system") << QStringLiteral("close request");
    QTest::newRow("after the chat hid and showed the main window") << QStringLiteral("chat button");
    QTest::newRow("with the chat window active") << QStringLiteral("chat active");
}

void TestWindowFamily::quitEndsTheProgram()
{
    QFETCH(QString, how);
    WindowFixture f(storePath());
    openEverything(f);
    Tkodavciform *window = f.window;
    Tchatform *chat = window->chatWindow();
    auto *hideOthers = chat->findChild<QToolButton *>(QStringLiteral("BitBtn2"));
    const bool ended = endsByItself([&] {
        if (how == QLatin1String("close request")) {
            // as the window system asks: through the platform window, as its close button does
            window->windowHandle()->close();
            return;
        }
        if (how == QLatin1String("chat button")) {
            hideOthers->click();
            QVERIFY(!window->isVisible());
            hideOthers->click();
            QVERIFY(window->isVisible());
        }
        if (how == QLatin1String("chat active")) {
            chat->activateWindow();
            QApplication::setActiveWindow(chat);
        }
        window->findChild<QAction *>(QStringLiteral("cikis"))->trigger();
    });
    QVERIFY2(ended, "the program was still running with the main window closed");
    QVERIFY(!window->isVisible());
    QVERIFY(!chat->isVisible());
    QVERIFY(!window->notePad()->isVisible());
}

// The chat's button hides the main window; closing the chat brings it back, once.
void TestWindowFamily::chatClosedBringsBackWhatItHid()
{
    WindowFixture f(storePath());
    openEverything(f);
    Tchatform *chat = f.window->chatWindow();
    chat->findChild<QToolButton *>(QStringLiteral("BitBtn2"))->click();
    QVERIFY(!f.window->isVisible());
    QVERIFY(!f.window->notePad()->isVisible());
    chat->close();
    QVERIFY(f.window->isVisible());
    // a main window that was closed is not brought back by the chat closing after it
    f.window->findChild<QAction *>(QStringLiteral("ChatItem"))->trigger();
    QVERIFY(chat->isVisible());
    f.window->close();
    chat->close();
    QVERIFY(!f.window->isVisible());
}

void TestWindowFamily::titlesFitInQtsOwnTitleBar_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("turkish");
    for (const char *window : {"note pad", "statistics", "chat", "about", "new game"}) {
        QTest::addRow("%s, English", window) << QString::fromLatin1(window) << false;
        QTest::addRow("%s, Turkish", window) << QString::fromLatin1(window) << true;
    }
}

// Where Qt draws the title bar itself (a Wayland compositor without decorations of its own),
// the title is centred over the whole bar and cut where the three buttons begin: 72 pixels
// from the right edge, plus 5 of spacing and the 3 of the frame on each side.
void TestWindowFamily::titlesFitInQtsOwnTitleBar()
{
    QFETCH(QString, window);
    QFETCH(bool, turkish);
    WindowFixture f(storePath());
    f.startUp();
    if (turkish)
        f.window->turkceClick();
    else
        f.window->englishClick();
    std::unique_ptr<QWidget> made;
    QWidget *w = nullptr;
    if (window == QLatin1String("note pad"))
        w = f.window->notePad();
    else if (window == QLatin1String("statistics"))
        w = f.window->statisticsWindow();
    else if (window == QLatin1String("chat"))
        w = f.window->chatWindow();
    else if (window == QLatin1String("about"))
        made = std::make_unique<Thakkindaform>(f.window);
    else
        made = std::make_unique<Tyenioyunformu>(f.controller().newGameContext(), f.random, f.window);
    if (made)
        w = made.get();
    QVERIFY(w);
    QFont titleFont = QGuiApplication::font();
    titleFont.setPixelSize(14);
    const int title = QFontMetrics(titleFont).horizontalAdvance(w->windowTitle());
    QVERIFY2(title + 2 * (72 + 5 + 3) - 12 <= w->width(),
             qPrintable(QStringLiteral("\"%1\" needs %2 pixels, the window is %3 wide")
                            .arg(w->windowTitle()).arg(title + 148).arg(w->width())));
}

// A window of one size has nothing to gain from the whole screen: asked to fill it (Qt's own
// title bar offers the button), it stays as it is.
void TestWindowFamily::fixedWindowsRefuseToMaximise()
{
    WindowFixture f(storePath());
    f.startUp();
    f.window->findChild<QAction *>(QStringLiteral("rintintin"))->trigger();
    for (QWidget *w : {static_cast<QWidget *>(f.window), static_cast<QWidget *>(f.window->notePad())}) {
        const QSize size = w->size();
        w->windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTRY_VERIFY(!(w->windowHandle()->windowStates() & Qt::WindowMaximized));
        QVERIFY(!w->isMaximized());
        QCOMPARE(w->size(), size);
    }
}

QTEST_MAIN(TestWindowFamily)
#include "tst_window_family.moc"
