#!/usr/bin/env python3
"""Builds the city scene content/scenes/Envi.json.

    python3 tools/make_city.py            # writes content/scenes/Envi.json
    python3 tools/make_city.py --check    # exits 1 when the committed file differs

The city is a street grid of blocks 30 m square on a 42 m pitch round the origin. The central
5 x 5 blocks (the downtown the levels are built in) come as they are from tools/city/
downtown_blocks.json; the rings round it are generated: office blocks, slabs and towers near the
centre, smaller buildings and houses farther out, parks here and there. Every building mesh,
sidewalk, tree and lamp mesh is culled by distance (HideBuildings), every lamp's light too
(LightOptimization), all measured to /City/ViewAnchor, which stands on the hero (or the camera).
Cars drive closed routes round the downtown blocks on the navigation mesh.

The look lives in content/templates (CityCar, StreetLamp, Building*, BuildingRoof, Tree,
Sidewalk, RoadDash, CrosswalkStripe, StreetBench, LitterBin, Hydrant) and content/materials: this script copies a template into
each object it places and only sets placement, size, facade template and car paint. Restyle a
template or material, then run the script again. The objects that are not the city (sun, fog,
camera, screen effects, level loader, loading screen) come from tools/city/fixed_objects.json.
The output is the same on every run (fixed seed).
"""
import copy
import json
import math
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
DATA = os.path.join(ROOT, "tools", "city")
OUT = os.path.join(CONTENT, "scenes", "Envi.json")

PITCH = 42.0  # block centre to block centre
BLOCK = 30.0  # block side; streets are PITCH - BLOCK = 12 m wide
RINGS = 10  # blocks from the centre to the edge
DOWNTOWN = 2  # the central blocks, |i| and |j| up to this, come from the data file
LANE = 3.0  # a lane's centre from the street's centre line
NAV_HALF = 111.0  # the walkable streets: the downtown and the streets round it
CARS = 300
ANCHOR = "/City/ViewAnchor"

BUILDING_FACADES = ["BuildingBrick", "BuildingConcrete", "BuildingGlass", "BuildingSand", "BuildingSlate"]
CAR_PAINTS = ["car_red", "car_blue", "car_white", "car_yellow", "car_black", "car_green", "car_white", "car_blue"]

# Culling distances (m). Tall buildings stay on the skyline longer; the fog hides what is past it.
FOG = {"color": [0.62, 0.68, 0.78, 1.0], "start": 80, "end": 360, "from_object": True}
SIDEWALK_DISTANCE = 260.0
LAMP_MESH_DISTANCE = 150.0
LAMP_LIGHT_DISTANCE = 70.0
TREE_DISTANCE = 180.0
MARKING_DISTANCE = 140.0


def building_distance(height):
    return round(min(360.0, 170.0 + 3.0 * height), 1)


rng = random.Random(1307)


def load_json(path):
    with open(path) as f:
        return json.load(f)


TEMPLATES = {}


def template(name):
    if name not in TEMPLATES:
        TEMPLATES[name] = load_json(os.path.join(CONTENT, "templates", name + ".json"))
    return TEMPLATES[name]


def retarget_refs(node, old_root, new_root):
    """References inside a template name its own root ("/CityCar/..."); point them at the copy."""
    if isinstance(node, dict):
        for k, v in node.items():
            if k == "ref" and isinstance(v, str) and (v == old_root or v.startswith(old_root + "/")):
                node[k] = new_root + v[len(old_root):]
            else:
                retarget_refs(v, old_root, new_root)
    elif isinstance(node, list):
        for v in node:
            retarget_refs(v, old_root, new_root)


def instance(template_name, name, path, position=None, rotation=None, scale=None):
    """A copy of a template as the object at `path`, placed and sized."""
    o = copy.deepcopy(template(template_name))
    retarget_refs(o, "/" + o["name"], path)
    o["name"] = name
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 3) for v in rotation]
    if scale is not None:
        o["scale"] = [round(v, 3) for v in scale]
    return o


def components(o, type_name):
    return [c for c in o.get("components", []) if c["type"] == type_name]


def child(o, name):
    for c in o.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(name)


def cull_meshes(o, path, distance):
    """Gives every mesh in the hierarchy its HideBuildings, and every light its LightOptimization."""
    if components(o, "mesh_renderer") and not components(o, "HideBuildings"):
        o["components"].append({"type": "HideBuildings",
                                "meshRenderer": {"ref": path, "component": "mesh_renderer"},
                                "target": {"ref": ANCHOR}, "distance": distance})
    if components(o, "light") and not components(o, "LightOptimization"):
        o["components"].append({"type": "LightOptimization", "distance": LAMP_LIGHT_DISTANCE,
                                "target": {"ref": ANCHOR}})
    for c in o.get("children", []):
        cull_meshes(c, path + "/" + c["name"], distance)


