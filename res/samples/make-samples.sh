#!/usr/bin/env bash
# Draws the sample pictures for the demo: target.jpg (800x600), the picture on the page that is
# being replaced, and source.jpg (1280x960), a colourful landscape to edit, drawn at 1600x1200 and
# reduced so that it shows whole at 100 % on a 1920x1080 screen beside the panel. Random textures use
# fixed seeds, so every run draws the same pictures. Needs ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Source: evening sky, sun, two mountain ranges, a lake and a meadow.
convert -size 1600x700 gradient:'#203a78'-'#ffb36b' "$work/sky.png"
convert -seed 11 -size 1600x700 plasma:'#ffffff'-'#c0c0c0' -blur 0x24 "$work/haze.png"
convert "$work/sky.png" "$work/haze.png" -compose SoftLight -composite "$work/sky2.png"
convert -size 1600x1200 xc:none "$work/sky2.png" -geometry +0+0 -compose Over -composite \
    \( -size 1600x1200 xc:none -fill '#fff4c2' -draw 'circle 1120,260 1120,170' -blur 0x6 \) -composite \
    \( -size 1600x1200 xc:none -fill '#ffe08a80' -draw 'circle 1120,260 1120,80' -blur 0x40 \) -composite \
    -fill '#5a6f9e' -draw 'polygon 0,700 0,470 180,380 330,450 520,300 700,430 860,360 1050,480 1250,330 1420,420 1600,360 1600,700' \
    -fill '#2f4f5f' -draw 'polygon 0,700 0,560 240,470 420,560 640,440 900,600 1120,500 1360,590 1600,480 1600,700' \
    "$work/upper.png"
convert -seed 23 -size 1600x500 plasma:'#3f8f2f'-'#c8d84a' -blur 0x3 "$work/meadow.png"
convert -size 1600x180 gradient:'#6f9fd8'-'#244a7a' "$work/lake.png"
convert -seed 5 -size 1600x180 plasma:grey50-grey60 -colorspace Gray -blur 0x1 "$work/ripples.png"
convert "$work/lake.png" "$work/ripples.png" -compose Overlay -composite "$work/lake2.png"
convert "$work/upper.png" \
    "$work/meadow.png" -geometry +0+700 -compose Over -composite \
    "$work/lake2.png" -geometry +0+700 -compose Over -composite \
    -fill '#e0405a' -draw 'circle 260,1010 260,990' -draw 'circle 340,1060 340,1044' -draw 'circle 1380,1000 1380,984' \
    -fill '#f5d020' -draw 'circle 420,980 420,966' -draw 'circle 1260,1080 1260,1060' -draw 'circle 980,1120 980,1104' \
    -fill '#8a3fd0' -draw 'circle 700,1040 700,1024' -draw 'circle 1500,1110 1500,1090' -draw 'circle 150,1130 150,1112' \
    -fill '#ffffff' -draw 'circle 560,1100 560,1086' -draw 'circle 1100,1010 1100,998' \
    -fill '#5b3a1e' -draw 'rectangle 1430,860 1446,1000' \
    -fill '#1f5e2a' -draw 'circle 1438,840 1438,760' \
    -background white -flatten -resize 1280x960 -quality 90 -strip source.jpg

# Target: a muted placeholder photo of the page, in its 4:3 frame.
convert -size 800x600 gradient:'#d8dde6'-'#8f9bb0' \
    -fill '#b9c2d3' -draw 'polygon 0,600 0,380 220,260 420,390 610,250 800,360 800,600' \
    -fill '#7d8aa3' -draw 'circle 600,150 600,100' \
    -quality 85 -strip target.jpg
