#!/usr/bin/env python3
"""Writes the art of the game's screens: the main menu, the dark fade, the
pause overlay, the exit confirmations, the message box, the game button and
check box kit, the cursor, the achievement pop-up, the number glyphs, the
stand-in level screen, and the small packages "particles" and "cuts".

The screens' files are their own (demo/main/screens_*.xml and
demo/main/screens/); the package's library list demo/main_libraries.xml keeps
every entry other scripts put there and gains the screens' ones. The class of
each screen movie is set in demo/main_libraries_meta.xml, the list of movies
loaded ahead in demo/preloadlists.xml, the greeting in demo/texts/Common.xml.

Run from the repository root: python3 tools/demo/make-game-screens.py
Everything is drawn here; the output is checked in under demo/.
"""
import importlib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
package = importlib.import_module("make-demo-package")

DEMO = "demo"
PACKAGE = "main"
ART = "screens"  # folder of the pictures inside the package
LIBRARY_FILES = [f"{PACKAGE}\\{ART}_images.xml", f"{PACKAGE}\\{ART}_movies.xml"]

box, disc, frame, track, movie, write = (package.box, package.disc, package.frame, package.track, package.movie,
                                         package.write)
still, label = package.still, package.label
TRANSPARENT = (0, 0, 0, 0)

# Plain colours that tell the screens apart in screenshots.
MENU_FILL = (40, 110, 80, 255)
DIALOG_FILL = (60, 50, 120, 255)
MESSAGE_FILL = (40, 80, 130, 255)
PAUSE_FILL = (140, 30, 30, 255)
POPUP_FILL = (70, 40, 20, 235)
GOLD = (250, 220, 120, 255)
BUTTON_FACES = {  # name: (fill, edge)
    "gbtn_up": ((150, 90, 40, 255), (250, 220, 120, 255)),
    "gbtn_over": ((200, 130, 60, 255), (255, 255, 255, 255)),
    "gbtn_down": ((240, 200, 80, 255), (255, 255, 255, 255)),
    "gbtn_disabled": ((90, 90, 90, 255), (150, 150, 150, 255)),
}
CHECK_FACES = {
    "gchk_up": ((30, 30, 40, 255), (250, 220, 120, 255)),
    "gchk_over": ((70, 70, 100, 255), (255, 255, 255, 255)),
    "gchk_down": ((240, 200, 80, 255), (255, 255, 255, 255)),
    "gchk_disabled": ((90, 90, 90, 255), (150, 150, 150, 255)),
}
BUTTON_W, BUTTON_H = 200, 44

# Seven-segment glyphs: segments a (top) to g (middle) lit per digit.
SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg", "6": "acdefg",
            "7": "abc", "8": "abcdefg", "9": "abcdfg"}
GLYPH_W, GLYPH_H = 22, 32


def segment_glyph(lit):
    def on(x, y):
        t = 3  # stroke
        mid = GLYPH_H // 2
        parts = {
            "a": 3 <= x < GLYPH_W - 3 and y < t,
            "d": 3 <= x < GLYPH_W - 3 and y >= GLYPH_H - t,
            "g": 3 <= x < GLYPH_W - 3 and mid - 1 <= y < mid + 2,
            "f": x < t and 2 <= y < mid,
            "b": x >= GLYPH_W - t and 2 <= y < mid,
            "e": x < t and mid <= y < GLYPH_H - 2,
            "c": x >= GLYPH_W - t and mid <= y < GLYPH_H - 2,
        }
        return any(parts[s] for s in lit)

    return lambda x, y: (255, 230, 90, 255) if on(x, y) else TRANSPARENT


def plus_glyph(x, y):
    cx, cy = GLYPH_W // 2, GLYPH_H // 2
    on = (abs(x - cx) < 2 and abs(y - cy) < 9) or (abs(y - cy) < 2 and abs(x - cx) < 9)
    return (255, 230, 90, 255) if on else TRANSPARENT


