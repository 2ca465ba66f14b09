#!/usr/bin/env python3
"""Writes the melee thugs: the templates Thug (ragdoll variant), ThugMonster (monster variant) and
ThugRagdoll (the limp copy that replaces a dead Thug), and the thugs of the fixture yard
scenes/EnemyYard.json.

The yard keeps every object this script does not own (other enemy kinds, props added by hand): the
thugs, their waypoints and the yard's ground and blocks are replaced in place; the hero, camera and
controls are copied from the test yard only when the yard lacks them, so edits made there stay.

Bones follow anim/rigs/humanoid.json (y up, facing +z, left is +x). The look lives here and in the
materials/thug_*.json and materials/monster_*.json colours; the code knows nothing of it.
Run it again after changing anything below and commit the output; it ends by running the art
passes (tools/art/restyle_characters.py, then tools/art/dress_characters.py) over what it wrote,
which give the characters their skinned bodies.
"""
import copy
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)

with open(os.path.join(CONTENT, "anim", "rigs", "humanoid.json")) as f:
    RIG = json.load(f)["bones"]


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def mesh(shape, material, position, scale, rotation=None, name="Limb", shadows=True):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "mesh_renderer", "mesh": shape, "material": {"asset": "materials/" + material},
                         "cast_shadows": shadows}]}
    if rotation:
        o["rotation"] = rotation
    return o


# Per look: the material of each bone's limb and how much thicker than the rig's limb it is drawn.
LOOKS = {
    "thug": {
        "materials": {
            "Hips": "thug_pants", "Spine": "thug_jacket", "Chest": "thug_jacket", "Neck": "thug_skin",
            "Head": "thug_skin", "UpperArm": "thug_jacket", "LowerArm": "thug_jacket", "Hand": "thug_skin",
            "UpperLeg": "thug_pants", "LowerLeg": "thug_pants", "Foot": "thug_boots", "Toes": "thug_boots",
        },
        # A broad-shouldered brawler: a thick jacket over the chest and arms.
        "thickness": {"Chest": (1.3, 1.0, 1.25), "Spine": (1.25, 1.0, 1.3), "UpperArm": (1.4, 1.0, 1.4),
                      "LowerArm": (1.3, 1.0, 1.3), "Hand": (1.4, 1.0, 1.3)},
    },
    "monster": {
        "materials": {
            "Hips": "monster_pants", "Spine": "monster_skin", "Chest": "monster_vest", "Neck": "monster_skin",
            "Head": "monster_skin", "UpperArm": "monster_skin", "LowerArm": "monster_skin", "Hand": "monster_skin",
            "UpperLeg": "monster_pants", "LowerLeg": "monster_pants", "Foot": "monster_skin", "Toes": "monster_skin",
        },
        # Huge fists and forearms on a barrel chest.
        "thickness": {"Chest": (1.5, 1.1, 1.5), "Spine": (1.4, 1.0, 1.4), "UpperArm": (1.6, 1.0, 1.6),
                      "LowerArm": (1.9, 1.0, 1.9), "Hand": (2.2, 1.6, 2.0), "Head": (1.1, 0.95, 1.1)},
    },
}


def part_of(bone_name):
    for prefix in ("Left", "Right"):
        if bone_name.startswith(prefix):
            return bone_name[len(prefix):]
    return bone_name


def limb_mesh(bone, look):
    limb = bone.get("limb")
    if not limb:
        return None
    part = part_of(bone["name"])
    material = LOOKS[look]["materials"][part]
    tx, ty, tz = LOOKS[look]["thickness"].get(part, (1, 1, 1))
    offset = limb.get("offset", [0, 0, 0])
    size = limb["size"]
    if limb["shape"] == "box":
        return mesh("box", material, offset, [size[0] * tx, size[1] * ty, size[2] * tz])
    radius, length = size[0], size[1]
    return mesh("capsule", material, offset, [2 * radius * tx, (length + 2 * radius) / 2 * ty, 2 * radius * tz])


