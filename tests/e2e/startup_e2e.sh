#!/usr/bin/env bash
# Start-up of the real program: its refusals (no host marker, no display to open) and the
# maximized window it opens.
# Usage: startup_e2e.sh CASE HUESET STANDIN_HOST
set -euo pipefail
case_name=$1 hueset=$2 standin_host=$3
source "$(dirname "$0")/lib.sh"

no_host_text='请用Borvex打开!'

case "$case_name" in
no-marker-message-box)
    start_x
    start_hueset 'C:\a.jpg' 'D:\b.jpg'
    box=$(wait_window '^提示$') || true
    [ -n "$box" ] || fail "the message box did not appear"
    [ -z "$(xdotool search --name '^Borvex - ' 2>/dev/null)" ] || fail "a main window was opened"
    press_in "$box" Return
    wait_hueset
    [ "$hueset_status" -eq 2 ] || fail "status $hueset_status, expected 2"
    grep -qF "$no_host_text" "$e2e_work/hueset.err" || fail "the message is not on stderr"
    ;;
opens-maximized)
    # The window manager of the other tests fills the screen with any window and drops the
    # maximized state it does not know, so this test runs without one: the state the program
    # asked for then stays on its window for the test to read.
    require Xvfb xdotool xprop convert
    start_xvfb || fail "Xvfb did not start"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    make_pictures
    start_hueset "$e2e_work/book/export/p1.jpgmrqe_falco$e2e_work/photos/new.jpg"
    main=$(wait_window '^Borvex - ') || true
    [ -n "$main" ] || fail "the main window did not appear"
    states=$(xprop -id "$main" _NET_WM_STATE)
    [[ $states == *_NET_WM_STATE_MAXIMIZED_VERT* && $states == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] ||
        fail "the main window was not shown maximized: $states"
    kill "$hueset_pid"
    ;;
no-display)
    unreachable=":$((RANDOM % 1000 + 7000))"
    # Each row: what DISPLAY is, the arguments, the status expected, a text expected on stderr.
    while IFS='|' read -r display args expected_status expected_text; do
        status=0
        if [ "$display" = unset ]; then
            env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$hueset" $args \
                >/dev/null 2>"$e2e_work/hueset.err" || status=$?
        else
            env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" timeout 20 "$hueset" $args \
                >/dev/null 2>"$e2e_work/hueset.err" || status=$?
        fi
        what="DISPLAY=$display, arguments [$args]"
        [ "$status" -eq "$expected_status" ] || fail "$what: status $status, expected $expected_status"
        grep -qiF "$expected_text" "$e2e_work/hueset.err" || fail "$what: no \"$expected_text\" on stderr"
    done <<ROWS
unset||2|$no_host_text
unset|/t.jpgmrqe_falco/s.jpg|3|display
$unreachable|/t.jpg|2|$no_host_text
$unreachable|/t.jpgkpw_borvex/s.jpg|3|display
ROWS
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
