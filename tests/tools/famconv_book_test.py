#!/usr/bin/env python3
"""Runs `famconv IN OUT --type 3|4|6|7` (the family book) and checks the files
with the programs people open them with.
famconv_book_test.py CHECK FAMCONV FIXTURE CORPUS WORK
CHECK: variants (no outside program), tidy, links, office, corpus.
A check whose program is missing exits 77 (skipped) naming the Debian package;
with CI set in the environment a missing program fails."""
import glob, os, re, shutil, struct, subprocess, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from list_checks import check_html, expect, failures, need  # noqa: E402

check, famconv, fixture, corpus, work = sys.argv[1:6]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)


def bmp(path, width, height, colour):
    """A 24-bit bottom-up BMP of one colour."""
    stride = (width * 3 + 3) & ~3
    pixels = (bytes(colour[::-1]) * width + b"\0" * (stride - width * 3)) * height
    head = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + pixels)


def settings(name, privacy, pictures=True, living=True):
    path = os.path.join(work, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write("[Allgemein]\r\nHTMLDatenschutz=%d\r\nHTMLPics=%d\r\nHTMLColor=255\r\n" % (privacy, pictures))
        f.write("[Datenschutz]\r\nDSLebende=%d\r\nDSLRB=0\r\n" % (1 if living else 0))
    return path


# The fixture beside its pictures, in a folder of its own.
family = os.path.join(work, "family")
os.makedirs(family)
source = os.path.join(family, "book.ged")
shutil.copy(fixture, source)
bmp(os.path.join(family, "anna.bmp"), 300, 200, (200, 30, 30))
bmp(os.path.join(family, "zora hoch.bmp"), 100, 300, (30, 30, 200))
bmp(os.path.join(family, "oemer.bmp"), 20, 20, (0, 200, 0))
with open(os.path.join(family, "kaputt.bmp"), "wb") as f:
    f.write(b"BM\x10\0\0\0garbage")

PLAIN = settings("plain.ini", 0)
PRIVATE = settings("private.ini", 1, living=False)


def run(source_path, out, variant, ini, *extra):
    return subprocess.run([famconv, source_path, out, "--type", str(variant), "--settings", ini, *extra],
                          capture_output=True, text=True)


def site(name, variant, ini=PLAIN, source_path=source, title="Unsere Familie", css=False, back=False):
    """Writes the variant into a folder of its own; returns the start page."""
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    if css:
        with open(os.path.join(folder, "stil.css"), "w") as f:
            f.write("body { color: black; }\n")
    if back:
        bmp(os.path.join(folder, "back.jpg"), 4, 4, (255, 255, 255))
    out = os.path.join(folder, "book.hpj" if variant == 3 else "book.htm")
    result = run(source_path, out, variant, ini, "--title", title)
    expect(result.returncode == 0, f"{name}: famconv exited {result.returncode}: {result.stderr}")
    return out


def pages(start):
    folder = os.path.splitext(start)[0]
    return [start] + sorted(glob.glob(os.path.join(folder, "*.htm")))


def ascii_only(path):
    data = open(path, "rb").read()
    expect(max(data, default=0) < 128, f"{path}: a byte above 0x7F")
    return data.decode("ascii", "replace")


def tidy(path):
    check_html(path)


def links(start):
    # As root, linkchecker reads as nobody, who may not pass the folders above the build
    # folder: it checks a readable copy of the site in the temporary folder.
    copy = tempfile.mkdtemp(prefix="famconv-links-")
    try:
        site_copy = os.path.join(copy, "site")
        shutil.copytree(os.path.dirname(start), site_copy)
        for root, dirs, files in os.walk(copy):
            os.chmod(root, 0o755)
            for name in files:
                os.chmod(os.path.join(root, name), 0o644)
        config = os.path.join(copy, "linkcheck.conf")
        with open(config, "w") as f:
            f.write("[AnchorCheck]\n")
        os.chmod(config, 0o644)
        start_copy = os.path.join(site_copy, os.path.basename(start))
        result = subprocess.run(["linkchecker", "-f", config, "--no-status", "--ignore-url=^mailto:", start_copy],
                                capture_output=True, text=True)
    finally:
        shutil.rmtree(copy, ignore_errors=True)
    out = result.stdout + result.stderr
    expect(result.returncode == 0, f"linkchecker {start} exited {result.returncode}: {out[-3000:]}")
    expect(re.search(r"\b0 warnings found", out) is not None, f"linkchecker {start}: warnings: {out[-3000:]}")
    expect(re.search(r"\b0 errors found", out) is not None, f"linkchecker {start}: errors: {out[-3000:]}")


if check == "variants":
    help_start = site("help", 3)
    topic = open(os.path.join(work, "help", "book.rtf"), "rb").read().decode("ascii")
    expect("{\\uldb Zora Zett}{\\v page00005}" in topic or "{\\v page0000" in topic, "help: no jump to a relative")
    expect(len(glob.glob(os.path.join(work, "help", "page0000?-1.bmp"))) == 3, "help: not three bitmaps beside the project")
    expect("[FILES]\r\nbook.rtf\r\n" in open(help_start, "rb").read().decode("ascii"), "help: no topic file named")
    # The web site's privacy rule holds for the help project: no topic and no bitmap of the living.
    site("help-private", 3, PRIVATE)
    topic = open(os.path.join(work, "help-private", "book.rtf"), "rb").read().decode("ascii")
    expect("zdemir" not in topic and "Zett" in topic, "help with privacy: the living person's topic")
    expect(len(glob.glob(os.path.join(work, "help-private", "page0000?-1.bmp"))) == 2, "help with privacy: a bitmap of the living")
    for variant in (4, 6, 7):
        for label, ini in (("plain", PLAIN), ("private", PRIVATE)):
            start = site(f"v{variant}-{label}", variant, ini)
            text = "".join(ascii_only(p) for p in pages(start))
            expect("<title>Unsere Familie</title>" in text, f"{variant} {label}: no title")
            expect("Abel" in text and "Zett" in text, f"{variant} {label}: a name is missing")
            expect(("zdemir" in text) == (label == "plain"), f"{variant} {label}: the living person's name")
            expect("ff0000" in text, f"{variant} {label}: the colour 255")
            if variant != 4:
                copies = glob.glob(os.path.join(os.path.splitext(start)[0], "ab*-*"))
                expect(len(copies) == (3 if label == "plain" else 2),
                       f"{variant} {label}: picture copies {copies} (the damaged and missing ones are left out)")
                expect("&quot;die &#xC4;ltere&quot; &lt;1920&gt; &amp; Co" in text, f"{variant} {label}: picture title")
    # Privacy newly on leaves no page or picture of the hidden person behind.
    again = run(source, os.path.join(work, "v6-plain", "book.htm"), 6, PRIVATE, "--title", "T")
    expect(again.returncode == 0, f"re-export exited {again.returncode}")
    text = "".join(open(p, "rb").read().decode("ascii") for p in pages(os.path.join(work, "v6-plain", "book.htm")))
    expect("zdemir" not in text, "re-export with privacy: the hidden person's page stays")
    expect(len(glob.glob(os.path.join(work, "v6-plain", "book", "ab*-*"))) == 2, "re-export: a picture copy stays")
    # Usage and failure.
    expect(subprocess.run([famconv, source], capture_output=True).returncode == 2, "no output: not exit 2")
    failed = run(source, os.path.join(work, "missing", "folder", "book.htm"), 4, PLAIN)
    expect(failed.returncode == 1 and "could not be opened" in failed.stderr,
           f"unwritable target: exit {failed.returncode} {failed.stderr}")

elif check == "tidy":
    need("tidy", "tidy")
    for variant in (4, 6, 7):
        for path in pages(site(f"tidy{variant}", variant, css=variant != 7)):
            tidy(path)

elif check == "links":
    need("linkchecker", "linkchecker")
    for variant in (4, 6, 7):
        links(site(f"links{variant}", variant, css=variant != 7, back=True))

elif check == "office":
    need("soffice", "libreoffice-writer-nogui")
    need("pdftotext", "poppler-utils")
    profile = "file://" + os.path.join(work, "lo-profile")
    help_start = site("office-help", 3)
    page = site("office-page", 4)
    for path in (os.path.splitext(help_start)[0] + ".rtf", page):
        result = subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "pdf",
                                 "--outdir", os.path.dirname(path), path], capture_output=True, text=True, timeout=300)
        pdf = os.path.splitext(path)[0] + ".pdf"
        expect(result.returncode == 0 and os.path.exists(pdf), f"soffice {path}: {result.stderr}")
        if not os.path.exists(pdf):
            continue
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
        for name in ("Abel, Anna", "Zett, Zora", "Abel, Karl", "Ulm", "Bonn"):
            expect(name in text, f"{pdf}: {name!r} missing")
        expect("Özdemir" in text, f"{pdf}: the umlaut name missing")
        if path.endswith(".rtf"):
            # Context strings show as footnotes; the jump targets after the links stay hidden.
            for line in text.splitlines():
                if any(name in line for name in ("Zora", "Karl Abel", "Anna Abel")):
                    expect("page0" not in line, f"{pdf}: a hidden jump target shows: {line!r}")
            expect("kinsgrove - Home Edition" in text, f"{pdf}: no title topic")

elif check == "corpus":
    need("tidy", "tidy")
    need("linkchecker", "linkchecker")
    for name in ("gedcom-go/gedcom-5.5/royal92.ged", "gedkeeper/Sample_Russia.ged"):
        path = os.path.join(corpus, name)
        if not os.path.exists(path):
            expect(False, f"corpus file {path} missing")
            continue
        base = os.path.splitext(os.path.basename(name))[0]
        for variant in (3, 4, 6, 7):
            start = site(f"{base}-{variant}", variant, source_path=path, css=variant in (4, 6), back=True)
            if variant == 3:
                expect(os.path.exists(os.path.splitext(start)[0] + ".rtf"), f"{base}: no topic file")
                continue
            all_pages = pages(start)
            for p in all_pages:
                ascii_only(p)
            # tidy on the start page and a sample of person pages.
            for p in all_pages[:1] + all_pages[1::max(1, len(all_pages) // 20)]:
                tidy(p)
            # The web site's links; the page's anchors and the compact site are checked on the
            # fixture (the anchor check of one big page takes linkchecker minutes).
            if variant == 6:
                links(start)
else:
    print("unknown check", check)
    sys.exit(2)

sys.exit(1 if failures else 0)
