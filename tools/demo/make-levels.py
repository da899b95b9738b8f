#!/usr/bin/env python3
"""Writes the demo's levels into demo/gamedata/leveldata.xml from ASCII maps,
with the piece tables they use (backgrounds, tiles, chips, board objects).

Every level draws three maps of the same shape, one character per cell:
  tiles   "." hole, "g" ground, "c" cage (holds the boss, one hit), "h" hard
          (three hits), "m" moss (framed where it meets a tile that still
          takes hits), "b" ground that blinks red when time runs low, "k" a
          crate (one hit) that may cover a bonus item, "p" a chest (one hit)
          that holds a power-up;
  chips   "." a random chip, or a fixed one: "R" red, "G" green, "Y" yellow,
          "B" blue, "W" brown, "C" coin, "1" to "3" the key of that number;
  objects "." none, "X" the boss's top-left cell (2 x 2 cells), "S" the cell
          the view starts on, "L" a lying lock of number 1, "U" an upright
          lock of number 2, "T" a lying lock of number 3, "K" a hidden key,
          "J" a hidden story item, "E" a hidden piece of equipment, "F" a
          torch, "M" a map piece, "V" a spreading vine, "O" a root, "D" the
          top-left cell of the key exit (2 x 2 cells, opened with the exit
          key).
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

TILES = {".": 0, "g": 1, "c": 2, "h": 3, "m": 4, "b": 5, "k": 6, "p": 7}
CHIPS = {".": 0, "R": 2, "G": 3, "W": 6, "Y": 9, "C": 12, "B": 13, "1": 14, "2": 15, "3": 16}
# Board object types by map character: (type index, width, height).
OBJECTS = {"X": (0, 2, 2), "S": (1, 1, 1), "L": (6, 1, 1), "U": (7, 1, 1), "T": (8, 1, 1), "K": (9, 1, 1),
           "J": (10, 1, 1), "E": (11, 1, 1), "F": (12, 1, 1), "M": (13, 1, 1), "V": (14, 1, 1), "O": (15, 1, 1),
           "D": (56, 2, 2)}

# Environment 0's background for every index the background strategy may pick.
BACKGROUND_TYPES = [{"movie": "back_env0"} for _ in range(6)]
TILE_TYPES = [
    {},
    {"movie": "tile_ground"},
    {"attributes": "32", "kindValue": "1", "movie": "tile_cage"},
    {"altMovie": "tile_edge", "kindValue": "3", "label": "tile_3", "label2": "splash", "movie": "tile_hard"},
    {"altMovie": "tile_rim", "attributes": "11", "movie": "tile_moss"},
    {"attributes": "0", "movie": "tile_ground"},
    # Tile categories (value2): 1 may cover a hidden bonus item, 4 reveals a power-up when destroyed.
    {"kindValue": "1", "label": "tile_3", "movie": "tile_cover", "value2": "1"},
    {"kindValue": "1", "label": "tile_3", "movie": "tile_chest", "value2": "4"},
] + [{}] * 6 + [
    # 14: the tile a vine lays on its cell; it goes with the vine.
    {"kindValue": "1", "movie": "tile_vine"},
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
# Keys: drawn above the board; a key opens the lock of its number when it comes to rest on it.
for number in range(1, 4):
    CHIP_TYPES[13 + number] = {"attributes": "12", "movie": f"chip_key{number}", "value5": str(number)}
OBJECT_TYPES = [{"attributes": "31", "movie": "boss_env0"}, {"attributes": "3", "movie": "view_start"}]
# The power-ups a player may equip, by the panel id the profile's slots list them under (the equipment id):
# the icon's movie and the power-up type it starts.
OBJECT_TYPES += [{"movie": "icon_tnt", "value1": 3, "value4": 19}, {"movie": "icon_rifle", "value1": 4, "value4": 6},
                 {"movie": "icon_trap", "value1": 1, "value4": 7}, {"movie": "icon_shovel", "value1": 8, "value4": 5}]
# The quest objects: locks (attribute 13, upright 14) by number; bonus items hidden under tiles (attribute 8)
# with what they are (a key of the chapter's text, a story item, equipment); torches (16); map pieces (1);
# a spreading vine (15 and 18) and a root (15).
OBJECT_TYPES += [{"attributes": "13", "movie": "lock", "value5": 1}, {"attributes": "13 14", "movie": "lock", "value5": 2},
                 {"attributes": "13", "movie": "lock", "value5": 3},
                 {"attributes": "8", "movie": "key_item", "value4": 23, "value5": 2},
                 {"attributes": "8", "movie": "story_item", "value4": 41},
                 {"attributes": "8", "movie": "equipment_item", "value4": 22},
                 {"attributes": "16", "movie": "torch"}, {"attributes": "1", "movie": "map_piece"},
                 {"attributes": "15 18", "label": "vine_gone", "movie": "vine"},
                 {"attributes": "15", "label": "vine_gone", "movie": "root_9"}]
# A tile of category 4 reveals the power-up of object type 55.
FOUND_POWER_UP = 55
OBJECT_TYPES += [{}] * (FOUND_POWER_UP - len(OBJECT_TYPES)) + [{"movie": "found_power_up"}]
# The key exit (attribute 21), after the found power-up.
OBJECT_TYPES += [{"attributes": "21", "movie": "key_exit"}]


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

def drawn(rows, marks):
    """The rows with the characters of the marks ({(column, row): char}) put in."""
    rows = [list(row) for row in rows]
    for (x, y), char in marks.items():
        rows[y][x] = char
    return ["".join(row) for row in rows]


def plain_chips(width, height):
    """Fixed chips without a line of three: RGYB along the even rows, YBRG along the odd ones."""
    return [("RGYB" if y % 2 == 0 else "YBRG") * (width // 4 + 1) for y in range(height)]


def boss_in_cage(column, row):
    """The boss's top-left cell, and the cage tiles on the four sides of its 2 x 2 square."""
    cage = {(column + dx, row - 1) for dx in (0, 1)} | {(column + dx, row + 2) for dx in (0, 1)}
    cage |= {(column - 1, row + dy) for dy in (0, 1)} | {(column + 2, row + dy) for dy in (0, 1)}
    return {(column, row): "X"}, {cell: "c" for cell in cage}