def extras(bone_name, look):
    """What a look adds to a bone beyond its limb: caps, eyes."""
    if bone_name != "Head":
        return []
    if look == "thug":
        # A bright beanie and a dark band of sunglasses: a thug reads at a glance.
        return [mesh("box", "thug_beanie", [0, 0.245, 0.0], [0.23, 0.08, 0.25], name="Beanie"),
                mesh("box", "thug_shades", [0, 0.15, 0.12], [0.21, 0.045, 0.02], name="Shades", shadows=False)]
    return [mesh("box", "monster_eyes", [0.05, 0.15, 0.125], [0.05, 0.03, 0.02], name="EyeL", shadows=False),
            mesh("box", "monster_eyes", [-0.05, 0.15, 0.125], [0.05, 0.03, 0.02], name="EyeR", shadows=False),
            mesh("box", "monster_skin", [0, 0.02, 0.12], [0.16, 0.06, 0.06], name="Jaw")]


HIT_VOLUMES = {"RightHand": [0, -0.06, 0.02], "LeftHand": [0, -0.06, 0.02], "RightFoot": [0, -0.05, 0.06],
               "LeftFoot": [0, -0.05, 0.06]}


def skeleton(look, hit_volumes, hips_body=False):
    """The rig's bones as nested objects with their limbs; returns (root children, bone paths)."""
    nodes, paths, roots = {}, {}, []
    for bone in RIG:
        node = {"name": bone["name"], "position": bone.get("position", [0, 0, 0]), "children": []}
        if "rotation" in bone:
            node["rotation"] = bone["rotation"]
        limb = limb_mesh(bone, look)
        if limb:
            node["children"].append(limb)
        node["children"].extend(extras(bone["name"], look))
        if hit_volumes and bone["name"] in HIT_VOLUMES:
            radius = 0.22 if look == "monster" and "Hand" in bone["name"] else 0.15
            node["children"].append({
                "name": "HitVolume", "tag": "EnemyHit", "active": False,
                "components": [{"type": "sphere_collider", "radius": radius, "trigger": True,
                                "center": HIT_VOLUMES[bone["name"]]}]})
        if hips_body and bone["name"] == "Hips":
            node["components"] = [{"type": "body", "mass": 11.2, "kinematic": True},
                                  {"type": "box_collider", "size": [0.32, 0.2, 0.2]}]
        nodes[bone["name"]] = node
        parent = bone.get("parent")
        if parent:
            nodes[parent]["children"].append(node)
            paths[bone["name"]] = paths[parent] + "/" + bone["name"]
        else:
            roots.append(node)
            paths[bone["name"]] = bone["name"]
    return roots, paths


def health_bar(root, health, shown):
    bar = "/" + root + "/HealthBar"
    return {
        "name": "HealthBar", "active": shown, "position": [0, 2.3, 0],
        "components": [
            {"type": "slider", "min": 0, "max": health, "value": health},
            {"type": "health_bar_fill", "slider": ref(bar, "slider"), "fill": ref(bar + "/Fill"), "width": 0.8},
        ],
        "children": [
            mesh("box", "health_bar_back", [0, 0, -0.005], [0.84, 0.1, 0.01], name="Back", shadows=False),
            mesh("box", "health_bar_fill", [0, 0, 0.0], [0.8, 0.07, 0.012], name="Fill", shadows=False),
        ],
    }


SETTINGS = {
    # Bands: attack within 0.95 (close enough for the hero's fists), stand and watch to 4, walk to 9, run beyond.
    "thug": dict(scale=1.0, health=100, healthReduce=20, healthReduceByPower=50, navWalkSpeed=2, navRunSpeed=4.5,
                 attackDelayTime=1.2, minDistanceToAttack=0.95, navStopDistance=0.8, maxDistanceToWalk=4, maxDistanceToRun=9,
                 lookAtSpeed=6, detect_radius=8, controller="anim/thug"),
    # Slower and tougher; bigger all over (the root is scaled).
    "monster": dict(scale=1.3, health=240, healthReduce=20, healthReduceByPower=60, navWalkSpeed=1.6, navRunSpeed=3.4,
                    attackDelayTime=1.8, minDistanceToAttack=1.15, navStopDistance=1.0, maxDistanceToWalk=4.5, maxDistanceToRun=10,
                    lookAtSpeed=3, detect_radius=7, controller="anim/thug_monster"),
}


