#!/usr/bin/env python3
"""Writes content/models/props.gltf: the city's low-poly props, one named mesh a material, flat
shaded and measured in metres in the object's own space (no scaling in the template).

The car (+Z forward, wheels on the ground at y = 0, 4.3 m long and 1.9 m wide):
  car_body   the painted shell: a side profile with a sloping hood, a short trunk and a roof panel
  car_cabin  the glass house, narrower at the roof, its windscreen and rear window raked
  car_trim   bumpers, the grille and the sills, dark
  car_lights two headlights; car_tail two red tail lights

Street furniture (standing on y = 0, facing +Z):
  bench_wood, bench_frame   a park bench 1.8 m long: slatted seat and back on dark iron legs
  bin                       a litter bin, octagonal, with a rim
  hydrant                   a fire hydrant with its cap and two side outlets

Standard library only; the same bytes on every run.

    python3 tools/art/make_props.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_body_parts import Mesh, ROOT, write_gltf  # noqa: E402

OUT = os.path.join(ROOT, "content", "models", "props.gltf")


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def merge(*meshes):
    out = Mesh()
    for m in meshes:
        base = len(out.positions)
        out.positions += m.positions
        out.normals += m.normals
        out.indices += [base + i for i in m.indices]
    return out


def prism(profile, half_width, inset=0.0):
    """A convex side profile of (z, y) points extruded across x from -half_width to half_width.
    With an inset the two sides are the profile shrunk towards its centre by that much, which
    rounds the shell's edges into a chamfer."""
    cz = sum(p[0] for p in profile) / len(profile)
    cy = sum(p[1] for p in profile) / len(profile)

    def shrink(p, by):
        dz, dy = p[0] - cz, p[1] - cy
        length = (dz * dz + dy * dy) ** 0.5 or 1.0
        k = max(length - by, 0.0) / length
        return (cz + dz * k, cy + dy * k)

    faces = []
    n = len(profile)
    if inset > 0.0:
        outer_w, inner_w = half_width - inset, half_width
        inner = [shrink(p, inset) for p in profile]
        left = [(-outer_w, y, z) for z, y in profile]
        right = [(outer_w, y, z) for z, y in profile]
        left_side = [(-inner_w, y, z) for z, y in inner]
        right_side = [(inner_w, y, z) for z, y in inner]
        faces.append(left_side)
        faces.append(right_side)
        for i in range(n):
            j = (i + 1) % n
            faces.append([left[i], left[j], right[j], right[i]])
            faces.append([left_side[i], left_side[j], left[j], left[i]])
            faces.append([right[i], right[j], right_side[j], right_side[i]])
    else:
        left = [(-half_width, y, z) for z, y in profile]
        right = [(half_width, y, z) for z, y in profile]
        faces.append(left)
        faces.append(right)
        for i in range(n):
            j = (i + 1) % n
            faces.append([left[i], left[j], right[j], right[i]])
    return oriented_each(faces, profile, half_width)


def oriented_each(faces, profile, half_width):
    # The solid is convex, so its centre lies inside every face's back.
    cz = sum(p[0] for p in profile) / len(profile)
    cy = sum(p[1] for p in profile) / len(profile)
    centre = (0.0, cy, cz)
    m = Mesh()
    for f in faces:
        a, b, c = f[0], f[1], f[2]
        n = cross(sub(b, a), sub(c, a))
        if dot(n, n) < 1e-12:
            continue
        fc = tuple(sum(p[k] for p in f) / len(f) for k in range(3))
        if dot(n, sub(fc, centre)) < 0:
            f = list(reversed(f))
        for i in range(1, len(f) - 1):
            m.tri(f[0], f[i], f[i + 1])
    return m


def box(lo, hi):
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    return prism([(z0, y0), (z1, y0), (z1, y1), (z0, y1)], (x1 - x0) / 2) if x0 == -x1 else moved(
        prism([(z0, y0), (z1, y0), (z1, y1), (z0, y1)], (x1 - x0) / 2), ((x0 + x1) / 2, 0.0, 0.0))


def moved(m, by):
    out = Mesh()
    out.positions = [(p[0] + by[0], p[1] + by[1], p[2] + by[2]) for p in m.positions]
    out.normals = list(m.normals)
    out.indices = list(m.indices)
    return out


# Side profiles, (z, y) counter-clockwise seen from +X.
BODY = [(-2.15, 0.34), (2.15, 0.34), (2.17, 0.62), (2.05, 0.86), (0.95, 1.0), (-1.55, 1.04),
        (-2.1, 0.98), (-2.2, 0.7)]
CABIN = [(-1.5, 1.0), (0.98, 1.0), (0.32, 1.56), (-1.05, 1.58)]
ROOF = [(-1.08, 1.55), (0.36, 1.53), (0.3, 1.61), (-1.02, 1.63)]


