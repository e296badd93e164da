/*
 * Specifies TIniFile32, a line-based INI reader and writer: how single lines are classified, how
 * sections and keys are matched, what reads return when nothing matches, where writes put their
 * lines and what bytes end up on disk. Most cases write input bytes with the fixture's Make, open
 * a fresh object on that file and check either the returned values or the exact bytes after one
 * change. Any rewrite ends every line with CR LF and keeps a leading byte-order mark. The object
 * keeps the lines and a section index in memory across changes; randomised tests compare it with a
 * fresh object on the saved file, and check that the one-pass ReadIniFileSectionW gives what
 * ReadIniSectionW gives on the object.
 */
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/IniFiles32.h"

#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kgtest::ReadFileBytes;
using kgtest::WriteFileBytes;
using namespace std::string_literals;

class IniFiles32Test : public kgtest::FolderTest {
protected:
    // The bytes of a file after one change made by a fresh object on it; the change must report success.
    template <class Change>
    std::string AfterChange(const std::string& before, Change change) {
        const std::string path = Make(before);
        TIniFile32 ini(path);
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value; the bytes are returned either way so the caller can compare them.
        EXPECT_TRUE(change(ini));
        return ReadFileBytes(path);
    }
};

// GetName is the trimmed text before the first =, and empty when there is no =, nothing before it,
// or the line is a header. GetValue needs a non-empty key found within the name, not after the =;
// it gives the trimmed text after the first =, and empty otherwise. IsSection needs the trimmed
// line to start with [ and end with ], with any content between, even blanks or nothing; a lone [
// is too short to do both.
TEST_F(IniFiles32Test, LineRules) {
    struct NameCase {
        const char* line;
        const char* name;
    };
    const NameCase names[] = {
        {"  a  =  b ", "a"}, {"noequals", ""}, {"=v", ""}, {"a=b=c", "a"}, {"\tKey\t=x", "Key"}, {"[S]", ""},
    };
    for (const auto& c : names)
        EXPECT_EQ(TIniFile32::GetName(c.line), c.name) << c.line;

    struct ValueCase {
        const char* line;
        const char* key;
        const char* value;
    };
    const ValueCase values[] = {
        {"a = b ", "a", "b"},
        {"a=b=c", "a", "b=c"},
        {"x=a", "a", ""},    // the key must stand before the "="
        {"ab=1", "a", "1"},  // a part of the name is enough for this rule
        {"a=1", "", ""},
        {"a", "a", ""},
        {"a=", "a", ""},
    };
    for (const auto& c : values)
        EXPECT_EQ(TIniFile32::GetValue(c.line, c.key), c.value) << c.line << " / " << c.key;

    struct SectionCase {
        const char* line;
        bool section;
    };
    const SectionCase sections[] = {
        {"[x]", true}, {"  [x]  ", true}, {"[ x ]", true}, {"[]", true}, {"[x", false},
        {"x]", false}, {"", false},       {"[", false},    {"a=[x]", false},
    };
    for (const auto& c : sections)
        EXPECT_EQ(TIniFile32::IsSection(c.line), c.section) << c.line;
}

// Section names match regardless of case, also for non-ASCII letters of the same encoding; keys
// match with case. Only a line that is exactly the bracketed name opens a section for lookup, yet
// any line that IsSection accepts ends the section before it.
TEST_F(IniFiles32Test, SectionsWithoutCaseKeysWithCase) {
    TIniFile32 ini(Make("[Main]\r\nKey=1\r\nkey=2\r\n[ Blank ]\r\nb=3\r\n  [Indented]\r\ni=4\r\n[Müller]\r\nm=5\r\n"));
    EXPECT_EQ(ini.ReadString("main", "Key", "d"), "1");
    // Key and key are two separate entries, so each read finds its own line.
    EXPECT_EQ(ini.ReadString("MAIN", "key", "d"), "2");
    EXPECT_EQ(ini.ReadString("Main", "KEY", "d"), "d");
    // Blanks inside or around the brackets: no longer the section's header line,
    // but still a section line that ends the section before it.
    EXPECT_EQ(ini.ReadString("Blank", "b", "d"), "d");
    EXPECT_EQ(ini.ReadString(" Blank ", "b", "d"), "3");
    EXPECT_EQ(ini.ReadString("Indented", "i", "d"), "d");
    // b lies under [ Blank ], which ends Main even though it opens no section called Blank.
    EXPECT_EQ(ini.ReadString("Main", "b", "d"), "d");
    // Main is found at 0, the first line; the indented header is never a section's header, so its
    // lookup gives -1.
    EXPECT_EQ(ini.GetSectionIndex("main"), 0);
    EXPECT_EQ(ini.GetSectionIndex("Indented"), -1);
    // Non-ASCII letters of the same encoding.
    EXPECT_EQ(ini.ReadString("MÜLLER", "m", "d"), "5");
    EXPECT_EQ(ini.ReadString("müller", "m", "d"), "5");
}

