#!/usr/bin/env python3
"""Seeded random-input soak run of Dravon CAD through its real window.

Each seed starts the program on an X server of its own, with HOME and the XDG folders in a
fresh temporary folder, and sends a stream of real X input (XTest) drawn from the seed. After
every action: the program is alive, no sanitizer or soak check spoke, and the GUI answers in
time (a slow answer is reported, a hung GUI thread fails the seed). At the end of each seed: nothing lost through SAVEAS, UNDO to the start, REDO to the end,
SAVEAS and OPEN; then the program closes normally. A failing seed prints a line that replays it.
"""

import argparse
import base64
import gzip
import concurrent.futures
import filecmp
import multiprocessing
import os
import re
import signal
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import Driver  # noqa: E402
from rng import Rng  # noqa: E402
from session import Failure, IDLE_PROMPT, Session  # noqa: E402


def replay_command(args, seed, indices):
    build = os.environ.get("DRAVON_BUILD_DIR")
    prefix = "DRAVON_BUILD_DIR=%s " % build if build else ""
    if indices == list(range(len(indices))):
        return "%sbash scripts/soak.sh --seed %d --actions %d" % (prefix, seed, len(indices))
    return "%sbash scripts/soak.sh --seed %d --only %s" % (prefix, seed, ",".join(map(str, indices)))


CLOSE_SECONDS = 180

_SHAPE = re.compile(rb"<shape>([^<]*)</shape>")


def _shape_text(match):
    """A solid's shape as the kernel's text: its numbers are compared as numbers."""
    try:
        text = gzip.decompress(base64.b64decode(match.group(1)))
        text = re.sub(rb"[ \t]+", b" ", text)  # numbers are aligned in columns
        # A shape's flags (free, modified, checked, orientable, closed, infinite, convex):
        # "checked" only says a validity check has run on it since, as reading does.
        text = re.sub(rb"(?m)^([01]{2})[01]([01]{4})$", rb"\1c\2", text)
        return b"<shape>" + text + b"</shape>"
    except (ValueError, OSError):
        return match.group(0)


_NUMBER = re.compile(rb"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?")


def read_back_differences(written, read_and_written):
    """Where a drawing read and written again differs from the file it was read from, beyond
    two rules of reading: a layer's empty line weight reads as 0, and directions are made
    unit vectors again (by the kernel, which may move their last bit). Empty when the same."""
    with open(written, "rb") as f:
        a = f.read().replace(b'<LineWeight value="" />', b'<LineWeight value="0" />')
    with open(read_and_written, "rb") as f:
        b = f.read()
    if a == b:
        return []
    a, b = _SHAPE.sub(_shape_text, a), _SHAPE.sub(_shape_text, b)
    if _NUMBER.sub(b"#", a) != _NUMBER.sub(b"#", b):
        return ["the files differ in more than their numbers"]
    faults = []
    for x, y in zip(_NUMBER.findall(a), _NUMBER.findall(b)):
        fx, fy = float(x), float(y)
        if abs(fx - fy) > 1e-12 * max(1.0, abs(fx), abs(fy)):
            faults.append("%s became %s" % (x.decode(), y.decode()))
    return faults


