// The family book in HTML: one page with an A-Z index and an anchor per
// entry (variant 4), or a start page with the index and one line per person
// grouped by surname, and one page per person in the folder named after the
// start page (6, and 7 without style sheet, blockquotes and rules). Pages are
// pure ASCII (characters as references), so their iso-8859-1 declaration
// holds; attribute values are escaped and file names percent-encoded.
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "app/Progress.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/PersonDates.h"
#include "model/PersonTexts.h"
#include "model/ReportMarkup.h"
#include "model/Relatives.h"
#include "platform/FileOps.h"
#include "platform/PathParts.h"
#include "platform/PictureReaders.h"
#include "platform/Product.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/FamilyBookWriters.h"

namespace familybook {

namespace {

const char* const FontFamilies[3] = {"'Times New Roman',Times,serif", "Helvetica,Arial,sans-serif",
                                     "Courier,'Courier New',monospace"};

std::string Hex6(int windowsColour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x",
                  static_cast<unsigned>(SwapRedBlue(static_cast<std::uint32_t>(windowsColour)) & 0xFFFFFFu));
    return text;
}

std::string Html(WideStringView text, const FamilyBookOptions& options) {
    MarkupOptions markup;
    markup.replaceNewlines = options.replaceNewlines;
    std::uint8_t unused = 0;
    return MarkupToHtml(text, markup, unused);
}

// The group key of a person: the decoded surname, "..." for none.
WideString GroupKey(const TPerson* person) {
    const char* surname = GetText(person, 0);
    return surname && *surname ? StoredToWide(surname) : WideString(u"...");
}

// The index letter of a key: its ASCII letter upper-cased, or '?' for every
// other beginning; the index and the anchors both go by it.
char IndexLetter(WideStringView key) {
    const char16_t c = key.empty() ? u'?' : key[0];
    if (c >= u'a' && c <= u'z') return static_cast<char>(c - u'a' + 'A');
    if (c >= u'A' && c <= u'Z') return static_cast<char>(c);
    return '?';
}

std::size_t FirstCharLength(WideStringView key) {
    return key.size() >= 2 && key[0] >= 0xD800 && key[0] <= 0xDBFF && key[1] >= 0xDC00 && key[1] <= 0xDFFF ? 2 : 1;
}

class HtmlBook {
public:
    HtmlBook(const std::string& target, const FamilyBookOptions& options, TPerson* first)
        : options_(options), first_(first), target_(target), start_(target), variant_(options.variant) {
        startName_ = FileNamePart(target);
        folder_ = FamilyBookFolder(target);
        folderName_ = FileNameWithoutExt(target);
    }

    FamilyBookResult Run() {
        if (!start_.Open()) return Failed(target_, true, start_.DiskFull());
        std::string head;
        WriteHead(head, options_.title, true);
        start_.Text(head);
        Originator();
        start_.Line("</center>");
        if (variant_ != 7) start_.Line("<blockquote><blockquote>");
        start_.Line("<hr />");
        Index();
        if (Site()) {
            if (!CreateDirectories(folder_)) return Failed(folder_, true, false);
            RemoveStaleTempFiles(folder_);
        }
        FamilyBookResult result;
        for (TPerson* p = first_; p; p = p->Next) {
            ShowProgress(static_cast<int>(p->WorkNumber), 1, 1);
            if (!Written(p)) continue;
            GroupStep(p);
            if (!Site()) {
                PageEntry(p);
            } else if (FamilyBookResult failed = SitePerson(p); !failed.failedFile.empty()) {
                return failed;
            }
            ++result.entries;
        }
        if (Site() && !groupKey_.empty()) start_.Line("</blockquote>");
        if (Site()) start_.Line("<br /><hr />");
        PageEnd(start_);
        if (Site()) {
            RemoveEarlierPages();
            SyncFileSystemOf(folder_);
        }
        if (!start_.Commit()) return Failed(target_, false, start_.DiskFull());
        result.written = true;
        return result;
    }

private:
    bool Site() const { return variant_ == 6 || variant_ == 7; }
    bool Written(const TPerson* p) const { return FamilyBookVisible(p, PDK_Person, options_.entry); }

