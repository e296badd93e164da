#include "files/GedcomNameEdits.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "files/GedcomExport.h"
#include "model/PersonTexts.h"
#include "model/TagTree.h"
#include "platform/CStrings.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

// Named, not anonymous: the unity build joins this file with the records'.
namespace name_edits {

using Fields = std::array<std::string, 4>; // title, given names, second given names, birth name

Fields CurrentFields(const TPerson* p) {
    return {p->Title.str(), p->GivenNames.str(), p->SecondGivenNames.str(), p->BirthName.str()};
}

// The fields a stamp names (GedcomNameFields joins them with "/"). A field may
// hold a "/" itself: of the ways to cut the stamp, the one that leaves the
// most fields as they are now is taken, none where two such ways differ.
std::optional<Fields> StampedFields(std::string_view stamp, const TPerson* p) {
    std::vector<std::size_t> slashes;
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (stamp[i] == '/') slashes.push_back(i);
    if (slashes.size() < 3 || slashes.size() > 24) return std::nullopt;
    const Fields now = CurrentFields(p);
    std::optional<Fields> best;
    int bestSame = -1;
    bool tie = false;
    const std::size_t n = slashes.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                const Fields f = {std::string(stamp.substr(0, slashes[i])),
                                  std::string(stamp.substr(slashes[i] + 1, slashes[j] - slashes[i] - 1)),
                                  std::string(stamp.substr(slashes[j] + 1, slashes[k] - slashes[j] - 1)),
                                  std::string(stamp.substr(slashes[k] + 1))};
                int same = 0;
                for (std::size_t x = 0; x < 4; ++x) same += f[x] == now[x];
                if (same > bestSame) {
                    best = f;
                    bestSame = same;
                    tie = false;
                } else if (same == bestSame) {
                    tie = true;
                }
            }
    if (tie) return std::nullopt;
    return best;
}

// The given names as the export joins them for GIVN.
WideString GivenText(const std::string& given, const std::string& second) {
    WideString text = StoredStringToWide(given);
    if (!second.empty()) {
        if (!text.empty()) text += u' ';
        text += StoredStringToWide(second);
    }
    return text;
}

// One change of a text: before[at, at + gone) became put.
struct TextChange {
    std::size_t at = 0, gone = 0;
    WideString put;
};

TextChange ChangeBetween(WideStringView before, WideStringView after) {
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {head, before.size() - head - tail, WideString(after.substr(head, after.size() - head - tail))};
}

// A piece of the field before (a word or words of it) after the field became
// after: changed where the change lies inside it, as it was where the change
// lies apart from it; nullopt where the change takes in more than the piece
// or the piece does not stand in before as a word.
std::optional<WideString> FollowChange(const WideString& piece, const WideString& before, const WideString& after) {
    if (before == after) return piece;
    const std::size_t from = piece.find_first_not_of(u" \t");
    if (from == WideString::npos) return piece;
    const std::size_t to = piece.find_last_not_of(u" \t") + 1;
    const WideString core = piece.substr(from, to - from);
    auto inPlace = [&](const WideString& changed) { return piece.substr(0, from) + changed + piece.substr(to); };
    if (core == TrimW(before)) return inPlace(TrimW(after));
    const TextChange change = ChangeBetween(before, after);
    const std::size_t a = change.at, b = change.at + change.gone;
    bool found = false;
    for (std::size_t s = before.find(core); s != WideString::npos; s = before.find(core, s + 1)) {
        if (!StandsAsWord(before, s, core.size())) continue;
        found = true;
        const std::size_t e = s + core.size();
        bool inside = s <= a && b <= e;
        bool apart = b <= s || a >= e;
        if (change.gone == 0) {
            // Put at an end of the piece: its own unless a blank parts them.
            const bool joinsEnd = a == e && !change.put.empty() && change.put.front() != u' ';
            const bool joinsStart = a == s && !change.put.empty() && change.put.back() != u' ';
            inside = (s < a && a < e) || joinsEnd || joinsStart;
            apart = !inside;
        }
        if (inside) return inPlace(core.substr(0, a - s) + change.put + core.substr(b - s));
        if (!apart) return std::nullopt;
    }
    if (!found) return std::nullopt;
    return piece;
}

