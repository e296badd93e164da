#pragma once
// State of one GEDCOM import run, shared by the record readers
// (GedcomIndividuals.cpp, GedcomFamilies.cpp, GedcomSharedRecords.cpp), the
// keeping of unmapped lines (GedcomKeptLines.cpp) and the run itself
// (GedcomImport.cpp). Not for use outside the import.

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "files/GedcomImport.h"
#include "files/GedcomLines.h"
#include "files/GedcomReferenceMap.h"
#include "model/Person.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"

// A share the import holds until its line's record is read.
struct TextShareHeld {
    TTagNode* line;
    std::size_t start, end;
};

// A tag or pointer noted for a level. Every line read notes one, so a short
// text is copied in place; a longer one goes to the heap.
class NotedText {
public:
    void assign(std::string_view v) {
        if (v.size() > kInPlace) {
            long_.assign(v);
            size_ = kLong;
            return;
        }
        // In pieces of fixed size by the bits of the size: a call for each
        // line's few bytes would cost more than the copy.
        static_assert(kInPlace < 32);
        const std::size_t n = v.size();
        const char* from = v.data();
        char* to = inPlace_;
        if (n & 16) CopyPiece<16>(to, from);
        if (n & 8) CopyPiece<8>(to, from);
        if (n & 4) CopyPiece<4>(to, from);
        if (n & 2) CopyPiece<2>(to, from);
        if (n & 1) CopyPiece<1>(to, from);
        size_ = static_cast<std::uint8_t>(n);
    }
    void clear() { size_ = 0; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return size_ == kLong ? std::string_view(long_) : std::string_view(inPlace_, size_); }

private:
    template <std::size_t size>
    static void CopyPiece(char*& to, const char*& from) {
        std::memcpy(to, from, size);
        to += size;
        from += size;
    }
    static constexpr std::size_t kInPlace = 22;
    static constexpr std::uint8_t kLong = 0xFF;
    char inPlace_[kInPlace] = {};
    std::uint8_t size_ = 0;
    std::string long_;
};

// Per level, the node of the latest kept line of the record being read.
struct KeptNodeStack {
    TagTreePtr* top = nullptr;      // the tree's top level
    int base = 1;                   // level of the top level's lines
    TTagNode* topLast = nullptr;    // last node of the top level
    // Index = level, below depth: the node of the latest line (null when not
    // kept) and the tag of the latest line read at each level.
    std::vector<TTagNode*> nodes;
    std::vector<NotedText> tags;
    // Below pointerDepth: values of the latest line read at each level when
    // they are pointers, so that a parent made for a kept line keeps its
    // pointer ("SOUR @S1@" above "PAGE").
    std::vector<NotedText> pointers;
    // The vectors only grow, so that a line read costs no allocation; the
    // entries from a depth on are stale until the depth grows over them.
    std::size_t depth = 0;
    std::size_t pointerDepth = 0;
    std::vector<TTagNode*> lastChild;       // last node appended at each level
    std::vector<TTagNode*> lastChildParent; // and the parent it was appended to
    void Start(TagTreePtr* place, int baseLevel);
    // Levels below n; a level added has no node and no tag (no pointer).
    void SetDepth(std::size_t n) {
        if (n > depth) {
            if (nodes.size() < n) {
                nodes.resize(n);
                tags.resize(n);
            }
            for (std::size_t i = depth; i < n; ++i) {
                nodes[i] = nullptr;
                tags[i].clear();
            }
        }
        depth = n;
    }
    void SetPointerDepth(std::size_t n) {
        if (n > pointerDepth) {
            if (pointers.size() < n) pointers.resize(n);
            for (std::size_t i = pointerDepth; i < n; ++i) pointers[i].clear();
        }
        pointerDepth = n;
    }
};

struct PendingMedia {
    std::string reference;
    TPerson* person = nullptr;
    std::string title;
    std::string ownLink; // the person's own pointer as written; empty for an event's or a family's
};

struct PendingFamily {
    TPerson* husband = nullptr;
    TPerson* wife = nullptr;
    std::string date;
    std::string place;
    std::vector<TPerson*> children;
    std::vector<std::string> childRefs; // the CHIL lines' references, as children
    bool married = true;
    bool active = false;
    TagTreePtr tree;
    KeptNodeStack stack;
};

