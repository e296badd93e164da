// famconv INPUT OUTPUT [--type N] [--originator TEXT]: a test driver that converts a family
// between file types with the program's own open and save commands. INPUT is
// opened as a file named on the command line is (its extension decides, and
// numbered backups are tried with every reader); OUTPUT is written by the
// writer of type N (a file type code: 1 family file, 10, 110 or 210 a table
// ...) or else of OUTPUT's extension, without backups. --originator ("\n"
// between lines) stands in for the file properties dialog when a GEDCOM
// type needs an originator and the family has none; --report FILE saves the
// report of a GEDCOM import, followed by what a GEDCOM export could not write
// as it is, as its message box shows it. Message boxes are
// answered with their default button and their texts go to standard error; a
// failure ends with a non-zero exit code.
//
// famconv IN --chart KIND --start REF [--settings INI] [--generations N] --out FILE ...:
// the chart dialog confirmed for the page chart (0), the ancestor (1),
// descendant (2) or hourglass (3) poster of the person REF ("@X@" by its
// GEDCOM reference, or the N-th person), on the PDF file printer with real
// fonts; INI is read as the settings file (without it, the values of an
// empty one) and nothing is written back. FILE.txt: the chart state's header
// lines (kind, start, title, items, style, male, female, margins, fit), for
// the page chart (0) then "pages N" and per page "--- page N" with the page's
// display list dump, for a poster (1-3) "size W H DPIX DPIY", "sheets A D",
// "persons P frames F", "status1".."status3", "---" and the poster's display
// list dump; FILE.tsv: the frames as a table (the page chart's in
// drawing order); FILE.pdf: kind 0 the pages, kinds 1-3 the poster over
// sheets with glue and cut marks, through the PDF file printer, as the print
// dialog would with --range A-B (sheets or pages, default all), --copies N
// (1-99) and --collate; a range that selects nothing: "NothingToPrint", exit
// 1, FILE as it was.
// FILE.emf .wmf .bmp .gif .jpg .jpeg .png .tif .tiff (kinds 1-3): the poster
// exported as the chart preview's save menu writes it with that row picked in
// the file dialog, a picture at --size WxH or else at the size proposal; a
// refused size or a failed write: "ErrorWhileSaving", FILE as it was.
// Exit 0 written, 1 refused, 2 usage.
//
// famconv IN --list birthday|ancestor|descendant|family|sheets [--kind K] [--start REF]
// [--persons all|REF,REF...] [--format N] [--title TEXT] [--settings INI] --out FILE [--dump DUMP.txt]:
// writes the list of IN into FILE in the format of its extension
// (.sam 1, .txt 2, .htm/.html 3, .tex 4, .doc 5, .rtf 6, .csv 7) or of --format;
// FILE.pdf: the list's page preview printed on the PDF file printer, and the
// number of pages laid out on standard output; with --dump DUMP.txt also the
// preview's pages as the chart road writes them ("pages N", then per page
// "--- page N" and its display list dump).
// The file dialog is answered with FILE and the format's row, the overwrite
// question with Yes, the HTML title with TEXT (default: the prefilled title),
// the style-sheet choice with its preselected entry; --settings is read as the
// settings file (nothing is written back). K: ancestor 1-2, descendant 1-3,
// family 4-5 (default from the settings' list options); the entries take the
// settings' PersDaten. REF as for --chart; --start defaults to the family's
// start person (else the best one); --persons ticks the sheets' persons (all
// by default). A REF that names nobody: "PersonDoesNotExist", exit 1. Exit 0
// when the list was made, 1 when not, 2 for a wrong call.
// famconv IN --check REPORT.txt [--findings FINDINGS.tsv] [--settings INI]: the
// plausibility check of the whole family in list mode; REPORT as the result
// dialog saves it (English texts), FINDINGS one line per row "REF TAB PAGE TAB
// KEY TAB MESSAGE" (UTF-8, LF; in messages line breaks written "\n", tabs
// "\t", a backslash "\\"). REF is
// the person's "@X@" as imported, else its position from 1 as read.
// Exit 0 written, 1 IN unreadable or a write failed, 2 usage.
//
// famconv IN OUT --repair [--type N] [--settings INI]: the repair of the
// plausibility dialog (up to nine passes, the question about same-sex couples
// answered Cancel), prints "corrections N passes P", then writes OUT as the
// plain conversion does.
//
// famconv IN --statistics ITEM OUT [--settings INI]: the statistic of the menu item ITEM
// ("Geschlecht1" ... "AlterbeierstemKindmnnlich1") counted and laid out as the
// window shows it, then OUT written as its save command writes the row of
// OUT's extension (.csv, or .bmp .gif .jpg .png .tif: the chart tab's picture,
// rendered on the offscreen platform when QT_QPA_PLATFORM is unset); prints
// "total T persons P entries E".
//
// famconv IN OUT --equalize [--settings INI] [--type N]: the data equaliser with
// the options as its dialog loads them from INI (defaults when missing);
// prints "modified 0|1", then writes OUT.
// famconv IN OUT --replace OLD NEW [--settings INI] [--type N]: the search
// dialog's replace page confirmed with OLD and NEW, without the hit list (the
// switches from INI, defaults when missing); then writes OUT.
// famconv IN OUT --picture-search FOLDER [--type N]: the picture search with
// FOLDER as the folder dialog's answer; prints "found N", then writes OUT.
// famconv IN --duplicates PAIRS.tsv: the merge's search up to the filled pair
// list; a line per row "REF_E TAB REF_F TAB ROW"; prints "broken N" (persons
// with relatives named only).
// famconv IN OUT --merge [--merge-pairs FILE] [--merge-report REPORT.txt]
// [--type N]: the merge with "BrokenLinksFound" answered No and every row
// ticked, or with FILE (lines "REF1 TAB REF2") only the rows of a listed pair
// (either order), listed pairs not found added as by hand; REPORT as the
// report dialog saves it; prints "merged N" (persons removed) and writes OUT.
// famconv IN OUT --group-delete FLAGS [--person REF] [--depth N] [--words TEXT]
// [--deleted LIST.tsv] [--type N]: the group delete with the criteria bits
// FLAGS, the picked person REF, the depth N (default 4) and the search word
// TEXT, confirmed with the rows as filled; LIST a line per deleted row "REF TAB ROW".
// famconv IN --common-ancestor REF1 REF2 OUT.tsv: "ancestor TAB REF" (or
// "none"), "first" and "second" with the REFs of each line from the
// ancestor's child down to the chosen person ("..." where no child is found),
// "distances TAB D1 TAB D2".
// Exit 0 written, 1 failed (message on standard error), 2 usage.
//
// famconv IN OUT --type 3|4|6|7 [--title TEXT] [--settings INI]: the family
// book through the save road: a help project (3), an HTML page (4), a web
// site (6) or the compact web site (7). The HTML options dialog answers OK
// with TEXT (default the text of "MyFamily"), the style-sheet choice with its
// preselected entry; privacy, pictures and colours come from INI. Exit 0
// written, 1 failed (the message on standard error), 2 usage.
//
// famconv INPUT OUTPUT --add OTHER: OTHER (a family file or GEDCOM file) added
// to INPUT's family as the add command adds it, without the duplicate
// question after it; then OUTPUT written as the plain conversion does.
//
// famconv INPUT OUTPUT --delete REF: the person REF deleted as the person
// sheet's waste bin deletes it (answered Yes, references removed, as the
// setting's default), after --add; then OUTPUT written.
//
// famconv INPUT OUTPUT --language NAME: reads and writes in the words of the
// shipped language file NAME ("Deutsch", "English"; English without it), as
// the program does once its language menu chose NAME.
//
// famconv --lines FILE: prints every line the GEDCOM line reader delivers
// (level, tag path, value in UTF-8; a record line's text after " | "), then
// the five lists of the import report.
// The charts, the lists into .pdf and the statistic pictures run in
// famconv_forms, built from this file with the forms and found beside famconv.
// Not part of the product.

