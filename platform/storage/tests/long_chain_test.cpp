// Files as real programs wrote them: chains that run on past the sizes the
// directory records. A fast-saved word-processor document records a mini
// stream shorter than the root's chain and keeps small streams in the part
// past that size; streams keep chains longer than their sizes. kvcfb reads
// them to their sizes, as the peers do (olefile and gsf only up to the
// mini stream's recorded size), and what the engine writes back records
// true sizes.
#include <map>
#include <set>

#include "peer_readers.h"
#include "platform/storage/cfbformat.h"
#include "raw_cfb.h"
#include "storage_fixture.h"

using namespace kvstg;

namespace {

const char* const SMALL_STREAMS[] = {"\\x01CompObj", "\\x05SummaryInformation", "\\x05DocumentSummaryInformation"};

// 23 mini sectors in all (a mini stream of three sectors) and one large stream.
Tree documentTree() {
  Tree t;
  t.streams["/\\x01CompObj"] = pattern(98, 1);
  t.streams["/\\x05SummaryInformation"] = pattern(1000, 2);
  t.streams["/\\x05DocumentSummaryInformation"] = pattern(300, 3);
  t.streams["/WordDocument"] = pattern(9000, 4);
  t.storages = {"/ObjectPool"};
  return t;
}

// The size the document records for its mini stream: 14 mini sectors, less
// than the root's chain of three sectors holds.
constexpr uint64_t RECORDED_MINI_SIZE = 896;

uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

void setSize(RawCfb& raw, uint32_t id, uint64_t size) { raw.set64(raw.entryOffset(id) + cfb::DIR_STREAM_SIZE, size); }

uint32_t idOf(const RawCfb& raw, const std::string& escaped) {
  int id = raw.find(u16(escaped));
  EXPECT_GE(id, 0) << escaped;
  return static_cast<uint32_t>(id);
}

}  // namespace

class LongChainTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(writeTree(host("full.cfb"), documentTree()), STATUS_OK);
    full_ = readHost("full.cfb");
  }

  // What each peer found here reads of file.
  std::map<std::string, Tree> peersRead(const std::string& file) {
    std::map<std::string, Tree> seen;
    Tree t;
    if (havePython()) {
      EXPECT_TRUE(olefileTree(file, file + ".olefile", &t)) << file;
      seen["olefile"] = t;
    }
    if (haveGsf()) {
      EXPECT_TRUE(gsfTree(file, &t)) << file;
      seen["gsf"] = t;
    }
    if (haveCfb()) {
      EXPECT_TRUE(cfbTree(file, file + ".cfb", &t)) << file;
      seen["cfb"] = t;
    }
    return seen;
  }
  void expectPeersRead(const std::string& file, const Tree& t) {
    for (const auto& [peer, seen] : peersRead(file)) EXPECT_EQ(seen, peer == "gsf" ? asGsfListsIt(t) : t) << peer;
  }

  std::string full_;
};

TEST_F(LongChainTest, SmallStreamsPastTheRecordedMiniStreamSize) {
  RawCfb raw(full_);
  ASSERT_EQ(raw.chain(raw.entry(0).start).size(), 3u);
  setSize(raw, 0, RECORDED_MINI_SIZE);
  writeHost("short.cfb", raw.bytes());
  // The layout: some small streams lie in the first 896 bytes, others past
  // them, inside the root's chain.
  std::set<std::string> within, past;
  for (const char* name : SMALL_STREAMS) {
    std::vector<uint32_t> mini = raw.miniChain(raw.entry(idOf(raw, name)).start);
    bool beyond = false;
    for (uint32_t m : mini) beyond |= (m + 1) * uint64_t{cfb::MINI_SECTOR_SIZE} > RECORDED_MINI_SIZE;
    (beyond ? past : within).insert(std::string("/") + name);
  }
  ASSERT_FALSE(within.empty());
  ASSERT_FALSE(past.empty());

  const Tree t = documentTree();
  Tree listed, read;
  std::string why;
  ASSERT_TRUE(kvcfbTree(host("short.cfb"), &listed, &why)) << why;
  EXPECT_EQ(listed, t);
  ASSERT_EQ(readTree(host("short.cfb"), &read), STATUS_OK);
  EXPECT_EQ(read, t);
  // The npm cfb package reads the root's whole chain as well. olefile and
  // gsf read the streams within the recorded size alike, and the others
  // from the file whose root records its whole chain: on this one gsf
  // refuses them and olefile cuts them short.
  for (const auto& [peer, seen] : peersRead(host("short.cfb"))) {
    if (peer == "cfb") {
      EXPECT_EQ(seen, t);
      continue;
    }
    for (const std::string& path : within) {
      auto it = seen.streams.find(path);
      ASSERT_NE(it, seen.streams.end()) << peer << " " << path;
      EXPECT_EQ(it->second, t.streams.at(path)) << peer << " " << path;
    }
  }
  expectPeersRead(host("full.cfb"), t);
}

