// Damaged and hostile documents: every prefix of the real files' document
// streams, bytes of their tables overwritten, and the spots where a file's
// own counts and bounds would otherwise make the reader loop or read astray.
// Each gives a result and a well-formed record file, never a crash or hang.
#include <filesystem>
#include <random>

#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "platform/bytes/bytes.h"
#include "platform/storage/storage.h"
#include "readers/word/common/word_pieces.h"
#include "tests/support/host_files.h"
#include "w6_harness.h"

namespace {

constexpr const char* REAL_FILES[] = {"word6/Word6.doc", "word6/Word6_sections.doc", "word6/Word95.doc"};

class W6HostileTest : public W6Test {
 protected:
  // The real file's document stream.
  W6Bytes streamOf(const std::string& rel) {
    writeHost("real.doc", readCorpusBytes(rel));
    kvstg::Storage* root = nullptr;
    W6Bytes out;
    if (kvstg::failed(kvstg::openHostFile(host("real.doc"), kvstg::MODE_READ | kvstg::MODE_SHARE_DENY_WRITE, &root)))
      return out;
    kvstg::Stream* s = nullptr;
    if (!kvstg::failed(root->openStream(u"WordDocument", kvstg::MODE_READ | kvstg::MODE_SHARE_EXCLUSIVE, &s))) {
      kvstg::ElementInfo info;
      s->stat(&info);
      out.resize(info.size);
      uint32_t done = 0;
      s->read(out.data(), static_cast<uint32_t>(out.size()), &done);
      out.resize(done);
      s->release();
    }
    root->release();
    return out;
  }
  // A converted stream must end in a known way: 0 with the document closed,
  // or a failure code.
  void expectClean(const W6Bytes& stream, const std::string& what) {
    expectWellEnded(convertBytes(w6CompoundFile({{"WordDocument", stream}}, {}, host("hostile.doc"))), what);
  }
};

TEST_F(W6HostileTest, EveryPrefixOfTheRealStreams) {
  for (const char* rel : REAL_FILES) {
    W6Bytes s = streamOf(rel);
    ASSERT_FALSE(s.empty()) << rel;
    size_t step = s.size() > 8192 ? 61 : 7;
    for (size_t n = 0; n <= s.size(); n += step)
      expectClean(W6Bytes(s.begin(), s.begin() + static_cast<long>(n)),
                  std::string(rel) + " cut at " + std::to_string(n));
  }
}

TEST_F(W6HostileTest, EveryPrefixOfARealFile) {
  W6Bytes file = readCorpusBytes("word6/Word6.doc");
  for (size_t n = 0; n <= file.size(); n += 97) {
    W6Result r = convertBytes(W6Bytes(file.begin(), file.begin() + static_cast<long>(n)));
    EXPECT_TRUE(r.result == 0 || r.result < 0) << n;
  }
}

TEST_F(W6HostileTest, OverwrittenBytesInTheTables) {
  std::mt19937 random(6);
  for (const char* rel : REAL_FILES) {
    W6Bytes s = streamOf(rel);
    size_t tables = 0x300;
    for (int round = 0; round < 150; ++round) {
      W6Bytes damaged = s;
      for (int k = 0; k < 4; ++k) {
        size_t at = tables + random() % (damaged.size() - tables);
        damaged[at] = static_cast<uint8_t>(random());
      }
      // Now and then a FIB word too.
      if (round % 5 == 0) damaged[(random() % 0x200) & ~1u] = static_cast<uint8_t>(random());
      expectClean(damaged, std::string(rel) + " round " + std::to_string(round));
    }
  }
}

// The fuzzer's findings, each a file under tests/data.
TEST_F(W6HostileTest, TheFuzzersFindingsConvertCleanly) {
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KV_SOURCE_DIR) + "/data")) {
    W6Result r = convertBytes(readWholeFileBytes(entry.path().string()));
    EXPECT_TRUE(r.result <= 0 || (r.result >= ERR_TABLE_ROW_END && r.result <= ERR_POS_NOT_IN_PIECE))
        << entry.path() << ": " << r.result;
  }
}

TEST_F(W6HostileTest, TextLengthsPastTheStreamEndTheStory) {
  W6File f;
  f.text = "Short\r";
  W6Bytes s = f.stream();
  putLe32(s.data() + 0x34, 0x00100000);
  W6Result r = convertBytes(w6CompoundFile({{"WordDocument", s}}, {}, host("long.doc")));
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.text.substr(0, 6), "Short\n");
}

TEST_F(W6HostileTest, PositionsOutsideThePiecesAreStructureErrors) {
  W6File f;
  f.text = "Some text\r";
  f.pieces = {{0, 4, 0, 0}};  // the rest of the text lies in no piece
  EXPECT_EQ(convert(f).result, ERR_POS_NOT_IN_PIECE);
  f.pieces = {{0, 4, 0, WORD_PIECE_NO_PARA_END}, {4, 10, 0, WORD_PIECE_NO_PARA_END}};
  EXPECT_EQ(convert(f).result, ERR_PIECE_RANGE);
}

TEST_F(W6HostileTest, AParagraphRunThatEndsBeforeItStartsStillMovesOn) {
  W6File f;
  f.text = "Cell\x07More text\r";
  f.paras = {{0, 5, 0, sprm(24, {1})}, {5, 15, 0, {}}};
  W6Bytes s = f.stream();
  // The paragraph page's first run: its end offset set to its start.
  uint32_t bin = le32(s.data() + 0xC0);
  uint32_t page = le16(s.data() + bin + 8) * 512u;
  putLe32(s.data() + page + 4, le32(s.data() + page));
  W6Result r = convertBytes(w6CompoundFile({{"WordDocument", s}}, {}, host("runs.doc")));
  // The empty run is passed over: the next one describes the text.
  EXPECT_EQ(r.result, 0);
  EXPECT_NE(r.text.find("More text"), std::string::npos);
}

TEST_F(W6HostileTest, AStyleSheetWithoutStylesStillReadsTheText) {
  W6File f;
  f.text = "Text\r";
  f.writeStyles = false;
  W6Result r = convert(f);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.text, "Text\n");
}

TEST_F(W6HostileTest, AParagraphNamingAStyleOutsideTheSheetHasNormal) {
  W6File f;
  f.text = "Text\r";
  f.paras = {{0, 5, 3000, {}}};
  W6Result r = convert(f);
  EXPECT_EQ(r.result, 0);
  EXPECT_NE(linesWith(r, "REC_PARA_PROPS present=1")[0].find("style=0 "), std::string::npos);
}

TEST_F(W6HostileTest, NotesAndHeadersInsideOneAnotherStopAtTheirDepth) {
  // A footnote whose text is its own reference again.
  W6File f;
  f.text = "T\x02\r";
  f.chars = {{1, 2, sprm(117, {1})}, {3, 4, sprm(117, {1})}};
  f.footnotes = "\x02\r";
  f.footnoteRefs = {1};
  f.footnoteStarts = {0, 2};
  W6Result r = convert(f);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_FOOTNOTE").size(), 1u);
}

TEST_F(W6HostileTest, StopFromTheProgressCallbackCancels) {
  W6File f;
  f.text = "A\rB\rC\r";
  f.write(host("stop.doc"));
  EXPECT_EQ(convertStopped(readWholeFileBytes(host("stop.doc"))), ERR_CANCELLED);
}

}  // namespace
