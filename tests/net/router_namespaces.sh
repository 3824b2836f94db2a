#!/usr/bin/env bash
# The game's network layer behind a real home router, in three network namespaces made for
# this run only (named after its pid, so parallel and sanitizer runs never meet):
#
#   lan     the player's host     eth0 192.168.77.10/24, default route via the router
#   router  the home router       lan0 192.168.77.1/24, wan0 6.0.0.1/24 (or 100.64.0.1/24);
#                                 nftables NAT (forward policy drop, lan masqueraded) and
#                                 miniupnpd (UPnP IGD and NAT-PMP) adding its rules to it
#   wan     a friend far away     eth0 6.0.0.2/24, no default route: it reaches the router's
#                                 outside address and nothing else
#
# The namespaces are linked only to each other. The player runs router_probe (the real
# PeerLink, ConnectionManager and PortMapper); the friend runs it too, without a router, and
# connects to the address the player's side shows.
#
# usage: router_namespaces.sh ROUTER_PROBE      (root; skips with one line when it cannot run)
set -u
PROBE=${1:?usage: router_namespaces.sh ROUTER_PROBE}

skip() { echo "SKIPPED: $*"; exit 0; }
[ "$(id -u)" = 0 ] || skip "the router test needs root (network namespaces)"
for tool in ip nft miniupnpd upnpc ss; do
    command -v "$tool" >/dev/null 2>&1 || skip "the router test needs $tool (tools/deps.sh: kodavci_test_packages)"
done

P=knat$$
LAN=$P-lan; RTR=$P-rtr; WAN=$P-wan
LAN_IP=192.168.77.10; GW_IP=192.168.77.1; OTHER_IP=192.168.77.20; LAN_IP6=2001:db8:77::10
D=$(mktemp -d "${TMPDIR:-/tmp}/knat$$.XXXXXX")
FAILS=0
DAEMON_PID=

ip netns add "$P-try" 2>/dev/null || { rm -rf "$D"; skip "no network namespaces here (ip netns add failed)"; }
ip netns del "$P-try"

down() {
    if [ -n "$DAEMON_PID" ]; then
        kill "$DAEMON_PID" 2>/dev/null
        for _ in $(seq 30); do kill -0 "$DAEMON_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$DAEMON_PID" 2>/dev/null
        DAEMON_PID=
    fi
    local n
    for n in "$LAN" "$RTR" "$WAN"; do
        ip netns pids "$n" 2>/dev/null | while read -r pid; do kill -9 "$pid" 2>/dev/null; done
        ip netns del "$n" 2>/dev/null
    done
}
cleanup() { down; rm -rf "$D"; }
trap cleanup EXIT
[ -n "${KNAT_KEEP:-}" ] && trap 'down; echo "kept $D"' EXIT
trap 'exit 1' INT TERM

ns() { local n=$1; shift; ip netns exec "$n" "$@"; }

