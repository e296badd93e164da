// The family book as a help project: the project file under the chosen name,
// the RTF topic file beside it (a title topic, then one topic per person in
// list order with browse numbers and jumps to relatives), and each person's
// pictures as 150-pixel-high bitmaps beside the project, named after the topic.
#include <charconv>
#include <cstdio>

#include "app/Progress.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/PersonDates.h"
#include "platform/CodePage.h"
#include "platform/PathParts.h"
#include "platform/PictureReaders.h"
#include "platform/PictureScale.h"
#include "platform/PictureWriters.h"
#include "platform/Product.h"
#include "reports/FamilyBookWriters.h"

namespace familybook {

namespace {

// A credit of the help file's made-with line.
constexpr const char* HelpCredit = "the kinsgrove developers";

// Formats one integer into an RTF style prefix; the 128-byte buffer is large enough for the fixed
// formats used below. RTF's \fs is in half-points, so the callers pass twice the point size.
std::string Style(const char* format, int size) {
    char text[128];
    std::snprintf(text, sizeof text, format, size);
    return text;
}

// The number in at least five digits, as "%05lld" writes it.
void AppendNumber5(std::string& out, std::int64_t number) {
    char text[32];
    // Negative numbers go through snprintf, which puts the zero padding after the minus sign: -42
    // becomes "-0042". The faster to_chars path below handles only the non-negative case: 42 gives
    // "42", which is two digits, so three zeros are prepended to make "00042". 123456 is not
    // padded.
    if (number < 0) {
        out.append(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "%05lld", static_cast<long long>(number))));
        return;
    }
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    const std::size_t size = static_cast<std::size_t>(end - text);
    if (size < 5) out.append(5 - size, '0');
    out.append(text, size);
}


// Borrows the options and the topic file by reference, so it must not outlive WriteHelpProject.
// The style prefixes s1 to s3 and the markup settings are filled in before any writing method
// runs. The indent state carries over from one conversion to the next.
struct HelpWriter {
    const FamilyBookOptions& options;
    BookFile& topic;
    std::string folder; // of the project, with its "/"
    MarkupOptions markup;
    std::uint8_t indented = 0;
    std::string s1, s2, s3;
    // The relatives' labels, converted once: "{\\b label:}".
    std::string labels[4];
    std::vector<FamilyBookRelative> rows;

    // Both converters share the markup settings and indented, so an indent opened in one text
    // continues into the next. AppendRtf writes straight into the topic buffer instead of building
    // a temporary string.
    std::string Rtf(WideStringView text) { return MarkupToRtf(text, markup, indented); }
    void AppendRtf(WideStringView text) { AppendMarkupToRtf(topic.Buffer(), text, markup, indented); }

    // Converts with the current markup settings, so it must run after those are set. The labels
    // are indexed by the enum's values 0 to 3.
    void PrepareLabels() {
        for (const RelativeBlock block : {RelativeBlock::Father, RelativeBlock::Mother, RelativeBlock::Sibling, RelativeBlock::Child})
            labels[static_cast<int>(block)] = "{\\b " + Rtf(RelativeLabel(options, block)) + ":}";
    }

    // Declares the three styles from s3, s2 and s1, so these must already be filled. The footnotes
    // make the title topic with context "Titel" and browse position ":0", which places it ahead of
    // every person topic in browse order.
    void Head() {
        topic.Line("{\\rtf1\\ansi\\pard\\plain\\ftnbj");
        topic.Line("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}");
        topic.Line("{\\fonttbl{\\f0\\fnil " + Rtf(options.listFontName) + ";}}");
        topic.Line("{\\stylesheet{" + s3 + ProductName + "3;}");
        topic.Line("{" + s2 + ProductName + "2;}");
        topic.Line("{" + s1 + ProductName + "1;}}");
        topic.Line("\\paperw11907\\paperh16839");
        topic.Line("{\\footer\\pard\\plain \\pard" + s1 + " \\pard" + s1 + "\\ql");
        topic.Line("\\par\\plain\\ql }");
        topic.Line("\\pard" + s1);
        topic.Line("#{\\footnote # Titel}");
        topic.Line("${\\footnote $ " + Rtf(options.helpTitlePage) + "}");
        topic.Line("K{\\footnote K " + std::string(ProductName) + "; " + Rtf(options.helpTitleKeyword) + "}");
        topic.Line("+{\\footnote + " + std::string(ProductName) + ":0}\\par");
        topic.Line("\\pard" + s3 + ProductDisplayName + "\\par");
        topic.Line("\\pard" + s1 + "\\par\\plain\\ql");
        topic.Line("\\par");
        topic.Line("\\s1\\f0\\fs20\\cf1\\qj\\sb0\\sa0 \\qc \\par");
        topic.Line("\\par");
    }

    void Centred(WideStringView text) { topic.Line(s1 + "\\qc " + Rtf(text) + "\\par"); }

