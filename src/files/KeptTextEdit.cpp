#include "files/KeptTextEdit.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "files/AddedReferences.h"  // FamilyReferences, PersonTrees
#include "files/GedcomExportRun.h"  // SplitGedcomText
#include "files/KeptTextReplace.h"  // CopyKeptRecord, OwnLinesText
#include "model/Person.h"
#include "model/Relatives.h"
#include "model/TagLines.h"
#include "model/TagTree.h"
#include "model/TextShares.h"

namespace {

bool IsTextLine(const TTagNode* n) { return n->Tag.view() == "CONT" || n->Tag.view() == "CONC"; }

TTagNode* FirstChildTagged(TTagNode& node, std::string_view tag) {
    for (TTagNode* c = node.FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == tag) return c;
    return nullptr;
}

// A line's own text (as OwnLinesText reads it) set to after: line by line
// where the count of lines stays (each keeps its GEDCOM line), else cut anew
// as the export cuts a text. The lines below it that are no text stay.
void SetOwnLines(TTagNode& line, std::size_t skip, std::string_view after) {
    const std::string_view value = line.Value.view();
    const std::string head(value.substr(0, std::min(skip, value.size())));
    std::vector<std::vector<TTagNode*>> groups{{&line}};
    for (TTagNode* c = line.FirstChild.get(); c && IsTextLine(c); c = c->NextSibling.get()) {
        if (c->Tag.view() == "CONT") groups.emplace_back();
        groups.back().push_back(c);
    }
    const std::vector<std::string_view> now = SplitLines(after);
    if (now.size() == groups.size()) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            groups[i].front()->Value.assign(i == 0 ? HeadedLineValue(head, now[i]) : std::string(now[i]));
            for (std::size_t k = 1; k < groups[i].size(); ++k) groups[i][k]->Value.assign(std::string_view());
        }
        DropEmptyConcLines(line);
        return;
    }
    CutOwnTextLines(line, head, after);
}

// Where a record's text lines take a changed text: a note record's own
// lines, or a source record's title where the change lies in it (the record
// gives its persons its other lines' texts around the title). Not found
// where the change falls outside them.
struct RecordTextPlace {
    bool found = false;
    std::string text; // the new text of those lines
};

RecordTextPlace PlaceOfRecordText(TTagNode& record, bool note, std::string_view before, std::string_view after) {
    if (note) {
        // The empty lines it begins with stay: no reader shows them.
        std::size_t emptyHead = 0;
        if (NoteRecordText(record, &emptyHead) != before) return {};
        return {true, OwnLinesText(&record, NoteRecordHead(record)).substr(0, emptyHead) + std::string(after)};
    }
    TTagNode* title = FirstChildTagged(record, "TITL");
    if (!title) return {};
    const std::string titled = OwnLinesText(title, 0);
    std::size_t at = 0;
    for (at = before.find(titled); at != std::string_view::npos; at = before.find(titled, at + 1))
        if (at == 0 || before.substr(at - 2, 2) == "\r\n") break;
    if (titled.empty() || at == std::string_view::npos) return {};
    const TextEdit edit = DiffEdit(before, after);
    if (edit.at < at || edit.at + edit.removed > at + titled.size()) return {};
    return {true, std::string(after.substr(at, titled.size() - edit.removed + edit.inserted.size()))};
}

void SetRecordText(TTagNode& record, bool note, const RecordTextPlace& place, std::string_view shown) {
    if (note) SetOwnLines(record, NoteRecordHead(record), place.text);
    else if (TTagNode* title = FirstChildTagged(record, "TITL")) SetOwnLines(*title, 0, place.text);
    if (TTagNode* text = FirstChildTagged(record, kShownTextTag)) text->Value.assign(shown);
}

TTagNode* KeptRecordOf(std::string_view pointer, bool note) {
    for (TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get())
        if (SameReference(n->Tag.view(), pointer) && n->Value.view().substr(0, 4) == (note ? "NOTE" : "SOUR"))
            return n;
    return nullptr;
}

bool IsPointer(const TTagNode& line) { return LooksLikeGedcomPointer(line.Value.view()) && !HoldsLiteralValue(line); }

// The lines of the family that cite the record: persons', partnerships' and
// other records'.
std::size_t CitationsOf(std::string_view reference) {
    std::size_t count = 0;
    const auto countIn = [&count, reference](const TTagNode* tree) {
        ForEachTagLine(tree, [&count, reference](const TTagNode& line) {
            count += IsPointer(line) && SameReference(line.Value.view(), reference);
        });
    };
    for (const TTagNode* tree : PersonTrees(FamilyList ? GetFirstPerson(FamilyList) : nullptr, true)) countIn(tree);
    for (const TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get()) countIn(n->FirstChild.get());
    return count;
}

