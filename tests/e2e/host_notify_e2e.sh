#!/usr/bin/env bash
# The real program, closed with Alt+F4, tells the right stand-in host window exactly once.
# Usage: host_notify_e2e.sh CASE HUESET STANDIN_HOST
set -euo pipefail
case_name=$1 hueset=$2 standin_host=$3
source "$(dirname "$0")/lib.sh"

start_x
make_pictures
in_export="$e2e_work/book/export/p1.jpg"
elsewhere="$e2e_work/book/pages/p2.jpg"
source_picture="$e2e_work/photos/new.jpg"

# Launches the program, closes its window with Alt+F4 and waits for it to end.
run_and_close() {
    start_hueset "$@"
    local window
    window=$(wait_window '^Borvex - ') || true
    [ -n "$window" ] || fail "the main window did not appear"
    press_in "$window" alt+F4
    wait_hueset
    [ "$hueset_status" -eq 0 ] || fail "the program ended with status $hueset_status"
    # Give the hosts time to receive anything more than the one message.
    sleep 0.5
}

case "$case_name" in
export-folder-host)
    start_host "Borvex  " borvex
    run_and_close "${in_export}mrqe_falco${source_picture}"
    expect_host borvex "HUESET_HOST_NOTIFY 1210 0 1"
    ;;
swap-picture-host)
    start_host "Borvex  " borvex
    start_host "SwapPicture  " swap
    run_and_close "${in_export}kpw_borvex${source_picture}"
    expect_host swap "HUESET_HOST_NOTIFY 1210 0 0"
    expect_host borvex ""
    ;;
title-without-blanks)
    start_host "Borvex" borvex
    run_and_close "${in_export}mrqe_falco${source_picture}"
    expect_host borvex ""
    ;;
upper-case-title)
    start_host "BORVEX  " borvex
    run_and_close "${elsewhere}MRQE_Falco${source_picture}"
    expect_host borvex "HUESET_HOST_NOTIFY 1210 0 0"
    ;;
qt-option-lookalike)
    # Qt takes "-style x" from its arguments; the host's text must reach the launch whole.
    start_host "Borvex  " borvex
    run_and_close -style "${in_export}mrqe_falco${source_picture}"
    expect_host borvex "HUESET_HOST_NOTIFY 1210 0 1"
    ;;
title-in-wm-name-only)
    start_host "Borvex  " borvex --net-wm-name none
    run_and_close "${in_export}mrqe_falco${source_picture}"
    expect_host borvex "HUESET_HOST_NOTIFY 1210 0 1"
    ;;
net-wm-name-typed-string)
    # _NET_WM_NAME must be UTF8_STRING; a host that types it STRING is known by its WM_NAME.
    start_host "SwapPicture  " swap --net-wm-name string
    run_and_close "${in_export}kpw_borvex${source_picture}"
    expect_host swap "HUESET_HOST_NOTIFY 1210 0 0"
    ;;
no-window-manager)
    # The window manager has gone, leaving its stale list of clients behind: the window tree is
    # searched instead, topmost first.
    stop_window_manager
    start_host "Borvex  " below
    start_host "BORVEX  " above --net-wm-name none
    start_hueset "${elsewhere}mrqe_falco${source_picture}"
    window=$(wait_window '^Borvex - ') || true
    [ -n "$window" ] || fail "the main window did not appear"
    "$standin_host" --close "$window"
    wait_hueset
    [ "$hueset_status" -eq 0 ] || fail "the program ended with status $hueset_status"
    sleep 0.5
    expect_host above "HUESET_HOST_NOTIFY 1210 0 0"
    expect_host below ""
    ;;
first-of-two-hosts)
    # The later window stands above the earlier one and is found first.
    start_host "Borvex  " below
    start_host "Borvex  " above
    run_and_close "${in_export}mrqe_falco${source_picture}"
    expect_host above "HUESET_HOST_NOTIFY 1210 0 1"
    expect_host below ""
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