    void Originator() {
        for (const WideString& line : OriginatorLines(options)) {
            if (line.empty()) topic.Line("\\par");
            else Centred(line);
        }
    }

    // The first two "%s" take the product name and the credit. from moves past each inserted text
    // so a "%s" inside an argument is never replaced. The text is then split at the third "%s". If
    // the homepage is empty, that placeholder is simply dropped. If the text has fewer
    // placeholders, at is npos and the whole text is written as it is.
    void NavigationLines() {
        for (int i = 0; i < 4; ++i) topic.Line("\\par");
        Centred(options.navigateHint);
        topic.Line("\\par");
        // The third "%s" is where the jump to the web address goes.
        WideString madeWith = options.helpFileMadeWith;
        std::size_t from = 0;
        for (const WideString& arg : {AsciiToWide(ProductDisplayName), AsciiToWide(HelpCredit)}) {
            const std::size_t at = madeWith.find(u"%s", from);
            if (at == WideString::npos) break;
            madeWith.replace(at, 2, arg);
            from = at + arg.size();
        }
        const std::size_t at = madeWith.find(u"%s", from);
        std::string line = Rtf(WideStringView(madeWith).substr(0, at));
        if (at != WideString::npos) {
            const std::string host = ProductHomepage;
            if (!host.empty()) line += "({\\uldb " + host + "}{\\v ! ExecFile(\"http://" + host + "\")})";
            line += Rtf(WideStringView(madeWith).substr(at + 2));
        }
        topic.Line(s1 + "\\qc " + line + "\\par");
    }

    // A linked name is a double-underlined jump whose hidden text is "page" plus the five-digit
    // number. That is exactly the "#" context that Person writes, so relative 42 jumps to
    // "page00042".
    void NamePart(const FamilyBookRelative& row) {
        std::string& out = topic.Buffer();
        if (!row.linked) {
            AppendRtf(row.name);
            return;
        }
        out += "{\\uldb ";
        AppendRtf(row.name);
        out += "}{\\v page";
        AppendNumber5(out, row.number);
        out += '}';
    }

    // Each row opens with "\par", so a sibling or child row is closed by the next row or by the
    // "\par" lines after the loop. The extra "\par" before the first child leaves one empty line
    // between siblings and children. Resetting siblings keeps it to one. The tab stop 2880 twips
    // is two inches.
    void Relatives(const TPerson* person) {
        bool siblings = false;
        FamilyBookRelatives(person, options.entry, rows);
        for (const FamilyBookRelative& row : rows) {
            const std::string& label = labels[static_cast<int>(row.block)];
            if (row.block == RelativeBlock::Child && siblings) {
                topic.Line("\\par");
                siblings = false;
            }
            topic.Line("\\par");
            if (row.block == RelativeBlock::Father || row.block == RelativeBlock::Mother) {
                topic.Text(s1, "\\tx2880 ", label, "\\tab ");
                NamePart(row);
                topic.Line("\\par");
                continue;
            }
            topic.Text(s1, "\\tx2880 ");
            if (row.labelled) topic.Text(label);
            topic.Text("\\tab ");
            NamePart(row);
            if (row.block == RelativeBlock::Sibling) siblings = true;
        }
        if (siblings) topic.Line("\\par");
        topic.Line("\\par");
    }

    // Bitmaps beside the project; false entries are skipped, the topic goes on.
    bool Picture(const TPerson* person, int index, const std::string& page) {
        // The box is 150 high and up to 9600 wide, so height is the limit and the width follows
        // the proportions. A false return only means no bitmap for that picture. The file is named
        // after the topic, for example "page00042-1.bmp", and is placed through an escaped {bmc
        // ...} reference.
        const std::string path = GetMediaFullPath(person, IndexOfNthPicture(person, index));
        if (path.empty()) return false;
        PictureOptions decode;
        decode.boxHeight = 150;
        decode.boxWidth = 150 * 64;
        const DecodedPicture picture = DecodePictureFile(path, decode);
        const int width = picture.ok() ? ProportionalWidth(picture.storedWidth, picture.storedHeight, 150) : 0;
        if (width <= 0 || !PictureSizeAllowed(PictureFileType::Bmp, width, 150)) return false;
        const std::string name = page + "-" + std::to_string(index + 1) + ".bmp";
        if (!WritePictureFile(folder + name, PictureFileType::Bmp, ScalePicture(picture, width, 150).Rows())) return false;
        topic.Text("\\{bmc " + Rtf(AsciiToWide(name)) + "\\}  ");
        return true;
    }