// Pointer lines whose record text changed alike: one copy (or the record) for all.
struct RecordChange {
    TTagNode* record = nullptr;
    std::string shown; // the record's new text
    RecordTextPlace place;
    std::vector<TTagNode*> lines;
};

} // namespace

std::size_t SettleChangedPointers(bool notes, const std::vector<ChangedPointer>& pointers) {
    std::vector<RecordChange> changes;
    std::vector<std::pair<TPerson*, TTagNode*>> dropped;
    for (const auto& [person, line, start, end] : pointers) {
        const std::string_view field = (notes ? person->Notes : person->Sources).view();
        if (!IsPointer(*line) || end > field.size()) continue;
        TTagNode* record = KeptRecordOf(line->Value.view(), notes);
        const TTagNode* recordShown = record ? FirstChildTagged(*record, kShownTextTag) : nullptr;
        if (!recordShown) continue; // a pointer to nothing written keeps its text
        const std::string before = recordShown->Value.str();
        const std::string_view after = field.substr(start, end - start);
        // An event's citation shows its record's text and then its own (its page).
        const std::string own = FirstChildTagged(*line, kShownTextTag) ? CitationOwnText(*line) : std::string();
        std::string recordText(after);
        bool split = true;
        if (!own.empty()) {
            const std::string tail = "\r\n" + own;
            const std::vector<std::string_view> lines = SplitLines(after);
            const std::size_t ownLines = SplitLines(own).size();
            if (after.size() > tail.size() && after.ends_with(tail)) {
                recordText.resize(after.size() - tail.size());
            } else if (after.starts_with(before + "\r\n") && ShowCitationOwnText(*line, after.substr(before.size() + 2))) {
                recordText = before;
            } else if (lines.size() > ownLines) {
                const std::size_t cut = static_cast<std::size_t>(lines[lines.size() - ownLines].data() - after.data());
                recordText.assign(after.substr(0, cut - 2));
                split = ShowCitationOwnText(*line, after.substr(cut));
            } else {
                split = false;
            }
        }
        if (!split && !LinesBeyondItsText(*line).empty()) {
            // Its quality or notes would go with it: the text whole becomes the
            // record's (or a copy's), and the line stays with them.
            DropCitationOwnText(*line);
            recordText.assign(after);
            split = true;
        }
        if (recordText == before) continue;
        const RecordTextPlace place = split ? PlaceOfRecordText(*record, notes, before, recordText) : RecordTextPlace{};
        if (!place.found) {
            dropped.emplace_back(person, line);
            continue;
        }
        const auto same = std::find_if(changes.begin(), changes.end(), [&](const RecordChange& c) {
            return c.record == record && c.shown == recordText;
        });
        if (same != changes.end()) same->lines.push_back(line);
        else changes.push_back({record, recordText, place, {line}});
    }
    // A line whose text cannot stay a citation leaves the text as the person's.
    for (const auto& [person, line] : dropped) RemoveLine(person->TagTree, line);
    if (changes.empty()) return 0;
    const FamilyReferences used = FamilyReferences::OfFamily();
    std::unordered_set<std::string> taken;
    for (RecordChange& change : changes) {
        TTagNode* record = change.record;
        if (CitationsOf(record->Tag.view()) > change.lines.size()) {
            record = CopyKeptRecord(*record, notes, used, taken);
            for (TTagNode* line : change.lines) line->Value = record->Tag;
        }
        SetRecordText(*record, notes, change.place, change.shown);
    }
    return taken.size();
}

bool SetKeptText(TPerson* person, bool notes, OwnedText text) {
    if (!person || !person->TagTree) return notes ? SetNotes(person, std::move(text)) : SetSources(person, std::move(text));
    // A record the edit changes may be another person's too: the family is checked.
    const WrittenSharesCheck check(SharesWriter::User);
    std::vector<TextShare> shares = ReadFieldShares(*person, notes, ShareRecordTexts(FileTagTree.get())).shares;
    const ShareEditResult result = SetSharedText(*person, notes, shares, text.view());
    std::vector<ChangedPointer> changed;
    for (TTagNode* line : result.changed)
        for (const TextShare& s : shares)
            if (s.line == line) changed.push_back({person, line, s.start, s.end});
    SettleChangedPointers(notes, changed);
    check.Verify();
    return result.textChanged;
}
