#!/usr/bin/env python3
"""Runs `famconv IN --list ancestor|descendant|family|sheets` for every kind and
checks the files with the programs people open them with.
famconv_lists_test.py CHECK FAMCONV FIXTURE CORPUS WORK
CHECK: formats (no outside program), tidy, latex, office, corpus, pdf.
A check whose program is missing exits 77 (skipped) naming the Debian package;
with CI set in the environment a missing program fails."""
import datetime, os, re, struct, subprocess, sys, unicodedata, zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from list_checks import TextOf, check_html, expect, failures, need, pdf_pages  # noqa: E402

check, famconv, fixture, corpus, work = sys.argv[1:6]
os.makedirs(work, exist_ok=True)
settings = os.path.join(work, "lists.ini")
with open(settings, "w", encoding="utf-8") as f:
    f.write("[Druck]\r\nPersDaten=7\r\nZuDruckendeNF=2\r\n")

KINDS = [("ancestor", "1"), ("ancestor", "2"), ("descendant", "1"), ("descendant", "2"), ("descendant", "3"),
         ("family", "4"), ("family", "5"), ("sheets", None)]
NOTE = 'Notiz mit & % _ # $ { } \\ " < > und Ümlaut'




def run_list(source, out, kind, number, *extra):
    args = [famconv, source, "--list", kind, "--settings", settings, "--start", "@I1@", *extra, "--out", out]
    if number:
        args[4:4] = ["--kind", number]
    return subprocess.run(args, capture_output=True, text=True)


def make(ext, kind, number, source=fixture, *extra):
    name = os.path.basename(source).rsplit(".", 1)[0] + f"-{kind}{number or ''}." + ext
    out = os.path.join(work, name)
    if os.path.exists(out):
        os.remove(out)
    result = run_list(source, out, kind, number, *extra)
    expect(result.returncode == 0, f"famconv {kind} {number} .{ext} exited {result.returncode}: {result.stderr}")
    return out



def check_text(path):
    data = open(path, "rb").read()
    expect(not data.startswith(b"\xef\xbb\xbf"), f"{path}: a byte-order mark")
    text = data.decode("utf-8")  # raises on invalid UTF-8
    expect("\n" not in text.replace("\r\n", "") and "\r" not in text.replace("\r\n", ""), f"{path}: line ends other than CR LF")
    for line in text.split("\r\n"):
        expect(len(line) <= 75 or len(line.split()) <= 1, f"{path}: line over 75 characters: {line!r}")
    return text


def tidy(path):
    check_html(path)


def pdflatex(path):
    result = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", os.path.basename(path)],
                            cwd=os.path.dirname(path), capture_output=True, text=True, errors="replace")
    expect(result.returncode == 0, f"pdflatex on {path}: " + result.stdout[-600:])
    return result.returncode == 0


