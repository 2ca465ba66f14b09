#!/usr/bin/env python3
"""Road markings that read as road markings: the streets' centre lines are drawn as dashes broken
at every crossing (content/models/body_parts.gltf, tools/art/make_body_parts.py) instead of one
unbroken strip across the whole city. Only looks change; running it again changes nothing.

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


def restyle(path):
    data, layout = scene_json.load(path)
    before = scene_json.dumps(data)
    for o in data.get("objects", []):
        visit(o, False)
    if scene_json.dumps(data) != before:
        scene_json.save(path, data, layout)
        print("restyled", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    for f in sys.argv[1:] or [os.path.join(ROOT, "content", "scenes", "Envi.json")]:
        restyle(f)
