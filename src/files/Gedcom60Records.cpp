// The records of a GEDCOM XML 6.0 export: families, individuals, events,
// sources and godparent groups, written as GEDCOM lines that the line writer
// turns into 6.0 elements. Kept lines of an import are not part of 6.0 output.

#include <unordered_set>

#include "files/GedcomExportRun.h"
#include "model/GedcomDate.h"
#include "model/Media.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace {

bool HasText(const char* s) { return s && *s; }

std::string Date60(GedcomExportRun& run, const char* stored) { return GedcomDateText(run, stored); }

// Empty values write no line, so absent fields simply vanish from the record.
void Text(GedcomExportRun& run, int level, std::string_view tag, const std::string& value) {
    if (!value.empty()) WriteGedcomText(run.out, level, tag, value);
}

// "M", "F" or "" by the person's sex, else by the partners' sexes when they agree.
const char* Sex60(const TPerson* p) {
    // Sex 0 gives "M" and 1 gives "F". Otherwise partners of known sex decide: all 1 gives "M",
    // all 0 gives "F", and a mix or no known sex gives "".
    const int sex = GetPersonSex(p);
    if (sex == 0) return "M";
    if (sex == 1) return "F";
    int seen = -1;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
        if (!e->Partner) continue;
        const int s = GetPersonSex(e->Partner);
        if (s < 0) continue;
        if (seen >= 0 && seen != s) return "";
        seen = s;
    }
    return seen == 0 ? "F" : seen == 1 ? "M" : "";
}

// A marriage event is written only when there is a date or a place.
bool HasMarriageData(const TPartnerEntry* e) { return !e->MarriageDate.empty() || !e->MarriagePlace.empty(); }

// Couple entries in the order both the family and the marriage-event writers count them.
template <class Fn>
void ForEachCoupleEntry(GedcomExportRun& run, Fn fn) {
    // Each partner entry takes the family number at its own position in the person's
    // FamilyNumbers. Entries with no partner, no record, a position past the list, or number 0 are
    // skipped. Both marriage writers must walk this same order so their @Mn@ numbers agree.
    for (std::size_t at = 0; at < run.persons.size(); ++at) {
        TPerson* p = run.persons[at];
        PrefetchPersons(run.persons, at);
        const FamilyNumbersRecord* r = GetFamilyNumbersRecord(p);
        int i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
            const int n = r && static_cast<std::size_t>(i) < r->FamilyNumbers.size() ? r->FamilyNumbers[static_cast<std::size_t>(i)] : 0;
            if (e->Partner && n > 0) fn(p, e, n);
        }
    }
}

void EventPlace(GedcomExportRun& run, const char* place, const char* church) {
    const std::string placeText = OutText(run, place);
    const std::string churchText = OutText(run, church);
    // When only the church is known, PLAC gets a single blank so the ADDR line below it has a
    // parent.
    if (!placeText.empty() || !churchText.empty()) WriteGedcomText(run.out, 1, "PLAC", placeText.empty() ? " " : placeText);
    Text(run, 2, "ADDR", churchText);
}

} // namespace

void WriteFamilyMembers60(GedcomExportRun& run, TPerson* p, TPerson* q) {
    // Either role may come back null; its line is then left out.
    auto [husband, wife] = GedcomCoupleRoles(p, q);
    if (husband) WriteGedcomLine(run.out, 1, "HUSB", PersonRef(husband));
    if (wife) WriteGedcomLine(run.out, 1, "WIFE", PersonRef(wife));
    for (TPerson* c : GedcomCoupleChildren(p, q)) WriteGedcomLine(run.out, 1, "CHIL", PersonRef(c));
}

void WriteGedcom60Families(GedcomExportRun& run, int pass) {
    int marriage = 0;
    // Each counted entry gives one FAM record. Its MARR reference is numbered in the same sequence
    // WriteGedcom60MarriageEvents uses, and the entry is kept in run.marriages for a gathered run.
    ForEachCoupleEntry(run, [&](TPerson* p, const TPartnerEntry* e, int n) {
        WriteGedcomLine(run.out, 0, FamilyRef(n), "FAM");
        WriteFamilyMembers60(run, p, e->Partner);
        if (HasMarriageData(e)) {
            WriteGedcomLine(run.out, 1, "MARR", "@M" + std::to_string(++marriage) + "@");
            run.marriages.emplace_back(p, e);
        }
        ++run.result.families;
    });
    WriteNoCoupleFamilies(run, pass);
}