def set_material(o, material):
    components(o, "mesh_renderer")[0]["material"] = {"asset": "materials/" + material}


# --- blocks -------------------------------------------------------------------------------------

def block_centre(i, j):
    return (i * PITCH, j * PITCH)


def downtown_blocks():
    blocks = load_json(os.path.join(DATA, "downtown_blocks.json"))["blocks"]
    for b in blocks:
        path = "/City/Blocks/" + b["name"]
        for c in b.get("children", []):
            if not components(c, "mesh_renderer"):
                continue
            if c["name"] == "Sidewalk":
                d = SIDEWALK_DISTANCE
            elif c["name"].startswith(("Trunk", "Crown", "Lawn", "Paving")):
                d = TREE_DISTANCE
            else:
                top = c["position"][1] + c["scale"][1] / 2
                d = building_distance(top)
            cull_meshes(c, path + "/" + c["name"], d)
    return blocks


def building(name, path, facade, x, z, w, d, h, roofs):
    o = instance(facade, name, path + "/" + name, (x, h / 2, z), None, (w, h, d))
    cull_meshes(o, path + "/" + name, building_distance(h))
    if roofs and h > 14 and rng.random() < 0.55:
        rh = rng.choice([1.2, 2.0, 3.0])
        rw, rd = w * rng.uniform(0.35, 0.6), d * rng.uniform(0.35, 0.6)
        roof = instance("BuildingRoof", name + "Roof", path + "/" + name + "Roof", (x, h + rh / 2, z), None,
                        (rw, rh, rd))
        cull_meshes(roof, path + "/" + name + "Roof", building_distance(h))
        return [o, roof]
    return [o]


def heights_for_ring(ring):
    """(low, high) storey heights: taller near the downtown."""
    if ring <= 4:
        return 12.0, 46.0
    if ring <= 7:
        return 8.0, 28.0
    return 4.5, 12.0


def generated_block(i, j):
    ring = max(abs(i), abs(j))
    cx, cz = block_centre(i, j)
    name = "Block%+03d%+03d" % (i, j)
    path = "/City/Blocks/" + name
    kids = []
    side = instance("Sidewalk", "Sidewalk", path + "/Sidewalk")
    cull_meshes(side, path + "/Sidewalk", SIDEWALK_DISTANCE)
    kids.append(side)
    low, high = heights_for_ring(ring)
    roll = rng.random()
    park_chance = 0.06 if ring < 8 else 0.1
    if roll < park_chance:
        kind = "park"
    elif ring <= 4:
        kind = rng.choice(["grid2", "grid2", "slabs", "tower", "grid3"])
    elif ring <= 7:
        kind = rng.choice(["grid3", "grid3", "grid2", "slabs"])
    else:
        kind = rng.choice(["grid4", "grid3", "grid3"])
    facades = rng.sample(BUILDING_FACADES, 3)

    def h():
        return round(rng.uniform(low, high), 2)

    if kind == "park":
        lawn = {"name": "Lawn", "position": [0, 0.17, 0], "scale": [27.0, 0.04, 27.0],
                "components": [{"type": "mesh_renderer", "mesh": "box", "material": {"asset": "materials/grass"},
                                "cast_shadows": False}]}
        cull_meshes(lawn, path + "/Lawn", TREE_DISTANCE)
        kids.append(lawn)
        for t in range(8):
            x, z = rng.uniform(-11, 11), rng.uniform(-11, 11)
            tree = instance("Tree", "Tree%d" % t, path + "/Tree%d" % t, (round(x, 1), 0, round(z, 1)))
            cull_meshes(tree, path + "/Tree%d" % t, TREE_DISTANCE)
            kids.append(tree)
    elif kind == "tower":
        th = round(rng.uniform(45, 95), 2)
        kids += building("Tower", path, facades[0], 0, 0, rng.uniform(13, 17), rng.uniform(13, 17), th, True)
        kids += building("Podium", path, facades[1], 0, 0, 26, 26, 6.0, False)
    elif kind == "slabs":
        along_x = rng.random() < 0.5
        for k, off in enumerate((-6.5, 6.5)):
            w, d = (26, 11.5) if along_x else (11.5, 26)
            x, z = (0, off) if along_x else (off, 0)
            kids += building("Slab%d" % k, path, facades[k], x, z, w, d, h(), True)
    else:
        n = {"grid2": 2, "grid3": 3, "grid4": 4}[kind]
        cell = 26.0 / n
        for a in range(n):
            for b in range(n):
                x = -13 + cell * (a + 0.5)
                z = -13 + cell * (b + 0.5)
                w = round(cell - rng.uniform(0.8, 2.2), 2)
                d = round(cell - rng.uniform(0.8, 2.2), 2)
                kids += building("Building%d" % (a * n + b), path, rng.choice(facades), round(x, 2), round(z, 2), w, d,
                                 h(), True)
    return {"name": name, "position": [cx, 0, cz], "children": kids}


