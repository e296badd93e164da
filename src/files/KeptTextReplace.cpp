#include "files/KeptTextReplace.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "files/AddedReferences.h" // FamilyReferences
#include "files/GedcomExportRun.h" // SplitGedcomText
#include "files/GedcomImportRun.h" // UpperReference
#include "files/KeptTextEdit.h"     // SettleChangedPointers
#include "files/FamilyFile.h" // FamilyFileMaxText
#include "model/LookupLists.h"
#include "model/Person.h"
#include "model/TagLines.h"
#include "model/TagTree.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"

namespace {

TTagNode* ShownTextLine(TTagNode* node) {
    for (TTagNode* c = node->FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == kShownTextTag) return c;
    return nullptr;
}

bool Replace(OwnedText& text, const std::string& search, const std::string& replacement) {
    return ReplaceInText(text, search.c_str(), replacement.c_str());
}

// The line and every line below it.
void AddWithLinesBelow(TTagNode* line, std::unordered_set<const TTagNode*>& lines) {
    lines.insert(line);
    ForEachTagLine(line->FirstChild.get(), [&lines](const TTagNode& n) { lines.insert(&n); });
}

// The lines of a source record its persons show, as the reader joins its
// text: its title (else its short title), its text and its data's note, each
// with the lines below it, after them. Any other line only where the text
// before those holds its value (unknown lines read as text); none where the
// record shows nothing.
std::unordered_set<const TTagNode*> ShownRecordLines(TTagNode* record) {
    std::unordered_set<const TTagNode*> lines;
    const TTagNode* shownLine = ShownTextLine(record);
    if (!shownLine || shownLine->Value.empty()) return lines;
    std::string_view rest = shownLine->Value.view();
    TTagNode *title = nullptr, *abbr = nullptr, *body = nullptr, *dataNote = nullptr;
    for (TTagNode* c = record->FirstChild.get(); c; c = c->NextSibling.get()) {
        const std::string_view tag = c->Tag.view();
        if (tag == "TITL") title = c;
        else if (tag == "ABBR") abbr = c;
        else if (tag == "TEXT") body = c;
        else if (tag == "DATA")
            for (TTagNode* d = c->FirstChild.get(); d; d = d->NextSibling.get())
                if (d->Tag.view() == "NOTE") dataNote = d;
    }
    if (!title || title->Value.empty()) title = abbr;
    // Those fields taken off the end of the text, last first, while they stand there as read.
    bool atEnd = true;
    for (TTagNode* field : {dataNote, body, title}) {
        if (!field) continue;
        AddWithLinesBelow(field, lines);
        const std::string text = OwnLinesText(field, 0);
        if (!atEnd || text.empty()) continue;
        atEnd = rest.ends_with(text);
        if (!atEnd) continue;
        rest.remove_suffix(text.size());
        if (rest.ends_with("\r\n")) rest.remove_suffix(2);
    }
    ForEachTagLine(record->FirstChild.get(), [&](const TTagNode& n) {
        if (lines.count(&n) || n.Value.empty()) return;
        bool lossless = false;
        const std::string piece = StoredPieceInForm(n.Value.view(), StoredFormOf(rest), &lossless);
        if (lossless && rest.find(piece) != std::string_view::npos) lines.insert(&n);
    });
    return lines;
}

// Replaces in the text lines below a record or citation, leaving alone what
// is no text of it: pointers, its quality code, change dates and identifiers;
// its shown text too where shown (a citation's shows its share already). A
// record's lines change only where its persons show them (shown). Whether
// some line changed.
bool ReplaceInTextLines(TTagNode* node, const std::string& search, const std::string& replacement, bool shown) {
    const std::unordered_set<const TTagNode*> shownLines =
        shown ? ShownRecordLines(node) : std::unordered_set<const TTagNode*>();
    bool changed = false;
    std::vector<TTagNode*> todo;
    if (node->FirstChild) todo.push_back(node->FirstChild.get());
    while (!todo.empty()) {
        TTagNode* n = todo.back();
        todo.pop_back();
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        const std::string_view tag = n->Tag.view();
        if (tag == "CHAN" || tag == "QUAY" || tag == "REFN" || tag == "RIN" || tag == "_UID") continue;
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
        if ((LooksLikeGedcomPointer(n->Value.view()) && !HoldsLiteralValue(*n)) ||
            (IsHiddenTag(tag) && (tag != kShownTextTag || !shown)) ||
            (shown && tag != kShownTextTag && !shownLines.count(n)))
            continue;
        if (!Replace(n->Value, search, replacement)) continue;
        changed = true;
        // A title replaced by "@I1@" is that text, never a pointer.
        if (tag != kShownTextTag && LooksLikeGedcomPointer(n->Value.view())) MarkLiteralValue(*n);
    }
    return changed;
}

bool IsContinuation(const TTagNode* n) { return n->Tag.view() == "CONT" || n->Tag.view() == "CONC"; }

} // namespace

