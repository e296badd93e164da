#!/usr/bin/env python3
"""What a second genealogy program reads, value by value, in our GEDCOM export
against what it reads in the original.

    gramps_values.py --famconv PATH [--jobs N] [--examples N] [--min-share P]
                     [--quiet] FILE_OR_FOLDER...

    e.g. tests/files/gramps_values.py --famconv build-asan/tests/tools/famconv --jobs 3 ../shared/corpus

Every .ged file named (folders are searched) is converted by famconv to a
GEDCOM 5.5.1 export, and gramps imports the original and the export (as
gramps_compare.py does). Persons of the two imports are paired by content
(all fields; name, sex, birth and death date; then name alone; then sex
and dates), then
compared field by field:
  name parts (given, surnames with prefixes, suffix, title, call name,
  nickname; further names as one field), sex, every event by type and rank
  (date as gramps parsed it: value, quality, modifier, calendar; place;
  description; citations with pages; pictures), the person's own citations,
  notes and pictures.
Families are paired by their paired parents (else children) and compare
father, mother, children in order, kind and events.

Prints one row per file (paired persons, equal person fields, equal family
fields), the totals with the share of equal person fields, then every kind
of difference with its count and a few examples. Exit 1 when the share of
equal person fields is below --min-share (percent, default 0), 2 when a tool
is missing or broke.
"""

import argparse
import collections
import concurrent.futures
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gramps_compare import NS, famconv_export, find_inputs, gramps_import  # noqa: E402

# Notes gramps writes itself about what it skipped: not the file's data.
OWN_NOTE_TYPES = {"GEDCOM import"}


def tag(name):
    return NS + name


def text_of(el, name):
    e = el.find(tag(name))
    return e.text or "" if e is not None else ""


def date_of(el):
    """The date as gramps parsed it, as one comparable text."""
    for kind in ("dateval", "daterange", "datespan", "datestr"):
        d = el.find(tag(kind))
        if d is None:
            continue
        parts = [kind]
        for a in ("val", "start", "stop", "type", "quality", "cformat", "dualdated", "newyear"):
            if d.get(a) is not None:
                parts.append("%s=%s" % (a, d.get(a)))
        return " ".join(parts)
    return ""


class Tree:
    """One gramps import, indexed by handle."""

    def __init__(self, root):
        def index(section, item):
            sec = root.find(tag(section))
            return {e.get("handle"): e for e in sec.iter(tag(item))} if sec is not None else {}

        self.persons = [p for p in root.iter(tag("person"))]
        self.families = [f for f in root.iter(tag("family"))]
        self.events = index("events", "event")
        self.places = index("places", "placeobj")
        self.citations = index("citations", "citation")
        self.sources = index("sources", "source")
        self.objects = index("objects", "object")
        self.notes = index("notes", "note")
        self.by_handle = {p.get("handle"): p for p in self.persons}

    def place(self, h):
        p = self.places.get(h)
        if p is None:
            return ""
        names = [n.get("value", "") for n in p.iter(tag("pname"))]
        return text_of(p, "ptitle") or " | ".join(names)

    def citations_of(self, el):
        out = []
        for ref in el.findall(tag("citationref")):
            c = self.citations.get(ref.get("hlink"))
            if c is None:
                continue
            src = c.find(tag("sourceref"))
            s = self.sources.get(src.get("hlink")) if src is not None else None
            out.append((text_of(s, "stitle") if s is not None else "", text_of(c, "page")))
        return tuple(sorted(out))

    def notes_of(self, el):
        out = []
        for ref in el.findall(tag("noteref")):
            n = self.notes.get(ref.get("hlink"))
            if n is not None and n.get("type") not in OWN_NOTE_TYPES:
                out.append(text_of(n, "text"))
        return tuple(out)

    def pictures_of(self, el):
        out = []
        for ref in el.findall(tag("objref")):
            o = self.objects.get(ref.get("hlink"))
            f = o.find(tag("file")) if o is not None else None
            if f is not None:
                out.append((f.get("src", ""), f.get("description", "")))
        return tuple(sorted(out))

    def name_fields(self, name, prefix):
        out = {}
        for field in ("first", "call", "nick", "title", "suffix"):
            out[prefix + field] = text_of(name, field)
        surnames = []
        for s in name.findall(tag("surname")):
            surnames.append(((s.get("prefix") or "") + " " + (s.text or "")).strip())
        out[prefix + "surname"] = " / ".join(surnames)
        return out

    def event_fields(self, refs, prefix):
        out = {}
        rank = collections.Counter()
        for ref in refs:
            if ref.get("role", "Primary") not in ("Primary", "Family"):
                continue
            ev = self.events.get(ref.get("hlink"))
            if ev is None:
                continue
            kind = text_of(ev, "type")
            key = "%s%s#%d." % (prefix, kind, rank[kind])
            rank[kind] += 1
            place = ev.find(tag("place"))
            out[key + "date"] = date_of(ev)
            out[key + "place"] = self.place(place.get("hlink")) if place is not None else ""
            out[key + "description"] = text_of(ev, "description")
            out[key + "citations"] = self.citations_of(ev)
            out[key + "pictures"] = self.pictures_of(ev)
        return out

    def person_fields(self, p):
        names = p.findall(tag("name"))
        out = {"sex": text_of(p, "gender")}
        if names:
            out.update(self.name_fields(names[0], "name."))
        out["name.others"] = tuple(tuple(sorted(self.name_fields(n, "").items())) for n in names[1:])
        out.update(self.event_fields(p.findall(tag("eventref")), "event."))
        out["citations"] = self.citations_of(p)
        out["notes"] = self.notes_of(p)
        out["pictures"] = self.pictures_of(p)
        return out

    def label(self, p):
        f = self.person_fields(p)
        return "%s /%s/" % (f.get("name.first", ""), f.get("name.surname", ""))


