#!/usr/bin/env python3
"""Writes the melee thugs' attack clips into clips/ and their two animation controllers (anim/thug,
anim/thug_monster) beside this script. The gaits, hit, death and get-up clips are the shared ones
of generate.py. Run it again after changing a clip and commit the output.
"""
import json
import os

import generate
from generate import Clip, HIP_HEIGHT

HERE = os.path.dirname(os.path.abspath(__file__))


def thug_combo():
    # A right hook, then a front kick with the right leg; each limb is a hit volume only around its blow.
    c = Clip(1.1, False)
    c.rotation("RightUpperArm", [(0, (0, 0, -6)), (0.15, (-30, 0, -40)), (0.3, (-85, 0, -10)), (0.45, (-70, 0, -8)),
                                 (0.6, (0, 0, -6)), (1.1, (0, 0, -6))])
    c.rotation("RightLowerArm", [(0, (-10, 0, 0)), (0.15, (-120, 0, 0)), (0.3, (-15, 0, 0)), (0.6, (-20, 0, 0)),
                                 (1.1, (-10, 0, 0))])
    c.rotation("LeftUpperArm", [(0, (0, 0, 6)), (0.3, (-45, 0, 15)), (0.9, (-40, 0, 15)), (1.1, (0, 0, 6))])
    c.rotation("LeftLowerArm", [(0, (-10, 0, 0)), (0.3, (-110, 0, 0)), (0.9, (-110, 0, 0)), (1.1, (-10, 0, 0))])
    c.rotation("Chest", [(0, (0, 0, 0)), (0.15, (0, 30, 0)), (0.3, (8, -35, 0)), (0.55, (0, 0, 0)),
                         (0.75, (-10, 0, 0)), (1.1, (0, 0, 0))])
    c.rotation("RightUpperLeg", [(0, (0, 0, 0)), (0.55, (0, 0, 0)), (0.65, (-60, 0, 0)), (0.75, (-95, 0, 0)),
                                 (0.9, (-20, 0, 0)), (1.1, (0, 0, 0))])
    c.rotation("RightLowerLeg", [(0, (5, 0, 0)), (0.55, (5, 0, 0)), (0.65, (90, 0, 0)), (0.75, (5, 0, 0)),
                                 (0.9, (40, 0, 0)), (1.1, (5, 0, 0))])
    c.rotation("LeftLowerLeg", [(0, (5, 0, 0)), (0.7, (15, 0, 0)), (1.1, (5, 0, 0))])
    c.position("Hips", [(0, (0, HIP_HEIGHT, 0)), (0.3, (0, HIP_HEIGHT - 0.05, 0.06)), (0.75, (0, HIP_HEIGHT - 0.03, -0.05)),
                        (1.1, (0, HIP_HEIGHT, 0))])
    c.event(0.2, "ShowRightHand")
    c.event(0.45, "HideRightHand")
    c.event(0.62, "ShowRightLeg")
    c.event(0.64, "PlaySound", string="sounds/kick")
    c.event(0.85, "HideRightLeg")
    return c


def monster_smash():
    # Both fists raised over the head and brought down together.
    c = Clip(1.1, False)
    for side, z in (("Left", 1), ("Right", -1)):
        c.rotation(side + "UpperArm", [(0, (0, 0, 6 * z)), (0.35, (-170, 0, 15 * z)), (0.55, (-60, 0, 10 * z)),
                                       (0.8, (-40, 0, 8 * z)), (1.1, (0, 0, 6 * z))])
        c.rotation(side + "LowerArm", [(0, (-10, 0, 0)), (0.35, (-40, 0, 0)), (0.55, (-5, 0, 0)), (1.1, (-10, 0, 0))])
    c.rotation("Chest", [(0, (0, 0, 0)), (0.35, (-15, 0, 0)), (0.55, (30, 0, 0)), (0.8, (25, 0, 0)), (1.1, (0, 0, 0))])
    c.rotation("Head", [(0, (0, 0, 0)), (0.35, (-20, 0, 0)), (0.55, (10, 0, 0)), (1.1, (0, 0, 0))])
    c.position("Hips", [(0, (0, HIP_HEIGHT, 0)), (0.35, (0, HIP_HEIGHT + 0.03, -0.03)), (0.55, (0, HIP_HEIGHT - 0.12, 0.08)),
                        (1.1, (0, HIP_HEIGHT, 0))])
    c.event(0.4, "ShowLeftHand")
    c.event(0.4, "ShowRightHand")
    c.event(0.7, "HideLeftHand")
    c.event(0.7, "HideRightHand")
    return c


CLIPS = {"thug_combo": thug_combo, "monster_smash": monster_smash}


def controller(attack_clip, hit_speed):
    locomotion = {"parameter": "InputVertical", "motions": [
        {"clip": "clips/idle", "threshold": 0}, {"clip": "clips/walk", "threshold": 0.5},
        {"clip": "clips/run", "threshold": 1}]}
    lower = dict(locomotion, parameter="InputVertical2")
    return {
        "format": "animator_controller",
        "parameters": [
            {"name": "InputVertical", "type": "float"},
            {"name": "InputVertical2", "type": "float"},
            {"name": "Attack_ID", "type": "int"},
            {"name": "GetHit", "type": "trigger"},
            {"name": "Death", "type": "bool"},
            {"name": "GetUpFromBack", "type": "trigger"},
            {"name": "GetUpFromBelly", "type": "trigger"},
        ],
        "layers": [
            {
                "name": "Base",
                "default_state": "Locomotion",
                "any_state": [
                    {"to": "Death", "duration": 0.1, "conditions": [{"parameter": "Death", "mode": "if"}]},
                    {"to": "Hit", "duration": 0.05, "can_transition_to_self": True, "conditions": [
                        {"parameter": "GetHit", "mode": "if"}, {"parameter": "Death", "mode": "if_not"}]},
                ],
                "states": [
                    {"name": "Locomotion", "blend": locomotion, "transitions": [
                        {"to": "Attack", "duration": 0.1,
                         "conditions": [{"parameter": "Attack_ID", "mode": "equals", "threshold": 1}]}]},
                    {"name": "Attack", "clip": "clips/" + attack_clip,
                     "transitions": [{"to": "Locomotion", "exit_time": 1, "duration": 0.15}]},
                    {"name": "Hit", "clip": "clips/hit", "speed": hit_speed,
                     "transitions": [{"to": "Locomotion", "exit_time": 1, "duration": 0.15}]},
                    {"name": "Death", "clip": "clips/death"},
                ],
            },
            {
                # Its weight is raised to 0.5 once the enemy first comes within reach: the legs keep
                # half of their gait under the attacks.
                "name": "LowerBody",
                "weight": 0,
                "bones": ["LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"],
                "states": [{"name": "Locomotion", "blend": lower}],
            },
        ],
    }


def main():
    for name, make in CLIPS.items():
        with open(os.path.join(HERE, "clips", name + ".json"), "w") as f:
            f.write(generate.dump(make().to_json()) + "\n")
    for name, clip, hit_speed in (("thug", "thug_combo", 1.0), ("thug_monster", "monster_smash", 0.7)):
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write(json.dumps(controller(clip, hit_speed), indent=2) + "\n")


if __name__ == "__main__":
    main()