def fixed_level(marks, chip_marks, tile_marks, width=10, height=10):
    """Ground with a caged boss at (4, 4) (a little right on a wider board) and fixed chips; the boss's
    and objects' cells take random chips."""
    boss_at = (4 + (width - 10) // 2, 4)
    boss, cage = boss_in_cage(*boss_at)
    objects = drawn(same(["g" * width] * height, "."), {**boss, **marks})
    chips = drawn([row[:width] for row in plain_chips(width, height)], chip_marks)
    chips = drawn(chips, {(x, y): "." for y, row in enumerate(objects) for x, char in enumerate(row) if char != "."})
    chips = drawn(chips, {(boss_at[0] + dx, boss_at[1] + dy): "." for dx in (0, 1) for dy in (0, 1)})
    return {"tiles": drawn(["g" * width] * height, {**cage, **tile_marks}), "chips": chips, "objects": objects}


def chequer(columns, rows, changes=None):
    """Red, green, yellow and blue in a pattern without a line of three, with some cells changed."""
    grid = [["RGYB"[(x + 2 * (y % 2)) % 4] for x in range(columns)] for y in range(rows)]
    for (x, y), char in (changes or {}).items():
        grid[y][x] = char
    return ["".join(row) for row in grid]


# The first level's guided first move: swapping (3, 8) with (3, 9) lines up three yellows in row 8,
# away from the boss's cage. The tutorial highlights these two cells. Swapping (9, 4) with (9, 5) lines up
# three greens beside the cage, a plain move where the search for moves looks (it leaves out the outer
# rows and columns), so that the tidal wave does not sweep the board while the player looks at it.
FIRST_MOVE = ((3, 8), (3, 9))
# After the first move, four swaps break the twelve cage tiles, three at a time, and free the boss:
# (6, 2) with (6, 3) the top row's right three, (2, 3) with (3, 3) the left side's top three, (6, 6) with
# (7, 6) the right side's bottom three and (2, 6) with (3, 6) the bottom row's left three. The chips are
# placed for the board after the first move, which moves columns 1 to 3 down by one.
# The boss's own four cells hold no chip of the layout.
BOSS_CELLS = {(4 + dx, 4 + dy): "." for dx in (0, 1) for dy in (0, 1)}
STAGE1_1_CAGE_BREAKERS = {(4, 3): "R", (5, 3): "R", (6, 3): "Y", (6, 2): "R", (3, 3): "Y", (3, 4): "Y",
                          (6, 4): "B", (6, 5): "B", (5, 6): "R", (2, 5): "R"}
# The first level hides its blueprint, the equipment the camp's tool tip sends the player to look for,
# under a crate in the bottom-right corner, where neither the guided move nor the four swaps reach: chips
# there move only when a line runs through them. A blue at (8, 8) lets a swap of (8, 8) with (9, 8) line
# up three blues down the last column, through the crate; the cells above it that fall in stay in
# columns 7 to 9 above row 6, away from the cage's swaps.
STAGE1_1_BLUEPRINT = (9, 9)
STAGE1_1_BLUEPRINT_MOVE = ((8, 8), (9, 8))

LEVELS = [
    {"name": "Stage1_1", "stageKind": 1, "value4": 1, "time": 300, "tiles": drawn(CAGED, {STAGE1_1_BLUEPRINT: "k"}),
     "objects": drawn(CAGED_BOSS, {STAGE1_1_BLUEPRINT: "E"}), "known_move": FIRST_MOVE,
     "chips": chequer(11, 10, {(1, 8): "Y", (2, 8): "Y", (3, 9): "Y", (8, 5): "G", (8, 8): "B",
                               **STAGE1_1_CAGE_BREAKERS, **BOSS_CELLS})},
    # Journal stages (kind 12): their stage index is their journal page, two
    # pages of chapter 1 and one of chapter 2; winning one finds its story.
    # The second level's clock is short: waiting it out loses the level.
    {"name": "Stage1_2", "stageKind": 12, "stageIndex": 0, "value4": 2, "time": 40, "tiles": CAGED,
     "objects": CAGED_BOSS},
    {"name": "Stage1_3", "stageKind": 12, "stageIndex": 1, "value4": 3, "time": 300, "tiles": CAGED,
     "objects": CAGED_BOSS},
    # Chapter 2 brings the quest objects one level at a time. Crates over a key, a story item and a
    # piece of equipment, and a chest that holds a power-up.
    {"name": "Stage2_1", "stageKind": 2, "value4": 1, "time": 300,
     "tiles": drawn(CAGED, {(1, 1): "k", (8, 1): "k", (1, 8): "k", (8, 8): "p"}),
     "objects": drawn(CAGED_BOSS, {(1, 1): "K", (8, 1): "J", (1, 8): "E"})},
    # Keys and locks on a board a little larger than the screen: the lying locks of the row above the last
    # two keep the view above them until they open. Swapping (2, 10) with (3, 10) lines up three browns
    # under key 1, which drops onto its lying lock; key 2 falls onto the two touching locks of number 3,
    # which it does not open; the upright lock of number 2 stands beside the right edge.
    {"name": "Stage2_2", "stageKind": 2, "stageIndex": 1, "value4": 2, "time": 300,
     "known_move": ((2, 10), (3, 10)),
     **fixed_level({(2, 11): "L", (13, 5): "U", (9, 11): "T", (10, 11): "T"},
                   {(2, 9): "1", (0, 10): "W", (1, 10): "W", (2, 10): "Y", (3, 10): "W", (10, 3): "2"}, {},
                   width=15, height=14)},
    # Map pieces under hard tiles: swapping (2, 8) with (3, 8) lines up three browns over the two hard tiles
    # beside the bottom-left piece, which then flies to the left panel; the other piece lies in a ring of them.
    # Swapping (8, 5) with (8, 6) lines up three yellows, a plain move where the search for moves looks
    # (it leaves out the outer rows and columns): without one, five idle seconds bring the tidal wave.
    {"name": "Stage2_3", "stageKind": 2, "stageIndex": 2, "value4": 3, "time": 300, "known_move": ((2, 8), (3, 8)),
     **fixed_level({(0, 9): "M", (7, 2): "M"}, {(0, 8): "W", (1, 8): "W", (2, 8): "B", (3, 8): "W", (7, 6): "Y"},
                   {(0, 8): "h", (1, 8): "h", **{(7 + dx, 2 + dy): "h" for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                                                  if dx or dy}})},
    # A dark level with two torches; a click on one lights it. Both stand in corners beyond the
    # light about the view's centre, so that lighting either opens the darkness about it.
    {"name": "Stage2_4", "stageKind": 2, "stageIndex": 3, "value4": 4, "time": 300, "tiles": CAGED,
     "objects": drawn(CAGED_BOSS, {(1, 1): "F", (9, 0): "F"})},
    # The journal's page of chapter 2 (kind 12, stage index 2): winning it finds the page's story.
    {"name": "Stage2_5", "stageKind": 12, "stageIndex": 2, "value4": 5, "time": 300, "tiles": CAGED,
     "objects": CAGED_BOSS},
    # The chapter's last level (goal 47) keeps its boss in vines that spread around it on the timer and
    # after a few swaps; a root breaks after eight removals near it.
    {"name": "Stage3_1", "stageKind": 3, "value4": 1, "value1": 0, "value5": 47, "time": 300, "tiles": CAGED,
     "objects": drawn(CAGED_BOSS, {(2, 2): "V", (7, 7): "V", (7, 2): "O"})},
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
    # A board larger than the screen: the view starts on "S" and pans. Far from the known move, swapping
    # (3, 16) with (3, 17) lines up three greens, so the board keeps a move after the known one.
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
        "RGGBRGYBRGYBRGYBRGYBRGYBRGYBRG",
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
    # The caged boss with the key exit in the top right corner: a click on the exit before the
    # exit key was chosen explains the key.
    {"name": "KeyExit_2", "value4": 2, "time": 300, "tiles": CAGED, "objects": [".......D..."] + CAGED_BOSS[1:]},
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
            # Written as the data tool writes them: a value of 0 is left out.
            f'{indent}    <topLeft{attributes({"column": entry["column"], "row": entry["row"], "set": 1})}/>',
            f'{indent}    <position{attributes({"x": entry["x"], "y": entry["y"]})}/>',
            f'{indent}    <size{attributes({"column": entry["width"], "row": entry["height"], "set": 1})}/>',
        ]))
    record = {"name": level["name"], "columns": width, "rows": height, "cellWidth": CELL, "cellHeight": CELL,
              "columnStep": CELL, "rowStep": CELL, "floatValue2": level["time"], "value1": level.get("value1", 1),
              "value4": level["value4"], "value5": level.get("value5", 0), "stageKind": level.get("stageKind", 0),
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
