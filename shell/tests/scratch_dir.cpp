#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/faults.h"
#include "platform/kernel/settings.h"

void ScratchDirTest::SetUp() {
  char tmpl[] = "/tmp/kvshell-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  std::filesystem::create_directories(root_ + "/WIN");
  std::filesystem::create_directories(root_ + "/PROG");
  setenv("KALVEX_DRIVES", ("C=/;D=" + root_).c_str(), 1);
  setenv("KALVEX_WINDIR", (root_ + "/WIN").c_str(), 1);
  setenv("KALVEX_PROGDIR", (root_ + "/PROG").c_str(), 1);
  setenv("TEMP", "D:\\", 1);
  kern::settingsReload();
  kern::clearFaults();
}

void ScratchDirTest::TearDown() {
  kern::clearFaults();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  unsetenv("KALVEX_DRIVES");
  unsetenv("KALVEX_WINDIR");
  unsetenv("KALVEX_PROGDIR");
  unsetenv("TEMP");
  kern::settingsReload();
}

std::string ScratchDirTest::dos(const std::string& rel) {
  std::string d = "D:\\" + rel;
  for (char& c : d)
    if (c == '/') c = '\\';
  return d;
}

void ScratchDirTest::writeHost(const std::string& rel, const std::string& bytes) const {
  std::ofstream(host(rel), std::ios::binary) << bytes;
}

std::string ScratchDirTest::readHost(const std::string& rel) const {
  std::ifstream in(host(rel), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ScratchDirTest::existsHost(const std::string& rel) const {
  return std::filesystem::exists(host(rel));
}

std::vector<std::string> ScratchDirTest::logEvents() const {
  std::string text = readHost("PROG/KV.LOG");
  std::vector<std::string> lines;
  size_t at = 0;
  int n = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 2;
    if (n++ < 2) continue;  // title and version
    size_t tab = line.find('\t');
    lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
  }
  return lines;
}
