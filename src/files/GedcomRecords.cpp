// INDI and FAM records of the GEDCOM 5.5.1 and GedML exports. Each record is
// built as a tag tree: a copy of the lines an import kept, completed with the
// record's own data, so that kept lines stay in their places.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_set>
#include <unordered_map>
#include <utility>

#include "files/FamilyFile.h"
#include "files/GedcomExportRun.h"
#include "files/GedcomLines.h"
#include "files/GedcomNameEdits.h"
#include "files/GedcomReferenceMap.h"
#include "files/ShareDerivation.h"
#include "model/GedcomDate.h"
#include "model/Media.h"
#include "model/Relations.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "model/TagLines.h"
#include "model/TextShares.h"
#include "platform/CStrings.h"
#include "platform/CodePage.h"
#include "platform/PathParts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace {

WideString Wide(const char* stored) { return StoredToWide(stored); }
WideString Ascii(const std::string& s) { return AsciiToWide(s); }

TTagNode* FindTop(TTagNode* tree, std::string_view tag) {
    for (TTagNode* n = tree; n; n = n->NextSibling.get())
        if (n->Tag.view() == tag) return n;
    return nullptr;
}

// A pointer line at the top level, unless a kept line already says the same.
void AddPointer(TagTreePtr& tree, std::string_view tag, const std::string& ref, GedcomPointerNodes& pointers) {
    for (TTagNode* n = tree.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() == tag && n->Value.view() == ref) return;
    pointers.insert(AddTagValue(tree, tag, Ascii(ref)));
}

// The empty place after the top level's last line.
TagTreePtr* TopEnd(TagTreePtr& tree) {
    TagTreePtr* end = &tree;
    while (*end) end = &(*end)->NextSibling;
    return end;
}

// The text as a line of the tag with its CONT and CONC lines at tail (the
// top level's end), which moves past it.
void AddSplitTextAt(TagTreePtr*& tail, std::string_view tag, std::string_view stored) {
    if (stored.empty()) return;
    const std::vector<GedcomTextPiece> pieces = SplitGedcomText(stored);
    // Each piece goes where the last one went: a walk from the list's start
    // for every piece would take time in the square of their number.
    TagTreePtr* end = nullptr;
    for (const GedcomTextPiece& piece : pieces) {
        const WideString w = StoredStringToWide(piece.stored);
        if (!end) {
            TTagNode* line = AddTagValue(*tail, tag, w);
            tail = &line->NextSibling;
            end = &line->FirstChild; // a new line: nothing below it yet
        } else {
            end = &AddTagValue(*end, piece.conc ? "CONC" : "CONT", w)->NextSibling;
        }
    }
}

void AddSplitText(TagTreePtr& tree, std::string_view tag, std::string_view stored) {
    TagTreePtr* tail = TopEnd(tree);
    AddSplitTextAt(tail, tag, stored);
}

// The shares of a person's kept lines (model/TextShares.h) while the export
// cuts the notes and sources: each where it stands now in the text being
// cut. Only shares that pass the check are used; the lines are written as
// read, without their shares.
class CutShares {
public:
    CutShares(TTagNode* tree, std::string_view notes, std::string_view sources, const ShareRecordTexts& records) {
        for (const bool inNotes : {true, false}) {
            const std::string_view text = inNotes ? notes : sources;
            FieldShares field = ReadFieldShares(tree, inNotes, text, records);
            std::vector<TextShare>& held = shares_[inNotes ? 0 : 1];
            for (const TextShare& share : field.shares) {
                index_.emplace(share.line, held.size());
                held.push_back(share);
            }
            for (const ShareFault& f : field.faults) faulty_.insert(f.line);
        }
        ForEachTagLine(tree, [this](TTagNode& n) {
            if ((n.Tag.view() == "NOTE" || n.Tag.view() == "SOUR") && HoldsLiteralValue(n)) literal_.insert(&n);
        });
        DropShares(tree);
    }
    // The line's share where it stands now; null without one (or one the text no longer holds).
    const TextShare* Of(const TTagNode* line, bool notes, std::string_view text) const {
        const TextShare* share = Find(line, notes);
        return share && share->end <= text.size() ? share : nullptr;
    }
    // The place of a line whose share the text ends short of, as a family
    // file cuts a text too long for it (an edit keeps every share inside its
    // text). whole is the text the line stands for, which its record or its
    // lines hold: what the cut left of the share is its place where whole
    // begins with it, else the line stands at the text's end. Nothing for a
    // share the text holds.
    std::optional<ShownPiece> CutOff(const TTagNode* line, bool notes, std::string_view text, std::string_view whole,
                                     bool ownText) const {
        const TextShare* share = Find(line, notes);
        if (!share || share->end <= text.size()) return std::nullopt;
        const std::size_t start = std::min(share->start, text.size());
        const std::string_view left = text.substr(start);
        if (left.empty() || whole.substr(0, left.size()) != left) return ShownPiece{text.size(), text.size(), 0, 0};
        return PartedShare(text, TextShare{share->line, start, text.size(), share->separator}, notes, ownText);
    }
    void Forget(const TTagNode* line) { index_.erase(line); }
    // Cuts the piece out of the text and moves the shares after it.
    void CutPiece(std::string& text, bool notes, const ShownPiece& piece) {
        CutPartedPiece(text, shares_[notes ? 0 : 1], piece);
    }
    // A top-level line whose piece was cut out keeps the place where it
    // stood (with the separator after it, where the cut took the one before
    // it), moved by later cuts as a share: a reader joins the person's notes
    // and sources in the order of their lines.
    static std::size_t AnchorPlace(const ShownPiece& cut) { return cut.lead ? cut.at - cut.lead : cut.at; }
    void Anchor(const TTagNode* line, bool notes, const ShownPiece& cut) {
        const std::size_t at = AnchorPlace(cut);
        std::vector<TextShare>& held = shares_[notes ? 0 : 1];
        anchors_[notes ? 0 : 1].emplace(line, held.size());
        held.push_back(TextShare{nullptr, at, at + (cut.lead ? cut.trail : 0)});
    }
    // Takes the line's place, once; nothing for a line at the text's start,
    // which a reader reads ahead of the text where it stands.
    bool HasAnchors(bool notes) const { return !anchors_[notes ? 0 : 1].empty(); }
    std::optional<ShownPiece> TakeAnchor(const TTagNode* line, bool notes) {
        auto& anchors = anchors_[notes ? 0 : 1];
        const auto it = anchors.find(line);
        if (it == anchors.end()) return std::nullopt;
        const TextShare& at = shares_[notes ? 0 : 1][it->second];
        anchors.erase(it);
        if (at.start == 0) return std::nullopt;
        return ShownPiece{at.start, at.start, 0, at.end - at.start};
    }
    // A line left out for want of a share that passed the check: the report
    // says so, the text it stood for staying the person's.
    void NoteLeftOut(const TTagNode* line) {
        if (faulty_.count(line)) unwritten.push_back("SharedText " + line->Tag.str());
    }
    std::vector<std::string> unwritten;

    // Whether the line's value is a text that only looks like a reference
    // (its mark goes with the hidden lines before the texts are placed).
    bool IsLiteral(const TTagNode* line) const { return literal_.count(line) != 0; }

private:
    // Looked up by line: a person may have thousands of kept lines.
    const TextShare* Find(const TTagNode* line, bool notes) const {
        const auto it = index_.find(line);
        return it == index_.end() || ShareInNotes(*line) != notes ? nullptr : &shares_[notes ? 0 : 1][it->second];
    }
    std::vector<TextShare> shares_[2]; // of the notes, of the sources
    std::unordered_map<const TTagNode*, std::size_t> index_; // the shares not forgotten, by their place in theirs
    std::unordered_map<const TTagNode*, std::size_t> anchors_[2]; // by their place among the shares
    std::unordered_set<const TTagNode*> literal_, faulty_;
};


