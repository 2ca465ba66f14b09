#!/usr/bin/env python3
"""Writes the game's own small sound clips (WAV, 16-bit mono) into content/sounds/.

Every clip is synthesised here, so the sound content is ours: clicks, a music loop, punches,
a roar and shots. Run it again to regenerate; the output is the same every time.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def envelope(i, n, attack=0.01, release=0.2):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / (release * RATE)) if release > 0 else 1.0
    return a * r


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.05):
    n = int(seconds * RATE)
    return [volume * envelope(i, n, attack, release) * math.sin(2 * math.pi * freq * i / RATE) for i in range(n)]


def noise(seconds, volume, rng, decay):
    n = int(seconds * RATE)
    return [volume * math.exp(-decay * i / RATE) * (rng.random() * 2 - 1) for i in range(n)]


def music(seconds):
    # A short loop: a bass line and a pulse on a minor chord progression.
    notes = [110.0, 130.81, 146.83, 98.0]
    n = int(seconds * RATE)
    beat = n // len(notes)
    out = []
    for i in range(n):
        f = notes[min(i // beat, len(notes) - 1)]
        t = i / RATE
        s = 0.25 * math.sin(2 * math.pi * f * t) + 0.1 * math.sin(2 * math.pi * f * 2 * t)
        s *= 0.6 + 0.4 * (1 if (i // (beat // 4)) % 2 == 0 else 0)
        out.append(s)
    return out


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")
    out_dir = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(7)
    clips = {
        "click": tone(1200, 0.08, 0.4, 0.001, 0.04),
        "music": music(8.0),
        "punch": [a + b for a, b in zip(noise(0.18, 0.6, rng, 30), tone(90, 0.18, 0.5, 0.001, 0.1))],
        "roar": [s * (0.5 + 0.5 * math.sin(2 * math.pi * 6 * i / RATE)) for i, s in enumerate(noise(1.2, 0.5, rng, 1.5))],
        "shot": noise(0.25, 0.8, rng, 18),
    }
    for name, samples in clips.items():
        write(os.path.join(out_dir, name + ".wav"), samples)


if __name__ == "__main__":
    main()
