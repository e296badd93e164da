// Kept NOTE and SOUR lines and the shares of the persons' notes and sources
// they stand for (model/TextShares.h), over small fixtures and over
// generated families, through every pass that changes those texts: the
// edit function itself, export and import, the family file, the sheet's
// edits, the replace, the merge, the trim, the equaliser and the add. A
// share a pass does not touch comes back byte for byte; every placed share
// shows what its line stands for; export, import, export writes the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KeptLinesGenerator.h"
#include "MainViewRecorder.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "ShareMarks.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "files/FamilyFile.h"
#include "files/FamilyFileTrees.h"
#include "files/FamilyStore.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/ShareDerivation.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "files/KeptRecordText.h"
#include "files/KeptTextEdit.h"
#include "files/KeptTextReplace.h"
#include "mainwin/PersonSearch.h"
#include "mainwin/SearchCommand.h"
#include "mainwin/SuchNachFormState.h"
#include "model/ChangeState.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "model/TagLines.h"
#include "model/TagTree.h"
#include "model/TextShares.h"
#include "platform/TextUtils.h"
#include "platform/WideString.h"
#include "platform/ScriptedUi.h"
#include "platform/StoredText.h"
#include "tools/DataEqualizer.h"
#include "tools/DuplicateMerge.h"

namespace {

// ---- The family, its export and its kept lines ----------------------------

void ForgetSharedFamily() {
    ClearFamily();
    FamilyList = nullptr;
    CurrentPerson = nullptr;
    StartPerson = nullptr;
    FreeTagTree(FileTagTree);
    CurrentFamilyFileName.clear();
    ClearImportReport();
    ClearModified();
}

bool ImportShared(const std::string& bytes) {
    ForgetSharedFamily();
    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.bytes = bytes;
    return ReadGedcomImport(import).code == 1;
}

std::string ExportShared() {
    std::ostringstream out;
    GedcomExportOptions options;
    options.clock = GedcomClock{};
    EXPECT_TRUE(WriteGedcomStream(out, options).written);
    return out.str();
}

TPerson* SharedByGiven(std::string_view given) {
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
        if (p->GivenNames.view() == given) return p;
    return nullptr;
}

const TTagNode* ChildTagged(const TTagNode& line, std::string_view tag) {
    for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == tag) return c;
    return nullptr;
}

// The kept record of the reference (its first line's tag), as the export finds it.
const TTagNode* KeptRecord(std::string_view ref) {
    for (const TTagNode* r = FileTagTree.get(); r; r = r->NextSibling.get())
        if (SameReference(r->Tag.view(), ref)) return r;
    return nullptr;
}

// What a kept line stands for in its person's text: its own shown text, its
// record's, or a note's value with its continuation lines.
bool LineShows(const TTagNode& line, std::string& shows) {
    if (const TTagNode* shown = ChildTagged(line, kShownTextTag)) {
        shows = shown->Value.str();
        return true;
    }
    if (LooksLikeGedcomPointer(line.Value.view()) && !HoldsLiteralValue(line)) {
        const TTagNode* record = KeptRecord(line.Value.view());
        const TTagNode* shown = record ? ChildTagged(*record, kShownTextTag) : nullptr;
        if (!shown) return false;
        shows = shown->Value.str();
        return true;
    }
    if (line.Tag.view() != "NOTE") return false;
    shows = line.Value.str();
    for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get()) {
        if (c->Tag.view() == "CONT") shows += "\r\n";
        else if (c->Tag.view() != "CONC") break;
        shows.append(c->Value.view());
    }
    return true;
}

bool SameLetters(std::string_view text, std::string_view piece, std::string_view expected) {
    if (piece == expected) return true;
    bool lossless = false;
    return StoredPieceInForm(expected, StoredFormOf(text), &lossless) == piece && lossless;
}

// Every placed share of every person lies in its text, apart from the
// others, and shows what its line stands for (a further pointer to a record
// the person shows once shows the reference).
void ExpectSharesShowTheirLines(const char* when) {
    SCOPED_TRACE(when);
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        for (const bool notes : {true, false}) {
            const std::string_view text = (notes ? p->Notes : p->Sources).view();
            std::size_t last = 0;
            for (const TextShare& s : kgtest::MarkedShares(p->TagTree.get(), notes)) {
                const std::string what = p->GivenNames.str() + " " + s.line->Tag.str() + " " + s.line->Value.str();
                ASSERT_LE(s.end, text.size()) << what;
                EXPECT_GE(s.start, last) << what << " overlaps the share before it";
                last = s.end;
                const std::string_view piece = text.substr(s.start, s.end - s.start);
                std::string shows;
                if (!LineShows(*s.line, shows)) continue;
                const bool reference = LooksLikeGedcomPointer(s.line->Value.view()) && SameReference(piece, s.line->Value.view());
                EXPECT_TRUE(SameLetters(text, piece, shows) || reference)
                    << what << " shows [" << piece << "] for [" << shows << "]";
            }
        }
    // The owner's check finds nothing to reject.
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) EXPECT_EQ(ShareFaults(*p), "") << p->GivenNames.str();
}

// The records of an export: lines by the record's first line's reference.
using ExportRecords = std::map<std::string, std::vector<std::string>>;

std::vector<std::string> ExportLines(const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The file with every CONC line joined to the line before it: a word the
// export cut at a line's length reads whole.
std::string JoinedConc(std::string file) {
    for (std::size_t at = file.find(" CONC "); at != std::string::npos; at = file.find(" CONC ", at)) {
        const std::size_t lineStart = file.rfind("\r\n", at);
        if (lineStart == std::string::npos || at - lineStart > 4) {
            at += 6;
            continue;
        }
        file.erase(lineStart, at + 6 - lineStart);
        at = lineStart;
    }
    return file;
}

ExportRecords RecordsOf(const std::string& file) {
    ExportRecords records;
    std::string current;
    for (const std::string& line : ExportLines(file)) {
        if (line.rfind("0 ", 0) == 0) {
            const std::size_t blank = line.find(' ', 2);
            current = line.substr(2, blank == std::string::npos ? std::string::npos : blank - 2);
        }
        records[current].push_back(line);
    }
    return records;
}

// A line with its pointer put as what the record holds (its lines after
// the first, the first's value), so that a record renamed or copied with
// the same lines reads alike.
std::string Resolved(const std::string& line, const ExportRecords& records, int depth) {
    const std::size_t blank = line.find(' ', 2);
    if (blank == std::string::npos || depth > 2) return line;
    const std::string value = line.substr(blank + 1);
    if (!LooksLikeGedcomPointer(value)) return line;
    const auto it = records.find(value);
    if (it == records.end() || it->second.empty()) return line + " (none)";
    const std::vector<std::string>& record = it->second;
    std::string out = line.substr(0, blank + 1) + "{" + record.front().substr(record.front().find(' ', 2) + 1);
    for (std::size_t i = 1; i < record.size(); ++i) out += " | " + Resolved(record[i], records, depth + 1);
    return out + "}";
}

// Each person's level-1 blocks (a line with the lines below it), pointers
// resolved, sorted; by the person's NAME.
using PersonBlocks = std::map<std::string, std::vector<std::string>>;

PersonBlocks BlocksOf(const std::string& exported) {
    const ExportRecords records = RecordsOf(JoinedConc(exported));
    PersonBlocks persons;
    for (const auto& [ref, lines] : records) {
        if (lines.empty() || lines.front().find(" INDI") == std::string::npos) continue;
        std::string name;
        std::vector<std::string> blocks;
        // An event's notes and citations each a block of their own, under
        // the event's tag (a merge joins two copies' events under one date).
        std::string event;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.rfind("1 NAME ", 0) == 0) name = line.substr(7);
            if (line.rfind("1 ", 0) == 0) {
                event = line.size() == 6 && line != "1 NOTE" && line != "1 SOUR" ? line : std::string();
                blocks.emplace_back();
            } else if (!event.empty() && (line.rfind("2 NOTE", 0) == 0 || line.rfind("2 SOUR", 0) == 0)) {
                blocks.emplace_back(event);
            } else if (!event.empty() && line.rfind("2 ", 0) == 0) {
                continue; // the event's date and place: fields
            }
            if (blocks.empty()) continue;
            blocks.back() += (blocks.back().empty() ? "" : " / ") + Resolved(line, records, 0);
        }
        blocks.erase(std::remove(blocks.begin(), blocks.end(), std::string()), blocks.end());
        std::sort(blocks.begin(), blocks.end());
        persons[name] = blocks;
    }
    return persons;
}

// A block that holds a kept line (a pointer, a line below a note or
// citation other than its text's), not only text.
bool HoldsKeptLine(const std::string& block) {
    if (block.find('{') != std::string::npos) return true;
    if (block.rfind("1 NOTE", 0) != 0 && block.rfind("1 SOUR", 0) != 0) return block.find(" / 2 ") != std::string::npos;
    std::size_t at = 0;
    while ((at = block.find(" / ", at)) != std::string::npos) {
        at += 3;
        if (block.compare(at, 7, "2 CONT ") != 0 && block.compare(at, 7, "2 CONC ") != 0 && block.compare(at, 6, "2 CONT") != 0)
            return true;
    }
    return false;
}

std::vector<std::string> KeptBlocks(const std::vector<std::string>& blocks) {
    std::vector<std::string> kept;
    for (const std::string& b : blocks)
        if (HoldsKeptLine(b) && b.rfind("1 NAME ", 0) != 0) kept.push_back(b);
    return kept;
}

// The persons' notes and sources, by place in the family (the export's
// order, which the import keeps).
std::map<std::string, std::pair<std::string, std::string>> SharedTexts() {
    std::map<std::string, std::pair<std::string, std::string>> texts;
    int k = 0;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        const std::string number = std::to_string(k++);
        texts["person " + std::string(4 - std::min<std::size_t>(4, number.size()), '0') + number] = {p->Notes.str(), p->Sources.str()};
    }
    return texts;
}

std::string Visible(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// The persons whose texts differ, each with both texts; empty when none do.
std::string TextsDiffer(const std::map<std::string, std::pair<std::string, std::string>>& was,
                        const std::map<std::string, std::pair<std::string, std::string>>& now) {
    std::string out;
    int shown = 0;
    for (const auto& [name, texts] : was) {
        const auto it = now.find(name);
        if (it == now.end()) {
            out += name + " is gone\n";
            continue;
        }
        for (const bool notes : {true, false}) {
            const std::string& a = notes ? texts.first : texts.second;
            const std::string& b = notes ? it->second.first : it->second.second;
            if (a == b || ++shown > 4) continue;
            out += name + (notes ? " notes\n  was [" : " sources\n  was [") + Visible(a) + "]\n  now [" + Visible(b) + "]\n";
        }
    }
    if (shown > 4) out += std::to_string(shown - 4) + " more\n";
    return out;
}

// The first line where two files differ, with the lines around it.
std::string FilesDiffer(const std::string& a, const std::string& b) {
    if (a == b) return {};
    const std::vector<std::string> la = ExportLines(a), lb = ExportLines(b);
    std::size_t i = 0;
    while (i < la.size() && i < lb.size() && la[i] == lb[i]) ++i;
    std::string out = "first difference at line " + std::to_string(i + 1) + "\n";
    for (std::size_t k = i > 6 ? i - 6 : 0; k < i + 4; ++k)
        out += (k < la.size() ? la[k] : "-") + std::string(40 - std::min<std::size_t>(40, k < la.size() ? la[k].size() : 1), ' ') + " | " + (k < lb.size() ? lb[k] : "-") + "\n";
    return out;
}

// The texts as their pieces (between line breaks, the ", " that joins an
// event's note and the " ; " of a merge's join), sorted: an event's piece
// written in its event is read back after the person's own, joined pieces
// as lines of their own.
std::map<std::string, std::pair<std::string, std::string>> SharedPieces(
    const std::map<std::string, std::pair<std::string, std::string>>& texts) {
    const auto pieces = [](std::string_view text) {
        std::vector<std::string> out;
        std::size_t from = 0;
        for (;;) {
            std::size_t at = text.size(), size = 0;
            for (const std::string_view separator : {std::string_view("\r\n"), std::string_view(", "), std::string_view(" ; ")})
                if (const std::size_t found = text.find(separator, from); found < at) {
                    at = found;
                    size = separator.size();
                }
            out.emplace_back(text.substr(from, at - from));
            if (at == text.size()) break;
            from = at + size;
        }
        std::sort(out.begin(), out.end());
        std::string joined;
        for (const std::string& p : out) joined += p + "\r\n";
        return joined;
    };
    std::map<std::string, std::pair<std::string, std::string>> out;
    for (const auto& [name, t] : texts) out[name] = {pieces(t.first), pieces(t.second)};
    return out;
}

// Export, import, export: the texts come back with the same pieces, the
// second export writes the first; from there the texts come back as they
// are. Returns the first export.
std::string ExpectTrips(const char* when) {
    SCOPED_TRACE(when);
    ExpectSharesShowTheirLines("before the trip");
    const auto texts = SharedTexts();
    const std::string first = ExportShared();
    EXPECT_TRUE(ImportShared(first));
    const auto read = SharedTexts();
    EXPECT_EQ(TextsDiffer(SharedPieces(texts), SharedPieces(read)), "") << "texts after the first trip";
    ExpectSharesShowTheirLines("after the first trip");
    const std::string second = ExportShared();
    EXPECT_EQ(FilesDiffer(first, second), "");
    EXPECT_TRUE(ImportShared(second));
    EXPECT_EQ(TextsDiffer(read, SharedTexts()), "") << "texts after the second trip";
    EXPECT_EQ(FilesDiffer(second, ExportShared()), "");
    return first;
}

class SharesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetSharedFamily();
        ShowGedcomReport = 0;
        Info = 0;
        Kopie = 0;
        CurrentFileType = OpenFileType = SaveFileType = 1;
        ClearSearchWords();
        SearchOptions = TSearchOptions{};
    }
    void TearDown() override {
        ForgetSharedFamily();
        ClearPersonRefList();
        CurrentFileType = OpenFileType = SaveFileType = 1;
        SearchText.clear();
        ReplacementText.clear();
    }
    kgtest::ScopedSettings settings_;
    kgtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
};

// Without literal notes ("@@N1@@"), which the test of their own takes.
const keptgen::Options kSharedFamilies[] = {
    {1, 80, 12, 8, false, false},
    {2, 80, 12, 8, true, false},
    {3, 40, 3, 2, false, false},
    {6, 80, 12, 8, false, false, true},
};

std::string FamilyName(const keptgen::Options& o) {
    return "seed " + std::to_string(o.seed) + (o.ansi ? " ANSI" : " UTF-8") + (o.alike ? " alike" : "");
}

// ---- The edit function ------------------------------------------------------

constexpr const char* kThreeNotes =
    "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n"
    "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE alpha\n1 NOTE @N1@\n1 NOTE gamma\n2 SOUR @S1@\n"
    "0 @N1@ NOTE beta\n1 REFN 7\n0 @S1@ SOUR\n1 TITL Book\n0 TRLR\n";

