#!/usr/bin/env python3
"""Writes content/models/body_parts.gltf: the low-poly body parts the game's characters are built
from, one named mesh each, flat shaded. Parts that stand in for a box fit the unit cube; parts that
stand in for a capsule fit a capsule 1 across and 2 high along Y, so a character's limb keeps the
size its template gives it and only gains a shape. Standard library only.

    python3 tools/art/make_body_parts.py
"""
import base64
import json
import math
import os
import struct

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "models", "body_parts.gltf")
SIDES = 8


def ring(y, rx, rz, cx=0.0, cz=0.0, sides=SIDES, turn=math.pi / SIDES):
    return [(cx + math.cos(turn + 2 * math.pi * i / sides) * rx, y, cz + math.sin(turn + 2 * math.pi * i / sides) * rz)
            for i in range(sides)]


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.indices = [], [], []

    def tri(self, a, b, c):
        # Outward faces wind so that (b - a) x (c - a) points out.
        n = norm(cross(sub(b, a), sub(c, a)))
        if n == (0.0, 0.0, 0.0):
            return
        base = len(self.positions)
        self.positions += [a, b, c]
        self.normals += [n, n, n]
        self.indices += [base, base + 1, base + 2]

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)


def loft(rings, cap_bottom=True, cap_top=True):
    """A closed solid through rings stacked bottom to top (each a loop of points counter-clockwise
    seen from above)."""
    m = Mesh()
    for lower, upper in zip(rings, rings[1:]):
        n = len(lower)
        for i in range(n):
            j = (i + 1) % n
            m.quad(lower[i], upper[i], upper[j], lower[j])
    if cap_bottom:
        r = rings[0]
        centre = tuple(sum(p[k] for p in r) / len(r) for k in range(3))
        for i in range(len(r)):
            m.tri(centre, r[i], r[(i + 1) % len(r)])
    if cap_top:
        r = rings[-1]
        centre = tuple(sum(p[k] for p in r) / len(r) for k in range(3))
        for i in range(len(r)):
            m.tri(centre, r[(i + 1) % len(r)], r[i])
    return m


def merge(*meshes):
    out = Mesh()
    for m in meshes:
        base = len(out.positions)
        out.positions += m.positions
        out.normals += m.normals
        out.indices += [base + i for i in m.indices]
    return out


# Parts standing in for a box: the unit cube, -0.5..0.5 on every axis.

def pelvis():
    return loft([ring(-0.5, 0.36, 0.34), ring(-0.2, 0.48, 0.44), ring(0.5, 0.5, 0.46)])


def abdomen():
    return loft([ring(-0.5, 0.47, 0.44), ring(0.0, 0.44, 0.42), ring(0.5, 0.5, 0.46)])


def chest():
    # Wide at the shoulders, narrow at the waist, the chest forward of the back.
    return loft([ring(-0.5, 0.4, 0.4, cz=0.02), ring(-0.1, 0.47, 0.48, cz=0.04), ring(0.28, 0.5, 0.5, cz=0.02),
                 ring(0.5, 0.42, 0.36, cz=-0.02)])


def chest_heavy():
    # A barrel chest with a hunch, for the big ones.
    return loft([ring(-0.5, 0.38, 0.4, cz=0.04), ring(-0.15, 0.48, 0.5, cz=0.06), ring(0.25, 0.5, 0.48),
                 ring(0.5, 0.36, 0.3, cz=-0.1)])


def head_rings(top=0.5):
    return [ring(-0.5, 0.26, 0.26, cz=0.1), ring(-0.32, 0.4, 0.42, cz=0.04), ring(0.05, 0.48, 0.5),
            ring(0.34, 0.45, 0.47, cz=-0.02), ring(top, 0.26, 0.3, cz=-0.04)]


def head():
    face = loft(head_rings())
    nose = loft([ring(-0.1, 0.06, 0.05, cz=0.5, sides=4), ring(0.08, 0.05, 0.03, cz=0.52, sides=4)])
    return merge(face, nose)