def cursor_arrow(x, y):
    """An arrow pointing up-left, its tip at (0, 0), small enough to stay on a button it points at."""
    if y >= 20 or x > y:
        return TRANSPARENT
    edge = x == 0 or x == y or y == 19
    return (20, 20, 20, 255) if edge else (255, 240, 120, 255)


def write_pictures():
    picture, pictures = package.picture_set(os.path.join(DEMO, PACKAGE, ART))
    for name, (fill, edge) in BUTTON_FACES.items():
        picture(name, BUTTON_W, BUTTON_H, box(fill, edge, BUTTON_W, BUTTON_H))
    for name, (fill, edge) in CHECK_FACES.items():
        picture(name, 24, 24, box(fill, edge, 24, 24))
    picture("gchk_mark", 24, 24, package.check_mark)
    # Stretched over a button at the lowest opacity: it takes the mouse, it is not seen.
    picture("gbtn_hit", 16, 16, lambda x, y: (0, 0, 0, 255))
    picture("scr_black", 16, 16, lambda x, y: (0, 0, 0, 255))
    picture("scr_menu_back", 64, 48, box(MENU_FILL, (30, 80, 60, 255), 64, 48, 1))
    picture("scr_title_band", 512, 80, box((20, 60, 45, 255), GOLD, 512, 80, 3))
    picture("scr_dialog_back", 460, 240, box(DIALOG_FILL, GOLD, 460, 240, 4))
    picture("scr_message_back", 420, 200, box(MESSAGE_FILL, GOLD, 420, 200, 4))
    picture("scr_pause_shade", 16, 16, lambda x, y: (0, 0, 0, 140))
    picture("scr_pause_back", 480, 160, box(PAUSE_FILL, GOLD, 480, 160, 4))
    picture("scr_popup_back", 240, 80, box(POPUP_FILL, GOLD, 240, 80, 3))
    picture("scr_cursor", 20, 20, cursor_arrow)
    picture("scr_spark", 16, 16, disc((255, 240, 170), 16))
    for digit, lit in SEGMENTS.items():
        picture("glyph_" + digit, GLYPH_W, GLYPH_H, segment_glyph(lit))
    picture("glyph_plus", GLYPH_W, GLYPH_H, plus_glyph)
    return pictures


# --- Movies ---

# A jump to a label does not run the landing frame's events, so each state
# holds two frames: its label on the first, the stop on the second.
def state_labels(names):
    return [(name, 2 * k) for k, name in enumerate(names)]


def state_stops(count):
    return [(2 * k + 1, "stop", None) for k in range(count)]


def state_faces(names, depth=1):
    return [track("library", name, depth, 2 * k, 2 * k + 2, [frame(0, 0, tween=0)], definition=name)
            for k, name in enumerate(names)]


def hitbox(length, depth):
    """The button's "hitbox" child, over the face on every frame."""
    return track("library", "hitbox", depth, 0, length, [frame(0, 0, tween=0)], definition="game_button_hitbox")


def text(name, depth, x, y, words, width, size=18, colour="0xFFFFFF", align="center", length=1, height=None):
    return track("text", name, depth, 0, length, [frame(x, y, tween=0)], text=words, face="DejaVuSans", size=size,
                 color=colour, align=align, valign="top", width=width, height=height or size + 10)


def captioned_button(definition, caption, width=BUTTON_W, height=BUTTON_H, size=18):
    """A game button of its own size with its caption inside it, so that the caption hides with it."""
    sx, sy = width / BUTTON_W, height / BUTTON_H
    children = [track("library", face, 1, 2 * k, 2 * k + 2, [frame(0, 0, sx=sx, sy=sy, tween=0)], definition=face)
                for k, face in enumerate(BUTTON_FACES)]
    children.append(track("library", "hitbox", 2, 0, 8, [frame(0, 0, sx=sx, sy=sy, tween=0)],
                          definition="game_button_hitbox"))
    children.append(text("caption", 3, 0, (height - size) // 2 - 2, caption, width, size=size, length=8,
                         height=size + 4))
    return movie(definition, 8, 30, state_labels(["leave", "over", "down", "disabled"]), state_stops(4), children)


