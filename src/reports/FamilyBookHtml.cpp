// The family book in HTML: one page with an A-Z index and an anchor per
// entry (variant 4), or a start page with the index and one line per person
// grouped by surname, and one page per person in the folder named after the
// start page (6, and 7 without style sheet, blockquotes and rules). Pages are
// pure ASCII (characters as references), so their iso-8859-1 declaration
// holds; attribute values are escaped and file names percent-encoded.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <new>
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
#include "platform/Prefetch.h"
#include "platform/Product.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/FamilyBookWriters.h"
#include "reports/ReportFormats.h"

namespace familybook {

namespace {

namespace fs = std::filesystem;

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

void AppendHtml(std::string& out, WideStringView text, const FamilyBookOptions& options) {
    MarkupOptions markup;
    markup.replaceNewlines = options.replaceNewlines;
    std::uint8_t unused = 0;
    AppendMarkupToHtml(out, text, markup, unused);
}

void AppendNumber(std::string& out, std::int64_t number) {
    char text[24];
    out.append(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, number).ptr - text));
}

// Whether the stored text is plain ASCII, which decodes to itself.
bool StoredAscii(const char* stored) {
    for (; *stored; ++stored)
        if (static_cast<unsigned char>(*stored) >= 0x80) return false;
    return true;
}

// The group key of a person: the decoded surname, "..." for none.
WideString GroupKey(const TPerson* person) {
    const char* surname = GetText(person, 0);
    return surname && *surname ? ReportText(StoredToWide(surname)) : WideString(u"...");
}

// The index letter of a key: its ASCII letter upper-cased, or '?' for every
// other beginning; the index and the anchors both go by it.
char IndexLetter(WideStringView key) {
    const char16_t c = key.empty() ? u'?' : key[0];
    if (c >= u'a' && c <= u'z') return static_cast<char>(c - u'a' + 'A');
    if (c >= u'A' && c <= u'Z') return static_cast<char>(c);
    return '?';
}

// Where the digits from at end.
std::size_t DigitsEnd(std::string_view name, std::size_t at) {
    while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
    return at;
}

// A name the site's pages and picture copies take: "ab12.htm", "ab12-1-...".
bool SiteFileName(std::string_view name) {
    if (name.substr(0, 2) != "ab") return false;
    const std::size_t number = DigitsEnd(name, 2);
    if (number == 2) return false;
    if (name.substr(number) == ".htm") return true;
    if (number == name.size() || name[number] != '-') return false;
    const std::size_t copy = DigitsEnd(name, number + 1);
    return copy > number + 1 && copy < name.size() && name[copy] == '-';
}

// More than any person page this export writes: a page holds one person's
// texts, each limited in the family file, and a line per relative and per
// picture, hundreds of thousands of which would not reach it. A larger file
// under a page's name is no earlier page of ours and is never read.
constexpr std::size_t kLargestPage = std::size_t{64} << 20;

std::size_t FirstCharLength(WideStringView key) {
    return key.size() >= 2 && key[0] >= 0xD800 && key[0] <= 0xDBFF && key[1] >= 0xDC00 && key[1] <= 0xDFFF ? 2 : 1;
}

class HtmlBook {
public:
    HtmlBook(const std::string& target, const FamilyBookOptions& options, TPerson* first)
        : options_(options), first_(first), target_(target), start_(target), variant_(options.variant),
          folder_(FamilyBookFolder(target)), pages_(folder_) {
        startName_ = FileNamePart(target);
        folderName_ = FileNameWithoutExt(target);
        // What every page repeats is made once.
        folderHref_ = HtmlHrefText(folderName_);
        pages_.SetOwnNames(SiteFileName);
        WriteHeadStart(headStart_);
        WriteHeadEnd(pageHeadEnd_, std::string(), false);
        PageEnd(pageEnd_);
        for (const RelativeBlock block : {RelativeBlock::Father, RelativeBlock::Mother, RelativeBlock::Sibling, RelativeBlock::Child})
            labelCells_[static_cast<int>(block)] = "<tr><td><b>" + Html(RelativeLabel(options_, block), options_) + ":</b></td><td>";
    }

