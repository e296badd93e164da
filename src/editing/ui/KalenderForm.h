#pragma once
// The calendar: a month and a year picked by the user and that month's days.
// It shows only; it returns nothing and changes no data. The year edit only
// ever holds a year from 1 to 3000: anything else gives way to the last valid year.

#include <QDialog>

#include "app/MenuCommand.h"

class QCalendarWidget;
class QComboBox;
class QPushButton;
class QSpinBox;

class TKalenderForm : public QDialog {
    Q_OBJECT
public:
    explicit TKalenderForm(QWidget* parent = nullptr);
    ~TKalenderForm() override;

    void TntFormCreate();
    void FormCreate() { TntFormCreate(); }
    void FormShow();
    void MonatCBChange();
    void JahrSEChange();
    int ShowModal();

    QComboBox* MonatCB = nullptr;
    QSpinBox* JahrSE = nullptr;
    QCalendarWidget* CalView = nullptr;
    QPushButton* OK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Escape closes through the single button, with its result.
    void reject() override;

private:
    // The grid's day, month and year, set one at a time as the grid keeps them.
    void SetGridDate(int year, int month, int day);
};

extern TKalenderForm* KalenderForm;

// The calendar's item in the Extras menu.
MenuCommandRows KalenderMenuCommands();
