/*
 * Turns the settings, language texts and family globals into a FamilyBookOptions snapshot, and
 * runs the family book export from that snapshot. ExportFamilyBook builds the snapshot and, for
 * types 4 and 6, lets the user pick a style sheet. It then calls WriteFamilyBook under a wait
 * cursor and progress window and turns the returned FamilyBookResult into messages.
 * WriteFamilyBook sorts and numbers the persons, then hands the first one to the help project
 * writer or the HTML writer. FamilyBookHooks carries the title from the options dialog over to the
 * next export only.
 */
#include "reports/FamilyBook.h"

#include "app/Language.h"
#include "app/Progress.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "model/Dates.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "platform/FileOps.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/UiServices.h"
#include "reports/FamilyBookWriters.h"
#include "reports/HtmlStyle.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportWriter.h"

FamilyBookOptions FamilyBookOptions::FromSettings(int variant, const WideString& title) {
    FamilyBookOptions options;
    options.variant = variant;
    // The privacy switch of the entries comes from HTMLDatenschutz; any nonzero value turns it on.
    options.entry = FamilyBookEntryOptions::FromSettings(variant, HTMLDatenschutz != 0);
    options.pictures = HTMLPics != 0;
    const int colors[6] = {HTMLColor, HTMLColor1, HTMLColor2, HTMLColor3, HTMLColor4, HTMLColor5};
    for (int i = 0; i < 6; ++i) options.htmlColors[i] = colors[i];
    // Only 0, 1 and 2 name a font; any other stored value falls back to 0.
    options.htmlFont = HTMLFont >= 0 && HTMLFont <= 2 ? HTMLFont : 0;
    options.title = title;
    // An empty stored font name keeps the default Arial.
    if (!TextModuleStrings[10].empty()) options.listFontName = StoredToWide(TextModuleStrings[10].c_str());
    options.fontSize = ListFontSize(TextModuleStrings[11]);
    options.replaceNewlines = ReplaceNewlines != 0;
    options.originator = OriginatorText;
    options.familyFileName = CurrentFamilyFileName;
    const CalendarDate today = Today();
    // today is the locale date text that fills the date placeholders; now is the local clock time
    // for the HTML comment, read separately.
    options.today = Utf8ToWide(LocaleDateToText(today.year, today.month, today.day));
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &options.now);
    options.madeWith = GetLangText("MadeWith");
    options.backToStartpage = GetLangText("BackToStartpage");
    options.navigateHint = GetLangText("NavigateHint");
    options.helpFileMadeWith = GetLangText("HelpFileMadeWith");
    options.helpTitlePage = GetLangText("HelpTitlePage");
    options.helpTitleKeyword = GetLangText("HelpTitleKeyword");
    options.helpFindButton = GetLangText("HelpFindButton");
    options.comment = GeneratorCommentTexts::FromLanguage();
    options.fatherLabel = GetLangText("Father");
    options.motherLabel = GetLangText("Mother");
    options.broSisLabel = GetLangText("BroSis");
    options.childrenLabel = GetLangText("Children");
    return options;
}

std::string FamilyBookFolder(const std::string& startPage) {
    return FolderPart(startPage) + FileNameWithoutExt(startPage);
}

namespace familybook {

std::vector<WideString> OriginatorLines(const FamilyBookOptions& options) {
    std::vector<WideString> lines;
    // Lines are read by their 1-based index up to CountTextLines; each gets the snapshot's date in
    // its placeholders before it becomes report text.
    const int count = CountTextLines(options.originator.c_str());
    for (int i = 1; i <= count; ++i)
        lines.push_back(ReportText(ReplaceDatePlaceholders(GetTextLineW(options.originator.c_str(), i), options.today)));
    return lines;
}

} // namespace familybook

