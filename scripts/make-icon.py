#!/usr/bin/env python3
"""Draws Tobrin's 32x32, 16-colour application icon into ui/tobrin.png, the
same pixels as a scalable ui/tobrin.svg for desktops that scale icons, and as
the Windows icon ui/windows/tobrin.ico.

RKN in blue across the top, a dark cyan arrow pointing down in the middle,
MOT in red across the bottom, on a white ground.
"""
import struct
import sys
import zlib

# The 16 standard colours; the icon uses white, blue, dark cyan and red.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
WHITE, BLUE, DARK_CYAN, RED = 15, 12, 6, 9

GLYPHS = {
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "N": ["10001", "11001", "10101", "10101", "10011", "10001", "10001"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
}
ARROW = [
    "0001111000", "0001111000", "0001111000", "0001111000", "0001111000",
    "1111111111", "0111111110", "0011111100", "0001111000", "0000110000",
]


def draw_word(pixels, word, top, colour):
    # Each glyph pixel is two pixels wide: 10 by 7 letters, one pixel apart.
    left = 0
    for letter in word:
        for y, row in enumerate(GLYPHS[letter]):
            for x, bit in enumerate(row):
                if bit == "1":
                    pixels[top + y][left + 2 * x] = colour
                    pixels[top + y][left + 2 * x + 1] = colour
        left += 11


def draw():
    pixels = [[WHITE] * 32 for _ in range(32)]
    draw_word(pixels, "RKN", 1, BLUE)
    for y, row in enumerate(ARROW):
        for x, bit in enumerate(row):
            if bit == "1":
                pixels[11 + y][11 + x] = DARK_CYAN
    draw_word(pixels, "MOT", 24, RED)
    return pixels


def write_png(pixels, path):
    raw = b"".join(
        b"\0" + bytes((row[x] << 4) | row[x + 1] for x in range(0, 32, 2)) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 4, 3, 0, 0, 0))
           + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


def write_svg(pixels, path):
    # One rectangle per run of a colour in a row, on a white ground; crisp
    # edges keep the pixels square at any size.
    rects = []
    for y, row in enumerate(pixels):
        x = 0
        while x < 32:
            end = x
            while end < 32 and row[end] == row[x]:
                end += 1
            if row[x] != WHITE:
                r, g, b = PALETTE[row[x]]
                rects.append(f'  <rect x="{x}" y="{y}" width="{end - x}" height="1" '
                             f'fill="#{r:02x}{g:02x}{b:02x}"/>')
            x = end
    svg = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" '
           'shape-rendering="crispEdges">\n'
           '  <rect width="32" height="32" fill="#ffffff"/>\n'
           + "\n".join(rects) + "\n</svg>\n")
    with open(path, "w", encoding="ascii") as out:
        out.write(svg)


def write_ico(pixels, path):
    # One 32x32 image in 16 colours, as a bottom-up bitmap and an AND mask
    # of zeros: opaque throughout.
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    colours = b"".join(
        bytes((row[x] << 4) | row[x + 1] for x in range(0, 32, 2)) for row in reversed(pixels))
    mask = bytes(4 * 32)
    image = header + palette + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4,
                                                            len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + image)


def main(png_path, svg_path, ico_path):
    pixels = draw()
    write_png(pixels, png_path)
    write_svg(pixels, svg_path)
    write_ico(pixels, ico_path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "ui/tobrin.png",
         sys.argv[2] if len(sys.argv) > 2 else "ui/tobrin.svg",
         sys.argv[3] if len(sys.argv) > 3 else "ui/windows/tobrin.ico")
