// The bound on children per family and per parent: the count ahead of the
// import agrees with the children the import makes, line by line as the
// reader splits them; a file over the bound is refused with its message and
// leaves the family open as it was, whether the import replaces or adds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "files/GedcomChildLimit.h"
#include "files/GedcomImport.h"
#include "files/GedcomLines.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace {

// Every reference in its own case: "1 CHIL @C0@" ... for n children.
std::string ChildLines(int n, const char* prefix = "1 CHIL @C", const char* end = "@\n") {
    std::string s;
    for (int i = 0; i < n; ++i) s += prefix + std::to_string(i) + end;
    return s;
}

std::string FamilyOf(int children) {
    return "0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" + ChildLines(children) + "0 TRLR\n";
}

// "0 @C0@ INDI\n1 FAMC @F1@\n" ... for n persons who name their family themselves.
std::string ChildRecords(int n, const char* family = "@F1@", const char* prefix = "@C") {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string("0 ") + prefix + std::to_string(i) + "@ INDI\n1 FAMC " + family + "\n";
    return s;
}

// The children of a married couple linked only by their own FAMC lines.
std::string FamilyByChildLines(int children) {
    return "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n0 @I2@ INDI\n" + ChildRecords(children) +
           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n";
}

// UTF-8 text (letters of up to three bytes) in UTF-16 with its mark.
std::string Utf16(const std::string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        unsigned u = n == 1 ? b : n == 2 ? b & 0x1Fu : b & 0x0Fu;
        for (std::size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += n;
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// The key the count once told references apart by, and the hash by which
// it now finds their texts: eight bytes at a time, in upper case, each
// folded in by a mix that can be undone.
constexpr std::uint64_t kMixFactor = 0xff51afd7ed558ccdull;
std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= kMixFactor;
    return h ^ (h >> 33);
}
std::uint64_t Unmix(std::uint64_t h) {
    std::uint64_t inverse = kMixFactor; // Newton's steps to the inverse modulo 2^64
    for (int i = 0; i < 6; ++i) inverse *= 2 - kMixFactor * inverse;
    h ^= h >> 33;
    h *= inverse;
    return h ^ (h >> 33);
}
std::uint64_t UpperBlock(std::uint64_t w) {
    for (int k = 0; k < 8; ++k) {
        const auto c = static_cast<unsigned char>(w >> (8 * k));
        if (c >= 'a' && c <= 'z') w ^= std::uint64_t{0x20} << (8 * k);
    }
    return w;
}
std::uint64_t Block(std::string_view eight) {
    std::uint64_t w = 0;
    std::memcpy(&w, eight.data(), eight.size());
    return w;
}
std::uint64_t BlockKey(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) h = Mix(h ^ UpperBlock(Block(text.substr(at, 8))));
    if (at < text.size()) h = Mix(h ^ UpperBlock(Block(text.substr(at))) ^ 0x9e3779b97f4a7c15ull);
    return Mix(h * 0xc4ceb9fe1a85ec53ull);
}

// n references of 24 bytes that share one key: "@" and seven letters of
// their own, eight bytes that bring the mix back to one state, and the same
// last eight. The middle bytes are any but blanks, controls, "@" and small
// letters, so the file is one of the code page (CHAR ANSI).
std::vector<std::string> CollidingReferences(int n) {
    constexpr std::uint64_t state = 0x243f6a8885a308d3ull;
    std::vector<std::string> refs;
    for (std::uint64_t k = 0; static_cast<int>(refs.size()) < n; ++k) {
        std::string own = "@";
        for (std::uint64_t rest = k, i = 0; i < 7; ++i, rest /= 26) own += static_cast<char>('A' + rest % 26);
        const std::uint64_t h = Mix((0xcbf29ce484222325ull ^ 24) ^ UpperBlock(Block(own)));
        const std::uint64_t middle = Unmix(state) ^ h;
        std::string bytes(8, ' ');
        std::memcpy(bytes.data(), &middle, 8);
        const bool fit = std::all_of(bytes.begin(), bytes.end(), [](char ch) {
            const auto c = static_cast<unsigned char>(ch);
            return c > ' ' && c != 0x7F && c != '@' && !(c >= 'a' && c <= 'z');
        });
        if (fit) refs.push_back(own + bytes + "SHARED1@");
    }
    return refs;
}

// How the reader stores the lines of the text once it has opened it.
GedcomLineDecoding ReadersDecoding(const std::string& text) {
    GedcomLineReader reader;
    reader.OpenBytes(text);
    reader.DetectGedcomEncoding();
    return reader.LineDecoding();
}

struct OddFile {
    std::string text;
    int encoding;
};

