#!/usr/bin/env python3
"""Writes the board's art into the demo's "main" package: the pictures of
tiles, chips, the boss, the charged-chip overlays, flights and banners, the
stage background, lightning, moss and its rims, the hole borders "br1" to
"br17", the score glyphs, their image and movie definition files, the
particle effects the board plays, the collect trail's texture and the quad
mesh the flying map pieces are drawn on.

The board's files are its own (demo/main/board_*.xml and demo/main/board/);
the package's library list demo/main_libraries.xml keeps every entry other
scripts put there and gains the board's ones.

Run from the repository root: python3 tools/demo/make-main-board.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
bitmap_font = importlib.import_module("make-bitmap-font")

DEMO = "demo"
PACKAGE = "main"
ART = "board"  # folder of the pictures inside the package
LIBRARY_FILES = [f"{PACKAGE}\\{ART}_images.xml", f"{PACKAGE}\\{ART}_movies.xml"]

frame, track, movie, write = package.frame, package.track, package.movie, package.write
TRANSPARENT = (0, 0, 0, 0)
INK = (20, 20, 24, 255)
WHITE = (255, 255, 255, 255)


# --- Pictures: pixel functions (x, y) -> RGBA, painted in layers ---

def layers(*painters):
    """The first painter that covers a pixel gives its colour."""
    def pixel(x, y):
        for paint in painters:
            colour = paint(x, y)
            if colour is not None:
                return colour
        return TRANSPARENT
    return pixel


def ring(size, inner, outer, colour):
    centre = size / 2.0
    return lambda x, y: colour if inner <= math.hypot(x + 0.5 - centre, y + 0.5 - centre) < outer else None


def disc(size, radius, colour):
    return ring(size, 0.0, radius, colour)


def rect(left, top, right, bottom, colour):
    return lambda x, y: colour if left <= x < right and top <= y < bottom else None


def diamond(size, half, colour):
    centre = size / 2.0
    return lambda x, y: colour if abs(x + 0.5 - centre) + abs(y + 0.5 - centre) < half else None


def glyphs(text, size, colour, scale=2, top=None):
    """The text in the bitmap font's 5 x 7 patterns, centred in a square of the size."""
    width = (len(text) * 6 - 1) * scale
    left = (size - width) // 2
    top = (size - 7 * scale) // 2 if top is None else top

    def pixel(x, y):
        column, row = (x - left) // scale, (y - top) // scale
        if not 0 <= row < 7 or not 0 <= column < len(text) * 6 or x < left or y < top:
            return None
        char, dx = text[column // 6], column % 6
        return colour if dx < 5 and bitmap_font.GLYPHS[char][row][dx] == "#" else None
    return pixel


def shade(colour, factor):
    return tuple(min(255, int(c * factor)) for c in colour[:3]) + (colour[3] if len(colour) > 3 else 255,)


# The plain chip kinds of environment 0 and the others the board shows: a hue each and the kind's number.
CHIP_SIZE = 56
PLAIN_CHIPS = {
    "chip_red": (2, (225, 55, 55)),
    "chip_green": (3, (60, 185, 70)),
    "chip_brown": (6, (200, 120, 45)),
    "chip_yellow": (9, (235, 210, 50)),
    "chip_blue": (13, (60, 110, 240)),
}


def chip_pictures():
    s = CHIP_SIZE
    pictures = {}
    for name, (kind, hue) in PLAIN_CHIPS.items():
        pictures[name] = layers(glyphs(str(kind), s, INK), disc(s, 22, hue + (255,)), disc(s, 26, shade(hue, 0.45)))
    violet = (150, 70, 205, 255)
    pictures["chip_violet"] = layers(glyphs("8", s, WHITE), diamond(s, 24, violet), diamond(s, 28, shade(violet, 0.5)))
    gold = (240, 195, 40, 255)
    pictures["chip_coin"] = layers(glyphs("12", s, shade(gold, 0.5)), ring(s, 18, 21, shade(gold, 0.6)),
                                   disc(s, 25, gold), disc(s, 27, shade(gold, 0.5)))
    grey = (150, 150, 155, 255)
    pictures["chip_refill"] = layers(glyphs("23", s, WHITE), rect(12, 12, 44, 44, shade(grey, 0.6)),
                                     rect(4, 4, 52, 52, grey))
    # The wild look: white with a cyan heart and a dark quarter.
    pictures["chip_wild"] = layers(glyphs("1", s, INK), disc(s, 11, (60, 200, 200, 255)),
                                   lambda x, y: (70, 70, 80, 255) if x < s // 2 and y < s // 2 and
                                   math.hypot(x + 0.5 - s / 2, y + 0.5 - s / 2) < 25 else None,
                                   disc(s, 25, WHITE), disc(s, 27, INK))
    # The match-all look: black with a white eye.
    pictures["chip_matchall"] = layers(glyphs("4", s, INK), disc(s, 9, WHITE), disc(s, 25, (16, 16, 16, 255)),
                                       disc(s, 27, (230, 60, 230, 255)))
    return pictures


TILE = 64


def ground(x, y):
    edge = x < 2 or y < 2 or x > 61 or y > 61
    return (128, 96, 64, 255) if edge else (200, 168, 120, 255)


def cage(x, y):
    bar = (x - 6) % 12 < 4 or 28 <= y < 36 or x < 2 or y < 2 or x > 61 or y > 61
    return (150, 150, 165, 255) if bar else (48, 48, 56, 255)


def hard_tile(damage):
    """Grey stone; each damage stage adds a crack and shows its hits left."""
    cracks = [lambda x, y: abs(x - y) < 2 and 8 <= x < 40, lambda x, y: abs(x + y - 64) < 2 and 24 <= x < 56,
              lambda x, y: abs(y - 44) < 2 and 6 <= x < 30]

    def pixel(x, y):
        if any(crack(x, y) for crack in cracks[:damage]):
            return (40, 36, 36, 255)
        edge = x < 3 or y < 3 or x > 60 or y > 60
        return (90, 90, 100, 255) if edge else (150 - 12 * damage, 145 - 12 * damage, 140 - 12 * damage, 255)
    return layers(glyphs(str(3 - damage), TILE, WHITE, scale=2, top=4) if damage < 3 else lambda x, y: None, pixel)


def edge_strip(side):
    """Edge piece towards the hole: 1 right, 2 below, 3 left, 4 above the tile's centre."""
    tests = {1: lambda x, y: x >= 56, 2: lambda x, y: y >= 56, 3: lambda x, y: x < 8, 4: lambda x, y: y < 8}
    return lambda x, y: (70, 50, 30, 255) if tests[side](x, y) else TRANSPARENT


def overlay_pictures():
    s = CHIP_SIZE
    orange = (255, 130, 0, 255)
    light = (255, 255, 170, 200)
    return {
        "explosive_ring": layers(ring(s, 19, 23, orange), ring(s, 23, 25, INK)),
        "crossfire_cross": layers(rect(24, 2, 32, 54, WHITE), rect(2, 24, 54, 32, WHITE),
                                  rect(22, 0, 34, 56, INK), rect(0, 22, 56, 34, INK)),
        "light_up_down": rect(24, 0, 32, 56, light),
        "light_right_left": rect(0, 24, 56, 32, light),
        "match_all_ring": ring(s, 10, 14, (255, 70, 255, 255)),
        "multiplier_badge": layers(rect(2, 2, 30, 18, (30, 90, 255, 255)), rect(0, 0, 32, 20, WHITE)),
        "wild_badge": layers(rect(2, 2, 30, 18, (30, 190, 90, 255)), rect(0, 0, 32, 20, WHITE)),
        "highlight_ring": ring(s, 25, 28, (255, 255, 255, 220)),
    }


def boss(x, y):
    eye_socket = math.hypot(x + 0.5 - 64, y + 0.5 - 64) < 30
    if eye_socket:
        return (30, 10, 10, 255)
    edge = x < 8 or y < 8 or x > 119 or y > 119
    return (70, 30, 30, 255) if edge else (130, 80, 80, 255)


def picture_set():
    """name -> (width, height, pixel)."""
    pictures = {name: (CHIP_SIZE, CHIP_SIZE, pixel) for name, pixel in chip_pictures().items()}
    pictures.update({name: (CHIP_SIZE, CHIP_SIZE, pixel) for name, pixel in overlay_pictures().items()})
    pictures["multiplier_badge"] = (32, 20, pictures["multiplier_badge"][2])
    pictures["wild_badge"] = (32, 20, pictures["wild_badge"][2])
    pictures["ground"] = (TILE, TILE, ground)
    pictures["cage"] = (TILE, TILE, cage)
    for damage in range(4):
        pictures[f"hard_{damage}"] = (TILE, TILE, hard_tile(damage))
    for side in range(1, 5):
        pictures[f"edge_{side}"] = (TILE, TILE, edge_strip(side))
    pictures["rubble"] = (TILE, TILE, layers(disc(TILE, 6, (90, 80, 70, 255)),
                                             ring(TILE, 14, 18, (120, 110, 100, 255))))
    pictures["boss"] = (128, 128, boss)
    pictures["boss_red"] = (48, 48, disc(48, 22, (215, 30, 30, 255)))
    pictures["spark"] = (16, 16, package.disc((255, 250, 200), 16))
    pictures["blast"] = (64, 64, layers(disc(64, 20, (255, 240, 160, 255)), disc(64, 30, (255, 120, 20, 200))))
    pictures["gust"] = (128, 32, lambda x, y: (220, 235, 255, 160) if (y % 10 < 2 and (x + 3 * y) % 40 < 28)
                        else TRANSPARENT)
    pictures["banner"] = (400, 60, package.box((40, 60, 110, 230), (250, 220, 120, 255), 400, 60, 3))
    # Map pieces: a framed picture, a golden piece and the plain bottom piece.
    pictures["map_art"] = (64, 64, layers(disc(64, 12, (250, 220, 90, 255)), rect(0, 40, 64, 64, (60, 150, 70, 255)),
                                          rect(4, 4, 60, 60, (120, 180, 240, 255)), rect(0, 0, 64, 64, INK)))
    pictures["map_gold"] = (64, 64, layers(glyphs("1", 64, (120, 80, 0, 255), scale=3),
                                           diamond(64, 30, (245, 200, 40, 255))))
    pictures["map_bottom"] = (64, 64, package.box((170, 140, 100, 255), (90, 70, 50, 255), 64, 64, 3))
    pictures["render_texture"] = (64, 64, package.box((200, 200, 200, 255), (60, 60, 60, 255), 64, 64, 2))
    pictures["background"] = (BACK_WIDTH, BACK_HEIGHT, landscape)
    pictures.update(level_pictures())
    return pictures


# The stage background: drawn small and shown BACK_SCALE times larger, so it
# overhangs the 1024 x 768 layout and the view's pans show.
BACK_WIDTH, BACK_HEIGHT, BACK_SCALE = 176, 132, 8


def landscape(x, y):
    """Sky over rolling hills and a bay, with a sun and a few rocks to show where the view is."""
    hill = 70 + 8 * math.sin(x * 0.09) + 5 * math.sin(x * 0.23 + 1.0)
    if math.hypot(x - 132, y - 28) < 11:
        return (255, 226, 120, 255)
    if y < hill:
        t = y / hill
        return (int(70 + 80 * t), int(120 + 80 * t), int(200 + 30 * t), 255)
    if y > 108 + 3 * math.sin(x * 0.15):
        ripple = 12 if (x + 3 * y) % 11 == 0 else 0
        return (30 + ripple, 90 + ripple, 140 + ripple, 255)
    for rx, ry in ((30, 90), (88, 84), (150, 96)):
        if (x - rx) ** 2 / 64 + (y - ry) ** 2 / 25 < 1:
            return (110, 100, 95, 255)
    grass = 8 * math.sin(x * 1.3 + y * 0.7)
    return (int(70 + grass), int(140 + grass), 60, 255)


def bolt(length, thickness, horizontal):
    """A jagged white-blue bolt along the long side."""
    def pixel(x, y):
        along, across = (x, y) if horizontal else (y, x)
        centre = thickness / 2 + (thickness / 3) * math.sin(along * 0.35) * math.cos(along * 0.11)
        d = abs(across + 0.5 - centre)
        if d < 1.5:
            return WHITE
        if d < 4:
            return (150, 200, 255, int(255 * (4 - d) / 2.5))
        return TRANSPARENT
    return (length, thickness, pixel) if horizontal else (thickness, length, pixel)


# Neighbours clockwise from the top left, as the view's border patterns list them.
NEIGHBOURS = [(-1, -1), (0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0)]
# What each hole-border piece needs of the neighbours: 0 any, 1 ground, 2 hole.
BORDER_PATTERNS = [
    [2, 2, 0, 0, 0, 0, 0, 1], [0, 2, 2, 1, 0, 0, 0, 0], [1, 2, 0, 0, 0, 0, 0, 2], [0, 2, 1, 2, 0, 0, 0, 0],
    [0, 1, 0, 1, 0, 1, 0, 1], [0, 1, 0, 2, 0, 1, 0, 1], [1, 2, 0, 0, 0, 0, 0, 1], [0, 2, 1, 1, 0, 0, 0, 0],
    [0, 1, 1, 2, 0, 0, 0, 0], [0, 0, 0, 2, 1, 1, 0, 0], [0, 1, 0, 1, 0, 2, 0, 1], [0, 2, 0, 1, 0, 1, 0, 1],
    [0, 1, 0, 2, 0, 2, 0, 1], [0, 1, 0, 1, 0, 1, 0, 2], [0, 1, 0, 1, 0, 2, 0, 2], [0, 2, 0, 1, 0, 1, 0, 2],
    [0, 2, 0, 2, 0, 1, 0, 1],
]
BORDER = 72  # drawn at 57/64 of its size: a 64-pixel cell with a little overlap


def hole_border(number):
    """A dark rim inside the hole along each side and corner that meets ground; the rest stays clear, as the
    hole shows what lies behind the board."""
    needs = BORDER_PATTERNS[number - 1]
    rim, edge = (96, 66, 36, 255), (50, 32, 18, 255)

    def pixel(x, y):
        for side, (dx, dy) in enumerate(NEIGHBOURS):
            if needs[side] != 1:
                continue
            near_x = x < 12 if dx < 0 else x >= BORDER - 12 if dx > 0 else True
            near_y = y < 12 if dy < 0 else y >= BORDER - 12 if dy > 0 else True
            if near_x and near_y:
                outer_x = x < 4 if dx < 0 else x >= BORDER - 4 if dx > 0 else False
                outer_y = y < 4 if dy < 0 else y >= BORDER - 4 if dy > 0 else False
                return edge if outer_x or outer_y else rim
        return None
    return pixel


PLUS = [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."]


def score_glyph(char):
    """A gold digit of the score pop-ups, 3 pixels a pattern step, with a dark outline; the pop-up sets each
    glyph 8 pixels inside the right edge of the ones before it."""
    pattern = PLUS if char == "+" else bitmap_font.GLYPHS[char]

    def ink(x, y):
        column, row = (x - 2) // 3, (y - 2) // 3
        return 0 <= column < 5 and 0 <= row < 7 and x >= 2 and y >= 2 and pattern[row][column] == "#"

    def pixel(x, y):
        if ink(x, y):
            return (255, 215, 60, 255)
        if any(ink(x + dx, y + dy) for dx in (-2, 0, 2) for dy in (-2, 0, 2)):
            return (70, 40, 0, 255)
        return TRANSPARENT
    return pixel


GLYPH_NAMES = {str(digit): f"font_sm_{digit}" for digit in range(10)}
GLYPH_NAMES["+"] = "font_sm_plus"


def level_pictures():
    """The level screen's board pieces: lightning, the hover square, moss and its rims, hole borders, glyphs."""
    pictures = {"bolt_h": bolt(128, 24, True), "bolt_v": bolt(128, 24, False)}
    pictures["part_rect"] = (64, 64, lambda x, y: WHITE)
    moss = (70, 150, 70, 255)
    pictures["moss"] = (TILE, TILE, lambda x, y: shade(moss, 0.7) if x < 2 or y < 2 or x > 61 or y > 61 or
                        (x * 7 + y * 3) % 13 == 0 else moss)
    rims = {1: lambda x, y: x >= 54, 2: lambda x, y: y >= 54, 3: lambda x, y: x < 10, 4: lambda x, y: y < 10}
    for side, test in rims.items():
        pictures[f"rim_{side}"] = (TILE, TILE, lambda x, y, test=test: (40, 110, 40, 255) if test(x, y) else TRANSPARENT)
    for number in range(1, len(BORDER_PATTERNS) + 1):
        pictures[f"hole_border_{number}"] = (BORDER, BORDER, hole_border(number))
    for char in GLYPH_NAMES:
        pictures[f"glyph_{'plus' if char == '+' else char}"] = (26, 26, score_glyph(char))
    return pictures


def write_pictures():
    base = os.path.join(DEMO, PACKAGE, ART)
    pictures = picture_set()
    for name, (width, height, pixel) in pictures.items():
        package.png(os.path.join(base, name + ".png"), width, height, layers(pixel))
    return pictures


def image_name(picture):
    return f"{ART}_{picture}"


def image_definitions(pictures):
    lines = ["<Definitions>"]
    for name in pictures:
        lines.append(f'  <Definition type="image" name="{image_name(name)}" src="{PACKAGE}\\{ART}\\{name}.png"/>')
    # The image the flying map pieces are drawn with; the mesh gives it its shape.
    lines.append(f'  <Definition type="image" name="renderTexture.png" src="{PACKAGE}\\{ART}\\render_texture.png"/>')
    # The square laid over the cell under the mouse, tinted by the board.
    lines.append(f'  <Definition type="image" name="part_rect.png" src="{PACKAGE}\\{ART}\\part_rect.png"/>')
    lines.append("</Definitions>")
    return "\n".join(lines) + "\n"


# --- Movies ---

def centred(instance, picture, pictures, depth=1, create=0, death=1, frames=None):
    width, height = pictures[picture][0], pictures[picture][1]
    return track("library", instance, depth, create, death, frames or [frame(0, 0, tween=0)],
                 regx=width // 2, regy=height // 2, definition=image_name(picture))


def text_track(name, depth, length, x, y, width, height, size, colour="0xFFFFFF"):
    return track("text", name, depth, 0, length, [frame(x, y, tween=0)], text="", face="DejaVuSans", size=size,
                 color=colour, align="center", valign="center", width=width, height=height)


# Movies that play once when made and stop on their last frame.
def once(length):
    return [(0, "play", None), (length - 1, "stop", None)]


def looping(length):
    return [(0, "play", None), (length - 1, "gotoAndPlay", 0)]


def burst(instance, picture, pictures, length, grow=1.5):
    """The picture growing and fading out over the movie."""
    steps = [frame(0, 0, sx=1 + grow * k / length, sy=1 + grow * k / length, alpha=int(100 - 100 * k / length))
             for k in range(length)]
    return centred(instance, picture, pictures, death=length, frames=steps)


def board_movies(pictures):
    defs = []

    def still(name, *tracks):
        defs.append(movie(name, 1, 30, [], [], list(tracks)))

    # Background, tiles and the tile's pieces.
    still("back_env0", track("library", "picture", 0, 0, 1, [frame(0, 0, sx=BACK_SCALE, sy=BACK_SCALE, tween=0)],
                             definition=image_name("background")))
    still("tile_ground", centred("picture", "ground", pictures))
    still("tile_cage", centred("picture", "cage", pictures))
    # The hard tile: whole, then one frame per hit taken; it waits on each frame.
    defs.append(movie("tile_hard", 4, 30, [], [],
                      [centred("picture", f"hard_{k}", pictures, depth=1 + k, create=k, death=k + 1)
                       for k in range(4)]))
    for side in range(1, 5):
        still(f"tile_edge{side}", centred("picture", f"edge_{side}", pictures))
    defs.append(movie("tile_3", 12, 30, [], once(12), [burst("rubble", "rubble", pictures, 12)]))
    defs.append(movie("chip_match", 10, 30, [], once(10), [burst("flash", "blast", pictures, 10, grow=0.8)]))

    # Chips.
    for name in list(PLAIN_CHIPS) + ["chip_violet", "chip_coin", "chip_refill", "chip_wild", "chip_matchall"]:
        still(name, centred("picture", name, pictures))

    # The boss stands at the centre of its 2 x 2 square; its red eye sits in the middle.
    still("boss_env0", centred("picture", "boss", pictures), centred("BossRed", "boss_red", pictures, depth=2))
    # The cell a wide board's view starts on: a mark with nothing to draw.
    still("view_start")

    # Special-chip overlays; the explosive one holds the slots its particles go into.
    still("board_slot")
    still("explosive", centred("ring", "explosive_ring", pictures),
          track("library", "particle_1", 2, 0, 1, [frame(0, 0, tween=0)], definition="board_slot"),
          track("library", "particle_2", 3, 0, 1, [frame(0, 0, tween=0)], definition="board_slot"))
    still("crossfire", centred("cross", "crossfire_cross", pictures))
    still("chip_light_up_down", centred("light", "light_up_down", pictures))
    still("chip_light_right_left", centred("light", "light_right_left", pictures))
    still("chip_match_all", centred("ring", "match_all_ring", pictures))
    for name, badge in (("multiplayer_piece", "multiplier_badge"), ("multiplayer_wild", "wild_badge")):
        still(name, track("library", "badge", 1, 0, 1, [frame(4, 6, tween=0)], definition=image_name(badge)),
              text_track("text", 2, 1, 4, 6, 32, 20, 14))
    defs.append(movie("HightLightAnim", 30, 30, [], looping(30),
                      [centred("ring", "highlight_ring", pictures, death=30,
                               frames=[frame(0, 0, alpha=int(60 + 40 * math.cos(2 * math.pi * k / 30)))
                                       for k in range(30)])]))

    # Explosions, the wind and the banner.
    for kind in range(1, 4):
        length = 8 + 4 * kind
        defs.append(movie(f"explosive_{kind}", length, 30, [], once(length),
                          [burst("blast", "blast", pictures, length, grow=kind)]))
    defs.append(movie("wind", 20, 30, [], looping(20),
                      [centred("gust", "gust", pictures, death=20, frames=[frame(-40 + 4 * k, 0) for k in range(20)])]))
    defs.append(movie("AnimatedTextLine", 1, 30, [], [], [text_track("Text", 1, 1, -200, -20, 400, 40, 24)]))
    appear = [frame(0, 0, sx=min(1.0, 0.3 + k / 10), sy=min(1.0, 0.3 + k / 10), alpha=min(100, 10 * k + 10))
              for k in range(60)]
    defs.append(movie("AnimatedText", 60, 30, [], once(60), [
        centred("back", "banner", pictures, death=60, frames=appear),
        track("library", "Text1", 2, 0, 60, appear, definition="AnimatedTextLine"),
        # The shadow line sits under the text, a little down and right.
        track("library", "Text2", 1, 0, 60, [frame(2, 2, tween=0)], definition="AnimatedTextLine"),
    ]))

    level_piece_movies(defs, still, pictures)

    # Map pieces: the picture a piece shows, the golden piece and the bottom piece.
    still("tile_art", centred("picture", "map_art", pictures))
    still("tile_zoloto", centred("picture", "map_gold", pictures))
    still("tile_1", centred("picture", "map_bottom", pictures))
    return "<Definitions>\n" + "\n".join(defs) + "\n</Definitions>\n"


def level_piece_movies(defs, still, pictures):
    # Lightning along a row or a column: a flickering bolt two cells long.
    for name, picture in (("chip_lighthing_left", "bolt_h"), ("chip_lighthing_up", "bolt_v")):
        flicker = [frame(0, 0, alpha=100 if k % 4 < 2 else 45, tween=0) for k in range(8)]
        defs.append(movie(name, 8, 30, [], looping(8), [centred("bolt", picture, pictures, death=8, frames=flicker)]))
    # Moss and the rims it shows where it meets a tile that still takes hits: 1 right, 2 below, 3 left, 4 above.
    still("tile_moss", centred("picture", "moss", pictures))
    for side in range(1, 5):
        still(f"tile_rim{side}", centred("picture", f"rim_{side}", pictures))
    for number in range(1, len(BORDER_PATTERNS) + 1):
        still(f"br{number}", centred("picture", f"hole_border_{number}", pictures))
    # The score pop-ups' glyphs, each from its top-left corner.
    for char, name in GLYPH_NAMES.items():
        still(name, track("library", "glyph", 1, 0, 1, [frame(0, 0, tween=0)],
                          definition=image_name(f"glyph_{'plus' if char == '+' else char}")))


# --- Particle effects ---

def curve(low, high, value):
    """A constant curve between its bounds."""
    return f"1;linear;0;1;0,1;{low},{high};0,{value},0"


def effect(comment, image, emitter_life, rate, life, speed, hue, size):
    return f"""<?xml version="1.0" encoding="utf-8"?>
<!-- {comment} -->
<ParticleEffect>
  <Template name="emitter" lifetime="{emitter_life}" autoemit="true">
    <BehaviorItem layer="0" event="0">
      <Action>
        <StreamEmitterAction>
          <ParticleType>spark</ParticleType>
          <Rate>{curve(0, 200, rate)}</Rate>
        </StreamEmitterAction>
      </Action>
    </BehaviorItem>
  </Template>
  <Template name="spark" lifetime="{life}" image="{image_name(image)}" additive="true">
    <BehaviorItem layer="0" event="creation">
      <Action>
        <SetVelocityAction>
          <Angle>{curve(0, 360, 0)}</Angle>
          <AngleRand>{curve(0, 360, 360)}</AngleRand>
          <Magnitude>{curve(0, 400, speed)}</Magnitude>
          <MagnitudeRand>{curve(0, 400, speed // 2)}</MagnitudeRand>
        </SetVelocityAction>
      </Action>
    </BehaviorItem>
    <BehaviorItem layer="1" event="0" label="color">
      <Action>
        <SetColorHSVAction>
          <Hue>{curve(0, 360, hue)}</Hue>
          <Saturation>{curve(0, 1, 0.6)}</Saturation>
          <Value>{curve(0, 1, 1)}</Value>
        </SetColorHSVAction>
      </Action>
    </BehaviorItem>
    <BehaviorItem layer="2" event="0">
      <Action>
        <SetOpacityAction>
          <Opacity>1;linear;0;2;0,{life};0,255;0,255,0;{life},0,0</Opacity>
          <Range>255</Range>
        </SetOpacityAction>
      </Action>
    </BehaviorItem>
    <BehaviorItem layer="3" event="0">
      <Action>
        <SetScaleAction>
          <Scale>{curve(0, 2, size)}</Scale>
        </SetScaleAction>
      </Action>
    </BehaviorItem>
  </Template>
</ParticleEffect>
"""


# name -> (comment, emitter lifetime, sparks a second, spark lifetime, speed, hue, scale)
EFFECTS = {
    "map_upgr": ("Embers circling a special chip.", 100000, 12, 0.6, 30, 30, 0.5),
    "map_upgr_2": ("A second, redder glow on an explosive chip.", 100000, 8, 0.5, 20, 5, 0.6),
    "map_upgr_4": ("Sparkles over a highlighted piece.", 100000, 10, 0.8, 25, 55, 0.5),
    "4x_explode": ("Bright sparks on a four-way explosive chip.", 100000, 16, 0.4, 50, 45, 0.4),
    "splash": ("A short spray of drops.", 0.2, 120, 0.6, 160, 200, 0.6),
    "explosive_1": ("The small blast's sparks.", 0.15, 150, 0.5, 180, 30, 0.7),
    "explosive_2": ("The large blast's sparks.", 0.25, 200, 0.7, 260, 20, 0.9),
    "100percent": ("Golden sparks over the level bar when every goal is found.", 1.0, 60, 0.8, 90, 50, 0.6),
}


def loft_texture(x, y):
    """The collect trail's texture: a soft white streak, brightest along its middle."""
    d = abs(y + 0.5 - 8) / 8
    fade = min(1.0, x / 12, (63 - x) / 12)
    return (255, 255, 255, int(255 * max(0.0, 1 - d * d) * max(0.0, fade)))


def write_effects():
    for name, (comment, emitter_life, rate, life, speed, hue, size) in EFFECTS.items():
        write(os.path.join(DEMO, "effects", name + ".xml"),
              effect(comment, "spark", emitter_life, rate, life, speed, hue, size))


# --- The meshes of the flying map pieces: the demo's quad showing the piece's texture ---

# "wer1" carries the board's pieces to the left panel, "wer0" to "wer5" the results' pieces.
MAP_PIECE_MESHES = 6


def write_mesh():
    with open(os.path.join(DEMO, "media", "quad.md5mesh"), encoding="utf-8") as source:
        text = source.read()
    text = re.sub(r'shader "[^"]*"', f'shader "{PACKAGE}\\\\{ART}\\\\render_texture.png"', text)
    for mesh in range(MAP_PIECE_MESHES):
        write(os.path.join(DEMO, f"wer{mesh}.md5mesh"), text)



def main():
    pictures = write_pictures()
    write(os.path.join(DEMO, PACKAGE, f"{ART}_images.xml"), image_definitions(pictures))
    write(os.path.join(DEMO, PACKAGE, f"{ART}_movies.xml"), board_movies(pictures))
    write_effects()
    # The collect trail loads its texture by its path.
    package.png(os.path.join(DEMO, "images", "particles_11.png"), 64, 16, loft_texture)
    write_mesh()
    package.merge_library_list(PACKAGE, LIBRARY_FILES)


if __name__ == "__main__":
    main()