def head_cap():
    # A cap with a brim reaching forward.
    face = loft(head_rings(0.4))
    crown = loft([ring(0.22, 0.5, 0.52), ring(0.42, 0.47, 0.48), ring(0.55, 0.3, 0.32)])
    brim = loft([ring(0.2, 0.3, 0.3, cz=0.55, sides=6), ring(0.25, 0.3, 0.28, cz=0.55, sides=6)])
    return merge(face, crown, brim)


def head_helmet():
    face = loft(head_rings(0.45))
    shell = loft([ring(-0.05, 0.54, 0.56), ring(0.3, 0.52, 0.54), ring(0.55, 0.3, 0.34)])
    return merge(face, shell)


def head_hood():
    # A hood rising to a point at the back, the face set deep inside.
    return loft([ring(-0.5, 0.34, 0.34, cz=0.02), ring(-0.25, 0.5, 0.5), ring(0.2, 0.52, 0.52, cz=-0.04),
                 ring(0.5, 0.16, 0.18, cz=-0.2)])


def fist():
    return loft([ring(-0.5, 0.34, 0.38, cz=0.04), ring(-0.2, 0.5, 0.5, cz=0.04), ring(0.3, 0.46, 0.46),
                 ring(0.5, 0.3, 0.36)])


def shoe():
    # The sole under the whole foot, the ankle at the back, a rounded toe in front.
    return loft([ring(-0.5, 0.5, 0.5), ring(-0.2, 0.5, 0.5, cz=0.02), ring(0.2, 0.42, 0.36, cz=-0.12),
                 ring(0.5, 0.34, 0.28, cz=-0.2)])


def toe_cap():
    return loft([ring(-0.5, 0.5, 0.5), ring(0.1, 0.48, 0.46, cz=-0.02), ring(0.5, 0.34, 0.28, cz=-0.12)])


# Parts standing in for a capsule: 1 across, 2 high, along Y.

def limb(bottom, widest_at, widest, top, bulge_z=0.0):
    return loft([ring(-1.0, bottom * 0.55, bottom * 0.55), ring(-0.82, bottom, bottom),
                 ring(widest_at, widest, widest * 0.96, cz=bulge_z), ring(0.8, top, top), ring(1.0, top * 0.6, top * 0.6)])


def upper_arm():
    return limb(0.4, 0.45, 0.5, 0.46)


def forearm():
    return limb(0.34, 0.35, 0.5, 0.44)


def thigh():
    return limb(0.38, 0.5, 0.5, 0.48)


def shin():
    return limb(0.3, 0.35, 0.5, 0.42, bulge_z=-0.06)


def neck():
    return loft([ring(-1.0, 0.42, 0.42), ring(1.0, 0.38, 0.38)])


# Effects and street parts, in the same unit spaces.

def shockwave_ring():
    # A flat ring for shockwaves and the stomp's blast, standing in for the unit cylinder's disc.
    outer, inner, sides = 1.0, 0.78, 32
    m = Mesh()
    for i in range(sides):
        a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
        o0 = (math.cos(a0) * outer * 0.5, 0.0, math.sin(a0) * outer * 0.5)
        o1 = (math.cos(a1) * outer * 0.5, 0.0, math.sin(a1) * outer * 0.5)
        i0 = (math.cos(a0) * inner * 0.5, 0.0, math.sin(a0) * inner * 0.5)
        i1 = (math.cos(a1) * inner * 0.5, 0.0, math.sin(a1) * inner * 0.5)
        top = lambda p: (p[0], 1.0, p[2])  # noqa: E731
        m.quad(top(i0), top(i1), top(o1), top(o0))        # upper face
        m.quad(o0, top(o0), top(o1), o1)                    # outer wall
        m.quad(i1, top(i1), top(i0), i0)                    # inner wall
        m.quad(i0, o0, o1, i1)                              # lower face
    return m


