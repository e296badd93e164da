/*
 * Builds the two dialogs of the common-ancestor command. TGVAuswahlForm lets the user type or pick
 * two persons. On show it fills a surname-first name list of the family, cached until
 * FamilyGeneration or FamilyList changes, and hands it to both lookup edits. OK matches the typed
 * texts case-insensitively against that list and sets FirstPerson and SecondPerson unless a pick
 * already set them. TGemVorfahrForm places the ancestor panel above two columns of eight panels
 * joined by connector lines and fills them on show from FirstAncestorColumn and
 * SecondAncestorColumn. Clicking a filled panel makes its person current and closes the dialog
 * with 1.
 */
#include "tools/ui/AncestorForms.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "controls/ui/TntLookupEdit.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/Relations.h"
#include "platform/Colors.h"
#include "platform/MessageBox.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "tools/CommonAncestor.h"
#include "tools/ToolsHost.h"

TGVAuswahlForm* GVAuswahlForm = nullptr;
TGemVorfahrForm* GemVorfahrForm = nullptr;

namespace {

// Qt's case-insensitive comparison, so a typed name matches a list entry that differs from it only
// in letter case.
bool SameNoCase(const WideString& a, const QString& b) { return ToQString(a).compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// ---- Two persons -----------------------------------------------------------------

TGVAuswahlForm::TGVAuswahlForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "GVAuswahlForm", QStringLiteral("Gemeinsamer Vorfahr"));
    resize(420, 190);
    // Builds one group box holding the lookup edit, which takes the spare width, and a "..."
    // button that opens the person pick.
    auto group = [this](QGroupBox*& box, const char* name, const QString& caption, TTntLookupEdit*& edit,
                        const char* editName, QPushButton*& button, const char* buttonName) {
        box = NamedWidget(new QGroupBox(caption, this), name);
        edit = NamedWidget(new TTntLookupEdit(box), editName);
        button = NamedWidget(new QPushButton(QStringLiteral("..."), box), buttonName);
        auto* row = new QHBoxLayout(box);
        row->addWidget(edit, 1);
        row->addWidget(button);
    };
    group(PersonGroup1, "PersonGroup1", QStringLiteral("1. Person (Name, Vorname)"), LEPerson1, "LEPerson1",
          SelectAhnPath, "SelectAhnPath");
    group(PersonGroup2, "PersonGroup2", QStringLiteral("2. Person (Name, Vorname)"), LEPerson2, "LEPerson2", Button1,
          "Button1");
    OK = NamedWidget(new QPushButton(QStringLiteral("&OK"), this), "OK");
    OK->setDefault(true);
    Abbruch = NamedWidget(new QPushButton(QStringLiteral("&Abbrechen"), this), "Abbruch");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PersonGroup1);
    layout->addWidget(PersonGroup2);
    layout->addLayout(buttons);
    // The two edits forget a picked person in different ways: the first on focus-in through
    // eventFilter, the second on any user edit.
    LEPerson1->installEventFilter(this);
    // Typing in the second edit forgets a picked second person, so OK resolves it from the typed
    // text.
    connect(LEPerson2, &QLineEdit::textEdited, this, [this] { SecondPerson = nullptr; });
    connect(SelectAhnPath, &QPushButton::clicked, this, [this] { SelectAhnPathClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    // Abbrechen ends with 2, the result that callers treat as cancelled.
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
}

void TGVAuswahlForm::FormCreate() { FormCreateConventions(this); }

bool TGVAuswahlForm::eventFilter(QObject* watched, QEvent* event) {
    // Entering the first edit: the typed name decides again.
    if (watched == LEPerson1 && event->type() == QEvent::FocusIn) FirstPerson = nullptr;
    return QDialog::eventFilter(watched, event);
}

void TGVAuswahlForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TGVAuswahlForm::hideEvent(QHideEvent* event) {
    // The edits receive the address of names_ on show and lose it on hide, so no edit refers to
    // names_ while it is rebuilt on a later show.
    FormClose();
    QDialog::hideEvent(event);
}

void TGVAuswahlForm::FormShow() {
    FormShowConventions(this);
    // The names stay from the last show while the family is unchanged.
    if (!namesMade_ || namesGeneration_ != FamilyGeneration || namesAnchor_ != FamilyList) {
        names_.clear();
        persons_.Clear();
        // names_ and persons_ grow in step, so index i means the same person in both; Find, Pick
        // and OKClick rely on this.
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            AppendSurnameFirstW(names_.emplace_back(), p);
            persons_.Add(p);
        }
        namesMade_ = true;
        namesGeneration_ = FamilyGeneration;
        namesAnchor_ = FamilyList;
    }
    // Each show starts empty: the texts and both picked persons from an earlier run never carry
    // over.
    LEPerson1->clear();
    LEPerson2->clear();
    LEPerson1->SetStringList(&names_);
    LEPerson2->SetStringList(&names_);
    LEPerson1->setFocus();
    FirstPerson = nullptr;
    SecondPerson = nullptr;
}

