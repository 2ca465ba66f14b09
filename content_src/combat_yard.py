#!/usr/bin/env python3
"""Writes content/scenes/CombatYard.json: the test yard's hero, camera, managers and controls in a
crowd of enemies of every kind (kit AI thugs, melee thugs, gunmen), with a car, a crate to throw,
an older throwable barrel, and a monster boss whose weakness hands over to its jump cut scene.
Run it after changing the yard, the hero or the enemy templates."""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def load(rel):
    with open(os.path.join(ROOT, rel)) as f:
        return json.load(f)


def renamed(template, old, new):
    """A template placed in the scene as `new`: its own paths follow the new name."""
    text = json.dumps(template).replace('"/%s"' % old, '"/%s"' % new).replace('"/%s/' % old, '"/%s/' % new)
    o = json.loads(text)
    o["name"] = new
    return o


def strip(o, names):
    o["children"] = [strip(c, names) for c in o.get("children", []) if c["name"] not in names]
    return o


def set_layer(o, layer):
    o["layer"] = layer
    for c in o.get("children", []):
        set_layer(c, layer)
    return o


yard = load("scenes/TestYard.json")
thug = load("templates/Thug.json")
monster = load("templates/ThugMonster.json")
by_name = {o["name"]: o for o in yard["objects"]}

# The body of a kit enemy: the melee thug's skeleton and limbs without its hit volumes. The enemy's
# capsule and its ragdoll bones sit on layers of their own that do not meet, so a thrown enemy's
# capsule is not pushed by its own bones, and the hero's pick-up ray (layers 0 and 8) finds the
# capsule rather than a bone.
ENEMY = 8
BONES = 9
DETECT = 2
limbs = set_layer(strip(copy.deepcopy(thug["children"][0]), {"HitVolume"}), BONES)


def kit_thug(name, position, health, facing):
    return {
        "name": name, "layer": ENEMY, "position": position, "rotation": [0, facing, 0],
        "components": [
            {"type": "body", "mass": 70, "kinematic": True, "freeze_rotation": True},
            {"type": "capsule_collider", "radius": 0.36, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "animator", "controller": {"asset": "anim/enemy"}, "avatar": {"asset": "anim/rigs/humanoid"}},
            {"type": "nav_agent", "speed": 2, "acceleration": 14, "angular_speed": 360,
             "stopping_distance": 1.2, "radius": 0.4, "height": 1.8},
            {"type": "ai_controller", "max_health": health, "current_health": health,
             "max_detect_distance": 9, "min_detect_distance": 2, "walk_speed": 1.2, "chase_speed": 2.6,
             "attack_distance": 1.4, "attack_damage": 5},
            {"type": "ragdoll", "build_on_awake": True},
            {"type": "RagdollHelper"},
        ],
        "children": [
            {"name": "Detection", "layer": DETECT, "position": [0, 1, 0],
             "components": [{"type": "sphere_collider", "radius": 9, "trigger": True}]},
            copy.deepcopy(limbs),
        ],
    }


def gunman(name, position, health, facing):
    return {
        "name": name, "layer": ENEMY, "position": position, "rotation": [0, facing, 0],
        "components": [
            {"type": "body", "mass": 70, "kinematic": True, "freeze_rotation": True},
            {"type": "capsule_collider", "radius": 0.36, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "animator", "controller": {"asset": "anim/gunman"}, "avatar": {"asset": "anim/rigs/humanoid"}},
            {"type": "nav_agent", "speed": 1.5, "acceleration": 14, "angular_speed": 360,
             "stopping_distance": 1.0, "radius": 0.4, "height": 1.8},
            {"type": "audio_source"},
            {"type": "ShootingAI", "Health": health, "shootingDistance": 10, "gunShotHearDistance": 15,
             "bulletSpawnPoint": {"ref": "/%s/Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand" % name}},
            {"type": "ragdoll", "build_on_awake": True},
            {"type": "RagdollHelper"},
        ],
        "children": [copy.deepcopy(limbs)],
    }


def car(name, position, color):
    return {
        "name": name, "position": position,
        "components": [
            {"type": "body", "mass": 900},
            {"type": "box_collider", "size": [1.8, 1.3, 3.8], "center": [0, 0.65, 0]},
        ],
        # The city's car shapes (content/models/props.gltf), a little smaller to fit the collider.
        "children": [
            {"name": part, "scale": [0.94, 0.9, 0.88],
             "components": [dict({"type": "mesh_renderer", "mesh": "box",
                                  "mesh_asset": {"asset": "models/props.gltf#" + mesh}}, **look)]}
            for part, mesh, look in [
                ("Body", "car_body", {"color": color}),
                ("Cabin", "car_cabin", {"material": {"asset": "materials/car_glass"}}),
                ("Trim", "car_trim", {"material": {"asset": "materials/car_trim"}}),
                ("Lights", "car_lights", {"material": {"asset": "materials/headlight"}, "cast_shadows": False}),
                ("TailLights", "car_tail", {"material": {"asset": "materials/tail_light"}, "cast_shadows": False}),
            ]
        ],
    }


ground = copy.deepcopy(by_name["Ground"])
objects = [{"name": "PhysicsSettings", "components": [
               {"type": "layer_collision", "layer_a": ENEMY, "layer_b": BONES, "collide": False}]},
           copy.deepcopy(by_name["Sun"]), ground,
           {"name": "Walkable", "components": [{"type": "nav_surface", "size": [76, 0, 76]}]}]

hero = copy.deepcopy(by_name["Hero"])
for c in hero["components"]:
    if c["type"] == "ObjectThrow":
        c["mask"] = 1 | (1 << ENEMY)
objects += [hero, copy.deepcopy(by_name["MainCamera"]), copy.deepcopy(by_name["Managers"]),
            copy.deepcopy(by_name["Canvas"])]

