#!/usr/bin/env python3
"""Writes the game's sounds and their list: data/SoundAssetList.csv and the
tones in data/Sounds/ (16-bit PCM WAV, mono, 22050 Hz). Every sample comes
from integer arithmetic (triangle waves with linear envelopes), so the bytes
are the same on every machine.

  key 1  music.wav      a short phrase of notes, streamed, looped by the game
  key 2  city_loop.wav  a low hum the city view loops
  key 3  click.wav      the interface click

Run from the repository root: python3 tools/sounds/make_sounds.py
With --check it writes nothing and fails when a committed file differs.
"""
import os
import struct
import sys

# The shared writer lies one folder up; no bytecode left in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from shipped_files import write_or_check  # noqa: E402

RATE = 22050

# system, keyID, volume (percent), distance (0: not positional), streamed,
# file names, weighting.
ROWS = [
    ("game", 1, 60, 0, 1, "music.wav", ""),
    ("game", 2, 40, 0, 0, "city_loop.wav", ""),
    ("game", 3, 80, 0, 0, "click.wav", ""),
]
HEADER = "system,keyID,volume,distance,streamed,filename(s),weighting"


def triangle(period, amplitude, count, phase=0):
    """count samples of a triangle wave of `period` samples (an integer)."""
    out = []
    for i in range(count):
        p = (i + phase) % period
        half = period // 2
        # Rises from -amplitude to +amplitude over half the period, then falls.
        if p < half:
            v = -amplitude + (2 * amplitude * p) // half
        else:
            v = amplitude - (2 * amplitude * (p - half)) // (period - half)
        out.append(v)
    return out


def envelope(samples, attack, release):
    n = len(samples)
    out = []
    for i, v in enumerate(samples):
        if i < attack:
            v = v * i // attack
        if n - i < release:
            v = v * (n - i) // release
        out.append(v)
    return out


def music():
    # Periods in samples (about C5, E5, G5, E5, D5, C5), 0.25 s each.
    notes = [84, 67, 56, 67, 75, 84]
    out = []
    for period in notes:
        out += envelope(triangle(period, 6000, RATE // 4), 200, 1500)
    return out


def city_loop():
    # One second of two low tones; whole periods so the loop joins cleanly.
    low = triangle(210, 3000, RATE)
    high = triangle(105, 1500, RATE)
    return [a + b for a, b in zip(low, high)]


def click():
    return envelope(triangle(20, 12000, RATE // 40), 10, RATE // 40 - 10)


def wav(samples):
    data = b"".join(struct.pack("<h", max(-32768, min(32767, v))) for v in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def sound_list():
    lines = [HEADER]
    for row in ROWS:
        lines.append(",".join(str(cell) for cell in row))
    return ("\n".join(lines) + "\n").encode("ascii")


def files():
    return {
        os.path.join("data", "SoundAssetList.csv"): sound_list(),
        os.path.join("data", "Sounds", "music.wav"): wav(music()),
        os.path.join("data", "Sounds", "city_loop.wav"): wav(city_loop()),
        os.path.join("data", "Sounds", "click.wav"): wav(click()),
    }


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    root = args[0] if args else "."
    check = "--check" in sys.argv[1:]
    write_or_check({os.path.join(root, name): content for name, content in files().items()}, check,
                   "tools/sounds/make_sounds.py")


if __name__ == "__main__":
    main()