// Families whose member lines come in the forms files give them, odd ones
// among them: blanks, tabs, tags in small letters and long forms, CR and LF
// alone and together, words after a pointer, pointers cut short, begun with
// "@@" or followed by it, bare words, lines repeated, references beyond ASCII
// (in UTF-8 files one reference in UTF-8 and in the code page) and references
// that shared a key, in UTF-8, the code page or UTF-16. Each
// child stands in one family and each family has a spouse, so the count's
// figures are exactly what the import links.
OddFile OddFamilies(std::uint32_t seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    const int encodings[] = {GedcomEncodingUtf8, GedcomEncodingAnsi, GedcomEncodingUtf16, GedcomEncodingUtf16Be};
    const int encoding = encodings[seed % 4];
    const bool ansi = encoding == GedcomEncodingAnsi;
    const char* const ends[] = {"\n", "\r\n", "\r"};
    const auto line = [&](std::string& out, const std::string& text) { out += text + ends[pick(3)]; };
    const auto small = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    const auto longForm = [](const std::string& tag) -> std::string {
        return tag == "CHIL" ? "CHILDREN" : tag == "HUSB" ? "HUSBAND" : tag == "FAMC" ? "FAMILY_CHILD" : tag;
    };
    // A line that names ref, in one of the forms the reader takes alike.
    const auto naming = [&](const std::string& tag, const std::string& ref) -> std::string {
        const bool pointer = ref.front() == '@';
        switch (pick(8)) {
        case 0: return "1  " + tag + "   " + ref + "  ";
        case 1: return "\t1\t" + tag + "\t" + ref + "\t";
        case 2: return "1 " + small(tag) + " " + small(ref);
        case 3: return "1 " + longForm(tag) + " " + ref;
        case 4: return "1 " + tag + " " + ref + (pointer ? "@" : ""); // "@@" is one "@"
        case 5: return "1 " + tag + " " + (tag == "FAMC" && pointer ? "@" : "") + ref; // a family line begun with "@@" too
        default: return "1 " + tag + " " + ref;
        }
    };
    // A line of the tag that names no one (no family for FAMC) though it gives ref.
    const auto namingNone = [&](const std::string& tag, const std::string& ref) -> std::string {
        switch (pick(tag == "FAMC" ? 4 : 5)) {
        case 0: return "1 " + tag + " " + ref + " born 1901";
        case 1: return "1 " + tag + "\t" + ref + "\tx";
        case 2: return "1 " + tag + " " + ref.substr(0, ref.size() - 1);
        case 3: return "1 " + tag;
        default: return "1 " + tag + " @" + ref; // begun with "@@": text
        }
    };
    // In UTF-8 a parent's or family's reference ends in an "é", which each
    // line gives in UTF-8 or as the code-page byte the import stores for it.
    const bool utf8 = encoding == GedcomEncodingUtf8;
    const auto spelt = [&](const std::string& ref) {
        return utf8 ? ref.substr(0, ref.size() - 1) + (pick(2) ? "\xC3\xA9@" : "\xE9@") : ref;
    };
    std::vector<std::string> shared = ansi ? CollidingReferences(6) : std::vector<std::string>();
    std::string records, families, late;
    for (int k = 0; k < 3; ++k)
        if (pick(2)) line(records, "0 @P" + std::to_string(k) + "@ INDI\n1 SEX M");
    bool couples[3][3] = {};
    const std::uint32_t nFamilies = 2 + pick(6);
    for (std::uint32_t f = 0; f < nFamilies; ++f) {
        const std::string fam = "@F" + std::to_string(f) + "@";
        line(families, "0 " + spelt(fam) + " FAM");
        std::uint32_t roles = 1 + pick(3); // husband, wife or both
        const std::uint32_t husband = pick(3), wife = pick(3);
        // A couple's second family would give its children twice in the
        // count of sibling entries, which errs on the safe side there.
        if (roles == 3 && std::exchange(couples[husband][wife], true)) roles = 1;
        if (pick(3) == 0) line(families, namingNone("HUSB", "@Z" + std::to_string(f) + "@"));
        if (roles & 1) line(families, naming("HUSB", spelt("@P" + std::to_string(husband) + "@")));
        if (pick(3) == 0) line(families, namingNone("WIFE", "@Y" + std::to_string(f) + "@"));
        if (roles & 2) line(families, naming("WIFE", spelt("@Q" + std::to_string(wife) + "@")));
        // A further spouse stays a line of the family.
        if ((roles & 1) && pick(4) == 0) line(families, naming("HUSB", "@P" + std::to_string(3 + pick(2)) + "@"));
        if (pick(4) == 0) line(families, "1 NOTE @C" + std::to_string(f) + "_0@ x");
        const std::uint32_t children = pick(9);
        for (std::uint32_t c = 0; c < children; ++c) {
            const std::string number = std::to_string(f) + "_" + std::to_string(c);
            std::string ref = "@C" + number + "@";
            const std::uint32_t kind = pick(8);
            if (kind == 0 && !shared.empty()) {
                ref = shared.back();
                shared.pop_back();
            } else if (kind == 1 && !ansi) {
                ref = "@C" + number + "\xC3\xA9@";
            } else if (kind == 2) {
                ref = "C" + number;
            }
            const bool bare = ref.front() != '@';
            const std::uint32_t how = bare ? 0 : pick(3); // its CHIL line, its own FAMC line, or both
            if (how != 1) {
                line(families, naming("CHIL", ref));
                if (pick(4) == 0) line(families, naming("CHIL", ref));
            }
            if (!bare && pick(4) == 0) line(families, namingNone("CHIL", ref));
            if (how != 0) {
                line(records, "0 " + ref + " INDI");
                if (pick(4) == 0) line(records, namingNone("FAMC", fam));
                line(records, naming("FAMC", spelt(fam)));
            }
        }
        // A FAMC line after its family's record links no one.
        if (pick(3) == 0) line(late, "0 @L" + std::to_string(f) + "@ INDI\n" + naming("FAMC", fam));
    }
    const std::string charset = ansi ? "ANSI" : encoding == GedcomEncodingUtf8 ? "UTF-8" : "UNICODE";
    const std::string text = "0 HEAD\n1 CHAR " + charset + "\n" + records + families + late + "0 TRLR\n";
    if (encoding == GedcomEncodingUtf16 || encoding == GedcomEncodingUtf16Be)
        return {Utf16(text, encoding == GedcomEncodingUtf16Be), encoding};
    return {text, encoding};
}

class GedcomChildLimitTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    gedcomtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
    void TearDown() override { gedcomtest::ClearImportedFamily(); }

    static GedcomImportResult Import(const std::string& text, int mode) {
        GedcomImportOptions o;
        o.mode = mode;
        o.bytes = text;
        return ReadGedcomImport(o);
    }
    // The most children any person of the family has.
    static int MostChildren() {
        int most = 0;
        for (const TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
            most = std::max(most, GetChildCount(p));
        return most;
    }
    // Every sibling entry of every person, empty ones too: what memory holds.
    static std::int64_t SiblingEntries() {
        std::int64_t entries = 0;
        for (const TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
            for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) ++entries;
        return entries;
    }
};

TEST_F(GedcomChildLimitTest, TheCountAheadIsTheImportsCountOfChildren) {
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
    struct Case {
        const char* what;
        std::string text;
        int children; // the most children of one parent, as the import makes them
        int encoding = GedcomEncodingUtf8;
    } cases[] = {
        {"one family", head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(3) + "0 TRLR\n", 3},
        {"tags and types in any case, long forms cut to four letters",
         head + "0 @F1@ family\n1 husband @I1@\n" + ChildLines(2, "1 child @C") + ChildLines(2, "1 Children @D") + "0 TRLR\n", 4},
        {"a father of two families, his reference in other cases",
         head + "0 @F1@ FAM\n1 HUSB @i1@\n1 WIFE @W1@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @W2@\n" +
             ChildLines(2, "1 CHIL @D") + "0 TRLR\n",
         5},
        {"two fathers apart",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I2@\n" + ChildLines(2, "1 CHIL @D") +
             "0 TRLR\n",
         3},
        {"deeper lines, empty references, other records and lines after the trailer",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL\n1 CHIL   \n" + ChildLines(2) + "1 NOTE x\n" + ChildLines(4, "2 CHIL @N") +
             "0 @F1X@ FAMX\n1 HUSB @I1@\n" + ChildLines(4, "1 CHIL @X") + "0 @I9@ INDI\n" + ChildLines(4, "1 CHIL @Y") +
             "0 TRLR\n0 @F2@ FAM\n1 HUSB @I1@\n" + ChildLines(4, "1 CHIL @Z") + "0 TRLR\n",
         2},
        {"a level two levels down is one level down",
         head + "0 @F1@ FAM\n3 HUSB @I1@\n" + ChildLines(2) + "0 TRLR\n", 2},
        {"the first child jumps down, the next stay below it",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n0 @F2@ FAM\n3 CHIL @C0@\n3 CHIL @C1@\n3 CHIL @C2@\n1 HUSB @I1@\n0 TRLR\n", 1},
        {"a continuation at its text's level goes one level down",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @C0@\n1 CONT x\n2 CHIL @C1@\n1 CHIL @C2@\n0 TRLR\n", 2},
        {"blanks, tabs, other separators, comments and empty lines",
         head + "0 @F1@ FAM\n\t1\tHUSB\t@I1@\n; 1 CHIL @X1@\n\n   \n  1  CHIL  @C0@  \n1_CHIL @C1@\n1 CHIL\t@C2@\n0 TRLR\n",
         3},
        {"lines a blank or tab away from the common form",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @C0@ \n1 CHILD @C1@\n1 CHIL\t@C2@\n1 chil @C3@\n" +
             "0 @\t@ FAM\n1 HUSB @I1@\n" + ChildLines(3, "1 CHIL @D") + "0 @F2@ FAM \n1 HUSB @I1@\n1 CHIL @C0@\n" +
             "0 @F\t3@ FAM\n1 HUSB @I1@\n1 CHIL @C4@\n0 TRLR\n",
         5},
        {"line ends CR, LF and both, zero bytes",
         head + "0 @F1@ FAM\r1 HUSB @I1@\r\n1 CHIL @C0@\n\r1 CH" + std::string(1, '\0') + "IL @C1@\r\r1 CHIL @C2@\n0 TRLR\n",
         3},
        {"a trailer before the header does not end the count",
         "0 TRLR\n" + head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(3) + "0 TRLR\n", 3},
        {"children by their own FAMC lines alone",
         head + "0 @I1@ INDI\n" + ChildRecords(3) + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n", 3},
        {"a child by its CHIL line and by its FAMC line, in any case, is one child",
         head + ChildRecords(2, "@f1@") + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(3) + "0 TRLR\n", 3},
        {"CHIL lines repeated, as merged files have them",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(3) + ChildLines(3) + ChildLines(3, "1 CHIL @c") + "0 TRLR\n", 3},
        {"FAMC lines after the family's record and of its own spouses link no child",
         head + "0 @I1@ INDI\n1 FAMC @F1@\n" + ChildRecords(2) + "0 @F1@ FAM\n1 HUSB @I1@\n0 @F2@ FAM\n1 HUSB @I9@\n" +
             ChildRecords(4, "@F1@", "@D") + "0 TRLR\n",
         2},
        {"FAMC lines of other records and at other levels",
         head + "0 @N1@ NOTE\n1 FAMC @F1@\n0 @I5@ INDI\n1 NAME x\n2 FAMC @F1@\n0 @I6@ INDI\n1 FAMC\n0 @I7@ INDI\n1 FAMILY_CHILD @F1@\n" +
             "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(1) + "0 TRLR\n",
         2},
        {"a person whose reference holds a blank",
         head + "0 @I 5@ INDI\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I 5@\n" + ChildLines(1) + "0 TRLR\n", 2},
        {"only the first husband is the children's father",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 HUSB @I2@\n" + ChildLines(2) + "0 @F2@ FAM\n1 HUSB @I2@\n" +
             ChildLines(2, "1 CHIL @D") + "0 TRLR\n",
         2},
        {"a child of two families of one father is one of his children",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @W1@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @W2@\n" +
             ChildLines(2) + "0 TRLR\n",
         3},
        {"a pointer with a word after it names no one: the husband after it is the father",
         head + "0 @F1@ FAM\n1 HUSB @Z1@ x\n1 HUSB @I1@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I1@\n" +
             ChildLines(2, "1 CHIL @D") + "0 TRLR\n",
         5},
        {"member lines that name no one: words after a pointer, a pointer cut short, text begun with \"@@\"",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(2) + ChildLines(3, "1 CHIL @D", "@ born 1901\n") +
             ChildLines(2, "1 CHIL\t@E", "@\tx\n") + ChildLines(2, "1 CHIL @G", "\n") + ChildLines(2, "1 CHIL @@H") +
             "0 TRLR\n",
         2},
        {"\"@@\" read as \"@\": after a pointer it names the person, in a family line the family",
         head + ChildRecords(2, "@@F1@") + "0 @F1@ FAM\n1 HUSB @I1@@\n" + ChildLines(1) + "0 @F2@ FAM\n1 HUSB @I1@\n" +
             ChildLines(2, "1 CHIL @D") + "0 TRLR\n",
         4},
        {"bare words name persons, apart from the pointers of the same letters",
         head + "0 @F1@ FAM\n1 HUSB I1\n1 CHIL C0\n1 CHIL @C0@\n1 CHIL c0\n0 @F2@ FAM\n1 HUSB @I1@\n" +
             ChildLines(1, "1 CHIL @D") + "0 TRLR\n",
         2},
        {"references of every length, in either case, pointers and bare words apart",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @A@\n1 CHIL @a@\n1 CHIL A\n1 CHIL @ABCDEFG@\n1 CHIL @ABCDEFGH@\n"
                "1 CHIL @abcdefgh@\n1 CHIL @ABCDEFGHI@\n1 CHIL @abcdefghi@\n1 CHIL ABCDEFGH\n1 CHIL abcdefgh\n"
                "1 CHIL ABCDEFGHI\n1 CHIL @ABCDEFGHIJKLMNOPQ@\n1 CHIL @ABCDEFGHIJKLMNOPq@\n0 TRLR\n",
         8},
        {"UTF-16 references told apart by their letters beyond ASCII",
         Utf16("0 HEAD\n1 CHAR UNICODE\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @C\xC3\xA9@\n1 CHIL @C\xC3\xA8@\n"
               "1 CHIL @C\xC3\xAA@\n1 CHIL @C\xC4\x81@\n1 CHIL @C\xE2\x82\xAC@\n1 CHIL @C\xC3\xA9@\n0 TRLR\n",
               false),
         5, GedcomEncodingUtf16},
        // A line that reads as UTF-8 is stored in the code page, one that does not keeps its bytes.
        {"a father in UTF-8 and as a code-page byte is one father",
         head + "0 @F1@ FAM\n1 HUSB @I\xC3\xA9@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I\xE9@\n" +
             ChildLines(2, "1 CHIL @D") + "0 TRLR\n",
         5},
        {"a family and a child named in UTF-8 and as code-page bytes by their FAMC and CHIL lines",
         head + ChildRecords(2, "@F\xE9@") + "0 @C\xC3\xA9@ INDI\n1 FAMC @F\xE9@\n0 @F\xC3\xA9@ FAM\n1 HUSB @I1@\n" +
             "1 CHIL @C\xE9@\n1 CHIL  @c\xE9@\n" + ChildLines(1) + "0 TRLR\n",
         3},
        {"a header that says ASCII: a father in UTF-8 and in the Windows code page is one father",
         "0 HEAD\n1 CHAR ASCII\n0 @F1@ FAM\n1 HUSB @I\xC3\xA9@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I\xE9@\n" +
             ChildLines(2, "1 CHIL @D") + "0 TRLR\n",
         5, GedcomEncodingOem},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(2) + "0 TRLR\n", 2},
        {"UTF-16", Utf16("0 HEAD\r\n1 CHAR UNICODE\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n" + ChildLines(3, "1 CHIL @C", "@\r\n") +
                             "0 TRLR\r\n", false),
         3, GedcomEncodingUtf16},
        {"UTF-16 big-endian",
         Utf16("0 HEAD\n1 CHAR UNICODE\n0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(4) + "0 TRLR\n", true), 4,
         GedcomEncodingUtf16Be},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Import(c.text, GedcomImportReplaceTo).code, 1);
        EXPECT_EQ(MostChildren(), c.children);
        // The count is given the reader's decoding, as the import gives it.
        const GedcomLineDecoding decoding = ReadersDecoding(c.text);
        EXPECT_EQ(decoding.encoding, c.encoding);
        GedcomChildFigures figures;
        EXPECT_EQ(CountGedcomChildren({}, c.text, decoding, c.children, {}, &figures), GedcomChildCount::Within);
        EXPECT_EQ(figures.mostChildren, c.children);
        EXPECT_EQ(CountGedcomChildren({}, c.text, decoding, c.children - 1), GedcomChildCount::TooMany);
        gedcomtest::ClearImportedFamily();
    }
}

TEST_F(GedcomChildLimitTest, TheSiblingEntriesAheadAreAtLeastThoseTheImportMakes) {
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
    struct Case {
        const char* what;
        std::string text;
        std::int64_t entries; // the sibling entries the import makes
        bool exact;           // the count ahead is the same
    } cases[] = {
        {"a couple's children", head + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" + ChildLines(4) + "0 TRLR\n", 12, true},
        {"a couple's children by their FAMC lines", FamilyByChildLines(5), 20, true},
        {"one parent's children", head + "0 @F1@ FAM\n1 WIFE @I2@\n" + ChildLines(3) + "0 TRLR\n", 6, true},
        {"a father of two wives: half siblings",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @W1@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @W2@\n" +
             ChildLines(2, "1 CHIL @D") + "0 TRLR\n",
         20, true},
        {"half siblings on both sides",
         head + "0 @F1@ FAM\n1 HUSB @H1@\n1 WIFE @W1@\n" + ChildLines(2) + "0 @F2@ FAM\n1 HUSB @H1@\n1 WIFE @W2@\n" +
             ChildLines(3, "1 CHIL @D") + "0 @F3@ FAM\n1 HUSB @H2@\n1 WIFE @W2@\n" + ChildLines(1, "1 CHIL @E") + "0 TRLR\n",
         2 * 4 + 3 * 5 + 1 * 3, true},
        {"children without parents have none", head + "0 @F1@ FAM\n" + ChildLines(4) + "0 TRLR\n", 0, true},
        {"a husband who is the wife too", head + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n" + ChildLines(3) + "0 TRLR\n", 0,
         true},
        // The father alone does not replace the father of the couple, so the count ahead is one more.
        {"a child in a later family of a father alone",
         head + "0 @F1@ FAM\n1 HUSB @H1@\n1 WIFE @W1@\n" + ChildLines(2) + "0 @F2@ FAM\n1 HUSB @H2@\n" + ChildLines(1) +
             ChildLines(1, "1 CHIL @D") + "0 TRLR\n",
         3, false},
        {"the same family twice",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" +
             ChildLines(3) + "0 TRLR\n",
         6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Import(c.text, GedcomImportReplaceTo).code, 1);
        EXPECT_EQ(SiblingEntries(), c.entries);
        GedcomChildFigures figures;
        EXPECT_EQ(CountGedcomChildren({}, c.text, GedcomEncodingUtf8, MaxChildrenOfOneParent, {c.entries, 0}, &figures),
                  c.exact ? GedcomChildCount::Within : GedcomChildCount::TooManySiblings);
        if (c.exact) {
            EXPECT_EQ(figures.siblingEntries, c.entries);
        } else {
            EXPECT_GT(figures.siblingEntries, c.entries);
        }
        if (c.entries > 0) {
            EXPECT_EQ(CountGedcomChildren({}, c.text, GedcomEncodingUtf8, MaxChildrenOfOneParent, {c.entries - 1, 0}),
                      GedcomChildCount::TooManySiblings);
        }
        gedcomtest::ClearImportedFamily();
    }
}

TEST_F(GedcomChildLimitTest, TheSiblingEntriesMayGrowWithThePersonsOfTheFile) {
    // Four persons of records (one twice), two more named only by the family:
    // twelve entries are a base of four and two for each person of a record.
    const std::string text = "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @C0@ INDI\n0 @c1@ INDI\n0 @I1@ INDI\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" + ChildLines(4) + "0 TRLR\n";
    GedcomChildFigures figures;
    EXPECT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, 4, {4, 2}, &figures), GedcomChildCount::Within);
    EXPECT_EQ(figures.persons, 4);
    EXPECT_EQ(figures.siblingEntries, 12);
    EXPECT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, 4, {3, 2}), GedcomChildCount::TooManySiblings);
    // The children's bound is told first.
    EXPECT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, 3, {3, 2}), GedcomChildCount::TooMany);
}