class EndChecks:
    """Nothing lost, then a normal close."""

    def __init__(self, session, driver, seed):
        self.s = session
        self.d = driver
        self.rng = Rng(seed, 1 << 40)

    def to_command_line(self):
        for _ in range(20):
            s = self.s.settle(10)
            if s["modal"] is not None or s["popup"]:
                self.d.answer_open_windows(self.rng)
                continue
            d = s["drawing"]
            if not d.get("running") and not d.get("pendingInput"):
                return s
            lines = self.s.controls(s, "cmdline")
            if lines:
                self.s.click_uncovered(s, lines[0])  # keys go where the focus is
            self.s.x.key("Escape")
            time.sleep(0.1)
        raise Failure("hang", "the command line never came back to '%s' (prompt '%s')"
                      % (IDLE_PROMPT, self.s.state()["drawing"].get("prompt")))

    def run_idle(self, line, seconds=60):
        """Types a command at the idle command line and waits until it has ended."""
        self.to_command_line()
        s = self.d.ensure_drawing()
        lines = self.s.controls(s, "cmdline")
        if lines:
            self.s.click_uncovered(s, lines[0])
        self.d.type_line(line)
        time.sleep(0.1)

    def wait_idle(self, seconds=120):
        s = self.s.wait_for(lambda s: s["modal"] is not None or s["popup"] or
                            (not s["drawing"].get("running") and not s["drawing"].get("pendingInput")), seconds)
        if s is None:
            raise Failure("hang", "a command did not end within %d s" % seconds)
        return s

    def file_dialog(self, path):
        s = self.s.wait_for(lambda s: s["modal"] is not None, 20)
        if s is None or not self.d.is_file_dialog(s):
            raise Failure("lost", "no file dialog came up (%s)" % (s and s["modal"]))
        self.d.type_path(path)
        # A file that exists is replaced, when asked.
        for _ in range(20):
            s = self.s.wait_for(lambda s: not self.d.is_file_dialog(s), 30) or self.s.state()
            s = self.wait_idle()
            if s["modal"] is None:
                return
            if self.d.is_file_dialog(s):
                raise Failure("lost", "the file dialog did not take %s: %s" % (path, s["drawing"].get("log")))
            yes = [b for b in self.s.controls(s, "button") if b["text"].replace("&", "").lower() == "yes"]
            if not yes:
                raise Failure("lost", "unexpected window '%s' after choosing %s" % (s["modal"], path))
            self.s.click_centre(yes[0])
        raise Failure("hang", "the file dialog for %s would not close" % path)

    def save_as(self, path):
        self.run_idle("SAVEAS")
        self.file_dialog(path)
        self.wait_idle()
        if not os.path.isfile(path):
            raise Failure("lost", "SAVEAS wrote no %s: %s" % (path, self.s.state()["drawing"].get("log")))

    def step_history(self, command, done_message):
        for _ in range(100000):
            self.run_idle(command)
            s = self.wait_idle()
            log = s["drawing"].get("log", [])
            if log and log[-1].strip() == done_message:
                return
            if s["modal"] is not None:
                raise Failure("lost", "%s opened '%s'" % (command, s["modal"]))
        raise Failure("lost", "%s never reached '%s'" % (command, done_message))

    def busiest_tab(self):
        """Shows the drawing with the longest undo history: the one with the most to lose."""
        tabs = self.s.controls(self.s.state(), "tab")
        best, most = None, -1
        for tab in tabs:
            self.s.click_centre(tab)
            time.sleep(0.3)  # the panes follow the tab
            s = self.s.state()
            undo = s["drawing"].get("undo", 0) + s["drawing"].get("redo", 0)
            if undo > most:
                best, most = tab, undo
        if best is not None:
            self.s.click_centre(best)
            time.sleep(0.2)

    def nothing_lost(self):
        self.to_command_line()
        self.busiest_tab()
        self.to_command_line()
        # What was undone before stays undone in A only if REDO cannot bring it back: start at the top.
        self.step_history("REDO", "LAST COMMAND DIDN'T UNDO THINGS")
        a, b, c = (os.path.join(self.s.files, "end-%s.vxd" % n) for n in "abc")
        self.save_as(a)
        self.step_history("UNDO", "NOTHING TO UNDO")
        self.step_history("REDO", "LAST COMMAND DIDN'T UNDO THINGS")
        self.save_as(b)
        if not filecmp.cmp(a, b, shallow=False):
            raise Failure("lost", "after UNDO to the start and REDO to the end the drawing differs: %s %s" % (a, b))
        self.run_idle("OPEN")
        self.file_dialog(a)
        if not self.s.wait_for(lambda s: s["drawing"].get("file") == a and not s["drawing"].get("running")
                               and not s["drawing"].get("reading"), 120):
            raise Failure("lost", "OPEN did not open %s: %s" % (a, self.s.state()["drawing"].get("log")))
        self.save_as(c)
        differences = read_back_differences(a, c)
        if differences:
            raise Failure("lost", "%s opened and saved again as %s differs: %s" % (a, c, "; ".join(differences[:5])))

    def close(self):
        # QUIT leaves the program running; a person closes the main window.
        self.to_command_line()
        main = [w for w in self.s.state()["windows"] if w["title"] == "Dravon CAD"]
        if not main:
            raise Failure("close", "no main window to close")
        self.s.x.close_window(int(main[0]["id"]))
        # The leak check runs as the program ends: on a loaded machine a sanitizer build's
        # check of a long run takes tens of seconds.
        deadline = time.monotonic() + CLOSE_SECONDS
        s = None
        while time.monotonic() < deadline:
            code = self.s.proc.poll()
            if code is not None:
                self.s.check_reports()
                if code != 0:
                    raise Failure("close", "the program ended with %d%s" % (code, self.s.tail_of_log()))
                return
            try:
                s = self.s.probe.ask("state", self.s.answer_limit)
            except Exception:
                time.sleep(0.1)  # closing: the socket goes with the window
                continue
            if s["modal"] is not None:
                if self.d.is_file_dialog(s):
                    self.d.type_path(os.path.join(self.s.files, "closing%d.vxd" % self.rng.below(1000)))
                else:
                    buttons = [b for b in self.s.controls(s, "button")
                               if b["text"].replace("&", "").lower() in ("save", "discard")]
                    if buttons:
                        self.s.click_centre(self.rng.pick(buttons))
            time.sleep(0.2)
        seen = s and {"modal": s["modal"], "windows": [w["title"] for w in s["windows"]], "drawing": s["drawing"]}
        raise Failure("close", "the program did not end within %d s of QUIT; last seen: %s" % (CLOSE_SECONDS, seen))


