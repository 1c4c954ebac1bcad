"""The program as a screen reader finds it: its windows as frames, every
field and button by its name, the labels' texts as they change with the
mode, and the plot windows' descriptions."""

import pyatspi

import desktop
from desktop import check, wait_equal, wait_until
from program import FIELD_NAMES, FIELD_ROLES, Program, descendants, shown_text, text_of

BUTTONS = ("Compute", "ProfilePlot", "HistoryPlot", "EnterH", "BackToInfiniteH")
FIXED_LABELS = ("LabelL", "LabelB", "LabelD", "LabelA0", "LabelX", "LabelT", "LabelN", "LabelH")


def check_frame(window, what):
    role = window.getRole()
    check(role == pyatspi.ROLE_FRAME, f"{what} has the role {window.getRoleName()!r}, not frame")


def names_at_start_up(d, expect, state):
    program = state["program"] = Program(d, expect.texts())
    texts = program.texts
    program.main_id = program.wait_active(title=texts["Caption"], what="the main window")
    check_frame(program.main_window(), "the main window")
    fields = program.controls(FIELD_ROLES)
    missing = [name for name in FIELD_NAMES.values() if name not in fields]
    check(not missing, f"no field has the accessible name {missing}; the fields are named {sorted(fields)}")
    buttons = program.controls((pyatspi.ROLE_PUSH_BUTTON,))
    missing = [texts[k] for k in BUTTONS if texts[k] not in buttons]
    check(not missing, f"no button has the accessible name {missing}; the buttons are named {sorted(buttons)}")
    program.wait_labels(("StatementInfiniteH", "SchemeInfiniteH", *FIXED_LABELS), "the labels' texts")
    start = {"Edit2": texts["HInfinite"], "Edit5": texts["InitialA0"], "Edit8": texts["TermsInfiniteH"]}
    shown = {edit: text for edit, text in program.fields().items() if edit in start}
    check(shown == start, f"the fields read {shown} at start-up, not {start}")
    check(not program.finite_h(), "the h field is enabled at start-up")
    check(program.results() == ("", ""), "the result labels are not empty at start-up")


def texts_follow_the_mode(d, expect, state):
    program = state["program"]
    texts = program.texts
    program.press(texts["EnterH"])
    program.wait_labels(("StatementFiniteH", "SchemeFiniteH"), "the finite-h statement and scheme")
    wait_until(program.finite_h, "the h field enabled")
    check(program.fields()["Edit8"] == texts["TermsFiniteH"], "N is not set for finite h")
    program.press(texts["BackToInfiniteH"])
    program.wait_labels(("StatementInfiniteH", "SchemeInfiniteH"), "the infinite-h statement and scheme")
    wait_until(lambda: not program.finite_h(), "the h field disabled")


def plot_descriptions(d, expect, state):
    program = state["program"]
    texts = program.texts
    program.click(program.field("Edit1"))
    program.wait_focus("Edit1")
    program.type_worked_example()
    for finite, button, form in ((False, "ProfilePlot", "Form2"), (False, "HistoryPlot", "Form3"),
                                 (True, "ProfilePlot", "Form4"), (True, "HistoryPlot", "Form5")):
        if finite and not program.finite_h():
            program.press(texts["EnterH"])
            program.wait_focus("Edit2")
            d.key("1")
            wait_equal(lambda: program.fields()["Edit2"], "1", "h typed")
        plot = expect.plot(form, program.fields())
        check(plot["about"], f"the in-process {form} has no accessible description")
        program.press(texts[button])
        window = wait_until(lambda: d.window(plot["caption"], active=True), f"{form} shown and active")
        check_frame(window, form)
        wait_equal(lambda: window.description, plot["about"], f"{form}'s accessible description")
        wanted = shown_text(plot["description"])
        wait_until(lambda: any(text_of(c) == wanted for c in descendants(window)),
                   f"{form}'s description label to read {wanted!r}")
        program.close_active_window()
        program.wait_active(program.main_id, what="the main window")


if __name__ == "__main__":
    desktop.main([names_at_start_up, texts_follow_the_mode, plot_descriptions])
