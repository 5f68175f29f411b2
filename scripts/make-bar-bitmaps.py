#!/usr/bin/env python3
"""Draws the bitmaps of the browser's bars into resources/bars/, and the
product picture of the splash window and the About box.

The faces of the button-bar buttons (24 by 24, normal, pressed and grayed),
the Back and Forward buttons of the URL bar (20 by 20), the shared grayed
face and the sixteen frames of the busy animation (32 by 32 on white, which
the animation draws transparent).  Every picture is drawn here from simple
shapes; run the script again after changing a shape and commit the files.

    python3 scripts/make-bar-bitmaps.py
"""
import math
import os
import struct
import sys

FACE = (192, 192, 192)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (0, 0, 0)
WHITE = (255, 255, 255)


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, c):
        """Filled, both corners included."""
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            if width == 1:
                self.set(x, y, c)
            else:
                self.disc(x, y, width / 2.0, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, c, width=1.0):
        for y in range(int(cy - r) - 2, int(cy + r) + 3):
            for x in range(int(cx - r) - 2, int(cx + r) + 3):
                d = math.hypot(x - cx, y - cy)
                if abs(d - r) <= width / 2.0:
                    self.set(x, y, c)

    def arc(self, cx, cy, r, a0, a1, c, width=1.0):
        n = int(abs(a1 - a0) * r) + 8
        for i in range(n + 1):
            a = math.radians(a0 + (a1 - a0) * i / n)
            self.disc(cx + r * math.cos(a), cy - r * math.sin(a), width / 2.0, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.set(x, y, c)

    def save(self, path):
        row = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray()
            for x in range(self.w):
                r, g, b = self.px[y][x]
                line += bytes((b, g, r))
            line += b"\0" * (row - len(line))
            data += line
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 0, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + data)


# --- Glyphs, drawn into a canvas at an offset (the pressed face moves them).

def glyph_home(c, o, ink):
    c.polygon([(12 + o, 3 + o), (3 + o, 11 + o), (21 + o, 11 + o)], ink)
    c.rect(6 + o, 11 + o, 18 + o, 19 + o, ink)
    c.rect(10 + o, 14 + o, 13 + o, 19 + o, FACE)
    c.rect(15 + o, 4 + o, 16 + o, 8 + o, ink)


def glyph_globe(c, o, ink):
    c.ring(12 + o, 11.5 + o, 7.5, ink, 1.2)
    c.line(4.5 + o, 11.5 + o, 19.5 + o, 11.5 + o, ink)
    c.line(12 + o, 4 + o, 12 + o, 19 + o, ink)
    for dx in (3.5,):
        for y in range(5, 19):
            t = (y - 11.5) / 7.5
            x = dx * math.sqrt(max(0.0, 1 - t * t))
            c.set(12 + o - x, y + o, ink)
            c.set(12 + o + x, y + o, ink)


def glyph_folder(c, o, ink):
    c.rect(3 + o, 7 + o, 19 + o, 18 + o, ink)
    c.rect(3 + o, 5 + o, 9 + o, 7 + o, ink)
    c.rect(4 + o, 9 + o, 18 + o, 17 + o, (255, 255, 128))


def glyph_reload(c, o, ink):
    c.arc(12 + o, 12 + o, 6.5, 60, 330, ink, 2.0)
    c.polygon([(14 + o, 2 + o), (20 + o, 6.5 + o), (13 + o, 10 + o)], ink)


def glyph_picture(c, o, ink):
    c.frame(3 + o, 5 + o, 20 + o, 18 + o, ink)
    c.polygon([(4 + o, 18 + o), (10 + o, 10 + o), (14 + o, 15 + o), (16 + o, 13 + o), (20 + o, 18 + o)],
              (0, 128, 0))
    c.disc(16 + o, 8.5 + o, 1.8, (192, 0, 0))


def glyph_find(c, o, ink):
    c.ring(10 + o, 10 + o, 5, ink, 2.0)
    c.line(14 + o, 14 + o, 19 + o, 19 + o, ink, 3)


def glyph_find_again(c, o, ink):
    glyph_find(c, o, ink)
    c.polygon([(17 + o, 3 + o), (21 + o, 6 + o), (17 + o, 9 + o)], ink)


def glyph_print(c, o, ink):
    c.rect(7 + o, 3 + o, 16 + o, 9 + o, WHITE)
    c.frame(7 + o, 3 + o, 16 + o, 9 + o, ink)
    c.rect(3 + o, 9 + o, 20 + o, 16 + o, ink)
    c.rect(6 + o, 14 + o, 17 + o, 20 + o, WHITE)
    c.frame(6 + o, 14 + o, 17 + o, 20 + o, ink)
    c.set(18 + o, 11 + o, (0, 255, 0))