// The notes or sources text with the kept lines of its tag in their places:
// where the share of a line a kept record gave the person shows its text (or
// the record's reference, for a further pointer to it), the pointer line
// ("SOUR @S1@" with its PAGE) is written there instead of the text, so that
// a reader gets the citation and the text once; where the share of a note
// kept as its lines lies, those lines. Other kept pointer lines stay where
// they were kept.
void PutTextWithPointers(GedcomExportRun& run, TagTreePtr& tree, std::string_view tag, const char* stored,
                         const std::unordered_set<const TTagNode*>& noteLines, CutShares& shares) {
    const std::string_view text = stored ? stored : "";
    struct Cited {
        ShownPiece at;
        TagTreePtr node;
    };
    std::vector<Cited> cited;
    const bool notes = tag == "NOTE" && !noteLines.empty();
    std::string lines;
    if ((notes || !run.keptTexts.empty()) && !text.empty())
        for (TagTreePtr* slot = &tree; *slot;) {
            TTagNode* n = slot->get();
            const TextShare* share = n->Tag.view() == tag ? shares.Of(n, tag == "NOTE", text) : nullptr;
            const auto it = n->Tag.view() != tag || shares.IsLiteral(n) ? run.keptTexts.end()
                                                                         : run.keptTexts.find(n->Value.str());
            bool placed = false;
            std::optional<ShownPiece> cutOff;
            if (!share && n->Tag.view() == tag) {
                // A line whose text a family file cut off is written where the text ends.
                if (it != run.keptTexts.end() && LooksLikeGedcomPointer(n->Value.view()))
                    cutOff = shares.CutOff(n, tag == "NOTE", text, it->second, false);
                else if (notes && NoteLinesText(n, noteLines, lines))
                    cutOff = shares.CutOff(n, true, text, lines, false);
                placed = cutOff.has_value();
            } else if (share) {
                const std::string_view piece = text.substr(share->start, share->end - share->start);
                if (it != run.keptTexts.end()) {
                    placed = ShowsSharedText(text, piece, it->second) ||
                             (LooksLikeGedcomPointer(n->Value.view()) && LooksLikeGedcomPointer(piece));
                } else if (notes && NoteLinesText(n, noteLines, lines)) {
                    placed = true;
                    if (piece != lines) CutOwnTextLines(*n, {}, piece); // an edit changed it
                }
            }
            if (!placed) {
                slot = &n->NextSibling;
                continue;
            }
            const ShownPiece at = cutOff ? *cutOff : PartedShare(text, *share, tag == "NOTE", false);
            if (tag == "NOTE" && LooksLikeGedcomPointer(n->Value.view())) run.citedNotes.insert(n->Value.str());
            TagTreePtr node = std::move(*slot);
            *slot = std::move(node->NextSibling);
            cited.push_back({at, std::move(node)});
        }
    // A bare citation line whose record's text the person no longer shows
    // was changed away by the user, and so was a note kept as its lines: the
    // text written is the person's. A source citation goes with its lines
    // too (its page): the changed text takes its place, never beside it.
    if (notes || !run.keptTexts.empty())
        for (TagTreePtr* slot = &tree; *slot;) {
            TTagNode* n = slot->get();
            const bool citation =
                (!n->FirstChild || tag == "SOUR") && !shares.IsLiteral(n) && run.keptTexts.count(n->Value.str());
            if (n->Tag.view() != tag || !(citation || (notes && NoteLinesText(n, noteLines, lines)))) {
                slot = &n->NextSibling;
                continue;
            }
            if (tag == "NOTE" && citation) run.uncitedNotes.insert(n->Value.str());
            shares.NoteLeftOut(n);
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
        }
    // A top-level line whose shown text PlaceShownTexts cut out after some
    // of the text goes where its text stood (ahead of cited lines there), so
    // that a reader joins the texts in their order.
    const std::size_t anchoredFrom = cited.size();
    for (TagTreePtr* slot = shares.HasAnchors(tag == "NOTE") ? &tree : nullptr; slot && *slot;) {
        const std::optional<ShownPiece> at =
            (*slot)->Tag.view() == tag ? shares.TakeAnchor(slot->get(), tag == "NOTE") : std::nullopt;
        if (!at) {
            slot = &(*slot)->NextSibling;
            continue;
        }
        TagTreePtr node = std::move(*slot);
        *slot = std::move(node->NextSibling);
        cited.push_back({*at, std::move(node)});
    }
    if (cited.empty()) return AddSplitText(tree, tag, text);
    std::rotate(cited.begin(), cited.begin() + static_cast<std::ptrdiff_t>(anchoredFrom), cited.end());
    // Lines whose texts were cut off stand at the text's end in their order.
    std::stable_sort(cited.begin(), cited.end(), [](const Cited& a, const Cited& b) { return a.at.at < b.at.at; });
    std::size_t from = 0;
    // Lines go where the last went: a walk of the top level for each would
    // take time in the square of their number.
    TagTreePtr* tail = TopEnd(tree);
    for (Cited& c : cited) {
        // A line at the place of the one before it: no text stands between
        // them, and the separator after the place went with the first.
        if (c.at.at >= from) {
            std::string_view before = text.substr(from, c.at.at - from);
            // A separator shared with the piece before went with that piece.
            if (before.size() >= c.at.lead) before.remove_suffix(c.at.lead);
            AddSplitTextAt(tail, tag, before);
        }
        *tail = std::move(c.node);
        tail = &(*tail)->NextSibling;
        from = std::max(from, c.at.end + c.at.trail);
    }
    AddSplitTextAt(tail, tag, text.substr(from));
}

// Of two tags, the one whose line comes first on the tree's top level; the
// fallback when neither is there.
std::string FirstTopOf(const TTagNode* tree, std::string_view a, std::string_view b, std::string_view fallback) {
    for (const TTagNode* n = tree; n; n = n->NextSibling.get())
        if (n->Tag.view() == a || n->Tag.view() == b) return n->Tag.str();
    return std::string(fallback);
}

// Takes the nodes out of the tree, with the lines below them; a line without
// value left with nothing below it goes too, as a file read again would not
// keep it.
void DropNodes(TagTreePtr& tree, std::vector<const TTagNode*> nodes) {
    while (!nodes.empty()) {
        std::vector<const TTagNode*> emptied;
        std::vector<std::pair<TagTreePtr*, const TTagNode*>> slots{{&tree, nullptr}};
        while (!slots.empty()) {
            auto [slot, parent] = slots.back();
            slots.pop_back();
            while (*slot) {
                if (std::find(nodes.begin(), nodes.end(), slot->get()) != nodes.end()) {
                    TagTreePtr gone = std::move(*slot);
                    *slot = std::move(gone->NextSibling);
                    if (parent && !parent->FirstChild && parent->Value.empty()) emptied.push_back(parent);
                    continue;
                }
                slots.emplace_back(&(*slot)->FirstChild, slot->get());
                slot = &(*slot)->NextSibling;
            }
        }
        nodes = std::move(emptied);
    }
}

// The kept CONT and CONC lines below a line with a shown text that hold
// deeper lines, each at the piece of the text it holds (the import gives it
// its piece's value), matched from the end: the slot of the holder of piece
// k taken out of the kept lines, or null. The holder of the last piece
// stays where it is among the kept lines, which follow the text, and the
// piece goes (so an empty one holds the text's closing empty line, as a
// reader reads it). One whose piece an edit changed holds no text, and
// stays after the text, empty.
std::vector<TagTreePtr> TakeTextLineHolders(TagTreePtr& kept, std::vector<GedcomTextPiece>& pieces) {
    std::vector<TagTreePtr> at(pieces.size());
    bool lastHeld = false;
    std::vector<TagTreePtr*> holders;
    for (TagTreePtr* slot = &kept; *slot; slot = &(*slot)->NextSibling)
        if (((*slot)->Tag.view() == "CONT" || (*slot)->Tag.view() == "CONC") && (*slot)->FirstChild)
            holders.push_back(slot);
    std::size_t k = pieces.size();
    for (auto h = holders.rbegin(); h != holders.rend(); ++h) {
        TTagNode& holder = ***h;
        std::size_t found = k;
        while (found > 1 && (pieces[found - 1].conc != (holder.Tag.view() == "CONC") ||
                             pieces[found - 1].stored != holder.Value.view()))
            --found;
        if (found > 1 && found == pieces.size() && !lastHeld) {
            k = found - 1;
            lastHeld = true;
        } else if (found > 1) {
            // Taken out from the last on: the slots of those before it stay.
            k = found - 1;
            at[k] = std::move(**h);
            **h = std::move(at[k]->NextSibling);
        } else {
            holder.Value.assign(std::string_view());
        }
    }
    if (lastHeld) {
        pieces.pop_back();
        at.pop_back();
    }
    return at;
}

// Kept NOTE and SOUR lines with the text the person shows for them (see
// kShownTextTag) at their shares: the text is taken out of the notes or
// sources, which are written apart, and a line without value of its own
// whose lines do not show it gets it, with CONT and CONC lines ahead of the
// kept ones. A pointer that names nothing written, or a record of another
// kind, leaves the text where it is. A source citation whose share is gone
// was changed by the user: it goes, and the changed text is written with the
// person's sources in its place, never beside it.
void PlaceShownTexts(const GedcomExportRun& run, TagTreePtr& tree, std::string& notes, std::string& sources,
                     CutShares& shares) {
    std::vector<const TTagNode*> changed;
    // The top-level lines, gathered only once a piece is cut out after some
    // text: a line at the text's start keeps its place anyway.
    std::unordered_set<const TTagNode*> top;
    ForEachShownTextLine(tree.get(), [&](TTagNode& line, const TTagNode& shownLine) {
        TTagNode* const n = &line;
        const TTagNode* const shown = &shownLine;
        if (LooksLikeGedcomPointer(n->Value.view()) && !HoldsLiteralValue(*n)) {
            const auto it = FindKeptRef(run, n->Value.view());
            if (it == run.keptRefs.end() || it->second.empty()) return;
            const auto type = run.keptRecordTypes.find(it->second);
            const bool kind = n->Tag.view() == "NOTE" || n->Tag.view() == "SOUR";
            if (kind && (type == run.keptRecordTypes.end() || type->second != n->Tag.view())) return;
        }
        const std::string_view text = shown->Value.view();
        const bool note = n->Tag.view() == "NOTE";
        std::string& field = note ? notes : sources;
        const TextShare* share = shares.Of(n, note, field);
        // A text a family file cut off is shown whole by its line.
        const std::optional<ShownPiece> cutOff =
            share ? std::nullopt : shares.CutOff(n, note, field, text, true);
        if (!cutOff &&
            (!share ||
             !ShowsSharedText(field, std::string_view(field).substr(share->start, share->end - share->start), text))) {
            if (n->Tag.view() == "SOUR") {
                changed.push_back(n);
                shares.NoteLeftOut(n);
            }
            return;
        }
        const ShownPiece at = cutOff ? *cutOff : PartedShare(field, *share, note, true);
        shares.Forget(n);
        shares.CutPiece(field, note, at);
        if (CutShares::AnchorPlace(at) > 0) {
            if (top.empty())
                for (const TTagNode* t = tree.get(); t; t = t->NextSibling.get()) top.insert(t);
            if (top.count(n)) shares.Anchor(n, note, at);
        }
        // Lines that show the text as they stand (an event's note or citation
        // whose text begins below its line; CitationOwnText gives a line
        // without pointer its whole text) are written so: only a line that
        // gave up its lines gets them anew.
        if (n->Value || CitationOwnText(*n) == text) return;
        TagTreePtr lines;
        TagTreePtr* end = &lines;
        bool first = true;
        std::vector<GedcomTextPiece> pieces = SplitGedcomText(text);
        std::vector<TagTreePtr> holders = TakeTextLineHolders(n->FirstChild, pieces);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const GedcomTextPiece& piece = pieces[k];
            if (first) {
                n->Value.assign(piece.stored);
                first = false;
                continue;
            }
            if (holders[k]) {
                *end = std::move(holders[k]);
                end = &(*end)->NextSibling;
                continue;
            }
            *end = std::make_unique<TTagNode>();
            (*end)->Tag.assign(piece.conc ? "CONC" : "CONT");
            (*end)->Value.assign(piece.stored);
            end = &(*end)->NextSibling;
        }
        *end = std::move(n->FirstChild);
        n->FirstChild = std::move(lines);
    });
    DropNodes(tree, std::move(changed));
}


