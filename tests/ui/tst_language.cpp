// Turkish chosen, Qt's own words are Turkish too: the boxes' buttons and the socket layer's
// errors the player reads; and a box is wide enough for its title in either language.
#include "match/language.h"
#include "ui/dialog_prompts.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

using namespace kodavci;

namespace {

bool qtCatalogueInstalled()
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_tr.qm"));
}

struct SeenBox {
    QStringList buttons;
    int width = 0;
    int titleWidth = 0;
};

// What the box that opens next shows; it is closed with No (or its only button).
void readNextBox(SeenBox &seen)
{
    // runs in the box's own loop, once it is up
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text().remove(QLatin1Char('&'));
        seen.buttons.sort();
        seen.width = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        seen.titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        box->done(QMessageBox::No);
    });
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { installLanguage(TLanguage::english); }
    void boxesSpeakTheLanguage_data();
    void boxesSpeakTheLanguage();
    void socketErrorsSpeakTheLanguage_data();
    void socketErrorsSpeakTheLanguage();
};

void TestLanguage::boxesSpeakTheLanguage_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QStringList>("confirmButtons");
    QTest::addColumn<QStringList>("messageButtons");
    QTest::newRow("english") << false << QStringList{"No", "Yes"} << QStringList{"OK"};
    QTest::newRow("turkish") << true << QStringList{QString::fromUtf8("Evet"), QString::fromUtf8("Hayır")}
                             << QStringList{"Tamam"};
}

void TestLanguage::boxesSpeakTheLanguage()
{
    QFETCH(bool, turkish);
    QFETCH(QStringList, confirmButtons);
    QFETCH(QStringList, messageButtons);
    if (turkish && !qtCatalogueInstalled())
        QSKIP("qtbase_tr.qm is not installed (Debian package qt6-translations-l10n)");
    installLanguage(turkish ? TLanguage::turkish : TLanguage::english);
    DialogPrompts prompts;
    SeenBox asked;
    readNextBox(asked);
    QVERIFY(!prompts.confirm(QStringLiteral("?")));
    QCOMPARE(asked.buttons, confirmButtons);
    SeenBox told;
    readNextBox(told);
    prompts.message(QStringLiteral("?"));
    QCOMPARE(told.buttons, messageButtons);
    // a short text still leaves the title bar room for the whole title and the window's buttons
    for (const SeenBox &box : {asked, told})
        QVERIFY2(box.width >= box.titleWidth + 100,
                 qPrintable(QStringLiteral("%1 wide for a title of %2").arg(box.width).arg(box.titleWidth)));
}

void TestLanguage::socketErrorsSpeakTheLanguage_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QString>("inUse");
    QTest::newRow("english") << false << "The bound address is already in use";
    QTest::newRow("turkish") << true << QString::fromUtf8("Bağlı adres zaten kullanılıyor");
}

void TestLanguage::socketErrorsSpeakTheLanguage()
{
    QFETCH(bool, turkish);
    QFETCH(QString, inUse);
    if (turkish && !qtCatalogueInstalled())
        QSKIP("qtbase_tr.qm is not installed (Debian package qt6-translations-l10n)");
    installLanguage(turkish ? TLanguage::turkish : TLanguage::english);
    // the port error the player reads is the server's own text, made when listening fails
    QTcpServer first;
    QVERIFY(first.listen(QHostAddress::Any, 0));
    QTcpServer second;
    QVERIFY(!second.listen(QHostAddress::Any, first.serverPort()));
    QCOMPARE(second.serverError(), QAbstractSocket::AddressInUseError);
    QCOMPARE(second.errorString(), inUse);
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
