// The search keeps the family's texts and codes between searches: every way
// the family changes must show in the next search.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "ScopedState.h"
#include "SearchTestSupport.h"
#include "ShareMarks.h"
#include "app/Language.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/TagTree.h"
#include "model/TextShares.h"
#include "files/FamilyFile.h"
#include "mainwin/SuchNachFormState.h"
#include "model/TextChanges.h"
#include "platform/CStrings.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/Relatives.h"
#include "platform/TextUtils.h"

namespace {

using searchtest::AddPerson;
using searchtest::SearchTest;
using Persons = std::vector<TPerson*>;

TEST_F(SearchTest, ASearchAfterAChangeSeesTheFamilyAsItIsNow) {
    TPerson* anna = AddPerson("Meier", "Anna");
    TPerson* berta = AddPerson("Schulz", "Berta");
    TPerson* carl = AddPerson("Meier", "Carl");
    Words({"meier"});
    ASSERT_EQ(Search(), (Persons{anna, carl}));
    SearchOptions.Phonetic = 1;
    ASSERT_EQ(Search(), (Persons{anna, carl}));
    SearchOptions.Phonetic = 0;

    // A text changed by the setter that marks the family modified, then one
    // changed while it is modified already.
    ASSERT_TRUE(ReplaceTextMarkModified(berta->BirthName, "Meier"));
    EXPECT_EQ(Search(), (Persons{anna, berta, carl}));
    ASSERT_TRUE(ReplaceTextMarkModified(anna->BirthName, "Huber"));
    EXPECT_EQ(Search(), (Persons{berta, carl}));

    // A setter whose result the caller passes to SetModified; the phonetic
    // codes are made again.
    SetModified(SetNotes(carl, OwnedText("Maier")));
    Words({"Meyer"});
    SearchOptions.Phonetic = 1;
    EXPECT_EQ(Search(), (Persons{berta, carl}));
    SetModified(ReplaceStr(berta->BirthName, "Huber"));
    EXPECT_EQ(Search(), (Persons{carl}));
    SearchOptions.Phonetic = 0;

    // Replacing in the hits.
    Words({"Huber"});
    SearchPersons(false);
    SearchText = u"Huber";
    ReplacementText = u"Kraus";
    ReplaceInHitList();
    ClearPersonRefList();
    EXPECT_EQ(Search(), Persons{});
    Words({"Kraus"});
    EXPECT_EQ(Search(), (Persons{anna, berta}));

    // A deleted person, and a new one.
    DeletePerson(anna);
    EXPECT_EQ(Search(), (Persons{berta}));
    TPerson* dora = AddPerson("Kraus", "Dora");
    EXPECT_EQ(Search(), (Persons{berta, dora}));

    // The family cleared and another one made.
    ClearFamily();
    boxes.Clear();
    EXPECT_EQ(Search(), Persons{});
    EXPECT_FALSE(boxes.Asked().empty()) << "no family";
    TPerson* emil = AddPerson("Kraus", "Emil");
    EXPECT_EQ(Search(), (Persons{emil}));
}

// A family whose persons cite one source record: Paul with a page, Paula
// with a quality and a note, Peter under his birth with a page.
constexpr const char* kLindau =
    "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
    "0 @I1@ INDI\n1 NAME Paul /Alt/\n1 SOUR @S1@\n2 PAGE p. 12\n"
    "0 @I2@ INDI\n1 NAME Paula /Alt/\n1 SOUR @S1@\n2 QUAY 2\n2 NOTE seen\n"
    "0 @I3@ INDI\n1 NAME Peter /Alt/\n1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE p. 56\n"
    "0 @S1@ SOUR\n1 TITL Parish register Lindau\n1 AUTH Pastor\n0 TRLR\n";

// The text a kept line shows: its own shown text, its record's for a
// pointer, else its value and continuation lines.
std::string TextTheLineShows(const TTagNode& line) {
    for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == kShownTextTag) return c->Value.str();
    if (LooksLikeGedcomPointer(line.Value.view()) && !HoldsLiteralValue(line)) {
        for (const TTagNode* r = FileTagTree.get(); r; r = r->NextSibling.get())
            if (SameReference(r->Tag.view(), line.Value.view()))
                for (const TTagNode* c = r->FirstChild.get(); c; c = c->NextSibling.get())
                    if (c->Tag.view() == kShownTextTag) return c->Value.str();
        return "(no record)";
    }
    std::string text = line.Value.str();
    for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get()) {
        if (c->Tag.view() == "CONT") text += "\r\n";
        if (c->Tag.view() == "CONT" || c->Tag.view() == "CONC") text.append(c->Value.view());
    }
    return text;
}

