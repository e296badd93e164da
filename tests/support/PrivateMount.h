#pragma once
// Runs a test body in a child process with a small file system of its own,
// to see writers fail for lack of space or on a read-only place.

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace kgtest {

// Returns the child's exit code, or 77 where no private mount namespace can be had.
inline int RunWithPrivateMount(const std::filesystem::path& mountPoint, const char* options,
                               const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return 77;
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options) != 0)
            ::_exit(77);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace kgtest
