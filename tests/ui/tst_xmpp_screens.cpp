// The XMPP windows against a scripted account: the menu's items, logging in and its lines,
// the remembered password (and none in any file), invitations both ways, the lobby with its
// pairing and the room's refusals, the check code, and names from the network shown safely
// in every place they reach.
#include "match/language.h"
#include "ui/announce.h"
#include "ui/xmpp/lobby_window.h"
#include "ui/xmpp/plain_text.h"
#include "ui/xmpp/xmpp_dialogs.h"
#include "ui/xmpp/xmpp_screens.h"

#include "scripted_xmpp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace kodavci;

// A dialog over an active window counts as active itself; the application's word is the one
// that says where the keyboard went.
#define QVERIFY_ACTIVE(w) QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&(w)))

namespace {

// What reaches the screen from the network holds no raw control, separator or bidi character,
// and every isolate it opens is closed.
bool safe(const QString &text)
{
    int depth = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The range below 0x20 takes in tab and newline, so text with a line break fails as well.
        // U+2068 and U+2069 are left out of this list because the names on screen are wrapped in
        // them; they are judged by their balance instead.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029 || (u >= 0x202a && u <= 0x202e)
            || u == 0x2066 || u == 0x2067 || u == 0x200e || u == 0x200f || u == 0x061c)
            return false;
        if (u == 0x2068)
            ++depth;
        // The order of the marks matters, not just their number: a closing mark with nothing open
        // takes depth to -1 and fails at once, even if an opening one follows.
        if (u == 0x2069 && --depth < 0)
            return false;
    }
    return depth == 0;
}

// One name with a piece for each way of breaking a line of text: markup, a newline, a
// right-to-left override, a closing isolate that would end the wrapper early, a terminal escape, a
// NUL, a line separator and an HTML entity. Unwrapped, it fails safe() at the newline.
const QString kHostile = QStringLiteral("<b>bob</b>\n") + QChar(0x202e) + QStringLiteral("evil") + QChar(0x2069)
    + QChar(0x1b) + QStringLiteral("[2J") + QChar(0) + QChar(0x2028) + QStringLiteral("&amp;");

// Holds what a test needs around one XmppScreens: a main window, the scripted account, a keyring
// in memory and a settings file of its own. Tests press the real controls, play the network by
// emitting signals on xmpp, and read back with xmpp.take() what the screens asked of the account.
struct Rig {
    explicit Rig(const QString &settingsPath = QString())
    {
        new Announcer(&window);
        window.setObjectName("mainWindowStandIn");
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        XmppScreensSetup setup;
        // The screens get a pointer to the Rig's own account, which the Rig keeps owning. The
        // count shows when the service is first asked for and how often.
        setup.service = [this] {
            ++made;
            return &xmpp;
        };
        // The caller owns the vault; the Rig keeps a bare pointer to look inside, good for as long
        // as the screens hold the vault. keyring and stored are read when this runs, not when the
        // Rig is built, so a test may still set them before it opens the account dialog.
        setup.vault = [this] {
            auto v = std::make_unique<MemoryVault>();
            vault = v.get();
            vault->present = keyring;
            vault->entries = stored;
            return v;
        };
        setup.settingsPath = settingsPath.isEmpty() ? dir.filePath("settings.ini") : settingsPath;
        // A fixed rating, which comes back as the second number in the recorded "state 0 1500"
        // calls.
        setup.rating = [] { return std::optional<qint32>(1500); };
        setup.window = &window;
        screens = std::make_unique<XmppScreens>(setup);
    }
    // The screens work with window and xmpp, so they must go before them. Being declared last,
    // screens would be destroyed first anyway; the reset says so openly and holds if the members
    // are moved.
    ~Rig() { screens.reset(); }

    // Finds a control by type and object name and gives null when none matches. The object names
    // are thus part of what these tests fix: renaming a control means changing them here too.
    template<typename T> T *in(QWidget *w, const char *name) { return w->findChild<T *>(QLatin1String(name)); }
    // Goes through the account dialog as a user would, then plays the server's yes. The dialog
    // stays the active window, so a test that listens for another window has to bring that one to
    // the front.
    void logInAs(const QString &jid)
    {
        screens->openAccount();
        XmppAccountDialog *d = screens->accountDialog();
        QVERIFY_ACTIVE(*d);
        in<QLineEdit>(d, "xmppAddress")->setText(jid);
        in<QLineEdit>(d, "xmppPassword")->setText("secret-Pw9");
        in<QPushButton>(d, "xmppLogIn")->click();
        // The scripted account stays where it is after the click; the test itself decides when the
        // log-in succeeds.
        xmpp.setState(XmppLinkState::loggedIn);
        // take() hands over the recorded calls and empties the record. Dropping the "logIn …"
        // entry here lets each test compare just its own calls.
        xmpp.take();
    }
    // what the window with the keyboard said last
    QString announced()
    {
        // Lets pending activation and announcement events run first, so that the window asked and
        // its last words are up to date.
        QCoreApplication::processEvents();
        Announcer *a = Announcer::of(QApplication::activeWindow());
        return a ? a->lastText() : QStringLiteral("(no active window)");
    }