def glyph_save(c, o, ink):
    c.rect(3 + o, 3 + o, 20 + o, 20 + o, ink)
    c.rect(6 + o, 4 + o, 17 + o, 10 + o, WHITE)
    c.rect(7 + o, 14 + o, 16 + o, 20 + o, SHADOW)
    c.rect(13 + o, 15 + o, 14 + o, 19 + o, ink)


def glyph_book(c, o, ink):
    c.rect(5 + o, 3 + o, 18 + o, 20 + o, ink)
    c.rect(7 + o, 4 + o, 17 + o, 19 + o, (0, 0, 160))
    c.rect(13 + o, 3 + o, 15 + o, 11 + o, (192, 0, 0))


def glyph_book_add(c, o, ink):
    c.rect(3 + o, 3 + o, 14 + o, 20 + o, ink)
    c.rect(5 + o, 4 + o, 13 + o, 19 + o, (0, 0, 160))
    c.rect(15 + o, 10 + o, 21 + o, 12 + o, ink)
    c.rect(17 + o, 8 + o, 19 + o, 14 + o, ink)


def glyph_help(c, o, ink):
    c.arc(12 + o, 8.5 + o, 4.5, -60, 200, ink, 2.2)
    c.line(14.2 + o, 12.4 + o, 12 + o, 14 + o, ink, 2.2)
    c.line(12 + o, 14 + o, 12 + o, 15.5 + o, ink, 2.2)
    c.disc(12 + o, 19 + o, 1.4, ink)


def glyph_stop(c, o, ink):
    red = (208, 0, 0) if ink == DARK else ink
    pts = []
    for i in range(8):
        a = math.radians(22.5 + 45 * i)
        pts.append((12 + o + 8.5 * math.cos(a), 11.5 + o + 8.5 * math.sin(a)))
    c.polygon(pts, red)
    c.rect(7 + o, 10 + o, 16 + o, 12 + o, WHITE if ink == DARK else FACE)


def glyph_arrow(c, o, ink, left, size):
    mid = size / 2.0 - 0.5
    if left:
        c.polygon([(3 + o, mid + o), (9 + o, mid - 6 + o), (9 + o, mid + 6 + o)], ink)
        c.rect(9 + o, int(mid - 2) + o, size - 4 + o, int(mid + 2) + o, ink)
    else:
        c.polygon([(size - 3 + o, mid + o), (size - 9 + o, mid - 6 + o), (size - 9 + o, mid + 6 + o)], ink)
        c.rect(3 + o, int(mid - 2) + o, size - 10 + o, int(mid + 2) + o, ink)


# --- Faces.

def bevel(c, pressed):
    w, h = c.w, c.h
    tl, br = (SHADOW, LIGHT) if pressed else (LIGHT, SHADOW)
    c.line(0, 0, w - 1, 0, tl)
    c.line(0, 0, 0, h - 1, tl)
    c.line(0, h - 1, w - 1, h - 1, br)
    c.line(w - 1, 0, w - 1, h - 1, br)


def face(size, draw, state):
    c = Canvas(size, size, FACE)
    bevel(c, state == "down")
    if state == "up":
        draw(c, 0, DARK)
    elif state == "down":
        draw(c, 1, DARK)
    else:
        # grayed: the glyph's dark parts embossed, white below and right
        shape = Canvas(size, size, FACE)
        draw(shape, 0, DARK)

        def dark(x, y):
            r, g, b = shape.get(x, y)
            return shape.get(x, y) != FACE and r * 3 + g * 6 + b < 1000

        for y in range(size):
            for x in range(size):
                if dark(x, y) and x + 1 < size - 1 and y + 1 < size - 1:
                    c.set(x + 1, y + 1, LIGHT)
        for y in range(size):
            for x in range(size):
                if dark(x, y):
                    c.set(x, y, SHADOW)
    return c


def busy_frame(i):
    """Frame i of 16: a globe turning, with a dot in orbit."""
    c = Canvas(32, 32, WHITE)
    blue, sea = (0, 0, 160), (96, 160, 255)
    c.disc(15.5, 15.5, 11, sea)
    c.ring(15.5, 15.5, 11, blue, 1.3)
    c.line(4.5, 15.5, 26.5, 15.5, blue)
    phase = 2 * math.pi * i / 16
    for k in range(3):
        a = phase + k * math.pi / 3
        s = math.sin(a)
        if math.cos(a) < 0:
            continue   # the far side
        for y in range(5, 27):
            t = (y - 15.5) / 11
            x = 15.5 + 11 * s * math.sqrt(max(0.0, 1 - t * t))
            c.set(x, y, blue)
    a = -phase
    c.disc(15.5 + 14 * math.cos(a), 15.5 + 5 * math.sin(a), 1.8, (208, 0, 0))
    return c


