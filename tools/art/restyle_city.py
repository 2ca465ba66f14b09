#!/usr/bin/env python3
"""Road markings that read as road markings: the streets' centre lines are drawn as dashes broken
at every crossing (content/models/body_parts.gltf, tools/art/make_body_parts.py) instead of one
unbroken strip across the whole city. Cars that look like cars: the CityCar template's boxes become
the shaped shell, glass house, trim and lights of content/models/props.gltf (tools/art/
make_props.py); run tools/make_city.py afterwards to copy the template into the city. Only looks
change; running it again changes nothing.

    python3 tools/art/restyle_city.py [SCENE.json ...]      (default: content/scenes/Envi.json)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_json  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LINE = "models/body_parts.gltf#centre_line_"


def visit(o, under_markings):
    here = under_markings or o["name"] == "Markings"
    if under_markings and o["name"][:5] in ("LineX", "LineZ"):
        for c in o.get("components", []):
            if c.get("type") == "mesh_renderer" and c.get("mesh", "box") == "box":
                c["mesh_asset"] = {"asset": LINE + o["name"][4].lower()}
    for child in o.get("children", []):
        visit(child, here)


PROPS = "models/props.gltf#"
# The car's parts: (object name, mesh, material or None to keep the paint the city gives it).
CAR_PARTS = [
    ("Body", "car_body", None),
    ("Cabin", "car_cabin", "materials/car_glass"),
    ("Trim", "car_trim", "materials/car_trim"),
    ("Lights", "car_lights", "materials/headlight"),
    ("TailLights", "car_tail", "materials/tail_light"),
]


def restyle_car(path):
    data, layout = scene_json.load(path)
    before = scene_json.dumps(data)
    kids = data.setdefault("children", [])
    by_name = {k["name"]: k for k in kids}
    for at, (name, mesh, material) in enumerate(CAR_PARTS):
        o = by_name.get(name)
        if o is None:
            o = {"name": name, "components": [{"type": "mesh_renderer", "mesh": "box"}]}
            kids.insert(at, o)
            by_name[name] = o
        # The props are measured in the car's own metres.
        o["position"] = [0, 0, 0]
        o["scale"] = [1, 1, 1]
        r = next(c for c in o["components"] if c.get("type") == "mesh_renderer")
        r["mesh_asset"] = {"asset": PROPS + mesh}
        if material:
            r["material"] = {"asset": material}
        if name in ("Lights", "TailLights"):
            r["cast_shadows"] = False
    if scene_json.dumps(data) != before:
        scene_json.save(path, data, layout)
        print("restyled", os.path.relpath(path, ROOT))


def restyle(path):
    data, layout = scene_json.load(path)
    before = scene_json.dumps(data)
    for o in data.get("objects", []):
        visit(o, False)
    if scene_json.dumps(data) != before:
        scene_json.save(path, data, layout)
        print("restyled", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    restyle_car(os.path.join(ROOT, "content", "templates", "CityCar.json"))
    for f in sys.argv[1:] or [os.path.join(ROOT, "content", "scenes", "Envi.json")]:
        restyle(f)
