// After an import: GEDCOM dates in their display form, and call names that
// other programs mark with degree signs, angle brackets, quotation marks, an
// asterisk or apostrophes marked with "_" as this program does.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "files/GedcomExport.h"
#include "files/GedcomImportRun.h"
#include "model/TextChanges.h"
#include "platform/CStrings.h"
#include "model/GedcomDate.h"
#include "model/PersonTexts.h"
#include "platform/StoredText.h"

namespace {

constexpr char16_t kDegree = u'\u00B0';
constexpr std::size_t npos = WideString::npos;

bool DegreeWithBlank(WideString& g) {
    const std::size_t a = g.find(WideString{kDegree, u' '});
    const std::size_t b = g.rfind(WideString{u' ', kDegree});
    if (a == npos || b == npos || a >= b) return false;
    g.erase(b, 1);
    g[b] = u'_';
    g.erase(a, 1);
    g[a] = u'_';
    return true;
}

bool Pair(WideString& g, char16_t open, char16_t close, bool inner) {
    const std::size_t a = g.find(open);
    const std::size_t b = g.rfind(close);
    if (a == npos || b == npos || a >= b) return false;
    if (inner && (a == 0 || b + 1 == g.size())) return false;
    g[a] = u'_';
    g[b] = u'_';
    return true;
}

bool Asterisk(WideString& g) {
    const std::size_t a = g.find(u'*');
    if (a == npos || a + 1 == g.size() || g[a + 1] == u' ') return false;
    std::size_t end = g.find(u' ', a + 1);
    if (end == npos) end = g.size();
    // Asterisks alone ("N***", "Jo**") stand for letters left out and mark no name.
    if (std::all_of(g.begin() + static_cast<std::ptrdiff_t>(a + 1), g.begin() + static_cast<std::ptrdiff_t>(end),
                    [](char16_t c) { return c == u'*'; }))
        return false;
    g[a] = u'_';
    g.insert(end, 1, u'_');
    return true;
}

bool Apostrophes(WideString& g) {
    const std::size_t a = g.find(u'\'');
    const std::size_t b = g.rfind(u'\'');
    if (a == npos || b == npos || a >= b) return false;
    WideString before = g.substr(0, a);
    while (!before.empty() && before.back() == u' ') before.pop_back();
    while (!before.empty() && before.front() == u' ') before.erase(0, 1);
    const WideString call = g.substr(a + 1, b - a - 1);
    if (call.empty()) return false;
    const std::size_t at = before.find(call);
    if (at == npos) return false;
    before.insert(at + call.size(), 1, u'_');
    before.insert(at, 1, u'_');
    g = before;
    return true;
}

// Month names, qualifiers and status words are words: a date without any
// letter ("1655", "00.00.1655") holds none of them.
bool MayHoldWords(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const unsigned lower = b | 0x20u;
        if (b >= 0x80 || (lower >= 'a' && lower <= 'z')) return true;
    }
    return false;
}

} // namespace

// The display form of GEDCOM dates. Plain dates ("12 MAY 1850", nearly all)
// are read directly: a table of them would hold a slot for each distinct day,
// more than a hundred thousand in a large family, at the import's peak of
// memory. Persons share the other dates ("ABT 1850", "um 1850"): each distinct
// short text is translated once. The texts and their forms stand in the slots
// themselves, so the memory stays small and bounded. The table grows with the
// distinct dates met, not with the dates to be read.
class ImportedNameNormalizer::DateNormalizer {
public:
    // A small family gets a small table: clearing a large one costs more than importing a few persons.
    explicit DateNormalizer(std::size_t dates) : slots_(SlotsFor(std::min(dates, kFirstSlots))), mask_(slots_.size() - 1) {}

