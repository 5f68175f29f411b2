#!/usr/bin/env bash
# Writes the test pictures of the media tests with ImageMagick.  The noise
# pictures come from the same generator as NoiseColors() in
# tests/media/picture_files.cpp, which checks the decoded colours against
# it; run again only when that generator changes.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 72 x 72 pixels of 256 distinct colours in a pseudo-random order: enough
# codes to take the LZW code size to 12 bits and past a full table.
python3 - "$tmp/noise.ppm" <<'PY'
import sys
w = h = 72
seed = 12345
def colour(i):
    return ((i * 37) & 255, (i * 91 + 17) & 255, (i * 53 + 101) & 255)
out = bytearray(b"P6 %d %d 255\n" % (w, h))
for n in range(w * h):
    seed = (seed * 1103515245 + 12345) & 0x7fffffff
    out += bytes(colour((seed >> 16) & 255))
open(sys.argv[1], "wb").write(out)
PY
convert "$tmp/noise.ppm" -define gif:optimize=false +dither -colors 256 noise.gif
convert "$tmp/noise.ppm" +dither -colors 256 -interlace GIF noise-interlaced.gif

# 16 x 12: magenta made transparent, three other colours.
convert -size 16x12 xc:'#ff00ff' -fill '#0000ff' -draw 'rectangle 2,2 9,7' \
    -fill '#ffff00' -draw 'rectangle 6,5 13,10' -fill '#00ff00' -draw 'point 15,0' \
    -transparent '#ff00ff' transparent.gif

# JPEG: baseline colour, progressive colour, greyscale.
convert -size 48x32 gradient:'#ff0000-#0000ff' -quality 90 baseline.jpg
convert -size 48x32 gradient:'#00ff00-#ff00ff' -quality 90 -interlace Plane progressive.jpg
convert -size 40x24 gradient:white-black -colorspace Gray -quality 90 grey.jpg

# The image viewer's JPEG: 320 x 200, wide enough for a window of its size.
convert -size 320x200 radial-gradient:'#ffcc00-#0033aa' -fill '#cc0033' -draw 'circle 80,60 110,90' \
    -quality 90 viewer.jpg
