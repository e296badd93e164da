#!/usr/bin/env python3
"""Runs `famconv IN --list birthday` and checks the files with the programs
people open them with. famconv_list_test.py CHECK FAMCONV FIXTURE CORPUS WORK
CHECK: formats (no outside program), tidy, latex, letters, office, corpus, pdf.
A check whose program is missing exits 77 (skipped) naming the Debian package;
with CI set in the environment a missing program fails."""
import html, os, re, subprocess, sys, unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from list_checks import TextOf, check_html, expect, failures, need, pdf_pages  # noqa: E402

check, famconv, fixture, corpus, work = sys.argv[1:6]
os.makedirs(work, exist_ok=True)
settings = os.path.join(work, "list.ini")
with open(settings, "w", encoding="utf-8") as f:
    f.write("[Druck]\r\nGLnurLebende=0\r\nGLKurznamen=0\r\n")

NAMES_LATIN = ["Müller", "Straße", "Kowalski", "Lacher", "Under_Hash#&Pct%", "Back\\Slash${Brace}", "Less<More>Pipe|", "Übel-Überlang"]
NAMES_ALL = NAMES_LATIN + ["Петров", "Zeichen"]




def run_list(source, out, *extra):
    return subprocess.run([famconv, source, "--list", "birthday", "--settings", settings, *extra, "--out", out],
                          capture_output=True, text=True)


def make(ext, source=fixture, *extra):
    out = os.path.join(work, os.path.basename(source).rsplit(".", 1)[0] + "." + ext)
    if os.path.exists(out):
        os.remove(out)
    result = run_list(source, out, *extra)
    expect(result.returncode == 0, f"famconv for .{ext} exited {result.returncode}: {result.stderr}")
    return out



def check_text(path):
    data = open(path, "rb").read()
    expect(data.startswith(b"\xef\xbb\xbf"), "text: no byte-order mark")
    text = data[3:].decode("utf-8")  # raises on invalid UTF-8
    expect("\n" not in text.replace("\r\n", "") and "\r" not in text.replace("\r\n", ""), "text: line ends other than CR LF")
    for line in text.split("\r\n"):
        expect(len(line) <= 75 or len(line.split()) <= 1, f"text: line over 75 characters: {line!r}")
    return text


if check == "formats":
    text = check_text(make("txt"))
    for name in NAMES_ALL:
        expect(name in text, f"text: {name} missing")
    table = open(make("csv"), "rb").read().decode("utf-8")
    expect("Hans Müller;05.03.1950;1\r\n" in table, "table: no line for Hans Müller")
    sam = open(make("sam"), "rb").read()
    expect(b"@kinsgrove 1@05. Hans M<\\|>ller (1950)\r\n\r\n" in sam, "AmiPro: no entry with the converted umlaut")
    expect(sam.endswith(b"\r\n>\r\n"), "AmiPro: no tail")
    for ext in ("htm", "tex", "rtf", "doc"):
        expect(max(open(make(ext), "rb").read()) < 128, f".{ext} is not pure ASCII")
    # A bad format, a bad extension and a file that cannot be written.
    bad = run_list(fixture, os.path.join(work, "x.txt"), "--format", "9")
    expect(bad.returncode == 2, f"--format 9 exited {bad.returncode}")
    bad = run_list(fixture, os.path.join(work, "x.xyz"))
    expect(bad.returncode == 2, f".xyz exited {bad.returncode}")
    bad = run_list(fixture, os.path.join(work, "no", "such", "folder", "x.txt"))
    expect(bad.returncode == 1, f"unopenable file exited {bad.returncode}")
elif check == "tidy":
    need("tidy", "tidy")
    path = make("htm", fixture, "--title", "Geburtstage Müller & Co")
    check_html(path)
    parser = TextOf()
    parser.feed(open(path, encoding="latin-1").read())
    shown = "".join(parser.parts)
    for name in NAMES_ALL + ["Geburtstage Müller & Co"]:
        expect(name in shown, f"HTML: {name} not shown")
    expect("&#xFC;" not in shown and "M&amp;" not in shown, "HTML: a reference shown as text")
