#!/usr/bin/env python3
"""Runs a command several times and prints its median wall time and peak memory.

Usage: measure.py RUNS DIR -- COMMAND [ARGS...]
One warm-up run comes first (so every timed run sees a warm page cache); its
figures are dropped. Prints one line: median wall seconds, median CPU seconds
(user + system; steadier than wall time on a busy machine), min wall seconds,
the largest peak resident set size in KiB of the timed runs (the figure that
`/usr/bin/time -v` calls "Maximum resident set size"), and the exit status of
the last run. Standard output and standard error of the command are discarded.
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


def main():
    runs = int(sys.argv[1])
    cwd = sys.argv[2]
    assert sys.argv[3] == "--"
    argv = sys.argv[4:]
    run_once(argv, cwd)
    times, cpus, rss, status = [], [], 0, 0
    for _ in range(runs):
        elapsed, cpu, peak, status = run_once(argv, cwd)
        times.append(elapsed)
        cpus.append(cpu)
        rss = max(rss, peak)
    print(f"{statistics.median(times):.3f} {statistics.median(cpus):.3f} {min(times):.3f} "
          f"{rss} {status}")


if __name__ == "__main__":
    main()
