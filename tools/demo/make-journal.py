#!/usr/bin/env python3
"""Writes the story journal: "BookScreen" with its exit button and the page
holders "PageLeft" and "PageRight" either side of the spine, the pages
"page_left" and "page_right" (the content place "place", the placeholder
text "page.text", the page buttons "page.LeftButton" / "page.RightButton"
and ten bookmarks per side, "page.Bookmark_<n>_Left" / "_Right", each with a
coloured "image" of its chapter), the stories "page_1_1", "page_1_2" and
"page_2_3" (chapter and page, each with a picture of its own), the page
pictures "left_1024.png" and "right_1024.png" the page turn captures into,
and the "Stories" texts.

The pages stand side by side, each PAGE_W x PAGE_H and centred on its
holder, so a sheet turned over about the spine lands on the other page.

The files are their own (demo/main/journal_*.xml, demo/main/journal/ and
demo/texts/Stories.xml); the package's library list and class list keep
what other scripts put there. The captioned button comes from
make-first-rooms.py, the button hit box from make-game-screens.py.

Run from the repository root: python3 tools/demo/make-journal.py
Everything is drawn here; the output is checked in under demo/.
"""
import colorsys
import importlib
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")
screens = importlib.import_module("make-game-screens")
rooms = importlib.import_module("make-first-rooms")

DEMO = "demo"
PACKAGE = "main"
ART = "journal"

box, frame, track, movie, still, write = (package.box, package.frame, package.track, package.movie, package.still,
                                         package.write)
text = screens.text
GOLD = screens.GOLD

LAYOUT_W, LAYOUT_H = 1024, 768
PAGE_W, PAGE_H = 440, 600
SPINE_X, PAGE_Y = 512, 360
BOOKMARKS = 10
TAB_W, TAB_H, TAB_STEP = 44, 40, 52
ARROW_W, ARROW_H = 64, 40
STORY_W, STORY_H = 330, 300
CAPTURE = 1024
# Stories: chapter, page index (both from 1), title, picture.
STORIES = [(1, 1, "The cove at dawn"), (1, 2, "The old lighthouse"), (2, 3, "Beyond the reef")]


def chapter_colour(n):
    """Ten hues around the circle, one per chapter."""
    r, g, b = colorsys.hsv_to_rgb((n - 1) / BOOKMARKS, 0.8, 0.95)
    return (int(r * 255), int(g * 255), int(b * 255), 255)


def paper(fill):
    """A page: paper with a thin brown frame and faint ruled lines."""
    def pixel(x, y):
        if x < 3 or y < 3 or x >= PAGE_W - 3 or y >= PAGE_H - 3:
            return (110, 70, 40, 255)
        if y % 30 == 0 and 30 <= x < PAGE_W - 30:
            return tuple(c - 25 for c in fill[:3]) + (255,)
        return fill
    return pixel


def arrow(pointing_left, fill):
    """A triangle with its tip at the left or right edge."""
    def pixel(x, y):
        from_tip = x if pointing_left else ARROW_W - 1 - x
        inside = abs(y - ARROW_H / 2) <= from_tip * ARROW_H / (2 * ARROW_W)
        return fill if inside else (0, 0, 0, 0)
    return pixel


def sun(x, y):
    d = math.hypot(x - STORY_W / 2, y - 130)
    if d < 60:
        return (240, 80, 40, 255)
    return (250, 200, 120, 255) if y > 200 else (120, 180, 240, 255)


def tree(x, y):
    inside = y > 40 and abs(x - STORY_W / 2) < (y - 40) * 0.6 and y < 230
    trunk = abs(x - STORY_W / 2) < 18 and 230 <= y < 280
    if inside:
        return (40, 150, 60, 255)
    if trunk:
        return (110, 70, 30, 255)
    return (230, 240, 200, 255)


def waves(x, y):
    crest = 150 + 30 * math.sin(x / 25.0)
    return (20, 60, 170, 255) if y > crest else (200, 230, 250, 255)


