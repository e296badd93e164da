/*
 * Builds a reproducible test family of persons, partnerships, children and duplicate records, then
 * threads it into the program's family list. The Generator's Run creates founders and then,
 * generation by generation, marries natives to incoming spouses and shares the remaining record
 * budget out as their children. NewPerson appends each record to fam_.persons and its birth year
 * to birthYear_, using WorkNumber as the index that joins the two. Duplicates are added once the
 * budget is spent, and Link comes last because it zeroes WorkNumber, after which BirthYear cannot
 * be used.
 */
#pragma once
// The deterministic generated family of the benchmarks and the big tests
// (reached through FamilyBuilder.h): by default 100,000 persons
// in about 33,000 couples over ten generations, with German and English
// names (code page 1252 stored texts, umlauts and particles), call-name marks,
// partial dates, places, occupations, religions, churches, godparents, notes,
// sources, a few media entries, second marriages, relatives known only by
// name, child and partner lists partly out of date order and a small share of
// duplicate records.
//
// The same options always give the same family on every platform: the
// generator uses its own random source and integer arithmetic only.
//
//   familygen::Options opt;              // 100,000 persons, sorted family list
//   familygen::Family f = familygen::GenerateFamily(opt);
//   ... FamilyList holds the family; f.persons in creation order ...
//   ClearFamily();
//
// The code pages should be pinned to 1252/850 and the date format to
// "dd.MM.yyyy" as the tests do (benchmarks call PinBenchLocale); the texts are
// written that way.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Media.h"
#include "platform/OwnedText.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace familygen {

// Chooses how Link threads the finished persons into FamilyList.
enum class ListOrder {
    Sorted,   // name order, as after loading a family file (InsertPersonsSorted)
    Creation, // generation by generation, as a GEDCOM reader appends them
};

struct Options {
    // Duplicates are taken out of this total, so the generations build fewer records than this;
    // Run raises anything below 2 to 2.
    int persons = 100000;      // exact number of records made (at least 2)
    int generations = 10;      // at least 2
    std::uint64_t seed = 20261212;
    ListOrder order = ListOrder::Sorted;
    // Example: 100,000 persons at 5 per mille gives 500 duplicates, leaving 99,500 for the
    // generations; a negative value counts as 0.
    int duplicatePerMille = 5; // records re-entered as unlinked duplicates
    // About a third of the full dates carry the words users enter with them
    // ("vor", "nach", "ca.", "zw. ... und", "von ... bis"); off, the family
    // is the same as without the switch.
    bool dateWords = false;
};

// Returned by value; Run moves its working copy out.
struct Family {
    std::vector<TPerson*> persons; // creation order; owned by the family list
    // Incremented once per Wed call, so a second marriage adds another count.
    int couples = 0;               // partnerships made (each counted once)
    // Set to g + 1 at the top of each generation loop; it stays lower when a generation has no
    // natives left.
    int generationsMade = 0;
};

namespace detail {

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    // The seed is used directly as the state, so equal seeds give equal sequences.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Each call advances the state by a fixed step and mixes it, so every later value depends on
    // how many draws came before; adding or moving any draw changes the rest of the family.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 ... n-1 (0 for n <= 0).
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Inclusive range: Between(1, 28) yields 1 to 28; if hi < lo, Below gets n <= 0 and the result
    // is lo.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // p of 100 or more is always true, 0 or less never.
    bool PerCent(int p) { return Below(100) < p; }
    bool PerMille(int p) { return Below(1000) < p; }
    // The array length comes from the type, so every table can be passed straight in.
    template <class T, std::size_t N>
    const T& Pick(const T (&a)[N]) { return a[Below(static_cast<int>(N))]; }
    template <class T>
    void Shuffle(std::vector<T>& v) {
        // Walks from the back, swapping each slot i-1 with a slot drawn from 0 to i-1; vectors of
        // 0 or 1 elements are left untouched.
        for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<std::size_t>(Below(static_cast<int>(i)))]);
    }

private:
    // The only state, so the whole sequence follows from the seed.
    std::uint64_t state_;
};

