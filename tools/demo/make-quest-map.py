#!/usr/bin/env python3
"""Writes the quest map and the blueprint offer: "MapScreen" with two islands
of two levels each ("Level_1_1" ... "Level_2_2", each with the labels
"Neutral", "Red" and "Green" and a "Button"; the last level of each chapter
is a boss level whose button has a "boss" child of one frame per chapter and
the label "idle"), the chapter markers "Stage_1" and "Stage_2", the five
buttons, "score_count" and "coins_count"; the level pop-up "map_popup"; the
flying piece "LevelCompletePiece"; the splashes "splash_green" and
"splash_red"; and the dialog "EquipmentPopupScreen" with its four "anim.*"
buttons and its check box "anim.ShowCheckbox".

The files are their own (demo/main/quest_map_*.xml, demo/main/quest_map/ and
the two effects); the package's library list and class list keep what other
scripts put there. The captioned buttons come from make-first-rooms.py, the
check box and the dialogs' fades from make-game-screens.py, the effects'
form from make-main-board.py.

Run from the repository root: python3 tools/demo/make-quest-map.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
screens = importlib.import_module("make-game-screens")
rooms = importlib.import_module("make-first-rooms")
board = importlib.import_module("make-main-board")

DEMO = "demo"
PACKAGE = "main"
ART = "quest_map"

box, frame, track, movie, still, write = (package.box, package.frame, package.track, package.movie, package.still,
                                         package.write)
text, dialog_frames, lasting = screens.text, screens.dialog_frames, rooms.lasting
GOLD = screens.GOLD
DIALOG_FRAMES = 20  # "show" on frames 0-9, "hide" on 10-19

# Plain colours that tell the map's parts apart in screenshots.
SEA = (20, 60, 120, 255)
ISLAND = (170, 150, 90, 255)
LEVEL_FACES = {  # label: colour of the level's ring
    "Neutral": (128, 128, 128, 255),
    "Red": (200, 40, 40, 255),
    "Green": (40, 180, 60, 255),
}
BUTTON_FACES = {  # the level button's state: its face
    "leave": (230, 150, 40, 255),
    "over": (255, 220, 100, 255),
    "down": (255, 240, 170, 255),
    "disabled": (90, 90, 90, 255),
    "idle": (240, 240, 240, 255),
}
BOSS_MARKS = [(120, 40, 160, 255), (40, 40, 40, 255)]  # chapter 1, chapter 2
POPUP_FILL = (30, 90, 110, 255)
MARKER_FILL = (220, 30, 160, 255)
PIECE_FILL = (250, 200, 40, 255)
OFFER_FILL = (80, 60, 30, 255)
LEVEL_SIZE, BUTTON_SIZE, BOSS_SIZE = 72, 40, 16
POPUP_W, POPUP_H = 280, 130
OFFER_W, OFFER_H = 560, 300

# Level movie names and places; the last level of a chapter is its boss level.
LEVELS = [("Level_1_1", 220, 470, False), ("Level_1_2", 330, 330, True),
          ("Level_2_1", 680, 430, False), ("Level_2_2", 800, 280, True)]
MARKERS = [("Stage_1", 150, 250), ("Stage_2", 880, 160)]
MENU_BUTTONS = [  # instance name, definition, caption
    ("PlayQuestButton", "map_play_button", "Play"),
    ("EquipmentButton", "map_camp_button", "Camp"),
    ("JornalButton", "map_journal_button", "Journal"),
    ("OptionsButton", "map_options_button", "Options"),
    ("MenuButton", "map_menu_button", "Menu"),
]
OFFER_BUTTONS = [  # instance name, definition, caption, place
    ("SkipButton", "offer_skip_button", "Skip", (-150, 40)),
    ("SolveButton", "offer_solve_button", "Solve", (150, 40)),
    ("BuyButton", "offer_buy_button", "Buy", (-150, 100)),
    ("EquipmentButton", "offer_equipment_button", "Equipment", (150, 100)),
]


def flat_disc(colour, size, hole=0.0):
    """A disc of one colour; with a hole, a ring around a transparent middle."""
    centre = (size - 1) / 2.0
    radius = size / 2.0 - 0.5

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        return colour if hole <= d <= radius else (0, 0, 0, 0)

    return pixel


def ellipse(colour, width, height):
    def pixel(x, y):
        dx, dy = (x + 0.5) / width * 2 - 1, (y + 0.5) / height * 2 - 1
        return colour if dx * dx + dy * dy <= 1 else (0, 0, 0, 0)

    return pixel


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("qm_sea", 64, 48, box(SEA, SEA, 64, 48, 0))
    picture("qm_island", 360, 300, ellipse(ISLAND, 360, 300))
    for label, colour in LEVEL_FACES.items():
        picture("qm_level_" + label.lower(), LEVEL_SIZE, LEVEL_SIZE, flat_disc(colour, LEVEL_SIZE))
    for state, colour in BUTTON_FACES.items():
        picture("qm_button_" + state, BUTTON_SIZE, BUTTON_SIZE, flat_disc(colour, BUTTON_SIZE))
    for chapter, colour in enumerate(BOSS_MARKS, 1):
        picture(f"qm_boss_{chapter}", BOSS_SIZE, BOSS_SIZE, box(colour, colour, BOSS_SIZE, BOSS_SIZE, 0))
    picture("qm_marker", 40, 60, box(MARKER_FILL, GOLD, 40, 60, 3))
    picture("qm_popup", POPUP_W, POPUP_H, box(POPUP_FILL, GOLD, POPUP_W, POPUP_H, 3))
    picture("qm_piece", 48, 48, box(PIECE_FILL, (255, 255, 255, 255), 48, 48, 3))
    picture("qm_offer_back", OFFER_W, OFFER_H, box(OFFER_FILL, GOLD, OFFER_W, OFFER_H, 4))
    return pictures


# --- The levels (each movie's origin at its centre) ---

def level_button(name, boss):
    """A state per label: its face on the label's frame and the stop's; the
    boss mark over every state."""
    states = list(BUTTON_FACES)
    half = BUTTON_SIZE // 2
    tracks = [track("library", "face", 1, 2 * k, 2 * k + 2, [frame(-half, -half, tween=0)],
                    definition="qm_button_" + state) for k, state in enumerate(states)]
    length = 2 * len(states)
    tracks.append(track("library", "hitbox", 2, 0, length, [frame(-half, -half, sx=BUTTON_SIZE / 16.0,
                                                                  sy=BUTTON_SIZE / 16.0, alpha=1, tween=0)],
                        definition="gbtn_hit"))
    if boss:
        tracks.append(track("library", "boss", 3, 0, length, [frame(-BOSS_SIZE // 2, -BOSS_SIZE // 2, tween=0)],
                            definition="qm_boss_mark"))
    return movie(name, length, 30, screens.state_labels(states), screens.state_stops(len(states)), tracks)


def level(name, button):
    labels = list(LEVEL_FACES)
    half = LEVEL_SIZE // 2
    faces = [track("library", "face", 1, 2 * k, 2 * k + 2, [frame(-half, -half, tween=0)],
                   definition="qm_level_" + label.lower()) for k, label in enumerate(labels)]
    length = 2 * len(labels)
    return movie(name, length, 30, screens.state_labels(labels), screens.state_stops(len(labels)),
                 faces + [track("library", "Button", 2, 0, length, [frame(0, 0, tween=0)], definition=button)])


def level_movies():
    boss_mark = movie("qm_boss_mark", len(BOSS_MARKS), 30, [], [(k, "stop", None) for k in range(len(BOSS_MARKS))],
                      [track("library", "mark", 1, k, k + 1, [frame(0, 0, tween=0)], definition=f"qm_boss_{k + 1}")
                       for k in range(len(BOSS_MARKS))])
    return [boss_mark, level_button("qm_level_button", False), level_button("qm_boss_button", True),
            level("qm_level", "qm_level_button"), level("qm_boss_level", "qm_boss_button")]


# --- The map ---

def map_screen():
    tracks = [
        screens.backdrop("sea", 0, "qm_sea", 0, 0, 16, 16),
        still("library", "island_1", 1, 100, 220, definition="qm_island"),
        still("library", "island_2", 2, 560, 130, definition="qm_island"),
        text("title", 3, 312, 20, "The Islands", 400, size=32, colour="0xFFE080", height=44),
        text("score_label", 4, 20, 20, "Score", 100, size=18, align="left"),
        text("score_count", 5, 110, 20, "0", 120, size=18, align="left"),
        text("coins_label", 6, 20, 50, "Coins", 100, size=18, align="left"),
        text("coins_count", 7, 110, 50, "0", 120, size=18, align="left"),
    ]
    depth = 8
    for name, x, y in MARKERS:
        tracks.append(still("library", name, depth, x, y, definition="qm_marker"))
        depth += 1
    for name, x, y, boss in LEVELS:
        tracks.append(still("library", name, depth, x, y, definition="qm_boss_level" if boss else "qm_level"))
        tracks.append(text(name + "_caption", depth + 1, x - 40, y + 40, name[6:].replace("_", "-"), 80, size=16))
        depth += 2
    for k, (name, definition, _) in enumerate(MENU_BUTTONS):
        tracks.append(still("library", name, depth, 100 + 205 * k, 720, definition=definition))
        depth += 1
    return movie("MapScreen", 1, 30, [], [], tracks)


def popup():
    """Placed by its centre beside the level."""
    left, top = -POPUP_W // 2, -POPUP_H // 2

    def word(name, caption, colour):
        return movie(name, 1, 30, [], [], [text("caption", 0, 0, 0, caption, 90, size=16, colour=colour)])

    return [
        word("qm_toplay", "Play", "0xFFE080"), word("qm_replay", "Replay", "0xA0FFA0"),
        word("qm_tutorial", "Tutorial", "0xFFFFFF"),
        movie("map_popup", 1, 30, [], [], [
            still("library", "back", 0, left, top, definition="qm_popup"),
            text("TextLevel", 1, left, top + 10, "{0} \u2013 {1}", POPUP_W, size=20),
            text("CompleteNumber", 2, left + 20, top + 45, "0%", 100, size=18, align="left"),
            text("ScoreCount", 3, left + 150, top + 45, "0", 110, size=18, align="left"),
            still("library", "toplay", 4, left + 10, top + 90, definition="qm_toplay"),
            still("library", "replay", 5, left + 95, top + 90, definition="qm_replay"),
            still("library", "tutorial", 6, left + 180, top + 90, definition="qm_tutorial"),
        ]),
        movie("LevelCompletePiece", 1, 30, [], [], [still("library", "piece", 0, -24, -24, definition="qm_piece")]),
    ]


# --- The blueprint offer (it stands at the layout's centre) ---

def offer_dialog():
    anim = [lasting("library", name, k + 1, x, y, definition=definition)
            for k, (name, definition, _, (x, y)) in enumerate(OFFER_BUTTONS)]
    anim += [
        lasting("library", "ShowCheckbox", 10, -200, -30, definition="game_checkbox"),
        text("ShowLabel", 11, -160, -28, "Do not offer blueprints again", 360, size=18, align="left",
             length=DIALOG_FRAMES),
    ]
    return [
        movie("EquipmentPopupScreen_anim", DIALOG_FRAMES, 30, [], [], anim),
        movie("EquipmentPopupScreen", DIALOG_FRAMES, 30, [("show", 0), ("hide", 10)],
              [(9, "stop", None), (19, "stop", None)], [
            dialog_frames("back", 0, -OFFER_W // 2, -OFFER_H // 2, definition="qm_offer_back"),
            text("title", 1, -OFFER_W // 2, -OFFER_H // 2 + 20, "A new blueprint!", OFFER_W, size=28,
                 length=DIALOG_FRAMES, height=40),
            lasting("library", "anim", 2, 0, 0, definition="EquipmentPopupScreen_anim"),
        ]),
    ]


def screen_movies():
    buttons = [rooms.captioned_button(definition, caption) for _, definition, caption in MENU_BUTTONS]
    buttons += [rooms.captioned_button(definition, caption) for _, definition, caption, _ in OFFER_BUTTONS]
    definitions = buttons + level_movies() + [map_screen()] + popup() + offer_dialog()
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


CLASSES = [("MapScreen", "QuestScreen"), ("EquipmentPopupScreen", "NewBlueprintScreen"),
           ("qm_level_button", "CButtonControl"), ("qm_boss_button", "CButtonControl")]
CLASSES += [(definition, "CButtonControl") for _, definition, _ in MENU_BUTTONS]
CLASSES += [(definition, "CButtonControl") for _, definition, _, _ in OFFER_BUTTONS]

# The splash of a level won: name -> (comment, hue).
SPLASHES = {
    "splash_green": ("Green drops over a level won at 100 %.", 120),
    "splash_red": ("Red drops over a level won below 100 %.", 0),
}


def main():
    pictures = write_pictures()
    for name, (comment, hue) in SPLASHES.items():
        write(os.path.join(DEMO, "effects", name + ".xml"), board.effect(comment, "spark", 0.3, 120, 0.7, 140, hue, 0.6))
    images = package.picture_definitions(f"{PACKAGE}\\{ART}", pictures)
    screens.write_screen_library(PACKAGE, ART, images, screen_movies(), CLASSES)


if __name__ == "__main__":
    main()
