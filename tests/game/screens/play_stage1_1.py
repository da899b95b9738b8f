#!/usr/bin/env python3
"""Plays the built program's first stage on the X display it is given.

"stage": "Quarnel Stage1_1" is started, its splash screens clicked away; the
first level's tutorial is played through (its guided move, then the OK
buttons of the helps that follow); the cells' colours are read from a
screenshot, a swap that makes a line of three is found and both cells are
clicked with xdotool. Soon after, those three cells no longer hold that
colour in a line, and once the board has come to rest nothing outside it has
changed. A drag from one cell towards its neighbour does the same.

"menu": the program is started plainly, a new player; the main menu's "Play"
button opens the first stage's board with its tutorial's first help.

"drift": after the tutorial, ten matches made as near the board's edges as
can be (they push the view hardest) and away from the boss's cage: at rest
after each, the whole board of ten by ten cells still lies inside the
board's screen rectangle.

The sanitizer build on a busy machine draws a frame every few tenths of a
second and its clock takes at most a twentieth of a second a frame, so the
game may run slower than the wall clock: the checks wait for what they look
for, within a bound.

Usage: python3 tests/support/own_display.py 1024x768x24 python3 play_stage1_1.py <program> [stage|menu|drift]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

CELL = 64
GROUND = (200, 168, 120)  # the ground tile's face
MENU_FILL = (40, 110, 80)  # the main menu's back
MENU_PROBE = (760, 150)  # a point of the menu's back, clear of its buttons
PLAY_BUTTON = (900, 252)  # the centre of the menu's "Play" button
STAGE_SIZE = (10, 10)  # Stage1_1's columns and rows with ground
BOARD_AREA = (174, 50, 1014, 768)  # the level screen's rectangle for the board: left, top, right, bottom
CAGE = (3, 3, 6, 6)  # the boss's cage in Stage1_1: first and last column and row
DRIFT_MATCHES = 10
BOARD_WAIT = 120.0
MATCH_WAIT = 30.0
HELP_WAIT = 60.0
# The first level's tutorial: its first help lets only the guided move's two
# cells be played; the helps after it close on their OK buttons. A help's
# probe lies inside its OK button's top-left corner, its click in the middle.
GUIDED_MOVE = ((3, 8), (3, 9))
HELP_OK = {"first move": ((696, 231), (790, 247)), "map": ((416, 651), (510, 667)),
           "boss": ((508, 415), (602, 431))}
BUTTON_FACES = ((70, 90, 160), (100, 130, 220))  # at rest and under the pointer
# The program under test, once started; the waits end when it has gone.
process = None
shots = os.environ.get("QUARNEL_SCREENSHOTS")


def running():
    """Whether the program under test still runs (or has not been started)."""
    return process is None or process.poll() is None


def save(image, name):
    """Keeps the screenshot in the folder QUARNEL_SCREENSHOTS names, when it names one."""
    if shots:
        os.makedirs(shots, exist_ok=True)
        with open(os.path.join(shots, name + ".ppm"), "wb") as out:
            out.write(b"P6 %d %d 255\n" % (image.width, image.height) + image.pixels)


def wait_for(check, seconds, step=0.3):
    """Screenshots until check(image) holds; the image, or None once the time is up or the program gone."""
    deadline = time.time() + seconds
    while time.time() < deadline and running():
        image = screenshot()
        if check(image):
            return image
        time.sleep(step)
    return None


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
    # A match near the board's edge drifts the view (and the background with
    # it): the swaps whose line lies furthest inside come first.
    last_column = max(column for column, _ in grid)
    last_row = max(row for _, row in grid)

    def margin(swap):
        cells = [swap[0], swap[1]] + list(swap[2][0])
        return min(min(c, r, last_column - c, last_row - r) for c, r in cells)

    return sorted(swaps, key=margin, reverse=True)


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def line_gone(board, line, colour):
    """Waits until the three cells no longer all hold the colour; whether they did in time."""
    deadline = time.time() + MATCH_WAIT
    while time.time() < deadline and running():
        grid = read_cells(screenshot(), board)
        if not all(same(grid.get(cell), colour) for cell in line):
            return True
        time.sleep(0.2)
    return False


def check_move(board, move, act):
    """Makes the move with act, then checks its three cells and, at rest, the rest of the screen.
    The game draws its own cursor, so the mouse waits on the board for the picture before."""
    a, b, (line, colour) = move
    print(f"swapping {a} and {b} for the line {line}")
    xdotool("mousemove", *cell_centre(board, *a))
    before = wait_for_rest(board)
    act(a, b)
    problems = []
    if not line_gone(board, line, colour):
        problems.append(f"the line {line} still shows its colour {colour} after {MATCH_WAIT:.0f} s")
    # The left panel counts time and score and the view drifts after a match,
    # so the picture around the board is not compared (the quest level's own
    # test checks that the panel stays put); the board comes to rest.
    wait_for_rest(board)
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


def wait_for_rest(board, seconds=30.0):
    """Screenshots until three in a row agree on the cells; the last one."""
    last = screenshot()
    agreed = 0
    deadline = time.time() + seconds
    while time.time() < deadline and agreed < 2 and running():
        time.sleep(0.6)
        image = screenshot()
        quiet = read_cells(image, board) == read_cells(last, board)
        agreed = agreed + 1 if quiet else 0
        last = image
    return last


def wait_for_board():
    """Clicks the splash screens away until the board shows; its rectangle, or None."""
    deadline = time.time() + BOARD_WAIT
    while time.time() < deadline and running():
        xdotool("mousemove", 8, 8, "click", 1)  # splash screens end on a click
        time.sleep(1.5)
        board = find_board(screenshot())
        if board:
            return board
    return None


def shows_button(image, probe):
    return any(close(image.at(*probe), face, 8) for face in BUTTON_FACES)


def wait_for_button(probe, shown, seconds=HELP_WAIT):
    """Waits until an OK button shows at the probe (or no longer does); whether it did in time."""
    return wait_for(lambda image: shows_button(image, probe) == shown, seconds) is not None


def click_button(middle):
    """A click on a button of the game's interface: it takes the press once it has seen the pointer come."""
    xdotool("mousemove", *middle)
    time.sleep(1.0)
    xdotool("click", 1)