    QTemporaryDir dir;
    QWidget window;
    ScriptedXmpp xmpp;
    // Null until the screens first ask for a vault.
    MemoryVault *vault = nullptr;
    bool keyring = true;
    QMap<QString, QString> stored;
    int made = 0;
    std::unique_ptr<XmppScreens> screens;
};

// The first column from top to bottom, read through the view's own model, so the order is the one
// the user sees.
QStringList listTexts(QTableView *view)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString();
    return out;
}

} // namespace

// Qt Test runs the private slots one by one, in the order declared; a slot ending in _data fills
// the table for the test of the same name, which then runs once for each row. Each test builds its
// own Rig, so no account, keyring or settings carry over.
class TestXmppScreens : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and each row. The language belongs to the whole program, and a test
    // that left Turkish on would break the English lines compared in the next ones.
    void cleanup() { installLanguage(TLanguage::english); }
    void menuItemsMakeNothingUntilUsed();
    void logIn_data();
    void logIn();
    void failureAndStateLines();
    void rememberedPassword();
    void withoutKeyringAskedEachTime();
    void passwordInNoFile();
    void invitationBox();
    void inviteOutcomes_data();
    void inviteOutcomes();
    void lobbyNeedsRoomAndAccount();
    void lobbyRowsChatAndInvite();
    void findMeAnOpponent();
    void roomRefusals_data();
    void roomRefusals();
    void checkCode();
    void hostileNamesShownSafely();
};

void TestXmppScreens::menuItemsMakeNothingUntilUsed()
{
    Rig rig;
    QMenu menu;
    addXmppItems(&menu, *rig.screens);
    QStringList names, texts;
    for (QAction *a : menu.actions()) {
        names << a->objectName();
        texts << a->text();
    }
    // The separator comes first and has a name like the items, so that they can be told from the
    // rest of the menu they are added to.
    QCOMPARE(names, (QStringList{"xmppSeparator", "XmppAccountItem", "XmppInviteItem", "XmppLobbyItem"}));
    // mid(1) skips the separator, which has no words to compare.
    QCOMPARE(texts.mid(1), (QStringList{"&XMPP account…", "In&vite…", "L&obby…"}));
    // Building the menu must not ask for the account service; the count changes once an item is
    // used.
    QCOMPARE(rig.made, 0);
    installLanguage(TLanguage::turkish);
    // The menu is already built when the language changes, so its items have to change their words
    // in place. QTRY leaves time for that to arrive through the event loop.
    QTRY_COMPARE(menu.findChild<QAction *>("XmppLobbyItem")->text(), QStringLiteral("L&obi…"));
    menu.findChild<QAction *>("XmppLobbyItem")->trigger();
    QCOMPARE(rig.made, 1);
    QVERIFY(rig.screens->lobbyWindow()->isVisible());
}

void TestXmppScreens::logIn_data()
{
    // An empty call column means the entry is refused in the dialog and nothing may reach the
    // account; line is what the dialog then says.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("line");
    QTest::newRow("no server") << "amy" << "pw" << false << "" << "Enter the address as user@server.";
    QTest::newRow("two at signs") << "amy@a@b" << "pw" << false << "" << "Enter the address as user@server.";
    QTest::newRow("a space") << "amy @example.org" << "pw" << false << "" << "Enter the address as user@server.";
    QTest::newRow("no password") << "amy@example.org" << "" << false << "" << "Enter the password.";
    // Spaces around the address are cut off, both in the call and in the saved account, while a
    // space inside it, as in the row above, is refused.
    QTest::newRow("log in") << " amy@example.org " << "pw" << false << "logIn amy@example.org pw" << "Logging in…";
    // With the box for a new account ticked it is the same call, marked with "register" at its
    // end.
    QTest::newRow("create first") << "amy@example.org" << "pw" << true << "logIn amy@example.org pw register"
                                  << "Logging in…";
}

