"""The program's windows as a user meets them: controls found in the
accessibility tree by the names a screen reader reads out, pressed and typed
into with the mouse and the keyboard, plots looked at on the screen."""

import os

import pyatspi

from desktop import ACTION_TIMEOUT, Failure, TimedOut, check, typed_keys, wait_equal, wait_until

FIELD_NAMES = {
    "Edit1": "L= толщина слоя",
    "Edit2": "h= коэффициент обмена на границе",
    "Edit3": "b= скорость убывания граничной концентрации",
    "Edit4": "D= коэффициент диффузии",
    "Edit5": "A0= начальная концентрация",
    "Edit6": "x= расстояние от непроницаемой стенки",
    "Edit7": "t= время",
    "Edit8": "N= количество суммируемых членов ряда",
}
FIELD_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
LABEL_ROLES = (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)
DIALOG_ROLES = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)

# L, b, D, x, t of the worked examples, in the order Enter walks the fields;
# A0 and N keep their start-up texts.
WORKED_EXAMPLE = {"Edit1": "1", "Edit3": "1", "Edit4": "1", "Edit6": "0.5", "Edit7": "0.1"}

# Where the result labels stand, from the L field's corner: they have no name
# of their own, only their text.
RESULT_LABEL_OFFSETS = {"Label10": (8 - 48, 328 - 224), "Label11": (16 - 48, 424 - 224)}


def children(accessible):
    return [c for c in (accessible.getChildAtIndex(i) for i in range(accessible.childCount)) if c is not None]


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def text_of(accessible):
    """What a screen reader reads as the text: the Text interface, else the name."""
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return accessible.name
    return text.getText(0, -1)


def shown_text(text):
    """A text of the program as its accessible text reads: CR as a line feed."""
    return text.replace("\r", "\n")


def has_state(accessible, state):
    return accessible.getState().contains(state)


