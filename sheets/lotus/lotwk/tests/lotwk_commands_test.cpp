#include "framework/common/fileobj.h"
#include "lotwk_fixture.h"
#include "platform/kernel/memory.h"

namespace {

std::string head(uint16_t version, uint16_t second) { return word(0) + word(2) + word(version) + word(second); }

}  // namespace

TEST_F(Lotwk, IdentifyAndValidate) {
  struct Case {
    const char* what;
    std::string bytes;
    int16_t identify, identifyWorksWin2, validate;
  };
  const Case cases[] = {
      {"WK1", head(0x0406, 6) + word(8), 2, 0, 0},
      {"WK1 of 0x0405", head(0x0405, 6) + word(8), 2, 0, 0},
      {"WKS", head(0x0404, 6) + word(8), 2, 0, 0},
      {"Works DOS", head(0x0404, 0x5405) + word(2), 2, 2, 0},
      {"locked WK1", head(0x0406, 75) + word(2), 3, 0, 0},
      {"WKS before a password", head(0x0404, 75) + word(2), 2, 0, 0},
      {"WK3", head(0x1000, 6), 0, 0, 1},
      {"a short start record", word(0) + word(4) + word(0x0406) + word(6), 0, 0, 1},
      {"start record alone", head(0x0406, 0).substr(0, 6), 0, 0, 0},
      {"empty", "", 0, 0, 1},
  };
  for (const Case& c : cases) {
    OwnedFile file(newFile("t.wk1", c.bytes));
    EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(file.get())), c.validate) << c.what;
    ASSERT_EQ(fileOpen(file.get(), FILE_OPEN_READ), 0);
    fileSeek(file.get(), 3, FILE_SEEK_START);
    EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(file.get())), c.identify) << c.what;
    EXPECT_EQ(fileTell(file.get()), 3) << c.what;  // the caller's position stays
    EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 3, ssFileArg(file.get())), c.identifyWorksWin2) << c.what;
    EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 7, ssFileArg(file.get())), c.identify) << c.what;
    fileClose(file.get());
  }
  OwnedFile missing(fileFromPath("D:\\missing.wk1"));
  EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(missing.get())), ERR_NOT_FOUND);
}

TEST_F(Lotwk, SmallCommands) {
  EXPECT_EQ(rdr()(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  for (int16_t command : {0, 2, 7, 19}) EXPECT_EQ(rdr()(command, nullptr, 0, nullptr), 0);
  OwnedFile file(fileFromPath("D:\\DATA\\LONGREPORT.CSV"));
  EXPECT_EQ(wtr()(SS_CMD_OUTPUT_NAME, nullptr, 0, ssFileArg(file.get())), 0);
  MemLock fo(file.get());
  EXPECT_STREQ(fo.as<FileObject>()->path, "D:\\DATA\\LONGREPO.WKS");
  // A block without a context is freed by a close.
  void* spare = nullptr;
  CellBlock* block = nullptr;
  ASSERT_EQ(wtr()(SS_CMD_ALLOCATE, &spare, reinterpret_cast<intptr_t>(&block), ssFileArg(0)), 0);
  int32_t zero = 0;
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, nullptr, reinterpret_cast<intptr_t>(block), &zero), 0);
  EXPECT_EQ(wtr()(SS_CMD_CLOSE, spare, 0, &zero), 0);
}

TEST_F(Lotwk, TheOptionsLowWordIsTheMode) {
  // Mode 3 whatever the high word: the Works for Windows 2.0 header.
  std::vector<Record> r = recordsOf(write({}, 0x00010003));
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[1].opcode, 0x5405);
  EXPECT_EQ(r[2].opcode, 0x5425);
}

TEST_F(Lotwk, ProgressFollowsTheFilesPosition) {
  std::string bytes = Wk1Builder().range(0, 0).label(0, 0, "'" + std::string(9900, 'x')).end();
  bytes.resize(10000, '\0');
  OwnedFile source(newFile("p.wk1", bytes));
  {
    SheetReaderSession reader(rdr(), source.get());
    ASSERT_EQ(reader.begin(), 0);
    fileSeek(source.get(), 5000, FILE_SEEK_START);
    EXPECT_EQ(reader.progress(), 50);
    EXPECT_EQ(rdr()(SS_CMD_PROGRESS, nullptr, 0, nullptr), 0);
    reader.closeResult = -1;
  }
  EXPECT_TRUE(existsHost("p.wk1"));  // a reader's source stays, whatever the result
}

TEST_F(Lotwk, ASourceThatDidNotOpenFailsAtTheBegin) {
  OwnedFile missing(fileFromPath("D:\\none.wk1"));
  SheetReaderSession reader(rdr(), missing.get());
  EXPECT_EQ(reader.begin(), ERR_NOT_FOUND);
}
