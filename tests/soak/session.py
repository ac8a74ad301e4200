"""One soak run of the program: its own X server, HOME and XDG folders in a fresh temporary
folder, the program started there with its soak socket, and the oracles that watch it."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from probe import Probe, ProbeLost, ProbeTimeout
from xinput import XInput

# What a sanitizer or the program's own soak checks write when something is wrong.
_REPORT_PATTERNS = [
    re.compile(r"ERROR: AddressSanitizer"),
    re.compile(r"ERROR: LeakSanitizer"),
    re.compile(r"runtime error:"),
    re.compile(r"dravon soak check:"),
    re.compile(r"WARNING: ThreadSanitizer"),
]

IDLE_PROMPT = "Command>"
LEAK_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                                 "lsan-suppressions.txt")
# An answer later than the answer limit is slow and reported; with no answer within
# HANG_SECONDS the GUI thread's stack is sampled every RESAMPLE_SECONDS while the answer
# is still awaited. A thread found twice in the same place hangs; one that keeps moving is
# busy, and hangs only when still without an answer after GIVE_UP_SECONDS.
HANG_SECONDS = 30.0
RESAMPLE_SECONDS = 10.0
GIVE_UP_SECONDS = 300.0

_FRAME = re.compile(r"^#\d+\s+(?:0x[0-9a-f]+ in )?(.+?) \(")


def thread_frames(gdb_output, lwp):
    """The function of each frame of thread `lwp` in gdb's "thread apply all bt": a place
    compared by functions, not by addresses or arguments."""
    frames, inside = [], False
    for line in gdb_output.splitlines():
        if line.startswith("Thread "):
            inside = "(LWP %d)" % lwp in line
        elif inside:
            m = _FRAME.match(line)
            if m:
                frames.append(m.group(1))
    return tuple(frames)


class Failure(Exception):
    """An oracle failed: the kind (crash, hang, sanitizer, check, lost, close) and what was seen."""

    def __init__(self, kind, detail):
        super().__init__("%s: %s" % (kind, detail))
        self.kind = kind
        self.detail = detail

    def __reduce__(self):  # crosses from the seed's worker process
        return Failure, (self.kind, self.detail)


def _start_x_server():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 30
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline:
            server.kill()
            raise RuntimeError("the X server did not start")
        chunk = os.read(read_end, 16)
        if not chunk:
            server.kill()
            raise RuntimeError("the X server did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def launch_environment(base, display, home, runtime):
    """The program's environment for one run: the caller's, with the run's own display, home,
    XDG folders and soak socket."""
    env = dict(base)
    env.update({
        "DISPLAY": display,
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_RUNTIME_DIR": runtime,
        "DRAVON_SOAK_SOCKET": os.path.join(runtime, "soak"),
        "QT_QPA_PLATFORM": "xcb",
        "LIBGL_ALWAYS_SOFTWARE": "1",
        "LC_ALL": "C.UTF-8",
        # Qt's hashes in a fixed order: what it lists from them comes in the same order each run.
        "QT_HASH_SEED": "0",
        # Leaks checked at the end, but for those of other libraries the suppressions name;
        # __tls_get_addr left alone, as scripts/test-sanitize.sh says why.
        "ASAN_OPTIONS": base.get("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"),
        "LSAN_OPTIONS": base.get("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" % LEAK_SUPPRESSIONS),
        "UBSAN_OPTIONS": base.get("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1"),
        # As scripts/own-display.sh gives the tests: with no address, Qt's first accessibility
        # query has the bus library fork a bus launcher from the program's threads, and a child
        # forked under the address sanitizer can hang in its allocator.
        "DBUS_SESSION_BUS_ADDRESS": base.get("DBUS_SESSION_BUS_ADDRESS") or "unix:path=/nonexistent",
    })
    return env


class Session:
    def __init__(self, program, answer_limit=2.0, keep=False):
        self.program = os.path.abspath(program)
        self.answer_limit = answer_limit
        self.keep = keep
        self.root = tempfile.mkdtemp(prefix="dravon-soak-")
        self.files = os.path.join(self.root, "files")
        self.stderr_path = os.path.join(self.root, "program.log")
        self.server = self.proc = self.x = self.probe = None
        self.stderr_seen = 0
        self.last_state = None
        self.step = "start"  # the action under way, for the slow answers' report
        self.slow_answers = []  # (step, request, seconds, limit)

    # ---- start and stop
    def start(self):
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "runtime")
        for folder in (home, runtime, self.files):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        self.server, display = _start_x_server()
        env = launch_environment(os.environ, display, home, runtime)
        self.stderr_file = open(self.stderr_path, "wb")
        # Its working folder is the temporary one: a relative file name stays inside it.
        self.proc = subprocess.Popen([self.program], cwd=self.files, env=env, stdin=subprocess.DEVNULL,
                                     stdout=self.stderr_file, stderr=subprocess.STDOUT, start_new_session=True)
        self.x = XInput(display)
        try:
            self.probe = Probe(env["DRAVON_SOAK_SOCKET"], connect_seconds=120,
                               alive=lambda: self.proc.poll() is None)
        except ProbeTimeout as e:
            self.check_alive()
            raise Failure("start", str(e))
        # The program listens before its window is shown and answers once it is.
        self.commands = sorted(self.probe.ask("commands", 120)["commands"])
        # The start (the window shown, the graphics prepared) is no action: it is not timed.
        limit, self.answer_limit = self.answer_limit, HANG_SECONDS
        try:
            self.wait_for(lambda s: any(c["kind"] == "menubar-item" for c in s["controls"]), 60)
            time.sleep(1.0)
            self.state()
        finally:
            self.answer_limit = limit

    def stop(self):
        if self.probe:
            self.probe.close()
        if self.x:
            self.x.close()
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        if self.server:
            self.server.terminate()
            self.server.wait()
        if getattr(self, "stderr_file", None):
            self.stderr_file.close()

    def cleanup(self):
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)

    def save_stacks(self):
        """Every thread's stack of the running program (for a hang), in the run's folder."""
        if not self.proc or self.proc.poll() is not None or not shutil.which("gdb"):
            return None
        path = os.path.join(self.root, "stacks.txt")
        with open(path, "wb") as out:
            subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt"],
                           stdout=out, stderr=subprocess.STDOUT, timeout=120)
        return path

    def gui_stack(self):
        """The functions on the GUI (main) thread's stack now, or None when none can be taken."""
        if not self.proc or self.proc.poll() is not None or not shutil.which("gdb"):
            return None
        try:
            out = subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt"],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120).stdout
        except subprocess.TimeoutExpired:
            return None
        return thread_frames(out.decode(errors="replace"), self.proc.pid) or None

    # ---- oracles
    def check_alive(self):
        self.check_reports()
        code = self.proc.poll()
        if code is not None:
            self.check_reports()
            raise Failure("crash", "the program ended with %s%s" % (code, self.tail_of_log()))

    def tail_of_log(self, lines=30):
        try:
            with open(self.stderr_path, "rb") as f:
                text = f.read().decode(errors="replace").splitlines()
        except OSError:
            return ""
        return "\n" + "\n".join(text[-lines:]) if text else ""

    def check_reports(self):
        with open(self.stderr_path, "rb") as f:
            f.seek(self.stderr_seen)
            text = f.read()
        # Only whole lines: a report being written is read when complete.
        end = text.rfind(b"\n") + 1
        self.stderr_seen += end
        for line in text[:end].decode(errors="replace").splitlines():
            for pattern in _REPORT_PATTERNS:
                if pattern.search(line):
                    time.sleep(1.0)  # let the whole report reach the file
                    kind = "check" if "soak check" in line else "sanitizer"
                    raise Failure(kind, line + self.tail_of_log(60))

    def answer(self, request):
        """The answer to the request; fails when the program dies or its GUI thread hangs."""
        started = time.monotonic()
        self.probe.send(request)
        wait, previous = HANG_SECONDS, None
        while True:
            try:
                return self.probe.receive(request, wait)
            except ProbeLost as e:
                self.check_alive()
                raise Failure("hang", str(e))
            except ProbeTimeout:
                self.check_alive()
            waited = time.monotonic() - started
            stack = self.gui_stack()
            if stack is None:
                raise Failure("hang", "no answer to '%s' within %.0f s" % (request, waited))
            if stack == previous:
                raise Failure("hang", "no answer to '%s' within %.0f s, the GUI thread staying in %s"
                              % (request, waited, " < ".join(stack[:6])))
            if waited > GIVE_UP_SECONDS:
                raise Failure("hang", "no answer to '%s' within %.0f s, the GUI thread busy throughout (now in %s)"
                              % (request, waited, " < ".join(stack[:6])))
            wait, previous = RESAMPLE_SECONDS, stack

    def state(self, request="state"):
        """The program's state; fails when it is dead or hangs. A slow answer is noted."""
        self.check_alive()
        started = time.monotonic()
        s = self.answer(request)
        took = time.monotonic() - started
        # The limit is for the machine at rest: a machine busier than its cores stretches it.
        limit = self.answer_limit * max(1.0, os.getloadavg()[0] / len(os.sched_getaffinity(0)))
        if took > limit:
            self.slow_answers.append((self.step, request, took, limit))
        if s.get("faults"):
            raise Failure("check", s["faults"][0])
        self.last_state = s
        return s

    def wait_for(self, condition, seconds, poll=0.05):
        deadline = time.monotonic() + seconds
        while True:
            s = self.state()
            if condition(s):
                return s
            if time.monotonic() > deadline:
                return None
            time.sleep(poll)

    def settle(self, seconds=20.0):
        """Waits until the program rests: a dialog or menu is open, the command line is idle,
        or a command's prompt has stayed the same for a while (it waits for an answer)."""
        deadline = time.monotonic() + seconds
        previous = None
        stable = 0
        while True:
            s = self.state()
            d = s["drawing"]
            if s["modal"] is not None or s["popup"]:
                return s
            if not d.get("running") and not d.get("pendingInput"):
                return s
            key = (d.get("prompt"), len(d.get("log", [])), tuple(d.get("log", [])[-1:]), d.get("pendingInput"))
            stable = stable + 1 if key == previous else 0
            previous = key
            if stable >= 3 and not d.get("pendingInput"):
                return s
            if time.monotonic() > deadline:
                return s
            time.sleep(0.05)

    # ---- controls
    def controls(self, s, kind=None):
        """The enabled controls (of a kind) in an order of their own: the program lists them in
        an order that can differ between runs (its top-level windows come from a hash), and a
        seed must choose the same control in every run."""
        return sorted((c for c in s["controls"] if c["enabled"] and (kind is None or c["kind"] == kind)),
                      key=lambda c: (c["kind"], c["text"], c["rect"]))

    def click_control(self, c, rng, button=1, double=False):
        x, y, w, h = c["rect"]
        self.x.click(x + rng.between(1, max(1, w - 2)), y + rng.between(1, max(1, h - 2)), button, double)

    def click_centre(self, c):
        x, y, w, h = c["rect"]
        self.x.click(x + w // 2, y + h // 2)

    def click_uncovered(self, s, c):
        """Clicks the control where no other window lies over it, nearest its centre: a
        floating toolbar over the command line takes a click meant for the line (its Move
        button started MOVE, which then read the typed line as its selection). False, with
        no click, when other windows cover all of it."""
        point = uncovered_point(c["rect"], [w["rect"] for w in s["windows"]])
        if point is None:
            return False
        self.x.click(*point)
        return True


def _inside(px, py, rect):
    x, y, w, h = rect
    return x <= px < x + w and y <= py < y + h


def uncovered_point(rect, windows):
    """The point of `rect` nearest its centre that none of the windows lies over, but for
    a window holding all of it (its own), or None."""
    x, y, w, h = rect
    over = [r for r in windows
            if not (r[0] <= x and r[1] <= y and x + w <= r[0] + r[2] and y + h <= r[1] + r[3])]
    cx, cy = x + w // 2, y + h // 2
    points = sorted(((px, py) for px in range(x + 1, x + max(2, w - 1), 4)
                     for py in range(y + 1, y + max(2, h - 1), 4)),
                    key=lambda p: (abs(p[0] - cx) + abs(p[1] - cy), p))
    for px, py in [(cx, cy)] + points:
        if not any(_inside(px, py, r) for r in over):
            return px, py
    return None
