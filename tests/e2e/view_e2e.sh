#!/usr/bin/env bash
# The panel drives the picture on screen: the picture buttons flip and turn it, the zoom box
# scales and centres it, a colour slider dragged with the mouse recolours it.
# Usage: view_e2e.sh CASE HUESET STANDIN_HOST
set -euo pipefail
case_name=$1 hueset=$2 standin_host=$3
source "$(dirname "$0")/lib.sh"

red="255 0 0" blue="0 0 255"

start_x
make_pictures
picture="$e2e_work/photos/picture.png"

# Opens the program on the picture, with a small target so that the crop frame stays in the
# view's top-left corner, and finds the view and the panel.
open_picture() {
    start_hueset "$e2e_work/book/pages/p2.jpgmrqe_falco$picture"
    main_window
    wait_still
    measure_view
    find_panel
}

# expect_rect LEFT TOP RIGHT BOTTOM: the picture's rectangle on the current screenshot, in
# view coordinates, each edge within one pixel.
expect_rect() {
    picture_rect || return 1
    local got=("$pic_left" "$pic_top" "$pic_right" "$pic_bottom") want=("$@") i d
    for i in 0 1 2 3; do
        d=$((got[i] - want[i]))
        if ((d > 1 || d < -1)); then
            why="picture at (${got[*]}), expected (${want[*]}) in a ${view_w}x${view_h} view"
            return 1
        fi
    done
}

# expect_centred WIDTH HEIGHT: the picture shows WIDTH by HEIGHT pixels, centred 10 pixels right
# of and below the middle of the view.
expect_centred() {
    local left=$(((view_w - $1) / 2 + 10)) top=$(((view_h - $2) / 2 + 10))
    expect_rect "$left" "$top" $((left + $1)) $((top + $2))
}

# scaled SIZE SCALE: SIZE times a single-precision scale, truncated, as the view places it.
scaled() {
    awk -v n="$1" -v s="$2" 'BEGIN { printf "%d", n * s }'
}

# expect_quadrants WIDTH HEIGHT RED-QUADRANT: the picture shows WIDTH by HEIGHT pixels, centred,
# red in one quadrant (tl, tr, bl or br) and blue in the others.
expect_quadrants() {
    expect_centred "$1" "$2" || return 1
    local quadrant x y want got
    for quadrant in tl tr bl br; do
        x=$((pic_left + (pic_right - pic_left) / 4))
        y=$((pic_top + (pic_bottom - pic_top) / 4))
        [[ $quadrant == ?r ]] && x=$((pic_left + (pic_right - pic_left) * 3 / 4))
        [[ $quadrant == b? ]] && y=$((pic_top + (pic_bottom - pic_top) * 3 / 4))
        want=$blue
        [ "$quadrant" = "$3" ] && want=$red
        got=$(pixel $((win_x + x)) $((win_y + y)))
        colour_near "$got" "$want" 8 || {
            why="quadrant $quadrant is ($got), expected ($want)"
            return 1
        }
    done
}

# The zoom box's list drops down over the panel's background right of the action buttons.
zoom_list_open() {
    why="the zoom box's list did not open"
    [ "$(pixel $((panel_x + 50)) "$preview_y")" = "255 255 255" ]
}

case "$case_name" in
picture-buttons)
    # Red top-left quarter, blue elsewhere: every flip and turn puts it somewhere else.
    convert -size 200x100 xc:blue -fill red +antialias -draw 'rectangle 0,0 99,49' "$picture"
    open_picture
    settle 5 expect_quadrants 200 100 tl
    # Each row: the button pressed (0 flip horizontally, 1 flip vertically, 2 rotate clockwise,
    # 3 rotate counter-clockwise), then the picture's size on screen and where red is after it.
    while read -r button width height red_quadrant; do
        click_at "${picture_buttons[button]}" "$picture_buttons_y"
        settle 5 expect_quadrants "$width" "$height" "$red_quadrant"
    done <<ROWS