// Texts in code page 1252 (\xE4 a-umlaut, \xDF sharp s, ...).
inline const char* const kGermanSurnames[] = {
    "M\xFCller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Meier", "Maier", "Wagner", "Becker",
    "Schulz", "Hoffmann", "Sch\xE4" "fer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schr\xF6" "der",
    "Neumann", "Schwarz", "Zimmermann", "Braun", "Kr\xFCger", "Hofmann", "Hartmann", "Lange", "Schmitt",
    "Werner", "Schmitz", "Krause", "Meier", "Lehmann", "Schmid", "Schulze", "Maurer", "K\xF6hler", "Herrmann",
    "K\xF6nig", "Walter", "Mayer", "Huber", "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "M\xF6ller",
    "Wei\xDF", "Jung", "Hahn", "Schubert", "Vogel", "Friedrich", "Keller", "G\xFCnther", "Frank", "Berger",
    "Winkler", "Roth", "Beck", "Lorenz", "Baumann", "Franke", "Albrecht", "Schuster", "Simon", "Ludwig",
    "B\xF6hm", "Winter", "Kraus", "Martin", "Schumacher", "Kr\xE4mer", "Vogt", "Stein", "J\xE4ger", "Otto",
    "Sommer", "Gro\xDF", "Seidel", "Heinrich", "Brandt", "Haas", "Schreiber", "Graf", "Schulte", "Dietrich",
    "Ziegler", "Kuhn", "K\xFChn", "Pohl", "Engel", "Horn", "Busch", "Bergmann", "Thomas", "Voigt", "Sauer",
    "Arnold", "Wolff", "Pfeiffer", "von Arnim", "von der Heide", "zu Solms", "von B\xFClow", "de Vries",
    "van Beek", "ten Brink", "von M\xFCnchhausen", "\xD6" "zt\xFCrk", "\xDC" "belacker"};
inline const char* const kEnglishSurnames[] = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Miller", "Davis", "Wilson", "Taylor", "Anderson",
    "Thomas", "Moore", "Jackson", "White", "Harris", "Clark", "Lewis", "Walker", "Hall", "Young", "O'Brien",
    "McDonald", "Wright", "Green", "Baker", "Adams", "Nelson", "Hill", "Campbell", "Mitchell", "Roberts",
    "Carter", "Phillips", "Evans", "Turner", "Parker", "Collins", "Edwards", "Stewart", "Morris", "Cook",
    "Rogers", "Morgan", "Cooper", "Peterson", "Bailey", "Reed", "Kelly", "Howard", "Ward", "Cox", "Richardson",
    "Wood", "Watson", "Brooks", "Bennett", "Gray", "Hughes", "Price", "Sanders", "Fletcher", "Thatcher"};
// Composed German surnames: root + ending, for a few hundred more names.
inline const char* const kSurnameRoots[] = {"Linden", "Berg", "Brenn", "Eich", "Hoh", "Kirch", "Wald", "Ober",
                                            "Unter", "Nieder", "Stein", "Holz", "Rosen", "Feld", "Gr\xFCn",
                                            "Sch\xF6n", "Bach", "Mark", "Hage", "Wiesen"};
// Combined with the 20 roots this gives 260 composed surnames, some of which share spellings with
// the fixed German list.
inline const char* const kSurnameEndings[] = {"mann", "er", "berger", "hofer", "meier", "bach", "ner", "inger",
                                              "brink", "kamp", "huber", "thal", "st\xE4" "dter"};

inline const char* const kMaleGiven[] = {
    "Johann", "Friedrich", "Wilhelm", "Heinrich", "Karl", "Georg", "Jakob", "Peter", "Christian", "Michael",
    "Joseph", "Franz", "Ludwig", "August", "Hermann", "Otto", "Ernst", "Paul", "Konrad", "Martin",
    "J\xFCrgen", "G\xFCnther", "Matth\xE4us", "Andreas", "Philipp", "Adam", "Kaspar", "Valentin", "Erwin",
    "Gottfried", "Gottlieb", "Hans", "Fritz", "Walter", "Kurt", "John", "William", "James", "Thomas",
    "George", "Charles", "Henry", "Robert", "Edward", "Richard", "Samuel", "Joseph", "David", "Arthur",
    "Albert", "Frederick", "Walter", "Alfred", "Harry", "Benjamin"};
inline const char* const kFemaleGiven[] = {
    "Anna", "Maria", "Elisabeth", "Katharina", "Margaretha", "Barbara", "Christina", "Sophie", "Dorothea",
    "Magdalena", "Johanna", "Luise", "Wilhelmine", "Friederike", "Karoline", "Auguste", "Emma", "Bertha",
    "Frieda", "Martha", "Gertrud", "Hedwig", "Agnes", "Br\xFCnhilde", "K\xE4the", "Ursula", "Helene",
    "Mary", "Elizabeth", "Sarah", "Margaret", "Ann", "Jane", "Emily", "Alice", "Lucy", "Ruth", "Hannah",
    "Charlotte", "Eleanor", "Florence", "Edith", "Ada", "Harriet", "Susan", "Esther", "Rebecca", "Martha"};

