#!/usr/bin/env python3
"""famconv's poster printing (kinds 1-3 with .pdf) on a real family of the
corpus, read back by poppler: the PDF holds one page per printed sheet and
copy; each page's marks name its own sheet number; a range of sheets with
copies comes out sheet by sheet, or in whole sets when collated; a range that
selects no sheet says "There is nothing to print.", exits 1 and leaves the
file as it was; wrong values are usage errors."""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from list_checks import pdf_pages  # noqa: E402

# Edmund Henry Willis: his descendant poster spreads over several sheets.
START = "@I5136@"


def fail(message):
    print(message)
    sys.exit(1)


def run(famconv, ged, work, name, *extra, txt=False):
    pdf = os.path.join(work, name + ".pdf")
    cmd = [famconv, ged, "--chart", "2", "--start", START, "--out", pdf]
    if txt:
        cmd += ["--out", os.path.join(work, name + ".txt")]
    return pdf, subprocess.run(cmd + list(extra), capture_output=True, text=True)


def pages(pdf):
    count, info = pdf_pages(pdf)
    if count is None:
        fail("pdfinfo of %s: %s" % (pdf, info))
    return count


def sheet_of_page(pdf, page):
    """The sheet number the page's marks name ("THIS IS PAGE n")."""
    text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), pdf, "-"],
                          capture_output=True, text=True).stdout
    numbers = set(int(n) for n in re.findall(r"THIS\s+IS\s+PAGE\s+(\d+)", text))
    if len(numbers) != 1:
        fail("page %d of %s names the sheets %r:\n%s" % (page, pdf, numbers, text[:2000]))
    return numbers.pop()


def main():
    famconv, corpus, work = sys.argv[1:4]
    for tool in ("pdfinfo", "pdftotext"):
        if shutil.which(tool) is None:
            if os.environ.get("CI"):
                fail(tool + " (poppler-utils) is missing")
            print(tool + " is not installed")
            sys.exit(77)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "home", ".config"))
    ged = os.path.join(corpus, "gedcom4j", "willis.ged")

    # Every sheet once, and the sheet count of the dump agrees.
    pdf, done = run(famconv, ged, work, "all", txt=True)
    if done.returncode != 0:
        fail("famconv failed (%d): %s" % (done.returncode, done.stderr))
    text = open(os.path.join(work, "all.txt"), encoding="utf-8").read()
    across, down = map(int, re.search(r"^sheets (\d+) (\d+)$", text, re.M).groups())
    count = across * down
    if count < 4:
        fail("only %d x %d sheets: the test needs a poster of several sheets" % (across, down))
    if pages(pdf) != count:
        fail("%d pages for %d x %d sheets" % (pages(pdf), across, down))
    if [sheet_of_page(pdf, p) for p in (1, count)] != [1, count]:
        fail("the first and last pages do not name sheets 1 and %d" % count)

    # A range with copies, in a row and collated.
    for name, extra, expected in (("copies", ["--copies", "2"], [2, 2, 3, 3]),
                                  ("collated", ["--copies", "2", "--collate"], [2, 3, 2, 3])):
        pdf, done = run(famconv, ged, work, name, "--range", "2-3", *extra)
        if done.returncode != 0:
            fail("%s: famconv failed (%d): %s" % (name, done.returncode, done.stderr))
        got = [sheet_of_page(pdf, p) for p in range(1, pages(pdf) + 1)]
        if got != expected:
            fail("%s: sheets %r, expected %r" % (name, got, expected))

    # Nothing selected: the old file stays, exit 1 with the program's text.
    for bad in ("%d-%d" % (count + 1, count + 5), "3-2"):
        target = os.path.join(work, "kept.pdf")
        with open(target, "wb") as f:
            f.write(b"old file")
        pdf, done = run(famconv, ged, work, "kept", "--range", bad)
        if done.returncode != 1 or "There is nothing to print." not in done.stderr:
            fail("range %s: exit %d, %r" % (bad, done.returncode, done.stderr))
        if open(target, "rb").read() != b"old file":
            fail("range %s replaced the file" % bad)

    # Wrong values are usage errors.
    for extra in (["--copies", "0"], ["--copies", "100"], ["--range", "2"], ["--range", "0-3"], ["--range", "a-b"]):
        _, done = run(famconv, ged, work, "usage", *extra)
        if done.returncode != 2:
            fail("%r: exit %d, expected 2" % (extra, done.returncode))
    print("ok: %d sheets" % count)


if __name__ == "__main__":
    main()
