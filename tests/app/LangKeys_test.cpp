// The shipped language files against the code: every message key that the
// code looks up must have a text in every shipped language, and the languages
// must agree on their keys and on the format markers of each text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "platform/IniFiles32.h"

namespace {

namespace fs = std::filesystem;

// The shipped languages, by file base name under lang/. The missing-key test checks every entry
// here; the parse test loads the same two by name as well.
const char* const kShippedLanguages[] = {"English", "Deutsch"};

// Resolves the repository root from the test environment's source directory. If that is empty, it
// climbs three levels from this file's path: tests/app, then tests, then the root.
fs::path SourceRoot() {
    fs::path root = kgtest::SourceDir();
    if (root.empty()) root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    return root;
}

// Folds ASCII letters only, so bytes of UTF-8 sequences stay unchanged. The cast to unsigned char
// keeps bytes above 127 from reaching tolower as negative values. Keys are compared
// case-insensitively by folding both sides through this.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The source without its comments; string and character literals stay.
std::string StripComments(const std::string& src) {
    // Literals are copied verbatim, so a "//" inside a string is not taken for a comment.
    std::string out;
    out.reserve(src.size());
    for (std::size_t i = 0; i < src.size();) {
        char c = src[i];
        // The scan stops before the newline, so the line structure of the output matches the
        // input.
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            std::size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 2;
            out.push_back(' ');
        } else if (c == '"' || c == '\'') {
            // A backslash copies the following character too, so \" does not end the literal. A
            // literal left open ends at the line's end.
            out.push_back(c);
            for (++i; i < src.size() && src[i] != c && src[i] != '\n'; ++i) {
                out.push_back(src[i]);
                if (src[i] == '\\' && i + 1 < src.size()) out.push_back(src[++i]);
            }
            // Copies the closing quote, or the newline that ended an unclosed literal, and steps
            // past it.
            if (i < src.size()) out.push_back(src[i++]);
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// The literal keys passed to the lookups and to LANG_KEY.
std::vector<std::string> KeysUsedIn(const std::string& source) {
    // Group 1 is the function name and group 2 the raw contents of the first argument, with
    // escapes unresolved. Only a literal first argument matches, so a call with a variable such as
    // GetLangText(key) is ignored. The \b keeps longer identifiers from matching. Inside a string,
    // GetLangText(\"Quoted\") has a backslash after the parenthesis and so does not match.
    static const std::regex call(
        R"(\b(GetLangText|FormatLangText(?:I|II|III|S|SI|IS|SII|SSI|ISS|SS|SSS)|ReadLangConstant|FormatLangCount|LangCountKey|LANG_KEY)\s*\(\s*"((?:[^"\\\n]|\\.)*)\")");
    std::vector<std::string> keys;
    const std::string text = StripComments(source);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
        if (!(*it)[2].str().empty()) keys.push_back((*it)[2].str());
    return keys;
}

// A key as the code spells it, with a file to name in the failure message.
struct UsedKey {
    std::string key;
    std::string where; // first file that uses it
};

// Walks src/ recursively and scans every .cpp and .h file. Keys are deduplicated by their folded
// form, and try_emplace keeps the spelling and file of the first visit. The directory order is
// unspecified, so that is the first file visited. The result comes out of a std::map, sorted by
// folded key.
std::vector<UsedKey> KeysUsedBySources() {
    std::map<std::string, UsedKey> found;
    const fs::path src = SourceRoot() / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        for (const std::string& key : KeysUsedIn(kgtest::ReadFileBytes(entry.path())))
            found.try_emplace(Lower(key), UsedKey{key, fs::relative(entry.path(), SourceRoot()).string()});
    }
    std::vector<UsedKey> keys;
    for (auto& [folded, used] : found) keys.push_back(used);
    return keys;
}

// The $CONSTANTS section of one shipped file as the ini reader returns it, plus the repeated and
// empty keys found while loading it.
struct LangFile {
    std::string langName;
    std::string langId;
    std::map<std::string, WideString> constants; // folded key -> value (first line)
    std::vector<std::string> duplicates;
    std::vector<std::string> emptyValues;
};

// Reads through the same ini reader the program uses. Keys are folded, so "Hello" and "HELLO" land
// on one entry.
LangFile LoadShipped(const std::string& name) {
    LangFile f;
    TIniFile32 ini((SourceRoot() / "lang" / (name + ".lng")).string());
    f.langName = ini.ReadString("General", "LangName", "");
    f.langId = ini.ReadString("General", "LangID", "");
    std::vector<WideString> lines;
    ReadIniSectionW(ini, "$CONSTANTS", lines);
    for (const WideString& line : lines) {
        auto eq = line.find(u'=');
        std::string key = Lower(WideToUtf8(line.substr(0, eq)));
        WideString value = line.substr(eq + 1);
        if (value.empty()) f.emptyValues.push_back(key);
        // emplace keeps the first value for a folded key; each later one is recorded as a
        // duplicate.
        if (!f.constants.emplace(key, value).second) f.duplicates.push_back(key);
    }
    return f;
}

// The arguments a text's markers take: (argument number, type) in a sorted list.
std::vector<std::pair<int, char>> MarkersOf(const WideString& text) {
    std::vector<std::pair<int, char>> markers;
    int next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') continue;
        std::size_t j = i + 1;
        // "%%" is a literal percent sign and takes no argument.
        if (j < text.size() && text[j] == u'%') {
            i = j;
            continue;
        }
        int number = -1;
        std::size_t k = j;
        int value = 0;
        bool digits = false;
        while (k < text.size() && text[k] >= u'0' && text[k] <= u'9') value = value * 10 + (text[k++] - u'0'), digits = true;
        // Digits followed by ':' are an explicit argument index. Digits without ':' are a width,
        // which the loops below skip again from j.
        if (digits && k < text.size() && text[k] == u':') {
            number = value;
            j = k + 1;
        }
        // Skips a left-align flag, then width and precision digits.
        if (j < text.size() && text[j] == u'-') ++j;
        while (j < text.size() && ((text[j] >= u'0' && text[j] <= u'9') || text[j] == u'.')) ++j;
        // A marker cut off by the end of the text ends the scan.
        if (j >= text.size()) break;
        // A non-ASCII character maps to 0 before tolower, so it is never taken for a type letter.
        char type = static_cast<char>(std::tolower(text[j] < 128 ? static_cast<int>(text[j]) : 0));
        // Any other letter takes no argument number, and the scan resumes right after the '%'.
        if (type != 'd' && type != 's' && type != 'u' && type != 'x') continue;
        // An unnumbered marker takes the number after the previous marker, so "%1:s %s" refers to
        // arguments 1 and 2.
        if (number < 0) number = next;
        next = number + 1;
        // 'u' and 'x' fold to 'd' because all three take an integer argument.
        markers.emplace_back(number, type == 's' ? 's' : 'd');
        i = j;
    }
    std::sort(markers.begin(), markers.end());
    markers.erase(std::unique(markers.begin(), markers.end()), markers.end());
    return markers;
}

// Keys given twice in one section: the reader takes only one of them.
std::vector<std::string> DuplicateKeysInSections(const std::string& bytes) {
    std::vector<std::string> duplicates;
    std::set<std::string> seen;
    std::string section;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // Drops the '\r' of CRLF line endings so Windows-written files give the same keys.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            section = Lower(line);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = section + Lower(line.substr(0, eq));
        if (!seen.insert(key).second) duplicates.push_back(key);
    }
    return duplicates;
}

// Every section of a language file: section -> key -> value, as written.
std::map<std::string, std::map<std::string, std::string>> Sections(const std::string& bytes) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string section;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            section = line;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) sections[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return sections;
}

// A text as the eye compares it: without accelerator marks, a closing "..."
// or ":" and surrounding blanks, in lower case.
std::string Compared(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    while (!text.empty() && (text.back() == '.' || text.back() == ':' || text.back() == ' ')) text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return Lower(text);
}

TEST(LangKeysTest, ScannerFindsLiteralKeysOutsideComments) {
    const std::string source = R"src(
        auto a = GetLangText("Alpha");
        auto b = FormatLangTextSI ( "Beta", name, 3);
        // GetLangText("InComment")
        /* ReadLangConstant("InBlock") */
        const char* table[] = {LANG_KEY("GEDCOM.ABT"), "NotAKey"};
        auto c = ReadLangConstant("Gamma");
        auto d = GetLangText(key);
        auto e = GetLangText("");
        auto f = "GetLangText(\"Quoted\")";
    )src";
    // Keys come in source order; the commented, variable, empty and quoted calls contribute
    // nothing.
    EXPECT_EQ(KeysUsedIn(source), (std::vector<std::string>{"Alpha", "Beta", "GEDCOM.ABT", "Gamma"}));
}

TEST(LangKeysTest, ShippedFilesParseAndAgree) {
    ASSERT_TRUE(fs::is_directory(SourceRoot() / "lang")) << SourceRoot();
    const LangFile en = LoadShipped("English");
    const LangFile de = LoadShipped("Deutsch");
    EXPECT_EQ(en.langName, "English");
    EXPECT_EQ(en.langId, "1033");
    EXPECT_EQ(de.langName, "Deutsch");
    EXPECT_EQ(de.langId, "1031");
    for (const LangFile* f : {&en, &de}) {
        EXPECT_FALSE(f->constants.empty()) << f->langName;
        EXPECT_TRUE(f->duplicates.empty()) << f->langName << ": " << ::testing::PrintToString(f->duplicates);
        EXPECT_TRUE(f->emptyValues.empty()) << f->langName << ": " << ::testing::PrintToString(f->emptyValues);
    }
    for (const char* name : kShippedLanguages) {
        // Reads the raw bytes to check what the ini reader would hide: the encoding and keys
        // repeated within a section.
        const std::string bytes = kgtest::ReadFileBytes(SourceRoot() / "lang" / (std::string(name) + ".lng"));
        EXPECT_TRUE(IsValidUtf8(bytes)) << name << ".lng is not UTF-8";
        EXPECT_TRUE(DuplicateKeysInSections(bytes).empty())
            << name << ".lng: " << ::testing::PrintToString(DuplicateKeysInSections(bytes));
    }

    std::vector<std::string> onlyEn, onlyDe, markerMismatch;
    // Keys are folded on both sides. Markers are compared only for keys present in both files.
    for (const auto& [key, value] : en.constants) {
        auto it = de.constants.find(key);
        if (it == de.constants.end()) onlyEn.push_back(key);
        else if (MarkersOf(value) != MarkersOf(it->second)) markerMismatch.push_back(key);
    }
    for (const auto& [key, value] : de.constants)
        if (!en.constants.count(key)) onlyDe.push_back(key);
    EXPECT_TRUE(onlyEn.empty()) << "only in English.lng: " << ::testing::PrintToString(onlyEn);
    EXPECT_TRUE(onlyDe.empty()) << "only in Deutsch.lng: " << ::testing::PrintToString(onlyDe);
    EXPECT_TRUE(markerMismatch.empty()) << "format markers differ: " << ::testing::PrintToString(markerMismatch);
}

TEST(LangKeysTest, NoGermanTextIsLeftAsTheEnglishOne) {
    // Words that are the same in both languages.
    const std::set<std::string> same = {"ok", "info", "name", "format", "cm", "%", "standard", "normal", "sepia",
                                        "person", "in", "april", "august", "september", "november", "xml", "gedml",
                                        "gedcom xml 6.0", "extras", "?", "version", "bitmaps|*.bmp", "%s bytes",
                                        "1 person", "1 byte", "rest", "status", "details",
                                        // file formats by their own names
                                        "amipro", "html", "tex/latex", "microsoft word", "rich text format",
                                        "enhanced metafile", "windows metafile", "bitmap", "gif image",
                                        "portable network graphic"};
    // Compares every section, not only $CONSTANTS, so form and menu texts are covered as well.
    const auto en = Sections(kgtest::ReadFileBytes(SourceRoot() / "lang" / "English.lng"));
    const auto de = Sections(kgtest::ReadFileBytes(SourceRoot() / "lang" / "Deutsch.lng"));
    std::vector<std::string> untranslated;
    std::size_t compared = 0;
    for (const auto& [section, keys] : en) {
        // [General] holds the file's name and identifier, which the parse test checks on its own.
        // Sections missing from the German file are skipped rather than reported here.
        if (section == "[General]" || !de.count(section)) continue;
        const auto& german = de.at(section);
        for (const auto& [key, value] : keys) {
            const auto it = german.find(key);
            if (it == german.end()) continue;
            ++compared;
            const std::string text = Compared(value);
            // An English text that reduces to nothing is skipped. The allowed list is matched in
            // its compared (folded) form.
            if (!text.empty() && Compared(it->second) == text && !same.count(text))
                untranslated.push_back(section + " " + key + "=" + it->second);
        }
    }
    // The lower bound fails the test if sections or keys stop lining up and almost nothing gets
    // compared.
    EXPECT_GT(compared, 700u); // the menu, every form and the messages
    EXPECT_TRUE(untranslated.empty()) << "Deutsch.lng keeps the English text:\n  "
                                      << ::testing::PrintToString(untranslated);
}

TEST(LangKeysTest, CountTextsTakeTheirFormForOne) {
    // Points the program folder at lang/ so that LoadLangConstants reads the shipped files.
    kgtest::ScopedPlatformFolders folders((SourceRoot() / "lang").string());
    InitLanguageUnit();
    struct Case {
        const char* lang;
        const char* key;
        long long count;
        const char* expected;
    } cases[] = {
        {"English", "XProblemsFound", 1, "1 problem found"},
        {"English", "XProblemsFound", 2, "2 problems found"},
        {"English", "XProblemsFound", 0, "0 problems found"},
        {"English", "HitListXPersons", 1, "Hit list: 1 person"},
        {"English", "xPersonsLoaded", 1, "1 person loaded."},
        {"English", "xPersonen", 1, "1 person"},
        {"English", "xPersonen", 11, "11 persons"},
        {"English", "XGenerationen", 1, "1 more generation"},
        {"Deutsch", "XProblemsFound", 1, "1 Problem gefunden"},
        {"Deutsch", "xSearchWordsLoaded", 1, "1 Suchbegriff geladen."},
        {"Deutsch", "xSearchWordsLoaded", 21, "21 Suchbegriffe geladen."},
        {"Deutsch", "GedcomLineTooLong", 1, "Zeile 1 ist länger als 255 Zeichen; sie wurde ganz gelesen."},
    };
    // Only a count of 1 takes the singular form; 0, 2, 11 and 21 all take the plural, in both
    // languages.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.key + " " + std::to_string(c.count));
        LoadLangConstants(c.lang);
        EXPECT_EQ(WideToUtf8(FormatLangCount(c.key, c.count)), c.expected);
    }
    // A count text given as a string (grouped digits) chooses its key the same way.
    LoadLangConstants("English");
    // LangCountKey picks the key from the numeric count, while the displayed number is passed
    // separately as an already grouped string.
    EXPECT_EQ(WideToUtf8(FormatLangTextS(LangCountKey("XBytes", 1), u"1")), "1 byte");
    EXPECT_EQ(WideToUtf8(FormatLangTextS(LangCountKey("XBytes", 1000), u"1,000")), "1,000 bytes");
    // The load's message of persons whose shares were found again, with their names after the count.
    const struct {
        const char* lang;
        long long count;
        const char* expected;
    } shares[] = {
        {"English", 1, "kept lines of 1 person stand for; they have been found again in the texts: Karl (1)"},
        {"English", 2, "kept lines of 2 persons stand for; they have been found again in the texts: Karl (1)"},
        {"Deutsch", 1, "Zeilen von 1 Person stehen; sie wurden in den Texten neu gesucht: Karl (1)"},
        {"Deutsch", 3, "Zeilen von 3 Personen stehen; sie wurden in den Texten neu gesucht: Karl (1)"},
    };
    for (const auto& c : shares) {
        SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.count));
        LoadLangConstants(c.lang);
        const std::string text =
            WideToUtf8(FormatLangTextIS(LangCountKey("SharesFoundAgain", c.count), c.count, u"Karl (1)"));
        // Only the end of the message is checked: the count and names sit in its tail.
        EXPECT_TRUE(text.ends_with(c.expected)) << text;
    }
    // Leaves English loaded before FinalizeLanguageUnit.
    LoadLangConstants("English");
    FinalizeLanguageUnit();
}

