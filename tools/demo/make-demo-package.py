#!/usr/bin/env python3
"""Writes the demo's "main_menu" package: its library list, meta document,
image and movie definition files, and the small PNG images they show.

Run from the repository root: python3 tools/demo/make-demo-package.py
Everything is drawn here; the output is checked in under demo/.
"""
import math
import os
import re
import struct
import zlib

DEMO = "demo"
PACKAGE = "main_menu"


def png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); written as 8-bit RGBA."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def disc(colour, size):
    centre = (size - 1) / 2.0
    radius = size / 2.0 - 1.0

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        if d > radius:
            return (0, 0, 0, 0)
        shade = 1.0 - 0.5 * d / radius
        alpha = 255 if d < radius - 1 else int(255 * (radius - d))
        return tuple(int(c * shade) for c in colour) + (max(0, alpha),)

    return pixel


def background(x, y):
    t = y / 255.0
    return (int(20 + 30 * t), int(30 + 60 * t), int(70 + 90 * t), 255)


def panel(x, y):
    edge = x < 3 or y < 3 or x > 252 or y > 60
    return (250, 220, 120, 255) if edge else (90, 60, 30, 230)


def box(fill, edge, width, height, border=2):
    def pixel(x, y):
        inside = border <= x < width - border and border <= y < height - border
        return fill if inside else edge

    return pixel


def check_mark(x, y):
    on_stroke = abs(y - (x + 2)) < 2 and x < 9 or abs(y - (22 - x)) < 2 and x >= 8
    return (40, 200, 70, 255) if on_stroke and 3 <= x <= 20 and 3 <= y <= 20 else (0, 0, 0, 0)


# Widget faces: normal, hovered and pressed (the check box and radio button
# use the pressed face for nothing: they have no pressed state).
BUTTON_FACES = {
    "button_up": ((70, 90, 160, 255), (200, 210, 255, 255)),
    "button_over": ((100, 130, 220, 255), (255, 255, 255, 255)),
    "button_down": ((240, 170, 40, 255), (255, 255, 255, 255)),
}
TOGGLE_FACES = {
    "toggle_up": ((30, 30, 40, 255), (200, 200, 220, 255)),
    "toggle_over": ((60, 60, 90, 255), (255, 255, 255, 255)),
}


def widget_images(base):
    for name, (fill, edge) in BUTTON_FACES.items():
        png(os.path.join(base, name + ".png"), 200, 44, box(fill, edge, 200, 44))
    for name, (fill, edge) in TOGGLE_FACES.items():
        png(os.path.join(base, name + ".png"), 24, 24, box(fill, edge, 24, 24))
    png(os.path.join(base, "check.png"), 24, 24, check_mark)
    png(os.path.join(base, "radio_dot.png"), 24, 24, disc((250, 200, 60), 24))
    png(os.path.join(base, "slider_track.png"), 200, 12, box((20, 20, 30, 255), (150, 150, 170, 255), 200, 12))
    png(os.path.join(base, "slider_knob.png"), 20, 28, box((230, 230, 240, 255), (90, 90, 110, 255), 20, 28))
    png(os.path.join(base, "field.png"), 200, 36, box((250, 250, 250, 255), (80, 80, 100, 255), 200, 36))
    png(os.path.join(base, "caret.png"), 2, 26, lambda x, y: (20, 20, 20, 255))
    png(os.path.join(base, "menu_back.png"), 260, 350, box((25, 30, 60, 220), (250, 220, 120, 255), 260, 350, 3))
    png(os.path.join(base, "dialog_back.png"), 360, 200, box((60, 40, 90, 255), (250, 220, 120, 255), 360, 200, 3))
    png(os.path.join(base, "black.png"), 16, 16, lambda x, y: (0, 0, 0, 255))


def images():
    base = os.path.join(DEMO, PACKAGE, "images")
    widget_images(base)
    png(os.path.join(base, "background.png"), 256, 256, background)
    png(os.path.join(base, "gem_red.png"), 64, 64, disc((240, 60, 60), 64))
    png(os.path.join(base, "gem_blue.png"), 64, 64, disc((70, 110, 250), 64))
    png(os.path.join(base, "spark.png"), 16, 16, disc((255, 250, 180), 16))
    png(os.path.join(base, "panel.png"), 256, 64, panel)


