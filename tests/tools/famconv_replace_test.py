#!/usr/bin/env python3
# famconv's replace over all persons and the report of what an export left out:
#   famconv_replace_test.py FAMCONV WORK
# Exit 0 when every check holds, 1 otherwise.
import os
import shutil
import subprocess
import sys

famconv, work = sys.argv[1:3]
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


def read(name):
    path = out(name)
    return open(path, "rb").read().decode("utf-8") if os.path.exists(path) else ""


# Three persons cite one source record: with a page, with a quality and a
# note, and under a birth with a page.
with open(out("lindau.ged"), "w", newline="\n") as f:
    f.write("0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
            "0 @I1@ INDI\n1 NAME Paul /Alt/\n1 SOUR @S1@\n2 PAGE p. 12\n"
            "0 @I2@ INDI\n1 NAME Paula /Alt/\n1 SOUR @S1@\n2 QUAY 2\n2 NOTE seen\n"
            "0 @I3@ INDI\n1 NAME Peter /Alt/\n1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE p. 56\n"
            "0 @S1@ SOUR\n1 TITL Parish register Lindau\n1 AUTH Pastor\n0 TRLR\n")

# Every citation shows the change: the record's title changes, each citation keeps its lines.
r = run(out("lindau.ged"), out("lindow.ged"), "--replace", "Lindau", "Lindow")
check(r.returncode == 0 and "All occurrences have been replaced." in r.stderr, f"replace: {r.returncode} {r.stderr}")
text = read("lindow.ged")
for lines in ("0 @I1@ INDI\r\n1 NAME Paul /Alt/\r\n2 GIVN Paul\r\n2 SURN Alt\r\n1 SOUR @S1@\r\n2 PAGE p. 12\r\n",
              "1 SOUR @S1@\r\n2 QUAY 2\r\n2 NOTE seen\r\n0 @I3@",
              "1 BIRT\r\n2 SOUR @S1@\r\n3 PAGE p. 56\r\n",
              "0 @S1@ SOUR\r\n1 TITL Parish register Lindow\r\n1 AUTH Pastor\r\n0 TRLR"):
    check(lines in text, f"replace: {lines!r} missing in {text!r}")
check("Lindau" not in text and "1 SOUR Parish" not in text, f"replace: text citation or old title in {text!r}")

# Paul and Paula's marriage cites the record too: no sheet shows it, so it follows the record.
with open(out("lindau.ged"), "rb") as f:
    lindau = f.read().decode("utf-8")
with open(out("married.ged"), "w", newline="\n") as f:
    f.write(lindau.replace("0 @S1@", "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 SOUR @S1@\n3 PAGE p. 3\n0 @S1@"))
r = run(out("married.ged"), out("married-lindow.ged"), "--replace", "Lindau", "Lindow")
check(r.returncode == 0, f"marriage: {r.returncode} {r.stderr}")
text = read("married-lindow.ged")
for lines in ("1 MARR\r\n2 SOUR @S1@\r\n3 PAGE p. 3\r\n",
              "0 @S1@ SOUR\r\n1 TITL Parish register Lindow\r\n1 AUTH Pastor\r\n"):
    check(lines in text, f"marriage: {lines!r} missing in {text!r}")
check("Lindau" not in text and "@S2@" not in text, f"marriage: old title or a copy in {text!r}")

strip = lambda t: "\n".join(l for l in t.split("\r\n") if not l.startswith(("1 DATE", "2 TIME", "1 FILE")))

# Two persons cite a note record with an identifier and a citation, one has
# a birth note: the record keeps its lines with the changed text, the birth
# its note, and a second trip writes the same.
with open(out("letter.ged"), "w", newline="\n") as f:
    f.write("0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
            "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE @N1@\n1 NOTE Second note\n"
            "0 @I2@ INDI\n1 NAME Berta /Alt/\n1 NOTE @N1@\n1 BIRT\n2 NOTE Born in the old house at Lindau\n"
            "0 @N1@ NOTE Letter from Lindau\n1 REFN 42\n1 SOUR @S1@\n2 PAGE p. 7\n"
            "0 @S1@ SOUR\n1 TITL Parish register\n0 TRLR\n")
r = run(out("letter.ged"), out("letter-lindow.ged"), "--replace", "Lindau", "Lindow")
check(r.returncode == 0, f"note record: {r.returncode} {r.stderr}")
text = read("letter-lindow.ged")
for lines in ("1 NOTE @N1@\r\n1 NOTE Second note\r\n0 @I2@",
              "1 BIRT\r\n2 NOTE Born in the old house at Lindow\r\n",
              "2 SURN Alt\r\n1 NOTE @N1@\r\n0 @N1@ NOTE Letter from Lindow\r\n1 REFN 42\r\n1 SOUR @S1@\r\n2 PAGE p. 7\r\n"):
    check(lines in text, f"note record: {lines!r} missing in {text!r}")