# --- streets --------------------------------------------------------------------------------------

def street_lines():
    """Centre lines of the streets, as offsets from the origin: between the blocks."""
    return [(k + 0.5) * PITCH for k in range(-RINGS - 1, RINGS + 1)]


def markings():
    """Dashed centre lines and crosswalks downtown, solid centre lines outside."""
    kids = []
    lines = street_lines()
    span = (RINGS + 0.5) * PITCH
    down = (DOWNTOWN + 0.5) * PITCH
    n = 0
    for axis in ("x", "z"):
        for c in lines:
            # Segments between the crossings of this street.
            for a, b in zip(lines[:-1], lines[1:]):
                lo, hi = a + 6.0, b - 6.0
                mid = (lo + hi) / 2
                inside = abs(c) <= down and abs(mid) <= down
                if inside:
                    s = lo + 1.5
                    while s + 1.5 <= hi:
                        pos = (c, 0.012, s) if axis == "x" else (s, 0.012, c)
                        rot = (0, 0, 0) if axis == "x" else (0, 90, 0)
                        name = "Dash%04d" % n
                        o = instance("RoadDash", name, "/City/Markings/" + name, pos, rot)
                        cull_meshes(o, "/City/Markings/" + name, MARKING_DISTANCE)
                        kids.append(o)
                        n += 1
                        s += 6.0
                elif abs(mid) <= span:
                    pos = (c, 0.012, mid) if axis == "x" else (mid, 0.012, c)
                    rot = (0, 0, 0) if axis == "x" else (0, 90, 0)
                    name = "Line%04d" % n
                    o = instance("RoadDash", name, "/City/Markings/" + name, pos, rot, (0.25, 0.02, hi - lo))
                    cull_meshes(o, "/City/Markings/" + name, MARKING_DISTANCE + 60)
                    kids.append(o)
                    n += 1
    # Zebra crossings on the four sides of every downtown crossing.
    for x in lines:
        for z in lines:
            if abs(x) > down or abs(z) > down:
                continue
            for side, (dx, dz, across_x) in enumerate(((0, 7.5, True), (0, -7.5, True), (7.5, 0, False),
                                                       (-7.5, 0, False))):
                for k in range(5):
                    off = -4.8 + k * 2.4
                    if across_x:
                        pos, rot = (x + off, 0.013, z + dz), (0, 0, 0)
                    else:
                        pos, rot = (x + dx, 0.013, z + off), (0, 90, 0)
                    name = "Zebra%04d" % n
                    o = instance("CrosswalkStripe", name, "/City/Markings/" + name, pos, rot, (0.9, 0.02, 2.6))
                    cull_meshes(o, "/City/Markings/" + name, MARKING_DISTANCE)
                    kids.append(o)
                    n += 1
    return kids


def lamps():
    """Two lamps a block, on diagonal corners of its sidewalk, alternating block by block (three near
    the downtown). The
    downtown lamps come first (Lamp00..Lamp49, as the levels know them)."""
    order = [(i, j) for i in range(-DOWNTOWN, DOWNTOWN + 1) for j in range(-DOWNTOWN, DOWNTOWN + 1)]
    order += [(i, j) for i in range(-RINGS, RINGS + 1) for j in range(-RINGS, RINGS + 1)
              if max(abs(i), abs(j)) > DOWNTOWN]
    kids = []
    for i, j in order:
        cx, cz = block_centre(i, j)
        corners = [(-14, -14), (14, 14)] if (i + j) % 2 == 0 else [(14, -14), (-14, 14)]
        if DOWNTOWN < max(abs(i), abs(j)) <= 5:
            corners.append((0, -14) if (i + j) % 2 == 0 else (0, 14))  # busier streets near the centre
        for dx, dz in corners:
            name = "Lamp%02d" % len(kids)
            path = "/City/Lamps/" + name
            o = instance("StreetLamp", name, path, (cx + dx, 0, cz + dz))
            cull_meshes(o, path, LAMP_MESH_DISTANCE)
            kids.append(o)
    return kids


