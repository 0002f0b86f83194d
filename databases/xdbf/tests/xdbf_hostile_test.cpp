// Truncated, corrupted and hostile dBase files: a result code, never a
// crash or a hang.
#include <random>

#include "db_fixture.h"
#include "dbf_builder.h"
#include "framework/common/fileobj.h"

namespace {

class XdbfHostile : public DbLibraries {
 protected:
  // Runs a whole read and returns its code. When rows is given it is set even after a failed read,
  // so a test can bound the count in both cases.
  int16_t readResult(const std::string& bytes, size_t* rows = nullptr) {
    int16_t result = 0;
    DbTable t = read("XDBF.DLL", bytes, &result, "bad.dbf");
    if (rows) *rows = t.rows.size();
    return result;
  }
  // These fields make a record of 1 + 12 + 5 + 8 + 1 = 27 bytes and a header of 32 + 4 x 32 + 1 =
  // 161 bytes; the cuts and offsets in the tests below rest on those sizes.
  std::vector<DbfSpec> fields_ = {{"NAME", 'C', 12}, {"QTY", 'N', 5}, {"DAY", 'D', 8}, {"OK", 'L', 1}};
  // Six records, the third marked deleted, so damage and cuts can also meet a record that the
  // reader skips.
  std::string sample() {
    std::vector<std::string> records;
    for (int i = 0; i < 6; ++i)
      records.push_back(
          dbfRecord(fields_, {"n" + std::to_string(i), std::to_string(i), "19931130", "T"}, i == 2 ? '*' : ' '));
    return dbf3(fields_, records);
  }
};

TEST_F(XdbfHostile, FieldsBeyondTheRecordLengthAreDamage) {
  EXPECT_EQ(readResult(dbf3(fields_, {}, {.recordLength = 10})), ERR_DAMAGED);
  EXPECT_EQ(readResult(dbf3(fields_, {}, {.recordLength = 0})), ERR_DAMAGED);
}

// A reader that steps by the record length would stay in place forever here. Forty blanks can pass
// for at most forty one-byte records, so a bound of 41 proves an end; the starting value of 99
// would fail it.
TEST_F(XdbfHostile, ARecordLengthOfZeroWithoutFieldsEnds) {
  size_t rows = 99;
  std::string file = dbf3({}, {}, {.count = 0, .recordLength = 0, .endMark = false}) + std::string(40, ' ');
  EXPECT_EQ(readResult(file, &rows), 0);
  EXPECT_LE(rows, 41u);
}

TEST_F(XdbfHostile, AHeaderThatEndsEarlyIsDamage) {
  std::string file = sample();
  // Cut inside the 32-byte header and inside the descriptors.
  for (size_t n : {2, 10, 31, 33, 60, 100}) EXPECT_LT(readResult(file.substr(0, n)), 0) << n;
}

// The descriptors end at 32 + 32 x 1100 = 35232, which still fits the 16-bit header length. With
// zeros in place of the terminator a search for it finds nothing, so the reader has to stop at a
// limit of its own.
TEST_F(XdbfHostile, AHeaderClaimingMoreDescriptorsThanAnyDbaseIsDamage) {
  std::vector<DbfSpec> many(1100, {"F", 'C', 1});
  std::string file = dbf3(many, {});
  file[32 + 32 * 1100] = 0;  // no terminator where the header says
  file.resize(32 + 32 * 1100 + 64, '\0');
  EXPECT_EQ(readResult(file), ERR_DAMAGED);
}

// The first record is sound, but the '#' on the second still makes the whole read fail; a flag of
// zero, in contrast, only skips its record.
TEST_F(XdbfHostile, AnUnknownFlagByteIsDamage) {
  std::vector<DbfSpec> f = {{"A", 'C', 2}};
  EXPECT_EQ(readResult(dbf3(f, {dbfRecord(f, {"a"}), dbfRecord(f, {"b"}, '#')})), ERR_DAMAGED);
}

// A buffer reused from record to record would still hold "bbbb" at the place of B. The bytes the
// file no longer has must count as blank, so B reads as empty text.
TEST_F(XdbfHostile, ARecordCutOffByTheEndOfTheFileIsNotFilledFromTheOneBefore) {
  std::vector<DbfSpec> f = {{"A", 'C', 4}, {"B", 'C', 4}};
  std::string file =
      dbf3(f, {dbfRecord(f, {"aaaa", "bbbb"}), dbfRecord(f, {"cc", "dddd"})}, {.count = 1, .endMark = false});
  file.resize(file.size() - 5);  // the second record keeps "cc  "
  DbTable t = read("XDBF.DLL", file, nullptr, "cut.dbf");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[1], (DbRow{DbValue::str(0, "cc"), DbValue::str(1, "")}));
}

