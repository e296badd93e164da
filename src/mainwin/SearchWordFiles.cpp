/*
 * Reads and writes the search-word list as plain text files and carries the load and save commands
 * built on them. ParseSearchWordFile splits the bytes into lines and has AddPieces cut overlong
 * ones, and FormatSearchWordFile writes the reverse form. LoadSearchWords and SaveSearchWords get
 * their path from a chooser passed in, so a caller can stand in for the dialog. Both share
 * TargetFileName with the file code and set SearchWordFileName only once the file has been read or
 * written.
 */
#include "mainwin/SearchWordFiles.h"

#include <filesystem>

#include "app/FileQuestions.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "mainwin/PersonSearch.h"
#include "platform/StoredText.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/UiServices.h"

std::string SearchWordFileName;

namespace {

constexpr std::size_t kMaxWordBytes = 998; // a line buffer of 999 bytes with its terminator

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Pieces of at most kMaxWordBytes; a cut never falls inside a UTF-8 sequence
// (in a single-byte code page any cut is between characters anyway).
void AddPieces(std::string_view line, std::vector<std::string>& words) {
    while (!line.empty()) {
        std::size_t cut = std::min(line.size(), kMaxWordBytes);
        if (cut < line.size()) {
            // A cut that lands on a continuation byte moves back, up to three bytes, to the lead
            // byte of its sequence. Example: a two-byte character at 997 and 998 puts a
            // continuation byte at 998, so back stops at 997 and the piece is 997 bytes long.
            std::size_t back = cut;
            while (back > cut - 3 && IsContinuationByte(line[back])) --back;
            if (!IsContinuationByte(line[back])) cut = back;
        }
        words.emplace_back(line.substr(0, cut));
        line.remove_prefix(cut);
    }
}

} // namespace

bool ChooseSearchWordFileByDialog(int kind, const std::string& folder, const std::string& fileName,
                                  std::string& chosen) {
    if (ShowFileDialogEx(kind, folder, fileName) != 1) return false;
    chosen = TargetFileName;
    return true;
}

std::vector<std::string> ParseSearchWordFile(std::string_view bytes) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // The loop runs to i == size so that a last line without a line ending is still taken. Empty
    // lines give AddPieces nothing, so "a\r\n\nb" yields {"a", "b"}.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
        AddPieces(bytes.substr(start, i - start), words);
        // Skipping the LF of a CR LF pair keeps the pair to one line end.
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return words;
}

std::string FormatSearchWordFile(const std::vector<std::string_view>& words) {
    std::string out;
    for (std::string_view w : words)
        if (!w.empty()) {
            out += w;
            out += "\r\n";
        }
    out += "\r\n";
    return out;
}

int LoadSearchWords(const ChooseSearchWordFile& choose) {
    TargetFileName.clear();
    std::string path;
    // Opens in FolderSettings[1] with no preset name; TargetFileName stays empty when the user
    // cancels.
    if (!choose(FileDialogLoadSearchWords, FolderSettings[1], std::string(), path)) return -1;
    TargetFileName = path;
    if (!FileExists(path)) {
        ShowCouldNotFindFile();
        return -1;
    }
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        ShowCouldNotOpenFile();
        return -1;
    }
    // The list is cleared only after the whole file has been read, so a failed read leaves the old
    // words in place.
    SearchWordFileName = path;
    std::vector<std::string> words;
    {
        ScopedWaitCursor busy;
        ClearSearchWords();
        words = ParseSearchWordFile(bytes);
        for (const std::string& w : words) AppendSearchWord(w);
    }
    const int count = static_cast<int>(words.size());
    // The count message appears only with the Info switch on; the count is still returned without
    // it.
    if (Info) ShowMessageBox(FormatLangCount("xSearchWordsLoaded", count), MB_OK);
    return count;
}

bool SaveSearchWords(const ChooseSearchWordFile& choose) {
    if (!SearchWords) {
        ShowMessageBox(GetLangText("NoSearchWords"), MB_ICONEXCLAMATION);
        return false;
    }
    TargetFileName = FileNamePart(SearchWordFileName);
    // Presets the dialog with the last file's name and folder, or with FolderSettings[1] before
    // any file was used.
    const std::string folder = SearchWordFileName.empty() ? FolderSettings[1] : FolderPart(SearchWordFileName);
    std::string path;
    for (;;) {
        // Each refusal from MayOverwriteFile opens the dialog again; only a cancel leaves the
        // loop.
        if (!choose(FileDialogSaveSearchWords, folder, TargetFileName, path)) return false;
        if (MayOverwriteFile(path, DecodeStoredText(path))) break;
    }
    TargetFileName = path;
    std::vector<std::string_view> words;
    for (const SearchWordEntry* w = SearchWords.get(); w; w = w->Next.get()) words.push_back(w->Text.view());
    bool opened = false, written = false;
    {
        ScopedWaitCursor busy;
        AtomicFileWriter out(path);
        opened = out.Open();
        // Commit runs only after a full write, so a failed write or a failed commit both count as
        // not written.
        written = opened && out.Write(FormatSearchWordFile(words)) && out.Commit();
    }
    if (!opened) {
        ShowCouldNotOpenFile();
        return false;
    }
    if (!written) {
        ShowProblemWhileSaving();
        return false;
    }
    SearchWordFileName = path;
    return true;
}