// Every share of every person that does not show what its line stands for.
std::string SharesShowingAnotherText() {
    std::string wrong;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        for (const bool notes : {false, true}) {
            const std::string_view text = (notes ? p->Notes : p->Sources).view();
            for (const TextShare& share : kgtest::MarkedShares(p->TagTree.get(), notes)) {
                const std::string shown = share.end <= text.size()
                                              ? std::string(text.substr(share.start, share.end - share.start))
                                              : "(beyond the text)";
                // A further pointer to a record the person shows once shows its reference.
                const std::string_view value = share.line->Value.view();
                const bool reference = LooksLikeGedcomPointer(value) && SameReference(shown, value);
                if (shown != TextTheLineShows(*share.line) && !reference)
                    wrong += p->GivenNames.str() + ": " + shown + " | " + TextTheLineShows(*share.line) + "\n";
            }
        }
    return wrong;
}

std::string ExportedFamily() {
    std::ostringstream out;
    GedcomExportOptions options;
    options.clock = GedcomClock{};
    EXPECT_TRUE(WriteGedcomStream(out, options).written);
    return out.str();
}

// Replacing in the sources (else the notes) of the hits given by their given names.
void ReplaceInGroupOf(bool sources, std::initializer_list<std::string_view> givenNames, const char16_t* search,
                      const char16_t* replacement) {
    SearchOptions.Sources = sources ? 1 : 0;
    SearchOptions.Notes = sources ? SearchOptions.Notes : 1;
    for (std::string_view given : givenNames)
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            if (p->GivenNames.view() == given) HitList = AddPersonRef(HitList, p, false);
    SearchText = search;
    ReplacementText = replacement;
    EXPECT_EQ(ReplaceInHitList(), 0);
    ClearPersonRefList();
}

void ReplaceInSourcesOf(std::initializer_list<std::string_view> givenNames, const char16_t* search,
                        const char16_t* replacement) {
    ReplaceInGroupOf(true, givenNames, search, replacement);
}

void ReplaceInNotesOf(std::initializer_list<std::string_view> givenNames, const char16_t* search,
                      const char16_t* replacement) {
    ReplaceInGroupOf(false, givenNames, search, replacement);
}

