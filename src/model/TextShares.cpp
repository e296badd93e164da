#include "model/TextShares.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/Person.h"
#include "model/TagLines.h"
#include "platform/StoredText.h"

namespace {

// A line's share as its Share holds it: the kind of mark in the lowest
// bits, then the separator, the start and the end. A share too far into a
// text for its bits (half a gigabyte) is held as none and derived again.
enum MarkKind : std::uint64_t {
    kNoMark = 0,
    kNoText = 1,
    kPlaced = 2,              // two numbers: the separator is the text's
    kPlacedBehindSeparator = 3, // three numbers
    kMalformed = 4,           // a family file's mark that is not one
    kTwoMarks = 5,            // a family file's line with two marks
};
constexpr std::uint64_t kKindMask = 7;
constexpr unsigned kSeparatorShift = 3, kStartShift = 5, kEndShift = 35;
constexpr std::uint64_t kStartMax = (std::uint64_t{1} << (kEndShift - kStartShift)) - 1;
constexpr std::uint64_t kEndMax = (std::uint64_t{1} << (64 - kEndShift)) - 1;

MarkKind KindOf(const TTagNode& line) { return static_cast<MarkKind>(line.Share & kKindMask); }

// For the check of a pass (WrittenSharesCheck): the line went with its whole text.
void NoteDeletedWithText(const TTagNode* line);


TTagNode* ShownTextOf(TTagNode& line) {
    for (TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == kShownTextTag) return c;
    return nullptr;
}

bool IsContinuation(const TTagNode& n) { return n.Tag.view() == "CONT" || n.Tag.view() == "CONC"; }

// The lines whose values make a line's text, in groups that make one line
// of the text each (a line and the CONC lines after it), as a reader joins
// them: a note's value and its CONT and CONC lines; a citation's value and
// every deeper value that is text (no pointer, no quality code), a line break
// between two unless the second is a CONC.
std::vector<std::vector<TTagNode*>> TextLineGroups(TTagNode& line, std::string& joined) {
    std::vector<std::vector<TTagNode*>> groups;
    const auto add = [&](TTagNode* n, bool conc, bool lineBreak) {
        if (lineBreak) joined += "\r\n";
        if (!conc || groups.empty()) groups.emplace_back();
        groups.back().push_back(n);
        joined.append(n->Value.view());
    };
    if (line.Tag.view() == "NOTE") {
        add(&line, false, false);
        for (TTagNode* c = line.FirstChild.get(); c && IsContinuation(*c); c = c->NextSibling.get())
            add(c, c->Tag.view() == "CONC", c->Tag.view() == "CONT");
        return groups;
    }
    if (!line.Value.empty()) add(&line, false, false);
    std::vector<TTagNode*> todo;
    if (line.FirstChild) todo.push_back(line.FirstChild.get());
    while (!todo.empty()) {
        TTagNode* n = todo.back();
        todo.pop_back();
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        const std::string_view tag = n->Tag.view();
        if (IsHiddenTag(tag)) continue;
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
        if (n->Value.empty() || LooksLikeGedcomPointer(n->Value.view()) || tag == "QUAY") continue;
        const bool conc = tag == "CONC";
        add(n, conc, !joined.empty() && !conc);
    }
    return groups;
}

// A line with a text of its own shows changed: line by line where the
// text keeps its line count (each line of the text keeps its GEDCOM line),
// else as a shown text that the export writes as the line's value and
// continuation lines.
void ShowChangedText(TTagNode& line, std::string_view before, std::string_view after) {
    if (TTagNode* shown = ShownTextOf(line)) shown->Value.assign(after);
    if (LooksLikeGedcomPointer(line.Value.view()) && !HoldsLiteralValue(line)) return;
    std::string joined;
    const std::vector<std::vector<TTagNode*>> groups = TextLineGroups(line, joined);
    const std::vector<std::string_view> was = SplitLines(before), now = SplitLines(after);
    if (joined == before && was.size() == now.size() && groups.size() == was.size()) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (was[i] == now[i]) continue;
            // A change within one of the line's pieces (a line and its CONC
            // lines) changes that piece alone: the others keep their cuts.
            const TextEdit e = DiffEdit(was[i], now[i]);
            std::size_t from = 0;
            TTagNode* within = nullptr;
            for (TTagNode* piece : groups[i]) {
                const std::size_t size = piece->Value.size();
                if (e.at >= from && e.at + e.removed <= from + size) {
                    within = piece;
                    break;
                }
                from += size;
            }
            if (within) {
                std::string value = within->Value.str();
                value.replace(e.at - from, e.removed, e.inserted);
                within->Value.assign(value);
                continue;
            }
            groups[i].front()->Value.assign(now[i]);
            for (std::size_t k = 1; k < groups[i].size(); ++k) groups[i][k]->Value.assign(std::string_view());
        }
        DropEmptyConcLines(line);
        return;
    }
    // Cut anew. A line with a shown text gives up its value and continuation
    // lines, and the export writes the shown text in their place; any other
    // holds the text as its value and CONT lines.
    const bool shown = ShownTextOf(line) != nullptr;
    TagTreePtr rest = std::move(line.FirstChild);
    TagTreePtr* end = &line.FirstChild;
    if (!shown)
        for (std::size_t i = 1; i < now.size(); ++i) {
            *end = std::make_unique<TTagNode>();
            (*end)->Tag.assign("CONT");
            (*end)->Value.assign(now[i]);
            end = &(*end)->NextSibling;
        }
    while (rest) {
        TagTreePtr n = std::move(rest);
        rest = std::move(n->NextSibling);
        if (IsContinuation(*n) && !n->FirstChild) continue;
        *end = std::move(n);
        end = &(*end)->NextSibling;
    }
    line.Value.assign(shown ? std::string_view() : now.front());
}

} // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find("\r\n", from);
        pieces.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return pieces;
        from = at + 2;
    }
}

std::string_view SeparatorText(ShareSeparator separator) {
    switch (separator) {
    case ShareSeparator::LineBreak: return "\r\n";
    case ShareSeparator::Comma: return ", ";
    case ShareSeparator::Merge: return " ; ";
    case ShareSeparator::None: break;
    }
    return {};
}

ShareSeparator SeparatorBefore(std::string_view text, std::size_t at) {
    const std::string_view before = text.substr(0, std::min(at, text.size()));
    // Each separator ends in a line break or a blank: most places stand behind neither.
    if (before.empty() || (before.back() != '\n' && before.back() != ' ')) return ShareSeparator::None;
    for (const ShareSeparator s : {ShareSeparator::LineBreak, ShareSeparator::Merge, ShareSeparator::Comma})
        if (before.ends_with(SeparatorText(s))) return s;
    return ShareSeparator::None;
}

ShareSeparator SeparatorAfter(std::string_view text, std::size_t at) {
    const std::string_view after = text.substr(std::min(at, text.size()));
    for (const ShareSeparator s : {ShareSeparator::LineBreak, ShareSeparator::Merge, ShareSeparator::Comma})
        if (after.starts_with(SeparatorText(s))) return s;
    return ShareSeparator::None;
}

void JoinEventNote(std::string& notes) {
    if (!notes.empty()) notes += SeparatorText(ShareSeparator::Comma);
}

int EventNoteJoinRank(std::string_view notes, std::size_t at, std::size_t end) {
    if (SeparatorBefore(notes, at) != ShareSeparator::Comma) return 0;
    const std::string_view after = notes.substr(std::min(end, notes.size()));
    return after.empty() || after.starts_with(SeparatorText(ShareSeparator::LineBreak)) ? 2 : 1;
}

namespace {

// ReadShare's reading, for both of its forms: every pass over a person's lines reads the marks.
inline ShareMark UnpackShare(const TTagNode& line, TextShare& share, bool& separatorKnown) {
    separatorKnown = false;
    switch (KindOf(line)) {
    case kNoMark: return ShareMark::Missing;
    case kPlaced:
    case kPlacedBehindSeparator: break;
    default: return ShareMark::NoText;
    }
    separatorKnown = KindOf(line) == kPlacedBehindSeparator;
    share.start = static_cast<std::size_t>(line.Share >> kStartShift & kStartMax);
    share.end = static_cast<std::size_t>(line.Share >> kEndShift);
    share.separator = static_cast<ShareSeparator>(line.Share >> kSeparatorShift & 3);
    return ShareMark::Placed;
}

} // namespace

