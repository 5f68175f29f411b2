#!/usr/bin/env bash
# Makes the pictures of the editor's decoder tests with ImageMagick, each with
# the RGB dump ImageMagick itself decodes from it (3 bytes a pixel, top row
# first).  Run again only to change them; the tests read the files as made.
set -euo pipefail
cd "$(dirname "$0")"
convert -seed 7 -size 45x31 plasma:fractal -colors 256 im256.gif
convert im256.gif -interlace GIF im256i.gif
convert -seed 8 -size 33x20 plasma:fractal -colors 16 im16.gif
convert -size 50x9 pattern:checkerboard -colors 2 im2.gif
convert -size 40x30 xc:red -fill blue -draw "circle 20,15 20,5" -transparent red imtrans.gif
convert -seed 9 -size 36x24 plasma:fractal -quality 90 imbase.jpg
convert imbase.jpg -interlace JPEG improg.jpg
convert imbase.jpg -colorspace Gray imgrey.jpg
for f in *.gif *.jpg; do
    convert "$f" -depth 8 "rgb:${f%.*}.rgb"
done
