#!/usr/bin/env python3
"""The tutorials of the built program on the X display it is given.

"guided": "Quarnel Stage1_1" shows its first help over the guided move's two
cells, which pulse while the others rest; a swap of two cells outside them,
one that would line up three yellows, changes nothing; the guided move clears
its line, closes the help and the map's help follows. The board map on the
left panel then shows the board in the revealed cells' colour. Once the last
help is closed (the tutorial turned the map's navigation on), the map grows
under a pointer resting on it.

"keys": "Quarnel KeyExit_2"; a click on the key exit without a power-up opens
the exit's one-off pop-up, which stops the level's clock; its OK button
closes it and the clock runs on.

Usage: python3 tests/support/own_display.py 1024x768x24 python3 play_tutorials.py <program> guided|keys
With QUARNEL_SCREENSHOTS set, the last screenshot of a failed run and the
program's output are kept there.
"""
import importlib.util
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
module_source = importlib.util.spec_from_file_location("play_stage1_1", os.path.join(HERE, "play_stage1_1.py"))
play = importlib.util.module_from_spec(module_source)
module_source.loader.exec_module(play)

# The revealed cells' colour on the map (0xAA442200 over the map's parchment plate), and probes of the map
# at rest near its four corner cells (the board fills 10 of its 11 columns and 10 of its rows), clear
# of the sparks the map's help puts in its middle and inside the view frame along the map's edge.
REVEALED = (124, 94, 53)
MAP_PROBES = [(50, 662), (120, 662), (50, 728), (120, 728)]
MAP_MIDDLE = (88, 700)
AWAY = (960, 740)  # the backdrop below the board's right side
# Covered by the map only once it has grown to 1.5 times its size, up and to the right, over the
# row of equipped power-up slots.
ZOOMED_PROBE = (160, 700)
# A swap outside the guided cells that would line up three yellows in the bottom row.
OUTSIDE_SWAP = ((2, 9), (2, 8))
FIRST_LINE = [(1, 8), (2, 8), (3, 8)]
# The key exit's cells (7, 0) to (8, 1) and the OK button of the exit's pop-up.
KEY_EXIT = (754, 121)
EXIT_OK = ((508, 425), (602, 441))
TIME_LEFT = (10, 162, 154, 32)  # the left panel's time left


def patch(image, board, cell):
    """The pixels around the cell's centre."""
    x, y = play.cell_centre(board, *cell)
    return [image.at(x + dx, y + dy) for dx in range(-12, 13, 4) for dy in range(-12, 13, 4)]


def pulsing_cells(board, cells, seconds=2.0):
    """The cells whose middle changes between screenshots over the time."""
    first = play.screenshot()
    changed = set()
    deadline = time.time() + seconds
    while time.time() < deadline:
        time.sleep(0.15)
        image = play.screenshot()
        changed.update(cell for cell in cells if patch(image, board, cell) != patch(first, board, cell))
    return changed