ShareMark ReadShare(const TTagNode& line, std::size_t& start, std::size_t& end) {
    TextShare share;
    bool known = false;
    const ShareMark mark = UnpackShare(line, share, known);
    if (mark == ShareMark::Placed) {
        start = share.start;
        end = share.end;
    }
    return mark;
}

ShareMark ReadShare(const TTagNode& line, TextShare& share, bool& separatorKnown) {
    return UnpackShare(line, share, separatorKnown);
}

void PlaceShare(TTagNode& line, std::size_t start, std::size_t end) { PlaceShare(line, start, end, ShareSeparator::None); }

void PlaceShare(TTagNode& line, std::size_t start, std::size_t end, ShareSeparator separator) {
    if (start > kStartMax || end > kEndMax || end < start) {
        line.Share = kNoMark;
        return;
    }
    // Behind no separator the two numbers say it all: read, they give none.
    const std::uint64_t kind = separator == ShareSeparator::None ? kPlaced : kPlacedBehindSeparator;
    line.Share = kind | static_cast<std::uint64_t>(separator) << kSeparatorShift |
                 static_cast<std::uint64_t>(start) << kStartShift | static_cast<std::uint64_t>(end) << kEndShift;
}

void MarkNoShare(TTagNode& line) { line.Share = kNoText; }

void TakeShareMarkLine(TTagNode& line, std::string_view value) {
    if (KindOf(line) != kNoMark) {
        line.Share = kTwoMarks;
        return;
    }
    line.Share = value.empty() ? kNoText : kMalformed;
    if (value.empty()) return;
    const char* p = value.data();
    const char* const last = p + value.size();
    std::size_t start = 0, end = 0;
    auto r = std::from_chars(p, last, start);
    if (r.ec != std::errc() || r.ptr == last || *r.ptr != ' ') return;
    r = std::from_chars(r.ptr + 1, last, end);
    if (r.ec != std::errc() || end < start || start > kStartMax || end > kEndMax) return;
    const bool three = r.ptr != last;
    unsigned separator = 0;
    if (three) {
        if (*r.ptr != ' ') return;
        r = std::from_chars(r.ptr + 1, last, separator);
        if (r.ec != std::errc() || r.ptr != last || separator > static_cast<unsigned>(ShareSeparator::Merge)) return;
    }
    PlaceShare(line, start, end, static_cast<ShareSeparator>(separator));
    // Three numbers name the separator, none among them, as a file may hold them.
    if (three) line.Share = (line.Share & ~kKindMask) | kPlacedBehindSeparator;
}

bool AppendShareMarkLineValue(const TTagNode& line, std::string& out) {
    TextShare share;
    bool known = false;
    switch (UnpackShare(line, share, known)) {
    case ShareMark::Missing: return false;
    // A wrong mark stays one: read again, the load finds the share anew and says so.
    case ShareMark::NoText:
        if (KindOf(line) != kNoText) out += " ?";
        return true;
    case ShareMark::Placed: break;
    }
    char text[64];
    std::size_t size = 0;
    const auto put = [&text, &size](std::size_t number) {
        text[size++] = ' ';
        size = static_cast<std::size_t>(std::to_chars(text + size, text + 40, number).ptr - text);
    };
    put(share.start);
    put(share.end);
    if (known) put(static_cast<unsigned>(share.separator));
    out.append(text, size);
    return true;
}

std::optional<std::string> ShareMarkLineValue(const TTagNode& line) {
    std::string value;
    if (!AppendShareMarkLineValue(line, value)) return std::nullopt;
    return value.empty() ? value : value.substr(1);
}

bool IsShareMark(const TTagNode& line) { return line.Tag.view() == kTextShareTag && !HoldsLiteralValue(line); }

namespace {

// The count of numbers a mark's value holds, each behind one blank (none for
// an empty value); -1 for a value of another form.
int NumbersInMarkValue(std::string_view value) {
    int count = 0;
    while (!value.empty()) {
        const std::size_t blank = value.find(' ');
        const std::string_view digits = value.substr(0, blank);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return -1;
        ++count;
        if (blank == std::string_view::npos) break;
        value.remove_prefix(blank + 1);
        if (value.empty()) return -1;
    }
    return count;
}

} // namespace

OlderFileMark OlderFileMarkLine(const TTagNode& line, bool aboveTakesShare) {
    if (!aboveTakesShare || line.Tag.view() != kTextShareTag || line.FirstChild) return OlderFileMark::Foreign;
    const std::string_view value = line.Value.view();
    // The earlier build wrote no value or two numbers; this one also three
    // numbers, and "?" for a mark that was wrong.
    switch (NumbersInMarkValue(value)) {
    case 0:
    case 2: return OlderFileMark::Earlier;
    case 3: return OlderFileMark::Own;
    default: return value == "?" ? OlderFileMark::Own : OlderFileMark::Foreign;
    }
}

void KeepForeignShareLines(TTagNode* tree) {
    const auto keep = [](TTagNode& line, bool top) {
        // Whether the line takes a share is asked before any mark below it is
        // taken for another program's, which would then count as a line below it.
        const bool takes = TakesShare(line, top);
        for (TagTreePtr* slot = &line.FirstChild; *slot;) {
            TTagNode& c = **slot;
            // Tags are compared as the import's hidden lines are: without regard to case.
            if (!SameReference(c.Tag.view(), kTextShareTag)) {
                slot = &c.NextSibling;
                continue;
            }
            // The earlier build's own mark (that build's import passed over
            // every such line of a GEDCOM file) is not trusted: it goes, and
            // the shares are derived anew. This build's, kept by the earlier
            // one, is checked as any mark.
            const OlderFileMark mark = OlderFileMarkLine(c, takes);
            if (mark == OlderFileMark::Foreign) {
                MarkLiteralValue(c);
                slot = &c.NextSibling;
                continue;
            }
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
            if (mark == OlderFileMark::Own) TakeShareMarkLine(line, gone->Value.view());
        }
    };
    for (TTagNode* n = tree; n; n = n->NextSibling.get()) {
        if (SameReference(n->Tag.view(), kTextShareTag)) MarkLiteralValue(*n);
        keep(*n, true);
        ForEachTagLine(n->FirstChild.get(), [&keep](TTagNode& line) { keep(line, false); });
    }
}

bool TakesShare(const TTagNode& line, bool top) {
    const std::string_view tag = line.Tag.view();
    if (top && (tag == "NOTE" || tag == "SOUR")) {
        // A line that holds nothing is never written: it shows nothing either.
        if (!line.Value.empty()) return true;
        for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get())
            if (!IsShareMark(*c)) return true;
        return false;
    }
    for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == kShownTextTag) return !c->Value.empty();
    return false;
}

void DropShares(TTagNode* tree) {
    ForEachTagLine(tree, [](TTagNode& n) { n.Share = kNoMark; });
}

bool NeedsShares(const TTagNode* tree) {
    for (const TTagNode* n = tree; n; n = n->NextSibling.get())
        if (TakesShare(*n, true) && KindOf(*n) == kNoMark) return true;
    bool needs = false;
    for (const TTagNode* n = tree; n && !needs; n = n->NextSibling.get())
        ForEachTagLine(n->FirstChild.get(), [&needs](const TTagNode& line) {
            needs = needs || (TakesShare(line, false) && KindOf(line) == kNoMark);
        });
    return needs;
}

bool ShareInNotes(const TTagNode& line) { return line.Tag.view() == "NOTE"; }

void DropEmptyConcLines(TTagNode& line) {
    for (TagTreePtr* slot = &line.FirstChild; *slot;) {
        if ((*slot)->Tag.view() == "CONC" && (*slot)->Value.empty() && !(*slot)->FirstChild) {
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
        } else {
            slot = &(*slot)->NextSibling;
        }
    }
}

