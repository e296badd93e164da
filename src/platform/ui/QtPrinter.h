#pragma once
// The global printer over Qt: the current entry of the printer list
// (PaperNames.h) with its resolution, paper and unprintable borders. System
// printers print through QPrinter; the PDF file printer (the locale's paper
// at 600 dpi) writes its document into memory and puts the file in place
// when the job ends, so an aborted job leaves the previous file. A print to
// the PDF printer without an output file set asks for the file, or, while
// nothing is there to ask, takes a name no file has yet: it never silently
// writes over a file.

#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "platform/Printer.h"

class QtPrinterDevice : public PrinterDevice {
public:
    QtPrinterDevice();
    ~QtPrinterDevice() override;

    int PrinterCount() const override;
    int LogPixelsX() const override;
    int LogPixelsY() const override;
    int PhysicalWidth() const override;
    int PhysicalHeight() const override;
    int PhysicalOffsetX() const override;
    int PhysicalOffsetY() const override;
    WideString Title() const override { return title_; }
    void SetTitle(const WideString& title) override { title_ = title; }
    TPrinterOrientation Orientation() const override { return orientation_; }
    void SetOrientation(TPrinterOrientation orientation) override { orientation_ = orientation; }
    int Copies() const override { return copies_; }
    void SetCopies(int copies) override { copies_ = copies < 1 ? 1 : copies; }
    bool Printing() const override;
    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    void DrawPage(const DisplayList& page) override;
    void DrawPageAt(const DisplayList& page, int x, int y, std::span<const std::uint32_t> ops) override;
    const TextMetrics& Metrics() const override;

    // The file the PDF printer writes; empty: the documents folder, named after the title.
    void SetOutputFileName(const std::string& path) { outputFileName_ = path; }
    const std::string& OutputFileName() const { return outputFileName_; }
    std::string EffectiveOutputFileName() const;
    // Asked at the start of a PDF print without an output file, with the file
    // the documents folder would get: the file to write, "" when the user
    // cancelled (the job then writes nothing). Unset: the proposed name, or
    // "<title> (2).pdf" and on while that file exists.
    std::function<std::string(const std::string& proposed)> choosePdfFile;
    bool IsPdfPrinter() const;
    // Forgets what it knows of the printers (after the list or a printer changed).
    void Refresh();

private:
    struct Geometry {
        int dpi = 600;
        int width = 0, height = 0, offsetX = 0, offsetY = 0;
    };
    Geometry CurrentGeometry() const;
    // The file a PDF job writes: the output file, the one asked for, or an unused name; "" writes none.
    std::string PdfTarget() const;
    Geometry MeasureGeometry(int index) const;
    int SystemPrinterCount() const;
    int SystemPrinterIndex() const;
    struct Job;

    WideString title_;
    TPrinterOrientation orientation_ = poPortrait;
    int copies_ = 1;
    std::string outputFileName_;
    std::unique_ptr<Job> job_;
    mutable int systemPrinters_ = -1;
    mutable int cachedIndex_ = -2;
    mutable TPrinterOrientation cachedOrientation_ = poPortrait;
    mutable Geometry cached_;
};

// Makes a QtPrinterDevice the global printer (once) and returns it.
QtPrinterDevice& InstallQtPrinter();
// Puts the printer without printers back and drops the fonts measured, while the application still exists.
void UninstallQtPrinter();

// The Qt printer installed for a scope within the application's life.
class ScopedQtPrinter {
public:
    explicit ScopedQtPrinter(std::function<std::string(const std::string&)> choosePdfFile = {}) {
        InstallQtPrinter().choosePdfFile = std::move(choosePdfFile);
    }
    ~ScopedQtPrinter() {
        InstallQtPrinter().choosePdfFile = nullptr;
        UninstallQtPrinter();
    }
    ScopedQtPrinter(const ScopedQtPrinter&) = delete;
    ScopedQtPrinter& operator=(const ScopedQtPrinter&) = delete;
};
