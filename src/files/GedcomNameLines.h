#pragma once
// What the import reads back of the export's own forms: the name pieces a
// hidden name line holds as given, and the references it gives families.

#include <string>
#include <string_view>
#include <utility>

struct TPerson;

// The name pieces (tags) the hidden line holds as given.
bool IsGedcomNamePiece(std::string_view tag);
// The given names and the surname of a NAME value as the file wrote them:
// before the slashes and between them, trimmed; no surname without slashes.
std::pair<std::string, std::string> GedcomNameValueParts(std::string_view value);
// The GIVN value of given names as another program's NAME line gives them:
// its call-name mark ("*Karl") is no letter of the names.
std::string GedcomGivenNamesPiece(std::string_view givenNames);
// The person's name fields the NAME line and its pieces are made of, as one text.
std::string GedcomNameFields(const TPerson* person);
// The form the export names the families it writes from persons ("@F12@");
// a kept family record (a family of no spouse) is never named so.
bool IsOwnFamilyReference(std::string_view ref);