    FamilyBookResult Run() {
        // The chain the sort collected: the passes read it ahead instead of walking the links.
        persons_ = CollectChain(first_);
        // The index asks privacy about every person: the table is made whole at once.
        if (options_.entry.PrivacyApplies()) options_.entry.shownKinds.Reserve(persons_.size());
        if (!start_.Open()) return Failed(target_, true, start_.DiskFull());
        WriteHead(start_.Buffer(), options_.title, true);
        Originator();
        start_.Line("</center>");
        if (variant_ != 7) start_.Line("<blockquote><blockquote>");
        start_.Line("<hr />");
        Index();
        if (Site()) {
            if (!CreateDirectories(folder_)) return Failed(folder_, true, false);
            RemoveStaleTempFiles(folder_);
            if (!pages_.Begin()) return SiteFailed(Failed(folder_, true, pages_.DiskFull()));
        }
        FamilyBookResult result;
        for (std::size_t i = 0; i < persons_.size(); ++i) {
            FetchBookEntriesAhead(persons_, i, options_.entry);
            TPerson* const p = persons_[i];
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
        start_.Text(pageEnd_);
        if (Site()) {
            // The new pages replace the earlier ones only when all of them and
            // the start page so far are written, and on disk; a failure from
            // here on puts the earlier ones back.
            // The start page, too, is whole on disk first: its rename follows
            // the pages' at once.
            if (start_.Failed() || !start_.Prepare()) return Failed(target_, false, start_.DiskFull());
            SyncFileSystemOf(folder_);
            FindEarlierPages();
            if (!pages_.Place())
                return SiteFailed(Failed(folder_ + "/" + pages_.FailedName(), false, pages_.DiskFull()));
        }
        if (!start_.Commit()) return Failed(target_, false, start_.DiskFull());
        if (Site()) {
            pages_.FinishDetached();
            RemoveEarlierPages();
            result.keptFiles = pages_.KeptFiles();
        }
        result.written = true;
        return result;
    }

    // Private folders of killed exports into the site left as they were.
    const std::vector<std::string>& LeftUndone() const { return pages_.LeftUndone(); }

private:
    bool Site() const { return variant_ == 6 || variant_ == 7; }

    // A failure of the site folder as a whole: another export in it, or moved away.
    FamilyBookResult SiteFailed(FamilyBookResult failed) const {
        failed.busy = pages_.Busy();
        failed.folderMoved = pages_.FolderMoved();
        if (failed.busy || failed.folderMoved) failed.failedFile = folder_;
        return failed;
    }

    // What the index reads of persons_[i + a few]: the record, the surname,
    // and the dates privacy decides by.
    void FetchIndexAhead(std::size_t i) const {
        constexpr std::size_t kRecordAhead = 16, kTextsAhead = 8;
        if (i + kRecordAhead < persons_.size()) FetchPersonRecord(persons_[i + kRecordAhead]);
        if (i + kTextsAhead >= persons_.size()) return;
        const TPerson* p = persons_[i + kTextsAhead];
        if (options_.entry.PrivacyApplies()) options_.entry.shownKinds.FetchAhead(p);
        for (const OwnedText* t : {&p->BirthName, &p->BirthDate, &p->DeathDate, &p->DeathPlace, &p->ExtraTexts[1],
                                   &p->ExtraTexts[8], &p->ExtraTexts[9]})
            if (const char* c = t->get()) Prefetch(c);
    }
    bool Written(const TPerson* p) const { return FamilyBookVisible(p, PDK_Person, options_.entry); }

    std::string PageName(std::int64_t number) const { return "ab" + std::to_string(number) + ".htm"; }

    // The head of a page up to its title, the title, and the rest.
    void WriteHead(std::string& out, const WideString& data, bool startPage) const {
        const WideString title = ReportText(data);
        out += headStart_;
        // Converted text is empty only for an empty title.
        if (!title.empty()) {
            out += " - ";
            out += HtmlAttributeText(title);
        }
        out += "\" />\r\n<title>";
        const std::size_t at = out.size();
        AppendHtml(out, title, options_);
        const std::size_t end = out.size();
        if (title.empty()) out += ProductDisplayName;
        out += "</title>\r\n";
        if (startPage) {
            WriteHeadEnd(out, out.substr(at, end - at), true);
        } else {
            out += pageHeadEnd_;
        }
    }

    // The head up to the title in the description.
    void WriteHeadStart(std::string& out) const {
        const std::string product = ProductDisplayName;
        const GeneratorComment comment = MakeGeneratorComment(options_.now, options_.comment);
        out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\r\n<html>\r\n";
        out += "<!-- *** " + comment.madeWith + "  ***\r\n";
        out += "     *** " + comment.by + "  ***\r\n";
        out += "     *** " + comment.madeOn + "  *** -->\r\n";
        out += "<head>\r\n<meta http-equiv=\"CONTENT-TYPE\" content=\"text/html; charset=iso-8859-1\" />\r\n";
        out += "<meta name=\"GENERATOR\" content=\"" + GeneratorName() + "\" />\r\n";
        out += "<meta name=\"DESCRIPTION\" content=\"" + product;
    }

    // t: the converted title of the start page.
    void WriteHeadEnd(std::string& out, const std::string& t, bool startPage) const {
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
            // The block outside, the inline elements inside it: a link may not hold a division.
            out += "<div align=\"right\"><a href=\"../" + HtmlHrefText(startName_) + "\"><font size=\"2\">[" +
                   Html(options_.backToStartpage, options_) + "]</font></a></div>";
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
        for (std::size_t i = 0; i < persons_.size(); ++i) {
            FetchIndexAhead(i);
            const TPerson* const p = persons_[i];
            if (!Written(p)) continue;
            const char* surname = GetText(p, 0);
            // Plain ASCII decodes to itself: its first byte is the key's first character.
            if (surname && *surname && StoredAscii(surname))
                letters.insert(IndexLetter(WideString(1, static_cast<char16_t>(*surname))));
            else
                letters.insert(IndexLetter(GroupKey(p)));
        }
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
        // The same stored surname as the last person's: the same group.
        const char* surname = GetText(p, 0);
        const std::string_view stored = surname ? surname : "";
        if (groupStarted_ && stored == groupStored_) return;
        groupStarted_ = true;
        groupStored_ = stored;
        WideString key = GroupKey(p);
        if (key == groupKey_) return;
        if (Site() && !groupKey_.empty()) start_.Line("</blockquote>");
        groupKey_ = std::move(key);
        const char letter = IndexLetter(groupKey_);
        // An anchor name is written once: a second "?" group after a letter
        // (a surname with an umlaut sorts after Z) would define it twice.
        if (letter == indexLetter_ || anchorsWritten_.find(letter) != std::string::npos) {
            if (Site()) start_.Text("<br />");
        } else {
            start_.Text(letter == '?' ? std::string("<a name=\"UNKNOWN\"> </a>")
                                      : std::string("<a name=\"") + letter + "\"> </a>");
            anchorsWritten_ += letter;
        }
        indexLetter_ = letter;
        if (Site()) {
            const std::size_t first = FirstCharLength(groupKey_);
            const WideStringView group = groupKey_;
            start_.Text("<b><font size=\"5\">" + Html(group.substr(0, first), options_) + "</font>");
            // A surname of one letter has no rest, and an empty element is no markup.
            if (group.size() > first) start_.Text("<font size=\"4\">" + Html(group.substr(first), options_) + "</font>");
            start_.Line("</b>");
            start_.Text("<blockquote>");
        }
    }

    void Content(BookFile& out, const TPerson* p) {
        std::string& b = out.Buffer();
        const WideString life = FamilyBookLifeLine(p, options_.entry);
        if (!life.empty()) {
            AppendHtml(b, life, options_);
            out.Line("<br /><br />");
        }
        const WideString marriage = FamilyBookMarriageLine(p, options_.entry);
        if (!marriage.empty()) {
            AppendHtml(b, marriage, options_);
            out.Line("<br /><br />");
        }
        const WideString sources = FamilyBookSourcesLine(p, options_.entry);
        if (!sources.empty()) {
            AppendHtml(b, sources, options_);
            out.Line("<br />");
        }
        out.Line("<br />");
        bool open = false;
        FamilyBookRelatives(p, options_.entry, rows_);
        for (const FamilyBookRelative& row : rows_) {
            const bool list = row.block == RelativeBlock::Sibling || row.block == RelativeBlock::Child;
            if (list && open && row.labelled) out.Line("<tr><td><br /></td></tr>");
            if (!open) out.Line("<table border=\"0\">");
            open = true;
            b += row.labelled ? std::string_view(labelCells_[static_cast<int>(row.block)]) : std::string_view("<tr><td><br /></td><td>");
            if (variant_ == 7) b += "&nbsp;&nbsp;&nbsp;&nbsp;";
            if (row.linked) {
                b += variant_ == 4 ? "<a href=\"#" : "<a href=\"ab";
                AppendNumber(b, row.number);
                b += variant_ == 4 ? "\">" : ".htm\">";
                AppendHtml(b, row.name, options_);
                b += "</a>";
            } else {
                AppendHtml(b, row.name, options_);
            }
            out.Line("</td></tr>");
        }
        if (open) out.Line("</table>");
    }

    // The end of every page, the start page's too.
    void PageEnd(std::string& out) const {
        out += "<center>\r\n";
        out += "<font size=\"-2\">\r\n";
        const std::string host = ProductHomepage;
        WideString upper = AsciiToWide(ProductDisplayName);
        for (char16_t& c : upper)
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        std::string footer = Html(options_.madeWith, options_) + " " + Html(upper, options_);
        if (variant_ != 7 && !host.empty())
            footer += " (<a href=\"http://" + HtmlHrefText(host) + "\" target=\"_blank\">" + host + "</a>)";
        out += footer + ".<br />\r\n";
        out += "</font><br />\r\n";
        out += "</center>\r\n";
        if (variant_ != 7) out += "</blockquote></blockquote>\r\n";
        out += "\r\n";
        out += "</body>\r\n";
        out += "</html>\r\n";
    }

    // The anchor and the heading of an entry.
    void EntryHead(BookFile& out, const TPerson* p) {
        std::string& b = out.Buffer();
        b += "<a name=\"";
        AppendNumber(b, p->WorkNumber);
        out.Line("\"> </a>");
        b += "<h2>";
        AppendHtml(b, FamilyBookDisplayName(p), options_);
        out.Line("</h2>");
    }

    void PageEntry(const TPerson* p) {
        EntryHead(start_, p);
        Content(start_, p);
        start_.Line("<br /><hr />");
    }

    // The start page's line of the person.
    void SiteLine(const TPerson* p) {
        const char* givenStored = GetText(p, 1);
        std::string given = "...";
        if (givenStored && *givenStored) {
            WideString text = ReportText(StoredToWide(givenStored));
            NumberUnderscores(text);
            given = Html(text, options_);
        }
        const bool dates = FamilyBookVisible(p, PDK_Dates, options_.entry);
        const WideString life = ReportText(FormatLifeDataEx(p, false, dates));
        std::string& b = start_.Buffer();
        b += "<a href=\"";
        b += folderHref_;
        b += "/ab";
        AppendNumber(b, p->WorkNumber);
        b += ".htm\">";
        b += given;
        b += "</a>";
        if (!life.empty()) {
            b += ", ";
            AppendHtml(b, life, options_);
        }
        start_.Line("<br />");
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
            if (!ReadWholeFile(path, pictureBytes_) || !pages_.Write(copy, pictureBytes_)) continue;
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
        BookFile page(path, pageText_, pages_);
        if (!page.Open()) return Failed(path, true, page.DiskFull());
        WriteHead(page.Buffer(), StripCallNameMarksW(FormatSurnameFirstW(p)), false);
        page.Line("</center>");
        if (variant_ != 7) page.Line("<blockquote><blockquote>");
        EntryHead(page, p);
        if (variant_ == 6) page.Line("<hr />");
        Pictures(page, p);
        page.Line("<br />");
        Content(page, p);
        if (variant_ == 6) page.Line("<br /><hr />");
        page.Text(pageEnd_);
        if (!page.Commit()) return Failed(path, page.OpenFailed(), page.DiskFull());
        const auto number = static_cast<std::size_t>(p->WorkNumber);
        if (number >= pagesWritten_.size()) pagesWritten_.resize(number + 1);
        pagesWritten_[number] = true;
        return {};
    }

    // Whether this run wrote the page or picture copy; digits: where the number ends.
    bool WrittenNow(const std::string& name, std::size_t digits) const {
        if (std::string_view(name).substr(digits) != ".htm") return written_.count(name) != 0; // a picture copy
        // A page: "ab" and the number as written, no leading zero.
        if (name[2] == '0' || digits - 2 > 18) return false;
        std::size_t number = 0;
        for (std::size_t i = 2; i < digits; ++i) number = number * 10 + static_cast<std::size_t>(name[i] - '0');
        return number < pagesWritten_.size() && pagesWritten_[number];
    }

    // Pages and picture copies of an earlier export that this one did not
    // write: files, and links to files (the link goes, never its file). A
    // picture copy is one only when the earlier page of its person shows it:
    // a file of the user's named like one stays. Read before the new pages
    // take the old ones' places.
    void FindEarlierPages() {
        std::string page, pageName;
        bool pageRead = false;
        // In listing order: a sorted list of a hundred thousand names would serve no one.
        for (const FolderReplacement::Entry& entry : pages_.Listing()) {
            const std::string& name = entry.name;
            if (entry.kind == FolderReplacement::Kind::Other || !SiteFileName(name)) continue;
            const std::size_t digits = DigitsEnd(name, 2);
            if (WrittenNow(name, digits)) continue;
            if (name.compare(digits, std::string::npos, ".htm") == 0) {
                if (entry.kind == FolderReplacement::Kind::File && !PageSized(name)) continue;
            } else {
                const std::string owner = name.substr(0, digits) + ".htm";
                if (owner != pageName) {
                    pageName = owner;
                    const FolderReplacement::Entry* const ownerEntry = pages_.Find(owner);
                    pageRead = ownerEntry && ownerEntry->kind == FolderReplacement::Kind::File &&
                               ReadWholeFile(folder_ + "/" + owner, page, kLargestPage);
                }
                if (!pageRead || page.find("<img src=\"" + HtmlHrefText(name) + "\"") == std::string::npos) continue;
            }
            earlier_.push_back(&entry);
        }
    }


    // Whether the site's file of this name could be a page of ours by its size.
    bool PageSized(const std::string& name) const {
        const std::int64_t size = FileSizeOf(folder_ + "/" + name);
        return size >= 0 && static_cast<std::uint64_t>(size) <= kLargestPage;
    }

    void RemoveEarlierPages() {
        for (const FolderReplacement::Entry* entry : earlier_) {
            const std::string path = folder_ + "/" + entry->name;
            std::error_code ec;
            if (entry->kind == FolderReplacement::Kind::File || fs::is_regular_file(path, ec)) DeleteFileIfExists(path);
        }
    }

    const FamilyBookOptions& options_;
    TPerson* first_;
    std::string target_;
    BookFile start_;
    int variant_;
    std::string folder_;
    FolderReplacement pages_;              // the site's pages and picture copies
    std::string startName_, folderName_, folderHref_;
    // Made once: the head of every page up to its title and after it, the
    // end of every page, the relatives' label cells.
    std::string headStart_, pageHeadEnd_, pageEnd_;
    std::string labelCells_[4];
    std::string pageText_;                 // a person page's text, its room kept
    std::string pictureBytes_;             // a picture copied, its room kept
    std::vector<FamilyBookRelative> rows_; // an entry's relatives, their room kept
    WideString groupKey_;
    std::string groupStored_;              // a stored surname of the group
    bool groupStarted_ = false;
    char indexLetter_ = ' ';
    std::string anchorsWritten_;
    std::set<std::string> written_;        // picture copies
    std::vector<const FolderReplacement::Entry*> earlier_; // pages and copies of an earlier export to remove
    std::vector<bool> pagesWritten_;       // by number
    std::vector<TPerson*> persons_;        // the family list from first_
};

} // namespace

FamilyBookResult WriteHtmlBook(const std::string& target, const FamilyBookOptions& options, TPerson* first) {
    HtmlBook book(target, options, first);
    FamilyBookResult result;
    try {
        result = book.Run();
    } catch (const std::bad_alloc&) {
        // What the run held is freed as it unwinds; the earlier files stay.
        result = Failed(target, false, false);
        result.outOfMemory = true;
    }
    result.leftUndone = book.LeftUndone();
    return result;
}

} // namespace familybook
