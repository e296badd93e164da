#pragma once
// The papers a printer offers (names as the printer spells them, ids, sizes)
// and the entry of the paper currently chosen for the current printer.
//
// The printer list is the system's printers followed by the PDF file
// printer, which always exists and offers the common papers with the
// locale's default paper chosen.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

struct TPaperInfo {
    std::string Name;          // system code page, at most 63 characters
    std::uint16_t PaperId = 0; // the Windows paper-size id (DMPAPER_...)
    std::int32_t Width = 0;    // tenths of a millimetre
    std::int32_t Height = 0;
};
using TPaperInfos = std::vector<TPaperInfo>;

struct TPaperSize {
    std::int32_t x = 0; // width, tenths of a millimetre
    std::int32_t y = 0; // height
};
using TPaperSizes = std::vector<TPaperSize>;

// A paper name (system code page, at most 64 characters) with its id.
struct PaperNameEntry {
    std::string name;
    std::uint16_t id = 0;
};

// The printer list and the current printer.
QStringList PrinterNames();
int CurrentPrinterIndex();
void SelectPrinter(int printerIndex); // out of range: the current printer stays
QString PdfPrinterName();
// The device name of the current printer; noPrinterCaption (the language
// text "NoPrinter", which the caller supplies) when no printer exists.
QString GetDefaultPrinterName(const QString& noPrinterCaption);

std::int16_t GetSelectedPaperId();
// Each selects the printer of that index first.
void GetPaperNames(std::vector<PaperNameEntry>& list, int printerIndex);
void GetPaperSizes(TPaperSizes& sizes, int printerIndex);
void GetPaperInfos(TPaperInfos& infos, int printerIndex);
// The entry of the current printer's chosen paper; an empty entry when none matches.
TPaperInfo GetPaperName();