std::string OwnLinesText(const TTagNode* line, std::size_t skip) {
    const std::string_view value = line->Value.view();
    std::string text(value.substr(std::min(skip, value.size())));
    for (const TTagNode* c = line->FirstChild.get(); c && IsContinuation(c); c = c->NextSibling.get()) {
        if (c->Tag.view() == "CONT") text += "\r\n";
        text.append(c->Value.view());
    }
    return text;
}

namespace {

// A note line's own text replaced: line by line where that gives the text
// replaced whole (the lines keep their places), else cut anew as the export
// cuts a text. False when the text does not change.
bool ReplaceInOwnLines(TTagNode* line, std::size_t skip, const std::string& search, const std::string& replacement) {
    OwnedText changed(OwnLinesText(line, skip));
    if (!Replace(changed, search, replacement)) return false;
    const std::string_view value = line->Value.view();
    const std::string head(value.substr(0, std::min(skip, value.size())));
    std::vector<OwnedText> values{OwnedText(value.substr(head.size()))};
    for (const TTagNode* c = line->FirstChild.get(); c && IsContinuation(c); c = c->NextSibling.get())
        values.push_back(c->Value);
    std::string joined;
    std::size_t i = 0;
    const TTagNode* c = line->FirstChild.get();
    for (OwnedText& v : values) {
        Replace(v, search, replacement);
        if (i++ > 0) {
            if (c->Tag.view() == "CONT") joined += "\r\n";
            c = c->NextSibling.get();
        }
        joined.append(v.view());
    }
    if (joined == changed.view()) {
        line->Value.assign(HeadedLineValue(head, values[0].view()));
        i = 1;
        for (TTagNode* n = line->FirstChild.get(); n && IsContinuation(n); n = n->NextSibling.get()) n->Value = values[i++];
        return true;
    }
    CutOwnTextLines(*line, head, changed.view());
    return true;
}

} // namespace

std::size_t NoteRecordHead(const TTagNode& record) {
    const std::string_view value = record.Value.view();
    return value.size() > 4 && value[4] == ' ' ? 5 : 4;
}

std::string NoteRecordText(const TTagNode& record, std::size_t* emptyHead) {
    std::string text = OwnLinesText(&record, NoteRecordHead(record));
    std::size_t head = 0;
    while (text.compare(head, 2, "\r\n") == 0) head += 2;
    text.erase(0, head);
    if (emptyHead) *emptyHead = head;
    return text;
}

