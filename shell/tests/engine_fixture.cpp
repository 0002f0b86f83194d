#include "engine_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/hfs/format.h"
#include "platform/kernel/faults.h"
#include "platform/kernel/settings.h"
#include "shell/floppy_use.h"
#include "shell/shell_state.h"

namespace {
char g_entryBuffer[HFS_ENTRY_BUFFER_SIZE];
}

void EngineTest::SetUp() {
  char tmpl[] = "/tmp/kvengine-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  for (const char* d : {"pc", "prog", "win", "temp"}) std::filesystem::create_directories(root_ + "/" + d);
  setenv("KALVEX_DRIVES", ("C=/;D=" + root_ + "/pc").c_str(), 1);
  setenv("KALVEX_WINDIR", (root_ + "/win").c_str(), 1);
  setenv("KALVEX_PROGDIR", (root_ + "/prog").c_str(), 1);
  setenv("TEMP", (root_ + "/temp").c_str(), 1);
  unsetenv("KALVEX_FLOPPY");
  kern::settingsReload();
  kern::clearFaults();
  hfsSetEntryBuffer(g_entryBuffer, sizeof g_entryBuffer);
  shellStateReset();
  floppyUseReset();
  errors.clear();
  paneSetErrorSink([this](PaneErrorBox box, int n) { errors.emplace_back(box, n); });
}

void EngineTest::TearDown() {
  paneSetErrorSink(nullptr);
  hfsUnmountVolume();
  for (int unit = 0; unit < kern::FLOPPY_UNITS; ++unit) kern::settingSetFloppyDevice(unit, "");
  kern::clearFaults();
  shellStateReset();
  floppyUseReset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  for (const char* v : {"KALVEX_DRIVES", "KALVEX_WINDIR", "KALVEX_PROGDIR", "TEMP"}) unsetenv(v);
  kern::settingsReload();
}

std::string EngineTest::macImage(const std::string& name, const char* label, int unit) {
  Bytes image;
  EXPECT_TRUE(hfs::buildEmptyVolume(label, 0xB0000000u, &image));
  std::string p = host(name);
  writeHostFile(p, image);
  EXPECT_TRUE(kern::settingSetFloppyDevice(unit, p));
  return p;
}

void EngineTest::mountUnit(int unit) {
  char name[32];
  ASSERT_EQ(hfsMountVolume(unit, name), 0) << hfsLastError();
}

uint32_t EngineTest::macCreate(uint32_t parent, const std::string& name, const Bytes& data,
                               const Bytes& rsrc, const char* typeCreator) {
  uint32_t id = 0;
  int r = hfsCreateFile(name.c_str(), typeCreator, parent, static_cast<uint32_t>(data.size()),
                        static_cast<uint32_t>(rsrc.size()), &id);
  EXPECT_EQ(r, 0) << name << ": " << hfsLastError();
  if (r != 0) return 0;
  for (int pass = 0; pass < 2; ++pass) {
    const Bytes& fork = pass ? rsrc : data;
    for (size_t at = 0; at < fork.size(); at += 512) {
      uint8_t block[512] = {};
      std::memcpy(block, fork.data() + at, std::min<size_t>(512, fork.size() - at));
      EXPECT_EQ(pass ? hfsWriteResourceBlock(block) : hfsWriteDataBlock(block), 0);
    }
  }
  return id;
}

uint32_t EngineTest::macFolder(uint32_t parent, const std::string& name) {
  uint32_t id = 0;
  EXPECT_EQ(hfsCreateFolder(parent, &id, name.c_str()), 0) << hfsLastError();
  return id;
}

std::vector<MacDirEntry> EngineTest::macList(uint32_t folder) {
  int n = hfsFolderEntryCount(folder);
  std::vector<MacDirEntry> entries(static_cast<size_t>(n));
  int got = n ? hfsReadDirectory(folder, entries.data()) : 0;
  entries.resize(static_cast<size_t>(got));
  return entries;
}

bool EngineTest::macFind(uint32_t folder, const std::string& name, MacDirEntry* out, int unit) {
  char volume[32];
  if (hfsMountVolume(unit, volume) != 0) return false;
  for (const MacDirEntry& e : macList(folder))
    if (name == e.name) {
      *out = e;
      return true;
    }
  return false;
}

Bytes EngineTest::macFork(uint32_t folder, const std::string& name, bool rsrc, int unit) {
  MacDirEntry e;
  Bytes out;
  if (!macFind(folder, name, &e, unit)) {
    ADD_FAILURE() << "no " << name << " on the disk";
    return out;
  }
  uint32_t blocks = 0;
  int r = rsrc ? hfsOpenResourceFork(e.id, &blocks) : hfsOpenDataFork(e.id, &blocks);
  EXPECT_EQ(r, 0) << hfsLastError();
  for (uint32_t i = 0; r == 0 && i < blocks; ++i) {
    uint8_t block[512];
    uint32_t n = 0;
    r = rsrc ? hfsReadResourceBlock(block, &n) : hfsReadDataBlock(block, &n);
    out.insert(out.end(), block, block + n);
  }
  return out;
}

Bytes readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeHostFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeHostFile(const std::string& path, const std::string& text) { writeHostFile(path, textBytes(text)); }

bool hostExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

Bytes patternBytes(size_t size, uint32_t seed) {
  Bytes b(size);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b[i] = static_cast<uint8_t>(x);
  }
  return b;
}

Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
