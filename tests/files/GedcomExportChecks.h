#pragma once
// What the GEDCOM export tests share: an export of the open family into
// memory with a fixed clock, and the outside checks of its output (xmllint
// against the shipped document types, the third-party 5.5.1 grammar).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "files/GedcomExport.h"

namespace gedexport {

inline const GedcomClock kClock{2026, 3, 7, 14, 5, 9};

inline std::string Export(int dialect, bool utf8 = true, bool conf = true, GedcomExportResult* result = nullptr) {
    GedcomExportOptions options;
    options.dialect = dialect;
    options.utf8 = utf8;
    options.fileName = "family.ged";
    options.clock = kClock;
    options.confirmationIsConf = conf;
    std::ostringstream s;
    GedcomExportResult r = WriteGedcomStream(s, options);
    EXPECT_TRUE(r.written);
    if (result) *result = r;
    return s.str();
}

// xmllint's verdict on a file beside which the document types lie; "" when it passes.
inline std::string Xmllint(const std::filesystem::path& file, bool valid) {
    const std::filesystem::path errors = file.string() + ".err";
    const std::string cmd = std::string("xmllint --noout ") + (valid ? "--valid " : "") + "'" + file.string() +
                            "' 2>'" + errors.string() + "'";
    const int rc = std::system(cmd.c_str());
    std::string text = kgtest::ReadFileBytes(errors);
    if (text.size() > 2000) text = text.substr(0, 2000) + "...";
    return rc == 0 && text.empty() ? std::string() : "xmllint: " + text;
}

inline bool HaveXmllint() { return std::system("xmllint --version >/dev/null 2>&1") == 0; }

inline bool HaveGedcomValidator() { return std::system("perl -MGedcom -e 1 >/dev/null 2>&1") == 0; }

inline void CopyDocumentTypes(const std::filesystem::path& dir) {
    for (const char* dtd : {"gedml.dtd", "GEDCOM60.dtd"})
        std::filesystem::copy_file(kgtest::SourceDir() / "data" / dtd, dir / dtd,
                                   std::filesystem::copy_options::overwrite_existing);
}

// The faults the 5.5.1 grammar of a third-party validator finds, without the
// file name and line number; the last line is "valid=1" or "valid=0".
inline std::vector<std::string> ValidatorFaults(const std::filesystem::path& file) {
    const std::filesystem::path report = file.string() + ".report";
    const std::string script = (kgtest::SourceDir() / "tests" / "files" / "gedcom551_validate.pl").string();
    const std::string cmd = "perl '" + script + "' '" + file.string() + "' >'" + report.string() + "' 2>&1";
    (void)std::system(cmd.c_str());
    std::vector<std::string> lines;
    std::istringstream in(kgtest::ReadFileBytes(report));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t at = line.find(file.filename().string() + ":");
        const std::size_t colon = at == std::string::npos ? at : line.find(": ", at);
        lines.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
    }
    return lines;
}

// The fault classes the 5.5.1 grammar of the third-party validator finds in
// each file, by file (one run for all): a class is a fault's message with its
// references and numbers replaced by "#"; a file that was looked at has at
// least the class ".".
inline std::map<std::string, std::set<std::string>> ValidatorFaultClasses(const std::vector<std::filesystem::path>& files,
                                                                          const std::filesystem::path& report) {
    const std::string script = (kgtest::SourceDir() / "tests" / "files" / "gedcom551_classes.pl").string();
    std::string cmd = "perl '" + script + "'";
    for (const std::filesystem::path& f : files) cmd += " '" + f.string() + "'";
    cmd += " >'" + report.string() + "' 2>/dev/null";
    (void)std::system(cmd.c_str());
    std::map<std::string, std::set<std::string>> out;
    std::istringstream in(kgtest::ReadFileBytes(report));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) out[line.substr(0, tab)].insert(line.substr(tab + 1));
    }
    return out;
}

// "" for equal texts, else the line number and both lines where they first differ.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return {};
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ga = static_cast<bool>(std::getline(x, la));
        const bool gb = static_cast<bool>(std::getline(y, lb));
        if (!ga && !gb) return "differ in line ends";
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(n) + ":\n  " + (ga ? la : "<end>") + "\n  " + (gb ? lb : "<end>");
    }
}

} // namespace gedexport