TEST_F(LongChainTest, ChainsLongerThanTheirSizesReadToTheSize) {
  RawCfb raw(full_);
  Tree expected = documentTree();
  // The root's chain one sector longer than its size needs, every mini
  // sector inside the size.
  std::vector<uint32_t> root = raw.chain(raw.entry(0).start);
  uint32_t spare = raw.appendSector();
  raw.setFat(root.back(), spare);
  raw.setFat(spare, cfb::END_OF_CHAIN);
  // A large stream four sectors short of its chain; a small one a mini
  // sector short.
  setSize(raw, idOf(raw, "WordDocument"), 7000);
  expected.streams["/WordDocument"].resize(7000);
  setSize(raw, idOf(raw, "\\x05DocumentSummaryInformation"), 200);
  expected.streams["/\\x05DocumentSummaryInformation"].resize(200);
  writeHost("long.cfb", raw.bytes());

  Tree listed;
  std::string why;
  ASSERT_TRUE(kvcfbTree(host("long.cfb"), &listed, &why)) << why;
  EXPECT_EQ(listed, expected);
  expectPeersRead(host("long.cfb"), listed);
}

namespace {

constexpr uint32_t CREATE = MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE;

// Opens file for reading and writing, adds a stream "added" and writes it back.
Status addStream(const std::string& file, const std::string&) {
  Storage* root = nullptr;
  Status s = openHostFile(file, MODE_READWRITE | MODE_SHARE_EXCLUSIVE, &root);
  if (failed(s)) return s;
  StoragePtr held(root);
  Stream* added = nullptr;
  s = root->createStream(u"added", CREATE, &added);
  if (failed(s)) return s;
  StreamPtr heldStream(added);
  uint32_t done = 0;
  s = added->write("new", 3, &done);
  if (failed(s)) return s;
  heldStream.reset();
  return held.release()->release();
}

// Copies the whole tree of file into a new file out.
Status copyTree(const std::string& file, const std::string& out) {
  Storage* from = nullptr;
  Status s = openHostFile(file, MODE_READ | MODE_SHARE_DENY_WRITE, &from);
  if (failed(s)) return s;
  StoragePtr held(from);
  Storage* to = nullptr;
  s = createHostFile(out, CREATE, &to);
  if (failed(s)) return s;
  s = from->copyTo(to);
  if (failed(s)) {
    to->abandon();
    return s;
  }
  return to->release();
}

}  // namespace

TEST_F(LongChainTest, WrittenBackTheSizesAreTrue) {
  RawCfb source(full_);
  setSize(source, 0, RECORDED_MINI_SIZE);
  struct Case {
    const char* what;
    Status (*write)(const std::string& file, const std::string& out);
    const char* written;
    bool added;
  } cases[] = {
      {"a stream added", addStream, "short.cfb", true},
      {"a copy of the tree", copyTree, "copy.cfb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeHost("short.cfb", source.bytes());
    ASSERT_EQ(c.write(host("short.cfb"), host("copy.cfb")), STATUS_OK);
    Tree expected = documentTree();
    if (c.added) expected.streams["/added"] = "new";

    // The root records the mini stream its chain holds, and every small
    // stream lies inside that size.
    RawCfb out(readHost(c.written));
    RawCfb::Entry root = out.entry(0);
    EXPECT_EQ(out.chain(root.start).size(), ceilDiv(root.size, 512));
    for (const auto& [path, bytes] : expected.streams) {
      RawCfb::Entry e = out.entry(idOf(out, path.substr(1)));
      EXPECT_EQ(e.size, bytes.size()) << path;
      if (bytes.size() >= cfb::MINI_STREAM_CUTOFF) {
        EXPECT_EQ(out.chain(e.start).size(), ceilDiv(bytes.size(), 512)) << path;
        continue;
      }
      std::vector<uint32_t> mini = out.miniChain(e.start);
      EXPECT_EQ(mini.size(), ceilDiv(bytes.size(), cfb::MINI_SECTOR_SIZE)) << path;
      for (uint32_t m : mini) EXPECT_LE((m + 1) * uint64_t{cfb::MINI_SECTOR_SIZE}, root.size) << path;
    }
    expectPeersRead(host(c.written), expected);
  }
}
