/*
 * Tests the whole family book writer. The help project variant (3) writes a project file and a
 * topic file. The HTML variants write one page (4) or a start page plus one page per person in a
 * folder named after it (6, 7). Each test fills the family through kgfamily, runs WriteFamilyBook
 * or ExportFamilyBook into a fresh temporary folder, and compares the files' bytes. Later tests
 * cover replacing an existing site: ScopedPlacementSteps runs a hook at named steps ("swap",
 * "moving", "settling"), forked children exit at those steps, and small private mounts run out of
 * space. The folder is then compared with a snapshot taken before the run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "PrivateMount.h"
#include "FamilyBookSamples.h"
#include "FamilyBuilder.h"
#include "PictureSamples.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/FileOps.h"
#include "platform/FolderReplacement.h"
#include "platform/PictureReaders.h"
#include "platform/ScriptedUi.h"
#include "reports/FamilyBook.h"
#include "reports/ReportDialogs.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) { return kgtest::ReadFileBytes(path); }

// LF in the expected texts stands for the files' CR LF.
std::string Crlf(std::string_view text) {
    // Puts a CR before every LF, so "a\nb" becomes "a\r\nb". Expected texts must therefore hold no
    // CR of their own, because "\r\n" would turn into "\r\r\n".
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class FamilyBookTest : public ::testing::Test {
protected:
    void SetUp() override { kgtest::SetDefaultPrivacy(); }
    void TearDown() override { ClearFamily(); }

    // Privacy is off unless a test asks for it.
    static FamilyBookOptions Options(int variant, bool privacy = false) {
        return kgtest::SampleBookOptions(variant, privacy);
    }

    // Zora Zett first in the list, then her mother Anna Abel: the run turns the order.
    void TwoPersons() {
        // Zora is added first, but the writer sorts by display name. Anna therefore gets work
        // number 1 and page ab1, and Zora gets 2. Anna's given names carry underscores so the
        // underline markup is tested too. The child entry and the mother link are set in both
        // directions, so each page links to the other.
        zora = kgfamily::AddPerson("Zett", "Zora");
        anna = kgfamily::AddPerson("Abel", "Anna _Maria_", "1.1.1900");
        anna->BirthPlace = OwnedText("Ulm");
        kgfamily::AddChildEntry(anna, "Zora Zett", zora);
        SetMother(zora, anna);
        SetMotherName(zora, "Anna Abel");
    }

    std::string Path(const char* name) const { return (dir / name).string(); }

    kgtest::TempDir dir;
    kgtest::ScopedSettings settings;
    TPerson* zora = nullptr;
    TPerson* anna = nullptr;
};

// The plain paragraph style prefix that the topic file repeats before its paragraphs.
const char* const S1 = "\\s1\\f0\\fs24\\cf1\\qj\\sb0\\sa0 ";

// The fixed start of the topic file: the RTF header with colour, font and style tables, the
// footer, and the title topic. It has no closing brace, so tests append their topics and then
// "}\n".
std::string HelpHead() {
    const std::string s1 = S1;
    const std::string s2 = "\\s2\\f0\\fs36\\cf1\\b\\sb72\\sa72\\lotusoutlinelevel2 ";
    const std::string s3 = "\\s3\\f0\\fs60\\cf2\\b\\qc\\sb141\\sa73\\keepn\\keep\\lotusoutlinelevel1 ";
    return "{\\rtf1\\ansi\\pard\\plain\\ftnbj\n"
           "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\n"
           "{\\fonttbl{\\f0\\fnil Arial;}}\n"
           "{\\stylesheet{" + s3 + "kinsgrove3;}\n"
           "{" + s2 + "kinsgrove2;}\n"
           "{" + s1 + "kinsgrove1;}}\n"
           "\\paperw11907\\paperh16839\n"
           "{\\footer\\pard\\plain \\pard" + s1 + " \\pard" + s1 + "\\ql\n"
           "\\par\\plain\\ql }\n"
           "\\pard" + s1 + "\n"
           "#{\\footnote # Titel}\n"
           "${\\footnote $ Titelseite}\n"
           "K{\\footnote K kinsgrove; Titel}\n"
           "+{\\footnote + kinsgrove:0}\\par\n"
           "\\pard" + s3 + "kinsgrove - Home Edition\\par\n"
           "\\pard" + s1 + "\\par\\plain\\ql\n"
           "\\par\n"
           "\\s1\\f0\\fs20\\cf1\\qj\\sb0\\sa0 \\qc \\par\n"
           "\\par\n" +
           s1 + "\\qc Max Muster\\par\n"
           "\\par\n" +
           s1 + "\\qc 13.12.2026 und 13.12.2026\\par\n" +
           s1 + "\\qc max@example.org\\par\n"
           "\\par\n\\par\n\\par\n\\par\n" +
           s1 + "\\qc Bl\\'E4ttern\\par\n"
           "\\par\n" +
           s1 + "\\qc Gemacht mit kinsgrove - Home Edition von the kinsgrove developers. \\par\n";
}

// The expected project file, before Crlf. FILES lists the topic file under the project's name with
// .rtf. The search button is labelled with the text used when no language entry is loaded.
const char* const HelpProject = "[OPTIONS]\n"
                                "TITLE=kinsgrove - Home Edition - fam.ahn\n"
                                "COMPRESS=HIGH\n"
                                "WARNING=1\n"
                                "\n\n"
                                "[CONFIG]\n"
                                "BrowseButtons()\n"
                                "\n"
                                "CreateButton(\"IDH_FIND\",\"&Suche\",\"Find()\")\n"
                                "\n\n"
                                "[FILES]\n"
                                "book.rtf\n";

TEST_F(FamilyBookTest, HelpProjectOfTheEmptyFamily) {
    // Even an empty family writes both files. The topic file then holds only the head and its
    // closing brace.
    const FamilyBookResult result = WriteFamilyBook(Path("book.hpj"), Options(3));
    ASSERT_TRUE(result.written) << result.failedFile;
    EXPECT_EQ(Read(dir / "book.hpj"), Crlf(HelpProject));
    EXPECT_EQ(Read(dir / "book.rtf"), Crlf(HelpHead() + "}\n"));
}

TEST_F(FamilyBookTest, HelpProjectTopicsInDisplayNameOrderWithJumps) {
    TwoPersons();
    const FamilyBookResult result = WriteFamilyBook(Path("book.hpj"), Options(3));
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.entries, 2);
    const std::string s1 = S1;
    const std::string s2 = "\\s2\\f0\\fs36\\cf1\\b\\sb72\\sa72\\lotusoutlinelevel2 ";
    const std::string topics =
        "\\page\n" + s1 + "\n"
        "#{\\footnote # page00001}\n"
        "${\\footnote $ Abel, Anna {\\ul Maria}}\n"
        "K{\\footnote K Abel, Anna {\\ul Maria}}\n"
        "+{\\footnote + kinsgrove:00001}\\par\n"
        "\\pard" + s2 + "Abel, Anna {\\ul Maria}\\par\n"
        "\\pard" + s1 + "\\par\\plain\\ql\n"
        "\\pard" + s1 + "\\par\\plain\\ql" + s1 + "* Ulm 1.1.1900\\par\n"
        "\\par\n" +
        s1 + "\\tx2880 {\\b Kinder:}\\tab {\\uldb Zora Zett}{\\v page00002}\\par\n"
        "\\page\n" + s1 + "\n"
        "#{\\footnote # page00002}\n"
        "${\\footnote $ Zett, Zora}\n"
        "K{\\footnote K Zett, Zora}\n"
        "+{\\footnote + kinsgrove:00002}\\par\n"
        "\\pard" + s2 + "Zett, Zora\\par\n"
        "\\pard" + s1 + "\\par\\plain\\ql\n"
        "\\pard" + s1 + "\\par\\plain\\ql" + s1 + "\\par\n"
        "\\par\n" +
        s1 + "\\tx2880 {\\b Mutter:}\\tab {\\uldb Anna Abel}{\\v page00001}\\par\n"
        "\\par\n";
    EXPECT_EQ(Read(dir / "book.rtf"), Crlf(HelpHead() + topics + "}\n"));
    // The list stays sorted and numbered.
    EXPECT_EQ(GetFirstPerson(FamilyList), anna);
    EXPECT_EQ(anna->WorkNumber, 1);
    EXPECT_EQ(zora->WorkNumber, 2);
}

TEST_F(FamilyBookTest, HelpProjectNamesItsSearchButtonInTheUsersLanguage) {
    kgtest::ScopedLanguageState language;
    LangConstants = {u"HelpFindButton=&Search"};
    ReindexLangConstants();
    // FromSettings builds the options from the settings and not from the samples. The button
    // caption is therefore taken from the HelpFindButton language entry.
    ASSERT_TRUE(WriteFamilyBook(Path("book.hpj"), FamilyBookOptions::FromSettings(3, u"")).written);
    const std::string project = Read(dir / "book.hpj");
    EXPECT_NE(project.find("CreateButton(\"IDH_FIND\",\"&Search\",\"Find()\")"), std::string::npos) << project;
    EXPECT_EQ(project.find("Suche"), std::string::npos);
}

TEST_F(FamilyBookTest, FontSizeThatIsNoNumberGivesTenPoints) {
    const std::string kept = TextModuleStrings[11];
    // Each text goes through FromSettings. "12" stays 12, while a non-number, an empty text or
    // zero falls back to 10. The slot is saved before the loop and restored after it, because
    // every pass overwrites it.
    for (const auto& [text, size] : {std::pair{"12", 12}, {"abc", 10}, {"", 10}, {"0", 10}}) {
        SCOPED_TRACE(text);
        TextModuleStrings[11] = text;
        EXPECT_EQ(FamilyBookOptions::FromSettings(3, u"").fontSize, size);
    }
    TextModuleStrings[11] = kept;
}

TEST_F(FamilyBookTest, HelpBitmapsBesideTheProjectScaledTo150High) {
    const auto picture = [&](const char* name, const kgtest::Bytes& bytes) {
        kgtest::WriteFileBytes(dir / name, std::string(bytes.begin(), bytes.end()));
    };
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    // Two different pictures share one file name in two folders. A third file holds only a
    // truncated PNG signature, and a fourth entry names a file that does not exist.
    picture("a/bild.png", kgtest::WritePng(kgtest::QuarterPicture(300, 200), false));
    picture("b/bild.png", kgtest::WritePng(kgtest::QuarterPicture(100, 300), false));
    picture("kaputt.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    TPerson* a = kgfamily::AddPerson("A", "A");
    TPerson* b = kgfamily::AddPerson("B", "B");
    const std::string folder = dir.str() + "/";
    kgfamily::AddMediaEntry(a, "bild.png", "", (folder + "a/").c_str(), "");
    kgfamily::AddMediaEntry(a, "kaputt.png", "", folder.c_str(), "");
    kgfamily::AddMediaEntry(a, "fehlt.png", "", folder.c_str(), "");
    kgfamily::AddMediaEntry(b, "bild.png", "", (folder + "b/").c_str(), "");
    fs::create_directory(dir / "out");
    // The output goes into its own folder, so the bitmaps written beside the project can be told
    // apart from the source pictures.
    ASSERT_TRUE(WriteFamilyBook((dir / "out" / "book.hpj").string(), Options(3)).written);
    const std::string rtf = Read(dir / "out" / "book.rtf");
    // Same file names in two folders give two bitmaps, each named after its topic.
    EXPECT_NE(rtf.find(Crlf("\\pard" + std::string(S1) + "\\par\\plain\\ql\n\\{bmc page00001-1.bmp\\}  \\par\n")),
              std::string::npos);
    EXPECT_NE(rtf.find(Crlf("\\{bmc page00002-1.bmp\\}  \\par\n")), std::string::npos);
    EXPECT_EQ(rtf.find("page00001-2"), std::string::npos) << "damaged and missing pictures are left out";
    const DecodedPicture first = DecodePictureFile((dir / "out" / "page00001-1.bmp").string());
    const DecodedPicture second = DecodePictureFile((dir / "out" / "page00002-1.bmp").string());
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first.format, PictureFormat::Bmp);
    // Scaling keeps the aspect ratio at a height of 150. A 300 x 200 picture becomes 300 * 150 /
    // 200 = 225 wide, and a 100 x 300 one becomes 100 * 150 / 300 = 50 wide.
    EXPECT_EQ(std::pair(first.width, first.height), std::pair(225, 150));
    EXPECT_EQ(std::pair(second.width, second.height), std::pair(50, 150));
    // The pixel checks confirm that the content was scaled, not just the size fields.
    EXPECT_EQ(first.pixel(10, 10) & 0xFFFFFF, 0xFF0000u); // red top left quarter
    EXPECT_EQ(second.pixel(40, 140) & 0xFFFFFF, 0xFFFFFFu);
}

// The start page and one person page of the web site, whole.
TEST_F(FamilyBookTest, WebSitePagesWhole) {
    TwoPersons();
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    // Every page begins with this head. Its generator comment, date and version come from the
    // sample settings, as the expected text shows.
    const std::string head =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\n"
        "<html>\n"
        "<!-- *** Dieses Dokument wurde erstellt mit dem Programm kinsgrove - Home Edition  ***\n"
        "     *** von kinsgrove - Home Edition  ***\n"
        "     *** am 13.12.2026 um 09:05 Uhr.  *** -->\n"
        "<head>\n"
        "<meta http-equiv=\"CONTENT-TYPE\" content=\"text/html; charset=iso-8859-1\" />\n"
        "<meta name=\"GENERATOR\" content=\"kinsgrove - Home Edition 1.05\" />\n";
    const std::string style = "<style type=\"text/css\">\n"
                              "  body { font-family:'Times New Roman',Times,serif; }\n"
                              "  a:hover { color:#cc0000; }\n"
                              "</style>\n"
                              "</head>\n";
    const std::string body = "<body text=\"#000000\" link=\"#0000ee\" alink=\"#0000ee\" vlink=\"#551a8b\" "
                             "bgcolor=\"#ffffff\" background=\"";
    const std::string end = "<center>\n"
                            "<font size=\"-2\">\n"
                            "Erstellt mit KINSGROVE - HOME EDITION.<br />\n"
                            "</font><br />\n"
                            "</center>\n"
                            "</blockquote></blockquote>\n"
                            "\n"
                            "</body>\n"
                            "</html>\n";
    // On the start page, "&" in the title is written as &amp;. The letter index links only letters
    // that have a surname group, and "?" stays plain because every surname is known. Each group
    // shows its first letter larger and then lists its persons, linked into the page folder.
    EXPECT_EQ(Read(dir / "fam.htm"),
              Crlf(head +
                   "<meta name=\"DESCRIPTION\" content=\"kinsgrove - Home Edition - Meine Familie &amp; Co\" />\n"
                   "<title>Meine Familie &amp; Co</title>\n" +
                   style + body + "back.jpg\">\n"
                   "<center>\n"
                   "<font size=\"7\"><b>Meine Familie &amp; Co</b></font><br /><br />\n"
                   "Max Muster<br />\n"
                   "<br />\n"
                   "13.12.2026 und 13.12.2026<br />\n"
                   "<a href=\"mailto:max@example.org\">max@example.org</a><br />\n"
                   "</center>\n"
                   "<blockquote><blockquote>\n"
                   "<hr />\n"
                   "<center>\n"
                   "? <a href=\"#A\"><b>A</b></a> B C D E F G H I J K L M N O P Q R S T U V W X Y "
                   "<a href=\"#Z\"><b>Z</b></a> \n"
                   "</center>\n"
                   "<hr />\n"
                   "<a name=\"A\"> </a><b><font size=\"5\">A</font><font size=\"4\">bel</font></b>\n"
                   "<blockquote><a href=\"fam/ab1.htm\">Anna <u>Maria</u></a>, 1.1.1900 (1 Child)<br />\n"
                   "</blockquote>\n"
                   "<a name=\"Z\"> </a><b><font size=\"5\">Z</font><font size=\"4\">ett</font></b>\n"
                   "<blockquote><a href=\"fam/ab2.htm\">Zora</a><br />\n"
                   "</blockquote>\n"
                   "<br /><hr />\n" +
                   end));
    // Paths on a person page are relative to the folder: the background and the back link go up a
    // level, and the mother's page sits beside it. "ü" is written as a character reference.
    EXPECT_EQ(Read(dir / "fam" / "ab2.htm"),
              Crlf(head +
                   "<meta name=\"DESCRIPTION\" content=\"kinsgrove - Home Edition - Zett, Zora\" />\n"
                   "<title>Zett, Zora</title>\n" +
                   style + body + "../back.jpg\">\n"
                   "<center>\n"
                   "<blockquote><blockquote><div align=\"right\"><a href=\"../fam.htm\"><font size=\"2\">"
                   "[Zur&#xFC;ck]</font></a></div></blockquote></blockquote>\n"
                   "</center>\n"
                   "<blockquote><blockquote>\n"
                   "<a name=\"2\"> </a>\n"
                   "<h2>Zett, Zora</h2>\n"
                   "<hr />\n"
                   "<br />\n"
                   "<br />\n"
                   "<table border=\"0\">\n"
                   "<tr><td><b>Mutter:</b></td><td><a href=\"ab1.htm\">Anna Abel</a></td></tr>\n"
                   "</table>\n"
                   "<br /><hr />\n" +
                   end));
}

// Index, anchors and groups over the start of surnames; privacy hides a person everywhere.
TEST_F(FamilyBookTest, IndexAnchorsAndGroupsOfTheHtmlVariants) {
    // Everybody but Zoe died long ago.
    const auto dead = [](const char* surname, const char* given) {
        // Birth and death both lie far back, so privacy never hides these persons.
        TPerson* p = kgfamily::AddPerson(surname, given, "1800");
        p->DeathDate = OwnedText("1850");
        return p;
    };
    // Her surname is null, so she is grouped under "?", which uses the UNKNOWN anchor. Zoe, her
    // child, is the only living person.
    TPerson* leer = dead(nullptr, "Ida");
    dead("\xC3\x96zdemir", "\xC3\x96mer");
    dead("Abel", "Anna");
    dead("Meier", "Max");
    dead("Meier", "Moritz");
    dead("Mohn", "Mia");
    dead("Q", "Quirin"); // a surname of one letter
    TPerson* living = kgfamily::AddPerson("Zett", "Zoe", "01.01.1990");
    kgfamily::AddChildEntry(leer, "Zoe Zett", living);
    // Only the rows with privacy on are affected. Zett must then vanish from the index and
    // everywhere else.
    DSLebende = 0; // privacy: the living are left out

    const struct {
        int variant;
        bool privacy;
        bool zett;
    } cases[] = {{4, true, false}, {6, true, false}, {7, true, false}, {6, false, true}, {7, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + (c.privacy ? " privacy" : ""));
        const std::string target = Path(("v" + std::to_string(c.variant) + (c.privacy ? "p" : "") + ".html").c_str());
        ASSERT_TRUE(WriteFamilyBook(target, Options(c.variant, c.privacy)).written);
        const std::string page = Read(target);
        // The index opens with "?", linked because Ida has no surname.
        EXPECT_NE(page.find("<center>\r\n<a href=\"#UNKNOWN\"><b>?</b></a> <a href=\"#A\"><b>A</b></a> "), std::string::npos);
        // The surname beginning with an umlaut gets a group but no letter of its own in the A-Z
        // index. "M" is linked, and N and O stay plain.
        EXPECT_NE(page.find(" <a href=\"#M\"><b>M</b></a> N O "), std::string::npos) << "no link for the umlaut";
        EXPECT_EQ(page.find("<a href=\"#Z\">") != std::string::npos, c.zett);
        EXPECT_EQ(page.find("Zoe") != std::string::npos, c.zett);
        // One anchor per letter; later groups of the letter, or of "?", write a break on the sites.
        for (const char* anchor : {"<a name=\"UNKNOWN\">", "<a name=\"A\">", "<a name=\"M\">"}) {
            const std::size_t at = page.find(anchor);
            EXPECT_NE(at, std::string::npos) << anchor;
            EXPECT_EQ(page.find(anchor, at + 1), std::string::npos) << anchor;
        }
        // On the sites (6, 7), a second surname group under an existing letter starts with a line
        // break after the closing blockquote. On the single page it gets no anchor.
        if (c.variant != 4) {
            EXPECT_NE(page.find("</blockquote>\r\n<br /><b><font size=\"5\">M</font><font size=\"4\">ohn</font></b>"),
                      std::string::npos);
            EXPECT_NE(page.find("<b><font size=\"5\">&#xD6;</font><font size=\"4\">zdemir</font></b>"), std::string::npos);
            // The empty surname's heading splits "..." like any surname: the first character is
            // large and the rest is small.
            EXPECT_NE(page.find("<b><font size=\"5\">.</font><font size=\"4\">..</font></b>"), std::string::npos);
            // A surname of one letter leaves no empty element behind it.
            EXPECT_NE(page.find("<b><font size=\"5\">Q</font></b>\r\n"), std::string::npos);
            EXPECT_EQ(page.find("<font size=\"4\"></font>"), std::string::npos);
            // The folder is the start page's name without its last extension.
            const std::string folder = fs::path(target).stem().string();
            EXPECT_NE(page.find("<a href=\"" + folder + "/ab"), std::string::npos);
            EXPECT_EQ(fs::exists(fs::path(dir.path() / folder / "ab1.htm")), true);
            // A hidden child reads "..." without a link on the page of Ida, the person
            // of the empty surname.
            std::string idaPage;
            // Page numbers follow the sort order, so the test searches for Ida's page by its
            // heading.
            for (const auto& e : fs::directory_iterator(dir / folder)) {
                const std::string text = Read(e.path());
                if (text.find("<h2>..., Ida</h2>") != std::string::npos) idaPage = text;
            }
            // Ida's children row links Zoe when privacy is off, and otherwise reads "..." without
            // a link. Variant 7 indents the cell with four non-breaking spaces.
            EXPECT_NE(idaPage.find(c.zett ? "\">Zoe Zett</a></td></tr>" : "Kinder:</b></td><td>" +
                                   std::string(c.variant == 7 ? "&nbsp;&nbsp;&nbsp;&nbsp;" : "") + "...</td></tr>"),
                      std::string::npos);
        } else {
            // The second Meier and Mohn get no letter anchor of their own.
            EXPECT_TRUE(std::regex_search(page, std::regex("<a name=\"M\"> </a><a name=\"[0-9]+\"> </a>\r\n<h2>Meier, Max")));
            EXPECT_TRUE(std::regex_search(page, std::regex("<hr />\r\n<a name=\"[0-9]+\"> </a>\r\n<h2>Meier, Moritz")));
            EXPECT_TRUE(std::regex_search(page, std::regex("<hr />\r\n<a name=\"[0-9]+\"> </a>\r\n<h2>Mohn, Mia")));
        }
        // Any byte above 0x7F turns negative as signed char. This checks that every non-ASCII
        // character went out as a reference.
        for (const char byte : page) EXPECT_GE(static_cast<signed char>(byte), 0) << "a byte above 0x7F";
    }
}

// A living daughter (born 1957) with a biography and a picture, her mother
// dead long ago: with privacy on, every variant shows of the daughter what the
// privacy settings allow, and none her birth, her biography or her picture.
TEST_F(FamilyBookTest, PrivacyHidesTheLivingInEveryVariant) {
    kgtest::WriteFileBytes(dir / "tochter.png", [] {
        const kgtest::Bytes png = kgtest::WritePng(kgtest::QuarterPicture(30, 40), false);
        return std::string(png.begin(), png.end());
    }());
    TPerson* mother = kgfamily::AddPerson("Abel", "Berta", "1.1.1790");
    mother->DeathDate = OwnedText("1850");
    mother->Notes = OwnedText("Hebamme in Ulm");
    TPerson* daughter = kgfamily::AddPerson("Abel", "Clara", "3.4.1957");
    daughter->BirthPlace = OwnedText("Ulm");
    daughter->Notes = OwnedText("Lebenslauf der Tochter");
    kgfamily::AddMediaEntry(daughter, "tochter.png", "", (dir.str() + "/").c_str(), "");
    kgfamily::AddChildEntry(mother, "Clara Abel", daughter);
    SetMother(daughter, mother);
    SetMotherName(daughter, "Berta Abel");
    // Everything one variant wrote, the topic file or the pages, and whether it holds a picture.
    const auto written = [&](int variant, const std::string& name) {
        const fs::path out = dir / name;
        fs::create_directory(out);
        const fs::path target = out / (variant == 3 ? "book.hpj" : "book.htm");
        EXPECT_TRUE(WriteFamilyBook(target.string(), Options(variant, true)).written);
        std::string text;
        bool picture = false;
        for (const auto& e : fs::recursive_directory_iterator(out)) {
            const std::string file = e.path().filename().string();
            if (file.ends_with(".rtf") || file.ends_with(".htm")) text += Read(e.path());
            picture = picture || file.ends_with(".bmp") || file.ends_with(".png");
        }
        return std::pair(text, picture);
    };
    const struct {
        // With DSLebende 1, the daughter appears by name ("Abel, Clara"). With 0, "Clara" appears
        // nowhere. Under both rules her birth year, biography and picture stay out.
        int living; // DSLebende: whether the living are named at all
        const char* shown;
    } rules[] = {{1, "Abel, Clara"}, {0, nullptr}};
    for (const auto& rule : rules) {
        DSLebende = rule.living;
        for (const int variant : {3, 4, 6, 7}) {
            SCOPED_TRACE("variant " + std::to_string(variant) + " DSLebende " + std::to_string(rule.living));
            const auto [text, picture] =
                written(variant, "v" + std::to_string(variant) + "-" + std::to_string(rule.living));
            // The mother's data must still show, so the checks cannot pass merely because
            // everything was left out.
            EXPECT_NE(text.find("1790"), std::string::npos) << "the mother's data are shown";
            EXPECT_NE(text.find("Hebamme"), std::string::npos);
            EXPECT_EQ(text.find("1957"), std::string::npos);
            EXPECT_EQ(text.find("Lebenslauf"), std::string::npos);
            EXPECT_FALSE(picture);
            if (rule.shown != nullptr) EXPECT_NE(text.find(rule.shown), std::string::npos);
            else EXPECT_EQ(text.find("Clara"), std::string::npos);
        }
    }
}

TEST_F(FamilyBookTest, StyleSheetColoursAndEmptyTitle) {
    kgfamily::AddPerson("Abel", "Anna");
    FamilyBookOptions options = Options(6);
    // The space in the style sheet name is written as %20 in the link.
    options.cssFileName = "mein stil.css";
    options.title.clear();
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), options).written);
    const std::string start = Read(dir / "fam.htm");
    // With a style sheet there is no inline style, and the body has no colour attributes. An empty
    // title leaves the description and title as the program name alone.
    EXPECT_NE(start.find("<meta name=\"DESCRIPTION\" content=\"kinsgrove - Home Edition\" />\r\n"
                         "<title>kinsgrove - Home Edition</title>\r\n"
                         "<link rel=\"stylesheet\" type=\"text/css\" href=\"mein%20stil.css\">\r\n"
                         "</head>\r\n<body>\r\n<center>\r\nMax Muster<br />"),
              std::string::npos);
    // Person pages reach the style sheet one folder up.
    EXPECT_NE(Read(dir / "fam" / "ab1.htm").find("href=\"../mein%20stil.css\">\r\n</head>\r\n<body>\r\n"),
              std::string::npos);
    options = Options(7);
    // As the expected text shows, the value 255 in this colour slot is written as "#ff0000". Font
    // choice 2 gives the monospace family.
    options.htmlColors[0] = 255;
    options.htmlFont = 2;
    options.title = u"T\u00f6chter \"&\" <S\u00f6hne>";
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), options).written);
    const std::string compact = Read(dir / "fam.htm");
    EXPECT_NE(compact.find("bgcolor=\"#ff0000\""), std::string::npos);
    EXPECT_NE(compact.find("font-family:Courier,'Courier New',monospace;"), std::string::npos);
    // In the meta attribute, quotes become &quot;. In the heading text they stay as they are,
    // while "&", "<" and ">" are escaped and "ö" becomes &#xF6;.
    EXPECT_NE(compact.find("content=\"kinsgrove - Home Edition - T&#xF6;chter &quot;&amp;&quot; &lt;S&#xF6;hne&gt;\""),
              std::string::npos);
    EXPECT_NE(compact.find("<h2><b>T&#xF6;chter \"&amp;\" &lt;S&#xF6;hne&gt;</b></h2><br /><br />"), std::string::npos);
}

TEST_F(FamilyBookTest, PicturesCopiedUnderPageNamesAndEarlierPagesRemoved) {
    const kgtest::Bytes png = kgtest::WritePng(kgtest::QuarterPicture(40, 20), false);
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    kgtest::WriteFileBytes(dir / "a" / "bild 1.png", std::string(png.begin(), png.end()));
    kgtest::WriteFileBytes(dir / "b" / "bild 1.png", std::string(png.begin(), png.end()));
    kgtest::WriteFileBytes(dir / "leer.png", "");
    TPerson* alt = kgfamily::AddPerson("Alt", "Otto", "1800");
    alt->DeathDate = OwnedText("1870");
    TPerson* jung = kgfamily::AddPerson("Jung", "Jana", "01.01.1990");
    const std::string folder = dir.str() + "/";
    kgfamily::AddMediaEntry(alt, "bild 1.png", "Otto \"der Alte\" <b>", (folder + "a/").c_str(), "");
    kgfamily::AddMediaEntry(alt, "leer.png", "", folder.c_str(), "");
    kgfamily::AddMediaEntry(jung, "bild 1.png", "", (folder + "b/").c_str(), "");
    fs::create_directories(dir / "fam");
    // A page named like this run's pages but beyond its person count is an earlier page and goes.
    // The user's own file does not match the page pattern and stays.
    kgtest::WriteFileBytes(dir / "fam" / "ab7.htm", "old page");
    kgtest::WriteFileBytes(dir / "fam" / "eigenes.txt", "the user's");

    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6, false)).written);
    // Copies are named "ab<page>-<index>-<original name>". The same file name in two folders
    // therefore gives two copies.
    EXPECT_TRUE(fs::exists(dir / "fam" / "ab1-1-bild 1.png"));
    EXPECT_TRUE(fs::exists(dir / "fam" / "ab2-1-bild 1.png"));
    EXPECT_FALSE(fs::exists(dir / "fam" / "ab7.htm"));
    EXPECT_TRUE(fs::exists(dir / "fam" / "eigenes.txt"));
    // The link and src encode the space as %20, and the title escapes quotes and angle brackets.
    // The empty picture gets no line after the first one.
    EXPECT_NE(Read(dir / "fam" / "ab1.htm")
                  .find("<hr />\r\n<a href=\"ab1-1-bild%201.png\"><img src=\"ab1-1-bild%201.png\" height=\"200\" "
                        "border=\"0\" title=\"Otto &quot;der Alte&quot; &lt;b&gt;\" /></a>\r\n<br />\r\n"),
              std::string::npos)
        << "the empty picture has no line";

    // Privacy newly on: the living person's page and picture go.
    DSLebende = 0;
    // The second run writes only Otto's page. The earlier pages and copies of the now hidden Jana
    // are removed as earlier pages, and her name leaves the start page.
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6, true)).written);
    EXPECT_TRUE(fs::exists(dir / "fam" / "ab1.htm"));
    EXPECT_FALSE(fs::exists(dir / "fam" / "ab2.htm"));
    EXPECT_FALSE(fs::exists(dir / "fam" / "ab2-1-bild 1.png"));
    EXPECT_EQ(Read(dir / "fam.htm").find("Jana"), std::string::npos);
}

// Links in the site folder (an unpacked copy of a relative's site, a shared
// folder) are replaced by pages or go as earlier pages; what they point to stays.
TEST_F(FamilyBookTest, LinksInTheSiteFolderAreNeverWrittenThrough) {
    TwoPersons();
    kgtest::WriteFileBytes(dir / "outside.txt", "keep 1");
    kgtest::WriteFileBytes(dir / "other.txt", "keep 2");
    fs::create_directories(dir / "fam");
    // One link stands where a page of this run goes, one points nowhere, and one stands in for an
    // earlier page.
    fs::create_symlink(dir / "outside.txt", dir / "fam" / "ab1.htm"); // a page of this run
    fs::create_symlink(dir / "nowhere.txt", dir / "fam" / "ab2.htm"); // dangling
    fs::create_symlink(dir / "other.txt", dir / "fam" / "ab9.htm");   // an earlier page
    // Pages must replace a link with a regular file and never write through it. So both targets
    // keep their bytes, and the dangling target is never created.
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    EXPECT_EQ(Read(dir / "outside.txt"), "keep 1");
    EXPECT_EQ(Read(dir / "other.txt"), "keep 2");
    EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
    for (const char* page : {"ab1.htm", "ab2.htm"}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "fam" / page)));
        EXPECT_NE(Read(dir / "fam" / page).find("<h2>"), std::string::npos);
    }
    // symlink_status checks the link itself, so the earlier page's link is gone while the file it
    // pointed to stays.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "fam" / "ab9.htm")));
}

TEST_F(FamilyBookTest, FailuresKeepThePreviousStartPageAndNameTheFile) {
    for (const char* name : {"A", "B", "C"}) kgfamily::AddPerson(name, name);
    kgtest::WriteFileBytes(dir / "fam.htm", "previous");
    // The second page cannot be written: a folder stands in its place.
    fs::create_directories(dir / "fam" / "ab2.htm");
    // A folder under a page's name makes opening that page fail. The result names the exact file,
    // and the earlier start page keeps its bytes.
    FamilyBookResult result = WriteFamilyBook(Path("fam.htm"), Options(6));
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.openFailed);
    EXPECT_EQ(result.failedFile, (dir / "fam" / "ab2.htm").string());
    EXPECT_EQ(Read(dir / "fam.htm"), "previous");
    // The help project's topic file.
    fs::create_directories(dir / "book.rtf");
    // In the help project the topic file fails first, and the project file is then not written at
    // all.
    result = WriteFamilyBook(Path("book.hpj"), Options(3));
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.failedFile, Path("book.rtf"));
    EXPECT_FALSE(fs::exists(dir / "book.hpj"));
    // The command shows the message and gives 0.
    ScriptedUi ui;
    TargetFileName = Path("fam.htm");
    // The command turns the failed result into one message and returns 0.
    EXPECT_EQ(ExportFamilyBook(6, u"T"), 0);
    ASSERT_EQ(ui.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(ui.Asked()[0].text), "CouldNotOpenFile") << "(the tests load no language: the text is its key)";
    EXPECT_EQ(Read(dir / "fam.htm"), "previous");
}

TEST_F(FamilyBookTest, FullDiskReportsAndKeepsThePreviousPage) {
    // Two thousand pages are far more than a 64 KB mount can hold, so every variant runs out of
    // space.
    for (int i = 0; i < 2000; ++i) kgfamily::AddPerson("Langername", "Vorname Zweitname");
    const fs::path mountPoint = dir.path() / "small";
    fs::create_directory(mountPoint);
    // The lambda runs inside the private mount and reports by code. 2 means setup failed, 3 means
    // the run claimed success, 4 means the earlier start page changed, and 5 plus the variant
    // means the result did not report a full disk (9 for variant 4, 11 for variant 6). A code of
    // 77 means the system offers no private mount, and the test is skipped.
    const int code = kgtest::RunWithPrivateMount(mountPoint, "size=64k", [&] {
        const std::string target = (mountPoint / "fam.htm").string();
        if (!WriteFileAtomic(target, "previous")) return 2;
        for (const int variant : {4, 6}) {
            const FamilyBookResult result = WriteFamilyBook(target, Options(variant));
            if (result.written) return 3;
            if (!result.diskFull) return 5 + variant;
            std::string back;
            if (!ReadWholeFile(target, back) || back != "previous") return 4;
        }
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(code, 0);
}

// A run that fails for lack of space changes nothing of the site it was to
// replace: every page keeps its bytes, and nothing of the run is left.
TEST_F(FamilyBookTest, AFailedRunLeavesTheEarlierSiteWhole) {
    for (const char* name : {"B", "C", "D"}) kgfamily::AddPerson(name, name);
    const fs::path mountPoint = dir.path() / "small";
    fs::create_directory(mountPoint);
    const int code = kgtest::RunWithPrivateMount(mountPoint, "size=64k", [&] {
        const std::string target = (mountPoint / "fam.htm").string();
        if (!WriteFamilyBook(target, Options(6)).written) return 2;
        const auto snapshot = [&] {
            std::map<std::string, std::string> files;
            for (const auto& e : fs::recursive_directory_iterator(mountPoint))
                files[e.path().string()] = e.is_regular_file() ? Read(e.path()) : "(folder)";
            return files;
        };
        const std::map<std::string, std::string> before = snapshot();
        // The first run leaves five entries: the start page, the folder and three pages.
        if (before.size() != 5) return 3;
        // Persons sorted first take the earlier pages' numbers.
        for (int i = 0; i < 2000; ++i) kgfamily::AddPerson("Aaron", "Vorname Zweitname");
        const FamilyBookResult result = WriteFamilyBook(target, Options(6));
        if (result.written) return 4;
        if (!result.diskFull) return 5;
        return snapshot() == before ? 0 : 6;
    });
    if (code == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(code, 0);
}

// Only what an export wrote goes as an earlier page: a picture copy only
// when the earlier page of its person showed it. The user's own files named
// like copies stay.
TEST_F(FamilyBookTest, OnlyFilesAnExportWroteGoAsEarlierPages) {
    TwoPersons();
    fs::create_directories(dir / "fam");
    // The earlier page shows one picture through a link whose space is written as %20.
    kgtest::WriteFileBytes(dir / "fam" / "ab9.htm", "<a href=\"ab9-1-x%20y.png\"><img src=\"ab9-1-x%20y.png\" height=\"200\" />");
    const std::map<std::string, bool> files = {
        {"ab9-1-x y.png", false},      // the earlier page's picture
        {"ab12-holiday.jpg", true},    // the user's
        {"ab2-1-mine.jpg", true},      // named like a copy of a page written now, which shows none
        {"ab9-2-other.jpg", true},     // named like one of the earlier page's, which does not show it
        {"ab13-1-lost.jpg", true},     // no earlier page shows it
    };
    // Only the copy shown by ab9.htm, the page being removed, counts as an earlier export's file.
    // Every other name here only looks like a copy and must stay.
    for (const auto& [name, stays] : files) kgtest::WriteFileBytes(dir / "fam" / name, "bytes");
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    EXPECT_FALSE(fs::exists(dir / "fam" / "ab9.htm"));
    for (const auto& [name, stays] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::exists(dir / "fam" / name), stays);
    }
}

namespace {
// At the swap, the new start page must already stand whole beside the old one.
void ExitAtSwap(std::string_view step) {
    // At the "swap" step, looks in the working folder for the hidden new start page named
    // ".fam.htm.…". It exits 0 if the page ends with the closing html tag and CR LF, and 8 if it
    // does not. With no such file it exits 7. _exit skips destructors and exit handlers, so
    // nothing of the run is cleaned up, as after a kill.
    if (step != "swap") return;
    int code = 7;
    for (const auto& e : fs::directory_iterator(fs::current_path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".fam.htm.", 0) != 0) continue;
        const std::string bytes = kgtest::ReadFileBytes(e.path());
        const std::string end = "</html>\r\n";
        code = bytes.size() > end.size() && bytes.compare(bytes.size() - end.size(), end.size(), end) == 0 ? 0 : 8;
    }
    ::_exit(code);
}

// Every file below folder, hidden ones apart, with its bytes.
std::map<std::string, std::string> SiteFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Any entry whose name starts with a dot is skipped, and hidden folders are not entered. This
    // leaves out the temporary files of an interrupted run, so the comparison concerns only the
    // visible site.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename().string().front() == '.') {
            it.disable_recursion_pending();
            continue;
        }
        files[it->path().string()] = it->is_regular_file() ? Read(it->path()) : "(folder)";
    }
    return files;
}
} // namespace

// Killed at the swap, the run leaves the earlier site whole, its new start
// page whole and synced beside it: nothing but two renames would have been
// left. The next run takes away what the killed one left.
TEST_F(FamilyBookTest, AKillAtTheSwapLeavesTheEarlierSiteAndAWholeStartPage) {
    TwoPersons();
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    // The visible site after a complete run. A run killed at the swap must leave exactly this.
    const std::map<std::string, std::string> before = SiteFiles(dir.path());
    kgfamily::AddPerson("Mittel", "Max");
    const fs::path home = fs::current_path();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child moves into the folder first, so the relative target and the hook's search use the
    // same place. It exits 9 if the write returns without ever reaching the swap.
    if (pid == 0) {
        fs::current_path(dir.path());
        const ScopedPlacementSteps steps(ExitAtSwap);
        WriteFamilyBook("fam.htm", Options(6));
        ::_exit(9);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "7: no new start page, 8: not whole, 9: no swap";
    // The killed run added neither Max nor a third page to the visible site.
    EXPECT_EQ(SiteFiles(dir.path()), before);
    // The next complete run writes Max and his page, and must remove every hidden leftover from
    // both folders.
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    EXPECT_NE(Read(dir / "fam.htm").find("Max"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "fam" / "ab3.htm"));
    for (const fs::path& folder : {dir.path(), dir / "fam"})
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

// A second export into the site while one runs fails and says so; the site
// stays as the first one leaves it.
TEST_F(FamilyBookTest, AnExportIntoASiteAnotherIsWritingFailsAndSaysSo) {
    TwoPersons();
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    const std::map<std::string, std::string> before = SiteFiles(dir.path());
    // Begin puts this object in the middle of replacing the page folder, and it stays there until
    // the test ends. The export that follows must refuse with SiteFolderBusy, return 0 and change
    // nothing.
    FolderReplacement running((dir / "fam").string());
    ASSERT_TRUE(running.Begin());
    ScriptedUi ui;
    TargetFileName = Path("fam.htm");
    EXPECT_EQ(ExportFamilyBook(6, u"T"), 0);
    ASSERT_EQ(ui.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(ui.Asked()[0].text), "SiteFolderBusy");
    EXPECT_EQ(SiteFiles(dir.path()), before);
}

namespace {
// Placement hooks receive only the step name, so the folder to move reaches MoveSiteAway through
// this global.
fs::path g_siteToMove;
// The user moves the site folder away (keeping the old site) while the pages go in.
void MoveSiteAway(std::string_view step) {
    // At the "moving" step, renames the page folder to "<folder>-backup" in the middle of
    // placement.
    if (step == "moving") fs::rename(g_siteToMove, g_siteToMove.string() + "-backup");
}
} // namespace

// Pages are placed only into the folder the site's name holds: moved away
// meanwhile, the export fails, says so, and the moved folder keeps its pages.
TEST_F(FamilyBookTest, ASiteFolderMovedAwayDuringTheExportGetsNoPages) {
    TwoPersons();
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    fs::create_directories(dir / "fam" / "bilder"); // the pages then come in one by one
    const std::map<std::string, std::string> before = SiteFiles(dir.path());
    kgfamily::AddPerson("Mittel", "Max");
    g_siteToMove = dir / "fam";
    const ScopedPlacementSteps steps(MoveSiteAway);
    ScriptedUi ui;
    TargetFileName = Path("fam.htm");
    // The export notices that its folder has gone: it returns 0 and asks once with
    // SiteFolderMoved.
    EXPECT_EQ(ExportFamilyBook(6, u"T"), 0);
    ASSERT_EQ(ui.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(ui.Asked()[0].text), "SiteFolderMoved");
    // Renaming the moved folder back must give exactly the earlier site. No page of the new run
    // went into it.
    fs::rename(dir / "fam-backup", dir / "fam");
    EXPECT_EQ(SiteFiles(dir.path()), before);
}

// What a killed export or a program working in the site's old folder left
// beside the site comes into the site; a file whose name the site has stays
// where it is and the message names it. The pages left there go.
TEST_F(FamilyBookTest, FilesLeftBesideTheSiteComeIntoItOrAreNamed) {
    TwoPersons();
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    kgtest::WriteFileBytes(dir / "fam" / "notes.txt", "older");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A child creates the temporary folder beside the site and exits, as an interrupted export
        // would leave it. The parent then finds it by its leading dot.
        const std::string left = OwnedTempPath((dir / "fam-pages").string(), "abcdef");
        fs::create_directory(left);
        kgtest::WriteFileBytes(fs::path(left) / "notes.txt", "newer");
        kgtest::WriteFileBytes(fs::path(left) / "server.log", "log");
        kgtest::WriteFileBytes(fs::path(left) / "ab1.htm", "an old page");
        kgtest::WriteFileBytes(fs::path(left) / "ab1-1-bild.png", "an old copy");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    fs::path left;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().front() == '.') left = e.path();
    ASSERT_FALSE(left.empty());
    ScriptedUi ui;
    TargetFileName = Path("fam.htm");
    // The export still succeeds and returns 1. server.log moves into the site. notes.txt stays in
    // the leftover folder, because the site already has a file of that name, and the message names
    // it. The old page and its picture copy are not moved in.
    EXPECT_EQ(ExportFamilyBook(6, u"T"), 1);
    ASSERT_EQ(ui.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(ui.Asked()[0].text), "SiteFilesKept");
    EXPECT_EQ(Read(dir / "fam" / "server.log"), "log");
    EXPECT_EQ(Read(dir / "fam" / "notes.txt"), "older");
    EXPECT_EQ(Read(left / "notes.txt"), "newer");
    EXPECT_FALSE(fs::exists(left / "ab1.htm"));
    EXPECT_FALSE(fs::exists(dir / "fam" / "ab1-1-bild.png"));
    fs::remove_all(left);
}

// A file under a page's name larger than any page is no earlier page of the
// site: it is not read for the pictures it might show, nor removed.
TEST_F(FamilyBookTest, AHugeFileUnderAPageNameIsNoEarlierPage) {
    TwoPersons();
    fs::create_directories(dir / "fam");
    kgtest::WriteFileBytes(dir / "fam" / "ab12.htm", "<img src=\"ab12-1-x.jpg\"");
    // Extends the file to 64 << 30 bytes, which is 64 GiB, as a sparse file. This is larger than
    // any page could be, so the writer neither reads it for pictures nor removes it, and the
    // similarly named picture stays too.
    ASSERT_EQ(::truncate((dir / "fam" / "ab12.htm").c_str(), off_t{64} << 30), 0); // sparse: no disk
    kgtest::WriteFileBytes(dir / "fam" / "ab12-1-x.jpg", "the user's picture");
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    EXPECT_EQ(fs::file_size(dir / "fam" / "ab12.htm"), std::uintmax_t{64} << 30);
    EXPECT_EQ(Read(dir / "fam" / "ab12-1-x.jpg"), "the user's picture");
    // The export itself still writes its own pages.
    EXPECT_TRUE(fs::exists(dir / "fam" / "ab2.htm"));
}

namespace {
// Whether each line of the start page leads to the page of its person.
bool StartPageMatchesThePages(const fs::path& start) {
    const std::string page = kgtest::ReadFileBytes(start);
    // Matches each person link on the start page and captures the page file and the link text.
    // Link text that holds markup, such as the underlined given name, contains "<" and is not
    // matched.
    const std::regex line("<a href=\"fam/(ab[0-9]+\\.htm)\">([^<]*)</a>");
    int lines = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), line); it != std::sregex_iterator(); ++it) {
        const std::string person = kgtest::ReadFileBytes(start.parent_path() / "fam" / (*it)[1].str());
        const std::size_t heading = person.find("<h2>");
        // A page without an <h2> heading, or whose heading lacks the link text, fails the check.
        // With no links at all, the function also returns false.
        if (heading == std::string::npos ||
            person.substr(heading, person.find("</h2>", heading) - heading).find((*it)[2].str()) == std::string::npos)
            return false;
        ++lines;
    }
    return lines > 0;
}

// Killed as the old folder swapped out is settled (files a program wrote
// into it come over), after the swap.
void ExitAtSettling(std::string_view step) {
    // Exits at the "settling" step, which comes after the swap. The start page must already have
    // been renamed by then.
    if (step == "settling") ::_exit(0);
}
} // namespace

// The start page's rename follows the swap of the pages at once: a run
// killed after the swap leaves the new site whole, its start page leading to
// the pages of the persons it names.
TEST_F(FamilyBookTest, AKillAfterTheSwapLeavesTheNewSiteWhole) {
    TwoPersons();
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    ASSERT_TRUE(StartPageMatchesThePages(dir / "fam.htm"));
    kgfamily::AddPerson("Mittel", "Max");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const ScopedPlacementSteps steps(ExitAtSettling);
        WriteFamilyBook(Path("fam.htm"), Options(6));
        ::_exit(9);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "9: never settled";
    // After the kill, the start page already names Max, and each link still leads to a page headed
    // by that person.
    EXPECT_NE(Read(dir / "fam.htm").find("Max"), std::string::npos);
    EXPECT_TRUE(StartPageMatchesThePages(dir / "fam.htm"));
    // A complete run after the kill must still give a consistent site and leave no hidden entries
    // behind.
    ASSERT_TRUE(WriteFamilyBook(Path("fam.htm"), Options(6)).written);
    EXPECT_TRUE(StartPageMatchesThePages(dir / "fam.htm"));
    for (const fs::path& folder : {dir.path(), dir / "fam"})
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

// A killed export's journal that names a file outside the site is no
// command: the file stays, the export goes on and says what is left.
TEST_F(FamilyBookTest, AJournalNamingAFileOutsideTheSiteLeavesItAndSaysSo) {
    TwoPersons();
    fs::create_directories(dir / "home" / "fam");
    const fs::path notes = dir / "notes.txt"; // "../../notes.txt" from the site
    kgtest::WriteFileBytes(notes, "the user's notes");
    // The child reports the leftover folder's name through this pipe, because the name is made in
    // the child.
    int made[2];
    ASSERT_EQ(::pipe(made), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string left = OwnedTempPath((dir / "home" / "fam" / "new-files").string(), "abcdef");
        // The journal stores the real device and inode of the notes file. The entry therefore
        // matches the file it names, and the only thing wrong with it is the path leading out of
        // the site.
        struct stat st {};
        ::stat(notes.c_str(), &st);
        // A journal entry is made of NUL-terminated fields: the relative path "../../notes.txt"
        // (two levels up from the page folder), the device, the inode and "0".
        std::string journal = "../../notes.txt";
        journal += '\0';
        journal += std::to_string(st.st_dev) + '\0' + std::to_string(st.st_ino) + '\0' + "0" + '\0';
        fs::create_directory(left);
        kgtest::WriteFileBytes(fs::path(left) / ".moving-in", journal);
        ::_exit(::write(made[1], left.data(), left.size()) > 0 ? 0 : 1);
    }
    ::close(made[1]);
    std::string left(4096, '\0');
    // The folder name arrives in a single read of at most 4096 bytes.
    const ssize_t got = ::read(made[0], left.data(), left.size());
    ::close(made[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_GT(got, 0);
    left.resize(static_cast<std::size_t>(got));
    ScriptedUi ui;
    TargetFileName = (dir / "home" / "fam.htm").string();
    // The export refuses the entry, leaves the file and the journal untouched, and still writes
    // the site. It returns 1 and asks once with SiteUndoLeft.
    EXPECT_EQ(ExportFamilyBook(6, u"T"), 1);
    ASSERT_EQ(ui.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(ui.Asked()[0].text), "SiteUndoLeft");
    EXPECT_EQ(Read(notes), "the user's notes");
    EXPECT_TRUE(fs::exists(fs::path(left) / ".moving-in"));
    EXPECT_TRUE(fs::exists(dir / "home" / "fam" / "ab2.htm"));
    fs::remove_all(left);
}

} // namespace
