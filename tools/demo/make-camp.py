#!/usr/bin/env python3
"""Writes the camp, the quest's equipment shop: "CampScreen" with its OK
button, the coins "money_count", the ten list entries "EQT_1" to "EQT_10"
(four level places each), the cover "kork_right" over the list's right half,
the description panel "equipment_descriptions" with its five shop buttons,
and the slot panel "equipments_panel" with its six slot buttons. Beside it:
every equipment's icon "but_<name>" (its "art" in colour on frame 0, in
sepia on frame 1), its description movie "<name>", the empty slot's icon
"but_EQT_AddEqtSlot", the level badges "equipment_upgrade_level_1" to "_4",
the two tool tips, the boxes "equipment_panel_full" and "TutorialPopup_18",
the sounds "Equip" and "button_click_island", and the camp's "BlueprintButton",
a plain engine button whose script opens the trap's blueprint puzzle.

The demo's equipment takes names of the form "EQT_<name>" (the results
screens drop the first four characters, the camp uses the whole name): the
game data's name tables, "Equipments.xml", the texts "Equipments" (under
both names), the first blueprint's level and the blueprint script follow.

The files are their own (demo/main/camp_*.xml and demo/main/camp/); the
package's library list and class list keep what other scripts put there.
The captioned buttons come from make-first-rooms.py, "empty_place" and the
message box's look from make-game-screens.py.

Run from the repository root: python3 tools/demo/make-camp.py
then python3 tools/demo/make-mode-levels.py <gamedata_tool>, which packs the
renamed blueprint in the data tool's order. Everything is drawn here; the
output is checked in under demo/.
"""
import importlib
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
screens = importlib.import_module("make-game-screens")
rooms = importlib.import_module("make-first-rooms")

DEMO = "demo"
PACKAGE = "main"
ART = "camp"

box, frame, track, movie, still, write = (package.box, package.frame, package.track, package.movie, package.still,
                                         package.write)
text = screens.text
GOLD = screens.GOLD
TRANSPARENT = (0, 0, 0, 0)

# The demo's equipment by id: short name, shown name, colour, what its level value means.
EQUIPMENT = {
    1: ("Trap", "Trap", (200, 60, 50), "Catches up to [X] chips of one kind."),
    2: ("Shotgun", "Shotgun", (90, 90, 200), "Clears a ring of [X] cells around the shot."),
    3: ("TNT", "Dynamite", (220, 120, 30), "Blows up [X] rings of cells."),
    4: ("Rifle", "Rifle", (60, 150, 60), "Takes [X] chips in a line."),
    5: ("Whip", "Whip", (150, 90, 40), None),
    6: ("Spyglass", "Spyglass", (40, 160, 180), "Shows the board for [X] seconds."),
    7: ("Flare", "Divining rod", (220, 200, 40), "Lights [X] cells around it."),
    8: ("Shovel", "Shovel", (120, 120, 130), "Digs out [X] tiles."),
    9: ("Tea", "Tea", (170, 60, 150), "Gives [X] seconds of calm."),
    10: ("Hourglass", "Hourglass", (230, 210, 160), "Adds [X] seconds to the clock."),
}
# The whip's text names its reach per level.
WHIP_TEXTS = ["Cracks over [X] cell.", "Cracks over [X] cells.", "Cracks over [X] cells, twice as fast.",
              "Cracks over [X] cells and takes the chips it hits."]

ICON = 64
SLOT = 90
ENTRY_STEP = 90  # between the level places of an entry, and between the entries
LIST_LEFT, LIST_TOP = 30, 90
RIGHT_COLUMN = 410
PANEL_X, PANEL_Y = 60, 640
DESC_X, DESC_W, DESC_H = 790, 220, 640
TIP_W, TIP_H = 260, 110
BADGE = 20


def sepia(colour):
    r, g, b = colour[:3]
    return (min(255, int(0.393 * r + 0.769 * g + 0.189 * b)), min(255, int(0.349 * r + 0.686 * g + 0.168 * b)),
            min(255, int(0.272 * r + 0.534 * g + 0.131 * b)))


def emblem(colour, marks):
    """A disc of the colour with the given number of light bars across it."""
    centre, radius = (ICON - 1) / 2.0, ICON / 2.0 - 2

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        if d > radius:
            return TRANSPARENT
        if d > radius - 3:
            return (250, 230, 170, 255)
        band = int((y - 8) / ((ICON - 16) / max(1, 2 * marks + 1)))
        light = 8 <= y < ICON - 8 and band % 2 == 1 and abs(x - centre) < radius * 0.55
        shade = 1.0 - 0.4 * d / radius
        base = tuple(int(c * shade) for c in colour)
        return (tuple(min(255, c + 90) for c in base) if light else base) + (255,)

    return pixel


