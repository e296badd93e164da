/*
 * Answers the report dialog questions with the HTML options form and the style-sheet dialog,
 * falling back to the ReportDialogs defaults while the HTML form is missing. AskFamilyBookOptions
 * reshapes the shared HTML form for one call to AskHtmlTitle and restores it afterwards.
 */
#include "reports/ui/FormReportDialogs.h"

#include <algorithm>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/Language.h"
#include "platform/QtStrings.h"
#include "reports/ui/CSSSelectForm.h"
#include "reports/ui/HTMLOptionenForm.h"

bool FormReportDialogs::AskHtmlTitle(WideString& title) {
    if (HTMLOptionenForm == nullptr) return ReportDialogs::AskHtmlTitle(title);
    HTMLOptionenForm->HTMLTitel->setText(ToQString(title));
    // Any result but 1 leaves the caller's title untouched.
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
    // The help project has no heading and no page colours to choose.
    const bool help = type == 3;
    // Caption, minimum width and size are saved so the form looks as before for the next caller,
    // the report lists included.
    const QString caption = form.windowTitle();
    const int minimumWidth = form.minimumWidth();
    const QSize size = form.size();
    if (help) {
        form.setWindowTitle(ToQString(GetLangText("HelpProjectOptions")));
        // The small form is as wide as its caption, which the title bar would cut.
        form.setMinimumWidth(std::max(minimumWidth, form.fontMetrics().horizontalAdvance(form.windowTitle()) + 160));
    }
    form.TitelGroupBox->setVisible(!help);
    form.PageControl1->setVisible(!help);
    if (help) form.adjustSize();
    const bool ok = AskHtmlTitle(title);
    form.setWindowTitle(caption);
    form.setMinimumWidth(minimumWidth);
    form.TitelGroupBox->setVisible(true);
    form.PageControl1->setVisible(true);
    // The minimum width is restored before the size, so the saved size is not held wider by the
    // help caption's minimum.
    form.resize(size);
    form.Bildausgabe->setVisible(false);
    form.Datenschutz->setVisible(false);
    form.DatenschutzOptionen->setVisible(false);
    return ok;
}

// The global qualifier is needed: unqualified, the name would find this member and call itself.
std::string FormReportDialogs::ChooseCssFile(const std::string& targetPath) { return ::ChooseCssFile(targetPath); }