void TestXmppScreens::logIn()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(bool, create);
    QFETCH(QString, call);
    QFETCH(QString, line);
    Rig rig;
    rig.screens->openAccount();
    XmppAccountDialog *d = rig.screens->accountDialog();
    rig.in<QLineEdit>(d, "xmppAddress")->setText(address);
    rig.in<QLineEdit>(d, "xmppPassword")->setText(password);
    rig.in<QCheckBox>(d, "xmppCreateAccount")->setChecked(create);
    // Return in the password field must do what the log-in button does.
    QTest::keyClick(rig.in<QLineEdit>(d, "xmppPassword"), Qt::Key_Return);
    // Comparing the whole list also catches a second call, as when Return set off both the field
    // and a default button.
    QCOMPARE(rig.xmpp.take(), call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(d->statusText(), line);
    QVERIFY(d->isVisible());
    // The address is stored as soon as the log-in is sent: no state has come back from the account
    // at this point.
    if (!call.isEmpty())
        QCOMPARE(rig.screens->settings().account(), QStringLiteral("amy@example.org"));
}

void TestXmppScreens::failureAndStateLines()
{
    Rig rig;
    QSignalSpy status(rig.screens.get(), &XmppScreens::statusLine);
    rig.logInAs("amy@example.org");
    XmppAccountDialog *d = rig.screens->accountDialog();
    // The address sits inside an isolate, so that letters written right to left could not reorder
    // the words around it.
    QCOMPARE(d->statusText(), QStringLiteral("Logged in as \u2068amy@example.org\u2069."));
    QVERIFY(rig.in<QPushButton>(d, "xmppLogOut")->isEnabled());
    emit rig.xmpp.failed(QStringLiteral("The password is wrong."));
    QCOMPARE(d->statusText(), QStringLiteral("The password is wrong."));
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("The password is wrong."));
    // One failure has to reach three places: the dialog, the main window's status line and the
    // screen reader. endsWith allows for other words spoken before it.
    QVERIFY2(rig.announced().endsWith(QStringLiteral("The password is wrong.")), qPrintable(rig.announced()));
    // Plain text keeps the label from reading markup in a server's words as formatting.
    QCOMPARE(rig.in<QLabel>(d, "xmppStatus")->textFormat(), Qt::PlainText);
    // the road goes offline after a failure: its line is the one that stays
    rig.xmpp.setState(XmppLinkState::loggedOut);
    QCOMPARE(d->statusText(), QStringLiteral("The password is wrong."));
    // Logged in again, so that the next failure and the log-out button are tried on a live
    // account.
    rig.xmpp.setState(XmppLinkState::loggedIn);
    // a server's name in a failure is shown safely too
    emit rig.xmpp.failed(QStringLiteral("XMPP server not found: evil\n") + QChar(0x202e) + "gro.");
    QVERIFY(safe(d->statusText()));
    rig.in<QPushButton>(d, "xmppLogOut")->click();
    QCOMPARE(rig.xmpp.take(), QStringList{"logOut"});
    QCOMPARE(d->statusText(), QStringLiteral("Not logged in."));
}

void TestXmppScreens::rememberedPassword()
{
    Rig rig;
    // Both the keyring entry and the two settings must be there before the dialog opens, as the
    // opening is what reads them.
    rig.stored.insert("amy@example.org", "kept-pw");
    rig.screens->settings().setAccount("amy@example.org");
    rig.screens->settings().setRememberPassword(true);
    rig.screens->openAccount();
    XmppAccountDialog *d = rig.screens->accountDialog();
    QVERIFY(rig.in<QCheckBox>(d, "xmppRemember")->isChecked());
    QLineEdit *password = rig.in<QLineEdit>(d, "xmppPassword");
    // The keyring may answer later than the dialog opens, so the field is waited for.
    QTRY_COMPARE(password->text(), QStringLiteral("kept-pw"));
    // no longer remembered: the keyring forgets it
    rig.in<QCheckBox>(d, "xmppRemember")->setChecked(false);
    rig.in<QPushButton>(d, "xmppLogIn")->click();
    // Unticking the box alone is not what is checked: the log-in carries the choice out, clearing
    // the entry in the keyring and the setting together.
    QVERIFY(!rig.vault->entries.contains("amy@example.org"));
    QVERIFY(!rig.screens->settings().rememberPassword());
    // closing the dialog lets go of the password
    d->reject();
    // Rejecting hides the dialog without deleting it, so a password left in the field would stay
    // in memory and show up again at the next opening.
    QVERIFY(password->text().isEmpty());
}

