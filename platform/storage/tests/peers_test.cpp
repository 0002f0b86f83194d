// Independent readers and writers of compound files agree with the engine:
// olefile (Python), gsf (libgsf) and the npm cfb package read what we write,
// and we read what gsf and cfb write and the real files of the corpus.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "peer_readers.h"
#include "platform/bytes/bytes.h"
#include "storage_fixture.h"
#include "tests/support/host_files.h"

using namespace kvstg;
namespace fs = std::filesystem;

namespace {

const std::string PEERS = std::string(KV_SOURCE_DIR) + "/peers";

Tree peerTree() {
  Tree t;
  t.streams["/\\x01CompObj"] = pattern(98, 1);
  t.streams["/\\x05SummaryInformation"] = pattern(4096, 2);
  t.streams["/WordDocument"] = pattern(100 * 1024, 3);
  t.streams["/Big"] = pattern(7 * 1024 * 1024, 4);
  t.streams["/empty"] = "";
  t.streams["/one"] = "1";
  t.storages = {"/ObjectPool", "/ObjectPool/_1234", "/Books", "/Vacant"};
  t.streams["/ObjectPool/_1234/\\x01Ole"] = pattern(20, 5);
  t.streams["/ObjectPool/_1234/CONTENTS"] = pattern(4095, 6);
  t.streams["/Books/Book"] = pattern(5000, 7);
  return t;
}

// The npm cfb writer makes storages only above streams.
Tree withoutEmptyStorages(Tree t) {
  Tree all = t;
  for (auto it = t.storages.begin(); it != t.storages.end();)
    it = isEmptyStorage(all, *it) ? t.storages.erase(it) : std::next(it);
  return t;
}

}  // namespace

class PeersTest : public StorageTest {};

TEST_F(PeersTest, OlefileReadsOurFiles) {
  if (!havePython()) GTEST_SKIP() << "python3-olefile is not installed";
  Tree t = peerTree();
  ASSERT_EQ(writeTree(host("ours.cfb"), t), STATUS_OK);
  Tree seen;
  ASSERT_TRUE(olefileTree(host("ours.cfb"), host("x"), &seen));
  EXPECT_EQ(seen, t);
}

TEST_F(PeersTest, GsfReadsOurFiles) {
  if (!haveGsf()) GTEST_SKIP() << "libgsf-bin is not installed";
  Tree t = peerTree();
  ASSERT_EQ(writeTree(host("ours.cfb"), t), STATUS_OK);
  Tree seen;
  ASSERT_TRUE(gsfTree(host("ours.cfb"), &seen));
  EXPECT_EQ(seen, asGsfListsIt(t));
}

TEST_F(PeersTest, CfbReadsOurFiles) {
  if (!haveCfb()) GTEST_SKIP() << "the npm cfb package is not available";
  Tree t = peerTree();
  ASSERT_EQ(writeTree(host("ours.cfb"), t), STATUS_OK);
  Tree seen;
  ASSERT_TRUE(cfbTree(host("ours.cfb"), host("x"), &seen));
  EXPECT_EQ(seen, t);
}

TEST_F(PeersTest, WeReadWhatGsfWrites) {
  if (!haveGsf()) GTEST_SKIP() << "libgsf-bin is not installed";
  Tree t = peerTree();
  writeTreeDir(host("src"), t);
  std::vector<std::string> args = {"gsf", "createole", host("gsf.cfb")};
  for (const auto& e : fs::directory_iterator(host("src"))) args.push_back(e.path().string());
  ASSERT_EQ(runProgram(args), 0);
  Tree back;
  ASSERT_EQ(readTree(host("gsf.cfb"), &back), STATUS_OK);
  EXPECT_EQ(back, t);
}

TEST_F(PeersTest, WeReadWhatCfbWrites) {
  if (!haveCfb()) GTEST_SKIP() << "the npm cfb package is not available";
  Tree t = withoutEmptyStorages(peerTree());
  writeTreeDir(host("src"), t);
  ASSERT_EQ(runProgram({"node", PEERS + "/cfb_peer.js", "write", host("src"), host("cfb.cfb")}), 0);
  Tree back;
  ASSERT_EQ(readTree(host("cfb.cfb"), &back), STATUS_OK);
  // cfb adds a placeholder stream of its own.
  EXPECT_EQ(back.streams.erase("/\\x01Sh33tJ5"), 1u);
  EXPECT_EQ(back, t);
}

