#!/usr/bin/env python3
"""Draws the game's 2D art into content/sprites/: the bordered button and panel sprites the menus and
HUD slice, currency, lock, power-up and weapon icons, the level cards, the title logo and the main
menu's background picture. Standard library only; the same run always writes the same files.

    python3 tools/art/make_ui_art.py [--only NAME ...]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import (Canvas, Noise, circle, clamp, hex_colour, intersect, mix, polygon, ring, rounded_box,  # noqa: E402
                    segment, shear, star_points, subtract, union, vertical_gradient, bounds)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "sprites")

INK = hex_colour("0b1020")
GOLD = hex_colour("ffc629")
ORANGE = hex_colour("ff7a1a")
RED = hex_colour("e63946")
GREEN = hex_colour("35c46a")
STEEL = hex_colour("5a6478")
WHITE = (1, 1, 1, 1)


def shade(c, k):
    return (clamp(c[0] * k), clamp(c[1] * k), clamp(c[2] * k), c[3])


def lift(c, k):
    return (c[0] + (1 - c[0]) * k, c[1] + (1 - c[1]) * k, c[2] + (1 - c[2]) * k, c[3])


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


def badge(cv, cx, cy, r, colour):
    """A round icon backing with an outline and a light top, like a game pick-up."""
    cv.fill(circle(cx, cy + r * 0.06, r), (cx - r, cy - r, cx + r, cy + r * 1.2), with_alpha(INK, 0.45), soft=3)
    cv.fill(circle(cx, cy, r), (cx - r, cy - r, cx + r, cy + r), INK)
    cv.fill(circle(cx, cy, r - 4), (cx - r, cy - r, cx + r, cy + r),
            vertical_gradient(lift(colour, 0.25), shade(colour, 0.7), cy - r, cy + r))
    cv.fill(intersect(circle(cx, cy, r - 8), circle(cx, cy - r * 0.55, r * 0.75)), (cx - r, cy - r, cx + r, cy),
            with_alpha(WHITE, 0.18))


# Bordered sprites. They are near white so each scene's colour tints them; the frame and the bevel
# stay darker and lighter than the tint.

def button(path):
    s, radius = 64, 16
    cv = Canvas(s, s)
    c = s / 2
    cv.fill(rounded_box(c, c, c - 1, c - 1, radius), (0, 0, s, s), (0.12, 0.14, 0.2, 1))
    face = rounded_box(c, c - 1.5, c - 4, c - 5.5, radius - 3)
    cv.fill(face, (0, 0, s, s), vertical_gradient((1, 1, 1, 1), (0.72, 0.74, 0.8, 1), 4, s - 7))
    # Gloss over the top half of the face, and a darker lip along the bottom.
    gloss = intersect(rounded_box(c, c - 1.5, c - 6, c - 7.5, radius - 5), lambda x, y: y - (c - 2))
    cv.fill(gloss, (0, 0, s, c), with_alpha(WHITE, 0.32))
    lip = intersect(ring(face, 2.5), lambda x, y: (c + 12) - y)
    cv.fill(lip, (0, c, s, s), with_alpha((0.3, 0.32, 0.4, 1), 0.6))
    cv.save(path)


def control(path):
    """The on-screen control: a glassy ring that shows the street through it."""
    s = 96
    cv = Canvas(s, s)
    c = s / 2
    cv.fill(circle(c, c, c - 2), (0, 0, s, s), vertical_gradient((0.16, 0.2, 0.34, 0.62), (0.04, 0.05, 0.1, 0.7), 0, s))
    cv.fill(ring(circle(c, c, c - 4), 3.5), (0, 0, s, s), (1, 1, 1, 0.85))
    cv.save(path)


def joystick(path):
    """The move stick's pad: a faint disc in a ring, a knob at its middle and an arrow each way, so
    the place for the thumb reads as a stick."""
    s = 128
    cv = Canvas(s, s)
    c = s / 2
    cv.fill(circle(c, c, c - 2), (0, 0, s, s), (0.05, 0.07, 0.13, 0.32))
    cv.fill(ring(circle(c, c, c - 3.5), 2.5), (0, 0, s, s), (1, 1, 1, 0.6))
    for k in range(4):
        a = k * math.pi / 2
        ux, uy = math.cos(a), math.sin(a)
        vx, vy = -uy, ux
        tip, base, half = c - 12, c - 24, 8
        arrow = polygon([(c + ux * tip, c + uy * tip), (c + ux * base + vx * half, c + uy * base + vy * half),
                         (c + ux * base - vx * half, c + uy * base - vy * half)])
        cv.fill(arrow, (0, 0, s, s), (1, 1, 1, 0.55))
    cv.fill(circle(c, c, 22), (0, 0, s, s), vertical_gradient((1, 1, 1, 0.42), (0.75, 0.78, 0.86, 0.3), c - 22, c + 22))
    cv.fill(ring(circle(c, c, 22), 2.5), (0, 0, s, s), (1, 1, 1, 0.8))
    cv.save(path)


def panel(path):
    s, radius = 96, 26
    cv = Canvas(s, s)
    c = s / 2
    cv.fill(rounded_box(c, c, c - 1, c - 1, radius), (0, 0, s, s), (0.55, 0.6, 0.72, 1))
    cv.fill(rounded_box(c, c, c - 4, c - 4, radius - 3), (0, 0, s, s),
            vertical_gradient((1, 1, 1, 1), (0.86, 0.88, 0.93, 1), 4, s - 4))
    cv.fill(ring(rounded_box(c, c, c - 9, c - 9, radius - 8), 1.5), (0, 0, s, s), with_alpha(WHITE, 0.5))
    cv.save(path)


def bar(path):
    """A slim rounded bar for health, rage and loading fills."""
    w, h = 64, 24
    cv = Canvas(w, h)
    cv.fill(rounded_box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1), (0, 0, w, h),
            vertical_gradient((1, 1, 1, 1), (0.7, 0.7, 0.74, 1), 0, h))
    cv.fill(rounded_box(w / 2, h * 0.32, w / 2 - 5, h * 0.14, h * 0.14), (0, 0, w, h), with_alpha(WHITE, 0.45))
    cv.save(path)


# Icons, 128 x 128.

def cash(path):
    cv = Canvas(128, 128)
    for k, (dx, dy) in enumerate(((-10, 14), (0, 4), (8, -8))):
        x0, y0 = 14 + dx + 10, 34 + dy + 14
        note = shear(rounded_box(x0 + 40, y0 + 20, 44, 24, 6), -0.25, y0 + 20)
        cv.fill(note, (x0 - 12, y0 - 8, x0 + 96, y0 + 48), INK)
        inner = shear(rounded_box(x0 + 40, y0 + 20, 40, 20, 4), -0.25, y0 + 20)
        cv.fill(inner, (x0 - 12, y0 - 8, x0 + 96, y0 + 48),
                vertical_gradient(lift(GREEN, 0.2 + 0.1 * k), shade(GREEN, 0.75), y0, y0 + 40))
        if k == 2:
            cv.fill(shear(ring(rounded_box(x0 + 40, y0 + 20, 33, 14, 3), 2), -0.25, y0 + 20),
                    (x0 - 12, y0 - 8, x0 + 96, y0 + 48), with_alpha(shade(GREEN, 0.5), 0.9))
            cv.fill(circle(x0 + 40, y0 + 20, 11), (x0, y0, x0 + 80, y0 + 40), lift(GREEN, 0.55))
            dollar = union(segment(x0 + 40, y0 + 9, x0 + 40, y0 + 31, 1.6),
                           shear(ring(circle(x0 + 40, y0 + 16, 4.5), 3), 0, 0),
                           ring(circle(x0 + 40, y0 + 24, 4.5), 3))
            cv.fill(dollar, (x0 + 28, y0 + 6, x0 + 52, y0 + 34), shade(GREEN, 0.45))
    cv.save(path)


def gold(path):
    cv = Canvas(128, 128)
    coins = ((44, 84), (84, 84), (64, 58))
    for cx, cy in coins:
        cv.fill(circle(cx, cy + 3, 27), (cx - 30, cy - 28, cx + 30, cy + 32), with_alpha(INK, 0.5), soft=3)
        cv.fill(circle(cx, cy, 27), (cx - 28, cy - 28, cx + 28, cy + 28), INK)
        cv.fill(circle(cx, cy, 23), (cx - 24, cy - 24, cx + 24, cy + 24),
                vertical_gradient(lift(GOLD, 0.45), shade(ORANGE, 0.95), cy - 23, cy + 23))
        cv.fill(ring(circle(cx, cy, 17), 2.5), (cx - 20, cy - 20, cx + 20, cy + 20), with_alpha(shade(ORANGE, 0.8), 0.8))
        star = polygon(star_points(cx, cy, 11, 5))
        cv.fill(star, (cx - 12, cy - 12, cx + 12, cy + 12), lift(GOLD, 0.6))
        cv.fill(intersect(circle(cx, cy, 22), circle(cx - 8, cy - 14, 14)), (cx - 24, cy - 24, cx + 24, cy),
                with_alpha(WHITE, 0.3))
    cv.save(path)


def lock(path):
    cv = Canvas(128, 128)
    shackle = intersect(ring(rounded_box(64, 48, 24, 30, 24), 12), lambda x, y: y - 62)
    cv.fill(grow_outline(shackle, 4), (28, 10, 100, 70), INK)
    cv.fill(shackle, (28, 10, 100, 70), vertical_gradient((0.9, 0.92, 0.96, 1), (0.55, 0.58, 0.66, 1), 18, 64))
    body = rounded_box(64, 82, 38, 30, 9)
    cv.fill(body, (20, 46, 108, 116), INK)
    cv.fill(rounded_box(64, 82, 33, 25, 6), (20, 46, 108, 116),
            vertical_gradient(lift(GOLD, 0.3), shade(ORANGE, 0.9), 56, 108))
    cv.fill(intersect(rounded_box(64, 82, 29, 21, 4), lambda x, y: y - 76), (30, 56, 98, 80), with_alpha(WHITE, 0.25))
    keyhole = union(circle(64, 76, 7), polygon([(59, 78), (69, 78), (72, 98), (56, 98)]))
    cv.fill(keyhole, (52, 66, 76, 100), INK)
    cv.save(path)


def grow_outline(shape, amount):
    return lambda x, y: shape(x, y) - amount


def powerup_ammo(path):
    cv = Canvas(128, 128)
    badge(cv, 64, 64, 58, hex_colour("2f6fed"))
    for dx in (-22, 0, 22):
        cx = 64 + dx
        casing = rounded_box(cx, 78, 8.5, 22, 2.5)
        tip = union(circle(cx, 50, 8.5), rounded_box(cx, 56, 8.5, 6, 0))
        cv.fill(grow_outline(union(casing, tip), 3), (cx - 14, 30, cx + 14, 106), INK)
        cv.fill(casing, (cx - 10, 54, cx + 10, 102), vertical_gradient(lift(GOLD, 0.4), shade(ORANGE, 0.85), 56, 100))
        cv.fill(tip, (cx - 10, 38, cx + 10, 62), vertical_gradient((0.95, 0.62, 0.42, 1), (0.62, 0.3, 0.18, 1), 40, 62))
        cv.fill(rounded_box(cx - 3, 78, 2, 18, 1), (cx - 6, 58, cx, 98), with_alpha(WHITE, 0.35))
    cv.save(path)


def heart_shape(cx, cy, s):
    lobe = s * 0.5
    return union(circle(cx - lobe * 0.95, cy - lobe * 0.35, lobe), circle(cx + lobe * 0.95, cy - lobe * 0.35, lobe),
                 polygon([(cx - s * 0.96, cy - s * 0.05), (cx + s * 0.96, cy - s * 0.05), (cx, cy + s * 0.95)]))


def powerup_health(path):
    cv = Canvas(128, 128)
    badge(cv, 64, 64, 58, hex_colour("c7243a"))
    heart = heart_shape(64, 62, 34)
    cv.fill(grow_outline(heart, 4), (20, 20, 108, 104), INK)
    cv.fill(heart, (20, 20, 108, 104), vertical_gradient((1, 0.45, 0.5, 1), (0.78, 0.08, 0.16, 1), 30, 96))
    cross = union(rounded_box(64, 60, 6, 16, 2), rounded_box(64, 60, 16, 6, 2))
    cv.fill(cross, (44, 40, 84, 80), WHITE)
    cv.fill(intersect(heart, circle(50, 44, 12)), (36, 30, 64, 58), with_alpha(WHITE, 0.35))
    cv.save(path)


def weapon(path, parts, accent):
    """A side view of a gun from polygons: `parts` lists (points, kind) in a 128 x 128 frame."""
    cv = Canvas(128, 128)
    shapes = [polygon(p) for p, _ in parts]
    allp = [pt for p, _ in parts for pt in p]
    box = bounds(allp, 6)
    cv.fill(grow_outline(union(*shapes), 3.5), box, INK)
    for (pts, kind), shape in zip(parts, shapes):
        b = bounds(pts)
        if kind == "metal":
            paint = vertical_gradient((0.72, 0.76, 0.84, 1), (0.3, 0.33, 0.4, 1), b[1], b[3])
        elif kind == "dark":
            paint = vertical_gradient((0.36, 0.38, 0.44, 1), (0.14, 0.15, 0.2, 1), b[1], b[3])
        elif kind == "wood":
            paint = vertical_gradient((0.78, 0.5, 0.28, 1), (0.45, 0.25, 0.12, 1), b[1], b[3])
        else:
            paint = vertical_gradient(lift(accent, 0.3), shade(accent, 0.7), b[1], b[3])
        cv.fill(shape, bounds(pts, 2), paint)
    cv.save(path)


def pistol(path):
    weapon(path, [
        ([(18, 42), (104, 42), (104, 62), (18, 62)], "metal"),
        ([(24, 58), (58, 58), (50, 100), (28, 104), (20, 98)], "dark"),
        ([(50, 62), (66, 62), (66, 76), (52, 80)], "dark"),
        ([(26, 66), (46, 66), (40, 94), (28, 96)], "accent"),
    ], hex_colour("2f6fed"))


def rifle(path):
    weapon(path, [
        ([(4, 50), (30, 46), (36, 70), (6, 76)], "wood"),
        ([(30, 46), (92, 46), (92, 62), (30, 64)], "dark"),
        ([(90, 50), (124, 50), (124, 56), (90, 56)], "metal"),
        ([(52, 62), (64, 62), (58, 92), (46, 90)], "metal"),
        ([(70, 62), (82, 62), (80, 74), (70, 74)], "dark"),
        ([(40, 36), (72, 36), (72, 46), (40, 46)], "accent"),
    ], hex_colour("35c46a"))


def shotgun(path):
    weapon(path, [
        ([(4, 56), (34, 50), (40, 72), (8, 80)], "wood"),
        ([(34, 50), (70, 50), (70, 66), (34, 68)], "dark"),
        ([(68, 50), (124, 50), (124, 58), (68, 58)], "metal"),
        ([(70, 60), (112, 60), (112, 68), (70, 68)], "wood"),
        ([(44, 66), (56, 66), (52, 86), (42, 84)], "metal"),
    ], hex_colour("e63946"))


def rocket(path):
    weapon(path, [
        ([(10, 48), (112, 48), (112, 66), (10, 66)], "accent"),
        ([(112, 44), (124, 44), (124, 70), (112, 70)], "dark"),
        ([(2, 44), (12, 44), (12, 70), (2, 70)], "dark"),
        ([(40, 64), (54, 64), (50, 92), (38, 92)], "dark"),
        ([(66, 64), (76, 64), (76, 80), (66, 80)], "dark"),
        ([(50, 36), (70, 36), (70, 48), (50, 48)], "metal"),
    ], hex_colour("7a8f3a"))


def objective(path):
    cv = Canvas(64, 64)
    cv.fill(ring(circle(32, 32, 24), 7), (0, 0, 64, 64), INK)
    cv.fill(ring(circle(32, 32, 24), 4), (0, 0, 64, 64), GOLD)
    cv.fill(circle(32, 32, 9), (0, 0, 64, 64), INK)
    cv.fill(circle(32, 32, 6.5), (0, 0, 64, 64), GOLD)
    cv.save(path)


def objective_arrow(path):
    cv = Canvas(64, 64)
    arrow = polygon([(32, 6), (56, 44), (38, 38), (38, 58), (26, 58), (26, 38), (8, 44)])
    cv.fill(grow_outline(arrow, 3), (0, 0, 64, 64), INK)
    cv.fill(arrow, (0, 0, 64, 64), vertical_gradient(lift(GOLD, 0.3), ORANGE, 6, 58))
    cv.save(path)


# Pictures.

def skyline(cv, noise, base_y, colour, window, seed, min_h, max_h, width_range, lit_share, x_step=1.0):
    """A row of towers standing on base_y with lit windows."""
    rnd = Noise(seed)
    x = -10.0
    k = 0
    while x < cv.w + 10:
        w = width_range[0] + rnd.hash(k, 1) * (width_range[1] - width_range[0])
        h = min_h + rnd.hash(k, 2) * (max_h - min_h)
        top = base_y - h
        cv.fill(rounded_box(x + w / 2, top + h / 2 + 2, w / 2, h / 2 + 2, 1.5), (x, top, x + w, base_y + 4), colour)
        if rnd.hash(k, 3) > 0.6:  # an antenna or a roof box
            cv.fill(segment(x + w * 0.6, top, x + w * 0.6, top - 8 - rnd.hash(k, 4) * 14, 1.2),
                    (x, top - 24, x + w, top), colour)
        if window and w > 10:
            cols = max(1, int((w - 4) // 6))
            rows = int((h - 6) // 8)
            for cx in range(cols):
                for ry in range(rows):
                    if rnd.hash(k * 131 + cx, ry + 7) < lit_share:
                        wx = x + 3 + cx * ((w - 6) / cols)
                        wy = top + 5 + ry * 8
                        warm = rnd.hash(cx, ry + k) > 0.4
                        c = (1.0, 0.82, 0.45, 0.9) if warm else (0.6, 0.85, 1.0, 0.8)
                        cv.fill(rounded_box(wx + 1.5, wy + 2, 1.5, 2.2, 0.4), (wx - 1, wy - 1, wx + 4, wy + 5), c)
        x += w + (1 + rnd.hash(k, 5) * 4) * x_step
        k += 1


def hero_silhouette(cx, cy, s):
    """A flying hero seen from the side: fist forward, cape streaming back."""
    body = union(
        circle(cx + 0.95 * s, cy - 0.1 * s, 0.16 * s),                                     # head
        segment(cx + 0.75 * s, cy, cx - 0.2 * s, cy + 0.05 * s, 0.17 * s),                # torso
        segment(cx - 0.2 * s, cy + 0.05 * s, cx - 1.0 * s, cy + 0.1 * s, 0.11 * s),        # leg
        segment(cx - 0.2 * s, cy + 0.12 * s, cx - 0.95 * s, cy + 0.32 * s, 0.1 * s),       # other leg
        segment(cx + 0.7 * s, cy - 0.05 * s, cx + 1.5 * s, cy - 0.28 * s, 0.08 * s),       # arm forward
        circle(cx + 1.55 * s, cy - 0.3 * s, 0.11 * s),                                     # fist
    )
    cape = polygon([(cx + 0.7 * s, cy - 0.14 * s), (cx - 0.6 * s, cy - 0.55 * s), (cx - 1.4 * s, cy - 0.35 * s),
                    (cx - 0.9 * s, cy - 0.1 * s), (cx - 1.3 * s, cy + 0.02 * s), (cx + 0.2 * s, cy + 0.02 * s)])
    return body, cape


def menu_background(path):
    w, h = 960, 540
    cv = Canvas(w, h)
    top, mid, low = hex_colour("101a4a"), hex_colour("6a2c82"), hex_colour("ff8a3d")

    def sky(x, y):
        t = y / h
        c = mix(top, mid, clamp(t / 0.55)) if t < 0.55 else mix(mid, low, clamp((t - 0.55) / 0.3))
        # A glow behind the towers, off centre.
        g = math.exp(-(((x - 640) / 260) ** 2 + ((y - 400) / 140) ** 2))
        return mix(c, (1.0, 0.75, 0.4, 1), g * 0.55)
    cv.paint_all(sky)
    noise = Noise(3)
    # Stars in the upper sky.
    for i in range(90):
        sx, sy = noise.hash(i, 1) * w, noise.hash(i, 2) * h * 0.45
        r = 0.6 + noise.hash(i, 3) * 1.1
        cv.fill(circle(sx, sy, r), (sx - 3, sy - 3, sx + 3, sy + 3), (1, 1, 1, 0.35 + 0.5 * noise.hash(i, 4)))
    # Searchlight beams.
    for bx, angle, a in ((230, -0.35, 0.12), (760, 0.3, 0.1), (520, -0.08, 0.08)):
        tipx = bx + math.sin(angle) * 700
        beam = polygon([(bx - 6, h), (bx + 6, h), (tipx + 70, h - 700), (tipx - 70, h - 700)])
        cv.fill(beam, (0, 0, w, h), (0.85, 0.9, 1.0, a), soft=12)
    # Three rows of towers, far to near, each darker and larger.
    skyline(cv, noise, 430, hex_colour("5b3a86"), False, 11, 90, 210, (26, 56), 0.0)
    skyline(cv, noise, 470, hex_colour("32265e"), True, 12, 80, 250, (34, 70), 0.22)
    skyline(cv, noise, 560, hex_colour("141633"), True, 13, 60, 200, (50, 110), 0.35, 1.5)
    # The hero, flying across the glow with a light trail.
    trail = polygon([(120, 112), (-20, 170), (-20, 196), (120, 134)])
    cv.fill(trail, (0, 90, 140, 210), (1.0, 0.85, 0.5, 0.25), soft=10)
    body, cape = hero_silhouette(190, 120, 56)
    cv.fill(cape, (90, 60, 300, 180), hex_colour("d62839"))
    cv.fill(body, (90, 60, 300, 180), hex_colour("0d1030"))
    cv.fill(ring(body, 3), (90, 60, 300, 180), (1.0, 0.78, 0.45, 0.8))
    # Darken the bottom for the buttons, and the corners.
    def vignette(x, y):
        d = math.hypot((x - w / 2) / (w * 0.62), (y - h * 0.45) / (h * 0.72))
        return (0.02, 0.03, 0.08, clamp((d - 0.6) * 0.9) + clamp((y - h * 0.7) / (h * 0.3)) * 0.55)
    cv.paint_all(vignette)
    cv.save(path)


# Block letters on a 10 x 14 grid: strokes are capsules, so the logo is one distance field.
LETTERS = {
    "H": [((0, 0), (0, 14)), ((8, 0), (8, 14)), ((0, 7), (8, 7))],
    "E": [((0, 0), (0, 14)), ((0, 0), (8, 0)), ((0, 7), (6, 7)), ((0, 14), (8, 14))],
    "R": [((0, 0), (0, 14)), ((0, 0), (5, 0)), ((5, 0), (8, 2.5)), ((8, 2.5), (8, 4.5)), ((8, 4.5), (5, 7)),
          ((0, 7), (5, 7)), ((4, 7), (8, 14))],
    "O": [((0, 2.5), (0, 11.5)), ((8, 2.5), (8, 11.5)), ((0, 2.5), (2.5, 0)), ((2.5, 0), (5.5, 0)),
          ((5.5, 0), (8, 2.5)), ((0, 11.5), (2.5, 14)), ((2.5, 14), (5.5, 14)), ((5.5, 14), (8, 11.5))],
    "C": [((0, 2.5), (0, 11.5)), ((0, 2.5), (2.5, 0)), ((2.5, 0), (8, 0)), ((0, 11.5), (2.5, 14)),
          ((2.5, 14), (8, 14))],
    "I": [((0, 0), (0, 14))],
    "T": [((-4, 0), (4, 0)), ((0, 0), (0, 14))],
    "Y": [((-4, 0), (0, 7)), ((4, 0), (0, 7)), ((0, 7), (0, 14))],
}
ADVANCE = {"H": 13, "E": 12, "R": 13, "O": 13, "C": 12, "I": 5, "T": 12, "Y": 12, " ": 7}
LEFT = {"T": 4, "Y": 4}


def word_shape(text, x0, y0, unit, stroke):
    caps = []
    x = x0
    for ch in text:
        off = LEFT.get(ch, 0)
        for (ax, ay), (bx, by) in LETTERS.get(ch, []):
            caps.append(segment(x + (ax + off) * unit, y0 + ay * unit, x + (bx + off) * unit, y0 + by * unit, stroke))
        x += ADVANCE[ch] * unit
    return union(*caps), x


def logo(path):
    w, h = 900, 240
    cv = Canvas(w, h)
    unit, stroke = 7.4, 11.0
    _, width = word_shape("HERO CITY", 0, 0, unit, stroke)
    x0 = (w - width + 4 * unit) / 2
    y0 = 64
    text, _ = word_shape("HERO CITY", x0, y0, unit, stroke)
    letters = shear(text, 0.18, y0 + 7 * unit)
    box = (0, 0, w, h)
    cv.fill(lambda x, y: letters(x - 8, y - 10) - 14, box, with_alpha(INK, 0.55), soft=8)   # drop shadow
    cv.fill(lambda x, y: letters(x, y) - 11, box, INK)                                   # outline
    cv.fill(lambda x, y: letters(x, y) - 6, box, hex_colour("d62839"))                    # red rim
    cv.fill(letters, box, vertical_gradient(hex_colour("fff3a8"), hex_colour("ff8c1a"), y0 - stroke, y0 + 14 * unit + stroke))
    # A light band across the top of the letters.
    cv.fill(intersect(grow_outline(letters, -3), lambda x, y: (y0 + 3.0 * unit) - y), box, with_alpha(WHITE, 0.35))
    cv.save(path)


def level_card(path, palette, seed, night, landmark):
    w, h = 320, 180
    cv = Canvas(w, h)
    sky_top, sky_low, far, near, road = palette
    cv.paint_all(lambda x, y: mix(sky_top, sky_low, clamp(y / (h * 0.7))))
    noise = Noise(seed)
    if night:
        cv.fill(circle(250, 36, 14), (230, 16, 270, 56), (1, 0.96, 0.85, 1))
        cv.fill(circle(256, 31, 12), (230, 16, 270, 56), sky_top)
    else:
        cv.fill(circle(70, 40, 30), (30, 0, 110, 80), (1, 0.92, 0.6, 0.25), soft=14)
        cv.fill(circle(70, 40, 16), (50, 20, 90, 60), (1, 0.95, 0.7, 1))
    skyline(cv, noise, 122, far, night, seed, 30, 80, (18, 36), 0.3)
    skyline(cv, noise, 136, near, True, seed + 1, 26, 96, (26, 50), 0.45 if night else 0.15)
    # The street in perspective to a vanishing point.
    vx, vy = 170, 118
    cv.fill(polygon([(vx - 6, vy), (vx + 6, vy), (w + 80, h), (-80, h)]), (0, vy - 2, w, h), road)
    cv.fill(polygon([(vx - 6, vy), (vx - 2, vy), (40, h), (-80, h)]), (0, vy - 2, w, h), shade(road, 1.35))
    cv.fill(polygon([(vx + 2, vy), (vx + 6, vy), (w + 80, h), (w - 40, h)]), (0, vy - 2, w, h), shade(road, 1.35))
    for k in range(6):
        t0, t1 = 0.08 + k * 0.16, 0.14 + k * 0.16
        y0, y1 = vy + (h - vy) * t0, vy + (h - vy) * t1
        hw0, hw1 = 0.6 + 4 * t0, 0.6 + 4 * t1
        cv.fill(polygon([(vx - hw0, y0), (vx + hw0, y0), (vx + hw1, y1), (vx - hw1, y1)]), (0, vy, w, h), GOLD)
    landmark(cv)
    # A frame so cards read as cards at any size.
    cv.fill(ring(rounded_box(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 10), 4), (0, 0, w, h), INK)
    cv.save(path)


def radio_mast(cv):
    cv.fill(polygon([(226, 130), (234, 130), (231, 44), (229, 44)]), (220, 40, 240, 134), hex_colour("2a2f45"))
    for y in (60, 80, 100, 120):
        cv.fill(segment(224, y, 236, y - 6, 1), (220, y - 10, 240, y + 4), hex_colour("2a2f45"))
    cv.fill(circle(230, 42, 4), (224, 36, 236, 48), (1, 0.3, 0.25, 1))
    cv.fill(circle(230, 42, 10), (218, 30, 242, 54), (1, 0.3, 0.25, 0.3), soft=6)


def bomb_glow(cv):
    cv.fill(circle(120, 150, 16), (100, 130, 140, 170), (1, 0.3, 0.2, 0.35), soft=10)
    cv.fill(rounded_box(120, 152, 12, 8, 3), (104, 140, 136, 164), hex_colour("20232e"))
    cv.fill(circle(120, 146, 3), (114, 140, 126, 152), (1, 0.25, 0.2, 1))


def boss_shadow(cv):
    cv.fill(union(circle(236, 96, 12), rounded_box(236, 128, 22, 22, 8)), (210, 80, 262, 152), (0.05, 0.04, 0.08, 0.9))
    cv.fill(circle(232, 94, 2), (228, 90, 236, 98), (1, 0.2, 0.2, 1))
    cv.fill(circle(240, 94, 2), (236, 90, 244, 98), (1, 0.2, 0.2, 1))


def nothing(cv):
    pass


CARDS = [
    ("level1", (hex_colour("5fa8ff"), hex_colour("cfe8ff"), hex_colour("9fb4d6"), hex_colour("5d6f94"),
                hex_colour("3a3f4f")), 21, False, radio_mast),
    ("level2", (hex_colour("1b1446"), hex_colour("e0764a"), hex_colour("5b3a86"), hex_colour("2a2150"),
                hex_colour("2c2838")), 22, True, bomb_glow),
    ("level3", (hex_colour("0a1030"), hex_colour("2b3f7a"), hex_colour("33406e"), hex_colour("161d3e"),
                hex_colour("22263a")), 23, True, boss_shadow),
    ("level4", (hex_colour("ff9a5a"), hex_colour("ffe0a8"), hex_colour("c08a78"), hex_colour("6e4a58"),
                hex_colour("3f3440")), 24, False, nothing),
    ("level5", (hex_colour("203a30"), hex_colour("7fc7a0"), hex_colour("4d7a6a"), hex_colour("26433c"),
                hex_colour("2a3332")), 25, True, nothing),
    ("level6", (hex_colour("3a0d1e"), hex_colour("ff4d4d"), hex_colour("7a2a3a"), hex_colour("34121e"),
                hex_colour("2a1a20")), 26, True, boss_shadow),
    # The harbour, downloaded: a teal dusk over the water.
    ("level7", (hex_colour("0e2a3a"), hex_colour("f2a65a"), hex_colour("2f5f6e"), hex_colour("173a48"),
                hex_colour("1e2c34")), 27, True, nothing),
]


def jobs():
    out = {
        "ui/button": button,
        "ui/control": control,
        "ui/joystick": joystick,
        "ui/panel": panel,
        "ui/bar": bar,
        "cash": cash,
        "gold": gold,
        "lock": lock,
        "powerup_ammo": powerup_ammo,
        "powerup_health": powerup_health,
        "pistol": pistol,
        "rifle": rifle,
        "shotgun": shotgun,
        "rocket": rocket,
        "objective": objective,
        "objective_arrow": objective_arrow,
        "ui/logo": logo,
        "ui/menu_background": menu_background,
    }
    for name, palette, seed, night, landmark in CARDS:
        out["cards/" + name] = (lambda p, pal=palette, s=seed, n=night, lm=landmark: level_card(p, pal, s, n, lm))
    return out


def main(argv):
    only = argv[argv.index("--only") + 1:] if "--only" in argv else None
    for name, make in jobs().items():
        if only and name not in only:
            continue
        path = os.path.join(OUT, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        make(path)
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main(sys.argv[1:])
