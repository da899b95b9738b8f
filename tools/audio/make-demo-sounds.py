#!/usr/bin/env python3
"""Writes the demo game's sounds into demo/Audio: short 16-bit mono WAV files
synthesised here from sine tones with simple envelopes. The output is the same
on every run. Run from anywhere: python3 tools/audio/make-demo-sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo", "Audio")


def tone(freqs, seconds, volume=0.5, attack=0.005, release=0.05, vibrato=0.0):
    """A sum of sines with a linear attack and release; vibrato in Hz of wobble."""
    frames = int(RATE * seconds)
    samples = []
    for i in range(frames):
        t = i / RATE
        envelope = min(1.0, t / attack if attack else 1.0, (seconds - t) / release if release else 1.0)
        wobble = 1.0 + 0.02 * math.sin(2 * math.pi * vibrato * t) if vibrato else 1.0
        value = sum(math.sin(2 * math.pi * f * wobble * t) for f in freqs) / len(freqs)
        samples.append(volume * max(0.0, envelope) * value)
    return samples


def sweep(start, end, seconds, volume=0.5):
    """A sine gliding from start to end Hz, fading out."""
    frames = int(RATE * seconds)
    phase = 0.0
    samples = []
    for i in range(frames):
        f = start + (end - start) * i / frames
        phase += 2 * math.pi * f / RATE
        samples.append(volume * (1 - i / frames) * math.sin(phase))
    return samples


def whoosh(seconds, seed, volume=0.4):
    """Smoothed noise swelling and fading, the same for the same seed."""
    draw = random.Random(seed)
    frames = int(RATE * seconds)
    level = 0.0
    samples = []
    for i in range(frames):
        level += 0.08 * (draw.uniform(-1.0, 1.0) - level)
        samples.append(volume * math.sin(math.pi * i / frames) * level * 4.0)
    return samples


def melody(notes, beat):
    """Notes as (frequency, beats); each fades out before the next, so the whole loops cleanly."""
    samples = []
    for freq, beats in notes:
        samples += tone([freq, freq * 2], beat * beats, volume=0.35, attack=0.01, release=beat * beats * 0.6)
    return samples


def save(name, samples):
    with wave.open(os.path.join(OUT, name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    os.makedirs(OUT, exist_ok=True)
    c, e, g, a = 261.63, 329.63, 392.00, 440.00
    save("menu_theme.wav", melody([(c, 1), (e, 1), (g, 1), (e, 1), (a, 1), (g, 1), (e, 1), (g, 1)], 0.25))
    save("button_enter.wav", tone([1200], 0.04, volume=0.3, release=0.03))
    save("button_click.wav", tone([800, 1600], 0.06, volume=0.5, release=0.05))
    save("button_leave.wav", tone([900], 0.04, volume=0.3, release=0.03))
    save("match_1.wav", sweep(600, 900, 0.15))
    save("match_2.wav", sweep(700, 1050, 0.15))
    save("match_3.wav", sweep(800, 1200, 0.15))
    # The board's sounds.
    save("chip_select.wav", tone([1000, 1500], 0.05, volume=0.4, release=0.04))
    save("chip_move.wav", sweep(500, 800, 0.12, volume=0.4))
    save("wrong_move.wav", sweep(400, 200, 0.2, volume=0.4))
    save("create_explosive_2.wav", tone([330, 495], 0.3, volume=0.5, release=0.2))
    save("create_explosive_4.wav", tone([330, 495, 660], 0.35, volume=0.5, release=0.25))
    save("create_explosive_hv.wav", sweep(300, 1500, 0.25))
    save("create_crossfire.wav", tone([587, 880], 0.3, volume=0.5, release=0.2, vibrato=12.0))
    save("create_match_all.wav", melody([(c * 2, 1), (e * 2, 1), (g * 2, 1)], 0.08))
    for number, (name, pitch) in enumerate([("sand", 300), ("grass", 420), ("dry", 520), ("snow", 700), ("stone", 200)]):
        save(f"tile_broken_{name}.wav", whoosh(0.15, number) + tone([pitch], 0.08, volume=0.3, release=0.06))
    save("casing_broken.wav", tone([150, 230], 0.25, volume=0.5, release=0.2))
    save("wind_storm.wav", whoosh(1.0, 10, volume=0.5))
    for number in range(1, 6):
        save(f"wind_{number}.wav", whoosh(0.4 + 0.05 * number, 10 + number))
    save("boss_free.wav", melody([(g, 1), (c * 2, 1), (e * 2, 1), (g * 2, 2)], 0.12))
    save("habitat_get.wav", melody([(e * 2, 1), (a * 2, 1)], 0.1))
    save("dialog_open.wav", sweep(500, 1000, 0.2, volume=0.4))
    d, f = 293.66, 349.23
    save("menu_music.wav", melody([(a, 2), (f, 1), (d, 1), (e, 2), (c, 1), (e, 1)], 0.3))
    # The power-ups' sounds.
    save("flare_use.wav", sweep(400, 2000, 0.3, volume=0.4) + whoosh(0.2, 20, volume=0.3))
    save("shovel_use.wav", whoosh(0.12, 21, volume=0.5) + whoosh(0.12, 22, volume=0.5))
    save("rifle_use.wav", whoosh(0.08, 23, volume=0.7) + sweep(900, 150, 0.15, volume=0.4))
    save("trap_use.wav", tone([220, 660], 0.08, volume=0.5, release=0.03) + tone([180], 0.2, volume=0.4, release=0.15))
    save("freeze.wav", tone([1320, 1760, 2640], 0.6, volume=0.3, release=0.4, vibrato=20.0))
    save("earthquake.wav", tone([45, 60, 90], 1.5, volume=0.6, release=0.6, vibrato=6.0))
    save("fertile_soil.wav", melody([(c, 1), (e, 1), (g, 1), (c * 2, 1)], 0.1))
    save("vantage_point.wav", sweep(300, 600, 0.4, volume=0.4) + tone([600, 900], 0.2, volume=0.3, release=0.15))
    save("tea_use.wav", melody([(g, 1), (e, 1), (g, 2)], 0.12))
    save("shotgun_use.wav", whoosh(0.1, 24, volume=0.8) + whoosh(0.25, 25, volume=0.4))
    save("tnt_use.wav", sweep(1200, 600, 0.3, volume=0.3) + whoosh(0.5, 26, volume=0.8))
    save("key_exit.wav", melody([(c * 2, 1), (g * 2, 1), (c * 4, 2)], 0.1))
    beep = tone([880], 0.1, volume=0.4, release=0.05)
    save("low_on_time.wav", beep + [0.0] * int(RATE * 0.15) + beep + [0.0] * int(RATE * 0.45))
    # An achievement's pop-up.
    save("flower.wav", melody([(e * 2, 1), (g * 2, 1), (a * 2, 1), (e * 4, 2)], 0.09))
    save("voice_intro.wav", tone([180, 360, 540], 1.0, volume=0.4, attack=0.05, release=0.2, vibrato=5.0))
    # The cutscenes: a voice-over longer than its five-second scene and one shorter, each twice; a
    # wind and a drum loop; the second cutscene's music.
    for name, pitch, seconds in [("1_1", 170, 6.0), ("1_2", 200, 1.5), ("2_1", 150, 6.0), ("2_2", 190, 1.5)]:
        save(f"voice_cut_{name}.wav", tone([pitch, pitch * 2, pitch * 3], seconds, volume=0.35, attack=0.05,
                                           release=0.3, vibrato=4.0))
    save("cut_wind.wav", whoosh(1.0, 40, volume=0.3))
    drum = tone([70, 110], 0.12, volume=0.6, release=0.1)
    save("cut_drums.wav", (drum + [0.0] * int(RATE * 0.13)) * 2)
    save("cutscene_2_music.wav", melody([(d, 2), (a, 1), (f, 1), (g, 2), (e, 2)], 0.3))
    # The level screen: its music, the view's sounds, the chapter's spoken title.
    b = 246.94
    save("level_music_3.wav", melody([(e, 1), (g, 1), (a, 2), (g, 1), (e, 1), (d, 2)], 0.3))
    save("level_music_4.wav", melody([(a, 1), (c * 2, 1), (b, 1), (g, 1), (a, 2), (e, 2)], 0.3))
    save("level_music_6.wav", melody([(d, 1), (f, 1), (d, 1), (a, 1), (f, 2), (d, 2)], 0.22))
    save("rotating_key.wav", tone([140, 280], 0.25, volume=0.4, release=0.1, vibrato=30.0) + sweep(300, 700, 0.2))
    save("swing.wav", whoosh(0.35, 30, volume=0.4))
    save("entering_cove.wav", tone([220, 330, 440], 0.8, volume=0.35, attack=0.05, release=0.3, vibrato=4.0))
    # A cascade rises a step each further match in a row; coins clink more the more there are.
    for step in range(11):
        save(f"cascade_{step}.wav", sweep(500 * 1.07 ** step, 750 * 1.07 ** step, 0.12, volume=0.3))
    save("coin_0.wav", [0.0] * int(RATE * 0.01))
    for coins in range(1, 6):
        clink = tone([2000, 3000], 0.05, volume=0.3, release=0.04)
        save(f"coin_{coins}.wav", sum(([*clink, *([0.0] * int(RATE * 0.03))] for _ in range(coins)), []))
    for size in range(3, 8):
        save(f"match_size_{size}.wav", melody([(c * 2 ** (k / 12), 1) for k in range(0, 2 * size, 2)], 0.05))
    save("match_explosive_2.wav", whoosh(0.3, 31, volume=0.6))
    save("match_explosive_4.wav", whoosh(0.45, 32, volume=0.7))
    save("match_line_blast.wav", sweep(1500, 300, 0.3, volume=0.4))
    save("match_crossfire.wav", sweep(1500, 300, 0.2, volume=0.4) + sweep(300, 1500, 0.2, volume=0.4))
    save("match_match_all.wav", melody([(g * 2, 1), (e * 2, 1), (c * 2, 1), (g, 1)], 0.07))
    # The quest objects: a torch's crackle and its lighting, a lock showing and a key turning in it,
    # the vines' creak, a root breaking, a found item.
    save("torch.wav", whoosh(1.5, 40, volume=0.25))
    save("torch_on.wav", sweep(200, 900, 0.25, volume=0.4) + whoosh(0.3, 41, volume=0.5))
    save("lock_show.wav", tone([330, 495], 0.2, volume=0.4, release=0.1))
    save("key_turn.wav", tone([700], 0.05, volume=0.5, release=0.03) + tone([1050], 0.08, volume=0.5, release=0.05))
    save("vines.wav", tone([90, 135], 0.8, volume=0.35, attack=0.1, release=0.3, vibrato=3.0))
    save("root_broken.wav", whoosh(0.2, 42, volume=0.6) + sweep(400, 120, 0.2, volume=0.4))
    save("item_found.wav", melody([(g * 2, 1), (c * 4, 2)], 0.1))


if __name__ == "__main__":
    main()
