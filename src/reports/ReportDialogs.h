#pragma once
// What the headless reports ask of the report forms: the HTML title dialog
// and the style-sheet choice. The defaults answer as if no form were there: the
// prefilled title is kept, no style sheet is used. The program's entry
// installs the forms' answers; tests and drivers install their own.

#include <string>

#include "platform/Seam.h"
#include "platform/WideString.h"

class ReportDialogs {
public:
    virtual ~ReportDialogs() = default;
    // The HTML options dialog with title prefilled; false when cancelled.
    virtual bool AskHtmlTitle(WideString& title) {
        (void)title;
        return true;
    }
    // The HTML options dialog before a family book of type 3, 4, 6 or 7, with
    // the title prefilled and the family book's switches shown (the help
    // project, which has no title or colours, shows its privacy switch
    // alone); false when cancelled.
    virtual bool AskFamilyBookOptions(int type, WideString& title) {
        (void)type;
        (void)title;
        return true;
    }
    // The style sheet for an HTML file at targetPath: a file name without
    // folder, or empty for none.
    virtual std::string ChooseCssFile(const std::string& targetPath) {
        (void)targetPath;
        return {};
    }
};

ReportDialogs& ReportDialogsInUse();

using ScopedReportDialogs = Seam<ReportDialogs>::Scoped;
