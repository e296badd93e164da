#include "files/KeptTextReplace.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/AddedReferences.h" // FamilyReferences
#include "files/GedcomExportRun.h" // SplitGedcomText
#include "files/GedcomImportRun.h" // UpperReference
#include "files/GedcomWriter.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "model/TagLines.h"
#include "model/TagTree.h"

namespace {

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

std::size_t NoteRecordHead(const TTagNode& record) {
    const std::string_view value = record.Value.view();
    return value.size() > 4 && value[4] == ' ' ? 5 : 4;
}

namespace {

TTagNode* ShownTextLine(TTagNode* node) {
    for (TTagNode* c = node->FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == kShownTextTag) return c;
    return nullptr;
}

bool Replace(OwnedText& text, const std::string& search, const std::string& replacement) {
    return ReplaceInText(text, search.c_str(), replacement.c_str());
}

// Replaces in the text lines below a record or citation, leaving alone what
// is no text of it: pointers, its quality code, change dates and identifiers.
void ReplaceInTextLines(TTagNode* node, const std::string& search, const std::string& replacement) {
    std::vector<TTagNode*> todo;
    if (node->FirstChild) todo.push_back(node->FirstChild.get());
    while (!todo.empty()) {
        TTagNode* n = todo.back();
        todo.pop_back();
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        const std::string_view tag = n->Tag.view();
        if (tag == "CHAN" || tag == "QUAY" || tag == "REFN" || tag == "RIN" || tag == "_UID") continue;
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
        if ((LooksLikeGedcomPointer(n->Value.view()) && !HoldsLiteralValue(*n)) || (IsHiddenTag(tag) && tag != kShownTextTag))
            continue;
        // A title replaced by "@I1@" is that text, never a pointer.
        if (Replace(n->Value, search, replacement) && tag != kShownTextTag && LooksLikeGedcomPointer(n->Value.view()))
            MarkLiteralValue(*n);
    }
}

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
        line->Value.assign(head + values[0].str());
        i = 1;
        for (TTagNode* n = line->FirstChild.get(); n && IsContinuation(n); n = n->NextSibling.get()) n->Value = values[i++];
        return true;
    }
    TagTreePtr rest = std::move(line->FirstChild);
    while (rest && IsContinuation(rest.get())) rest = std::move(rest->NextSibling);
    const std::vector<GedcomTextPiece> pieces = SplitGedcomText(changed.view());
    std::string first = head + (pieces.empty() ? std::string() : pieces.front().stored);
    while (!first.empty() && first.back() == ' ' && first.size() == head.size()) first.pop_back();
    line->Value.assign(first);
    TagTreePtr* end = &line->FirstChild;
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        *end = std::make_unique<TTagNode>();
        (*end)->Tag.assign(pieces[k].conc ? "CONC" : "CONT");
        (*end)->Value.assign(pieces[k].stored);
        end = &(*end)->NextSibling;
    }
    *end = std::move(rest);
    return true;
}

// A person's note line that holds its text as its lines (and nothing else
// below it but hidden lines): the export finds it by that text.
bool IsBareNoteLine(const TTagNode& n) {
    if (n.Tag.view() != "NOTE" || LooksLikeGedcomPointer(n.Value.view())) return false;
    for (const TTagNode* c = n.FirstChild.get(); c; c = c->NextSibling.get())
        if (!IsContinuation(c)) return false;
    return true;
}

// A kept note or source record ("0 @N1@ NOTE ...", "0 @S1@ SOUR") and the
// citations of it that show the change of its text.
struct CitedRecord {
    TTagNode* record = nullptr;
    std::string shown;    // the text a citation of it gives a person
    bool changes = false; // the replace changes that text
    std::size_t citations = 0;
    std::vector<TTagNode*> changed;
};

// The text of a record, or of a copy, replaced: a source record's text
// lines, a note record's text; the text the persons show for it too.
void ReplaceInRecord(TTagNode* record, bool note, const std::string& search, const std::string& replacement) {
    if (!note) return ReplaceInTextLines(record, search, replacement);
    ReplaceInOwnLines(record, NoteRecordHead(*record), search, replacement);
    if (TTagNode* shown = ShownTextLine(record)) Replace(shown->Value, search, replacement);
}

