#!/usr/bin/env python3
"""Checks that the tests of window-free logic test it as an engine: they hand it a scripted
request handler (ScriptedRequests) and read the results it returns, never the window layer's
message boxes. A test program whose links reach no window library (window_free.py) may not script
the global box queue (ScriptedMessageBoxes, SetMessageBoxHandler) nor hand an engine the window
layer's prompt (MessageBoxPrompt()). Prints each offence; exits 1 when there is one.
Usage: check_engine_tests.py SOURCE_DIR"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_free import WINDOW_LIBRARIES, cmake_calls, links_of  # noqa: E402
from check_quiet_engines import code_only  # noqa: E402

USES_BOXES = re.compile(r"\b(ScriptedMessageBoxes|SetMessageBoxHandler\s*\(|MessageBoxPrompt\s*\()")

# The tests of the message box and of the prompt types themselves.
HOME_OF_THE_BOX = {"tests/platform/core/MessageBoxTest.cpp", "tests/platform/core/UserPromptTest.cpp"}


def read_cmake(top):
    """Every target of the tree: the targets it links, and for test programs their sources."""
    targets, tests = {}, {}
    for rel, kind, words in cmake_calls(top):
        targets.setdefault(words[0], set()).update(links_of(kind, words))
        if kind == "tw_test":
            sources = words[words.index("SOURCES") + 1:] if "SOURCES" in words else []
            sources = [w for w in sources if w.endswith((".cpp", ".h"))]
            tests[words[0]] = [os.path.normpath(os.path.join(rel, w.replace("${CMAKE_SOURCE_DIR}/", "../" * (
                rel.count(os.sep) + 1) if rel != "." else ""))) for w in sources]
            targets[words[0]].add("tw_testsupport")
    return targets, tests


def closure(targets, name):
    seen, todo = set(), [name]
    while todo:
        for link in targets.get(todo.pop(), ()):
            if link not in seen:
                seen.add(link)
                todo.append(link)
    return seen


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    targets, tests = read_cmake(top)
    counts = {}
    engine_programs = 0
    for name, sources in sorted(tests.items()):
        if closure(targets, name) & WINDOW_LIBRARIES:
            continue
        engine_programs += 1
        for source in sources:
            if source in HOME_OF_THE_BOX:
                continue
            path = os.path.join(top, source)
            if not os.path.exists(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                code = code_only(f.read())
            lines = [code.count("\n", 0, m.start()) + 1 for m in USES_BOXES.finditer(code)]
            if lines:
                counts[source] = lines
    offences = []
    for source, lines in sorted(counts.items()):
        where = ", ".join(str(n) for n in lines)
        offences.append(f"{source}: {len(lines)} use(s) of the message boxes (lines {where}): "
                        "script the logic's requests (ScriptedRequests) and read its result")
    for offence in offences:
        print(offence)
    print(f"{sum(len(v) for v in counts.values())} use(s) of the message boxes in {len(counts)} file(s) of "
          f"{engine_programs} test programs of window-free logic; {len(offences)} offence(s)")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
