#!/usr/bin/env bash
# Sources that never finish opening, or take very long to: the window still comes at once with
# its notice, and closing it tells the host once and ends the program promptly.
# Usage: loading_e2e.sh CASE HUESET STANDIN_HOST
set -euo pipefail
case_name=$1 hueset=$2 standin_host=$3
source "$(dirname "$0")/lib.sh"

# notice_shown: the middle of the view, where a picture would be, has the notice's ink on the
# last screenshot.
notice_shown() {
    local ink
    ink=$(pixels "$win_x" $((win_y + view_h / 2 - 40)) "$view_w" 80 |
        awk '$3 < 200 || $4 < 200 || $5 < 200 { n++ } END { print n + 0 }')
    ((ink > 50)) || { why="no notice in the middle of the view ($ink pixels of ink)"; return 1; }
}

start_x
make_pictures
target="$e2e_work/book/export/p1.jpg"

case "$case_name" in
fifo-source)
    # Nobody ever writes to it: opening it for reading would wait for ever.
    source_picture="$e2e_work/photos/pipe.jpg"
    mkfifo "$source_picture"
    ;;
scan-bomb-source)
    require python3
    source_picture="$e2e_work/photos/bomb.jpg"
    convert -size 2048x2048 gradient:black-white -colorspace gray -quality 85 -interlace JPEG \
        "$e2e_work/progressive.jpg"
    python3 "$(dirname "$0")/make_scan_bomb.py" "$e2e_work/progressive.jpg" "$source_picture" 20000
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac

start_host "Borvex  " borvex
start_hueset "${target}mrqe_falco${source_picture}"
main_window
wait_still
measure_view

# No picture: the view's middle holds only the notice, grey while opening or red once the
# file is refused, on white.
settle 5 notice_shown
keep_shot notice

closed_at=$(date +%s%N)
press_in "$main_win" alt+F4
expect_ended borvex "HUESET_HOST_NOTIFY 1210 0 1"
took=$((($(date +%s%N) - closed_at) / 1000000))
# The host's own wait (0.3 s) is part of that; the program must not wait for the decode.
((took < 3000)) || fail "the program took $took ms to end after its window was closed"
echo "PASS: $case_name"
