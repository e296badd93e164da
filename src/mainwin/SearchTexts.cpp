#include "mainwin/SearchTexts.h"

#include <limits>
#include <stdexcept>

#include "mainwin/CodeMemo.h"
#include "model/ChangeState.h"
#include "platform/CodePage.h"

namespace {

FamilyTexts& Instance() {
    static FamilyTexts texts;
    return texts;
}

} // namespace

FamilyTexts& FamilyTexts::Current() {
    FamilyTexts& t = Instance();
    if (!t.built_ || t.generation_ != FamilyGeneration || t.anchor_ != FamilyList) t.Build();
    return t;
}

void FamilyTexts::Release() { Instance() = FamilyTexts(); }

void FamilyTexts::Build() {
    *this = FamilyTexts();
    groupStarts_.push_back(0);
    TextMemo<std::uint32_t> known;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        persons_.push_back(p);
        for (int g = 0; g < SearchGroupCount; ++g) {
            ForEachSearchGroupText(*p, g, [&](OwnedText& t) {
                const std::string_view text = t.view();
                if (text.empty()) return false; // never matches
                const std::uint32_t* id = known.Find(text);
                if (!id) {
                    TextInfo info{static_cast<std::uint32_t>(bytes_.size()), 0, true, 0};
                    for (char c : text) {
                        if (c & 0x80) info.ascii = false;
                        info.buckets |= SearchMatcher::CharBucketBit(static_cast<unsigned char>(c));
                    }
                    bytes_.append(text);
                    bytes_.push_back('\0');
                    texts_.push_back(info);
                    id = &known.Insert(text, static_cast<std::uint32_t>(texts_.size() - 1));
                }
                texts_[*id].groups = static_cast<std::uint16_t>(texts_[*id].groups | (1u << g));
                ids_.push_back(*id);
                return false;
            });
            groupStarts_.push_back(static_cast<std::uint32_t>(ids_.size()));
        }
    }
    if (bytes_.size() > std::numeric_limits<std::uint32_t>::max() ||
        ids_.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("family texts");
    generation_ = FamilyGeneration;
    anchor_ = FamilyList;
    built_ = true;
}

const FamilyTexts::Codes& FamilyTexts::PhoneticCodes(SearchMatcher& matcher) {
    Codes& c = codes_[matcher.IsCaseSensitive() ? 1 : 0];
    const int codePage = SystemAnsiCodePage();
    if (c.made && c.codePage == codePage) return c;
    c = Codes();
    c.ends.reserve(texts_.size());
    c.buckets.reserve(texts_.size());
    WideString code;
    for (std::uint32_t id = 0; id < texts_.size(); ++id) {
        matcher.CodeText(Text(id), code);
        std::uint64_t buckets = 0;
        for (char16_t ch : code) {
            if (ch >= 0x80) {
                buckets = ~std::uint64_t{0};
                break;
            }
            buckets |= SearchMatcher::CharBucketBit(static_cast<unsigned char>(ch));
        }
        c.chars.append(code);
        c.ends.push_back(static_cast<std::uint32_t>(c.chars.size()));
        c.buckets.push_back(buckets);
    }
    c.codePage = codePage;
    c.made = true;
    return c;
}

void FamilyTexts::Match(SearchMatcher& matcher, const std::array<bool, SearchGroupCount>& groups,
                        std::vector<std::uint8_t>& hits) {
    hits.assign(persons_.size(), 0);
    const std::size_t words = matcher.WordCount();
    if (words == 0) return;
    if (words <= 8) return MatchMasks<std::uint8_t>(matcher, groups, hits);
    if (words <= 64) return MatchMasks<std::uint64_t>(matcher, groups, hits);
    // More words than a mask holds: each person's texts in turn.
    std::vector<const char*> list;
    for (std::size_t i = 0; i < persons_.size(); ++i) {
        list.clear();
        for (int g = 0; g < SearchGroupCount; ++g) {
            if (!groups[static_cast<std::size_t>(g)]) continue;
            const std::size_t k = i * SearchGroupCount + static_cast<std::size_t>(g);
            for (std::size_t j = groupStarts_[k]; j < groupStarts_[k + 1]; ++j) list.push_back(Text(ids_[j]));
        }
        hits[i] = matcher.MatchGathered(list.data(), list.size()) ? 1 : 0;
    }
}

template <class Mask>
void FamilyTexts::MatchMasks(SearchMatcher& matcher, const std::array<bool, SearchGroupCount>& groups,
                             std::vector<std::uint8_t>& hits) {
    // The words of each distinct text in an enabled group, in one pass over the texts.
    unsigned enabled = 0;
    for (int g = 0; g < SearchGroupCount; ++g)
        if (groups[static_cast<std::size_t>(g)]) enabled |= 1u << g;
    std::vector<Mask> found(texts_.size(), 0);
    if (matcher.IsPhonetic()) {
        const Codes& codes = PhoneticCodes(matcher);
        const WideStringView chars = codes.chars;
        for (std::uint32_t id = 0; id < texts_.size(); ++id) {
            if (!(texts_[id].groups & enabled)) continue;
            const std::uint32_t begin = id ? codes.ends[id - 1] : 0;
            found[id] = static_cast<Mask>(
                matcher.WordsInCode(chars.substr(begin, codes.ends[id] - begin), codes.buckets[id]));
        }
    } else {
        for (std::uint32_t id = 0; id < texts_.size(); ++id) {
            const TextInfo& t = texts_[id];
            if (!(t.groups & enabled)) continue;
            if (t.ascii && !matcher.MayOccurInAscii(t.buckets)) continue;
            found[id] = static_cast<Mask>(matcher.WordsIn(bytes_.data() + t.at));
        }
    }
    // Each person's texts of the enabled groups, runs of adjacent groups at once.
    std::array<std::pair<int, int>, SearchGroupCount> runs{};
    std::size_t runCount = 0;
    for (int g = 0; g < SearchGroupCount; ++g) {
        if (!groups[static_cast<std::size_t>(g)]) continue;
        if (runCount && runs[runCount - 1].second == g)
            runs[runCount - 1].second = g + 1;
        else
            runs[runCount++] = {g, g + 1};
    }
    const bool anyWord = matcher.AnyWordMode();
    const Mask all = static_cast<Mask>(matcher.WordCount() >= 64 ? ~std::uint64_t{0}
                                                                : (std::uint64_t{1} << matcher.WordCount()) - 1);
    const Mask* const f = found.data();
    const std::uint32_t* const ids = ids_.data();
    for (std::size_t i = 0; i < persons_.size(); ++i) {
        Mask have = 0;
        const std::uint32_t* starts = groupStarts_.data() + i * SearchGroupCount;
        for (std::size_t r = 0; r < runCount; ++r)
            for (std::uint32_t j = starts[runs[r].first]; j < starts[runs[r].second]; ++j) have |= f[ids[j]];
        hits[i] = (anyWord ? have != 0 : have == all) ? 1 : 0;
    }
}
