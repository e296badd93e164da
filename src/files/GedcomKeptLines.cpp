// Keeping the GEDCOM lines no field takes, in the persons' trees, the family
// record's tree and FileTagTree, each line in its place below its parent
// line; and the unknown lines of source records, which become source text
// by the scenario's lists.

#include <algorithm>

#include "app/Language.h"
#include "app/Settings.h"
#include "files/GedcomImportRun.h"
#include "files/GedcomWriter.h"
#include "model/GedcomDate.h"
#include "model/TagLines.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

void KeptNodeStack::Start(TagTreePtr* place, int baseLevel) {
    top = place;
    base = baseLevel;
    topLast = place->get();
    while (topLast && topLast->NextSibling) topLast = topLast->NextSibling.get();
    depth = 0;
    pointerDepth = 0;
    lastChild.clear();
    lastChildParent.clear();
}

void GedcomImportRun::NoteLine(KeptNodeStack& stack, int level, std::string_view tag, std::string_view value) {
    if (level < 0 || !stack.top) return;
    const std::size_t n = static_cast<std::size_t>(level) + 1;
    stack.SetDepth(n);
    stack.SetPointerDepth(n);
    stack.nodes[n - 1] = nullptr;
    stack.tags[n - 1].assign(tag);
    if (!value.empty() && value.front() == '@' && LooksLikeGedcomPointer(value)) stack.pointers[n - 1].assign(value);
    else stack.pointers[n - 1].clear();
}

namespace {

// The tag of the level's line taken from the dotted path (for levels skipped in the file).
std::string PathSegment(std::string_view path, int level) {
    int i = 1;
    while (i < level) {
        const std::size_t dot = path.find('.');
        if (dot == std::string_view::npos) return {};
        path.remove_prefix(dot + 1);
        ++i;
    }
    return std::string(TagPathHead(path));
}

} // namespace

TTagNode* GedcomImportRun::KeepLine(KeptNodeStack& stack, int level, std::string_view tag, std::string_view value) {
    if (!stack.top || level < stack.base) return nullptr;
    const std::size_t n = static_cast<std::size_t>(level) + 1;
    if (stack.depth < n) stack.SetDepth(n);
    stack.tags[n - 1].assign(tag);
    if (stack.lastChild.size() < n) {
        stack.lastChild.resize(n, nullptr);
        stack.lastChildParent.resize(n, nullptr);
    }
    TTagNode* made = nullptr;
    for (int lv = stack.base; lv <= level; ++lv) {
        const auto i = static_cast<std::size_t>(lv);
        if (lv < level && stack.nodes[i]) continue;
        auto node = std::make_unique<TTagNode>();
        if (lv == level) {
            node->Tag.assign(tag);
            node->Value.assign(value);
        } else {
            std::string t(stack.tags[i].view());
            if (t.empty()) t = PathSegment(reader.CurrentTagPath, lv);
            else if (i < stack.pointerDepth && !stack.pointers[i].empty()) node->Value.assign(stack.pointers[i].view());
            node->Tag.assign(t);
        }
        if (node->Tag.view() == "OBJE" && LooksLikeGedcomPointer(node->Value.view()))
            keptMediaPointers.push_back(UpperReference(node->Value.view()));
        TTagNode* raw = node.get();
        if (lv == stack.base) {
            if (stack.topLast) stack.topLast->NextSibling = std::move(node);
            else *stack.top = std::move(node);
            stack.topLast = raw;
        } else {
            TTagNode* parent = stack.nodes[i - 1];
            TTagNode* after = stack.lastChildParent[i] == parent ? stack.lastChild[i] : nullptr;
            if (!after && parent->FirstChild) {
                after = parent->FirstChild.get();
                while (after->NextSibling) after = after->NextSibling.get();
            }
            // A kept CONC that begins with blanks, or whose line before ends
            // in them (a note keeps those), takes the end of that line, as the
            // export would split it: the lines are kept as they are written and read back.
            TTagNode* continued = after ? after : parent;
            const std::string_view before = continued->Value.view();
            const auto blank = [](char c) { return c == ' ' || c == '\t'; };
            // A record line's type is no text's (and a record of no text has
            // none): a cut there would change the record.
            const bool record = continued == parent && lv == 1;
            const std::size_t from = record ? KeptRecordTextStart(*parent) : 0;
            if (lv == level && tag == "CONC" && !value.empty() &&
                (blank(value.front()) || (!before.empty() && blank(before.back()))) &&
                (continued == parent || continued->Tag.view() == "CONC" || continued->Tag.view() == "CONT")) {
                const std::string text(continued->Value.view());
                if (const std::size_t cut = GedcomConcSplitBefore(text, IsStoredUtf8(text)); cut > from) {
                    raw->Value.assign(JoinStoredTexts({std::string_view(text).substr(cut), value}));
                    continued->Value.assign(std::string_view(text).substr(0, cut));
                }
            }
            if (after) after->NextSibling = std::move(node);
            else parent->FirstChild = std::move(node);
            stack.lastChild[i] = raw;
            stack.lastChildParent[i] = parent;
        }
        stack.nodes[i] = raw;
        // Deeper nodes belonged to an earlier branch.
        std::fill(stack.nodes.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  stack.nodes.begin() + static_cast<std::ptrdiff_t>(stack.depth), nullptr);
        made = raw;
    }
    return made;
}

