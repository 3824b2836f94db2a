#!/usr/bin/env bash
# An XMPP server for the tests and benchmarks: prosody in a network namespace of its own, with
# its own config, data folder, pid file, log and a certificate authority made here, so nothing
# of the machine's own server (if any) is used or touched.
#
#   namespace   NAME, loopback only until `link` adds a client namespace behind a veth pair
#   domain      kodavci.test (rooms on conference.kodavci.test; mismatch.test is served with the
#               certificate of kodavci.test, for the "certificate not valid" case)
#   accounts    alice, bob, carol, dave @kodavci.test (password NAME-pass), eve@mismatch.test
#   lobby       lobby-v1@conference.kodavci.test, persistent, made through the admin shell
#   TLS         required before SASL; a client trusts the CA through SSL_CERT_FILE=DIR/ca.pem
#
# usage: xmpp_server.sh up NAME DIR [--register] [--debug] [--players N] [--limits]
#                   DIR: at most 90 characters; --debug logs every stanza the server handles;
#                   --players N adds player1..playerN @kodavci.test (password player-pass);
#                   --limits reads each client at 10kb/s, as Debian's own config does
#        xmpp_server.sh link NAME DIR CLIENT_NS N   veth between the server's and CLIENT_NS: the
#                                                  server is 192.168.8N.1, the client .2
#        xmpp_server.sh freeze|thaw|kill|restart|down NAME DIR
# Debian packages: prosody openssl iproute2.
set -u
VERB=${1:?verb}; NAME=${2:?name}; D=${3:?dir}; shift 3
DOMAIN=kodavci.test
MUC=conference.$DOMAIN
ROOM=lobby-v1@$MUC

die() { echo "xmpp_server: $*" >&2; exit 1; }
in_ns() { ip netns exec "$NAME" "$@"; }
pid() { cat "$D/server.pid" 2>/dev/null; }
# the pid is alive and in our namespace: nothing else is ever signalled
ours() { local p; p=$(pid) && [ -n "$p" ] && kill -0 "$p" 2>/dev/null && [ "$(ip netns identify "$p" 2>/dev/null)" = "$NAME" ]; }
ctl() { in_ns prosodyctl --config "$D/prosody.cfg.lua" "$@" 2>&1 | grep -v -e '^\*' -e lua-unbound -e '^$'; return "${PIPESTATUS[0]}"; }

certs() {
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 30 -keyout "$D/ca.key" \
        -out "$D/ca.pem" -subj "/CN=Kodavci test CA $NAME" -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" >"$D/openssl.log" 2>&1 || die "no CA"
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$D/server.key" -out "$D/server.csr" \
        -subj "/CN=$DOMAIN" >>"$D/openssl.log" 2>&1 || die "no key"
    printf 'subjectAltName=DNS:%s,DNS:%s\nbasicConstraints=critical,CA:FALSE\nextendedKeyUsage=serverAuth\n' \
        "$DOMAIN" "$MUC" >"$D/ext.cnf"
    openssl x509 -req -in "$D/server.csr" -CA "$D/ca.pem" -CAkey "$D/ca.key" -CAcreateserial -days 30 \
        -extfile "$D/ext.cnf" -out "$D/server.crt" >>"$D/openssl.log" 2>&1 || die "no certificate"
}

config() {
    cat <<EOF
run_as_root = true -- started by root inside its own namespace
daemonize = false
pidfile = "$D/prosody.pid"
data_path = "$D/data"
admin_socket = "$D/admin.sock"
log = { $LEVEL = "$D/prosody.log" }
interfaces = { "*" }
c2s_ports = { 5222 }
c2s_direct_tls_ports = { }
legacy_ssl_ports = { }
s2s_ports = { }
http_ports = { }
https_ports = { }
modules_enabled = { "disco"; "roster"; "saslauth"; "tls"; "ping"; "carbons"; "register"; "admin_shell"; "posix"; "smacks"$STANZA_DEBUG$LIMITS }
limits = { c2s = { rate = "10kb/s"; burst = "2s"; } } -- Debian's own, with --limits
modules_disabled = { "s2s" }
authentication = "internal_hashed"
storage = "internal"
c2s_require_encryption = true
allow_unencrypted_plain_auth = false
allow_registration = $REGISTER
registration_throttle_max = 1000
min_seconds_between_registrations = 0
ssl = { certificate = "$D/server.crt"; key = "$D/server.key"; }
VirtualHost "$DOMAIN"
VirtualHost "mismatch.test"
  ssl = { certificate = "$D/server.crt"; key = "$D/server.key"; }
Component "$MUC" "muc"
EOF
}