def write_png(path, width, height):
    """A grey picture, enough for the program's reader."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + b"\x80" * width for _ in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def sheets_with_pictures_and_footer():
    """Sheets to .pdf with pictures and the originator footer (bit 8): the
    pictures right of the title and never over it (the preview's display-list
    dump, placed on the PDF by the title's words), the footer with today's
    date on every page of the PDF."""
    folder = os.path.join(work, "pictured")
    os.makedirs(folder, exist_ok=True)
    for name in ("wide1.png", "wide2.png"):
        write_png(os.path.join(folder, name), 30, 60)
    source = os.path.join(folder, "pictured.ged")
    with open(source, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("0 HEAD\n1 SOUR TEST\n1 SUBM @U1@\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                "0 @U1@ SUBM\n1 NAME Hans Forscher, $DATUM\n"
                "0 @I1@ INDI\n1 NAME Carl /Bild/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n"
                "1 OBJE\n2 FILE wide1.png\n3 FORM png\n1 OBJE\n2 FILE wide2.png\n3 FORM png\n"
                "0 @I2@ INDI\n1 NAME Anna /Ohne/\n1 SEX F\n0 TRLR\n")
    ini = os.path.join(folder, "sheets.ini")
    with open(ini, "w", encoding="utf-8") as f:
        f.write("[Druck]\r\nPersDaten=15\r\nPbPrintPics=1\r\n")
    pdf, dump = os.path.join(folder, "sheets.pdf"), os.path.join(folder, "sheets.txt")
    result = subprocess.run([famconv, source, "--list", "sheets", "--settings", ini, "--persons", "@I1@,@I2@",
                             "--out", pdf, "--dump", dump], capture_output=True, text=True)
    expect(result.returncode == 0, f"sheets with pictures exited {result.returncode}: {result.stderr}")
    if result.returncode != 0:
        return
    pages = re.split(r"^--- page \d+\n", open(dump, encoding="utf-8").read(), flags=re.M)[1:]
    expect(len(pages) == 2, f"{len(pages)} preview pages for two sheets")
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    words = [re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>', page)
             for page in bbox.split("<page ")[1:]]
    texts = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout.split("\f")
    today = datetime.date.today()
    for number, page in enumerate(pages, 1):
        dpi = int(re.match(r"page \d+x\d+ @(\d+)x", page).group(1))
        runs = re.findall(r'^text (-?\d+),(-?\d+) [^"]*"(.*)"$', page, re.M)
        pictures = [tuple(map(int, m)) for m in re.findall(r"^picture (-?\d+),(-?\d+)-(-?\d+),(-?\d+) ", page, re.M)]
        # The footer: the originator with today's date, shown on the PDF's page.
        footers = [text for _, _, text in runs if text.startswith("Hans Forscher, ")]
        expect(len(footers) == 1, f"page {number}: footers {footers}")
        if footers:
            numbers = sorted(int(n) for n in re.findall(r"\d+", footers[0]))
            expect(numbers in (sorted([today.day, today.month, today.year]), sorted([today.day, today.month, today.year % 100])),
                   f"page {number}: footer {footers[0]!r} is not dated today")
            expect(number <= len(texts) and footers[0] in texts[number - 1], f"page {number}: footer not in the PDF")
        if number == 2:
            expect(pictures == [], f"the sheet without pictures draws {pictures}")
            continue
        expect(len(pictures) == 2, f"page 1: {len(pictures)} pictures drawn")
        title = [(int(x), int(y)) for x, y, text in runs if text == "Personal sheet"]
        shown = words[0] if words else []
        first = [w for w in shown if w[3] == "Personal"]
        last = [w for w in shown if w[3] == "sheet" and first and abs(float(w[1]) - float(first[0][1])) < 2]
        expect(len(title) == 1 and first and last, f"page 1: title not found ({title}, {first}, {last})")
        if len(title) == 1 and first and last:
            offset = float(first[0][0]) - title[0][0] * 72.0 / dpi
            title_right = float(last[0][2])
            for x1, y1, x2, y2 in pictures:
                left = x1 * 72.0 / dpi + offset
                expect(left > title_right, f"page 1: picture at {left:.1f} pt over the title ending at {title_right:.1f} pt")


if check == "formats":
    for kind, number in KINDS:
        text = check_text(make("txt", kind, number))
        expect("Müller" in text, f"{kind} {number}: no Müller in the text")
        if kind != "sheets":
            expect(NOTE in text.replace("\r\n  ", " "), f"{kind} {number}: the note is missing")
        for ext in ("htm", "tex", "rtf", "doc"):
            expect(max(open(make(ext, kind, number), "rb").read()) < 128, f"{kind} {number}: .{ext} is not pure ASCII")
        make("sam", kind, number)
    out = os.path.join(work, "x.txt")
    bad = run_list(fixture, out, "ancestor", None, "--start", "@I99@")
    expect(bad.returncode == 1 and "does not exist" in bad.stdout + bad.stderr, f"unknown person exited {bad.returncode}")
    for kind, number, ext in (("ancestor", "3", "txt"), ("family", "2", "txt"), ("descendant", "1", "csv")):
        bad = run_list(fixture, os.path.join(work, "x." + ext), kind, number)
        expect(bad.returncode == 2, f"{kind} --kind {number} .{ext} exited {bad.returncode}")
    bad = run_list(fixture, out, "sheets", None, "--persons", "@I1@,@I77@")
    expect(bad.returncode == 1, f"sheets of an unknown person exited {bad.returncode}")
elif check == "tidy":
    need("tidy", "tidy")
    # The family book beside the reports: a page for every person but the second.
    for kind, number in KINDS:
        base = f"lists-{kind}{number or ''}"
        os.makedirs(os.path.join(work, base), exist_ok=True)
        for n in range(1, 12):
            if n == 2:
                continue
            open(os.path.join(work, base, f"ab{n}.htm"), "w").write("<p>page</p>")
        path = make("htm", kind, number, fixture, "--title", "Liste Müller & Co")
        tidy(path)
        parser = TextOf()
        parser.feed(open(path, encoding="latin-1").read())
        shown = "".join(parser.parts)
        expect("Müller" in shown, f"{kind} {number}: Müller not shown")
        expect("&#xFC;" not in shown and "&amp;" not in shown, f"{kind} {number}: a reference shown as text")
        if kind != "sheets":
            expect("Liste Müller & Co" in shown, f"{kind} {number}: title not shown")
            expect(NOTE in shown.replace("\n", " "), f"{kind} {number}: note not shown")
            expect(parser.hrefs != [], f"{kind} {number}: no family-book link")
            for href in parser.hrefs:
                expect(os.path.exists(os.path.join(work, href)), f"{kind} {number}: link to a missing page {href}")
elif check == "latex":
    need("pdflatex", "texlive-latex-base and texlive-lang-german")
    need("pdftotext", "poppler-utils")
    for kind, number in KINDS:
        path = make("tex", kind, number)
        if pdflatex(path):
            shown = subprocess.run(["pdftotext", path[:-4] + ".pdf", "-"], capture_output=True, text=True).stdout
            shown = unicodedata.normalize("NFC", shown)
            expect("Müller" in shown, f"{kind} {number}: PDF without Müller")
    # Each personal sheet starts a page of its own.
    path = make("tex", "sheets", None, fixture, "--persons", "@I1@,@I2@,@I3@")
    if pdflatex(path):
        shown = subprocess.run(["pdftotext", path[:-4] + ".pdf", "-"], capture_output=True, text=True).stdout
        pages = [page for page in shown.split("\f") if page.strip()]
        expect(len(pages) == 3, f"three sheets on {len(pages)} pages")
elif check == "office":
    need("soffice", "libreoffice-writer-nogui")
    files = [make(ext, kind, number) for kind, number in KINDS for ext in ("rtf", "doc")]
    outdir = os.path.join(work, "office")
    profile = "file://" + os.path.join(work, "office-profile")
    result = subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "txt:Text",
                             "--outdir", outdir, *files], capture_output=True, text=True, timeout=600)
    expect(result.returncode == 0, "soffice failed: " + result.stderr)
    for f in files:
        converted = os.path.join(outdir, os.path.basename(f).rsplit(".", 1)[0] + ".txt")
        shown = open(converted, encoding="utf-8", errors="replace").read() if os.path.exists(converted) else ""
        expect("Müller" in shown, f"{os.path.basename(f)}: Müller not shown")
        expect("\\par" not in shown, f"{os.path.basename(f)}: control words shown")
elif check == "corpus":
    source = os.path.join(corpus, "gedcom-go", "gedcom-5.5", "royal92.ged")
    if not os.path.exists(source):
        print("SKIP: the shared corpus is not there")
        sys.exit(77)
    need("tidy", "tidy")
    need("pdflatex", "texlive-latex-base and texlive-lang-german")
    for kind, number in KINDS:
        extra = ["--persons", "@I1@,@I2@,@I3@"] if kind == "sheets" else []
        check_text(make("txt", kind, number, source, *extra))
        tidy(make("htm", kind, number, source, *extra))
        pdflatex(make("tex", kind, number, source, *extra))
elif check == "pdf":
    need("pdfinfo", "poppler-utils")
    need("pdftotext", "poppler-utils")
    path = make("pdf", "sheets", None, fixture, "--persons", "@I1@,@I2@,@I10@")
    pages = pdf_pages(path)[0] or 0
    expect(pages == 3, f"sheets: {pages} pages for three persons")
    bbox = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, text=True).stdout
    for number, page in enumerate(bbox.split("<page ")[1:], 1):
        ends = [float(m.group(1)) for m in re.finditer(r'<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">[^<]*:</word>', page)]
        expect(len(ends) >= 4, f"page {number}: {len(ends)} labels")
        if ends:
            common = max(set(round(e) for e in ends), key=lambda v: sum(1 for e in ends if abs(e - v) <= 1))
            aligned = [e for e in ends if abs(e - common) <= 1]
            expect(len(aligned) >= 4, f"page {number}: labels end at {ends}")
    for kind, number in KINDS[:-1]:
        make("pdf", kind, number)
    sheets_with_pictures_and_footer()
else:
    print("unknown check", check)
    sys.exit(2)

sys.exit(1 if failures else 0)
