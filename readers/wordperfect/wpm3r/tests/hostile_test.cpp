// Damaged and hostile documents: every cut of every sample, resource maps
// whose offsets point anywhere, codes whose lengths and offsets do not fit,
// notes whose text length goes negative, headers inside headers, and a
// document past the size where progress in 32 bits would overflow.
#include <algorithm>

#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "wpm_documents.h"
#include "wpm_harness.h"

using namespace wpmc;

namespace {

class Wpm3Hostile : public WpmTest {
 protected:
  // The conversion ends with 0 or a result code, and the document group
  // is closed whenever it succeeded.
  void survives(const Bytes& file, const std::string& what) const {
    WpmConversion c = convertFiles(file, nullptr);
    EXPECT_LE(c.result, 0) << what;
    if (c.result == 0) {
      ASSERT_FALSE(c.records.records.empty()) << what;
      EXPECT_EQ(c.records.records.back().code, REC_GROUP_END) << what;
    }
    EXPECT_EQ(readHost("doc.wpm"), std::string(file.begin(), file.end())) << what;
  }
};

TEST_F(Wpm3Hostile, EveryCutOfEverySample) {
  for (const WpmSample& s : wpm3Samples()) {
    Bytes whole = s.document.build();
    for (size_t n = 0; n < whole.size(); n += 3) survives(Bytes(whole.begin(), whole.begin() + n), s.name);
  }
}

TEST_F(Wpm3Hostile, AFileCutInsideACodeIsDamaged) {
  WpmDocument d;
  d.text("Words").add(hardReturn()).text("more");
  Bytes whole = d.build();
  EXPECT_EQ(convertFiles(whole, nullptr).result, 0);
  // Cut in the text: what is there is read.
  EXPECT_EQ(convertFiles(Bytes(whole.begin(), whole.end() - 2), nullptr).result, 0);
  // Cut inside the hard return's code, and inside an extended character.
  Bytes cut(whole.begin(), whole.end() - 4 - 3);
  EXPECT_EQ(convertFiles(cut, nullptr).result, ERR_DAMAGED);
  d.add(extended(0x8E, 0, 0));
  whole = d.build();
  EXPECT_EQ(convertFiles(Bytes(whole.begin(), whole.end() - 1), nullptr).result, ERR_DAMAGED);
}

// The map of a document with one style, and where its parts lie.
struct Mapped {
  Bytes file;
  size_t map;  // file offset of the map
};
Mapped styled() {
  WpmDocument d;
  d.resources = {{"Styl", 1, "Body", wpmStyleData("Base", fontSize(14))}, {"PICT", 2, "", Bytes(40, 1)}};
  d.text("Text").add(box(1, 2, 10, 10)).add(hardReturn());
  Mapped m{d.build(), 0};
  m.map = 16 + be32(m.file.data() + 20);
  return m;
}

TEST_F(Wpm3Hostile, ResourceMapOffsetsOutOfRange) {
  struct Poke {
    const char* what;
    size_t at;  // from the map's start
    std::vector<uint8_t> bytes;
  };
  const Poke pokes[] = {
      {"type count", 28, {0xFF, 0xFF}},           {"resource count", 34, {0xFF, 0xFF}},
      {"reference list", 36, {0xFF, 0xF0}},       {"name list", 26, {0xFF, 0xFF}},
      {"name offset", 28 + 18 + 2, {0x7F, 0x00}}, {"data offset", 28 + 18 + 5, {0xFF, 0xFF, 0xFF}},
  };
  for (const Poke& p : pokes) {
    Mapped m = styled();
    std::copy(p.bytes.begin(), p.bytes.end(), m.file.begin() + long(m.map + p.at));
    survives(m.file, p.what);
  }
}

TEST_F(Wpm3Hostile, AResourceAreaOutsideTheFileIsDamaged) {
  for (size_t field : {4u, 12u}) {
    Mapped m = styled();
    putBe32(m.file.data() + 16 + field, 0x7FFFFFF0);
    EXPECT_EQ(convertFiles(m.file, nullptr).result, ERR_DAMAGED) << field;
  }
}

TEST_F(Wpm3Hostile, ADocumentAreaPastTheEndOfTheFileIsDamaged) {
  // The resource area is whole; the prefix places the text past the end.
  Mapped m = styled();
  uint32_t size = static_cast<uint32_t>(m.file.size());
  for (uint32_t start : {size + 1, size + 1000, 0x7FFFFFF0u}) {
    Bytes file = m.file;
    for (int i = 0; i < 4; ++i) file[size_t(4 + i)] = static_cast<uint8_t>(start >> (8 * i));
    WpmConversion c = convertFiles(file, nullptr);
    EXPECT_EQ(c.result, ERR_DAMAGED) << start;
    EXPECT_TRUE(c.records.records.empty()) << start;
  }
  // An area that starts at the very end is an empty one.
  Bytes empty = m.file;
  size_t start = 16 + be32(m.file.data() + 20) + be32(m.file.data() + 28);
  empty.resize(start);
  for (int i = 0; i < 4; ++i) empty[size_t(4 + i)] = static_cast<uint8_t>(start >> (8 * i));
  EXPECT_EQ(convertFiles(empty, nullptr).result, 0);
}

TEST_F(Wpm3Hostile, ResourceLengthsPastTheirData) {
  // A style whose code length passes its data, one shorter than its fixed
  // part, and a picture whose length passes the file.
  WpmDocument d;
  Bytes longCodes = wpmStyleData("", fontSize(14));
  putBe16(longCodes.data() + 310, 0xFFFF);
  d.resources = {{"Styl", 1, "Long", longCodes}, {"Styl", 2, "Short", Bytes(100, 0xD0)}, {"PICT", 3, "", Bytes(8, 0)}};
  d.text("Text").add(box(1, 3, 10, 10)).add(hardReturn());
  Bytes file = d.build();
  survives(file, "style lengths");
  // The picture's length word is the last resource's data in the area.
  size_t map = 16 + be32(file.data() + 20);
  putBe32(file.data() + map - 12, 0x00FFFFFF);
  WpmConversion c = convertFiles(file, nullptr);
  EXPECT_EQ(c.result, 0);
  EXPECT_TRUE(recordsWithCode(c.records, REC_PICTURE_FRAME).empty());
}

TEST_F(Wpm3Hostile, CodesWhoseOffsetsPassTheirData) {
  // A border whose line block count sends the parse far past the code, a
  // table definition and a box cut short, a code whose length passes the
  // file's end.
  Bytes farBorder = {0x00, 0x10, 0, 0xFF, 0x0F, 2};
  Bytes body = join({border(1, farBorder), border(2, {0xFF, 0xFF}), group(0xE2, 1, {1, 2}), group(0xDA, 1, {}),
                     group(0xD0, 4, {0xFF}), group(0xD2, 1, {1, 0xFF}), Bytes{'x'}, Bytes{0xD0, 1, 0xFF, 0xFF, 0}});
  WpmDocument d;
  d.add(body);
  survives(d.build(), "short codes");
}

TEST_F(Wpm3Hostile, ANoteWhoseTextLengthIsNegative) {
  // The lists' counts are larger than the note: the text length the code
  // gives, L - 4a - 6b - 33, is far below 0.
  Bytes data(25, 0);
  data.push_back(0x40);
  data.push_back(0x00);
  Bytes n = group(0xD6, 0, data);
  WpmDocument d;
  d.text("before").add(n).text(" after").add(hardReturn());
  WpmConversion c = convert(d);
  EXPECT_EQ(c.result, 0);
  EXPECT_NE(c.text.find("before"), std::string::npos);
}

TEST_F(Wpm3Hostile, HeadersInsideHeadersStopAtADepth) {
  Bytes inner = join({Bytes{'i', 'n'}, hardReturn()});
  for (int i = 0; i < 12; ++i) inner = headerFooter(0, 3, inner);
  WpmDocument d;
  d.add(inner).text("Body").add(hardReturn());
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text.substr(0, 5), "Body\n") << c.text;
  EXPECT_LE(recordsWithCode(c.records, REC_HF_PAGES).size(), 4u);
}

TEST_F(Wpm3Hostile, ProgressPastTwentyOneMegabytes) {
  // 100 x 22 MB overflows 32 bits; the percentages stay in order and in range
  // (the shell's bar shows a reader's as 0 to 50).
  WpmDocument d;
  std::string line(65000, 'w');
  for (int i = 0; i < 340; ++i) d.text(line).add(hardReturn());
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  ASSERT_FALSE(c.progress.empty());
  EXPECT_TRUE(std::is_sorted(c.progress.begin(), c.progress.end()));
  EXPECT_GE(c.progress.front(), 0);
  EXPECT_LE(c.progress.back(), 50);
  EXPECT_GE(c.progress.back(), 49);
}

}  // namespace
