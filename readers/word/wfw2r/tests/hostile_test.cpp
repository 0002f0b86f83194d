// Damaged and hostile documents: every prefix of the real file, bytes of
// its tables overwritten, and the spots where a file's own counts and
// bounds would otherwise make the reader loop or read astray. Each gives a
// result and a well-formed record file, never a crash or hang.
#include <filesystem>
#include <random>

#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_pieces.h"
#include "tests/support/host_files.h"
#include "w2_harness.h"

namespace {

class W2HostileTest : public W2Test {};

TEST_F(W2HostileTest, EveryPrefixOfTheRealFile) {
  W2Bytes file = readCorpusBytes("word2/word2.doc");
  for (size_t n = 0; n <= file.size(); n += 13) {
    W2Result r = convertBytes(W2Bytes(file.begin(), file.begin() + static_cast<long>(n)));
    expectWellEnded(r, "cut at " + std::to_string(n));
    if (n < 384) {
      EXPECT_EQ(r.result, ERR_DAMAGED) << n;
    }
  }
}

TEST_F(W2HostileTest, OverwrittenBytesOfTheRealFile) {
  W2Bytes file = readCorpusBytes("word2/word2.doc");
  std::mt19937 random(2);
  for (int round = 0; round < 400; ++round) {
    W2Bytes damaged = file;
    // Bytes of the tables and pages after the text, now and then of the FIB.
    for (int k = 0; k < 6; ++k) {
      size_t at = 0x1800 + random() % (damaged.size() - 0x1800);
      damaged[at] = static_cast<uint8_t>(random());
    }
    if (round % 3 == 0) damaged[random() % 384] = static_cast<uint8_t>(random());
    expectWellEnded(convertBytes(damaged), "round " + std::to_string(round));
  }
}

// Every table the FIB names, placed past the file or made as long as it may be.
// The fuzzer's findings, each a file under tests/data.
TEST_F(W2HostileTest, TheFuzzersFindingsConvertCleanly) {
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KV_SOURCE_DIR) + "/data"))
    expectWellEnded(convertBytes(readWholeFileBytes(entry.path().string())), entry.path().string());
}

TEST_F(W2HostileTest, TablesPastTheFileAreDamage) {
  W2Bytes good = readCorpusBytes("word2/word2.doc");
  for (int pair = 94; pair <= 286; pair += 6) {
    for (uint32_t fc : {0x7FFFFFF0u, 0xFFFFFFFFu, static_cast<uint32_t>(good.size() - 4)}) {
      W2Bytes b = good;
      putLe32(b.data() + pair, fc);
      putLe16(b.data() + pair + 4, 0xFFFF);
      expectWellEnded(convertBytes(b), "table at " + std::to_string(pair));
    }
  }
}

TEST_F(W2HostileTest, TheTextEndingEarlyEndsTheStory) {
  W2File f;
  f.text = "Short\r\n";
  W2Bytes b = f.bytes();
  putLe32(b.data() + W2_FIB_CCP_TEXT, 0x00100000);
  W2Result r = convertBytes(b);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.text.substr(0, 6), "Short\n");
  // A complex document's piece past the file too.
  f.pieces = {{0, 7, 0, 0}};
  b = f.bytes();
  W2Bytes clx = {2, 16, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 0, 0};
  uint32_t at = le32(b.data() + W2_FIB_CLX);
  std::copy(clx.begin(), clx.end(), b.begin() + at);
  r = convertBytes(b);
  expectWellEnded(r, "piece past the file");
}

TEST_F(W2HostileTest, NegativeOrOverflowingTextLengthsAreDamage) {
  W2File f;
  f.text = "Text\r\n";
  W2Bytes b = f.bytes();
  putLe32(b.data() + W2_FIB_CCP_TEXT, 0xFFFFFFF0);
  EXPECT_EQ(convertBytes(b).result, ERR_DAMAGED);
  putLe32(b.data() + W2_FIB_CCP_TEXT, 0x7FFFFFF0);
  putLe32(b.data() + W2_FIB_CCP_TEXT + 8, 0x7FFFFFF0);
  EXPECT_EQ(convertBytes(b).result, ERR_DAMAGED);
}