// Holds case and spelling variants of the same town and names containing commas, so generated
// places include them.
inline const char* const kPlaces[] = {
    "Berlin", "Hamburg", "M\xFCnchen", "K\xF6ln", "Frankfurt am Main", "Stuttgart", "D\xFCsseldorf", "Leipzig",
    "Dresden", "Hannover", "N\xFCrnberg", "Bremen", "L\xFC" "beck", "G\xF6ttingen", "W\xFCrzburg", "Kassel",
    "Erfurt", "Magdeburg", "Rostock", "Kiel", "Braunschweig", "Osnabr\xFC" "ck", "M\xFCnster", "Paderborn",
    "Fulda", "Gie\xDF" "en", "Marburg", "T\xFC" "bingen", "Ulm", "Augsburg", "Regensburg", "Passau", "Bamberg",
    "Bayreuth", "Coburg", "Gotha", "Weimar", "Jena", "Halle (Saale)", "Neustadt an der Weinstra\xDF" "e",
    "Neustadt, Holstein", "Altdorf", "Oberndorf", "Unterhausen", "Niederkirchen", "Steinbach", "Lindenberg",
    "London", "York", "Bristol", "Manchester", "Liverpool", "Norwich", "Exeter", "Bath", "Oxford",
    "Cambridge", "Canterbury", "Leeds", "Sheffield", "Nottingham", "Leicester", "Coventry", "Durham",
    "Boston, Lincolnshire", "Boston, Massachusetts", "Philadelphia", "New York", "Baltimore", "Cincinnati",
    "Milwaukee", "St. Louis", "berlin", "HAMBURG", "Muenchen"};
// Holds entries that differ only in case, so occupations do too.
inline const char* const kOccupations[] = {
    "Bauer", "Ackermann", "Tagel\xF6hner", "Knecht", "Magd", "Schmied", "M\xFCller", "B\xE4" "cker", "Metzger",
    "Weber", "Schneider", "Schuhmacher", "Zimmermann", "Maurer", "Tischler", "Schreiner", "Wagner", "Sattler",
    "Gastwirt", "Kaufmann", "Lehrer", "Pfarrer", "K\xFCster", "Schulthei\xDF", "B\xFCrgermeister", "Arzt",
    "Apotheker", "Fuhrmann", "F\xF6rster", "J\xE4ger", "Fischer", "Bergmann", "Fabrikarbeiter", "Lokf\xFChrer",
    "Beamter", "Hausfrau", "N\xE4herin", "farmer", "labourer", "blacksmith", "weaver", "miller", "carpenter",
    "shoemaker", "tailor", "innkeeper", "merchant", "clerk", "schoolmaster", "curate", "coal miner",
    "servant", "dressmaker", "railway porter", "Farmer", "LABOURER"};
inline const char* const kReligions[] = {"ev.", "ev.-luth.", "ev.-ref.", "rk.", "r\xF6m.-kath.", "evangelisch",
                                         "katholisch", "lutherisch", "reformiert", "mennonitisch", "j\xFC" "disch",
                                         "Church of England", "Methodist", "Baptist", "Presbyterian",
                                         "Roman Catholic", "EV."};
inline const char* const kChurches[] = {"St. Marien", "St. Nikolai", "St. Petri", "St. Johannis", "St. Jakobi",
                                        "St. Michaelis", "St. Lamberti", "Dom", "Stadtkirche", "Schlosskirche",
                                        "Liebfrauenkirche", "Heilig-Geist-Kirche", "St. Mary", "St. Peter",
                                        "Holy Trinity", "All Saints", "St. Andrew", "Christ Church",
                                        "St. Mary the Virgin", "st. marien"};
// Some notes span lines, and some lines begin with two slashes.
inline const char* const kNotes[] = {
    "Auswanderung nach Amerika", "lt. Kirchenbuch unehelich geboren", "Zwilling",
    "Angaben nach m\xFCndlicher \xDC" "berlieferung", "emigrated to Canada",
    "Hof\xFC" "bernahme vom Vater\n// noch pr\xFC" "fen: Taufpate?", "served in the militia",
    "Witwe(r) bei der Heirat", "// private Notiz\nSiehe auch Familienbuch"};
