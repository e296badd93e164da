/*
 * Runs a view-only calendar: a month combo box and a year spin box drive a QCalendarWidget whose
 * own navigation is hidden. Each showing resets all three to today. After that, changing the month
 * or the year moves the grid to day 1 of the chosen month, taking the other part from the selected
 * date. The single button and Escape both close with result 1, and the menu command opens the
 * dialog only when the global instance exists.
 */
#include "editing/ui/KalenderForm.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>

#include "app/LanguageMenu.h"
#include "app/ui/FormConventions.h"
#include "platform/Locale.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TKalenderForm* KalenderForm = nullptr;

namespace {

// These bounds are shared by the spin box and the grid's date range, so every year the spin box
// allows has days in the grid.
constexpr int kMinYear = 1;
constexpr int kMaxYear = 3000;

} // namespace

TKalenderForm::TKalenderForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "KalenderForm", QStringLiteral("Kalender"));

    const QString yellow = QStringLiteral("background-color: #FFFFBB;");
    MonatCB = new QComboBox(this);
    MonatCB->setObjectName(QStringLiteral("MonatCB"));
    MonatCB->setEditable(false);
    MonatCB->addItems({QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
                       QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"), QStringLiteral("Juli"),
                       QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("Oktober"),
                       QStringLiteral("November"), QStringLiteral("Dezember")});
    MonatCB->setStyleSheet(yellow);
    JahrSE = new QSpinBox(this);
    JahrSE->setObjectName(QStringLiteral("JahrSE"));
    // A spin box takes only numbers in its range and falls back to its last value when left otherwise.
    JahrSE->setRange(kMinYear, kMaxYear);
    JahrSE->setStyleSheet(yellow);
    CalView = new QCalendarWidget(this);
    CalView->setObjectName(QStringLiteral("CalView"));
    // With the navigation bar hidden, the two controls above are the only way to change the shown
    // month.
    CalView->setNavigationBarVisible(false);
    CalView->setDateEditEnabled(false);
    CalView->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    CalView->setMinimumDate(QDate(kMinYear, 1, 1));
    CalView->setMaximumDate(QDate(kMaxYear, 12, 31));
    CalView->setStyleSheet(QStringLiteral("QCalendarWidget QAbstractItemView { background-color: #FFFFBB; }"));
    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(MonatCB, 0, 0);
    layout->addWidget(JahrSE, 0, 1);
    layout->addWidget(CalView, 1, 0, 1, 2);
    layout->addWidget(OK, 2, 1, Qt::AlignRight);

    connect(MonatCB, &QComboBox::currentIndexChanged, this, [this] { MonatCBChange(); });
    connect(JahrSE, &QSpinBox::valueChanged, this, [this] { JahrSEChange(); });
}

// Clears the global only when it points at this object.
TKalenderForm::~TKalenderForm() {
    if (KalenderForm == this) KalenderForm = nullptr;
}

void TKalenderForm::TntFormCreate() { FormCreateConventions(this); }

void TKalenderForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TKalenderForm::FormShow() {
    FormShowConventions(this);
    // Day names in the program's language, not the system's.
    if (!LangCode.empty()) CalView->setLocale(QLocale(QString::fromStdString(LangCode)));
    const CalendarDate today = Today();
    {
        // Blocking the signals keeps MonatCBChange and JahrSEChange from moving the grid to day 1
        // before today's day is set.
        const QSignalBlocker blockMonth(MonatCB);
        const QSignalBlocker blockYear(JahrSE);
        // Combo indices are 0-based: month 3 is index 2.
        MonatCB->setCurrentIndex(today.month - 1);
        JahrSE->setValue(today.year);
    }
    SetGridDate(today.year, today.month, today.day);
    OK->setFocus();
}

void TKalenderForm::SetGridDate(int year, int month, int day) {
    const QDate date(year, month, day);
    // An invalid date, such as day 31 in a 30-day month, leaves the grid unchanged.
    if (!date.isValid()) return;
    CalView->setCurrentPage(year, month);
    CalView->setSelectedDate(date);
}

void TKalenderForm::MonatCBChange() {
    const QDate shown = CalView->selectedDate();
    // The day goes to 1, which every month has. The year comes from the selected date, or from the
    // spin box when none is selected.
    SetGridDate(shown.isValid() ? shown.year() : JahrSE->value(), MonatCB->currentIndex() + 1, 1);
}

void TKalenderForm::JahrSEChange() {
    const QDate shown = CalView->selectedDate();
    // Likewise, the month is kept from the selected date while the spin box supplies the year.
    SetGridDate(JahrSE->value(), shown.isValid() ? shown.month() : MonatCB->currentIndex() + 1, 1);
}

void TKalenderForm::reject() { done(1); }

int TKalenderForm::ShowModal() { return ExecModal(*this); }

MenuCommandRows KalenderMenuCommands() {
    return {{"Kalender1", [] {
                 // Does nothing while no global calendar exists.
                 if (KalenderForm) KalenderForm->ShowModal();
             }}};
}
