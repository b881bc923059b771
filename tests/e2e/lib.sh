# Helpers for the end-to-end tests: a private virtual X server with a window manager, stand-in
# host windows, and the program under test. Sourced by the test scripts after they set
# $hueset and $standin_host.

e2e_work=$(mktemp -d)
e2e_pids=()

e2e_cleanup() {
    local i
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        kill "${e2e_pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

skip() {
    echo "SKIP: $*"
    exit 77
}

fail() {
    echo "FAIL: $*"
    local log
    for log in "$e2e_work"/*.out "$e2e_work"/*.err "$e2e_work"/*.log; do
        [ -s "$log" ] && { echo "--- ${log##*/}"; cat "$log"; }
    done
    exit 1
}

require() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
}

# wait_for SECONDS COMMAND...: retries the command until it succeeds or the time is up.
wait_for() {
    local tries=$(($1 * 10))
    shift
    until "$@" 2>/dev/null; do
        ((--tries > 0)) || return 1
        sleep 0.1
    done
}

# Starts Xvfb on a free display (it picks the number itself) and a window manager, which the
# program needs to be shown maximized and which turns Alt+F4 into a close request.
start_x() {
    require Xvfb matchbox-window-manager xdotool xprop
    local attempt
    for attempt in 1 2 3; do
        start_xvfb && break
        [ "$attempt" -lt 3 ] || fail "Xvfb did not start"
    done
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    matchbox-window-manager -use_titlebar no >"$e2e_work/wm.log" 2>&1 &
    e2e_pids+=($!)
    wait_for 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "the window manager did not start on $DISPLAY"
}

# Xvfb picks a free display number itself and writes it once it accepts connections. Servers
# started at the same moment by parallel tests can still collide, so the display is checked.
# -noreset: otherwise the server resets when that check disconnects, refusing the next client.
start_xvfb() {
    : >"$e2e_work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$e2e_work/display" >>"$e2e_work/xvfb.log" 2>&1 &
    local pid=$!
    e2e_pids+=($pid)
    if wait_for 10 grep -q '^[0-9]' "$e2e_work/display"; then
        export DISPLAY=":$(head -n1 "$e2e_work/display")"
        wait_for 2 xprop -root -len 0 >/dev/null && kill -0 "$pid" && return 0
    fi
    kill "$pid" 2>/dev/null || true
    return 1
}

# start_host TITLE NAME: a stand-in host window; what it receives goes to $e2e_work/NAME.out.
start_host() {
    "$standin_host" --title "$1" --timeout 50 >"$e2e_work/$2.out" 2>&1 &
    e2e_pids+=($!)
    wait_for 10 grep -qx ready "$e2e_work/$2.out" || fail "stand-in host $2 did not start"
}

# expect_host NAME EXPECTED: the messages host NAME received, all of them, one a line.
expect_host() {
    local got
    got=$(grep -vx ready "$e2e_work/$1.out" || true)
    [ "$got" = "$2" ] || fail "host $1 received [$got], expected [$2]"
}

# Small pictures so that the program has real files to open.
make_pictures() {
    require convert
    mkdir -p "$e2e_work/book/export" "$e2e_work/book/pages" "$e2e_work/photos"
    convert -size 80x60 xc:steelblue "$e2e_work/book/export/p1.jpg"
    convert -size 80x60 xc:steelblue "$e2e_work/book/pages/p2.jpg"
    convert -size 160x120 gradient:orange-purple "$e2e_work/photos/new.jpg"
}

# start_hueset ARG...: the program in the background, bounded in time.
start_hueset() {
    timeout 30 "$hueset" "$@" >"$e2e_work/hueset.out" 2>"$e2e_work/hueset.err" &
    hueset_pid=$!
}

# wait_hueset: waits for the program to end and sets hueset_status.
wait_hueset() {
    hueset_status=0
    wait "$hueset_pid" || hueset_status=$?
}

# wait_window NAME-REGEX: prints the id of the first visible window whose title matches.
wait_window() {
    timeout 15 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1
}

# press_in WINDOW KEY: activates the window and types the key, as a user would.
press_in() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$2"
}