// Not passed to printf: NewPerson replaces the first %s with a place and the first %d with a
// number from 1 to 400, and templates without them stay as they are.
inline const char* const kSources[] = {"KB %s, Taufen", "KB %s, Heiraten S. %d", "Standesamt %s Nr. %d",
                                       "Parish register %s", "Census 1851, %s", "Familienbibel",
                                       "Ortssippenbuch %s Nr. %d", "Grabstein auf dem Friedhof %s"};

// One marriage as MakeChildren needs it: the parents, the year the children's births start from
// and the recorded place, which is empty when none was entered.
struct Couple {
    TPerson* husband;
    TPerson* wife;
    int marriageYear;
    std::string place;
};

class Generator {
public:
    // One generator makes one family; the random source is seeded from the options.
    explicit Generator(const Options& o) : opt_(o), rng_(o.seed) {}

    // The order matters: generations first, then the filler natives, then duplicates that copy the
    // finished originals, then Link.
    Family Run() {
        const int total = std::max(2, opt_.persons);
        const int generations = std::max(2, opt_.generations);
        // Computed in 64 bits so that large totals cannot overflow the multiplication.
        const int duplicates = static_cast<int>(static_cast<std::int64_t>(total) * std::max(0, opt_.duplicatePerMille) / 1000);
        const int budget = total - duplicates;

        // Native persons per generation grow by 5/4; every earlier generation
        // brings in about three incoming spouses for every four natives.
        std::vector<std::int64_t> weight(generations);
        // Example for ten generations: weights 1000, 1250, 1562, and so on; each generation but
        // the last adds weight * 7 / 4 to sum, e.g. 1750 and then 2187, because its natives bring
        // spouses along.
        std::int64_t w = 1000, sum = 0;
        for (int g = 0; g < generations; ++g) {
            weight[g] = w;
            sum += g + 1 < generations ? w * 7 / 4 : w;
            w = w * 5 / 4;
        }

        std::vector<TPerson*> natives;
        // The founders' share of the budget, but never fewer than 2.
        const int founders = std::max(2, static_cast<int>(static_cast<std::int64_t>(budget) * weight[0] / sum));
        // Founders have no parents and birth years from 1640 to 1664; creation stops once the
        // budget is reached.
        for (int i = 0; i < founders && Made() < budget; ++i) natives.push_back(NewNative(nullptr, 1640 + rng_.Below(25)));

        for (int g = 0; g < generations && !natives.empty(); ++g) {
            fam_.generationsMade = g + 1;
            // Breaks before marrying, so generationsMade ends at the requested count when every
            // generation has natives.
            if (g + 1 == generations) break; // the youngest generation stays unmarried
            // Spouses are created here, so Made() grows before the children's share is worked out.
            std::vector<Couple> couples = Marry(natives, budget);
            // Children for the next generation: its share of what is left.
            std::int64_t left = budget - Made();
            std::int64_t rest = 0;
            // Adds up the weights of all generations still to come, counted the same way as sum.
            for (int h = g + 1; h < generations; ++h) rest += h + 1 < generations ? weight[h] * 7 / 4 : weight[h];
            // The last generation to marry gets everything left; earlier ones get left * weight /
            // rest, e.g. 9,000 left with weight 1250 out of 5,000 gives 2,250 children.
            std::int64_t want = g + 2 == generations ? left : left * weight[g + 1] / std::max<std::int64_t>(rest, 1);
            // A negative estimate becomes zero, and MakeChildren then makes no one.
            natives = MakeChildren(couples, static_cast<int>(std::max<std::int64_t>(0, want)));
        }
        // Whatever the estimates left over goes to the youngest generation's siblings.
        while (Made() < budget) {
            // Filler persons with no parents, a fresh surname and birth years from 1900 to 1939.
            TPerson* p = NewNative(nullptr, 1900 + rng_.Below(40));
            (void)p;
        }
        // Brings the count up to exactly total.
        MakeDuplicates(total);
        // Must run last: it resets WorkNumber, which BirthYear uses as an index.
        Link();
        return std::move(fam_);
    }

private:
    // Every created person is in fam_.persons, so its size is the count made so far.
    int Made() const { return static_cast<int>(fam_.persons.size()); }

    // 55 in 100 German, 25 English, the other 20 composed from a root and an ending.
    std::string Surname() {
        int r = rng_.Below(100);
        if (r < 55) return rng_.Pick(kGermanSurnames);
        if (r < 80) return rng_.Pick(kEnglishSurnames);
        return std::string(rng_.Pick(kSurnameRoots)) + rng_.Pick(kSurnameEndings);
    }

