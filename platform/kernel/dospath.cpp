#include "platform/kernel/dospath.h"

#include <dirent.h>
#include <linux/magic.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/kernel/doserror.h"
#include "platform/kernel/settings.h"

namespace kern {
namespace {

constexpr size_t VOLUME_LABEL_MAX = 11;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

int driveOfHost(const std::string& host, size_t* rootLength) {
  int best = -1;
  size_t bestLength = 0;
  for (int i = 0; i < DRIVE_COUNT; ++i) {
    const std::string& root = settingDriveRoot(i);
    if (root.empty()) continue;
    size_t len = root == "/" ? 0 : root.size();
    bool inside = root == "/" ? !host.empty() && host[0] == '/'
                              : host.compare(0, root.size(), root) == 0 &&
                                    (host.size() == root.size() || host[root.size()] == '/');
    if (inside && (best < 0 || len > bestLength)) {
      best = i;
      bestLength = len;
    }
  }
  *rootLength = bestLength;
  return best;
}

std::string hostCwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// The entry of dir named name, exactly (unless it is known to be missing)
// or else without regard to case.
std::string matchComponent(const std::string& dir, const std::string& name, bool tryExact = true) {
  std::string exact = (dir == "/" ? "" : dir) + "/" + name;
  struct stat st;
  if (tryExact && lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (!d) return name;
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

bool fail() {
  setDosError(DOSERR_PATH_NOT_FOUND);
  return false;
}

}  // namespace

bool hostPathOf(const char* dosPath, std::string* hostPath) {
  if (!dosPath) return fail();
  size_t length = strnlen(dosPath, DOS_MAX_PATH + 1);
  if (length > DOS_MAX_PATH || length == 0) return fail();

  const char* p = dosPath;
  int drive;
  if (length >= 2 && p[1] == ':') {
    char letter = p[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return fail();
    drive = letter - 'A' + 1;
    p += 2;
  } else {
    drive = currentDrive();
  }
  const std::string& root = settingDriveRoot(drive - 1);
  if (root.empty()) {
    setDosError(DOSERR_INVALID_DRIVE);
    return false;
  }

  // Components below the drive's root.
  std::vector<std::string> parts;
  if (!isSeparator(*p) && drive == currentDrive()) {
    std::string cwd = hostCwd();
    size_t rootLength;
    if (driveOfHost(cwd, &rootLength) == drive - 1) {
      std::string rest = cwd.substr(rootLength);
      size_t pos = 0;
      while (pos < rest.size()) {
        size_t next = rest.find('/', pos);
        if (next == std::string::npos) next = rest.size();
        if (next > pos) parts.push_back(rest.substr(pos, next - pos));
        pos = next + 1;
      }
    }
  }
  while (*p) {
    while (isSeparator(*p)) ++p;
    const char* start = p;
    while (*p && !isSeparator(*p)) ++p;
    std::string name(start, p);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (parts.empty()) return fail();  // would leave the drive
      parts.pop_back();
      continue;
    }
    parts.push_back(name);
  }

  // The names as given, where the host has them so: one look for the whole
  // path, or for its directory, instead of one for each component.
  auto joined = [&](size_t count) {
    std::string path = root == "/" ? "" : root;
    for (size_t i = 0; i < count; ++i) path += "/" + parts[i];
    return path.empty() ? std::string("/") : path;
  };
  struct stat st;
  std::string host = joined(parts.size());
  if (!parts.empty() && lstat(host.c_str(), &st) != 0) {
    size_t exact = 0;
    host = joined(parts.size() - 1);
    if (parts.size() > 1 && lstat(host.c_str(), &st) == 0)
      exact = parts.size() - 1;
    else
      host = root;
    for (size_t i = exact; i < parts.size(); ++i) {
      // Below an exact directory the last name is known to be missing as given.
      std::string actual = matchComponent(host, parts[i], exact == 0 || i + 1 < parts.size());
      host = (host == "/" ? "" : host) + "/" + actual;
    }
  }
  if (host.size() >= 4096) return fail();
  *hostPath = host;
  return true;
}

bool dosPathOf(const std::string& hostPath, std::string* dosPath) {
  size_t rootLength;
  int drive = driveOfHost(hostPath, &rootLength);
  if (drive < 0) return false;
  std::string dos;
  dos += static_cast<char>('A' + drive);
  dos += ':';
  std::string rest = hostPath.substr(rootLength);
  if (rest.empty()) rest = "/";
  for (char c : rest) dos += c == '/' ? '\\' : c;
  *dosPath = dos;
  return true;
}

bool dosPathOfArgument(const std::string& arg, std::string* dosPath) {
  if (arg.size() >= 2 && arg[1] == ':' && std::isalpha(static_cast<unsigned char>(arg[0]))) {
    *dosPath = arg;
    return true;
  }
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(arg, ec);
  if (ec) return false;
  return dosPathOf(absolute.lexically_normal().string(), dosPath);
}

bool copyPath(char* out, size_t outSize, const std::string& path) {
  if (!out || path.size() + 1 > outSize) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

int driveType(int drive) {
  if (drive < 1 || drive > DRIVE_COUNT) return DRIVE_NONE;
  if (settingDriveIsFloppy(drive - 1)) return DRIVE_REMOVABLE;
  const std::string& root = settingDriveRoot(drive - 1);
  if (root.empty()) return DRIVE_NONE;
  struct statfs fs;
  if (statfs(root.c_str(), &fs) != 0) return DRIVE_NONE;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC: return DRIVE_REMOTE;
    default: return DRIVE_FIXED;
  }
}

std::string volumeLabel(int drive) {
  std::string root = driveRoot(drive);
  if (root.empty() || root == "/") return {};
  std::string base = root.substr(root.rfind('/') + 1);
  std::string label;
  for (char c : base) {
    if (label.size() == VOLUME_LABEL_MAX) break;
    label += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return label;
}

std::string driveRoot(int drive) {
  if (drive < 1 || drive > DRIVE_COUNT) return {};
  return settingDriveRoot(drive - 1);
}

int currentDrive() {
  size_t rootLength;
  int drive = driveOfHost(hostCwd(), &rootLength);
  if (drive >= 0) return drive + 1;
  // Else the first hard disk mapped, then a floppy drive.
  for (int i = DRIVE_C - 1; i < DRIVE_COUNT; ++i)
    if (!settingDriveRoot(i).empty()) return i + 1;
  for (int i = 0; i < DRIVE_C - 1; ++i)
    if (!settingDriveRoot(i).empty()) return i + 1;
  return DRIVE_C;
}

std::string currentDirectory() {
  std::string dos;
  if (!dosPathOf(hostCwd(), &dos)) {
    dos = std::string(1, static_cast<char>('A' + currentDrive() - 1)) + ":\\";
  }
  if (dos.back() != '\\') dos += '\\';
  return dos;
}

}  // namespace kern