TEST_F(GedcomChildLimitTest, AFamilyWithoutParentsCountsItsChildrenToo) {
    const std::string text = "0 HEAD\n0 @F1@ FAM\n" + ChildLines(4) + "0 TRLR\n";
    EXPECT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, 4), GedcomChildCount::Within);
    EXPECT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, 3), GedcomChildCount::TooMany);
}

TEST_F(GedcomChildLimitTest, AFileIsCountedAcrossItsBlocksAsItsBytesAre) {
    // Over a megabyte, so that lines and line ends stand across the read's blocks.
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int f = 0; f < 4000; ++f)
        text += "0 @F" + std::to_string(f) + "@ FAM\r\n1 HUSB @I1@\r\n1 NOTE " + std::string(200, 'x') + "\r\n";
    text += "0 @G@ FAM\r\n1 HUSB @I2@\r\n" + ChildLines(30000, "1 CHIL @C", "@\r\n") + "0 TRLR\r\n";
    kgtest::TempDir dir;
    const std::string path = (dir.path() / "big.ged").string();
    kgtest::WriteFileBytes(path, text);
    // The siblings of so many children are bounded apart.
    const SiblingEntryBound siblings{std::int64_t{30000} * 30000, 0};
    EXPECT_EQ(CountGedcomChildren(path, {}, GedcomEncodingUtf8, 30000, siblings), GedcomChildCount::Within);
    EXPECT_EQ(CountGedcomChildren(path, {}, GedcomEncodingUtf8, 29999), GedcomChildCount::TooMany);
    EXPECT_EQ(CountGedcomChildren(path, {}, GedcomEncodingUtf8, 29999),
              CountGedcomChildren({}, text, GedcomEncodingUtf8, 29999));
}

