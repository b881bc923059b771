#!/usr/bin/env bash
# A result that cannot be written: the program says why, names the file, keeps the picture
# open and leaves the target as it was; Cancel then ends the editing.
# Usage: save_e2e.sh CASE HUESET STANDIN_HOST
set -euo pipefail
case_name=$1 hueset=$2 standin_host=$3
source "$(dirname "$0")/lib.sh"
# The folder is made read-only below; a user other than root could not clean it up.
trap 'chmod -R u+w "$e2e_work" 2>/dev/null; e2e_cleanup' EXIT

start_x
make_pictures
start_host "Borvex  " borvex
folder="$e2e_work/book/export"
target="$folder/target.png"
picture="$e2e_work/photos/picture.png"
convert -size 200x100 xc:gray "$target"
convert -size 300x150 gradient:navy-maroon "$picture"

# Each case: the permissions of the target and of its folder, and what the message must say
# besides the target's path.
case "$case_name" in
read-only-file) file_mode=444 reason="文件不可写" ;;
read-only-folder) file_mode=666 reason="文件夹“$folder”不存在或不可写" ;;
*) fail "unknown case $case_name" ;;
esac
chmod "$file_mode" "$target"
chmod 555 "$folder"
keep_bytes "$target"

start_hueset_unprivileged "${target}mrqe_falco$picture"
main_window
wait_still
measure_view
find_panel
click_at "$panel_x" "$ok_y"
wait_message message
[[ $box_text == *"“$target”"* ]] || fail "the message does not name the target: [$box_text]"
[[ $box_text == *"$reason"* ]] || fail "the message does not say [$reason]: [$box_text]"
press_in "$box" Return
window_gone '^提示$' || fail "the message stayed"
still_editing
expect_unchanged "$target"

click_at "$panel_x" "$cancel_y"
expect_ended borvex "HUESET_HOST_NOTIFY 1210 0 1"
expect_unchanged "$target"
echo "PASS: $case_name"
