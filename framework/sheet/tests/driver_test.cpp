// The conversion driver over two entries of the test's own: the command
// sequence, a failure at every step, the status callback's stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sheet/driver.h"

namespace {

// What the fake libraries saw ("R9", "W10" ...), and the step that fails.
struct Script {
  std::vector<std::string> log;
  char failSide = 0;
  int16_t failCommand = 0;
  int16_t failCode = 0;
  int items = 3;  // items the reader hands over
  int read = 0;
  int16_t blockKinds[2] = {SS_BLOCK_UNKNOWN, SS_BLOCK_UNKNOWN};  // reader's, writer's
};
Script script;

int contexts[2];  // what the opens hand out
int block;

int16_t answer(char side, int16_t command, void* context, void* extra) {
  // Asked before anything runs; the tests of the kinds tell it apart.
  if (command == SS_CMD_BLOCK_KIND) return script.blockKinds[side == 'W'];
  script.log.push_back(side + std::to_string(command));
  if (side == script.failSide && command == script.failCommand) return script.failCode;
  switch (command) {
    case SS_CMD_OPEN_READER:
    case SS_CMD_OPEN_WRITER:
    case SS_CMD_ALLOCATE: *static_cast<void**>(context) = &contexts[side == 'W']; return 0;
    case SS_CMD_READ_NEXT:
      if (script.read >= script.items) return 0;
      ++script.read;
      return CELL_NUMBER;
    case SS_CMD_PROGRESS: return static_cast<int16_t>(script.read * 100 / script.items);
    case SS_CMD_CLOSE: script.log.back() += "=" + std::to_string(*static_cast<const int32_t*>(extra)); return 0;
    default: return 0;
  }
}

int16_t reader(int16_t command, void* context, intptr_t argument, void* extra) {
  if (command == SS_CMD_OPEN_WRITER || command == SS_CMD_ALLOCATE) *reinterpret_cast<void**>(argument) = &block;
  return answer('R', command, context, extra);
}

int16_t writer(int16_t command, void* context, intptr_t argument, void* extra) {
  if (command == SS_CMD_OPEN_WRITER) *reinterpret_cast<void**>(argument) = &block;
  return answer('W', command, context, extra);
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  for (size_t at = 0; at < s.size();) {
    size_t space = s.find(' ', at);
    if (space == std::string::npos) space = s.size();
    out.push_back(s.substr(at, space - at));
    at = space + 1;
  }
  return out;
}

class Driver : public ::testing::Test {
 protected:
  void SetUp() override { script = Script{}; }
  SheetSides sides_{reader, writer, 1, 2};
};

}  // namespace

TEST_F(Driver, RunsTheCommandSequence) {
  std::vector<int16_t> percents;
  int items = 0;
  SheetRun run;
  run.status = [&](int16_t p) {
    percents.push_back(p);
    return int16_t{0};
  };
  run.onItem = [&](int16_t kind, void* b) { items += kind == CELL_NUMBER && b == &block; };
  EXPECT_EQ(ssDriveSheets(sides_, run), 0);
  EXPECT_EQ(script.log, split("R12 R9 W10 R14 W14 R1 W3 R5 R8 W6 R5 R8 W6 R5 R8 W6 R5 R8 R2 W4 R11=0 W11=0"));
  EXPECT_EQ(percents, (std::vector<int16_t>{33, 66, 100, 100}));
  EXPECT_EQ(items, 3);
}

