#!/usr/bin/env python3
"""Draws the film strip's pictures (the film cell, the cell with a blue surround and the five hazard
lamps) and writes them as PNG files next to this script. Run it again after changing the artwork."""
import os
import struct
import zlib

GREY = (64, 64, 64)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
SURROUND_LINE = (50, 74, 142)
SURROUND_FILL = (133, 153, 213)


def write_png(name, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def fill(pixels, left, top, right, bottom, colour):
    """Columns left..right and rows top..bottom, both inclusive."""
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            pixels[y][x] = colour


def film_cell():
    """72 x 79: grey film, six 6 x 8 sprocket holes with rounded corners every 12 pixels at the top
    (rows 4 to 11) and the bottom (rows 67 to 74), and a black picture window."""
    pixels = [[GREY] * 72 for _ in range(79)]
    for top in (4, 67):
        for left in range(1, 72 - 6, 12):
            fill(pixels, left, top, left + 5, top + 7, BLACK)
            for x, y in ((left, top), (left + 5, top), (left, top + 7), (left + 5, top + 7)):
                pixels[y][x] = GREY
    fill(pixels, 7, 15, 70, 62, BLACK)
    return pixels


def film_cell_with_surround():
    pixels = film_cell()
    fill(pixels, 4, 13, 71, 64, SURROUND_LINE)
    fill(pixels, 5, 14, 70, 63, SURROUND_FILL)
    fill(pixels, 7, 15, 70, 62, BLACK)
    return pixels


# A 7 x 7 round lamp: C corner (film grey), K black ring, F face, H highlight, S shading.
LAMP = ["CCKKKCC",
        "CKFFFKC",
        "KFHFFFK",
        "KFFFFSK",
        "KFFFSSK",
        "CKFSSKC",
        "CCKKKCC"]


def lamp(face, shading, highlight):
    colours = {"C": GREY, "K": BLACK, "F": face, "H": highlight, "S": shading}
    return [[colours[c] for c in row] for row in LAMP]


write_png("strip_cell.png", film_cell())
write_png("strip_cellsurround.png", film_cell_with_surround())
write_png("strip_notfailed_led.png", lamp((128, 128, 128), (88, 88, 88), (128, 128, 128)))
write_png("strip_flash_led.png", lamp((64, 255, 64), (0, 192, 0), WHITE))
write_png("strip_red_led.png", lamp((255, 64, 64), (255, 0, 0), WHITE))
write_png("strip_spatial_led.png", lamp((0, 255, 255), (0, 192, 192), WHITE))
write_png("strip_extended_led.png", lamp((197, 197, 197), (152, 152, 152), WHITE))
