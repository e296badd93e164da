#!/usr/bin/env python3
# famconv's statistics, equaliser and picture search roads:
#   famconv_tools_test.py FAMCONV FIXTURES WORK
# Exit 0 when every check holds, 1 otherwise.
import os
import re
import shutil
import subprocess
import sys

famconv, fixtures, work = sys.argv[1:4]
family = os.path.join(fixtures, "family.ged")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def run(*args):
    return subprocess.run([famconv, *args], capture_output=True, text=True, cwd=work)


def check(condition, what):
    if not condition:
        failures.append(what)


def out(name):
    return os.path.join(work, name)


items = ["Geschlecht1", "Geburtsnamen1", "Vornamen1", "Orte1", "Berufe1", "Konfessionen1", "Lebend1",
         "AnzahlKinder1", "AlterLebende1", "AlterVerstorbene1", "AlterbeiHeiratweiblich1",
         "AlterbeiHeiratmnnlich1", "AlterbeierstemKindweiblich1", "AlterbeierstemKindmnnlich1"]
for item in items:
    r = run(family, "--statistics", item, out(item + ".csv"))
    check(r.returncode == 0, f"{item}: exit {r.returncode} {r.stderr}")
    m = re.match(r"total (\d+) persons 3 entries (\d+)\n", r.stdout)
    check(m is not None, f"{item}: printed {r.stdout!r}")
    data = open(out(item + ".csv"), "rb").read() if os.path.exists(out(item + ".csv")) else b""
    rows = data.count(b"\n") if not data.startswith(b"\xff\xfe") else data.decode("utf-16").count("\n")
    if m:
        check(rows == int(m.group(2)) + 1, f"{item}: {rows} rows for {m.group(2)} entries")

# Case variants make one entry in the form met first; an empty statistic is the header row.
check(open(out("Geburtsnamen1.csv"), "rb").read() ==
      b'"Birth name";"Count"\n"m\xfcller";"2"\n"schmidt";"1"\n', "birth names table")
check(open(out("AlterbeierstemKindmnnlich1.csv"), "rb").read() == b'"Age at the first child (men)";"Count"\n',
      "empty statistic")
check(open(out("Berufe1.csv"), "rb").read() == b'"Occupation";"Count"\n"Lehrerin ""S\xfcd""";"1"\n',
      "quotes doubled")
check(open(out("Orte1.csv"), "rb").read().startswith(b"\xff\xfe"), "a place outside the code page: UTF-16")

# Pictures of the chart tab.
for ext, magic in ((".bmp", b"BM"), (".gif", b"GIF8"), (".jpg", b"\xff\xd8"), (".png", b"\x89PNG"), (".tif", b"II*\x00")):
    r = run(family, "--statistics", "Geschlecht1", out("chart" + ext))
    check(r.returncode == 0, f"picture {ext}: exit {r.returncode} {r.stderr}")
    check(os.path.exists(out("chart" + ext)) and open(out("chart" + ext), "rb").read(4).startswith(magic),
          f"picture {ext}: not written")

# Usage and a failed write (the target's place is a folder: the folder stays).
check(run(family, "--statistics", "Nothing1", out("x.csv")).returncode == 2, "unknown item: exit 2")
check(run(family, "--statistics", "Geschlecht1", out("x.doc")).returncode == 2, "unknown extension: exit 2")
os.makedirs(out("taken.csv"))
r = run(family, "--statistics", "Geschlecht1", out("taken.csv"))
check(r.returncode == 1 and "Error while saving" in r.stderr and os.path.isdir(out("taken.csv")),
      f"failed write: exit {r.returncode} {r.stderr!r}")

# The equaliser with the options of a settings file, and with the defaults.
r = run(family, out("equalized.ged"), "--equalize", "--settings", os.path.join(fixtures, "equalize.ini"),
        "--originator", "Test")
check(r.returncode == 0 and r.stdout == "modified 1\n", f"equalize: {r.returncode} {r.stdout!r} {r.stderr}")
text = open(out("equalized.ged"), encoding="utf-8").read() if os.path.exists(out("equalized.ged")) else ""
check("1 NAME Anna Maria /Müller/" in text and "1 NAME Otto /Schmidt/" in text, "equalize: birth names capitalised")
r = run(family, out("plain.ged"), "--equalize", "--originator", "Test")
check(r.returncode == 0 and r.stdout == "modified 0\n", f"equalize defaults: {r.returncode} {r.stdout!r}")

# The picture search, twice: the second run adds nothing.
os.makedirs(out("pics"))
for name in ("Müller Karl.jpg", "müller, Anna 1.PNG", "Müller Karl.txt"):
    open(os.path.join(out("pics"), name), "w").close()
os.makedirs(os.path.join(out("pics"), "Müller Karl folder.jpg"))
r = run(family, out("found.ahn"), "--picture-search", out("pics"))
check(r.returncode == 0 and r.stdout == "found 2\n", f"picture search: {r.returncode} {r.stdout!r} {r.stderr}")
r = run(out("found.ahn"), out("found.ged"), "--picture-search", out("pics"), "--originator", "Test")
check(r.returncode == 0 and r.stdout == "found 2\n", f"second search: {r.returncode} {r.stdout!r}")
text = open(out("found.ged"), encoding="utf-8").read() if os.path.exists(out("found.ged")) else ""
check(text.count("1 OBJE") == 2 and "/pics/Müller Karl.jpg" in text, "second search: entries once each")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