#include <unistd.h>


#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/DataFolders.h"
#include "app/Language.h"
#include "charts/TafelDruckFormState.h"
#include "charts/ChartRounding.h"
#include "charts/ChartState.h"
#include "charts/ChartTitle.h"
#include "charts/FramePicture.h"
#include "charts/FrameText.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/RelativeMarks.h"
#include "charts/ChartOptions.h"
#include "charts/FrameTable.h"
#include "charts/PageChart.h"
#include "charts/PictureSize.h"
#include "charts/Poster.h"
#include "charts/PosterPrint.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "model/TagTree.h"
#include "model/ChangeState.h"
#include "platform/ProfileIni.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "GedcomLineDump.h"
#include "files/FileCommandHooks.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "files/ReportFiles.h"
#include "model/Dates.h"
#include "model/DeletePerson.h"
#include "platform/IniFiles32.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"
#include "reports/AncestorList.h"
#include "reports/BirthdayReport.h"
#include "reports/DescendantList.h"
#include "reports/PersonalSheets.h"
#include "reports/FamilyBook.h"
#include "reports/HtmlOptions.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportGlobals.h"
#include "controls/PagePrinter.h"
#include "controls/ReportPrinter.h"
#include "platform/Folders.h"
#include "platform/WideString.h"
#include "tools/DataEqualizer.h"
#include "tools/PictureSearch.h"
#include "mainwin/MainView.h"
#include "mainwin/PersonSearch.h"
#include "mainwin/SearchCommand.h"
#include "mainwin/SuchNachFormState.h"
#include "model/LookupLists.h"
#include "model/RelativeMarks.h"
#include "model/Relations.h"
#include "platform/StoredText.h"
#include "tools/CommonAncestor.h"
#include "tools/DuplicateMerge.h"
#include "tools/GroupDelete.h"
#include "tools/PlausiRepair.h"
#include "tools/Statistics.h"
#include "tools/PlausibilityCheck.h"

#ifdef KG_FAMCONV_FORMS
#include <QApplication>
#include <QGuiApplication>

#include "charts/ui/ChartExport.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PaperNames.h"
#include "platform/ui/QtPrinter.h"
#include "tools/ui/StatistikForm.h"
#endif

namespace {

// English texts, so that the messages read as the user would see them.
void LoadEnglishTexts() {
#ifdef KG_LANG_DIR
    const std::string path = std::string(KG_LANG_DIR) + "/English.lng";
    if (!FileExists(path)) return;
    ReadIniFileSectionW(path, "$CONSTANTS", LangConstants);
    ReindexLangConstants();
#endif
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "famconv: %s\n", text.c_str());
    return 2;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The plain code of a type, as save dialogs keep it.
int PlainType(int type) { return type == 102 || type == 202 ? 2 : type == 110 || type == 210 ? 10 : type; }

// The opening, the header's coding and every line after it; a file that is
// no GEDCOM file fails with the opening's message.
int PrintGedcomLines(const std::string& path) {
    GedcomOpenOptions options;
    options.fileName = path;
    const std::string text = gedcomdump::DumpGedcomLines(options);
    std::fputs(text.c_str(), stdout);
    if (text.rfind("! ", 0) != 0) return 0;
    GedcomLineReader reader;
    ShowGedcomOpenMessages(OpenGedcomImport(reader, options), false);
    return 1;
}

// The report format of FILE's extension (any case): 1-7, PreviewPdf for the
// page preview's PDF, 0 for none.
constexpr int PreviewPdf = -1;
int ReportFormatOfExtension(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return 0;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::pair<const char*, int> formats[] = {{"sam", 1}, {"txt", 2}, {"htm", 3}, {"html", 3},
                                                   {"tex", 4}, {"doc", 5}, {"rtf", 6}, {"csv", 7}, {"pdf", PreviewPdf}};
    for (const auto& [name, format] : formats)
        if (ext == name) return format;
    return 0;
}

// The report's dialogs answered from the command line; other boxes take their
// default button and print their text.
class ListAnswers : public UiServices, public ReportDialogs {
public:
    std::string file;
    int row = 1;
    bool haveTitle = false;
    WideString title;

    FileDialogResult SaveFileDialog(const FileDialogRequest&) override { return {true, file, row}; }
    int MessageBox(const MessageBoxRequest& request) override {
        if (request.text == FormatLangTextS("OverwriteFile", Utf8ToWide(file))) return IDYES;
        return UiServices::MessageBox(request);
    }
    bool AskHtmlTitle(WideString& text) override {
        if (haveTitle) text = title;
        return true;
    }
    bool AskFamilyBookOptions(int, WideString& text) override { return AskHtmlTitle(text); }
    // The dialog's preselected entry: the first style sheet.
    std::string ChooseCssFile(const std::string& targetPath) override {
        return CssFileOfEntry(CssFileEntries(targetPath, u""), 1);
    }
};

// The settings the program would read from ini (none: an empty settings
// file): a copy in a folder of the driver's own stands in for the settings
// file while the driver runs, so that what the chart dialog writes goes there
// and is dropped. The per-user folder (frame styles, scenarios) stays the
// user's; nothing is left in the temporary folder.
class DriverSettings {
public:
    bool Load(const std::string& ini) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "famconv-settings-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) return false;
        folder_ = pattern;
        const std::filesystem::path file = folder_ / "kinsgrove.ini";
        if (ini.empty()) {
            if (!std::ofstream(file)) return false;
        } else {
            std::filesystem::copy_file(ini, file, std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) return false;
        }
        file_.emplace(file.string());
        LoadSettings();
        return true;
    }
    DriverSettings() = default;
    DriverSettings(const DriverSettings&) = delete;
    DriverSettings& operator=(const DriverSettings&) = delete;
    ~DriverSettings() {
        file_.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
    std::optional<ScopedSettingsFile> file_;
};

#ifdef KG_FAMCONV_FORMS
std::string Lower(const std::string& text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string Hex(TColor c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

// "W H TYPE" and the colours of the corners and the centre.
std::string PictureLine(const TMyPicture& p) {
    const int w = p.Graphic().Width, h = p.Graphic().Height;
    std::string line = std::to_string(p.GetWidth()) + " " + std::to_string(p.GetHeight()) + " ";
    if (p.Metafile()) return line + "metafile " + Hex(p.PixelColor(0, 0)); // the drawing's inside colour
    line += p.IsFallback() ? "fallback" : p.IsBitmap() ? "bitmap" : "picture";
    if (w > 0 && h > 0)
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}})
            line.append(" ").append(Hex(p.PixelColor(x, y)));
    return line;
}

