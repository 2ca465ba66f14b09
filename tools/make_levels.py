#!/usr/bin/env python3
"""Writes the mission level scenes, their cut-scene timelines and the menu's level list.

Every level shares one hero, camera, HUD, pause/settings/game-over/mission-complete panels and
controls, read from content_src/levels/base.json; this script adds each level's own mission:
the objective tracker, enemy waves, markers, bomb, dialogue and the opening and ending cut scenes.
The output is committed (content/scenes/LevelN.json, content/timelines/LevelN_*.json, the level
list in content/scenes/MainMenu.json and content/build.json), then dressed by the art passes
(tools/art/restyle_characters.py, restyle_ui.py, dress_characters.py); run it again after
changing either this script or base.json:  python3 tools/make_levels.py
"""
import copy
import json
import math
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# Enemy kinds and the stored object each is made from. A kind whose template is not in
# content/templates yet is built from the kit's own melee AI (see kit_enemy below).
ENEMY_TEMPLATES = {"thug": "Thug", "gunman": "Gunman", "brute": "Brute", "pursuer": "Pursuer",
                   "boss": "ThugMonster", "crook": "ThrowableCrook"}

YELLOW = [0.98, 0.78, 0.2, 1.0]
PANEL = [0.06, 0.08, 0.14, 0.92]
BLUE = [0.18, 0.32, 0.62, 1.0]
FAILED_RED = [0.95, 0.42, 0.32, 1.0]
SOFT_WHITE = [0.86, 0.88, 0.94, 1.0]
DEFAULT_FAIL_TIP = "WHEN THEY CROWD YOU, ROAR WITH RAGE."


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def call(target, component, operation, arg=None):
    b = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        b["arg"] = arg
    return b


def rect(anchor, position, size, pivot=None):
    return {"type": "rect_transform", "anchor_min": anchor, "anchor_max": anchor,
            "pivot": pivot or anchor, "position": position, "size": size}


def text(name, anchor, position, size, label, font=26, color=None, align="middle_center", wrap=False):
    style = {"type": "text_style", "font_size": font, "alignment": align}
    if wrap:
        style["wrap"] = True
        style["rich_text"] = True
    if color:
        style["color"] = color
    return {"name": name, "components": [rect(anchor, position, size),
                                         {"type": "text_label", "text": label}, style]}


def button(name, anchor, position, size, label, on_click, active=True):
    o = {"name": name, "components": [
        rect(anchor, position, size), {"type": "image"},
        {"type": "image_style", "color": BLUE},
        {"type": "button", "on_click": on_click},
        {"type": "button_style", "pressed_color": [0.6, 0.6, 0.6, 1]}],
        "children": [{"name": "Label", "components": [
            {"type": "text_label", "text": label},
            {"type": "text_style", "font_size": 24, "alignment": "middle_center"}]}]}
    if not active:
        o["active"] = False
    return o


def box(name, position, size, material, collider=True, rotation=None):
    comps = [{"type": "mesh_renderer", "mesh": "box", "material": {"asset": "materials/" + material}}]
    if collider:
        comps.append({"type": "box_collider"})
    o = {"name": name, "position": position, "scale": size, "components": comps}
    if rotation:
        o["rotation"] = rotation
    return o


def child(obj, name):
    for c in obj.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(name)


def root(objs, name):
    for o in objs:
        if o["name"] == name:
            return o
    raise KeyError(name)


def component(obj, type_name):
    for c in obj["components"]:
        if c["type"] == type_name:
            return c
    raise KeyError(type_name)


def rewrite_paths(node, old, new):
    """Absolute paths inside a copied object start at its new place."""
    if isinstance(node, dict):
        for k, v in node.items():
            if k in ("ref", "target") and isinstance(v, str) and (v == old or v.startswith(old + "/")):
                node[k] = new + v[len(old):]
            else:
                rewrite_paths(v, old, new)
    elif isinstance(node, list):
        for v in node:
            rewrite_paths(v, old, new)


# ---------------------------------------------------------------------------------------------
# Enemies

def rig_body(base_objs, material):
    """The hero's limb meshes under a Hips tree, for characters that move like him."""
    hips = copy.deepcopy(child(root(base_objs, "Hero"), "Hips"))

    def strip(o):
        o["components"] = [c for c in o.get("components", []) if c["type"] == "mesh_renderer"]
        for c in o["components"]:
            c["material"] = {"asset": "materials/" + material}
        o["children"] = [strip(c) for c in o.get("children", [])
                         if c["name"] not in ("HitVolume", "Trail") and not c["name"].startswith("Pistol")]
        return o
    return strip(hips)


KIT_KINDS = {
    # kind: health, walk, chase, damage, interval, scale, material, detect
    "thug": (40, 1.5, 3.5, 6, 2.0, 1.0, "facade_brick", 12),
    "gunman": (35, 1.5, 3.0, 6, 1.8, 1.0, "steel", 16),
    "brute": (80, 1.2, 2.6, 10, 3.0, 1.35, "bronze", 12),
    "pursuer": (40, 2.0, 5.0, 6, 1.8, 1.0, "van", 30),
    "boss": (180, 1.5, 3.4, 8, 2.4, 1.6, "stone", 40),
    "crook": (60, 1.4, 3.2, 5, 2.2, 1.0, "facade_brick", 12),
}

# Layers of the throwable crook: his capsule (which the hero's pick-up ray finds), his ragdoll
# bones (which must not push his own capsule away once he is thrown) and his detection volume.
# The hero himself is on layer 8, the one the brutes' eyes look for.
HERO_LAYER = 8
CROOK_LAYER = 10
CROOK_BONES = 11
DETECT_LAYER = 2


def set_layer(o, layer):
    o["layer"] = layer
    for c in o.get("children", []):
        set_layer(c, layer)
    return o


def crook(base_objs, name, path, position, rotation_y):
    """A kit fighter the hero can pick up and hurl: a kinematic body to carry, a ragdoll to go limp
    in, a get-up for after the throw, and a hard landing that hurts him and whoever he lands on."""
    o = kit_enemy(base_objs, "crook", name, path, position, rotation_y)
    o["layer"] = CROOK_LAYER
    o["components"] = [{"type": "body", "mass": 70, "kinematic": True, "freeze_rotation": True}] + o["components"] + [
        {"type": "ragdoll", "build_on_awake": True},
        {"type": "RagdollHelper"},
        {"type": "thrown_impact", "min_speed": 7, "damage": 50, "self_damage": 35},
        # He plays no hit clip: every blow or shot that lands lights him up.
        {"type": "hit_flash"}, {"type": "flash_on_hit"}]
    detection, hips = o["children"]
    # The bar over his head, as the other enemies have, showing his fighter's health.
    bar = path + "/HealthBar"
    health = KIT_KINDS["crook"][0]
    o["children"].append({
        "name": "HealthBar", "position": [0, 2.3, 0],
        "components": [
            {"type": "slider", "min": 0, "max": health, "value": health},
            {"type": "health_bar_fill", "slider": ref(bar, "slider"), "fill": ref(bar + "/Fill"), "width": 0.8},
            {"type": "health_slider", "character": ref(path, "ai_controller"), "slider": ref(bar, "slider")}],
        "children": [
            {"name": "Back", "position": [0, 0, -0.005], "scale": [0.84, 0.1, 0.01], "components": [
                {"type": "mesh_renderer", "mesh": "box", "material": {"asset": "materials/health_bar_back"},
                 "cast_shadows": False}]},
            {"name": "Fill", "position": [0, 0, 0.0], "scale": [0.8, 0.07, 0.012], "components": [
                {"type": "mesh_renderer", "mesh": "box", "material": {"asset": "materials/health_bar_fill"},
                 "cast_shadows": False}]}]})
    detection["layer"] = DETECT_LAYER
    set_layer(hips, CROOK_BONES)
    return o


