#!/usr/bin/env python3
"""Writes the level screen's art into the demo's "main" package: the screen
"GameScreen" with its left-panel column (x 0 to 174) and the board area left
clear (the board is drawn behind the screen's children), the label "show"
the board's entry presentation plays, the keys counter "keys_count", the
panel's counters, bars and resource bottles the statistics fill in, the
clock with its frost ("LeftPanel.Clock.freeze_anim", labels "show" and
"hide") and its cover for untimed play, the "NoMoreMoves_letters" and
"LevelLost_letters" banners, which play once and stop (make-level-dialogs.py
writes the dialogs that follow a level's end).

The level screen's files are its own (demo/main/level_*.xml and
demo/main/level/); the package's library list demo/main_libraries.xml and
its class list demo/main_libraries_meta.xml keep every entry other scripts
put there and gain the level screen's ones.

Run from the repository root: python3 tools/demo/make-main-level.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
bitmap_font = importlib.import_module("make-bitmap-font")
screens = importlib.import_module("make-game-screens")

DEMO = "demo"
PACKAGE = "main"
ART = "level"  # folder of the pictures inside the package
LIBRARY_FILES = [f"{PACKAGE}\\{ART}_images.xml", f"{PACKAGE}\\{ART}_movies.xml"]
PANEL_WIDTH = 174
SCREEN_HEIGHT = 768

frame, track, movie, write = package.frame, package.track, package.movie, package.write
TRANSPARENT = (0, 0, 0, 0)


def text_pixel(text, width, height, colour, shadow, scale):
    """The text in the bitmap font's 5 x 7 patterns, centred, with a shadow one step down and right."""
    text_width = (len(text) * 6 - 1) * scale
    left, top = (width - text_width) // 2, (height - 7 * scale) // 2

    def ink(x, y):
        column, row = (x - left) // scale, (y - top) // scale
        if x < left or y < top or not 0 <= row < 7 or not 0 <= column < len(text) * 6:
            return False
        char, dx = text[column // 6], column % 6
        return dx < 5 and bitmap_font.GLYPHS[char][row][dx] == "#"

    def pixel(x, y):
        if ink(x, y):
            return colour
        if ink(x - scale // 2, y - scale // 2):
            return shadow
        return TRANSPARENT
    return pixel


def panel(x, y):
    """Dark wood: vertical grain, a lighter rim on the board side."""
    if x >= PANEL_WIDTH - 6:
        return (205, 160, 90, 255)
    grain = 12 * math.sin(x * 0.9 + math.sin(y * 0.05) * 3.0)
    base = 92 + grain
    return (int(base), int(base * 0.62), int(base * 0.36), 255)


def clock(x, y):
    """A round clock face with two hands."""
    cx, cy = 48.0, 48.0
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d > 46:
        return TRANSPARENT
    if d > 41:
        return (120, 90, 40, 255)
    if abs(x + 0.5 - cx) < 2.5 and 14 < y < cy:
        return (30, 30, 30, 255)
    if abs(y + 0.5 - cy) < 2.5 and cx < x < 74:
        return (30, 30, 30, 255)
    return (245, 240, 225, 255)


def frost(x, y):
    """Pale blue ice over the clock, with a few white streaks."""
    d = math.hypot(x + 0.5 - 48.0, y + 0.5 - 48.0)
    if d > 46:
        return TRANSPARENT
    if (x + y) % 17 < 2:
        return (255, 255, 255, 200)
    return (150, 200, 255, 150)


def plate(colour, width, height):
    """A flat plate with a darker one-pixel frame."""
    edge = tuple(int(c * 0.6) for c in colour[:3]) + (255,)
    return lambda x, y: edge if x in (0, width - 1) or y in (0, height - 1) else colour


def bottle(colour):
    """A resource bottle: a rounded body and a neck, filled with the resource's colour."""
    def pixel(x, y):
        body = math.hypot(x + 0.5 - 20, (y + 0.5 - 36) * 0.9) < 18
        neck = 14 <= x < 26 and 4 <= y < 22
        if not (body or neck):
            return TRANSPARENT
        rim = math.hypot(x + 0.5 - 20, (y + 0.5 - 36) * 0.9) > 15.5 and body or neck and (x in (14, 25) or y == 4)
        return (230, 230, 240, 255) if rim else colour + (255,)
    return pixel


def coin(x, y):
    d = math.hypot(x + 0.5 - 12, y + 0.5 - 12)
    if d > 11:
        return TRANSPARENT
    return (150, 110, 10, 255) if d > 9 or abs(x - 12) < 2 and 6 < y < 18 else (245, 200, 50, 255)


RESOURCES = [(220, 50, 50), (60, 180, 70), (235, 210, 50), (60, 110, 240)]
BAR = (150, 18)
# The first map place and the step to the next; the clock's top-left corner and the scale it is drawn at.
MAP_PLACES = (22, 61)
MAP_PLACE_STEP = 25
CLOCK = (53, 88)
CLOCK_SCALE = 0.7
GAUGE = (10, 48)
# A flat colour of the panel's foot that nothing else on the level screen shows.
FOOT_COLOUR = (58, 38, 22, 255)
# The power-up slots: "PowerUp<k>" places the icon of slot k - 1 at its centre. Slots 3 to 6 (the
# equipped power-ups of the open panel slots) stand in a row between the bottles and the foot; the
# keys, the slot item and any further icon stand on the foot, clear of its left edge.
ICON = 36
COST_DOT = 8
TOOLTIP = (230, 132)
SLOT_PLACES = {1: (62, 680), 2: (102, 680), 3: (142, 680), 4: (25, 618), 5: (66, 618), 6: (107, 618),
               7: (148, 618), 8: (62, 725), 9: (102, 725), 10: (142, 725)}
# The panel raises its cost displays and slot rings this far above their slots; their art comes back down.
CIRCLE_RISE = 380


def ring(x, y):
    d = math.hypot(x + 0.5 - (ICON + 4) / 2, y + 0.5 - (ICON + 4) / 2)
    if d > (ICON + 4) / 2:
        return TRANSPARENT
    return (200, 160, 90, 255) if d > (ICON + 4) / 2 - 2 else (40, 26, 14, 255)


def icon(back, sign):
    """A round badge with a light sign on it."""
    def pixel(x, y):
        d = math.hypot(x + 0.5 - ICON / 2, y + 0.5 - ICON / 2)
        if d > ICON / 2:
            return TRANSPARENT
        if d > ICON / 2 - 2:
            return (250, 230, 170, 255)
        return (250, 245, 230, 255) if sign(x - ICON / 2, y - ICON / 2) else back + (255,)
    return pixel


POWER_UP_ICONS = {
    # A stick of dynamite with its fuse.
    "tnt": icon((170, 40, 30), lambda x, y: abs(x) < 5 and -8 < y < 11 or abs(x - y / 2 - 7) < 1.5 and -14 < y < -7),
    # Cross hairs.
    "rifle": icon((50, 70, 50), lambda x, y: 8 < math.hypot(x, y) < 11 or (abs(x) < 1.5 or abs(y) < 1.5)
                  and math.hypot(x, y) < 14),
    # Jaws: two rows of teeth.
    "trap": icon((90, 90, 100), lambda x, y: abs(y) > 3 and abs(y) < 11 and (x + 14) % 7 < 3.5 and abs(x) < 12
                 and abs(y) < 11 - (x + 14) % 7),
    # A spade: a blade and its handle.
    "shovel": icon((120, 80, 40), lambda x, y: abs(x) < 6 and 0 < y < 12 or abs(x) < 1.5 and -13 < y <= 0
                   or abs(x) < 5 and -14 < y < -11),
}
# Tool-tip texts of the icons: a title and the description per equipment level ("[X]" the level's value).
POWER_UP_TIPS = {
    "tnt": ("TNT", "Blows up the chips around a cell, [X] steps wide."),
    "rifle": ("Rifle", "Shoots [X] chips of a line."),
    "trap": ("Trap", "Catches [X] chips of one colour."),
    "shovel": ("Shovel", "Digs up [X] tiles."),
}


def pictures():
    art = {
        "left_panel": (PANEL_WIDTH, SCREEN_HEIGHT, panel),
        "clock": (96, 96, clock),
        "frost": (96, 96, frost),
        "clock_cover": (96, 96, lambda x, y: (92, 60, 34, 255) if math.hypot(x + 0.5 - 48, y + 0.5 - 48) < 46
                        else TRANSPARENT),
        "no_more_moves": (520, 60, text_pixel("NO MORE MOVES", 520, 60, (255, 230, 90, 255), (60, 30, 0, 255), 6)),
        "level_lost": (440, 60, text_pixel("LEVEL LOST", 440, 60, (255, 90, 70, 255), (50, 0, 0, 255), 6)),
        "ready": (360, 60, text_pixel("READY", 360, 60, (255, 255, 255, 255), (20, 40, 90, 255), 8)),
        "bar_back": (BAR[0], BAR[1], plate((40, 28, 16, 255), *BAR)),
        "bar_fill": (BAR[0] - 4, BAR[1] - 4, lambda x, y: (250, 190 + y * 4, 60, 255)),
        "bar_cover": (BAR[0], BAR[1], lambda x, y: (70, 70, 70, 255) if (x + y) % 8 < 4 else (40, 40, 40, 255)),
        "shelf": (154, 250, plate((74, 48, 26, 255), 154, 250)),
        "gauge_back": (GAUGE[0], GAUGE[1], plate((30, 20, 12, 255), *GAUGE)),
        "coin": (24, 24, coin),
        "foot": (154, 100, lambda x, y: FOOT_COLOUR),
    }
    for name, draw in POWER_UP_ICONS.items():
        art[f"icon_{name}"] = (ICON, ICON, draw)
    art["slot_ring"] = (ICON + 4, ICON + 4, ring)
    art["hit_area"] = (2 * ICON, 2 * ICON, lambda x, y: TRANSPARENT)
    art["tooltip"] = (TOOLTIP[0], TOOLTIP[1], plate((40, 30, 20, 235), *TOOLTIP))
    for number, colour in enumerate(RESOURCES, 1):
        art[f"cost_{number}"] = (COST_DOT, COST_DOT, package.disc(colour, COST_DOT))
        art[f"bottle_{number}"] = (40, 56, bottle(colour))
        art[f"gauge_{number}"] = (GAUGE[0] - 4, 2, lambda x, y, colour=colour: colour + (255,))
    return art


def image_name(picture):
    return f"{ART}_{picture}"


def image_definitions(art):
    lines = ["<Definitions>"]
    for name in art:
        lines.append(f'  <Definition type="image" name="{image_name(name)}" src="{PACKAGE}\\{ART}\\{name}.png"/>')
    lines.append("</Definitions>")
    return "\n".join(lines) + "\n"


def picture(instance, name, art, x, y, depth=1, create=0, death=1, frames=None, centre=False):
    width, height = art[name][0], art[name][1]
    regx, regy = (width // 2, height // 2) if centre else (0, 0)
    return track("library", instance, depth, create, death, frames or [frame(x, y, tween=0)],
                 regx=regx, regy=regy, definition=image_name(name))


def letters(name, art, picture_name):
    """A banner in the board's middle that grows in, holds and fades; it stops on its last frame."""
    length = 45
    x, y = 174 + (1014 - 174) / 2, 400
    frames = [frame(x, y, sx=0.3, sy=0.3, alpha=0, length=10), frame(x, y, length=25),
              frame(x, y, alpha=0, tween=0, length=10)]
    return movie(name, length, 30, [], [(0, "play", None), (length - 1, "stop", None)],
                 [picture("text", picture_name, art, x, y, death=length, frames=frames, centre=True)])


def text(name, depth, x, y, value, width, size=16, colour="0xFFFFFF", align="center", height=None, length=1):
    return track("text", name, depth, 0, length, [frame(x, y, tween=0)], text=value, face="DejaVuSans", size=size,
                 color=colour, align=align, valign="center", width=width, height=height or size + 8)


def still(name, depth, x, y, definition, length=1):
    return track("library", name, depth, 0, length, [frame(x, y, tween=0)], definition=definition)


def level_bar(art):
    """The level's progress: frame 0 shows the bar empty, frame 99 full (the statistics show 1 % to 100 % on
    frames 0 to 99)."""
    fill = [frame(2, 2, sx=k / 99.0, tween=0) for k in range(100)]
    return movie("panel_level_bar", 100, 30, [], [(0, "stop", None)], [
        picture("back", "bar_back", art, 0, 0, death=100, frames=[frame(0, 0, tween=0)]),
        picture("fill", "bar_fill", art, 2, 2, depth=2, death=100, frames=fill),
    ])


# A gauge has a frame for every count a resource can reach (0 to 999); it fills a step every 5.
GAUGE_FRAMES, GAUGE_STEPS, GAUGE_PER_STEP = 1000, 20, 5


def gauge(art, number):
    """A resource's gauge: frame k shows ceil(k / 5) of its 20 steps filled."""
    height = GAUGE[1] - 4

    def step(filled, length):
        h = height * filled / GAUGE_STEPS
        return frame(2, 2 + height - h, sy=h / 2.0, tween=0, length=length)
    steps = [step(0, 1)] + [step(k, GAUGE_PER_STEP) for k in range(1, GAUGE_STEPS)]
    steps.append(step(GAUGE_STEPS, GAUGE_FRAMES - 1 - (GAUGE_STEPS - 1) * GAUGE_PER_STEP))
    return movie(f"panel_gauge_{number}", GAUGE_FRAMES, 30, [], [(0, "stop", None)], [
        picture("back", "gauge_back", art, 0, 0, death=GAUGE_FRAMES, frames=[frame(0, 0, tween=0, length=GAUGE_FRAMES)]),
        picture("fill", f"gauge_{number}", art, 2, 2, depth=2, death=GAUGE_FRAMES, frames=steps),
    ])


def panel_tracks(art):
    """The panel's children by name, top to bottom; the statistics look them up."""
    tracks = [picture("wood", "left_panel", art, 0, 0)]
    add = tracks.append
    add(text("maptext", 2, 10, 4, "", 154, size=16, colour="0xFFE9B0"))
    add(text("level_caption", 3, 12, 26, "LEVEL", 80, size=14, align="left"))
    add(text("level_count", 4, 92, 26, "", 70, size=16, align="right"))
    # The clock stands below the row of map places, drawn smaller than its art.
    for depth, name, definition in ((5, "clock", "panel_clock_face"), (6, "Clock", "panel_clock"),
                                    (7, "clock_zaglushka", "panel_clock_cover")):
        add(track("library", name, depth, 0, 1, [frame(CLOCK[0], CLOCK[1], sx=CLOCK_SCALE, sy=CLOCK_SCALE, tween=0)],
                  definition=definition))
    add(text("time_left", 8, 10, 162, "", 154, size=24))
    add(text("score_caption", 9, 12, 196, "SCORE", 150, size=12, align="left"))
    add(text("score_metter", 10, 12, 212, "0", 150, size=20, align="right"))
    add(still("coin", 11, 12, 246, image_name("coin")))
    add(text("money_count", 12, 40, 246, "0", 122, size=18, align="right"))
    add(still("progres_level", 13, 12, 290, "panel_level_bar"))
    add(text("level_percentage", 14, 12, 288, "0%", BAR[0], size=13, height=22))
    add(still("percent", 15, 12 + BAR[0], 299, "panel_slot"))
    add(still("zaglushka", 16, 12, 290, "panel_bar_cover"))
    add(still("bottles", 17, 10, 330, "panel_bottles"))
    for k in range(4):
        n, y = k + 1, 344 + 60 * k
        add(track("library", f"res{n}", 18 + 5 * k, 0, 1, [frame(40, y + 28, tween=0)], definition=f"panel_res_{n}"))
        add(still(f"progress_res_{n}", 19 + 5 * k, 66, y + 4, f"panel_gauge_{n}"))
        add(text(f"res_{n}", 20 + 5 * k, 82, y + 8, "0", 76, size=20, align="right"))
        add(text(f"res_{n}_", 21 + 5 * k, 82, y + 32, "0", 76, size=11, colour="0xD0C0A0", align="right"))
    add(still("foot", 37, 10, 650, image_name("foot")))
    for number, (x, y) in SLOT_PLACES.items():
        add(still(f"PowerUp{number}", SLOT_DEPTHS[number], x, y, "panel_slot"))
    # The places the level's map pieces fly to, in a row across the panel between the level's caption and
    # the clock: a piece lands 37.5 pixels square, centred a pixel right of and five below its place.
    for number in range(1, 7):
        add(still(f"MapPlace{number}", 50 + number, MAP_PLACES[0] + MAP_PLACE_STEP * (number - 1), MAP_PLACES[1],
                  "panel_slot"))
    return tracks + tutorial_tracks()


# The board map's place on the foot and the level bar's hover area; their
# movies come from make-tutorials.py. The map zooms up and to the right, over
# the row of equipped slots (4 to 7) and the circles the panel puts behind
# them; the slots on the foot (keys, the slot item), whose icons take the
# clicks there, stay in front of it.
MAP_CENTRE = (87, 700)
MAP_DEPTH = 42
SLOT_DEPTHS = {4: 38, 5: 39, 6: 40, 7: 41, 1: 43, 2: 44, 3: 45, 8: 48, 9: 49, 10: 50}


def tutorial_tracks():
    return [still("Map", MAP_DEPTH, MAP_CENTRE[0], MAP_CENTRE[1], "tutorial_map_place"),
            still("percentplace", 61, 12, 290, "tutorial_percentplace")] + panel_button_tracks()


# The panel's menu, help and skip buttons along its foot, under the board map: the menu's game button
# faces made small, each with its caption. A replayed tutorial level shows the skip button, in the menu
# button's place; every other level the menu and help buttons.
PANEL_BUTTON_SIZE = (70, 20)
PANEL_BUTTON_Y = 747
PANEL_BUTTONS = [("MenuButton", "panel_menu_button", "Menu", 10), ("HelpButton", "panel_help_button", "Help", 90),
                 ("SkipButton", "panel_skip_button", "Skip", 10)]


def panel_button_tracks():
    return [still(name, 62 + k, x, PANEL_BUTTON_Y, definition)
            for k, (name, definition, _, x) in enumerate(PANEL_BUTTONS)]


def panel_button_movies():
    return [screens.captioned_button(definition, caption, *PANEL_BUTTON_SIZE, size=12)
            for _, definition, caption, _ in PANEL_BUTTONS]


def cost_display(art):
    """"circle_select": group "circle<n>" shows n + 1 costs, "circle_<n>_<r>_<k>" (a movie) the k-th
    of them in the colour of resource r; the panel shows the group and the circles it needs."""
    groups = []
    for n in range(4):
        circles = []
        for r in range(1, 5):
            for k in range(1, n + 2):
                x = (k - 1 - n / 2) * (COST_DOT + 2)
                circles.append(still(f"circle_{n}_{r}_{k}", len(circles) + 1, x, 0, f"cost_dot_{r}"))
        groups.append(movie(f"cost_group_{n}", 1, 30, [], [], circles))
    groups += [movie(f"cost_dot_{r}", 1, 30, [], [], [picture("dot", f"cost_{r}", art, 0, 0, centre=True)])
               for r in range(1, 5)]
    select = [still(f"circle{n}", n + 1, 0, CIRCLE_RISE + ICON // 2 + COST_DOT // 2 + 2, f"cost_group_{n}")
              for n in range(4)]
    return groups + [movie("circle_select", 1, 30, [], [], select)]


def tooltip(art, name, title, lines):
    """A tool-tip plate: the title, the four colour costs ("bonus_red" ...) and the description texts."""
    w = TOOLTIP[0]
    tracks = [picture("plate", "tooltip", art, 0, 0), text("title", 2, 10, 6, title, w - 20, size=16)]
    for k, colour in enumerate(("red", "green", "yellow", "blue")):
        tracks.append(picture(f"dot_{colour}", f"cost_{k + 1}", art, 14 + 56 * k, 40, depth=3 + 2 * k))
        tracks.append(text(f"bonus_{colour}", 4 + 2 * k, 24 + 56 * k, 32, "0/0", 40, size=12, align="left"))
    for k, line in enumerate(lines):
        tracks.append(text(line[0], 12 + k, 10, 58, line[1], w - 20, size=12, align="left", height=64))
    return movie(name, 1, 30, [], [], tracks)


def power_up_movies(art):
    defs = cost_display(art)
    defs.append(movie("left_panel_circle", 1, 30, [], [],
                      [picture("ring", "slot_ring", art, 0, CIRCLE_RISE, centre=True)]))
    # The package's one "empty_place": it shows nothing, and its clear square is the hit area of a
    # power-up icon; the pop-ups and the camp use it as an invisible holder.
    defs.append(movie("empty_place", 1, 30, [], [], [picture("area", "hit_area", art, 0, 0, centre=True)]))
    for name, (title, description) in POWER_UP_TIPS.items():
        defs.append(movie(f"icon_{name}", 1, 30, [], [], [picture("badge", f"icon_{name}", art, 0, 0, centre=True)]))
        lines = [("description", description)] + [(f"description_{n}", f"Level {n}: {description}")
                                                  for n in range(1, 5)]
        defs.append(tooltip(art, f"icon_{name}_t", title, lines))
    defs.append(tooltip(art, "keyexit_t", "Exit key", [("description", "Opens the way out.")]))
    defs.append(tooltip(art, "keyexit_2_t", "Exit key", [("description", "Find every map piece first.")]))
    return defs


def level_movies(art):
    defs = []
    # The frost on the clock: hidden until "show", gone again at "hide".
    defs.append(movie("panel_freeze", 30, 30, [("hide", 0), ("show", 10)],
                      [(0, "stop", None), (29, "stop", None)],
                      [picture("ice", "frost", art, 0, 0, create=10, death=30,
                               frames=[frame(0, 0, alpha=0, length=8), frame(0, 0, length=12)])]))
    defs.append(movie("panel_clock_face", 1, 30, [], [], [picture("face", "clock", art, 0, 0)]))
    defs.append(movie("panel_clock", 1, 30, [], [],
                      [track("library", "freeze_anim", 2, 0, 1, [frame(0, 0, tween=0)], definition="panel_freeze")]))
    defs.append(movie("panel_clock_cover", 1, 30, [], [], [picture("plate", "clock_cover", art, 0, 0),
                                                           text("dash", 2, 0, 36, "- -", 96, size=20)]))
    defs.append(movie("panel_slot", 1, 30, [], [], []))
    # The level bar's cover, shown on a level without goals.
    defs.append(movie("panel_bar_cover", 1, 30, [], [], [picture("plate", "bar_cover", art, 0, 0)]))
    defs.append(level_bar(art))
    bottles = [picture("shelf", "shelf", art, 0, 0)]
    for k in range(4):
        defs.append(gauge(art, k + 1))
        defs.append(movie(f"panel_res_{k + 1}", 1, 30, [], [],
                          [picture("bottle", f"bottle_{k + 1}", art, 0, 0, centre=True)]))
    defs.append(movie("panel_bottles", 1, 30, [], [], bottles))
    defs += panel_button_movies()
    defs.append(movie("panel_column", 1, 30, [], [], panel_tracks(art)))
    defs += power_up_movies(art)
    # The screen: the panel on the left, nothing over the board but the keys counter; "show" (frames
    # 1 to 30) plays the entry banner over the board, and the board fades in when it stops.
    length = 31
    ready = [frame(594, 400, sx=0.5 + 0.5 * min(1.0, k / 8), sy=0.5 + 0.5 * min(1.0, k / 8),
                   alpha=min(100, 15 * k, 100 * (length - 1 - k) // 8), tween=0) for k in range(1, length)]
    defs.append(movie("GameScreen", length, 30, [("show", 1)], [(0, "stop", None), (length - 1, "stop", None)], [
        track("library", "LeftPanel", 1, 0, length, [frame(0, 0, tween=0)], definition="panel_column"),
        text("keys_count", 2, 190, 12, "", 120, size=22, colour="0xFFE080", align="left", length=length),
        picture("ready", "ready", art, 594, 400, depth=3, create=1, death=length, frames=ready, centre=True),
    ]))
    defs.append(letters("NoMoreMoves_letters", art, "no_more_moves"))
    defs.append(letters("LevelLost_letters", art, "level_lost"))
    return "<Definitions>\n" + "\n".join(defs) + "\n</Definitions>\n"


def nuggets(movie_class, script=None, extra=""):
    lua = ""
    if script:
        lua = (f"<LuaClassNugget><LuaClassName>{movie_class}</LuaClassName>"
               f"<LuaScriptText>{script}</LuaScriptText></LuaClassNugget>")
    return f"\n      <MovieClassNugget><MovieClassName>{movie_class}</MovieClassName></MovieClassNugget>{lua}\n{extra}    "


# The buttons of the stand-in result screen that the level results replaced.
RETIRED = ["level_end_play", "level_end_menu"]
CLASSES = [
    ("GameScreen", nuggets("GameScreen")),
] + [(definition, nuggets("CButtonControl")) for _, definition, _, _ in PANEL_BUTTONS]


def main():
    art = pictures()
    base = os.path.join(DEMO, PACKAGE, ART)
    for name, (width, height, pixel) in art.items():
        package.png(os.path.join(base, name + ".png"), width, height, pixel)
    write(os.path.join(DEMO, PACKAGE, f"{ART}_images.xml"), image_definitions(art))
    write(os.path.join(DEMO, PACKAGE, f"{ART}_movies.xml"), level_movies(art))
    package.merge_library_list(PACKAGE, LIBRARY_FILES)
    package.merge_meta(os.path.join(DEMO, f"{PACKAGE}_libraries_meta.xml"),
                       [(key, f'  <Definition name="{key}">\n    <Nuggets>{body}</Nuggets>\n  </Definition>\n')
                        for key, body in CLASSES], retired=RETIRED)


if __name__ == "__main__":
    main()
