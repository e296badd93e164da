/*
 * Writes one person's entry of a report list: the number, the name (as a link to a family book
 * page where one exists), the life data items, the marriages and the sources. WritePersonEntry
 * drives an EntryText through WriteLifeData and WriteMarriages, and every item goes to the
 * ReportWriter with a leading ", ". FamilyBookLinks scans the family book folder once when it is
 * built, and on its first Href it numbers the persons of the sorted chain. FetchEntriesAhead
 * prefetches the records of later persons at several distances. The entry reads and changes the
 * globals IndentedParagraph and ProbandLetter, and Href reads FamilyList.
 */
#include "reports/PersonEntry.h"

#include <filesystem>
#include <vector>

#include "app/Language.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "platform/PathParts.h"
#include "platform/Prefetch.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/ListOptions.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportWriter.h"

namespace {

// Indexes into options.symbols, so the values must stay in this order.
enum Symbol { Born = 0, Baptised = 1, Confirmed = 2, Married = 3, Died = 4, Buried = 5 };

bool Has(const char* text) { return !IsEmptyText(text); }

WideString Wide(const char* stored) { return StoredToWide(stored); }

// CR LF as ", ", a lone CR or LF as a blank.
WideString FlattenLineBreaksW(WideStringView text) {
    WideString out;
    out.reserve(text.size());
    // For example "a\r\nb\nc" becomes "a, b c"; i skips the LF of a CR LF pair.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += u", ";
            ++i;
        } else if (text[i] == u'\r' || text[i] == u'\n') {
            out += u' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// An href inside a raw tag: the converter escapes '&' itself; quotes, angle
// brackets, blanks, '%' and bytes outside printable ASCII are percent-encoded.
std::string RawTagHref(std::string_view utf8) {
    // Each byte that needs encoding becomes '%' and two upper-case hex digits: a blank (0x20)
    // gives "%20" and a byte 0xC3 gives "%C3". The backslash is encoded too.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 32 || c >= 127 || c == '"' || c == '<' || c == '>' || c == '%' || c == '\\') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Writes the life data items of one person, each after ", ".
class EntryText {
public:
    // The writer and the options are held by reference, so both must outlive the EntryText.
    EntryText(ReportWriter& out, const ListOptions& options) : out_(out), options_(options) {}
    void Item(WideStringView text) {
        if (text.empty()) return;
        // The item is reused, so assign keeps its room from one item to the next.
        item_.assign(u", ");
        item_ += text;
        out_.AppendWrappedText(item_);
    }
    // The decoded stored text as an item.
    void StoredItem(const char* stored) {
        if (stored == nullptr) return;
        item_.assign(u", ");
        AppendStoredText(item_, stored);
        // A size of 2 means the decoding added nothing after ", ", and then nothing is written.
        if (item_.size() > 2) out_.AppendWrappedText(item_);
    }
    // An event: symbol, place and date, the non-empty ones joined by blanks;
    // nothing without place and date.
    void Event(const std::string& symbol, const char* place, const char* date) {
        if (!Has(place) && !Has(date)) return;
        event_.clear();
        // The symbol comes first and is itself skipped when empty. For example the symbol "*", an
        // empty place and the date "1850" give "* 1850".
        for (const char* part : {symbol.c_str(), place, date}) {
            if (!Has(part)) continue;
            if (!event_.empty()) event_ += u' ';
            AppendStoredText(event_, part);
        }
        Item(event_);
    }
    void Notes(const WideString& notes) {
        if (notes.empty()) return;
        // With replaceNewlines the notes follow inline. Otherwise they begin after CR LF, which
        // the converters write as a line break inside the paragraph.
        if (options_.replaceNewlines) out_.AppendWrappedText(u", " + FlattenLineBreaksW(notes));
        else out_.AppendWrappedText(u"\r\n" + notes);
    }
    const std::string& Sym(Symbol s) const { return options_.symbols[s]; }

private:
    ReportWriter& out_;
    const ListOptions& options_;
    WideString item_, event_; // their room kept from item to item
};

void WriteLifeData(EntryText& t, const TPerson* p, int flags) {
    // The church flag writes baptism, confirmation, godparents and burial even beside birth and
    // death data. Without it, baptism and burial stand in only where birth or death has no place
    // and no date.
    const bool church = (flags & EntryChurch) != 0;
    if (church) t.StoredItem(GetExtraText(p, 0));
    t.StoredItem(GetText(p, 4));
    t.Event(t.Sym(Born), p->BirthPlace.c_str(), p->BirthDate.c_str());
    const char* bDate = GetExtraText(p, 1);
    const char* bChurch = GetExtraText(p, 2);
    const char* bPlace = GetExtraText(p, 3);
    const bool noBirth = !Has(p->BirthDate.c_str()) && !Has(p->BirthPlace.c_str());
    // The baptismal church counts as data only with the church flag, so a church alone writes
    // nothing otherwise.
    if ((church || noBirth) && (Has(bDate) || Has(bPlace) || (church && Has(bChurch)))) {
        WideString text = Wide(t.Sym(Baptised).c_str());
        const bool churchWritten = church && Has(bChurch);
        // For example, church "St. Mary", place "Ulm" and date "1800" give the symbol, then " St.
        // Mary, Ulm 1800". Without a written church the result is the symbol, then " Ulm 1800".
        if (churchWritten) text += u" " + Wide(bChurch);
        if (Has(bPlace)) text += (churchWritten ? u", " : u" ") + Wide(bPlace);
        if (Has(bDate)) text += u" " + Wide(bDate);
        while (!text.empty() && text.front() == u' ') text.erase(0, 1);
        t.Item(text);
        if (church && Has(GetExtraText(p, 4))) t.Item(GetLangText("GodParents") + u": " + Wide(GetExtraText(p, 4)));
    }
    const char* cDate = GetExtraText(p, 5);
    const char* cChurch = GetExtraText(p, 6);
    const char* cPlace = GetExtraText(p, 7);
    if (church && (Has(cDate) || Has(cChurch) || Has(cPlace))) {
        WideString text = Wide(t.Sym(Confirmed).c_str());
        if (Has(cChurch)) text += u" " + Wide(cChurch);
        if (Has(cPlace)) text += (Has(cChurch) ? u", " : u" ") + Wide(cPlace);
        if (Has(cDate)) text += u" " + Wide(cDate);
        while (!text.empty() && text.front() == u' ') text.erase(0, 1);
        t.Item(text);
    }
    t.Event(t.Sym(Died), p->DeathPlace.c_str(), p->DeathDate.c_str());
    const char* uDate = GetExtraText(p, 8);
    const char* uPlace = GetExtraText(p, 9);
    const bool noDeath = !Has(p->DeathDate.c_str()) && !Has(p->DeathPlace.c_str());
    // With no death data, or with the church flag, the burial is written; an Event needs a place
    // or a date.
    if ((church || noDeath) && (Has(uDate) || Has(uPlace))) t.Event(t.Sym(Buried), uPlace, uDate);
    if (flags & EntryNotes) t.Notes(GetNotesText(p));
}

void WritePartner(ReportWriter& out, EntryText& t, const TPerson* partner, int flags) {
    if (Has(partner->GivenNames.c_str())) out.AppendGivenNames(u" ", Wide(partner->GivenNames.c_str()), u" ");
    else out.AppendWrappedText(u" ... ");
    if (Has(partner->BirthName.c_str())) out.AppendBoldTextA(partner->BirthName.c_str());
    else out.AppendWrappedText(u"...");
    t.StoredItem(partner->Occupation.c_str());
    t.Event(t.Sym(Born), partner->BirthPlace.c_str(), partner->BirthDate.c_str());
    t.Event(t.Sym(Died), partner->DeathPlace.c_str(), partner->DeathDate.c_str());
    if (flags & EntryNotes) t.Notes(GetNotesText(partner));
}

// true when a marriage paragraph was written (and ended).
bool WriteMarriages(ReportWriter& out, EntryText& t, const TPerson* p, int flags) {
    // Only partners with a marriage date, a marriage place or a partner name count. The Roman
    // numbers follow their position among the counted ones, not the index i.
    std::vector<int> counted;
    const int count = GetPartnerCount(p);
    for (int i = 0; i < count; ++i)
        if (Has(GetMarriageDate(p, i)) || Has(GetMarriagePlace(p, i)) || Has(GetPartnerNameText(p, i))) counted.push_back(i);
    if (counted.empty()) return false;
    // This ends the person's own paragraph, so the marriages begin a paragraph of their own.
    out.EndParagraph(1);
    out.AppendWrappedText(Wide(t.Sym(Married).c_str()));
    for (std::size_t k = 0; k < counted.size(); ++k) {
        const int i = counted[k];
        WideString text;
        // The numbers appear only with two or more counted marriages: " I.", " II.".
        if (counted.size() > 1) text += u" " + AsciiToWide(IntToRoman(static_cast<int>(k) + 1)) + u".";
        if (Has(GetMarriagePlace(p, i))) text += u" " + Wide(GetMarriagePlace(p, i));
        if (Has(GetMarriageDate(p, i))) text += u" " + Wide(GetMarriageDate(p, i));
        const TPerson* partner = GetPartner(p, i);
        // Partner data needs both the flag and a partner record. Otherwise only the stored partner
        // name is written, with the given names of the record where there is one.
        const bool partnerData = (flags & EntryPartnerData) != 0 && partner != nullptr;
        out.AppendWrappedText(text);
        if (!partnerData && Has(GetPartnerNameText(p, i)))
            out.AppendNameText(u" ", GetPartnerNameText(p, i), partner ? partner->GivenNames.view() : std::string_view());
        if (partnerData) WritePartner(out, t, partner, flags);
        // A comma separates the marriages; none follows the last.
        if (k + 1 < counted.size()) out.AppendWrappedText(u",");
    }
    out.EndParagraph(1);
    return true;
}

} // namespace

FamilyBookLinks::FamilyBookLinks(const std::string& reportFile, bool html) {
    // Without HTML or without a file name, pages_ stays empty and Href always returns an empty
    // string.
    if (!html || reportFile.empty()) return;
    base_ = FileNameWithoutExt(reportFile);
    std::error_code ec;
    // The pages lie in a folder beside the report named as the report without its extension:
    // "out/list.htm" gives "out/list".
    const std::filesystem::path folder = std::filesystem::path(reportFile).parent_path() / base_;
    // A listing error, including a missing folder, ends the scan quietly and leaves the pages
    // found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "ab" + decimal + ".htm", as the family book names its person pages.
        if (name.size() < 7 || name.compare(0, 2, "ab") != 0 || name.compare(name.size() - 4, 4, ".htm") != 0) continue;
        const std::string digits = name.substr(2, name.size() - 6);
        // At most 9 digits, which stoll always holds, and no leading zero. So "ab0.htm" counts but
        // "ab01.htm" does not.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos ||
            (digits.size() > 1 && digits[0] == '0'))
            continue;
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) pages_.insert(std::stoll(digits)); // the listing's type, no stat per page
    }
}

