#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

"""Runs a check of tools/check_rooms.py on a planted tree and expects it to fail with
exactly the findings that the tree marks: every line marked "flagged: CHECK" and no other.

    expect_findings.py CHECK_ROOMS CHECK TREE
"""

import pathlib
import re
import subprocess
import sys


def main(check_rooms, check, tree):
    run = subprocess.run([sys.executable, check_rooms, check, tree], capture_output=True, text=True)
    found = {match.group(1) for match in re.finditer(r"^(\S+:\d+): ", run.stdout, re.MULTILINE)}
    marked = set()
    root = pathlib.Path(tree)
    for path in sorted(root.rglob("*")):
        if path.is_file():
            for number, line in enumerate(path.read_text().splitlines(), 1):
                if re.search(r"flagged: " + re.escape(check) + r"\b", line):
                    marked.add(f"{path.relative_to(root).as_posix()}:{number}")
    problems = []
    if run.returncode != 1:
        problems.append(f"the check ended with status {run.returncode}, not 1")
    problems += [f"not found: {where}" for where in sorted(marked - found)]
    problems += [f"found, but not marked: {where}" for where in sorted(found - marked)]
    print(run.stdout + run.stderr, end="")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
