#!/usr/bin/env python3
"""Synthesizes the game's sounds as 16-bit mono 44.1 kHz WAV files into assets/sounds.

Every clip draws its noise from its own fixed seed, so the output is the same on each run.

Usage: tools/make_sounds.py [--out DIR]   (DIR defaults to assets/sounds in the repo)
"""

import argparse
import array
import json
import math
import os
import random
import sys
import wave

RATE = 44100
TAU = 2.0 * math.pi


def seconds(n):
    return int(round(n * RATE))


def silence(length):
    return [0.0] * seconds(length)


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def lowpass_coef(cutoff):
    return 1.0 - math.exp(-TAU * cutoff / RATE)


def lowpass(samples, cutoff):
    a = lowpass_coef(cutoff)
    y = 0.0
    out = []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    return [x - y for x, y in zip(samples, lowpass(samples, cutoff))]


def noise(rng, length):
    return [rng.uniform(-1.0, 1.0) for _ in range(seconds(length))]


def add(dest, src, at=0.0, gain=1.0, wrap=False):
    """Mixes src into dest from time at; with wrap the tail folds round to the start (for loops)."""
    start = seconds(at)
    n = len(dest)
    for i, v in enumerate(src):
        j = start + i
        if wrap:
            j %= n
        elif j >= n:
            break
        dest[j] += v * gain


def sweep_tone(length, freq, env, harmonics=((1, 1.0),)):
    """A tone whose frequency and envelope are functions of time; harmonics are (multiple, level)."""
    out = []
    phase = 0.0
    for i in range(seconds(length)):
        t = i / RATE
        phase += TAU * freq(t) / RATE
        out.append(env(t) * sum(level * math.sin(k * phase) for k, level in harmonics))
    return out


def attack_decay(attack, decay):
    def env(t):
        rise = min(1.0, t / attack) if attack > 0 else 1.0
        return rise * math.exp(-t / decay)

    return env


def edge_fades(samples, fade_in=0.002, fade_out=0.012):
    """Ramps both ends so a clip never starts or stops with a click."""
    n_in, n_out = seconds(fade_in), seconds(fade_out)
    n = len(samples)
    for i in range(min(n_in, n)):
        samples[i] *= i / n_in
    for i in range(min(n_out, n)):
        samples[n - 1 - i] *= i / n_out
    return samples