// Kept FAMS and FAMC lines (kept for the lines below them) stay only where
// they name a family the person is written in (a FAMC line, as child or spouse).
void CheckKeptFamilyLinks(const GedcomExportRun& run, TagTreePtr& tree, const std::vector<int>& spouse,
                          const std::vector<int>& child, std::string_view own, std::vector<std::string>& dropped) {
    for (TagTreePtr* slot = &tree; *slot;) {
        TTagNode* n = slot->get();
        const bool fams = n->Tag.view() == "FAMS", famc = n->Tag.view() == "FAMC";
        if (!(fams || famc) || !LooksLikeGedcomPointer(n->Value.view())) {
            slot = &n->NextSibling;
            continue;
        }
        const std::vector<int>& families = fams ? spouse : child;
        bool known = false;
        for (int f : families) known = known || n->Value.view() == FamilyRef(f);
        // A family kept as a record of the file holds the child or spouse as it did.
        known = known || run.keptFamilies.count(n->Value.str()) != 0;
        // A person named its own family as its parents': the line stays as it came.
        for (int f : spouse) known = known || (famc && n->Value.view() == FamilyRef(f));
        // A further spouse the family keeps a line of.
        known = known || (fams && !own.empty() && run.keptSpouseLines.count(std::string(own) + " " + n->Value.str()) != 0);
        if (known) {
            slot = &n->NextSibling;
            continue;
        }
        if (n->FirstChild) dropped.push_back(n->Tag.str());
        TagTreePtr gone = std::move(*slot);
        *slot = std::move(gone->NextSibling);
    }
}

// The top-level lines below which the import takes pictures into the
// person's entries: OBJE itself, and the first of each event it reads them
// from. An OBJE kept anywhere else (under OCCU, a further BIRT) is no entry's.
std::vector<TTagNode*> PictureLines(TTagNode* tree) {
    static constexpr std::string_view kEvents[] = {"BIRT", "DEAT", "BURI", "CHR", "BAPM", "CONF", "BLES", "MARR"};
    std::vector<TTagNode*> out;
    std::vector<std::string_view> seen;
    for (TTagNode* n = tree; n; n = n->NextSibling.get()) {
        const std::string_view tag = n->Tag.view();
        if (tag == "OBJE") {
            out.push_back(n);
        } else if (std::find(std::begin(kEvents), std::end(kEvents), tag) != std::end(kEvents) &&
                   std::find(seen.begin(), seen.end(), tag) == seen.end()) {
            seen.push_back(tag);
            out.push_back(n);
        }
    }
    return out;
}

// A kept OBJE line of a picture and its FILE line that names the path, other
// than the FILE lines done: the person's own or one right below a picture
// line's event (one deeper, below a citation, is no entry's).
struct KeptMediaFile {
    TTagNode* obje = nullptr;
    TTagNode* file = nullptr;
};
KeptMediaFile FindKeptMedia(TTagNode* tree, std::string_view path, const std::vector<const TTagNode*>& done) {
    for (TTagNode* top : PictureLines(tree)) {
        const bool own = top->Tag.view() == "OBJE";
        for (TTagNode* n = own ? top : top->FirstChild.get(); n; n = own ? nullptr : n->NextSibling.get()) {
            if (n->Tag.view() != "OBJE" || !n->Value.empty()) continue;
            for (TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get())
                if (c->Tag.view() == "FILE" && c->Value.view() == path &&
                    std::find(done.begin(), done.end(), c) == done.end())
                    return {n, c};
        }
    }
    return {};
}

// A surname piece an import kept because it differs from the birth name is
// written in place of the birth name's (GEDCOM 5.5.1 has one SURN per name);
// empty SURN lines kept ahead of it by earlier versions go. False when the
// first NAME keeps no such piece.
bool TakeKeptSurname(TTagNode* tree) {
    TTagNode* name = FindTop(tree, "NAME");
    if (!name || !FindTop(name->FirstChild.get(), "SURN")) return false;
    bool kept = false;
    for (const TTagNode* n = name->FirstChild.get(); n; n = n->NextSibling.get())
        kept = kept || (n->Tag.view() == "SURN" && !n->Value.empty());
    if (!kept) return false;
    for (TagTreePtr* slot = &name->FirstChild; *slot;) {
        if ((*slot)->Tag.view() == "SURN" && (*slot)->Value.empty()) {
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
        } else {
            slot = &(*slot)->NextSibling;
        }
    }
    return true;
}

// A kept name piece of the first NAME with a value (a GIVN of its own) is
// written in place of the one the fields would give.
bool KeepsNamePiece(TTagNode* tree, std::string_view tag) {
    TTagNode* name = FindTop(tree, "NAME");
    for (TTagNode* n = name ? name->FirstChild.get() : nullptr; n; n = n->NextSibling.get())
        if (n->Tag.view() == tag && !n->Value.empty()) return true;
    return false;
}

// The given-name and surname pieces of the first NAME that an import kept
// for values of their own were the old name's: once the name changed they
// take the fields' values (their own lines below them stay).
void ForgetKeptNamePieces(TTagNode* tree) {
    TTagNode* name = FindTop(tree, "NAME");
    for (TTagNode* n = name ? name->FirstChild.get() : nullptr; n; n = n->NextSibling.get())
        if (n->Tag.view() == "GIVN" || n->Tag.view() == "SURN") n->Value.assign(std::string_view());
}

// The birth name as the NAME and SURN lines carry it: a kept NSFX that the
// import showed behind it (" (Jr.)") comes off again, and a prefix of the name
// as given (asGiven) that it showed before it ("(de) "), which stays a line of
// its own. A suffix or prefix that the birth name no longer holds as a word
// was taken away by the user and goes; one whose bracket the user changed
// takes the new piece.
WideString SurnameWithoutKeptSuffix(TTagNode* tree, const TPerson* p, const TTagNode* asGiven) {
    WideString surname = Wide(p->BirthName.get());
    TTagNode* name = FindTop(tree, "NAME");
    if (!name) return surname;
    const std::vector<const TTagNode*> shown = ShownNamePieces(name, asGiven);
    const ShownPieceEdits edits = TakeOffShownPieces(surname, shown);
    const auto changedTo = [&edits](const TTagNode* n) -> const WideString* {
        for (const auto& [line, piece] : edits.changed)
            if (line == n) return &piece;
        return nullptr;
    };
    for (TagTreePtr* slot = &name->FirstChild; *slot;) {
        if (const WideString* piece = changedTo(slot->get())) (*slot)->Value.assign(WideToStored(*piece));
        if (std::find(edits.gone.begin(), edits.gone.end(), slot->get()) == edits.gone.end()) {
            slot = &(*slot)->NextSibling;
            continue;
        }
        TagTreePtr line = std::move(*slot);
        *slot = std::move(line->NextSibling);
    }
    for (const TTagNode* n : shown) {
        if (n->Tag.view() != "SPFX" || std::find(edits.gone.begin(), edits.gone.end(), n) != edits.gone.end()) continue;
        const WideString* changed = changedTo(n);
        const std::string value = changed ? WideToStored(*changed) : n->Value.str();
        bool kept = false;
        for (const TTagNode* c = name->FirstChild.get(); c && !kept; c = c->NextSibling.get())
            kept = c->Tag.view() == "SPFX" && c->Value.view() == value;
        if (!kept) AddTagValue(name->FirstChild, "SPFX", StoredStringToWide(value));
    }
    return surname;
}

// The prefix and suffix lines of the first NAME that the user took off the
// birth name go; those whose bracket the user changed take the new piece.
void ApplyNamePieceEdits(TTagNode* tree, const NamePieceEdits& edits) {
    TTagNode* name = FindTop(tree, "NAME");
    for (TagTreePtr* slot = name ? &name->FirstChild : nullptr; slot && *slot;) {
        TTagNode& n = **slot;
        for (const ChangedNamePiece& c : edits.changed)
            if (n.Tag.view() == c.tag && n.Value.view() == c.was) {
                n.Value.assign(c.now);
                break;
            }
        const auto same = [&n](const auto& piece) { return n.Tag.view() == piece.first && n.Value.view() == piece.second; };
        if (std::find_if(edits.gone.begin(), edits.gone.end(), same) == edits.gone.end()) {
            slot = &(*slot)->NextSibling;
            continue;
        }
        TagTreePtr line = std::move(*slot);
        *slot = std::move(line->NextSibling);
    }
}

// The hidden line with the name as the file gave it, out of the tree's first NAME.
TagTreePtr TakeNameAsGiven(TTagNode* tree) {
    TTagNode* name = FindTop(tree, "NAME");
    if (!name) return nullptr;
    for (TagTreePtr* slot = &name->FirstChild; *slot; slot = &(*slot)->NextSibling)
        if ((*slot)->Tag.view() == kNameAsGivenTag) {
            TagTreePtr taken = std::move(*slot);
            *slot = std::move(taken->NextSibling);
            return taken;
        }
    return nullptr;
}

