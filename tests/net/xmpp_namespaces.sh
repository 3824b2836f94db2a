#!/usr/bin/env bash
# The XMPP road against a real server, in network namespaces made for this run only (named
# after its pid, so parallel runs never meet):
#
#   S   prosody (xmpp_server.sh), 192.168.81.1 towards A and 192.168.82.1 towards B
#   A   alice's game: its only route is to the server (veth 192.168.81.0/24)
#   B   bob's game, likewise on 192.168.82.0/24: A and B cannot reach each other
#   C   an isolated namespace (loopback only) for the log-ins that cannot reach a server
#
# Two probes (the real XmppRoad) log in, meet in the lobby and by invitation, play sealed lines
# both ways with chat; a stranger on the server (xmpp_raw_client) forges lines, floods
# invitations and sends a stanza far over the limit; the server is frozen, killed and
# restarted under a running match; and each failing log-in gets its own failure.
#
# usage: xmpp_namespaces.sh XMPP_PROBE XMPP_RAW_CLIENT     (root; skips with one line otherwise)
set -u
PROBE=${1:?usage: xmpp_namespaces.sh XMPP_PROBE XMPP_RAW_CLIENT}
RAW=${2:?usage: xmpp_namespaces.sh XMPP_PROBE XMPP_RAW_CLIENT}
HERE=$(cd "$(dirname "$0")" && pwd)
SRV=$HERE/xmpp_server.sh

skip() { echo "SKIPPED: $*"; exit 0; }
[ "$(id -u)" = 0 ] || skip "the XMPP test needs root (network namespaces)"
for tool in prosody prosodyctl openssl ip ss python3; do
    command -v "$tool" >/dev/null 2>&1 || skip "the XMPP test needs $tool (tools/deps.sh: kodavci_test_packages)"
done
P=kx$$
S=$P-s; A=$P-a; B=$P-b; C=$P-c
ip netns add "$P-try" 2>/dev/null || skip "no network namespaces here (ip netns add failed)"
ip netns del "$P-try"

D=$(mktemp -d "/tmp/kx$$.XXXX")
W=$D/w; mkdir -p "$W"
CA=$D/srv/ca.pem
FAILS=0
declare -A FD PIDS

