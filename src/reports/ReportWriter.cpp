#include "reports/ReportWriter.h"

#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/ReportGlobals.h"

namespace {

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

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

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

void ReportWriter::AppendWrappedText(WideStringView text) {
    if (Preview()) {
        if (!ReportParagraph.empty()) {
            sink_.Print(ReportParagraph);
            ReportParagraph.clear();
        }
        sink_.Print(text);
        return;
    }
    if (text.empty()) return;
    if (sink_.Format() != 2) {
        // Only the text format breaks lines; the words go in unchanged.
        ReportParagraph += ReportParagraph.empty() ? DropLeadingBlanks(text) : text;
        return;
    }
    std::size_t width = IndentedParagraph ? 73 : ReportTextWidth;
    std::size_t lineLength = ReportParagraph.size();
    bool previousBreak = false;
    bool lastBreak = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t p = pos;
        while (p < text.size() && text[p] == u' ') ++p;
        std::size_t end = p;
        while (end < text.size() && !IsWordDelimiter(text[end])) ++end;
        if (end < text.size() && text[end] != u' ') {
            const bool cr = text[end] == u'\r';
            ++end;
            if (cr && end < text.size() && text[end] == u'\n') ++end;
        }
        WideStringView word = text.substr(pos, end - pos);
        pos = end;
        if (lineLength == 0) word = DropLeadingBlanks(word);
        bool breakAfter = false;
        if (!word.empty() && word.back() == u'\n') {
            word.remove_suffix(1);
            breakAfter = true;
        }
        if (!word.empty() && word.back() == u'\r') {
            word.remove_suffix(1);
            breakAfter = true;
        }
        if ((previousBreak || lineLength + word.size() > width) && (!ReportParagraph.empty() || previousBreak)) {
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
    if (lastBreak) {
        LineBreakFlush = 1;
        EndParagraph(1);
        LineBreakFlush = 0;
    }
}

void ReportWriter::AppendText(std::string_view stored) { AppendWrappedText(StoredStringToWide(stored)); }

void ReportWriter::AppendBoldText(WideStringView text) {
    if (Preview()) {
        WideString marked;
        marked.reserve(text.size() + 2);
        marked += u'\x01';
        marked += text;
        marked += u'\x02';
        sink_.Print(marked);
        return;
    }
    if (sink_.Format() == 2) {
        AppendWrappedText(text);
        return;
    }
    ReportParagraph += u'\x01';
    AppendWrappedText(text);
    ReportParagraph += u'\x02';
}

void ReportWriter::AppendBoldTextA(std::string_view stored) { AppendBoldText(StoredStringToWide(stored)); }

void ReportWriter::FlushParagraph(int count, int align) {
    if (!Preview()) {
        std::size_t end = ReportParagraph.size();
        while (end > 0 && ReportParagraph[end - 1] == u' ') --end;
        const bool wrote = end > 0;
        if (wrote) sink_.Paragraph(WideStringView(ReportParagraph).substr(0, end), IndentedParagraph != 0, align);
        sink_.LineEnds(count, wrote);
    } else if (!LineBreakFlush) {
        sink_.LineEnds(count, false);
    }
    ReportParagraph.clear();
    IndentedParagraph = PersonalSheetMode ? 0 : 1;
    if (Preview() && PersonalSheetMode) sink_.ReturnToLeftMargin();
}

WideString ReplaceDatePlaceholders(WideString line, const WideString& today) {
    for (const WideStringView key : {WideStringView(u"$DATUM"), WideStringView(u"$DATE")}) {
        for (std::size_t at = FindNoCase(line, key); at != WideString::npos; at = FindNoCase(line, key))
            line.replace(at, key.size(), today);
    }
    return line;
}

void ReportWriter::WriteHeaderLines(std::string_view originatorStored, const WideString& today) {
    const std::string text(originatorStored);
    const int lines = CountTextLines(text.c_str());
    for (int i = 1; i <= lines; ++i) {
        AppendWrappedText(ReplaceDatePlaceholders(GetTextLineW(text.c_str(), i), today));
        EndParagraph(1);
    }
    if (lines > 0) EndParagraph(2);
}
