#!/usr/bin/env python3
"""Writes the level screen's art into the demo's "main" package: the screen
"GameScreen" with its left-panel column (x 0 to 174) and the board area left
clear (the board is drawn behind the screen's children), the panel's clock
with its frost ("LeftPanel.Clock.freeze_anim", labels "show" and "hide"),
and the "NoMoreMoves_letters" and "LevelLost_letters" banners, which play
once and stop.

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
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
bitmap_font = importlib.import_module("make-bitmap-font")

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


def pictures():
    return {
        "left_panel": (PANEL_WIDTH, SCREEN_HEIGHT, panel),
        "clock": (96, 96, clock),
        "frost": (96, 96, frost),
        "no_more_moves": (520, 60, text_pixel("NO MORE MOVES", 520, 60, (255, 230, 90, 255), (60, 30, 0, 255), 6)),
        "level_lost": (440, 60, text_pixel("LEVEL LOST", 440, 60, (255, 90, 70, 255), (50, 0, 0, 255), 6)),
    }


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


def level_movies(art):
    defs = []
    # The frost on the clock: hidden until "show", gone again at "hide".
    defs.append(movie("panel_freeze", 30, 30, [("hide", 0), ("show", 10)],
                      [(0, "stop", None), (29, "stop", None)],
                      [picture("ice", "frost", art, 0, 0, create=10, death=30,
                               frames=[frame(0, 0, alpha=0, length=8), frame(0, 0, length=12)])]))
    defs.append(movie("panel_clock", 1, 30, [], [],
                      [picture("face", "clock", art, 0, 0),
                       track("library", "freeze_anim", 2, 0, 1, [frame(0, 0, tween=0)], definition="panel_freeze")]))
    defs.append(movie("panel_column", 1, 30, [], [],
                      [picture("wood", "left_panel", art, 0, 0),
                       track("library", "Clock", 2, 0, 1, [frame(39, 40, tween=0)], definition="panel_clock")]))
    # The screen: the panel on the left, nothing over the board.
    defs.append(movie("GameScreen", 1, 30, [], [],
                      [track("library", "LeftPanel", 1, 0, 1, [frame(0, 0, tween=0)], definition="panel_column")]))
    defs.append(letters("NoMoreMoves_letters", art, "no_more_moves"))
    defs.append(letters("LevelLost_letters", art, "level_lost"))
    return "<Definitions>\n" + "\n".join(defs) + "\n</Definitions>\n"


def main():
    art = pictures()
    base = os.path.join(DEMO, PACKAGE, ART)
    for name, (width, height, pixel) in art.items():
        package.png(os.path.join(base, name + ".png"), width, height, pixel)
    write(os.path.join(DEMO, PACKAGE, f"{ART}_images.xml"), image_definitions(art))
    write(os.path.join(DEMO, PACKAGE, f"{ART}_movies.xml"), level_movies(art))
    package.merge_library_list(PACKAGE, LIBRARY_FILES)
    nugget = "\n      <MovieClassNugget><MovieClassName>GameScreen</MovieClassName></MovieClassNugget>\n    "
    package.merge_list(os.path.join(DEMO, f"{PACKAGE}_libraries_meta.xml"), "Meta",
               r'<Definition name="([^"]*)">\s*<Nuggets>(.*?)</Nuggets>\s*</Definition>', [("GameScreen", nugget)],
               lambda key, body: f'  <Definition name="{key}">\n    <Nuggets>{body}</Nuggets>\n  </Definition>\n')


if __name__ == "__main__":
    main()
