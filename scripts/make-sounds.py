#!/usr/bin/env python3
"""Writes the interface sounds into assets/sounds/ as 16-bit mono WAV files.

Every sound is synthesised here from sine tones with short fades (no recording and no sound of
any other program is used); running the script again gives the same bytes. The files are
committed, so the build needs neither this script nor anything it uses beyond Python itself.
"""
import math
import os
import struct
import wave

RATE = 24000
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def tone(freq, ms, volume=0.35, attack=6, release=40, harmonics=(1.0, 0.25, 0.08)):
    """One note: a sine with a few harmonics, a quick attack and an exponential fall."""
    count = int(RATE * ms / 1000)
    samples = []
    for i in range(count):
        t = i / RATE
        value = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        value /= sum(harmonics)
        envelope = min(1.0, i / (RATE * attack / 1000)) * math.exp(-t * 1000 / (ms * 0.9))
        tail = count - i
        if tail < RATE * release / 1000:
            envelope *= tail / (RATE * release / 1000)
        samples.append(value * envelope * volume)
    return samples


def silence(ms):
    return [0.0] * int(RATE * ms / 1000)


def chain(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def glide(start, end, ms, volume=0.3):
    """A tone sliding from one pitch to another."""
    count = int(RATE * ms / 1000)
    phase = 0.0
    out = []
    for i in range(count):
        freq = start + (end - start) * i / count
        phase += 2 * math.pi * freq / RATE
        envelope = min(1.0, i / (RATE * 0.006)) * min(1.0, (count - i) / (RATE * 0.03))
        out.append(math.sin(phase) * envelope * volume)
    return out


def write(name, samples):
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767))
                                  for s in samples))


# Pitches of the notes used below (equal temperament, A4 = 440 Hz).
C5, D5, E5, F5, G5, A5, B5, C6, E6, G6 = 523.25, 587.33, 659.25, 698.46, 783.99, 880.0, 987.77, 1046.5, 1318.5, 1568.0
G4, A4 = 392.0, 440.0

SOUNDS = {
    "join": chain(tone(C5, 110), tone(G5, 200)),
    "leave": chain(tone(G5, 110), tone(C5, 200)),
    "disconnect": chain(tone(E5, 90), tone(C5, 90), tone(G4, 220)),
    "user_join": chain(tone(E5, 90, 0.25), tone(A5, 160, 0.25)),
    "user_leave": chain(tone(A5, 90, 0.25), tone(E5, 160, 0.25)),
    "mute": tone(A4, 120, 0.3),
    "unmute": tone(A5, 120, 0.3),
    "deafen": chain(tone(E5, 80, 0.3), tone(A4, 140, 0.3)),
    "undeafen": chain(tone(A4, 80, 0.3), tone(E5, 140, 0.3)),
    "stream_start": glide(C5, C6, 220),
    "stream_stop": glide(C6, C5, 220),
    "ptt_on": tone(D5, 60, 0.2, release=20),
    "ptt_off": tone(A4, 60, 0.2, release=20),
    # The rings loop: each ends in a pause so the loop breathes.
    "ring_incoming": chain(tone(E6, 140), tone(C6, 140), tone(E6, 140), tone(C6, 200), silence(900)),
    "ring_outgoing": chain(tone(A4, 420, 0.22, release=80), silence(1600)),
    "message": chain(tone(G5, 70, 0.3), tone(C6, 150, 0.3)),
    "mention": chain(tone(C6, 70, 0.32), tone(E6, 70, 0.32), tone(G6, 170, 0.32)),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for sound_name, sound in SOUNDS.items():
        write(sound_name, sound)
