// Re-exports of the corpus's valid GEDCOM files: every dialect through the
// checks an export must pass (our 5.5.1 line rules, a third-party 5.5.1
// grammar, xmllint against the shipped document types), and export, import,
// export as a fixed point; the same for small damaged files of their kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GedcomExportChecks.h"
#include "GedcomStructureCheck.h"
#include "GedcomTestFamily.h"
#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FamilyStore.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

// The valid files of the corpus. Some faults of their re-exports are carried
// by lines kept from the input (GEDCOM 5.5 forms of the torture tests, the
// CONC lines of the Willis variants beginning with a blank, kept lines whose
// values the import took) or by tags the grammar lacks: those are listed by a piece of
// their text, and the checks must find nothing else.
struct CorpusCase {
    const char* file;
    std::vector<std::string> carried;
};

const std::vector<std::string> kTortureCarried = {
    // 5.5 forms: FORM directly under OBJE, BLOB, a record OBJE whose FILE went to a media entry.
    "FORM directly under an embedded OBJE", "FORM is not a sub-item of OBJE", "BLOB is not a sub-item of OBJE",
    "has 0 FILEs", "valid=0",
    // The family's multimedia lines, kept in its partners' trees.
    "MARR is not a sub-item of INDI",
    // An event's OBJE in the 5.5 form (FORM beside FILE) is written with its picture's title.
    "TITL is not a sub-item of OBJE"};
// CONC lines that begin with a blank.
const std::vector<std::string> kWillisCarried = {"CONC begins with a blank"};

const CorpusCase kCases[] = {
    {"gedcom4j/TGC551LF.ged", kTortureCarried},
    {"gedcom4j/TGC55C.ged", kTortureCarried},
    {"gedcom4j/TGC55CLF.ged", kTortureCarried},
    {"gedcom-go/gedcom-5.5/torture-test/TGC551.ged", kTortureCarried},
    {"gedcom4j/willis.ged", {}},
    {"gedcom4j/willis-ansel.ged", kWillisCarried},
    {"gedcom4j/willis-ascii.ged", kWillisCarried},
    {"gedcom4j/willis-unicode-bigendian.ged", kWillisCarried},
    {"gedcom4j/willis-unicode-littleendian.ged", kWillisCarried},
    {"gedcom-go/gedcom-5.5/royal92.ged", {}},
    // FSID is a tag of its own without "_"; a kept PLAC or FILE whose value
    // the import took keeps its lines below it.
    {"gedcom-go/gedcom-5.5/pres2020.ged",
     {"FSID is not a sub-item of INDI", "PLAC without value", "FILE without value", "valid=0"}},
};

// The faults no carried piece explains.
std::vector<std::string> Unexplained(const std::vector<std::string>& faults, const std::vector<std::string>& carried) {
    std::vector<std::string> out;
    for (const std::string& f : faults) {
        if (f == "valid=1") continue;
        bool explained = false;
        for (const std::string& c : carried) explained = explained || f.find(c) != std::string::npos;
        if (!explained) out.push_back(f);
    }
    return out;
}

