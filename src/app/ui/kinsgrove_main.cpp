// Program entry.

#include "app/ui/AppStart.h"

// Hands the command line to RunApplication and returns its exit code.
int main(int argc, char* argv[]) { return RunApplication(argc, argv); }