// A gathered run replays the pairs kept by the family writer; otherwise it repeats the same walk.
// Both skip entries without marriage data, so @Mn@ matches the family's MARR line.
void WriteGedcom60MarriageEvents(GedcomExportRun& run, int pass) {
    int marriage = 0;
    auto write = [&](TPerson* p, const TPartnerEntry* e) {
        if (!HasMarriageData(e)) return;
        WriteGedcomLine(run.out, 0, "@M" + std::to_string(++marriage) + "@", "MARR");
        WriteGedcomLine(run.out, 1, "ASSO", PersonRef(p));
        WriteGedcomLine(run.out, 1, "ASSO", PersonRef(e->Partner));
        Text(run, 1, "DATE", Date60(run, e->MarriageDate.get()));
        Text(run, 1, "PLAC", OutText(run, e->MarriagePlace.get()));
    };
    if (run.gathered) {
        for (const auto& [p, e] : run.marriages) write(p, e);
    } else {
        ForEachCoupleEntry(run, [&](TPerson* p, const TPartnerEntry* e, int) { write(p, e); });
    }
    // Progress by position: the persons themselves are not needed here.
    for (std::size_t at = 0; at < run.persons.size(); ++at) run.ProgressAt(static_cast<int>(at) + 1, pass);
}

// Called twice. Without eventPass it writes INDI records and gathers the persons with sources and
// media. With eventPass it writes one @EVn@ record per event, each tied to its person by ASSO.
// Counters start at zero in every call, so reference numbers follow person order.
void WriteGedcom60Individuals(GedcomExportRun& run, int pass, bool eventPass) {
    int source = 0, media = 0, event = 0, godparents = 0;
    for (std::size_t at = 0; at < run.persons.size(); ++at) {
        TPerson* p = run.persons[at];
        PrefetchPersons(run.persons, at);
        const std::string me = PersonRef(p);
        if (!eventPass) {
            WriteGedcomLine(run.out, 0, me, "INDI");
            const std::string name = OutWide(run, GedcomComposedName(p, StoredToWide(p->BirthName.get()), false));
            // Title, married surname and nickname are written only when there is a composed name.
            if (!name.empty()) {
                WriteGedcomText(run.out, 1, "NAME", name);
                Text(run, 2, "TITL", OutText(run, p->Title.get()));
                Text(run, 2, "_MARNM", OutText(run, p->CurrentSurname.get()));
                Text(run, 1, "NICK", OutText(run, p->Nicknames.get()));
            }
            if (const char* sex = Sex60(p); *sex) WriteGedcomText(run.out, 1, "SEX", sex);
            Text(run, 1, "RELI", OutText(run, GetExtraText(p, 0)));
            Text(run, 1, "OCCU", OutText(run, GetText(p, 4)));
            // No FAMS or FAMC: 6.0 links the members from the family records only.
            if (HasText(GetNotes(p))) {
                // Only the first note piece is a level-1 NOTE; every later piece is a level-2 CONC
                // or CONT as the piece says.
                bool first = true;
                for (const GedcomTextPiece& piece : SplitGedcomText(GetNotes(p))) {
                    const std::string v = StoredToOutputText(piece.stored, run.Utf8());
                    if (first) WriteGedcomText(run.out, 1, "NOTE", v);
                    else WriteGedcomText(run.out, 2, piece.conc ? "CONC" : "CONT", v);
                    first = false;
                }
            }
            if (HasText(GetSources(p))) {
                // The Nth person with sources gets @SN@; WriteGedcom60Sources numbers its records
                // in the same order.
                WriteGedcomLine(run.out, 1, "SOUR", "@S" + std::to_string(++source) + "@");
                run.sourcePersons.push_back(p);
            }
            const int count = GetMediaCount(p);
            if (count > 0) run.mediaPersons.push_back(p);
            // Only media with a non-empty path get an @On@ reference and use up a number.
            for (int i = 0; i < count; ++i)
                if (!GedcomMediaPath(p, i).empty()) WriteGedcomLine(run.out, 1, "OBJE", "@O" + std::to_string(++media) + "@");
            ReportNotWritten(run, p);
            run.Progress(p, pass);
            continue;
        }
        // Opens the next @EVn@ record of the given type and links it to this person.
        auto open = [&](const char* tag) {
            WriteGedcomLine(run.out, 0, "@EV" + std::to_string(++event) + "@", tag);
            WriteGedcomLine(run.out, 1, "ASSO", me);
        };
        const char* birthDate = GetText(p, 2);
        const char* birthPlace = GetText(p, 3);
        if (HasText(birthDate) || HasText(birthPlace)) {
            open("BIRT");
            Text(run, 1, "DATE", Date60(run, birthDate));
            Text(run, 1, "PLAC", OutText(run, birthPlace));
        }
        const char* godp = GetExtraText(p, 4);
        // Gathered here, in the event pass, in the same order as the @GPn@ numbers given below.
        if (HasText(godp)) run.godparentPersons.push_back(p);
        // A christening is written when any of date, place, church or godparents is present.
        if (HasText(GetExtraText(p, 1)) || HasText(GetExtraText(p, 3)) || HasText(GetExtraText(p, 2)) || HasText(godp)) {
            open("CHR");
            if (HasText(godp)) WriteGedcomLine(run.out, 1, "_GODP", "@GP" + std::to_string(++godparents) + "@");
            Text(run, 1, "DATE", Date60(run, GetExtraText(p, 1)));
            EventPlace(run, GetExtraText(p, 3), GetExtraText(p, 2));
        }
        if (HasText(GetExtraText(p, 5)) || HasText(GetExtraText(p, 7)) || HasText(GetExtraText(p, 6))) {
            open(run.options.confirmationIsConf ? "CONF" : "BLES");
            Text(run, 1, "DATE", Date60(run, GetExtraText(p, 5)));
            EventPlace(run, GetExtraText(p, 7), GetExtraText(p, 6));
        }
        if (HasText(GetText(p, 27)) || HasText(GetText(p, 28))) {
            open("DEAT");
            Text(run, 1, "DATE", Date60(run, GetText(p, 27)));
            Text(run, 1, "PLAC", OutText(run, GetText(p, 28)));
        }
        if (HasText(GetExtraText(p, 8)) || HasText(GetExtraText(p, 9))) {
            open("BURI");
            Text(run, 1, "DATE", Date60(run, GetExtraText(p, 8)));
            Text(run, 1, "PLAC", OutText(run, GetExtraText(p, 9)));
        }
        run.Progress(p, pass);
    }
}

