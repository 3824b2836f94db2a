// The about box: its texts and the version the build was made as, in both languages; and its
// "visit website": the build's site setting decides whether the button can be pressed, and a
// click that opens no browser says so instead of doing nothing.
#include "match/language.h"
#include "ui/about_box.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

// Checks the about box through its child widgets, found by object name, and through setters that
// replace the web site and the function that opens it, so no real browser starts. The language is
// shared by the whole process: a test that needs one installs it before building the box, and
// cleanup puts English back after each run. When the opener reports failure, the click brings up a
// modal message box and does not return until that is closed, so a timer has to be started before
// the click.
Q_DECLARE_METATYPE(kodavci::TLanguage)

using namespace kodavci;

namespace {

// Closes the next message box once it is the modal window and hands back its text.
void closeNextMessageBox(QString *text)
{
    // On the heap because it has to outlive this function; it deletes itself after closing a box.
    auto *timer = new QTimer;
    timer->setInterval(5);
    // The pointer is kept until a box turns up, so the caller's string has to live that long.
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        // With no modal window yet, or one of another kind, the cast gives null and the next tick,
        // 5 ms later, tries again.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        // Deleted later and not at once, since the timer's own signal is still running here.
        timer->deleteLater();
        *text = box->text();
        // Ends the modal wait, which lets the click that opened the box return to the test.
        box->accept();
    });
    timer->start();
}

// Gives null if no child has this object name.
QPushButton *visitButton(Thakkindaform &about)
{
    return about.findChild<QPushButton *>(QStringLiteral("visitbutton"));
}

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { installLanguage(TLanguage::english); }

    void texts_data();
    void texts();
    void buildSetting();
    void website_data();
    void website();
    void browserOpens();
    void noBrowser_data();
    void noBrowser();
};

void TestAboutBox::texts_data()
{
    // QTest can hold the language in a column because the type is declared to Qt's meta-type
    // system at the top.
    QTest::addColumn<TLanguage>("language");
    QTest::addColumn<QString>("about");
    QTest::addColumn<QString>("iconName");

    QTest::newRow("English") << TLanguage::english
                             << QStringLiteral("Bulls and cows for one or two players.\n\n"
                                               "Find the four different digits of the other side's code: "
                                               "\"+\" is a right digit in the right place, \"-\" a right "
                                               "digit in a wrong place.")
                             << QStringLiteral("the program's icon");
    QTest::newRow("Turkish") << TLanguage::turkish
                             << QStringLiteral("Bir ya da iki kişilik sayı bulmaca oyunu.\n\n"
                                               "Karşı tarafın dört farklı rakamlı sayısını bulun: \"+\" "
                                               "doğru basamaktaki doğru rakam, \"-\" yanlış basamaktaki "
                                               "doğru rakamdır.")
                             << QStringLiteral("programın simgesi");
}

// The version is the one the build was configured with; the title and the version line are
// the same in both languages.
void TestAboutBox::texts()
{
    QFETCH(TLanguage, language);
    QFETCH(QString, about);
    QFETCH(QString, iconName);

    // The language has to be current before the box is built; no test here switches it under a
    // living box.
    installLanguage(language);
    Thakkindaform box;
    // The build must define this as a string literal, or QStringLiteral does not compile.
    // Comparing with it spares the test an edit at each new version.
    const QString version = QStringLiteral(KODAVCI_TEST_VERSION);
    QCOMPARE(box.objectName(), QStringLiteral("hakkindaform"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Kodavci v") + version);
    const auto *versionLine = box.findChild<QLabel *>(QStringLiteral("versionlabel"));
    QVERIFY(versionLine);
    // A version of 1.2 must read "Kodavci v1.2 #6" here and "version 1.2 build 6" in the tip. The
    // 6 is written out in both lines, so they change together.
    QCOMPARE(versionLine->text(), QStringLiteral("Kodavci v%1 #6").arg(version));
    QCOMPARE(versionLine->toolTip(), QStringLiteral("version %1 build 6").arg(version));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("abouttext"))->text(), about);
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("aboutpicture"))->accessibleName(), iconName);
    QCOMPARE(visitButton(box)->text(), QStringLiteral("visit website"));
}

