// famconv INPUT OUTPUT: a test driver that converts a family between file
// types with the program's own load and store routines, chosen by the files'
// extensions. Message boxes are answered with their default button and
// their texts go to standard error; a failure ends with a non-zero exit code.
//
// famconv --lines FILE: prints every line the GEDCOM line reader delivers
// (level, tag path, value in UTF-8; a record line's text after " | "), then
// the five lists of the import report.
// Not part of the product.

#include <cstdio>
#include <string>

#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FamilyStore.h"
#include "GedcomLineDump.h"
#include "model/IniFiles32.h"
#include "platform/FileOps.h"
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: famconv INPUT OUTPUT | famconv --lines FILE");
    const std::string input = argv[1];
    const std::string output = argv[2];
    LoadEnglishTexts();
    // The headless UI services answer every box with its default button and
    // write its text to standard error.
    // A driver leaves the user's settings alone: no notice whose check box would be written back.
    Info = 0;

    if (input == "--lines") return PrintGedcomLines(output);

    const std::string inType = LowerExtension(input);
    const std::string outType = LowerExtension(output);
    if (inType != ".ahn") return Fail("no reader for files of the type \"" + inType + "\"");
    if (outType != ".ahn") return Fail("no writer for files of the type \"" + outType + "\"");

    TargetFileName = input;
    if (LoadFamily(LoadReplaceNamed, false) == 0) return 1;
    TargetFileName = output;
    if (StoreFamilyFile(output, true) == 0) return 1;
    return 0;
}
