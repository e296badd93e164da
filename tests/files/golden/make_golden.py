#!/usr/bin/env python3
"""Writes the golden family files of the tests, field by field from the
format's byte rules (not from the program's writer). Run it from this folder.

Every file was written on a system with code page 1252 and the date format
"dd.MM.yyyy" with ".", as the tests pin them."""

import struct


def text(tag, value):
    """A text field: its bytes and the terminating NUL; empty or absent is length 0."""
    if value is None or value == b"":
        return bytes([tag]) + struct.pack("<H", 0)
    return bytes([tag]) + struct.pack("<H", len(value) + 1) + value + b"\0"


def word(tag, value):
    return bytes([tag]) + struct.pack("<H", 2) + struct.pack("<H", value)


def byte(tag, value):
    return bytes([tag]) + struct.pack("<H", 1) + bytes([value])


def ref(tag, index):
    """A count or reference in the 2-byte form; none is 0xFFFF."""
    return bytes([tag]) + struct.pack("<H", 2) + struct.pack("<H", 0xFFFF if index < 0 else index)


def header(count, originator=b"", mode=0, start=None, kept=None, place_form=None):
    h = b"db" + struct.pack("<H", 103) + b"\x02"
    h += text(202, b"WURZELHAIN V.2.62")
    h += text(201, b"kinsgrove family file")
    h += text(203, originator)
    h += ref(204, count)
    h += word(206, mode)
    if start is not None:
        h += ref(207, start)
    h += byte(208, ord("."))
    h += text(209, b"dd.MM.yyyy")
    h += word(210, 1252)
    if kept is not None:
        h += text(211, kept)
    if place_form is not None:
        h += text(212, place_form)
    return h + b"\x01"


def person(*fields):
    return b"\x03" + b"".join(fields) + b"\x01"


END = b"\x63"

# An empty family.
empty = header(0) + END

# Two sisters: Anna knows a brother only by name and links Berta without a
# name; Berta links Anna with a name. The originator has an address line and
# its final line feed is not written; Berta is the fixed start person.
siblings = header(2, b"Hans Muster\nHauptstr. 1", mode=2, start=1)
siblings += person(word(125, 2), text(101, b"Meier"), text(102, b"Anna"),
                   text(108, b"Karl"), text(108, None),
                   ref(153, -1), ref(153, 1))
siblings += person(word(125, 2), text(101, b"Meier"), text(102, b"Berta"), text(103, b"01.02.1900"),
                   text(108, b"Anna Meier"),
                   ref(153, 0))
siblings += END

# Hans with two partners (Maria, linked, and Erna, known only by name, whose
# marriage date is empty) and one child with Maria; the child has both
# parents, notes and sources.
partners = header(3)
partners += person(word(125, 1), text(101, b"Schmidt"), text(102, b"Hans"),
                   text(109, b"1920"), text(109, None),
                   text(110, b"Berlin"), text(110, b"Hamburg"),
                   text(111, b"Maria Weber"), text(111, b"Erna Kurz"),
                   text(112, b"Fritz Schmidt"),
                   text(113, b"1970"), text(115, b"ev."),
                   ref(154, 1), ref(154, -1),
                   ref(155, 2))
partners += person(word(125, 2), text(101, b"Weber"), text(102, b"Maria"),
                   text(109, b"1920"), text(110, b"Berlin"), text(111, b"Hans Schmidt"),
                   text(112, b"Fritz Schmidt"),
                   ref(154, 0), ref(155, 2))
partners += person(word(125, 1), text(101, b"Schmidt"), text(102, b"Fritz"),
                   text(106, b"Hans Schmidt"), text(107, b"Maria Weber"),
                   ref(151, 0), ref(152, 1),
                   text(131, b"Line 1\nLine 2"), text(132, b"KB"))
partners += END

# One person without sex code and two attached files that are not found on
# disk: the stored folders are written; a Windows folder keeps its stored
# relative folder, and so does an entry without folder. An entry without
# file name is not written.
media = header(1)
media += person(text(101, b"Bild"), text(102, b"Berta"),
                text(161, b"portrait_kg_golden.jpg"), text(162, b"Portr\xe4t"),
                text(163, b"C:\\Bilder\\"), text(164, b"Bilder\\"),
                text(161, b"urkunde_kg_golden.pdf"), text(162, None),
                text(163, None), text(164, b"Dokumente/"))
media += END


def tree_part(tag, entry, value):
    """A partnership tree field: the entry's index in 4 bytes, then the text form."""
    data = struct.pack("<i", entry) + value + b"\0"
    return bytes([tag]) + struct.pack("<H", len(data)) + data


# Kept lines: two kept records of no person and the place form of the
# imported file's header; Hans has a tree of his own (a value with a
# backslash and one with a line break), the four further name fields, a
# partnership tree shared with Maria (written once, in his block; her entry
# names his entry 0) and one of a partnership without partner.
trees = header(2, kept=b"0 @N1@ NOTE Shared\n1 CONT more\n0 @R1@ REPO\n1 NAME Archiv\n",
               place_form=b"Town, County, Country")
trees += person(word(125, 1), text(101, b"Schmidt"), text(102, b"Hans"),
                text(109, None), text(109, b"1930"),
                text(110, None), text(110, None),
                text(111, b"Maria Weber"), text(111, None),
                ref(154, 1), ref(154, -1),
                text(172, b"Karl"), text(174, b"Dr."), text(175, b"Hansi"),
                text(176, b"0 _UID 0A1B\n0 BIRT\n1 _XYZ a\\\\b c\n0 NOTE line1\\nline2\n"),
                tree_part(177, 0, b"0 _KGREF @F1@\n0 MARR\n1 TYPE civil\n"),
                tree_part(177, 1, b"0 _KGREF @F2@\n"))
trees += person(word(125, 2), text(101, b"Weber"), text(102, b"Maria"),
                text(109, None), text(110, None), text(111, b"Hans Schmidt"),
                ref(154, 0),
                text(173, b"Schmidt"),
                bytes([178]) + struct.pack("<H", 12) + struct.pack("<iii", 0, 0, 0))
trees += END

for name, data in [("empty", empty), ("siblings", siblings), ("partners", partners), ("media", media),
                   ("trees", trees)]:
    with open(name + ".ahn", "wb") as f:
        f.write(data)
