/*
 * Keeps the printer list (system printers, then a trailing PDF printer), one process-wide current
 * index, and the current printer's papers as names, ids and sizes. The index is set lazily on
 * first use to the system default printer, or to the PDF entry when none matches. Each paper query
 * first selects the index it is given, then reads the papers afresh. Names and sizes come from the
 * same list in the same order, so GetPaperInfos pairs them by position.
 */
#include "platform/ui/PaperNames.h"

#include <QLocale>
#include <QPageSize>
#include <QPrinterInfo>

#include <cmath>

#include "platform/CodePage.h"

namespace {

struct PrinterState {
    // Set by the first CurrentPrinterIndex call; before that, current has no meaning.
    bool initialised = false;
    int current = 0;
};

// A function-local static, created on the first call and shared by every function here.
PrinterState& State() {
    static PrinterState s;
    return s;
}

QList<QPrinterInfo> SystemPrinters() { return QPrinterInfo::availablePrinters(); }

QPageSize LocaleDefaultPageSize() {
    const auto system = QLocale::system().measurementSystem();
    return QPageSize(system == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

QList<QPageSize> PdfPrinterPapers() {
    QList<QPageSize> papers;
    for (auto id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter, QPageSize::Legal,
                    QPageSize::Executive, QPageSize::Tabloid})
        papers.push_back(QPageSize(id));
    return papers;
}

// The papers of a printer of the list, and the one chosen for it.
QList<QPageSize> PapersOf(int index, QPageSize* chosen) {
    const QList<QPrinterInfo> printers = SystemPrinters();
    // Any index outside the system list, including the PDF entry at printers.size(), gives the PDF
    // printer's fixed papers with the locale's paper chosen.
    if (index >= 0 && index < printers.size()) {
        if (chosen) *chosen = printers[index].defaultPageSize();
        return printers[index].supportedPageSizes();
    }
    if (chosen) *chosen = LocaleDefaultPageSize();
    return PdfPrinterPapers();
}

std::string PaperNameText(const QPageSize& size, std::size_t maxLength) {
    std::string name = WideToAnsi(size.name().toStdU16String());
    // Truncation counts bytes of the converted name, not characters.
    if (name.size() > maxLength) name.resize(maxLength);
    return name;
}

// Rounds to the nearest tenth: 210 mm gives 2100, and 215.9 mm gives 2159.
std::int32_t TenthsOfMillimetre(qreal mm) { return static_cast<std::int32_t>(std::lround(mm * 10.0)); }

} // namespace

QString PdfPrinterName() { return QStringLiteral("PDF"); }

QStringList PrinterNames() {
    QStringList names;
    for (const QPrinterInfo& p : SystemPrinters()) names.push_back(p.printerName());
    names.push_back(PdfPrinterName());
    return names;
}

int CurrentPrinterIndex() {
    PrinterState& s = State();
    if (!s.initialised) {
        s.initialised = true;
        const QList<QPrinterInfo> printers = SystemPrinters();
        const QString def = QPrinterInfo::defaultPrinterName();
        // With three system printers the PDF entry is index 3. A printer whose name equals the
        // default overrides it, and the last such printer wins.
        s.current = int(printers.size()); // the PDF printer
        for (int i = 0; i < printers.size(); ++i)
            if (printers[i].printerName() == def) s.current = i;
    }
    return s.current;
}

void SelectPrinter(int printerIndex) {
    // Forces the lazy initialisation first, so a later first call cannot overwrite the index
    // chosen here.
    CurrentPrinterIndex();
    // The upper bound is inclusive because the PDF printer sits one past the system printers.
    if (printerIndex >= 0 && printerIndex <= int(SystemPrinters().size())) State().current = printerIndex;
}

QString GetDefaultPrinterName(const QString& noPrinterCaption) {
    const QStringList names = PrinterNames();
    const int i = CurrentPrinterIndex();
    if (i >= 0 && i < names.size()) return names[i];
    return noPrinterCaption;
}

std::int16_t GetSelectedPaperId() {
    QPageSize chosen;
    PapersOf(CurrentPrinterIndex(), &chosen);
    // An invalid page size reports id 0.
    return static_cast<std::int16_t>(chosen.isValid() ? chosen.windowsId() : 0);
}

void GetPaperNames(std::vector<PaperNameEntry>& list, int printerIndex) {
    SelectPrinter(printerIndex);
    const QList<QPageSize> papers = PapersOf(CurrentPrinterIndex(), nullptr);
    list.clear();
    for (const QPageSize& p : papers)
        list.push_back(PaperNameEntry{PaperNameText(p, 64), static_cast<std::uint16_t>(p.windowsId())});
}

void GetPaperSizes(TPaperSizes& sizes, int printerIndex) {
    SelectPrinter(printerIndex);
    const QList<QPageSize> papers = PapersOf(CurrentPrinterIndex(), nullptr);
    sizes.clear();
    for (const QPageSize& p : papers) {
        const QSizeF mm = p.size(QPageSize::Millimeter);
        sizes.push_back(TPaperSize{TenthsOfMillimetre(mm.width()), TenthsOfMillimetre(mm.height())});
    }
}

void GetPaperInfos(TPaperInfos& infos, int printerIndex) {
    std::vector<PaperNameEntry> names;
    TPaperSizes sizes;
    GetPaperNames(names, printerIndex);
    GetPaperSizes(sizes, printerIndex);
    infos.clear();
    for (std::size_t i = 0; i < names.size() && i < sizes.size(); ++i) {
        TPaperInfo info;
        // Cut to 63 bytes, one fewer than the name entries allow.
        info.Name = names[i].name.substr(0, 63);
        info.PaperId = names[i].id;
        info.Width = sizes[i].x;
        info.Height = sizes[i].y;
        infos.push_back(std::move(info));
    }
}

TPaperInfo GetPaperName() {
    const std::uint16_t id = static_cast<std::uint16_t>(GetSelectedPaperId());
    TPaperInfos infos;
    GetPaperInfos(infos, CurrentPrinterIndex());
    for (const TPaperInfo& info : infos)
        if (info.PaperId == id) return info;
    return TPaperInfo{};
}
