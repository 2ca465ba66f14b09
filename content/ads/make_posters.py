#!/usr/bin/env python3
"""Writes the house-advert posters (two frames of a small slide show) as PNG files beside this script."""
import os
import struct
import zlib

W, H = 128, 64


def png(path, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(W)) for y in range(H))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def skyline(x, y, lit):
    # A night sky over a row of towers; `lit` picks which windows glow.
    heights = [40, 22, 52, 30, 46, 18, 36, 56]
    tower = x // 16
    top = H - heights[tower]
    if y < top:
        return (20, 24, 60 + y)
    window = (x % 16) in (4, 5, 10, 11) and (y - top) % 8 in (3, 4)
    if window and ((x // 6 + y // 8 + lit) % 3 == 0):
        return (250, 220, 90)
    return (35 + tower * 6, 35, 50)


here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, "hero_city_2_a.png"), lambda x, y: skyline(x, y, 0))
png(os.path.join(here, "hero_city_2_b.png"), lambda x, y: skyline(x, y, 1))