// The chart export type of an output's extension (lower case, with the dot),
// 0 for none.
int ChartExportTypeOfExtension(const std::string& ext) {
    const std::pair<const char*, int> types[] = {
        {".emf", ChartExportEmf},  {".wmf", ChartExportWmf},   {".bmp", ChartExportBmp},  {".gif", ChartExportGif},
        {".jpg", ChartExportJpeg}, {".jpeg", ChartExportJpeg}, {".png", ChartExportPng},  {".tif", ChartExportTiff},
        {".tiff", ChartExportTiff}};
    for (const auto& [name, type] : types)
        if (ext == name) return type;
    return 0;
}

// Writes the poster into out as the export of type does, a picture at size
// (the proposal when none was given); 1 with "ErrorWhileSaving" when refused.
int WriteChartExport(const std::string& out, int type, const DisplayList& poster, PictureSize size) {
    if (IsChartPictureType(type) && size.width < 0) size = ProposePictureSize(poster.Width(), poster.Height());
    if (WriteChartFile(out, type, poster, size.width, size.height)) return 0;
    std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("ErrorWhileSaving")).c_str());
    return 1;
}

// The title the chart carries: the own title, else the kind's.
WideString DriverTitle(int kind, const TPerson* start, const ChartState& chart) {
    if (TafelUeberschriftEigene) return TafelUeberschriftText;
    if (kind == 0) return GetLangText("AncestorSheet") + u" " + BuildFullNameW(start, chart.NurErsterVorname);
    if (kind == 2) return BuildChartTitle(GetLangText("MainBoard"), start, STProbandenGeschwister != 0, chart.NurErsterVorname);
    const bool siblings = ATGeschwister && !(ATGwNichtAlleGen && ATGwMaxAnzGen < 1);
    return BuildChartTitle(GetLangText(kind == 1 ? "AncestorSheet" : "Sheet"), start,
                           kind == 1 ? siblings : (STProbandenGeschwister && siblings), chart.NurErsterVorname);
}

// "A-B" of --range: the sheets (or pages) A to B, both from 1.
bool ParsePrintRange(const std::string& text, PosterPrintRequest& request) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == text.size()) return false;
    const std::string a = text.substr(0, dash), b = text.substr(dash + 1);
    const auto digits = [](const std::string& t) {
        return t.size() <= 9 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(a) || !digits(b)) return false;
    request.from = std::atoi(a.c_str());
    request.to = std::atoi(b.c_str());
    return request.from >= 1 && request.to >= 1;
}

// The poster printed over sheets into the PDF file out, as the chart
// preview's print button does with the print dialog's range, copies and
// collation. A range without sheets starts no job: "NothingToPrint", out as
// it was. 0 printed, 1 not.
int PrintPosterPdf(QtPrinterDevice& printer, const ChartState& chart, const std::string& out,
                   const PosterPrintRequest& request) {
    printer.SetOutputFileName(out);
    int result = 0;
    try {
        if (PrintPosterSheets(*chart.ChartMetafile, chart.PosterWidth, chart.PosterHeight, chart.ChartTitle, request) ==
            PosterPrintResult::NothingToPrint) {
            std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("NothingToPrint")).c_str());
            result = 1;
        } else if (!FileExists(out)) {
            result = 1;
        }
    } catch (const EPrinter& error) {
        std::fprintf(stderr, "%s\n", error.what());
        result = 1;
    }
    printer.SetOutputFileName({});
    return result;
}

int RunChart(int argc, char** argv) {
    std::string input, start, settings;
    std::vector<std::string> outs;
    int kind = -1, generations = 0;
    PosterPrintRequest print;
    PictureSize pictureSize; // -1 x -1: the proposal
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--chart" && hasValue) {
            const std::string k = argv[++i];
            kind = k == "1" || k == "ancestors" ? 1 : k == "2" || k == "descendants" ? 2
                 : k == "3" || k == "hourglass" ? 3 : k == "0" || k == "page" ? 0 : -2;
        } else if (arg == "--start" && hasValue) {
            start = argv[++i];
        } else if (arg == "--settings" && hasValue) {
            settings = Absolute(argv[++i]);
        } else if (arg == "--generations" && hasValue) {
            generations = std::atoi(argv[++i]);
            if (generations < 2 || generations > 99) return Fail("--generations takes 2 to 99");
        } else if (arg == "--out" && hasValue) {
            outs.push_back(Absolute(argv[++i]));
        } else if (arg == "--range" && hasValue) {
            if (!ParsePrintRange(argv[++i], print)) return Fail("--range takes A-B, both from 1");
        } else if (arg == "--copies" && hasValue) {
            print.copies = std::atoi(argv[++i]);
            if (print.copies < 1 || print.copies > 99) return Fail("--copies takes 1 to 99");
        } else if (arg == "--collate") {
            print.collate = true;
        } else if (arg == "--size" && hasValue) {
            char x = 0, rest = 0;
            if (std::sscanf(argv[++i], "%d%c%d%c", &pictureSize.width, &x, &pictureSize.height, &rest) != 3 ||
                (x != 'x' && x != 'X') || pictureSize.width < 1 || pictureSize.height < 1)
                return Fail("--size takes WxH");
        } else if (input.empty() && arg.rfind("--", 0) != 0) {
            input = Absolute(arg);
        } else {
            return Fail("unknown option " + arg);
        }
    }
    if (input.empty() || start.empty() || outs.empty() || kind < 0)
        return Fail("usage: famconv IN --chart KIND --start REF [--settings INI] [--generations N] --out FILE.txt|FILE.tsv|FILE.pdf|"
                    "FILE.emf|FILE.wmf|FILE.bmp|FILE.gif|FILE.jpg|FILE.png|FILE.tif ... [--range A-B] [--copies N] [--collate] "
                    "[--size WxH]");
    for (const std::string& out : outs) {
        const std::string ext = Lower(std::filesystem::path(out).extension().string());
        if (ext != ".txt" && ext != ".tsv" && ext != ".pdf" && !(kind != 0 && ChartExportTypeOfExtension(ext) != 0))
            return Fail("no output of this kind for " + out);
    }
    // Real fonts and the PDF file printer need Qt's GUI; no window is shown.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    QtPrinterDevice printer;
    const int pdf = static_cast<int>(PrinterNames().indexOf(PdfPrinterName()));
    if (pdf >= 0) SelectPrinter(pdf);
    printer.Refresh();
    const ScopedPrinter installed(printer);

    LoadEnglishTexts();
    Info = 0;
    Kopie = 0;
#ifdef KG_PROGRAM_DIR
    // The shipped frame styles lie beside the program, not beside this driver.
    SetProgramFolderForTesting(KG_PROGRAM_DIR);
