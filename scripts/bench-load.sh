#!/usr/bin/env bash
# Times the source load against djpeg on a real 24-megapixel photo: installs a wallpaper
# package and libjpeg-turbo's tools when missing (root, Debian 12), cuts a wallpaper to
# 6000x4000 in a temporary folder and runs the benchmark. Nothing is kept.
# usage: scripts/bench-load.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source scripts/install-missing.sh
install_missing lomiri-wallpapers libjpeg-turbo-progs imagemagick
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The largest photo the packages hold, scaled to cover 6000x4000 and cut to it.
wallpaper=$(dpkg -L lomiri-wallpapers lomiri-wallpapers-20.04 lomiri-wallpapers-16.04 2>/dev/null \
  | grep -iE '\.(jpe?g|png)$' | xargs -d '\n' ls -S 2>/dev/null | head -n 1)
[ -n "$wallpaper" ] || { echo "no wallpaper found" >&2; exit 1; }
echo "photo: $wallpaper ($(identify -format '%wx%h' "$wallpaper"))"
convert "$wallpaper" -resize '6000x4000^' -gravity center -extent 6000x4000 -quality 92 "$work/photo.jpg"
convert -size 1x1 xc:white "$work/tiny.png"
ninja -C "$build" -j2 hueset_bench hueset_load_probe >/dev/null
HUESET_BENCH_PHOTO="$work/photo.jpg" HUESET_BENCH_TINY="$work/tiny.png" \
  "$build/bench/hueset_bench" --benchmark_filter='LoadVersusDjpeg|LoadJpeg'
