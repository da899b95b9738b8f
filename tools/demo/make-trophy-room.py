#!/usr/bin/env python3
"""Writes the trophy room "trophyroom": its buttons "MenuButton",
"RecordsButton" and "TrophyButton", a pedestal per achievement (the holder,
named like the achievement), the records table "records" with ten built-in
quest rows and ten Frenzy rows; beside it every achievement's trophy movie
(named like the achievement, a bronze, a silver and a gold cup on frames 0
to 2) and its pop-up "<name>_popup" with the texts "TrophyPlay",
"TrophyRevard", "TrophyGet" and "TrophyAvailable".

The demo's achievements (ids 3 to 6) go into the game data
(demo/gamedata/gamedata.xml: the table and its two name tables, the counters'
names), "Achivements.xml" and the texts "Trophy" (the achievements' names
and the grades "1" to "3").

The files are their own (demo/main/trophy_room_*.xml and
demo/main/trophy_room/); the package's library list and class list keep
what other scripts put there. The captioned buttons come from
make-first-rooms.py.

Run from the repository root: python3 tools/demo/make-trophy-room.py
Everything is drawn here; the output is checked in under demo/.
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
ART = "trophy_room"

box, frame, track, movie, still, write = (package.box, package.frame, package.track, package.movie, package.still,
                                         package.write)
text = screens.text
GOLD = screens.GOLD
TRANSPARENT = (0, 0, 0, 0)

# id: (name, shown name, counter name, counter id, thresholds, pop-up words of a grade, emblem colour)
ACHIEVEMENTS = {
    3: ("FrenzyBest", "Frenzy Ace", "FrenzyScore", 3, (2000, 8000, 20000), "a Frenzy score of [achievement]",
        (200, 60, 50)),
    4: ("TotalScore", "Treasure Hunter", "Score", 1, (1000, 5000, 20000), "[achievement] quest points",
        (60, 120, 200)),
    5: ("TimeToSpare", "Beat the Clock", "LevelsWithTimeLeft", 4, (3, 10, 30),
        "[achievement] levels won with time to spare", (60, 160, 80)),
    6: ("FrenzyCoins", "Coin Collector", "FrenzyCoins", 5, (100, 500, 2000), "[achievement] Frenzy coins",
        (150, 80, 170)),
}
GRADES = {1: ("Bronze", (205, 127, 50)), 2: ("Silver", (200, 205, 215)), 3: ("Gold", (250, 200, 40))}

# The room stands at the layout's centre: every place below is from (512, 384).
CENTRE_X, CENTRE_Y = 512, 384
ROOM_FILL = (70, 45, 35, 255)
TROPHY = 64
PEDESTAL_W, PEDESTAL_H = 140, 180
PEDESTAL_FILL = (110, 80, 55, 255)
HOLDER_Y = 200  # layout y of a holder's origin, the trophy's top-left corner
HOLDER_STEP = 200
POPUP_W, POPUP_H = 320, 150
POPUP_Y = 420
POPUP_FILL = (30, 40, 70, 255)
RECORDS_X, RECORDS_Y, RECORDS_W, RECORDS_H = 112, 90, 800, 560
RECORDS_FILL = (20, 30, 50, 255)
ROW_Y, ROW_STEP = 200, 44
BUTTON_Y = 702

# Built-in rows, best first: name, quest score; name, Frenzy score.
QUEST_RECORDS = [("Mara", 50000), ("Tobin", 40000), ("Iris", 30000), ("Caspar", 20000), ("Nell", 15000),
                 ("Orrin", 10000), ("Pia", 8000), ("Quill", 6000), ("Rhea", 4000), ("Sol", 2000)]
FRENZY_RECORDS = [("Vex", 30000), ("Wren", 25000), ("Yara", 20000), ("Zeno", 16000), ("Ada", 12000),
                  ("Bram", 9000), ("Cleo", 7000), ("Dax", 5000), ("Elin", 3000), ("Finn", 1000)]

BUTTONS = {"trophy_menu_button": "Menu", "trophy_records_button": "Records", "trophy_trophies_button": "Trophies"}


def cup(colour, emblem):
    """A cup with two handles on a foot, an emblem disc of the achievement's colour on its bowl."""
    def pixel(x, y):
        c = TROPHY / 2.0
        bowl = 8 <= y < 38 and abs(x + 0.5 - c) <= 18 - (y - 8) * 0.25
        handles = 12 <= y < 28 and 8 <= abs(x + 0.5 - c) <= 26 and (abs(x + 0.5 - c) >= 22 or y < 16 or y >= 24)
        stem = 38 <= y < 50 and abs(x + 0.5 - c) <= 4
        foot = 50 <= y < 58 and abs(x + 0.5 - c) <= 16
        if math.hypot(x + 0.5 - c, y + 0.5 - 21) <= 7:
            return emblem + (255,)
        if bowl or handles or stem or foot:
            return colour + (255,)
        return TRANSPARENT
    return pixel


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("tr_back", 64, 48, box(ROOM_FILL, (50, 30, 25, 255), 64, 48, 1))
    picture("tr_pedestal", PEDESTAL_W, PEDESTAL_H, box(PEDESTAL_FILL, GOLD, PEDESTAL_W, PEDESTAL_H, 3))
    picture("tr_popup_back", POPUP_W, POPUP_H, box(POPUP_FILL, GOLD, POPUP_W, POPUP_H, 3))
    picture("tr_records_back", RECORDS_W, RECORDS_H, box(RECORDS_FILL, GOLD, RECORDS_W, RECORDS_H, 4))
    for name, _, _, _, _, _, emblem in ACHIEVEMENTS.values():
        for grade, (_, colour) in GRADES.items():
            picture(f"tr_{name}_{grade}", TROPHY, TROPHY, cup(colour, emblem))
    return pictures


