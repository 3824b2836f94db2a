// The game's XMPP road without its windows, driven line by line from stdin, for the tests with
// a real server in network namespaces. Every event it prints starts with the milliseconds since
// the probe started.
//
// stdin:  login JID PASSWORD [HOST [PORT]] | register JID PASSWORD [HOST [PORT]] | logout
//         invite JID | accept | decline | end | send TEXT (a peer line: "!1234", "5678", "*chat")
//         join ROOM NICK | leave | state open|looking|playing RATING | say TEXT
//         mem | mark TEXT | quit
// stdout: state S | online JID | failed FAILURE text | invited JID | withdrawn JID | declined JID
//         busy JID | unanswered JID | established PEER | code DIGITS | lost | received TEXT
//         line-dropped | room-joined | presence NICK on|off STATE RATING own|other JID
//         room-line NICK TEXT | room-failed FAILURE text | mem KIB | and at quit: stall-max MS
// options: --ping MS --invite-timeout MS --deadline MS --reconnect MS --accept (accept every
//          invitation at once) --echo (send back every guess received as "*echo GUESS")
//          --manager: the match's side through the connection (ConnectionManager, the peer port
//          both roads serve): "send" goes to its send(), and established, lost and received come
//          from its signals, with its status lines as "status TEXT"
#include "../support/timed_application.h"
#include "match/match_view.h"
#include "net/connection_manager.h"
#include "net/peer_link.h"
#include "net/xmpp/xmpp_road.h"
#include "net/xmpp/xmpp_xml.h"
#include "scripted_prompts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace kodavci;

