#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/handlers.h"
#include "framework/sheet/protocol.h"
#include "framework/sheet/wordio.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/faults.h"
#include "tests/support/scratch_drive.h"

namespace {

CatchPoint testPoint;

// A context as the libraries make them: zeroed, its own handle inside (in a
// SizedHandle, whose payload is 2-byte aligned).
#pragma pack(push, 2)
struct TestContext {
  uint16_t ownHandle;
  uint16_t file;
  std::vector<uint8_t>* output;
  const uint8_t* input;
  size_t inputSize;
  size_t at;
  uint8_t writer;
};
#pragma pack(pop)

int16_t acceptsHello(SizedHandle file) {
  char head[5] = {};
  fileRead(file, head, 5);
  if (std::memcmp(head, "THROW", 5) == 0) errThrow(&testPoint, ERR_DAMAGED);
  return std::memcmp(head, "HELLO", 5) == 0 ? 0 : 1;
}

int readTestByte(void* p) {
  auto* c = static_cast<TestContext*>(p);
  if (c->at >= c->inputSize) errThrow(&testPoint, ERR_EOF);
  return c->input[c->at++];
}

void writeTestByte(void* p, uint8_t b) { static_cast<TestContext*>(p)->output->push_back(b); }

void* newTestContext() { return memNewRecord<TestContext>(); }
void freeTestContext(void* p) { memFreeRecord(static_cast<TestContext*>(p)); }

const SheetHooks TEST_HOOKS = {
    .catchPoint = &testPoint,
    .newContext = newTestContext,
    .fileWord = 1,
    .freeContext = freeTestContext,
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = acceptsHello,
    .readByte = readTestByte,
    .writeByte = writeTestByte,
};

// The same library with its writers marked: a reader's close never deletes.
SheetHooks markingWriters() {
  SheetHooks hooks = TEST_HOOKS;
  hooks.writerFlag = offsetof(TestContext, writer);
  return hooks;
}

class Handlers : public ScratchDriveWithWindir {};

}  // namespace

TEST_F(Handlers, AllocateMakesTheContextAndTheBlockWhenAsked) {
  unsigned before = kern::globalBlockCount();
  void* context = nullptr;
  void* block = reinterpret_cast<void*>(1);
  ASSERT_EQ(ssAllocate(TEST_HOOKS, &context, &block, 0x1234), 0);
  ASSERT_NE(context, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<TestContext*>(context)->file, 0x1234);  // in the second word
  EXPECT_EQ(ssContextFile(TEST_HOOKS, context), 0x1234);
  EXPECT_EQ(static_cast<CellBlock*>(block)->pageWidth, 12240);
  ssFreeCellBlock(static_cast<CellBlock*>(block));
  freeTestContext(context);

  ASSERT_EQ(ssAllocate(TEST_HOOKS, &context, nullptr, 7), 0);  // only the context
  EXPECT_EQ(kern::globalBlockCount(), before + 1);
  freeTestContext(context);
  EXPECT_EQ(kern::globalBlockCount(), before);
}

TEST_F(Handlers, AllocateOutOfMemory) {
  void* context = reinterpret_cast<void*>(1);
  void* block = reinterpret_cast<void*>(1);
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(ssAllocate(TEST_HOOKS, &context, &block, 7), ERR_NO_MEMORY);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(block, nullptr);
  kern::faults().allocsLeft = 1;  // the context, not the block
  EXPECT_EQ(ssAllocate(TEST_HOOKS, &context, &block, 7), ERR_NO_MEMORY);
  kern::clearFaults();
  ASSERT_NE(context, nullptr);  // kept, so that the close frees it
  EXPECT_EQ(block, nullptr);
  freeTestContext(context);
}

TEST_F(Handlers, ValidateOpensTestsAndClosesAgain) {
  writeHost("hello.csv", "HELLO world");
  writeHost("other.csv", "GOODBYE");
  writeHost("throw.csv", "THROW");
  struct Case {
    const char* path;
    int16_t result;
  };
  for (Case c : {Case{"D:\\hello.csv", 0}, Case{"D:\\other.csv", 1}, Case{"D:\\missing.csv", ERR_NOT_FOUND},
                 Case{"D:\\throw.csv", ERR_DAMAGED}}) {
    unsigned handles = kern::dosOpenHandleCount();
    OwnedFile file(fileFromPath(c.path));
    int16_t r = errCatch(&testPoint, [&] { return ssValidate(TEST_HOOKS, file.get()); });
    EXPECT_EQ(r, c.result) << c.path;
    MemLock fo(file.get());
    EXPECT_EQ(fo.as<FileObject>()->dosHandle, -1) << c.path;  // closed, also after the throw
    EXPECT_EQ(kern::dosOpenHandleCount(), handles);
  }
}