cleanup() {
    local n
    for n in "${!PIDS[@]}"; do kill -9 "${PIDS[$n]}" 2>/dev/null; done
    [ -n "${KX_KEEP:-}" ] && cp "$D/srv/prosody.log" "$D/" 2>/dev/null
    "$SRV" down "$S" "$D/srv" >/dev/null 2>&1
    for n in "$A" "$B" "$C"; do ip netns del "$n" 2>/dev/null; rm -rf "/etc/netns/$n"; done
    rmdir /etc/netns 2>/dev/null
    [ -n "${KX_KEEP:-}" ] && { echo "kept $D"; return; }
    rm -rf "$D"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# a probe that has ended must not end the script when it is written to
trap '' PIPE

pass() { echo "PASS $*"; }
fail() { echo "FAIL $*"; FAILS=$((FAILS + 1)); }

# probe NAME NS [OPTIONS...]: a probe in NS, commands through a fifo, events in W/NAME.out
probe() {
    local name=$1 ns=$2 fd; shift 2
    mkfifo "$W/$name.in"
    ip netns exec "$ns" env SSL_CERT_FILE="${PROBE_CA-$CA}" QT_LOGGING_RULES="kodavci.net.info=true" \
        "$PROBE" "$@" <"$W/$name.in" >"$W/$name.out" 2>"$W/$name.err" &
    PIDS[$name]=$!
    exec {fd}>"$W/$name.in"
    FD[$name]=$fd
}
# raw NAME JID PASSWORD: a stranger's client on the server's own loopback
raw() {
    local name=$1 fd
    mkfifo "$W/$name.in"
    ip netns exec "$S" env SSL_CERT_FILE="$CA" "$RAW" "$2" "$3" 127.0.0.1 <"$W/$name.in" >"$W/$name.out" 2>&1 &
    PIDS[$name]=$!
    exec {fd}>"$W/$name.in"
    FD[$name]=$fd
}
to() { echo "$2" >&"${FD[$1]}" 2>/dev/null; }
bye() {
    local n
    for n in "$@"; do
        [ -n "${FD[$n]:-}" ] || continue
        to "$n" quit
        exec {FD[$n]}>&-
        for _ in $(seq 100); do kill -0 "${PIDS[$n]}" 2>/dev/null || break; sleep 0.05; done
        kill -9 "${PIDS[$n]}" 2>/dev/null
        wait "${PIDS[$n]}" 2>/dev/null
        unset "FD[$n]" "PIDS[$n]"
    done
}
count() { grep -cE "$2" "$W/$1.out" 2>/dev/null; }
# seen NAME REGEX [TIMEOUT_MS] [COUNT]: the probe printed a line matching REGEX (COUNT times)
seen() {
    local n=$1 re=$2 ms=${3:-5000} c=${4:-1} i
    for ((i = 0; i <= ms; i += 20)); do
        [ "$(count "$n" "$re")" -ge "$c" ] && return 0
        sleep 0.02
    done
    return 1
}
# at NAME REGEX [NTH]: the milliseconds of the NTH line matching REGEX
at() { grep -E "$2" "$W/$1.out" | sed -n "${3:-1}p" | cut -d' ' -f1; }
last() { grep -E "$2" "$W/$1.out" | tail -1 | cut -d' ' -f1; }
show() { echo "  --- $1:"; sed 's/^/  /' "$W/$1.out" | tail -"${2:-15}"; }
mem() { to "$1" mem; seen "$1" "^[0-9]+ mem " 2000 "$2"; grep -E '^[0-9]+ mem ' "$W/$1.out" | sed -n "${2}p" | cut -d' ' -f3; }

"$SRV" up "$S" "$D/srv" --register --debug || { echo "FAIL the server did not start"; exit 1; }
for n in "$A" "$B" "$C"; do ip netns add "$n" || { echo "FAIL namespace $n"; exit 1; }; done
"$SRV" link "$S" "$D/srv" "$A" 1 && "$SRV" link "$S" "$D/srv" "$B" 2 || { echo "FAIL no links"; exit 1; }
ip -n "$C" link set lo up
# A's resolver asks its own loopback, where nothing answers: a name that is not the server's
# fails at once instead of waiting for the machine's name server
mkdir -p "/etc/netns/$A" && printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' >"/etc/netns/$A/resolv.conf"
ROOM=lobby-v1@conference.kodavci.test
OPTS=(--ping 500 --reconnect 300 --invite-timeout 1500)

echo "== the only road is the server's"
if ! ip netns exec "$A" timeout 2 bash -c 'echo >/dev/tcp/192.168.82.2/1024' 2>/dev/null \
    && ip netns exec "$A" timeout 2 bash -c 'echo >/dev/tcp/192.168.81.1/5222' 2>/dev/null; then
    pass "A reaches the server and not B"
else fail "A's routes: $(ip -n "$A" route | tr '\n' ' ')"; fi

echo "== log-in"
# both through the connection, the peer port a match has whichever road it takes
probe a "$A" "${OPTS[@]}" --manager; probe b "$B" "${OPTS[@]}" --manager
to a "login alice@kodavci.test alice-pass 192.168.81.1"; to b "login bob@kodavci.test bob-pass 192.168.82.1"
if seen a "online alice@kodavci.test/kodavci$" && seen b "online bob@kodavci.test/kodavci$"; then
    pass "alice and bob online over TLS with the game's resource ($(at a ' state Online') and $(at b ' state Online') ms)"
else show a; show b; fail "log-in"; fi

echo "== the lobby"
to a "join $ROOM alice"; to b "join $ROOM bob"
seen a "room-joined" && seen b "room-joined" || fail "joining the lobby"
to a "state looking 1520"
if seen b "presence alice on looking 1520 other alice@kodavci.test/kodavci$"; then
    pass "bob sees alice looking, her rating and where to invite her"
else show b; fail "lobby state"; fi
seen a "presence bob on open 0 other bob@kodavci.test/kodavci$" && seen a "presence alice on looking 1520 own" \
    && pass "alice sees bob and herself" || { show a; fail "alice's lobby"; }
to a "say hello <b>room</b> & all"
seen b "room-line alice hello <b>room</b> & all$" && pass "a room line reaches bob as plain text" || { show b; fail "room line"; }

echo "== invitations: declined, unanswered, accepted"
to a "invite bob@kodavci.test"
seen b "invited alice@kodavci.test/kodavci$" || fail "bob was not invited"
to b decline
seen a "declined bob@kodavci.test$" && pass "a declined invitation is told" || { show a; fail "decline"; }
sleep 1.05
to a "invite bob@kodavci.test"
seen b "invited alice@kodavci.test/kodavci$" 3000 2 || fail "second invitation"
if seen a "unanswered bob@kodavci.test$" 3000 && seen b "withdrawn alice@kodavci.test/kodavci$" 1000; then
    pass "no answer in time: the inviter is told, the box goes away ($(( $(at a unanswered) - $(last b 'invited') )) ms after the box)"
else show a; show b; fail "unanswered"; fi
sleep 1.05
to a "mark inviting"; to a "invite bob@kodavci.test"
seen b "invited alice@kodavci.test/kodavci$" 3000 3 || fail "third invitation"
to b accept
if seen a "established bob@kodavci.test/kodavci$" && seen b "established alice@kodavci.test/kodavci$" \
    && seen a "code [0-9]{6}$" && seen b "code [0-9]{6}$"; then
    ca=$(grep -E ' code ' "$W/a.out" | tail -1 | cut -d' ' -f3); cb=$(grep -E ' code ' "$W/b.out" | tail -1 | cut -d' ' -f3)
    [ "$ca" = "$cb" ] && pass "accepted: both sides start the match with the same check code $ca" || fail "check codes $ca and $cb"
else show a; show b; fail "accept"; fi

echo "== sealed lines both ways"
to a "send !1234"; to b "send !5678"
seen b "received !1234$" && seen a "received !5678$" && pass "the codes crossed" || { show a; show b; fail "codes"; }
to a "send 5678"; seen b "received 5678$" && pass "a guess arrives" || fail "guess"
to b "send *merhaba secret-chat-words <i>"
seen a "received \*merhaba secret-chat-words <i>$" && pass "a chat line arrives" || { show a; fail "chat"; }
grep -q "status Connected over XMPP: bob@kodavci.test/kodavci$" "$W/a.out" && pass "the status line names the road" || fail "status line"
to a rematch
seen a "rematch listening=0 stays=1$" 2000 && pass "a new match keeps the XMPP peer, which is sent the new code" || fail "rematch"
sleep 0.3
clear=$(grep -c "secret-chat-words" "$D/srv/prosody.log"); lines=$(grep -c "urn:x-kodavci:line:0" "$D/srv/prosody.log")
if [ "$clear" = 0 ] && [ "$lines" -gt 0 ]; then
    pass "the server's debug log holds the lines ($lines mentions), and none of their words"
else fail "the server's log: $lines mentions of lines, $clear of the chat's words"; fi

echo "== a stranger: forged lines, a huge stanza, an invitation flood"
raw c carol@kodavci.test carol-pass; raw d dave@kodavci.test dave-pass
for _ in $(seq 100); do [ "$(cat "$W/c.out" "$W/d.out" | grep -c '^connected')" = 2 ] && break; sleep 0.05; done
[ "$(cat "$W/c.out" "$W/d.out" | grep -c '^connected')" = 2 ] || fail "the strangers did not log in"
m0=$(mem a 1)
to c "raw <message type='headline' to='alice@kodavci.test/kodavci'><line xmlns='urn:x-kodavci:line:0' match='abc' seq='2'>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</line></message>"
to c "big alice@kodavci.test/kodavci 100000"
to c "raw <message type='headline' to='alice@kodavci.test/kodavci'>$(printf '<x>%.0s' $(seq 300))$(printf '</x>%.0s' $(seq 300))</message>"
to c "repeat 3000 <message type='headline' to='alice@kodavci.test/kodavci'><line xmlns='urn:x-kodavci:line:0' match='abc' seq='%n'>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</line></message>"
for _ in $(seq 250); do [ "$(grep -c 'not from the peer' "$W/a.err")" -ge 3001 ] && break; sleep 0.02; done
m1=$(mem a 2)
to b "send *still here"
seen a "received \*still here$" && [ "$(count a 'received')" -eq 3 ] \
    && pass "3,001 forged lines dropped and none shown; the match goes on" || { show a; fail "forged lines"; }
[ "$(grep -c "dropped a stanza over 65536 bytes" "$W/a.err")" = 2 ] \
    && pass "a stanza of 100,000 characters and one nested 300 deep dropped unread" || fail "huge or deep stanza"
[ "$(grep -c 'not from the peer' "$W/a.err")" -ge 3001 ] || fail "not every forged line was logged as dropped"
grep -q "match='abc'" "$W/a.err" && fail "a forged line's markup reached the log unescaped"
if [ -n "${KODAVCI_SANITIZED:-}" ]; then
    echo "note: memory under the flood not judged in a sanitizer build ($m0 -> $m1 KiB)"
elif [ -n "$m0" ] && [ -n "$m1" ] && [ $((m1 - m0)) -lt 3072 ]; then
    pass "memory flat under the flood: $m0 KiB before, $m1 KiB after"
else fail "memory under the flood: $m0 -> $m1 KiB"; fi
KEY=$(head -c 32 /dev/urandom | base64)
to c "repeat 20 <message type='headline' to='bob@kodavci.test/kodavci'><invite xmlns='urn:x-kodavci:match:0' match='c%n' key='$KEY'/></message>"
seen c "answer bob@kodavci.test/kodavci busy c1" 3000 && sleep 0.3
if [ "$(count c '^answer')" = 1 ] && [ "$(count b 'invited carol')" = 0 ]; then
    pass "20 invitations in a burst while playing: the first answered busy, the rest not looked at"
else show c; fail "invitations during a match"; fi

echo "== leaving the match"
to a end
seen b "lost$" 2000 && pass "bob hears that alice left the match" || { show b; fail "end"; }

echo "== one invitation box at a time"
sleep 1.05
to c "repeat 50 <message type='headline' to='bob@kodavci.test/kodavci'><invite xmlns='urn:x-kodavci:match:0' match='f%n' key='$KEY'/></message>"
seen b "invited carol@kodavci.test/" 3000 || fail "carol's invitation"
to d "raw <message type='headline' to='bob@kodavci.test/kodavci'><invite xmlns='urn:x-kodavci:match:0' match='d1' key='$KEY'/></message>"
seen d "answer bob@kodavci.test/kodavci busy d1" 3000 && [ "$(count b 'invited')" = 4 ] \
    && pass "with carol's box open: dave is answered busy, carol's other 49 not looked at" || { show b; show d; fail "one box"; }
to b decline
seen c "answer bob@kodavci.test/kodavci decline f1" 3000 && pass "the box's own answer goes to carol" || { show c; fail "flood decline"; }
# an acceptance that crosses the inviter's withdrawal: the accepting side is told the match is off
CJ=$(grep '^connected' "$W/c.out" | cut -d' ' -f2)
to a "invite $CJ"
if seen c "invite alice@kodavci.test/kodavci - " 3000 && seen c "cancel alice@kodavci.test/kodavci - " 3000; then
    M=$(grep '^invite' "$W/c.out" | tail -1 | cut -d' ' -f4)
    to c "raw <message type='headline' to='alice@kodavci.test/kodavci'><answer xmlns='urn:x-kodavci:match:0' match='$M' reply='accept' key='$KEY'/></message>"
    seen c "leave alice@kodavci.test/kodavci - $M" 3000 && ! grep -q "established $CJ" "$W/a.out" \
        && pass "an acceptance after the invitation was withdrawn is answered: the match is off" || { show c; show a; fail "late acceptance"; }
else show c; fail "carol's invitation and its withdrawal"; fi
bye c d

echo "== the server frozen during a match"
sleep 1.05
# from the lobby's list this time: the occupant's address, each side named by its nickname
to a "invite $ROOM/bob"
seen b "invited alice@kodavci.test/kodavci$" 3000 4 && to b accept
if seen a "established bob@kodavci.test/kodavci$" 3000 2 && seen b "established alice@kodavci.test/kodavci" 3000 2; then
    pass "a match from the lobby's list: the occupant invited where its game said, the inviter shown by the address the server vouches for"
else show a; show b; fail "the second match (from the lobby) did not start"; fi
to a "mark frozen"; to b "mark frozen"
"$SRV" freeze "$S" "$D/srv"
if seen a "failed ConnectionLost" 4000 && seen b "failed ConnectionLost" 4000 && seen b "lost$" 100 2; then
    pass "a frozen server noticed by pings (every 500 ms) after $(( $(at a 'failed ConnectionLost') - $(at a 'mark frozen') )) and $(( $(at b 'failed ConnectionLost') - $(at b 'mark frozen') )) ms; the match ends as lost"
    [ $(( $(at a 'failed ConnectionLost') - $(at a 'mark frozen') )) -le 2000 ] || fail "noticed later than 2 pings (plus their answer time)"
else show a; show b; fail "frozen server"; fi
seen a "state Reconnecting" 2000 || fail "alice is not reconnecting"
sleep 1
"$SRV" thaw "$S" "$D/srv"; to a "mark thawed"
if seen a "state Online" 8000 2 && seen b "state Online" 8000 2; then
    pass "after the thaw both log in again by themselves ($(( $(last a 'state Online') - $(at a 'mark thawed') )) ms)"
else show a; show b; fail "reconnect after thaw"; fi
seen a "presence bob on" 4000 2 && pass "and are back in the lobby" || { show a; fail "lobby after reconnect"; }

echo "== the server killed and restarted"
to a "mark killed"
"$SRV" kill "$S" "$D/srv"
seen a "failed ConnectionLost" 3000 2 && seen b "failed ConnectionLost" 3000 2 \
    && pass "a killed server: the loss is seen $(( $(last a 'failed ConnectionLost') - $(at a 'mark killed') )) ms later" || fail "kill"
"$SRV" restart "$S" "$D/srv"; to a "mark restarted"
seen a "state Online" 10000 3 && seen b "state Online" 10000 3 \
    && pass "after the restart both are back ($(( $(last a 'state Online') - $(at a 'mark restarted') )) ms)" || { show a; fail "restart"; }
seen b "presence alice on" 4000 3 || fail "bob did not see alice again in the lobby"

echo "== the server stopped in order (SIGTERM) and started again"
to a "mark stopping"
"$SRV" restart "$S" "$D/srv"
seen a "failed ConnectionLost" 5000 3 && seen b "failed ConnectionLost" 5000 3 \
    && pass "a stopped server: the loss is seen $(( $(last a 'failed ConnectionLost') - $(at a 'mark stopping') )) ms after the signal" || { show a; fail "stop"; }
seen a "state Online" 10000 4 && seen b "state Online" 10000 4 && pass "and both are back after its start" || { show a; fail "start after stop"; }
seen b "presence alice on" 4000 4 || fail "bob did not see alice again in the lobby after the stop"

echo "== a game that dies in the lobby"
gone=$(count a "presence bob off"); to a "mark bob-killed"; kill -9 "${PIDS[b]}"; wait "${PIDS[b]}" 2>/dev/null; exec {FD[b]}>&-; unset "FD[b]" "PIDS[b]"
seen a "presence bob off" 3000 $((gone + 1)) && pass "bob's game killed: he leaves alice's list $(( $(last a 'presence bob off') - $(at a 'mark bob-killed') )) ms later (no stream management)" \
    || { show a; fail "a dead copy stays in the lobby"; }

echo "== log-ins that fail"
# login NAME NS EXPECTED COMMAND [OPTIONS...]
login() {
    local n=$1 ns=$2 want=$3 cmd=$4; shift 4
    probe "$n" "$ns" "$@"; to "$n" "$cmd"
    if seen "$n" "failed $want " 6000; then pass "$want: $(grep -E "failed $want" "$W/$n.out" | head -1 | cut -d' ' -f4-) ($(at "$n" "failed") ms)"
    else show "$n"; fail "$want expected"; fi
    bye "$n"
}
login f1 "$A" WrongPassword "login alice@kodavci.test wrong-pass 192.168.81.1"
login f2 "$A" CertificateInvalid "login eve@mismatch.test eve-pass 192.168.81.1"
PROBE_CA=/nonexistent login f3 "$A" CertificateInvalid "login alice@kodavci.test alice-pass 192.168.81.1"
login f4 "$A" RegistrationRefused "register alice@kodavci.test other-pass 192.168.81.1"
login f5 "$C" NoNetwork "login alice@kodavci.test alice-pass 192.168.99.1"
login f6 "$C" ServerNotFound "login alice@kodavci.test alice-pass 127.0.0.1"
login f7 "$A" ServerNotFound "login alice@nowhere.invalid alice-pass"
login f7b "$C" NoNetwork "login alice@nowhere.invalid alice-pass"
ip netns exec "$C" python3 -c 'import socket,time; s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(("127.0.0.1",5222)); s.listen(); c=s.accept(); time.sleep(30)' &
SILENT=$!; PIDS[silent]=$SILENT; sleep 0.3
login f8 "$C" TimedOut "login alice@kodavci.test alice-pass 127.0.0.1" --deadline 800
kill "$SILENT" 2>/dev/null; unset "PIDS[silent]"
probe g "$A"; to g "register newbie@kodavci.test newbie-pass 192.168.81.1"
seen g "online newbie@kodavci.test/kodavci$" && pass "an account made in-band, then logged in ($(at g ' state Online') ms)" || { show g; fail "registration"; }
bye g
probe h "$A"; to h "login alice@kodavci.test alice-pass 192.168.81.1"
seen h "state Online" && seen a "failed AccountInUse " 3000 && seen a "state Offline" 1000 \
    && pass "alice's account logged in by another copy: the first hears it is in use and stays offline" || { show a; show h; fail "account in use"; }
bye h

echo "== quitting in the middle of a log-in"
# the thread nothing waits for may be inside the TLS library as the program ends
codes=
for i in $(seq 24); do
    (echo "login bob@kodavci.test bob-pass 192.168.81.1"; sleep "0.00$((i % 10))"; echo quit) \
        | ip netns exec "$A" env SSL_CERT_FILE="$CA" "$PROBE" >/dev/null 2>&1
    codes="$codes$? "
done
[ -z "$(echo "$codes" | tr -d '0 ')" ] && pass "24 games quit at every moment of a log-in, each with status 0" || fail "exit statuses: $codes"

echo "== the window thread"
bye a
stall=$(grep -E ' stall-max ' "$W/a.out" | cut -d' ' -f3)
[ -n "$stall" ] && [ "$stall" -lt 50 ] && pass "alice's longest event on the window thread: $stall ms" || fail "stall $stall ms"

echo "xmpp namespaces: $FAILS failed"
[ "$FAILS" = 0 ]
