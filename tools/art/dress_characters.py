#!/usr/bin/env python3
"""Dresses the humanoid characters in their skinned bodies (content/models/characters.gltf, made by
tools/art/make_characters.py): every character whose animator controller names a kind of body
gets one child per colour of that body with a skinned_mesh_renderer bound to its own bones, and
loses the rigid "Limb" renderers it was drawn with and the rigid headgear its body wears instead.
Colliders, hit volumes, trails, weapons and every other component stay as they are; only the look
changes. A character whose bones do not
stand where the body was bound keeps its limbs, and is named. Running it again changes nothing.

    python3 tools/art/dress_characters.py [FILE.json ...]
        (default: every template and scene, and the levels' base; run it after the level, yard and
        enemy generators, as their characters are copied from the templates and the base)
"""
import glob
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_characters  # noqa: E402
import scene_json  # noqa: E402

ROOT = make_characters.ROOT
MODEL = "models/characters.gltf#"

# Animator controller -> kind of body.
CONTROLLERS = {
    "anim/hero": "hero", "anim/thug": "thug", "anim/enemy": "thug", "anim/gunman": "gunman",
    "anim/brute": "brute", "anim/pursuer": "pursuer", "anim/thug_monster": "boss",
}

# Characters that move with another kind's controller but wear a body of their own, by the start of
# their name: the crook is animated as the hero is.
BODY_BY_NAME = {("anim/hero", "Crook"): "crook"}


def comp(o, kind):
    for c in o.get("components", []):
        if c.get("type") == kind:
            return c
    return None


def rest_of(character):
    """Bone name -> rest position in the character's space, as make_characters reads a template."""
    bones = {}

    def walk(o, at):
        for c in o.get("children", []):
            if c["name"] not in make_characters.BONES:
                continue
            p = c.get("position", [0, 0, 0])
            here = (at[0] + p[0], at[1] + p[1], at[2] + p[2])
            bones[c["name"]] = here
            walk(c, here)

    hips = next((c for c in character.get("children", []) if c["name"] == "Hips"), None)
    if hips is None:
        return bones
    p = hips.get("position", [0, 0, 0])
    bones["Hips"] = tuple(p)
    walk(hips, bones["Hips"])
    return bones


def strip_limbs(o, replaced=()):
    """Drops the rigid limbs and the rigid headgear the body now wears (only plain renderers: a
    part that does anything else stays)."""
    o["children"] = [c for c in o.get("children", [])
                     if not (c["name"] in ("Limb",) + tuple(replaced)
                             and [x.get("type") for x in c.get("components", [])] == ["mesh_renderer"])]
    for c in o["children"]:
        strip_limbs(c, replaced)
    if not o["children"]:
        del o["children"]


def dress(character, kind, bound, where, notes):
    rest = rest_of(character)
    for name, (pos, _) in bound.items():
        if name not in rest or max(abs(rest[name][i] - pos[i]) for i in range(3)) > 1e-4:
            notes.append("%s: %s keeps its limbs (bone %s is not where the %s body is bound)"
                         % (where, character["name"], name, kind))
            return
    look = make_characters.KINDS[kind]
    groups = sorted(make_characters.build(kind, make_characters.template_rest(look["template"]), look).groups)
    children = [c for c in character.get("children", []) if not comp(c, "skinned_mesh_renderer")]
    bodies = []
    for group in groups:
        renderer = {"type": "skinned_mesh_renderer", "mesh_asset": {"asset": MODEL + group}}
        if group in look.get("colours", {}):
            renderer["color"] = look["colours"][group]
        else:
            renderer["material"] = {"asset": "materials/" + group}
        bodies.append({"name": "Body_" + group.split("_", 1)[1], "components": [renderer]})
    character["children"] = children + bodies  # after the bones: generators take children[0] as the Hips
    strip_limbs(character, look.get("replaces", ()))


def visit(o, where, notes, bound):
    animator = comp(o, "animator")
    if animator:
        controller = (animator.get("controller") or {}).get("asset")
        kind = CONTROLLERS.get(controller)
        for (named_controller, prefix), own in BODY_BY_NAME.items():
            if controller == named_controller and o.get("name", "").startswith(prefix):
                kind = own
        if kind:
            dress(o, kind, bound[kind], where, notes)
            return
    for c in o.get("children", []):
        visit(c, where, notes, bound)


def main(argv):
    # The bare rig template is the animation tests' skeleton, not a character.
    files = argv or sorted(f for f in glob.glob(os.path.join(ROOT, "content", "templates", "*.json")) +
                           glob.glob(os.path.join(ROOT, "content", "scenes", "*.json")) +
                           glob.glob(os.path.join(ROOT, "content_src", "*_bundle", "scenes", "*.json")) +
                           [os.path.join(ROOT, "content_src", "levels", "base.json")]
                           if os.path.basename(f) != "humanoid_rig.json")
    bound = {kind: make_characters.template_rest(look["template"]) for kind, look in make_characters.KINDS.items()}
    notes = []
    for path in files:
        data, layout = scene_json.load(path)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        minified = text.count("\n") <= 1  # generated levels are written on one line
        before = scene_json.dumps(data)
        rel = os.path.relpath(path, ROOT)
        for o in data.get("objects", [data]):
            visit(o, rel, notes, bound)
        if scene_json.dumps(data) != before:
            if minified:
                with open(path, "w", encoding="utf-8") as f:
                    json.dump(data, f, separators=(",", ":"), ensure_ascii=False)
                    if text.endswith("\n"):
                        f.write("\n")
            else:
                scene_json.save(path, data, layout)
            print("dressed", rel)
    for n in notes:
        print(n)


if __name__ == "__main__":
    main(sys.argv[1:])