// The NAME line and its pieces as the file gave them, in place of those the
// fields give; kept lines of the NAME stay where they stood among them, and a
// piece's own kept lines below it. The pieces the file did not give are made
// as ever, but of the NAME line as given, and none of a name without slashes.
void PutNameAsGiven(TagTreePtr& tree, const TTagNode& given, const TPerson* p) {
    TTagNode* name = FindTop(tree.get(), "NAME");
    if (!name) return;
    const TTagNode* line = given.FirstChild.get();
    if (!line || line->Tag.view() != "NAME") return;
    name->Value = line->Value;
    std::vector<std::string_view> givenTags; // each once: a name may give a piece many times
    for (const TTagNode* n = line->NextSibling.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() != kKeptNameLineTag && std::find(givenTags.begin(), givenTags.end(), n->Tag.view()) == givenTags.end())
            givenTags.push_back(n->Tag.view());
    const auto superseded = [&](const TTagNode* n) {
        return std::find(givenTags.begin(), givenTags.end(), n->Tag.view()) != givenTags.end();
    };
    TagTreePtr old = std::move(name->FirstChild);
    TagTreePtr* end = &name->FirstChild;
    auto append = [&end](TagTreePtr node) {
        node->NextSibling.reset();
        *end = std::move(node);
        end = &(*end)->NextSibling;
    };
    for (const TTagNode* n = line->NextSibling.get(); n; n = n->NextSibling.get()) {
        if (n->Tag.view() != kKeptNameLineTag) {
            auto piece = std::make_unique<TTagNode>();
            piece->Tag = n->Tag;
            piece->Value = n->Value;
            const TTagNode* mark = n->FirstChild.get();
            if (mark && mark->Tag.view() == kKeptNameLineTag && old && old->Tag.view() == n->Tag.view()) {
                TagTreePtr next = std::move(old->NextSibling);
                piece->FirstChild = std::move(old->FirstChild);
                old = std::move(next);
            }
            append(std::move(piece));
        } else if (old) {
            TagTreePtr next = std::move(old->NextSibling);
            if (!superseded(old.get())) append(std::move(old));
            old = std::move(next);
        }
    }
    while (old) {
        TagTreePtr next = std::move(old->NextSibling);
        if (!superseded(old.get())) append(std::move(old));
        old = std::move(next);
    }
    const std::string_view value = line->Value.view();
    if (value.find('/') == std::string_view::npos) return;
    const auto [givenNames, surname] = GedcomNameValueParts(value);
    const auto made = [&](std::string_view tag) {
        return std::find(givenTags.begin(), givenTags.end(), tag) == givenTags.end();
    };
    if (made("NPFX")) SetTagValueIfNotEmpty(tree, "NAME.NPFX", Wide(p->Title.get()));
    if (made("GIVN")) SetTagValueIfNotEmpty(tree, "NAME.GIVN", StoredStringToWide(GedcomGivenNamesPiece(givenNames)));
    if (made("SURN") && surname.find(',') == std::string::npos)
        SetTagValueIfNotEmpty(tree, "NAME.SURN", StoredStringToWide(surname));
}

// A surname holding a comma gets no SURN line of its own: 5.5.1 readers take
// the comma for one between two surnames. Blanks at its ends are left out, as
// a reader drops them from the line.
WideString SurnamePiece(const WideString& surname) {
    if (surname.find(u',') != WideString::npos) return WideString();
    const std::size_t from = surname.find_first_not_of(u" \t");
    if (from == WideString::npos) return WideString();
    return surname.substr(from, surname.find_last_not_of(u" \t") - from + 1);
}

// A kept FAMC line by birth (its NOTE, its PEDI) naming a family that no
// kept record stands for: the family of parents who are no couple (a
// mother alone), which the export writes anew. The line is taken out of
// reach of the pointer resolution (its value emptied) and returned.
TTagNode* TakeBirthLinkOfNoRecord(const GedcomExportRun& run, TTagNode* tree) {
    for (TTagNode* n = tree; n; n = n->NextSibling.get()) {
        if (n->Tag.view() != "FAMC" || !n->FirstChild || !LooksLikeGedcomPointer(n->Value.view())) continue;
        const auto it = FindKeptRef(run, n->Value.view());
        if (it != run.keptRefs.end() && !it->second.empty()) continue;
        const TTagNode* pedi = FindTop(n->FirstChild.get(), "PEDI");
        if (pedi && !IsBirthPedigree(pedi->Value.view())) continue;
        n->Value.assign(std::string_view());
        return n;
    }
    return nullptr;
}

// The line taken names the family of the person's parents who are no couple
// (family), unless another line does; else it goes, as any line whose family is not written.
void PutBirthLink(TagTreePtr& tree, TTagNode* link, int family, GedcomPointerNodes& pointers,
                  std::vector<std::string>& dropped) {
    const std::string ref = family > 0 ? FamilyRef(family) : std::string();
    bool named = false;
    for (const TTagNode* n = tree.get(); n && !ref.empty(); n = n->NextSibling.get())
        named = named || (n->Tag.view() == "FAMC" && n->Value.view() == ref);
    if (!ref.empty() && !named) {
        link->Value.assign(ref);
        pointers.insert(link);
        return;
    }
    for (TagTreePtr* slot = &tree; *slot; slot = &(*slot)->NextSibling)
        if (slot->get() == link) {
            dropped.push_back("FAMC");
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
            return;
        }
}

// A kept NCHI or NMR value smaller than the count becomes the count.
void RaiseKeptCount(TTagNode* tree, std::string_view tag, int count) {
    TTagNode* n = FindTop(tree, tag);
    if (!n || n->Value.empty()) return;
    if (std::atoi(n->Value.c_str()) < count) n->Value.assign(std::to_string(count));
}


void PutEvent(GedcomExportRun& run, TagTreePtr& tree, const std::string& tag, const char* date, const char* place,
              const char* church) {
    SetTagValueIfNotEmpty(tree, tag + ".DATE", GedcomDateWide(run, date));
    SetTagValueIfNotEmpty(tree, tag + ".PLAC", Wide(place));
    // 5.5.1 has the address of the event beside its place.
    SetTagValueIfNotEmpty(tree, tag + ".ADDR", Wide(church));
}

// A line of the tag with the value anywhere in the tree.
bool HoldsPointer(const TTagNode* tree, std::string_view tag, std::string_view value) {
    std::vector<const TTagNode*> todo;
    if (tree) todo.push_back(tree);
    while (!todo.empty()) {
        const TTagNode* n = todo.back();
        todo.pop_back();
        if (n->Tag.view() == tag && n->Value.view() == value) return true;
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
    }
    return false;
}

// The files (stored form) of the pictures the person's families hold in
// their kept lines: an OBJE with its FILE, or a pointer to a kept record.
std::vector<std::string> FamilyPictures(const GedcomExportRun& run, const TPerson* p) {
    std::vector<std::string> files;
    if (PartnershipTagTrees.Count() == 0) return files;
    int i = 0;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
        if (e->PartnershipKey.empty()) continue;
        std::vector<const TTagNode*> todo;
        if (const TTagNode* t = GetPartnerFamily(p, i)) todo.push_back(t);
        while (!todo.empty()) {
            const TTagNode* n = todo.back();
            todo.pop_back();
            if (n->NextSibling) todo.push_back(n->NextSibling.get());
            if (n->Tag.view() != "OBJE") {
                if (n->FirstChild) todo.push_back(n->FirstChild.get());
                continue;
            }
            // 5.5.1 lets one OBJE name several files: each is an entry of the persons.
            for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get())
                if (c->Tag.view() == "FILE") files.push_back(c->Value.str());
            const auto to = FindKeptRef(run, n->Value.view());
            if (to == run.keptRefs.end() || to->second.empty()) continue;
            for (const auto& [file, name] : run.keptMedia)
                if (name == to->second) files.push_back(file);
        }
    }
    return files;
}

