#!/usr/bin/env python3
"""Writes the speakers' portraits for the cut-scene dialogue box (content/sprites/portrait_*.png):
a head and shoulders in front of a round backdrop, drawn smooth like the rest of the game's 2D art
(tools/art/make_ui_art.py), each speaker in the colours the player sees him in: the hero in his
blue cowl and suit with the red emblem and cape, the coach in his cap and whistle, the radio
operator with his headset, Durarozod green with horns. Standard library only; the same run always
writes the same files.

    python3 tools/make_portraits.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "art"))
from raster import (Canvas, circle, hex_colour, intersect, polygon, ring, rounded_box, segment,  # noqa: E402
                    subtract, union, vertical_gradient)

SIZE = 128
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INK = hex_colour("0b1020")
FULL = (0, 0, SIZE, SIZE)


def ellipse(cx, cy, rx, ry):
    """Signed distance to an ellipse, close enough near its edge for anti-aliasing."""
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def shade(c, k):
    return (min(1.0, c[0] * k), min(1.0, c[1] * k), min(1.0, c[2] * k), c[3])


def backdrop(cv, top, bottom):
    cv.fill(rounded_box(64, 64, 63, 63, 14), FULL, vertical_gradient(top, bottom, 0, SIZE))
    cv.fill(circle(64, 60, 50), FULL, (1, 1, 1, 0.08))


def shoulders(cv, colour, collar=None):
    cv.fill(rounded_box(64, 134, 52, 34, 26), FULL, vertical_gradient(colour, shade(colour, 0.7), 100, SIZE))
    if collar:
        cv.fill(polygon([(50, 102), (64, 118), (78, 102)]), FULL, collar)


def head(cv, skin):
    cv.fill(rounded_box(64, 96, 9, 10, 4), FULL, shade(skin, 0.85))  # the neck
    cv.fill(ellipse(64, 64, 25, 30), FULL, vertical_gradient(skin, shade(skin, 0.82), 34, 94))


def eyes(cv, colour, y=62, brow=None):
    for sx in (-1, 1):
        cv.fill(ellipse(64 + sx * 10, y, 4, 3.2), FULL, (1, 1, 1, 1))
        cv.fill(circle(64 + sx * 10, y, 2.2), FULL, colour)
        if brow:
            cv.fill(segment(64 + sx * 5, y - 7 + (2 if brow == "angry" else 0), 64 + sx * 15,
                            y - 8 - (2 if brow == "angry" else 0), 1.6), FULL, INK)


def mouth(cv, y=80, width=8, colour=(0.45, 0.16, 0.16, 1)):
    cv.fill(segment(64 - width, y, 64 + width, y, 1.6), FULL, colour)


def outline(cv):
    cv.fill(ring(rounded_box(64, 64, 62.5, 62.5, 14), 3), FULL, INK)


def hero(path):
    suit, red, skin = hex_colour("215cfa"), hex_colour("eb2420"), hex_colour("d9a680")
    cv = Canvas(SIZE, SIZE)
    backdrop(cv, hex_colour("ffcf4a"), hex_colour("f07a1a"))
    cv.fill(polygon([(10, 128), (24, 98), (104, 98), (118, 128)]), FULL, shade(red, 0.8))  # the cape behind
    shoulders(cv, suit)
    cv.fill(polygon([(56, 108), (72, 108), (68, 122), (60, 122)]), FULL, red)  # the chest emblem
    head(cv, skin)
    # The cowl: suit blue over the crown and down to the brow, with a band round the eyes.
    cowl = intersect(ellipse(64, 62, 27, 32), lambda x, y: y - 56)
    cv.fill(cowl, FULL, vertical_gradient(shade(suit, 1.15), suit, 30, 56))
    cv.fill(rounded_box(64, 60, 24, 6, 5), FULL, suit)
    eyes(cv, INK, y=61)
    mouth(cv, width=7)
    outline(cv)
    cv.save(path)


def coach(path):
    cap, skin = hex_colour("2f8f46"), hex_colour("c8946c")
    cv = Canvas(SIZE, SIZE)
    backdrop(cv, hex_colour("7cc36a"), hex_colour("2e6e3a"))
    shoulders(cv, hex_colour("e8e8ee"), collar=hex_colour("2f8f46"))
    cv.fill(segment(56, 104, 70, 116, 1.5), FULL, INK)  # the whistle's cord
    cv.fill(circle(71, 117, 4), FULL, hex_colour("c0c4cc"))
    head(cv, skin)
    cv.fill(intersect(ellipse(64, 58, 27, 28), lambda x, y: y - 48), FULL, cap)  # the cap
    cv.fill(rounded_box(74, 49, 20, 3.5, 3), FULL, shade(cap, 0.75))  # its peak
    eyes(cv, INK, brow="flat")
    cv.fill(segment(54, 76, 74, 76, 3), FULL, hex_colour("8a8a8a"))  # a grey moustache
    mouth(cv, y=83, width=6)
    outline(cv)
    cv.save(path)


def radio(path):
    skin = hex_colour("b6a08e")
    cv = Canvas(SIZE, SIZE)
    backdrop(cv, hex_colour("4b5870"), hex_colour("1d2230"))
    shoulders(cv, hex_colour("3a4456"))
    head(cv, skin)
    cv.fill(intersect(ellipse(64, 60, 26, 30), lambda x, y: y - 44), FULL, hex_colour("2a2622"))  # short hair
    # The headset: a band over the head, an ear cup each side and a microphone.
    cv.fill(intersect(ring(ellipse(64, 62, 30, 34), 4), lambda x, y: y - 62), FULL, hex_colour("20242c"))
    for sx in (-1, 1):
        cv.fill(rounded_box(64 + sx * 29, 64, 6, 10, 4), FULL, hex_colour("20242c"))
    cv.fill(segment(36, 70, 52, 84, 2), FULL, hex_colour("20242c"))
    cv.fill(circle(54, 85, 4), FULL, hex_colour("78dc78"))
    eyes(cv, hex_colour("3a7a3a"))
    mouth(cv, width=6)
    outline(cv)
    cv.save(path)


def boss(path):
    skin, vest = hex_colour("6fb04a"), hex_colour("5a2a78")
    cv = Canvas(SIZE, SIZE)
    backdrop(cv, hex_colour("b0282a"), hex_colour("3a0a10"))
    shoulders(cv, vest)
    for sx in (-1, 1):  # spiked shoulders
        cv.fill(polygon([(64 + sx * 30, 106), (64 + sx * 46, 106), (64 + sx * 40, 90)]), FULL, shade(vest, 0.8))
        cv.fill(polygon([(64 + sx * 14, 44), (64 + sx * 24, 40), (64 + sx * 24, 14)]), FULL, hex_colour("e8e0c8"))  # horns
    head(cv, skin)
    eyes(cv, hex_colour("ffd21e"), brow="angry")
    cv.fill(subtract(ellipse(64, 82, 11, 5), lambda x, y: 80 - y), FULL, INK)  # a snarl
    for sx in (-1, 1):
        cv.fill(polygon([(64 + sx * 7, 80), (64 + sx * 3, 80), (64 + sx * 5, 86)]), FULL, (1, 1, 1, 1))
    outline(cv)
    cv.save(path)


SPEAKERS = {"hero": hero, "coach": coach, "radio": radio, "boss": boss}


def main():
    for name, draw in SPEAKERS.items():
        path = os.path.join(ROOT, "content", "sprites", "portrait_%s.png" % name)
        draw(path)
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
