#include "files/FamilyStore.h"

#include <optional>

#include "app/Language.h"
#include "app/Notices.h"
#include "app/Progress.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/AddedReferences.h"
#include "files/FamilyFile.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/ShareDerivation.h"
#include "files/GedcomImport.h"
#include "model/ChangeState.h"
#include "model/FamilyOrder.h"
#include "model/TextShares.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relations.h"
#include "platform/StoredText.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"

namespace {

void ShowWarning(const WideString& text) { ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

WideString PathText(const std::string& path) { return DecodeStoredText(path); }

// The key of the message for a negative read result; empty for none.
const char* ReadErrorKey(int result) {
    switch (result) {
    case FamilyFileOpenError: return LANG_KEY("AhnFileOpenError");
    case FamilyFileNotFamilyFile: return LANG_KEY("NoWurzelhainFile");
    case FamilyFileCorrupt: return LANG_KEY("CorruptAhnFile");
    case FamilyFileOfWinAhnen: return LANG_KEY("NoWurzelhainFileWinAhnen");
    case FamilyFileOfFamilienChronik: return LANG_KEY("NoWurzelhainFileFamilienChronik");
    case FamilyFileOfAhnenCo: return LANG_KEY("NoWurzelhainFileAhnenCo");
    case FamilyFileTooLargeForMemory: return LANG_KEY("AhnFileTooLargeForMemory");
    default: return "";
    }
}

// Events run after every person in the loader's passes; a large family lets
// them run every few persons, which looks the same.
void PersonStepEvents(int index) {
    if ((index & 63) == 0) ProcessPendingFileEvents();
}

// The family's change state and what else a declined load must leave as it was.
struct FamilyStateBefore {
    int modified = ModifiedFlag;
    unsigned char autoSave = AutoSavePending;
    int deleted = DeletedPersonCount;
    int startPersonMode = StartPersonMode;
    std::string originator = OriginatorText;

    void Restore() const {
        ModifiedFlag = modified;
        AutoSavePending = autoSave;
        DeletedPersonCount = deleted;
        StartPersonMode = startPersonMode;
        OriginatorText = originator;
    }
};

// The persons from first on whose marks fail the check (model/TextShares.h),
// with their places in the file (from 1), their marks taken out so that
// their shares are derived anew.
std::vector<std::pair<TPerson*, int>> DropMisplacedShares(TPerson* first, const TTagNode* records) {
    std::vector<std::pair<TPerson*, int>> misplaced;
    std::optional<ShareRecordTexts> texts;
    int place = 0;
    for (TPerson* p = first; p; p = p->Next) {
        ++place;
        if (!p->TagTree) continue;
        if (!texts) texts.emplace(records);
        if (ReadFieldShares(*p, true, *texts).Sound() &&
            ReadFieldShares(*p, false, *texts).Sound())
            continue;
        DropShares(p->TagTree.get());
        misplaced.emplace_back(p, place);
    }
    return misplaced;
}

// The persons by name and place in the file, the first few of many.
WideString PersonsNamed(const std::vector<std::pair<TPerson*, int>>& persons) {
    constexpr std::size_t kNamed = 10;
    WideString names;
    for (std::size_t i = 0; i < persons.size() && i < kNamed; ++i) {
        if (i > 0) names += u", ";
        names += FormatPersonNameW(persons[i].first) + u" (" + AsciiToWide(std::to_string(persons[i].second)) + u")";
    }
    if (persons.size() > kNamed) names += u", ...";
    return names;
}

} // namespace

TPerson* FindFirstLoadedRecord(TPerson* record) { return FindFirstRecord(record); }

int NumberLoadedRecords(TPerson* record) { return NumberRecords(record); }

void ClearImportFields(TPerson* person) {
    if (!person) return;
    person->WorkNumber = 0;
    person->ImportRecord.reset();
}

LoadFamilyResult ReadAndMergeFamily(const std::string& path, const LoadFamilyOptions& options) {
    const bool replace = options.replace;
    LoadFamilyResult out;
    ProgressSetCaption(GetLangText("LoadFile"));
    ProgressShow();

    // A file without a date format keeps the current one.
    FileDateSeparator = DateSeparator;
    FileShortDateFormat.assign(ShortDateFormat);

    const FamilyStateBefore before;
    std::optional<WrittenSharesCheck> familyCheck;
    if (!replace) familyCheck.emplace();
    if (replace) {
        ClearModified();
        DeletedPersonCount = 0;
    }
    FamilyFileReadResult read = ReadFamilyFile(path, FamilyFileReadOptions{options.readNewerVersion});
    out.code = read.code;
    out.personsRead = FilePersonsRead;
    out.codePage = FileCodePage;
    if (read.code == FamilyFileDeclined || read.code == FamilyFileTooLargeForMemory) {
        // Not opened: the family, its file name and its state stay as they were.
        before.Restore();
        FileShortDateFormat.reset();
        ProgressClose();
        if (read.code == FamilyFileTooLargeForMemory)
            out.messages.push_back({FileMessage::Error, ReadErrorKey(read.code), read.code});
        return out;
    }
    if (!replace && NamesOriginator(before.originator)) OriginatorText = before.originator;
    // As an added GEDCOM file's header: a form the file declares is the family's from now on.
    if (replace || !read.placeForm.empty()) ImportPlaceForm = std::move(read.placeForm);
    ProcessPendingFileEvents();

    if (replace || !FamilyList) {
        LastFileName = path;
        CurrentFamilyFileName = path;
    }
    TPerson* const first = FindFirstLoadedRecord(FileRecordList);
    TPerson* const fileStart = FileStartPerson;
    FileStartPerson = nullptr;
    if (replace) {
        // Texts recoded from another code page have raised the modified flag;
        // clearing the old family must not lower it.
        const bool recoded = ModifiedFlag != 0;
        ClearFamily();
        SetModified(recoded);
    } else {
        FamilyList = GetLastPerson(FamilyList);
    }
    // A family file of an older version has no shares yet; texts recoded
    // from another code page moved, and their shares are derived anew.
    if (FileCodePage != SystemCodePage)
        for (TPerson* p = first; p; p = p->Next) DropShares(p->TagTree.get());
    // A share that fails the check is never used as placed: the person's
    // shares are found again, as an older file's are, and the load says whose.
    const auto misplaced = DropMisplacedShares(first, read.keptRecords.get());
    DeriveMissingShares(first, read.keptRecords.get());
    if (!replace) {
        // The file's references apart from the family's, before its trees join theirs.
        std::vector<TTagNode*> added = PersonTrees(first, false);
        for (const auto& entry : read.partnershipTrees) added.push_back(entry.second.get());
        KeepAddedFileApart(FamilyReferences::OfFamily(), first, std::move(added), read.keptRecords,
                           NamesOriginator(before.originator));
    }
    // The chain's partnership trees and kept records go with it (appended
    // kept records after the family's own).
    JoinFamilyFileTrees(read);
    WrittenSharesCheck::VerifyNew(first);
    if (familyCheck) familyCheck->VerifyOwn();

    NumberLoadedRecords(first);
    FileRecordList = first;
    for (TPerson* p = first; p; p = p->Next) {
        // A person saved without a sex code gets the one the family tells; this
        // reads the file, it changes nothing the user did, so a family that was
        // only opened asks no save question.
        if (p->Sex == 0) {
            const int sex = GetSex(p);
            p->Sex = sex == 0 ? 1 : sex == 1 ? 2 : 3;
        }
        PersonStepEvents(p->ListIndex);
    }
    if (FamilyList) {
        FamilyList->Next = first;
        if (first) first->Previous = FamilyList;
    } else {
        FamilyList = first;
    }
    for (TPerson* p = first; p; p = p->Next) {
        ClearImportFields(p);
        PersonStepEvents(p->ListIndex);
    }
    if (replace) {
        StartPerson = StartPersonMode != 0 ? fileStart : nullptr;
        CurrentPerson = StartPerson.get();
    } else {
        StartPersonMode = before.startPersonMode;
    }
    // The records belong to the family now; nothing may hold them past it.
    FileRecordList = nullptr;
    ProgressClose();

    if (read.code < 0) {
        FileShortDateFormat.reset();
        out.messages.push_back({FileMessage::Error, ReadErrorKey(read.code), read.code});
        return out;
    }

    if (FileDateSeparator != '\0') DateSeparator = FileDateSeparator;
    if (FileShortDateFormat) ShortDateFormat = FileShortDateFormat.str();
    FileShortDateFormat.reset();
    if (!replace) SortFamily(true, false);
    if (read.codePageUnknown)
        out.messages.push_back({FileMessage::Warning, LANG_KEY("UnknownCodePageInFile"), FileCodePage});
    if (!misplaced.empty()) {
        out.messages.push_back({FileMessage::Warning, LANG_KEY("SharesFoundAgain"), static_cast<int>(misplaced.size())});
        out.misplacedShares = PersonsNamed(misplaced);
    }
    out.messages.push_back({FileMessage::Notice, LANG_KEY("xPersonsLoaded"), FilePersonsRead});
    return out;
}

int LoadFamily(int mode, bool quiet) {
    LoadFamilyOptions options;
    options.replace = mode != LoadAppend;
    ShowFileWaitCursor(true);
    // The one question of a load comes before anything changes.
    if (FamilyFileVersionOf(TargetFileName) > FamilyFileVersion) {
        const int answer = ShowMessageBox(GetLangText("MadeWithNewerProgramVersion"),
                                          MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
        if (answer != IDYES) {
            ShowFileWaitCursor(false);
            return 0;
        }
        options.readNewerVersion = true;
    }
    const LoadFamilyResult result = ReadAndMergeFamily(TargetFileName, options);
    ShowFileWaitCursor(false);
    for (const FileMessage& m : result.messages) {
        switch (m.kind) {
        case FileMessage::Error:
            if (!quiet) ShowWarning(*m.key ? GetLangText(m.key) : FormatLangTextI("UnknownError", m.number));
            break;
        case FileMessage::Warning:
            ShowWarning(std::string_view(m.key) == "SharesFoundAgain"
                            ? FormatLangTextIS(LangCountKey(m.key, m.number), m.number, result.misplacedShares)
                            : FormatLangCount(m.key, m.number));
            break;
        case FileMessage::Notice: ShowOkNotice(Info, "Dateien", "Info", FormatLangCount(m.key, m.number)); break;
        }
    }
    return result.Loaded() ? 1 : 0;
}

int StoreFamilyFile(const std::string& path, bool interactive) {
    ShowFileWaitCursor(true);
    if (interactive) {
        ProgressSetCaption(GetLangText("SaveFile"));
        ProgressShow();
    } else {
        MainProgressBarSetPosition(0);
        MainProgressBarSetVisible(true);
    }
    // The write finds the first person on its walk over the list.
    FileRecordList = FamilyList;
    FileStartPerson = StartPersonMode == 0 ? nullptr : StartPersonMode == 1 ? CurrentPerson.get() : StartPerson.get();
    FileDateSeparator = DateSeparator;
    FileShortDateFormat.assign(ShortDateFormat);

    const FamilyFileWriteResult written = WriteFamilyFile(path);
    FamilyList = GetFirstPerson(FileRecordList);
    const int result = written.code;
    FileShortDateFormat.reset();
    // The persons stay the family's: no file global may hold them past the save.
    FileRecordList = nullptr;
    FileStartPerson = nullptr;

    if (interactive)
        ProgressClose();
    else
        MainProgressBarSetVisible(false);
    ShowFileWaitCursor(false);

    if (result == FamilyFileCreateError) {
        ShowWarning(FormatLangTextS("CouldNotOpenFile", PathText(path)));
        return 0;
    }
    if (result == FamilyFileOk) {
        NewFileInPlace(path);
        if (interactive) {
            LastFileName = path;
            CurrentFamilyFileName = path;
            ClearModified();
            if (written.textsShortened > 0)
                ShowWarning(FormatLangCount("xTextsShortenedInFile", written.textsShortened));
        }
        return 1;
    }
    WideString text = FormatLangTextS("ProblemWhileSaving", PathText(path));
    if (written.diskFull || DriveOfPathIsFull(path)) text += u"\n\n" + GetLangText("DriveIsFull");
    ShowWarning(text);
    return 0;
}
