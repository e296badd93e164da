// The GEDCOM line reader: the cases of tests/files/gedcom (each input file
// against its expected dump), input read in blocks against input in memory,
// lines handed back, tag paths, and the encoding files of the shared corpus.

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "GedcomGenerator.h"
#include "GedcomTestSupport.h"
#include "files/GedcomLines.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/StoredText.h"

namespace {

namespace fs = std::filesystem;
using gedcomtest::DumpBytes;
using gedcomtest::DumpFile;

class GedcomLinesTest : public ::testing::Test {
protected:
    gedcomtest::ScopedEnglishTexts texts_;
    kgtest::TempDir dir_;

    // The note of a file whose CONC line split (the first of the note's end)
    // begins in the last byte of a read block of 256 KiB, rest after it.
    std::u16string NoteAcrossABlockEdge(const std::string& charset, const std::string& split, const std::string& rest);
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(GedcomLinesTest, ReadsEveryCaseAsItsExpectedDump) {
    const fs::path folder = kgtest::SourceDir() / "tests" / "files" / "gedcom";
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".ged") inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_GE(inputs.size(), 25u);
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        fs::path expected = input;
        expected.replace_extension(".lines");
        const std::string dump = DumpFile(input.string());
        EXPECT_EQ(dump, kgtest::ReadFileBytes(expected));
        // Bytes in memory read the same as the file.
        EXPECT_EQ(DumpBytes(kgtest::ReadFileBytes(input)), dump);
    }
}

TEST_F(GedcomLinesTest, LinesAcrossReadBlocksReadAsInMemory) {
    // A line end split between the first two blocks of 256 KiB, then a line longer than a block.
    const std::size_t block = 1u << 18;
    std::string narrow = "0 HEAD\r\n1 CHAR ANSEL\r\n0 @N1@ NOTE\r\n";
    while (narrow.size() < block - 100) narrow += "1 CONT a \xE8u\r\n";
    narrow += "1 CONT " + std::string(block - 1 - narrow.size() - 7, 'z') + "\r\n";
    narrow += "1 CONC " + std::string(3 * block, 'y') + "\r\n1 CONT b\r\n0 TRLR\r\n";

    std::u16string wide = u"0 HEAD\r\n1 CHAR UNICODE\r\n0 @N1@ NOTE\r\n";
    const std::size_t units = block / 2 - 1; // after the byte-order mark
    while (wide.size() < units - 100) wide += u"1 CONT \u00fc\r\n";
    wide += u"1 CONT " + std::u16string(units - 1 - wide.size() - 7, u'z') + u"\r\n";
    wide += u"1 CONC " + std::u16string(block, u'y') + u"\r\n1 CONT b\r\n0 TRLR\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : wide) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    for (const std::string* bytes : {&narrow, &utf16}) {
        const std::string path = (dir_ / "big.ged").string();
        kgtest::WriteFileBytes(path, *bytes);
        const std::string dump = DumpFile(path);
        EXPECT_EQ(dump, DumpBytes(*bytes));
        EXPECT_NE(dump.find("\n1 CONT b\n0 TRLR\n"), std::string::npos);
        EXPECT_EQ(dump.find("Empty line"), std::string::npos);
    }
}

TEST_F(GedcomLinesTest, TheGeneratedFamilyReadsTheSameInEveryCharacterSet) {
    using gedcomgen::Charset;
    auto dataLines = [](const std::string& bytes) {
        std::vector<std::string> out;
        for (const std::string& line : Lines(DumpBytes(bytes)))
            if (line.rfind("1 CHAR ", 0) != 0 && line.rfind("  Character coding: ", 0) != 0) out.push_back(line);
        return out;
    };
    const std::vector<std::string> utf8 = dataLines(gedcomgen::GenerateGedcom(Charset::Utf8, 2000));
    ASSERT_GT(utf8.size(), 20000u);
    EXPECT_NE(std::find(utf8.begin(), utf8.end(), "[2]"), utf8.end());
    EXPECT_EQ(utf8.back(), "[5]"); // nothing to report
    for (Charset charset : {Charset::Ansi, Charset::Ansel, Charset::Utf16Le}) {
        SCOPED_TRACE(gedcomgen::CharsetName(charset));
        EXPECT_EQ(dataLines(gedcomgen::GenerateGedcom(charset, 2000)), utf8);
    }
    EXPECT_EQ(gedcomgen::GenerateGedcom(Charset::Ansel, 300), gedcomgen::GenerateGedcom(Charset::Ansel, 300));
}

