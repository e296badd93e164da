#!/usr/bin/env python3
"""Checks that the includes under src/ point one way (see src/README.md).

Every folder under src/ has a layer; a file may include headers of its own
layer and of the layers below it. Forms (a subsystem's ui/ folder) may
include their own subsystem and everything below it, headless or forms;
headless code never includes a form. Each include against that direction is
printed as file:line and the check fails, unless it is listed in EXCEPTIONS.
"""

import fnmatch
import pathlib
import re
import sys

# Lowest first. Subsystems of one row must not include each other's later rows.
LAYERS = [
    "platform",  # our stand-in for the platform interfaces
    "app",       # foundation: settings, language, notices, progress, folders
    "model",
    "files",
    "controls",
    "reports",
    "charts",
    "editing",
    "tools",
    "mainwin",   # the main window and its commands, on top of everything
]

# (including file pattern, included header, reason)
EXCEPTIONS = [
    ("app/*", "model/IniFiles32.h",
     "the foundation reads the language and settings files with the model's ini-file class"),
    ("app/*", "model/StoredText.h",
     "the foundation converts stored texts; the header depends on platform only"),
    ("app/*", "model/TextUtils.h",
     "the foundation uses the model's text helpers; the header depends on platform only"),
    ("model/PersonTexts.h", "reports/ReportMarkup.h",
     "person texts carry the underline codes of report text, which the reports own"),
    ("platform/ui/PaperNames.cpp", "app/Language.h",
     "the printer name shown when there is no printer is a language text"),
    ("app/ui/ProgressForm.cpp", "controls/ui/QProgBar.h",
     "the progress window's bar is the controls' block progress bar"),
    ("app/ui/OptionenForm.cpp", "controls/ui/TntCheckGroupBox.h",
     "the options dialog's check group boxes are the controls' check group box"),
    ("app/ui/OptionenPages.cpp", "controls/ui/TntCheckGroupBox.h",
     "the options dialog's check group boxes are the controls' check group box"),
    ("app/ui/OptionenForm.cpp", "model/Dates.h",
     "a scenario's date format defaults to the system's, which the model keeps"),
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


def excepted(source_path, target_path):
    return any(fnmatch.fnmatch(source_path, src) and target_path == tgt for src, tgt, _ in EXCEPTIONS)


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
            if not allowed(source, target) and not excepted(rel, m.group(1)):
                faults.append(f"src/{rel}:{number}: {source[0]}{'/ui' if source[1] else ''} may not include "
                              f"\"{m.group(1)}\" (layers: src/README.md)")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