// The corpus's files named ".ged" (in any case), in the order of their paths.
std::vector<fs::path> CorpusGedcomFiles(const fs::path& corpus) {
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(corpus)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (e.is_regular_file() && ext == ".ged") inputs.push_back(e.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class GedcomExportCorpusTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void TearDown() override { Clear(); }
    static void Clear() {
        gedcomtest::ClearImportedFamily();
    }
    static bool ImportFile(const fs::path& file) {
        GedcomImportOptions o;
        o.fileName = file.string();
        return ReadGedcomImport(o).code == 1;
    }
    static bool ImportBytes(const std::string& bytes) {
        Clear();
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.bytes = bytes;
        return ReadGedcomImport(o).code == 1;
    }
    gedcomtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
    kgtest::TempDir dir_;
};

TEST_F(GedcomExportCorpusTest, ReExportsPassEveryCheckSlow) {
    const fs::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    const bool xmllint = gedexport::HaveXmllint();
    const bool grammar = gedexport::HaveGedcomValidator();
    if (xmllint) gedexport::CopyDocumentTypes(dir_.path());
    for (const CorpusCase& c : kCases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(ImportFile(corpus / c.file));
        if (!NamesOriginator(OriginatorText)) OriginatorText = "Corpus";
        for (bool utf8 : {true, false}) {
            SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
            GedcomExportResult result;
            const std::string file = gedexport::Export(GedcomDialect551, utf8, true, &result);
            // A value without CONC goes whole on its line, and the export names each such line.
            std::vector<std::string> checked = gedcheck::CheckGedcom551(file);
            const auto isLong = [](const std::string& f) { return f.find(": longer than 255 bytes") != std::string::npos; };
            const auto named = std::count_if(result.notWritten.begin(), result.notWritten.end(), [](const std::string& w) {
                return w.rfind("Long ", 0) == 0 || w.find(" Long ") != std::string::npos;
            });
            EXPECT_EQ(std::count_if(checked.begin(), checked.end(), isLong), named);
            checked.erase(std::remove_if(checked.begin(), checked.end(), isLong), checked.end());
            EXPECT_EQ(Unexplained(checked, c.carried), std::vector<std::string>{});
            if (!grammar) continue;
            const fs::path path = dir_ / "re.ged";
            kgtest::WriteFileBytes(path, file);
            const std::vector<std::string> faults = gedexport::ValidatorFaults(path);
            ASSERT_FALSE(faults.empty());
            EXPECT_EQ(Unexplained(faults, c.carried), std::vector<std::string>{});
        }
        if (xmllint) {
            for (int dialect : {GedcomDialectGedML, GedcomDialect60}) {
                SCOPED_TRACE(dialect);
                const fs::path path = dir_ / "re.xml";
                kgtest::WriteFileBytes(path, gedexport::Export(dialect));
                EXPECT_EQ(gedexport::Xmllint(path, true), "");
            }
        }
        Clear();
    }
}

// Classes the re-exports of these files still add, by a piece of the file's
// name: the torture tests' GEDCOM 5.5 multimedia (BLOB, FORM beside FILE, an
// OBJE record without FILE) kept as read, a family's multimedia lines kept in
// its partners' records under MARR.
const std::pair<const char*, std::vector<std::string>> kStillAdded[] = {
    {"TGC5", {"BLOB is not a sub-item of OBJE", "FORM is not a sub-item of OBJE", "OBJE # has # FILEs - minimum is #",
              "TITL is not a sub-item of OBJE", "MARR is not a sub-item of INDI"}},
    {"vendor-ancestris11-export", {"MARR is not a sub-item of INDI"}},
};

// Every GEDCOM file of the corpus that the import reads: its re-exports in
// UTF-8 and ANSI have no class of fault under the third-party 5.5.1 grammar
// that the file itself does not have.
TEST_F(GedcomExportCorpusTest, ReExportsAddNoFaultClassOfTheirOwn) {
    const fs::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    if (!gedexport::HaveGedcomValidator()) GTEST_SKIP() << "no Perl Gedcom module";
    const std::vector<fs::path> inputs = CorpusGedcomFiles(corpus);
    ASSERT_FALSE(inputs.empty());
    std::vector<fs::path> files;
    struct Case {
        fs::path input, copy;
        std::vector<fs::path> outputs;
    };
    std::vector<Case> cases;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        Clear();
        if (!ImportFile(inputs[i])) continue;
        if (!NamesOriginator(OriginatorText)) OriginatorText = "Corpus";
        std::vector<fs::path> outputs;
        for (bool utf8 : {true, false}) {
            const fs::path out = dir_ / (std::to_string(i) + (utf8 ? ".utf8.ged" : ".ansi.ged"));
            kgtest::WriteFileBytes(out, gedexport::Export(GedcomDialect551, utf8));
            outputs.push_back(out);
            files.push_back(out);
        }
        // A copy: the validator writes an index file beside what it reads.
        const fs::path copy = dir_ / (std::to_string(i) + ".in.ged");
        fs::copy_file(inputs[i], copy);
        files.push_back(copy);
        cases.push_back({inputs[i], copy, outputs});
    }
    Clear();
    const auto classes = gedexport::ValidatorFaultClasses(files, dir_ / "classes.txt");
    for (const auto& [input, copy, outputs] : cases) {
        SCOPED_TRACE(input.string());
        const auto in = classes.find(copy.string());
        ASSERT_NE(in, classes.end()) << "the validator did not look at the file";
        for (const fs::path& out : outputs) {
            SCOPED_TRACE(out.filename().string());
            const auto got = classes.find(out.string());
            ASSERT_NE(got, classes.end());
            std::vector<std::string> added;
            for (const std::string& c : got->second) {
                bool known = in->second.count(c) != 0;
                for (const auto& [piece, classesOfFile] : kStillAdded)
                    known = known || (input.string().find(piece) != std::string::npos &&
                                      std::find(classesOfFile.begin(), classesOfFile.end(), c) != classesOfFile.end());
                if (!known) added.push_back(c);
            }
            EXPECT_EQ(added, std::vector<std::string>{});
        }
    }
}