// One OBJE per picture: an entry that came from a kept OBJE record points to
// it, one whose OBJE lines were kept fills them; the others are written whole.
void PutMedia(GedcomExportRun& run, TPerson* p, TagTreePtr& tree, int& mediaNumber, GedcomPointerNodes& pointers,
              std::vector<std::string>& dropped) {
    const int count = GetMediaCount(p);
    std::vector<TTagNode*> filled;
    std::vector<const TTagNode*> filledFiles;
    const std::vector<std::string> shared =
        run.out.dialect == GedcomDialectGedML ? std::vector<std::string>() : FamilyPictures(run, p);
    for (int i = 0; i < count; ++i) {
        const std::string path = GedcomMediaPath(p, i);
        if (path.empty()) continue;
        if (run.out.dialect == GedcomDialectGedML) {
            pointers.insert(AddTagValue(tree, "OBJE", Ascii("@O" + std::to_string(++mediaNumber) + "@")));
            continue;
        }
        const std::string stored = GetMediaFolder(p, i) + GetMediaFileName(p, i);
        // A family's picture is written with the family; the person's own links to its file stay.
        const bool familys = std::find(shared.begin(), shared.end(), stored) != shared.end();
        // Every kept link to the picture (the person's own and an event's) is
        // filled, ahead of a media record of the file: its lines are the person's.
        KeptMediaFile kept = FindKeptMedia(tree.get(), stored, filledFiles);
        if (kept.obje) {
            for (; kept.obje; kept = FindKeptMedia(tree.get(), stored, filledFiles)) {
                TTagNode* obje = kept.obje;
                // Its FILE line said where the picture was; the entry says where it is.
                kept.file->Value.assign(path);
                // A kept FORM beside FILE (GEDCOM 5.5) says it already.
                if (!FindTop(obje->FirstChild.get(), "FORM") && !FindTop(kept.file->FirstChild.get(), "FORM"))
                    SetTagValue(kept.file->FirstChild, "FORM", Ascii(GedcomMediaForm(path)));
                // A title of its own (one of several links to the file) stays.
                if (!FindTop(obje->FirstChild.get(), "TITL")) {
                    const auto title = StoredStringToWide(GetMediaTitle(p, i));
                    // Where the file had it, before lines of another program.
                    TTagNode* place = FindTop(obje->FirstChild.get(), kMediaTitlePlaceTag);
                    if (place && !title.empty()) place->Tag.assign("TITL");
                    SetTagValueIfNotEmpty(obje->FirstChild, "TITL", title);
                }
                filled.push_back(obje);
                filledFiles.push_back(kept.file);
            }
            continue;
        }
        if (const auto record = run.keptMedia.find(stored); record != run.keptMedia.end()) {
            if (familys) continue;
            // An event's kept pointer to the record says it already.
            if (HoldsPointer(tree.get(), "OBJE", record->second)) continue;
            TTagNode* link = AddTagValue(tree, "OBJE", {});
            link->Value.assign(record->second);
            pointers.insert(link);
            continue;
        }
        if (familys) continue;
        TTagNode* obje = AddTagValue(tree, "OBJE", {});
        filled.push_back(obje);
        SetTagValue(obje->FirstChild, "FILE", StoredStringToWide(path));
        filledFiles.push_back(FindTop(obje->FirstChild.get(), "FILE"));
        SetTagValue(obje->FirstChild, "FILE.FORM", Ascii(GedcomMediaForm(path)));
        SetTagValueIfNotEmpty(obje->FirstChild, "TITL", StoredStringToWide(GetMediaTitle(p, i)));
    }
    // Kept OBJE lines of a picture the person no longer has go with it. Those
    // of a picture written anew from another place (the picture search moved
    // it) go too, and the report names the lines lost, not the picture.
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        if (!GedcomMediaPath(p, i).empty()) names.push_back(GetMediaFileName(p, i));
    // The lines below a kept picture (file) that goes: as kept lines dropped
    // (whole, the tag) when the person no longer has it, as lines lost when
    // it is written anew.
    auto goes = [&](std::string_view file, const TTagNode* lines, const char* whole) {
        // Named as the import names it: a path without a file name by the whole path.
        std::string name = ExtractMediaFileName(file);
        if (name.empty()) name.assign(file);
        const bool written = std::any_of(names.begin(), names.end(), [&](const std::string& own) {
            return EqualsNoCase(own, name);
        });
        if (!written) {
            if (whole) dropped.push_back(whole);
            return;
        }
        std::vector<std::string> lost;
        for (const TTagNode* c = lines; c; c = c->NextSibling.get()) {
            const std::string tag = c->Tag.str();
            if (tag != "FILE" && tag != "FORM" && tag != "TITL" && !IsHiddenTag(tag) &&
                std::find(lost.begin(), lost.end(), tag) == lost.end())
                lost.push_back(tag);
        }
        for (const std::string& tag : lost) run.result.notWritten.push_back(PersonRef(p) + " PictureLines " + tag);
    };
    auto drop = [&](const TTagNode* n) {
        goes(FindTop(n->FirstChild.get(), "FILE")->Value.view(), n->FirstChild.get(), "OBJE");
    };
    // A further file of a picture kept with others goes with its lines: the
    // person no longer has it (its own entry is not this line's).
    for (TTagNode* obje : filled)
        for (TagTreePtr* slot = &obje->FirstChild; *slot;) {
            TTagNode* c = slot->get();
            if (c->Tag.view() != "FILE" || c->Value.empty() ||
                std::find(filledFiles.begin(), filledFiles.end(), c) != filledFiles.end()) {
                slot = &c->NextSibling;
                continue;
            }
            goes(c->Value.view(), c->FirstChild.get(), nullptr);
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
        }
    std::vector<TagTreePtr*> chains;
    const std::vector<TTagNode*> pictureLines = PictureLines(tree.get());
    for (TagTreePtr* slot = &tree; *slot;) {
        TTagNode* n = slot->get();
        const bool media = n->Tag.view() == "OBJE" && n->Value.empty() && FindTop(n->FirstChild.get(), "FILE");
        if (media && std::find(filled.begin(), filled.end(), n) == filled.end()) {
            drop(n);
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
            continue;
        }
        if (!media && n->FirstChild && std::find(pictureLines.begin(), pictureLines.end(), n) != pictureLines.end())
            chains.push_back(&n->FirstChild);
        slot = &n->NextSibling;
    }
    // Right below the event only: an OBJE deeper (a citation's) is a kept line like any other.
    while (!chains.empty()) {
        TagTreePtr* slot = chains.back();
        chains.pop_back();
        while (*slot) {
            TTagNode* n = slot->get();
            const bool media = n->Tag.view() == "OBJE" && n->Value.empty() && FindTop(n->FirstChild.get(), "FILE");
            if (media && std::find(filled.begin(), filled.end(), n) == filled.end()) {
                drop(n);
                TagTreePtr gone = std::move(*slot);
                *slot = std::move(gone->NextSibling);
                continue;
            }
            slot = &n->NextSibling;
        }
    }
}

// The composed name in the output encoding, built from each part's own encoding.
void ComposedNameOut(const GedcomExportRun& run, const TPerson* p, std::string& name) {
    std::string buffer;
    auto part = [&](const OwnedText& t) {
        const std::size_t from = name.size();
        name.append(OutView(run, t.get(), buffer));
        std::replace(name.begin() + static_cast<std::ptrdiff_t>(from), name.end(), '/', ';');
    };
    name.clear();
    part(p->GivenNames);
    if (!p->SecondGivenNames.empty()) {
        if (!name.empty()) name += ' ';
        part(p->SecondGivenNames);
    }
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        name.clear();
    } else {
        name.erase(name.find_last_not_of(' ') + 1);
        name.erase(0, first);
    }
    if (!p->BirthName.empty()) {
        if (!name.empty()) name += ' ';
        name += '/';
        part(p->BirthName);
        name += '/';
    } else if (run.out.dialect == GedcomDialect551 && !name.empty()) {
        name += " //"; // as in GedcomComposedName
    }
}

void TextLine(GedcomExportRun& run, int level, std::string_view tag, std::string_view value) {
    if (!value.empty()) WriteGedcomText(run.out, level, tag, value);
}

std::string DateOut(GedcomExportRun& run, const char* stored) { return GedcomDateText(run, stored); }

// An event with its lines, written only when one of them has a value.
void EventLines(GedcomExportRun& run, const char* tag, std::string_view godparents, std::string_view date,
                std::string_view place, std::string_view church) {
    if (godparents.empty() && date.empty() && place.empty() && church.empty()) return;
    WriteGedcomTag(run.out, 1, tag);
    TextLine(run, 2, "_GODP", godparents);
    TextLine(run, 2, "DATE", date);
    TextLine(run, 2, "PLAC", place);
    TextLine(run, 2, "ADDR", church);
}

// The same lines as the tree below writes for a person without kept lines,
// without building the tree.
void WritePersonDirect(GedcomExportRun& run, TPerson* p, int& mediaNumber) {
    WriteGedcomLine(run.out, 0, PersonRef(p), "INDI");
    // The texts as views of the stored ones where these are ASCII, else of their conversions here.
    std::string name, given, buffers[5];
    ComposedNameOut(run, p, name);
    const std::string_view title = OutView(run, p->Title.get(), buffers[0]);
    given.assign(OutView(run, p->GivenNames.get(), buffers[1]));
    if (!p->SecondGivenNames.empty()) {
        if (!given.empty()) given += ' ';
        given.append(OutView(run, p->SecondGivenNames.get(), buffers[1]));
    }
    const std::string_view surname = OutView(run, p->BirthName.get(), buffers[2]);
    const std::string_view nick = OutView(run, p->Nicknames.get(), buffers[3]);
    const std::string_view married = OutView(run, p->CurrentSurname.get(), buffers[4]);
    if (!name.empty() || !title.empty() || !given.empty() || !surname.empty() || !nick.empty() || !married.empty()) {
        WriteGedcomText(run.out, 1, "NAME", name.empty() ? std::string_view("//") : std::string_view(name));
        TextLine(run, 2, "NPFX", title);
        TextLine(run, 2, "GIVN", given);
        if (surname.find(',') == std::string_view::npos) TextLine(run, 2, "SURN", TrimBlanksAndTabs(surname));
        TextLine(run, 2, "NICK", nick);
        TextLine(run, 2, "_MARNM", married);
    }
    const int sex = GetPersonSex(p);
    if (sex == 0 || sex == 1) WriteGedcomText(run.out, 1, "SEX", sex == 0 ? "M" : "F");
    TextLine(run, 1, "RELI", OutView(run, GetExtraText(p, 0), buffers[0]));
    EventLines(run, "BIRT", {}, DateOut(run, GetText(p, 2)), OutView(run, GetText(p, 3), buffers[0]), {});
    EventLines(run, "CHR", OutView(run, GetExtraText(p, 4), buffers[0]), DateOut(run, GetExtraText(p, 1)),
               OutView(run, GetExtraText(p, 3), buffers[1]), OutView(run, GetExtraText(p, 2), buffers[2]));
    EventLines(run, run.options.confirmationIsConf ? "CONF" : "BLES", {}, DateOut(run, GetExtraText(p, 5)),
               OutView(run, GetExtraText(p, 7), buffers[0]), OutView(run, GetExtraText(p, 6), buffers[1]));
    EventLines(run, "DEAT", {}, DateOut(run, GetText(p, 27)), OutView(run, GetText(p, 28), buffers[0]), {});
    EventLines(run, "BURI", {}, DateOut(run, GetExtraText(p, 8)), OutView(run, GetExtraText(p, 9), buffers[0]), {});
    TextLine(run, 1, "OCCU", OutView(run, GetText(p, 4), buffers[0]));
    for (int n : GedcomSpouseFamilies(p)) WriteGedcomLine(run.out, 1, "FAMS", FamilyRef(n));
    for (int n : GedcomChildFamilies(p)) WriteGedcomLine(run.out, 1, "FAMC", FamilyRef(n));
    for (const char* tag : {"NOTE", "SOUR"}) {
        const char* text = tag[0] == 'N' ? GetNotes(p) : GetSources(p);
        if (!text || !*text) continue;
        bool first = true;
        for (const GedcomTextPiece& piece : SplitGedcomText(text)) {
            const std::string v = StoredToOutputText(piece.stored, run.Utf8());
            WriteGedcomText(run.out, first ? 1 : 2, first ? tag : piece.conc ? "CONC" : "CONT", v);
            first = false;
        }
    }
    const int count = GetMediaCount(p);
    for (int i = 0; i < count; ++i) {
        const std::string path = GedcomMediaPath(p, i);
        if (path.empty()) continue;
        if (run.out.dialect == GedcomDialectGedML) {
            WriteGedcomLine(run.out, 1, "OBJE", "@O" + std::to_string(++mediaNumber) + "@");
            continue;
        }
        WriteGedcomTag(run.out, 1, "OBJE");
        WriteGedcomText(run.out, 2, "FILE", StoredToOutputText(path, run.Utf8()));
        WriteGedcomText(run.out, 3, "FORM", GedcomMediaForm(path));
        TextLine(run, 2, "TITL", StoredToOutputText(GetMediaTitle(p, i), run.Utf8()));
    }
    ReportNotWritten(run, p);
}

