#!/usr/bin/env python3
"""The scaling run: times quorvane as each input dimension grows tenfold.

Usage: scale.py --bin QUORVANE [--runs R] [--cap SECONDS] [--sizes A,B,C]
                [--work DIR] [--keep] [DIMENSION...]
       scale.py --list

For each dimension (gen_scale.py) and each of its three sizes, ten times
apart, it writes the tree, runs the dimension's command in it and prints the
median wall time, CPU time (user + system), the peak resident set size, the
input bytes (files written plus command-line arguments) and the output
bytes; per step, the growth factors of time and memory per tenfold input. A
run that exceeds the cap is killed and shown as "> CAP s", without a growth
figure; the larger sizes of that dimension are then not run. At the end a
Markdown table, one row per dimension, and one for the output and memory of
`lint` with identical titles.

Targets, per row: every step grows the time at most twelvefold per tenfold
input (a step whose larger time stays under 0.1 s is met: start-up dominates
it), and the peak RSS above the floor (quorvane on a repository with one
requirement), counted as at least 4 MiB, grows at most twelvefold per tenfold
input. Where the output grows with the square of n by design (`lint` with
identical titles), time and memory are judged against the output instead:
time at most twelvefold per tenfold output, peak RSS at most twice the
output plus 64 MiB (the document and at most one more copy of it).
"""

import argparse
import math
import os
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_scale  # noqa: E402

TIME_GROWTH_TARGET = 12.0
NOISE_SECONDS = 0.1
MEMORY_MIN_KIB = 4 * 1024
OUTPUT_MEMORY_FACTOR = 2.0
OUTPUT_MEMORY_SLACK = 64 * 1024 * 1024
REPEAT_BELOW_SECONDS = 10.0
# Tens of thousands of ids exceed the default limit of 2 MiB on the
# arguments and environment of a new program (a quarter of the stack limit).
ARGV_STACK_BYTES = 256 * 1024 * 1024


class Run:
    def __init__(self, wall, cpu, rss_kib, status, out_bytes, timed_out, error):
        self.wall, self.cpu, self.rss_kib = wall, cpu, rss_kib
        self.status, self.out_bytes, self.timed_out, self.error = status, out_bytes, timed_out, error


def raise_stack_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_STACK)
    want = ARGV_STACK_BYTES if hard == resource.RLIM_INFINITY else min(ARGV_STACK_BYTES, hard)
    if soft != resource.RLIM_INFINITY and soft < want:
        resource.setrlimit(resource.RLIMIT_STACK, (want, hard))


def count_output(stream, counter):
    while True:
        chunk = os.read(stream, 1 << 20)
        if not chunk:
            return
        counter[0] += len(chunk)


def child_pids(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def read_time_report(path):
    """GNU time's report: the peak RSS in KiB and, if a signal ended the
    command, its number."""
    with open(path) as f:
        lines = f.read().splitlines()
    signal_number = None
    for line in lines:
        if line.startswith("Command terminated by signal "):
            signal_number = int(line.rsplit(" ", 1)[1])
    rss = int(lines[-1]) if lines and lines[-1].isdigit() else 0
    return rss, signal_number


def run_once(argv, cwd, cap):
    """One run. quorvane is started by GNU time, whose own peak RSS is small:
    a child of this script would carry the script's resident set as the
    floor of its ru_maxrss, since Linux keeps the peak across exec. Wall
    time is taken here, CPU time (user + system, time's share negligible)
    from the rusage of the time process, which includes its child's. The
    output is counted through a pipe and discarded."""
    big_argv = sum(len(a) + 1 for a in argv) > 512 * 1024
    with tempfile.TemporaryFile() as err, tempfile.NamedTemporaryFile() as report:
        start = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name, *argv],
                                 cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=err, start_new_session=True,
                                 preexec_fn=raise_stack_limit if big_argv else None)
        counter = [0]
        reader = threading.Thread(target=count_output, args=(child.stdout.fileno(), counter))
        reader.start()
        timed_out = []

        def kill():
            # quorvane itself, so that time still reports its peak RSS.
            timed_out.append(True)
            for pid in child_pids(child.pid) or [child.pid]:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass

        timer = threading.Timer(cap, kill)
        timer.start()
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        timer.cancel()
        reader.join()
        child.stdout.close()
        rss, signal_number = read_time_report(report.name)
        exit_status = os.waitstatus_to_exitcode(status)
        if signal_number is not None:
            exit_status = -signal_number
        err.seek(0)
        message = err.read(300).decode("utf-8", "replace").strip().splitlines()
    return Run(wall, usage.ru_utime + usage.ru_stime, rss, exit_status, counter[0],
               bool(timed_out), message[0] if message else "")