// A person's FAMS and FAMC lines in the order of the numbers (the test
// family's lines to families that are no couple's may change their order).
std::string SortFamilyLinks(const std::string& file) {
    std::istringstream in(file);
    std::string out, line;
    std::vector<std::string> links;
    auto flush = [&] {
        std::sort(links.begin(), links.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        for (const std::string& l : links) out += l + "\n";
        links.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("1 FAMS ", 0) == 0 || line.rfind("1 FAMC ", 0) == 0) {
            links.push_back(line);
            continue;
        }
        flush();
        out += line + "\n";
    }
    flush();
    return out;
}

// Export, import, export of every GEDCOM file of the corpus that the import
// reads: the second export is the first, line by line (the header's DATE,
// TIME and FILE aside, which the fixed clock and name keep equal).
TEST_F(GedcomExportCorpusTest, ExportImportExportIsAFixedPointSlow) {
    const fs::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    const std::vector<fs::path> inputs = CorpusGedcomFiles(corpus);
    int compared = 0;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        Clear();
        if (!ImportFile(input)) continue;
        if (!NamesOriginator(OriginatorText)) OriginatorText = "Corpus";
        const std::string first = gedexport::Export(GedcomDialect551);
        ASSERT_TRUE(ImportBytes(first));
        EXPECT_EQ(gedexport::FirstDifference(first, gedexport::Export(GedcomDialect551)), "");
        ++compared;
    }
    Clear();
    // The corpus's files are read, not passed over.
    EXPECT_GT(compared, 100);
}

// The test family as an import leaves it (its persons in the program's
// order), with its media and a "/" in the names.
TEST_F(GedcomExportCorpusTest, TheTestFamilyIsAFixedPoint) {
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
        Clear();
        gedtest::BuildEveryFieldFamily();
        ASSERT_TRUE(ImportBytes(gedexport::Export(GedcomDialect551, utf8)));
        const std::string first = gedexport::Export(GedcomDialect551, utf8);
        ASSERT_TRUE(ImportBytes(first));
        EXPECT_EQ(gedexport::FirstDifference(SortFamilyLinks(first),
                                             SortFamilyLinks(gedexport::Export(GedcomDialect551, utf8))),
                  "");
    }
}