// A replace in the title of a cited source record changes the record, or a
// copy of it for the citations that show the change, never a citation into
// text: each keeps its pointer, its lines and its event.
TEST_F(SearchTest, AReplaceInACitedSourceTitleKeepsEveryCitation) {
    struct Case {
        const char* what;
        std::initializer_list<std::string_view> hits;
        std::vector<std::string> present, absent;
        std::string bytes = kLindau;
    };
    // Paul and Paula's marriage cites the record too; no sheet shows that citation.
    std::string married = kLindau;
    married.insert(married.find("0 @S1@"), "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1899\n2 SOUR @S1@\n3 PAGE p. 3\n");
    const Case cases[] = {
        {"every citation: the record's title changes",
         {"Paul", "Paula", "Peter"},
         {"1 SOUR @S1@\r\n2 PAGE p. 12\r\n", "1 SOUR @S1@\r\n2 QUAY 2\r\n2 NOTE seen\r\n",
          "1 BIRT\r\n2 SOUR @S1@\r\n3 PAGE p. 56\r\n2 DATE 1900\r\n",
          "0 @S1@ SOUR\r\n1 TITL Parish register Lindow\r\n1 AUTH Pastor\r\n"},
         {"Lindau", "1 SOUR Parish", "@S2@"}},
        {"some citations: they point to a copy with the change",
         {"Paul", "Peter"},
         {"1 SOUR @S2@\r\n2 PAGE p. 12\r\n", "1 SOUR @S1@\r\n2 QUAY 2\r\n2 NOTE seen\r\n",
          "1 BIRT\r\n2 SOUR @S2@\r\n3 PAGE p. 56\r\n2 DATE 1900\r\n",
          "0 @S1@ SOUR\r\n1 TITL Parish register Lindau\r\n1 AUTH Pastor\r\n",
          "0 @S2@ SOUR\r\n1 TITL Parish register Lindow\r\n1 AUTH Pastor\r\n"},
         {"1 SOUR Parish", "CONT"}},
        {"every person's citation beside a marriage's: the record changes for the marriage too",
         {"Paul", "Paula", "Peter"},
         {"1 SOUR @S1@\r\n2 PAGE p. 12\r\n", "1 SOUR @S1@\r\n2 QUAY 2\r\n2 NOTE seen\r\n",
          "1 MARR\r\n2 SOUR @S1@\r\n3 PAGE p. 3\r\n2 DATE 1899\r\n",
          "0 @S1@ SOUR\r\n1 TITL Parish register Lindow\r\n1 AUTH Pastor\r\n"},
         {"Lindau", "1 SOUR Parish", "2 SOUR Parish", "@S2@"},
         married},
        {"some persons' citations beside a marriage's: the marriage stays with the shown record",
         {"Paul", "Peter"},
         {"1 SOUR @S2@\r\n2 PAGE p. 12\r\n", "1 SOUR @S1@\r\n2 QUAY 2\r\n2 NOTE seen\r\n",
          "1 MARR\r\n2 SOUR @S1@\r\n3 PAGE p. 3\r\n2 DATE 1899\r\n",
          "0 @S1@ SOUR\r\n1 TITL Parish register Lindau\r\n1 AUTH Pastor\r\n",
          "0 @S2@ SOUR\r\n1 TITL Parish register Lindow\r\n1 AUTH Pastor\r\n"},
         {"1 SOUR Parish", "2 SOUR Parish", "@S3@"},
         married},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GedcomImportOptions import;
        import.mode = GedcomImportReplaceTo;
        import.bytes = c.bytes;
        ASSERT_EQ(ReadGedcomImport(import).code, 1);
        ReplaceInSourcesOf(c.hits, u"Lindau", u"Lindow");
        EXPECT_EQ(SharesShowingAnotherText(), "");
        const std::string file = ExportedFamily();
        for (const std::string& line : c.present) EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
        for (const std::string& line : c.absent) EXPECT_EQ(file.find(line), std::string::npos) << line << "\n" << file;
        ClearFamily();
        FreeTagTree(FileTagTree);
        ClearImportReport();
    }
}

void ImportFamily(const std::string& bytes) {
    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.bytes = bytes;
    ASSERT_EQ(ReadGedcomImport(import).code, 1);
}

void ForgetFamily() {
    ClearFamily();
    FreeTagTree(FileTagTree);
    ClearImportReport();
}

constexpr const char* kHead = "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n";

// Two persons cite a note record with an identifier and a citation; Anna has
// a note of her own besides.
std::string Letter(const std::string& secondNote) {
    return std::string(kHead) + "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE @N1@\n1 NOTE " + secondNote +
           "\n0 @I2@ INDI\n1 NAME Berta /Alt/\n1 NOTE @N1@\n"
           "0 @N1@ NOTE Letter from Lindau\n1 REFN 42\n1 SOUR @S1@\n2 PAGE p. 7\n"
           "0 @S1@ SOUR\n1 TITL Parish register\n0 TRLR\n";
}

