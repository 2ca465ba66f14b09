#!/usr/bin/env python3
"""Dresses the UI of the game's scenes in the generated art (tools/art/make_ui_art.py): bordered
button and panel sprites, the menu's background picture and title logo, level cards, lock,
control and stick-pad sprites. It only adds or replaces looks (sprites, borders, colours), never
behaviour, and running it again changes nothing, so it can follow any later edit of the scenes.

    python3 tools/art/restyle_ui.py [SCENE.json ...]      (default: every scene under content/scenes)
"""
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_json  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

BUTTON = {"asset": "sprites/ui/button"}
PANEL = {"asset": "sprites/ui/panel"}
CONTROL = {"asset": "sprites/ui/control"}
JOYSTICK = {"asset": "sprites/ui/joystick"}
BUTTON_BORDER = [22, 22, 22, 22]
PANEL_BORDER = [30, 30, 30, 30]

# The game's palette: a strong blue for ordinary buttons, gold for the one to press first, a muted
# slate for the secondary ones, deep navy panels.
BLUE = [0.22, 0.45, 0.95, 1.0]
GOLD = [1.0, 0.72, 0.16, 1.0]
SLATE = [0.42, 0.46, 0.58, 1.0]
NAVY = [0.09, 0.12, 0.24, 0.96]
ALERT = [0.62, 0.12, 0.16, 0.97]
PRIMARY = {"Play", "Next", "Resume", "Retry", "BuyWithCash", "BuyWithGold", "Watch", "Ok"}


def comp(o, kind):
    for c in o.get("components", []):
        if c.get("type") == kind:
            return c
    return None


def ensure(o, kind, after=None):
    c = comp(o, kind)
    if c is None:
        c = {"type": kind}
        comps = o.setdefault("components", [])
        index = len(comps)
        if after is not None:
            for i, existing in enumerate(comps):
                if existing.get("type") == after:
                    index = i + 1
        comps.insert(index, c)
    return c


def size_of(o):
    r = comp(o, "rect_transform")
    if not r:
        return None
    if r.get("anchor_min", [0.5, 0.5]) != r.get("anchor_max", [0.5, 0.5]):
        return None  # stretched with its parent
    return r.get("size")


def is_control_size(o):
    size = size_of(o)
    return bool(size) and 90 <= size[0] <= 140 and size[0] == size[1]


def is_dark(colour):
    return colour and colour[0] + colour[1] + colour[2] < 0.75


def style_button(o, name, path):
    img, style = comp(o, "image"), ensure(o, "image_style", after="image")
    if img is None or img.get("sprite"):
        return
    img["sprite"] = BUTTON
    style["slice_border"] = BUTTON_BORDER
    colour = style.get("color", [1, 1, 1, 1])
    if colour[3] < 0.9:
        style["color"] = SLATE[:3] + [0.9]
    elif name in PRIMARY:
        style["color"] = GOLD
    elif colour[0] > 0.3 and colour[1] < 0.2:
        style["color"] = ALERT
    elif colour == [0.22, 0.24, 0.3, 0.85]:
        style["color"] = SLATE
    else:
        style["color"] = BLUE


def style_control(o):
    # Round on-screen controls: the ring is stretched whole, so a square control shows a circle.
    img, style = comp(o, "image"), ensure(o, "image_style", after="image")
    if img is None or (img.get("sprite") and img.get("sprite") not in (BUTTON, CONTROL)):
        return
    img["sprite"] = CONTROL
    style.pop("slice_border", None)
    style["color"] = [1.0, 1.0, 1.0, 0.85]


def style_panel(o):
    img, style = comp(o, "image"), ensure(o, "image_style", after="image")
    if img is None or img.get("sprite"):
        return
    colour = style.get("color", [1, 1, 1, 1])
    img["sprite"] = PANEL
    style["slice_border"] = PANEL_BORDER
    style["color"] = ALERT if colour[0] > 0.3 and colour[1] < 0.2 else NAVY


def short_card(o):
    rect = comp(o, "rect_transform")
    return rect is not None and rect.get("size", [0, 200])[1] < 120


