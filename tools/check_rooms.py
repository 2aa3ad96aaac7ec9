#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

"""Checks the rules of the rooms of the program (see the README's section for developers).

    check_rooms.py layers SOURCE_DIR   includes follow the graph of the rooms
    check_rooms.py state SOURCE_DIR    no room writes another room's variables

Each finding is a line "path:line: what"; the status is 1 when there is one, 0 otherwise.
Both checks read the rooms' folders and tools/; tests/ is not checked.
"""

import pathlib
import re
import sys

# The rooms and the rooms whose headers each may include besides its own. A room is a
# folder; the sub-folders of platform/ are rooms of their own here. The graph has no
# cycle, so includes still run one way.
LOWER = ["calendar", "screen", "files", "encoding", "platform", "common"]
MAY_INCLUDE = {
    "common": [],
    "platform": ["common"],
    "platform/posix": ["platform", "common"],
    "platform/terminal": ["platform/posix", "platform", "common"],
    "platform/virtual": ["platform/posix", "platform", "common"],
    "encoding": ["platform", "common"],
    "files": ["platform", "common"],
    "calendar": ["platform", "common"],
    "screen": ["files", "encoding", "platform", "common"],
    "texts": LOWER,
    "diary": LOWER,
    "shell": ["diary", "texts"] + LOWER,
    "tools": ["shell", "diary", "texts"] + LOWER + ["platform/posix", "platform/virtual"],
}
# Files that may include more than their room: only the entry point drives the terminal.
FILE_MAY_INCLUDE = {
    "shell/main.cpp": ["platform/terminal"],
}

# Writes to another room's variable that are let pass for a while, as (path, qualified
# name), each with a one-line comment why; none at present.
ALLOWED_WRITES = set()

# Member functions that change the object they are called on.
MUTATORS = {
    "append", "assign", "clear", "emplace", "emplace_back", "erase", "fill", "insert",
    "pop_back", "pop_front", "push_back", "push_front", "remove", "reset", "resize", "swap",
    "truncate",
}
# Library functions that change what their first argument names.
CHANGING_FIRST_ARGUMENT = {"std::swap", "std::memcpy", "std::memmove", "std::memset", "std::fill"}
ASSIGNMENTS = ("<<=", ">>=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=")


def room_of(path):
    """The room a path relative to the source directory lies in, or None."""
    best = None
    for room in MAY_INCLUDE:
        if path == room or path.startswith(room + "/"):
            if best is None or len(room) > len(best):
                best = room
    return best


def sources(root):
    """The headers and sources of the rooms, as (relative path, text)."""
    found = []
    top_rooms = sorted({room.split("/")[0] for room in MAY_INCLUDE})
    for top in top_rooms:
        for path in sorted((root / top).rglob("*")):
            if path.suffix in (".h", ".cpp") and path.is_file():
                found.append((path.relative_to(root).as_posix(), path.read_text(encoding="latin-1")))
    return found


