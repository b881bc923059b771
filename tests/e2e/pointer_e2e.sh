#!/usr/bin/env bash
# Helpers beside the editing: the enlargement warning under the crop frame's label, the
# comparison with the picture as opened while backslash is held, the wheel zooming about the
# pointer, and the thirds guides inside the crop frame while it is dragged.
# Usage: pointer_e2e.sh CASE HUESET STANDIN_HOST
set -euo pipefail
case_name=$1 hueset=$2 standin_host=$3
source "$(dirname "$0")/lib.sh"

red="255 0 0" amber="255 193 7"

start_x
make_pictures
picture="$e2e_work/photos/picture.png"
convert -size 100x100 xc:red -size 100x100 xc:blue +append +repage "$picture"

# The program on a 200 x 100 picture, red left and blue right, with an 80 x 60 target: the crop
# frame stands at (5, 5, 85, 65) on white, away from the picture in the middle.
start_hueset "$e2e_work/book/pages/p2.jpgmrqe_falco$picture"
main_window
wait_still
measure_view
find_panel

# warning_shown yes|no: whether the amber warning line shows under the crop frame's label, at
# the view's top-left corner (the label itself is above the view's top there).
warning_shown() {
    local found
    found=$(pixels "$win_x" "$win_y" 90 30 | awk '$3 == 255 && $4 >= 185 && $4 <= 200 && $5 <= 15 { n++ } END { print n + 0 }')
    why="$found amber pixels at the crop frame's label, expected the warning: $1"
    if [ "$1" = yes ]; then ((found > 30)); else ((found == 0)); fi
}

# zoom_to PERCENT: typed into the zoom edit.
zoom_to() {
    click_at "$panel_x" "$zoom_y"
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 "$1"
    xdotool key Return
}

# zoom_text: what the zoom edit shows, selected whole with a triple click and read off the display.
zoom_text() {
    xdotool mousemove "$panel_x" "$zoom_y" click --repeat 3 --delay 60 1
    [ -n "${HUESET_CLIPBOARD_PROBE:-}" ] || fail "HUESET_CLIPBOARD_PROBE is not set"
    "$HUESET_CLIPBOARD_PROBE" --selection
}

# expect_rect LEFT TOP RIGHT BOTTOM: the picture's rectangle in view coordinates, each edge
# within one pixel.
expect_rect() {
    picture_rect || return 1
    local got=("$pic_left" "$pic_top" "$pic_right" "$pic_bottom") want=("$@") i d
    for i in 0 1 2 3; do
        d=$((got[i] - want[i]))
        ((d <= 1 && d >= -1)) || {
            why="picture at (${got[*]}), expected (${want[*]})"
            return 1
        }
    done
}

# colour_at X Y "R G B": the view pixel shows that colour, give or take a few steps.
colour_at() {
    why="($1, $2) shows ($(pixel $((win_x + $1)) $((win_y + $2)))), expected ($3)"
    colour_near "$(pixel $((win_x + $1)) $((win_y + $2)))" "$3" 8
}

# grey_at X Y: the view pixel is a mid grey.
grey_at() {
    local r g b
    read -r r g b <<<"$(pixel $((win_x + $1)) $((win_y + $2)))"
    why="($1, $2) shows ($r $g $b), not a grey"
    ((r - g <= 2 && g - r <= 2 && g - b <= 2 && b - g <= 2 && r > 20 && r < 200))
}

case "$case_name" in
upscale-warning)
    # At 100 % the frame covers 80 x 60 picture pixels, as many as the target has.
    settle 5 warning_shown no
    zoom_to 200
    settle 5 warning_shown yes
    keep_shot warning
    zoom_to 100
    settle 5 warning_shown no
    ;;
compare-key)
    red_x=$((view_w / 2 - 40)) red_y=$((view_h / 2 + 10))
    settle 5 colour_at "$red_x" "$red_y" "$red"
    # Saturation to its minimum with the keyboard: the picture turns grey.
    click_at $((win_x + view_w + 40)) "${slider_rows[2]}"
    xdotool key Home
    settle 5 grey_at "$red_x" "$red_y"
    # The view takes the keyboard with a click on its white corner, away from both frames.
    click_at $((win_x + view_w - 5)) $((win_y + view_h - 5))
    xdotool keydown backslash
    settle 5 colour_at "$red_x" "$red_y" "$red"
    keep_shot held
    xdotool keyup backslash
    settle 5 grey_at "$red_x" "$red_y"
    ;;
wheel-zoom)
    left=$(((view_w - 200) / 2 + 10)) top=$(((view_h - 100) / 2 + 10))
    settle 5 expect_rect "$left" "$top" $((left + 200)) $((top + 100))
    # A notch away from the user at the picture's top-left corner: 125 %, that corner staying.
    xdotool mousemove $((win_x + left)) $((win_y + top)) click 4
    settle 5 expect_rect "$left" "$top" $((left + 250)) $((top + 125))
    keep_shot corner
    got=$(zoom_text)
    [ "$got" = "125%" ] || fail "the zoom box shows [$got] after the wheel, expected 125%"
    # The zoom box's own step goes on from there, re-centring as it always has.
    click_at "${picture_buttons[4]}" "$picture_buttons_y"
    settle 5 expect_rect $(((view_w - 300) / 2 + 10)) $(((view_h - 150) / 2 + 10)) \
        $(((view_w - 300) / 2 + 10 + 300)) $(((view_h - 150) / 2 + 10 + 150))
    # Two notches toward the user at the bottom-right corner: 100 %, that corner staying.
    right=$(((view_w - 300) / 2 + 10 + 300)) bottom=$(((view_h - 150) / 2 + 10 + 150))
    xdotool mousemove $((win_x + right)) $((win_y + bottom)) click 5 click 5
    settle 5 expect_rect $((right - 200)) $((bottom - 100)) "$right" "$bottom"
    got=$(zoom_text)
    [ "$got" = "100%" ] || fail "the zoom box shows [$got] after the wheel, expected 100%"
    ;;
thirds-guides)
    # The frame moves from (5, 5, 85, 65) to (205, 105, 285, 165); its first third column is
    # x 231, with the guide's shadow at 232, over white.
    xdotool mousemove $((win_x + 45)) $((win_y + 35)) mousedown 1
    xdotool mousemove $((win_x + 145)) $((win_y + 85))
    xdotool mousemove $((win_x + 245)) $((win_y + 135))
    shadow() {
        local got
        got=$(pixel $((win_x + 232)) $((win_y + 150)))
        why="the guide's shadow shows ($got), during the drag: $1"
        if [ "$1" = yes ]; then [ "$got" != "255 255 255" ]; else [ "$got" = "255 255 255" ]; fi
    }
    settle 5 shadow yes
    keep_shot dragging
    xdotool mouseup 1
    settle 5 shadow no
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
