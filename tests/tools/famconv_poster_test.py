#!/usr/bin/env python3
"""famconv's poster road (kinds 1-3) on a real family of the corpus: one run per
kind writes the dump (.txt) and the frame table (.tsv). The header lines agree
with the dump and the table: the size with the display list's page line, the
sheet counts with the sheet rule for A4 at 600 dpi (10 mm overlap), the frame
and person counts with the table, the three status lines with those numbers
(German locale: "." groups the thousands). Every frame stands inside the
poster with the same height, rows in order from the top for start position 0,
each drawn with its frame picture (or a metafile frame's shapes); a person in several frames carries one
number on all of them, a person in one frame none; the title is drawn
centred on the first line."""

import os
import re
import shutil
import subprocess
import sys

# Start person in willis.ged: Edmund Henry Willis, 16 ancestors and 54 descendants.
CASES = [("1", "@I5136@"), ("2", "@I5136@"), ("3", "@I5136@")]


def fail(message):
    print(message)
    sys.exit(1)


def sheets(size, page, overlap):
    if size <= overlap:
        return 1
    k = (size - overlap) // (page - overlap)
    return k + (1 if (size - overlap) % (page - overlap) > 0 else 0)


def grouped(n):
    return "{:,}".format(n).replace(",", ".")


def check(famconv, ged, work, kind, ref):
    out = {ext: os.path.join(work, "kind%s.%s" % (kind, ext)) for ext in ("txt", "tsv")}
    cmd = [famconv, ged, "--chart", kind, "--start", ref, "--out", out["txt"], "--out", out["tsv"]]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        fail("kind %s: famconv failed (%d): %s" % (kind, run.returncode, run.stderr))
    text = open(out["txt"], encoding="utf-8").read()
    head, _, dump = text.partition("\n---\n")
    lines = dict(line.split(" ", 1) for line in head.splitlines() if " " in line)
    for key in ("kind", "title", "size", "sheets", "persons", "status1", "status2", "status3"):
        if key not in lines:
            fail("kind %s: no %s line:\n%s" % (kind, key, head))
    w, h, dpix, dpiy = map(int, lines["size"].split())
    if not dump.startswith("page %dx%d @%dx%d\n" % (w, h, dpix, dpiy)) or dpix != 600 or dpiy != 600:
        fail("kind %s: size %s, dump begins %r" % (kind, lines["size"], dump[:40]))
    across, down = map(int, lines["sheets"].split())
    # The PDF printer's A4 without border; Qt rounds 210 mm to 4960 or 4961 pixels.
    if across not in {sheets(w, pw, 236) for pw in (4960, 4961)} or down != sheets(h, 7016, 236):
        fail("kind %s: sheets %d x %d for %d x %d" % (kind, across, down, w, h))
    if lines["status1"] != "Pages: %d [%dx%d]" % (across * down, across, down):
        fail("kind %s: status1 %r" % (kind, lines["status1"]))

    rows = [r.split("\t") for r in open(out["tsv"], encoding="utf-8").read().splitlines()]
    header, rows = rows[0], rows[1:]
    if header[:9] != ["id", "page", "ref", "number", "row", "x", "y", "w", "h"]:
        fail("kind %s: table header %r" % (kind, header))
    refs = [r[2] for r in rows]
    persons, frames = len(set(refs)), len(rows)
    if len(rows) < 3:
        fail("kind %s: only %d frames" % (kind, len(rows)))
    if lines["persons"] != "%d frames %d" % (persons, frames):
        fail("kind %s: %r, the table has %d persons in %d frames" % (kind, lines["persons"], persons, frames))
    status2 = ("%d persons in the chart" % persons) + ("" if persons == frames else " [%d Frames]" % frames)
    if lines["status2"] != status2:
        fail("kind %s: status2 %r, expected %r" % (kind, lines["status2"], status2))
    mm = lambda px: int(px * 25.4 / 600 + 0.5)
    if lines["status3"] != "%s mm x %s mm" % (grouped(mm(w)), grouped(mm(h))):
        fail("kind %s: status3 %r for %d x %d px" % (kind, lines["status3"], w, h))

    heights = {int(r[8]) for r in rows}
    if len(heights) != 1 or min(heights) <= 0:
        fail("kind %s: frame heights %r" % (kind, heights))
    fh = heights.pop()
    tops = {}
    pictures = set(re.findall(r"^picture (-?\d+),(-?\d+)-", dump, re.M))
    # A metafile frame is drawn as its shapes: one whose top-left lies just inside the frame's corner.
    shapes = [(int(a), int(b)) for a, b in re.findall(r"^rect (-?\d+),(-?\d+)-", dump, re.M)]
    for points in re.findall(r"^polygon ((?:-?\d+,-?\d+ ?)+)$", dump, re.M):
        xy = [tuple(int(v) for v in p.split(",")) for p in points.split()]
        shapes.append((min(x for x, _ in xy), min(y for _, y in xy)))
    for r in rows:
        x, y, fw, row = int(r[5]), int(r[6]), int(r[7]), int(r[4])
        if x < 0 or y < 0 or x + fw > w + 1 or y + fh > h:
            fail("kind %s: frame outside the poster: %r" % (kind, r))
        if tops.setdefault(row, y) != y:
            fail("kind %s: row %d has tops %d and %d" % (kind, row, tops[row], y))
        if (str(x), str(y)) not in pictures and not any(
                x <= sx <= x + fw // 20 and y <= sy <= y + fh // 20 for sx, sy in shapes):
            fail("kind %s: no frame picture at %d,%d" % (kind, x, y))
    ordered = [tops[k] for k in sorted(tops)]
    if ordered != sorted(ordered) or len(set(ordered)) != len(ordered):
        fail("kind %s: row tops not downward: %r" % (kind, ordered))

    numbers = {}
    for r in rows:
        numbers.setdefault(r[2], set()).add(int(r[3]))
    for ref, got in numbers.items():
        count = refs.count(ref)
        if (count == 1 and got != {0}) or (count > 1 and (len(got) != 1 or 0 in got)):
            fail("kind %s: %s in %d frames has numbers %r" % (kind, ref, count, got))

    title = lines["title"]
    m = re.search(r'^text (-?\d+),0 [^"]*"%s"$' % re.escape(title), dump, re.M)
    if not m or not 0 <= int(m.group(1)) <= w // 2:
        fail("kind %s: title %r not drawn at the top" % (kind, title))
    return persons, frames


def main():
    famconv, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "home", ".config"))
    ged = os.path.join(corpus, "gedcom4j", "willis.ged")
    for kind, ref in CASES:
        persons, frames = check(famconv, ged, work, kind, ref)
        print("kind %s: %d persons in %d frames" % (kind, persons, frames))


if __name__ == "__main__":
    main()
