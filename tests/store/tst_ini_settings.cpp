// The XMPP account's values in settings.ini beside the router switch: each keeps the other's
// values.
#include "store/ini_settings.h"
#include "store/router_setting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kodavci;

class TestIniSettings : public QObject {
    Q_OBJECT
private slots:
    void besideTheRouterSwitch();
};

// Both classes open the same path, so a write through one that replaced the whole file with its
// own keys would lose the other's.
void TestIniSettings::besideTheRouterSwitch()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kodavci/settings.ini"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("kodavci"))));
    RouterSetting router(path);
    IniSettings xmpp(path);
    // A key not yet written gives an invalid QVariant.
    QVERIFY(!xmpp.value(QStringLiteral("Xmpp/Account")).isValid());
    router.setAskRouter(false);
    xmpp.setValue(QStringLiteral("Xmpp/Account"), QStringLiteral("amy@example.org"));
    xmpp.setValue(QStringLiteral("Xmpp/LobbyRoom"), QStringLiteral("kodavci-lobby-v1@conference.example.org"));
    QVERIFY(!router.askRouter());
    // Two more writes of the switch after the account is stored: they must carry the Xmpp values
    // along.
    router.setAskRouter(true);
    router.setAskRouter(false);
    QVERIFY(!router.askRouter());
    QCOMPARE(xmpp.value(QStringLiteral("Xmpp/Account")).toString(), QStringLiteral("amy@example.org"));
    // A fresh object reads the file, not anything the writing object might still hold.
    QCOMPARE(IniSettings(path).value(QStringLiteral("Xmpp/LobbyRoom")).toString(),
             QStringLiteral("kodavci-lobby-v1@conference.example.org"));
}

QTEST_GUILESS_MAIN(TestIniSettings)
#include "tst_ini_settings.moc"
