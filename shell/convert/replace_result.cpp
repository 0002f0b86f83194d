#include "shell/convert/replace_result.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/kernel/doserror.h"
#include "platform/kernel/dosfile.h"
#include "shell/core/cnv_log.h"
#include "shell/panes/dirlist.h"
#include "shell/panes/pane_items.h"
#include "shell/transfer/xfer_mac.h"

namespace {

constexpr char STAGING_PATTERN[] = "~KV????.TMP";

std::string dirOf(const std::string& path) {
  size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  kern::DosFindData f;
  if (kern::dosFindFirst((dir + "*.*").c_str(), kern::DOS_ATTR_HIDDEN, &f) == 0) {
    do names.emplace_back(f.name);
    while (kern::dosFindNext(&f) == 0);
  }
  kern::dosFindClose(&f);
  return names;
}

void removeStaging(const std::string& staging) {
  std::string forks = staging + RESOURCE_FORK_DIR + "\\";
  if (kern::dosIsDirectory((staging + RESOURCE_FORK_DIR).c_str())) {
    for (const std::string& f : filesIn(forks)) kern::dosDelete((forks + f).c_str());
    kern::dosRemoveDir((staging + RESOURCE_FORK_DIR).c_str());
  }
  for (const std::string& f : filesIn(staging)) kern::dosDelete((staging + f).c_str());
  std::string bare = staging.substr(0, staging.size() - 1);
  kern::dosRemoveDir(bare.c_str());
}

// A staging directory that holds the name: one a killed run of this user
// left (no running program holds it) goes, and its name is free again.
bool removeLeftOver(const std::string& path) {
  int hold = kern::dosHoldDir(path.c_str(), true);
  if (hold < 0) return false;
  removeStaging(path + "\\");
  kern::dosReleaseDir(hold);
  return !kern::dosExists(path.c_str());
}

// Every staging directory a killed run left in dir goes, not only one
// whose name the next run wants.
void removeLeftOvers(const std::string& dir) {
  std::vector<std::string> found;
  kern::DosFindData f;
  if (kern::dosFindFirst((dir + STAGING_PATTERN).c_str(), kern::DOS_ATTR_HIDDEN | kern::DOS_ATTR_DIRECTORY, &f) == 0) {
    do
      if (f.attrib & kern::DOS_ATTR_DIRECTORY) found.emplace_back(f.name);
    while (kern::dosFindNext(&f) == 0);
  }
  kern::dosFindClose(&f);
  for (const std::string& name : found) removeLeftOver(dir + name);
}

// The staging directory, held for as long as the result is written there.
class Staging {
 public:
  ~Staging() {
    if (!path_.empty()) removeStaging(path_);
    kern::dosReleaseDir(hold_);
  }
  // A new directory of our own beside the result: ~KVnnnn.TMP. A name that
  // is taken tries the next; any other failure is the directory's own.
  bool make(const std::string& dir) {
    removeLeftOvers(dir);
    for (unsigned k = 0; k < 1000; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "~KV%04u.TMP", k);
      std::string path = dir + name;
      if (kern::dosMakeNewPrivateDir(path.c_str()) != 0) {
        if (kern::lastDosError() != kern::DOSERR_FILE_EXISTS) return false;
        if (!removeLeftOver(path) || kern::dosMakeNewPrivateDir(path.c_str()) != 0) continue;
      }
      // Taken for a leftover by another run in the moment before the hold:
      // that run removes it.
      hold_ = kern::dosHoldDir(path.c_str(), true);
      if (hold_ < 0) continue;
      path_ = path + "\\";
      return true;
    }
    kern::setDosError(kern::DOSERR_CANNOT_MAKE);
    return false;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int hold_ = -1;
};

// Moves every file of from into to: over what holds a name that replaced
// names, onto a free name otherwise; false at the first that will not move.
bool moveAll(const std::string& from, const std::string& to, const std::vector<std::string>& replaced) {
  for (const std::string& f : filesIn(from)) {
    std::string a = from + f, b = to + f;
    bool replacing = std::any_of(replaced.begin(), replaced.end(),
                                 [&](const std::string& r) { return nameCompareNoCase(r.c_str(), f.c_str()) == 0; });
    if ((replacing ? kern::dosReplace(a.c_str(), b.c_str()) : kern::dosRename(a.c_str(), b.c_str())) != 0) return false;
  }
  return true;
}

// Replacing everything: the forks, which always go with their files.
bool moveAll(const std::string& from, const std::string& to) {
  for (const std::string& f : filesIn(from))
    if (kern::dosReplace((from + f).c_str(), (to + f).c_str()) != 0) return false;
  return true;
}

}  // namespace

ResultCode cnvWriteReplacing(const std::string& resultPath, const std::function<ResultCode(const char*)>& write,
                             const std::vector<std::string>& companions) {
  std::string dir = dirOf(resultPath);
  std::string name = resultPath.substr(dir.size());
  // What holds one of the result's names now is what the caller chose to
  // replace; a name taken while the result is written is left alone.
  std::vector<std::string> replaced;
  for (const std::string& n : companions)
    if (kern::dosExists((dir + n).c_str())) replaced.push_back(n);
  if (kern::dosExists(resultPath.c_str())) replaced.push_back(name);
  Staging staging;
  // The directory refuses the new file beside the old one: say why, as
  // writing the result there would.
  if (!staging.make(dir)) return cnvDosError(resultPath.c_str());
  std::string staged = staging.path() + name;
  ResultCode r = write(staged.c_str());
  if (r != 0) return r;
  std::string oldFork = xferCompanionPath(resultPath.c_str());
  bool newFork = kern::dosExists(xferCompanionPath(staged.c_str()).c_str());
  bool forkDir = kern::dosExists((dir + RESOURCE_FORK_DIR).c_str());
  // A RESOURCE.FRK that is not a directory of its own would take forks
  // out of the destination, or delete one there.
  if (forkDir && !kern::dosIsDirectory((dir + RESOURCE_FORK_DIR).c_str())) {
    kern::setDosError(kern::DOSERR_ACCESS_DENIED);
    return cnvDosError(oldFork.c_str());
  }
  if (newFork && !xferForkDirReady(resultPath.c_str())) return cnvDosError(oldFork.c_str());
  std::string forks = dir + RESOURCE_FORK_DIR + "\\";
  // Forks first: a result never stands without the fork it came with.
  if (newFork && !moveAll(staging.path() + RESOURCE_FORK_DIR + "\\", forks)) return cnvDosError(oldFork.c_str());
  if (!moveAll(staging.path(), dir, replaced)) {
    if (newFork) kern::dosDelete(oldFork.c_str());
    return cnvDosError(resultPath.c_str());
  }
  if (!newFork && forkDir) kern::dosDelete(oldFork.c_str());  // the old file's fork goes with it
  return 0;
}