elif check == "latex":
    need("pdflatex", "texlive-latex-base and texlive-lang-german")
    need("pdftotext", "poppler-utils")
    path = make("tex")
    result = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", os.path.basename(path)],
                            cwd=work, capture_output=True, text=True, errors="replace")
    expect(result.returncode == 0, "pdflatex failed: " + result.stdout[-600:])
    if result.returncode == 0:
        shown = subprocess.run(["pdftotext", path[:-4] + ".pdf", "-"], capture_output=True, text=True).stdout
        # Accents come out as combining marks; the underscore is drawn as a rule.
        shown = unicodedata.normalize("NFC", shown)
        for name in ["Müller", "Straße", "Kowalski", "Lacher", "Hash#&Pct%", "Slash${Brace}", "Less<More>Pipe|"]:
            expect(name in shown, f"PDF: {name} not shown")
elif check == "letters":
    need("pdflatex", "texlive-latex-base, texlive-lang-greek, texlive-lang-cyrillic and cm-super")
    need("pdftotext", "poppler-utils")
    # Names of the languages whose letters lie beyond Latin-1, each as given and surname.
    names = [
        ("Polish", "Łukasz", "Świątek"), ("Polish", "Żaneta", "Woźniak-Ćwikła"), ("Polish", "Józef", "Gorzeń"),
        ("Czech", "Jiří", "Dvořák"), ("Czech", "Růžena", "Šťastná"), ("Czech", "Věra", "Čapková"),
        ("Latvian", "Jānis", "Bērziņš"), ("Latvian", "Ģirts", "Kalniņš"), ("Latvian", "Līga", "Ķēpa"),
        ("Latvian", "Ļuba", "Ūdre"),
        ("Greek", "Γιώργος", "Παπαδόπουλος"), ("Greek", "Σωκράτης", "Βασιλείου"),
        ("Russian", "Пётр", "Щербаков"), ("Russian", "Наталья", "Ёлкина"), ("Ukrainian", "Олена", "Ґудзь"),
    ]
    source = os.path.join(work, "letters.ged")
    records = "".join(f"0 @I{i}@ INDI\n1 NAME {given} /{surname}/\n1 SEX F\n1 BIRT\n2 DATE {i} MAY 1950\n"
                      for i, (_, given, surname) in enumerate(names, 1))
    with open(source, "w", encoding="utf-8") as f:
        f.write("0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n" + records + "0 TRLR\n")
    path = make("tex", source)
    expect(max(open(path, "rb").read()) < 128, "LaTeX: not pure ASCII")
    result = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", os.path.basename(path)],
                            cwd=work, capture_output=True, text=True, errors="replace")
    expect(result.returncode == 0, "pdflatex failed: " + result.stdout[-600:])
    if result.returncode == 0:
        shown = subprocess.run(["pdftotext", path[:-4] + ".pdf", "-"], capture_output=True, text=True).stdout
        shown = unicodedata.normalize("NFC", shown)
        for language, given, surname in names:
            expect(f"{given} {surname}" in shown, f"PDF: {language} name {given} {surname} not shown")
elif check == "office":
    need("soffice", "libreoffice-writer-nogui")
    files = [make("rtf"), make("doc")]
    outdir = os.path.join(work, "office")
    profile = "file://" + os.path.join(work, "office-profile")
    result = subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "txt:Text",
                             "--outdir", outdir, *files], capture_output=True, text=True, timeout=300)
    expect(result.returncode == 0, "soffice failed: " + result.stderr)
    for f in files:
        converted = os.path.join(outdir, os.path.basename(f).rsplit(".", 1)[0] + ".txt")
        shown = open(converted, encoding="utf-8", errors="replace").read() if os.path.exists(converted) else ""
        for name in NAMES_ALL:
            expect(name in shown, f"{os.path.basename(f)}: {name} not shown")
        expect("\\par" not in shown and "\\pard" not in shown, f"{os.path.basename(f)}: control words shown")
