/*
 * Runs other programs through a replaceable runner and finder, and writes the program's file types
 * into the user's freedesktop files. RunProgram and ProgramInstalled call whatever the
 * function-local statics Runner and Finder hold at the time. By default these use QProcess and
 * QStandardPaths. ScopedProgramRecorder swaps both for its lifetime and puts the earlier ones
 * back. Registering writes a shared-mime-info package when the type is the program's own, edits
 * the desktop entry and mimeapps.list through KeyFile, and refreshes caches only for files
 * actually written; AddToRecentDocuments splices one bookmark into the recently-used list as text.
 */
#include "platform/Shell.h"

#include <QDateTime>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/FileOps.h"
#include "platform/Folders.h"

namespace {

// Looks the program up on the PATH first; when it is not found, the run returns with started false
// and exitCode -1. A detached start reports only whether it started. A waited run allows 5 s to
// start and 10 s to finish. The exit code stays -1 unless QProcess reports a normal exit, and
// output is read however the wait ended.
ProgramRun RunWithQProcess(const std::string& program, const std::vector<std::string>& args, bool wait) {
    ProgramRun run;
    const QString exe = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (exe.isEmpty()) return run;
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    if (!wait) {
        run.started = QProcess::startDetached(exe, list);
        return run;
    }
    QProcess process;
    process.start(exe, list);
    if (!process.waitForStarted(5000)) return run;
    run.started = true;
    process.waitForFinished(10000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput().toStdString();
    return run;
}

// Kept as a function-local static so it exists before first use and can be reassigned by
// ScopedProgramRecorder; RunProgram calls whatever it holds at call time.
ProgramRunner& Runner() {
    static ProgramRunner runner = RunWithQProcess;
    return runner;
}

// Companion of Runner for ProgramInstalled; its default makes the same PATH lookup RunWithQProcess
// does, so the two agree on what is installed.
std::function<bool(const std::string&)>& Finder() {
    static std::function<bool(const std::string&)> finder = [](const std::string& program) {
        return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
    };
    return finder;
}

// Strips leading and trailing whitespace; the unsigned char parameter keeps std::isspace defined
// for bytes above 127.
std::string Trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// Splits on '\n' and drops one trailing '\r', so CRLF files compare and rewrite like LF ones; a
// final line without a newline is kept, and a trailing newline adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Ends every line, the last included, with '\n'; a file read without a final newline, or with CRLF
// endings, is saved with LF and a final newline.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Splits a ';' list and drops empty items, so "a;;b;" gives just a and b.
std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    for (char c : value) {
        if (c == ';') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty()) items.push_back(item);
    return items;
}

// Follows every item with ';', the trailing separator desktop files use; an empty list gives an
// empty string.
std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& i : items) out += i + ";";
    return out;
}

// Writes only when the content differs; true when the file holds it afterwards.
bool WriteIfChanged(const std::string& path, const std::string& content, bool& written) {
    // Equal content leaves the file untouched and written unchanged; written is only ever set,
    // never cleared, so callers start it at false.
    std::string old;
    if (FileExists(path) && ReadWholeFile(path, old) && old == content) return true;
    // The parent folder may not exist yet on a fresh account.
    CreateDirectories(std::filesystem::path(path).parent_path().string());
    if (!WriteFileAtomic(path, content)) return false;
    written = true;
    return true;
}