pass() { echo "PASS $*"; }
fail() { echo "FAIL $*"; FAILS=$((FAILS + 1)); }
check() { # DESCRIPTION COMMAND...
    local what=$1; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

link() { # NS1 IF1 NS2 IF2: a veth pair made inside the namespaces
    ip -n "$1" link add "$2" type veth peer name "$4" netns "$3" || return 1
    ip -n "$1" link set "$2" up
    ip -n "$3" link set "$4" up
}

# up [--no-daemon] [--drop] [--cgnat] [--no-upnp] [--no-natpmp] [--ipv6]
# --ipv6: dual stack, the LAN's 2001:db8:77::/64 routed to the router (no NAT66) and closed by
# its firewall until a pinhole opens it
up() {
    local daemon=1 drop=0 upnp=yes natpmp=yes v6=0 wan_ip=6.0.0.1 peer_ip=6.0.0.2 a
    for a in "$@"; do
        case $a in
            --no-daemon) daemon=0 ;; --drop) drop=1 ;; --no-upnp) upnp=no ;; --no-natpmp) natpmp=no ;; --ipv6) v6=1 ;;
            --cgnat) wan_ip=100.64.0.1; peer_ip=100.64.0.2 ;;
        esac
    done
    PUBLIC_IP=$wan_ip
    PEER_IP=$peer_ip
    local n
    for n in "$LAN" "$RTR" "$WAN"; do
        ip netns add "$n" || return 1
        ip -n "$n" link set lo up
        # no duplicate address detection: IPv6 addresses are usable at once
        ns "$n" sysctl -qw net.ipv6.conf.all.accept_dad=0 net.ipv6.conf.default.accept_dad=0
    done
    link "$LAN" eth0 "$RTR" lan0 && link "$RTR" wan0 "$WAN" eth0 || return 1
    ip -n "$LAN" addr add $LAN_IP/24 dev eth0
    ip -n "$LAN" route add default via $GW_IP
    ip -n "$RTR" addr add $GW_IP/24 dev lan0
    ip -n "$RTR" addr add "$wan_ip/24" dev wan0
    ip -n "$WAN" addr add "$peer_ip/24" dev eth0
    ns "$RTR" sysctl -qw net.ipv4.ip_forward=1
    if [ "$v6" = 1 ]; then
        ip -n "$LAN" addr add $LAN_IP6/64 dev eth0 nodad
        ip -n "$LAN" -6 route add default via 2001:db8:77::1
        ip -n "$RTR" addr add 2001:db8:77::1/64 dev lan0 nodad
        ip -n "$RTR" addr add 2001:db8:ee::1/64 dev wan0 nodad
        ip -n "$WAN" addr add 2001:db8:ee::2/64 dev eth0 nodad
        ip -n "$WAN" -6 route add 2001:db8:77::/64 via 2001:db8:ee::1
        ns "$RTR" sysctl -qw net.ipv6.conf.all.forwarding=1
    fi
    # miniupnpd only adds rules: its table and chains are made here and named in its config
    ns "$RTR" nft -f - <<EOF || return 1
table inet filter {
  chain forward {
    type filter hook forward priority 0; policy drop;
    ct state established,related accept
    iifname "lan0" oifname "wan0" accept
    jump miniupnpd
  }
  chain miniupnpd {
  }
  chain prerouting {
    type nat hook prerouting priority -100; policy accept;
    jump prerouting_miniupnpd
  }
  chain postrouting {
    type nat hook postrouting priority 100; policy accept;
    jump postrouting_miniupnpd
    oifname "wan0" ip saddr 192.168.77.0/24 masquerade
  }
  chain prerouting_miniupnpd {
  }
  chain postrouting_miniupnpd {
  }
}
EOF
    if [ "$drop" = 1 ]; then
        # a router that swallows SSDP and NAT-PMP without an ICMP answer
        ns "$RTR" nft -f - <<'EOF' || return 1
table inet filter {
  chain input {
    type filter hook input priority 0; policy accept;
    iifname "lan0" udp dport { 1900, 5351 } drop
  }
}
EOF
    fi
    [ "$daemon" = 1 ] || return 0
    cat >"$D/miniupnpd.conf" <<EOF
ext_ifname=wan0
listening_ip=lan0
http_port=5000
enable_upnp=$upnp
enable_natpmp=$natpmp
secure_mode=yes
system_uptime=yes
uuid=4b6f6461-7663-6900-0000-6e6174746231
lease_file=$D/leases
min_lifetime=120
max_lifetime=86400
$([ "$v6" = 1 ] && printf 'ext_ifname6=wan0\nlease_file6=%s/leases6' "$D" || echo ipv6_disable=yes)
upnp_table_name=filter
upnp_nat_table_name=filter
upnp_forward_chain=miniupnpd
upnp_nat_chain=prerouting_miniupnpd
upnp_nat_postrouting_chain=postrouting_miniupnpd
allow 1024-65535 192.168.77.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
EOF
    rm -f "$D/leases"
    [ -f "$D/miniupnpd.log" ] && cat "$D/miniupnpd.log" >>"$D/miniupnpd.earlier.log"
    # -d: foreground, log to stderr; -P: a pid file of its own (the default one is shared by
    # every namespace); ip netns exec execs it, so $! is the daemon itself
    ip netns exec "$RTR" miniupnpd -d -f "$D/miniupnpd.conf" -P "$D/miniupnpd.pid" >"$D/miniupnpd.log" 2>&1 &
    DAEMON_PID=$!
    local i
    for i in $(seq 50); do
        kill -0 "$DAEMON_PID" 2>/dev/null || break
        if { [ "$natpmp" = no ] || ns "$RTR" ss -Hlun "sport = :5351" | grep -q .; } &&
           { [ "$upnp" = no ] || ns "$RTR" ss -Hltn "sport = :5000" | grep -q .; }; then
            return 0
        fi
        sleep 0.1
    done
    # behind a 100.64/10 address miniupnpd may refuse to start at all: a router without service
    [ "$wan_ip" = 100.64.0.1 ] && return 0
    cat "$D/miniupnpd.log" >&2
    return 1
}

