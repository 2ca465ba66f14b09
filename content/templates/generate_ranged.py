#!/usr/bin/env python3
"""Writes the gunman, the brute and the pursuer: the templates Gunman, GunmanBullet, Brute,
BruteRagdoll and Pursuer, their materials, and one of each (with their walk points) in the fixture
yard scenes/EnemyYard.json.

The yard keeps every object this script does not own (the thugs of generate_thugs.py, props added by
hand): only the objects named here are replaced, in place, and missing ones are appended. Bones and
limbs come from generate_thugs.py's skeleton; the look lives in LOOKS below and in the
materials/gunman_*, brute_* and pursuer_* colours, so an art pass can replace them without touching
code. Run it again after changing anything below and commit the output.
"""
import json
import os
import subprocess
import sys

import generate_thugs as thugs
from generate_thugs import mesh, ref, skeleton, health_bar, write_json, fix_paths

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)

LOOKS = {
    # A slim gunman in a long navy coat and a red cap, a pistol in his right hand.
    "gunman": {
        "materials": {
            "Hips": "gunman_coat", "Spine": "gunman_coat", "Chest": "gunman_coat", "Neck": "gunman_skin",
            "Head": "gunman_skin", "UpperArm": "gunman_coat", "LowerArm": "gunman_coat", "Hand": "gunman_gloves",
            "UpperLeg": "gunman_coat", "LowerLeg": "gunman_pants", "Foot": "gunman_boots", "Toes": "gunman_boots",
        },
        "thickness": {"Hips": (1.2, 1.6, 1.2), "UpperLeg": (1.3, 1.0, 1.3), "Chest": (0.95, 1.05, 0.95)},
    },
    # A huge, heavy brute: bald, a belly in a yellow vest over bare grey-brown arms.
    "brute": {
        "materials": {
            "Hips": "brute_pants", "Spine": "brute_vest", "Chest": "brute_vest", "Neck": "brute_skin",
            "Head": "brute_skin", "UpperArm": "brute_skin", "LowerArm": "brute_skin", "Hand": "brute_skin",
            "UpperLeg": "brute_pants", "LowerLeg": "brute_pants", "Foot": "brute_boots", "Toes": "brute_boots",
        },
        "thickness": {"Hips": (1.6, 1.3, 1.8), "Spine": (1.9, 1.1, 2.4), "Chest": (1.6, 1.1, 1.9),
                      "UpperArm": (1.8, 1.0, 1.8), "LowerArm": (1.7, 1.0, 1.7), "Hand": (1.6, 1.2, 1.5),
                      "UpperLeg": (1.6, 1.0, 1.6), "LowerLeg": (1.5, 1.0, 1.5), "Neck": (1.8, 1.0, 1.8)},
    },
    # The pursuer in a teal tactical suit with a white visor band, a pistol at the ready.
    "pursuer": {
        "materials": {
            "Hips": "pursuer_suit", "Spine": "pursuer_suit", "Chest": "pursuer_vest", "Neck": "pursuer_suit",
            "Head": "pursuer_helmet", "UpperArm": "pursuer_suit", "LowerArm": "pursuer_suit", "Hand": "pursuer_gloves",
            "UpperLeg": "pursuer_suit", "LowerLeg": "pursuer_suit", "Foot": "pursuer_gloves", "Toes": "pursuer_gloves",
        },
        "thickness": {"Chest": (1.15, 1.05, 1.3), "Head": (1.05, 1.0, 1.05)},
    },
}
thugs.LOOKS.update(LOOKS)
_thug_extras = thugs.extras


def extras(bone_name, look):
    """These kinds wear what their builders below add (a cap, a visor); thugs keep their own."""
    return [] if look in LOOKS else _thug_extras(bone_name, look)


thugs.extras = extras