void WritePerson(GedcomExportRun& run, TPerson* p, int& mediaNumber) {
    if (!p->TagTree) return WritePersonDirect(run, p, mediaNumber);
    GedcomPointerNodes pointers;
    std::vector<std::string> dropped;
    TagTreePtr tree = CopyTagTree(p->TagTree.get());
    const TagTreePtr asGiven = TakeNameAsGiven(tree.get());
    std::string notes = GetNotes(p) ? GetNotes(p) : "", sources = GetSources(p) ? GetSources(p) : "";
    // Lines are taken out and made while shares name lines by their places.
    ScopedHeldTagNodes held;
    if (!run.shareRecords) run.shareRecords.emplace(FileTagTree.get());
    CutShares shares(tree.get(), notes, sources, *run.shareRecords);
    std::vector<const TTagNode*> noteLines = KeptNoteLines(tree.get());
    // A reader keeps a person's notes as their lines only where there are
    // two or more; one left by an edit is written as the notes' text, so that
    // the file reads back as written.
    if (noteLines.size() == 1) DropNodes(tree, std::exchange(noteLines, {}));
    PlaceShownTexts(run, tree, notes, sources, shares);
    TTagNode* const birthLink = TakeBirthLinkOfNoRecord(run, tree.get());
    ResolveKeptPointers(run, tree, pointers, &dropped, true);
    WriteGedcomLine(run.out, 0, PersonRef(p), "INDI");

    // An edit since the import goes into the lines that carry the fields it changed.
    std::optional<NamePieceEdits> takenOff;
    if (asGiven && asGiven->Value.view() != GedcomNameFields(p))
        takenOff = FollowNameEdits(*asGiven, FindTop(tree.get(), "NAME"), p);
    if (asGiven && asGiven->Value.view() == GedcomNameFields(p)) {
        PutNameAsGiven(tree, *asGiven, p);
        if (takenOff) ApplyNamePieceEdits(tree.get(), *takenOff);
    } else {
        if (asGiven) ForgetKeptNamePieces(tree.get());
        const WideString surname = SurnameWithoutKeptSuffix(tree.get(), p, asGiven.get());
        SetTagValueIfNotEmpty(tree, "NAME", GedcomComposedName(p, surname, run.out.dialect == GedcomDialect551));
        SetTagValueIfNotEmpty(tree, "NAME.NPFX", Wide(p->Title.get()));
        WideString given = Wide(p->GivenNames.get());
        if (!p->SecondGivenNames.empty()) {
            if (!given.empty()) given += u' ';
            given += Wide(p->SecondGivenNames.get());
        }
        if (!KeepsNamePiece(tree.get(), "GIVN")) SetTagValueIfNotEmpty(tree, "NAME.GIVN", given);
        if (!TakeKeptSurname(tree.get())) SetTagValueIfNotEmpty(tree, "NAME.SURN", SurnamePiece(surname));
    }
    SetTagValueIfNotEmpty(tree, "NAME.NICK", Wide(p->Nicknames.get()));
    SetTagValueIfNotEmpty(tree, "NAME._MARNM", Wide(p->CurrentSurname.get()));
    // 5.5.1 wants a name value; a title alone gets the empty name form.
    if (TTagNode* name = FindTop(tree.get(), "NAME"); name && name->Value.empty()) name->Value.assign("//");
    const int sex = GetPersonSex(p);
    if (sex == 0 || sex == 1) SetTagValue(tree, "SEX", sex == 0 ? u"M" : u"F");
    SetTagValueIfNotEmpty(tree, "RELI", Wide(GetExtraText(p, 0)));
    SetTagValueIfNotEmpty(tree, "BIRT.DATE", GedcomDateWide(run, GetText(p, 2)));
    SetTagValueIfNotEmpty(tree, "BIRT.PLAC", Wide(GetText(p, 3)));
    // The baptism and the confirmation under the tag they were read with.
    const std::string baptism = FirstTopOf(tree.get(), "CHR", "BAPM", "CHR");
    SetTagValueIfNotEmpty(tree, baptism + "._GODP", Wide(GetExtraText(p, 4)));
    PutEvent(run, tree, baptism, GetExtraText(p, 1), GetExtraText(p, 3), GetExtraText(p, 2));
    PutEvent(run, tree, FirstTopOf(tree.get(), "CONF", "BLES", run.options.confirmationIsConf ? "CONF" : "BLES"),
             GetExtraText(p, 5), GetExtraText(p, 7), GetExtraText(p, 6));
    SetTagValueIfNotEmpty(tree, "DEAT.DATE", GedcomDateWide(run, GetText(p, 27)));
    SetTagValueIfNotEmpty(tree, "DEAT.PLAC", Wide(GetText(p, 28)));
    SetTagValueIfNotEmpty(tree, "BURI.DATE", GedcomDateWide(run, GetExtraText(p, 8)));
    SetTagValueIfNotEmpty(tree, "BURI.PLAC", Wide(GetExtraText(p, 9)));
    SetTagValueIfNotEmpty(tree, "OCCU", Wide(GetText(p, 4)));
    const std::vector<int> spouse = GedcomSpouseFamilies(p), child = GedcomChildFamilies(p);
    if (birthLink) PutBirthLink(tree, birthLink, GedcomNoCoupleFamilyOf(p), pointers, dropped);
    CheckKeptFamilyLinks(run, tree, spouse, child, KeptRefOf(p->TagTree.get()), dropped);
    for (int n : spouse) AddPointer(tree, "FAMS", FamilyRef(n), pointers);
    for (int n : child) AddPointer(tree, "FAMC", FamilyRef(n), pointers);
    GiveSealingsTheirFamily(tree, pointers, dropped);
    PutTextWithPointers(run, tree, "NOTE", notes.c_str(), {noteLines.begin(), noteLines.end()}, shares);
    PutTextWithPointers(run, tree, "SOUR", sources.c_str(), {}, shares);
    dropped.insert(dropped.end(), shares.unwritten.begin(), shares.unwritten.end());
    PutMedia(run, p, tree, mediaNumber, pointers, dropped);
    RaiseKeptCount(tree.get(), "NCHI", GetChildCount(p));
    RaiseKeptCount(tree.get(), "NMR", GetPartnerCount(p));
    // Once every line left out is out: a sealing or picture dropped may have stood first.
    KeepRecordHeadNoContinuation(tree.get());

    WriteTagTree(run.out, 1, tree.get(), &pointers);
    ReportNotWritten(run, p);
    for (const std::string& tag : dropped) run.result.notWritten.push_back(DroppedLinesNote(PersonRef(p), tag));
}