// Each edit of "alpha\r\nbeta\r\ngamma" (alpha a plain note, beta a note
// record's, gamma a note of its own with a citation below it): where the
// shares go, which lines change and which go with their share, and the
// changed own note showing its new text.
TEST_F(SharesTest, EditsMoveChangeOrTakeTheSharesTheyTouch) {
    struct Case {
        const char* what;
        std::vector<TextEdit> edits;
        std::string text;
        std::pair<std::size_t, std::size_t> beta, gamma; // npos: the line is gone
        std::vector<std::string> changed;                // "beta", "gamma"
        std::string gammaShows;
    };
    constexpr std::size_t gone = std::string::npos;
    const std::pair<std::size_t, std::size_t> none{gone, gone};
    const Case cases[] = {
        {"insert before every share", {{0, 0, "Z\r\n"}}, "Z\r\nalpha\r\nbeta\r\ngamma", {10, 14}, {16, 21}, {}, "gamma"},
        {"insert at a share's start joins it", {{7, 0, "X"}}, "alpha\r\nXbeta\r\ngamma", {7, 12}, {14, 19}, {"beta"}, "gamma"},
        {"insert at a share's start ending in a line break parts", {{7, 0, "X\r\n"}}, "alpha\r\nX\r\nbeta\r\ngamma", {10, 14}, {16, 21}, {}, "gamma"},
        {"insert in a text no share holds", {{2, 0, "--"}}, "al--pha\r\nbeta\r\ngamma", {9, 13}, {15, 20}, {}, "gamma"},
        {"insert inside a share", {{15, 0, "--"}}, "alpha\r\nbeta\r\nga--mma", {7, 11}, {13, 20}, {"gamma"}, "ga--mma"},
        {"insert at a share's end joins it", {{11, 0, "!"}}, "alpha\r\nbeta!\r\ngamma", {7, 12}, {14, 19}, {"beta"}, "gamma"},
        {"insert at a share's end after a line break parts", {{18, 0, "\r\ndelta"}}, "alpha\r\nbeta\r\ngamma\r\ndelta", {7, 11}, {13, 18}, {}, "gamma"},
        {"delete across two shares", {{9, 6, ""}}, "alpha\r\nbemma", {7, 9}, {9, 12}, {"beta", "gamma"}, "mma"},
        {"delete a share with its separator", {{5, 6, ""}}, "alpha\r\ngamma", none, {7, 12}, {}, "gamma"},
        {"delete exactly a share", {{13, 5, ""}}, "alpha\r\nbeta\r\n", {7, 11}, none, {}, ""},
        {"replace a share whole", {{13, 5, "GAMMA"}}, "alpha\r\nbeta\r\nGAMMA", {7, 11}, {13, 18}, {"gamma"}, "GAMMA"},
        {"replace a share by two lines", {{13, 5, "one\r\ntwo"}}, "alpha\r\nbeta\r\none\r\ntwo", {7, 11}, {13, 21}, {"gamma"}, "one\r\ntwo"},
        {"several edits in one call", {{0, 0, "Z"}, {9, 1, "E"}, {13, 5, ""}}, "Zalpha\r\nbeEa\r\n", {8, 12}, none, {"beta"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ImportShared(kThreeNotes));
        TPerson* anna = SharedByGiven("Anna");
        ASSERT_EQ(anna->Notes.view(), "alpha\r\nbeta\r\ngamma");
        const auto lineOf = [anna](bool pointer) -> TTagNode* {
            for (TTagNode* n = anna->TagTree.get(); n; n = n->NextSibling.get())
                if (n->Tag.view() == "NOTE" && (n->Value.view() == "@N1@") == pointer) return n;
            return nullptr;
        };
        TTagNode* beta = lineOf(true);
        TTagNode* gamma = lineOf(false);
        ASSERT_TRUE(beta && gamma);
        std::size_t start = 0, end = 0;
        ASSERT_EQ(ReadShare(*beta, start, end), ShareMark::Placed);
        ASSERT_EQ(std::make_pair(start, end), std::make_pair(std::size_t{7}, std::size_t{11}));
        const ShareEditResult result = EditSharedText(*anna, true, c.edits);
        EXPECT_EQ(anna->Notes.view(), c.text);
        std::vector<std::string> changed;
        for (const TTagNode* n : result.changed) changed.push_back(n == beta ? "beta" : n == gamma ? "gamma" : "?");
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(result.deleted, std::size_t(c.beta == none) + std::size_t(c.gamma == none));
        beta = lineOf(true);
        gamma = lineOf(false);
        for (const auto& [line, place] : {std::make_pair(beta, c.beta), std::make_pair(gamma, c.gamma)}) {
            EXPECT_EQ(line == nullptr, place == none);
            if (!line) continue;
            EXPECT_EQ(ReadShare(*line, start, end), ShareMark::Placed);
            EXPECT_EQ(std::make_pair(start, end), place) << line->Value.str();
        }
        if (gamma) {
            // The note of its own shows its new text and keeps the citation below it.
            const TTagNode* shown = ChildTagged(*gamma, kShownTextTag);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->Value.view(), c.gammaShows);
            EXPECT_NE(ChildTagged(*gamma, "SOUR"), nullptr);
        }
        if (std::find(changed.begin(), changed.end(), "beta") == changed.end()) ExpectSharesShowTheirLines("after the edit");
        // A pointer's record is its caller's to change or copy: the edit leaves it.
        ASSERT_NE(KeptRecord("@N1@"), nullptr);
        EXPECT_EQ(ChildTagged(*KeptRecord("@N1@"), kShownTextTag)->Value.view(), "beta");
    }
}

// A share deleted whole takes its line, and the event kept for that line
// alone goes with it: the export writes the birth where births stand, and
// a second trip writes the same.
TEST_F(SharesTest, AnEventKeptForItsDeletedNoteGoesWithIt) {
    ASSERT_TRUE(ImportShared("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Alt/\n"
                             "1 NOTE @N1@\n1 BIRT\n2 DATE 1 JAN 1900\n2 NOTE Taufe\n0 @N1@ NOTE Brief\n0 TRLR\n"));
    TPerson* anna = SharedByGiven("Anna");
    ASSERT_EQ(anna->Notes.view(), "Brief, Taufe");
    EXPECT_TRUE(SetNotes(anna, OwnedText("Brief")));
    for (const TTagNode* n = anna->TagTree.get(); n; n = n->NextSibling.get()) EXPECT_NE(n->Tag.view(), "BIRT");
    const std::string file = ExpectTrips("the note deleted");
    EXPECT_NE(file.find("1 NOTE @N1@\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("Taufe"), std::string::npos) << file;
}

// The sheet's text without the lines of a note record's share, where the
// line left begins as the share did ("Hof "): the share goes whole with its
// pointer, never cut into, and the line left stays the person's text.
TEST_F(SharesTest, ASheetEditTakingAShareWholeTakesItsLine) {
    ASSERT_TRUE(ImportShared("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Alt/\n"
                             "1 NOTE @N1@\n1 NOTE Hof aus Band\n0 @I2@ INDI\n1 NAME Berta /Alt/\n1 NOTE @N1@\n"
                             "0 @N1@ NOTE Hof Vater\n1 CONT Feld Brief\n0 TRLR\n"));
    TPerson* anna = SharedByGiven("Anna");
    ASSERT_EQ(anna->Notes.view(), "Hof Vater\r\nFeld Brief\r\nHof aus Band");
    EXPECT_TRUE(SetNotes(anna, OwnedText("Hof aus Band")));
    EXPECT_TRUE(kgtest::MarkedShares(anna->TagTree.get(), true).empty() ||
                kgtest::MarkedShares(anna->TagTree.get(), true).front().line->Value.view() != "@N1@");
    ExpectSharesShowTheirLines("after the edit");
    const std::string file = ExpectTrips("the share deleted");
    EXPECT_NE(file.find("1 NAME Anna /Alt/\r\n2 GIVN Anna\r\n2 SURN Alt\r\n1 NOTE Hof aus Band\r\n0 "), std::string::npos) << file;
    EXPECT_NE(file.find("0 @N1@ NOTE Hof Vater\r\n1 CONT Feld Brief\r\n"), std::string::npos) << file;
}

// One sheet commit that changes lines at both ends, and adds or takes out
// lines there, leaves the shares between them alone.
TEST_F(SharesTest, ASheetEditAtBothEndsKeepsTheSharesBetween) {
    const std::string family = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Alt/\n"
                               "1 NOTE First words\n1 NOTE @N1@\n1 NOTE Middle\n2 SOUR @S1@\n1 NOTE Last words\n"
                               "0 @N1@ NOTE Hof Vater\n1 CONT Feld Brief\n0 @S1@ SOUR\n1 TITL Book\n0 TRLR\n";
    const std::string was = "First words\r\nHof Vater\r\nFeld Brief\r\nMiddle\r\nLast words";
    const struct {
        const char* edited;
    } rows[] = {
        {"First words changed\r\nHof Vater\r\nFeld Brief\r\nMiddle\r\nLast words changed"},
        {"A new line\r\nFirst words\r\nHof Vater\r\nFeld Brief\r\nMiddle\r\nLast words\r\nand more"},
        {"Hof Vater\r\nFeld Brief\r\nMiddle\r\nLast words changed\r\nand more"},
        {"First\r\nwords\r\nHof Vater\r\nFeld Brief\r\nMiddle"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edited);
        ASSERT_TRUE(ImportShared(family));
        TPerson* anna = SharedByGiven("Anna");
        ASSERT_EQ(anna->Notes.view(), was);
        EXPECT_TRUE(SetNotes(anna, OwnedText(row.edited)));
        ExpectSharesShowTheirLines("after the edit");
        const std::string file = ExpectTrips("edited at both ends");
        EXPECT_NE(file.find("1 NOTE @N1@\r\n"), std::string::npos) << file;
        EXPECT_NE(file.find("1 NOTE Middle\r\n2 SOUR @S1@\r\n"), std::string::npos) << file;
        EXPECT_NE(file.find("0 @N1@ NOTE Hof Vater\r\n1 CONT Feld Brief\r\n"), std::string::npos) << file;
    }
}

// Sheet commits of "alpha\r\nbeta\r\ngamma" (beta a note record's, gamma a
// note of its own with a citation) that type at a line's end and delete the
// next line, or join or change lines: the edits are found by their letters,
// so a line deleted goes whole with its share, and typed text lands in the
// line it was typed in, never in the share of a line it shares a letter with.
TEST_F(SharesTest, SheetCommitsFindTheEditsByTheirLetters) {
    constexpr std::size_t gone = std::string::npos;
    const std::pair<std::size_t, std::size_t> none{gone, gone};
    const struct {
        const char* what;
        const char* text;
        std::pair<std::size_t, std::size_t> beta, gamma; // none: the line is gone
        std::vector<std::string> changed;
    } rows[] = {
        {"typed after alpha, beta deleted", "alpha, extra\r\ngamma", none, {14, 19}, {}},
        {"typed after alpha, beta deleted, no letter alike", "alpha, more\r\ngamma", none, {13, 18}, {}},
        {"typed after beta, gamma deleted", "alpha\r\nbeta, extra", {7, 18}, none, {"beta"}},
        {"typed after alpha, beta and gamma deleted", "alpha, extra", none, none, {}},
        // "data" keeps half the letters of "beta": beta is edited into it, the line before it put in.
        {"typed after alpha, a line put in, beta made data", "alpha, extra\r\nnew\r\ndata\r\ngamma", {19, 23}, {25, 30}, {"beta"}},
        {"alpha and beta joined", "alpha beta\r\ngamma", {6, 10}, {12, 17}, {}},
        {"beta changed into two lines", "alpha\r\nbe\r\nta\r\ngamma", {7, 13}, {15, 20}, {"beta"}},
        // Nothing typed: the bytes taken out are one edit, though "gamma" keeps fewer letters than "alpha".
        {"alpha cut after alp, beta and gamma's start deleted", "alpma", none, {3, 5}, {"gamma"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(ImportShared(kThreeNotes));
        TPerson* anna = SharedByGiven("Anna");
        ASSERT_EQ(anna->Notes.view(), "alpha\r\nbeta\r\ngamma");
        const auto lineOf = [anna](bool pointer) -> TTagNode* {
            for (TTagNode* n = anna->TagTree.get(); n; n = n->NextSibling.get())
                if (n->Tag.view() == "NOTE" && (n->Value.view() == "@N1@") == pointer) return n;
            return nullptr;
        };
        TTagNode* beta = lineOf(true);
        TTagNode* gamma = lineOf(false);
        const ShareEditResult result = SetSharedText(*anna, true, row.text);
        EXPECT_EQ(anna->Notes.view(), row.text);
        std::vector<std::string> changed;
        for (const TTagNode* n : result.changed) changed.push_back(n == beta ? "beta" : n == gamma ? "gamma" : "?");
        EXPECT_EQ(changed, row.changed);
        beta = lineOf(true);
        gamma = lineOf(false);
        for (const auto& [line, place] : {std::make_pair(beta, row.beta), std::make_pair(gamma, row.gamma)}) {
            EXPECT_EQ(line == nullptr, place == none);
            if (!line) continue;
            std::size_t start = 0, end = 0;
            EXPECT_EQ(ReadShare(*line, start, end), ShareMark::Placed);
            EXPECT_EQ(std::make_pair(start, end), place) << line->Value.str();
        }
        if (gamma) { // a changed gamma shows its new text
            const bool edited = std::find(row.changed.begin(), row.changed.end(), "gamma") != row.changed.end();
            const std::string_view now = std::string_view(row.text).substr(row.gamma.first, row.gamma.second - row.gamma.first);
            EXPECT_EQ(ChildTagged(*gamma, kShownTextTag)->Value.view(), edited ? now : "gamma");
        }
    }
}

// A note record that begins with empty lines (a reader skips them) and
// cites a source, cited by Anna alone: her sheet's edit changes the record,
// which keeps its empty lines and its citation, and Anna keeps her pointer.
TEST_F(SharesTest, ASheetEditOfANoteRecordBeginningWithEmptyLinesChangesTheRecord) {
    const struct {
        const char *record, *written;
    } rows[] = {
        {"0 @N1@ NOTE Hof Vater\r\n", "0 @N1@ NOTE Hof Vater und Mutter\r\n1 SOUR @S1@\r\n"},
        {"0 @N1@ NOTE\r\n1 CONT Hof Vater\r\n", "0 @N1@ NOTE\r\n1 CONT Hof Vater und Mutter\r\n1 SOUR @S1@\r\n"},
        {"0 @N1@ NOTE\r\n1 CONT\r\n1 CONT Hof\r\n1 CONC  Vater\r\n",
         "0 @N1@ NOTE\r\n1 CONT\r\n1 CONT Hof Vater und Mutter\r\n1 SOUR @S1@\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        ASSERT_TRUE(ImportShared(std::string("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Anna /Hof/\r\n"
                                             "1 NOTE @N1@\r\n") +
                                 row.record + "1 SOUR @S1@\r\n0 @S1@ SOUR\r\n1 TITL Buch\r\n0 TRLR\r\n"));
        TPerson* anna = SharedByGiven("Anna");
        ASSERT_EQ(anna->Notes.view(), "Hof Vater");
        EXPECT_TRUE(SetKeptText(anna, true, OwnedText("Hof Vater und Mutter")));
        const std::string file = ExpectTrips("after the edit");
        EXPECT_NE(file.find("2 SURN Hof\r\n1 NOTE @N1@\r\n0 @N1@"), std::string::npos) << file;
        EXPECT_NE(file.find(row.written), std::string::npos) << file;
        EXPECT_EQ(file.find("@N2@"), std::string::npos) << file;
    }
}

// A sheet's edit of what a cited source record shows goes into the field it
// lies in (the record's text as well as its title), in the record where Karl
// alone cites it, else in a copy his citation names; where no field can take
// it (the title and the text joined into one line) a copy holds it. His
// citation keeps its page and quality every time.
TEST_F(SharesTest, ASheetEditOfASourcesTextKeepsTheCitation) {
    const struct {
        const char* what;
        bool cited; // Anna cites the record too
        const char* text;
        std::vector<std::string> written;
    } rows[] = {
        {"the text, cited alone", false, "Kirchenbuch\r\nTaufe von Carl",
         {"1 SOUR @S1@\r\n2 PAGE 12\r\n2 QUAY 3\r\n", "0 @S1@ SOUR\r\n1 TITL Kirchenbuch\r\n1 TEXT Taufe von Carl\r\n"}},
        {"the text, cited by another", true, "Kirchenbuch\r\nTaufe von Carl",
         {"1 SOUR @S2@\r\n2 PAGE 12\r\n2 QUAY 3\r\n", "1 SOUR @S1@\r\n2 PAGE 13\r\n",
          "0 @S1@ SOUR\r\n1 TITL Kirchenbuch\r\n1 TEXT Taufe von Karl\r\n",
          "0 @S2@ SOUR\r\n1 TITL Kirchenbuch\r\n1 TEXT Taufe von Carl\r\n"}},
        {"the title and the text joined", false, "Kirchenbuch: Taufe von Karl",
         {"1 SOUR @S2@\r\n2 PAGE 12\r\n2 QUAY 3\r\n", "0 @S2@ SOUR\r\n1 TITL Kirchenbuch: Taufe von Karl\r\n"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(ImportShared(std::string("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n"
                                             "1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n") +
                                 (row.cited ? "0 @I2@ INDI\n1 NAME Anna /Alt/\n1 SOUR @S1@\n2 PAGE 13\n" : "") +
                                 "0 @S1@ SOUR\n1 TITL Kirchenbuch\n1 TEXT Taufe von Karl\n0 TRLR\n"));
        TPerson* karl = SharedByGiven("Karl");
        ASSERT_EQ(karl->Sources.view(), "Kirchenbuch\r\nTaufe von Karl");
        EXPECT_TRUE(SetKeptText(karl, false, OwnedText(row.text)));
        EXPECT_EQ(ShareFaults(*karl), "");
        const std::string file = ExpectTrips("after the edit");
        for (const std::string& line : row.written) EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
        EXPECT_EQ(SharedByGiven("Karl")->Sources.view(), row.text);
    }
}

// What a reader shows of a note record is what the sheet and the replace
// take for the record's text (NoteRecordText), for records of empty, blank,
// continued and joined lines.
TEST_F(SharesTest, ANoteRecordsTextIsWhatTheReaderShowsOfIt) {
    const std::vector<std::string> lines = {"", " ", "Hof", "Vater "};
    std::mt19937 rng(1612);
    std::string family = "0 HEAD\r\n1 CHAR UTF-8\r\n";
    for (int r = 1; r <= 300; ++r) {
        family += "0 @I" + std::to_string(r) + "@ INDI\r\n1 NOTE @N" + std::to_string(r) + "@\r\n";
        family += "0 @N" + std::to_string(r) + "@ NOTE";
        const std::string first = lines[rng() % lines.size()];
        if (!first.empty()) family += " " + first;
        family += "\r\n";
        for (std::size_t k = rng() % 4; k > 0; --k)
            family += std::string(rng() % 3 == 0 ? "1 CONC " : "1 CONT ") + lines[rng() % lines.size()] + "\r\n";
    }
    ASSERT_TRUE(ImportShared(family + "0 TRLR\r\n"));
    std::size_t shown = 0;
    for (const TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get()) {
        const TTagNode* text = ChildTagged(*n, kShownTextTag);
        if (!text) continue;
        ++shown;
        EXPECT_EQ(NoteRecordText(*n), text->Value.view()) << n->Tag.view();
    }
    EXPECT_GT(shown, 150u);
}

// Random sheet commits of lines typed at, deleted, joined, put in and
// rewritten from words that share letters with the lines: the text is the
// one committed, and the shares left lie in it, in order and apart.
TEST_F(SharesTest, RandomSheetCommitsGiveTheTextCommitted) {
    const std::vector<std::string> words = {"a", "alpha", "beta", "gamma", "ta", ".", "ma", "al"};
    std::mt19937 rng(92);
    const auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(ImportShared(kThreeNotes));
        TPerson* anna = SharedByGiven("Anna");
        std::vector<std::string> lines = {"alpha", "beta", "gamma"};
        for (std::size_t step = 0, steps = 1 + pick(3); step < steps && !lines.empty(); ++step) {
            const std::size_t at = pick(lines.size());
            switch (pick(5)) {
            case 0: lines[at] += " " + words[pick(words.size())]; break;
            case 1: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
            case 2: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), words[pick(words.size())]); break;
            case 3:
                if (at + 1 < lines.size()) {
                    lines[at] += " " + lines[at + 1];
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at + 1));
                }
                break;
            default: lines[at] = words[pick(words.size())] + words[pick(words.size())]; break;
            }
        }
        std::string text;
        for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
        SCOPED_TRACE(Visible(text));
        SetSharedText(*anna, true, text);
        ASSERT_EQ(anna->Notes.view(), text);
        std::size_t last = 0;
        for (const TextShare& share : kgtest::MarkedShares(anna->TagTree.get(), true)) {
            ASSERT_LE(share.end, text.size());
            EXPECT_GE(share.start, last);
            last = share.end;
        }
    }
}

