#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/driver.h"
#include "framework/sheet/protocol.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/faults.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "shell/convert/cnv_codes.h"
#include "tests/support/scratch_drive.h"

namespace {

std::vector<std::string>* commandLog = nullptr;

int16_t recordCommand(const uint8_t* message) {
  if (commandLog) commandLog->emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
  return 0;
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < s.size()) {
    size_t space = s.find(' ', at);
    if (space == std::string::npos) space = s.size();
    out.push_back(s.substr(at, space - at));
    at = space + 1;
  }
  return out;
}

constexpr uint32_t OPT_READER_FAILS = 0x100, OPT_READER_MINUS_ONE = 0x200, OPT_WRITER_FAILS = 0x1000,
                   OPT_WRITER_END_FAILS = 0x2000;

class SheetDriver : public ScratchDriveWithWindir {
 protected:
  void SetUp() override {
    ScratchDriveWithWindir::SetUp();
    namespace fs = std::filesystem;
    fs::copy_file(KV_SHTTEST_DIR "/shttest.so", host("shttest.so"));
    fs::copy_file(KV_TESTMOD_DIR "/kvtestmod.so", host("kvtestmod.so"));
    fs::copy_file(KV_BIN_DIR "/dlmss.so", host("dlmss.so"));
    writeHost("broken.so", "not a module");
    writeHost("in.sht", "SHT source");
    writeHost("in.txt", "something else");
    // Keep the library loaded, so that the driver's loads share it and its
    // message sink, which records every command.
    module_ = kern::loadModule("D:\\", "SHTTEST.DLL");
    ASSERT_GE(module_, kern::MODULE_MIN_VALID) << kern::moduleLastError();
    auto entry = reinterpret_cast<SheetEntry>(kern::getProcAddress(module_, "rdrMain"));
    ASSERT_NE(entry, nullptr);
    entry(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(&recordCommand));
    commandLog = &log_;
    blocks_ = kern::globalBlockCount();
    handles_ = kern::dosOpenHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(kern::globalBlockCount(), blocks_) << "memory left behind";
    EXPECT_EQ(kern::dosOpenHandleCount(), handles_) << "files left open";
    commandLog = nullptr;
    if (module_ >= kern::MODULE_MIN_VALID) {
      EXPECT_EQ(kern::moduleUseCount(module_), 1u);  // the driver freed its loads
      kern::freeModule(module_);
    }
    ScratchDriveWithWindir::TearDown();
  }

  SheetConversion job(uint32_t readerOption, uint32_t writerOption) {
    SheetConversion c;
    c.moduleDirectory = "D:\\";
    c.readerModule = "SHTTEST.DLL";
    c.writerModule = "SHTTEST.DLL";
    c.inputPath = "D:\\in.sht";
    c.outputPath = "D:\\out.txt";
    c.readerOption = static_cast<int32_t>(readerOption);
    c.writerOption = static_cast<int32_t>(writerOption);
    c.status = [this](int16_t percent) {
      percents_.push_back(percent);
      return static_cast<int16_t>(percent >= cancelAt_ ? ERR_CANCELLED : 0);
    };
    return c;
  }
  bool outputExists() { return existsHost("out.txt"); }

  kern::ModuleHandle module_ = 0;
  std::vector<std::string> log_;
  std::vector<int16_t> percents_;
  int16_t cancelAt_ = 1000;
  unsigned blocks_ = 0, handles_ = 0;
};

}  // namespace

TEST_F(SheetDriver, RunsTheShellsCommandSequence) {
  EXPECT_EQ(ssRunConversion(job(3, 0)), 0);
  EXPECT_EQ(log_, split("R12 R9 W10 R14 W14 R1 W3 "
                        "R5 R8 W6 R5 R8 W6 R5 R8 W6 R5 R8 "
                        "R2 W4 R11 W11"));
  EXPECT_EQ(readHost("out.txt"), "0,0\n1,1.5\n2,3\n");
  EXPECT_EQ(percents_, (std::vector<int16_t>{33, 66, 100, 100}));
}

TEST_F(SheetDriver, AFailingWriterStopsTheLoopAndItsOutputIsDeleted) {
  EXPECT_EQ(ssRunConversion(job(5, OPT_WRITER_FAILS)), -2);
  EXPECT_EQ(log_, split("R12 R9 W10 R14 W14 R1 W3 R5 R8 W6 R5 R8 W6 R5 R8 W6 R11 W11"));
  EXPECT_FALSE(outputExists());
  EXPECT_TRUE(existsHost("in.sht"));  // a reader never deletes
}

