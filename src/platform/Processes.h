#pragma once
// Questions about processes of this machine that files left behind by a
// process are judged by.

#include <string>

// The machine's host name as the system gives it; empty when unknown.
std::string HostName();

// Whether a process with this id runs. One of another user counts (the
// system answers "not permitted", not "no such process"); so does a process
// that has ended but was not yet waited for.
bool ProcessExists(long pid);