def normalized(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


# ---------------------------------------------------------------- effects

def button_click():
    out = silence(0.07)
    add(out, sweep_tone(0.07, lambda t: 1500.0 - 7000.0 * t, attack_decay(0.001, 0.012), ((1, 1.0), (2, 0.2))))
    rng = random.Random(11)
    click = lowpass(noise(rng, 0.004), 6000.0)
    add(out, [v * (1.0 - i / len(click)) for i, v in enumerate(click)], gain=0.4)
    return normalized(edge_fades(out, 0.0005, 0.01), 0.45)


def popup_arrive():
    length = 0.55
    rng = random.Random(12)
    raw = noise(rng, length)
    # Band-passed noise whose band climbs, for the whoosh.
    y1 = y2 = 0.0
    whoosh = []
    for i, x in enumerate(raw):
        t = i / RATE
        cutoff = 300.0 + 2700.0 * (t / length) ** 1.5
        y1 += lowpass_coef(cutoff) * (x - y1)
        y2 += lowpass_coef(cutoff * 0.35) * (y1 - y2)
        whoosh.append((y1 - y2) * math.sin(math.pi * min(1.0, t / 0.32)) ** 2)
    out = silence(length)
    add(out, normalized(whoosh, 1.0), gain=0.35)
    bell = ((1, 1.0), (2, 0.25), (3, 0.06))
    add(out, sweep_tone(0.4, lambda t: midi_hz(84), attack_decay(0.004, 0.12), bell), at=0.14, gain=0.5)
    add(out, sweep_tone(0.3, lambda t: midi_hz(91), attack_decay(0.004, 0.09), bell), at=0.24, gain=0.55)
    return normalized(edge_fades(out), 0.5)


def baloon_pop():
    length = 0.25
    rng = random.Random(13)
    burst = lowpass(noise(rng, length), 5500.0)
    burst = [v * attack_decay(0.0005, 0.016)(i / RATE) for i, v in enumerate(burst)]
    out = silence(length)
    add(out, normalized(burst, 1.0))
    thump = sweep_tone(length, lambda t: 55.0 + 95.0 * math.exp(-t / 0.03), attack_decay(0.002, 0.05))
    add(out, thump, gain=0.5)
    return normalized(edge_fades(out, 0.0003), 0.8)


def toy_pop():
    length = 0.45

    def freq(t):
        wobble = 1.0 + 0.13 * math.sin(TAU * 15.0 * t) * math.exp(-t / 0.22)
        return (430.0 + 620.0 * math.exp(-t / 0.09)) * wobble

    out = sweep_tone(length, freq, attack_decay(0.004, 0.15), ((1, 1.0), (2, 0.35), (3, 0.15)))
    return normalized(edge_fades(out), 0.6)


def bell_note(note, length, decay):
    return sweep_tone(length, lambda t: midi_hz(note), attack_decay(0.003, decay), ((1, 1.0), (2, 0.3), (3, 0.08)))


def plus_sec():
    out = silence(0.55)
    add(out, bell_note(84, 0.3, 0.12))
    add(out, bell_note(91, 0.44, 0.18), at=0.11)
    return normalized(edge_fades(out), 0.6)


def minus_sec():
    out = silence(0.6)
    soft = ((1, 1.0), (3, 0.11), (5, 0.04))
    add(out, sweep_tone(0.3, lambda t: midi_hz(79), attack_decay(0.006, 0.13), soft))
    add(out, sweep_tone(0.45, lambda t: midi_hz(72) * (1.0 - 0.04 * t), attack_decay(0.006, 0.17), soft), at=0.14)
    return normalized(edge_fades(out), 0.55)


def bomb_sound():
    length = 1.1
    rng = random.Random(17)
    out = silence(length)
    boom = sweep_tone(length, lambda t: 38.0 + 55.0 * math.exp(-t / 0.12), attack_decay(0.008, 0.32))
    add(out, boom)
    rumble = lowpass(lowpass(noise(rng, length), 180.0), 180.0)
    env = attack_decay(0.015, 0.42)
    add(out, normalized([v * env(i / RATE) for i, v in enumerate(rumble)], 1.0), gain=0.7)
    crack = lowpass(noise(rng, 0.2), 1200.0)
    env = attack_decay(0.002, 0.04)
    add(out, normalized([v * env(i / RATE) for i, v in enumerate(crack)], 1.0), gain=0.25)
    return normalized(edge_fades(out, 0.001, 0.05), 0.65)


# ---------------------------------------------------------------- music

BPM = 104.0
STEP = 60.0 / BPM / 2.0  # one eighth note
BARS = 4

# (step, length in steps, midi note); one bar per line: C, Am, F, G.
MELODY = [
    (0, 1, 67), (1, 1, 72), (2, 2, 76), (4, 2, 79), (6, 2, 76),
    (8, 1, 69), (9, 1, 72), (10, 2, 76), (12, 2, 81), (14, 2, 79),
    (16, 2, 77), (18, 2, 81), (20, 1, 79), (21, 1, 77), (22, 2, 76),
    (24, 2, 74), (26, 2, 79), (28, 1, 77), (29, 1, 76), (30, 2, 74),
]
CHORDS = [(60, 64, 67), (60, 64, 69), (60, 65, 69), (59, 62, 67)]
BASS = [(48, 55), (45, 52), (41, 48), (43, 50)]


def pluck(note, hold, level):
    """A marimba-like note that rings a little past its written length, then fades."""
    length = hold + 0.3
    f = midi_hz(note)
    out = []
    for i in range(seconds(length)):
        t = i / RATE
        p = TAU * f * t
        tone = math.sin(p) + 0.22 * math.exp(-t / 0.08) * math.sin(2 * p) + 0.08 * math.exp(-t / 0.04) * math.sin(3 * p)
        env = min(1.0, t / 0.004) * math.exp(-t / 0.4)
        if t > hold:
            env *= max(0.0, 1.0 - (t - hold) / 0.3)
        out.append(level * env * tone)
    return out


def bass_note(note, hold, level):
    f = midi_hz(note)
    out = []
    for i in range(seconds(hold + 0.05)):
        t = i / RATE
        p = TAU * f * t
        env = min(1.0, t / 0.01) * math.exp(-t / 0.7)
        if t > hold:
            env *= max(0.0, 1.0 - (t - hold) / 0.05)
        out.append(level * env * (math.sin(p) + 0.15 * math.sin(2 * p)))
    return out


def music():
    out = [0.0] * seconds(BARS * 8 * STEP)
    for step, steps, note in MELODY:
        add(out, pluck(note, steps * STEP, 0.5), at=step * STEP, wrap=True)
    rng = random.Random(18)
    shaker = highpass(noise(rng, 0.06), 4000.0)
    shaker = [v * math.exp(-i / RATE / 0.015) for i, v in enumerate(shaker)]
    kick = sweep_tone(0.2, lambda t: 50.0 + 70.0 * math.exp(-t / 0.025), attack_decay(0.002, 0.07))
    for bar in range(BARS):
        base = bar * 8 * STEP
        root, fifth = BASS[bar]
        for beat, note in enumerate((root, fifth, root, fifth)):
            add(out, bass_note(note, 1.8 * STEP, 0.42), at=base + beat * 2 * STEP, wrap=True)
        for off in (2, 6):
            for note in CHORDS[bar]:
                add(out, pluck(note, 0.6 * STEP, 0.09), at=base + off * STEP, wrap=True)
        for beat in (0, 4):
            add(out, kick, at=base + beat * STEP, gain=0.3, wrap=True)
        for eighth in range(1, 8, 2):
            add(out, shaker, at=base + eighth * STEP, gain=0.07, wrap=True)
    # No edge fades: the clip loops and every tail already wraps to its start.
    return normalized(out, 0.5)


SOUNDS = {
    "ButtonClick": button_click,
    "PopupArrive": popup_arrive,
    "BaloonPop": baloon_pop,
    "ToyPop": toy_pop,
    "PlusSec": plus_sec,
    "MinusSec": minus_sec,
    "BombSound": bomb_sound,
    "Music": music,
}


def write_wav(path, samples):
    pcm = array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(repo, "assets", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    manifest = {}
    for name, make in sorted(SOUNDS.items()):
        samples = make()
        write_wav(os.path.join(args.out, name + ".wav"), samples)
        manifest[name] = {"file": name + ".wav", "length": round(len(samples) / RATE, 3)}
    with open(os.path.join(args.out, "manifest.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(manifest, f, indent=2, sort_keys=True)
        f.write("\n")
    print("wrote %d sounds to %s" % (len(manifest), args.out))


if __name__ == "__main__":
    main()
