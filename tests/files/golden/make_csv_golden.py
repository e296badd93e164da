#!/usr/bin/env python3
"""Writes the golden tables of the tests cell by cell from the format's rules
(not from the program's writer). Run it from this folder.

The families are the ones tests/files/CsvTableTestSupport.h builds; texts are
given here as the characters they stand for. The ANSI variant is code page
1252, as the tests pin it."""

PERSON_COLUMNS = ["REFN", "NAME", "SURN", "GIVN", "_MARNM", "TITL", "NICK",
                  "FATH.NAME", "FATH.REFN", "MOTH.NAME", "MOTH.REFN", "SEX", "OCCU",
                  "BIRT.DATE", "BIRT.PLAC", "RELI", "CHR.DATE", "CHR.ADDR", "CHR.PLAC",
                  "GODP", "DEAT.DATE", "DEAT.PLAC", "BURI.DATE", "BURI.PLAC", "NOTE", "SOUR"]


def cell(text):
    if text == "" or text == "0":
        return ""
    text = text.replace("\r\n", "\r").replace("\n", "\r").replace('"', '""')
    return '"' + text + '"'


def header(partner_groups, media):
    names = list(PERSON_COLUMNS)
    for k in range(1, partner_groups + 1):
        names += ["MARR.DATE.%d" % k, "MARR.PLAC.%d" % k, "MARR.SPOU.NAME.%d" % k, "MARR.SPOU.REFN.%d" % k]
    if media:
        names += ["OBJE.FILE", "OBJE.TITL"]
    return names


def person_row(p, partner_groups, media):
    given = " ".join(x for x in [p.get("given", ""), p.get("second", "")] if x)
    row = [str(p["refn"]), given + " " + p.get("birth", ""), p.get("birth", ""), given,
           p.get("current", ""), p.get("title", ""), p.get("nick", ""),
           p.get("fathername", ""), str(p.get("father", "")), p.get("mothername", ""), str(p.get("mother", "")),
           {1: "M", 2: "W"}.get(p.get("sex", 0), ""), p.get("occu", ""),
           p.get("bdate", ""), p.get("bplace", ""), p.get("reli", ""),
           p.get("chrdate", ""), p.get("chraddr", ""), p.get("chrplace", ""), p.get("godp", ""),
           p.get("ddate", ""), p.get("dplace", ""), p.get("buridate", ""), p.get("buriplace", ""),
           p.get("note", ""), p.get("sour", "")]
    partners = p.get("partners", [])
    for k in range(partner_groups):
        if k < len(partners):
            date, place, name, link = partners[k]
            row += [date, place, name, str(link) if link else ""]
        else:
            row += ["", "", "", ""]
    if media:
        files = p.get("media", [])
        row += ["\n".join(f for f, _ in files), "\n".join(t for _, t in files)]
    return row


def table(persons, wide):
    groups = max(len(p.get("partners", [])) for p in persons)
    media = any(p.get("media") for p in persons)
    sep = "\t" if wide else ";"
    lines = [sep.join(cell(c) for c in header(groups, media))]
    lines += [sep.join(cell(c) for c in person_row(p, groups, media)) for p in persons]
    text = "".join(line + "\r\n" for line in lines)
    return b"\xff\xfe" + text.encode("utf-16-le") if wide else text.encode("cp1252")


FAMILY = [
    dict(refn=1, birth="Meier", given="Hans", second="Peter", sex=1, bdate="01.02.1860", bplace="Köln",
         occu="Bauer", reli="ev.",
         partners=[("12.05.1890", "Bonn", "Berta Schulz", 3)],
         media=[("C:\\Bilder\\opa.jpg", "Opa"), ("/nonexistent/docs/brief.pdf", "")]),
    dict(refn=2, birth="Meier", given="Anna", sex=2, father=1, mother=3,
         fathername="Hans Meier", mothername="Berta Schulz",
         note='Zeile 1\r\nsagte "ja"\nEnde', occu="0", chrdate="03.04.1891", chraddr="St. Marien",
         chrplace="Bonn", godp="Tante Emma", sour="KB Bonn", title="Dr.", nick="Anni", current="Schmitz",
         ddate="1950", dplace="Bonn", buridate="1950", buriplace="Bonn"),
    dict(refn=3, birth="Schulz", given="Berta", sex=2,
         partners=[("", "", "Hans Meier", 1), ("1900", "", "Karl Weber", None)]),
    dict(refn=4, birth="Weber"),
]

WIDE = [
    dict(refn=1, birth="Müller", given="\U0001D504nna", sex=2, note="東京\r\nおおさか"),
]

if __name__ == "__main__":
    for name, persons, wide in [("family.ansi.csv", FAMILY, False), ("family.utf16.csv", FAMILY, True),
                                ("wide.utf16.csv", WIDE, True)]:
        with open(name, "wb") as f:
            f.write(table(persons, wide))
