#!/usr/bin/env python3
"""Draws the editor's bar bitmaps and tool cursors into resources/.

    tessary_toolbar.bmp   the main frame's toolbar strip (12 images, 16 by 15)
    tessary_palette.bmp   the tool palette's strip (15 images, 16 by 15)
    tessary_warning.bmp   the area list's warning icon, its mask on the right
    tessary_status.bmp    the status bar's icons (6 images, 16 by 15)
    tessary_<tool>.cur    the drawing tools' cursors (32 by 32, monochrome)

Every picture is drawn here from simple shapes on the canvas of
make-bar-bitmaps.py; run the script again after changing a shape and
commit the files.

    python3 scripts/make-tessary-bitmaps.py
"""
import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
_where = importlib.util.spec_from_file_location("bars", os.path.join(HERE, "make-bar-bitmaps.py"))
bars = importlib.util.module_from_spec(_where)
_where.loader.exec_module(bars)
Canvas = bars.Canvas

FACE = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
RED = (255, 0, 0)
DARKRED = (128, 0, 0)
GREEN = (0, 128, 0)
BLUE = (0, 0, 128)
YELLOW = (255, 255, 0)
CYAN = (0, 128, 128)


def ellipse(c, x0, y0, x1, y1, ink):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    rx, ry = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    import math
    for i in range(96):
        a = 2 * math.pi * i / 96
        c.set(cx + rx * math.cos(a), cy + ry * math.sin(a), ink)


def page(c, x, ink=BLACK, fill=WHITE):
    c.rect(x + 3, 1, x + 11, 13, fill)
    c.frame(x + 3, 1, x + 11, 13, ink)
    c.line(x + 9, 1, x + 11, 3, ink)


# Toolbar images in button order: New, Open, Save, Preferences, Cut, Copy,
# Paste, Print, About, Help Contents, Cascade, Tile.
def toolbar():
    c = Canvas(16 * 12, 15, FACE)
    x = 0
    page(c, x)                                       # New
    x = 16                                           # Open: a folder
    c.rect(x + 1, 5, x + 13, 12, YELLOW)
    c.frame(x + 1, 5, x + 13, 12, BLACK)
    c.rect(x + 1, 3, x + 6, 5, YELLOW)
    c.frame(x + 1, 3, x + 6, 5, BLACK)
    x = 32                                           # Save: a disk
    c.rect(x + 1, 1, x + 14, 13, BLUE)
    c.rect(x + 4, 2, x + 11, 6, WHITE)
    c.rect(x + 5, 9, x + 10, 13, GREY)
    x = 48                                           # Preferences: a check list
    page(c, x)
    for y in (4, 7, 10):
        c.line(x + 5, y, x + 9, y, BLUE)
    x = 64                                           # Cut: scissors
    c.line(x + 4, 1, x + 10, 9, BLACK)
    c.line(x + 11, 1, x + 5, 9, BLACK)
    c.ring(x + 4, 11, 2, BLUE)
    c.ring(x + 11, 11, 2, BLUE)
    x = 80                                           # Copy: two pages
    c.rect(x + 1, 1, x + 8, 9, WHITE)
    c.frame(x + 1, 1, x + 8, 9, BLACK)
    c.rect(x + 6, 5, x + 13, 13, WHITE)
    c.frame(x + 6, 5, x + 13, 13, BLACK)
    x = 96                                           # Paste: a board and a page
    c.rect(x + 1, 2, x + 10, 13, (128, 64, 0))
    c.rect(x + 4, 1, x + 7, 3, GREY)
    c.rect(x + 7, 6, x + 14, 14, WHITE)
    c.frame(x + 7, 6, x + 14, 14, BLACK)
    x = 112                                          # Print: a printer
    c.rect(x + 4, 1, x + 11, 6, WHITE)
    c.frame(x + 4, 1, x + 11, 6, BLACK)
    c.rect(x + 1, 6, x + 14, 11, GREY)
    c.frame(x + 1, 6, x + 14, 11, BLACK)
    x = 128                                          # About: "i"
    c.rect(x + 7, 2, x + 8, 3, BLUE)
    c.rect(x + 7, 5, x + 8, 12, BLUE)
    c.rect(x + 5, 12, x + 10, 12, BLUE)
    x = 144                                          # Help: "?"
    c.arc(x + 7.5, 5, 3, 180, -60, BLUE, 1.5)
    c.line(x + 8, 8, x + 8, 10, BLUE)
    c.rect(x + 7, 12, x + 8, 13, BLUE)
    x = 160                                          # Cascade
    for i in range(3):
        c.rect(x + 1 + 3 * i, 1 + 3 * i, x + 8 + 3 * i, 7 + 3 * i, WHITE)
        c.frame(x + 1 + 3 * i, 1 + 3 * i, x + 8 + 3 * i, 7 + 3 * i, BLACK)
        c.line(x + 1 + 3 * i, 2 + 3 * i, x + 8 + 3 * i, 2 + 3 * i, BLUE)
    x = 176                                          # Tile
    for y0 in (1, 8):
        c.rect(x + 1, y0, x + 14, y0 + 5, WHITE)
        c.frame(x + 1, y0, x + 14, y0 + 5, BLACK)
        c.line(x + 1, y0 + 1, x + 14, y0 + 1, BLUE)
    return c