// HUSB and WIFE for the spouses given and CHIL for the children, in their
// order, at the head of the record; a kept member line comes along with its
// lines. Kept CHIL lines of persons who are not among the children come out
// of the tree and are returned. (Member lines after kept ones would move on
// every export and import.)
std::vector<TagTreePtr> PutFamilyMembers(TagTreePtr& tree, const TPerson* husband, const TPerson* wife,
                                         const std::vector<TPerson*>& children, GedcomPointerNodes& pointers) {
    // The kept member lines (with the lines below them) come out of the tree.
    std::vector<TagTreePtr> keptChildren;
    TagTreePtr keptHusband, keptWife;
    const std::string husbandRef = husband ? PersonRef(husband) : std::string();
    const std::string wifeRef = wife ? PersonRef(wife) : std::string();
    for (TagTreePtr* slot = &tree; *slot;) {
        const std::string_view tag = (*slot)->Tag.view();
        // A further spouse the family named (kept as it came) stays where it stood.
        const std::string_view value = (*slot)->Value.view();
        const bool further = (tag == "HUSB" || tag == "WIFE") && LooksLikeGedcomPointer(value) && value != husbandRef &&
                             value != wifeRef;
        // A member line that names no person ("@I3", "@I4@ born 1901") links
        // no one: it stays where it stood, as the file gave it.
        const bool namesNoOne = (tag == "HUSB" || tag == "WIFE" || tag == "CHIL") && !value.empty() &&
                                GedcomMemberPerson(value, false).empty();
        TagTreePtr* taker = further || namesNoOne ? slot : tag == "CHIL" ? nullptr : tag == "HUSB" && !keptHusband ? &keptHusband
                          : tag == "WIFE" && !keptWife                   ? &keptWife
                                                                         : slot;
        if (taker == slot) {
            slot = &(*slot)->NextSibling;
            continue;
        }
        TagTreePtr node = std::move(*slot);
        *slot = std::move(node->NextSibling);
        if (taker) *taker = std::move(node);
        else keptChildren.push_back(std::move(node));
    }
    TagTreePtr members;
    TagTreePtr* end = &members;
    auto append = [&](TagTreePtr node) {
        pointers.insert(node.get());
        *end = std::move(node);
        end = &(*end)->NextSibling;
    };
    auto member = [&](TagTreePtr kept, std::string_view tag, const TPerson* person) {
        if (!person) return;
        if (!kept) {
            kept = std::make_unique<TTagNode>();
            kept->Tag.assign(tag);
        }
        kept->Value.assign(PersonRef(person));
        append(std::move(kept));
    };
    member(std::move(keptHusband), "HUSB", husband);
    member(std::move(keptWife), "WIFE", wife);
    for (const TPerson* child : children) {
        const std::string ref = PersonRef(child);
        TagTreePtr node;
        for (TagTreePtr& k : keptChildren)
            if (k && k->Value.view() == ref) {
                node = std::move(k);
                break;
            }
        member(std::move(node), "CHIL", child);
    }
    *end = std::move(tree);
    tree = std::move(members);
    RaiseKeptCount(tree.get(), "NCHI", static_cast<int>(children.size()));
    std::erase(keptChildren, nullptr);
    return keptChildren;
}

// The family of a partner entry without partner: the one spouse, the children
// of that spouse alone placed in it (kept CHIL lines with their lines), the
// partnership's kept lines, the partner's name as a NOTE and the marriage.
// Kept CHIL lines of children who stand elsewhere go (reported when they had
// lines of their own).
void WriteOnePartnerFamily(GedcomExportRun& run, TPerson* p, int index, const TPartnerEntry& e, int n) {
    GedcomPointerNodes pointers;
    std::vector<std::string> dropped;
    TagTreePtr tree;
    if (const TTagNode* kept = GetPartnerFamily(p, index)) {
        tree = CopyTagTree(kept);
        ResolveKeptPointers(run, tree, pointers, &dropped);
        KeepRecordLinesNoContinuation(tree.get());
    }
    std::vector<TPerson*> children;
    for (const TRelativeEntry* c = p->Children.get(); c; c = c->Next.get()) {
        if (c->Person && (OnePartnerChildFamilyOf(c->Person) == n || StandsInFamilyBeside(c->Person, n)))
            children.push_back(c->Person);
    }
    // The place the children give the spouse, else the kept member line's, else its sex.
    bool wife = GetPersonSex(p) == 1;
    const auto own = std::find_if(children.begin(), children.end(),
                                  [p](const TPerson* c) { return c->Father == p || c->Mother == p; });
    if (own != children.end()) wife = (*own)->Mother == p;
    else if (FindTop(tree.get(), "HUSB") || FindTop(tree.get(), "WIFE")) wife = !FindTop(tree.get(), "HUSB");
    for (const TagTreePtr& k : PutFamilyMembers(tree, wife ? nullptr : p, wife ? p : nullptr, children, pointers))
        if (k->FirstChild) dropped.push_back("CHIL");
    // The name once: read back, the NOTE is a kept line of the family and comes again.
    if (!e.PartnerName.empty()) {
        const WideString name = Wide(e.PartnerName.get());
        bool named = false;
        for (const TTagNode* t = tree.get(); t && !named; t = t->NextSibling.get())
            named = t->Tag.view() == "NOTE" && StoredToWide(t->Value.get()) == name;
        if (!named) AddTagValue(tree, "NOTE", name);
    }
    if (!e.MarriageDate.empty() || !e.MarriagePlace.empty()) {
        SetTagValueIfNotEmpty(tree, "MARR.DATE", GedcomDateWide(run, e.MarriageDate.get()));
        SetTagValueIfNotEmpty(tree, "MARR.PLAC", Wide(e.MarriagePlace.get()));
    } else if (!e.PartnerName.empty() && !FindTop(tree.get(), "MARR")) {
        SetTagValue(tree, "MARR", u"Y");
    }
    WriteGedcomLine(run.out, 0, FamilyRef(n), "FAM");
    WriteTagTree(run.out, 1, tree.get(), &pointers);
    for (const std::string& tag : dropped) run.result.notWritten.push_back(DroppedLinesNote(PersonRef(p), tag));
    ++run.result.families;
}

// The kept lines of the family record numbered n of parents who are no couple.
void WriteNoCoupleFamilyLines(GedcomExportRun& run, int n) {
    for (const auto& [ref, number] : run.noCoupleFamilyLines) {
        if (number != n) continue;
        for (const TTagNode* r = FileTagTree.get(); r; r = r->NextSibling.get()) {
            if (r->Tag.view() != ref || r->Value.view() != "FAM") continue;
            GedcomPointerNodes pointers;
            TagTreePtr tree = CopyTagTree(r->FirstChild.get());
            ResolveKeptPointers(run, tree, pointers);
            KeepRecordLinesNoContinuation(tree.get());
            WriteTagTree(run.out, 1, tree.get(), &pointers);
            return;
        }
    }
}

// The family of the child's parents who are no couple, unless an earlier
// child wrote it: HUSB for the father, WIFE for the mother (by their places,
// not by sex), every child of the two, and "_MARR N" for two parents.
void WriteNoCoupleFamily(GedcomExportRun& run, TPerson* d, std::vector<bool>& written) {
    TPerson* f = d->Father;
    TPerson* m = d->Mother;
    // A child in a family with its one parent alone stands there.
    if (OnePartnerChildFamilyOf(d) != 0) return;
    int n = 0;
    for (TPerson* parent : {f, m}) {
        if (n > 0 || !parent) continue;
        const FamilyNumbersRecord* r = GetFamilyNumbersRecord(parent);
        const int j = IndexOfChild(parent, d);
        const std::size_t at = static_cast<std::size_t>(GetPartnerCount(parent) + j);
        if (r && j >= 0 && at < r->FamilyNumbers.size()) n = r->FamilyNumbers[at];
    }
    if (n < 1) return;
    const auto at = static_cast<std::size_t>(n);
    if (written.size() <= at) written.resize(at * 2 + 1, false);
    if (written[at]) return;
    written[at] = true;
    WriteGedcomLine(run.out, 0, FamilyRef(n), "FAM");
    if (f) WriteGedcomLine(run.out, 1, "HUSB", PersonRef(f));
    if (m) WriteGedcomLine(run.out, 1, "WIFE", PersonRef(m));
    TPerson* parent = f ? f : m;
    TPerson* other = f ? m : nullptr;
    const int count = CountChildrenWith(parent, other);
    for (int k = 0; k < count; ++k) {
        TPerson* c = GetNthChildWith(parent, k, other);
        // A parent who is father of one child and mother of another stands in
        // a family of each role: a child is only in the one of its parent's role.
        if (c && c->Father != parent && c->Mother == parent && parent == f) continue;
        if (c && c->Mother != parent && c->Father == parent && parent == m) continue;
        if (c && OnePartnerChildFamilyOf(c) == 0) WriteGedcomLine(run.out, 1, "CHIL", PersonRef(c));
    }
    if (f && m) WriteGedcomText(run.out, 1, "_MARR", "N");
    WriteNoCoupleFamilyLines(run, n);
    ++run.result.families;
}

} // namespace


WideString GedcomComposedName(const TPerson* p, const WideString& surname, bool emptySurname) {
    WideString name = SlashesToSemicolons(Wide(p->GivenNames.get()));
    if (!p->SecondGivenNames.empty()) {
        if (!name.empty()) name += u' ';
        name += SlashesToSemicolons(Wide(p->SecondGivenNames.get()));
    }
    name = TrimW(name);
    if (!surname.empty()) {
        if (!name.empty()) name += u' ';
        name += u'/' + SlashesToSemicolons(surname) + u'/';
    } else if (emptySurname && !name.empty()) {
        name += u" //";
    }
    return name;
}

bool IsGedcomNamePiece(std::string_view tag) {
    return tag == "NPFX" || tag == "GIVN" || tag == "SPFX" || tag == "SURN" || tag == "NSFX";
}

std::pair<std::string, std::string> GedcomNameValueParts(std::string_view value) {
    auto [s1, s2] = SurnameSlashes(value);
    if (s1 == std::string_view::npos) return {std::string(TrimBlanksAndTabs(value)), std::string()};
    if (s2 == s1) s2 = value.size();
    std::string given, surname;
    SplitNameTextEx(std::string(value).c_str(), given, surname, true);
    return {std::string(TrimBlanksAndTabs(given)), std::string(TrimBlanksAndTabs(value.substr(s1 + 1, s2 - s1 - 1)))};
}

std::string GedcomNameFields(const TPerson* p) {
    std::string fields = p->Title.str();
    for (const OwnedText* t : {&p->GivenNames, &p->SecondGivenNames, &p->BirthName}) {
        fields += '/';
        fields.append(t->view());
    }
    return fields;
}