# the router's redirects to the player: "1025 -> 192.168.77.10:1024", one a line
mappings() {
    ns "$RTR" nft list chain inet filter prerouting_miniupnpd 2>/dev/null |
        sed -n 's/.*dport \([0-9]*\).*dnat ip to \([0-9.]*:[0-9]*\).*/\1 -> \2/p' | grep "$LAN_IP" || true
}
no_pinhole_left() { # the firewall's accept rules for the player's IPv6 address
    local i
    for i in $(seq 50); do
        ns "$RTR" nft list chain inet filter miniupnpd 2>/dev/null | grep -q "@nh,192,128" || return 0
        sleep 0.1
    done
    return 1
}
no_mapping_left() {
    local i
    for i in $(seq 50); do [ -z "$(mappings)" ] && return 0; sleep 0.1; done
    return 1
}

# another host on the LAN maps PORT first (secure mode: it must ask from its own address)
occupy() {
    ip -n "$LAN" addr add $OTHER_IP/24 dev eth0
    ip -n "$LAN" route replace $GW_IP dev eth0 src $OTHER_IP
    ns "$LAN" upnpc -u "http://$GW_IP:5000/rootDesc.xml" -e "other host" -a $OTHER_IP "$1" "$1" TCP 0 >"$D/occupy.log" 2>&1
    ip -n "$LAN" route del $GW_IP dev eth0 src $OTHER_IP
    grep -q "is redirected" "$D/occupy.log"
}

# probe NAME NAMESPACE ARGS...: started with a pipe for its commands; tell NAME CMD; out NAME
declare -A FD PID
probe() {
    local name=$1 n=$2; shift 2
    mkfifo "$D/$name.in"
    : >"$D/$name.out"
    ip netns exec "$n" "$PROBE" "$@" <"$D/$name.in" >>"$D/$name.out" 2>>"$D/$name.err" &
    PID[$name]=$!
    exec {fd}>"$D/$name.in"
    FD[$name]=$fd
}
tell() { echo "$2" >&"${FD[$1]}"; }
clear() { : >"$D/$1.out"; } # the probe appends: what it says from now on
# wait_for NAME REGEX SECONDS: the first output line matching, or nothing when none came
wait_for() {
    local i
    for i in $(seq $(($3 * 10))); do
        grep -m1 -E "$2" "$D/$1.out" 2>/dev/null && return 0
        kill -0 "${PID[$1]}" 2>/dev/null || break
        sleep 0.1
    done
    grep -m1 -E "$2" "$D/$1.out" 2>/dev/null
}
finish() { # NAME: quit, and wait for the probe to end
    tell "$1" quit
    eval "exec ${FD[$1]}>&-"
    wait "${PID[$1]}" 2>/dev/null
    rm -f "$D/$1.in"
}
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
value() { sed -n "s/^$2 //p" "$D/$1.out" | tail -1; } # NAME KEY

# the friend connects to ADDRESS, both sides send their codes, a guess and a chat line travel
friend_plays() {
    local address=$1 ok=0
    probe friend "$WAN" --no-router --code '!5678'
    tell friend "connect $address"
    if wait_for friend '^received !1234' 10 >/dev/null && wait_for player '^received !5678' 10 >/dev/null; then
        tell friend "send 0123"
        tell friend "send *hello from far away"
        tell player "send *hello back"
        wait_for player '^received \*hello from far away' 10 >/dev/null &&
            wait_for friend '^received \*hello back' 10 >/dev/null && ok=1
    fi
    finish friend
    [ $ok = 1 ]
}

