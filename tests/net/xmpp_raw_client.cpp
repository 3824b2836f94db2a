// A stranger on the same server, for the tests: logs in with the client library alone and sends
// whatever stanza it is told, so a test can forge lines, flood invitations and send stanzas far
// over the game's limit. It prints what the game answers in its own namespace.
//
// usage:  xmpp_raw_client JID PASSWORD HOST     (SSL_CERT_FILE names the test CA)
// stdin:  raw XML | repeat N XML ("%n" in XML becomes 1..N) | big TO CHARACTERS | mark TEXT | quit
// stdout: connected JID | invite|answer|cancel|leave FROM REPLY|- MATCH | sent N | mark TEXT |
//         disconnected
#include <strophe.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {
xmpp_ctx_t *ctx;
xmpp_conn_t *conn;
bool up = false;
bool done = false;

void say(const std::string &s)
{
    std::printf("%s\n", s.c_str());
    std::fflush(stdout);
}

int onMessage(xmpp_conn_t *, xmpp_stanza_t *s, void *)
{
    // every element of the game's match namespace: invite, answer, cancel, leave
    for (xmpp_stanza_t *c = xmpp_stanza_get_children(s); c; c = xmpp_stanza_get_next(c)) {
        const char *ns = xmpp_stanza_is_tag(c) ? xmpp_stanza_get_ns(c) : nullptr;
        if (!ns || std::strcmp(ns, "urn:x-kodavci:match:0") != 0)
            continue;
        const char *from = xmpp_stanza_get_from(s);
        const char *reply = xmpp_stanza_get_attribute(c, "reply");
        const char *match = xmpp_stanza_get_attribute(c, "match");
        say(std::string(xmpp_stanza_get_name(c)) + " " + (from ? from : "-") + " " + (reply ? reply : "-") + " " +
            (match ? match : "-"));
    }
    return 1;
}

void onConn(xmpp_conn_t *c, xmpp_conn_event_t ev, int, xmpp_stream_error_t *, void *)
{
    if (ev == XMPP_CONN_CONNECT) {
        up = true;
        xmpp_handler_add(c, onMessage, nullptr, "message", nullptr, nullptr);
        xmpp_send_raw_string(c, "<presence><priority>-1</priority></presence>");
        say(std::string("connected ") + xmpp_conn_get_bound_jid(c));
    } else {
        up = false;
        done = true;
        say("disconnected");
    }
}

int onCertFail(const xmpp_tlscert_t *, const char *const msg)
{
    say(std::string("certfail ") + msg);
    return 0;
}

void replaceAll(std::string &s, const std::string &from, const std::string &to)
{
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

void command(const std::string &line)
{
    const size_t sp = line.find(' ');
    const std::string cmd = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
    if (cmd == "quit") {
        if (up)
            xmpp_disconnect(conn);
        else
            done = true;
    } else if (cmd == "mark") {
        say("mark " + rest);
    } else if (cmd == "raw") {
        xmpp_send_raw(conn, rest.data(), rest.size());
    } else if (cmd == "repeat") {
        const size_t sp2 = rest.find(' ');
        const int n = std::atoi(rest.substr(0, sp2).c_str());
        const std::string xml = rest.substr(sp2 + 1);
        for (int i = 1; i <= n; ++i) {
            std::string x = xml;
            replaceAll(x, "%n", std::to_string(i));
            xmpp_send_raw(conn, x.data(), x.size());
        }
        say("sent " + std::to_string(n));
    } else if (cmd == "big") {
        const size_t sp2 = rest.find(' ');
        const std::string to = rest.substr(0, sp2);
        const long n = std::atol(rest.substr(sp2 + 1).c_str());
        const std::string xml = "<message type='headline' to='" + to +
            "'><line xmlns='urn:x-kodavci:line:0' match='0' seq='1'>" + std::string(size_t(n), 'A') + "</line></message>";
        xmpp_send_raw(conn, xml.data(), xml.size());
        say("sent " + std::to_string(n));
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: xmpp_raw_client JID PASSWORD HOST\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    xmpp_initialize();
    ctx = xmpp_ctx_new(nullptr, nullptr);
    conn = xmpp_conn_new(ctx);
    xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_MANDATORY_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    xmpp_conn_set_jid(conn, argv[1]);
    xmpp_conn_set_pass(conn, argv[2]);
    xmpp_conn_set_certfail_handler(conn, onCertFail);
    if (xmpp_connect_client(conn, argv[3], 0, onConn, nullptr) != XMPP_EOK) {
        say("disconnected");
        return 1;
    }
    std::string pending;
    bool input = true;
    while (!done) {
        xmpp_run_once(ctx, 10);
        pollfd p{STDIN_FILENO, POLLIN, 0};
        while (input && poll(&p, 1, 0) > 0) {
            char buf[65536];
            const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                input = false;
                pending += "\nquit\n";
            } else {
                pending.append(buf, size_t(n));
            }
            for (size_t nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (!line.empty())
                    command(line);
            }
        }
    }
    xmpp_conn_release(conn);
    xmpp_ctx_free(ctx);
    xmpp_shutdown();
    return 0;
}
