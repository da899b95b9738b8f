#!/usr/bin/env python3
"""Writes the menu's first rooms: the dialog "NewPlayerScreen" that asks for
a player's name, and the rules dialog "HelpScreen" with its four pages
"Help_Basic_Content" ... "Help_Equipment_Content", the first of them with a
picture playing the demo's clip.

The files are their own (demo/main/rooms_first_*.xml and
demo/main/rooms_first/); the package's library list and class list keep what
other scripts put there. The button faces, the button's hit box and the
dialogs' fades come from make-game-screens.py, the clip from the media demo.

Run from the repository root: python3 tools/demo/make-first-rooms.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
screens = importlib.import_module("make-game-screens")

DEMO = "demo"
PACKAGE = "main"
ART = "rooms_first"

png, box, frame, track, movie, write = (package.png, package.box, package.frame, package.track, package.movie,
                                        package.write)
text, dialog_frames = screens.text, screens.dialog_frames
GOLD = screens.GOLD
BUTTON_W, BUTTON_H = screens.BUTTON_W, screens.BUTTON_H
DIALOG_FRAMES = 20  # "show" on frames 0-9, "hide" on 10-19

# Plain colours that tell the dialog and the pages apart in screenshots.
NAME_FILL = (70, 40, 110, 255)
HELP_FILL = (30, 60, 90, 255)
PAGE_FILLS = {
    "Basic": (60, 120, 60, 255),
    "Frenzy": (140, 70, 30, 255),
    "Quest": (40, 80, 150, 255),
    "Equipment": (120, 100, 40, 255),
}
PAGE_TEXTS = {
    "Basic": "Swap two neighbouring chips to line up three or more of a kind.\\n"
             "Every match clears its chips and the tiles beneath them.\\n"
             "Clear every tile before the time runs out.",
    "Frenzy": "Frenzy is a race against the clock.\\n"
              "Long matches add time; power-ups bought in the shop help.",
    "Quest": "The quest leads from camp to camp across the map.\\n"
             "Each won level opens the next and may bring a piece of equipment.",
    "Equipment": "Equipment is bought in the camp and carried into the levels in its open slots.\\n"
                 "Use it during a level by clicking its icon.",
}
PAGE_W, PAGE_H = 720, 400
HELP_W, HELP_H = 860, 600  # room for the four page buttons side by side
FIELD_W, FIELD_H = 300, 40
CLIP_SCALE = 2.0


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("np_back", 460, 240, box(NAME_FILL, GOLD, 460, 240, 4))
    picture("np_field", FIELD_W, FIELD_H, box((250, 250, 240, 255), (80, 80, 100, 255), FIELD_W, FIELD_H))
    picture("np_caret", 2, 26, lambda x, y: (20, 20, 20, 255))
    picture("help_back", HELP_W, HELP_H, box(HELP_FILL, GOLD, HELP_W, HELP_H, 4))
    for page, fill in PAGE_FILLS.items():
        picture(f"help_page_{page.lower()}", PAGE_W, PAGE_H, box(fill, (250, 250, 250, 255), PAGE_W, PAGE_H, 2))
    return pictures


def image_definitions(pictures):
    # The clip's picture: the media demo's frame until the video's first frame replaces it.
    clip = '  <Definition type="image" name="help_clip" src="media\\frame.png"/>'
    return package.picture_definitions(f"{PACKAGE}\\{ART}", pictures, [clip])


# --- Movies ---

def lasting(kind, name, depth, x, y, length=DIALOG_FRAMES, **extra):
    """A track that lives through the dialog's show and hide frames at a fixed place."""
    return track(kind, name, depth, 0, length, [frame(x, y, tween=0)], **extra)


def captioned_button(definition, caption):
    """The game button with its caption inside, its origin at its centre, so
    that moving the button moves the caption and x 0 centres it."""
    left, top = -BUTTON_W // 2, -BUTTON_H // 2
    faces = [track("library", face, 1, 2 * k, 2 * k + 2, [frame(left, top, tween=0)], definition=face)
             for k, face in enumerate(screens.BUTTON_FACES)]
    hit = track("library", "hitbox", 2, 0, 8, [frame(left, top, tween=0)], definition="game_button_hitbox")
    words = track("text", "caption", 3, 0, 8, [frame(left, top + 11, tween=0)], text=caption, face="DejaVuSans",
                  size=18, color="0xFFFFFF", align="center", valign="top", width=BUTTON_W, height=28)
    return movie(definition, 8, 30, screens.state_labels(["leave", "over", "down", "disabled"]),
                 screens.state_stops(4), faces + [hit, words])


