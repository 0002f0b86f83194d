#include "tests/support/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern char** environ;

namespace {

// An unnamed temporary file: the child writes into it, the test reads it
// back. A file rather than a pipe, so that neither output can fill and
// stall the child while the test waits.
class Capture {
 public:
  Capture() {
    char name[] = "/tmp/kvtest-out-XXXXXX";
    fd_ = mkstemp(name);
    if (fd_ >= 0) unlink(name);
  }
  ~Capture() {
    if (fd_ >= 0) close(fd_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  int fd() const { return fd_; }
  std::string text() const {
    std::string s;
    if (fd_ < 0 || lseek(fd_, 0, SEEK_SET) != 0) return s;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd_, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
  }

 private:
  int fd_ = -1;
};

// Long past any conversion a test makes: only a program that hangs meets it.
constexpr int KVCONVERT_DEADLINE = 120;

// Waits for the child, killed once the deadline (seconds, 0: none) passes;
// false when it could not be waited for or was killed.
bool waitWithin(pid_t pid, int deadlineSeconds, int* status) {
  if (deadlineSeconds <= 0) return waitpid(pid, status, 0) == pid;
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid) return true;
    if (done < 0) return false;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= deadlineSeconds) {
      kill(pid, SIGKILL);
      waitpid(pid, status, 0);
      return false;
    }
    struct timespec pause = {0, 5'000'000};
    nanosleep(&pause, nullptr);
  }
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

int runInScratchWorld(const std::string& program, const std::string& root, const std::vector<std::string>& args,
                      std::string* out, std::string* err) {
  ProgramOptions world{{"HOME=" + root + "/home", "KALVEX_DRIVES=C=/", "TEMP=" + root + "/temp",
                        "KALVEX_PROGDIR=" + root + "/prog", "KALVEX_WINDIR=" + root + "/win", "PATH=/usr/bin:/bin"},
                       KVCONVERT_DEADLINE};
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, world, out, err);
}

int runKvconvert(const std::string& kvconvert, const std::string& root, const std::vector<std::string>& args,
                 std::string* out, std::string* err) {
  return runInScratchWorld(kvconvert, root, args, out, err);
}

int runProgram(const std::vector<std::string>& argv, std::string* out, std::string* err) {
  return runProgram(argv, ProgramOptions{}, out, err);
}

int runProgram(const std::vector<std::string>& argv, const ProgramOptions& options, std::string* out,
               std::string* err) {
  if (argv.empty()) return -1;
  Capture output, errors;
  if (output.fd() < 0 || errors.fd() < 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output.fd(), 1);
  posix_spawn_file_actions_adddup2(&actions, errors.fd(), 2);
  std::vector<std::string> args = argv, env = options.environment;
  std::vector<char*> argp = pointers(args), envp = pointers(env);
  pid_t pid;
  int rc =
      posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), options.environment.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  bool ended = waitWithin(pid, options.deadlineSeconds, &status);
  if (out) *out = output.text();
  if (err) *err = errors.text();
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool programsOnPath(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  for (const std::string& name : names) {
    bool found = false;
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (!found && std::getline(dirs, dir, ':'))
      found = !dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0;
    if (!found) return false;
  }
  return true;
}

int runUnprivileged(const std::function<bool()>& f) {
  pid_t pid = fork();
  if (pid < 0) return 4;
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(f() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return 4;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}
