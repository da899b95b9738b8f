#!/usr/bin/env python3
"""Writes the menu's options dialog, the credits screen and the more-games
switch: "OptionsScreen" with its three volume sliders and three check boxes,
"credits" with its "text" layer and the tall "credits_text", and
"moregames.xml", which switches the menu's more-games button on.

The files are their own (demo/main/rooms_options_*.xml and
demo/main/rooms_options/); the package's library list and class list keep
what other scripts put there. The pieces of the button and check box kit and
the dialog's fades come from make-game-screens.py.

Run from the repository root: python3 tools/demo/make-option-rooms.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
screens = importlib.import_module("make-game-screens")

DEMO = "demo"
PACKAGE = "main"
ART = "rooms_options"
# The address the demo's more-games button hands to the desktop.
MORE_GAMES_ADDRESS = "https://quarnel.example.org/demo-games"

box, frame, track, movie, still, write = (package.box, package.frame, package.track, package.movie, package.still,
                                         package.write)
text, backdrop, dialog_frames = screens.text, screens.backdrop, screens.dialog_frames
GOLD = screens.GOLD

TRACK_W, TRACK_H = 220, 10
KNOB_W, KNOB_H = 20, 28
# The cursor's left edge runs from 0 to this over the slider's ten frames.
TRACK_TRAVEL = TRACK_W - KNOB_W
SLIDER_FRAMES = 10


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("opt_back", 560, 460, box((50, 60, 110, 255), GOLD, 560, 460, 4))
    picture("opt_track", TRACK_W, TRACK_H, box((20, 20, 30, 255), (120, 120, 140, 255), TRACK_W, TRACK_H, 1))
    picture("opt_fill", 16, TRACK_H - 4, lambda x, y: (90, 200, 120, 255))
    picture("opt_knob", KNOB_W, KNOB_H, box((200, 170, 80, 255), (255, 255, 255, 255), KNOB_W, KNOB_H))
    picture("opt_knob_over", KNOB_W, KNOB_H, box((255, 230, 120, 255), (255, 255, 255, 255), KNOB_W, KNOB_H))
    picture("credits_back", 64, 48, box((10, 20, 40, 255), (10, 20, 40, 255), 64, 48, 1))
    picture("credits_band", 1024, 90, box((30, 40, 80, 255), GOLD, 1024, 90, 3))
    return pictures


# --- The slider kit ---

def stops(count):
    """Every frame stops: code alone chooses the frame."""
    return [(k, "stop", None) for k in range(count)]


def slider_kit():
    area_x, area_y = (TRACK_W + 20) / 16.0, KNOB_H / 16.0
    fill_scale = (TRACK_W - 4) / 16.0 / SLIDER_FRAMES
    progress_frames = [frame(2, 2, sx=fill_scale * (k + 1), tween=0) for k in range(SLIDER_FRAMES)]
    knob_frames = [frame(TRACK_TRAVEL * k / (SLIDER_FRAMES - 1), -(KNOB_H - TRACK_H) / 2, tween=0)
                   for k in range(SLIDER_FRAMES)]
    return [
        movie("opt_slider_hitbox", 1, 30, [], [], [
            track("library", "area", 0, 0, 1, [frame(-10, -(KNOB_H - TRACK_H) / 2, sx=area_x, sy=area_y, alpha=1,
                                                     tween=0)], definition="gbtn_hit")]),
        movie("opt_knob_hitbox", 1, 30, [], [], [
            track("library", "area", 0, 0, 1, [frame(0, 0, sx=KNOB_W / 16.0, sy=KNOB_H / 16.0, alpha=1, tween=0)],
                  definition="gbtn_hit")]),
        # "leave" and "over" faces, each holding on its second frame.
        movie("opt_slider_cursor", 4, 30, screens.state_labels(["leave", "over"]), screens.state_stops(2),
              screens.state_faces(["opt_knob", "opt_knob_over"])
              + [track("library", "hitbox", 2, 0, 4, [frame(0, 0, tween=0)], definition="opt_knob_hitbox")]),
        # One more tenth of the track filled on each frame.
        movie("opt_slider_progress", SLIDER_FRAMES, 30, [], stops(SLIDER_FRAMES), [
            track("library", "fill", 0, 0, SLIDER_FRAMES, progress_frames, definition="opt_fill")]),
        # The timeline carries the cursor from the track's left end to its right end.
        movie("opt_slider", SLIDER_FRAMES, 30, [], stops(SLIDER_FRAMES), [
            track("library", "track", 0, 0, SLIDER_FRAMES, [frame(0, 0, tween=0)], definition="opt_track"),
            track("library", "progress", 1, 0, SLIDER_FRAMES, [frame(0, 0, tween=0)], definition="opt_slider_progress"),
            track("library", "hitbox", 2, 0, SLIDER_FRAMES, [frame(0, 0, tween=0)], definition="opt_slider_hitbox"),
            track("library", "cursor", 3, 0, SLIDER_FRAMES, knob_frames, definition="opt_slider_cursor"),
        ]),
    ]


# --- The options dialog (it stands at the layout's centre) ---

SLIDERS = [("MusicSlider", "Music", -150), ("SoundSlider", "Sound", -100), ("VoiceSlider", "Voice", -50)]
BOXES = [("FullScreenButton", "Full screen", 10), ("CustomCursorButton", "Game cursor", 50),
         ("TutorialButton", "Tutorials", 90)]
DIALOG_LENGTH = 20


def lasting(kind, name, depth, x, y, **extra):
    """A child that stays through "show" and "hide"."""
    return track(kind, name, depth, 0, DIALOG_LENGTH, [frame(x, y, tween=0)], **extra)


def options_dialog():
    children = [
        dialog_frames("back", 0, -280, -230, definition="opt_back"),
        text("title", 1, -280, -215, "Options", 560, size=30, length=DIALOG_LENGTH, height=44),
    ]
    depth = 2
    for name, caption, y in SLIDERS:
        children.append(text(name + "Label", depth, -250, y - 4, caption, 150, size=20, align="left",
                             length=DIALOG_LENGTH))
        children.append(lasting("library", name, depth + 1, -60, y, definition="opt_slider"))
        depth += 2
    for name, caption, y in BOXES:
        children.append(lasting("library", name, depth, -250, y, definition="game_checkbox"))
        children.append(text(name + "Label", depth + 1, -215, y, caption, 300, size=20, align="left",
                             length=DIALOG_LENGTH))
        depth += 2
    children.append(lasting("library", "OkButton", depth, -100, 160, definition="game_button"))
    children.append(text("OkLabel", depth + 1, -100, 171, "OK", screens.BUTTON_W, length=DIALOG_LENGTH))
    return movie("OptionsScreen", DIALOG_LENGTH, 30, [("show", 0), ("hide", 10)], [(9, "stop", None), (19, "stop", None)],
                 children)


# --- The credits ---

CREDITS = [
    ("Quarnel", 34), ("", 20), ("A match-three puzzle adventure", 20), ("", 40),
    ("Game design", 26), ("The Quarnel team", 20), ("", 30),
    ("Engine", 26), ("TarnEngine developers", 20), ("", 30),
    ("Programming", 26), ("Board rules", 20), ("Screens and controls", 20), ("Sound mixer", 20),
    ("Software renderer", 20), ("", 30),
    ("Art", 26), ("Drawn by the demo scripts", 20), ("", 30),
    ("Sound", 26), ("Generated tones", 20), ("", 30),
    ("Testing", 26), ("Everyone who played", 20), ("", 60),
    ("Thank you for playing!", 28),
]
CREDITS_WIDTH = 262


def wrapped_lines(words, size):
    """How many lines the column needs for the words: DejaVu Sans averages about 0.6 em a character."""
    return max(1, math.ceil(len(words) * 0.6 * size / CREDITS_WIDTH))


def credits_movies():
    lines = []
    y = 0
    for depth, (words, size) in enumerate(CREDITS):
        count = wrapped_lines(words, size)
        if words:
            lines.append(text(f"line{depth}", depth, 0, y, words, CREDITS_WIDTH, size=size,
                              height=count * (size + 10)))
        y += count * (size + 10) + 4
    return [
        movie("credits_text", 1, 30, [], [], lines),
        # The layer the scrolling text passes under: a band with the title at the top.
        movie("credits_layer", 1, 30, [], [], [
            still("library", "band", 0, -512, -384, definition="credits_band"),
            text("title", 1, -512, -364, "Credits", 1024, size=40, colour="0xFFE080", height=56),
        ]),
        movie("credits", 1, 30, [], [], [
            backdrop("back", 0, "credits_back", -512, -384, 16, 16),
            still("library", "text", 1, 0, 0, definition="credits_layer"),
        ]),
    ]


def screen_movies():
    definitions = slider_kit() + [options_dialog()] + credits_movies()
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


CLASSES = [("OptionsScreen", "OptionsScreen"), ("credits", "CreditsScreen")]


MORE_GAMES = f"""<?xml version="1.0" encoding="utf-8"?>
<!-- The menu's more-games button: shown, and leading to the demo's page. -->
<MoreGames>
  <moregames state="ON" url="{MORE_GAMES_ADDRESS}"/>
</MoreGames>
"""


def main():
    pictures = write_pictures()
    images = package.picture_definitions(f"{PACKAGE}\\{ART}", pictures)
    screens.write_screen_library(PACKAGE, ART, images, screen_movies(), CLASSES)
    write(os.path.join(DEMO, "moregames.xml"), MORE_GAMES)


if __name__ == "__main__":
    main()
