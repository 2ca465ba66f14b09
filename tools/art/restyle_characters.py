#!/usr/bin/env python3
"""Gives the characters' limbs their shapes and their reactions and actions their sounds: every "Limb" renderer under a bone of the humanoid rig
draws a body part of content/models/body_parts.gltf (tools/art/make_body_parts.py) instead of a
plain box or capsule, at the size its template gives it. Each kind gets its own head and chest, so
the silhouettes differ as well as the proportions and colours. Only looks change; running it again
changes nothing, so it can follow a regenerated template.

    python3 tools/art/restyle_characters.py [FILE.json ...]   (default: every template and scene)
"""
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_json  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PARTS = "models/body_parts.gltf#"

# Bone → (the primitive the part stands in for, part).
BONE_PARTS = {
    "Hips": ("box", "pelvis"), "Spine": ("box", "abdomen"), "Chest": ("box", "chest"),
    "Neck": ("capsule", "neck"), "Head": ("box", "head"),
    "UpperArm": ("capsule", "upper_arm"), "LowerArm": ("capsule", "forearm"), "Hand": ("box", "fist"),
    "UpperLeg": ("capsule", "thigh"), "LowerLeg": ("capsule", "shin"), "Foot": ("box", "shoe"),
    "Toes": ("box", "toe_cap"),
}

# Each kind's own head and chest, by the character's root name.
KIND_PARTS = {
    "Gunman": {"Head": "head_cap"},
    "Brute": {"Head": "head_helmet", "Chest": "chest_heavy"},
    "BruteRagdoll": {"Head": "head_helmet", "Chest": "chest_heavy"},
    "ThugMonster": {"Head": "head_helmet", "Chest": "chest_heavy"},
    "Pursuer": {"Head": "head_hood"},
}

# The hero's suit: a strong blue with red trunks, boots and cape accents, readable on grey streets.
HERO_COLOURS = {(0.15, 0.25, 0.75): [0.13, 0.36, 0.98, 1.0], (0.8, 0.1, 0.1): [0.92, 0.14, 0.12, 1.0]}


# The hero is built heavier than the street's people: a hero's shoulders, arms and legs. Sizes of
# his limbs, by bone, as absolute scales so running again changes nothing.
HERO_SIZES = {
    "Chest": [0.46, 0.28, 0.26], "Spine": [0.33, 0.2, 0.2], "Hips": [0.34, 0.18, 0.22],
    "UpperArm": [0.14, 0.19, 0.14], "LowerArm": [0.12, 0.17, 0.12], "Hand": [0.07, 0.1, 0.1],
    "UpperLeg": [0.17, 0.285, 0.17], "LowerLeg": [0.13, 0.27, 0.13], "Foot": [0.1, 0.09, 0.2],
}


def bone_of(name):
    for side in ("Left", "Right"):
        if name.startswith(side):
            name = name[len(side):]
    return name


def comp(o, kind):
    for c in o.get("components", []):
        if c.get("type") == kind:
            return c
    return None


# Each reaction its own sound (tools/make_sounds.py), where a template still names a stand-in.
SOUNDS = {
    ("hitSound", "sounds/punch"): "sounds/hit",
    ("deathSound", "sounds/punch"): "sounds/death",
    ("deathSound", "sounds/roar"): "sounds/death_monster",
}


# Characters whose clips carry their own sounds ("PlaySound" events: the hero's punch swing and
# stomp boom, the gunman's shot, the thug's kick) play them through an event_sounds beside their
# audio source.
EVENT_SOUND_KINDS = ("hero_controller", "ShootingAI", "EnemyAI")
HERO_SHOT = {"target": "/Hero", "component": "event_sounds", "operation": "PlaySound", "arg": "sounds/shot"}


def add_event_sounds(o):
    kinds = [c.get("type") for c in o.get("components", [])]
    if any(k in kinds for k in EVENT_SOUND_KINDS) and "audio_source" in kinds and "event_sounds" not in kinds:
        at = kinds.index("audio_source") + 1
        o["components"].insert(at, {"type": "event_sounds"})


