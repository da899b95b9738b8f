#!/usr/bin/env python3
"""Writes the dialogs over a running level: the results of a won level
"LevelCompleteScreen" (its statistic movie "LevelStatistic" with the score,
coins, caption, reward place, the four places of the map pieces and the
quest, journal and equipment buttons; the four map pieces
"LevelComplete_piece_1".."4", the bosses, the story item, the equipment
blueprints "<name>_symbol", the glow effect "alfa_photo" and the counting
and piece sounds), "LevelLostScreen" with its map and replay buttons, the in-game menu "IngameMenuScreen" (the options'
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
camp = importlib.import_module("make-camp")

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
# The results: a green plate; the map pieces are quarters of a 128 square, shown 50 units square.
RESULT_W, RESULT_H = 620, 470
RESULT_FILL = (40, 140, 70, 255)
PIECE = 64
PIECE_PLACE = (-250, -70)  # the top-left piece's place; the others right of it and below
PIECE_STEP = 50
RESULT_BUTTON_W, RESULT_BUTTON_H = 180, 44
PARCHMENT = (235, 215, 160, 255)
SEA = (60, 120, 190, 255)
ISLAND = (90, 160, 70, 255)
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


def map_piece(quarter):
    """A quarter of the map piece: parchment with sea and an island, the quarters 1 2 / 3 4."""
    ox, oy = PIECE * (quarter % 2), PIECE * (quarter // 2)

    def pixel(x, y):
        gx, gy = ox + x, oy + y
        if gx < 3 or gy < 3 or gx > 124 or gy > 124:
            return (120, 80, 30, 255)
        d = math.hypot(gx + 0.5 - 64, gy + 0.5 - 64)
        if d < 34:
            return ISLAND
        return SEA if d < 54 else PARCHMENT
    return pixel


def boss_face(hue):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 40, y + 0.5 - 40)
        if d > 38:
            return (0, 0, 0, 0)
        return (30, 20, 10, 255) if d > 34 or (abs(x - 28) < 4 and abs(y - 32) < 4) or (abs(x - 52) < 4 and abs(y - 32) < 4) \
            else hue + (255,)
    return pixel


BOSS_HUES = [(200, 90, 40), (60, 140, 200), (90, 170, 60), (170, 80, 170), (200, 170, 50),
             (120, 120, 130), (210, 120, 140), (60, 170, 160), (150, 110, 70), (220, 60, 60)]
# Equipment whose "<name>_symbol" this script draws already for the mini map.
SYMBOL_OWNERS = {"Whip"}


def symbols():
    return [(short, colour) for short, _, colour, _ in camp.EQUIPMENT.values() if short not in SYMBOL_OWNERS]


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("result_back", RESULT_W, RESULT_H, box(RESULT_FILL, GOLD, RESULT_W, RESULT_H, 4))
    picture("result_slot", 250, 190, box((30, 100, 55, 255), GOLD, 250, 190, 2))
    picture("result_map_slot", 2 * PIECE_STEP + 8, 2 * PIECE_STEP + 8,
            box((30, 100, 55, 255), GOLD, 2 * PIECE_STEP + 8, 2 * PIECE_STEP + 8, 2))
    for quarter in range(4):
        picture(f"result_piece_{quarter + 1}", PIECE, PIECE, map_piece(quarter))
    for k, hue in enumerate(BOSS_HUES):
        picture(f"result_boss_{k}", 80, 80, boss_face(hue))
    picture("result_boss_red", 80, 80, disc(80, (230, 30, 30, 90)))
    picture("result_story_item", 64, 64, box((240, 230, 200, 255), (140, 90, 40, 255), 64, 64, 5))
    for short, colour in symbols():
        picture(f"symbol_{short.lower()}", 64, 64, box(colour + (255,), GOLD, 64, 64, 4))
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


def result_button(definition, caption):
    return screens.captioned_button(definition, caption, RESULT_BUTTON_W, RESULT_BUTTON_H)


def still_picture(name, picture, depth, x, y):
    return still("library", name, depth, x, y, definition=picture + "")


def result_statistic():
    """The statistic movie, about the dialog's centre."""
    left, top = -RESULT_W // 2, -RESULT_H // 2
    px, py = PIECE_PLACE
    children = [
        text("TextLevel", 1, left + 20, top + 18, "[Stage], level [1]: [0]% done", RESULT_W - 40, size=26,
             height=36),
        text("BossText", 2, left + 20, top + 18, "[Environment]: the [Animal Name] is caught!", RESULT_W - 40,
             size=26, height=36),
        text("TextFinalBoss", 3, left + 20, top + 56, "The whole island is free!", RESULT_W - 40, size=18,
             colour="0xFFE080"),
        text("ScoreLabel", 4, left + 30, top + 76, "Score", 120, size=20, align="left"),
        text("score_count", 5, left + 130, top + 76, "0", 150, size=20, colour="0xFFE080", align="left"),
        text("CoinsLabel", 6, 20, top + 76, "Coins", 120, size=20, align="left"),
        text("coins_count", 7, 120, top + 76, "0", 150, size=20, colour="0xFFE080", align="left"),
        text("MapLabel", 8, px - 10, py - 32, "Map pieces", 2 * PIECE_STEP + 20, size=16),
        still("library", "map_slot", 9, px - 4, py - 4, definition="result_map_slot"),
        still("library", "BossPlace", 10, px + PIECE_STEP, py + PIECE_STEP, definition="result_place"),
        still("library", "StoryPlace", 11, 20, -80, definition="result_story_place"),
        text("Text", 12, 20, -72, "A blueprint found:", 250, size=18),
        text("Text_no", 13, 20, -72, "No blueprint this time", 250, size=18),
        still("library", "equipment", 14, 145, 0, definition="result_place"),
        still("library", "particle_glow_equipment", 15, 145, 0, definition="result_place"),
        text("StoryText", 16, 20, 60, "", 250, size=18, colour="0xFFE080", height=50),
        text("Text_journal", 17, -290, 120, "A journal page waits", 200, size=15),
        text("Text_journal_no", 18, -290, 120, "No new journal page", 200, size=15),
        still("library", "particle_glow_journal", 19, -200, 172, definition="result_place"),
        still("library", "JournalButton", 20, -290, 150, definition="result_journal_button"),
        still("library", "QuestButton", 21, -90, 150, definition="result_quest_button"),
        still("library", "EquipmentButton", 22, 110, 150, definition="result_equipment_button"),
    ]
    for k in range(4):
        x, y = px + PIECE_STEP * (k % 2), py + PIECE_STEP * (k // 2)
        children.append(still("library", f"MapPlace{k + 1}", 23 + k, x, y, definition="result_place"))
    return movie("result_statistic", 1, 30, [], [], children)


def result_movies():
    definitions = [
        movie("result_place", 1, 30, [], [], []),
        movie("result_story_place", 1, 30, [], [], [still("library", "slot", 0, 0, 0,
                                                           definition="result_slot")]),
        result_statistic(),
        result_button("result_journal_button", "Journal"),
        result_button("result_quest_button", "Island map"),
        result_button("result_equipment_button", "Camp"),
        movie("LevelCompleteScreen", DIALOG_LENGTH, 30, FADES, FADE_STOPS, [
            dialog_frames("back", 0, -RESULT_W // 2, -RESULT_H // 2, definition="result_back"),
            lasting("library", "LevelStatistic", 1, 0, 0, definition="result_statistic"),
        ]),
    ]
    # The pieces stand from their top-left corner, so that pieces 1 and 3 give the whole piece's centre.
    for k in range(4):
        definitions.append(movie(f"LevelComplete_piece_{k + 1}", 1, 30, [], [], [
            still("library", "art", 0, 0, 0, definition=f"result_piece_{k + 1}")]))
    bosses = [track("library", "face", 0, k, k + 1, [frame(-40, -40, tween=0)], definition=f"result_boss_{k}")
              for k in range(len(BOSS_HUES))]
    bosses.append(track("library", "BossRed", 1, 0, len(BOSS_HUES), [frame(-40, -40, tween=0)],
                        definition="result_boss_red"))
    definitions.append(movie("bosses", len(BOSS_HUES), 30, [], [(0, "stop", None)], bosses))
    definitions.append(movie("StoryItem", 1, 30, [], [], [still("library", "scroll", 0, -32, -32,
                                                                definition="result_story_item")]))
    for short, _ in symbols():
        definitions.append(movie(f"{short}_symbol", 1, 30, [], [], [
            still("library", "pic", 0, -32, -32, definition=f"symbol_{short.lower()}")]))
    return definitions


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
    definitions = result_movies() + [lost_dialog(), ingame_menu()] + mini_map()
    definitions += [screens.captioned_button("ingame_island_button", "Island map"),
                    screens.captioned_button("ingame_mainmenu_button", "Main menu")]
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


CLASSES = [("LevelCompleteScreen", "LevelStatisticsScreen"), ("result_journal_button", "CButtonControl"),
           ("result_quest_button", "CButtonControl"), ("result_equipment_button", "CButtonControl"),
           ("LevelLostScreen", "LevelLostScreen"), ("IngameMenuScreen", "IngameMenuScreen"),
           ("MiniMapScreen", "MapScreen"), ("ingame_island_button", "CButtonControl"),
           ("ingame_mainmenu_button", "CButtonControl")]


# The results count while the score shows and chime as each map piece comes; the lost dialog
# sounds as it opens; the mini map's whip cracks.
SOUNDS = [("Timer Count", "coin_1.wav"), ("Item appearance", "flower.wav"), ("Lost chime", "low_on_time.wav"),
          ("Whip_USE", "swing.wav")]


def main():
    pictures = write_pictures()
    write(os.path.join(DEMO, "effects", "alfa_photo.xml"),
          screens.effect_file("Sparks about a reward the level results show.", 100000, 20))
    package.merge_sounds("The level results' counting and map pieces.", SOUNDS)
    images = package.picture_definitions(f"{PACKAGE}\\{ART}", pictures)
    screens.write_screen_library(PACKAGE, ART, images, screen_movies(), CLASSES)


if __name__ == "__main__":
    main()
