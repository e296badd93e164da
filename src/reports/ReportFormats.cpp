/*
 * Builds the per-report style from the settings and the language texts, maps format codes to their
 * rows, and implements the file sink that drives a row. The sink's paragraph, line-end, section,
 * head and tail calls have the row's function pointers append bytes to a private buffer. Pass
 * hands that buffer to the ReportOutput once it holds at least 64 KiB, and Finish hands over the
 * rest. A format without a row writes nothing, and its sink reports no links, tags or table. The
 * file also builds the HTML generator comment, with its time fields zero-padded and any "--"
 * broken up.
 */
#include "reports/ReportFormats.h"

#include "app/Language.h"
#include "app/ProgramVersion.h"
#include "app/Settings.h"
#include "reports/HtmlOptions.h"
#include "reports/ReportGlobals.h"
#include "platform/Product.h"
#include "platform/TextUtils.h"

// The rows live with their formats.
extern const ReportFormatRow AmiProFormatRow;
extern const ReportFormatRow TextFormatRow;
extern const ReportFormatRow HtmlFormatRow;
extern const ReportFormatRow LatexFormatRow;
extern const ReportFormatRow WordFormatRow;
extern const ReportFormatRow RtfFormatRow;
extern const ReportFormatRow BirthdayTableFormatRow;

ReportStyle ReportStyle::FromSettings() {
    ReportStyle style;
    // An empty font setting keeps the default "Arial".
    if (!TextModuleStrings[10].empty()) style.fontName = TextModuleStrings[10];
    style.fontSize = ListFontSize(TextModuleStrings[11]);
    const HTMLOptionenFormState html = HTMLOptionenFormState::FromSettings();
    for (int i = 0; i < 6; ++i) style.htmlColors[i] = html.colors[i];
    style.htmlFont = html.font;
    style.title = ReportTitle;
    style.madeWith = GetLangText("MadeWith");
    style.latexLanguage = GetLangText("LatexLanguage");
    style.comment = GeneratorCommentTexts::FromLanguage();
    const std::time_t now = std::time(nullptr);
    // The time is taken once here, so every HTML head written with this style shows the moment the
    // style was built.
    localtime_r(&now, &style.now);
    style.replaceNewlines = ReplaceNewlines != 0;
    return style;
}

MarkupOptions ReportStyle::Markup() const {
    MarkupOptions options;
    options.replaceNewlines = replaceNewlines;
    options.sheetMode = PersonalSheetMode != 0;
    options.fontSize = fontSize;
    return options;
}

const ReportFormatRow* ReportFormatOf(ReportFormat format) {
    static const ReportFormatRow* const rows[] = {&AmiProFormatRow, &TextFormatRow, &HtmlFormatRow, &LatexFormatRow,
                                                  &WordFormatRow,   &RtfFormatRow,  &BirthdayTableFormatRow};
    const int code = static_cast<int>(format);
    // The array order follows the format codes, so code 3 picks rows[2], the HTML row; codes
    // outside 1-7 give null.
    return code >= 1 && code <= 7 ? rows[code - 1] : nullptr;
}

FileReportSink::FileReportSink(ReportFormat format, ReportOutput& output, const ReportStyle& style)
    : row_(ReportFormatOf(format)), output_(output), style_(style) {}

WideString FileReportSink::LinkStart(std::string_view href) const {
    if (!HasLinks()) return {};
    // The raw-tag codes \x03 and \x04 frame the tag so it passes through as written; formats
    // without links get an empty string, which StartLink treats as no link.
    return u"\x03" u"A HREF=\"" + AsciiToWide(href) + u"\"\x04";
}

WideString FileReportSink::LinkEnd() const {
    if (!HasLinks()) return {};
    return u"\x03/A\x04";
}

WideString FileReportSink::HeadingTag(WideStringView tag) const {
    if (row_ == nullptr || !row_->rawTags) return {};
    return u"\x03" + WideString(tag) + u"\x04";
}