#endif
    DriverSettings driverSettings;
    if (!driverSettings.Load(settings)) return Fail("cannot read the settings " + settings);
    TargetFileName = input;
    ShowGedcomReport = 0;
    if (OpenFamily(OpenNamedReplace) == 0) return 1;
    TPerson* person = FindPersonByRef(start);
    if (!person) {
        std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("PersonDoesNotExist")).c_str());
        return 1;
    }

    // The chart dialog on the kind's tab, confirmed.
    TafelDruckFormState dialog;
    ChartState chart;
    dialog.Load();
    dialog.Tab = kind;
    dialog.Show(chart);
    if (!dialog.Ok(chart)) return 1;
    if (generations > 0) {
        if (kind == 0) {
            dialog.NichtAlleGen = true;
            dialog.MaxAnzGen = generations;
        }
        if (kind == 1 || kind == 3) {
            ATNichtAlleGen = 1;
            ATMaxAnzGen = generations;
        }
        if (kind == 2 || kind == 3) {
            STNichtAlleGen = 1;
            STMaxAnzGen = generations;
        }
    }

    const std::unique_ptr<TMyPicture> male = LoadFramePicture(chart, chart.MaleFramePictureFile, FrameSex::Male);
    const std::unique_ptr<TMyPicture> female = LoadFramePicture(chart, chart.FemaleFramePictureFile, FrameSex::Female);
    const int widths[4] = {dialog.RahmenBreiteAT, dialog.RahmenBreiteAT, dialog.RahmenBreiteST, dialog.RahmenBreiteSU};
    const double framePixels = widths[kind] * printer.LogPixelsX() * 0.03937007874015748;

    std::string text = "kind " + std::to_string(kind) + "\n";
    text += "start " + WideToUtf8(FormatSurnameFirstW(person)) + "\n";
    text += "title " + WideToUtf8(DriverTitle(kind, person, chart)) + "\n";
    std::string items;
    for (int code : chart.SelectedDataItems) items += (items.empty() ? "" : ",") + std::to_string(code);
    text += "items " + items + "\n";
    text += "style " + dialog.FrameStyleName + "\n";
    text += "male " + PictureLine(*male) + "\n";
    text += "female " + PictureLine(*female) + "\n";
    text += "margins " + std::to_string(chart.FrameMarginLeft) + " " + std::to_string(chart.FrameMarginRight) + " " +
            std::to_string(chart.FrameStyleMarginTop) + " " + std::to_string(chart.FrameStyleMarginBottom) + "\n";
    {
        // The start person and its ancestors within the limit, as the chart marks them.
        ClearPersonMarks();
        MarkAncestors(person, generations > 0 ? generations : -1);
        const int w = male->GetWidth();
        const int width = charts::T((w - chart.FrameMarginLeft - chart.FrameMarginRight) * framePixels / w);
        int lineHeight = 0, measured = 0;
        const int size = FitFrameFontSize(chart, width, lineHeight, &measured);
        ClearPersonMarks();
        text += "fit " + std::to_string(size) + " " + std::to_string(lineHeight) + " " + std::to_string(width) + " " +
                std::to_string(measured) + "\n";
    }

    int result = 0;
    if (kind == 0) {
        // The page chart on the page printer's pages, as the chart command draws it.
        TPagePrinter pages;
        pages.ShowProgress = false;
        std::vector<PageChartFrame> frames;
        AhnenSeiten(pages, chart, PageChartOptions::FromSettings(dialog), person, &frames);
        text += "pages " + std::to_string(pages.GetPageCount()) + "\n";
        for (int page = 1; page <= pages.GetPageCount(); ++page)
            text += "--- page " + std::to_string(page) + "\n" + pages.GetPages(page)->Dump();
        for (const std::string& out : outs) {
            const std::string ext = Lower(std::filesystem::path(out).extension().string());
            if (ext == ".pdf") {
                const int count = pages.GetPageCount();
                if (print.from > print.to || print.from > count) {
                    std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("NothingToPrint")).c_str());
                    result = 1;
                    continue;
                }
                pages.SetPrintFromPage(print.from);
                pages.SetPrintToPage(std::min(print.to, count));
                pages.SetCopies(print.copies);
                pages.Collate = print.collate;
                printer.SetOutputFileName(out);
                if (!pages.Print() || !FileExists(out)) result = 1;
                printer.SetOutputFileName({});
            } else if (!WriteFileAtomic(out, ext == ".txt" ? text : PageChartTableTsv(frames))) {
                result = 1;
            }
        }
        return result;
    }
    // The poster as the chart command builds it; the status texts as shown.
    struct StatusRecorder : ChartView {
        WideString status[3];
        void SetStatusText(int panel, const WideString& t) override {
            if (panel >= 1 && panel <= 3) status[panel - 1] = t;
        }
    } view;
    PosterRequest request;
    request.frameTable = true;
    const PosterResult poster = BuildPosterOfTab(chart, dialog, person, view, request);
    const DisplayList& list = *chart.ChartMetafile;
    text += "size " + std::to_string(chart.PosterWidth) + " " + std::to_string(chart.PosterHeight) + " " +
            std::to_string(list.DpiX()) + " " + std::to_string(list.DpiY()) + "\n";
    text += "sheets " + std::to_string(poster.SheetsAcross) + " " + std::to_string(poster.SheetsDown) + "\n";
    text += "persons " + std::to_string(poster.Persons) + " frames " + std::to_string(poster.Frames) + "\n";
    for (int i = 0; i < 3; ++i) text += "status" + std::to_string(i + 1) + " " + WideToUtf8(view.status[i]) + "\n";
    text += "---\n" + list.Dump();
    for (const std::string& out : outs) {
        const std::string ext = Lower(std::filesystem::path(out).extension().string());
        if (ext == ".pdf") {
            if (PrintPosterPdf(printer, chart, out, print) != 0) result = 1;
        } else if (const int type = ChartExportTypeOfExtension(ext)) {
            if (WriteChartExport(out, type, list, pictureSize) != 0) result = 1;
        } else if (!WriteFileAtomic(out, ext == ".txt" ? text : poster.FrameTable)) {
            result = 1;
        }
    }
    return result;
}

// The forms' platform for one driver road: offscreen unless
// QT_QPA_PLATFORM names another, with the program's font substitutions.
class DriverApplication {
public:
    DriverApplication() : app_(Prepared(), argv_) { InstallFontSubstitutions(); }

private:
    static int& Prepared() {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        return argc;
    }
    static inline char name_[] = "famconv";
    static inline char* argv_[] = {name_, nullptr};
    QApplication app_;
};

// Runs a list into a page preview on the PDF file printer and prints every
// page into file; 0 when the list was made and printed.
int PrintListPreview(const std::string& file, const std::string& dump, const std::function<int()>& list) {
    const DriverApplication app;
    QtPrinterDevice& printer = InstallQtPrinter();
    SelectPrinter(static_cast<int>(PrinterNames().size()) - 1);
    printer.Refresh();
    printer.SetOutputFileName(file);
    int result = 1;
    {
        TPagePrinter preview;
        preview.ShowProgress = false;
        FixedReportPrinterHost host(preview);
        const ScopedReportPrinterHost installed(host);
        if (list() != 0 && preview.Print() && FileExists(file)) {
            std::printf("%d pages\n", preview.GetPageCount());
            result = 0;
            if (!dump.empty()) {
                std::string text = "pages " + std::to_string(preview.GetPageCount()) + "\n";
                for (int page = 1; page <= preview.GetPageCount(); ++page)
                    text += "--- page " + std::to_string(page) + "\n" + preview.GetPages(page)->Dump();
                if (!WriteFileAtomic(dump, text)) result = 1;
            }
        }
    }
    printer.SetOutputFileName({});
    UninstallQtPrinter();
    return result;
}
#else
// The roads that lay out with real fonts or print (charts, list previews,
// statistic pictures) run in famconv_forms beside this program, with the same
// arguments, outputs and exit code: linking Qt's GUI here would make every
// small conversion pay for loading it.
int RunWithForms(char** argv) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) path = argv[0];
    const std::string forms = path.replace_filename("famconv_forms").string();
    std::fflush(nullptr);
    ::execv(forms.c_str(), argv);
    std::fprintf(stderr, "famconv: cannot start %s\n", forms.c_str());
    return 1;
}
#endif