FamilyBookResult WriteFamilyBook(const std::string& target, const FamilyBookOptions& options) {
    // List order is display-name order from here on, and the numbers follow it.
    SortPersonList();
    // The sort leaves FamilyList at the end: the writers start from here.
    // Its collected chain spares a walk back and one along the sorted links.
    const std::vector<TPerson*>& persons = CollectedChain(FamilyList);
    // An empty family hands the writers a null first person.
    TPerson* const first = persons.empty() ? nullptr : persons.front();
    std::int64_t number = 0;
    // Numbers run 1 to n in sorted order, so a page or anchor number such as 12 is the person's
    // place in the sorted list.
    for (TPerson* p : persons) p->WorkNumber = ++number;
    SetProgressCount(static_cast<int>(number + 1));
    // Every picture is looked for in the same few folders: each is listed once.
    const ScopedFolderListings listings;
    // Variant 3 is the help project; types 4, 6 and 7 all go to the HTML writer.
    if (options.variant == 3) return familybook::WriteHelpProject(target, options, first);
    return familybook::WriteHtmlBook(target, options, first);
}

int ExportFamilyBook(int type, const WideString& title) {
    // Type 7 is accepted here although the save dialog rows offer only 3, 4 and 6.
    if (type != 3 && type != 4 && type != 6 && type != 7) return 0;
    const std::string target = TargetFileName;
    // The global is reset on every run, so types 3 and 7 never carry a sheet chosen for an earlier
    // export.
    CssFileName.clear();
    FamilyBookOptions options = FamilyBookOptions::FromSettings(type, title);
    // The options are built before this choice, so the chosen sheet is copied into them
    // afterwards.
    if (type == 4 || type == 6) CssFileName = ReportDialogsInUse().ChooseCssFile(target);
    options.cssFileName = CssFileName;
    FamilyBookResult result;
    {
        // The wait cursor and the progress window end with this block, before any message box
        // appears.
        ScopedWaitCursor hourglass;
        ProgressSetCaption(GetLangText("SaveFile"));
        ProgressShow();
        result = WriteFamilyBook(target, options);
        ProgressClose();
    }
    // Joins the stored paths one per line, decoded for display.
    const auto lines = [](const std::vector<std::string>& paths) {
        WideString files;
        for (const std::string& path : paths) {
            if (!files.empty()) files += u'\n';
            files += DecodeStoredText(path);
        }
        return files;
    };
    // Folders left undone are reported whether this run succeeded or failed.
    if (!result.leftUndone.empty())
        ShowMessageBox(FormatLangTextS("SiteUndoLeft", lines(result.leftUndone)), MB_OK | MB_ICONEXCLAMATION);
    if (result.written) {
        if (!result.keptFiles.empty())
            ShowMessageBox(FormatLangTextS("SiteFilesKept", lines(result.keptFiles)), MB_OK | MB_ICONASTERISK);
        return 1;
    }
    const WideString file = DecodeStoredText(result.failedFile);
    WideString text;
    // Only one cause is shown, in this order: busy folder, moved folder, memory, then open or save
    // failure.
    if (result.busy) {
        text = FormatLangTextS("SiteFolderBusy", file);
    } else if (result.folderMoved) {
        text = FormatLangTextS("SiteFolderMoved", file);
    } else if (result.outOfMemory) {
        text = FormatLangTextS("NotEnoughMemoryToWrite", file);
    } else {
        text = FormatLangTextS(result.openFailed ? "CouldNotOpenFile" : "ProblemWhileSaving", file);
        // The full-drive hint is added when the writer reported it or when the failed file's drive
        // is full now.
        if (result.diskFull || DriveOfPathIsFull(result.failedFile)) text += u"\n\n" + GetLangText("DriveIsFull");
    }
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

std::vector<FileDialogRow> FamilyBookDialogRows() {
    return {{LANG_KEY("HelpBookFilter"), 3, ".hpj"},
            {LANG_KEY("HtmlBookFilter"), 4, ".htm"},
            {LANG_KEY("SiteBookFilter"), 6, ".htm"}};
}

bool FamilyBookHooks::FamilyBookOptions(int type) {
    WideString title = GetLangText("MyFamily");
    // A cancelled dialog leaves any earlier title and flag as they were.
    if (!ReportDialogsInUse().AskFamilyBookOptions(type, title)) return false;
    title_ = title;
    titleSet_ = true;
    return true;
}

int FamilyBookHooks::ExportFamilyBook(int type) {
    // A dialog title serves one export only; a later export without the dialog falls back to
    // MyFamily.
    const WideString title = titleSet_ ? title_ : GetLangText("MyFamily");
    titleSet_ = false;
    return ::ExportFamilyBook(type, title);
}
