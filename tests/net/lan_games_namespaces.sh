#!/usr/bin/env bash
# Two computers on one home network, in network namespaces: each with its own system bus and
# Avahi daemon. alice listens and advertises; bob lists her game in the Connect dialog,
# connects by the row, and they play the first messages; bob leaves, alice offers her game
# again and quits, and bob sees the row go.
#   lan_games_namespaces.sh PROBE [ipv6]   (root; prints one "SKIP:" line when it cannot run here)
# ipv6: the daemons speak IPv6 only, so the row's address is link-local and needs its interface.
set -u
probe=${1:?usage: lan_games_namespaces.sh PROBE [ipv6]}
mode=${2:-ipv4}
use_ipv4=yes
[ "$mode" = ipv6 ] && use_ipv4=no

skip() { echo "SKIP: $*"; exit 0; }
[ "$(id -u)" = 0 ] || skip "needs root for network namespaces"
for tool in ip dbus-daemon avahi-daemon mount; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (packages iproute2, dbus, avahi-daemon)"
done
[ -f /usr/share/dbus-1/system.d/avahi-dbus.conf ] || [ -f /etc/dbus-1/system.d/avahi-dbus.conf ] \
    || skip "Avahi's D-Bus policy file is missing"

# names of this run only: parallel and repeated runs never meet
tag=kdns$$
dir=$(mktemp -d "${TMPDIR:-/tmp}/$tag.XXXXXX")
case $dir in /run/*) skip "the temporary folder is under /run, which the daemons replace" ;; esac
pids=()
namespaces=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do
        for _ in $(seq 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$p" 2>/dev/null
    done
    for p in "${namespaces[@]}"; do ip netns del "$p" 2>/dev/null; done
    rm -rf "$dir"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    local f
    for f in "$dir"/*.log; do [ -f "$f" ] && { echo "--- $(basename "$f")"; tail -n 40 "$f"; }; done
    exit 1
}

ns() { echo "$tag-$1"; }
addr_of() { case $1 in alice) echo 192.168.79.11 ;; bob) echo 192.168.79.12 ;; esac; }
bus_of() { echo "unix:path=$dir/$1/bus/system_bus_socket"; }

ip netns add "$(ns sw)" 2>/dev/null || skip "cannot make network namespaces here"
namespaces+=("$(ns sw)")
ip -n "$(ns sw)" link add br0 type bridge mcast_snooping 0 || fail "no bridge"
ip -n "$(ns sw)" link set br0 up
for h in alice bob; do
    ip netns add "$(ns $h)" || fail "no namespace for $h"
    namespaces+=("$(ns $h)")
    ip -n "$(ns $h)" link set lo up
    # no duplicate address detection: the link-local address is usable at once
    ip netns exec "$(ns $h)" sh -c 'for c in all default; do echo 0 >/proc/sys/net/ipv6/conf/$c/accept_dad; done'
    ip -n "$(ns sw)" link add "p-$h" type veth peer name eth0 netns "$(ns $h)" || fail "no veth for $h"
    ip -n "$(ns sw)" link set "p-$h" master br0 up
    ip netns exec "$(ns $h)" sh -c 'echo 0 >/proc/sys/net/ipv6/conf/eth0/accept_dad'
    ip -n "$(ns $h)" link set eth0 up
    ip -n "$(ns $h)" addr add "$(addr_of $h)/24" dev eth0
    mkdir -p "$dir/$h/bus" "$dir/$h/services"
    # the system bus's own policy, deny by default, with the packages' files (Avahi's among them)
    cat >"$dir/$h/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>$(bus_of $h)</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
  </policy>
  <includedir>/usr/share/dbus-1/system.d</includedir>
  <includedir>/etc/dbus-1/system.d</includedir>
</busconfig>
CONF
    cat >"$dir/$h/avahi.conf" <<CONF
[server]
host-name=$h
domain-name=local
use-ipv4=$use_ipv4
use-ipv6=yes
allow-interfaces=eth0
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
[reflector]
enable-reflector=no
CONF
    ip netns exec "$(ns $h)" dbus-daemon --config-file="$dir/$h/bus.conf" --nofork --nopidfile \
        >"$dir/$h-bus.log" 2>&1 &
    pids+=($!)
done
for h in alice bob; do
    for _ in $(seq 100); do [ -S "$dir/$h/bus/system_bus_socket" ] && break; sleep 0.05; done
    [ -S "$dir/$h/bus/system_bus_socket" ] || fail "the system bus of $h did not start"
    # a private /run for each daemon (its pid file and socket), and no static services of
    # this machine
    ip netns exec "$(ns $h)" env DBUS_SYSTEM_BUS_ADDRESS="$(bus_of $h)" sh -c '
        mount -t tmpfs -o size=1m,mode=755 kdns-run /run && mkdir -p /run/avahi-daemon &&
        mount --bind "$1/services" /etc/avahi/services || exit 97
        exec avahi-daemon -f "$1/../$2-avahi.conf" --no-drop-root --no-chroot --no-rlimits' \
        sh "$dir/$h" "$h" >"$dir/$h-avahi.log" 2>&1 &
    pids+=($!)
    cp "$dir/$h/avahi.conf" "$dir/$h-avahi.conf"
done
for h in alice bob; do
    for _ in $(seq 200); do grep -q "^Server startup complete" "$dir/$h-avahi.log" && break; sleep 0.05; done
    grep -q "^Server startup complete" "$dir/$h-avahi.log" || fail "the Avahi daemon of $h did not start"
done

run_on() {
    local h=$1; shift
    exec ip netns exec "$(ns $h)" env DBUS_SYSTEM_BUS_ADDRESS="$(bus_of $h)" \
        QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="kodavci.net.info=true;qt.qpa.*=false" "$@"
}
(run_on alice "$probe" host >"$dir/alice.out" 2>"$dir/alice-probe.log") &
pids+=($!)
for _ in $(seq 300); do grep -q "^advertised" "$dir/alice.out" && break; sleep 0.05; done
grep -q "^advertised: Kodavci on alice$" "$dir/alice.out" || fail "alice did not advertise"

(run_on bob "$probe" join "$mode" >"$dir/bob.out" 2>"$dir/bob-probe.log")
bob=$?
for _ in $(seq 200); do grep -q "^quit at" "$dir/alice.out" && break; sleep 0.05; done
echo "--- alice"; cat "$dir/alice.out"
echo "--- bob"; cat "$dir/bob.out"
[ $bob = 0 ] || fail "bob's side failed"

expect() { grep -qxF -- "$2" "$dir/$1.out" || fail "$1 did not say: $2"; }
expect_like() { grep -qxE -- "$2" "$dir/$1.out" || fail "$1 did not say anything like: $2"; }
if [ "$mode" = ipv6 ]; then
    where='fe80::[0-9a-f:]+%eth0'
else
    where='192\.168\.79\.11'
fi
expect_like bob "row: Kodavci on alice — $where"
expect_like bob "connect to: $where"
expect bob "connected"
expect bob "got: !1234"
expect bob "got: *merhaba"
expect alice "peer connected"
expect alice "got: !5678"
expect alice "got: 1243"
expect alice "withdrawn"
expect_like bob "offered again: Kodavci on alice — $where"
quit=$(sed -n 's/^quit at //p' "$dir/alice.out")
gone=$(sed -n 's/^gone at //p' "$dir/bob.out")
[ -n "$quit" ] && [ -n "$gone" ] || fail "no times of the quit and the row's going"
echo "the row went $((gone - quit)) ms after alice quit"
[ $((gone - quit)) -lt 5000 ] || fail "the row stayed $((gone - quit)) ms"
echo "PASSED"
