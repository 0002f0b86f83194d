#include "shell/convert/temp_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/kernel/doserror.h"
#include "platform/kernel/dosfile.h"
#include "shell/transfer/xfer_mac.h"

namespace {

constexpr const char* TEMP_NAMES[TEMP_COUNT] = {"$$qx1", "$$qx2", "$$qx3", "$$qx4"};

std::string& directory() {
  static std::string dir;
  return dir;
}

// TEMP with a backslash at its end, or empty when TEMP is not set.
std::string tempPrefix() {
  std::string temp;
  if (!kern::getEnvironment("TEMP", &temp) || temp.empty()) return {};
  if (temp.back() != '\\') temp += '\\';
  return temp;
}

// A file another program of ours holds open (a converter's spool, say) is
// in use, not left over: every open takes a sharing lock.
bool inUse(const std::string& path) {
  kern::DosHandle h = kern::dosOpen(path.c_str(), kern::DOS_OPEN_READ | kern::DOS_SHARE_EXCLUSIVE);
  if (h == kern::DOS_INVALID_HANDLE) return kern::lastDosError() == kern::DOSERR_SHARING_VIOLATION;
  kern::dosClose(h);
  return false;
}

// Deletes this user's files matching the pattern in the prefix's directory,
// but none that is in use.
void deleteOwn(const std::string& prefix, const char* pattern) {
  kern::DosFindData found;
  if (kern::dosFindFirst((prefix + pattern).c_str(), 0, &found) == 0) {
    do {
      std::string path = prefix + found.name;
      if (!(found.attrib & (kern::DOS_ATTR_DIRECTORY | kern::DOS_ATTR_VOLUME)) && kern::dosOwnedByUser(path.c_str()) &&
          !inUse(path))
        kern::dosDelete(path.c_str());
    } while (kern::dosFindNext(&found) == 0);
  }
  kern::dosFindClose(&found);
}

// The directory of the temporaries held shared while the program runs, so
// that another instance never takes what this one works on for leftovers.
int& directoryHold() {
  static int hold = -1;
  return hold;
}

// Takes the hold; when no other running program holds the directory, the
// temporaries in it were left by a run that was killed, and go.
void holdAndClean(const std::string& dir) {
  kern::dosReleaseDir(directoryHold());
  directoryHold() = kern::dosHoldDir(dir.c_str(), true);
  if (directoryHold() < 0) {
    directoryHold() = kern::dosHoldDir(dir.c_str(), false);
    return;
  }
  for (const char* name : TEMP_NAMES) {
    std::string path = dir + "\\" + name;
    kern::dosDelete(path.c_str());
    xferRemoveTemp(path.c_str());
  }
  kern::dosShareDirHold(directoryHold());
}

std::string programDir() {
  const std::string& dir = shellState().programDir;
  return dir.empty() ? kern::programDirectory() : dir;
}

}  // namespace

const char* tempDirectory() { return directory().c_str(); }

bool appCleanTemp() {
  std::string prefix = tempPrefix();
  deleteOwn(prefix, "~$QX*.TMP");
  deleteOwn(programDir(), "mafix.*");

  ShellState& s = shellState();
  directory().clear();
  for (char* path : s.tempPath) path[0] = '\0';
  std::string dir = prefix + "kvw" + kern::userTag();
  if (dir.size() + 1 >= TEMP_PATH_SIZE || kern::dosMakePrivateDir(dir.c_str()) != 0) return false;
  holdAndClean(dir);
  directory() = dir + "\\";
  bool ok = true;
  for (int i = 0; i < TEMP_COUNT; ++i) {
    std::snprintf(s.tempPath[i], TEMP_PATH_SIZE, "%s", TEMP_NAMES[i]);
    ok = appTempPath(s.tempPath[i], TEMP_PATH_SIZE) && ok;
  }
  return ok;
}

bool appTempPath(char* name, size_t size) {
  std::string path = directory() + name;
  if (directory().empty() || path.size() + 1 > size) {
    name[0] = '\0';
    return false;
  }
  std::memcpy(name, path.c_str(), path.size() + 1);
  return true;
}

const char* tempPath(TempSlot slot) { return shellState().tempPath[slot]; }

ResultCode tempCreate(TempSlot slot) {
  const char* path = tempPath(slot);
  if (!*path || directory().empty()) return CNV_ERR_NO_TEMP;
  std::string dir = directory();
  dir.pop_back();
  // A cleaner of TEMP may have removed the directory since start-up.
  if (kern::dosMakePrivateDir(dir.c_str()) != 0) return CNV_ERR_NO_TEMP;
  // Made new, without a fork of an earlier use (or a link left at either
  // name) that would go with what is written there.
  kern::dosDelete(path);
  xferRemoveTemp(path);
  kern::DosHandle h = kern::dosCreateNew(path);
  if (h == kern::DOS_INVALID_HANDLE) return CNV_ERR_NO_TEMP;
  kern::dosClose(h);
  return 0;
}

void tempRemove(TempSlot slot) {
  const char* path = tempPath(slot);
  if (!*path) return;
  kern::dosDelete(path);
  xferRemoveTemp(path);
}