// The persons of --persons: "all" (or none given) the whole family in list
// order, else each REF of a comma list; false when a REF names nobody.
bool ListedPersons(const std::string& refs, std::vector<TPerson*>& out) {
    if (refs.empty() || refs == "all") {
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) out.push_back(p);
        return true;
    }
    std::size_t start = 0;
    while (start <= refs.size()) {
        std::size_t end = refs.find(',', start);
        if (end == std::string::npos) end = refs.size();
        TPerson* p = FindPersonByRef(refs.substr(start, end - start));
        if (!p) return false;
        out.push_back(p);
        start = end + 1;
    }
    return true;
}

int RunList(int argc, char** argv) {
    std::string input, kind, out, settings, start, persons, dump;
    int format = 0, listKind = 0;
    ListAnswers answers;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--list" && more) kind = argv[++i];
        else if (arg == "--format" && more) format = std::atoi(argv[++i]);
        else if (arg == "--kind" && more) listKind = std::atoi(argv[++i]);
        else if (arg == "--start" && more) start = argv[++i];
        else if (arg == "--persons" && more) persons = argv[++i];
        else if (arg == "--title" && more) {
            answers.title = Utf8ToWide(argv[++i]);
            answers.haveTitle = true;
        } else if (arg == "--settings" && more) settings = argv[++i];
        else if (arg == "--out" && more) out = argv[++i];
        else if (arg == "--dump" && more) dump = argv[++i];
        else if (input.empty()) input = arg;
        else return Fail("unexpected argument " + arg);
    }
    const char* usage = "usage: famconv IN --list birthday|ancestor|descendant|family|sheets [--kind K] [--start REF] "
                        "[--persons all|REF,REF...] [--format N] [--title TEXT] [--settings INI] --out FILE "
                        "[--dump DUMP.txt]";
    const bool known = kind == "birthday" || kind == "ancestor" || kind == "descendant" || kind == "family" ||
                       kind == "sheets";
    if (input.empty() || out.empty() || !known) return Fail(usage);
    const int lowest = kind == "ancestor" || kind == "descendant" ? 1 : 4;
    const int highest = kind == "ancestor" ? 2 : kind == "descendant" ? 3 : 5;
    if (listKind != 0 && (kind == "birthday" || kind == "sheets" || listKind < lowest || listKind > highest))
        return Fail("--kind does not fit the list");
    const int byExtension = ReportFormatOfExtension(out);
    const bool pdf = format == 0 && byExtension == PreviewPdf;
    if (!dump.empty() && !pdf) return Fail("--dump goes with a .pdf output");
    if (format == 0 && !pdf) format = byExtension;
    const int lastFormat = kind == "birthday" ? 7 : 6;
    if (!pdf && (format < 1 || format > lastFormat))
        return Fail("no report format for \"" + out + "\" (--format 1-" + std::to_string(lastFormat) + ")");
#ifndef KG_FAMCONV_FORMS
    if (pdf) return RunWithForms(argv);
#endif
    LoadEnglishTexts();
    DriverSettings driverSettings;
    const bool settingsRead = driverSettings.Load(settings);
    LoadEnglishTexts(); // the settings may name a language; the driver speaks English
    Info = 0;
    Kopie = 0;
    ShowGedcomReport = 0;
    if (!settingsRead) {
        std::fprintf(stderr, "famconv: the settings file %s cannot be read\n", settings.c_str());
        return 1;
    }
    TargetFileName = Absolute(input);
    if (OpenFamily(OpenNamedReplace) == 0) return 1;
    // The start person as the list commands take it.
    TPerson* person = nullptr;
    if (!start.empty()) person = FindPersonByRef(start);
    else if (StartPerson) person = StartPerson;
    else person = FindBestStartPerson(FamilyList);
    std::vector<TPerson*> ticked;
    if ((kind != "birthday" && kind != "sheets" && !person) || (kind == "sheets" && !ListedPersons(persons, ticked))) {
        std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("PersonDoesNotExist")).c_str());
        return 1;
    }
    if (kind == "family") CurrentPerson = person;
    if (listKind == 0) {
        listKind = kind == "ancestor"     ? ListPrintOptions.ALSortierung + 1
                   : kind == "descendant" ? ListPrintOptions.Partner + 1
                                          : ListPrintOptions.FLSortierung + 4;
        listKind = std::clamp(listKind, lowest, highest);
    }
    const int flags = ListPrintOptions.PersDaten;
    const std::function<int(ListDestination)> list = [&](ListDestination destination) {
        if (kind == "birthday") return CreateBirthdayList(destination);
        if (kind == "ancestor") return CreateAncestorList(person, destination, listKind, flags);
        if (kind == "sheets") return CreatePersonalSheets(destination, flags, ticked);
        return CreateDescendantList(person, destination, listKind, flags);
    };
    answers.file = Absolute(out);
    answers.row = format;
    const ScopedUiServices ui(answers);
    const ScopedReportDialogs dialogs(answers);
#ifdef KG_FAMCONV_FORMS
    if (pdf) return PrintListPreview(answers.file, dump.empty() ? dump : Absolute(dump), [&] { return list(ReportToPreview); });
#endif
    OutputFormat = format;
    return list(ReportToFile) != 0 ? 0 : 1;
}

// Persons named as every tool names them: "@X@" as imported, else the
// position from 1 in the family as read (taken before any sort).
class PersonRefs {
public:
    PersonRefs() {
        int n = 1;
        for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) numbers_[p] = n++;
    }
    std::string operator()(const TPerson* person) const {
        if (!person) return "0";
        const std::string kept = WideToUtf8(GetTagValue(person->TagTree.get(), "_KGREF"));
        if (!kept.empty()) return kept;
        const auto it = numbers_.find(person);
        return it == numbers_.end() ? "0" : std::to_string(it->second);
    }

private:
    std::unordered_map<const TPerson*, int> numbers_;
};

// The result dialog's caption in the texts loaded (the English file's form section).
WideString PlausiCaption() {
#ifdef KG_LANG_DIR
    const std::string path = std::string(KG_LANG_DIR) + "/English.lng";
    if (FileExists(path)) {
        const std::string caption = TIniFile32(path).ReadString("PlausiForm", "$CAPTION", "");
        if (!caption.empty()) return Utf8ToWide(caption);
    }
#endif
    return u"Plausibility check";
}

int RunCheck(int argc, char** argv) {
    std::string input, report, findings, settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--check" && hasValue)
            report = Absolute(argv[++i]);
        else if (arg == "--findings" && hasValue)
            findings = Absolute(argv[++i]);
        else if (arg == "--settings" && hasValue)
            settings = Absolute(argv[++i]);
        else if (input.empty() && arg.rfind("--", 0) != 0)
            input = Absolute(arg);
        else
            return Fail("unknown option " + arg);
    }
    if (input.empty() || report.empty())
        return Fail("usage: famconv IN --check REPORT.txt [--findings FINDINGS.tsv] [--settings INI]");
    LoadEnglishTexts();
    Info = 0;
    Kopie = 0;
#ifdef KG_PROGRAM_DIR
    // The shipped language files lie beside the program: a date reads with the words of each.
    SetProgramFolderForTesting(KG_PROGRAM_DIR);
