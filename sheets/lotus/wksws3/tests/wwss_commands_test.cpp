/*
 * Checks how the library answers the shell's commands and how it fails: which file heads it
 * recognises, the output name it proposes, which damaged or locked sheets it refuses, and what a
 * failed write leaves on disk. The command tests call the reader's and writer's entry points
 * directly with a file argument. The others go through the fixture's read and write, which hand
 * back the cells or bytes and, on request, the result code.
 */
#include "framework/common/fileobj.h"
#include "wwss_fixture.h"

namespace {

// Eight words make the 16 bytes identification needs: the start record (opcode, length 2,
// version), the second record (opcode, length, flags), then the opcode and length of a range
// record, whose body is left out.
std::string head(uint16_t start, uint16_t version, uint16_t second, uint16_t length, uint16_t flags) {
  return word(start) + word(2) + word(version) + word(second) + word(length) + word(flags) + word(6) + word(8);
}

}  // namespace

// Identify gives 2 for a sheet of this kind, 1 when the start record fits but the version record
// or its flags do not, and 0 otherwise; validate gives 0 only where identify gives 2. The flags
// need bit 0 and at least one of bits 11 and 14: 0x0801 and 0x4001 pass, while 0xB3FF has bit 0
// but neither of the others.
TEST_F(Wwss, IdentifyAndValidate) {
  struct Case {
    const char* what;
    std::string bytes;
    int16_t identify, validate;
  };
  const Case cases[] = {
      {"Works for Windows 3.0", head(0xFF, 0x0404, 0x5405, 2, 0x4C01), 2, 0},
      {"other flag bits", head(0xFF, 0x0404, 0x5405, 2, 0x4DFF), 2, 0},
      // Later Works saving such a sheet, as the shell offers them all.
      {"later Works (0x5375)", head(0xFF, 0x0404, 0x5405, 2, 0x5375), 2, 0},
      {"later Works (0x53C3)", head(0xFF, 0x0404, 0x5405, 2, 0x53C3), 2, 0},
      {"Works for Windows 2.0's version bits", head(0xFF, 0x0404, 0x5405, 2, 0x4801), 2, 0},
      {"the version in bit 11 only", head(0xFF, 0x0404, 0x5405, 2, 0x0801), 2, 0},
      {"the version in bit 14 only", head(0xFF, 0x0404, 0x5405, 2, 0x4001), 2, 0},
      {"a longer version record", head(0xFF, 0x0404, 0x5405, 4, 0x4C01), 2, 0},
      {"another start version", head(0xFF, 0x0406, 0x5405, 2, 0x4C01), 2, 0},
      {"without bit 0", head(0xFF, 0x0404, 0x5405, 2, 0x4C00), 1, 1},
      {"no version bits", head(0xFF, 0x0404, 0x5405, 2, 0xB3FF), 1, 1},
      {"no version record", head(0xFF, 0x0404, 6, 8, 0), 1, 1},
      {"a start record of another length", head(0xFF, 0x0404, 0x5405, 2, 0x4C01).replace(2, 1, "\x03"), 0, 1},
      {"a Lotus WKS sheet", head(0, 0x0404, 0x5405, 2, 0x4C01), 0, 1},
      {"fewer than 16 bytes", head(0xFF, 0x0404, 0x5405, 2, 0x4C01).substr(0, 15), 0, 1},
      {"empty", "", 0, 1},
  };
  for (const Case& c : cases) {
    OwnedFile file(newFile("t.wks", c.bytes));
    // Validate is given the file closed, identify gets it open. Starting identify at offset 3
    // shows that it finds the head from the start of the file, wherever the caller stands.
    EXPECT_EQ(rdr()(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(file.get())), c.validate) << c.what;
    ASSERT_EQ(fileOpen(file.get(), FILE_OPEN_READ), 0);
    fileSeek(file.get(), 3, FILE_SEEK_START);
    EXPECT_EQ(rdr()(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(file.get())), c.identify) << c.what;
    EXPECT_EQ(fileTell(file.get()), 3) << c.what;  // the caller's position stays
    fileClose(file.get());
  }
}