// The title the HTML title dialog gave; the frame clears it for other formats.
const WideString* FileReportSink::DocumentTitle() const {
    return row_ != nullptr && row_->rawTags ? &ReportTitle : nullptr;
}

void FileReportSink::Paragraph(WideStringView markup, bool indented, int align) {
    if (row_ == nullptr) return; // any other format writes no paragraph text
    row_->paragraph(buffer_, markup, indented, align, style_);
    // Pass(false) hands the bytes on only once the buffer has reached 64 KiB.
    Pass(false);
}

void FileReportSink::LineEnds(int count, bool afterText) {
    if (row_ == nullptr || count <= 0) return;
    row_->lineEnds(buffer_, count, afterText);
    Pass(false);
}

void FileReportSink::SectionBreak() {
    // A section break does not pass the buffer on; its bytes wait for the next paragraph or for
    // Finish.
    if (row_ != nullptr) row_->sectionBreak(buffer_);
}

void FileReportSink::Head() {
    if (row_ != nullptr && row_->head != nullptr) row_->head(buffer_, style_);
}

void FileReportSink::Tail() {
    if (row_ != nullptr && row_->tail != nullptr) row_->tail(buffer_, style_);
}

bool FileReportSink::Finish() {
    Pass(true);
    return !failed_;
}

void FileReportSink::Pass(bool all) {
    // Below 64 KiB the bytes wait unless all are asked for: a 10 KiB buffer stays on Pass(false)
    // but goes out on Pass(true).
    if (!all && buffer_.size() < 64 * 1024) return;
    // After the first failed write, later blocks are no longer written but the buffer is still
    // cleared, so it does not keep growing.
    if (!failed_ && !buffer_.empty() && !output_.Write(buffer_)) failed_ = true;
    buffer_.clear();
}

namespace {

std::string CommentText(WideString text) {
    std::string out = HtmlAttributeText(ReportText(text));
    // The search resumes at the replaced spot, which also catches runs: "---" becomes "- --" and
    // then "- - -", since an HTML comment may not hold "--".
    for (std::size_t at = out.find("--"); at != std::string::npos; at = out.find("--", at)) out.replace(at, 2, "- -");
    return out;
}

WideString Number(int value, int digits) {
    std::string text = std::to_string(value);
    // Pads with leading zeros up to digits: 7 with 2 digits gives "07", while digits 1 leaves the
    // year unpadded.
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return AsciiToWide(text);
}

} // namespace

GeneratorCommentTexts GeneratorCommentTexts::FromLanguage() {
    return {GetLangText("HtmlCommentMadeWith"), GetLangText("HtmlCommentBy"), GetLangText("HtmlCommentMadeOn")};
}

GeneratorComment MakeGeneratorComment(const std::tm& now, const GeneratorCommentTexts& texts) {
    WideString on = texts.madeOn;
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900; tm_mday 5 and tm_mon 2
    // give "05" and "03".
    const std::pair<const char16_t*, WideString> fields[] = {
        {u"%DD%", Number(now.tm_mday, 2)},          {u"%MM%", Number(now.tm_mon + 1, 2)},
        {u"%YYYY%", Number(now.tm_year + 1900, 1)}, {u"%hh%", Number(now.tm_hour, 2)},
        {u"%mm%", Number(now.tm_min, 2)},
    };
    for (const auto& [name, value] : fields) on = WideReplaceText(on, name, value);
    WideString by = texts.by + u" " + AsciiToWide(ProductDisplayName);
    // ProductHomepage is a C string; the homepage in brackets is added only when that string is
    // not empty.
    if (*ProductHomepage) by += u" (" + AsciiToWide(ProductHomepage) + u")";
    // All three lines pass through CommentText, so none of them holds "--".
    return {CommentText(texts.madeWith), CommentText(by), CommentText(on)};
}

// The product name and the version text, joined by one blank.
std::string GeneratorName() { return std::string(ProductDisplayName) + " " + ProgramVersionText; }
