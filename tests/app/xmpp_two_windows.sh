#!/usr/bin/env bash
# Two whole copies of the game, real windows on the offscreen platform, play one internet match
# through one prosody (xmpp_server.sh), each in a network namespace made for this run only:
#
#   S   the server, 192.168.81.1 towards A and 192.168.82.1 towards B
#   A   alice's game: its only route is to the server; kodavci.test is the server by its hosts file
#   B   bob's game, likewise on 192.168.82.0/24: A and B cannot reach each other
#
# Each logs in through the account dialog without a keyring (the password not remembered), alice
# invites bob by address from Invite…, bob accepts in the invitation box, both play until alice
# finds bob's code, a chat line goes each way, and both end with the result and one check code;
# then both join the lobby from its window and list each other.
#
# usage: xmpp_two_windows.sh XMPP_WINDOW_PLAYER     (root; skips with one line otherwise)
set -u
PLAYER=${1:?usage: xmpp_two_windows.sh XMPP_WINDOW_PLAYER}
HERE=$(cd "$(dirname "$0")" && pwd)
SRV=$HERE/../net/xmpp_server.sh

skip() { echo "SKIPPED: $*"; exit 0; }
[ "$(id -u)" = 0 ] || skip "the XMPP window test needs root (network namespaces)"
for tool in prosody prosodyctl openssl ip ss; do
    command -v "$tool" >/dev/null 2>&1 || skip "the XMPP window test needs $tool (tools/deps.sh: kodavci_test_packages)"
done
P=kw$$
S=$P-s; A=$P-a; B=$P-b
ip netns add "$P-try" 2>/dev/null || skip "no network namespaces here (ip netns add failed)"
ip netns del "$P-try"

D=$(mktemp -d "/tmp/kw$$.XXXX")
W=$D/w; mkdir -p "$W"
CA=$D/srv/ca.pem
FAILS=0
declare -A FD PIDS