2 100 200 tr
3 200 100 tl
0 200 100 tr
1 200 100 br
3 100 200 tr
2 200 100 br
2 100 200 bl
ROWS
    ;;
zoom)
    convert -size 100x100 xc:red -size 100x100 xc:blue +append +repage "$picture"
    open_picture
    settle 5 expect_centred 200 100
    # Each row: how the zoom is chosen (typed into the zoom edit, or the item at that index of
    # the zoom box's list) and the scale that results; "fit" is best fit.
    while read -r how value scale; do
        click_at "$panel_x" "$zoom_y"
        if [ "$how" = typed ]; then
            xdotool key ctrl+a BackSpace
            xdotool type --delay 30 "$value"
            xdotool key Return
        else
            xdotool key F4
            settle 5 zoom_list_open
            xdotool key Home
            ((value == 0)) || xdotool key --delay 30 $(printf 'Down %.0s' $(seq "$value"))
            xdotool key Return
        fi
        if [ "$scale" = fit ]; then
            # The picture fills the view less 10 pixels along one axis and is centred along
            # the other.
            read -r width height <<<"$(awk -v cw="$view_w" -v ch="$view_h" 'BEGIN {
                q = (cw - 20) / 200; w = cw - 20; h = int(q * 100)
                if (h > ch - 20) { h = ch - 20; q = (ch - 20) / 100; w = int(q * 200) }
                print w, h }')"
            settle 5 expect_rect $(((view_w - 20 - width) / 2 + 10)) $(((view_h - 20 - height) / 2 + 10)) \
                $(((view_w - 20 - width) / 2 + 10 + width)) $(((view_h - 20 - height) / 2 + 10 + height))
        else
            settle 5 expect_centred "$(scaled 200 "$scale")" "$(scaled 100 "$scale")"
        fi
    done <<ROWS
typed 50 0.5
list 9 2.0
typed 10 0.099999994039535522
list 0 fit
typed 75 0.75
ROWS
    ;;
saturation-drag)
    convert -size 100x100 xc:red -size 100x100 xc:blue +append +repage "$picture"
    open_picture
    inside_red_x=$((win_x + view_w / 2 - 40)) inside_red_y=$((win_y + view_h / 2 + 10))
    red_again() {
        why="the red half shows ($(pixel "$inside_red_x" "$inside_red_y")), not red"
        colour_near "$(pixel "$inside_red_x" "$inside_red_y")" "$red" 8
    }
    red_again || fail "$why"
    # The reset button, right-aligned between the sliders and the zoom edit, is enabled only
    # while a slider is away from its default.
    reset_column=$((win_x + win_w - 30)) reset_top=$((slider_rows[4] + 8))
    reset_height=$((zoom_y - 15 - reset_top))
    [ -z "$(enabled_buttons "$reset_column" "$reset_top" "$reset_height")" ] || fail "reset is enabled at start"
    # The saturation slider is the third; its thumb sits where the groove's blue fill ends.
    row=${slider_rows[2]}
    thumb_x=$(pixels $((win_x + view_w)) "$row" $((win_w - view_w)) 1 |
        awk '$5 > 200 && $3 < 100 { last = $1 } END { print last + 5 }')
    xdotool mousemove "$thumb_x" "$row" mousedown 1
    xdotool mousemove $((thumb_x - 10)) "$row"
    xdotool mousemove $((win_x + view_w + 2)) "$row"
    xdotool mouseup 1
    grey() {
        local r g b
        read -r r g b <<<"$(pixel "$inside_red_x" "$inside_red_y")"
        why="the red half shows ($r $g $b), not a grey"
        ((r - g <= 2 && g - r <= 2 && g - b <= 2 && b - g <= 2 && r > 20 && r < 200))
    }
    settle 5 grey
    keep_shot grey
    read -r reset_y <<<"$(enabled_buttons "$reset_column" "$reset_top" "$reset_height")"
    [ -n "$reset_y" ] || fail "reset is not enabled after the drag"
    click_at "$reset_column" "$reset_y"
    settle 5 red_again
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
