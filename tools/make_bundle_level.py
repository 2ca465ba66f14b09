#!/usr/bin/env python3
"""Writes level 7, the downloadable level: the harbour, its mission, and its card in the menu.

The level is one scene, "Level7", carried by a bundle (content/bundles/level7.bundle) that the
menu's level-7 card downloads through the main menu's AssetDownloader and then loads by name. It
has its own small district (the harbour: quay, warehouses, crates, a navigation surface, sun, fog
and the post effects every level drives) and the same hero, HUD and panels as the build's levels,
from content_src/levels/base.json, with its own waves of smugglers, a bomb on the pier and its
opening and ending cut scenes. Its cut-scene timelines ship with the game, as the animation
assets do.

Writes content_src/level7_bundle/ (the bundle's folder, its scene dressed by tools/art/restyle_ui.py,
restyle_characters.py and dress_characters.py), content/timelines/Level7_*.json and the level-7 card of
content/scenes/MainMenu.json, then packs the bundle with content_src/pack_bundles.sh when the game
is built:  python3 tools/make_bundle_level.py [HEROCITY]
"""
import copy
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels as ml  # noqa: E402

ROOT = ml.ROOT
CONTENT = ml.CONTENT
NUMBER = 7
SCENE = "Level%d" % NUMBER
BUNDLE_DIR = os.path.join(ROOT, "content_src", "level7_bundle")
BUNDLE_FILE = "level7.bundle"
# Where tools/serve_bundles.sh serves content/bundles/.
BUNDLE_URL = "http://127.0.0.1:8765/" + BUNDLE_FILE

PLAN = {
    "title": "THE HARBOUR",
    "mission": "MISSION 7: DRIVE THE SMUGGLERS OFF THE HARBOUR, THEN DEFUSE THEIR CHARGE ON THE PIER",
    "hero": ([0, 0.05, -34], 0),
    "coins": 250,
    "waves": [
        [("thug", [-4, 0, -16]), ("thug", [4, 0, -15]), ("gunman", [0, 0, -10])],
        [("brute", [-2, 0, 2]), ("thug", [5, 0, 4])],
        [("gunman", [-6, 0, 16]), ("thug", [4, 0, 18]), ("thug", [0, 0, 22])],
    ],
    "bomb": [0, 0.05, 32],
    "opening": [
        ("RADIO", "radio", "Smugglers have taken the harbour. This district isn't on our maps: we sent it to you."),
        ("RADIO", "radio", "They've wired a charge on the pier. Clear the quay, then defuse it."),
        ("HERO", "hero", "Nobody blows up my harbour."),
    ],
    "ending": [("RADIO", "radio", "Charge defused, smugglers gone. The harbour is safe.")],
    # No traffic on the quay: the ending's actors stand where the hero started.
    "ending_at_start": True,
}


def material(name):
    return {"asset": "materials/" + name}


def solid(name, position, size, mat, obstacle=True, shadows=True):
    """A box the hero stands on or walks round; the navigation mesh keeps enemies out of it."""
    comps = [{"type": "mesh_renderer", "mesh": "box", "material": material(mat)}, {"type": "box_collider"}]
    if not shadows:
        comps[0]["cast_shadows"] = False
    o = {"name": name, "position": position, "scale": size, "components": comps}
    if obstacle:
        o = {"name": name, "position": position, "components": [
            {"type": "nav_obstacle", "center": [0, 0, 0], "size": size}],
             "children": [{"name": "Body", "scale": size, "components": comps}]}
    return o


def lamp(name, position):
    x, _, z = position
    return {"name": name, "position": [x, 0, z], "children": [
        {"name": "Pole", "position": [0, 2.75, 0], "scale": [0.14, 2.6, 0.14],
         "components": [{"type": "mesh_renderer", "mesh": "cylinder", "material": material("lamp_pole")}]},
        {"name": "Glow", "position": [0, 5.5, 0], "scale": [0.5, 0.25, 0.5],
         "components": [{"type": "mesh_renderer", "mesh": "sphere", "material": material("lamp_glow"),
                         "cast_shadows": False},
                        {"type": "light", "kind": "point", "color": [1, 0.85, 0.6], "intensity": 2.0,
                         "range": 14}]}]}


