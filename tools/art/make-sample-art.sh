#!/bin/sh
# Draws the sample world's textures with ImageMagick; rerun after editing, then commit the PNGs
set -e
out="$(dirname "$0")/../../Solvane/Assets/Textures/Sample"
mkdir -p "$out"

# A stone floor tile: dark slate with a bevelled grid
convert -size 64x64 xc:'#2b3140' \
  -fill '#343b4d' -draw 'rectangle 2,2 29,29' -draw 'rectangle 34,2 61,29' \
  -draw 'rectangle 2,34 29,61' -draw 'rectangle 34,34 61,61' \
  -fill '#3e4659' -draw 'rectangle 4,4 27,8' -draw 'rectangle 36,36 59,40' \
  -attenuate 0.3 +noise Uniform -depth 8 -define png:color-type=6 "$out/floor.png"

# A wooden crate with a cross brace
convert -size 64x64 xc:'#7a4a22' \
  -fill '#9c6530' -draw 'rectangle 4,4 59,59' \
  -stroke '#5a3414' -strokewidth 5 -draw 'line 8,8 55,55' -draw 'line 55,8 8,55' \
  -fill none -strokewidth 4 -draw 'rectangle 4,4 59,59' \
  -depth 8 -define png:color-type=6 "$out/crate.png"

# A glowing orb in four frames (pulsing), laid out in one row
frames=""
for r in 18 22 26 22; do
  convert -size 64x64 xc:none \
    -fill 'rgba(80,200,255,0.35)' -draw "circle 32,32 32,$((32 - r - 4))" \
    -fill '#7fe3ff' -draw "circle 32,32 32,$((32 - r))" \
    -fill '#e8fbff' -draw "circle 28,28 28,$((28 - r / 3))" \
    "/tmp/orb_$r.png"
  frames="$frames /tmp/orb_$r.png"
done
convert $frames +append +repage -depth 8 -define png:color-type=6 "$out/orb_sheet.png"
rm -f /tmp/orb_*.png

# A soft flag on a pole, for the wave effect
convert -size 64x64 xc:none \
  -fill '#d9d9d9' -draw 'rectangle 6,2 10,62' \
  -fill '#e0443e' -draw 'polygon 11,6 60,14 60,38 11,34' \
  -fill '#ffd54a' -draw 'circle 34,21 34,14' \
  -depth 8 -define png:color-type=6 "$out/flag.png"

# A soft white spark for particles: white, so colour effects and tints give its colour
convert -size 32x32 radial-gradient:'rgba(255,255,255,1)'-'rgba(255,255,255,0)' \
  -channel A -evaluate pow 1.6 +channel -depth 8 -define png:color-type=6 "$out/spark.png"
