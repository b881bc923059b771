#!/usr/bin/env python3
"""Draws the six picture-button symbols into res/but.bmp and a greyed set into res/but_dis.bmp.

Each file is a 96 x 16 24-bit Windows bitmap: six 16 x 16 pictures side by side, in the
order flip horizontally, flip vertically, rotate clockwise, rotate counter-clockwise, zoom in,
zoom out. Magenta (255, 0, 255) is the transparent background. The pictures keep their first
row and column free, so the button's raised edge shows around them.

Usage: scripts/make-button-pictures.py [output folder, default: res/ beside this script]
"""

import math
import os
import struct
import sys

SIZE = 16
MAGENTA = (255, 0, 255)
NAVY = (24, 56, 120)
BLUE = (70, 130, 220)
GREEN = (20, 120, 50)
GLASS = (214, 232, 255)


def blank():
    return [[MAGENTA] * SIZE for _ in range(SIZE)]


def plot(picture, x, y, colour):
    if 1 <= x < SIZE and 1 <= y < SIZE:
        picture[y][x] = colour


def fill_where(picture, inside, colour):
    """Colours every pixel whose centre satisfies inside(cx, cy)."""
    for y in range(SIZE):
        for x in range(SIZE):
            if inside(x + 0.5, y + 0.5):
                plot(picture, x, y, colour)


def in_triangle(a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

    def inside(cx, cy):
        p = (cx, cy)
        d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
        has_neg = d1 < 0 or d2 < 0 or d3 < 0
        has_pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (has_neg and has_pos)

    return inside


def near_segment(a, b, half_width):
    def inside(cx, cy):
        ax, ay = a
        bx, by = b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((cx - ax) * dx + (cy - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx - cx, ay + t * dy - cy
        return px * px + py * py <= half_width * half_width

    return inside


def transpose(picture):
    return [[picture[x][y] for x in range(SIZE)] for y in range(SIZE)]


def mirror(picture):
    return [list(reversed(row[1:])) + [row[0]] for row in picture]


def flip_horizontally():
    """A solid triangle and its hollow mirror image either side of a dashed axis."""
    picture = blank()
    for y in range(3, 14):
        k = abs(y - 8)
        for x in range(1 + k, 7):
            plot(picture, x, y, NAVY)
        plot(picture, 15 - k, y, BLUE)
        plot(picture, 10, y, BLUE)
    for x in range(10, 16):
        plot(picture, x, 3 + (x - 10), BLUE)
    for y in range(1, 16):
        if y % 3 != 0:
            plot(picture, 8, y, NAVY)
    return picture


def flip_vertically():
    return transpose(flip_horizontally())


ROTATE_CLOCKWISE = """
................
................
.....GGGGGG.....
....GGGGGGGG....
...GG......GG...
..GG........GG..
..GG........GG..
..GG........GG..
..GG.....GGGGGGG
..GG......GGGGG.
..GGG......GGG..
...GGG......G...
....GG..........
................
................
................
"""


def from_art(art, colours):
    rows = art.strip().splitlines()
    picture = blank()
    for y, row in enumerate(rows):
        for x, key in enumerate(row):
            if key in colours:
                plot(picture, x, y, colours[key])
    return picture


def rotate_clockwise():
    """A ring open at the lower right, drawn over the top from the left and ending in an
    arrow head that points down on the right: the clockwise direction."""
    return from_art(ROTATE_CLOCKWISE, {"G": GREEN})


def rotate_counter_clockwise():
    return mirror(rotate_clockwise())


def magnifier(with_plus):
    """A lens with a handle; a plus sign for zooming in, a minus sign for zooming out."""
    picture = blank()
    cx, cy, radius = 6.5, 6.5, 4.6
    fill_where(picture, lambda x, y: math.hypot(x - cx, y - cy) <= radius - 0.7, GLASS)
    fill_where(picture, lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) <= 0.7, NAVY)
    fill_where(picture, near_segment((10.2, 10.2), (14.4, 14.4), 1.3), NAVY)
    for d in range(-2, 3):
        plot(picture, 6 + d, 6, NAVY)
        if with_plus:
            plot(picture, 6, 6 + d, NAVY)
    return picture


def greyed(picture):
    """The same picture in pale greys, keeping the transparent background."""
    def grey(colour):
        if colour == MAGENTA:
            return colour
        r, g, b = colour
        level = 128 + int(0.299 * r + 0.587 * g + 0.114 * b) // 2
        return (level, level, level)

    return [[grey(c) for c in row] for row in picture]


def write_bmp(path, pictures):
    width, height = SIZE * len(pictures), SIZE
    row_size = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(height)):  # bottom-up rows
        row = bytearray()
        for picture in pictures:
            for r, g, b in picture[y]:
                row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "res")
    pictures = [
        flip_horizontally(),
        flip_vertically(),
        rotate_clockwise(),
        rotate_counter_clockwise(),
        magnifier(with_plus=True),
        magnifier(with_plus=False),
    ]
    write_bmp(os.path.join(out_dir, "but.bmp"), pictures)
    write_bmp(os.path.join(out_dir, "but_dis.bmp"), [greyed(p) for p in pictures])


if __name__ == "__main__":
    main()