# The window thread never waits for the router: a library call that blocks takes seconds (a
# search 2-8 s, a silent router's connect 3 s), so an event of 500 ms or more is one. The
# figure itself (0-1 ms on a loaded machine; the aim is 50 ms) is printed, not held to a
# tighter bound here, where sanitizers and a busy machine stretch every event.
stall_ok() { local s; s=$(value "$1" stall-max); [ -n "$s" ] && [ "$s" -lt 500 ]; }
gap() { value "$1" gap-max; }
quit_ok() { local q; q=$(value "$1" quit-ms); [ -n "$q" ] && [ "$q" -le 3000 ]; }

echo "== a router that answers UPnP and NAT-PMP"
if up; then
    t0=$(date +%s%N)
    probe player "$LAN"
    tell player listen
    check "listening at once, while the router is asked" wait_for player '^status Listening Mode On. Asking your router to open port 1024' 5
    address=$(wait_for player '^passon [0-9]' 10 | cut -d' ' -f2)
    echo "port open after $(ms_since "$t0") ms of listening: $address"
    check "the address to pass on is the router's public one" [ "$address" = "$PUBLIC_IP" ]
    check "the router forwards 1024 to the player" [ "$(mappings | head -1)" = "1024 -> $LAN_IP:1024" ]
    check "the status line gives it first" wait_for player "^status Listening Mode On. Give your friend $PUBLIC_IP \(opened by (UPnP|NAT-PMP)\). Home network: $LAN_IP" 5
    check "a friend far away reaches the listener and plays" friend_plays "$address"
    tell player myaddress
    check "My IP Address gives it first" wait_for player "^myaddress Your IP address is : $PUBLIC_IP \| Give this address to your friend" 5
    tell player listen # Listen off
    check "Listen off removes the mapping" no_mapping_left
    clear player
    tell player listen
    check "Listen again maps it again" wait_for player '^passon [0-9]' 10
    finish player
    check "Quit removes the mapping" no_mapping_left
    check "Quit ends within 3 s ($(value player quit-ms) ms)" quit_ok player
    check "the window thread never waited for the router (longest event $(value player stall-max) ms; the 5 ms timer was at most $(gap player) ms late)" stall_ok player
    rm -f "$D/player.out"
else
    fail "router set up"
fi
down

echo "== another host holds port 1024"
if up && occupy 1024; then
    probe player "$LAN"
    tell player listen
    address=$(wait_for player '^passon [0-9]' 10 | cut -d' ' -f2)
    check "another public port is taken and shown ($address)" [ "$address" = "$PUBLIC_IP:1025" ]
    check "the line says why" wait_for player "^status Listening Mode On. Give your friend $PUBLIC_IP:1025 \(opened by [A-Z-]+, port 1024 was taken\)" 5
    check "a friend reaches it through $address" friend_plays "$address"
    finish player
    check "Quit removes the mapping, the other host's stays" no_mapping_left
else
    fail "router set up with 1024 taken"
fi
down

echo "== a router with UPnP only"
if up --no-natpmp; then
    t0=$(date +%s%N)
    probe player "$LAN"
    tell player listen
    address=$(wait_for player '^passon [0-9]' 10 | cut -d' ' -f2)
    echo "port open after $(ms_since "$t0") ms of listening: $address"
    check "UPnP opens the port ($address)" [ "$address" = "$PUBLIC_IP" ]
    check "the router keeps it under the game's name" grep -q ":1024:$LAN_IP:1024:[0-9]*:Kodavci$" "$D/leases"
    check "a friend reaches it" friend_plays "$address"
    tell player listen
    check "Listen off removes the mapping" no_mapping_left
    clear player
    tell player listen
    check "Listen again maps it again" wait_for player '^passon [0-9]' 10
    finish player
    check "Quit removes the mapping" no_mapping_left
else
    fail "router set up without NAT-PMP"
fi
down

echo "== a router with NAT-PMP only"
if up --no-upnp; then
    probe player "$LAN"
    tell player listen
    address=$(wait_for player '^passon [0-9]' 10 | cut -d' ' -f2)
    check "NAT-PMP opens the port ($address)" [ "$address" = "$PUBLIC_IP" ]
    check "a friend reaches it" friend_plays "$address"
    finish player
    check "Quit removes the mapping" no_mapping_left
else
    fail "router set up without UPnP"
fi
down

