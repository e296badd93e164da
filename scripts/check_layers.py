#!/usr/bin/env python3
"""Checks that the includes under src/ point one way (see src/README.md).

Every folder under src/ has a layer; a file may include headers of its own
layer and of the layers below it. Forms (a subsystem's ui/ folder) may
include their own subsystem and everything below it, headless or forms;
headless code never includes a form. Each include against that direction is
printed as file:line and the check fails; there are no exceptions: what a
lower folder needs moves down.
"""

import pathlib
import re
import sys

# Lowest first. Subsystems of one row must not include each other's later rows.
LAYERS = [
    "platform",  # our stand-in for the platform interfaces, text and ini-file helpers
    "controls",  # controls and page printing; needs nothing but the platform
    "app",       # foundation: settings, language, notices, progress, folders
    "model",
    "files",
    "reports",
    "charts",
    "editing",
    "tools",
    "mainwin",   # the main window and its commands, on top of everything
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    """'app/ui/X.h' -> ('app', True); 'model/X.h' -> ('model', False); None for other paths."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    return parts[0], len(parts) > 2 and parts[1] == "ui"


def allowed(source, target):
    (s_layer, s_ui), (t_layer, t_ui) = source, target
    if LAYERS.index(t_layer) > LAYERS.index(s_layer):
        return False
    return s_ui or not t_ui


def main():
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    faults = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(src).as_posix()
        source = folder_of(rel)
        if source is None or source[0] not in LAYERS:
            faults.append(f"src/{rel}:1: folder '{rel.split('/')[0]}' has no layer in scripts/check_layers.py")
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = folder_of(m.group(1))
            if target is None or target[0] not in LAYERS:
                continue
            if not allowed(source, target):
                faults.append(f"src/{rel}:{number}: {source[0]}{'/ui' if source[1] else ''} may not include "
                              f"\"{m.group(1)}\" (layers: src/README.md)")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
