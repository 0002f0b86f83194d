#include "kernel_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/faults.h"
#include "platform/kernel/settings.h"

void KernelTest::SetUp() {
  char tmpl[] = "/tmp/kvkernel-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  std::filesystem::create_directories(root_ + "/win");
  setenv("KALVEX_DRIVES", ("C=/;D=" + root_).c_str(), 1);
  setenv("KALVEX_WINDIR", (root_ + "/win").c_str(), 1);
  setenv("TEMP", "D:\\", 1);
  kern::settingsReload();
  kern::clearFaults();
}

void KernelTest::TearDown() {
  kern::clearFaults();
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  std::error_code ec;
  for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec))
    std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(root_, ec);
  unsetenv("KALVEX_DRIVES");
  unsetenv("KALVEX_WINDIR");
  unsetenv("TEMP");
  kern::settingsReload();
}

void KernelTest::writeHost(const std::string& rel, const std::string& bytes) const {
  std::ofstream(host(rel), std::ios::binary) << bytes;
}

std::string KernelTest::readHost(const std::string& rel) const {
  std::ifstream in(host(rel), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int runUnprivileged(const std::function<bool()>& f) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(f() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}
