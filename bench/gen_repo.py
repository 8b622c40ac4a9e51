#!/usr/bin/env python3
"""Writes a deterministic synthetic repository for benchmarking quorvane.

The same seed and file count always give the same tree, byte for byte. Files
are spread over nested directories in every scanned language, 2 to 40 KB each
(log-uniform, so small files dominate as in real trees); about 5 % of them
carry tags in comments placed right above real code items, and quorvane.toml
declares about 500 requirements with types, groups and sign-offs.

Usage: gen_repo.py OUT_DIR [--files N] [--seed S] [--placement on|off]
                           [--tagged-list FILE]
       gen_repo.py --kinds   (the path of one file of each kind; writes nothing)
"""

import argparse
import math
import os
import random
import sys

MIN_SIZE = 2 * 1024
MAX_SIZE = 40 * 1024
TAGGED_SHARE = 0.05
REQUIREMENT_COUNT = 500
AREAS = ["AUTH", "LOGIN", "STORE", "NET", "UI", "CACHE", "SYNC", "AUDIT", "BILL", "SEARCH"]
TYPES = ["FUNC", "PERF", "SEC", "UI"]

# (extension or file name, weight): every language the scanner knows.
LANGUAGES = [
    ("rs", 14), ("c", 4), ("cpp", 8), ("h", 6), ("hpp", 2),
    ("js", 7), ("ts", 8), ("tsx", 4), ("py", 14), ("md", 8),
    ("cmake", 2), ("CMakeLists.txt", 2), ("yml", 6), ("sh", 6), ("ps1", 5),
    ("tla", 1),
]


def requirement_ids():
    return [f"REQ-{AREAS[i % len(AREAS)]}-{i:03d}" for i in range(REQUIREMENT_COUNT)]


# --- code blocks per language -------------------------------------------------
# Each function returns (text, item_offset): the block and the 0-based line in
# it where a code item starts, so a tag comment can be put right above it.

def rust_block(r, n):
    k = r.randint(2, 40)
    if r.random() < 0.5:
        return (f"/// Computes value {n}; see [the notes](docs/notes.md) and [x] items.\n"
                f"pub fn compute_{n}(input: u64) -> u64 {{\n"
                f"    let mut acc = input; // running \"total\"\n"
                f"    for i in 0..{k} {{\n"
                f"        acc = acc.wrapping_mul(31).wrapping_add(i);\n"
                f"    }}\n"
                f"    let label = \"a // not a comment\";\n"
                f"    acc + label.len() as u64\n"
                f"}}\n\n", 1)
    return (f"/* Record {n}\n   holds an id and a name. */\n"
            f"pub struct Record{n} {{\n    pub id: u64,\n    pub name: String,\n}}\n\n"
            f"impl Record{n} {{\n"
            f"    pub fn new(id: u64) -> Self {{\n"
            f"        Self {{ id, name: String::from(\"record {k}\") }}\n"
            f"    }}\n}}\n\n", 2)


def c_block(r, n):
    k = r.randint(2, 40)
    return (f"/* Computes value {n}. */\n"
            f"static int compute_{n}(int input) {{\n"
            f"    int acc = input;\n"
            f"    for (int i = 0; i < {k}; ++i) {{\n"
            f"        acc = acc * 31 + i; /* mix */\n"
            f"    }}\n"
            f"    const char *s = \"http://example.invalid/{n}\";\n"
            f"    return acc + (int)s[0];\n"
            f"}}\n\n"
            f"struct record_{n} {{\n    int id;\n    const char *name;\n}};\n\n", 1)


def cpp_block(r, n):
    if r.random() < 0.5:
        return c_block(r, n)
    return (f"// Widget {n} keeps one value.\n"
            f"class Widget{n} {{\n"
            f" public:\n"
            f"  explicit Widget{n}(int v) : value_(v) {{}}\n"
            f"  int value() const {{ return value_; }}  // accessor\n"
            f"  void set(int v) {{ value_ = v; }}\n"
            f"\n private:\n"
            f"  int value_;\n"
            f"}};\n\n", 1)