bool ShowsSharedText(std::string_view field, std::string_view shown, std::string_view expected) {
    if (shown == expected) return true;
    if (StoredFormOf(expected) == StoredForm::Ascii) return false;
    bool lossless = false;
    const std::string same = StoredPieceInForm(expected, StoredFormOf(field), &lossless);
    return lossless && same == shown;
}

TextEdit DiffEdit(std::string_view before, std::string_view after) {
    std::size_t head = 0;
    const std::size_t most = std::min(before.size(), after.size());
    while (head < most && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < most - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    // A cut inside a letter of several bytes moves to the letter's start.
    while (head > 0 && head < before.size() && (static_cast<unsigned char>(before[head]) & 0xC0) == 0x80) --head;
    return {head, before.size() - head - tail, std::string(after.substr(head, after.size() - head - tail))};
}


namespace {

// Whether an edit of the bytes [a, b) (an insertion where they are one)
// changes what stands right before a share that begins at start: as many
// bytes as the longest separator. ahead: the edit's text comes to stand
// before the share, which an edit inside it from its start does not.
bool EditTouchesSeparator(std::size_t a, std::size_t b, std::size_t start, bool ahead) {
    return (a < start || (a == start && ahead)) && b + SeparatorText(ShareSeparator::Merge).size() > start;
}

} // namespace

TextEdit TrimmedEdit(std::string_view text, const TextEdit& edit) {
    if (edit.at > text.size() || edit.removed > text.size() - edit.at) return edit;
    TextEdit trimmed = DiffEdit(text.substr(edit.at, edit.removed), edit.inserted);
    trimmed.at += edit.at;
    trimmed.apart = edit.apart;
    return trimmed;
}

ShareEditResult EditSharedText(TPerson& person, bool notes, std::vector<TextShare>& shares,
                               const std::vector<TextEdit>& edits) {
    ShareEditResult result;
    OwnedText& field = notes ? person.Notes : person.Sources;
    std::string text = field.str();
    struct Moving {
        TextShare share;
        std::string before;
        bool changed = false, deleted = false, separatorTouched = false;
    };
    std::vector<Moving> moving;
    // A share past the end (a family file's cut) moves as any; its piece is what the text holds of it.
    for (const TextShare& s : shares)
        moving.push_back({s, s.start < text.size() ? text.substr(s.start, std::min(s.end, text.size()) - s.start) : ""});
    std::sort(moving.begin(), moving.end(), [](const Moving& a, const Moving& b) { return a.share.start < b.share.start; });
    // The last edit first: the earlier ones' places stay as given.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        // Only the bytes it changes: a hit's letters the replacement keeps touch no share.
        const TextEdit e = TrimmedEdit(text, *it);
        if (e.at > text.size() || e.removed > text.size() - e.at) continue;
        if (e.removed == 0 && e.inserted.empty()) continue;
        const std::size_t a = e.at, b = e.at + e.removed, size = e.inserted.size();
        text.replace(a, e.removed, e.inserted);
        result.textChanged = true;
        // The inserted bytes go to one share at most: the first that takes them.
        bool taken = false;
        for (Moving& m : moving) {
            std::size_t& s = m.share.start;
            std::size_t& t = m.share.end;
            if (m.deleted) continue;
            const auto shift = [&](std::size_t& p) { p = p - e.removed + size; };
            if (e.removed == 0) {
                // An insertion at an edge belongs to the share unless a line
                // break parts it from it.
                const bool breakAfter = !e.inserted.empty() && e.inserted.back() == '\n';
                const bool breakBefore = !e.inserted.empty() && (e.inserted.front() == '\r' || e.inserted.front() == '\n');
                if (a < s || (a == s && (breakAfter || s == t || e.apart || taken))) {
                    m.separatorTouched = m.separatorTouched || EditTouchesSeparator(a, b, s, true);
                    shift(s);
                    shift(t);
                } else if (a < t || (a == t && !breakBefore && !e.apart)) {
                    t += size;
                    m.changed = true;
                    taken = true;
                }
                continue;
            }
            if (b <= s) {
                m.separatorTouched = m.separatorTouched || EditTouchesSeparator(a, b, s, true);
                shift(s);
                shift(t);
                continue;
            }
            if (a >= t) continue;
            if (a <= s && b >= t && (size == 0 || a < s || b > t)) {
                m.deleted = true;
                continue;
            }
            m.separatorTouched = m.separatorTouched || EditTouchesSeparator(a, b, s, false);
            // A share the edit begins in takes the inserted bytes; one it
            // begins before takes them unless an earlier share did.
            const bool takes = s <= a || !taken;
            const std::size_t newStart = s <= a ? s : takes ? a : a + size;
            const std::size_t newEnd = t >= b ? t - e.removed + size : a + size;
            taken = taken || takes;
            s = newStart;
            t = newEnd;
            m.changed = true;
        }
    }
    field.assign(text);
    shares.clear();
    for (Moving& m : moving) {
        TTagNode& line = *m.share.line;
        if (m.deleted) {
            NoteDeletedWithText(&line);
            RemoveLine(person.TagTree, &line);
            ++result.deleted;
            continue;
        }
        // A share keeps the separator it is stored with unless an edit
        // changed the bytes before it: then it stands behind what the edit left.
        if (m.separatorTouched) m.share.separator = SeparatorBefore(text, m.share.start);
        PlaceShare(line, m.share.start, m.share.end, m.share.separator);
        shares.push_back(m.share);
        const std::string_view after =
            std::string_view(text).substr(std::min(m.share.start, text.size()), m.share.end - m.share.start);
        if (!m.changed || ShowsSharedText(text, after, m.before)) continue;
        ShowChangedText(line, m.before, after);
        result.changed.push_back(&line);
    }
    return result;
}

ShareEditResult EditSharedText(TPerson& person, bool notes, const std::vector<TextEdit>& edits) {
    std::vector<TextShare> shares = ReadFieldShares(person, notes, ShareRecordTexts(FileTagTree.get())).shares;
    return EditSharedText(person, notes, shares, edits);
}

bool SeparatorPartsPiece(ShareSeparator separator, bool notes, bool ownText) {
    return separator == ShareSeparator::LineBreak || (separator == ShareSeparator::Merge && !notes) ||
           (separator == ShareSeparator::Comma && ownText);
}

ShownPiece PartedShare(std::string_view text, const TextShare& share, bool notes, bool ownText) {
    return ShareWithSeparators(text, share, [notes, ownText](ShareSeparator s) { return SeparatorPartsPiece(s, notes, ownText); });
}

void CutPartedPiece(std::string& text, std::vector<TextShare>& shares, const ShownPiece& piece) {
    const std::size_t from = piece.lead ? piece.at - piece.lead : piece.at;
    const std::size_t size = piece.end - piece.at + (piece.lead ? piece.lead : piece.trail);
    RemoveShownPieceAt(text, piece);
    const auto moved = [from, size](std::size_t p) { return p <= from ? p : p >= from + size ? p - size : from; };
    for (TextShare& s : shares) {
        const bool touched = s.start >= from + size && EditTouchesSeparator(from, from + size, s.start, true);
        s.start = moved(s.start);
        s.end = moved(s.end);
        if (touched) s.separator = SeparatorBefore(text, s.start);
    }
}

TextEdit ShareCut(std::string_view text, const std::vector<TextShare>& shares, const TextShare& share) {
    const ShownPiece piece = ShareWithSeparators(text, share, [](ShareSeparator) { return true; });
    if (piece.lead > 0) return {share.start - piece.lead, share.end - share.start + piece.lead, {}};
    const auto next = std::find_if(shares.begin(), shares.end(), [&share](const TextShare& s) {
        return s.line != share.line && s.start > share.end;
    });
    std::size_t trail = piece.trail;
    if (next != shares.end() && next->start == share.end + SeparatorText(next->separator).size())
        trail = SeparatorText(next->separator).size();
    return {share.start, share.end - share.start + trail, {}};
}

