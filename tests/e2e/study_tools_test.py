"""The study tools of the plot windows on a real X server, as a student uses
them: Space plays each window's curve and stops it, Ctrl+E writes the
curve's points through the file dialog, and a kept curve stands in its own
colour under the next one on the screen."""

import csv
import io
import os

import desktop
from desktop import check, wait_until
from program import WORKED_EXAMPLE, Program, black_pixels, expected_curve, wait_for_curve

# The first colour of the kept curves (Okabe and Ito's orange).
KEPT_COLOUR = (0xE6, 0x9F, 0x00)
WINDOWS = (("ProfilePlot", "Form2", False), ("HistoryPlot", "Form3", False),
           ("ProfilePlot", "Form4", True), ("HistoryPlot", "Form5", True))


def start_up(d, expect, state):
    program = state["program"] = Program(d, expect.texts())
    program.main_id = program.wait_active(title=program.texts["Caption"], what="the main window")
    program.wait_focus("Edit1")
    program.type_worked_example()


def open_plot(program, expect, button, form):
    fields = program.fields()
    plot = expect.plot(form, fields)
    program.press(program.texts[button])
    return wait_for_curve(program, plot, f"{form}'s curve on the screen"), plot, fields


def curve_on_screen(d, window, plot):
    square, _ = expected_curve(plot)
    return black_pixels(d.screenshot(), d.client_origin(window), square)


def play_each_window(d, expect, state):
    program = state["program"]
    for button, form, finite in WINDOWS:
        if finite and not program.finite_h():
            program.press(program.texts["EnterH"])
            program.wait_focus("Edit2")
            program.retype("Edit2", "1")
        window, plot, _ = open_plot(program, expect, button, form)
        still = expected_curve(plot)[1]
        d.key("space")
        # The curve moves away from its still picture: the play's frames.
        wait_until(lambda: curve_on_screen(d, window, plot) != still, f"{form}'s play to start")
        d.key("space")
        # Stopped, the window shows its still picture again.
        wait_for_curve(program, plot, f"{form}'s still curve after the play stopped")
        program.close_active_window()
        program.wait_active(program.main_id, what="the main window")
    program.press(program.texts["BackToInfiniteH"])


def data_through_the_file_dialog(d, expect, state):
    program = state["program"]
    window, _, fields = open_plot(program, expect, "ProfilePlot", "Form2")
    path = os.path.join(d.work, "curve.csv")
    if os.path.exists(path):
        os.remove(path)
    d.key("ctrl+e")
    wait_until(lambda: d.active_window()[0] not in (None, window), "the file dialog")
    # The name field has the focus and its proposed name selected.
    d.key("ctrl+a")
    d.x(["xdotool", "type", "--delay", "20", path])
    d.key("Return")
    wait_until(lambda: os.path.exists(path), f"{path} to be written")
    with open(path, encoding="utf-8", newline="") as f:
        written = f.read()
    expected = expect.csv("Form2", fields)
    check(written == expected["csv"], "the file is not the window's data")
    rows = list(csv.reader(io.StringIO(written, newline="")))
    header = rows.index(["x", "n"])
    points = [(float(x), float(n)) for x, n in rows[header + 1:]]
    check(len(points) == 1001, f"the file holds {len(points)} points, not 1001")
    check(points[0] == (0.0, points[0][1]) and points[-1][0] == float(WORKED_EXAMPLE["Edit1"]),
          "the abscissas do not run from 0 to L")
    program.wait_active(window, what="Form2, after the dialog")
    state["Form2"] = window


def kept_curve_in_its_colour(d, expect, state):
    program = state["program"]
    window = state["Form2"]
    d.key("ctrl+k")
    program.activate_main()
    program.retype("Edit7", "0.3")
    fields = program.fields()
    plot = expect.plot("Form2", fields)
    program.press(program.texts["ProfilePlot"])
    square, _ = expected_curve(plot)

    def kept_pixels():
        width, height, pixels = d.screenshot()
        ox, oy = d.client_origin(window)
        left, top, right, bottom = square
        count = 0
        for y in range(top, bottom + 1):
            start = ((oy + y) * width + ox + left) * 3
            row = pixels[start:start + (right - left + 1) * 3]
            count += sum(1 for i in range(0, len(row), 3) if tuple(row[i:i + 3]) == KEPT_COLOUR)
        return count if count > 100 else None
    wait_until(kept_pixels, "the kept curve in its colour on the screen")
    d.key("ctrl+shift+k")
    wait_until(lambda: kept_pixels() is None, "the kept curve to go")


if __name__ == "__main__":
    desktop.main([start_up, play_each_window, data_through_the_file_dialog, kept_curve_in_its_colour])
