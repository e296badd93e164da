/*
 * Feeds report text into the shared pending paragraph and hands finished paragraphs to the current
 * sink. For the preview, text goes to the sink at once. For files, text gathers in ReportParagraph
 * until a paragraph ends, and for the text format AppendMarkup wraps words itself, flushing a line
 * when the next word would pass the width or when a line end came. FlushParagraph trims trailing
 * blanks, emits the paragraph and its line ends, then resets the indent flag. Bold is carried by
 * the \x01/\x02 codes, and headings and links by raw tags the sink supplies.
 */
#include "reports/ReportWriter.h"

#include "model/PersonTexts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/MarkupConverters.h"
#include "reports/ReportGlobals.h"

namespace {

// A delimiter stays at the end of its word, except a blank, which is kept at the start of the next
// word.
bool IsWordDelimiter(char16_t c) {
    switch (c) {
    case u'.': case u',': case u':': case u'!': case u'?': case u'-': case u'/': case u' ': case u'\r': case u'\n':
        return true;
    default: return false;
    }
}

WideStringView DropLeadingBlanks(WideStringView word) {
    std::size_t i = 0;
    while (i < word.size() && word[i] == u' ') ++i;
    return word.substr(i);
}

// Upper-cases ASCII letters only; other characters are compared as they are.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Only the text side is upper-cased, so what must be given in capitals; "$date" in a line still
// matches the key "$DATE".
std::size_t FindNoCase(const WideString& text, WideStringView what) {
    if (what.size() > text.size()) return WideString::npos;
    for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < what.size() && Upper(text[i + k]) == what[k]) ++k;
        if (k == what.size()) return i;
    }
    return WideString::npos;
}

} // namespace

ReportFormat CurrentReportFormat() { return static_cast<ReportFormat>(OutputFormat); }
bool OutputFormatIs(ReportFormat format) { return static_cast<ReportFormat>(OutputFormat) == format; }

void ReportWriter::AppendWrappedText(WideStringView text) {
    // Text already in report markup goes in as it is; otherwise ReportText converts it first.
    if (IsReportText(text)) AppendMarkup(text);
    else AppendMarkup(ReportText(text));
}

void ReportWriter::AppendMarkup(WideStringView text) {
    if (ToPreview()) {
        // Anything left in the pending paragraph is printed before the new text, keeping the
        // order.
        if (!ReportParagraph.empty()) {
            sink_.Print(ReportParagraph);
            ReportParagraph.clear();
        }
        sink_.Print(text);
        return;
    }
    if (text.empty()) return;
    // Leading blanks are dropped only at the very start of a paragraph.
    if (!sink_.BreaksLines()) {
        // Only the text format breaks lines; the words go in unchanged.
        ReportParagraph += ReportParagraph.empty() ? DropLeadingBlanks(text) : text;
        return;
    }
    // An indented paragraph's first line gets 73 columns instead of 75; every wrapped line after
    // it also gets 73.
    std::size_t width = IndentedParagraph ? 73 : ReportTextWidth;
    // The text already pending counts toward the first line's width.
    std::size_t lineLength = ReportParagraph.size();
    bool previousBreak = false;
    bool lastBreak = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A word is its leading blanks, its letters and one closing delimiter: "  Anna, born"
        // yields "  Anna," and then " born".
        std::size_t p = pos;
        while (p < text.size() && text[p] == u' ') ++p;
        std::size_t end = p;
        while (end < text.size() && !IsWordDelimiter(text[end])) ++end;
        if (end < text.size() && text[end] != u' ') {
            const bool cr = text[end] == u'\r';
            ++end;
            // A \r\n pair stays together at the end of one word.
            if (cr && end < text.size() && text[end] == u'\n') ++end;
        }
        WideStringView word = text.substr(pos, end - pos);
        pos = end;
        // At the start of a line the word's leading blanks are dropped.
        if (lineLength == 0) word = DropLeadingBlanks(word);
        bool breakAfter = false;
        // A trailing line end is cut off and marks a break after the word; \r\n is removed in two
        // steps.
        if (!word.empty() && word.back() == u'\n') {
            word.remove_suffix(1);
            breakAfter = true;
        }
        if (!word.empty() && word.back() == u'\r') {
            word.remove_suffix(1);
            breakAfter = true;
        }
        // Flushes before this word when the last word ended a line or this word would pass the
        // width (70 pending plus " wrote" gives 76 > 75). An empty paragraph is flushed only for a
        // line end, so an overlong word starts a line instead of leaving an empty one.
        if ((previousBreak || lineLength + word.size() > width) && (!ReportParagraph.empty() || previousBreak)) {
            // LineBreakFlush is set only around this flush, so the flush can tell a wrapped line
            // from the end of a paragraph.
            LineBreakFlush = 1;
            EndParagraph(1);
            LineBreakFlush = 0;
            lineLength = 0;
            width = 73;
            word = DropLeadingBlanks(word);
        }
        ReportParagraph += word;
        lineLength += word.size();
        previousBreak = breakAfter;
        lastBreak = breakAfter;
    }
    // A line end at the very end of the text is flushed now instead of waiting for the next word.
    if (lastBreak) {
        LineBreakFlush = 1;
        EndParagraph(1);
        LineBreakFlush = 0;
    }
}

void ReportWriter::AppendText(std::string_view stored) { AppendWrappedText(StoredStringToWide(stored)); }

