#!/usr/bin/env python3
"""Soak test: the whole game won by the autopilot, then every level in turn played headless by
seeded random input, under the sanitizer build.

    scripts/soak.py [--seconds GAME_SECONDS] [--build DIR] [--seed N] [--levels Level1,Level2]
                    [--no-autopilot]

The autopilot plays from the main menu through every level's mission-complete panel to the next
level and then the downloaded one, the paths random input never reaches; it fails on any sanitizer
report or a level not won. Each level is then started the way the menu starts it ("LoadGame" := its
build index, then "Envi"; the downloaded level through its card in the menu) and driven for GAME_SECONDS of game time by random stick moves and button presses (pause excluded),
written as a scenario for the QA console. The run fails on any sanitizer report (AddressSanitizer,
LeakSanitizer, UBSan), on a crash or a non-zero exit, or when the resident memory sampled after
the warm-up (the first third of the run, which holds the loading) grows by more than 5%, and by
more than 16 MB: under AddressSanitizer the resident size moves in steps of several megabytes as
its allocator maps memory for a size class or its quarantine, leak or not, which on the downloaded
level's small district (about 80 MB) alone comes to 10-15%.

CI runs a short soak (a few game seconds a level); a long run is e.g. --seconds 1200.
"""

import argparse
import functools
import http.server
import json
import os
import random
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUTTONS = ["jump", "punch", "shoot", "glide", "stomp", "rage", "throw"]
GROWTH_LIMIT = 0.05
GROWTH_FLOOR_KB = 16 * 1024


# The menu's downloadable level: its card's number and the bundle that holds it, served from
# content/bundles/ by a local server on a free port for the run.
DOWNLOADED = (7, "Level7", "level7.bundle")


def level_scenes(content):
    with open(os.path.join(content, "build.json")) as f:
        scenes = json.load(f)["scenes"]
    levels = [(i, s) for i, s in enumerate(scenes) if s.startswith("Level")]
    if os.path.exists(os.path.join(content, "bundles", DOWNLOADED[2])):
        levels.append((DOWNLOADED[0], DOWNLOADED[1]))
    return levels


def start_level(index, name):
    """The scenario lines that bring level `index` up as the menu does."""
    if name != DOWNLOADED[1]:
        return [f"pref-int LoadGame {index}", "load Envi", "frames 120"]
    # Its card unlocked, tapped in the menu: the download, then the city and the level.
    return [f"pref-int {index} 1", "load MainMenu", "frames 1", "click /Canvas/Main/Play",
            f"click /Canvas/LevelSelect/Levels/Level{index}", f"until loaded:{name} == 1 60", "frames 120"]


