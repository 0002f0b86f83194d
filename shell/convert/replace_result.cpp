#include "shell/convert/replace_result.h"

#include <cstdio>
#include <vector>

#include "platform/kernel/doserror.h"
#include "platform/kernel/dosfile.h"
#include "shell/core/cnv_log.h"
#include "shell/panes/dirlist.h"
#include "shell/transfer/xfer_mac.h"

namespace {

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

// A new directory of our own beside the result: ~KVnnnn.TMP. A name that
// is taken tries the next; any other failure is the directory's own.
bool makeStaging(const std::string& dir, std::string* staging) {
  for (unsigned k = 0; k < 1000; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "~KV%04u.TMP", k);
    std::string path = dir + name;
    if (kern::dosMakeDir(path.c_str()) == 0) {
      *staging = path + "\\";
      return true;
    }
    if (kern::lastDosError() != kern::DOSERR_FILE_EXISTS) return false;
  }
  kern::setDosError(kern::DOSERR_CANNOT_MAKE);
  return false;
}

void removeStaging(const std::string& staging) {
  std::string forks = staging + RESOURCE_FORK_DIR + "\\";
  for (const std::string& f : filesIn(forks)) kern::dosDelete((forks + f).c_str());
  kern::dosRemoveDir((staging + RESOURCE_FORK_DIR).c_str());
  for (const std::string& f : filesIn(staging)) kern::dosDelete((staging + f).c_str());
  std::string bare = staging.substr(0, staging.size() - 1);
  kern::dosRemoveDir(bare.c_str());
}

// Moves every file of from into to; false at the first that will not move.
bool moveAll(const std::string& from, const std::string& to) {
  for (const std::string& f : filesIn(from))
    if (kern::dosReplace((from + f).c_str(), (to + f).c_str()) != 0) return false;
  return true;
}

}  // namespace

ResultCode cnvWriteReplacing(const std::string& resultPath, const std::function<ResultCode(const char*)>& write) {
  if (!kern::dosExists(resultPath.c_str())) return write(resultPath.c_str());
  std::string dir = dirOf(resultPath);
  std::string name = resultPath.substr(dir.size());
  std::string staging;
  // The directory refuses the new file beside the old one: say why, as
  // writing the result there would.
  if (!makeStaging(dir, &staging)) return cnvDosError(resultPath.c_str());
  std::string staged = staging + name;
  ResultCode r = write(staged.c_str());
  if (r == 0) {
    std::string oldFork = xferCompanionPath(resultPath.c_str());
    bool newFork = kern::dosExists(xferCompanionPath(staged.c_str()).c_str());
    std::string forks = dir + RESOURCE_FORK_DIR + "\\";
    if (newFork) kern::dosMakeDir((dir + RESOURCE_FORK_DIR).c_str());  // an existing one is fine
    bool moved = (!newFork || moveAll(staging + RESOURCE_FORK_DIR + "\\", forks)) && moveAll(staging, dir);
    if (!moved) r = cnvDosError(resultPath.c_str());
    else if (!newFork) kern::dosDelete(oldFork.c_str());  // the old file's fork goes with it
  }
  removeStaging(staging);
  return r;
}