namespace {

// The hits' checked shares of the notes and the sources, read before the
// replace changed anything and moved with its edits: once a pointer's share
// shows the changed text, or the pointer names a copy, the check fails it.
using CarriedShares = std::unordered_map<const TPerson*, std::array<std::vector<TextShare>, 2>>;

// The text of a record, or of a copy, replaced: a source record's text
// lines, a note record's text; the text the persons show for it too.
// Whether it changed.
bool ReplaceInRecord(TTagNode* record, bool note, const std::string& search, const std::string& replacement) {
    if (!note) return ReplaceInTextLines(record, search, replacement, true);
    bool changed = ReplaceInOwnLines(record, NoteRecordHead(*record), search, replacement);
    if (TTagNode* shown = ShownTextLine(record)) changed = Replace(shown->Value, search, replacement) || changed;
    return changed;
}

// The kept records of one tag and what the replace makes of them.
class CitedRecords {
public:
    CitedRecords(bool note, const std::string& search, const std::string& replacement)
        : note_(note), search_(search), replacement_(replacement) {
        const std::string_view tag = note ? "NOTE" : "SOUR";
        for (TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get()) {
            if (n->Value.view().substr(0, 4) != tag || !LooksLikeGedcomPointer(n->Tag.view())) continue;
            const TTagNode* shown = ShownTextLine(n);
            if (!shown || shown->Value.empty()) continue;
            // Tried on a copy: a source record's lines no person shows (its author) change too.
            TTagNode scratch;
            scratch.Value = n->Value;
            scratch.FirstChild = CopyTagTree(n->FirstChild.get());
            const bool changes = ReplaceInRecord(&scratch, note, search, replacement);
            std::string ref = UpperReference(n->Tag.view());
            if (records_.count(ref)) continue; // a second record of the reference is named by no pointer
            order_.push_back(ref);
            records_[std::move(ref)] = {n, changes, 0, {}};
        }
    }

    // A pointer line of a hit whose share the replace changed: a citation's
    // page and other text lines change with it.
    void Changed(TTagNode& line) {
        if (!note_) ReplaceInTextLines(&line, search_, replacement_, false);
    }

    // Every person's lines counted: the records changed, or copied for the
    // hits' lines where another person shows the record unchanged (a line no
    // field shows, as a citation of a name, follows the record). A changed
    // note record's own citations name the copies made for the hits of the
    // sources (sources done before). The number of copies made.
    // shares: the hits' (the others' are read here, their texts and records as they were).
    // crossed: the hits' lines a hit across their share's edge changed, which
    // SettleChangedPointers settles (to the record they show, they are
    // another person's).
    std::size_t Finish(const std::unordered_set<const TPerson*>& replaced, CarriedShares& shares,
                       const ShareRecordTexts& records, const std::unordered_set<const TTagNode*>& crossed,
                       const CitedRecords* sources = nullptr) {
        if (records_.empty()) return 0;
        const std::string_view tag = note_ ? "NOTE" : "SOUR";
        const std::size_t field = note_ ? 0 : 1;
        std::unordered_map<const TTagNode*, TPerson*> showsReference; // further pointers and their persons
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            const std::string_view text = (note_ ? p->Notes : p->Sources).view();
            const bool follows = replaced.count(p) != 0;
            std::optional<std::vector<TextShare>> read;
            ForEachTagLine(p->TagTree.get(), [&](TTagNode& n) {
                if (n.Tag.view() != tag || !LooksLikeGedcomPointer(n.Value.view()) || HoldsLiteralValue(n)) return;
                const auto it = records_.find(UpperReference(n.Value.view()));
                if (it == records_.end()) return;
                CitedRecord& cited = it->second;
                if (!cited.changes) return; // neither followed nor copied
                if (!read) read = follows ? shares.at(p)[field] : ReadFieldShares(*p, note_, records).shares;
                const auto share = std::find_if(read->begin(), read->end(), [&n](const TextShare& s) { return s.line == &n; });
                const bool placed = share != read->end();
                // Every pointer of a hit's goes with the change: one that shows the text, one that
                // shows none (below a note, a further one) and one that shows the reference.
                if (!follows || crossed.count(&n)) {
                    cited.shownElsewhere += placed;
                    return;
                }
                cited.changed.push_back(&n);
                if (placed && SameReference(text.substr(share->start, share->end - share->start), n.Value.view()))
                    showsReference.emplace(&n, p);
            });
        }
        const FamilyReferences used = FamilyReferences::OfFamily();
        std::unordered_set<std::string> taken; // the copies' references
        std::unordered_map<TPerson*, std::unordered_map<std::string, std::string>> renamed; // copy -> record, by person
        for (const std::string& ref : order_) {
            CitedRecord& cited = records_[ref];
            if (cited.changed.empty()) continue;
            TTagNode* record = cited.record;
            if (cited.shownElsewhere > 0) {
                record = CopyKeptRecord(*record, note_, used, taken);
                copies_.emplace(ref, record->Tag.str());
                for (TTagNode* c : cited.changed) {
                    c->Value = record->Tag;
                    if (const auto it = showsReference.find(c); it != showsReference.end())
                        renamed[it->second].emplace(record->Tag.str(), ref);
                }
            }
            ReplaceInRecord(record, note_, search_, replacement_);
            if (!sources || sources->copies_.empty()) continue;
            ForEachTagLine(record->FirstChild.get(), [sources](TTagNode& n) {
                if (n.Tag.view() != "SOUR" || !LooksLikeGedcomPointer(n.Value.view()) || HoldsLiteralValue(n)) return;
                if (const auto it = sources->copies_.find(UpperReference(n.Value.view())); it != sources->copies_.end())
                    n.Value.assign(it->second);
            });
        }
        // A further pointer that follows to a copy shows the copy's reference.
        for (const auto& [p, from] : renamed) RenameTextReferences(p, from, shares.at(p));
        return taken.size();
    }

private:
    struct CitedRecord {
        TTagNode* record = nullptr;
        bool changes = false;           // the replace changes its text
        std::size_t shownElsewhere = 0; // lines of persons the replace leaves that show the record
        std::vector<TTagNode*> changed;
    };
    bool note_;
    const std::string& search_;
    const std::string& replacement_;
    std::unordered_map<std::string, CitedRecord> records_;
    std::vector<std::string> order_; // the records in the file's order, so that copies are named alike every time
    std::unordered_map<std::string, std::string> copies_; // a record's reference -> its copy's, for the hits
};

} // namespace

