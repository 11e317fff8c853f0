#!/usr/bin/env python3
"""Synthesises the game's sound effects and music bed (Python 3 standard library only).

    python3 tools/synth_sounds.py            # writes Assets/Resources/Sounds/*.wav
    python3 tools/synth_sounds.py --check    # exit 1 if a committed file differs from what this makes

Every sound is made from sine partials, shaped noise and envelopes with a fixed seed, so the output
is the same bytes on every run: the committed files are exactly what this script writes.
Mono, 16-bit, 22050 Hz keeps them small.
"""

import argparse
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Resources", "Sounds"))


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(dst, src, start=0, gain=1.0, wrap=False):
    """Adds src into dst from sample `start`; with wrap, a tail past the end continues at the front."""
    n = len(dst)
    for i, s in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += s * gain


def envelope(n, attack, decay):
    """Linear attack (s) then exponential decay with time constant `decay` (s)."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        out.append((i / a if i < a else 1.0) * math.exp(-max(0.0, t - attack) / decay))
    return out


def lowpass(samples, cutoff):
    """One-pole low-pass at `cutoff` Hz."""
    k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def normalise(samples, peak):
    m = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / m for s in samples]


def katana_hit(seed, body_hz, slash_cutoff, length):
    """A blade cutting into a body: a low thud with a falling pitch under a short, damp slash of noise."""
    rng = random.Random(seed)
    n = int(length * RATE)
    env = envelope(n, 0.002, length / 5)
    phase, thud = 0.0, []
    for i in range(n):
        t = i / RATE
        hz = body_hz * (0.55 + 0.45 * math.exp(-t / 0.04))
        phase += 2 * math.pi * hz / RATE
        thud.append(math.sin(phase) * env[i])
    slash_env = envelope(n, 0.001, 0.035)
    slash = lowpass(highpass(noise(rng, n), 300.0), slash_cutoff)
    slash = [s * e for s, e in zip(slash, slash_env)]
    out = [0.0] * n
    mix_into(out, thud, gain=1.0)
    mix_into(out, normalise(slash, 1.0), gain=0.6)
    return normalise(out, 0.9)


def blade_clash(seed, base_hz, length):
    """Steel on steel: inharmonic partials ringing out after a bright click."""
    rng = random.Random(seed)
    n = int(length * RATE)
    out = [0.0] * n
    for ratio, gain, decay in ((1.0, 1.0, 0.35), (2.76, 0.6, 0.22), (5.40, 0.4, 0.12), (8.93, 0.25, 0.07)):
        hz = base_hz * ratio * (1.0 + rng.uniform(-0.01, 0.01))
        env = envelope(n, 0.0005, decay * length)
        detune = rng.uniform(0.5, 2.0)  # slow beating between two close partials
        for i in range(n):
            t = i / RATE
            out[i] += gain * env[i] * (math.sin(2 * math.pi * hz * t) + 0.5 * math.sin(2 * math.pi * (hz + detune) * t))
    click = highpass(noise(rng, int(0.01 * RATE)), 2000.0)
    click = [s * (1 - i / len(click)) for i, s in enumerate(click)]
    mix_into(out, normalise(click, 1.0), gain=0.8)
    return normalise(out, 0.85)


def tone(hz, seconds, attack, decay, harmonics=((1, 1.0), (2, 0.3), (3, 0.15))):
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    return [env[i] * sum(g * math.sin(2 * math.pi * hz * h * i / RATE) for h, g in harmonics) for i in range(n)]


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def level_clear():
    """A bright rising pentatonic run that lands on a held chord."""
    out = silence(1.8)
    run = [72, 74, 76, 79, 81, 84]
    for k, note in enumerate(run):
        mix_into(out, tone(midi_hz(note), 0.5, 0.005, 0.18), start=int(k * 0.07 * RATE), gain=0.5)
    for note in (72, 76, 79, 84):
        mix_into(out, tone(midi_hz(note), 1.35, 0.01, 0.45), start=int(0.45 * RATE), gain=0.35)
    return normalise(out, 0.9)


def music_bed():
    """Two bars at 120 bpm (4 s) that loop without a seam: every tail wraps round to the start."""
    bar = 2.0
    out = silence(2 * bar)
    beat = bar / 4
    rng = random.Random(7)
    # Bass on each beat, a minor pentatonic figure.
    for k, note in enumerate([45, 45, 48, 50, 45, 45, 52, 50]):
        mix_into(out, tone(midi_hz(note), 0.6, 0.01, 0.25, ((1, 1.0), (2, 0.5))), start=int(k * beat * RATE), gain=0.45, wrap=True)
    # A soft pad chord per bar.
    for b, chord in enumerate(([57, 60, 64], [55, 59, 62])):
        for note in chord:
            mix_into(out, tone(midi_hz(note), bar + 0.5, 0.3, 0.9, ((1, 1.0), (2, 0.1))), start=int(b * bar * RATE), gain=0.12, wrap=True)
    # Off-beat ticks of filtered noise, like a shaker.
    for k in range(16):
        tick = highpass(noise(rng, int(0.05 * RATE)), 4000.0)
        tick = [s * math.exp(-i / (0.01 * RATE)) for i, s in enumerate(tick)]
        mix_into(out, tick, start=int((k + 0.5) * beat / 2 * RATE), gain=0.12, wrap=True)
    return normalise(out, 0.7)


SOUNDS = {
    "KatanaHit0": lambda: katana_hit(101, 140.0, 3500.0, 0.30),
    "KatanaHit1": lambda: katana_hit(102, 110.0, 2500.0, 0.35),
    "KatanaHit2": lambda: katana_hit(103, 170.0, 5000.0, 0.25),
    "BladeClash0": lambda: blade_clash(201, 880.0, 0.6),
    "BladeClash1": lambda: blade_clash(202, 1170.0, 0.5),
    "LevelClear": level_clear,
    "MusicBed": music_bed,
}


def wav_bytes(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files instead of writing")
    parser.add_argument("--out", default=ROOT, help="output folder (default: Assets/Resources/Sounds)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    differ = []
    for name, make in SOUNDS.items():
        target = os.path.join(args.out, name + ".wav")
        if args.check:
            tmp = target + ".check"
            wav_bytes(tmp, make())
            with open(tmp, "rb") as a:
                fresh = a.read()
            os.remove(tmp)
            try:
                with open(target, "rb") as b:
                    same = b.read() == fresh
            except FileNotFoundError:
                same = False
            if not same:
                differ.append(name)
        else:
            wav_bytes(target, make())
            print(target)
    if differ:
        print("differs from the committed files: " + ", ".join(differ), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
