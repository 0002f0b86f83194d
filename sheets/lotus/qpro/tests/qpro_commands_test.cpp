/*
 * Sends QPRO single commands, and runs whole reads and writes, to check what surrounds the cells:
 * recognising a file, naming the output, reporting progress and removing temporary files. Progress
 * needs an open SheetReaderSession, because it is asked about the block that session fills.
 * IDENTIFY and VALIDATE answer on different scales, so their expected numbers must not be swapped.
 */
#include "framework/common/fileobj.h"
#include "qpro_fixture.h"

namespace {

// Four words, eight bytes: the start record's opcode 0, its length 2 and the version, then only
// the opcode of the record after it.
std::string head(uint16_t version, uint16_t second) { return word(0) + word(2) + word(version) + word(second); }

}  // namespace

TEST_F(Qpro, IdentifyAndValidate) {
  struct Case {
    const char* what;
    std::string bytes;
    int16_t identify, validate;
  };
  // Six or seven bytes still validate, as the version is complete, but are not identified without
  // the whole second opcode.
  const Case cases[] = {
      {"locked", head(0x5120, 75), 3, 0},
      {"a sheet", head(0x5120, 1), 2, 0},
      {"a WK1 header", head(0x0406, 75), 0, 1},
      {"an early Quattro sheet", head(0x1001, 6), 0, 1},
      {"seven bytes", head(0x5120, 1).substr(0, 7), 0, 0},
      {"a start record alone", head(0x5120, 1).substr(0, 6), 0, 0},
      {"a start record of another length", word(0) + word(3) + word(0x5120) + word(1), 0, 1},
      {"five bytes", head(0x5120, 1).substr(0, 5), 0, 1},
  };
  for (const Case& c : cases) {
    OwnedFile file(newFile("t.wq1", c.bytes));
    EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(file.get())), c.validate) << c.what;
    ASSERT_EQ(fileOpen(file.get(), FILE_OPEN_READ), 0);
    // Starting at 3 instead of 0 shows that the answer does not depend on the position and that
    // the position is put back.
    fileSeek(file.get(), 3, FILE_SEEK_START);
    EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(file.get())), c.identify) << c.what;
    EXPECT_EQ(fileTell(file.get()), 3) << c.what;
    fileClose(file.get());
  }
  OwnedFile missing(fileFromPath("D:\\missing.wq1"));
  EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(missing.get())), ERR_NOT_FOUND);
  // The shell stops before it reads a sheet that VALIDATE refuses.
  int16_t result = 0;
  EXPECT_TRUE(read(Wq1Builder(0x1001).range(0, 0).number(0, 0, 1).end(), &result).empty());
  EXPECT_EQ(result, SS_ERR_WRONG_FORMAT);
}

TEST_F(Qpro, SmallCommands) {
  EXPECT_EQ(rdr()(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  for (int16_t command : {0, 2, 7, 19, 200}) EXPECT_EQ(rdr()(command, nullptr, 0, nullptr), 0) << command;
  OwnedFile file(fileFromPath("D:\\DATA\\LONGREPORT.WK1"));
  EXPECT_EQ(wtr()(SS_CMD_OUTPUT_NAME, nullptr, 0, ssFileArg(file.get())), 0);
  MemLock fo(file.get());
  EXPECT_STREQ(fo.as<FileObject>()->path, "D:\\DATA\\LONGREPO.WQ1");
}

TEST_F(Qpro, ProgressGrowsWithTheRowsToSeventy) {
  Wq1Builder b;
  b.range(0, 99);
  for (int r = 0; r < 100; ++r) b.integer(r, 0, static_cast<int16_t>(r));
  OwnedFile source(newFile("p.wq1", b.end()));
  SheetReaderSession reader(rdr(), source.get());
  ASSERT_EQ(reader.begin(), 0);
  auto progress = [&] { return rdr()(SS_CMD_PROGRESS, nullptr, reinterpret_cast<intptr_t>(reader.block()), nullptr); };
  int last = -1;
  for (int r = 0; r < 100; ++r) {
    ASSERT_EQ(reader.next(), CELL_INTEGER);
    int percent = progress();
    if (r == 0) {
      EXPECT_EQ(percent, 0);
    }
    EXPECT_GE(percent, last);
    EXPECT_LT(percent, 70);
    last = percent;
  }
  // Row 99 of 100 gives 70 * 99 / 100, which is 69 in whole numbers.
  EXPECT_EQ(last, 69);
  EXPECT_EQ(reader.next(), 0);
  // A sheet of no rows must answer 0, not divide by its row count.
  reader.block()->rows = 0;
  EXPECT_EQ(progress(), 0);
}

TEST_F(Qpro, ClosingRemovesEveryTemporaryFile) {
  std::string sheet = Wq1Builder().range(1, 1).extents(156, {{0, 0, 1}}).number(0, 0, 1).attribute(0, 0, 0x0001).end();
  EXPECT_EQ(read(sheet).size(), 1u);
  EXPECT_EQ(temporaries(), 0);
  write({Cell::number(0, 0, 1), Cell::label(0, 1, "x")});
  EXPECT_EQ(temporaries(), 0);
  // A failed write: the destination goes too.
  Cells many;
  for (int i = 0; i < 8191; ++i) many.push_back(Cell::integerCell(i, 0, i));
  int16_t result = 0;
  EXPECT_EQ(write(many, &result), "");
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  EXPECT_FALSE(existsHost("written.wq1"));
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(Qpro, ProgressStaysAPercentageWhenTheRangeShrinks) {
  // The cell in row 8000 is taken under the first RANGE; the second leaves one row to measure it
  // against, so the answer has to stop at 100.
  OwnedFile source(newFile("p.wq1", Wq1Builder().range(0, 8000).integer(8000, 0, 1).range(0, 0).end()));
  SheetReaderSession reader(rdr(), source.get());
  ASSERT_EQ(reader.begin(), 0);
  ASSERT_EQ(reader.next(), CELL_INTEGER);
  EXPECT_EQ(rdr()(SS_CMD_PROGRESS, nullptr, reinterpret_cast<intptr_t>(reader.block()), nullptr), 100);
}
