#include "tools/kvconvert/tests/kvconvert_fixture.h"

#include <iostream>

#include "tests/support/processes.h"

void KvconvertTest::SetUp() {
  ScratchDrive::SetUp();
  for (const char* d : {"prog", "temp", "win", "pc", "home"}) makeHostDir(d);
}

void KvconvertTest::install(const std::string& built, const std::string& as) {
  linkFile(built.find('/') == std::string::npos ? std::string(KV_BIN_DIR) + "/" + built : built, prog(as));
}

std::string KvconvertTest::image(const std::string& name, const char* label) {
  writeEmptyVolume(host(name), label);
  return host(name);
}

int KvconvertTest::run(const std::vector<std::string>& args, std::string* out) {
  // kvconvert sees only this world: the host root as C:, and the folders above.
  ProgramOptions options{{"HOME=" + host("home"), "KALVEX_DRIVES=C=/", "TEMP=" + host("temp"),
                          "KALVEX_PROGDIR=" + host("prog"), "KALVEX_WINDIR=" + host("win"), "PATH=/usr/bin:/bin"}};
  std::vector<std::string> argv = {KV_KVCONVERT};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string err;
  int status = runProgram(argv, options, out, &err);
  std::cerr << err;
  return status;
}

std::string KvconvertTest::log() const { return readWholeFile(prog("KV.LOG")); }

bool KvconvertTest::peer() const { return peerAvailable(); }

int KvconvertTest::hfs(const std::vector<std::string>& argv, std::string* out) {
  return runPeer(host("home"), argv, out);
}

void KvconvertTest::putOnFloppy(const std::string& disk, const MacBinaryFile& file) {
  std::string bin = host(file.name + ".bin");
  writeWholeFile(bin, macBinaryBuild(file));
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  ASSERT_EQ(hfs({"hcopy", "-m", bin, ":" + file.name}), 0);
  ASSERT_EQ(hfs({"humount"}), 0);
}