def measure(argv, cwd, runs, cap):
    """The median of up to `runs` runs; a run of REPEAT_BELOW_SECONDS or more
    is the only one."""
    results = [run_once(argv, cwd, cap)]
    while (len(results) < runs and not results[0].timed_out
           and results[0].wall < REPEAT_BELOW_SECONDS):
        results.append(run_once(argv, cwd, cap))
    first = results[0]
    return Run(statistics.median(r.wall for r in results),
               statistics.median(r.cpu for r in results),
               max(r.rss_kib for r in results), results[-1].status,
               first.out_bytes, any(r.timed_out for r in results), first.error)


# --- formatting ------------------------------------------------------------------

def count_text(n):
    if n >= 1_000_000 and n % 1_000_000 == 0:
        return f"{n // 1_000_000}M"
    if n >= 1_000 and n % 1_000 == 0:
        return f"{n // 1_000}k"
    return str(n)


def bytes_text(b):
    for unit, size in (("GB", 1e9), ("MB", 1e6), ("kB", 1e3)):
        if b >= size:
            return f"{b / size:.3g} {unit}"
    return f"{b} B"


def mib(kib):
    return f"{kib / 1024:.1f}"


def seconds_text(run, cap):
    if run is None:
        return "not run"
    if run.timed_out:
        return f"> {cap:g} s"
    return f"{run.wall:.3f} s" if run.wall < 10 else f"{run.wall:.1f} s"


# --- one dimension ------------------------------------------------------------------

class Step:
    def __init__(self, factor, memory_factor, met, memory_met):
        self.factor, self.memory_factor = factor, memory_factor
        self.met, self.memory_met = met, memory_met


def growth(previous, current, floor_kib, per):
    """Time and memory growth per tenfold input (n, input bytes or output
    bytes, as the dimension says) between two sizes."""
    (n0, b0, r0), (n1, b1, r1) = previous, current
    if r1 is None or r0 is None or r0.timed_out:
        return None
    if r1.timed_out:
        return Step(None, None, False, None)
    if per == "output":
        ratio = max(r1.out_bytes, 1) / max(r0.out_bytes, 1)
    else:
        ratio = b1 / b0 if per == "input" else n1 / n0
    tenfolds = math.log10(ratio) if ratio > 1 else 1.0
    factor = (r1.wall / max(r0.wall, 1e-3)) ** (1 / tenfolds)
    met = factor <= TIME_GROWTH_TARGET or r1.wall < NOISE_SECONDS
    # Memory above the floor counts as at least MEMORY_MIN_KIB: below that the
    # allocator's and the loader's own noise would make any ratio.
    above0 = max(r0.rss_kib - floor_kib, MEMORY_MIN_KIB)
    above1 = max(r1.rss_kib - floor_kib, MEMORY_MIN_KIB)
    memory_factor = (above1 / above0) ** (1 / tenfolds)
    memory_met = memory_factor <= TIME_GROWTH_TARGET
    return Step(factor, memory_factor, met, memory_met)


class Row:
    def __init__(self, dimension, sizes):
        self.dimension = dimension
        self.sizes = sizes
        self.points = []  # (n, input bytes, Run or None)
        self.steps = []

    def verdict(self):
        runs = [r for _, _, r in self.points if r is not None]
        failed = [r for r in runs if failed_run(r)]
        if failed:
            status = failed[0].status
            return f"error (signal {-status})" if status < 0 else f"error (exit status {status})"
        problems = []
        if any(s is None or s.met is not True for s in self.steps):
            problems.append("time")
        if self.dimension.per == "output":
            if not output_memory_met(self):
                problems.append("memory")
        elif any(s is not None and s.memory_met is False for s in self.steps):
            problems.append("memory")
        return "met" if not problems else "**not met** (" + ", ".join(problems) + ")"