def event_date(tree, p, kind):
    for ref in p.findall(tag("eventref")):
        ev = tree.events.get(ref.get("hlink"))
        if ev is not None and text_of(ev, "type") == kind:
            return date_of(ev)
    return ""


def pair_persons(a, b):
    """Pairs persons of tree a with those of tree b by ever looser keys; returns {handle a: handle b}."""
    def keys(tree, p):
        f = tree.person_fields(p)
        name = (f.get("name.first", ""), f.get("name.surname", ""))
        dates = (event_date(tree, p, "Birth"), event_date(tree, p, "Death"))
        folded = tuple(" ".join(x.lower().replace(",", " ").split()) for x in name)
        # Equal persons first.
        whole = tuple(sorted(f.items()))
        return [whole, (name, f["sex"], dates), (name, f["sex"]), folded, (f["sex"], dates)]

    pairs = {}
    ka = {p.get("handle"): keys(a, p) for p in a.persons}
    kb = {p.get("handle"): keys(b, p) for p in b.persons}
    # Gramps writes persons in an order of its own (by handle): namesakes pair
    # in the order of their contents, so that every run pairs them alike.
    left = sorted(a.persons, key=lambda p: repr(ka[p.get("handle")][0]))
    right = sorted(b.persons, key=lambda p: repr(kb[p.get("handle")][0]))
    for level in range(5):
        pool = collections.defaultdict(collections.deque)
        for p in right:
            pool[kb[p.get("handle")][level]].append(p)
        rest = []
        for p in left:
            q = pool[ka[p.get("handle")][level]]
            if q:
                pairs[p.get("handle")] = q.popleft().get("handle")
            else:
                rest.append(p)
        taken = set(pairs.values())
        left = rest
        right = [p for p in right if p.get("handle") not in taken]
    return pairs


def family_fields(tree, fam, person_id):
    def who(name):
        e = fam.find(tag(name))
        return person_id(e.get("hlink")) if e is not None else ""

    out = {"father": who("father"), "mother": who("mother")}
    out["children"] = tuple(person_id(c.get("hlink")) for c in fam.findall(tag("childref")))
    rel = fam.find(tag("rel"))
    out["kind"] = rel.get("type") if rel is not None else ""
    out.update(tree.event_fields(fam.findall(tag("eventref")), "event."))
    return out


def kind_of(field):
    """A field's kind for the summary: event fields without their type's rank."""
    if field.startswith("event."):
        kind, _, part = field[len("event."):].rpartition(".")
        return "event %s.%s" % (kind.split("#")[0], part)
    return field


