// The Connect dialog: the found games above the address box, the line that says how the
// looking goes, and what a pick or a typed address hands back.
#include "match/language.h"
#include "ui/connect_dialog.h"
#include "ui/dialog_prompts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

// Drives ConnectDialog from a list of games held in memory and compares its rows, status line,
// refusal text and answer with what a player should get. The tests change the list through
// StubGames::set, which emits changed(), and compare straight afterwards, so the dialog has to be
// up to date by the time set returns. Small helpers reach the dialog's list and address box by
// object name. The language is shared by the whole process, so it is put back to English after
// each test. The last test goes through DialogPrompts instead, where a timer plays the user while
// the modal dialog blocks.
Q_DECLARE_METATYPE(kodavci::FoundGames::State)

using namespace kodavci;

namespace {

// The dialog's source of games, under the test's control: lookAgain and forget do nothing, so the
// rows change only when a test calls set.
struct StubGames : FoundGames {
    State state() const override { return m_state; }
    QList<FoundGame> games() const override { return m_rows; }
    void lookAgain() override {}
    void forget(const QString &) override {}
    void set(State state, QList<FoundGame> rows)
    {
        // Both values are stored before the signal goes out, so a listener that reads state() and
        // games() from its slot gets the new pair.
        m_state = state;
        m_rows = std::move(rows);
        emit changed();
    }
    State m_state = State::Looking;
    QList<FoundGame> m_rows;
};

const FoundGame kBob{"Kodavci on bob", "Kodavci on bob", "192.168.1.23", "192.168.1.23", false};
// The shown address and the text to connect with differ here: the IPv6 address needs brackets once
// a port follows it, or the port's colon would read as part of the address. The row shows the form
// without brackets.
const FoundGame kCarol{"Kodavci on carol", "Kodavci on carol", "fe80::42%eth0", "[fe80::42%eth0]:2048",
                       false};
// The last value marks a game on this computer; its row ends in "(this computer)", or "(bu
// bilgisayar)" in Turkish.
const FoundGame kHere{"Kodavci on alice #2", "Kodavci on alice #2", "192.168.1.5", "192.168.1.5:1025",
                      true};

// Finds the widget by its object name. If the dialog gives the list another name, this returns
// null and the helpers below dereference it.
QListView *list(ConnectDialog &d) { return d.findChild<QListView *>("gamesList"); }
QLineEdit *box(ConnectDialog &d) { return d.findChild<QLineEdit *>("hostAddress"); }

// Reads the texts from the model in display order, so it also works when the list is hidden or the
// dialog was never shown.
QStringList rows(ConnectDialog &d)
{
    QStringList out;
    for (int i = 0; i < list(d)->model()->rowCount(); ++i)
        out << list(d)->model()->index(i, 0).data().toString();
    return out;
}

// Picks a row without a mouse event, so a test can pick in a dialog that was never shown.
void setCurrentRow(ConnectDialog &d, int row) { list(d)->setCurrentIndex(list(d)->model()->index(row, 0)); }
// Gives -1 when no row is current.
int currentRow(ConnectDialog &d) { return list(d)->currentIndex().row(); }
// The rectangle is in viewport coordinates, which is why the mouse events below go to the list's
// viewport() and not to the list.
QRect rowRect(ConnectDialog &d, int row) { return list(d)->visualRect(list(d)->model()->index(row, 0)); }

} // namespace

class TestConnectDialog : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this after every test function and data row, failed ones too, so a comparison
    // that fails while Turkish is installed does not spoil the tests after it.
    void cleanup() { installLanguage(TLanguage::english); }
    void statusLine_data();
    void statusLine();
    void rowsFollowTheList();
    void pickFillsTheBoxAndTypingUnpicks();
    void doubleClickConnects();
    void rowsKeepTheirPlaces();
    void doubleClickActsOnThePressedRow();
    void namesFromTheNetworkArePlainText_data();
    void namesFromTheNetworkArePlainText();
    void emptyAddressIsRefused();
    void withoutAListItIsTheAddressBox();
    void promptsRunTheDialog();
};

