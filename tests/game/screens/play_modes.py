#!/usr/bin/env python3
"""Plays the built program's two other modes from the demo menu on the X
display it is given; the program runs on a test copy of the data archive
whose Frenzy game lasts 10 s.

"frenzy": the menu's "Frenzy" opens the Frenzy room; the Frenzy help of a
first visit is closed and the shop's "Play" starts the game; its countdown
shows, the clock counts down between two screenshots, a swap found from the
cells' colours makes a line and raises the score, and when the time is up
the results show.

"blueprint": the menu's "Blueprint" opens the first blueprint; its "Solve"
plays the stored solution, the congratulation shows and the camp follows.

Screenshots of each step are written to the folder named by
QUARNEL_SCREENSHOTS, when set.

Usage: python3 tests/support/own_display.py 1024x768x24 python3 play_modes.py <program> frenzy|blueprint
"""
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
module_source = importlib.util.spec_from_file_location("play_stage1_1", os.path.join(HERE, "play_stage1_1.py"))
play = importlib.util.module_from_spec(module_source)
module_source.loader.exec_module(play)

# A coin (kind 12) and a yellow chip (kind 9) differ little where the cells are sampled:
# chips of one kind show the very same pixel there.
play.same = lambda a, b: a is not None and b is not None and play.close(a, b, 6)

GAME_SECONDS = 10
FRENZY_BUTTON = (900, 306)
BLUEPRINT_BUTTON = (900, 360)
COLUMN_PROBE = (90, 740)  # low in the mode screens' left column, clear of its texts
FRENZY_FILL = (30, 70, 95)
BLUEPRINT_FILL = (35, 60, 140)
RESULTS_FILL = (110, 50, 130)
RESULTS_PROBE = (232, 174)  # inside the results panel, left of its title
FRENZY_PAGE, FRENZY_PAGE_FILL = (172, 234), (140, 70, 30)
SHOP_PROBE, SHOP_FILL = (110, 90), (40, 70, 60)
SHOP_PLAY = (392, 656)
COUNTDOWN_FRAME = (250, 220, 120)  # the countdown's gold frame around the screen's centre
CONGRATULATION_FILL = (240, 190, 40)
SOLVE_BUTTON = (87, 276)
CAMP_LIST_PROBE = (25, 300)  # the camp's list back, left of its icons
CAMP_LIST_FILL = (40, 30, 20)
WAIT = 120.0
save = play.save


def wait_for(check, seconds=WAIT, step=0.3):
    return play.wait_for(check, seconds, step)


def shows(probe, colour, tolerance=6):
    return lambda image: play.close(image.at(*probe), colour, tolerance)


def countdown_frame(image):
    """The countdown's panel: its gold frame 110 px left of the screen's centre."""
    return any(play.close(image.at(402 + dx, 384), COUNTDOWN_FRAME, 10) for dx in range(0, 4))


def congratulation(image):
    return play.close(image.at(512, 340), CONGRATULATION_FILL, 12) or play.close(image.at(300, 384),
                                                                                 CONGRATULATION_FILL, 12)


# The first start's dialogs (layout places as the screens draw them): the
# new-player dialog with its OK button, and the basic help that follows with
# its page and close button.
NAME_DIALOG, NAME_DIALOG_FILL = (302, 284), (70, 40, 110)
NAME_OK, BUTTON_UP = (432, 452), (150, 90, 40)
HELP_PAGE, BASIC_PAGE_FILL = (172, 234), (60, 120, 60)
HELP_DIALOG, HELP_DIALOG_FILL = (102, 104), (30, 60, 90)
HELP_CLOSE = (512, 639)


def name_first_player(name="Ann"):
    """A first start's player named and the basic help closed again; whether every step showed."""
    if not wait_for(shows(NAME_DIALOG, NAME_DIALOG_FILL)):
        return False
    play.xdotool("type", "--delay", "100", name)
    if not wait_for(shows(NAME_OK, BUTTON_UP)):
        return False
    play.xdotool("key", "Return")
    if not wait_for(shows(HELP_PAGE, BASIC_PAGE_FILL)):
        return False
    play.xdotool("mousemove", *HELP_CLOSE)
    time.sleep(0.5)
    play.xdotool("click", 1)
    return wait_for(lambda image: not shows(HELP_DIALOG, HELP_DIALOG_FILL)(image)) is not None


def open_from_menu(button, named=False):
    """Clicks the splash screens away, names the first player when asked to,
    then clicks the menu's button; whether the menu showed."""
    deadline = time.time() + WAIT
    while not shows(play.MENU_PROBE, play.MENU_FILL)(play.screenshot()):
        if time.time() > deadline:
            return False
        play.xdotool("mousemove", 8, 8, "click", 1)  # splash screens end on a click
        time.sleep(1.5)
    if named and not name_first_player():
        return False
    play.xdotool("mousemove", *button)
    time.sleep(0.5)
    play.xdotool("click", 1)
    return True


def column_area(image, left, top, width, height):
    """The pixels of a rectangle of the left column, to compare two moments."""
    return [image.at(x, y) for y in range(top, top + height, 2) for x in range(left, left + width, 2)]


def click_at(point):
    play.xdotool("mousemove", *point)
    time.sleep(0.5)
    play.xdotool("click", 1)


