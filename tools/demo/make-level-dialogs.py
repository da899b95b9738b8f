#!/usr/bin/env python3
"""Writes the dialogs over a running level: "LevelLostScreen" with its map
and replay buttons, the in-game menu "IngameMenuScreen" (the options'
sliders and check boxes, the untimed box and the resume and leave buttons),
and the mini map "MiniMapScreen" with its cell sprites.

The files are their own (demo/main/level_dialogs_*.xml and
demo/main/level_dialogs/); the package's library list and class list keep
what other scripts put there. The button, check box and slider kits come
from make-game-screens.py and make-option-rooms.py.

Run from the repository root: python3 tools/demo/make-level-dialogs.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
screens = importlib.import_module("make-game-screens")
options = importlib.import_module("make-option-rooms")

DEMO = "demo"
PACKAGE = "main"
ART = "level_dialogs"

box, frame, track, movie, still, write = (package.box, package.frame, package.track, package.movie, package.still,
                                         package.write)
text, dialog_frames = screens.text, screens.dialog_frames
GOLD = screens.GOLD
DIALOG_LENGTH = 20
# The lost dialog keeps the size and red of the level's result plate.
LOST_W, LOST_H = 480, 240
MENU_W, MENU_H = 560, 560
MAP_W, MAP_H = 860, 600
CELL = 32
# The whip's reach circle: scaled by reach / 10, it spans the reach in cells of 32.
RING = 640


def ring(size, width, colour):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
        return colour if size / 2 - width <= d <= size / 2 else (0, 0, 0, 0)
    return pixel


def disc(size, colour):
    def pixel(x, y):
        return colour if math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) <= size / 2 else (0, 0, 0, 0)
    return pixel


SPRITES = [
    # name, width, height, pixel, offset of the picture in its movie
    ("MiniMap_Sand", CELL, CELL, box((200, 170, 110, 255), (170, 140, 90, 255), CELL, CELL, 1), (0, 0)),
    ("MiniMap_Stone", CELL, CELL, box((120, 120, 130, 255), (90, 90, 100, 255), CELL, CELL, 1), (0, 0)),
    ("MiniMap_Lock", CELL, CELL, box((230, 190, 60, 255), (120, 90, 20, 255), CELL, CELL, 3), (0, 0)),
    ("MiniMap_Piece", CELL, CELL, box((60, 110, 220, 255), (230, 230, 255, 255), CELL, CELL, 3), (0, 0)),
    ("MiniMap_Exit", CELL, CELL, box((40, 170, 70, 255), (230, 255, 230, 255), CELL, CELL, 3), (0, 0)),
    ("MiniMap_scull", 16, 16, disc(16, (240, 240, 240, 255)), (-8, -8)),
    ("MiniMap_Border", CELL, 6, box((60, 40, 20, 255), (60, 40, 20, 255), CELL, 6, 1), (0, 13)),
    ("MiniMap_torch", 12, 12, disc(12, (255, 140, 30, 255)), (-6, 10)),
    ("MiniMap_Player", 24, 24, disc(24, (220, 40, 40, 255)), (4, 4)),
    ("minimap_red_circle", RING, RING, ring(RING, 12, (230, 30, 30, 200)), (16 - RING // 2, 16 - RING // 2)),
    ("Whip_symbol", 64, 64, box((150, 90, 40, 255), GOLD, 64, 64, 4), (-32, -32)),
]


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("lost_back", LOST_W, LOST_H, box((150, 40, 40, 255), GOLD, LOST_W, LOST_H, 4))
    picture("ingame_menu_back", MENU_W, MENU_H, box((40, 60, 90, 255), GOLD, MENU_W, MENU_H, 4))
    picture("map_back", MAP_W, MAP_H, box((20, 30, 40, 255), GOLD, MAP_W, MAP_H, 4))
    for name, width, height, pixel, _ in SPRITES:
        picture(name.lower() + "_pic", width, height, pixel)
    return pictures


def lasting(kind, name, depth, x, y, **extra):
    return track(kind, name, depth, 0, DIALOG_LENGTH, [frame(x, y, tween=0)], **extra)


def button(name, depth, x, y, caption):
    """A game button and its caption, lasting through "show" and "hide"."""
    return [lasting("library", name, depth, x, y, definition="game_button"),
            text(name + "Label", depth + 1, x, y + 11, caption, screens.BUTTON_W, length=DIALOG_LENGTH)]


FADES = [("show", 0), ("hide", 10)]
FADE_STOPS = [(9, "stop", None), (19, "stop", None)]


def lost_dialog():
    children = [dialog_frames("back", 0, -LOST_W // 2, -LOST_H // 2, definition="lost_back"),
                text("message", 1, -LOST_W // 2 + 20, -80, "Time is up", LOST_W - 40, size=28, height=50,
                     length=DIALOG_LENGTH)]
    children += button("ReplayButton", 2, -LOST_W // 2 + 20, 30, "Try again")
    children += button("MapButton", 4, LOST_W // 2 - 20 - screens.BUTTON_W, 30, "Island map")
    return movie("LevelLostScreen", DIALOG_LENGTH, 30, FADES, FADE_STOPS, children)


def ingame_menu():
    children = [dialog_frames("back", 0, -MENU_W // 2, -MENU_H // 2, definition="ingame_menu_back"),
                text("title", 1, -MENU_W // 2, -MENU_H // 2 + 15, "Paused", MENU_W, size=30, length=DIALOG_LENGTH,
                     height=44)]
    depth = 2
    for name, caption, y in options.SLIDERS:
        children.append(text(name + "Label", depth, -250, y - 44, caption, 150, size=20, align="left",
                             length=DIALOG_LENGTH))
        children.append(lasting("library", name, depth + 1, -60, y - 40, definition="opt_slider"))
        depth += 2
    boxes = options.BOXES + [("UntimedButton", "Untimed play", 130)]
    for name, caption, y in boxes:
        children.append(lasting("library", name, depth, -250, y - 40, definition="game_checkbox"))
        label = "UntimedText" if name == "UntimedButton" else name + "Label"
        children.append(text(label, depth + 1, -215, y - 40, caption, 300, size=20, align="left",
                             length=DIALOG_LENGTH))
        depth += 2
    # The resume button takes the options' OK place; the two leave buttons share one place,
    # only one of them shows in any level, and each holds its own caption so that it hides with it.
    children += button("ResumeButton", depth, -250, 150, "Resume")
    children.append(lasting("library", "BackToIslandButton", depth + 2, 50, 150, definition="ingame_island_button"))
    children.append(lasting("library", "BackToMenuButton", depth + 3, 50, 150, definition="ingame_mainmenu_button"))
    return movie("IngameMenuScreen", DIALOG_LENGTH, 30, FADES, FADE_STOPS, children)


def mini_map():
    sprites = []
    for name, width, height, _, (dx, dy) in SPRITES:
        sprites.append(movie(name, 1, 30, [], [], [
            still("library", "pic", 0, dx, dy, definition=name.lower() + "_pic")]))
    place = movie("minimap_place", 1, 30, [], [], [
        # The map is drawn about the place's origin. Over "PlaceButton", the
        # back button's strip, a click strikes nothing.
        track("library", "PlaceButton", 0, 0, 1,
              [frame(-screens.BUTTON_W // 2 - 10, MAP_H // 2 - 70, sx=(screens.BUTTON_W + 20) / 16.0, sy=64 / 16.0,
                     alpha=1, tween=0)], definition="gbtn_hit"),
        still("library", "BackButton", 1, -screens.BUTTON_W // 2, MAP_H // 2 - 60, definition="game_button"),
        text("BackLabel", 2, -screens.BUTTON_W // 2, MAP_H // 2 - 49, "Back", screens.BUTTON_W),
    ])
    screen = movie("MiniMapScreen", DIALOG_LENGTH, 30, FADES, FADE_STOPS, [
        dialog_frames("back", 0, -MAP_W // 2, -MAP_H // 2, definition="map_back"),
        lasting("library", "place", 1, 0, 0, definition="minimap_place"),
    ])
    return sprites + [place, screen]


def screen_movies():
    definitions = [lost_dialog(), ingame_menu()] + mini_map()
    definitions += [screens.captioned_button("ingame_island_button", "Island map"),
                    screens.captioned_button("ingame_mainmenu_button", "Main menu")]
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


CLASSES = [("LevelLostScreen", "LevelLostScreen"), ("IngameMenuScreen", "IngameMenuScreen"),
           ("MiniMapScreen", "MapScreen"), ("ingame_island_button", "CButtonControl"),
           ("ingame_mainmenu_button", "CButtonControl")]


def main():
    pictures = write_pictures()
    images = package.picture_definitions(f"{PACKAGE}\\{ART}", pictures)
    screens.write_screen_library(PACKAGE, ART, images, screen_movies(), CLASSES)


if __name__ == "__main__":
    main()
