#pragma once
// The style sheet chosen for the HTML output that runs.

#include <string>

// Empty until the HTML output chooses one.
extern std::string CssFileName;
