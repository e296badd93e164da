#pragma once
// The statistics window: a pie of the most frequent values with its legend
// on the "Grafik" tab, every value with its count in the grid of the
// "Details" tab, and the summary line. Fill lays out one statistic
// (tools/Statistics.h) and shows nothing; the save command writes the table
// or the chart tab's picture, whichever tab shows.

#include <QDialog>
#include <QImage>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/MenuCommand.h"
#include "tools/Statistics.h"

class QFileDialog;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class StatisticGridModel;
class TWin95PieChart;

class TStatistikForm : public QDialog {
    Q_OBJECT
public:
    explicit TStatistikForm(QWidget* parent = nullptr);
    ~TStatistikForm() override;

    void TntFormCreate();
    void FormCreate() { TntFormCreate(); }
    void FormShow();
    void OKClick();
    void SpeichernClick();

    void Fill(const WideString& title, const WideString& columnCaption, std::vector<StatisticEntry> entries,
              int total);
    // persons: the family's persons for the summary; counted when negative.
    void Fill(const WideString& title, const WideString& columnCaption, bool textList,
              std::vector<StatisticEntry> entries, int total, int persons = -1);
    // Shows a statistic laid out before.
    void ShowView(const StatisticView& view);
    const StatisticView& View() const { return view_; }
    // Writes the table (row 1) or the chart tab's picture (rows 2-6) to path
    // through a temporary file; false when anything failed.
    bool SaveTo(const std::string& path, int row);
    // The chart tab as it is drawn, whichever tab shows.
    QImage ChartTabImage();
    int ShowModal();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    TWin95PieChart* Pie = nullptr;
    QWidget* PanelRechts = nullptr;
    std::array<QWidget*, 8> Panels{};
    std::array<QLabel*, 8> ColorPanels{};
    std::array<QLabel*, 8> Texts{};
    QWidget* PanelRest = nullptr;
    QLabel* ColorPanelRest = nullptr;
    QLabel* _TextRest = nullptr;
    QWidget* PanelUnten = nullptr;
    QTableView* StringGrid1 = nullptr;
    QLabel* _xofy = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Speichern = nullptr;
    QFileDialog* StatistikSaveDialog = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    StatisticView view_;
    StatisticGridModel* model_ = nullptr;
};

extern TStatistikForm* StatistikForm;

// The fourteen statistics commands of the main window's tools menu.
void RunStatisticCommand(StatisticKind kind);
MenuCommandRows StatisticMenuCommands();