void ReplaceInKeptLines(const std::unordered_set<const TPerson*>& hits, bool note, const std::string& search,
                        const std::string& replacement) {
    const std::string_view tag = note ? "NOTE" : "SOUR";
    std::unordered_map<std::string, CitedRecord> records;
    std::vector<std::string> order; // the records in the file's order, so that copies are named alike every time
    for (TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get()) {
        if (n->Value.view().substr(0, 4) != tag || !LooksLikeGedcomPointer(n->Tag.view())) continue;
        const TTagNode* shown = ShownTextLine(n);
        if (!shown || shown->Value.empty()) continue;
        OwnedText changed = shown->Value;
        const bool changes = Replace(changed, search, replacement);
        std::string ref = UpperReference(n->Tag.view());
        if (records.count(ref)) continue; // a second record of the reference is named by no pointer
        order.push_back(ref);
        records[std::move(ref)] = {n, shown->Value.str(), changes, 0, {}};
    }
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        const bool hit = hits.count(p) > 0;
        const std::string_view text = (note ? p->Notes : p->Sources).view();
        const TTagNode* top = p->TagTree.get();
        ForEachTagLine(p->TagTree.get(), [&](TTagNode& n) {
            if (n.Tag.view() != tag) return;
            TTagNode* own = ShownTextLine(&n);
            // Found as the export finds it: a line of the person's by its
            // record's text, one with a text of its own as an event's piece.
            const ShownPieceSearch finding{!note, own != nullptr};
            if (!LooksLikeGedcomPointer(n.Value.view())) {
                if (!hit) return;
                bool topLine = false;
                for (const TTagNode* t = top; t && !topLine; t = t->NextSibling.get()) topLine = t == &n;
                const std::string lines = !own && note && topLine && IsBareNoteLine(n) ? OwnLinesText(&n, 0) : std::string();
                const std::string_view shown = own ? own->Value.view() : std::string_view(lines);
                if (shown.empty() || !FindShownPiece(text, shown, finding)) return;
                if (note) {
                    ReplaceInOwnLines(&n, 0, search, replacement);
                    if (own) Replace(own->Value, search, replacement);
                } else {
                    Replace(n.Value, search, replacement);
                    ReplaceInTextLines(&n, search, replacement);
                }
                return;
            }
            const auto it = records.find(UpperReference(n.Value.view()));
            if (it == records.end()) return;
            CitedRecord& cited = it->second;
            ++cited.citations;
            // A citation of an event has a text of its own (its record's and
            // its page); one of the person shows its record's text.
            const std::string_view shown = own ? own->Value.view() : std::string_view(cited.shown);
            if (!hit || shown.empty() || !FindShownPiece(text, shown, finding)) return;
            if (cited.changes) cited.changed.push_back(&n);
            else if (own && !note) ReplaceInTextLines(&n, search, replacement);
        });
    }
    if (records.empty()) return;
    const FamilyReferences used = FamilyReferences::OfFamily();
    std::unordered_set<std::string> taken; // the copies' references
    for (const std::string& ref : order) {
        CitedRecord& cited = records[ref];
        if (cited.changed.empty()) continue;
        TTagNode* record = cited.record;
        if (cited.changed.size() < cited.citations) {
            record = CopyKeptRecord(*record, note, used, taken);
            for (TTagNode* c : cited.changed) c->Value = record->Tag;
        }
        ReplaceInRecord(record, note, search, replacement);
        for (TTagNode* c : cited.changed) {
            TTagNode* own = ShownTextLine(c);
            if (!own) continue;
            // A source citation's page is its own text; below a note's pointer only the record's text.
            if (note) Replace(own->Value, search, replacement);
            else ReplaceInTextLines(c, search, replacement);
        }
    }
}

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

void ReplaceInKeptTexts(const std::unordered_set<const TPerson*>& hits, bool notes, bool sources,
                        const std::string& search, const std::string& replacement) {
    if (sources) ReplaceInKeptLines(hits, false, search, replacement);
    if (notes) ReplaceInKeptLines(hits, true, search, replacement);
}