# Palette images by index: 0 rectangle, 1 circle, 2 polygon, 3 arrow, 4 edit
# area info, 5 delete area, 6 area list, 7 test map, 8 zoom in, 9 zoom out,
# 10 map info, 11 grid, 12 save, 13 ellipse, 14 point.
def palette():
    c = Canvas(16 * 15, 15, FACE)
    x = 0
    c.frame(x + 2, 3, x + 13, 11, BLACK)
    ellipse(c, 16 + 2, 1, 16 + 13, 12, BLACK)
    x = 32
    for a, b in (((2, 11), (6, 2)), ((6, 2), (13, 6)), ((13, 6), (10, 12)), ((10, 12), (2, 11))):
        c.line(x + a[0], a[1], x + b[0], b[1], BLACK)
    x = 48                                           # arrow
    c.polygon([(x + 4, 1), (x + 4, 12), (x + 7, 9), (x + 10, 13), (x + 11, 12), (x + 8, 8), (x + 12, 8)], BLACK)
    x = 64                                           # edit info: a page and a pencil
    page(c, x)
    c.line(x + 6, 11, x + 13, 4, RED)
    c.line(x + 7, 11, x + 13, 5, RED)
    x = 80                                           # delete: a red cross
    c.line(x + 3, 2, x + 12, 11, RED, 2)
    c.line(x + 12, 2, x + 3, 11, RED, 2)
    x = 96                                           # area list
    c.rect(x + 2, 1, x + 13, 13, WHITE)
    c.frame(x + 2, 1, x + 13, 13, BLACK)
    for y in (4, 7, 10):
        c.rect(x + 4, y, x + 5, y + 1, RED)
        c.line(x + 7, y, x + 11, y, BLACK)
    x = 112                                          # test map: a check mark
    c.line(x + 2, 7, x + 6, 11, GREEN, 2)
    c.line(x + 6, 11, x + 13, 2, GREEN, 2)
    for x, plus in ((128, True), (144, False)):      # zoom in and out
        c.ring(x + 6, 6, 4, BLACK, 1.2)
        c.line(x + 9, 9, x + 13, 13, BLACK, 2)
        c.line(x + 4, 6, x + 8, 6, BLACK)
        if plus:
            c.line(x + 6, 4, x + 6, 8, BLACK)
    x = 160                                          # map info: "i" in a box
    c.frame(x + 2, 1, x + 13, 13, BLACK)
    c.rect(x + 7, 3, x + 8, 4, BLUE)
    c.rect(x + 7, 6, x + 8, 11, BLUE)
    x = 176                                          # grid
    for k in (2, 6, 10, 13):
        c.line(x + k, 1, x + k, 13, GREY)
        c.line(x + 1, k, x + 14, k, GREY)
    x = 192                                          # save
    c.rect(x + 1, 1, x + 14, 13, BLUE)
    c.rect(x + 4, 2, x + 11, 6, WHITE)
    c.rect(x + 5, 9, x + 10, 13, GREY)
    ellipse(c, 208 + 1, 3, 208 + 14, 11, BLACK)      # ellipse
    x = 224                                          # point
    c.disc(x + 7.5, 7, 2.5, BLACK)
    c.line(x + 7.5, 1, x + 7.5, 13, BLACK)
    c.line(x + 1.5, 7, x + 13.5, 7, BLACK)
    return c


# The warning icon of an area without URL (left) and its mask (right): the
# mask is black where the icon is drawn, white where the list shows through.
def warning():
    c = Canvas(32, 15, BLACK)
    tri = [(7.5, 1), (1, 13), (14, 13)]
    c.polygon(tri, YELLOW)
    c.line(1, 13, 14, 13, BLACK)
    c.line(7.5, 1, 1, 13, BLACK)
    c.line(7.5, 1, 14, 13, BLACK)
    c.rect(7, 5, 8, 9, BLACK)
    c.rect(7, 11, 8, 11, BLACK)
    c.rect(16, 0, 31, 14, WHITE)
    for y in range(15):
        for x in range(16):
            if c.get(x, y) != BLACK or (1 <= y <= 13 and inside(tri, x, y)):
                c.set(16 + x, y, BLACK)
    return c