cleanup() {
    local n
    for n in "${!PIDS[@]}"; do kill -9 "${PIDS[$n]}" 2>/dev/null; done
    "$SRV" down "$S" "$D/srv" >/dev/null 2>&1
    for n in "$A" "$B"; do ip netns del "$n" 2>/dev/null; rm -rf "/etc/netns/$n"; done
    rmdir /etc/netns 2>/dev/null
    [ -n "${KX_KEEP:-}" ] && { echo "kept $D"; return; }
    rm -rf "$D"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
trap '' PIPE

pass() { echo "PASS $*"; }
fail() { echo "FAIL $*"; FAILS=$((FAILS + 1)); }

# player NAME NS SEED: a whole game in NS, commands through a fifo, what it shows in W/NAME.out.
# No session bus and an empty runtime folder: no keyring to remember a password in.
player() {
    local name=$1 ns=$2 fd
    mkfifo "$W/$name.in"
    mkdir -p "$W/$name-config" "$W/$name-run" && chmod 700 "$W/$name-run"
    ip netns exec "$ns" env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY \
        SSL_CERT_FILE="$CA" XDG_CONFIG_HOME="$W/$name-config" XDG_RUNTIME_DIR="$W/$name-run" \
        HOME="$W/$name-config" QT_QPA_PLATFORM=offscreen \
        "$PLAYER" "$3" <"$W/$name.in" >"$W/$name.out" 2>"$W/$name.err" &
    PIDS[$name]=$!
    exec {fd}>"$W/$name.in"
    FD[$name]=$fd
}
to() { echo "$2" >&"${FD[$1]}" 2>/dev/null; }
count() { grep -cE "$2" "$W/$1.out" 2>/dev/null; }
# seen NAME REGEX [TIMEOUT_MS] [COUNT]: the player printed a line matching REGEX (COUNT times)
seen() {
    local n=$1 re=$2 ms=${3:-8000} c=${4:-1} i
    for ((i = 0; i <= ms; i += 20)); do
        [ "$(count "$n" "$re")" -ge "$c" ] && return 0
        sleep 0.02
    done
    return 1
}
value() { grep -E "^[0-9]+ $2 " "$W/$1.out" | tail -1 | cut -d' ' -f3-; }
show() { echo "  --- $1:"; sed 's/^/  /' "$W/$1.out" | tail -"${2:-25}"; sed 's/^/  err: /' "$W/$1.err" | tail -5; }

"$SRV" up "$S" "$D/srv" || { echo "FAIL the server did not start"; exit 1; }
for n in "$A" "$B"; do ip netns add "$n" || { echo "FAIL namespace $n"; exit 1; }; done
"$SRV" link "$S" "$D/srv" "$A" 1 && "$SRV" link "$S" "$D/srv" "$B" 2 || { echo "FAIL no links"; exit 1; }
# the account dialog takes no server address: the domain itself must lead to the server. No
# name server answers (SRV lookups fail at once), the hosts file names the server.
for i in 1 2; do
    ns=$A; [ "$i" = 2 ] && ns=$B
    mkdir -p "/etc/netns/$ns"
    printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' >"/etc/netns/$ns/resolv.conf"
    printf '127.0.0.1 localhost\n192.168.8%s.1 kodavci.test conference.kodavci.test\n' "$i" >"/etc/netns/$ns/hosts"
done

echo "== the only road is the server's"
if ! ip netns exec "$A" timeout 2 bash -c 'echo >/dev/tcp/192.168.82.2/1024' 2>/dev/null \
    && ip netns exec "$B" timeout 2 bash -c 'echo >/dev/tcp/192.168.82.1/5222' 2>/dev/null; then
    pass "A cannot reach B; B reaches the server"
else fail "routes: A $(ip -n "$A" route | tr '\n' ' ')"; fi

player a "$A" 11; player b "$B" 12
seen a "ready$" 15000 && seen b "ready$" 15000 || { show a; show b; fail "the games did not start"; exit 1; }

echo "== log-in through the account dialog"
ROOM=lobby-v1@conference.kodavci.test
to a "login alice@kodavci.test alice-pass $ROOM"; to b "login bob@kodavci.test bob-pass $ROOM"
if seen a "state Online$" 15000 && seen b "state Online$" 15000 \
    && seen a "account Logged in as alice@kodavci.test\.$" 2000 && seen b "account Logged in as bob@kodavci.test\.$" 2000; then
    pass "both logged in over TLS; the dialogs say as whom"
else show a; show b; fail "log-in"; fi
to a close-account; to b close-account

echo "== the invitation"
to a "invite bob@kodavci.test"
seen a "invite-line Invitation sent to bob@kodavci.test; waiting for the answer…$" 3000 || { show a; fail "the Invite… dialog's line"; }
if seen b "invitation alice@kodavci.test/kodavci invites you to a match\.$|invitation alice@kodavci.test invites you to a match\.$" 8000; then
    pass "bob's invitation box: $(value b invitation)"
else show b; fail "bob was not invited"; fi
to b accept
if seen a "match internet own=[0-9]{4} peer=[0-9]{4}$" 8000 && seen b "match internet own=[0-9]{4} peer=[0-9]{4}$" 8000; then
    m_a=$(value a match); m_b=$(value b match)
    oa=${m_a#internet own=}; oa=${oa%% *}; pa=${m_a##*peer=}
    ob=${m_b#internet own=}; ob=${ob%% *}; pb=${m_b##*peer=}
    [ "$pa" = "$ob" ] && [ "$pb" = "$oa" ] \
        && pass "an internet match on both sides, guess boxes open, each with the other's code" \
        || fail "codes crossed wrongly: alice $m_a, bob $m_b"
else show a; show b; fail "the match did not start on both sides"; fi
seen b "invitation -$" 1000 && pass "the invitation box is gone" || fail "the invitation box stays"
if seen a "check [0-9]{6}$" 3000 && seen b "check [0-9]{6}$" 3000; then
    [ "$(value a check)" = "$(value b check)" ] && pass "the same check code on both sides: $(value a check)" \
        || fail "check codes $(value a check) and $(value b check)"
else show a; show b; fail "no check code shown"; fi

echo "== the match"
to a "guess miss"; to b "guess miss"
seen a "lines 1 1$" 8000 && seen b "lines 1 1$" 8000 && pass "round 1: both missed, each sees the other's guess" \
    || { show a; show b; fail "round 1"; }
to b "chat Sıra sende, <b>alice</b>!"
seen a "chat .*Sıra sende, <b>alice</b>!" 8000 && pass "bob's chat line reaches alice's chat window as plain text" \
    || { show a; fail "chat bob -> alice"; }
to a "guess hit"; to b "guess miss"
if seen a "over .+" 8000 && seen b "over .+" 8000; then
    [ "$(value a over)" = "First player won! Congratulations!" ] && [ "$(value b over)" = "Our opponent has found out our code. We lost. How sad." ] \
        && pass "alice found bob's code in round 2: she won, he lost" || { show a; show b; fail "results: '$(value a over)' / '$(value b over)'"; }
    seen a "status We won!$" 2000 && pass "alice's status line: We won!" || fail "alice's status line: $(value a status)"
    [ "$(value a revealed)" = "$ob" ] && [ "$(value b revealed)" = "$oa" ] && pass "each is shown the other's code at the end" \
        || fail "shown at the end: alice $(value a revealed), bob $(value b revealed)"
else show a; show b; fail "the match did not end"; fi
to a "chat İyi oyundu & teşekkürler"
seen b "chat .*İyi oyundu & teşekkürler" 8000 && pass "alice's chat line reaches bob's chat window" || { show b; fail "chat alice -> bob"; }
[ "$(value a check)" = "$(value b check)" ] && [ "$(count a '^[0-9]+ check ')" = 1 ] && [ "$(count b '^[0-9]+ check ')" = 1 ] \
    && pass "both end with the check code they began with" || fail "the check codes changed: $(value a check) $(value b check)"

echo "== the lobby"
to a "lobby alice"; to b "lobby bob"
seen a "lobby alice \\(you\\):open for a match bob:open for a match$" 8000 \
    && seen b "lobby alice:open for a match bob \\(you\\):open for a match$" 8000 \
    && pass "each sees the other in the lobby's list: $(value a lobby)" \
    || { show a; show b; fail "the lobby's list"; }

if grep -c "^[0-9]* error" "$W/a.out" "$W/b.out" | grep -qv ':0$'; then
    grep -h "^[0-9]* error" "$W/a.out" "$W/b.out"; fail "the players could not do what they were told"
fi
for n in a b; do to "$n" quit; done
for n in a b; do
    for _ in $(seq 200); do kill -0 "${PIDS[$n]}" 2>/dev/null || break; sleep 0.05; done
    wait "${PIDS[$n]}"; rc=$?; unset "PIDS[$n]"
    [ "$rc" = 0 ] || fail "$n's game ended with status $rc"
done
pw=$(grep -rlaE "alice-pass|bob-pass|YWxpY2UtcGFzcw|Ym9iLXBhc3M" "$W/a-config" "$W/b-config" "$W/a-run" "$W/b-run" 2>/dev/null)
[ -z "$pw" ] && pass "no password in any file the games wrote" || fail "a password in $pw"

echo "xmpp two windows: $FAILS failed"
[ "$FAILS" = 0 ]