    // "\page" starts a new topic. The browse number is the zero-padded work number, so text order
    // matches numeric order up to 99999: "00042" sorts before "00100".
    void Person(const TPerson* person) {
        topic.Line("\\page");
        topic.Line(s1);
        // number and title are members, so their capacity is reused from one person to the next.
        number.clear();
        AppendNumber5(number, person->WorkNumber);
        title.clear();
        AppendMarkupToRtf(title, FamilyBookDisplayName(person), markup, indented);
        topic.Line("#{\\footnote # page", number, "}");
        topic.Line("${\\footnote $ ", title, "}");
        topic.Line("K{\\footnote K ", title, "}");
        topic.Line("+{\\footnote + ", ProductName, ":", number, "}\\par");
        topic.Line("\\pard", s2, title, "\\par");
        topic.Line("\\pard", s1, "\\par\\plain\\ql");
        bool pictures = false;
        if (FamilyBookVisible(person, PDK_Pictures, options.entry))
            for (int i = 0; i < CountPictures(person); ++i) pictures = Picture(person, i, "page" + number) || pictures;
        // The spacing paragraph is written only when at least one bitmap was written.
        if (pictures) topic.Line("\\par");
        topic.Text("\\pard", s1, "\\par\\plain\\ql", s1);
        // The life line is always written, even when it is empty. The marriage and sources lines
        // below are left out when empty.
        AppendRtf(FamilyBookLifeLine(person, options.entry));
        topic.Line("\\par");
        const WideString marriage = FamilyBookMarriageLine(person, options.entry);
        if (!marriage.empty()) {
            topic.Text(s1);
            AppendRtf(marriage);
            topic.Line("\\par");
        }
        const WideString sources = FamilyBookSourcesLine(person, options.entry);
        if (!sources.empty()) {
            topic.Text(s1);
            AppendRtf(sources);
            topic.Line("\\par");
        }
        Relatives(person);
    }

    std::string number, title; // of the person being written
};

} // namespace

// Open failures pass true to Failed and write failures pass false.
FamilyBookResult WriteHelpProject(const std::string& target, const FamilyBookOptions& options, TPerson* first) {
    BookFile project(target);
    if (!project.Open()) return Failed(target, true, project.DiskFull());
    // The topic file: the project's name with its last extension replaced.
    const std::string topicPath = FamilyBookFolder(target) + ".rtf";
    BookFile topic(topicPath);
    if (!topic.Open()) return Failed(topicPath, true, topic.DiskFull());

    project.Line("[OPTIONS]");
    project.Line(std::string("TITLE=") + ProductDisplayName + " - " + FileNamePart(options.familyFileName));
    project.Line("COMPRESS=HIGH");
    project.Line("WARNING=1");
    project.Line("");
    project.Line("");
    project.Line("[CONFIG]");
    project.Line("BrowseButtons()");
    project.Line("");
    // The help compiler reads its project in the Windows code page.
    project.Line("CreateButton(\"IDH_FIND\",\"" + WideToAnsi(options.helpFindButton) + "\",\"Find()\")");
    project.Line("");
    project.Line("");
    project.Line("[FILES]");
    project.Line(FileNamePart(topicPath));

    // Aggregate initialisation follows member order, covering all twelve members from options to
    // title. Adding or reordering members means changing this list.
    HelpWriter writer{options, topic, FolderPart(target), {}, 0, {}, {}, {}, {}, {}, {}, {}};
    writer.markup.sheetMode = true;
    writer.markup.replaceNewlines = options.replaceNewlines;
    writer.markup.fontSize = options.fontSize;
    // With fontSize 10: s1 is \fs20 (10 pt), s2 is \fs30 (15 pt) and s3 is \fs50 (25 pt).
    writer.s1 = Style("\\s1\\f0\\fs%d\\cf1\\qj\\sb0\\sa0 ", 2 * options.fontSize);
    writer.s2 = Style("\\s2\\f0\\fs%d\\cf1\\b\\sb72\\sa72\\lotusoutlinelevel2 ", 3 * options.fontSize);
    writer.s3 = Style("\\s3\\f0\\fs%d\\cf2\\b\\qc\\sb141\\sa73\\keepn\\keep\\lotusoutlinelevel1 ", 5 * options.fontSize);
    // Labels and Head read the markup settings and styles set just above, so they must come after
    // them.
    writer.PrepareLabels();
    writer.Head();
    writer.Originator();
    writer.NavigationLines();
    FamilyBookResult result;
    // Progress is shown for every person in the chain, including hidden ones. entries counts only
    // the topics written.
    for (TPerson* p = first; p; p = p->Next) {
        ShowProgress(static_cast<int>(p->WorkNumber), 1, 1);
        // A person privacy hides gets no topic: links to them read "...".
        if (!FamilyBookVisible(p, PDK_Person, options.entry)) continue;
        writer.Person(p);
        ++result.entries;
    }
    // Closes the {\rtf1 group opened by Head.
    topic.Line("}");
    // The topic file is committed first. If that fails, the project is not committed.
    if (!topic.Commit()) return Failed(topicPath, false, topic.DiskFull());
    if (!project.Commit()) return Failed(target, false, project.DiskFull());
    result.written = true;
    return result;
}

} // namespace familybook
