#!/usr/bin/env bash
# The first New Game dialog on a real display: it is on top of the main window with the
# keyboard, so the code a player types first and Enter start the match; the windows name the
# desktop entry (the X11 class its StartupWMClass gives, the Wayland app id its id).
#   startup_on_screen.sh x11|openbox|sway|sway_panes|weston GAME DESKTOP_FILE
# x11: an Xvfb without a window manager; openbox: the same under openbox; sway: a headless
# sway, as user nobody when run by root (sway refuses root). sway_panes: on that sway, an
# internet match set up from the keyboard, then the note pad and the chat opened from the
# menus: they come as panes inside the main window, which grows to hold them, and no window
# of their own appears that the compositor could put behind it. weston: weston's headless
# backend, which has no seat: nothing can be typed, so only the order of the windows is
# checked, from its scene graph, and the input method is left out (Qt's text fields need a
# seat for it). What is missing is reported on one line starting "SKIPPED:".
set -u
mode=$1
game=$2
desktop=$3
app_id=$(basename "$desktop" .desktop)

skip() {
    echo "SKIPPED: $*"
    exit 0
}
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/out" ] && sed 's/^/  game: /' "$work/out" >&2
    exit 1
}
need() {
    local c
    for c in "$@"; do
        command -v "$c" >/dev/null 2>&1 || skip "$c is not installed (see kodavci_test_packages in tools/deps.sh)"
    done
}
# waits up to 30 s (generous: the sanitizer builds start slowly) for a command to succeed
wait_for() {
    local i
    for i in $(seq 300); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

case $mode in
    x11) need Xvfb xdotool xprop xwininfo ;;
    openbox) need Xvfb xdotool xprop openbox ;;
    sway | sway_panes) need sway swaymsg wtype ;;
    weston) need weston weston-debug ;;
    *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

