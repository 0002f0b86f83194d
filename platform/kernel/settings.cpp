/*
 * Holds the kernel's settings in one static object, filled from the environment at first use.
 * load() parses the drive and floppy lists first, then chooses the Windows, program and temporary
 * directories, and last gives each of those host directories a drive if none holds it. The getters
 * return references into the object, whereas the setters change it for this process only.
 * settingsReload replaces the contents and with them any such changes.
 */
#include "platform/kernel/settings.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/dospath.h"

namespace kern {
namespace {

struct Settings {
  std::array<std::string, DRIVE_COUNT> driveRoots;
  std::array<bool, DRIVE_COUNT> driveIsFloppy{};
  std::array<std::string, FLOPPY_UNITS> floppyDevices;
  std::string windowsDir;
  // Set once settingWindowsDir has tried to make the directory, so it tries once per load.
  bool windowsDirMade = false;
  std::string programDir;
  bool tempSet = false;
  std::string temp;
};

std::string envOr(const char* name, const char* def) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string(def ? def : "");
}

// Drops trailing slashes (but keeps the root) so prefixes compare cleanly.
std::string normaliseDir(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

void warn(const char* setting, const std::string& entry, const char* why) {
  std::fprintf(stderr, "kalvex: %s: ignoring \"%s\": %s\n", setting, entry.c_str(), why);
}

// Parses "X=/path;Y=/other" calling take(index, path) for each good entry.
template <typename Take>
void parseLetterList(const char* setting, const std::string& value, int maxIndex, Take take) {
  size_t pos = 0;
  // Using <= gives an empty value one pass, where its empty entry is skipped; the loop ends once
  // pos lies past the end.
  while (pos <= value.size()) {
    size_t end = value.find(';', pos);
    if (end == std::string::npos) end = value.size();
    std::string entry = value.substr(pos, end - pos);
    pos = end + 1;
    if (entry.empty()) continue;
    char letter = entry[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // A good entry has a letter, '=' and at least one more character. With a maxIndex of 4 the
    // letters A to D pass.
    if (entry.size() < 3 || letter < 'A' || letter - 'A' >= maxIndex || entry[1] != '=') {
      warn(setting, entry, "expected a drive letter, '=' and a path");
      continue;
    }
    std::string path = entry.substr(2);
    if (path[0] != '/') {
      warn(setting, entry, "the path must be absolute");
      continue;
    }
    take(letter - 'A', path);
  }
}

std::string libraryDirectory() {
  Dl_info info{};
  // Asks the loader which file holds the code of settingsReload; that is the library, or the
  // program if linked into it.
  if (dladdr(reinterpret_cast<void*>(&settingsReload), &info) && info.dli_fname) {
    char resolved[4096];
    if (realpath(info.dli_fname, resolved)) {
      std::string p(resolved);
      size_t slash = p.rfind('/');
      if (slash != std::string::npos) return slash == 0 ? "/" : p.substr(0, slash);
    }
  }
  // Falls back to the current directory, and to the root if even that is unknown.
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string("/");
}

bool covered(const Settings& s, const std::string& dir) {
  for (const std::string& root : s.driveRoots) {
    if (root.empty()) continue;
    // The '/' check keeps "/home/a" from covering "/home/ab", while "/home/a/b" is covered. The
    // root needs its own test because its slash is already part of the prefix. After a match dir
    // is at least as long as root, so the index is at most its length.
    if (root == "/" || dir == root || (dir.compare(0, root.size(), root) == 0 && dir[root.size()] == '/')) return true;
  }
  return false;
}

// A directory the system must name as a DOS path but no drive holds gets a
// drive of its own, from Z: downwards; a floppy unit's letter is not free.
bool coverWithDrive(Settings& s, const std::string& dir) {
  if (dir.empty()) return false;
  if (covered(s, dir)) return true;
  // Stops at C:, so A: and B: are never given away.
  for (int i = DRIVE_COUNT - 1; i >= DRIVE_C; --i) {
    if (s.driveRoots[i].empty() && !s.driveIsFloppy[i]) {
      s.driveRoots[i] = dir;
      return true;
    }
  }
  return false;
}

Settings load() {
  Settings s;
  // The default maps the whole host tree onto C:, and then no directory needs an extra drive.
  std::string drives = envOr("KALVEX_DRIVES", "C=/");
  parseLetterList("KALVEX_DRIVES", drives, DRIVE_COUNT,
                  [&](int i, const std::string& p) { s.driveRoots[i] = normaliseDir(p); });
  parseLetterList("KALVEX_FLOPPY", envOr("KALVEX_FLOPPY", ""), FLOPPY_UNITS, [&](int i, const std::string& p) {
    s.floppyDevices[i] = p;
    s.driveIsFloppy[i] = true;
  });

  s.windowsDir = envOr("KALVEX_WINDIR", "");
  if (s.windowsDir.empty()) {
    std::string xdg = envOr("XDG_CONFIG_HOME", "");
    // A relative XDG_CONFIG_HOME is ignored like an unset one.
    if (xdg.empty() || xdg[0] != '/') xdg = envOr("HOME", "/tmp") + "/.config";
    s.windowsDir = xdg + "/kalvex";
  }
  s.windowsDir = normaliseDir(s.windowsDir);

  s.programDir = envOr("KALVEX_PROGDIR", "");
  if (s.programDir.empty()) s.programDir = libraryDirectory();
  s.programDir = normaliseDir(s.programDir);

  const char* temp = std::getenv("TEMP");
  std::string hostTemp;
  if (temp) {
    // TEMP set to nothing leaves tempSet false, which settingTemp reports as not set.
    s.tempSet = temp[0] != '\0';
    s.temp = temp;
    // Only a host path may need a drive; a TEMP in DOS form leaves hostTemp empty, and
    // coverWithDrive then does nothing.
    if (s.temp[0] == '/') hostTemp = normaliseDir(s.temp);
  } else {
    s.tempSet = true;
    hostTemp = normaliseDir(envOr("TMPDIR", "/tmp"));
    if (hostTemp.empty() || hostTemp[0] != '/') hostTemp = "/tmp";
    s.temp = hostTemp;
  }

  // This must follow both lists, since a letter is free only if neither claimed it. The order also
  // decides the letters: the program directory picks first.
  coverWithDrive(s, s.programDir);
  coverWithDrive(s, s.windowsDir);
  coverWithDrive(s, hostTemp);
  return s;
}

Settings& settings() {
  static Settings s = load();
  return s;
}

}  // namespace

const std::string& settingDriveRoot(int driveIndex) {
  // The function returns a reference, so the empty answer has to outlive the call.
  static const std::string none;
  if (driveIndex < 0 || driveIndex >= DRIVE_COUNT) return none;
  return settings().driveRoots[driveIndex];
}

bool settingDriveIsFloppy(int driveIndex) {
  return driveIndex >= 0 && driveIndex < DRIVE_COUNT && settings().driveIsFloppy[driveIndex];
}

const std::string& settingFloppyDevice(int unit) {
  static const std::string none;
  if (unit < 0 || unit >= FLOPPY_UNITS) return none;
  return settings().floppyDevices[unit];
}

bool settingSetFloppyDevice(int unit, const std::string& device) {
  if (unit < 0 || unit >= FLOPPY_UNITS || (!device.empty() && device[0] != '/')) return false;
  Settings& s = settings();
  s.floppyDevices[unit] = device;
  // Unmapping also clears the flag, which frees the letter for coverWithDrive.
  s.driveIsFloppy[unit] = !device.empty();
  return true;
}

bool settingCoverDirectory(const std::string& dir) { return coverWithDrive(settings(), normaliseDir(dir)); }

const std::string& settingWindowsDir() {
  Settings& s = settings();
  if (!s.windowsDirMade) {
    // Make every missing level, private to the user.
    for (size_t i = 1; i <= s.windowsDir.size(); ++i) {
      // For "/home/u/.config" this makes "/home", "/home/u" and then the whole path. Starting at 1
      // skips the leading slash, and levels that exist are passed over.
      if (i == s.windowsDir.size() || s.windowsDir[i] == '/') {
        std::string part = s.windowsDir.substr(0, i);
        if (mkdir(part.c_str(), S_IRWXU) != 0 && errno != EEXIST) break;
      }
    }
    s.windowsDirMade = true;
  }
  return s.windowsDir;
}

const std::string& settingProgramDir() { return settings().programDir; }

bool settingTemp(std::string* value) {
  const Settings& s = settings();
  if (!s.tempSet) return false;
  *value = s.temp;
  return true;
}

// The assignment keeps the same object, so references handed out earlier show the new values. It
// also clears windowsDirMade, and the next settingWindowsDir call makes the new directory.
void settingsReload() { settings() = load(); }

}  // namespace kern