void TGVAuswahlForm::FormClose() {
    LEPerson1->SetStringList(nullptr);
    LEPerson2->SetStringList(nullptr);
}

int TGVAuswahlForm::Find(const QString& text) const {
    // A linear search where the first match wins; with two persons of the same name, the one
    // earlier in list order is taken unless it was picked with the button.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (SameNoCase(names_[i], text)) return static_cast<int>(i);
    return -1;
}

void TGVAuswahlForm::Pick(bool first) {
    TPerson* chosen = nullptr;
    // The host's pick dialog; a cancelled pick leaves the edit and the stored person untouched.
    if (ToolsHostInUse().PickPerson("CommonAncestor", first ? "FirstPerson" : "SecondPerson", chosen) != 1) return;
    const int at = persons_.IndexOf(chosen);
    // setText does not emit textEdited, so a pick written into the second edit is not cleared by
    // its textEdited handler. A person missing from persons_ is still stored, while the edit keeps
    // its old text.
    if (at >= 0) (first ? LEPerson1 : LEPerson2)->setText(ToQString(names_[static_cast<std::size_t>(at)]));
    (first ? FirstPerson : SecondPerson) = chosen;
}

void TGVAuswahlForm::SelectAhnPathClick() { Pick(true); }

void TGVAuswahlForm::Button1Click() { Pick(false); }

void TGVAuswahlForm::OKClick() {
    // Both texts are looked up before any message; errors in the first edit are reported first.
    const int first = Find(LEPerson1->text());
    const int second = Find(LEPerson2->text());
    OK->setFocus();
    if (first < 0) {
        ShowInfoMessage(GetLangText(LEPerson1->text().isEmpty() ? "FirstPersonNotEntered" : "FirstPersonUnknown"));
        // Focusing the first edit passes through eventFilter, which clears FirstPerson, so after
        // this error the typed text decides alone.
        LEPerson1->setFocus();
        return;
    }
    if (second < 0) {
        ShowInfoMessage(GetLangText(LEPerson2->text().isEmpty() ? "SecondPersonNotEntered" : "SecondPersonUnknown"));
        LEPerson2->setFocus();
        return;
    }
    // A person set by the pick button wins; otherwise the person at the matched index is used.
    if (!FirstPerson) FirstPerson = persons_[first];
    if (!SecondPerson) SecondPerson = persons_[second];
    done(1);
}

int TGVAuswahlForm::ExecuteWithCaption(const WideString& caption, int helpContext) {
    setWindowTitle(ToQString(caption));
    // The help context travels as a dynamic property on the dialog; the modal result comes
    // straight from ExecModal.
    setProperty("HelpContext", helpContext);
    return ExecModal(*this);
}

// ---- View ------------------------------------------------------------------------

TGemVorfahrForm::TGemVorfahrForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "GemVorfahrForm", QStringLiteral("Gemeinsamer Vorfahr"));
    // Fixed size, because every panel and line below is placed by absolute geometry.
    setFixedSize(495, 353);
    // A flat button 18 pixels high with a grey border and left-aligned text serves as a clickable
    // name panel.
    auto panel = [this](const QString& name, int left, int top, int width) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setGeometry(left, top, width, 18);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("text-align: left; border: 2px solid gray;"));
        return b;
    };
    _GVPerson = panel(QStringLiteral("_GVPerson"), 140, 11, 215);
    const int tops[8] = {45, 80, 114, 149, 183, 218, 252, 286};
    for (int i = 0; i < 8; ++i) {
        // Left column at x 22, right column at x 258. Object names count down (index 0 is _GVL8,
        // index 7 is _GVL1), while Tag equals the index into Panels: 0 to 7 on the left, 8 to 15
        // on the right.
        Panels[i] = panel(QStringLiteral("_GVL%1").arg(8 - i), 22, tops[i], 215);
        Panels[8 + i] = panel(QStringLiteral("_GVR%1").arg(8 - i), 258, tops[i], 216);
        Panels[i]->setProperty("Tag", i);
        Panels[8 + i]->setProperty("Tag", 8 + i);
    }
    // The connector lines between the rows.
    for (int i = 0; i < 16; ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Bevel%1").arg(i + 1));
        line->setFrameShape(QFrame::VLine);
        line->setLineWidth(2);
        const int column = i < 8 ? 0 : 1;
        const int r = i % 8;
        const int x = column == 0 ? 128 : 365;
        const int top = r == 0 ? 29 : tops[r - 1] + 18;
        line->setGeometry(x, top, 2, tops[r] - top);
        Connectors[i] = line;
    }
    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    OK->setGeometry(210, 318, 75, 25);
    connect(_GVPerson, &QPushButton::clicked, this, [this] { GVPersonClick(); });
    // Each panel passes its own index, which GVClick uses both as the Tag and as the index into
    // GVPersons.
    for (int i = 0; i < 16; ++i) connect(Panels[i], &QPushButton::clicked, this, [this, i] { GVClick(i); });
    // OK closes with 1 and leaves CurrentPerson as it was.
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
}