def plus(colour):
    def pixel(x, y):
        edge = x < 3 or y < 3 or x >= ICON - 3 or y >= ICON - 3
        cross = (abs(x - ICON // 2) < 5 and 14 < y < ICON - 14) or (abs(y - ICON // 2) < 5 and 14 < x < ICON - 14)
        if edge or cross:
            return colour + (255,)
        return (30, 30, 30, 160)

    return pixel


def pips(count):
    def pixel(x, y):
        if x < 1 or y < 1 or x >= BADGE - 1 or y >= BADGE - 1:
            return (60, 30, 10, 255)
        for k in range(count):
            cx, cy = 5 + 10 * (k % 2), 5 + 10 * (k // 2)
            if math.hypot(x - cx, y - cy) < 3.2:
                return (255, 240, 150, 255)
        return (150, 90, 30, 255)

    return pixel


def ring(x, y):
    d = math.hypot(x - 39.5, y - 39.5)
    return (255, 240, 150, 255) if 36 <= d <= 39.5 else TRANSPARENT


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("camp_back", 256, 192, lambda x, y: (int(60 + 40 * y / 192), int(45 + 25 * y / 192), 25, 255))
    picture("camp_list_back", 370, 460, box((40, 30, 20, 255), GOLD, 370, 460, 2))
    picture("camp_cover", 370, 460, box((70, 55, 40, 255), (120, 100, 70, 255), 370, 460, 6))
    picture("camp_desc_back", DESC_W, DESC_H, box((50, 40, 30, 240), GOLD, DESC_W, DESC_H, 3))
    picture("camp_panel_back", 6 * SLOT + 20, SLOT + 20, box((35, 30, 25, 240), GOLD, 6 * SLOT + 20, SLOT + 20, 2))
    picture("camp_slot", SLOT, SLOT, box((60, 50, 40, 255), (120, 100, 70, 255), SLOT, SLOT, 2))
    picture("camp_slot_over", SLOT, SLOT, box((90, 75, 55, 255), (255, 240, 150, 255), SLOT, SLOT, 3))
    picture("camp_ring", 80, 80, ring)
    picture("camp_tip_back", TIP_W, TIP_H, box((70, 45, 20, 240), GOLD, TIP_W, TIP_H, 2))
    for colour, name in [((200, 40, 40), "camp_res_R"), ((50, 80, 220), "camp_res_B"), ((230, 200, 40), "camp_res_Y"),
                         ((50, 170, 60), "camp_res_G")]:
        picture(name, 16, 16, box(colour + (255,), (20, 20, 20, 255), 16, 16, 1))
    for level in range(1, 5):
        picture(f"camp_badge_{level}", BADGE, BADGE, pips(level))
    for equipment_id, (short, _, colour, _) in EQUIPMENT.items():
        picture(f"camp_icon_{short}", ICON, ICON, emblem(colour, 1 + equipment_id % 3))
        picture(f"camp_icon_{short}_sepia", ICON, ICON, emblem(sepia(colour), 1 + equipment_id % 3))
    picture("camp_icon_AddEqtSlot", ICON, ICON, plus((200, 190, 150)))
    picture("camp_icon_AddEqtSlot_sepia", ICON, ICON, plus(sepia((120, 100, 70))))
    picture("camp_icon_hit", 16, 16, lambda x, y: (0, 0, 0, 255))
    return pictures


# --- Icons ---

def icon(name, art):
    """A game button centred on its origin: its "art" (colour on frame 0,
    sepia on frame 1), a ring while the mouse is over it and its hit box."""
    half = ICON // 2
    faces = [track("library", "ring", 2, 2 * k, 2 * k + 2, [frame(-40, -40, tween=0)], definition="camp_ring")
             for k in (1, 2)]
    return [
        movie(f"{name}_art", 2, 30, [], [(0, "stop", None), (1, "stop", None)], [
            track("library", "colour", 0, 0, 1, [frame(-half, -half, tween=0)], definition=f"camp_icon_{art}"),
            track("library", "sepia", 0, 1, 2, [frame(-half, -half, tween=0)], definition=f"camp_icon_{art}_sepia"),
        ]),
        movie(name, 8, 30, screens.state_labels(["leave", "over", "down", "disabled"]), screens.state_stops(4), [
            track("library", "art", 1, 0, 8, [frame(0, 0, tween=0)], definition=f"{name}_art"),
            *faces,
            track("library", "hitbox", 3, 0, 8, [frame(-half, -half, tween=0)], definition="camp_icon_hitbox"),
        ]),
    ]


def icons():
    definitions = [movie("camp_icon_hitbox", 1, 30, [], [], [
        track("library", "area", 0, 0, 1, [frame(0, 0, sx=ICON / 16.0, sy=ICON / 16.0, alpha=1, tween=0)],
              definition="camp_icon_hit")])]
    for short, *_ in EQUIPMENT.values():
        definitions += icon(f"but_EQT_{short}", short)
    definitions += icon("but_EQT_AddEqtSlot", "AddEqtSlot")
    definitions += [movie(f"equipment_upgrade_level_{level}", 1, 30, [], [],
                          [still("library", "pips", 0, 0, 0, definition=f"camp_badge_{level}")]) for level in range(1, 5)]
    return definitions


def descriptions():
    """The description movie of every equipment: its level numeral and its text, the whip's one per level."""
    definitions = []
    for short, shown, _, words in EQUIPMENT.values():
        tracks = [
            text("title", 0, 0, 0, shown, DESC_W - 30, size=22, colour="0xFFE080", align="left"),
            text("level", 1, 0, 30, "", DESC_W - 30, size=20, align="left"),
        ]
        if words is None:
            tracks.append(text("description", 2, 0, 60, "", DESC_W - 30, size=16, align="left", height=80))
            tracks += [text(f"description_{n}", 2 + n, 0, 60, line, DESC_W - 30, size=16, align="left", height=80)
                       for n, line in enumerate(WHIP_TEXTS, 1)]
        else:
            tracks.append(text("description", 2, 0, 60, words, DESC_W - 30, size=16, align="left", height=80))
        definitions.append(movie(f"EQT_{short}", 1, 30, [], [], tracks))
    return definitions


# --- The screen's parts ---

def list_entry():
    """Four level places side by side, each centred where its icon stands."""
    places = [still("library", f"equepment_place_{k + 1}", k, ENTRY_STEP // 2 + ENTRY_STEP * k, ENTRY_STEP // 2,
                    definition="empty_place") for k in range(4)]
    return movie("camp_list_entry", 1, 30, [], [], places)


def slot_button():
    half = SLOT // 2
    faces = [track("library", face, 0, 2 * k, 2 * k + 2, [frame(-half, -half, tween=0)], definition=face)
             for k, face in enumerate(["camp_slot", "camp_slot_over", "camp_slot_over", "camp_slot"])]
    hit = track("library", "hitbox", 2, 0, 8, [frame(-half, -half, tween=0)], definition="camp_slot_hitbox")
    return [
        movie("camp_slot_hitbox", 1, 30, [], [], [
            track("library", "area", 0, 0, 1, [frame(0, 0, sx=SLOT / 16.0, sy=SLOT / 16.0, alpha=1, tween=0)],
                  definition="camp_icon_hit")]),
        movie("camp_slot_button", 8, 30, screens.state_labels(["leave", "over", "down", "disabled"]),
              screens.state_stops(4), faces + [hit]),
    ]


def slot_panel():
    slots = [still("library", f"equipment_button_{k + 1}", k + 1, 10 + SLOT // 2 + SLOT * k, 10 + SLOT // 2,
                   definition="camp_slot_button") for k in range(6)]
    return movie("camp_panel", 1, 30, [], [], [still("library", "back", 0, 0, 0, definition="camp_panel_back")] + slots)


SHOP_BUTTONS = {  # definition: caption
    "camp_equip_button": "Equip",
    "camp_unequip_button": "Unequip",
    "camp_lower_cost_button": "Lower cost",
    "camp_set_price_button": "Set price",
}


def buy_button():
    """The captioned button with the price beside its caption."""
    definition = rooms.captioned_button("camp_buy_button", "Buy for      ")
    price = text("price", 4, 20, -11, "0", 80, size=18, colour="0xFFE080", align="left", length=8)
    return definition.replace("  </Definition>", price + "\n  </Definition>")


def description_panel():
    centre = DESC_W // 2
    resources = []
    for k, colour in enumerate("RBYG"):
        x = 20 + 50 * k
        resources.append(still("library", f"res_{colour}_mark", 10 + 2 * k, x, 300, definition=f"camp_res_{colour}"))
        resources.append(text(f"res_{colour}", 11 + 2 * k, x + 18, 298, "0", 30, size=16, align="left"))
    return movie("camp_descriptions", 1, 30, [], [], [
        still("library", "back", 0, 0, 0, definition="camp_desc_back"),
        still("library", "powerup_place", 1, centre, 80, definition="empty_place"),
        still("library", "description_place", 2, 15, 140, definition="empty_place"),
        *resources,
        still("library", "BuyButton", 20, centre, 420, definition="camp_buy_button"),
        still("library", "EquipButton", 21, centre, 420, definition="camp_equip_button"),
        still("library", "UnequipButton", 22, centre, 420, definition="camp_unequip_button"),
        still("library", "LowerCostButton", 23, centre, 480, definition="camp_lower_cost_button"),
        still("library", "SetPriceButton", 24, centre, 480, definition="camp_set_price_button"),
    ])


def entry_place(index):
    column = RIGHT_COLUMN if index >= 5 else LIST_LEFT
    return column, LIST_TOP + ENTRY_STEP * (index % 5)


def camp_screen():
    entries = [still("library", f"EQT_{k + 1}", 10 + k, *entry_place(k), definition="camp_list_entry") for k in range(10)]
    return movie("CampScreen", 1, 30, [], [], [
        screens.backdrop("back", 0, "camp_back", 0, 0, 4, 4),
        text("title", 1, 30, 20, "Camp", 300, size=36, colour="0xFFE080", align="left", height=48),
        text("coins_label", 2, 380, 30, "Coins:", 100, size=22, align="left"),
        text("money_count", 3, 460, 30, "0", 120, size=22, colour="0xFFE080", align="left"),
        still("library", "left_back", 4, LIST_LEFT - 10, LIST_TOP - 10, definition="camp_list_back"),
        still("library", "right_back", 5, RIGHT_COLUMN - 10, LIST_TOP - 10, definition="camp_list_back"),
        *entries,
        still("library", "kork_right", 30, RIGHT_COLUMN - 10, LIST_TOP - 10, definition="camp_cover"),
        still("library", "equipment_descriptions", 31, DESC_X, 60, definition="camp_descriptions"),
        still("library", "equipments_panel", 32, PANEL_X, PANEL_Y - 10, definition="camp_panel"),
        still("library", "ButtonOk", 33, DESC_X + DESC_W // 2, 730, definition="room_ok_button"),
        still("library", "BlueprintButton", 34, DESC_X + DESC_W // 2, 30, definition="camp_blueprint_button"),
    ])


# The puzzle of the trap's blueprint (equipment 1), through the game's own opener.
BLUEPRINT_SCRIPT = "OnButtonClick = function(self) StartBlueprintPuzzle(1) end"


def blueprint_button():
    """A plain engine button: its frames 0 to 2 are the normal, hovered and pressed faces, its caption over them."""
    left, top = -screens.BUTTON_W // 2, -screens.BUTTON_H // 2
    faces = [track("library", face, 1, k, k + 1, [frame(left, top, tween=0)], definition=face)
             for k, face in enumerate(("gbtn_up", "gbtn_over", "gbtn_down"))]
    words = track("text", "caption", 2, 0, 3, [frame(left, top + 11, tween=0)], text="Blueprint", face="DejaVuSans",
                  size=18, color="0xFFFFFF", align="center", valign="top", width=screens.BUTTON_W, height=28)
    return movie("camp_blueprint_button", 3, 30, [], [], faces + [words])


def blueprint_button_meta():
    return ("camp_blueprint_button",
            '  <Definition name="camp_blueprint_button">\n    <Nuggets>\n'
            "      <MovieClassNugget><MovieClassName>Button</MovieClassName></MovieClassNugget>"
            "<LuaClassNugget><LuaClassName>Button</LuaClassName>"
            f"<LuaScriptText>{BLUEPRINT_SCRIPT}</LuaScriptText></LuaClassNugget>\n"
            "    </Nuggets>\n  </Definition>\n")


def tool_tip(name, words):
    """Centred on its origin: the camp places it beside the hovered level."""
    left, top = -TIP_W // 2, -TIP_H // 2
    return movie(name, 1, 30, [], [], [
        still("library", "back", 0, left, top, definition="camp_tip_back"),
        text("equipment", 1, left + 10, top + 8, "", TIP_W - 20, size=20, colour="0xFFE080", align="left"),
        text("level", 2, left + TIP_W - 50, top + 8, "", 40, size=20, align="right"),
        text("text", 3, left + 10, top + 40, words, TIP_W - 20, size=16, align="left", height=60),
    ])


def message(name, words):
    """A message box whose OK button closes it."""
    return movie(name, 20, 30, [("show", 0), ("hide", 10)], [(9, "stop", None), (19, "stop", None)], [
        screens.dialog_frames("back", 0, -210, -100, definition="scr_message_back"),
        text("message", 1, -190, -80, words, 380, size=22, length=20, height=80),
        track("library", "OkButton", 2, 0, 20, [frame(0, 50, tween=0)], definition="room_ok_button"),
    ])


def screen_movies():
    definitions = (icons() + descriptions() + [list_entry()] + slot_button() + [slot_panel(), buy_button()]
                   + [rooms.captioned_button(name, caption) for name, caption in SHOP_BUTTONS.items()]
                   + [description_panel(), camp_screen(), blueprint_button(),
                      tool_tip("EQT_sepia_popup", "Its blueprint was found in level {0} of {1}: set its price."),
                      tool_tip("EQT_sepia_alpha_popup", "Its blueprint waits in level {0} of {1}."),
                      message("equipment_panel_full", "Every open slot is taken."),
                      message("TutorialPopup_18", "The hourglass adds time: in untimed play it has nothing to do.")])
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


CLASSES = [("CampScreen", "CampScreen"), ("camp_panel", "CampEquipmentsPanel"), ("camp_list_entry", "CCampListBoxItem"),
           ("camp_slot_button", "CButtonControl"), ("camp_buy_button", "CButtonControl"),
           ("equipment_panel_full", "MessageBoxScreen"), ("TutorialPopup_18", "MessageBoxScreen")]
CLASSES += [(name, "CButtonControl") for name in SHOP_BUTTONS]


# --- The equipment's names, texts and sounds ---

def rename_equipment():
    """Every demo equipment name gains the prefix "EQT_", where it is not there yet."""
    def prefixed(match):
        return match.group(1) + ("" if match.group(2).startswith("EQT_") else "EQT_") + match.group(2) + '"'

    shorts = "|".join(short for short, *_ in EQUIPMENT.values())
    game = os.path.join(DEMO, "gamedata", "gamedata.xml")
    with open(game, encoding="utf-8") as source:
        data = source.read()
    for table in ("powerUpNames", "powerUpIds"):
        start, end = data.index(f"<{table}>"), data.index(f"</{table}>")
        body = re.sub(r'(name=")((?:EQT_)?(?:' + shorts + r'))"', prefixed, data[start:end])
        data = data[:start] + body + data[end:]
    data = data.replace('<item name="Trap_1">', '<item name="EQT_Trap_1">')
    write(game, data)
    levels = os.path.join(DEMO, "gamedata", "leveldata.xml")
    with open(levels, encoding="utf-8") as source:
        write(levels, source.read().replace('name="Trap_1"', 'name="EQT_Trap_1"'))
    table = os.path.join(DEMO, "Equipments.xml")
    with open(table, encoding="utf-8") as source:
        write(table, re.sub(r'(<Item name=")((?:EQT_)?(?:' + shorts + r'))"', prefixed, source.read()))


def equipment_texts():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Texts>"]
    for short, shown, *_ in EQUIPMENT.values():
        lines.append(f'    <Text ID="EQT_{short}" Text="{shown}"/>')
    for short, shown, *_ in EQUIPMENT.values():
        lines.append(f'    <Text ID="{short}" Text="{shown}"/>')
    lines.append("</Texts>")
    write(os.path.join(DEMO, "texts", "Equipments.xml"), "\n".join(lines) + "\n")


SOUNDS = [("Equip", "button_click.wav"), ("button_click_island", "button_click.wav")]


def main():
    pictures = write_pictures()
    images = package.picture_definitions(f"{PACKAGE}\\{ART}", pictures)
    screens.write_screen_library(PACKAGE, ART, images, screen_movies(), CLASSES, [blueprint_button_meta()])
    rename_equipment()
    equipment_texts()
    package.merge_sounds("The camp's equip and level-button sounds.", SOUNDS)


if __name__ == "__main__":
    main()