    void Apply(OwnedText& text) {
        const std::string_view t = text.view();
        if (t.empty() || !MayHoldWords(t) || TranslatePlainGedcomDate(text)) return;
        Slot* slot = t.size() <= kShort ? Lookup(t) : nullptr;
        if (slot && slot->used) {
            if (!slot->changed) return;
            // A form no longer than the text goes where the text stands, as
            // the translation itself writes it: its length is known already.
            const std::string_view form(slot->form, slot->formSize);
            if (!form.empty() && form.size() <= t.size()) {
                std::memcpy(text.data(), form.data(), form.size());
                text.data()[form.size()] = '\0';
            } else {
                text.assign(form);
            }
            return;
        }
        const std::string before(t);
        if (IsGedcomDatePhrase(text.get())) TranslateGedcomDate(text);
        const std::string_view after = text.view();
        if (!slot || after.size() > kShort) return;
        if (used_ >= slots_.size() / 4 * 3) {
            if (slots_.size() >= kMaxSlots) return;
            Grow();
            slot = Lookup(before);
        }
        slot->used = true;
        ++used_;
        slot->changed = after != before;
        slot->textSize = static_cast<std::uint8_t>(before.size());
        before.copy(slot->text, before.size());
        slot->formSize = static_cast<std::uint8_t>(after.size());
        after.copy(slot->form, after.size());
    }

private:
    static constexpr std::size_t kShort = 15;
    // Powers of two, at most three quarters of it used.
    static constexpr std::size_t kFirstSlots = 1 << 10;
    static constexpr std::size_t kMaxSlots = 1 << 18;
    struct Slot {
        char text[kShort];
        char form[kShort];
        std::uint8_t textSize = 0;
        std::uint8_t formSize = 0;
        bool used = false;
        bool changed = false;
    };

    static std::size_t SlotsFor(std::size_t dates) {
        std::size_t n = 64;
        while (n < kMaxSlots && n / 4 * 3 < dates) n *= 2;
        return n;
    }

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& s : old)
            if (s.used) *Lookup(std::string_view(s.text, s.textSize)) = s;
    }

    // The text's slot, or the free slot where it goes.
    Slot* Lookup(std::string_view t) {
        for (std::size_t i = std::hash<std::string_view>()(t) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.used || std::string_view(s.text, s.textSize) == t) return &s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_;
    std::size_t used_ = 0;
};

namespace {

// Only these characters mark a call name; ASCII given names without any of
// them stay as they are.
bool MayMarkCallName(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || c == '>' || c == '<' || c == '"' || c == '*' || c == '\'') return true;
    }
    return false;
}

} // namespace

std::string NormalizeCallName(std::string_view givenNames) {
    WideString g = DecodeStoredText(givenNames);
    // A call name marked as this program marks it (our own exports) is no other program's mark.
    if (std::count(g.begin(), g.end(), u'_') >= 2) return std::string(givenNames);
    if (DegreeWithBlank(g) || Pair(g, kDegree, kDegree, false) || Pair(g, u'>', u'<', false) ||
        Pair(g, u'"', u'"', true) || Asterisk(g) || Apostrophes(g))
        return WideToStored(g);
    return std::string(givenNames);
}

std::string GedcomGivenNamesPiece(std::string_view givenNames) {
    const std::string marked = NormalizeCallName(givenNames);
    return marked == givenNames ? marked : StripCallNameMarks(marked);
}

// Five date fields a person and about one marriage.
ImportedNameNormalizer::ImportedNameNormalizer(std::size_t persons) : dates_(std::make_unique<DateNormalizer>(persons * 6)) {}
ImportedNameNormalizer::~ImportedNameNormalizer() = default;

void ImportedNameNormalizer::Person(TPerson* p) {
    DateNormalizer& dates = *dates_; // Person() comes before Finish()
    dates.Apply(p->BirthDate);
    dates.Apply(p->DeathDate);
    dates.Apply(p->ExtraTexts[1]);
    dates.Apply(p->ExtraTexts[5]);
    dates.Apply(p->ExtraTexts[8]);
    for (TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) dates.Apply(e->MarriageDate);
    if (!p->GivenNames.empty() && MayMarkCallName(p->GivenNames.view())) callNames_.push_back(p);
}

void ImportedNameNormalizer::Finish() {
    dates_.reset(); // before the call names: the table is done with
    for (TPerson* p : callNames_) {
        const std::string g = NormalizeCallName(p->GivenNames.view());
        if (g != p->GivenNames.view()) ReplaceStr(p->GivenNames, g.c_str());
    }
    callNames_.clear();
}
