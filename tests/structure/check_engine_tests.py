#!/usr/bin/env python3
"""Checks that the tests of window-free logic test it as an engine: they hand it a scripted
request handler (ScriptedRequests) and read the results it returns, never the window layer's
message boxes. A test program whose links reach no window library (window_free.py) may not script
the global box queue (ScriptedMessageBoxes, SetMessageBoxHandler) nor hand an engine the window
layer's prompt (MessageBoxPrompt()). A test program is read whole: its own sources, the sources of
the test helpers and support libraries it links (target_graph.py), and the headers of the tests
those include. Prints each offence; exits 1 when there is one.
Usage: check_engine_tests.py SOURCE_DIR BUILD_DIR"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_free import WINDOW_LIBRARIES  # noqa: E402
from check_quiet_engines import code_only  # noqa: E402
from includes import IncludeGraph  # noqa: E402
from target_graph import TargetGraph  # noqa: E402

USES_BOXES = re.compile(r"\b(ScriptedMessageBoxes|SetMessageBoxHandler\s*\(|MessageBoxPrompt\s*\()")

# The tests of the message box and of the prompt types themselves, and the scripted boxes.
HOME_OF_THE_BOX = {"tests/platform/core/MessageBoxTest.cpp", "tests/platform/core/UserPromptTest.cpp",
                   "tests/support/TestSupport.h", "tests/support/TestSupport.cpp"}


def test_programs(graph):
    """Each test program of the tree with every file of the tests it compiles: its own sources, those
    of the test helpers and support libraries it links, and the test headers they include."""
    includes = IncludeGraph(graph.top)
    programs = {}
    for name, target in graph.targets.items():
        if target.kind != "EXECUTABLE" or target.folder.split(os.sep)[0] != "tests":
            continue
        sources = set(target.sources)
        for link in graph.closure(name):
            if graph.targets[link].folder.split(os.sep)[0] == "tests":
                sources.update(graph.targets[link].sources)
        programs[name] = sorted(s for s in includes.reached(sources) if s.split(os.sep)[0] == "tests")
    return programs


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    top, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    graph = TargetGraph(top, build)
    counts = {}
    engine_programs = 0
    for name, sources in sorted(test_programs(graph).items()):
        if graph.closure(name) & WINDOW_LIBRARIES:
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