void TestXmppScreens::withoutKeyringAskedEachTime()
{
    Rig rig;
    // Makes the vault report that there is no keyring; it must be set before the vault is made.
    rig.keyring = false;
    rig.screens->openAccount();
    XmppAccountDialog *d = rig.screens->accountDialog();
    rig.in<QLineEdit>(d, "xmppAddress")->setText("amy@example.org");
    rig.in<QLineEdit>(d, "xmppPassword")->setText("pw");
    rig.in<QCheckBox>(d, "xmppRemember")->setChecked(true);
    rig.in<QPushButton>(d, "xmppLogIn")->click();
    // That there is no keyring may come out after the click, hence the wait; the checks below rely
    // on it.
    QTRY_VERIFY(!d->keyringNote().isEmpty());
    QCOMPARE(d->keyringNote(), QStringLiteral("No keyring on this desktop (no secret service): the password is "
                                              "asked each time."));
    QVERIFY(!rig.in<QCheckBox>(d, "xmppRemember")->isEnabled());
    QVERIFY(!rig.in<QCheckBox>(d, "xmppRemember")->isChecked());
    QVERIFY(!rig.screens->settings().rememberPassword());
    // isVisibleTo asks whether the note would show with the dialog open, so the answer does not
    // hang on the dialog's own state.
    QVERIFY(rig.in<QLabel>(d, "xmppKeyringNote")->isVisibleTo(d));
    // the log-in itself went ahead
    QCOMPARE(rig.xmpp.take(), QStringList{"logIn amy@example.org pw"});
}

void TestXmppScreens::passwordInNoFile()
{
    // the program's own settings path, under a config folder of the test's
    QTemporaryDir config;
    // Set before the screens are made, since the default settings path is worked out from this
    // variable.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString password = QStringLiteral("Zq7-unique-p4ss");
    {
        // The inner block ends the Rig, and with it the settings object, before the files are
        // read, so whatever was waiting to be written is on disk by then.
        Rig rig(QStringLiteral(""));
        Rig *r = &rig;
        // the rig's default is its own folder; this one takes the program's
        r->screens = std::make_unique<XmppScreens>([&] {
            XmppScreensSetup setup;
            // The outer lambda is run at once to fill the setup, while these inner ones live on
            // inside the screens; they take r by value because the outer one's references are gone
            // by then.
            setup.service = [r] { return &r->xmpp; };
            setup.vault = [r] {
                auto v = std::make_unique<MemoryVault>();
                r->vault = v.get();
                return v;
            };
            // settingsPath is left unset, which makes the screens choose the program's own path.
            setup.window = &r->window;
            return setup;
        }());
        // Without this check the search below could look through the wrong folder and pass for
        // having found nothing.
        QVERIFY(rig.screens->settings().location().startsWith(config.path()));
        rig.screens->openAccount();
        XmppAccountDialog *d = rig.screens->accountDialog();
        rig.in<QLineEdit>(d, "xmppAddress")->setText("amy@example.org");
        rig.in<QLineEdit>(d, "xmppPassword")->setText(password);
        rig.in<QCheckBox>(d, "xmppRemember")->setChecked(true);
        rig.in<QLineEdit>(d, "xmppLobbyRoom")->setText("kodavci-lobby-v1@conference.example.org");
        rig.in<QPushButton>(d, "xmppLogIn")->click();
        // Shows that the password really was kept, so its absence from the files means something.
        QTRY_COMPARE(rig.vault->entries.value("amy@example.org"), password);
        QVERIFY(rig.screens->settings().rememberPassword());
        rig.xmpp.setState(XmppLinkState::loggedIn);
        rig.screens->openLobby();
        rig.in<QPushButton>(rig.screens->lobbyWindow(), "lobbyJoin")->click();
        QCOMPARE(rig.screens->settings().lobbyRoom(), QStringLiteral("kodavci-lobby-v1@conference.example.org"));
    }
    int files = 0;
    // The forms in which a settings file could carry it: as UTF-8, as base64 of that, and as raw
    // UTF-16, two bytes for each of the 15 characters.
    const QList<QByteArray> forms = {password.toUtf8(), password.toUtf8().toBase64(),
                                     QByteArray(reinterpret_cast<const char *>(password.utf16()),
                                                password.size() * 2)};
    // Hidden files and subfolders are searched too, as a backup or temporary copy would give the
    // password away just as well.
    for (QDirIterator it(config.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ++files;
        for (const QByteArray &form : forms)
            QVERIFY2(!bytes.contains(form), qPrintable(f.fileName()));
        // The first three characters alone catch a password that was cut short or had its dashes
        // escaped.
        QVERIFY(!bytes.contains("Zq7"));
    }
    QVERIFY(files >= 1);  // the settings were written, just not the password
    qunsetenv("XDG_CONFIG_HOME");
}

void TestXmppScreens::invitationBox()
{
    Rig rig;
    rig.logInAs("amy@example.org");
    emit rig.xmpp.invitationReceived("bob@example.org");
    InvitationBox *box = rig.screens->invitationBox();
    QVERIFY_ACTIVE(*box);
    QLabel *text = rig.in<QLabel>(box, "xmppInvitationText");
    QCOMPARE(text->text(), QStringLiteral("\u2068bob@example.org\u2069 invites you to a match."));
    QCOMPARE(text->textFormat(), Qt::PlainText);
    // The spoken words carry no isolates: a U+2069 between the address and "invites" would make
    // this comparison fail.
    QVERIFY2(rig.announced().endsWith(QStringLiteral("bob@example.org invites you to a match.")), qPrintable(rig.announced()));
    QTest::keyClick(rig.in<QPushButton>(box, "xmppAccept"), Qt::Key_Space);
    QCOMPARE(rig.xmpp.take(), QStringList{"accept"});
    QVERIFY(!box->isVisible());
    // Escape is a no, and the box comes again for the next one
    emit rig.xmpp.invitationReceived("carol@example.org");
    QVERIFY(box->isVisible());
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(rig.xmpp.take(), QStringList{"decline"});
    // from the lobby: the nickname, which anyone may pick, and where it comes from
    rig.screens->settings().setLobbyRoom("lobby@rooms.example.org");
    rig.screens->openLobby();
    rig.in<QPushButton>(rig.screens->lobbyWindow(), "lobbyJoin")->click();
    emit rig.xmpp.roomJoined();
    // Drops the calls made by joining, so the next take() holds just the answer to the invitation.
    rig.xmpp.take();
    // The nickname here is made to look like an account address. What tells it apart is the part
    // before the slash, the lobby room, which is why the line must say "in the lobby".
    emit rig.xmpp.invitationReceived("lobby@rooms.example.org/bob@example.org");
    QCOMPARE(box->text(), QStringLiteral("\u2068bob@example.org\u2069 in the lobby invites you to a match."));
    QSignalSpy status(rig.screens.get(), &XmppScreens::statusLine);
    emit rig.xmpp.invitationUnanswered("lobby@rooms.example.org/bob@example.org");
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("\u2068bob@example.org\u2069 did not answer."));
    QCOMPARE(rig.screens->lobbyWindow()->lineText(), status.last().at(0).toString());
    rig.in<QPushButton>(box, "xmppDecline")->click();
    QCOMPARE(rig.xmpp.take(), QStringList{"decline"});
    // withdrawn before an answer: it goes away and answers nothing
    emit rig.xmpp.invitationReceived("dan@example.org");
    emit rig.xmpp.invitationWithdrawn("dan@example.org");
    QVERIFY(!box->isVisible());
    // A "decline" sent now would answer an invitation that no longer exists, so hiding the box
    // must not count as a no.
    QVERIFY(rig.xmpp.take().isEmpty());
}

