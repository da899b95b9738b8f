#!/usr/bin/env python3
"""Writes the dialogs around a Frenzy game into the demo's "main" package:

- "FrenzyShopScreen" (class FrenzyShopScreen): the panel "FrenzyShop" with
  the eight offers "cell_1" to "cell_8" over their places "cell_1_place" to
  "cell_8_place" and their prices "price_cell_1" to "price_cell_8", the
  three slots "bonus_cell_1" to "bonus_cell_3", the coins ("coins"),
  "PlayButton" and "MenuButton";
- the slot and offer faces "frenzy_powerup_empty" and "frenzy_powerup_sold",
  the overlays "black_1" to "black_3" of a power-up carried from earlier
  games, and the tool tips "frenzy_popup_cell_1" to "frenzy_popup_cell_8";
- "FrenzyCompleteScreen" (class FrenzyStatisticsScreen): the panel
  "FrenzyStatistic" with "score_count", "coins_count", the price "StoryText"
  and its frame "StoryPlace", the symbol's place "equipment" and the buttons
  "ReplayButton", "MainmenuButton", "EquipmentButton" and "FacebookButton".

The power-up pictures "frenzy_powerup_1" to "8" come from make-mode-screens.py
(a 48-pixel disc centred at (30, 30)); the offers and slots show them scaled
to their 90-pixel faces. The files are their own (demo/main/frenzy_*.xml and
demo/main/frenzy/); the library list and the class list keep what other
scripts put there.

Run from the repository root: python3 tools/demo/make-frenzy-screens.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
screens = importlib.import_module("make-game-screens")
dialogs = importlib.import_module("make-level-dialogs")

DEMO = "demo"
PACKAGE = "main"
ART = "frenzy"
FPS = 30

box, frame, track, movie, still = package.box, package.frame, package.track, package.movie, package.still
text, dialog_frames = screens.text, screens.dialog_frames
GOLD = screens.GOLD
TRANSPARENT = (0, 0, 0, 0)
DIALOG_LENGTH, FADES, FADE_STOPS = dialogs.DIALOG_LENGTH, dialogs.FADES, dialogs.FADE_STOPS

# Plain colours that tell the dialogs apart in screenshots.
SHOP_FILL = (40, 70, 60, 255)
RESULTS_FILL = (110, 50, 130, 255)
SHOP_W, SHOP_H = 840, 640
RESULTS_W, RESULTS_H = 600, 460
# An offer's or a slot's face: 60 pixels drawn 1.5 times as large.
FACE = 60
SCALE = 1.5
CELL = int(FACE * SCALE)
OFFER_FACES = {  # state: (fill, edge)
    "leave": ((30, 45, 60, 255), GOLD),
    "over": ((60, 90, 110, 255), (255, 240, 170, 255)),
    "down": ((20, 30, 40, 255), GOLD),
    "disabled": ((45, 45, 50, 255), (110, 110, 110, 255)),
}
PLACE_FILL = (25, 45, 40, 255)
BLACK_OVERLAY = (0, 0, 0, 150)
# Offers: two rows of four; their top-left corners relative to the shop's centre.
OFFER_LEFT, OFFER_STEP, OFFER_TOPS = -370, 190, (-205, -40)
SLOT_LEFT, SLOT_STEP, SLOT_TOP = -235, 170, 145
# The power-ups: name, what it does.
POWERUPS = [
    ("Multiplier", "The score multiplier starts one higher."),
    ("Extra time", "The game lasts longer."),
    ("Extra covered", "More bonus tiles on the board."),
    ("Speed bonus", "Quick moves score more."),
    ("Board flow", "New chips fall in faster."),
    ("Match all", "A chip that matches every colour."),
    ("Corner", "Bombs wait in the board's corners."),
    ("Crossfire", "A chip that clears its row and column."),
]


def sold_mark(x, y):
    """A grey disc crossed by a red band: the offer is in a slot."""
    dx, dy = x + 0.5 - FACE / 2, y + 0.5 - FACE / 2
    if dx * dx + dy * dy > 22 * 22:
        return TRANSPARENT
    return (200, 50, 40, 255) if abs(dy) < 6 else (120, 120, 120, 255)


def empty_mark(x, y):
    """A dashed ring: nothing in the slot yet."""
    dx, dy = x + 0.5 - FACE / 2, y + 0.5 - FACE / 2
    r = (dx * dx + dy * dy) ** 0.5
    return (150, 170, 190, 255) if 18 <= r <= 21 and (int(x) // 6 + int(y) // 6) % 2 == 0 else TRANSPARENT


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("frenzy_shop_back", SHOP_W, SHOP_H, box(SHOP_FILL, GOLD, SHOP_W, SHOP_H, 4))
    picture("frenzy_results_back", RESULTS_W, RESULTS_H, box(RESULTS_FILL, GOLD, RESULTS_W, RESULTS_H, 4))
    picture("frenzy_cell_place", CELL + 20, CELL + 20, box(PLACE_FILL, (90, 120, 110, 255), CELL + 20, CELL + 20, 2))
    picture("frenzy_story_back", 220, 150, box((60, 30, 80, 255), (200, 170, 220, 255), 220, 150, 2))
    for state, (fill, edge) in OFFER_FACES.items():
        picture(f"frenzy_offer_{state}", FACE, FACE, box(fill, edge, FACE, FACE, 2))
    picture("frenzy_offer_hit", 16, 16, lambda x, y: (255, 255, 255, 255))
    picture("frenzy_sold", FACE, FACE, sold_mark)
    picture("frenzy_empty", FACE, FACE, empty_mark)
    picture("frenzy_black", FACE, FACE, lambda x, y: BLACK_OVERLAY)
    picture("frenzy_popup_back", 300, 80, box((250, 240, 200, 255), (120, 90, 40, 255), 300, 80, 2))
    return pictures


def offer_button():
    """A square game button of 60 pixels: a face per state and a hit box over it."""
    faces = [track("library", state, 1, 2 * k, 2 * k + 2, [frame(0, 0, tween=0)], definition=f"frenzy_offer_{state}")
             for k, state in enumerate(OFFER_FACES)]
    hit = movie("frenzy_offer_hitbox", 1, FPS, [], [], [
        track("library", "area", 0, 0, 1, [frame(0, 0, sx=FACE / 16, sy=FACE / 16, alpha=1, tween=0)],
              definition="frenzy_offer_hit")])
    button = movie("frenzy_offer_button", 8, FPS, screens.state_labels(list(OFFER_FACES)), screens.state_stops(4),
                   faces + [track("library", "hitbox", 2, 0, 8, [frame(0, 0, tween=0)],
                                  definition="frenzy_offer_hitbox")])
    return [hit, button]


def marks():
    """The faces a holder shows besides a power-up, and the overlays of games already played."""
    defs = [movie("frenzy_powerup_empty", 1, FPS, [], [], [still("library", "picture", 0, 0, 0,
                                                                 definition="frenzy_empty")]),
            movie("frenzy_powerup_sold", 1, FPS, [], [], [still("library", "picture", 0, 0, 0,
                                                                definition="frenzy_sold")])]
    for played in range(1, 4):
        defs.append(movie(f"black_{played}", 1, FPS, [], [], [
            still("library", "shade", 0, 0, 0, definition="frenzy_black"),
            text("played", 1, 0, 14, f"{played}/4", FACE, size=22, colour="0xFFFFFF")]))
    return defs


def popups():
    defs = []
    for kind, (name, words) in enumerate(POWERUPS, start=1):
        defs.append(movie(f"frenzy_popup_cell_{kind}", 1, FPS, [], [], [
            still("library", "back", 0, -150, 0, definition="frenzy_popup_back"),
            text("title", 1, -150, 8, name, 300, size=20, colour="0x402000"),
            text("text", 2, -145, 40, words, 290, size=14, colour="0x402000"),
        ]))
    return defs


def shop():
    left, top = -SHOP_W // 2, -SHOP_H // 2
    panel = [still("library", "back", 0, left, top, definition="frenzy_shop_back"),
             text("title", 1, left, top + 14, "Frenzy shop", SHOP_W, size=32, colour="0xFFE080", height=44),
             text("coinsCaption", 2, SHOP_W // 2 - 260, top + 20, "Coins:", 100, size=22, align="right"),
             text("coins", 3, SHOP_W // 2 - 150, top + 16, "0", 130, size=28, colour="0xFFE080", align="left",
                  height=38)]
    depth = 10
    for kind in range(1, 9):
        x = OFFER_LEFT + OFFER_STEP * ((kind - 1) % 4)
        y = OFFER_TOPS[(kind - 1) // 4]
        panel.append(still("library", f"cell_{kind}_place", depth, x - 10, y - 10, definition="frenzy_offer_place"))
        panel.append(track("library", f"cell_{kind}", depth + 1, 0, 1, [frame(x, y, sx=SCALE, sy=SCALE, tween=0)],
                           definition="frenzy_offer_button"))
        panel.append(text(f"name_cell_{kind}", depth + 2, x - 40, y + CELL + 14, POWERUPS[kind - 1][0], CELL + 80,
                          size=16))
        panel.append(text(f"price_cell_{kind}", depth + 3, x - 20, y + CELL + 36, "0", CELL + 40, size=20,
                          colour="0xFFE080"))
        depth += 4
    panel.append(text("slotsCaption", depth, left, SLOT_TOP - 40, "Your power-ups: each lasts four games",
                      SHOP_W, size=18))
    depth += 1
    for slot in range(1, 4):
        x = SLOT_LEFT + SLOT_STEP * (slot - 1)
        panel.append(track("library", f"bonus_cell_{slot}", depth, 0, 1,
                           [frame(x, SLOT_TOP, sx=SCALE, sy=SCALE, tween=0)], definition="frenzy_offer_button"))
        depth += 1
    button_y = SHOP_H // 2 - 70
    panel.append(still("library", "PlayButton", depth, -screens.BUTTON_W - 20, button_y,
                       definition="frenzy_play_button"))
    panel.append(still("library", "MenuButton", depth + 1, 20, button_y, definition="frenzy_shop_menu_button"))
    return [movie("frenzy_shop_panel", 1, FPS, [], [], panel),
            movie("FrenzyShopScreen", DIALOG_LENGTH, FPS, FADES, FADE_STOPS, [
                dialog_frames("FrenzyShop", 0, 0, 0, definition="frenzy_shop_panel")])]


def results():
    left, top = -RESULTS_W // 2, -RESULTS_H // 2
    story = movie("frenzy_story_place", 1, FPS, [], [], [
        still("library", "back", 0, 0, 0, definition="frenzy_story_back"),
        text("caption", 1, 0, 8, "Blueprint price now", 220, size=16)])
    panel = [still("library", "back", 0, left, top, definition="frenzy_results_back"),
             text("title", 1, left, top + 20, "Time is up!", RESULTS_W, size=36, colour="0xFFE080", height=50),
             text("scoreCaption", 2, left + 30, top + 100, "Score", 200, size=22, align="left"),
             text("score_count", 3, left + 30, top + 130, "0", 260, size=36, align="left", height=48),
             text("coinsCaption", 4, left + 30, top + 190, "Coins", 200, size=22, align="left"),
             text("coins_count", 5, left + 30, top + 220, "0", 260, size=36, align="left", height=48),
             still("library", "StoryPlace", 6, 40, top + 100, definition="frenzy_story_place"),
             text("StoryText", 7, 40, top + 130, "", 220, size=30, colour="0xFFE080", height=40),
             still("library", "equipment", 8, 150, top + 215, definition="frenzy_empty_place")]
    button_y = RESULTS_H // 2 - 130
    panel += [still("library", "ReplayButton", 9, left + 40, button_y, definition="frenzy_replay_button"),
              still("library", "MainmenuButton", 10, RESULTS_W // 2 - 40 - screens.BUTTON_W, button_y,
                    definition="frenzy_mainmenu_button"),
              still("library", "EquipmentButton", 11, RESULTS_W // 2 - 40 - screens.BUTTON_W, button_y,
                    definition="frenzy_equipment_button"),
              still("library", "FacebookButton", 12, -screens.BUTTON_W // 2, button_y + 60,
                    definition="frenzy_social_button")]
    return [story, movie("frenzy_results_panel", 1, FPS, [], [], panel),
            movie("FrenzyCompleteScreen", DIALOG_LENGTH, FPS, FADES, FADE_STOPS, [
                dialog_frames("FrenzyStatistic", 0, 0, 0, definition="frenzy_results_panel")])]


CAPTIONED = [("frenzy_play_button", "Play"), ("frenzy_shop_menu_button", "Main menu"),
             ("frenzy_replay_button", "Play again"), ("frenzy_mainmenu_button", "Main menu"),
             ("frenzy_equipment_button", "Equipment"), ("frenzy_social_button", "Share")]


def screen_movies():
    definitions = offer_button() + marks() + popups() + shop() + results()
    definitions += [screens.captioned_button(name, caption) for name, caption in CAPTIONED]
    definitions.append(movie("frenzy_empty_place", 1, FPS, [], [], []))
    # An offer's place is a movie of its own, so that the shop hears the mouse enter and leave it.
    definitions.append(movie("frenzy_offer_place", 1, FPS, [], [], [still("library", "picture", 0, 0, 0,
                                                                       definition="frenzy_cell_place")]))
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


CLASSES = [("FrenzyShopScreen", "FrenzyShopScreen"), ("FrenzyCompleteScreen", "FrenzyStatisticsScreen"),
           ("frenzy_offer_button", "CButtonControl")] + [(name, "CButtonControl") for name, _ in CAPTIONED]


def main():
    pictures = write_pictures()
    images = package.picture_definitions(f"{PACKAGE}\\{ART}", pictures)
    screens.write_screen_library(PACKAGE, ART, images, screen_movies(), CLASSES)


if __name__ == "__main__":
    main()
