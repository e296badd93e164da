// The PDF printer's file: set by the caller, asked for, or, with nobody to
// ask, a name no file has yet; a print never silently replaces a file.
#include "QtTestApp.h"
#include "platform/ui/QtPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScopedState.h"
#include "TestEnvironment.h"
#include "platform/FileOps.h"
#include "platform/ui/PaperNames.h"

namespace {

// Each test runs against the last printer PrinterNames lists, titled "Liste", so the name first
// proposed is Liste.pdf.
class QtPrinterPdf : public kgtest::FolderTest {
protected:
    void SetUp() override {
        kgtest::QtTestApp();
        printer_ = &InstallQtPrinter();
        // The first test asserts that this last entry is the PDF printer.
        SelectPrinter(static_cast<int>(PrinterNames().size()) - 1);
        printer_->Refresh();
        printer_->SetTitle(u"Liste");
    }
    // Clears the chooser and the set output name before uninstalling, so the next test starts with
    // neither.
    void TearDown() override {
        printer_->choosePdfFile = nullptr;
        printer_->SetOutputFileName({});
        UninstallQtPrinter();
    }
    void PrintOnePage() {
        printer_->BeginDoc();
        printer_->EndDoc();
    }
    // A missing file reads as empty, so the "%PDF-" checks fail instead of the read failing.
    static std::string Bytes(const std::string& path) { return FileExists(path) ? kgtest::ReadFileBytes(path) : ""; }

    QtPrinterDevice* printer_ = nullptr;
};

TEST_F(QtPrinterPdf, WithNobodyToAskASecondPrintOfTheSameTitleTakesANewName) {
    // Files without a chosen place land in the test folder.
    const kgtest::ScopedEnvVar documents("XDG_DOCUMENTS_DIR", dir.str());
    ASSERT_TRUE(printer_->IsPdfPrinter());
    Make("kept", "Liste.pdf");
    PrintOnePage();
    // Liste.pdf already holds "kept", so the first print takes "Liste (2).pdf" and the second
    // "Liste (3).pdf".
    PrintOnePage();
    EXPECT_EQ(Bytes(Path("Liste.pdf")), "kept");
    EXPECT_EQ(Bytes(Path("Liste (2).pdf")).substr(0, 5), "%PDF-");
    EXPECT_EQ(Bytes(Path("Liste (3).pdf")).substr(0, 5), "%PDF-");
}

TEST_F(QtPrinterPdf, TheFileAskedForIsWrittenAndCancelWritesNone) {
    const kgtest::ScopedEnvVar documents("XDG_DOCUMENTS_DIR", dir.str());
    std::vector<std::string> proposed;
    std::string answer = Path("gewählt.pdf");
    // Records each proposed name; returning an empty answer cancels the print.
    printer_->choosePdfFile = [&](const std::string& p) {
        proposed.push_back(p);
        return answer;
    };
    PrintOnePage();
    EXPECT_EQ(Bytes(answer).substr(0, 5), "%PDF-");
    // The second print is cancelled, so no file is written.
    answer.clear();
    PrintOnePage();
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[0], Path("Liste.pdf"));
    EXPECT_FALSE(FileExists(Path("Liste.pdf")));
    // An output file set by the caller is not asked for.
    printer_->SetOutputFileName(Path("fest.pdf"));
    PrintOnePage();
    EXPECT_EQ(proposed.size(), 2u);
    EXPECT_TRUE(FileExists(Path("fest.pdf")));
}

} // namespace
