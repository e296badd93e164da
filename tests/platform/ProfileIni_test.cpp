/*
 * Checks the profile-file class and the shared line helpers against exact results. Each fixture
 * test writes its bytes into the test folder with Make or names a path with Path, then opens a
 * ProfileIniFile on that path and compares what it reads or the bytes it leaves on disk. Writes
 * either save at once or wait inside nested BeginUpdate/EndUpdate calls, and both ways must give
 * the same bytes. The last three tests cover the helpers the class builds on: splitting and
 * joining lines, splitting an entry at '=', and case folding.
 */
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/IniText.h"
#include "platform/ProfileIni.h"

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
using Strings = std::vector<std::string>;

using ProfileIniTest = kgtest::FolderTest;

// Keys before any section header belong to no section, so "top" is not found even with an empty
// section name. Headers and names are trimmed and compared without case. Only the first section of
// a name is searched, which is why "later" in the second "[allgemein]" is missing.
TEST_F(ProfileIniTest, ReadingRules) {
    // Every line ends in CR LF. The two "Größe" headers differ only in their encoding, and they
    // stay two sections.
    ProfileIniFile ini(Make("top=outside\r\n"
                            "  [ Allgemein ]  \r\n"
                            "  LangName  =  Deutsch  \r\n"
                            "Quoted=\"  spaced  \"\r\n"
                            "Single='x'\r\n"
                            "Mixed=\"x'\r\n"
                            "Doubled=\"\"x\"\"\r\n"
                            "Lone=\"\r\n"
                            "Empty=\r\n"
                            "dup=first\r\n"
                            "DUP=second\r\n"
                            ";comment=1\r\n"
                            "  ; indented=2\r\n"
                            "no equals sign\r\n"
                            "[allgemein]\r\n"
                            "later=3\r\n"
                            "[Größe]\r\n"
                            "k=utf8\r\n"
                            "[Gr\xD6\xDF" "e]\r\n"
                            "k=ansi\r\n"));
    // One lookup and the string ReadString must return. The default "<def>" marks a lookup that
    // finds nothing.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // One pair of matching double or single quotes around the whole value is removed, and inner
    // spaces are kept. Mismatched quotes or a lone quote stay as written. "GRÖSSE" misses because
    // folding does not turn ß into SS.
    const Case cases[] = {
        {"allgemein", "langname", "Deutsch"},
        {" ALLGEMEIN ", " LANGNAME ", "Deutsch"},
        {"Allgemein", "Quoted", "  spaced  "},
        {"Allgemein", "Single", "x"},
        {"Allgemein", "Mixed", "\"x'"},
        {"Allgemein", "Doubled", "\"x\""},
        {"Allgemein", "Lone", "\""},
        {"Allgemein", "Empty", ""},         // an empty value is a value
        {"Allgemein", "dup", "first"},      // the first of a duplicated key wins
        {"Allgemein", "later", "<def>"},    // in the second section of the same name
        {"Allgemein", ";comment", "<def>"}, // comments are never matched
        {"Allgemein", "; indented", "<def>"},
        {"Allgemein", "no equals sign", "<def>"},
        {"Allgemein", "top", "<def>"},
        {"", "top", "<def>"},
        {"GRÖSSE", "k", "<def>"},
        {"GRÖßE", "k", "utf8"},
        {"gr\xF6\xDF" "e", "k", "ansi"},
    };
    // The streamed section/key pair names the lookup that failed.
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.expected) << c.section << "/" << c.key;

    // SectionExists ignores case like ReadString does.
    EXPECT_TRUE(ini.SectionExists("ALLGEMEIN"));
    EXPECT_FALSE(ini.SectionExists("none"));
    // An empty value still counts as present, but a key found only in the second section of the
    // name does not.
    EXPECT_TRUE(ini.ValueExists("Allgemein", "empty"));
    EXPECT_FALSE(ini.ValueExists("Allgemein", "later"));
    // Each section name is listed once, in file order, spelled as its first header. "[allgemein]"
    // adds no entry, while the two encodings give two.
    EXPECT_EQ(ini.ReadSections(), (Strings{"Allgemein", "Größe", "Gr\xD6\xDF" "e"}));
    // Keys come from the first section only, spelled as written, and "DUP" is left out because
    // "dup" came first. Comments and lines without '=' are not keys.
    EXPECT_EQ(ini.ReadSection("allgemein"),
              (Strings{"LangName", "Quoted", "Single", "Mixed", "Doubled", "Lone", "Empty", "dup"}));
    // Each entry joins the key with its unquoted value by '=', for the same keys as ReadSection.
    EXPECT_EQ(ini.ReadSectionValues("allgemein"),
              (Strings{"LangName=Deutsch", "Quoted=  spaced  ", "Single=x", "Mixed=\"x'", "Doubled=\"x\"",
                       "Lone=\"", "Empty=", "dup=first"}));
    EXPECT_TRUE(ini.ReadSection("none").empty());
}

