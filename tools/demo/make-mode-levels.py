#!/usr/bin/env python3
"""Writes the two play modes' levels and their game data into the demo's
readable game data (demo/gamedata/leveldata.xml and gamedata.xml):

- "Frenzy_1", the first Frenzy room: a ground board filled at random, with
  the bonus tiles 23, 24 and 25 whose bonus sets hand out points, charged
  chips, multiplier chips and the multiplier flag;
- "EQT_Trap_1", the first blueprint of equipment 1: a fixed board whose pieces
  (chip kind 24, attribute 23) lie under its top row, with its stored
  solution; the rules refill with kind 23, which has no attribute 23.

The Frenzy settings (the game length, the bonus tiles and the shop's
prices) are also set by name in demo/Settings.xml, whose values
the game reads over the binary data's.

Only these entries are replaced or appended: the other levels, tile and chip
types, items and settings stay as other scripts wrote them.

Run from the repository root: python3 tools/demo/make-mode-levels.py <gamedata_tool>
The data tool (build/<dir>/bin/gamedata_tool) then packs and unpacks both
files, which leaves them in its own order, as the build checks them.
"""
import os
import re
import subprocess
import sys
import tempfile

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
# The Frenzy settings by id and by the name demo/Settings.xml gives them (its values win).
SETTINGS = {13: ("FrenzyBonusChance", 40), 25: ("FrenzyOuterRing", 6), 26: ("FrenzyMiddleRing", 3),
            27: ("FrenzyInnerArea", 1), 28: ("FrenzyGameLength", 45),
            # The shop's prices of the eight Frenzy power-ups.
            17: ("FrenzyMultiplierPrice", 150), 18: ("FrenzyExtraTimePrice", 200), 19: ("FrenzyExtraCoveredPrice", 250),
            20: ("FrenzySpeedBonusPrice", 300), 21: ("FrenzyBoardFlowPrice", 350), 22: ("FrenzyMatchAllPrice", 400),
            23: ("FrenzyCornerPrice", 450), 24: ("FrenzyCrossfirePrice", 500)}
SETTINGS_XML = os.path.join("demo", "Settings.xml")
BLUEPRINT = "EQT_Trap_1"
# Its solution: each step lifts a yellow chip into a line of two yellows. The
# first line lies under the pieces, the second at the bottom.
SOLUTION = [((5, 3), (5, 2)), ((2, 9), (2, 8))]
BLUE = 13


def level(name, cells, view_type, **fields):
    """A level whose view starts at the middle of its ten by ten cells (an object of the view type there)."""
    attributes = dict(cellHeight=64, cellWidth=64, columnStep=64, rowStep=64, columns=COLUMNS, rows=ROWS,
                      name=name, **fields)
    head = " ".join(f'{key}="{value}"' for key, value in sorted(attributes.items()))
    body = "".join(f"                {cell}\n" for cell in cells)
    middle = 64 * (COLUMNS - 2) / 2
    view = (f'                <item typeIndex="{view_type}">\n'
            f'                    <topLeft column="4" row="4" set="1"/>\n'
            f'                    <position x="{middle:g}" y="{middle:g}"/>\n'
            f'                    <size column="1" row="1" set="1"/>\n                </item>\n')
    return (f"        <item {head}>\n            <cells>\n{body}            </cells>\n"
            f"            <objects>\n{view}            </objects>\n        </item>\n")


def view_start_type(text):
    """The text with an object type carrying only attribute 3 (the view's start), and its index."""
    match = section(text, "objectTypes")
    entries = re.findall(r"^ *<item[^\n]*\n", match.group(2), re.M)
    for index, line in enumerate(entries):
        if line.strip() == '<item attributes="3"/>':
            return text, index
    return set_list_entry(text, "objectTypes", len(entries), '<item attributes="3"/>'), len(entries)


def cell(tile, chip=0):
    parts = ([f'objectCode="{chip}"'] if chip else []) + ([f'tileCode="{tile}"'] if tile else [])
    return "<item " + " ".join(parts) + "/>" if parts else "<item/>"


def frenzy_cells():
    return [cell(1 if column < COLUMNS - 1 else 0) for row in range(ROWS) for column in range(COLUMNS)]