#endif
    DriverSettings driverSettings;
    if (!driverSettings.Load(settings)) {
        std::fprintf(stderr, "famconv: cannot read the settings %s\n", settings.c_str());
        return 1;
    }
    TargetFileName = input;
    ShowGedcomReport = 0;
    if (OpenFamily(OpenNamedReplace) == 0) return 1;
    const PersonRefs refs;
    PlausiRows rows;
    CheckWholeFamily(true, PlausiOptions::FromSettings(), rows);
    const WideString text =
        PlausiReportText(PlausiCaption(), FormatLangCount("XProblemsFound", rows.Count()), rows.Rows());
    bool diskFull = false;
    if (const int written = WriteReportFile(report, TextReportBytes(text), &diskFull); written != ReportFileWritten) {
        std::fprintf(stderr, "famconv: %s\n", WideToUtf8(ReportFileFailureText(report, written, diskFull)).c_str());
        return 1;
    }
    if (!findings.empty() && !WriteFileAtomic(findings, PlausiFindingsTsv(rows.Rows(), refs))) {
        std::fprintf(stderr, "famconv: cannot write %s\n", findings.c_str());
        return 1;
    }
    return 0;
}

#ifdef KG_FAMCONV_FORMS
// Writes the statistic's picture of the window's chart tab; 0 when written.
int SaveStatisticPicture(const StatisticView& view, const std::string& out, int row) {
    const DriverApplication app;
    TStatistikForm form;
    form.ShowView(view);
    return form.SaveTo(out, row) ? 0 : 1;
}
#endif

int RunStatistics(int argc, char** argv) {
    std::vector<std::string> files;
    std::string item, settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--statistics" && i + 1 < argc) item = argv[++i];
        else if (arg == "--settings" && i + 1 < argc) settings = Absolute(argv[++i]);
        else if (arg.rfind("--", 0) != 0) files.push_back(Absolute(arg));
        else return Fail("unknown option " + arg);
    }
    const StatisticCommand* command = FindStatisticCommand(item);
    const int row = files.size() == 2 ? StatisticSaveRowOfExtension(files[1]) : 0;
    if (!command || row == 0)
        return Fail("usage: famconv IN --statistics ITEM OUT.csv|.bmp|.gif|.jpg|.png|.tif [--settings INI]");
#ifndef KG_FAMCONV_FORMS
    if (row != 1) return RunWithForms(argv); // a picture of the window's chart
#endif
    LoadEnglishTexts();
    InitSystemDateFormat();
    DriverSettings driverSettings;
    if (!driverSettings.Load(settings)) {
        std::fprintf(stderr, "famconv: cannot read the settings %s\n", settings.c_str());
        return 1;
    }
    LoadEnglishTexts(); // the settings may name a language; the driver speaks English
    Info = 0;
    Kopie = 0;
    TargetFileName = files[0];
    ShowGedcomReport = 0;
    if (OpenFamily(OpenNamedReplace) == 0) return 1;
    StatisticCount count = CountStatistic(command->kind);
    const int entries = static_cast<int>(count.entries.size());
    const StatisticView view = LayoutStatistic(GetLangText(command->titleKey), GetLangText(command->columnKey),
                                               command->textList, std::move(count.entries), count.total,
                                               count.persons);
    std::printf("total %d persons %d entries %d\n", count.total, count.persons, entries);
    int result = 0;
    if (row == 1) {
        result = WriteStatisticTable(files[1], view) ? 0 : 1;
    }
#ifdef KG_FAMCONV_FORMS
    else {
        result = SaveStatisticPicture(view, files[1], row);
    }
#endif
    if (result != 0) std::fprintf(stderr, "famconv: %s\n", WideToUtf8(GetLangText("ErrorWhileSaving")).c_str());
    return result;
}

// The persons by the REFs of PersonRefs, taken before any sort.
class PersonByRef {
public:
    PersonByRef() {
        int n = 1;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            byRef_[std::to_string(n++)] = p;
            const std::string kept = WideToUtf8(GetTagValue(p->TagTree.get(), "_KGREF"));
            if (!kept.empty()) byRef_.emplace(kept, p);
        }
    }
    TPerson* operator()(const std::string& ref) const {
        const auto it = byRef_.find(ref);
        return it == byRef_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::string, TPerson*> byRef_;
};

// The family of a tool run: English texts, no settings written, IN opened.
bool OpenForTool(const std::string& input, DriverSettings& settings) {
    LoadEnglishTexts();
    InitSystemDateFormat();
    Info = 0;
    Kopie = 0;
    if (!settings.Load({})) return false;
    LoadEnglishTexts();
    TargetFileName = input;
    ShowGedcomReport = 0;
    return OpenFamily(OpenNamedReplace) != 0;
}

bool WriteOutput(const std::string& output, int type) {
    if (type == 0) type = FileTypeOfExtension(output);
    if (type == 0) {
        std::fprintf(stderr, "famconv: files of the type of \"%s\" need --type\n", output.c_str());
        return false;
    }
    TargetFileName = output;
    CurrentFileType = type;
    SaveFileType = PlainType(type);
    return WriteByFileType(false, false) != 0;
}

bool WriteText(const std::string& path, const std::string& text) {
    if (WriteFileAtomic(path, text)) return true;
    std::fprintf(stderr, "famconv: cannot write %s\n", path.c_str());
    return false;
}