TEST_F(W2HostileTest, PositionsOutsideThePiecesAreStructureErrors) {
  W2File f;
  f.text = "Some text\r\n";
  f.pieces = {{0, 4, 0, 0}};  // the rest of the text lies in no piece
  EXPECT_EQ(convert(f).result, ERR_POS_NOT_IN_PIECE);
  f.pieces = {{0, 4, 0, WORD_PIECE_NO_PARA_END}, {4, 11, 0, WORD_PIECE_NO_PARA_END}};
  EXPECT_EQ(convert(f).result, ERR_PIECE_RANGE);
  // A CLX without a piece table is damage.
  f.pieces = {{0, 11, 0, 0}};
  W2Bytes b = f.bytes();
  b[le32(b.data() + W2_FIB_CLX)] = 1;
  EXPECT_EQ(convertBytes(b).result, ERR_DAMAGED);
}

// The footnote text table holds the notes' positions: a reference past them
// reads no note.
TEST_F(W2HostileTest, AReferenceWithoutItsNoteTextReadsNone) {
  W2File f;
  f.text = "A\x02 B\x02\r\n";
  f.footnotes = "\x02 One\r\n";
  int32_t fs = static_cast<int32_t>(f.text.size());
  f.chars = {{1, 2, chpImage(CHP_SPECIAL)}, {4, 5, chpImage(CHP_SPECIAL)}, {fs, fs + 1, chpImage(CHP_SPECIAL)}};
  f.footnoteRefs = {1, 4};
  f.footnoteStarts = {0, 7};
  W2Result r = convertWhole(f);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_FOOTNOTE").size(), 1u);
  EXPECT_EQ(r.text, "A B\n[footnote]\n One\n");
}

// A font entry that claims to run past the table, or holds no name.
TEST_F(W2HostileTest, TheFontWalkStopsAtTheTablesEnd) {
  W2File f;
  f.text = "Text\r\n";
  f.fonts = {"Courier"};
  W2Bytes b = f.bytes();
  uint32_t at = le32(b.data() + W2_FIB_FONTS);
  b[at + 2] = 200;  // the entry's length byte
  W2Result r = convertBytesWhole(b);
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF"),
            (std::vector<std::string>{"REC_FONT_DEF id=0 name=\"Tms Rmn\"", "REC_FONT_DEF id=1 name=\"Symbol\"",
                                      "REC_FONT_DEF id=2 name=\"Helv\"", "REC_FONT_DEF id=3 name=\"Courier\""}));
  // Entries of one byte each: the walk moves on and names none of them.
  W2Bytes ones = f.bytes();
  for (size_t i = 2; i < 12; ++i) ones[at + i] = 0;
  r = convertBytesWhole(ones);
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF").size(), 3u);
}

TEST_F(W2HostileTest, AStyleSheetWhoseTablesRunPastItStillReadsTheText) {
  W2File f;
  f.text = "Text\r\n";
  f.style(254).chpx = chpImage(CHP_BOLD);
  W2Bytes b = f.bytes();
  uint32_t stsh = le32(b.data() + W2_FIB_STSH);
  putLe16(b.data() + stsh + 2, 0xFFFF);  // the names' table, longer than the sheet
  W2Result r = convertBytesWhole(b);
  EXPECT_EQ(r.text, "Text\n");
  f.writeStyles = false;
  EXPECT_EQ(convertWhole(f).text, "Text\n");
}

TEST_F(W2HostileTest, AParagraphTableListingMorePagesThanTheFileHasIsCutToIt) {
  W2File f;
  f.text = "Text\r\n";
  f.papxPages = 0xFFFF;
  EXPECT_EQ(convertWhole(f).text, "Text\n");
}

TEST_F(W2HostileTest, ASectionExceptionPastTheFileLeavesTheDefaults) {
  W2File f;
  f.text = "Text\r\n";
  f.sections = {{6, sprm(137, {1}), true}};
  W2Bytes b = f.bytes();
  uint32_t sed = le32(b.data() + W2_FIB_SECTIONS);
  putLe32(b.data() + sed + 8 + 2, 0x7FFFFFFF);
  W2Result r = convertBytesWhole(b);
  EXPECT_EQ(linesWith(r, "REC_PAGE_SETUP")[0],
            "REC_PAGE_SETUP width=12240 height=15840 top=1440 left=1800 bottom=1440 right=1800 gutter=0 flags=0x8000");
}

TEST_F(W2HostileTest, StopFromTheProgressCallbackCancels) {
  W2File f;
  f.text = "A\r\nB\r\nC\r\n";
  EXPECT_EQ(convertStopped(f.bytes()), ERR_CANCELLED);
}

}  // namespace
