#!/usr/bin/env bash
# Draws the application icon (res/hueset.png): a colour wheel on a dark tile, framed by the
# corner marks of a crop frame. Needs ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Hue runs round the wheel; saturation falls from the rim to a white centre.
convert -size 256x256 gradient:white-black -rotate 90 \
    \( -size 256x256 gradient:black-white \) \
    \( -size 256x256 xc:white \) \
    -set colorspace HSB -combine -colorspace sRGB \
    -virtual-pixel HorizontalTile -distort Polar '88,0' "$work/wheel.png"
convert -size 256x256 xc:black -fill white -draw 'circle 128,128 128,40' "$work/disc.png"
convert "$work/wheel.png" "$work/disc.png" -alpha off -compose CopyOpacity -composite "$work/wheel-disc.png"

convert -size 256x256 xc:none -fill '#263238' -draw 'roundrectangle 8,8 247,247 40,40' \
    "$work/wheel-disc.png" -compose Over -composite \
    -fill white \
    -draw 'rectangle 24,24 84,37' -draw 'rectangle 24,24 37,84' \
    -draw 'rectangle 171,24 231,37' -draw 'rectangle 218,24 231,84' \
    -draw 'rectangle 24,218 84,231' -draw 'rectangle 24,171 37,231' \
    -draw 'rectangle 171,218 231,231' -draw 'rectangle 218,171 231,231' \
    -depth 8 -strip -define png:exclude-chunks=date,time hueset.png
