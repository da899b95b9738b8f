#!/usr/bin/env python3
"""Writes the quest levels' tutorials into the demo:

- the help definitions of the game data (demo/gamedata/gamedata.xml,
  "helpSteps"), addressed by their position: the first level's guided chain
  from position 39 (its first move, the board map, the boss), and a short
  help with a content movie at every position before it;
- the help pop-up "TutorialPopupScreen" (child "anim", labels "show" and
  "hide") and the help contents, each with "OkButton" and "DonotshowButton";
- the one-off pop-up "TooltipPopupScreen" and its contents
  "TutorialPopup_11", "_16", "_17", "_19" and "_38" with their "ExitButton",
  "ResumeButton", "OkButton" and "DonotshowButton";
- the left panel's board map ("BoardMapBack" holding a 128 x 128 picture of
  its own, which the game paints, "BoardMapBlend", "MapPoint", "MapPoint2"
  and the plate under them), the left-panel tool-tips "bottles_t",
  "bottles_full_t", "percentplace_t" and "zaglushka_t";
- the key exit's picture ("key_exit", object type of the level script);
- the map's sparkle effect "alfa_upgr" and the sound "Tutorial_show".

The left panel's "Map" and "percentplace" places are drawn by
make-main-level.py; the first level's fixed chips by make-levels.py.

Run from the repository root after make-levels.py and make-mode-levels.py:
python3 tools/demo/make-tutorials.py <gamedata_tool>
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
board = importlib.import_module("make-main-board")
levels = importlib.import_module("make-levels")
mode_levels = importlib.import_module("make-mode-levels")

DEMO = "demo"
PACKAGE = "main"
ART = "tutorial"
LIBRARY_FILES = [f"{PACKAGE}\\{ART}_images.xml", f"{PACKAGE}\\{ART}_movies.xml"]
frame, track, movie, write = package.frame, package.track, package.movie, package.write
TRANSPARENT = (0, 0, 0, 0)

# The board map: the picture the game paints is 128 pixels square and shows at 3/4 of that size.
MAP_SIDE = 128
MAP_SHOWN = 0.75
MAP_PLATE = (100, 100)
# Parchment, under which the cells the game paints revealed (one translucent
# dark brown) read as the explored board, and the red view frame as the
# player's place on it.
MAP_PLATE_COLOUR = (235, 215, 160, 255)
MAP_FRAME_COLOUR = (200, 30, 30, 255)
HELP_PLATE = (400, 170)
POPUP_PLATE = (420, 190)
TOOLTIP_PLATE = (230, 64)
# The pop-ups fade in over "show" and out over "hide".
FADE = 10

# The first level's chain. Its first help points at the fixed first move and closes when the move is
# swapped (property 58); the second turns the map's navigation on (property 16, value 3) and marks the
# map (74); the third asks for the boss, and takes the map's mark away (73).
FIRST_LEVEL = "Stage1_1"
FIRST_HELP = 39
SWAP_TRIED = 58
(FIRST_COLUMN, FIRST_ROW), (_, LAST_ROW) = levels.FIRST_MOVE
PAUSED = 10  # the board's controls and rules stand still while the pop-up is up

# Help texts by position; positions without their own text share one.
HELP_TEXTS = {
    0: "A tile broke and showed what it hid.",
    2: "You found a piece of equipment. It waits on the left panel.",
    4: "Choose a power-up on the left panel, then click where it should work.",
    5: "You found a key. Keys open the locks on the board.",
    6: "A new power-up is ready on the left panel.",
    7: "Every goal of the level is found: the boss is next.",
    12: "This chapter hides more than one boss.",
    13: "There is the boss! Break the cage around it.",
    14: "The second boss hides deeper in the board.",
    15: "The third boss is guarded by hard tiles.",
    16: "The boss is free: catch it before the time runs out.",
    17: "A power-up has run out.",
}
SHARED_TEXT = "Look around the board: every level hides something."


def help_definitions():
    """The help list: a short help at every position, then the first level's chain."""
    helps = []
    for position in range(FIRST_HELP):
        content = f"help_{position}" if position in HELP_TEXTS else "help_shared"
        helps.append({"name": content, "value3": -1, "value4": -1, "value5": PAUSED, "value6": 0})
    helps.append({"name": "help_first_move", "script": FIRST_LEVEL, "value3": SWAP_TRIED, "value4": FIRST_HELP + 1,
                  "value5": 0, "value6": 1, "position": (700, 200),
                  "ranges": [(LAST_ROW - FIRST_ROW + 1, 1, FIRST_COLUMN, FIRST_ROW)]})
    helps.append({"name": "help_map", "script": FIRST_LEVEL, "value3": -1, "value4": FIRST_HELP + 2,
                  "value5": PAUSED, "value6": 1, "position": (420, 620), "marks": [(0, 16, 3.0), (0, 74, 0.0)]})
    helps.append({"name": "help_boss", "script": FIRST_LEVEL, "value3": -1, "value4": -1, "value5": PAUSED,
                  "value6": 0, "marks": [(0, 73, 0.0)]})
    return helps