TEST_F(GedcomChildLimitTest, AFamilyOverTheBoundIsRefusedAndTheFamilyOpenStays) {
    const std::string own = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Konrad /Zuse/\n1 FAMS @F1@\n"
                            "0 @I2@ INDI\n1 NAME Gisela /Zuse/\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n";
    // Two families at the bound: each alone imports, together their
    // children's sibling entries are more than the file's persons may hold.
    const std::string twoAtTheBound = "0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" +
                                      ChildLines(MaxChildrenOfOneParent) + "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n" +
                                      ChildLines(MaxChildrenOfOneParent, "1 CHIL @D") + "0 TRLR\n";
    const struct {
        const char* what;
        std::string text;
        const char* key;
        int number;
    } files[] = {
        {"children by CHIL lines", FamilyOf(MaxChildrenOfOneParent + 1), "TooManyChildrenInFamily", MaxChildrenOfOneParent},
        {"children by their own FAMC lines", FamilyByChildLines(MaxChildrenOfOneParent + 1), "TooManyChildrenInFamily",
         MaxChildrenOfOneParent},
        {"families too large together", twoAtTheBound, "TooManySiblingsInFile", 32},
    };
    const int modes[] = {GedcomImportReplace, GedcomImportAdd, GedcomImportReplaceTo};
    for (const auto& file : files) {
        for (const int mode : modes) {
            SCOPED_TRACE(file.what + std::string(" ") + std::to_string(mode));
            ASSERT_EQ(Import(own, GedcomImportReplaceTo).code, 1);
            CurrentFamilyFileName = "/somewhere/mine.ahn";
            SetModified(true);
            const std::string before = gedcomtest::ExportText();
            const TPerson* first = FamilyList;

            const GedcomImportResult r = Import(file.text, mode);
            EXPECT_EQ(r.code, GedcomImportRefused);
            ASSERT_EQ(r.messages.size(), 1u);
            EXPECT_EQ(std::string(r.messages[0].key), file.key);
            EXPECT_EQ(r.messages[0].number, file.number);
            EXPECT_EQ(FamilyList, first);
            EXPECT_EQ(gedcomtest::ExportText(), before);
            EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
            EXPECT_EQ(ModifiedFlag, 1);
            gedcomtest::ClearImportedFamily();
        }
    }
}

