"""The soak driver's way to a drawing when the program has none open: the New button, the
File menu, or, with neither, the File toolbar shown again from a toolbar's menu."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from actions import Driver  # noqa: E402
from rng import Rng  # noqa: E402
from session import Failure, Session  # noqa: E402


def control(kind, text="", rect=(0, 0, 10, 10)):
    return {"kind": kind, "text": text, "rect": list(rect), "enabled": True}


class FakeWindow:
    """The program's window with the File toolbar hidden and no File menu: a right click on
    a grip opens the toolbar menu, its File entry shows the toolbar, New opens a drawing."""

    GRIP = (100, 200, 10, 30)
    FILE_ENTRY = (300, 400, 80, 20)
    NEW = (500, 40, 20, 20)

    def __init__(self, grips=True):
        self.grips = grips
        self.popup = self.file_shown = self.drawing = False
        self.clicks = []
        self.x = self

    # the session's face
    def state(self, *_):
        controls = [control("grip", rect=self.GRIP)] if self.grips else []
        if self.popup:
            controls.append(control("menu-item", "File", self.FILE_ENTRY))
        if self.file_shown:
            controls.append(control("button", "New", self.NEW))
        if self.drawing:
            controls.append(control("cmdline"))
        return {"controls": controls, "popup": self.popup, "modal": None, "drawing": {}}

    def controls(self, s, kind=None):
        return [c for c in s["controls"] if kind is None or c["kind"] == kind]

    def wait_for(self, condition, seconds):
        s = self.state()
        return s if condition(s) else None

    def click_centre(self, c):
        x, y, w, h = c["rect"]
        self.click(x + w // 2, y + h // 2)

    # the X input's face
    def click(self, x, y, number=1, double=False):
        self.clicks.append((x, y, number))
        inside = lambda r: r[0] <= x < r[0] + r[2] and r[1] <= y < r[1] + r[3]  # noqa: E731
        if number == 3 and self.grips and inside(self.GRIP):
            self.popup = True
        elif number == 1 and self.popup and inside(self.FILE_ENTRY):
            self.popup, self.file_shown = False, True
        elif number == 1 and self.file_shown and inside(self.NEW):
            self.drawing = True


class EnsureDrawingTest(unittest.TestCase):
    def test_with_no_new_button_and_no_file_menu_a_toolbar_menu_shows_the_file_toolbar(self):
        window = FakeWindow()
        s = Driver(window, seed=1).ensure_drawing()
        self.assertTrue(window.controls(s, "cmdline"))
        self.assertEqual([number for *_, number in window.clicks], [3, 1, 1])

    def test_with_no_toolbar_either_it_says_so(self):
        with self.assertRaises(Failure) as raised:
            Driver(FakeWindow(grips=False), seed=1).ensure_drawing()
        self.assertIn("nor a toolbar", raised.exception.detail)


class StableChoiceTest(unittest.TestCase):
    def test_a_seed_chooses_the_same_control_whatever_order_the_program_lists_them_in(self):
        listed = [control("button", "Open", (40, 5, 20, 20)), control("grip", rect=(0, 0, 10, 30)),
                  control("button", "New", (5, 5, 20, 20)), control("button", "New", (900, 5, 20, 20)),
                  control("menubar-item", "File"), control("button", "Save", (70, 5, 20, 20))]
        chosen = set()
        for order in (listed, listed[::-1], listed[2:] + listed[:2]):
            buttons = Session.controls(None, {"controls": order}, "button")
            everything = Session.controls(None, {"controls": order})
            chosen.add((Rng(7, 3).pick(buttons)["rect"][0], Rng(7, 4).pick(everything)["rect"][0]))
        self.assertEqual(len(chosen), 1)


if __name__ == "__main__":
    unittest.main()
