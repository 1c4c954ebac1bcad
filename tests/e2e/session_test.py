"""A user's session with the program, from start to close: the worked
examples typed in and computed in both boundary modes, error reports, the
four plots on the screen, a plot that follows a changed field, a long
Compute cancelled, and the program ended by closing its main window."""

import subprocess

import desktop
from desktop import Failure, check, wait_equal, wait_until
from program import WORKED_EXAMPLE, Program, descendants, expected_curve, text_of, wait_for_curve


def start_up(d, expect, state):
    program = state["program"] = Program(d, expect.texts())
    program.main_id = program.wait_active(title=program.texts["Caption"], what="the main window")
    program.wait_focus("Edit1")
    check(not program.finite_h(), "the program starts in finite-h mode")


def compute_infinite_h(d, expect, state):
    program = state["program"]
    # Enter walks L, b, D, x, t and computes from t.
    program.type_worked_example()
    program.wait_results(expect.compute(False, program.fields()), "the result of the worked example")

    # At the boundary, beyond it (x is clamped to L), and back inside.
    for x in ("1", "2", WORKED_EXAMPLE["Edit6"]):
        program.retype("Edit6", x)
        d.key("Return", "Return")
        expected = expect.compute(False, dict(program.fields(), Edit6=x))
        program.wait_results(expected, f"the result at x = {x}")
        shown = program.fields()["Edit6"]
        check(shown == expected["Edit6"], f"after Compute at x = {x} the x field reads {shown!r}, "
                                          f"not {expected['Edit6']!r}")


def show_plot(program, expect, button, form):
    """Presses a plot button and waits for the window's curve on the screen;
    returns the window and the fields it was drawn from."""
    fields = program.fields()
    plot = expect.plot(form, fields)
    program.press(button)
    return wait_for_curve(program, plot, f"{form}'s curve on the screen"), fields


def unchanged(program, fields, results, finite):
    """Back in the main window: what the user entered, the mode and the
    results are as they were."""
    now = program.fields()
    for edit, text in fields.items():
        # N may go back to its default on activation.
        check(now[edit] == text or edit == "Edit8",
              f"coming back to the main window changed {edit}: {text!r} -> {now[edit]!r}")
    check(program.finite_h() == finite, "coming back to the main window changed the mode")
    check(program.results() == results, "coming back to the main window changed the results")


def close_plot(program):
    program.close_active_window()
    program.wait_active(program.main_id, what="the main window, after closing a plot window,")


def plots_infinite_h(d, expect, state):
    program = state["program"]
    for button, form in (("ProfilePlot", "Form2"), ("HistoryPlot", "Form3")):
        results = program.results()
        _, fields = show_plot(program, expect, program.texts[button], form)
        close_plot(program)
        unchanged(program, fields, results, finite=False)


def finite_h_with_error_reports(d, expect, state):
    program = state["program"]
    texts = program.texts
    program.press(texts["EnterH"])
    program.wait_focus("Edit2")
    check(program.finite_h(), "\"Ввести h\" left the h field disabled")
    check(program.fields()["Edit2"] == "", "\"Ввести h\" did not empty the h field")

    # h left empty, then h typed as the separator alone: 0.
    for h in ("", "."):
        if h:
            program.retype("Edit2", h)
        fields = program.fields()
        results = program.results()
        wanted = expect.compute(True, fields)["error"]
        check(wanted, f"the in-process Compute with h = {h!r} did not fail")
        if h:
            d.key("Return")
        else:
            program.press(texts["Compute"])
        box = wait_until(program.dialog, f"the error report for h = {h!r}")
        check(box.name == program.title, f"the error report's title is {box.name!r}, not {program.title!r}")
        wait_until(lambda: any(text_of(c) == wanted for c in descendants(box)),
                   f"the error report to say {wanted!r}")
        program.wait_active(title=program.title, what="the error report")
        d.key("Return")
        wait_until(lambda: program.dialog() is None, "the error report to close on Enter")
        check(program.results() == results, f"the failed Compute with h = {h!r} changed the results")
        check(program.fields() == fields, f"the failed Compute with h = {h!r} changed the fields")

    # Enter in h computes, with the N that "Ввести h" set.
    program.retype("Edit2", "1")
    d.key("Return")
    program.wait_results(expect.compute(True, program.fields()), "the finite-h result")


def plots_finite_h(d, expect, state):
    program = state["program"]
    results = program.results()
    _, fields = show_plot(program, expect, program.texts["HistoryPlot"], "Form5")
    close_plot(program)
    unchanged(program, fields, results, finite=True)

    # Form4 stays open behind the main window.
    state["Form4"], fields = show_plot(program, expect, program.texts["ProfilePlot"], "Form4")
    program.activate_main()
    unchanged(program, fields, results, finite=True)


def plot_follows_the_fields(d, expect, state):
    program = state["program"]
    before = expect.plot("Form4", program.fields())
    program.retype("Edit2", "20")
    plot = expect.plot("Form4", program.fields())
    check(expected_curve(plot)[1] != expected_curve(before)[1], "h = 1 and h = 20 draw the same curve")
    # Form4 is open already: the button brings it to the front.
    program.press(program.texts["ProfilePlot"])
    window = wait_for_curve(program, plot, "Form4, brought to the front, to show the curve of the new h")
    check(window == state["Form4"], "the plot button opened another Form4 window")
    program.activate_main()


def cancel_long_compute(d, expect, state):
    program = state["program"]
    texts = program.texts
    longest = "2147483647"
    # The largest N goes to the clipboard; pasted, it leaves the results of
    # the Compute before it shown, where typing would clear them.
    program.retype("Edit8", longest)
    d.key("ctrl+a", "ctrl+c", *desktop.typed_keys(texts["TermsFiniteH"]), "Return")
    wait_equal(lambda: program.fields()["Edit8"], texts["TermsFiniteH"], "N retyped")
    program.wait_results(expect.compute(True, program.fields()), "the result before the long Compute")
    results = program.results()
    d.key("ctrl+a", "ctrl+v")
    wait_equal(lambda: program.fields()["Edit8"], longest, "the pasted N")
    check(program.results() == results, "pasting N changed the results")

    def cancel_button(dialog):
        for c in descendants(dialog):
            if c.name == texts["ProgressCancel"]:
                return c
        return None

    for how in ("Esc", texts["ProgressCancel"]):
        program.press(texts["Compute"])
        dialog = wait_until(program.dialog, "the progress dialog of the long Compute")
        cancel = wait_until(lambda: cancel_button(dialog), f"the button {texts['ProgressCancel']!r}")
        if how == "Esc":
            program.wait_active(title=dialog.name, what="the progress dialog")
            d.key("Escape")
        else:
            program.click(cancel)
        wait_until(lambda: program.dialog() is None, f"the progress dialog to close on {how}")
        check(program.results() == results, f"the Compute cancelled with {how} changed the results")
        check(program.fields()["Edit8"] == longest, f"the Compute cancelled with {how} changed N")


def close_main_window(d, expect, state):
    program = state["program"]
    program.wait_active(program.main_id, what="the main window")
    program.close_active_window()
    try:
        code = d.process.wait(desktop.ACTION_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("the program goes on running after its main window was closed") from None
    check(code == 0, f"the program ended with exit code {code}")


if __name__ == "__main__":
    desktop.main([start_up, compute_infinite_h, plots_infinite_h, finite_h_with_error_reports,
                  plots_finite_h, plot_follows_the_fields, cancel_long_compute, close_main_window])
