#!/usr/bin/env python3
"""Writes the win sound pelkarun/resources/yippee.wav: a short rising tone, 16-bit mono PCM."""
import math
import struct
import sys
import wave

RATE = 22050
SECONDS = 0.35
START_HZ, END_HZ = 660.0, 1320.0


def samples():
    count = int(RATE * SECONDS)
    phase = 0.0
    for i in range(count):
        t = i / count
        freq = START_HZ * (END_HZ / START_HZ) ** t  # an octave up, evenly in pitch
        phase += 2 * math.pi * freq / RATE
        # Short fade in and out, so that it starts and ends without a click.
        envelope = min(1.0, i / (0.02 * RATE), (count - i) / (0.05 * RATE))
        yield int(12000 * envelope * (math.sin(phase) + 0.25 * math.sin(2 * phase)))


def main(path):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples()))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "pelkarun/resources/yippee.wav")
