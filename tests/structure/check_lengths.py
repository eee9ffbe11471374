#!/usr/bin/env python3
"""Checks that the program's sources stay short enough to read: no file over 1,000 lines and no
function body over 150 lines. A long switch or a run of steps becomes a table of handlers or a
few functions named for their phases; a long file is split by job.

The program's sources are its C++ files of every kind (.cpp, .h, .inc, .hpp, .ipp ...) outside
the build folders, tests, fuzzing and benchmarks. Functions are found by a parser (universal-ctags,
which gives each function's first and last line however its braces are set), and lambdas by their
captures and bodies: a lambda counts as a function of its own, from its captures to its closing
brace, wherever it stands (in a function, a table or a variable's initialiser).

The files and functions still longer are listed below with their length: one that grows past
its entry fails, as does any new one over the limit. An entry that is no longer over the limit
is only reported, to be removed. Prints each offence; exits 1 when there is one.
Usage: check_lengths.py SOURCE_DIR"""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_quiet_engines import code_only  # noqa: E402
from includes import SOURCE_SUFFIXES  # noqa: E402

MAX_FILE_LINES = 1000
MAX_FUNCTION_LINES = 150

# Files still over the limit, with their length in lines.
ALLOWED_FILES = {
}
# Functions still over the limit ("file: name"), with their length in lines.
ALLOWED_FUNCTIONS = {
}

SKIPPED_FOLDERS = ("tests", "fuzz", "bench", "docs", "install", "res", "scripts", "cmake")
# What may stand before a lambda's captures (else "[" is a subscript, a declarator or an attribute).
KEYWORDS_BEFORE_A_VALUE = {"return", "co_return", "co_yield", "throw", "else", "do"}
WORD_BEFORE = re.compile(r"([A-Za-z0-9_]+)\s*$")


def sources(top):
    """The program's C++ files of every kind, relative to top."""
    found = []
    for root, dirs, files in os.walk(top):
        rel = os.path.relpath(root, top)
        first = rel.split(os.sep)[0]
        if rel != "." and (first.startswith(("build", ".")) or first in SKIPPED_FOLDERS):
            dirs[:] = []
            continue
        for name in files:
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.normpath(os.path.join(rel, name)))
    return sorted(found)


def parsed_functions(top, files):
    """Per file, (name, first line, length) of each function the parser finds."""
    found = {source: [] for source in files}
    # Debian's universal-ctags installs it as ctags-universal (ctags may be another program's).
    ctags = shutil.which("ctags-universal") or "ctags"
    out = subprocess.run([ctags, "--language-force=C++", "--kinds-C++=f", "--fields=+ne", "-u", "-o", "-", "-L", "-"],
                         input="\n".join(files), capture_output=True, text=True, cwd=top, check=True).stdout
    for line in out.splitlines():
        parts = line.split("\t")
        fields = dict(p.split(":", 1) for p in parts[3:] if ":" in p)
        if len(parts) < 4 or "line" not in fields or "end" not in fields:
            continue
        scope = next((fields[k] for k in ("class", "struct", "namespace", "union") if k in fields), "")
        name = parts[0] if not scope or scope.startswith("__anon") else scope.split("::__anon")[0] + "::" + parts[0]
        first, last = int(fields["line"]), int(fields["end"])
        found.setdefault(os.path.normpath(parts[1]), []).append((name, first, last - first + 1))
    return found


def matching(code, i, opening, closing):
    """The index just past the bracket that closes the one at code[i], or None."""
    depth = 0
    for j in range(i, len(code)):
        c = code[j]
        if c == opening:
            depth += 1
        elif c == closing:
            depth -= 1
            if depth == 0:
                return j + 1
    return None


def lambda_body(code, i):
    """For captures "[" at code[i], the index of the lambda's "{", or None when it is no lambda."""
    before = code[:i].rstrip()
    if before.endswith(("]", ")", "[")) or code.startswith("[[", i):
        return None
    word = WORD_BEFORE.search(before[-40:])
    if word and word.group(1) not in KEYWORDS_BEFORE_A_VALUE:
        return None
    j = matching(code, i, "[", "]")
    if j is None:
        return None
    while j < len(code):
        c = code[j]
        if c.isspace():
            j += 1
        elif c == "{":
            return j
        elif c == "(":
            j = matching(code, j, "(", ")")
            if j is None:
                return None
        elif c == "<" and code[j:j + 2] != "<=":
            j = matching(code, j, "<", ">")
            if j is None:
                return None
        elif c.isalnum() or c in "_:&*->,":
            # Specifiers (mutable, constexpr, noexcept), a trailing return type, requires.
            if c in "," and not code[:j].rstrip().endswith(">"):
                return None
            j += 1
        else:
            return None
    return None


def lambdas(code):
    """(first line, length) of each lambda in the code (comments and literals blanked)."""
    found = []
    for m in re.finditer(r"\[", code):
        body = lambda_body(code, m.start())
        if body is None:
            continue
        end = matching(code, body, "{", "}")
        if end is None:
            continue
        first = code.count("\n", 0, m.start()) + 1
        found.append((first, code.count("\n", m.start(), end) + 1))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    top = os.path.abspath(sys.argv[1])
    offences, notes = [], []
    long_files, long_functions = {}, {}
    files = sources(top)
    parsed = parsed_functions(top, files)
    for source in files:
        with open(os.path.join(top, source), encoding="utf-8", errors="replace") as f:
            text = f.read()
        lines = text.split("\n")
        count = len(lines) - 1 if lines and lines[-1] == "" else len(lines)
        if count > MAX_FILE_LINES:
            long_files[source] = count
        found = parsed.get(source, []) + [(f"lambda at line {first}", first, length)
                                          for first, length in lambdas(code_only(text))]
        for name, first, length in found:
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
