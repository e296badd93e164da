#include "reports/ui/FormReportDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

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

bool FormReportDialogs::AskFamilyBookOptions(int type, WideString& title) {
    if (HTMLOptionenForm == nullptr) return ReportDialogs::AskFamilyBookOptions(type, title);
    THTMLOptionenForm& form = *HTMLOptionenForm;
    form.Bildausgabe->setVisible(type == 6 || type == 7);
    form.Datenschutz->setVisible(true);
    form.DatenschutzOptionen->setVisible(true);
    const bool ok = AskHtmlTitle(title);
    form.Bildausgabe->setVisible(false);
    form.Datenschutz->setVisible(false);
    form.DatenschutzOptionen->setVisible(false);
    return ok;
}

std::string FormReportDialogs::ChooseCssFile(const std::string& targetPath) { return ::ChooseCssFile(targetPath); }