void ReportNotWritten(GedcomExportRun& run, const TPerson* p) {
    auto note = [&](const char* what) { run.result.notWritten.push_back(PersonRef(p) + " " + what); };
    if (!p->Father && !p->FatherName.empty()) note("FatherName");
    if (!p->Mother && !p->MotherName.empty()) note("MotherName");
    for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
        if (!e->Person && !e->NameText.empty()) note("SiblingName");
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
        if (!e->Person && !e->NameText.empty()) note("ChildName");
    int i = 0;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
        // 5.5.1 and GedML write a family with the one spouse for it.
        if (e->Partner || OnePartnerFamilyOfEntry(p, i) > 0) continue;
        if (!e->PartnerName.empty()) note("PartnerName");
        if (!e->MarriageDate.empty() || !e->MarriagePlace.empty()) note("MarriageData");
        // Kept lines of a family record with one partner (its own reference
        // and the CHIL lines of its children, who stand in a family of their own, aside).
        if (!e->PartnershipKey.empty())
            for (const TTagNode* n = GetPartnerFamily(p, i); n; n = n->NextSibling.get())
                if (n->Tag.view() != kKeptRefTag && (n->Tag.view() != "CHIL" || n->FirstChild)) {
                    note("FamilyLines");
                    break;
                }
    }
}

std::pair<TPerson*, TPerson*> GedcomCoupleRoles(TPerson* p, TPerson* q, const TTagNode* family) {
    // A common child names its father and mother: their places decide, as an
    // import links the child by HUSB and WIFE (roles by sex would swap the
    // child's parents of a couple whose sexes do not tell them).
    if (q)
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) {
            const TPerson* c = e->Person;
            if (c && c->Father == p && c->Mother == q) return {p, q};
            if (c && c->Father == q && c->Mother == p) return {q, p};
        }
    if (q)
        for (const TTagNode* n = family; n; n = n->NextSibling.get())
            if (n->Tag.view() == "HUSB") {
                if (n->Value.view() == PersonRef(p)) return {p, q};
                if (n->Value.view() == PersonRef(q)) return {q, p};
            }
    int sex = GetPersonSex(p);
    if (sex < 0 && q) {
        const int other = GetPersonSex(q);
        sex = other < 0 ? -1 : 1 - other;
    }
    if (sex == 1) return {q, p};
    return {p, q};
}

namespace {

std::vector<GedcomTextPiece> SplitStoredText(std::string_view rest) {
    std::vector<GedcomTextPiece> pieces;
    const bool utf8 = IsStoredUtf8(rest);
    bool conc = false, broken = false;
    // Where the next line break stands, found once for all the cuts before
    // it: a search from every cut would go over a long line again and again.
    std::size_t nextCr = rest.find('\r');
    while (!rest.empty()) {
        const std::size_t cr = nextCr;
        GedcomTextPiece piece;
        piece.conc = conc;
        if (cr != std::string_view::npos && cr <= 189) {
            piece.stored = std::string(rest.substr(0, cr));
            rest.remove_prefix(cr + 1);
            if (!rest.empty() && rest[0] == '\n') rest.remove_prefix(1);
            nextCr = rest.find('\r');
            conc = false;
            broken = true;
        } else if (rest.size() > 188) {
            const std::size_t cut = GedcomCutPosition(rest, 188, utf8);
            piece.stored = std::string(rest.substr(0, cut));
            rest.remove_prefix(cut);
            if (nextCr != std::string_view::npos) nextCr -= cut;
            conc = true;
            broken = false;
        } else {
            piece.stored = std::string(rest);
            rest = {};
            broken = false;
        }
        pieces.push_back(std::move(piece));
    }
    // A text that ends in a line break ends in an empty line, which a reader
    // reads back as the break.
    if (broken) pieces.emplace_back();
    return pieces;
}

} // namespace

std::vector<GedcomTextPiece> SplitGedcomText(std::string_view stored) {
    if (StoredFormOf(stored) == StoredForm::Ascii) return SplitStoredText(stored);
    // The cuts fall where they fall in the text's own stored form, whatever
    // form its lines were joined in, so every save cuts a text alike.
    const WideString wide = DecodeStoredText(stored);
    const std::string own = EncodeStoredText(wide);
    if (own == stored) return SplitStoredText(stored);
    std::vector<GedcomTextPiece> pieces = SplitStoredText(own);
    // Each piece in its own form: a piece of code-page bytes alone may read as UTF-8.
    const bool utf8 = IsStoredUtf8(own);
    for (GedcomTextPiece& piece : pieces)
        if (!utf8) piece.stored = EncodeStoredText(DecodeTextFromCodePage(piece.stored, SystemAnsiCodePage()));
    return pieces;
}

std::string HeadedLineValue(std::string_view head, std::string_view text) {
    std::string value(head);
    if (text.empty()) {
        while (!value.empty() && value.back() == ' ') value.pop_back();
        return value;
    }
    if (!value.empty() && value.back() != ' ') value += ' ';
    return value.append(text);
}

void CutOwnTextLines(TTagNode& line, std::string_view head, std::string_view text) {
    TagTreePtr rest = std::move(line.FirstChild);
    while (rest && (rest->Tag.view() == "CONT" || rest->Tag.view() == "CONC")) rest = std::move(rest->NextSibling);
    const std::vector<GedcomTextPiece> pieces = SplitGedcomText(text);
    line.Value.assign(HeadedLineValue(head, pieces.empty() ? std::string_view() : pieces.front().stored));
    TagTreePtr* end = &line.FirstChild;
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        *end = std::make_unique<TTagNode>();
        (*end)->Tag.assign(pieces[k].conc ? "CONC" : "CONT");
        (*end)->Value.assign(pieces[k].stored);
        end = &(*end)->NextSibling;
    }
    *end = std::move(rest);
}

void WriteGedcomIndividuals(GedcomExportRun& run, int pass) {
    int mediaNumber = 0;
    for (std::size_t at = 0; at < run.persons.size(); ++at) {
        TPerson* p = run.persons[at];
        PrefetchPersons(run.persons, at);
        const std::size_t longs = run.out.longTags.size();
        WritePerson(run, p, mediaNumber);
        // A long line is the person's.
        if (run.out.longTags.size() > longs) {
            for (std::size_t i = longs; i < run.out.longTags.size(); ++i)
                run.result.notWritten.push_back(PersonRef(p) + " Long " + run.out.longTags[i]);
            run.out.longTags.resize(longs);
        }
        if (GetMediaCount(p) > 0) run.mediaPersons.push_back(p);
        run.Progress(p, pass);
    }
}

void WriteGedcomFamilies(GedcomExportRun& run, int pass) {
    for (std::size_t at = 0; at < run.persons.size(); ++at) {
        TPerson* p = run.persons[at];
        PrefetchPersons(run.persons, at);
        int i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
            TPerson* q = e->Partner;
            if (!q) {
                if (const int one = OnePartnerFamilyOfEntry(p, i); one > 0) WriteOnePartnerFamily(run, p, i, *e, one);
                continue;
            }
            const FamilyNumbersRecord* r = GetFamilyNumbersRecord(p);
            const int n = r && static_cast<std::size_t>(i) < r->FamilyNumbers.size() ? r->FamilyNumbers[static_cast<std::size_t>(i)] : 0;
            if (n <= 0) continue; // a number in the person's own entry: its couple family
            if (!GetPartnerFamily(p, i)) {
                // No kept lines: the lines the tree would give, without the tree.
                WriteGedcomLine(run.out, 0, FamilyRef(n), "FAM");
                WriteFamilyMembers60(run, p, q);
                const std::string date = DateOut(run, e->MarriageDate.get());
                std::string buffer;
                const std::string_view place = OutView(run, e->MarriagePlace.get(), buffer);
                if (date.empty() && place.empty()) {
                    WriteGedcomText(run.out, 1, "MARR", "Y");
                } else {
                    WriteGedcomTag(run.out, 1, "MARR");
                    TextLine(run, 2, "DATE", date);
                    TextLine(run, 2, "PLAC", place);
                }
                ++run.result.families;
                continue;
            }
            GedcomPointerNodes pointers;
            std::vector<std::string> dropped;
            TagTreePtr tree = CopyTagTree(GetPartnerFamily(p, i));
            // A family read from a file is married where the file said so (a
            // kept MARR line, a date or a place); one entered here is a couple.
            const bool read = !KeptRefOf(tree.get()).empty();
            ResolveKeptPointers(run, tree, pointers, &dropped);
            KeepRecordLinesNoContinuation(tree.get());
            WriteGedcomLine(run.out, 0, FamilyRef(n), "FAM");
            auto [husband, wife] = GedcomCoupleRoles(p, q, tree.get());
            std::vector<TPerson*> children = GedcomCoupleChildren(p, q);
            if (CountPartnerEntries(p, q) > 1)
                std::erase_if(children, [&](const TPerson* c) { return !CoupleEntryHoldsChild(p, i, c); });
            PutFamilyMembers(tree, husband, wife, children, pointers);
            if (e->MarriageDate.empty() && e->MarriagePlace.empty()) {
                if (!read) SetTagValue(tree, "MARR", u"Y");
            } else {
                SetTagValueIfNotEmpty(tree, "MARR.DATE", GedcomDateWide(run, e->MarriageDate.get()));
                SetTagValueIfNotEmpty(tree, "MARR.PLAC", Wide(e->MarriagePlace.get()));
            }
            WriteTagTree(run.out, 1, tree.get(), &pointers);
            for (const std::string& tag : dropped) run.result.notWritten.push_back(DroppedLinesNote(PersonRef(p), tag));
            ++run.result.families;
        }
        run.Progress(p, pass);
    }
    WriteNoCoupleFamilies(run, -1);
}

void WriteNoCoupleFamilies(GedcomExportRun& run, int pass) {
    std::vector<bool> written; // by family number
    for (std::size_t at = 0; at < run.persons.size(); ++at) {
        TPerson* d = run.persons[at];
        PrefetchPersons(run.persons, at);
        if (ParentsNotPartnersOf(d)) WriteNoCoupleFamily(run, d, written);
        if (pass >= 0) run.Progress(d, pass);
    }
}