// Anna's notes and sources with a line of each kind: a plain one, a
// record's (Berta cites the records too), one of her own with a citation,
// an event's note or citation, a text of her own.
constexpr const char* kAnnasLines =
    "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n"
    "0 @I1@ INDI\n1 NAME Anna /Huber/\n1 NOTE Anna was a weaver in Kempten.\n1 NOTE @N1@\n"
    "1 NOTE She died of fever.\n2 SOUR @S1@\n1 NOTE Buried in Ulm.\n"
    "1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n1 SOUR @S2@\n2 PAGE 7\n2 NOTE seen\n1 SOUR Letter of the mayor\n"
    "1 DEAT\n2 DATE 1921\n2 NOTE of fever\n2 SOUR @S2@\n3 PAGE p. 56\n"
    "0 @I2@ INDI\n1 NAME Berta /Huber/\n1 NOTE @N1@\n1 SOUR @S2@\n"
    "0 @N1@ NOTE She had six children.\n0 @S1@ SOUR\n1 TITL Parish register Kempten\n"
    "0 @S2@ SOUR\n1 TITL Civil register Kempten\n0 TRLR\n";

// Karl's sources after a merge of his two copies: "Eigenes Buch\r\n
// Kirchenbuch Alt ; Stadtbuch Lindau\r\nKurts Buch", the records cited by
// Kurt's copy joined behind " ; ".
constexpr const char* kKarlsCopies =
    "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n"
    "1 SOUR Eigenes Buch\n1 SOUR @S1@\n2 PAGE 12\n0 @I2@ INDI\n1 NAME Kurt /Alt/\n1 SOUR @S2@\n"
    "1 SOUR Kurts Buch\n0 @I3@ INDI\n1 NAME Berta /Huber/\n1 SOUR @S2@\n0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n"
    "0 @S2@ SOUR\n1 TITL Stadtbuch Lindau\n0 TRLR\n";

// Sheet commits of Anna's Notes and Sources tabs and Karl's merged sources
// that delete one or two pieces (lines, an event's note behind ", ", a
// merged piece behind " ; ") and type at the end of the piece before them,
// at the start of the piece after them or at both, with words that share
// letters with the deleted pieces or none: the text is the one committed,
// every person's shares pass the owner's check, Berta's lines stay, the
// typed words stand in one line of the file with their neighbour's, and the
// export read back shows the text (its pieces, as the export joins them),
// trip after trip.
TEST_F(SharesTest, SheetCommitsTypingBesideDeletedLinesLeaveSoundShares) {
    struct Family {
        const char* name;
        bool notes;
        TPerson* (*setUp)();
    };
    const auto anna = []() -> TPerson* { return ImportShared(kAnnasLines) ? SharedByGiven("Anna") : nullptr; };
    const auto karl = []() -> TPerson* {
        if (!ImportShared(kKarlsCopies)) return nullptr;
        TPerson* merged = SharedByGiven("Karl");
        MergeOnePair(merged, SharedByGiven("Kurt"));
        return merged;
    };
    const Family families[] = {{"Anna's notes", true, anna}, {"Anna's sources", false, anna}, {"Karl's sources", false, karl}};
    struct Piece {
        std::string separator, text; // the separator before it
    };
    for (const Family& family : families) {
        TPerson* person = family.setUp();
        ASSERT_TRUE(person) << family.name;
        const std::string field = (family.notes ? person->Notes : person->Sources).str();
        std::vector<Piece> pieces{{}};
        for (std::size_t at = 0; at < field.size();) {
            const ShareSeparator separator = SeparatorAfter(field, at);
            if (separator == ShareSeparator::None || (separator == ShareSeparator::Comma && !family.notes)) {
                pieces.back().text += field[at++];
                continue;
            }
            pieces.push_back({std::string(SeparatorText(separator)), {}});
            at += pieces.back().separator.size();
        }
        ASSERT_GE(pieces.size(), 4u) << Visible(field);
        const auto joinedText = [](const std::vector<Piece>& now) {
            std::string text;
            for (const Piece& p : now) text += p.separator + p.text;
            return text;
        };
        ASSERT_EQ(joinedText(pieces), field);
        enum Where { AtEnd, AtStart, AtBoth };
        for (std::size_t from = 0; from < pieces.size(); ++from)
            for (std::size_t count = 1; count <= 2 && from + count <= pieces.size(); ++count)
                for (const Where where : {AtEnd, AtStart, AtBoth}) {
                    const bool before = from > 0, after = from + count < pieces.size();
                    if (where == AtEnd ? !before : where == AtStart ? !after : !(before && after)) continue;
                    const std::string& first = pieces[from].text;
                    const std::string& last = pieces[from + count - 1].text;
                    // Words alike take the deleted pieces' last (or first) letters.
                    const std::pair<std::string, std::string> kinds[] = {
                        {" copy of 1950", "In 1921 "},
                        {" " + last.substr(last.size() - std::min<std::size_t>(4, last.size())), first.substr(0, 4) + " "}};
                    for (const auto& [typedEnd, typedStart] : kinds) {
                        std::vector<Piece> now = pieces;
                        if (where != AtStart) now[from - 1].text += typedEnd;
                        if (where != AtEnd) now[from + count].text.insert(0, typedStart);
                        // The pieces go with a separator: a line break where either is one.
                        if (after) {
                            std::string& kept = now[from + count].separator;
                            if (!before) kept.clear();
                            else if (kept != "\r\n") kept = now[from].separator;
                        }
                        now.erase(now.begin() + static_cast<std::ptrdiff_t>(from),
                                  now.begin() + static_cast<std::ptrdiff_t>(from + count));
                        const std::string text = joinedText(now);
                        SCOPED_TRACE(std::string(family.name) + ": " + Visible(text));
                        TPerson* p = family.setUp();
                        ASSERT_TRUE(p);
                        EXPECT_TRUE(SetKeptText(p, family.notes, OwnedText(text)));
                        EXPECT_EQ((family.notes ? p->Notes : p->Sources).view(), text);
                        for (TPerson* q = GetFirstPerson(FamilyList); q; q = q->Next)
                            EXPECT_EQ(ShareFaults(*q), "") << q->GivenNames.str();
                        const std::string file = ExpectTrips("after the commit");
                        EXPECT_NE(file.find("1 NAME Berta /Huber/\r\n2 GIVN Berta\r\n2 SURN Huber\r\n"), std::string::npos)
                            << file;
                        EXPECT_NE(file.find("\r\n1 SOUR @S2@\r\n0 "), std::string::npos) << file; // Berta's citation
                        // The typed words stand in one line of the file with their neighbour's
                        // (a line of the person's, a record's text or title, an event's note).
                        const auto joinedIn = [&file](const std::string& joined) {
                            EXPECT_NE(file.find(" " + joined + "\r\n"), std::string::npos) << file;
                        };
                        if (where != AtStart) joinedIn(pieces[from - 1].text + typedEnd);
                        if (where != AtEnd) joinedIn(typedStart + pieces[from + count].text);
                    }
                }
    }
}

// Karl's merged sources ("Kirchenbuch Alt ; Stadtbuch Lindau" in one line):
// words typed at the end of one piece with the piece after it deleted, or at
// the start of a piece with the piece before it deleted, join that piece's
// citation as they do a line's; the shares pass the owner's check and the
// export read back shows the text.
TEST_F(SharesTest, TypingBesideADeletedMergedPieceJoinsItsNeighbour) {
    const struct {
        const char *sources, *written;
    } rows[] = {
        {"Eigenes Buch\r\nKirchenbuch Alt, copy of 1950\r\nKurts Buch", " Kirchenbuch Alt, copy of 1950\r\n"},
        {"Eigenes Buch\r\nIn 1950 Stadtbuch Lindau\r\nKurts Buch", " In 1950 Stadtbuch Lindau\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sources);
        ASSERT_TRUE(ImportShared(kKarlsCopies));
        TPerson* karl = SharedByGiven("Karl");
        MergeOnePair(karl, SharedByGiven("Kurt"));
        ASSERT_EQ(karl->Sources.view(), "Eigenes Buch\r\nKirchenbuch Alt ; Stadtbuch Lindau\r\nKurts Buch");
        EXPECT_TRUE(SetKeptText(karl, false, OwnedText(row.sources)));
        EXPECT_EQ(ShareFaults(*karl), "");
        const std::string file = ExpectTrips("after the commit");
        EXPECT_NE(file.find(row.written), std::string::npos) << file;
    }
}

// Random edits of whole lines outside every share, over generated families:
// every share keeps its text byte for byte and moves with it; and the moved
// shares are those the plain rule finds afresh in the edited text (the
// marks taken away, derived again) wherever the piece stands once.
TEST_F(SharesTest, EditsBesideSharesKeepThemAsTheFirstDerivationWould) {
    for (const keptgen::Options& o : kSharedFamilies) {
        SCOPED_TRACE(FamilyName(o));
        ASSERT_TRUE(ImportShared(keptgen::GenerateKeptLines(o)));
        std::mt19937 rng(o.seed + 100);
        int compared = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            for (const bool notes : {true, false}) {
                const std::string text = (notes ? p->Notes : p->Sources).str();
                std::vector<std::pair<TTagNode*, std::string>> before;
                const std::vector<TextShare> shares = kgtest::MarkedShares(p->TagTree.get(), notes);
                for (const TextShare& s : shares) before.emplace_back(s.line, text.substr(s.start, s.end - s.start));
                // Line starts no share holds (a share may begin there), and
                // lines no share touches.
                const auto inside = [&shares](std::size_t at) {
                    for (const TextShare& s : shares)
                        if (at > s.start && at <= s.end) return true;
                    return false;
                };
                std::vector<TextEdit> edits;
                for (std::size_t at = 0; at <= text.size();) {
                    const std::size_t next = text.find("\r\n", at);
                    const std::size_t end = next == std::string::npos ? text.size() : next;
                    bool free = next != std::string::npos;
                    for (const TextShare& s : shares) free = free && (s.end < at || s.start > end + 1);
                    if (free && end > at && rng() % 3 == 0) {
                        edits.push_back({at, end + 2 - at, ""});
                    } else if (!inside(at) && rng() % 3 == 0) {
                        edits.push_back({at, 0, rng() % 2 ? "Neue Zeile\r\n" : "Zweite Zeile\r\n"});
                    }
                    if (next == std::string::npos) break;
                    at = next + 2;
                }
                const ShareEditResult result = EditSharedText(*p, notes, edits);
                EXPECT_TRUE(result.changed.empty()) << p->GivenNames.str();
                EXPECT_EQ(result.deleted, 0u) << p->GivenNames.str();
                const std::string now = (notes ? p->Notes : p->Sources).str();
                for (const TextShare& s : kgtest::MarkedShares(p->TagTree.get(), notes)) {
                    const auto it = std::find_if(before.begin(), before.end(), [&s](const auto& b) { return b.first == s.line; });
                    ASSERT_NE(it, before.end());
                    EXPECT_EQ(now.substr(s.start, s.end - s.start), it->second) << p->GivenNames.str();
                }
            }
        ExpectSharesShowTheirLines("after the edits");
        // The plain rule: the marks taken away and derived again.
        std::map<const TTagNode*, std::pair<std::size_t, std::size_t>> moved;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            for (const bool notes : {true, false})
                for (const TextShare& s : kgtest::MarkedShares(p->TagTree.get(), notes)) moved[s.line] = {s.start, s.end};
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) DropShares(p->TagTree.get());
        DeriveMissingShares(GetFirstPerson(FamilyList), FileTagTree.get());
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            for (const bool notes : {true, false}) {
                const std::string_view text = (notes ? p->Notes : p->Sources).view();
                for (const TextShare& s : kgtest::MarkedShares(p->TagTree.get(), notes)) {
                    const auto it = moved.find(s.line);
                    const std::string_view piece = text.substr(s.start, s.end - s.start);
                    if (it == moved.end() || text.find(piece) != text.rfind(piece)) continue;
                    ++compared;
                    EXPECT_EQ(it->second, std::make_pair(s.start, s.end))
                        << p->GivenNames.str() << " " << s.line->Tag.str() << " " << s.line->Value.str() << " [" << piece << "]";
                }
            }
        EXPECT_GT(compared, 50);
        ExpectTrips("after the edits");
    }
}

// ---- Export, import and the family file -------------------------------------

TEST_F(SharesTest, GeneratedFamiliesComeBackFromExportAndFamilyFile) {
    kgtest::TempDir dir;
    for (const keptgen::Options& o : kSharedFamilies) {
        SCOPED_TRACE(FamilyName(o));
        ASSERT_TRUE(ImportShared(keptgen::GenerateKeptLines(o)));
        const std::string first = ExpectTrips("a plain import");
        const auto texts = SharedTexts();
        const std::string path = (dir / "shares.ahn").string();
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        ForgetSharedFamily();
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
        EXPECT_EQ(TextsDiffer(texts, SharedTexts()), "");
        ExpectSharesShowTheirLines("after the family file");
        EXPECT_EQ(FilesDiffer(first, ExportShared()), "");
        std::filesystem::remove(path);
    }
}

// A person's first kept line of the tag (and value, where given).
TTagNode* KeptLineOf(TPerson& p, std::string_view tag, std::string_view value, int nth = 0) {
    for (TTagNode* n = p.TagTree.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() == tag && (value.empty() || n->Value.view() == value) && nth-- == 0) return n;
    return nullptr;
}

// Karl's sources "Eigenes Buch", two citations of one record with their
// pages, and notes of a record's text and a literal that looks like a pointer.
constexpr const char* kKarl =
    "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n"
    "1 SOUR Eigenes Buch\n1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n1 SOUR @S1@\n2 PAGE 13\n1 NOTE @N1@\n1 NOTE @@X9@@\n"
    "0 @N1@ NOTE Hof in Altdorf\n0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n0 TRLR\n";

