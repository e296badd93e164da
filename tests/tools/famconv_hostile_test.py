#!/usr/bin/env python3
"""Person texts holding the report markup's control codes (bold, raw tags,
underline) run through every list in every format and every family-book
variant; no element, field or group of the files may come from them.
famconv_hostile_test.py FAMCONV WORK
HTML is read by xmllint and tidy, RTF and Word by LibreOffice, LaTeX by
pdflatex. A missing program exits 77 (skipped) naming the Debian package;
with CI set in the environment it fails."""
import glob, html.parser, os, re, shutil, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from list_checks import check_html, expect, failures, need  # noqa: E402

famconv, work = sys.argv[1:3]
need("xmllint", "libxml2-utils")
need("tidy", "tidy")
need("pdflatex", "texlive-latex-base")
need("soffice", "libreoffice-writer-nogui")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

# Code 3 opens a raw tag and 4 closes it (HTML "<" ">", RTF "{" "\"), 1/2 and
# 5/6 switch bold and underline ("{\bf" "}" in LaTeX).
SCRIPT = "\x03script\x04alert(1)\x03/script\x04"
LINK = '\x03a href="javascript:alert(2)"\x04klick\x03/a\x04'
FIELD = '\x03\x04field\x03\x04*\x04fldinst INCLUDETEXT "x"\x02\x03\x04fldrslt y\x02\x02'
GEDCOM = f"""0 HEAD
1 CHAR UTF-8
1 GEDC
2 VERS 5.5.1
0 @I1@ INDI
1 NAME Ka\x02rl\x06 /B\u00f6\x01se/
1 SEX M
1 OCCU {FIELD}
1 BIRT
2 DATE 1 JAN 1900
2 PLAC {LINK}
1 DEAT
2 DATE 5 MAY 1970
2 PLAC {FIELD}
1 NOTE {SCRIPT}
2 CONT {FIELD}
1 FAMS @F1@
0 @I2@ INDI
1 NAME _Anna_\x03b\x04 /Roth\x05/
1 SEX F
1 BIRT
2 DATE 2 FEB 1902
2 PLAC {SCRIPT}
1 FAMS @F1@
0 @I3@ INDI
1 NAME Emil /B\u00f6\x01se/
1 SEX M
1 BIRT
2 DATE 3 MAR 1930
2 PLAC Ulm\x03/td\x04
1 FAMC @F1@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I3@
1 MARR
2 DATE 1 JUN 1929
2 PLAC {LINK}
0 TRLR
"""
source = os.path.join(work, "hostile.ged")
with open(source, "w", encoding="utf-8", newline="\r\n") as f:
    f.write(GEDCOM)
ini = os.path.join(work, "all.ini")
with open(ini, "w", encoding="utf-8") as f:
    # Notes, sources and church data; the originator lines carry codes too.
    f.write("[Druck]\r\nPersDaten=15\r\nZuDruckendeNF=2\r\n")

KINDS = [("birthday", None), ("ancestor", "1"), ("ancestor", "2"), ("descendant", "1"), ("descendant", "2"),
         ("descendant", "3"), ("family", "4"), ("family", "5"), ("sheets", None)]
EXTS = ["sam", "txt", "htm", "tex", "doc", "rtf"]
CONTROLS = re.compile(rb"[\x00-\x08\x0b\x0c\x0e-\x1f]")
RTF_FIELDS = re.compile(rb"(?<!\\)\\(field|fldinst|fldrslt)\b")


