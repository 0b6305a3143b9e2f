#!/usr/bin/env python3
"""Measures rendered sound files (16-bit mono WAV, as vantaro_render_sounds writes them).

For each file: duration, peak and loudness (the RMS of the loudest 50 ms) in dBFS, the
DC offset, the step from the last sample back to the first against the signal's typical
step (what a loop's seam must stay under), an envelope drawn in characters, the share of
energy in each octave band (of the first two seconds), and the strongest note in the first tenth of a second.

    analyse_sounds.py FILE.wav...
"""

import math
import struct
import sys
import wave

BANDS = [62, 125, 250, 500, 1000, 2000, 4000, 8000]
ENVELOPE_MARKS = " .:-=+*#%@"
NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def read(path):
    with wave.open(path, "rb") as file:
        if file.getsampwidth() != 2 or file.getnchannels() != 1:
            raise SystemExit(f"{path}: 16-bit mono expected")
        rate = file.getframerate()
        frames = file.readframes(file.getnframes())
    count = len(frames) // 2
    return rate, [value / 32768.0 for value in struct.unpack(f"<{count}h", frames)]


def dbfs(value):
    return 20 * math.log10(value) if value > 0 else float("-inf")


def loudness(samples, rate):
    window = min(len(samples), int(0.05 * rate))
    loudest = 0.0
    for first in range(0, len(samples) - window + 1, max(1, window // 2)):
        chunk = samples[first:first + window]
        loudest = max(loudest, sum(x * x for x in chunk) / window)
    return math.sqrt(loudest)


def envelope(samples, columns=40):
    size = max(1, len(samples) // columns)
    levels = []
    for first in range(0, size * columns, size):
        chunk = samples[first:first + size] or [0.0]
        levels.append(max(abs(x) for x in chunk))
    top = max(levels) or 1.0
    return "".join(ENVELOPE_MARKS[min(9, int(9.99 * level / top))] for level in levels)


def goertzel_power(samples, rate, hz):
    coefficient = 2 * math.cos(2 * math.pi * hz / rate)
    previous = before = 0.0
    for x in samples:
        previous, before = x + coefficient * previous - before, previous
    return previous * previous + before * before - coefficient * previous * before


def band_energy(samples, rate, hz):
    """Energy through an octave-wide band-pass (a biquad of 0 dB peak gain) centred on hz."""
    w = 2 * math.pi * hz / rate
    alpha = math.sin(w) / (2 * math.sqrt(2))
    a0 = 1 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0
    x1 = x2 = y1 = y2 = energy = 0.0
    for x in samples:
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        energy += y * y
    return energy


def band_shares(samples, rate):
    clip = samples[: int(2 * rate)]
    energies = [band_energy(clip, rate, hz) for hz in BANDS]
    total = sum(energies) or 1.0
    return [energy / total for energy in energies]


def strongest_note(samples, rate):
    clip = samples[int(0.01 * rate): int(0.1 * rate)]
    best, best_power = None, 0.0
    for midi in range(48, 109):
        power = goertzel_power(clip, rate, 440 * 2 ** ((midi - 69) / 12))
        if power > best_power:
            best, best_power = midi, power
    return f"{NOTE_NAMES[best % 12]}{best // 12 - 1}" if best is not None else "-"


def seam(samples):
    steps = sorted(abs(b - a) for a, b in zip(samples, samples[1:]))
    typical = steps[int(0.99 * (len(steps) - 1))] if steps else 0.0
    return abs(samples[0] - samples[-1]), typical


def main(paths):
    print(f"{'clip':24} {'sec':>5} {'peak':>6} {'loud':>6} {'dc':>8} {'seam':>7} {'p99':>7} {'note':>4}  "
          + " ".join(f"{hz:>4}" for hz in BANDS) + "  envelope")
    for path in paths:
        rate, samples = read(path)
        name = path.rsplit("/", 1)[-1].removesuffix(".wav")
        peak = max(abs(x) for x in samples)
        dc = sum(samples) / len(samples)
        jump, typical = seam(samples)
        shares = band_shares(samples, rate)
        print(f"{name:24} {len(samples) / rate:5.2f} {dbfs(peak):6.1f} {dbfs(loudness(samples, rate)):6.1f} "
              f"{dc:8.5f} {jump:7.4f} {typical:7.4f} {strongest_note(samples, rate):>4}  "
              + " ".join(f"{100 * share:4.0f}" for share in shares) + f"  {envelope(samples)}")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    main(sys.argv[1:])
