"""The random actions of a soak run, each drawn from its own numbers (seed, index), so that a
seed always gives the same stream and any subset of a stream can be replayed."""

import os
import re
import time

from rng import Rng
from session import Failure, IDLE_PROMPT

# Commands the stream never types: QUIT ends the run (the last step does that), and the
# load test of two hundred bottles would turn every later action into a wait.
NEVER_TYPED = {"QUIT", "MANYBOTTLES"}
DIALOG_COMMANDS = ["LAYERS", "MATERIALS", "TEXTURES", "DRAFTING", "OSNAP", "SHAPEINFO", "DEFAULTMATERIALS"]
FILE_COMMANDS = ["SAVE", "SAVEAS", "OPEN"]
OK_TEXTS = {"ok", "&ok", "save", "&save", "yes", "&yes", "close", "&close", "open", "&open", "apply", "&apply"}
CANCEL_TEXTS = {"cancel", "&cancel", "no", "&no", "discard", "&discard"}

ACTIONS = [
    ("command", 34), ("view", 12), ("menu", 10), ("toolbar", 8), ("dialog", 6), ("undo", 6), ("file", 4),
    ("layers", 4), ("tab", 4), ("escape", 3), ("new", 2), ("grip", 2), ("customize", 2),
]


def keywords_of(prompt):
    """The keywords a prompt offers in its brackets ("[Close/Undo]")."""
    m = re.search(r"\[([^\]]*)\]", prompt or "")
    return [k for k in m.group(1).split("/") if k] if m else []


def number(rng, lo=-50.0, hi=150.0):
    value = rng.real(lo, hi)
    return ("%.0f" if rng.chance(0.5) else "%.2f") % value