// Repeated lines and a note's malformed continuation: every text in the
// first export, and the second export the first.
TEST_F(GedcomExportCorpusTest, RepeatedLinesKeepTheirTextsAndAFixedPoint) {
    ASSERT_TRUE(ImportBytes("0 HEAD\n1 CHAR UTF-8\n0 @I3@ INDI\n1 NAME John /Smith/\n1 NAME Jack //\n2 GIVN Jack\n"
                            "1 NICK Jo\n0 @I1@ INDI\n1 NAME A /B/\n2 NICK x\n2 NICK y\n1 NOTE @N1@\n1 OCCU X\n"
                            "1 OCCU Y\n0 @I2@ INDI\n1 NAME Eva /Ost/\n2 SURN Ost\n2 SURN West\n2 _X a\n0 @F1@ FAM\n"
                            "1 HUSB @I1@\n1 WIFE @I2@\n1 MARR Y\n2 _Y b\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                            "1 MARR Y\n0 @N1@ NOTE \n1 @N1@ CONT \n1 @N1@ CONT line two\n1 CONC  more\n0 TRLR\n"));
    OriginatorText = "X";
    const std::string first = gedexport::Export(GedcomDialect551);
    for (const char* text : {"1 NAME John /Smith/\r\n2 GIVN John\r\n2 SURN Smith\r\n1 NAME Jack //\r\n2 GIVN Jack\r\n",
                             "2 NICK x\r\n2 NICK y\r\n", "1 OCCU X\r\n1 OCCU Y\r\n",
                             "1 NAME Eva /Ost/\r\n2 SURN Ost\r\n2 SURN West\r\n",
                             "1 NOTE @N1@\r\n", "1 CONT line tw\r\n1 CONC o more\r\n",
                             "1 MARR Y\r\n2 _Y b\r\n"})
        EXPECT_NE(first.find(text), std::string::npos) << text;
    ASSERT_TRUE(ImportBytes(first));
    OriginatorText = "X";
    EXPECT_EQ(gedexport::FirstDifference(first, gedexport::Export(GedcomDialect551)), "");
}

// GEDCOM, family file, GEDCOM: every kept line and unknown tag in its place,
// the family file saved and loaded as the program does.
TEST_F(GedcomExportCorpusTest, GedcomThroughAFamilyFileKeepsEveryKeptLine) {
    const fs::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    for (const char* name : {"gedcom4j/customtagstorture.ged", "gedcom-go/edge-cases/vendor-customtags-torture.ged",
                             "gedcom4j/TGC551LF.ged", "gedcom-go/gedcom-5.5/torture-test/TGC551.ged",
                             "gedcom4j/willis.ged"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ImportFile(corpus / name));
        if (!NamesOriginator(OriginatorText)) OriginatorText = "Corpus";
        const std::string before = gedexport::Export(GedcomDialect551);
        const std::string path = (dir_ / "family.ahn").string();
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        ClearFamily();
        FamilyList = nullptr;
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
        EXPECT_EQ(gedexport::FirstDifference(before, gedexport::Export(GedcomDialect551)), "");
        Clear();
    }
}

// Every GEDCOM file of the corpus that the import reads, exported directly
// and after a save as a family file and an open of it, as the program does
// both: the same export.
TEST_F(GedcomExportCorpusTest, EveryFileThroughAFamilyFileGivesTheDirectExportSlow) {
    const fs::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    const std::vector<fs::path> inputs = CorpusGedcomFiles(corpus);
    const std::string path = (dir_ / "family.ahn").string();
    Info = 0; // no notice after each open
    int compared = 0;
    std::vector<std::string> differing;
    for (const fs::path& input : inputs) {
        Clear();
        if (!ImportFile(input)) continue;
        if (!NamesOriginator(OriginatorText)) OriginatorText = "Corpus";
        const std::string direct = gedexport::Export(GedcomDialect551), ansi = gedexport::Export(GedcomDialect551, false);
        ASSERT_EQ(StoreFamilyFile(path, true), 1) << input;
        TargetFileName = path;
        ASSERT_EQ(OpenFamily(OpenNamedReplace), 1) << input;
        std::string difference = gedexport::FirstDifference(direct, gedexport::Export(GedcomDialect551));
        if (difference.empty()) difference = gedexport::FirstDifference(ansi, gedexport::Export(GedcomDialect551, false));
        if (!difference.empty()) differing.push_back(fs::relative(input, corpus).string() + ": " + difference);
        ++compared;
    }
    Clear();
    EXPECT_EQ(differing, std::vector<std::string>{});
    EXPECT_GT(compared, 100);
}

// Two women with a child whose father's place the first holds (by sex she
// would be the wife): the roles follow the child's parents, so that an
// import links the child as before.
TEST_F(GedcomExportCorpusTest, AChildsParentsKeepTheirPlaces) {
    TPerson* a = gedtest::AddPerson("Lind", "Alma", 2);
    TPerson* b = gedtest::AddPerson("Berg", "Bea", 2);
    TPerson* c = gedtest::AddPerson("Lind", "Carl", 1);
    gedtest::AddPartnerEntry(a, nullptr, nullptr, nullptr, b);
    gedtest::AddPartnerEntry(b, nullptr, nullptr, nullptr, a);
    for (TPerson* parent : {b, a}) gedtest::AddChildEntry(parent, nullptr, c);
    c->Father = a;
    c->Mother = b;
    OriginatorText = "X";
    const std::string file = gedexport::Export(GedcomDialect551);
    EXPECT_NE(file.find("1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@"), std::string::npos) << file;
    ASSERT_TRUE(ImportBytes(file));
    TPerson* carl = nullptr;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        if (p->GivenNames.view() == "Carl") carl = p;
    ASSERT_NE(carl, nullptr);
    ASSERT_NE(carl->Father, nullptr);
    ASSERT_NE(carl->Mother, nullptr);
    EXPECT_EQ(carl->Father->GivenNames.view(), "Alma");
    EXPECT_EQ(carl->Mother->GivenNames.view(), "Bea");
    EXPECT_EQ(carl->FatherName.view().find("Alma"), 0u);
}

// Whether the bytes decode without fault, by the rules alone (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF; the five bytes code
// page 1252 leaves undefined).
bool DecodesStrictly(std::string_view bytes, bool utf8) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!utf8) {
            if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) return false;
            ++i;
            continue;
        }
        if (b < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        if (n == 0 || i + n >= bytes.size()) return false;
        std::uint32_t cp = b & (n == 1 ? 0x1Fu : n == 2 ? 0x0Fu : 0x07u);
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3Fu);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += n + 1;
    }
    return true;
}

