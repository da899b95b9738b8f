#!/usr/bin/env python3
"""Writes the demo's "main_menu" package: its library list, meta document,
image and movie definition files, and the small PNG images they show.

Run from the repository root: python3 tools/demo/make-demo-package.py
Everything is drawn here; the output is checked in under demo/.
"""
import math
import os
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


def images():
    base = os.path.join(DEMO, PACKAGE, "images")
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

    definitions = [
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
              ]),
    ]
    return "<Definitions>\n" + "\n".join(definitions) + "\n</Definitions>\n"


def image_definitions():
    entries = [
        ("background", "background.png", None),
        ("gem_red", "gem_red.png", None),
        ("gem_blue", "gem_blue.png", None),
        ("spark", "spark.png", None),
        # The panel's 256 x 64 picture sits in a 256 x 64 box: a trimmed piece placed at its offset.
        ("panel", "panel.png", "256 64 256 64 0 0 0 0"),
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
  <Definition name="main_menu">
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


def main():
    images()
    write(os.path.join(DEMO, PACKAGE, "images.xml"), image_definitions())
    write(os.path.join(DEMO, PACKAGE, "movies.xml"), movies())
    write(os.path.join(DEMO, f"{PACKAGE}_libraries.xml"), LIBRARIES)
    write(os.path.join(DEMO, f"{PACKAGE}_libraries_meta.xml"), META)


if __name__ == "__main__":
    main()