namespace {

// A line whose tag is a reference ("1 @N1@ CONT text") keeps the text behind its first word.
// A value the file escaped ("@@S9@@") that looks like a reference is marked
// a text, a note's or citation's too (the person's text holds it as well).
void KeepWholeLine(GedcomImportRun& run, KeptNodeStack& stack, std::string_view tag) {
    const GedcomLineReader& r = run.reader;
    if (!r.RecordText.empty()) {
        run.KeepLine(stack, r.Level, tag, r.Value + " " + r.RecordText);
        return;
    }
    TTagNode* kept = run.KeepLine(stack, r.Level, tag, r.Value);
    if (kept && r.ValueBeganEscaped && LooksLikeGedcomPointer(r.Value) && tag != "CONT" && tag != "CONC")
        MarkLiteralValue(*kept);
}

} // namespace

void GedcomImportRun::KeepCurrentPersonLine() {
    if (keptPerson) KeepWholeLine(*this, personStack, TagPathLast(reader.CurrentTagPath));
}

void GedcomImportRun::KeepFamilyRecordLine() { KeepWholeLine(*this, family.stack, TagPathLast(reader.CurrentTagPath)); }

void GedcomImportRun::KeepFileRecordLine() {
    KeepWholeLine(*this, fileStack,
                  reader.Level == 0 ? std::string_view(reader.Tag) : TagPathLast(reader.CurrentTagPath));
}

void GedcomImportRun::StoreExtraGedcomLine(TPerson* person, std::string_view path, std::string_view value) {
    if (!person) return;
    if (person == keptPerson) {
        KeepLine(personStack, reader.Level, TagPathLast(path), value);
        return;
    }
    // Another person's tree (the partners of a family's media): the path's
    // parents are found or created at the end of that tree.
    TagTreePtr* place = &person->TagTree;
    std::string_view rest = path;
    while (true) {
        const std::string_view head = TagPathHead(rest);
        rest = TagPathTail(rest);
        TTagNode* tail = place->get();
        while (tail && tail->NextSibling) tail = tail->NextSibling.get();
        if (rest.empty()) {
            auto node = std::make_unique<TTagNode>();
            node->Tag.assign(head);
            node->Value.assign(value);
            if (tail) tail->NextSibling = std::move(node);
            else *place = std::move(node);
            return;
        }
        if (!tail || tail->Tag.view() != head || tail->Value) {
            auto node = std::make_unique<TTagNode>();
            node->Tag.assign(head);
            TTagNode* raw = node.get();
            if (tail) tail->NextSibling = std::move(node);
            else *place = std::move(node);
            tail = raw;
        }
        place = &tail->FirstChild;
    }
}