def thug(root="Thug", look="thug", position=None, rotation=None, state="Idle", waypoints=(), target="/Hero",
         all_enemies=None):
    s = SETTINGS[look]
    monster = look == "monster"
    bones, paths = skeleton(look, hit_volumes=True)
    limb = {k: "/" + root + "/" + paths[k] + "/HitVolume" for k in HIT_VOLUMES}
    me = "/" + root
    enemy = {
        "type": "EnemyAI",
        "animator": ref(me, "animator"),
        "dumpingInputVertical": 0.12,
        "maxDistanceToWalk": s["maxDistanceToWalk"],
        "maxDistanceToRun": s["maxDistanceToRun"],
        "minDistanceToAttack": s["minDistanceToAttack"],
        "enemyAIState": state,
        "nav": ref(me, "nav_agent"),
        "nextWaypointPassRadius": 1,
        "waypointsContainer": [ref(w) for w in waypoints],
        "navWalkSpeed": s["navWalkSpeed"],
        "navRunSpeed": s["navRunSpeed"],
        "navStopDistance": s["navStopDistance"],
        "TimerWalk": 0.8,
        "TimerRun": 0.8,
        "lookAtSpeed": s["lookAtSpeed"],
        "health": s["health"],
        "attackDelayTime": s["attackDelayTime"],
        "healthReduce": s["healthReduce"],
        "healthReduceByPower": s["healthReduceByPower"],
        "isMonster": monster,
        "rightHand": ref(limb["RightHand"]),
        "leftHand": ref(limb["LeftHand"]),
        "rightLeg": ref(limb["RightFoot"]),
        "leftLeg": ref(limb["LeftFoot"]),
        "audioSource": ref(me, "audio_source"),
        "deathSound": {"asset": "sounds/death_monster" if monster else "sounds/death"},
        "attackSound": {"asset": "sounds/punch"},
        "hitSound": {"asset": "sounds/hit"},
        "slider": ref(me + "/HealthBar", "slider"),
    }
    if target:
        enemy["target"] = ref(target)
    if not monster:
        enemy["ragDoll"] = {"template": "ThugRagdoll"}
    detect = {"type": "DetectPlayer", "enemyAI": ref(me, "EnemyAI"), "isMonster": monster}
    if monster:
        detect["healt"] = ref(me + "/HealthBar")
        if all_enemies:
            detect["allEnemies"] = ref(all_enemies)
    o = {
        "name": root,
        "position": position or [0, 0, 0],
        "rotation": rotation or [0, 0, 0],
        "scale": [s["scale"]] * 3,
        "components": [
            {"type": "capsule_collider", "radius": 0.32, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "animator", "controller": {"asset": s["controller"]}, "avatar": {"asset": "anim/rigs/humanoid"}},
            {"type": "nav_agent", "speed": 0, "acceleration": 14, "angular_speed": 360, "stopping_distance": s["navStopDistance"],
             "radius": 0.4, "height": 1.8},
            {"type": "audio_source"},
            enemy,
        ],
        "children": bones + [
            {"name": "DetectVolume", "position": [0, 1, 0],
             "components": [{"type": "sphere_collider", "radius": s["detect_radius"], "trigger": True}, detect]},
            health_bar(root, s["health"], shown=not monster),
        ],
    }
    return o


def ragdoll():
    bones, _ = skeleton("thug", hit_volumes=False, hips_body=True)
    return {
        "name": "ThugRagdoll",
        "components": [
            # Switched off: the ragdoll goes limp with it and the animation never moves the bones.
            {"type": "animator", "enabled": False, "controller": {"asset": "anim/thug"},
             "avatar": {"asset": "anim/rigs/humanoid"}},
            {"type": "ragdoll", "build_on_awake": True, "total_mass": 70},
            {"type": "RagdollThrust", "thrust": 9000, "rb": ref("/ThugRagdoll/Hips", "body")},
        ],
        "children": bones,
    }


