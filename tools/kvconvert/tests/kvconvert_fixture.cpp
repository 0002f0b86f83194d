#include "kvconvert_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hfs_fixture.h"
#include "platform/hfs/format.h"

void KvconvertTest::SetUp() {
  char tmpl[] = "/tmp/kvconvert-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  for (const char* d : {"prog", "temp", "win", "pc", "home"}) std::filesystem::create_directories(path(d));
}

void KvconvertTest::TearDown() {
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void KvconvertTest::install(const std::string& built, const std::string& as) {
  std::string from = built.find('/') == std::string::npos ? std::string(KV_BIN_DIR) + "/" + built : built;
  std::filesystem::remove(prog(as));
  std::filesystem::create_symlink(from, prog(as));
}

std::string KvconvertTest::image(const std::string& name, const char* label) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(hfs::buildEmptyVolume(label, 0xB0000000u, &bytes));
  putFile(path(name), bytes);
  return path(name);
}

int KvconvertTest::run(const std::vector<std::string>& args, std::string* out) {
  std::string outFile = path("kvconvert.out");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> env = {"HOME=" + path("home"), "KALVEX_DRIVES=C=/", "TEMP=" + path("temp"),
                                  "KALVEX_PROGDIR=" + path("prog"), "KALVEX_WINDIR=" + path("win"),
                                  "PATH=/usr/bin:/bin"};
  std::vector<std::string> argv = {KV_KVCONVERT};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> envp, cargs;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, KV_KVCONVERT, &actions, nullptr, cargs.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) *out = fileText(outFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string KvconvertTest::log() const { return fileText(prog("KV.LOG")); }

bool KvconvertTest::peer() const { return peerAvailable(); }

int KvconvertTest::hfs(const std::vector<std::string>& argv, std::string* out) {
  return runPeer(path("home"), argv, out);
}

Bytes fileBytes(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string fileText(const std::string& p) {
  Bytes b = fileBytes(p);
  return std::string(b.begin(), b.end());
}

void putFile(const std::string& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void putFile(const std::string& p, const std::string& bytes) { putFile(p, Bytes(bytes.begin(), bytes.end())); }

bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

Bytes someBytes(size_t size, uint32_t seed) { return pattern(size, seed); }
