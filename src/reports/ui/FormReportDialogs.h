#pragma once
// The reports' dialog seam answered by the report forms: the HTML options
// dialog for the title and the style-sheet choice. While a form does not
// exist, it answers as the seam's default.

#include "reports/ReportDialogs.h"

class FormReportDialogs : public ReportDialogs {
public:
    bool AskHtmlTitle(WideString& title) override;
    // Shows the pictures switch for the web sites and the privacy switches
    // for every variant, and hides them again afterwards; for the help
    // project only the privacy switches, under a caption of its own.
    bool AskFamilyBookOptions(int type, WideString& title) override;
    std::string ChooseCssFile(const std::string& targetPath) override;
};
