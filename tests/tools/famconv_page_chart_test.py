#!/usr/bin/env python3
"""famconv's page chart road: one run writes the display list dump (.txt),
the frame table (.tsv) and the PDF; poppler reads the PDF back. The page count
agrees everywhere, the title, the notes and every text run of the dump are in
the PDF where the dump put them (within 1 pt, after one common offset: the
printable area's corner on the paper)."""

import os
import re
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from list_checks import pdf_pages  # noqa: E402


def fail(message):
    print(message)
    sys.exit(1)


def main():
    famconv, cases, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "home", ".config"))
    out = {ext: os.path.join(work, "page." + ext) for ext in ("txt", "tsv", "pdf")}
    cmd = [famconv, os.path.join(cases, "chart_family.ged"), "--chart", "0", "--start", "@I6@",
           "--settings", os.path.join(cases, "chart_dialog.ini")]
    for ext in ("txt", "tsv", "pdf"):
        cmd += ["--out", out[ext]]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        fail("famconv failed (%d): %s" % (run.returncode, run.stderr))

    text = open(out["txt"], encoding="utf-8").read()
    m = re.search(r"^pages (\d+)$", text, re.M)
    if not m:
        fail("no pages line:\n" + text)
    pages = int(m.group(1))
    title = re.search(r"^title (.*)$", text, re.M).group(1)
    dumps = re.split(r"^--- page \d+\n", text, flags=re.M)[1:]
    if len(dumps) != pages:
        fail("%d page dumps for %d pages" % (len(dumps), pages))
    dpi = int(re.match(r"page \d+x\d+ @(\d+)x", dumps[0]).group(1))

    rows = open(out["tsv"], encoding="utf-8").read().splitlines()
    if rows[0].split("\t")[:9] != ["id", "page", "ref", "number", "row", "x", "y", "w", "h"]:
        fail("table header: " + rows[0])
    first = rows[1].split("\t")
    if first[1:5] != ["1", "@I6@", "1", "1"]:
        fail("the start person's row: " + rows[1])
    if len(rows) < 3 or {int(r.split("\t")[1]) for r in rows[1:]} != set(range(1, pages + 1)):
        fail("frames do not cover the pages:\n" + "\n".join(rows))

    read, info = pdf_pages(out["pdf"])
    if read != pages:
        fail("pdfinfo does not give %d pages:\n%s" % (pages, info))
    plain = subprocess.run(["pdftotext", "-layout", out["pdf"], "-"], capture_output=True, text=True).stdout
    if title not in plain:
        fail("title %r not in the PDF:\n%s" % (title, plain))
    for k in range(2, pages + 1):
        if "- Page %d -" % k not in plain or "(Part %d)" % k not in plain:
            fail("note or title of page %d missing:\n%s" % (k, plain))

    # Every text run's first word where the dump put it.
    bbox = subprocess.run(["pdftotext", "-bbox", out["pdf"], "-"], capture_output=True, text=True).stdout
    words = []
    for number, page in enumerate(re.findall(r"<page[^>]*>(.*?)</page>", bbox, re.S), 1):
        for x, y, w in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', page):
            words.append((number, w, float(x), float(y)))
    runs = []
    for number, dump in enumerate(dumps, 1):
        for x, y, s in re.findall(r'^text (-?\d+),(-?\d+) [^"]*"(.*)"$', dump, re.M):
            word = s.split()[0] if s.split() else ""
            if word:
                runs.append((number, word.replace("&", "&amp;"), int(x) * 72.0 / dpi, int(y) * 72.0 / dpi))
    if not runs:
        fail("no text in the dump")
    candidates = {}
    for run in runs:
        candidates[run] = [(wx - run[2], wy - run[3]) for (p, w, wx, wy) in words if p == run[0] and w == run[1]]
        if not candidates[run]:
            fail("%r of page %d is not in the PDF" % (run[1], run[0]))
    dx = statistics.median(min(c, key=lambda d: abs(d[0]))[0] for c in candidates.values())
    dy = statistics.median(min(c, key=lambda d: abs(d[1]))[1] for c in candidates.values())
    for run, found in candidates.items():
        if not any(abs(cx - dx) <= 1 and abs(cy - dy) <= 1 for cx, cy in found):
            fail("%r on page %d: dump at %.1f,%.1f pt, PDF at %s (offset %.1f,%.1f)" %
                 (run[1], run[0], run[2], run[3], found, dx, dy))
    print("%d pages, %d text runs in place" % (pages, len(runs)))


if __name__ == "__main__":
    main()
