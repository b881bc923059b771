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
    wm_pid=$!
    e2e_pids+=($wm_pid)
    wait_for 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "the window manager did not start on $DISPLAY"
}

# stop_window_manager: ends the window manager; what it wrote on the root window stays behind.
stop_window_manager() {
    kill "$wm_pid"
    wait "$wm_pid" 2>/dev/null || true
}

# The screen is 1280x800 unless e2e_screen names another size (WIDTHxHEIGHT).
# Xvfb picks a free display number itself and writes it once it accepts connections. Servers
# started at the same moment by parallel tests can still collide, so the display is checked.
# -noreset: otherwise the server resets when that check disconnects, refusing the next client.
start_xvfb() {
    : >"$e2e_work/display"
    Xvfb -displayfd 3 -screen 0 "${e2e_screen:-1280x800}x24" -nolisten tcp -noreset 3>"$e2e_work/display" >>"$e2e_work/xvfb.log" 2>&1 &
    local pid=$!
    e2e_pids+=($pid)
    if wait_for 10 grep -q '^[0-9]' "$e2e_work/display"; then
        export DISPLAY=":$(head -n1 "$e2e_work/display")"
        wait_for 2 xprop -root -len 0 >/dev/null && kill -0 "$pid" && return 0
    fi
    kill "$pid" 2>/dev/null || true
    return 1
}

# start_host TITLE NAME [OPTION...]: a stand-in host window; what it receives goes to
# $e2e_work/NAME.out. The options go to the stand-in host.
start_host() {
    "$standin_host" --title "$1" --timeout 50 "${@:3}" >"$e2e_work/$2.out" 2>&1 &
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

# --- Reading the screen and finding the controls -------------------------------------------
# The program's widgets are not X windows of their own, so the tests find them on screenshots.

# screenshot NAME: the whole screen into $e2e_work/NAME.png; the pixel helpers read the last one.
screenshot() {
    require import convert
    shot="$e2e_work/$1.png"
    import -window root "$shot" || fail "could not take a screenshot"
}

# pixels X Y WIDTH HEIGHT: "x y red green blue" for each pixel of that part of the last
# screenshot, row by row, in screen coordinates.
pixels() {
    convert "$shot" -crop "${3}x${4}+${1}+${2}" +repage -depth 8 txt:- |
        awk -v x0="$1" -v y0="$2" -F'[,:() ]+' 'NR > 1 { print $1 + x0, $2 + y0, $3, $4, $5 }'
}

# pixel X Y: "red green blue" of one pixel of the last screenshot.
pixel() {
    pixels "$1" "$2" 1 1 | cut -d' ' -f3-
}

# file_pixel FILE X Y: "red green blue" of one pixel of a picture file.
file_pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk -F'[,:() ]+' 'NR > 1 { print $3, $4, $5 }'
}

# colour_near "R G B" "R G B" TOLERANCE: true when every channel is within the tolerance.
colour_near() {
    local a b i d
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        ((d <= $3 && d >= -$3)) || return 1
    done
}

# wait_still: waits until two screenshots a moment apart are the same, so that what the
# program was asked to draw is on the screen; leaves the last one as the current screenshot.
wait_still() {
    local tries=30 previous="$e2e_work/still-previous.png"
    screenshot still
    while ((tries-- > 0)); do
        cp "$shot" "$previous"
        sleep 0.15
        screenshot still
        [ "$(compare -metric AE "$previous" "$shot" null: 2>&1)" = 0 ] && return 0
    done
    fail "the screen did not settle"
}

# settle SECONDS CHECK ARG...: takes screenshots until the check passes on one. A check reads
# the current screenshot and on a mismatch sets $why and returns 1.
settle() {
    local tries=$(($1 * 5))
    shift
    why=""
    while true; do
        screenshot settle
        "$@" && return 0
        ((--tries > 0)) || fail "$why"
        sleep 0.2
    done
}