TEST_F(GedcomChildLimitTest, RepeatedChildLinesAreOneChildEach) {
    // Each child's CHIL line three times, as merged files have them, and its
    // own FAMC line: within the bound.
    const int children = MaxChildrenOfOneParent / 2;
    const std::string text = "0 HEAD\n1 CHAR UTF-8\n" + ChildRecords(children) + "0 @F1@ FAM\n1 HUSB @I1@\n" +
                             ChildLines(children) + ChildLines(children) + ChildLines(children) + "0 TRLR\n";
    ASSERT_EQ(Import(text, GedcomImportReplaceTo).code, 1);
    EXPECT_EQ(MostChildren(), children);
}

TEST_F(GedcomChildLimitTest, WhatTheImportTakesItsOwnExportGivesBack) {
    const struct {
        const char* what;
        std::string text;
        bool taken;
    } files[] = {
        {"at the bound by FAMC lines", FamilyByChildLines(MaxChildrenOfOneParent), true},
        {"over the bound by FAMC lines", FamilyByChildLines(MaxChildrenOfOneParent + 1), false},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        const GedcomImportResult r = Import(file.text, GedcomImportReplaceTo);
        EXPECT_EQ(r.code, file.taken ? 1 : GedcomImportRefused);
        if (r.code == 1) {
            const int children = MostChildren();
            const std::int64_t siblings = SiblingEntries();
            const std::string exported = gedcomtest::ExportText();
            gedcomtest::ClearImportedFamily();
            ASSERT_EQ(Import(exported, GedcomImportReplaceTo).code, 1);
            EXPECT_EQ(MostChildren(), children);
            EXPECT_EQ(SiblingEntries(), siblings);
        }
        gedcomtest::ClearImportedFamily();
    }
}