void TestXmppScreens::inviteOutcomes_data()
{
    // The number picks the signal that inviteOutcomes() emits: 0 declined, 1 unanswered, 2 busy.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("line");
    QTest::newRow("declined") << 0 << "\u2068bob@example.org\u2069 declined.";
    QTest::newRow("no answer") << 1 << "\u2068bob@example.org\u2069 did not answer.";
    QTest::newRow("busy") << 2 << "\u2068bob@example.org\u2069 is busy with another invitation or a match.";
}

void TestXmppScreens::inviteOutcomes()
{
    QFETCH(int, outcome);
    QFETCH(QString, line);
    Rig rig;
    rig.screens->openInvite();
    XmppInviteDialog *d = rig.screens->inviteDialog();
    // Opening without an account still gives a dialog, with a line that says where to log in.
    QCOMPARE(d->statusText(), QStringLiteral("Log in to your XMPP account first (Internet > XMPP account…)."));
    rig.logInAs("amy@example.org");
    // Opens the same dialog again, since logging in put the account dialog in front; d stays valid
    // throughout.
    rig.screens->openInvite();
    QVERIFY_ACTIVE(*d);
    rig.in<QLineEdit>(d, "xmppInviteAddress")->setText("bob");
    rig.in<QPushButton>(d, "xmppInviteSend")->click();
    QCOMPARE(d->statusText(), QStringLiteral("Enter your friend's address as user@server."));
    rig.in<QLineEdit>(d, "xmppInviteAddress")->setText("bob@example.org");
    QTest::keyClick(rig.in<QLineEdit>(d, "xmppInviteAddress"), Qt::Key_Return);
    // A single call in the record also proves that the refused "bob" sent nothing.
    QCOMPARE(rig.xmpp.take(), QStringList{"invite bob@example.org"});
    QSignalSpy status(rig.screens.get(), &XmppScreens::statusLine);
    if (outcome == 0)
        emit rig.xmpp.invitationDeclined("bob@example.org");
    else if (outcome == 1)
        emit rig.xmpp.invitationUnanswered("bob@example.org");
    else
        emit rig.xmpp.invitationBusy("bob@example.org");
    QCOMPARE(d->statusText(), line);
    QCOMPARE(status.last().at(0).toString(), line);
    QVERIFY2(rig.announced().endsWith(line), qPrintable(rig.announced()));
}

