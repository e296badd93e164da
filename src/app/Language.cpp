/*
 * Keeps the current language's texts and looks them up by name without regard to case.
 * LangConstants holds the "name=value" lines of the language file's $CONSTANTS section; a
 * lowercase index maps each name to its first line and is rebuilt whenever it no longer matches
 * the list. GetLangText unescapes the found value and falls back to the key itself, and the
 * FormatLangText helpers feed that text to WideFormat. The rest maps the POSIX locale to a
 * Windows-style language ID, reads the language settings and sets collation from them.
 */
#include "app/Language.h"

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/LanguageMenu.h"
#include "platform/IniFiles32.h"
#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "platform/TextUtils.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/Product.h"
#include "platform/ProfileIni.h"
#include "platform/WideFormat.h"

// Filled by LoadLangConstants; lookups notice changes to it through the index checks.
std::vector<WideString> LangConstants;
std::string CurrentLangName;
int CurrentLangID = 1033;

namespace {

// First line of each name (folded to lower case) in LangConstants. The index
// remembers which list it was built for (place, size, first and last line),
// so a list that was replaced or resized behind its back is indexed again.
struct LangIndex {
    std::unordered_map<WideString, std::size_t> firstLine;
    const WideString* builtFor = nullptr;
    std::size_t builtSize = 0;
    // Hash of the first and last line at build time; it catches a list refilled with the same size
    // in the same buffer.
    std::size_t endsHash = 0;
    bool valid = false;
};

std::size_t EndsHash() {
    if (LangConstants.empty()) return 0;
    std::hash<WideString> h;
    // Middle lines are not covered, so FindConstantLine also checks the line the index gives it.
    return h(LangConstants.front()) * 31 + h(LangConstants.back());
}

LangIndex& Index() {
    static LangIndex index;
    return index;
}

WideStringView LineName(const WideString& line) {
    auto eq = line.find(u'=');
    return eq == WideString::npos ? WideStringView(line) : WideStringView(line).substr(0, eq);
}

void BuildIndex() {
    LangIndex& ix = Index();
    ix.firstLine.clear();
    ix.firstLine.reserve(LangConstants.size());
    for (std::size_t i = 0; i < LangConstants.size(); ++i) {
        const WideString& line = LangConstants[i];
        // A line without "=" has no value and names nothing.
        if (line.find(u'=') == WideString::npos) continue;
        // emplace does nothing for a name already present, so a later duplicate never hides the
        // first.
        ix.firstLine.emplace(WideLower(LineName(line)), i); // keeps the first line of a name
    }
    // The buffer address, size and end hash identify the list this index was built for.
    ix.builtFor = LangConstants.data();
    ix.builtSize = LangConstants.size();
    ix.endsHash = EndsHash();
    ix.valid = true;
}

bool IndexCurrent() {
    const LangIndex& ix = Index();
    return ix.valid && ix.builtFor == LangConstants.data() && ix.builtSize == LangConstants.size() &&
           ix.endsHash == EndsHash();
}

// Folds only the name side, character by character, so no lowercase copy of the line is made.
bool SameFolded(WideStringView name, const WideString& folded) {
    if (name.size() != folded.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (WideCharLower(name[i]) != folded[i]) return false;
    return true;
}

// The value of the first line whose name equals the key without regard to case.
const WideString* FindConstantLine(WideStringView key, std::size_t* valueStart) {
    // An empty list finds nothing and skips the index check.
    if (LangConstants.empty()) return nullptr;
    if (!IndexCurrent()) BuildIndex();
    WideString folded = WideLower(key);
    // The first try uses the index as it is; if the line it points to is gone or renamed, the
    // index is rebuilt and tried once more, and a second miss is final.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = Index().firstLine.find(folded);
        if (it == Index().firstLine.end()) return nullptr;
        // The index may point past the end of a list that shrank in place.
        if (it->second < LangConstants.size()) {
            const WideString& line = LangConstants[it->second];
            if (SameFolded(LineName(line), folded)) {
                *valueStart = line.find(u'=') + 1;
                return &line;
            }
        }
        BuildIndex(); // the list changed in place; look again once
    }
    return nullptr;
}

// The user's locale for messages, as POSIX names it ("de_DE.UTF-8").
std::string& UserLocaleOverride() {
    static std::string name;
    return name;
}

std::string UserLocaleName() {
    if (!UserLocaleOverride().empty()) return UserLocaleOverride();
    // POSIX precedence: LC_ALL, then LC_MESSAGES, then LANG; a variable that is set but empty is
    // skipped.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "C";
}

struct LanguageInfo {
    const char* code;
    int primary;       // Windows primary language identifier
    const char* name;  // English name of the language
};

// UserLanguage falls back to the first entry, so English must stay first; "nb" and "no" share a
// primary, and ApplyLanguageCollation picks "nb" because it comes first.
const LanguageInfo kLanguages[] = {
    {"en", 0x09, "English"},    {"de", 0x07, "German"},     {"fr", 0x0C, "French"},
    {"es", 0x0A, "Spanish"},    {"it", 0x10, "Italian"},    {"nl", 0x13, "Dutch"},
    {"pl", 0x15, "Polish"},     {"pt", 0x16, "Portuguese"}, {"da", 0x06, "Danish"},
    {"sv", 0x1D, "Swedish"},    {"nb", 0x14, "Norwegian"},  {"no", 0x14, "Norwegian"},
    {"fi", 0x0B, "Finnish"},    {"cs", 0x05, "Czech"},      {"sk", 0x1B, "Slovak"},
    {"hu", 0x0E, "Hungarian"},  {"ru", 0x19, "Russian"},    {"tr", 0x1F, "Turkish"},
    {"el", 0x08, "Greek"},      {"sl", 0x24, "Slovenian"},  {"hr", 0x1A, "Croatian"},
    {"ro", 0x18, "Romanian"},   {"bg", 0x02, "Bulgarian"},  {"uk", 0x22, "Ukrainian"},
    {"lt", 0x27, "Lithuanian"}, {"lv", 0x26, "Latvian"},    {"et", 0x25, "Estonian"},
    {"ja", 0x11, "Japanese"},   {"zh", 0x04, "Chinese"},
};

// Sub-language numbers of the territories that differ from the default (1).
struct TerritoryInfo {
    const char* code;
    const char* territory;
    int sub;
};

const TerritoryInfo kTerritories[] = {
    {"en", "GB", 2}, {"en", "AU", 3}, {"en", "CA", 4}, {"en", "NZ", 5}, {"en", "IE", 6},
    {"de", "CH", 2}, {"de", "AT", 3}, {"de", "LU", 4}, {"de", "LI", 5},
    {"fr", "BE", 2}, {"fr", "CA", 3}, {"fr", "CH", 4}, {"fr", "LU", 5},
    {"es", "ES", 3}, {"es", "MX", 2},
    {"it", "CH", 2}, {"nl", "BE", 2}, {"pt", "PT", 2}, {"sv", "FI", 2},
    {"zh", "CN", 2}, {"zh", "SG", 4}, {"zh", "HK", 3},
};

// Returns the table entry for the locale's language and writes its sub-language to sub.
const LanguageInfo& UserLanguage(int* sub) {
    std::string lang, territory;
    SplitLocaleName(UserLocaleName(), lang, territory);
    for (const auto& l : kLanguages) {
        if (lang != l.code) continue;
        *sub = 1;
        // Example: the language "de" with the territory "AT" gives sub 3; "de" with an unlisted
        // territory keeps 1.
        for (const auto& t : kTerritories)
            if (lang == t.code && territory == t.territory) *sub = t.sub;
        return l;
    }
    *sub = 1; // "C", "POSIX" and languages without an entry: US English
    return kLanguages[0];
}

bool IsPlainLangName(const std::string& name) {
    // A name without separators stays in the program folder, since ".lng" is appended to it.
    return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

WideString KeyText(std::string_view key) { return Utf8ToWide(key); }

WideString FormatKey(std::string_view key, std::initializer_list<FormatArg> args) {
    // An empty key yields empty text without formatting.
    if (key.empty()) return WideString();
    return WideFormat(GetLangText(key), args);
}

} // namespace

WideString UnescapeLangText(WideStringView text) {
    WideString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // A backslash at the very end, or before any other character, is kept as it stands.
        if (c == u'\\' && i + 1 < text.size()) {
            char16_t next = text[i + 1];
            char16_t replacement = 0;
            switch (next) {
            case u'\\': replacement = u'\\'; break;
            case u'n': replacement = u'\n'; break;
            case u'r': replacement = u'\r'; break;
            // Example: the escapes turn "a\~b\n" into "a=b" followed by a newline.
            case u'~': replacement = u'='; break;
            default: break;
            }
            if (replacement) {
                out.push_back(replacement);
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    // The placeholder is replaced after unescaping, and only when present, so most texts skip the
    // extra copy.
    static const WideString placeholder = u"%programname%";
    if (out.find(placeholder) == WideString::npos) return out;
    return WideReplaceText(out, placeholder, AsciiToWide(ProductDisplayName));
}

WideString GetLangText(std::string_view key) {
    if (key.empty()) return WideString();
    WideString wkey = KeyText(key);
    std::size_t valueStart = 0;
    const WideString* line = FindConstantLine(wkey, &valueStart);
    // A name with an empty value counts as not found and falls back to the key.
    if (line && valueStart < line->size()) return UnescapeLangText(WideStringView(*line).substr(valueStart));
    // A key is rarely anything to unescape: then it is the text as it stands, without a copy.
    if (wkey.find(u'\\') == WideString::npos && wkey.find(u'%') == WideString::npos) return wkey;
    return UnescapeLangText(wkey);
}

WideString FormatLangTextI(std::string_view key, long long a) { return FormatKey(key, {a}); }

namespace {

// Count texts and their forms for one.
struct OneForm {
    const char* key;
    const char* one;
};
const OneForm kOneForms[] = {
    {LANG_KEY("XProblemsFound"), LANG_KEY("1ProblemFound")},
    {LANG_KEY("xPersonen"), LANG_KEY("1Person")},
    {LANG_KEY("xPersonsLoaded"), LANG_KEY("1PersonLoaded")},
    {LANG_KEY("HitListXPersons"), LANG_KEY("HitList1Person")},
    {LANG_KEY("xSearchWordsLoaded"), LANG_KEY("1SearchWordLoaded")},
    {LANG_KEY("xEntriesNotExported"), LANG_KEY("1EntryNotExported")},
    {LANG_KEY("xTextsNotReplaced"), LANG_KEY("1TextNotReplaced")},
    {LANG_KEY("xHitsKeptAtJoins"), LANG_KEY("1HitKeptAtJoin")},
    {LANG_KEY("xRecordsCopiedForHits"), LANG_KEY("1RecordCopiedForHits")},
    {LANG_KEY("xOccurrencesReplaced"), LANG_KEY("1OccurrenceReplaced")},
    {LANG_KEY("xTextsShortenedInFile"), LANG_KEY("1TextShortenedInFile")},
    {LANG_KEY("SharesFoundAgain"), LANG_KEY("SharesFoundAgain1Person")},
    {LANG_KEY("XGenerationen"), LANG_KEY("1Generation")},
    {LANG_KEY("XBytes"), LANG_KEY("1Byte")},
};

} // namespace

std::string_view LangCountKey(std::string_view key, long long count) {
    // Only a count of exactly 1 switches; 0 and negative counts keep the plural key.
    if (count != 1) return key;
    for (const OneForm& f : kOneForms)
        if (key == f.key) return f.one;
    return key;
}

WideString FormatLangCount(std::string_view key, long long count) {
    // Example: ("xPersonen", 1) formats "1Person" with 1, while ("xPersonen", 5) formats
    // "xPersonen" with 5.
    return FormatLangTextI(LangCountKey(key, count), count);
}
WideString FormatLangTextII(std::string_view key, long long a, long long b) { return FormatKey(key, {a, b}); }
WideString FormatLangTextIII(std::string_view key, long long a, long long b, long long c) {
    return FormatKey(key, {a, b, c});
}
WideString FormatLangTextS(std::string_view key, const WideString& a) { return FormatKey(key, {a}); }
WideString FormatLangTextSI(std::string_view key, const WideString& a, long long b) { return FormatKey(key, {a, b}); }
WideString FormatLangTextIS(std::string_view key, long long a, const WideString& b) { return FormatKey(key, {a, b}); }
WideString FormatLangTextSII(std::string_view key, const WideString& a, long long b, long long c) {
    return FormatKey(key, {a, b, c});
}
WideString FormatLangTextSSI(std::string_view key, const WideString& a, const WideString& b, long long c) {
    return FormatKey(key, {a, b, c});
}
WideString FormatLangTextISS(std::string_view key, long long a, const WideString& b, const WideString& c) {
    return FormatKey(key, {a, b, c});
}
WideString FormatLangTextSS(std::string_view key, const WideString& a, const WideString& b) {
    return FormatKey(key, {a, b});
}
WideString FormatLangTextSSS(std::string_view key, const WideString& a, const WideString& b, const WideString& c) {
    return FormatKey(key, {a, b, c});
}

std::string GetLangFilePath(const std::string& langName) {
    // The name comes from the settings file; it names a file beside the
    // program and never a path elsewhere.
    if (!IsPlainLangName(langName)) return std::string();
    return JoinPath(ProgramFolder(), langName + ".lng");
}

// For code that edits LangConstants in place in a way the size and end hash cannot notice.
void ReindexLangConstants() { BuildIndex(); }

std::vector<WideString> ShippedLangTexts(std::string_view key) {
    // The constants of every shipped file by name (folded to lower case), the
    // files in menu order; kept for the folder they were read from.
    struct Shipped {
        std::string folder;
        bool read = false;
        std::unordered_map<WideString, std::vector<WideString>> texts;
    };
    // The cache is static and guarded by the mutex; it is read again when the program folder
    // changes.
    static std::mutex mutex;
    static Shipped shipped;
    const std::string folder = ProgramFolder();
    const std::lock_guard<std::mutex> lock(mutex);
    if (!shipped.read || shipped.folder != folder) {
        // Resets the whole cache, so texts from another folder never mix in.
        shipped = Shipped{folder, true, {}};
        std::vector<std::string> files;
        ListFiles(files, JoinPath(folder, "*.lng"));
        std::vector<WideString> lines;
        for (const std::string& file : files) {
            lines.clear();
            ReadIniFileSectionW(JoinPath(folder, file), "$CONSTANTS", lines);
            std::unordered_set<WideString> seen; // the first line of a name counts, as in GetLangText
            for (const WideString& line : lines) {
                const std::size_t eq = line.find(u'=');
                if (eq == WideString::npos) continue;
                WideString name = WideLower(WideStringView(line).substr(0, eq));
                if (!seen.insert(name).second) continue;
                // Each file adds at most one text per name, in the order ListFiles returns the
                // files.
                shipped.texts[std::move(name)].push_back(UnescapeLangText(WideStringView(line).substr(eq + 1)));
            }
        }
    }
    const auto it = shipped.texts.find(WideLower(KeyText(key)));
    // A copy is returned, so nothing refers into the cache once the lock is released.
    return it == shipped.texts.end() ? std::vector<WideString>() : it->second;
}

void LoadLangConstants(const std::string& langName) {
    // Cleared first, so a missing or unusable name leaves an empty list, and the index is rebuilt
    // to match either way.
    LangConstants.clear();
    std::string path = GetLangFilePath(langName);
    if (!path.empty() && FileExists(path)) {
        TIniFile32 file(path);
        ReadIniSectionW(file, "$CONSTANTS", LangConstants);
    }
    BuildIndex();
}

std::string UserDefaultLanguageName() {
    int sub = 1;
    return UserLanguage(&sub).name;
}

int UserDefaultLangID() {
    int sub = 1;
    const LanguageInfo& l = UserLanguage(&sub);
    // The sub-language sits from bit 10 up and the primary below: "de" with sub 3 gives 3 << 10 |
    // 0x07 = 3079, and "en" with sub 1 gives 1033, the starting CurrentLangID.
    return (sub << 10) | l.primary;
}

void SetUserLanguageForTesting(std::string_view localeName) { UserLocaleOverride() = std::string(localeName); }

void ReadLanguageSettings() {
    // Read without forWriting, so no per-user file is created or copied; a missing per-user file
    // falls back to the program folder's file.
    ProfileIniFile settings(GetSettingsFilePath(false));
    // A first start takes the language the menu will show, so that defaults
    // read from the language file before it is applied are in that language.
    StartLanguage start{UserDefaultLanguageName(), UserDefaultLangID()};
    // StartLanguageFor runs only when no language name has been stored yet.
    if (!settings.ValueExists("Allgemein", "LangName")) start = StartLanguageFor(start.id, start.name);
    CurrentLangName = settings.ReadString("Allgemein", "LangName", start.name);
    CurrentLangID = LangIDFromText(settings.ReadString("Allgemein", "LangID", std::to_string(start.id)));
    ApplyLanguageCollation();
}

void ApplyLanguageCollation() {
    // The low 10 bits hold the primary language; example: 3079 & 0x3FF = 7, which selects "de".
    const int primary = CurrentLangID & 0x3FF;
    for (const auto& l : kLanguages)
        if (l.primary == primary) return SetCollationLanguage(l.code);
    // An ID whose primary is not in the table collates as US English.
    SetCollationLanguage("en_US");
}

WideString ReadLangConstant(std::string_view key) {
    // Reads the settings and the language file anew on each call instead of LangConstants, so it
    // works before any language is loaded.
    ReadLanguageSettings();
    std::string path = GetLangFilePath(CurrentLangName);
    WideString wkey = KeyText(key);
    if (path.empty() || !FileExists(path)) return wkey;
    TIniFile32 file(path);
    WideString text = UnescapeLangText(DecodeStoredText(file.ReadString("$CONSTANTS", key, key)));
    // A missing file or an empty value gives the key itself.
    return text.empty() ? wkey : text;
}

void InitLanguageUnit() {
    LangConstants.clear();
    // Builds the index for the empty list, so IndexCurrent holds until the list changes.
    BuildIndex();
}

void FinalizeLanguageUnit() {
    LangConstants.clear();
    LangConstants.shrink_to_fit();
    LangIndex& ix = Index();
    ix.firstLine.clear();
    // Marked invalid so that a lookup after this builds the index again.
    ix.valid = false;
}
