#include <filesystem>
#include <string>

#include "platform/kernel/faults.h"
#include "shell/core/shell_state.h"
#include "shell/tests/engine_fixture.h"
#include "shell/transfer/copy_pc.h"

namespace {

class CopyPcTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    shellState().logPath = "D:\\KV.LOG";
    std::filesystem::create_directories(pc("src/RESOURCE.FRK"));
    std::filesystem::create_directories(pc("dst"));
  }
  ProgressReport recorder(int stopAt = -1) {
    return [this, stopAt](int16_t p) {
      percents.push_back(p);
      return stopAt >= 0 && static_cast<int>(percents.size()) >= stopAt ? int16_t{-128} : int16_t{0};
    };
  }
  std::vector<int16_t> percents;
};

TEST_F(CopyPcTest, BinaryCopyWithCompanionIsByteForByte) {
  Bytes data = pattern(2000, 1), fork = pattern(900, 2);
  writeWholeFile(pc("src/a.bin"), data);
  writeWholeFile(pc("src/RESOURCE.FRK/a.bin"), fork);
  ASSERT_EQ(cnvCopyPcFile("D:\\SRC\\A.BIN", "D:\\DST\\B.BIN", XferText{}, recorder()), 0);
  EXPECT_EQ(readWholeFileBytes(pc("dst/B.BIN")), data);
  EXPECT_EQ(readWholeFileBytes(pc("dst/RESOURCE.FRK/B.BIN")), fork);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(percents.front(), 512 * 100 / 2900);
}

TEST_F(CopyPcTest, WithoutCompanionOnlyTheDataIsCopied) {
  writeWholeFile(pc("src/plain.txt"), "x");
  ASSERT_EQ(cnvCopyPcFile("D:\\SRC\\PLAIN.TXT", "D:\\DST\\PLAIN.TXT", XferText{}, nullptr), 0);
  EXPECT_FALSE(entryExists(pc("dst/RESOURCE.FRK")));
}

TEST_F(CopyPcTest, TextTranslationLeavesTheCompanionAlone) {
  writeWholeFile(pc("src/t.txt"), "one\r\ntwo\n\x82");
  writeWholeFile(pc("src/RESOURCE.FRK/t.txt"), "\r\n\x82");
  XferTable oemToAnsi = xferOemToAnsiTable();
  ASSERT_EQ(cnvCopyPcFile("D:\\SRC\\T.TXT", "D:\\DST\\T.TXT", XferText{true, true, &oemToAnsi}, nullptr), 0);
  EXPECT_EQ(readWholeFileBytes(pc("dst/T.TXT")), textBytes("one\r\ntwo\r\n\xE9"));
  EXPECT_EQ(readWholeFileBytes(pc("dst/RESOURCE.FRK/T.TXT")), textBytes("\r\n\x82"));
  ASSERT_EQ(cnvCopyPcFile("D:\\SRC\\T.TXT", "D:\\DST\\M.TXT", XferText{true, false, &XFER_PC_TO_MAC}, nullptr), 0);
  EXPECT_EQ(readWholeFileBytes(pc("dst/M.TXT")), textBytes("one\rtwo\r\x8E"));
}

TEST_F(CopyPcTest, StoppedOrFullCopiesLeaveNoPartialResult) {
  writeWholeFile(pc("src/big.bin"), pattern(5000, 3));
  writeWholeFile(pc("src/RESOURCE.FRK/big.bin"), pattern(3000, 4));
  EXPECT_EQ(cnvCopyPcFile("D:\\SRC\\BIG.BIN", "D:\\DST\\BIG.BIN", XferText{}, recorder(3)), -128);
  EXPECT_FALSE(entryExists(pc("dst/BIG.BIN")));
  // Stopped in the companion: both go, the file never stands without its fork.
  percents.clear();
  EXPECT_EQ(cnvCopyPcFile("D:\\SRC\\BIG.BIN", "D:\\DST\\BIG.BIN", XferText{}, recorder(12)), -128);
  EXPECT_FALSE(entryExists(pc("dst/BIG.BIN")));
  EXPECT_FALSE(entryExists(pc("dst/RESOURCE.FRK/BIG.BIN")));
  // A full disk: -34 and no result.
  kern::faults().writeBytesLeft = 1500;
  EXPECT_EQ(cnvCopyPcFile("D:\\SRC\\BIG.BIN", "D:\\DST\\BIG.BIN", XferText{}, nullptr), -34);
  kern::clearFaults();
  EXPECT_FALSE(entryExists(pc("dst/BIG.BIN")));
  // A missing source: not found, logged with its path.
  EXPECT_EQ(cnvCopyPcFile("D:\\SRC\\NONE.BIN", "D:\\DST\\NONE.BIN", XferText{}, nullptr), -43);
  Bytes log = readWholeFileBytes(pc("KV.LOG"));
  EXPECT_NE(std::string(log.begin(), log.end()).find("D:\\SRC\\NONE.BIN"), std::string::npos);
  EXPECT_FALSE(entryExists(pc("dst/NONE.BIN")));
}

}  // namespace