def frame(x, y, sx=1.0, sy=1.0, rotation=0.0, alpha=100, tween=1, length=1):
    c, s = math.cos(rotation), math.sin(rotation)
    values = [sx * c, sx * s, -sy * s, sy * c, x, y]
    transform = " ".join(f"{v:.4f}" for v in values)
    return f'<Frame length="{length}" alpha="{alpha}" isTween="{tween}" transform="{transform}"/>'


def track(kind, name, depth, create, death, frames, regx=0, regy=0, **extra):
    attributes = f'type="{kind}" instancename="{name}" depth="{depth}" create="{create}" death="{death}"'
    attributes += f' regx="{regx}" regy="{regy}"'
    for key, value in extra.items():
        attributes += f' {key}="{value}"'
    body = "\n".join("      " + f for f in frames)
    return f"    <Instance {attributes}>\n{body}\n    </Instance>"


def movie(name, length, fps, labels, events, tracks):
    lines = [f'  <Definition type="movie" name="{name}" length="{length}" fps="{fps}">']
    lines += [f'    <Label name="{label}" frame="{at}"/>' for label, at in labels]
    for at, kind, target in events:
        extra = f' targetframe="{target}"' if target is not None else ""
        lines.append(f'    <Event frame="{at}" type="{kind}"{extra}/>')
    lines += tracks
    lines.append("  </Definition>")
    return "\n".join(lines)


def movies():
    # The red gem swings across the screen and back, one record per frame, tweened between frames.
    swing = [frame(160 + 700 * (0.5 - 0.5 * math.cos(2 * math.pi * k / 120)), 520) for k in range(120)]
    # The blue gem turns once a second about its centre.
    turn = [frame(32, 32, rotation=2 * math.pi * k / 60) for k in range(60)]
    # The banner slides down and comes to rest.
    slide = [frame(384, -80 + 150 * min(1.0, k / 30.0)) for k in range(40)]
    # The lamp grows, then rests at its lit size.
    grow = [frame(8, 8, sx=1 + 2 * k / 12.0, sy=1 + 2 * k / 12.0) for k in range(13)]
    # The spark fades while it rises.
    rise = [frame(8, 8 - 4 * k, alpha=100 - 6 * k) for k in range(16)]

    definitions = widget_movies() + [
        movie("spinner", 60, 30, [("turn", 0)], [(0, "play", None), (59, "gotoAndPlay", 0)],
              [track("library", "gem", 1, 0, 60, turn, regx=32, regy=32, definition="gem_blue")]),
        movie("banner", 40, 30, [("shown", 39)], [(0, "play", None), (39, "stop", None)],
              [track("library", "panel", 1, 0, 40, slide, definition="panel")]),
        movie("lamp", 30, 30, [("lit", 12)],
              [(0, "play", None), (12, "gotoAndStop", 12), (20, "gotoLabelAndStop", "lit")],
              [track("library", "glow", 1, 0, 30, grow, regx=8, regy=8, definition="spark")]),
        movie("sparkle", 16, 30, [], [(0, "play", None), (15, "deleteSelf", None)],
              [track("library", "dot", 1, 0, 16, rise, regx=8, regy=8, definition="spark")]),
        movie(PACKAGE, 120, 30, [("intro", 0), ("loop", 30)],
              [(0, "play", None), (119, "gotoLabelAndPlay", "loop")],
              [
                  track("library", "background", 0, 0, 120, [frame(0, 0, sx=4.0, sy=3.0, tween=0)],
                        definition="background"),
                  track("library", "gem_red", 3, 0, 120, swing, regx=32, regy=32, definition="gem_red"),
                  track("library", "spinner", 4, 0, 120, [frame(480, 360, tween=0)], definition="spinner"),
                  track("library", "banner", 2, 30, 120, [frame(0, 0, tween=0)], definition="banner"),
                  track("library", "lamp", 5, 10, 120, [frame(900, 80, tween=0)], definition="lamp"),
                  track("library", "sparkle", 6, 45, 90, [frame(200, 300, tween=0)], definition="sparkle",
                        userdata="rises and fades"),
                  track("text", "title", 7, 0, 120, [frame(312, 180, tween=0)],
                        text="Quarnel\\nscene demo", face="DejaVuSans", size=32, color="0xFFFFFF",
                        align="center", valign="center", width=400, height=90, interlinespace="0.2"),
                  # "Pixel" is the generated bitmap font's alias in fonts.xml.
                  track("text", "caption", 8, 0, 120, [frame(262, 620, tween=0)],
                        text="MATCH THREE!", face="Pixel", size=23, color="0xFFD040",
                        align="center", valign="top", width=500, height=40),
                  track("library", "menu", 9, 0, 120, [frame(730, 120, tween=0)], definition="menu_panel"),
              ]),
    ]
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


