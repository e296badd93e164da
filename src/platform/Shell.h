#pragma once
// The desktop shell: starting other programs, the file types of the program
// as freedesktop entries, and the default application of a file type.
//
// Other programs start with an argument list, never through a shell. Every
// start goes through the installed program runner, which tests replace
// (ScopedProgramRecorder) so that nothing outside the test runs.
//
// The file types are written only below $XDG_DATA_HOME (a shared-mime-info
// package per type, the desktop entry) and $XDG_CONFIG_HOME ("mimeapps.list").
// A file whose content would not change is not written again.

#include <functional>
#include <string>
#include <vector>

struct ProgramRun {
    bool started = false;  // false: not installed or could not start
    int exitCode = -1;     // waited runs only
    std::string output;    // standard output of waited runs
};

// Starts program with the arguments; waits and captures its output when wait
// is set, else leaves it running on its own.
using ProgramRunner = std::function<ProgramRun(const std::string& program,
                                               const std::vector<std::string>& args, bool wait)>;
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, bool wait);
// Whether program is found on the PATH (through the runner's companion below).
bool ProgramInstalled(const std::string& program);

// Records every start instead of running it, for its lifetime; answers from
// the table of outputs (program and first argument joined by a blank as key,
// else the program alone) and claims the listed programs are installed.
class ScopedProgramRecorder {
public:
    ScopedProgramRecorder();
    ~ScopedProgramRecorder();
    ScopedProgramRecorder(const ScopedProgramRecorder&) = delete;
    ScopedProgramRecorder& operator=(const ScopedProgramRecorder&) = delete;

    struct Call {
        std::string program;
        std::vector<std::string> args;
        bool wait = false;
    };
    std::vector<Call> calls;
    std::vector<std::string> installed;               // programs that "exist"
    std::vector<std::pair<std::string, ProgramRun>> answers;

    // The calls as "program arg1 arg2 ..." lines.
    std::vector<std::string> CallLines() const;

private:
    ProgramRunner previousRunner_;
    std::function<bool(const std::string&)> previousFinder_;
};

// $XDG_DATA_HOME, else ~/.local/share.
std::string XdgDataHome();

// The MIME type the desktop gives files of the extension (".ahn"); empty when
// it knows none.
std::string MimeTypeOfExtension(const std::string& extension);
std::string MimeTypeOfFile(const std::string& path);
// The desktop entry of the type's default application (xdg-mime); empty when
// none or on any failure.
std::string DefaultApplicationOf(const std::string& mimeType);

// The desktop entry's Exec value for a program: the path quoted by the
// desktop-entry rules, then " %f".
std::string DesktopExecLine(const std::string& programPath);

// One of the program's file types.
struct DesktopFileType {
    std::string extension;    // with or without its dot
    std::string typeName;     // "ahnendatei"; empty: extension + "_auto_file"
    std::string description;  // UTF-8
    std::string icon;         // icon name or picture path; may be empty
    std::string programPath;  // the program that opens the files
    std::string entryName;    // desktop entry file, "kinsgrove.desktop"
    std::string appName;      // the entry's Name
};

// The extension with every dot removed and one put in front.
std::string NormalizeExtension(const std::string& extension);
// "application/x-" + the type name (the type name made from the extension when empty).
std::string OwnMimeTypeName(const DesktopFileType& type);

// Registers the type: its own MIME package unless the desktop already has a
// type for the extension, the desktop entry with the type among its MimeType,
// the entry as the type's default; then refreshes the desktop's caches when
// their programs are installed and something was written. False when a file
// could not be written.
bool RegisterDesktopFileType(const DesktopFileType& type);
// Undoes what RegisterDesktopFileType wrote for that type and leaves others' entries.
bool UnregisterDesktopFileType(const DesktopFileType& type);
// Adds the file to the desktop's list of recently used files
// ($XDG_DATA_HOME/recently-used.xbel) for the application (its name and Exec
// line), in place of an older entry of the same file; every other entry stays
// as it is. A list that cannot be read as one is left alone (false).
bool AddToRecentDocuments(const std::string& path, const std::string& appName, const std::string& exec);

// The type is registered to this program's entry in the user's mimeapps.list.
bool DesktopFileTypeRegistered(const DesktopFileType& type);