// Every line of a damaged file may be a finding: blank lines, comment lines,
// lines without level. The reader keeps the first of each kind and counts
// the rest, whose total its report shows after them.
TEST_F(GedcomLinesTest, FindingsRepeatedOnEveryLineAreCounted) {
    std::string bytes = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n";
    for (int i = 0; i < 3000; ++i) bytes += i % 3 == 0 ? "\n" : i % 3 == 1 ? " \t\r\n" : "; c\n";
    for (int i = 0; i < 1001; ++i) bytes += "x\n";
    bytes += "1 NAME A /B/\n0 TRLR\n";
    GedcomLineReader r;
    r.OpenBytes(bytes);
    r.DetectGedcomEncoding();
    int lines = 0;
    while (r.ReadGedcomLine()) ++lines;
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(r.GedcomLineNumber, 3000 + 1001 + 5);
    // 2000 empty lines, 1000 comment lines and 1001 lines without level: one more than kept.
    EXPECT_EQ(r.Report.IgnoriertList.size(), 3000u);
    const char decimal = LocaleDecimalSeparator();
    SetLocaleDecimalSeparator('.');
    std::vector<std::string> totals;
    for (const std::string& line : Lines(DumpBytes(bytes)))
        if (line.find("\u2026") != std::string::npos) totals.push_back(line);
    SetLocaleDecimalSeparator(decimal);
    EXPECT_EQ(totals, (std::vector<std::string>{"  \u2026 and 1,000 more", "  \u2026 and 1 more"}));
}

TEST_F(GedcomLinesTest, AHeldBackLineIsDeliveredAgain) {
    GedcomLineReader r;
    r.OpenBytes("0 HEAD\n1 SOUR X\n2 VERS 5\n0 TRLR\n");
    r.DetectGedcomEncoding();
    ASSERT_TRUE(r.ReadGedcomLine());
    ASSERT_TRUE(r.ReadGedcomLine());
    ASSERT_TRUE(r.ReadGedcomLine());
    EXPECT_EQ(r.CurrentTagPath, "SOUR.VERS");
    r.LineHeldBack = true;
    ASSERT_TRUE(r.ReadGedcomLine());
    EXPECT_FALSE(r.LineHeldBack);
    EXPECT_EQ(r.Level, 2);
    EXPECT_EQ(r.Value, "5");
    EXPECT_EQ(r.CurrentTagPath, "SOUR.VERS");
    EXPECT_EQ(r.GedcomLineNumber, 3);
    ASSERT_TRUE(r.ReadGedcomLine());
    EXPECT_EQ(r.Tag, "TRLR");
    EXPECT_FALSE(r.ReadGedcomLine());
    EXPECT_EQ(r.Level, -1);
    EXPECT_TRUE(r.Tag.empty() && r.Value.empty() && r.CurrentTagPath.empty());
    // The end stays the end, held back or not.
    r.LineHeldBack = true;
    EXPECT_FALSE(r.ReadGedcomLine());
    EXPECT_FALSE(r.ReadGedcomLine());
}