class Tags(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.starts, self.ends = {}, {}

    def handle_starttag(self, tag, attrs):
        self.starts[tag] = self.starts.get(tag, 0) + 1

    def handle_endtag(self, tag):
        self.ends[tag] = self.ends.get(tag, 0) + 1


# What the lists and the family book write themselves.
OWN_TAGS = {"html", "head", "meta", "title", "style", "link", "body", "blockquote", "table", "tr", "td", "b", "u",
            "br", "hr", "center", "font", "a", "h2", "div", "img"}


def html_checks(path):
    tags = Tags()
    tags.feed(open(path, encoding="latin-1").read())
    expect(set(tags.starts) <= OWN_TAGS, f"{path}: elements from person data: {set(tags.starts) - OWN_TAGS}")
    for tag in ("td", "tr", "table", "a", "b", "u", "font"):
        expect(tags.starts.get(tag, 0) == tags.ends.get(tag, 0), f"{path}: <{tag}> opened {tags.starts.get(tag, 0)} "
               f"times, closed {tags.ends.get(tag, 0)} times")
    xpath = "count(//script | //*[starts-with(translate(@href,'JAVSCRIPT','javscript'),'javascript')])"
    result = subprocess.run(["xmllint", "--html", "--xpath", xpath, path], capture_output=True, text=True)
    expect(result.stdout.strip() == "0", f"{path}: elements from person data ({result.stdout.strip()}): "
           + result.stderr[:300])
    check_html(path)


def rtf_checks(path):
    data = open(path, "rb").read()
    found = RTF_FIELDS.findall(data)
    expect(not found, f"{path}: field control words from person data: {found[:3]}")
    # Every group the data could open or close is escaped: the braces balance at the end only.
    depth = 0
    i = 0
    while i < len(data):
        c = data[i:i + 1]
        if c == b"\\":
            i += 2
            continue
        depth += {b"{": 1, b"}": -1}.get(c, 0)
        expect(depth > 0 or i == len(data) - 3, f"{path}: the document's group closes early at byte {i}")
        if depth <= 0:
            break
        i += 1


def latex_checks(path):
    result = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", os.path.basename(path)],
                            cwd=os.path.dirname(path), capture_output=True, text=True, errors="replace")
    expect(result.returncode == 0, f"pdflatex on {path}: " + result.stdout[-600:])


def common_checks(path):
    data = open(path, "rb").read()
    found = CONTROLS.search(data)
    expect(found is None, f"{path}: a control character from person data at byte {found.start() if found else 0}")
    # AmiPro marks bold with <+!> and <-!>: the name keeps its letters apart, unstyled.
    expect(b"Ka<-!>rl" not in data and b"Ka{\\bf" not in data and b"Ka</b>rl" not in data,
           f"{path}: a style switch inside the name")


written = []
for kind, number in KINDS:
    for ext in EXTS + (["csv"] if kind == "birthday" else []):
        out = os.path.join(work, f"{kind}{number or ''}.{ext}")
        args = [famconv, source, "--list", kind, "--settings", ini, "--start", "@I3@" if kind == "ancestor" else "@I1@",
                "--out", out]
        if number:
            args[4:4] = ["--kind", number]
        result = subprocess.run(args, capture_output=True, text=True)
        expect(result.returncode == 0 and os.path.exists(out), f"famconv {kind} {number} .{ext}: {result.stderr}")
        if os.path.exists(out):
            written.append(out)
for variant in (3, 4, 6, 7):
    folder = os.path.join(work, f"book{variant}")
    os.makedirs(folder)
    out = os.path.join(folder, "book.hpj" if variant == 3 else "book.htm")
    result = subprocess.run([famconv, source, out, "--type", str(variant), "--settings", ini,
                             "--title", "Buch" + SCRIPT, "--originator", "Hans\x03b\x04 Wurz"],
                            capture_output=True, text=True)
    expect(result.returncode == 0, f"book {variant}: {result.stderr}")
    written += glob.glob(os.path.join(folder, "**", "*.htm"), recursive=True)
    written += glob.glob(os.path.join(folder, "*.rtf"))

for path in written:
    common_checks(path)
    if path.endswith(".htm"):
        html_checks(path)
    elif path.endswith((".rtf", ".doc")):
        rtf_checks(path)
    elif path.endswith(".tex"):
        latex_checks(path)

# LibreOffice reads a list and the help topics: what it shows holds the texts, no field results.
profile = "file://" + os.path.join(work, "lo-profile")
for path in (os.path.join(work, "sheets.rtf"), os.path.join(work, "book3", "book.rtf")):
    if not os.path.exists(path):
        continue
    result = subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "txt:Text",
                             "--outdir", os.path.dirname(path), path], capture_output=True, text=True, timeout=300)
    txt = os.path.splitext(path)[0] + ".txt"
    expect(result.returncode == 0 and os.path.exists(txt), f"soffice {path}: {result.stderr}")
    if os.path.exists(txt):
        text = open(txt, encoding="utf-8", errors="replace").read()
        expect("fldinst INCLUDETEXT" in text, f"{txt}: the field text is not shown as text")

shutil.rmtree(work, ignore_errors=True) if not failures else None
print(f"{len(written)} files checked")
sys.exit(1 if failures else 0)
