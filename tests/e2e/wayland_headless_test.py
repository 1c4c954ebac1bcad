"""The program on a Wayland compositor without a seat (weston headless),
where no window is ever activated: the start-up texts are there all the
same, and a Compute run from a screen reader finds its N."""

import pyatspi

import desktop
from desktop import check
from program import WORKED_EXAMPLE, Program, has_state


def start_up_texts(d, expect, state):
    program = state["program"] = Program(d, expect.texts())
    texts = program.texts
    program.wait_labels(("StatementInfiniteH", "SchemeInfiniteH"), "the statement and the scheme")
    start = {"Edit2": texts["HInfinite"], "Edit5": texts["InitialA0"], "Edit8": texts["TermsInfiniteH"]}
    shown = {edit: text for edit, text in program.fields().items() if edit in start}
    check(shown == start, f"the fields read {shown} at start-up, not {start}")
    # What makes this session what it is: nothing activates the window.
    check(not has_state(program.main_window(), pyatspi.STATE_ACTIVE), "the main window is active")


def compute_from_a_screen_reader(d, expect, state):
    program = state["program"]
    for edit, text in WORKED_EXAMPLE.items():
        program.field(edit).queryEditableText().setTextContents(text)
    fields = program.fields()
    check(all(fields[edit] == text for edit, text in WORKED_EXAMPLE.items()),
          f"the fields read {fields} after they were set")
    button = program.button(program.texts["Compute"]).queryAction()
    button.doAction(next(i for i in range(button.nActions) if button.getName(i) in ("Press", "press", "click")))
    program.wait_results(expect.compute(False, fields), "the result of the worked example")


if __name__ == "__main__":
    desktop.main([start_up_texts, compute_from_a_screen_reader], session="weston-headless")
