/*
 * Holds the style-sheet name that each file report run sets before writing.
 */
#include "reports/HtmlStyle.h"

std::string CssFileName;