// An ini-style file kept as lines, so that others' entries stay as they are.
class KeyFile {
public:
    // A missing or unreadable file starts with no lines; Save then creates it.
    explicit KeyFile(std::string path) : path_(std::move(path)) {
        std::string bytes;
        if (FileExists(path_) && ReadWholeFile(path_, bytes)) lines_ = SplitLines(bytes);
    }
    // Returns the untrimmed text after the first '=' of the key's line; an absent section or key
    // gives an empty string, the same as an empty value.
    std::string Get(const std::string& section, const std::string& key) const {
        std::size_t at = Find(section, key);
        if (at == npos) return std::string();
        return lines_[at].substr(lines_[at].find('=') + 1);
    }
    // Rewrites an existing key line in place as key=value, else appends to the section, else adds
    // a new section at the end. Before a new section, a blank line is added after a non-blank last
    // line.
    void Set(const std::string& section, const std::string& key, const std::string& value) {
        std::size_t at = Find(section, key);
        if (at != npos) {
            lines_[at] = key + "=" + value;
            return;
        }
        std::size_t head = FindSection(section);
        if (head == npos) {
            if (!lines_.empty() && !lines_.back().empty()) lines_.push_back("");
            lines_.push_back("[" + section + "]");
            lines_.push_back(key + "=" + value);
            return;
        }
        // Walks to the next header, then back over blank lines. Example: with lines "[A]", "x=1",
        // "", "[B]", end goes to 3 and back to 2, so the new key follows x=1 and the blank line
        // stays before [B].
        std::size_t end = head + 1;
        while (end < lines_.size() && !IsSection(lines_[end])) ++end;
        while (end > head + 1 && Trim(lines_[end - 1]).empty()) --end;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end), key + "=" + value);
    }
    // Removes only the first matching line of that section.
    void Remove(const std::string& section, const std::string& key) {
        std::size_t at = Find(section, key);
        if (at != npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    bool Save(bool& written) const { return WriteIfChanged(path_, JoinLines(lines_), written); }
    bool Exists() const { return FileExists(path_); }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static bool IsSection(const std::string& line) {
        std::string t = Trim(line);
        return !t.empty() && t.front() == '[' && t.back() == ']';
    }
    std::size_t FindSection(const std::string& section) const {
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (Trim(lines_[i]) == "[" + section + "]") return i;
        return npos;
    }
    // Compares the trimmed text before '=' with the key and stops at the next header, so a key of
    // the same name in a later section is not found; lines without '=' are skipped.
    std::size_t Find(const std::string& section, const std::string& key) const {
        std::size_t head = FindSection(section);
        if (head == npos) return npos;
        for (std::size_t i = head + 1; i < lines_.size() && !IsSection(lines_[i]); ++i) {
            auto eq = lines_[i].find('=');
            if (eq != std::string::npos && Trim(lines_[i].substr(0, eq)) == key) return i;
        }
        return npos;
    }
    std::string path_;
    std::vector<std::string> lines_;
};

constexpr const char* kEntrySection = "Desktop Entry";
constexpr const char* kDefaults = "Default Applications";
constexpr const char* kAdded = "Added Associations";

// Built from the entry file's stem and the type name. For example, entry "app.desktop" with
// extension "ahn" and no type name gives packages/app-ahn_auto_file.xml, so several types of one
// entry get separate packages.
std::string PackagePath(const DesktopFileType& type) {
    std::string name = type.typeName.empty() ? NormalizeExtension(type.extension).substr(1) + "_auto_file" : type.typeName;
    return XdgDataHome() + "/mime/packages/" + std::filesystem::path(type.entryName).stem().string() + "-" + name + ".xml";
}
std::string EntryPath(const DesktopFileType& type) { return XdgDataHome() + "/applications/" + type.entryName; }
std::string MimeAppsPath() { return XdgConfigHome() + "/mimeapps.list"; }

// Escapes what could end a text node or a double-quoted attribute; single quotes pass unchanged,
// and every attribute written here uses double quotes.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// One mime-type with its comment and a glob of '*' plus the normalized extension; extension "ahn"
// gives "*.ahn".
std::string PackageXml(const std::string& mimeType, const DesktopFileType& type) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + XmlEscape(mimeType) + "\">\n"
           "    <comment>" + XmlEscape(type.description) + "</comment>\n"
           "    <glob pattern=\"*" + XmlEscape(NormalizeExtension(type.extension)) + "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// Runs each cache tool and waits for it, but only when its files changed and the tool is on the
// PATH; a missing tool does not count as a failure.
void RefreshCaches(bool packages, bool entries) {
    if (packages && ProgramInstalled("update-mime-database"))
        RunProgram("update-mime-database", {XdgDataHome() + "/mime"}, true);
    if (entries && ProgramInstalled("update-desktop-database"))
        RunProgram("update-desktop-database", {XdgDataHome() + "/applications"}, true);
}

// Desktop entry string escapes: backslash, line breaks and tabs.
std::string EscapeDesktopString(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

} // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, bool wait) {
    return Runner()(program, args, wait);
}

