"""What the build compiled, file by file. With batched compiles (TW_UNITY) a compiled file under
a target's unity/ folder includes a batch of sources: it stands for those, and the checks that
read compile_commands.json look at them, not at the batch file."""

import os
import re

INCLUDE = re.compile(r'^#include "([^"]+)"\s*$')


def members(top, directory, file):
    """The sources (relative to top) a compiled file stands for."""
    path = os.path.normpath(os.path.join(directory, file))
    if os.path.basename(os.path.dirname(path)) == "unity":
        try:
            with open(path, encoding="utf-8") as f:
                lines = [line for line in f.read().splitlines() if line.strip()]
        except OSError:
            lines = []
        found = [INCLUDE.match(line) for line in lines]
        if found and all(found):
            return [m.group(1) for m in found]
    return [os.path.relpath(path, top)]