struct GedcomImportRun {
    GedcomImportRun(const GedcomImportOptions& o, GedcomLineReader& r) : options(o), reader(r) {}
    // Ranges of a text: where they begin, how long they are.
    using TextSpans = std::vector<std::pair<std::size_t, std::size_t>>;

    const GedcomImportOptions& options;
    GedcomLineReader& reader;
    GedcomImportResult result;

    // reference (ignoring case) -> person, and a person's reference
    GedcomReferenceMap xrefs;
    TPerson* last = nullptr; // the family's last person
    // Whether a relative's name text may begin with "@" (a reference to a
    // person not read yet, or a name that looks like one): only then does the
    // second pass look the relatives' names up.
    bool namesMayRefer = false;
    int indiCount = 0;

    // Texts of NOTE, SOUR records and the OBJE records' files and titles by reference (upper case).
    struct RecordText {
        std::string text;
        // The text in the family's blocks, made when the first person's field
        // that holds nothing but the reference takes it: the fields share it.
        OwnedText place;
        // The record's reference as the file spelt it, and placed in the
        // family's blocks once the first line kept for it takes it.
        std::string reference;
        OwnedText placedReference;
    };
    // Found by a reference in any case, without an upper-case copy of it.
    struct NoCaseHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            std::uint64_t h = 0xcbf29ce484222325ull;
            for (const char c : s) h = (h ^ static_cast<unsigned char>(UpperAscii(c))) * 0x100000001b3ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    struct NoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
    };
    using RecordTexts = std::unordered_map<std::string, RecordText, NoCaseHash, NoCaseEqual>;
    RecordTexts noteTexts;
    RecordTexts sourceTexts;
    // A person's note or source that is nothing but a reference, as given,
    // placed once: the persons that give the same one share it until the
    // second pass replaces it.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, OwnedText, ViewHash, std::equal_to<>> referenceTexts;
    void AssignReadText(OwnedText& field, std::string_view text);
    struct MediaRecord { std::string file, title; bool kept = false; };
    std::unordered_map<std::string, MediaRecord> mediaRecords;
    // Further records of a reference of mediaRecords that hold no more than
    // their file and title: kept after the records nothing links.
    std::vector<std::pair<std::string, MediaRecord>> furtherMediaRecords;
    // Multimedia records a kept line points to (upper case): they are kept
    // with the file's records, so that the pointer names a record written.
    std::vector<std::string> keptMediaPointers;
    std::vector<PendingMedia> pendingMedia;
    // The current person's own OBJE lines (pointers as written, files):
    // where an event of his links the same picture, both links are kept.
    std::vector<std::string> directMediaPointers, directMediaFiles;
    std::vector<std::string> eventMediaFiles; // files of the current person's events' pictures

    PendingFamily family;
    // Children (their references) by the family (upper-case reference) whose
    // FAMC line to it says they are not its children by birth (PEDI adopted,
    // foster ...): from the count ahead of the import, so that a family read
    // before the child's record knows it too, and from our own files' order.
    std::unordered_map<std::string, std::vector<std::string>> notBirthChildren;
    // Another program's file: the families (upper case) a person's FAMC lines
    // name by birth, in their order, for a person with two or more; and the
    // family of such a person's father and mother so far. Of two couples the
    // one named first gives the parents, whichever record comes first, so
    // that the links go back in their order.
    std::unordered_map<const TPerson*, std::vector<std::string>> childFamilyOrder;
    std::unordered_map<const TPerson*, std::string> parentsFamilyOf;
    // The family references of the file (upper case), each numbered on first
    // sight. Most files number them with one prefix ("@F1@", "@F2@", ...):
    // those are found by their number, without a text of their own.
    class FamilyNumbers {
    public:
        static constexpr std::uint32_t kNone = UINT32_MAX;
        // Its number; with add, a new one for a reference not seen before.
        std::uint32_t Of(std::string_view ref, bool add = true);
        std::string Text(std::uint32_t number) const;
        std::size_t Size() const { return keys_.size(); }

    private:
        static constexpr std::uint64_t kOther = std::uint64_t{1} << 63;
        bool InTable(std::string_view ref, std::size_t& number);
        std::string prefix_;
        bool havePrefix_ = false;
        std::vector<std::uint32_t> byNumber_;            // the reference's number in the file -> ours
        std::vector<std::uint64_t> keys_;                // ours -> its number in the file, or kOther and its place in others_
        std::vector<std::string> others_;
        std::unordered_map<std::string, std::uint32_t> otherNumbers_;
    };
    FamilyNumbers familyNumbers;
    // The FAMC lines by the family they name: a family that does not list
    // the person as its child takes it; where the person is the family's own
    // spouse the line is kept where it stood (after the kept node `after`),
    // unless a node of its own holds it. Each family's lines form a chain
    // through `next`, from its first and last in childFamilyChains.
    struct ChildFamilyLine {
        TPerson* person;
        TTagNode* after;
        std::uint32_t next;
        bool kept;
    };
    std::vector<ChildFamilyLine> childFamilyLines;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> childFamilyChains;
    std::uint32_t AddChildFamilyLine(std::uint32_t named, TPerson* person, TTagNode* after);
    void TakeChildFamilyLines();
    // The family records read (by number) and the FAMS lines: a line naming
    // no record of the file is reported, as it is not written.
    std::vector<bool> familyRecords;
    std::vector<std::pair<const TPerson*, std::uint32_t>> spouseFamilyLines;
    // The spouses the family records name (HUSB, WIFE): a FAMS line whose
    // family does not name its person is reported, as the link is not written.
    std::vector<std::pair<const TPerson*, std::uint32_t>> spousesNamed;
    void ReportLinksToNoFamily();
    // The families of spouses read (their kept lines, husband, wife, whether
    // a family of one spouse holds more than its member): where the sexes do
    // not tell the roles, the family's lines keep the member line that does.
    struct CoupleRead {
        TTagNode* family;
        const TPerson* husband;
        const TPerson* wife;
        bool holds;
    };
    std::vector<CoupleRead> couplesRead;
    void KeepRolesSexDoesNotTell();
    // Families of parents who are no couple that keep no line of their own:
    // their references and children. Where a kept line points to one, its
    // children keep the reference (kNoCoupleFamilyRefTag), so that the export
    // names the family it writes for them.
    std::vector<std::pair<std::string, std::vector<TPerson*>>> noCoupleFamilies;
    // Those of them whose lines stay as a record of the file: their children
    // keep the reference always, so that the lines go back into the family.
    std::unordered_set<std::string> noCoupleFamilyRecords;
    void KeepNoCoupleFamilyReferences();
    // The file is one of our own exports: a person's FAMS lines give the
    // order of its partner entries (the family records, numbered by the first
    // partner of each couple, do not), its first FAMC line without a PEDI
    // other than birth the family of its parents, any further one a family it
    // is no child of by birth.
    bool ownExport = false;
    // The spouse families (upper-case references) of a person whose record
    // names two or more, in the order of its FAMS lines, in our own exports.
    std::unordered_map<TPerson*, std::vector<std::string>> spouseFamilyOrder;
    void OrderPartnersBySpouseLines();

    // The siblings' marks of the second pass (AddSiblingsFromParents), by
    // the persons' numbers in xrefs; for any other person by address.
    std::vector<std::uint32_t> siblingMarks;
    std::unordered_map<const TPerson*, std::uint32_t> otherSiblingMarks;
    std::uint32_t siblingMark = 0;
    // The children of the last pair of parents, each person once, in the
    // order a sibling list takes them: brothers and sisters following each
    // other reuse it. Dropped when a child entry's person changes.
    struct SiblingSource {
        const TPerson* father = nullptr;
        const TPerson* mother = nullptr;
        std::vector<const TRelativeEntry*> entries;
        bool valid = false;
    } siblingSource;

    // Kept lines.
    TPerson* keptPerson = nullptr;
    KeptNodeStack personStack;
    KeptNodeStack fileStack;
    int submitterRecords = 0; // SUBM records read so far
    // The submitter the header names; empty when it names none.
    std::string headerSubmitter;
    bool originatorGiven = false;
    // The first submitter record, kept whole, with the originator it would give.
    struct FirstSubmitter {
        TTagNode* record = nullptr;
        std::string text;
    } firstSubmitter;
    // After the records: without the submitter the header names, the first gives the originator.
    void SettleOriginator();
    TagTreePtr fileTree;

    // Scenario lists.
    std::vector<std::string> ignoreList;
    std::vector<std::string> replaceKeys;
    std::vector<std::string> replaceLabels;

    // ---- records that share a reference ----
    // By the number of a person made for a reference (xrefs.NumberOf): what
    // the records of its reference read so far (the marks of
    // GedcomIndividuals.cpp), so that a further record of it goes on as
    // further lines of the first would, and the lines it cannot take are named.
    std::vector<std::uint16_t> personRecords;
    // The records kept whole (their type and reference, upper case).
    std::unordered_set<std::string> keptRecordRefs;
    // Names the current record line, whose reference a record of its type
    // had before, in the report: this one is kept as a record of its own.
    void ReportRecordTwice();

    // ---- persons ----
    TPerson* GetGedcomPerson(std::string_view reference);
    TPerson* FindGedcomPerson(std::string_view text) const;
    // The reference the run made the person for, as first given; empty for others.
    std::string_view ReferenceOf(const TPerson* person) const;

    // ---- records ----
    void ReadIndividual();
    void ReadFamilyRecord();
    void CompletePendingFamily();
    void ReadNoteRecord();
    void ReadSourceRecord();
    void ReadSubmitterRecord();
    void ReadMediaRecord();
    void ReadGedcomMedia(const std::string& title, TPerson* a, TPerson* b);
    void KeepDirectPictureLinks(TPerson* p);
    // The records' texts in the file's tree and the media; then, person by
    // person (the second pass), the notes and sources in place of their references.
    void ResolveSharedRecords();
    void ResolvePersonReferences(TPerson* person);
    // NOTE and SOUR pointers of persons, looked up once the file is read.
    // Most persons of a large file have some: the entries are small, their
    // references lie in one text, and the list grows without moving.
    struct PointerText {
        TPerson* person;
        std::uint32_t refAt; // in pointerRefs
        std::uint32_t refSize;
        std::uint32_t at; // where the reference stands in the notes or sources as a line of its own, or kNoPlace
        bool note;
        bool kept; // its line is kept already (an event's citation)
    };
    static constexpr std::uint32_t kNoPlace = UINT32_MAX;
    std::deque<PointerText> pointerTexts;
    std::string pointerRefs;
    void AddPointerText(TPerson* person, bool note, bool kept, std::string_view ref, std::size_t at) {
        pointerTexts.push_back({person, static_cast<std::uint32_t>(pointerRefs.size()),
                                static_cast<std::uint32_t>(ref.size()),
                                at < kNoPlace ? static_cast<std::uint32_t>(at) : kNoPlace, note, kept});
        pointerRefs.append(ref);
    }
    void TakeOutPointersWithoutRecord();
    std::string referenceScratch;
    // Marks in a person's notes or sources (or a kept line's shown text), by
    // the field: values the file escaped ("@@N1@@"), where what looks like a
    // reference is text, never replaced by a record's; and the texts of kept
    // lines (an event's citation), whose references are replaced as their
    // lines' own texts are. Each list in the order of the text, as it is read.
    struct TextMarks {
        TextSpans escaped, shown;
    };
    std::unordered_map<const OwnedText*, TextMarks> textMarks;
    // The escaped spans of a text put into the field at shift; with a size,
    // the text is a kept line's.
    void NoteTextMarks(const OwnedText& field, const TextSpans& escaped, std::size_t shift, std::size_t shown = 0) {
        if (escaped.empty() && shown == 0) return;
        TextMarks& marks = textMarks[&field];
        for (const auto& [at, size] : escaped) marks.escaped.emplace_back(at + shift, size);
        if (shown > 0) marks.shown.emplace_back(shift, shown);
    }
    void AddSiblingsFromParents(TPerson* person);

    // ---- kept lines ----
    // Keeps the current line (level, tag, value) in a tree; parents missing
    // from the tree are created from the record's earlier lines.
    TTagNode* KeepLine(KeptNodeStack& stack, int level, std::string_view tag, std::string_view value);
    // Remembers a line that was read at its level, so that a kept line below
    // it can create its node.
    void NoteLine(KeptNodeStack& stack, int level, std::string_view tag, std::string_view value);
    void KeepCurrentPersonLine();
    void KeepFamilyRecordLine();
    void KeepFileRecordLine();
    void StoreExtraGedcomLine(TPerson* person, std::string_view path, std::string_view value);
    // Reads and keeps every line deeper than level (the first other line is current).
    void KeepDeeperPersonLines(int level);
    void KeepDeeperFamilyLines(int level);
    // A line of an attribute one field holds (OCCU, RELI, SEX), once the
    // field took what it takes: its lines below are kept, and a further line
    // (one with a value after the line that filled the field) keeps its value
    // too, and without lines below where keptBare. The line read next is current.
    void ReadFieldLine(TPerson* p, std::string_view tag, bool further, bool keptBare);
    // Keeps a level-1 line without value for a line a reader took whole (a
    // marriage or an event that no field holds): the line read next stays the
    // current line of its level.
    void KeepBareLine(KeptNodeStack& stack, std::string_view tag);
    // A kept NOTE or SOUR line whose text the person's notes or sources show
    // as well: the text goes below it as a hidden line, so that the export
    // writes it once, with the line, in its place.
    void KeepShownText(TPerson* person, TTagNode* node, std::string_view text, const TextSpans& escaped = {});
    // Shares (model/TextShares.h) are placed where the text is joined, in
    // the text as it is read, and move with every later change of it: a
    // field taken over to UTF-8, a pointer without record cut out, the
    // references replaced by their records' texts (MoveReadShares gets the
    // starts and ends to move). The person's lines that show no text get
    // their mark, and every placed share the separator before it, once its
    // texts are final (FinishReadMarks, one walk for both texts).
    void PlaceReadShare(TTagNode* line, std::size_t start, std::size_t end);
    // An event's note or citation may get further lines below it after its
    // text: its share is held until the record is read, and moves with the
    // text meanwhile.
    std::vector<TextShareHeld> heldShares;
    void HoldReadShare(TTagNode* line, std::size_t start, std::size_t end) {
        if (line && end > start) heldShares.push_back({line, start, end});
    }
    void PlaceHeldShares();
    // The person's notes and sources while its record is read: each line
    // read joins them here, and the person gets them once the record is read
    // (a text assigned anew for every line would cost the square of the lines).
    struct HeldText {
        std::string text;
        StoredForm form = StoredForm::Ascii;
    };
    HeldText heldTexts[2];
    HeldText& HeldTextOf(const OwnedText& field) { return heldTexts[&field == &keptPerson->Notes ? 0 : 1]; }
    void HoldPersonTexts(TPerson* person);
    void GivePersonTexts(TPerson* person);
    void MoveReadShares(TPerson* person, bool notes,
                        const std::function<void(std::vector<std::size_t*>&, std::vector<std::size_t*>&)>& move);
    // A line that takes a share, with its mark as read and its place moved
    // with the text since.
    struct ReadMark {
        TTagNode* line = nullptr;
        ShareMark mark = ShareMark::Missing;
        bool top = false, notes = false;
        std::size_t start = 0, end = 0;
        std::pair<std::size_t, std::size_t> was;
    };
    std::vector<ReadMark>& CollectReadMarks(TPerson* person);
    void FinishReadMarks(TPerson* person, const std::vector<ReadMark>& marks);
    std::vector<ReadMark> markScratch;
    std::vector<std::size_t*> markStarts, markEnds;
    std::vector<TextShare> shareScratch;
    std::vector<std::pair<TTagNode*, bool>> lineScratch;
    // Every line of the person's tree, and whether it is a top-level one.
    template <class Visit>
    void ForEachPersonLine(TPerson* person, Visit&& visit) {
        lineScratch.clear();
        for (TTagNode* n = person->TagTree.get(); n; n = n->NextSibling.get()) {
            visit(*n, true);
            if (n->FirstChild) lineScratch.emplace_back(n->FirstChild.get(), false);
        }
        while (!lineScratch.empty()) {
            TTagNode* n = lineScratch.back().first;
            lineScratch.pop_back();
            visit(*n, false);
            if (n->NextSibling) lineScratch.emplace_back(n->NextSibling.get(), false);
            if (n->FirstChild) lineScratch.emplace_back(n->FirstChild.get(), false);
        }
    }
    std::vector<TPerson*> shownTextPersons;
    // The person's own notes of the record being read that are text (no
    // pointer, no lines below), each as its lines: the NOTE value, then its
    // CONT and CONC lines, by where their values stand in the person's notes
    // (which only grow while the record is read). Two or more are kept as
    // these lines, so that the export writes them as several notes while the
    // person's notes read the same.
    struct RecordNoteLine {
        char kind; // 'N' the NOTE line, 'T' CONT, 'C' CONC
        std::size_t at, size;
    };
    std::vector<RecordNoteLine> recordNoteLines;
    int recordNotes = 0;
    void KeepRecordNotes(TPerson* person);
    // The hidden texts with the shared records' texts in place of their references.
    void ResolveShownTexts();

    // The persons whose NAME holds the name as the file gave it; after the
    // import's last change to their names (the call names), the hidden line
    // is stamped with the fields that give it back.
    std::vector<TPerson*> namesAsGiven;
    void StampNamesAsGiven();

    // ---- unknown tags ----
    std::string UnknownTagToSourceText(std::string_view path, std::string_view value);

    // The tree whose record is being read: every line read is noted in it.
    KeptNodeStack* activeStack = nullptr;
    // Reads the next line; false at the end of the file.
    bool Next() {
        const bool again = reader.LineHeldBack;
        bool ok = reader.ReadGedcomLine();
        // A file's hidden lines and its pointers to no record are left out,
        // in any order one after the other. The tag a kept line takes is the
        // part after the last "." of the line's.
        while (ok && !again) {
            if (reader.Tag.size() >= 5 && IsHiddenTag(reader.TagLast())) ok = DropHiddenLines();
            else if (IsVoidPointerLine()) ok = SkipVoidPointerLines();
            else break;
        }
        // The path ends with the tag: its last part is the tag's.
        if (ok && !again && activeStack) NoteLine(*activeStack, reader.Level, reader.TagLast(), reader.Value);
        return ok;
    }
    // A file's copy of a hidden line (model/TagTree.h) is never taken: it
    // goes with the lines below it, named in the report. Reads on to the
    // line after them; false at the end of the file.
    bool DropHiddenLines();
    // Reads past the current line and the lines below it.
    bool SkipLineAndBelow();
    std::string LangStored(std::string_view key) const;
    // "@VOID@" is a pointer to no record: such a line, and the lines below
    // it, are left out with a line in the report; the line after them is current.
    bool IsVoidPointerLine() const {
        return reader.Level > 0 && reader.Value.size() == 6 && !reader.ValueBeganEscaped && reader.Value == "@VOID@";
    }
    bool SkipVoidPointerLines();
};

