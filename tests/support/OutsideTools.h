#pragma once
// Outside programs that check our files (LibreOffice, libwmf, ImageMagick,
// libtiff's and libpng's tools, poppler's). A test that needs one is skipped, naming the
// Debian package, when the program is absent; under CI (environment CI set,
// where scripts/bootstrap.sh installed them) it fails instead.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

namespace kgtest {

inline bool HaveProgram(const std::string& program) {
    return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its standard output in *out, the exit code returned.
inline int RunCommand(const std::string& command, std::string* out = nullptr) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) text.append(buf.data(), n);
    const int status = ::pclose(pipe);
    if (out) *out = std::move(text);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What pdfinfo says of a PDF file: its page count and its (first) page size
// in points, -1 where it said nothing, and its whole output for messages.
struct PdfInfo {
    int exitCode = -1;
    int pages = -1;
    double width = -1, height = -1;
    std::string text;
};
inline PdfInfo ReadPdfInfo(const std::string& pdf) {
    PdfInfo info;
    info.exitCode = RunCommand("pdfinfo '" + pdf + "' 2>&1", &info.text);
    std::smatch m;
    if (std::regex_search(info.text, m, std::regex("Pages:\\s+(\\d+)"))) info.pages = std::stoi(m[1].str());
    if (std::regex_search(info.text, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))) {
        info.width = std::stod(m[1].str());
        info.height = std::stod(m[2].str());
    }
    return info;
}

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

} // namespace kgtest

// Skips the test (fails it under CI) when program is not installed.
#define KG_REQUIRE_PROGRAM(program, package)                                                            \
    do {                                                                                                \
        if (!kgtest::HaveProgram(program)) {                                                            \
            if (kgtest::UnderCi()) FAIL() << (program) << " is missing: install the package " << (package); \
            GTEST_SKIP() << (program) << " is not installed (Debian package " << (package) << ")";     \
        }                                                                                               \
    } while (false)
