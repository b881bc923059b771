#!/usr/bin/env bash
# Producing the result with the real program: the crop frame moved with the arrow keys and
# saved with OK, the default result with its preview and question, and the preview dialog.
# Usage: edit_e2e.sh CASE HUESET STANDIN_HOST
set -euo pipefail
case_name=$1 hueset=$2 standin_host=$3
source "$(dirname "$0")/lib.sh"

red="255 0 0" blue="0 0 255" lime="0 255 0" yellow="255 255 0" white="255 255 255"

start_x
make_pictures
start_host "Borvex  " borvex
target="$e2e_work/book/export/target.png"
picture="$e2e_work/photos/picture.png"

# Opens the program on the picture for the target and finds the view and the panel.
open_picture() {
    keep_bytes "$target"
    start_hueset "${target}mrqe_falco$picture"
    main_window
    wait_still
    measure_view
    find_panel
}

# expect_file_colour FILE X Y "R G B" TOLERANCE
expect_file_colour() {
    local got
    got=$(file_pixel "$1" "$2" "$3")
    colour_near "$got" "$4" "$5" || fail "${1##*/} at ($2, $3) is ($got), expected ($4)"
}

# expect_size FILE WIDTH HEIGHT
expect_size() {
    local got
    got=$(identify -format '%wx%h' "$1") || fail "${1##*/} cannot be read"
    [ "$got" = "$2x$3" ] || fail "${1##*/} is $got, expected $2x$3"
}

# expect_closed: the program ended by itself and told the host once.
expect_closed() {
    expect_ended borvex "HUESET_HOST_NOTIFY 1210 0 1"
}

# cancel_and_close: Cancel ends the program, the target untouched, the host told once.
cancel_and_close() {
    click_at "$panel_x" "$cancel_y"
    expect_closed
    expect_unchanged "$target"
}

# wait_preview WIDTH HEIGHT: the preview dialog of a WIDTH by HEIGHT result shows, its client
# area that size; sets preview and its client_x and client_y.
wait_preview() {
    preview=$(wait_window "^预览  图片大小:$1 x $2\$") || true
    [ -n "$preview" ] || fail "no preview captioned with the size $1 x $2"
    client_area "$preview"
    [ "${client_w}x$client_h" = "$1x$2" ] || fail "the preview is ${client_w}x$client_h, expected $1x$2"
    wait_still
    keep_shot preview
}

# A point of the view outside the picture and the crop frame: its bottom-right corner.
view_corner() {
    corner_x=$((win_x + view_w - 5)) corner_y=$((win_y + view_h - 5))
    [ "$(pixel "$corner_x" "$corner_y")" = "$white" ] || fail "the view's corner is not background"
}

case "$case_name" in
crop-arrows-ok)
    # Four colours meeting at (150, 100); the picture is larger than the target, so the
    # result shows where the crop frame stood.
    convert -size 200x100 xc:gray "$target"
    convert -size 1000x700 xc:yellow +antialias -fill red -draw 'rectangle 0,0 149,99' \
        -fill blue -draw 'rectangle 150,0 999,99' -fill lime -draw 'rectangle 0,100 149,699' "$picture"
    open_picture
    picture_rect || fail "$why"
    view_corner
    # The view has the keyboard from the start: without a click, each arrow key moves the
    # frame by one pixel, 100 right and 100 down in all.
    keys() { printf "$1 %.0s" $(seq "$2"); }
    xdotool key --delay 2 $(keys Right 110) $(keys Left 10) $(keys Down 105) $(keys Up 5)
    crop_x=105 crop_y=105
    wait_still
    keep_shot crop
    # The frame's corner in picture pixels, and where the colours meet in the result.
    meet_x=$((150 - (crop_x - pic_left))) meet_y=$((100 - (crop_y - pic_top)))
    ((meet_x > 2 && meet_x < 198 && meet_y > 2 && meet_y < 98)) ||
        fail "the picture stands at ($pic_left, $pic_top); the frame misses the meeting point"
    convert "$shot" -crop "200x100+$((win_x + crop_x))+$((win_y + crop_y))" +repage "$e2e_work/on-screen.png"

    click_at "$panel_x" "$ok_y"
    expect_closed
    expect_size "$target" 200 100
    # Each row: a point of the result and its colour.
    while read -r x y colour; do
        expect_file_colour "$target" "$x" "$y" "${!colour}" 2
    done <<ROWS
0 0 red
199 0 blue
0 99 lime
199 99 yellow
$((meet_x - 1)) $((meet_y - 1)) red
$meet_x $((meet_y - 1)) blue
$((meet_x - 1)) $meet_y lime
$meet_x $meet_y yellow
ROWS
    # What was inside the frame on screen is what was saved.
    differing=$(compare -metric AE -fuzz 2% "$e2e_work/on-screen.png" "$target" null: 2>&1) || true
    [ "$differing" = 0 ] || fail "$differing pixels of the result differ from the screen inside the frame"
    ;;
default-yes-enter | default-yes-mnemonic | default-no)
    # The whole picture, red left and blue right, stretched to the target's other proportions.
    convert -size 200x100 xc:gray "$target"
    convert -size 200x300 xc:red -size 200x300 xc:blue +append +repage "$picture"
    open_picture
    click_at "$panel_x" "$default_y"
    wait_preview 200 100
    colour_near "$(pixel $((client_x + 50)) $((client_y + 50)))" "$red" 8 || fail "the preview's left half is not red"
    colour_near "$(pixel $((client_x + 150)) $((client_y + 50)))" "$blue" 8 || fail "the preview's right half is not blue"
    press_in "$preview" Escape
    wait_message question
    [[ $box_text == *"是否采用默认?"* ]] || fail "the question reads [$box_text]"
    case "$case_name" in
    default-yes-enter) press_in "$box" Return ;;
    default-yes-mnemonic) press_in "$box" alt+y ;;
    default-no) press_in "$box" Escape ;;
    esac
    if [ "$case_name" = default-no ]; then
        window_gone '^提示$' || fail "the question stayed"
        still_editing
        expect_unchanged "$target"
        cancel_and_close
    else
        expect_closed
        expect_size "$target" 200 100
        expect_file_colour "$target" 40 50 "$red" 2
        expect_file_colour "$target" 160 50 "$blue" 2
    fi
    ;;
preview-double-click | preview-button)
    convert -size 800x600 xc:gray "$target"
    convert -size 160x120 xc:red "$picture"
    open_picture
    picture_rect || fail "$why"
    view_corner
    # The preview ends with Escape, with its close box and with Enter, and each time the
    # editing goes on.
    for closing in Escape close-box Return; do
        if [ "$case_name" = preview-double-click ]; then
            xdotool mousemove "$corner_x" "$corner_y" click --repeat 2 --delay 80 1
        else
            click_at "$panel_x" "$preview_y"
        fi
        wait_preview 800 600
        # The frame stands at (5, 5) with the target's size, so the picture shows in the preview
        # where it stands in the view, 5 pixels further up and left, on white.
        colour_near "$(pixel $((client_x + 10)) $((client_y + 10)))" "$white" 8 ||
            fail "the preview has no white margin"
        colour_near "$(pixel $((client_x + pic_left - 5 + 80)) $((client_y + pic_top - 5 + 60)))" "$red" 8 ||
            fail "the picture is not where the crop frame shows it"
        if [ "$closing" = close-box ]; then
            click_close_box "$preview"
        else
            press_in "$preview" "$closing"
        fi
        window_gone '^预览' || fail "$closing did not close the preview"
    done
    still_editing
    cancel_and_close
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