def button_kit():
    button_labels = state_labels(["leave", "over", "down", "disabled"])
    check_labels = state_labels(["leave", "over", "down", "checked_disabled", "unchecked_disabled"])
    scale_x, scale_y = BUTTON_W / 16.0, BUTTON_H / 16.0
    return [
        movie("game_button_hitbox", 1, 30, [], [],
              [track("library", "area", 0, 0, 1, [frame(0, 0, sx=scale_x, sy=scale_y, alpha=1, tween=0)],
                     definition="gbtn_hit")]),
        # A face per state label; each label's frame holds.
        movie("game_button", 8, 30, button_labels, state_stops(4),
              state_faces(list(BUTTON_FACES)) + [hitbox(8, 2)]),
        # The same button for the more-games link, which "moregames.xml" switches.
        movie("game_more_button", 8, 30, button_labels, state_stops(4),
              state_faces(list(BUTTON_FACES)) + [hitbox(8, 2)]),
        movie("game_check_mark", 1, 30, [], [], [still("library", "mark", 1, 0, 0, definition="gchk_mark")]),
        movie("game_checkbox", 10, 30, check_labels, state_stops(5),
              state_faces(["gchk_up", "gchk_over", "gchk_down", "gchk_disabled", "gchk_disabled"])
              + [track("library", "_check", 2, 0, 10, [frame(0, 0, tween=0)], definition="game_check_mark")]),
    ]


# The main menu's buttons: name, caption, place in the layout.
MENU_BUTTONS = [
    ("QuestModeButton", "Quest", 412, 230),
    ("FrenzyModeButton", "Frenzy", 412, 284),
    ("OptionsButton", "Options", 412, 338),
    ("ProfileButton", "Players", 412, 392),
    ("HelpButton", "Help", 412, 446),
    ("TrophyRoomButton", "Trophies", 412, 500),
    ("CreditsButton", "Credits", 412, 554),
    ("MoreGameButton", "More games", 412, 608),
    ("QuitButton", "Quit", 412, 680),
    ("FacebookButton", "Log in", 800, 630),
    ("LogoutButton", "Log out", 800, 690),
    ("PlayButton", "Play", 800, 230),
    ("FrenzyButton", "Frenzy", 800, 284),
    ("BlueprintButton", "Blueprint", 800, 338),
]

# The social buttons are hidden and shown by the menu: their captions are
# inside them, so that each caption goes with its button.
CAPTIONED_MENU_BUTTONS = {"FacebookButton": ("menu_login_button", "Log in"),
                          "LogoutButton": ("menu_logout_button", "Log out")}

# The menu's "Play" goes straight to the level of the current player (a new
# player's is the first stage): the menu closes and the level screen opens.
# "Frenzy" and "Blueprint" open the two other ways to play the same way.
def opening_script(screen):
    return ("OnButtonClick = function(self) "
            "g_ScreenMgr:CloseScreen('MainMenuScreen', false) "
            f"g_ScreenMgr:CreateScreen('{screen}', '', false, true) end")


SCRIPTED_BUTTONS = [("PlayButton", "GameScreen"), ("FrenzyButton", "FrenzyPuzzleScreen"),
                    ("BlueprintButton", "BlueprintPuzzleScreen")]


