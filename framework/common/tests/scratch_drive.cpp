#include "scratch_drive.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/faults.h"
#include "platform/kernel/settings.h"

void ScratchDrive::SetUp() {
  char tmpl[] = "/tmp/kvcommon-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  setenv("KALVEX_DRIVES", ("C=/;D=" + root_).c_str(), 1);
  setenv("KALVEX_WINDIR", root_.c_str(), 1);
  setenv("TEMP", "D:\\", 1);
  kern::settingsReload();
  kern::clearFaults();
}

void ScratchDrive::TearDown() {
  kern::clearFaults();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  unsetenv("KALVEX_DRIVES");
  unsetenv("KALVEX_WINDIR");
  unsetenv("TEMP");
  kern::settingsReload();
}

void ScratchDrive::writeHost(const std::string& rel, const std::string& bytes) const {
  std::ofstream(host(rel), std::ios::binary) << bytes;
}

std::string ScratchDrive::readHost(const std::string& rel) const {
  std::ifstream in(host(rel), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ScratchDrive::existsHost(const std::string& rel) const {
  return std::filesystem::exists(host(rel));
}
