#!/usr/bin/env python3
"""Writes content/models/characters.gltf: one low-poly skinned body per kind of character (the
hero, thug, gunman, brute, pursuer and boss), each bound to the bones of its template's rig. A body
is a few meshes, one per colour ("hero_suit", "hero_red", ...), that share the kind's skin; limbs
are tubes whose end rings blend into the next bone, so elbows, knees, waist and neck bend instead
of splitting. Vertices lie in the character's own space in its template's rest pose, and each
joint's inverse bind matrix undoes that bone's rest place. Standard library only; buffers are
embedded.

    python3 tools/art/make_characters.py
"""
import base64
import json
import math
import os
import struct

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "models", "characters.gltf")
SIDES = 8
# The humanoid rig's bones; other objects under them (muzzles, trails, hit volumes) are not joints.
BONES = {"Hips", "Spine", "Chest", "Neck", "Head"} | {
    side + part for side in ("Left", "Right")
    for part in ("UpperArm", "LowerArm", "Hand", "UpperLeg", "LowerLeg", "Foot", "Toes")}


def template_rest(template):
    """Bone name -> (rest position in the character's space, parent name), from a template."""
    with open(os.path.join(ROOT, "content", "templates", template + ".json")) as f:
        root = json.load(f)
    bones = {}

    def walk(o, at, parent):
        for c in o.get("children", []):
            name = c["name"]
            if name not in BONES:
                continue
            rot = c.get("rotation", [0, 0, 0])
            if any(abs(r) > 1e-6 for r in rot) or c.get("scale", [1, 1, 1]) != [1, 1, 1]:
                raise SystemExit(template + ": bone " + name + " is turned or scaled at rest")
            p = c.get("position", [0, 0, 0])
            here = (at[0] + p[0], at[1] + p[1], at[2] + p[2])
            bones[name] = (here, parent)
            walk(c, here, name)

    hips = next(c for c in root["children"] if c["name"] == "Hips")
    p = hips.get("position", [0, 0, 0])
    bones["Hips"] = ((p[0], p[1], p[2]), None)
    walk(hips, bones["Hips"][0], "Hips")
    return bones