void WriteGedcom60Sources(GedcomExportRun& run, int pass) {
    int source = 0;
    // A gathered run walks only persons with sources. Otherwise it walks everyone and skips those
    // without, which keeps the @Sn@ numbering of the individuals pass.
    const std::vector<TPerson*>& persons = run.gathered ? run.sourcePersons : run.persons;
    for (std::size_t at = 0; at < persons.size(); ++at) {
        TPerson* p = persons[at];
        PrefetchPersons(persons, at);
        const char* sources = GetSources(p);
        if (HasText(sources)) {
            const std::string text = sources;
            std::string title = text;
            // A text over 128 bytes is cut at the position GedcomCutPosition gives for 125, then
            // "..." is added. The title is then also cut at its first CR, then its first LF. E.g.
            // a CR at byte 40 leaves 40 bytes plus "...".
            if (title.size() > 128) title = title.substr(0, GedcomCutPosition(title, 125, IsStoredUtf8(text))) + "...";
            if (const std::size_t cr = title.find('\r'); cr != std::string::npos) title = title.substr(0, cr) + "...";
            if (const std::size_t lf = title.find('\n'); lf != std::string::npos) title = title.substr(0, lf) + "...";
            std::string note;
            // Each CR directly followed by LF is dropped, so CRLF becomes LF; a lone CR is kept.
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
                note += text[i];
            }
            WriteGedcomLine(run.out, 0, "@S" + std::to_string(++source) + "@", "SOUR");
            WriteGedcomText(run.out, 1, "TITL", StoredToOutputText(title, run.Utf8()));
            WriteGedcomText(run.out, 1, "NOTE", StoredToOutputText(note, run.Utf8()));
        }
        // Only a walk over all persons reports progress per person; a gathered run reports by
        // position afterwards so the count still reaches the total.
        if (!run.gathered) run.Progress(p, pass);
    }
    if (run.gathered)
        for (std::size_t at = 0; at < run.persons.size(); ++at) run.ProgressAt(static_cast<int>(at) + 1, pass);
}

void WriteGedcom60Godparents(GedcomExportRun& run, int pass) {
    int group = 0;
    const std::vector<TPerson*>& persons = run.gathered ? run.godparentPersons : run.persons;
    for (std::size_t at = 0; at < persons.size(); ++at) {
        TPerson* p = persons[at];
        PrefetchPersons(persons, at);
        // One _GODP record per person with godparent text, in the order of the @GPn@ references
        // written with the christening events.
        if (const char* godp = GetExtraText(p, 4); HasText(godp)) {
            WriteGedcomLine(run.out, 0, "@GP" + std::to_string(++group) + "@", "_GODP");
            WriteGedcomText(run.out, 1, "NAME", OutText(run, godp));
        }
        if (!run.gathered) run.Progress(p, pass);
    }
    if (run.gathered)
        for (std::size_t at = 0; at < run.persons.size(); ++at) run.ProgressAt(static_cast<int>(at) + 1, pass);
}
