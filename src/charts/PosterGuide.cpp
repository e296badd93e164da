/*
 * Finds a poster guide step's HTML page below the program folder by case-insensitive name; step
 * 1's page decides whether the guide exists.
 */
#include "charts/PosterGuide.h"

#include "app/LanguageMenu.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "app/DataFolders.h"

std::string PosterGuidePage(int step) {
    if (LangCode.empty() || step < 1 || step > 3) return {};
    return FindFileNoCase(JoinPath(ProgramFolder(), "PosterInfo/step" + std::to_string(step) + "_" + LangCode + ".htm"));
}

bool PosterGuideExists() { return !PosterGuidePage(1).empty(); }