def harbour(post_effects):
    """The district: a quay between two rows of warehouses, open water beyond the pier."""
    city = {"name": "City", "children": [
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [160, 1, 160],
         "components": [{"type": "mesh_renderer", "mesh": "box", "material": material("paving"),
                         "cast_shadows": False}, {"type": "box_collider"}]},
        {"name": "Quay", "components": [{"type": "nav_surface", "center": [0, 0, 0], "size": [40, 0, 90]}]},
        {"name": "Water", "position": [0, -0.45, 70], "scale": [160, 0.9, 50],
         "components": [{"type": "mesh_renderer", "mesh": "box", "material": material("facade_glass"),
                         "cast_shadows": False}]},
        {"name": "ViewAnchor", "components": [{"type": "view_anchor"}]},
        {"name": "Physics", "components": [{"type": "PhysicsUpdateRate", "updatesPerSecond": 50}]},
        {"name": "ReflectionProbe", "position": [0, 12, 0],
         "components": [{"type": "reflection_probe", "intensity": 1.0}]},
    ]}
    sheds = {"name": "Warehouses", "children": []}
    mats = ["facade_brick", "facade_slate", "facade_concrete", "facade_sand"]
    for i, z in enumerate([-36, -12, 12, 36]):
        h = 9 + 3 * (i % 2)
        sheds["children"].append(solid("West%d" % i, [-22, h / 2, z], [12, h, 20], mats[i % 4]))
        sheds["children"].append(solid("East%d" % i, [22, h / 2, z], [12, h, 20], mats[(i + 2) % 4]))
    # The quay's edges: walls the enemies' paths and the hero keep to.
    edges = {"name": "Edges", "children": [
        solid("South", [0, 1.5, -46], [40, 3, 1], "barrier"),
        solid("PierWest", [-10.5, 0.6, 40], [1, 1.2, 10], "barrier"),
        solid("PierEast", [10.5, 0.6, 40], [1, 1.2, 10], "barrier"),
        solid("PierEnd", [0, 0.6, 45.5], [22, 1.2, 1], "barrier"),
    ]}
    crates = {"name": "Crates", "children": [
        solid("Crate%d" % i, [x, 0.6, z], [1.2, 1.2, 1.2], "crate")
        for i, (x, z) in enumerate([(-12, -24), (-12.5, -22.5), (12, -4), (13, 8), (-12, 26), (12.5, 24)])]}
    lamps = {"name": "Lamps", "children": [
        lamp("Lamp%d" % i, [x, 0, z]) for i, (x, z) in enumerate([(-14, -30), (14, -18), (-14, 0), (14, 18),
                                                                  (-14, 30), (8, 40)])]}
    city["children"] += [sheds, edges, crates, lamps]
    return [
        {"name": "Sun", "rotation": [40, -30, 0], "components": [
            {"type": "light", "kind": "directional", "color": [1.0, 0.86, 0.7, 1.0], "intensity": 1.1,
             "shadows": True}]},
        {"name": "Atmosphere", "components": [
            {"type": "fog", "color": [0.58, 0.66, 0.74, 1.0], "start": 50, "end": 220},
            {"type": "fogWithHero", "target": ml.ref("/City/ViewAnchor")}]},
        city, post_effects]


def build():
    with open(os.path.join(ROOT, "content_src", "levels", "base.json")) as f:
        base_objs = json.load(f)["objects"]
    with open(os.path.join(ROOT, "content_src", "level_bundle", "scenes", "CityBlock.json")) as f:
        post_effects = copy.deepcopy(ml.root(json.load(f)["objects"], "PostEffects"))
    # The level builder also returns a boss-jump timeline, which this level has none of.
    scene, opening, ending = ml.build_level(base_objs, NUMBER, PLAN, True)[:3]
    objs = scene["objects"]
    box_ = ml.child(ml.child(ml.root(objs, "Canvas"), "LevelClearPanel"), "Box")
    ml.component(ml.child(box_, "Done"), "text_label")["text"] = "THE HARBOUR IS SAFE"
    # The city the build's levels replay through is not this level's: replaying loads this scene
    # again from its bundle.
    ml.component(ml.child(box_, "Replay"), "button")["on_click"] = [
        ml.call("/Audio/Click", "audio_source", "play"), ml.call("/Session", "gamecontroller", "LevelClearButton", 1)]
    scene["objects"] = harbour(post_effects) + objs
    # The ending looks over the defused charge and the pier to the water, not back where the hero
    # came from.
    for track in ending["tracks"]:
        if track["type"] == "transform":
            end = ending["duration"]
            track["position"] = [[0, 7, 3, 22], [end, 0, 9, 16]]
            track["rotation"] = [[0, 10, -20, 0], [end, 22, 0, 0]]
    return scene, opening, ending