// Reads take the first matching line of the first matching section and stop at the next header
// line. An empty value counts as missing and gives the default, as do an empty key and an empty
// section name, so lines above the first header cannot be read.
TEST_F(IniFiles32Test, ReadStringFirstMatchAndDefaults) {
    TIniFile32 ini(Make("top=0\r\n[A]\r\n k = v1 \r\nk=v2\r\nempty=\r\nnoequals\r\n[B]\r\nx=1\r\n[a]\r\nk=other\r\nonly=2\r\n"));
    EXPECT_EQ(ini.ReadString("A", "k", "d"), "v1");
    EXPECT_EQ(ini.ReadString("A", "empty", "d"), "d");
    EXPECT_EQ(ini.ReadString("A", "missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("A", "x", "d"), "d");    // lies in the next section
    EXPECT_EQ(ini.ReadString("A", "only", "d"), "d"); // lies in a later section of the same name
    EXPECT_EQ(ini.ReadString("Missing", "k", "d"), "d");
    EXPECT_EQ(ini.ReadString("", "top", "d"), "d");
    EXPECT_EQ(ini.ReadString("A", "", "d"), "d");
}

// The whole trimmed value must parse as a number: an optional sign, decimal with leading zeros, or
// hex after 0x or 0X. Hex of up to 32 bits is taken as a bit pattern, so 0xFFFFFFFF gives -1;
// anything beyond the int range, trailing text or an inner blank gives the default.
TEST_F(IniFiles32Test, ReadIntegerAndBool) {
    struct Case {
        const char* value;
        int expected; // with default -99
    };
    const Case cases[] = {
        {"0x1F", 31}, {"0X1f", 31},    {"12abc", -99},       {"-5", -5},          {"+7", 7},
        {"", -99},    {"0x", -99},     {"0xG", -99},         {"0xFFFFFFFF", -1},  {"0x100000000", -99},
        {"1.5", -99}, {" 42 ", 42},    {"2147483647", INT_MAX}, {"2147483648", -99}, {"-2147483648", INT_MIN},
        {"-", -99},   {"1 2", -99},    {"007", 7},
    };
    // One numbered key per case, all in one section, so a failure points at a single value.
    std::string text = "[N]\r\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += kgtest::NumberedName("k", i) + "=" + cases[i].value + "\r\n";
    TIniFile32 ini(Make(text));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger("N", kgtest::NumberedName("k", i), -99), cases[i].expected) << cases[i].value;

    // A file name of its own, so the integer file beside it is left as it is.
    TIniFile32 b(Make("[B]\r\none=1\r\nzero=0\r\ntwo=2\r\ntext=abc\r\n", "b.ini"));
    // Any nonzero number is true, 2 included; text that is no number gives the default, whichever
    // it is.
    EXPECT_TRUE(b.ReadBool("B", "one", false));
    EXPECT_FALSE(b.ReadBool("B", "zero", true));
    EXPECT_TRUE(b.ReadBool("B", "two", false));
    EXPECT_TRUE(b.ReadBool("B", "text", true));
    EXPECT_FALSE(b.ReadBool("B", "text", false));
    EXPECT_TRUE(b.ReadBool("B", "missing", true));
}

// Filling a list replaces what was in it. Keys come in file order with duplicates, trimmed, and
// lines without a name are skipped; ReadSectionValues gives trimmed name=value pairs. ReadSections
// gives the trimmed text inside the brackets of every header line, also an empty one.
TEST_F(IniFiles32Test, ListsAreClearedAndInFileOrder) {
    TIniFile32 ini(Make("[S1]\r\n b = 2 \r\n=novalue\r\nplain\r\na=1\r\n b=3\r\n  [ S2 ]  \r\n[]\r\n"));
    std::vector<std::string> list{"stale"};
    ini.ReadSection("s1", list);
    EXPECT_EQ(list, (std::vector<std::string>{"b", "a", "b"}));
    list = {"stale"};
    ini.ReadSectionValues("S1", list);
    EXPECT_EQ(list, (std::vector<std::string>{"b=2", "a=1", "b=3"}));
    list = {"stale"};
    ini.ReadSections(list);
    EXPECT_EQ(list, (std::vector<std::string>{"S1", "S2", ""}));
    list = {"stale"};
    ini.ReadSection("none", list);
    EXPECT_TRUE(list.empty());
}

// By these cases, a write replaces the first line of the key and leaves later duplicates. A new
// key goes directly before the next header, after any empty lines, or at the end of the last
// section. A missing section is appended after one empty line; with an empty key it gets its
// header only. An empty key on an existing section adds nothing, yet the file is still rewritten
// with CR LF. Values are written untrimmed.
TEST_F(IniFiles32Test, WriteStringPlacement) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        {"replaces the first line of the key", "[A]\r\nk=1\r\nk=2\r\n", "a", "k", "9", "[A]\r\nk=9\r\nk=2\r\n"},
        {"new key directly before the next header, after the empty line", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "k",
         "v", "[A]\r\nx=1\r\n\r\nk=v\r\n[B]\r\ny=2\r\n"},
        {"new key at the end of the last section", "[A]\r\nx=1\r\n", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n"},
        {"missing section appended after an empty line", "[A]\r\nx=1\r\n", "New", "k", "v",
         "[A]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n"},
        {"missing section with an empty key: header only", "[A]\r\n", "New", "", "v", "[A]\r\n\r\n[New]\r\n"},
        {"existing section with an empty key: nothing changes", "[A]\nx=1", "A", "", "v", "[A]\r\nx=1\r\n"},
        {"key compared with case", "[A]\r\nK=1\r\n", "A", "k", "2", "[A]\r\nK=1\r\nk=2\r\n"},
        {"header with blanks is not the section", "[ A ]\r\nx=1\r\n", "A", "k", "v", "[ A ]\r\nx=1\r\n\r\n[A]\r\nk=v\r\n"},
        {"value written as given", "[A]\r\n", "A", "k", " v ", "[A]\r\nk= v \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfterChange(c.before, [&](TIniFile32& ini) { return ini.WriteString(c.section, c.key, c.value); }),
                  c.after);
    }
}

