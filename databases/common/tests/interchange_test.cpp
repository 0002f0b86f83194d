/*
 * Tests the interchange record, which pairs a table of field definitions with a buffer of entries.
 * Most tests define fields, put values between the START and END commands, and read them back with
 * GET or look at the buffer itself. The fixture makes a record for each test and compares the
 * kernel's block count before and after, so a leaked block fails the test. Injected allocation
 * faults check that a refused allocation leaves nothing half done.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "databases/common/interchange.h"
#include "platform/kernel/faults.h"
#include "platform/kernel/memory.h"

namespace {

// A record freed at the end of the test; no block may be left behind.
class Interchange : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before the record exists, so that its own blocks must be gone again in TearDown.
    blocks_ = kern::globalBlockCount();
    record_ = dbRecCreate();
    ASSERT_NE(record_, nullptr);
  }
  void TearDown() override {
    dbRecFree(record_);
    // A test that stops early may leave a fault set, which would otherwise reach the next test.
    kern::clearFaults();
    EXPECT_EQ(kern::globalBlockCount(), blocks_);
  }
  void define(int16_t index, int16_t type, const char* name = "F") {
    ASSERT_EQ(dbRecDefineField(record_, index, type, 10, 0, 0, name), 0);
  }
  struct Entry {
    int16_t index;
    std::string bytes;
  };
  // Reads entries from the present position until GET answers nonzero, so a second call finds
  // nothing more unless the position is set back.
  std::vector<Entry> drain() {
    std::vector<Entry> out;
    int16_t index = -1;
    uint8_t value[DB_VALUE_SIZE];
    while (dbRecCommand(record_, DBREC_CMD_GET, &index, value) == 0) {
      const InterchangeField* f = dbRecFindField(record_, index);
      // GET hands over no length, so it follows from the field's type: a text is its length byte
      // and that many characters, a number 80 bytes, a logical 1, and a date or time 12.
      size_t n = f->type == DB_FIELD_TEXT      ? value[0] + 1u
                 : f->type == DB_FIELD_NUMBER  ? 80u
                 : f->type == DB_FIELD_LOGICAL ? 1u
                                               : 12u;
      out.push_back({index, std::string(reinterpret_cast<char*>(value), n)});
    }
    return out;
  }
  InterchangeRecord* record_ = nullptr;
  unsigned blocks_ = 0;
};

TEST_F(Interchange, CreatedEmptyWithItsCapacity) {
  EXPECT_EQ(record_->capacity, 21960);
  EXPECT_EQ(record_->fieldCount, 0);
  EXPECT_EQ(record_->recordCount, 0);
  EXPECT_EQ(record_->position, 0);
  EXPECT_EQ(record_->recordLength, 0);
  EXPECT_EQ(memSize(record_->bufferHandle), 21960);
  EXPECT_GE(memSize(record_->fieldTableHandle), 6 * sizeof(InterchangeField));
}

TEST(InterchangeCreate, AnyFailedAllocationGivesNullAndLeavesNothing) {
  unsigned blocks = kern::globalBlockCount();
  // Refuses the first, second and third allocation in turn, so each stage has to give back what
  // the earlier ones took.
  for (int allowed = 0; allowed < 3; ++allowed) {
    kern::faults().allocsLeft = allowed;
    EXPECT_EQ(dbRecCreate(), nullptr) << allowed;
    kern::clearFaults();
    EXPECT_EQ(kern::globalBlockCount(), blocks);
  }
}

TEST_F(Interchange, BlankTextIsPutWithLengthZeroAndShortensTheCallersString) {
  define(0, DB_FIELD_TEXT);
  uint8_t text[] = {3, ' ', ' ', ' '};
  int16_t index = 0;
  dbRecCommand(record_, DBREC_CMD_START, nullptr, nullptr);
  dbRecCommand(record_, DBREC_CMD_PUT, &index, text);
  dbRecCommand(record_, DBREC_CMD_END, nullptr, nullptr);
  // PUT trims the blanks in the caller's own string, by setting its length byte to 0.
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(record_->recordLength, 5);  // index, length 1, the length byte
  auto entries = drain();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].bytes, std::string(1, '\0'));
}

TEST_F(Interchange, ARecordWithoutFieldsEndsAtOnce) {
  define(0, DB_FIELD_TEXT);
  dbRecCommand(record_, DBREC_CMD_START, nullptr, nullptr);
  dbRecCommand(record_, DBREC_CMD_END, nullptr, nullptr);
  EXPECT_EQ(record_->recordLength, 0);
  // A record without values still counts as a record; its first GET answers 1, the end.
  EXPECT_EQ(record_->recordCount, 1);
  int16_t index;
  uint8_t value[DB_VALUE_SIZE];
  EXPECT_EQ(dbRecCommand(record_, DBREC_CMD_GET, &index, value), 1);
}

TEST_F(Interchange, RedefiningAnIndexReplacesItInPlace) {
  define(0, DB_FIELD_TEXT, "A");
  define(2, DB_FIELD_TEXT, "B");
  define(2, DB_FIELD_NUMBER, "C");
  EXPECT_EQ(record_->fieldCount, 2);
  // The table is packed in order of definition: index 2 sits in slot 1, because index 1 was never
  // defined.
  EXPECT_EQ(record_->fieldTable[1].index, 2);
  EXPECT_EQ(record_->fieldTable[1].type, DB_FIELD_NUMBER);
  EXPECT_STREQ(record_->fieldTable[1].name, "C");
}

TEST_F(Interchange, NamesAreCutTo31Characters) {
  std::string name(40, 'n');
  define(0, DB_FIELD_TEXT, name.c_str());
  EXPECT_EQ(std::string(record_->fieldTable[0].name), std::string(31, 'n'));
}

TEST_F(Interchange, TheTableGrowsPastItsFirstSixAndKeepsEveryDefinition) {
  // The names differ, so a definition lost or mixed up while the table grows shows below.
  for (int16_t i = 0; i < 200; ++i) define(i, DB_FIELD_TEXT, ("F" + std::to_string(i)).c_str());
  EXPECT_EQ(record_->fieldCount, 200);
  for (int16_t i = 0; i < 200; ++i) {
    const InterchangeField* f = dbRecFindField(record_, i);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(f->name), "F" + std::to_string(i));
  }
  EXPECT_EQ(dbRecFindField(record_, 200), nullptr);
}

TEST_F(Interchange, ATableThatCannotGrowMakesNoDefinition) {
  // Fills the six places the table starts with, so that the next definition needs an allocation.
  for (int16_t i = 0; i < 6; ++i) define(i, DB_FIELD_TEXT);
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(dbRecDefineField(record_, 6, DB_FIELD_TEXT, 1, 0, 0, "X"), ERR_NO_MEMORY);
  kern::clearFaults();
  EXPECT_EQ(record_->fieldCount, 6);
  EXPECT_EQ(dbRecFindField(record_, 6), nullptr);
  // The same definition succeeds once memory is back, so the failure has not spoiled the record.
  EXPECT_EQ(dbRecDefineField(record_, 6, DB_FIELD_TEXT, 1, 0, 0, "X"), 0);
  EXPECT_NE(dbRecFindField(record_, 6), nullptr);
}

TEST_F(Interchange, FieldsComeBackInTheOrderTheyWerePut) {
  define(0, DB_FIELD_NUMBER);
  define(2, DB_FIELD_DATE);
  define(5, DB_FIELD_LOGICAL);
  dbRecCommand(record_, DBREC_CMD_START, nullptr, nullptr);
  dbRecPutNumber(record_, 0, 12.5);
  dbRecPutDateTime(record_, 2, InterchangeDateTime{1993, 11, 30, 0, 0, 0});
  dbRecPutLogical(record_, 5, true);
  dbRecCommand(record_, DBREC_CMD_END, nullptr, nullptr);
  auto entries = drain();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].index, 0);
  EXPECT_EQ(entries[1].index, 2);
  EXPECT_EQ(entries[2].index, 5);
  double v;
  macDecimalToDouble(reinterpret_cast<const InterchangeNumber*>(entries[0].bytes.data()), &v);
  EXPECT_EQ(v, 12.5);
  InterchangeDateTime d;
  std::memcpy(&d, entries[1].bytes.data(), sizeof d);
  EXPECT_EQ(d.year, 1993);
  EXPECT_EQ(d.month, 11);
  EXPECT_EQ(d.day, 30);
  EXPECT_EQ(entries[2].bytes, "T");
  // The buffer holds the entries byte for byte: index, length, value.
  const uint8_t* b = record_->buffer;
  // The words are stored low byte first. The number's entry takes 4 + 80 bytes, so the date's
  // index is at 84 and its length at 86.
  EXPECT_EQ(b[0] | b[1] << 8, 0);
  EXPECT_EQ(b[2] | b[3] << 8, 80);
  EXPECT_EQ(b[84] | b[85] << 8, 2);
  EXPECT_EQ(b[86] | b[87] << 8, 12);
}

TEST_F(Interchange, ARecordPastTheBufferDeliversTheFieldsThatFitWholly) {
  for (int16_t i = 0; i < 300; ++i) define(i, DB_FIELD_TEXT);
  std::string hundred(100, 'x');
  dbRecCommand(record_, DBREC_CMD_START, nullptr, nullptr);
  // 300 entries of 105 bytes need 31,500 bytes, well over the capacity of 21,960.
  for (int16_t i = 0; i < 300; ++i)
    dbRecPutText(record_, i, reinterpret_cast<const uint8_t*>(hundred.data()), hundred.size());
  dbRecCommand(record_, DBREC_CMD_END, nullptr, nullptr);
  // The length covers the full buffer, though the 209 whole entries end at 21,945; GET does not
  // deliver the cut entry in the last 15 bytes.
  EXPECT_EQ(record_->recordLength, 21960);
  EXPECT_EQ(record_->recordCount, 1);
  auto entries = drain();
  EXPECT_EQ(entries.size(), 21960u / 105u);  // 4 + 1 + 100 bytes each
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].index, static_cast<int16_t>(i));
}

TEST_F(Interchange, UnknownCommandsAnswerTwoAndChangeNothing) {
  define(0, DB_FIELD_TEXT);
  dbRecPutText(record_, 0, reinterpret_cast<const uint8_t*>("ab"), 2);
  int16_t before = record_->position;
  int16_t index = 0;
  // The index names a defined field, so the answer 2 comes from the command and not from a missing
  // definition.
  for (int16_t command : {0, 16, 21, -1}) EXPECT_EQ(dbRecCommand(record_, command, &index, nullptr), 2);
  EXPECT_EQ(record_->position, before);
}

TEST_F(Interchange, PutsForFieldsWithoutADefinitionAreIgnored) {
  define(0, DB_FIELD_TEXT);
  dbRecCommand(record_, DBREC_CMD_START, nullptr, nullptr);
  // Index 7 has no definition, so the put must add no bytes to the record.
  dbRecPutText(record_, 7, reinterpret_cast<const uint8_t*>("ab"), 2);
  dbRecCommand(record_, DBREC_CMD_END, nullptr, nullptr);
  EXPECT_EQ(record_->recordLength, 0);
}

TEST_F(Interchange, ADamagedEntryLongerThanAValueAreaEndsTheRecord) {
  // Another library's buffer claiming a 300-byte value: GET must not copy
  // it into a 256-byte value area.
  define(0, DB_FIELD_TEXT);
  uint8_t* b = record_->buffer;
  // Index 0 and length 0x012C, which is 300, both low byte first.
  b[0] = 0, b[1] = 0, b[2] = 0x2C, b[3] = 0x01;
  // Long enough for the whole claimed entry of 304 bytes, so the size of the value area is what
  // must stop GET.
  record_->recordLength = 400;
  record_->position = 0;
  int16_t index;
  uint8_t value[DB_VALUE_SIZE + 16];
  // The 16 extra bytes are a marker: a copy running past the value area would overwrite the first
  // of them.
  std::memset(value, 0xAB, sizeof value);
  EXPECT_EQ(dbRecCommand(record_, DBREC_CMD_GET, &index, value), 1);
  EXPECT_EQ(value[DB_VALUE_SIZE], 0xAB);
  // A second GET must end too, and not go on to read bytes after the damaged entry.
  EXPECT_EQ(dbRecCommand(record_, DBREC_CMD_GET, &index, value), 1);
}

TEST(InterchangeFree, NullIsIgnored) { dbRecFree(nullptr); }

}  // namespace