STORY_PICTURES = {"story_1_1": sun, "story_1_2": tree, "story_2_3": waves}


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    picture("book_back", 16, 16, lambda x, y: (70, 40, 30, 255))
    picture("paper_left", PAGE_W, PAGE_H, paper((240, 226, 190, 255)))
    picture("paper_right", PAGE_W, PAGE_H, paper((232, 222, 200, 255)))
    picture("tab", TAB_W, TAB_H, box((215, 205, 180, 255), (110, 70, 40, 255), TAB_W, TAB_H, 2))
    picture("tab_over", TAB_W, TAB_H, box((250, 240, 210, 255), (110, 70, 40, 255), TAB_W, TAB_H, 2))
    picture("tab_disabled", TAB_W, TAB_H, box((160, 150, 130, 255), (110, 70, 40, 255), TAB_W, TAB_H, 2))
    for n in range(1, BOOKMARKS + 1):
        picture(f"tab_mark_{n}", TAB_W - 12, TAB_H - 12, lambda x, y, n=n: chapter_colour(n))
    picture("tab_hit", 16, 16, lambda x, y: (255, 255, 255, 255))
    for name, left in (("arrow_left", True), ("arrow_right", False)):
        picture(name, ARROW_W, ARROW_H, arrow(left, (120, 60, 30, 255)))
        picture(name + "_over", ARROW_W, ARROW_H, arrow(left, (200, 110, 40, 255)))
        picture(name + "_disabled", ARROW_W, ARROW_H, arrow(left, (150, 140, 120, 255)))
    for name, draw in STORY_PICTURES.items():
        picture(name, STORY_W, STORY_H, draw)
    # What the page turn captures a page into: the size of the shared render target.
    picture("left_1024", CAPTURE, CAPTURE, lambda x, y: (0, 0, 0, 0))
    picture("right_1024", CAPTURE, CAPTURE, lambda x, y: (0, 0, 0, 0))
    return pictures


def image_definitions(pictures):
    captures = [f'  <Definition type="image" name="{name}.png" src="{PACKAGE}\\{ART}\\{name}.png"/>'
                for name in ("left_1024", "right_1024")]
    ordinary = {name: size for name, size in pictures.items() if not name.endswith("_1024")}
    return package.picture_definitions(f"{PACKAGE}\\{ART}", ordinary, captures)


# --- Movies ---

STATES = ["leave", "over", "down", "disabled"]


def state_faces(faces, left, top):
    return [track("library", face, 1, 2 * k, 2 * k + 2, [frame(left, top, tween=0)], definition=face)
            for k, face in enumerate(faces)]


def hit_area(name, width, height):
    return movie(name, 1, 30, [], [], [
        track("library", "area", 0, 0, 1, [frame(0, 0, sx=width / 16.0, sy=height / 16.0, alpha=1, tween=0)],
              definition="tab_hit")])


def bookmark(n):
    """A tab centred on its origin, its chapter's colour as "image"."""
    left, top = -TAB_W // 2, -TAB_H // 2
    return movie(f"journal_bookmark_{n}", 8, 30, screens.state_labels(STATES), screens.state_stops(4),
                 state_faces(["tab", "tab_over", "tab", "tab_disabled"], left, top) + [
                     track("library", "image", 2, 0, 8, [frame(left + 6, top + 6, tween=0)],
                           definition=f"tab_mark_{n}"),
                     track("library", "hitbox", 3, 0, 8, [frame(left, top, tween=0)],
                           definition="journal_tab_hitbox")])


def page_arrow(name, faces):
    left, top = -ARROW_W // 2, -ARROW_H // 2
    return movie(name, 8, 30, screens.state_labels(STATES), screens.state_stops(4),
                 state_faces(faces, left, top) + [track("library", "hitbox", 2, 0, 8, [frame(left, top, tween=0)],
                                                        definition="journal_arrow_hitbox")])