def through_help_and_shop():
    """The first visit's help closed when it shows, then the shop's "Play"; whether the shop showed."""
    first = wait_for(lambda image: shows(FRENZY_PAGE, FRENZY_PAGE_FILL)(image) or shows(SHOP_PROBE, SHOP_FILL)(image))
    if first is None:
        return False
    if shows(FRENZY_PAGE, FRENZY_PAGE_FILL)(first):
        click_at(HELP_CLOSE)
    shop = wait_for(shows(SHOP_PROBE, SHOP_FILL))
    if shop is None:
        return False
    save(shop, "frenzy-shop")
    click_at(SHOP_PLAY)
    play.xdotool("mousemove", 8, 8)
    return True


def frenzy():
    if not open_from_menu(FRENZY_BUTTON):
        return ["the main menu never appeared"]
    if not through_help_and_shop():
        return ["neither the Frenzy help nor the shop showed"]
    counting = wait_for(countdown_frame, step=0.1)
    if not counting:
        return ["the countdown never showed"]
    save(counting, "frenzy-countdown")
    board = play.wait_for_board()
    if board is None:
        return ["the Frenzy board never appeared"]
    # The clock holds and the board takes no move while the countdown plays.
    if not wait_for(lambda image: not countdown_frame(image), seconds=30, step=0.1):
        return ["the countdown never ended"]
    problems = []
    # The clock (left column, y 46 to 80) shows another time in a later screenshot; the game's
    # clock may run slower than the wall clock on a busy machine.
    first = play.screenshot()
    clock = column_area(first, 12, 46, 150, 34)
    second = wait_for(lambda image: column_area(image, 12, 46, 150, 34) != clock, seconds=20, step=0.5)
    save(first, "frenzy-clock-1")
    if second is None:
        return problems + ["the clock showed the same for 20 s"]
    save(second, "frenzy-clock-2")
    score_before = column_area(second, 12, 136, 150, 34)
    swaps = play.find_swaps(play.read_cells(second, board))
    if not swaps:
        return problems + ["no swap makes a line on the Frenzy board"]
    a, b, _ = swaps[0]
    play.click_swap(board, a, b)
    raised = wait_for(lambda image: column_area(image, 12, 136, 150, 34) != score_before, seconds=10, step=0.2)
    if raised:
        save(raised, "frenzy-score")
    else:
        problems.append("the score did not change after a line was made")
    results = wait_for(shows(RESULTS_PROBE, RESULTS_FILL), seconds=GAME_SECONDS * 30)
    if not results:
        return problems + ["the results never showed"]
    save(results, "frenzy-results")
    return problems


def blueprint():
    # A player plays only once named.
    if not open_from_menu(BLUEPRINT_BUTTON, named=True):
        return ["the main menu or the first player's dialogs never appeared"]
    if not wait_for(shows(COLUMN_PROBE, BLUEPRINT_FILL)) or play.wait_for_board() is None:
        return ["the blueprint board never appeared"]
    save(play.screenshot(), "blueprint-board")
    play.xdotool("mousemove", *SOLVE_BUTTON)
    time.sleep(0.5)
    play.xdotool("click", 1)
    cheered = wait_for(congratulation, seconds=30, step=0.1)
    if not cheered:
        return ["no congratulation after Solve"]
    save(cheered, "blueprint-congratulation")
    camp = wait_for(shows(CAMP_LIST_PROBE, CAMP_LIST_FILL), seconds=60)
    if not camp:
        return ["the camp did not follow the congratulation"]
    save(camp, "blueprint-camp")
    return []


def short_game_archive(folder):
    """Rewrites the folder's data archive with a Frenzy game of GAME_SECONDS in its "Settings.xml"."""
    archive = os.path.join(folder, "data.dat")
    with zipfile.ZipFile(archive) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    os.unlink(archive)  # a link to the build's archive: the copy gets a file of its own
    with zipfile.ZipFile(archive, "w") as copy:
        for info, data in entries:
            if info.filename.lower() == "settings.xml":
                data, count = re.subn(rb'(<param name="FrenzyGameLength" value=")[0-9.]*"',
                                      rb'\g<1>%d"' % GAME_SECONDS, data)
                if count != 1:
                    raise SystemExit("the game's settings hold no Frenzy game length")
            copy.writestr(info, data)


def link_or_copy(source, target):
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def main():
    program, mode = os.path.abspath(sys.argv[1]), sys.argv[2]
    home = tempfile.mkdtemp(prefix="quarnel-modes-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    # The program's folder, its files linked, with a test copy of the data archive.
    folder = os.path.join(home, "game")
    shutil.copytree(os.path.dirname(program), folder, copy_function=link_or_copy,
                    ignore=lambda path, names: [name for name in names if name.startswith("tests_")])
    short_game_archive(folder)
    copy = os.path.join(folder, os.path.basename(program))
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=runtime, SDL_AUDIODRIVER="dummy")
    process = subprocess.Popen([copy], cwd=folder, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    play.process = process
    try:
        subprocess.run(["xdotool", "search", "--sync", "--name", "."], check=True, capture_output=True, timeout=60)
        problems = frenzy() if mode == "frenzy" else blueprint()
        if problems:
            save(play.screenshot(), f"{mode}-at-fault")
    finally:
        play.end_program(process, home)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