// Parsing takes an optional sign, then decimal or 0x hex digits, and stops at the first other
// character; quotes are removed first. A value out of 32-bit range gives the default, but hex up
// to 0xFFFFFFFF wraps, so it reads -1. "0x" with no digits reads 0, while a bare "-" gives the
// default.
TEST_F(ProfileIniTest, ReadInteger) {
    struct Case {
        const char* value;
        int expected; // with default -99
    };
    const Case cases[] = {
        {"42", 42},
        {"12abc", 12}, // leading digits count, as with the profile functions
        {"0x1F", 31},
        {"0X1fz", 31},
        {"-0x10", -16},
        {"+5", 5},
        {"-7", -7},
        {"\"8\"", 8},
        {"abc", -99},
        {"", -99},
        {"-", -99},
        {"0x", 0},
        {"0xZ", 0},
        {"1.9", 1},
        {"0xFFFFFFFF", -1},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", -99},
        {"99999999999999999999", -99},
        {"0x100000000", -99},
    };
    // One [N] section with a numbered key per case, so case i is read back as NumberedName("k",
    // i).
    std::string text = "[N]\r\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += kgtest::NumberedName("k", i) + "=" + cases[i].value + "\r\n";
    ProfileIniFile ini(Make(text));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger("N", kgtest::NumberedName("k", i), -99), cases[i].expected) << cases[i].value;
    EXPECT_EQ(ini.ReadInteger("N", "missing", -99), -99);
    // k0 holds "42", and any non-zero integer reads as true.
    EXPECT_TRUE(ini.ReadBool("N", "k0", false));
    EXPECT_FALSE(ini.ReadBool("N", "k11", true)); // "0x" reads as 0
    EXPECT_TRUE(ini.ReadBool("N", "k8", true));   // "abc" gives the default
}