MATERIALS = {
    "gunman_coat": ([0.12, 0.16, 0.3, 1], None),
    "gunman_pants": ([0.08, 0.08, 0.1, 1], None),
    "gunman_skin": ([0.72, 0.55, 0.42, 1], None),
    "gunman_gloves": ([0.05, 0.05, 0.05, 1], None),
    "gunman_boots": ([0.12, 0.08, 0.05, 1], None),
    "gunman_cap": ([0.85, 0.1, 0.12, 1], [0.2, 0.0, 0.0]),
    "gunman_gun": ([0.2, 0.2, 0.22, 1], None),
    "bullet": ([1.0, 0.85, 0.3, 1], [1.0, 0.7, 0.1]),
    "brute_skin": ([0.45, 0.36, 0.3, 1], None),
    "brute_vest": ([0.85, 0.72, 0.1, 1], None),
    "brute_pants": ([0.28, 0.3, 0.18, 1], None),
    "brute_boots": ([0.1, 0.08, 0.06, 1], None),
    "pursuer_suit": ([0.05, 0.45, 0.45, 1], None),
    "pursuer_vest": ([0.03, 0.28, 0.3, 1], None),
    "pursuer_helmet": ([0.08, 0.32, 0.34, 1], None),
    "pursuer_visor": ([0.9, 0.95, 1.0, 1], [0.4, 0.6, 0.7]),
    "pursuer_gloves": ([0.06, 0.07, 0.08, 1], None),
}


def find(nodes, path):
    """The node at a slash path of bone names among nested bone nodes."""
    name, _, rest = path.partition("/")
    for n in nodes:
        if n["name"] == name:
            return find(n["children"], rest) if rest else n
    raise KeyError(path)


def pistol(hand, with_muzzle):
    hand["children"].append(mesh("box", "gunman_gun", [0, -0.11, 0.07], [0.05, 0.11, 0.24], name="Pistol"))
    if with_muzzle:
        hand["children"].append({"name": "Muzzle", "position": [0, -0.1, 0.22]})


def shooter_bar(root, me):
    """The thugs' bar over the head, kept at the gunman's share of his starting health."""
    bar = health_bar(root, 100, shown=True)
    bar["components"].append({"type": "shooter_health_bar", "shooter": ref(me, "ShootingAI"),
                              "slider": ref(me + "/HealthBar", "slider")})
    return bar


def gunman(root="Gunman", position=None, rotation=None, walk_points=(), hero="/Hero"):
    bones, paths = skeleton("gunman", hit_volumes=False)
    pistol(find(bones, paths["RightHand"]), True)
    find(bones, paths["Head"])["children"].append(
        mesh("box", "gunman_cap", [0, 0.23, 0.03], [0.24, 0.07, 0.3], name="Cap"))
    me = "/" + root
    ai = {
        "type": "ShootingAI",
        "Health": 60,
        "gunShotHearDistance": 15,
        "shootingDistance": 10,
        "WalkPoints": [ref(w) for w in walk_points],
        "rotationSpeed": 3,
        "wolfHowlSound": {"asset": "sounds/roar"},
        "wolfGrowlSound": {"asset": "sounds/roar"},
        "colliders": [ref(me + "/HitBox")],
        "bulletSpawnPoint": ref(me + "/" + paths["RightHand"] + "/Muzzle"),
        "bullet": {"template": "GunmanBullet"},
    }
    return {
        "name": root, "tag": "Enemy",
        "position": position or [0, 0, 0], "rotation": rotation or [0, 0, 0],
        "components": [
            # The gunman's trigger volume: the hero coming in with a gun makes him a threat.
            {"type": "sphere_collider", "radius": 6, "trigger": True, "center": [0, 1, 0]},
            {"type": "animator", "controller": {"asset": "anim/gunman"}, "avatar": {"asset": "anim/rigs/humanoid"}},
            {"type": "nav_agent", "speed": 0, "acceleration": 12, "angular_speed": 360, "stopping_distance": 0.5,
             "radius": 0.35, "height": 1.8},
            {"type": "audio_source"},
            # The bones are made when he first goes limp (see ragdoll_on_demand).
            {"type": "ragdoll_on_demand"},
            {"type": "ragdoll", "total_mass": 70},
            {"type": "RagdollHelper"},
            ai,
        ],
        "children": bones + [
            shooter_bar(root, me),
            # Where blows land: straight under the gunman, so its relay finds his ShootingAI.
            {"name": "HitBox", "tag": "Enemy", "position": [0, 0.95, 0],
             "components": [{"type": "capsule_collider", "radius": 0.32, "height": 1.8},
                            {"type": "vCollisionMessage"}]},
        ],
    }