// A custom tag and a kept note record's reference with letters of code page
// 1252 in an ANSI file, and noncharacters (valid UTF-8) in a UTF-8 file:
// every export is valid in the encoding it declares, XML holds no character
// XML forbids, and the kept tag reads back as it was.
TEST_F(GedcomExportCorpusTest, ExportsAreValidInTheEncodingTheyDeclare) {
    struct Fixture {
        const char* name;
        std::string bytes;
        std::string utf8Piece, ansiPiece; // in the 5.5.1 exports
    } fixtures[] = {
        {"ANSI letters in a tag and a reference",
         "0 HEAD\r\n1 CHAR ANSI\r\n0 @U1@ SUBM\r\n1 NAME Tester\r\n0 @I1@ INDI\r\n1 NAME Anna /Berg/\r\n"
         "1 _\xDC" "BER wert \xE4\r\n1 NOTE @N\xF6" "1@\r\n1 _REF @N\xF6" "1@\r\n"
         "0 @N\xF6" "1@ NOTE Notiz \xF6\r\n1 _Q\xFC x\r\n0 TRLR\r\n",
         "1 _\xC3\x9C" "BER wert \xC3\xA4\r\n", "1 _\xDC" "BER wert \xE4\r\n"},
        {"noncharacters in UTF-8",
         "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna\xEF\xBF\xBE /Berg\xEF\xBF\xBF/\n"
         "1 _X a\xEF\xBF\xBE" "b\n0 @N1@ NOTE c\xEF\xBF\xBE" "d\n0 TRLR\n",
         "1 NAME Anna\xEF\xBF\xBE /Berg\xEF\xBF\xBF/\r\n", "1 _X a?b\r\n"},
    };
    const bool xmllint = gedexport::HaveXmllint();
    if (xmllint) gedexport::CopyDocumentTypes(dir_.path());
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(ImportBytes(f.bytes));
        for (int dialect : {GedcomDialect551, GedcomDialectGedML, GedcomDialect60}) {
            for (bool utf8 : {true, false}) {
                SCOPED_TRACE(std::to_string(dialect) + (utf8 ? " UTF-8" : " ANSI"));
                const std::string file = gedexport::Export(dialect, utf8);
                EXPECT_TRUE(DecodesStrictly(file, utf8));
                if (dialect == GedcomDialect551) {
                    EXPECT_NE(file.find(utf8 ? f.utf8Piece : f.ansiPiece), std::string::npos) << file;
                    // Tags with letters beyond ASCII break the grammar whatever the encoding: carried from the input.
                    std::vector<std::string> faults = gedcheck::CheckGedcom551(file);
                    std::erase_if(faults, [](const std::string& fault) { return fault.find("a bad tag _") != std::string::npos; });
                    EXPECT_EQ(faults, std::vector<std::string>{});
                } else {
                    EXPECT_EQ(file.find("\xEF\xBF\xBE"), std::string::npos);
                    EXPECT_EQ(file.find("\xEF\xBF\xBF"), std::string::npos);
                    if (!xmllint) continue;
                    const fs::path path = dir_ / "x.xml";
                    kgtest::WriteFileBytes(path, file);
                    EXPECT_EQ(gedexport::Xmllint(path, false), "");
                }
            }
        }
        // What the UTF-8 export wrote reads back as it was: export, import, export is a fixed point.
        const std::string first = gedexport::Export(GedcomDialect551);
        ASSERT_TRUE(ImportBytes(first));
        EXPECT_EQ(gedexport::FirstDifference(first, gedexport::Export(GedcomDialect551)), "");
        Clear();
    }
}

// Every person with its names and the names of its relatives.
std::string PersonsAndLinks() {
    std::string out;
    const auto name = [](const TPerson* p) { return p ? p->GivenNames.str() + " " + p->BirthName.str() : "-"; };
    for (const TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) {
        out += name(p) + ": father " + name(p->Father) + ", mother " + name(p->Mother) + ", partners";
        // Appended, not added to a literal: GCC 12 warns of an overlap it imagines there.
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) (out += ' ') += name(e->Partner);
        out += ", children";
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) (out += ' ') += name(e->Person);
        out += ", siblings";
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) (out += ' ') += name(e->Person);
        out += "\n";
    }
    return out;
}