int RunTool(int argc, char** argv) {
    std::vector<std::string> files;
    std::string mode, pairsOut, pairsIn, reportOut, personRef, words, deletedOut, ref1, ref2;
    int type = 0, flags = 0, depth = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--duplicates" && more) { mode = "duplicates"; pairsOut = Absolute(argv[++i]); }
        else if (arg == "--merge") mode = "merge";
        else if (arg == "--merge-pairs" && more) pairsIn = Absolute(argv[++i]);
        else if (arg == "--merge-report" && more) reportOut = Absolute(argv[++i]);
        else if (arg == "--group-delete" && more) { mode = "group"; flags = std::atoi(argv[++i]); }
        else if (arg == "--person" && more) personRef = argv[++i];
        else if (arg == "--depth" && more) depth = std::atoi(argv[++i]);
        else if (arg == "--words" && more) words = argv[++i];
        else if (arg == "--deleted" && more) deletedOut = Absolute(argv[++i]);
        else if (arg == "--type" && more) type = std::atoi(argv[++i]);
        else if (arg == "--common-ancestor" && i + 3 < argc) {
            mode = "ancestor";
            ref1 = argv[++i];
            ref2 = argv[++i];
            files.push_back(argv[++i]);
        } else if (arg.rfind("--", 0) != 0) files.push_back(arg);
        else return Fail("unknown option " + arg);
    }
    const std::size_t wanted = mode == "merge" || mode == "group" ? 2 : mode == "ancestor" ? 2 : 1;
    if (mode.empty() || files.size() != wanted || depth < 0 || depth > 999)
        return Fail("usage: famconv IN --duplicates PAIRS.tsv | IN OUT --merge [--merge-pairs FILE] "
                    "[--merge-report REPORT.txt] [--type N] | IN OUT --group-delete FLAGS [--person REF] "
                    "[--depth N] [--words TEXT] [--deleted LIST.tsv] [--type N] | IN --common-ancestor REF1 REF2 OUT.tsv");
    const std::string input = Absolute(files[0]);
    DriverSettings driverSettings;
    if (!OpenForTool(input, driverSettings)) return 1;
    const PersonRefs refs;
    const PersonByRef byRef;

    if (mode == "duplicates") {
        MergePairList list;
        const DuplicateSearch found = FindDuplicatePairs(list);
        std::string out;
        for (int i = 0; i < list.Count(); ++i)
            out += refs(list.MergeFirst[i]) + "\t" + refs(list.MergeSecond[i]) + "\t" +
                   WideToUtf8(list.rows[static_cast<std::size_t>(i)]) + "\n";
        if (!WriteText(pairsOut, out)) return 1;
        std::printf("broken %d\n", found.brokenLinks);
        return 0;
    }
    if (mode == "merge") {
        MergePairList list;
        FindDuplicatePairs(list);
        if (!pairsIn.empty()) {
            std::string bytes;
            if (!ReadWholeFile(pairsIn, bytes)) {
                std::fprintf(stderr, "famconv: cannot read %s\n", pairsIn.c_str());
                return 1;
            }
            std::vector<std::pair<TPerson*, TPerson*>> listed;
            std::size_t at = 0;
            while (at < bytes.size()) {
                std::size_t end = bytes.find('\n', at);
                if (end == std::string::npos) end = bytes.size();
                std::string line = bytes.substr(at, end - at);
                at = end + 1;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.empty()) continue;
                const std::size_t tab = line.find('\t');
                TPerson* a = tab == std::string::npos ? nullptr : byRef(line.substr(0, tab));
                TPerson* b = tab == std::string::npos ? nullptr : byRef(line.substr(tab + 1));
                if (!a || !b) {
                    std::fprintf(stderr, "famconv: no such pair: %s\n", line.c_str());
                    return 1;
                }
                listed.emplace_back(a, b);
            }
            std::vector<bool> found(listed.size(), false);
            for (int i = 0; i < list.Count(); ++i) {
                bool tick = false;
                for (std::size_t j = 0; j < listed.size(); ++j) {
                    const auto& [a, b] = listed[j];
                    if ((list.MergeFirst[i] == a && list.MergeSecond[i] == b) ||
                        (list.MergeFirst[i] == b && list.MergeSecond[i] == a)) {
                        tick = true;
                        found[j] = true;
                    }
                }
                list.ticks[static_cast<std::size_t>(i)] = tick;
            }
            for (std::size_t j = 0; j < listed.size(); ++j) {
                if (found[j]) continue;
                const std::string refused = list.AddByHand(listed[j].first, listed[j].second);
                if (!refused.empty()) std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText(refused)).c_str());
            }
        }
        const MergeResult result = MergeTickedPairs(list);
        if (!reportOut.empty()) {
            bool diskFull = false;
            const int written = WriteReportFile(reportOut, TextReportBytes(MergeReportText(BuildMergeReport())), &diskFull);
            if (written != ReportFileWritten) {
                std::fprintf(stderr, "famconv: %s\n",
                             WideToUtf8(ReportFileFailureText(reportOut, written, diskFull)).c_str());
                return 1;
            }
        }
        std::printf("merged %d\n", result.merged);
        return WriteOutput(Absolute(files[1]), type) ? 0 : 1;
    }
    if (mode == "group") {
        const int criterion = GroupDeleteCriterion(flags);
        ClearPersonRefList();
        if (criterion == GL_SearchWords) {
            if (words.empty()) {
                std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("NoSearchItems")).c_str());
                return 1;
            }
            ClearSearchWords();
            AppendSearchWord(EncodeStoredText(Utf8ToWide(words)));
            CollectBySearch(flags, [](TPerson* p) { return MatchesSearch(p); });
            ClearSearchWords();
        } else if (criterion == GL_Individual) {
            CollectGroup(flags);
        } else {
            TPerson* person = byRef(personRef);
            if (!person) {
                std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("PersonDoesNotExist")).c_str());
                return 1;
            }
            CurrentPerson = person;
            MarkGroup(criterion, person, depth);
            CollectGroup(flags);
        }
        if (!HitList) {
            std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("NoDelPersons")).c_str());
            return 1;
        }
        GroupDeleteQuestion question;
        question.Fill(flags, {Utf8ToWide(words)}, CurrentPerson);
        std::string list;
        for (int i = 0; i < question.persons.Count(); ++i)
            if (question.ticks[static_cast<std::size_t>(i)])
                list += refs(question.persons[i]) + "\t" + WideToUtf8(question.rows[static_cast<std::size_t>(i)]) + "\n";
        DeleteGroup(question, PLauchVerweise != 0);
        if (!deletedOut.empty() && !WriteText(deletedOut, list)) return 1;
        return WriteOutput(Absolute(files[1]), type) ? 0 : 1;
    }
    // The common ancestor.
    TPerson* first = byRef(ref1);
    TPerson* second = byRef(ref2);
    if (!first || !second) {
        std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("PersonDoesNotExist")).c_str());
        return 1;
    }
    TPerson* ancestor = FindCommonAncestor(first, second);
    std::string out = ancestor ? "ancestor\t" + refs(ancestor) + "\n" : "none\n";
    if (ancestor) {
        for (int side = 0; side < 2; ++side) {
            out += side == 0 ? "first" : "second";
            for (TPerson* p : DescentLine(ancestor, GVDistances[side], side == 0 ? first : second))
                out += "\t" + (p ? refs(p) : std::string("..."));
            out += "\n";
        }
        out += "distances\t" + std::to_string(GVDistances[0]) + "\t" + std::to_string(GVDistances[1]) + "\n";
    }
    return WriteText(Absolute(files[1]), out) ? 0 : 1;
}

// The add command with the file dialog answered with path in the row of its
// type (a family file or GEDCOM); the duplicate question after it is not asked.
bool AddFile(const std::string& path) {
    class AddAnswer final : public UiServices {
    public:
        explicit AddAnswer(const std::string& path) : path_(path) {}
        FileDialogResult OpenFileDialog(const FileDialogRequest&) override {
            return {true, path_, FileDialogRowOfType(FileDialogRows(AddFamilyDialog), FileTypeOfExtension(path_))};
        }

    private:
        const std::string& path_;
    } answer(path);
    const int type = FileTypeOfExtension(path);
    if (type != 1 && type != 2) {
        std::fprintf(stderr, "famconv: --add takes a family file (.ahn) or a GEDCOM file (.ged)\n");
        return false;
    }
    const ScopedUiServices installed(answer);
    OpenFileType = 1;
    return OpenFamily(OpenAppend) != 0;
}

// The driver owns the family it opens and frees it on every way out of main:
// read and imported records lie in shared blocks that a leak check does not
// look into, so what they own (kept-line trees, texts changed later) would
// count as lost when the family outlived the run.
// The replace page of the search dialog confirmed with OLD and NEW and the
// hit list not shown first: the program's replace in every person the
// search finds, with the switches of the settings.
void ReplaceInAllPersons(const WideString& search, const WideString& replacement) {
    class NoWindow final : public MainView {
    public:
        void UpdateMenuState() override {}
        void UpdateCaption() override {}
        void UpdatePersonCount() override {}
        void AddToRecentFiles(const std::string&) override {}
        void ShowFamilyInNavigator() override {}
        void HideNavigator() override {}
        bool NavigatorShown() const override { return false; }
        void ClearNavigatorHistory() override {}
        void CloseSplash() override {}
    } window;
    SuchNachFormState state;
    SearchCommandCalls calls;
    calls.showSearchDialog = [&] {
        state.Load();
        state.ReplaceSearchText = search;
        state.ReplaceWithText = replacement;
        state.ShowHitListFirst = false;
        return state.Apply().empty() ? SearchDialogOk : SearchDialogCancel;
    };
    ExecuteSearch(false, state, calls, window);
}

