#!/usr/bin/env python3
"""Writes the procedural humanoid clips into clips/ beside this script, and the humanoid rig
template (templates/humanoid_rig.json under the content folder) from rigs/humanoid.json.

Bones follow rigs/humanoid.json: y up, the character faces +z, its left is +x. Limbs that hang
down swing forward with a negative x angle; the spine and head lean forward with a positive one.
Rotations are local Euler degrees [x, y, z]; only Hips carries positions (its height above the
character's root). Run it again after changing a clip and commit the output.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
HIP_HEIGHT = 1.0


def r3(v):
    return round(v + 0.0, 3)


class Clip:
    def __init__(self, length, loop):
        self.length = length
        self.loop = loop
        self.rot = {}
        self.pos = {}
        self.events = []

    def rotation(self, bone, keys):
        self.rot[bone] = [[r3(t), r3(x), r3(y), r3(z)] for t, (x, y, z) in keys]

    def position(self, bone, keys):
        self.pos[bone] = [[r3(t), r3(x), r3(y), r3(z)] for t, (x, y, z) in keys]

    def event(self, time, function, **arg):
        e = {"time": r3(time), "function": function}
        e.update(arg)
        self.events.append(e)

    def cycle(self, bone, samples, fn):
        """Keys of a looping motion: fn(phase 0..1) -> (x, y, z), closing on the first key."""
        keys = []
        for i in range(samples + 1):
            phase = i / samples
            keys.append((phase * self.length, fn(phase % 1.0)))
        self.rotation(bone, keys)

    def to_json(self):
        tracks = []
        for bone in sorted(set(self.rot) | set(self.pos)):
            t = {"bone": bone}
            if bone in self.pos:
                t["position"] = self.pos[bone]
            if bone in self.rot:
                t["rotation"] = self.rot[bone]
            tracks.append(t)
        out = {"format": "animation_clip", "length": r3(self.length), "loop": self.loop, "tracks": tracks}
        if self.events:
            out["events"] = sorted(self.events, key=lambda e: e["time"])
        return out


def sin(phase, shift=0.0):
    return math.sin(2 * math.pi * (phase + shift))


def idle():
    c = Clip(2.0, True)
    c.cycle("Spine", 8, lambda p: (2 * sin(p), 0, 0))
    c.cycle("Head", 8, lambda p: (-1.5 * sin(p), 0, 0))
    c.cycle("LeftUpperArm", 8, lambda p: (0, 0, 6 + 1.5 * sin(p)))
    c.cycle("RightUpperArm", 8, lambda p: (0, 0, -6 - 1.5 * sin(p)))
    c.cycle("LeftLowerArm", 8, lambda p: (-8, 0, 0))
    c.cycle("RightLowerArm", 8, lambda p: (-8, 0, 0))
    c.position("Hips", [(t, (0, HIP_HEIGHT - 0.01 * (1 - math.cos(2 * math.pi * t / 2.0)) / 2, 0))
                        for t in [0, 0.5, 1.0, 1.5, 2.0]])
    return c


def gait(length, stride, knee, arm, elbow, lean, bob):
    c = Clip(length, True)
    n = 8
    c.cycle("LeftUpperLeg", n, lambda p: (-stride * sin(p, 0.25), 0, 0))
    c.cycle("RightUpperLeg", n, lambda p: (stride * sin(p, 0.25), 0, 0))
    # The knee bends while its leg swings forward.
    c.cycle("LeftLowerLeg", n, lambda p: (5 + knee * max(0.0, sin(p)), 0, 0))
    c.cycle("RightLowerLeg", n, lambda p: (5 + knee * max(0.0, -sin(p)), 0, 0))
    c.cycle("LeftFoot", n, lambda p: (-0.3 * stride * sin(p, 0.25), 0, 0))
    c.cycle("RightFoot", n, lambda p: (0.3 * stride * sin(p, 0.25), 0, 0))
    c.cycle("LeftUpperArm", n, lambda p: (arm * sin(p, 0.25), 0, 6))
    c.cycle("RightUpperArm", n, lambda p: (-arm * sin(p, 0.25), 0, -6))
    c.cycle("LeftLowerArm", n, lambda p: (-elbow, 0, 0))
    c.cycle("RightLowerArm", n, lambda p: (-elbow, 0, 0))
    c.cycle("Spine", n, lambda p: (lean, 4 * sin(p, 0.25), 0))
    c.position("Hips", [(i * length / n, (0, HIP_HEIGHT - bob * (1 - abs(sin(i / n, 0.25))), 0)) for i in range(n + 1)])
    return c


def attack():
    c = Clip(0.8, False)
    c.rotation("RightUpperArm", [(0, (0, 0, -6)), (0.15, (-40, 0, -20)), (0.3, (-90, 0, -5)), (0.5, (-80, 0, -5)),
                                 (0.8, (0, 0, -6))])
    c.rotation("RightLowerArm", [(0, (-10, 0, 0)), (0.15, (-110, 0, 0)), (0.3, (-5, 0, 0)), (0.5, (-20, 0, 0)),
                                 (0.8, (-10, 0, 0))])
    c.rotation("LeftUpperArm", [(0, (0, 0, 6)), (0.3, (-30, 0, 10)), (0.8, (0, 0, 6))])
    c.rotation("LeftLowerArm", [(0, (-10, 0, 0)), (0.3, (-100, 0, 0)), (0.8, (-10, 0, 0))])
    c.rotation("Chest", [(0, (0, 0, 0)), (0.15, (0, 25, 0)), (0.3, (5, -30, 0)), (0.8, (0, 0, 0))])
    c.rotation("LeftUpperLeg", [(0, (0, 0, 0)), (0.3, (-20, 0, 0)), (0.8, (0, 0, 0))])
    c.rotation("LeftLowerLeg", [(0, (5, 0, 0)), (0.3, (25, 0, 0)), (0.8, (5, 0, 0))])
    c.position("Hips", [(0, (0, HIP_HEIGHT, 0)), (0.3, (0, HIP_HEIGHT - 0.05, 0.05)), (0.8, (0, HIP_HEIGHT, 0))])
    # The hand is a hit volume only around the moment of contact.
    c.event(0.2, "ShowRightHand")
    c.event(0.45, "HideRightHand")
    c.event(0.75, "EndAttack")
    return c


def hit():
    c = Clip(0.5, False)
    c.rotation("Spine", [(0, (0, 0, 0)), (0.1, (-15, 0, 0)), (0.5, (0, 0, 0))])
    c.rotation("Chest", [(0, (0, 0, 0)), (0.1, (-12, 8, 0)), (0.5, (0, 0, 0))])
    c.rotation("Head", [(0, (0, 0, 0)), (0.12, (-20, 0, 0)), (0.5, (0, 0, 0))])
    c.rotation("LeftUpperArm", [(0, (0, 0, 6)), (0.1, (10, 0, 30)), (0.5, (0, 0, 6))])
    c.rotation("RightUpperArm", [(0, (0, 0, -6)), (0.1, (10, 0, -30)), (0.5, (0, 0, -6))])
    c.position("Hips", [(0, (0, HIP_HEIGHT, 0)), (0.1, (0, HIP_HEIGHT - 0.03, -0.08)), (0.5, (0, HIP_HEIGHT, 0))])
    c.event(0.0, "HitFlash")
    c.event(0.45, "navmeshTrue")
    return c


LYING = 0.15  # hips height of a body on the ground


def death():
    c = Clip(1.5, False)
    c.position("Hips", [(0, (0, HIP_HEIGHT, 0)), (0.4, (0, 0.8, -0.15)), (0.9, (0, LYING, -0.6)), (1.5, (0, LYING, -0.6))])
    c.rotation("Hips", [(0, (0, 0, 0)), (0.4, (-20, 0, 0)), (0.9, (-90, 0, 0)), (1.5, (-90, 0, 0))])
    c.rotation("Spine", [(0, (0, 0, 0)), (0.4, (15, 0, 0)), (0.9, (0, 0, 0))])
    c.rotation("Head", [(0, (0, 0, 0)), (0.4, (20, 0, 0)), (0.9, (-10, 20, 0)), (1.5, (-10, 25, 0))])
    c.rotation("LeftUpperArm", [(0, (0, 0, 6)), (0.4, (-40, 0, 30)), (0.9, (0, 0, 70)), (1.5, (0, 0, 75))])
    c.rotation("RightUpperArm", [(0, (0, 0, -6)), (0.4, (-40, 0, -30)), (0.9, (0, 0, -70)), (1.5, (0, 0, -75))])
    c.rotation("LeftUpperLeg", [(0, (0, 0, 0)), (0.4, (-30, 0, 0)), (0.9, (-5, 0, 8))])
    c.rotation("RightUpperLeg", [(0, (0, 0, 0)), (0.4, (-10, 0, 0)), (0.9, (-5, 0, -8))])
    c.rotation("LeftLowerLeg", [(0, (5, 0, 0)), (0.4, (50, 0, 0)), (0.9, (5, 0, 0))])
    c.rotation("RightLowerLeg", [(0, (5, 0, 0)), (0.4, (30, 0, 0)), (0.9, (5, 0, 0))])
    return c


def getup_back():
    # Lying face up (hips forward pointing up): sit up, pull the feet in, stand.
    c = Clip(2.0, False)
    c.position("Hips", [(0, (0, LYING, 0)), (0.6, (0, 0.22, 0)), (1.3, (0, 0.5, 0.15)), (2.0, (0, HIP_HEIGHT, 0))])
    c.rotation("Hips", [(0, (-90, 0, 0)), (0.6, (-35, 0, 0)), (1.3, (15, 0, 0)), (2.0, (0, 0, 0))])
    c.rotation("Spine", [(0, (0, 0, 0)), (0.6, (25, 0, 0)), (1.3, (25, 0, 0)), (2.0, (0, 0, 0))])
    c.rotation("LeftUpperLeg", [(0, (0, 0, 0)), (0.6, (-60, 0, 0)), (1.3, (-110, 0, 0)), (2.0, (0, 0, 0))])
    c.rotation("RightUpperLeg", [(0, (0, 0, 0)), (0.6, (-60, 0, 0)), (1.3, (-110, 0, 0)), (2.0, (0, 0, 0))])
    c.rotation("LeftLowerLeg", [(0, (5, 0, 0)), (0.6, (100, 0, 0)), (1.3, (130, 0, 0)), (2.0, (5, 0, 0))])
    c.rotation("RightLowerLeg", [(0, (5, 0, 0)), (0.6, (100, 0, 0)), (1.3, (130, 0, 0)), (2.0, (5, 0, 0))])
    c.rotation("LeftUpperArm", [(0, (0, 0, 40)), (0.6, (30, 0, 20)), (1.3, (-50, 0, 10)), (2.0, (0, 0, 6))])
    c.rotation("RightUpperArm", [(0, (0, 0, -40)), (0.6, (30, 0, -20)), (1.3, (-50, 0, -10)), (2.0, (0, 0, -6))])
    return c


def getup_belly():
    # Lying face down: push up on the arms, kneel, stand.
    c = Clip(2.0, False)
    c.position("Hips", [(0, (0, LYING, 0)), (0.7, (0, 0.35, 0)), (1.3, (0, 0.55, 0.1)), (2.0, (0, HIP_HEIGHT, 0))])
    c.rotation("Hips", [(0, (90, 0, 0)), (0.7, (60, 0, 0)), (1.3, (20, 0, 0)), (2.0, (0, 0, 0))])
    c.rotation("Spine", [(0, (0, 0, 0)), (0.7, (-20, 0, 0)), (1.3, (10, 0, 0)), (2.0, (0, 0, 0))])
    c.rotation("Head", [(0, (0, 0, 0)), (0.7, (-35, 0, 0)), (1.3, (-10, 0, 0)), (2.0, (0, 0, 0))])
    c.rotation("LeftUpperArm", [(0, (-160, 0, 20)), (0.7, (-70, 0, 10)), (1.3, (-20, 0, 10)), (2.0, (0, 0, 6))])
    c.rotation("RightUpperArm", [(0, (-160, 0, -20)), (0.7, (-70, 0, -10)), (1.3, (-20, 0, -10)), (2.0, (0, 0, -6))])
    c.rotation("LeftUpperLeg", [(0, (0, 0, 0)), (0.7, (-30, 0, 0)), (1.3, (-90, 0, 0)), (2.0, (0, 0, 0))])
    c.rotation("RightUpperLeg", [(0, (0, 0, 0)), (0.7, (-30, 0, 0)), (1.3, (-20, 0, 0)), (2.0, (0, 0, 0))])
    c.rotation("LeftLowerLeg", [(0, (5, 0, 0)), (0.7, (80, 0, 0)), (1.3, (95, 0, 0)), (2.0, (5, 0, 0))])
    c.rotation("RightLowerLeg", [(0, (5, 0, 0)), (0.7, (80, 0, 0)), (1.3, (90, 0, 0)), (2.0, (5, 0, 0))])
    return c


def fall():
    c = Clip(0.8, True)
    c.cycle("LeftUpperArm", 4, lambda p: (-20 + 5 * sin(p), 0, 45))
    c.cycle("RightUpperArm", 4, lambda p: (-20 - 5 * sin(p), 0, -45))
    c.cycle("LeftUpperLeg", 4, lambda p: (-25 + 5 * sin(p), 0, 0))
    c.cycle("RightUpperLeg", 4, lambda p: (-5 - 5 * sin(p), 0, 0))
    c.cycle("LeftLowerLeg", 4, lambda p: (40, 0, 0))
    c.cycle("RightLowerLeg", 4, lambda p: (20, 0, 0))
    return c


def glide():
    # Flat in the air, arms ahead: the collider lies along the body while this plays.
    c = Clip(1.0, True)
    c.cycle("Hips", 4, lambda p: (80 + 3 * sin(p), 0, 2 * sin(p, 0.25)))
    c.cycle("Head", 4, lambda p: (-60, 0, 0))
    c.cycle("LeftUpperArm", 4, lambda p: (-170, 0, 8 + 2 * sin(p)))
    c.cycle("RightUpperArm", 4, lambda p: (-170, 0, -8 - 2 * sin(p)))
    c.cycle("LeftUpperLeg", 4, lambda p: (3 * sin(p), 0, 4))
    c.cycle("RightUpperLeg", 4, lambda p: (-3 * sin(p), 0, -4))
    c.event(0.0, "GlidingCollder")
    c.event(0.0, "TrailsOn")
    return c


def stomp():
    # The dive: tucked, fists down.
    c = Clip(0.5, False)
    c.rotation("Spine", [(0, (0, 0, 0)), (0.2, (35, 0, 0))])
    c.rotation("LeftUpperArm", [(0, (0, 0, 6)), (0.2, (-60, 0, 20))])
    c.rotation("RightUpperArm", [(0, (0, 0, -6)), (0.2, (-60, 0, -20))])
    c.rotation("LeftUpperLeg", [(0, (0, 0, 0)), (0.2, (-70, 0, 0))])
    c.rotation("RightUpperLeg", [(0, (0, 0, 0)), (0.2, (-70, 0, 0))])
    c.rotation("LeftLowerLeg", [(0, (5, 0, 0)), (0.2, (100, 0, 0))])
    c.rotation("RightLowerLeg", [(0, (5, 0, 0)), (0.2, (100, 0, 0))])
    c.event(0.0, "Stomp")
    return c


def stomp_land():
    c = Clip(0.7, False)
    c.position("Hips", [(0, (0, 0.55, 0)), (0.25, (0, 0.6, 0)), (0.7, (0, HIP_HEIGHT, 0))])
    c.rotation("Spine", [(0, (45, 0, 0)), (0.7, (0, 0, 0))])
    c.rotation("RightUpperArm", [(0, (-30, 0, -10)), (0.7, (0, 0, -6))])
    c.rotation("LeftUpperArm", [(0, (-30, 0, 10)), (0.7, (0, 0, 6))])
    c.rotation("LeftUpperLeg", [(0, (-100, 0, 10)), (0.7, (0, 0, 0))])
    c.rotation("RightUpperLeg", [(0, (-20, 0, -10)), (0.7, (0, 0, 0))])
    c.rotation("LeftLowerLeg", [(0, (110, 0, 0)), (0.7, (5, 0, 0))])
    c.rotation("RightLowerLeg", [(0, (100, 0, 0)), (0.7, (5, 0, 0))])
    c.event(0.0, "OnHItGroundAfterStomp")
    c.event(0.0, "GroundCollider")
    c.event(0.0, "PlaySound", string="sounds/stomp")
    return c


def land():
    c = Clip(0.35, False)
    c.position("Hips", [(0, (0, 0.85, 0)), (0.1, (0, 0.8, 0)), (0.35, (0, HIP_HEIGHT, 0))])
    c.rotation("LeftUpperLeg", [(0, (-40, 0, 0)), (0.35, (0, 0, 0))])
    c.rotation("RightUpperLeg", [(0, (-40, 0, 0)), (0.35, (0, 0, 0))])
    c.rotation("LeftLowerLeg", [(0, (60, 0, 0)), (0.35, (5, 0, 0))])
    c.rotation("RightLowerLeg", [(0, (60, 0, 0)), (0.35, (5, 0, 0))])
    c.event(0.0, "OnHitGround")
    c.event(0.0, "GroundCollider")
    c.event(0.0, "TrailsOff")
    return c


def roar():
    # Rage: crouch, then throw the arms wide and the head back; the power is on between the events.
    c = Clip(1.6, False)
    c.position("Hips", [(0, (0, HIP_HEIGHT, 0)), (0.25, (0, 0.85, 0)), (0.4, (0, HIP_HEIGHT, 0)), (1.6, (0, HIP_HEIGHT, 0))])
    c.rotation("Chest", [(0, (0, 0, 0)), (0.25, (20, 0, 0)), (0.4, (-25, 0, 0)), (1.3, (-25, 0, 0)), (1.6, (0, 0, 0))])
    c.rotation("Head", [(0, (0, 0, 0)), (0.25, (15, 0, 0)), (0.4, (-30, 0, 0)), (1.3, (-30, 0, 0)), (1.6, (0, 0, 0))])
    c.rotation("LeftUpperArm", [(0, (0, 0, 6)), (0.25, (-40, 0, 20)), (0.4, (0, 0, 100)), (1.3, (0, 0, 100)),
                                (1.6, (0, 0, 6))])
    c.rotation("RightUpperArm", [(0, (0, 0, -6)), (0.25, (-40, 0, -20)), (0.4, (0, 0, -100)), (1.3, (0, 0, -100)),
                                 (1.6, (0, 0, -6))])
    c.rotation("LeftLowerArm", [(0, (-10, 0, 0)), (0.4, (-60, 0, 0)), (1.6, (-10, 0, 0))])
    c.rotation("RightLowerArm", [(0, (-10, 0, 0)), (0.4, (-60, 0, 0)), (1.6, (-10, 0, 0))])
    c.event(0.4, "RagePowerOn")
    c.event(1.45, "RagePowerOff")
    return c


def shoot():
    # Pistol held out in the right hand; the bullet leaves at each recoil.
    c = Clip(0.6, True)
    c.cycle("RightUpperArm", 6, lambda p: (-85 - 6 * max(0.0, sin(p)), 0, 0))
    c.cycle("RightLowerArm", 6, lambda p: (-5, 0, 0))
    c.cycle("LeftUpperArm", 6, lambda p: (-30, 0, 10))
    c.cycle("LeftLowerArm", 6, lambda p: (-60, 0, 0))
    c.cycle("Chest", 6, lambda p: (0, -15, 0))
    c.event(0.1, "instBullet")
    c.event(0.1, "PlaySound", string="sounds/shot")
    return c


# The hero's hands while he carries something over his head, and his throw. They play on an
# upper-body layer over his locomotion, so he walks and runs with the load.
def carry():
    c = Clip(1.2, True)
    c.cycle("LeftUpperArm", 4, lambda p: (-165 + 2 * sin(p), 0, 12))
    c.cycle("RightUpperArm", 4, lambda p: (-165 - 2 * sin(p), 0, -12))
    c.cycle("LeftLowerArm", 4, lambda p: (-25, 0, 0))
    c.cycle("RightLowerArm", 4, lambda p: (-25, 0, 0))
    c.cycle("Chest", 4, lambda p: (-6 + sin(p), 0, 0))
    return c


def throw():
    # From the carry: the load leaves the hands at once, hurled forward and down with the whole
    # chest, and the arms follow through to hang again.
    c = Clip(0.5, False)
    c.rotation("LeftUpperArm", [(0, (-165, 0, 12)), (0.12, (-80, 0, 10)), (0.3, (-40, 0, 8)), (0.5, (0, 0, 6))])
    c.rotation("RightUpperArm", [(0, (-165, 0, -12)), (0.12, (-80, 0, -10)), (0.3, (-40, 0, -8)), (0.5, (0, 0, -6))])
    c.rotation("LeftLowerArm", [(0, (-25, 0, 0)), (0.12, (-5, 0, 0)), (0.5, (-10, 0, 0))])
    c.rotation("RightLowerArm", [(0, (-25, 0, 0)), (0.12, (-5, 0, 0)), (0.5, (-10, 0, 0))])
    c.rotation("Chest", [(0, (-6, 0, 0)), (0.12, (22, 0, 0)), (0.5, (0, 0, 0))])
    c.rotation("Spine", [(0, (0, 0, 0)), (0.12, (15, 0, 0)), (0.5, (0, 0, 0))])
    return c


def none():
    # Plays nothing: a layer in this state leaves every bone to the layers below.
    return Clip(1.0, True)


CLIPS = {
    "idle": idle,
    "walk": lambda: gait(1.0, 25, 35, 20, 15, 3, 0.02),
    "run": lambda: gait(0.66, 45, 70, 45, 80, 12, 0.05),
    "attack": attack,
    "hit": hit,
    "death": death,
    "getup_back": getup_back,
    "getup_belly": getup_belly,
    "fall": fall,
    "glide": glide,
    "stomp": stomp,
    "stomp_land": stomp_land,
    "land": land,
    "roar": roar,
    "shoot": shoot,
    "carry": carry,
    "throw": throw,
    "none": none,
}


def dump(value, indent=0):
    """JSON with one key or event per line, so diffs of the output stay readable."""
    pad = " " * indent
    if isinstance(value, dict):
        items = [pad + "  " + json.dumps(k) + ": " + dump(v, indent + 2).lstrip() for k, v in value.items()]
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list) and value and all(isinstance(v, list) for v in value):
        return pad + "[\n" + ",\n".join(pad + "  " + json.dumps(v) for v in value) + "\n" + pad + "]"
    if isinstance(value, list) and value and all(isinstance(v, dict) for v in value):
        return pad + "[\n" + ",\n".join(dump(v, indent + 2) for v in value) + "\n" + pad + "]"
    return pad + json.dumps(value)


def rig_template():
    """One object whose children are the rig's bones at their rest placement, animated by the
    enemy controller through the rig's humanoid map."""
    with open(os.path.join(HERE, "rigs", "humanoid.json")) as f:
        rig = json.load(f)
    nodes = {}
    root = {
        "name": "HumanoidRig",
        "components": [{"type": "animator", "controller": {"asset": "anim/enemy"},
                        "avatar": {"asset": "anim/rigs/humanoid"}}],
        "children": [],
    }
    for bone in rig["bones"]:
        node = {"name": bone["name"], "position": bone.get("position", [0, 0, 0])}
        if "rotation" in bone:
            node["rotation"] = bone["rotation"]
        node["children"] = []
        nodes[bone["name"]] = node
        parent = nodes[bone["parent"]]["children"] if bone.get("parent") else root["children"]
        parent.append(node)
    for node in nodes.values():
        if not node["children"]:
            del node["children"]
    return root


def main():
    out_dir = os.path.join(HERE, "clips")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in CLIPS.items():
        with open(os.path.join(out_dir, name + ".json"), "w") as f:
            f.write(dump(make().to_json()) + "\n")
    templates = os.path.join(HERE, "..", "templates")
    os.makedirs(templates, exist_ok=True)
    with open(os.path.join(templates, "humanoid_rig.json"), "w") as f:
        f.write(json.dumps(rig_template(), indent=2) + "\n")


if __name__ == "__main__":
    main()