namespace {

// The bytes of a's line that an edit of it into b keeps (the same before and
// after the change).
std::size_t KeptBytes(std::string_view a, std::string_view b) { return a.size() - DiffEdit(a, b).removed; }

// Text typed at the end of a piece (a line, a merged piece, an event's
// note) where the pieces after it are deleted whole, at the start of a piece
// where those before it are, or at both, is an edit for each: the text joins
// its piece, and the deleted pieces go whole with their shares. An edit
// whose removed bytes begin with a separator and end where the text or a
// separator does (or begin where the text or a separator ends and end with
// one) is such, as is one whose edges a letter alike moved off a separator.
std::vector<TextEdit> NonEmpty(std::vector<TextEdit> edits) {
    std::erase_if(edits, [](const TextEdit& e) { return e.removed == 0 && e.inserted.empty(); });
    return edits;
}

std::vector<TextEdit> TypedBeside(std::string_view before, TextEdit e);

// The length of the separator that begins text at p, and of the one that ends there.
std::size_t SeparatorLengthAt(std::string_view text, std::size_t p) { return SeparatorText(SeparatorAfter(text, p)).size(); }
std::size_t SeparatorLengthBefore(std::string_view text, std::size_t p) {
    return SeparatorText(SeparatorBefore(text, p)).size();
}

std::vector<TextEdit> TypedBesideDeletedPieces(std::string_view before, TextEdit e) {
    const auto lengthAt = [before](std::size_t p) { return SeparatorLengthAt(before, p); };
    const auto lengthBefore = [before](std::size_t p) { return SeparatorLengthBefore(before, p); };
    if (e.removed == 0) return {std::move(e)};
    // A piece the edit cuts at its edge to half its letters or fewer is
    // taken out whole, the letters it keeps typed in its place.
    const auto pieceStart = [&](std::size_t p) {
        while (p > 0 && !lengthBefore(p)) --p;
        return p;
    };
    const auto pieceEnd = [&](std::size_t p) {
        while (p < before.size() && !lengthAt(p)) ++p;
        return p;
    };
    // An edge within a separator cuts no piece: TypedBeside takes it.
    const auto withinSeparator = [&](std::size_t p) {
        for (std::size_t m = 1; m < 3 && m <= p; ++m)
            if (lengthAt(p - m) > m) return true;
        return false;
    };
    TextEdit whole = e;
    if (const std::size_t start = pieceStart(whole.at), end = pieceEnd(whole.at);
        !withinSeparator(whole.at) && start < whole.at && end < whole.at + whole.removed &&
        2 * (whole.at - start) <= end - start) {
        whole.inserted.insert(0, before.substr(start, whole.at - start));
        whole.removed += whole.at - start;
        whole.at = start;
    }
    if (const std::size_t cut = whole.at + whole.removed, start = pieceStart(cut), end = pieceEnd(cut);
        !withinSeparator(cut) && start > whole.at && cut < end && 2 * (end - cut) <= end - start) {
        whole.inserted += before.substr(cut, end - cut);
        whole.removed = end - whole.at;
    }
    if (!whole.inserted.empty() && whole.removed != e.removed) {
        std::vector<TextEdit> edits = TypedBeside(before, std::move(whole));
        if (edits.size() > 1) return edits;
    }
    if (e.inserted.empty()) return {std::move(e)};
    return TypedBeside(before, std::move(e));
}

// The edits of TypedBesideDeletedPieces, for an edit whose edges cut no piece
// short; the edit alone where it types beside no pieces deleted whole.
std::vector<TextEdit> TypedBeside(std::string_view before, TextEdit e) {
    constexpr std::size_t kLongest = 3; // " ; "
    const auto lengthAt = [before](std::size_t p) { return SeparatorLengthAt(before, p); };
    const auto lengthBefore = [before](std::size_t p) { return SeparatorLengthBefore(before, p); };
    const auto apart = [](std::string_view typed) { return typed.find_first_of("\r\n") == std::string_view::npos; };
    const std::size_t from = e.at, to = e.at + e.removed;
    // At both: the typed text holds the separator the deleted pieces begin with once.
    if (const std::size_t lead = lengthAt(from), trail = lengthBefore(to); lead && trail && lead + trail < e.removed) {
        const std::size_t cut = e.inserted.find(before.substr(from, lead));
        if (cut != std::string::npos && apart(std::string_view(e.inserted).substr(0, cut)) &&
            apart(std::string_view(e.inserted).substr(cut + lead)))
            return NonEmpty({{from, 0, e.inserted.substr(0, cut)}, {from + lead, e.removed - lead, {}},
                             {to, 0, e.inserted.substr(cut + lead)}});
    }
    if (!apart(e.inserted)) return {std::move(e)};
    // Bytes of a separator the edit's edge kept as alike belong to the edit.
    for (std::size_t m = 0; m <= kLongest && m <= from; ++m) {
        const std::size_t at = from - m, lead = lengthAt(at), next = lengthAt(to);
        if (!lead || (m > 0 && m >= lead) || lead > to - at || !(to == before.size() || next)) continue;
        // The deleted pieces go with the separator after them where it is the
        // one before them: a share going on past them keeps its start.
        const std::size_t shift = before.substr(at, next) == before.substr(to, next) ? next : 0;
        return {{at, 0, std::string(before.substr(at, m)) + e.inserted}, {at + shift, to - at, {}}};
    }
    for (std::size_t m = 0; m <= kLongest && to + m <= before.size(); ++m) {
        const std::size_t end = to + m, trail = lengthBefore(end);
        if (!trail || (m > 0 && m >= trail) || trail > end - from || !(from == 0 || lengthBefore(from))) continue;
        return {{from, end - from, {}}, {end, 0, e.inserted + std::string(before.substr(to, m))}};
    }
    return {std::move(e)};
}

// The edit whole in the text before, as one edit in each place it changes
// along the lines both texts keep (the longest such run), so that a change
// of two lines is no change of what lies between them.
std::vector<TextEdit> LineEdits(std::string_view before, const TextEdit& whole) {
    const std::vector<std::string_view> was = SplitLines(before.substr(whole.at, whole.removed));
    const std::vector<std::string_view> now = SplitLines(whole.inserted);
    if (was.size() == 1 && now.size() == 1) return TypedBesideDeletedPieces(before, whole);
    // Lines both texts hold, in order (the longest such run), so that lines
    // changed at two places leave the lines between them, and their shares, alone.
    const std::size_t n = was.size(), m = now.size();
    if (n * m > 1'000'000) return {whole};
    std::vector<std::size_t> start(n + 1, whole.at); // where each line of was begins in before
    for (std::size_t i = 0; i < n; ++i) start[i + 1] = start[i] + was[i].size() + 2;
    // The first and last lines of was and now go on with the text the edit
    // leaves before and after it: whole, they are the lines the user sees.
    const std::size_t wholeEnd = whole.at + whole.removed;
    const std::size_t lineStart = [&] {
        const std::size_t p = before.substr(0, whole.at).rfind("\r\n");
        return p == std::string_view::npos ? 0 : p + 2;
    }();
    const std::size_t lineEnd = std::min(before.find("\r\n", wholeEnd), before.size());
    const std::string_view head = before.substr(lineStart, whole.at - lineStart);
    const std::string_view tail = before.substr(wholeEnd, lineEnd - wholeEnd);
    // Alike lines: the first and last go on with head and tail, and match
    // only one another's.
    const auto same = [&](std::size_t i, std::size_t j) {
        return was[i] == now[j] && (head.empty() || (i == 0) == (j == 0)) &&
               (tail.empty() || (i + 1 == n) == (j + 1 == m));
    };
    std::vector<std::uint32_t> common((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[at(i, j)] = same(i, j) ? common[at(i + 1, j + 1)] + 1
                                          : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
    const auto cutsBreak = [before](std::size_t p) {
        return p > 0 && p < before.size() && before.substr(p - 1, 2) == "\r\n";
    };
    const bool wholeLines = !cutsBreak(whole.at) && !cutsBreak(wholeEnd);
    const auto fullLine = [&](const std::vector<std::string_view>& lines, std::size_t k) {
        std::string line(k == 0 ? head : std::string_view());
        line.append(lines[k]);
        if (k + 1 == lines.size()) line.append(tail);
        return line;
    };
    const auto fullStart = [&](std::size_t k) { return k == 0 ? lineStart : start[k]; };
    const auto fullEnd = [&](std::size_t k) { return k + 1 == n ? lineEnd : start[k] + was[k].size(); };
    const auto joinedFull = [&](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t j = from; j < to; ++j) {
            if (j > from) text += "\r\n";
            text += fullLine(now, j);
        }
        return text;
    };
    const auto joined = [&now](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t j = from; j < to; ++j) {
            if (j > from) text += "\r\n";
            text.append(now[j]);
        }
        return text;
    };
    std::vector<TextEdit> edits;
    const auto push = [&edits](TextEdit e, std::size_t offset) {
        e.at += offset;
        if (e.removed || !e.inserted.empty()) edits.push_back(std::move(e));
    };
    const auto pushTyped = [&](TextEdit e, std::size_t offset) {
        e.at += offset;
        for (TextEdit& t : TypedBesideDeletedPieces(before, std::move(e))) push(std::move(t), 0);
    };
    // Lines of was that keep too few letters to be any line of now taken out,
    // and the lines of now put in (beside the kept line before, prev, else
    // before the next); as many lines as many, each edited.
    const auto replaceLines = [&](std::size_t k0, std::size_t k1, std::size_t l0, std::size_t l1, std::size_t prev) {
        if (k1 - k0 == l1 - l0) {
            for (std::size_t k = k0; k < k1; ++k)
                pushTyped(DiffEdit(fullLine(was, k), fullLine(now, l0 + k - k0)), fullStart(k));
            return;
        }
        if (l0 < l1 && prev != n) edits.push_back({fullEnd(prev), 0, "\r\n" + joinedFull(l0, l1)});
        if (k0 < k1) { // with the line break after them, or else the one before them
            if (k1 < n || lineEnd < before.size())
                edits.push_back({fullStart(k0), (k1 < n ? start[k1] : lineEnd + 2) - fullStart(k0), {}});
            else
                edits.push_back({fullEnd(k0 - 1), fullEnd(k1 - 1) - fullEnd(k0 - 1), {}});
        }
        if (l0 < l1 && prev == n) edits.push_back({fullStart(k1), 0, joinedFull(l0, l1) + "\r\n"});
    };
    // A hunk whose count of lines changes. One edit from its first to its
    // last changed byte, unless that types text and leaves a line a few of
    // its letters (half or less): then each line of was that keeps at least half its letters
    // in a line of now is that line edited (the pairs keeping the most), and
    // the others are taken out or put in whole, so that a line typed beside
    // and a line deleted stay two edits.
    const auto unevenHunk = [&](std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1) {
        const std::size_t end = start[i1] - 2;
        TextEdit one = DiffEdit(before.substr(start[i0], end - start[i0]), joined(j0, j1));
        const std::size_t cutFrom = start[i0] + one.at, cutTo = cutFrom + one.removed;
        bool lineMostlyCut = false;
        for (std::size_t k = i0; k < i1 && !lineMostlyCut; ++k) {
            const std::size_t from = std::max(cutFrom, start[k]), to = std::min(cutTo, start[k] + was[k].size());
            const std::size_t size = fullLine(was, k).size(), kept = size - (to > from ? to - from : 0);
            lineMostlyCut = kept > 0 && 2 * kept <= size;
        }
        const std::size_t rows = i1 - i0, cols = j1 - j0;
        // Bytes taken out and nothing typed are that one edit, whatever letters the rest shares.
        if (!lineMostlyCut || one.inserted.empty() || !wholeLines || rows * cols > 10'000)
            return pushTyped(std::move(one), start[i0]);
        std::vector<std::size_t> keeps(rows * cols, 0), best((rows + 1) * (cols + 1), 0);
        for (std::size_t k = 0; k < rows; ++k) {
            const std::string line = fullLine(was, i0 + k);
            for (std::size_t l = 0; l < cols; ++l) {
                const std::size_t kept = KeptBytes(line, fullLine(now, j0 + l));
                if (kept > 0 && 2 * kept >= line.size()) keeps[k * cols + l] = kept;
            }
        }
        const auto cell = [cols](std::size_t k, std::size_t l) { return k * (cols + 1) + l; };
        for (std::size_t k = rows; k-- > 0;)
            for (std::size_t l = cols; l-- > 0;) {
                const std::size_t kept = keeps[k * cols + l];
                best[cell(k, l)] = std::max({best[cell(k + 1, l)], best[cell(k, l + 1)],
                                             kept ? kept + best[cell(k + 1, l + 1)] : 0});
            }
        if (best[cell(0, 0)] == 0) return pushTyped(std::move(one), start[i0]);
        std::size_t k = 0, l = 0, prev = n;
        for (std::size_t pk = 0, pl = 0; pk < rows && pl < cols;) {
            const std::size_t kept = keeps[pk * cols + pl];
            if (kept && best[cell(pk, pl)] == kept + best[cell(pk + 1, pl + 1)]) {
                replaceLines(i0 + k, i0 + pk, j0 + l, j0 + pl, prev);
                pushTyped(DiffEdit(fullLine(was, i0 + pk), fullLine(now, j0 + pl)), fullStart(i0 + pk));
                prev = i0 + pk;
                k = ++pk;
                l = ++pl;
            } else if (best[cell(pk + 1, pl)] >= best[cell(pk, pl + 1)]) {
                ++pk;
            } else {
                ++pl;
            }
        }
        replaceLines(i0 + k, i1, j0 + l, j1, prev);
    };
    const auto hunk = [&](std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1) {
        if (i1 - i0 == j1 - j0) {
            for (std::size_t k = 0; k < i1 - i0; ++k) pushTyped(DiffEdit(was[i0 + k], now[j0 + k]), start[i0 + k]);
        } else if (i0 == i1) { // lines added
            if (i0 < n) edits.push_back({start[i0], 0, joined(j0, j1) + "\r\n"});
            else edits.push_back({start[n] - 2, 0, "\r\n" + joined(j0, j1)});
        } else if (j0 == j1) { // lines taken out
            // A line cut from the middle to its end whose start, half its
            // letters or fewer, goes on in the next line: the line is taken
            // out whole and those letters typed at the next line's start.
            if (i0 == 0 && i1 < n && !head.empty() && 2 * head.size() <= fullLine(was, 0).size()) {
                edits.push_back({lineStart, start[i1] - lineStart, {}});
                edits.push_back({start[i1], 0, std::string(head)});
            } else if (i1 < n) {
                edits.push_back({start[i0], start[i1] - start[i0], {}});
            } else if (i0 > 0) {
                edits.push_back({start[i0] - 2, start[n] - start[i0], {}});
            } else {
                edits.push_back({start[0], start[n] - 2 - start[0], {}});
            }
        } else {
            unevenHunk(i0, i1, j0, j1);
        }
    };
    std::size_t i = 0, j = 0, i0 = 0, j0 = 0;
    while (i < n || j < m) {
        if (i < n && j < m && same(i, j) && common[at(i, j)] == common[at(i + 1, j + 1)] + 1) {
            if (i0 < i || j0 < j) hunk(i0, i, j0, j);
            i0 = ++i;
            j0 = ++j;
        } else if (j < m && (i == n || common[at(i, j + 1)] >= common[at(i + 1, j)])) {
            ++j;
        } else {
            ++i;
        }
    }
    if (i0 < n || j0 < m) hunk(i0, n, j0, m);
    return edits;
}

} // namespace

ShareEditResult SetSharedText(TPerson& person, bool notes, std::vector<TextShare>& shares, std::string_view text) {
    const OwnedText& field = notes ? person.Notes : person.Sources;
    const std::string_view before = field.view();
    if (before == text) return {};
    TextEdit edit = DiffEdit(before, text);
    // A line added or taken out beside a like one could be either: of the
    // places that give the same text, the one that cuts into fewest shares
    // (a share taken out whole goes with its line, uncut).
    if ((edit.removed == 0) != edit.inserted.empty()) {
        const auto touched = [&shares](const TextEdit& e) {
            std::size_t count = 0;
            for (const TextShare& s : shares)
                count += e.removed ? e.at < s.end && e.at + e.removed > s.start && (e.at > s.start || e.at + e.removed < s.end)
                                   : e.at > s.start && e.at < s.end;
            return count;
        };
        TextEdit best = edit, at = edit;
        std::size_t fewest = touched(edit);
        while (fewest > 0 && at.at > 0) {
            const char last = at.removed ? before[at.at + at.removed - 1] : at.inserted.back();
            if (before[at.at - 1] != last) break;
            --at.at;
            if (!at.inserted.empty()) at.inserted = last + at.inserted.substr(0, at.inserted.size() - 1);
            if (const std::size_t count = touched(at); count < fewest) {
                fewest = count;
                best = at;
            }
        }
        edit = std::move(best);
    }
    return EditSharedText(person, notes, shares, LineEdits(before, edit));
}

ShareEditResult SetSharedText(TPerson& person, bool notes, std::string_view text) {
    std::vector<TextShare> shares = ReadFieldShares(person, notes, ShareRecordTexts(FileTagTree.get())).shares;
    return SetSharedText(person, notes, shares, text);
}

bool RemoveLine(TagTreePtr& tree, const TTagNode* line) {
    std::unordered_map<const TTagNode*, TTagNode*> parentOf;
    std::vector<std::pair<TTagNode*, TTagNode*>> todo;
    if (tree) todo.push_back({tree.get(), nullptr});
    bool found = false;
    while (!todo.empty() && !found) {
        const auto [n, parent] = todo.back();
        todo.pop_back();
        parentOf[n] = parent;
        found = n == line;
        if (n->NextSibling) todo.push_back({n->NextSibling.get(), parent});
        if (n->FirstChild) todo.push_back({n->FirstChild.get(), n});
    }
    if (!found) return false;
    // A line without value left with nothing below it goes too, as a file
    // read again would not keep it.
    for (const TTagNode* gone = line;;) {
        TTagNode* const parent = parentOf[gone];
        TagTreePtr* slot = parent ? &parent->FirstChild : &tree;
        while (slot->get() != gone) slot = &(*slot)->NextSibling;
        TagTreePtr taken = std::move(*slot);
        *slot = std::move(taken->NextSibling);
        if (!parent || !parent->Value.empty() || parent->FirstChild) return true;
        gone = parent;
    }
}

// The groups of a pointer's own lines: its value is the record's text.
std::vector<std::vector<TTagNode*>> CitationOwnGroups(TTagNode& line, std::string& joined) {
    std::vector<std::vector<TTagNode*>> groups = TextLineGroups(line, joined);
    if (!LooksLikeGedcomPointer(line.Value.view()) || HoldsLiteralValue(line) || groups.empty() ||
        groups.front().front() != &line)
        return groups;
    groups.erase(groups.begin());
    joined.erase(0, std::min(joined.size(), line.Value.size() + (groups.empty() ? 0 : 2)));
    return groups;
}

std::string CitationOwnText(TTagNode& line) {
    std::string joined;
    CitationOwnGroups(line, joined);
    return joined;
}

void DropCitationOwnText(TTagNode& line) {
    std::string joined;
    std::unordered_set<const TTagNode*> own;
    for (const std::vector<TTagNode*>& group : CitationOwnGroups(line, joined)) own.insert(group.begin(), group.end());
    const auto drop = [&own](auto& self, TagTreePtr& first) -> void {
        for (TagTreePtr* slot = &first; *slot;) {
            TTagNode& n = **slot;
            const bool held = n.FirstChild != nullptr;
            self(self, n.FirstChild);
            if (own.count(&n)) n.Value.assign(std::string_view());
            // A line of the text goes, and one left without value and lines below.
            if (n.Value.empty() && !n.FirstChild && (own.count(&n) || held)) {
                TagTreePtr gone = std::move(*slot);
                *slot = std::move(gone->NextSibling);
                continue;
            }
            slot = &n.NextSibling;
        }
    };
    drop(drop, line.FirstChild);
}

std::vector<std::string> LinesBeyondItsText(const TTagNode& line, const ShareRecordTexts* records) {
    // A citation's own text shows its page and notes: they go with the text.
    std::unordered_set<const TTagNode*> shown;
    if (!LooksLikeGedcomPointer(line.Value.view()) || HoldsLiteralValue(line) || ShownTextOf(const_cast<TTagNode&>(line))) {
        std::string joined;
        for (const std::vector<TTagNode*>& group : TextLineGroups(const_cast<TTagNode&>(line), joined))
            shown.insert(group.begin(), group.end());
    }
    std::vector<std::string> below;
    for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get()) {
        std::string lines;
        const auto add = [&](const TTagNode& n) {
            if (IsHiddenTag(n.Tag.view()) || shown.count(&n) || (n.Value.empty() && n.FirstChild)) return;
            lines.append(n.Tag.view()).append(" ");
            const std::string* text = records && LooksLikeGedcomPointer(n.Value.view()) && !HoldsLiteralValue(n)
                                          ? records->Text(n.Value.view(), n.Tag.view() == "NOTE")
                                          : nullptr;
            if (text) lines.append("record ").append(*text);
            else lines.append(n.Value.view());
            lines.append("\n");
        };
        add(*c);
        ForEachTagLine(c->FirstChild.get(), add);
        if (!lines.empty()) below.push_back(std::move(lines));
    }
    std::sort(below.begin(), below.end());
    return below;
}

