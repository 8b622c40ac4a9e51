#!/usr/bin/env python3
"""The cost of pairing renames: `review --changed-since HEAD~1..HEAD` after a
commit that moves and edits N tagged files.

Usage: renames.py --bin QUORVANE [--old-bin QUORVANE] [--sizes A,B,C]
                  [--modes moved,renamed] [--runs R] [--cap SECONDS] [--work DIR]

For each mode and size it writes a git repository of N Python files, three
tags in each (the tree is the same for the same N), commits it, then commits
the move of every file with one of its tag lines edited:

- moved: each file goes to another directory and keeps its name, so git
  pairs old and new by their names before it compares contents;
- renamed: each file also gets a new name, so git compares every new file
  with every old one, N times N comparisons.

Then it times `quorvane review --changed-since HEAD~1..HEAD` (median of R
runs, default 3; a run of 10 s or more is the only one), and the rename
detection alone, `git diff-tree -r -M -l0 --name-status HEAD~1 HEAD`, which
that review runs with the patch. Per row: wall and CPU time (git's
included), peak RSS, and the placements queued: N when every move is
paired (one edited tag line per file), 3 N when git gives up pairing and
every tag of every moved file counts as changed. With --old-bin the same
review by another build is timed beside it. A run longer than the cap
(default 600 s) is killed and shown as "> CAP s"; the larger sizes of that
mode are then not run. At the end, a Markdown table.
"""

import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

GIT_ENV = {
    "GIT_AUTHOR_NAME": "Bench", "GIT_AUTHOR_EMAIL": "bench@example.invalid",
    "GIT_AUTHOR_DATE": "2024-01-01T00:00:00Z", "GIT_COMMITTER_NAME": "Bench",
    "GIT_COMMITTER_EMAIL": "bench@example.invalid", "GIT_COMMITTER_DATE": "2024-01-01T00:00:00Z",
    "GIT_CONFIG_GLOBAL": "/dev/null", "GIT_CONFIG_NOSYSTEM": "1",
}
REQUIREMENTS = 100
PER_DIRECTORY = 100
REPEAT_BELOW_SECONDS = 10.0
QUEUED = re.compile(r"(\d+) tag placements? queued")


def git(repo, *args):
    subprocess.run(["git", "-C", repo, *args], check=True, env=dict(os.environ, **GIT_ENV),
                   stdout=subprocess.DEVNULL)


def module(i, edited):
    """A Python module of its own for number i (about 1 KB), three tagged
    functions; `edited` adds a word to its first tag line."""
    r = [(i * 7 + k) % REQUIREMENTS for k in range(3)]
    first = f"# [impl->REQ-B-{r[0]}]" + (" checked" if edited else "")
    return f'''"""Records of ledger {i}: reading, writing and checking them."""

import os

LEDGER_{i} = "ledger-{i}.dat"
WIDTH_{i} = {i % 97 + 3}


{first}
def load_{i}(path=LEDGER_{i}):
    """Reads the rows of ledger {i}, {i % 13 + 2} fields each."""
    with open(os.path.join("data", path), encoding="utf-8") as f:
        rows = [line.rstrip("\\n").split(";") for line in f]
    return [row for row in rows if len(row) == {i % 13 + 2}]


# [impl->REQ-B-{r[1]}]
def store_{i}(rows, path=LEDGER_{i}):
    """Writes ledger {i} back, padding each field to {i % 97 + 3} characters."""
    with open(os.path.join("data", path), "w", encoding="utf-8") as f:
        for row in rows:
            f.write(";".join(field.ljust(WIDTH_{i}) for field in row) + "\\n")


# [unit->REQ-B-{r[2]}]
def test_ledger_{i}_round_trip(tmp_path):
    rows = [["{i}", "{i * 31 % 1009}", "{i * 17 % 101}"]]
    store_{i}(rows, tmp_path / "ledger-{i}.dat")
    assert load_{i}(tmp_path / "ledger-{i}.dat")[0][0].strip() == "{i}"
'''


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def old_path(i):
    return f"src/part{i // PER_DIRECTORY}/ledger_{i}.py"


def new_path(i, mode):
    name = f"ledger_{i}.py" if mode == "moved" else f"books_{i}.py"
    return f"lib/part{i // PER_DIRECTORY}/{name}"


def generate(root, n, mode):
    os.makedirs(root)
    lines = []
    for r in range(REQUIREMENTS):
        lines.append(f'[[requirements]]\nid = "REQ-B-{r}"\ntitle = "Ledger rule {r}"\n'
                     'required_stages = ["impl", "unit"]\n')
    write(os.path.join(root, "quorvane.toml"), "\n".join(lines))
    for i in range(n):
        write(os.path.join(root, old_path(i)), module(i, False))
    git(root, "init", "--quiet", "--initial-branch=main")
    git(root, "add", "--all")
    git(root, "commit", "--quiet", "--no-verify", "-m", "ledgers")
    shutil.rmtree(os.path.join(root, "src"))
    for i in range(n):
        write(os.path.join(root, new_path(i, mode)), module(i, True))
    git(root, "add", "--all")
    git(root, "commit", "--quiet", "--no-verify", "-m", f"{mode} and edit every ledger")
    git(root, "repack", "-a", "-d", "-q")