void TestXmppScreens::lobbyNeedsRoomAndAccount()
{
    Rig rig;
    rig.screens->openLobby();
    LobbyWindow *lobby = rig.screens->lobbyWindow();
    QVERIFY(lobby->lineText().startsWith(QStringLiteral("No lobby room is set. Enter the room's address under "
                                                        "Internet > XMPP account…")));
    // Join needs both a room and a logged-in account; the test adds them one at a time and looks
    // at the button after each.
    QVERIFY(!rig.in<QPushButton>(lobby, "lobbyJoin")->isEnabled());
    rig.screens->settings().setLobbyRoom("lobby@rooms.example.org");
    // The open lobby takes up the new room when it is opened again.
    rig.screens->openLobby();
    QCOMPARE(lobby->lineText(), QStringLiteral("Log in to your XMPP account first (Internet > XMPP account…)."));
    QVERIFY(!rig.in<QPushButton>(lobby, "lobbyJoin")->isEnabled());
    // logging in while the lobby is open makes Join live, with the account's name offered
    rig.logInAs("amy@example.org");
    QVERIFY(rig.in<QPushButton>(lobby, "lobbyJoin")->isEnabled());
    QVERIFY(rig.xmpp.take().isEmpty());
}

void TestXmppScreens::lobbyRowsChatAndInvite()
{
    Rig rig;
    rig.screens->settings().setLobbyRoom("lobby@rooms.example.org");
    rig.logInAs("amy@example.org");
    rig.screens->openLobby();
    LobbyWindow *lobby = rig.screens->lobbyWindow();
    // The nickname offered is the part of the address before the at sign.
    QCOMPARE(lobby->nickname(), QStringLiteral("amy"));
    rig.in<QPushButton>(lobby, "lobbyJoin")->click();
    QCOMPARE(rig.xmpp.take(), QStringList{"join lobby@rooms.example.org amy"});
    emit rig.xmpp.roomJoined();
    // Entering the room announces the player: state 0, open, and the rating the Rig supplies.
    QCOMPARE(rig.xmpp.take(), QStringList{"state 0 1500"});
    // Each entry gives a nickname, whether it is present, its state and its rating; the true at
    // the end marks the player's own. They arrive out of order on purpose, to show that the list
    // sorts by name.
    emit rig.xmpp.roomPresences({{"zed", true, OccupantState::playing, 1700}, {"amy", true, {}, 1500, true},
                                 {"bob", true, OccupantState::looking, 1400}});
    QTableView *list = lobby->list();
    QCOMPARE(listTexts(list), (QStringList{"\u2068amy\u2069 (you)", "\u2068bob\u2069", "\u2068zed\u2069"}));
    // Column 1 is the state and column 2 the rating: row 1 is bob, and row 2, read next, is zed
    // with 1700.
    QCOMPARE(list->model()->index(1, 1).data().toString(), QStringLiteral("looking for an opponent"));
    QCOMPARE(list->model()->index(2, 2).data().toInt(), 1700);
    // Enter on a row invites its player; the own row invites nobody
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(rig.xmpp.take().isEmpty());
    QVERIFY(!rig.in<QPushButton>(lobby, "lobbyInvite")->isEnabled());
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Someone in the lobby is invited by the room's address, a slash and the nickname, since their
    // own account address is not known here.
    QCOMPARE(rig.xmpp.take(), QStringList{"invite lobby@rooms.example.org/zed"});
    // the room's chat, plain text
    QLineEdit *say = rig.in<QLineEdit>(lobby, "lobbySayText");
    say->setText("hello room");
    QTest::keyClick(say, Qt::Key_Return);
    QCOMPARE(rig.xmpp.take(), QStringList{"say hello room"});
    emit rig.xmpp.roomMessage("bob", "<i>hi</i>");
    // Name and message get an isolate each, so neither can run into the other, and the tags stay
    // as typed.
    QCOMPARE(lobby->chatLines().last(), QStringLiteral("\u2068bob\u2069: \u2068<i>hi</i>\u2069"));
    // a leaver leaves the list, and the screen reader hears it
    QVERIFY_ACTIVE(*lobby);
    // Present is false, which takes zed's row away: three rows become two.
    emit rig.xmpp.roomPresences({{"zed", false, {}, {}}});
    QCOMPARE(list->model()->rowCount(), 2);
    QVERIFY2(rig.announced().endsWith(QStringLiteral("zed left the lobby.")), qPrintable(rig.announced()));
    // a lost connection empties the list; the room lists everyone anew once it is back
    rig.xmpp.setState(XmppLinkState::reconnecting);
    QCOMPARE(list->model()->rowCount(), 0);
    rig.xmpp.setState(XmppLinkState::loggedIn);
    emit rig.xmpp.roomPresences({{"amy", true, {}, 1500, true}});
    QCOMPARE(listTexts(list), QStringList{"\u2068amy\u2069 (you)"});
    // closing the window leaves the room
    lobby->close();
    QCOMPARE(rig.xmpp.take(), QStringList{"leave"});
    QCOMPARE(rig.screens->lobbyModel().rowCount(), 0);
}