std::string FamilyBookLinks::Href(const TPerson* person) {
    if (pages_.empty() || person == nullptr) return {};
    // The positions are built once, on the first call that has pages and a person.
    if (!counted_) {
        counted_ = true;
        // The chain the sort collected: no walk along the links of the sorted list.
        if (FamilyList != nullptr) persons_ = CollectChain(FamilyList);
        positions_.Reserve(persons_.size());
        int n = 0;
        // Positions count from 1 in chain order.
        for (const TPerson* p : persons_) *positions_.TryEmplace(p, 0).first = ++n;
        // A list of one person uses page 0, as the fast path below also gives.
        if (n == 1) *positions_.TryEmplace(persons_[0], 0).first = 0; // the only person
        // A bit table covers the pages 0 to n. Pages outside it are still found in pages_ at the
        // check below.
        pageAt_.assign(persons_.size() + 1, false);
        for (const long long page : pages_)
            if (page >= 0 && page <= n) pageAt_[static_cast<std::size_t>(page)] = true;
        // The folder name is escaped once, for every link.
        baseHref_ = RawTagHref(base_);
    }
    int position = 0;
    // A list written in list order finds each person right after the last.
    if (next_ < persons_.size() && persons_[next_] == person) {
        position = persons_.size() == 1 ? 0 : static_cast<int>(next_ + 1);
        ++next_;
    } else if (const int* found = positions_.Find(person)) {
        position = *found;
        // The position equals the found index plus one, so the next call expects the person after
        // it in the chain.
        next_ = static_cast<std::size_t>(position);
    } else {
        // A person outside the collected chain gets its position from PersonListPosition.
        position = PersonListPosition(person);
    }
    const bool page = position >= 0 && static_cast<std::size_t>(position) < pageAt_.size()
                          ? pageAt_[static_cast<std::size_t>(position)]
                          : pages_.count(position) != 0;
    if (!page) return {};
    // For example base "list" and position 12 give "list/ab12.htm".
    return baseHref_ + "/ab" + std::to_string(position) + ".htm";
}