def main_menu():
    panel = []
    depth = 1
    for name, caption, x, y in MENU_BUTTONS:
        if name in CAPTIONED_MENU_BUTTONS:
            panel.append(still("library", name, depth, x, y, definition=CAPTIONED_MENU_BUTTONS[name][0]))
        else:
            kind = "game_more_button" if name == "MoreGameButton" else "game_button"
            panel.append(still("library", name, depth, x, y, definition=kind))
            panel.append(text(name + "Label", depth + 1, x, y + 11, caption, BUTTON_W))
        depth += 2
    return [
        movie("PanelBottom", 1, 30, [], [], panel),
        movie("MainMenuScreen", 1, 30, [], [], [
            backdrop("back", 0, "scr_menu_back", 0, 0, 16, 16),
            still("library", "band", 1, 256, 40, definition="scr_title_band"),
            text("title", 2, 256, 52, "Quarnel", 512, size=40, colour="0xFFE080", height=56),
            text("text1", 3, 262, 150, "", 500, size=22),
            still("library", "glow", 4, 512, 200, definition="menu_glow"),
            still("library", "PanelBottom", 5, 0, 0, definition="PanelBottom"),
        ]),
    ]


def backdrop(name, depth, picture, x, y, sx, sy, alpha=100, length=1):
    return track("library", name, depth, 0, length, [frame(x, y, sx=sx, sy=sy, alpha=alpha, tween=0)],
                 definition=picture)