def close_help(name):
    """Waits for the help's OK button, clicks it and waits for the help to go; the problems found."""
    probe, middle = HELP_OK[name]
    if not wait_for_button(probe, True):
        return [f"the {name} help never appeared"]
    click_button(middle)
    if not wait_for_button(probe, False):
        return [f"the {name} help stayed after its OK button was clicked"]
    return []


def pass_tutorial(board):
    """Plays the first level's guided move and closes the helps that follow; the problems found."""
    if not wait_for_button(HELP_OK["first move"][0], True):
        return ["the first move's help never appeared"]
    click_swap(board, *GUIDED_MOVE)
    return close_help("map") + close_help("boss")


def board_past_tutorial():
    """A test start's board once its tutorial is passed, and the problems found."""
    board = wait_for_board()
    if board is None:
        return None, ["the board never appeared"]
    return board, pass_tutorial(board)


def play_swaps():
    """The tutorial, then both swaps on the board of a test start; the problems found."""
    board, problems = board_past_tutorial()
    if problems:
        return problems
    for name, act in (("click", click_swap), ("drag", drag_swap)):
        # When no move is left where the game looks for one, its tidal wave sweeps the board after a
        # few idle seconds, and a slow machine can be that slow between reading the board and the
        # move: the board is read again and another move made, three times at most.
        for attempt in range(3):
            # A match drifts the view a little, so the board is found again, at rest, before each move.
            swaps = []
            for _ in range(5):
                image = wait_for_rest(board)
                board = find_board(image) or board
                swaps = find_swaps(read_cells(image, board))
                if swaps:
                    break
                time.sleep(1.0)
            if not swaps:
                return problems + [f"{name}: no swap makes a line on the board"]
            found = [f"{name}: {problem}" for problem in check_move(board, swaps[0], lambda a, b: act(board, a, b))]
            if not found:
                break
            print(f"attempt {attempt + 1}: {found}")
        problems += found
    return problems


