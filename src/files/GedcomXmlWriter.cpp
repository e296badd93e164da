// The GedML and GEDCOM XML 6.0 forms of GEDCOM lines (see GedcomWriter.h).

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "files/GedcomTagTable.h"
#include "files/GedcomWriter.h"

// Reached from outside this file for every XML line. Each line first closes the open elements
// deeper than its level, then hands over to Write60 or WriteGedml.
void WriteGedcomXmlLine(GedcomOutput& out, int level, std::string_view tag, std::string_view value, bool pointer);
void CloseGedcomXmlElements(GedcomOutput& out, std::size_t keep);

namespace {

// One row of kGedcomXmlNames. key is a tag, a dotted path such as "INDI.NAME", "@"+record type,
// "T-"+tag or "VT-"+tag, as GedcomTagToXmlName expects.
struct XmlNamePair {
    std::string_view key;
    std::string_view name;
};

// Key -> 6.0 name; a name with a blank is "inner outer".
constexpr XmlNamePair kGedcomXmlNames[] = {
    {"HEAD", "HeaderRec"},
    {"HEAD.SOUR", "Product FileCreation"},
    {"VERS", "Version"},
    {"NAME", "Name"},
    {"INDI.NAME", "IndivName"},
    {"INDI.TITL", "NamePart"},
    {"INDI._MARNM", "NamePart"},
    {"INDI.NICK", "IndivName"},
    {"SUBM", "Submitter"},
    {"SEX", "Gender"},
    {"NOTE", "Note"},
    {"TITL", "Title"},
    {"FILE", "URI"},
    {"DATE", "Date"},
    {"PLAC", "PlaceName Place"},
    {"PLAC.ADDR", "PlacePart"},
    {"ADDR", "AddrLine MailAddress"},
    {"HUSB", "HusbFath"},
    {"WIFE", "WifeMoth"},
    {"CHIL", "Child"},
    {"OBJE", "Citation Enrichment"},
    {"SOUR", "Citation Evidence"},
    {"MARR", "BasedOn"},
    {"ASSO", "Participant"},
    {"_GODP", "Participant"},
    {"@INDI", "IndividualRec"},
    {"@FAM", "FamilyRec"},
    {"@SUBM", "ContactRec"},
    {"@OBJE", "SourceRec"},
    {"@SOUR", "SourceRec"},
    {"@BIRT", "EventRec"},
    {"@CHR", "EventRec"},
    {"@CONF", "EventRec"},
    {"@BLES", "EventRec"},
    {"@DEAT", "EventRec"},
    {"@BURI", "EventRec"},
    {"@MARR", "EventRec"},
    {"@ASSO", "IndividualRec"},
    {"@_GODP", "GroupRec"},
    {"@SUBM", "ContactRec"},
    {"T-BIRT", "birth"},
    {"T-CHR", "christening"},
    {"T-CONF", "confirmation"},
    {"T-BLES", "blessing"},
    {"T-DEAT", "death"},
    {"T-BURI", "burial"},
    {"T-MARR", "marriage"},
    {"T-ADDR", "church"},
    {"T-_GODP", "godparents"},
    {"VT-BIRT", "birth"},
    {"VT-CHR", "birth"},
    {"VT-DEAT", "death"},
    {"VT-BURI", "death"},
    {"VT-MARR", "marriage"},
    {"BIRT", ""},
    {"CHR", ""},
    {"CONF", ""},
    {"BLES", ""},
    {"DEAT", ""},
    {"BURI", ""},
};
// Pins the table at 60 rows, so adding or dropping a row fails to compile until this count changes
// too.
static_assert(std::size(kGedcomXmlNames) == 60);

// Element names gedml.dtd declares besides the structure elements.
constexpr std::string_view kGedmlTags[] = {
    "ABBR", "ADDR", "ADR1", "ADR2", "ADR3", "ADOP", "AFN",  "AGE",  "AGNC", "ALIA", "ANCE", "ANCI", "ANUL", "ASSO",
    "AUTH", "BAPL", "BAPM", "BARM", "BASM", "BIRT", "BLES", "BURI", "CALN", "CAST", "CAUS", "CENS", "CHAN", "CHAR",
    "CHIL", "CHR",  "CHRA", "CITY", "CONC", "CONF", "CONL", "CONT", "COPR", "CORP", "CREM", "CTRY", "DATA", "DATE",
    "DEAT", "DESC", "DESI", "DEST", "DIV",  "DIVF", "DSCR", "EDUC", "EMAIL", "EMIG", "ENDL", "ENGA", "EVEN", "FACT",
    "FAM",  "FAMC", "FAMF", "FAMS", "FAX",  "FCOM", "FILE", "FONE", "FORM", "GEDC", "GIVN", "GRAD", "HEAD", "HUSB",
    "IDNO", "IMMI", "INDI", "LANG", "LATI", "LONG", "MAP",  "MARB", "MARC", "MARL", "MARR", "MARS", "MEDI", "NAME",
    "NATI", "NATU", "NCHI", "NICK", "NMR",  "NOTE", "NPFX", "NSFX", "OBJE", "OCCU", "ORDI", "ORDN", "PAGE", "PEDI",
    "PHON", "PLAC", "POST", "PROB", "PROP", "PUBL", "QUAY", "REFN", "RELA", "RELI", "REPO", "RESI", "RESN", "RETI",
    "RFN",  "RIN",  "ROLE", "ROMN", "SEX",  "SLGC", "SLGS", "SOUR", "SPFX", "SSN",  "STAE", "STAT", "SUBM", "SUBN",
    "SURN", "TEMP", "TEXT", "TIME", "TITL", "TRLR", "TYPE", "VERS", "WIFE", "WILL", "WWW",  "GED",  "SOURCE",
    "SUBMITTER", "OBJECT", "VENDOR", "S", "BR", "CC"};

// A short name for GedcomTagToXmlName. The view it returns points into kGedcomXmlNames, so it can
// go on the element stack.
std::string_view Map(std::string_view key) { return GedcomTagToXmlName(key); }

// The 6.0 name of prefix + tag, built without allocating.
std::string_view MapPrefixed(std::string_view prefix, std::string_view tag) {
    // Keys are built here because MapPrefixed runs for every record type and pointer line. A
    // prefix and tag longer than 32 bytes together yield an empty view, meaning no 6.0 name.
    char key[32];
    if (prefix.size() + tag.size() > sizeof key) return {};
    std::memcpy(key, prefix.data(), prefix.size());
    std::memcpy(key + prefix.size(), tag.data(), tag.size());
    // The result refers to the table's name, never to key, so it outlives this local buffer. For
    // example, "T-" + "BIRT" looks up "T-BIRT" and gives "birth".
    return Map(std::string_view(key, prefix.size() + tag.size()));
}

// Names the 6.0 writer compares with for every line.
struct Names60 {
    // Looked up once and then compared by value with the stack's entries. For example, head is
    // "HeaderRec" and headSour is the pair "Product FileCreation".
    std::string_view head = Map("HEAD"), headSour = Map("HEAD.SOUR"), vers = Map("VERS"), name = Map("NAME"),
                     indiName = Map("INDI.NAME"), titl = Map("TITL"), indiTitl = Map("INDI.TITL"),
                     marnm = Map("INDI._MARNM"), nick = Map("INDI.NICK"), placAddr = Map("PLAC.ADDR"),
                     church = Map("T-ADDR"), addr = Map("ADDR"), note = Map("NOTE");
};
// A function-local static, built on the first call and shared by all later lines.
const Names60& N60() {
    static const Names60 names;
    return names;
}

// The 6.0 names of a record type (element, Type and VitalType attributes),
// or of a pointer tag (element, and the link's target in type).
struct RecordNames60 {
    // An empty element means the key has no 6.0 form, and callers drop the line.
    std::string_view element, type, vital;
};

// Record types and pointer tags the tables name, each looked up once.
constexpr std::string_view kRecordKeys60[] = {"INDI", "FAM",  "SUBM", "OBJE", "SOUR", "BIRT", "CHR",  "CONF",
                                              "BLES", "DEAT", "BURI", "MARR", "ASSO", "_GODP", "HUSB", "WIFE",
                                              "CHIL", "NOTE"};

// Both vectors follow kRecordKeys60's order, so keys.Find gives the index into either. As a
// record, "CHR" gives {"EventRec", "christening", "birth"}. As a pointer, "HUSB" gives
// {"HusbFath", "IndividualRec"}, because "@HUSB" has no name and IndividualRec is then the link's
// target. A key outside the list gives an empty result.
RecordNames60 NamesOf(std::string_view key, bool pointer) {
    static const GedcomTagTable keys(kRecordKeys60, [](std::string_view k) { return k; });
    static const auto records = [] {
        std::vector<RecordNames60> r;
        for (std::string_view k : kRecordKeys60)
            r.push_back({MapPrefixed("@", k), MapPrefixed("T-", k), MapPrefixed("VT-", k)});
        return r;
    }();
    static const auto pointers = [] {
        std::vector<RecordNames60> r;
        for (std::string_view k : kRecordKeys60) {
            const std::string_view target = MapPrefixed("@", k);
            r.push_back({Map(k), target.empty() ? std::string_view("IndividualRec") : target, {}});
        }
        return r;
    }();
    const int i = keys.Find(key);
    if (i >= 0) return (pointer ? pointers : records)[static_cast<std::size_t>(i)];
    return {};
}

// An empty type stays unnamed, and the record line is dropped.
RecordNames60 RecordNamesOf(std::string_view type) {
    const RecordNames60 r = NamesOf(type, false);
    if (!r.element.empty() || type.empty()) return r;
    // A type outside the list is looked up as it stands.
    return {MapPrefixed("@", type), MapPrefixed("T-", type), MapPrefixed("VT-", type)};
}

// Same fallback for pointer tags: the element comes from the tag itself, and the target is
// IndividualRec unless "@"+tag names a record.
RecordNames60 PointerNamesOf(std::string_view tag) {
    const RecordNames60 r = NamesOf(tag, true);
    if (!r.element.empty() || tag.empty()) return r;
    const std::string_view target = MapPrefixed("@", tag);
    return {Map(tag), target.empty() ? std::string_view("IndividualRec") : target, {}};
}

// Bytes an XML text cannot hold as they are: the five with entities and the
// control characters XML 1.0 forbids. A table, as every value is scanned.
constexpr std::array<bool, 256> kXmlSpecial = [] {
    // Tab, LF and CR are the only control bytes XML 1.0 allows as they are.
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = c != '\t' && c != '\n' && c != '\r';
    for (unsigned char c : {'&', '<', '>', '"', '\''}) t[c] = true;
    return t;
}();

// In UTF-8 also the lead byte of U+FFFE and U+FFFF, which XML 1.0 forbids as well.
constexpr std::array<bool, 256> kXmlSpecialUtf8 = [] {
    // Every 0xEF lead byte is flagged, not just those of U+FFFE/U+FFFF. This only sends the text
    // to EscapeXml, which checks the full three-byte sequence.
    std::array<bool, 256> t = kXmlSpecial;
    t[0xEF] = true;
    return t;
}();

// A quick scan, so that most values skip building an escaped copy.
bool NeedsXmlEscape(std::string_view text, bool utf8) {
    const std::array<bool, 256>& special = utf8 ? kXmlSpecialUtf8 : kXmlSpecial;
    for (char c : text)
        if (special[static_cast<unsigned char>(c)]) return true;
    return false;
}

// "</inner></outer>" for a 6.0 pair "inner outer".
void PutCloseTags60(GedcomOutput& out, std::string_view name) {
    // Only called for names that hold a blank. "AddrLine MailAddress" gives
    // "</AddrLine></MailAddress>", the reverse of PutStartTags.
    const std::size_t blank = name.find(' ');
    out.PutAll("</", name.substr(0, blank), "></", name.substr(blank + 1), ">\n");
}

// Past the stack's end gives an empty view, which matches no name.
std::string_view StackAt(const GedcomOutput& out, std::size_t i) {
    return i < out.OpenElementStack.size() ? out.OpenElementStack[i] : std::string_view();
}

// name must outlive the export: a literal or an entry of the constant tables.
void Push(GedcomOutput& out, std::string_view name) { out.OpenElementStack.push_back(name); }

// Built on the first call; GedmlName and IsGedmlElementName share it.
const GedcomTagTable& GedmlElementNames() {
    static const GedcomTagTable names(kGedmlTags, [](std::string_view t) { return t; });
    return names;
}

// "<outer><inner>" for a pair, "<name>" for a single name.
void PutStartTags(GedcomOutput& out, std::string_view name) {
    // The outer element (after the blank) opens first. "PlaceName Place" gives
    // "<Place><PlaceName>".
    const std::size_t blank = name.find(' ');
    if (blank == std::string_view::npos) out.PutAll("<", name, ">");
    else out.PutAll("<", name.substr(blank + 1), "><", name.substr(0, blank), ">");
}

void SimpleForm(GedcomOutput& out, std::string_view name, std::string_view value) {
    // Tags the table leaves unnamed, such as "BIRT", write nothing and push nothing. Their child
    // lines then land in the enclosing element.
    if (name.empty()) return;
    if (value.empty() && name.find(' ') == std::string_view::npos) {
        // Self-closed and not pushed, so any child lines go into the parent element.
        out.PutAll("<", name, "/>\n");
        return;
    }
    // An empty pair opens both elements, so the lines that follow it stay well-formed.
    PutStartTags(out, name);
    out.PutAll(value, "\n");
    // Pushing the pair's name makes CloseGedcomXmlElements close both elements later.
    Push(out, name);
}

// The surname marks of a person's name as name parts.
std::string NameParts60(std::string_view text) {
    // The value has already been escaped, so the markup inserted here stays markup. "John /Smith/
    // Jr" becomes `<NamePart Type="given name">John</NamePart><NamePart
    // Type="surname">Smith</NamePart> Jr`.
    std::string value(text);
    const std::size_t first = value.find('/');
    if (first == std::string::npos) return value;
    std::size_t at = first;
    value.erase(first, 1);
    // A blank just before the first "/" is dropped, so the given name ends without one.
    if (at > 0 && value[at - 1] == ' ') value.erase(--at, 1);
    const std::string open = "</NamePart><NamePart Type=\"surname\">";
    value.insert(at, open);
    value.insert(0, "<NamePart Type=\"given name\">");
    const std::size_t last = value.rfind('/');
    // The "/" inside open always lies before at + open.size(), so only a real closing "/" passes.
    // Without a closing "/", the surname part runs to the end.
    if (last != std::string::npos && last > at + open.size()) {
        value.erase(last, 1);
        value.insert(last, "</NamePart>");
    } else {
        value += "</NamePart>";
    }
    return value;
}

// Every value has been escaped already, and the stack holds exactly level entries, so entry1 is
// the parent only for level-2 lines.
void Write60(GedcomOutput& out, int level, std::string_view tag, std::string_view value, bool pointer) {
    // Records and pointers first: most lines are one of them, and no rule below takes either.
    if (level == 0 && !tag.empty() && tag[0] == '@') {
        const RecordNames60 r = RecordNamesOf(value);
        if (r.element.empty()) return;
        // "@I1@" gives the Id "I1". Where the id needs escaping, the escaped string is a temporary
        // that lives until PutAll returns.
        const std::string_view id = tag.substr(1, tag.size() - 2);
        out.PutAll("<", r.element, " Id=\"", NeedsXmlEscape(id, out.utf8) ? std::string_view(EscapeXml(id, out.utf8)) : id,
                   "\"");
        if (!r.type.empty()) out.PutAll(" Type=\"", r.type, "\"");
        // VitalType is written only beside a Type. For "@E1@" "BIRT" the output is `<EventRec
        // Id="E1" Type="birth" VitalType="birth">`.
        if (!r.type.empty() && !r.vital.empty()) out.PutAll(" VitalType=\"", r.vital, "\"");
        out.Put(">\n");
        Push(out, r.element);
        return;
    }
    if (pointer) {
        const RecordNames60 r = PointerNamesOf(tag);
        if (r.element.empty()) return;
        PutStartTags(out, r.element);
        // Ref is the value without its "@"s. A "SOUR" pointer gives `<Evidence><Citation><Link
        // Target="SourceRec" Ref="S1"/>`.
        out.PutAll("<Link Target=\"", r.type, "\" Ref=\"", value.substr(1, value.size() - 2), "\"/>\n");
        Push(out, r.element);
        return;
    }
    const Names60& n = N60();
    const std::string_view entry0 = StackAt(out, 0);
    const std::string_view entry1 = StackAt(out, 1);
    if (tag == "HEAD") {
        out.PutAll("<", n.head, ">\n");
        Push(out, n.head);
        return;
    }
    if (tag == "SOUR" && entry0 == n.head) {
        // The file's creation date and time come from the run's clock, not from the HEAD lines.
        out.Put("<FileCreation Date=\"" + FormatGedcomDate(out.clock) + "\" Time=\"" + FormatGedcomTime(out.clock) +
                "\">\n<Product>\n");
        if (!value.empty()) out.PutAll("<ProductId>", value, "</ProductId>\n");
        // Pushing the pair lets the stack close Product and then FileCreation, so a VERS child
        // below lands inside Product.
        Push(out, n.headSour);
        return;
    }
    if (level == 2 && tag == "VERS" && entry1 == n.headSour) return SimpleForm(out, n.vers, value);
    if (tag == "NAME") {
        if (level == 1 && entry0 == "IndividualRec") return SimpleForm(out, n.indiName, NameParts60(value));
        return SimpleForm(out, n.name, value);
    }
    if (tag == "TITL") {
        // A title under a person's name becomes a name part of that IndivName.
        if (level == 2 && entry1 == "IndivName") {
            out.PutAll("<NamePart Type=\"title\">", value, "\n");
            Push(out, n.indiTitl);
            return;
        }
        return SimpleForm(out, n.titl, value);
    }
    if (tag == "_MARNM") {
        out.PutAll("<NamePart Type=\"maiden name\">", value, "\n");
        Push(out, n.marnm);
        return;
    }
    if (tag == "NICK") {
        out.PutAll("<IndivName Type=\"nickname\">", value, "\n");
        Push(out, n.nick);
        return;
    }
    // Only an event record's address becomes a church place part. An empty one is dropped along
    // with its element.
    if (tag == "ADDR" && entry0 == "EventRec") {
        if (value.empty()) return;
        out.PutAll("<", n.placAddr, " Type=\"", n.church, "\">", value, "\n");
        Push(out, n.placAddr);
        return;
    }
    // Written whole and not pushed, so child lines of OCCU or RELI go into the enclosing record.
    if (tag == "OCCU" || tag == "RELI") {
        out.PutAll("<PersInfo Type =\"", tag == "OCCU" ? "occupation" : "religion", "\">\n<Information>", value,
                   "</Information>\n</PersInfo>\n");
        return;
    }
    if (tag == "CONT") {
        // Under a level-1 ADDR, each CONT closes the current AddrLine and opens the next. The
        // pushed pair closes the last one. CONT under other parents is dropped.
        if (entry1 == n.addr) out.PutAll("</AddrLine>\n<AddrLine>", value);
        else if (entry1 == n.note) out.PutAll(value, "\n");
        return;
    }
    if (tag == "CONC") {
        // Note text continues as further content lines. A CONC anywhere else writes nothing.
        if (entry1 == n.note) out.PutAll(value, "\n");
        return;
    }
    // Every other tag takes its generic name, and a tag the table does not name is dropped.
    SimpleForm(out, Map(tag), value);
}

// The table's own copy of the name, so that it can stay on the element stack.
std::string_view GedmlName(std::string_view tag) {
    // Returns the table's view rather than tag, so the name can stay on the stack after the
    // caller's string is gone.
    const int i = GedmlElementNames().Find(tag);
    return i >= 0 ? kGedmlTags[i] : std::string_view("VENDOR");
}

// A declared GedML element for the tag, else the VENDOR form with the tag as
// attribute; returns the element's name as the table holds it.
std::string_view PutGedmlStart(GedcomOutput& out, std::string_view tag) {
    const std::string_view name = GedmlName(tag);
    // A tag named "VENDOR" is written as itself, so it is not nested in a second VENDOR. The
    // caller finishes the start tag.
    if (name != "VENDOR" || tag == "VENDOR") out.PutAll("<", tag);
    else out.PutAll("<VENDOR TAG=\"", EscapeXml(tag, out.utf8), "\"");
    return name;
}

void WriteGedml(GedcomOutput& out, int level, std::string_view tag, std::string_view value, bool pointer) {
    const std::string_view entry0 = StackAt(out, 0);
    // Vendor tags lose their "_" and go into the declared VENDOR element, whatever their level.
    if (!tag.empty() && tag[0] == '_') {
        out.PutAll("<VENDOR TAG=\"", EscapeXml(tag.substr(1), out.utf8), "\">", value, "\n");
        Push(out, "VENDOR");
        return;
    }
    // Under a multimedia record (OBJECT), event tags keep their own elements.
    if (level == 1 && IsGedcomEventTag(tag) && entry0 != "OBJECT") {
        if (tag == "EVEN") out.PutAll("<EVEN>", value, "\n");
        else out.PutAll("<EVEN EV=\"", tag, "\">", value, "\n");
        Push(out, "EVEN");
        return;
    }
    // This check comes before CONT and CONC, so an empty CONT still opens an element. Its children
    // nest inside it.
    if (value.empty()) {
        const std::string_view name = PutGedmlStart(out, tag);
        out.Put(">\n");
        Push(out, name);
        return;
    }
    // BR and CC mark the breaks inside the enclosing element's text and are not pushed.
    if (tag == "CONT") return out.PutAll("<BR/>", value, "\n");
    if (tag == "CONC") return out.PutAll("<CC/>", value, "\n");
    if (level == 0 && !tag.empty() && tag[0] == '@') {
        std::string_view type = value;
        const std::size_t blank = type.find(' ');
        if (blank != std::string_view::npos) type = type.substr(0, blank); // "NOTE text" of a kept record
        // element is a local string, so the stack must take the table's name that PutGedmlStart
        // returns, or "VENDOR" for an undeclared type.
        std::string element = type == "SUBM" ? "SUBMITTER" : type == "OBJE" ? "OBJECT" : std::string(type);
        const std::string_view text = blank == std::string_view::npos ? std::string_view() : value.substr(blank + 1);
        const std::string_view name = PutGedmlStart(out, element);
        out.PutAll(" ID=\"", EscapeXml(tag.substr(1, tag.size() - 2), out.utf8), "\">", text, "\n");
        Push(out, name);
        return;
    }
    if (pointer) {
        PutGedmlStart(out, tag);
        // Self-closed, so any child lines of a pointer go into its parent.
        out.PutAll(" REF=\"", value.substr(1, value.size() - 2), "\"/>\n");
        return;
    }
    std::string_view element = tag;
    if (level == 1 && tag == "SOUR" && entry0 == "HEAD") element = "SOURCE";
    // The product's name below HEAD's SOUR is dropped, and its own child lines go into SOURCE.
    if (level == 2 && tag == "NAME" && entry0 == "HEAD") return;
    std::string marked;
    if (level == 1 && tag == "NAME" && entry0 == "INDI") {
        const std::size_t first = value.find('/');
        const std::size_t last = value.rfind('/');
        if (first != std::string_view::npos && last != first) {
            marked = value;
            // The last "/" is replaced first, so first still points at the right byte. "John
            // /Smith/" gives "John <S>Smith</S>". A single "/" stays as it is.
            marked.replace(last, 1, "</S>");
            marked.replace(first, 1, "<S>");
            value = marked;
        }
    }
    const std::string_view name = PutGedmlStart(out, element);
    out.PutAll(">", value, "\n");
    Push(out, name);
}

} // namespace