def bullet():
    return {
        "name": "GunmanBullet", "tag": "EnemyHit",
        "components": [
            {"type": "body", "kinematic": True, "use_gravity": False, "mass": 0.05},
            {"type": "sphere_collider", "radius": 0.08, "trigger": True},
            {"type": "enemy_bullet", "speed": 25, "lifetime": 3},
        ],
        "children": [mesh("sphere", "bullet", [0, 0, 0], [0.09, 0.09, 0.2], name="Tracer", shadows=False)],
    }


BRUTE_SCALE = 1.45


def brute(root="Brute", position=None, rotation=None, waypoints=(), hero="/Hero", state="Patrol"):
    bones, _ = skeleton("brute", hit_volumes=False)
    me = "/" + root
    fat = {
        "type": "Fat",
        "fatState": state,
        "animator": ref(me, "animator"),
        "dumpingInputVertical": 0.1,
        "maxDistanceToWalk": 3.5,
        "maxDistanceToRun": 9,
        "minDistanceToAttack": 2.2,
        "navMeshAgent": ref(me, "nav_agent"),
        "nextWaypointPassRadius": 1,
        "waypointsContainer": [ref(w) for w in waypoints],
        "target": ref(hero),
        "fieldOfView": ref(me + "/Eyes", "field_of_view_sensor"),
        "audioSource": ref(me, "audio_source"),
        "idleAudioClips": [{"asset": "sounds/roar"}],
        "health": 300,
        "HealthSlider": ref(me + "/HealthBar", "slider"),
        "fatRagdoll": {"template": "BruteRagdoll"},
        "bothTarget": [ref(hero), ref(hero)],
        "hitDamage": {"damage_value": 25},
        "playerTargetingTime": 6,
        "adamTargetingTime": 4,
        "attackDamageDistance": 2.5,
    }
    return {
        "name": root, "tag": "Enemy",
        "position": position or [0, 0, 0], "rotation": rotation or [0, 0, 0], "scale": [BRUTE_SCALE] * 3,
        "components": [
            {"type": "capsule_collider", "radius": 0.5, "height": 1.9, "center": [0, 0.95, 0]},
            {"type": "animator", "controller": {"asset": "anim/brute"}, "avatar": {"asset": "anim/rigs/humanoid"}},
            {"type": "nav_agent", "speed": 0, "acceleration": 8, "angular_speed": 200, "stopping_distance": 1.5,
             "radius": 0.7, "height": 2.6},
            {"type": "audio_source"},
            {"type": "brute_hit_relay"},
            fat,
        ],
        "children": bones + [
            # The hero's layer only (8): walls and ground in view are no hero.
            {"name": "Eyes", "position": [0, 1.65, 0.15],
             "components": [{"type": "field_of_view_sensor", "viewRadius": 12, "viewAngle": 110,
                             "targetMask": 1 << 8, "obstacleMask": 1}]},
            health_bar(root, 300, shown=True),
        ],
    }


def brute_ragdoll():
    bones, _ = skeleton("brute", hit_volumes=False, hips_body=True)
    return {
        "name": "BruteRagdoll", "scale": [BRUTE_SCALE] * 3,
        "components": [
            {"type": "animator", "enabled": False, "controller": {"asset": "anim/brute"},
             "avatar": {"asset": "anim/rigs/humanoid"}},
            {"type": "ragdoll", "build_on_awake": True, "total_mass": 150},
            # A dead brute's body stays a while, then goes.
            {"type": "hide_after", "seconds": 8, "destroy_object": True},
        ],
        "children": bones,
    }


