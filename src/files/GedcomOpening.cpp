#include "files/GedcomOpening.h"

#include "app/Language.h"
#include "model/StoredText.h"
#include "platform/MessageBox.h"

namespace {

// HEAD must stand within this many lines.
constexpr int kLeadingLines = 100;

bool IsHeadTag(std::string_view tag) {
    return tag.size() >= 4 && tag.substr(0, 4) == "HEAD";
}

} // namespace

GedcomOpenResult OpenGedcomImport(GedcomLineReader& reader, const GedcomOpenOptions& options) {
    GedcomOpenResult result;
    result.FileName = options.FileName;
    if (options.Bytes) {
        reader.OpenBytes(*options.Bytes);
    } else if (!reader.OpenFile(options.FileName)) {
        result.Code = GedcomOpenCannotRead;
        result.MessageKey = LANG_KEY("CouldNotOpenFile");
        return result;
    }
    result.EncodingRecognised = reader.DetectGedcomEncoding();

    // Every file needs its HEAD line among the first lines, a file with a
    // byte-order mark too: a text or table file is no GEDCOM file.
    bool head = false;
    while (reader.ReadGedcomLine()) {
        if (reader.Level == 0 && IsHeadTag(reader.Tag)) {
            head = reader.GedcomLineNumber <= kLeadingLines;
            break;
        }
        if (reader.GedcomLineNumber >= kLeadingLines) break;
    }
    if (!head) {
        result.Code = GedcomOpenNotGedcom;
        if (!options.Quiet) result.MessageKey = LANG_KEY("NoGedcomFile");
        return result;
    }
    result.Code = GedcomOpenOk;
    if (reader.GedcomLineNumber > 1) {
        result.RedundantLines = true;
        reader.Report.SonstigesList.push_back(GetLangText("FileBeginsWithRedundantLines"));
        // Without a word on the encoding the header is taken as DOS text.
        if (!reader.EncodingFixed() && !reader.HeaderDecidesEncoding()) reader.GedcomEncoding = GedcomEncodingOem;
    }
    return result;
}

void ShowGedcomOpenMessage(const GedcomOpenResult& result) {
    if (result.MessageKey.empty()) return;
    if (result.MessageKey == "CouldNotOpenFile")
        ShowMessageBox(FormatLangTextS("CouldNotOpenFile", DecodeStoredText(result.FileName)),
                       MB_OK | MB_ICONEXCLAMATION);
    else
        ShowMessageBox(GetLangText(result.MessageKey), MB_OK | MB_ICONEXCLAMATION);
}

void GedcomHeaderCoding::Finish(GedcomLineReader& reader) {
    if (recognised_ || charset_.Named()) {
        reader.Report.AllgemeinList.push_back(GetLangText("CharacterCoding") + u" " +
                                              DecodeStoredText(reader.CodingText));
    } else {
        reader.Report.SonstigesList.push_back(GetLangText("NoCharacterCodingFound"));
        reader.GedcomEncoding = GedcomEncodingAnsi;
    }
}
