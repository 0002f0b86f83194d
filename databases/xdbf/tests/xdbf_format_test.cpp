// The content test behind SS_CMD_VALIDATE and SS_CMD_IDENTIFY.
#include "db_fixture.h"
#include "dbf_builder.h"
#include "framework/common/fileobj.h"

namespace {

class XdbfTest : public DbLibraries {
 protected:
  // The file is handed over unopened, so VALIDATE has to open it itself. Its answers are 0 for a
  // dBase file, 1 for another file and a negative code when the open fails.
  int16_t validate(const std::string& bytes) {
    SheetEntry rdr = entry("XDBF.DLL");
    OwnedFile f(newFile("t.dbf", bytes));
    return rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(f.get()));
  }
};

// The bytes are taken by value, so one built file serves every case with only its first byte
// changed. The string must not be empty.
std::string withVersion(std::string bytes, uint8_t version) {
  bytes[0] = static_cast<char>(version);
  return bytes;
}

TEST_F(XdbfTest, VersionBytesAreTestedByTheirLowSevenBits) {
  std::string file = dbf3({{"A", 'C', 3}}, {dbfRecord({{"A", 'C', 3}}, {"abc"})});
  struct Case {
    uint8_t version;
    // With the top bit masked off, 0x83 is tested as 0x03, 0x8B as 0x0B and 0xF5 as 0x75, so both
    // forms of a version get the same answer.
    int16_t answer;
  } cases[] = {{0x03, 0}, {0x83, 0}, {0x0B, 0}, {0x8B, 0}, {0x75, 0}, {0xF5, 0}, {0x04, 1}, {0x30, 1}, {0x00, 1}};
  for (const Case& c : cases) EXPECT_EQ(validate(withVersion(file, c.version)), c.answer) << int(c.version);
}

TEST_F(XdbfTest, ADbase3FilePassesWhenAsLongAsItsHeaderSays) {
  // 100 records of 50 bytes after a header of 161 bytes: 5161 bytes.
  std::string head = dbf3({{"A", 'C', 49}, {"B", 'C', 0}, {"C", 'C', 0}, {"D", 'C', 0}}, {},
                          {.count = 100, .headerLength = 161, .recordLength = 50, .endMark = false});
  // The header is 32 bytes, four descriptors of 32 and one terminator. The three fields of width
  // zero only stretch it, leaving the record at 1 + 49 = 50 bytes.
  ASSERT_EQ(head.size(), 161u);
  EXPECT_EQ(validate(head + std::string(5000, ' ')), 0);
  EXPECT_EQ(validate(head + std::string(5000, ' ') + "\x1A"), 0);
  // One byte less than 5161 is refused, while the extra end mark above is accepted: the length is
  // a minimum.
  EXPECT_EQ(validate(head + std::string(4999, ' ')), 1);
}

TEST_F(XdbfTest, ADbase2FilePassesWhenAtLeastCountTimesLengthPlus520) {
  std::vector<DbfSpec> fields = {{"A", 'C', 9}};
  std::string file = dbf2(fields, {dbfRecord(fields, {"x"}), dbfRecord(fields, {"y"})}, false);
  // 2 x 10 + 520 = 540 bytes are needed; the records end at 541.
  EXPECT_EQ(validate(file), 0);
  // The last byte of the second record is gone here, yet the file passes, because the rule adds
  // 520 where the records start at 521.
  EXPECT_EQ(validate(file.substr(0, 540)), 0);
  EXPECT_EQ(validate(file.substr(0, 539)), 1);
}

TEST_F(XdbfTest, FilesEndingInsideTheTestedBytesAreNotDbase) {
  std::string file = dbf3({{"A", 'C', 3}}, {});
  // At 32 bytes the fixed header is complete but the descriptor is missing, and that is still not
  // enough.
  for (size_t n : {0, 1, 5, 20, 32}) EXPECT_EQ(validate(file.substr(0, n)), 1) << n;
}

TEST_F(XdbfTest, AHugeRecordCountDoesNotWrapThePass) {
  // 2^24 records of 256 bytes make 2^32, which 32-bit arithmetic wraps to 0.
  std::vector<DbfSpec> fields = {{"A", 'C', 255}};
  EXPECT_EQ(validate(dbf3(fields, {}, {.count = 0x01000000})), 1);
  // The same file with a count of zero passes, so the refusal above comes from the count alone.
  EXPECT_EQ(validate(dbf3(fields, {}, {.count = 0})), 0);
}

TEST_F(XdbfTest, IdentifyAnswersTwoOnAnOpenDbaseFileAndKeepsItsPosition) {
  SheetEntry rdr = entry("XDBF.DLL");
  OwnedFile f(newFile("t.dbf", dbf3({{"A", 'C', 3}}, {})));
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READ), 0);
  // A position away from the start shows that the reader puts the position back, where a plain
  // rewind would leave 0.
  ASSERT_EQ(fileSeek(f.get(), 7, FILE_SEEK_START), 0);
  EXPECT_EQ(rdr(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(f.get())), 2);
  EXPECT_EQ(fileTell(f.get()), 7);
  OwnedFile other(newFile("t.txt", "just text\r\n"));
  ASSERT_EQ(fileOpen(other.get(), FILE_OPEN_READ), 0);
  // For IDENTIFY 0 means "not mine", whereas for VALIDATE 0 means accepted.
  EXPECT_EQ(rdr(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(other.get())), 0);
}

TEST_F(XdbfTest, ValidateOfAMissingFileIsTheOpenError) {
  SheetEntry rdr = entry("XDBF.DLL");
  OwnedFile f(fileFromPath("D:\\missing.dbf"));
  EXPECT_EQ(rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(f.get())), ERR_NOT_FOUND);
}

}  // namespace
