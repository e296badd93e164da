#include "reports/ui/FormReportDialogs.h"

#include <QLineEdit>

#include "platform/QtStrings.h"
#include "reports/ui/CSSSelectForm.h"
#include "reports/ui/HTMLOptionenForm.h"

bool FormReportDialogs::AskHtmlTitle(WideString& title) {
    if (HTMLOptionenForm == nullptr) return ReportDialogs::AskHtmlTitle(title);
    HTMLOptionenForm->HTMLTitel->setText(ToQString(title));
    if (HTMLOptionenForm->ShowModal() != 1) return false;
    title = ToWide(HTMLOptionenForm->HTMLTitel->text());
    return true;
}

std::string FormReportDialogs::ChooseCssFile(const std::string& targetPath) { return ::ChooseCssFile(targetPath); }
