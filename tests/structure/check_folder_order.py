#!/usr/bin/env python3
"""Checks that the folders include and link one another only downwards (README, "Working on the
code"): every quoted #include of the program's sources and every link between its CMake targets
must go to a layer the including layer may use, and no two folders may reach each other. The links
are the build's own target graph (target_graph.py), so a link is seen wherever it was written: a
folder's list, the top-level one, cmake/, or inside a generator expression.
Prints each offence and exits 1 when there is one. Usage: check_folder_order.py SOURCE_DIR BUILD_DIR"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_free import WINDOW_FREE_LIBRARIES, WINDOW_LIBRARIES  # noqa: E402
from includes import SOURCE_SUFFIXES  # noqa: E402
from target_graph import TargetGraph  # noqa: E402

# Layers, from the bottom up, with the layers each may use directly; what those may use follows.
# A folder belongs to the layer of its longest matching prefix.
LAYERS = {
    "res": [],
    "platform": ["res"],
    "ui/base": ["platform"],
    "tagdoc": ["ui/base"],
    "elements": ["ui/base"],
    "data": ["tagdoc", "elements"],
    "site model": ["data"],
    "wizards": ["site model"],
    "store": ["wizards"],
    "site windows": ["wizards"],
    "view": ["elements"],
    "editor": ["view", "store", "site windows"],
    "runtime": ["tagdoc"],
    "server": ["runtime"],
    "quib-cgi": ["server"],
    "app": ["editor"],
    "program": ["app", "server"],
}
FOLDERS = {
    "res": "res",
    "platform": "platform",
    "ui/base": "ui/base",
    "tagdoc": "tagdoc",
    "elements": "elements",
    "data": "data",
    "site": "site model",
    "site/designer": "site model",
    "site/styles": "site model",
    "site/gallery": "site model",
    "site/designer_ui": "site windows",
    "site/tree_ui": "site windows",
    "site/styles_ui": "site windows",
    "site/gallery_ui": "site windows",
    "wizards": "wizards",
    "store": "store",
    "view": "view",
    "editor": "editor",
    "runtime": "runtime",
    "runtime/cgi": "quib-cgi",
    "server": "server",
    "app": "app",
    "program": "program",
}
# What a layer may not use although the order would let it: the application shell and site/
# never include each other; the application reaches the server only as a program it starts.
FORBIDDEN = {
    "app": ["site model", "site windows", "server", "runtime", "quib-cgi"],
}
SOURCE_TOPS = ["res", "platform", "ui", "tagdoc", "elements", "data", "site", "wizards", "store",
               "view", "editor", "runtime", "server", "app", "program"]


def layer_of(path):
    folder = os.path.dirname(path)
    best = None
    for prefix, layer in FOLDERS.items():
        if folder == prefix or folder.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, layer)
    return best[1] if best else None


def reachable(layer):
    seen, todo = set(), list(LAYERS[layer])
    while todo:
        below = todo.pop()
        if below not in seen:
            seen.add(below)
            todo.extend(LAYERS[below])
    return seen - set(FORBIDDEN.get(layer, []))


def may_use(user, used):
    if user == "program":
        return True
    return user == used or used in reachable(user)


INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')


def check_includes(top, offences, edges):
    for first in SOURCE_TOPS:
        for root, dirs, files in os.walk(os.path.join(top, first)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(root, name), top)
                user = layer_of(path)
                with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        used = layer_of(m.group(1))
                        if used is None or user is None:
                            continue
                        edges.setdefault((os.path.dirname(path), os.path.dirname(m.group(1))), path)
                        if not may_use(user, used):
                            offences.append(f"{path}:{number}: {user} includes {m.group(1)} ({used})")


def read_targets(graph):
    """Each target of the program's folders: its layer and the targets it links."""
    targets = {}
    for name, target in graph.targets.items():
        if not target.is_program_part():
            continue
        # A program belongs where its first source lives (quib-cgi: runtime/cgi/).
        where = target.folder + "/x"
        if target.kind == "EXECUTABLE" and target.sources:
            where = target.sources[0]
        targets[name] = {"layer": layer_of(os.path.normpath(where)), "links": graph.links(name)}
    return targets


def check_links(graph, offences, edges):
    targets = read_targets(graph)
    for name, target in sorted(targets.items()):
        for link in target["links"]:
            if link not in targets or target["layer"] is None:
                continue
            used = targets[link]["layer"]
            if used is None:
                continue
            edges.setdefault(("target " + name, "target " + link), name)
            if not may_use(target["layer"], used):
                offences.append(f"{name} ({target['layer']}) links {link} ({used})")

    # The window-free libraries (window_free.py) link no window library, directly or through
    # another; a library named like one (*_core) is to be listed there.
    for name in sorted(set(WINDOW_FREE_LIBRARIES) - set(targets)):
        offences.append(f"{name} is listed as window-free but no target of the program's folders")
    for name in sorted(n for n in targets if n.endswith("_core") and n not in WINDOW_FREE_LIBRARIES):
        offences.append(f"{name} is named as window-free logic but not listed in window_free.py")
    for name in sorted(set(WINDOW_FREE_LIBRARIES) & set(targets)):
        for link in targets[name]["links"]:
            reached = ({link} | graph.closure(link)) & WINDOW_LIBRARIES
            if reached:
                offences.append(f"{name} is window-free but links {link} (which brings {sorted(reached)})")


def check_cycles(edges, offences):
    """Two folders (or targets) of different layers that reach each other."""
    graph = {}
    for a, b in edges:
        if a != b:
            graph.setdefault(a, set()).add(b)
    index, low, stack, on, counter = {}, {}, [], set(), [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            layers = {layer_of(c.split()[-1] + "/x") for c in component if not c.startswith("target ")}
            if len(component) > 1 and len(layers) > 1:
                offences.append("cycle between folders: " + " <-> ".join(sorted(component)))

    sys.setrecursionlimit(20000)
    for v in sorted(graph):
        if v not in index:
            visit(v)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    top, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    offences, edges = [], {}
    check_includes(top, offences, edges)
    check_links(TargetGraph(top, build), offences, edges)
    check_cycles(edges, offences)
    for offence in offences:
        print(offence)
    print(f"{len(offences)} offences against the folder order")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