void TestConnectDialog::statusLine_data()
{
    // A column of this type needs the metatype declaration at the top of the file.
    QTest::addColumn<FoundGames::State>("state");
    QTest::addColumn<bool>("withGames");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("turkish");
    QTest::newRow("looking") << FoundGames::State::Looking << false
                             << QString::fromUtf8("Looking for games on this network…")
                             << QString::fromUtf8("Bu ağdaki oyunlar aranıyor…");
    QTest::newRow("none") << FoundGames::State::Listed << false
                          << "No games found on this network. Type the address of the computer to connect to."
                          << QString::fromUtf8("Bu ağda oyun bulunamadı. Bağlanılacak bilgisayarın adresini yazın.");
    QTest::newRow("found") << FoundGames::State::Listed << true << "Games on this network:"
                           << QString::fromUtf8("Bu ağdaki oyunlar:");
    // The stub does hold a game in this row, so the hidden list comes from the Unavailable state
    // and not from a lack of rows.
    QTest::newRow("no Avahi") << FoundGames::State::Unavailable << true
                              << "Games on this network cannot be listed on this computer (Avahi is not "
                                 "running). Type the address of the computer to connect to."
                              << QString::fromUtf8("Bu bilgisayarda ağdaki oyunlar listelenemiyor (Avahi "
                                                   "çalışmıyor). Bağlanılacak bilgisayarın adresini yazın.");
}

void TestConnectDialog::statusLine()
{
    QFETCH(FoundGames::State, state);
    QFETCH(bool, withGames);
    QFETCH(QString, english);
    QFETCH(QString, turkish);
    for (const auto &[language, expected] : {std::pair{TLanguage::english, english},
                                              std::pair{TLanguage::turkish, turkish}}) {
        installLanguage(language);
        StubGames games;
        // The list is filled before the dialog exists, so the dialog has to read the state when it
        // is built and cannot wait for changed().
        games.set(state, withGames ? QList<FoundGame>{kBob} : QList<FoundGame>{});
        ConnectDialog dialog("Computer to connect to", "IP Address:", QString(), &games);
        QCOMPARE(dialog.statusText(), expected);
        // the list is shown only with rows in it; none are shown without a daemon
        QCOMPARE(!list(dialog)->isHidden(), withGames && state != FoundGames::State::Unavailable);
    }
}

void TestConnectDialog::rowsFollowTheList()
{
    StubGames games;
    ConnectDialog dialog("Computer to connect to", "IP Address:", QString(), &games);
    QVERIFY(rows(dialog).isEmpty());
    games.set(FoundGames::State::Looking, {kBob, kCarol, kHere});
    QCOMPARE(rows(dialog),
             (QStringList{QString::fromUtf8("Kodavci on bob — 192.168.1.23"),
                          QString::fromUtf8("Kodavci on carol — fe80::42%eth0"),
                          QString::fromUtf8("Kodavci on alice #2 — 192.168.1.5 (this computer)")}));
    installLanguage(TLanguage::turkish);
    QCOMPARE(ConnectDialog::rowText(kHere), QString::fromUtf8("Kodavci on alice #2 — 192.168.1.5 (bu bilgisayar)"));
    installLanguage(TLanguage::english);
    games.set(FoundGames::State::Listed, {kCarol});
    QCOMPARE(rows(dialog), QStringList{QString::fromUtf8("Kodavci on carol — fe80::42%eth0")});
}

// An answer has two parts: the text to connect to, and the game's key, which is set only while a
// pick stands.
void TestConnectDialog::pickFillsTheBoxAndTypingUnpicks()
{
    StubGames games;
    games.set(FoundGames::State::Listed, {kBob, kCarol});
    ConnectDialog dialog("Computer to connect to", "IP Address:", "10.0.0.9", &games);
    QCOMPARE(dialog.answer().text, QStringLiteral("10.0.0.9"));
    setCurrentRow(dialog, 1);
    QCOMPARE(dialog.answer().text, kCarol.connectText);
    QCOMPARE(dialog.answer().gameKey, kCarol.key);

    // the list changes around the picked row: it stays picked
    games.set(FoundGames::State::Listed, {kCarol});
    QCOMPARE(dialog.answer().gameKey, kCarol.key);
    // Carol was row 1; with bob gone she is row 0, and the pick has moved with her.
    QCOMPARE(currentRow(dialog), 0);

    // typing makes it the player's own address
    QTest::keyClicks(box(dialog), "1");
    // The key goes even though the text still begins with carol's address: "[fe80::42%eth0]:20481"
    // is no longer what her game offered.
    QCOMPARE(dialog.answer().gameKey, QString());
    QCOMPARE(dialog.answer().text, kCarol.connectText + "1");

    // a picked game that goes leaves its text, but not as a pick
    setCurrentRow(dialog, 0);
    QCOMPARE(dialog.answer().gameKey, kCarol.key);
    games.set(FoundGames::State::Listed, {});
    QCOMPARE(dialog.answer().gameKey, QString());
    QCOMPARE(dialog.answer().text, kCarol.connectText);
}

