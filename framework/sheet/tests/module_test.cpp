/*
 * Drives ssDispatch with a small library made for the purpose: handlers over a TestContext,
 * gathered in HOOKS and MODULE, to which the fixture's rdr and wtr send commands as the reader or
 * the writer side. Handlers leave traces in the context or in the shared list of calls, which
 * shows what the dispatcher really ran. A full read goes through validate, open, allocate, set
 * option, begin, next until it gives 0, end and close. Around each test the fixture checks that no
 * memory block is left over and that the catch point is back at depth 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/common/fileobj.h"
#include "framework/sheet/cellblock.h"
#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "platform/kernel/memory.h"
#include "tests/support/scratch_drive.h"

namespace {

// A library's own context and the calls its handlers saw.
#pragma pack(push, 2)
struct TestContext {
  SizedHandle file;
  SizedHandle ownHandle;
  // Set to 99, it makes readNext throw; -1 records that setOption was given no value.
  int32_t option;
  // Cells handed out so far, which is also the row of the next one.
  int16_t items;
};
#pragma pack(pop)

// Filled only by readBegin and writeEnd; SetUp empties it, so each test compares against its own
// calls alone.
std::vector<std::string> calls;

void* newContext() { return memNewRecord<TestContext>(); }
void freeContext(void* c) { memFreeRecord(static_cast<TestContext*>(c)); }

// Gives 0 for a file it accepts and 1 for one it does not. The buffer starts as zeros, so bytes a
// short file does not fill cannot match "TEST".
int16_t testFormat(SizedHandle file) {
  char head[4] = {};
  fileRead(file, head, 4);
  return std::memcmp(head, "TEST", 4) == 0 ? 0 : 1;
}

int16_t readBegin(TestContext* c, CellBlock* block) {
  calls.push_back("begin");
  block->rows = 2;
  c->items = 0;
  return 0;
}

// Returns the kind of the cell, or 0 at the end of the sheet. After readBegin, the calls give row
// 0, row 1 and then 0, in step with the 2 rows announced there.
int16_t readNext(TestContext* c, CellBlock* block) {
  if (c->option == 99) ssThrow(ERR_DAMAGED);
  if (c->items >= 2) return 0;
  block->row = c->items++;
  return CELL_NUMBER;
}

int16_t writeEnd(TestContext*) {
  calls.push_back("end");
  return 0;
}

// Accepts a null context and answers 100 for it, which the fixed-answers test relies on. Otherwise
// each of the two cells is worth 50, so one cell read gives 50.
int16_t progress(const TestContext* c) { return c ? static_cast<int16_t>(c->items * 50) : 100; }

// Writes through the context unchecked, so it must not be reached with a null one; the
// fixed-answers test sends that and expects 0.
int16_t setOption(TestContext* c, const int32_t* option) {
  c->option = option ? *option : -1;
  return 0;
}

const char* extensionFor(int32_t option) { return option == 2 ? "TAB" : "CSV"; }

int16_t sink(const uint8_t*) { return 0; }

const SheetHooks HOOKS = {
    .newContext = newContext,
    .freeContext = freeContext,
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = testFormat,
};

// The slots for read end, write begin and write next are left empty on purpose of the fixed
// answers: filling one changes what the test of empty slots expects.
const SheetModule MODULE = {
    .hooks = &HOOKS,
    .extension = "TST",
    .readBegin = ssOn<readBegin>,
    .readNext = ssOn<readNext>,
    .writeEnd = ssOn<writeEnd>,
    .progress = ssOn<progress>,
    .setOption = ssOn<setOption>,
};

class Module : public ScratchDriveWithWindir {
 protected:
  void SetUp() override {
    ScratchDriveWithWindir::SetUp();
    calls.clear();
    // Counted after the base fixture is set up, and compared before it is torn down, so its own
    // blocks weigh equally on both sides.
    blocks_ = kern::globalBlockCount();
  }
  void TearDown() override {
    EXPECT_EQ(kern::globalBlockCount(), blocks_) << "memory left behind";
    EXPECT_EQ(ssCatchPoint()->depth, 0);
    ScratchDriveWithWindir::TearDown();
  }

  // The meaning of the last two arguments depends on the command: argument is a block, or the
  // place to store a new one, and extra is a file, an option, a sink or a close value. The result
  // may be an error code, a cell kind or a percentage.
  int16_t rdr(int16_t command, void* context, intptr_t argument, void* extra, const SheetModule& m = MODULE) {
    return ssDispatch(m, SheetSide::Reader, command, context, argument, extra);
  }
  int16_t wtr(int16_t command, void* context, intptr_t argument, void* extra, const SheetModule& m = MODULE) {
    return ssDispatch(m, SheetSide::Writer, command, context, argument, extra);
  }

  unsigned blocks_ = 0;
};

intptr_t arg(void* p) { return reinterpret_cast<intptr_t>(p); }

}  // namespace

TEST_F(Module, ATableOfHandlersReadsThroughTheSharedOpenAndClose) {
  writeHost("in.tst", "TEST data");
  OwnedFile in(fileFromPath("D:\\in.tst"));
  ASSERT_EQ(rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(in.get())), 0);
  void* context = nullptr;
  void* block = nullptr;
  void* spare = nullptr;
  ASSERT_EQ(rdr(SS_CMD_OPEN_READER, &context, 0, ssFileArg(in.get())), 0);
  EXPECT_EQ(static_cast<TestContext*>(context)->file, in.get());
  // Open was given no place for a block, so this command supplies one, along with a second
  // context. Both contexts must be closed later.
  ASSERT_EQ(rdr(SS_CMD_ALLOCATE, &spare, arg(&block), ssFileArg(0)), 0);
  int32_t option = 7;
  EXPECT_EQ(rdr(SS_CMD_SET_OPTION, context, arg(block), &option), 0);
  // EXPECT_EQ takes its arguments by reference, and with 2-byte packing the field may not be
  // aligned for an int32_t.
  int32_t kept = static_cast<TestContext*>(context)->option;  // a packed field: copied first
  EXPECT_EQ(kept, 7);
  ASSERT_EQ(rdr(SS_CMD_READ_BEGIN, context, arg(block), nullptr), 0);
  EXPECT_EQ(static_cast<CellBlock*>(block)->rows, 2);
  EXPECT_EQ(rdr(SS_CMD_READ_NEXT, context, arg(block), nullptr), CELL_NUMBER);
  EXPECT_EQ(rdr(SS_CMD_PROGRESS, context, arg(block), nullptr), 50);
  EXPECT_EQ(rdr(SS_CMD_READ_NEXT, context, arg(block), nullptr), CELL_NUMBER);
  EXPECT_EQ(rdr(SS_CMD_READ_NEXT, context, arg(block), nullptr), 0);
  EXPECT_EQ(rdr(SS_CMD_READ_END, context, arg(block), nullptr), 0);
  int32_t zero = 0;
  EXPECT_EQ(rdr(SS_CMD_CLOSE, context, 0, &zero), 0);
  // The block goes with the spare context; the first close passed none. Skipping either close
  // would fail the block count in TearDown.
  EXPECT_EQ(rdr(SS_CMD_CLOSE, spare, arg(block), &zero), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"begin"}));
}

TEST_F(Module, EmptySlotsAndMissingArgumentsGetTheirFixedAnswers) {
  CellBlock* block = ssNewCellBlock();
  TestContext context{};
  struct Case {
    int16_t command;
    void* context;
    void* block;
    int16_t answer;
  };
  // Begin and next need a handler, a context and a block, and give ERR_IO if one is missing. The
  // commands given as bare numbers answer 0.
  const Case cases[] = {
      {SS_CMD_READ_BEGIN, nullptr, block, ERR_IO},    // no context
      {SS_CMD_READ_NEXT, &context, nullptr, ERR_IO},  // no block
      {SS_CMD_WRITE_BEGIN, &context, block, ERR_IO},  // no handler
      {SS_CMD_WRITE_NEXT, &context, block, ERR_IO},
      {SS_CMD_WRITE_END, nullptr, block, ERR_IO},
      {SS_CMD_READ_END, nullptr, nullptr, 0},    // no handler: nothing to end
      {SS_CMD_PROGRESS, nullptr, nullptr, 100},  // the handler decides
      {SS_CMD_SET_OPTION, nullptr, nullptr, 0},
      {SS_CMD_QUERY, nullptr, nullptr, 1},
      {0, nullptr, nullptr, 0},
      {7, nullptr, nullptr, 0},
      {19, nullptr, nullptr, 0},
      {-3, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rdr(c.command, c.context, arg(c.block), nullptr), c.answer) << c.command;
  EXPECT_EQ(rdr(SS_CMD_OPEN_READER, nullptr, 0, ssFileArg(0)), ERR_NO_MEMORY);
  EXPECT_EQ(wtr(SS_CMD_OPEN_WRITER, nullptr, 0, ssFileArg(0)), ERR_NO_MEMORY);
  // Ending a write needs the context but no block. The single "end" logged shows that the earlier
  // case with a null context never reached the handler.
  EXPECT_EQ(wtr(SS_CMD_WRITE_END, &context, 0, nullptr), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
  ssFreeCellBlock(block);
}

TEST_F(Module, AThrowInAHandlerIsTheCommandsResult) {
  TestContext context{};
  context.option = 99;
  CellBlock* block = ssNewCellBlock();
  // The thrown code comes back as an ordinary result, and TearDown then checks that the catch
  // point was unwound.
  EXPECT_EQ(rdr(SS_CMD_READ_NEXT, &context, arg(block), nullptr), ERR_DAMAGED);
  ssFreeCellBlock(block);
}

TEST_F(Module, OutputNamesTakeTheTablesExtension) {
  SheetModule byVariant = MODULE;
  // When set, this function is used in place of the fixed extension "TST", which the copied table
  // still holds.
  byVariant.extensionFor = extensionFor;
  struct Case {
    const SheetModule* module;
    intptr_t option;
    const char* path;
  };
  const Case cases[] = {{&MODULE, 0, "D:\\DATA\\REPORT.TST"},
                        {&byVariant, 2, "D:\\DATA\\REPORT.TAB"},
                        {&byVariant, 1, "D:\\DATA\\REPORT.CSV"}};
  for (const Case& c : cases) {
    OwnedFile f(fileFromPath("D:\\DATA\\REPORT.WK1"));
    // For this command the context argument carries the option number itself, not a pointer.
    void* option = reinterpret_cast<void*>(c.option);
    EXPECT_EQ(wtr(SS_CMD_OUTPUT_NAME, option, 0, ssFileArg(f.get()), *c.module), 0);
    MemLock fo(f.get());
    EXPECT_STREQ(fo.as<FileObject>()->path, c.path);
  }
}

TEST_F(Module, TheMessageSinkIsKeptUnlessTheTableSaysNot) {
  EXPECT_EQ(rdr(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(&sink)), 0);
  EXPECT_EQ(ssMessageSink(), &sink);
  SheetModule noSink = MODULE;
  noSink.keepsNoSink = true;
  // The command still answers 0, but the null is ignored and the earlier sink stays. The same null
  // through MODULE then clears it.
  EXPECT_EQ(rdr(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr, noSink), 0);
  EXPECT_EQ(ssMessageSink(), &sink);
  EXPECT_EQ(rdr(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr), 0);
  EXPECT_EQ(ssMessageSink(), nullptr);
}

TEST_F(Module, SidesApartAnswerOnlyTheirOwnCommands) {
  SheetModule apart = MODULE;
  apart.sidesApart = true;
  apart.queryAnswer = 0;
  writeHost("in.tst", "TEST");
  OwnedFile in(fileFromPath("D:\\in.tst"));
  EXPECT_EQ(rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(in.get()), apart), 0);
  EXPECT_EQ(wtr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(in.get()), apart), 0);  // not asked
  writeHost("no.tst", "NOPE");
  OwnedFile no(fileFromPath("D:\\no.tst"));
  EXPECT_EQ(rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(no.get()), apart), 1);
  // The reader has just rejected this file with 1, so a 0 here shows the writer side did not run
  // the format test.
  EXPECT_EQ(wtr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(no.get()), apart), 0);
  OwnedFile out(fileFromPath("D:\\out.tst"));
  void* context = nullptr;
  void* block = nullptr;
  // A command of the other side answers 0 yet does nothing: no context is made and no file appears
  // on the drive.
  EXPECT_EQ(rdr(SS_CMD_OPEN_WRITER, &context, arg(&block), ssFileArg(out.get()), apart), 0);
  EXPECT_EQ(context, nullptr);
  EXPECT_FALSE(existsHost("out.tst"));
  EXPECT_EQ(rdr(SS_CMD_QUERY, nullptr, 0, nullptr, apart), 0);
  EXPECT_EQ(wtr(SS_CMD_QUERY, nullptr, 0, nullptr, apart), 0);
}
