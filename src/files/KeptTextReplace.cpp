#include "files/KeptTextReplace.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "files/AddedReferences.h" // RenameTextReferences
#include "files/FamilyFile.h"      // FamilyFileMaxText
#include "files/GedcomImportRun.h" // UpperReference
#include "files/KeptRecordText.h"  // SettleChangedPointers
#include "model/LookupLists.h"
#include "model/Person.h"
#include "model/TagLines.h"
#include "model/TagTree.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"

namespace {

bool Replace(OwnedText& text, const std::string& search, const std::string& replacement) {
    return ReplaceInText(text, search.c_str(), replacement.c_str());
}

bool NamesRecord(const TTagNode& line) { return LooksLikeGedcomPointer(line.Value.view()) && !HoldsLiteralValue(line); }

// Replaces in the text lines below a citation (its page, its notes), leaving
// alone what is no text of it: pointers, its quality code, change dates,
// identifiers and its shown text (its share shows that already).
void ReplaceInCitationLines(TTagNode* node, const std::string& search, const std::string& replacement) {
    std::vector<TTagNode*> todo;
    if (node->FirstChild) todo.push_back(node->FirstChild.get());
    while (!todo.empty()) {
        TTagNode* n = todo.back();
        todo.pop_back();
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        const std::string_view tag = n->Tag.view();
        if (tag == "CHAN" || tag == "QUAY" || tag == "REFN" || tag == "RIN" || tag == "_UID") continue;
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
        if (NamesRecord(*n) || IsHiddenTag(tag)) continue;
        // A page replaced by "@I1@" is that text, never a pointer.
        if (Replace(n->Value, search, replacement) && LooksLikeGedcomPointer(n->Value.view())) MarkLiteralValue(*n);
    }
}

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
        const ShownPiece piece = ShareWithSeparators(text, s, [](ShareSeparator) { return true; });
        if (hits(s.start - piece.lead, s.start)) return true;
        if (s.end <= text.size() && hits(s.end, s.end + piece.trail)) return true;
    }
    return false;
}

// Whether the edit reaches past the share's piece: a citation's own lines
// then take no replace of their own, the settling parts its new text.
bool CrossesShare(const TextShare& s, const TextEdit& edit) {
    const std::size_t a = edit.at, b = edit.at + edit.removed;
    const bool touches = edit.removed ? a < s.end && b > s.start : a >= s.start && a <= s.end;
    return touches && (a < s.start || b > s.end);
}

// The hits' checked shares of the notes and the sources, read before the
// replace changed anything and moved with its edits: once a pointer's share
// shows the changed text, or the pointer names a copy, the check fails it.
using CarriedShares = std::unordered_map<const TPerson*, std::array<std::vector<TextShare>, 2>>;

// Who shows the records the changed pointers name, as the settling needs it:
// a line whose share the replace left shows the record unchanged; a line of
// a replaced person that shows no text (a citation below a note), or its
// reference beside the person's changed line, goes with the change; a line
// no sheet shows of a person the replace left (a citation of a name)
// follows the record.
PointerFollowers FollowersOf(bool notes, const std::vector<ChangedPointer>& changed,
                             const std::unordered_set<const TPerson*>& replaced, CarriedShares& shares,
                             const ShareRecordTexts& records) {
    PointerFollowers followers;
    std::unordered_set<const TTagNode*> changedLines;
    std::unordered_map<std::string, std::unordered_set<const TPerson*>> changers; // by record
    for (const ChangedPointer& c : changed) {
        changedLines.insert(c.line);
        changers[UpperReference(c.line->Value.view())].insert(c.person);
    }
    if (changers.empty()) return followers;
    const std::string_view tag = notes ? "NOTE" : "SOUR";
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        const std::string_view text = (notes ? p->Notes : p->Sources).view();
        std::optional<std::vector<TextShare>> read;
        ForEachTagLine(p->TagTree.get(), [&](TTagNode& n) {
            if (n.Tag.view() != tag || !NamesRecord(n) || changedLines.count(&n)) return;
            std::string ref = UpperReference(n.Value.view());
            const auto by = changers.find(ref);
            if (by == changers.end()) return;
            if (!read) {
                const auto carried = shares.find(p);
                read = carried != shares.end() ? carried->second[notes ? 0 : 1]
                                               : ReadFieldShares(*p, notes, records).shares;
            }
            const auto share = std::find_if(read->begin(), read->end(), [&n](const TextShare& s) { return s.line == &n; });
            const bool placed = share != read->end();
            const bool reference = placed && share->end <= text.size() &&
                                   SameReference(text.substr(share->start, share->end - share->start), n.Value.view());
            if (placed && !(reference && by->second.count(p))) ++followers.shownElsewhere[std::move(ref)];
            else if (placed || replaced.count(p)) followers.lines.push_back({p, &n, 0, 0});
        });
    }
    return followers;
}

} // namespace