def page_inner(side):
    """The page's "page" movie: the placeholder text, the page button and the bookmarks on the outer edge."""
    left = side == "Left"
    button_x = -PAGE_W // 2 + 50 if left else PAGE_W // 2 - 50
    # Inside the paper: a page's bounds are its paper, centred on its origin,
    # so that the turned sheet mirrors about the spine.
    tab_x = -PAGE_W // 2 + TAB_W // 2 + 4 if left else PAGE_W // 2 - TAB_W // 2 - 4
    tracks = [
        text("text", 1, -STORY_W // 2, -40, "A story not yet found", STORY_W, size=24, colour="0x806040"),
        still("library", f"{side}Button", 2, button_x, PAGE_H // 2 - 40,
              definition="journal_arrow_left" if left else "journal_arrow_right"),
    ]
    for n in range(1, BOOKMARKS + 1):
        tracks.append(still("library", f"Bookmark_{n}_{side}", 2 + n, tab_x,
                            -PAGE_H // 2 + 40 + (n - 1) * TAB_STEP, definition=f"journal_bookmark_{n}"))
    return movie(f"journal_page_inner_{side.lower()}", 1, 30, [], [], tracks)


def page(side):
    """A page centred on its origin: paper, the content place and the page's own controls."""
    return movie(f"page_{side.lower()}", 1, 30, [], [], [
        still("library", "paper", 0, -PAGE_W // 2, -PAGE_H // 2, definition=f"paper_{side.lower()}"),
        still("library", "place", 1, -STORY_W // 2, -PAGE_H // 2 + 40, definition="journal_place"),
        still("library", "page", 2, 0, 0, definition=f"journal_page_inner_{side.lower()}"),
    ])


def story(chapter, index, title):
    name = f"story_{chapter}_{index}"
    return movie(f"page_{chapter}_{index}", 1, 30, [], [], [
        still("library", "picture", 0, 0, 0, definition=name),
        text("title", 1, 0, STORY_H + 20, title, STORY_W, size=26, colour="0x402010"),
        text("chapter", 2, 0, STORY_H + 70, f"Chapter {chapter}, page {index}", STORY_W, size=18, colour="0x806040"),
    ])


def book_screen():
    return movie("BookScreen", 1, 30, [], [], [
        # The leather fills the layout.
        track("library", "back", 0, 0, 1, [frame(0, 0, sx=LAYOUT_W / 16.0, sy=LAYOUT_H / 16.0, tween=0)],
              definition="book_back"),
        still("library", "PageLeft", 1, SPINE_X - PAGE_W // 2, PAGE_Y, definition="journal_holder"),
        still("library", "PageRight", 2, SPINE_X + PAGE_W // 2, PAGE_Y, definition="journal_holder"),
        still("library", "ExitButton", 3, SPINE_X, LAYOUT_H - 40, definition="journal_exit_button"),
    ])


def screen_movies():
    definitions = [
        hit_area("journal_tab_hitbox", TAB_W, TAB_H),
        hit_area("journal_arrow_hitbox", ARROW_W, ARROW_H),
        movie("journal_place", 1, 30, [], [], []),
        movie("journal_holder", 1, 30, [], [], []),
        page_arrow("journal_arrow_left", ["arrow_left", "arrow_left_over", "arrow_left", "arrow_left_disabled"]),
        page_arrow("journal_arrow_right",
                   ["arrow_right", "arrow_right_over", "arrow_right", "arrow_right_disabled"]),
        rooms.captioned_button("journal_exit_button", "Back to the map"),
    ]
    definitions += [bookmark(n) for n in range(1, BOOKMARKS + 1)]
    definitions += [page_inner("Left"), page_inner("Right"), page("Left"), page("Right")]
    definitions += [story(chapter, index, title) for chapter, index, title in STORIES]
    definitions.append(book_screen())
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


CLASSES = [("BookScreen", "JournalScreen"), ("journal_exit_button", "CButtonControl"),
           ("journal_arrow_left", "CButtonControl"), ("journal_arrow_right", "CButtonControl")]
CLASSES += [(f"journal_bookmark_{n}", "CButtonControl") for n in range(1, BOOKMARKS + 1)]


def stories_texts():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Texts>"]
    lines += [f'    <Text ID="{k}" Text="{title}"/>' for k, (_, _, title) in enumerate(STORIES, 1)]
    lines.append("</Texts>")
    return "\n".join(lines) + "\n"


def main():
    pictures = write_pictures()
    write(os.path.join(DEMO, "texts", "Stories.xml"), stories_texts())
    screens.write_screen_library(PACKAGE, ART, image_definitions(pictures), screen_movies(), CLASSES)


if __name__ == "__main__":
    main()
