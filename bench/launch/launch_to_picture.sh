#!/usr/bin/env bash
# Times the real program from launch to the first paint that shows a 24-megapixel photograph,
# against djpeg decoding the same file, in one run that alternates the two.
# Usage: launch_to_picture.sh HUESET [ROUNDS]   (as root it installs what it needs)
set -euo pipefail
hueset=$(realpath "$1")
rounds=${2:-15}
here=$(dirname "$(realpath "$0")")

packages=(lomiri-wallpapers libjpeg-turbo-progs imagemagick xvfb)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    [ "$(id -u)" -eq 0 ] || { echo "needs: ${missing[*]}" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The largest wallpaper, cut to 6000 x 4000 (enlarged first where it is smaller), as a
# baseline JPEG of ordinary quality, the way a camera writes it.
wallpaper=$(find /usr/share/backgrounds -type f \( -name '*.jpg' -o -name '*.png' \) -printf '%s %p\n' |
    sort -nr | awk 'NR == 1 { $1 = ""; print substr($0, 2) }')
[ -n "$wallpaper" ] || { echo "no wallpaper found" >&2; exit 1; }
convert "$wallpaper" -resize '6000x4000^' -gravity center -extent 6000x4000 -quality 90 \
    -sampling-factor 2x2 "$work/photo.jpg"
convert -size 800x600 xc:grey "$work/target.jpg"
echo "photo: $(identify -format '%wx%h %b' "$work/photo.jpg") from ${wallpaper##*/}"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do grep -q '^[0-9]' "$work/display" && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

python3 "$here/launch_to_picture.py" "$hueset" "$work/target.jpg" "$work/photo.jpg" "$rounds"
