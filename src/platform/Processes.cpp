/*
 * Asks the system for the host name and whether a process id is live.
 */
#include "platform/Processes.h"

#include <cerrno>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

std::string HostName() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return std::string();
    return std::string(buf);
}

bool ProcessExists(long pid) {
    if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
    // Signal 0 only checks; any error but ESRCH still counts as existing.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