void CloseGedcomXmlElements(GedcomOutput& out, std::size_t keep) {
    while (out.OpenElementStack.size() > keep) {
        const std::string_view name = out.OpenElementStack.back();
        // Only 6.0 names hold blanks: pairs such as "Citation Evidence" get two closing tags.
        if (out.dialect == GedcomDialect60 && name.find(' ') != std::string_view::npos) PutCloseTags60(out, name);
        else out.PutAll("</", name, ">\n");
        out.OpenElementStack.pop_back();
    }
}

void WriteGedcomXmlLine(GedcomOutput& out, int level, std::string_view tag, std::string_view value, bool pointer) {
    std::string escaped;
    // Escaped once here, before either dialect adds its own markup to the value.
    if (NeedsXmlEscape(value, out.utf8)) {
        escaped = EscapeXml(value, out.utf8);
        value = escaped;
    }
    // A level-L line is a child of stack entry L-1, so L entries stay. With [IndividualRec,
    // IndivName, NamePart], a level-1 line closes NamePart and then IndivName. Negative levels
    // close everything.
    CloseGedcomXmlElements(out, static_cast<std::size_t>(std::max(level, 0)));
    if (out.dialect == GedcomDialect60) Write60(out, level, tag, value, pointer);
    else WriteGedml(out, level, tag, value, pointer);
}

