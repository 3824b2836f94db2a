#include "net/xmpp/xmpp_road.h"

#include "net/framing.h"
#include "net/log.h"
#include "net/xmpp/xmpp_stanzas.h"
#include "net/xmpp/xmpp_worker.h"

#include <QTimer>

#include <openssl/crypto.h>
#include <strophe.h>

#include <csignal>
#include <mutex>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>

namespace kodavci {

using namespace xmpp;

XmppRoad::XmppRoad(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<LobbyPresence>();
    qRegisterMetaType<QList<LobbyPresence>>();
}

XmppRoad::~XmppRoad()
{
    if (!m_shared)
        return;
    std::lock_guard lock(m_shared->mutex);
    m_shared->receiver = nullptr;
    m_shared->quit = true;
    // a thread held in a TLS handshake with a silent server is let go at once; the server
    // drops the session (and the lobby's entry) without waiting for a close
    if (m_shared->socketFd >= 0)
        ::shutdown(m_shared->socketFd, SHUT_RDWR);
    m_shared->wake();
}

void XmppRoad::post(std::function<void(XmppWorker &)> command)
{
    if (!m_shared) {
        // nothing of the road runs until an account is used: what is asked before waits here
        m_early.push_back(std::move(command));
        return;
    }
    std::lock_guard lock(m_shared->mutex);
    m_shared->commands.push_back(std::move(command));
    m_shared->wake();
}

void XmppRoad::startWorker()
{
    if (m_shared)
        return;
    static std::once_flag once;
    std::call_once(once, [] {
        // a socket shut down under the library is written to once more: that must not end
        // the program
        std::signal(SIGPIPE, SIG_IGN);
        // OpenSSL frees its state at exit by default, and the thread, which nothing waits
        // for, may be inside it then; the process's end frees it as well
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        xmpp_initialize();
    });
    m_shared = std::make_shared<Shared>();
    m_shared->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_shared->receiver = this;
    for (auto &c : m_early)
        m_shared->commands.push_back(std::move(c));
    m_early.clear();
    std::thread(runXmppWorker, m_shared).detach();
}

void XmppRoad::setTimings(const XmppTimings &timings)
{
    m_timings = timings;
    if (m_shared)
        post([timings](XmppWorker &w) { xmppCommandTimings(w, timings); });
}

void XmppRoad::setState(XmppState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void XmppRoad::logIn(const XmppAccount &account)
{
    if (m_inMatch) {
        m_inMatch = false;
        emit peerLost();
    }
    const int gen = ++m_generation;
    m_domain = domainOf(account.jid.trimmed());
    m_boundJid.clear();
    const XmppTimings timings = m_timings;
    startWorker();
    post([gen, account, timings](XmppWorker &w) { xmppCommandLogIn(w, gen, account, timings); });
    setState(XmppState::Connecting);
    // the thread keeps its own deadline; this one answers when the thread is held in a call
    // of the library (a name lookup, a TLS handshake with a silent server)
    QTimer::singleShot(m_timings.logInDeadline + std::chrono::milliseconds(500), this,
                       [this, gen] { logInDeadline(gen); });
}

void XmppRoad::logInDeadline(int gen)
{
    if (gen != m_generation || m_state != XmppState::Connecting)
        return;
    qCInfo(lcNet) << "xmpp: the log-in is held up in the library; given up";
    ++m_generation;
    m_shared->shutDownSocket();
    post([](XmppWorker &w) { xmppCommandLogOut(w); });
    emit failed(XmppFailure::TimedOut, m_domain);
    setState(XmppState::Offline);
}

void XmppRoad::logOut()
{
    ++m_generation;
    const bool wasInMatch = m_inMatch;
    m_inMatch = false;
    m_checkCode.clear();
    m_roomJid.clear();
    m_boundJid.clear();
    if (m_shared)
        post([](XmppWorker &w) { xmppCommandLogOut(w); });
    // offline before the match hears it is lost, so nothing it does then speaks to the room
    setState(XmppState::Offline);
    if (wasInMatch)
        emit peerLost();
}

void XmppRoad::workerOnline(int gen, const QString &jid)
{
    if (gen != m_generation)
        return;
    m_boundJid = jid;
    setState(XmppState::Online);
}

void XmppRoad::workerState(int gen, XmppState state)
{
    if (gen == m_generation)
        setState(state);
}

void XmppRoad::workerFailed(int gen, XmppFailure failure, const QString &detail, XmppState after)
{
    if (gen != m_generation)
        return;
    if (after == XmppState::Offline)
        m_boundJid.clear();
    emit failed(failure, detail);
    setState(after);
}

void XmppRoad::invite(const QString &jid)
{
    if (m_state != XmppState::Online)
        return;
    if (m_inMatch) {
        // inviting another player leaves the match with the one before, as Disconnect would
        endMatch();
        emit peerLost();
    }
    post([jid](XmppWorker &w) { xmppCommandInvite(w, jid); });
}

void XmppRoad::acceptInvitation()
{
    post([](XmppWorker &w) { xmppCommandAccept(w); });
}

void XmppRoad::declineInvitation()
{
    post([](XmppWorker &w) { xmppCommandDecline(w); });
}

void XmppRoad::endMatch()
{
    m_inMatch = false;
    m_checkCode.clear();
    if (m_shared)
        post([](XmppWorker &w) { xmppCommandEndMatch(w); });
}

void XmppRoad::workerMatchStarted(const QString &peer, const QString &code)
{
    // a match the thread began just before the player logged out
    if (m_state == XmppState::Offline)
        return;
    m_inMatch = true;
    m_peerJid = peer;
    m_checkCode = code;
    emit peerEstablished();
    emit checkCode(code);
}

void XmppRoad::workerMatchLost()
{
    if (!m_inMatch)
        return;
    m_inMatch = false;
    m_checkCode.clear();
    emit peerLost();
}

void XmppRoad::workerMessages(const QList<PeerMessage> &messages)
{
    for (const PeerMessage &message : messages) {
        if (!m_inMatch)
            return;
        emit messageReceived(message);
    }
}

void XmppRoad::send(const PeerMessage &message)
{
    if (!m_inMatch)
        return;
    // the bytes the TCP road writes, without the line feed
    QByteArray plain = encodeMessage(formatPeerMessage(message), Framing::bare);
    post([plain = std::move(plain)](XmppWorker &w) { xmppCommandSend(w, plain); });
}

void XmppRoad::joinRoom(const QString &roomJid, const QString &nick)
{
    m_roomJid = bareJid(roomJid.trimmed());
    post([roomJid, nick](XmppWorker &w) { xmppCommandJoin(w, roomJid, nick); });
}

void XmppRoad::leaveRoom()
{
    m_roomJid.clear();
    if (m_shared)
        post([](XmppWorker &w) { xmppCommandLeave(w); });
}

void XmppRoad::setLobbyState(LobbyState state, int rating)
{
    post([state, rating](XmppWorker &w) { xmppCommandLobbyState(w, state, rating); });
}

void XmppRoad::sayInRoom(const QString &text)
{
    post([text](XmppWorker &w) { xmppCommandSay(w, text); });
}

} // namespace kodavci