# --- Movies ---

def trophy(name):
    """Frame k shows the cup of grade k + 1, its top-left corner at the origin."""
    return movie(name, 3, 30, [], [(k, "stop", None) for k in range(3)],
                 [track("library", "icon", 0, k, k + 1, [frame(0, 0, tween=0)], definition=f"tr_{name}_{k + 1}")
                  for k in range(3)])


def holder(name, shown):
    """The pedestal around the trophy's place (the origin) with the achievement's name below it."""
    left = (TROPHY - PEDESTAL_W) // 2
    return movie(f"tr_holder_{name}", 1, 30, [], [], [
        still("library", "pedestal", 0, left, -40, definition="tr_pedestal"),
        text("caption", 1, left, 90, shown, PEDESTAL_W, size=16),
    ])


def holder_x(index):
    return 212 + HOLDER_STEP * index - TROPHY // 2


def popup(index, name, shown, words):
    """Below its pedestal, clear of it, so that it never takes the mouse from the pedestal."""
    left = min(max(holder_x(index) + TROPHY // 2 - POPUP_W // 2, 10), 1014 - POPUP_W) - CENTRE_X
    top = POPUP_Y - CENTRE_Y
    return movie(f"{name}_popup", 1, 30, [], [], [
        still("library", "back", 0, left, top, definition="tr_popup_back"),
        text("title", 1, left, top + 10, shown, POPUP_W, size=20),
        text("TrophyPlay", 2, left + 10, top + 48, "Play on to win its first cup.", POPUP_W - 20, size=16),
        text("TrophyRevard", 3, left + 10, top + 48, f"[Bronze] cup won: {words}.", POPUP_W - 20, size=16),
        # The progress may take two lines.
        text("TrophyGet", 4, left + 10, top + 84, f"Next, [Bronze]: {words} (X/Y).", POPUP_W - 20, size=16,
             height=48),
        text("TrophyAvailable", 5, left + 10, top + 84, "Every cup of it is yours.", POPUP_W - 20, size=16),
    ])


def records():
    """Two tables side by side, the quest's on the left; each row its rank, name and score."""
    tracks = [still("library", "back", 0, RECORDS_X - CENTRE_X, RECORDS_Y - CENTRE_Y, definition="tr_records_back"),
              text("title", 1, RECORDS_X - CENTRE_X, RECORDS_Y - CENTRE_Y + 16, "Records", RECORDS_W, size=30,
                   height=44)]
    depth = 2
    for column, (prefix, heading, rows) in enumerate([("", "Quest", QUEST_RECORDS),
                                                      ("frenzy_", "Frenzy", FRENZY_RECORDS)]):
        left = RECORDS_X + 40 + column * RECORDS_W // 2 - CENTRE_X
        tracks.append(text(f"{prefix}heading", depth, left, ROW_Y - 44 - CENTRE_Y, heading, 320, size=22,
                           colour="0xFFE080", align="left"))
        depth += 1
        for row, (name, score) in enumerate(rows, start=1):
            y = ROW_Y + (row - 1) * ROW_STEP - CENTRE_Y
            tracks += [text(f"{prefix}number_{row}", depth, left, y, f"{row}.", 40, size=20, align="right"),
                       text(f"{prefix}player_{row}", depth + 1, left + 50, y, name, 180, size=20, align="left"),
                       text(f"{prefix}score_{row}", depth + 2, left + 230, y, str(score), 100, size=20,
                            align="right")]
            depth += 3
    return movie("tr_records", 1, 30, [], [], tracks)


def room():
    tracks = [screens.backdrop("back", 0, "tr_back", -CENTRE_X, -CENTRE_Y, 16, 16),
              text("title", 1, -CENTRE_X, 30 - CENTRE_Y, "Trophy room", 1024, size=40, colour="0xFFE080", height=56)]
    depth = 2
    for index, (name, *_rest) in enumerate(ACHIEVEMENTS.values()):
        tracks.append(still("library", name, depth, holder_x(index) - CENTRE_X, HOLDER_Y - CENTRE_Y,
                            definition=f"tr_holder_{name}"))
        depth += 1
    for index, name in enumerate(BUTTONS):
        tracks.append(still("library", ["MenuButton", "RecordsButton", "TrophyButton"][index], depth,
                            212 + 300 * index - CENTRE_X, BUTTON_Y - CENTRE_Y, definition=name))
        depth += 1
    tracks.append(still("library", "records", depth, 0, 0, definition="tr_records"))
    return movie("trophyroom", 1, 30, [], [], tracks)


def screen_movies():
    definitions = [rooms.captioned_button(name, caption) for name, caption in BUTTONS.items()]
    for index, (name, shown, _, _, _, words, _) in enumerate(ACHIEVEMENTS.values()):
        definitions += [trophy(name), holder(name, shown), popup(index, name, shown, words)]
    definitions += [records(), room()]
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


CLASSES = [("trophyroom", "TrophyRoomScreen")] + [(name, "CButtonControl") for name in BUTTONS]


# --- The achievements in the game data, their table and texts ---

def replace_block(data, tag, body, indent):
    """The element's content becomes the lines of body."""
    start = data.index(f"<{tag}>") + len(f"<{tag}>")
    end = data.index(f"</{tag}>")
    lines = "".join(f"\n{indent}    {line}" for line in body)
    return data[:start] + lines + f"\n{indent}" + data[end:]


def game_data():
    path = os.path.join(DEMO, "gamedata", "gamedata.xml")
    with open(path, encoding="utf-8") as source:
        data = source.read()
    data = replace_block(data, "achievements", [
        f'<item counterId="{counter}" id="{id}" thresholds="{" ".join(str(t) for t in thresholds)}"/>'
        for id, (_, _, _, counter, thresholds, _, _) in ACHIEVEMENTS.items()], "    ")
    # The tables by id list their items by id, the tables by name by name.
    by_id = sorted((id, name) for id, (name, *_rest) in ACHIEVEMENTS.items())
    data = replace_block(data, "achievementNames", [f'<item id="{id}" name="{name}"/>' for id, name in by_id],
                         "        ")
    data = replace_block(data, "achievementIds", [f'<item id="{id}" name="{name}"/>'
                                                  for id, name in sorted(by_id, key=lambda item: item[1])], "        ")
    variables = re.search(r"<variableIds>(.*?)</variableIds>", data, re.S).group(1)
    known = dict(re.findall(r'<item id="(\d+)" name="([^"]*)"/>', variables))
    for _, _, counter_name, counter, _, _, _ in ACHIEVEMENTS.values():
        known[str(counter)] = counter_name
    data = replace_block(data, "variableIds", [f'<item id="{id}" name="{name}"/>'
                                               for id, name in sorted(known.items(), key=lambda item: item[1])],
                         "        ")
    write(path, data)


def achievement_table():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Achivements>"]
    for name, _, counter_name, _, thresholds, _, _ in ACHIEVEMENTS.values():
        levels = " ".join(f'Var1L{grade}="{t}"' for grade, t in enumerate(thresholds, start=1))
        lines.append(f'    <Item name="{name}" Var1="{counter_name}" {levels}/>')
    lines.append("</Achivements>")
    write(os.path.join(DEMO, "Achivements.xml"), "\n".join(lines) + "\n")


def trophy_texts():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Texts>"]
    lines += [f'    <Text ID="{name}" Text="{shown}"/>' for name, shown, *_rest in ACHIEVEMENTS.values()]
    lines += [f'    <Text ID="{grade}" Text="{shown}"/>' for grade, (shown, _) in GRADES.items()]
    lines.append("</Texts>")
    write(os.path.join(DEMO, "texts", "Trophy.xml"), "\n".join(lines) + "\n")


def main():
    pictures = write_pictures()
    images = package.picture_definitions(f"{PACKAGE}\\{ART}", pictures)
    screens.write_screen_library(PACKAGE, ART, images, screen_movies(), CLASSES)
    game_data()
    achievement_table()
    trophy_texts()


if __name__ == "__main__":
    main()
