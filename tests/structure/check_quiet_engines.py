#!/usr/bin/env python3
"""Checks that the window-free libraries show no message box: logic returns its text or asks
through the CUserPrompt its caller hands in (platform/core/UserPrompt.h); only the window layer
turns that into a message box.

A library is window-free when its sources are compiled without the wxWidgets headers, as the
build's compile_commands.json records (a library that links wx gets its headers with the link).
Every source of such a library is searched, comments and string literals left out, for a call
that shows a box or for the window layer's prompt. The files still allowed one are listed below,
each with its count: a file with more fails, and so does a file with fewer until its entry is
lowered (the list only shrinks). Prints each offence; exits 1 when there is one.
Usage: check_quiet_engines.py SOURCE_DIR BUILD_DIR"""

import json
import os
import re
import sys

# What shows a box from a window-free library: the message box functions and the prompt that
# turns a request into one.
SHOWS_BOX = re.compile(r"\b(AfxMessageBox|ShowMessageBox|ShowMessageBoxRequest|MessageBox|MessageBoxPrompt)\s*\(")
# The message box itself and the window layer's prompt are defined here (no call of their own).
HOME_OF_THE_BOX = {"platform/core/MessageBox.h", "platform/core/MessageBox.cpp", "platform/core/UserPrompt.h",
                   "platform/core/UserPrompt.cpp"}
# Files that still show boxes, with how many calls each has; each is to ask its caller instead.
ALLOWED = {
}
# Compiled with the wxWidgets headers.
WITH_WX = re.compile(r"(-D__WX|/wx-3\.|/wx/include/)")
OBJECT_OF = re.compile(r"CMakeFiles/([^/\s]+)\.dir/")
LIBRARY_CALL = re.compile(r"\b(?:tw_library|add_library)\s*\(\s*([A-Za-z0-9_]+)")


def libraries(top):
    """The names of the program's libraries, from its CMake files (tests, fuzzing and benchmarks
    have their own)."""
    names = set()
    for root, dirs, files in os.walk(top):
        rel = os.path.relpath(root, top)
        first = rel.split(os.sep)[0]
        if rel != "." and (first.startswith(("build", ".")) or first in ("tests", "fuzz", "bench")):
            dirs[:] = []
            continue
        if "CMakeLists.txt" in files:
            with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
                text = re.sub(r"#[^\n]*", "", f.read())
            names.update(LIBRARY_CALL.findall(text))
    return names


def window_free_sources(top, build):
    """The sources of the window-free libraries (relative to top), and of the others."""
    path = os.path.join(build, "compile_commands.json")
    with open(path, encoding="utf-8") as f:
        entries = json.load(f)
    libs = libraries(top)
    quiet, windowed = set(), set()
    for entry in entries:
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        m = OBJECT_OF.search(command)
        if not m or m.group(1) not in libs:
            continue
        source = os.path.relpath(os.path.join(entry.get("directory", ""), entry["file"]), top)
        (windowed if WITH_WX.search(command) else quiet).add(source)
    return quiet, windowed


def headers_beside(top, quiet, windowed):
    """The headers in the folders of the window-free sources (inline code shows boxes too),
    leaving out folders that also hold window sources."""
    folders = {os.path.dirname(s) for s in quiet} - {os.path.dirname(s) for s in windowed}
    found = set()
    for folder in folders:
        for name in os.listdir(os.path.join(top, folder)):
            if name.endswith((".h", ".hpp", ".inc")):
                found.add(os.path.join(folder, name))
    return found


def code_only(text):
    """The text with comments, string and character literals blanked out."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    top, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    quiet, windowed = window_free_sources(top, build)
    if not quiet:
        print("no window-free library sources found in " + os.path.join(build, "compile_commands.json"))
        return 1
    offences, total = [], 0
    counts = {}
    for source in sorted(quiet | headers_beside(top, quiet, windowed)):
        if source in HOME_OF_THE_BOX:
            continue
        with open(os.path.join(top, source), encoding="utf-8", errors="replace") as f:
            code = code_only(f.read())
        lines = [code.count("\n", 0, m.start()) + 1 for m in SHOWS_BOX.finditer(code)]
        if lines:
            counts[source] = lines
    for source, lines in sorted(counts.items()):
        total += len(lines)
        allowed = ALLOWED.get(source, 0)
        if len(lines) > allowed:
            where = ", ".join(str(n) for n in lines)
            offences.append(f"{source}: {len(lines)} message box call(s) (lines {where}), {allowed} allowed: "
                            "return the text or ask through the caller's CUserPrompt")
        elif len(lines) < allowed:
            offences.append(f"{source}: {len(lines)} message box call(s) left, {allowed} allowed: lower its entry")
    for source, allowed in sorted(ALLOWED.items()):
        if source not in counts:
            if source in quiet or os.path.exists(os.path.join(top, source)):
                offences.append(f"{source}: no message box left, {allowed} allowed: remove its entry")
            else:
                offences.append(f"{source}: listed but not a window-free library source: remove its entry")
    for offence in offences:
        print(offence)
    print(f"{total} message box call(s) in {len(counts)} file(s) of {len(quiet)} window-free library sources; "
          f"{len(offences)} offence(s)")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