void TestXmppScreens::findMeAnOpponent()
{
    // each side of the pair: the lower name invites, the higher takes the invitation at once
    for (const QString &self : {QStringLiteral("amy"), QStringLiteral("cat")}) {
        Rig rig;
        rig.screens->settings().setLobbyRoom("lobby@rooms.example.org");
        rig.logInAs(self + "@example.org");
        rig.screens->openLobby();
        LobbyWindow *lobby = rig.screens->lobbyWindow();
        rig.in<QPushButton>(lobby, "lobbyJoin")->click();
        emit rig.xmpp.roomJoined();
        emit rig.xmpp.roomPresences({{self, true, OccupantState::open, 1500, true},
                                     {"bob", true, OccupantState::open, 1400}});
        rig.xmpp.take();
        rig.in<QPushButton>(lobby, "lobbyFind")->click();
        QCOMPARE(rig.xmpp.take(), QStringList{"state 1 1500"});
        // Both were merely open until now; bob turning to looking is what makes a pair.
        emit rig.xmpp.roomPresences({{"bob", true, OccupantState::looking, 1400}});
        if (self == "amy") {
            QCOMPARE(rig.xmpp.take(), QStringList{"invite lobby@rooms.example.org/bob"});
            // the same pair again is not invited twice
            emit rig.xmpp.roomPresences({{self, true, OccupantState::looking, 1500, true}});
            QVERIFY(rig.xmpp.take().isEmpty());
        } else {
            QVERIFY(rig.xmpp.take().isEmpty());
            emit rig.xmpp.invitationReceived("lobby@rooms.example.org/bob");
            QCOMPARE(rig.xmpp.take(), QStringList{"accept"});
            // The invitation was taken without a question, so the box was not even made.
            QVERIFY(!rig.screens->invitationBox());
        }
        rig.screens->matchStarted();
        // State 2 is playing. The search ends with the match, and afterwards the player goes back
        // to 0, open, not to looking.
        QCOMPARE(rig.xmpp.take(), QStringList{"state 2 1500"});
        QVERIFY(!lobby->finding());
        rig.screens->matchEnded();
        QCOMPARE(rig.xmpp.take(), QStringList{"state 0 1500"});
    }
}

void TestXmppScreens::roomRefusals_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("line");
    // The fault goes in as an int, a type the test table can hold as it is, and is turned back
    // into a RoomFault when emitted.
    QTest::newRow("locked") << int(RoomFault::lockedOrMissing) << "The room is locked or does not exist.";
    QTest::newRow("kicked") << int(RoomFault::kicked) << "You were sent out of the room.";
    QTest::newRow("banned") << int(RoomFault::banned) << "You are banned from the room.";
    QTest::newRow("nickname") << int(RoomFault::nicknameTaken) << "That name is taken in the room.";
}

void TestXmppScreens::roomRefusals()
{
    QFETCH(int, fault);
    QFETCH(QString, line);
    Rig rig;
    rig.screens->settings().setLobbyRoom("lobby@rooms.example.org");
    rig.logInAs("amy@example.org");
    rig.screens->openLobby();
    LobbyWindow *lobby = rig.screens->lobbyWindow();
    lobby->show();
    // The focus check at the end needs a lobby that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(lobby));
    rig.in<QPushButton>(lobby, "lobbyJoin")->click();
    emit rig.xmpp.roomJoined();
    // One row in the list, so that its emptying can be seen.
    emit rig.xmpp.roomPresences({{"bob", true, OccupantState::open, 1400}});
    emit rig.xmpp.roomFailed(RoomFault(fault), line);
    QCOMPARE(lobby->lineText(), line);
    QCOMPARE(rig.screens->lobbyModel().rowCount(), 0);
    // After a refusal another try must be possible, while searching makes no sense outside the
    // room.
    QVERIFY(rig.in<QPushButton>(lobby, "lobbyJoin")->isEnabled());
    QVERIFY(!rig.in<QPushButton>(lobby, "lobbyFind")->isEnabled());
    // A taken name is the one fault here that the player can mend in this window, so the keyboard
    // goes straight to the name field.
    if (RoomFault(fault) == RoomFault::nicknameTaken)
        QTRY_COMPARE(QApplication::focusWidget(), rig.in<QWidget>(lobby, "lobbyNick"));
}