    std::string PageName(std::int64_t number) const { return "ab" + std::to_string(number) + ".htm"; }

    void WriteHead(std::string& out, const WideString& title, bool startPage) const {
        const std::string product = ProductDisplayName;
        const std::string host = ProductHomepage;
        const std::string t = Html(title, options_);
        out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\r\n<html>\r\n";
        out += "<!-- *** Dieses Dokument wurde erstellt mit dem   ***\r\n";
        out += "     *** Programm " + product + (host.empty() ? "" : " (" + host + ")") + "  ***\r\n";
        char when[96];
        const std::tm& now = options_.now;
        std::snprintf(when, sizeof when, "     *** am %02d.%02d.%d um %02d:%02d Uhr.              *** -->\r\n",
                      now.tm_mday, now.tm_mon + 1, now.tm_year + 1900, now.tm_hour, now.tm_min);
        out += when;
        out += "<head>\r\n<meta http-equiv=\"CONTENT-TYPE\" content=\"text/html; charset=iso-8859-1\" />\r\n";
        out += "<meta name=\"GENERATOR\" content=\"" + product + " 2.62\" />\r\n";
        out += "<meta name=\"DESCRIPTION\" content=\"" + product +
               (t.empty() ? std::string() : " - " + HtmlAttributeText(title)) + "\" />\r\n";
        out += "<title>" + (t.empty() ? product : t) + "</title>\r\n";
        const std::string& css = options_.cssFileName;
        if (css.empty()) {
            out += "<style type=\"text/css\">\r\n  body { font-family:";
            out += FontFamilies[options_.htmlFont >= 0 && options_.htmlFont <= 2 ? options_.htmlFont : 0];
            out += "; }\r\n  a:hover { color:#" + Hex6(options_.htmlColors[5]) + "; }\r\n</style>\r\n";
        } else {
            out += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + std::string(startPage ? "" : "../") +
                   HtmlHrefText(css) + "\">\r\n";
        }
        out += "</head>\r\n";
        if (css.empty()) {
            const int* c = options_.htmlColors;
            out += "<body text=\"#" + Hex6(c[1]) + "\" link=\"#" + Hex6(c[2]) + "\" alink=\"#" + Hex6(c[3]) +
                   "\" vlink=\"#" + Hex6(c[4]) + "\" bgcolor=\"#" + Hex6(c[0]) + "\" background=\"" +
                   (startPage ? "" : "../") + "back.jpg\">\r\n";
        } else {
            out += "<body>\r\n";
        }
        out += "<center>\r\n";
        if (startPage) {
            if (!t.empty())
                out += variant_ == 7 ? "<h2><b>" + t + "</b></h2><br /><br />\r\n"
                                     : "<font size=\"7\"><b>" + t + "</b></font><br /><br />\r\n";
        } else {
            if (variant_ != 7) out += "<blockquote><blockquote>";
            out += "<a href=\"../" + HtmlHrefText(startName_) + "\"><font size=\"2\"><div align=\"right\">[" +
                   Html(options_.backToStartpage, options_) + "]</div></font></a>";
            if (variant_ != 7) out += "</blockquote></blockquote>\r\n";
        }
    }

    void Originator() {
        for (const WideString& line : OriginatorLines(options_)) {
            if (line.empty()) {
                start_.Line("<br />");
                continue;
            }
            const std::string html = Html(line, options_);
            if (line.find(u'@') != WideString::npos && line.find(u' ') == WideString::npos)
                start_.Line("<a href=\"mailto:" + HtmlHrefText(WideToUtf8(line)) + "\">" + html + "</a><br />");
            else
                start_.Line(html + "<br />");
        }
    }

