#!/usr/bin/env python3
"""Writes the seed corpora of the file-system fuzz targets.

fuzz_zip: small archives as the engine reads them (stored, deflated, folder
entries, a sealed entry) and a few that it must refuse (a comment, a
truncated deflate stream, an encrypted entry, an unknown method).
fuzz_sealed: sealed files with bodies of one and several words, and files
whose trailers almost mark them sealed.
"""
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MASK = 0xFFFFFFFF
DELTA = 0x9E3779B9


def xxtea_encipher(words, key):
    v = list(words)
    n = len(v)
    total = 0
    z = v[n - 1]
    for _ in range(6 + 52 // n):
        total = (total + DELTA) & MASK
        e = (total >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n] if p < n - 1 else v[0]
            mix = ((((z >> 5) ^ (y << 2) & MASK) + ((y >> 3) ^ (z << 4) & MASK))
                   ^ ((total ^ y) + (key[(p & 3) ^ e] ^ z))) & MASK
            v[p] = (v[p] + mix) & MASK
            z = v[p]
    return v


def seal(payload, key=(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210)):
    body = payload + b"\0" * (-len(payload) % 4)
    words = struct.unpack("<%dI" % (len(body) // 4), body)
    body = struct.pack("<%dI" % len(words), *xxtea_encipher(words, key))
    crc = zlib.crc32(body[:len(payload)]) & MASK
    trailer_key = [(k - crc) & MASK if i % 2 == 0 else (k + crc) & MASK for i, k in enumerate(key)]
    length = len(payload)
    return body + struct.pack("<7I", *trailer_key, length, crc, (length + crc) & MASK)


def archive(entries, comment=b""):
    """entries: (name, data, method) with method 0 stored, 8 deflated, or a
    callable that turns the finished archive bytes into damaged ones."""
    import io
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as zip_file:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0))
            info.compress_type = method
            zip_file.writestr(info, data)
        zip_file.comment = comment
    return buffer.getvalue()


def set_flag(data, name, flag):
    """Sets a general-purpose flag of the named entry in both of its headers."""
    data = bytearray(data)
    encoded = name.encode()
    for signature, flag_offset, name_offset in ((b"PK\x03\x04", 6, 30), (b"PK\x01\x02", 8, 46)):
        at = data.find(signature)
        while at >= 0:
            if data[at + name_offset:at + name_offset + len(encoded)] == encoded:
                struct.pack_into("<H", data, at + flag_offset, struct.unpack_from("<H", data, at + flag_offset)[0] | flag)
            at = data.find(signature, at + 1)
    return bytes(data)


def set_method(data, name, method):
    data = bytearray(data)
    encoded = name.encode()
    for signature, method_offset, name_offset in ((b"PK\x03\x04", 8, 30), (b"PK\x01\x02", 10, 46)):
        at = data.find(signature)
        while at >= 0:
            if data[at + name_offset:at + name_offset + len(encoded)] == encoded:
                struct.pack_into("<H", data, at + method_offset, method)
            at = data.find(signature, at + 1)
    return bytes(data)


def zip_corpus():
    text = b"<Engine><PauseOnLostFocus/><AudioChannelCount>16</AudioChannelCount></Engine>\n" * 4
    plain = archive([("engine.xml", text, 8), ("Sounds/Click.ogg", b"OggS" + bytes(60), 0)])
    truncated = bytearray(archive([("a.txt", text, 8)]))
    data_start = 30 + len("a.txt")
    del truncated[data_start + 20:data_start + 30]
    return {
        "plain.zip": plain,
        "folders.zip": archive([("hd/", b"", 0), ("hd/a.png", b"hd", 0), ("sd/", b"", 0), ("sd/a.png", b"sd", 8)]),
        "sealed_entry.zip": archive([("sealed.xml", seal(text), 8)]),
        "empty_entry.zip": archive([("empty.txt", b"", 0)]),
        "no_entries.zip": archive([]),
        "comment.zip": archive([("a.txt", b"a", 0)], comment=b"comment"),
        "truncated_deflate.zip": bytes(truncated),
        "encrypted.zip": set_flag(archive([("secret.txt", text, 8)]), "secret.txt", 1),
        "method12.zip": set_method(archive([("bzip.txt", b"x" * 20, 0)]), "bzip.txt", 12),
    }


def sealed_corpus():
    def trailer(body, length, crc, check):
        return body + struct.pack("<7I", 1, 2, 3, 4, length, crc & MASK, check & MASK)

    one_word = b"\x78\x56\x34\x12"
    return {
        "five_bytes": seal(b"hello"),
        "one_word": trailer(one_word, 3, zlib.crc32(one_word[:3]), 3 + zlib.crc32(one_word[:3])),
        "long": seal(bytes(range(256)) * 2),
        "bad_crc": bytes([seal(b"payload!")[0] ^ 1]) + seal(b"payload!")[1:],
        "bad_check": trailer(b"\0" * 8, 5, 7, 0),
        "exactly_28": trailer(b"", 0, 0, 0),
        "huge_length": trailer(b"\0" * 4, 0xFFFFFFFD, 3, 0),
        "plain": b"not sealed at all, just text",
    }


def write(target, files):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    write("fuzz_zip", zip_corpus())
    write("fuzz_sealed", sealed_corpus())
