#!/usr/bin/env python3
"""Checks that the window-free libraries show no message box: logic returns its notices in its
result and puts its decisions as typed requests (platform/core/UserPrompt.h); only the window
layer turns them into message boxes.

The window-free libraries are the ones window_free.py lists. Each must be compiled without the
wxWidgets headers, as the build's compile_commands.json records (a library that links wx gets
its headers with the link), and a library compiled without them must be listed there. Every source
of a listed library, and every header such a source includes (directly or through other headers,
in whatever folder it lies; a header nothing includes goes with the sources beside it), is
searched, comments and string literals left out, for a call that shows a box or for the window
layer's prompt: there may be none. The box flags and button answers (MB_*, IDYES ...) that word a question as a box may not be used either.
Prints each offence; exits 1 when there is one. Usage: check_quiet_engines.py SOURCE_DIR BUILD_DIR"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_free import WINDOW_FREE_LIBRARIES  # noqa: E402
from target_graph import TargetGraph  # noqa: E402
from compile_units import members  # noqa: E402
from includes import SOURCE_SUFFIXES, IncludeGraph  # noqa: E402

# What shows a box from a window-free library: the message box functions and the prompt that
# turns a request into one.
SHOWS_BOX = re.compile(
    r"\b(AfxMessageBox|ShowMessageBox|ShowMessageBoxRequest|MessageBox|MessageBoxPrompt|ShowUserResult)\s*\(")
# What words a question as a box: its flags and the buttons that answer it.
BOX_FLAGS = re.compile(r"\b(MB_[A-Z]+|ID(?:YES|NO|OK|CANCEL|ABORT|RETRY|IGNORE))\b")
# The message box itself and the window layer's prompt are defined here (no call of their own).
HOME_OF_THE_BOX = {"platform/core/MessageBox.h", "platform/core/MessageBox.cpp", "platform/core/UserPrompt.h",
                   "platform/core/UserPrompt.cpp", "platform/core/WinTypes.h"}
# Compiled with the wxWidgets headers.
WITH_WX = re.compile(r"(-D__WX|/wx-3\.|/wx/include/)")
OBJECT_OF = re.compile(r"CMakeFiles/([^/\s]+)\.dir/")


def window_free_sources(top, build, offences):
    """The sources of the listed window-free libraries (relative to top), and of the others;
    a listed library compiled with wx, or one compiled without it and not listed, is an offence."""
    path = os.path.join(build, "compile_commands.json")
    with open(path, encoding="utf-8") as f:
        entries = json.load(f)
    libs = TargetGraph(top, build).program_libraries()
    for name in sorted(set(WINDOW_FREE_LIBRARIES) - libs):
        offences.append(f"{name}: listed as window-free in window_free.py but no library of the program")
    quiet, windowed = set(), set()
    with_wx, without_wx = set(), set()
    for entry in entries:
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        m = OBJECT_OF.search(command)
        if not m or m.group(1) not in libs:
            continue
        library = m.group(1)
        (with_wx if WITH_WX.search(command) else without_wx).add(library)
        for source in members(top, entry.get("directory", ""), entry["file"]):
            (quiet if library in WINDOW_FREE_LIBRARIES else windowed).add(source)
    for name in sorted(with_wx & set(WINDOW_FREE_LIBRARIES)):
        offences.append(f"{name}: listed as window-free but compiled with the wxWidgets headers (what links them?)")
    for name in sorted(without_wx - with_wx - set(WINDOW_FREE_LIBRARIES)):
        offences.append(f"{name}: compiled without the wxWidgets headers but not listed in window_free.py")
    return quiet, windowed


def compiled_into_window_free(top, quiet, windowed):
    """The files the window-free libraries compile: their sources and every header those include,
    directly or through other headers, wherever it lies (a header's inline code is compiled into
    each source that includes it). A header no source of the program includes goes with its folder:
    it is searched when a window-free source lies beside it."""
    graph = IncludeGraph(top)
    found = graph.reached(quiet)
    reached = graph.reached(quiet | windowed)
    quiet_folders = {os.path.dirname(s) for s in quiet}
    for folder in quiet_folders | {os.path.dirname(s) for s in windowed}:
        if not os.path.isdir(os.path.join(top, folder)):
            continue
        for name in os.listdir(os.path.join(top, folder)):
            path = os.path.join(folder, name)
            if name.endswith(SOURCE_SUFFIXES) and path not in reached and folder in quiet_folders:
                found.add(path)
    return found


def code_only(text):
    """The text with comments, string and character literals blanked out."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def count_in(top, sources, pattern):
    """For each source with a match of the pattern (code only), the lines of its matches."""
    counts = {}
    for source in sorted(sources):
        if source in HOME_OF_THE_BOX:
            continue
        with open(os.path.join(top, source), encoding="utf-8", errors="replace") as f:
            code = code_only(f.read())
        lines = [code.count("\n", 0, m.start()) + 1 for m in pattern.finditer(code)]
        if lines:
            counts[source] = lines
    return counts


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    top, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    offences = []
    quiet, windowed = window_free_sources(top, build, offences)
    if not quiet:
        print("no window-free library sources found in " + os.path.join(build, "compile_commands.json"))
        return 1
    searched = compiled_into_window_free(top, quiet, windowed)
    boxes = count_in(top, searched, SHOWS_BOX)
    for source, lines in sorted(boxes.items()):
        where = ", ".join(str(n) for n in lines)
        offences.append(f"{source}: {len(lines)} message box call(s) (lines {where}): "
                        "return the notices in the step's result or put a typed request")
    flags = count_in(top, searched, BOX_FLAGS)
    for source, lines in sorted(flags.items()):
        where = ", ".join(str(n) for n in lines)
        offences.append(f"{source}: {len(lines)} box flag(s) or answer(s) (lines {where}): "
                        "return the notices in the step's result or put a typed request")
    for offence in offences:
        print(offence)
    print(f"{sum(len(v) for v in boxes.values())} message box call(s) and {sum(len(v) for v in flags.values())} "
          f"box flag(s) in {len(searched)} window-free library files; {len(offences)} offence(s)")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
