#!/usr/bin/env python3
"""Writes the repositories of the scaling run, one input dimension at a time.

Each dimension grows one thing (files that tag one requirement, tags on one
line, ids on the command line, ...) and keeps everything else small, so that
the time of the command it runs follows that one thing. Generation is
deterministic: the same dimension and size give the same tree byte for byte
(and, for the dimensions built on git, the same diff).

Usage: gen_scale.py DIMENSION N OUT_DIR   (writes the tree, prints the case as JSON)
       gen_scale.py --list                (the dimensions, their sizes and commands)
       gen_scale.py --kinds               (the path of a file of each kind that the
                                           files dimension writes)
       gen_scale.py --nestings            (the path of the file of each nesting dimension)
"""

import json
import os
import subprocess
import sys

K = 1_000
SMALL_SIZES = (1 * K, 10 * K, 100 * K)
# Dimensions whose output or input grows with the square of n by design, or
# whose largest useful size is smaller.
LINT_SIZES = (100, 1 * K, 10 * K)
INDENT_SIZES = (100, 1 * K, 10 * K)
LINE_SIZES = (100 * K, 1_000 * K, 10_000 * K)
HOSTILE_SIZES = (10 * K, 100 * K, 1_000 * K)
ID_CHUNK = 4_000  # ids per --ids argument: one argument stays far below 128 KiB


class Tree:
    """Collects the files of one generated repository and counts their bytes."""

    def __init__(self, root):
        self.root = root
        self.bytes = 0
        self.made = set()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        directory = os.path.dirname(full)
        if directory not in self.made:
            os.makedirs(directory, exist_ok=True)
            self.made.add(directory)
        data = text.encode("utf-8")
        with open(full, "wb") as f:
            f.write(data)
        self.bytes += len(data)


def manifest(requirements, *, policy=("impl",), stages=(), types=(), signoffs=(), git="off"):
    """quorvane.toml text. requirements: (id, title, type or None, stages or None)."""
    out = [f"[scan]\ngit = '{git}'\n\n",
           "[policy]\nrequired_stages = [" + ", ".join(f"'{s}'" for s in policy) + "]\n\n"]
    for stage in stages:
        out.append(f"[stages.{stage}]\ndescription = 'Stage {stage}'\n\n")
    for name in types:
        out.append(f"[types.{name}]\ndescription = 'Kind {name}'\n\n")
    for rid, title, kind, required in requirements:
        out.append(f"[[requirements]]\nid = '{rid}'\ntitle = '{title}'\n")
        if kind:
            out.append(f"type = '{kind}'\n")
        if required:
            out.append("required_stages = [" + ", ".join(f"'{s}'" for s in required) + "]\n")
        out.append("\n")
    for rid, stage, url in signoffs:
        out.append(f"[[signoffs]]\nrequirement = '{rid}'\nstage = '{stage}'\nurl = '{url}'\n\n")
    return "".join(out)


def plain_requirements(prefix, count):
    return [(f"REQ-{prefix}-{i}", f"The system handles case {i}", None, None) for i in range(count)]


def git(root, *args):
    subprocess.run(["git", "-C", root, "-c", "user.name=bench", "-c", "user.email=bench@invalid",
                    "-c", "commit.gpgsign=false", *args],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env={**os.environ, "GIT_AUTHOR_DATE": "2024-01-01T00:00:00Z",
                        "GIT_COMMITTER_DATE": "2024-01-01T00:00:00Z"})


def commit_all(root, message):
    git(root, "add", "-A")
    git(root, "commit", "-q", "-m", message)


# --- trees -------------------------------------------------------------------
# Each returns the Tree it wrote; the dimensions below say which command runs
# on it. Several dimensions share a tree.

def tree_evidence(tree, n):
    """n files, each with one tag of the same (requirement, stage)."""
    tree.write("quorvane.toml", manifest(plain_requirements("E", 1)))
    for i in range(n):
        tree.write(f"src/d{i // 1000}/f{i}.c",
                   f"// [impl->REQ-E-0]\nint f{i}(void) {{ return {i}; }}\n")


