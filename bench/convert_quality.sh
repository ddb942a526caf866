#!/usr/bin/env bash
# The quality table of convert (docs/convert-notes.md): scikit-image's free
# sample pictures (Debian's python3-skimage), a few made here with
# ImageMagick, and the side-by-side pictures of one of them.
#
# Usage: bench/convert_quality.sh [BUILD_DIR] [PALETTE]   (default build/default, fuse)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
palette=${2:-fuse}
samples=/usr/lib/python3/dist-packages/skimage/data
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT

# Pictures of our own: a seeded plasma, smooth gradients, every colour of a
# colour cube, and ImageMagick's own sample photo and logo.
convert -size 640x480 -seed 7 plasma:fractal "$made/plasma.png"
convert -size 640x480 radial-gradient:'#ffd040'-'#102080' "$made/radial.png"
convert -size 640x480 gradient:'#ff2000'-'#00ff80' -rotate 90 "$made/ramp.png"
convert hald:8 "$made/colour-cube.png"
convert rose: -resize 400% "$made/rose.png"
convert logo: "$made/logo.png"

pictures=(
    "$samples/astronaut.png" "$samples/chelsea.png" "$samples/coffee.png"
    "$samples/rocket.jpg" "$samples/motorcycle_left.png" "$samples/ihc.png"
    "$samples/hubble_deep_field.jpg" "$samples/retina.jpg" "$samples/camera.png"
    "$samples/moon.png"
    "$made/plasma.png" "$made/radial.png" "$made/ramp.png" "$made/colour-cube.png"
    "$made/rose.png" "$made/logo.png"
)
"$build/bench/convert_quality" --palette "$palette" \
    --pictures docs/convert-comparison.png "$samples/astronaut.png" "${pictures[@]:1}"