bool ProgramInstalled(const std::string& program) { return Finder()(program); }

// Copies the installed runner and finder before replacing them, so nested recorders restore in
// reverse order. The lambdas capture this, so calls must not happen after the recorder is gone.
ScopedProgramRecorder::ScopedProgramRecorder() : previousRunner_(Runner()), previousFinder_(Finder()) {
    Runner() = [this](const std::string& program, const std::vector<std::string>& args, bool wait) {
        calls.push_back({program, args, wait});
        // An exact "program firstarg" answer wins over a program-only one; "xdg-mime query default
        // t" looks up "xdg-mime query" first, then "xdg-mime". Among duplicate keys the first
        // wins.
        const std::string key = args.empty() ? program : program + " " + args.front();
        for (const auto& [k, run] : answers)
            if (k == key) return run;
        for (const auto& [k, run] : answers)
            if (k == program) return run;
        // Without an answer, a listed program starts with exit code 0 and empty output; any other
        // program reports not started and -1.
        ProgramRun run;
        run.started = std::find(installed.begin(), installed.end(), program) != installed.end();
        run.exitCode = run.started ? 0 : -1;
        return run;
    };
    Finder() = [this](const std::string& program) {
        return std::find(installed.begin(), installed.end(), program) != installed.end();
    };
}

// Restores the runner and finder saved at construction, whatever was installed in between.
ScopedProgramRecorder::~ScopedProgramRecorder() {
    Runner() = previousRunner_;
    Finder() = previousFinder_;
}

// Arguments are joined by single blanks without quoting, so an argument containing a blank cannot
// be told apart.
std::vector<std::string> ScopedProgramRecorder::CallLines() const {
    std::vector<std::string> lines;
    for (const Call& c : calls) {
        std::string line = c.program;
        for (const std::string& a : c.args) line += " " + a;
        lines.push_back(line);
    }
    return lines;
}

// A relative or empty XDG_DATA_HOME is ignored. Without HOME the result is empty, which the
// register, unregister and recent-list functions treat as failure.
std::string XdgDataHome() {
    const char* env = std::getenv("XDG_DATA_HOME");
    if (env && *env == '/') return env;
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share" : std::string();
}

// Asks Qt about the made-up name "x" plus the extension, matched by extension only, so no file is
// read; Qt's default type application/octet-stream counts as unknown.
std::string MimeTypeOfExtension(const std::string& extension) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QStringLiteral("x") + QString::fromStdString(NormalizeExtension(extension)), QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name().toStdString() : std::string();
}

// The path is passed as is, so Qt may consult the file's content when it exists; the default type
// again gives an empty result.
std::string MimeTypeOfFile(const std::string& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
    return type.isValid() && !type.isDefault() ? type.name().toStdString() : std::string();
}

// Returns empty for a start failure or a nonzero exit; Trim drops the trailing newline of
// xdg-mime's answer.
std::string DefaultApplicationOf(const std::string& mimeType) {
    if (mimeType.empty()) return std::string();
    const ProgramRun run = RunProgram("xdg-mime", {"query", "default", mimeType}, true);
    if (!run.started || run.exitCode != 0) return std::string();
    return Trim(run.output);
}

// Example: "/a$b" becomes "\"/a\\$b\"" after quoting, then EscapeDesktopString doubles the
// backslash, giving "/a\\\\$b" inside quotes followed by " %f".
std::string DesktopExecLine(const std::string& programPath) {
    // Inside the quotes ", `, $ and \ take a backslash; the string escape of
    // the file then doubles every backslash; "%" is written "%%".
    std::string quoted = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += "\"";
    return EscapeDesktopString(quoted) + " %f";
}

// Every dot is dropped, not only a leading one: "tar.gz" gives ".targz", and an empty extension
// gives ".".
std::string NormalizeExtension(const std::string& extension) {
    std::string e;
    for (char c : extension)
        if (c != '.') e += c;
    return "." + e;
}