    void Index() {
        std::set<char> letters;
        for (const TPerson* p = first_; p; p = p->Next)
            if (Written(p)) letters.insert(IndexLetter(GroupKey(p)));
        start_.Line("<center>");
        std::string line;
        for (const char c : std::string_view("?ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
            if (!letters.count(c)) line += c;
            else if (c == '?') line += "<a href=\"#UNKNOWN\"><b>?</b></a>";
            else line += std::string("<a href=\"#") + c + "\"><b>" + c + "</b></a>";
            line += ' ';
        }
        start_.Line(line);
        start_.Line("</center>");
        start_.Line("<hr />");
    }

    void GroupStep(const TPerson* p) {
        WideString key = GroupKey(p);
        if (key == groupKey_) return;
        if (Site() && !groupKey_.empty()) start_.Line("</blockquote>");
        groupKey_ = std::move(key);
        const char letter = IndexLetter(groupKey_);
        if (letter == indexLetter_) {
            if (Site()) start_.Text("<br />");
        } else {
            start_.Text(letter == '?' ? std::string("<a name=\"UNKNOWN\"> </a>")
                                      : std::string("<a name=\"") + letter + "\"> </a>");
            indexLetter_ = letter;
        }
        if (Site()) {
            const std::size_t first = FirstCharLength(groupKey_);
            const WideStringView group = groupKey_;
            start_.Text("<b><font size=\"5\">" + Html(group.substr(0, first), options_) + "</font>");
            start_.Line("<font size=\"4\">" + Html(group.substr(first), options_) + "</font></b>");
            start_.Text("<blockquote>");
        }
    }

    void Content(BookFile& out, const TPerson* p) {
        const WideString life = FamilyBookLifeLine(p, options_.entry);
        if (!life.empty()) out.Line(Html(life, options_) + "<br /><br />");
        const WideString marriage = FamilyBookMarriageLine(p, options_.entry);
        if (!marriage.empty()) out.Line(Html(marriage, options_) + "<br /><br />");
        const WideString sources = FamilyBookSourcesLine(p, options_.entry);
        if (!sources.empty()) out.Line(Html(sources, options_) + "<br />");
        out.Line("<br />");
        bool open = false;
        for (const FamilyBookRelative& row : FamilyBookRelatives(p, options_.entry)) {
            const WideString& label = RelativeLabel(options_, row.block);
            const bool list = row.block == RelativeBlock::Sibling || row.block == RelativeBlock::Child;
            if (list && open && row.labelled) out.Line("<tr><td><br /></td></tr>");
            if (!open) out.Line("<table border=\"0\">");
            open = true;
            std::string line = row.labelled ? "<tr><td><b>" + Html(label, options_) + ":</b></td><td>"
                                            : std::string("<tr><td><br /></td><td>");
            if (variant_ == 7) line += "&nbsp;&nbsp;&nbsp;&nbsp;";
            const std::string name = Html(row.name, options_);
            if (row.linked) {
                const std::string number = std::to_string(row.number);
                line += (variant_ == 4 ? "<a href=\"#" + number : "<a href=\"ab" + number + ".htm") + "\">" + name + "</a>";
            } else {
                line += name;
            }
            out.Line(line + "</td></tr>");
        }
        if (open) out.Line("</table>");
    }

    void PageEnd(BookFile& out) {
        out.Line("<center>");
        out.Line("<font size=\"-2\">");
        const std::string host = ProductHomepage;
        WideString upper = AsciiToWide(ProductDisplayName);
        for (char16_t& c : upper)
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        std::string footer = Html(options_.madeWith, options_) + " " + Html(upper, options_);
        if (variant_ != 7 && !host.empty())
            footer += " (<a href=\"http://" + HtmlHrefText(host) + "\" target=\"_blank\">" + host + "</a>)";
        out.Line(footer + ".<br />");
        out.Line("</font><br />");
        out.Line("</center>");
        if (variant_ != 7) out.Line("</blockquote></blockquote>");
        out.Line("");
        out.Line("</body>");
        out.Line("</html>");
    }

    void PageEntry(const TPerson* p) {
        start_.Line("<a name=\"" + std::to_string(p->WorkNumber) + "\"> </a>");
        start_.Line("<h2>" + Html(FamilyBookDisplayName(p), options_) + "</h2>");
        Content(start_, p);
        start_.Line("<br /><hr />");
    }

    // The start page's line of the person.
    void SiteLine(const TPerson* p) {
        const char* givenStored = GetText(p, 1);
        std::string given = "...";
        if (givenStored && *givenStored) {
            WideString text = StoredToWide(givenStored);
            NumberUnderscores(text);
            given = Html(text, options_);
        }
        const bool dates = FamilyBookVisible(p, PDK_Dates, options_.entry);
        const WideString life = FormatLifeDataEx(p, false, dates);
        std::string line = "<a href=\"" + HtmlHrefText(folderName_) + "/" + PageName(p->WorkNumber) + "\">" + given + "</a>";
        if (!life.empty()) line += ", " + Html(life, options_);
        start_.Line(line + "<br />");
    }

    // The pictures of a person page, copied into the folder as "ab12-1-name".
    void Pictures(BookFile& page, const TPerson* p) {
        if (!options_.pictures || !FamilyBookVisible(p, PDK_Pictures, options_.entry)) return;
        for (int i = 0; i < CountPictures(p); ++i) {
            const int position = IndexOfNthPicture(p, i);
            const std::string path = GetMediaFullPath(p, position);
            if (path.empty()) continue;
            // A picture that is missing, damaged or without height is left out.
            PictureOptions check;
            check.boxWidth = 200;
            check.boxHeight = 200;
            const DecodedPicture picture = DecodePictureFile(path, check);
            if (!picture.ok() || picture.storedHeight <= 0) continue;
            const std::string copy = "ab" + std::to_string(p->WorkNumber) + "-" + std::to_string(i + 1) + "-" +
                                     ReplaceControlChars(FileNamePart(path));
            if (!CopyFileReplace(path, folder_ + "/" + copy)) continue;
            written_.insert(copy);
            const std::string href = HtmlHrefText(copy);
            page.Line("<a href=\"" + href + "\"><img src=\"" + href + "\" height=\"200\" border=\"0\" title=\"" +
                      HtmlAttributeText(StoredToWide(GetMediaTitle(p, position).c_str())) + "\" /></a>");
        }
    }

    FamilyBookResult SitePerson(const TPerson* p) {
        SiteLine(p);
        const std::string name = PageName(p->WorkNumber);
        const std::string path = folder_ + "/" + name;
        BookFile page(path, true);
        if (!page.Open()) return Failed(path, true, page.DiskFull());
        std::string head;
        WriteHead(head, StripCallNameMarksW(FormatSurnameFirstW(p)), false);
        page.Text(head);
        page.Line("</center>");
        if (variant_ != 7) page.Line("<blockquote><blockquote>");
        page.Line("<a name=\"" + std::to_string(p->WorkNumber) + "\"> </a>");
        page.Line("<h2>" + Html(FamilyBookDisplayName(p), options_) + "</h2>");
        if (variant_ == 6) page.Line("<hr />");
        Pictures(page, p);
        page.Line("<br />");
        Content(page, p);
        if (variant_ == 6) page.Line("<br /><hr />");
        PageEnd(page);
        // A page written without a name meets a folder in its place only here.
        if (!page.Commit()) return Failed(path, page.OpenFailed(), page.DiskFull());
        written_.insert(name);
        return {};
    }

    // Pages and picture copies of an earlier export that this one did not write.
    void RemoveEarlierPages() {
        // In listing order: a sorted list of a hundred thousand names would serve no one.
        std::vector<std::string> names;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder_, std::filesystem::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::error_code typeEc;
            std::string name = it->path().filename().string();
            if (name.compare(0, 2, "ab") == 0 && it->is_regular_file(typeEc)) names.push_back(std::move(name));
        }
        for (const std::string& name : names) {
            std::size_t digits = 2;
            while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
            if (digits == 2) continue;
            const std::string_view rest = std::string_view(name).substr(digits);
            if (rest != ".htm" && (rest.empty() || rest[0] != '-')) continue;
            if (!written_.count(name)) DeleteFileIfExists(folder_ + "/" + name);
        }
    }

    const FamilyBookOptions& options_;
    TPerson* first_;
    std::string target_;
    BookFile start_;
    int variant_;
    std::string startName_, folder_, folderName_;
    WideString groupKey_;
    char indexLetter_ = ' ';
    std::set<std::string> written_;
};

} // namespace

FamilyBookResult WriteHtmlBook(const std::string& target, const FamilyBookOptions& options, TPerson* first) {
    HtmlBook book(target, options, first);
    return book.Run();
}

} // namespace familybook