void TestConnectDialog::doubleClickConnects()
{
    StubGames games;
    games.set(FoundGames::State::Listed, {kBob, kCarol});
    ConnectDialog dialog("Computer to connect to", "IP Address:", QString(), &games);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListView *l = list(dialog);
    const QRect rect = rowRect(dialog, 1);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, rect.center());
    // The dialog was opened with show() and not exec(), so the test keeps control and reads the
    // outcome from result().
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.answer().text, kCarol.connectText);
    QCOMPARE(dialog.answer().gameKey, kCarol.key);

    // Enter on a row connects too
    ConnectDialog second("Computer to connect to", "IP Address:", QString(), &games);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    list(second)->setFocus();
    setCurrentRow(second, 0);
    QTest::keyClick(list(second), Qt::Key_Return);
    QCOMPARE(second.result(), int(QDialog::Accepted));
    QCOMPARE(second.answer().gameKey, kBob.key);
}

void TestConnectDialog::rowsKeepTheirPlaces()
{
    StubGames games;
    const FoundGame kDave{"Kodavci on dave", "Kodavci on dave", "192.168.1.40", "192.168.1.40", false};
    const FoundGame kAaron{"Kodavci on aaron", "Kodavci on aaron", "192.168.1.2", "192.168.1.2", false};
    games.set(FoundGames::State::Listed, {kBob, kCarol});
    ConnectDialog dialog("Computer to connect to", "IP Address:", QString(), &games);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    setCurrentRow(dialog, 1);
    // the source's order puts newcomers first: they are appended, and nothing moves
    games.set(FoundGames::State::Listed, {kAaron, kDave, kBob, kCarol});
    // The source says aaron, dave, bob, carol; the dialog shows bob, carol, aaron, dave. Known
    // rows stay put, and newcomers follow in the source's order.
    QCOMPARE(rows(dialog), (QStringList{ConnectDialog::rowText(kBob), ConnectDialog::rowText(kCarol),
                                        ConnectDialog::rowText(kAaron), ConnectDialog::rowText(kDave)}));
    QCOMPARE(currentRow(dialog), 1);
    QCOMPARE(dialog.answer().gameKey, kCarol.key);
    // a double click aimed at carol's row before the change lands on carol
    const QRect aimed = rowRect(dialog, 1);
    QTest::mouseClick(list(dialog)->viewport(), Qt::LeftButton, {}, aimed.center());
    QTest::mouseDClick(list(dialog)->viewport(), Qt::LeftButton, {}, aimed.center());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.answer().gameKey, kCarol.key);
    QCOMPARE(dialog.answer().text, kCarol.connectText);
}

