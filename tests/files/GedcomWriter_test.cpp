// The GEDCOM line writer: 5.5.1 lines within the line limits, the GedML and
// GEDCOM XML 6.0 elements that stand for lines, escaping, trailer and tag trees.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/GedcomWriter.h"
#include "model/TagTree.h"
#include "platform/CodePage.h"
#include "platform/WideString.h"

namespace {

// One line for Write to emit. The cases show the difference between the two calls: WriteGedcomText
// doubles "@", turns line breaks into CONT and splits long values into CONC, while WriteGedcomLine
// writes the value as it is given.
struct In {
    int level;
    std::string tag, value;
    bool text = false; // WriteGedcomText instead of WriteGedcomLine
};

// A fixed clock keeps output with a date or time the same on every run. Its fields are year,
// month, day, hour, minute and second, which FormatGedcomDate and FormatGedcomTime turn into "07
// MAR 2009" and "14:05:09".
const GedcomClock kClock{2009, 3, 7, 14, 5, 9};

// The output of the lines in one dialect; XML dialects get no prolog, and the
// stack is closed at the end only when close is set.
std::string Write(int dialect, const std::vector<In>& lines, bool utf8 = true, bool close = false) {
    std::ostringstream s;
    {
        // The GedcomOutput lives only inside the braces, so the string is read only after the
        // writer is gone.
        GedcomOutput out(s, dialect, utf8, kClock);
        for (const In& l : lines) {
            if (l.text) WriteGedcomText(out, l.level, l.tag, l.value);
            else WriteGedcomLine(out, l.level, l.tag, l.value);
        }
        // Only the trailer closes the elements that are still open. Without close, the GedML and
        // 6.0 expectations below end with their elements open, and a 5.5.1 output has no "0 TRLR".
        if (close) WriteGedcomTrailer(out);
    }
    return s.str();
}

// Splits output at each CR LF and drops the separators. The text it is given ends with CR LF, as
// every line of the writer does, and that last break adds no empty piece.
std::vector<std::string> SplitCrLf(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < s.size()) {
        // end - at is the number of bytes in the piece before the break.
        const std::size_t end = s.find("\r\n", at);
        out.push_back(s.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Each case is one line written alone in 5.5.1 with UTF-8 and no trailer. Every expected line ends
// in CR LF, even when the value held a bare LF: "a\r\nb\nc" gives three lines.
TEST(GedcomLineWriter, Gedcom551LinesAndEscapes) {
    struct Case {
        In in;
        std::string want;
    } cases[] = {
        {{2, "DATE", ""}, "2 DATE\r\n"},
        {{2, "DATE", "1 JAN 1900"}, "2 DATE 1 JAN 1900\r\n"},
        {{0, "@I1@", "INDI"}, "0 @I1@ INDI\r\n"},
        {{1, "FAMS", "@F3@"}, "1 FAMS @F3@\r\n"},
        // Texts that look like pointers, lone and doubled "@", date escapes.
        {{1, "NOTE", "@N1@", true}, "1 NOTE @@N1@@\r\n"},
        {{1, "EMAIL", "a@b.example", true}, "1 EMAIL a@@b.example\r\n"},
        // Two "@" of the text are two, each doubled: read back, the text is the same.
        {{1, "NOTE", "x @@ y", true}, "1 NOTE x @@@@ y\r\n"},
        {{2, "DATE", "@#DJULIAN@ 1700", true}, "2 DATE @#DJULIAN@ 1700\r\n"},
        // Line breaks: CONT where the tag takes it, a blank elsewhere.
        {{1, "NOTE", "a\r\nb\nc", true}, "1 NOTE a\r\n2 CONT b\r\n2 CONT c\r\n"},
        {{2, "PLAC", "Bonn\r\nAlter Friedhof", true}, "2 PLAC Bonn Alter Friedhof\r\n"},
        {{2, "CONT", "x\ny", true}, "2 CONT x\r\n2 CONT y\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.tag + " " + c.in.value);
        EXPECT_EQ(Write(GedcomDialect551, {c.in}), c.want);
    }
}

// About 550 bytes of blank-separated words, then a two-byte character, a four-byte character and
// 200 two-byte characters without blanks. The value must therefore be cut both between words and
// between multi-byte characters.
TEST(GedcomLineWriter, LongValuesGoOnInConcLinesCutBetweenWords) {
    std::string value;
    for (int i = 0; i < 80; ++i) value += "Wort" + std::to_string(i) + " ";
    value += "\xC3\xA4\xF0\x9D\x94\x84";
    for (int i = 0; i < 200; ++i) value += "\xC3\xA4";
    const std::vector<std::string> lines = SplitCrLf(Write(GedcomDialect551, {{1, "NOTE", value, true}}));
    ASSERT_GT(lines.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // The + 2 adds back the CR LF that SplitCrLf removed, so each full line stays within 255
        // bytes.
        EXPECT_LE(lines[i].size() + 2, 255u);
        const std::string prefix = i == 0 ? "1 NOTE " : "2 CONC ";
        ASSERT_EQ(lines[i].substr(0, prefix.size()), prefix);
        const std::string piece = lines[i].substr(prefix.size());
        // Every piece is valid UTF-8 on its own and neither starts nor ends with a blank. So
        // pieces joined with nothing between them give back the value, as checked after the loop.
        EXPECT_TRUE(IsValidUtf8(piece));
        EXPECT_NE(piece.front(), ' ');
        EXPECT_NE(piece.back(), ' ');
        joined += piece;
    }
    EXPECT_EQ(joined, value);
    // A CONT line that is too long goes on at its own level.
    const std::vector<std::string> cont = SplitCrLf(Write(GedcomDialect551, {{2, "CONT", std::string(400, 'z'), true}}));
    ASSERT_EQ(cont.size(), 2u);
    EXPECT_EQ(cont[1].substr(0, 7), "2 CONC ");
    // A tag whose grammar has no CONC gets its whole value on its line.
    for (const char* tag : {"PLAC", "NAME", "FILE", "ADDR"}) {
        SCOPED_TRACE(tag);
        const std::vector<std::string> whole = SplitCrLf(Write(GedcomDialect551, {{1, tag, value, true}}));
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_EQ(whole[0], "1 " + std::string(tag) + " " + value);
    }
}

TEST(GedcomLineWriter, CutPositions) {
    // The third argument says whether the text is UTF-8, and the result is how many bytes go on
    // the line. "abc" fits whole within 5. For "abcd efgh", a cut at 5 would end on the blank and
    // a cut at 4 would start the rest with it, so the cut falls at 3, giving "abc" and "d efgh".
    EXPECT_EQ(GedcomCutPosition("abc", 5, true), 3u);
    EXPECT_EQ(GedcomCutPosition("abcd efgh", 5, true), 3u);  // not beside the blank
    // A limit of 3 falls inside the second two-byte character, so the cut backs off to 2. Without
    // UTF-8, each byte is a character and 2 stays 2.
    EXPECT_EQ(GedcomCutPosition("\xC3\xA4\xC3\xA4", 3, true), 2u); // not inside a character
    EXPECT_EQ(GedcomCutPosition("\xE4\xE4\xE4", 2, false), 2u);
    EXPECT_EQ(GedcomCutPosition("     x", 3, true), 3u); // only blanks: the character boundary
}

// In GedML, records get an ID without the "@", events become EVEN with EV, a leading "_" tag
// becomes VENDOR, pointers become empty REF elements and a slashed surname becomes S. Unlike in
// 5.5.1, a text "@N1@" is not doubled, and HEAD.SOUR.NAME writes nothing.
TEST(GedcomLineWriter, GedmlElements) {
    struct Case {
        std::vector<In> in;
        std::string want;
    } cases[] = {
        {{{0, "@I1@", "INDI"}, {1, "BIRT", ""}}, "<INDI ID=\"I1\">\r\n<EVEN EV=\"BIRT\">\r\n"},
        {{{0, "@O2@", "OBJE"}, {1, "TITL", "x"}}, "<OBJECT ID=\"O2\">\r\n<TITL>x\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "EVEN", "x"}}, "<INDI ID=\"I1\">\r\n<EVEN>x\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "CHR", ""}, {2, "_GODP", "Anna"}},
         "<INDI ID=\"I1\">\r\n<EVEN EV=\"CHR\">\r\n<VENDOR TAG=\"GODP\">Anna\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "FAMS", "@F3@"}}, "<INDI ID=\"I1\">\r\n<FAMS REF=\"F3\"/>\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "NAME", "Hans /Meier/"}}, "<INDI ID=\"I1\">\r\n<NAME>Hans <S>Meier</S>\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "NAME", "Hans /Meier"}}, "<INDI ID=\"I1\">\r\n<NAME>Hans /Meier\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "NOTE", "@N1@", true}}, "<INDI ID=\"I1\">\r\n<NOTE>@N1@\r\n"},
        {{{0, "HEAD", ""}, {1, "SOUR", "X"}, {2, "NAME", "Prog"}, {2, "VERS", "1"}},
         "<HEAD>\r\n<SOURCE>X\r\n<VERS>1\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "NOTE", "a"}, {2, "CONT", "b"}, {2, "CONC", "c"}},
         "<INDI ID=\"I1\">\r\n<NOTE>a\r\n<BR/>b\r\n<CC/>c\r\n"},
        // A tag the document type does not declare.
        {{{0, "@I1@", "INDI"}, {1, "X<Y", "v"}}, "<INDI ID=\"I1\">\r\n<VENDOR TAG=\"X&lt;Y\">v\r\n"},
        {{{0, "@N1@", "NOTE Text"}}, "<NOTE ID=\"N1\">Text\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "SOUR", "@S1@"}, {1, "OCCU", "Bauer"}, {0, "@F1@", "FAM"}},
         "<INDI ID=\"I1\">\r\n<SOUR REF=\"S1\"/>\r\n<EVEN EV=\"OCCU\">Bauer\r\n</EVEN>\r\n</INDI>\r\n<FAM ID=\"F1\">\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // No trailer is written, so only a later line at a lower level closes elements. In the
        // last case, the next level-0 record writes </EVEN> and </INDI> before FAM.
        EXPECT_EQ(Write(GedcomDialectGedML, c.in), c.want);
    }
}

// In GEDCOM 6.0, a NAME with a slashed surname splits into given and surname parts, event records
// become EventRec with a Type (CHR also with VitalType birth), and pointers become Link elements.
// Lines without an element, such as FAMS, _MARR and a DATE's CONT, write nothing.
TEST(GedcomLineWriter, Gedcom60Elements) {
    struct Case {
        std::vector<In> in;
        std::string want;
    } cases[] = {
        {{{0, "@I1@", "INDI"}, {1, "NAME", "Hans Peter /Meier/"}},
         "<IndividualRec Id=\"I1\">\r\n<IndivName><NamePart Type=\"given name\">Hans Peter</NamePart>"
         "<NamePart Type=\"surname\">Meier</NamePart>\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "NAME", "/Meier/"}},
         "<IndividualRec Id=\"I1\">\r\n<IndivName><NamePart Type=\"given name\"></NamePart>"
         "<NamePart Type=\"surname\">Meier</NamePart>\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "NAME", "Hans"}}, "<IndividualRec Id=\"I1\">\r\n<IndivName>Hans\r\n"},
        {{{0, "@EV4@", "CHR"}}, "<EventRec Id=\"EV4\" Type=\"christening\" VitalType=\"birth\">\r\n"},
        {{{0, "@EV5@", "CONF"}}, "<EventRec Id=\"EV5\" Type=\"confirmation\">\r\n"},
        {{{0, "@F2@", "FAM"}}, "<FamilyRec Id=\"F2\">\r\n"},
        {{{0, "@GP1@", "_GODP"}}, "<GroupRec Id=\"GP1\" Type=\"godparents\">\r\n"},
        {{{0, "@F1@", "FAM"}, {1, "HUSB", "@I7@"}},
         "<FamilyRec Id=\"F1\">\r\n<HusbFath><Link Target=\"IndividualRec\" Ref=\"I7\"/>\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "SOUR", "@S1@"}, {1, "SEX", "M"}},
         "<IndividualRec Id=\"I1\">\r\n<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"S1\"/>\r\n"
         "</Citation></Evidence>\r\n<Gender>M\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "FAMS", "@F1@"}, {1, "_MARR", "N"}, {1, "PLAC", "Bonn"}},
         "<IndividualRec Id=\"I1\">\r\n<Place><PlaceName>Bonn\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "NOTE", "a"}, {2, "CONT", "b"}, {2, "CONC", "c"}, {1, "OCCU", "Bauer"}},
         "<IndividualRec Id=\"I1\">\r\n<Note>a\r\nb\r\nc\r\n</Note>\r\n<PersInfo Type =\"occupation\">\r\n"
         "<Information>Bauer</Information>\r\n</PersInfo>\r\n"},
        {{{0, "@I1@", "INDI"}, {1, "DATE", "x"}, {2, "CONT", "lost"}}, "<IndividualRec Id=\"I1\">\r\n<Date>x\r\n"},
        {{{0, "@EV1@", "CHR"}, {1, "PLAC", " "}, {2, "ADDR", "St. Marien"}},
         "<EventRec Id=\"EV1\" Type=\"christening\" VitalType=\"birth\">\r\n<Place><PlaceName> \r\n"
         "<PlacePart Type=\"church\">St. Marien\r\n"},
        // The submitter's address, also when its first line is empty.
        {{{0, "@CN1@", "SUBM"}, {1, "ADDR", "A"}, {2, "CONT", "B"}},
         "<ContactRec Id=\"CN1\">\r\n<MailAddress><AddrLine>A\r\n</AddrLine>\r\n<AddrLine>B"},
        {{{0, "@CN1@", "SUBM"}, {1, "ADDR", ""}, {2, "CONT", "B"}},
         "<ContactRec Id=\"CN1\">\r\n<MailAddress><AddrLine>\r\n</AddrLine>\r\n<AddrLine>B"},
        {{{0, "@I1@", "INDI"}, {1, "NOTE", "@N1@", true}}, "<IndividualRec Id=\"I1\">\r\n<Note>@N1@\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(Write(GedcomDialect60, c.in), c.want);
    }
}

TEST(GedcomLineWriter, PrologAndTrailerCloseEverything) {
    // The first code page is the one named in the prolog of an output that is not UTF-8, here
    // "windows-1252".
    SetSystemCodePages(1252, 850);
    std::ostringstream s;
    {
        // With utf8 false, the prolog declares the code page. The trailer then closes AddrLine,
        // MailAddress, ContactRec and GEDCOM, innermost first.
        GedcomOutput out(s, GedcomDialect60, false, kClock);
        WriteXmlProlog(out);
        WriteGedcomLine(out, 0, "@CN1@", "SUBM");
        WriteGedcomText(out, 1, "ADDR", "A");
        WriteGedcomTrailer(out);
    }
    EXPECT_EQ(s.str(),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<!DOCTYPE GEDCOM SYSTEM \"GEDCOM60.dtd\">\r\n"
              "<GEDCOM>\r\n<ContactRec Id=\"CN1\">\r\n<MailAddress><AddrLine>A\r\n</AddrLine></MailAddress>\r\n"
              "</ContactRec>\r\n</GEDCOM>\r\n");
    // With utf8 even a 5.5.1 file begins with the byte-order mark.
    std::ostringstream g;
    {
        // For 5.5.1, the prolog is only the byte-order mark, with no XML declaration or DOCTYPE.
        GedcomOutput out(g, GedcomDialect551, true, kClock);
        WriteXmlProlog(out);
        WriteGedcomTag(out, 0, "HEAD");
        WriteGedcomTrailer(out);
    }
    EXPECT_EQ(g.str(), "\xEF\xBB\xBF" "0 HEAD\r\n0 TRLR\r\n");
}

TEST(GedcomLineWriter, EscapeXmlAndTables) {
    // The second argument says whether the text is UTF-8. Both kinds of quote are escaped along
    // with &, < and >.
    EXPECT_EQ(EscapeXml("M\xC3\xBCller & S\xC3\xB6hne <Ltd> \"'", true),
              "M\xC3\xBCller &amp; S\xC3\xB6hne &lt;Ltd&gt; &quot;&apos;");
    // Characters XML 1.0 forbids are dropped; tab, LF and CR stay.
    EXPECT_EQ(EscapeXml(std::string("a\x14" "b\x01\tc\r\n", 8), true), "ab\tc\r\n");
    // U+FFFE and U+FFFF too, in UTF-8; U+FFFD and U+FEFF stay, and in code page 1252 the same bytes are letters.
    EXPECT_EQ(EscapeXml("a\xEF\xBF\xBE" "b\xEF\xBF\xBF" "c\xEF\xBF\xBD\xEF\xBB\xBF", true),
              "abc\xEF\xBF\xBD\xEF\xBB\xBF");
    // Without UTF-8, the bytes of U+FFFE are kept as code-page characters and only the & is
    // escaped.
    EXPECT_EQ(EscapeXml("\xEF\xBF\xBE&", false), "\xEF\xBF\xBE&amp;");
    // The event tag table holds 45 tags, matched by exact case, so "birt" is not an event and
    // neither is the empty tag.
    EXPECT_EQ(GedcomEventTags.size(), 45u);
    EXPECT_TRUE(IsGedcomEventTag("MARS"));
    EXPECT_FALSE(IsGedcomEventTag("birt"));
    EXPECT_FALSE(IsGedcomEventTag(""));
    // The names run innermost first: "PlaceName Place" is written as <Place><PlaceName>, as in the
    // Gedcom60 PLAC case. A leading "@" names the record form, and BIRT and FAMS get an empty
    // name.
    EXPECT_EQ(GedcomTagToXmlName("PLAC"), "PlaceName Place");
    EXPECT_EQ(GedcomTagToXmlName("@SUBM"), "ContactRec");
    EXPECT_EQ(GedcomTagToXmlName("BIRT"), "");
    EXPECT_EQ(GedcomTagToXmlName("FAMS"), "");
    // The day is padded to two digits and the month is the GEDCOM abbreviation; the time fields
    // are padded to two digits each.
    EXPECT_EQ(FormatGedcomDate(kClock), "07 MAR 2009");
    EXPECT_EQ(FormatGedcomTime(kClock), "14:05:09");
}

TEST(GedcomLineWriter, TagTreesKeepTheirShape) {
    TagTreePtr tree;
    // SOUR is added under BIRT first, and SetTagValue's "BIRT.DATE" path then finds the same BIRT
    // and adds DATE after it. The output therefore keeps insertion order, with levels counting up
    // from the given 1, and the UTF-16 "ü" is written as UTF-8.
    TTagNode* birt = AddTagValue(tree, "BIRT", {});
    AddTagValue(birt->FirstChild, "SOUR", u"@S1@");
    SetTagValue(tree, "BIRT.DATE", u"1 JAN 1900");
    AddTagValue(tree, "NOTE", u"M\u00fcller");
    std::ostringstream s;
    {
        GedcomOutput out(s, GedcomDialect551, true, kClock);
        WriteTagTree(out, 1, tree.get());
    }
    EXPECT_EQ(s.str(), "1 BIRT\r\n2 SOUR @S1@\r\n2 DATE 1 JAN 1900\r\n1 NOTE M\xC3\xBCller\r\n");
    // With a pointer set, a pointer-like value outside it is a text.
    GedcomPointerNodes none;
    std::ostringstream t;
    {
        GedcomOutput out(t, GedcomDialect551, true, kClock);
        WriteTagTree(out, 1, tree.get(), &none);
    }
    EXPECT_NE(t.str().find("2 SOUR @@S1@@"), std::string::npos);
}

} // namespace