void ReportWriter::AppendBoldText(WideStringView text, WideStringView tag) {
    WideString markup;
    // Formats without raw tags get an empty heading tag, and then no closing tag is added either.
    if (!tag.empty()) markup = sink_.HeadingTag(tag);
    const bool tagged = !markup.empty();
    markup += IsReportText(text) ? WideString(text) : ReportText(text);
    // The closing tag takes only the name before the first blank: "H2 CLASS=x" closes with "/H2".
    if (tagged) markup += sink_.HeadingTag(u"/" + WideString(tag.substr(0, tag.find(u' '))));
    AppendBoldMarkup(markup);
}

void ReportWriter::AppendBoldMarkup(WideStringView markup) {
    if (ToPreview()) {
        WideString marked;
        marked.reserve(markup.size() + 2);
        marked += u'\x01';
        marked += markup;
        marked += u'\x02';
        sink_.Print(marked);
        return;
    }
    // The text format has no style codes, so bold text goes in plain.
    if (sink_.BreaksLines()) {
        AppendMarkup(markup);
        return;
    }
    if (markup.empty()) return; // an empty element in the file (an empty birth name)
    // The bold codes go straight into the paragraph around the markup, which is wrapped and
    // gathered in between.
    ReportParagraph += u'\x01';
    AppendMarkup(markup);
    ReportParagraph += u'\x02';
}

void ReportWriter::AppendBoldTextA(std::string_view stored) { AppendBoldText(StoredStringToWide(stored)); }

WideString ReportWriter::GivenNamesMarkup(WideStringView given) const {
    const WideString text = ReportText(given);
    // Where the sink marks call names, MarkCallNameW converts the marks; otherwise they are
    // stripped.
    return sink_.MarksCallNames() ? MarkCallNameW(text) : StripCallNameMarksW(text);
}

void ReportWriter::AppendGivenNames(WideStringView before, WideStringView given, WideStringView after, bool bold) {
    WideString markup = ReportText(before);
    markup += GivenNamesMarkup(given);
    markup += ReportText(after);
    if (bold) AppendBoldMarkup(markup);
    else AppendMarkup(markup);
}

void ReportWriter::AppendNameText(WideStringView before, std::string_view nameText, std::string_view linkedGiven) {
    const WideString text = StoredStringToWide(nameText);
    const WideString given = StoredStringToWide(linkedGiven);
    // By default the given names end at the last blank: "Anna Maria Berg" splits into "Anna Maria"
    // and " Berg".
    std::size_t cut = text.rfind(u' ');
    // A linked given name that starts the text and ends at a blank or at the end sets the cut
    // instead ("Anna" in "Anna von Berg" cuts at 4). Text without any blank is all given names.
    if (!given.empty() && text.starts_with(given) && (text.size() == given.size() || text[given.size()] == u' '))
        cut = given.size();
    else if (cut == WideString::npos)
        cut = text.size();
    const WideStringView view = text;
    AppendGivenNames(before, view.substr(0, cut), view.substr(cut));
}

bool ReportWriter::StartLink(std::string_view href) {
    // Returns false when href is empty or the format has no links, and nothing is added then.
    if (href.empty()) return false;
    const WideString start = sink_.LinkStart(href);
    if (start.empty()) return false;
    ReportParagraph += start;
    return true;
}

void ReportWriter::EndLink() { ReportParagraph += sink_.LinkEnd(); }

void ReportWriter::FlushParagraph(int count, int align) {
    if (!ToPreview()) {
        // Trailing blanks are trimmed; a paragraph of blanks only counts as empty and writes no
        // paragraph text.
        std::size_t end = ReportParagraph.size();
        while (end > 0 && ReportParagraph[end - 1] == u' ') --end;
        const bool wrote = end > 0;
        if (wrote) sink_.Paragraph(WideStringView(ReportParagraph).substr(0, end), IndentedParagraph != 0, align);
        // Line ends are written even after an empty paragraph; afterText tells the row whether
        // text came before them.
        sink_.LineEnds(count, wrote);
    } else if (!LineBreakFlush) {
        sink_.LineEnds(count, false);
    }
    ReportParagraph.clear();
    // After any flush the next paragraph takes the indented style again, except in personal sheet
    // mode, which keeps the first style.
    IndentedParagraph = PersonalSheetMode ? 0 : 1;
    if (ToPreview() && PersonalSheetMode) sink_.ReturnToLeftMargin();
}

WideString ReplaceDatePlaceholders(WideString line, const WideString& today) {
    for (const WideStringView key : {WideStringView(u"$DATUM"), WideStringView(u"$DATE")}) {
        // Every occurrence of $DATUM, and then of $DATE, is replaced by today in any letter case,
        // each search starting again from the beginning of the line.
        for (std::size_t at = FindNoCase(line, key); at != WideString::npos; at = FindNoCase(line, key))
            line.replace(at, key.size(), today);
    }
    return line;
}

void ReportWriter::WriteHeaderLines(std::string_view originatorStored, const WideString& today) {
    const std::string text(originatorStored);
    // Each stored line becomes its own paragraph; GetTextLineW counts lines from 1.
    const int lines = CountTextLines(text.c_str());
    for (int i = 1; i <= lines; ++i) {
        AppendWrappedText(ReplaceDatePlaceholders(GetTextLineW(text.c_str(), i), today));
        EndParagraph(1);
    }
    // After a header of at least one line, EndParagraph(2) on the now empty paragraph sets the
    // header off; an empty originator text adds nothing.
    if (lines > 0) EndParagraph(2);
}
