#!/usr/bin/env python3
"""Writes the GEDCOM line-reader cases of this folder: the same small family
in every character set the reader knows, each NAME.ged with its expected
dump NAME.lines (what famconv --lines prints under code pages 1252/850 with
the English texts). The dumps are written from the intended text, not from
the reader. Run it from this folder after changing a case."""

TEXT = "J\u00f6rg \u00c4 \u00d6 \u00dc \u00e4 \u00fc Stra\u00dfe S\u00f8ren \u0141ukasz Erd\u0151s \u2014 \U0001D11E"

ANSEL = {"\u00f6": b"\xe8o", "\u00c4": b"\xe8A", "\u00d6": b"\xe8O", "\u00dc": b"\xe8U", "\u00e4": b"\xe8a",
         "\u00fc": b"\xe8u", "\u00df": b"\xcf", "\u00f8": b"\xb2", "\u0141": b"\xa1", "\u0151": b"\xeeo"}


def ansel(text):
    return b"".join(ANSEL[c] if c in ANSEL else c.encode("ascii") for c in text)


def encodable(text, enc):
    """The text without the characters the encoding lacks (and their blank)."""
    out = []
    for word in text.split(" "):
        try:
            (ansel(word) if enc == "ansel" else word.encode(enc))
            out.append(word)
        except (KeyError, UnicodeEncodeError):
            pass
    return " ".join(out)


def lines_of(text, charval, vers):
    ls = ["0 HEAD", "1 SOUR TEST", "2 NAME " + text]
    if charval is not None:
        ls.append("1 CHAR " + charval)
    if vers:
        ls.append("2 VERS " + vers)
    ls += ["0 @I1@ INDI", "1 NAME " + text + " /Family/", "1 NOTE " + text, "2 CONT  " + text,
           "0 @N1@ NOTE " + text, "0 TRLR"]
    return ls


def dump(text, charval, vers, coding):
    d = ["0 HEAD", "1 SOUR TEST", "2 SOUR.NAME " + text]
    if charval is not None:
        d.append("1 CHAR " + charval)
    if vers:
        d.append("2 CHAR.VERS " + vers)
    d += ["0 @I1@ INDI", "1 NAME " + text + " /Family/", "1 NOTE " + text, "2 NOTE.CONT  " + text,
          "0 @N1@ NOTE | " + text, "0 TRLR", "[1]"]
    if coding is not None:
        d.append("  Character coding: " + coding)
    d += ["[2]", "[3]", "[4]", "[5]"]
    if coding is None:
        d.append("  The file does not name its character coding; it has been read as ANSI.")
    return "\n".join(d) + "\n"


ENDINGS = {"crlf": b"\r\n", "lf": b"\n", "cr": b"\r", "lfcr": b"\n\r"}

# name, codec, CHAR value, VERS, byte-order mark, line end, coding text in the report
CASES = [
    ("ansel", "ansel", "ANSEL", None, b"", "crlf", "ANSEL"),
    ("ansi", "cp1252", "ANSI", None, b"", "crlf", "ANSI"),
    ("ansi-1250", "cp1250", "ANSI", "1250", b"", "lf", "ANSI / 1250"),
    ("oem-ibmpc", "cp850", "IBMPC", None, b"", "cr", "IBMPC"),
    ("macintosh", "mac_roman", "MACINTOSH", None, b"", "cr", "MACINTOSH"),
    ("no-char", "cp1252", None, None, b"", "lfcr", None),
    ("utf8-lf", "utf-8", "UTF-8", None, b"", "lf", "UTF-8"),
    ("utf8-cr", "utf-8", "UTF-8", None, b"", "cr", "UTF-8"),
    ("utf8-crlf", "utf-8", "UTF-8", None, b"", "crlf", "UTF-8"),
    ("utf8-lfcr", "utf-8", "UTF-8", None, b"", "lfcr", "UTF-8"),
    ("utf8-bom", "utf-8", "UTF-8", None, b"\xef\xbb\xbf", "crlf", "UTF-8"),
    ("utf16le-bom", "utf-16-le", "UNICODE", None, b"\xff\xfe", "crlf", "UNICODE"),
    ("utf16le", "utf-16-le", "UNICODE", None, b"", "lf", "UNICODE"),
    ("utf16be-bom", "utf-16-be", "UNICODE", None, b"\xfe\xff", "crlf", "UNICODE"),
    ("utf16be", "utf-16-be", "UNICODE", None, b"", "cr", "UNICODE"),
    # The byte-order mark wins over a CHAR line naming another set.
    ("utf16le-bom-char-ansel", "utf-16-le", "ANSEL", None, b"\xff\xfe", "crlf", "ANSEL"),
    ("utf8-bom-char-ansi", "utf-8", "ANSI", None, b"\xef\xbb\xbf", "lf", "ANSI"),
]