def without_comments_and_literals(text):
    """The text with comments and the insides of string and character literals blanked,
    line ends kept, so that positions and line numbers stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_end = text.find("(", i)
            delimiter = text[i + 2:open_end]
            end = text.find(")" + delimiter + '"', open_end)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append('"' + re.sub(r"[^\n]", " ", text[i + 1:end - 1]) + '"')
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + (c if j < n and text[j] == c else ""))
            i = j + 1 if j < n and text[j] == c else j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def line_of(text, position):
    return text.count("\n", 0, position) + 1


# --- includes ------------------------------------------------------------------------

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)


def graph_problems():
    """Rooms the graph names that are none, and cycles, as findings without a file."""
    problems = []
    for room, allowed in MAY_INCLUDE.items():
        problems += [f"tools/check_rooms.py: {room}/ may include {other}/, which is no room"
                     for other in allowed if other not in MAY_INCLUDE]
    state = {}

    def visit(room, trail):
        state[room] = "open"
        for other in MAY_INCLUDE.get(room, []):
            if state.get(other) == "open":
                problems.append("tools/check_rooms.py: the rooms include each other: " + " -> ".join(trail + [other]))
            elif other in MAY_INCLUDE and other not in state:
                visit(other, trail + [other])
        state[room] = "done"

    for room in MAY_INCLUDE:
        if room not in state:
            visit(room, [room])
    return problems


def check_layers(root):
    findings = graph_problems()
    for path, text in sources(root):
        room = room_of(path)
        allowed = set(MAY_INCLUDE[room]) | set(FILE_MAY_INCLUDE.get(path, [])) | {room}
        for match in INCLUDE.finditer(text):
            included = match.group(1)
            target = room_of(included)
            where = f"{path}:{line_of(text, match.start())}"
            if target is None:
                findings.append(f"{where}: includes {included}, which lies in no room")
            elif target not in allowed:
                may = ", ".join(o + "/" for o in MAY_INCLUDE[room]) or "nothing but itself"
                findings.append(f"{where}: includes {included}, but {room}/ may not include {target}/ "
                                f"(it may include {may})")
    return findings


# --- state ---------------------------------------------------------------------------

IDENTIFIER = r"[A-Za-z_]\w*"
NAMESPACE_OPEN = re.compile(r"\bnamespace\s*((?:" + IDENTIFIER + r")(?:\s*::\s*" + IDENTIFIER + r")*)?\s*\{")


def room_variables(path, text):
    """The variables a header declares at namespace level with extern (const ones left
    out), by their qualified names."""
    clean = without_comments_and_literals(text)
    names = []
    stack = []  # per open brace: the namespace names it opened, or None for other braces
    statement_start = 0
    i = 0
    while i < len(clean):
        opened = NAMESPACE_OPEN.match(clean, i) if clean[i] == "n" else None
        if opened and (i == 0 or not (clean[i - 1].isalnum() or clean[i - 1] == "_")):
            parts = re.split(r"\s*::\s*", opened.group(1)) if opened.group(1) else [""]
            stack.append(parts)
            i = opened.end()
            statement_start = i
            continue
        c = clean[i]
        if c == "{":
            stack.append(None)
        elif c == "}":
            if stack:
                stack.pop()
            statement_start = i + 1
        elif c == ";":
            at_namespace_level = all(entry is not None for entry in stack)
            statement = clean[statement_start:i].strip()
            if at_namespace_level and re.match(r"extern\s", statement) and not re.search(r"\b(const|constexpr)\b", statement):
                declared = re.search(r"(" + IDENTIFIER + r")\s*(\[[^\]]*\]\s*)*$", statement)
                namespaces = [part for entry in stack for part in entry if part]
                if declared and "" not in [part for entry in stack for part in entry]:
                    names.append("::".join(namespaces + [declared.group(1)]))
            statement_start = i + 1
        i += 1
    return names


def skip_spaces(text, i):
    while i < len(text) and text[i] in " \t\n":
        i += 1
    return i


def end_of_access_chain(text, i):
    """The end of the member accesses and subscripts that follow a name."""
    while True:
        j = skip_spaces(text, i)
        if text.startswith(".", j) or text.startswith("->", j):
            k = skip_spaces(text, j + (1 if text[j] == "." else 2))
            member = re.match(IDENTIFIER, text[k:])
            if not member:
                return i
            i = k + member.end()
        elif text.startswith("[", j):
            depth, k = 0, j
            while k < len(text):
                depth += {"[": 1, "]": -1}.get(text[k], 0)
                k += 1
                if depth == 0:
                    break
            i = k
        else:
            return i


def write_kind(text, start, end):
    """How the expression text[start:end] is written to, or None for a read."""
    chain = end_of_access_chain(text, end)
    after = skip_spaces(text, chain)
    rest = text[after:after + 3]
    if rest.startswith("=") and not rest.startswith("=="):
        return "assignment"
    if any(rest.startswith(op) for op in ASSIGNMENTS):
        return "compound assignment"
    if rest.startswith("++") or rest.startswith("--"):
        return "increment"
    before = text[:start].rstrip()
    if before.endswith("++") or before.endswith("--"):
        return "increment"
    called = re.match(r"\s*\(", text[after:])
    member = re.search(r"(?:\.|->)\s*(" + IDENTIFIER + r")\s*$", text[start:chain])
    if called and member and member.group(1) in MUTATORS:
        return "mutating call " + member.group(1) + "()"
    statement = text[max(text.rfind(";", 0, start), text.rfind("{", 0, start), text.rfind("}", 0, start)) + 1:start]
    if re.search(r"&\s*" + IDENTIFIER + r"\s*=\s*$", statement) and not re.search(r"\bconst\b", statement):
        return "mutable reference"
    function = re.search(r"((?:std\s*::\s*)?" + IDENTIFIER + r")\s*\(\s*&?\s*$", before)
    if function and re.sub(r"\s", "", function.group(1)) in CHANGING_FIRST_ARGUMENT:
        return "changed by " + re.sub(r"\s", "", function.group(1))
    return None


def check_state(root):
    files = sources(root)
    owners = {}  # qualified name -> room of the header that declares it
    for path, text in files:
        if path.endswith(".h"):
            for name in room_variables(path, text):
                owners[name] = room_of(path).split("/")[0]
    findings = []
    for path, text in files:
        room = room_of(path).split("/")[0]
        clean = without_comments_and_literals(text)
        foreign = {name: owner for name, owner in owners.items() if owner != room}
        # The spellings that name each variable here: qualified, and unqualified after a
        # using-declaration or a using-directive of its namespace.
        spellings = []
        for name in foreign:
            namespace, _, last = name.rpartition("::")
            spellings.append((name, r"(?<![\w:.>])(?:::\s*)?" + r"\s*::\s*".join(map(re.escape, name.split("::"))) + r"\b"))
            used = re.search(r"\busing\s+(?:::)?\s*" + re.escape(name).replace("::", r"\s*::\s*") + r"\s*;", clean)
            directive = re.search(r"\busing\s+namespace\s+(?:::)?\s*" + re.escape(namespace).replace("::", r"\s*::\s*") + r"\s*;", clean)
            if used or directive:
                spellings.append((name, r"(?<![\w:.>])" + re.escape(last) + r"\b(?!\s*::)"))
        for name, pattern in spellings:
            for match in re.finditer(pattern, clean):
                if clean[:match.start()].rstrip().endswith("::"):
                    continue  # the last part of a qualified name, found as such
                if re.match(r"\s*;", clean[match.end():]) and re.search(r"\busing\s+(?:::)?\s*[\w:\s]*$", clean[:match.start()]):
                    continue  # the using-declaration itself
                kind = write_kind(clean, match.start(), match.end())
                if kind and (path, name) not in ALLOWED_WRITES:
                    line = line_of(clean, match.start())
                    findings.append((path, line, f"{path}:{line}: writes {name}, a variable of "
                                                 f"{foreign[name]}/ ({kind}); ask {foreign[name]}/ through a call"))
    return [finding for _, _, finding in sorted(findings)]


def main(arguments):
    if len(arguments) != 2 or arguments[0] not in ("layers", "state"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(arguments[1])
    findings = check_layers(root) if arguments[0] == "layers" else check_state(root)
    for finding in findings:
        print(finding)
    if findings:
        return 1
    print("includes follow the graph of the rooms" if arguments[0] == "layers"
          else "no room writes another room's variables")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
