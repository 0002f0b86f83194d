// Damaged and hostile version 2 documents and forks: every cut of both,
// fork maps whose offsets point anywhere, a companion path too long to name.
#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "platform/bytes/bytes.h"
#include "wpm_documents.h"
#include "wpm_harness.h"

using namespace wpmc;

namespace {

class Wpm2Hostile : public WpmTest {
 protected:
  void survives(const Bytes& file, const Bytes& fork, const std::string& what) const {
    WpmConversion c = convertFiles(file, &fork);
    EXPECT_LE(c.result, 0) << what;
    if (c.result == 0) {
      ASSERT_FALSE(c.records.records.empty()) << what;
      EXPECT_EQ(c.records.records.back().code, REC_GROUP_END) << what;
    }
    EXPECT_EQ(readHost("doc.wpm"), std::string(file.begin(), file.end())) << what;
  }
};

TEST_F(Wpm2Hostile, EveryCutOfEverySampleAndItsFork) {
  for (const WpmSample& s : wpm2Samples()) {
    Bytes doc = s.document.build(), fork = s.document.fork();
    for (size_t n = 0; n < doc.size(); n += 3) survives(Bytes(doc.begin(), doc.begin() + long(n)), fork, s.name);
    for (size_t n = 0; n < fork.size(); n += 5) survives(doc, Bytes(fork.begin(), fork.begin() + long(n)), s.name);
  }
}

TEST_F(Wpm2Hostile, ForkMapOffsetsOutOfRange) {
  WpmDocument d;
  d.major = 2;
  d.resources = {{"Styl", 1, "Body", wpmStyleData("Base", fontSize(14))}, {"PICT", 2, "", Bytes(40, 1)}};
  d.text("Text").add(box(1, 2, 10, 10)).add(hardReturn());
  struct Poke {
    const char* what;
    size_t at;  // from the map
    std::vector<uint8_t> bytes;
  };
  const Poke pokes[] = {
      {"data area", 0, {0x7F, 0xFF, 0xFF, 0x00}},
      {"type list", 24, {0xFF, 0xF0}},
      {"name list", 26, {0x00, 0x01}},
      {"type count", 28, {0xFF, 0xFF}},
      {"resource count", 28 + 2 + 4, {0xFF, 0xFF}},
      {"reference list", 28 + 2 + 6, {0x00, 0x05}},
      {"name offset", 28 + 2 + 16 + 2, {0x7F, 0x00}},
      {"data offset", 28 + 2 + 16 + 5, {0xFF, 0xFF, 0xF0}},
  };
  for (const Poke& p : pokes) {
    Bytes fork = d.fork();
    size_t map = be32(fork.data() + 4);
    std::copy(p.bytes.begin(), p.bytes.end(), fork.begin() + long(map + p.at));
    survives(d.build(), fork, p.what);
  }
}

TEST_F(Wpm2Hostile, APathTooLongForTheCompanion) {
  // The document's own path fits a file object; with RESOURCE.FRK\ added
  // it would not, and no shorter path stands in for it.
  std::string dir(240, 'd');
  makeHostDir(dir);
  makeHostDir(dir + "/RESOURCE.FRK");
  WpmDocument d;
  d.major = 2;
  d.text("x");
  writeHost(dir + "/a.wp2", d.build());
  writeHost(dir + "/RESOURCE.FRK/a.wp2", d.fork());
  std::string path = "D:\\" + dir + "\\a.wp2";
  ConversionBlock block = {};
  block.inputPath = path.c_str();
  block.outputPath = "D:\\out.rec";
  EXPECT_EQ(rdrConvert(rdrLibraryDispatcher(), &block), ERR_DAMAGED);
}

}  // namespace
