#!/usr/bin/env python3
"""Writes the art of the two play modes into the demo's "main" package:

- "FrenzyPuzzleScreen": a left column with the clock ("timer"), the score
  ("bonus"), the coins ("Coins"), the multiplier ("Multiplayer"), the
  equipment place ("Place" with "Price", the 100-frame "progress" bar and
  the slots "PowerUpPlace1" to "PowerUpPlace4") and the "MenuButton" and
  "HelpButton" (the shop and the results are make-frenzy-screens.py's);
- "BlueprintPuzzleScreen": a left column with "BackButton", "ResetButton",
  "UndoButton", "SolveButton" and the "bluescreen_text" caption;
- the countdown "123_go_to_start", whose labels name the sounds it plays;
  the Frenzy icons "frenzy_powerup_1" to "8", the "flower_frenzy" bloom, the
  score pop-up "text_bonus_anim", the congratulation
  "AnimatedText_congratulations", the bonus tiles and the blueprint piece;
- the sounds "Count three", "Count two", "Count one", "Count go" and
  "Win chime" in demo/Audio/Audio.xml, made from the demo's own WAV files.

The files are the modes' own (demo/main/modes_*.xml and demo/main/modes/);
the library list, the class list and the sound list keep every entry other
scripts put there and gain these.

Run from the repository root: python3 tools/demo/make-mode-screens.py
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
board = importlib.import_module("make-main-board")

DEMO = "demo"
PACKAGE = "main"
ART = "modes"  # folder of the pictures inside the package
LIBRARY_FILES = [f"{PACKAGE}\\{ART}_images.xml", f"{PACKAGE}\\{ART}_movies.xml"]
COLUMN_WIDTH = 174
SCREEN_HEIGHT = 768
FPS = 30

png, box, frame, track, movie, write = package.png, package.box, package.frame, package.track, package.movie, package.write
still, text = package.still, screens.text
disc, layers = board.disc, board.layers
TRANSPARENT = (0, 0, 0, 0)
GOLD = (250, 220, 120, 255)
GROUND = (200, 168, 120, 255)
GROUND_EDGE = (128, 96, 64, 255)

# Plain colours that tell the screens apart in screenshots.
FRENZY_FILL = (30, 70, 95, 255)
BLUEPRINT_FILL = (35, 60, 140, 255)
CONGRATULATION_FILL = (240, 190, 40, 255)
BONUS_TILE_RINGS = {1: (250, 220, 60, 255), 2: (90, 200, 240, 255), 3: (230, 90, 220, 255)}
POWERUP_HUES = [(230, 80, 60), (240, 160, 40), (230, 220, 60), (90, 200, 80), (60, 190, 200), (80, 120, 240),
                (160, 90, 230), (230, 100, 180)]

# The countdown: a number a label, each label the sound it plays.
COUNTDOWN = [("Count three", "3"), ("Count two", "2"), ("Count one", "1"), ("Count go", "GO!")]
COUNTDOWN_STEP = 17  # frames per number; the countdown lasts 2.3 s
SOUNDS = [("Count three", "button_click.wav"), ("Count two", "button_click.wav"),
          ("Count one", "button_click.wav"), ("Count go", "match_3.wav"), ("Win chime", "habitat_get.wav")]


def bonus_tile(ring):
    """The ground tile with a coloured frame a little inside its edge."""
    def pixel(x, y):
        if x < 2 or y < 2 or x > 61 or y > 61:
            return GROUND_EDGE
        inset = min(x, y, 63 - x, 63 - y)
        return ring if 6 <= inset < 10 else GROUND

    return pixel


def blueprint_piece(x, y):
    """A blue sheet with a white grid: a piece of the blueprint."""
    if x < 3 or y < 3 or x > 52 or y > 52:
        return (230, 240, 255, 255)
    return (230, 240, 255, 255) if (x - 3) % 12 == 0 or (y - 3) % 12 == 0 else (30, 80, 190, 255)


def petal_flower(x, y):
    dx, dy = x - 31.5, y - 31.5
    r, angle = math.hypot(dx, dy), math.atan2(dy, dx)
    if r < 8:
        return (250, 220, 60, 255)
    return (240, 120, 190, 255) if r < 18 + 12 * abs(math.cos(2.5 * angle)) else TRANSPARENT


def pictures():
    art = {
        "column_frenzy": (COLUMN_WIDTH, SCREEN_HEIGHT, box(FRENZY_FILL, GOLD, COLUMN_WIDTH, SCREEN_HEIGHT, 3)),
        "column_blueprint": (COLUMN_WIDTH, SCREEN_HEIGHT, box(BLUEPRINT_FILL, GOLD, COLUMN_WIDTH, SCREEN_HEIGHT, 3)),
        "place_back": (150, 250, box((20, 40, 60, 255), GOLD, 150, 250, 2)),
        "slot_back": (60, 60, box((40, 60, 80, 255), (150, 170, 190, 255), 60, 60, 2)),
        "bar": (1, 14, lambda x, y: (90, 220, 90, 255)),
        "bar_back": (130, 18, box((20, 20, 20, 255), (150, 150, 150, 255), 130, 18, 2)),
        "congratulation": (520, 110, box(CONGRATULATION_FILL, (120, 60, 10, 255), 520, 110, 5)),
        "countdown_back": (220, 180, box((20, 20, 30, 200), GOLD, 220, 180, 3)),
        "flower": (64, 64, petal_flower),
        "blueprint_piece": (56, 56, blueprint_piece),
    }
    for kind, ring in BONUS_TILE_RINGS.items():
        art[f"bonus_tile_{kind}"] = (64, 64, bonus_tile(ring))
    for kind, hue in enumerate(POWERUP_HUES, start=1):
        art[f"powerup_{kind}"] = (48, 48, layers(disc(48, 14, (255, 255, 255, 255)), disc(48, 22, hue + (255,))))
    return art


def image_name(picture):
    return f"{ART}_{picture}"


def image_definitions(art):
    lines = ["<Definitions>"]
    for name in art:
        lines.append(f'  <Definition type="image" name="{image_name(name)}" src="{PACKAGE}\\{ART}\\{name}.png"/>')
    lines.append("</Definitions>")
    return "\n".join(lines) + "\n"


def picture(instance, name, art, x=0, y=0, depth=1, create=0, death=1, frames=None, centre=False, sx=1.0, sy=1.0):
    width, height = art[name][0], art[name][1]
    regx, regy = (width // 2, height // 2) if centre else (0, 0)
    return track("library", instance, depth, create, death, frames or [frame(x, y, sx=sx, sy=sy, tween=0)],
                 regx=regx, regy=regy, definition=image_name(name))


def button(name, caption, depth, x, y, scale=0.75):
    """A game button scaled to the column, its caption over it."""
    width = screens.BUTTON_W * scale
    return [track("library", name, depth, 0, 1, [frame(x, y, sx=scale, sy=scale, tween=0)], definition="game_button"),
            text(name + "Label", depth + 1, x, y + 6, caption, width, size=18)]


def shown(name, tracks):
    """A screen movie that the board's entry waits for: it plays "show" (frame 0) and stops on frame 1."""
    return movie(name, 2, FPS, [("show", 0)], [(1, "stop", None)],
                 [re.sub(r' death="1"', ' death="2"', entry) for entry in tracks])


