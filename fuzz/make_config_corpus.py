#!/usr/bin/env python3
"""Writes the seed corpora of the XML and preference-file fuzz targets.

fuzz_xml: small documents in each accepted encoding, with the constructs the
structure walk has to follow (declarations, comments, CDATA, quoted '>' and
'/>', character references) and a few broken ones.
fuzz_prefs: preference files as the store writes them (protected under the
key derived from "Quarnel", and plain), one with a flipped byte, and a
hand-written UTF-8 file.
"""
import struct
import zlib

from make_corpus import MASK, write, xxtea_encipher


def utf16le(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def derived_key(game_name):
    data = game_name.encode("utf-16-le")
    taken, offset = [], 16
    while len(taken) < 16:
        byte = data[offset % len(data)]
        if byte:
            taken.append(byte)
        offset += 1
    return struct.unpack("<4I", bytes(taken))


def protect(plain, key):
    body = plain + b"\0" * (-len(plain) % 4)
    words = struct.unpack("<%dI" % (len(body) // 4), body)
    body = struct.pack("<%dI" % len(words), *xxtea_encipher(words, key))
    return struct.pack("<I", zlib.crc32(body) & MASK) + body


SETTINGS = ('<Settings AudioEnabled="1" EnableVSync="0" Fullscreen="1" SoftwareDevice="0" Version="2" '
            'Widescreen="0"/>\n')
WINDOW = "<Root>\n    <WindowX>120</WindowX>\n    <WindowY>80</WindowY>\n</Root>\n"


def xml_corpus():
    engine = "<Engine><PauseOnLostFocus/><AudioChannelCount>0x20</AudioChannelCount></Engine>"
    return {
        "engine.xml": engine.encode(),
        "utf16le.xml": utf16le(engine),
        "utf8_mark.xml": b"\xef\xbb\xbf" + "<Text v='\u00fc'>\u20ac</Text>".encode(),
        "declaration.xml": b"<?xml version='1.0' encoding='UTF-8'?><!-- note --><a x='>' y=\"/>\"><b/></a>",
        "inner_declaration.xml": b"<a><?xml version='></'?><b><c/></b></a>",
        "cdata.xml": b"<a><![CDATA[<b><c>]]>&#x20AC;&amp;&#233;</a>",
        "unquoted.xml": b"<a x=1 y=two><b/></a>",
        "doctype.xml": b"<!DOCTYPE a><a><!x><b/></a>",
        "mixed.xml": b"<a>one<b/>two<c k='v'>three</c></a>",
        "unclosed.xml": b"<a><b></a>",
        "deep.xml": b"<a>" * 300 + b"</a>" * 300,
        "broken_utf8.xml": b"<a v='\xc3'>\xe0</a>",
        "big_endian.xml": b"\xfe\xff" + "<a/>".encode("utf-16-be"),
    }


def prefs_corpus():
    key = derived_key("Quarnel")
    settings = protect(utf16le(SETTINGS), key)
    return {
        "system_protected": settings,
        "window_protected": protect(utf16le(WINDOW), key),
        "window_plain": utf16le(WINDOW),
        "flipped": settings[:9] + bytes([settings[9] ^ 1]) + settings[10:],
        "hand_written": WINDOW.encode(),
        "four_bytes": settings[:4],
    }


if __name__ == "__main__":
    write("fuzz_xml", xml_corpus())
    write("fuzz_prefs", prefs_corpus())