def still(kind, name, depth, x, y, **extra):
    """A track that lives through a one-frame movie at a fixed place."""
    return track(kind, name, depth, 0, 1, [frame(x, y, tween=0)], **extra)


def label(name, depth, x, y, text, width=200, size=16, align="left"):
    return track("text", name, depth, 0, 1, [frame(x, y, tween=0)], text=text, face="DejaVuSans", size=size,
                 color="0xFFFFFF", align=align, valign="top", width=width, height=24)


def faces(names, depth=1):
    """One face image per frame: frame k shows the k-th image."""
    return [track("library", name, depth, k, k + 1, [frame(0, 0, tween=0)], definition=name)
            for k, name in enumerate(names)]


def widget_movies():
    caret_blink = [frame(0, 0, tween=0, length=15), frame(0, 0, alpha=0, tween=0)]
    return [
        movie("button", 3, 30, [], [], faces(list(BUTTON_FACES))),
        # Normal, hovered and (unused) pressed faces; the "_check" child shows the value.
        movie("checkbox", 3, 30, [], [], faces(["toggle_up", "toggle_over", "toggle_up"])
              + [track("library", "_check", 2, 0, 3, [frame(0, 0, tween=0)], definition="check_mark")]),
        movie("radio", 3, 30, [], [], faces(["toggle_up", "toggle_over", "toggle_up"])
              + [track("library", "_check", 2, 0, 3, [frame(0, 0, tween=0)], definition="radio_mark")]),
        movie("check_mark", 1, 30, [], [], [still("library", "mark", 1, 0, 0, definition="check")]),
        movie("radio_mark", 1, 30, [], [], [still("library", "mark", 1, 0, 0, definition="radio_dot")]),
        movie("slider_handle", 1, 30, [], [], [still("library", "knob", 1, 0, 0, definition="slider_knob")]),
        movie("slider", 1, 30, [], [], [
            still("library", "track", 1, 0, 8, definition="slider_track"),
            still("library", "_handle", 2, 0, 0, definition="slider_handle"),
        ]),
        movie("textfield", 1, 30, [], [], [
            still("library", "face", 1, 0, 0, definition="field"),
            track("text", "text", 2, 0, 1, [frame(8, 8, tween=0)], text="", face="DejaVuSans", size=16,
                  color="0x202020", align="left", valign="top", width=184, height=24),
            still("library", "bar", 3, 8, 5, definition="caret_movie"),
        ]),
        # The caret shows for half a second and hides for half a second.
        movie("caret_movie", 30, 30, [], [(0, "play", None), (29, "gotoAndPlay", 0)],
              [track("library", "line", 1, 0, 30, caret_blink, definition="caret")]),
        movie("menu_panel", 1, 30, [], [], [
            still("library", "back", 0, 0, 0, definition="menu_back"),
            still("library", "openDialog", 1, 30, 20, definition="button"),
            label("openDialogLabel", 2, 30, 32, "Open dialog", align="center"),
            still("library", "sound", 3, 30, 90, definition="checkbox"),
            label("soundLabel", 4, 64, 92, "Sound"),
            still("library", "easy", 5, 30, 140, definition="radio"),
            label("easyLabel", 6, 64, 142, "Easy"),
            still("library", "hard", 7, 130, 140, definition="radio"),
            label("hardLabel", 8, 164, 142, "Hard"),
            label("volumeLabel", 9, 30, 190, "Volume"),
            still("library", "volume", 10, 30, 216, definition="slider"),
            label("nameLabel", 11, 30, 262, "Name"),
            still("library", "name", 12, 30, 288, definition="textfield"),
        ]),
        movie("dialog", 1, 30, [], [], [
            still("library", "back", 0, 0, 0, definition="dialog_back"),
            track("text", "message", 1, 0, 1, [frame(30, 40, tween=0)], text="A modal dialog", face="DejaVuSans", size=24,
                  color="0xFFFFFF", align="center", valign="top", width=300, height=36),
            still("library", "okButton", 2, 80, 120, definition="button"),
            label("okLabel", 3, 80, 132, "Close", align="center"),
        ]),
        movie("blackback", 1, 30, [], [], [still("library", "black", 0, 0, 0, definition="black")]),
    ]