    // One to three names; when there are at least two, 30 in 100 wrap one of them in underscores,
    // as in "Johann _Friedrich_".
    std::string GivenNames(bool male) {
        int count = 1 + (rng_.PerCent(45) ? 1 : 0) + (rng_.PerCent(12) ? 1 : 0);
        int call = count > 1 && rng_.PerCent(30) ? rng_.Below(count) : -1;
        std::string s;
        for (int i = 0; i < count; ++i) {
            if (i) s += ' ';
            std::string n = male ? rng_.Pick(kMaleGiven) : rng_.Pick(kFemaleGiven);
            if (i == call) s += '_' + n + '_';
            else s += n;
        }
        return s;
    }

    // Keeps the last two digits with a leading zero: 7 becomes "07", 112 becomes "12".
    static std::string Two(int v) {
        std::string r(2, '0');
        r[0] = static_cast<char>('0' + v / 10 % 10);
        r[1] = static_cast<char>('0' + v % 10);
        return r;
    }

    // Full dates mostly, some partial or vague ones, some missing.
    std::string DateText(int year, int month, int day) {
        // Split of r: 0-67 full date, 68-79 year only, 80-84 month and year, 85-87 "um" or "ca."
        // with the year, 88-89 zeroed day and month, 90 the decade with a question mark, 91-99
        // empty.
        int r = rng_.Below(100);
        if (r < 68) {
            const std::string full = Two(day) + "." + Two(month) + "." + std::to_string(year);
            // The word draw w happens only when the switch is on, so turning it on shifts every
            // later random draw as well.
            if (!opt_.dateWords) return full;
            const int w = rng_.Below(100);
            if (w < 9) return "vor " + full;
            if (w < 16) return "nach " + full;
            if (w < 23) return "ca. " + full;
            // A range from the year to 1 to 5 years later; the day and month are dropped.
            if (w < 30) return "zw. " + std::to_string(year) + " und " + std::to_string(year + 1 + rng_.Below(5));
            if (w < 34) return "von " + full + " bis " + std::to_string(year + 1 + rng_.Below(20));
            return full;
        }
        if (r < 80) return std::to_string(year);
        if (r < 85) return Two(month) + "." + std::to_string(year);
        if (r < 88) return (rng_.PerCent(50) ? "um " : "ca. ") + std::to_string(year);
        if (r < 90) return "00.00." + std::to_string(year);
        // Example: 1867 / 10 gives "186?".
        if (r < 91) return std::to_string(year / 10) + "?";
        return "";
    }
    // Days stop at 28, so each month and day pair is a valid date.
    std::string DateText(int year) { return DateText(year, rng_.Between(1, 12), rng_.Between(1, 28)); }

    const char* Place() { return rng_.Pick(kPlaces); }

    // Call-name marks are stripped; gives "..." when both the given names and the birth name are
    // empty.
    static std::string NameText(const TPerson* p) {
        std::string s = StripCallNameMarks(p->GivenNames.view());
        if (!p->BirthName.empty()) {
            if (!s.empty()) s += ' ';
            s += p->BirthName.view();
        }
        return s.empty() ? "..." : s;
    }