TEST_F(Driver, AFailureAtAnyStepEndsWithBothClosesAndOnlyTheWriterToldIt) {
  struct Case {
    char side;
    int16_t command;
    int16_t code;
    const char* log;
    int16_t result;
  };
  const Case cases[] = {
      {'R', SS_CMD_VALIDATE, 1, "R12", SS_ERR_WRONG_FORMAT},
      {'R', SS_CMD_VALIDATE, ERR_NOT_FOUND, "R12", SS_ERR_WRONG_FORMAT},
      {'R', SS_CMD_OPEN_READER, ERR_NO_MEMORY, "R12 R9 R11=0 W11=-108", ERR_NO_MEMORY},
      {'W', SS_CMD_OPEN_WRITER, ERR_NOT_FOUND, "R12 R9 W10 R11=0 W11=-43", ERR_NOT_FOUND},
      {'R', SS_CMD_READ_BEGIN, ERR_DAMAGED, "R12 R9 W10 R14 W14 R1 R11=0 W11=-208", ERR_DAMAGED},
      {'W', SS_CMD_WRITE_BEGIN, ERR_DISK_FULL, "R12 R9 W10 R14 W14 R1 W3 R11=0 W11=-34", ERR_DISK_FULL},
      {'R', SS_CMD_READ_NEXT, ERR_IO, "R12 R9 W10 R14 W14 R1 W3 R5 R8 R11=0 W11=-50", ERR_IO},
      {'R', SS_CMD_READ_NEXT, -1, "R12 R9 W10 R14 W14 R1 W3 R5 R8 R11=0 W11=-1", -1},
      {'W', SS_CMD_WRITE_NEXT, -2, "R12 R9 W10 R14 W14 R1 W3 R5 R8 W6 R11=0 W11=-2", -2},
      {'W', SS_CMD_WRITE_END, ERR_DISK_FULL,
       "R12 R9 W10 R14 W14 R1 W3 R5 R8 W6 R5 R8 W6 R5 R8 W6 R5 R8 R2 W4 R11=0 W11=-34", ERR_DISK_FULL},
  };
  for (const Case& c : cases) {
    script = Script{};
    script.failSide = c.side;
    script.failCommand = c.command;
    script.failCode = c.code;
    EXPECT_EQ(ssDriveSheets(sides_, SheetRun{}), c.result) << c.log;
    EXPECT_EQ(script.log, split(c.log));
  }
}

TEST_F(Driver, AStopFromTheStatusCallbackSkipsTheEndCommands) {
  SheetRun run;
  run.status = [](int16_t p) { return static_cast<int16_t>(p >= 50 ? ERR_CANCELLED : 0); };
  EXPECT_EQ(ssDriveSheets(sides_, run), ERR_CANCELLED);
  EXPECT_EQ(script.log, split("R12 R9 W10 R14 W14 R1 W3 R5 R8 W6 R5 R8 R11=0 W11=-128"));
}

TEST_F(Driver, TheReaderAloneHandsItsItemsToABlockOfItsOwnLibrary) {
  SheetSides alone{reader, nullptr, 1, 0};
  void* begun = nullptr;
  SheetRun run;
  run.onBegin = [&](void* b) { begun = b; };
  EXPECT_EQ(ssDriveSheets(alone, run), 0);
  EXPECT_EQ(begun, &block);
  EXPECT_EQ(script.log, split("R12 R9 R16 R14 R1 R5 R8 R5 R8 R5 R8 R5 R8 R2 R11=0 R11=0"));
}

TEST_F(Driver, AReaderAndAWriterOfDifferentBlocksAreRefusedBeforeEitherRuns) {
  struct Case {
    int16_t reader, writer;
    int16_t result;
  };
  const Case cases[] = {
      {SS_BLOCK_CELLS, SS_BLOCK_RECORD, SS_ERR_NO_ROUTE},
      {SS_BLOCK_RECORD, SS_BLOCK_CELLS, SS_ERR_NO_ROUTE},
      {SS_BLOCK_CELLS, SS_BLOCK_CELLS, 0},
      {SS_BLOCK_RECORD, SS_BLOCK_RECORD, 0},
      {SS_BLOCK_UNKNOWN, SS_BLOCK_RECORD, 0},  // a library off the frame tells nothing
  };
  for (const Case& c : cases) {
    script = Script{};
    script.blockKinds[0] = c.reader;
    script.blockKinds[1] = c.writer;
    EXPECT_EQ(ssDriveSheets(sides_, SheetRun{}), c.result) << c.reader << " " << c.writer;
    if (c.result != 0) {
      EXPECT_TRUE(script.log.empty());
    }
  }
}

int16_t noteMessage(const uint8_t*) { return 0; }

TEST_F(Driver, BothLibrariesGetTheSinkFirst) {
  SheetRun run;
  run.sink = noteMessage;
  EXPECT_EQ(ssDriveSheets(sides_, run), 0);
  ASSERT_GE(script.log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(script.log.begin(), script.log.begin() + 3), split("R17 W17 R12"));
}