// The missing file starts with no lines, and a new section is still preceded by an empty line, so
// the file begins with one. Booleans are written as 1 and 0.
TEST_F(IniFiles32Test, NewFileStartsWithAnEmptyLine) {
    TIniFile32 ini(Path());
    EXPECT_TRUE(ini.WriteInteger("S", "n", -12));
    EXPECT_TRUE(ini.WriteBool("S", "b", true));
    EXPECT_TRUE(ini.WriteBool("S", "c", false));
    EXPECT_EQ(ReadFileBytes(Path()), "\r\n[S]\r\nn=-12\r\nb=1\r\nc=0\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "n", 0), -12);
}

// Erasing removes the header and every line up to the next header, empty lines included, and puts
// one empty line in their place, except at the very top of the file. Trace of the second case:
// [B], b=1 and the empty line after them give way to one empty line, leaving two before [C].
TEST_F(IniFiles32Test, EraseSectionAndDeleteKey) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* after;
    };
    const Case cases[] = {
        {"first section leaves no empty line at the top", "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n", "a", "[B]\r\nb=1\r\n"},
        {"a later section leaves one empty line", "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n\r\n[C]\r\n", "B",
         "[A]\r\na=1\r\n\r\n\r\n[C]\r\n"},
        {"the last section", "[A]\r\na=1\r\n[B]\r\nb=1\r\n", "b", "[A]\r\na=1\r\n\r\n"},
        {"only the first of two sections of one name", "[A]\r\na=1\r\n[A]\r\na=2\r\n", "A", "[A]\r\na=2\r\n"},
        {"lines before the first section stay", "top=1\r\n[A]\r\na=1\r\n", "A", "top=1\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfterChange(c.before, [&](TIniFile32& ini) { return ini.EraseSection(c.section); }), c.after);
    }

    const std::string path = Make("[A]\r\nk=1\r\nk=2\r\nK=3\r\n");
    TIniFile32 ini(path);
    // Only the first line with exactly this key goes, so the next k=2 becomes the one that reads
    // find.
    EXPECT_TRUE(ini.DeleteKey("A", "k"));
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=2\r\nK=3\r\n");
    EXPECT_EQ(ini.ReadString("A", "k", "d"), "2");
}