// Each case starts from the given bytes, or from no file, and checks the exact bytes after a
// single WriteString. A new section goes after exactly one blank line. A new key goes after the
// section's last line and before the blank lines that close it. The output is always CR LF.
TEST_F(ProfileIniTest, WritePlacement) {
    struct Case {
        const char* name;
        const char* before; // null: no file
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // Take "[A]\r\na=1\r\n\r\n\r\n[B]\r\n" with section "a": the section matches without case, and
    // "k=v" lands right after "a=1", ahead of both blank lines. In the replace case, "K = 1"
    // becomes "k=9", so the name is written as the call spells it. The second "k=2" is left as it
    // was.
    const Case cases[] = {
        {"new file", nullptr, "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"new section after one empty line", "[A]\r\na=1\r\n", "S", "k", "v", "[A]\r\na=1\r\n\r\n[S]\r\nk=v\r\n"},
        {"no second empty line", "[A]\r\na=1\r\n\r\n", "S", "k", "v", "[A]\r\na=1\r\n\r\n[S]\r\nk=v\r\n"},
        {"new key before the empty lines closing its section", "[A]\r\na=1\r\n\r\n\r\n[B]\r\n", "a", "k", "v",
         "[A]\r\na=1\r\nk=v\r\n\r\n\r\n[B]\r\n"},
        {"new key into an empty section", "[A]\r\n\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n\r\n[B]\r\n"},
        {"replaces the first of a duplicated key in place", "[A]\r\nK = 1\r\nk=2\r\nz=3\r\n", "a", "k", "9",
         "[A]\r\nk=9\r\nk=2\r\nz=3\r\n"},
        {"comments and lines without = are kept", "; head\r\n[A]\r\n;k=old\r\njunk\r\n", "A", "k", "v",
         "; head\r\n[A]\r\n;k=old\r\njunk\r\nk=v\r\n"},
        {"mixed line ends become CR LF", "[A]\ra=1\nb=2\r\n", "A", "b", "3", "[A]\r\na=1\r\nb=3\r\n"},
        {"names trimmed, value as given", "[A]\r\n", " A ", " k ", " v ", "[A]\r\nk= v \r\n"},
    };
    for (const auto& c : cases) {
        // A case with bytes writes them to w.ini first. A case without them names a file that does
        // not exist, so the write must create it.
        const std::string path = c.before ? Make(c.before, "w.ini") : Path("new.ini");
        // A new object per case, so nothing read for an earlier case carries over.
        ProfileIniFile ini(path);
        EXPECT_TRUE(ini.WriteString(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ReadFileBytes(path), c.after) << c.name;
    }
}

// Sequences of writes and removals give exactly the bytes they always gave,
// written one by one or in one update.
TEST_F(ProfileIniTest, WriteSequencesKeepTheirBytes) {
    struct Op {
        char kind; // 'w' write, 'd' delete key, 'e' erase section
        const char* section;
        const char* key;
        const char* value;
    };
    struct Case {
        const char* name;
        std::string before;
        std::vector<Op> ops;
        std::string after;
    };
    // The ops hold c_str() pointers into these strings. All 200 names are pushed before the first
    // pointer is taken, because a later push_back could reallocate the vector and leave earlier
    // pointers dangling.
    std::vector<std::string> keys; // the ops point into it
    // In "delete, then write the same and other keys", deleting b and then writing d and b puts
    // both at the section's end, d before b, and not at b's old place. After a is deleted, c is
    // replaced where it stands and ends up first.
    std::vector<Case> cases = {
        {"new section behind lines outside any section", "top=1\r\n", {{'w', "S", "k", "v"}},
         "top=1\r\n\r\n[S]\r\nk=v\r\n"},
        {"new section behind a closing blank line", "top=1\r\n\r\n", {{'w', "S", "k", "v"}}, "top=1\r\n\r\n[S]\r\nk=v\r\n"},
        {"keys into the first of several sections",
         "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n",
         {{'w', "A", "x", "1"}, {'w', "A", "y", "2"}, {'w', "B", "z", "3"}, {'w', "a", "W", "4"}},
         "[A]\r\na=1\r\nx=1\r\ny=2\r\nW=4\r\n\r\n[B]\r\nb=1\r\nz=3\r\n"},
        {"replace in place, new keys into the first section of a duplicated name",
         "[A]\r\nk=1\r\n[a]\r\nk=2\r\n",
         {{'w', "a", "K", "3"}, {'w', "A", "n", "4"}, {'w', "A", "k", "3"}},
         "[A]\r\nk=3\r\nn=4\r\n[a]\r\nk=2\r\n"},
        {"deleting a duplicated key removes every line of it",
         "[A]\r\nk=1\r\nx=0\r\nK=2\r\n;k=c\r\n",
         {{'d', "A", "k", ""}, {'w', "A", "k", "5"}},
         "[A]\r\nx=0\r\n;k=c\r\nk=5\r\n"},
        {"delete, then write the same and other keys",
         "[A]\r\na=1\r\nb=2\r\nc=3\r\n\r\n[B]\r\n",
         {{'d', "A", "b", ""}, {'w', "A", "d", "4"}, {'w', "A", "b", "5"}, {'d', "A", "a", ""}, {'w', "A", "c", "6"}},
         "[A]\r\nc=6\r\nd=4\r\nb=5\r\n\r\n[B]\r\n"},
        {"last section emptied by deletes, then a new section", "[A]\r\na=1\r\n",
         {{'d', "A", "a", ""}, {'w', "S", "k", "v"}}, "[A]\r\n\r\n[S]\r\nk=v\r\n"},
        {"blank line left behind the deleted key", "[A]\r\na=1\r\n\r\n",
         {{'d', "A", "a", ""}, {'w', "S", "k", "v"}}, "[A]\r\n\r\n[S]\r\nk=v\r\n"},
        {"erasing a duplicated section takes all of it, then written anew",
         "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n[ a ]\r\nx=1\r\n",
         {{'e', "a", "", ""}, {'w', "A", "k", "v"}, {'e', "none", "", ""}},
         "[B]\r\nb=1\r\n\r\n[A]\r\nk=v\r\n"},
        {"erase the last section, a new one behind the one before", "[A]\r\na=1\r\n[B]\r\nb=1\r\n",
         {{'e', "B", "", ""}, {'w', "C", "c", "1"}}, "[A]\r\na=1\r\n\r\n[C]\r\nc=1\r\n"},
        {"byte-order mark and case of non-ASCII names", "\xEF\xBB\xBF[Größe]\r\n",
         {{'w', "GRÖßE", "k", "v"}, {'w', "Gr\xF6\xDF" "e", "k", "w"}},
         "\xEF\xBB\xBF[Größe]\r\nk=v\r\n\r\n[Gr\xF6\xDF" "e]\r\nk=w\r\n"},
        {"deleting a key that is not there changes nothing", "[A]\r\na=1\r\n",
         {{'d', "A", "b", ""}, {'d', "B", "a", ""}, {'w', "A", "a", "1"}}, "[A]\r\na=1\r\n"},
    };
    // Many deletions (the removed lines are squeezed out on the way), then writes.
    {
        // There are 200 keys in [A], followed by a blank line and [B]. Three of every four keys
        // are deleted by their upper-case "K" spelling, which matches without case. New keys with
        // the "K" spelling are then written, one for every fourth index starting at 1. The
        // expected bytes are the surviving lower-case keys in order, then the new keys, and then
        // the untouched blank line and [B].
        Case many{"many deletions then writes", "[A]\r\n", {}, "[A]\r\n"};
        for (int i = 0; i < 200; ++i)
            many.before += kgtest::NumberedName("k", static_cast<std::size_t>(i)) + "=" + std::to_string(i) + "\r\n";
        many.before += "\r\n[B]\r\nb=1\r\n";
        for (int i = 0; i < 200; ++i)
            keys.push_back(kgtest::NumberedName("K", static_cast<std::size_t>(i)));
        for (int i = 0; i < 200; ++i)
            if (i % 4 != 0)
                many.ops.push_back({'d', "A", keys[static_cast<std::size_t>(i)].c_str(), ""});
        for (int i = 0; i < 200; i += 4)
            many.after += kgtest::NumberedName("k", static_cast<std::size_t>(i)) + "=" + std::to_string(i) + "\r\n";
        for (int i = 1; i < 200; i += 4) {
            many.ops.push_back({'w', "A", keys[static_cast<std::size_t>(i)].c_str(), "n"});
            many.after += kgtest::NumberedName("K", static_cast<std::size_t>(i)) + "=n\r\n";
        }
        many.after += "\r\n[B]\r\nb=1\r\n";
        cases.push_back(std::move(many));
    }
    // Every case runs twice on freshly written bytes: once saving after each op, and once inside a
    // single update. Both runs must leave the same bytes.
    for (const Case& c : cases) {
        for (bool batched : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (batched ? ", batched" : ", one by one"));
            const std::string path = Make(c.before, "seq.ini");
            ProfileIniFile ini(path);
            if (batched)
                ini.BeginUpdate();
            for (const Op& op : c.ops) {
                bool ok = false;
                if (op.kind == 'w')
                    ok = ini.WriteString(op.section, op.key, op.value);
                else if (op.kind == 'd')
                    ok = ini.DeleteKey(op.section, op.key);
                else
                    ok = ini.EraseSection(op.section);
                // Every op reports success, including a delete of an absent key and the erasing of
                // an absent section.
                EXPECT_TRUE(ok) << op.kind << " " << op.section << "/" << op.key;
            }
            if (batched) {
                EXPECT_TRUE(ini.EndUpdate());
            }
            // The check is on the bytes on disk, not on what the object reads back.
            EXPECT_EQ(ReadFileBytes(path), c.after);
        }
    }
}

// WriteInteger writes decimal and WriteBool writes 1 or 0, and each is added at the end of the
// first [A].
TEST_F(ProfileIniTest, IntegerAndBoolWritesAndRemovals) {
    const std::string path = Make("[A]\r\nk=1\r\n[B]\r\nk=1\r\nK=2\r\nx=3\r\n\r\n[b]\r\nk=4\r\n[C]\r\nc=5\r\n");
    ProfileIniFile ini(path);
    EXPECT_TRUE(ini.WriteInteger("A", "n", -12));
    EXPECT_TRUE(ini.WriteBool("A", "t", true));
    EXPECT_TRUE(ini.WriteBool("A", "f", false));
    EXPECT_EQ(ini.ReadInteger("A", "n", 0), -12);
    // Every line of the key goes, so that no duplicate comes to light.
    EXPECT_TRUE(ini.DeleteKey("b", "K"));
    // DeleteKey("b", "K") went to the first section of that name, "[B]", and removed both "k=1"
    // and "K=2". Lookups also search that first section only, so the "k=4" in "[b]" is not found.
    EXPECT_FALSE(ini.ValueExists("B", "k"));
    EXPECT_EQ(ini.ReadString("B", "x", ""), "3");
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=1\r\nn=-12\r\nt=1\r\nf=0\r\n[B]\r\nx=3\r\n\r\n[b]\r\nk=4\r\n[C]\r\nc=5\r\n");
    // Every section of the name goes.
    EXPECT_TRUE(ini.EraseSection("B"));
    EXPECT_FALSE(ini.SectionExists("b"));
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=1\r\nn=-12\r\nt=1\r\nf=0\r\n[C]\r\nc=5\r\n");
    // Nothing to remove, nothing written.
    EXPECT_TRUE(ini.DeleteKey("none", "k"));
    EXPECT_TRUE(ini.EraseSection("none"));
}

// These names could not be read back as the same entry: empty or blank names, '=' in a key, a key
// that starts with ';' or sits in brackets, and a line break in a name or value. Each is refused,
// and the file keeps its bytes.
TEST_F(ProfileIniTest, UnreadableEntriesAreRefused) {
    const std::string path = Make("[A]\r\nk=1\r\n");
    ProfileIniFile ini(path);
    const std::pair<const char*, const char*> bad[] = {
        {"", "k"}, {"A", ""}, {"A", "  "}, {"A", "a=b"}, {"A", ";k"}, {"A", "[k]"}, {"A\nB", "k"}, {"A", "k\rj"},
    };
    for (const auto& [section, key] : bad)
        EXPECT_FALSE(ini.WriteString(section, key, "v")) << section << "/" << key;
    EXPECT_FALSE(ini.WriteString("A", "k", "two\r\nlines"));
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=1\r\n");
}

// Without an open update, each write saves the file at once. Updates nest, so only the EndUpdate
// that closes the outermost BeginUpdate saves, while reads already see the pending changes.
TEST_F(ProfileIniTest, WritesReachTheDiskAtOnceUnlessBatched) {
    const std::string path = Path();
    ProfileIniFile ini(path);
    EXPECT_TRUE(ini.WriteString("A", "k", "1"));
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=1\r\n");

    ini.BeginUpdate();
    EXPECT_TRUE(ini.WriteString("A", "k", "2"));
    ini.BeginUpdate();
    EXPECT_TRUE(ini.WriteString("B", "x", "3"));
    EXPECT_TRUE(ini.EndUpdate()); // still inside the outer update
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=1\r\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=2\r\n\r\n[B]\r\nx=3\r\n");

    // An update left open still reaches the disk.
    {
        // Flush saves while the update stays open. The write of "5" after it still reaches the
        // disk once the object goes out of scope with its update still open.
        ProfileIniFile other(path);
        other.BeginUpdate();
        EXPECT_TRUE(other.WriteString("A", "k", "4"));
        EXPECT_TRUE(other.Flush());
        EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=4\r\n\r\n[B]\r\nx=3\r\n");
        EXPECT_TRUE(other.WriteString("A", "k", "5"));
    }
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=5\r\n\r\n[B]\r\nx=3\r\n");
}

// Two objects on one file: each sees the other's writes, and neither writes
// its stale lines over them.
TEST_F(ProfileIniTest, TwoObjectsOnOneFile) {
    // First's write of y must keep second's x, and second's z must keep y. So each write starts
    // from the file as it is now, not from lines the object read earlier.
    const std::string path = Make("[A]\r\nk=0\r\n");
    ProfileIniFile first(path);
    ProfileIniFile second(path);
    EXPECT_TRUE(second.WriteString("A", "x", "1"));
    EXPECT_EQ(first.ReadString("A", "x", ""), "1");
    EXPECT_TRUE(first.WriteString("A", "y", "2"));
    EXPECT_TRUE(second.WriteString("A", "z", "3"));
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=0\r\nx=1\r\ny=2\r\nz=3\r\n");

    // Changed or removed behind the objects' backs.
    WriteFileBytes(path, "[A]\r\nk=changed by hand\r\n");
    EXPECT_EQ(first.ReadString("A", "k", ""), "changed by hand");
    fs::remove(path);
    EXPECT_EQ(first.ReadString("A", "k", "gone"), "gone");
    WriteFileBytes(path, "[A]\r\nk=back\r\n");
    first.Reload();
    EXPECT_EQ(first.ReadString("A", "k", ""), "back");
}

// Reads, deletes and erases on a missing file, an empty update and a Flush all succeed. None of
// them creates the file.
TEST_F(ProfileIniTest, ReadingNeverCreatesTheFile) {
    const std::string path = Path("missing.ini");
    {
        ProfileIniFile ini(path);
        EXPECT_EQ(ini.ReadString("A", "k", "d"), "d");
        EXPECT_EQ(ini.ReadInteger("A", "k", 3), 3);
        EXPECT_TRUE(ini.ReadSections().empty());
        EXPECT_TRUE(ini.DeleteKey("A", "k"));
        EXPECT_TRUE(ini.EraseSection("A"));
        ini.BeginUpdate();
        EXPECT_TRUE(ini.EndUpdate());
        EXPECT_TRUE(ini.Flush());
    }
    EXPECT_FALSE(fs::exists(path));
}

// The path lies under a plain file, so it cannot be created, and every save returns false.
TEST_F(ProfileIniTest, FailedWritesAreReported) {
    WriteFileBytes(dir / "plainfile", "x");
    ProfileIniFile underFile(Path("plainfile/settings.ini"));
    EXPECT_FALSE(underFile.WriteString("A", "k", "v"));
    EXPECT_FALSE(underFile.Flush());
    // A later write tries again with everything that is pending.
    EXPECT_FALSE(underFile.WriteInteger("A", "n", 1));
    underFile.BeginUpdate();
    // Inside an update nothing is saved, so the write returns true and EndUpdate reports the
    // failure.
    EXPECT_TRUE(underFile.WriteString("A", "k", "w"));
    EXPECT_FALSE(underFile.EndUpdate());

    // A folder at the path is neither read nor replaced.
    fs::create_directory(dir / "folder.ini");
    // A folder at the path reads as a missing file, and only defaults come back.
    ProfileIniFile folder(Path("folder.ini"));
    EXPECT_EQ(folder.ReadString("A", "k", "d"), "d");
    EXPECT_FALSE(folder.WriteString("A", "k", "v"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
}

TEST_F(ProfileIniTest, DamagedAndBinaryInput) {
    // A byte-order mark is skipped and kept; NUL bytes and stray bytes stay in their lines.
    const std::string path = Make("\xEF\xBB\xBF[A]\r\nk=a\0b\r\n\xFF\xFE=\x80\r\n[unclosed\r\nj=1\r\n"s);
    ProfileIniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "k", ""), "a\0b"s);
    EXPECT_EQ(ini.ReadString("A", "\xFF\xFE", ""), "\x80");
    // "[unclosed" has no closing bracket, so "j=1" stays in [A].
    EXPECT_EQ(ini.ReadString("A", "j", ""), "1"); // "[unclosed" is no section line
    EXPECT_TRUE(ini.WriteString("A", "n", "2"));
    // The new key goes after "j=1", and every other byte, the mark included, is kept as it was.
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF[A]\r\nk=a\0b\r\n\xFF\xFE=\x80\r\n[unclosed\r\nj=1\r\nn=2\r\n"s);

    // A fixed seed makes the 200 random files the same on every run.
    std::mt19937 rng(11);
    const char alphabet[] = "[]=;\"'\r\n \t\0aA\xC3\x84\xFF";
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        const int n = static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i)
            bytes += (round % 2) ? static_cast<char>(rng()) : alphabet[rng() % (sizeof alphabet - 1)];
        ProfileIniFile bin(Make(bytes, "bin.ini"));
        Strings sections = bin.ReadSections();
        // Adding "a" makes the loop also visit the section written below.
        sections.push_back("a");
        for (const std::string& s : sections) {
            for (const std::string& k : bin.ReadSection(s))
                (void)bin.ReadInteger(s, k, 0);
            (void)bin.ReadSectionValues(s);
        }
        // Whatever bytes came before, a write must succeed and read back.
        EXPECT_TRUE(bin.WriteString("a", "b", "c"));
        EXPECT_EQ(bin.ReadString("a", "b", ""), "c");
        // front() is the first listed section, or "a" when the file had none.
        EXPECT_TRUE(bin.EraseSection(sections.front()));
    }
}

// CR LF, a lone CR and a lone LF each end a line, and "\n\r" counts as two ends with an empty line
// between. A final line end adds no empty line. The byte-order mark counts only when all three
// bytes lead.
TEST(IniTextTest, SplitLines) {
    struct Case {
        std::string bytes;
        Strings lines;
        bool bom;
    };
    const Case cases[] = {
        {"", {}, false},
        {"\r\n", {""}, false},
        {"a", {"a"}, false},
        {"a\r\n", {"a"}, false},
        {"a\n\nb", {"a", "", "b"}, false},
        {"a\r\rb\r", {"a", "", "b"}, false},
        {"a\n\rb", {"a", "", "b"}, false},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}, false},
        {"\xEF\xBB\xBF", {}, true},
        {"\xEF\xBB\xBFx\r\n", {"x"}, true},
        {"\xEF\xBBx", {"\xEF\xBBx"}, false},
        {"n\0l\r\n"s, {"n\0l"s}, false},
    };
    for (const auto& c : cases) {
        // The vector starts non-empty and the flag starts opposite to the expected one, so the
        // call must replace both.
        Strings lines{"stale"};
        bool bom = !c.bom;
        SplitIniLines(c.bytes, lines, &bom);
        EXPECT_EQ(lines, c.lines) << c.bytes;
        EXPECT_EQ(bom, c.bom) << c.bytes;
    }
    // Every line gets CR LF, the last one too. With the flag set, the mark is written even when
    // there are no lines.
    EXPECT_EQ(JoinIniLines({"a", "", "b"}, false), "a\r\n\r\nb\r\n");
    EXPECT_EQ(JoinIniLines({}, true), "\xEF\xBB\xBF");
}