def header_block(r, n):
    return (f"// Declares helper {n}.\n"
            f"int helper_{n}(int value, const char *name);\n\n"
            f"struct options_{n} {{\n    int level;\n    bool verbose;\n}};\n\n", 1)


def js_block(r, n):
    k = r.randint(2, 40)
    if r.random() < 0.5:
        return (f"/** Computes value {n}. */\n"
                f"export function compute_{n}(input) {{\n"
                f"  let acc = input;\n"
                f"  for (let i = 0; i < {k}; i++) {{\n"
                f"    acc = (acc * 31 + i) % 1000003; // keep it small\n"
                f"  }}\n"
                f"  return acc;\n"
                f"}}\n\n", 1)
    return (f"// Widget {n}.\n"
            f"export class Widget{n} {{\n"
            f"  constructor(value) {{\n    this.value = value;\n  }}\n\n"
            f"  get() {{\n    return this.value + \"//\";\n  }}\n"
            f"}}\n\n", 1)


def ts_block(r, n):
    k = r.randint(2, 40)
    if r.random() < 0.5:
        return (f"/** Computes value {n}. */\n"
                f"export function compute{n}(input: number): number {{\n"
                f"  let acc: number = input;\n"
                f"  for (let i = 0; i < {k}; i++) {{\n"
                f"    acc = (acc * 31 + i) % 1000003;\n"
                f"  }}\n"
                f"  return acc;\n"
                f"}}\n\n", 1)
    return (f"// Record {n}.\n"
            f"export interface Record{n} {{\n  id: number;\n  name: string;\n}}\n\n"
            f"export const default{n}: Record{n} = {{ id: {k}, name: \"r\" }};\n\n", 1)


def tsx_block(r, n):
    return (f"// View {n}.\n"
            f"export function View{n}(props: {{ id: number }}) {{\n"
            f"  const label = `view ${{props.id}}`;\n"
            f"  return <div className=\"view\">{{label}}</div>;\n"
            f"}}\n\n", 1)


def python_block(r, n):
    k = r.randint(2, 40)
    if r.random() < 0.5:
        return (f"def compute_{n}(value):\n"
                f"    \"\"\"Computes value {n}.\n\n"
                f"    The result stays below one million.\n"
                f"    \"\"\"\n"
                f"    acc = value  # start\n"
                f"    for i in range({k}):\n"
                f"        acc = (acc * 31 + i) % 1000003\n"
                f"    return acc\n\n\n", 0)
    return (f"class Widget{n}:\n"
            f"    '''Widget {n}.'''\n\n"
            f"    def __init__(self, value):\n"
            f"        self.value = value\n\n"
            f"    def get(self):\n"
            f"        return self.value\n\n\n", 0)


def markdown_block(r, n):
    return (f"## Section {n}\n\n"
            f"The component described here keeps its state in memory and writes it\n"
            f"back on request. See [the design](design.md) and the list below.\n\n"
            f"- [x] first point of section {n}\n"
            f"- [ ] second point, still open\n\n"
            f"```\nexample {n}\n```\n\n", 2)


def cmake_block(r, n):
    return (f"# Library {n}.\n"
            f"add_library(lib_{n} STATIC src/a_{n}.cpp src/b_{n}.cpp)\n"
            f"target_include_directories(lib_{n} PUBLIC include)\n\n"
            f"function(helper_{n} name)\n"
            f"  message(STATUS \"helper ${{name}} {n}\")\n"
            f"endfunction()\n\n"
            f"if(ENABLE_{n})\n  set(FLAG_{n} ON)\nendif()\n\n", 1)


def yaml_block(r, n):
    return (f"# Job {n}.\n"
            f"job_{n}:\n"
            f"  name: \"job {n}\"  # shown in the log\n"
            f"  steps:\n"
            f"    - run: echo step {n}\n"
            f"      timeout: {r.randint(1, 60)}\n"
            f"    - run: make test\n\n", 1)


def shell_block(r, n):
    return (f"# Runs step {n}.\n"
            f"step_{n}() {{\n"
            f"  local value=\"$1\"\n"
            f"  for i in 1 2 3; do\n"
            f"    echo \"step {n} $value $i\"\n"
            f"  done\n"
            f"}}\n\n", 1)


