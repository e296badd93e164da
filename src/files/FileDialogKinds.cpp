/*
 * Describes the eight typed file dialogs as lists of filter rows (language key, type code,
 * extension) and maps the chosen row back to a file type code. FileDialogRows builds a kind's
 * rows, FileDialogFilter joins their language texts into the filter string, and
 * FileDialogRowOfType picks the row to pre-select. ShowFileDialogEx ties them together through the
 * UI services and, when the user accepts, sets TargetFileName, CurrentFileType and OpenFileType or
 * SaveFileType.
 */
#include <algorithm>
#include <iterator>

#include "app/DataFolders.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileCommandHooks.h"
#include "files/FileGlobals.h"
#include "platform/PathParts.h"
#include "platform/UiServices.h"

int CurrentFileType = 1;
int OpenFileType = 1;
int SaveFileType = 1;

namespace {

// The family file's row comes first, so that it is the default of every
// family dialog and kind 0's "*.*" joins its patterns.
const FileDialogRow AhnRow{LANG_KEY("AhnFilter"), 1, ".ahn"};
const FileDialogRow GedRow{LANG_KEY("GedFilter"), 2, ".ged"};
const FileDialogRow CsvRow{LANG_KEY("CsvFilter"), 10, ".csv"};

// Shared by the output and save-output dialogs; the latter may append the birthday table row as a
// seventh.
const FileDialogRow OutputRows[] = {
    {LANG_KEY("SamFilter"), 1, ".sam"}, {LANG_KEY("TxtFilter"), 2, ".txt"}, {LANG_KEY("HtmFilter"), 3, ".htm"},
    {LANG_KEY("TexFilter"), 4, ".tex"}, {LANG_KEY("DocFilter"), 5, ".doc"}, {LANG_KEY("RtfFilter"), 6, ".rtf"},
};

// Offered only to a run of the birthday list's table, so that its format survives the dialog.
const FileDialogRow BirthdayTableRow{LANG_KEY("BirthdayTableFilter"), 7, ".csv"};

// Indexed by dialog kind, so the order must follow FileDialogKind.
const char* const TitleKeys[] = {
    LANG_KEY("LoadAhnFile"),     LANG_KEY("AddAhnFile"),       LANG_KEY("SaveAhnFile"), LANG_KEY("LoadSearchWords"),
    LANG_KEY("SaveSearchWords"), LANG_KEY("ChooseOutputFile"), LANG_KEY("Save"),        LANG_KEY("SaveGraphics"),
};

// Maps a 1-based dialog row to its entry; a row outside 1 to size falls back to the first, e.g.
// row 0 or 9 of a four-row list gives the family file row.
const FileDialogRow& ChosenRow(const std::vector<FileDialogRow>& rows, int row) {
    return rows[row >= 1 && static_cast<std::size_t>(row) <= rows.size() ? static_cast<std::size_t>(row - 1) : 0];
}

} // namespace

std::vector<FileDialogRow> FileDialogRows(int kind) {
    switch (kind) {
    case OpenFamilyDialog: return {AhnRow, GedRow, CsvRow, {LANG_KEY("BakFilter"), 99, ".bak"}};
    case AddFamilyDialog: return {AhnRow, GedRow};
    case SaveFamilyDialog: {
        std::vector<FileDialogRow> rows{AhnRow,
                                        GedRow,
                                        {LANG_KEY("GedMlFilter"), 8, ".xml"},
                                        {LANG_KEY("Ged60Filter"), 9, ".xml"},
                                        CsvRow};
        // Appended last, so the fixed rows keep positions 1 to 5 whatever the hooks add.
        const std::vector<FileDialogRow> book = FileHooks().FamilyBookRows();
        rows.insert(rows.end(), book.begin(), book.end());
        return rows;
    }
    case OpenSearchWordsDialog: return {{LANG_KEY("SbFilter"), 0, ".sb"}, {LANG_KEY("AllFilter"), -1, ".sb"}};
    case SaveSearchWordsDialog: return {{LANG_KEY("SbFilter"), 0, ".sb"}};
    case OutputFileDialog: return {std::begin(OutputRows), std::end(OutputRows)};
    case SaveOutputDialog: {
        std::vector<FileDialogRow> rows(std::begin(OutputRows), std::end(OutputRows));
        // With this row, FileDialogRowOfType finds type 7 at position 7; without it, type 7 would
        // fall back to row 1.
        if (SaveFileType == 7) rows.push_back(BirthdayTableRow);
        return rows;
    }
    case SaveGraphicsDialog:
        return {{LANG_KEY("EmfFilter"), 8, ".emf"},  {LANG_KEY("WmfFilter"), 9, ".wmf"},
                {LANG_KEY("BmpFilter"), 10, ".bmp"}, {LANG_KEY("GifFilter"), 11, ".gif"},
                {LANG_KEY("JpgFilter"), 12, ".jpg"}, {LANG_KEY("PngFilter"), 13, ".png"},
                {LANG_KEY("TifFilter"), 14, ".tif"}};
    default: return {};
    }
}