void GedcomImportRun::KeepBareLine(KeptNodeStack& stack, std::string_view tag) {
    KeepLine(stack, 1, tag, std::string_view());
    if (reader.Level == 1) {
        stack.nodes[1] = nullptr;
        stack.tags[1].assign(reader.TagLast());
    }
}

void GedcomImportRun::KeepShownText(TPerson* person, TTagNode* node, std::string_view text, const TextSpans& escaped) {
    if (!person || !node || text.empty()) return;
    TagTreePtr* place = &node->FirstChild;
    while (*place) place = &(*place)->NextSibling;
    *place = std::make_unique<TTagNode>();
    (*place)->Tag.assign(kShownTextTag);
    (*place)->Value.assign(text);
    NoteTextMarks((*place)->Value, escaped, 0);
    // Kept lines that still come below the node go after the text, not over it.
    for (std::size_t i = 0; i < personStack.lastChildParent.size(); ++i)
        if (personStack.lastChildParent[i] == node) personStack.lastChild[i] = place->get();
    if (text.find('@') != std::string_view::npos &&
        (shownTextPersons.empty() || shownTextPersons.back() != person))
        shownTextPersons.push_back(person);
}

void GedcomImportRun::PlaceReadShare(TTagNode* line, std::size_t start, std::size_t end) {
    if (line && end > start) PlaceShare(*line, start, end);
}

void GedcomImportRun::PlaceHeldShares() {
    for (const TextShareHeld& held : heldShares) PlaceShare(*held.line, held.start, held.end);
    heldShares.clear();
}

void GedcomImportRun::MoveReadShares(
    TPerson* person, bool notes, const std::function<void(std::vector<std::size_t*>&, std::vector<std::size_t*>&)>& move) {
    if (!person || !person->TagTree) return;
    // Most persons have a few short lines: one walk, with lists kept from person to person.
    std::vector<TextShare>& shares = shareScratch;
    shares.clear();
    ForEachPersonLine(person, [&](TTagNode& line, bool) {
        TextShare share{&line};
        if (ShareInNotes(line) == notes && (line.Tag.view() == "NOTE" || line.Tag.view() == "SOUR") &&
            ReadShare(line, share.start, share.end) == ShareMark::Placed)
            shares.push_back(share);
    });
    if (shares.empty()) return;
    std::vector<std::size_t*> starts, ends;
    starts.reserve(shares.size());
    ends.reserve(shares.size());
    std::vector<std::pair<std::size_t, std::size_t>> was;
    was.reserve(shares.size());
    for (TextShare& share : shares) {
        starts.push_back(&share.start);
        ends.push_back(&share.end);
        was.emplace_back(share.start, share.end);
    }
    move(starts, ends);
    for (std::size_t k = 0; k < shares.size(); ++k) {
        const TextShare& share = shares[k];
        if (share.end <= share.start) MarkNoShare(*share.line);
        else if (was[k] != std::make_pair(share.start, share.end)) PlaceShare(*share.line, share.start, share.end);
    }
}

std::vector<GedcomImportRun::ReadMark>& GedcomImportRun::CollectReadMarks(TPerson* person) {
    std::vector<ReadMark>& marks = markScratch;
    marks.clear();
    if (!person || !person->TagTree) return marks;
    ForEachPersonLine(person, [&](TTagNode& line, bool top) {
        if (!TakesShare(line, top)) return;
        ReadMark m;
        m.line = &line;
        m.top = top;
        m.notes = ShareInNotes(line);
        m.mark = ReadShare(line, m.start, m.end);
        m.was = {m.start, m.end};
        marks.push_back(m);
    });
    return marks;
}