def failed_run(run):
    # 1 is a finding (check, lint), not a failure; a negative status is a signal.
    return not run.timed_out and (run.status >= 2 or run.status < 0)


def output_memory_met(row):
    for _, _, run in row.points:
        if run is None or run.timed_out or run.out_bytes == 0:
            continue
        if run.rss_kib * 1024 > OUTPUT_MEMORY_FACTOR * run.out_bytes + OUTPUT_MEMORY_SLACK:
            return False
    return True


def run_dimension(dimension, sizes, args, floor_kib, trees):
    row = Row(dimension, sizes)
    print(f"== {dimension.name}: {dimension.what}", flush=True)
    given_up = False
    previous = None
    for n in sizes:
        if given_up:
            row.points.append((n, 0, None))
            print(f"  n={count_text(n):>6}  not run (a smaller size exceeded the cap)")
            continue
        directory, input_bytes = trees.get(dimension, n)
        argv = dimension.argv(n)
        input_bytes += sum(len(a.encode()) + 1 for a in argv)
        run = measure([args.bin, *argv], directory, args.runs, args.cap)
        point = (n, input_bytes, run)
        row.points.append(point)
        line = (f"  n={count_text(n):>6}  {seconds_text(run, args.cap):>10} wall  "
                f"{run.cpu:8.3f} s cpu  {mib(run.rss_kib):>8} MiB  input {bytes_text(input_bytes)}"
                f"  output {bytes_text(run.out_bytes)}")
        if failed_run(run):
            line += (f"  killed by signal {-run.status}" if run.status < 0
                     else f"  exit status {run.status}: {run.error}")
        if previous is not None:
            step = growth(previous, point, floor_kib, dimension.per)
            row.steps.append(step)
            if step is not None and step.factor is not None:
                line += f"  time x{step.factor:.1f}, memory x{step.memory_factor:.1f}"
        print(line, flush=True)
        previous = point
        if run.timed_out:
            given_up = True
    # A size that was not run leaves its step open: it counts as not met.
    while len(row.steps) < len(sizes) - 1:
        row.steps.append(None)
    trees.done(dimension)
    return row


class Trees:
    """Generated trees, kept while a later dimension of the run shares them."""

    def __init__(self, work, pending, keep):
        self.work = work
        self.keep = keep
        self.pending = list(pending)
        self.made = {}

    def get(self, dimension, n):
        key = (dimension.tree, n)
        if key not in self.made:
            directory = os.path.join(self.work, f"{dimension.name}-{n}")
            started = time.perf_counter()
            input_bytes = gen_scale.generate(dimension, n, directory)
            print(f"  (generated {bytes_text(input_bytes)} at n={count_text(n)} in "
                  f"{time.perf_counter() - started:.1f} s)", flush=True)
            self.made[key] = (directory, input_bytes)
        return self.made[key]

    def done(self, dimension):
        self.pending.remove(dimension)
        if self.keep or any(d.tree is dimension.tree for d in self.pending):
            return
        for key in [k for k in self.made if k[0] is dimension.tree]:
            shutil.rmtree(self.made.pop(key)[0], ignore_errors=True)


# --- tables ------------------------------------------------------------------------------

def table(rows, cap, floor_kib):
    lines = ["| what grows | n | wall time | time growth per x10 | peak RSS (MiB) "
             "| memory growth per x10 | input | RSS / input | target |",
             "|---|---|---|---|---|---|---|---|---|"]
    for row in rows:
        sizes = " / ".join(count_text(n) for n in row.sizes)
        times = " / ".join(seconds_text(r, cap) for _, _, r in row.points)
        steps = ", ".join("-" if s is None or s.factor is None else f"x{s.factor:.1f}"
                          for s in row.steps)
        memory = ", ".join("-" if s is None or s.memory_factor is None
                           else f"x{s.memory_factor:.1f}" for s in row.steps)
        if row.dimension.per == "output":
            memory = "(see below)"
        rss = " / ".join("-" if r is None else mib(r.rss_kib) for _, _, r in row.points)
        inputs = " / ".join("-" if r is None else bytes_text(b) for _, b, r in row.points)
        ran = [(b, r) for _, b, r in row.points if r is not None]
        b, r = ran[-1]
        per_input = f"{max(r.rss_kib - floor_kib, 0) * 1024 / b:.1f}"
        if row.dimension.per == "output":
            per_input = "-"  # against the output, below
        label = row.dimension.what + {"n": "", "input": " (per x10 input bytes)",
                                      "output": " (per x10 output bytes)"}[row.dimension.per]
        lines.append(f"| {label} | {sizes} | {times} | {steps} | {rss} | {memory} | {inputs} | "
                     f"{per_input} | {row.verdict()} |")
    return "\n".join(lines)