def blueprint_kind(column, row):
    """A chequer of red and green with the pieces under its top row and two yellow lines a swap away.

    A piece goes once an ordinary chip stands above it below the top row. The top row has cells
    in even columns only, and the pieces are the top cells of two odd columns: the first line
    clears under them, the chips the rules add come in above them, and the second line's clear
    takes them. The rules add chips of one kind (23) at each column's top cell, so on these
    uneven tops a cleared line or piece is refilled without making a new line of its own."""
    special = {(3, 2): YELLOW, (4, 2): YELLOW, (5, 3): YELLOW, (5, 2): BLUE,
               (0, 8): YELLOW, (1, 8): YELLOW, (2, 9): YELLOW, (2, 8): BLUE}
    if (column, row) in special:
        return special[column, row]
    if row == 1 and column in (3, 5):
        return PIECE_KIND
    return RED if (column + row) % 2 == 0 else GREEN


def blueprint_cells():
    def has_cell(column, row):
        return column < COLUMNS - 1 and (row > 0 or column % 2 == 0)

    return [cell(1, blueprint_kind(column, row)) if has_cell(column, row) else cell(0)
            for row in range(ROWS) for column in range(COLUMNS)]


def section(text, name):
    """The match of the section <name>...</name>: group 2 its body, group 1 its indent."""
    return re.search(rf"^( *)<{name}>\n(.*?)^\1</{name}>\n", text, re.S | re.M)


def set_list_entry(text, name, index, entry):
    """Sets the list's entry at the index, padding with empty entries."""
    match = section(text, name)
    indent = match.group(1) + "    "
    entries = re.findall(rf"{indent}<item[^\n]*\n", match.group(2))
    if any(not line.rstrip().endswith("/>") for line in entries):
        raise SystemExit(f"{name}: only one-line entries are expected")
    while len(entries) <= index:
        entries.append(f"{indent}<item/>\n")
    entries[index] = f"{indent}{entry}\n"
    return text[:match.start(2)] + "".join(entries) + text[match.end(2):]


def replace_keyed(text, name, key_attribute, key, entry, after=None):
    """Replaces the entry whose key attribute is the key, or appends it; a missing section goes before "after"."""
    match = section(text, name)
    if not match:
        anchor = text.rindex(after)
        return text[:anchor] + f"    <{name}>\n{entry}    </{name}>\n" + text[anchor:]
    indent = match.group(1) + "    "
    body = match.group(2)
    found = re.search(rf'^{indent}<item(?=[^>]*\b{key_attribute}="{re.escape(str(key))}")[^>]*?'
                      rf'(/>\n|>\n.*?^{indent}</item>\n)', body, re.S | re.M)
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
    text, view = view_start_type(text)
    text = replace_keyed(text, "levels", "name", "Frenzy_1",
                         level("Frenzy_1", frenzy_cells(), view, floatValue2=60, value1=1, value4=1))
    # A blueprint is no level of a stage and has no level number: the long wait before the board of a
    # stage's first level, played for the first time, is not for it.
    text = replace_keyed(text, "levels", "name", BLUEPRINT,
                         level(BLUEPRINT, blueprint_cells(), view, value1=1))
    with open(LEVELS, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def game_data():
    with open(GAME, encoding="utf-8") as source:
        text = source.read()
    for setting, (name, value) in SETTINGS.items():
        text = replace_keyed(text, "settings", "id", setting, f'        <item id="{setting}" value="{value}"/>\n')
        text = replace_keyed(text, "settingIds", "id", setting, f'            <item id="{setting}" name="{name}"/>\n')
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


def settings_xml():
    with open(SETTINGS_XML, encoding="utf-8") as source:
        text = source.read()
    for name, value in SETTINGS.values():
        line = f'    <param name="{name}" value="{value}"/>\n'
        text, count = re.subn(rf'    <param name="{name}"[^\n]*\n', line, text)
        if not count:
            text = text.replace("</Settings>", line + "</Settings>")
    with open(SETTINGS_XML, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def tool_order(tool):
    """Both files as the data tool writes them back."""
    with tempfile.TemporaryDirectory() as folder:
        for kind, path in (("leveldata", os.path.abspath(LEVELS)), ("gamedata", os.path.abspath(GAME))):
            binary = os.path.join(folder, kind + ".bin")
            subprocess.run([tool, "pack", kind, path, binary], check=True)
            subprocess.run([tool, "unpack", kind, binary, path], check=True)


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make-mode-levels.py <gamedata_tool>")
    level_data()
    game_data()
    settings_xml()
    tool_order(sys.argv[1])


if __name__ == "__main__":
    main()
