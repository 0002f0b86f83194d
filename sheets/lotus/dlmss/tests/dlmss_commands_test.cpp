#include "dlmss_fixture.h"
#include "framework/common/fileobj.h"
#include "platform/kernel/memory.h"

namespace {

std::string pathOf(SizedHandle f) {
  MemLock fo(f);
  return fo.as<FileObject>()->path;
}

}  // namespace

TEST_F(Dlmss, ValidateAndIdentifyDecideByContent) {
  struct Case {
    const char* name;
    std::string bytes;
    bool accepted;
  };
  const Case cases[] = {
      {"plain.csv", "1,2,3\r\na,b,c\r\n", true},
      {"plain.txt", "name\tqty\n", true},
      {"noext", "x,y\n", true},
      {"empty.csv", "", true},
      {"mac.csv", "caf\x8E,\xA5\r", true},
      {"sheet.csv", std::string("\x00\x00\x02\x00\x06\x04", 6), false},  // a WK1 header
      {"binary.csv", std::string(64, '\x01'), false},
      {"nul.txt", std::string("text\0more", 9), false},
  };
  for (const Case& c : cases) {
    OwnedFile file(newFile(c.name, c.bytes));  // made by fileNew: type 'TEXT'
    EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(file.get())) == 0, c.accepted) << c.name;
    EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(file.get())), c.accepted ? 2 : 0) << c.name;
    MemLock fo(file.get());
    EXPECT_EQ(fo.as<FileObject>()->dosHandle, -1) << c.name;
  }
  OwnedFile missing(fileFromPath("D:\\missing.csv"));
  EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(missing.get())), ERR_NOT_FOUND);
  EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(missing.get())), 0);
}