# Characters that light up for a moment when hit: the hit clip's "HitFlash" event for the
# enemies that play it, the damage event for the hero, and for the brute and the pursuer, whose
# hits play no clip, a flash_on_hit that flashes at every blow or shot that lands on them.
HIT_FLASH_KINDS = ("EnemyAI", "ShootingAI", "hero_controller", "Fat", "NewEnemyAi")
FLASH_ON_HIT_KINDS = ("Fat", "NewEnemyAi")
HERO_FLASH = {"target": "/Hero", "component": "hit_flash", "operation": "HitFlash"}


def add_hit_flash(o):
    kinds = [c.get("type") for c in o.get("components", [])]
    if any(k in kinds for k in HIT_FLASH_KINDS) and "hit_flash" not in kinds:
        o["components"].append({"type": "hit_flash"})
    if any(k in kinds for k in FLASH_ON_HIT_KINDS) and "flash_on_hit" not in kinds:
        o["components"].append({"type": "flash_on_hit"})
    hero = comp(o, "hero_controller")
    if hero is not None and not hero.get("on_receive_damage"):
        hero["on_receive_damage"] = [dict(HERO_FLASH)]


def visit(o, character):
    name = o["name"]
    add_event_sounds(o)
    add_hit_flash(o)
    # The hero's pistol sounds each shot.
    if character == "Hero":
        weapon = comp(o, "shooter_weapon")
        if weapon is not None and not weapon.get("on_shot"):
            weapon["on_shot"] = [dict(HERO_SHOT)]
    for c in o.get("components", []):
        for field, value in c.items():
            if isinstance(value, dict) and (field, value.get("asset")) in SOUNDS:
                c[field] = {"asset": SOUNDS[(field, value["asset"])]}
    if comp(o, "animator") is not None:
        character = name
    bone = bone_of(name)
    if character and bone in BONE_PARTS:
        for child in o.get("children", []):
            if child["name"] != "Limb":
                continue
            renderer = comp(child, "mesh_renderer")
            if not renderer:
                continue
            stand_in, part = BONE_PARTS[bone]
            part = KIND_PARTS.get(character, {}).get(bone, part)
            if renderer.get("mesh", "box") == stand_in:
                renderer["mesh_asset"] = {"asset": PARTS + part}
            if character == "Hero" and bone in HERO_SIZES:
                child["scale"] = HERO_SIZES[bone]
            if character == "Hero" and "color" in renderer:
                key = tuple(round(v, 2) for v in renderer["color"][:3])
                if key in HERO_COLOURS:
                    renderer["color"] = HERO_COLOURS[key]
    # The rage and stomp blasts: a glowing ring rather than a flat disc.
    if name in ("RagePowerParticle", "StompParticle"):
        renderer = comp(o, "mesh_renderer")
        if renderer and renderer.get("mesh") == "cylinder":
            renderer["mesh_asset"] = {"asset": PARTS + "shockwave_ring"}
            c = renderer.get("color", [1, 1, 1, 1])
            renderer["emission"] = [round(c[0] * 0.9, 3), round(c[1] * 0.9, 3), round(c[2] * 0.9, 3), 1]
            renderer["cast_shadows"] = False
        # The stomp's ring spreads out from the hero over its first moments instead of standing at
        # full size (the rage blast keeps its size: its hit volume is a child and would shrink too).
        if name in BLAST_SPREAD and not comp(o, "grow_over_time"):
            at = next(i for i, c in enumerate(o["components"]) if c.get("type") == "mesh_renderer")
            o["components"].insert(at, {"type": "grow_over_time", "from": 0.25, "to": 1.0,
                                        "seconds": BLAST_SPREAD[name]})
    for child in o.get("children", []):
        visit(child, character)


# Seconds the stomp's blast takes to spread to its full reach (it shows for 0.8 s).
BLAST_SPREAD = {"StompParticle": 0.35}


def restyle(path):
    data, layout = scene_json.load(path)
    before = scene_json.dumps(data)
    for o in data.get("objects", [data]):
        visit(o, None)
    if scene_json.dumps(data) != before:
        scene_json.save(path, data, layout)
        print("restyled", os.path.relpath(path, ROOT))


def main(argv):
    files = argv or sorted(glob.glob(os.path.join(ROOT, "content", "templates", "*.json")) +
                           glob.glob(os.path.join(ROOT, "content", "scenes", "*.json")))
    for f in files:
        restyle(f)


if __name__ == "__main__":
    main(sys.argv[1:])
