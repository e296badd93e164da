#include "files/KeptRecordText.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "files/AddedReferences.h"  // FamilyReferences, PersonTrees
#include "files/GedcomExportRun.h"  // CutOwnTextLines, HeadedLineValue
#include "files/GedcomImportRun.h"  // UpperReference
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

// A field's new value read as a pointer would name a record: it stays a text.
void KeepValueText(TTagNode& line) {
    if (LooksLikeGedcomPointer(line.Value.view()) && !HoldsLiteralValue(line)) MarkLiteralValue(line);
}

// A line's own text (as OwnLinesText reads it) set to after: line by line
// where the count of lines stays (each keeps its GEDCOM line), else cut anew
// as the export cuts a text. The lines below it that are no text stay.
void SetOwnLines(TTagNode& line, std::size_t skip, std::string_view after) {
    const std::string before = OwnLinesText(&line, skip);
    if (before == after) return;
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

// The fields of a source record its persons see and where each stands in
// its shown text: taken off the end of the text, the data's note, the text
// and the title (else the short title), while each stands there as read.
// The text before them (headEnd bytes) is what its other lines give.
struct SourceFields {
    struct Field {
        TTagNode* line = nullptr;
        std::size_t start = 0, end = 0;
    };
    std::vector<Field> fields; // last first
    std::size_t headEnd = 0;
};

SourceFields SourceFieldsOf(TTagNode& record, std::string_view shown) {
    TTagNode *title = nullptr, *abbr = nullptr, *body = nullptr, *dataNote = nullptr;
    for (TTagNode* c = record.FirstChild.get(); c; c = c->NextSibling.get()) {
        const std::string_view tag = c->Tag.view();
        if (tag == "TITL") title = c;
        else if (tag == "ABBR") abbr = c;
        else if (tag == "TEXT") body = c;
        else if (tag == "DATA")
            for (TTagNode* d = c->FirstChild.get(); d; d = d->NextSibling.get())
                if (d->Tag.view() == "NOTE") dataNote = d;
    }
    if (!title || OwnLinesText(title, 0).empty()) title = abbr;
    SourceFields found;
    std::string_view rest = shown;
    for (TTagNode* field : {dataNote, body, title}) {
        if (!field) continue;
        const std::string text = OwnLinesText(field, 0);
        if (text.empty()) continue;
        if (!rest.ends_with(text)) break;
        found.fields.push_back({field, rest.size() - text.size(), rest.size()});
        rest.remove_suffix(text.size());
        if (rest.ends_with("\r\n")) rest.remove_suffix(2);
    }
    found.headEnd = rest.size();
    return found;
}

// The other line of a source record whose value the text before its fields
// shows where the edit lies, and its value as the edit makes it. None where
// no one line's value holds the whole edit.
struct LineValue {
    TTagNode* line = nullptr;
    std::string value;
    bool field = false; // a field's text, with its CONT and CONC lines
};
std::optional<LineValue> OtherLineEdited(TTagNode& record, const SourceFields& fields, std::string_view shown,
                                         const TextEdit& edit) {
    if (edit.at + edit.removed > fields.headEnd) return std::nullopt;
    const std::string_view head = shown.substr(0, fields.headEnd);
    std::unordered_set<const TTagNode*> fieldLines;
    for (const SourceFields::Field& f : fields.fields) {
        fieldLines.insert(f.line);
        ForEachTagLine(f.line->FirstChild.get(), [&fieldLines](const TTagNode& n) { fieldLines.insert(&n); });
    }
    TTagNode* target = nullptr;
    std::size_t targetAt = 0, matches = 0;
    ForEachTagLine(record.FirstChild.get(), [&](TTagNode& n) {
        const std::string_view value = n.Value.view();
        if (fieldLines.count(&n) || value.empty() || IsHiddenTag(n.Tag.view()) ||
            (LooksLikeGedcomPointer(value) && !HoldsLiteralValue(n)))
            return;
        for (std::size_t at = head.find(value); at != std::string_view::npos; at = head.find(value, at + 1))
            if (edit.at >= at && edit.at + edit.removed <= at + value.size()) {
                target = &n;
                targetAt = at;
                ++matches;
            }
    });
    if (matches != 1) return std::nullopt;
    std::string value = target->Value.str();
    value.replace(edit.at - targetAt, edit.removed, edit.inserted);
    if (value.empty() || value.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    return LineValue{target, std::move(value)};
}

std::size_t LineBreaks(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++count;
    return count;
}

// What a source record's lines take of a new shown text: each changed
// field's new text (line by line where the count of lines stays, so that
// hits in several fields each change their own), or a changed other line's
// value. None where the change cannot be told apart so.
std::optional<std::vector<LineValue>> SourceLinesFor(TTagNode& record, std::string_view before, std::string_view after) {
    const SourceFields fields = SourceFieldsOf(record, before);
    std::vector<LineValue> plan;
    const std::vector<std::string_view> was = SplitLines(before), now = SplitLines(after);
    if (was.size() != now.size()) {
        const TextEdit edit = DiffEdit(before, after);
        for (const SourceFields::Field& f : fields.fields) {
            if (edit.at < f.start || edit.at + edit.removed > f.end) continue;
            plan.push_back({f.line, std::string(after.substr(f.start, f.end - f.start - edit.removed + edit.inserted.size())), true});
            // An empty field adds neither its text nor its line break.
            if (plan.back().value.empty()) return std::nullopt;
            return plan;
        }
        std::optional<LineValue> other = OtherLineEdited(record, fields, before, edit);
        if (!other) return std::nullopt;
        plan.push_back(std::move(*other));
        return plan;
    }
    for (const SourceFields::Field& f : fields.fields) {
        const std::size_t first = LineBreaks(before.substr(0, f.start));
        const std::size_t count = LineBreaks(before.substr(f.start, f.end - f.start)) + 1;
        std::string text;
        for (std::size_t i = first; i < first + count; ++i) {
            if (i > first) text += "\r\n";
            text.append(now[i]);
        }
        if (text == before.substr(f.start, f.end - f.start)) continue;
        if (text.empty()) return std::nullopt;
        plan.push_back({f.line, std::move(text), true});
    }
    const std::size_t headLines = fields.headEnd == 0 && !fields.fields.empty() ? 0 : LineBreaks(before.substr(0, fields.headEnd)) + 1;
    for (std::size_t i = 0; i < headLines && i < was.size(); ++i) {
        if (was[i] == now[i]) continue;
        TextEdit edit = DiffEdit(was[i], now[i]);
        edit.at += static_cast<std::size_t>(was[i].data() - before.data());
        std::optional<LineValue> other = OtherLineEdited(record, fields, before, edit);
        if (!other) return std::nullopt;
        plan.push_back(std::move(*other));
    }
    return plan;
}

// Takes out the lines below parent the test names (with the lines below them).
template <class Test> void RemoveChildren(TTagNode& parent, Test test) {
    for (TagTreePtr* place = &parent.FirstChild; *place;) {
        if (test(**place)) *place = std::move((*place)->NextSibling);
        else place = &(*place)->NextSibling;
    }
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
    std::vector<TTagNode*> lines;
    std::vector<TPerson*> persons;
};

} // namespace

std::string OwnLinesText(const TTagNode* line, std::size_t skip) {
    const std::string_view value = line->Value.view();
    std::string text(value.substr(std::min(skip, value.size())));
    for (const TTagNode* c = line->FirstChild.get(); c && IsTextLine(c); c = c->NextSibling.get()) {
        if (c->Tag.view() == "CONT") text += "\r\n";
        text.append(c->Value.view());
    }
    return text;
}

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

void ComposeSourceText(std::string& text, StoredForm& form, std::string_view abbr, std::string_view title,
                       std::string_view body, std::string_view dataNote) {
    for (const std::string_view part : {title.empty() ? abbr : std::string_view(), title, body, dataNote}) {
        if (part.empty()) continue;
        if (!text.empty()) text += "\r\n";
        AppendStoredPiece(text, form, part);
    }
}

bool WriteRecordText(TTagNode& record, bool note, std::string_view after) {
    TTagNode* shown = FirstChildTagged(record, kShownTextTag);
    if (!shown) return false;
    const std::string before = shown->Value.str();
    if (before == after) return true;
    if (note) {
        // The empty lines it begins with stay: no reader shows them.
        std::size_t emptyHead = 0;
        if (NoteRecordText(record, &emptyHead) != before || after.starts_with("\r\n")) return false;
        SetOwnLines(record, NoteRecordHead(record),
                    OwnLinesText(&record, NoteRecordHead(record)).substr(0, emptyHead) + std::string(after));
        shown->Value.assign(after);
        return true;
    }
    const std::optional<std::vector<LineValue>> plan = SourceLinesFor(record, before, after);
    if (!plan) return false;
    for (const auto& [line, value, field] : *plan) {
        if (field) SetOwnLines(*line, 0, value);
        else line->Value.assign(value);
        KeepValueText(*line);
    }
    shown->Value.assign(after);
    return true;
}

void HoldRecordText(TTagNode& record, bool note, std::string_view after) {
    if (WriteRecordText(record, note, after)) return;
    TTagNode* shown = FirstChildTagged(record, kShownTextTag);
    if (note) {
        SetOwnLines(record, NoteRecordHead(record), after);
    } else {
        const std::string before = shown ? shown->Value.str() : std::string();
        const SourceFields fields = SourceFieldsOf(record, before);
        std::string head(std::string_view(before).substr(0, fields.headEnd));
        if (!head.empty()) head += "\r\n";
        const std::string title(after.starts_with(head) ? after.substr(head.size()) : after);
        RemoveChildren(record, [](const TTagNode& n) { return n.Tag.view() == "TITL" || n.Tag.view() == "TEXT"; });
        for (TTagNode* c = record.FirstChild.get(); c; c = c->NextSibling.get())
            if (c->Tag.view() == "DATA") RemoveChildren(*c, [](const TTagNode& n) { return n.Tag.view() == "NOTE"; });
        if (!title.empty()) {
            auto line = std::make_unique<TTagNode>();
            line->Tag.assign("TITL");
            CutOwnTextLines(*line, {}, title);
            KeepValueText(*line);
            line->NextSibling = std::move(record.FirstChild);
            record.FirstChild = std::move(line);
        }
    }
    if (shown) shown->Value.assign(after);
}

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

SettledPointers SettleChangedPointers(bool notes, const std::vector<ChangedPointer>& pointers,
                                      const PointerFollowers* followers) {
    SettledPointers settled;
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
        if (!split) {
            dropped.emplace_back(person, line);
            continue;
        }
        if (recordText == before) continue;
        const auto same = std::find_if(changes.begin(), changes.end(), [&](const RecordChange& c) {
            return c.record == record && c.shown == recordText;
        });
        if (same != changes.end()) {
            same->lines.push_back(line);
            same->persons.push_back(person);
        } else {
            changes.push_back({record, recordText, {line}, {person}});
        }
    }
    // A line whose text cannot stay a citation leaves the text as the person's.
    for (const auto& [person, line] : dropped) RemoveLine(person->TagTree, line);
    if (changes.empty()) return settled;
    // A further line goes with the first change of its record its person made, else with the first.
    if (followers)
        for (const ChangedPointer& f : followers->lines) {
            const auto of = [&f](const RecordChange& c, bool samePerson) {
                return SameReference(c.record->Tag.view(), f.line->Value.view()) &&
                       (!samePerson || std::find(c.persons.begin(), c.persons.end(), f.person) != c.persons.end());
            };
            auto change = std::find_if(changes.begin(), changes.end(), [&of](const RecordChange& c) { return of(c, true); });
            if (change == changes.end())
                change = std::find_if(changes.begin(), changes.end(), [&of](const RecordChange& c) { return of(c, false); });
            if (change != changes.end()) change->lines.push_back(f.line);
        }
    const FamilyReferences used = FamilyReferences::OfFamily();
    std::unordered_set<std::string> taken;
    for (RecordChange& change : changes) {
        TTagNode* record = change.record;
        const std::string reference = UpperReference(record->Tag.view());
        bool copy = false;
        if (followers) {
            const auto elsewhere = followers->shownElsewhere.find(reference);
            const bool shownAlike = std::count_if(changes.begin(), changes.end(), [record](const RecordChange& c) {
                                        return c.record == record;
                                    }) == 1;
            copy = !shownAlike || (elsewhere != followers->shownElsewhere.end() && elsewhere->second > 0);
        } else {
            copy = CitationsOf(record->Tag.view()) > change.lines.size();
        }
        // Where its lines cannot take the text, a copy holds it.
        if (!copy && WriteRecordText(*record, notes, change.shown)) {
            settled.written.push_back(record);
            continue;
        }
        record = CopyKeptRecord(*record, notes, used, taken);
        for (TTagNode* line : change.lines) line->Value = record->Tag;
        HoldRecordText(*record, notes, change.shown);
        settled.copiedTo.emplace(reference, record->Tag.str());
        settled.written.push_back(record);
    }
    settled.copies = taken.size();
    return settled;
}