def dust_cloud():
    # The landing's dust: five lumpy puffs round the feet and one over them, within the unit
    # sphere's -0.5..0.5 and resting on its centre (the feet), one mesh so the cloud is one draw.
    puffs = [(math.cos(2 * math.pi * i / 5) * 0.3, 0.08, math.sin(2 * math.pi * i / 5) * 0.3, 0.2 - 0.02 * i)
             for i in range(5)] + [(0.0, 0.25, 0.0, 0.22)]
    parts = []
    for k, (x, y, z, r) in enumerate(puffs):
        turn = 0.6 * k
        parts.append(loft([ring(y - r * 0.95, r * 0.45, r * 0.45, x, z, 6, turn),
                           ring(y - r * 0.3, r, r * 0.9, x, z, 6, turn + 0.3),
                           ring(y + r * 0.45, r * 0.85, r * 0.8, x, z, 6, turn),
                           ring(y + r * 0.95, r * 0.35, r * 0.3, x, z, 6, turn + 0.3)]))
    return merge(*parts)


CROSSINGS = (-105.0, -63.0, -21.0, 21.0, 63.0, 105.0)
LINE_LENGTH = 222.0


def dashes(axis):
    """A centre line of dashes along one axis of the unit box, broken at every crossing street,
    for a line object scaled to the street's length (222 m) and the line's width."""
    m = Mesh()
    dash, period, clear = 3.0, 7.0, 8.0
    x = -LINE_LENGTH / 2 + 1.0
    while x + dash <= LINE_LENGTH / 2 - 1.0:
        if all(abs(x + dash / 2 - c) > clear for c in CROSSINGS):
            a, b = x / LINE_LENGTH, (x + dash) / LINE_LENGTH
            if axis == "x":
                box = [(a, -0.5, -0.5), (b, -0.5, -0.5), (b, -0.5, 0.5), (a, -0.5, 0.5)]
            else:
                box = [(-0.5, -0.5, a), (0.5, -0.5, a), (0.5, -0.5, b), (-0.5, -0.5, b)]
            top = [(p[0], 0.5, p[2]) for p in box]
            # Only the upper face: the line lies on the road.
            if axis == "x":
                m.quad(top[3], top[2], top[1], top[0])
            else:
                m.quad(top[0], top[3], top[2], top[1])
        x += period
    return m


PARTS = {
    "pelvis": pelvis, "abdomen": abdomen, "chest": chest, "chest_heavy": chest_heavy,
    "head": head, "head_cap": head_cap, "head_helmet": head_helmet, "head_hood": head_hood,
    "fist": fist, "shoe": shoe, "toe_cap": toe_cap,
    "upper_arm": upper_arm, "forearm": forearm, "thigh": thigh, "shin": shin, "neck": neck,
    "shockwave_ring": shockwave_ring, "dust_cloud": dust_cloud, "centre_line_x": lambda: dashes("x"), "centre_line_z": lambda: dashes("z"),
}


def write_gltf(path, parts, generator="tools/art/make_body_parts.py"):
    blob = bytearray()
    views, accessors, meshes = [], [], []

    def add_view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    for name, make in parts.items():
        m = make()
        pos = b"".join(struct.pack("<3f", *p) for p in m.positions)
        nrm = b"".join(struct.pack("<3f", *n) for n in m.normals)
        idx = b"".join(struct.pack("<H", i) for i in m.indices)
        lo = [min(p[k] for p in m.positions) for k in range(3)]
        hi = [max(p[k] for p in m.positions) for k in range(3)]
        accessors.append({"bufferView": add_view(pos, 34962), "componentType": 5126, "count": len(m.positions),
                          "type": "VEC3", "min": [round(v, 6) for v in lo], "max": [round(v, 6) for v in hi]})
        accessors.append({"bufferView": add_view(nrm, 34962), "componentType": 5126, "count": len(m.normals),
                          "type": "VEC3"})
        accessors.append({"bufferView": add_view(idx, 34963), "componentType": 5123, "count": len(m.indices),
                          "type": "SCALAR"})
        a = len(accessors)
        meshes.append({"name": name, "primitives": [{"attributes": {"POSITION": a - 3, "NORMAL": a - 2},
                                                     "indices": a - 1, "mode": 4}]})
    doc = {
        "asset": {"version": "2.0", "generator": generator},
        "scene": 0,
        "scenes": [{"nodes": list(range(len(meshes)))}],
        "nodes": [{"name": m["name"], "mesh": i} for i, m in enumerate(meshes)],
        "meshes": meshes,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode("ascii")}],
    }
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    write_gltf(OUT, PARTS)
    print("wrote", os.path.relpath(OUT, ROOT))
