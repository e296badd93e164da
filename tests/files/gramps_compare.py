#!/usr/bin/env python3
"""What a second genealogy program finds in our GEDCOM export against what it
finds in the original.

    gramps_compare.py --famconv PATH [--jobs N] [--keep DIR] [--quiet] FILE_OR_FOLDER...

Every .ged file named (folders are searched) is converted by famconv to a
GEDCOM 5.5.1 export; gramps imports the original and the export, each into a
fresh tree under a private HOME, and writes its own XML. Counted from that XML:
persons, families (every family record, one of a spouse alone too), child links, births, deaths,
burials, baptisms, christenings, marriages, citations and the dates gramps kept
as text only; from its import report the number of warnings.

A file passes when every count of the export equals the original's, the export
warns no more often and keeps no more dates as text. One row per file, then the
totals; exit 1 when a file fails, 2 when a tool is missing or broke.
"""

import argparse
import concurrent.futures
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NS = "{http://gramps-project.org/xml/1.7.1/}"

EVENT_COLUMNS = [("Birth", "birt"), ("Death", "deat"), ("Burial", "buri"), ("Baptism", "bapm"),
                 ("Christening", "chr"), ("Marriage", "marr")]
COLUMNS = ["persons", "families", "children"] + [c for _, c in EVENT_COLUMNS] + ["citations", "textdates",
                                                                                  "warnings"]
# Columns that may be smaller in the export (fewer is better).
AT_MOST = {"warnings", "textdates"}


def find_inputs(paths):
    out = []
    for p in paths:
        if os.path.isdir(p):
            for root, _, files in os.walk(p):
                out.extend(os.path.join(root, f) for f in files if f.lower().endswith(".ged"))
        else:
            out.append(p)
    return sorted(out)


def gramps_import(ged, work):
    """Imports ged with gramps into work; returns its XML root and its log or raises RuntimeError."""
    home = tempfile.mkdtemp(dir=work)
    out = os.path.join(work, "out.gramps")
    env = dict(os.environ, HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("DISPLAY", None)
    try:
        run = subprocess.run(["gramps", "-y", "-i", ged, "-e", out], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=900)
    except subprocess.TimeoutExpired as e:
        raise RuntimeError("gramps timed out") from e
    finally:
        shutil.rmtree(home, ignore_errors=True)
    log = run.stdout.decode("utf-8", "replace")
    if not os.path.exists(out):
        raise RuntimeError("gramps wrote nothing: " + log[-500:])
    with gzip.open(out) as f:
        root = ET.parse(f).getroot()
    os.remove(out)
    return root, log


def gramps_counts(ged, work):
    """Imports ged with gramps into work; returns the counts or raises RuntimeError."""
    root, log = gramps_import(ged, work)
    counts = dict.fromkeys(COLUMNS, 0)
    m = re.search(r"GEDCOM import report: (\d+) errors? detected", log)
    counts["warnings"] = int(m.group(1)) if m else 0
    types = {}
    for ev in root.iter(NS + "event"):
        t = ev.find(NS + "type")
        name = t.text if t is not None else ""
        types[ev.get("handle")] = name
        if ev.find(NS + "datestr") is not None:
            counts["textdates"] += 1
    event_column = dict(EVENT_COLUMNS)
    for ev_type in types.values():
        if ev_type in event_column:
            counts[event_column[ev_type]] += 1
    counts["persons"] = sum(1 for _ in root.iter(NS + "person"))
    counts["citations"] = sum(1 for _ in root.iter(NS + "citation"))
    for fam in root.iter(NS + "family"):
        counts["children"] += sum(1 for _ in fam.iter(NS + "childref"))
        counts["families"] += 1
    return counts


def famconv_export(famconv, ged, export):
    """Writes our 5.5.1 export of ged to export; returns None or what went wrong."""
    conv = subprocess.run([famconv, ged, export, "--originator", "Comparison"], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=900,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if conv.returncode != 0 or not os.path.exists(export):
        return "famconv failed: " + conv.stdout.decode("utf-8", "replace")[-300:]
    return None


def compare_file(ged, famconv, keep):
    work = tempfile.mkdtemp(prefix="gramps-compare-")
    try:
        export = os.path.join(work, "export.ged")
        failure = famconv_export(famconv, ged, export)
        if failure:
            return ged, None, None, failure
        if keep:
            shutil.copy(export, os.path.join(keep, os.path.basename(ged)))
        original = gramps_counts(ged, work)
        ours = gramps_counts(export, work)
        return ged, original, ours, None
    except RuntimeError as e:
        return ged, None, None, str(e)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def differences(original, ours):
    bad = []
    for c in COLUMNS:
        if (ours[c] > original[c]) if c in AT_MOST else (ours[c] != original[c]):
            bad.append(c)
    return bad


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--famconv", required=True)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--keep", help="folder that receives every export")
    ap.add_argument("--quiet", action="store_true", help="print only the files that differ and the totals")
    ap.add_argument("inputs", nargs="+")
    args = ap.parse_args()
    if shutil.which("gramps") is None:
        print("gramps is not installed", file=sys.stderr)
        return 2
    files = find_inputs(args.inputs)
    if not files:
        print("no GEDCOM file found", file=sys.stderr)
        return 2
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    width = max(len(os.path.basename(f)) for f in files)
    print("file".ljust(width), " ".join(c.rjust(9) for c in COLUMNS), "  (original / export)")
    totals = [dict.fromkeys(COLUMNS, 0), dict.fromkeys(COLUMNS, 0)]
    failed = broken = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for ged, original, ours, error in pool.map(lambda f: compare_file(f, args.famconv, args.keep), files):
            name = os.path.basename(ged).ljust(width)
            if error:
                broken += 1
                print(name, "ERROR", error.replace("\n", " ")[:200])
                continue
            for c in COLUMNS:
                totals[0][c] += original[c]
                totals[1][c] += ours[c]
            bad = differences(original, ours)
            failed += bool(bad)
            if bad or not args.quiet:
                cells = []
                for c in COLUMNS:
                    cell = str(original[c]) if original[c] == ours[c] else "%d/%d" % (original[c], ours[c])
                    cells.append(cell.rjust(9))
                print(name, " ".join(cells), ("  differs: " + ",".join(bad)) if bad else "")
    print("total".ljust(width), " ".join(("%d/%d" % (totals[0][c], totals[1][c])).rjust(9) for c in COLUMNS))
    print("%d files, %d differ, %d could not be compared" % (len(files), failed, broken))
    return 2 if broken else (1 if failed else 0)


if __name__ == "__main__":
    sys.exit(main())
