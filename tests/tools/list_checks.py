"""What the checks of famconv's files share: skipping for a missing program,
collecting failures, the reading of an HTML file by tidy and xmllint, the text
an HTML file shows, and pdfinfo's page count."""
import html.parser, os, re, shutil, subprocess, sys

failures = []


def need(program, package):
    """Exits 77 (skipped) naming the Debian package when program is missing; under CI it fails."""
    if shutil.which(program):
        return
    if os.environ.get("CI"):
        print(f"FAIL: {program} is missing (Debian package {package})")
        sys.exit(1)
    print(f"SKIP: {program} is missing (Debian package {package})")
    sys.exit(77)


def expect(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL:", text)


def check_html(path):
    """tidy and xmllint read the HTML file without an error and without a
    complaint about its structure (elements closed out of order or across
    cells, a name defined twice, an empty element); tidy's accessibility notes
    (a table's summary, a picture's alternative text) are no fault."""
    result = subprocess.run(["tidy", "-q", "-e", path], capture_output=True, text=True)
    expect(result.returncode < 2, f"tidy on {path}: {result.stderr[:400]}")
    said = [line for line in result.stderr.splitlines() if line.strip() and not re.search(r'lacks "(summary|alt)" attribute', line)]
    expect(said == [], f"tidy on {path}: " + "\n".join(said[:10]))
    if shutil.which("xmllint"):
        result = subprocess.run(["xmllint", "--html", "--noout", path], capture_output=True, text=True)
        expect(result.stderr.strip() == "", f"xmllint on {path}: {result.stderr[:600]}")


class TextOf(html.parser.HTMLParser):
    """The text shown by an HTML file (references decoded) and the targets of its links."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.hrefs = []

    def handle_starttag(self, tag, attrs):
        if tag == "a":
            self.hrefs += [v for k, v in attrs if k == "href"]

    def handle_data(self, data):
        self.parts.append(data)


def pdf_pages(path):
    """The page count pdfinfo reads in the PDF file (None when it reads none) and pdfinfo's text."""
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    found = re.search(r"^Pages:\s+(\d+)\s*$", info, re.M)
    return (int(found.group(1)) if found else None), info
