#!/usr/bin/env python3
"""Tests the structure checks themselves: plants each kind of fault they are there to catch in a
scratch copy of the tree (never in the tree), runs the check that should catch it and fails
unless that check fails and names the fault. The copy's build data are the build's own
(compile_commands.json and the target graph, their paths moved to the copy); a planted CMake link
is configured in a scratch build folder, and a planted function is compiled alone with the flags of
the library it would belong to. Prints one line per fault; exits 1 when a check missed one. With --no-objects the faults only the
build's objects show (read by check_unreferenced.py, which only GCC's objects suit) are left out.
Usage: planted_faults.py SOURCE_DIR BUILD_DIR [--no-objects]"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
COPIED_TOPS_SKIPPED = (".git",)


class Scratch:
    """A copy of the tree's sources and of the build's data the checks read, paths moved to it."""

    def __init__(self, top, build, folder):
        self.top, self.build = top, build
        self.copy = os.path.join(folder, "src")
        self.copy_build = os.path.join(folder, "build")

        def ignored(directory, names):
            if os.path.abspath(directory) == top:
                return [n for n in names if n.startswith("build") or n in COPIED_TOPS_SKIPPED]
            return []
        shutil.copytree(top, self.copy, ignore=ignored, symlinks=True)
        os.makedirs(self.copy_build)
        for name in ("compile_commands.json", "target_graph.txt"):
            with open(os.path.join(build, name), encoding="utf-8") as f:
                text = f.read()
            with open(os.path.join(self.copy_build, name), "w", encoding="utf-8") as f:
                f.write(self.moved(text))
        self.saved = {}

    def moved(self, text):
        """The text with the tree's paths (not the build's) moved to the copy."""
        build_inside = os.path.relpath(self.build, self.top).split(os.sep)[0]
        return re.sub(re.escape(self.top) + r"/(?!" + re.escape(build_inside) + r"(?![\w.-]))", self.copy + "/", text)

    def path(self, rel):
        return os.path.join(self.copy, rel)

    def find(self, rel):
        """The file of the copy at that path, or else the one of that name the tree moved elsewhere
        (folders are split and files moved; the fault stays the same)."""
        if os.path.exists(self.path(rel)):
            return rel
        for root, dirs, files in os.walk(self.copy):
            dirs.sort()
            if os.path.basename(rel) in files:
                return os.path.relpath(os.path.join(root, os.path.basename(rel)), self.copy)
        raise RuntimeError(f"{rel}: no such file in the tree to plant a fault in")

    def edit(self, rel, change):
        """Changes a file of the copy (a new one when its name begins with "Planted"); undo() puts
        it back. Returns the path changed."""
        if not os.path.basename(rel).startswith("Planted"):
            rel = self.find(rel)
        path = self.path(rel)
        if path not in self.saved:
            self.saved[path] = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(change(old))
        return rel

    def undo(self):
        for path, text in self.saved.items():
            if text is None:
                os.remove(path)
            else:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
        self.saved = {}


def run_check(script, *args):
    result = subprocess.run([sys.executable, os.path.join(HERE, script), *args], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def append(text):
    return lambda old: old + text


def replace(old_text, new_text):
    def change(old):
        if old_text not in old:
            raise RuntimeError(f"the text to plant beside is gone: {old_text!r}")
        return old.replace(old_text, new_text, 1)
    return change


def long_body(lines, indent="    "):
    return "".join(f"{indent}total += {i};\n" for i in range(lines))


# Each fault: (what is planted, the check, the change(s), what the check's output must name).
# Text faults: the check reads only the sources (and the build's data, moved to the copy).
TEXT_FAULTS = [
    ("a box flag in a header of a folder that holds window sources too, which window-free code includes",
     "check_quiet_engines.py", [("editor/imagelink/SiteLinks.h", append("\ninline int PlantedAnswer() { return MB_YESNO; }\n"))],
     "editor/imagelink/SiteLinks.h"),
    ("a message box shown by a window-free source",
     "check_quiet_engines.py", [("data/TableNames.cpp", append('\nvoid PlantedTell() { ShowMessageBox("x"); }\n'))],
     "data/TableNames.cpp"),
    ("scripted message boxes in a test helper that engine test programs link",
     "check_engine_tests.py", [("tests/runtime/QuibWizardPages.cpp", append("\nvoid PlantedBoxes() { ScriptedMessageBoxes boxes; }\n"))],
     "tests/runtime/QuibWizardPages.cpp"),
    ("scripted message boxes in an engine test whose sources its CMake file lists through a variable",
     "check_engine_tests.py", [("tests/fidelity/TagDocTest.cpp", append("\nvoid PlantedBoxes() { ScriptedMessageBoxes boxes; }\n"))],
     "tests/fidelity/TagDocTest.cpp"),
    ("scripted message boxes in an engine test's own source",
     "check_engine_tests.py", [("tests/runtime/QuibLanguageTest.cpp", append("\nvoid PlantedBoxes() { ScriptedMessageBoxes boxes; }\n"))],
     "tests/runtime/QuibLanguageTest.cpp"),
    ("an include upwards (the tables include a page wizard's header)",
     "check_folder_order.py", [("data/TableNames.cpp", replace("#include", '#include "wizards/FormWizardFinish.h"\n#include'))],
     "data/TableNames.cpp"),
    ("a 154-line function whose brace stands on its header's line",
     "check_lengths.py", [("data/PlantedLong.cpp", append("int PlantedLong() {\n    int total = 0;\n" + long_body(151) + "    return total;\n}\n"))],
     "PlantedLong"),
    ("a 154-line lambda at namespace scope",
     "check_lengths.py", [("data/PlantedLambda.cpp", append("auto kPlanted = [](int total) {\n" + long_body(151) + "    return total;\n};\n"))],
     "data/PlantedLambda.cpp: lambda"),
    ("a 152-line function whose brace stands alone",
     "check_lengths.py", [("data/PlantedAlone.cpp", append("int PlantedAlone()\n{\n    int total = 0;\n" + long_body(148) + "    return total;\n}\n"))],
     "PlantedAlone"),
    ("a 1,200-line .inc file",
     "check_lengths.py", [("data/PlantedTable.inc", append("".join(f"{{{i}, \"row\"}},\n" for i in range(1200))))],
     "data/PlantedTable.inc"),
    ("a 1,001-line .cpp file",
     "check_lengths.py", [("data/PlantedFile.cpp", append("".join(f"int kPlanted{i} = {i};\n" for i in range(1001))))],
     "data/PlantedFile.cpp"),
]

# Faults in the CMake files: configured once in a scratch build folder, each link a target of
# its own so that each is named apart.
CMAKE_FAULTS = [
    ("a link upwards in the top-level CMakeLists.txt (tables link the page wizards)",
     ("CMakeLists.txt", append("\ntarget_link_libraries(tw_data PRIVATE tw_wizards)\n")), "tw_data (data) links tw_wizards"),
    ("a link upwards in cmake/ (the tag document links the element model's users)",
     ("cmake/Tradewyn.cmake", append("\ncmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL target_link_libraries tw_tagdoc PRIVATE tw_view)\n")),
     "tw_tagdoc (tagdoc) links tw_view"),
    ("a link upwards inside a generator expression (the element model links the store)",
     ("CMakeLists.txt", append("\ntarget_link_libraries(tw_elements PRIVATE $<$<CONFIG:Debug>:tw_store>)\n")),
     "tw_elements (elements) links tw_store"),
    ("a link upwards in a folder's own list (the site model links the page view's windows)",
     ("site/CMakeLists.txt", append("\ntarget_link_libraries(tw_site PUBLIC tw_view)\n")), "tw_site (site model) links tw_view"),
    ("a window-free library that links the window bases",
     ("wizards/CMakeLists.txt", append("\ntarget_link_libraries(tw_wizards PUBLIC tw_uibase)\n")),
     "tw_wizards is window-free but links tw_uibase"),
]

# Planted functions, compiled alone with the flags of the view's library; the test's object calls
# the second one.
PLANTED_LIBRARY_SOURCE = """
int PlantedOverload(int x) { return x + 1; }
int PlantedOverload(const char* text) { return text ? 2 : 0; }
int PlantedUncalled() { return 3; }
int (*g_plantedHook)(int) = &PlantedOverload;
"""
PLANTED_HELPER_SOURCE = "int PlantedOnlyForTests() { return 4; }\n"
PLANTED_TEST_SOURCE = "int PlantedOnlyForTests();\nint PlantedTestCall() { return PlantedOnlyForTests(); }\n"
OBJECT_FAULTS = [
    ("an overload nothing calls, its name twice in its file", "PlantedOverload(char const*): nothing calls it"),
    ("a function nothing calls", "PlantedUncalled(): nothing calls it"),
    ("a function only a test calls, in a file whose other functions only tests call",
     "PlantedOnlyForTests(): only tests call it"),
]


def plant_objects(scratch, folder):
    """Compiles the planted library and test sources and lists them in the copy's
    compile_commands.json; the check then reads them with the build's other objects."""
    path = os.path.join(scratch.copy_build, "compile_commands.json")
    with open(path, encoding="utf-8") as f:
        entries = json.load(f)
    model = next(e for e in entries if "/tw_view.dir/" in (e.get("command") or ""))
    words = shlex.split(model["command"])
    out = words.index("-o")
    added = []
    # The test helper's object is listed as compiled from a file of the view whose other functions
    # only tests call: a test helper is judged by its own name, not by the file it stands in.
    for rel, text, is_test, listed_as in (
            ("view/PlantedFunctions.cpp", PLANTED_LIBRARY_SOURCE, False, "view/PlantedFunctions.cpp"),
            ("view/PlantedHelper.cpp", PLANTED_HELPER_SOURCE, False, "view/ViewHarness.cpp"),
            ("tests/planted/PlantedTest.cpp", PLANTED_TEST_SOURCE, True, "tests/planted/PlantedTest.cpp")):
        scratch.edit(rel, lambda old, text=text: text)
        obj = os.path.join(folder, os.path.basename(rel) + ".o")
        command = [w for w in words[:out] if w != "-c"] + ["-o", obj, "-c", scratch.path(rel)]
        if is_test:
            command = ["c++", "-O1", "-fPIE", "-o", obj, "-c", scratch.path(rel)]
        subprocess.run(command, check=True, capture_output=True)
        added.append({"directory": folder, "command": " ".join(shlex.quote(w) for w in command),
                      "file": scratch.path(listed_as), "output": obj})
    with open(path, "w", encoding="utf-8") as f:
        json.dump(entries + added, f)


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["--no-objects"]):
        print(__doc__)
        return 2
    top, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    missed = []
    caught = 0
    with tempfile.TemporaryDirectory(prefix="planted-") as folder:
        scratch = Scratch(top, build, folder)
        args = {"check_quiet_engines.py": [scratch.copy, scratch.copy_build],
                "check_engine_tests.py": [scratch.copy, scratch.copy_build],
                "check_folder_order.py": [scratch.copy, scratch.copy_build],
                "check_lengths.py": [scratch.copy]}

        def judge(what, check, code, output, named):
            nonlocal caught
            if code == 1 and named in output:
                caught += 1
                print(f"caught by {check}: {what}")
            else:
                missed.append(f"{check} missed {what} (exit {code}; expected it to name {named!r})\n{output}")

        # The copy as it is passes every check the faults are planted against.
        for check, check_args in sorted(args.items()):
            code, output = run_check(check, *check_args)
            if code != 0:
                missed.append(f"{check} fails on the unchanged copy, so no planted fault can be told apart\n{output}")
        for what, check, changes, named in TEXT_FAULTS:
            for rel, change in changes:
                named = named.replace(rel, scratch.edit(rel, change))
            code, output = run_check(check, *args[check])
            scratch.undo()
            judge(what, check, code, output, named)

        # A window-free library compiled with the toolkit's headers.
        path = os.path.join(scratch.copy_build, "compile_commands.json")
        original = open(path, encoding="utf-8").read()
        entries = json.loads(original)
        for entry in entries:
            if "/tw_wizards.dir/" in entry.get("command", ""):
                entry["command"] += " -D__WXGTK__"
        with open(path, "w", encoding="utf-8") as f:
            json.dump(entries, f)
        code, output = run_check("check_quiet_engines.py", scratch.copy, scratch.copy_build)
        with open(path, "w", encoding="utf-8") as f:
            f.write(original)
        judge("a window-free library compiled with the toolkit's headers", "check_quiet_engines.py", code, output,
              "tw_wizards: listed as window-free but compiled with the wxWidgets headers")

        # The CMake links, configured in a scratch build folder.
        for _, (rel, change), _ in CMAKE_FAULTS:
            scratch.edit(rel, change)
        configured = os.path.join(folder, "configured")
        result = subprocess.run(["cmake", "-S", scratch.copy, "-B", configured, "-G", "Ninja",
                                 "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], capture_output=True, text=True)
        scratch.undo()
        if result.returncode != 0:
            missed.append("the planted CMake links did not configure\n" + result.stdout + result.stderr)
        else:
            code, output = run_check("check_folder_order.py", scratch.copy, configured)
            for what, _, named in CMAKE_FAULTS:
                judge(what, "check_folder_order.py", code, output, named)

        # Functions nothing or only a test calls, read from their objects.
        if "--no-objects" not in sys.argv:
            plant_objects(scratch, folder)
            code, output = run_check("check_unreferenced.py", scratch.copy, scratch.copy_build)
            for what, named in OBJECT_FAULTS:
                judge(what, "check_unreferenced.py", code, output, named)
    for text in missed:
        print(text)
    print(f"{caught} planted fault(s) caught, {len(missed)} missed")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
