#include "files/ShareDerivation.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "files/GedcomImportRun.h"
#include "model/TagLines.h"
#include "model/TextShares.h"

// A person's notes kept as their lines: top-level NOTE lines with a text of
// their own (on the line or below it) and nothing below them but their CONT
// and CONC lines. Taken before the lines that hold a shown text get theirs.
std::vector<const TTagNode*> KeptNoteLines(const TTagNode* tree) {
    std::vector<const TTagNode*> notes;
    for (const TTagNode* n = tree; n; n = n->NextSibling.get()) {
        if (n->Tag.view() != "NOTE" || (n->Value.empty() && !n->FirstChild) || LooksLikeGedcomPointer(n->Value.view()))
            continue;
        bool lines = true;
        for (const TTagNode* c = n->FirstChild.get(); c && lines; c = c->NextSibling.get())
            lines = c->Tag.view() == "CONT" || c->Tag.view() == "CONC";
        if (lines) notes.push_back(n);
    }
    return notes;
}

// The text of a note kept as its lines; false for any other line.
bool NoteLinesText(const TTagNode* n, const std::unordered_set<const TTagNode*>& noteLines, std::string& text) {
    if (!noteLines.count(n)) return false;
    text.assign(n->Value.view());
    for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get()) {
        if (c->Tag.view() == "CONT") text += "\r\n";
        text.append(c->Value.view());
    }
    return true;
}

namespace {

const TTagNode* FindTop(const TTagNode* tree, std::string_view tag) {
    for (const TTagNode* n = tree; n; n = n->NextSibling.get())
        if (n->Tag.view() == tag) return n;
    return nullptr;
}

// Where the text a kept line shows stands in the notes or sources: of the
// places found, one joined as the line's text was joined on reading (an
// event's note where the import joins it, JoinEventNote, best closing a
// line; any other as a line of its own), else the first.
ShownPiece PlaceOfShownText(std::string_view text, std::string_view piece, bool note, bool event) {
    ShownPieceSearch search{!note, true};
    const ShownPiece first = FindShownPiece(text, piece, search);
    const auto comma = [text](std::size_t at, std::size_t size) { return size == 2 && text.substr(at, 2) == ", "; };
    ShownPiece joined;
    for (ShownPiece at = first; at;) {
        if (note && event) {
            const int rank = EventNoteJoinRank(text, at.at, at.end);
            if (rank == 2) return at;
            if (rank == 1 && !joined) joined = at;
        } else if (!comma(at.at - at.lead, at.lead) && !comma(at.end, at.trail)) {
            return at;
        }
        search.from = at.at + 1;
        at = FindShownPiece(text, piece, search);
    }
    return joined ? joined : first;
}

// The texts kept note and source records give the persons who cite them, by
// the records' references (several records of one reference give none).
struct RecordShownTexts {
    std::unordered_map<std::string, std::string> texts;
    std::unordered_map<std::string, bool> names; // false: several records hold it
    // Found as the export finds a pointer's record: as written, else in upper case.
    template <class Map>
    static typename Map::const_iterator FindIn(const Map& map, std::string_view pointer) {
        const auto it = map.find(std::string(pointer));
        if (it != map.end()) return it;
        const std::string upper = UpperReference(pointer);
        return upper == pointer ? map.end() : map.find(upper);
    }
    const std::string* Text(std::string_view pointer) const {
        const auto it = FindIn(texts, pointer);
        return it == texts.end() ? nullptr : &it->second;
    }
    bool Names(std::string_view pointer) const {
        const auto it = FindIn(names, pointer);
        return it != names.end() && it->second;
    }
};

RecordShownTexts RecordShownTextsOf(const TTagNode* tree) {
    RecordShownTexts records;
    for (const TTagNode* n = tree; n; n = n->NextSibling.get()) {
        if (!LooksLikeGedcomPointer(n->Tag.view())) continue;
        const auto [it, added] = records.names.emplace(n->Tag.str(), true);
        if (!added) {
            it->second = false;
            records.texts.erase(n->Tag.str());
            continue;
        }
        for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get())
            if (c->Tag.view() == kShownTextTag) records.texts[n->Tag.str()] = c->Value.str();
    }
    return records;
}