# main_window: waits for the main window and sets main_win and its geometry win_x, win_y,
# win_w, win_h.
main_window() {
    main_win=$(wait_window '^Borvex - ') || true
    [ -n "$main_win" ] || fail "the main window did not appear"
    client_area "$main_win"
    win_x=$client_x win_y=$client_y win_w=$client_w win_h=$client_h
}

# client_area WINDOW: the window's client area on screen, client_x, client_y, client_w and
# client_h, without the window manager's frame.
client_area() {
    read -r client_x client_y client_w client_h <<<"$(xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')"
    [ -n "$client_h" ] || fail "window $1 has no geometry"
}

# white_run X Y right|down: how many white pixels in a row start at (X, Y) in the last
# screenshot, going right or down, up to the main window's edge.
white_run() {
    local width=1 height=1
    if [ "$3" = right ]; then width=$((win_x + win_w - $1)); else height=$((win_y + win_h - $2)); fi
    pixels "$1" "$2" "$width" "$height" |
        awk '$3 != 255 || $4 != 255 || $5 != 255 { stop = 1 } !stop { n++ } END { print n + 0 }'
}

# measure_view: the view's client size view_w by view_h, the white area left of the panel,
# measured along the view's bottom row and right column, which must show only background.
measure_view() {
    view_w=$(white_run "$win_x" $((win_y + win_h - 1)) right)
    view_h=$(white_run $((win_x + view_w - 1)) "$win_y" down)
    ((view_w > 200 && view_h > 200 && view_w < win_w)) || fail "no view found (${view_w}x${view_h})"
}

# picture_rect: the picture's rectangle on screen in view coordinates (pic_left, pic_top,
# pic_right, pic_bottom; right and bottom exclusive), from the view's middle row and column
# (a picture is centred 10 pixels right of and below the middle). Picture pixels are those
# with a channel under 128, so pictures for these tests have no light colours; runs of
# fewer than 3 of them are the crop frame's lines crossing.
picture_rect() {
    local span
    span=$(pixels "$win_x" $((win_y + view_h / 2 + 10)) "$view_w" 1 | picture_span 1 "$win_x")
    [ -n "$span" ] || { why="no picture on the view's middle row"; return 1; }
    read -r pic_left pic_right <<<"$span"
    span=$(pixels $((win_x + view_w / 2 + 10)) "$win_y" 1 "$view_h" | picture_span 2 "$win_y")
    [ -n "$span" ] || { why="no picture on the view's middle column"; return 1; }
    read -r pic_top pic_bottom <<<"$span"
}

# picture_span FIELD ORIGIN: reads pixels of a row (FIELD 1) or column (FIELD 2) and prints the
# first and the last-plus-one position of the picture on it, relative to ORIGIN.
picture_span() {
    awk -v f="$1" -v o="$2" '
        function close_run() { if (run >= 3) { if (first == "") first = start; last = end } run = 0 }
        $3 < 128 || $4 < 128 || $5 < 128 { if (!run++) start = $f; end = $f; next }
        { close_run() }
        END { close_run(); if (first != "") print first - o, last - o + 1 }'
}

# enabled_buttons X Y HEIGHT: the middle rows of the enabled push buttons that the column X
# crosses from row Y down, on the last screenshot. An enabled button is a mid-grey border row
# over a light face (a disabled one is lighter); its bottom border is the next mid-grey row.
enabled_buttons() {
    pixels "$1" "$2" 1 "$3" | awk '
        { grey[NR] = ($3 == 171 && $4 == 171 && $5 == 171); light[NR] = ($3 >= 248 && $4 >= 248 && $5 >= 248)
          y[NR] = $2 }
        END {
            for (i = 1; i < NR; i++) {
                if (!grey[i] || !light[i + 1]) continue
                for (j = i + 5; j <= NR && !grey[j]; j++) ;
                if (j <= NR) printf "%d ", (y[i] + y[j]) / 2
                i = j
            }
        }'
}

