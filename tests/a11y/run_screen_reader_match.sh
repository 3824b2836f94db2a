#!/usr/bin/env bash
# The game on the real accessibility stack: its own X server, window manager, session bus and
# accessibility bus, a match played by keyboard, and the tree read as a screen reader reads it.
#   run_screen_reader_match.sh GAME [--drive-only]
# With KODAVCI_ORCA_LOG=FILE the Orca screen reader runs beside the game and its debug log, with
# every text it speaks, is written to FILE.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$1
shift

missing=()
for tool in Xvfb dbus-run-session openbox xdotool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null 2>&1 || [ -x "$tool" ] || missing+=("$tool")
done
# the system's Python, where the Debian package puts its modules
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" -c 'import pyatspi' >/dev/null 2>&1 || missing+=(python3-pyatspi)
if [ -n "${KODAVCI_ORCA_LOG:-}" ] && ! command -v orca >/dev/null 2>&1; then
    missing+=(orca)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: the accessibility stack is not installed (missing: ${missing[*]})"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kodavci-a11y-$$-XXXXXX")
xpid=
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
export XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY

# a display number nobody else holds, chosen by the server
exec 9>"$work/display"
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "SKIP: Xvfb did not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
    exit 0
fi
export DISPLAY=:$(head -n 1 "$work/display")

cat >"$work/session.sh" <<'INNER'
#!/usr/bin/env bash
work=$1; here=$2; game=$3; py=$4; shift 4
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
# without a window manager the main window does not get the keyboard back after a dialog
openbox --sm-disable >"$work/openbox.log" 2>&1 &
sleep 1
orca=
if [ -n "${KODAVCI_ORCA_LOG:-}" ]; then
    orca --debug-file="$KODAVCI_ORCA_LOG" >"$work/orca.log" 2>&1 &
    orca=$!
    sleep 4
fi
"$py" "$here/play_by_keyboard.py" "$game" "$@"
status=$?
[ -n "$orca" ] && kill "$orca" 2>/dev/null
exit $status
INNER
chmod +x "$work/session.sh"
# A session that runs out of time is tried once more from a fresh bus: on a machine loaded to
# its limits the accessibility bus has been seen to stop answering for minutes. A check that
# fails, or a second attempt that also runs out of time, fails the test.
for attempt in 1 2; do
    timeout "${KODAVCI_A11Y_TIMEOUT:-300}" dbus-run-session -- "$work/session.sh" "$work" "$here" "$game" "$py" "$@"
    status=$?
    [ "$status" -eq 124 ] && [ "$attempt" -eq 1 ] || exit "$status"
    echo "the match on the accessibility bus ran out of time (${KODAVCI_A11Y_TIMEOUT:-300} s); what its session logged:"
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
    done
    echo "trying once more in a fresh session (a second time-out fails the test)"
    sleep 2
done
