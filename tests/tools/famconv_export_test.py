#!/usr/bin/env python3
"""famconv's poster export on a real family of the corpus: one chart run writes
the descendant poster in every metafile and picture format, checked by the
programs people open them with (ImageMagick identify, pngcheck, tiffinfo,
wmf2svg; each skipped, naming its Debian package, when absent outside CI).
Pictures have the size asked for, or the size proposal without --size; the
page chart offers no export (exit 2); a refused size or a folder that does
not exist gives "ErrorWhileSaving" and exit 1 and leaves the file as it was."""

import math
import os
import shutil
import struct
import subprocess
import sys

REF = "@I5136@"  # Edmund Henry Willis
SIZE = (640, 400)


def fail(message):
    print(message)
    sys.exit(1)


def have(program, package):
    if shutil.which(program):
        return True
    if os.environ.get("CI"):
        fail("%s is missing (Debian package %s)" % (program, package))
    print("skipping the %s check: install the Debian package %s" % (program, package))
    return False


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True)


def proposal(w, h):
    # The proposal's factor is computed in single precision.
    f = struct.unpack("f", struct.pack("f", math.sqrt(h * 3.0 * w * 1.5625e-8)))[0]
    f = max(f, 1.0)
    return int(w / f + 0.5), int(h / f + 0.5)


def identify(path):
    out = run(["identify", "-format", "%m %w %h %Q %[channels] %z\n", path])
    if out.returncode != 0:
        fail("identify %s: %s" % (path, out.stderr))
    return out.stdout.split("\n")[0].split()


def main():
    famconv, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "home", ".config"))
    ged = os.path.join(corpus, "gedcom4j", "willis.ged")
    out = lambda name: os.path.join(work, name)

    pictures = ["a.bmp", "a.gif", "a.jpg", "a.jpeg", "a.PNG", "a.tif", "a.tiff"]
    cmd = [famconv, ged, "--chart", "2", "--start", REF, "--size", "%dx%d" % SIZE, "--out", out("poster.txt"),
           "--out", out("a.emf"), "--out", out("a.wmf")]
    for name in pictures:
        cmd += ["--out", out(name)]
    r = run(cmd)
    if r.returncode != 0:
        fail("famconv failed (%d): %s" % (r.returncode, r.stderr))
    size_line = [l for l in open(out("poster.txt"), encoding="utf-8") if l.startswith("size ")][0]
    w, h, dpix, dpiy = map(int, size_line.split()[1:])

    emf = open(out("a.emf"), "rb").read()
    rtype, _ = struct.unpack_from("<II", emf, 0)
    if rtype != 1 or emf[40:44] != b" EMF":
        fail("a.emf has no enhanced metafile header")
    bounds = struct.unpack_from("<4i", emf, 8)
    if (bounds[2] - bounds[0] + 1, bounds[3] - bounds[1] + 1) != (w, h):
        fail("a.emf bounds %r for a poster of %d x %d" % (bounds, w, h))
    wmf = open(out("a.wmf"), "rb").read()
    if wmf[:4] != b"\xd7\xcd\xc6\x9a":
        fail("a.wmf has no placeable header")
    left, top, right, bottom, inch = struct.unpack_from("<5h", wmf, 6)
    if abs((right - left) / inch - w / dpix) > 0.01 or abs((bottom - top) / inch - h / dpiy) > 0.01:
        fail("a.wmf is %d x %d units at %d per inch for %d x %d pixels" % (right - left, bottom - top, inch, w, h))
    if have("wmf2svg", "libwmf-bin"):
        r = run(["wmf2svg", "-o", out("a.svg"), out("a.wmf")])
        svg = open(out("a.svg"), encoding="utf-8", errors="replace").read() if r.returncode == 0 else ""
        if "<line" not in svg and "<polyline" not in svg:
            fail("wmf2svg: %d %s, no lines" % (r.returncode, r.stderr))

    if have("identify", "imagemagick"):
        expected = {"a.bmp": "BMP", "a.gif": "GIF", "a.jpg": "JPEG", "a.jpeg": "JPEG", "a.PNG": "PNG",
                    "a.tif": "TIFF", "a.tiff": "TIFF"}
        for name in pictures:
            got = identify(out(name))
            if got[0] not in (expected[name], expected[name] + "3") or (int(got[1]), int(got[2])) != SIZE:
                fail("%s: identify says %r" % (name, got))
            if expected[name] == "JPEG" and got[3] != "75":
                fail("%s: quality %s" % (name, got[3]))
    if have("pngcheck", "pngcheck"):
        r = run(["pngcheck", "-v", out("a.PNG")])
        if r.returncode != 0 or "24-bit RGB" not in r.stdout:
            fail("pngcheck: %s" % r.stdout)
    if have("tiffinfo", "libtiff-tools"):
        r = run(["tiffinfo", out("a.tif")])
        if r.returncode != 0 or "LZW" not in r.stdout or "Bits/Sample: 8" not in r.stdout or \
                "Samples/Pixel: 3" not in r.stdout:
            fail("tiffinfo: %s" % r.stdout)

    # Without --size: the proposal.
    r = run([famconv, ged, "--chart", "2", "--start", REF, "--out", out("proposal.png")])
    if r.returncode != 0:
        fail("famconv without --size failed (%d): %s" % (r.returncode, r.stderr))
    png = open(out("proposal.png"), "rb").read()
    got = struct.unpack(">II", png[16:24])
    if got != proposal(w, h):
        fail("proposal.png is %r, the proposal for %d x %d is %r" % (got, w, h, proposal(w, h)))

    # Refusals: the page chart has no export; a JPEG side over 65,500 and a missing folder fail.
    r = run([famconv, ged, "--chart", "0", "--start", REF, "--out", out("page.png")])
    if r.returncode != 2 or os.path.exists(out("page.png")):
        fail("the page chart's export: exit %d" % r.returncode)
    with open(out("kept.jpg"), "wb") as f:
        f.write(b"old")
    for target, size in ((out("kept.jpg"), "70000x10"), (out("missing/a.png"), "64x64")):
        r = run([famconv, ged, "--chart", "2", "--start", REF, "--size", size, "--out", target])
        if r.returncode != 1 or "Error while saving the file." not in r.stderr:
            fail("%s at %s: exit %d, %s" % (target, size, r.returncode, r.stderr))
    if open(out("kept.jpg"), "rb").read() != b"old" or os.path.exists(out("missing")):
        fail("a refused export changed its target")
    print("poster %d x %d exported in %d formats" % (w, h, 2 + len(pictures)))


if __name__ == "__main__":
    main()