const char* FileDialogTitleKey(int kind) { return kind >= 0 && kind <= 7 ? TitleKeys[kind] : ""; }

bool IsOpenDialogKind(int kind) {
    return kind == OpenFamilyDialog || kind == AddFamilyDialog || kind == OpenSearchWordsDialog;
}

WideString FileDialogFilter(int kind) {
    WideString filter;
    bool first = true;
    for (const FileDialogRow& row : FileDialogRows(kind)) {
        WideString text = GetLangText(row.key);
        // A text without '|' lacks the description and pattern pair the dialog splits, so the
        // row's extension supplies both halves.
        if (text.empty() || text.find(u'|') == WideString::npos) {
            // Appended, not added to a literal: GCC 12 warns of an overlap it imagines there.
            WideString pattern = u"*";
            pattern += AsciiToWide(row.extension);
            text = u"unknown filetype (";
            text += pattern;
            text += u")|";
            text += pattern;
        }
        // Only the first row, the dialog's default, also lists files of any extension.
        if (kind == OpenFamilyDialog && first) text += u";*.*";
        first = false;
        filter += text;
        filter += u'|';
    }
    return filter;
}

int FileDialogRowOfType(const std::vector<FileDialogRow>& rows, int type) {
    int found = 1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].type == type) found = static_cast<int>(i) + 1;
    return found;
}

std::string ReplaceFileExtension(const std::string& path, std::string_view extension) {
    std::string out = path.substr(0, path.size() - FileExtension(path).size());
    out += extension;
    return out;
}

int ShowFileDialogEx(int kind, const std::string& folder, const std::string& fileName) {
    const std::vector<FileDialogRow> rows = FileDialogRows(kind);
    const bool open = IsOpenDialogKind(kind);
    const int preType = open ? OpenFileType : SaveFileType;
    FileDialogRequest request;
    request.title = GetLangText(FileDialogTitleKey(kind));
    request.filter = FileDialogFilter(kind);
    // Taken from the type before the open branch resets OpenFileType to 1, which stays 1 if the
    // dialog is cancelled.
    request.filterRow = FileDialogRowOfType(rows, preType);
    const bool typeHasRow = std::any_of(rows.begin(), rows.end(), [&](const FileDialogRow& r) { return r.type == preType; });
    // Only a type with a row lends its extension; otherwise the suggested name loses its
    // extension, e.g. "family.ahn" becomes "family".
    const std::string preExtension = typeHasRow ? ChosenRow(rows, request.filterRow).extension : "";
    const std::string initialName = fileName.empty() ? LastFileName : fileName;

    if (open) {
        request.path = folder;
        OpenFileType = 1;
        const FileDialogResult result = Ui().OpenFileDialog(request);
        if (!result.accepted || rows.empty()) return 0;
        const int type = ChosenRow(rows, result.filterRow).type;
        OpenFileType = type;
        CurrentFileType = type;
        TargetFileName = result.path;
        return 1;
    }

    // Only the file part of the previous name is kept, e.g. "C:\data\family.ahn" with SaveFileType
    // 2 in the family save dialog suggests "family.ged".
    const std::string suggested = initialName.empty() ? std::string() : ReplaceFileExtension(FileNamePart(initialName), preExtension);
    // Folder and name are joined when both exist; otherwise whichever is non-empty is used.
    request.path = suggested.empty() || folder.empty() ? (suggested.empty() ? folder : suggested) : JoinPath(folder, suggested);
    const FileDialogResult result = Ui().SaveFileDialog(request);
    if (!result.accepted || rows.empty()) return 0;
    const FileDialogRow& row = ChosenRow(rows, result.filterRow);
    SaveFileType = row.type;
    // The row's extension replaces whatever the user typed, e.g. "tree.txt" saved through the
    // GEDCOM row becomes "tree.ged".
    TargetFileName = ReplaceFileExtension(result.path, row.extension);
    // The encoding variants of the save-as commands survive the dialog.
    const bool keepVariant = (row.type == 2 && (CurrentFileType == 102 || CurrentFileType == 202)) ||
                             (row.type == 10 && (CurrentFileType == 110 || CurrentFileType == 210));
    // The GEDCOM row keeps 102 or 202, the table row keeps 110 or 210; any other case takes the
    // plain row type.
    if (!keepVariant) CurrentFileType = row.type;
    return 1;
}

int ShowFileDialog(int kind, const std::string& folder) { return ShowFileDialogEx(kind, folder, LastFileName); }

namespace {
FileCommandHooks gAbsentHooks;
} // namespace

// The installed hooks, or the absent-feature defaults of gAbsentHooks when none are installed.
FileCommandHooks& FileHooks() { return Seam<FileCommandHooks>::Current(gAbsentHooks); }
