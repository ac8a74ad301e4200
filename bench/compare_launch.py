#!/usr/bin/env python3
"""Launch to drawing on screen, side by side with LibreCAD.

Writes N short lines (the benchmarks' lines: line i from (i % 1000, i / 1000) to
half a unit up and right of it) as our drawing file and as a DXF, and starts each
program with its file on the command line, each run on an Xvfb of its own and with
its settings in a fresh folder. Both programs are timed alike: from the launch to
the last change of the screen before it stays unchanged for --quiet seconds while
the program is idle; the screen is read from Xvfb's frame buffer file. With --warm,
each program keeps one settings folder (caches included, such as Mesa's compiled
shaders) for all its runs and is launched once untimed first: a user's later
launches rather than the first one after installing. The peak
resident memory is the program's VmHWM, read just before it is ended.
A run whose last screen hardly differs from the program's own start-up screen did
not show the drawing and is reported as a failure.

    bench/compare_launch.py --lines 0,150000,1000000 --runs 5

Needs Xvfb, the built program (build/app/dravon) and the bench tool that writes
the drawing (build/bench/write_lines_drawing), and LibreCAD (apt-get install
librecad). Standard library only; not run by CI.
"""
import argparse
import collections
import mmap
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN = (1600, 1200)
POLL_S = 0.02


def write_dxf(lines, path):
    with open(path, "w", encoding="ascii") as out:
        out.write("0\nSECTION\n2\nENTITIES\n")
        for i in range(lines):
            x, y = i % 1000, i // 1000
            out.write(f"0\nLINE\n8\n0\n10\n{x}\n20\n{y}\n30\n0\n11\n{x + 0.5}\n21\n{y + 0.5}\n31\n0\n")
        out.write("0\nENDSEC\n0\nEOF\n")


def write_drawing(writer, lines, path):
    subprocess.run([writer, str(lines), path], check=True)


class Screen:
    """An Xvfb whose frame buffer is a file this script reads without asking the server."""

    def __init__(self, folder):
        self.folder = folder
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN,
             "-fbdir", folder, "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as number:
            self.display = ":" + number.readline().strip()
        if self.display == ":":
            raise RuntimeError("Xvfb did not start")
        self.file = open(os.path.join(folder, "Xvfb_screen0"), "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, prot=mmap.PROT_READ)
        header = self.map[:4 * 25]
        field = lambda n: int.from_bytes(header[4 * n:4 * n + 4], "big")
        self.pixels_at = field(0) + 12 * field(19)  # header, then the colour map

    def checksum(self):
        return zlib.crc32(self.map)

    def pixels(self):
        return self.map[self.pixels_at:self.pixels_at + 4 * SCREEN[0] * SCREEN[1]]

    def sample(self, step=7):
        """Every step-th pixel of the screen."""
        return self.pixels()[::4 * step]

    def save(self, path):
        with open(path, "wb") as out:
            out.write(self.map[:])

    def close(self):
        self.map.close()
        self.file.close()
        self.server.terminate()
        self.server.wait()


def is_caret(a, b):
    """Whether two screens differ in a blinking text cursor at most: in a box of
    at most 4 pixels across and 40 down."""
    row = 4 * SCREEN[0]
    rows = [y for y in range(SCREEN[1]) if a[y * row:(y + 1) * row] != b[y * row:(y + 1) * row]]
    if not rows or rows[-1] - rows[0] >= 40:
        return not rows
    left, right = SCREEN[0], 0
    for y in rows:
        ra, rb = a[y * row:(y + 1) * row], b[y * row:(y + 1) * row]
        lo, hi = 0, SCREEN[0]  # the first differing pixel: the rows agree before lo
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if ra[:4 * mid] == rb[:4 * mid]:
                lo = mid
            else:
                hi = mid
        left = min(left, lo)
        lo, hi = 0, SCREEN[0]  # the last one: they agree from hi on
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if ra[4 * mid:] == rb[4 * mid:]:
                hi = mid
            else:
                lo = mid
        right = max(right, lo)
    return right - left < 4


def status_kb(pid, field):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return 0.0


def load_average():
    with open("/proc/loadavg") as load:
        return float(load.read().split()[0])


def fresh_home(folder, program):
    """The environment of a launch with its settings in folder, made on first use."""
    env = dict(os.environ)
    for name in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
        env.pop(name, None)
    env["HOME"] = folder
    for variable in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        path = os.path.join(folder, variable.lower())
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[variable] = path
    env["LIBGL_ALWAYS_SOFTWARE"] = "1"
    if program == "librecad":  # its welcome dialog asks for units and language on a first start
        config = os.path.join(env["XDG_CONFIG_HOME"], "LibreCAD")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "LibreCAD.conf"), "w") as conf:
            conf.write("[Appearance]\nLanguage=en\nLanguageCmd=en\n\n[Defaults]\nUnit=Millimeter\n\n"
                       "[Startup]\nFirstLoad=0\n")
    return env