def tree_signoffs(tree, n):
    """One requirement with n sign-offs of one custom stage."""
    signoffs = [("REQ-S-0", "review", f"https://reviews.example.invalid/{i}") for i in range(n)]
    tree.write("quorvane.toml", manifest([("REQ-S-0", "The system keeps one record", None,
                                           ("impl", "review"))],
                                         stages=("review",), signoffs=signoffs))


def tags_over(count, prefix):
    """Requirement ids for `count` tags: at most 1,000 of them, so that no
    (requirement, stage) gathers more than count / 1,000 pieces of evidence."""
    return [f"REQ-{prefix}-{i % 1000}" for i in range(count)]


def tree_items(tree, n):
    """One C file of n functions, each with a tag right above it."""
    ids = tags_over(n, "I")
    tree.write("quorvane.toml", manifest(plain_requirements("I", min(n, 1000))))
    tree.write("src/items.c", "".join(f"// [impl->{ids[i]}]\nint f{i}(void) {{ return {i}; }}\n"
                                      for i in range(n)))


def tree_block(tree, n):
    """n tag lines in one comment block above one function."""
    ids = tags_over(n, "B")
    tree.write("quorvane.toml", manifest(plain_requirements("B", min(n, 1000))))
    tree.write("src/block.c", "".join(f"// [impl->{rid}]\n" for rid in ids) +
               "int f(void) { return 0; }\n")


def tree_line_tags(tree, n):
    """n distinct tags on one comment line above one function."""
    tree.write("quorvane.toml", manifest(plain_requirements("L", n)))
    tree.write("src/line.c", "// " + " ".join(f"[impl->REQ-L-{i}]" for i in range(n)) +
               "\nint f(void) { return 0; }\n")


def tree_requirements(tree, n):
    """n requirements with distinct titles and no evidence."""
    tree.write("quorvane.toml", manifest(plain_requirements("R", n)))


def tree_types(tree, n):
    """n declared types and n requirements, each of its own type."""
    reqs = [(f"REQ-T-{i}", f"The system handles case {i}", f"T{i}", None) for i in range(n)]
    tree.write("quorvane.toml", manifest(reqs, types=[f"T{i}" for i in range(n)]))


def tree_lint(tree, n):
    """n requirements with one and the same title."""
    reqs = [(f"REQ-D-{i}", "The system keeps one record per user", None, None) for i in range(n)]
    tree.write("quorvane.toml", manifest(reqs))


# One small file per language of the scanner; the tag line goes above the item.
FILE_KINDS = [
    ("c", "// ", "impl", "int f{i}(void) {{ return {i}; }}\n"),
    ("py", "# ", "impl", "def f{i}():\n    return {i}\n"),
    ("rs", "// ", "impl", "pub fn f{i}() -> u32 {{ {i} }}\n"),
    ("js", "// ", "impl", "export function f{i}() {{ return {i}; }}\n"),
    ("ts", "// ", "impl", "export function f{i}(): number {{ return {i}; }}\n"),
    ("sh", "# ", "impl", "f{i}() {{\n  echo {i}\n}}\n"),
    ("yml", "# ", "impl", "job{i}:\n  run: echo {i}\n"),
    ("md", "", "doc", "# Note {i}\n\nThe note {i} holds prose.\n"),
    ("ps1", "# ", "impl", "function F{i} {{\n  Write-Output {i}\n}}\n"),
    ("cmake", "# ", "impl", "function(f{i})\n  message(STATUS \"{i}\")\nendfunction()\n"),
    ("tsx", "// ", "impl", "export function F{i}() {{ return <p>{i}</p>; }}\n"),
    ("tla", "\\* ", "impl", "F{i} == {i}\n"),
]


def file_kind_path(i):
    """The path of the i-th file of tree_files, which takes the kinds in turn."""
    return f"src/d{i // 1000}/f{i}.{FILE_KINDS[i % len(FILE_KINDS)][0]}"


def tree_files(tree, n):
    """n small files in every language, one in ten tagged."""
    tree.write("quorvane.toml", manifest(plain_requirements("F", min(n, 1000)),
                                         policy=("doc", "impl")))
    for i in range(n):
        _, prefix, stage, body = FILE_KINDS[i % len(FILE_KINDS)]
        text = body.format(i=i)
        if i % 10 == 0:
            text = f"{prefix}[{stage}->REQ-F-{(i // 10) % 1000}]\n" + text
        tree.write(file_kind_path(i), text)