elif check == "corpus":
    sources = [os.path.join(corpus, "gedcom-go", "gedcom-5.5", "royal92.ged"),
               os.path.join(corpus, "gedkeeper", "Sample_Russia.ged")]
    if not all(os.path.exists(s) for s in sources):
        print("SKIP: the shared corpus is not there")
        sys.exit(77)
    need("tidy", "tidy")
    need("pdflatex", "texlive-latex-base and texlive-lang-german")
    for source in sources:
        check_text(make("txt", source))
        path = make("htm", source)
        check_html(path)
        path = make("tex", source)
        result = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", os.path.basename(path)],
                                cwd=work, capture_output=True, text=True, errors="replace")
        expect(result.returncode == 0, f"pdflatex on {path}: " + result.stdout[-600:])
elif check == "pdf":
    need("pdfinfo", "poppler-utils")
    need("pdftotext", "poppler-utils")
    # The fixture and a person whose line wraps on the page.
    source = os.path.join(work, "wrapped.ged")
    long_surname = ("Lang von Hohenlohe Langenburg Waldenburg Schillingsfürst Bartenstein Jagstberg "
                    "Weikersheim Ingelfingen Kirchberg Öhringen Neuenstein")
    gedcom = open(fixture, encoding="utf-8").read().replace(
        "0 TRLR", f"0 @I99@ INDI\n1 NAME Maximiliane /{long_surname}/\n1 SEX F\n1 BIRT\n2 DATE 20 DEC 1970\n0 TRLR")
    open(source, "w", encoding="utf-8").write(gedcom)
    out = os.path.join(work, "wrapped.pdf")
    if os.path.exists(out):
        os.remove(out)
    result = run_list(source, out)
    expect(result.returncode == 0, f"famconv for .pdf exited {result.returncode}: {result.stderr}")
    laid_out = re.search(r"(\d+) pages", result.stdout)
    expect(laid_out is not None, "famconv gave no page count: " + result.stdout)
    pages, info = pdf_pages(out)
    expect(pages is not None and laid_out is not None and pages == int(laid_out.group(1)),
           f"pdfinfo: {info!r}, famconv: {result.stdout!r}")
    # The words by page and position: lines top to bottom, each line's words left to right.
    bbox = subprocess.run(["pdftotext", "-bbox", out, "-"], capture_output=True, text=True).stdout
    lines = {}
    for page_number, page in enumerate(bbox.split("<page ")[1:]):
        for x, y, word in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', page):
            lines.setdefault((page_number, round(float(y))), []).append((float(x), html.unescape(word)))
    ordered = [sorted(words) for _, words in sorted(lines.items())]
    texts = [" ".join(w for _, w in line) for line in ordered]
    shown = "\n".join(texts)
    order = ["Birthday list", "January", "March", "Müller", "September", "October", "December", "Lang"]
    positions = [shown.find(t) for t in order]
    expect(all(p >= 0 for p in positions), f"PDF: missing one of {order}: {shown!r}")
    expect(positions == sorted(positions), f"PDF: entries out of order: {shown!r}")
    # Every line, the wrapped one's continuation too, starts at the indent.
    starts = [line[0][0] for line in ordered]
    expect(max(starts) - min(starts) < 1, f"PDF: lines start at {sorted(set(round(s) for s in starts))}")
    wrapped = [i for i, t in enumerate(texts) if "Maximiliane" in t or "Neuenstein" in t]
    expect(len(wrapped) >= 2, f"PDF: the long entry did not wrap: {wrapped}")
else:
    print("unknown check", check)
    sys.exit(2)

sys.exit(1 if failures else 0)