// Scans the whole source tree, hence the Slow suffix on the name.
TEST(LangKeysTest, EveryKeyTheCodeUsesHasATextInEveryShippedLanguageSlow) {
    const std::vector<UsedKey> used = KeysUsedBySources();
    // An empty result would make the loop below pass vacuously, e.g. when the source root is
    // wrong.
    ASSERT_FALSE(used.empty()) << "no lookups found below " << SourceRoot() / "src";
    for (const char* name : kShippedLanguages) {
        const LangFile file = LoadShipped(name);
        std::string missing;
        for (const UsedKey& k : used) {
            auto it = file.constants.find(Lower(k.key));
            // An empty value counts as missing because the lookup would then show the key itself.
            if (it == file.constants.end() || it->second.empty()) missing += "\n  " + k.key + " (" + k.where + ")";
        }
        EXPECT_TRUE(missing.empty()) << name << ".lng lacks keys used by the code:" << missing;
    }
}

TEST(LangKeysTest, ShippedTextsLookUpAsTheProgramShowsThem) {
    kgtest::ScopedPlatformFolders folders((SourceRoot() / "lang").string());
    InitLanguageUnit();
    LoadLangConstants("Deutsch");
    // The text must come back with the program name substituted and its \n escapes resolved into a
    // blank line.
    const std::string found = WideToUtf8(GetLangText("SafetyFileFound"));
    EXPECT_EQ(found.find("%programname%"), std::string::npos);
    // rfind at position 0 tests that the text starts with the program name.
    EXPECT_EQ(found.rfind("kinsgrove - Home Edition", 0), 0u) << found;
    EXPECT_NE(found.find("\n\nMöchten"), std::string::npos) << found;
    EXPECT_EQ(WideToUtf8(FormatLangTextS("CouldNotOpenFile", u"a.ahn")), "Die Datei a.ahn konnte nicht geöffnet werden.");
    EXPECT_EQ(WideToUtf8(GetLangText("GEDCOM.ABT")).substr(0, 3), "ca.");
    FinalizeLanguageUnit();
}

} // namespace
