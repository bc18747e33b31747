#!/usr/bin/env bash
# Renders Solvane's art from its vector sources with rsvg-convert (Debian's librsvg2-bin).
#
#   tools/art/render-art.sh          # render every picture, the menu's creature module and the gallery
#   tools/art/render-art.sh NAME...  # render only the sources whose path contains one of the names
#
# Every Solvane/Assets/Art/Sources/<path>.svg becomes Solvane/Assets/Art/<path>.png, at the pixel
# size the SVG declares. The PNGs, Solvane/Assets/UI/js/creatures.js and
# Solvane/Assets/Worlds/ArtGallery.world are committed with their sources, so a fresh clone runs
# without rendering anything. The art direction is Solvane/Assets/Art/README.md.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
ART=$ROOT/Solvane/Assets/Art
SOURCES=$ART/Sources

command -v rsvg-convert >/dev/null || { echo "render-art: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
command -v node >/dev/null || { echo "render-art: node is missing (scripts/install-deps)" >&2; exit 1; }

# With names given, only the sources whose path contains one of them
wanted() {
  [ ${#NAMES[@]} -eq 0 ] && return 0
  for name in "${NAMES[@]}"; do
    case $1 in *"$name"*) return 0 ;; esac
  done
  return 1
}

NAMES=("$@")
count=0
while IFS= read -r svg; do
  wanted "$svg" || continue
  rel=${svg#"$SOURCES"/}
  png=$ART/${rel%.svg}.png
  mkdir -p "$(dirname "$png")"
  rsvg-convert --format png --output "$png" "$svg"
  count=$((count + 1))
done < <(find "$SOURCES" -name '*.svg' | LC_ALL=C sort)
echo "render-art: $count pictures"

node "$ROOT/tools/art/creatures-module.mjs"
node "$ROOT/tools/art/make-gallery.mjs"