void FetchEntriesAhead(const std::vector<TPerson*>& persons, std::size_t i) {
    // The record is fetched 16 persons ahead, its texts 8 ahead and its partner entries 4 ahead.
    // Each stage therefore reads pointers from a record fetched at an earlier call with a smaller
    // i.
    constexpr std::size_t kRecordAhead = 16, kTextsAhead = 8, kPartnersAhead = 4;
    const std::size_t n = persons.size();
    if (i + kRecordAhead < n) FetchPersonRecord(persons[i + kRecordAhead]);
    if (i + kTextsAhead < n) {
        const TPerson* p = persons[i + kTextsAhead];
        if (const TPartnerEntry* e = p->Partners.get()) Prefetch(e);
        for (const OwnedText* t : {&p->BirthName, &p->GivenNames, &p->BirthDate, &p->BirthPlace, &p->Occupation,
                                   &p->DeathDate, &p->DeathPlace, &p->Notes, &p->Sources})
            if (const char* c = t->get()) Prefetch(c);
        for (const OwnedText& t : p->ExtraTexts)
            if (const char* c = t.get()) Prefetch(c);
    }
    if (i + kPartnersAhead < n) {
        for (const TPartnerEntry* e = persons[i + kPartnersAhead]->Partners.get(); e; e = e->Next.get()) {
            for (const OwnedText* t : {&e->MarriageDate, &e->MarriagePlace, &e->PartnerName})
                if (const char* c = t->get()) Prefetch(c);
            if (e->Partner) Prefetch(&e->Partner->GivenNames);
        }
    }
}