void TestAboutBox::buildSetting()
{
    // the site the build was configured with; one that names none shows the button, but it
    // cannot be pressed
    const QString configured = QStringLiteral(KODAVCI_TEST_WEBSITE).trimmed();
    // No setWebsite call here: the box has to come up with the build's site by itself. The checks
    // hold for a build with or without one.
    Thakkindaform about;
    QPushButton *visit = visitButton(about);
    QVERIFY(visit);
    QCOMPARE(about.website(), configured);
    QCOMPARE(visit->isEnabled(), !configured.isEmpty());
    QCOMPARE(visit->toolTip(), configured);
}

void TestAboutBox::website_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("none") << QString() << false;
    // Blanks count as no site, since trimming leaves nothing; the tip is expected to be empty as
    // well.
    QTest::newRow("blanks only") << QStringLiteral("  ") << false;
    QTest::newRow("a site") << QStringLiteral("https://kodavci.test/") << true;
}

void TestAboutBox::website()
{
    QFETCH(QString, address);
    QFETCH(bool, enabled);

    Thakkindaform about;
    int opened = 0;
    // Counts the call and returns true in one step; a false would bring up the message box and
    // block the click.
    about.setUrlOpener([&opened](const QUrl &) { return ++opened > 0; });
    about.setWebsite(address);
    about.show();
    QPushButton *visit = visitButton(about);
    QCOMPARE(visit->isEnabled(), enabled);
    QCOMPARE(visit->toolTip(), address.trimmed());

    // The click is sent to a disabled button too, which must swallow it and leave the count at 0.
    QTest::mouseClick(visit, Qt::LeftButton);
    QCOMPARE(opened, enabled ? 1 : 0);
}

void TestAboutBox::browserOpens()
{
    Thakkindaform about;
    QList<QUrl> asked;
    about.setUrlOpener([&asked](const QUrl &url) {
        asked << url;
        return true;
    });
    about.setWebsite(QStringLiteral("https://kodavci.test/about"));
    about.show();

    QTest::mouseClick(visitButton(about), Qt::LeftButton);
    // Comparing the whole list proves both that the opener was called once and that the address
    // reached it unchanged.
    QCOMPARE(asked, QList<QUrl>{QUrl(QStringLiteral("https://kodavci.test/about"))});
    // nothing to say when the browser took it
    QVERIFY(!QApplication::activeModalWidget());
}

void TestAboutBox::noBrowser_data()
{
    QTest::addColumn<TLanguage>("language");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");

    QTest::newRow("English")
        << TLanguage::english << QStringLiteral("https://kodavci.test/")
        << QStringLiteral("No web browser could be opened. The web site is at:\nhttps://kodavci.test/");
    QTest::newRow("Turkish")
        << TLanguage::turkish << QStringLiteral("https://kodavci.test/")
        << QStringLiteral("Web tarayıcısı açılamadı. Web sitesinin adresi:\nhttps://kodavci.test/");
    // an address the browser could never take is reported the same way
    QTest::newRow("not an address")
        << TLanguage::english << QStringLiteral("http://[::1")
        << QStringLiteral("No web browser could be opened. The web site is at:\nhttp://[::1");
}

void TestAboutBox::noBrowser()
{
    QFETCH(TLanguage, language);
    QFETCH(QString, address);
    QFETCH(QString, expected);

    installLanguage(language);
    Thakkindaform about;
    about.setUrlOpener([](const QUrl &) { return false; });
    about.setWebsite(address);
    about.show();

    QString shown;
    // Started before the click, which would otherwise wait on the message box with nothing to
    // close it.
    closeNextMessageBox(&shown);
    // This also makes the warning a requirement: the test fails if it is not logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no browser opened")));
    QTest::mouseClick(visitButton(about), Qt::LeftButton);
    // The string stays empty if no box came up, so this also fails when the click did nothing.
    QCOMPARE(shown, expected);
    QVERIFY(about.isVisible());
}

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
