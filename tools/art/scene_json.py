"""Reads and writes scene and template files in the layout the content files use: one space of
indent a level, and any list or record that fits the line kept on one line."""
import json

WIDTH = 110


def _inline(value):
    return json.dumps(value, ensure_ascii=False)


def _format(value, indent, prefix_len, trailer_len):
    one = _inline(value)
    if not isinstance(value, (dict, list)) or not value or indent + prefix_len + len(one) + trailer_len <= WIDTH:
        return one
    pad = " " * (indent + 1)
    lines = []
    if isinstance(value, dict):
        items = list(value.items())
        for i, (k, v) in enumerate(items):
            key = json.dumps(k, ensure_ascii=False) + ": "
            comma = 1 if i + 1 < len(items) else 0
            lines.append(pad + key + _format(v, indent + 1, len(key), comma) + ("," if comma else ""))
        return "{\n" + "\n".join(lines) + "\n" + " " * indent + "}"
    for i, v in enumerate(value):
        comma = 1 if i + 1 < len(value) else 0
        lines.append(pad + _format(v, indent + 1, 0, comma) + ("," if comma else ""))
    return "[\n" + "\n".join(lines) + "\n" + " " * indent + "]"


def dumps(value):
    return _format(value, 0, 0, 0) + "\n"


def load(path):
    """The file's data and its layout, to write it back the way it was written."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    value = json.loads(text)
    plain = json.dumps(value, indent=1, ensure_ascii=False)
    layout = "compact"
    if text == plain:
        layout = "plain"
    elif text == plain + "\n":
        layout = "plain+newline"
    elif text.rstrip("\n") == json.dumps(value, separators=(",", ":"), ensure_ascii=False):
        layout = "minified"  # as the level generator writes the menu
    return value, layout


def save(path, value, layout="compact"):
    if layout == "compact":
        text = dumps(value)
    elif layout == "minified":
        text = json.dumps(value, separators=(",", ":"), ensure_ascii=False) + "\n"
    else:
        text = json.dumps(value, indent=1, ensure_ascii=False) + ("\n" if layout == "plain+newline" else "")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