    // WorkNumber is set to the new index, keeping it in step with fam_.persons and birthYear_.
    TPerson* NewPerson(bool male, int birthYear, std::string surname) {
        TPerson* p = AppendNewPerson(nullptr); // in no list until Link()
        fam_.persons.push_back(p);
        birthYear_.push_back(birthYear);
        p->WorkNumber = Made() - 1;
        // 3 in 100 persons get Sex 0 whatever was asked; callers check Sex rather than their own
        // flag.
        p->Sex = rng_.PerCent(3) ? 0 : (male ? 1 : 2);
        p->BirthName = OwnedText(surname);
        p->GivenNames = OwnedText(GivenNames(male));
        // Drawn once so that ExtraTexts[1] can reuse the month with a day up to five later, kept
        // at 28 or below.
        const int month = rng_.Between(1, 12), day = rng_.Between(1, 28);
        p->BirthDate = OwnedText(DateText(birthYear, month, day));
        if (rng_.PerCent(75)) p->BirthPlace = OwnedText(Place());
        if (rng_.PerCent(45)) p->ExtraTexts[1] = OwnedText(DateText(birthYear, month, std::min(28, day + rng_.Below(6))));
        if (rng_.PerCent(50)) p->ExtraTexts[0] = OwnedText(rng_.Pick(kReligions));
        if (rng_.PerCent(30)) p->ExtraTexts[2] = OwnedText(rng_.Pick(kChurches));
        if (rng_.PerCent(35)) p->ExtraTexts[3] = OwnedText(Place());
        if (rng_.PerCent(15)) p->ExtraTexts[4] = OwnedText(std::string(rng_.Pick(kMaleGiven)) + " " + Surname() + ", " +
                                                          rng_.Pick(kFemaleGiven) + " " + Surname());
        // These three texts are set together or not at all; their date is 14 years after birth.
        if (rng_.PerCent(15)) {
            p->ExtraTexts[5] = OwnedText(DateText(birthYear + 14));
            p->ExtraTexts[6] = OwnedText(rng_.Pick(kChurches));
            p->ExtraTexts[7] = OwnedText(Place());
        }
        if (rng_.PerCent(55)) p->Occupation = OwnedText(rng_.Pick(kOccupations));
        // 1 to 90 years after birth, made from two draws, so middle values come up more often.
        const int deathYear = birthYear + rng_.Between(1, 30) + rng_.Between(0, 60);
        // Death data is written when the year is before 2000, and otherwise for 10 in 100.
        if (deathYear < 2000 || rng_.PerCent(10)) {
            if (rng_.PerCent(85)) p->DeathDate = OwnedText(DateText(deathYear));
            if (rng_.PerCent(60)) p->DeathPlace = OwnedText(Place());
            if (rng_.PerCent(30)) {
                p->ExtraTexts[8] = OwnedText(DateText(deathYear));
                p->ExtraTexts[9] = OwnedText(Place());
            }
        }
        if (rng_.PerCent(10)) p->Notes = OwnedText(rng_.Pick(kNotes));
        // Fills the template as described at kSources.
        if (rng_.PerCent(12)) {
            std::string s = rng_.Pick(kSources);
            std::size_t at = s.find("%s");
            if (at != std::string::npos) s.replace(at, 2, Place());
            at = s.find("%d");
            if (at != std::string::npos) s.replace(at, 2, std::to_string(rng_.Between(1, 400)));
            p->Sources = OwnedText(s);
        }
        // About 8 in 1000 persons get a media entry with a random numbered file name.
        if (rng_.PerMille(8))
            AddMediaEntryIfNew(p, "/home/user/Bilder/Familie/", "Bilder/Familie/",
                               "IMG_" + std::to_string(rng_.Between(1000, 9999)) + ".jpg", "Portr\xE4t");
        return p;
    }

    // Children take the father's birth name; without a father, or when his name is empty, a fresh
    // surname is drawn.
    TPerson* NewNative(TPerson* father, int birthYear) {
        const bool male = rng_.PerCent(51);
        return NewPerson(male, birthYear, father && !father->BirthName.empty() ? father->BirthName.str() : Surname());
    }

    // Spouse from outside the family; its parents are sometimes known by name.
    TPerson* NewIncomer(bool male, int birthYear) {
        // Kept so that the father's name shares the incomer's surname, while the mother's surname
        // is drawn separately.
        std::string surname = Surname();
        TPerson* p = NewPerson(male, birthYear, surname);
        if (rng_.PerCent(40)) {
            p->FatherName = OwnedText(std::string(rng_.Pick(kMaleGiven)) + " " + surname);
            p->MotherName = OwnedText(std::string(rng_.Pick(kFemaleGiven)) + " " + Surname());
        }
        return p;
    }

    // Valid only while WorkNumber still holds the creation index, that is, before Link.
    int BirthYear(const TPerson* p) const { return birthYear_[static_cast<std::size_t>(p->WorkNumber)]; }

    // The new entry takes over the chosen slot and keeps what was there as its Next, so at the
    // front the existing entries move back one place.
    static TPartnerEntry* AddPartnerEntry(TPerson* p, bool atFront) {
        std::unique_ptr<TPartnerEntry>& place = atFront ? p->Partners : model_detail::ChainEnd(p->Partners);
        auto e = std::make_unique<TPartnerEntry>();
        e->Next = std::move(place);
        place = std::move(e);
        return place.get();
    }

    // Relative may be null for persons known only by name; NameText is stored either way.
    static void AddRelativeEntry(std::unique_ptr<TRelativeEntry>& head, TPerson* relative, const std::string& name) {
        std::unique_ptr<TRelativeEntry>& place = model_detail::ChainEnd(head);
        place = std::make_unique<TRelativeEntry>();
        place->Person = relative;
        place->NameText = OwnedText(name);
    }