echo "== a router with an IPv6 firewall: the pinhole"
if up --ipv6; then
    probe player "$LAN"
    tell player listen
    check "the pinhole's address is shown as a second one" wait_for player \
        "^status Listening Mode On. Give your friend $PUBLIC_IP \(opened by [A-Z-]+\) or \[$LAN_IP6\]\. " 20
    check "a friend reaches the player over IPv6" friend_plays "[$LAN_IP6]"
    tell player listen
    check "Listen off closes the pinhole" no_pinhole_left
    finish player
else
    fail "router set up with IPv6"
fi
down

echo "== a router without UPnP or NAT-PMP"
if up --no-daemon; then
    probe player "$LAN"
    tell player listen
    check "no router answered: forward by hand, or let the friend listen" wait_for player \
        "^status Listening Mode On. No router answered: forward TCP port 1024 to $LAN_IP in your router, or let your friend listen and you connect.$" 30
    finish player
    check "the window thread never waited for the router (longest event $(value player stall-max) ms; the 5 ms timer was at most $(gap player) ms late)" stall_ok player
else
    fail "router set up without a daemon"
fi
down

echo "== a router that stays silent; Quit during the search"
if up --drop; then
    probe player "$LAN"
    tell player listen
    wait_for player '^status Listening Mode On. Asking' 5 >/dev/null
    sleep 1
    finish player
    check "Quit during the search ends within 3 s ($(value player quit-ms) ms)" quit_ok player
    check "the window thread never waited for the router (longest event $(value player stall-max) ms; the 5 ms timer was at most $(gap player) ms late)" stall_ok player
    rm -f "$D/player.out"
    probe player "$LAN"
    tell player listen
    check "then: no router answered" wait_for player "^status Listening Mode On. No router answered" 30
    finish player
else
    fail "silent router set up"
fi
down

echo "== a router behind the provider's NAT (100.64/10)"
if up --cgnat; then
    probe player "$LAN"
    tell player listen
    check "behind another NAT: let the friend listen" wait_for player \
        "^status Listening Mode On. Your router is behind another NAT \(your provider's or a second router\)" 30
    check "no address is offered to pass on" [ -z "$(grep '^passon [0-9]' "$D/player.out")" ]
    finish player
    check "the window thread never waited for the router (longest event $(value player stall-max) ms; the 5 ms timer was at most $(gap player) ms late)" stall_ok player
    check "nothing mapped" no_mapping_left
else
    fail "router set up behind 100.64/10"
fi
down

# A device at the router's address that answers the search and then serves its description
# one byte a second, or 400 MB of it: the search gives up within its deadline, reading a few
# KiB at most, and the player is told no router answered.
hostile_device() { # MODE NAMESPACE ADDRESS: drip | huge | elsewhere
    cat >"$D/hostile_router.py" <<'PY'
import socket, struct, sys, threading, time
mode, ip = sys.argv[1], sys.argv[2]
DESC = (b'<?xml version="1.0"?><root xmlns="urn:schemas-upnp-org:device-1-0"><specVersion><major>1</major>'
        b'<minor>0</minor></specVersion><device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1'
        b'</deviceType><deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>'
        b'<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>'
        b'<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId><controlURL>http://127.0.0.1:6000/cif'
        b'</controlURL><eventSubURL>/e</eventSubURL><SCPDURL>/s.xml</SCPDURL></service></serviceList><deviceList>'
        b'<device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList><service>'
        b'<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType><serviceId>'
        b'urn:upnp-org:serviceId:WANIPConn1</serviceId><controlURL>http://127.0.0.1:6000/ctl</controlURL>'
        b'<eventSubURL>/e</eventSubURL><SCPDURL>/s.xml</SCPDURL></service></serviceList></device></deviceList>'
        b'</device></deviceList></device></root>')
def local_service():
    # a service of the player's own machine: whatever reaches it is written down
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 6000))
    s.listen(8)
    while True:
        c, _ = s.accept()
        c.settimeout(2)
        try:
            print("local service got:", c.recv(4096)[:60], flush=True)
        except OSError:
            pass
        c.close()
