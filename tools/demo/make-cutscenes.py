#!/usr/bin/env python3
"""Writes the cutscenes and the questions around a quest level into the
demo's "cuts" package:

- the cutscene screen movie under both its names, "IntroScreen" and
  "CutSceneScreen": a black backdrop and a "SkipButton";
- the intro's scenes "CutScene_1_1" and "CutScene_1_2_nofade" (entered
  without the dark fade) and the second cutscene's "CutScene_2_1" and
  "CutScene_2_2". Their frame labels cue sounds: a voice-over of class
  "VoiceOvers" (longer than its scene in the first scene of each cutscene,
  shorter in the second), a "_nostop" loop in the first scene and its "_stop"
  in the second;
- the yes/no questions "TimedScreen", "InGameTimedScreen" and
  "DialogConfirmSkipTutorial";
- the sounds in demo/Audio/Audio.xml, among them the music "CutScene_2", made
  from WAV files that tools/audio/make-demo-sounds.py writes.

The files are the package's own (demo/cuts/cutscenes_*.xml and
demo/cuts/cutscenes/); the library list, the class list and the sound list
keep what other scripts put there.

Run from the repository root: python3 tools/demo/make-cutscenes.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
screens = importlib.import_module("make-game-screens")

DEMO = "demo"
PACKAGE = "cuts"
ART = "cutscenes"
LIBRARY_FILES = [f"{PACKAGE}\\{ART}_images.xml", f"{PACKAGE}\\{ART}_movies.xml"]
FPS = 30
SCENE_FRAMES = 150  # five seconds

frame, track, movie, still, write = package.frame, package.track, package.movie, package.still, package.write
text, backdrop = screens.text, screens.backdrop
BUTTON_W = screens.BUTTON_W

# Each scene: its backdrop colour, the disc crossing it, its caption and its
# cues as (frame, label).
SCENES = {
    "CutScene_1_1": ((40, 70, 140, 255), (250, 210, 80), "Long ago, a ship sailed for the islands...",
                     [(0, "voice_cut_1_1"), (20, "cut_wind_nostop")]),
    "CutScene_1_2_nofade": ((150, 80, 40, 255), (250, 240, 200), "...and the sea took it to the first shore.",
                            [(0, "voice_cut_1_2"), (60, "cut_wind_stop")]),
    "CutScene_2_1": ((30, 110, 60, 255), (240, 120, 60), "The first island lies behind you.",
                     [(0, "voice_cut_2_1"), (20, "cut_drums_nostop")]),
    "CutScene_2_2": ((90, 40, 110, 255), (120, 220, 240), "Beyond the reef, the second one waits.",
                     [(0, "voice_cut_2_2"), (60, "cut_drums_stop")]),
}
# Name, WAV file, class, and whether it streams (the music).
SOUNDS = [
    ("voice_cut_1_1", "voice_cut_1_1.wav", "VoiceOvers", False),
    ("voice_cut_1_2", "voice_cut_1_2.wav", "VoiceOvers", False),
    ("voice_cut_2_1", "voice_cut_2_1.wav", "VoiceOvers", False),
    ("voice_cut_2_2", "voice_cut_2_2.wav", "VoiceOvers", False),
    ("cut_wind", "cut_wind.wav", "Effects", False),
    ("cut_drums", "cut_drums.wav", "Effects", False),
    ("CutScene_2", "cutscene_2_music.wav", "Music", True),
]
QUESTIONS = [
    ("TimedScreen", "TimedScreen", "Play this level against the clock?"),
    ("InGameTimedScreen", "InGameTimedScreen", "Change the clock and play the level again?"),
    ("DialogConfirmSkipTutorial", "SkipTutorialScreen", "Skip the tutorial?"),
]
SCREEN_CLASSES = [("IntroScreen", "IntroScreen"), ("CutSceneScreen", "CutsceneScreen")]


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    for name, (fill, disc_colour, _, _) in SCENES.items():
        picture(f"{name}_back", 16, 16, lambda x, y, fill=fill: fill)
        picture(f"{name}_disc", 96, 96, package.disc(disc_colour, 96))
    return pictures


def scene(name, caption, cues):
    """The backdrop, a disc crossing from left to right and the caption; the timeline stops at its end."""
    last = SCENE_FRAMES - 1
    # A key every ten frames, each tweened over its ten frames towards the next.
    crossing = [frame(-400 + 700 * k / last, -120 - 60 * (k / last) * (1 - k / last), tween=1, length=10)
                for k in range(0, SCENE_FRAMES, 10)] + [frame(300, -120)]
    return movie(name, SCENE_FRAMES, FPS, [(label, at) for at, label in cues], [(last, "stop", None)], [
        backdrop("back", 0, f"{name}_back", -512, -384, 64, 48, length=SCENE_FRAMES),
        track("library", "disc", 1, 0, SCENE_FRAMES, crossing, regx=48, regy=48, definition=f"{name}_disc"),
        text("caption", 2, -400, 180, caption, 800, size=30, length=SCENE_FRAMES, height=44),
    ])


def cutscene_screen(name):
    """The screen stands at the layout's centre; the skip button sits at the bottom right."""
    return movie(name, 1, FPS, [], [], [
        backdrop("back", 0, "scr_black", -512, -384, 64, 48),
        still("library", "SkipButton", 1, 512 - BUTTON_W - 30, 300, definition="game_button"),
        text("SkipLabel", 2, 512 - BUTTON_W - 30, 311, "Skip", BUTTON_W),
    ])


def movies():
    definitions = [cutscene_screen(name) for name, _ in SCREEN_CLASSES]
    definitions += [scene(name, caption, cues) for name, (_, _, caption, cues) in SCENES.items()]
    for name, _, question in QUESTIONS:
        definitions += screens.yes_no_dialog(name, question)
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


def merge_sounds():
    """The cutscenes' sounds in their own block of the sound list."""
    package.merge_sound_block("The cutscenes' voice-overs, loops and music.", [
        f'<Sound name="{name}" source="Audio\\{source}" class="{kind}"'
        + (' streaming="true" defaultvolume="0.6"' if streams else "") + "/>"
        for name, source, kind, streams in SOUNDS])


def main():
    pictures = write_pictures()
    write(os.path.join(DEMO, PACKAGE, f"{ART}_images.xml"), package.picture_definitions(f"{PACKAGE}\\{ART}", pictures))
    write(os.path.join(DEMO, PACKAGE, f"{ART}_movies.xml"), movies())
    package.merge_library_list(PACKAGE, LIBRARY_FILES)
    package.merge_meta(os.path.join(DEMO, f"{PACKAGE}_libraries_meta.xml"),
                       [(name, screens.class_nugget(name, movie_class))
                        for name, movie_class in SCREEN_CLASSES + [(q, c) for q, c, _ in QUESTIONS]])
    merge_sounds()


if __name__ == "__main__":
    main()
