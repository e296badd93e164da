#pragma once
// Where things lie on this machine: the program folder, the XDG folders, and
// whether a path lies on a removable or optical drive (portable mode).

#include <string>
#include <string_view>

// The folder of the running program (no trailing separator). Tests may pin it.
std::string ProgramFolder();
std::string ProgramFilePath();
void SetProgramFolderForTesting(const std::string& folder); // empty: the real one

// XDG folders; empty when they cannot be determined.
std::string XdgConfigHome();    // $XDG_CONFIG_HOME or ~/.config  (the program's settings and data)
std::string XdgDocumentsDir();  // xdg-user-dirs DOCUMENTS, else ~/Documents
std::string XdgPicturesDir();   // xdg-user-dirs PICTURES, else ~/Pictures

// Drive types, numbered as the drive checks report them.
enum class DriveType { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };
// The drive type of the device a path lies on (sysfs: removable flag, optical drive, network file system).
DriveType GetDriveTypeOfPath(const std::string& path);
// Tests switch the answer for every path (Unknown: ask the system again).
void SetDriveTypeOverride(DriveType type);

// The drive a path lies on: the mount point of its file system ("/" when none is known).
std::string DriveOfPath(const std::string& path);
// Tests make a folder a drive of its own with this type (Unknown removes it).
void SetFolderDriveForTesting(const std::string& folder, DriveType type);
void ClearFolderDrivesForTesting();

// The drive type of an absolute path by a mount table in the format of
// /proc/self/mountinfo, with the block devices' facts read below sysfsRoot ("/sys").
DriveType DriveTypeFromMountInfo(std::string_view mountInfo, const std::string& absolutePath,
                                 const std::string& sysfsRoot);