// Reading a missing file gives defaults and empty lists; deleting or erasing what is not there
// succeeds without writing, and the file never appears.
TEST_F(IniFiles32Test, ReadingNeverCreatesTheFile) {
    const std::string path = Path("missing.ini");
    {
        TIniFile32 ini(path);
        std::vector<std::string> list;
        EXPECT_EQ(ini.ReadString("A", "k", "d"), "d");
        EXPECT_EQ(ini.ReadInteger("A", "k", 5), 5);
        ini.ReadSections(list);
        EXPECT_TRUE(list.empty());
        // Nothing to remove: nothing is written either.
        EXPECT_TRUE(ini.DeleteKey("A", "k"));
        EXPECT_TRUE(ini.EraseSection("A"));
        EXPECT_FALSE(ini.LoadFromFile());
    }
    EXPECT_FALSE(fs::exists(path));
}

// A failed save returns false, but the change stays in memory, as the next read shows.
TEST_F(IniFiles32Test, FailedWritesAreReported) {
    // The parent of the file is a regular file.
    WriteFileBytes(dir / "plainfile", "x");
    TIniFile32 underFile(Path("plainfile/test.ini"));
    EXPECT_FALSE(underFile.WriteString("A", "k", "v"));
    EXPECT_EQ(underFile.ReadString("A", "k", "d"), "v"); // kept in memory
    EXPECT_FALSE(underFile.EraseSection("A"));

    // The path is a folder: it cannot be read, so it is never written over.
    fs::create_directory(dir / "folder.ini");
    WriteFileBytes(dir / "folder.ini" / "inside", "keep");
    TIniFile32 folder(Path("folder.ini"));
    // The folder cannot be loaded, so the write fails and the folder and its content stay.
    EXPECT_FALSE(folder.WriteString("A", "k", "v"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
    EXPECT_EQ(ReadFileBytes(dir / "folder.ini" / "inside"), "keep");

    // A line break would turn into lines of their own.
    const std::string path = Make("[A]\r\nk=1\r\n");
    TIniFile32 ini(path);
    // A CR or LF in the section, key or value is refused before anything changes, in memory or on
    // disk.
    EXPECT_FALSE(ini.WriteString("A", "k", "1\r\n[B]"));
    EXPECT_FALSE(ini.WriteString("A", "k\n", "1"));
    EXPECT_FALSE(ini.WriteString("A\r", "k", "1"));
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=1\r\n");
    EXPECT_EQ(ini.ReadString("A", "k", "d"), "1");
}

// Each of CR, LF and CR LF ends a line, so "\r\r\n" after n=a\0b ends that line and then one empty
// line. NUL and bytes that are not UTF-8 stay inside their lines, and the rewrite ends every line
// with CR LF, the last one included.
TEST_F(IniFiles32Test, LineBreaksBytesAndByteOrderMark) {
    // CR, LF and CR LF mixed; NUL and bytes that are not UTF-8 stay in their lines.
    const std::string text = "top\r[A]\nk=1\r\n\r\nn=a\0b\r\r\nbad=\xFF\xFE\n[B]\rx=2"s;
    const std::string path = Make(text);
    TIniFile32 ini(path);
    EXPECT_EQ(ini.Lines(),
              (std::vector<std::string>{"top", "[A]", "k=1", "", "n=a\0b"s, "", "bad=\xFF\xFE", "[B]", "x=2"}));
    EXPECT_EQ(ini.ReadString("A", "n", "d"), "a\0b"s);
    EXPECT_EQ(ini.ReadString("A", "bad", "d"), "\xFF\xFE");
    EXPECT_EQ(ini.ReadString("B", "x", "d"), "2");
    EXPECT_TRUE(ini.WriteString("B", "y", "3"));
    EXPECT_EQ(ReadFileBytes(path), "top\r\n[A]\r\nk=1\r\n\r\nn=a\0b\r\n\r\nbad=\xFF\xFE\r\n[B]\r\nx=2\r\ny=3\r\n"s);

    // A byte-order mark is not part of the first line, and a rewrite keeps it.
    const std::string bomPath = Make("\xEF\xBB\xBF[General]\r\nLangName=Deutsch\r\n", "bom.ini");
    TIniFile32 bom(bomPath);
    EXPECT_EQ(bom.ReadString("General", "LangName", "d"), "Deutsch");
    EXPECT_TRUE(bom.WriteString("General", "LangID", "1031"));
    EXPECT_EQ(ReadFileBytes(bomPath), "\xEF\xBB\xBF[General]\r\nLangName=Deutsch\r\nLangID=1031\r\n");
    // Only at the very start.
    TIniFile32 late(Make("\r\n\xEF\xBB\xBF[General]\r\nk=v\r\n", "late.ini"));
    EXPECT_EQ(late.ReadString("General", "k", "d"), "d");
}

// Two hundred seeded rounds of up to 299 bytes: even rounds draw from the syntax characters and a
// few letters, odd rounds from any byte value. Every read must return, both section readers must
// agree, and writing and erasing must still succeed.
TEST_F(IniFiles32Test, BinaryInputNeverCrashes) {
    std::mt19937 rng(7);
    const char alphabet[] = "[]=;\r\n \t\0abAB\xC3\x84\xFF";
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        const int n = static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i)
            bytes += (round % 2) ? static_cast<char>(rng()) : alphabet[rng() % (sizeof alphabet - 1)];
        const std::string path = Make(bytes, "bin.ini");
        TIniFile32 ini(path);
        std::vector<std::string> sections;
        ini.ReadSections(sections);
        // An empty and a plain name are probed as well, whether or not the file has them; they
        // also keep front() valid when the file has no sections.
        sections.push_back("");
        sections.push_back("a");
        for (const std::string& s : sections) {
            std::vector<std::string> keys;
            ini.ReadSection(s, keys);
            ini.ReadSectionValues(s, keys);
            for (const std::string& k : keys)
                (void)ini.ReadInteger(s, TIniFile32::GetName(k), 0);
            std::vector<WideString> wide;
            ReadIniSectionW(ini, s, wide);
            std::vector<WideString> onePass;
            ReadIniFileSectionW(path, s, onePass);
            ASSERT_EQ(onePass, wide) << "round " << round << " section " << s;
        }
        EXPECT_TRUE(ini.WriteString("a", "b", "c"));
        EXPECT_TRUE(ini.EraseSection(sections.front()));
    }
}

