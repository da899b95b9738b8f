#!/usr/bin/env python3
"""Writes the menu's player list and the social-network dialog: "PlayersScreen"
with its list box "ListBox" (rows of "PlayerName", a vertical "Scroll" bar)
and the buttons beside it, the yes/no question "DeleteConfirmScreen", and
"FacebooksScreen", which nothing in the game opens.

The files are their own (demo/main/rooms_players_*.xml and
demo/main/rooms_players/); the package's library list and class list keep
what other scripts put there. The captioned buttons come from
make-first-rooms.py, the button hit box, the question and the dialogs' fades
from make-game-screens.py.

Run from the repository root: python3 tools/demo/make-player-list.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
screens = importlib.import_module("make-game-screens")
rooms = importlib.import_module("make-first-rooms")

DEMO = "demo"
PACKAGE = "main"
ART = "rooms_players"

box, frame, track, movie, still, write = (package.box, package.frame, package.track, package.movie, package.still,
                                         package.write)
text, dialog_frames = screens.text, screens.dialog_frames
GOLD = screens.GOLD
DIALOG_FRAMES = 20  # "show" on frames 0-9, "hide" on 10-19
lasting = rooms.lasting

# A row is 60 high with a 10-pixel clear margin above and below its band:
# the list overlaps its rows by 20, so the bands touch.
ROW_W, ROW_H, ROW_MARGIN = 300, 60, 10
VISIBLE_ROWS = 6
LIST_H = VISIBLE_ROWS * ROW_H - (VISIBLE_ROWS - 1) * 20
SCROLL_W, KNOB_H = 12, 30
SCROLL_FRAMES = 10
BACK_W, BACK_H = 640, 560
FB_W, FB_H = 520, 420


def band(fill):
    def pixel(x, y):
        if y < ROW_MARGIN or y >= ROW_H - ROW_MARGIN:
            return (0, 0, 0, 0)
        return box(fill, GOLD, ROW_W, ROW_H - 2 * ROW_MARGIN, 1)(x, y - ROW_MARGIN)
    return pixel


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("pl_back", BACK_W, BACK_H, box((40, 50, 90, 255), GOLD, BACK_W, BACK_H, 4))
    picture("pl_list_area", ROW_W, LIST_H, box((20, 25, 45, 255), (90, 90, 120, 255), ROW_W, LIST_H, 1))
    picture("pl_row", ROW_W, ROW_H, band((50, 60, 100, 255)))
    picture("pl_row_over", ROW_W, ROW_H, band((80, 100, 160, 255)))
    picture("pl_row_selected", ROW_W, ROW_H, band((150, 110, 40, 255)))
    picture("pl_scroll_track", SCROLL_W, LIST_H, box((20, 20, 30, 255), (120, 120, 140, 255), SCROLL_W, LIST_H, 1))
    picture("pl_scroll_knob", SCROLL_W, KNOB_H, box((200, 170, 80, 255), (255, 255, 255, 255), SCROLL_W, KNOB_H))
    picture("fb_back", FB_W, FB_H, box((30, 50, 110, 255), GOLD, FB_W, FB_H, 4))
    picture("fb_radio_off", 24, 24, box((230, 230, 230, 255), (40, 40, 40, 255), 24, 24, 3))
    picture("fb_radio_on", 14, 14, lambda x, y: (40, 120, 200, 255))
    return pictures


# --- The list box ---

ROW_STATES = ["leave", "over", "select", "unselect"]
ROW_FACES = ["pl_row", "pl_row_over", "pl_row_selected", "pl_row"]


def row():
    """One player: its band centred on its origin along y, beside the list's left edge along x."""
    left, top = ROW_W // 2, -ROW_H // 2
    faces = [track("library", face, 1, 2 * k, 2 * k + 2, [frame(left, top, tween=0)], definition=face)
             for k, face in enumerate(ROW_FACES)]
    hit = track("library", "hitbox", 2, 0, 8, [frame(left, top + ROW_MARGIN, tween=0)], definition="pl_row_hitbox")
    name = track("text", "text", 3, 0, 8, [frame(left + 20, top + ROW_MARGIN + 8, tween=0)], text="",
                 face="DejaVuSans", size=22, color="0xFFFFFF", align="left", valign="top", width=ROW_W - 40, height=30)
    return [
        movie("pl_row_hitbox", 1, 30, [], [], [
            track("library", "area", 0, 0, 1, [frame(0, 0, sx=ROW_W / 16.0, sy=(ROW_H - 2 * ROW_MARGIN) / 16.0,
                                                     alpha=1, tween=0)], definition="gbtn_hit")]),
        movie("PlayerName", 8, 30, screens.state_labels(ROW_STATES), screens.state_stops(len(ROW_STATES)),
              faces + [hit, name]),
    ]