FURNITURE_RINGS = 4  # blocks from the centre that have benches, bins and hydrants
FURNITURE_DISTANCE = 110.0


def furniture():
    """Benches, litter bins and hydrants on the outer strip of the sidewalks (buildings stand at
    most 13.5 m from a block's centre, the sidewalk reaches 15 m), clear of the lamps. Decoration
    only: no colliders, so neither the navigation mesh nor anyone's path changes."""
    kids = []
    for i in range(-FURNITURE_RINGS, FURNITURE_RINGS + 1):
        for j in range(-FURNITURE_RINGS, FURNITURE_RINGS + 1):
            cx, cz = block_centre(i, j)
            flip = 1 if (i + j) % 2 == 0 else -1
            # (template, dx, dz, yaw): furniture faces the street it stands by.
            pieces = [("StreetBench", -6 * flip, -14.3, 180), ("StreetBench", 6 * flip, 14.3, 0),
                      ("LitterBin", -3.8 * flip, -14.4, 0), ("LitterBin", 14.4, 5 * flip, 0),
                      ("Hydrant", -14.4, -8 * flip, 90)]
            for k, (tpl, dx, dz, yaw) in enumerate(pieces):
                name = "%s%+03d%+03d_%d" % (tpl, i, j, k)
                path = "/City/Furniture/" + name
                o = instance(tpl, name, path, (cx + dx, 0.15, cz + dz), (0, yaw, 0))
                cull_meshes(o, path, FURNITURE_DISTANCE)
                kids.append(o)
    return kids


# --- traffic ----------------------------------------------------------------------------------------

def loop(x0, z0, x1, z1, clockwise):
    """Lane points round the rectangle of street centre lines x0..x1, z0..z1, keeping right.

    Waypoints sit where the lane crosses every street on the way (42 m apart at most)."""
    corners = [(x0, z0), (x0, z1), (x1, z1), (x1, z0)]
    if not clockwise:
        corners.reverse()
    pts = []
    for k in range(4):
        ax, az = corners[k]
        bx, bz = corners[(k + 1) % 4]
        length = abs(bx - ax) + abs(bz - az)
        steps = int(round(length / PITCH))
        dx, dz = (bx - ax) / length, (bz - az) / length
        rx, rz = dz, -dx  # the right hand of a driver heading (dx, dz)
        for s in range(steps):
            t = s * PITCH
            px, pz = ax + dx * t + rx * LANE, az + dz * t + rz * LANE
            if s == 0:
                # At the corner: where the incoming lane meets this one.
                cx, cz = corners[(k - 1) % 4]
                ix, iz = (ax - cx), (az - cz)
                il = abs(ix) + abs(iz)
                irx, irz = iz / il, -ix / il
                px, pz = ax + rx * LANE + irx * LANE, az + rz * LANE + irz * LANE
            pts.append((round(px, 2), round(pz, 2)))
    return pts


def routes():
    a, b, c = 21.0, 63.0, 105.0
    return [
        loop(-c, -c, c, c, True), loop(-c, -c, c, c, False),
        loop(-b, -b, b, b, True), loop(-b, -b, b, b, False),
        loop(-a, -a, a, a, True), loop(-a, -a, a, a, False),
        loop(-c, -c, -a, -a, True), loop(a, a, c, c, True), loop(-c, a, -a, c, False), loop(a, -c, c, -a, False),
        loop(-b, -c, b, -b, True), loop(-b, b, b, c, False), loop(-c, -b, -b, b, True), loop(b, -b, c, b, False),
        loop(-a, -c, a, c, True), loop(-c, -a, c, a, False),
    ]


def perimeter(pts):
    return sum(math.dist(pts[k], pts[(k + 1) % len(pts)]) for k in range(len(pts)))