// Wrong marks of Karl's, each as a family file holds it.
struct WrongMark {
    const char* name;
    const char* tag;
    int nth; // which of Karl's kept lines of the tag (his own source is no kept line)
    // The mark's value, from the share's right start and end and the text.
    std::string (*value)(std::size_t start, std::size_t end, std::string_view text);
    bool secondMark = false; // the value goes into a second mark below the line
    int copyFrom = -1;       // the value is that of the mark of this line of the tag
};

std::string Span(std::size_t a, std::size_t b) { return std::to_string(a) + " " + std::to_string(b); }

const WrongMark kWrongMarks[] = {
    {"past the end", "SOUR", 0, [](std::size_t a, std::size_t, std::string_view) { return Span(a, 99); }},
    {"inside words", "SOUR", 0, [](std::size_t a, std::size_t b, std::string_view) { return Span(a + 3, b - 2); }},
    {"malformed", "SOUR", 0, [](std::size_t a, std::size_t, std::string_view) { return std::to_string(a) + " x9"; }},
    {"reversed", "SOUR", 0, [](std::size_t a, std::size_t b, std::string_view) { return Span(b, a); }},
    {"two lines with one share", "SOUR", 1, [](std::size_t a, std::size_t b, std::string_view) { return Span(a, b); },
     false, 0},
    {"a pointer over a literal", "NOTE", 0, [](std::size_t, std::size_t, std::string_view t) {
         const std::size_t at = t.find("@X9@");
         return Span(at, at + 4);
     }},
    {"behind another separator", "SOUR", 0, [](std::size_t a, std::size_t b, std::string_view) { return Span(a, b) + " 2"; }},
    {"two marks", "SOUR", 0, [](std::size_t a, std::size_t, std::string_view) { return Span(0, a - 2); }, true},
    // The form written for a line that shows nothing, below lines whose texts Karl shows.
    {"no text below a note's pointer", "NOTE", 0, [](std::size_t, std::size_t, std::string_view) { return std::string(); }},
    {"no text below a citation", "SOUR", 0, [](std::size_t, std::size_t, std::string_view) { return std::string(); }},
};

// Sets Karl's mark as the case says.
void PutWrongMark(const WrongMark& w) {
    TPerson* karl = SharedByGiven("Karl");
    ASSERT_TRUE(karl);
    TTagNode* line = KeptLineOf(*karl, w.tag, "", w.nth);
    ASSERT_TRUE(line);
    TTagNode* from = w.copyFrom < 0 ? line : KeptLineOf(*karl, w.tag, "", w.copyFrom);
    ASSERT_TRUE(from);
    std::size_t start = 0, end = 0;
    ASSERT_EQ(ReadShare(*from, start, end), ShareMark::Placed) << w.name;
    const std::string_view text = (w.tag == std::string_view("NOTE") ? karl->Notes : karl->Sources).view();
    const std::string value = w.value(start, end, text);
    // As a family file holds it: a second mark line below the line, or the one in its place.
    if (!w.secondMark) line->Share = 0;
    TakeShareMarkLine(*line, value);
    ASSERT_NE(ShareFaults(*karl), "") << w.name;
}

bool NamesNotWritten(const GedcomExportResult& r, std::string_view note) {
    return std::find(r.notWritten.begin(), r.notWritten.end(), note) != r.notWritten.end();
}

// A family file whose marks are wrong: the load finds Karl's shares again
// and says so by his name; the export writes what was read, and a second
// trip the same. Wrong marks in the family (no load between) are never
// used as placed: the export names the kept lines it cannot write.
TEST_F(SharesTest, AWrongShareIsNeverUsedAsPlaced) {
    kgtest::TempDir dir;
    const std::string path = (dir / "karl.ahn").string();
    ASSERT_TRUE(ImportShared(kKarl));
    ExpectSharesShowTheirLines("after the import");
    const std::string exported = ExportShared();
    ASSERT_NE(exported.find("1 SOUR @S1@\r\n2 PAGE 12\r\n2 QUAY 3\r\n1 SOUR @S1@\r\n2 PAGE 13\r\n"), std::string::npos)
        << exported;
    const auto texts = SharedTexts();
    for (const WrongMark& w : kWrongMarks) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(ImportShared(kKarl));
        PutWrongMark(w);
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        ForgetSharedFamily();
        const LoadFamilyResult loaded = ReadAndMergeFamily(path, LoadFamilyOptions{});
        ASSERT_TRUE(loaded.Loaded());
        const auto said = std::find_if(loaded.messages.begin(), loaded.messages.end(), [](const FileMessage& m) {
            return std::string_view(m.key) == "SharesFoundAgain";
        });
        ASSERT_NE(said, loaded.messages.end());
        EXPECT_EQ(said->number, 1);
        EXPECT_NE(WideToUtf8(loaded.misplacedShares).find("Karl"), std::string::npos) << WideToUtf8(loaded.misplacedShares);
        EXPECT_EQ(TextsDiffer(texts, SharedTexts()), "");
        ExpectSharesShowTheirLines("after the load");
        EXPECT_EQ(FilesDiffer(exported, ExportShared()), "");
        ExpectTrips("after the load");
        std::filesystem::remove(path);

        // The same marks in the family: the lines they would misplace are named.
        ASSERT_TRUE(ImportShared(kKarl));
        PutWrongMark(w);
        std::ostringstream out;
        GedcomExportOptions options;
        options.clock = GedcomClock{};
        const GedcomExportResult result = WriteGedcomStream(out, options);
        const std::string written = out.str();
        const bool citationKept = written.find("2 PAGE 12\r\n2 QUAY 3\r\n") != std::string::npos &&
                                  written.find("2 PAGE 13\r\n") != std::string::npos;
        const bool noteKept = written.find("1 NOTE @N1@\r\n") != std::string::npos;
        EXPECT_TRUE((citationKept && noteKept) || NamesNotWritten(result, "@I1@ SharedText SOUR") ||
                    NamesNotWritten(result, "@I1@ SharedText NOTE"))
            << written;
        // A literal stays a text: no pointer is written in its place.
        EXPECT_NE(written.find("@@X9@@"), std::string::npos) << written;
    }
}

// The first load of a family file, as a user opens it: whether it found shares again.
bool LoadFindsSharesAgain(const std::string& path) {
    ForgetSharedFamily();
    const LoadFamilyResult loaded = ReadAndMergeFamily(path, LoadFamilyOptions{});
    EXPECT_TRUE(loaded.Loaded());
    return std::any_of(loaded.messages.begin(), loaded.messages.end(),
                       [](const FileMessage& m) { return std::string_view(m.key) == "SharesFoundAgain"; });
}

// Karl Berg imported with the lines given, and records of both kinds (one without text).
TPerson* ImportKarlBerg(std::string_view lines) {
    const bool read = ImportShared(
        "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Berg/\n" + std::string(lines) +
        "0 @N1@ NOTE Hof in Altdorf\n0 @S1@ SOUR\n1 TITL Buch\n0 @S2@ SOUR\n1 DATA\n2 EVEN BIRT\n0 TRLR\n");
    return read ? SharedByGiven("Karl") : nullptr;
}

// Pointers to no record of their kind (a file cut short, a note's pointer
// naming a source): the import's marks pass its own check (a debug build
// stopped the import), the family file it writes loads without finding
// anything again, and the export writes what it wrote before: the pointer
// lines left out and named, their texts the person's, the report as before.
TEST_F(SharesTest, PointersToNoRecordOfTheirKindGetMarksTheCheckAccepts) {
    struct Case {
        const char* name;
        const char* lines;
        std::vector<const char*> written, notWritten, reported;
    };
    const Case kCases[] = {
        {"an event's citation with its page", "1 BIRT\n2 DATE 1850\n2 SOUR @S9@\n3 PAGE Blatt 12\n",
         {"1 BIRT\r\n2 DATE 1850\r\n1 NAME", "1 SOUR Blatt 12\r\n0 @"}, {"@I1@ KeptLines SOUR"}, {"SOUR @S9@"}},
        {"event citations after a source",
         "1 SOUR Eigenes Buch\n1 BIRT\n2 DATE 1850\n2 SOUR @S9@\n3 PAGE Blatt 12\n1 DEAT\n2 SOUR @S9@\n"
         "3 PAGE Blatt 40\n",
         {"1 SOUR Eigenes Buch\r\n2 CONT Blatt 12\r\n2 CONT Blatt 40\r\n0 @"},
         {"@I1@ KeptLines SOUR", "@I1@ KeptLines SOUR"},
         {"SOUR @S9@", "SOUR @S9@"}},
        {"the person's citation and notes",
         "1 SOUR @S9@\n2 PAGE Blatt 12\n1 NOTE @N9@\n1 NOTE Own note\n1 BIRT\n2 DATE 1850\n2 NOTE @N9@\n",
         {"1 NOTE Own note, @@N9@@\r\n0 @"},
         {"@I1@ KeptLines SOUR", "@I1@ KeptLines NOTE", "@I1@ KeptLines NOTE"},
         {"SOUR @S9@", "NOTE @N9@"}},
        {"pointers to records of the other kind",
         "1 SOUR @N1@\n2 PAGE p 3\n1 NOTE @S1@\n1 BIRT\n2 SOUR @N1@\n3 PAGE Blatt 12\n2 NOTE @S1@\n",
         {"1 NOTE @@S1@@, @@S1@@\r\n1 SOUR @@N1@@\r\n2 CONT @@N1@@\r\n2 CONT Blatt 12\r\n0 @"},
         {"@I1@ NamesOtherKind SOUR", "@I1@ NamesOtherKind SOUR", "@I1@ NamesOtherKind NOTE"},
         {}},
    };
    kgtest::TempDir dir;
    const std::string path = (dir / "karl.ahn").string();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TPerson* karl = ImportKarlBerg(c.lines);
        ASSERT_TRUE(karl);
        EXPECT_EQ(ShareFaults(*karl), "");
        std::vector<std::string> reported;
        for (const WideString& line : ImportReport.SonstigesList)
            if (WideToUtf8(line).find("names no record") != std::string::npos) reported.push_back(WideToUtf8(line));
        std::vector<std::string> expected;
        for (const char* line : c.reported)
            expected.push_back(WideToUtf8(FormatLangTextSS("GedcomPointerWithoutRecord", u"@I1@", Utf8ToWide(line))));
        EXPECT_EQ(reported, expected);
        std::ostringstream out;
        GedcomExportOptions options;
        options.clock = GedcomClock{};
        const GedcomExportResult result = WriteGedcomStream(out, options);
        const std::string written = out.str();
        for (const char* line : c.written) EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
        EXPECT_EQ(result.notWritten, std::vector<std::string>(c.notWritten.begin(), c.notWritten.end()));
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        EXPECT_FALSE(LoadFindsSharesAgain(path));
        EXPECT_EQ(FilesDiffer(written, ExportShared()), "");
        std::filesystem::remove(path);
    }
}

// A mark without text below a line whose text the person shows (a note
// with a citation below it) fails the load's check: the share is found
// again and the file written as before. The same form below lines that show
// nothing (a pointer to no record or to a record without text, an empty
// note) loads without a word. Shares derived anew pass the check too, where
// the derivation's search gives up (a reference of two records).
TEST_F(SharesTest, AMarkWithoutTextHidesNoTextItsLineShows) {
    struct Case {
        const char* name;
        const char* lines;
        bool noText; // the first kept NOTE line gets a mark without text
        bool foundAgain;
        int showingNothing = 0; // the lines the import marks without text
    };
    const Case kCases[] = {
        {"a note with a citation below it", "1 NOTE Eigene Notiz\n2 SOUR @S1@\n3 PAGE 4\n1 NOTE Zweite\n",
         true, true},
        {"a note's pointer with a citation below it", "1 NOTE @N1@\n2 SOUR @S1@\n1 NOTE Zweite\n", true, true},
        {"lines that show nothing",
         "1 NOTE @N9@\n1 SOUR @S2@\n2 PAGE 5\n1 NOTE\n1 NOTE Eigene Notiz\n1 BIRT\n2 SOUR @S2@\n", false, false, 3},
        {"a pointer to a reference of two records", "1 NOTE @N7@\n1 NOTE Zweite\n0 @N7@ NOTE Hof\n0 @N7@ NOTE Gut\n",
         false, false},
    };
    kgtest::TempDir dir;
    const std::string path = (dir / "karl.ahn").string();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TPerson* karl = ImportKarlBerg(c.lines);
        ASSERT_TRUE(karl);
        ASSERT_EQ(ShareFaults(*karl), "");
        // The shares derived anew pass the check as well: a line whose text
        // the derivation's search does not find gets the piece the check finds.
        DropShares(karl->TagTree.get());
        DeriveMissingShares(karl, FileTagTree.get());
        EXPECT_EQ(ShareFaults(*karl), "");
        ASSERT_TRUE(ImportKarlBerg(c.lines));
        karl = SharedByGiven("Karl");
        const std::string exported = ExportShared();
        const auto texts = SharedTexts();
        int withoutText = 0;
        ForEachTagLine(karl->TagTree.get(), [&](TTagNode& n) {
            if (ShareMarkLineValue(n) == std::string()) ++withoutText;
        });
        if (c.noText) {
            TTagNode* line = KeptLineOf(*karl, "NOTE", "");
            ASSERT_TRUE(line);
            line->Share = 0;
            TakeShareMarkLine(*line, "");
            EXPECT_NE(ShareFaults(*karl).find("shows nothing"), std::string::npos) << ShareFaults(*karl);
        } else {
            EXPECT_EQ(withoutText, c.showingNothing);
        }
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        EXPECT_EQ(LoadFindsSharesAgain(path), c.foundAgain);
        EXPECT_EQ(TextsDiffer(texts, SharedTexts()), "");
        ExpectSharesShowTheirLines("after the load");
        EXPECT_EQ(FilesDiffer(exported, ExportShared()), "");
        std::filesystem::remove(path);
    }
}

// An event's pointer shows its record's text: a shown text of the line's own
// that the record no longer begins (a pass that changed the line, not the
// record) fails the check, so that no load or export takes it as placed.
TEST_F(SharesTest, APointersShareIsCheckedAgainstItsRecordsText) {
    ASSERT_TRUE(ImportShared("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n"
                             "1 NOTE Eigen\n1 BIRT\n2 DATE 1839\n2 NOTE @N1@\n0 @N1@ NOTE Hof in Altdorf\n0 TRLR\n"));
    TPerson* karl = SharedByGiven("Karl");
    ASSERT_TRUE(karl);
    ASSERT_EQ(karl->Notes.view(), "Eigen, Hof in Altdorf");
    ASSERT_EQ(ShareFaults(*karl), "");
    TTagNode* birth = KeptLineOf(*karl, "BIRT", "");
    ASSERT_TRUE(birth);
    TTagNode* pointer = birth->FirstChild.get();
    while (pointer && pointer->Tag.view() != "NOTE") pointer = pointer->NextSibling.get();
    ASSERT_TRUE(pointer);
    TTagNode* shown = pointer->FirstChild.get();
    while (shown && shown->Tag.view() != kShownTextTag) shown = shown->NextSibling.get();
    ASSERT_TRUE(shown);
    // The line and the notes say "Gut", the record still "Hof".
    shown->Value.assign("Gut in Altdorf");
    karl->Notes = OwnedText("Eigen, Gut in Altdorf");
    EXPECT_NE(ShareFaults(*karl).find("not its line's text"), std::string::npos) << ShareFaults(*karl);
}