for name, codec, charval, vers, bom, ending, coding in CASES:
    text = encodable(TEXT, codec)
    src = lines_of(text, charval, vers)
    eol = ENDINGS[ending]
    if codec == "ansel":
        data = b"".join(ansel(l) + eol for l in src)
    else:
        enc_eol = eol.decode("ascii").encode(codec)
        data = bom + b"".join(l.encode(codec) + enc_eol for l in src)
    with open(name + ".ged", "wb") as f:
        f.write(data)
    with open(name + ".lines", "w", encoding="utf-8", newline="\n") as f:
        f.write(dump(text, charval, vers, coding))

# ---- Lines a reader must repair or report, with their expected dumps written out by hand ----

LONG = "x" * 300
EDGE = {
    "lexer": (
        b"0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDIVIDUAL\r\n1 NAME Anna /Muster/\r\n1 BIRTH\r\n2 DATE 1 JAN 1900\r\n"
        b"3 X y\r\n1 BIRT\r\n3 X z\r\n1 OCCUPATION Baker\r\n1 _CUSTOMTAG keep\r\n1 family_spouse @F1@\r\n"
        b"1 FAMILY_CHILD @F2@\r\n1 Baptism\r\n1 NOTE \t word \t\r\n2 CONC  word \r\n2 CONT\r\n2 CONT   \r\n"
        b"  1 RELI rk\r\n;a comment\r\n\r\n   \r\nno level here\r\n1\r\n1 \t\r\n100 DEEP a\r\n"
        b"99999999999999999999 DEEP b\r\n1 NOTE " + LONG.encode() + b"\r\n1 NOTE zero\0byte\r\n"
        b"0 @F1@ FAMILY\r\n0 @N1@ NOTE  text  behind \r\n1 CONT more\r\n"
        b"1 CONT @@N24@@ a@@b @#DJULIAN@ 1700 @I1@ @\r\n0 Trailer\r\n",
        "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Muster/\n1 BIRT\n2 BIRT.DATE 1 JAN 1900\n"
        "3 BIRT.DATE.X y\n1 BIRT\n2 BIRT.X z\n1 OCCU Baker\n1 _CUSTOMTAG keep\n1 FAMS @F1@\n1 FAMC @F2@\n"
        "1 BAPM\n1 NOTE \t word \t\n2 NOTE.CONC  word \n2 NOTE.CONT\n2 NOTE.CONT   \n1 RELI rk\n"
        "2 RELI.DEEP a\n3 RELI.DEEP.DEEP b\n1 NOTE " + LONG + "\n1 NOTE zerobyte\n"
        "0 @F1@ FAM\n0 @N1@ NOTE |  text  behind \n1 CONT more\n1 CONT @N24@ a@b @#DJULIAN@ 1700 @I1@ @\n0 TRLR\n"
        "[1]\n  Character coding: UTF-8\n"
        "[2]\n  Comment line found: ;a comment (line 20)\n  Empty line found (line 21)\n"
        "  Empty line found (line 22)\n"
        "  Line 23 has no level number and has been passed over: no level here\n"
        "  Line 24 has a level but no tag and has been passed over: 1\n"
        "  Line 25 has a level but no tag and has been passed over: 1 \t\n"
        "[3]\n[4]\n[5]\n"
        "  Line 9: the level jumps from 1 to 3; it has been read as one level below the line before.\n"
        "  Line 26: the level 100 is too high; it has been read as 99.\n"
        "  Line 26: the level jumps from 1 to 99; it has been read as one level below the line before.\n"
        "  Line 27: the level 99999999999999999999 is too high; it has been read as 99.\n"
        "  Line 27: the level jumps from 2 to 99; it has been read as one level below the line before.\n"
        "  Line 28 is longer than 255 characters; it has been read whole.\n"
        "  Line 29 held zero bytes; they have been removed.\n"
        "  The tag TRAILER has been corrected to TRLR.\n"),
    # HEAD after other lines: reported; the header's CHAR still decides the whole file.
    "leading-lines": (
        b"".join(b"Text line %d\n" % i for i in range(1, 11)) + b"0 HEAD\n1 NOTE K\xe8ase\n1 CHAR ANSEL\n0 TRLR\n",
        "0 HEAD\n1 NOTE K\u00e4se\n1 CHAR ANSEL\n0 TRLR\n[1]\n  Character coding: ANSEL\n[2]\n"
        # The report sorts its numbers by value: line 2 before line 10.
        + "".join("  Line %d has no level number and has been passed over: Text line %d\n" % (i, i)
                  for i in range(1, 11))
        + "[3]\n[4]\n[5]\n  The file begins with lines that do not belong to GEDCOM; they have been passed over.\n"),
    # The same after a byte-order mark: the lines before HEAD are read again for their findings, in UTF-8.
    "bom-leading-lines": (
        b"\xef\xbb\xbf; K\xc3\xa4se\r\n\r\n0 HEAD\r\n1 CHAR UTF-8\r\n0 TRLR\r\n",
        "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n[1]\n  Character coding: UTF-8\n"
        "[2]\n  Comment line found: ; K\u00e4se (line 1)\n  Empty line found (line 2)\n[3]\n[4]\n[5]\n"
        "  The file begins with lines that do not belong to GEDCOM; they have been passed over.\n"),
    "hundred-lines": (b"".join(b"Text line %d\n" % i for i in range(1, 101)) + b"0 HEAD\n0 TRLR\n",
                      "! NoGedcomFile\n"),
    "bom-without-head": (b"\xef\xbb\xbfName;Born\r\nAnna;1900\r\n", "! NoGedcomFile\n"),
    "utf16-without-head": ("1 NOTE x\r\n".encode("utf-16-le"), "! NoGedcomFile\n"),
    "empty": (b"", "! NoGedcomFile\n"),
    "lone-bom": (b"\xff\xfe", "! NoGedcomFile\n"),
    # A last odd byte is no character; a cut UTF-8 sequence reads as the system code page.
    "utf16-odd": ("0 HEAD\r\n1 CHAR UNICODE\r\n0 TRLR".encode("utf-16-le") + b"\x41",
                  "0 HEAD\n1 CHAR UNICODE\n0 TRLR\n[1]\n  Character coding: UNICODE\n[2]\n[3]\n[4]\n[5]\n"),
    "utf8-cut": (b"0 HEAD\n1 CHAR UTF-8\n0 TRLR\n1 NOTE Sch\xc3",
                 "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n1 NOTE Sch\u00c3\n[1]\n  Character coding: UTF-8\n[2]\n[3]\n[4]\n[5]\n"),
    # An unknown code page reads as the system's, reported.
    "ansi-unknown-vers": (b"0 HEAD\n1 CHAR ANSI\n2 VERS 4711\n1 NOTE K\xe4se\n0 TRLR\n",
                          "0 HEAD\n1 CHAR ANSI\n2 CHAR.VERS 4711\n1 NOTE K\u00e4se\n0 TRLR\n"
                          "[1]\n  Character coding: ANSI / 4711\n[2]\n[3]\n[4]\n[5]\n"
                          "  The file was written with the code page 4711, which is not known on this system. "
                          "Its texts have been read in the system's code page; some characters may be wrong.\n"),
    # Under IBMPC a VERS beginning with MAC switches to Mac OS Roman: \xa0 is the dagger.
    "ibmpc-vers-mac": (b"0 HEAD\n1 CHAR IBMPC\n2 VERS MACINTOSH\n0 @I1@ INDI\n1 DEAT \xa0 \xd2x\xd3\n0 TRLR\n",
                       "0 HEAD\n1 CHAR IBMPC\n2 CHAR.VERS MACINTOSH\n0 @I1@ INDI\n1 DEAT \u2020 \u201cx\u201d\n0 TRLR\n"
                       "[1]\n  Character coding: IBMPC / MACINTOSH\n[2]\n[3]\n[4]\n[5]\n"),
}

for name, (data, expected) in EDGE.items():
    with open(name + ".ged", "wb") as f:
        f.write(data)
    with open(name + ".lines", "w", encoding="utf-8", newline="\n") as f:
        f.write(expected)