namespace {

int16_t scriptedDispatch(int16_t command, void*, intptr_t argument, void*) {
  switch (argument) {
    case 1: errThrow(&testPoint, -1);
    case 2: errThrow(&testPoint, 0);
    case 3: errThrow(&testPoint, ERR_DISK_FULL);
    case 4: return -1;
    case 5: errThrow(&testPoint, ERR_EOF);
    case 6: return ERR_EOF;
    default: return command;
  }
}

}  // namespace

TEST_F(Handlers, EntryMakesEveryThrowAFailureAndMapsADeclaredEnd) {
  SheetHooks endsWithMinusOne = TEST_HOOKS;
  endsWithMinusOne.readEndsWithMinusOne = true;
  EXPECT_EQ(ssEntry(TEST_HOOKS, scriptedDispatch, SS_CMD_READ_NEXT, nullptr, 1, nullptr), ERR_IO);
  EXPECT_EQ(ssEntry(TEST_HOOKS, scriptedDispatch, SS_CMD_READ_NEXT, nullptr, 2, nullptr), ERR_IO);
  EXPECT_EQ(ssEntry(TEST_HOOKS, scriptedDispatch, SS_CMD_WRITE_NEXT, nullptr, 3, nullptr), ERR_DISK_FULL);
  EXPECT_EQ(ssEntry(TEST_HOOKS, scriptedDispatch, SS_CMD_READ_NEXT, nullptr, 4, nullptr), -1);
  EXPECT_EQ(ssEntry(endsWithMinusOne, scriptedDispatch, SS_CMD_READ_NEXT, nullptr, 4, nullptr), 0);
  EXPECT_EQ(ssEntry(endsWithMinusOne, scriptedDispatch, SS_CMD_READ_NEXT, nullptr, 1, nullptr), ERR_IO);
  EXPECT_EQ(ssEntry(endsWithMinusOne, scriptedDispatch, SS_CMD_WRITE_NEXT, nullptr, 4, nullptr), -1);
  EXPECT_EQ(ssEntry(TEST_HOOKS, scriptedDispatch, SS_CMD_QUERY, nullptr, 0, nullptr), SS_CMD_QUERY);
  EXPECT_EQ(testPoint.depth, 0);
}

TEST_F(Handlers, AReadPastTheEndOfTheSourceIsDamageAndAWritersStaysItsOwn) {
  struct Case {
    int16_t command;
    int16_t expected;
  };
  // A writer reading back its own working file past its end is a fault of
  // the library, not of the source.
  const Case cases[] = {
      {SS_CMD_OPEN_READER, ERR_DAMAGED}, {SS_CMD_READ_BEGIN, ERR_DAMAGED}, {SS_CMD_READ_NEXT, ERR_DAMAGED},
      {SS_CMD_READ_END, ERR_DAMAGED},    {SS_CMD_WRITE_BEGIN, ERR_EOF},    {SS_CMD_WRITE_NEXT, ERR_EOF},
      {SS_CMD_WRITE_END, ERR_EOF},       {SS_CMD_OPEN_WRITER, ERR_EOF},
  };
  for (const Case& c : cases)
    for (intptr_t thrownOrAnswered : {5, 6}) {
      SCOPED_TRACE(testing::Message() << c.command << " " << thrownOrAnswered);
      EXPECT_EQ(ssEntry(TEST_HOOKS, scriptedDispatch, c.command, nullptr, thrownOrAnswered, nullptr), c.expected);
    }
  EXPECT_EQ(testPoint.depth, 0);
}

TEST_F(Handlers, WordsGoThroughTheLibrarysBytes) {
  const uint8_t input[] = {0x34, 0x12, 0xFF};
  std::vector<uint8_t> output;
  TestContext c{};
  c.input = input;
  c.inputSize = sizeof input;
  c.output = &output;
  int16_t first = 0;
  int16_t r = errCatch(&testPoint, [&] {
    first = ssReadWord(TEST_HOOKS, &c);
    return ssReadWord(TEST_HOOKS, &c);  // only one byte left
  });
  EXPECT_EQ(first, 0x1234);
  EXPECT_EQ(r, ERR_EOF);
  ssWriteWord(TEST_HOOKS, &c, static_cast<int16_t>(0xABCD));
  const uint8_t bytes[] = {1, 2, 3};
  ssWriteBytes(TEST_HOOKS, &c, bytes, 3);
  ssWriteBytes(TEST_HOOKS, &c, bytes, 0);
  ssWriteBytes(TEST_HOOKS, &c, bytes, -4);
  EXPECT_EQ(output, (std::vector<uint8_t>{0xCD, 0xAB, 1, 2, 3}));
}

