#!/usr/bin/env python3
"""Writes a git repository whose last commit changes every file, for timing
`review --changed-since HEAD~1..HEAD`.

The first commit is the tree of gen_repo.py (the same seed and count give the
same bytes); the second adds a comment line at the top and at the end of
every file and puts a copy of every tag line above it, so that the range
changes every file and its tags. Commits have a fixed author and date.

Usage: gen_changed.py OUT_DIR [--files N] [--seed S]
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_repo  # noqa: E402

LINE_COMMENTS = {
    "rs": "// ", "c": "// ", "cpp": "// ", "h": "// ", "hpp": "// ", "js": "// ",
    "ts": "// ", "tsx": "// ", "py": "# ", "sh": "# ", "ps1": "# ", "yml": "# ",
    "cmake": "# ", "txt": "# ", "md": "", "tla": "\\* ",
}
TAG = re.compile(r"\[[a-z][a-z0-9_-]*->REQ-")
GIT_ENV = {
    "GIT_AUTHOR_NAME": "Bench", "GIT_AUTHOR_EMAIL": "bench@example.invalid",
    "GIT_AUTHOR_DATE": "2024-01-01T00:00:00Z", "GIT_COMMITTER_NAME": "Bench",
    "GIT_COMMITTER_EMAIL": "bench@example.invalid", "GIT_COMMITTER_DATE": "2024-01-01T00:00:00Z",
    "GIT_CONFIG_GLOBAL": "/dev/null", "GIT_CONFIG_NOSYSTEM": "1",
}


def git(repo, *args):
    env = dict(os.environ, **GIT_ENV)
    subprocess.run(["git", "-C", repo, *args], check=True, env=env, stdout=subprocess.DEVNULL)


def commit_all(repo, message):
    git(repo, "add", "--all")
    git(repo, "commit", "--quiet", "--no-verify", "-m", message)


def change(path):
    comment = LINE_COMMENTS[path.rsplit(".", 1)[-1]]
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines(keepends=True)
    out = [f"{comment}Reviewed.\n"]
    for line in lines:
        if TAG.search(line):
            out.append(line)
        out.append(line)
    out.append(f"{comment}End.\n")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(out))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--files", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    gen_repo.generate(args.out_dir, args.files, args.seed, "on")
    git(args.out_dir, "init", "--quiet", "--initial-branch=main")
    commit_all(args.out_dir, "base")
    changed = 0
    for directory, dirs, files in os.walk(args.out_dir):
        dirs[:] = [d for d in dirs if d != ".git"]
        for name in files:
            if name != "quorvane.toml":
                change(os.path.join(directory, name))
                changed += 1
    commit_all(args.out_dir, "change every file")
    # Packed, as a cloned repository's objects are.
    git(args.out_dir, "repack", "-a", "-d", "-q")
    print(f"wrote {args.files} files, {changed} changed by the last commit, to {args.out_dir}",
          file=sys.stderr)


if __name__ == "__main__":
    main()