work=$(mktemp -d "/tmp/kodavci-screen-$mode-$$-XXXXXX")
pids=()
cleanup() {
    local p
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        p=${pids[i]}
        kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

netns=()
start_game() {
    "${netns[@]}" env -u WAYLAND_DISPLAY -u DISPLAY "$@" XDG_CONFIG_HOME="$work/config" \
        QT_LOGGING_RULES="kodavci.*.debug=true" "$game" >"$work/out" 2>&1 &
    pids+=($!)
}
match_started() { grep -q "kodavci.match: match started" "$work/out"; }

if [ "$mode" = sway ] || [ "$mode" = sway_panes ]; then
    plugin=$(ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so 2>/dev/null | head -1)
    [ -n "$plugin" ] || skip "Qt's Wayland plugin is not installed (package qt6-wayland)"
    runtime="$work/runtime"
    mkdir -m 700 "$runtime"
    printf 'output HEADLESS-1 resolution 1280x1024\n' >"$work/sway.config"
    drop=()
    if [ "$(id -u)" -eq 0 ]; then
        need setpriv
        # nobody reaches its runtime folder through this one
        chmod 755 "$work"
        chown 65534:65534 "$runtime"
        drop=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    "${drop[@]}" env -u DISPLAY -u WAYLAND_DISPLAY HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
    pids+=($!)
    wait_for compgen -G "$runtime/sway-ipc.*" || skip "sway did not start: $(tail -1 "$work/sway.log")"
    export SWAYSOCK XDG_RUNTIME_DIR="$runtime"
    SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*" | head -1)
    socket=$(cd "$runtime" && ls wayland-* 2>/dev/null | grep -v lock | head -1)
    [ -n "$socket" ] || fail "sway made no Wayland socket"
    if [ "$mode" = sway_panes ]; then
        # the internet match listens on the game's port: in a network of its own it meets no
        # other test's listener and asks no real router (the Wayland socket is a file)
        if unshare -n true 2>/dev/null; then
            netns=(unshare -n)
        elif unshare -rn true 2>/dev/null; then
            netns=(unshare -rn)
        else
            skip "no network namespace for the internet match (unshare -n or -rn)"
        fi
    fi
    start_game WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=wayland

    # the window tree: the focused node and the order of the floating windows, read by cmake
    cat >"$work/tree.cmake" <<'EOF'
file(READ ${TREE} tree)
set(order "")
set(sizes "")
set(focused "")
# each call starts from its caller's findings and hands them back with its own added
function(walk json)
    string(JSON name ERROR_VARIABLE e GET "${json}" name)
    string(JSON app ERROR_VARIABLE e2 GET "${json}" app_id)
    string(JSON isFocused ERROR_VARIABLE e3 GET "${json}" focused)
    if(NOT e2 AND NOT app STREQUAL "" AND NOT app STREQUAL "null")
        string(APPEND order "${name}|${app};")
        string(JSON width GET "${json}" rect width)
        string(JSON height GET "${json}" rect height)
        string(APPEND sizes "${name}|${width}x${height};")
        if(isFocused)
            set(focused "${name}|${app}")
        endif()
    endif()
    foreach(list nodes floating_nodes)
        string(JSON n ERROR_VARIABLE e4 LENGTH "${json}" ${list})
        if(NOT e4 AND n GREATER 0)
            math(EXPR last "${n} - 1")
            foreach(i RANGE ${last})
                string(JSON child GET "${json}" ${list} ${i})
                walk("${child}")
            endforeach()
        endif()
    endforeach()
    set(order "${order}" PARENT_SCOPE)
    set(sizes "${sizes}" PARENT_SCOPE)
    set(focused "${focused}" PARENT_SCOPE)
endfunction()
walk("${tree}")
message("windows=${order}")
message("sizes=${sizes}")
message("focused=${focused}")
EOF
    read_tree() {
        swaymsg -t get_tree >"$work/tree.json" 2>/dev/null || return 1
        cmake -DTREE="$work/tree.json" -P "$work/tree.cmake" >"$work/tree.txt" 2>&1
    }
    both_mapped() {
        read_tree && grep -q "^windows=.*Kodavci v" "$work/tree.txt" \
            && grep -Eq "^windows=.*(New Game|Yeni Oyun)\|" "$work/tree.txt"
    }
    wait_for both_mapped || fail "the main window and the New Game dialog did not both appear: $(cat "$work/tree.txt" 2>/dev/null)"
    grep -Eq "^focused=(New Game|Yeni Oyun)\|$app_id$" "$work/tree.txt" \
        || fail "the New Game dialog does not have the focus: $(cat "$work/tree.txt")"
    # listed bottom to top: the dialog over the main window
    grep -Eq "^windows=Kodavci v[^|]*\|$app_id;(New Game|Yeni Oyun)\|$app_id;$" "$work/tree.txt" \
        || fail "not the main window and the dialog over it, each with the app id $app_id: $(cat "$work/tree.txt")"
    if [ "$mode" = sway ]; then
        # a virtual keyboard, given a moment to reach the game before its first key
        WAYLAND_DISPLAY="$socket" wtype -s 1000 1234 -k Return || fail "wtype could not type"
        wait_for match_started || fail "the code typed into the New Game dialog did not start the match"
        echo "on sway: the dialog over the main window with the focus, app id $app_id; the typed code started the match"
        exit 0
    fi

    # the menus' letters in the language the game came up in, told by the dialog's title
    if grep -q "Yeni Oyun|" "$work/tree.txt"; then keys=(o r i s); else keys=(g r i h); fi
    # Shift+Tab to the checked game style, Down to the internet game, which hands the keyboard
    # back to the code. wtype stays a moment after its last key: its keyboard leaves the game
    # when it ends, and a shortcut is only taken while the game has the keyboard.
    WAYLAND_DISPLAY="$socket" wtype -s 1000 -M shift -k Tab -m shift -s 200 -k Down \
        -s 200 1234 -s 200 -k Return -s 500 || fail "wtype could not type"
    wait_for grep -q "kodavci.match: match started: internet" "$work/out" \
        || fail "the keys typed into the New Game dialog did not start an internet match"
    main_size() { sed -n "s/^sizes=.*Kodavci v[^|]*|\([0-9]*\)x\([0-9]*\);.*/\1 \2/p" "$work/tree.txt"; }
    wait_for read_tree || fail "no window tree from sway"
    read -r width_before height_before <<<"$(main_size)"
    [ -n "$width_before" ] || fail "no size of the main window in the tree: $(cat "$work/tree.txt")"
    WAYLAND_DISPLAY="$socket" wtype -s 300 -M alt -k "${keys[0]}" -m alt -s 500 -k "${keys[1]}" -s 500 \
        -M alt -k "${keys[2]}" -m alt -s 500 -k "${keys[3]}" -s 1000 || fail "wtype could not type"
    docked() { grep -q "docked as a pane: \"$1\"" "$work/out"; }
    wait_for docked cetvelform && wait_for docked chatform \
        || fail "the note pad and the chat did not dock into the main window"
    grown() {
        read_tree || return 1
        local w h
        read -r w h <<<"$(main_size)"
        # the note pad (90 pixels and more) and the chat (323) at the board's right, the height kept
        [ -n "$w" ] && [ "$w" -ge $((width_before + 410)) ] && [ "$h" -eq "$height_before" ]
    }
    wait_for grown || fail "the main window did not grow to hold the panes (it was ${width_before}x$height_before): $(cat "$work/tree.txt")"
    grep -Eq "^windows=Kodavci v[^|]*\|$app_id;$" "$work/tree.txt" \
        || fail "a window other than the main window appeared: $(cat "$work/tree.txt")"
    grep -Eq "^focused=Kodavci v[^|]*\|$app_id$" "$work/tree.txt" \
        || fail "the main window, holding the chat, does not have the focus: $(cat "$work/tree.txt")"
    # the compositor's close request with both panes open ends the program, and cleanly
    game_pid=${pids[-1]}
    swaymsg "[app_id=\"$app_id\"] kill" >/dev/null || fail "sway could not ask the game to close"
    wait_for sh -c "! kill -0 $game_pid" || fail "the game was still running after the close request"
    wait "$game_pid"
    status=$?
    [ "$status" -eq 0 ] || fail "the game ended with status $status after the close request"
    echo "on sway: the note pad and the chat are panes of the main window ($(main_size | tr ' ' x), was ${width_before}x$height_before), no window of their own; a close request ended the game"
    exit 0
fi

if [ "$mode" = weston ]; then
    plugin=$(ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so 2>/dev/null | head -1)
    [ -n "$plugin" ] || skip "Qt's Wayland plugin is not installed (package qt6-wayland)"
    runtime="$work/runtime"
    mkdir -m 700 "$runtime"
    socket="wayland-kodavci-$$"
    # --debug lets weston-debug read the scene graph
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" weston --no-config --debug \
        --backend=headless-backend.so --use-pixman --width=1280 --height=1024 --socket="$socket" \
        >"$work/weston.log" 2>&1 &
    pids+=($!)
    wait_for test -S "$runtime/$socket" || skip "weston did not start: $(tail -1 "$work/weston.log")"
    start_game WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=wayland QT_IM_MODULE=none
    # the windows of the desktop's layer, top first, as "title|app id"
    read_scene() {
        XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" timeout 10 weston-debug scene-graph \
            >"$work/scene.txt" 2>&1 || return 1
        sed -n "s/.*top-level window '\(.*\)' of \([^,]*\),.*/\1|\2/p" "$work/scene.txt" | tr '\n' ';' >"$work/windows.txt"
    }
    both_mapped() {
        read_scene && grep -q "Kodavci v" "$work/windows.txt" && grep -Eq "(New Game|Yeni Oyun)\|" "$work/windows.txt"
    }
    wait_for both_mapped || fail "the main window and the New Game dialog did not both appear: $(cat "$work/windows.txt" 2>/dev/null)"
    grep -Eq "^(New Game|Yeni Oyun)\|$app_id;Kodavci v[^|]*\|$app_id;$" "$work/windows.txt" \
        || fail "not the New Game dialog over the main window, each with the app id $app_id: $(cat "$work/windows.txt")"
    echo "on weston: the dialog over the main window, app id $app_id (no seat: nothing typed)"
    exit 0
fi

# X11
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for grep -q . "$work/display" || skip "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
if [ "$mode" = openbox ]; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || fail "openbox did not take the display"
fi
start_game DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb
find_dialog() { xdotool search --onlyvisible --name '^(New Game|Yeni Oyun)$' | head -1; }
find_main() { xdotool search --onlyvisible --name '^Kodavci v[0-9.]+$' | head -1; }
wait_for sh -c "xdotool search --onlyvisible --name '^Kodavci v[0-9.]+\$' && xdotool search --onlyvisible --name '^(New Game|Yeni Oyun)\$'" \
    || fail "the main window and the New Game dialog did not both appear"
dialog=$(find_dialog)
main=$(find_main)
focus_on_dialog() { [ "$(xdotool getwindowfocus)" = "$dialog" ]; }
wait_for focus_on_dialog || fail "the New Game dialog does not have the focus ($(xdotool getwindowfocus getwindowname))"
# the dialog over the main window: the window manager's list runs bottom to top, the X
# server's (without one) top to bottom
if [ "$mode" = openbox ]; then
    stack=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g')
    above=0
    for w in $stack; do
        [ $((w)) -eq "$main" ] && above=1
        [ $((w)) -eq "$dialog" ] && [ "$above" -eq 1 ] && above=2
    done
    [ "$above" -eq 2 ] || fail "the dialog is not above the main window: $stack"
else
    first=$(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+ "(New Game|Yeni Oyun|Kodavci v[0-9.]+)"' | head -1)
    echo "$first" | grep -Eq '"(New Game|Yeni Oyun)"' || fail "the dialog is not on top: $first"
fi
class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$class" ] && [ "$class" = "$wanted" ] \
    || fail "the window class '$class' is not the desktop entry's StartupWMClass '$wanted'"
xdotool type --delay 20 1234
xdotool key Return
wait_for match_started || fail "the code typed into the New Game dialog did not start the match"
echo "on $mode: the dialog over the main window with the focus, class $class; the typed code started the match"