def dialog_frames(name, depth, x, y, length=20, **extra):
    """Fades in over "show" (frames 0-9), out over "hide" (10-19)."""
    frames = [frame(x, y, alpha=min(100, 25 + 75 * k // 9), tween=0) for k in range(10)]
    frames += [frame(x, y, alpha=max(0, 100 - 100 * k // 9), tween=0) for k in range(10)]
    return track("library", name, depth, 0, length, frames, **extra)


def yes_no_dialog(name, question):
    """A question over the layout's centre (the dialog stands at (512, 384))."""
    anim = [
        still("library", "YesButton", 1, -220, 40, definition="game_button"),
        text("YesLabel", 2, -220, 51, "Yes", BUTTON_W),
        still("library", "NoButton", 3, 20, 40, definition="game_button"),
        text("NoLabel", 4, 20, 51, "No", BUTTON_W),
    ]
    return [
        movie(name + "_anim", 1, 30, [], [], anim),
        movie(name, 20, 30, [("show", 0), ("hide", 10)], [(9, "stop", None), (19, "stop", None)], [
            dialog_frames("back", 0, -230, -120, definition="scr_dialog_back"),
            text("question", 1, -210, -80, question, 420, size=24, length=20, height=70),
            track("library", "anim", 2, 0, 20, [frame(0, 0, tween=0)], definition=name + "_anim"),
        ]),
    ]


def message_box():
    return movie("MessageBoxScreen", 20, 30, [("show", 0), ("hide", 10)], [(9, "stop", None), (19, "stop", None)], [
        dialog_frames("back", 0, -210, -100, definition="scr_message_back"),
        text("message", 1, -190, -70, "That name is taken: please choose another one.", 380, size=22, length=20,
             height=60),
        track("library", "OkButton", 2, 0, 20, [frame(-100, 30, tween=0)], definition="game_button"),
        text("OkLabel", 3, -100, 41, "OK", BUTTON_W, length=20),
    ])


def overlays():
    shade = [frame(0, 0, sx=64, sy=48, alpha=min(100, 10 * (k + 1)), tween=0) for k in range(10)]
    shade += [frame(0, 0, sx=64, sy=48, alpha=max(0, 90 - 10 * k), tween=0) for k in range(10)]
    panel = [frame(272, 304, alpha=min(100, 10 * (k + 1)), tween=0) for k in range(10)]
    panel += [frame(272, 304, alpha=max(0, 90 - 10 * k), tween=0) for k in range(10)]
    return [
        # Laid over everything from its centre, (512, 384).
        movie("DarkFade", 1, 30, [("hide", 0)], [], [
            backdrop("black", 0, "scr_black", -512, -384, 64, 48),
        ]),
        # "show" darkens the game and shows the panel; "hide" takes both away and ends the timeline.
        movie("PauseScreen", 20, 30, [("show", 0), ("hide", 10)], [(9, "stop", None), (19, "stop", None)], [
            track("library", "shade", 0, 0, 20, shade, definition="scr_pause_shade"),
            track("library", "panel", 1, 0, 20, panel, definition="scr_pause_back"),
            text("caption", 2, 272, 354, "Paused", 480, size=40, length=20, height=56),
        ]),
        movie("custom_cursor", 1, 30, [], [], [still("library", "arrow", 0, 0, 0, definition="scr_cursor")]),
    ]


def popups():
    glyphs = [movie(f"font_sm_{digit}", 1, 30, [], [], [still("library", "glyph", 0, 0, 0, definition=f"glyph_{digit}")])
              for digit in SEGMENTS]
    glyphs.append(movie("font_sm_plus", 1, 30, [], [], [still("library", "glyph", 0, 0, 0, definition="glyph_plus")]))
    return glyphs + [
        movie("left_panel_popup", 1, 30, [], [], [
            still("library", "back", 0, 0, 0, definition="scr_popup_back"),
            still("library", "place", 1, 16, 16, definition="empty_place"),
            still("library", "particles", 2, 40, 40, definition="empty_place"),
            text("text_achievement", 3, 80, 16, "", 150, size=16, align="left"),
            text("text_journal", 4, 80, 40, "", 150, size=14, align="left"),
            text("text_equipment", 5, 80, 40, "", 150, size=14, align="left"),
        ]),
    ]


def screen_movies():
    definitions = (button_kit() + [captioned_button(name, caption) for name, caption in CAPTIONED_MENU_BUTTONS.values()]
                   + main_menu() + yes_no_dialog("ExitConfirmScreen", "Quit the game?")
                   + yes_no_dialog("DialogConfirmScreenExit", "Leave this level?")
                   + [message_box()] + overlays() + popups())
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


# --- Classes of the movies ---

def write_screen_library(package_name, art, images, movies, classes, extra_meta=()):
    """A script's two library files "<art>_images.xml" and "<art>_movies.xml" in the package, listed in its
    library list, and the class nuggets of its definitions (name, class) in the package's meta document."""
    write(os.path.join(DEMO, package_name, f"{art}_images.xml"), images)
    write(os.path.join(DEMO, package_name, f"{art}_movies.xml"), movies)
    entries = [(name, class_nugget(name, movie_class)) for name, movie_class in classes]
    package.merge_meta(os.path.join(DEMO, f"{package_name}_libraries_meta.xml"), entries + list(extra_meta))
    package.merge_library_list(package_name, [f"{package_name}\\{art}_images.xml", f"{package_name}\\{art}_movies.xml"])


def class_nugget(definition, movie_class):
    return (f'  <Definition name="{definition}">\n    <Nuggets>\n'
            f"      <MovieClassNugget><MovieClassName>{movie_class}</MovieClassName></MovieClassNugget>\n"
            f"    </Nuggets>\n  </Definition>\n")


CLASSES = [
    ("MainMenuScreen", "MainMenuScreen"), ("DarkFade", "FadeChanger"),
    ("ExitConfirmScreen", "ConfirmExitScreen"), ("DialogConfirmScreenExit", "ConfirmExitScreen"),
    ("MessageBoxScreen", "MessageBoxScreen"),
    ("game_button", "CButtonControl"), ("game_checkbox", "CCheckBoxControl"),
    ("game_more_button", "CMoregamesButton"),
] + [(name, "CButtonControl") for name, _ in CAPTIONED_MENU_BUTTONS.values()]


def instance_scripts(definition, scripts):
    """One definition whose instances, by name, carry their scripts."""
    instances = "".join(f'    <Instance name="{instance}">\n      <Nuggets>\n'
                        f"        <LuaClassNugget><LuaScriptText>{script}</LuaScriptText></LuaClassNugget>\n"
                        f"      </Nuggets>\n    </Instance>\n" for instance, script in scripts)
    return f'  <Definition name="{definition}">\n{instances}  </Definition>\n'


# --- Particles: the effects and the movies that start them ---

def effect_file(comment, emitter_lifetime, rate):
    with open(os.path.join(DEMO, "effects", "menu_sparkle.xml"), encoding="utf-8") as source:
        text_ = source.read()
    text_ = re.sub(r"<!--.*?-->", f"<!-- {comment} -->", text_, count=1, flags=re.S)
    text_ = text_.replace('image="spark"', 'image="scr_spark"')
    text_ = text_.replace('name="emitter" lifetime="100000"', f'name="emitter" lifetime="{emitter_lifetime}"')
    return text_.replace("0,1;0,100;0,30,0", f"0,1;0,100;0,{rate},0", 1)


EFFECTS = {
    "scav_extra_noupdate": ("A short burst of sparks behind an achievement.", 0.6, 60),
    "menu_glow": ("Sparks rising slowly over the main menu's title.", 100000, 12),
}


def particles_package():
    for name, (comment, lifetime, rate) in EFFECTS.items():
        write(os.path.join(DEMO, "effects", name + ".xml"), effect_file(comment, lifetime, rate))
    movies = [movie(name, 1, 30, [], [], []) for name in EFFECTS]
    write(os.path.join(DEMO, "particles", "movies.xml"), "<Definitions>\n" + "\n".join(movies) + "\n</Definitions>\n")
    write(os.path.join(DEMO, "particles_libraries.xml"),
          '<Libraries>\n  <library file="particles\\movies.xml"/>\n</Libraries>\n')
    write(os.path.join(DEMO, "particles_libraries_meta.xml"),
          "<Meta>\n" + "".join(class_nugget(name, "MovieEffect") for name in EFFECTS) + "</Meta>\n")


def cuts_package():
    """The cutscenes' package: a black backdrop; its list keeps what other scripts put there."""
    write(os.path.join(DEMO, "cuts", "movies.xml"), "<Definitions>\n" + movie("cut_black", 1, 30, [], [], [
        backdrop("black", 0, "scr_black", 0, 0, 64, 48)]) + "\n</Definitions>\n")
    package.merge_library_list("cuts", ["cuts\\movies.xml"])


# --- Lists and texts ---

PRELOAD = """<?xml version="1.0" encoding="utf-8"?>
<!-- Movies loaded ahead, by list: the game loads "MainMenu" at start. -->
<PreloadLists>
  <MainMenu names="MainMenuScreen; DarkFade; PauseScreen; custom_cursor"/>
  <MainMenu names="ExitConfirmScreen; game_button"/>
</PreloadLists>
"""

COMMON_TEXTS = """<?xml version="1.0" encoding="utf-8"?>
<Texts>
    <Text ID="WelcomePlayer" Text="Welcome, {0}!"/>
</Texts>
"""


def main():
    pictures = write_pictures()
    write(os.path.join(DEMO, PACKAGE, f"{ART}_images.xml"), package.picture_definitions(f"{PACKAGE}\\{ART}", pictures))
    write(os.path.join(DEMO, PACKAGE, f"{ART}_movies.xml"), screen_movies())
    package.merge_meta(os.path.join(DEMO, f"{PACKAGE}_libraries_meta.xml"),
                       [(name, class_nugget(name, movie_class)) for name, movie_class in CLASSES]
                       + [("PanelBottom", instance_scripts("PanelBottom", [(name, opening_script(screen))
                                                                            for name, screen in SCRIPTED_BUTTONS]))])
    package.merge_library_list(PACKAGE, LIBRARY_FILES)
    particles_package()
    cuts_package()
    write(os.path.join(DEMO, "preloadlists.xml"), PRELOAD)
    write(os.path.join(DEMO, "texts", "Common.xml"), COMMON_TEXTS)


if __name__ == "__main__":
    main()