def launch(command, program, quiet_s, timeout_s, keep=None, trace=False, home=None):
    """Seconds from the launch to the settled screen, peak resident kB, and the
    sampled settled screen. Settings in home if given, else in a fresh folder."""
    with tempfile.TemporaryDirectory(prefix="compare-launch-") as folder:
        home = home or os.path.join(folder, "home")
        frames = os.path.join(folder, "fb")
        os.makedirs(frames)
        env = fresh_home(home, program)
        screen = Screen(frames)
        env["DISPLAY"] = screen.display
        try:
            before = screen.checksum()
            start = time.monotonic()
            child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # A change is a change of the screen last settled on, a blinking text
            # cursor aside.
            last, settled, changed = before, screen.pixels(), None
            cpu = collections.deque()  # (time, processor seconds) over the last quiet stretch
            peak = 0
            while True:
                time.sleep(POLL_S)
                now = time.monotonic()
                if child.poll() is not None:
                    raise RuntimeError("%s ended with %s" % (program, child.returncode))
                peak = max(peak, status_kb(child.pid, "VmHWM"))
                cpu.append((now, cpu_seconds(child.pid)))
                while now - cpu[0][0] > quiet_s:
                    cpu.popleft()
                sum_now = screen.checksum()
                if sum_now != last:
                    last = sum_now
                    pixels = screen.pixels()
                    if not is_caret(pixels, settled):
                        settled, changed = pixels, now
                        if trace:
                            print("  %s: screen changed at %.2f s, %.1f s processor time" %
                                  (program, now - start, cpu[-1][1]), flush=True)
                if changed is not None and now - changed >= quiet_s:
                    # Settled once the program is idle too (not still working towards a frame).
                    busy = cpu[-1][1] - cpu[0][1]
                    if busy < 0.1 * quiet_s or now - changed >= 10 * quiet_s:
                        break
                if now - start > timeout_s:
                    raise RuntimeError("%s: no settled screen within %d s" % (program, timeout_s))
            peak = max(peak, status_kb(child.pid, "VmHWM"))
            if keep:
                screen.save(keep)
            return changed - start, peak, screen.sample()
        finally:
            if "child" in locals() and child.poll() is None:
                child.send_signal(signal.SIGTERM)
                try:
                    child.wait(10)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
            screen.close()


