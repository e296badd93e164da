#pragma once
// The poster guide's pages: local HTML files "PosterInfo/step<n>_<LangCode>.htm"
// below the program's folder (names in any case), one per step and language.
// The shipped pages tell how to have a poster printed (export, print shop,
// gluing sheets); no poster service is known, so the address is empty.

#include <string>

inline constexpr const char* PosterServiceAddress = "";

// The page of step n (1 to 3) in the current language; empty when it does
// not exist or the language has no two-letter code.
std::string PosterGuidePage(int step);
// Whether the guide can open: step 1's page exists.
bool PosterGuideExists();