// A record the import kept because it read as no family ("FAM" and a
// character the export cannot write: an overlong NUL) and the lines an
// unmarried family keeps as a record: written back, neither makes a
// partnership or a person, and the lines stand in their family again. Export, import, export changes nothing.
TEST_F(GedcomExportCorpusTest, AKeptRecordNeverBecomesAFamilyOrAPerson) {
    ASSERT_TRUE(ImportBytes("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME T\n0 @I1@ INDI\n1 NAME Hans /Berg/\n"
                            "0 @I2@ INDI\n1 NAME Eva /Ost/\n0 @I3@ INDI\n1 NAME Kind /Berg/\n"
                            "0 @F1@ FAM\xC0\x80\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL Fritz\n1 CHIL @I3@\n"
                            "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _MARR N\n1 _UID abc\n1 CHIL @I3@\n0 TRLR\n"));
    const std::string links = PersonsAndLinks();
    EXPECT_EQ(links, "Hans Berg: father -, mother -, partners, children Kind Berg, siblings\n"
                     "Kind Berg: father Hans Berg, mother Eva Ost, partners, children, siblings\n"
                     "Eva Ost: father -, mother -, partners, children Kind Berg, siblings\n");
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
        const std::string first = gedexport::Export(GedcomDialect551, utf8);
        // A record of its own kind, which the import keeps again.
        EXPECT_NE(first.find("0 @K1@ _FAM\r\n1 HUSB @I1@\r\n1 WIFE @I3@\r\n1 CHIL Fritz\r\n1 CHIL @I2@\r\n"), std::string::npos) << first;
        // The unmarried family's lines go back into that family, once.
        EXPECT_NE(first.find("1 CHIL @I2@\r\n1 _MARR N\r\n1 _UID abc\r\n0 @K1@"), std::string::npos) << first;
        EXPECT_EQ(first.find("_UID abc"), first.rfind("_UID abc")) << first;
        ASSERT_TRUE(ImportBytes(first));
        EXPECT_EQ(PersonsAndLinks(), links);
        EXPECT_EQ(gedexport::FirstDifference(first, gedexport::Export(GedcomDialect551, utf8)), "");
        // Back to the family as the file gave it.
        ASSERT_TRUE(ImportBytes(first));
    }
}

// A UTF-8 file whose writer cut letters between a citation's text and its
// CONC lines: nine lines that are no UTF-8 alone, four texts that are. Each
// text reads in its letters, and the export writes them in whole letters,
// which read the same again.
TEST_F(GedcomExportCorpusTest, LettersCutByConcReadWholeInTheirTexts) {
    if (kgtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    const fs::path path = kgtest::CorpusDir() / "gedkeeper" / "test_ftb_dmgutf8rus.ged";
    const std::string bytes = kgtest::ReadFileBytes(path);
    // The texts joined of their lines' bytes, and the lines that are no UTF-8 alone.
    std::vector<std::string> texts;
    int cutLines = 0;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!DecodesStrictly(line, true)) ++cutLines;
        if (line.rfind("3 TEXT ", 0) == 0) texts.push_back(line.substr(7));
        else if (line.rfind("4 CONC ", 0) == 0 && !texts.empty()) texts.back() += line.substr(7);
    }
    ASSERT_EQ(cutLines, 9);
    ASSERT_EQ(texts.size(), 4u);
    // Citation texts are kept lines: the export writes them back, the second time as the first.
    ASSERT_TRUE(ImportFile(path));
    const std::string first = gedexport::Export(GedcomDialect551);
    std::string joined; // the export's lines, each CONC line joined to the one before
    std::istringstream lines(first);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_TRUE(DecodesStrictly(line, true)) << line;
        if (line.rfind("4 CONC ", 0) == 0) joined += line.substr(7);
        else (joined += '\n') += line;
    }
    for (const std::string& text : texts) {
        ASSERT_TRUE(DecodesStrictly(text, true));
        EXPECT_NE(joined.find("3 TEXT " + text + "\n"), std::string::npos) << text << "\n" << first;
    }
    EXPECT_EQ(first.find("\xC3\x90"), std::string::npos); // no letter read as the code page
    ASSERT_TRUE(ImportBytes(first));
    EXPECT_EQ(gedexport::FirstDifference(first, gedexport::Export(GedcomDialect551)), "");
}
} // namespace