int WritePersonEntry(ReportWriter& out, std::int64_t number, TPerson* person, int flags, const ListOptions& options,
                     FamilyBookLinks& links) {
    // Every path returns 0.
    if (person == nullptr) return 0;
    // The preview shows more of the names, and shows them at once.
    const bool preview = out.ToPreview();
    // Outside the preview the global line-break state is reset, so the entry starts unindented.
    if (preview) out.Sink().ReturnToLeftMargin();
    else IndentedParagraph = 0;

    // A number of 0 means the person's own work number.
    const std::int64_t shown = number == 0 ? person->WorkNumber : number;
    std::string numberText = FormatThousands(shown);
    // Only the proband's entry in list 0 with siblings gets the current ProbandLetter appended,
    // and the global advances for the next such entry.
    if (person->WorkNumber == 1 && options.list == 0 && options.siblings && ProbandSiblingCount > 0) {
        numberText += static_cast<char>(ProbandLetter);
        ++ProbandLetter;
    }
    const bool repeated = number != 0 && number != person->WorkNumber;
    // For example number 12 and work number 5 give "12. = 5. ". Such a repeated entry writes only
    // the name and ends there. A negative work number is shown positive.
    if (repeated) numberText += ". = " + FormatThousands(Abs64(person->WorkNumber));
    numberText += ". ";
    // A shown number of -1 writes no number.
    if (shown != -1) out.AppendWrappedText(AsciiToWide(numberText));

    // Where the format has no links the name stays bold instead.
    const bool linked = out.StartLink(links.Href(person));
    if (linked) {
        // Inside a link the birth name is plain text, since the link already marks it.
        if (Has(person->BirthName.c_str())) out.AppendText(person->BirthName.c_str());
        else out.AppendWrappedText(u"...");
        out.AppendWrappedText(u", ");
    } else if (Has(person->BirthName.c_str())) {
        out.AppendBoldTextA(person->BirthName.c_str());
        out.AppendWrappedText(u", ");
    } else if (preview) {
        out.AppendBoldText(u"...");
        out.AppendWrappedText(u", ");
    } else {
        out.AppendWrappedText(u"..., ");
    }
    const bool givenNames = Has(person->GivenNames.c_str());
    // Second given names and the title are written only in the preview.
    const bool second = preview && Has(person->SecondGivenNames.c_str());
    WideString after;
    if (second) after = (givenNames ? u" " : u"") + Wide(person->SecondGivenNames.c_str());
    if (preview && Has(person->Title.c_str())) after += u", " + Wide(person->Title.c_str());
    if (givenNames) out.AppendGivenNames({}, Wide(person->GivenNames.c_str()), after);
    else out.AppendWrappedText((second ? WideString() : WideString(u"...")) + after);
    if (linked) out.EndLink();
    if (repeated) {
        out.EndParagraph(1);
        return 0;
    }

    EntryText text(out, options);
    WriteLifeData(text, person, flags);
    // The marriages end their paragraph; without any the person's is still open.
    bool open = !WriteMarriages(out, text, person, flags);
    // The sources take a paragraph of their own, so any open person paragraph is ended first.
    // Empty sources write nothing more.
    if (flags & EntrySources) {
        if (open) out.EndParagraph(1);
        open = false;
        const WideString sources = GetSourcesText(person);
        if (!sources.empty()) {
            out.AppendWrappedText(GetLangText("Sources") + u": " +
                                  (options.replaceNewlines ? FlattenLineBreaksW(sources) : sources));
            out.EndParagraph(1);
        }
    }
    // Reached without sources and without marriages: the person's paragraph is still open here.
    if (open) out.EndParagraph(1);
    return 0;
}