// A family file written before the files said that they carry marks: the
// earlier build's own marks ("_KGAT" as that build wrote them, without value
// or with two numbers, nothing below, right below a line that takes a share)
// go and the shares are derived anew, even where their numbers are wrong; a
// line of another program that looks like a mark (another case, another
// value, lines below it, below a line that takes no share) is that
// program's line, written again. A line of the earlier build's form in a file
// that carries marks is a wrong mark, found again.
TEST_F(SharesTest, AFamilyFileWrittenBeforeSharesKeepsAnotherProgramsLines) {
    kgtest::TempDir dir;
    const std::string path = (dir / "old.ahn").string();
    constexpr const char* kAnna = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Alt/\n"
                                  "1 BIRT\n2 DATE 1900\n2 NOTE Taufe\n1 _FOO bar\n"
                                  "1 NOTE @N1@\n1 NOTE Eigene Notiz\n0 @N1@ NOTE Hof in Altdorf\n0 TRLR\n";
    ASSERT_TRUE(ImportShared(kAnna));
    const std::string exported = ExportShared();
    ASSERT_EQ(exported.find("_KGAT"), std::string::npos) << exported;
    const auto texts = SharedTexts();
    struct Case {
        const char* name;
        bool withMarks;
        const char* tag;        // the pointer's mark as the file holds it
        const char* value;
        bool lineBelow = false; // a line below the mark
        bool besideFoo = false; // the mark below "1 _FOO bar" instead (the pointer keeps its own)
        const char* written = nullptr; // the line the export writes again, after the line above it; none for own marks
        bool checked = false; // a mark of this build's form: checked, and this one found again
    };
    const Case kCases[] = {
        {"the earlier build's marks", false, "_KGAT", nullptr},
        {"an earlier mark with wrong numbers", false, "_KGAT", "0 3"},
        {"an earlier mark without text", false, "_KGAT", ""},
        {"a line of another case", false, "_kgat", "0 3", false, false, "2 _kgat 0 3\r\n"},
        {"this build's mark, wrong", false, "_KGAT", "0 3 1", false, false, nullptr, true},
        {"this build's mark of a wrong mark", false, "_KGAT", "?", false, false, nullptr, true},
        {"a line of four numbers", false, "_KGAT", "0 3 1 1", false, false, "2 _KGAT 0 3 1 1\r\n"},
        {"a line of a word", false, "_KGAT", "here", false, false, "2 _KGAT here\r\n"},
        {"a line with a line below it", false, "_KGAT", "0 3", true, false, "2 _KGAT 0 3\r\n3 _X y\r\n"},
        {"a line below a line without share", false, "_KGAT", "0 3", false, true, "2 _KGAT 0 3\r\n"},
        {"a wrong mark in a file that carries marks", true, "_KGAT", "0 3"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ImportShared(kAnna));
        TPerson* anna = SharedByGiven("Anna");
        ASSERT_TRUE(anna);
        TTagNode* pointer = KeptLineOf(*anna, "NOTE", "@N1@");
        TTagNode* foo = KeptLineOf(*anna, "_FOO", "bar");
        ASSERT_TRUE(pointer && pointer->Share && foo);
        // As the earlier build kept it: its marks said no separator.
        if (!c.withMarks)
            ForEachTagLine(anna->TagTree.get(), [](TTagNode& n) {
                const std::optional<std::string> value = ShareMarkLineValue(n);
                if (!value || std::count(value->begin(), value->end(), ' ') != 2) return;
                n.Share = 0;
                TakeShareMarkLine(n, std::string_view(*value).substr(0, value->rfind(' ')));
            });
        // The pointer's mark line as the file holds it (a line of its own, written as it is).
        TagTreePtr* slot = c.besideFoo ? &foo->FirstChild : &pointer->FirstChild;
        if (!c.besideFoo) pointer->Share = 0;
        while (*slot) slot = &(*slot)->NextSibling;
        *slot = std::make_unique<TTagNode>();
        TTagNode* line = slot->get();
        line->Tag.assign(c.tag);
        if (c.value) line->Value.assign(c.value);
        if (c.lineBelow) {
            line->FirstChild = std::make_unique<TTagNode>();
            line->FirstChild->Tag.assign("_X");
            line->FirstChild->Value.assign("y");
        }
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        std::string bytes = kgtest::ReadFileBytes(path);
        const std::string field("\xD5\x02\x00\x01\x00", 5);
        const std::size_t at = bytes.find(field);
        ASSERT_NE(at, std::string::npos);
        if (!c.withMarks) {
            bytes.erase(at, field.size());
            kgtest::WriteFileBytes(path, bytes);
        }
        ForgetSharedFamily();
        const LoadFamilyResult loaded = ReadAndMergeFamily(path, LoadFamilyOptions{});
        ASSERT_TRUE(loaded.Loaded());
        const bool said = std::any_of(loaded.messages.begin(), loaded.messages.end(), [](const FileMessage& m) {
            return std::string_view(m.key) == "SharesFoundAgain";
        });
        EXPECT_EQ(said, c.withMarks || c.checked);
        EXPECT_EQ(TextsDiffer(texts, SharedTexts()), "");
        ExpectSharesShowTheirLines("after the load");
        std::string expected = exported;
        if (c.written) {
            const std::string above = c.besideFoo ? "1 _FOO bar\r\n" : "1 NOTE @N1@\r\n";
            const std::size_t place = expected.find(above);
            ASSERT_NE(place, std::string::npos);
            expected.insert(place + above.size(), c.written);
        }
        EXPECT_EQ(FilesDiffer(expected, ExportShared()), "");
        // Saved again, the file says it carries marks, and another program's line stays its.
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        ForgetSharedFamily();
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
        EXPECT_EQ(FilesDiffer(expected, ExportShared()), "");
        EXPECT_EQ(TextsDiffer(texts, SharedTexts()), "");
        std::filesystem::remove(path);
    }
}

PersonBlocks KeptBlocksOf(const std::string& file);
std::string BlocksMissing(const PersonBlocks& was, const PersonBlocks& now, const std::vector<std::string>& only = {});

// Generated families with wrong marks in their family file: each person
// whose marks fail is found again; every text and kept line comes back. A
// person is written as before where no text a kept line shows stands twice
// in its field; where one does, a search cannot tell which is the line's,
// and the lines may stand in another order (the second trip keeps it).
TEST_F(SharesTest, GeneratedFamiliesWithWrongMarksComeBackFromTheFamilyFile) {
    kgtest::TempDir dir;
    for (const keptgen::Options& o : kSharedFamilies) {
        SCOPED_TRACE(FamilyName(o));
        ASSERT_TRUE(ImportShared(keptgen::GenerateKeptLines(o)));
        const std::string first = ExportShared();
        const auto texts = SharedTexts();
        std::set<std::string> alike; // persons a text of whose kept lines stands twice
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            for (const bool notes : {true, false}) {
                const std::string_view text = (notes ? p->Notes : p->Sources).view();
                for (const TextShare& s : kgtest::MarkedShares(p->TagTree.get(), notes)) {
                    const std::string_view piece = text.substr(s.start, s.end - s.start);
                    if (text.find(piece) != s.start || text.find(piece, s.start + 1) != std::string_view::npos)
                        alike.insert(p->GivenNames.str() + " /Kept/");
                }
            }
        // Every third person with a placed share gets one wrong, in turn of the kinds.
        int k = 0, spoiled = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            for (const bool notes : {true, false}) {
                const std::vector<TextShare> shares = kgtest::MarkedShares(p->TagTree.get(), notes);
                if (shares.empty() || k++ % 3 != 0) continue;
                const TextShare& s = shares[static_cast<std::size_t>(k) % shares.size()];
                const std::size_t size = (notes ? p->Notes : p->Sources).size();
                const std::string wrong[] = {Span(s.start, size + 7), Span(s.end, s.start) + (s.end == s.start ? "x" : ""),
                                             std::to_string(s.start) + " -1", Span(s.start + 1, s.end)};
                s.line->Share = 0;
                TakeShareMarkLine(*s.line, wrong[static_cast<std::size_t>(spoiled++) % 4]);
            }
        ASSERT_GT(spoiled, 5);
        const std::string path = (dir / "wrong.ahn").string();
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        ForgetSharedFamily();
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
        EXPECT_EQ(TextsDiffer(texts, SharedTexts()), "");
        ExpectSharesShowTheirLines("after the family file");
        const std::string now = ExportShared();
        const ExportRecords wasRecords = RecordsOf(first), nowRecords = RecordsOf(now);
        ASSERT_EQ(wasRecords.size(), nowRecords.size());
        const PersonBlocks wasKept = KeptBlocksOf(first), nowKept = KeptBlocksOf(now);
        for (const auto& [ref, lines] : wasRecords) {
            const auto name = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("1 NAME ", 0) == 0; });
            if (name == lines.end() || !nowRecords.count(ref)) {
                EXPECT_EQ(nowRecords.count(ref) ? nowRecords.at(ref) : std::vector<std::string>{}, lines) << ref;
                continue;
            }
            const std::string person = name->substr(7);
            if (alike.count(person))
                EXPECT_EQ(BlocksMissing(wasKept, nowKept, {person}) + BlocksMissing(nowKept, wasKept, {person}), "");
            else EXPECT_EQ(nowRecords.at(ref), lines) << person;
        }
        ExpectTrips("after the family file");
        std::filesystem::remove(path);
    }
}

// The first derivation of a file's shares where a note's last line is the
// text of a later note with a citation below it: each line gets its own
// place, never one that holds the other's.
TEST_F(SharesTest, TheFirstDerivationGivesTwoLinesOfOneTextApartPlaces) {
    ASSERT_TRUE(ImportShared("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Alt/\n"
                             "1 NOTE M\xC3\xA4ller M\xC3\x9Fller aus Hof Stadt\n2 CONT\n2 CONT Haus\n1 SOUR Feld Pate\n2 CONC Zorn Vater\n"
                             "1 NOTE Haus\n2 SOUR @S1@\n1 NOTE @n1@\n1 NOTE Zorn Band\n"
                             "0 @N1@ NOTE Brief\n0 @S1@ SOUR\n1 TITL Book\n0 TRLR\n"));
    ExpectSharesShowTheirLines("after the import");
    ExpectTrips("a plain import");
}

// A text an event's note or citation, or a further note, gives the person
// once more: its share is where the import joined it, so that the export
// writes each line where it was read, and every text comes back as read
// from the export and from the export of that.
TEST_F(SharesTest, TheImportPlacesEachShareWhereItJoinsTheText) {
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Alt/\n";
    const std::string records = "0 @N1@ NOTE Taufe\n0 @S1@ SOUR\n1 TITL Buch A\n0 TRLR\n";
    struct Case {
        const char* lines;
        const char* notes;
        const char* sources;
    };
    const Case cases[] = {
        {"1 NOTE Erst, Taufe, dann Umzug\n1 BIRT\n2 DATE 1900\n2 NOTE Taufe\n", "Erst, Taufe, dann Umzug, Taufe", ""},
        {"1 SOUR Buch A\n1 SOUR Buch B\n1 BIRT\n2 DATE 1900\n2 SOUR Buch A\n", "", "Buch A\r\nBuch B\r\nBuch A"},
        {"1 NOTE Taufe war spaet\n1 NOTE Taufe\n1 BIRT\n2 DATE 1900\n2 NOTE Taufe\n", "Taufe war spaet\r\nTaufe, Taufe", ""},
        // The same texts from records and beside their pointers.
        {"1 NOTE Taufe\n1 NOTE @N1@\n1 BIRT\n2 DATE 1900\n2 NOTE Taufe\n2 SOUR @S1@\n3 PAGE 4\n1 SOUR Buch A\n1 SOUR @S1@\n",
         "Taufe\r\nTaufe, Taufe", "Buch A\r\n4\r\nBuch A\r\nBuch A"},
        {"1 NOTE @N1@\n1 NOTE Taufe\n2 SOUR @S1@\n1 NOTE @N1@\n", "Taufe\r\nTaufe\r\nTaufe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_TRUE(ImportShared(head + c.lines + records));
        const TPerson* anna = SharedByGiven("Anna");
        ASSERT_NE(anna, nullptr);
        EXPECT_EQ(anna->Notes.view(), c.notes);
        EXPECT_EQ(anna->Sources.view(), c.sources);
        const auto read = SharedPieces({{"Anna", {c.notes, c.sources}}});
        // An event's text, written in its event, may come back ahead of the
        // person's own: its pieces come back, and the second trip's texts
        // are the first's.
        std::pair<std::string, std::string> first;
        for (int trip = 1; trip <= 2; ++trip) {
            SCOPED_TRACE(trip);
            ExpectSharesShowTheirLines("before the trip");
            ASSERT_TRUE(ImportShared(ExportShared()));
            anna = SharedByGiven("Anna");
            ASSERT_NE(anna, nullptr);
            const std::pair<std::string, std::string> texts{anna->Notes.str(), anna->Sources.str()};
            EXPECT_EQ(TextsDiffer(read, SharedPieces({{"Anna", texts}})), "");
            if (trip == 1) first = texts;
            EXPECT_EQ(texts, first);
        }
    }
}

// Notes that only look like pointers ("@@N1@@" in the file) stay texts
// through export and import wherever they stand: a note of its own, one
// with a citation below it, an event's note, and in generated families.
TEST_F(SharesTest, LiteralNotesStayTextsOnEveryLine) {
    const char* const head = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Alt/\n";
    const char* const records = "0 @N1@ NOTE Brief\n0 @S1@ SOUR\n1 TITL Book\n0 TRLR\n";
    for (const char* lines : {"1 NOTE @@N1@@\n", "1 NOTE @@N1@@\n2 SOUR @S1@\n", "1 BIRT\n2 DATE 1900\n2 NOTE @@N1@@\n",
                              "1 NOTE x\n1 NOTE @N1@\n1 NOTE @@N1@@\n"}) {
        SCOPED_TRACE(lines);
        ASSERT_TRUE(ImportShared(std::string(head) + lines + records));
        const std::string notes = SharedByGiven("Anna")->Notes.str();
        EXPECT_NE(notes.find("@N1@"), std::string::npos) << notes;
        ExpectTrips("a plain import");
        EXPECT_EQ(SharedByGiven("Anna")->Notes.view(), notes);
    }
    for (std::uint32_t seed : {4u, 5u}) {
        SCOPED_TRACE(seed);
        keptgen::Options o;
        o.seed = seed;
        ASSERT_TRUE(ImportShared(keptgen::GenerateKeptLines(o)));
        ExpectTrips("a generated family");
    }
}

// ---- The passes -------------------------------------------------------------

// The kept blocks of every person, pointers resolved, from an export.
PersonBlocks KeptBlocksOf(const std::string& file) {
    PersonBlocks kept;
    for (const auto& [name, blocks] : BlocksOf(file)) kept[name] = KeptBlocks(blocks);
    return kept;
}

// The word replaced where the persons show it: a source record's author,
// which no person's sources show, keeps it.
std::string ReplacedWhereShown(std::string text, const std::string& search, const std::string& replacement) {
    for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search, at)) {
        const std::size_t author = text.rfind("1 AUTH ", at);
        if (author != std::string::npos && text.find_first_of("\r\n|{}", author) > at) {
            at += search.size();
            continue;
        }
        text.replace(at, search.size(), replacement);
        at += replacement.size();
    }
    return text;
}

// The blocks of was missing from now, each person's that differ (at most a few).
std::string BlocksMissing(const PersonBlocks& was, const PersonBlocks& now, const std::vector<std::string>& only) {
    std::string out;
    int shown = 0;
    for (const auto& [name, blocks] : was) {
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        const auto it = now.find(name);
        const std::vector<std::string> empty;
        const std::vector<std::string>& have = it == now.end() ? empty : it->second;
        for (const std::string& b : blocks)
            if (std::find(have.begin(), have.end(), b) == have.end() && ++shown <= 4) out += name + " lost: " + Visible(b) + "\n";
    }
    if (shown > 4) out += std::to_string(shown - 4) + " more\n";
    return out;
}

void ReplaceInPersons(const std::vector<TPerson*>& hits, const char16_t* search, const char16_t* replacement) {
    SearchOptions.Notes = 1;
    SearchOptions.Sources = 1;
    for (TPerson* p : hits) HitList = AddPersonRef(HitList, p, false);
    SearchText = search;
    ReplacementText = replacement;
    EXPECT_EQ(ReplaceInHitList(), 0);
    ClearPersonRefList();
}

std::vector<TPerson*> EveryPerson(int step = 1) {
    std::vector<TPerson*> persons;
    int k = 0;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        if (k++ % step == 0) persons.push_back(p);
    return persons;
}

// The replace over every person: the file is written as before with the
// word replaced wherever it stood, in the persons' lines and in the records
// they cite (which every citing person shows changed), but for a source's
// author, which no one shows; a word of the persons' own texts only likewise.
TEST_F(SharesTest, AReplaceOverEveryPersonChangesTheWordAndNothingElse) {
    for (const keptgen::Options& o : kSharedFamilies)
        for (const auto& [search, replacement] : {std::pair<const char16_t*, const char16_t*>{u"Zorn", u"Dorn"}, {u"Lindau", u"Lindow"}}) {
            const std::string from = WideToUtf8(search), to = WideToUtf8(replacement);
            SCOPED_TRACE(FamilyName(o) + " " + from);
            ASSERT_TRUE(ImportShared(keptgen::GenerateKeptLines(o)));
            const std::string before = ExportShared();
            ReplaceInPersons(EveryPerson(), search, replacement);
            ExpectSharesShowTheirLines("after the replace");
            EXPECT_EQ(FilesDiffer(ReplacedWhereShown(JoinedConc(before), from, to), JoinedConc(ExportShared())), "");
            ExpectTrips("after the replace");
        }
}