std::string_view GedcomTagToXmlName(std::string_view key) {
    // The first pair of a key counts; looked up for every line.
    static const GedcomTagTable names(kGedcomXmlNames, [](const XmlNamePair& p) { return p.key; });
    const int i = names.Find(key);
    return i < 0 ? std::string_view() : kGedcomXmlNames[i].name;
}

std::string EscapeXml(std::string_view text, bool utf8) {
    // Text that needs nothing is copied whole, skipping the byte loop below.
    if (!NeedsXmlEscape(text, utf8)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char b = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // XML 1.0 allows no control characters but tab, LF and CR.
            if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
            // Nor U+FFFE and U+FFFF (EF BF BE, EF BF BF).
            if (utf8 && b == 0xEF && i + 2 < text.size() && text[i + 1] == '\xBF' &&
                (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
                // This skips the two trailing bytes, and the loop's ++i skips the lead byte, so
                // all three bytes are dropped. Other EF sequences are copied byte by byte. Outside
                // UTF-8, 0xEF is always kept.
                i += 2;
                break;
            }
            out += c;
        }
    }
    return out;
}

// Shares the table that GedmlName uses, so this check agrees with what PutGedmlStart writes.
bool IsGedmlElementName(std::string_view name) { return GedmlElementNames().Find(name) >= 0; }