def scroll_bar():
    """A vertical slider: the knob runs down the track over its ten frames."""
    travel = LIST_H - KNOB_H
    knob = [frame(0, travel * k / (SCROLL_FRAMES - 1), tween=0) for k in range(SCROLL_FRAMES)]
    stops = [(k, "stop", None) for k in range(SCROLL_FRAMES)]
    return [
        movie("pl_scroll_cursor", 1, 30, [], [], [still("library", "knob", 0, 0, 0, definition="pl_scroll_knob")]),
        movie("pl_scroll", SCROLL_FRAMES, 30, [], stops, [
            track("library", "track", 0, 0, SCROLL_FRAMES, [frame(0, 0, tween=0)], definition="pl_scroll_track"),
            track("library", "cursor", 1, 0, SCROLL_FRAMES, knob, definition="pl_scroll_cursor"),
        ]),
    ]


def list_box():
    """The rows stand in the "list" area, whose top edge is half its height above the box's origin."""
    return movie("pl_listbox", 1, 30, [], [], [
        still("library", "list", 0, 0, -LIST_H // 2, definition="pl_list_area"),
        still("library", "Scroll", 1, ROW_W + 8, -LIST_H // 2, definition="pl_scroll"),
    ])


# --- The dialogs (they stand at the layout's centre) ---

BUTTONS = {  # definition: caption
    "pl_up_button": "Up",
    "pl_down_button": "Down",
    "pl_new_button": "New player",
    "pl_delete_button": "Delete",
    "fb_connect_button": "Connect",
    "fb_post_button": "Post",
}


def players_dialog():
    return movie("PlayersScreen", DIALOG_FRAMES, 30, [("show", 0), ("hide", 10)],
                 [(9, "stop", None), (19, "stop", None)], [
        dialog_frames("back", 0, -BACK_W // 2, -BACK_H // 2, definition="pl_back"),
        text("title", 1, -BACK_W // 2, -BACK_H // 2 + 16, "Players", BACK_W, size=30, length=DIALOG_FRAMES, height=44),
        lasting("library", "ListBox", 2, -BACK_W // 2 + 40, -20, definition="pl_listbox"),
        lasting("library", "UpButton", 3, 180, -120, definition="pl_up_button"),
        lasting("library", "DownButton", 4, 180, 60, definition="pl_down_button"),
        lasting("library", "NewPlayerButton", 5, -210, 230, definition="pl_new_button"),
        lasting("library", "DeletePlayerButton", 6, 0, 230, definition="pl_delete_button"),
        lasting("library", "OkButton", 7, 210, 230, definition="room_ok_button"),
    ])


def radio_button():
    """Its "_check" dot shows while it is chosen."""
    return movie("fb_radio", 3, 30, [], [(k, "stop", None) for k in range(3)], [
        track("library", "face", 0, 0, 3, [frame(0, 0, tween=0)], definition="fb_radio_off"),
        track("library", "_check", 1, 0, 3, [frame(5, 5, tween=0)], definition="fb_radio_on"),
    ])


def social_dialog():
    radios = movie("fb_radios", 1, 30, [], [], [
        still("library", "radio_1", 0, 0, 0, definition="fb_radio"),
        text("radio_1_label", 1, 34, 0, "Share my scores", 240, size=20, align="left"),
        still("library", "radio_2", 2, 0, 40, definition="fb_radio"),
        text("radio_2_label", 3, 34, 40, "Keep them to myself", 240, size=20, align="left"),
    ])
    dialog = movie("FacebooksScreen", DIALOG_FRAMES, 30, [("show", 0), ("hide", 10)],
                   [(9, "stop", None), (19, "stop", None)], [
        dialog_frames("back", 0, -FB_W // 2, -FB_H // 2, definition="fb_back"),
        text("lbl_status", 1, -FB_W // 2, -FB_H // 2 + 20, "Not connected", FB_W, size=24, length=DIALOG_FRAMES),
        text("lbl_userid", 2, -FB_W // 2, -FB_H // 2 + 60, "", FB_W, size=18, length=DIALOG_FRAMES),
        lasting("library", "RadioButtons", 3, -150, -90, definition="fb_radios"),
        lasting("library", "btn_connect", 4, -120, 40, definition="fb_connect_button"),
        lasting("library", "btn_post", 5, 120, 40, definition="fb_post_button"),
        lasting("library", "okButton", 6, -120, 140, definition="room_ok_button"),
        lasting("library", "cancelButton", 7, 120, 140, definition="room_cancel_button"),
    ])
    return [radio_button(), radios, dialog]


def screen_movies():
    definitions = ([rooms.captioned_button(name, caption) for name, caption in BUTTONS.items()] + row()
                   + scroll_bar() + [list_box(), players_dialog()]
                   + screens.yes_no_dialog("DeleteConfirmScreen", "Delete this player?") + social_dialog())
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


CLASSES = [("PlayersScreen", "ChangePlayerScreen"), ("pl_listbox", "CListBoxControl"),
           ("DeleteConfirmScreen", "ConfirmDialogScreen"), ("FacebooksScreen", "FBScreen"),
           ("fb_radio", "RadioButton"), ("fb_radios", "Container")]
CLASSES += [(name, "CButtonControl") for name in BUTTONS]


def main():
    pictures = write_pictures()
    images = package.picture_definitions(f"{PACKAGE}\\{ART}", pictures)
    screens.write_screen_library(PACKAGE, ART, images, screen_movies(), CLASSES)


if __name__ == "__main__":
    main()