// The replace in some persons: the others' lines and the records they
// show come back byte for byte; the hits' show the word replaced, in
// their own lines or in copies of the records others still show unchanged
// (a source's author, which no one shows, as it was).
TEST_F(SharesTest, AReplaceInSomePersonsLeavesTheOthersLinesAndRecords) {
    for (const keptgen::Options& o : kSharedFamilies) {
        SCOPED_TRACE(FamilyName(o));
        ASSERT_TRUE(ImportShared(keptgen::GenerateKeptLines(o)));
        const PersonBlocks before = BlocksOf(ExportShared());
        std::vector<std::string> hitNames, otherNames;
        const std::vector<TPerson*> hits = EveryPerson(2);
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            (std::find(hits.begin(), hits.end(), p) != hits.end() ? hitNames : otherNames).push_back(p->GivenNames.str() + " /Kept/");
        ReplaceInPersons(hits, u"Lindau", u"Lindow");
        ExpectSharesShowTheirLines("after the replace");
        const PersonBlocks after = BlocksOf(ExportShared());
        EXPECT_EQ(BlocksMissing(before, after, otherNames), "");
        PersonBlocks expected;
        for (const auto& [name, blocks] : before)
            for (const std::string& b : blocks) expected[name].push_back(ReplacedWhereShown(b, "Lindau", "Lindow"));
        EXPECT_EQ(BlocksMissing(expected, after, hitNames), "");
        ExpectTrips("after the replace");
    }
}

