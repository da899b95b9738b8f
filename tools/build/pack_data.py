#!/usr/bin/env python3
"""Lays the demo data out beside the program as the game's folder holds it.

Everything under the demo folder is packed into the archive "data.dat", the
first source the engine mounts, except the folder "loose", whose contents are
copied beside the program unchanged (files the data names relative to the
working folder, outside every mounted source), and the folder "gamedata", the
readable source of the binary game data that the build writes beside the
program.

The archive is what the engine reads: one disk, no comment, no encryption,
ASCII names with '/' separators, each entry deflated unless deflating does not
make it smaller, in which case it is stored. The output is reproducible: entries
in sorted order, all with the same time stamp.
"""
import argparse
import os
import shutil
import sys
import zipfile
import zlib

LOOSE = "loose"
SOURCES_ONLY = "gamedata"
ARCHIVE = "data.dat"
TIMESTAMP = (2020, 1, 1, 0, 0, 0)


def demo_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            yield path, os.path.relpath(path, root).replace(os.sep, "/")


def entry_for(name, data):
    info = zipfile.ZipInfo(name, TIMESTAMP)
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    deflated = compressor.compress(data) + compressor.flush()
    info.compress_type = zipfile.ZIP_DEFLATED if len(deflated) < len(data) else zipfile.ZIP_STORED
    info.external_attr = 0o644 << 16
    return info


def pack(demo, out_dir):
    packed = []
    loose = []
    for path, name in demo_files(demo):
        if not name.isascii():
            sys.exit(f"pack_data: non-ASCII name {name!r}: archive names must be plain ASCII")
        if name.split("/", 1)[0] == SOURCES_ONLY:
            continue
        if name.split("/", 1)[0] == LOOSE:
            loose.append((path, name.split("/", 1)[1]))
        else:
            packed.append((path, name))

    os.makedirs(out_dir, exist_ok=True)
    temporary = os.path.join(out_dir, ARCHIVE + ".tmp")
    with zipfile.ZipFile(temporary, "w") as archive:
        for path, name in packed:
            with open(path, "rb") as source:
                data = source.read()
            archive.writestr(entry_for(name, data), data, compresslevel=9)
    os.replace(temporary, os.path.join(out_dir, ARCHIVE))

    for path, name in loose:
        target = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(path, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("demo", help="the demo data folder")
    parser.add_argument("out", help="the program's folder")
    arguments = parser.parse_args()
    pack(arguments.demo, arguments.out)


if __name__ == "__main__":
    main()