// The section index must stay right through every kind of change: compare
// with a fresh object, which reads the saved file from scratch.
TEST_F(IniFiles32Test, IndexStaysValidAfterWrites) {
    // The blank-padded [x] line ends B without opening x, which the index must keep in mind.
    const std::string path = Make("[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n [x] \r\n[C]\r\nc=1\r\n");
    TIniFile32 ini(path);
    // Names in other case, a section never present and the padded name all go through each kind of
    // change.
    const char* const names[] = {"A", "b", "C", "D", "x", "a"};
    std::mt19937 rng(3);
    for (int step = 0; step < 300; ++step) {
        const std::string section = names[rng() % std::size(names)];
        const std::string key = std::string(1, static_cast<char>('a' + rng() % 4));
        // Two in five steps write a value; the rest delete a key, erase a section or write an
        // empty key, which adds a bare header when the section is missing.
        switch (rng() % 5) {
        case 0:
        case 1: ASSERT_TRUE(ini.WriteString(section, key, std::to_string(step))); break;
        case 2: ASSERT_TRUE(ini.DeleteKey(section, key)); break;
        case 3: ASSERT_TRUE(ini.EraseSection(section)); break;
        default: ASSERT_TRUE(ini.WriteString(section, "", "")); break;
        }
        TIniFile32 fresh(path);
        ASSERT_EQ(fresh.Lines(), ini.Lines());
        for (const char* s : names) {
            ASSERT_EQ(fresh.GetSectionIndex(s), ini.GetSectionIndex(s)) << step;
            std::vector<std::string> x;
            std::vector<std::string> y;
            fresh.ReadSectionValues(s, x);
            ini.ReadSectionValues(s, y);
            ASSERT_EQ(x, y) << step << " " << s;
        }
    }
}

