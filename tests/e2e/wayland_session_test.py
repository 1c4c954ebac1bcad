"""The program on a Wayland desktop with a seat (weston): the window's outer
size, the worked example typed in and read back, a long Compute cancelled
(the progress dialog's title whole in the title bar Qt draws), and the main
window closed during a long Compute with the title-bar × that Qt draws
there, the program gone within a second: once while the progress dialog
shows, once 0.3 s after the Compute began, before the dialog shows."""

import os
import subprocess
import time

import desktop
from desktop import Failure, check, wait_until
from program import Program, extents

LABEL1_AT = (8, 0)  # Label1's corner in the client area; its background is yellow
YELLOW = b"\xff\xff\x00"
OUTER_SIZE = (808, 578)  # the main window's, frame included
# Qt's decoration on weston draws the × this far from the frame's top-right corner.
CLOSE_FROM_TOP_RIGHT = (-17, 15)
# An empty stretch of the main window's client area, for the frame's edges.
EMPTY_ROW = 400
EMPTY_COLUMN = 2
LONGEST = "2147483647"
# Qt's decoration on weston: the frame is this much wider than the client
# area on either side, and the × of the active window (black; the others'
# are grey) ends this far before the frame's right edge. The title is
# centred on the frame and cut off before the buttons.
FRAME_SIDE = 3
CLOSE_TO_RIGHT_EDGE = 12
DARK = 450  # the sum of R, G and B of a title's or a button's pixel, at most
GONE_WITHIN = 1.0  # seconds from the click on ×


def pixel(image, x, y):
    width, height, pixels = image
    check(0 <= x < width and 0 <= y < height, f"({x}, {y}) is off the screen")
    i = (y * width + x) * 3
    return pixels[i:i + 3]