def compare_trees(a, b):
    """Returns (persons, paired, equal, total, fam_equal, fam_total, [differences])."""
    pairs = pair_persons(a, b)
    diffs = []
    equal = total = 0
    for p in a.persons:
        q = b.by_handle.get(pairs.get(p.get("handle")))
        if q is None:
            continue
        fa, fb = a.person_fields(p), b.person_fields(q)
        for field in sorted(set(fa) | set(fb)):
            va, vb = fa.get(field), fb.get(field)
            empty = (None, "", ())
            if va in empty and vb in empty:
                continue
            total += 1
            if va == vb:
                equal += 1
            else:
                diffs.append(("person " + kind_of(field), a.label(p), va, vb))

    # Families: a person's id is his paired handle in b's terms.
    def id_a(h):
        return pairs.get(h, "unpaired:" + str(h))

    def id_b(h):
        return h

    def family_order(tree):
        def key(f):
            return [tree.label(tree.by_handle[e.get("hlink")]) if e.get("hlink") in tree.by_handle else ""
                    for e in f if e.tag in (tag("father"), tag("mother"), tag("childref"))]
        return sorted(tree.families, key=lambda f: (key(f), repr(tree.event_fields(f.findall(tag("eventref")), ""))))

    fams_b = {}
    for f in family_order(b):
        fb = family_fields(b, f, id_b)
        fams_b.setdefault((fb["father"], fb["mother"]), []).append(fb)
        if fb["children"]:
            fams_b.setdefault(fb["children"], []).append(fb)
    fam_equal = fam_total = 0
    used = set()
    for f in family_order(a):
        fa = family_fields(a, f, id_a)
        fb = None
        for key in ((fa["father"], fa["mother"]), fa["children"]):
            for cand in fams_b.get(key, []):
                if id(cand) not in used:
                    fb = cand
                    break
            if fb is not None:
                break
        label = "family of %s and %s" % (
            a.label(a.by_handle[f.find(tag("father")).get("hlink")]) if f.find(tag("father")) is not None else "-",
            a.label(a.by_handle[f.find(tag("mother")).get("hlink")]) if f.find(tag("mother")) is not None else "-")
        if fb is None:
            fam_total += 1
            diffs.append(("family missing", label, "present", "absent"))
            continue
        used.add(id(fb))
        for field in sorted(set(fa) | set(fb)):
            va, vb = fa.get(field), fb.get(field)
            if va in (None, "", ()) and vb in (None, "", ()):
                continue
            fam_total += 1
            if va == vb:
                fam_equal += 1
            else:
                def show(v):
                    if isinstance(v, tuple):
                        return tuple(show(x) for x in v)
                    return b.label(b.by_handle[v]) if v in b.by_handle else v
                diffs.append(("family " + kind_of(field), label, show(va), show(vb)))
    return len(a.persons), len(pairs), equal, total, fam_equal, fam_total, diffs


def compare_file(ged, famconv):
    work = tempfile.mkdtemp(prefix="gramps-values-")
    try:
        export = os.path.join(work, "export.ged")
        failure = famconv_export(famconv, ged, export)
        if failure:
            return ged, None, failure
        side = "original"
        original = Tree(gramps_import(ged, work)[0])
        side = "export"
        ours = Tree(gramps_import(export, work)[0])
        return ged, compare_trees(original, ours), None
    except RuntimeError as e:
        return ged, None, "%s: %s" % (side, e)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def excerpts(va, vb, width=110):
    """Both values as text, from a little before their first difference on."""
    a, b = repr(va), repr(vb)
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    start = max(0, at - 40)

    def cut(s):
        s = ("..." if start else "") + s[start:]
        return s if len(s) <= width else s[:width - 3] + "..."
    return cut(a), cut(b)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--famconv", required=True)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--examples", type=int, default=3, help="examples shown per kind of difference")
    ap.add_argument("--min-share", type=float, default=0.0,
                    help="fail below this percentage of equal person fields")
    ap.add_argument("--quiet", action="store_true", help="print no row per file")
    ap.add_argument("inputs", nargs="+")
    args = ap.parse_args()
    if shutil.which("gramps") is None:
        print("gramps is not installed", file=sys.stderr)
        return 2
    files = find_inputs(args.inputs)
    if not files:
        print("no GEDCOM file found", file=sys.stderr)
        return 2
    width = max(len(os.path.basename(f)) for f in files)
    if not args.quiet:
        print("file".ljust(width), "persons paired".rjust(15), "person fields".rjust(15),
              "family fields".rjust(15))
    sums = [0] * 6
    kinds = collections.defaultdict(list)
    broken = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for ged, result, error in pool.map(lambda f: compare_file(f, args.famconv), files):
            name = os.path.basename(ged)
            if error:
                broken += 1
                print(name.ljust(width), "ERROR", error.replace("\n", " ")[:200])
                continue
            for i in range(6):
                sums[i] += result[i]
            for kind, who, va, vb in result[6]:
                kinds[kind].append((name, who, va, vb))
            if not args.quiet:
                print(name.ljust(width), ("%d/%d" % (result[1], result[0])).rjust(15),
                      ("%d/%d" % (result[2], result[3])).rjust(15), ("%d/%d" % (result[4], result[5])).rjust(15))
    share = 100.0 * sums[2] / sums[3] if sums[3] else 100.0
    fshare = 100.0 * sums[4] / sums[5] if sums[5] else 100.0
    print("total: %d of %d persons paired; person fields %d of %d equal (%.2f %%); family fields %d of %d "
          "equal (%.2f %%)" % (sums[1], sums[0], sums[2], sums[3], share, sums[4], sums[5], fshare))
    for kind, rows in sorted(kinds.items(), key=lambda kv: -len(kv[1])):
        files_hit = len({r[0] for r in rows})
        print("\n%6d  %s  (%d files)" % (len(rows), kind, files_hit))
        for name, who, va, vb in rows[:args.examples]:
            print("        %s, %s:\n            original %s\n            export   %s" % ((name, who) + excerpts(va, vb)))
    if broken:
        return 2
    return 1 if share < args.min_share else 0


if __name__ == "__main__":
    sys.exit(main())
