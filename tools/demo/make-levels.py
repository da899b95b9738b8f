#!/usr/bin/env python3
"""Writes the demo's levels into demo/gamedata/leveldata.xml from ASCII maps,
with the piece tables they use (backgrounds, tiles, chips, board objects).

Every level draws three maps of the same shape, one character per cell:
  tiles   "." hole, "g" ground, "c" cage (holds the boss, one hit), "h" hard
          (three hits), "m" moss (framed where it meets a tile that still
          takes hits), "b" ground that blinks red when time runs low;
  chips   "." a random chip, or a fixed one: "R" red, "G" green, "Y" yellow,
          "B" blue, "W" brown, "C" coin;
  objects "." none, "X" the boss's top-left cell (2 x 2 cells), "S" the cell
          the view starts on.
A level whose chips are all fixed may name a known move: the script checks
that the board starts without a match and that the move makes one through
the cell it names.

Run from the repository root: python3 tools/demo/make-levels.py
(then tools/demo/make-mode-levels.py, which adds the Frenzy room and the first blueprint)
The output is checked in; the build packs it into Binary/leveldata.bin.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

OUTPUT = os.path.join("demo", "gamedata", "leveldata.xml")
CELL = 64

TILES = {".": 0, "g": 1, "c": 2, "h": 3, "m": 4, "b": 5}
CHIPS = {".": 0, "R": 2, "G": 3, "W": 6, "Y": 9, "C": 12, "B": 13}
# Board object types by map character: (type index, width, height).
OBJECTS = {"X": (0, 2, 2), "S": (1, 1, 1)}

# Environment 0's background for every index the background strategy may pick.
BACKGROUND_TYPES = [{"movie": "back_env0"} for _ in range(6)]
TILE_TYPES = [
    {},
    {"movie": "tile_ground"},
    {"attributes": "32", "kindValue": "1", "movie": "tile_cage"},
    {"altMovie": "tile_edge", "kindValue": "3", "label": "tile_3", "label2": "splash", "movie": "tile_hard"},
    {"altMovie": "tile_rim", "attributes": "11", "movie": "tile_moss"},
    {"attributes": "0", "movie": "tile_ground"},
]
CHIP_TYPES = [{}] * 24
CHIP_TYPES[1] = {"floatValue": "1", "movie": "chip_wild"}
CHIP_TYPES[2] = {"floatValue": "1", "movie": "chip_red", "value5": "1"}
CHIP_TYPES[3] = {"floatValue": "1", "movie": "chip_green", "value5": "2"}
CHIP_TYPES[4] = {"floatValue": "1", "movie": "chip_matchall"}
CHIP_TYPES[5] = {"floatValue": "1", "movie": "chip_matchall"}
CHIP_TYPES[6] = {"floatValue": "1", "movie": "chip_brown", "value5": "5"}
CHIP_TYPES[8] = {"floatValue": "1", "movie": "chip_violet", "value5": "4"}
CHIP_TYPES[9] = {"floatValue": "1", "movie": "chip_yellow", "value5": "3"}
CHIP_TYPES[12] = {"floatValue": "1", "movie": "chip_coin", "value5": "6"}
CHIP_TYPES[13] = {"floatValue": "1", "movie": "chip_blue", "value5": "4"}
CHIP_TYPES[23] = {"floatValue": "1", "movie": "chip_refill"}
OBJECT_TYPES = [{"attributes": "31", "movie": "boss_env0"}, {"attributes": "3", "movie": "view_start"}]


def same(rows, char):
    return [char * len(row) for row in rows]


# The first chapters' boss board: ground with a ring of cage around the boss, the last column open.
CAGED = [
    "gggggggggg.",
    "gggggggggg.",
    "gggggggggg.",
    "gggccccggg.",
    "gggcggcggg.",
    "gggcggcggg.",
    "gggccccggg.",
    "gggggggggg.",
    "gggggggggg.",
    "gggggggggg.",
]
CAGED_BOSS = [
    "...........",
    "...........",
    "...........",
    "...........",
    "....X......",
    "...........",
    "...........",
    "...........",
    "...........",
    "...........",
]

LEVELS = [
    {"name": "Stage1_1", "stageKind": 1, "value4": 1, "time": 300, "tiles": CAGED, "objects": CAGED_BOSS},
    {"name": "Stage1_2", "stageKind": 1, "stageIndex": 1, "value4": 2, "time": 300, "tiles": CAGED,
     "objects": CAGED_BOSS},
    {"name": "Stage2_1", "stageKind": 2, "value4": 1, "time": 300, "tiles": CAGED, "objects": CAGED_BOSS},
    {"name": "Stage2_2", "stageKind": 2, "stageIndex": 1, "value4": 2, "time": 300, "tiles": CAGED,
     "objects": CAGED_BOSS},
    # Hard tiles above and below the caged boss.
    {"name": "TileTest_1", "value4": 1, "time": 300, "objects": CAGED_BOSS, "tiles": [
        "hhhhhhhhhh.",
        "hhhhhhhhhh.",
        "gggggggggg.",
        "gggccccggg.",
        "gggcggcggg.",
        "gggcggcggg.",
        "gggccccggg.",
        "gggggggggg.",
        "gghhhhhhgg.",
        "gghhhhhhgg.",
    ]},
    # Holes inside the board, framed by border pieces; moss framed where it meets the cage.
    {"name": "Holes_1", "value4": 1, "time": 300, "tiles": [
        "..gggggggg..",
        ".gggggggggg.",
        "gggg..gggggg",
        "gggg..ggmmmg",
        "gggggggmcccg",
        "ggggggggcccg",
        "g..gggggmmmg",
        "g..ggggggggg",
        "gggggg.ggggg",
        ".gggggggggg.",
    ]},
    # A board larger than the screen: the view starts on "S" and pans.
    {"name": "Wide_2", "value4": 2, "time": 600, "known_move": ((13, 6), (13, 7)), "objects": [
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "........S.....................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
    ], "tiles": [
        "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhh",
        "hggggggggggggggggggggggggggggh",
        "hggggggggggggggggggggggggggggh",
        "hgggggggggggggggggggggg..ggggh",
        "hgggggggggggggggggggggg..ggggh",
        "hggggggggggggggggggggggggggggh",
        "hggggggggggggggggggggggggggggh",
        "hggggggggggggggggggggggggggggh",
        "hgggg..ggggggggggggggggggggggh",
        "hgggg..ggggggggggggggggggggggh",
        "hggggggggggggggggggggggggggggh",
        "hggggggggggggggghhhhgggggggggh",
        "hggggggggggggggghhhhgggggggggh",
        "hggggggggggggggggggggggggggggh",
        "hggggggggggggggggggggggggggggh",
        "hgggggggg..gggggggggggggggcggh",
        "hgggggggg..ggggggggggggggcccgh",
        "hggggggggggggggggggggggggggggh",
        "hggggggggggggggggggggggggggggh",
        "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhh",
    ], "chips": [
        "RGYBRGYBRGYBRGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
        "RGYBRGYBRGYBRGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
        "RGYBRGYBRGYBRGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
        "RGYBRGYBRGYBBGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
        "RGYBRGYBRGYBRGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
        "RGYBRGYBRGYBRGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
        "RGYBRGYBRGYBRGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
        "RGYBRGYBRGYBRGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
        "RGYBRGYBRGYBRGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
        "RGYBRGYBRGYBRGYBRGYBRGYBRGYBRG",
        "YBRGYBRGYBRGYBRGYBRGYBRGYBRGYB",
    ]},
    # One cage tile left around the boss; swapping (3, 4) with (3, 5) lines up three yellows through it.
    {"name": "Boss_2", "value4": 2, "time": 300, "known_move": ((3, 4), (3, 5)), "tiles": [
        "gggggggggg",
        "gggggggggg",
        "gggggggggg",
        "gggggggggg",
        "gggcgggggg",
        "gggggggggg",
        "gggggggggg",
        "gggggggggg",
        "gggggggggg",
        "gggggggggg",
    ], "chips": [
        "RGYBRGYBRG",
        "YBRGYBRGYB",
        "RGYBRGYBRG",
        "YBRGYBRGYB",
        "RYYBRGYBRG",
        "YBRYYBRGYB",
        "RGYBRGYBRG",
        "YBRGYBRGYB",
        "RGYBRGYBRG",
        "YBRGYBRGYB",
    ], "objects": [
        "..........",
        "..........",
        "..........",
        "..........",
        "....X.....",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
    ]},
    # Ten seconds on the clock; the ground along the edges blinks when time runs low.
    {"name": "Clock_2", "value4": 2, "time": 10, "tiles": [
        "bbbbbbbbbb",
        "bggggggggb",
        "bggggggggb",
        "bggggggggb",
        "bggggggggb",
        "bggggggggb",
        "bggggggggb",
        "bggggggggb",
        "bbbbbbbbbb",
    ]},
]


def fail(level, message):
    sys.exit(f"{level['name']}: {message}")


def runs(chips, cell):
    """The cells of the three-or-longer lines through the cell."""
    x, y = cell
    kind = chips.get(cell)
    found = set()
    if not kind:
        return found
    for dx, dy in ((1, 0), (0, 1)):
        line = [cell]
        for step in (1, -1):
            nx, ny = x + step * dx, y + step * dy
            while chips.get((nx, ny)) == kind:
                line.append((nx, ny))
                nx, ny = nx + step * dx, ny + step * dy
        if len(line) >= 3:
            found.update(line)
    return found


def check_known_move(level, tiles, chip_rows):
    chips = {}
    for y, row in enumerate(chip_rows):
        for x, char in enumerate(row):
            if tiles[y][x] != "." and char != ".":
                chips[(x, y)] = char
    if any(runs(chips, cell) for cell in chips):
        fail(level, "the board starts with a match")
    first, second = level["known_move"]
    if abs(first[0] - second[0]) + abs(first[1] - second[1]) != 1 or first not in chips or second not in chips:
        fail(level, "the known move does not swap two neighbouring chips")
    chips[first], chips[second] = chips[second], chips[first]
    if first not in runs(chips, first):
        fail(level, "the known move makes no match through its first cell")


def objects_of(level, rows):
    objects = []
    for y, row in enumerate(rows):
        for x, char in enumerate(row):
            if char == ".":
                continue
            if char not in OBJECTS:
                fail(level, f"unknown object {char!r} at ({x}, {y})")
            type_index, width, height = OBJECTS[char]
            # An object stands at the centre of the cells it covers.
            objects.append({"typeIndex": type_index, "column": x, "row": y, "width": width, "height": height,
                            "x": x * CELL + (width - 1) * CELL // 2, "y": y * CELL + (height - 1) * CELL // 2})
    return objects


def attributes(values):
    return "".join(f" {key}={quoteattr(str(value))}" for key, value in sorted(values.items()) if value not in ("", 0))


def item(indent, values, children=None):
    if not children:
        return f"{indent}<item{attributes(values)}/>"
    return "\n".join([f"{indent}<item{attributes(values)}>"] + children + [f"{indent}</item>"])


def table(name, entries):
    lines = [f"    <{name}>"] + [item("        ", entry) for entry in entries] + [f"    </{name}>"]
    return "\n".join(lines)


def level_xml(level):
    tiles = level["tiles"]
    chips = level.get("chips", same(tiles, "."))
    objects = level.get("objects", same(tiles, "."))
    width, height = len(tiles[0]), len(tiles)
    for name, rows in (("tiles", tiles), ("chips", chips), ("objects", objects)):
        if len(rows) != height or any(len(row) != width for row in rows):
            fail(level, f"the {name} map is not {width} x {height}")
    if "known_move" in level:
        check_known_move(level, tiles, chips)
    indent = "                "
    cells = []
    for y in range(height):
        for x in range(width):
            tile, chip = tiles[y][x], chips[y][x]
            if tile not in TILES or chip not in CHIPS:
                fail(level, f"unknown tile or chip at ({x}, {y})")
            cells.append(item(indent, {"tileCode": TILES[tile], "objectCode": CHIPS[chip] if TILES[tile] else 0}))
    placed = []
    for entry in objects_of(level, objects):
        placed.append(item(indent, {"scale": 1, "typeIndex": entry["typeIndex"]}, [
            f'{indent}    <topLeft column="{entry["column"]}" row="{entry["row"]}" set="1"/>',
            f'{indent}    <position x="{entry["x"]}" y="{entry["y"]}"/>',
            f'{indent}    <size column="{entry["width"]}" row="{entry["height"]}" set="1"/>',
        ]))
    record = {"name": level["name"], "columns": width, "rows": height, "cellWidth": CELL, "cellHeight": CELL,
              "columnStep": CELL, "rowStep": CELL, "floatValue2": level["time"], "value1": 1,
              "value4": level["value4"], "stageKind": level.get("stageKind", 0),
              "stageIndex": level.get("stageIndex", 0)}
    children = ["            <cells>"] + cells + ["            </cells>"]
    if placed:
        children += ["            <objects>"] + placed + ["            </objects>"]
    return item("        ", record, children)


def main():
    parts = ["<LevelData>", table("backgroundTypes", BACKGROUND_TYPES), table("tileTypes", TILE_TYPES),
             table("chipTypes", CHIP_TYPES), "    <levels>"]
    # In name order, as the game-data tool writes them back.
    parts += [level_xml(level) for level in sorted(LEVELS, key=lambda level: level["name"])]
    parts += ["    </levels>", table("objectTypes", OBJECT_TYPES), "</LevelData>"]
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