def add_to_menu(menu):
    """The level selection's seventh card: it downloads the harbour and plays it."""
    canvas = ml.root(menu["objects"], "Canvas")
    levels = ml.child(ml.child(canvas, "LevelSelect"), "Levels")
    card = next(c for c in levels["children"] if c["name"] in ("Downloaded", SCENE))
    card["name"] = SCENE
    ml.component(card, "button")["on_click"] = [
        ml.call("/Downloader/Progress/Download", "menu_panel", "show"),
        ml.call("/Downloader/Progress/Size", "menu_panel", "show"),
        ml.call("/Downloader", "AssetDownloader", "LoadLevel", NUMBER)]
    ml.component(ml.child(card, "Label"), "text_label")["text"] = "LEVEL 7: %s  (DOWNLOAD)" % PLAN["title"]
    path = "/Canvas/LevelSelect/Levels/" + SCENE
    card["children"] = [c for c in card.get("children", []) if c["name"] not in ("Lock", "ProgressLock")]
    card["children"].append({"name": "Lock", "components": [{"type": "image"},
                                                             {"type": "image_style", "color": [0, 0, 0, 0.65]}]})
    card["children"].append({"name": "ProgressLock", "components": [
        ml.rect([1, 1], [-8, -8], [32, 32]), {"type": "image", "sprite": {"asset": "sprites/lock"}},
        {"type": "image_style", "color": [1, 1, 1, 1]}]})
    selection = ml.component(ml.root(menu["objects"], "LevelSelection"), "LevelController")
    selection["levelDetail"] = [d for d in selection["levelDetail"] if d["levelIndex"] != str(NUMBER)]
    selection["levelDetail"].append({"levelIndex": str(NUMBER), "imgLock": ml.ref(path + "/Lock")})
    locks = ml.component(ml.root(menu["objects"], "Menu"), "MainMenuScript")["LevelLocks"]
    locks[:] = [r for r in locks if r["ref"] != path + "/ProgressLock"] + [ml.ref(path + "/ProgressLock")]
    downloader = ml.component(ml.root(menu["objects"], "Downloader"), "AssetDownloader")
    downloader["url2"] = BUNDLE_URL


def main():
    scene, opening, ending = build()
    os.makedirs(os.path.join(BUNDLE_DIR, "scenes"), exist_ok=True)
    ml.write_json(os.path.join(BUNDLE_DIR, "scenes", SCENE + ".json"), scene)
    ml.write_json(os.path.join(BUNDLE_DIR, "build.json"), {"scenes": [SCENE]})
    # Dressed as the build's levels are: the HUD's and panels' sprites, the characters' bodies.
    for restyle in ("restyle_ui.py", "restyle_characters.py", "dress_characters.py"):
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "art", restyle),
                        os.path.join(BUNDLE_DIR, "scenes", SCENE + ".json")], check=True)
    ml.write_json(os.path.join(CONTENT, "timelines", SCENE + "_opening.json"), opening)
    ml.write_json(os.path.join(CONTENT, "timelines", SCENE + "_ending.json"), ending)
    path = os.path.join(CONTENT, "scenes", "MainMenu.json")
    with open(path) as f:
        menu = json.load(f)
    add_to_menu(menu)
    ml.write_json(path, menu)
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "art", "restyle_ui.py"), path], check=True)
    herocity = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "dev", "app", "herocity")
    if os.path.exists(herocity):
        subprocess.run([os.path.join(ROOT, "content_src", "pack_bundles.sh"), herocity], check=True)
    else:
        print("no %s: pack the bundle with content_src/pack_bundles.sh once the game is built" % herocity)
    return 0


if __name__ == "__main__":
    sys.exit(main())