def label1_corner(image):
    """The top-left pixel of the topmost, leftmost yellow run: Label1's."""
    width, _, pixels = image
    at = pixels.find(YELLOW)
    while at >= 0 and at % 3:
        at = pixels.find(YELLOW, at + 1)
    return None if at < 0 else ((at // 3) % width, (at // 3) // width)


def edge(image, x, y, dx, dy):
    """From a point of the client area outwards: past the client's
    background, then past the frame's colour; the first point outside."""
    inside = pixel(image, x, y)
    while pixel(image, x, y) == inside:
        x, y = x + dx, y + dy
    frame = pixel(image, x, y)
    while pixel(image, x, y) == frame:
        x, y = x + dx, y + dy
    return x, y


def close_button(image):
    """The top-left corner of the active window's ×, or None: two black
    diagonals of 8 pixels, alone on the light title bar."""
    width, height, _ = image

    def dark(x, y):
        return sum(pixel(image, x, y)) < 200

    def light(x, y):
        return sum(pixel(image, x, y)) > 600
    for y in range(2, height - 10):
        for x in range(2, width - 10):
            if (dark(x, y) and dark(x + 7, y) and light(x + 3, y)
                    and all(dark(x + k, y + k) and dark(x + 7 - k, y + k) for k in range(8))
                    and all(light(x + k, y - 2) and light(x + k, y + 9) and light(x - 2, y + k)
                            and light(x + 9, y + k) for k in range(-2, 10))):
                return x, y
    return None


def title_bar_runs(image, left, right, close):
    """The runs of dark columns in the title bar (the rows about its ×)
    between the frame's sides: the title's words, then the three buttons."""
    rows = range(close[1] - 7, close[1] + 17)
    runs = []
    for x in range(left + FRAME_SIDE, right - FRAME_SIDE):
        if not any(sum(pixel(image, x, y)) < DARK for y in rows):
            continue
        if runs and x - runs[-1][1] <= 5:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return runs


def check_dialog_title(d, dialog):
    """The progress dialog's title is whole: centred on the frame as Qt's
    decoration centres it, not cut off on the right by the buttons."""
    width = extents(dialog)[2]
    # Away from any title bar: weston draws the pointer into the screen.
    d.x(["xdotool", "mousemove", str(desktop.WESTON_OUTPUT[0] // 2), "10"])
    shot = [None]

    def active():
        shot[0] = d.screenshot()
        return close_button(shot[0])
    close = wait_until(active, "the progress dialog's title bar, active")
    image = shot[0]
    x = close[0]  # to the ×'s last column
    while any(sum(pixel(image, x + 1, y)) < DARK for y in range(close[1], close[1] + 8)):
        x += 1
    right = x + 1 + CLOSE_TO_RIGHT_EDGE
    left = right - width - 2 * FRAME_SIDE
    runs = title_bar_runs(image, left, right, close)
    first, last = (runs[0][0], runs[-4][1] + 1) if len(runs) > 3 else (left, left)
    if abs((first + last) - (left + right)) > 4:
        saved = os.path.join(d.work, "progress-title.ppm")
        with open(saved, "wb") as f:
            f.write(b"P6 %d %d 255\n" % image[:2] + image[2])
        raise Failure(f"the progress dialog's title spans x = {first}..{last}, off the centre of its "
                      f"frame {left}..{right}; the dark runs of its title bar are {runs}: cut off "
                      f"before the buttons? (the screen: {saved})")


def find_main_window(program):
    """Where weston put the main window (it chooses): the client area's
    origin and the outer frame as the screen shows them."""
    d = program.desktop

    def found():
        corner = label1_corner(d.screenshot())
        return corner and (corner[0] - LABEL1_AT[0], corner[1] - LABEL1_AT[1])
    program.origin = wait_until(found, "the main window on the screen")
    ox, oy = program.origin
    image = d.screenshot()
    left = edge(image, ox, oy + EMPTY_ROW, -1, 0)[0] + 1
    right = edge(image, ox, oy + EMPTY_ROW, 1, 0)[0]
    top = edge(image, ox + EMPTY_COLUMN, oy, 0, -1)[1] + 1
    bottom = edge(image, ox + EMPTY_COLUMN, oy, 0, 1)[1]
    return left, top, right - left, bottom - top


def start(d, state):
    program = state["program"] = Program(d, state["texts"])
    program.wait_focus("Edit1")
    frame = find_main_window(program)
    check(frame[2:] == OUTER_SIZE, f"the main window's outer size is {frame[2:]}, not {OUTER_SIZE}")
    state["close"] = (frame[0] + frame[2] + CLOSE_FROM_TOP_RIGHT[0], frame[1] + CLOSE_FROM_TOP_RIGHT[1])
    return program


def start_up(d, expect, state):
    state["texts"] = expect.texts()
    program = start(d, state)
    program.wait_labels(("StatementInfiniteH", "SchemeInfiniteH"), "the statement and the scheme")
    check(program.fields()["Edit8"] == program.texts["TermsInfiniteH"], "N is not set at start-up")


def compute_worked_example(d, expect, state):
    program = state["program"]
    program.type_worked_example()
    program.wait_results(expect.compute(False, program.fields()), "the result of the worked example")


def cancel_long_compute(d, expect, state):
    program = state["program"]
    program.retype("Edit8", LONGEST)
    check(program.results() == ("", ""), "typing N left the results")
    d.key("Return")
    dialog = wait_until(program.dialog, "the progress dialog of the long Compute")
    check_dialog_title(d, dialog)
    # The dialog has the keyboard once the compositor has given it the focus.
    time.sleep(0.3)
    d.key("Escape")
    wait_until(lambda: program.dialog() is None, "the progress dialog to close on Esc")
    check(program.results() == ("", ""), "the cancelled Compute wrote results")
    check(program.fields()["Edit8"] == LONGEST, "the cancelled Compute changed N")


def click_close_and_wait(d, state, what):
    started = time.monotonic()
    d.click(*state["close"])
    try:
        code = d.process.wait(desktop.ACTION_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program goes on running after × was clicked {what}") from None
    took = time.monotonic() - started
    check(code == 0, f"the program ended with exit code {code}")
    check(took < GONE_WITHIN, f"the program took {took:.2f} s to end after × was clicked {what}")


def close_while_the_dialog_shows(d, expect, state):
    program = state["program"]
    program.press(program.texts["Compute"])
    wait_until(program.dialog, "the progress dialog of the long Compute")
    click_close_and_wait(d, state, "while the progress dialog showed")


def close_before_the_dialog_shows(d, expect, state):
    d.restart_program()
    program = start(d, state)
    program.type_worked_example()
    program.retype("Edit8", LONGEST)
    program.press(program.texts["Compute"])
    time.sleep(0.3)
    check(program.dialog() is None, "the progress dialog showed within 0.3 s")
    click_close_and_wait(d, state, "0.3 s after the Compute began")


if __name__ == "__main__":
    desktop.main([start_up, compute_worked_example, cancel_long_compute, close_while_the_dialog_shows,
                  close_before_the_dialog_shows], session="weston")