TEST_F(XdbfHostile, EveryTruncationOfAFileEnds) {
  std::string file = sample();
  for (size_t n = 0; n <= file.size(); ++n) {
    int16_t result = readResult(file.substr(0, n));
    // Each cut must give success or a code below -1; a result of -1 or a positive one fails the
    // test.
    EXPECT_TRUE(result == 0 || result < -1) << n << ": " << result;
  }
}

TEST_F(XdbfHostile, CorruptedHeadersAndRecordsNeverCrash) {
  std::string file = sample();
  // The fixed seed gives the same 400 damaged files on every run, so a failing round can be
  // repeated by its number.
  std::mt19937 rng(1993);
  for (int round = 0; round < 400; ++round) {
    std::string bad = file;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) {
      // Most damage in the header, where the lengths and counts are.
      size_t at = rng() % 3 ? rng() % 200 : rng() % bad.size();
      // The header takes 161 bytes, so an offset below 200 falls in it or in the first two
      // records. The modulo keeps the index valid should the sample ever be shorter than 200
      // bytes.
      bad[at % bad.size()] = static_cast<char>(rng());
    }
    int16_t result = readResult(bad);
    EXPECT_TRUE(result >= 0 || result < -1) << round;
  }
}

TEST_F(XdbfHostile, HugeLengthsInTheHeader) {
  // The lengths point past the end of the file, before the end of the fixed header (0), just into
  // the first descriptor (33) or to a value that is negative as a signed 16-bit number (0x8000). A
  // record length of 26 is one less than the 27 the fields and the flag take.
  struct Case {
    uint16_t headerLength, recordLength;
    uint32_t count;
  } cases[] = {{0xFFFF, 0xFFFF, 0}, {0xFFFF, 26, 1}, {0, 26, 0}, {33, 0xFFFF, 0}, {0x8000, 26, 0}};
  for (const Case& c : cases) {
    std::string file = dbf3(fields_, {}, {.count = c.count, .endMark = false});
    file[8] = static_cast<char>(c.headerLength & 0xFF), file[9] = static_cast<char>(c.headerLength >> 8);
    file[10] = static_cast<char>(c.recordLength & 0xFF), file[11] = static_cast<char>(c.recordLength >> 8);
    // Blanks read as the flags of live records, so a reader that trusts the damaged lengths finds
    // something to go on with.
    file += std::string(300, ' ');
    int16_t result = readResult(file);
    EXPECT_TRUE(result == 0 || result < -1) << c.headerLength << " " << c.recordLength;
  }
}

// The driver's validation refuses such a file before it is opened; a caller
// that sends the commands itself gets the refusal from READ_BEGIN, never a
// table without fields that reads as success.
TEST_F(XdbfHostile, AnUnknownVersionByteIsRefusedAtTheBegin) {
  SheetEntry rdr = entry("XDBF.DLL");
  for (uint8_t version : {0x00, 0x01, 0x04, 0x30, 0x7F}) {
    std::string file = dbf3(fields_, {});
    file[0] = static_cast<char>(version);
    OwnedFile in(newFile("odd.dbf", file));
    void* context = nullptr;
    void* spare = nullptr;
    void* record = nullptr;
    ASSERT_EQ(rdr(SS_CMD_ALLOCATE, &spare, reinterpret_cast<intptr_t>(&record), ssFileArg(0)), 0);
    ASSERT_EQ(rdr(SS_CMD_OPEN_READER, &context, 0, ssFileArg(in.get())), 0);
    EXPECT_EQ(rdr(SS_CMD_READ_BEGIN, context, reinterpret_cast<intptr_t>(record), nullptr), SS_ERR_WRONG_FORMAT)
        << int{version};
    // The refusal must come before a field is defined, or the caller would be left with half a
    // table.
    EXPECT_EQ(static_cast<InterchangeRecord*>(record)->fieldCount, 0);
    int32_t zero = 0;
    // The record came from ALLOCATE together with the spare context, so it is handed over with
    // that one. The reader's own context is closed without a record, which keeps the record from
    // being given back twice.
    rdr(SS_CMD_CLOSE, context, 0, &zero);
    rdr(SS_CMD_CLOSE, spare, reinterpret_cast<intptr_t>(record), &zero);
  }
}

}  // namespace