bool ShowCitationOwnText(TTagNode& line, std::string_view after) {
    std::string joined;
    const std::vector<std::vector<TTagNode*>> groups = CitationOwnGroups(line, joined);
    const std::vector<std::string_view> was = SplitLines(joined), now = SplitLines(after);
    if (was.size() != now.size() || groups.size() != was.size()) return false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (was[i] == now[i]) continue;
        groups[i].front()->Value.assign(now[i]);
        for (std::size_t k = 1; k < groups[i].size(); ++k) groups[i][k]->Value.assign(std::string_view());
    }
    return true;
}

namespace {

std::string UpperAsciiReference(std::string_view reference) {
    std::string upper(reference);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// A line's own text: its value and its CONT and CONC lines, as a reader joins them.
std::string OwnLinesText(const TTagNode& line) {
    std::string text = line.Value.str();
    for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get()) {
        if (c->Tag.view() == "CONT") text += "\r\n";
        else if (c->Tag.view() != "CONC") continue;
        text.append(c->Value.view());
    }
    return text;
}

bool IsPointerLine(const TTagNode& line) { return LooksLikeGedcomPointer(line.Value.view()) && !HoldsLiteralValue(line); }

} // namespace

// The key of a record's text: the kind's letter before the reference in upper case.
std::string RecordTextKey(bool notes, std::string_view reference) {
    return (notes ? "N" : "S") + UpperAsciiReference(reference);
}