void TGemVorfahrForm::FormCreate() { FormCreateConventions(this); }

void TGemVorfahrForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

namespace {

// GetSex 0 gets a light blue background and 1 a light pink; any other value, and a null person,
// keep the button colour.
QString SexColour(const TPerson* person) {
    if (!person) return QStringLiteral("palette(button)");
    const int sex = GetSex(person);
    if (sex == 0) return QStringLiteral("rgb(192, 192, 255)");
    if (sex == 1) return QStringLiteral("rgb(255, 192, 192)");
    return QStringLiteral("palette(button)");
}

// With a person, caption and tooltip come from its names under the navigator settings for
// given-names-first and call-name-only, and the passed text is ignored. Life data goes on a second
// tooltip line when there is any. The whole stylesheet is set again because setStyleSheet replaces
// it, border included.
void ShowPanel(QPushButton* panel, const TPerson* person, const WideString& text) {
    QString caption = ToQString(text);
    QString hint;
    if (person) {
        const bool givenFirst = VornamenZuerstImNavigator != 0;
        const bool callName = NurRufnamenImNavigator != 0;
        caption = ToQString(givenFirst ? FormatGivenNamesW(person, callName) : FormatSurnameFirstExW(person, callName));
        hint = ToQString(givenFirst ? BuildFullNameW(person, false) : FormatSurnameFirstW(person));
        const WideString life = PersonLifeDataText(person);
        if (!life.empty()) hint += QLatin1Char('\n') + ToQString(life);
    }
    panel->setText(caption);
    panel->setToolTip(hint);
    panel->setStyleSheet(QStringLiteral("text-align: left; border: 2px solid gray; background: %1;").arg(SexColour(person)));
}

} // namespace

void TGemVorfahrForm::FormShow() {
    FormShowConventions(this);
    // The stored navigator colour is split into red, green and blue for the dialog's background.
    const TColor colour = static_cast<TColor>(NavigatorColor);
    setStyleSheet(QStringLiteral("QDialog { background: rgb(%1, %2, %3); }")
                      .arg(GetRValue(colour))
                      .arg(GetGValue(colour))
                      .arg(GetBValue(colour)));
    // No fallback text: without a common ancestor the top panel is empty and button-coloured.
    ShowPanel(_GVPerson, CommonAncestor, {});
    const AncestorColumn left = FirstAncestorColumn();
    const AncestorColumn right = SecondAncestorColumn();
    for (int i = 0; i < 8; ++i) {
        // Entry i of the left column fills Panels[i] and entry i of the right column fills
        // Panels[8 + i], matching the Tags set in the constructor.
        ShowPanel(Panels[i], left[static_cast<std::size_t>(i)].person, left[static_cast<std::size_t>(i)].text);
        ShowPanel(Panels[8 + i], right[static_cast<std::size_t>(i)].person, right[static_cast<std::size_t>(i)].text);
    }
    // A short line leaves the lower panels of its column empty: no connector leads into them.
    for (int i = 0; i < 8; ++i) {
        Connectors[i]->setVisible(left[static_cast<std::size_t>(i)].person || !left[static_cast<std::size_t>(i)].text.empty());
        Connectors[8 + i]->setVisible(right[static_cast<std::size_t>(i)].person ||
                                      !right[static_cast<std::size_t>(i)].text.empty());
    }
    OK->setFocus();
}

void TGemVorfahrForm::GVPersonClick() {
    // Without a common ancestor the click does nothing and the dialog stays open.
    if (!CommonAncestor) return;
    CurrentPerson = CommonAncestor.get();
    done(1);
}

void TGemVorfahrForm::GVClick(int tag) {
    // A tag outside 0 to 15 or an empty GVPersons slot is ignored, so clicking a blank panel keeps
    // the dialog open.
    if (tag < 0 || tag >= 16 || !GVPersons[tag]) return;
    CurrentPerson = GVPersons[tag].get();
    done(1);
}
