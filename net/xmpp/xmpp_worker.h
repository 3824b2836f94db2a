// What the window thread's road and the connection's thread share: the queue of commands in,
// the road to post answers to, and the socket, which either side may shut down to drop a dead
// connection at once. The thread is detached and holds this alive for as long as it runs.
#pragma once

#include "net/xmpp/xmpp_road.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace kodavci {

class XmppWorker;

struct XmppRoad::Shared {
    std::mutex mutex;
    std::deque<std::function<void(XmppWorker &)>> commands;
    XmppRoad *receiver = nullptr;
    bool quit = false;
    int wakeFd = -1;   // an eventfd the thread's poll watches
    int socketFd = -1; // a duplicate of the connection's socket, ours to shut down and close

    ~Shared();
    void wake();
    // Runs f on the window thread with the road, unless the road has gone by then.
    void answer(std::function<void(XmppRoad &)> f);
    // shutdown(2) of the connection's socket: the library hears of the loss at once, even in
    // the middle of a blocking TLS handshake.
    void shutDownSocket();
};

// The thread's body: returns when told to quit.
void runXmppWorker(std::shared_ptr<XmppRoad::Shared> shared);

// The commands, run on the thread.
void xmppCommandLogIn(XmppWorker &w, int gen, const XmppAccount &account, const XmppTimings &timings);
void xmppCommandLogOut(XmppWorker &w);
void xmppCommandTimings(XmppWorker &w, const XmppTimings &timings);
void xmppCommandInvite(XmppWorker &w, const QString &jid);
void xmppCommandAccept(XmppWorker &w);
void xmppCommandDecline(XmppWorker &w);
void xmppCommandEndMatch(XmppWorker &w);
void xmppCommandSend(XmppWorker &w, const QByteArray &plain);
void xmppCommandJoin(XmppWorker &w, const QString &room, const QString &nick);
void xmppCommandLeave(XmppWorker &w);
void xmppCommandLobbyState(XmppWorker &w, LobbyState state, int rating);
void xmppCommandSay(XmppWorker &w, const QString &text);

} // namespace kodavci