def image_definitions():
    entries = [
        ("background", "background.png", None),
        ("gem_red", "gem_red.png", None),
        ("gem_blue", "gem_blue.png", None),
        ("spark", "spark.png", None),
        # The panel's 256 x 64 picture sits in a 256 x 64 box: a trimmed piece placed at its offset.
        ("panel", "panel.png", "256 64 256 64 0 0 0 0"),
    ] + [(name, name + ".png", None) for name in list(BUTTON_FACES) + list(TOGGLE_FACES)] + [
        (name, name + ".png", None)
        for name in ("check", "radio_dot", "slider_track", "slider_knob", "field", "caret", "menu_back",
                     "dialog_back", "black")
    ]
    lines = ["<Definitions>"]
    for name, source, placement in entries:
        extra = f' bi="{placement}"' if placement else ""
        lines.append(f'  <Definition type="image" name="{name}" src="{PACKAGE}\\images\\{source}"{extra}/>')
    lines.append("</Definitions>")
    return "\n".join(lines) + "\n"


LIBRARIES = f"""<Libraries>
  <library file="{PACKAGE}\\images.xml"/>
  <library file="{PACKAGE}\\movies.xml"/>
</Libraries>
"""

def class_nuggets(definition, movie_class, script=None):
    lua = ""
    if script:
        lua = (f"<LuaClassNugget><LuaClassName>{movie_class}</LuaClassName>"
               f"<LuaScriptText>{script}</LuaScriptText></LuaClassNugget>")
    return (f'  <Definition name="{definition}">\n    <Nuggets>\n'
            f"      <MovieClassNugget><MovieClassName>{movie_class}</MovieClassName></MovieClassNugget>{lua}\n"
            f"{SOUNDS.get(definition, '')}    </Nuggets>\n  </Definition>\n")


def sound(event, name):
    return f"      <SoundEffectNugget><EventName>{event}</EventName><SoundName>{name}</SoundName></SoundEffectNugget>\n"


SOUNDS = {
    "button": sound("bttn_mouseover", "button_enter") + sound("bttn_click", "button_click"),
    "checkbox": sound("cb_click", "button_click"),
    "radio": sound("rb_click", "button_click"),
}

# The menu's script: its button opens the dialog, and the other widgets report to the log.
MENU_SCRIPT = (
    "HandleButtonPressed = function(self, button) "
    "if button:GetName() == 'openDialog' then g_ScreenMgr:CreateScreen('dialog', 'dialog', true, true) end end, "
    "HandleCheckBoxPressed = function(self, box) log('menu: check box ' .. box:GetName()) end, "
    "HandleRadioButtonPressed = function(self, radio) log('menu: radio ' .. radio:GetName()) end, "
    "HandleSliderChanged = function(self, slider) end, "
    "HandleSliderPressed = function(self, slider) log('menu: slider released') end"
)

WIDGET_CLASSES = [
    ("dialog", "Screen", None), ("menu_panel", "Panel", MENU_SCRIPT),
    ("button", "Button", None), ("checkbox", "CheckBox", None), ("radio", "RadioButton", None),
    ("slider", "Slider", None), ("textfield", "TextField", None),
]

META = """<Meta>
  <Definition name="banner">
    <Nuggets>
      <SoundEffectNugget><EventName>screen_open</EventName><SoundName>button_click</SoundName></SoundEffectNugget>
    </Nuggets>
  </Definition>
  <Definition name="sparkle">
    <Nuggets>
      <MaterialNugget><Material>Additive</Material></MaterialNugget>
    </Nuggets>
  </Definition>
  <Definition name="gem_red">
    <Nuggets>
      <HitTestTypeNugget><HitTest>NonAlpha</HitTest><Threshold>16</Threshold></HitTestTypeNugget>
    </Nuggets>
  </Definition>
""" + "".join(class_nuggets(*entry) for entry in WIDGET_CLASSES) + """  <Definition name="main_menu">
    <Nuggets>
      <MovieClassNugget><MovieClassName>Screen</MovieClassName></MovieClassNugget>
      <EffectNugget><EffectName>menu_sparkle</EffectName><EffectX>512</EffectX><EffectY>560</EffectY><AutoPlay>true</AutoPlay><SkipFrames>60</SkipFrames></EffectNugget>
    </Nuggets>
    <Instance name="gem_red">
      <Nuggets>
        <SoundEffectNugget><EventName>bttn_click</EventName><SoundName>button_click</SoundName></SoundEffectNugget>
      </Nuggets>
    </Instance>
  </Definition>
</Meta>
"""


