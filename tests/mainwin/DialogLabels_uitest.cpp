// Every dialog of the program, laid out offscreen at its minimum size in each
// shipped language: no label, check box or radio button shows less than its
// whole text.
#include "FrameUiTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextDocument>

#include <functional>
#include <string>
#include <vector>

#include "app/ui/FormTranslation.h"
#include "app/ui/InfoForm.h"
#include "app/ui/OptionenForm.h"
#include "app/ui/TBAnpassenForm.h"
#include "charts/ui/BildgroesseForm.h"
#include "charts/ui/FormatForm.h"
#include "charts/ui/PosterdruckForm.h"
#include "charts/ui/PrintDialogForm.h"
#include "editing/ui/BlattForm.h"
#include "editing/ui/ElternForm.h"
#include "editing/ui/KalenderForm.h"
#include "editing/ui/KinderForm.h"
#include "editing/ui/PicViewForm.h"
#include "files/ui/EigenschaftenForm.h"
#include "files/ui/GedcomFehlerForm.h"
#include "mainwin/ui/PersSuche1Form.h"
#include "mainwin/ui/PersSuche2Form.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonenAuswahlForm.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "mainwin/ui/SuchNachForm.h"
#include "mainwin/ui/SuchlisteForm.h"
#include "reports/ui/CSSSelectForm.h"
#include "reports/ui/HTMLOptionenForm.h"
#include "tools/ui/GeschlechterForm.h"
#include "tools/ui/PlausiForm.h"

namespace {

using kgtest::FrameUiTest;

std::string Name(const QWidget* w) { return w->objectName().toStdString(); }

// What a label needs for its text, inside its contents less its margin and indent.
bool LabelFits(const QLabel& label, std::string& why) {
    // Compares the space the text needs with the space the label has.
    const QString text = label.text();
    // Empty, pixmap and rich-text labels are not measured, because plain-text font metrics cannot
    // size them.
    if (text.isEmpty() || !label.pixmap().isNull() || Qt::mightBeRichText(text)) return true;
    // The room is the contents rectangle shrunk by the margin on every side. A negative indent is
    // treated as none.
    QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const int indent = label.indent() > 0 ? label.indent() : 0;
    room.adjust(indent, 0, 0, 0);
    // TextShowMnemonic measures "&File" as displayed, without the ampersand. Word wrap lets the
    // bounding rectangle grow in height instead of width.
    const int flags = int(label.alignment()) | Qt::TextShowMnemonic | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = label.fontMetrics().boundingRect(room, flags, text);
    if (needed.width() <= room.width() && needed.height() <= room.height()) return true;
    // Reported as, for example, "needs 120x32, has 100x16".
    why = "needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", has " +
          std::to_string(room.width()) + "x" + std::to_string(room.height());
    return false;
}

// A check box or radio button shows its indicator and its text in one line.
bool ButtonFits(const QAbstractButton& button, std::string& why) {
    if (button.text().isEmpty()) return true;
    const QSize needed = button.sizeHint();
    // A button fits when it is at least as wide as its size hint, which includes the indicator,
    // and at least one text line high.
    if (button.width() >= needed.width() && button.height() >= button.fontMetrics().height()) return true;
    why = "needs " + std::to_string(needed.width()) + ", has " + std::to_string(button.width());
    return false;
}

// Checks visible labels, check boxes and radio buttons of the dialog. Each entry reads
// dialog/widget "text" followed by the reason.
void CollectClipped(QDialog& dialog, std::vector<std::string>& clipped) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        std::string why;
        if (label->isVisibleTo(&dialog) && !LabelFits(*label, why))
            clipped.push_back(Name(&dialog) + "/" + Name(label) + " \"" + label->text().toStdString() + "\" " + why);
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // Push buttons and other buttons are skipped; only check boxes and radio buttons are
        // measured.
        if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) continue;
        std::string why;
        if (button->isVisibleTo(&dialog) && !ButtonFits(*button, why))
            clipped.push_back(Name(&dialog) + "/" + Name(button) + " \"" + button->text().toStdString() + "\" " + why);
    }
}