TTagNode* CopyKeptRecord(TTagNode& record, bool note, const FamilyReferences& used,
                         std::unordered_set<std::string>& taken) {
    std::string name;
    for (int number = 1;; ++number) {
        name = (note ? "@N" : "@S") + std::to_string(number) + "@";
        if (!taken.count(name) && !used.Holds(name)) break;
    }
    taken.insert(name);
    auto copy = std::make_unique<TTagNode>();
    copy->Tag.assign(name);
    copy->Value = record.Value;
    copy->FirstChild = CopyTagTree(record.FirstChild.get());
    copy->NextSibling = std::move(record.NextSibling);
    record.NextSibling = std::move(copy);
    return record.NextSibling.get();
}

namespace {

// Whether an edit changes bytes a share's piece is parted from the text
// beside it by (its separator, the one after it), or the visible start of a
// share a family file cut: what is left of a separator would be written as
// the person's own text, and a cut share's text is not all there.
bool EditChangesSharesEdge(std::string_view text, const std::vector<TextShare>& shares, const TextEdit& edit) {
    const std::size_t a = edit.at, b = edit.at + edit.removed;
    const auto hits = [&](std::size_t from, std::size_t to) {
        return from < to && (edit.removed ? a < to && b > from : a > from && a < to);
    };
    for (const TextShare& s : shares) {
        if (s.end > text.size() && (b > s.start || a >= s.start)) return true;
        const std::size_t lead = SeparatorText(s.separator).size();
        if (lead <= s.start && hits(s.start - lead, s.start)) return true;
        if (s.end <= text.size() && hits(s.end, s.end + SeparatorText(SeparatorAfter(text, s.end)).size())) return true;
    }
    return false;
}

// Whether the edit reaches past the share's piece, so that the search on
// the record alone does not give the share's new text.
bool CrossesShare(const TextShare& s, const TextEdit& edit) {
    const std::size_t a = edit.at, b = edit.at + edit.removed;
    const bool touches = edit.removed ? a < s.end && b > s.start : a >= s.start && a <= s.end;
    return touches && (a < s.start || b > s.end);
}

} // namespace

