#pragma once
// Settings globals, filled by LoadSettings at start and written by the group savers.

#include <string>

// [Allgemein] "GrossKlein": the person search compares with regard to case.
extern int GrossKlein;
// [Allgemein] "LastFileName": the family file last opened or saved.
extern std::string LastFileName;
// The five configured folders (family files, search words, output, pictures, chart backgrounds); slot 3 is pictures.
extern std::string FolderSettings[5];