def write(path, text):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)



def merge_list(path, root, pattern, entries, render):
    """Keeps the entries other scripts wrote in the file, puts these in place of their own older ones and
    appends the new ones."""
    existing = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as source:
            existing = re.findall(pattern, source.read(), re.S)
    ours = dict(entries)
    keys = [key for key, _ in existing]
    merged = [(key, ours.get(key, body)) for key, body in existing] + [(k, b) for k, b in entries if k not in keys]
    write(path, f"<{root}>\n" + "".join(render(key, body) for key, body in merged) + f"</{root}>\n")


def picture_set(folder):
    """A writer picture(name, width, height, pixel) of PNG files into the
    folder, and the dict of the pictures it wrote with their sizes."""
    pictures = {}

    def picture(name, width, height, pixel):
        png(os.path.join(folder, name + ".png"), width, height, pixel)
        pictures[name] = (width, height)

    return picture, pictures


def picture_definitions(folder, pictures, extra=()):
    """The image definitions of the pictures in the package folder (written
    with "\\"), then the extra definition lines."""
    lines = ["<Definitions>"]
    for name in pictures:
        lines.append(f'  <Definition type="image" name="{name}" src="{folder}\\{name}.png"/>')
    lines += list(extra)
    lines.append("</Definitions>")
    return "\n".join(lines) + "\n"


def merge_meta(path, entries, retired=()):
    """The class list keeps every other script's definition entry as it is and
    gains these (name, entry text) pairs in place of its own earlier ones; the
    retired names' entries go."""
    ours = {name for name, _ in entries} | set(retired)
    kept = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as existing:
            for match in re.finditer(r'  <Definition name="([^"]*)">.*?</Definition>\n', existing.read(), re.S):
                if match.group(1) not in ours:
                    kept.append(match.group(0))
    write(path, "<Meta>\n" + "".join(kept) + "".join(entry for _, entry in entries) + "</Meta>\n")


def merge_sound_block(comment, sound_lines):
    """The sound list keeps every other script's sounds and gains this block, headed by its comment (in place
    of its own earlier one), before the list's end."""
    path = os.path.join(DEMO, "Audio", "Audio.xml")
    with open(path, encoding="utf-8") as source:
        existing = source.read()
    start = f"  <!-- {comment} -->\n"
    existing = re.sub(r"\n*" + re.escape(start) + r"(  <Sound [^\n]*\n)*", "\n", existing)
    block = start + "".join(f"  {line}\n" for line in sound_lines)
    end = existing.rindex("</Audio>")
    write(path, existing[:end].rstrip("\n") + "\n\n" + block + existing[end:])


def merge_library_list(package_name, files):
    """The package's library list keeps every file other scripts listed and gains these."""
    merge_list(os.path.join(DEMO, f"{package_name}_libraries.xml"), "Libraries", r'<library file="([^"]*)"/>()',
               [(entry, "") for entry in files], lambda key, body: f'  <library file="{key}"/>\n')

def merge_sounds(comment, sounds):
    """The effects sounds, (name, file in demo/Audio) pairs, in a block of their own that the comment heads."""
    merge_sound_block(comment, [f'<Sound name="{name}" source="Audio\\{source}" class="Effects"/>'
                                for name, source in sounds])


def main():
    images()
    write(os.path.join(DEMO, PACKAGE, "images.xml"), image_definitions())
    write(os.path.join(DEMO, PACKAGE, "movies.xml"), movies())
    write(os.path.join(DEMO, f"{PACKAGE}_libraries.xml"), LIBRARIES)
    write(os.path.join(DEMO, f"{PACKAGE}_libraries_meta.xml"), META)


if __name__ == "__main__":
    main()