def style_level_card(o, number):
    img, style = comp(o, "image"), ensure(o, "image_style", after="image")
    if img is None:
        return
    img["sprite"] = {"asset": "sprites/cards/level%d" % number}
    style.pop("slice_border", None)
    style["color"] = [1, 1, 1, 1]
    for child in o.get("children", []):
        if child["name"] == "Label" and comp(child, "rect_transform") is None:
            # The name on a dark strip along the card's foot.
            child["components"].insert(0, {"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 0],
                                           "pivot": [0.5, 0], "position": [0, 6], "size": [-12, 46]})
            child["components"].append({"type": "image"})
            child["components"].append({"type": "image_style", "color": [0.03, 0.04, 0.1, 0.72],
                                        "blocks_pointer": False})
        if child["name"] == "Label":
            # Both lines of the name fit on the strip.
            rect, text = comp(child, "rect_transform"), comp(child, "text_style")
            if rect is not None and rect.get("size") == [-12, 46]:
                rect["size"] = [-12, 52]
            if text is not None and text.get("font_size", 0) > 20:
                text["font_size"] = 20
        if child["name"] == "Lock" and not any(g["name"] == "Padlock" for g in child.get("children", [])):
            child.setdefault("children", []).append({
                "name": "Padlock",
                "components": [
                    {"type": "rect_transform", "anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5],
                     "pivot": [0.5, 0.5], "position": [0, 14], "size": [76, 76]},
                    {"type": "image", "sprite": {"asset": "sprites/lock"}},
                    {"type": "image_style", "blocks_pointer": False},
                ]})
        if child["name"] == "Lock" and short_card(o):
            # A strip of a card (the downloaded level's): the padlock stands left of its name.
            for g in child.get("children", []):
                rect = comp(g, "rect_transform")
                if g["name"] == "Padlock" and rect is not None:
                    rect.update({"anchor_min": [0, 0.5], "anchor_max": [0, 0.5], "position": [30, 0],
                                 "size": [36, 36]})
        if child["name"] == "Label" and short_card(o):
            text = comp(child, "text_style")
            if text is not None:
                text["font_size"] = 16


def style_title_logo(o):
    label = comp(o, "text_label")
    if not label or label.get("text") != "HERO CITY" or comp(o, "image"):
        return
    label["enabled"] = False  # the text stays for the console and screen readers; the logo shows
    r = comp(o, "rect_transform")
    if r:
        r["size"] = [720, 192]
    o["components"].append({"type": "image", "sprite": {"asset": "sprites/ui/logo"}})
    o["components"].append({"type": "image_style", "blocks_pointer": False})


# Texts that stand on the moving 3D picture rather than on a panel or button of their own: the
# play HUD's labels and the error line. A drop shadow keeps them readable over a bright street.
OVER_THE_VIEW = ("/Canvas/HUD/", "/Canvas/ErrorLine")
TEXT_SHADOW = [0.0, 0.0, 0.0, 0.8]
TEXT_SHADOW_OFFSET = [2, 2]


def shade_text(o, here, on_picture):
    text = comp(o, "text_style")
    if text is None or on_picture or not any(here.startswith(p) for p in OVER_THE_VIEW):
        return
    text["shadow_color"] = TEXT_SHADOW
    text["shadow_offset"] = TEXT_SHADOW_OFFSET


def visit(o, path, in_canvas, on_picture=False):
    name = o["name"]
    here = path + "/" + name
    canvas_here = in_canvas or comp(o, "canvas") is not None
    if canvas_here:
        shade_text(o, here, on_picture)
        img = comp(o, "image")
        style = comp(o, "image_style") or {}
        colour = style.get("color", [1, 1, 1, 1])
        if here == "/Canvas/Background" and img is not None and not img.get("sprite"):
            img["sprite"] = {"asset": "sprites/ui/menu_background"}
            style["color"] = [1, 1, 1, 1]
        elif name in ("Store", "Loading", "LoadingScreen") and img is not None and not img.get("sprite") \
                and colour[3] >= 0.99 and is_dark(colour):
            # Full-screen pages over the city picture, dimmed so their contents stand out.
            img["sprite"] = {"asset": "sprites/ui/menu_background"}
            style["color"] = [0.42, 0.44, 0.56, 1]
        elif name.startswith("Level") and name[5:].isdigit() and "/LevelSelect/" in here and comp(o, "button"):
            style_level_card(o, int(name[5:]))
        elif name == "ProgressLock" and img is not None and not img.get("sprite"):
            img["sprite"] = {"asset": "sprites/lock"}
            style["color"] = [1, 1, 1, 1]
        elif (comp(o, "virtual_stick") or {}).get("stick") == "move" and img is not None \
                and (not img.get("sprite") or img.get("sprite") == JOYSTICK):
            # The move stick's touch area shows a stick pad, not a bare pale square.
            img["sprite"] = JOYSTICK
            ensure(o, "image_style", after="image")["color"] = [1, 1, 1, 0.9]
        elif comp(o, "virtual_button") or (comp(o, "button") and ("/Controls/" in here or is_control_size(o))):
            style_control(o)
        elif comp(o, "button") and img is not None:
            style_button(o, name, here)
        elif img is not None and not img.get("sprite") and colour[3] >= 0.9 and is_dark(colour):
            size = size_of(o)
            if size and size[0] >= 300 and size[1] >= 180:
                style_panel(o)
        style_title_logo(o)
    pictured = on_picture or (canvas_here and comp(o, "image") is not None)
    for child in o.get("children", []):
        visit(child, here, canvas_here, pictured)


def restyle(path):
    data, layout = scene_json.load(path)
    before = scene_json.dumps(data)
    for o in data.get("objects", []):
        visit(o, "", False)
    if scene_json.dumps(data) != before:
        scene_json.save(path, data, layout)
        print("restyled", os.path.relpath(path, ROOT))


def main(argv):
    files = argv or sorted(glob.glob(os.path.join(ROOT, "content", "scenes", "*.json")))
    for f in files:
        restyle(f)


if __name__ == "__main__":
    main(sys.argv[1:])