// A tag against a fixed tag: the length first, then the bytes; up to four
// of them as one number, so that a chain of tests costs no calls.
template <std::size_t N>
inline bool TagIs(std::string_view tag, const char (&fixed)[N]) {
    if (tag.size() != N - 1) return false;
    if constexpr (N - 1 <= 4) {
        std::uint32_t a = 0, b = 0;
        std::memcpy(&a, tag.data(), N - 1);
        std::memcpy(&b, fixed, N - 1);
        return a == b;
    } else {
        return std::memcmp(tag.data(), fixed, N - 1) == 0;
    }
}

inline bool StartsNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}
std::string UpperReference(std::string_view reference);
void AppendWithBreak(OwnedText& field, std::string_view text, bool lineBreak);
// A person's note or source text as read. One that holds a reference to a
// shared record ("@N1@") is replaced after the records: placed apart from the
// lasting texts (OwnedText::assignShortLived).
void AssignPersonText(OwnedText& field, std::string_view text);
// After the records: dates and call names in the system's forms. Each
// person's dates as it is met; the call names once every relative's name
// text is made (Finish), as those texts show them as read.
class ImportedNameNormalizer {
public:
    explicit ImportedNameNormalizer(std::size_t persons);
    ~ImportedNameNormalizer();
    ImportedNameNormalizer(const ImportedNameNormalizer&) = delete;
    ImportedNameNormalizer& operator=(const ImportedNameNormalizer&) = delete;
    void Person(TPerson* p);
    void Finish();

private:
    class DateNormalizer;
    std::unique_ptr<DateNormalizer> dates_;
    std::vector<TPerson*> callNames_;
};
// One given-names text in the system's call-name form (stored text).
std::string NormalizeCallName(std::string_view givenNames);
