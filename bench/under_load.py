#!/usr/bin/env python3
"""The display's figures as the machine is, then beside a load of its own.

Runs each benchmark below as the machine is, then beside 2 x cores busy loops
that this script starts (and ends), alternating, --pairs times, and prints each
figure of each run with the load average at its start, each pair's ratio
(loaded over as it is) and the highest and median ratio of each figure. The
display's work keeps its share of the machine when the ratios stay near the
share the loops leave it (about 3x).

    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1600x1200x24" bench/under_load.py --pairs 3

Needs the benchmarks built (build/bench, or --bench DIR). Standard library only;
not run by CI.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

# (program, benchmark filter, figures: name shown -> counter)
FIGURES = [
    ("bench_curve_regeneration", "BM_ZoomIntoArcs/10000",
     {"arcs exact ms": "exact_ms", "arcs stall ms": "stall_ms"}),
    ("bench_open", "BM_OpenSolids/0",
     {"bottles pickable ms": "all_pickable_ms"}),
    ("bench_manybottles", "BM_ZoomIntoSphere",
     {"sphere exact ms": "exact_ms"}),
]


def run_benchmark(bench_dir, program, pattern):
    out = subprocess.run(
        [os.path.join(bench_dir, program), "--benchmark_filter=^" + pattern + "(/|$)",
         "--benchmark_format=json"],
        capture_output=True, text=True, timeout=900)
    try:
        report = json.loads(out.stdout)
    except json.JSONDecodeError:
        sys.stderr.write(out.stderr[-2000:])
        return None
    for entry in report.get("benchmarks", []):
        if entry.get("error_occurred"):
            sys.stderr.write("%s %s: %s\n" % (program, pattern, entry.get("error_message")))
            return None
        return entry
    return None


def run_all(bench_dir):
    figures = {}
    for program, pattern, counters in FIGURES:
        load = os.getloadavg()[0]
        entry = run_benchmark(bench_dir, program, pattern)
        for shown, counter in counters.items():
            figures[shown] = (entry.get(counter) if entry else None, load)
    return figures


def start_loops(count):
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]


def stop_loops(loops):
    for loop in loops:
        loop.kill()
    for loop in loops:
        loop.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--bench", default=os.path.join(os.path.dirname(__file__), "..", "build", "bench"))
    parser.add_argument("--loops", type=int, default=2 * (os.cpu_count() or 1),
                        help="busy loops of the loaded runs (2 x cores)")
    args = parser.parse_args()

    ratios = {}
    for pair in range(args.pairs):
        quiet = run_all(args.bench)
        loops = start_loops(args.loops)
        try:
            loaded = run_all(args.bench)
        finally:
            stop_loops(loops)
        print("pair %d" % (pair + 1))
        for name in quiet:
            (q, ql), (l, ll) = quiet[name], loaded[name]
            ratio = l / q if q and l is not None else None
            if ratio is not None:
                ratios.setdefault(name, []).append(ratio)
            print("  %-20s %9s (load %5.1f)  %9s (load %5.1f, +%d loops)  %s" % (
                name, "%.0f" % q if q is not None else "failed", ql,
                "%.0f" % l if l is not None else "failed", ll, args.loops,
                "%.2fx" % ratio if ratio is not None else "-"))
        sys.stdout.flush()
    print("ratios, loaded over as it is (highest, median):")
    for name, values in ratios.items():
        print("  %-20s %.2fx  %.2fx  (%s)" % (name, max(values), statistics.median(values),
                                            ", ".join("%.2f" % v for v in values)))


if __name__ == "__main__":
    main()