// The given part of the NAME line after the given names changed: it holds a
// slash of the names as it is or as ";" (NAME wrote it so); what the change
// puts in writes a slash as ";". nullopt as FollowChange.
std::optional<WideString> FollowGivenPart(const WideString& part, const WideString& before, const WideString& after) {
    const TextChange change = ChangeBetween(before, after);
    const WideString put = SlashesToSemicolons(change.put);
    const WideString afterPut = after.substr(0, change.at) + put + after.substr(change.at + change.put.size());
    if (std::optional<WideString> followed = FollowChange(part, before, afterPut)) return followed;
    return FollowChange(part, SlashesToSemicolons(before), SlashesToSemicolons(after));
}

// Whether the piece (its end blanks aside) stands in the field as a word or
// is the whole field, as FollowChange looks for it.
bool StandsIn(const WideString& piece, const WideString& field) {
    const WideString core = TrimW(piece);
    return core.empty() || core == TrimW(field) || ContainsAsWord(field, core);
}

// The first place piece stands in text as a word takes replacement.
void ReplaceWord(WideString& text, const WideString& piece, const WideString& replacement) {
    for (std::size_t at = text.find(piece); at != WideString::npos; at = text.find(piece, at + 1))
        if (StandsAsWord(text, at, piece.size())) {
            text.replace(at, piece.size(), replacement);
            return;
        }
}

void StoreIfChanged(OwnedText& value, const WideString& was, const WideString& now) {
    if (now != was) value.assign(WideToStored(now));
}

} // namespace name_edits

WideString SlashesToSemicolons(WideString s) {
    for (char16_t& c : s)
        if (c == u'/') c = u';';
    return s;
}

