#!/usr/bin/env bash
# Installs the Debian packages the game, or the game and its tests, need, when any is missing.
# Sourced by run.sh, test.sh and CI: kodavci_install_packages installs what building and
# playing need, plus the packages given as arguments (test.sh passes kodavci_test_packages).
set -euo pipefail

kodavci_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-qpa-plugins libqt6svg6 libgl-dev
    fonts-dejavu-core qt6-translations-l10n
    libminiupnpc-dev libnatpmp-dev
    # the XMPP road: the account's connection and the sealed lines; a remembered password in
    # the desktop's keyring (QtKeychain reaches a secret service through libsecret, which it
    # loads when it runs)
    libstrophe-dev libsodium-dev qtkeychain-qt6-dev libsecret-1-0
)

# The benchmarks, the desktop file and metainfo validators, and what builds and checks the
# Debian package (dpkg-shlibdeps is in dpkg-dev; cpack's dependency scan runs file); a session
# bus for the chat's desktop notice; X11 and Wayland displays with a window manager for the
# start-up's order on the screen (Xvfb, openbox, xdotool and xprop; sway's headless backend,
# Qt's Wayland plugin and wtype, a virtual keyboard); the accessibility bus; and the buses and
# Avahi daemons of the network tests (never started outside their namespaces).
kodavci_test_packages=(
    libbenchmark-dev
    desktop-file-utils appstream
    dpkg-dev file lintian
    dbus dbus-daemon
    xvfb openbox xdotool x11-utils
    sway qt6-wayland wtype
    # weston's headless backend, whose scene graph tells the order of the windows
    weston
    # the accessibility stack a match is played on by keyboard
    at-spi2-core python3-pyatspi
    # games on this network: Avahi daemons of the test's own in network namespaces
    avahi-daemon
    # the router test: a home router in network namespaces. miniupnpd-nftables is the daemon
    # alone, without the miniupnpd package's service and questions; the test starts its own.
    iproute2 nftables miniupnpd-nftables miniupnpc
    # the XMPP tests: a server of the test's own in a network namespace (never the system's),
    # with a certificate authority the test makes
    prosody openssl
)

kodavci_install_packages() {
    local wanted=("${kodavci_packages[@]}" "$@")
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This machine has no apt. Please install these packages (or their equivalents):" >&2
        printf '  %s\n' "${wanted[@]}" >&2
        exit 1
    fi
    local missing=()
    local p
    for p in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq || true
    # No service a package brings may start here: avahi-daemon would speak mDNS on this
    # machine's own network (its tests start their daemons inside namespaces).
    local policy=/usr/sbin/policy-rc.d made_policy=0 rc=0
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
        "${sudo[@]}" chmod 755 "$policy"
        made_policy=1
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || rc=$?
    if [ "$made_policy" = 1 ]; then
        "${sudo[@]}" rm -f "$policy"
    fi
    return "$rc"
}