def help_xml(help):
    indent = "        "
    attributes = {key: help[key] for key in ("name", "script", "value3", "value4", "value5", "value6") if key in help}
    head = indent + "<item" + "".join(f' {key}="{value}"' for key, value in sorted(attributes.items()))
    children = []
    if "ranges" in help:
        children.append(indent + "    <ranges>")
        children += [f'{indent}        <item first="{h}" second="{w}" third="{c}" fourth="{r}"/>'
                     for h, w, c, r in help["ranges"]]
        children.append(indent + "    </ranges>")
    if "marks" in help:
        children.append(indent + "    <marks>")
        children += [f'{indent}        <item first="{arg}" second="{index}" value="{value}"/>'
                     for arg, index, value in help["marks"]]
        children.append(indent + "    </marks>")
    if "position" in help:
        children.append(f'{indent}    <position x="{help["position"][0]}" y="{help["position"][1]}"/>')
    if not children:
        return head + "/>\n"
    return head + ">\n" + "\n".join(children) + f"\n{indent}</item>\n"


def game_data():
    """The help list replaces the game data's own; a missing one goes before the blueprints."""
    with open(mode_levels.GAME, encoding="utf-8") as source:
        text = source.read()
    block = "    <helpSteps>\n" + "".join(help_xml(help) for help in help_definitions()) + "    </helpSteps>\n"
    match = mode_levels.section(text, "helpSteps")
    if match:
        text = text[:match.start()] + block + text[match.end():]
    else:
        anchor = text.index("    <blueprints>")
        text = text[:anchor] + block + text[anchor:]
    with open(mode_levels.GAME, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


# --- Pictures ---

def plate(fill, edge, width, height, border=3):
    return package.box(fill, edge, width, height, border)


def map_frame(x, y):
    """The view frame on the map: a two-pixel outline, clear inside."""
    side = 34
    return MAP_FRAME_COLOUR if min(x, y, side - 1 - x, side - 1 - y) < 2 else TRANSPARENT


def dot(colour, size):
    return package.disc(colour, size)


def key_exit(x, y):
    """A wooden door with an iron keyhole, filling most of its 2 x 2 cells."""
    side = 120
    if math.hypot(x + 0.5 - side / 2, y + 0.5 - side / 2 - 10) < 9 or (abs(x + 0.5 - side / 2) < 4 and 60 < y < 88):
        return (30, 30, 36, 255)
    if min(x, y, side - 1 - x, side - 1 - y) < 5:
        return (70, 70, 80, 255)
    return (150, 96, 48, 255) if (x // 20) % 2 else (130, 82, 40, 255)


def pictures():
    art = {
        "map": (MAP_SIDE, MAP_SIDE, lambda x, y: TRANSPARENT),
        "map_plate": (MAP_PLATE[0], MAP_PLATE[1], plate(MAP_PLATE_COLOUR, (60, 40, 20, 255), *MAP_PLATE)),
        "map_frame": (34, 34, map_frame),
        "map_torch": (10, 10, dot((255, 160, 40), 10)),
        "map_piece": (10, 10, dot((240, 240, 255), 10)),
        "help_plate": (HELP_PLATE[0], HELP_PLATE[1], plate((40, 60, 100, 240), (250, 220, 120, 255), *HELP_PLATE)),
        "popup_plate": (POPUP_PLATE[0], POPUP_PLATE[1],
                        plate((90, 40, 60, 240), (250, 220, 120, 255), *POPUP_PLATE)),
        "tip_plate": (TOOLTIP_PLATE[0], TOOLTIP_PLATE[1],
                      plate((250, 240, 200, 235), (120, 90, 40, 255), *TOOLTIP_PLATE, border=2)),
        "hover": (150, 18, lambda x, y: (255, 255, 255, 1)),
        "key_exit": (120, 120, key_exit),
    }
    return art


def image_name(name):
    return f"{ART}_{name}"


def centred(instance, name, art, x=0, y=0, depth=1, length=1, frames=None):
    width, height = art[name][0], art[name][1]
    return track("library", instance, depth, 0, length, frames or [frame(x, y, tween=0)],
                 regx=width // 2, regy=height // 2, definition=image_name(name))


def text(name, depth, x, y, value, width, height, size=16, colour="0xFFFFFF", align="center", valign="center"):
    return track("text", name, depth, 0, 1, [frame(x, y, tween=0)], text=value, face="DejaVuSans", size=size,
                 color=colour, align=align, valign=valign, width=width, height=height)


def still(name, depth, x, y, definition):
    return track("library", name, depth, 0, 1, [frame(x, y, tween=0)], definition=definition)


# --- Pop-ups ---

def button(name, depth, x, y, caption):
    """A push button of the menu package with its caption over it: two tracks."""
    return [still(name, depth, x, y, "button"), text(name + "Label", depth + 1, x, y + 10, caption, 200, 24)]


def do_not_show(depth, x, y):
    return [still("DonotshowButton", depth, x, y, "checkbox"),
            text("DonotshowLabel", depth + 1, x + 30, y + 2, "Do not show tips", 150, 20, size=13, align="left")]


def help_content(art, name, message):
    """A help's content, centred on the pop-up: its message, the OK button and the check box."""
    w, h = HELP_PLATE
    return movie(name, 1, 30, [], [], [
        centred("plate", "help_plate", art),
        text("message", 2, -w // 2 + 20, -h // 2 + 14, message, w - 40, 80, size=18, valign="top"),
        *button("OkButton", 3, -10, h // 2 - 60, "OK"),
        *do_not_show(5, -w // 2 + 20, h // 2 - 50),
    ])


def fading_popup(name):
    """A pop-up whose child "anim" receives the content: frame 0 hides it, "show" fades it in and stops,
    "hide" fades it out and stops."""
    length = 2 * FADE + 1
    fades = [frame(0, 0, alpha=0, tween=0)]
    fades += [frame(0, 0, alpha=100 * k // FADE, tween=0) for k in range(1, FADE + 1)]
    fades += [frame(0, 0, alpha=100 - 100 * k // FADE, tween=0) for k in range(1, FADE + 1)]
    return movie(name, length, 30, [("show", 1), ("hide", FADE + 1)],
                 [(0, "stop", None), (FADE, "stop", None), (length - 1, "stop", None)],
                 [track("library", "anim", 1, 0, length, fades, definition=image_name("anim"))])


# The one-off pop-ups: their message and buttons (name, caption).
POPUPS = {
    11: ("The exit key opens the exit before every goal is found. Leave the level now?",
         [("ExitButton", "Leave"), ("ResumeButton", "Play on")]),
    16: ("The exit stays shut: find the level's goals first.", [("OkButton", "OK")]),
    17: ("This power-up has run out. Collect resources to buy it again.", [("OkButton", "OK")]),
    19: ("The exit opens with the exit key. Choose the key on the left panel, then click the exit.",
         [("OkButton", "OK")]),
    38: ("Nothing to dig here: the shovel needs a tile it can break.", [("OkButton", "OK")]),
}


def popup_content(art, number, message, buttons):
    w, h = POPUP_PLATE
    tracks = [centred("plate", "popup_plate", art),
              text("message", 2, -w // 2 + 20, -h // 2 + 14, message, w - 40, 90, size=18, valign="top")]
    for k, (name, caption) in enumerate(buttons):
        x = -10 if len(buttons) == 1 else -w // 2 + 20 + 200 * k
        tracks += button(name, 3 + 2 * k, x, h // 2 - 100 if len(buttons) > 1 else h // 2 - 60, caption)
    tracks += do_not_show(9, -w // 2 + 20, h // 2 - 40)
    return movie(f"TutorialPopup_{number}", 1, 30, [], [], tracks)


# --- The board map and the left panel's tool-tips ---

def map_movies(art):
    return [
        # The plate under the map; "Map" places its centre.
        movie("tutorial_map_place", 1, 30, [], [], [centred("plate", "map_plate", art)]),
        # The picture the game paints, first child of "image", at the shown size.
        movie("tutorial_map_image", 1, 30, [], [], [
            track("library", "picture", 1, 0, 1, [frame(0, 0, sx=MAP_SHOWN, sy=MAP_SHOWN, tween=0)],
                  definition=image_name("map"))]),
        movie("BoardMapBack", 1, 30, [], [], [still("image", 1, 0, 0, "tutorial_map_image")]),
        movie("BoardMapBlend", 1, 30, [], [], [centred("frame", "map_frame", art)]),
        movie("MapPoint", 1, 30, [], [], [centred("torch", "map_torch", art)]),
        movie("MapPoint2", 1, 30, [], [], [centred("piece", "map_piece", art)]),
        # What lets the level bar report the mouse (nearly clear, so it still takes it).
        movie("tutorial_percentplace", 1, 30, [], [], [still("area", 1, 0, 0, image_name("hover"))]),
    ]


TOOLTIPS = {
    "bottles_t": "Match chips to fill the bottles.",
    "bottles_full_t": "Full bottles buy power-ups.",
    "percentplace_t": "The level's goals found so far.",
    "zaglushka_t": "This level has no goals to find.",
}


def tooltip(name, message):
    w, h = TOOLTIP_PLATE
    return movie(name, 1, 30, [], [], [
        still("plate", 1, 0, 0, image_name("tip_plate")),
        text("message", 2, 10, 6, message, w - 20, h - 12, size=14, colour="0x302010"),
    ])


def tutorial_movies(art):
    defs = [movie(image_name("anim"), 1, 30, [], [], []),
            fading_popup("TutorialPopupScreen"), fading_popup("TooltipPopupScreen")]
    defs += [help_content(art, f"help_{position}", message) for position, message in HELP_TEXTS.items()]
    defs.append(help_content(art, "help_shared", SHARED_TEXT))
    defs.append(help_content(art, "help_first_move", "Swap the two glowing chips to line up three yellows."))
    defs.append(help_content(art, "help_map", "The map on the left shows the board you have seen. "
                                         "Rest the pointer on it to enlarge it, click it to look there."))
    defs.append(help_content(art, "help_boss", "The boss sits in the cage in the middle. Break the cage to free it!"))
    defs += [popup_content(art, number, message, buttons) for number, (message, buttons) in POPUPS.items()]
    defs += map_movies(art)
    defs += [tooltip(name, message) for name, message in TOOLTIPS.items()]
    defs.append(movie("key_exit", 1, 30, [], [], [centred("door", "key_exit", art)]))
    return "<Definitions>\n" + "\n".join(defs) + "\n</Definitions>\n"


# --- Effect and sound ---

def write_effect():
    write(os.path.join(DEMO, "effects", "alfa_upgr.xml"),
          board.effect("Sparks circling the board map while the tutorial points at it.", "spark", 100000, 14, 0.7,
                       40, 190, 0.5))


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make-tutorials.py <gamedata_tool>")
    art = pictures()
    base = os.path.join(DEMO, PACKAGE, ART)
    for name, (width, height, pixel) in art.items():
        package.png(os.path.join(base, name + ".png"), width, height, pixel)
    lines = [f'  <Definition type="image" name="{image_name(name)}" src="{PACKAGE}\\{ART}\\{name}.png"/>'
             for name in art]
    write(os.path.join(DEMO, PACKAGE, f"{ART}_images.xml"), "<Definitions>\n" + "\n".join(lines) + "\n</Definitions>\n")
    write(os.path.join(DEMO, PACKAGE, f"{ART}_movies.xml"), tutorial_movies(art))
    package.merge_library_list(PACKAGE, LIBRARY_FILES)
    write_effect()
    package.merge_sounds("The tutorials' pop-ups.", [("Tutorial_show", "dialog_open.wav")])
    game_data()
    mode_levels.tool_order(sys.argv[1])


if __name__ == "__main__":
    main()