    // Adds matching partner entries to both persons and records one Couple for MakeChildren.
    void Wed(std::vector<Couple>& couples, TPerson* a, TPerson* b, bool laterMarriage) {
        // b is husband when a is female or b is male; otherwise a is, e.g. two persons of Sex 0
        // make a the husband.
        TPerson* husband = a->Sex == 2 || b->Sex == 1 ? b : a;
        TPerson* wife = husband == a ? b : a;
        // Based on the younger partner: the later birth year plus 19 to 32, plus 5 to 15 more for
        // a later marriage.
        const int year = std::max(BirthYear(a), BirthYear(b)) + rng_.Between(19, 32) + (laterMarriage ? rng_.Between(5, 15) : 0);
        // Date and place are drawn once and shared by both partners' entries.
        const std::string date = rng_.PerCent(85) ? DateText(year) : std::string();
        const std::string place = rng_.PerCent(70) ? std::string(Place()) : std::string();
        for (TPerson* p : {a, b}) {
            TPerson* other = p == a ? b : a;
            // A later marriage is sometimes entered in front of the first one.
            TPartnerEntry* e = AddPartnerEntry(p, laterMarriage && rng_.PerCent(30));
            e->Partner = other;
            e->MarriageDate = OwnedText(date);
            e->MarriagePlace = OwnedText(place);
            // A snapshot of the partner's name at the time of the wedding.
            e->PartnerName = OwnedText(NameText(other));
        }
        couples.push_back(Couple{husband, wife, year, place});
        ++fam_.couples;
    }

    std::vector<Couple> Marry(std::vector<TPerson*>& natives, int budget) {
        std::vector<Couple> couples;
        std::vector<TPerson*> order = natives;
        // A shuffled copy, so the caller's natives keep their order.
        rng_.Shuffle(order);
        std::vector<char> married(order.size(), 0);
        for (std::size_t i = 0; i < order.size() && Made() < budget; ++i) {
            // Each unmarried native marries with 63 in 100; partners taken earlier by the inner
            // search are skipped.
            if (married[i] || !rng_.PerCent(63)) continue;
            TPerson* p = order[i];
            // Sex 0 counts as male here.
            const bool male = p->Sex != 2;
            married[i] = 1;
            // Now and then two members of the family marry each other.
            if (rng_.PerCent(6)) {
                // Looks at most 39 places ahead for an unmarried native of the other side who does
                // not share a known father; founders have no father, so any two of them qualify.
                for (std::size_t j = i + 1; j < order.size() && j < i + 40; ++j) {
                    TPerson* q = order[j];
                    if (married[j] || (q->Sex != 2) == male || (p->Father && p->Father == q->Father)) continue;
                    married[j] = 1;
                    Wed(couples, p, q, false);
                    p = nullptr;
                    break;
                }
                // When the search finds no one, p marries an incomer instead.
                if (!p) continue;
            }
            // The incomer is born 8 years before to 4 years after p.
            Wed(couples, p, NewIncomer(!male, BirthYear(p) + rng_.Between(-8, 4)), false);
            // 5 in 100 get a second, later marriage, and only while budget remains.
            if (rng_.PerCent(5) && Made() < budget) Wed(couples, p, NewIncomer(!male, BirthYear(p) + rng_.Between(-2, 14)), true);
        }
        return couples;
    }

