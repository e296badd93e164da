// The GEDCOM import command: settings and scenario in, the core run, then
// the opening's messages, the report window or the short notice.

#include "app/Language.h"
#include "app/Notices.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileCommandHooks.h"
#include "files/GedcomImport.h"
#include "files/GedcomOpening.h"
#include "model/Dates.h"
#include "platform/StoredText.h"
#include "platform/UiServices.h"

int ImportGedcomFile(int mode, bool quiet, bool* told) {
    GedcomImportOptions options;
    options.mode = mode;
    options.fileName = TargetFileName;
    options.scenario = ReadGedcomScenario(GedcomSzenario, SystemDateSeparator, SystemShortDateFormat);
    options.unknownSource = UnknownGEDCOMSource != 0;
    options.replaceOnly = UnknownGEDCOMReplaceOnly != 0;
    GedcomImportResult result;
    {
        ScopedWaitCursor wait;
        result = ReadGedcomImport(options);
    }
    if (result.code != 1) {
        GedcomOpenResult opened;
        opened.code = result.code;
        opened.messages = result.messages;
        opened.fileName = options.fileName;
        // A GEDCOM file refused is no file of another format: it is said why.
        const bool refused = result.code == GedcomImportRefused;
        ShowGedcomOpenMessages(opened, quiet && !refused);
        if (told && refused) *told = true;
        return 0;
    }
    const bool reportShown = ShowGedcomReport && FileHooks().ShowImportReport();
    if (!reportShown && Info) {
        WideString text;
        const auto line = [&](std::string_view key, const std::string& value) {
            if (!value.empty()) text += GetLangText(key) + u": " + DecodeStoredText(value) + u"\n";
        };
        line("OriginalFileName", result.originalFileName);
        line("OriginProgram", result.sourceProgram);
        line("CreationDate", result.creationDate);
        text += u"\n";
        text += FormatLangCount("xPersonsLoaded", result.persons);
        ShowOkNotice(Info, "Dateien", "Info", text);
    }
    return 1;
}