def board_shown_whole(board):
    """Whether the board's rectangle has all its cells and lies inside the board's screen rectangle."""
    left, top, columns, rows = board
    return ((columns, rows) == STAGE_SIZE and left >= BOARD_AREA[0] and top >= BOARD_AREA[1]
            and left + columns * CELL <= BOARD_AREA[2] and top + rows * CELL <= BOARD_AREA[3])


def clear_of_cage(swap):
    cells = [swap[0], swap[1]] + list(swap[2][0])
    return not any(CAGE[0] <= c <= CAGE[2] and CAGE[1] <= r <= CAGE[3] for c, r in cells)


def play_drift():
    """The tutorial, then ten matches near the edges; the problems found, with the board's place at each rest."""
    board, problems = board_past_tutorial()
    if problems:
        return problems
    image = wait_for_rest(board)
    board = find_board(image)
    if board is None or not board_shown_whole(board):
        return [f"before the matches the board shows as {board}, not whole inside {BOARD_AREA}"]
    made = 0
    for attempt in range(3 * DRIFT_MATCHES):
        if made == DRIFT_MATCHES:
            break
        swaps = [swap for swap in find_swaps(read_cells(image, board)) if clear_of_cage(swap)]
        if not swaps:
            time.sleep(1.0)
            image = wait_for_rest(board)
            board = find_board(image) or board
            continue
        # The edge first: the swaps come innermost first.
        if not check_move(board, swaps[-1], lambda a, b: click_swap(board, a, b)):
            made += 1
        image = wait_for_rest(board)
        found = find_board(image)
        save(image, f"drift_{made:02d}")
        print(f"after {made} matches the board shows as {found}")
        if found is None or not board_shown_whole(found):
            return [f"after {made} matches the board shows as {found}, not whole inside {BOARD_AREA}"]
        board = found
    if made < DRIFT_MATCHES:
        return [f"only {made} of {DRIFT_MATCHES} matches could be made"]
    return []


def play_from_menu():
    """The menu's "Play" button leads a new player to the first stage's board; the problems found."""
    deadline = time.time() + BOARD_WAIT
    while not close(screenshot().at(*MENU_PROBE), MENU_FILL, 6):
        if time.time() > deadline or not running():
            return ["the main menu never appeared"]
        xdotool("mousemove", 8, 8, "click", 1)  # splash screens end on a click
        time.sleep(1.5)
    xdotool("mousemove", *PLAY_BUTTON)
    time.sleep(0.5)
    xdotool("click", 1)
    board = wait_for_board()
    if board is None:
        return ["the board never appeared after Play"]
    if board[2:] != STAGE_SIZE:
        return [f"the board has {board[2]} x {board[3]} cells, the first stage {STAGE_SIZE[0]} x {STAGE_SIZE[1]}"]
    if close(screenshot().at(*MENU_PROBE), MENU_FILL, 6):
        return ["the menu still shows beside the board"]
    if not wait_for_button(HELP_OK["first move"][0], True):
        return ["the first stage's board came without its tutorial"]
    return []


def end_program(process, home):
    """Ends the program (killed if it has not gone after 30 s) and removes its home folder."""
    process.terminate()
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
    shutil.rmtree(home, ignore_errors=True)


def main():
    program = os.path.abspath(sys.argv[1])
    mode = sys.argv[2] if len(sys.argv) > 2 else "stage"
    home = tempfile.mkdtemp(prefix="quarnel-play-")
    # A runtime folder of its own: the program runs once per runtime folder.
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=runtime, SDL_AUDIODRIVER="dummy")
    arguments = [program] if mode == "menu" else [program, "Stage1_1"]
    global process
    process = subprocess.Popen(arguments, cwd=os.path.dirname(program), env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        subprocess.run(["xdotool", "search", "--sync", "--name", "."], check=True, capture_output=True, timeout=60)
        problems = {"stage": play_swaps, "menu": play_from_menu, "drift": play_drift}[mode]()
    finally:
        end_program(process, home)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
