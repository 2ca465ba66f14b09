#!/usr/bin/env python3
"""Writes the game's own small sound clips (WAV, 16-bit mono) into content/sounds/.

Every clip is synthesised here, so the sound content is ours: a button click, menu and level
music loops, punches and kicks, hits, deaths, a roar, shots and the stomp's boom. Run it again to
regenerate; the output is the same every time.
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


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def sweep(f0, f1, seconds, volume, attack=0.002, release=0.1, shape=math.sin):
    # A tone gliding from f0 to f1 (a thump, a groan), phase kept continuous.
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(volume * envelope(i, n, attack, release) * shape(phase))
    return out


def lowpass(samples, k):
    # One-pole smoothing: k near 0 keeps only the low end.
    out, y = [], 0.0
    for x in samples:
        y += k * (x - y)
        out.append(y)
    return out


def growl(seconds, pitch, rng, volume, fall=0.0):
    # A voice-like rasp: a buzzy tone with jitter through two resonances.
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = pitch * (1 - fall * i / n) * (1 + 0.04 * math.sin(2 * math.pi * 7 * i / RATE)) + rng.uniform(-6, 6)
        phase += 2 * math.pi * f / RATE
        buzz = (phase / math.pi) % 2 - 1
        out.append(volume * envelope(i, n, 0.05, 0.3) * buzz)
    a = lowpass(out, 0.08)
    b = lowpass(out, 0.3)
    return [0.7 * x + 0.5 * (y - x) for x, y in zip(a, b)]


def punch(rng, pitch):
    return mix(lowpass(noise(0.12, 0.7, rng, 45), 0.5), sweep(pitch * 1.6, pitch * 0.6, 0.16, 0.7, 0.001, 0.08))


def shot(rng):
    crack = noise(0.05, 0.9, rng, 60)
    tail = lowpass(noise(0.45, 0.5, rng, 9), 0.15)
    return mix(crack, tail, sweep(160, 50, 0.2, 0.5, 0.001, 0.15))


def stomp(rng):
    boom = sweep(70, 28, 0.9, 0.9, 0.002, 0.6)
    rumble = lowpass(noise(1.0, 0.6, rng, 3), 0.04)
    debris = [s * (1 if rng.random() < 0.02 else 0.15) for s in noise(0.9, 0.4, rng, 4)]
    return mix(boom, rumble, lowpass(debris, 0.4))


def hit(rng):
    return mix(lowpass(noise(0.1, 0.6, rng, 40), 0.25), sweep(140, 70, 0.12, 0.6, 0.001, 0.08))


def death(rng, pitch):
    return mix(growl(0.9, pitch, rng, 0.5, fall=0.45), hit(rng))


def roar(rng):
    return mix(growl(1.3, 95, rng, 0.55), [s * 0.5 for s in lowpass(noise(1.3, 0.6, rng, 1.2), 0.1)])


def click():
    return mix(tone(1400, 0.03, 0.35, 0.001, 0.02), [0.0] * int(0.025 * RATE) + tone(2100, 0.04, 0.25, 0.001, 0.03))


NOTE = {"A2": 110.0, "C3": 130.81, "D3": 146.83, "E3": 164.81, "F3": 174.61, "G3": 196.0, "A3": 220.0,
        "C4": 261.63, "D4": 293.66, "E4": 329.63, "G4": 392.0, "A4": 440.0, "B3": 246.94, "F2": 87.31,
        "G2": 98.0}


def drum(kind, rng):
    if kind == "kick":
        return sweep(120, 40, 0.22, 0.8, 0.001, 0.15)
    if kind == "snare":
        return mix(lowpass(noise(0.16, 0.45, rng, 22), 0.6), sweep(220, 160, 0.08, 0.25, 0.001, 0.05))
    return [s * 0.5 for s in noise(0.04, 0.3, rng, 80)]  # hat


def place(out, clip, at):
    for i, s in enumerate(clip):
        if at + i < len(out):
            out[at + i] += s


def song(bars, bpm, chords, pattern, rng, lead=None):
    # Bars of four beats: a chord pad, a bass on the root, drums from the pattern, an optional lead.
    beat = int(RATE * 60 / bpm)
    out = [0.0] * (beat * 4 * bars)
    for b in range(bars):
        root, third, fifth = (NOTE[n] for n in chords[b % len(chords)])
        start = b * 4 * beat
        for f, v in ((root, 0.07), (third, 0.06), (fifth, 0.06)):
            place(out, [s * (0.7 + 0.3 * math.sin(i / RATE * 2)) for i, s in enumerate(tone(f * 2, 4 * beat / RATE, v, 0.2, 0.3))], start)
        for k in range(8):
            place(out, sweep(root, root, beat / 2 / RATE, 0.22, 0.005, 0.08, shape=lambda p: 0.7 * math.sin(p) + 0.3 * math.sin(2 * p)), start + k * beat // 2)
        for step, kind in enumerate(pattern):
            if kind != ".":
                place(out, drum({"k": "kick", "s": "snare", "h": "hat"}[kind], rng), start + step * beat // 4)
        if lead:
            for step, name in enumerate(lead[b % len(lead)]):
                if name != ".":
                    place(out, tone(NOTE[name] * 2, beat / RATE * 0.9, 0.09, 0.01, 0.15), start + step * beat)
    peak = max(abs(s) for s in out) or 1.0
    return [s * 0.8 / peak for s in out]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")
    out_dir = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(7)
    level_beat = "k.h.s.h.k.k.s.hh"
    menu_beat = "k...s...k.k.s..."
    clips = {
        "click": click(),
        "music": song(8, 124, [("A2", "C3", "E3"), ("F2", "A2", "C3"), ("C3", "E3", "G3"), ("G2", "B3", "D3")],
                      level_beat, rng),
        "music_menu": song(8, 96, [("D3", "F3", "A3"), ("A2", "C3", "E3"), ("C3", "E3", "G3"), ("G2", "B3", "D3")],
                           menu_beat, rng, lead=[["D4", "E4", "A3", "."], ["C4", ".", "E4", "G4"],
                                                 ["E4", "D4", "C4", "."], ["B3", ".", "D4", "."]]),
        "punch": punch(rng, 90),
        "kick": punch(rng, 65),
        "hit": hit(rng),
        "death": death(rng, 150),
        "death_monster": death(rng, 80),
        "roar": roar(rng),
        "shot": shot(rng),
        "stomp": stomp(rng),
    }
    for name, samples in clips.items():
        write(os.path.join(out_dir, name + ".wav"), samples)


if __name__ == "__main__":
    main()