class Program:
    def __init__(self, desktop, texts):
        self.desktop = desktop
        self.texts = texts  # from e2e_expect texts
        self.title = os.path.basename(desktop.program)  # the application's title
        self.main_id = None  # the main window's X window, once known
        # Where the main window's client area is on the screen, for the
        # extents a Wayland client gives: it does not know its position.
        self.origin = (0, 0)

    # -- finding ---------------------------------------------------------

    def main_window(self):
        window = self.desktop.window(self.texts["Caption"])
        check(window is not None, "the main window is not in the accessibility tree")
        return window

    def controls(self, roles):
        """The main window's controls of those roles, by accessible name."""
        return {c.name: c for c in children(self.main_window()) if c.getRole() in roles}

    def _named(self, roles, name, what):
        found = self.controls(roles)
        if name not in found:
            raise Failure(f"the main window has no {what} with the accessible name {name!r}; "
                          f"its {what}s are named {sorted(found)}")
        return found[name]

    def field(self, edit):
        return self._named(FIELD_ROLES, FIELD_NAMES[edit], "field")

    def button(self, caption):
        return self._named((pyatspi.ROLE_PUSH_BUTTON,), caption, "button")

    def result_label(self, label):
        x, y, _, _ = extents(self.field("Edit1"))
        dx, dy = RESULT_LABEL_OFFSETS[label]
        for child in children(self.main_window()):
            if child.getRole() in LABEL_ROLES and extents(child)[:2] == (x + dx, y + dy):
                return child
        raise Failure(f"no label where {label} stands")

    def dialog(self):
        """The program's message box or progress dialog, when one is shown."""
        for window in self.desktop.frames(self.desktop.app):
            if window.getRole() in DIALOG_ROLES and has_state(window, pyatspi.STATE_SHOWING):
                return window
        return None

    # -- reading -----------------------------------------------------------

    def fields(self):
        found = self.controls(FIELD_ROLES)
        missing = [name for name in FIELD_NAMES.values() if name not in found]
        check(not missing, f"the main window has no fields with the accessible names {missing}; "
                           f"its fields are named {sorted(found)}")
        return {edit: text_of(found[name]) for edit, name in FIELD_NAMES.items()}

    def results(self):
        return text_of(self.result_label("Label10")), text_of(self.result_label("Label11"))

    def label_texts(self):
        return [text_of(c) for c in children(self.main_window()) if c.getRole() in LABEL_ROLES]

    def wait_labels(self, keys, what):
        """Waits until labels read the texts of those keys of e2e_expect texts."""
        wanted = [shown_text(self.texts[k]) for k in keys]
        seen = [None]

        def shown():
            seen[0] = self.label_texts()
            return all(text in seen[0] for text in wanted)
        try:
            wait_until(shown, what)
        except TimedOut as failure:
            missing = [text for text in wanted if text not in seen[0]]
            raise Failure(f"{failure}: no label reads {missing}; the labels read {seen[0]}") from None

    def finite_h(self):
        return has_state(self.field("Edit2"), pyatspi.STATE_ENABLED)

    # -- doing -------------------------------------------------------------

    def click(self, accessible):
        x, y, w, h = extents(accessible)
        self.desktop.click(self.origin[0] + x + w // 2, self.origin[1] + y + h // 2)

    def press(self, caption):
        self.click(self.button(caption))

    def retype(self, edit, text):
        """Clicks into the field, deletes its text with Backspace, types `text`."""
        field = self.field(edit)
        old = text_of(field)
        self.click(field)
        self.wait_focus(edit)
        self.desktop.key("End", *["BackSpace"] * len(old))
        self.desktop.type(text)
        wait_until(lambda: text_of(self.field(edit)) == text, f"{edit} to read {text!r}")

    def type_worked_example(self):
        """Types L, b, D, x, t with Enter after each, from where the focus is;
        the last Enter computes."""
        keys = []
        for text in WORKED_EXAMPLE.values():
            keys += [*typed_keys(text), "Return"]
        self.desktop.key(*keys)
        wait_equal(lambda: {edit: self.fields()[edit] for edit in WORKED_EXAMPLE}, WORKED_EXAMPLE,
                   "the fields to read what was typed")

    def wait_focus(self, edit):
        wait_until(lambda: has_state(self.field(edit), pyatspi.STATE_FOCUSED), f"the focus in {edit}")

    def wait_active(self, window_id=None, title=None, what="the window"):
        """Waits until the window manager has that window active; returns its id."""
        def active():
            ident, name = self.desktop.active_window()
            if ident and (window_id is None or ident == window_id) and (title is None or name == title):
                return ident
            return None
        return wait_until(active, what + " to be the active window")

    def wait_results(self, expected, what):
        wait_equal(self.results, (shown_text(expected["Label10"]), shown_text(expected["Label11"])), what)

    def activate_main(self):
        """Back to the main window, as from a task bar."""
        self.desktop.x(["xdotool", "windowactivate", str(self.main_id)])
        self.wait_active(self.main_id, what="the main window")

    def close_active_window(self):
        self.desktop.key("alt+F4")


# -- the plots on the screen -----------------------------------------------

def black_pixels(image, origin, square):
    """The black pixels of the square (client coordinates, edges included) of
    a window whose client area starts at `origin` in `image`."""
    width, height, pixels = image
    ox, oy = origin
    left, top, right, bottom = square
    check(0 <= ox + left and ox + right < width and 0 <= oy + top and oy + bottom < height,
          f"the plot's square is not on the screen (client area at {origin})")
    black = set()
    for y in range(top, bottom + 1):
        start = ((oy + y) * width + ox + left) * 3
        row = pixels[start:start + (right - left + 1) * 3]
        for i in range(0, len(row), 3):
            if row[i] == 0 and row[i + 1] == 0 and row[i + 2] == 0:
                black.add((left + i // 3, y))
    return black


def expected_curve(plot):
    """The square and its black pixels in the in-process rendering."""
    square = tuple(int(plot[k]) for k in ("left", "top", "right", "bottom"))
    curve = black_pixels(plot["image"], (0, 0), square)
    check(curve, "the in-process rendering has no curve in the square")
    return square, curve


def wait_for_curve(program, plot, what, timeout=ACTION_TIMEOUT):
    """Waits until the active window is a plot window that shows the curve of
    the in-process rendering; returns its X id."""
    square, curve = expected_curve(plot)
    last = {}

    def shown():
        ident, title = program.desktop.active_window()
        if not ident or ident == program.main_id or title != plot["caption"]:
            last["why"] = f"the active window is {title!r}"
            return None
        origin = program.desktop.client_origin(ident)  # past the frame
        image = program.desktop.screenshot()
        black = black_pixels(image, origin, square)
        last.update(why=f"{len(curve - black)} of the curve's {len(curve)} pixels not black, "
                        f"{len(black - curve)} other pixels black (client area at {origin})",
                    image=image)
        return ident if black == curve else None
    try:
        return wait_until(shown, what, timeout)
    except TimedOut as failure:
        saved = ""
        if "image" in last:
            saved = os.path.join(program.desktop.work, "screen.ppm")
            width, height, pixels = last["image"]
            with open(saved, "wb") as f:
                f.write(b"P6 %d %d 255\n" % (width, height) + pixels)
            saved = f" (the screen is in {saved})"
        raise Failure(f"{failure}: {last.get('why')}{saved}") from None
