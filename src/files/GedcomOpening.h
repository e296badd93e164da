#pragma once
// The opening of a GEDCOM import: the file is opened, its encoding found,
// and its HEAD line looked for among the first 100 lines; then, while the
// import reads the header, the header's CHAR structure sets the encoding,
// and after the header the report says which coding was found. It asks
// nothing and shows nothing: options in, result out, report lines in the
// reader's Report; the command around it shows MessageKey.
//
//   GedcomLineReader reader;
//   GedcomOpenResult opened = OpenGedcomImport(reader, {path});
//   if (opened.Code != GedcomOpenOk) { ShowGedcomOpenMessage(opened); return 0; }
//   GedcomHeaderCoding coding(opened);
//   while (reader.ReadGedcomLine() && reader.Level > 0) { coding.Line(reader); ... }
//   reader.LineHeldBack = reader.Level == 0;
//   coding.Finish(reader);

#include <optional>
#include <string>
#include <string_view>

#include "files/GedcomLines.h"

struct GedcomOpenOptions {
    std::string FileName;                 // read unless Bytes is given
    std::optional<std::string_view> Bytes; // the file's bytes (tests, tools)
    bool Quiet = false;                    // no message for a file that is no GEDCOM file
};

enum GedcomOpenCode : int {
    GedcomOpenCannotRead = -1,
    GedcomOpenNotGedcom = 0,
    GedcomOpenOk = 1,
};

struct GedcomOpenResult {
    int Code = GedcomOpenNotGedcom;
    // The message the command shows ("NoGedcomFile" with an exclamation
    // mark, "CouldNotOpenFile"); empty for none.
    std::string MessageKey;
    std::string FileName;
    // The first bytes named the encoding (a byte-order mark or UTF-16 text).
    bool EncodingRecognised = false;
    // HEAD stood after other lines ("FileBeginsWithRedundantLines" is reported).
    bool RedundantLines = false;
};

// On success the reader's current line is the HEAD line.
GedcomOpenResult OpenGedcomImport(GedcomLineReader& reader, const GedcomOpenOptions& options);

// The command's half: shows MessageKey, if any.
void ShowGedcomOpenMessage(const GedcomOpenResult& result);

// The header's character set: Line() gets every header line after HEAD,
// Finish() runs after the header and reports "CharacterCoding" with the
// coding text, or "NoCharacterCodingFound", after which the file reads as ANSI.
class GedcomHeaderCoding {
public:
    explicit GedcomHeaderCoding(const GedcomOpenResult& opened) : recognised_(opened.EncodingRecognised) {}
    void Line(GedcomLineReader& reader) { charset_.Line(reader); }
    void Finish(GedcomLineReader& reader);

private:
    bool recognised_;
    GedcomCharStructure charset_;
};