TEST_F(Handlers, OpenAndCloseHandlers) {
  unsigned blocks = kern::globalBlockCount();
  writeHost("old.wk1", "old");
  OwnedFile out(fileFromPath("D:\\old.wk1"));
  void* context = nullptr;
  void* block = nullptr;
  ASSERT_EQ(ssOpenWriter(TEST_HOOKS, &context, &block, out.get()), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(readHost("old.wk1"), "");
  EXPECT_EQ(static_cast<TestContext*>(context)->file, out.get());  // in the second word
  int32_t failed = ERR_CANCELLED;
  EXPECT_EQ(ssClose(TEST_HOOKS, context, block, &failed), 0);
  EXPECT_FALSE(existsHost("old.wk1"));

  writeHost("in.wk1", "data");
  OwnedFile in(fileFromPath("D:\\in.wk1"));
  ASSERT_EQ(ssOpenReader(TEST_HOOKS, &context, in.get()), 0);
  {
    MemLock fo(in.get());
    EXPECT_NE(fo.as<FileObject>()->dosHandle, -1);
  }
  int32_t zero = 0;
  EXPECT_EQ(ssClose(TEST_HOOKS, context, nullptr, &zero), 0);
  EXPECT_TRUE(existsHost("in.wk1"));

  OwnedFile nowhere(fileFromPath("D:\\no\\dir\\x.wk1"));
  EXPECT_EQ(ssOpenWriter(TEST_HOOKS, &context, &block, nowhere.get()), ERR_NOT_FOUND);
  EXPECT_EQ(ssClose(TEST_HOOKS, context, block, &failed), 0);
  EXPECT_EQ(ssClose(TEST_HOOKS, nullptr, nullptr, &failed), 0);
  EXPECT_EQ(kern::globalBlockCount(), blocks + 3);  // only the three file objects remain
}

TEST_F(Handlers, WithMarkedWritersOnlyAWritersCloseDeletes) {
  const SheetHooks hooks = markingWriters();
  int32_t failed = ERR_CANCELLED;
  writeHost("in.wk1", "data");
  OwnedFile in(fileFromPath("D:\\in.wk1"));
  void* context = nullptr;
  ASSERT_EQ(ssOpenReader(hooks, &context, in.get()), 0);
  EXPECT_EQ(ssClose(hooks, context, nullptr, &failed), 0);
  EXPECT_TRUE(existsHost("in.wk1"));
  ASSERT_EQ(ssAllocate(hooks, &context, nullptr, in.get()), 0);
  EXPECT_EQ(ssClose(hooks, context, nullptr, &failed), 0);
  EXPECT_TRUE(existsHost("in.wk1"));

  OwnedFile out(fileFromPath("D:\\out.wk1"));
  void* block = nullptr;
  ASSERT_EQ(ssOpenWriter(hooks, &context, &block, out.get()), 0);
  EXPECT_EQ(static_cast<TestContext*>(context)->writer, 1);
  EXPECT_EQ(ssClose(hooks, context, block, &failed), 0);
  EXPECT_FALSE(existsHost("out.wk1"));
}

TEST_F(Handlers, IdentifyTestsTheFileAsItIsAndKeepsItsPosition) {
  writeHost("hello.csv", "HELLO world");
  writeHost("other.csv", "GOODBYE");
  OwnedFile hello(fileFromPath("D:\\hello.csv"));
  OwnedFile other(fileFromPath("D:\\other.csv"));
  EXPECT_EQ(ssIdentify(TEST_HOOKS, hello.get()), 0);  // closed: the test reads nothing
  ASSERT_EQ(fileOpen(hello.get(), FILE_OPEN_READ), 0);
  ASSERT_EQ(fileOpen(other.get(), FILE_OPEN_READ), 0);
  EXPECT_EQ(ssIdentify(TEST_HOOKS, hello.get()), 2);
  EXPECT_EQ(fileTell(hello.get()), 0);
  ASSERT_EQ(fileSeek(other.get(), 2, FILE_SEEK_START), 0);
  EXPECT_EQ(ssIdentify(TEST_HOOKS, other.get()), 0);
  EXPECT_EQ(fileTell(other.get()), 2);
  SheetHooks noTest = TEST_HOOKS;
  noTest.formatTest = nullptr;
  EXPECT_EQ(ssIdentify(noTest, hello.get()), 0);
}
