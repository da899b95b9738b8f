#!/usr/bin/env python3
"""Writes the art, effects, sounds and game data of the quest levels' objects
into the demo:

- the crate and chest tiles that hide bonus items and power-ups, the vine
  tile, the key chips of numbers 1 to 3, the lock (labels "show" and "hide":
  the lock fades in from "show" and stops; played backwards from "hide" it
  fades out again to its first frame), the hidden key, story item and
  equipment, the power-up a chest reveals, the story item's pop-up icon
  "ACT_StoryItem" and the equipment's "gun_symbol" (chapter 2's equipment),
  the torch with its "Fire", "Fire1", "Fire2" and "smoke" children, the two
  64 x 64 darkness images "texture1.png" and "texture2.png", the map piece
  with its "center", the vine, the root "root_9" and what a removed vine
  leaves ("vine_gone");
- the torch's particle effects "fire_smoke" and "Motyga";
- the sounds the objects play, in their own block of demo/Audio/Audio.xml
  (the WAV files come from tools/audio/make-demo-sounds.py);
- in demo/gamedata/gamedata.xml: the items of the equipped power-ups, of the
  found key, story item and chest power-up, and the vines' spread interval
  (setting 10).

The objects' files are their own (demo/main/objects_*.xml and
demo/main/objects/); the package's library list keeps every other entry.

Run from the repository root after tools/demo/make-levels.py:
  python3 tools/demo/make-quest-objects.py
then tools/demo/make-mode-levels.py <gamedata_tool>, which leaves the game
data in the data tool's order.
"""
import importlib
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
board = importlib.import_module("make-main-board")
modes = importlib.import_module("make-mode-levels")

DEMO = "demo"
PACKAGE = "main"
ART = "objects"
LIBRARY_FILES = [f"{PACKAGE}\\{ART}_images.xml", f"{PACKAGE}\\{ART}_movies.xml"]
GAME = os.path.join(DEMO, "gamedata", "gamedata.xml")

frame, track, movie, write = package.frame, package.track, package.movie, package.write
layers, disc, ring, rect, glyphs, shade = board.layers, board.disc, board.ring, board.rect, board.glyphs, board.shade
TRANSPARENT = board.TRANSPARENT
INK, WHITE = board.INK, board.WHITE
TILE, CHIP = board.TILE, board.CHIP_SIZE
GOLD = (235, 190, 60, 255)
IRON = (120, 125, 135, 255)
WOOD = (140, 90, 45, 255)
LEAF = (50, 140, 50, 255)

# Key numbers: a colour each, found on no other chip.
NUMBER_HUES = {1: (250, 150, 200, 255), 2: (120, 220, 230, 255), 3: (180, 230, 90, 255)}


def key_shape(size, colour):
    """A key lying across the square: a ring bow on the left, the shaft and two bits."""
    c = size / 2.0
    bow = ring(size, size * 0.09, size * 0.2, colour)

    def pixel(x, y):
        if bow(x + size * 0.25, y) is not None:
            return colour
        if c - 4 <= x < size - 6 and c - 2 <= y < c + 2:
            return colour
        if (size - 14 <= x < size - 10 or size - 8 <= x < size - 5) and c <= y < c + 9:
            return colour
        return None
    return pixel


