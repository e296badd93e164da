#include "app/Settings.h"

int GrossKlein = 0;
std::string LastFileName;
std::string FolderSettings[5];
