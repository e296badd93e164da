/*
 * Builds the text pieces of one family book entry: display name, life line, marriage line, sources
 * line, and the rows of parents, siblings and children. Every piece is filtered by the privacy
 * rules of FamilyBookVisible. Stored texts are decoded and passed through ReportText so that they
 * enter the entry's markup as text. The links and help jumps this file adds itself are built from
 * control characters around their markup. FamilyBookVisible caches a privacy mask per person
 * inside the options, so one options object is shared across all entries of a run.
 * FetchBookEntriesAhead touches the records, texts and relatives of persons a few places ahead of
 * the one being written.
 */
#include "reports/FamilyBookEntry.h"

#include <cstdio>

#include "app/Language.h"
#include "app/Settings.h"
#include "model/Person.h"
#include "model/PersonDates.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "platform/Prefetch.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/MarkupConverters.h"

namespace {

// Person texts enter the entry's markup as text: their controls become blanks.
WideString Text(const char* stored) { return stored ? ReportText(StoredToWide(stored)) : WideString(); }

// Appends the decoded stored text; plain ASCII, the usual case, without a copy.
void AppendText(WideString& out, const char* stored) {
    // A null text appends nothing.
    if (!stored) return;
    const std::size_t from = out.size();
    AppendStoredText(out, stored);
    // Only the appended part is checked; when it holds characters that are not report text, that
    // part alone is replaced by its ReportText form, and the text before from stays untouched.
    if (!IsReportText(WideStringView(out).substr(from))) out.replace(from, WideString::npos, ReportText(WideStringView(out).substr(from)));
}

// ", " and the text.
void AppendItem(WideString& line, const char* stored) {
    line += u", ";
    AppendText(line, stored);
}
bool Present(const char* stored) { return stored != nullptr; }
bool Filled(const char* stored) { return stored != nullptr && *stored != '\0'; }

// The link of a relative, or null when privacy hides it.
bool Hidden(const TPerson* relative, const FamilyBookEntryOptions& options) {
    // A null relative never counts as hidden; the check is PDK_Person of the relative itself, not
    // of the entry's person.
    return relative != nullptr && !FamilyBookVisible(relative, PDK_Person, options);
}

// Place and date of a birth, death or burial; a baptism or confirmation has
// its church before the place.
void AppendEvent(WideString& line, const TPerson* person, const WideString& symbol, const char* date,
                 const char* place, const FamilyBookEntryOptions& options, const char* church = nullptr) {
    const bool places = FamilyBookVisible(person, PDK_Places, options);
    const bool dates = FamilyBookVisible(person, PDK_Dates, options);
    // Nothing is written, not even the symbol, unless a visible church, place or date exists: a
    // hidden date with no visible place leaves the line unchanged.
    if (!(((Filled(church) || Filled(place)) && places) || (Filled(date) && dates))) return;
    line += u", ";
    line += symbol;
    if (places && Filled(church)) {
        line += u' ';
        AppendText(line, church);
    }
    if (places && Filled(place)) {
        // Example: symbol "*", church "St. Paul", place "Bonn", date "1900" give ", * St. Paul,
        // Bonn 1900"; without the church they give ", * Bonn 1900".
        line += Filled(church) ? u", " : u" ";
        AppendText(line, place);
    }
    if (dates && Filled(date)) {
        line += u' ';
        AppendText(line, date);
    }
}

// Extra texts date, church, place from dateIndex on.
void AppendChurchEvent(WideString& line, const TPerson* person, const WideString& symbol, int dateIndex,
                       const FamilyBookEntryOptions& options) {
    // The extra texts come in threes: date at dateIndex, church at +1, place at +2; index 1 reads
    // 1, 2, 3 and index 5 reads 5, 6, 7.
    AppendEvent(line, person, symbol, GetExtraText(person, dateIndex), GetExtraText(person, dateIndex + 2), options,
                GetExtraText(person, dateIndex + 1));
}

WideString Number5(std::int64_t number) {
    char text[32];
    // At least five digits with leading zeros: 12 gives "00012", while 123456 stays "123456".
    std::snprintf(text, sizeof text, "%05lld", static_cast<long long>(number));
    return AsciiToWide(text);
}

} // namespace