// A replace in the notes changes the kept line a changed note stands for,
// never the line into text: a note record's text changes (or a copy's, for
// the persons that show the change when others do not), with its REFN and
// citation; an event's note stays the event's; each note stays a note of its
// own. A second trip writes the same.
TEST_F(SearchTest, AReplaceInNotesKeepsEveryKeptNoteLine) {
    const std::string letter = Letter("Second note");
    const std::string twice = Letter("@N1@\n1 NOTE Second note");
    const std::string house = std::string(kHead) +
                              "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 BIRT\n2 DATE 1 JAN 1800\n2 NOTE Born in the old house\n"
                              "1 NOTE moved to the city in 1890\n2 SOUR @S2@\n"
                              "0 @I2@ INDI\n1 NAME Berta /Alt/\n1 BIRT\n2 NOTE @N1@\n"
                              "0 @N1@ NOTE Born in the old house\n0 @S2@ SOUR\n1 TITL City register\n0 TRLR\n";
    // A note over 256 bytes that Anna cites twice: her second pointer shows its reference.
    std::string longNote = "0 @N1@ NOTE Letter from Lindau\n";
    for (int i = 0; i < 3; ++i) longNote += "1 CONC " + std::string(100, static_cast<char>('a' + i)) + "\n";
    const std::string longTwice = std::string(kHead) + "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE @N1@\n1 NOTE @N1@\n" +
                                  "0 @I2@ INDI\n1 NAME Berta /Alt/\n1 NOTE @N1@\n" + longNote + "0 TRLR\n";
    const std::string three = std::string(kHead) +
                              "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE He was born\n1 NOTE He had a dog\n"
                              "1 NOTE He mar\n2 CONC ried late\n0 TRLR\n";
    struct Case {
        const char* what;
        const std::string& bytes;
        std::initializer_list<std::string_view> hits;
        const char16_t *search, *replacement;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"every citing person: the note record's text changes",
         letter,
         {"Anna", "Berta"},
         u"Lindau",
         u"Lindow",
         {"1 NOTE @N1@\r\n1 NOTE Second note\r\n0 @I2@",
          "0 @N1@ NOTE Letter from Lindow\r\n1 REFN 42\r\n1 SOUR @S1@\r\n2 PAGE p. 7\r\n"},
         {"Lindau", "CONT", "@N2@"}},
        {"some citing persons: they point to a copy with the change",
         letter,
         {"Anna"},
         u"Lindau",
         u"Lindow",
         {"1 NOTE @N2@\r\n1 NOTE Second note\r\n", "1 NOTE @N1@\r\n",
          "0 @N1@ NOTE Letter from Lindau\r\n1 REFN 42\r\n1 SOUR @S1@\r\n2 PAGE p. 7\r\n",
          "0 @N2@ NOTE Letter from Lindow\r\n1 REFN 42\r\n1 SOUR @S1@\r\n2 PAGE p. 7\r\n"},
         {"1 NOTE Letter", "CONT"}},
        {"a person citing the note twice: both pointers go to the copy",
         twice,
         {"Anna"},
         u"Lindau",
         u"Lindow",
         {"1 NOTE @N2@\r\n1 NOTE @N2@\r\n1 NOTE Second note\r\n", "Berta /Alt/\r\n2 GIVN Berta\r\n2 SURN Alt\r\n1 NOTE @N1@\r\n",
          "0 @N1@ NOTE Letter from Lindau\r\n", "0 @N2@ NOTE Letter from Lindow\r\n"},
         {"1 NOTE Letter", "CONT"}},
        {"a long note cited twice, by every citing person: its text changes",
         longTwice,
         {"Anna", "Berta"},
         u"Lindau",
         u"Lindow",
         {"Anna /Alt/\r\n2 GIVN Anna\r\n2 SURN Alt\r\n1 NOTE @N1@\r\n1 NOTE @N1@\r\n",
          "Berta /Alt/\r\n2 GIVN Berta\r\n2 SURN Alt\r\n1 NOTE @N1@\r\n", "0 @N1@ NOTE Letter from Lindow"},
         {"Lindau", "@N2@", "1 NOTE Letter"}},
        {"a long note cited twice, by some citing persons: both pointers go to the copy",
         longTwice,
         {"Anna"},
         u"Lindau",
         u"Lindow",
         {"Anna /Alt/\r\n2 GIVN Anna\r\n2 SURN Alt\r\n1 NOTE @N2@\r\n1 NOTE @N2@\r\n",
          "Berta /Alt/\r\n2 GIVN Berta\r\n2 SURN Alt\r\n1 NOTE @N1@\r\n", "0 @N1@ NOTE Letter from Lindau",
          "0 @N2@ NOTE Letter from Lindow"},
         {"@N3@", "1 NOTE Letter", "1 NOTE @@"}},
        {"an event's note, as a text and as a pointer",
         house,
         {"Anna", "Berta"},
         u"old house",
         u"new house",
         {"1 BIRT\r\n2 NOTE Born in the new house\r\n", "1 BIRT\r\n2 NOTE @N1@\r\n",
          "0 @N1@ NOTE Born in the new house\r\n", "1 NOTE moved to the city in 1890\r\n2 SOUR @S2@\r\n"},
         {"old house", "1 NOTE Born"}},
        {"a note with a citation below it",
         house,
         {"Anna"},
         u"1890",
         u"1891",
         {"1 NOTE moved to the city in 1891\r\n2 SOUR @S2@\r\n", "1 BIRT\r\n2 NOTE Born in the old house\r\n"},
         {"1890", "1 NOTE\r\n"}},
        {"three notes stay three",
         three,
         {"Anna"},
         u"He ",
         u"Joe ",
         {"1 NOTE Joe was born\r\n1 NOTE Joe had a dog\r\n1 NOTE Joe mar\r\n2 CONC ried late\r\n"},
         {"He ", "CONT"}},
        {"a replace across a note's CONC line cuts the note anew",
         three,
         {"Anna"},
         u"married late",
         u"wed late",
         {"1 NOTE He was born\r\n1 NOTE He had a dog\r\n1 NOTE He wed late\r\n"},
         {"married", "CONT", "CONC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportFamily(c.bytes);
        ReplaceInNotesOf(c.hits, c.search, c.replacement);
        EXPECT_EQ(SharesShowingAnotherText(), "");
        const std::string file = ExportedFamily();
        for (const std::string& line : c.present) EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
        for (const std::string& line : c.absent) EXPECT_EQ(file.find(line), std::string::npos) << line << "\n" << file;
        ForgetFamily();
        ImportFamily(file);
        EXPECT_EQ(ExportedFamily(), file);
        ForgetFamily();
    }
}

// A person's further pointer to a note record that shows no text goes with
// the pointer whose text the replace changed: every citing person shows the
// change, so the record's text changes and no copy is made.
TEST_F(SearchTest, APointerThatShowsNoTextFollowsThePersonsOtherPointer) {
    ImportFamily(Letter("@N1@\n1 NOTE Second note"));
    TPerson* anna = GetFirstPerson(FamilyList);
    while (anna && anna->GivenNames.view() != "Anna") anna = anna->Next;
    ASSERT_NE(anna, nullptr);
    const std::vector<TextShare> shares = kgtest::MarkedShares(anna->TagTree.get(), true);
    ASSERT_GE(shares.size(), 2u);
    ASSERT_EQ(shares[1].line->Value.view(), "@N1@");
    // The second pointer shows no text: its piece leaves the notes.
    MarkNoShare(*shares[1].line);
    std::string notes = anna->Notes.str();
    notes.erase(shares[0].end, shares[1].end - shares[0].end);
    SetNotes(anna, OwnedText(notes));
    ReplaceInNotesOf({"Anna", "Berta"}, u"Lindau", u"Lindow");
    const std::string file = ExportedFamily();
    EXPECT_NE(file.find("1 NOTE @N1@\r\n1 NOTE Second note\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Berta /Alt/\r\n2 GIVN Berta\r\n2 SURN Alt\r\n1 NOTE @N1@\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("0 @N1@ NOTE Letter from Lindow\r\n1 REFN 42\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("@N2@"), std::string::npos) << file;
    ForgetFamily();
}

// A replace whose result the family file could not hold leaves that
// person's text whole and the kept lines behind it too: the note record
// keeps its text where every citing person's replace is too long, and only
// the persons whose text changed point to a copy with the change.
TEST_F(SearchTest, AReplaceTooLongForTheFamilyFileChangesNeitherTheTextNorItsLines) {
    std::string longNote = "Second note";
    for (int i = 0; i < 300; ++i) longNote += "\n2 CONC " + std::string(200, 'y');
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t added; // bytes the replacement adds to each occurrence
        int kept;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"too long for everyone: nothing changes", Letter("Second note"), FamilyFileMaxText, 2, {}, {"Lindow"}},
        {"too long for Anna alone: Berta points to a copy",
         Letter(longNote),
         6000,
         1,
         {"1 NOTE @N1@\r\n1 NOTE Second note", "0 @I2@ INDI\r\n1 NAME Berta /Alt/\r\n2 GIVN Berta\r\n2 SURN Alt\r\n1 NOTE @N2@\r\n",
          "0 @N1@ NOTE Letter from Lindau\r\n1 REFN 42\r\n", "0 @N2@ NOTE Letter from Lindowxxx"},
         {"1 NOTE Letter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportFamily(c.bytes);
        const std::string before = ExportedFamily();
        SearchOptions.Sources = 0;
        SearchOptions.Notes = 1;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) HitList = AddPersonRef(HitList, p, false);
        SearchText = u"Lindau";
        ReplacementText = u"Lindow" + std::u16string(c.added, u'x');
        EXPECT_EQ(ReplaceInHitList(), c.kept);
        ClearPersonRefList();
        EXPECT_EQ(SharesShowingAnotherText(), "");
        const std::string file = ExportedFamily();
        if (c.present.empty()) {
            EXPECT_EQ(file, before);
        }
        for (const std::string& line : c.present) EXPECT_NE(file.find(line), std::string::npos) << line;
        for (const std::string& line : c.absent) EXPECT_EQ(file.find(line), std::string::npos) << line;
        ForgetFamily();
        ImportFamily(file);
        EXPECT_EQ(ExportedFamily(), file);
        ForgetFamily();
    }
}

// A source title replaced whole by what looks like a reference is a text:
// written escaped, read back as the same text, never a pointer to a person
// nor a line that names no record. A file's escaped title reads alike.
TEST_F(SearchTest, AReplacedTitleThatLooksLikeAReferenceStaysAText) {
    for (const char16_t* replacement : {u"@I1@", u"@S9@"}) {
        const std::string ref = WideToUtf8(replacement);
        SCOPED_TRACE(ref);
        ImportFamily(kLindau);
        ReplaceInSourcesOf({"Paul", "Paula", "Peter"}, u"Parish register Lindau", replacement);
        const std::string file = ExportedFamily();
        const std::string title = "0 @S1@ SOUR\r\n1 TITL @" + ref + "@\r\n1 AUTH Pastor\r\n";
        EXPECT_NE(file.find(title), std::string::npos) << file;
        EXPECT_NE(file.find("1 SOUR @S1@\r\n2 PAGE p. 12\r\n"), std::string::npos) << file;
        ForgetFamily();
        ImportFamily(file);
        EXPECT_EQ(ExportedFamily(), file);
        ForgetFamily();
        std::string escaped = kLindau;
        escaped.replace(escaped.find("Parish register Lindau"), 22, "@" + ref + "@");
        ImportFamily(escaped);
        EXPECT_NE(ExportedFamily().find(title), std::string::npos);
        ForgetFamily();
    }
}

// A replace changes what the hits show: a citation's page, a record's title
// where they show it. A record's lines no person shows (its publication)
// stay; a citation no sheet shows (of a name, of a marriage) makes no one a
// non-hit, so the record changes in place and a reverse replace gives the
// file back. Where another person shows a record unchanged, the hits' copy
// is counted in the closing message.
TEST_F(SearchTest, AReplaceChangesWhatTheHitsShowAndCountsItsCopies) {
    const kgtest::ScopedEnglishTexts english;
    const std::string volumes = std::string(kHead) +
                                "0 @I1@ INDI\n1 NAME Paul /Alt/\n1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE Volume 4, page 12\n"
                                "0 @I2@ INDI\n1 NAME Paula /Alt/\n1 BIRT\n2 DATE 1901\n2 SOUR @S1@\n3 PAGE Page 7\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 SOUR @S1@\n3 PAGE Volume 9, page 99\n"
                                "0 @S1@ SOUR\n1 TITL Parish register\n1 PUBL Lindau, in Volumes I-IX\n0 TRLR\n";
    const std::string carl = std::string(kHead) +
                             "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 SOUR @S1@\n"
                             "0 @I2@ INDI\n1 NAME Carl /Dahl/\n2 SOUR @S1@\n"
                             "0 @S1@ SOUR\n1 TITL Parish register Lindau\n0 TRLR\n";
    struct Case {
        const char* what;
        const std::string& bytes;
        std::initializer_list<std::string_view> hits;
        const char16_t *search, *replacement;
        std::vector<std::string> present, absent;
        int copies;
        bool reverses; // the reverse replace writes the file as before
    };
    const Case cases[] = {
        {"a page the hit shows, a publication no one shows",
         volumes,
         {"Paul"},
         u"Volume",
         u"Vol.",
         {"2 SOUR @S1@\r\n3 PAGE Vol. 4, page 12\r\n", "2 SOUR @S1@\r\n3 PAGE Page 7\r\n",
          "2 SOUR @S1@\r\n3 PAGE Volume 9, page 99\r\n",
          "0 @S1@ SOUR\r\n1 TITL Parish register\r\n1 PUBL Lindau, in Volumes I-IX\r\n"},
         {"@S2@", "Vol.s"},
         0,
         true},
        {"a title shown by the hit alone, cited below a name too",
         carl,
         {"Anna"},
         u"Lindau",
         u"Lindow",
         {"1 NAME Anna /Alt/\r\n2 GIVN Anna\r\n2 SURN Alt\r\n1 SOUR @S1@\r\n", "0 @S1@ SOUR\r\n1 TITL Parish register Lindow\r\n"},
         {"@S2@", "Lindau"},
         0,
         true},
        {"a title another person shows unchanged", kLindau, {"Paul", "Peter"}, u"Lindau", u"Lindow",
         {"0 @S1@ SOUR\r\n1 TITL Parish register Lindau\r\n", "0 @S2@ SOUR\r\n1 TITL Parish register Lindow\r\n"},
         {"@S3@"},
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportFamily(c.bytes);
        const std::string before = ExportedFamily();
        boxes.Clear();
        ReplaceInSourcesOf(c.hits, c.search, c.replacement);
        ASSERT_FALSE(boxes.Asked().empty());
        EXPECT_EQ(WideToUtf8(boxes.Asked().front().text),
                  c.copies ? "All occurrences have been replaced. 1 source or note record was copied for the persons "
                             "replaced in, since other persons show it unchanged."
                           : "All occurrences have been replaced.");
        EXPECT_EQ(boxes.Asked().front().flags, 0u);
        EXPECT_EQ(SharesShowingAnotherText(), "");
        const std::string file = ExportedFamily();
        for (const std::string& line : c.present) EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
        for (const std::string& line : c.absent) EXPECT_EQ(file.find(line), std::string::npos) << line << "\n" << file;
        if (c.reverses) {
            ReplaceInSourcesOf(c.hits, c.replacement, c.search);
            EXPECT_EQ(ExportedFamily(), before);
        }
        ForgetFamily();
        ImportFamily(file);
        EXPECT_EQ(ExportedFamily(), file);
        ForgetFamily();
    }
}

// A replace in a cited event's page changes the page line; one that touches
// no citation writes what was written before.
TEST_F(SearchTest, AReplaceBesideACitedSourceTitleKeepsTheCitation) {
    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.bytes = kLindau;
    ASSERT_EQ(ReadGedcomImport(import).code, 1);
    const std::string before = ExportedFamily();
    ReplaceInSourcesOf({"Paul", "Paula", "Peter"}, u"Berlin", u"Bonn");
    EXPECT_EQ(ExportedFamily(), before);
    ReplaceInSourcesOf({"Paul", "Paula", "Peter"}, u"p. 56", u"p. 57");
    std::string expected = before;
    const std::string page = "2 SOUR @S1@\r\n3 PAGE p. 56\r\n";
    ASSERT_NE(expected.find(page), std::string::npos) << expected;
    expected.replace(expected.find(page), page.size(), "2 SOUR @S1@\r\n3 PAGE p. 57\r\n");
    EXPECT_EQ(ExportedFamily(), expected);
    ClearFamily();
    FreeTagTree(FileTagTree);
    ClearImportReport();
}

// "Replace all" over the names: the replaced part changes in the file, every
// other piece line of the name keeps its value, and the prefix the birth name
// shows in brackets stays out of the lines; the file settles when read again.
TEST_F(SearchTest, AReplaceInANameKeepsEveryOtherPieceLine) {
    const std::string records =
        "0 @I1@ INDI\n1 NAME Maria /de Lima/\n2 GIVN Maria\n2 SPFX de\n2 SURN Lima\n1 SEX F\n"
        "0 @I2@ INDI\n1 NAME Ana /Souza/\n2 SPFX de\n2 SURN Souza\n1 SEX F\n"
        "0 @I3@ INDI\n1 NAME Dr. Karl \"Kalle\" /von Berg/ jr.\n2 NPFX Dr.\n2 GIVN Karl\n2 NICK Kalle\n"
        "2 SPFX von\n2 SURN Berg\n2 NSFX jr.\n1 SEX M\n";
    const struct {
        const char16_t *search, *replacement;
        std::vector<std::string> written; // each person's name lines, joined by "|", in any order
    } cases[] = {
        {u"Maria", u"Marie",
         {"1 NAME Marie /de Lima/|2 GIVN Marie|2 SPFX de|2 SURN Lima", "1 NAME Ana /Souza/|2 SPFX de|2 SURN Souza|2 GIVN Ana",
          "1 NAME Dr. Karl \"Kalle\" /von Berg/ jr.|2 NPFX Dr.|2 GIVN Karl|2 SPFX von|2 SURN Berg|2 NSFX jr.|2 NICK Kalle"}},
        {u"Karl", u"Carl",
         {"1 NAME Maria /de Lima/|2 GIVN Maria|2 SPFX de|2 SURN Lima", "1 NAME Ana /Souza/|2 SPFX de|2 SURN Souza|2 GIVN Ana",
          "1 NAME Dr. Carl \"Kalle\" /von Berg/ jr.|2 NPFX Dr.|2 GIVN Carl|2 SPFX von|2 SURN Berg|2 NSFX jr.|2 NICK Kalle"}},
        {u"Souza", u"Sousa",
         {"1 NAME Maria /de Lima/|2 GIVN Maria|2 SPFX de|2 SURN Lima", "1 NAME Ana /Sousa/|2 SPFX de|2 SURN Sousa|2 GIVN Ana",
          "1 NAME Dr. Karl \"Kalle\" /von Berg/ jr.|2 NPFX Dr.|2 GIVN Karl|2 SPFX von|2 SURN Berg|2 NSFX jr.|2 NICK Kalle"}},
        {u"Berg", u"Burg",
         {"1 NAME Maria /de Lima/|2 GIVN Maria|2 SPFX de|2 SURN Lima", "1 NAME Ana /Souza/|2 SPFX de|2 SURN Souza|2 GIVN Ana",
          "1 NAME Dr. Karl \"Kalle\" /von Burg/ jr.|2 NPFX Dr.|2 GIVN Karl|2 SPFX von|2 SURN Burg|2 NSFX jr.|2 NICK Kalle"}},
    };
    // Each person's name lines, joined by "|".
    const auto nameLines = [](const std::string& file) {
        std::vector<std::string> out;
        std::istringstream in(file);
        bool person = false, inName = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("0 ", 0) == 0) person = line.size() > 5 && line.compare(line.size() - 5, 5, " INDI") == 0;
            if (line.rfind("0 ", 0) == 0 || line.rfind("1 ", 0) == 0) inName = person && line.rfind("1 NAME", 0) == 0;
            if (!inName) continue;
            if (line.rfind("1 NAME", 0) == 0) out.push_back(line);
            else out.back() += "|" + line;
        }
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.search));
        ImportFamily(std::string(kHead) + records + "0 TRLR\n");
        AllGroups(0);
        SearchOptions.Names = 1;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) HitList = AddPersonRef(HitList, p, false);
        SearchText = c.search;
        ReplacementText = c.replacement;
        EXPECT_EQ(ReplaceInHitList(), 0);
        ClearPersonRefList();
        const std::string file = ExportedFamily();
        std::vector<std::string> written = nameLines(file), expected = c.written;
        std::sort(written.begin(), written.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, expected) << file;
        EXPECT_EQ(file.find("(de)"), std::string::npos);
        for (int round = 0; round < 2; ++round) {
            ForgetFamily();
            ImportFamily(file);
            EXPECT_EQ(ExportedFamily(), file) << round;
        }
        ForgetFamily();
    }
}

} // namespace