def powershell_block(r, n):
    return (f"# Runs step {n}.\n"
            f"function Invoke-Step{n} {{\n"
            f"    param([int]$Value)\n"
            f"    for ($i = 0; $i -lt 3; $i++) {{\n"
            f"        Write-Output \"step $Value $i\"\n"
            f"    }}\n"
            f"}}\n\n", 1)


def tla_block(r, n):
    k = r.randint(2, 40)
    return (f"\\* Step {n} counts up to {k}, then starts again.\n"
            f"Step{n}(x) == IF x < {k} THEN x + 1 ELSE 0\n\n"
            f"Bound{n} == 0..{k}\n\n", 1)


# name -> (block function, comment prefix for a tag line, stage of a tag, header)
KINDS = {
    "rs": (rust_block, "// ", "impl", "//! Module of generated code.\n\nuse std::fmt;\n\n"),
    "c": (c_block, "/* ", "impl", "#include <stdio.h>\n\n"),
    "cpp": (cpp_block, "// ", "impl", "#include <string>\n\nnamespace gen {\n\n"),
    "h": (header_block, "// ", "impl", "#pragma once\n\n"),
    "hpp": (header_block, "// ", "impl", "#pragma once\n\n"),
    "js": (js_block, "// ", "impl", "'use strict';\n\n"),
    "ts": (ts_block, "// ", "impl", "import { strict } from 'assert';\n\n"),
    "tsx": (tsx_block, "// ", "impl", "import React from 'react';\n\n"),
    "py": (python_block, "# ", "impl", "\"\"\"Generated module.\"\"\"\n\nimport os\n\n\n"),
    "md": (markdown_block, "", "doc", "# Generated notes\n\n"),
    "cmake": (cmake_block, "# ", "impl", "# Generated build rules.\n\n"),
    "CMakeLists.txt": (cmake_block, "# ", "impl", "cmake_minimum_required(VERSION 3.20)\n\n"),
    "yml": (yaml_block, "# ", "impl", "# Generated pipeline.\n\n"),
    "sh": (shell_block, "# ", "impl", "#!/usr/bin/env bash\nset -eu\n\n"),
    "ps1": (powershell_block, "# ", "impl", "# Generated script.\n\n"),
    "tla": (tla_block, "\\* ", "impl", "---- MODULE Generated ----\nEXTENDS Naturals\n\n"),
}
FOOTERS = {"cpp": "}  // namespace gen\n", "tla": "====\n"}
# Test files carry unit tags; the same block kinds serve as test code.
TEST_STAGE_SHARE = 0.3


def tag_line(prefix, stage, ids):
    body = " ".join(f"[{stage}->{i}]" for i in ids)
    if prefix == "/* ":
        return f"/* {body} */\n"
    return f"{prefix}{body}\n"


def file_text(r, kind, tagged, ids):
    block, prefix, stage, header = KINDS[kind]
    target = int(math.exp(r.uniform(math.log(MIN_SIZE), math.log(MAX_SIZE))))
    parts = [header]
    size = len(header)
    n = 0
    tags_left = r.randint(1, 4) if tagged else 0
    while size < target:
        text, offset = block(r, n)
        if tags_left and (n == 0 or r.random() < 0.3):
            use_stage = stage
            if stage == "impl" and r.random() < TEST_STAGE_SHARE:
                use_stage = "unit"
            chosen = r.sample(ids, r.randint(1, 2))
            lines = text.splitlines(keepends=True)
            lines.insert(offset, tag_line(prefix, use_stage, chosen))
            text = "".join(lines)
            tags_left -= 1
        parts.append(text)
        size += len(text)
        n += 1
    parts.append(FOOTERS.get(kind, ""))
    return "".join(parts)


def file_path(r, index, kind, used_cmakelists):
    # Three to five levels: about 40 files per leaf directory.
    leaf = index // 40
    dirs = [f"pkg{leaf % 7}", f"mod{leaf % 31}", f"part{leaf}"]
    if leaf % 3 == 0:
        dirs.append(f"deep{index % 4}")
    directory = "/".join(dirs)
    if kind == "CMakeLists.txt":
        if directory in used_cmakelists:
            kind = "cmake"
        else:
            used_cmakelists.add(directory)
            return directory + "/CMakeLists.txt", kind
    return f"{directory}/file_{index}.{kind}", kind


