"""The build's own target graph, as the configure step writes it (cmake/TargetGraph.cmake):
every target with its kind, its folder, its sources and the targets it links, wherever in the
CMake files the link was written and whether or not a generator expression wraps it."""

import os
import re
import sys

from compile_units import members

GRAPH_FILE = "target_graph.txt"
# The folders whose targets are not the program's: tests, test tools, fuzzing and benchmarks.
NOT_THE_PROGRAM = ("tests", "fuzz", "bench")
WORD = re.compile(r"[A-Za-z0-9_.+-]+(?:::[A-Za-z0-9_.+-]+)*")


class Target:
    def __init__(self, name, kind, folder):
        self.name = name
        self.kind = kind
        self.folder = folder  # relative to the source folder ("." for the top)
        self.sources = []  # relative to the source folder; batch files stand for their members
        self.written_links = []  # as CMake holds them

    def is_program_part(self):
        first = self.folder.split(os.sep)[0]
        return not first.startswith("..") and first not in NOT_THE_PROGRAM


class TargetGraph:
    def __init__(self, top, build):
        self.top = top
        self.targets = {}
        path = os.path.join(build, GRAPH_FILE)
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: configure the build (cmake) before this check runs")
        with open(path, encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if fields[0] == "target" and len(fields) == 4:
                    self.targets[fields[1]] = Target(fields[1], fields[2], os.path.relpath(fields[3], top))
                elif fields[0] == "source" and len(fields) == 3:
                    path = fields[2]
                    for member in members(top, os.path.dirname(path), os.path.basename(path)):
                        self.targets[fields[1]].sources.append(os.path.normpath(member))
                elif fields[0] == "link" and len(fields) == 3:
                    self.targets[fields[1]].written_links.append(fields[2])
        self._links = {}

    def links(self, name):
        """The targets of the build that the target names as links, inside generator expressions
        too (any word of a link item that is a target's name)."""
        if name not in self._links:
            found = []
            for item in self.targets[name].written_links:
                for word in WORD.findall(item):
                    if word in self.targets and word != name and word not in found:
                        found.append(word)
            self._links[name] = found
        return self._links[name]

    def closure(self, name):
        """Every target the target links, directly or through others."""
        seen, todo = set(), [name]
        while todo:
            for link in self.links(todo.pop()):
                if link not in seen:
                    seen.add(link)
                    todo.append(link)
        return seen

    def program_libraries(self):
        """The names of the program's libraries (tests, fuzzing and benchmarks have their own)."""
        return {t.name for t in self.targets.values()
                if t.is_program_part() and t.kind.endswith("_LIBRARY") and t.kind != "INTERFACE_LIBRARY"}