def lint_table(row, cap):
    lines = ["| identical titles | wall time | output | peak RSS | peak RSS / output |",
             "|---|---|---|---|---|"]
    for n, _, run in row.points:
        if run is None or run.timed_out:
            lines.append(f"| {count_text(n)} | {seconds_text(run, cap)} | | | |")
            continue
        ratio = run.rss_kib * 1024 / run.out_bytes if run.out_bytes else 0
        lines.append(f"| {count_text(n)} | {seconds_text(run, cap)} | {bytes_text(run.out_bytes)}"
                     f" | {bytes_text(run.rss_kib * 1024)} | {ratio:.2f} |")
    return "\n".join(lines)


def floor_rss(args, work):
    directory = os.path.join(work, "floor")
    os.makedirs(directory)
    with open(os.path.join(directory, "quorvane.toml"), "w") as f:
        f.write(gen_scale.manifest(gen_scale.plain_requirements("F", 1)))
    run = measure([args.bin, "list"], directory, 3, args.cap)
    shutil.rmtree(directory)
    return run


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dimensions", nargs="*", metavar="DIMENSION")
    parser.add_argument("--bin", help="the quorvane binary")
    parser.add_argument("--runs", type=int, default=3,
                        help="runs per size, median taken (a run of 10 s or more is the only one)")
    parser.add_argument("--cap", type=float, default=120.0, help="seconds before a run is killed")
    parser.add_argument("--sizes", help="comma-separated sizes instead of each dimension's own")
    parser.add_argument("--work", help="directory for the generated trees (default: a new one in /tmp)")
    parser.add_argument("--keep", action="store_true", help="keep the generated trees")
    parser.add_argument("--list", action="store_true", help="list the dimensions and exit")
    args = parser.parse_args()
    if args.list:
        sys.argv = [sys.argv[0], "--list"]
        gen_scale.main()
        return
    if not args.bin:
        parser.error("--bin is required")
    unknown = [d for d in args.dimensions if d not in gen_scale.BY_NAME]
    if unknown:
        parser.error(f"unknown dimension(s): {', '.join(unknown)} (see --list)")
    names = args.dimensions or [d.name for d in gen_scale.DIMENSIONS]
    dimensions = [d for d in gen_scale.DIMENSIONS if d.name in names]
    args.bin = os.path.realpath(args.bin)
    work = args.work or tempfile.mkdtemp(prefix="quorvane-scale.")
    os.makedirs(work, exist_ok=True)
    started = time.perf_counter()
    try:
        floor = floor_rss(args, work)
        version = subprocess.run([args.bin, "--version"], capture_output=True, text=True).stdout
        print(f"{version.strip()} at {args.bin}; {os.cpu_count()} cores, load average "
              f"{os.getloadavg()[0]:.1f}; cap {args.cap:g} s; runs {args.runs}")
        print(f"floor: `list` with one requirement {floor.wall:.3f} s, {mib(floor.rss_kib)} MiB")
        trees = Trees(work, dimensions, args.keep)
        rows = []
        for dimension in dimensions:
            sizes = ([int(s) for s in args.sizes.split(",")] if args.sizes
                     else list(dimension.sizes))
            rows.append(run_dimension(dimension, sizes, args, floor.rss_kib, trees))
    finally:
        if args.keep:
            print(f"trees kept in {work}", file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print()
    print(table(rows, args.cap, floor.rss_kib))
    lint = [r for r in rows if r.dimension.name == "lint-titles"]
    if lint:
        print()
        print(lint_table(lint[0], args.cap))
    print(f"\nscaling run took {time.perf_counter() - started:.0f} s; "
          f"load average at the end {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