KeptTextReplaceResult ReplaceInKeptTexts(const std::unordered_set<const TPerson*>& hits, bool notes, bool sources,
                                         const std::string& search, const std::string& replacement) {
    const WrittenSharesCheck check(SharesWriter::User);
    KeptTextReplaceResult result;
    std::array<std::vector<ChangedPointer>, 2> changed; // of the notes, of the sources
    std::array<std::unordered_set<const TPerson*>, 2> replacedIn; // the hits whose texts were not left whole
    const ShareRecordTexts records(FileTagTree.get());
    CarriedShares shares;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        if (!hits.count(p)) continue;
        std::array<std::vector<TextShare>, 2>& own = shares[p];
        own = {ReadFieldShares(*p, true, records).shares, ReadFieldShares(*p, false, records).shares};
        bool personChanged = false;
        for (const bool inNotes : {false, true}) {
            if (!(inNotes ? notes : sources)) continue;
            replacedIn[inNotes ? 0 : 1].insert(p);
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
                replacedIn[inNotes ? 0 : 1].erase(p);
                continue;
            }
            personChanged = true;
            result.replaced += static_cast<int>(replaced);
            const std::vector<TextShare> before = carried;
            for (TTagNode* line : EditSharedText(*p, inNotes, carried, edits).changed) {
                if (!NamesRecord(*line)) continue;
                const auto was = std::find_if(before.begin(), before.end(), [line](const TextShare& s) { return s.line == line; });
                const auto now = std::find_if(carried.begin(), carried.end(), [line](const TextShare& s) { return s.line == line; });
                if (now == carried.end()) continue;
                const bool across = was != before.end() && std::any_of(edits.begin(), edits.end(), [&](const TextEdit& e) {
                                        return CrossesShare(*was, e);
                                    });
                // A citation's page and other text lines take the replace too.
                if (!inNotes && !across) ReplaceInCitationLines(line, search, replacement);
                changed[inNotes ? 0 : 1].push_back({p, line, now->start, now->end});
            }
        }
        if (personChanged) result.changed.push_back(p);
    }
    std::unordered_map<std::string, std::string> sourceCopies;
    for (const bool inNotes : {false, true}) {
        const std::vector<ChangedPointer>& lines = changed[inNotes ? 0 : 1];
        if (lines.empty()) continue;
        const PointerFollowers followers = FollowersOf(inNotes, lines, replacedIn[inNotes ? 0 : 1], shares, records);
        std::vector<std::pair<TPerson*, std::string>> before; // the followers' references as they were
        for (const ChangedPointer& f : followers.lines) before.emplace_back(f.person, f.line->Value.str());
        const SettledPointers settled = SettleChangedPointers(inNotes, lines, &followers);
        result.copied += settled.copies;
        // A further pointer that follows to a copy shows the copy's reference.
        std::unordered_map<TPerson*, std::unordered_map<std::string, std::string>> renamed; // copy -> record, by person
        for (std::size_t i = 0; i < followers.lines.size(); ++i) {
            const TTagNode* line = followers.lines[i].line;
            if (!SameReference(line->Value.view(), before[i].second))
                renamed[before[i].first].emplace(line->Value.str(), UpperReference(before[i].second));
        }
        for (const auto& [p, from] : renamed) RenameTextReferences(p, from, shares.at(p));
        if (!inNotes) {
            sourceCopies = settled.copiedTo;
            continue;
        }
        // A changed note record's own citations name the hits' copies of their sources.
        for (TTagNode* record : settled.written)
            ForEachTagLine(record->FirstChild.get(), [&sourceCopies](TTagNode& n) {
                if (n.Tag.view() != "SOUR" || !NamesRecord(n)) return;
                if (const auto it = sourceCopies.find(UpperReference(n.Value.view())); it != sourceCopies.end())
                    n.Value.assign(it->second);
            });
    }
    check.Verify();
    return result;
}