def inside(poly, x, y):
    n, hit = len(poly), False
    for i in range(n):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


# Status bar icons at x = 16 x state: 0 map fine, 1 cursor position, 2 area
# size, 3 hidden area, 4 area without URL, 5 search from the top (Shift).
def status():
    c = Canvas(16 * 6, 15, FACE)
    c.line(2, 7, 6, 11, GREEN, 2)                    # fine: a check mark
    c.line(6, 11, 13, 2, GREEN, 2)
    x = 16                                           # cursor position: cross hairs
    c.line(x + 7, 1, x + 7, 13, BLACK)
    c.line(x + 1, 7, x + 13, 7, BLACK)
    c.ring(x + 7, 7, 3, RED)
    x = 32                                           # size: a box with arrows
    c.frame(x + 3, 3, x + 12, 11, BLACK)
    c.line(x + 1, 13, x + 14, 13, BLUE)
    c.line(x + 1, 12, x + 1, 14, BLUE)
    c.line(x + 14, 12, x + 14, 14, BLUE)
    x = 48                                           # hidden: one box under another
    c.rect(x + 1, 1, x + 9, 9, GREY)
    c.frame(x + 1, 1, x + 9, 9, BLACK)
    c.rect(x + 4, 4, x + 14, 13, CYAN)
    c.frame(x + 4, 4, x + 14, 13, BLACK)
    x = 64                                           # without URL: a broken link
    c.ring(x + 4.5, 9, 3, RED, 1.5)
    c.ring(x + 10.5, 5, 3, RED, 1.5)
    c.line(x + 6, 3, x + 9, 11, FACE, 2)
    x = 80                                           # Shift: a red turning arrow
    c.arc(x + 7.5, 7.5, 5, 30, 300, RED, 1.8)
    c.polygon([(x + 11, 1), (x + 14, 6), (x + 9, 6)], RED)
    return c


# Cursors: 32 by 32 monochrome, drawn as a set of black pixels with a white
# edge around them, and a hot spot.
def cursor(path, draw, hot):
    ink = Canvas(32, 32, WHITE)
    draw(ink)
    black = {(x, y) for y in range(32) for x in range(32) if ink.get(x, y) == BLACK}
    white = set()
    for (x, y) in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in black and 0 <= p[0] < 32 and 0 <= p[1] < 32:
                    white.add(p)
    xor_rows, and_rows = [], []
    for y in range(31, -1, -1):                      # bottom row first
        xb = ab = 0
        for x in range(32):
            bit = 1 << (31 - x)
            if (x, y) in white:
                xb |= bit                            # colour 1 (white) through the XOR mask
            elif (x, y) not in black:
                ab |= bit                            # transparent
        xor_rows.append(struct.pack(">I", xb))
        and_rows.append(struct.pack(">I", ab))
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, 256, 0, 0, 2, 0)
    colours = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = info + colours + b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hot[0], hot[1], len(image), 22)
    with open(path, "wb") as f:
        f.write(header + entry + image)


def cross(c):
    c.line(7, 0, 7, 14, BLACK)
    c.line(0, 7, 14, 7, BLACK)


def cursors(out):
    def rect(c):
        cross(c)
        c.frame(10, 10, 22, 19, BLACK)

    def circle(c):
        cross(c)
        c.ring(16, 16, 5.5, BLACK, 1.0)

    def ellipse_cur(c):
        cross(c)
        ellipse(c, 9, 12, 25, 20, BLACK)

    def polygon(c):
        cross(c)
        for a, b in (((10, 20), (14, 10)), ((14, 10), (23, 14)), ((23, 14), (19, 21)), ((19, 21), (10, 20))):
            c.line(a[0], a[1], b[0], b[1], BLACK)

    def point(c):
        cross(c)
        c.disc(16, 16, 2.2, BLACK)

    for name, draw in (("rect", rect), ("circle", circle), ("ellipse", ellipse_cur), ("polygon", polygon),
                       ("point", point)):
        cursor(os.path.join(out, "tessary_%s.cur" % name), draw, (7, 7))


def main():
    out = os.path.join(os.path.dirname(HERE), "resources")
    toolbar().save(os.path.join(out, "tessary_toolbar.bmp"))
    palette().save(os.path.join(out, "tessary_palette.bmp"))
    warning().save(os.path.join(out, "tessary_warning.bmp"))
    status().save(os.path.join(out, "tessary_status.bmp"))
    cursors(out)


if __name__ == "__main__":
    main()