def once(length):
    return [(0, "play", None), (length - 1, "stop", None)]


def countdown(art):
    length = COUNTDOWN_STEP * len(COUNTDOWN) + 1
    labels = [(name, 1 + COUNTDOWN_STEP * k) for k, (name, _) in enumerate(COUNTDOWN)]
    tracks = [picture("back", "countdown_back", art, death=length, centre=True,
                      frames=[frame(0, 0, tween=0, length=length - 1), frame(0, 0, alpha=0, tween=0)])]
    for k, (_, caption) in enumerate(COUNTDOWN):
        start = 1 + COUNTDOWN_STEP * k
        tracks.append(track("text", f"number{k}", 2 + k, start, start + COUNTDOWN_STEP,
                            [frame(-110, -50, tween=0)], text=caption, face="DejaVuSans", size=72,
                            color="0xFFE060", align="center", valign="top", width=220, height=100))
    return movie("123_go_to_start", length, FPS, labels, once(length), tracks)


def pop_up(name, length, child, words, size, colour):
    """A text that rises and fades; its line is the child's text of that name."""
    rise = [frame(0, -2 * k, alpha=100 - 60 * k // length, tween=0) for k in range(length)]
    return movie(name, length, FPS, [], once(length), [track("library", child, 1, 0, length, rise,
                                                              definition=f"{name}_line")]), \
        movie(f"{name}_line", 1, FPS, [], [], [track("text", "text", 1, 0, 1, [frame(-100, -16, tween=0)], text=words,
                                                     face="DejaVuSans", size=size, color=colour, align="center",
                                                     valign="top", width=200, height=size + 12)])


def frenzy_movies(art):
    defs = [countdown(art)]
    defs += pop_up("text_bonus_anim", 30, "text", "+0", 26, "0xFFF0A0")
    bloom = [frame(0, 0, sx=0.3 + 0.05 * k, sy=0.3 + 0.05 * k, alpha=100 - 3 * k, tween=0) for k in range(24)]
    defs.append(movie("flower_frenzy", 24, FPS, [], once(24),
                      [picture("flower", "flower", art, death=24, frames=bloom, centre=True)]))
    for kind in range(1, 9):
        defs.append(movie(f"frenzy_powerup_{kind}", 1, FPS, [], [],
                          [picture("icon", f"powerup_{kind}", art, 30, 30, centre=True)]))
    for kind in BONUS_TILE_RINGS:
        defs.append(movie(f"frenzy_bonus_tile_{kind}", 1, FPS, [], [],
                          [picture("picture", f"bonus_tile_{kind}", art, centre=True)]))
    # The progress bar: frame k shows k per cent of its length; it waits on every frame.
    defs.append(movie("frenzy_progress", 100, FPS, [], [(k, "stop", None) for k in range(100)],
                      [picture("back", "bar_back", art, death=100),
                       picture("bar", "bar", art, death=100,
                               frames=[frame(2, 2, sx=max(0.01, 1.26 * k), tween=0) for k in range(100)])]))
    defs.append(movie("frenzy_slot", 1, FPS, [], [], [picture("back", "slot_back", art)]))
    place = [picture("back", "place_back", art),
             text("PriceLabel", 1, 10, 8, "Price", 130, size=16),
             text("Price", 2, 10, 32, "0", 130, size=22, colour="0xFFE080"),
             track("library", "progress", 3, 0, 1, [frame(10, 70, tween=0)], definition="frenzy_progress")]
    for k in range(4):
        place.append(track("library", f"PowerUpPlace{k + 1}", 4 + k, 0, 1,
                           [frame(10 + 70 * (k % 2), 100 + 70 * (k // 2), tween=0)], definition="frenzy_slot"))
    defs.append(movie("frenzy_place", 1, FPS, [], [], place))
    values = [("timer", "Time", "1:00"), ("bonus", "Score", "0"), ("Coins", "Coins", "0"),
              ("Multiplayer", "Multiplier", "1")]
    column = [picture("column", "column_frenzy", art)]
    for k, (name, caption, start) in enumerate(values):
        column.append(text(name + "Caption", 1 + 2 * k, 12, 20 + 90 * k, caption, 150, size=18))
        column.append(text(name, 2 + 2 * k, 12, 46 + 90 * k, start, 150, size=30, colour="0xFFE080"))
    column.append(track("library", "Place", 10, 0, 1, [frame(12, 400, tween=0)], definition="frenzy_place"))
    column += button("MenuButton", "Menu", 11, 12, 668)
    column += button("HelpButton", "Help", 13, 12, 712)
    defs.append(shown("FrenzyPuzzleScreen", column))
    return defs


def blueprint_movies(art):
    defs = [movie("blueprint_piece", 1, FPS, [], [], [picture("picture", "blueprint_piece", art, centre=True)])]
    column = [picture("column", "column_blueprint", art),
              text("bluescreen_text", 1, 12, 30, "Blueprint", 150, size=24, colour="0xE0F0FF"),
              text("hint", 2, 12, 70, "Clear the pieces", 150, size=14)]
    for k, (name, caption) in enumerate((("UndoButton", "Undo"), ("ResetButton", "Reset"), ("SolveButton", "Solve"),
                                         ("BackButton", "Back"))):
        column += button(name, caption, 3 + 2 * k, 12, 140 + 60 * k)
    defs.append(shown("BlueprintPuzzleScreen", column))
    return defs


def congratulation(art):
    length = 60
    grow = [frame(0, 0, sx=min(1.0, 0.4 + k / 10), sy=min(1.0, 0.4 + k / 10), alpha=min(100, 20 + 10 * k), tween=0)
            for k in range(length)]
    return movie("AnimatedText_congratulations", length, FPS, [], once(length), [
        picture("back", "congratulation", art, death=length, frames=grow, centre=True),
        track("text", "text", 2, 0, length, [frame(-260, -26, tween=0)], text="WELL DONE!", face="DejaVuSans", size=40,
              color="0x603010", align="center", valign="top", width=520, height=56),
    ])


def mode_movies(art):
    defs = frenzy_movies(art) + blueprint_movies(art) + [congratulation(art)]
    return "<Definitions>\n" + "\n".join(defs) + "\n</Definitions>\n"


# --- Classes, scripts and sounds ---

CLASSES = [("FrenzyPuzzleScreen", "FrenzyPuzzleScreen"), ("BlueprintPuzzleScreen", "BlueprintPuzzleScreen")]
# Entries this script wrote once and no longer does: the results stand-in's button.
RETIRED = {"frenzy_menu_button"}


def meta_entries():
    entries = []
    for definition, movie_class in CLASSES:
        entries.append((definition, f"\n      <MovieClassNugget><MovieClassName>{movie_class}</MovieClassName>"
                                    "</MovieClassNugget>\n    "))
    return entries


def merge_meta():
    """The modes' definitions in the class list, after every other script's, replaced when already there."""
    path = os.path.join(DEMO, f"{PACKAGE}_libraries_meta.xml")
    with open(path, encoding="utf-8") as source:
        existing = source.read()
    ours = dict(meta_entries())
    kept = [match.group(0) for match in re.finditer(r'  <Definition name="([^"]*)">.*?\n  </Definition>\n', existing, re.S)
            if match.group(1) not in ours and match.group(1) not in RETIRED]
    added = "".join(f'  <Definition name="{name}">\n    <Nuggets>{body}</Nuggets>\n  </Definition>\n'
                    for name, body in ours.items())
    write(path, "<Meta>\n" + "".join(kept) + added + "</Meta>\n")


def main():
    art = pictures()
    base = os.path.join(DEMO, PACKAGE, ART)
    for name, (width, height, pixel) in art.items():
        png(os.path.join(base, name + ".png"), width, height, pixel)
    write(os.path.join(DEMO, PACKAGE, f"{ART}_images.xml"), image_definitions(art))
    write(os.path.join(DEMO, PACKAGE, f"{ART}_movies.xml"), mode_movies(art))
    package.merge_library_list(PACKAGE, LIBRARY_FILES)
    merge_meta()
    package.merge_sounds("The Frenzy countdown and the modes' congratulation.", SOUNDS)


if __name__ == "__main__":
    main()
