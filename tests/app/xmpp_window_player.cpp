// One whole copy of the game with its real windows, played from stdin as a player would: the
// XMPP account dialog, the Invite… item, the invitation box, the guess boxes and the chat
// window. What the windows show is printed as it changes, each line after the milliseconds
// since the start, for xmpp_two_windows.sh to read.
//
// stdin:  login JID PASSWORD [ROOM] | logout | close-account | invite JID | accept | decline
//         | guess hit|miss | chat TEXT | menu ITEM | lobby NICK | lobby-invite NICK | quit
// stdout: state S | account TEXT | keyring TEXT | invite-line TEXT | invitation TEXT
//         | match internet own=CODE peer=CODE | lines OWN PEER | status TEXT | chat TEXT
//         | check DIGITS | over MESSAGE | revealed CODE | lobby NICK:STATE... | lobby-line TEXT
//         | error TEXT
#include "ui/chat_window.h"
#include "ui/xmpp/lobby_window.h"
#include "ui/xmpp/xmpp_dialogs.h"
#include "window_fixture.h"
#include "app/xmpp_wiring.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace kodavci;

namespace {

// Runs the game's real windows in one event loop, with a timer and a stdin notifier working side
// by side. The notifier cuts the input into lines and turns each into menu triggers, key strokes
// and mouse clicks. It prints little beyond errors, since the effect of a command shows up when
// the timer next reads the windows. The timer passes what it reads to a Watch, which drops values
// already printed. Both lambdas hold references to main's locals, so those must outlive
// app.exec().
QElapsedTimer g_clock;

// Flushed line by line because stdout into a pipe is block buffered: without it the reading script
// would wait for lines already printed. A line looks like "1500 state Online".
void say(const QString &line)
{
    std::printf("%lld %s\n", static_cast<long long>(g_clock.elapsed()), qPrintable(line));
    std::fflush(stdout);
}

// the directional isolates the windows put round names from the network
QString plain(QString text)
{
    // Besides the isolates, simplified() turns line breaks and runs of spaces into single spaces,
    // so a window text of several lines still makes one line of output.
    for (const char16_t c : {u'\u2066', u'\u2067', u'\u2068', u'\u2069'})
        text.remove(QChar(c));
    return text.simplified();
}

// prints a value each time it differs from the last one printed
class Watch {
public:
    void operator()(const QString &what, const QString &value)
    {
        // A null value means there is nothing to report and leaves the last one in place. An empty
        // value for a name not seen before is dropped too, since QString holds null and empty to
        // be equal; after a non-empty value it is printed as a change.
        if (value.isNull() || m_last.value(what) == value)
            return;
        m_last.insert(what, value);
        say(what + QLatin1Char(' ') + value);
    }

private:
    QHash<QString, QString> m_last;
};

// There is no default branch, so a compiler that warns of unhandled enumerators points here when
// XmppState grows. The "?" serves only a value outside the listed ones.
const char *stateName(XmppState s)
{
    switch (s) {
    case XmppState::Offline: return "Offline";
    case XmppState::Connecting: return "Connecting";
    case XmppState::Online: return "Online";
    case XmppState::Reconnecting: return "Reconnecting";
    }
    return "?";
}

} // namespace