TEST_F(GedcomChildLimitTest, TheFatherIsWhomTheImportTakesForOne) {
    // A hundred families of thirty children of one father, named after a
    // line that names no one, or alone: the father of 3,000 children either way.
    std::string decoyed = "0 HEAD\n1 CHAR UTF-8\n";
    std::string plain = decoyed;
    for (int f = 0; f < 100; ++f) {
        const std::string family = "0 @F" + std::to_string(f) + "@ FAM\n";
        const std::string children = ChildLines(30, ("1 CHIL @C" + std::to_string(f) + "_").c_str());
        decoyed += family + "1 HUSB @Z" + std::to_string(f) + "@ x\n1 HUSB @I1@\n" + children;
        plain += family + "1 HUSB @I1@\n" + children;
    }
    for (const std::string& text : {decoyed + "0 TRLR\n", plain + "0 TRLR\n"}) {
        SCOPED_TRACE(text.size());
        GedcomChildFigures figures;
        ASSERT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, MaxChildrenOfOneParent, {}, &figures),
                  GedcomChildCount::TooMany);
        EXPECT_EQ(figures.mostChildren, 3000);
        EXPECT_EQ(Import(text, GedcomImportReplaceTo).code, GedcomImportRefused);
    }
}

TEST_F(GedcomChildLimitTest, LinesThatLinkNoChildCountForNone) {
    const std::string text = "0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" +
                             ChildLines(MaxChildrenOfOneParent + 1, "1 CHIL @I", "@ x\n") + ChildLines(2) + "0 TRLR\n";
    GedcomChildFigures figures;
    EXPECT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, MaxChildrenOfOneParent, {}, &figures),
              GedcomChildCount::Within);
    EXPECT_EQ(figures.mostChildren, 2);
    ASSERT_EQ(Import(text, GedcomImportReplaceTo).code, 1);
    EXPECT_EQ(MostChildren(), 2);
}

TEST_F(GedcomChildLimitTest, ReferencesThatShareAKeyAreToldApartByTheirText) {
    const std::vector<std::string> refs = CollidingReferences(MaxChildrenOfOneParent + 100);
    ASSERT_EQ(std::count_if(refs.begin(), refs.end(), [&](const std::string& r) { return BlockKey(r) == BlockKey(refs[0]); }),
              static_cast<std::ptrdiff_t>(refs.size()));
    const auto family = [&](std::size_t children) {
        std::string text = "0 HEAD\n1 CHAR ANSI\n0 @F1@ FAM\n1 HUSB @I1@\n";
        for (std::size_t i = 0; i < children; ++i) text += "1 CHIL " + refs[i] + "\n";
        // The same fathers of two families, and two fathers apart.
        text += "0 @F2@ FAM\n1 HUSB " + refs[0] + "\n" + ChildLines(3, "1 CHIL @D") + "0 @F3@ FAM\n1 HUSB " + refs[0] +
                "\n" + ChildLines(2, "1 CHIL @E") + "0 @F4@ FAM\n1 HUSB " + refs[1] + "\n" + ChildLines(4, "1 CHIL @G");
        return text + "0 TRLR\n";
    };
    const std::string some = family(40);
    GedcomChildFigures figures;
    EXPECT_EQ(CountGedcomChildren({}, some, GedcomEncodingAnsi, 40, {}, &figures), GedcomChildCount::Within);
    EXPECT_EQ(figures.mostChildren, 40);
    ASSERT_EQ(Import(some, GedcomImportReplaceTo).code, 1);
    EXPECT_EQ(MostChildren(), 40);
    EXPECT_EQ(figures.siblingEntries, SiblingEntries());
    gedcomtest::ClearImportedFamily();

    const std::string all = family(refs.size());
    ASSERT_EQ(CountGedcomChildren({}, all, GedcomEncodingAnsi, MaxChildrenOfOneParent, {}, &figures),
              GedcomChildCount::TooMany);
    EXPECT_EQ(figures.mostChildren, MaxChildrenOfOneParent + 100);
    EXPECT_EQ(Import(all, GedcomImportReplaceTo).code, GedcomImportRefused);
}

