"""Which files of the tree include which (quoted #include lines, followed through headers), so that
a header is judged by the sources that compile it, not by the folder it lies in."""

import os
import re

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c", ".h", ".hh", ".hpp", ".hxx", ".ipp", ".tpp", ".tcc", ".inc", ".inl")


class IncludeGraph:
    def __init__(self, top):
        self.top = top
        self._direct = {}

    def direct(self, source):
        """The files of the tree that the source includes itself (relative to top)."""
        if source not in self._direct:
            found = []
            try:
                with open(os.path.join(self.top, source), encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                text = ""
            here = os.path.dirname(source)
            for name in INCLUDE.findall(text):
                for candidate in (os.path.join(here, name), name):
                    candidate = os.path.normpath(candidate)
                    if not candidate.startswith("..") and os.path.isfile(os.path.join(self.top, candidate)):
                        found.append(candidate)
                        break
            self._direct[source] = found
        return self._direct[source]

    def reached(self, sources):
        """The sources and every file of the tree they include, directly or through others."""
        seen, todo = set(), list(sources)
        while todo:
            source = todo.pop()
            if source in seen:
                continue
            seen.add(source)
            todo.extend(self.direct(source))
        return seen
