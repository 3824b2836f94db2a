// The about box's "visit website": the build's site setting decides whether the button can be
// pressed, and a click that opens no browser says so instead of doing nothing.
#include "match/language.h"
#include "ui/about_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

Q_DECLARE_METATYPE(kodavci::TLanguage)

using namespace kodavci;

namespace {

// Closes the next message box once it is the modal window and hands back its text.
void closeNextMessageBox(QString *text)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        *text = box->text();
        box->accept();
    });
    timer->start();
}

QPushButton *visitButton(Thakkindaform &about)
{
    return about.findChild<QPushButton *>(QStringLiteral("visitbutton"));
}

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { installLanguage(TLanguage::english); }

    void buildSetting();
    void website_data();
    void website();
    void browserOpens();
    void noBrowser_data();
    void noBrowser();
};

void TestAboutBox::buildSetting()
{
    // a build that names no site shows the button, but it cannot be pressed
    Thakkindaform about;
    QPushButton *visit = visitButton(about);
    QVERIFY(visit);
    QCOMPARE(visit->text(), QStringLiteral("visit website"));
    QCOMPARE(about.website(), Thakkindaform::websiteAddress());
    QCOMPARE(visit->isEnabled(), !Thakkindaform::websiteAddress().isEmpty());
}

void TestAboutBox::website_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("none") << QString() << false;
    QTest::newRow("blanks only") << QStringLiteral("  ") << false;
    QTest::newRow("a site") << QStringLiteral("https://kodavci.test/") << true;
}

void TestAboutBox::website()
{
    QFETCH(QString, address);
    QFETCH(bool, enabled);

    Thakkindaform about;
    int opened = 0;
    about.setUrlOpener([&opened](const QUrl &) { return ++opened > 0; });
    about.setWebsite(address);
    about.show();
    QPushButton *visit = visitButton(about);
    QCOMPARE(visit->isEnabled(), enabled);
    QCOMPARE(visit->toolTip(), address.trimmed());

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
    closeNextMessageBox(&shown);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no browser opened")));
    QTest::mouseClick(visitButton(about), Qt::LeftButton);
    QCOMPARE(shown, expected);
    QVERIFY(about.isVisible());
}

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