def traffic():
    rs = routes()
    route_objs = []
    for r, pts in enumerate(rs):
        wps = [{"name": "Wp%02d" % k, "position": [x, 0, z]} for k, (x, z) in enumerate(pts)]
        route_objs.append({"name": "Route%02d" % r, "children": wps})
    total = sum(perimeter(p) for p in rs)
    cars = []
    n = 0
    for r, pts in enumerate(rs):
        share = int(round(CARS * perimeter(pts) / total)) if r < len(rs) - 1 else CARS - n
        length = perimeter(pts)
        for k in range(share):
            s = (k + rng.uniform(0.1, 0.6)) * length / share
            # Walk the route to distance s.
            seg = 0
            while True:
                p, q = pts[seg], pts[(seg + 1) % len(pts)]
                l = math.dist(p, q)
                if s <= l:
                    break
                s -= l
                seg += 1
            p, q = pts[seg], pts[(seg + 1) % len(pts)]
            t = s / math.dist(p, q)
            x, z = p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t
            yaw = math.degrees(math.atan2(q[0] - p[0], q[1] - p[1]))
            name = "Car%03d" % n
            path = "/City/Traffic/Cars/" + name
            car = instance("CityCar", name, path, (x, 0, z), (0, yaw, 0))
            set_material(child(car, "Body"), CAR_PAINTS[n % len(CAR_PAINTS)])
            tc = components(car, "TrafficController")[0]
            tc["waypointsContainer"] = [{"ref": "/City/Traffic/Routes/Route%02d/Wp%02d" % (r, w)}
                                        for w in range(len(pts))]
            tc["currentWaypoint"] = (seg + 1) % len(pts)
            agent = components(car, "nav_agent")[0]
            agent["speed"] = round(rng.uniform(6.5, 10.0), 2)
            cars.append(car)
            n += 1
    return {"name": "Traffic", "components": [{"type": "TrafficeJamSetting"}],
            "children": [{"name": "Routes", "children": route_objs}, {"name": "Cars", "children": cars}]}


# --- the scene --------------------------------------------------------------------------------------

def city():
    span = (RINGS + 1) * PITCH * 2 + 20
    blocks = downtown_blocks()
    for i in range(-RINGS, RINGS + 1):
        for j in range(-RINGS, RINGS + 1):
            if max(abs(i), abs(j)) > DOWNTOWN:
                blocks.append(generated_block(i, j))
    return {"name": "City", "children": [
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [span, 1, span],
         "components": [{"type": "mesh_renderer", "mesh": "box", "material": {"asset": "materials/asphalt"},
                         "cast_shadows": False}, {"type": "box_collider"}]},
        {"name": "Streets", "components": [{"type": "nav_surface", "center": [0, 0, 0],
                                            "size": [NAV_HALF * 2, 0, NAV_HALF * 2]}]},
        {"name": "ViewAnchor", "components": [{"type": "view_anchor"}]},
        {"name": "Physics", "components": [{"type": "PhysicsUpdateRate", "updatesPerSecond": 50}]},
        {"name": "Markings", "children": markings()},
        {"name": "Blocks", "children": blocks},
        {"name": "Lamps", "children": lamps()},
        traffic(),
        {"name": "Furniture", "children": furniture()},
        {"name": "ReflectionProbe", "position": [0, 12, 0],
         "components": [{"type": "reflection_probe", "intensity": 1.0}]},
    ]}


def scene():
    fixed = load_json(os.path.join(DATA, "fixed_objects.json"))["objects"]
    out = []
    for o in fixed:
        o = copy.deepcopy(o)
        if o["name"] == "Atmosphere":
            o["components"] = [dict({"type": "fog"}, **FOG), {"type": "fogWithHero", "target": {"ref": ANCHOR}}]
        out.append(o)
        if o["name"] == "CityCamera":
            out.append(city())
    return {"objects": out}


def count(node, pred):
    n = 1 if pred(node) else 0
    for c in node.get("children", []):
        n += count(c, pred)
    return n


def main():
    s = scene()
    text = json.dumps(s, separators=(",", ":")) + "\n"
    if "--check" in sys.argv:
        with open(OUT) as f:
            same = f.read() == text
        print("Envi.json is " + ("up to date" if same else "out of date: run tools/make_city.py"))
        return 0 if same else 1
    with open(OUT, "w") as f:
        f.write(text)
    root = {"children": s["objects"]}
    culled = count(root, lambda o: any(c["type"] == "HideBuildings" for c in o.get("components", [])))
    lit = count(root, lambda o: any(c["type"] == "LightOptimization" for c in o.get("components", [])))
    blocks_root = [o for o in s["objects"] if o["name"] == "City"][0]
    buildings = count(child(blocks_root, "Blocks"), lambda o: any(
        c["type"] == "HideBuildings" for c in o.get("components", [])))
    cars = count(root, lambda o: any(c["type"] == "TrafficController" for c in o.get("components", [])))
    objects = count(root, lambda o: True) - 1
    comps = sum(1 for _ in iter_components(root))
    print("%s: %d objects, %d components, %d bytes; %d culled meshes (%d in blocks), %d lamps, %d cars"
          % (os.path.relpath(OUT, ROOT), objects, comps, len(text), culled, buildings, lit, cars))
    return 0


def iter_components(node):
    for c in node.get("components", []):
        yield c
    for k in node.get("children", []):
        yield from iter_components(k)


if __name__ == "__main__":
    sys.exit(main())