check("Lindau" not in text and "@N2@" not in text and "CONT" not in text, f"note record: {text!r}")
r = run(out("letter-lindow.ged"), out("letter-again.ged"))
check(r.returncode == 0 and strip(read("letter-again.ged")) == strip(text), "note record: the second trip differs")

# A replace changes what the hits show: Paul's page, never the record's
# publication that no person shows, and no copy of the record for Paul.
with open(out("volumes.ged"), "w", newline="\n") as f:
    f.write("0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
            "0 @I1@ INDI\n1 NAME Paul /Alt/\n1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE Volume 4, page 12\n"
            "0 @I2@ INDI\n1 NAME Paula /Alt/\n1 BIRT\n2 DATE 1901\n2 SOUR @S1@\n3 PAGE Page 7\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 SOUR @S1@\n3 PAGE Volume 9, page 99\n"
            "0 @S1@ SOUR\n1 TITL Parish register\n1 PUBL Lindau, in Volumes I-IX\n0 TRLR\n")
r = run(out("volumes.ged"), out("volumes-vol.ged"), "--replace", "Volume", "Vol.")
check(r.returncode == 0 and "All occurrences have been replaced.\n" in r.stderr, f"volumes: {r.returncode} {r.stderr}")
text = read("volumes-vol.ged")
for lines in ("2 SOUR @S1@\r\n3 PAGE Vol. 4, page 12\r\n", "2 SOUR @S1@\r\n3 PAGE Page 7\r\n",
              "0 @S1@ SOUR\r\n1 TITL Parish register\r\n1 PUBL Lindau, in Volumes I-IX\r\n"):
    check(lines in text, f"volumes: {lines!r} missing in {text!r}")
check("@S2@" not in text, f"volumes: a copy of the record in {text!r}")

# Carl cites the record below his name only, which no sheet shows: the record
# changes for Anna in place, and the reverse replace gives the file back.
with open(out("carl.ged"), "w", newline="\n") as f:
    f.write("0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
            "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 SOUR @S1@\n0 @I2@ INDI\n1 NAME Carl /Dahl/\n2 SOUR @S1@\n"
            "0 @S1@ SOUR\n1 TITL Parish register Lindau\n0 TRLR\n")
r = run(out("carl.ged"), out("carl-lindow.ged"), "--replace", "Lindau", "Lindow")
check(r.returncode == 0 and "copied" not in r.stderr, f"carl: {r.returncode} {r.stderr}")
text = read("carl-lindow.ged")
check("0 @S1@ SOUR\r\n1 TITL Parish register Lindow\r\n" in text and "@S2@" not in text and "Lindau" not in text,
      f"carl: {text!r}")
r = run(out("carl-lindow.ged"), out("carl-lindau.ged"), "--replace", "Lindow", "Lindau")
check(r.returncode == 0 and run(out("carl.ged"), out("carl-plain.ged")).returncode == 0, f"carl back: {r.stderr}")
check(strip(read("carl-lindau.ged")) == strip(read("carl-plain.ged")), "carl: the reverse replace differs from the file")

# A replace that touches no text keeps the file as the plain conversion writes it.
r = run(out("lindau.ged"), out("plain.ged"))
check(r.returncode == 0, f"plain: {r.returncode} {r.stderr}")
r = run(out("lindau.ged"), out("berlin.ged"), "--replace", "Berlin", "Bonn")
check(r.returncode == 0, f"no hit: {r.returncode} {r.stderr}")
check(strip(read("berlin.ged")) == strip(read("plain.ged")), "no hit: the file differs from the plain conversion")
check(run(out("lindau.ged"), out("x.ged"), "--replace", "Lindau").returncode != 0, "--replace without NEW")

# Hits at the ", " joins between Karl's note and his event notes are left: one
# message says how many were replaced and how many were left and why, in
# either language, and never that all were replaced.
joins = ("0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n"
         "1 NOTE Eigen{}\n1 BIRT\n2 DATE 1839\n2 NOTE Taufe in Ulm\n1 DEAT\n2 DATE 1900\n2 NOTE Grab in Bonn\n0 TRLR\n")
left_en = "2 occurrences were not replaced: they would change the separator that joins an event's note, " \
          "a citation or a note record to the text beside it.\n"
left_de = "2 Fundstellen wurden nicht ersetzt: Sie würden das Trennzeichen ändern, das die Anmerkung eines " \
          "Ereignisses, eine Quellenangabe oder einen Notizdatensatz an den Text daneben fügt.\n"