TEST_F(GedcomChildLimitTest, TheCountAheadAndTheImportFindTheSameInOddFiles) {
    for (std::uint32_t seed = 1; seed <= 64; ++seed) {
        SCOPED_TRACE(seed);
        const OddFile file = OddFamilies(seed);
        ASSERT_EQ(Import(file.text, GedcomImportReplaceTo).code, 1);
        const GedcomLineDecoding decoding = ReadersDecoding(file.text);
        EXPECT_EQ(decoding.encoding, file.encoding);
        GedcomChildFigures figures;
        EXPECT_EQ(CountGedcomChildren({}, file.text, decoding, MaxChildrenOfOneParent, {}, &figures),
                  GedcomChildCount::Within);
        EXPECT_EQ(figures.mostChildren, MostChildren());
        EXPECT_EQ(figures.siblingEntries, SiblingEntries());
        gedcomtest::ClearImportedFamily();
    }
}

TEST_F(GedcomChildLimitTest, AFamilyAtTheBoundImports) {
    const GedcomImportResult r = Import(FamilyOf(MaxChildrenOfOneParent), GedcomImportReplaceTo);
    ASSERT_EQ(r.code, 1);
    EXPECT_EQ(MostChildren(), MaxChildrenOfOneParent);
    const TPerson* child = FamilyList;
    while (child && !child->Father) child = child->Next;
    ASSERT_TRUE(child);
    EXPECT_EQ(GetSiblingCount(child), MaxChildrenOfOneParent - 1);
}

// The count gives the FAMC lines whose PEDI says the person is no child by
// birth, read as the reader splits the lines: the common form and any other,
// a PEDI of birth in any case, and no line below another than the FAMC.
TEST_F(GedcomChildLimitTest, TheLinksNotByBirthAreThoseTheReaderReads) {
    struct Case {
        const char* what;
        std::string records;
        std::vector<std::string> links; // "family person"
    };
    const Case cases[] = {
        {"the common form", "0 @I1@ INDI\n1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F2@\n", {"@F1@ @I1@"}},
        {"blanks and a long reference", "0 @Kind1@ INDI\n  1   FAMC   @ADOPTIVE_PARENTS@ \n 2 PEDI  foster \n",
         {"@ADOPTIVE_PARENTS@ @Kind1@"}},
        {"the second link of two", "0 @I1@ INDI\n1 FAMC @F1@\n2 NOTE n\n3 CONT m\n1 FAMC @F2@\n2 PEDI step\n",
         {"@F2@ @I1@"}},
        {"by birth", "0 @I1@ INDI\n1 FAMC @F1@\n2 PEDI Birth\n1 FAMC @F2@\n2 PEDI BIRTH\n", {}},
        {"below another line", "0 @I1@ INDI\n1 FAMC @F1@\n2 NOTE n\n3 PEDI adopted\n1 FAMS @F2@\n2 PEDI adopted\n", {}},
        {"in a family record", "0 @F1@ FAM\n1 FAMC @F2@\n2 PEDI adopted\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "0 HEAD\n1 CHAR UTF-8\n" + c.records + "0 TRLR\n";
        std::vector<GedcomLinkNotByBirth> found;
        ASSERT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, MaxChildrenOfOneParent, {}, nullptr, &found),
                  GedcomChildCount::Within);
        std::vector<std::string> links;
        for (const GedcomLinkNotByBirth& link : found) links.push_back(link.family + " " + link.person);
        EXPECT_EQ(links, c.links);
    }
}

TEST_F(GedcomChildLimitTest, TheCommandSaysWhyAlsoWhenQuiet) {
    kgtest::TempDir dir;
    const std::string saved = TargetFileName;
    TargetFileName = (dir.path() / "many.ged").string();
    kgtest::WriteFileBytes(TargetFileName, FamilyOf(MaxChildrenOfOneParent + 1));
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        ui_.Clear();
        bool told = false;
        EXPECT_EQ(ImportGedcomFile(GedcomImportReplace, quiet, &told), 0);
        EXPECT_TRUE(told);
        EXPECT_EQ(ui_.AskedTexts(),
                  (std::vector<std::string>{"This file gives one family or one parent more than 1000 children. A family "
                                            "this large cannot be imported; the family open stays as it is."}));
    }
    TargetFileName = saved;
    LastFileName.clear();
}

} // namespace
