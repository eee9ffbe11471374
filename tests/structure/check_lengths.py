#!/usr/bin/env python3
"""Checks that the program's sources stay short enough to read: no file over 1,000 lines and no
function body over 150 lines. A long switch or a run of steps becomes a table of handlers or a
few functions named for their phases; a long file is split by job.

The program's sources are the .cpp and .h files outside the build folders, tests, fuzzing and
benchmarks. A function is a body whose opening brace stands alone on its line (the code's
format puts a function's brace there, and a control statement's on its own line's end) after a
header that is no class, struct, union or enum; its length counts from the header's first line
to the closing brace.

The files and functions still longer are listed below with their length: one that grows past
its entry fails, as does any new one over the limit. An entry that is no longer over the limit
is only reported, to be removed. Prints each offence; exits 1 when there is one.
Usage: check_lengths.py SOURCE_DIR"""

import os
import re
import sys

MAX_FILE_LINES = 1000
MAX_FUNCTION_LINES = 150

# Files still over the limit, with their length in lines.
ALLOWED_FILES = {
}
# Functions still over the limit ("file: name"), with their length in lines.
ALLOWED_FUNCTIONS = {
}

SKIPPED_FOLDERS = ("tests", "fuzz", "bench", "docs", "install", "res", "scripts", "cmake")
NOT_A_FUNCTION = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct|union|enum)\b")
NAME_BEFORE_PARAMETERS = re.compile(r"([~A-Za-z_][A-Za-z0-9_:~<>]*(?:operator\s*[^\s(]+)?)\s*\(")


def sources(top):
    """The program's .cpp and .h files, relative to top."""
    found = []
    for root, dirs, files in os.walk(top):
        rel = os.path.relpath(root, top)
        first = rel.split(os.sep)[0]
        if rel != "." and (first.startswith(("build", ".")) or first in SKIPPED_FOLDERS):
            dirs[:] = []
            continue
        for name in files:
            if name.endswith((".cpp", ".h")):
                found.append(os.path.normpath(os.path.join(rel, name)))
    return sorted(found)


def header_start(lines, brace):
    """The first line of the header before the brace on line `brace` (0-based): the lines back to
    a blank line, a comment, or the end of something before it."""
    start = brace
    while start > 0:
        prev = lines[start - 1].strip()
        if not prev or prev.startswith(("//", "/*", "*", "#")) or prev.endswith((";", "}", "{")):
            break
        if prev.endswith(":") and not prev.endswith("::") and prev.split()[0] in ("public:", "private:", "protected:"):
            break
        start -= 1
    return start


def functions(lines):
    """(name, first line, length) of each function body in the lines."""
    found = []
    for i, line in enumerate(lines):
        if line.strip() != "{":
            continue
        start = header_start(lines, i)
        header = " ".join(l.strip() for l in lines[start:i])
        if not header or NOT_A_FUNCTION.match(header) or "(" not in header:
            continue
        indent = line[: len(line) - len(line.lstrip())]
        end = i + 1
        while end < len(lines) and not (lines[end].startswith(indent + "}") and
                                        not lines[end].startswith(indent + " ")):
            end += 1
        m = NAME_BEFORE_PARAMETERS.search(header)
        name = m.group(1) if m else header[:60]
        found.append((name, start + 1, end - start + 1))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    top = os.path.abspath(sys.argv[1])
    offences, notes = [], []
    long_files, long_functions = {}, {}
    files = sources(top)
    for source in files:
        with open(os.path.join(top, source), encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        count = len(lines) - 1 if lines and lines[-1] == "" else len(lines)
        if count > MAX_FILE_LINES:
            long_files[source] = count
        for name, first, length in functions(lines):
            if length > MAX_FUNCTION_LINES:
                key = f"{source}: {name}"
                if length > long_functions.get(key, (0, 0))[0]:
                    long_functions[key] = (length, first)
    for source, count in sorted(long_files.items()):
        allowed = ALLOWED_FILES.get(source, MAX_FILE_LINES)
        if count > allowed:
            offences.append(f"{source}: {count} lines, {allowed} allowed: split it by job")
    for key, (length, first) in sorted(long_functions.items()):
        allowed = ALLOWED_FUNCTIONS.get(key, MAX_FUNCTION_LINES)
        if length > allowed:
            offences.append(f"{key} (line {first}): {length} lines, {allowed} allowed: "
                            "make its phases functions or its cases a table")
    for source in sorted(set(ALLOWED_FILES) - set(long_files)):
        notes.append(f"{source}: no longer over {MAX_FILE_LINES} lines: remove its entry")
    for key in sorted(set(ALLOWED_FUNCTIONS) - set(long_functions)):
        notes.append(f"{key}: no longer over {MAX_FUNCTION_LINES} lines: remove its entry")
    for text in offences + notes:
        print(text)
    print(f"{len(long_files)} file(s) over {MAX_FILE_LINES} lines and {len(long_functions)} function(s) over "
          f"{MAX_FUNCTION_LINES} lines in {len(files)} sources; {len(offences)} offence(s)")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
