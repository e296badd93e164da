#include "files/GedcomOpening.h"

#include "app/Language.h"
#include "platform/StoredText.h"
#include "platform/MessageBox.h"

namespace {

// HEAD must stand within this many lines.
constexpr int kLeadingLines = 100;

bool IsHeadTag(std::string_view tag) {
    return tag.size() >= 4 && tag.substr(0, 4) == "HEAD";
}

// Reads up to the HEAD line; false when it is not among the first lines.
bool FindHeadLine(GedcomLineReader& reader) {
    while (reader.ReadGedcomLine()) {
        if (reader.Level == 0 && IsHeadTag(reader.Tag)) return reader.GedcomLineNumber <= kLeadingLines;
        if (reader.GedcomLineNumber >= kLeadingLines) return false;
    }
    return false;
}

} // namespace

GedcomOpenResult OpenGedcomImport(GedcomLineReader& reader, const GedcomOpenOptions& options) {
    GedcomOpenResult result;
    result.fileName = options.fileName;
    if (options.bytes) {
        reader.OpenBytes(*options.bytes);
    } else if (!reader.OpenFile(options.fileName)) {
        result.code = GedcomOpenCannotRead;
        result.messages.push_back({FileMessage::Error, LANG_KEY("CouldNotOpenFile"), 0});
        return result;
    }
    result.encodingRecognised = reader.DetectGedcomEncoding();

    // Every file needs its HEAD line among the first lines, a file with a
    // byte-order mark too: a text or table file is no GEDCOM file. Most files
    // that are none have damaged lines, whose findings would only be thrown
    // away: the lines before HEAD are read again for them when it is found.
    reader.KeepFindings(false);
    bool head = FindHeadLine(reader);
    reader.KeepFindings(true);
    if (head && reader.SkippedFindings() > 0) {
        if (!reader.ReadFromStart()) {
            result.code = GedcomOpenCannotRead;
            result.messages.push_back({FileMessage::Error, LANG_KEY("CouldNotOpenFile"), 0});
            return result;
        }
        head = FindHeadLine(reader);
    }
    if (!head) {
        result.code = GedcomOpenNotGedcom;
        result.messages.push_back({FileMessage::Error, LANG_KEY("NoGedcomFile"), 0});
        return result;
    }
    result.code = GedcomOpenOk;
    if (reader.GedcomLineNumber > 1) {
        result.redundantLines = true;
        reader.Report.SonstigesList.push_back(GetLangText("FileBeginsWithRedundantLines"));
        // Without a word on the encoding the header is taken as DOS text.
        if (!reader.EncodingFixed() && !reader.HeaderDecidesEncoding()) reader.GedcomEncoding = GedcomEncodingOem;
    }
    return result;
}

void ShowGedcomOpenMessages(const GedcomOpenResult& result, bool quiet) {
    if (quiet) return;
    for (const FileMessage& m : result.messages) {
        const std::string_view key = m.key;
        const WideString text = key == "CouldNotOpenFile"
                                    ? FormatLangTextS(m.key, DecodeStoredText(result.fileName))
                                    : FormatLangTextI(m.key, m.number);
        ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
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