void GedcomImportRun::FinishReadMarks(TPerson* person, const std::vector<ReadMark>& marks) {
    const std::string_view notes = person->Notes.view(), sources = person->Sources.view();
    for (const ReadMark& m : marks) {
        TTagNode& line = *m.line;
        if (m.mark == ShareMark::Missing || (m.mark == ShareMark::Placed && m.end <= m.start)) {
            MarkNoShare(line);
            continue;
        }
        if (m.mark != ShareMark::Placed) continue;
        const std::string_view field = m.notes ? notes : sources;
        const std::string_view piece = m.end <= field.size() ? field.substr(m.start, m.end - m.start) : std::string_view();
        // A further pointer whose text stayed its reference shows it as its line writes it.
        if (m.top) {
            const std::string_view value = line.Value.view();
            if (piece != value && SameReference(piece, value)) {
                MarkNoShare(line);
                continue;
            }
        }
        // The texts are final: each share says the separator the import put before it.
        const ShareSeparator separator = SeparatorBefore(field, m.start);
        if (separator != ShareSeparator::None || m.was != std::make_pair(m.start, m.end))
            PlaceShare(line, m.start, m.end, separator);
    }
}

void GedcomImportRun::KeepDeeperPersonLines(int level) {
    while (Next() && reader.Level > level) KeepCurrentPersonLine();
}

void GedcomImportRun::KeepDeeperFamilyLines(int level) {
    while (Next() && reader.Level > level) KeepFamilyRecordLine();
}

bool GedcomImportRun::DropHiddenLines() {
    reader.Report.AddRepeated(ReportIgnoriert, "GedcomHiddenLineDropped", [&] {
        return FormatLangTextIS("GedcomHiddenLineDropped", reader.GedcomLineNumber, DecodeStoredText(reader.CurrentTagPath));
    });
    return SkipLineAndBelow();
}

// ---- unknown lines of source records ----------------------------------------------

namespace {

bool ContainsNoCase(const std::vector<std::string>& list, std::string_view path, std::size_t* index = nullptr) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& e = list[i];
        if (e.size() == path.size() &&
            EqualsNoCase(e, path)) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

// The label with "%s" filled in by the value; nothing else of the label is read as a format.
std::string FillLabel(std::string_view label, std::string_view value) {
    std::string out;
    std::size_t i = 0;
    while (i < label.size()) {
        const std::size_t at = label.find("%s", i);
        if (at == std::string_view::npos) { out.append(label.substr(i)); break; }
        out.append(label.substr(i, at - i));
        out.append(value);
        i = at + 2;
    }
    return out;
}

} // namespace

// The caller has kept the line with its record, which the export writes
// whole: a line the source text does not take is no ignored line, so the
// report names only what the text takes.
std::string GedcomImportRun::UnknownTagToSourceText(std::string_view path, std::string_view value) {
    if (!options.unknownSource || ContainsNoCase(ignoreList, path) ||
        std::any_of(ignoreList.begin(), ignoreList.end(), [&](const std::string& e) { return TagPathMatches(e, path); }))
        return {};
    GedcomReport& report = reader.Report;
    const long long line = reader.GedcomLineNumber;
    const WideString widePath = DecodeStoredText(path);
    std::string v(value);
    if (path.size() > 5 && path.substr(path.size() - 5) == ".DATE") v = GedcomDateToDisplayText(v);
    std::string label;
    std::size_t index = 0;
    if (ContainsNoCase(replaceKeys, path, &index)) {
        label = replaceLabels[index];
        report.ErsetztList.push_back(FormatLangTextSSI("GedcomTagBecameSource", widePath, DecodeStoredText(label), line));
    } else if (options.replaceOnly) {
        return {};
    } else {
        label.assign(path);
        report.UebernommenList.push_back(FormatLangTextSI("GedcomTagAddedToSource", widePath, line));
    }
    if (label.empty() && v.empty()) return {};
    if (label.find("%s") != std::string::npos) return FillLabel(label, v);
    return "// " + label + " " + v;
}