# find_panel: the panel's controls on the last screenshot of the untouched main window:
# its middle column panel_x; the middle rows of the four action buttons preview_y, ok_y,
# cancel_y, default_y and of the zoom edit zoom_y; the middle row of each colour slider
# (slider_rows, top to bottom); the middle columns of the six picture buttons
# (picture_buttons: flip horizontally, flip vertically, rotate clockwise, rotate
# counter-clockwise, zoom in, zoom out) and their middle row picture_buttons_y.
find_panel() {
    local left=$((win_x + view_w)) width=$((win_w - view_w))
    panel_x=$((left + width / 2))
    # Away from the button captions; the zoom edit is the first long white run down it.
    local column=$((panel_x - 30)) found
    read -r -a found <<<"$(enabled_buttons "$column" "$win_y" "$win_h")"
    ((${#found[@]} >= 4)) || fail "the action buttons were not found in column $column: [${found[*]}]"
    preview_y=${found[-4]} ok_y=${found[-3]} cancel_y=${found[-2]} default_y=${found[-1]}
    zoom_y=$(pixels "$column" "$win_y" 1 "$win_h" | awk '
        found { next }
        $3 == 255 && $4 == 255 && $5 == 255 { if (!run++) start = $2; next }
        { if (run >= 8) { found = 1; print int((start + $2 - 1) / 2) } run = 0 }')
    [ -n "$zoom_y" ] || fail "the zoom edit was not found in column $column"

    # A slider's groove is filled with a strong blue up to its thumb; the sliders lie above
    # the zoom edit.
    read -r -a slider_rows <<<"$(pixels "$left" "$win_y" 40 $((zoom_y - win_y)) | awk '
        $5 > 200 && $3 < 100 { hit[$2] = 1; if ($2 > last) last = $2 }
        END {
            for (y = 0; y <= last; y++) {
                if (hit[y] && !hit[y - 1]) start = y
                if (hit[y] && !hit[y + 1]) printf "%d ", (start + y) / 2
            }
        }')"
    ((${#slider_rows[@]} == 5)) || fail "found ${#slider_rows[@]} sliders, expected 5"

    # The six picture buttons lie side by side between the zoom edit and the preview
    # button; each has a white top edge, so one row holds six white runs, one per button.
    # Only the two turning buttons carry green, which gives the buttons' middle row.
    local found_bar
    found_bar=$(pixels "$left" $((zoom_y + 10)) "$width" $((preview_y - zoom_y - 20)) | awk '
        $4 >= 90 && $3 <= 60 && $5 <= 90 { greens += 1; green_rows += $2 }
        $2 != row { finish(); row = $2; run = 0 }
        $3 == 255 && $4 == 255 && $5 == 255 { if (!run++) start = $1; last = $1; next }
        { finish() }
        function finish() {
            if (run >= 10) centres[row] = centres[row] " " int((start + last) / 2)
            if (run >= 10) runs[row]++
            run = 0
        }
        END {
            finish()
            for (r in runs) if (runs[r] == 6 && (!bar || r + 0 < bar)) bar = r + 0
            if (bar && greens) print int(green_rows / greens) centres[bar]
        }')
    read -r -a picture_buttons <<<"$found_bar"
    ((${#picture_buttons[@]} == 7)) || fail "the picture buttons were not found: [$found_bar]"
    picture_buttons_y=${picture_buttons[0]}
    picture_buttons=("${picture_buttons[@]:1}")
}

# click_at X Y: a left click at a screen point.
click_at() {
    xdotool mousemove "$1" "$2" click 1
}

# keep_shot NAME: keeps the current screenshot as CASE-NAME.png in $HUESET_E2E_SHOTS when that
# names a folder, to look at what a test saw.
keep_shot() {
    [ -n "${HUESET_E2E_SHOTS:-}" ] && cp "$shot" "$HUESET_E2E_SHOTS/$case_name-$1.png"
    return 0
}

# click_close_box WINDOW: clicks the close box that the window manager draws at the right end
# of a dialog's title bar: the dark mark just above the client area's top-right corner.
click_close_box() {
    client_area "$1"
    screenshot title
    local mark
    mark=$(pixels $((client_x + client_w - 30)) $((client_y - 20)) 30 20 |
        awk '$3 < 60 && $4 < 60 && $5 < 60 { x += $1; y += $2; n++ } END { if (n) print int(x / n), int(y / n) }')
    [ -n "$mark" ] || fail "no close box found on the title bar of window $1"
    click_at "${mark% *}" "${mark#* }"
}

# window_gone NAME-REGEX: waits until no visible window has a matching title.
window_gone() {
    wait_for 5 no_window "$1"
}
no_window() {
    [ -z "$(xdotool search --onlyvisible --name "$1")" ]
}

# read_box_text WINDOW: sets box_text to what a message box says. A triple click on the text
# selects it whole, and the selection is read off the display. The text is the dark ink in the
# box's upper half that reaches furthest right (the icon stands left of it).
read_box_text() {
    client_area "$1"
    screenshot box
    local point
    point=$(pixels "$client_x" "$client_y" "$client_w" $((client_h / 2)) |
        awk '$3 < 80 && $4 < 80 && $5 < 80 && $1 >= x { x = $1; y = $2 } END { if (x) print x, y }')
    [ -n "$point" ] || fail "no text found in the message box"
    xdotool mousemove "${point% *}" "${point#* }" click --repeat 3 --delay 60 1
    [ -n "${HUESET_CLIPBOARD_PROBE:-}" ] || fail "HUESET_CLIPBOARD_PROBE is not set"
    wait_for 5 eval 'box_text=$("$HUESET_CLIPBOARD_PROBE" --selection)' ||
        fail "the message box's text could not be selected"
}

# wait_message NAME: waits for a message box, keeps a screenshot of it under NAME and reads
# it: sets box (its window) and box_text.
wait_message() {
    box=$(wait_window '^提示$') || true
    [ -n "$box" ] || fail "no message box appeared"
    wait_still
    keep_shot "$1"
    read_box_text "$box"
}

# still_editing: the program runs on with its main window shown.
still_editing() {
    sleep 0.5
    kill -0 "$hueset_pid" 2>/dev/null || fail "the program ended"
    [ -n "$(xdotool search --onlyvisible --name '^Borvex - ')" ] || fail "the main window is gone"
}

# start_hueset_unprivileged ARG...: as start_hueset, but when run by root as the user nobody,
# for whom file permissions hold as for any user (root ignores them).
start_hueset_unprivileged() {
    if [ "$(id -u)" -ne 0 ]; then
        start_hueset "$@"
        return
    fi
    require setpriv
    local home="$e2e_work/nobody"
    mkdir -p "$home"
    chown 65534:65534 "$home"
    chmod 700 "$home"
    chmod 755 "$e2e_work"
    local as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" XDG_RUNTIME_DIR="$home")
    "${as_nobody[@]}" test -x "$hueset" || skip "the user nobody cannot run $hueset"
    "${as_nobody[@]}" xprop -root -len 0 >/dev/null 2>&1 || skip "the user nobody cannot reach the X server"
    timeout 30 "${as_nobody[@]}" "$hueset" "$@" >"$e2e_work/hueset.out" 2>"$e2e_work/hueset.err" &
    hueset_pid=$!
}

# expect_ended HOST MESSAGE: the program ended by itself, with status 0, and the stand-in host
# HOST received exactly MESSAGE.
expect_ended() {
    wait_hueset
    [ "$hueset_status" -eq 0 ] || fail "the program ended with status $hueset_status"
    # Give the host time to receive anything more than the one message.
    sleep 0.3
    expect_host "$1" "$2"
}

# keep_bytes FILE and expect_unchanged FILE: the file is byte for byte as it was kept.
keep_bytes() {
    cp "$1" "$e2e_work/kept-${1##*/}"
}
expect_unchanged() {
    cmp -s "$1" "$e2e_work/kept-${1##*/}" || fail "${1##*/} changed"
}