TEST_F(Wwss, SmallCommands) {
  EXPECT_EQ(rdr()(SS_CMD_QUERY, nullptr, 0, nullptr), 1);
  // The ten-letter name is cut to eight and the extension replaced, in the path of the file object
  // itself.
  OwnedFile file(fileFromPath("D:\\DATA\\LONGREPORT.CSV"));
  EXPECT_EQ(wtr()(SS_CMD_OUTPUT_NAME, nullptr, 0, ssFileArg(file.get())), 0);
  MemLock fo(file.get());
  EXPECT_STREQ(fo.as<FileObject>()->path, "D:\\DATA\\LONGREPO.WKS");
}

TEST_F(Wwss, TheOptionChangesNothingWritten) {
  Cells cells = {Cell::number(0, 0, 1.5), Cell::label(1, 1, "x")};
  std::string plain = write(cells);
  EXPECT_EQ(writeCells("other.wks", cells, 0x00010004), plain);
}

TEST_F(Wwss, DamagedAndLockedSheets) {
  const std::string sheet = WwssBuilder().range(1, 1).style(0, 0, 0).number(0, 0, 1).label(0, 1, "ab").end();
  // The cuts fall inside records: 16 leaves the range record's header without its body, 22 stops
  // within that body, 40 leaves the number's header alone, size - 10 lands in the label and size -
  // 1 in the header of the end record.
  for (size_t cut : {size_t{16}, size_t{22}, size_t{40}, sheet.size() - 10, sheet.size() - 1}) {
    int16_t result = 0;
    read(sheet.substr(0, cut), &result);
    EXPECT_EQ(result, ERR_DAMAGED) << cut;
  }
  struct Case {
    const char* what;
    uint16_t opcode;
    std::string body;
  };
  // These records are whole by their own length, but the body is too short for what the opcode
  // promises: the first lacks the style word of the 6-byte cell head, the second holds 7 of a
  // double's 8 bytes.
  const Case cases[] = {
      {"a head cut short", 14, word(0) + word(0)},
      {"a number cut short", 14, WwssBuilder::head(0, 0, 0) + "1234567"},
      {"an RK number cut short", 0x545B, WwssBuilder::head(0, 0, 0) + "12"},
      {"an integer without its value", 13, WwssBuilder::head(0, 0, 0)},
      {"a formula without its value", 16, WwssBuilder::head(0, 0, 0) + "123"},
  };
  for (const Case& c : cases) {
    int16_t result = 0;
    read(WwssBuilder().range(0, 0).record(c.opcode, c.body).end(), &result);
    EXPECT_EQ(result, ERR_DAMAGED) << c.what;
  }
  listen();
  int16_t locked = 0;
  // Record 75 refuses the sheet both ahead of the range and after a cell has been read, with or
  // without a body.
  read(WwssBuilder().record(75, "ab").range(0, 0).number(0, 0, 1).end(), &locked);
  EXPECT_EQ(locked, ERR_FILE_LOCKED);
  ASSERT_EQ(sheetMessages().size(), 1u);
  EXPECT_EQ(sheetMessages()[0], "Error:  *** File is Password Protected ***");
  read(WwssBuilder().range(0, 1).number(0, 0, 1).record(75, "").end(), &locked);
  EXPECT_EQ(locked, ERR_FILE_LOCKED);
}

TEST_F(Wwss, AFailedWriteLeavesNoResultAndNoSpool) {
  // A good write comes first, so the file exists and its absence at the end shows that the failed
  // write removed it.
  write({Cell::number(0, 0, 1), Cell::label(0, 1, "x")});
  EXPECT_TRUE(existsHost("written.wks"));
  EXPECT_EQ(temporaries(), 0);
  // More distinct cell styles than the style table holds.
  Cells many;
  // The low 12 bits of i give four border styles of 3 bits each (4096 combinations) and bit 12 the
  // last argument of number, so all 8192 cells differ in style: 4097 has borders 1, 0, 0, 0 and a
  // last argument of 1. The rows stay under the sheet's 16384, so it is the style table that fails
  // and not the sheet's size.
  for (int i = 0; i < 8192; ++i) {
    Cell c = Cell::number(i, 0, i, 1, static_cast<int16_t>(i / 4096));
    for (int side = 0; side < 4; ++side) c.borders[side] = static_cast<uint8_t>(i >> (3 * side) & 7);
    many.push_back(c);
  }
  int16_t result = 0;
  EXPECT_EQ(write(many, &result), "");
  EXPECT_EQ(result, ERR_NO_MEMORY);
  EXPECT_FALSE(existsHost("written.wks"));
  EXPECT_EQ(temporaries(), 0);
}