std::optional<NamePieceEdits> FollowNameEdits(TTagNode& asGiven, const TTagNode* name, const TPerson* p) {
    using namespace name_edits;
    TTagNode* line = asGiven.FirstChild.get();
    if (!line || line->Tag.view() != "NAME") return std::nullopt;
    const WideString value = StoredStringToWide(line->Value.view());
    const auto [s1, s2] = SurnameSlashes(value);
    // A name without slashes holds given names alone; a surname added makes it anew.
    const bool slashed = s1 != WideString::npos && s2 != s1;
    if (!slashed && (s1 != WideString::npos || !p->BirthName.empty())) return std::nullopt;
    const std::optional<Fields> old = StampedFields(asGiven.Value.view(), p);
    if (!old) return std::nullopt;

    const WideString t0 = StoredStringToWide((*old)[0]), t1 = StoredToWide(p->Title.c_str());
    const WideString g0 = GivenText((*old)[1], (*old)[2]), g1 = GivenText(p->GivenNames.str(), p->SecondGivenNames.str());
    const std::vector<const TTagNode*> shown = ShownNamePieces(name, &asGiven);
    WideString b0 = StoredStringToWide((*old)[3]), b1 = StoredToWide(p->BirthName.c_str());
    TakeOffShownPieces(b0, shown);
    NamePieceEdits edits;
    const ShownPieceEdits shownNow = TakeOffShownPieces(b1, shown);
    for (const TTagNode* n : shownNow.gone) edits.gone.emplace_back(n->Tag.str(), n->Value.str());
    for (const auto& [n, piece] : shownNow.changed)
        edits.changed.push_back({n->Tag.str(), n->Value.str(), WideToStored(piece)});

    // The NAME line: given names before the slashes (behind them when the
    // surname comes first), the surname between them, a suffix behind them.
    WideString pre = value.substr(0, s1), mid, post;
    if (slashed) {
        mid = value.substr(s1 + 1, s2 - s1 - 1);
        post = value.substr(s2 + 1);
    }
    WideString& givenPart = s1 == 0 && !TrimW(post).empty() ? post : pre;
    const WideString givenBefore = givenPart;
    const WideString g1n = SlashesToSemicolons(TrimW(g1));
    givenPart = FollowGivenPart(givenPart, g0, g1).value_or(g1n);
    if (TrimW(givenPart).empty()) givenPart.clear();
    const WideString b1n = SlashesToSemicolons(b1);
    mid = FollowChange(mid, SlashesToSemicolons(b0), b1n).value_or(b1n);
    for (const auto& [tag, piece] : edits.gone)
        if (tag == "NSFX" && TrimW(post) == StoredStringToWide(piece)) post.clear();
    for (const ChangedNamePiece& c : edits.changed) {
        const WideString was = StoredStringToWide(c.was), now = StoredStringToWide(c.now);
        if (c.tag == "NSFX" && TrimW(post) == was) post = u" " + now;
        // A prefix the NAME line holds before the surname; one behind the
        // given names is theirs, as the given names field holds it.
        if (c.tag == "SPFX") ReplaceWord(mid, was, now);
    }
    // A prefix the surname holds as a word (inside the slashes) was changed
    // with it, as the NAME line's surname and the SURN pieces are.
    for (auto it = edits.gone.begin(); it != edits.gone.end();) {
        const WideString piece = StoredStringToWide(it->second);
        const std::optional<WideString> now =
            it->first == "SPFX" && ContainsAsWord(b0, piece) ? FollowChange(piece, b0, b1) : std::nullopt;
        if (!now || TrimW(*now).empty() || *now == piece) {
            ++it;
            continue;
        }
        edits.changed.push_back({it->first, it->second, WideToStored(*now)});
        it = edits.gone.erase(it);
    }
    if (&givenPart == &post && !post.empty() && post.front() != u' ') post.insert(post.begin(), u' ');
    WideString followed = pre;
    if (slashed) {
        // The given part as written stays apart from the slash as it was.
        if (!followed.empty() && followed.back() != u' ' && (&givenPart != &pre || pre != givenBefore)) followed += u' ';
        followed += u'/' + mid + u'/' + post;
    }
    StoreIfChanged(line->Value, value, followed);

    // The pieces that carry a field: its value before and after, and what a
    // piece takes that the change does not follow into. A surname with a
    // comma gets no SURN line of its own (the export's rule).
    const WideString plain = b1.find(u',') == WideString::npos ? TrimW(b1) : WideString();
    struct Field {
        const WideString *before, *after, *made;
    };
    const auto fieldOf = [&](std::string_view tag) -> std::optional<Field> {
        if (tag == "NPFX") return Field{&t0, &t1, &t1};
        if (tag == "GIVN") return Field{&g0, &g1, &g1};
        if (tag == "SURN") return Field{&b0, &b1, &plain};
        return std::nullopt;
    };
    // A name may give a piece twice: the tags of which a piece stands in the
    // old field. One the change does not follow into that stands apart from
    // the field keeps its value where another of its tag carries the field.
    std::vector<std::string> carried;
    const auto isCarried = [&carried](std::string_view tag) {
        return std::find(carried.begin(), carried.end(), tag) != carried.end();
    };
    for (const TTagNode* n = line->NextSibling.get(); n; n = n->NextSibling.get())
        if (const auto f = fieldOf(n->Tag.view()); f && StandsIn(StoredStringToWide(n->Value.view()), *f->before))
            carried.push_back(n->Tag.str());
    // The pieces; one that comes out empty goes, and so does one the change
    // took in that comes out as an earlier piece of its tag.
    std::vector<std::pair<std::string, WideString>> written;
    TagTreePtr* slot = &line->NextSibling;
    while (*slot) {
        TTagNode& piece = **slot;
        const std::string tag = piece.Tag.str();
        const WideString was = StoredStringToWide(piece.Value.view());
        WideString now = was;
        bool takenIn = false;
        if (const auto f = fieldOf(tag)) {
            if (const std::optional<WideString> into = FollowChange(was, *f->before, *f->after)) {
                now = *into;
            } else if (StandsIn(was, *f->before) || !isCarried(tag)) {
                now = *f->made;
                takenIn = true;
                carried.push_back(tag);
            }
        }
        const bool twice = takenIn && std::find(written.begin(), written.end(), std::pair(tag, now)) != written.end();
        if (((TrimW(now).empty() && !TrimW(was).empty()) || twice) && !piece.FirstChild) {
            TagTreePtr dropped = std::move(*slot);
            *slot = std::move(dropped->NextSibling);
            continue;
        }
        StoreIfChanged(piece.Value, was, now);
        written.emplace_back(tag, now);
        slot = &piece.NextSibling;
    }
    // A changed prefix or suffix goes back to its lines.
    for (TTagNode* n = line->NextSibling.get(); n; n = n->NextSibling.get())
        for (const ChangedNamePiece& c : edits.changed)
            if (n->Tag.view() == c.tag && n->Value.view() == c.was) {
                n->Value.assign(c.now);
                break;
            }
    asGiven.Value.assign(GedcomNameFields(p));
    return edits;
}
