// famconv INPUT OUTPUT [--type N] [--originator TEXT]: a test driver that
// converts a family between file types with the program's own load and store
// routines. The output type is a file type code (1 family file, 2 and 202
// GEDCOM in UTF-8, 102 GEDCOM in ANSI, 8 GedML, 9 GEDCOM XML 6.0, 10 the
// table in UTF-16 when some text needs it else in ANSI, 110 and 210 the table
// in ANSI and in UTF-16); without --type the plain-save rule of the extension
// decides (".ahn" 1, ".ged" 2, ".csv" 10), and any other extension needs
// --type. INPUT is a family file, or a table when it ends in ".csv".
// --originator stands in for the file properties dialog when a GEDCOM type
// needs an originator and the family has none ("\n" in the text starts a new
// line). Message boxes are answered with their default button and their texts
// go to standard error; a failure ends with a non-zero exit code.
//
// A GEDCOM input (".ged") is imported (replacing the family) with the import
// command; --report FILE saves its import report.
//
// famconv --lines FILE: prints every line the GEDCOM line reader delivers
// (level, tag path, value in UTF-8; a record line's text after " | "), then
// the five lists of the import report.
// Not part of the product.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/CsvTable.h"
#include "files/FamilyStore.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "GedcomLineDump.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "model/IniFiles32.h"
#include "model/LookupLists.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/WideString.h"

namespace {

std::string LowerExtension(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// English texts, so that the messages read as the user would see them.
void LoadEnglishTexts() {
#ifdef KG_LANG_DIR
    const std::string path = std::string(KG_LANG_DIR) + "/English.lng";
    if (!FileExists(path)) return;
    TIniFile32 file(path);
    ReadIniSectionW(file, "$CONSTANTS", LangConstants);
    ReindexLangConstants();
#endif
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "famconv: %s\n", text.c_str());
    return 2;
}

// The opening, the header's coding and every line after it; a file that is
// no GEDCOM file fails with the opening's message.
int PrintGedcomLines(const std::string& path) {
    GedcomOpenOptions options;
    options.fileName = path;
    const std::string text = gedcomdump::DumpGedcomLines(options);
    std::fputs(text.c_str(), stdout);
    if (text.rfind("! ", 0) != 0) return 0;
    GedcomLineReader reader;
    ShowGedcomOpenMessages(OpenGedcomImport(reader, options), false);
    return 1;
}

// The type a plain save gives the extension; 0 when it gives none.
int TypeOfExtension(const std::string& ext) {
    if (ext == ".ahn") return 1;
    if (ext == ".ged") return 2;
    if (ext == ".csv") return 10;
    return 0;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool HasOriginator() { return !OriginatorText.empty() && OriginatorText != "\n"; }

void Show(const char* key) { ShowMessageBox(GetLangText(key), MB_OK | MB_ICONEXCLAMATION); }

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    int type = 0;
    bool haveOriginator = false;
    std::string originator;
    std::string reportFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--report" && i + 1 < argc) {
            reportFile = argv[++i];
        } else if (arg == "--type" && i + 1 < argc) {
            type = std::atoi(argv[++i]);
        } else if (arg == "--originator" && i + 1 < argc) {
            originator = Unescape(argv[++i]);
            haveOriginator = true;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return Fail("usage: famconv INPUT OUTPUT [--type N] [--originator TEXT] [--report FILE] | famconv --lines FILE");
    const std::string input = files[0];
    const std::string output = files[1];
    LoadEnglishTexts();
    // The headless UI services answer every box with its default button and
    // write its text to standard error.
#ifdef KG_PROGRAM_DIR
    // The shipped files (document types) lie beside the program, not beside this driver.
    SetProgramFolderForTesting(KG_PROGRAM_DIR);
#endif
    // A driver leaves the user's settings alone: no notice whose check box would be written back.
    Info = 0;

    if (input == "--lines") return PrintGedcomLines(output);

    const std::string inType = LowerExtension(input);
    const std::string outType = LowerExtension(output);
    if (inType != ".ahn" && inType != ".ged" && inType != ".csv") return Fail("no reader for files of the type \"" + inType + "\"");
    if (type == 0) type = TypeOfExtension(outType);
    if (type == 0) return Fail("files of the type \"" + outType + "\" need --type");

    TargetFileName = input;
    if (inType == ".ged") {
        // The import's own windows stay shut: no report window, no notice.
        ShowGedcomReport = 0;
        ClearImportReport();
        const int read = ImportGedcomFile(GedcomImportReplaceTo, false);
        if (read && !reportFile.empty() && !SaveImportReportFile(reportFile, ImportReport)) return 1;
        if (read == 0) return 1;
    } else if (inType == ".csv") {
        if (ImportCsvFile(false) == 0) return 1;
    } else if (LoadFamily(LoadReplaceNamed, false) == 0) {
        return 1;
    }
    TargetFileName = output;
    switch (type) {
    case 1:
        return StoreFamilyFile(output, true) == 0 ? 1 : 0;
    case 2: case 102: case 202: case 8: case 9:
        if (!HasOriginator()) {
            Show("NameOfOriginatorNeeded");
            if (!haveOriginator) {
                Show("FileNotSaved");
                return 1;
            }
            OriginatorText = originator;
        }
        return ExportGedcomFile(type == 8 ? 1 : type == 9 ? 2 : 0, true, type != 102) == 0 ? 1 : 0;
    case 10: case 110: case 210:
        return ExportCsvFile(type == 210 || (type == 10 && AnyPersonNeedsUnicode())) == 0 ? 1 : 0;
    default:
        return Fail("no writer for the file type " + std::to_string(type));
    }
}
