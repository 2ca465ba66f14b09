#!/usr/bin/env python3
"""Writes the brute's attack clips into clips/ and the brute's and pursuer's animation controllers
(anim/brute, anim/pursuer) beside this script. The gunman plays anim/gunman, whose shooting clip
fires instBullet and whose hit clip ends in navmeshTrue. Run it again after a change and commit
the output.
"""
import json
import os

from generate import Clip, HIP_HEIGHT

HERE = os.path.dirname(os.path.abspath(__file__))


def brute_swing():
    # A wide right-handed haymaker; EndAttack at its end hurts a hero still close.
    c = Clip(1.0, False)
    c.rotation("RightUpperArm", [(0, (0, 0, -6)), (0.3, (-20, 0, -80)), (0.55, (-80, 0, -20)), (0.75, (-60, 0, 0)),
                                 (1.0, (0, 0, -6))])
    c.rotation("RightLowerArm", [(0, (-10, 0, 0)), (0.3, (-70, 0, 0)), (0.55, (-10, 0, 0)), (1.0, (-10, 0, 0))])
    c.rotation("Chest", [(0, (0, 0, 0)), (0.3, (0, 40, 0)), (0.55, (10, -45, 0)), (0.8, (0, -20, 0)), (1.0, (0, 0, 0))])
    c.position("Hips", [(0, (0, HIP_HEIGHT, 0)), (0.55, (0, HIP_HEIGHT - 0.06, 0.08)), (1.0, (0, HIP_HEIGHT, 0))])
    c.event(0.5, "PlaySound", string="sounds/punch")
    c.event(0.95, "EndAttack")
    return c


def brute_slam():
    # Both fists raised over the head and brought down together.
    c = Clip(1.3, False)
    for side, z in (("Right", -1), ("Left", 1)):
        c.rotation(side + "UpperArm", [(0, (0, 0, 6 * z)), (0.5, (-170, 0, 10 * z)), (0.8, (-60, 0, 5 * z)),
                                       (1.3, (0, 0, 6 * z))])
        c.rotation(side + "LowerArm", [(0, (-10, 0, 0)), (0.5, (-40, 0, 0)), (0.8, (-5, 0, 0)), (1.3, (-10, 0, 0))])
    c.rotation("Chest", [(0, (0, 0, 0)), (0.5, (-15, 0, 0)), (0.8, (35, 0, 0)), (1.3, (0, 0, 0))])
    c.position("Hips", [(0, (0, HIP_HEIGHT, 0)), (0.5, (0, HIP_HEIGHT + 0.04, 0)), (0.8, (0, HIP_HEIGHT - 0.15, 0.05)),
                        (1.3, (0, HIP_HEIGHT, 0))])
    c.event(0.8, "PlaySound", string="sounds/punch")
    c.event(1.25, "EndAttack")
    return c


def brute_kick():
    # A heavy front kick.
    c = Clip(0.9, False)
    c.rotation("RightUpperLeg", [(0, (0, 0, 0)), (0.3, (-50, 0, 0)), (0.45, (-90, 0, 0)), (0.7, (-10, 0, 0)),
                                 (0.9, (0, 0, 0))])
    c.rotation("RightLowerLeg", [(0, (5, 0, 0)), (0.3, (90, 0, 0)), (0.45, (5, 0, 0)), (0.7, (30, 0, 0)),
                                 (0.9, (5, 0, 0))])
    c.rotation("Chest", [(0, (0, 0, 0)), (0.45, (-12, 0, 0)), (0.9, (0, 0, 0))])
    c.event(0.45, "PlaySound", string="sounds/kick")
    c.event(0.85, "EndAttack")
    return c


def gait_blend(parameter):
    return {"parameter": parameter, "motions": [{"clip": "clips/idle", "threshold": 0},
                                                {"clip": "clips/walk", "threshold": 0.5},
                                                {"clip": "clips/run", "threshold": 1}]}


# Attack_ID -1 .. 3 in reach, 0 otherwise: every number but 0 plays an attack, and at the end of
# one the next starts while the number is still not 0.
ATTACKS = [(-1, "Slam", "clips/brute_slam"), (1, "Swing", "clips/brute_swing"), (2, "Kick", "clips/brute_kick"),
           (3, "Slam2", "clips/brute_slam")]


def brute_controller():
    locomotion = {"name": "Locomotion", "blend": gait_blend("InputVertical"), "transitions": [
        {"to": name, "duration": 0.1, "conditions": [{"parameter": "Attack_ID", "mode": "equals", "threshold": n}]}
        for n, name, _ in ATTACKS]}
    states = [locomotion] + [
        {"name": name, "clip": clip, "transitions": [{"to": "Locomotion", "exit_time": 1, "duration": 0.15}]}
        for _, name, clip in ATTACKS]
    return {
        "format": "animator_controller",
        "parameters": [{"name": "InputVertical", "type": "float"}, {"name": "InputVertical2", "type": "float"},
                       {"name": "Attack_ID", "type": "int"}],
        "layers": [
            {"name": "Base", "default_state": "Locomotion", "states": states},
            {"name": "LowerBody", "weight": 0,
             "bones": ["LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"],
             "states": [{"name": "Locomotion", "blend": gait_blend("InputVertical2")}]},
        ],
    }


def pursuer_controller():
    # Played by name only: no parameters and no transitions.
    states = [{"name": n, "clip": c} for n, c in [("Idle", "clips/idle"), ("RelaxedWalk", "clips/walk"),
                                                  ("RunAim", "clips/run"), ("Pistol_Shoot", "clips/pistol_aim")]]
    return {"format": "animator_controller", "parameters": [],
            "layers": [{"name": "Base", "default_state": "Idle", "states": states}]}


def pistol_aim():
    # Arm out, pistol levelled, a small recoil each half second (the pursuer's shot has no bullet).
    c = Clip(0.5, True)
    c.rotation("RightUpperArm", [(0, (-85, 0, -5)), (0.08, (-95, 0, -5)), (0.5, (-85, 0, -5))])
    c.rotation("RightLowerArm", [(0, (-5, 0, 0)), (0.08, (-15, 0, 0)), (0.5, (-5, 0, 0))])
    c.rotation("LeftUpperArm", [(0, (-70, 0, -25)), (0.5, (-70, 0, -25))])
    c.rotation("LeftLowerArm", [(0, (-30, 0, 0)), (0.5, (-30, 0, 0))])
    return c


def write_json(path, value):
    with open(path, "w") as f:
        f.write(json.dumps(value, indent=1) + "\n")


def main():
    for name, clip in [("brute_swing", brute_swing()), ("brute_slam", brute_slam()), ("brute_kick", brute_kick()),
                       ("pistol_aim", pistol_aim())]:
        write_json(os.path.join(HERE, "clips", name + ".json"), clip.to_json())
    write_json(os.path.join(HERE, "brute.json"), brute_controller())
    write_json(os.path.join(HERE, "pursuer.json"), pursuer_controller())


if __name__ == "__main__":
    main()