TEST_F(Dlmss, SmallCommands) {
  EXPECT_EQ(rdr()(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  for (int16_t command : {0, 2, 7, 19, -3}) EXPECT_EQ(rdr()(command, nullptr, 0, nullptr), 0);
  OwnedFile file(fileFromPath("D:\\DATA\\REPORT.WK1"));
  EXPECT_EQ(wtr()(SS_CMD_OUTPUT_NAME, nullptr, 0, ssFileArg(file.get())), 0);
  EXPECT_EQ(pathOf(file.get()), "D:\\DATA\\REPORT.CSV");
  EXPECT_EQ(rdr()(SS_CMD_CLOSE, nullptr, 0, nullptr), 0);
}

TEST_F(Dlmss, OptionsPickTheSeparatorAndTheLineEnds) {
  struct Case {
    int32_t option;
    const char* bytes;
  };
  const Case cases[] = {{0x00010002, "a\tb\t\r\nc\t"}, {1, "a,b,\rc,"}, {7, "a,b,\rc,"}, {0, "a,b,\rc,"}};
  for (const Case& c : cases)
    EXPECT_EQ(write({Cell::label(0, 0, "a"), Cell::label(0, 1, "b"), Cell::label(1, 0, "c")}, c.option), c.bytes)
        << std::hex << c.option;
}

TEST_F(Dlmss, Progress) {
  OwnedFile source(newFile("p.csv", std::string(299, 'a') + "," + std::string(899, 'b') + "\n"));
  void* context = nullptr;
  CellBlock* block = nullptr;
  void* spare = nullptr;
  ASSERT_EQ(rdr()(SS_CMD_ALLOCATE, &spare, reinterpret_cast<intptr_t>(&block), ssFileArg(0)), 0);
  ASSERT_EQ(rdr()(SS_CMD_OPEN_READER, &context, 0, ssFileArg(source.get())), 0);
  int32_t option = 1;
  rdr()(SS_CMD_SET_OPTION, context, reinterpret_cast<intptr_t>(block), &option);
  ASSERT_EQ(rdr()(SS_CMD_READ_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr), 0);
  EXPECT_EQ(rdr()(SS_CMD_PROGRESS, context, 0, nullptr), 0);
  EXPECT_EQ(rdr()(SS_CMD_READ_NEXT, context, reinterpret_cast<intptr_t>(block), nullptr), CELL_LABEL);
  EXPECT_EQ(rdr()(SS_CMD_PROGRESS, context, 0, nullptr), 25);  // 300 of 1,200 bytes
  int32_t failed = -128;
  EXPECT_EQ(rdr()(SS_CMD_CLOSE, context, 0, &failed), 0);
  EXPECT_TRUE(existsHost("p.csv"));  // a reader's source stays
  int32_t zero = 0;
  EXPECT_EQ(rdr()(SS_CMD_CLOSE, spare, reinterpret_cast<intptr_t>(block), &zero), 0);

  // A writer, and an empty source, answer 100.
  OwnedFile empty(newFile("e.csv", ""));
  ASSERT_EQ(rdr()(SS_CMD_OPEN_READER, &context, 0, ssFileArg(empty.get())), 0);
  ASSERT_EQ(rdr()(SS_CMD_ALLOCATE, &spare, reinterpret_cast<intptr_t>(&block), ssFileArg(0)), 0);
  ASSERT_EQ(rdr()(SS_CMD_READ_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr), 0);
  EXPECT_EQ(rdr()(SS_CMD_PROGRESS, context, 0, nullptr), 100);
  EXPECT_EQ(rdr()(SS_CMD_READ_NEXT, context, reinterpret_cast<intptr_t>(block), nullptr), 0);
  rdr()(SS_CMD_CLOSE, context, 0, &zero);
  rdr()(SS_CMD_CLOSE, spare, reinterpret_cast<intptr_t>(block), &zero);
  OwnedFile out(fileFromPath("D:\\w.csv"));
  ASSERT_EQ(wtr()(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&block), ssFileArg(out.get())), 0);
  EXPECT_EQ(wtr()(SS_CMD_PROGRESS, context, 0, nullptr), 100);
  wtr()(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(block), &zero);
  EXPECT_TRUE(existsHost("w.csv"));  // result 0 keeps the output
}

TEST_F(Dlmss, WriterOpenAndClose) {
  writeHost("old.csv", "old contents");
  OwnedFile out(fileFromPath("D:\\old.csv"));
  void* context = nullptr;
  CellBlock* block = nullptr;
  ASSERT_EQ(wtr()(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&block), ssFileArg(out.get())), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(readHost("old.csv"), "");  // replaced by an empty file
  wtr()(SS_CMD_WRITE_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr);
  OSType type = 0, creator = 0;
  fileGetMacType(out.get(), &type, &creator);
  EXPECT_EQ(type, makeOSType("TEXT"));
  EXPECT_EQ(creator, makeOSType("Anon"));
  int32_t cancelled = ERR_CANCELLED;
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(block), &cancelled), 0);
  EXPECT_FALSE(existsHost("old.csv"));

  OwnedFile nowhere(fileFromPath("D:\\no\\such\\dir\\out.csv"));
  EXPECT_EQ(wtr()(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&block), ssFileArg(nowhere.get())),
            ERR_NOT_FOUND);
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(block), &cancelled), 0);

  // A block alone is freed by a close without a context.
  CellBlock* lone = nullptr;
  void* spare = nullptr;
  ASSERT_EQ(wtr()(SS_CMD_ALLOCATE, &spare, reinterpret_cast<intptr_t>(&lone), ssFileArg(0)), 0);
  int32_t zero = 0;
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, spare, 0, &zero), 0);
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, nullptr, reinterpret_cast<intptr_t>(lone), &zero), 0);
}

TEST_F(Dlmss, ACloseOfAnAllocatedContextNeverDeletes) {
  writeHost("keep.csv", "keep");
  OwnedFile file(fileFromPath("D:\\keep.csv"));
  void* context = nullptr;
  ASSERT_EQ(wtr()(SS_CMD_ALLOCATE, &context, 0, ssFileArg(file.get())), 0);
  int32_t failed = -1;
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, context, 0, &failed), 0);
  EXPECT_EQ(readHost("keep.csv"), "keep");
}

// The open's result is not looked at when the reader opens: a source that
// did not open fails at the first read, with the open's own code.
TEST_F(Dlmss, ASourceThatDidNotOpenFailsAtTheBeginAsNotFound) {
  OwnedFile missing(fileFromPath("D:\\missing.csv"));
  void* context = nullptr;
  void* spare = nullptr;
  CellBlock* block = nullptr;
  ASSERT_EQ(rdr()(SS_CMD_ALLOCATE, &spare, reinterpret_cast<intptr_t>(&block), ssFileArg(0)), 0);
  ASSERT_EQ(rdr()(SS_CMD_OPEN_READER, &context, 0, ssFileArg(missing.get())), 0);
  EXPECT_EQ(rdr()(SS_CMD_READ_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr), ERR_NOT_FOUND);
  int32_t zero = 0;
  rdr()(SS_CMD_CLOSE, context, 0, &zero);
  rdr()(SS_CMD_CLOSE, spare, reinterpret_cast<intptr_t>(block), &zero);
}