def pursuer(root="Pursuer", position=None, rotation=None, walk_points=(), hero="/Hero"):
    bones, paths = skeleton("pursuer", hit_volumes=False)
    pistol(find(bones, paths["RightHand"]), False)
    find(bones, paths["Head"])["children"].append(
        mesh("box", "pursuer_visor", [0, 0.15, 0.12], [0.22, 0.05, 0.03], name="Visor", shadows=False))
    me = "/" + root
    return {
        "name": root, "tag": "Enemy",
        "position": position or [0, 0, 0], "rotation": rotation or [0, 0, 0],
        "components": [
            {"type": "capsule_collider", "radius": 0.34, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "animator", "controller": {"asset": "anim/pursuer"}, "avatar": {"asset": "anim/rigs/humanoid"}},
            {"type": "nav_agent", "speed": 0, "acceleration": 12, "angular_speed": 360, "stopping_distance": 0.5,
             "radius": 0.35, "height": 1.8},
            {"type": "NewEnemyAi", "Player": ref(hero), "VisionCenterPoint": ref(me + "/Eyes"), "MaxAngle": 50,
             "MaxRadius": 14, "rotationSpeed": 3, "WalkPoints": [ref(w) for w in walk_points]},
        ],
        "children": bones + [{"name": "Eyes", "position": [0, 1.65, 0.1]}],
    }


def waypoint_group(name, points):
    return {"name": name, "children": [{"name": "WP%d" % i, "position": p} for i, p in enumerate(points)]}


def yard_objects():
    return [
        waypoint_group("PatrolG", [[-14, 0, -6], [-20, 0, -14], [-8, 0, -16]]),
        gunman("Gunman1", position=[-14, 0, -6], rotation=[0, 200, 0],
               walk_points=["/PatrolG/WP0", "/PatrolG/WP1", "/PatrolG/WP2"]),
        waypoint_group("PatrolF", [[16, 0, -8], [22, 0, -16], [12, 0, -18]]),
        brute("Brute1", position=[16, 0, -8], rotation=[0, 160, 0], waypoints=["/PatrolF/WP0", "/PatrolF/WP1",
                                                                               "/PatrolF/WP2"]),
        waypoint_group("PatrolP", [[2, 0, -22], [-4, 0, -26], [6, 0, -28]]),
        # Cover for the hero to break the pursuer's line of sight.
        {"name": "CoverWall", "position": [9, 1.5, -17], "scale": [0.6, 3, 8],
         "components": [{"type": "box_collider"}, {"type": "nav_obstacle"},
                        {"type": "mesh_renderer", "mesh": "box", "material": {"asset": "materials/stone"}}]},
        pursuer("Pursuer1", position=[2, 0, -22], rotation=[0, 0, 0],
                walk_points=["/PatrolP/WP0", "/PatrolP/WP1", "/PatrolP/WP2"]),
    ]


def write_yard():
    path = os.path.join(CONTENT, "scenes", "EnemyYard.json")
    mine = yard_objects()
    with open(path) as f:
        existing = json.load(f)["objects"]
    by_name = {o["name"]: o for o in mine}
    out, placed = [], set()
    for o in existing:
        if o["name"] == "Hero":
            # The brute's eyes look for the hero's layer.
            o["layer"] = 8
        if o["name"] in by_name:
            out.append(by_name[o["name"]])
            placed.add(o["name"])
        else:
            out.append(o)
    out.extend(o for o in mine if o["name"] not in placed)
    write_json(path, {"objects": out})


def main():
    write_json(os.path.join(HERE, "Gunman.json"), gunman())
    write_json(os.path.join(HERE, "GunmanBullet.json"), bullet())
    write_json(os.path.join(HERE, "Brute.json"), brute())
    write_json(os.path.join(HERE, "BruteRagdoll.json"), brute_ragdoll())
    write_json(os.path.join(HERE, "Pursuer.json"), pursuer())
    for name, (color, emission) in MATERIALS.items():
        m = {"_Color": color}
        if emission:
            m["_EmissionColor"] = emission
        write_json(os.path.join(CONTENT, "materials", name + ".json"), m)
    write_yard()
    # The art passes, as for the thugs: body parts, sounds and hit flashes, then the skinned bodies.
    written = [os.path.join(HERE, n + ".json") for n in ("Gunman", "Brute", "BruteRagdoll", "Pursuer")]
    for script in ("restyle_characters.py", "dress_characters.py"):
        path = os.path.join(CONTENT, "..", "tools", "art", script)
        if os.path.exists(path):
            subprocess.run([sys.executable, path] + written + [os.path.join(CONTENT, "scenes", "EnemyYard.json")],
                           check=True)


if __name__ == "__main__":
    main()