// Places in a text from which pieces were cut, and where they lay before.
struct CutPlaces {
    std::vector<std::pair<std::size_t, std::size_t>> cuts; // (place in the whole text, size), by place
    std::size_t Whole(std::size_t at) const {
        for (const auto& [from, size] : cuts) {
            if (from > at) break;
            at += size;
        }
        return at;
    }
    void Cut(const ShownPiece& piece) {
        const std::size_t at = Whole(piece.lead ? piece.at - piece.lead : piece.at);
        const std::size_t size = piece.end - piece.at + (piece.lead ? piece.lead : piece.trail);
        cuts.insert(std::upper_bound(cuts.begin(), cuts.end(), std::make_pair(at, size)), {at, size});
    }
};

// Whether the file gave the field's text at the place as a text (see LiteralTextSpans).
bool IsLiteral(const LiteralTextSpans* literals, const OwnedText& field, std::size_t at) {
    const auto it = literals ? literals->find(&field) : LiteralTextSpans::const_iterator();
    if (!literals || it == literals->end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [at](const auto& span) { return at >= span.first && at < span.first + span.second; });
}

// The shares of a person's kept lines looked for in the texts, by the rule
// the export followed before shares were kept, so that a file read and
// written again keeps its bytes: first the lines with a text of their own
// (an event's note or citation), each cut out where it stands; then the
// person's own pointer and note lines in what is left. Every line that takes
// a share gets its mark, placed or without text.
void DeriveSharesOf(TPerson& person, const RecordShownTexts& records, const ShareRecordTexts& checked,
                    const LiteralTextSpans* literals) {
    TTagNode* const tree = person.TagTree.get();
    if (!tree) return;
    const std::string whole[2] = {person.Notes.str(), person.Sources.str()};
    std::string field[2] = {whole[0], whole[1]};
    CutPlaces cuts[2];
    struct Found {
        TTagNode* line;
        int field;
        bool cutFirst; // a line's own text, cut out before the others are looked for
        std::size_t start, end;
    };
    std::vector<Found> found;
    const auto note = [&found, &cuts, &whole, &field](TTagNode* line, int f, const ShownPiece& at, bool cutFirst) {
        Found made{line, f, cutFirst, cuts[f].Whole(at.at), cuts[f].Whole(at.end - 1) + 1};
        // Found across a piece cut out before, where its text also stands
        // whole from its start: it is that text, and the piece cut lies elsewhere.
        const std::size_t size = at.end - at.at;
        if (made.end - made.start != size &&
            std::string_view(whole[f]).substr(made.start, size) == std::string_view(field[f]).substr(at.at, size))
            made.end = made.start + size;
        found.push_back(made);
    };
    const std::vector<const TTagNode*> kept = KeptNoteLines(tree);
    const std::unordered_set<const TTagNode*> noteLines(kept.begin(), kept.end());
    std::unordered_set<const TTagNode*> top;
    for (const TTagNode* n = tree; n; n = n->NextSibling.get()) top.insert(n);
    ForEachShownTextLine(tree, [&](TTagNode& n, const TTagNode& shown) {
        if (LooksLikeGedcomPointer(n.Value.view()) && !HoldsLiteralValue(n) && !records.Names(n.Value.view())) return;
        const bool isNote = n.Tag.view() == "NOTE";
        std::string& text = field[isNote ? 0 : 1];
        const ShownPiece at = PlaceOfShownText(text, shown.Value.view(), isNote, top.count(&n) == 0);
        if (!at) return;
        note(&n, isNote ? 0 : 1, at, true);
        cuts[isNote ? 0 : 1].Cut(at);
        RemoveShownPieceAt(text, at);
    });
    for (const std::string_view tag : {std::string_view("NOTE"), std::string_view("SOUR")}) {
        const int f = tag == "NOTE" ? 0 : 1;
        const std::string_view text = field[f];
        const bool notes = tag == "NOTE" && !noteLines.empty();
        if ((!notes && records.texts.empty()) || text.empty()) continue;
        std::vector<std::pair<std::size_t, std::size_t>> taken;
        std::unordered_map<std::string, std::size_t> searchFrom;
        std::string lines;
        for (TTagNode* n = tree; n; n = n->NextSibling.get()) {
            if (n->Tag.view() != tag || FindTop(n->FirstChild.get(), kShownTextTag)) continue;
            std::string_view shown;
            std::size_t* from = nullptr;
            const bool cites = LooksLikeGedcomPointer(n->Value.view()) && !HoldsLiteralValue(*n);
            if (const std::string* recordText = cites ? records.Text(n->Value.view()) : nullptr) {
                shown = *recordText;
                from = &searchFrom[UpperReference(n->Value.view())];
            } else if (notes && NoteLinesText(n, noteLines, lines)) {
                shown = lines;
            }
            ShownPieceSearch search{tag == "SOUR", false, from ? *from : 0, &taken};
            ShownPiece at = FindShownPiece(text, shown, search);
            if (!at && from) *from = text.size();
            // A further pointer to a record whose text the person shows once
            // stands in the text as its reference.
            if (!at && from) {
                std::size_t& again = searchFrom[UpperReference(n->Value.view()) + "@"];
                search.from = again;
                at = FindShownPiece(text, n->Value.view(), search);
                while (at && IsLiteral(literals, f == 0 ? person.Notes : person.Sources, cuts[f].Whole(at.at))) {
                    search.from = at.end;
                    at = FindShownPiece(text, n->Value.view(), search);
                }
                again = at ? at.end : text.size();
            } else if (at && from) {
                *from = at.end;
            }
            if (!at) continue;
            taken.emplace_back(at.at, at.end);
            note(n, f, at, false);
        }
    }
    // A piece cut out first may have been taken from inside the text of a
    // line found after it (the same words end a note before it): it goes to
    // where its text stands again as a piece of its own, apart from all others.
    for (Found& f : found) {
        const auto overlaps = [&f](const Found& o) {
            return &o != &f && o.field == f.field && o.start < f.end && f.start < o.end;
        };
        if (!f.cutFirst || std::none_of(found.begin(), found.end(), overlaps)) continue;
        std::vector<std::pair<std::size_t, std::size_t>> taken;
        for (const Found& o : found)
            if (&o != &f && o.field == f.field) taken.emplace_back(o.start, o.end);
        const std::string_view text = whole[f.field];
        const ShownPieceSearch search{f.field == 1, true, 0, &taken};
        if (const ShownPiece at = FindShownPiece(text, text.substr(f.start, f.end - f.start), search)) {
            f.start = at.at;
            f.end = at.end;
        }
    }
    ForEachTagLine(tree, [&top](TTagNode& line) {
        if (TakesShare(line, top.count(&line) != 0)) MarkNoShare(line);
    });
    for (const Found& f : found) PlaceShare(*f.line, f.start, f.end, SeparatorBefore(whole[f.field], f.start));
    // A line left without text whose text the field shows apart from every
    // share takes it, in the order in which the load's check looks for it.
    for (const int f : {0, 1}) {
        std::vector<TextShare> shares = ReadFieldShares(person, f == 0, checked).shares;
        ForEachTagLine(tree, [&](TTagNode& line) {
            std::size_t start = 0, end = 0;
            if ((line.Tag.view() != "NOTE" && line.Tag.view() != "SOUR") || ShareInNotes(line) != (f == 0) ||
                ReadShare(line, start, end) != ShareMark::NoText)
                return;
            if (const ShownPiece at = UnclaimedPiece(line, whole[f], shares, checked)) {
                PlaceShare(line, at.at, at.end, SeparatorBefore(whole[f], at.at));
                shares.push_back(TextShare{&line, at.at, at.end});
            }
        });
    }
}

} // namespace

void DeriveMissingShares(TPerson* first, const TTagNode* records, const LiteralTextSpans* literals) {
    std::optional<RecordShownTexts> texts;
    std::optional<ShareRecordTexts> checked;
    if (literals && literals->empty()) literals = nullptr;
    for (TPerson* p = first; p; p = p->Next) {
        if (!p->TagTree || !NeedsShares(p->TagTree.get())) continue;
        if (!texts) texts = RecordShownTextsOf(records);
        if (!checked) checked.emplace(records);
        DeriveSharesOf(*p, *texts, *checked, literals);
    }
}