def guided():
    board = play.wait_for_board()
    if board is None:
        return ["the board never appeared"]
    first_ok = play.HELP_OK["first move"][0]
    if not play.wait_for_button(first_ok, True):
        return ["the first move's help never appeared"]
    problems = []
    guided_cells = list(play.GUIDED_MOVE)
    resting = [(6, 8), (8, 9), (0, 0)]
    pulsing = pulsing_cells(board, guided_cells + resting)
    if pulsing != set(guided_cells):
        problems.append(f"pulsing cells {sorted(pulsing)}, the guided move's {guided_cells}")

    play.xdotool("mousemove", *AWAY)
    time.sleep(1.0)
    before = play.read_cells(play.screenshot(), board)
    play.click_swap(board, *OUTSIDE_SWAP)
    # Away from the board, which lights the cell under the pointer.
    play.xdotool("mousemove", *AWAY)
    time.sleep(3.0)
    after = play.read_cells(play.screenshot(), board)
    if any(not play.same(before[cell], after[cell]) for cell in OUTSIDE_SWAP):
        problems.append(f"the swap {OUTSIDE_SWAP} outside the guided cells changed them")
    if not play.shows_button(play.screenshot(), first_ok):
        problems.append("the first move's help went on a swap outside its cells")

    colour = before[FIRST_LINE[0]]
    play.click_swap(board, *play.GUIDED_MOVE)
    if not play.line_gone(board, FIRST_LINE, colour):
        problems.append(f"the guided move left its line {FIRST_LINE}")
    if not play.wait_for_button(first_ok, False):
        problems.append("the first move's help stayed after the guided move")
    map_ok = play.HELP_OK["map"][0]
    if not play.wait_for_button(map_ok, True):
        return problems + ["the map's help did not follow the guided move"]
    image = play.screenshot()
    unrevealed = [probe for probe in MAP_PROBES if not play.close(image.at(*probe), REVEALED, 12)]
    if unrevealed:
        problems.append(f"the map shows {[image.at(*p) for p in unrevealed]} at {unrevealed}, not the board")

    problems += play.close_help("map") + play.close_help("boss")
    # The pop-up fades out before the game goes on; the map takes no pointer while a help is up.
    time.sleep(2.0)
    if play.close(play.screenshot().at(*ZOOMED_PROBE), REVEALED, 12):
        problems.append("the map was zoomed before the pointer came to it")
    play.xdotool("mousemove", *MAP_MIDDLE)
    if play.wait_for(lambda image: play.close(image.at(*ZOOMED_PROBE), REVEALED, 12), 20.0) is None:
        problems.append("the map did not grow under the resting pointer")
    return problems


def differs(a, b, box):
    left, top, width, height = box
    return any(a.at(x, y) != b.at(x, y) for y in range(top, top + height) for x in range(left, left + width))


def keys():
    board = play.wait_for_board()
    if board is None:
        return ["the board never appeared"]
    play.wait_for_rest(board)
    play.xdotool("mousemove", *KEY_EXIT, "click", 1)
    probe, middle = EXIT_OK
    if not play.wait_for_button(probe, True):
        return ["a click on the key exit opened no pop-up"]
    paused = play.screenshot()
    time.sleep(3.0)
    if differs(paused, play.screenshot(), TIME_LEFT):
        return ["the clock ran on while the exit's pop-up was up"]
    play.click_button(middle)
    if not play.wait_for_button(probe, False):
        return ["the exit's pop-up stayed after its OK button was clicked"]
    # The clock stood still while the pop-up was up, and runs on.
    first = play.screenshot()
    if play.wait_for(lambda image: differs(first, image, TIME_LEFT), 30.0) is None:
        return ["the clock stood still after the exit's pop-up closed"]
    return []


def main():
    program, mode = os.path.abspath(sys.argv[1]), sys.argv[2]
    home = tempfile.mkdtemp(prefix="quarnel-tutorials-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=runtime, SDL_AUDIODRIVER="dummy")
    level = "Stage1_1" if mode == "guided" else "KeyExit_2"
    # The program's own output goes beside the screenshots, when they are kept.
    if play.shots:
        os.makedirs(play.shots, exist_ok=True)
    log = open(os.path.join(play.shots, f"{mode}.log"), "wb") if play.shots else subprocess.DEVNULL
    process = subprocess.Popen([program, level], cwd=os.path.dirname(program), env=environment, stdout=log,
                               stderr=log)
    play.process = process
    try:
        subprocess.run(["xdotool", "search", "--sync", "--name", "."], check=True, capture_output=True, timeout=60)
        problems = guided() if mode == "guided" else keys()
        if not play.running():
            problems.append(f"the program ended with {process.returncode}")
        if problems:
            play.save(play.screenshot(), f"{mode}-at-fault")
    finally:
        play.end_program(process, home)
        if log is not subprocess.DEVNULL:
            log.close()
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