for own, language, said, note in (
        (", Hof", "English", "1 occurrence has been replaced. " + left_en, "1 NOTE Eigen / Hof\r\n"),
        (", Hof", "Deutsch", "1 Fundstelle wurde ersetzt. " + left_de, "1 NOTE Eigen / Hof\r\n"),
        ("", "English", "No occurrence has been replaced. " + left_en, "1 NOTE Eigen\r\n"),
        ("", "Deutsch", "Keine Fundstelle wurde ersetzt. " + left_de, "1 NOTE Eigen\r\n")):
    with open(out("joins.ged"), "w", newline="\n") as f:
        f.write(joins.format(own))
    r = run(out("joins.ged"), out("joins-out.ged"), "--replace", ", ", " / ", "--language", language)
    check(r.returncode == 0 and r.stderr == said, f"joins {own!r} {language}: {r.returncode} {r.stderr!r}")
    text = read("joins-out.ged")
    for line in (note, "2 NOTE Taufe in Ulm\r\n", "2 NOTE Grab in Bonn\r\n"):
        check(line in text, f"joins {own!r} {language}: {line!r} missing in {text!r}")

# A prefix inside the slashes changed by the replace keeps its line; a slash of
# the given names stays theirs, and a replace of another word leaves the name
# as read. Read again and written, each file comes back as it was.
with open(out("names.ged"), "w", newline="\n", encoding="utf-8") as f:
    f.write("0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
            "0 @I1@ INDI\n1 NAME Karl /von Lindau/\n2 GIVN Karl\n2 SPFX von\n2 SURN Lindau\n"
            "0 @I2@ INDI\n1 NAME Eva /van der Berg/\n2 SPFX van der\n2 SURN Berg\n"
            "0 @I3@ INDI\n1 NAME Klara (Kl\u00e4re/Klari) /Ostwald/\n2 GIVN Klara (Kl\u00e4re/Klari)\n2 SURN Ostwald\n"
            "1 BIRT\n2 PLAC Berlin\n"
            "0 @I4@ INDI\n1 NAME Hans / Johann /Kolb/\n1 OCCU Schmied in Berlin\n0 TRLR\n")
klara = "1 NAME Klara (Kl\u00e4re/Klari) /Ostwald/\r\n2 GIVN Klara (Kl\u00e4re/Klari)\r\n2 SURN Ostwald\r\n"
hans = "1 NAME Hans / Johann /Kolb/\r\n2 GIVN Hans / Johann\r\n2 SURN Kolb\r\n"
for old, new, lines in (
        ("von", "van", ["1 NAME Karl /van Lindau/\r\n2 GIVN Karl\r\n2 SPFX van\r\n2 SURN Lindau\r\n"]),
        ("van der", "ter", ["1 NAME Eva /ter Berg/\r\n2 SPFX ter\r\n2 SURN Berg\r\n"]),
        ("Ostwald", "Ostwaldt", [klara.replace("Ostwald", "Ostwaldt")]),
        ("Kolb", "Kolbe", [hans.replace("Kolb", "Kolbe")]),
        ("Berlin", "Bonn", [klara, hans + "1 OCCU Schmied in Bonn"])):
    name = f"names-{new}.ged"
    r = run(out("names.ged"), out(name), "--replace", old, new)
    check(r.returncode == 0, f"names {old}: {r.returncode} {r.stderr}")
    text = read(name)
    for line in lines:
        check(line in text, f"names {old}: {line!r} missing in {text!r}")
    check(";" not in text and "(Kl\u00e4re /" not in text, f"names {old}: a slash changed in {text!r}")
    r = run(out(name), out("again-" + name))
    check(r.returncode == 0 and strip(read("again-" + name)) == strip(text), f"names {old}: the second trip differs")

# What the export leaves out follows the import's lists in the report, as its box shows it.
with open(out("sealing.ged"), "w", newline="\n") as f:
    f.write("0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
            "0 @I1@ INDI\n1 NAME Ada /Lind/\n1 SLGC\n2 DATE 12 MAR 1950\n0 TRLR\n")
r = run(out("sealing.ged"), out("sealing-out.ged"), "--report", out("report.txt"))
check(r.returncode == 0, f"report: {r.returncode} {r.stderr}")
report = open(out("report.txt"), "rb").read() if os.path.exists(out("report.txt")) else b""
check(report.startswith(b"GENERAL:\r\n") and report.endswith(
    b"OTHER:\r\n\r\n1 entry could not be written as it is:\r\n\r\n"
    b"  Ada Lind: kept GEDCOM lines SLGC without a line they require (left out whole)\r\n\r\n"),
      f"report: {report!r}")
# Nothing left out: the report holds the import's lists alone.
r = run(out("lindau.ged"), out("lindau-out.ged"), "--report", out("report2.txt"))
report = open(out("report2.txt"), "rb").read() if os.path.exists(out("report2.txt")) else b""
check(r.returncode == 0 and report.endswith(b"OTHER:\r\n\r\n") and b"could not be written" not in report,
      f"report without findings: {report!r}")

shutil.rmtree(work, ignore_errors=True)
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