    std::vector<TPerson*> MakeChildren(std::vector<Couple>& couples, int want) {
        std::vector<TPerson*> next;
        if (couples.empty()) return next;
        std::vector<int> counts(couples.size(), 0);
        // Each child goes to a randomly drawn couple, so some couples have none; e.g. 3 children
        // over 2 couples can land as 3 and 0.
        for (int i = 0; i < want; ++i) ++counts[static_cast<std::size_t>(rng_.Below(static_cast<int>(couples.size())))];
        for (std::size_t c = 0; c < couples.size(); ++c) {
            Couple& k = couples[c];
            std::vector<TPerson*> kids;
            // The first child is born 0 to 2 years after the marriage, each further child 1 to 3
            // years after the previous one.
            int year = k.marriageYear + rng_.Between(0, 2);
            for (int i = 0; i < counts[c]; ++i) {
                TPerson* child = NewNative(k.husband, year);
                year += rng_.Between(1, 3);
                // 40 in 100 children take the marriage place as birthplace, replacing the one
                // drawn in NewPerson.
                if (!k.place.empty() && rng_.PerCent(40)) child->BirthPlace = OwnedText(k.place);
                kids.push_back(child);
            }
            // Most parents list their children by age; some were entered out of order.
            std::vector<TPerson*> listed = kids;
            if (rng_.PerCent(25)) rng_.Shuffle(listed);
            for (TPerson* child : kids) {
                child->Father = k.husband;
                child->Mother = k.wife;
                child->FatherName = OwnedText(NameText(k.husband));
                child->MotherName = OwnedText(NameText(k.wife));
            }
            // Both parents list the children in the same, possibly shuffled, order.
            for (TPerson* child : listed) {
                const std::string name = NameText(child);
                AddRelativeEntry(k.husband->Children, child, name);
                AddRelativeEntry(k.wife->Children, child, name);
            }
            // Each child lists every other child of the couple in that listed order.
            for (TPerson* child : kids)
                for (TPerson* sibling : listed)
                    if (sibling != child) AddRelativeEntry(child->Siblings, sibling, NameText(sibling));
            // A child that died young is sometimes known only by name.
            if (!kids.empty() && rng_.PerCent(4)) {
                // Given names of a randomly drawn sex with the father's surname; the entry has no
                // person.
                std::string name = GivenNames(rng_.PerCent(50)) + " " + k.husband->BirthName.str();
                AddRelativeEntry(k.husband->Children, nullptr, name);
                AddRelativeEntry(k.wife->Children, nullptr, name);
            }
            // The next generation's natives, in couple order.
            next.insert(next.end(), kids.begin(), kids.end());
        }
        return next;
    }

    // Records entered a second time from another source: same name and birth, no links.
    void MakeDuplicates(int total) {
        // Fixed before the loop, so duplicates are copied only from persons made by the
        // generations, never from other duplicates.
        const int originals = Made();
        while (Made() < total) {
            const TPerson* o = fam_.persons[static_cast<std::size_t>(rng_.Below(originals))];
            TPerson* d = AppendNewPerson(nullptr);
            fam_.persons.push_back(d);
            birthYear_.push_back(BirthYear(o));
            d->Sex = o->Sex;
            d->BirthName = o->BirthName;
            // The other source did not mark the call name.
            d->GivenNames = OwnedText(StripCallNameMarks(o->GivenNames.view()));
            d->BirthDate = o->BirthDate;
            if (rng_.PerCent(50)) d->BirthPlace = o->BirthPlace;
            if (rng_.PerCent(60)) {
                d->FatherName = o->FatherName;
                d->MotherName = o->MotherName;
            }
            // The death date is copied but not the death place.
            d->DeathDate = o->DeathDate;
        }
    }

    void Link() {
        // Cleared for every person before either ordering; BirthYear is no longer usable after
        // this.
        for (TPerson* p : fam_.persons) p->WorkNumber = 0;
        if (opt_.order == ListOrder::Sorted) {
            InsertPersonsSorted(fam_.persons);
            FamilyList = GetFirstPerson(FamilyList);
            return;
        }
        for (std::size_t i = 0; i < fam_.persons.size(); ++i) {
            TPerson* p = fam_.persons[i];
            // Builds a doubly linked chain in creation order.
            p->Previous = i ? fam_.persons[i - 1] : nullptr;
            p->Next = i + 1 < fam_.persons.size() ? fam_.persons[i + 1] : nullptr;
        }
        // FamilyList is set to the last person created, or null when there are none.
        FamilyList = fam_.persons.empty() ? nullptr : fam_.persons.back();
    }

    Options opt_;
    Random rng_;
    Family fam_;
    // Birth years drawn for each person, indexed by creation order.
    std::vector<int> birthYear_;
};

} // namespace detail

// Pins code pages 1252/850, German collation and the date format
// "dd.MM.yyyy" for a benchmark, as the test main does for the tests.
inline void PinBenchLocale() {
    // Only the first call in a process sets anything; later calls return at once.
    static bool done = false;
    if (done) return;
    SetSystemCodePages(1252, 850);
    SetCollationLocale("de_DE");
    SetLocaleDateSettings('.', "dd.MM.yyyy");
    done = true;
}

// Empties the current family (ClearFamily) and makes a new one in FamilyList.
inline Family GenerateFamily(const Options& options = {}) {
    // Clears the current family first, so the new one replaces it.
    ClearFamily();
    return detail::Generator(options).Run();
}

} // namespace familygen
