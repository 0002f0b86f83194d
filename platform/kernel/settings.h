// The kernel's settings, all in one place, read once from the environment:
//   KALVEX_DRIVES   drive letters onto host directories, "C=/;D=/mnt/old"
//                   (default "C=/")
//   KALVEX_FLOPPY   BIOS floppy units onto disk images or block devices,
//                   "A=/path/disk.img;B=/dev/sdb" (A is unit 0; default none)
//   KALVEX_WINDIR   the Windows directory, home of KV.INI
//                   (default $XDG_CONFIG_HOME/kalvex or ~/.config/kalvex)
//   KALVEX_PROGDIR  the program's own directory (default: where the running
//                   program lies)
//   TEMP            the DOS TEMP value: a DOS path, or a host path shown as
//                   its DOS form; set but empty means "not set" (default:
//                   the host temporary directory, TMPDIR or /tmp)
#pragma once
#include <string>

namespace kern {

struct FloppyUnit {
  std::string device;  // host image file or block device; empty: no unit
};

// Host directory of a drive letter (index 0 = A:); empty when unmapped.
const std::string& settingDriveRoot(int driveIndex);
bool settingDriveIsFloppy(int driveIndex);
// Host image or device of a BIOS floppy unit (0 = A:); empty when none.
const std::string& settingFloppyDevice(int unit);
inline constexpr int FLOPPY_UNITS = 4;
// Maps a floppy unit to an image or device for this process (tools that
// work on one image name it on their command line); empty unmaps it.
// False for a unit out of range or a relative path.
bool settingSetFloppyDevice(int unit, const std::string& device);
// Gives a host directory that no drive holds a drive of its own for this
// process, from Z: down, as the system's own directories get one (a tool
// told of a file outside every drive); true when a drive holds it then.
bool settingCoverDirectory(const std::string& dir);

// Host directories.
const std::string& settingWindowsDir();  // created on first use
const std::string& settingProgramDir();
// The DOS TEMP value; false when TEMP is not set.
bool settingTemp(std::string* value);

// Reads the settings again from the environment (tests change it).
void settingsReload();

}  // namespace kern