void TestXmppScreens::checkCode()
{
    Rig rig;
    rig.logInAs("amy@example.org");
    QSignalSpy status(rig.screens.get(), &XmppScreens::statusLine);
    emit rig.xmpp.checkCode("042917");
    CheckCodeBox *box = rig.screens->checkCodeBox();
    QVERIFY(box->isVisible());
    // Six digits are shown in two groups of three, "042917" as "042 917", and the leading zero is
    // kept.
    QCOMPARE(rig.in<QLabel>(box, "xmppCheckCode")->text(), QStringLiteral("042 917"));
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Sealed match; check code 042 917."));
    // said where the keyboard is, whether or not the box takes it
    QTRY_VERIFY2(rig.announced().endsWith(QStringLiteral("Check code: 0 4 2 9 1 7.")), qPrintable(rig.announced()));
    rig.screens->matchEnded();
    QVERIFY(!box->isVisible());
}

void TestXmppScreens::hostileNamesShownSafely()
{
    Rig rig;
    rig.screens->settings().setLobbyRoom("lobby@rooms.example.org");
    rig.logInAs("amy@example.org");
    QSignalSpy status(rig.screens.get(), &XmppScreens::statusLine);
    // the invitation box, its spoken words and a desktop line
    emit rig.xmpp.invitationReceived(kHostile);
    QVERIFY_ACTIVE(*rig.screens->invitationBox());
    QVERIFY(safe(rig.screens->invitationBox()->text()));
    QVERIFY(safe(rig.in<QLabel>(rig.screens->invitationBox(), "xmppInvitationText")->text()));
    QVERIFY(safe(rig.announced()));
    // The description is what a screen reader takes from the box itself, a separate way for the
    // name to get out.
    QVERIFY(safe(rig.screens->invitationBox()->accessibleDescription()));
    emit rig.xmpp.invitationDeclined(kHostile);
    QVERIFY(safe(status.last().at(0).toString()));
    // the lobby's rows, chat and spoken changes
    rig.screens->openLobby();
    LobbyWindow *lobby = rig.screens->lobbyWindow();
    QVERIFY_ACTIVE(*lobby);
    rig.in<QPushButton>(lobby, "lobbyJoin")->click();
    emit rig.xmpp.roomJoined();
    emit rig.xmpp.roomPresences({{kHostile, true, OccupantState::looking, 1}});
    emit rig.xmpp.roomMessage(kHostile, kHostile + kHostile);
    const QModelIndex row = lobby->list()->model()->index(0, 0);
    QVERIFY(safe(row.data().toString()));
    // The text for screen readers is a role of its own and could hold the raw name even when the
    // visible one is clean.
    QVERIFY(safe(row.data(Qt::AccessibleTextRole).toString()));
    QCOMPARE(row.data(LobbyModel::NickRole).toString(), kHostile);  // invited as it came
    // The message holds newlines and a line separator, yet must stay one line of chat; otherwise a
    // sender could make up lines in another's name.
    QCOMPARE(lobby->chatLines().size(), 1);
    QVERIFY(safe(lobby->chatLines().first()));
    QVERIFY(safe(rig.announced()));
    emit rig.xmpp.roomPresences({{kHostile, false, {}, {}}});
    QVERIFY(safe(rig.announced()));
    // the log is plain: markup in a line is text
    QVERIFY(rig.in<QPlainTextEdit>(lobby, "lobbyChatLog")->toPlainText().contains("<b>bob</b>"));
    // every control the windows have is named
    for (QWidget *w : std::initializer_list<QWidget *>{lobby, rig.screens->invitationBox()}) {
        for (QWidget *child : w->findChildren<QWidget *>()) {
            // Looks at the controls that can take the keyboard. Scroll bars and the inner parts of
            // scroll areas are passed over, as Qt makes those itself; an unnamed control is
            // reported by its class.
            if (child->focusPolicy() != Qt::NoFocus && child->parentWidget() && !child->inherits("QScrollBar")
                && !qobject_cast<QAbstractScrollArea *>(child->parentWidget()))
                QVERIFY2(!child->objectName().isEmpty(), child->metaObject()->className());
        }
    }
}

// Supplies a main() with a QApplication, which widgets need. The .moc file below is included
// because the class with Q_OBJECT stands in this source file and not in a header.
QTEST_MAIN(TestXmppScreens)
#include "tst_xmpp_screens.moc"