def car(name, position, rotation_y, paint):
    """A parked car the hero can lift and hurl: the city car's look on a heavy body."""
    with open(os.path.join(CONTENT, "templates", "CityCar.json")) as f:
        look = json.load(f)
    parts = copy.deepcopy(look["children"])
    for part in parts:
        if part["name"] == "Body":
            part["components"][0]["material"] = {"asset": "materials/" + paint}
    return {"name": name, "position": position, "rotation": [0, rotation_y, 0], "components": [
        {"type": "body", "mass": 400},
        {"type": "box_collider", "size": [1.9, 1.5, 4.3], "center": [0, 0.75, 0]},
        {"type": "thrown_impact", "min_speed": 6, "damage": 60}], "children": parts}


def kit_enemy(base_objs, kind, name, path, position, rotation_y):
    health, walk, chase, damage, interval, scale, material, detect = KIT_KINDS[kind]
    return {
        "name": name, "tag": "Untagged", "position": position, "rotation": [0, rotation_y, 0],
        "scale": [scale, scale, scale],
        "components": [
            {"type": "capsule_collider", "radius": 0.45, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "animator", "controller": {"asset": "anim/hero"}, "avatar": {"asset": "anim/rigs/humanoid"}},
            {"type": "nav_agent", "speed": chase, "radius": 0.4},
            {"type": "ai_controller", "max_health": health, "walk_speed": walk, "chase_speed": chase,
             "attack_damage": damage, "attack_interval": interval, "attack_distance": 1.0 * scale,
             "max_detect_distance": detect,
             "min_detect_distance": 5, "lose_target_distance": detect + 25,
             "on_dead": [call(path, "remove_when_dead", "remove_later")]},
            {"type": "remove_when_dead", "seconds": 2.5}],
        "children": [
            {"name": "Detection", "components": [{"type": "sphere_collider", "radius": detect, "trigger": True}]},
            rig_body(base_objs, material)]}


# Cut-scene actors: an enemy's (or the hero's) body and animator without his AI, colliders or
# hit volumes, playing the states the cut scene names.
ACTOR_TAUNT = {"thug": "Attack", "gunman": "Pistol_Shoot", "brute": "Slam", "pursuer": "RunAim",
               "boss": "Attack", "hero": "Roar", "crook": "Attack"}
ACTOR_FALL_KINDS = ("boss", "gunman", "thug")  # the kinds whose controllers have a "Death" state


def actor(base_objs, kind, name, position, rotation_y):
    if kind == "hero":
        source = copy.deepcopy(root(base_objs, "Hero"))
    elif kind in KIT_KINDS and not os.path.exists(os.path.join(CONTENT, "templates", ENEMY_TEMPLATES[kind] + ".json")):
        source = kit_enemy(base_objs, kind, name, "/" + name, position, rotation_y)
    else:
        with open(os.path.join(CONTENT, "templates", ENEMY_TEMPLATES[kind] + ".json")) as f:
            source = json.load(f)
    anim = copy.deepcopy(component(source, "animator"))

    def body_only(o):
        o["components"] = [c for c in o.get("components", []) if c["type"] == "mesh_renderer"]
        o["children"] = [body_only(c) for c in o.get("children", [])
                         if c["name"] not in ("HitVolume", "Trail", "HitBox", "HealthBar", "DetectVolume",
                                              "Detection")]
        o.pop("layer", None)
        o.pop("tag", None)
        return o
    hips = body_only(copy.deepcopy(child(source, "Hips")))
    o = {"name": name, "position": position, "rotation": [0, rotation_y, 0], "components": [anim],
         "children": [hips]}
    if "scale" in source:
        o["scale"] = source["scale"]
    return o


# What a level changes on an enemy of a kind it places, field by field of its AI component.
TUNING = {
    # The brute of the heavy-hitters level: tough, but a hero with his fists and power-ups can
    # wear him down before he wears the hero down.
    "brute": ("Fat", {"health": 100, "hitDamage": {"damage_value": 10}}),
}


def enemy(base_objs, kind, name, path, position, rotation_y=180):
    if kind == "crook":
        return crook(base_objs, name, path, position, rotation_y)
    template = ENEMY_TEMPLATES[kind]
    file = os.path.join(CONTENT, "templates", template + ".json")
    if not os.path.exists(file):
        return kit_enemy(base_objs, kind, name, path, position, rotation_y)
    with open(file) as f:
        o = json.load(f)
    old = "/" + o["name"]
    o["name"] = name
    o["position"] = position
    o["rotation"] = [0, rotation_y, 0]
    rewrite_paths(o, old, path)
    if kind in TUNING:
        ai, fields = TUNING[kind]
        for c in o["components"]:
            if c["type"] == ai:
                c.update(copy.deepcopy(fields))
    for c in o["components"]:
        # A fallen gunman stays down as a ragdoll; his body is taken away a moment later, which
        # is what counts him as defeated.
        if c["type"] == "ShootingAI":
            c.setdefault("OnDeath", []).append(call(path, "remove_when_dead", "remove_later"))
            o["components"].append({"type": "remove_when_dead", "seconds": 3})
            break
    return o


# ---------------------------------------------------------------------------------------------
# Cut scenes

LETTER_PAUSE = 0.03  # the dialogue box's pause after each letter
READ_PACE = 1 / 15  # seconds a line is given per letter to be read, over twice its typing time
READ_SECONDS = 1.5  # and this long on top