// A note record whose first line holds no text (its text in CONC lines, as
// fixed-width writers give it), changed by the replace across a cut: its
// text is cut anew after its type and a blank, never glued to the type, and
// the second save writes the first.
TEST_F(SharesTest, ANoteRecordsReplacedTextFollowsItsTypeAfterABlank) {
    ASSERT_TRUE(ImportShared("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Alt/\n"
                             "1 NOTE @N1@\n0 @N1@ NOTE\n1 CONC Some note about the ol\n1 CONC d house.\n0 TRLR\n"));
    TPerson* anna = SharedByGiven("Anna");
    ASSERT_EQ(anna->Notes.view(), "Some note about the old house.");
    ReplaceInPersons({anna}, u"old", u"new");
    const std::string file = ExpectTrips("after the change");
    EXPECT_NE(file.find("1 NOTE @N1@\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("0 @N1@ NOTE Some note about the new house.\r\n"), std::string::npos) << file;
    EXPECT_EQ(SharedByGiven("Anna")->Notes.view(), "Some note about the new house.");
}

// Replaces whose hits reach across the edge of a share (the pieces of a
// person's own note and event notes, a merged citation, a text a family file
// cut): no word is invented, lost or written twice, a separator the export
// joins pieces by never becomes text of the person's own, and a pointer whose
// record the person alone cites follows the piece, or names a copy where
// another person cites it. After the replace every mark passes the check;
// the first and the second trip write the same.
TEST_F(SharesTest, ReplacesAcrossTheEdgeOfASharePlaceEveryWordOnce) {
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n";
    const std::string cited = "0 @I2@ INDI\n1 NAME Karl /Alt/\n1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n"
                              "0 @I3@ INDI\n1 NAME Anna /Alt/\n1 SOUR @S1@\n2 PAGE 13\n"
                              "0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n";
    const struct {
        const char* what;
        std::string family;
        bool merge;   // the first two persons merged first
        bool cutSize; // the family file cut the sources first
        const char16_t *search, *replacement;
        std::vector<std::string> written, absent;
        int leftAtJoins = 0; // hits the closing message names as not replaced
        std::string merged = "Eigenes Buch ; Kirchenbuch Alt"; // Karl's sources after the merge
        bool trips = true; // the export read back shows the texts (not where the family file cut a piece)
    } rows[] = {
        {"two event notes", head + "1 BIRT\n2 DATE 1839\n2 NOTE Taufe\n1 DEAT\n2 DATE 1900\n2 NOTE Grab\n0 TRLR\n",
         false, false, u"ufe, Gr", u"ufe und Gr",
         {"2 NOTE Taufe\r\n", "2 NOTE Grab\r\n"}, {"ufe und", "1 NOTE"}, 1},
        {"a note record cited alone", head + "1 NOTE Eigen\n1 BIRT\n2 DATE 1839\n2 NOTE @N1@\n0 @N1@ NOTE Hof in Altdorf\n0 TRLR\n",
         false, false, u"Eigen, Hof", u"Eigen, Gut",
         {"1 NOTE Eigen\r\n", "2 NOTE @N1@\r\n", "0 @N1@ NOTE Gut in Altdorf\r\n"}, {"Hof"}},
        {"the separators of event notes",
         head + "1 NOTE Eigen\n1 BIRT\n2 DATE 1839\n2 NOTE Taufe in Ulm\n1 DEAT\n2 DATE 1900\n2 NOTE Grab in Bonn\n0 TRLR\n",
         false, false, u", ", u" / ",
         {"1 NOTE Eigen\r\n", "2 NOTE Taufe in Ulm\r\n", "2 NOTE Grab in Bonn\r\n"}, {" / "}, 2},
        {"a merged citation", head + "1 SOUR Eigenes Buch\n" + cited + "0 TRLR\n", true, false, u"Buch ; Kirchen",
         u"Buch ; Tauf",
         {"1 SOUR Eigenes Buch\r\n1 SOUR @S2@\r\n2 PAGE 12\r\n2 QUAY 3\r\n", "1 SOUR @S1@\r\n2 PAGE 13\r\n",
          "0 @S1@ SOUR\r\n1 TITL Kirchenbuch Alt\r\n", "0 @S2@ SOUR\r\n1 TITL Taufbuch Alt\r\n"},
         {}},
        {"a text the family file cut",
         head + "1 SOUR Kirchenbuch Anfang\n" + std::string(1200, '\0') + "1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n"
                "0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n0 TRLR\n",
         false, true, u"Kirchenbuch Anfang", u"KB", {"1 SOUR KB\r\n", "1 SOUR @S1@\r\n2 PAGE 12\r\n2 QUAY 3\r\n"}, {}},
        // The hit lies in the citation's piece the family file cut: it is left, and the record with it.
        {"a hit in a citation the family file cut",
         head + "1 SOUR Kirchenbuch Anfang\n" + std::string(1100, '\0') + "1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n"
                "0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n0 TRLR\n",
         false, true, u"Kirchenbuch A", u"KB A",
         {"1 SOUR KB Anfang\r\n", "1 SOUR @S1@\r\n2 PAGE 12\r\n2 QUAY 3\r\n", "0 @S1@ SOUR\r\n1 TITL Kirchenbuch Alt\r\n"},
         {"KB Alt"}, 1, "", false},
        // A change in the record's text, across the merge's join: Karl's citation names a copy with it.
        {"a merged source's text",
         head + "1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n0 @I2@ INDI\n1 NAME Karl /Alt/\n1 SOUR Eigenes Buch\n"
                "0 @I3@ INDI\n1 NAME Anna /Alt/\n1 SOUR @S1@\n2 PAGE 13\n"
                "0 @S1@ SOUR\n1 TITL Kirchenbuch\n1 TEXT Taufe von Karl\n0 TRLR\n",
         true, false, u"Karl ; Eigenes", u"Carl ; Eigenes",
         {"1 SOUR @S2@\r\n2 PAGE 12\r\n2 QUAY 3\r\n1 SOUR Eigenes Buch\r\n", "1 SOUR @S1@\r\n2 PAGE 13\r\n",
          "0 @S1@ SOUR\r\n1 TITL Kirchenbuch\r\n1 TEXT Taufe von Karl\r\n",
          "0 @S2@ SOUR\r\n1 TITL Kirchenbuch\r\n1 TEXT Taufe von Carl\r\n"},
         {"@S3@"}, 0, "Kirchenbuch\r\nTaufe von Karl ; Eigenes Buch"},
    };
    kgtest::TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string family = row.family;
        // Sources as long as a family file holds: many source lines of 60 letters; 1,100 zeros
        // make them as long as leaves the first 13 bytes of the piece after them ("Kirchenbuch A").
        if (const std::size_t zeros = family.find('\0'); zeros != std::string::npos) {
            const std::size_t run = family.find_first_not_of('\0', zeros) - zeros;
            std::string lines;
            int i = 0;
            for (; run == 1100 ? i < 1169 : lines.size() < 67'000; ++i)
                lines += "1 SOUR Zeile " + std::string(48, 'a' + static_cast<char>(i % 26)) + "\n";
            // "Kirchenbuch Anfang", each line with the line break before it, the break before the piece.
            if (run == 1100) lines += "1 SOUR Zeile " + std::string(FamilyFileMaxText - 13 - 18 - 2 - 56 * 1169 - 2 - 6, 'z') + "\n";
            family.replace(zeros, run, lines);
        }
        ASSERT_TRUE(ImportShared(family));
        const auto karls = [] {
            std::vector<TPerson*> found;
            for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
                if (p->GivenNames.view() == "Karl") found.push_back(p);
            return found;
        };
        if (row.merge) {
            ASSERT_EQ(karls().size(), 2u);
            MergeOnePair(karls()[0], karls()[1]);
            ASSERT_EQ(karls()[0]->Sources.view(), row.merged);
        }
        // Saved to a family file and read back: it cuts the long sources.
        const auto throughFamilyFile = [&dir] {
            const std::string path = (dir / "cut.ahn").string();
            ASSERT_EQ(StoreFamilyFile(path, true), 1);
            ForgetSharedFamily();
            ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
            std::filesystem::remove(path);
        };
        if (row.cutSize) {
            throughFamilyFile();
            ASSERT_NE(ExportShared().find("1 SOUR @S1@\r\n2 PAGE 12\r\n"), std::string::npos);
        }
        TPerson* karl = karls().empty() ? nullptr : karls().front();
        ASSERT_TRUE(karl);
        ASSERT_EQ(ShareFaults(*karl), "");
        ui_.Clear();
        ReplaceInPersons({karl}, row.search, row.replacement);
        EXPECT_EQ(ShareFaults(*karl), "");
        const std::vector<std::string> told = ui_.AskedTexts();
        ASSERT_EQ(told.size(), 1u) << "one closing message";
        const std::string leftText = WideToUtf8(FormatLangCount("xHitsKeptAtJoins", std::max(row.leftAtJoins, 1)));
        EXPECT_EQ(told[0].find(leftText) != std::string::npos, row.leftAtJoins > 0) << told[0];
        if (!row.leftAtJoins) {
            EXPECT_EQ(told[0].find(WideToUtf8(FormatLangCount("xHitsKeptAtJoins", 2))), std::string::npos) << told[0];
        }
        if (row.cutSize) {
            // The next load's check accepts every mark the replace left.
            throughFamilyFile();
            ASSERT_FALSE(karls().empty());
            EXPECT_EQ(ShareFaults(*karls().front()), "");
        }
        const std::string file = row.trips ? ExpectTrips("after the replace") : ExportShared();
        for (const std::string& line : row.written) EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file.substr(0, 3000);
        for (const std::string& text : row.absent) EXPECT_EQ(file.find(text), std::string::npos) << text << "\n" << file.substr(0, 3000);
    }
}

// A replace in what a cited record shows writes the new text into the lines
// that give it (a title continued by CONC, a source's text, its data's note,
// a note record's CONC lines), or, where another person shows the record,
// into a copy the hit's citation names; hits in several of a record's fields
// each change their own. The sheet shows what the export reads back.
TEST_F(SharesTest, AReplaceWritesARecordsNewTextIntoTheLinesThatGiveIt) {
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n";
    const std::string anna = "0 @I2@ INDI\n1 NAME Anna /Alt/\n1 SOUR @S1@\n2 PAGE 13\n1 NOTE @N1@\n";
    const std::string hagen = "0 @S1@ SOUR\n1 TITL Alte Urkunde aus \n2 CONC Hagen am See\n";
    const struct {
        const char* what;
        std::string records;
        bool cited; // Anna cites the records too
        const char16_t *search, *replacement;
        std::vector<std::string> written, absent;
    } rows[] = {
        {"a title continued by CONC", hagen, false, u"aus Hagen", u"von Berg",
         {"1 SOUR @S1@\r\n2 PAGE 12\r\n", "0 @S1@ SOUR\r\n1 TITL Alte Urkunde von Berg am See\r\n"}, {"Hagen", "@S2@"}},
        {"a title continued by CONC, cited by another", hagen, true, u"aus Hagen", u"von Berg",
         {"1 SOUR @S2@\r\n2 PAGE 12\r\n", "1 SOUR @S1@\r\n2 PAGE 13\r\n",
          "0 @S2@ SOUR\r\n1 TITL Alte Urkunde von Berg am See\r\n"},
         {"@S3@", "Berg am See\r\n2 CONC"}},
        {"a source's text", "0 @S1@ SOUR\n1 TITL Kirchenbuch\n1 TEXT Taufe von Karl\n2 CONT in Ulm\n", false, u"in Ulm",
         u"in Bonn", {"0 @S1@ SOUR\r\n1 TITL Kirchenbuch\r\n1 TEXT Taufe von Karl\r\n2 CONT in Bonn\r\n"}, {"Ulm", "@S2@"}},
        {"a data's note", "0 @S1@ SOUR\n1 TITL Kirchenbuch\n1 DATA\n2 NOTE Band 3\n", true, u"Band 3", u"Band 4",
         {"0 @S1@ SOUR\r\n1 TITL Kirchenbuch\r\n1 DATA\r\n2 NOTE Band 3\r\n",
          "0 @S2@ SOUR\r\n1 TITL Kirchenbuch\r\n1 DATA\r\n2 NOTE Band 4\r\n", "1 SOUR @S2@\r\n2 PAGE 12\r\n"},
         {"@S3@"}},
        {"hits in the title and the text", "0 @S1@ SOUR\n1 TITL Buch Alt\n1 TEXT Taufe in Altdorf\n", false, u"Alt",
         u"Neu", {"0 @S1@ SOUR\r\n1 TITL Buch Neu\r\n1 TEXT Taufe in Neudorf\r\n"}, {"Alt", "@S2@"}},
        {"a note record continued by CONC", "0 @N1@ NOTE Brief aus \n1 CONC Hagen\n", true, u"aus Hagen", u"von Berg",
         {"0 @N1@ NOTE Brief au\r\n1 CONC s Hagen\r\n", "0 @N2@ NOTE Brief von Berg\r\n", "1 NOTE @N2@\r\n"}, {"@N3@"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const bool note = row.records.starts_with("0 @N1@");
        std::string family = head + (note ? "1 NOTE @N1@\n" : "1 SOUR @S1@\n2 PAGE 12\n");
        if (row.cited) family += anna;
        if (!note) family += "0 @N1@ NOTE Brief\n";
        family += row.records + (note ? "0 @S1@ SOUR\n1 TITL Buch\n" : "") + "0 TRLR\n";
        ASSERT_TRUE(ImportShared(family));
        TPerson* karl = SharedByGiven("Karl");
        ReplaceInPersons({karl}, row.search, row.replacement);
        EXPECT_EQ(ShareFaults(*karl), "");
        const std::string shown = (note ? karl->Notes : karl->Sources).str();
        EXPECT_EQ(shown.find(WideToUtf8(row.search)), std::string::npos) << shown;
        const std::string file = ExpectTrips("after the replace");
        for (const std::string& line : row.written) EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
        for (const std::string& text : row.absent) EXPECT_EQ(file.find(text), std::string::npos) << text << "\n" << file;
        EXPECT_EQ((note ? SharedByGiven("Karl")->Notes : SharedByGiven("Karl")->Sources).view(), shown);
    }
}

// The search command's replace in either language ends in one message:
// where hits were left at the separators between pieces, a warning that
// says how many were replaced (none, one, some) and how many were left and
// why; with none left, the message as ever. Hits in a field of the person's
// own and in a note record another person shows unchanged count too.
TEST_F(SharesTest, OneClosingMessageCountsTheHitsReplacedAndLeft) {
    const kgtest::ScopedPlatformFolders shipped((kgtest::SourceDir() / "lang").string());
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n";
    const std::string events = "1 BIRT\n2 DATE 1839\n2 NOTE Taufe in Ulm\n1 DEAT\n2 DATE 1900\n2 NOTE Grab in Bonn\n";
    const std::string joinEn = " would change the separator that joins an event's note, a citation or a note record to the text beside it.";
    const std::string joinDe = " das Trennzeichen ändern, das die Anmerkung eines Ereignisses, eine Quellenangabe oder einen Notizdatensatz an den Text daneben fügt.";
    const std::string copyEn = " source or note record was copied for the persons replaced in, since other persons show it unchanged.";
    const std::string copyDe = "Für die Personen, in denen ersetzt wurde, wurde 1 Quellen- oder Notizdatensatz kopiert, da andere Personen ihn unverändert zeigen.";
    const struct {
        const char* what;
        std::string family;
        const char16_t *search, *replacement;
        std::string notes; // Karl's notes after the replace
        std::string english, german;
        unsigned flags;
    } rows[] = {
        {"every hit replaced", head + "1 NOTE Eigen\n" + events + "0 TRLR\n", u"Ulm", u"Bonn",
         "Eigen, Taufe in Bonn, Grab in Bonn", "All occurrences have been replaced.", "Alle Fundstellen wurden ersetzt.", 0},
        {"every hit left", head + "1 NOTE Eigen\n" + events + "0 TRLR\n", u", ", u" / ",
         "Eigen, Taufe in Ulm, Grab in Bonn",
         "No occurrence has been replaced. 2 occurrences were not replaced: they" + joinEn,
         "Keine Fundstelle wurde ersetzt. 2 Fundstellen wurden nicht ersetzt: Sie würden" + joinDe, 0x30},
        {"the one hit left", head + "1 NOTE Eigen\n1 BIRT\n2 NOTE Taufe in Ulm\n0 TRLR\n", u", ", u" / ",
         "Eigen, Taufe in Ulm",
         "No occurrence has been replaced. 1 occurrence was not replaced: it" + joinEn,
         "Keine Fundstelle wurde ersetzt. 1 Fundstelle wurde nicht ersetzt: Sie würde" + joinDe, 0x30},
        {"one replaced, two left", head + "1 NOTE Eigen, Hof\n" + events + "0 TRLR\n", u", ", u" / ",
         "Eigen / Hof, Taufe in Ulm, Grab in Bonn",
         "1 occurrence has been replaced. 2 occurrences were not replaced: they" + joinEn,
         "1 Fundstelle wurde ersetzt. 2 Fundstellen wurden nicht ersetzt: Sie würden" + joinDe, 0x30},
        {"some replaced, in a field too, one left",
         head + "1 OCCU Bauer, Wirt\n1 NOTE Eigen, Hof, Feld\n1 BIRT\n2 NOTE Taufe in Ulm\n0 TRLR\n", u", ", u" / ",
         "Eigen / Hof / Feld, Taufe in Ulm",
         "3 occurrences have been replaced. 1 occurrence was not replaced: it" + joinEn,
         "3 Fundstellen wurden ersetzt. 1 Fundstelle wurde nicht ersetzt: Sie würde" + joinDe, 0x30},
        {"a record copied and a hit left, Anna no hit",
         head + "1 NOTE Eigen\n1 BIRT\n2 NOTE @N1@\n0 @I2@ INDI\n1 NAME Anna /Berg/\n1 NOTE @N1@\n"
                "0 @N1@ NOTE Hof, Feld\n0 TRLR\n",
         u", ", u" / ", "Eigen, Hof / Feld",
         "1 occurrence has been replaced. 1" + copyEn + " 1 occurrence was not replaced: it" + joinEn,
         "1 Fundstelle wurde ersetzt. " + copyDe + " 1 Fundstelle wurde nicht ersetzt: Sie würde" + joinDe, 0x30},
    };
    for (const auto& row : rows)
        for (const char* language : {"English", "Deutsch"}) {
            SCOPED_TRACE(std::string(row.what) + ", " + language);
            LoadLangConstants(language);
            ASSERT_TRUE(ImportShared(row.family));
            ui_.Clear();
            SuchNachFormState state;
            SearchCommandCalls calls;
            calls.showSearchDialog = [&] {
                state.Load();
                state.ReplaceSearchText = row.search;
                state.ReplaceWithText = row.replacement;
                state.ShowHitListFirst = false;
                return state.Apply().empty() ? SearchDialogOk : SearchDialogCancel;
            };
            kgtest::MainViewRecorder view;
            if (SharedByGiven("Anna")) ReplaceInPersons({SharedByGiven("Karl")}, row.search, row.replacement);
            else ExecuteSearch(false, state, calls, view);
            ASSERT_EQ(ui_.Asked().size(), 1u) << ::testing::PrintToString(ui_.AskedTexts());
            EXPECT_EQ(WideToUtf8(ui_.Asked()[0].text), language == std::string("English") ? row.english : row.german);
            EXPECT_EQ(ui_.Asked()[0].flags, row.flags);
            EXPECT_EQ(SharedByGiven("Karl")->Notes.view(), row.notes);
            ExpectSharesShowTheirLines("after the replace");
        }
}

// A person whose notes the import joins from generated pieces: notes of his
// own (a line, a note record's text, a note with a citation below it) and
// event notes behind ", "; and sources from a text of his own and citations
// of a record, one with its page.
std::string GeneratedSharesPerson(std::mt19937& random) {
    const auto word = [&random](int w) { return "w" + std::to_string(w) + std::string(random() % 3, 'x') + (random() % 3 ? "" : " ab"); };
    std::string person = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Karl /Alt/\n", records, events;
    int w = 0;
    for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i) {
        switch (random() % 3) {
        case 0: person += "1 NOTE " + word(w++) + "\n"; break;
        case 1:
            person += "1 NOTE @N" + std::to_string(i) + "@\n";
            records += "0 @N" + std::to_string(i) + "@ NOTE " + word(w++) + "\n";
            break;
        default: person += "1 NOTE " + word(w++) + "\n2 SOUR @S1@\n"; break;
        }
    }
    for (const char* event : {"BIRT", "DEAT"})
        if (random() % 2) events += std::string("1 ") + event + "\n2 DATE 1900\n2 NOTE " + word(w++) + "\n";
    person += events + "1 SOUR " + word(w++) + "\n1 SOUR @S1@\n";
    if (random() % 2) person += "2 PAGE " + word(w++) + "\n";
    return person + records + "0 @S1@ SOUR\n1 TITL " + word(w++) + "\n0 TRLR\n";
}

// Replaces whose hits begin and end at every place around the edges of every
// share of generated persons (before, on and after each separator), each
// hit changed whole and changed inside its letters only: every mark passes
// the check afterwards, the export read back shows the texts the replace
// left, up to the separators the export joins pieces by, and every hit is
// counted as replaced or left.
TEST_F(SharesTest, ReplacesAroundTheEdgesOfEveryShareLeaveSharesTheCheckAccepts) {
    std::mt19937 random(1111);
    int replaced = 0;
    for (int round = 0; round < 4; ++round) {
        const std::string family = GeneratedSharesPerson(random);
        ASSERT_TRUE(ImportShared(family));
        std::vector<std::pair<std::string, bool>> fields; // a field's text, whether the notes
        std::set<std::pair<std::size_t, std::size_t>> spans[2];
        for (const bool notes : {true, false}) {
            TPerson* karl = GetFirstPerson(FamilyList);
            const std::string text = (notes ? karl->Notes : karl->Sources).str();
            std::set<std::size_t> places;
            for (const TextShare& s : kgtest::MarkedShares(karl->TagTree.get(), notes))
                for (const std::size_t edge : {s.start, s.end})
                    for (std::size_t p = edge >= 3 ? edge - 3 : 0; p <= edge + 3 && p <= text.size(); ++p) places.insert(p);
            for (const std::size_t from : places)
                for (const std::size_t to : places)
                    if (from < to && text.substr(from, to - from).find_first_of("\r\n") == std::string::npos)
                        spans[notes ? 0 : 1].insert({from, to});
            fields.emplace_back(text, notes);
        }
        for (const auto& [text, notes] : fields)
            for (const auto& [from, to] : spans[notes ? 0 : 1]) {
                const std::string search = text.substr(from, to - from);
                std::string inside = search;
                for (char& c : inside)
                    if (c == 'w' || c == 'x') c = static_cast<char>(c - 'a' + 'A');
                for (const std::string& replacement : {"<" + search + ">", inside}) {
                    if (replacement == search) continue;
                    SCOPED_TRACE(Visible(text) + " [" + search + "] -> [" + replacement + "]\n" + family);
                    ASSERT_TRUE(ImportShared(family));
                    TPerson* karl = GetFirstPerson(FamilyList);
                    const KeptTextReplaceResult done = ReplaceInKeptTexts({karl}, notes, !notes, search, replacement);
                    EXPECT_EQ(ShareFaults(*karl), "");
                    // Each hit is counted once, as replaced or as left at a separator.
                    EXPECT_EQ(done.replaced + done.separatorsKept,
                              static_cast<int>(ReplaceHitCount(text, search.c_str())));
                    ++replaced;
                    const auto texts = SharedTexts();
                    ASSERT_TRUE(ImportShared(ExportShared()));
                    EXPECT_EQ(TextsDiffer(SharedPieces(texts), SharedPieces(SharedTexts())), "");
                    if (HasFailure()) return;
                }
            }
    }
    EXPECT_GT(replaced, 300) << replaced;
}

// A family whose records take every shape the import reads: a source
// record's title cut by CONC (and CONT) lines at random places, its text,
// its data's note and text, a note record cut by CONC lines; Karl cites
// them (one citation with its page and quality, one of an event), Anna too
// where cited. joins: each record text as the persons show it and the
// places in it where one of its lines ends.
struct GeneratedRecords {
    std::string family;
    std::vector<std::pair<std::string, std::vector<std::size_t>>> joins;
};

GeneratedRecords GenerateRecordShapes(std::mt19937& random) {
    int w = 0;
    const auto word = [&random, &w] { return "w" + std::to_string(w++) + std::string(random() % 3, 'x'); };
    GeneratedRecords out;
    // A field's text cut into its line and CONC or CONT lines below it at level; its shown text and cuts.
    const auto field = [&](const std::string& tag, int level, std::string& shown, std::vector<std::size_t>& cuts) {
        std::string text;
        for (int i = 0, n = 2 + static_cast<int>(random() % 3); i < n; ++i) text += (i ? " " : "") + word();
        std::string lines = std::to_string(level) + " " + tag + " ";
        std::size_t from = 0;
        const std::size_t base = shown.size();
        while (from < text.size()) {
            std::size_t cut = std::min(text.size(), from + 1 + random() % 8);
            // A CONC line begins with no blank, as readers drop it.
            while (cut < text.size() && (text[cut] == ' ' || text[cut - 1] == ' ')) ++cut;
            const bool cont = from > 0 && random() % 4 == 0;
            if (from > 0) lines += std::to_string(level + 1) + (cont ? " CONT " : " CONC ");
            lines += text.substr(from, cut - from) + "\n";
            if (from > 0) {
                if (cont) shown += "\r\n";
                cuts.push_back(shown.size() - base);
            }
            shown += text.substr(from, cut - from);
            from = cut;
        }
        return lines;
    };
    std::string source, sourceShown, noteShown;
    std::vector<std::size_t> sourceCuts, noteCuts;
    source = "0 @S1@ SOUR\n";
    std::string part;
    std::vector<std::size_t> cuts;
    for (const char* tag : {"TITL", "TEXT", "NOTE"}) {
        if (std::string_view(tag) != "TITL" && random() % 2) continue;
        if (!sourceShown.empty()) {
            sourceCuts.push_back(sourceShown.size());
            sourceShown += "\r\n";
        }
        const std::size_t base = sourceShown.size();
        cuts.clear();
        const bool data = std::string_view(tag) == "NOTE";
        if (data) source += "1 DATA\n" + std::string(random() % 2 ? "2 TEXT " + word() + "\n" : "");
        source += field(tag, data ? 2 : 1, sourceShown, cuts);
        for (const std::size_t c : cuts) sourceCuts.push_back(base + c);
    }
    std::string note = field("NOTE", 0, noteShown, noteCuts);
    note.replace(0, 7, "0 @N1@ NOTE ");
    out.joins = {{sourceShown, sourceCuts}, {noteShown, noteCuts}};
    const bool cited = random() % 2;
    std::string family = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n";
    if (random() % 2) family += "1 NOTE " + word() + "\n";
    family += "1 NOTE @N1@\n";
    if (random() % 2) family += "1 SOUR " + word() + "\n";
    family += "1 SOUR @S1@\n2 PAGE p" + word() + "\n2 QUAY 3\n";
    if (random() % 2) family += "1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE p" + word() + "\n";
    if (cited) family += "0 @I2@ INDI\n1 NAME Anna /Alt/\n1 SOUR @S1@\n2 PAGE 13\n1 NOTE @N1@\n";
    out.family = family + source + note + "0 TRLR\n";
    return out;
}

// The lines of a file with these tags.
std::size_t LinesTagged(const std::string& file, std::initializer_list<std::string_view> tags) {
    std::size_t count = 0;
    for (const std::string& line : ExportLines(file))
        for (const std::string_view tag : tags)
            count += line.size() > tag.size() + 2 && std::string_view(line).substr(2, tag.size()) == tag;
    return count;
}

// Replaces whose hits begin and end at every place around the lines of
// generated records (where a CONC or CONT line or a field begins) and around
// the edges of the shares beside them: the check passes, no citation's page
// or quality is lost, and a reader of the export shows what the sheet showed
// after the replace, up to the separators the export joins pieces by.
TEST_F(SharesTest, ReplacesAroundTheLinesOfEveryRecordShapeKeepItsTextAndCitationsSlow) {
    std::mt19937 random(2024);
    int replaced = 0;
    for (int round = 0; round < 6; ++round) {
        const GeneratedRecords generated = GenerateRecordShapes(random);
        ASSERT_TRUE(ImportShared(generated.family)) << generated.family;
        const std::size_t citationLines = LinesTagged(ExportShared(), {"PAGE", "QUAY"});
        for (const bool notes : {false, true}) {
            TPerson* karl = GetFirstPerson(FamilyList);
            const std::string text = (notes ? karl->Notes : karl->Sources).str();
            std::set<std::size_t> places;
            const auto around = [&places, &text](std::size_t edge) {
                for (std::size_t p = edge >= 3 ? edge - 3 : 0; p <= edge + 3 && p <= text.size(); ++p) places.insert(p);
            };
            for (const TextShare& s : kgtest::MarkedShares(karl->TagTree.get(), notes)) {
                around(s.start);
                around(s.end);
            }
            const auto& [shown, cuts] = generated.joins[notes ? 1 : 0];
            const std::size_t at = text.find(shown);
            ASSERT_NE(at, std::string::npos) << Visible(text) << "\n" << Visible(shown);
            for (const std::size_t cut : cuts) around(at + cut);
            std::vector<std::pair<std::size_t, std::size_t>> spans;
            for (const std::size_t from : places)
                for (const std::size_t to : places)
                    if (from < to && to - from <= 8 && text.substr(from, to - from).find_first_of("\r\n") == std::string::npos)
                        spans.emplace_back(from, to);
            for (const auto& [from, to] : spans) {
                const std::string search = text.substr(from, to - from);
                std::string inside = search;
                for (char& c : inside)
                    if (c == 'w' || c == 'x') c = static_cast<char>(c - 'a' + 'A');
                for (const std::string& replacement : {"<" + search + ">", inside}) {
                    if (replacement == search) continue;
                    SCOPED_TRACE(Visible(text) + " [" + search + "] -> [" + replacement + "]\n" + generated.family);
                    ASSERT_TRUE(ImportShared(generated.family));
                    ReplaceInKeptTexts({GetFirstPerson(FamilyList)}, notes, !notes, search, replacement);
                    ++replaced;
                    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) EXPECT_EQ(ShareFaults(*p), "");
                    const auto texts = SharedTexts();
                    const std::string file = ExportShared();
                    EXPECT_EQ(LinesTagged(file, {"PAGE", "QUAY"}), citationLines) << file;
                    ASSERT_TRUE(ImportShared(file));
                    EXPECT_EQ(TextsDiffer(SharedPieces(texts), SharedPieces(SharedTexts())), "") << file;
                    EXPECT_EQ(ExportShared(), file);
                    if (HasFailure()) return;
                }
            }
        }
    }
    EXPECT_GT(replaced, 300) << replaced;
}

// The sheet's edits (SetNotes, SetSources) of one place in each person's
// text: beside every share (a line of its own put in), inside a share of a
// line with its own text, across the end of one share into the next. Lines
// whose share the edit leaves are written byte for byte as before; a
// changed line of its own shows the new text; a line whose share is
// deleted whole goes.
TEST_F(SharesTest, SheetEditsBesideInsideAndAcrossSharesKeepEveryOtherLine) {
    enum Where { Beside, InsideOwn, DeleteWhole };
    for (const keptgen::Options& o : kSharedFamilies)
        for (const Where where : {Beside, InsideOwn, DeleteWhole}) {
            SCOPED_TRACE(FamilyName(o) + (where == Beside ? " beside" : where == InsideOwn ? " inside" : " a share deleted"));
            ASSERT_TRUE(ImportShared(keptgen::GenerateKeptLines(o)));
            const PersonBlocks before = KeptBlocksOf(ExportShared());
            std::map<std::string, std::size_t> touched; // person: kept blocks the edit may change
            std::map<std::string, std::string> shows;   // person: a text the export must hold
            for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
                const bool notes = !p->Notes.empty();
                std::string text = (notes ? p->Notes : p->Sources).str();
                const std::vector<TextShare> shares = kgtest::MarkedShares(p->TagTree.get(), notes);
                if (shares.empty()) continue;
                const std::string name = p->GivenNames.str() + " /Kept/";
                if (where == Beside) {
                    text.insert(shares.front().start, "Beside\r\n");
                    touched[name] = 0;
                } else if (where == InsideOwn) {
                    const auto own = std::find_if(shares.begin(), shares.end(), [](const TextShare& s) {
                        return !LooksLikeGedcomPointer(s.line->Value.view()) && s.end - s.start >= 2;
                    });
                    if (own == shares.end()) continue;
                    text.insert(own->start + 1, "Inside");
                    touched[name] = 1;
                    shows[name] = "Inside";
                } else {
                    const TextShare& s = shares.back();
                    const std::size_t from = s.start >= 2 ? s.start - 2 : s.start;
                    const std::size_t to = s.start >= 2 ? s.end : std::min(text.size(), s.end + 2);
                    text.erase(from, to - from);
                    touched[name] = 1;
                }
                EXPECT_TRUE(notes ? SetNotes(p, OwnedText(text)) : SetSources(p, OwnedText(text))) << name;
            }
            ExpectSharesShowTheirLines("after the edits");
            const std::string file = ExportShared();
            const PersonBlocks after = KeptBlocksOf(file), every = BlocksOf(file);
            for (const auto& [name, blocks] : before) {
                const auto t = touched.find(name);
                std::size_t lost = 0;
                const std::vector<std::string>& now = after.count(name) ? after.at(name) : std::vector<std::string>{};
                for (const std::string& b : blocks) lost += std::find(now.begin(), now.end(), b) == now.end();
                EXPECT_LE(lost, t == touched.end() ? 0 : t->second)
                    << name << "\n" << BlocksMissing(before, after, {name}) << "now:\n" << BlocksMissing(after, before, {name});
                if (where != DeleteWhole) {
                    EXPECT_EQ(now.size(), blocks.size()) << name;
                }
            }
            for (const auto& [name, text] : shows) {
                bool found = false;
                for (const std::string& b : every.count(name) ? every.at(name) : std::vector<std::string>{})
                    found = found || b.find(text) != std::string::npos;
                EXPECT_TRUE(found) << name << " does not show " << text << " in a line of its own";
            }
            ExpectTrips("after the edits");
        }
}

// A line with the lines below it, marks included.
std::string NodeLines(const TTagNode& line) {
    const std::optional<std::string> share = ShareMarkLineValue(line);
    return line.Tag.str() + " " + line.Value.str() + (share ? " [" + *share + "]" : std::string()) + "\n" +
           TagTreeToText(line.FirstChild.get());
}

// Karl and Kurt, each with a text of his own ahead of citations of the two
// records, for the passes over a wrong mark.
constexpr const char* kKarlAndKurt =
    "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n"
    "1 SOUR Eigenes Buch\n1 SOUR @S1@\n2 PAGE 12\n1 SOUR @S2@\n2 PAGE 7\n1 NOTE @N1@\n"
    "0 @I2@ INDI\n1 NAME Kurt /Alt/\n1 SOUR Kurts Buch\n1 SOUR @S2@\n2 PAGE 9\n1 SOUR @S1@\n2 PAGE 3\n"
    "0 @N1@ NOTE Hof in Altdorf\n0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n0 @S2@ SOUR\n1 TITL Stadtbuch Lindau\n0 TRLR\n";

// Every pass that changes a person's sources ahead of a wrong mark (the
// replace, the merge of a second copy, the sheet's commit, the trim) leaves
// that mark as it is, never moved into a new wrong place nor the line's text
// changed by it; the person's other shares keep their pieces and pass the check.
TEST_F(SharesTest, APassNeverMovesOrUsesAShareThatFailsTheCheck) {
    struct Pass {
        const char* name;
        const char* wrongOf; // whose @S1@ citation gets the wrong mark
        void (*run)(TPerson& karl, TPerson& kurt);
    };
    const Pass passes[] = {
        {"replace", "Karl", [](TPerson& karl, TPerson&) { ReplaceInPersons({&karl}, u"Eigenes", u"Mein"); }},
        {"merge", "Kurt", [](TPerson& karl, TPerson& kurt) { MergeOnePair(&karl, &kurt); }},
        {"sheet", "Karl", [](TPerson& karl, TPerson&) {
             EXPECT_TRUE(SetSources(&karl, OwnedText("Vorwort\r\n" + karl.Sources.str())));
         }},
        {"trim", "Karl", [](TPerson& karl, TPerson&) { EXPECT_TRUE(TrimAllTexts(&karl)); }},
    };
    struct Wrong {
        const char* name;
        std::string (*value)(std::size_t start, std::size_t end, std::size_t size);
    };
    const Wrong wrongs[] = {
        {"past the end", [](std::size_t a, std::size_t, std::size_t size) { return Span(a, size + 7); }},
        {"inside words", [](std::size_t a, std::size_t b, std::size_t) { return Span(a + 3, b - 2); }},
    };
    for (const Pass& pass : passes)
        for (const Wrong& wrong : wrongs) {
            SCOPED_TRACE(std::string(pass.name) + ", " + wrong.name);
            ASSERT_TRUE(ImportShared(kKarlAndKurt));
            TPerson* karl = SharedByGiven("Karl");
            TPerson* kurt = SharedByGiven("Kurt");
            ASSERT_TRUE(karl && kurt);
            // Blanks the trim takes off, the shares moved past them.
            if (std::string_view(pass.name) == "trim") EditSharedText(*karl, false, {{0, 0, "  "}});
            ASSERT_EQ(ShareFaults(*karl) + ShareFaults(*kurt), "");
            std::map<const TTagNode*, std::string> pieces; // Karl's other lines and what they show
            for (const bool notes : {true, false})
                for (const TextShare& s : kgtest::MarkedShares(karl->TagTree.get(), notes))
                    pieces[s.line] = (notes ? karl->Notes : karl->Sources).str().substr(s.start, s.end - s.start);
            TPerson& holder = std::string_view(pass.wrongOf) == "Karl" ? *karl : *kurt;
            TTagNode* line = KeptLineOf(holder, "SOUR", "@S1@");
            ASSERT_TRUE(line);
            pieces.erase(line);
            std::size_t start = 0, end = 0;
            ASSERT_EQ(ReadShare(*line, start, end), ShareMark::Placed);
            const std::string value = wrong.value(start, end, holder.Sources.size());
            line->Share = 0;
            TakeShareMarkLine(*line, value);
            ASSERT_NE(ShareFaults(holder), "");
            const std::string lines = NodeLines(*line), page = ChildTagged(*line, "PAGE")->Value.str();

            pass.run(*karl, *kurt);
            const TTagNode* kept = nullptr; // the wrong line as the pass left it
            ForEachTagLine(karl->TagTree.get(), [&](const TTagNode& n) {
                if (n.Tag.view() == "SOUR" && n.Value.view() == "@S1@" && ChildTagged(n, "PAGE") &&
                    ChildTagged(n, "PAGE")->Value.view() == page)
                    kept = &n;
            });
            ASSERT_TRUE(kept) << "the wrong line went";
            EXPECT_EQ(NodeLines(*kept), lines) << "the wrong line was moved or changed";
            const ShareRecordTexts records(FileTagTree.get());
            EXPECT_EQ(ReadFieldShares(*karl, true, records).faults.size() + ReadFieldShares(*karl, false, records).faults.size(),
                      1u)
                << ShareFaults(*karl);
            for (const bool notes : {true, false})
                for (const TextShare& s : kgtest::MarkedShares(karl->TagTree.get(), notes)) {
                    const auto it = pieces.find(s.line);
                    if (it == pieces.end()) continue;
                    EXPECT_EQ((notes ? karl->Notes : karl->Sources).str().substr(s.start, s.end - s.start), it->second)
                        << s.line->Value.str();
                    pieces.erase(it);
                }
            EXPECT_TRUE(pieces.empty()) << pieces.size() << " of Karl's lines lost their shares";
        }
}

// The merge stores the separator " ; " for the second copy's first piece,
// which it joins behind the first's sources, and an edit elsewhere in the
// text keeps it.
TEST_F(SharesTest, TheMergeStoresTheSeparatorItJoinsBy) {
    ASSERT_TRUE(ImportShared("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n"
                             "1 SOUR Eigenes Buch\n1 SOUR @S1@\n0 @I2@ INDI\n1 NAME Kurt /Alt/\n1 SOUR @S2@\n"
                             "1 SOUR Kurts Buch\n0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n0 @S2@ SOUR\n"
                             "1 TITL Stadtbuch Lindau\n0 TRLR\n"));
    TPerson* karl = SharedByGiven("Karl");
    TPerson* kurt = SharedByGiven("Kurt");
    ASSERT_TRUE(karl && kurt);
    MergeOnePair(karl, kurt);
    ASSERT_EQ(karl->Sources.view(), "Eigenes Buch\r\nKirchenbuch Alt ; Stadtbuch Lindau\r\nKurts Buch");
    const auto separatorOf = [karl](std::string_view pointer) {
        TextShare share;
        bool known = false;
        const TTagNode* line = KeptLineOf(*karl, "SOUR", pointer);
        EXPECT_TRUE(line && ReadShare(*line, share, known) == ShareMark::Placed && known) << pointer;
        return share.separator;
    };
    EXPECT_EQ(separatorOf("@S2@"), ShareSeparator::Merge);
    EXPECT_EQ(separatorOf("@S1@"), ShareSeparator::LineBreak);
    EXPECT_EQ(ShareFaults(*karl), "");
    EXPECT_TRUE(SetSources(karl, OwnedText("Mein Buch\r\nKirchenbuch Alt ; Stadtbuch Lindau\r\nKurts Buch")));
    EXPECT_EQ(separatorOf("@S2@"), ShareSeparator::Merge);
    EXPECT_EQ(ShareFaults(*karl), "");
    ExpectTrips("after the merge and the edit");
}

// The trim and the equaliser leave every kept line as it was: they trim
// the texts around the shares, never a share's own end blanks.
TEST_F(SharesTest, TheTrimAndTheEqualiserKeepEveryKeptLine) {
    for (const keptgen::Options& o : kSharedFamilies)
        for (const bool equaliser : {false, true}) {
            SCOPED_TRACE(FamilyName(o) + (equaliser ? " equaliser" : " trim"));
            ASSERT_TRUE(ImportShared(keptgen::GenerateKeptLines(o)));
            const PersonBlocks before = KeptBlocksOf(ExportShared());
            if (equaliser) {
                EqualizeData(EqualizerOptions{});
            } else {
                for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) TrimAllTexts(p);
            }
            ExpectSharesShowTheirLines("after the pass");
            const PersonBlocks after = KeptBlocksOf(ExportShared());
            EXPECT_EQ(BlocksMissing(before, after), "");
            EXPECT_EQ(BlocksMissing(after, before), "");
            ExpectTrips("after the pass");
        }
}

