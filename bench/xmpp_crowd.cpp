// A crowd for the lobby: player FIRST..FIRST+COUNT-1 log in on one client context and enter the
// room, each with the game's element in its presence, and stay until stdin closes. Several of
// these make a room of a thousand (one context watches its sockets with select(), so each
// process keeps well under its limit of descriptors).
//
// usage: xmpp_crowd FIRST COUNT ROOM HOST     (SSL_CERT_FILE names the test CA)
// stdout: "joined N" once every member's own presence has come back from the room
#include <strophe.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::string room;
int joined = 0;
int lost = 0;

int onPresence(xmpp_conn_t *, xmpp_stanza_t *s, void *userdata)
{
    const char *from = xmpp_stanza_get_from(s);
    const std::string own = room + "/" + static_cast<const char *>(userdata);
    if (from && own == from && !xmpp_stanza_get_type(s))
        ++joined;
    return 1;
}

void onConn(xmpp_conn_t *c, xmpp_conn_event_t ev, int, xmpp_stream_error_t *, void *userdata)
{
    if (ev != XMPP_CONN_CONNECT) {
        ++lost;
        return;
    }
    const char *nick = static_cast<const char *>(userdata);
    xmpp_handler_add(c, onPresence, nullptr, "presence", nullptr, userdata);
    const std::string p = "<presence to='" + room + "/" + nick +
        "'><x xmlns='http://jabber.org/protocol/muc'><history maxstanzas='0'/></x>"
        "<game xmlns='urn:x-kodavci:lobby:0' state='open' rating='1500' v='1'/></presence>";
    xmpp_send_raw(c, p.data(), p.size());
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    std::signal(SIGPIPE, SIG_IGN);
    const int first = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    room = argv[3];
    xmpp_initialize();
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    std::vector<xmpp_conn_t *> conns;
    std::vector<std::string> nicks(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        nicks[size_t(i)] = "player" + std::to_string(first + i);
        xmpp_conn_t *c = xmpp_conn_new(ctx);
        xmpp_conn_set_flags(c, XMPP_CONN_FLAG_MANDATORY_TLS | XMPP_CONN_FLAG_DISABLE_SM);
        xmpp_conn_set_jid(c, (nicks[size_t(i)] + "@kodavci.test/crowd").c_str());
        xmpp_conn_set_pass(c, "player-pass");
        xmpp_connect_client(c, argv[4], 0, onConn, const_cast<char *>(nicks[size_t(i)].c_str()));
        conns.push_back(c);
    }
    bool told = false;
    for (;;) {
        xmpp_run_once(ctx, 20);
        if (!told && joined + lost >= count) {
            std::printf("joined %d\n", joined);
            std::fflush(stdout);
            told = true;
        }
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            char b[64];
            if (read(STDIN_FILENO, b, sizeof b) <= 0)
                break;
        }
    }
    for (xmpp_conn_t *c : conns)
        xmpp_conn_release(c);
    xmpp_ctx_free(ctx);
    xmpp_shutdown();
    return 0;
}
