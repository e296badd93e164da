// How the two copies' texts join in a merge and each copy's shares move
// with them (tools/MergeShares.h).
#include "tools/MergeShares.h"

#include <algorithm>
#include <iterator>

#include "model/Person.h"
#include "model/TagTree.h"
#include "model/TextChanges.h"
#include "platform/StoredText.h"

namespace merge_detail {

const TextShare* ShareOfLine(const std::vector<TextShare>& shares, const TTagNode* line) {
    const auto it = std::find_if(shares.begin(), shares.end(), [line](const TextShare& s) { return s.line == line; });
    return it == shares.end() ? nullptr : &*it;
}

bool ShareShows(const std::vector<TextShare>& shares, const TTagNode& line, std::string_view field, std::string_view shown) {
    const TextShare* s = ShareOfLine(shares, &line);
    return !shown.empty() && s && ShowsSharedText(field, field.substr(s->start, s->end - s->start), shown);
}

ShareEditResult CutSharedPieces(TPerson& person, bool notes, std::vector<TextShare>& shares, std::vector<TextEdit> cuts) {
    std::sort(cuts.begin(), cuts.end(), [](const TextEdit& a, const TextEdit& b) { return a.at < b.at; });
    std::vector<TextEdit> joined;
    for (const TextEdit& c : cuts) {
        if (!joined.empty() && c.at <= joined.back().at + joined.back().removed) {
            TextEdit& last = joined.back();
            last.removed = std::max(last.at + last.removed, c.at + c.removed) - last.at;
            continue;
        }
        joined.push_back(c);
    }
    return EditSharedText(person, notes, shares, joined);
}

// The edits that turn a copy's text into the joined one where the join put
// it: what stands ahead of it and behind it is inserted apart from its
// shares, end blanks the join left out go, and a letter the joined text
// stores in another form is stored anew, letter by letter.
static std::vector<TextEdit> EditsIntoJoin(std::string_view part, const TextLanding& at, std::string_view joined) {
    std::vector<TextEdit> edits;
    if (at.from > 0 || at.at > 0) edits.push_back({0, at.from, std::string(joined.substr(0, at.at)), true});
    const std::string_view kept = part.substr(at.from, at.to - at.from);
    const std::string_view shown = joined.substr(at.at, at.end - at.at);
    if (kept != shown) {
        const std::vector<std::size_t> was = StoredUnitOffsets(kept), now = StoredUnitOffsets(shown);
        if (was.empty() || was.size() != now.size()) {
            edits.push_back({at.from, kept.size(), std::string(shown)});
        } else {
            for (std::size_t i = 0; i + 1 < was.size(); ++i) {
                const std::string_view letter = kept.substr(was[i], was[i + 1] - was[i]);
                const std::string_view stored = shown.substr(now[i], now[i + 1] - now[i]);
                if (letter != stored) edits.push_back({at.from + was[i], letter.size(), std::string(stored)});
            }
        }
    }
    if (at.to < part.size() || at.end < joined.size())
        edits.push_back({at.to, part.size() - at.to, std::string(joined.substr(at.end)), true});
    return edits;
}

// Whether the join keeps the first's text whole, which held the second's.
static bool SecondInFirst(const TextJoin& join) {
    return !join.sideBySide && join.old.at == 0 && join.old.end == join.text.size();
}

bool FirstHoldsSecond(const TPerson* e, const TPerson* f, bool notes, ShareSeparator separator) {
    return SecondInFirst(JoinTexts((notes ? e->Notes : e->Sources).view(), (notes ? f->Notes : f->Sources).view(),
                                   SeparatorText(separator)));
}

CopiesJoin JoinCopiesTexts(TPerson* e, TPerson* f, bool notes, ShareSeparator separator, CopyShares& shares) {
    const std::string_view first = (notes ? e->Notes : e->Sources).view();
    const std::string_view second = (notes ? f->Notes : f->Sources).view();
    const TextJoin join = JoinTexts(first, second, SeparatorText(separator));
    const std::vector<TextEdit> intoFirst = EditsIntoJoin(first, join.old, join.text);
    const std::vector<TextEdit> intoSecond = EditsIntoJoin(second, join.added, join.text);
    EditSharedText(*e, notes, shares.e[notes ? 0 : 1], intoFirst);
    EditSharedText(*f, notes, shares.f[notes ? 0 : 1], intoSecond);
    // The join put the separator there: it is stored, not found again.
    if (join.sideBySide)
        for (TextShare& s : shares.f[notes ? 0 : 1])
            if (s.start == join.added.at) {
                s.separator = separator;
                PlaceShare(*s.line, s.start, s.end, separator);
            }
    CopiesJoin placed{join.old, SecondInFirst(join), {}};
    if (join.sideBySide || placed.secondInFirst) return placed;
    // The first's text found in the second's: a piece of the first's stays
    // only where the second had a piece of its own.
    const std::vector<TextShare>& ofF = shares.f[notes ? 0 : 1];
    for (const TextShare& s : shares.e[notes ? 0 : 1])
        if (s.start < s.end && std::none_of(ofF.begin(), ofF.end(), [&s](const TextShare& o) {
                return o.start == s.start && o.end == s.end;
            }))
            placed.firstFound.push_back(s.line);
    return placed;
}

TextShare AppendApart(TPerson* p, bool notes, std::vector<TextShare>& shares, TTagNode& line, std::string_view piece) {
    const std::string_view field = (notes ? p->Notes : p->Sources).view();
    const ShareSeparator separator = field.empty() ? ShareSeparator::None : ShareSeparator::LineBreak;
    const TextJoin join = JoinTextsApart(field, piece, SeparatorText(separator));
    EditSharedText(*p, notes, shares, EditsIntoJoin(field, join.old, join.text));
    PlaceShare(line, join.added.at, join.added.end, separator);
    return {&line, join.added.at, join.added.end, separator};
}

std::vector<std::pair<TTagNode*, std::string>> TakeApart(const TPerson* e, TPerson* f, bool notes, CopyShares& shares) {
    const std::string_view textE = (notes ? e->Notes : e->Sources).view();
    const std::string_view textF = (notes ? f->Notes : f->Sources).view();
    const std::vector<TextShare>& ofE = shares.e[notes ? 0 : 1];
    std::vector<TextShare>& ofF = shares.f[notes ? 0 : 1];
    std::vector<std::pair<TTagNode*, std::string>> apart;
    std::vector<TextEdit> cuts;
    for (const TextShare& s : ofF) {
        const std::string_view piece = textF.substr(s.start, s.end - s.start);
        if (s.start == s.end || std::none_of(ofE.begin(), ofE.end(), [&](const TextShare& o) {
                return ShowsSharedText(textE, textE.substr(o.start, o.end - o.start), piece);
            }))
            continue;
        cuts.push_back(ShareCut(textF, ofF, s));
        apart.emplace_back(s.line, std::string(piece));
    }
    // The lines keep their place apart: the cut does not take them.
    for (const auto& taken : apart) {
        MarkNoShare(*taken.first);
        std::erase_if(ofF, [&taken](const TextShare& s) { return s.line == taken.first; });
    }
    CutSharedPieces(*f, notes, ofF, std::move(cuts));
    return apart;
}

static bool HasShownText(const TTagNode& line) {
    const TTagNode* own = line.FirstChild.get();
    while (own && own->Tag.view() != kShownTextTag) own = own->NextSibling.get();
    return own && !own->Value.empty();
}

// Marks the shares whose pieces do not stand as pieces of their own where
// the export cuts them (PartedShare: a separator it parts them by or an end
// of the text on either side), first for lines with a text of their own (an
// event's note or citation), each cut out as the export cuts it, then for
// the others in what is left.
static void MarkNotStandingAlone(std::string_view text, const std::vector<TextShare>& shares, bool notes,
                                 std::vector<bool>& marked) {
    std::string left(text);
    std::vector<TextShare> at(shares);
    for (const bool ownText : {true, false})
        for (std::size_t i = 0; i < shares.size(); ++i) {
            const TextShare& s = at[i];
            if (marked[i] || HasShownText(*s.line) != ownText || s.start == s.end) continue;
            const ShownPiece piece = PartedShare(left, s, notes, ownText);
            if ((s.start > 0 && !piece.lead) || (s.end < left.size() && !piece.trail)) {
                marked[i] = true;
                continue;
            }
            if (ownText) CutPartedPiece(left, at, piece);
        }
}

void PlaceSharesApart(TPerson* e, const std::unordered_set<const TTagNode*>& ofFirst, const CopiesJoin (&joins)[2],
                      CopyShares& carried) {
    for (const bool notes : {true, false}) {
        const CopiesJoin& join = joins[notes ? 0 : 1];
        const std::size_t firstEnd = join.secondInFirst ? join.first.end : 0;
        std::vector<TextShare>& held = carried.e[notes ? 0 : 1];
        const std::string_view text = (notes ? e->Notes : e->Sources).view();
        std::vector<TextShare> shares;
        std::copy_if(held.begin(), held.end(), std::back_inserter(shares), [](const TextShare& s) { return s.start < s.end; });
        std::stable_sort(shares.begin(), shares.end(), [&ofFirst](const TextShare& a, const TextShare& b) {
            if (a.start != b.start) return a.start < b.start;
            if (a.end != b.end) return a.end > b.end;
            return ofFirst.count(a.line) > ofFirst.count(b.line);
        });
        std::vector<bool> moves(shares.size(), false);
        std::size_t keptEnd = 0;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            const TTagNode* line = shares[i].line;
            const std::vector<const TTagNode*>& found = join.firstFound;
            const bool onOthers = ofFirst.count(line) ? std::find(found.begin(), found.end(), line) != found.end()
                                                      : shares[i].start < firstEnd;
            moves[i] = shares[i].start < keptEnd || onOthers;
            if (!moves[i]) keptEnd = shares[i].end;
        }
        MarkNotStandingAlone(text, shares, notes, moves);
        std::vector<std::pair<TTagNode*, std::string>> moving;
        for (std::size_t i = 0; i < shares.size(); ++i)
            if (moves[i]) moving.emplace_back(shares[i].line, std::string(text.substr(shares[i].start, shares[i].end - shares[i].start)));
        for (const auto& move : moving) {
            std::erase_if(held, [&move](const TextShare& s) { return s.line == move.first; });
            held.push_back(AppendApart(e, notes, held, *move.first, move.second));
        }
    }
}

} // namespace merge_detail