namespace {

// Every compound file of the corpus, found by its signature.
std::vector<std::string> corpusCompoundFiles() {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(KV_CORPUS_DIR)) {
    if (!e.is_regular_file()) continue;
    std::string head = readWholeFile(e.path().string()).substr(0, 8);
    if (head == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") found.push_back(e.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

TEST_F(PeersTest, CorpusFilesReadThroughKvcfbAsThePeersReadThem) {
  const std::vector<std::string> files = corpusCompoundFiles();
  EXPECT_GE(files.size(), 7u);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    Tree ours, listed;
    ASSERT_EQ(readTree(path, &ours), STATUS_OK);
    EXPECT_FALSE(ours.streams.empty());
    std::string why;
    ASSERT_TRUE(kvcfbTree(path, &listed, &why)) << why;
    EXPECT_EQ(listed, ours);
    if (havePython()) {
      Tree seen;
      ASSERT_TRUE(olefileTree(path, host("olefile"), &seen));
      EXPECT_EQ(seen, ours);
    }
    if (haveGsf()) {
      Tree seen;
      ASSERT_TRUE(gsfTree(path, &seen));
      EXPECT_EQ(seen, asGsfListsIt(ours));
    }
    if (haveCfb()) {
      Tree seen;
      ASSERT_TRUE(cfbTree(path, host("cfb"), &seen));
      EXPECT_EQ(seen, ours);
    }
  }
}

namespace {

void put16(std::string& b, size_t at, uint16_t v) { putLe16(reinterpret_cast<uint8_t*>(&b[at]), v); }
void put32(std::string& b, size_t at, uint32_t v) { putLe32(reinterpret_cast<uint8_t*>(&b[at]), v); }

// A small file with 4,096-byte sectors, laid out by hand: sector 0 the
// table, 1 the directory, 2 the mini table, 3 the mini stream, 4 and 5 a
// stream of 5,000 bytes; a 100-byte stream in the mini stream.
std::string version4File(const std::string& big, const std::string& small) {
  const size_t S = 4096;
  std::string f(S * 7, '\0');
  auto sector = [&](uint32_t n) { return S * (n + 1); };
  const char sig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  f.replace(0, 8, sig, 8);
  put16(f, 24, 0x3E);
  put16(f, 26, 4);
  put16(f, 28, 0xFFFE);
  put16(f, 30, 12);
  put16(f, 32, 6);
  put32(f, 40, 1);  // directory sectors
  put32(f, 44, 1);  // table sectors
  put32(f, 48, 1);  // first directory sector
  put32(f, 56, 4096);
  put32(f, 60, 2);  // first mini table sector
  put32(f, 64, 1);
  put32(f, 68, 0xFFFFFFFE);
  for (int i = 0; i < 109; ++i) put32(f, 76 + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
  const uint32_t fat[] = {0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE, 5, 0xFFFFFFFE};
  for (uint32_t i = 0; i < S / 4; ++i) put32(f, sector(0) + 4 * i, i < 6 ? fat[i] : 0xFFFFFFFF);
  for (uint32_t i = 0; i < S / 4; ++i) put32(f, sector(2) + 4 * i, i == 0 ? 1 : i == 1 ? 0xFFFFFFFE : 0xFFFFFFFF);
  f.replace(sector(3), small.size(), small);
  f.replace(sector(4), big.size(), big);
  struct Entry {
    const char* name;
    uint8_t type;
    uint32_t right, child, start, size;
  } entries[] = {
      {"Root Entry", 5, 0xFFFFFFFF, 1, 3, 128},
      {"big", 2, 2, 0xFFFFFFFF, 4, static_cast<uint32_t>(big.size())},
      {"small", 2, 0xFFFFFFFF, 0xFFFFFFFF, 0, static_cast<uint32_t>(small.size())},
  };
  for (uint32_t id = 0; id < S / 128; ++id) {
    size_t e = sector(1) + 128 * id;
    put32(f, e + 68, 0xFFFFFFFF);
    put32(f, e + 72, 0xFFFFFFFF);
    put32(f, e + 76, 0xFFFFFFFF);
    if (id >= 3) continue;
    const Entry& x = entries[id];
    size_t n = strlen(x.name);
    for (size_t i = 0; i < n; ++i) put16(f, e + 2 * i, static_cast<uint8_t>(x.name[i]));
    put16(f, e + 64, static_cast<uint16_t>(2 * (n + 1)));
    f[e + 66] = static_cast<char>(x.type);
    f[e + 67] = 1;
    put32(f, e + 72, x.right);
    put32(f, e + 76, x.child);
    put32(f, e + 116, x.start);
    put32(f, e + 120, x.size);
  }
  return f;
}

}  // namespace

TEST_F(PeersTest, FilesWithLargeSectorsReadAsOlefileReadsThem) {
  std::string big = pattern(5000, 1), small = pattern(100, 2);
  writeHost("v4.cfb", version4File(big, small));
  Tree ours;
  ASSERT_EQ(readTree(host("v4.cfb"), &ours), STATUS_OK);
  Tree expected;
  expected.streams = {{"/big", big}, {"/small", small}};
  EXPECT_EQ(ours, expected);
  if (havePython()) {
    Tree seen;
    ASSERT_TRUE(olefileTree(host("v4.cfb"), host("x"), &seen));
    EXPECT_EQ(seen, expected);
  }
}