ShareRecordTexts::ShareRecordTexts(const TTagNode* records) {
    std::unordered_set<std::string> seen;
    for (const TTagNode* n = records; n; n = n->NextSibling.get()) {
        const std::string_view type = n->Value.view().substr(0, 4);
        if (!LooksLikeGedcomPointer(n->Tag.view()) || (type != "NOTE" && type != "SOUR")) continue;
        std::string key = RecordTextKey(type == "NOTE", n->Tag.view());
        // The first record of a reference is the one the import shows and the export names.
        if (!seen.insert(key).second) continue;
        for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get())
            if (c->Tag.view() == kShownTextTag) texts_[key] = c->Value.str();
    }
}

const std::string* ShareRecordTexts::Text(std::string_view reference, bool notes) const {
    const auto it = texts_.find(RecordTextKey(notes, reference));
    return it == texts_.end() ? nullptr : &it->second;
}

namespace {

// What a line stands for: its shown text, else its pointer's record's text
// (recordText), else its own value with its CONT and CONC lines, which for a
// pointer to no record of its kind is the reference the import left.
std::string StandsFor(const TTagNode& line, const TTagNode* shown, const std::string* recordText) {
    if (shown && !shown->Value.empty()) return shown->Value.str();
    if (IsPointerLine(line) && recordText) return *recordText;
    return OwnLinesText(line);
}

const std::string* RecordTextOf(const TTagNode& line, const ShareRecordTexts& records) {
    return IsPointerLine(line) ? records.Text(line.Value.view(), ShareInNotes(line)) : nullptr;
}

} // namespace