def line_slots(texts, first=0.5):
    """Start times for typed lines shown one after another in one box, and the moment the last
    one has been read. A line started while the one before still types would interleave the
    letters of both; the box types the letters that come due in a long frame together, so a line
    types in its letters' pauses at any frame rate, well within the time it is given to be read:
    READ_PACE a letter and READ_SECONDS more, 3.5 s at least."""
    starts, t = [], first
    for text in texts:
        starts.append(t)
        t += max(3.5, READ_SECONDS + len(text.encode("utf-16-le")) // 2 * READ_PACE)
    return starts, t


def timeline(duration, camera_keys, lines, end_bindings, actors=(), hide_canvas_at=None):
    """An opening or ending cut scene: HUD and hero camera off, letterbox and dialogue box on,
    the cut-scene camera moved along its keys, one typed line per (time, index), actors' clips,
    and the end bindings at the last moment."""
    canvas_off = hide_canvas_at if hide_canvas_at is not None else duration
    tracks = [
        {"type": "activation", "target": "/Canvas/HUD", "intervals": []},
        {"type": "activation", "target": "/HeroCamera", "intervals": []},
        {"type": "activation", "target": "/Canvas/CutScene", "intervals": [[0, canvas_off]]},
        {"type": "transform", "target": "/CutScenes/CutCamera",
         "position": [[t] + p for t, p, _ in camera_keys],
         "rotation": [[t] + r for t, _, r in camera_keys]},
    ]
    signals = [{"time": t, "bindings": [call("/Canvas/CutScene/Dialogue", "TypeMessage", "typeMsg", i)]}
               for t, i in lines]
    for t, path, state in actors:
        signals.append({"time": t, "bindings": [call(path, "animator", "play", state)]})
    signals.append({"time": duration, "bindings": end_bindings})
    signals.sort(key=lambda s: s["time"])
    tracks.append({"type": "signal", "signals": signals})
    return {"format": "timeline", "duration": duration, "tracks": tracks}


def cut_scene_canvas(dialogues, skip_opening, skip_ending):
    """Letterbox bars, the speaker's box (typed by TypeMessage) and the two skip buttons."""
    return {"name": "CutScene", "active": False, "components": [{"type": "menu_panel"}], "children": [
        {"name": "TopBar", "components": [rect([0.5, 1], [0, 0], [4000, 90], [0.5, 1]), {"type": "image"},
                                          {"type": "image_style", "color": [0, 0, 0, 1]}]},
        {"name": "BottomBar", "components": [rect([0.5, 0], [0, 0], [4000, 90], [0.5, 0]), {"type": "image"},
                                             {"type": "image_style", "color": [0, 0, 0, 1]}]},
        {"name": "Dialogue", "components": [
            rect([0.5, 0], [0, 110], [1000, 150], [0.5, 0]), {"type": "image"},
            {"type": "image_style", "color": PANEL},
            {"type": "TypeMessage", "txtMessage": ref("/Canvas/CutScene/Dialogue/Line", "text_label"),
             "txtTalkerName": ref("/Canvas/CutScene/Dialogue/Name", "text_label"),
             "imgTalker": ref("/Canvas/CutScene/Dialogue/Portrait", "image"),
             "dialogues": dialogues, "letterPause": LETTER_PAUSE}],
         "children": [
            {"name": "Portrait", "components": [rect([0, 0.5], [20, 0], [110, 110], [0, 0.5]),
                                                {"type": "image"},
                                                {"type": "image_style", "color": [1, 1, 1, 1]}]},
            text("Name", [0, 1], [150, -14], [600, 34], "", 24, YELLOW, "middle_left"),
            text("Line", [0, 1], [150, -52], [820, 80], "", 22, None, "upper_left", True)]},
        # In the top letterbox bar, left of where the pause button stands in play, so that no
        # control of the play screen shares its spot.
        button("SkipOpening", [1, 1], [-110, -19], [170, 52], "SKIP", skip_opening),
        button("SkipEnding", [1, 1], [-110, -19], [170, 52], "SKIP", skip_ending, active=False)]}


# ---------------------------------------------------------------------------------------------
# The levels

def portrait(name):
    return {"asset": "sprites/" + name}


LEVELS = [
    {
        "title": "TRAINING",
        "fail_tip": "PUNCH, THEN STEP BACK BEFORE THEY STRIKE.",
        "mission": "MISSION 1: TRAINING - DEFEAT THE THUGS AT THE DOCKS CROSSING",
        "hero": ([24, 0.05, -24], 0),
        "coins": 50,
        "waves": [
            [("thug", [17, 0, -8]), ("thug", [25, 0, -6])],
            [("thug", [18, 0, 4]), ("thug", [24, 0, 6]), ("thug", [21, 0, 10])],
        ],
        "death_count": 2,
        "opening": [
            ("COACH", "coach", "Welcome to Hero City. Move with the left stick, look by dragging the right side."),
            ("COACH", "coach", "Two thugs are waiting at the crossing. PUNCH them until they drop."),
            ("HERO", "hero", "Let's go."),
        ],
        "ending": [
            ("COACH", "coach", "Training done. The street gangs have heard of you now."),
        ],
        "tips": [("Walk up to a thug and press PUNCH.\n", 2.0, False),
                 ("Hold RAGE when its bar is full, then release.", 2.0, True)],
        "after_deaths": [("Good! More of them are coming up the street.\n", 1.0, True)],
    },
    {
        "title": "STREET FIGHT",
        "fail_tip": "KEEP MOVING: A GUNMAN MISSES A HERO WHO RUNS.",
        "mission": "MISSION 2: CLEAR THE MARKET STREET, WAVE AFTER WAVE",
        "hero": ([-21, 0.05, -40], 0),
        "coins": 75,
        "waves": [
            [("thug", [-25, 0, -20]), ("thug", [-17, 0, -18])],
            [("gunman", [-24, 0, 0]), ("thug", [-18, 0, 2])],
            [("gunman", [-26, 0, 16]), ("thug", [-16, 0, 18]), ("thug", [-21, 0, 22])],
        ],
        "marker": [-21, 0.05, -8],
        "marker_text": "GUNMEN AHEAD. KEEP MOVING: A STILL TARGET IS AN EASY TARGET.",
        "opening": [
            ("RADIO", "radio", "A gang has taken the market street. They come in waves."),
            ("HERO", "hero", "Then I'll take them one wave at a time."),
        ],
        "ending": [("RADIO", "radio", "The market is quiet again. Nice work.")],
    },
    {
        "title": "THE BOMB",
        "fail_tip": "DEFEAT THE GUARDS FIRST, THEN WALK UP TO THE BOMB.",
        "mission": "MISSION 3: DEFEAT THE GUARDS, THEN DEFUSE THE BOMB",
        "hero": ([63, 0.05, -40], 0),
        "coins": 100,
        "waves": [
            [("thug", [59, 0, -18]), ("gunman", [67, 0, -16]), ("thug", [63, 0, -12])],
        ],
        "bomb": [63, 0.05, -6],
        "opening": [
            ("RADIO", "radio", "There is a bomb at the crossing, and it is guarded."),
            ("RADIO", "radio", "Take out the guards first. Then walk up to the bomb and defuse it."),
        ],
        "ending": [("RADIO", "radio", "Bomb defused. The city owes you one.")],
    },
    {
        "title": "HEAVY HITTERS",
        "fail_tip": "LIFT A PARKED CAR WITH THROW AND HURL IT AT THE BRUTES.",
        "mission": "MISSION 4: STOP THE BRUTES AND THEIR CREW",
        "hero": ([-63, 0.05, 40], 180),
        "coins": 125,
        "waves": [
            [("brute", [-63, 0, 20]), ("thug", [-59, 0, 22]), ("crook", [-66, 0, 24])],
            [("brute", [-66, 0, 8]), ("thug", [-60, 0, 6]), ("thug", [-63, 0, 4]), ("crook", [-61, 0, 10])],
        ],
        # Parked cars by the kerb to lift and hurl at the crew.
        "props": "cars",
        "opening": [
            ("RADIO", "radio", "Brutes. They shrug off punches."),
            ("HERO", "hero", "Then I'll roar them off their feet, or drop on them from the sky."),
        ],
        "ending": [("RADIO", "radio", "The big ones are down. Well done.")],
    },
    {
        "title": "THE CHASE",
        "fail_tip": "BREAK THE GANG FAST: THE SPOTTERS NEVER STOP COMING.",
        "mission": "MISSION 5: BREAK THROUGH THE GANG DOWN THE AVENUE WITH THE PURSUERS ON YOUR TAIL",
        "hero": ([21, 0.05, 40], 180),
        "coins": 150,
        "waves": [
            [("thug", [21, 0, 20]), ("gunman", [24, 0, 14])],
            [("thug", [18, 0, 0]), ("gunman", [25, 0, -6]), ("thug", [21, 0, -10])],
        ],
        "pursuers": [[21, 0, 70], [24, 0, 78]],
        # The level's own traffic in the avenue's two middle lanes (the city's cars use the outer
        # ones): down the avenue past the gang, over and back up.
        "traffic": {"route": [[20, 0, 76], [20, 0, 40], [20, 0, 4], [20, 0, -34],
                              [22, 0, -34], [22, 0, 4], [22, 0, 40], [22, 0, 76]],
                    "cars": [0, 1, 2, 4, 5, 6]},
        "opening": [
            ("RADIO", "radio", "The gang holds the avenue, and their spotters are coming after you through the traffic."),
            ("RADIO", "radio", "You can't stop the spotters. Break the gang and they'll give up."),
            ("HERO", "hero", "Then I'd better be quick."),
        ],
        "ending": [("RADIO", "radio", "The gang is broken and the spotters are gone. The avenue is yours.")],
    },
    {
        "title": "THE BOSS",
        "fail_tip": "ROAR WITH RAGE WHEN HE CLOSES IN, THEN STOMP HIM.",
        "mission": "MISSION 6: DEFEAT DURAROZOD",
        "hero": ([-21, 0.05, 40], 180),
        "coins": 200,
        "waves": [
            [("thug", [-25, 0, 22]), ("thug", [-17, 0, 22])],
            [("boss", [-21, 0, 14])],
        ],
        # Below this health he leaps away up the street (his jump cut scene) and the fight goes on
        # where he lands; his patrol points move with him.
        "boss": {"jump_below": 120, "landing": [-21, 0, 0], "points": [[-24, 0, 12], [-18, 0, 12]],
                 "points_after": [[-24, 0, -2], [-18, 0, -2]],
                 "line": ("DURAROZOD", "boss", "Not bad, hero. Catch me if you can!")},
        "opening": [
            ("DURAROZOD", "boss", "So you are the one they call a hero."),
            ("HERO", "hero", "And you are the one who runs this city. Not for long."),
        ],
        "ending": [
            ("DURAROZOD", "boss", "This... is not... over..."),
            ("RADIO", "radio", "It is over. Hero City is free."),
        ],
    },
]


def look(at, target):
    """The camera rotation (pitch down, yaw, roll) that looks from `at` to `target`."""
    dx, dy, dz = (target[i] - at[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


STREET_PITCH = 42  # the city's blocks, centre to centre; its streets run midway between them
SIDEWALK_TOP = 0.15


def ending_stage(plan):
    """Where the ending's actors stand (x, ground height, z) and which way the street is from them (+1 or -1 on
    x; 0 when they stand at the hero's start). The city's streets are full of traffic that drives
    through anyone standing in its lanes, so in the city the ending plays on the sidewalk along the
    street the hero starts in: beside his start, a metre from the kerb, off the block's corners
    (their lamps) and the crossings."""
    hx, _, hz = plan["hero"][0]
    if plan.get("ending_at_start"):
        return hx, 0, hz, 0
    half = STREET_PITCH / 2
    street = round((hx - half) / STREET_PITCH) * STREET_PITCH + half
    side = 1 if hx >= street else -1
    x = street + side * 7.0  # the kerb is 6 m from the street's middle
    block = round(hz / STREET_PITCH) * STREET_PITCH
    # The ending's camera stands up to 9.5 m further on, which must stay beside this block, well
    # short of the cross street's lanes.
    facing = 1 if plan["hero"][1] == 0 else -1
    low, high = (block - 9.0, block + 5.0) if facing == 1 else (block - 5.0, block + 9.0)
    z = min(max(hz, low), high)
    return x, SIDEWALK_TOP, z, -side


def opening_stage(plan, cast):
    """Where the opening's actors stand and where its camera runs. In the city the lanes are full
    of traffic that drives through actors and past a camera standing in them, so the opening plays
    on the sidewalk of the hero's street, on his side, like the ending: the actors in a row along
    the sidewalk in the middle of his block (clear of the corners' lamps and the kerb's bins and
    hydrants), the camera over the kerb behind them, turned a little away from the road, so no
    lane runs between it and them and no car comes near it. At the hero's start when the level has
    no traffic (the harbour). Returns the actors' places and the camera's keys (time share, place,
    point looked at)."""
    hx, _, hz = plan["hero"][0]
    facing = 1 if plan["hero"][1] == 0 else -1
    ex, ey, ez, kerb = ending_stage(plan)
    if not kerb:
        places = [[pos[0], 0, pos[2] + (3 * facing if kind == "boss" else 0)] for kind, pos in cast]
        return places, None
    block = round(hz / STREET_PITCH) * STREET_PITCH
    # The first of the cast (the boss, a brute) farthest from the camera, every other man half a
    # metre nearer the kerb, so the camera sees past the one in front.
    n = len(cast)
    places = [[ex + (0.5 * kerb if i % 2 else 0), ey, block + facing * (0.5 + 2.0 * (n - 1 - i))] for i in range(n)]
    middle = block + facing * (0.5 + 1.0 * (len(cast) - 1))
    cam_x = ex + 0.6 * kerb  # over the kerb, 0.4 m onto the sidewalk
    # From above, so the row stands one above the other in the picture rather than hidden behind
    # its first man.
    focus = [ex - 0.4 * kerb, 1.0, middle]
    keys = [(0.0, [cam_x, 6.5, middle - 13 * facing], focus),
            (0.5, [cam_x, 4.6, middle - 9.5 * facing], focus),
            (1.0, [cam_x, 3.4, middle - 7 * facing], focus)]
    return places, keys


def boss_hand_over(base_objs, plan, objs, gameplay, wave_objs, line_index):
    """The boss's jump: DURAROZOD_jump watches him; below his threshold the play world, HUD, hero
    and hero camera go and /BossJump plays his leap up the street, with his line typed in the
    letterbox; the timeline's end gives the play world back where he landed."""
    b = plan["boss"]
    path, boss = next((p, e) for members in wave_objs for p, e in members if p.endswith("/Boss1"))
    start = boss["position"]
    points = {"name": "BossPoints", "children": [
        {"name": "P%d" % (i + 1), "position": pos} for i, pos in enumerate(b["points"])]}
    gameplay["children"].append(points)
    component(boss, "EnemyAI")["waypointsContainer"] = [ref("/GamePlay/BossPoints/P1"),
                                                        ref("/GamePlay/BossPoints/P2")]
    land = b["landing"]
    duration = 6.0
    cam_at = [start[0] + 9, 3.5, (start[2] + land[2]) / 2 + 4]
    mid = [(start[0] + land[0]) / 2, 0, (start[2] + land[2]) / 2]
    scene = {"name": "BossJump", "active": False, "children": [
        {"name": "Camera", "tag": "MainCamera", "position": cam_at, "rotation": look(cam_at, [start[0], 1.5, start[2]]),
         "components": [{"type": "camera", "fov": 55, "far": 700, "clear_color": [0.62, 0.68, 0.78, 1.0]}]},
        actor(base_objs, "boss", "Boss", [start[0], 0, start[2]], 180),
        {"name": "Landing", "position": land},
        {"name": "PointsAfter", "children": [
            {"name": "P%d" % (i + 1), "position": pos} for i, pos in enumerate(b["points_after"])]}]}
    objs.append(scene)
    objs.append({"name": "BossFight", "components": [{
        "type": "DURAROZOD_jump",
        "JumpCutScene": ref("/BossFight/Director", "timeline_player"),
        "enemyAI": ref(path, "EnemyAI"), "minHealthForJump": b["jump_below"],
        "cutsceneObject": ref("/BossJump"), "GamePlayObjects": ref("/GamePlay"),
        "enemies": ref("/GamePlay/Enemies"), "player": ref("/Hero"), "hud": ref("/Canvas/HUD"),
        "enemyPoint": ref("/BossJump/Landing"),
        "point1": ref("/GamePlay/BossPoints/P1"), "point2": ref("/GamePlay/BossPoints/P2"),
        "point1New": ref("/BossJump/PointsAfter/P1"), "point2New": ref("/BossJump/PointsAfter/P2"),
        "playerManager": ref("/Managers", "PlayerManager"),
        "slider": ref("/Canvas/HUD/Controls/RageButton/RageBar", "slider"),
        "animatorPlayer": ref("/Hero", "animator"),
        # The hand-over lets go of the hero's punch (no blow stays held while he is away); what it
        # presses on his return is a cue of its own that no control reads, so nothing is left held
        # down with no finger on it.
        "buttonHandler": ref("/BossFight/ReturnCue", "virtual_button"),
        "mainCam": ref("/HeroCamera", "camera")}],
        "children": [{"name": "ReturnCue", "components": [{"type": "virtual_button", "button": "boss_return"}]}]})
    # The timeline's player stays outside what the timeline switches off.
    objs[-1]["children"].append({"name": "Director", "components": [{
        "type": "timeline_player", "timeline": {"asset": "timelines/Level6_boss_jump"}, "wrap": "hold"}]})
    # The leap: up from where the fight was, over the street, down at the landing spot.
    top = [mid[0], 9, mid[2]]
    return {"format": "timeline", "duration": duration, "tracks": [
        {"type": "activation", "target": "/BossJump", "intervals": [[0, duration - 0.1]]},
        {"type": "activation", "target": "/Canvas/CutScene", "intervals": [[0, duration - 0.1]]},
        {"type": "activation", "target": "/Canvas/CutScene/SkipOpening", "intervals": []},
        {"type": "activation", "target": "/Canvas/CutScene/SkipEnding", "intervals": []},
        {"type": "transform", "target": "/BossJump/Boss",
         "position": [[0] + [start[0], 0, start[2]], [0.9] + [start[0], 0, start[2]], [1.8] + top,
                      [2.7] + [land[0], 0, land[2]], [duration] + [land[0], 0, land[2]]]},
        {"type": "transform", "target": "/BossJump/Camera",
         "position": [[0] + cam_at, [2.7] + [land[0] + 8, 3, land[2] + 6], [duration] + [land[0] + 6, 2.5, land[2] + 5]],
         "rotation": [[0] + look(cam_at, [start[0], 1.5, start[2]]),
                      [1.8] + look([cam_at[0], 3.2, mid[2] + 2], top),
                      [2.7] + look([land[0] + 8, 3, land[2] + 6], [land[0], 1.5, land[2]]),
                      [duration] + look([land[0] + 6, 2.5, land[2] + 5], [land[0], 1.8, land[2]])]},
        {"type": "signal", "signals": [
            {"time": 0.4, "bindings": [call("/BossJump/Boss", "animator", "play", "Attack")]},
            {"time": 0.3, "bindings": [call("/Canvas/CutScene/Dialogue", "TypeMessage", "typeMsg", line_index)]},
            {"time": duration, "bindings": [call("/BossFight", "DURAROZOD_jump", "revert"),
                                            call("/BossFight/Director", "timeline_player", "pause")]}]}]}


PURSUER_HEALTH = 40


def traffic_settings(canvas):
    """The settings panel's traffic row: flowing or jammed, from the next level start."""
    panel = child(canvas, "SettingsPanel")
    row = {"name": "Traffic", "children": [
        text("Heading", [0.5, 0.5], [0, -205], [700, 36], "TRAFFIC (FROM THE NEXT START)", 22)]}
    for name, x, label, value in (("Flowing", -115, "FLOWING", 0), ("Jammed", 115, "JAMMED", 1)):
        b = button(name, [0.5, 0.5], [x, -255], [210, 56], label, [
            call("/Audio/Click", "audio_source", "play"),
            call("/Traffic", "TrafficeJamSetting", "setTraffic", value)])
        row["children"].append(b)
    panel["children"].insert(len(panel["children"]) - 1, row)


def level_traffic(route_plan):
    """The level's own vehicles: city cars on one closed route, each starting at its waypoint."""
    with open(os.path.join(CONTENT, "templates", "CityCar.json")) as f:
        template = json.load(f)
    waypoints = route_plan["route"]
    route = {"name": "Route", "children": [{"name": "Wp%02d" % i, "position": p} for i, p in enumerate(waypoints)]}
    cars = {"name": "Cars", "children": []}
    paints = ["car_red", "car_blue", "car_yellow", "car_white", "car_green"]
    for i, start in enumerate(route_plan["cars"]):
        name = "Car%d" % (i + 1)
        car = copy.deepcopy(template)
        rewrite_paths(car, "/CityCar", "/Traffic/Cars/" + name)
        car["name"] = name
        at = waypoints[start]
        nxt = waypoints[(start + 1) % len(waypoints)]
        car["position"] = at
        car["rotation"] = [0, round(math.degrees(math.atan2(nxt[0] - at[0], nxt[2] - at[2])), 2), 0]
        tc = component(car, "TrafficController")
        tc["waypointsContainer"] = [ref("/Traffic/Route/Wp%02d" % k) for k in range(len(waypoints))]
        tc["currentWaypoint"] = (start + 1) % len(waypoints)
        paint = paints[i % len(paints)]
        for part in car["children"]:
            if part["name"] == "Body":
                part["components"][0]["material"] = {"asset": "materials/" + paint}
        cars["children"].append(car)
    return [route, cars]


def wave_root_path(wave):
    return "/GamePlay/Enemies/Wave%d" % (wave + 1)


def build_level(base_objs, number, plan, last):
    objs = copy.deepcopy(base_objs)
    session = root(objs, "Session")
    canvas = root(objs, "Canvas")
    hud = child(canvas, "HUD")
    hero = root(objs, "Hero")

    hero["position"], hero["rotation"] = plan["hero"][0], [0, plan["hero"][1], 0]
    # The brutes' eyes look for the hero's layer; his pick-up ray finds props and crooks.
    hero["layer"] = HERO_LAYER
    component(hero, "ObjectThrow")["mask"] = 1 | (1 << CROOK_LAYER)
    # The enemies' fists, feet and bullets (colliders tagged "EnemyHit") hurt him, as in the enemy
    # yard: without it no thug or gunman could beat him and the game-over panel never came up.
    hero["components"].append({"type": "GetDamagePlayer", "damage": 5})
    component(session, "gamecontroller")["coins"] = plan["coins"]

    # The level's clock starts when play does, at the end of the opening cut scene.
    component(root(objs, "LevelClock"), "timeline_player")["play_on_start"] = False

    # The debug buttons stay in the scene, switched off; the game shows them only with --cheats.
    child(canvas, "Cheats")["active"] = False

    component(child(hud, "Mission"), "text_label")["text"] = plan["mission"]
    hud.setdefault("components", []).append({"type": "opacity_group", "alpha": 1})

    # Mission-complete panel: the session controller's level-clear panel with the cut-scene
    # controller's next, replay and home buttons.
    clear = child(canvas, "LevelClearPanel")
    box_ = child(clear, "Box")
    component(child(box_, "Title"), "text_label")["text"] = "MISSION COMPLETE"
    component(child(box_, "Reward"), "text_label")["text"] = "REWARD  +%d" % plan["coins"]
    nxt = child(box_, "Next")
    component(nxt, "button")["on_click"] = [call("/Audio/Click", "audio_source", "play"),
                                            call("/Session", "MissionCompleteController", "nextLevel")]
    component(child(box_, "Replay"), "button")["on_click"] = [
        call("/Audio/Click", "audio_source", "play"), call("/Session", "MissionCompleteController", "restartLevel")]
    component(child(box_, "MainMenu"), "button")["on_click"] = [
        call("/Audio/Click", "audio_source", "play"), call("/Session", "MissionCompleteController", "home")]
    if last:
        box_["children"].remove(nxt)
        box_["children"].append(text("Done", [0.5, 0.5], [0, 10], [600, 60], "THE CITY IS SAVED", 34, YELLOW))

    # Mission-failed panel: the mission-complete panel's box and layout, saying what happened, on
    # which mission, and what to try next time, over the session controller's retry and main-menu
    # buttons.
    over_box = child(child(canvas, "GameOverPanel"), "Box")
    kept = [c for c in over_box["children"] if c["name"] not in ("Reason", "Mission", "Tip")]
    component(child(over_box, "MainMenu"), "rect_transform")["position"] = [0, -62]
    over_box["children"] = kept[:1] + [
        text("Reason", [0.5, 0.5], [0, 120], [560, 44], "THE HERO WAS KNOCKED OUT", 30, FAILED_RED),
        text("Mission", [0.5, 0.5], [0, 74], [580, 52], plan["mission"], 18, SOFT_WHITE, wrap=True)] + kept[1:] + [
        text("Tip", [0.5, 0.5], [0, -150], [560, 64], "TIP: " + plan.get("fail_tip", DEFAULT_FAIL_TIP), 20,
             YELLOW, wrap=True)]

    # Dialogue records: the opening's lines, then the ending's, then the boss's jump line.
    lines = plan["opening"] + plan["ending"] + ([plan["boss"]["line"]] if "boss" in plan else [])
    dialogues = [{"dialog": line, "img": portrait("portrait_" + who), "name": name} for name, who, line in lines]
    end_bindings = [
        call("/Session", "RevertToGame", "EndMenu"),
        call("/Session", "gamecontroller", "LevelClear"),
        call("/Session", "gamecontroller", "setCashText"),
        call("/Adverts", "adsController", "levelClear")]
    # Skipping the ending holds its timeline where it is; the letterbox goes with the skip.
    to_play = [call("/Session", "RevertToGame", "RevertEverything"), call("/LevelClock", "timeline_player", "play")]
    canvas["children"].append(cut_scene_canvas(
        dialogues, to_play,
        end_bindings + [call("/Canvas/CutScene", "menu_panel", "hide")]))

    # Play objects: the waves and the mission's props.
    gameplay = {"name": "GamePlay", "children": []}
    enemies_root = {"name": "Enemies", "children": []}
    gameplay["children"].append(enemies_root)
    all_enemies = []
    wave_objs = []
    for w, wave in enumerate(plan["waves"]):
        wpath = wave_root_path(w)
        wobj = {"name": "Wave%d" % (w + 1), "children": []}
        if w > 0:
            wobj["active"] = False
        members = []
        for i, (kind, pos) in enumerate(wave):
            name = "%s%d" % (kind.capitalize(), i + 1)
            path = wpath + "/" + name
            e = enemy(base_objs, kind, name, path, pos)
            wobj["children"].append(e)
            members.append((path, e))
        chainer = {"type": "GenerateOtherEnemies", "enemies": [ref(p) for p, _ in members],
                   "currentObjective": 0, "isFinal": w == len(plan["waves"]) - 1}
        if w + 1 < len(plan["waves"]):
            chainer["nextEnemies"] = ref(wave_root_path(w + 1))
        wobj["components"] = [chainer]
        enemies_root["children"].append(wobj)
        wave_objs.append(members)
        all_enemies += [p for p, _ in members]

    # Pursuers follow the hero through the traffic; each carries the kit's health, so the hero's
    # blows wear him down, and his body is taken away when he falls. They are part of the objective.
    if "pursuers" in plan:
        chasers = {"name": "Pursuers", "children": []}
        for i, pos in enumerate(plan["pursuers"]):
            name = "Pursuer%d" % (i + 1)
            path = "/GamePlay/Pursuers/" + name
            p = enemy(base_objs, "pursuer", name, path, pos)
            p["components"] += [
                {"type": "character", "max_health": PURSUER_HEALTH,
                 "on_dead": [call(path, "remove_when_dead", "remove_later")]},
                {"type": "remove_when_dead", "seconds": 1.5}]
            chasers["children"].append(p)
            all_enemies.append(path)
        gameplay["children"].append(chasers)

    objective = {"objectiveName": plan["title"], "objectiveMsg": plan["mission"],
                 "revertToGame": ref("/Session", "RevertToGame"), "isLastObjective": True,
                 "enmeies": [ref(p) for p in all_enemies]}
    tracker = {"type": "ObjectiveCompleteTask", "objectives": [objective], "currentObjective": 0,
               "isBombLevel": "bomb" in plan}
    objectives = {"name": "Objectives", "components": [tracker]}

    # The waypoint marker points at the first wave's leader.
    component(child(hud, "Objective"), "waypoint_marker")["target"] = ref(all_enemies[0])

    if "death_count" in plan:
        # Training: every thug's death is counted; at the threshold the praise caption shows.
        session["components"].append({"type": "TraningLevelDeathCount", "OnDeath": [
            call("/Canvas/HUD/Praise", "menu_panel", "show")]})
        # A watcher per thug in his wave: a wave chainer of one whose next object, switched on when
        # the thug is gone, reports the death.
        for w, members in enumerate(wave_objs):
            wobj = enemies_root["children"][w]
            for path, e in members:
                watch = "Watch" + e["name"]
                wpath = wave_root_path(w) + "/" + watch
                wobj["children"].append({
                    "name": watch,
                    "components": [{"type": "GenerateOtherEnemies", "enemies": [ref(path)],
                                    "nextEnemies": ref(wpath + "/Fallen"), "isFinal": False}],
                    "children": [{"name": "Fallen", "active": False, "components": [
                        {"type": "enable_event", "on_enable": [
                            call("/Session", "TraningLevelDeathCount", "CallOnDeath", plan["death_count"])]}]}]})
        # The praise caption sits under the two tip lines, so all three can stand at once unmixed.
        praise = text("Praise", [0.5, 1], [0, -185], [900, 40], "", 26, None, "middle_center", True)
        praise["active"] = False
        praise["components"] += [{"type": "menu_panel"}, {"type": "DialogGenerator", "letterPause": 0.02,
                                  "message": [{"message": m, "delay": d, "changeColor": c}
                                              for m, d, c in plan["after_deaths"]],
                                  "textComp": ref("/Canvas/HUD/Praise", "text_label")}]
        hud["children"].append(praise)
    if "tips" in plan:
        tips = text("Tips", [0.5, 1], [0, -110], [900, 70], "", 22, None, "upper_center", True)
        tips["components"].append({"type": "DialogGenerator", "letterPause": 0.02,
                                   "message": [{"message": m, "delay": d, "changeColor": c}
                                               for m, d, c in plan["tips"]],
                                   "textComp": ref("/Canvas/HUD/Tips", "text_label")})
        hud["children"].append(tips)

    if "marker" in plan:
        # Street fight: an objective marker halfway up the street; its continue panel warns of the
        # gunmen and gives the HUD back.
        gameplay["children"].append({
            "name": "Marker", "position": plan["marker"],
            "components": [{"type": "box_collider", "trigger": True, "size": [12, 3, 4], "center": [0, 1.5, 0]},
                           {"type": "nextObjetive", "Ui": ref("/Canvas/HUD"),
                            "continuePanel": ref("/Canvas/ContinuePanel")},
                           {"type": "waypoint_marker", "icon": {"asset": "sprites/objective"},
                            "arrow": {"asset": "sprites/objective_arrow"}, "offset": [0, 2, 0],
                            "area": ref("/Canvas/HUD/MarkerArea")}],
            "children": [{"name": "Ring", "position": [0, 0.06, 0], "scale": [4, 0.03, 4], "components": [
                {"type": "mesh_renderer", "mesh": "cylinder", "material": {"asset": "materials/goal_ring"},
                 "cast_shadows": False}]}]})
        panel = {"name": "ContinuePanel", "active": False, "components": [{"type": "menu_panel"}], "children": [
            {"name": "Box", "components": [rect([0.5, 0.5], [0, 0], [760, 260]), {"type": "image"},
                                           {"type": "image_style", "color": PANEL}],
             "children": [text("Text", [0.5, 1], [0, -30], [700, 110], plan["marker_text"], 26, YELLOW),
                          button("Continue", [0.5, 0], [0, 30], [300, 60], "CONTINUE", [
                              call("/Audio/Click", "audio_source", "play"),
                              call("/Canvas/HUD", "opacity_group", "set_alpha", 1.0),
                              call("/Canvas/ContinuePanel", "menu_panel", "hide")])]}]}
        canvas["children"].append(panel)

    if "bomb" in plan:
        x, y, z = plan["bomb"]
        gameplay["children"].append({
            "name": "Bomb", "position": [x, y, z],
            "components": [{"type": "box_collider", "trigger": True, "size": [5, 3, 5], "center": [0, 1.5, 0]},
                           {"type": "turnOffBomb", "clickButton": ref("/Canvas/HUD/Defuse"),
                            "objective": ref("/GamePlay/Bomb/Device"),
                            "cube1": ref("/GamePlay/Bomb/Device/Light"),
                            "objectiveCompleteTask": ref("/Objectives", "ObjectiveCompleteTask"),
                            "objectiveNotComplete": ref("/Canvas/HUD/BombNotice")}],
            "children": [{"name": "Device", "components": [
                {"type": "waypoint_marker", "icon": {"asset": "sprites/objective"},
                 "arrow": {"asset": "sprites/objective_arrow"}, "offset": [0, 2, 0],
                 "area": ref("/Canvas/HUD/MarkerArea")}], "children": [
                box("Case", [0, 0.4, 0], [1.2, 0.8, 0.8], "crate"),
                {"name": "Light", "position": [0, 0.95, 0], "scale": [0.25, 0.25, 0.25], "components": [
                    {"type": "mesh_renderer", "mesh": "sphere", "material": {"asset": "materials/beacon"}},
                    {"type": "light", "kind": "point", "color": [1, 0.2, 0.1], "intensity": 3, "range": 6}]}]}]})
        # Narrow enough to stand between the move stick and the action buttons on a 4:3 screen.
        hud["children"].append(button("Defuse", [0.5, 0], [0, 220], [220, 70], "DEFUSE",
                                      [call("/GamePlay/Bomb", "turnOffBomb", "Despose")], active=False))
        notice = text("BombNotice", [0.5, 0.5], [0, 140], [900, 50],
                      "DEFEAT THE GUARDS BEFORE YOU TOUCH THE BOMB", 28, [0.95, 0.3, 0.25, 1])
        notice["active"] = False
        hud["children"].append(notice)

    if plan.get("props") == "cars":
        x0, _, z0 = plan["hero"][0]
        # In the strip between the outer lane and the kerb (a lane's cars reach 3.95 m from the
        # street's middle, the kerb is at 6), beside the blocks and clear of the crossings, so
        # the traffic never drives through them.
        gameplay["children"] += [car("Car%d" % i, [x0 + dx, 0, z0 + dz], 0, paint) for i, (dx, dz, paint) in
                                 enumerate([(-5.0, -9, "car_red"), (5.0, -6, "car_blue"),
                                            (-5.0, -32, "car_white")])]
    if any(kind == "crook" for wave in plan["waves"] for kind, _ in wave):
        objs.append({"name": "PhysicsSettings", "components": [
            {"type": "layer_collision", "layer_a": CROOK_LAYER, "layer_b": CROOK_BONES, "collide": False}]})

    boss_jump = None
    if "boss" in plan:
        boss_jump = boss_hand_over(base_objs, plan, objs, gameplay, wave_objs,
                                   len(plan["opening"]) + len(plan["ending"]))

    # Cut-scene objects: the camera and the actors that play in front of it. The opening shows
    # the first wave's men (the play world is hidden then) taunting the hero; the ending shows a
    # double of the hero over the last of the gang as he falls, on the sidewalk by his start.
    hx, _, hz = plan["hero"][0]
    facing = 1 if plan["hero"][1] == 0 else -1
    first = plan["waves"][0][0][1]
    cut = {"name": "CutScenes", "active": False, "children": [
        {"name": "CutCamera", "tag": "MainCamera", "position": [hx + 6, 3, hz - 6 * facing],
         "components": [{"type": "camera", "fov": 55, "far": 700, "clear_color": [0.62, 0.68, 0.78, 1.0]}]},
        {"name": "Actors", "children": [{"name": "Opening", "children": []},
                                        {"name": "Ending", "children": []}]}]}
    actors = child(cut, "Actors")
    toward_hero = 180 if facing == 1 else 0
    open_actors, end_actors = [], []
    opening_cast = list(plan["waves"][0][:3])
    if "boss" in plan:
        opening_cast = [("boss", first)] + opening_cast[:2]
    open_places, open_shot = opening_stage(plan, opening_cast)
    for i, ((kind, _), at) in enumerate(zip(opening_cast, open_places)):
        name = "Boss" if kind == "boss" else "%s%d" % (kind.capitalize(), i + 1)
        child(actors, "Opening")["children"].append(actor(base_objs, kind, name, at, toward_hero))
        open_actors.append((1.0 + 1.3 * i, "/CutScenes/Actors/Opening/" + name, ACTOR_TAUNT[kind]))
    ex, ey, ez, kerb = ending_stage(plan)
    child(actors, "Ending")["children"].append(actor(base_objs, "hero", "Hero", [ex, ey + 0.05, ez], plan["hero"][1]))
    last_kind = next((k for k, _ in plan["waves"][-1] if k in ACTOR_FALL_KINDS), "thug")
    child(actors, "Ending")["children"].append(
        actor(base_objs, last_kind, "Fallen", [ex, ey, ez + 2.2 * facing], toward_hero))
    end_actors = [(0.2, "/CutScenes/Actors/Ending/Fallen", "Death"),
                  (1.0, "/CutScenes/Actors/Ending/Hero", "Roar")]

    def cam(t, pos, yaw, pitch=8):
        return (t, pos, [pitch, yaw, 0])

    yaw = 0 if facing == 1 else 180
    n_open = len(plan["opening"])
    open_starts, open_read = line_slots([line for _, _, line in plan["opening"]])
    open_len = open_read + 1.5
    if open_shot:
        open_keys = [(share * open_len, at, look(at, focus)) for share, at, focus in open_shot]
    else:
        open_keys = [cam(0, [hx + 5, 4, hz - 5 * facing], yaw - 35, 12),
                     cam(open_len * 0.5, [first[0] + 4, 3, first[2] - 10 * facing], yaw - 15),
                     cam(open_len, [hx, 2.2, hz - 4 * facing], yaw, 6)]
    open_lines = [(t, i) for i, t in enumerate(open_starts)]
    opening = timeline(open_len, open_keys, open_lines, to_play, open_actors)
    end_starts, end_read = line_slots([line for _, _, line in plan["ending"]])
    end_len = end_read + 1.5
    # The ending looks at the hero's double over the fallen man, from close in front, rising
    # (aimed low, so the two stand above the dialogue box). On a sidewalk the camera stands over
    # the kerb, so that no car passes between it and them.
    if kerb:
        focus = [ex, ey, ez + 2.0 * facing]
        near_at = [ex + 0.6 * kerb, 2.6, ez + 6.5 * facing]
        far_at = [ex + 0.6 * kerb, 5.0, ez + 9.5 * facing]
    else:
        focus = [ex, ey + 0.2, ez + 1.1 * facing]
        near_at = [ex + 3.5, 2.0, ez + 4.5 * facing]
        far_at = [ex + 5, 4.5, ez + 7.5 * facing]
    end_keys = [(0, near_at, look(near_at, focus)), (end_len, far_at, look(far_at, focus))]
    end_lines = [(t, n_open + i) for i, t in enumerate(end_starts)]
    ending = timeline(end_len, end_keys, end_lines, end_bindings, end_actors, hide_canvas_at=end_len - 0.1)
    # Skip buttons: each cut scene shows its own.
    opening["tracks"].insert(3, {"type": "activation", "target": "/Canvas/CutScene/SkipOpening",
                                 "intervals": [[0, open_len]]})
    opening["tracks"].insert(4, {"type": "activation", "target": "/Canvas/CutScene/SkipEnding", "intervals": []})
    ending["tracks"].insert(3, {"type": "activation", "target": "/Canvas/CutScene/SkipEnding",
                                "intervals": [[0, end_len - 0.1]]})
    ending["tracks"].insert(4, {"type": "activation", "target": "/Canvas/CutScene/SkipOpening", "intervals": []})
    # The hero himself is away during the ending: his double stands in for him at his start, where
    # the hero, if he is still there, would stand in the double's place.
    ending["tracks"].insert(5, {"type": "activation", "target": "/Hero", "intervals": []})
    # Each cut scene shows its own actors.
    for tl, own, other, length in ((opening, "Opening", "Ending", open_len), (ending, "Ending", "Opening", end_len)):
        tl["tracks"].insert(5, {"type": "activation", "target": "/CutScenes/Actors/" + own,
                                "intervals": [[0, length]]})
        tl["tracks"].insert(6, {"type": "activation", "target": "/CutScenes/Actors/" + other, "intervals": []})

    timelines = {"name": "Timelines", "children": [
        {"name": "Opening", "components": [{"type": "timeline_player", "timeline":
                                            {"asset": "timelines/Level%d_opening" % number}, "wrap": "hold"}]},
        {"name": "Ending", "components": [{"type": "timeline_player", "timeline":
                                           {"asset": "timelines/Level%d_ending" % number}, "wrap": "hold"}]}]}

    revert = component(session, "RevertToGame")
    revert.update({
        "GamePlayObjects": ref("/GamePlay"), "CutScenes": ref("/CutScenes"),
        "PlayeStartScene": ref("/Timelines/Opening", "timeline_player"),
        "PlayeEndScene": ref("/Timelines/Ending", "timeline_player"),
        "hideObjOnEnd": [ref("/Canvas/HUD/Objective")],
        "panelMissionComplete": ref("/Canvas/LevelClearPanel"), "gameOver": ref("/Canvas/GameOverPanel"),
        "UI": ref("/Canvas/HUD")})

    # The traffic-jam setting: the settings panel's row stores it, and at level start this one
    # jams every vehicle (the level's own and the city's) while it is on.
    traffic = {"name": "Traffic", "components": [{"type": "TrafficeJamSetting"}], "children": []}
    if "traffic" in plan:
        traffic["children"] += level_traffic(plan["traffic"])
    traffic_settings(canvas)
    objs += [gameplay, objectives, cut, timelines, traffic]
    return {"objects": objs}, opening, ending, boss_jump


def write_json(path, data, indent=None):
    with open(path, "w") as f:
        json.dump(data, f, indent=indent, separators=(",", ":") if indent is None else None)
        f.write("\n")


def update_menu(count):
    """The level selection: one button per mission level, its lock, its key."""
    path = os.path.join(CONTENT, "scenes", "MainMenu.json")
    with open(path) as f:
        menu = json.load(f)
    canvas = root(menu["objects"], "Canvas")
    levels = child(child(canvas, "LevelSelect"), "Levels")
    template = copy.deepcopy(child(levels, "Level2"))
    # The card after the build's levels is the downloadable level's (tools/make_bundle_level.py).
    downloaded = next(c for c in levels["children"] if c["name"] in ("Downloaded", "Level%d" % (count + 1)))
    buttons = []
    for n in range(1, count + 1):
        b = copy.deepcopy(template)
        b["name"] = "Level%d" % n
        col, row = (n - 1) % 3, (n - 1) // 3
        component(b, "rect_transform")["position"] = [-360.0 + 360 * col, 150 - 220 * row]
        component(b, "button")["on_click"] = [call("/LevelSelection", "LevelController", "LoadLevel", n)]
        component(child(b, "Label"), "text_label")["text"] = "LEVEL %d\n%s" % (n, LEVELS[n - 1]["title"])
        if n == 1:
            b["children"] = [c for c in b["children"] if c["name"] not in ("Lock", "ProgressLock")]
            b["children"].append({"name": "Lock", "components": [{"type": "image"},
                                  {"type": "image_style", "color": [0, 0, 0, 0.65]}]})
        buttons.append(b)
    component(downloaded, "rect_transform")["position"] = [0, -290]
    levels["children"] = buttons + [downloaded]
    selection = component(root(menu["objects"], "LevelSelection"), "LevelController")
    selection["levelDetail"] = [{"levelIndex": str(n), "imgLock": ref("/Canvas/LevelSelect/Levels/Level%d/Lock" % n)}
                                for n in range(1, count + 1)]
    # The count of cleared levels opens the progress marks of the levels after the first.
    component(root(menu["objects"], "Menu"), "MainMenuScript")["LevelLocks"] = [
        ref("/Canvas/LevelSelect/Levels/Level%d/ProgressLock" % n) for n in range(2, count + 1)]
    menu_traffic_settings(menu)
    import make_bundle_level
    make_bundle_level.add_to_menu(menu)
    write_json(path, menu)


def menu_traffic_settings(menu):
    """The main menu's settings get the levels' traffic row, storing the same key: the sound row
    takes the left half of its line and the traffic row the right half."""
    settings = child(root(menu["objects"], "Canvas"), "Settings")
    sound = child(settings, "Sound")
    component(child(sound, "Heading"), "rect_transform")["position"] = [-230, -180]
    component(child(sound, "On"), "rect_transform")["position"] = [-345.0, -230]
    component(child(sound, "Off"), "rect_transform")["position"] = [-115.0, -230]
    row = {"name": "Traffic", "children": [
        text("Heading", [0.5, 0.5], [230, -180], [440, 40], "TRAFFIC (FROM THE NEXT START)", 22)]}
    for name, x, label, value in (("Flowing", 115.0, "FLOWING", 0), ("Jammed", 345.0, "JAMMED", 1)):
        row["children"].append(button(name, [0.5, 0.5], [x, -230], [210, 56], label, [
            call("/Audio/Click", "audio_source", "play"),
            call("/Traffic", "TrafficeJamSetting", "setTraffic", value)]))
    settings["children"] = [c for c in settings["children"] if c["name"] != "Traffic"]
    at = next(i for i, c in enumerate(settings["children"]) if c["name"] == "Sound") + 1
    settings["children"].insert(at, row)
    menu["objects"] = [o for o in menu["objects"] if o["name"] != "Traffic"]
    menu["objects"].append({"name": "Traffic", "components": [{"type": "TrafficeJamSetting"}]})


def update_build(count):
    path = os.path.join(CONTENT, "build.json")
    with open(path) as f:
        build = json.load(f)
    levels = ["Level%d" % n for n in range(1, count + 1)]
    rest = [s for s in build["scenes"] if s not in ("MainMenu", "Envi") and not (
        s.startswith("Level") and s[5:].isdigit())]
    build["scenes"] = ["MainMenu"] + levels + ["Envi"] + rest
    with open(path, "w") as f:
        json.dump(build, f)
        f.write("\n")


def main():
    with open(os.path.join(ROOT, "content_src", "levels", "base.json")) as f:
        base_objs = json.load(f)["objects"]
    for n, plan in enumerate(LEVELS, start=1):
        scene, opening, ending, boss_jump = build_level(base_objs, n, plan, n == len(LEVELS))
        write_json(os.path.join(CONTENT, "scenes", "Level%d.json" % n), scene)
        if boss_jump:
            write_json(os.path.join(CONTENT, "timelines", "Level%d_boss_jump.json" % n), boss_jump)
        write_json(os.path.join(CONTENT, "timelines", "Level%d_opening.json" % n), opening)
        write_json(os.path.join(CONTENT, "timelines", "Level%d_ending.json" % n), ending)
    update_menu(len(LEVELS))
    update_build(len(LEVELS))
    # The art passes dress what this script writes (body parts, hit flashes and action sounds,
    # button and card sprites, then the skinned bodies); they change only looks and can run any
    # number of times.
    scenes = [os.path.join(CONTENT, "scenes", "Level%d.json" % n) for n in range(1, len(LEVELS) + 1)]
    art = os.path.join(ROOT, "tools", "art")
    for script, files in (("restyle_characters.py", scenes),
                          ("restyle_ui.py", scenes + [os.path.join(CONTENT, "scenes", "MainMenu.json")]),
                          ("dress_characters.py", scenes)):
        subprocess.run([sys.executable, os.path.join(art, script)] + files, check=True,
                       stdout=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