TEST_F(SheetDriver, FailuresOfEveryStepEndWithBothClosesAndNoOutput) {
  struct Case {
    uint32_t readerOption, writerOption;
    int16_t result;
  };
  const Case cases[] = {
      {5 | OPT_READER_FAILS, 0, ERR_IO},
      {5 | OPT_READER_MINUS_ONE, 0, -1},  // not this reader's end: a failure
      {2, OPT_WRITER_END_FAILS, ERR_DISK_FULL},
  };
  for (const Case& c : cases) {
    log_.clear();
    EXPECT_EQ(ssRunConversion(job(c.readerOption, c.writerOption)), c.result);
    ASSERT_GE(log_.size(), 2u);
    EXPECT_EQ(log_[log_.size() - 2], "R11");
    EXPECT_EQ(log_.back(), "W11");
    EXPECT_FALSE(outputExists()) << c.result;
  }
}

TEST_F(SheetDriver, StopFromTheStatusCallbackSkipsTheEndCommands) {
  cancelAt_ = 50;
  EXPECT_EQ(ssRunConversion(job(4, 0)), ERR_CANCELLED);
  EXPECT_EQ(log_, split("R12 R9 W10 R14 W14 R1 W3 R5 R8 W6 R5 R8 R11 W11"));
  EXPECT_FALSE(outputExists());
}

TEST_F(SheetDriver, ARefusedSourceOpensNothing) {
  SheetConversion c = job(3, 0);
  c.inputPath = "D:\\in.txt";
  EXPECT_EQ(ssRunConversion(c), CNV_ERR_WRONG_FORMAT);
  EXPECT_EQ(log_, split("R12"));
  EXPECT_FALSE(outputExists());
  c.inputPath = "D:\\missing.sht";
  EXPECT_EQ(ssRunConversion(c), CNV_ERR_WRONG_FORMAT);
}

TEST_F(SheetDriver, AWriterThatCannotOpenIsStillClosed) {
  SheetConversion c = job(3, 0);
  c.outputPath = "D:\\FAILOPEN.TXT";
  EXPECT_EQ(ssRunConversion(c), ERR_NOT_FOUND);
  EXPECT_EQ(log_, split("R12 R9 W10 R11 W11"));
}

TEST_F(SheetDriver, MissingAndBrokenLibraries) {
  SheetConversion c = job(3, 0);
  c.writerModule = "ABSENT.DLL";
  EXPECT_EQ(ssRunConversion(c), CNV_ERR_DLL_MISSING);
  c.writerModule = "BROKEN.DLL";
  EXPECT_EQ(ssRunConversion(c), CNV_ERR_ENTRY_MISSING);
  c.writerModule = "KVTESTMOD.DLL";  // loads, but has no "wtrMain"
  EXPECT_EQ(ssRunConversion(c), CNV_ERR_ENTRY_MISSING);
  c.readerModule = "ABSENT.DLL";  // a missing file is told before a failed load
  EXPECT_EQ(ssRunConversion(c), CNV_ERR_DLL_MISSING);
  EXPECT_TRUE(log_.empty());
}

TEST_F(SheetDriver, NoMemoryForTheFileObjectsIsMinus108AndCallsNothing) {
  SheetConversion c = job(3, 0);
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(ssRunConversion(c), ERR_NO_MEMORY);
  kern::clearFaults();
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(existsHost(c.outputPath.substr(3)));
}

TEST_F(SheetDriver, TheReaderAloneHandsItsItemsOver) {
  SheetConversion c = job(3, 0);
  c.writerModule.clear();
  std::vector<double> values;
  int begun = 0;
  c.onBegin = [&](void* block) { begun = static_cast<CellBlock*>(block)->rows; };
  c.onItem = [&](int16_t kind, void* block) {
    EXPECT_EQ(kind, CELL_NUMBER);
    values.push_back(static_cast<CellBlock*>(block)->value);
  };
  EXPECT_EQ(ssRunConversion(c), 0);
  EXPECT_EQ(begun, 3);
  EXPECT_EQ(values, (std::vector<double>{0, 1.5, 3}));
  EXPECT_EQ(log_, split("R12 R9 R16 R14 R1 R5 R8 R5 R8 R5 R8 R5 R8 R2 R11 R11"));
  EXPECT_FALSE(outputExists());
}

TEST_F(SheetDriver, TwoLibrariesOneReadingOneWriting) {
  writeHost("in.csv", "1,2.5\r\nx\r\n");
  SheetConversion c = job(0, 0);
  c.readerModule = "DLMSS.DLL";
  c.inputPath = "D:\\in.csv";
  c.readerOption = 0x4D530001;
  EXPECT_EQ(ssRunConversion(c), 0);
  EXPECT_EQ(log_, split("W10 W14 W3 W6 W6 W6 W4 W11"));
  EXPECT_EQ(readHost("out.txt"), "0,0\n0,2.5\n1,2.5\n");  // the integer cell carries no value

  log_.clear();
  writeHost("in.csv", "1\n2\n3\n4\n");
  c.writerOption = static_cast<int32_t>(OPT_WRITER_FAILS);
  EXPECT_EQ(ssRunConversion(c), -2);
  EXPECT_EQ(log_, split("W10 W14 W3 W6 W6 W6 W11"));
  EXPECT_FALSE(outputExists());
}
