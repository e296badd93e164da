#pragma once
// Many files written into one folder that replace the folder's files of the
// same names only together, once all of them are written. Whatever stands in
// the folder under a name is replaced, never written through: a link there
// never sends the bytes to the file it points to.
//
// Where it can, the new folder is built beside the old one, given a second
// name for each of the old folder's other files, and swapped with the old
// folder in one rename: one directory operation per file fewer than moving
// each file in. Where it cannot (a folder reached through a link, a mount
// point, a folder of another owner or with extended attributes, one holding
// folders), the files are written into a private folder inside it and moved
// in one by one.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

class FolderReplacement {
public:
    enum class Kind : std::uint8_t { File, Link, Other }; // Other: a folder or device, never replaced

    struct Entry {
        std::string name;
        Kind kind;
    };

    explicit FolderReplacement(std::string folder);
    // Unless Finish was called, the folder is left as it was before Place and
    // the files written go.
    ~FolderReplacement();
    FolderReplacement(const FolderReplacement&) = delete;
    FolderReplacement& operator=(const FolderReplacement&) = delete;

    // Names this writer makes, before Begin. What a killed run left under them
    // goes; any other file it left moves into the folder, or stays and is named
    // in KeptFiles. Only files of these names are ever taken back out of the
    // folder from a killed run's journal.
    void SetOwnNames(std::function<bool(std::string_view)> own) { ownNames_ = std::move(own); }

    // Lists the folder, which must exist, and makes the folder the new files
    // are written into. The folder is locked until the replacement ends: a
    // second one into it fails (Busy).
    bool Begin();
    // What stood in the folder at Begin, in listing order.
    const std::vector<Entry>& Listing() const { return listing_; }
    // The entry of the listing with this name, or null.
    const Entry* Find(const std::string& name) const;
    // Writes bytes as the new file name (no folder part). False when a folder
    // or device stands under that name (OpenFailed) or the file could not be
    // written whole (DiskFull when space ran out). A file that replaces one
    // keeps that file's rights and owner.
    bool Write(const std::string& name, std::string_view bytes);
    // Moves every file written into the folder. False when one could not be
    // moved (FailedName), or when the folder's name no longer holds the folder
    // that was begun (FolderMoved); the folder is then as it was. Files, links
    // and folders that appeared in the folder meanwhile under other names stay.
    // Where the folders are swapped, Place ends with the swap: what goes with
    // the files (a start page) can follow at once.
    bool Place();
    // After Place: removes what the new files replaced, and the private folder.
    // What appeared in the old folder swapped out comes into the folder.
    void Finish();
    // As Finish, but many replaced files are removed by a detached child
    // process that touches nothing but the private folders, so the caller
    // goes on at once instead of waiting for the file system.
    void FinishDetached();

    bool DiskFull() const { return diskFull_; }
    bool Busy() const { return busy_; }
    bool FolderMoved() const { return folderMoved_; }
    // Files of earlier runs' leftovers, or written into the old folder, that
    // could not come into the folder because a file of that name stands there.
    const std::vector<std::string>& KeptFiles() const { return kept_; }
    // Private folders of killed runs whose moving in could not be undone (a
    // damaged or foreign journal, a file that could not be put back): they
    // stay as they are, and are named here.
    const std::vector<std::string>& LeftUndone() const { return leftUndone_; }
    bool OpenFailed() const { return openFailed_; }
    const std::string& FailedName() const { return failedName_; }

private:
    enum class State : std::uint8_t { Written, Added, Exchanged, Retired };
    struct Staged {
        std::string name;
        State state;
    };

    enum class SwapResult : std::uint8_t { Swapped, Failed, OneByOne };
    struct Rights {
        mode_t mode = 0;
        uid_t owner = 0;
        gid_t group = 0;
        bool known = false;
    };

    bool ChooseSwap();
    SwapResult SwapFolders();
    void DropCarried();
    void ReadOldRights();
    void GiveOldRights();
    bool PlaceOne(Staged& file);
    bool Retire(Staged& file);
    void Undo();
    void Clear();
    bool RemoveInChild();
    bool NameHoldsFolder() const;
    bool WriteJournal();
    void DropJournal();
    void SettleOldFolder();
    void RemoveStale(const std::string& folder, const std::string& base);
    void Fail(int err, const std::string& name);

    std::string folder_;
    int folderFd_ = -1;
    int stagingFd_ = -1;   // the private folder, locked while it lives
    int retiredFd_ = -1;   // replaced files where the system cannot swap two names
    int siteLockFd_ = -1;  // once swapped, holds the new folder's lock until the end
    std::string stagingName_, retiredName_;
    // Swapping whole folders: the parent, the folder's name in it, and once
    // swapped, folderFd_ is the old folder under stagingName_.
    int parentFd_ = -1;
    std::string ownName_;
    std::string parentPath_; // the folder holding the site folder, as ChooseSwap found it
    bool swapFolders_ = false;
    bool swapped_ = false;
    bool journal_ = false; // the private folder holds the list of the files being moved in
    mode_t folderMode_ = 0;
    struct Carried {
        std::string name;
        dev_t device = 0;
        ino_t inode = 0; // 0: unknown
    };
    std::vector<Carried> carried_;      // second names of the old folder's other files
    std::vector<std::string> superseded_; // in the old folder at the swap, replaced by new files
    std::vector<Entry> listing_;
    std::unordered_map<std::string_view, std::size_t> index_;
    std::vector<Staged> staged_;
    std::vector<bool> replaced_;        // by listing position: written anew in this run
    // The rights of the old files, read beside the writing for a large folder.
    std::vector<Rights> oldRights_;
    std::thread rightsReader_;
    std::atomic<bool> stopReading_{false};
    mode_t newMode_ = 0;   // the rights a new file gets; 0 until the first is made
    gid_t newGroup_ = 0;
    bool placed_ = false;
    bool finished_ = false;
    bool diskFull_ = false;
    bool openFailed_ = false;
    bool busy_ = false;
    bool folderMoved_ = false;
    std::string failedName_;
    std::function<bool(std::string_view)> ownNames_;
    std::vector<std::string> kept_;
    std::vector<std::string> leftUndone_;
};

// Waits for the removals FinishDetached left to child processes.
void WaitForDetachedRemovals();

// Tests stop a run at a named step ("swap": just before the folders are
// swapped; "moving": after the first file moved in one by one; "settling":
// as the old folder swapped out is settled; "removing": in the child that
// removes the replaced files; "counting": as the folder's entries are counted
// for killed runs' journals).
using PlacementStep = void (*)(std::string_view step);
class ScopedPlacementSteps {
public:
    explicit ScopedPlacementSteps(PlacementStep step);
    ~ScopedPlacementSteps();
    ScopedPlacementSteps(const ScopedPlacementSteps&) = delete;
    ScopedPlacementSteps& operator=(const ScopedPlacementSteps&) = delete;

private:
    PlacementStep previous_;
};
