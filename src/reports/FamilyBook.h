#pragma once
// The family book: the whole family, one entry per person, as a help project
// (type 3: project file and RTF topic file with bitmaps beside it), one HTML
// page with an A-Z index (4), or a web site of a start page and one page per
// person in a folder named after it (6, and 7 in a plainer layout).
//
// WriteFamilyBook takes its options as a snapshot, asks nothing and shows
// nothing: it sorts FamilyList by display name, numbers the persons 1, 2, 3
// in that order (TPerson::WorkNumber; the order and numbers stay), writes and
// says what failed. Every file is written whole or not at all: under a
// temporary name renamed on success. The start page (the project file) is
// replaced last, so a failed run leaves the previous one whole; a successful
// web site leaves in its folder no page or picture copy ("ab12.htm",
// "ab12-...") that it did not write. Picture copies and bitmaps are named
// after their page ("ab12-1-name.jpg", "page00012-1.bmp"); bitmaps lie beside
// the project.
//
// ExportFamilyBook is the command of the save road: style sheet, progress,
// messages ("CouldNotOpenFile", "ProblemWhileSaving" naming the failing file).

#include <ctime>
#include <string>
#include <vector>

#include "reports/ReportFormats.h"
#include "files/FileCommandHooks.h"
#include "platform/WideString.h"
#include "reports/FamilyBookEntry.h"

struct TPerson;

struct FamilyBookOptions {
    int variant = 4;
    FamilyBookEntryOptions entry;
    bool pictures = true;            // HTMLPics (web sites)
    int htmlColors[6] = {0xFFFFFF, 0x000000, 0xEE0000, 0xEE0000, 0x8B1A55, 0x0000CC};
    int htmlFont = 0;                // 0 Roman, 1 Sans Serif, 2 Courier
    std::string cssFileName;         // beside the start page; empty: inline style
    WideString title;                // HTMLTitel
    WideString listFontName = u"Arial";
    int fontSize = 10;               // points; 10 for a size that is no number
    bool replaceNewlines = false;    // line breaks in texts written ", "
    std::string originator;          // stored lines
    std::string familyFileName;      // CurrentFamilyFileName
    WideString today;                // for "$DATUM" and "$DATE"
    std::tm now{};                   // local time of the HTML comment
    // Language texts.
    WideString madeWith, backToStartpage, navigateHint, helpFileMadeWith;
    WideString helpTitlePage = u"Titelseite", helpTitleKeyword = u"Titel"; // the help project's title topic
    WideString helpFindButton = u"&Suche"; // the help project's search button
    GeneratorCommentTexts comment; // the HTML heads' note
    WideString fatherLabel, motherLabel, broSisLabel, childrenLabel;

    // The settings, the language file, the family's globals; the title given.
    static FamilyBookOptions FromSettings(int variant, const WideString& title);
};

struct FamilyBookResult {
    bool written = false;
    bool openFailed = false;    // a file could not be created ("CouldNotOpenFile")
    bool diskFull = false;
    std::string failedFile;     // the file that failed
    bool busy = false;          // another export writes into the site folder (failedFile)
    bool folderMoved = false;   // the site folder (failedFile) was moved away during the export
    bool outOfMemory = false;   // the memory ran out (failedFile: the start page)
    int entries = 0;            // persons written
    // Files left in the site's old folder that a file of the same name in the
    // site kept out: where they are.
    std::vector<std::string> keptFiles;
    // Folders that killed exports into the site left and whose changes could
    // not be undone: they stay as they are, written or not.
    std::vector<std::string> leftUndone;
};

// Writes the family book of FamilyList under target.
FamilyBookResult WriteFamilyBook(const std::string& target, const FamilyBookOptions& options);

// The person folder of a web site: the start page's path without its last extension.
std::string FamilyBookFolder(const std::string& startPage);

// The command: 1 when the family book of the type was written to
// TargetFileName, else 0 after the message. Title: HTMLTitel of the options
// dialog. For types 4 and 6 the style sheet is chosen first.
int ExportFamilyBook(int type, const WideString& title);

// The save dialog's rows of the family book.
std::vector<FileDialogRow> FamilyBookDialogRows();

// The family book's part of the file commands' hooks; everything else goes to
// the hooks given (the forms', or a driver's). The HTML options dialog is
// asked through ReportDialogsInUse().
class FamilyBookHooks : public FileCommandHooks {
public:
    explicit FamilyBookHooks(FileCommandHooks& others) : others_(others) {}
    std::vector<FileDialogRow> FamilyBookRows() override { return FamilyBookDialogRows(); }
    bool FamilyBookOptions(int type) override;
    int ExportFamilyBook(int type) override;
    bool FileProperties() override { return others_.FileProperties(); }
    bool ShowImportReport() override { return others_.ShowImportReport(); }

private:
    FileCommandHooks& others_;
    WideString title_;
    bool titleSet_ = false;
};