def tree_line_length(tree, n):
    """A comment line of n bytes (brackets that are no tags, then a tag) above a
    function whose string literal is n bytes long."""
    tag = " [impl->REQ-A-0]"
    words = "see [notes] and [x] the item "
    filler = (words * (n // len(words) + 1))[: max(n - 3 - len(tag), 0)]
    tree.write("quorvane.toml", manifest(plain_requirements("A", 1)))
    tree.write("src/long.c", f"// {filler}{tag}\n"
               f"int f(void) {{ const char *s = \"{'x' * n}\"; return s[0]; }}\n")


# Nesting per grammar: (file, opening line of level i, innermost tagged item,
# closing line, indentation per level). Each level is a scope that names an item.
NESTINGS = {
    "rust": ("nest.rs", "fn f{i}() {{", "// [impl->REQ-N-0]\nfn inner() {{}}", "}}", ""),
    "cpp": ("nest.cpp", "namespace n{i} {{", "// [impl->REQ-N-0]\nvoid inner() {{}}", "}}", ""),
    "javascript": ("nest.js", "function f{i}() {{", "// [impl->REQ-N-0]\nfunction inner() {{}}",
                   "}}", ""),
    "typescript": ("nest.ts", "namespace N{i} {{",
                   "// [impl->REQ-N-0]\nfunction inner(): void {{}}", "}}", ""),
    "tsx": ("nest.tsx", "function F{i}() {{",
            "// [impl->REQ-N-0]\nfunction Inner() {{ return <div />; }}", "}}", ""),
    "python": ("nest.py", "class C{i}:", "# [impl->REQ-N-0]\ndef inner():\n pass", None, " "),
    "bash": ("nest.sh", "f{i}() {{", "# [impl->REQ-N-0]\ninner() {{ echo x; }}", "}}", ""),
    "powershell": ("nest.ps1", "function F{i} {{",
                   "# [impl->REQ-N-0]\nfunction Inner {{ Write-Output 1 }}", "}}", ""),
    "yaml": ("nest.yml", "k{i}:", "# [impl->REQ-N-0]\ninner: 1", None, " "),
    "cmake": ("nest.cmake", "function(f{i})",
              "# [impl->REQ-N-0]\nfunction(inner)\nendfunction()", "endfunction()", ""),
}


def nesting_text(grammar, n):
    _, opening, inner, closing, indent = NESTINGS[grammar]
    lines = [indent * i + opening.format(i=i) for i in range(n)]
    lines += [indent * n + line for line in inner.format().split("\n")]
    if closing is not None:
        lines += [indent * i + closing.format() for i in reversed(range(n))]
    return "\n".join(lines) + "\n"


def tree_nesting(grammar):
    def write(tree, n):
        tree.write("quorvane.toml", manifest(plain_requirements("N", 1)))
        tree.write("src/" + NESTINGS[grammar][0], nesting_text(grammar, n))
    write.__doc__ = f"{grammar}: one item nested n scopes deep, with a tag."
    return write


# Files whose parse once took time with the square of their size, or still
# does: (file, text before, the unit repeated to n bytes, text after, what it
# is, sizes). The first three were read again and again by a grammar's
# scanner (patched in cmake/); the others by tree-sitter's error recovery or
# the JavaScript scanner's look-ahead past comments, and run at smaller sizes.
# Each file holds one tag; one with syntax errors is not placement-judged, but
# it is parsed to the end.
SH_ITEM = "# [impl->REQ-H-0]\nf() { :; }\n"
HOSTILE = {
    "bash-nul": ("tail.sh", SH_ITEM, "\0", "", "NUL bytes after a tagged shell function",
                 HOSTILE_SIZES),
    "bash-paren": ("tail.sh", SH_ITEM, ")", "", "`)` after a tagged shell function",
                   HOSTILE_SIZES),
    "python-comments": ("notes.py", "x = 1\n", "# a note\n",
                        "# [impl->REQ-H-0]\ndef f():\n    pass\n",
                        "comment lines above a tagged Python function", HOSTILE_SIZES),
    "javascript-comments": ("call.js", "// [impl->REQ-H-0]\nfunction f() {}\nf\n", "// a note\n",
                            "(1);\n", "comment lines inside a JavaScript call", SMALL_SIZES),
    "javascript-quotes": ("tail.js", "// [impl->REQ-H-0]\nfunction f() {}\n", '"', "",
                          "`\"` after a tagged JavaScript function", SMALL_SIZES),
    "python-string": ("tail.py", "# [impl->REQ-H-0]\ndef f():\n    pass\n\"", "a ", "",
                      "an unclosed string of words after a tagged Python function", SMALL_SIZES),
    "rust-string": ("tail.rs", "// [impl->REQ-H-0]\nfn f() {}\n\"", "a ", "",
                    "an unclosed string of words after a tagged Rust function", SMALL_SIZES),
    "cpp-at": ("tail.cpp", "// [impl->REQ-H-0]\nvoid f() {}\n", "@0 ", "",
               "`@0 ` after a tagged C++ function", SMALL_SIZES),
}


def tree_hostile(case):
    def write(tree, n):
        path, before, unit, after, _, _ = HOSTILE[case]
        tree.write("quorvane.toml", manifest(plain_requirements("H", 1)))
        repeats = (n - len(before) - len(after)) // len(unit)
        tree.write("src/" + path, before + unit * repeats + after)
    write.__doc__ = f"{case}: {HOSTILE[case][4]}, n bytes in all."
    return write


def tree_changed_lines(tree, n):
    """A git repository whose last commit adds n tag lines, one above each of n
    Python functions in files of 100 functions."""
    tree.write("quorvane.toml", manifest(plain_requirements("C", min(n, 1000)), git="auto"))
    ids = tags_over(n, "C")

    def files(tagged):
        for j in range((n + 99) // 100):
            body = []
            for k in range(j * 100, min(n, j * 100 + 100)):
                if tagged:
                    body.append(f"# [impl->{ids[k]}]\n")
                body.append(f"def f{k}():\n    return {k}\n\n\n")
            yield f"src/d{j // 100}/m{j}.py", "".join(body)

    for path, text in files(False):
        tree.write(path, text)
    git(tree.root, "init", "-q")
    commit_all(tree.root, "base")
    tree.bytes = 0
    tree.write("quorvane.toml", manifest(plain_requirements("C", min(n, 1000)), git="auto"))
    for path, text in files(True):
        tree.write(path, text)
    commit_all(tree.root, "tags")


def tree_changed_titles(tree, n):
    """A git repository whose last commit retitles n requirements."""
    def write(word):
        reqs = [(f"REQ-C-{i}", f"The system {word} case {i}", None, None) for i in range(n)]
        tree.write("quorvane.toml", manifest(reqs, git="auto"))

    write("handles")
    git(tree.root, "init", "-q")
    commit_all(tree.root, "base")
    tree.bytes = 0
    write("serves")
    commit_all(tree.root, "retitled")


# --- dimensions ----------------------------------------------------------------

def ids_argv(prefix, n):
    return [f"REQ-{prefix}-{i}" for i in range(n)]


def check_ids_argv(n):
    ids = ids_argv("R", n)
    argv = ["check"]
    for start in range(0, n, ID_CHUNK):
        argv += ["--ids", ",".join(ids[start:start + ID_CHUNK])]
    return argv


class Dimension:
    def __init__(self, name, what, tree, argv, sizes=SMALL_SIZES, quadratic=False, per="n"):
        self.name = name
        self.what = what            # the row label: what grows
        self.tree = tree            # the tree builder (shared trees are built once)
        self.argv = argv            # n -> quorvane's arguments
        self.sizes = sizes
        self.quadratic = quadratic  # grew with the square of n when this run was written
        # What growth is judged against: n, or the input bytes where the input
        # grows faster than n (indentation), or the output bytes where the
        # output does by design.
        self.per = per


DIMENSIONS = [
    Dimension("evidence", "files that tag one (requirement, stage) (`list`)", tree_evidence,
              lambda n: ["list"], quadratic=True),
    Dimension("signoffs", "sign-offs of one (requirement, stage) (`list`)", tree_signoffs,
              lambda n: ["list"], quadratic=True),
    Dimension("items", "tagged items in one file (`list`)", tree_items,
              lambda n: ["list"], quadratic=True),
    Dimension("items-change", "tagged items in one file (`change compile`, enclosing symbols)",
              tree_items, lambda n: ["change", "compile", "REQ-I-0"], quadratic=True),
    Dimension("block-tags", "tag lines in one comment block above an item (`list`)", tree_block,
              lambda n: ["list"], quadratic=True),
    Dimension("line-tags", "distinct tags on one line (`list`)", tree_line_tags,
              lambda n: ["list"], quadratic=True),
    Dimension("evidence-change", "files with evidence of the requirement (`change compile`)",
              tree_evidence, lambda n: ["change", "compile", "REQ-E-0"], quadratic=True),
    Dimension("ids-change", "ids given to `change compile`", tree_requirements,
              lambda n: ["change", "compile", *ids_argv("R", n)], quadratic=True),
    Dimension("ids-check", "ids given to `check --ids`", tree_requirements, check_ids_argv,
              quadratic=True),
    Dimension("types", "declared requirement types (`list`)", tree_types,
              lambda n: ["list"], quadratic=True),
    Dimension("lint-titles", "identical titles (`lint`; output grows with n squared)", tree_lint,
              lambda n: ["lint"], sizes=LINT_SIZES, quadratic=True, per="output"),
    Dimension("files", "files, one in ten tagged (`list`)", tree_files, lambda n: ["list"]),
    Dimension("requirements", "requirements (`list`)", tree_requirements, lambda n: ["list"]),
    Dimension("line-length", "bytes in one comment line and one string (`list`)",
              tree_line_length, lambda n: ["list"], sizes=LINE_SIZES),
] + [
    Dimension(f"nesting-{g}", f"nesting depth, {g} (`change compile`)", tree_nesting(g),
              lambda n: ["change", "compile", "REQ-N-0"],
              sizes=INDENT_SIZES if NESTINGS[g][4] else SMALL_SIZES,
              per="input" if NESTINGS[g][4] else "n")
    for g in NESTINGS
] + [
    Dimension(f"hostile-{case}", f"bytes of hostile input: {HOSTILE[case][4]} (`list`)",
              tree_hostile(case), lambda n: ["list"], sizes=HOSTILE[case][5], quadratic=True)
    for case in HOSTILE
] + [
    Dimension("changed-review", "lines of a `--changed-since` diff (`review`)",
              tree_changed_lines, lambda n: ["review", "--changed-since", "HEAD~1"]),
    Dimension("changed-lint", "retitled requirements in a `--changed-since` diff (`lint`)",
              tree_changed_titles, lambda n: ["lint", "--changed-since", "HEAD~1"]),
]

BY_NAME = {d.name: d for d in DIMENSIONS}


def generate(dimension, n, out_dir):
    """Writes the tree of `dimension` at size n; returns the input bytes."""
    tree = Tree(out_dir)
    dimension.tree(tree, n)
    return tree.bytes


def main():
    if sys.argv[1:] == ["--kinds"]:
        print("\n".join(file_kind_path(i) for i in range(len(FILE_KINDS))))
        return
    if sys.argv[1:] == ["--nestings"]:
        print("\n".join("src/" + nesting[0] for nesting in NESTINGS.values()))
        return
    if sys.argv[1:] == ["--list"]:
        for d in DIMENSIONS:
            sizes = "/".join(f"{s:,}" for s in d.sizes)
            kind = "quadratic before" if d.quadratic else "linear"
            print(f"{d.name:20} {sizes:28} {kind:17} {d.what}")
        return
    if len(sys.argv) != 4 or sys.argv[1] not in BY_NAME:
        sys.exit(__doc__)
    dimension = BY_NAME[sys.argv[1]]
    n = int(sys.argv[2])
    input_bytes = generate(dimension, n, sys.argv[3])
    argv = dimension.argv(n)
    shown = argv if len(argv) <= 8 else argv[:6] + [f"... ({len(argv)} arguments)"]
    print(json.dumps({"dimension": dimension.name, "n": n, "input_bytes": input_bytes,
                      "argv": shown}))


if __name__ == "__main__":
    main()