ShownPiece UnclaimedPiece(TTagNode& line, std::string_view text, const std::vector<TextShare>& shares,
                          const ShareRecordTexts& records) {
    // A pointer to no record of its kind is left out by the export, its text
    // the person's: a reference the text shows is a literal's or a further pointer's.
    const std::string* recordText = RecordTextOf(line, records);
    if (IsPointerLine(line) && !recordText) return {};
    const TTagNode* shown = ShownTextOf(line);
    const std::string expected = StandsFor(line, shown, recordText);
    if (expected.empty()) return {};
    std::vector<std::pair<std::size_t, std::size_t>> taken;
    taken.reserve(shares.size());
    for (const TextShare& s : shares) taken.emplace_back(s.start, s.end);
    // A line with a shown text (an event's note or citation) may stand behind ", ", as the import joins it.
    const bool ownText = shown && !shown->Value.empty();
    return FindShownPiece(text, expected, ShownPieceSearch{!ShareInNotes(line), ownText, 0, &taken});
}

FieldShares ReadFieldShares(TTagNode* tree, bool notes, std::string_view text, const ShareRecordTexts& records) {
    FieldShares out;
    struct Read {
        TextShare share;
        bool reference = false; // shows the reference of a further pointer
    };
    std::vector<Read> read;
    std::vector<TTagNode*> showingNothing;
    const auto fault = [&out](TTagNode& line, std::string why) { out.faults.push_back({&line, std::move(why)}); };
    ForEachTagLine(tree, [&](TTagNode& line) {
        if ((line.Tag.view() != "NOTE" && line.Tag.view() != "SOUR") || ShareInNotes(line) != notes) return;
        if (KindOf(line) == kNoMark) return;
        if (KindOf(line) == kTwoMarks) return fault(line, "two marks");
        Read r{TextShare{&line}};
        bool known = false;
        if (ReadShare(line, r.share, known) != ShareMark::Placed) {
            if (KindOf(line) == kMalformed) fault(line, "malformed mark");
            else showingNothing.push_back(&line);
            return;
        }
        const TextShare& s = r.share;
        const TTagNode* shown = ShownTextOf(line);
        const std::string* recordText = RecordTextOf(line, records);
        // The separator stored, or the one the text holds before it for a mark without one.
        const auto behindItsSeparator = [&] {
            if (!known) r.share.separator = SeparatorBefore(text, s.start);
            return !known || s.separator == SeparatorBefore(text, s.start);
        };
        if (s.end > text.size()) {
            // Cut off (a family file's cut, moved by later edits like any
            // share): as long as what the line stands for, of which the text
            // ends with the start, or before it begins.
            const std::string expected = StandsFor(line, shown, recordText);
            const std::string_view left = s.start < text.size() ? text.substr(s.start) : std::string_view();
            if (expected.empty() || s.end - s.start != expected.size() ||
                std::string_view(expected).substr(0, left.size()) != left)
                return fault(line, "past the end");
            if (!left.empty() && !behindItsSeparator()) return fault(line, "behind another separator");
            read.push_back(r);
            return;
        }
        if (!behindItsSeparator()) return fault(line, "behind another separator");
        const std::string_view piece = text.substr(s.start, s.end - s.start);
        bool shows = false;
        if (shown && !shown->Value.empty()) {
            // A pointer's shown text is its record's text (a citation's page
            // after it): one the record no longer begins is the line's own, not
            // what a reader of the pointer shows.
            shows = ShowsSharedText(text, piece, shown->Value.view()) &&
                    (!IsPointerLine(line) || !recordText || shown->Value.view().starts_with(*recordText));
        } else if (IsPointerLine(line) && recordText) {
            shows = !recordText->empty() && ShowsSharedText(text, piece, *recordText);
            r.reference = !shows && SameReference(piece, line.Value.view());
            shows = shows || r.reference;
        } else {
            shows = ShowsSharedText(text, piece, OwnLinesText(line));
        }
        if (!shows) return fault(line, "shows \"" + std::string(piece) + "\", not its line's text");
        read.push_back(r);
    });
    std::stable_sort(read.begin(), read.end(), [](const Read& a, const Read& b) { return a.share.start < b.share.start; });
    std::size_t last = 0;
    std::vector<Read> apart;
    for (const Read& r : read) {
        if (r.share.start < last) {
            fault(*r.share.line, "overlaps the share before it");
            continue;
        }
        last = r.share.end;
        apart.push_back(r);
    }
    // A further pointer shows its record's reference only where another
    // share shows the record's text.
    for (const Read& r : apart) {
        const bool held = !r.reference || std::any_of(apart.begin(), apart.end(), [&r](const Read& o) {
            return !o.reference && IsPointerLine(*o.share.line) &&
                   SameReference(o.share.line->Value.view(), r.share.line->Value.view());
        });
        if (held) out.shares.push_back(r.share);
        else fault(*r.share.line, "shows a reference, but no share its record's text");
    }
    // A mark without text hides nothing the field shows apart from every
    // share; of two lines that stand for one such piece, the first hides it.
    if (showingNothing.empty()) return out;
    std::vector<TextShare> claimed = out.shares;
    for (TTagNode* line : showingNothing)
        if (const ShownPiece at = UnclaimedPiece(*line, text, claimed, records)) {
            fault(*line, "shows nothing, but the text shows its line's text");
            claimed.push_back(TextShare{line, at.at, at.end});
        }
    return out;
}

FieldShares ReadFieldShares(TPerson& person, bool notes, const ShareRecordTexts& records) {
    return ReadFieldShares(person.TagTree.get(), notes, (notes ? person.Notes : person.Sources).view(), records);
}

std::string ShareFaults(TPerson& person, const ShareRecordTexts& records) {
    std::string faults;
    for (const bool notes : {true, false})
        for (const ShareFault& f : ReadFieldShares(person, notes, records).faults)
            faults += f.line->Tag.str() + " " + f.line->Value.str() + ": " + f.why + "\n";
    return faults;
}

std::string ShareFaults(TPerson& person) { return ShareFaults(person, ShareRecordTexts(FileTagTree.get())); }

namespace {

// The persons of the chain from first on.
std::vector<TPerson*> PersonsFrom(TPerson* first) {
    std::vector<TPerson*> persons;
    for (TPerson* p = first; p; p = p->Next) persons.push_back(p);
    return persons;
}

std::vector<TPerson*> FamilyPersons() { return PersonsFrom(FamilyList ? GetFirstPerson(FamilyList) : nullptr); }

} // namespace

#ifndef NDEBUG

namespace {

// Lines EditSharedText took out with their whole text while a check runs
// (a check of the user's edits lets them go), and the checks running.
std::vector<const TTagNode*>& LinesDeletedWithText() {
    static std::vector<const TTagNode*> lines;
    return lines;
}
int checksRunning = 0;
std::size_t checkRuns = 0;

// Calls visit(line, top) on every line of the person's tree.
template <class Visit>
void ForEachPersonLine(const TPerson& p, Visit&& visit) {
    for (const TTagNode* n = p.TagTree.get(); n; n = n->NextSibling.get()) {
        visit(*n, true);
        ForEachTagLine(n->FirstChild.get(), [&visit](const TTagNode& line) { visit(line, false); });
    }
}

// What a kept line stands for: a pointer's record's text (a renamed or copied
// pointer stands for the same), else its value with its continuation lines.
std::string StandsFor(const TTagNode& line, const ShareRecordTexts& records) {
    if (LooksLikeGedcomPointer(line.Value.view()) && !HoldsLiteralValue(line)) {
        const std::string* text = records.Text(line.Value.view(), ShareInNotes(line));
        return text ? "record " + *text : "reference " + UpperAsciiReference(line.Value.view());
    }
    std::string joined;
    TextLineGroups(const_cast<TTagNode&>(line), joined);
    return joined;
}

// A line whose mark failed as a pass may have copied it: its line, mark and lines below.
std::string FailedLineKey(const TTagNode& line) {
    const std::optional<std::string> mark = ShareMarkLineValue(line);
    std::string key = line.Tag.str() + " " + line.Value.str() + " [" + mark.value_or("") + "]\n";
    ForEachTagLine(line.FirstChild.get(), [&key](const TTagNode& n) {
        key.append(n.Tag.view()).append(" ").append(n.Value.view()).append("\n");
    });
    return key;
}

// A kept line with lines below it, as it stood before a pass.
struct KeptLine {
    const TPerson* person = nullptr; // compared only: the pass may have freed it
    const TTagNode* line = nullptr;
    std::string who, tag, stands;
    std::vector<std::string> below;
};

} // namespace