// The shared split takes no quotes off and knows no comments: those rules
// belong to the profile class only (the system's own class keeps both).
TEST(IniTextTest, EntrySplit) {
    // The name is the text before the first '=' and the value the text after it, both trimmed. A
    // line without '=' gives an empty name and value.
    struct Case {
        const char* line;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"  a  =  b ", "a", "b"}, {"a=b=c", "a", "b=c"}, {"=v", "", "v"},          {"k=", "k", ""},
        {"noequals", "", ""},     {"", "", ""},          {";c = 1", ";c", "1"},     {"q=\"x\"", "q", "\"x\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniEntryName(c.line), c.name) << c.line;
        EXPECT_EQ(IniEntryValue(c.line), c.value) << c.line;
    }
}

// Letters fold in ASCII, in UTF-8 and in the single-byte spelling marked in the comments, but the
// two spellings never match each other.
TEST(IniTextTest, CaseFolding) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"Allgemein", "ALLGEMEIN", true},
        {"Größe", "GRÖßE", true},                  // UTF-8
        {"Gr\xF6\xDF" "e", "GR\xD6\xDF" "E", true}, // Windows-1252
        {"\xC3\xA0", "\xC3\x80", true},           // à À
        {"\xC3\xB7", "\xC3\x97", false},          // ÷ is not the lower case of ×
        {"Größe", "Gr\xF6\xDF" "e", false},         // not across encodings
        {"a", "ab", false},
        {"[x]", "[X]", true},
        {"a\0b"s, "A\0B"s, true},
    };
    // IniFoldCase must agree with IniEqualNoCase on every pair.
    for (const auto& c : cases) {
        EXPECT_EQ(IniEqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(IniFoldCase(c.a) == IniFoldCase(c.b), c.equal) << c.a << " / " << c.b;
    }
    // Trimming removes spaces, tabs, CR, control bytes and NUL at both ends, and keeps the inner
    // space.
    EXPECT_EQ(IniTrim(" \t\r\x01 x y \0"s), "x y");
}

} // namespace