namespace {

// main starts this before anything can call say(), since elapsed() on a timer that was not started
// is undefined.
QElapsedTimer g_clock;

void say(const QString &line)
{
    std::printf("%lld %s\n", static_cast<long long>(g_clock.elapsed()), qPrintable(line));
    // A pipe makes stdout fully buffered, so without the flush a test reading the probe would wait
    // for lines that had already been printed.
    std::fflush(stdout);
}


// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when XmppFailure grows. The names are part of the output that tests read, so changing one
// changes what they must match.
const char *failureName(XmppFailure f)
{
    switch (f) {
    case XmppFailure::NoNetwork: return "NoNetwork";
    case XmppFailure::ServerNotFound: return "ServerNotFound";
    case XmppFailure::CertificateInvalid: return "CertificateInvalid";
    case XmppFailure::WrongPassword: return "WrongPassword";
    case XmppFailure::AccountInUse: return "AccountInUse";
    case XmppFailure::RegistrationRefused: return "RegistrationRefused";
    case XmppFailure::TimedOut: return "TimedOut";
    case XmppFailure::ConnectionLost: return "ConnectionLost";
    }
    return "?";
}

const char *roomFailureName(RoomFailure f)
{
    switch (f) {
    case RoomFailure::LockedOrMissing: return "LockedOrMissing";
    case RoomFailure::Kicked: return "Kicked";
    case RoomFailure::Banned: return "Banned";
    case RoomFailure::NicknameTaken: return "NicknameTaken";
    case RoomFailure::Refused: return "Refused";
    }
    return "?";
}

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

const char *lobbyName(LobbyState s)
{
    switch (s) {
    case LobbyState::Open: return "open";
    case LobbyState::Looking: return "looking";
    case LobbyState::Playing: return "playing";
    }
    return "?";
}

// Takes the place of the window that ConnectionManager reports to: status texts become stdout
// lines, and the state of the listen control has nothing to show it here, so it is dropped.
class PrintedView : public NetworkView {
public:
    void setStatusText(const QString &text) override { say(QStringLiteral("status ") + text); }
    void setListenChecked(bool) override {}
};

// Finds the process's resident memory in a line such as "VmRSS:   20480 kB": mid(6) drops the
// label, trimming leaves "20480 kB", and the first part is the number, 20480. Without the file or
// the line the result is -1.
long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

// Options are read and signals connected first, then the event loop runs the rest: commands arrive
// through the notifier on stdin and answers through the road's signals. The lambdas hold
// references to locals here, which stay alive until exec() returns.
int main(int argc, char **argv)
{
    g_clock.start();
    TimedApplication app(argc, argv);
    QCommandLineParser parser;
    const auto ms = [](const char *name, const char *what) {
        return QCommandLineOption{QString::fromLatin1(name), QString::fromLatin1(what), QStringLiteral("ms")};
    };
    parser.addOption(ms("ping", "XMPP ping every"));
    parser.addOption(ms("invite-timeout", "an invitation's time to be answered"));
    parser.addOption(ms("deadline", "the log-in's deadline"));
    parser.addOption(ms("reconnect", "the first pause before a reconnect"));
    parser.addOption({QStringLiteral("accept"), QStringLiteral("accept every invitation")});
    parser.addOption({QStringLiteral("echo"), QStringLiteral("answer every guess with a chat line")});
    parser.addOption({QStringLiteral("manager"), QStringLiteral("the match's side through the connection")});
    parser.process(app);

    XmppRoad road;
    // Options left out keep the defaults of XmppTimings. One whose value is no number becomes 0
    // milliseconds, as toInt() gives 0 then.
    XmppTimings t;
    using std::chrono::milliseconds;
    if (parser.isSet(QStringLiteral("ping")))
        t.pingEvery = milliseconds(parser.value(QStringLiteral("ping")).toInt());
    if (parser.isSet(QStringLiteral("invite-timeout")))
        t.invitationTimeout = milliseconds(parser.value(QStringLiteral("invite-timeout")).toInt());
    if (parser.isSet(QStringLiteral("deadline")))
        t.logInDeadline = milliseconds(parser.value(QStringLiteral("deadline")).toInt());
    if (parser.isSet(QStringLiteral("reconnect"))) {
        // The last pause follows the first by a fixed factor: --reconnect 500 gives 500 ms first
        // and 2000 ms last, so a test needs one option to shorten both.
        t.firstReconnectPause = milliseconds(parser.value(QStringLiteral("reconnect")).toInt());
        t.lastReconnectPause = t.firstReconnectPause * 4;
    }
    road.setTimings(t);
    const bool autoAccept = parser.isSet(QStringLiteral("accept"));
    const bool echo = parser.isSet(QStringLiteral("echo"));

    QObject::connect(&road, &XmppRoad::stateChanged, &app, [&road](XmppState s) {
        say(QStringLiteral("state ") + QLatin1String(stateName(s)));
        if (s == XmppState::Online)
            say(QStringLiteral("online ") + road.boundJid());
    });
    QObject::connect(&road, &XmppRoad::failed, &app, [](XmppFailure f, const QString &detail) {
        say(QStringLiteral("failed %1 %2").arg(QLatin1String(failureName(f)), xmppFailureText(f, detail)));
    });
    QObject::connect(&road, &XmppRoad::invitationReceived, &app, [&](const QString &from) {
        // Printed before the accept, so the invited line precedes whatever accepting sets off,
        // even if that signals at once.
        say(QStringLiteral("invited ") + xmpp::escapedForLog(from));
        if (autoAccept)
            road.acceptInvitation();
    });
    QObject::connect(&road, &XmppRoad::invitationWithdrawn, &app,
                     [](const QString &j) { say(QStringLiteral("withdrawn ") + xmpp::escapedForLog(j)); });
    QObject::connect(&road, &XmppRoad::invitationDeclined, &app,
                     [](const QString &j) { say(QStringLiteral("declined ") + xmpp::escapedForLog(j)); });
    QObject::connect(&road, &XmppRoad::invitationBusy, &app,
                     [](const QString &j) { say(QStringLiteral("busy ") + xmpp::escapedForLog(j)); });
    QObject::connect(&road, &XmppRoad::invitationUnanswered, &app,
                     [](const QString &j) { say(QStringLiteral("unanswered ") + xmpp::escapedForLog(j)); });
    // the match's side: the road's own signals, or the connection's that both roads serve
    const bool viaManager = parser.isSet(QStringLiteral("manager"));
    // These three are declared before the manager that is given them, so they are destroyed after
    // it.
    PeerLink link(0);
    ScriptedPrompts prompts;
    PrintedView view;
    // Built in both modes, because the rematch command calls it even without --manager. What waits
    // for the option is handing it the road.
    ConnectionManager manager(link, prompts, view);
    if (viaManager)
        manager.setXmppRoad(&road);
    // The object whose signals carry the match, used as the context of the three connections
    // below. The cast names the common base, which the conditional operator does not work out from
    // pointers to two derived classes.
    QObject *matchSide = viaManager ? static_cast<QObject *>(&manager) : &road;
    const auto sendToPeer = [&](const PeerMessage &m) {
        if (viaManager)
            manager.send(m);
        else
            road.send(m);
    };
    const auto established = [&road] { say(QStringLiteral("established ") + road.peerJid()); };
    const auto lost = [] { say(QStringLiteral("lost")); };
    const auto received = [&](const PeerMessage &m) {
        say(QStringLiteral("received ") + xmpp::escapedForLog(formatPeerMessage(m)));
        // A guess of 1234 is answered with the chat line "echo 1234". Chat is no PeerGuess, so
        // get_if gives null for it, and two probes started with --echo do not answer each other
        // without end.
        if (echo)
            if (const auto *g = std::get_if<PeerGuess>(&m))
                sendToPeer(PeerChat{QStringLiteral("echo ") + codeText(g->guess)});
    };
    if (viaManager) {
        QObject::connect(&manager, &ConnectionManager::peerEstablished, matchSide, established);
        QObject::connect(&manager, &ConnectionManager::peerLost, matchSide, lost);
        QObject::connect(&manager, &ConnectionManager::messageReceived, matchSide, received);
    } else {
        QObject::connect(&road, &XmppRoad::peerEstablished, matchSide, established);
        QObject::connect(&road, &XmppRoad::peerLost, matchSide, lost);
        QObject::connect(&road, &XmppRoad::messageReceived, matchSide, received);
    }
    QObject::connect(&road, &XmppRoad::checkCode, &app, [](const QString &c) { say(QStringLiteral("code ") + c); });
    QObject::connect(&road, &XmppRoad::lineDropped, &app, [] { say(QStringLiteral("line-dropped")); });
    QObject::connect(&road, &XmppRoad::roomJoined, &app, [] { say(QStringLiteral("room-joined")); });
    // One signal may carry several presences, and each gets its own line. An empty JID is printed
    // as "-" so that the last field is still there. The six texts go in by one arg() call, so a
    // "%2" inside a nick stays plain text.
    QObject::connect(&road, &XmppRoad::roomPresences, &app, [](const QList<LobbyPresence> &list) {
        for (const LobbyPresence &p : list)
            say(QStringLiteral("presence %1 %2 %3 %4 %5 %6")
                    .arg(xmpp::escapedForLog(p.nick), QLatin1String(p.available ? "on" : "off"),
                         QLatin1String(lobbyName(p.state)), QString::number(p.rating),
                         QLatin1String(p.own ? "own" : "other"), p.jid.isEmpty() ? QStringLiteral("-") : p.jid));
    });
    QObject::connect(&road, &XmppRoad::roomMessage, &app, [](const QString &nick, const QString &text) {
        say(QStringLiteral("room-line %1 %2").arg(xmpp::escapedForLog(nick), xmpp::escapedForLog(text)));
    });
    QObject::connect(&road, &XmppRoad::roomFailed, &app, [](RoomFailure f) {
        say(QStringLiteral("room-failed %1 %2").arg(QLatin1String(roomFailureName(f)), roomFailureText(f, QStringLiteral("ROOM"))));
    });

    // Wakes the event loop when stdin has something to read, so the read() below does not hold up
    // the XMPP work while the probe waits for commands.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        // Holds the part of a line that has arrived without its newline. It is static so that it
        // lasts from one activation to the next.
        static QByteArray pending;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // At end of input stdin stays readable, so a notifier left on would fire again and
            // again. The newline before quit ends an unfinished last line: "mark a" without one is
            // run as "mark a", then "quit".
            input.setEnabled(false);
            pending += "\nquit\n";
        } else {
            pending.append(buffer, n);
        }
        // Works off whole lines: from "mem\nma" it runs "mem" and keeps "ma" for the next read.
        // Decoding waits for the newline too, so a UTF-8 character split between two reads is put
        // together first.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (w.isEmpty())
                continue;
            const QString word = w[0];
            // Keeps the text after the first space as it was typed, where w has lost runs of
            // spaces: for "say a  b" the rest is "a  b", while w holds "say", "a" and "b".
            const QString rest = line.section(QLatin1Char(' '), 1);
            if ((word == u"login" || word == u"register") && w.size() >= 3) {
                XmppAccount a;
                a.jid = w[1];
                a.password = w[2];
                // Host and port may be left out: value() past the end gives an empty string, and
                // toUInt() turns that into port 0.
                a.host = w.value(3);
                a.port = quint16(w.value(4).toUInt());
                a.registerFirst = word == u"register";
                road.logIn(a);
            } else if (word == u"logout") {
                road.logOut();
            } else if (word == u"invite") {
                road.invite(rest);
            } else if (word == u"accept") {
                road.acceptInvitation();
            } else if (word == u"decline") {
                road.declineInvitation();
            } else if (word == u"end") {
                if (viaManager)
                    manager.closeClient();
                else
                    road.endMatch();
            } else if (word == u"rematch") {
                // a new internet match with the same peer: the port says whether it stays
                const PeerPort::InternetStart start = manager.startInternetMatch();
                say(QStringLiteral("rematch listening=%1 stays=%2").arg(start.listening).arg(start.peerStaysConnected));
            } else if (word == u"send") {
                if (const auto m = parsePeerMessage(rest))
                    sendToPeer(*m);
            } else if (word == u"join" && w.size() >= 3) {
                // The nick is everything after the room, so it may hold spaces: "join r Big Cat"
                // asks for "Big Cat".
                road.joinRoom(w[1], line.section(QLatin1Char(' '), 2));
            } else if (word == u"leave") {
                road.leaveRoom();
            } else if (word == u"state" && w.size() >= 2) {
                // Any word other than looking or playing means Open, and a missing rating is
                // passed on as 0.
                const LobbyState s = w[1] == u"looking" ? LobbyState::Looking
                    : w[1] == u"playing"                 ? LobbyState::Playing
                                                         : LobbyState::Open;
                road.setLobbyState(s, w.value(2).toInt());
            } else if (word == u"say") {
                road.sayInRoom(rest);
            } else if (word == u"mem") {
                say(QStringLiteral("mem %1").arg(residentKiB()));
            } else if (word == u"mark") {
                say(QStringLiteral("mark ") + rest);
            } else if (word == u"quit") {
                say(QStringLiteral("stall-max %1").arg(app.longest));
                // quit() just tells the loop to stop; the return is what keeps lines behind "quit"
                // from being run in this pass.
                app.quit();
                return;
            } else {
                say(QStringLiteral("unknown ") + word);
            }
        }
    });
    return app.exec();
}
