// The main window and the windows it opens: the first New Game dialog comes first on the
// screen and keeps the keyboard, the note pad and the chat window are the main window's
// children, and Quit or a close request of the window system ends the program with every
// window open. Each case runs the event loop as the program does, so "ends the program"
// means that QApplication::exec returns by itself.
#include "ui/chat_window.h"
#include "ui/help_window.h"
#include "ui/notepad_window.h"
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

QTEST_MAIN(TestWindowFamily)
#include "tst_window_family.moc"
