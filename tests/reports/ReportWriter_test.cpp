/*
 * Tests the file report writer byte for byte. A ReportWriter hands text to a FileReportSink, which
 * renders it in the chosen ReportFormat into an output that collects the bytes. The fixture's
 * Write builds a new sink and writer on each call, optionally puts the body between Head and Tail,
 * and requires Finish to succeed. The globals IndentedParagraph and PersonalSheetMode steer how
 * paragraphs are written, so tests set them before writing. TexTokens models how TeX reads the
 * LaTeX output, so a split paragraph can be compared with its unsplit form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/ReportFormats.h"
#include "reports/MarkupConverters.h"
#include "reports/ReportGlobals.h"

namespace {

class ReportWriterTest : public ::testing::Test {
protected:
    // CreateReportGlobals runs on both ends of a test, so changed globals never reach the next
    // test.
    void SetUp() override { CreateReportGlobals(); }
    void TearDown() override { CreateReportGlobals(); }

    // Runs body on a writer of the format and returns the bytes written.
    template <class Body>
    std::string Write(int format, Body body, bool headAndTail = false) {
        StringReportOutput output;
        FileReportSink sink(static_cast<ReportFormat>(format), output, style);
        ReportWriter writer(sink);
        // The order matters: Head before the body, Tail after it, and Finish last. That way the
        // bytes a format writes on finishing are part of the returned text.
        if (headAndTail) sink.Head();
        body(writer);
        if (headAndTail) sink.Tail();
        EXPECT_TRUE(sink.Finish());
        return output.text;
    }

    // Shared by every Write call in a test; tests change fields of it before the calls that should
    // see the change.
    ReportStyle style;
};

TEST_F(ReportWriterTest, TextWrapsAtSeventyFiveWithIndentedContinuations) {
    WideString words;
    while (words.size() < 200) words += u"Wort ";
    // The writer's output depends on this flag, so it is cleared before each paragraph to give
    // every case the same starting point.
    IndentedParagraph = 0;
    const std::string text = Write(2, [&](ReportWriter& w) {
        w.AppendWrappedText(words);
        w.EndParagraph(1);
    });
    std::size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // Every line, the last one included, must end in CR LF; a text with no final line end
        // fails here.
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        if (lines > 0) {
            // Continuation lines start with exactly two blanks: the third character is already a
            // letter.
            EXPECT_EQ(line.substr(0, 2), "  ");
            EXPECT_NE(line[2], ' ');
        }
        start = end + 2;
        ++lines;
    }
    EXPECT_GE(lines, 3);
}

TEST_F(ReportWriterTest, TextBreaksAndLongWords) {
    struct Case {
        const char16_t* text;
        const char* bytes;
    } cases[] = {
        {u"a\r\n\r\nb", "a\r\n\r\n  b\r\n"},
        {u"x\ny", "x\r\n  y\r\n"},
        {u"end\r\n", "end\r\n\r\n"},
    };
    // Traced through the cases: an empty line inside the text is kept, a lone LF becomes CR LF,
    // and each line after a break gets the two-blank indent. A trailing break plus the paragraph
    // end gives two line ends.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        IndentedParagraph = 0;
        EXPECT_EQ(Write(2, [&](ReportWriter& w) {
                      w.AppendWrappedText(c.text);
                      w.EndParagraph(1);
                  }),
                  c.bytes);
    }
    // A 90-character word is longer than the 75-column limit. It moves to its own continuation
    // line and is written there whole, past the limit.
    const WideString word(90, u'x');
    IndentedParagraph = 0;
    EXPECT_EQ(Write(2, [&](ReportWriter& w) {
                  w.AppendWrappedText(u"ab");
                  w.AppendWrappedText(u" " + word);
                  w.EndParagraph(1);
              }),
              "ab\r\n  " + std::string(90, 'x') + "\r\n");
    // A double name may break after its hyphen.
    IndentedParagraph = 0;
    const std::string hyphen = Write(2, [&](ReportWriter& w) {
        w.AppendWrappedText(WideString(60, u'a') + u" Meier-Schulzenbergerhausen");
        w.EndParagraph(1);
    });
    // 60 letters, a blank and the whole hyphenated word make 87 characters, over 75. The break
    // comes after the hyphen, where the line holds 67.
    EXPECT_EQ(hyphen, std::string(60, 'a') + " Meier-\r\n  Schulzenbergerhausen\r\n");
}

TEST_F(ReportWriterTest, BoldOnlyThroughConverters) {
    const auto bold = [](ReportWriter& w) {
        w.AppendBoldText(u"Max");
        w.EndParagraph(1);
    };
    // Plain text has no bold, so the text only gets the two-blank indent. The other formats mark
    // it up in their own way.
    EXPECT_EQ(Write(2, bold), "  Max\r\n");
    EXPECT_EQ(Write(1, bold), "@kinsgrove 2@<+!>Max<-!>\r\n\r\n");
    EXPECT_EQ(Write(6, bold), "\\pard\\s2\\f0\\fs20\\cf1\\qj\\li283\\sb0\\sa0 {\\b Max}\\par\r\n");
    EXPECT_EQ(Write(3, bold), "<tr><td></td><td><b>Max</b></td></tr>\r\n");
}

TEST_F(ReportWriterTest, ParagraphsAndLineEndsByteForByte) {
    const auto line = [](const char16_t* text, int count) {
        return [=](ReportWriter& w) {
            IndentedParagraph = 0;
            w.AppendWrappedText(text);
            w.EndParagraph(count);
        };
    };
    // A count of 2 writes a second, empty paragraph with the second style tag after the first.
    EXPECT_EQ(Write(1, line(u"Text", 2)), "@kinsgrove 1@Text\r\n\r\n@kinsgrove 2@\r\n");
    // Without Tail, the LaTeX group opened for the paragraph is still open; it closes only at the
    // next paragraph or at the tail.
    EXPECT_EQ(Write(4, line(u"Text", 2)), "{\\ABa Text\\\\");
    // In HTML, the leading "1." goes into a first cell of its own. The trailing blanks are
    // dropped, and the non-ASCII letter is written as a numeric character reference.
    EXPECT_EQ(Write(3, line(u"1. Max M\u00fcller  ", 1)),
              "<tr><td valign=\"top\">1.</td><td>Max M&#xFC;ller</td></tr>\r\n");
    // An empty line becomes a row with an empty first cell 10 high.
    EXPECT_EQ(Write(3, line(u"", 1)), "<tr><td height=\"10\"></td><td></td></tr>\r\n");
    // A number with a blank in it stays whole in the first cell.
    EXPECT_EQ(Write(3, line(u"10 000. Max", 1)), "<tr><td valign=\"top\">10 000.</td><td>Max</td></tr>\r\n");
    // A paragraph that begins with a link keeps it in the text cell.
    EXPECT_EQ(Write(3,
                    [](ReportWriter& w) {
                        IndentedParagraph = 0;
                        EXPECT_TRUE(w.StartLink("x"));
                        w.AppendWrappedText(u"Max");
                        w.EndLink();
                        w.AppendWrappedText(u" ok");
                        w.EndParagraph(1);
                    }),
              "<tr><td valign=\"top\"></td><td><A HREF=\"x\">Max</A> ok</td></tr>\r\n");
    // In RTF, the count of 2 adds a second, empty \par line after the paragraph.
    EXPECT_EQ(Write(6, line(u"Text", 2)), "\\pard\\s1\\f0\\fs20\\cf1\\qj\\li283\\fi-283\\sb0\\sa0 Text\\par\r\n\\par\r\n");
    // Format 7 writes the line as given, semicolons included.
    EXPECT_EQ(Write(7, line(u"Name;05.03.1950;1", 1)), "Name;05.03.1950;1\r\n");
    // Right-aligned number cell.
    EXPECT_EQ(Write(3, [](ReportWriter& w) {
                  IndentedParagraph = 0;
                  w.AppendWrappedText(u"7. X");
                  // Unlike EndParagraph at 477, this call right-aligns the number cell.
                  w.FlushParagraph(1, 1);
              }),
              "<tr><td align=\"right\" valign=\"top\">7.</td><td>X</td></tr>\r\n");
}

// The first word goes into a cell of its own; a bold or underlined run across
// that cut is closed in the first cell and opened again in the second.
TEST_F(ReportWriterTest, HtmlCellsHoldWholeElements) {
    struct Case {
        const char* name;
        std::function<void(ReportWriter&)> append;
        const char* row;
    } cases[] = {
        {"bold two-word label",
         [](ReportWriter& w) {
             w.AppendBoldText(u"Birth name:");
             w.AppendWrappedText(u" Muster");
         },
         "<td align=\"right\" valign=\"top\"><b>Birth</b></td><td><b>name:</b> Muster</td>"},
        {"bold one-word label",
         [](ReportWriter& w) {
             w.AppendBoldText(u"Name:");
             w.AppendWrappedText(u" Muster");
         },
         "<td align=\"right\" valign=\"top\"><b>Name:</b></td><td>Muster</td>"},
        {"bold ends at the cut",
         [](ReportWriter& w) {
             w.AppendBoldText(u"Name ");
             w.AppendWrappedText(u"Muster");
         },
         "<td align=\"right\" valign=\"top\"><b>Name</b></td><td>Muster</td>"},
        {"empty bold value",
         [](ReportWriter& w) {
             w.AppendBoldText(u"Birth name:");
             w.AppendText(" ");
             w.AppendBoldTextA("");
         },
         "<td align=\"right\" valign=\"top\"><b>Birth</b></td><td><b>name:</b></td>"},
        {"underlined call names inside bold",
         [](ReportWriter& w) { w.AppendGivenNames({}, u"_Karl Heinz_ Otto", u":", true); },
         "<td align=\"right\" valign=\"top\"><b><u>Karl</u></b></td><td><b><u>Heinz</u> Otto:</b></td>"},
    };
    // In the last case, underscores mark the underlined names, and the final true argument bolds
    // the whole given-name group with its suffix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = Write(3, [&](ReportWriter& w) {
            IndentedParagraph = 0;
            c.append(w);
            w.FlushParagraph(1, 1);
        });
        // Each case writes a single row, checked whole, tags included.
        EXPECT_EQ(row, std::string("<tr>") + c.row + "</tr>\r\n");
    }
}

// Text handed to the writer is written as the same text with blanks for its
// controls, in every format and through every append: no code in it marks up.
TEST_F(ReportWriterTest, ControlsInTextAreNeverMarkup) {
    // DEL and the C1 controls stop pdflatex ("invalid character"): blanks too.
    const WideString hostile = u"_Ka\x02rl_ \x03script\x04x\x01y\x05z\x06\x07\x1F Anna\x7F\x85\x9F\xFFFE\xFFFF.";
    // The same text with each control replaced by exactly one blank, so the two texts have the
    // same length. The four controls after z become four blanks, and the five after the second
    // name become five.
    const WideString blanks = u"_Ka rl_  script x y z    Anna     .";
    // Both texts run through the same five append paths, so each path is compared with itself.
    const auto appends = [](const WideString& text) {
        return std::vector<std::function<void(ReportWriter&)>>{
            [text](ReportWriter& w) { w.AppendWrappedText(text); },
            [text](ReportWriter& w) { w.AppendText(WideToUtf8(text)); },
            [text](ReportWriter& w) { w.AppendBoldText(text, u"font size=5"); },
            [text](ReportWriter& w) { w.AppendGivenNames(text, text, text, true); },
            [text](ReportWriter& w) {
                w.StartLink("ab1.htm");
                w.AppendGivenNames({}, text, {});
                w.EndLink();
            },
        };
    };
    const auto hostileAppends = appends(hostile);
    const auto blankAppends = appends(blanks);
    // Formats 1 to 7; the check is equality with the blank version, not fixed bytes, because the
    // markup differs by format.
    for (const int format : {1, 2, 3, 4, 5, 6, 7}) {
        for (std::size_t i = 0; i < hostileAppends.size(); ++i) {
            SCOPED_TRACE("format " + std::to_string(format) + " append " + std::to_string(i));
            const auto write = [&](const std::function<void(ReportWriter&)>& append) {
                return Write(format, [&](ReportWriter& w) {
                    IndentedParagraph = 0;
                    append(w);
                    w.EndParagraph(1);
                }, true); // whole documents: the LaTeX group closes in each
            };
            EXPECT_EQ(write(hostileAppends[i]), write(blankAppends[i]));
        }
    }
}

TEST_F(ReportWriterTest, LatexGroupsCloseAtTheNextParagraphOrTheTail) {
    const std::string open = Write(
        4,
        [](ReportWriter& w) {
            w.EndParagraph(2); // no line to end yet
            IndentedParagraph = 0;
            w.AppendWrappedText(u"a");
            w.EndParagraph(2);
            w.AppendWrappedText(u"b");
            w.EndParagraph(1);
        },
        true);
    EXPECT_NE(open.find("\\begin{document}\r\n\r\n\\mbox{}\\\\\\mbox{}\\\\{\\ABa a\\\\}\r\n\r\n{\\ABb b}\r\n\r\n\\end{document}\r\n"),
              std::string::npos)
        << open;
    // A paragraph ended without any line end is closed all the same.
    const std::string noLineEnd = Write(
        4,
        [](ReportWriter& w) {
            IndentedParagraph = 0;
            w.AppendWrappedText(u"c");
            // A count of 0 writes no line end, yet Tail still closes the group before
            // \end{document}.
            w.EndParagraph(0);
        },
        true);
    EXPECT_NE(noLineEnd.find("{\\ABa c}\r\n\r\n\\end{document}\r\n"), std::string::npos) << noLineEnd;
    // With an empty body, \end{document} follows \begin{document} after a single empty line.
    const std::string closed = Write(4, [](ReportWriter&) {}, true);
    const std::string end = "\\begin{document}\r\n\r\n\\end{document}\r\n";
    EXPECT_EQ(closed.substr(closed.size() - end.size()), end);
}

// What TeX reads of LaTeX text: its tokens, by TeX's input rules for the
// characters the LaTeX writer uses (a line end is a blank, "%" drops the
// rest of the line with its end, blanks after a command's name, at the start
// of a line and after another blank are skipped, an empty line is a "\\par").
std::vector<std::string> TexTokens(std::string_view tex) {
    std::vector<std::string> tokens;
    // NewLine means nothing has been read on the line yet, MidLine means the last token was a
    // character, and SkipBlanks means blanks are being dropped.
    enum { NewLine, MidLine, SkipBlanks } state = NewLine;
    std::size_t lineStart = 0;
    while (lineStart <= tex.size()) {
        std::size_t lineEnd = tex.find("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = tex.size();
        std::string_view line = tex.substr(lineStart, lineEnd - lineStart);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        bool lineEndRead = true;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '%') {
                // A comment also eats the line end, so no blank or \par is added for this line.
                lineEndRead = false;
                break;
            }
            if (c == ' ') {
                // Of a run of blanks in mid line, only the first becomes a token, and none at the
                // start of a line.
                if (state == MidLine) tokens.emplace_back(" ");
                if (state == MidLine) state = SkipBlanks;
                continue;
            }
            // A backslash followed by letters takes all of them as one command name; followed by
            // any other character, it takes just that one. A backslash at the very end of a line
            // falls through as an ordinary character.
            if (c == '\\' && i + 1 < line.size()) {
                std::size_t end = i + 2;
                const auto letter = [](char l) { return (l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z'); };
                if (letter(line[i + 1]))
                    while (end < line.size() && letter(line[end])) ++end;
                tokens.emplace_back(line.substr(i, end - i));
                // Blanks are skipped after a command made of letters and after a control space,
                // but not after other control symbols.
                state = letter(line[i + 1]) || line[i + 1] == ' ' ? SkipBlanks : MidLine;
                i = end - 1;
                continue;
            }
            tokens.emplace_back(1, c);
            state = MidLine;
        }
        if (lineEndRead) {
            // A line end read on an empty line gives \par, after a character it gives one blank,
            // and while skipping blanks it gives nothing.
            if (state == NewLine) tokens.emplace_back("\\par");
            else if (state == MidLine) tokens.emplace_back(" ");
            state = NewLine;
        }
        // The last piece has no CR LF after it, yet it is still read with a line end; both sides
        // of each comparison get the same treatment.
        if (lineEnd == tex.size()) break;
        lineStart = lineEnd + 2;
    }
    return tokens;
}

// A paragraph too long for TeX's line buffer is written in lines of ordinary
// length that TeX reads as the one line; an ordinary one stays one line.
TEST_F(ReportWriterTest, LatexBreaksLongParagraphsIntoLinesOfTheSameText) {
    const auto paragraph = [this](const WideString& text) {
        const std::string document = Write(
            4,
            [&](ReportWriter& w) {
                IndentedParagraph = 0;
                w.AppendWrappedText(text);
                w.EndParagraph(1);
            },
            true);
        // 6 is the length of "{\ABa ". The paragraph runs up to the brace that Tail writes to
        // close the group.
        const std::size_t start = document.find("{\\ABa ") + 6;
        return document.substr(start, document.rfind("}\r\n\r\n\\end{document}") - start);
    };
    // All three texts are 250000 characters or more, so their LaTeX form is far past the 200000
    // bytes asserted below.
    WideString words, word(250000, u'x'), mixed;
    while (words.size() < 250000) words += u"Wort ";
    // Commands of letters (sharp s, Greek), escaped characters, runs of blanks, long words.
    while (mixed.size() < 250000)
        mixed += u"Stra\u00DFe \u00E4\u00DF\u00DFx 100% a\\b \"q\" \u03B1\u03B2 \u03B3x {y}   " + WideString(120, u'y') +
                 WideString(200, u' ') + u"&_#$~^ " + WideString(90, u'\u00E4') + u" ";
    const struct {
        const char* name;
        const WideString& text;
    } cases[] = {{"words", words}, {"one word", word}, {"mixed", mixed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = paragraph(c.text);
        const std::string oneLine = MarkupToLatex(c.text);
        ASSERT_GT(oneLine.size(), 200000u);
        std::size_t longest = 0, lines = 0;
        // The last line has no CR LF after it; std::min maps npos to the text's end, so that line
        // is counted too.
        for (std::size_t at = 0, end; at <= written.size(); at = end + 2, ++lines) {
            end = std::min(written.find("\r\n", at), written.size());
            longest = std::max(longest, end - at);
        }
        EXPECT_LE(longest, 100u);
        // More lines than the unsplit length divided by 100, so the paragraph really was split and
        // not merely kept short.
        EXPECT_GT(lines, oneLine.size() / 100);
        // The split text must give TeX the same tokens as the single line: no blank added, lost or
        // doubled at a cut.
        EXPECT_EQ(TexTokens(written), TexTokens(oneLine));
    }
    // The longest ordinary paragraph keeps its one line.
    WideString ordinary;
    while (ordinary.size() < 19995) ordinary += u"Wort ";
    ordinary += u"Worte";
    // Exactly 20000 bytes after conversion; at this length the paragraph is still written as one
    // line.
    ASSERT_EQ(MarkupToLatex(ordinary).size(), 20000u);
    EXPECT_EQ(paragraph(ordinary), MarkupToLatex(ordinary));
}

TEST_F(ReportWriterTest, HeadsAndTails) {
    style.fontName = "Arial";
    style.fontSize = 10;
    const std::string amiPro = Write(1, [](ReportWriter&) {}, true);
    const std::string spacing = "[spc]\r\n33\r\n273\r\n2\r\n0\r\n0\r\n2\r\n100\r\n[brk]\r\n4\r\n"
                                "[line]\r\n8\r\n0\r\n2\r\n0\r\n1\r\n1\r\n1\r\n10\r\n10\r\n1\r\n"
                                "[spec]\r\n0\r\n0\r\n\r\n0\r\n2\r\n1\r\n0\r\n0\r\n0\r\n0\r\n"
                                "[nfmt]\r\n280\r\n1\r\n2\r\n,\r\n.\r\nDM\r\n";
    // The RTF head below shows the 10-point font as \fs20, RTF's half-point size.
    EXPECT_EQ(amiPro, "[ver]\r\n4\r\n[sty]\r\n_default.sty\r\n[revision]\r\n0\r\n[lang]\r\n7\r\n"
                      "[tag]\r\nkinsgrove 1\r\n2\r\n[fnt]\r\nArial\r\n200\r\n0\r\n49152\r\n"
                      "[algn]\r\n8\r\n2\r\n0\r\n0\r\n283\r\n" +
                          spacing + "kinsgrove 1\r\n0\r\n0\r\n[tag]\r\nkinsgrove 2\r\n3\r\n"
                                    "[fnt]\r\nArial\r\n200\r\n0\r\n49152\r\n[algn]\r\n8\r\n2\r\n283\r\n0\r\n0\r\n" +
                          spacing + "kinsgrove 2\r\n0\r\n0\r\n[edoc]\r\n\r\n>\r\n");
    EXPECT_EQ(Write(6, [](ReportWriter&) {}, true),
              "{\\rtf1\\ansi\\pard\\plain\\ftnbj\r\n{\\colortbl;\\red0\\green0\\blue0;}\r\n{\\fonttbl{\\f0\\fnil Arial;}}\r\n"
              "{\\stylesheet{\\s2\\f0\\fs20\\cf1\\qj\\li283\\sb0\\sa0 kinsgrove 2;}\r\n"
              "{\\s1\\f0\\fs20\\cf1\\qj\\li283\\fi-283\\sb0\\sa0 kinsgrove 1;}}\r\n\\paperw11907\\paperh16839\r\n}\r\n");

    // In the description attribute, the quotes become &quot;; in the title element they stay. In
    // both, & becomes &amp; and the umlaut a numeric reference.
    style.title = u"Geburtstage \"M\u00fcller\" & Co";
    style.madeWith = u"Erstellt mit";
    style.comment = {u"Dieses Dokument wurde erstellt mit dem Programm kinsgrove - Home Edition", u"von",
                     u"am %DD%.%MM%.%YYYY% um %hh%:%mm% Uhr."};
    // tm_mon counts from 0 and tm_year from 1900; day, month, hour and minute are printed with two
    // digits, so hour 9 becomes 09.
    style.now.tm_mday = 5;
    style.now.tm_mon = 2;
    style.now.tm_year = 126;
    style.now.tm_hour = 9;
    style.now.tm_min = 7;
    // With no style sheet name, the head has an inline style block and the body tag carries the
    // colour attributes.
    const std::string html = Write(3, [](ReportWriter&) {}, true);
    EXPECT_EQ(html,
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\r\n<html>\r\n"
              "<!-- *** Dieses Dokument wurde erstellt mit dem Programm kinsgrove - Home Edition\r\n"
              "     *** von kinsgrove - Home Edition\r\n     *** am 05.03.2026 um 09:07 Uhr.\r\n     *** -->\r\n"
              "<head>\r\n<meta http-equiv=\"CONTENT-TYPE\" content=\"text/html; charset=iso-8859-1\" />\r\n"
              "<meta name=\"GENERATOR\" content=\"kinsgrove - Home Edition 1.05\" />\r\n"
              "<meta name=\"DESCRIPTION\" content=\"kinsgrove - Home Edition - Geburtstage &quot;M&#xFC;ller&quot; &amp; Co\" />\r\n"
              "<title>kinsgrove - Home Edition - Geburtstage \"M&#xFC;ller\" &amp; Co</title>\r\n"
              "<style type=\"text/css\">\r\n  body { font-family:'Times New Roman',Times,serif; }\r\n"
              "  a:hover { color:#cc0000; }\r\n</style>\r\n</head>\r\n"
              "<body text=\"#000000\" link=\"#0000ee\" alink=\"#0000ee\" vlink=\"#551a8b\" bgcolor=\"#ffffff\" "
              "background=\"back.jpg\">\r\n<blockquote><blockquote>\r\n<table border=\"0\">\r\n"
              "</table>\r\n<br /><hr />\r\n<center>\r\n<font size=\"-2\">\r\nErstellt mit KINSGROVE - HOME EDITION.<br />\r\n"
              "</font><br />\r\n</center>\r\n</blockquote></blockquote>\r\n<br /><br /><br /><br />\r\n</body>\r\n</html>\r\n");

    // An English session: the note and the LaTeX typesetting follow the language, the program names itself.
    style.comment = {u"This document was made with the program kinsgrove - Home Edition", u"by",
                     u"on %YYYY%-%MM%-%DD% at %hh%:%mm%."};
    style.latexLanguage = u"english";
    const std::string english = Write(3, [](ReportWriter&) {}, true);
    EXPECT_NE(english.find("<!-- *** This document was made with the program kinsgrove - Home Edition\r\n"
                           "     *** by kinsgrove - Home Edition\r\n     *** on 2026-03-05 at 09:07.\r\n     *** -->\r\n"),
              std::string::npos)
        << english;
    const std::string latex = Write(4, [](ReportWriter&) {}, true);
    EXPECT_EQ(latex.rfind("\\documentclass[11pt]{article}\r\n\\usepackage[LGR,T2A,T1]{fontenc}\r\n"
                          "\\usepackage[english]{babel}\r\n\\author{kinsgrove - Home Edition 1.05}\r\n", 0), 0u)
        << latex;
    style.latexLanguage = u"ngerman";
    EXPECT_NE(Write(4, [](ReportWriter&) {}, true).find("\\usepackage[ngerman]{babel}"), std::string::npos);
    // A language value with bracket or brace characters is not used; babel falls back to english.
    style.latexLanguage = u"x]{y";
    EXPECT_NE(Write(4, [](ReportWriter&) {}, true).find("\\usepackage[english]{babel}"), std::string::npos);
    // With a style sheet, the head links it with its quote escaped, drops the inline style, and
    // writes a bare body tag.
    style.cssFileName = "a\"b.css";
    style.htmlFont = 2;
    const std::string css = Write(3, [](ReportWriter&) {}, true);
    EXPECT_NE(css.find("<link rel=\"stylesheet\" type=\"text/css\" href=\"a&quot;b.css\">\r\n</head>\r\n<body>\r\n"),
              std::string::npos);
    EXPECT_EQ(css.find("<style"), std::string::npos);
}

TEST_F(ReportWriterTest, SectionBreaksByFormat) {
    const std::pair<int, std::string> breaks[] = {
        {1, "<:p<* >>\r\n\r\n"},
        {2, std::string(60, '=') + "\r\n\r\n"},
        {3, "<tr><td height=\"20\" colspan=\"2\"></td></tr>\r\n<tr><td height=\"20\" colspan=\"2\" "
            "style=\"border-top: #000000 1px solid\">&nbsp;</td></tr>\r\n"},
        {4, "\\newpage\r\n\r\n"},
        {5, "\\pard\\s1\\par\\page\r\n"},
        {6, "\\pard\\s1\\ul" + std::string(101, ' ') + "\\ulnone\\par\r\n\\par\r\n"},
    };
    // Without Head or Tail, each format writes only its own section break.
    for (const auto& [format, bytes] : breaks) EXPECT_EQ(Write(format, [](ReportWriter& w) { w.WriteSectionBreak(); }), bytes) << format;
    // The LaTeX paragraph left open ends before the new page.
    EXPECT_EQ(Write(4,
                    [](ReportWriter& w) {
                        // The open LaTeX group of "a" is closed before \newpage. With no Tail, the
                        // group of "b" stays open at the end.
                        IndentedParagraph = 0;
                        w.AppendWrappedText(u"a");
                        w.EndParagraph(1);
                        w.WriteSectionBreak();
                        w.AppendWrappedText(u"b");
                        w.EndParagraph(1);
                    }),
              "{\\ABa a}\r\n\r\n\\newpage\r\n\r\n{\\ABb b");
}

TEST_F(ReportWriterTest, HeaderLinesTakeTodayAndSheetModeKeepsTheFirstStyle) {
    // The placeholder is matched in several spellings of case.
    EXPECT_EQ(ReplaceDatePlaceholders(u"am $datum / $DATE und $Datum", u"01.02.2026"), u"am 01.02.2026 / 01.02.2026 und 01.02.2026");
    // Each header line is indented and ends in CR LF, and two empty lines follow the header. An
    // empty header writes nothing at all.
    EXPECT_EQ(Write(2, [](ReportWriter& w) { w.WriteHeaderLines("Hans\nStand $DATUM", u"01.02.2026"); }),
              "  Hans\r\n  Stand 01.02.2026\r\n\r\n\r\n");
    EXPECT_EQ(Write(2, [](ReportWriter& w) { w.WriteHeaderLines("", u"x"); }), "");
    // In sheet mode, both paragraphs keep the first style tag, where 475 gives the second
    // paragraph the second tag.
    PersonalSheetMode = 1;
    IndentedParagraph = 0;
    EXPECT_EQ(Write(1, [](ReportWriter& w) {
                  w.AppendWrappedText(u"a");
                  w.EndParagraph(1);
                  w.AppendWrappedText(u"b");
                  w.EndParagraph(1);
              }),
              "@kinsgrove 1@a\r\n\r\n@kinsgrove 1@b\r\n\r\n");
}

// An output that refuses every write.
class FailingOutput : public ReportOutput {
public:
    bool Write(std::string_view) override { return false; }
};

TEST_F(ReportWriterTest, AWriteErrorIsReported) {
    FailingOutput output;
    FileReportSink sink(ReportFormat::Text, output, style);
    ReportWriter writer(sink);
    writer.AppendWrappedText(u"x");
    writer.EndParagraph(1);
    // The failed writes do not stop the appends; the error is reported by Finish.
    EXPECT_FALSE(sink.Finish());
}

} // namespace
