// The connection's thread: the one place that touches the client library. One context, a new
// connection object for every (re)connect (a reused one lost an unacknowledged line after a
// server restart), and a loop that sleeps in poll() on the socket and a wake-up descriptor, so
// a command from the window thread goes out at once and an idle account costs nothing.
#include "net/xmpp/xmpp_worker.h"

#include "net/framing.h"
#include "net/log.h"
#include "net/xmpp/xmpp_seal.h"
#include "net/xmpp/xmpp_stanzas.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QStringList>

#include <strophe.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kodavci {

using namespace xmpp;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Runs when the last holder of the shared state lets go, so neither thread can still be using the
// descriptors. The socket here is our own duplicate, and closing it leaves the library's alone.
XmppRoad::Shared::~Shared()
{
    if (wakeFd >= 0)
        ::close(wakeFd);
    if (socketFd >= 0)
        ::close(socketFd);
}

// An eventfd takes exactly eight bytes and adds them to a counter, hence the 64-bit value. Several
// wakes before the worker gets round to reading merge into one, which is enough because run()
// takes all the queued commands at once.
void XmppRoad::Shared::wake()
{
    const quint64 one = 1;
    if (wakeFd >= 0)
        [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
}

// Posts a call to the road's thread. The lock is held across the null check and the posting, so a
// receiver that is cleared under the same mutex cannot disappear between the two.
void XmppRoad::Shared::answer(std::function<void(XmppRoad &)> f)
{
    std::lock_guard lock(mutex);
    if (!receiver)
        return;
    XmppRoad *r = receiver;
    // the posted call goes with the road if the road is destroyed before it runs
    QMetaObject::invokeMethod(r, [r, f = std::move(f)] { f(*r); }, Qt::QueuedConnection);
}

// Shuts the connection down without closing the descriptor. A shutdown acts on the connection
// behind all duplicates, so the library sees the end on its own descriptor, while our number stays
// valid until closeSocket.
void XmppRoad::Shared::shutDownSocket()
{
    std::lock_guard lock(mutex);
    if (socketFd >= 0)
        ::shutdown(socketFd, SHUT_RDWR);
}

namespace {
// Pings unanswered for this long (or a log-in past its deadline) drop the socket; the library
// otherwise waits seconds for a frozen server to close the stream.
constexpr milliseconds kLoopTick{50};
// Lobby presences are gathered for up to this long, or until there are kBatchSize of them, so
// entering a full room reaches the window as a few lists and not as hundreds of calls.
constexpr milliseconds kBatchDelay{20};
constexpr int kBatchSize = 200;
// The number of senders remembered for the spacing of invitations. It bounds the memory that
// strangers can make m_lookedAt take.
constexpr int kMaxLookedAt = 4096;
// Applied to room text in both directions: longer text is cut to 1024 characters, not refused.
constexpr int kMaxRoomLine = 1024;

// The library returns null for an attribute or name that is absent, and this maps it to an empty
// string.
QString fromUtf8(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Deeper than any stanza of ours or of a room: a nest of elements is no stanza to read.
constexpr int kMaxDepth = 16;

// The library's tree as a value, given up on past the budget or the depth (the stanza is then
// dropped).
bool convert(xmpp_stanza_t *s, XmlElement &out, const QString &parentNs, qsizetype &budget, int depth = 0)
{
    // The top element has depth 0, so 17 nested levels pass and the eighteenth is refused. The
    // limit also bounds the recursion on this thread's stack.
    if (depth > kMaxDepth)
        return false;
    out.name = fromUtf8(xmpp_stanza_get_name(s));
    const char *ns = xmpp_stanza_get_ns(s);
    // An element without a namespace of its own takes its parent's. The readers compare namespaces
    // directly, so the inheritance has to be settled here.
    out.ns = ns ? QString::fromUtf8(ns) : parentNs;
    // The budget is passed by reference through the whole tree, so many small elements use it up
    // just as one large text does.
    budget -= out.name.size();
    const int count = xmpp_stanza_get_attribute_count(s);
    // 64 attributes fill exactly the 128 slots below, a name and a value each. With more, the
    // stanza is refused, since copying a part of them would give a different stanza.
    if (count > 64)
        return false;
    const char *attrs[128];
    const int got = xmpp_stanza_get_attributes(s, attrs, 128);
    for (int i = 0; i + 1 < got; i += 2) {
        // The namespace has already been taken into out.ns, so it is not repeated among the
        // attributes.
        if (std::strcmp(attrs[i], "xmlns") == 0)
            continue;
        const qsizetype len = qsizetype(std::strlen(attrs[i])) + qsizetype(std::strlen(attrs[i + 1]));
        budget -= len;
        if (budget < 0)
            return false;
        out.attributes.append({QString::fromUtf8(attrs[i]), QString::fromUtf8(attrs[i + 1])});
    }
    for (xmpp_stanza_t *c = xmpp_stanza_get_children(s); c; c = xmpp_stanza_get_next(c)) {
        if (xmpp_stanza_is_text(c)) {
            const char *t = xmpp_stanza_get_text_ptr(c);
            if (!t)
                continue;
            // Counted before the copy, so text beyond the budget is never converted. Text split
            // into several nodes is joined in order.
            budget -= qsizetype(std::strlen(t));
            if (budget < 0)
                return false;
            out.text += QString::fromUtf8(t);
        } else if (xmpp_stanza_is_tag(c)) {
            XmlElement child;
            if (!convert(c, child, out.ns, budget, depth + 1))
                return false;
            out.children.append(std::move(child));
        }
        if (budget < 0)
            return false;
    }
    return budget >= 0;
}

// The part before the slash is compared without regard to case, the resource exactly. Two sessions
// of one account are thus different peers, which ties a match to the client that began it.
bool sameJid(const QString &a, const QString &b)
{
    return bareJid(a).compare(bareJid(b), Qt::CaseInsensitive) == 0 && resourceOf(a) == resourceOf(b);
}

// Lets callbacks that receive no user data find the worker. It is per thread and set by the
// constructor, so the worker must be constructed on the thread that runs it.
thread_local class XmppWorker *tlsWorker = nullptr;

// Why a server could not be reached: no network at all, or no server where we dialled. The
// library reports a refused or unroutable connect as a bare failure.
XmppFailure unreachable(const QString &host)
{
    const QByteArray h = host.toLatin1();
    sockaddr_storage address{};
    socklen_t length = 0;
    // Both pointers view the same storage. inet_pton writes an address just when it succeeds, so
    // trying IPv4 first leaves the storage zeroed for the IPv6 attempt.
    auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
    if (inet_pton(AF_INET, h.constData(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        // The port merely completes the address; a route lookup does not depend on it.
        v4->sin_port = htons(5222);
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, h.constData(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(5222);
        length = sizeof *v6;
    }
    if (length > 0) {
        // a datagram socket's connect only looks the route up
        const int fd = ::socket(address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // No packet leaves here. Success means that the system has a route to the address, so the
        // network is there and the server is what was missing.
        const bool routed = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0;
        // Saved at once, because close() may overwrite errno.
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        // Just the three errors about an unreachable network count as NoNetwork. Another failure,
        // such as having no descriptor left, says nothing about the network and is reported as
        // ServerNotFound.
        return routed || (e != ENETUNREACH && e != EHOSTUNREACH && e != ENETDOWN) ? XmppFailure::ServerNotFound
                                                                                  : XmppFailure::NoNetwork;
    }
    // a name: without any link but loopback there is no network to ask
    ifaddrs *list = nullptr;
    // Needs one interface that is up, running, not loopback and has an IPv4 or IPv6 address. If
    // the list cannot be read, this stays false and the answer is NoNetwork.
    bool link = false;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs *i = list; i; i = i->ifa_next)
            if (i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6)
                && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK))
                link = true;
        freeifaddrs(list);
    }
    return link ? XmppFailure::ServerNotFound : XmppFailure::NoNetwork;
}
} // namespace

// Owns the library's context and at most one current connection, and holds the match and lobby
// state that goes with them. Its methods run on the thread of run(): commands arrive through the
// queue in m_shared, and reports go back through toRoad. Nothing but m_shared is touched by two
// threads, so the other members need no lock.
class XmppWorker {
public:
    // The log structure is filled in before the context is created, because the library keeps a
    // pointer to it and may log from then on. It is a member so that it outlives the context.
    explicit XmppWorker(std::shared_ptr<XmppRoad::Shared> shared) : m_shared(std::move(shared))
    {
        tlsWorker = this;
        m_log.handler = &XmppWorker::onLog;
        m_log.userdata = this;
        m_ctx = xmpp_ctx_new(nullptr, &m_log);
    }
    // The connection goes before the context it belongs to. tlsWorker is cleared last, as
    // callbacks may still run while the connection is being dropped.
    ~XmppWorker()
    {
        dropConnection();
        releaseConnection();
        xmpp_ctx_free(m_ctx);
        tlsWorker = nullptr;
    }

    void run();

    // --- commands (from the window thread, run here) -------------------------------------
    void logIn(int gen, const XmppAccount &account, const XmppTimings &timings);
    void logOut();
    void setTimings(const XmppTimings &timings) { m_timings = timings; }
    void invite(const QString &jid);
    void accept();
    void decline();
    void endMatch();
    void sendLine(const QByteArray &plain);
    void joinRoom(const QString &room, const QString &nick);
    void leaveRoom();
    void setLobbyState(LobbyState state, int rating);
    void sayInRoom(const QString &text);

private:
    // Idle wants no connection, and Waiting has an attempt planned for m_nextAttempt. Stanzas can
    // be sent in Online alone; send() and flushOut() discard them in the other phases.
    enum class Phase { Idle, Registering, Connecting, Online, Waiting };

    // The function runs later and on the road's thread, so it must capture copies and not
    // references to members or locals of the worker.
    template <class F>
    void toRoad(F f)
    {
        m_shared->answer(std::function<void(XmppRoad &)>(std::move(f)));
    }

    void connectNow();
    void startRegistration();
    void releaseConnection();
    void dropConnection();
    void setSocket(int fd);
    void closeSocket();
    void lost(XmppFailure failure);
    void timers();
    void flushBatch(bool force);
    void send(const XmlElement &stanza);
    void flushOut();
    void clearMatch(bool tellPeer);
    void withdraw();
    void forgetOccupants();

    void onConnect(xmpp_conn_t *conn);
    void onDisconnect(int error, xmpp_stream_error_t *streamError);
    int onStanza(xmpp_stanza_t *stanza);
    void onMessage(const XmlElement &message);
    void onPresence(const XmlElement &presence);
    void onIq(const XmlElement &iq);
    void onMatchStanza(const QString &from, const MatchStanza &stanza);

    static void onLog(void *userdata, xmpp_log_level_t level, const char *area, const char *msg);
    static void onConn(xmpp_conn_t *conn, xmpp_conn_event_t event, int error, xmpp_stream_error_t *streamError,
                       void *userdata);
    static void onRawConn(xmpp_conn_t *conn, xmpp_conn_event_t event, int error, xmpp_stream_error_t *streamError,
                          void *userdata);
    static int onCertFail(const xmpp_tlscert_t *cert, const char *const message);
    static int onSockopt(xmpp_conn_t *conn, void *sock);
    static int onAnyStanza(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata);
    static int onFeatures(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata);
    static int onProceed(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata);
    static int onRegistered(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata);

    std::shared_ptr<XmppRoad::Shared> m_shared;
    xmpp_log_t m_log{};
    xmpp_ctx_t *m_ctx = nullptr;
    xmpp_conn_t *m_conn = nullptr;
    // Set where the connection has ended but the library may still be on the call stack. run()
    // does the actual release between library calls.
    bool m_releaseConn = false;
    QByteArray m_out; // stanzas of this turn of the loop, not yet handed to the library
    XmppTimings m_timings;
    XmppAccount m_account;
    // The number of the log-in being served, sent along with connection reports so that the road
    // can tell which log-in they belong to. logOut sets it to -1.
    int m_gen = 0;
    Phase m_phase = Phase::Idle;
    // Tells a log-in that has never succeeded, whose failure is final, from an established one
    // that is to be restored after a loss.
    bool m_everOnline = false;
    milliseconds m_pause{0};
    Clock::time_point m_nextAttempt;
    Clock::time_point m_deadline;
    // When set, the moment at which timers() stops waiting for the library to report the
    // disconnect and releases the connection itself.
    std::optional<Clock::time_point> m_forceDrop;
    bool m_timedOut = false;
    bool m_tcpConnected = false; // the connect went through (the server may still fail us)
    bool m_authFailed = false;
    QString m_certFailure;
    bool m_registered = false;
    bool m_registrationRefused = false;
    QString m_boundJid;

    // pings to our server: one outstanding at a time
    QString m_pingId;
    // Makes each ping's id different, so a late answer to an old ping does not pass for the answer
    // to the current one.
    int m_pingNo = 0;
    Clock::time_point m_pingSent;
    Clock::time_point m_nextPing;

    // one match at a time
    struct Outgoing {
        QString shown; // the address the player invited (a lobby occupant's, or an account's)
        QString to;
        QString match;
        KeyPair keys;
        Clock::time_point deadline;
    };
    struct Pending {
        QString shown; // the inviter as the player knows it: its lobby address when it is there
        QString from;
        QString match;
        QByteArray key;
        Clock::time_point expires;
    };
    std::optional<Outgoing> m_outgoing;
    QStringList m_withdrawn; // the last few invitations we took back
    std::optional<Pending> m_pending;
    std::optional<SealedChannel> m_channel;
    // Bare address in lower case to the time its last invitation was looked at; see the spacing
    // check in onMatchStanza.
    QHash<QString, Clock::time_point> m_lookedAt;

    // the lobby
    QString m_room;
    QString m_nick;
    // The wish and the fact are kept apart. m_wantRoom survives a lost connection, so onConnect
    // enters the room again; m_inRoom becomes true when the room confirms our presence.
    bool m_wantRoom = false;
    bool m_inRoom = false;
    LobbyGame m_game;
    QHash<QString, QString> m_occupants; // nick: where an invitation reaches it (may be empty)
    QList<LobbyPresence> m_batch;
    Clock::time_point m_batchStarted;
};

// --- the library's callbacks -------------------------------------------------------------

void XmppWorker::onLog(void *userdata, xmpp_log_level_t level, const char *area, const char *msg)
{
    // The user data is the worker itself, set in the constructor. onDisconnect reads m_authFailed
    // afterwards, and connectNow clears it for the next attempt.
    auto *w = static_cast<XmppWorker *>(userdata);
    // a wrong password shows only here: the disconnect that follows looks like a clean close
    if (level == XMPP_LEVEL_ERROR && area && std::strcmp(area, "auth") == 0)
        w->m_authFailed = true;
    if (level >= XMPP_LEVEL_WARN)
        qCInfo(lcNet).noquote() << "xmpp:" << area << escapedForLog(fromUtf8(msg));
}

// Events from a connection that is no longer current are ignored. dropConnection relies on this:
// it clears m_conn before it disconnects the old one.
void XmppWorker::onConn(xmpp_conn_t *conn, xmpp_conn_event_t event, int error, xmpp_stream_error_t *streamError,
                        void *userdata)
{
    auto *w = static_cast<XmppWorker *>(userdata);
    if (conn != w->m_conn)
        return;
    if (event == XMPP_CONN_CONNECT)
        w->onConnect(conn);
    else if (event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL)
        w->onDisconnect(error, streamError);
}

// The library gives this handler no user data, hence the way through tlsWorker. The stored message
// is what makes onDisconnect report CertificateInvalid before it considers any other cause.
int XmppWorker::onCertFail(const xmpp_tlscert_t *, const char *const message)
{
    // refused, always: the player is told which server it was, never offered to go on
    if (tlsWorker)
        tlsWorker->m_certFailure = fromUtf8(message);
    qCWarning(lcNet).noquote() << "xmpp: the server's certificate was refused:" << escapedForLog(fromUtf8(message));
    return 0;
}

// The library hands over the descriptor here, before the connect is complete. That lets the loop
// poll the socket while it is connecting, and lets a time-out shut it down early.
int XmppWorker::onSockopt(xmpp_conn_t *conn, void *sock)
{
    const int fd = *static_cast<int *>(sock);
    if (tlsWorker && conn == tlsWorker->m_conn)
        tlsWorker->setSocket(fd);
    // a game line is a few hundred bytes that should leave at once, not wait for an
    // acknowledgement of the one before
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return xmpp_sockopt_cb_keepalive(conn, sock);
}

int XmppWorker::onAnyStanza(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
{
    return static_cast<XmppWorker *>(userdata)->onStanza(stanza);
}

// Keeps a duplicate, so the library may close its own descriptor without our number coming to mean
// some other file. The previous duplicate is closed first, as a second address tried would
// otherwise leak it. A failed duplication gives -1, which counts as no socket.
void XmppWorker::setSocket(int fd)
{
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->socketFd >= 0)
        ::close(m_shared->socketFd);
    m_shared->socketFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void XmppWorker::closeSocket()
{
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->socketFd >= 0)
        ::close(m_shared->socketFd);
    m_shared->socketFd = -1;
}

// --- connecting ----------------------------------------------------------------------------

void XmppWorker::logIn(int gen, const XmppAccount &account, const XmppTimings &timings)
{
    // The old connection goes first, before the new number is set. Its callbacks are cut off
    // there, so its end cannot be reported as a failure of the new log-in.
    dropConnection();
    m_gen = gen;
    m_account = account;
    // A resource typed by the player is removed, because connectNow appends the game's own.
    m_account.jid = bareJid(account.jid.trimmed());
    m_timings = timings;
    m_everOnline = false;
    m_registered = false;
    m_pause = m_timings.firstReconnectPause;
    if (m_account.registerFirst)
        startRegistration();
    else
        connectNow();
}

// The farewells are queued and flushed while the phase is still Online, since send() and
// flushOut() discard their bytes in any other. Just after that is the stream closed and the phase
// set to Idle.
void XmppWorker::logOut()
{
    // nothing said from now on belongs to a log-in of the road's
    m_gen = -1;
    clearMatch(true);
    if (m_conn && m_phase == Phase::Online) {
        if (m_inRoom)
            send(roomLeave(m_room, m_nick));
        flushOut();
        xmpp_disconnect(m_conn);
        // a frozen server would keep the stream's close waiting
        m_forceDrop = Clock::now() + milliseconds(1000);
    } else {
        dropConnection();
    }
    // With the phase Idle, onDisconnect and the forced drop in timers() both end without a report,
    // so a log-out does not show up as a lost connection.
    m_phase = Phase::Idle;
    // the next log-in is the player's choice, and so is a room after it
    m_wantRoom = false;
    m_inRoom = false;
    m_occupants.clear();
    m_batch.clear();
}

// Clears what belongs to a single attempt. m_everOnline and m_pause are left alone, as they belong
// to the log-in and steer the attempts that follow.
void XmppWorker::connectNow()
{
    releaseConnection();
    // Bytes meant for the old stream must not be sent on the new one, where its match and room
    // state no longer hold.
    m_out.clear();
    m_authFailed = false;
    m_certFailure.clear();
    m_timedOut = false;
    m_tcpConnected = false;
    m_forceDrop.reset();
    m_conn = xmpp_conn_new(m_ctx);
    // TLS or nothing; no stream management, so a copy that died leaves the lobby (and its
    // peers) at once instead of hibernating on the server for minutes
    xmpp_conn_set_flags(m_conn, XMPP_CONN_FLAG_MANDATORY_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    // Asks for the same resource that gameJid adds to a bare address, so an invitation to the
    // plain account reaches the game and not another client.
    const QByteArray jid = (m_account.jid + u'/' + QString::fromLatin1(XmppRoad::kResource)).toUtf8();
    const QByteArray pass = m_account.password.toUtf8();
    xmpp_conn_set_jid(m_conn, jid.constData());
    xmpp_conn_set_pass(m_conn, pass.constData());
    xmpp_conn_set_certfail_handler(m_conn, &XmppWorker::onCertFail);
    xmpp_conn_set_sockopt_callback(m_conn, &XmppWorker::onSockopt);
    m_phase = Phase::Connecting;
    m_deadline = Clock::now() + m_timings.logInDeadline;
    // An empty host is passed on as null, which leaves the library to find the server from the
    // domain of the address.
    const QByteArray host = m_account.host.toUtf8();
    // the name lookup happens inside this call and may block; the road's own deadline
    // answers the player meanwhile
    const int r = xmpp_connect_client(m_conn, host.isEmpty() ? nullptr : host.constData(), m_account.port,
                                      &XmppWorker::onConn, this);
    // The attempt failed before any callback could, so the failure is reported from here. The
    // release is left to the loop through m_releaseConn.
    if (r != XMPP_EOK) {
        qCInfo(lcNet).noquote() << "xmpp: no server found for" << escapedForLog(domainOf(m_account.jid));
        m_releaseConn = true;
        lost(unreachable(m_account.host));
    }
}

// Frees the connection and our duplicate of its socket together. Calling it without a connection
// does nothing, so connectNow and the loop need not check.
void XmppWorker::releaseConnection()
{
    if (!m_conn)
        return;
    xmpp_conn_release(m_conn);
    m_conn = nullptr;
    m_releaseConn = false;
    closeSocket();
}

// For an end that is wanted and should not be reported. Shutting the socket first means that the
// disconnect below has no slow peer to wait for.
void XmppWorker::dropConnection()
{
    if (!m_conn)
        return;
    m_shared->shutDownSocket();
    if (!xmpp_conn_is_disconnected(m_conn)) {
        // the handlers must not take this for a failure of the log-in that follows
        xmpp_conn_t *old = m_conn;
        m_conn = nullptr;
        xmpp_disconnect(old);
        xmpp_conn_release(old);
        closeSocket();
        return;
    }
    releaseConnection();
}

void XmppWorker::onConnect(xmpp_conn_t *conn)
{
    // Must come before the first send(), which discards stanzas in any other phase.
    m_phase = Phase::Online;
    m_everOnline = true;
    // A connection that succeeded ends the run of failures, so the next loss begins again with the
    // shortest pause.
    m_pause = m_timings.firstReconnectPause;
    // The server has the last word on the resource, so the bound address may differ from the one
    // asked for. It is what the lobby entry gives out for invitations.
    m_boundJid = fromUtf8(xmpp_conn_get_bound_jid(conn));
    m_game.jid = m_boundJid;
    // With all three filters null, the handler gets stanzas of any namespace, name and type. It is
    // added per connection, because a new connection object has no handlers.
    xmpp_handler_add(conn, &XmppWorker::onAnyStanza, nullptr, nullptr, nullptr, this);
    send(ownPresence());
    m_pingId.clear();
    m_nextPing = Clock::now() + m_timings.pingEvery;
    // Restores the lobby after a reconnect, and also carries out a joinRoom that came while
    // offline.
    if (m_wantRoom)
        send(roomPresence(m_room, m_nick, m_game, true));
    qCInfo(lcNet).noquote() << "xmpp: online as" << escapedForLog(m_boundJid);
    const int gen = m_gen;
    const QString jid = m_boundJid;
    toRoad([gen, jid](XmppRoad &r) { r.workerOnline(gen, jid); });
}

// Works out why the connection ended from the flags set along the way, as the library's error
// alone does not tell. A registration is settled here; a log-in or an established connection goes
// on to lost().
void XmppWorker::onDisconnect(int error, xmpp_stream_error_t *streamError)
{
    closeSocket();
    m_releaseConn = true;
    const Phase was = m_phase;
    if (was == Phase::Registering) {
        // We closed this connection ourselves after the account was created. An attempt due now
        // makes timers() call connectNow on the next turn, with the password this time.
        if (m_registered) {
            // the log-in follows from the loop, not from inside the library's callback
            m_phase = Phase::Waiting;
            m_nextAttempt = Clock::now();
            return;
        }
        // The order matters: a refused certificate comes first, then an explicit refusal by the
        // server, and just without one do the time-out and the network errors count.
        XmppFailure f = XmppFailure::RegistrationRefused;
        if (!m_certFailure.isEmpty())
            f = XmppFailure::CertificateInvalid;
        else if (!m_registrationRefused && m_timedOut)
            f = XmppFailure::TimedOut;
        else if (!m_registrationRefused && (error == ENETUNREACH || error == EHOSTUNREACH || error == ENETDOWN))
            f = XmppFailure::NoNetwork;
        else if (!m_registrationRefused && error == ECONNREFUSED)
            f = XmppFailure::ServerNotFound;
        m_phase = Phase::Idle;
        const int gen = m_gen;
        const QString domain = domainOf(m_account.jid);
        toRoad([gen, f, domain](XmppRoad &r) { r.workerFailed(gen, f, domain, XmppState::Offline); });
        return;
    }
    // In Idle or Waiting the end was asked for or has been reported already, so there is nothing
    // more to tell.
    if (was != Phase::Connecting && was != Phase::Online)
        return;
    XmppFailure f = XmppFailure::ConnectionLost;
    if (!m_certFailure.isEmpty())
        f = XmppFailure::CertificateInvalid;
    else if (m_authFailed || (streamError && streamError->type == XMPP_SE_NOT_AUTHORIZED))
        f = XmppFailure::WrongPassword;
    else if (streamError && streamError->type == XMPP_SE_CONFLICT)
        f = XmppFailure::AccountInUse;
    else if (was == Phase::Connecting) {
        // A refused connect means that the host was reached, so no further check is needed. If TCP
        // never connected for another reason, unreachable() decides. A server that accepted the
        // connection and then closed it leaves ConnectionLost.
        if (m_timedOut || error == ETIMEDOUT)
            f = XmppFailure::TimedOut;
        else if (error == ENETUNREACH || error == EHOSTUNREACH || error == ENETDOWN)
            f = XmppFailure::NoNetwork;
        else if (error == ECONNREFUSED || !m_tcpConnected)
            f = error == ECONNREFUSED ? XmppFailure::ServerNotFound : unreachable(m_account.host);
    }
    qCInfo(lcNet).noquote() << "xmpp: disconnected, error" << error << "stream error"
                            << (streamError ? int(streamError->type) : -1);
    lost(f);
}

// The connection is gone (or never came): the match and the room go with it; then either the
// player is told, or the account tries again after a pause that grows.
void XmppWorker::lost(XmppFailure failure)
{
    // Read before the phase changes below; it decides at the end whether the player hears of the
    // loss.
    const bool wasOnline = m_phase == Phase::Online;
    if (m_channel) {
        m_channel.reset();
        toRoad([](XmppRoad &r) { r.workerMatchLost(); });
    }
    // An open invitation could no longer get its answer. It is ended towards the road here, and no
    // cancel goes out because there is no stream to carry it.
    if (m_outgoing) {
        const QString to = m_outgoing->shown;
        m_outgoing.reset();
        toRoad([to](XmppRoad &r) { emit r.invitationUnanswered(to); });
    }
    if (m_pending) {
        const QString from = m_pending->shown;
        m_pending.reset();
        toRoad([from](XmppRoad &r) { emit r.invitationWithdrawn(from); });
    }
    // Reports the occupants as gone but leaves m_wantRoom set, so the room is entered again once
    // the account is back online.
    forgetOccupants();
    m_inRoom = false;
    m_pingId.clear();
    // Trying again with the same account and server would end the same way, so these failures stop
    // the attempts even after a successful log-in.
    const bool final = failure == XmppFailure::CertificateInvalid || failure == XmppFailure::WrongPassword
        || failure == XmppFailure::AccountInUse || failure == XmppFailure::RegistrationRefused;
    const int gen = m_gen;
    const QString domain = domainOf(m_account.jid);
    if (final || !m_everOnline) {
        m_phase = Phase::Idle;
        toRoad([gen, failure, domain](XmppRoad &r) { r.workerFailed(gen, failure, domain, XmppState::Offline); });
        return;
    }
    m_phase = Phase::Waiting;
    m_nextAttempt = Clock::now() + m_pause;
    // The pause doubles up to a limit. With a first pause of 2 s and a last one of 15 s, for
    // example, the waits are 2, 4, 8, 15 and 15 s.
    m_pause = std::min(m_pause * 2, m_timings.lastReconnectPause);
    // Just the loss of a working connection is reported here. Later failed attempts only plan the
    // next one, so the player does not get a message for each.
    if (wasOnline)
        toRoad([gen, domain](XmppRoad &r) {
            r.workerFailed(gen, XmppFailure::ConnectionLost, domain, XmppState::Reconnecting);
        });
}

// --- in-band registration --------------------------------------------------------------------

void XmppWorker::startRegistration()
{
    // Registration needs a raw connection, since there is no account to log in with yet. onRawConn
    // opens the stream, onFeatures asks for TLS, onProceed starts it, onFeatures runs again and
    // sends the request, and onRegistered closes. The ordinary log-in then takes a new connection.
    releaseConnection();
    m_certFailure.clear();
    m_timedOut = false;
    m_registrationRefused = false;
    m_conn = xmpp_conn_new(m_ctx);
    xmpp_conn_set_flags(m_conn, XMPP_CONN_FLAG_MANDATORY_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    const QByteArray jid = m_account.jid.toUtf8();
    xmpp_conn_set_jid(m_conn, jid.constData());
    xmpp_conn_set_certfail_handler(m_conn, &XmppWorker::onCertFail);
    xmpp_conn_set_sockopt_callback(m_conn, &XmppWorker::onSockopt);
    m_phase = Phase::Registering;
    m_deadline = Clock::now() + m_timings.logInDeadline;
    const QByteArray host = m_account.host.toUtf8();
    if (xmpp_connect_raw(m_conn, host.isEmpty() ? nullptr : host.constData(), m_account.port,
                         &XmppWorker::onRawConn, this)
        != XMPP_EOK) {
        m_releaseConn = true;
        m_phase = Phase::Idle;
        const int gen = m_gen;
        const QString domain = domainOf(m_account.jid);
        toRoad([gen, domain](XmppRoad &r) {
            r.workerFailed(gen, XmppFailure::ServerNotFound, domain, XmppState::Offline);
        });
    }
}

void XmppWorker::onRawConn(xmpp_conn_t *conn, xmpp_conn_event_t event, int error, xmpp_stream_error_t *streamError,
                           void *userdata)
{
    auto *w = static_cast<XmppWorker *>(userdata);
    if (conn != w->m_conn)
        return;
    if (event == XMPP_CONN_RAW_CONNECT) {
        // The handler is added before the stream is opened, so the server's features cannot arrive
        // without one.
        xmpp_handler_add(conn, &XmppWorker::onFeatures, "http://etherx.jabber.org/streams", "features", nullptr, w);
        xmpp_conn_open_stream_default(conn);
    } else if (event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL) {
        w->onDisconnect(error, streamError);
    }
}

// Runs twice, before and after TLS. Returning 0 removes the handler, which is why onProceed adds
// it again for the second stream.
int XmppWorker::onFeatures(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata)
{
    auto *w = static_cast<XmppWorker *>(userdata);
    if (!xmpp_conn_is_secured(conn)) {
        // Without an offer of TLS the attempt ends here, before the branch that sends the password
        // can be reached.
        if (!xmpp_stanza_get_child_by_name(stanza, "starttls")) {
            w->m_registrationRefused = true;
            xmpp_disconnect(conn);
            return 0;
        }
        xmpp_handler_add(conn, &XmppWorker::onProceed, "urn:ietf:params:xml:ns:xmpp-tls", nullptr, nullptr, w);
        xmpp_send_raw_string(conn, "<starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
        return 0;
    }
    if (!xmpp_stanza_get_child_by_name_and_ns(stanza, "register", "http://jabber.org/features/iq-register")) {
        qCInfo(lcNet) << "xmpp: the server offers no in-band registration";
        w->m_registrationRefused = true;
        xmpp_disconnect(conn);
        return 0;
    }
    // The request wants the name before the "@" alone; the domain is given by the stream.
    const QString node = w->m_account.jid.section(u'@', 0, 0);
    XmlElement iq = element(QStringLiteral("iq"));
    iq.set(QStringLiteral("type"), QStringLiteral("set")).set(QStringLiteral("id"), QStringLiteral("register1"));
    XmlElement query = element(QStringLiteral("query"), QStringLiteral("jabber:iq:register"));
    XmlElement user = element(QStringLiteral("username"));
    user.text = node;
    XmlElement pass = element(QStringLiteral("password"));
    pass.text = w->m_account.password;
    query.add(std::move(user)).add(std::move(pass));
    iq.add(std::move(query));
    // Added before the request leaves, and bound to its id, so no other stanza is taken for the
    // answer.
    xmpp_id_handler_add(conn, &XmppWorker::onRegistered, "register1", w);
    const QByteArray xml = toXml(iq);
    xmpp_send_raw(conn, xml.constData(), size_t(xml.size()));
    return 0;
}

int XmppWorker::onProceed(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata)
{
    auto *w = static_cast<XmppWorker *>(userdata);
    // The handler matches the whole TLS namespace, so a failure element arrives here too. The
    // order of the test keeps TLS from being started unless the server said "proceed". A handshake
    // refused for its certificate has left m_certFailure set for onDisconnect.
    if (std::strcmp(xmpp_stanza_get_name(stanza), "proceed") != 0 || xmpp_conn_tls_start(conn) != 0) {
        xmpp_disconnect(conn);
        return 0;
    }
    // The stream begins anew over TLS, and the server sends its features again, which may now
    // include registration.
    xmpp_handler_add(conn, &XmppWorker::onFeatures, "http://etherx.jabber.org/streams", "features", nullptr, w);
    xmpp_conn_open_stream_default(conn);
    return 0;
}

int XmppWorker::onRegistered(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata)
{
    auto *w = static_cast<XmppWorker *>(userdata);
    const char *type = xmpp_stanza_get_type(stanza);
    if (type && std::strcmp(type, "result") == 0) {
        qCInfo(lcNet).noquote() << "xmpp: registered" << escapedForLog(w->m_account.jid);
        // Read by onDisconnect, which the disconnect below leads to: true means go on to the
        // log-in, false means report a refusal.
        w->m_registered = true;
    } else {
        qCInfo(lcNet).noquote() << "xmpp: registration refused for" << escapedForLog(w->m_account.jid);
        w->m_registrationRefused = true;
    }
    xmpp_disconnect(conn);
    return 0;
}

// --- stanzas in ------------------------------------------------------------------------------

void XmppWorker::send(const XmlElement &stanza)
{
    // A stanza sent while offline is dropped and not kept for the next connection. Callers that
    // need it later, such as the lobby, keep their own state and send it anew from onConnect.
    if (!m_conn || m_phase != Phase::Online)
        return;
    // what one turn of the loop sends leaves in one write: an answer and its presence in one
    // segment, not the second held back by the first's acknowledgement
    m_out += toXml(stanza);
}

void XmppWorker::flushOut()
{
    if (m_out.isEmpty())
        return;
    if (m_conn && m_phase == Phase::Online)
        xmpp_send_raw(m_conn, m_out.constData(), size_t(m_out.size()));
    // Cleared even when nothing was sent, so leftovers of a lost connection do not pile up or
    // reach a later one.
    m_out.clear();
}

// Copies the library's stanza into our own value before anything reads it. It returns 1 in all
// cases, because 0 would remove the handler and leave the connection deaf.
int XmppWorker::onStanza(xmpp_stanza_t *stanza)
{
    XmlElement e;
    qsizetype budget = kMaxStanzaBytes;
    if (!convert(stanza, e, QStringLiteral("jabber:client"), budget)) {
        qCInfo(lcNet).noquote() << "xmpp: dropped a stanza over" << kMaxStanzaBytes << "bytes or nested too deep from"
                                << escapedForLog(fromUtf8(xmpp_stanza_get_from(stanza)));
        return 1;
    }
    if (e.name == u"message")
        onMessage(e);
    else if (e.name == u"presence")
        onPresence(e);
    else if (e.name == u"iq")
        onIq(e);
    return 1;
}

void XmppWorker::onIq(const XmlElement &iq)
{
    const QString type = iq.attribute(QStringLiteral("type"));
    const QString id = iq.attribute(QStringLiteral("id"));
    const QString from = iq.attribute(QStringLiteral("from"));
    if (type == u"result" || type == u"error") {
        // An error counts as well as a result: either shows that the server still answers. Other
        // results are ignored, since the ping is the one request made after the log-in.
        if (!m_pingId.isEmpty() && id == m_pingId)
            m_pingId.clear();
        return;
    }
    if (type != u"get" && type != u"set")
        return;
    // XMPP wants an answer to each get and set, so a request we do not support gets an error and
    // does not leave the sender waiting.
    if (type == u"get" && iq.child(QStringLiteral("ping"), kNsPing))
        send(iqResult(id, from));
    else if (const XmlElement *q = iq.child(QStringLiteral("query"), kNsDiscoInfo); type == u"get" && q)
        send(discoInfoAnswer(id, from, q->attribute(QStringLiteral("node"))));
    else
        send(iqError(id, from, QStringLiteral("service-unavailable")));
}

void XmppWorker::onMessage(const XmlElement &message)
{
    const QString from = message.attribute(QStringLiteral("from"));
    if (!m_room.isEmpty() && bareJid(from).compare(m_room, Qt::CaseInsensitive) == 0) {
        if (const auto line = readRoomLine(message, m_room)) {
            const QString nick = line->nick;
            const QString text = line->text.left(kMaxRoomLine);
            toRoad([nick, text](XmppRoad &r) { emit r.roomMessage(nick, text); });
            return;
        }
    }
    if (const auto stanza = readMatchStanza(message))
        onMatchStanza(from, *stanza);
}

// Handles one match stanza according to what is in progress. Stanzas for a match or peer other
// than the current one are dropped, since they may be late, repeated or from a stranger.
void XmppWorker::onMatchStanza(const QString &from, const MatchStanza &stanza)
{
    if (const auto *line = std::get_if<LineStanza>(&stanza)) {
        if (!m_channel) {
            qCInfo(lcNet).noquote() << "xmpp: dropped a line from" << escapedForLog(from) << "(no match)";
            return;
        }
        QByteArray plain;
        // The channel gets the sender, match id and number along with the bytes, as all of them
        // bear on whether the line is accepted. Other verdicts are just logged; an Unopened line
        // is also reported to the road.
        const auto verdict = m_channel->open(from, line->match, line->seq, line->sealed, plain);
        if (verdict != SealedChannel::Verdict::Opened) {
            qCInfo(lcNet).noquote() << "xmpp: dropped line" << line->seq << "of match" << escapedForLog(line->match)
                                    << "from" << escapedForLog(from) << ":" << verdictName(verdict);
            if (verdict == SealedChannel::Verdict::Unopened)
                toRoad([](XmppRoad &r) { emit r.lineDropped(); });
            return;
        }
        // the same limits as on the TCP road: a line break splits, an overlong line is dropped
        MessageDecoder decoder;
        decoder.feed(plain, true);
        QList<PeerMessage> messages;
        QString text;
        std::optional<PeerMessage> message;
        while (decoder.nextMessage(text, message))
            if (message)
                messages << *message;
        // One overlong part drops the whole sealed line, including messages already decoded from
        // it, so the road does not receive a fragment.
        if (decoder.overflowed()) {
            qCInfo(lcNet).noquote() << "xmpp: dropped an overlong line from" << escapedForLog(from);
            return;
        }
        if (!messages.isEmpty())
            toRoad([messages](XmppRoad &r) { r.workerMessages(messages); });
        return;
    }
    if (const auto *invite = std::get_if<InviteStanza>(&stanza)) {
        // Folded to the bare address in lower case, so several sessions or spellings of one
        // account share one allowance.
        const QString bare = bareJid(from).toLower();
        const auto now = Clock::now();
        // at most one invitation a second from one address is looked at
        if (const auto it = m_lookedAt.constFind(bare); it != m_lookedAt.cend() && now - *it < m_timings.invitationSpacing)
            return;
        // The table is tidied just when it is full, by removing senders whose spacing has run out.
        // If 4096 recent ones remain, the invitation is ignored without an answer.
        if (m_lookedAt.size() >= kMaxLookedAt)
            m_lookedAt.removeIf([&](const auto &i) { return now - i.value() >= m_timings.invitationSpacing; });
        if (m_lookedAt.size() >= kMaxLookedAt)
            return;
        // Noted before the busy check, so the Busy answers are limited to the same rate as the
        // invitations.
        m_lookedAt.insert(bare, now);
        if (m_pending || m_channel || m_outgoing) {
            // A repeat of the invitation already being shown gets no answer. Busy would make the
            // inviter give up while the player is still deciding.
            if (m_pending && sameJid(m_pending->from, from) && m_pending->match == invite->match)
                return;
            send(matchMessage(from, AnswerStanza{invite->match, Reply::Busy, {}}));
            return;
        }
        // the address the server vouches for, never a name the lobby's occupants give themselves
        const QString shown = from;
        // Kept five seconds longer than our own invitations last. An inviter with the same
        // time-out thus withdraws first, and this expiry is for the case where its cancel does not
        // come.
        m_pending = Pending{shown, from, invite->match, invite->key,
                            now + m_timings.invitationTimeout + milliseconds(5000)};
        toRoad([shown](XmppRoad &r) { emit r.invitationReceived(shown); });
        return;
    }
    if (const auto *answer = std::get_if<AnswerStanza>(&stanza)) {
        if (!m_outgoing || answer->match != m_outgoing->match || !sameJid(from, m_outgoing->to)) {
            // an acceptance that crossed our withdrawal: the other side would wait for a match
            // that is not there
            if (answer->reply == Reply::Accept && m_withdrawn.contains(answer->match)) {
                // Forgotten once used, so a repeated acceptance does not draw a second leave.
                m_withdrawn.removeAll(answer->match);
                send(matchMessage(from, LeaveStanza{answer->match}));
            }
            return;
        }
        const QString to = m_outgoing->shown;
        if (answer->reply != Reply::Accept) {
            const bool busy = answer->reply == Reply::Busy;
            m_outgoing.reset();
            toRoad([to, busy](XmppRoad &r) {
                if (busy)
                    emit r.invitationBusy(to);
                else
                    emit r.invitationDeclined(to);
            });
            return;
        }
        // The last argument is true on the inviting side and false in accept(), so the two ends
        // derive their keys in opposite roles. If both passed the same value, they would not fit
        // together.
        const auto keys = deriveSessionKeys(m_outgoing->keys, answer->key, true);
        // The invitation stays open after an unusable key. A proper answer can still arrive, and
        // otherwise its deadline ends it.
        if (!keys) {
            qCInfo(lcNet).noquote() << "xmpp: an answer from" << escapedForLog(from) << "carried no usable key";
            return;
        }
        // Has to be computed before m_outgoing is reset, as it needs our public key from there.
        // The channel is tied to the full address that answered.
        const QString code = checkCode(m_outgoing->keys.publicKey, answer->key);
        m_channel.emplace(answer->match, from, *keys);
        m_outgoing.reset();
        send(directedPresence(from, true));
        toRoad([from, code](XmppRoad &r) { r.workerMatchStarted(from, code); });
        return;
    }
    if (const auto *cancel = std::get_if<CancelStanza>(&stanza)) {
        // The match id and the sender must both fit, so a stranger who learns an id cannot
        // withdraw someone else's invitation.
        if (m_pending && cancel->match == m_pending->match && sameJid(from, m_pending->from)) {
            const QString shown = m_pending->shown;
            m_pending.reset();
            toRoad([shown](XmppRoad &r) { emit r.invitationWithdrawn(shown); });
        } else if (m_channel && cancel->match == m_channel->match() && sameJid(from, m_channel->peerJid())) {
            // withdrawn while our acceptance was on its way: the match never began over there
            clearMatch(false);
            toRoad([](XmppRoad &r) { r.workerMatchLost(); });
        }
        return;
    }
    if (const auto *leave = std::get_if<LeaveStanza>(&stanza)) {
        if (m_channel && leave->match == m_channel->match() && sameJid(from, m_channel->peerJid())) {
            clearMatch(false);
            toRoad([](XmppRoad &r) { r.workerMatchLost(); });
        }
    }
}

void XmppWorker::onPresence(const XmlElement &presence)
{
    const QString from = presence.attribute(QStringLiteral("from"));
    if (!m_room.isEmpty() && bareJid(from).compare(m_room, Qt::CaseInsensitive) == 0) {
        // Tried before the ordinary reading, because our own forced departure is also a valid
        // occupant presence and would otherwise pass as a plain leave.
        if (const auto failure = readRoomFailure(presence, m_room)) {
            qCInfo(lcNet).noquote() << "xmpp: the room" << escapedForLog(m_room) << "refused or put us out";
            // Gives up the wish as well, so a reconnect does not enter again a room that turned us
            // away.
            m_wantRoom = false;
            m_inRoom = false;
            forgetOccupants();
            const RoomFailure f = *failure;
            toRoad([f](XmppRoad &r) { emit r.roomFailed(f); });
            return;
        }
        if (auto p = readRoomPresence(presence, m_room)) {
            // The address may be empty when neither the room nor the occupant gave one; invite()
            // then reports that occupant as unanswered.
            if (p->available)
                m_occupants.insert(p->nick, p->jid);
            else
                m_occupants.remove(p->nick);
            // A room sends our own presence after those of the others, so it marks the end of the
            // first list. Flushing before the signal lets the road know the others by the time it
            // hears roomJoined; our own entry follows in the next batch.
            if (p->own && p->available && !m_inRoom) {
                m_inRoom = true;
                flushBatch(true);
                toRoad([](XmppRoad &r) { emit r.roomJoined(); });
            }
            // The delay counts from the first entry of a batch, so a steady stream of presences
            // cannot put off the delivery for ever.
            if (m_batch.isEmpty())
                m_batchStarted = Clock::now();
            m_batch.append(std::move(*p));
            if (m_batch.size() >= kBatchSize)
                flushBatch(true);
        }
        return;
    }
    // the peer's session ended (it had our directed presence, we had its)
    if (presence.attribute(QStringLiteral("type")) == u"unavailable") {
        // Only the very session in the match counts: another client of the same account going
        // offline has a different resource and changes nothing. No farewell is sent, as there is
        // nobody left to get it.
        if (m_channel && sameJid(from, m_channel->peerJid())) {
            qCInfo(lcNet).noquote() << "xmpp: the peer" << escapedForLog(from) << "went offline";
            m_channel.reset();
            toRoad([](XmppRoad &r) { r.workerMatchLost(); });
        } else if (m_pending && sameJid(from, m_pending->from)) {
            const QString shown = m_pending->shown;
            m_pending.reset();
            toRoad([shown](XmppRoad &r) { emit r.invitationWithdrawn(shown); });
        }
    }
}

// Delivers the gathered presences in the order they came. Unless forced, a batch younger than
// kBatchDelay is left for a later turn of the loop.
void XmppWorker::flushBatch(bool force)
{
    if (m_batch.isEmpty() || (!force && Clock::now() - m_batchStarted < kBatchDelay))
        return;
    QList<LobbyPresence> batch;
    batch.swap(m_batch);
    toRoad([batch](XmppRoad &r) { emit r.roomPresences(batch); });
}

// Tells the road that all known occupants are gone. The waiting batch goes out first, as an
// arrival delivered after the departures would leave a ghost in the list.
void XmppWorker::forgetOccupants()
{
    flushBatch(true);
    if (m_occupants.isEmpty())
        return;
    QList<LobbyPresence> gone;
    gone.reserve(m_occupants.size());
    for (const QString &nick : m_occupants.keys()) {
        LobbyPresence p;
        p.nick = nick;
        p.available = false;
        p.own = nick == m_nick;
        gone << p;
    }
    m_occupants.clear();
    toRoad([gone](XmppRoad &r) { emit r.roomPresences(gone); });
}

// --- matches ---------------------------------------------------------------------------------

void XmppWorker::invite(const QString &jid)
{
    // One match or invitation at a time: with either under way, or while offline, the call has no
    // effect.
    if (m_phase != Phase::Online || m_channel || m_outgoing)
        return;
    // Inviting someone else while an invitation waits answers the waiting one as busy, so its
    // sender need not wait for the time-out.
    if (m_pending) {
        send(matchMessage(m_pending->from, AnswerStanza{m_pending->match, Reply::Busy, {}}));
        m_pending.reset();
    }
    QString to = gameJid(jid);
    if (!m_room.isEmpty() && bareJid(jid).compare(m_room, Qt::CaseInsensitive) == 0) {
        // a lobby occupant: invited where its game said it can be reached, never through the
        // room (a directed presence to a room address would be a join)
        const QString reach = m_occupants.value(resourceOf(jid));
        if (reach.isEmpty()) {
            qCInfo(lcNet).noquote() << "xmpp: the occupant" << escapedForLog(jid) << "told no address to invite";
            toRoad([jid](XmppRoad &r) { emit r.invitationUnanswered(jid); });
            return;
        }
        to = gameJid(reach);
    }
    // The server would deliver it back to this same session, so it is reported as unanswered at
    // once.
    if (sameJid(to, m_boundJid)) {
        toRoad([jid](XmppRoad &r) { emit r.invitationUnanswered(jid); });
        return;
    }
    Outgoing o{jid, to, newMatchId(), KeyPair::generate(), Clock::now() + m_timings.invitationTimeout};
    // Sent before the move in the next line, after which o no longer holds its strings and keys.
    send(matchMessage(o.to, InviteStanza{o.match, o.keys.publicKey}));
    m_outgoing = std::move(o);
}

void XmppWorker::accept()
{
    if (!m_pending || m_channel)
        return;
    // Copied because the fields are needed after the reset. Clearing first also means that a
    // second accept() finds nothing to act on.
    const Pending p = *m_pending;
    m_pending.reset();
    const KeyPair own = KeyPair::generate();
    const auto keys = deriveSessionKeys(own, p.key, false);
    // No session can be made from the inviter's key. The inviter gets a decline so that it stops
    // waiting, and our side sees the invitation as withdrawn.
    if (!keys) {
        send(matchMessage(p.from, AnswerStanza{p.match, Reply::Decline, {}}));
        toRoad([from = p.shown](XmppRoad &r) { emit r.invitationWithdrawn(from); });
        return;
    }
    // The answer is queued ahead of the presence and both leave in one write, so the inviter has
    // our key before any line sealed with the new channel.
    send(matchMessage(p.from, AnswerStanza{p.match, Reply::Accept, own.publicKey}));
    send(directedPresence(p.from, true));
    m_channel.emplace(p.match, p.from, *keys);
    const QString code = checkCode(own.publicKey, p.key);
    toRoad([from = p.from, code](XmppRoad &r) { r.workerMatchStarted(from, code); });
}

void XmppWorker::decline()
{
    if (!m_pending)
        return;
    send(matchMessage(m_pending->from, AnswerStanza{m_pending->match, Reply::Decline, {}}));
    m_pending.reset();
}

// Ends whatever is under way: a running match, our invitation, or one waiting for us. With
// tellPeer false the match stanzas are left out, because the other side ended it, but a match
// still gets the unavailable presence that takes back our directed one.
void XmppWorker::clearMatch(bool tellPeer)
{
    if (m_channel && tellPeer) {
        send(matchMessage(m_channel->peerJid(), LeaveStanza{m_channel->match()}));
        send(directedPresence(m_channel->peerJid(), false));
    } else if (m_channel) {
        send(directedPresence(m_channel->peerJid(), false));
    }
    m_channel.reset();
    // withdraw() already resets m_outgoing; the reset below serves the case where the peer is not
    // told.
    if (m_outgoing && tellPeer)
        withdraw();
    m_outgoing.reset();
    if (m_pending && tellPeer)
        send(matchMessage(m_pending->from, AnswerStanza{m_pending->match, Reply::Decline, {}}));
    m_pending.reset();
}

void XmppWorker::endMatch()
{
    if (m_channel) {
        send(matchMessage(m_channel->peerJid(), LeaveStanza{m_channel->match()}));
        send(directedPresence(m_channel->peerJid(), false));
        m_channel.reset();
    } else if (m_outgoing) {
        withdraw();
    }
}

// Needs m_outgoing to be set, which its callers check. It notes the id before the reset, so that
// an acceptance already on its way can be answered with a leave.
void XmppWorker::withdraw()
{
    send(matchMessage(m_outgoing->to, CancelStanza{m_outgoing->match}));
    m_withdrawn.append(m_outgoing->match);
    // Keeps the last eight ids. An acceptance of an older invitation is ignored like any other
    // unknown answer.
    while (m_withdrawn.size() > 8)
        m_withdrawn.removeFirst();
    m_outgoing.reset();
}

void XmppWorker::sendLine(const QByteArray &plain)
{
    // Checked before sealing, because seal() gives out the sequence number, and none should go to
    // a line that cannot leave.
    if (!m_channel || m_phase != Phase::Online)
        return;
    auto [seq, sealed] = m_channel->seal(plain);
    send(matchMessage(m_channel->peerJid(), LineStanza{m_channel->match(), seq, sealed}));
}

// --- the lobby -------------------------------------------------------------------------------

void XmppWorker::joinRoom(const QString &room, const QString &nick)
{
    if (m_wantRoom && m_inRoom)
        send(roomLeave(m_room, m_nick));
    // Comes before the new nick is stored, since forgetOccupants finds our own entry by comparing
    // with m_nick.
    forgetOccupants();
    m_room = bareJid(room.trimmed());
    m_nick = nick;
    m_wantRoom = true;
    m_inRoom = false;
    // Offline this is dropped, but m_wantRoom is set by now, so onConnect sends it again after the
    // log-in.
    send(roomPresence(m_room, m_nick, m_game, true));
}

// The road asked for this, so the occupants are cleared without departure reports, unlike in
// forgetOccupants.
void XmppWorker::leaveRoom()
{
    if (m_wantRoom)
        send(roomLeave(m_room, m_nick));
    m_wantRoom = false;
    m_inRoom = false;
    m_batch.clear();
    m_occupants.clear();
}

void XmppWorker::setLobbyState(LobbyState state, int rating)
{
    // Stored even outside a room, so the next entry announces the current state and rating. Inside
    // one, the presence goes out without the muc element, because it is an update and not a join.
    m_game.state = state;
    m_game.rating = rating;
    if (m_wantRoom)
        send(roomPresence(m_room, m_nick, m_game, false));
}

void XmppWorker::sayInRoom(const QString &text)
{
    if (m_inRoom)
        send(roomChat(m_room, text.left(kMaxRoomLine)));
}

// --- the loop --------------------------------------------------------------------------------

void XmppWorker::timers()
{
    const auto now = Clock::now();
    // Acts once per attempt thanks to m_timedOut. Shutting the socket normally makes the library
    // report a disconnect, which onDisconnect turns into TimedOut; the forced drop a second later
    // covers a library that stays silent.
    if ((m_phase == Phase::Connecting || m_phase == Phase::Registering) && now >= m_deadline && !m_timedOut) {
        qCInfo(lcNet) << "xmpp: the log-in ran out of time";
        m_timedOut = true;
        m_shared->shutDownSocket();
        m_forceDrop = now + milliseconds(1000);
    }
    if (m_forceDrop && now >= *m_forceDrop) {
        m_forceDrop.reset();
        if (m_conn && !xmpp_conn_is_disconnected(m_conn)) {
            // the socket is shut: nothing more can come, whatever the library waits for
            xmpp_conn_t *old = m_conn;
            // Remembered for the report below. m_conn is cleared before the disconnect so that its
            // callbacks are ignored and the end is not reported twice.
            const Phase was = m_phase;
            m_conn = nullptr;
            xmpp_disconnect(old);
            xmpp_conn_release(old);
            closeSocket();
            // After a log-out the phase is Idle, so the connection is released here without a word
            // to the player.
            if (was == Phase::Connecting || was == Phase::Registering || was == Phase::Online) {
                if (was == Phase::Registering) {
                    m_phase = Phase::Idle;
                    const int gen = m_gen;
                    const QString domain = domainOf(m_account.jid);
                    toRoad([gen, domain](XmppRoad &r) {
                        r.workerFailed(gen, XmppFailure::TimedOut, domain, XmppState::Offline);
                    });
                } else {
                    lost(was == Phase::Online ? XmppFailure::ConnectionLost : XmppFailure::TimedOut);
                }
            }
        }
    }
    if (m_phase == Phase::Waiting && now >= m_nextAttempt) {
        // False when the wait came from a finished registration: that is a first log-in, not a
        // reconnect.
        if (m_everOnline) {
            const int gen = m_gen;
            toRoad([gen](XmppRoad &r) { r.workerState(gen, XmppState::Reconnecting); });
        }
        connectNow();
    }
    if (m_phase == Phase::Online) {
        // pingEvery is both the interval and the time allowed for an answer. With 30 s, a ping
        // sent at 0:30 and still unanswered at 1:00 ends the connection.
        if (!m_pingId.isEmpty() && now - m_pingSent >= m_timings.pingEvery) {
            // a frozen server: the library would wait for its close for seconds
            qCInfo(lcNet) << "xmpp: the server did not answer a ping; the connection is dropped";
            m_pingId.clear();
            m_shared->shutDownSocket();
            m_forceDrop = now + milliseconds(1000);
        } else if (m_pingId.isEmpty() && now >= m_nextPing) {
            m_pingId = QStringLiteral("kping%1").arg(++m_pingNo);
            m_pingSent = now;
            m_nextPing = now + m_timings.pingEvery;
            send(pingRequest(m_pingId, domainOf(m_account.jid)));
        }
    }
    if (m_outgoing && now >= m_outgoing->deadline) {
        const QString shown = m_outgoing->shown;
        // Tells the invited side too, so the invitation disappears there. The shown address is
        // copied beforehand, because withdraw() resets m_outgoing.
        withdraw();
        toRoad([shown](XmppRoad &r) { emit r.invitationUnanswered(shown); });
    }
    if (m_pending && now >= m_pending->expires) {
        const QString from = m_pending->shown;
        m_pending.reset();
        toRoad([from](XmppRoad &r) { emit r.invitationWithdrawn(from); });
    }
    flushBatch(false);
}

// One turn runs the queued commands, the timers and the sending, then sleeps in poll() and lets
// the library read. Connections are released between these steps and not within a library
// callback.
void XmppWorker::run()
{
    for (;;) {
        std::deque<std::function<void(XmppWorker &)>> commands;
        {
            // The commands are swapped out under the lock and run after it is released. They may
            // take the same mutex themselves, through toRoad for instance, and the window thread
            // is not held up meanwhile.
            std::lock_guard lock(m_shared->mutex);
            // Commands still in the queue at this point are not run.
            if (m_shared->quit)
                break;
            commands.swap(m_shared->commands);
        }
        for (auto &c : commands)
            c(*this);
        timers();
        flushOut();
        // Commands and timers can fail a connection too, so it is released here before its socket
        // is polled.
        if (m_releaseConn)
            releaseConnection();

        int fd = -1;
        {
            std::lock_guard lock(m_shared->mutex);
            // The number stays valid after the lock is released, because this thread is the one
            // that replaces or closes it.
            fd = m_shared->socketFd;
        }
        pollfd fds[2] = {{m_shared->wakeFd, POLLIN, 0}, {fd, 0, 0}};
        int nfds = 1;
        if (fd >= 0 && m_conn) {
            fds[1].events = POLLIN;
            // A connected socket is nearly always writable, so asking for POLLOUT without need
            // would make poll() return at once and the loop spin.
            if (xmpp_conn_is_connecting(m_conn) || xmpp_conn_send_queue_len(m_conn) > 0)
                fds[1].events |= POLLOUT;
            nfds = 2;
        }
        // An upper limit for the sleep, as the timers have no descriptor to wake it. A waiting
        // batch shortens it to 20 ms and a connection without a socket to 5 ms.
        milliseconds wait = kLoopTick;
        if (!m_batch.isEmpty())
            wait = std::min(wait, kBatchDelay);
        if (m_conn && nfds == 1)
            wait = milliseconds(5); // no socket known yet: the library is still dialling
        ::poll(fds, nfds, int(wait.count()));
        // A failed connect makes the socket ready as well, so readiness proves nothing;
        // getpeername succeeds just on a connected one. onDisconnect uses the result to tell a
        // server that was not reached from one that hung up.
        if (nfds == 2 && !m_tcpConnected && (fds[1].revents & (POLLOUT | POLLIN))) {
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            m_tcpConnected = ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0;
        }
        if (fds[0].revents & POLLIN) {
            // Reading sets the eventfd's counter back to zero. Left unread, it would keep poll()
            // from sleeping.
            quint64 n;
            [[maybe_unused]] auto r = ::read(m_shared->wakeFd, &n, sizeof n);
        }
        // the library reads a few KiB a call, and TLS may hold decrypted bytes the socket no
        // longer shows: a few calls take what has come
        flushOut();
        // Noted before the library reads the data, because afterwards the socket no longer shows
        // that something came.
        const bool readable = nfds == 2 && (fds[1].revents & POLLIN);
        // The time-out of 0 keeps the library from waiting, as poll() has done that already.
        // Answers queued by the handlers are flushed after each call, and the loop stops once the
        // connection has ended.
        for (int i = 0; i < 4 && m_conn; ++i) {
            xmpp_run_once(m_ctx, 0);
            flushOut();
            if (m_releaseConn)
                break;
        }
        if (readable && !m_releaseConn) {
            // acknowledge at once what came: a server that keeps Nagle's algorithm holds its
            // next stanza to us until then, and a delayed acknowledgement costs 40 ms
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
        }
        if (m_releaseConn)
            releaseConnection();
    }
    // Quit: the socket is shut at once (the server drops the session, and the lobby entry,
    // without waiting for a close the process may not live to see)
    m_shared->shutDownSocket();
}

// The worker lives on the stack of the calling thread, so it is built, run and destroyed there, as
// the library's callbacks and tlsWorker require. Its share of the state keeps the mutex and
// descriptors alive until it is done, even if the road lets go first.
void runXmppWorker(std::shared_ptr<XmppRoad::Shared> shared)
{
    XmppWorker worker(std::move(shared));
    worker.run();
}

// The commands' bodies are the worker's; the road reaches them through these.
void xmppCommandLogIn(XmppWorker &w, int gen, const XmppAccount &a, const XmppTimings &t) { w.logIn(gen, a, t); }
void xmppCommandLogOut(XmppWorker &w) { w.logOut(); }
void xmppCommandTimings(XmppWorker &w, const XmppTimings &t) { w.setTimings(t); }
void xmppCommandInvite(XmppWorker &w, const QString &jid) { w.invite(jid); }
void xmppCommandAccept(XmppWorker &w) { w.accept(); }
void xmppCommandDecline(XmppWorker &w) { w.decline(); }
void xmppCommandEndMatch(XmppWorker &w) { w.endMatch(); }
void xmppCommandSend(XmppWorker &w, const QByteArray &plain) { w.sendLine(plain); }
void xmppCommandJoin(XmppWorker &w, const QString &room, const QString &nick) { w.joinRoom(room, nick); }
void xmppCommandLeave(XmppWorker &w) { w.leaveRoom(); }
void xmppCommandLobbyState(XmppWorker &w, LobbyState s, int rating) { w.setLobbyState(s, rating); }
void xmppCommandSay(XmppWorker &w, const QString &text) { w.sayInRoom(text); }

} // namespace kodavci
