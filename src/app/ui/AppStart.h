#pragma once
// The program's start and end: reads whether to show the splash window,
// creates the application and the forms in their fixed order, runs the
// message loop until the main window closes and ends everything again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/AppForms.h"

// Reads "ShowSplash" into ShowSplashFlag; runs before the application exists.
void LoadShowSplashFlag();

// The program's run. Made first in the entry: starts the language unit, reads
// the splash switch and creates the application with Qt's own texts in the
// system's language, the font substitutions, the help key and the
// termination signals. The entry then installs the services that need the
// application and calls Run; the run ends after they are gone.
class ApplicationRun {
public:
    ApplicationRun(int& argc, char** argv); // argc lives as long as the run
    ~ApplicationRun();
    ApplicationRun(const ApplicationRun&) = delete;
    ApplicationRun& operator=(const ApplicationRun&) = delete;

    // Returns 0 after a normal end, 1 after a start-up error, which is shown
    // to the user and written to standard error. createMainWindow creates the
    // main window (with CreateAppForm), the first of the forms; otherForms are
    // the forms of the subsystems above the foundation. The forms are gone
    // when it returns.
    int Run(const std::function<void()>& createMainWindow, const std::vector<StartForm>& otherForms = {});

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The command-line arguments after the program's name, without the options
// the application took for itself, as the bytes the system passed: a file
// name need not be valid in the locale's encoding. Empty before the run.
const std::vector<std::string>& CommandLineArguments();

// Closes the main window with services that ask nothing (messages go to
// standard error): the close a termination signal asks for.
void CloseMainWindowAskingNothing();

// The part after the application exists: creates the forms with createForms,
// then runs the loop with runLoop and returns its result. An error that
// escapes either is reported and gives 1.
int RunFrame(const std::function<void()>& createForms, const std::function<int()>& runLoop);