// ReadIniSectionW appends to the list instead of clearing it, and matches the section regardless
// of case. It gives trimmed name=value text, skips lines without a name, and decodes bytes that
// are not UTF-8 through a single-byte code page, as the expected text shows.
TEST_F(IniFiles32Test, ReadIniSectionWAppendsDecodedLines) {
    TIniFile32 ini(Make("[$CONSTANTS]\r\n Hello = Grüß dich \r\nAnsi=M\xFCller\r\nnoequals\r\n=x\r\n[Other]\r\nz=1\r\n"));
    std::vector<WideString> list{u"kept"};
    ReadIniSectionW(ini, "$constants", list);
    EXPECT_EQ(list, (std::vector<WideString>{u"kept", u"Hello=Grüß dich", u"Ansi=Müller"}));
    // A missing section appends nothing, so the three entries stay.
    ReadIniSectionW(ini, "missing", list);
    EXPECT_EQ(list.size(), 3u);
}

// The one-pass read of a section gives what the whole file's object gives.
TEST_F(IniFiles32Test, OnePassSectionReadMatchesTheFileObject) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* section;
    };
    // The cases cover line breaks, the mark at and after the start, case folding beyond ASCII,
    // duplicate and blank-padded headers, trimming and skipped lines, stored bytes of each kind, a
    // missing section, an empty file, and a header on the last line with nothing after it.
    const Case cases[] = {
        {"line breaks of every kind", "[A]\r\na=1\rb=2\nc=3\r\n\r\n[B]\r\nd=4", "A"},
        {"last line without a break", "x=0\r\n[A]\r\na=1", "A"},
        {"byte-order mark", "\xEF\xBB\xBF[A]\r\na=1\r\n", "A"},
        {"mark not at the start", "\r\n\xEF\xBB\xBF[A]\r\na=1\r\n", "A"},
        {"any case, also Latin-1 letters", "[\xC3\x84rger]\r\nk=v\r\n", "\xC3\xA4RGER"},
        {"first of two sections wins", "[A]\r\na=1\r\n[B]\r\n[a]\r\nb=2\r\n", "a"},
        {"a header with blanks opens nothing but ends the section",
         " [A] \r\nx=0\r\n[A]\r\na=1\r\n [B]\r\nb=2\r\n", "A"},
        {"names and values trimmed, lines without a name left out",
         "[A]\r\n  k  =  v \r\nnoequals\r\n=x\r\n;c=1\r\nn=a=b\r\n", "A"},
        {"stored text: UTF-8, code page, NUL", "[A]\r\nu=Gr\xC3\xBC\xC3\x9F\r\nw=M\xFCller\r\nz=a\0b\r\n"s, "A"},
        {"missing section", "[A]\r\na=1\r\n", "B"},
        {"empty file", "", "A"},
        {"header on the last line", "[B]\r\nb=1\r\n[A]", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Make(c.bytes);
        std::vector<WideString> expected{u"kept"};
        ReadIniSectionW(TIniFile32(path), c.section, expected);
        std::vector<WideString> onePass{u"kept"};
        ReadIniFileSectionW(path, c.section, onePass);
        EXPECT_EQ(onePass, expected);
    }
    // A file that does not exist leaves the list empty instead of reporting an error.
    std::vector<WideString> none;
    ReadIniFileSectionW(Path("absent.ini"), "A", none);
    EXPECT_TRUE(none.empty());
}

// The shipped language files: every section, so that a reader of the texts
// at start gets what the forms' reader gets.
TEST_F(IniFiles32Test, OnePassSectionReadOfTheLanguageFiles) {
    // The files are read from the source tree; demanding more than ten sections keeps a missing or
    // unreadable file from passing with nothing compared.
    for (const char* name : {"English.lng", "Deutsch.lng"}) {
        SCOPED_TRACE(name);
        const std::string path = (kgtest::SourceDir() / "lang" / name).string();
        const TIniFile32 file(path);
        std::vector<std::string> sections;
        file.ReadSections(sections);
        ASSERT_GT(sections.size(), 10u);
        for (const std::string& section : sections) {
            std::vector<WideString> expected;
            ReadIniSectionW(file, section, expected);
            std::vector<WideString> onePass;
            ReadIniFileSectionW(path, section, onePass);
            ASSERT_EQ(onePass, expected) << section;
        }
    }
}

} // namespace
