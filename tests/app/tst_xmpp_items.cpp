// The XMPP items in the whole program: at the end of the Internet menu once the windows are
// built, in both languages, and nothing of the road made until the player opens one.
#include "window_fixture.h"

#include "ui/xmpp/xmpp_dialogs.h"

#include <QDirIterator>
#include <QMenu>

using namespace kodavci;

class TestXmppItems : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // the account's settings go to a folder of the test's, never the player's
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void itemsAndNoRoadAtStartUp();

private:
    QTemporaryDir m_config;
};

void TestXmppItems::itemsAndNoRoadAtStartUp()
{
    QTemporaryDir dir;
    WindowFixture f(dir.filePath(QStringLiteral("statistics.ini")));
    f.startUp();
    QTRY_VERIFY(f.game->xmpp());
    auto *menu = f.window->findChild<QMenu *>(QStringLiteral("internetmenu"));
    QStringList last;
    for (QAction *a : menu->actions().mid(menu->actions().size() - 3))
        last << a->objectName() + QLatin1Char(' ') + a->text();
    QCOMPARE(last, (QStringList{"XmppAccountItem &XMPP account…", "XmppInviteItem In&vite…", "XmppLobbyItem L&obby…"}));
    QVERIFY(!f.game->xmpp()->road());

    f.get<QAction>(QStringLiteral("turkce"))->trigger();
    QTRY_COMPARE(f.get<QAction>(QStringLiteral("XmppAccountItem"))->text(), QStringLiteral("&XMPP hesabı…"));
    QVERIFY(!f.game->xmpp()->road());

    f.get<QAction>(QStringLiteral("XmppAccountItem"))->trigger();
    QVERIFY(f.game->xmpp()->road());
    XmppAccountDialog *dialog = f.game->xmpp()->screens().accountDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("XMPP hesabı"));
    QCOMPARE(dialog->statusText(), QStringLiteral("Giriş yapılmadı."));

    // a password remembered (or not, without a keyring) goes to no file of the config folder
    const QString password = QStringLiteral("Vb4-never-in-a-file");
    dialog->findChild<QLineEdit *>(QStringLiteral("xmppAddress"))->setText(QStringLiteral("amy@kodavci.invalid"));
    dialog->findChild<QLineEdit *>(QStringLiteral("xmppPassword"))->setText(password);
    dialog->findChild<QCheckBox *>(QStringLiteral("xmppRemember"))->setChecked(true);
    dialog->findChild<QLineEdit *>(QStringLiteral("xmppLobbyRoom"))->setText(QStringLiteral("lobby-v1@rooms.kodavci.invalid"));
    dialog->findChild<QPushButton *>(QStringLiteral("xmppLogIn"))->click();
    QTest::qWait(300);
    dialog->reject();
    f.get<QAction>(QStringLiteral("english"))->trigger();
    int files = 0;
    for (QDirIterator it(m_config.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(password.toUtf8()) && !bytes.contains(password.toUtf8().toBase64()),
                 qPrintable(file.fileName()));
        files += bytes.contains("amy@kodavci.invalid");
    }
    QCOMPARE(files, 1);  // the address is kept, in settings.ini
}

QTEST_MAIN(TestXmppItems)
#include "tst_xmpp_items.moc"
