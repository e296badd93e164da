#!/usr/bin/env python3
# Writes the expected plausibility reports and findings tables of the
# fixtures here from the report's rules, independently of the program:
#   report: title CR LF CR LF, headline CR LF CR LF, then per row "* " row
#           text CR LF, message (line breaks CR LF) CR LF CR LF; Windows-1252
#           when every character fits, else UTF-8 with a byte-order mark.
#   findings: per row REF TAB PAGE TAB KEY TAB MESSAGE LF, UTF-8, line
#           breaks in the message written as backslash n, tabs as backslash
#           t, a backslash as two.
# Rows in the check's order: the family sorted by name, each person's findings.
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "Plausibility check"

FAMILY = [
    ("@I2@", "Meier, Anna [1855 (2 children)]", 4, "ChildBornBeforeOwnBirth",
     "The child Jörg was born (1849) before the person (1855)."),
    ("@I4@", "Meier, Jörg Peter [1849]", 4, "FatherLaterBornThanBirth",
     "The father Karl Meier was born (1850) after the person's birth (1849)."),
    ("@I4@", "Meier, Jörg Peter [1849]", 4, "MotherLaterBornThanBirth",
     "The mother Anna Meier was born (1855) after the person's birth (1849)."),
    ("@I1@", "Meier, Karl [1850 (2 children)]", 4, "ChildBornBeforeOwnBirth",
     "The child Jörg was born (1849) before the person (1850)."),
    ("@I3@", "Meier, Otto [1880 - 1870]", 1, "BirthdayAfterDeathday",
     "The birth (1880) lies after the death (1870)."),
    ("@I5@", "Schulz, Eva", 3, "SpouseWithSameGender",
     "The partner has the same sex as the person:\r\nMaria Schulz"),
    ("@I6@", "Schulz, Maria", 3, "SpouseWithSameGender",
     "The partner has the same sex as the person:\r\nEva Schulz"),
]

UNICODE = FAMILY + [
    ("@I7@", "Παππά, Ελένη [1900 - 1890]", 1, "BirthdayAfterDeathday",
     "The birth (1900) lies after the death (1890)."),
]

# Years before our era, read from the GEDCOM file ("B.C.") and from a family
# file in German words ("v. Chr."): the sound order of such dates gives no
# finding, a life of 150 years and a birth two years after the father's death do.
def ancient(era):
    return [
        ("@I5@", "Antonius, Gaius [300 %s - 150 %s]" % (era, era), 1, "PersonTooOld",
         "The person lived 150 years (at most 120 years)."),
        ("@I3@", "Antonius, Quintus [199 %s]" % era, 1, "FatherLaterDiedThanBirth",
         "The father Marcus Antonius died (201 %s) more than a year before the person's birth (199 %s)." % (era, era)),
    ]


def headline(n):
    return "1 problem found" if n == 1 else "%d problems found" % n


def report(rows):
    text = TITLE + "\r\n\r\n" + headline(len(rows)) + "\r\n\r\n"
    for _, row, _, _, message in rows:
        text += "* " + row + "\r\n" + message + "\r\n\r\n"
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        return b"\xef\xbb\xbf" + text.encode("utf-8")


def escape(message):
    message = message.replace("\\", "\\\\").replace("\t", "\\t").replace("\r\n", "\n").replace("\r", "\n")
    return message.replace("\n", "\\n")


def findings(rows):
    out = ""
    for ref, _, page, key, message in rows:
        out += "%s\t%d\t%s\t%s\n" % (ref, page, key, escape(message))
    return out.encode("utf-8")


for name, rows in (("family", FAMILY), ("family-unicode", UNICODE), ("clean", []), ("ancient", ancient("B.C.")),
                   ("ancient-de", ancient("v. Chr."))):
    with open(os.path.join(HERE, name + ".report.txt"), "wb") as f:
        f.write(report(rows))
    with open(os.path.join(HERE, name + ".findings.tsv"), "wb") as f:
        f.write(findings(rows))
