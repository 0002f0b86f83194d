#include "tests/support/scratch_drive.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/kernel/faults.h"
#include "platform/kernel/settings.h"
#include "tests/support/host_files.h"

namespace fs = std::filesystem;

void ScratchDrive::SetUp() {
  char tmpl[] = "/tmp/kvtest-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  std::string windows = root_;
  if (!windowsDir_.empty()) {
    windows = host(windowsDir_);
    fs::create_directories(windows);
  }
  setEnv("KALVEX_DRIVES", "C=/;D=" + root_);
  setEnv("KALVEX_WINDIR", windows);
  setEnv("TEMP", "D:\\");
  kern::clearFaults();
}

void ScratchDrive::TearDown() {
  kern::clearFaults();
  if (!root_.empty()) {
    // A test may have taken rights away to see a refusal: give them back
    // so that the whole tree goes.
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(root_, ec))
      if (!e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
  saved_.clear();
  kern::settingsReload();
}

void ScratchDrive::keepEnv(const std::string& name) {
  for (const auto& [kept, value] : saved_)
    if (kept == name) return;
  const char* now = std::getenv(name.c_str());
  saved_.emplace_back(name, now ? std::optional<std::string>(now) : std::nullopt);
}

void ScratchDrive::setEnv(const std::string& name, const std::string& value) {
  keepEnv(name);
  setenv(name.c_str(), value.c_str(), 1);
  kern::settingsReload();
}

void ScratchDrive::unsetEnv(const std::string& name) {
  keepEnv(name);
  unsetenv(name.c_str());
  kern::settingsReload();
}

std::string ScratchDrive::dos(const std::string& rel) {
  std::string p = "D:\\" + rel;
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

void ScratchDrive::writeHost(const std::string& rel, const std::string& bytes) const {
  writeWholeFile(host(rel), bytes);
}

void ScratchDrive::writeHost(const std::string& rel, const std::vector<uint8_t>& bytes) const {
  writeWholeFile(host(rel), bytes);
}

std::string ScratchDrive::readHost(const std::string& rel) const { return readWholeFile(host(rel)); }

bool ScratchDrive::existsHost(const std::string& rel) const { return pathExists(host(rel)); }

void ScratchDrive::makeHostDir(const std::string& rel) const { fs::create_directories(host(rel)); }

std::vector<std::string> ScratchDrive::files() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