void TestConnectDialog::doubleClickActsOnThePressedRow()
{
    StubGames games;
    const FoundGame kDave{"Kodavci on dave", "Kodavci on dave", "192.168.1.40", "192.168.1.40", false};
    games.set(FoundGames::State::Listed, {kBob, kCarol, kDave});
    ConnectDialog dialog("Computer to connect to", "IP Address:", QString(), &games);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect rect = rowRect(dialog, 1);
    QTest::mouseClick(list(dialog)->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(dialog.answer().gameKey, kCarol.key);
    // between the two clicks carol goes and dave moves up under the pointer
    games.set(FoundGames::State::Listed, {kBob, kDave});
    QCOMPARE(rows(dialog).value(1), ConnectDialog::rowText(kDave));
    // The rectangle was taken before the change and still covers row 1, which is now dave's. The
    // press was on carol, so this must not connect to dave.
    QTest::mouseDClick(list(dialog)->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Rejected is also the result a dialog starts with, so only its being visible shows that it
    // was not closed.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.answer().gameKey != kDave.key);

    // with the list as it was, a quick click on another row is a click on that row
    QTest::mouseClick(list(dialog)->viewport(), Qt::LeftButton, {}, rowRect(dialog, 0).center());
    QTest::mouseClick(list(dialog)->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(dialog.answer().gameKey, kDave.key);
}

void TestConnectDialog::namesFromTheNetworkArePlainText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("row");
    // First strong isolate and pop directional isolate: they keep the text direction inside the
    // name from reaching the address after it. The ordinary names in rowsFollowTheList are
    // expected without them.
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    QTest::newRow("a second row forged with a line feed")
        << "Kodavci on eve\nKodavci on bob — 192.168.1.23"
        << fsi + QString::fromUtf8("Kodavci on eve\u240aKodavci on bob — 192.168.1.23") + pdi
               + QString::fromUtf8(" — 10.0.0.66");
    QTest::newRow("an override that turns the address around")
        << QString::fromUtf8("Kodavci on eve \u202e")
        << fsi + QString::fromUtf8("Kodavci on eve \ufffd") + pdi + QString::fromUtf8(" — 10.0.0.66");
    // Each control character becomes its visible picture at U+2400 plus its code: escape 0x1b
    // gives U+241B, backspace 0x08 gives U+2408, bell 0x07 gives U+2407. The "[1A" after the
    // escape stays as plain text.
    QTest::newRow("terminal escapes and backspaces")
        << "Kodavci on eve\x1b[1A\b\b\a"
        << fsi + QString::fromUtf8("Kodavci on eve\u241b[1A\u2408\u2408\u2407") + pdi
               + QString::fromUtf8(" — 10.0.0.66");
}

void TestConnectDialog::namesFromTheNetworkArePlainText()
{
    QFETCH(QString, name);
    QFETCH(QString, row);
    const FoundGame eve{"eve", name, "10.0.0.66", "10.0.0.66", false};
    StubGames games;
    games.set(FoundGames::State::Listed, {eve});
    ConnectDialog dialog("Computer to connect to", "IP Address:", QString(), &games);
    QCOMPARE(rows(dialog), QStringList{row});
}

void TestConnectDialog::emptyAddressIsRefused()
{
    StubGames games;
    games.set(FoundGames::State::Listed, {kBob});
    // The box starts with two blanks, which count as no address.
    ConnectDialog dialog("Computer to connect to", "IP Address:", "  ", &games);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(box(dialog), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.refusalText(), QStringLiteral("Type the address of the computer to connect to, or pick a game."));
    installLanguage(TLanguage::turkish);
    // The refusal is worded when accept() refuses, so a second attempt gives it in the language
    // installed since.
    dialog.accept();
    QCOMPARE(dialog.refusalText(), QString::fromUtf8("Bağlanılacak bilgisayarın adresini yazın ya da bir oyun seçin."));
    installLanguage(TLanguage::english);
    // a pick, or a typed address, is something to connect to
    QTest::keyClicks(box(dialog), "10.0.0.9");
    // Typing takes the refusal away at once, before the next attempt to accept.
    QCOMPARE(dialog.refusalText(), QString());
    QTest::keyClick(box(dialog), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestConnectDialog::withoutAListItIsTheAddressBox()
{
    ConnectDialog dialog("Computer to connect to", "IP Address:", "host:1025", nullptr);
    // isHidden() tells whether the widget itself was hidden; isVisible() would be false here
    // anyway, as the dialog is never shown.
    QVERIFY(list(dialog)->isHidden());
    QCOMPARE(dialog.statusText(), QString());
    QCOMPARE(dialog.answer().text, QStringLiteral("host:1025"));
}

void TestConnectDialog::promptsRunTheDialog()
{
    StubGames games;
    games.set(FoundGames::State::Listed, {kBob});
    QString title;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Null while no modal dialog is up or when it is another kind; the next tick, 5 ms later,
        // tries again.
        auto *dialog = qobject_cast<ConnectDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer.stop();
        // Kept for a check after askConnect returns, since a failing QCOMPARE in here would leave
        // only the lambda and not the test.
        title = dialog->windowTitle();
        setCurrentRow(*dialog, 0);
        dialog->accept();
    });
    // Must run before askConnect, which does not return until the dialog closes; the ticks arrive
    // in the dialog's own event loop.
    timer.start();
    DialogPrompts prompts;
    const std::optional<Prompts::ConnectAnswer> answer =
        prompts.askConnect("Computer to connect to", "IP Address:", QString(), &games);
    // Checked first because the lines below dereference the optional, which is empty when no
    // answer was given.
    QVERIFY(answer);
    QCOMPARE(title, QStringLiteral("Computer to connect to"));
    QCOMPARE(answer->text, kBob.connectText);
    QCOMPARE(answer->gameKey, kBob.key);
}

QTEST_MAIN(TestConnectDialog)
#include "tst_connect_dialog.moc"