struct WrittenSharesCheck::Before {
    SharesWriter writer = SharesWriter::Pass;
    std::vector<TPerson*> persons;
    std::size_t deletedFrom = 0;
    std::unordered_set<const TTagNode*> failing;                            // lines whose marks failed
    std::vector<std::pair<const TTagNode*, std::string>> failed;           // those with their lines and marks
    std::vector<KeptLine> kept;
};

WrittenSharesCheck::WrittenSharesCheck(const std::vector<TPerson*>& persons, SharesWriter writer)
    : before_(std::make_unique<Before>()) {
    ++checksRunning;
    before_->writer = writer;
    before_->persons = persons;
    before_->deletedFrom = LinesDeletedWithText().size();
    const ShareRecordTexts records(FileTagTree.get());
    for (TPerson* p : persons) {
        if (!p || !p->TagTree) continue;
        for (const bool notes : {true, false})
            for (const ShareFault& f : ReadFieldShares(*p, notes, records).faults) {
                before_->failing.insert(f.line);
                before_->failed.emplace_back(f.line, FailedLineKey(*f.line));
            }
        ForEachPersonLine(*p, [&](const TTagNode& line, bool top) {
            if (!TakesShare(line, top)) return;
            std::vector<std::string> below = LinesBeyondItsText(line, &records);
            if (below.empty()) return;
            before_->kept.push_back({p, &line, p->GivenNames.str(), line.Tag.str(), StandsFor(line, records), std::move(below)});
        });
    }
}
WrittenSharesCheck::WrittenSharesCheck(SharesWriter writer) : WrittenSharesCheck(FamilyPersons(), writer) {}
WrittenSharesCheck::WrittenSharesCheck(SharesWriter writer, const std::function<bool(const TPerson*)>& going)
    : WrittenSharesCheck(
          [&going] {
              std::vector<TPerson*> left = FamilyPersons();
              std::erase_if(left, going);
              return left;
          }(),
          writer) {}
WrittenSharesCheck::~WrittenSharesCheck() {
    if (--checksRunning == 0) LinesDeletedWithText().clear();
}

std::string WrittenSharesCheck::Faults(const std::vector<TPerson*>& persons) const {
    ++checkRuns;
    const ShareRecordTexts records(FileTagTree.get());
    std::unordered_set<const TTagNode*> present;
    std::unordered_set<const TPerson*> left;
    for (TPerson* p : persons) {
        if (!p) continue;
        left.insert(p);
        ForEachPersonLine(*p, [&present](const TTagNode& line, bool) { present.insert(&line); });
    }
    std::string faults;
    // A mark fails that failed before (its line in no share, left as it was,
    // perhaps moved to another person or copied); any other is the pass's.
    std::vector<std::pair<const TTagNode*, std::string>> copies = before_->failed;
    std::erase_if(copies, [&present](const auto& f) { return present.count(f.first) > 0; });
    for (TPerson* p : persons) {
        if (!p || !p->TagTree) continue;
        for (const bool notes : {true, false})
            for (const ShareFault& f : ReadFieldShares(*p, notes, records).faults) {
                if (before_->failing.count(f.line)) continue;
                const std::string key = FailedLineKey(*f.line);
                const auto copy = std::find_if(copies.begin(), copies.end(), [&key](const auto& c) { return c.second == key; });
                if (copy != copies.end()) {
                    copies.erase(copy);
                    continue;
                }
                faults += p->GivenNames.str() + ": " + f.line->Tag.str() + " " + f.line->Value.str() + ": " + f.why + "\n";
            }
    }
    // A kept line with lines below it stays, or one that stands for the same
    // with all its lines below (a pointer renamed, copied or joined with a
    // like one), in its person or, where the pass took the person, in any.
    const std::vector<const TTagNode*>& deleted = LinesDeletedWithText();
    // The kept lines with lines below them now, by what they stand for.
    std::unordered_map<std::string, std::vector<std::pair<const TPerson*, std::vector<std::string>>>> now;
    bool indexed = false;
    const auto index = [&] {
        indexed = true;
        for (TPerson* p : persons)
            if (p)
                ForEachPersonLine(*p, [&](const TTagNode& line, bool top) {
                    if (!TakesShare(line, top)) return;
                    std::vector<std::string> below = LinesBeyondItsText(line, &records);
                    if (!below.empty()) now[line.Tag.str() + "\n" + StandsFor(line, records)].emplace_back(p, std::move(below));
                });
    };
    for (const KeptLine& k : before_->kept) {
        if (present.count(k.line)) continue;
        if (before_->writer == SharesWriter::User &&
            std::find(deleted.begin() + static_cast<std::ptrdiff_t>(before_->deletedFrom), deleted.end(), k.line) !=
                deleted.end())
            continue;
        if (!indexed) index();
        const bool personLeft = left.count(k.person) > 0;
        const auto like = now.find(k.tag + "\n" + k.stands);
        const bool stays = like != now.end() && std::any_of(like->second.begin(), like->second.end(), [&](const auto& l) {
                               return (!personLeft || l.first == k.person) &&
                                      std::includes(l.second.begin(), l.second.end(), k.below.begin(), k.below.end());
                           });
        if (!stays) faults += k.who + ": " + k.tag + " " + k.stands + ": gone with the lines below it\n";
    }
    return faults;
}

void WrittenSharesCheck::Verify(const std::vector<TPerson*>& persons) const {
    const std::string faults = Faults(persons);
    if (faults.empty()) return;
    std::fprintf(stderr, "A pass wrote shares that fail the check:\n%s", faults.c_str());
    std::abort();
}
void WrittenSharesCheck::Verify() const { Verify(FamilyPersons()); }
void WrittenSharesCheck::VerifyOwn() const { Verify(before_->persons); }
void WrittenSharesCheck::VerifyNew(TPerson* first) { WrittenSharesCheck(std::vector<TPerson*>{}).Verify(PersonsFrom(first)); }
std::size_t WrittenSharesCheck::Runs() { return checkRuns; }

namespace {

void NoteDeletedWithText(const TTagNode* line) {
    if (checksRunning > 0) LinesDeletedWithText().push_back(line);
}

} // namespace

#else

namespace {
void NoteDeletedWithText(const TTagNode*) {}
} // namespace


struct WrittenSharesCheck::Before {};
WrittenSharesCheck::WrittenSharesCheck(const std::vector<TPerson*>&, SharesWriter) {}
WrittenSharesCheck::WrittenSharesCheck(SharesWriter) {}
WrittenSharesCheck::WrittenSharesCheck(SharesWriter, const std::function<bool(const TPerson*)>&) {}
WrittenSharesCheck::~WrittenSharesCheck() = default;
std::string WrittenSharesCheck::Faults(const std::vector<TPerson*>&) const { return {}; }
void WrittenSharesCheck::Verify(const std::vector<TPerson*>&) const {}
void WrittenSharesCheck::Verify() const {}
void WrittenSharesCheck::VerifyOwn() const {}
void WrittenSharesCheck::VerifyNew(TPerson*) {}
std::size_t WrittenSharesCheck::Runs() { return 0; }

#endif