def crate(x, y):
    plank = (x // 16 + y // 21) % 2
    edge = x < 4 or y < 4 or x > 59 or y > 59 or abs(x - y) < 3 or abs(x + y - 63) < 3
    return shade(WOOD, 0.6) if edge else shade(WOOD, 1.0 if plank else 0.85)


def chest(x, y):
    if 28 <= x < 36 and 26 <= y < 38:
        return GOLD
    if y < 6 or y > 57 or x < 4 or x > 59 or 24 <= y < 28:
        return shade(GOLD, 0.7)
    return shade(WOOD, 0.8)


def vine_tile(x, y):
    return (40, 90, 40, 140) if (x + y) % 16 < 3 or (x - y) % 16 < 3 else TRANSPARENT


def vine(x, y):
    """Leaves around a twisted stem."""
    u, v = x + 0.5 - TILE / 2, y + 0.5 - TILE / 2
    if abs(u - 8 * math.sin(v / 7)) < 3:
        return shade(LEAF, 0.6)
    for cx, cy in ((-14, -14), (14, -4), (-12, 10), (12, 18)):
        if ((u - cx) / 11) ** 2 + ((v - cy) / 6) ** 2 < 1:
            return LEAF
    return TRANSPARENT


def root(x, y):
    """A knot of brown roots."""
    u, v = x + 0.5 - TILE / 2, y + 0.5 - TILE / 2
    d = math.hypot(u, v)
    if d < 12:
        return shade(WOOD, 0.7)
    angle = math.atan2(v, u)
    if d < 30 and abs(math.sin(3 * angle + d / 8)) < 0.25:
        return shade(WOOD, 0.9)
    return TRANSPARENT


def lock(x, y):
    """A padlock on a plate: the shackle above, the body with its keyhole."""
    u, v = x + 0.5 - TILE / 2, y + 0.5 - TILE / 2
    if -14 <= u < 14 and -4 <= v < 22:
        if math.hypot(u, v - 6) < 4 or abs(u) < 1.5 and 6 <= v < 14:
            return INK
        return IRON
    if 10 <= math.hypot(u, v + 6) < 15 and v < -4:
        return shade(IRON, 0.7)
    return (60, 45, 30, 200) if abs(u) < 30 and abs(v) < 30 else TRANSPARENT


def torch(x, y):
    """A wall torch: the handle and its bowl."""
    u, v = x + 0.5 - TILE / 2, y + 0.5 - TILE / 2
    if abs(u) < 4 and 0 <= v < 28:
        return WOOD
    if abs(u) < 12 - max(0.0, v + 6) / 2 and -8 <= v < 2:
        return shade(IRON, 0.8)
    return TRANSPARENT


def flame(x, y):
    u, v = x + 0.5 - 16, y + 0.5 - 16
    d = math.hypot(u / 0.6, v)
    if d < 8:
        return (255, 240, 160, 255)
    return (255, 140, 30, int(255 * (1 - (d - 8) / 8))) if d < 16 else TRANSPARENT


def map_piece(x, y):
    """A torn corner of parchment with a dotted route."""
    if x + y > 110 or x < 6 or y < 6:
        return TRANSPARENT
    if abs(y - 20 - 0.4 * x) < 2 and x % 8 < 4:
        return (150, 40, 30, 255)
    return (225, 205, 150, 255)


def found_power_up(x, y):
    return layers(glyphs("P", CHIP, INK), disc(CHIP, 22, GOLD), disc(CHIP, 26, shade(GOLD, 0.5)))(x, y)


def pictures():
    art = {
        "crate": (TILE, TILE, crate), "chest": (TILE, TILE, chest), "vine_tile": (TILE, TILE, vine_tile),
        "vine": (TILE, TILE, vine), "root": (TILE, TILE, root), "lock": (TILE, TILE, lock),
        "torch": (TILE, TILE, torch), "flame": (32, 32, flame), "map_piece": (TILE, TILE, map_piece),
        "found_power_up": (CHIP, CHIP, found_power_up),
        "leaf": (16, 16, layers(disc(16, 6, LEAF))),
        "smoke": (16, 16, layers(disc(16, 7, (120, 120, 120, 160)))),
        "story_item": (40, 40, layers(rect(8, 4, 32, 36, (200, 180, 130, 255)), rect(6, 2, 34, 38, shade(WOOD, 0.6)))),
        "equipment": (40, 40, layers(glyphs("E", 40, INK), disc(40, 16, (200, 200, 210, 255)))),
    }
    for number, hue in NUMBER_HUES.items():
        art[f"key_{number}"] = (CHIP, CHIP, layers(key_shape(CHIP, INK), disc(CHIP, 24, hue), disc(CHIP, 27, INK)))
    art["key_item"] = (40, 40, layers(key_shape(40, GOLD)))
    # The darkness starts black; the torch light writes it.
    for number in (1, 2):
        art[f"texture{number}"] = (64, 64, lambda x, y: (0, 0, 0, 255))
    return art


def image_name(picture):
    return f"{ART}_{picture}"


def image_definitions(art):
    lines = ["<Definitions>"]
    for name in art:
        # The darkness layers are made by these names, each its own texture.
        definition = f"{name}.png" if name.startswith("texture") else image_name(name)
        lines.append(f'  <Definition type="image" name="{definition}" src="{PACKAGE}\\{ART}\\{name}.png"/>')
    lines.append("</Definitions>")
    return "\n".join(lines) + "\n"


def centred(instance, picture, art, depth=1, create=0, death=1, frames=None):
    width, height = art[picture][0], art[picture][1]
    return track("library", instance, depth, create, death, frames or [frame(0, 0, tween=0)],
                 regx=width // 2, regy=height // 2, definition=image_name(picture))


def child(instance, definition, depth, x=0, y=0):
    return track("library", instance, depth, 0, 1, [frame(x, y, tween=0)], definition=definition)


def object_movies(art):
    defs = []

    def still(name, *tracks):
        defs.append(movie(name, 1, 30, [], [], list(tracks)))

    still("object_slot")
    for name, picture in (("tile_cover", "crate"), ("tile_chest", "chest"), ("tile_vine", "vine_tile"),
                          ("vine", "vine"), ("root_9", "root"), ("found_power_up", "found_power_up"),
                          ("key_item", "key_item"), ("story_item", "story_item"), ("equipment_item", "equipment"),
                          ("ACT_StoryItem", "story_item"), ("gun_symbol", "equipment")):
        still(name, centred("picture", picture, art))
    for number in NUMBER_HUES:
        still(f"chip_key{number}", centred("picture", f"key_{number}", art))
    # The lock: frame 0 hidden (it stops there), "show" fades it in and stops on frame 9; played
    # backwards from "hide" (frame 9) it fades out to frame 0.
    fade = [frame(0, 0, alpha=0, tween=0)] + [frame(0, 0, sx=0.6 + 0.4 * k / 8, sy=0.6 + 0.4 * k / 8,
                                                    alpha=int(100 * k / 8)) for k in range(9)]
    defs.append(movie("lock", 10, 30, [("show", 1), ("hide", 9)], [(0, "stop", None), (9, "stop", None)],
                      [centred("picture", "lock", art, death=10, frames=fade)]))
    # The torch and the holders its fire and smoke go into when it is lit.
    still("torch", centred("picture", "torch", art), child("Fire", "object_slot", 2, 0, -14),
          child("Fire1", "object_slot", 3, -6, -12), child("Fire2", "object_slot", 4, 6, -12),
          child("smoke", "object_slot", 5, 0, -26))
    still("map_piece", centred("picture", "map_piece", art), child("center", "object_slot", 2))
    # What a removed vine leaves: leaves flying apart, once.
    scatter = [frame(0, -2 * k, sx=1 + k / 6, sy=1 + k / 6, alpha=100 - 8 * k) for k in range(12)]
    defs.append(movie("vine_gone", 12, 30, [], board.once(12), [centred("leaf", "leaf", art, death=12,
                                                                        frames=scatter)]))
    return "<Definitions>\n" + "\n".join(defs) + "\n</Definitions>\n"


# name -> (comment, emitter lifetime, sparks a second, spark lifetime, speed, hue, scale)
EFFECTS = {
    "fire_smoke": ("Grey smoke rising from a lit torch.", 100000, 6, 1.5, 20, 0, 0.8),
    "Motyga": ("The flames of a lit torch.", 100000, 30, 0.5, 25, 30, 0.6),
}

# The objects' sounds: (name, file).
SOUNDS = [("Torch", "torch.wav"), ("torch_on", "torch_on.wav"), ("Barier1", "lock_show.wav"),
          ("Barier2", "lock_show.wav"), ("Barier3", "lock_show.wav"), ("Key1", "key_turn.wav"),
          ("Key2", "key_turn.wav"), ("Key3", "key_turn.wav"), ("Lockers_Stage3", "vines.wav"),
          ("Root Tile broken", "root_broken.wav"), ("Story Found", "item_found.wav"),
          ("Eqt Found", "item_found.wav")]

# Items by id: the equipped power-ups (the equipment id in value2), the found key, the story item and the
# chest's power-up.
ITEMS = {5: 'title="Shovel" value2="8"', 6: 'title="Rifle" value2="4"', 7: 'title="Trap" value2="1"',
         19: 'title="TNT" value2="3"', 21: 'title="Found"', 23: 'title="Key"', 41: 'title="Story"'}
# Whole seconds between two timed spreads of the vines.
SPREAD_INTERVAL = 8


def game_data():
    with open(GAME, encoding="utf-8") as source:
        text = source.read()
    for item, fields in ITEMS.items():
        text = modes.replace_keyed(text, "items", "id", item, f'        <item id="{item}" {fields}/>\n',
                                   after="    <names>")
    text = modes.replace_keyed(text, "settings", "id", 10, f'        <item id="10" value="{SPREAD_INTERVAL}"/>\n')
    with open(GAME, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main():
    art = pictures()
    base = os.path.join(DEMO, PACKAGE, ART)
    for name, (width, height, pixel) in art.items():
        package.png(os.path.join(base, name + ".png"), width, height, layers(pixel))
    write(os.path.join(DEMO, PACKAGE, f"{ART}_images.xml"), image_definitions(art))
    write(os.path.join(DEMO, PACKAGE, f"{ART}_movies.xml"), object_movies(art))
    for name, (comment, emitter_life, rate, life, speed, hue, size) in EFFECTS.items():
        write(os.path.join(DEMO, "effects", name + ".xml"),
              board.effect(comment, "spark", emitter_life, rate, life, speed, hue, size))
    package.merge_library_list(PACKAGE, LIBRARY_FILES)
    package.merge_sounds("The quest objects: torches, locks and keys, vines and found items.", SOUNDS)
    game_data()


if __name__ == "__main__":
    main()
