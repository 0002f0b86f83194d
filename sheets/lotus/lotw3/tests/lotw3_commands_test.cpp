#include "framework/common/fileobj.h"
#include "lotw3_fixture.h"
#include "platform/kernel/faults.h"

namespace {

std::string head(uint8_t lengthHigh, uint16_t version, uint16_t second) {
  return word(0) + std::string{26, static_cast<char>(lengthHigh)} + word(version) + word(second) +
         std::string(22, '\0');
}

}  // namespace

TEST_F(Lotw3, IdentifyAndValidate) {
  struct Case {
    const char* what;
    std::string bytes;
    int16_t validate;
  };
  const Case cases[] = {
      {"a WK3 sheet", head(0, 0x1000, 4), 0},
      {"a second word of 3", head(0, 0x1000, 3), 1},
      {"the length's high byte is not looked at", head(5, 0x1000, 4), 0},
      {"another version", head(0, 0x1001, 4), 1},
      {"a WK1 sheet", word(0) + word(2) + word(0x0406) + std::string(24, '\0'), 1},
      {"29 bytes", head(0, 0x1000, 4).substr(0, 29), 1},
  };
  for (const Case& c : cases) {
    OwnedFile file(newFile("t.wk3", c.bytes));
    EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(file.get())), c.validate) << c.what;
    ASSERT_EQ(fileOpen(file.get(), FILE_OPEN_READ), 0);
    fileSeek(file.get(), 3, FILE_SEEK_START);
    EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(file.get())), c.validate == 0 ? 2 : 0) << c.what;
    EXPECT_EQ(fileTell(file.get()), 3) << c.what;
    fileClose(file.get());
  }
}

TEST_F(Lotw3, SmallCommands) {
  EXPECT_EQ(rdr()(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  for (int16_t command : {0, 2, 7, 19, 200}) EXPECT_EQ(rdr()(command, nullptr, 0, nullptr), 0) << command;
  OwnedFile file(fileFromPath("D:\\DATA\\LONGREPORT.WK1"));
  EXPECT_EQ(wtr()(SS_CMD_OUTPUT_NAME, nullptr, 0, ssFileArg(file.get())), 0);
  MemLock fo(file.get());
  EXPECT_STREQ(fo.as<FileObject>()->path, "D:\\DATA\\LONGREPO.WK3");
}

TEST_F(Lotw3, ProgressFollowsTheFile) {
  Wk3Builder b;
  for (int r = 0; r < 200; ++r) b.number(r, 0, r);
  OwnedFile source(newFile("p.wk3", b.end()));
  SheetReaderSession reader(rdr(), source.get());
  ASSERT_EQ(reader.begin(), 0);
  int last = 0;
  while (reader.next() > 0) {
    EXPECT_GE(reader.progress(), last);
    last = reader.progress();
  }
  EXPECT_GT(last, 90);
  EXPECT_LE(last, 100);
}

TEST_F(Lotw3, ClosingLeavesNoTemporaryFileAndAFailedWriteNoResult) {
  EXPECT_EQ(read(Wk3Builder().number(0, 0, 1).end()).size(), 1u);
  EXPECT_EQ(temporaries(), 0);
  write({Cell::number(0, 0, 1), Cell::label(0, 1, "x")});
  EXPECT_TRUE(exists("written.wk3") && exists("written.fm3"));
  EXPECT_EQ(temporaries(), 0);
  // A full disk: neither the sheet nor its .FM3 stays.
  Cells many;
  for (int i = 0; i < 3000; ++i) many.push_back(Cell::number(i, 0, i));
  kern::faults().writeBytesLeft = 20000;
  int16_t result = 0;
  write(many, &result, {}, "full.wk3");
  kern::clearFaults();
  EXPECT_EQ(result, ERR_DISK_FULL);
  EXPECT_FALSE(exists("full.wk3"));
  EXPECT_FALSE(exists("full.fm3"));
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(Lotw3, TheFm3IsNamedBesideTheSheetAndNeverIsIt) {
  const Cells cells = {Cell::number(0, 0, 2.5)};
  struct Case {
    const char* destination;
    const char* companion;  // empty: none
  };
  const Case cases[] = {
      {"PLAIN.WK3", "PLAIN.FM3"}, {"lower.wk3", "lower.fm3"}, {"NOEXT", "NOEXT.FM3"},
      {"POINT.", "POINT.FM3"},    {"AB.C", "AB.FM3"},         {"SELF.FM3", ""},
  };
  for (const Case& c : cases) {
    int16_t result = -1;
    std::string sheet = write(cells, &result, {}, c.destination);
    EXPECT_EQ(result, 0) << c.destination;
    // The sheet is the sheet, whatever the name.
    EXPECT_EQ(read(sheet), cells) << c.destination;
    if (*c.companion) {
      EXPECT_EQ(get(c.companion).substr(0, 6), bytes({0, 0, 26, 0, 0x07, 0x80})) << c.destination;
    }
  }
}