// A continuation at its text's own level goes one level deeper; one above
// the text's level ends the text, so no line is delivered more than one
// level below the line before it.
TEST_F(GedcomLinesTest, ContinuationsAtOtherLevelsKeepTheLevelsInStep) {
    const struct {
        const char* bytes;
        const char* levels;
        const char* paths;
    } cases[] = {
        {"0 H\n1 NOTE a\n1 CONC b\n1 CONT c\n", "0122", "H NOTE NOTE.CONC NOTE.CONT"},
        {"0 H\n1 t\n0 CONT\n2 CONT\n", "0101", "H T CONT CONT"},
        {"0 H\n1 NOTE a\n2 CONT b\n0 CONC\n1 CONC\n", "01201", "H NOTE NOTE.CONT CONC CONC"},
        {"0 @N1@ NOTE a\n1 @N2@ CONT b\n", "01", "@N1@ @N2@"},
        // Back up after deeper lines, a continuation goes on the line above it, and so does the next.
        {"0 @N1@ NOTE a\n1 CONT b\n2 _X c\n1 CONT d\n1 CONT e\n", "01211", "@N1@ CONT CONT._X CONT CONT"},
        {"0 H\n1 NOTE a\n2 CONT b\n3 _X c\n4 _Y d\n2 CONT e\n2 CONT f\n", "0123422",
         "H NOTE NOTE.CONT NOTE.CONT._X NOTE.CONT._X._Y NOTE.CONT NOTE.CONT"},
        // A hidden line is no text: the continuations beside it go on the note, those below it go with it.
        {"0 H\n1 NOTE a\n2 _KGAT 5 5\n3 CONC x\n2 CONC b\n2 CONT c\n", "012322",
         "H NOTE NOTE._KGAT NOTE._KGAT.CONC NOTE.CONC NOTE.CONT"},
        {"0 @N1@ NOTE a\n1 _kgtxt b\n1 CONT c\n", "011", "@N1@ _KGTXT CONT"},
        // Beside a line below a text, a continuation goes on that text; below a line of no text, on the line before it.
        {"0 @N1@ NOTE a\n1 _X b\n1 CONT c\n1 CONC d\n", "0111", "@N1@ _X CONT CONC"},
        {"0 @N1@ SNOTE a\n1 _X b\n1 CONT c\n", "011", "@N1@ _X CONT"},
        {"0 H\n1 NOTE a\n2 _X b\n2 CONT c\n", "0122", "H NOTE NOTE._X NOTE.CONT"},
        {"0 H\n1 BIRT\n2 DATE x\n2 CONT y\n", "0123", "H BIRT BIRT.DATE BIRT.DATE.CONT"},
        {"0 H\n1 NOTE @N1@\n2 _X b\n2 CONT c\n", "0123", "H NOTE NOTE._X NOTE._X.CONT"},
        {"0 @I1@ INDI\n1 _X b\n1 CONT c\n", "012", "@I1@ _X _X.CONT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        GedcomLineReader r;
        r.OpenBytes(c.bytes);
        r.DetectGedcomEncoding();
        std::string levels;
        std::string paths;
        while (r.ReadGedcomLine()) {
            levels += static_cast<char>('0' + r.Level);
            paths += (paths.empty() ? "" : " ") + r.CurrentTagPath;
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(paths, c.paths);
    }
}

// Tags and values read a word at a time give what a byte-by-byte reading
// gives, wherever a tag or a doubled "@" ends in the word, with the input
// going on after the line and with the line as the input's last bytes.
TEST_F(GedcomLinesTest, TagsAndValuesReadAlikeInEveryPlaceOfTheWord) {
    const struct {
        const char* line; // after "1 "
        const char* tag;
        const char* value;
        const char* last; // the tag's part after its last "."
    } cases[] = {
        {"a x", "A", "x", "A"},
        {"_b x", "_B", "x", "_B"},
        {"birt", "BIRT", "", "BIRT"},
        // A long form of a standard tag reads as it; another long tag stays whole.
        {"birth", "BIRT", "", "BIRT"},
        {"Occupation Baker", "OCCU", "Baker", "OCCU"},
        {"field", "FIELD", "", "FIELD"},
        {"value p. 7", "VALUE", "p. 7", "VALUE"},
        {"email a@@b", "EMAIL", "a@b", "EMAIL"},
        {"weathered rain", "WEATHERED", "rain", "WEATHERED"},
        {"Name John /Doe/", "NAME", "John /Doe/", "NAME"},
        {"sex\tM", "SEX", "M", "SEX"},
        {"_a`{z~ x", "_A`{Z~", "x", "_A`{Z~"}, // the bytes beside the letters stay
        {"_abcdef v", "_ABCDEF", "v", "_ABCDEF"},
        {"_abcdefg v", "_ABCDEFG", "v", "_ABCDEFG"},
        {"_abcdefgh v", "_ABCDEFGH", "v", "_ABCDEFGH"},
        {"_a.bc v", "_A.BC", "v", "BC"},
        {"_x a@@b", "_X", "a@b", "_X"},
        {"_x @@", "_X", "@", "_X"},
        {"_x 1234567@@", "_X", "1234567@", "_X"},
        {"_x 12345678@@", "_X", "12345678@", "_X"},
        {"_x 123456789012345@@x", "_X", "123456789012345@x", "_X"},
        {"_x 1234567890123456789012345678901@@", "_X", "1234567890123456789012345678901@", "_X"},
        {"_x 12345678901234567890123456789012@@", "_X", "12345678901234567890123456789012@", "_X"},
        {"_x @I1@", "_X", "@I1@", "_X"},
        {"_x a @ b", "_X", "a @ b", "_X"},
    };
    for (const auto& c : cases) {
        const std::string line = std::string("1 ") + c.line;
        for (const bool last : {false, true}) {
            SCOPED_TRACE(line + (last ? " (last)" : ""));
            const std::string bytes = "0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n" + line + (last ? "" : "\n1 SEX M\n0 TRLR\n");
            GedcomLineReader r;
            r.OpenBytes(bytes);
            r.DetectGedcomEncoding();
            for (int i = 0; i < 4; ++i) ASSERT_TRUE(r.ReadGedcomLine());
            EXPECT_EQ(r.Level, 1);
            EXPECT_EQ(r.Tag, c.tag);
            EXPECT_EQ(r.Value, c.value);
            EXPECT_EQ(r.TagLast(), c.last);
            EXPECT_EQ(r.CurrentTagPath, c.tag);
        }
    }
}

// A record's reference ends at its closing "@", a blank in it or not; the
// type and the text follow it.
TEST_F(GedcomLinesTest, RecordReferencesEndAtTheirClosingAt) {
    const struct {
        const char* line;
        const char* tag;
        const char* type;
        const char* text;
    } cases[] = {
        {"0 @N1@ NOTE text", "@N1@", "NOTE", "text"},
        {"0 @NoTe ref@ NOTE mixed case", "@NOTE REF@", "NOTE", "mixed case"},
        {"0 @a b c@ INDI", "@A B C@", "INDI", ""},
        {"0 @N1 NOTE text", "@N1", "NOTE", "text"}, // no closing "@": the first word
        // A type is cut to four letters only where they are a standard tag.
        {"0 @N1@ SNOTE Shared note", "@N1@", "SNOTE", "Shared note"},
        {"0 @I1@ Individual", "@I1@", "Indi", ""},
        {"0 @S1@ SOURCE", "@S1@", "SOUR", ""},
        {"0 @P1@ _PLACE Bern", "@P1@", "_PLACE", "Bern"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string bytes = std::string("0 HEAD\n1 CHAR ASCII\n") + c.line + "\n0 TRLR\n";
        GedcomLineReader r;
        r.OpenBytes(bytes);
        r.DetectGedcomEncoding();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.ReadGedcomLine());
        EXPECT_EQ(r.Level, 0);
        EXPECT_EQ(r.Tag, c.tag);
        EXPECT_EQ(r.Value, c.type);
        EXPECT_EQ(r.RecordText, c.text);
    }
}

// The text of the first note, its CONC pieces joined and its CONT pieces on lines of their own.
std::u16string FirstNoteText(GedcomLineReader& r) {
    std::u16string text;
    bool inNote = false;
    while (r.ReadGedcomLine()) {
        if (r.Tag == "CONC" || r.Tag == "CONT") {
            if (inNote) text += (r.Tag == "CONT" ? u"\n" : u"") + DecodeStoredText(r.Value);
            continue;
        }
        if (inNote) break;
        if (r.Tag == "NOTE") text = DecodeStoredText(r.Value);
        else if (r.Value == "NOTE") text = DecodeStoredText(r.RecordText);
        inNote = r.Tag == "NOTE" || r.Value == "NOTE";
    }
    return text;
}

std::u16string GedcomLinesTest::NoteAcrossABlockEdge(const std::string& charset, const std::string& split,
                                                     const std::string& rest) {
    std::string bytes = "0 HEAD\n1 CHAR " + charset + "\n0 @N1@ NOTE\n";
    while (bytes.size() < (1u << 18) - 100) bytes += "1 CONC z\n";
    bytes += "1 CONC " + std::string((1u << 18) - 1 - bytes.size() - split.size() - 8, 'z') + "\n" + split;
    EXPECT_EQ(bytes.size(), (1u << 18) - 1);
    bytes += rest + "0 TRLR\n";
    const std::string path = (dir_ / "split.ged").string();
    kgtest::WriteFileBytes(path, bytes);
    GedcomLineReader r;
    EXPECT_TRUE(r.OpenFile(path));
    r.DetectGedcomEncoding();
    return FirstNoteText(r);
}

// An ANSEL mark stands before its letter: a line split between them by CONC
// gives the mark to the first letter of the CONC line, as the joined text
// would. A line that does not go on in a CONC keeps its mark at its end.
TEST_F(GedcomLinesTest, AnAnselMarkSplitFromItsLetterByConcLandsOnTheLetter) {
    const struct {
        const char* lines;
        std::u16string note;
    } cases[] = {
        {"0 @I1@ INDI\n1 NOTE Une f\xE3\n2 CONC ete\n", u"Une f\u00EAte"},
        {"0 @N1@ NOTE Une f\xE3\n1 CONC ete\n", u"Une f\u00EAte"},
        {"0 @I1@ INDI\n1 NOTE Sch\xE8\n2 conc\ton\n", u"Sch\u00F6n"},
        {"0 @I1@ INDI\n1 NOTE M\xE8\xE2\n2 CONC u\xE3\n2 CONC a\n", u"M\u01D8\u00E2"},
        {"0 @I1@ INDI\n1 NOTE Une f\xE3\n2 CONT ete\n", u"Une f\u0302\nete"},
        {"0 @I1@ INDI\n1 NOTE Une f\xE3\n1 SEX F\n", u"Une f\u0302"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string bytes = std::string("0 HEAD\n1 CHAR ANSEL\n") + c.lines + "0 TRLR\n";
        GedcomLineReader r;
        r.OpenBytes(bytes);
        r.DetectGedcomEncoding();
        EXPECT_EQ(FirstNoteText(r), c.note);
    }
    const std::u16string note = NoteAcrossABlockEdge("ANSEL", "1 CONC Une f\xE3\n", "1 CONC ete\n");
    ASSERT_GT(note.size(), 8u);
    EXPECT_EQ(note.substr(note.size() - 8), u"Une f\u00EAte");
}

// A UTF-8 letter its writer cut between a line and the CONC line after it
// is read whole in the CONC line, so that both lines read as UTF-8 (in a file
// that says UTF-8, or whose lines are read as their bytes are). A line that
// goes on otherwise, a next line that does not end the letter, a line that is
// no UTF-8 before the cut and a file in the code page keep their bytes.
TEST_F(GedcomLinesTest, AUtf8LetterCutByConcIsReadWholeInTheConcLine) {
    const struct {
        const char* charset;
        const char* lines;
        std::u16string note;
    } cases[] = {
        {"UTF-8",
         "0 @I1@ INDI\n1 NOTE \xD0\xA1\xD1\x8B\xD0\xBD: \xD0\x9F\xD1\x91\xD1\x82\xD1\x80, \xD0\x90\xD0\n"
         "2 CONC \xBD\xD0\xB4\xD1\x80\xD0\xB5\xD0\xB9\n",
         u"\u0421\u044B\u043D: \u041F\u0451\u0442\u0440, \u0410\u043D\u0434\u0440\u0435\u0439"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE a \xE2\n2 CONC \x89\xA0 b\n", u"a \u2260 b"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE a \xE2\x89\n2 CONC \xA0 b\n", u"a \u2260 b"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE a \xF0\x9F\n2 CONC \x98\x80 b\n", u"a \U0001F600 b"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE x\xD0\n2 CONC \x9F\xD1\n2 CONC \x91y\n", u"x\u041F\u0451y"},
        {"UTF-8", "0 @N1@ NOTE x\xD0\n1 CONC \xBDy\n", u"x\u043Dy"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE x\xD0\n2 conc\t\xBDy\n", u"x\u043Dy"},
        {"ASCII", "0 @I1@ INDI\n1 NOTE x\xD0\n2 CONC \xBDy\n", u"x\u043Dy"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE x\xD0\n2 CONT \xBDy\n", u"x\u00D0\n\u00BDy"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE x\xD0\n2 CONC y\n", u"x\u00D0y"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE \xE9 x\xD0\n2 CONC \xBDy\n", u"\u00E9 x\u00D0\u00BDy"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE x\xD0\n1 SEX F\n", u"x\u00D0"},
        // A file in ANSI takes its lines of UTF-8 as UTF-8, so a letter cut between two goes on too.
        {"ANSI", "0 @I1@ INDI\n1 NOTE x\xC3\n2 CONC \xA9y\n", u"x\u00E9y"},
        {"ANSI", "0 @I1@ INDI\n1 NOTE x\xC3\n2 CONC \xA9y \xE9\n", u"x\u00C3\u00A9y \u00E9"},
        {"MACINTOSH", "0 @I1@ INDI\n1 NOTE x\xC3\n2 CONC \xA9y\n", u"x\u221A\u00A9y"},
        // The first three bytes of a four-byte letter read alone as an older three-byte form.
        {"UTF-8", "0 @I1@ INDI\n1 NOTE a\xF0\x9F\x98\n2 CONC \x80 b\n", u"a\U0001F600 b"},
        {"UTF-8", "0 @I1@ INDI\n1 NOTE a\xF0\x9F\x98\n2 CONC \xE2\x82\xAC b\n", u"a\u07D8\u20AC b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + ": " + c.lines);
        const std::string bytes = std::string("0 HEAD\n1 CHAR ") + c.charset + "\n" + c.lines + "0 TRLR\n";
        GedcomLineReader r;
        r.OpenBytes(bytes);
        r.DetectGedcomEncoding();
        EXPECT_EQ(FirstNoteText(r), c.note);
    }
    const std::u16string note = NoteAcrossABlockEdge("UTF-8", "1 CONC x\xD0\n", "1 CONC \xBDy\n");
    ASSERT_GT(note.size(), 3u);
    EXPECT_EQ(note.substr(note.size() - 3), u"x\u043Dy");
}

// The text of the first line of the tag (a record's type for a record's
// text), each CONC line's piece joined to it as the reader stores it.
std::u16string FirstJoinedText(GedcomLineReader& r, const std::string& tag) {
    std::u16string text;
    bool in = false;
    while (r.ReadGedcomLine()) {
        if (in && r.Tag == "CONC") {
            text += DecodeStoredText(r.Value);
        } else if (in) {
            break;
        } else if (r.Tag == tag || (r.Level == 0 && r.Value == tag)) {
            text = DecodeStoredText(r.Level == 0 ? r.RecordText : r.Value);
            in = true;
        }
    }
    return text;
}

// A letter cut by CONC after any of its bytes (letters of two, three and
// four bytes) is one letter in the CONC line in every file whose lines of
// UTF-8 the reader takes as UTF-8, below every tag it reads so.
TEST_F(GedcomLinesTest, ALetterCutByConcAfterAnyOfItsBytesIsOneLetterInEveryFileThatTakesUtf8) {
    const std::string letters[] = {"\xC3\xB6", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    const std::u16string wide[] = {u"\u00F6", u"\u20AC", u"\U0001F600"};
    const struct {
        const char* name;
        const char* head;
    } charsets[] = {
        {"UTF-8", "1 CHAR UTF-8\n"}, {"ANSI", "1 CHAR ANSI\n"}, {"ANSI 1250", "1 CHAR ANSI\n2 VERS 1250\n"},
        {"no CHAR", ""},             {"ASCII", "1 CHAR ASCII\n"},
    };
    // %1 and %2 stand for the two lines' texts.
    const struct {
        const char* tag;
        const char* lines;
    } tags[] = {
        {"NOTE", "0 @I1@ INDI\n1 NAME A /B/\n1 NOTE %1\n2 CONC %2\n"},
        {"NOTE", "0 @N1@ NOTE %1\n1 CONC %2\n"},
        {"NOTE", "0 @I1@ INDI\n1 BIRT\n2 NOTE %1\n3 CONC %2\n"},
        {"NAME", "0 @I1@ INDI\n1 NAME %1\n2 CONC %2\n"},
        {"PLAC", "0 @I1@ INDI\n1 BIRT\n2 PLAC %1\n3 CONC %2\n"},
        {"PAGE", "0 @I1@ INDI\n1 SOUR @S1@\n2 PAGE %1\n3 CONC %2\n"},
        {"TEXT", "0 @I1@ INDI\n1 SOUR @S1@\n2 DATA\n3 TEXT %1\n4 CONC %2\n"},
        {"TITL", "0 @S1@ SOUR\n1 TITL %1\n2 CONC %2\n"},
    };
    for (std::size_t l = 0; l < std::size(letters); ++l)
        for (std::size_t cut = 1; cut < letters[l].size(); ++cut)
            for (const auto& charset : charsets)
                for (const auto& tag : tags) {
                    std::string lines = tag.lines;
                    lines.replace(lines.find("%1"), 2, "Gr" + letters[l].substr(0, cut));
                    lines.replace(lines.find("%2"), 2, letters[l].substr(cut) + "\xC3\x9F" "e");
                    SCOPED_TRACE(std::string(charset.name) + ", cut after byte " + std::to_string(cut) + ": " + lines);
                    const std::string bytes = "0 HEAD\n1 SOUR X\n" + std::string(charset.head) + lines + "0 TRLR\n";
                    GedcomLineReader r;
                    r.OpenBytes(bytes);
                    r.DetectGedcomEncoding();
                    EXPECT_EQ(FirstJoinedText(r, tag.tag), u"Gr" + wide[l] + u"\u00DF" "e");
                }
}

TEST(GedcomTagPaths, PrefixLastAndReference) {
    EXPECT_EQ(TagPathPrefix("BIRT", 2), "BIRT.");
    EXPECT_EQ(TagPathPrefix("BIRT.SOUR.PAGE", 1), "BIRT.");
    EXPECT_EQ(TagPathPrefix("BIRT.SOUR.PAGE", 2), "BIRT.SOUR.");
    EXPECT_EQ(TagPathPrefix("BIRT.SOUR", 0), "");
    EXPECT_EQ(TagPathPrefix("BIRT.SOUR", -3), "");
    EXPECT_EQ(TagPathLast("BIRT.SOUR.PAGE"), "PAGE");
    EXPECT_EQ(TagPathLast("BIRT"), "BIRT");
    EXPECT_EQ(TagPathLast(""), "");
    EXPECT_EQ(ExtractXref("godparents @I7@, @I9@"), "@I7@");
    EXPECT_EQ(ExtractXref("no @ reference"), "");
    EXPECT_EQ(ExtractXref("none"), "");
}

// ---- The encoding files of the shared corpus ----

class GedcomCorpusTest : public GedcomLinesTest {
protected:
    void SetUp() override {
        if (kgtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    }
    std::string Dump(const std::string& relative) {
        const fs::path path = kgtest::CorpusDir() / relative;
        if (!fs::exists(path)) ADD_FAILURE() << "missing " << path;
        return DumpFile(path.string());
    }
};

// The lines of a dump that hold data (the header's FILE, CHAR and version aside).
std::vector<std::string> DataLines(const std::string& dump) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(dump)) {
        if (line.rfind("1 FILE ", 0) == 0 || line.rfind("1 CHAR ", 0) == 0 || line.rfind("2 GEDC.VERS", 0) == 0 ||
            line.rfind("  Character coding: ", 0) == 0)
            continue;
        out.push_back(line);
    }
    return out;
}

TEST_F(GedcomCorpusTest, EncodingFilesReadCleanly) {
    const char* const files[] = {
        "gedcom-go/encoding/ansel-lf.ged", "gedcom-go/encoding/ansi-cp1252-ftm17.ged",
        "gedcom-go/encoding/ibm-windows-easytree.ged", "gedcom-go/encoding/ibmpc-cp437-broskeep.ged",
        "gedcom-go/encoding/utf16be.ged", "gedcom-go/encoding/utf16le.ged", "gedcom-go/encoding/utf8-bom.ged",
        "gedcom-go/encoding/utf8-nobom-lf.ged", "gedcom-go/encoding/utf8-unicode.ged",
        "gedcom4j/utf8_cr_nobom.ged", "gedcom4j/utf8_crlf_bom.ged", "gedcom4j/utf8_crlf_nobom.ged",
        "gedcom4j/utf8_lf_nobom.ged", "gedcom4j/utf16be.ged", "gedcom4j/utf16le.ged",
        "gedcom4j/unicode-littleendian-crlf.ged", "gedcom4j/unicode-littleendian-cronly.ged",
        "gedcom4j/willis-unicode-bigendian.ged", "gedcom4j/willis-unicode-littleendian.ged", "gedcom4j/ANSEL.GED"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string dump = Dump(file);
        ASSERT_NE(dump.rfind("! ", 0), 0u) << dump;
        EXPECT_EQ(dump.find("\xEF\xBF\xBD"), std::string::npos); // no replacement character
        // The header names the coding, and nothing else is reported.
        EXPECT_NE(dump.find("[1]\n  Character coding: "), std::string::npos);
        EXPECT_NE(dump.find("[2]\n[3]\n[4]\n[5]\n"), std::string::npos);
    }
}

TEST_F(GedcomCorpusTest, TheSameDataReadsTheSameInEveryEncoding) {
    // Line ends and byte-order marks change nothing but the note that names them.
    auto withoutEndNote = [](std::vector<std::string> lines) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.find("terminated") != std::string::npos ||
                                                                     l.find("byte order mark") != std::string::npos; }),
                    lines.end());
        return lines;
    };
    const auto utf8 = withoutEndNote(DataLines(Dump("gedcom4j/utf8_lf_nobom.ged")));
    for (const char* f : {"gedcom4j/utf8_cr_nobom.ged", "gedcom4j/utf8_crlf_bom.ged", "gedcom4j/utf8_crlf_nobom.ged"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(withoutEndNote(DataLines(Dump(f))), utf8);
    }
    EXPECT_EQ(withoutEndNote(DataLines(Dump("gedcom4j/unicode-littleendian-cronly.ged"))),
              withoutEndNote(DataLines(Dump("gedcom4j/unicode-littleendian-crlf.ged"))));
    EXPECT_EQ(DataLines(Dump("gedcom-go/encoding/utf16be.ged")), DataLines(Dump("gedcom-go/encoding/utf16le.ged")));

    // The Willis family: UTF-16 in either byte order and ANSEL give the same
    // texts; the ANSEL writer put a control character for the dashes it could not write.
    const auto le = DataLines(Dump("gedcom4j/willis-unicode-littleendian.ged"));
    EXPECT_EQ(DataLines(Dump("gedcom4j/willis-unicode-bigendian.ged")), le);
    auto ansel = DataLines(Dump("gedcom4j/willis-ansel.ged"));
    ASSERT_EQ(ansel.size(), le.size());
    int differing = 0;
    for (std::size_t i = 0; i < le.size(); ++i) {
        if (ansel[i] == le[i]) continue;
        ++differing;
        std::string dashAsControl = le[i];
        for (std::size_t p; (p = dashAsControl.find("\xE2\x80\x94")) != std::string::npos;)
            dashAsControl.replace(p, 3, "\x14");
        EXPECT_EQ(ansel[i], dashAsControl);
    }
    EXPECT_LT(differing, 10);
    EXPECT_NE(std::find_if(le.begin(), le.end(), [](const std::string& l) { return l.find("Br\xC3\xB8" "derbund") != std::string::npos; }),
              le.end());
}

// The ANSEL character tests: each combining row holds the 26 letters, each
// followed by the row's one mark; the spacing rows name each character.
TEST_F(GedcomCorpusTest, AnselTestFilesGiveEveryCharacter) {
    const std::map<std::string, char16_t> named = {
        {"slash l - uppercase", u'\u0141'}, {"slash o - uppercase", u'\u00D8'}, {"slash d - uppercase", u'\u0110'},
        {"thorn - uppercase", u'\u00DE'},   {"ligature ae - uppercase", u'\u00C6'}, {"ligature oe - uppercase", u'\u0152'},
        {"miagkii znak", u'\u02B9'},        {"middle dot", u'\u00B7'},            {"musical flat", u'\u266D'},
        {"patent mark", u'\u00AE'},         {"plus-or-minus", u'\u00B1'},         {"hook o - uppercase", u'\u01A0'},
        {"hook u - uppercase", u'\u01AF'},  {"alif", u'\u02BC'},                  {"ayn", u'\u02BB'},
        {"slash l - lowercase", u'\u0142'}, {"slash o - lowercase", u'\u00F8'},   {"slash d - lowercase", u'\u0111'},
        {"thorn - lowercase", u'\u00FE'},   {"ligature ae - lowercase", u'\u00E6'}, {"ligature oe - lowercase", u'\u0153'},
        {"tverdyi znak", u'\u02BA'},        {"dotless i - lowercase", u'\u0131'}, {"british pound", u'\u00A3'},
        {"eth", u'\u00F0'},                 {"hook o - lowercase", u'\u01A1'},    {"hook u - lowercase", u'\u01B0'},
        {"degree sign", u'\u00B0'},         {"script l", u'\u2113'},              {"phonograph copyright mark", u'\u2117'},
        {"copyright symbol", u'\u00A9'},    {"musical sharp", u'\u266F'},         {"inverted question mark", u'\u00BF'},
        {"inverted exclamation mark", u'\u00A1'}, {"es zet", u'\u00DF'}};
    const std::regex pair(R"(([a-z -]+) \((.+?)\))");
    for (const char* file : {"gedcom4j/ANSEL.GED", "gedcom-go/encoding/ansel-lf.ged"}) {
        SCOPED_TRACE(file);
        int pairs = 0;
        int rows = 0;
        for (const std::string& line : Lines(Dump(file))) {
            if (line.rfind("2 BIRT.PLAC ", 0) != 0 && line.rfind("2 DEAT.PLAC ", 0) != 0) continue;
            const std::string text = line.substr(12);
            if (text.find('(') != std::string::npos) {
                for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it) {
                    std::string name = (*it)[1].str();
                    name.erase(0, name.find_first_not_of(" ,"));
                    const auto found = named.find(name);
                    ASSERT_NE(found, named.end()) << name;
                    EXPECT_EQ(Utf8ToWide((*it)[2].str()), std::u16string(1, found->second)) << name;
                    ++pairs;
                }
                continue;
            }
            const std::u16string nfd = QString::fromStdString(text).normalized(QString::NormalizationForm_D).toStdU16String();
            ASSERT_EQ(nfd.size(), 52u) << text;
            const bool upper = line[2] == 'B';
            for (std::size_t i = 0; i < 26; ++i) {
                EXPECT_EQ(nfd[2 * i], static_cast<char16_t>((upper ? u'A' : u'a') + i)) << text;
                EXPECT_EQ(nfd[2 * i + 1], nfd[1]) << text;
            }
            ++rows;
        }
        EXPECT_EQ(pairs, static_cast<int>(named.size()));
        EXPECT_EQ(rows, 58);
    }
}

} // namespace
