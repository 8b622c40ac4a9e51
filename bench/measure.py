#!/usr/bin/env python3
"""Runs commands several times and prints their median wall time and peak memory.

Usage: measure.py RUNS DIR -- COMMAND [ARGS...] [::: DIR -- COMMAND [ARGS...]]...
Several commands (separated by ":::") are timed in turns, one run of each per
round, so that a change in the machine's speed during the measurement (other
load, clock changes) touches all of them alike and their ratios stay fair.
One warm-up run of each comes first (so every timed run sees a warm page
cache); its figures are dropped. Prints one line per command: median wall
seconds, median CPU seconds (user + system; steadier than wall time on a busy
machine), min wall seconds, the largest peak resident set size in KiB of the
timed runs (the figure that `/usr/bin/time -v` calls "Maximum resident set
size"), and the exit status of the last run. Standard output and standard
error of the commands are discarded.
"""

import os
import statistics
import subprocess
import sys
import time


def run_once(argv, cwd):
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    cpu = usage.ru_utime + usage.ru_stime
    return elapsed, cpu, usage.ru_maxrss, os.waitstatus_to_exitcode(status)


def parse_groups(args):
    groups, current = [], []
    for arg in args + [":::"]:
        if arg != ":::":
            current.append(arg)
            continue
        assert len(current) >= 3 and current[1] == "--", "expected DIR -- COMMAND"
        groups.append((current[0], current[2:]))
        current = []
    return groups


def main():
    runs = int(sys.argv[1])
    groups = parse_groups(sys.argv[2:])
    for cwd, argv in groups:
        run_once(argv, cwd)
    results = [{"times": [], "cpus": [], "rss": 0, "status": 0} for _ in groups]
    for _ in range(runs):
        for (cwd, argv), result in zip(groups, results):
            elapsed, cpu, peak, status = run_once(argv, cwd)
            result["times"].append(elapsed)
            result["cpus"].append(cpu)
            result["rss"] = max(result["rss"], peak)
            result["status"] = status
    for r in results:
        print(f"{statistics.median(r['times']):.3f} {statistics.median(r['cpus']):.3f} "
              f"{min(r['times']):.3f} {r['rss']} {r['status']}")


if __name__ == "__main__":
    main()