BUTTONS = {  # definition: caption
    "room_ok_button": "OK",
    "room_cancel_button": "Cancel",
    "room_close_button": "Close",
    "help_basic_button": "Basics",
    "help_frenzy_button": "Frenzy",
    "help_quest_button": "Quest",
    "help_equipment_button": "Equipment",
}


def name_field():
    """The text field: its face, the text "text" and the blinking caret "bar"."""
    blink = [frame(0, 0, tween=0, length=15), frame(0, 0, alpha=0, tween=0)]
    return [
        movie("np_caret_movie", 30, 30, [], [(0, "play", None), (29, "gotoAndPlay", 0)],
              [track("library", "line", 1, 0, 30, blink, definition="np_caret")]),
        movie("np_name_field", 1, 30, [], [], [
            package.still("library", "face", 1, 0, 0, definition="np_field"),
            text("text", 2, 10, 9, "", FIELD_W - 20, size=20, colour="0x202020", align="left"),
            package.still("library", "bar", 3, 10, 7, definition="np_caret_movie"),
        ]),
    ]


def new_player_dialog():
    """The name dialog over the layout's centre (the dialog stands at (512, 384))."""
    return movie("NewPlayerScreen", DIALOG_FRAMES, 30, [("show", 0), ("hide", 10)],
                 [(9, "stop", None), (19, "stop", None)], [
        dialog_frames("back", 0, -230, -120, definition="np_back"),
        text("prompt", 1, -210, -95, "Enter your name", 420, size=24, length=DIALOG_FRAMES, height=34),
        lasting("library", "Edit", 2, -FIELD_W // 2, -40, definition="np_name_field"),
        lasting("library", "OkButton", 3, -120, 70, definition="room_ok_button"),
        lasting("library", "CancelButton", 4, 120, 70, definition="room_cancel_button"),
    ])


PAGE_BUTTONS = [("BasicButton", "help_basic_button"), ("FrenzyButton", "help_frenzy_button"),
                ("QuestButton", "help_quest_button"), ("EquipmentButton", "help_equipment_button")]


def help_dialog():
    """The rules dialog: the page buttons, the close button and the page's place in "art"."""
    art = [text("title", 0, -380, -285, "How to play", 760, size=28, height=40)]
    for k, (name, definition) in enumerate(PAGE_BUTTONS):
        art.append(package.still("library", name, k + 1, -306 + 204 * k, -205, definition=definition))
    art.append(package.still("library", "CloseButton", 5, 0, 255, definition="room_close_button"))
    art.append(package.still("library", "content", 6, -PAGE_W // 2, -170, definition="help_content_place"))
    return [
        movie("help_content_place", 1, 30, [], [], []),
        movie("help_art", 1, 30, [], [], art),
        movie("HelpScreen", DIALOG_FRAMES, 30, [("show", 0), ("hide", 10)], [(9, "stop", None), (19, "stop", None)], [
            dialog_frames("back", 0, -HELP_W // 2, -HELP_H // 2, definition="help_back"),
            lasting("library", "art", 1, 0, 0, definition="help_art"),
        ]),
    ]


def help_pages():
    pages = []
    for page in PAGE_FILLS:
        tracks = [
            package.still("library", "panel", 0, 0, 0, definition=f"help_page_{page.lower()}"),
            text("words", 1, 30, 30, PAGE_TEXTS[page], PAGE_W - 60, size=20, align="left", height=120),
        ]
        if page == "Basic":
            tracks.append(track("library", "black256_clip", 2, 0, 1,
                                [frame(PAGE_W // 2 - 64 * CLIP_SCALE / 2, 170, sx=CLIP_SCALE, sy=CLIP_SCALE, tween=0)],
                                definition="help_clip"))
        pages.append(movie(f"Help_{page}_Content", 1, 30, [], [], tracks))
    return pages


def screen_movies():
    definitions = ([captioned_button(name, caption) for name, caption in BUTTONS.items()] + name_field()
                   + [new_player_dialog()] + help_dialog() + help_pages())
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


# --- Classes and the clip ---

CLASSES = [("NewPlayerScreen", "NewPlayerScreen"), ("HelpScreen", "HelpScreen"), ("np_name_field", "TextField")]
CLASSES += [(name, "CButtonControl") for name in BUTTONS]
CLIP = """  <Definition name="help_clip">
    <Nuggets>
      <VideoNugget><FileName>media\\clip.ogv</FileName><AutoPlay>true</AutoPlay><Loop>true</Loop></VideoNugget>
    </Nuggets>
  </Definition>
"""


def main():
    pictures = write_pictures()
    screens.write_screen_library(PACKAGE, ART, image_definitions(pictures), screen_movies(), CLASSES,
                                 [("help_clip", CLIP)])


if __name__ == "__main__":
    main()