FamilyBookEntryOptions FamilyBookEntryOptions::FromSettings(int variant, bool privacy) {
    FamilyBookEntryOptions options;
    options.variant = variant;
    options.privacy = privacy;
    // The six event symbols come from the first six text module strings, in that order.
    for (int i = 0; i < 6; ++i) options.symbols[i] = StoredToWide(TextModuleStrings[i].c_str());
    options.sourcesLabel = GetLangText("Sources");
    return options;
}

bool FamilyBookVisible(const TPerson* person, int kind, const FamilyBookEntryOptions& options) {
    // Without privacy every kind is shown.
    if (!options.PrivacyApplies()) return true;
    // Kinds outside PDK_Person..PDK_Pictures ask MayShowPersonData on every call and bypass the
    // cache.
    if (kind < PDK_Person || kind > PDK_Pictures) return MayShowPersonData(person, kind);
    // A null person gets its mask computed on each call and is never cached.
    if (person == nullptr) return (MayShowPersonDataMask(person) >> kind) & 1u;
    // The last person's mask is kept beside the map, so repeated checks within one entry skip the
    // lookup; the map computes each person's mask once per options object.
    if (person != options.lastShown) {
        const auto [mask, added] = options.shownKinds.TryEmplace(person, 0u);
        if (added) *mask = MayShowPersonDataMask(person);
        options.lastShown = person;
        options.lastShownKinds = *mask;
    }
    return (options.lastShownKinds >> kind) & 1u;
}

WideString FamilyBookDisplayName(const TPerson* person) {
    const char* surname = GetText(person, 0);
    const char* given = GetText(person, 1);
    // Missing parts show as "...": a person with only the surname Smith gives "Smith, ...".
    WideString name = Filled(surname) ? Text(surname) + u", " : WideString(u"..., ");
    name += Filled(given) ? MarkCallNameW(Text(given)) : WideString(u"...");
    return name;
}

WideString FamilyBookLifeLine(const TPerson* person, const FamilyBookEntryOptions& options) {
    // These symbols are used at indexes 0, 1, 2, 4 and 5; index 3 belongs to the marriage line.
    const WideString* symbol = options.symbols;
    WideString line;
    const char* religion = GetExtraText(person, 0);
    if (Filled(religion) && FamilyBookVisible(person, PDK_Religion, options)) AppendItem(line, religion);
    const char* occupation = GetText(person, 4);
    if (Filled(occupation) && FamilyBookVisible(person, PDK_Occupation, options)) AppendItem(line, occupation);
    AppendEvent(line, person, symbol[0], GetText(person, 2), GetText(person, 3), options);
    AppendChurchEvent(line, person, symbol[1], 1, options);
    const char* godparents = GetExtraText(person, 4);
    // Godparents follow the places rule; they have no privacy kind of their own.
    if (Filled(godparents) && FamilyBookVisible(person, PDK_Places, options)) {
        line += u", Paten: ";
        AppendText(line, godparents);
    }
    AppendChurchEvent(line, person, symbol[2], 5, options);
    AppendEvent(line, person, symbol[4], GetText(person, 27), GetText(person, 28), options);
    AppendEvent(line, person, symbol[5], GetExtraText(person, 8), GetExtraText(person, 9), options);
    const WideString notes = ReportText(GetNotesText(person));
    // Notes follow a line break instead of a comma.
    if (!notes.empty() && FamilyBookVisible(person, PDK_Notes, options)) {
        line += u'\n';
        line += notes;
    }
    // Every item begins with ", ", so only the first one loses it; a line that starts with the
    // notes' line break is kept as it is.
    if (!line.empty() && line[0] == u',') line.erase(0, 2);
    return line;
}