def serve(c):
    try:
        c.recv(4096)
        if mode == "elsewhere":
            c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: %d\r\n\r\n" % len(DESC) + DESC)
        elif mode == "drip":
            c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 4000\r\n\r\n<?xml")
            while True:
                c.sendall(b" ")
                time.sleep(1)
        else:
            c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 400000000\r\n\r\n")
            block = b" " * 65536
            for _ in range(6200):
                c.sendall(block)
    except OSError:
        pass
    finally:
        c.close()
def http():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((ip, 5000))
    s.listen(8)
    while True:
        c, _ = s.accept()
        threading.Thread(target=serve, args=(c,), daemon=True).start()
threading.Thread(target=http, daemon=True).start()
if mode == "elsewhere":
    threading.Thread(target=local_service, daemon=True).start()
u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
u.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
u.bind(("", 1900))
u.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
             struct.pack("4s4s", socket.inet_aton("239.255.255.250"), socket.inet_aton(ip)))
print("ready", flush=True)
while True:
    data, peer = u.recvfrom(4096)
    if not data.startswith(b"M-SEARCH"):
        continue
    st = b"upnp:rootdevice"
    for line in data.split(b"\r\n"):
        if line.lower().startswith(b"st:"):
            st = line[3:].strip()
    u.sendto(b"HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nEXT:\r\nST: " + st +
             b"\r\nUSN: uuid:4b6f6461-7663-6900-0000-686f7374696c::" + st +
             b"\r\nSERVER: Linux UPnP/1.1 test/1\r\nLOCATION: http://" + ip.encode() +
             b":5000/rootDesc.xml\r\n\r\n", peer)
PY
    ip netns exec "$2" python3 "$D/hostile_router.py" "$1" "$3" >"$D/hostile.out" 2>&1 &
    DAEMON_PID=$!
    local i
    for i in $(seq 50); do grep -q ready "$D/hostile.out" 2>/dev/null && return 0; sleep 0.1; done
    return 1
}
peak_kib() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$1/status" 2>/dev/null; }

for mode in drip huge; do
    echo "== a device at the router's address whose description never ends ($mode)"
    command -v python3 >/dev/null 2>&1 || { echo "SKIPPED: no python3 for the hostile device"; break; }
    if up --no-daemon && hostile_device "$mode" "$RTR" "$GW_IP"; then
        t0=$(date +%s%N)
        probe player "$LAN"
        tell player listen
        peak=0
        for _ in $(seq 100); do
            k=$(peak_kib "${PID[player]}"); [ -n "$k" ] && [ "$k" -gt "$peak" ] && peak=$k
            grep -q "^status Listening Mode On. No router answered" "$D/player.out" && break
            sleep 0.1
        done
        took=$(ms_since "$t0")
        check "the search gives up: no router answered ($took ms)" \
            wait_for player "^status Listening Mode On. No router answered" 1
        check "within the search and its deadline ($took ms, at most 12000)" [ "$took" -le 12000 ]
        check "the description was not read whole (peak $((peak / 1024)) MB)" [ "$peak" -lt 204800 ]
        finish player
        check "the window thread never waited for the router (longest event $(value player stall-max) ms; the 5 ms timer was at most $(gap player) ms late)" stall_ok player
        rm -f "$D/player.out"
    else
        fail "hostile device set up ($mode)"
    fi
    down
done

# A device on the LAN that is not the default gateway answers the search, with its control URL
# on the player's own machine: it is passed over, and nothing reaches the local service.
echo "== a device that is not the router, pointing at this machine"
if command -v python3 >/dev/null 2>&1 && up --no-daemon && ip -n "$LAN" addr add $OTHER_IP/24 dev eth0 &&
    hostile_device elsewhere "$LAN" "$OTHER_IP"; then
    probe player "$LAN"
    tell player listen
    check "no router answered" wait_for player "^status Listening Mode On. No router answered" 30
    finish player
    check "nothing was sent to this machine's own service" [ -z "$(grep 'local service got' "$D/hostile.out")" ]
    rm -f "$D/player.out"
else
    command -v python3 >/dev/null 2>&1 && fail "device elsewhere set up"
fi
down

if [ $FAILS -gt 0 ]; then
    echo "$FAILS checks failed"
    for f in "$D"/*.out "$D"/*.err "$D"/miniupnpd.log; do [ -f "$f" ] && { echo "--- $f"; tail -40 "$f"; }; done
    exit 1
fi
echo "all router checks passed"