MATERIALS = {
    "thug_jacket": ([0.13, 0.14, 0.12, 1], None),
    "thug_pants": ([0.32, 0.34, 0.38, 1], None),
    "thug_skin": ([0.6, 0.43, 0.32, 1], None),
    "thug_boots": ([0.09, 0.07, 0.05, 1], None),
    "thug_beanie": ([0.95, 0.48, 0.05, 1], [0.25, 0.1, 0.0]),
    "thug_shades": ([0.02, 0.02, 0.02, 1], None),
    "monster_skin": ([0.38, 0.58, 0.24, 1], None),
    "monster_vest": ([0.32, 0.1, 0.36, 1], None),
    "monster_pants": ([0.2, 0.16, 0.12, 1], None),
    "monster_eyes": ([1.0, 0.9, 0.2, 1], [1.0, 0.7, 0.0]),
    "health_bar_back": ([0.05, 0.05, 0.05, 1], None),
    "health_bar_fill": ([0.9, 0.12, 0.1, 1], [0.6, 0.05, 0.03]),
}


def write_json(path, value):
    with open(path, "w") as f:
        f.write(json.dumps(value, indent=1) + "\n")


# The fixture yard. The hero, camera and controls are those of the test yard.
FROM_TEST_YARD = ["Sun", "Hero", "MainCamera", "Managers", "Canvas"]


def waypoint_group(name, points):
    return {"name": name, "children": [{"name": "WP%d" % i, "position": p} for i, p in enumerate(points)]}


def yard_objects():
    with open(os.path.join(CONTENT, "scenes", "TestYard.json")) as f:
        test_yard = {o["name"]: o for o in json.load(f)["objects"]}
    objects = [copy.deepcopy(test_yard[n]) for n in FROM_TEST_YARD]
    hero = objects[1]
    hero["components"].append({"type": "GetDamagePlayer", "damage": 5})
    ground = {"name": "Ground", "position": [0, -0.5, 0], "scale": [70, 1, 70],
              "components": [{"type": "box_collider"},
                             {"type": "mesh_renderer", "mesh": "box", "material": {"asset": "materials/paving"}}]}
    walkable = {"name": "Walkable", "components": [{"type": "nav_surface", "size": [66, 0, 66]}]}
    crates = []
    for i, (p, s) in enumerate([([7, 0.75, 6], [1.5, 1.5, 1.5]), ([-9, 1, 9], [2, 2, 4]), ([3, 0.6, 19], [5, 1.2, 1])]):
        crates.append({"name": "Block%d" % (i + 1), "position": p, "scale": s,
                       "components": [{"type": "box_collider"}, {"type": "nav_obstacle"},
                                      {"type": "mesh_renderer", "mesh": "box", "material": {"asset": "materials/crate"}}]})
    patrol_a = waypoint_group("PatrolA", [[4, 0, 12], [10, 0, 15], [10, 0, 9]])
    patrol_b = waypoint_group("PatrolB", [[-6, 0, 15], [-12, 0, 15]])
    patrol_m = waypoint_group("PatrolM", [[-3, 0, 26], [5, 0, 26]])
    reinforcements = {"name": "Reinforcements", "active": False, "children": [
        thug("Thug3", position=[12, 0, 24], rotation=[0, 200, 0], state="Idle", target="/Hero")]}
    # Reinforcement paths are one level deeper.
    fix_paths(reinforcements["children"][0], "/Thug3", "/Reinforcements/Thug3")
    return objects + [ground, walkable] + crates + [
        patrol_a, patrol_b, patrol_m,
        thug("Thug1", position=[4, 0, 12], rotation=[0, 180, 0], state="Patrol",
             waypoints=["/PatrolA/WP0", "/PatrolA/WP1", "/PatrolA/WP2"]),
        thug("Thug2", position=[-6, 0, 15], rotation=[0, 150, 0], state="Idle",
             waypoints=["/PatrolB/WP0", "/PatrolB/WP1"]),
        thug("Monster1", look="monster", position=[0, 0, 26], rotation=[0, 180, 0], state="Patrol",
             waypoints=["/PatrolM/WP0", "/PatrolM/WP1"], all_enemies="/Reinforcements"),
        reinforcements,
    ]


