// DOS paths and drive letters mapped onto host directories.
#pragma once
#include <cstddef>
#include <string>

namespace kern {

inline constexpr int DOS_MAX_PATH = 260;  // longest DOS path the kernel takes
// Drive letters A: to Z: (drive numbers 1 to 26, drive indexes 0 to 25).
inline constexpr int DRIVE_COUNT = 26;
inline constexpr int DRIVE_C = 3;  // the first hard disk, as a drive number

enum DriveType : int { DRIVE_NONE = 0, DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3, DRIVE_REMOTE = 4 };

// Maps a DOS path (C:\dir\name.ext, or relative to the current directory) to
// the host path it names. Components that do not exist by their exact name
// are matched case-insensitively in their directory; the last component may
// not exist. Refuses, with DOSERR_PATH_NOT_FOUND, a path that leaves its
// drive's directory, holds a NUL or a host separator inside a name, names an
// unmapped drive, or is longer than DOS_MAX_PATH.
bool hostPathOf(const char* dosPath, std::string* hostPath);
// The DOS path of a host path, when a mapped drive holds it.
bool dosPathOf(const std::string& hostPath, std::string* dosPath);
// A path given on a command line as the DOS path the file layer takes: a DOS
// path (C:\...) as it is; a host path, relative ones from the process's
// working directory, through the drive that holds it. False when no drive
// holds it.
bool dosPathOfArgument(const std::string& arg, std::string* dosPath);
// Writes a DOS path into a caller's buffer; false (and nothing written)
// when it does not fit.
bool copyPath(char* out, size_t outSize, const std::string& path);

int driveType(int drive);  // 1 = A:
// The volume label of a drive; empty when it has none.
std::string volumeLabel(int drive);
// The drive's host root, or empty when the drive is not mapped.
std::string driveRoot(int drive);
// The current drive (1 = A:) and directory (DOS path ending in a backslash).
int currentDrive();
std::string currentDirectory();

}  // namespace kern