def differing_share(a, b):
    return sum(1 for x, y in zip(a, b) if x != y) / max(1, min(len(a), len(b)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--lines", default="0,150000,1000000", help="sizes, comma-separated (0: start-up only)")
    parser.add_argument("--runs", type=int, default=3, help="runs of each program at each size")
    parser.add_argument("--program", default=os.path.join(ROOT, "build/app/dravon"))
    parser.add_argument("--writer", default=os.path.join(ROOT, "build/bench/write_lines_drawing"))
    parser.add_argument("--peer", default="librecad")
    parser.add_argument("--only", choices=["ours", "peer"], help="run one program only")
    parser.add_argument("--quiet", type=float, default=1.5, help="seconds the settled screen stays unchanged")
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("--drawn-share", type=float, default=0.01,
                        help="share of the screen that must differ from the start-up screen")
    parser.add_argument("--keep", help="folder for the settled screens (xwd)")
    parser.add_argument("--trace", action="store_true", help="print every change of the screen")
    parser.add_argument("--warm", action="store_true",
                        help="one settings folder per program for all runs, after an untimed launch")
    args = parser.parse_args()

    sizes = [int(n) for n in args.lines.split(",")]
    programs = {"ours": lambda f: [args.program] + ([f] if f else []),
                "peer": lambda f: [shutil.which(args.peer) or args.peer] + ([f] if f else [])}
    if args.only:
        programs = {args.only: programs[args.only]}
    names = {"ours": "dravon", "peer": os.path.basename(args.peer)}
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    work = tempfile.mkdtemp(prefix="compare-launch-files-")
    try:
        files = {}
        for lines in sizes:
            if lines:
                files[(lines, "ours")] = os.path.join(work, "lines-%d.vxd" % lines)
                files[(lines, "peer")] = os.path.join(work, "lines-%d.dxf" % lines)
                write_drawing(args.writer, lines, files[(lines, "ours")])
                write_dxf(lines, files[(lines, "peer")])

        homes = {key: os.path.join(work, "home-" + key) for key in programs} if args.warm else {}
        for key in homes:
            launch(programs[key](files.get((max(sizes), key))), names[key], args.quiet, args.timeout,
                   home=homes[key])

        start_screen = {}  # each program's own start-up screen: the drawing must differ from it
        print("load average %.2f at the start%s" % (load_average(), ", settings kept between runs" if args.warm else ""))
        print("%-9s %-8s %9s %12s %12s" % ("lines", "program", "run", "launch→drawn", "VmHWM"))
        results = {}
        for lines in [0] + [n for n in sizes if n]:  # the start-up screens first
            for run in range(args.runs if lines in sizes else 1):
                order = list(programs) if run % 2 == 0 else list(reversed(programs))
                for key in order:
                    keep = os.path.join(args.keep, "%s-%d-%d.xwd" % (names[key], lines, run)) if args.keep else None
                    load = load_average()
                    seconds, peak, sample = launch(programs[key](files.get((lines, key))), names[key],
                                                   args.quiet, args.timeout, keep, args.trace, homes.get(key))
                    if lines == 0:
                        start_screen.setdefault(key, sample)
                    elif differing_share(sample, start_screen[key]) < args.drawn_share:
                        raise RuntimeError("%s showed no drawing of %d lines" % (names[key], lines))
                    if lines in sizes:
                        results.setdefault((lines, key), []).append((seconds, peak, load))
                    print("%-9d %-8s %9d %10.2f s %9.0f MB   load %.2f" %
                          (lines, names[key], run + 1, seconds, peak / 1024, load), flush=True)

        print("\nmedians (load average %.2f at the end)" % load_average())
        print("| lines | %s |" % " | ".join("%s launch→drawn | %s VmHWM" % (names[k], names[k]) for k in programs))
        for lines in sizes:
            cells, loads = [], []
            for key in programs:
                runs = results[(lines, key)]
                loads += [r[2] for r in runs]
                cells.append("%.2f s | %.0f MB" % (statistics.median(r[0] for r in runs),
                                                   statistics.median(r[1] for r in runs) / 1024))
            print("| %d | %s | load %.1f–%.1f" % (lines, " | ".join(cells), min(loads), max(loads)))
        if len(programs) == 2:
            for lines in sizes:
                ours = statistics.median(r[0] for r in results[(lines, "ours")])
                peer = statistics.median(r[0] for r in results[(lines, "peer")])
                print("%d lines: ours / peer time %.2f" % (lines, ours / peer))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
