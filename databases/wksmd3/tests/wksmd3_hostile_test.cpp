// Truncated, corrupted and hostile files: a result code, never a crash, a
// hang or a read outside the file's blocks.
#include <random>

#include "db_fixture.h"
#include "wmdb_builder.h"

namespace {

const std::string END("\xFF\x00", 2);

class WksMd3Hostile : public DbLibraries {
 protected:
  int16_t readResult(const std::string& bytes, size_t* rows = nullptr) {
    int16_t result = 0;
    DbTable t = read("WKSMD3.DLL", bytes, &result, "bad.wdb");
    if (rows) *rows = t.rows.size();
    return result;
  }
  std::vector<WmdbFieldSpec> fields_ = {{"Name"}, {"Qty", 0x20}, {"Day", 0x41}};
  std::string sample() {
    std::vector<std::string> records;
    for (int i = 0; i < 4; ++i)
      records.push_back(wmdbText("n" + std::to_string(i)) + wmdbExtended(i) + wmdbExtended(i * 100) + END);
    return wmdbFile(fields_, records);
  }
};

TEST_F(WksMd3Hostile, EveryTruncationIsDamage) {
  std::string file = sample();
  ASSERT_EQ(readResult(file), 0);
  // Cut anywhere before the layout table ends, the file is damaged.
  for (size_t n = 0; n + 16 < file.size(); n += 7) {
    int16_t result = readResult(file.substr(0, n));
    if (n < 24)
      EXPECT_EQ(result, SS_ERR_WRONG_FORMAT) << n;
    else
      EXPECT_EQ(result, ERR_DAMAGED) << n;
  }
}

TEST_F(WksMd3Hostile, FieldCountsBeyondTheBlocksAreDamage) {
  for (int count : {4, 255, 269, 32767, 65535}) {
    WmdbOptions options;
    options.fieldCount = count;
    EXPECT_EQ(readResult(wmdbFile(fields_, {}, options)), ERR_DAMAGED) << count;
  }
  WmdbOptions few;
  few.descriptorEntries = 3;  // entry 0 and two fields for three
  EXPECT_EQ(readResult(wmdbFile(fields_, {}, few)), ERR_DAMAGED);
}

TEST_F(WksMd3Hostile, RecordCountsBeyondTheBlocksAreDamage) {
  WmdbOptions options;
  options.recordCount = 40000;
  EXPECT_EQ(readResult(wmdbFile(fields_, {END}, options)), ERR_DAMAGED);
}

TEST_F(WksMd3Hostile, ItemsRunningPastTheirBlockAreDamage) {
  const std::string cases[] = {
      "\x09"
      "short",                                       // a text longer than its block
      std::string("\0\x0A\x40\x00", 4),              // a number cut short
      std::string("\0\x04\x40\x00\x00\x00\x00", 7),  // a number item of 4 bytes
      std::string("\xFE", 1),                        // a skip without its count
  };
  for (const std::string& block : cases) {
    size_t rows = 9;
    EXPECT_EQ(readResult(wmdbFile(fields_, {block}), &rows), ERR_DAMAGED);
  }
}

TEST_F(WksMd3Hostile, SkipCountsPastTheLastFieldEndTheRecord) {
  size_t rows = 0;
  EXPECT_EQ(readResult(wmdbFile(fields_, {std::string("\xFE\xFF", 2) + wmdbText("x") + END}), &rows), 0);
  EXPECT_EQ(rows, 1u);
}

TEST_F(WksMd3Hostile, HugeBlockLengthsAreDamage) {
  std::string file = sample();
  // The names block's length, at 112.
  for (uint32_t n : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00100000u}) {
    std::string bad = file;
    for (int k = 0; k < 4; ++k) bad[112 + k] = static_cast<char>(n >> (24 - 8 * k));
    EXPECT_EQ(readResult(bad), ERR_DAMAGED) << n;
  }
}

TEST_F(WksMd3Hostile, RandomDamageNeverCrashes) {
  std::mt19937 random(20261226);
  std::string file = sample();
  for (int round = 0; round < 300; ++round) {
    std::string bad = file;
    for (int k = 0; k < 6; ++k) bad[random() % bad.size()] = static_cast<char>(random());
    bad[3] = 9, bad[17] = 2;  // still taken for the format
    readResult(bad);
  }
}

}  // namespace