class Driver:
    def __init__(self, session, seed, log=None):
        self.s = session
        self.seed = seed
        self.log = log or (lambda text: None)
        self.file_count = 0

    # ---- the stream
    def action(self, index):
        rng = Rng(self.seed, index)
        kind = rng.weighted(ACTIONS)
        self.log("%d %s" % (index, kind))
        getattr(self, "do_" + kind)(rng)
        self.s.settle()
        self.close_leftovers(rng)

    def close_leftovers(self, rng):
        """A menu or dialog the action left open is answered, so the next one starts clean."""
        for _ in range(3):
            s = self.s.state()
            if s["modal"] is None and not s["popup"]:
                return
            self.answer_open_windows(rng)

    # ---- typing at the command line
    def focus_command_line(self, rng, s=None):
        s = s or self.s.state()
        lines = self.s.controls(s, "cmdline")
        if lines and rng.chance(0.8):
            self.s.click_control(lines[0], rng)
        elif self.s.controls(s, "view"):
            # Keys typed over the view go to the command line too.
            self.s.x.move(*self.centre_of(self.s.controls(s, "view")[0]))

    def centre_of(self, c):
        x, y, w, h = c["rect"]
        return x + w // 2, y + h // 2

    def type_line(self, text):
        """Types a line and Enter; waits until the command line took it (it echoes each line
        in its log), a window opened, or it evidently went elsewhere."""
        before = self.s.state()["drawing"].get("logCount", 0)
        self.s.x.type(text)
        self.s.x.key("Return")
        self.s.wait_for(lambda s: s["drawing"].get("logCount", 0) != before or s["modal"] is not None
                        or s["popup"], 2.0)

    def ensure_drawing(self, rng=None):
        """Without a drawing there is no command line: File › New makes one, through its
        toolbar button, or through the menu when an earlier action hid that toolbar. With
        neither (the menu bar renamed away in Customize, and confirmed), a toolbar's menu
        shows the File toolbar again."""
        s = self.s.state()
        if self.s.controls(s, "cmdline"):
            return s
        buttons = [c for c in self.s.controls(s, "button") if c["text"] == "New"]
        if not buttons and not self.has_menu(s, "File"):
            s = self.show_toolbar(s, "File")
            buttons = [c for c in self.s.controls(s, "button") if c["text"] == "New"]
        if buttons:
            self.log("  button New")
            self.s.click_centre(buttons[0])
        else:
            self.choose_menu_entry(s, "File", "New drawing")
        return self.s.wait_for(lambda s: self.s.controls(s, "cmdline"), 30) or self.s.state()

    def has_menu(self, s, title):
        return any(c["text"].replace("&", "") == title for c in self.s.controls(s, "menubar-item"))

    def show_toolbar(self, s, name):
        """Shows the toolbar through the menu a right click on any toolbar's grip opens."""
        grips = self.s.controls(s, "grip")
        if not grips:
            raise Failure("driver", "no drawing, and neither a New button, a File menu nor a toolbar")
        self.log("  grip menu, entry %s" % name)
        x, y = self.centre_of(grips[0])
        self.s.x.click(x, y, 3)
        s = self.s.wait_for(lambda s: s["popup"], 5)
        entries = [c for c in self.s.controls(s, "menu-item") if c["text"].replace("&", "") == name] if s else []
        if not entries:
            raise Failure("driver", "no drawing, and the toolbar menu has no %s entry" % name)
        self.s.click_centre(entries[0])
        return self.s.wait_for(lambda s: not s["popup"] and
                               any(c["text"] == "New" for c in self.s.controls(s, "button")), 5) or self.s.state()

    def choose_menu_entry(self, s, title, entry):
        titles = [c for c in self.s.controls(s, "menubar-item") if c["text"].replace("&", "") == title]
        if not titles:
            raise Failure("driver", "no drawing, and neither a New button nor a %s menu" % title)
        self.log("  menu %s, entry %s" % (title, entry))
        self.s.click_centre(titles[0])
        s = self.s.wait_for(lambda s: s["popup"], 5)
        entries = [c for c in self.s.controls(s, "menu-item") if c["text"].replace("&", "") == entry] if s else []
        if not entries:
            raise Failure("driver", "no drawing, and the %s menu has no %s entry" % (title, entry))
        self.s.click_centre(entries[0])

    def type_command(self, rng, name):
        s = self.s.state()
        if s["modal"] is not None or s["popup"]:
            self.answer_open_windows(rng)
            s = self.s.state()
        s = self.ensure_drawing(rng)
        self.focus_command_line(rng, s)
        self.log("  type %s" % name)
        self.type_line(name if rng.chance(0.7) else name.lower())

    # ---- actions
    def do_command(self, rng):
        names = [c for c in self.s.commands if c not in NEVER_TYPED]
        self.type_command(rng, rng.pick(names))
        self.answer_prompts(rng, rng.between(1, 10))

    def do_dialog(self, rng):
        self.type_command(rng, rng.pick(DIALOG_COMMANDS))
        self.answer_prompts(rng, 4)

    def do_file(self, rng):
        self.type_command(rng, rng.pick(FILE_COMMANDS))
        self.answer_prompts(rng, 3)

    def do_new(self, rng):
        self.type_command(rng, "NEW")

    def do_undo(self, rng):
        s = self.ensure_drawing(rng)
        self.focus_command_line(rng, s)
        for _ in range(rng.between(1, 8)):
            if rng.chance(0.2):
                self.s.x.key("z", ctrl=True)
            else:
                self.type_line(rng.pick(["UNDO", "UNDO", "REDO"]))
            if rng.chance(0.5):
                self.s.settle()

    def do_escape(self, rng):
        for _ in range(rng.between(1, 3)):
            self.s.x.key("Escape")

    def do_view(self, rng):
        s = self.s.state()
        views = self.s.controls(s, "view")
        if not views:
            return self.do_new(rng)
        self.view_input(rng, views[0])

    def view_input(self, rng, view):
        x, y, w, h = view["rect"]
        px, py = x + rng.between(5, w - 5), y + rng.between(5, h - 5)
        what = rng.weighted([("click", 5), ("drag", 3), ("wheel", 3), ("middle", 1), ("right", 1), ("double", 1)])
        self.log("  view %s %d,%d" % (what, px, py))
        if what == "click":
            self.s.x.click(px, py)
        elif what == "double":
            self.s.x.click(px, py, double=True)
        elif what == "wheel":
            self.s.x.wheel(px, py, rng.pick([-3, -2, -1, 1, 2, 3]))
        elif what == "right":
            self.s.x.click(px, py, 3)
        else:
            qx, qy = x + rng.between(5, w - 5), y + rng.between(5, h - 5)
            self.s.x.drag(px, py, qx, qy, 2 if what == "middle" else 1)

    def do_menu(self, rng):
        s = self.s.state()
        titles = self.s.controls(s, "menubar-item")
        if not titles:
            return
        title = rng.pick(titles)
        self.log("  menu %s" % title["text"])
        self.s.click_control(title, rng)
        # Entries, and the entries of submenus, until something runs or the menu closes.
        for _ in range(3):
            s = self.s.state()
            if not s["popup"]:
                break
            entries = self.s.controls(s, "menu-item")
            if not entries or rng.chance(0.1):
                self.s.x.key("Escape")
                continue
            entry = rng.pick(entries)
            self.log("  entry %s" % entry["text"])
            self.s.click_control(entry, rng)
        self.s.settle()
        self.answer_prompts(rng, rng.between(0, 6))

    def do_toolbar(self, rng):
        s = self.s.state()
        views = [c["rect"] for c in self.s.controls(s, "view")]
        buttons = [c for c in self.s.controls(s, "button")]
        if not buttons:
            return
        button = rng.pick(buttons)
        self.log("  button %s" % button["text"])
        self.s.click_control(button, rng)
        self.s.settle()
        self.answer_prompts(rng, rng.between(0, 6))

    def do_layers(self, rng):
        s = self.s.state()
        combos = [c for c in self.s.controls(s, "combo") if c["rect"][1] < 200 or True]
        if not combos:
            return
        self.s.click_control(rng.pick(combos), rng)
        s = self.s.state()
        if s["popup"]:
            items = self.s.controls(s, "items")
            if items and rng.chance(0.85):
                self.s.click_control(items[0], rng)
            else:
                self.s.x.key("Escape")

    def do_tab(self, rng):
        s = self.s.state()
        tabs = self.s.controls(s, "tab")
        if tabs:
            self.s.click_control(rng.pick(tabs), rng)

    def do_grip(self, rng):
        s = self.s.state()
        grips = self.s.controls(s, "grip")
        if not grips:
            return
        g = rng.pick(grips)
        x, y, w, h = g["rect"]
        tx, ty = rng.between(0, 1599), rng.between(0, 1199)
        self.log("  drag grip %d,%d to %d,%d" % (x, y, tx, ty))
        self.s.x.drag(x + w // 2, y + h // 2, tx, ty, steps=12)

    def do_customize(self, rng):
        s = self.s.state()
        bars = self.s.controls(s, "grip") + self.s.controls(s, "menubar-item")
        if not bars:
            return
        self.s.click_control(rng.pick(bars), rng, button=3)
        s = self.s.state()
        if not s["popup"]:
            return
        entries = [c for c in self.s.controls(s, "menu-item") if c["text"].replace("&", "") == "Customize"]
        if entries and rng.chance(0.8):
            self.s.click_control(entries[0], rng)
        elif self.s.controls(s, "menu-item"):
            self.s.click_control(rng.pick(self.s.controls(s, "menu-item")), rng)
        self.s.settle()
        self.answer_open_windows(rng, tree_bias=True)

    # ---- answering a command
    def answer_prompts(self, rng, answers):
        for _ in range(answers):
            s = self.s.settle()
            if s["modal"] is not None or s["popup"]:
                self.answer_open_windows(rng)
                continue
            d = s["drawing"]
            if not d.get("running"):
                return
            self.answer_prompt(rng, d.get("prompt", ""), s)

    def answer_prompt(self, rng, prompt, s):
        keywords = keywords_of(prompt)
        selecting = "elect" in prompt
        table = [("point", 30), ("relative", 10), ("polar", 8), ("number", 12), ("keyword", 15 if keywords else 0),
                 ("click", 15), ("enter", 8), ("escape", 3)]
        if selecting:
            table += [("window", 15), ("click", 15)]
        kind = rng.weighted(table)
        views = self.s.controls(s, "view")
        self.log("  answer '%s' with %s" % (prompt, kind))
        if kind == "point":
            coords = [number(rng) for _ in range(3 if rng.chance(0.2) else 2)]
            self.type_line(",".join(coords))
        elif kind == "relative":
            self.type_line("@%s,%s" % (number(rng, -80, 80), number(rng, -80, 80)))
        elif kind == "polar":
            self.type_line("@%s<%s" % (number(rng, 0, 100), number(rng, -360, 360)))
        elif kind == "number":
            self.type_line(rng.pick([number(rng, 0, 100), number(rng, -10, 10), "0", "1", "2.5"]))
        elif kind == "keyword":
            word = rng.pick(keywords)
            capitals = "".join(ch for ch in word if ch.isupper())
            self.type_line(capitals if capitals and rng.chance(0.5) else word)
        elif kind == "click" and views:
            self.view_input(rng, views[0])
        elif kind == "window":
            self.type_line(rng.pick(["W", "C"]))
            self.type_line("-1000,-1000")
            self.type_line("1000,1000")
        elif kind == "enter":
            self.s.x.key("Return")
        else:
            self.s.x.key("Escape")

    # ---- menus and dialogs
    def answer_open_windows(self, rng, tree_bias=False):
        """Works in the open pop-up or modal window until it closes: edits at random, then OK,
        Cancel or Esc. Fails when it will not close."""
        for step in range(30):
            s = self.s.state()
            if s["modal"] is None and not s["popup"]:
                return
            if s["popup"]:
                self.answer_popup(rng, s)
            elif self.is_file_dialog(s):
                self.answer_file_dialog(rng, s)
            elif step < 12 and rng.chance(0.7):
                self.edit_dialog(rng, s, tree_bias)
            else:
                self.finish_dialog(rng, s)
            self.s.settle(5.0)
        for _ in range(5):
            s = self.s.state()
            if s["modal"] is None and not s["popup"]:
                return
            self.s.x.key("Escape")
            time.sleep(0.2)
        s = self.s.state()
        if s["modal"] is not None or s["popup"]:
            raise Failure("hang", "the window '%s' would not close" % s["modal"])

    def answer_popup(self, rng, s):
        entries = self.s.controls(s, "menu-item") + self.s.controls(s, "items")
        if entries and rng.chance(0.8):
            self.s.click_control(rng.pick(entries), rng)
        else:
            self.s.x.key("Escape")

    def is_file_dialog(self, s):
        modal = s["modal"] or ""
        return any(w["modal"] and w["class"] == "QFileDialog" for w in s["windows"]) and \
            any(w["title"] == modal and w["class"] == "QFileDialog" for w in s["windows"])

    def next_file(self, rng):
        names = ["a", "b", "drawing", "x y", "copy"]
        if self.file_count and rng.chance(0.4):
            index = rng.below(self.file_count)  # an earlier one again: OPEN finds it, SAVEAS asks to replace
        else:
            index = self.file_count
            self.file_count += 1
        return os.path.join(self.s.files, "%s%d.vxd" % (rng.pick(names), index))

    def answer_file_dialog(self, rng, s):
        if rng.chance(0.15):
            self.finish_dialog(rng, s, allow_ok=False)
            return
        path = self.next_file(rng)
        self.log("  file %s" % path)
        self.type_path(path)

    def type_path(self, path):
        edits = self.s.controls(self.s.state(), "edit")
        if edits:
            self.s.click_centre(edits[0])  # the file-name field
        self.s.x.key("a", ctrl=True)
        self.s.x.type(path)
        self.s.x.key("Return")
        # The dialog closes, or asks something, or stays (a file to open that is not there).
        self.s.wait_for(lambda s: not self.is_file_dialog(s) or s["popup"], 3.0)

    def edit_dialog(self, rng, s, tree_bias=False):
        controls = [c for c in self.s.controls(s) if c["kind"] in
                    ("button", "edit", "edit-combo", "combo", "items", "slider", "tab")]
        # OK and Cancel end the dialog: that is the finishing step's choice.
        controls = [c for c in controls if c["text"].lower() not in OK_TEXTS | CANCEL_TEXTS]
        if tree_bias:
            controls += [c for c in controls if c["kind"] == "items"] * 3
        if not controls:
            return self.finish_dialog(rng, s)
        c = rng.pick(controls)
        self.log("  edit %s '%s'" % (c["kind"], c["text"]))
        if c["kind"] in ("edit", "edit-combo"):
            self.s.click_control(c, rng)
            self.s.x.key("a", ctrl=True)
            self.s.x.type(rng.pick([number(rng, -10, 300), "0", "1", "-1", "abc", "New name", "", "1e9", "0.5"]))
            if rng.chance(0.3):
                self.s.x.key("Tab")
        elif c["kind"] == "items":
            what = rng.weighted([("click", 5), ("double", 2), ("keys", 3)])
            if what == "keys":
                self.s.click_control(c, rng)
                for _ in range(rng.between(1, 4)):
                    self.s.x.key(rng.pick(["Up", "Down", "Left", "Right", "Delete", "space", "Home", "End",
                                           "Return", "F2", "Insert"]))
            else:
                self.s.click_control(c, rng, double=(what == "double"))
        elif c["kind"] == "slider":
            self.s.click_control(c, rng)
        else:
            self.s.click_control(c, rng)

    def finish_dialog(self, rng, s, allow_ok=True):
        buttons = self.s.controls(s, "button")
        oks = [b for b in buttons if b["text"].lower() in OK_TEXTS]
        cancels = [b for b in buttons if b["text"].lower() in CANCEL_TEXTS]
        how = rng.weighted([("ok", 4 if allow_ok and oks else 0), ("cancel", 3 if cancels else 0), ("escape", 3)])
        self.log("  finish with %s" % how)
        if how == "ok":
            self.s.click_control(rng.pick(oks), rng)
        elif how == "cancel":
            self.s.click_control(rng.pick(cancels), rng)
        else:
            self.s.x.key("Escape")