def run_seed(args, seed, indices, shrinking=False):
    """Runs the actions and the end checks. Returns (failure or None, index, action seconds, log,
    the run's folder, the slow answers)."""
    session = Session(args.program, answer_limit=args.answer_limit, keep=args.keep)
    log_lines = []
    index = -1
    started = time.monotonic()
    acted = 0.0
    try:
        session.start()
        driver = Driver(session, seed, log_lines.append)
        started = time.monotonic()
        for index in indices:
            session.step = index
            driver.action(index)
            if index % 5 == 4:
                session.state("check")
        acted = time.monotonic() - started
        index = session.step = "end"
        end = EndChecks(session, driver, seed)
        end.nothing_lost()
        end.close()
        return None, index, acted, log_lines, session.root, session.slow_answers
    except Failure as f:
        if f.kind in ("hang", "close"):
            stacks = session.save_stacks()
            if stacks:
                f = Failure(f.kind, f.detail + "\n  the program's stacks: " + stacks)
        return f, index, acted or time.monotonic() - started, log_lines, session.root, session.slow_answers
    except Exception as e:  # a fault of the driver itself, reported as such
        return Failure("driver", "%s\n%s" % (e, traceback.format_exc())), index, time.monotonic() - started, \
            log_lines, session.root, session.slow_answers
    finally:
        session.stop()
        if args.keep:
            with open(os.path.join(session.root, "actions.txt"), "w") as f:
                f.write("\n".join(log_lines) + "\n")
        if not args.keep and not shrinking:
            session.cleanup()


