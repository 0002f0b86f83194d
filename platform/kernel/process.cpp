/*
 * Starts host programs and returns at once with a WinExec-style result. startProgram first reaps
 * children that have ended, then finds the host file, checks that it can be run, spawns it and
 * remembers its pid for a later reaping. Failures come back as ExecResult codes.
 */
#include "platform/kernel/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dospath.h"

extern char** environ;

namespace kern {
namespace {

// Children are not waited for; finished ones are reaped at the next start.
std::vector<pid_t>& children() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapFinished() {
  std::vector<pid_t>& pids = children();
  for (size_t i = 0; i < pids.size();) {
    int status;
    // Zero means the child still runs. A pid (now reaped) or -1 (nothing to wait for) both drop
    // the entry, and i then already points at the next one.
    if (waitpid(pids[i], &status, WNOHANG) != 0)
      pids.erase(pids.begin() + static_cast<ptrdiff_t>(i));
    else
      ++i;
  }
}

int resultFromErrno(int err) {
  switch (err) {
    case ENOENT: return EXEC_FILE_NOT_FOUND;
    case ENOTDIR: return EXEC_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return EXEC_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN: return EXEC_OUT_OF_MEMORY;
    default: return EXEC_BAD_FORMAT;
  }
}

// The host file of the program: a path as given, a bare name from PATH's
// absolute entries only.
bool locate(const char* program, std::string* host) {
  std::string p = program;
  if (p.empty()) return false;
  if (p[0] == '/') {
    *host = p;
    return true;
  }
  // A backslash or a colon marks a DOS path, which is mapped through the drives.
  if (p.find_first_of("\\:") != std::string::npos) return hostPathOf(program, host);
  if (p.find('/') != std::string::npos) return false;  // relative host paths: no
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= dirs.size()) {
    size_t end = dirs.find(':', pos);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(pos, end - pos);
    pos = end + 1;
    // An empty PATH entry traditionally means the current directory, so it is skipped like the
    // relative ones.
    if (dir.empty() || dir[0] != '/') continue;
    std::string candidate = dir + "/" + p;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      *host = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

int startProgram(const char* const argv[]) {
  reapFinished();
  if (!argv || !argv[0]) return EXEC_FILE_NOT_FOUND;
  std::string host;
  if (!locate(argv[0], &host)) return EXEC_FILE_NOT_FOUND;
  struct stat st;
  // Must come before other calls that could change errno.
  if (stat(host.c_str(), &st) != 0) return resultFromErrno(errno);
  if (!S_ISREG(st.st_mode) || access(host.c_str(), X_OK) != 0) return EXEC_ACCESS_DENIED;

  std::vector<char*> args;
  for (size_t i = 0; argv[i]; ++i) args.push_back(const_cast<char*>(argv[i]));
  // posix_spawn finds the end of the arguments by this null pointer.
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, host.c_str(), nullptr, nullptr, args.data(), environ);
  // posix_spawn returns the error number itself and does not report through errno.
  if (rc != 0) return resultFromErrno(rc);
  children().push_back(pid);
  return EXEC_STARTED;
}

}  // namespace kern