WideString FamilyBookMarriageLine(const TPerson* person, const FamilyBookEntryOptions& options) {
    const bool dates = FamilyBookVisible(person, PDK_Dates, options);
    const bool places = FamilyBookVisible(person, PDK_Places, options);
    const int count = GetPartnerCount(person);
    const auto shownEntry = [&](int i) {
        // Present only asks whether a text is stored, even an empty one; a stored partner name
        // text counts as visible whatever the privacy.
        return (Present(GetMarriageDate(person, i)) && dates) || (Present(GetMarriagePlace(person, i)) && places) ||
               Present(GetPartnerNameText(person, i));
    };
    // total counts the marriages with any stored field; shown counts those that still show
    // something under privacy.
    int total = 0;
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        if (Present(GetMarriageDate(person, i)) || Present(GetMarriagePlace(person, i)) ||
            Present(GetPartnerNameText(person, i)))
            ++total;
        if (shownEntry(i)) ++shown;
    }
    // Without a visible marriage the line is empty, without the symbol.
    if (shown == 0) return {};
    WideString line = options.symbols[3];
    int written = 0;
    for (int i = 0; i < count && written < total; ++i) {
        if (!shownEntry(i)) continue;
        // Roman numbers appear only when at least two marriages hold data, and they count what is
        // written: with the first marriage hidden, the next one shown is I.
        if (total >= 2) line += u" " + AsciiToWide(IntToRoman(written + 1)) + u".";
        const char* place = GetMarriagePlace(person, i);
        if (Filled(place) && places) {
            line += u' ';
            AppendText(line, place);
        }
        const char* date = GetMarriageDate(person, i);
        if (Filled(date) && dates) {
            line += u' ';
            AppendText(line, date);
        }
        const char* nameText = GetPartnerNameText(person, i);
        WideString namePart = Filled(nameText) ? u" " + Text(nameText) : WideString();
        const TPerson* partner = GetRelativeByKind(RK_Partner, person, i);
        // A hidden partner shows as " ..." without a link, even when a name text is stored.
        if (Hidden(partner, options)) {
            namePart = u" ...";
            partner = nullptr;
        }
        if (partner == nullptr) {
            line += namePart;
        } else if (options.variant == 3) {
            // A help jump: {\uldb name}{\v pageNNNNN}
            line += u" \x03\x04uldb" + namePart + u"\x02\x03\x04v page" + Number5(partner->WorkNumber) + u"\x02";
        } else {
            const std::string number = std::to_string(partner->WorkNumber);
            // Variant 4 links to an anchor in its single page, the web sites to the partner's own
            // page: number 12 gives "#12" or "ab12.htm".
            const std::string target = options.variant == 4 ? "#" + number : "ab" + number + ".htm";
            line += u" \x03" + AsciiToWide("a href=\"" + target + "\"") + u"\x04";
            // Inside the link the name drops its leading blank, because the blank before the link
            // takes its place.
            line += namePart.empty() ? namePart : namePart.substr(1);
            line += u"\x03/a\x04";
        }
        ++written;
        if (written < total) line += u",";
    }
    return line;
}

WideString FamilyBookSourcesLine(const TPerson* person, const FamilyBookEntryOptions& options) {
    const WideString sources = GetSourcesText(person);
    // Empty or hidden sources give an empty line.
    if (sources.empty() || !FamilyBookVisible(person, PDK_Sources, options)) return {};
    return options.sourcesLabel + u": " + ReportText(sources);
}