# A 5 by 7 pixel font for the product picture's words.
FONT = {
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    " ": ["00000"] * 7,
}


def text(c, x, y, word, scale, ink, shadow=None):
    for ch in word:
        rows = FONT[ch]
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == "1":
                    if shadow:
                        c.rect(x + rx * scale + 2, y + ry * scale + 2, x + rx * scale + scale + 1,
                               y + ry * scale + scale + 1, shadow)
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == "1":
                    c.rect(x + rx * scale, y + ry * scale, x + rx * scale + scale - 1,
                           y + ry * scale + scale - 1, ink)
        x += 6 * scale


def product_picture():
    """The splash window's and the About box's picture."""
    w, h = 288, 144
    c = Canvas(w, h, (0, 0, 0))
    for y in range(h):
        for x in range(w):
            t = x / (w - 1)
            c.px[y][x] = (int(16 + 40 * t), int(48 + 80 * t), int(128 + 100 * t))
    cx, cy, r = 62, 72, 44
    c.disc(cx, cy, r, (96, 160, 255))
    c.ring(cx, cy, r, (255, 255, 255), 2.0)
    c.line(cx - r, cy, cx + r, cy, (255, 255, 255))
    for k in (-0.6, 0.0, 0.6):
        for y in range(int(cy - r), int(cy + r) + 1):
            t = (y - cy) / r
            c.set(cx + k * r * math.sqrt(max(0.0, 1 - t * t)), y, (255, 255, 255))
    for lat in (-0.5, 0.5):
        yy = cy + lat * r
        half = r * math.sqrt(1 - lat * lat)
        c.line(cx - half, yy, cx + half, yy, (255, 255, 255))
    for i in range(360):
        a = math.radians(i)
        x, y = cx + 58 * math.cos(a), cy + 16 * math.sin(a) - 10 * math.cos(a)
        if math.sin(a) > 0 or (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            c.disc(x, y, 1.0, (255, 224, 96))
    c.disc(cx + 58 * math.cos(0.3), cy + 16 * math.sin(0.3) - 10 * math.cos(0.3), 4, (208, 0, 0))
    text(c, 128, 44, "QUORIN", 4, (255, 255, 255), (0, 0, 64))
    text(c, 130, 88, "WEB BROWSER", 2, (255, 224, 96))
    return c


BUTTONS = [
    # (file stem, glyph, up id, down id, disabled id)
    ("home", glyph_home, 20486, 20487, 20488),
    ("openurl", glyph_globe, 20504, 20505, 20506),
    ("openlocal", glyph_folder, 20513, 20514, 20515),
    ("reload", glyph_reload, 20492, 20493, 20494),
    ("images", glyph_picture, 20516, 20517, 20518),
    ("find", glyph_find, 20483, 20484, 20485),
    ("findagain", glyph_find_again, 20510, 20511, 20512),
    ("print", glyph_print, 20489, 20490, 20491),
    ("save", glyph_save, 20519, 20520, 20521),
    ("hotlist", glyph_book, 20498, 20499, 20500),
    ("addhot", glyph_book_add, 20495, 20496, 20497),
    ("help", glyph_help, 20501, 20502, 20503),
    ("stop", glyph_stop, 20507, 20508, 20509),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "resources", "bars")
    os.makedirs(out, exist_ok=True)
    for stem, draw, *_ in BUTTONS:
        for state in ("up", "down", "gray"):
            face(24, draw, state).save(os.path.join(out, "%s_%s.bmp" % (stem, state)))
    for stem, left in (("back", True), ("forward", False)):
        draw = lambda c, o, ink, left=left: glyph_arrow(c, o, ink, left, 20)
        for state in ("up", "down", "gray"):
            face(20, draw, state).save(os.path.join(out, "%s_%s.bmp" % (stem, state)))
    face(24, lambda c, o, ink: None, "gray").save(os.path.join(out, "grayed.bmp"))
    for i in range(16):
        busy_frame(i).save(os.path.join(out, "busy%02d.bmp" % i))
    product_picture().save(os.path.join(root, "resources", "lumeret_splash.bmp"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
