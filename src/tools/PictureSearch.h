#pragma once
// The picture search and the picture list of the main window's tools menu.
//
// The search looks into one folder for every person: media entries whose file
// lies there (under its own name, else under the same name with a picture
// extension) are pointed at it, and files whose names begin with one of the
// person's ten name patterns and end in a picture extension are added.
// - The folder is listed once: regular files only, in name order without
//   regard to case, indexed by their folded names; prefixes and extensions
//   are compared without regard to case and nothing is a wildcard.
// - A pattern holding "/" or "\" is skipped; re-pointing takes the last
//   component of an entry's file name.
// - Entries written by the search hold the folder with a trailing "/".
// Nothing is shown but the progress window; the caller reports and marks.

#include <string>
#include <vector>

#include "platform/WideString.h"

struct TPerson;

// ".jpg", ".jpeg", ".png", ".bmp", ".gif", ".tif", ".tiff", in the order tried.
const std::vector<std::string>& PictureSearchExtensions();

// The ten name patterns of a person in the order tried (UTF-8); empty when
// the birth name or the given names are missing.
std::vector<std::string> PictureNamePatterns(const TPerson* person);

struct PictureSearchResult {
    int repointed = 0;
    int added = 0;
    int Found() const { return repointed + added; }
};
// The whole family, with the progress window's caption "SearchPics".
PictureSearchResult SearchPictures(const std::string& folder);

struct PictureListRow {
    TPerson* person = nullptr;
    WideString text; // "[n] Surname, Given names [life data]"
};
// Every person with media, in list order.
std::vector<PictureListRow> PictureListRows();
