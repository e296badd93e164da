#pragma once
// The opening of a GEDCOM import: the file is opened, its encoding found,
// and its HEAD line looked for among the first 100 lines; then, while the
// import reads the header, the header's CHAR structure sets the encoding,
// and after the header the report says which coding was found. It asks
// nothing and shows nothing: options in, result out (with its messages in
// the order to show), report lines in the reader's Report; the command
// around it shows the messages.
//
//   GedcomLineReader reader;
//   GedcomOpenResult opened = OpenGedcomImport(reader, {path});
//   if (opened.code != GedcomOpenOk) { ShowGedcomOpenMessages(opened, quiet); return 0; }
//   GedcomHeaderCoding coding(opened);
//   while (reader.ReadGedcomLine() && reader.Level > 0) { coding.Line(reader); ... }
//   reader.LineHeldBack = reader.Level == 0;
//   coding.Finish(reader);

#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "files/FamilyStore.h"
#include "files/GedcomLines.h"

struct GedcomOpenOptions {
    std::string fileName;                  // read unless bytes are given
    std::optional<std::string_view> bytes; // the file's bytes (tests, tools)
};

enum GedcomOpenCode : int {
    GedcomOpenCannotRead = -1,
    GedcomOpenNotGedcom = 0,
    GedcomOpenOk = 1,
};

struct GedcomOpenResult {
    int code = GedcomOpenNotGedcom;
    // What to show: the error "NoGedcomFile" or "CouldNotOpenFile" (which names the file).
    std::vector<FileMessage> messages;
    std::string fileName;
    // The first bytes named the encoding (a byte-order mark or UTF-16 text).
    bool encodingRecognised = false;
    // HEAD stood after other lines ("FileBeginsWithRedundantLines" is reported).
    bool redundantLines = false;
};

// On success the reader's current line is the HEAD line.
GedcomOpenResult OpenGedcomImport(GedcomLineReader& reader, const GedcomOpenOptions& options);

// The command's half: shows the messages with an exclamation mark; quiet
// (the open command trying every reader in turn) shows none.
void ShowGedcomOpenMessages(const GedcomOpenResult& result, bool quiet);

// The header's character set: Line() gets every header line after HEAD,
// Finish() runs after the header and reports "CharacterCoding" with the
// coding text, or "NoCharacterCodingFound", after which the file reads as ANSI.
class GedcomHeaderCoding {
public:
    explicit GedcomHeaderCoding(const GedcomOpenResult& opened) : recognised_(opened.encodingRecognised) {}
    void Line(GedcomLineReader& reader) { charset_.Line(reader); }
    void Finish(GedcomLineReader& reader);

private:
    bool recognised_;
    GedcomCharStructure charset_;
};
