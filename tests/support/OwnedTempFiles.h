#pragma once
// Processes and names for tests of the temporary files that say whose they
// are: the id of a process that has ended, a process that runs while a guard
// lives, and the temporary file name another process would give a target.

#include <csignal>
#include <string>
#include <string_view>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileOps.h"

namespace kgtest {

// The id of a child that has ended and was waited for: no process has it
// until the system hands it out again.
inline pid_t EndedProcessId() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    return pid;
}

// A child that waits until the guard ends it.
class RunningChild {
public:
    RunningChild() : pid_(::fork()) {
        if (pid_ == 0) {
            for (;;) ::pause();
        }
    }
    ~RunningChild() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_;
};

// The name (without folder) of the temporary file process pid of this host
// would write beside target, with the given tail.
inline std::string OwnedTempNameOf(const std::string& target, pid_t pid, std::string_view tail) {
    std::string own = OwnedTempPath(target, tail);
    own = own.substr(own.rfind('/') + 1);
    const std::string ours = "-" + std::to_string(::getpid()) + ".";
    const std::string::size_type at = own.rfind(ours);
    return own.substr(0, at) + "-" + std::to_string(pid) + "." + own.substr(at + ours.size());
}

} // namespace kgtest