def car_body():
    shell = prism(BODY, 0.95, inset=0.07)
    roof = prism(ROOF, 0.74)
    return merge(shell, roof)


def car_cabin():
    # Narrower at the roof: the glass house leans in over the shoulders of the shell.
    base_w, top_w = 0.86, 0.72
    lo = [(base_w, y, z) if y < 1.3 else (top_w, y, z) for z, y in CABIN]
    faces = []
    left = [(-w, y, z) for w, y, z in lo]
    right = [(w, y, z) for w, y, z in lo]
    faces.append(left)
    faces.append(right)
    for i in range(len(lo)):
        j = (i + 1) % len(lo)
        faces.append([left[i], left[j], right[j], right[i]])
    return oriented_each(faces, CABIN, base_w)


def car_trim():
    front = box((-0.92, 0.3, 2.12), (0.92, 0.52, 2.26))
    back = box((-0.92, 0.3, -2.26), (0.92, 0.52, -2.12))
    grille = box((-0.42, 0.58, 2.1), (0.42, 0.76, 2.17))
    sill_l = box((-0.98, 0.34, -1.0), (-0.9, 0.46, 1.0))
    sill_r = box((0.9, 0.34, -1.0), (0.98, 0.46, 1.0))
    return merge(front, back, grille, sill_l, sill_r)


def car_lights():
    return merge(box((-0.84, 0.66, 2.08), (-0.5, 0.8, 2.16)), box((0.5, 0.66, 2.08), (0.84, 0.8, 2.16)))


def car_tail():
    return merge(box((-0.88, 0.7, -2.22), (-0.56, 0.86, -2.14)), box((0.56, 0.7, -2.22), (0.88, 0.86, -2.14)))


def octagon_prism(radius, y0, y1, sides=8):
    from math import cos, sin, pi
    ring = [(cos(2 * pi * (k + 0.5) / sides) * radius, sin(2 * pi * (k + 0.5) / sides) * radius) for k in range(sides)]
    faces = [[(x, y0, z) for x, z in ring], [(x, y1, z) for x, z in ring]]
    for k in range(sides):
        (xa, za), (xb, zb) = ring[k], ring[(k + 1) % sides]
        faces.append([(xa, y0, za), (xb, y0, zb), (xb, y1, zb), (xa, y1, za)])
    m = Mesh()
    centre = (0.0, (y0 + y1) / 2, 0.0)
    for f in faces:
        n = cross(sub(f[1], f[0]), sub(f[2], f[0]))
        fc = tuple(sum(p[i] for p in f) / len(f) for i in range(3))
        if dot(n, sub(fc, centre)) < 0:
            f = list(reversed(f))
        for i in range(1, len(f) - 1):
            m.tri(f[0], f[i], f[i + 1])
    return m


def bench_wood():
    slats = [box((-0.9, 0.44, z), (0.9, 0.48, z + 0.11)) for z in (-0.2, -0.06, 0.08)]
    back = [box((-0.9, y, -0.27), (0.9, y + 0.1, -0.23)) for y in (0.58, 0.74)]
    return merge(*slats, *back)


def bench_frame():
    legs = []
    for x in (-0.75, 0.75):
        legs.append(box((x - 0.03, 0.0, 0.12), (x + 0.03, 0.44, 0.18)))
        legs.append(box((x - 0.03, 0.0, -0.26), (x + 0.03, 0.86, -0.2)))
        legs.append(box((x - 0.03, 0.4, -0.22), (x + 0.03, 0.44, 0.2)))
    return merge(*legs)


def bin_mesh():
    return merge(octagon_prism(0.26, 0.0, 0.82), octagon_prism(0.3, 0.82, 0.9))


def hydrant():
    body = octagon_prism(0.13, 0.0, 0.58)
    foot = octagon_prism(0.18, 0.0, 0.08)
    cap = octagon_prism(0.1, 0.58, 0.7)
    nut = octagon_prism(0.035, 0.7, 0.76)
    outlets = merge(box((-0.24, 0.36, -0.05), (0.24, 0.46, 0.05)), box((-0.05, 0.34, 0.0), (0.05, 0.48, 0.2)))
    return merge(body, foot, cap, nut, outlets)


PARTS = {
    "car_body": car_body, "car_cabin": car_cabin, "car_trim": car_trim, "car_lights": car_lights,
    "car_tail": car_tail,
    "bench_wood": bench_wood, "bench_frame": bench_frame, "bin": bin_mesh, "hydrant": hydrant,
}


if __name__ == "__main__":
    write_gltf(OUT, PARTS, "tools/art/make_props.py")
    print("wrote", os.path.relpath(OUT, ROOT))
