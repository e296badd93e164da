// Headers, footers and the column tables that draw them.

#include "controls/PagePrinter.h"
#include "platform/PathParts.h"
#include "platform/QtStrings.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <string>

namespace {


// Writes the number in decimal through std::to_string, then widens it.
WideString DecimalText(long long n) { return AsciiToWide(std::to_string(n)); }

} // namespace

void TPagePrinter::SetHeaderFormat(std::string_view format) {
    // Stored without unit conversion. Every token is given an explicit alignment, and the default
    // width is used where none reads.
    headerFormat_ = ValidateFormatString(format, TokenSeparator, DefaultColWidth, false, false);
}
void TPagePrinter::SetFooterFormat(std::string_view format) {
    footerFormat_ = ValidateFormatString(format, TokenSeparator, DefaultColWidth, false, false);
}
void TPagePrinter::SetTableFormat(std::string_view format) {
    tableFormat_ = ValidateFormatString(format, TokenSeparator, DefaultColWidth, false, false);
}

void TPagePrinter::SetFriendlyHeader(const WideString& format) {
    friendlyHeader_ = format;
    // While loading_ is set, only the text is kept and no expansion is done. The expansion depends
    // on the current date and time, the file name and the printable width.
    if (!loading_) ExpandFriendlyFormat(format, true);
}

void TPagePrinter::SetFriendlyFooter(const WideString& format) {
    friendlyFooter_ = format;
    if (!loading_) ExpandFriendlyFormat(format, false);
}

FriendlyValues TPagePrinter::CurrentFriendlyValues() const {
    const QLocale locale = QLocale::system();
    const QDate today = QDate::currentDate();
    const QTime now = QTime::currentTime();
    FriendlyValues v;
    v.longDate = ToWide(locale.toString(today, QLocale::LongFormat));
    v.shortDate = ToWide(locale.toString(today, QLocale::ShortFormat));
    // The long time always uses a fixed 24-hour "HH:mm:ss". The dates and the short time follow
    // the system locale.
    v.longTime = ToWide(now.toString(QStringLiteral("HH:mm:ss")));
    v.shortTime = ToWide(locale.toString(now, QLocale::ShortFormat));
    v.fileName = Utf8ToWide(FileName);
    v.fileNameOnly = Utf8ToWide(FileNamePart(FileName));
    return v;
}

void TPagePrinter::ExpandFriendlyFormat(const WideString& format, bool isHeader) {
    const FriendlyExpansion e = ExpandFriendlyCodes(format, static_cast<char16_t>(TokenSeparator), CurrentFriendlyValues());
    // Each column gets an equal share of the printable width, so "&lLeft&rRight" prints as two
    // columns, each half the printable width.
    const std::string columns = FriendlyColumnFormat(e.alignments, TokenSeparator, GetPrintableWidth());
    if (isHeader) {
        // The header text is assigned to Header directly, while the footer goes through SetFooter.
        Header = e.text;
        SetHeaderFormat(columns);
    } else {
        SetFooter(e.text);
        SetFooterFormat(columns);
    }
}

WideString TPagePrinter::ExpandLogicalFields(WideStringView text) const {
    const FriendlyValues v = CurrentFriendlyValues();
    WideString s = ReplaceSubString(u"{$LINE}", DecimalText(lineNumber_), text);
    s = ReplaceSubString(u"{$PAGE}", DecimalText(pageNumber_), s);
    s = ReplaceSubString(u"{$DATE}", v.shortDate, s);
    s = ReplaceSubString(u"{$TIME}", v.longTime, s);
    // The title is substituted last, so its own text is not rescanned for other fields.
    return ReplaceSubString(u"{$TITLE}", GetTitle(), s);
}