// The merge of pairs of generated persons: the merged person keeps every
// kept line of both copies (lines equal in every line once), and the
// persons no merge touched keep theirs.
TEST_F(SharesTest, TheMergeKeepsEveryKeptLineOfBothCopies) {
    for (const keptgen::Options& o : kSharedFamilies) {
        SCOPED_TRACE(FamilyName(o));
        ASSERT_TRUE(ImportShared(keptgen::GenerateKeptLines(o)));
        const PersonBlocks before = KeptBlocksOf(ExportShared());
        PersonBlocks expected = before;
        for (int k = 1; k + 1 <= 20; k += 2) {
            const std::string first = "P" + std::to_string(k), second = "P" + std::to_string(k + 1);
            TPerson* e = SharedByGiven(first);
            TPerson* f = SharedByGiven(second);
            ASSERT_TRUE(e && f);
            MergeOnePair(e, f);
            // The merged person's name joins both given names.
            std::vector<std::string> both = before.at(first + " /Kept/");
            for (const std::string& b : before.at(second + " /Kept/"))
                if (std::find(both.begin(), both.end(), b) == both.end()) both.push_back(b);
            expected.erase(first + " /Kept/");
            expected.erase(second + " /Kept/");
            expected[e->GivenNames.str() + " /Kept/"] = both;
        }
        ExpectSharesShowTheirLines("after the merge");
        const PersonBlocks after = KeptBlocksOf(ExportShared());
        EXPECT_EQ(BlocksMissing(expected, after), "");
        ExpectTrips("after the merge");
    }
}

// A generated file added to a family whose own records bear the same
// references: every added person is written as the file alone writes it,
// its pointers renamed to the added records, and the family's own persons
// keep theirs.
TEST_F(SharesTest, AnAddedFileKeepsItsPersonsLinesUnderItsRecordsNewNames) {
    kgtest::TempDir dir;
    const std::string family = (dir / "family.ged").string(), added = (dir / "added.ged").string();
    kgtest::WriteFileBytes(family, "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Own/\n"
                                   "1 NOTE @N1@\n1 SOUR @S1@\n2 PAGE p. 1\n0 @N1@ NOTE Family note\n"
                                   "0 @S1@ SOUR\n1 TITL Family book\n0 TRLR\n");
    for (const keptgen::Options& o : kSharedFamilies) {
        SCOPED_TRACE(FamilyName(o));
        kgtest::WriteFileBytes(added, keptgen::GenerateKeptLines(o));
        TargetFileName = added;
        ASSERT_EQ(OpenFamily(OpenNamedReplace), 1);
        const PersonBlocks alone = BlocksOf(ExportShared());
        TargetFileName = family;
        ASSERT_EQ(OpenFamily(OpenNamedReplace), 1);
        const PersonBlocks own = BlocksOf(ExportShared());
        OpenFileType = 1;
        ui_.AnswerFileDialog({true, added, 2});
        ASSERT_EQ(OpenFamily(OpenAppend), 1);
        ExpectSharesShowTheirLines("after the add");
        const PersonBlocks joined = BlocksOf(ExportShared());
        EXPECT_EQ(BlocksMissing(alone, joined), "");
        EXPECT_EQ(BlocksMissing(own, joined), "");
        ExpectTrips("after the add");
        ForgetSharedFamily();
    }
}

// An event's note whose text begins on its CONT lines, edited in the sheet:
// a line changed keeps the lines as they stand, one put in or taken out
// gives the note its text anew; either way it is written once.
TEST_F(SharesTest, ASheetEditOfAnEventNoteBeginningBelowItsLineWritesItOnce) {
    const struct {
        const char *text, *written;
    } rows[] = {
        {"Buch, \r\nZeile 2\r\nZeile drei", "1 DEAT\r\n2 NOTE\r\n3 CONT Zeile 2\r\n3 CONT Zeile drei\r\n1 NAME"},
        {"Buch, \r\nZeile zwei\r\nneu\r\nZeile drei",
         "1 DEAT\r\n2 NOTE\r\n3 CONT Zeile zwei\r\n3 CONT neu\r\n3 CONT Zeile drei\r\n1 NAME"},
        {"Buch, \r\nZeile drei", "1 DEAT\r\n2 NOTE\r\n3 CONT Zeile drei\r\n1 NAME"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(ImportShared("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Anna /Hof/\r\n1 NOTE Buch\r\n"
                                 "1 DEAT\r\n2 NOTE\r\n3 CONT Zeile zwei\r\n3 CONT Zeile drei\r\n0 TRLR\r\n"));
        TPerson* anna = SharedByGiven("Anna");
        ASSERT_EQ(anna->Notes.view(), "Buch, \r\nZeile zwei\r\nZeile drei");
        EXPECT_TRUE(SetKeptText(anna, true, OwnedText(row.text)));
        const std::string file = ExpectTrips("after the edit");
        EXPECT_NE(file.find(row.written), std::string::npos) << file;
    }
}

} // namespace