def random_play(rng, index, name, game_seconds, dt):
    """A scenario that starts level `index` and plays it with random input."""
    lines = [f"dt {dt}"] + start_level(index, name)
    frames_left = int(game_seconds / dt)
    held = set()
    while frames_left > 0:
        lines.append(f"stick move {rng.uniform(-1, 1):.2f} {rng.uniform(-1, 1):.2f}")
        lines.append(f"stick look {rng.uniform(-0.5, 0.5):.2f} {rng.uniform(-0.2, 0.2):.2f}")
        button = rng.choice(BUTTONS)
        if button in held:
            lines.append(f"release {button}")
            held.discard(button)
        else:
            lines.append(f"press {button}")
            held.add(button)
        step = min(frames_left, rng.randint(5, 40))
        lines.append(f"frames {step}")
        frames_left -= step
    return "\n".join(lines) + "\n"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class BundleServer:
    """The shipped bundles over HTTP on 127.0.0.1, on a port the system picks, for the run."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return f"http://127.0.0.1:{self.httpd.server_address[1]}"

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def sanitizer_env():
    env = dict(os.environ)
    # A small quarantine keeps AddressSanitizer's own holding of freed memory (which fills up over
    # the run) out of the growth; use after free is still caught within it.
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:quarantine_size_mb=1:thread_local_quarantine_size_kb=64:"
                                   "halt_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    env["NO_PROXY"] = "127.0.0.1,localhost"
    return env


def run_sampled(command, log_path):
    """Runs the game to its end, sampling its resident memory; returns (exit code, samples, output)."""
    with open(log_path, "w") as log:
        proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=sanitizer_env())
        samples = []
        while proc.poll() is None:
            r = rss_kb(proc.pid)
            if r:
                samples.append(r)
            time.sleep(0.1)
    with open(log_path, errors="replace") as f:
        return proc.returncode, samples, f.read()


def sanitizer_reports(output):
    return [f"sanitizer report ({marker})"
            for marker in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:") if marker in output]


def soak_autopilot(binary, content, args, origin):
    """The autopilot wins every level in order in one process, the downloaded one last; levels
    differ in size, so only the peak memory is reported."""
    with tempfile.TemporaryDirectory(prefix="hc-soak-") as work:
        code, samples, output = run_sampled(
            [binary, "--headless", "--quiet", "--autopilot", "--level", f"1-{DOWNLOADED[0]}", "--bundle-origin",
             origin, "--seed", str(args.seed), "--content", content, "--data-dir", os.path.join(work, "data")],
            os.path.join(work, "out.log"))
    problems = sanitizer_reports(output)
    if code != 0:
        problems.append(f"exit code {code}: the autopilot did not win every level")
    won = [line for line in output.splitlines() if line.startswith("autopilot:") and " won in " in line]
    summary = (f"autopilot: {len(won)} levels won, peak RSS {max(samples, default=0) // 1024} MB")
    if problems:
        tail = "\n".join(output.splitlines()[-40:])
        return False, summary + ": " + "; ".join(problems) + "\n" + tail
    return True, summary


def soak_level(binary, content, index, name, args, rng, origin):
    scenario = random_play(rng, index, name, args.seconds, args.dt)
    with tempfile.TemporaryDirectory(prefix="hc-soak-") as work:
        scn = os.path.join(work, f"{name}.scn")
        with open(scn, "w") as f:
            f.write(scenario)
        code, samples, output = run_sampled(
            [binary, "--headless", "--quiet", "--seed", str(args.seed), "--content", content,
             "--data-dir", os.path.join(work, "data"), "--bundle-origin", origin, "--scenario", scn],
            os.path.join(work, "out.log"))
    problems = sanitizer_reports(output)
    if code != 0:  # 1: the downloaded level did not come
        problems.append(f"exit code {code}")
    growth = None
    if len(samples) >= 10:
        warm = samples[len(samples) // 3]
        late = max(samples[len(samples) // 3:])
        growth = (late - warm) / warm
        if growth > GROWTH_LIMIT and late - warm > GROWTH_FLOOR_KB:
            problems.append(f"memory grew {growth * 100:.1f}% after warm-up ({warm} kB to {late} kB)")
    peak = max(samples) if samples else 0
    summary = (f"{name}: {args.seconds:g} game seconds, peak RSS {peak // 1024} MB" +
               (f", growth after warm-up {growth * 100:+.1f}%" if growth is not None else ""))
    if problems:
        tail = "\n".join(output.splitlines()[-40:])
        return False, summary + ": " + "; ".join(problems) + "\n" + tail
    return True, summary


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--seconds", type=float, default=60, help="game seconds per level")
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "asan"))
    ap.add_argument("--content", default=os.path.join(ROOT, "content"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--dt", type=float, default=1 / 60)
    ap.add_argument("--levels", default="", help="comma-separated level scene names (default: all)")
    ap.add_argument("--no-autopilot", action="store_true", help="skip the autopilot's whole game")
    args = ap.parse_args()
    binary = os.path.join(args.build, "app", "herocity")
    if not os.access(binary, os.X_OK):
        print(f"soak: no herocity at {binary}; build it first (cmake --build --preset asan)")
        return 2
    levels = level_scenes(args.content)
    if args.levels:
        wanted = set(args.levels.split(","))
        levels = [(i, s) for i, s in levels if s in wanted]
    if not levels:
        print("soak: no level scenes to play")
        return 2
    rng = random.Random(args.seed)
    ok = True
    with BundleServer(os.path.join(args.content, "bundles")) as origin:
        if not args.no_autopilot:
            passed, message = soak_autopilot(binary, args.content, args, origin)
            print(("ok   " if passed else "FAIL ") + message, flush=True)
            ok = passed
        for index, name in levels:
            passed, message = soak_level(binary, args.content, index, name, args, rng, origin)
            print(("ok   " if passed else "FAIL ") + message, flush=True)
            ok = ok and passed
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
