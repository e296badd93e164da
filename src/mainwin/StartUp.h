#pragma once
// The main window's start: whether this is the first running instance, the
// recovery of a safety file left by an abnormal end, the file to open at
// start, and the auto-save tick.

#include <string>
#include <vector>

class MainView;

// A lock file held while the object lives; the system drops it when the
// process dies, however it ends.
class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    // True when this object now holds the lock of path (no other holder).
    bool Acquire(const std::string& path);
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lock of the first instance: "kinsgrove.lock" in the per-user folder.
std::string FirstInstanceLockPath();

// On the first instance: asks "SafetyFileFound" for a safety file left by an
// ended run (the splash closes first). Returns its full path when the user
// accepts it; a declined (or vanished) file is removed with its entry, and
// recoveredName then is empty. recoveredName gets the accepted file's name.
std::string OfferSafetyFile(bool firstInstance, MainView& view, std::string& recoveredName);

struct StartFileInput {
    std::vector<std::string> arguments; // command-line arguments, without the program
    std::string callerFolder;           // the folder the program was started in
    bool shiftHeld = false;
};
// The file to open when no safety file was accepted: the first argument (a
// relative name against the caller's folder first, then as a name pattern),
// else, with OpenLastUsed on and no Shift held, LastFileName. Empty for none.
std::string ChooseStartFile(const StartFileInput& input);

// Opens the start file. A recovered family becomes a new, changed family: it
// is written into this run's safety file (sessionSafetyName) before the old
// safety file (recoveredName) is removed. True when a file was opened.
bool OpenStartFile(MainView& view, const std::string& path, const std::string& recoveredName,
                   const std::string& sessionSafetyName);

// The auto-save tick: writes the safety file when it is due and no long
// operation runs. True when it was written.
bool AutoSaveTick(const std::string& sessionSafetyName);