KeptTextReplaceResult ReplaceInKeptTexts(const std::unordered_set<const TPerson*>& hits, bool notes, bool sources,
                                         const std::string& search, const std::string& replacement) {
    const WrittenSharesCheck check(SharesWriter::User);
    KeptTextReplaceResult result;
    std::unordered_set<const TTagNode*> crossed;
    std::array<std::vector<ChangedPointer>, 2> settled; // of the notes, of the sources
    CitedRecords sourceRecords(false, search, replacement), noteRecords(true, search, replacement);
    std::unordered_set<const TPerson*> replacedSources, replacedNotes; // the hits whose texts were not left whole
    const ShareRecordTexts records(FileTagTree.get());
    CarriedShares shares;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        if (!hits.count(p)) continue;
        std::array<std::vector<TextShare>, 2>& own = shares[p];
        own = {ReadFieldShares(*p, true, records).shares, ReadFieldShares(*p, false, records).shares};
        bool changed = false;
        for (const bool inNotes : {false, true}) {
            if (!(inNotes ? notes : sources)) continue;
            (inNotes ? replacedNotes : replacedSources).insert(p);
            const OwnedText& text = inNotes ? p->Notes : p->Sources;
            std::vector<TextShare>& carried = own[inNotes ? 0 : 1];
            std::vector<TextEdit> edits = ReplaceEdits(text.view(), search.c_str(), replacement.c_str());
            const std::size_t found = ReplaceHitsIn(text.view(), search.c_str(), edits);
            std::erase_if(edits, [&](const TextEdit& e) {
                return EditChangesSharesEdge(text.view(), carried, TrimmedEdit(text.view(), e));
            });
            const std::size_t replaced = ReplaceHitsIn(text.view(), search.c_str(), edits);
            result.separatorsKept += static_cast<int>(found - replaced);
            if (edits.empty()) continue;
            std::size_t size = text.size();
            for (const TextEdit& e : edits) size = size - e.removed + e.inserted.size();
            // The family file could not hold it: the text stays whole, and its lines with it.
            if (size > FamilyFileMaxText) {
                ++result.kept;
                (inNotes ? replacedNotes : replacedSources).erase(p);
                continue;
            }
            changed = true;
            result.replaced += static_cast<int>(replaced);
            const std::vector<TextShare> before = carried;
            for (TTagNode* line : EditSharedText(*p, inNotes, carried, edits).changed) {
                if (!LooksLikeGedcomPointer(line->Value.view()) || HoldsLiteralValue(*line)) continue;
                const auto was = std::find_if(before.begin(), before.end(), [line](const TextShare& s) { return s.line == line; });
                const auto now = std::find_if(carried.begin(), carried.end(), [line](const TextShare& s) { return s.line == line; });
                const bool across = was != before.end() && now != carried.end() &&
                                    std::any_of(edits.begin(), edits.end(), [&](const TextEdit& e) {
                                        return CrossesShare(*was, e);
                                    });
                if (!across) {
                    (inNotes ? noteRecords : sourceRecords).Changed(*line);
                    continue;
                }
                crossed.insert(line);
                settled[inNotes ? 0 : 1].push_back({p, line, now->start, now->end});
            }
        }
        if (changed) result.changed.push_back(p);
    }
    if (sources) result.copied += sourceRecords.Finish(replacedSources, shares, records, crossed);
    if (notes)
        result.copied += noteRecords.Finish(replacedNotes, shares, records, crossed, sources ? &sourceRecords : nullptr);
    for (const bool inNotes : {false, true}) result.copied += SettleChangedPointers(inNotes, settled[inNotes ? 0 : 1]);
    check.Verify();
    return result;
}