class Body:
    """Triangles by colour group, each vertex carrying up to four (joint, weight) pairs."""

    def __init__(self, bones):
        self.bones = bones
        self.joints = list(bones)
        self.groups = {}

    def at(self, bone, dx=0.0, dy=0.0, dz=0.0):
        p = self.bones[bone][0]
        return (p[0] + dx, p[1] + dy, p[2] + dz)

    def group(self, name):
        return self.groups.setdefault(name, {"pos": [], "w": [], "tri": []})

    def vertex(self, g, p, weights):
        g["pos"].append(p)
        g["w"].append(weights)
        return len(g["pos"]) - 1

    def tube(self, group, rings, cap_bottom=True, cap_top=True, sides=SIDES, turn=math.pi / SIDES):
        """rings: (centre, rx, rz, weights) from bottom to top, each an ellipse across Y."""
        g = self.group(group)
        ids = []
        for centre, rx, rz, w in rings:
            row = []
            for i in range(sides):
                a = turn + 2 * math.pi * i / sides
                p = (centre[0] + math.cos(a) * rx, centre[1], centre[2] + math.sin(a) * rz)
                row.append(self.vertex(g, p, w))
            ids.append(row)
        for k in range(len(rings) - 1):
            lo, hi = ids[k], ids[k + 1]
            axis = rings[k][0]
            for i in range(sides):
                j = (i + 1) % sides
                self.face(g, [lo[i], lo[j], hi[j], hi[i]], inside=axis, inside_top=rings[k + 1][0])
        for end, cap in ((0, cap_bottom), (len(rings) - 1, cap_top)):
            if not cap:
                continue
            centre, _, _, w = rings[end]
            c = self.vertex(g, centre, w)
            out = -1 if end == 0 else 1
            inside = (centre[0], centre[1] - out, centre[2])
            for i in range(sides):
                self.tri(g, c, ids[end][i], ids[end][(i + 1) % sides], inside)

    def box(self, group, centre, size, weights, taper=1.0):
        """A box (its top face scaled by `taper`), flat faces, one weight set."""
        g = self.group(group)
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        corners = []
        for y in (-hy, hy):
            t = taper if y > 0 else 1.0
            for x, z in ((-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)):
                corners.append((centre[0] + x * t, centre[1] + y, centre[2] + z * t))
        faces = [(0, 1, 2, 3), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
        for f in faces:
            ids = [self.vertex(g, corners[i], weights) for i in f]
            self.face(g, ids, inside=centre)

    def face(self, g, quad, inside, inside_top=None):
        a, b, c, d = quad
        mid = inside if inside_top is None else tuple((inside[i] + inside_top[i]) / 2 for i in range(3))
        self.tri(g, a, b, c, mid)
        self.tri(g, a, c, d, mid)

    def tri(self, g, a, b, c, inside):
        """Adds a triangle wound so (b - a) x (c - a) points away from `inside`."""
        pa, pb, pc = g["pos"][a], g["pos"][b], g["pos"][c]
        n = cross(sub(pb, pa), sub(pc, pa))
        centroid = tuple((pa[i] + pb[i] + pc[i]) / 3 for i in range(3))
        if dot(n, sub(centroid, inside)) < 0:
            b, c = c, b
        g["tri"].append((a, b, c))

    def limb(self, group, top, bottom, r_top, r_bottom, blend_top=None, blend_bottom=None, depth=1.0):
        """A tube hanging from bone `top` to bone `bottom` (arms and legs hang straight at rest),
        following `top`; its end rings share their weight with the bone above and the one below."""
        a, b = self.at(top), self.at(bottom)
        length = a[1] - b[1]

        def ring(t, r, w):
            return ((a[0] + (b[0] - a[0]) * t, a[1] - length * t, a[2] + (b[2] - a[2]) * t), r, r * depth, w)

        rmid = (r_top + r_bottom) / 2
        rings = [
            ring(1.0, r_bottom, {top: 0.5, bottom: 0.5} if blend_bottom is None else blend_bottom),
            ring(0.75, (rmid + r_bottom) / 2, {top: 1.0}),
            ring(0.25, (rmid + r_top) / 2, {top: 1.0}),
            ring(0.0, r_top, {top: 1.0} if blend_top is None else blend_top),
        ]
        self.tube(group, rings)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(v):
    length = math.sqrt(dot(v, v)) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


# Build of a kind: widths of the torso at hips, waist, chest and shoulders (x, z), limb radii,
# and which group colours which region.
def build(kind, bones, look):
    body = Body(bones)
    s = look["build"]
    top, bottom, skin, feet = look["top"], look["bottom"], look["skin"], look["feet"]
    hips, spine, chest, neck, head = (body.at(b) for b in ("Hips", "Spine", "Chest", "Neck", "Head"))
    shoulder_y = body.at("LeftUpperArm")[1]
    # Torso: pelvis to shoulders, blending hips, spine and chest.
    body.tube(bottom, [
        ((0, hips[1] - 0.1, 0), s["hip"][0] * 0.9, s["hip"][1] * 0.9, {"Hips": 1.0}),
        ((0, hips[1] + 0.02, 0), s["hip"][0], s["hip"][1], {"Hips": 1.0}),
    ], cap_top=False)
    body.tube(top, [
        ((0, hips[1] + 0.02, 0), s["hip"][0] * 1.01, s["hip"][1] * 1.01, {"Hips": 0.7, "Spine": 0.3}),
        ((0, spine[1] + 0.1, 0), s["waist"][0], s["waist"][1], {"Spine": 1.0}),
        ((0, chest[1] + 0.08, 0.01), s["chest"][0], s["chest"][1], {"Spine": 0.3, "Chest": 0.7}),
        ((0, shoulder_y + 0.02, 0), s["shoulder"][0], s["shoulder"][1] * 0.85, {"Chest": 1.0}),
        ((0, neck[1] + 0.01, 0), s["neck"] * 1.6, s["neck"] * 1.4, {"Chest": 1.0}),
    ], cap_bottom=False)
    # Neck and head.
    body.tube(skin, [
        ((0, neck[1], 0), s["neck"], s["neck"], {"Chest": 0.5, "Neck": 0.5}),
        ((0, head[1] + 0.02, 0), s["neck"] * 0.9, s["neck"] * 0.9, {"Neck": 0.5, "Head": 0.5}),
    ], cap_bottom=False, cap_top=False)
    hr = s["head"]
    hy = head[1] + hr * 1.1
    body.tube(skin, [
        ((0, hy - hr * 1.05, 0.01), hr * 0.55, hr * 0.6, {"Head": 1.0}),
        ((0, hy - hr * 0.6, 0.01), hr * 0.85, hr * 0.9, {"Head": 1.0}),
        ((0, hy, 0.0), hr, hr * 1.05, {"Head": 1.0}),
        ((0, hy + hr * 0.55, -0.01), hr * 0.85, hr * 0.9, {"Head": 1.0}),
        ((0, hy + hr * 0.95, -0.01), hr * 0.35, hr * 0.4, {"Head": 1.0}),
    ])
    for side in ("Left", "Right"):
        sx = 1 if side == "Left" else -1
        ua, la, hand = side + "UpperArm", side + "LowerArm", side + "Hand"
        ul, ll, foot, toes = side + "UpperLeg", side + "LowerLeg", side + "Foot", side + "Toes"
        # Shoulder cap, then the arm.
        p = body.at(ua)
        body.box(look["sleeve"], (p[0] + sx * 0.01, p[1] - 0.02, p[2]), (s["arm"] * 2.3, s["arm"] * 1.6, s["arm"] * 2.2),
                 {"Chest": 0.3, ua: 0.7}, taper=0.8)
        body.limb(look["sleeve"], ua, la, s["arm"], s["arm"] * 0.85, blend_top={ua: 0.7, "Chest": 0.3})
        body.limb(look["forearm"], la, hand, s["arm"] * 0.85, s["arm"] * 0.7)
        p = body.at(hand)
        body.box(look["hands"], (p[0], p[1] - 0.05, p[2] + 0.005), (s["arm"] * 1.3, s["arm"] * 1.5, s["arm"] * 1.6),
                 {hand: 1.0}, taper=0.9)
        # Legs from the hip socket.
        body.limb(look.get("thigh", bottom), ul, ll, s["leg"], s["leg"] * 0.8, blend_top={ul: 0.8, "Hips": 0.2})
        body.limb(look["shin"], ll, foot, s["leg"] * 0.8, s["leg"] * 0.62)
        p = body.at(foot)
        body.box(feet, (p[0], p[1] - 0.05, p[2] + 0.03), (s["leg"] * 1.25, 0.1, 0.2), {foot: 1.0}, taper=0.9)
        p = body.at(toes)
        body.box(feet, (p[0], p[1] + 0.0, p[2] + 0.03), (s["leg"] * 1.2, 0.06, 0.09), {toes: 1.0}, taper=0.85)
    look["extra"](body, s)
    return body


def hero_extra(body, s):
    chest, hips, neck = body.at("Chest"), body.at("Hips"), body.at("Neck")
    shoulder_y = body.at("LeftUpperArm")[1]
    # The cape: a thin slab from the shoulders to the back of the knees, wider at the hem.
    knee_y = body.at("LeftLowerLeg")[1]
    back = -s["chest"][1] - 0.03
    body.tube("hero_cape", [
        ((0, knee_y - 0.05, back - 0.16), 0.36, 0.02, {"Hips": 0.6, "Spine": 0.4}),
        ((0, hips[1], back - 0.07), 0.3, 0.02, {"Hips": 0.3, "Spine": 0.7}),
        ((0, chest[1] + 0.05, back - 0.01), 0.25, 0.02, {"Spine": 0.3, "Chest": 0.7}),
        ((0, shoulder_y + 0.04, back + 0.04), 0.22, 0.02, {"Chest": 1.0}),
    ], sides=6, turn=0.0)
    # Belt and chest emblem in red, a mask of suit blue over the top of the head.
    body.box("hero_red", (0, hips[1] + 0.05, 0), (s["hip"][0] * 2.1, 0.06, s["hip"][1] * 2.1), {"Hips": 0.7, "Spine": 0.3})
    body.box("hero_red", (0, chest[1] + 0.1, s["chest"][1] * 0.95), (0.16, 0.13, 0.03), {"Chest": 1.0}, taper=0.6)
    head = body.at("Head")
    hr = s["head"]
    body.box("hero_suit", (0, head[1] + hr * 1.55, -0.005), (hr * 1.9, hr * 0.9, hr * 2.05), {"Head": 1.0}, taper=0.7)


def thug_extra(body, s):
    head = body.at("Head")
    hr = s["head"]
    # A bright beanie pulled over the crown and a dark band of sunglasses: a thug reads at a glance.
    body.box("thug_beanie", (0, head[1] + hr * 1.75, -0.005), (hr * 2.05, hr * 0.75, hr * 2.2), {"Head": 1.0}, taper=0.75)
    body.box("thug_shades", (0, head[1] + 0.15, hr * 1.0), (hr * 1.9, 0.045, 0.03), {"Head": 1.0})


def gunman_extra(body, s):
    head = body.at("Head")
    hr = s["head"]
    # A red brimmed hat and the coat's skirt over the thighs.
    body.box("gunman_cap", (0, head[1] + hr * 1.85, 0), (hr * 2.8, 0.03, hr * 2.9), {"Head": 1.0})
    body.box("gunman_cap", (0, head[1] + hr * 2.1, 0), (hr * 1.8, hr * 0.6, hr * 1.9), {"Head": 1.0}, taper=0.85)
    hips = body.at("Hips")
    body.tube("gunman_coat", [
        ((0, hips[1] - 0.3, 0), s["hip"][0] * 1.2, s["hip"][1] * 1.35, {"Hips": 1.0}),
        ((0, hips[1] + 0.02, 0), s["hip"][0] * 1.02, s["hip"][1] * 1.05, {"Hips": 1.0}),
    ], cap_bottom=False, cap_top=False)


def brute_extra(body, s):
    head = body.at("Head")
    hr = s["head"]
    # A helmet with a brow ridge.
    body.box("brute_boots", (0, head[1] + hr * 1.7, 0), (hr * 2.2, hr * 0.9, hr * 2.3), {"Head": 1.0}, taper=0.75)
    body.box("brute_boots", (0, head[1] + hr * 1.3, hr * 0.95), (hr * 2.0, hr * 0.25, hr * 0.35), {"Head": 1.0})


def pursuer_extra(body, s):
    head = body.at("Head")
    hr = s["head"]
    # A full helmet with a glowing visor.
    body.box("pursuer_helmet", (0, head[1] + hr * 1.15, -0.01), (hr * 2.25, hr * 2.3, hr * 2.3), {"Head": 1.0}, taper=0.85)
    body.box("pursuer_visor", (0, head[1] + hr * 1.2, hr * 1.1), (hr * 1.7, hr * 0.5, 0.03), {"Head": 1.0})


def boss_extra(body, s):
    head = body.at("Head")
    hr = s["head"]
    # Horns and spiked shoulders.
    for sx in (1, -1):
        body.box("monster_vest", (sx * hr * 0.85, head[1] + hr * 1.9, 0), (0.07, 0.2, 0.07), {"Head": 1.0}, taper=0.2)
        p = body.at(("Left" if sx > 0 else "Right") + "UpperArm")
        body.box("monster_vest", (p[0], p[1] + 0.09, p[2]), (0.12, 0.16, 0.12), {"Chest": 1.0}, taper=0.15)


def crook_extra(body, s):
    head = body.at("Head")
    hr = s["head"]
    # A green cap worn backwards, its peak over the nape, and a black mask across the eyes.
    body.box("crook_cap", (0, head[1] + hr * 1.8, -0.005), (hr * 2.05, hr * 0.65, hr * 2.15), {"Head": 1.0}, taper=0.8)
    body.box("crook_cap", (0, head[1] + hr * 1.5, -hr * 1.3), (hr * 1.5, 0.03, hr * 0.9), {"Head": 1.0})
    body.box("crook_mask", (0, head[1] + 0.16, hr * 0.98), (hr * 2.05, 0.07, 0.035), {"Head": 1.0})


# Each kind: its template (whose rest pose the body is bound to), and its look. "replaces" names the
# rigid headgear of the template that the body's own headgear stands in for.
KINDS = {
    # Red trunks, belt, boots and gloves on a blue suit: he reads the same from the front as from
    # behind, where the cape hides all but his shins and boots.
    "hero": {"template": "Hero", "top": "hero_suit", "bottom": "hero_red", "thigh": "hero_suit", "skin": "hero_skin",
             "feet": "hero_red",
             "sleeve": "hero_suit", "forearm": "hero_suit", "hands": "hero_red", "shin": "hero_suit",
             "build": {"hip": (0.17, 0.12), "waist": (0.17, 0.11), "chest": (0.25, 0.15), "shoulder": (0.28, 0.14),
                       "neck": 0.06, "head": 0.11, "arm": 0.07, "leg": 0.09},
             "extra": hero_extra,
             "colours": {"hero_suit": [0.13, 0.36, 0.98, 1.0], "hero_red": [0.92, 0.14, 0.12, 1.0],
                         "hero_skin": [0.85, 0.65, 0.5, 1.0], "hero_cape": [0.72, 0.06, 0.08, 1.0]}},
    "thug": {"template": "Thug", "top": "thug_jacket", "bottom": "thug_pants", "skin": "thug_skin", "feet": "thug_boots",
             "sleeve": "thug_jacket", "forearm": "thug_skin", "hands": "thug_skin", "shin": "thug_pants",
             "build": {"hip": (0.16, 0.11), "waist": (0.17, 0.12), "chest": (0.23, 0.14), "shoulder": (0.24, 0.13),
                       "neck": 0.055, "head": 0.105, "arm": 0.065, "leg": 0.08},
             "extra": thug_extra, "replaces": ("Beanie", "Shades")},
    "gunman": {"template": "Gunman", "top": "gunman_coat", "bottom": "gunman_pants", "skin": "gunman_skin",
               "feet": "gunman_boots", "sleeve": "gunman_coat", "forearm": "gunman_coat", "hands": "gunman_gloves",
               "shin": "gunman_pants",
               "build": {"hip": (0.15, 0.1), "waist": (0.14, 0.1), "chest": (0.19, 0.12), "shoulder": (0.2, 0.11),
                         "neck": 0.05, "head": 0.1, "arm": 0.055, "leg": 0.07},
               "extra": gunman_extra, "replaces": ("Cap",)},
    "brute": {"template": "Brute", "top": "brute_vest", "bottom": "brute_pants", "skin": "brute_skin", "feet": "brute_boots",
              "sleeve": "brute_skin", "forearm": "brute_skin", "hands": "brute_skin", "shin": "brute_pants",
              "build": {"hip": (0.19, 0.14), "waist": (0.22, 0.16), "chest": (0.28, 0.18), "shoulder": (0.3, 0.16),
                        "neck": 0.08, "head": 0.1, "arm": 0.09, "leg": 0.1},
              "extra": brute_extra},
    "pursuer": {"template": "Pursuer", "top": "pursuer_vest", "bottom": "pursuer_suit", "skin": "pursuer_suit",
                "feet": "pursuer_gloves", "sleeve": "pursuer_suit", "forearm": "pursuer_suit", "hands": "pursuer_gloves",
                "shin": "pursuer_suit",
                "build": {"hip": (0.15, 0.1), "waist": (0.15, 0.11), "chest": (0.2, 0.14), "shoulder": (0.21, 0.12),
                          "neck": 0.05, "head": 0.1, "arm": 0.06, "leg": 0.075},
                "extra": pursuer_extra, "replaces": ("Visor",)},
    "boss": {"template": "ThugMonster", "top": "monster_vest", "bottom": "monster_pants", "skin": "monster_skin",
             "feet": "monster_skin", "sleeve": "monster_skin", "forearm": "monster_skin", "hands": "monster_skin",
             "shin": "monster_pants",
             "build": {"hip": (0.18, 0.13), "waist": (0.2, 0.15), "chest": (0.27, 0.17), "shoulder": (0.29, 0.15),
                       "neck": 0.075, "head": 0.11, "arm": 0.085, "leg": 0.095},
             "extra": boss_extra},
    # The crook the hero picks up and hurls moves as the hero does, on the hero's rig.
    "crook": {"template": "Hero", "top": "crook_hoodie", "bottom": "crook_jeans", "skin": "crook_skin",
              "feet": "crook_shoes", "sleeve": "crook_hoodie", "forearm": "crook_hoodie", "hands": "crook_skin",
              "shin": "crook_jeans",
              "build": {"hip": (0.15, 0.11), "waist": (0.16, 0.12), "chest": (0.21, 0.14), "shoulder": (0.22, 0.12),
                        "neck": 0.055, "head": 0.105, "arm": 0.065, "leg": 0.078},
              "extra": crook_extra,
              "colours": {"crook_hoodie": [0.66, 0.66, 0.7, 1.0], "crook_jeans": [0.16, 0.27, 0.55, 1.0],
                          "crook_skin": [0.78, 0.58, 0.44, 1.0], "crook_shoes": [0.92, 0.92, 0.9, 1.0],
                          "crook_cap": [0.18, 0.72, 0.28, 1.0], "crook_mask": [0.04, 0.04, 0.05, 1.0]}},
}


def smooth_normals(g):
    """Per-vertex normals from the faces round it (boxes keep flat faces: their corners are split)."""
    acc = [(0.0, 0.0, 0.0)] * len(g["pos"])
    for a, b, c in g["tri"]:
        pa, pb, pc = g["pos"][a], g["pos"][b], g["pos"][c]
        n = cross(sub(pb, pa), sub(pc, pa))
        for i in (a, b, c):
            acc[i] = (acc[i][0] + n[0], acc[i][1] + n[1], acc[i][2] + n[2])
    return [norm(n) for n in acc]


def write_gltf(path, bodies):
    blob = bytearray()
    views, accessors, meshes, nodes, skins = [], [], [], [], []

    def add(data, target=None):
        while len(blob) % 4:
            blob.append(0)
        view = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        blob.extend(data)
        views.append(view)
        return len(views) - 1

    def accessor(view, ctype, count, kind, lo=None, hi=None):
        a = {"bufferView": view, "componentType": ctype, "count": count, "type": kind}
        if lo is not None:
            a["min"], a["max"] = lo, hi
        accessors.append(a)
        return len(accessors) - 1

    scene_roots = []
    for kind, body in bodies.items():
        # Joint nodes mirror the rig: each at its rest offset from its parent.
        first = len(nodes)
        index = {name: first + i for i, name in enumerate(body.joints)}
        for name in body.joints:
            pos, parent = body.bones[name]
            local = pos if parent is None else sub(pos, body.bones[parent][0])
            nodes.append({"name": name, "translation": [round(v, 6) for v in local], "children": []})
        for name in body.joints:
            parent = body.bones[name][1]
            if parent is not None:
                nodes[index[parent]]["children"].append(index[name])
        for n in nodes[first:]:
            if not n["children"]:
                del n["children"]
        ibm = bytearray()
        for name in body.joints:
            p = body.bones[name][0]
            ibm += struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[1], -p[2], 1)
        ibm_acc = accessor(add(bytes(ibm)), 5126, len(body.joints), "MAT4")
        skins.append({"name": kind, "joints": [index[n] for n in body.joints], "inverseBindMatrices": ibm_acc,
                      "skeleton": index["Hips"]})
        skin = len(skins) - 1
        children = [index["Hips"]]
        for group, g in sorted(body.groups.items()):
            normals = smooth_normals(g)
            pos_bytes, nrm_bytes, j_bytes, w_bytes = bytearray(), bytearray(), bytearray(), bytearray()
            for p, n, w in zip(g["pos"], normals, g["w"]):
                pos_bytes += struct.pack("<3f", *p)
                nrm_bytes += struct.pack("<3f", *n)
                pairs = sorted(w.items(), key=lambda kv: -kv[1])[:4]
                total = sum(v for _, v in pairs)
                pairs += [(body.joints[0], 0.0)] * (4 - len(pairs))
                j_bytes += struct.pack("<4B", *[body.joints.index(b) for b, _ in pairs])
                w_bytes += struct.pack("<4f", *[v / total for _, v in pairs])
            idx = bytearray()
            for t in g["tri"]:
                idx += struct.pack("<3H", *t)
            count = len(g["pos"])
            lo = [min(p[i] for p in g["pos"]) for i in range(3)]
            hi = [max(p[i] for p in g["pos"]) for i in range(3)]
            attrs = {
                "POSITION": accessor(add(bytes(pos_bytes), 34962), 5126, count, "VEC3", lo, hi),
                "NORMAL": accessor(add(bytes(nrm_bytes), 34962), 5126, count, "VEC3"),
                "JOINTS_0": accessor(add(bytes(j_bytes), 34962), 5121, count, "VEC4"),
                "WEIGHTS_0": accessor(add(bytes(w_bytes), 34962), 5126, count, "VEC4"),
            }
            ind = accessor(add(bytes(idx), 34963), 5123, len(g["tri"]) * 3, "SCALAR")
            meshes.append({"name": group, "primitives": [{"attributes": attrs, "indices": ind, "mode": 4}]})
            nodes.append({"name": group, "mesh": len(meshes) - 1, "skin": skin})
            children.append(len(nodes) - 1)
        nodes.append({"name": kind, "children": children})
        scene_roots.append(len(nodes) - 1)

    doc = {
        "asset": {"version": "2.0", "generator": "tools/art/make_characters.py"},
        "scene": 0,
        "scenes": [{"nodes": scene_roots}],
        "nodes": nodes,
        "meshes": meshes,
        "skins": skins,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode("ascii")}],
    }
    with open(path, "w") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")


def bodies():
    return {kind: build(kind, template_rest(look["template"]), look) for kind, look in KINDS.items()}


def main():
    made = bodies()
    write_gltf(OUT, made)
    for kind, body in made.items():
        verts = sum(len(g["pos"]) for g in body.groups.values())
        tris = sum(len(g["tri"]) for g in body.groups.values())
        print("%-8s %d meshes, %d vertices, %d triangles" % (kind, len(body.groups), verts, tris))
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