int main(int argc, char **argv)
{
    g_clock.start();
    QApplication app(argc, argv);
    // Declared before the fixture so that it is destroyed after it: the statistics file's
    // directory still exists while the windows are torn down.
    QTemporaryDir dir;
    // Text that is no number gives seed 0, not 7; the 7 stands only for a missing argument.
    const std::uint32_t seed = argc > 1 ? std::uint32_t(QByteArray(argv[1]).toUInt()) : 7;
    WindowFixture f(dir.filePath(QStringLiteral("statistics.ini")), 0, seed);
    f.startUp();
    XmppWiring *xmpp = f.game->xmpp();
    if (!xmpp) {
        say(QStringLiteral("error no XMPP items"));
        return 1;
    }
    XmppScreens &screens = xmpp->screens();

    Watch watch;
    // Counts the chat lines already gone through, blank ones included, so each tick goes on from
    // there and two equal messages are both printed, which a Watch would not do.
    int chatSeen = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (XmppRoad *road = xmpp->road())
            watch(QStringLiteral("state"), QLatin1String(stateName(road->state())));
        if (XmppAccountDialog *d = screens.accountDialog()) {
            watch(QStringLiteral("account"), plain(d->statusText()));
            watch(QStringLiteral("keyring"), plain(d->keyringNote()));
        }
        if (XmppInviteDialog *d = screens.inviteDialog())
            watch(QStringLiteral("invite-line"), plain(d->statusText()));
        // A hidden box is reported as "-" instead of being skipped. That makes its closing visible
        // and lets a second invitation with the same text be printed again.
        if (InvitationBox *box = screens.invitationBox())
            watch(QStringLiteral("invitation"), box->isVisible() ? plain(box->text()) : QStringLiteral("-"));
        const TMatchState &s = f.state();
        // Waits for an open guess box as well as the peer's code, so a script that has read this
        // line can send a guess at once.
        if (s.isInternet() && f.box(1)->isEnabled() && s.secondSecret)
            watch(QStringLiteral("match"), QStringLiteral("internet own=%1 peer=%2")
                                               .arg(QString::fromStdString(codeOrNone(s.firstSecret)),
                                                    QString::fromStdString(codeOrNone(s.secondSecret))));
        watch(QStringLiteral("lines"), QStringLiteral("%1 %2").arg(f.lines(1).size()).arg(f.lines(2).size()));
        watch(QStringLiteral("status"), plain(f.window->statusText()));
        if (Tchatform *chat = f.window->family().chatWindow()) {
            const QStringList lines = chat->chatLines();
            for (; chatSeen < lines.size(); ++chatSeen) {
                if (!plain(lines[chatSeen]).isEmpty())
                    say(QStringLiteral("chat ") + plain(lines[chatSeen]));
            }
        }
        if (LobbyWindow *lobby = screens.lobbyWindow()) {
            // each row as NICK:STATE, in the list's order
            QStringList rows;
            const QAbstractItemModel *m = lobby->list()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                rows << plain(m->index(r, 0).data().toString()) + QLatin1Char(':')
                        + plain(m->index(r, 1).data().toString());
            watch(QStringLiteral("lobby"), rows.isEmpty() ? QStringLiteral("-") : rows.join(QLatin1Char(' ')));
            watch(QStringLiteral("lobby-line"), plain(lobby->lineText()));
        }
        if (CheckCodeBox *box = screens.checkCodeBox()) {
            auto *digits = box->findChild<QLabel *>(QStringLiteral("xmppCheckCode"));
            // A missing label gives a null string, which the Watch ignores. The blanks between
            // digit groups are taken out, so "12 34" would be printed as "1234".
            watch(QStringLiteral("check"), digits ? plain(digits->text()).remove(QLatin1Char(' ')) : QString());
        }
        if (s.isInternet() && s.matchOver()) {
            // With no messages the index is -1, for which value() returns a null string, and
            // nothing is printed.
            watch(QStringLiteral("over"), f.messages().value(f.messages().size() - 1));
            watch(QStringLiteral("revealed"), f.label("Labelm1"));
        }
    });
    // A value that changes and changes back between two ticks, 20 ms apart, is never printed.
    poll.start(20);

    // QTest would send the events to a hidden or disabled widget without telling the script, so
    // that case becomes an error line. A null pointer is allowed, and callers rely on it when a
    // window or button is not there.
    auto click = [](QWidget *w) {
        if (!w || !w->isVisible() || !w->isEnabled()) {
            say(QStringLiteral("error %1 is not there to be pressed").arg(w ? w->objectName() : QStringLiteral("a button")));
            return;
        }
        QTest::mouseClick(w, Qt::LeftButton);
    };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        // Kept between calls because a read may end in the middle of a line; the rest of that line
        // arrives with a later activation.
        static QByteArray pending;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // At end of input the descriptor stays readable, so the notifier would fire again and
            // again. The newline before "quit" closes a half-read last line, which is then run as
            // a command of its own first.
            input.setEnabled(false);
            pending += "\nquit\n";
        } else {
            pending.append(buffer, n);
        }
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            // Taken out before the line is looked at; otherwise the continue for an empty line
            // would find the same line forever.
            pending.remove(0, end + 1);
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (w.isEmpty())
                continue;
            const QString word = w[0];
            // Cut from the line itself and not joined from the words, so double spaces inside a
            // chat text survive.
            const QString rest = line.section(QLatin1Char(' '), 1);
            if (word == u"login" && (w.size() == 3 || w.size() == 4)) {
                f.get<QAction>(QStringLiteral("XmppAccountItem"))->trigger();
                // The dialog is used straight away, so the menu item has to have opened it by the
                // time trigger() returns.
                XmppAccountDialog *d = screens.accountDialog();
                // typed in, as a player does; the password is not to be remembered
                auto *address = d->findChild<QLineEdit *>(QStringLiteral("xmppAddress"));
                address->clear();
                QTest::keyClicks(address, w[1]);
                auto *password = d->findChild<QLineEdit *>(QStringLiteral("xmppPassword"));
                password->clear();
                QTest::keyClicks(password, w[2]);
                auto *remember = d->findChild<QCheckBox *>(QStringLiteral("xmppRemember"));
                // A click toggles the box, so it is pressed only when it is checked.
                if (remember->isChecked())
                    QTest::mouseClick(remember, Qt::LeftButton);
                auto *room = d->findChild<QLineEdit *>(QStringLiteral("xmppLobbyRoom"));
                room->clear();
                // Without a fourth word value(3) is empty, nothing is typed, and the room field
                // stays cleared.
                QTest::keyClicks(room, w.value(3));
                click(d->findChild<QPushButton *>(QStringLiteral("xmppLogIn")));
            } else if (word == u"menu" && w.size() == 2) {
                auto *item = f.get<QAction>(w[1]);
                if (item && item->isEnabled())
                    item->trigger();
                else
                    say(QStringLiteral("error no item ") + w[1]);
            } else if (word == u"lobby" && w.size() == 2) {
                f.get<QAction>(QStringLiteral("XmppLobbyItem"))->trigger();
                LobbyWindow *lobby = screens.lobbyWindow();
                auto *nick = lobby->findChild<QLineEdit *>(QStringLiteral("lobbyNick"));
                nick->clear();
                QTest::keyClicks(nick, w[1]);
                click(lobby->findChild<QPushButton *>(QStringLiteral("lobbyJoin")));
            } else if (word == u"lobby-invite" && w.size() == 2) {
                LobbyWindow *lobby = screens.lobbyWindow();
                QTableView *list = lobby ? lobby->list() : nullptr;
                // Looks from row 0 for one exact nick. Without a lobby window the list is null and
                // the result empty, so the error below covers both cases.
                const QModelIndexList rows = list ? list->model()->match(list->model()->index(0, 0), LobbyModel::NickRole, w[1], 1,
                                                                         Qt::MatchExactly)
                                                  : QModelIndexList();
                if (rows.isEmpty()) {
                    say(QStringLiteral("error no row for ") + w[1]);
                    continue;
                }
                // the row picked by a click, then the button
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows[0]).center());
                click(lobby->findChild<QPushButton *>(QStringLiteral("lobbyInvite")));
            } else if (word == u"logout") {
                f.get<QAction>(QStringLiteral("XmppAccountItem"))->trigger();
                click(screens.accountDialog()->findChild<QPushButton *>(QStringLiteral("xmppLogOut")));
            } else if (word == u"close-account") {
                if (XmppAccountDialog *d = screens.accountDialog())
                    click(d->findChild<QPushButton *>(QStringLiteral("xmppClose")));
            } else if (word == u"invite" && w.size() == 2) {
                f.get<QAction>(QStringLiteral("XmppInviteItem"))->trigger();
                XmppInviteDialog *d = screens.inviteDialog();
                auto *address = d->findChild<QLineEdit *>(QStringLiteral("xmppInviteAddress"));
                address->clear();
                QTest::keyClicks(address, w[1]);
                click(d->findChild<QPushButton *>(QStringLiteral("xmppInviteSend")));
            } else if (word == u"accept" || word == u"decline") {
                InvitationBox *box = screens.invitationBox();
                click(box ? box->findChild<QPushButton *>(word == u"accept" ? QStringLiteral("xmppAccept")
                                                                            : QStringLiteral("xmppDecline"))
                          : nullptr);
            } else if (word == u"guess" && w.size() == 2) {
                const std::string peer = codeOrNone(f.state().secondSecret);
                // Starts from the peer's own code, so any word but "miss" plays a hit. For a miss
                // the first listed code that differs is taken: against 1234 that is 5678.
                std::string code = peer;
                if (w[1] == u"miss") {
                    for (const char *c : {"1234", "5678", "9013"}) {
                        if (peer != c) {
                            code = c;
                            break;
                        }
                    }
                }
                if (!f.box(1)->isEnabled())
                    say(QStringLiteral("error the guess box is closed"));
                else
                    f.guess(1, QString::fromStdString(code));
            } else if (word == u"chat") {
                f.get<QAction>(QStringLiteral("ChatItem"))->trigger();
                auto *kutu = f.window->family().chatWindow()->findChild<QLineEdit *>(QStringLiteral("kutu"));
                // Activation comes before setFocus(), as a line edit gets real keyboard focus only
                // inside the active window.
                QApplication::setActiveWindow(f.window->family().chatWindow());
                kutu->setFocus();
                // the test's key table is ASCII only: the line is put in as an input method would
                kutu->insert(rest);
                QTest::keyClick(kutu, Qt::Key_Return);
            } else if (word == u"quit") {
                // Stopped first so that no watched value is printed after "bye". The quit itself
                // is queued until this handler has returned, and commands left in pending are not
                // run.
                poll.stop();
                say(QStringLiteral("bye"));
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
                return;
            } else {
                // Known words with the wrong number of arguments end up here too, such as "invite"
                // without a JID.
                say(QStringLiteral("error unknown command: ") + line);
            }
        }
    });
    say(QStringLiteral("ready"));
    return app.exec();
}