def fix_paths(value, old, new):
    if isinstance(value, dict):
        for k, v in value.items():
            if k == "ref" and isinstance(v, str) and (v == old or v.startswith(old + "/")):
                value[k] = new + v[len(old):]
            else:
                fix_paths(v, old, new)
    elif isinstance(value, list):
        for v in value:
            fix_paths(v, old, new)


def hero_health_bar():
    """The hero's health across the top left of the HUD, so a fight can be read at a glance."""
    bar = "/Canvas/HeroHealth"
    return {"name": "HeroHealth", "components": [
        {"type": "rect_transform", "anchor_min": [0, 1], "anchor_max": [0, 1], "position": [40, -36],
         "size": [320, 22], "pivot": [0, 1]},
        {"type": "image"},
        {"type": "image_style", "color": [0.05, 0.05, 0.08, 0.75]},
        {"type": "slider", "min": 0, "max": 100, "value": 100},
        {"type": "slider_style", "fill": ref(bar + "/Fill")},
        {"type": "health_slider", "character": ref("/Hero", "hero_controller"), "slider": ref(bar, "slider")},
    ], "children": [
        {"name": "Fill", "components": [
            {"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
            {"type": "image"},
            {"type": "image_style", "color": [0.2, 0.85, 0.3, 0.95]}]},
        {"name": "Label", "components": [
            {"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
            {"type": "text_label", "text": "HERO"},
            {"type": "text_style", "font_size": 16, "color": [1, 1, 1, 1], "alignment": "middle_center"}]},
    ]}


def ensure_hud(objects):
    for o in objects:
        if o["name"] == "Canvas":
            children = o.setdefault("children", [])
            if not any(c["name"] == "HeroHealth" for c in children):
                children.append(hero_health_bar())


def write_yard():
    path = os.path.join(CONTENT, "scenes", "EnemyYard.json")
    mine = yard_objects()
    seeded = set(FROM_TEST_YARD)
    owned = {o["name"] for o in mine} - seeded
    existing = []
    if os.path.exists(path):
        with open(path) as f:
            existing = json.load(f)["objects"]
    by_name = {o["name"]: o for o in mine}
    out, placed = [], set()
    for o in existing:
        if o["name"] in owned:
            out.append(by_name[o["name"]])
            placed.add(o["name"])
        else:
            out.append(o)
    present = {o["name"] for o in existing}
    out.extend(o for o in mine if o["name"] not in placed and o["name"] not in present)
    ensure_hud(out)
    write_json(path, {"objects": out})


def main():
    write_json(os.path.join(HERE, "Thug.json"), thug())
    write_json(os.path.join(HERE, "ThugMonster.json"), thug("ThugMonster", look="monster", state="Idle"))
    write_json(os.path.join(HERE, "ThugRagdoll.json"), ragdoll())
    for name, (color, emission) in MATERIALS.items():
        m = {"_Color": color}
        if emission:
            m["_EmissionColor"] = emission
        write_json(os.path.join(CONTENT, "materials", name + ".json"), m)
    write_yard()
    # The art passes: body parts and sounds, then the skinned bodies in place of the limbs.
    written = [os.path.join(HERE, n + ".json") for n in ("Thug", "ThugMonster", "ThugRagdoll")]
    for script in ("restyle_characters.py", "dress_characters.py"):
        path = os.path.join(CONTENT, "..", "tools", "art", script)
        if os.path.exists(path):
            subprocess.run([sys.executable, path] + written + [os.path.join(CONTENT, "scenes", "EnemyYard.json")],
                           check=True)


if __name__ == "__main__":
    main()