void TPagePrinter::WriteTableLine(WideStringView cellText) {
    // The cells are fitted to the format: extra cells are dropped and missing ones are left empty.
    const std::vector<std::string> tokens = TokenizeString(tableFormat_, TokenSeparator);
    std::vector<WideString> cells = WideTokenizeString(cellText, static_cast<char16_t>(TokenSeparator));
    cells.resize(tokens.size());
    const WidthOf widthOf = [this](WideStringView s) { return WideTextWidth(s); };
    // Integer division gives 0 below 300 dpi, 6 pixels at 300 dpi and 12 at 600 dpi.
    const int inset = (LogPixels(true) / 300) * 6;
    // Each pass prints one visual row. With WordWrap, every cell gives up one line per pass, and
    // passes continue, separated by NewLine, until all cells are used up.
    for (;;) {
        CurrentX = StartingLeft();
        bool more = false;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const FormatToken token = ParseFormatToken(tokens[i], DefaultColWidth);
            // The width's absolute value is used, so a negative width in the format prints like
            // the positive one.
            int w = MeasureUnitsToPixelsH(std::fabs(token.width));
            // A column without a width spans the printable width instead of one character.
            if (w <= 0) w = PixelPrintWidth();
            WideString& cell = cells[i];
            // Fields are expanded before wrapping, so the line is measured on the final text.
            if (cell.find(u"{$") != WideString::npos) cell = ExpandLogicalFields(cell);
            WideString piece;
            if (WordWrap) {
                piece = WideSplitLine(cell, std::max(1, w), false, widthOf);
                more = more || !cell.empty();
            } else {
                // Without wrapping, the whole cell goes out in one piece and more stays false, so
                // there is a single pass.
                piece = std::move(cell);
                cell.clear();
            }
            const int t = WideTextWidth(piece);
            int x = token.alignment == TColumnAlignment::Right    ? w - t
                    : token.alignment == TColumnAlignment::Centre ? (w - t) / 2
                                                                  : 0;
            // The inset is applied only when the text leaves room for it: left cells move right,
            // right cells move left, and centred cells are untouched.
            if (t < w - inset) {
                if (token.alignment == TColumnAlignment::Right) x -= inset;
                if (token.alignment == TColumnAlignment::Left) x += inset;
            }
            canvas_->TextOut(CurrentX + x, StartingTop() + CurrentY, piece, t);
            CurrentX += w;
        }
        if (!more) break;
        NewLine();
    }
    // Header and footer rows are placed by explicit CurrentY values, so only body rows move the
    // cursor on afterwards.
    if (!inHeaderFooter_) NewLine();
}

void TPagePrinter::WriteHeaderAndFooter() {
    const std::string savedTableFormat = tableFormat_;
    const TFont savedFont = font_;
    const bool savedAutoHeader = autoHeaderFont_, savedAutoFooter = autoFooterFont_;
    // The font, table format and auto-font flags are changed while drawing. The restore step below
    // puts them back on both the normal and the exception path.
    autoHeaderFont_ = autoFooterFont_ = false;
    inHeaderFooter_ = true;
    auto restore = [&] {
        inHeaderFooter_ = false;
        tableFormat_ = savedTableFormat;
        SetFont(savedFont);
        autoHeaderFont_ = savedAutoHeader;
        autoFooterFont_ = savedAutoFooter;
    };
    try {
        if (!Header.empty()) {
            SetFont(headerFont_);
            const long long n = std::count(Header.begin(), Header.end(), u'\n');
            const long long m = MeasureUnitsToPixelsV(MarginTop);
            // n counts newlines, so a one-line header has n = 0. For example, with m = 300 and one
            // newline at lineHeight_ 50, y = (300 - 50) / 2 - 300 = -175, which is above the
            // printable area. The clamp keeps the header from starting above the page.
            long long y = (m - n * lineHeight_) / 2 - m;
            if (StartingTop() + y < 0) y = -StartingTop();
            CurrentY = static_cast<int>(y);
            tableFormat_ = headerFormat_;
            WriteTableLine(Header);
        }
        if (!footer_.empty()) {
            SetFont(footerFont_);
            const long long n = std::count(footer_.begin(), footer_.end(), u'\n');
            const long long b = MeasureUnitsToPixelsV(MarginBottom);
            // The footer is centred in the bottom margin below the print area. It is pulled up
            // when its first line would pass the available page height.
            long long y = PixelPrintHeight() + (b - n * lineHeight_) / 2;
            const long long available = MeasureUnitsToPixelsV(GetAvailablePageHeight());
            if (StartingTop() + y + lineHeight_ > available) y = available - StartingTop() - lineHeight_;
            CurrentY = static_cast<int>(y);
            tableFormat_ = footerFormat_;
            WriteTableLine(footer_);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