void FamilyBookRelatives(const TPerson* person, const FamilyBookEntryOptions& options, std::vector<FamilyBookRelative>& rows) {
    // The rows keep their names' room from person to person.
    std::size_t used = 0;
    bool blockStarted = false;
    const auto add = [&](RelativeBlock block, const TPerson* link, const char* nameText) {
        const bool hidden = Hidden(link, options);
        // A visible relative without a name text gets no row, but a hidden one gets a "..." row
        // even without a name.
        if (!hidden && !Filled(nameText)) return;
        if (used == rows.size()) rows.emplace_back();
        FamilyBookRelative& row = rows[used++];
        row.block = block;
        row.name.clear();
        if (hidden) {
            row.name = u"...";
            link = nullptr;
        } else {
            AppendText(row.name, nameText);
            // A name that decodes to nothing frees its slot again.
            if (row.name.empty()) {
                --used;
                return;
            }
        }
        row.linked = link != nullptr;
        // number is the linked relative's WorkNumber, or 0 without a link.
        row.number = link ? link->WorkNumber : 0;
        // Father and mother are always labelled; among siblings, and among children, only the
        // first row of each block is.
        row.labelled = block == RelativeBlock::Father || block == RelativeBlock::Mother || !blockStarted;
        blockStarted = true;
    };
    if (person) {
        add(RelativeBlock::Father, person->Father, GetText(person, 5));
        add(RelativeBlock::Mother, person->Mother, GetText(person, 6));
        // Entries after the last one with content have no link and no name: walking the whole list writes the same rows.
        blockStarted = false;
        for (const TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get())
            add(RelativeBlock::Sibling, e->Person, e->NameText.get());
        blockStarted = false;
        for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get())
            add(RelativeBlock::Child, e->Person, e->NameText.get());
    }
    rows.resize(used);
}

// Same rows, in a fresh vector.
std::vector<FamilyBookRelative> FamilyBookRelatives(const TPerson* person, const FamilyBookEntryOptions& options) {
    std::vector<FamilyBookRelative> rows;
    FamilyBookRelatives(person, options, rows);
    return rows;
}

namespace {

// The record lines of a relative that its entry row and privacy read.
void FetchRelative(const TPerson* relative, const FamilyBookEntryOptions& options) {
    if (relative == nullptr) return;
    // Fetches the relative's record and, under privacy, its mask before the entry's checks need
    // them.
    FetchPersonRecord(relative);
    if (options.PrivacyApplies()) options.shownKinds.FetchAhead(relative);
}

} // namespace

void FetchBookEntriesAhead(const std::vector<TPerson*>& persons, std::size_t i, const FamilyBookEntryOptions& options) {
    // Work is staged over three distances: a person's record is fetched 16 entries ahead, its
    // texts and parents 8 ahead, and its marriages, siblings and children 4 ahead.
    constexpr std::size_t kRecordAhead = 16, kTextsAhead = 8, kEntriesAhead = 4;
    const std::size_t n = persons.size();
    // Positions past the end of the list are skipped.
    if (i + kRecordAhead < n) FetchPersonRecord(persons[i + kRecordAhead]);
    if (i + kTextsAhead < n) {
        const TPerson* p = persons[i + kTextsAhead];
        if (options.PrivacyApplies()) options.shownKinds.FetchAhead(p);
        for (const void* q : {static_cast<const void*>(p->Partners.get()), static_cast<const void*>(p->Children.get()),
                              static_cast<const void*>(p->Siblings.get())})
            if (q) Prefetch(q);
        for (const OwnedText* t : {&p->BirthName, &p->GivenNames, &p->BirthDate, &p->BirthPlace, &p->Occupation,
                                   &p->DeathDate, &p->DeathPlace, &p->FatherName, &p->MotherName, &p->Notes, &p->Sources})
            if (const char* c = t->get()) Prefetch(c);
        for (const OwnedText& t : p->ExtraTexts)
            if (const char* c = t.get()) Prefetch(c);
        FetchRelative(p->Father, options);
        FetchRelative(p->Mother, options);
    }
    if (i + kEntriesAhead < n) {
        const TPerson* p = persons[i + kEntriesAhead];
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
            for (const OwnedText* t : {&e->MarriageDate, &e->MarriagePlace, &e->PartnerName})
                if (const char* c = t->get()) Prefetch(c);
            FetchRelative(e->Partner, options);
        }
        for (const TRelativeEntry* list : {p->Siblings.get(), p->Children.get()})
            for (const TRelativeEntry* e = list; e; e = e->Next.get()) {
                if (const char* c = e->NameText.get()) Prefetch(c);
                FetchRelative(e->Person, options);
            }
    }
}
