#!/usr/bin/env python3
"""Plays the built program's first stage on the X display it is given.

"Quarnel Stage1_1" is started, its splash screens clicked away; the cells'
colours are read from a screenshot, a swap that makes a line of three is
found and both cells are clicked with xdotool. A second later those three
cells no longer hold that colour in a line and nothing outside the board
has changed. A drag from one cell towards its neighbour does the same.

Usage: xvfb-run -a -s "-screen 0 1024x768x24" python3 play_stage1_1.py <program>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

CELL = 64
GROUND = (200, 168, 120)  # the ground tile's face
BOARD_WAIT = 60.0


class Image:
    """A screenshot; at(x, y) is a pixel's (r, g, b)."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])


def screenshot():
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    parts = data.split(maxsplit=4)
    return Image(int(parts[1]), int(parts[2]), parts[4])


def close(a, b, tolerance=12):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def find_board(image):
    """The rectangle of the cells: every pixel of the ground colour lies inside it."""
    xs, ys = [], []
    for y in range(0, image.height, 2):
        for x in range(0, image.width, 2):
            if close(image.at(x, y), GROUND, 4):
                xs.append(x)
                ys.append(y)
    if len(xs) < 1000:
        return None
    # The ground's face starts two pixels inside its cell; cells are whole.
    left, top = min(xs) - 2, min(ys) - 2
    columns = (max(xs) - left + CELL // 2) // CELL
    rows = (max(ys) - top + CELL // 2) // CELL
    return left, top, columns, rows


def cell_centre(board, column, row):
    left, top = board[0], board[1]
    return left + column * CELL + CELL // 2, top + row * CELL + CELL // 2


def read_cells(image, board):
    """Each cell's chip colour (left of the number), or None on a cell that is not plain ground."""
    grid = {}
    for row in range(board[3]):
        for column in range(board[2]):
            x, y = cell_centre(board, column, row)
            corner = image.at(x - CELL // 2 + 4, y - CELL // 2 + 4)
            grid[column, row] = image.at(x - 16, y) if close(corner, GROUND, 6) else None
    return grid


def same(a, b):
    return a is not None and b is not None and close(a, b, 30)


def line_after_swap(grid, a, b):
    """The three cells of a line of one colour that swapping a and b makes, or None."""
    after = dict(grid)
    after[a], after[b] = grid[b], grid[a]
    for cell in (a, b):
        colour = after[cell]
        for dx, dy in ((1, 0), (0, 1)):
            for start in range(-2, 1):
                line = [(cell[0] + (start + i) * dx, cell[1] + (start + i) * dy) for i in range(3)]
                if all(p in after and same(after[p], colour) for p in line):
                    return line, colour
    return None


def find_swaps(grid):
    swaps = []
    for (column, row) in sorted(grid):
        for other in ((column + 1, row), (column, row + 1)):
            if other in grid and grid[(column, row)] is not None and grid[other] is not None:
                found = line_after_swap(grid, (column, row), other)
                if found:
                    swaps.append(((column, row), other, found))
    return swaps


def outside_board_changes(before, after, board):
    left, top, columns, rows = board
    right, bottom = left + columns * CELL, top + rows * CELL
    changed = 0
    for y in range(0, before.height, 3):
        for x in range(0, before.width, 3):
            if left - 4 <= x < right + 4 and top - 4 <= y < bottom + 4:
                continue
            if not close(before.at(x, y), after.at(x, y), 8):
                changed += 1
    return changed


WINDOW = []  # the program's window, once found


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def keep_focus():
    """Without a window manager the focus can wander off (a released pointer grab takes
    it away unannounced), and the game pauses without it: the focus goes to the root
    window and back, so the program hears it come back."""
    if WINDOW:
        root = subprocess.run(["xdotool", "search", "--maxdepth", "0", "--name", ""], capture_output=True,
                              text=True).stdout.split()
        if root:
            xdotool("windowfocus", root[0])
        xdotool("windowfocus", WINDOW[0])


def check_move(board, move, act):
    """Makes the move with act, then checks its three cells a second later and the rest of the screen."""
    a, b, (line, colour) = move
    print(f"swapping {a} and {b} for the line {line}")
    before = screenshot()
    act(a, b)
    keep_focus()
    time.sleep(1.0)
    grid = read_cells(screenshot(), board)
    still = [cell for cell in line if same(grid.get(cell), colour)]
    problems = []
    if len(still) == 3:
        problems.append(f"the line {line} still shows its colour {colour}")
    # Chips flung off the board fly over the rest of the screen for a moment.
    rest = wait_for_rest(board)
    changed = outside_board_changes(before, rest, board)
    if changed:
        problems.append(f"{changed} sampled pixels outside the board changed; see play_stage1_1.*.ppm")
        for name, image in (("before", before), ("after", rest)):
            with open(f"play_stage1_1.{name}.ppm", "wb") as out:
                out.write(b"P6 %d %d 255\n" % (image.width, image.height) + image.pixels)
    return problems


def click_swap(board, a, b):
    for cell in (a, b):
        x, y = cell_centre(board, *cell)
        xdotool("mousemove", x, y, "click", 1)
        time.sleep(0.3)


def drag_swap(board, a, b):
    x, y = cell_centre(board, *a)
    tx, ty = cell_centre(board, *b)
    xdotool("mousemove", x, y, "mousedown", 1)
    time.sleep(0.2)
    for step in (1, 2, 3):
        xdotool("mousemove", x + (tx - x) * step // 6, y + (ty - y) * step // 6)
        time.sleep(0.15)
    xdotool("mouseup", 1)


def wait_for_rest(board, seconds=6.0):
    """Screenshots until two in a row agree on the cells and everywhere outside the board; the last one."""
    last = screenshot()
    deadline = time.time() + seconds
    while time.time() < deadline:
        time.sleep(0.5)
        image = screenshot()
        if read_cells(image, board) == read_cells(last, board) and not outside_board_changes(last, image, board):
            return image
        last = image
    return last


def main():
    program = os.path.abspath(sys.argv[1])
    home = tempfile.mkdtemp(prefix="quarnel-play-")
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"), SDL_AUDIODRIVER="dummy")
    process = subprocess.Popen([program, "Stage1_1"], cwd=os.path.dirname(program), env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    problems = []
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "."], check=True, capture_output=True,
                                text=True, timeout=30).stdout.split()[-1]
        WINDOW.append(window)
        keep_focus()
        board = None
        deadline = time.time() + BOARD_WAIT
        while board is None and time.time() < deadline:
            xdotool("mousemove", 8, 8, "click", 1)  # splash screens end on a click
            time.sleep(1.5)
            board = find_board(screenshot())
        if board is None:
            print("the board never appeared")
            return 1
        for name, act in (("click", click_swap), ("drag", drag_swap)):
            swaps = find_swaps(read_cells(wait_for_rest(board), board))
            if not swaps:
                print(f"{name}: no swap makes a line on the board")
                return 1
            for problem in check_move(board, swaps[0], lambda a, b: act(board, a, b)):
                problems.append(f"{name}: {problem}")
    finally:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(home, ignore_errors=True)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