start() {
    ours && return 0
    rm -f "$D/server.pid"
    # every inherited descriptor above 2 closed, so the server never holds a caller's pipe open
    ( for f in /proc/self/fd/*; do f=${f##*/}; [ "$f" -gt 2 ] && eval "exec $f>&-"; done 2>/dev/null
      exec ip netns exec "$NAME" prosody -F --config "$D/prosody.cfg.lua" ) >>"$D/stdout.log" 2>&1 </dev/null &
    echo $! >"$D/server.pid"
    for _ in $(seq 250); do
        kill -0 "$(pid)" 2>/dev/null || break
        in_ns ss -Hltn "sport = :5222" | grep -q . && return 0
        sleep 0.02
    done
    tail -20 "$D/prosody.log" "$D/stdout.log" >&2
    return 1
}

stop() { # SIGNAL
    ours || { rm -f "$D/server.pid"; return 0; }
    local p; p=$(pid)
    kill -CONT "$p" 2>/dev/null; kill "-$1" "$p" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$p" 2>/dev/null && kill -9 "$p" 2>/dev/null
    rm -f "$D/server.pid"
}

case $VERB in
up)
    REGISTER=false LEVEL=info STANZA_DEBUG= PLAYERS=0 LIMITS=
    # --debug: every stanza the server handles in its log (mod_stanza_debug)
    while [ $# -gt 0 ]; do
        case $1 in
            --register) REGISTER=true ;;
            --debug) LEVEL=debug; STANZA_DEBUG='; "stanza_debug"' ;;
            --players) PLAYERS=${2:-0}; shift ;;
            --limits) LIMITS='; "limits"' ;;
        esac
        shift
    done
    [ ${#D} -le 90 ] || die "the work dir's path is too long for prosody's admin socket"
    command -v prosody >/dev/null && command -v prosodyctl >/dev/null || die "prosody is not installed"
    mkdir -p "$D/data" && chmod 755 "$D" || die "cannot make $D"
    certs
    config >"$D/prosody.cfg.lua"
    ip netns add "$NAME" || die "cannot add namespace $NAME"
    ip -n "$NAME" link set lo up
    start || die "prosody did not start"
    for u in alice bob carol dave; do ctl register "$u" "$DOMAIN" "$u-pass" >/dev/null || die "register $u"; done
    ctl register eve mismatch.test eve-pass >/dev/null || die "register eve"
    ctl shell "local r, e = muc:create(\"$ROOM\", { persistent = true; public = true; }); if not r then return nil, e end; r:save(true); return true, \"ok\"" \
        >"$D/room.log" 2>&1 || { cat "$D/room.log" >&2; die "no lobby"; }
    if [ "$PLAYERS" -gt 0 ]; then
        ctl shell "for i = 1, $PLAYERS do local ok, e = user:create(\"player\"..i..\"@$DOMAIN\", \"player-pass\"); if not ok then return nil, e end end; return true, \"ok\"" \
            >"$D/players.log" 2>&1 || { cat "$D/players.log" >&2; die "players not made"; }
    fi
    ;;
link)
    CLIENT=${1:?client namespace}; N=${2:?subnet digit}
    ip -n "$NAME" link add "xs$N" type veth peer name eth0 netns "$CLIENT" || die "no veth"
    ip -n "$NAME" addr add "192.168.8$N.1/24" dev "xs$N"; ip -n "$NAME" link set "xs$N" up
    ip -n "$CLIENT" addr add "192.168.8$N.2/24" dev eth0; ip -n "$CLIENT" link set eth0 up
    ip -n "$CLIENT" link set lo up
    ;;
freeze) ours && kill -STOP "$(pid)" ;;
thaw) ours && kill -CONT "$(pid)" ;;
kill) stop KILL ;;
restart) stop TERM; start || die "prosody did not start again" ;;
down)
    stop TERM
    ip netns del "$NAME" 2>/dev/null
    [ -f "$D/prosody.cfg.lua" ] && rm -rf "$D"
    ;;
*) die "unknown verb $VERB" ;;
esac