// Extension "ahn" with no type name gives "application/x-ahn_auto_file".
std::string OwnMimeTypeName(const DesktopFileType& type) {
    std::string name = type.typeName.empty() ? NormalizeExtension(type.extension).substr(1) + "_auto_file" : type.typeName;
    return "application/x-" + name;
}

bool RegisterDesktopFileType(const DesktopFileType& type) {
    // Without both base folders or an entry name, nothing is written.
    if (XdgDataHome().empty() || XdgConfigHome().empty() || type.entryName.empty()) return false;
    bool ok = true;
    bool packageWritten = false;
    bool entryWritten = false;
    bool listWritten = false;
    const std::string own = OwnMimeTypeName(type);
    const std::string known = MimeTypeOfExtension(type.extension);
    // Our own package stays ours; a type the desktop brings is used as it is.
    const bool ownPackage = known.empty() || known == own || FileExists(PackagePath(type));
    // A package already on disk keeps the own name even when the desktop now reports another type
    // for the extension.
    const std::string mime = ownPackage ? own : known;
    // Each step runs even after an earlier failure; ok only gathers the outcome.
    if (ownPackage) ok = WriteIfChanged(PackagePath(type), PackageXml(own, type), packageWritten) && ok;

    KeyFile entry(EntryPath(type));
    // The entry's existing MimeType items are kept and this type is added only once, so
    // registering again writes nothing new.
    std::vector<std::string> types = SplitList(entry.Get(kEntrySection, "MimeType"));
    if (std::find(types.begin(), types.end(), mime) == types.end()) types.push_back(mime);
    entry.Set(kEntrySection, "Type", "Application");
    entry.Set(kEntrySection, "Name", EscapeDesktopString(type.appName));
    entry.Set(kEntrySection, "Exec", DesktopExecLine(type.programPath));
    if (!type.icon.empty()) entry.Set(kEntrySection, "Icon", EscapeDesktopString(type.icon));
    entry.Set(kEntrySection, "Terminal", "false");
    entry.Set(kEntrySection, "MimeType", JoinList(types));
    ok = entry.Save(entryWritten) && ok;

    KeyFile apps(MimeAppsPath());
    // The default for this type is replaced by this entry alone; all other lines of mimeapps.list
    // stay as they were.
    apps.Set(kDefaults, mime, type.entryName + ";");
    ok = apps.Save(listWritten) && ok;
    // A changed mimeapps.list alone triggers no refresh.
    RefreshCaches(packageWritten, entryWritten);
    return ok;
}

bool UnregisterDesktopFileType(const DesktopFileType& type) {
    if (XdgDataHome().empty() || XdgConfigHome().empty() || type.entryName.empty()) return false;
    bool ok = true;
    bool packageRemoved = false;
    bool entryWritten = false;
    bool listWritten = false;
    const std::string own = OwnMimeTypeName(type);
    // Both the own type and the desktop's type are cleaned, since registering may have used
    // either.
    std::vector<std::string> mimes{own};
    const std::string known = MimeTypeOfExtension(type.extension);
    if (!known.empty() && known != own) mimes.push_back(known);
    // Deleting the package fails the call only when it existed and could not be removed.
    if (FileExists(PackagePath(type))) {
        packageRemoved = DeleteFileIfExists(PackagePath(type));
        ok = packageRemoved && ok;
    }
    // The entry file is kept and only loses these types; with none left, MimeType is written
    // empty.
    KeyFile entry(EntryPath(type));
    if (entry.Exists()) {
        std::vector<std::string> types = SplitList(entry.Get(kEntrySection, "MimeType"));
        std::erase_if(types, [&](const std::string& t) { return std::find(mimes.begin(), mimes.end(), t) != mimes.end(); });
        entry.Set(kEntrySection, "MimeType", JoinList(types));
        ok = entry.Save(entryWritten) && ok;
    }
    KeyFile apps(MimeAppsPath());
    // Only keys that name this entry change, in both the default and added sections; a key left
    // with no items is removed rather than kept empty.
    if (apps.Exists()) {
        for (const std::string& mime : mimes) {
            for (const char* section : {kDefaults, kAdded}) {
                std::vector<std::string> items = SplitList(apps.Get(section, mime));
                if (std::find(items.begin(), items.end(), type.entryName) == items.end()) continue;
                std::erase(items, type.entryName);
                if (items.empty()) apps.Remove(section, mime);
                else apps.Set(section, mime, JoinList(items));
            }
        }
        ok = apps.Save(listWritten) && ok;
    }
    // A removed package triggers the MIME database refresh just as a written one does.
    RefreshCaches(packageRemoved, entryWritten);
    return ok;
}