// The dialog at the smallest size its layout allows, each page of its tab
// controls in turn.
std::vector<std::string> ClippedTexts(QDialog& dialog) {
    std::vector<std::string> clipped;
    // Shown and laid out first so the widget geometry is real before it is measured.
    dialog.show();
    if (dialog.layout()) dialog.layout()->activate();
    // The smallest size is the larger of the dialog's minimum size and its layout's minimum hint,
    // dimension by dimension.
    dialog.resize(dialog.minimumSize().expandedTo(dialog.minimumSizeHint()));
    QApplication::processEvents();
    std::vector<QTabWidget*> tabs;
    // Tab controls are gathered up front. Only those visible in the dialog are paged through,
    // since hidden pages are measured only once shown.
    for (QTabWidget* t : dialog.findChildren<QTabWidget*>())
        if (t->isVisibleTo(&dialog)) tabs.push_back(t);
    // The first pass covers every tab control's current page; then each visible page of each
    // control is brought up and measured.
    CollectClipped(dialog, clipped);
    for (QTabWidget* t : tabs) {
        const int shown = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i)) continue;
            t->setCurrentIndex(i);
            QApplication::processEvents();
            CollectClipped(dialog, clipped);
        }
        // Puts back the page that was showing before.
        t->setCurrentIndex(shown);
    }
    dialog.hide();
    // Widgets outside the tab pages are measured in every pass. Sorting and removing duplicates
    // reports each clipped text once.
    std::sort(clipped.begin(), clipped.end());
    clipped.erase(std::unique(clipped.begin(), clipped.end()), clipped.end());
    return clipped;
}

class DialogLabelsTest : public FrameUiTest {
protected:
    void TearDown() override {
        // Settings are loaded again before the base tear-down, after the language switches of the
        // test.
        LoadSettings();
        FrameUiTest::TearDown();
        // The forms are gone: later tests must not find them through the globals.
        InfoForm = nullptr;
        OptionenForm = nullptr;
        TBAnpassenForm = nullptr;
        SuchNachForm = nullptr;
        PersSuche1Form = nullptr;
        PersSuche2Form = nullptr;
        PersSuche3Form = nullptr;
        BlattForm = nullptr;
        SuchlisteForm = nullptr;
        KinderForm = nullptr;
        ElternForm = nullptr;
        EigenschaftenForm = nullptr;
        PersonenAuswahlForm = nullptr;
        PlausiForm = nullptr;
        GeschlechterForm = nullptr;
        GedcomFehlerForm = nullptr;
        PersonenAuswahlForm2 = nullptr;
        PicViewForm = nullptr;
        KalenderForm = nullptr;
        HTMLOptionenForm = nullptr;
        CSSSelectForm = nullptr;
        BildgroesseForm = nullptr;
        FormatForm = nullptr;
        PrintDialogForm = nullptr;
        PosterdruckForm = nullptr;
    }
};

TEST_F(DialogLabelsTest, NoTextIsClippedAtTheSmallestSizeInAnyLanguage) {
    LoadSettings();
    CreateAppForm(InfoForm);
    CreateAppForm(OptionenForm);
    CreateAppForm(TBAnpassenForm);
    CreateAppForm(SuchNachForm);
    CreateAppForm(PersSuche1Form);
    CreateAppForm(PersSuche2Form);
    CreateAppForm(PersSuche3Form);
    CreateAppForm(BlattForm);
    CreateAppForm(SuchlisteForm);
    CreateAppForm(KinderForm);
    CreateAppForm(ElternForm);
    CreateAppForm(EigenschaftenForm);
    CreateAppForm(PersonenAuswahlForm);
    CreateAppForm(PlausiForm);
    CreateAppForm(GeschlechterForm);
    CreateAppForm(GedcomFehlerForm);
    CreateAppForm(PersonenAuswahlForm2);
    CreateAppForm(PicViewForm);
    CreateAppForm(KalenderForm);
    CreateAppForm(HTMLOptionenForm);
    CreateAppForm(CSSSelectForm);
    CreateAppForm(BildgroesseForm);
    CreateAppForm(FormatForm);
    CreateAppForm(PrintDialogForm);
    CreateAppForm(PosterdruckForm);
    // Each language is copied into place and applied, then every dialog is measured at its
    // smallest size.
    for (const char* lang : {"English", "Deutsch"}) {
        SCOPED_TRACE(lang);
        CopyShippedLang(lang);
        ApplyLanguage(lang);
        std::vector<std::string> clipped;
        int dialogs = 0;
        for (QWidget* form : AppForms()) {
            auto* dialog = qobject_cast<QDialog*>(form);
            if (!dialog) continue;
            ++dialogs;
            for (std::string& c : ClippedTexts(*dialog)) clipped.push_back(std::move(c));
        }
        // Each of the 25 forms created above must be counted as a dialog.
        EXPECT_EQ(dialogs, 25);
        // All clipped texts are printed together when the list is not empty.
        EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
    }
}

} // namespace