def run_once(argv, cap):
    """Wall time and resource use (children included) of one run, and its
    standard output; None for both when the cap killed it."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        out, _ = child.communicate(timeout=cap)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, 9)
        child.communicate()
        return None, None, ""
    wall = time.perf_counter() - start
    return wall, resource.getrusage(resource.RUSAGE_CHILDREN), out.decode("utf-8", "replace")


class Figures:
    def __init__(self, wall=None, cpu=None, rss_kib=None, out=""):
        self.wall, self.cpu, self.rss_kib, self.out = wall, cpu, rss_kib, out

    def timed_out(self):
        return self.wall is None


def measure(argv, cwd, runs, cap):
    """Median wall and CPU time of `runs` runs (one when a run takes 10 s or
    more), and the largest peak RSS. CPU and RSS are read per run from a
    fresh helper, so that earlier runs do not count."""
    walls, cpus, peak, out = [], [], 0, ""
    for _ in range(runs):
        helper = [sys.executable, __file__, "--time-one", str(cap), "--", *argv]
        result = subprocess.run(helper, cwd=cwd, stdout=subprocess.PIPE, check=True)
        header, _, out = result.stdout.decode("utf-8", "replace").partition("\n")
        fields = header.split()
        if fields[0] == "timeout":
            return Figures()
        walls.append(float(fields[0]))
        cpus.append(float(fields[1]))
        peak = max(peak, int(fields[2]))
        if walls[-1] >= REPEAT_BELOW_SECONDS:
            break
    return Figures(statistics.median(walls), statistics.median(cpus), peak, out)


def time_one(cap, argv):
    """Runs argv once; prints "WALL CPU RSS_KIB" (or "timeout"), then its output."""
    wall, usage, out = run_once(argv, cap)
    if wall is None:
        print("timeout")
        return
    print(f"{wall:.3f} {usage.ru_utime + usage.ru_stime:.3f} {usage.ru_maxrss}")
    sys.stdout.write(out)


def queued(out):
    match = QUEUED.search(out.split("\n", 1)[0])
    return int(match.group(1)) if match else 0


def seconds(figures, cap):
    return f"> {cap:.0f} s" if figures.timed_out() else f"{figures.wall:.2f} s"


def cpu(figures):
    return "-" if figures.timed_out() else f"{figures.cpu:.2f} s"


def mib(figures):
    return "-" if figures.timed_out() else f"{figures.rss_kib / 1024:.0f}"


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--time-one":
        time_one(float(sys.argv[2]), sys.argv[4:])
        return
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--old-bin")
    parser.add_argument("--sizes", default="1000,5000,20000")
    parser.add_argument("--modes", default="moved,renamed")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cap", type=float, default=600.0)
    parser.add_argument("--work")
    args = parser.parse_args()
    binaries = [("quorvane", os.path.realpath(args.bin))]
    if args.old_bin:
        binaries.append(("old quorvane", os.path.realpath(args.old_bin)))
    work = args.work or tempfile.mkdtemp(prefix="quorvane-renames.")
    review = ["review", "--changed-since", "HEAD~1..HEAD"]
    pairing = ["git", "-c", "core.fsmonitor=false", "diff-tree", "-r", "-M", "-l0",
               "--name-status", "HEAD~1", "HEAD"]
    rows = []
    try:
        for mode in args.modes.split(","):
            for n in [int(s) for s in args.sizes.split(",")]:
                root = os.path.join(work, f"{mode}-{n}")
                shutil.rmtree(root, ignore_errors=True)
                generate(root, n, mode)
                row = [mode, n]
                stop = False
                for name, binary in binaries:
                    figures = measure([binary, *review], root, args.runs, args.cap)
                    row.append((name, figures))
                    stop = stop or (name == "quorvane" and figures.timed_out())
                row.append(("git diff-tree -M -l0", measure(pairing, root, args.runs, args.cap)))
                rows.append(row)
                for name, figures in row[2:]:
                    extra = "" if name.startswith("git") else f", {queued(figures.out)} queued"
                    print(f"{mode:8} {n:6} {name:20} {seconds(figures, args.cap):>10} wall "
                          f"{cpu(figures):>9} CPU {mib(figures):>5} MiB{extra}", flush=True)
                shutil.rmtree(root, ignore_errors=True)
                if stop:
                    break
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)

    print()
    header = ["files moved and edited", "n"]
    for name, _ in rows[0][2:]:
        header += [f"{name}: wall", "CPU", "peak RSS (MiB)"]
        if not name.startswith("git"):
            header.append("queued")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for mode, n, *measured in rows:
        cells = [mode, f"{n:,}"]
        for name, figures in measured:
            cells += [seconds(figures, args.cap), cpu(figures), mib(figures)]
            if not name.startswith("git"):
                cells.append("-" if figures.timed_out() else f"{queued(figures.out):,}")
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