# The crowd around the hero, who stands at the origin facing +z.
crowd = {"name": "Enemies", "children": [
    kit_thug("KitThug1", [-3.5, 0, 2], 150, 120),
    kit_thug("KitThug2", [3.5, 0, 2], 150, -120),
    kit_thug("KitThug3", [0, 0, -4], 80, 0),
    gunman("Gunman1", [-5, 0, -3], 50, 60),
    gunman("Gunman2", [5, 0, -3], 150, -60),
]}
for i, (pos, facing) in enumerate((([-2.5, 0, 5.5], 150), ([2.5, 0, 5.5], -150)), start=1):
    t = renamed(thug, "Thug", "Thug%d" % i)
    t["position"] = pos
    t["rotation"] = [0, facing, 0]
    crowd["children"].append(t)
# One gunman as the game's own template makes him, wounded.
g = renamed(load("templates/Gunman.json"), "Gunman", "Gunman3")
g["position"] = [-6, 0, 1]
g["rotation"] = [0, 90, 0]
for c in g["components"]:
    if c["type"] == "ShootingAI":
        c["Health"] = 40
crowd["children"].append(g)
# Paths below Enemies: the crowd's own references name their place in the group.
text = json.dumps(crowd)
for c in crowd["children"]:
    text = text.replace('"/%s"' % c["name"], '"/Enemies/%s"' % c["name"])
    text = text.replace('"/%s/' % c["name"], '"/Enemies/%s/' % c["name"])
crowd = json.loads(text)
objects.append(crowd)

# Things to throw, off to the hero's right, and the older barrel that picks up on "A".
objects.append({"name": "GamePlay", "children": [
    car("Car", [9, 0, 6], [0.75, 0.1, 0.1, 1]),
    {"name": "Crate", "position": [9, 0.4, -2],
     "components": [{"type": "body", "mass": 20}, {"type": "box_collider", "size": [0.8, 0.8, 0.8]},
                    {"type": "mesh_renderer", "mesh": "box", "color": [0.55, 0.4, 0.2, 1]}],
     "scale": [1, 1, 1]},
    {"name": "Barrel", "position": [-9, 0.5, -2],
     "components": [{"type": "body", "mass": 10}, {"type": "capsule_collider", "radius": 0.35, "height": 1.0},
                    {"type": "audio_source"},
                    {"type": "ThrowObject", "player": {"ref": "/Hero"}, "pos": {"ref": "/Hero/CarryPoint"},
                     "playerCam": {"ref": "/MainCamera"}, "throwForce": 6000,
                     "soundToPlay": [{"asset": "sounds/punch"}]}],
     "children": [{"name": "Shape", "scale": [0.7, 1.0, 0.7],
                   "components": [{"type": "mesh_renderer", "mesh": "cylinder", "color": [0.2, 0.35, 0.6, 1]}]}]},
]})

# The boss, a monster thug across the yard, its patrol points and its jump cut scene.
# It stands with the play world, so while its double jumps in the cut scene it is not seen twice.
boss = renamed(monster, "ThugMonster", "GamePlay/Boss")
boss["name"] = "Boss"
boss["position"] = [0, 0, 24]
boss["rotation"] = [0, 180, 0]
next(o for o in objects if o["name"] == "GamePlay")["children"].append(boss)
objects += [
    {"name": "BossPoints", "children": [{"name": "P1", "position": [-6, 0, 24]}, {"name": "P2", "position": [6, 0, 24]}]},
    {"name": "BossPointsNew", "children": [{"name": "P1", "position": [-6, 0, 14]}, {"name": "P2", "position": [6, 0, 14]}]},
    {"name": "BossLanding", "position": [0, 0, 16]},
    {"name": "BossCutscene", "active": False, "children": [
        {"name": "Camera", "position": [10, 3, 10], "rotation": [10, -70, 0],
         "components": [{"type": "camera", "fov": 55}]},
        {"name": "BossDouble", "position": [0, 0, 24],
         "components": [{"type": "mesh_renderer", "mesh": "capsule", "color": [0.45, 0.15, 0.5, 1]}],
         "scale": [1.2, 1.4, 1.2]},
    ]},
    {"name": "Director", "components": [{"type": "timeline_player", "timeline": {"asset": "timelines/boss_jump"}}]},
    {"name": "BossFight", "components": [{
        "type": "DURAROZOD_jump",
        "JumpCutScene": {"ref": "/Director", "component": "timeline_player"},
        "enemyAI": {"ref": "/GamePlay/Boss", "component": "EnemyAI"},
        "minHealthForJump": 120,
        "cutsceneObject": {"ref": "/BossCutscene"},
        "GamePlayObjects": {"ref": "/GamePlay"},
        "enemies": {"ref": "/Enemies"},
        "player": {"ref": "/Hero"},
        "hud": {"ref": "/Canvas"},
        "enemyPoint": {"ref": "/BossLanding"},
        "point1": {"ref": "/BossPoints/P1"},
        "point2": {"ref": "/BossPoints/P2"},
        "point1New": {"ref": "/BossPointsNew/P1"},
        "point2New": {"ref": "/BossPointsNew/P2"},
        "playerManager": {"ref": "/Managers", "component": "PlayerManager"},
        "slider": {"ref": "/Canvas/RageButton/RageBar", "component": "slider"},
        "animatorPlayer": {"ref": "/Hero", "component": "animator"},
        "buttonHandler": {"ref": "/Canvas/JumpButton", "component": "virtual_button"},
        "mainCam": {"ref": "/MainCamera", "component": "camera"},
    }]},
]

with open(os.path.join(ROOT, "scenes", "CombatYard.json"), "w") as f:
    json.dump({"objects": objects}, f, indent=1)
    f.write("\n")