def manifest_text(rng, ids, placement):
    out = ["[scan]\nroots = ['.']\nexclude = ['**/ignored/*']\n\n",
           "[policy]\nrequired_stages = ['doc', 'impl', 'unit']\n\n",
           f"[placement]\nenforce = '{placement}'\nmodule_banner = 'reject'\n\n"]
    for t in TYPES:
        out.append(f"[types.{t}]\ndescription = 'Requirements of kind {t}'\n\n")
    out.append("[stages.review]\ndescription = 'Design review'\n\n")
    priorities = ["must", "should", "could"]
    for i, rid in enumerate(ids):
        out.append(f"[[requirements]]\nid = '{rid}'\n"
                   f"title = 'The system handles case {i} of {rid.split('-')[1].lower()}'\n"
                   f"type = '{TYPES[i % len(TYPES)]}'\n"
                   f"priority = '{priorities[i % 3]}'\n")
        if i % 10 == 0:
            out.append("required_stages = ['doc', 'impl', 'unit', 'review']\n")
        out.append("\n")
    for i in range(0, len(ids), 10):
        out.append(f"[[signoffs]]\nrequirement = '{ids[i]}'\nstage = 'review'\n"
                   f"url = 'reviews/{ids[i].lower()}.md'\n\n")
    for a, area in enumerate(AREAS):
        members = ", ".join(f"'{x}'" for x in ids[a::len(AREAS)])
        out.append(f"[[groups]]\nname = '{area.lower()}'\nrequirements = [{members}]\n\n")
    return "".join(out)


def generate(out_dir, files, seed, placement):
    ids = requirement_ids()
    names = [k for k, _ in LANGUAGES]
    weights = [w for _, w in LANGUAGES]
    picker = random.Random(seed)
    kinds = picker.choices(names, weights=weights, k=files)
    tagged_flags = [picker.random() < TAGGED_SHARE for _ in range(files)]
    used_cmakelists = set()
    tagged_paths = []
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "quorvane.toml"), "w", encoding="utf-8") as f:
        f.write(manifest_text(picker, ids, placement))
    made_dirs = set()
    for index in range(files):
        r = random.Random(seed * 1_000_003 + index)
        path, kind = file_path(r, index, kinds[index], used_cmakelists)
        directory = os.path.join(out_dir, os.path.dirname(path))
        if directory not in made_dirs:
            os.makedirs(directory, exist_ok=True)
            made_dirs.add(directory)
        with open(os.path.join(out_dir, path), "w", encoding="utf-8", newline="\n") as f:
            f.write(file_text(r, kind, tagged_flags[index], ids))
        if tagged_flags[index]:
            tagged_paths.append(path)
    return tagged_paths


def kind_paths():
    """The path of one file of each kind, as generate() names them."""
    used_cmakelists = set()
    return [file_path(None, index, kind, used_cmakelists)[0]
            for index, (kind, _) in enumerate(LANGUAGES)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir", nargs="?")
    parser.add_argument("--files", type=int, default=20_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--placement", choices=["on", "off"], default="on")
    parser.add_argument("--tagged-list", help="write the tagged files' paths here, one a line")
    parser.add_argument("--kinds", action="store_true",
                        help="print the path of one file of each kind and write nothing")
    args = parser.parse_args()
    if args.kinds:
        print("\n".join(kind_paths()))
        return
    if args.out_dir is None:
        parser.error("OUT_DIR is required")
    tagged = generate(args.out_dir, args.files, args.seed, args.placement)
    if args.tagged_list:
        with open(args.tagged_list, "w", encoding="utf-8") as f:
            f.write("".join(p + "\n" for p in tagged))
    print(f"wrote {args.files} files ({len(tagged)} tagged) to {args.out_dir}", file=sys.stderr)


if __name__ == "__main__":
    main()