def shrink(args, seed, indices, failure):
    """Drops actions while the same kind of failure still comes: a short reproduction."""
    deadline = time.monotonic() + args.shrink_minutes * 60
    last = indices[-1]
    current = indices[:-1]
    chunk = max(1, len(current) // 2)
    while chunk >= 1 and time.monotonic() < deadline:
        removed_any = False
        start = 0
        while start < len(current) and time.monotonic() < deadline:
            trial = current[:start] + current[start + chunk:]
            f, *_ = run_seed(args, seed, trial + [last], shrinking=True)
            if f is not None and f.kind == failure.kind:
                current = trial
                removed_any = True
                print("  shrinking seed %d: %d actions" % (seed, len(current) + 1), flush=True)
            else:
                start += chunk
        if not removed_any:
            chunk //= 2
    return current + [last]


def slow_report(slow_answers):
    """The slow answers of a seed, slowest first: none fails it, a machine under load gives them."""
    if not slow_answers:
        return ""
    ranked = sorted(slow_answers, key=lambda a: -a[2])
    shown = ", ".join("'%s' after %.1f s (limit %.1f s) at action %s" % (request, took, limit, step)
                      for step, request, took, limit in ranked[:5])
    more = " and %d more" % (len(ranked) - 5) if len(ranked) > 5 else ""
    return "; %d slow answer%s: %s%s" % (len(ranked), "" if len(ranked) == 1 else "s", shown, more)


def report(args, seed, result):
    failure, index, acted, log_lines, root, slow_answers = result
    if failure is None:
        return True
    print("SOAK FAILURE seed %d at action %s: %s" % (seed, index, failure), flush=True)
    if slow_answers:
        print("  before it" + slow_report(slow_answers), flush=True)
    print("  last actions:\n    " + "\n    ".join(log_lines[-15:]), flush=True)
    count = (index + 1) if isinstance(index, int) else args.actions
    print("  replay: " + replay_command(args, seed, list(range(count)) if not args.only else args.only), flush=True)
    if args.keep:
        print("  files kept in " + root, flush=True)
    return False


def seed_worker(args, seed):
    # Stopped from outside: the program and its X server go with the seed.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    indices = args.only if args.only else list(range(args.actions))
    started = time.monotonic()
    result = run_seed(args, seed, indices)
    return seed, result, len(indices), time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the dravon program to run")
    parser.add_argument("--seeds", type=int, default=3, help="how many seeds (from --first-seed on)")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--seed", type=int, help="run this one seed")
    parser.add_argument("--actions", type=int, default=200, help="actions per seed")
    parser.add_argument("--only", help="comma-separated action indices to replay (with --seed)")
    parser.add_argument("--minutes", type=float, help="keep starting seeds until this time is up")
    parser.add_argument("--jobs", type=int, default=1, help="seeds run at once")
    parser.add_argument("--answer-limit", type=float, default=2.0,
                        help="seconds after which an answer is reported as slow (at rest; stretched by the load)")
    parser.add_argument("--shrink", action="store_true", help="shrink a failing seed's actions")
    parser.add_argument("--shrink-minutes", type=float, default=15)
    parser.add_argument("--keep", action="store_true", help="keep each seed's temporary folder")
    args = parser.parse_args()
    args.only = [int(i) for i in args.only.split(",")] if args.only else None
    if args.only and args.seed is None:
        parser.error("--only needs --seed")

    if args.seed is not None:
        seeds = iter([args.seed])
    elif args.minutes:
        seeds = iter(range(args.first_seed, args.first_seed + 1000000))
    else:
        seeds = iter(range(args.first_seed, args.first_seed + args.seeds))
    deadline = time.monotonic() + args.minutes * 60 if args.minutes else None

    total_seeds = total_actions = 0
    total_seconds = 0.0
    total_slow = 0
    failed = []
    def stop(*_):
        for child in multiprocessing.active_children():
            child.terminate()
        sys.exit(1)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    context = multiprocessing.get_context("fork")
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs, mp_context=context) as pool:
        running = set()

        def submit_next():
            if deadline and time.monotonic() > deadline:
                return False
            seed = next(seeds, None)
            if seed is None:
                return False
            running.add(pool.submit(seed_worker, args, seed))
            return True

        for _ in range(args.jobs):
            if not submit_next():
                break
        while running:
            done, _ = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                running.remove(future)
                seed, result, count, seconds = future.result()
                failure, index, acted = result[0], result[1], result[2]
                total_seeds += 1
                total_actions += count if failure is None else (index + 1 if isinstance(index, int) else count)
                total_seconds += acted
                total_slow += len(result[5])
                if report(args, seed, result):
                    print("seed %d: %d actions, nothing lost, closed normally (%.0f s)%s"
                          % (seed, count, seconds, slow_report(result[5])), flush=True)
                else:
                    failed.append((seed, result))
                submit_next()

    print("soak: %d seeds, %d actions, %.1f minutes of actions, %d slow answers, %d failed"
          % (total_seeds, total_actions, total_seconds / 60, total_slow, len(failed)), flush=True)
    if failed and args.shrink:
        for seed, result in failed:
            failure, index = result[0], result[1]
            if not isinstance(index, int):
                continue
            indices = args.only if args.only else list(range(index + 1))
            short = shrink(args, seed, indices, failure)
            print("shrunk seed %d to %d actions: %s" % (seed, len(short), replay_command(args, seed, short)),
                  flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
