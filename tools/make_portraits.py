#!/usr/bin/env python3
"""Writes the speakers' portraits for the cut-scene dialogue box (content/sprites/portrait_*.png)."""
import os
import struct
import zlib

SIZE = 64
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name: (background, skin, hair or helmet, eye colour)
SPEAKERS = {
    "hero": ((30, 60, 130), (230, 190, 150), (200, 30, 40), (40, 40, 60)),
    "coach": ((50, 90, 50), (200, 150, 110), (90, 90, 90), (30, 30, 30)),
    "radio": ((40, 40, 50), (120, 130, 140), (20, 20, 25), (120, 220, 120)),
    "boss": ((90, 20, 20), (150, 150, 140), (30, 30, 30), (250, 200, 40)),
}


def png(path, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def face(colours):
    back, skin, top, eye = colours

    def pixel(x, y):
        dx, dy = x - 32, y - 34
        if (dx * dx) / 400 + (dy * dy) / 576 <= 1:  # the head
            if y < 22:
                return top
            if y in (30, 31, 32) and (abs(dx - 8) <= 2 or abs(dx + 8) <= 2):
                return eye
            if y in (45, 46) and abs(dx) <= 7:
                return (90, 40, 40)
            return skin
        if y > 56:  # the shoulders
            return top
        return back
    return pixel


def main():
    for name, colours in SPEAKERS.items():
        png(os.path.join(ROOT, "content", "sprites", "portrait_%s.png" % name), face(colours))


if __name__ == "__main__":
    main()
