#!/usr/bin/env python3
"""Writes the two play modes' levels and their game data into the demo's
readable game data (demo/gamedata/leveldata.xml and gamedata.xml):

- "Frenzy_1", the first Frenzy room: a ground board filled at random, with
  the bonus tiles 23, 24 and 25 whose bonus sets hand out points, charged
  chips, multiplier chips and the multiplier flag;
- "Trap_1", the first blueprint of equipment 1: a fixed board whose pieces
  (chip kind 24, attribute 23) lie under the ordinary chips, with its stored
  solution; the rules refill with kind 23, which has no attribute 23.

Only these entries are replaced or appended: the other levels, tile and chip
types, items and settings stay as other scripts wrote them.

Run from the repository root: python3 tools/demo/make-mode-levels.py
"""
import os
import re

LEVELS = os.path.join("demo", "gamedata", "leveldata.xml")
GAME = os.path.join("demo", "gamedata", "gamedata.xml")

COLUMNS, ROWS = 11, 10  # the last column stays empty, as in the other demo levels
BONUS_TILES = {23: 101, 24: 102, 25: 103}  # tile code: item holding its bonus set
PIECE_KIND = 24
RED, GREEN, YELLOW = 2, 3, 9

# Bonus set entries: (attribute, multiplier flag, points, count).
BONUS_SETS = {
    101: [(0, 0, 500, 0), (25, 0, 0, 2), (26, 0, 0, 1)],
    102: [(27, 0, 0, 1), (0, 1, 0, 0), (28, 0, 0, 1)],
    103: [(40, 0, 0, 1), (41, 0, 0, 1), (38, 0, 0, 1), (0, 0, 1000, 0)],
}
SETTINGS = {13: 40, 25: 6, 26: 3, 27: 1, 28: 60}
BLUEPRINT = "Trap_1"
# Its solution: the yellow chip above the pair drops into the line.
SOLUTION = [((5, 4), (5, 5))]


def level(name, cells, **fields):
    attributes = dict(cellHeight=64, cellWidth=64, columnStep=64, rowStep=64, columns=COLUMNS, rows=ROWS,
                      name=name, **fields)
    head = " ".join(f'{key}="{value}"' for key, value in sorted(attributes.items()))
    body = "".join(f"                {cell}\n" for cell in cells)
    return f"        <item {head}>\n            <cells>\n{body}            </cells>\n        </item>\n"


def cell(tile, chip=0):
    parts = ([f'objectCode="{chip}"'] if chip else []) + ([f'tileCode="{tile}"'] if tile else [])
    return "<item " + " ".join(parts) + "/>" if parts else "<item/>"


def frenzy_cells():
    return [cell(1 if column < COLUMNS - 1 else 0) for row in range(ROWS) for column in range(COLUMNS)]


def blueprint_kind(column, row):
    """A chequer of red and green with one yellow line a swap away and the pieces on the bottom row."""
    if (column, row) in ((3, 5), (4, 5), (5, 4)):
        return YELLOW
    if row == ROWS - 1 and 2 <= column <= 7:
        return PIECE_KIND
    return RED if (column + row) % 2 == 0 else GREEN


def blueprint_cells():
    return [cell(1, blueprint_kind(column, row)) if column < COLUMNS - 1 else cell(0)
            for row in range(ROWS) for column in range(COLUMNS)]


def list_items(text, section):
    """The start and end of the section's body and its top-level <item> entries."""
    match = re.search(rf"(    <{section}>\n)(.*?)(    </{section}>\n)", text, re.S)
    if not match:
        return None
    return match


def set_list_entry(text, section, index, entry):
    """Sets the section's entry at the index, padding with empty entries."""
    match = list_items(text, section)
    entries = re.findall(r"        <item[^\n]*\n", match.group(2))
    if any(not line.rstrip().endswith("/>") for line in entries):
        raise SystemExit(f"{section}: only one-line entries are expected")
    while len(entries) <= index:
        entries.append("        <item/>\n")
    entries[index] = f"        {entry}\n"
    return text[:match.start(2)] + "".join(entries) + text[match.end(2):]


def replace_keyed(text, section, key_attribute, key, entry, after=None):
    """Replaces the section's entry whose key attribute is the key, or appends it; a missing section is added."""
    match = list_items(text, section)
    if not match:
        anchor = text.rindex(after) if after else None
        block = f"    <{section}>\n{entry}    </{section}>\n"
        return text[:anchor] + block + text[anchor:]
    body = match.group(2)
    pattern = re.compile(rf'        <item(?=[^>]*\b{key_attribute}="{re.escape(str(key))}")[^>]*?(/>\n|>\n.*?\n        </item>\n)',
                         re.S)
    found = pattern.search(body)
    body = body[:found.start()] + entry + body[found.end():] if found else body + entry
    return text[:match.start(2)] + body + text[match.end(2):]


def level_data():
    with open(LEVELS, encoding="utf-8") as source:
        text = source.read()
    for tile, item in BONUS_TILES.items():
        entry = (f'<item kindValue="1" label="tile_3" label2="splash" movie="frenzy_bonus_tile_{tile - 22}"'
                 f' value1="{item}" value3="1"/>')
        text = set_list_entry(text, "tileTypes", tile, entry)
    text = set_list_entry(text, "chipTypes", PIECE_KIND, '<item attributes="23" movie="blueprint_piece"/>')
    text = replace_keyed(text, "levels", "name", "Frenzy_1",
                         level("Frenzy_1", frenzy_cells(), floatValue2=60, value1=1, value4=1))
    text = replace_keyed(text, "levels", "name", BLUEPRINT, level(BLUEPRINT, blueprint_cells(), value1=1, value4=1))
    with open(LEVELS, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def game_data():
    with open(GAME, encoding="utf-8") as source:
        text = source.read()
    for setting, value in SETTINGS.items():
        text = replace_keyed(text, "settings", "id", setting, f'        <item id="{setting}" value="{value}"/>\n')
    for item, parts in BONUS_SETS.items():
        rows = "".join(f'                <item first="{a}" second="{m}" fourth="{p}" fifth="{c}"/>\n'
                       for a, m, p, c in parts)
        rows = re.sub(r' [a-z]+="0"', "", rows)
        entry = f'        <item id="{item}">\n            <parts>\n{rows}            </parts>\n        </item>\n'
        text = replace_keyed(text, "items", "id", item, entry, after="    <names>")
    moves = "".join(f'                <item>\n                    <from column="{a[0]}" row="{a[1]}" set="1"/>\n'
                    f'                    <to column="{b[0]}" row="{b[1]}" set="1"/>\n                </item>\n'
                    for a, b in SOLUTION)
    entry = f'        <item name="{BLUEPRINT}">\n            <moves>\n{moves}            </moves>\n        </item>\n'
    text = replace_keyed(text, "blueprints", "name", BLUEPRINT, entry, after="    <names>")
    with open(GAME, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main():
    level_data()
    game_data()


if __name__ == "__main__":
    main()