bool DesktopFileTypeRegistered(const DesktopFileType& type) {
    // A missing mimeapps.list reads as empty lists and so gives false.
    if (!FileExists(EntryPath(type))) return false;
    KeyFile apps(MimeAppsPath());
    for (const std::string& mime : {OwnMimeTypeName(type), MimeTypeOfExtension(type.extension)}) {
        if (mime.empty()) continue;
        const std::vector<std::string> items = SplitList(apps.Get(kDefaults, mime));
        // Only the first item counts: an entry listed second is not the default.
        if (!items.empty() && items.front() == type.entryName) return true;
    }
    return false;
}

bool AddToRecentDocuments(const std::string& path, const std::string& appName, const std::string& exec) {
    if (XdgDataHome().empty() || path.empty()) return false;
    const std::string list = XdgDataHome() + "/recently-used.xbel";
    const std::string uri =
        QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded(QUrl::FullyEncoded).toStdString();
    // UTC time with milliseconds and a trailing Z, used for added, modified, visited and the
    // application's modified stamp.
    const std::string now =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
    std::string mime = MimeTypeOfFile(path);
    if (mime.empty()) mime = "application/octet-stream";
    const std::string entry = "  <bookmark href=\"" + XmlEscape(uri) + "\" added=\"" + now + "\" modified=\"" + now +
                              "\" visited=\"" + now + "\">\n"
                              "    <info>\n"
                              "      <metadata owner=\"http://freedesktop.org\">\n"
                              "        <mime:mime-type type=\"" + XmlEscape(mime) + "\"/>\n"
                              "        <bookmark:applications>\n"
                              "          <bookmark:application name=\"" + XmlEscape(appName) + "\" exec=\"" +
                              XmlEscape(exec) + "\" modified=\"" + now + "\" count=\"1\"/>\n"
                              "        </bookmark:applications>\n"
                              "      </metadata>\n"
                              "    </info>\n"
                              "  </bookmark>\n";
    std::string bytes;
    // A missing, unreadable or empty list starts from a fresh skeleton.
    if (!FileExists(list) || !ReadWholeFile(list, bytes) || bytes.empty()) {
        bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<xbel version=\"1.0\"\n"
                "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
                "</xbel>\n";
    }
    // The last closing tag is the insertion point; text without one is not taken as a list and is
    // left unchanged.
    const std::size_t end = bytes.rfind("</xbel>");
    if (end == std::string::npos) return false;
    // The older entry of the same file goes; the others stay byte for byte.
    const std::string head = "<bookmark href=\"" + XmlEscape(uri) + "\"";
    std::size_t at = bytes.find(head);
    std::size_t insertAt = end;
    if (at != std::string::npos) {
        const std::size_t close = bytes.find("</bookmark>", at);
        // A bookmark with no closing tag before the end tag leaves the file unchanged.
        if (close == std::string::npos || close > end) return false;
        // Removal widens to the start of the old bookmark's line and past its newline, so its
        // indentation goes with it.
        std::size_t lineStart = bytes.rfind('\n', at);
        lineStart = lineStart == std::string::npos ? at : lineStart + 1;
        std::size_t stop = close + std::strlen("</bookmark>");
        if (stop < bytes.size() && bytes[stop] == '\n') ++stop;
        bytes.erase(lineStart, stop - lineStart);
        // The erase shifted the text, so the end tag is searched again.
        insertAt = bytes.rfind("</xbel>");
    }
    bytes.insert(insertAt, entry);
    // The data folder may not exist yet on a fresh account.
    CreateDirectories(XdgDataHome());
    return WriteFileAtomic(list, bytes);
}