class FamilyClosedAtExit {
public:
    FamilyClosedAtExit() = default;
    FamilyClosedAtExit(const FamilyClosedAtExit&) = delete;
    FamilyClosedAtExit& operator=(const FamilyClosedAtExit&) = delete;
    ~FamilyClosedAtExit() { ClearFamily(); }
};

int RunDriver(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
#ifdef KG_FAMCONV_FORMS
        if (std::string(argv[i]) == "--chart") return RunChart(argc, argv);
#else
        if (std::string(argv[i]) == "--chart") return RunWithForms(argv);
#endif
        if (std::string(argv[i]) == "--list") return RunList(argc, argv);
        if (std::string(argv[i]) == "--check") return RunCheck(argc, argv);
        if (std::string(argv[i]) == "--statistics") return RunStatistics(argc, argv);
        const std::string a = argv[i];
        if (a == "--duplicates" || a == "--merge" || a == "--group-delete" || a == "--common-ancestor")
            return RunTool(argc, argv);
    }
    if (argc == 3 && std::string(argv[1]) == "--lines") {
        LoadEnglishTexts();
        return PrintGedcomLines(argv[2]);
    }
    std::vector<std::string> files;
    int type = 0;
    bool typeGiven = false;
    bool haveOriginator = false;
    std::string originator;
    std::string reportFile;
    std::string settings;
    bool repair = false;
    ListAnswers bookAnswers;
    bool equalize = false;
    bool replace = false;
    WideString replaceOld, replaceNew;
    bool pictureSearch = false;
    std::string pictureFolder;
    std::string added;
    std::string language;
    std::string deleted;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--delete" && i + 1 < argc) {
            deleted = argv[++i];
        } else if (arg == "--language" && i + 1 < argc) {
            language = argv[++i];
        } else if (arg == "--repair") {
            repair = true;
        } else if (arg == "--add" && i + 1 < argc) {
            added = Absolute(argv[++i]);
        } else if (arg == "--title" && i + 1 < argc) {
            bookAnswers.title = Utf8ToWide(argv[++i]);
            bookAnswers.haveTitle = true;
        } else if (arg == "--equalize") {
            equalize = true;
        } else if (arg == "--replace" && i + 2 < argc) {
            replace = true;
            replaceOld = Utf8ToWide(argv[++i]);
            replaceNew = Utf8ToWide(argv[++i]);
        } else if (arg == "--picture-search" && i + 1 < argc) {
            pictureSearch = true;
            pictureFolder = Absolute(argv[++i]);
        } else if (arg == "--settings" && i + 1 < argc) {
            settings = Absolute(argv[++i]);
        } else if (arg == "--report" && i + 1 < argc) {
            reportFile = argv[++i];
        } else if (arg == "--type" && i + 1 < argc) {
            type = std::atoi(argv[++i]);
            typeGiven = true;
        } else if (arg == "--originator" && i + 1 < argc) {
            originator = Unescape(argv[++i]);
            haveOriginator = true;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2 || (typeGiven && type == 0))
        return Fail("usage: famconv INPUT OUTPUT [--type N] [--originator TEXT] [--report FILE] [--add OTHER] [--repair] [--equalize] [--replace OLD NEW] [--picture-search FOLDER] [--title TEXT] [--settings INI] [--language NAME] | famconv --lines FILE");
    const std::string input = Absolute(files[0]);
    const std::string output = Absolute(files[1]);
    LoadEnglishTexts();
    // The locale's date format, as the program takes it at start: imports
    // write dates in it and exports read them back by it.
    InitSystemDateFormat();
    DriverSettings driverSettings;
    if ((repair || equalize || replace || !settings.empty()) && !driverSettings.Load(settings)) {
        std::fprintf(stderr, "famconv: cannot read the settings %s\n", settings.c_str());
        return 1;
    }
    // The headless UI services answer every box with its default button and
    // write its text to standard error.
    // A driver leaves the user's settings alone: no notice whose check box
    // would be written back, no backups of the output.
    Info = 0;
    Kopie = 0;
#ifdef KG_PROGRAM_DIR
    // The shipped files (document types) lie beside the program, not beside this driver.
    SetProgramFolderForTesting(KG_PROGRAM_DIR);
#endif
    if (!language.empty()) {
        LoadLangConstants(language);
        if (LangConstants.empty()) return Fail("no language file " + language);
        CurrentLangName = language;
    }
    // The properties dialog that GEDCOM asks for when there is no originator:
    // the one given on the command line, if any.
    class OriginatorHooks final : public FileCommandHooks {
    public:
        OriginatorHooks(bool given, const std::string& text) : given_(given), text_(text) {}
        bool FileProperties() override {
            if (!given_) return false;
            OriginatorText = text_;
            return true;
        }

    private:
        bool given_;
        const std::string& text_;
    } hooks(haveOriginator, originator);
    // The family book's rows, options and export, as the program installs them.
    FamilyBookHooks bookHooks(hooks);
    const ScopedFileCommandHooks installed(bookHooks);
    const ScopedReportDialogs bookDialogs(bookAnswers);

    if (type == 0) type = FileTypeOfExtension(output);
    if (type == 0) return Fail("files of the type of \"" + output + "\" need --type");

    TargetFileName = input;
    // The import's own windows stay shut: no report window, no notice.
    ShowGedcomReport = 0;
    if (OpenFamily(OpenNamedReplace) == 0) return 1;
    if (!added.empty() && !AddFile(added)) return 1;
    if (!reportFile.empty() && !SaveImportReportFile(reportFile, ImportReport)) return 1;
    if (!deleted.empty()) {
        // The sheet's deletion, its question answered Yes, removing references as by default.
        TPerson* person = FindPersonByRef(deleted);
        if (!person) {
            std::fprintf(stderr, "%s\n", WideToUtf8(GetLangText("PersonDoesNotExist")).c_str());
            return 1;
        }
        DeletePersonEx(person, true);
    }
    if (repair) {
        SexQuestions cancel;
        const RepairRun run = RepairFamily(cancel, PlausiOptions::FromSettings());
        std::printf("corrections %d passes %d\n", run.corrections, run.passes);
    }
    if (equalize) {
        // The options as the dialog loads them; the file is only read.
        const EqualizerOptions options = LoadEqualizerOptions(ProfileIniFile(settings), EqualizerOptions{});
        std::printf("modified %d\n", EqualizeData(options).changed ? 1 : 0);
    }
    if (replace) ReplaceInAllPersons(replaceOld, replaceNew);
    if (pictureSearch) {
        const PictureSearchResult found = SearchPictures(pictureFolder);
        if (found.Found() > 0) SetModified(true);
        std::printf("found %d\n", found.Found());
    }
    TargetFileName = output;
    CurrentFileType = type;
    SaveFileType = PlainType(type);
    if ((type == 4 || type == 6 || type == 7) && !FileHooks().FamilyBookOptions(type)) return 1;
    if (WriteByFileType(false, false) == 0) return 1;
    // What the export left out goes into the report as the program shows it.
    if (!reportFile.empty() && !LastExportNotWrittenText().empty() &&
        !SaveImportReportFile(reportFile, ImportReport, LastExportNotWrittenText()))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__) || defined(KG_FAMCONV_FORMS)
    const FamilyClosedAtExit familyClosed;
    return RunDriver(argc, argv);
#else
    const int code = RunDriver(argc, argv);
    // Every file is written and closed by now: freeing the family and running
    // the libraries' exit handlers would only touch pages to give back memory
    // the system takes back anyway. The leak check's build frees it all.
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}
