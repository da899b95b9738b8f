#!/usr/bin/env python3
"""Runs a command on an X server of its own.

Xvfb picks a free display number itself (-displayfd) and says it once it
accepts clients, so tests started at the same moment never share a display
(xvfb-run -a can hand two of them the same number). The server ends with the
command, whose exit status is returned. It never resets: a server that
resets when its last client leaves can drop a program connecting just then.

Usage: python3 own_display.py <width>x<height>x<depth> <command> [arguments...]
"""

import os
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    screen, command = sys.argv[1], sys.argv[2:]
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end, "rb") as said:
        number = said.readline().strip().decode()
    try:
        if not number:
            print("own_display: Xvfb did not start", file=sys.stderr)
            return 1
        return subprocess.call(command, env=dict(os.environ, DISPLAY=":" + number))
    finally:
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())
