#!/usr/bin/env python3
"""Checks that every #include runs down the layers, never back up.

The layers, from the bottom:
  common -> core -> commands -> transport -> schema
  -> registry, discovery, readers, operations, diagnostics, flash, encryption
  -> front ends (cli, report, guimodel, scripting, mediascan) and sim.
cli/strings (display texts and sizes) belongs to the device-model library, on
the rank of registry, although it lives with the command-line program.

A file may include headers of its own layer or of any layer below it. Front
ends and sim sit side by side and may not include each other, except that a
sim/<program>_main.cpp entry point exists to start that program on the
simulated machine. tests/ and bench/ may include anything.

Usage: check-layers.py [source-root]. Prints every violation and exits 1 if
there is any. check-layers.py --self-test checks the checker on a small tree.
"""

import os
import re
import sys
import tempfile

# Rank of each top-level folder; a higher rank may include a lower or equal one.
RANKS = {
    "common": 0,
    "core": 1,
    "commands": 2,
    "transport": 3,
    "schema": 4,
    "registry": 5,
    "discovery": 5,
    "readers": 5,
    "operations": 5,
    "diagnostics": 5,
    "flash": 5,
    "encryption": 5,
    "cli": 6,
    "report": 6,
    "guimodel": 6,
    "scripting": 6,
    "mediascan": 6,
    "sim": 6,
}

# Sub-folders that sit on another rank than their top-level folder.
SUBLAYERS = {"cli/strings": 5}
RANKS.update(SUBLAYERS)

# Folders on one rank that must still not include each other.
FRONT_ENDS = {"cli", "report", "guimodel"}, {"scripting"}, {"mediascan"}, {"sim"}

# Folders free to include anything.
UNCHECKED = {"tests", "bench", "build", "cmake", "scripts", "fuzz"}

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    """The layer a source path belongs to: a listed sub-folder, or else its
    top-level folder (None if that is no layer)."""
    parts = path.split(os.sep)
    for sub in SUBLAYERS:
        if parts[:len(sub.split("/"))] == sub.split("/"):
            return sub
    return parts[0] if parts[0] in RANKS else None


def front_end_group(folder):
    for index, group in enumerate(FRONT_ENDS):
        if folder in group:
            return index
    return None


def allowed(source_folder, source_path, target_folder):
    if source_folder == target_folder:
        return True
    if RANKS[target_folder] < RANKS[source_folder]:
        return True
    if RANKS[target_folder] > RANKS[source_folder]:
        # A sim entry point starts a front end's program body.
        return (source_folder == "sim" and source_path.endswith("_main.cpp")
                and front_end_group(target_folder) is not None)
    # Same rank: only the front ends are kept apart.
    a, b = front_end_group(source_folder), front_end_group(target_folder)
    if a is None or b is None:
        return True
    if source_folder == "sim" and source_path.endswith("_main.cpp"):
        return True
    return a == b


def resolve(root, source_path, name):
    """Returns the top-level folder an include names, or None if outside."""
    local = os.path.normpath(os.path.join(os.path.dirname(source_path), name))
    if os.path.exists(os.path.join(root, local)) and not local.startswith(".."):
        candidate = local
    else:
        candidate = os.path.normpath(name)
    return layer_of(candidate)


def check(root):
    violations = []
    for top in sorted(r for r in RANKS if r not in SUBLAYERS):
        base = os.path.join(root, top)
        for directory, dirs, files in os.walk(base):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(directory, file), root)
                folder = layer_of(path)
                with open(os.path.join(root, path), encoding="utf-8",
                          errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = resolve(root, path, match.group(1))
                        if target is None:
                            continue
                        if not allowed(folder, path, target):
                            violations.append(
                                f"{path}:{number}: {folder}/ includes "
                                f"{match.group(1)} ({target}/ is not below it)")
    return violations


def self_test():
    """A checker that finds nothing looks the same as a clean tree; make sure
    it still finds an upward include, a relative one and a front end reaching
    into the simulator, and lets the allowed directions through."""
    files = {
        "common/Low.cpp": '#include "core/High.h"\n#include "common/Low.h"\n',
        "common/Low.h": "",
        "core/High.h": '#include "common/Low.h"\n#include <vector>\n',
        "core/Rel.cpp": '#include "../schema/Up.h"\n',
        "schema/Up.h": '#include "commands/transport/Transports.h"\n',
        "commands/transport/Transports.h": "",
        "discovery/D.cpp": '#include "readers/R.h"\n#include "schema/Up.h"\n',
        "readers/R.h": '#include "discovery/D.h"\n',
        "discovery/D.h": "",
        "cli/C.cpp": '#include "sim/Machine.h"\n',
        "sim/Machine.h": '#include "registry/Reg.h"\n',
        "sim/qzdrxcli_main.cpp": '#include "cli/C.h"\n',
        "cli/C.h": "",
        "cli/strings/S.cpp": '#include "cli/C.h"\n#include "schema/Up.h"\n',
        "operations/O.cpp": '#include "cli/strings/S.h"\n',
        "cli/strings/S.h": "",
        "registry/Reg.h": "",
        "tests/T.cpp": '#include "sim/Machine.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as out:
                out.write(text)
        found = [v.split(":")[0] + ":" + v.split(":")[1] for v in check(root)]
    expected = ["cli/C.cpp:1", "cli/strings/S.cpp:1", "common/Low.cpp:1",
                "core/Rel.cpp:1"]
    if sorted(found) != expected:
        print(f"self-test: found {found}, expected {expected}")
        return 1
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..")
    violations = check(os.path.abspath(root))
    for violation in violations:
        print(violation)
    if violations:
        print(f"{len(violations)} include(s) run up the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
