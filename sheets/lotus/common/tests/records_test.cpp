/*
 * Checks the calls that move Lotus records between a byte stream and memory, and the small helpers
 * for words, doubles, formats, error values, packed texts and byte rotation. The stream tests keep
 * their bytes in vectors that a TestContext points to; readByte and writeByte get at them through
 * the untyped pointer handed to the record calls. Running out of input throws to the shared catch
 * point, so those calls run inside errCatch, which yields the call's result or the error code.
 * Successive reads on one context continue where the last one stopped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/handlers.h"
#include "sheets/lotus/common/records.h"
#include "tests/support/scratch_drive.h"

namespace {

// The throw in readByte, the hooks and every errCatch must name this same object, or an end of
// input would not come back to the test.
CatchPoint point;

// A library's context as the record layer sees it: the file word first,
// then the record area, and a byte reader and writer over memory.
#pragma pack(push, 2)
struct TestContext {
  SizedHandle file;
  SizedHandle ownHandle;
  uint16_t opcode;
  uint16_t length;
  uint8_t body[16];
  // Lies directly behind the 16 bytes of body, so a copy that runs one byte too far lands here.
  uint8_t guard[4];
  const std::vector<uint8_t>* input;
  // Index of the next input byte. It moves on across calls, which lets a test see whether a read
  // consumed exactly one record.
  size_t at;
  std::vector<uint8_t>* output;
};
#pragma pack(pop)

int readByte(void* p) {
  auto* c = static_cast<TestContext*>(p);
  // The throw leaves the function, so the index below stays inside the vector.
  if (c->at >= c->input->size()) errThrow(&point, ERR_EOF);
  return (*c->input)[c->at++];
}

void writeByte(void* p, uint8_t b) { static_cast<TestContext*>(p)->output->push_back(b); }

void* newTestContext() { return memNewRecord<TestContext>(); }
void freeTestContext(void* p) { memFreeRecord(static_cast<TestContext*>(p)); }

const SheetHooks HOOKS = {
    .catchPoint = &point,
    .newContext = newTestContext,
    .freeContext = freeTestContext,
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .readByte = readByte,
    .writeByte = writeByte,
};

// The record points into the context, so a read fills c.opcode, c.length and c.body directly. The
// size given, 16, is the limit that clips long reads and refuses long writes.
LotusRecord recordOf(TestContext& c) { return {&c.opcode, &c.length, c.body, sizeof c.body}; }

class LotusRecords : public ScratchDriveWithWindir {};

}  // namespace

TEST_F(LotusRecords, ReadingRecords) {
  std::vector<uint8_t> input = {0x0D, 0x00, 0x03, 0x00, 'a', 'b', 'c',  // opcode 13, 3 bytes
                                0x01, 0x00, 0x00, 0x00,                 // the end record: no body
                                0x0F, 0x00, 0x14, 0x00};                // 20 bytes, 16 kept
  for (int i = 0; i < 20; ++i) input.push_back(static_cast<uint8_t>(i));
  // Opcode 0x0102 with the single byte 0x7E, then a header that promises 4 bytes where one
  // follows.
  input.insert(input.end(), {0x02, 0x01, 0x01, 0x00, 0x7E, 0x05, 0x00, 0x04, 0x00, 1});  // then cut short
  TestContext c{};
  c.input = &input;
  std::memset(c.guard, 0xAA, sizeof c.guard);
  EXPECT_EQ(errCatch(&point, [&] { return lotReadRecord(HOOKS, &c, recordOf(c)); }), 3);
  EXPECT_EQ(c.opcode, 13);
  EXPECT_EQ(std::memcmp(c.body, "abc", 3), 0);
  EXPECT_EQ(errCatch(&point, [&] { return lotReadRecord(HOOKS, &c, recordOf(c)); }), 0);
  EXPECT_EQ(c.opcode, 1);
  EXPECT_EQ(std::memcmp(c.body, "abc", 3), 0);  // the body still holds the last record's bytes
  // The result is the length in the file, 20, while c.length gets the 16 bytes kept; the other 4
  // are read and dropped.
  EXPECT_EQ(errCatch(&point, [&] { return lotReadRecord(HOOKS, &c, recordOf(c)); }), 20);
  EXPECT_EQ(c.length, 16);
  EXPECT_EQ(c.body[15], 15);
  EXPECT_EQ(c.guard[0], 0xAA);  // never past the body
  EXPECT_EQ(errCatch(&point, [&] { return lotReadRecord(HOOKS, &c, recordOf(c)); }), 1);
  EXPECT_EQ(c.opcode, 0x0102);  // in step after the long record
  EXPECT_EQ(c.body[0], 0x7E);
  EXPECT_EQ(errCatch(&point, [&] { return lotReadRecord(HOOKS, &c, recordOf(c)); }), ERR_EOF);
}

TEST_F(LotusRecords, WritingRecords) {
  std::vector<uint8_t> output;
  TestContext c{};
  c.output = &output;
  c.opcode = 0x0E;
  c.length = 3;
  lotPutWord(0x1234, c.body);
  c.body[2] = 9;
  ASSERT_EQ(errCatch(&point, [&] { lotWriteRecordHeader(HOOKS, &c, recordOf(c)); }), 0);
  EXPECT_EQ(output, (std::vector<uint8_t>{0x0E, 0, 3, 0, 0x34, 0x12, 9}));
  // One more than the body holds: the write is refused before the header goes out, so no half
  // record is left in the output.
  c.length = 17;
  output.clear();
  EXPECT_EQ(errCatch(&point, [&] { lotWriteRecordHeader(HOOKS, &c, recordOf(c)); }), ERR_IO);
  EXPECT_TRUE(output.empty());
  uint8_t d[8];
  lotPutDouble(2.0, d);
  // 2.0 is 0x4000000000000000; stored low byte first, its 0x40 comes last.
  EXPECT_EQ(std::memcmp(d, "\0\0\0\0\0\0\0\x40", 8), 0);
  lotPutWord(0x1234, d, LotByteOrder::HighFirst);
  EXPECT_EQ(std::memcmp(d, "\x12\x34", 2), 0);
}

TEST_F(LotusRecords, FetchedWordsInEitherByteOrder) {
  std::vector<uint8_t> input = {0x34, 0x12, 0x34, 0x12, 0x01};
  TestContext c{};
  c.input = &input;
  EXPECT_EQ(errCatch(&point, [&] { return ssFetchWord(readByte, &c, LotByteOrder::LowFirst); }), 0x1234);
  EXPECT_EQ(static_cast<uint16_t>(errCatch(&point, [&] { return ssFetchWord(readByte, &c, LotByteOrder::HighFirst); })),
            0x3412);
  // A single byte is left, so the fetch throws on its second read.
  EXPECT_EQ(errCatch(&point, [&] { return ssFetchWord(readByte, &c, LotByteOrder::LowFirst); }), ERR_EOF);
}

TEST_F(LotusRecords, FormatFallback) {
  EXPECT_EQ(lotResolveFormat(0xFF, 0x7F), 241);
  // 0x7F and 0xFF both count as no format here: the second argument steps in for the first, and
  // 241 for both.
  EXPECT_EQ(lotResolveFormat(0x7F, 0xFF), 241);
  EXPECT_EQ(lotResolveFormat(0x7F, 0x02), 0x02);
  EXPECT_EQ(lotResolveFormat(0x82, 0x7F), 0x82);
}

TEST_F(LotusRecords, ErrorValues) {
  auto is = [](uint64_t bits) { return lotIsErrorValue(&bits); };
  EXPECT_EQ(is(0x7FF0000000000001ull), 1);
  EXPECT_EQ(is(0x7FF0000000000000ull), 0);  // plus infinity
  EXPECT_EQ(is(0x7FF8000000000000ull), 0);  // a NaN whose low 48 bits are zero
  EXPECT_EQ(is(0xFFF0000000000001ull), 0);  // negative
  EXPECT_EQ(is(0x7FFF000000000010ull), 1);
  const uint8_t big[8] = {0x40, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(*lotReverseDouble(big), 2.0);
}

TEST_F(LotusRecords, PackedTextLists) {
  // The literal adds its own NUL, so sizeof list is 9 and the list ends in an empty text at index
  // 3. Index 5 is beyond that too.
  const char list[] = "+\0-\0SUM\0";
  char out[16];
  EXPECT_STREQ(lotOpcodeText(list, sizeof list, 0, out, sizeof out), "+");
  EXPECT_STREQ(lotOpcodeText(list, sizeof list, 2, out, sizeof out), "SUM");
  EXPECT_STREQ(lotOpcodeText(list, sizeof list, 5, out, sizeof out), "");  // past the list
  const char unterminated[] = {'A', 'B', 'C'};
  EXPECT_STREQ(lotOpcodeText(unterminated, sizeof unterminated, 0, out, sizeof out), "ABC");
  EXPECT_STREQ(lotOpcodeText(unterminated, sizeof unterminated, 1, out, sizeof out), "");
}

TEST_F(LotusRecords, Rotation) {
  uint8_t run[5] = {1, 2, 3, 4, 5};
  lotRotateBytes(run, 5, 2);
  EXPECT_EQ(std::memcmp(run, "\3\4\5\1\2", 5), 0);
  lotRotateBytes(run, 5, 0);
  EXPECT_EQ(std::memcmp(run, "\3\4\5\1\2", 5), 0);
  // The run is 3 4 5 1 2 by now; 7 steps to the left on 5 bytes equal 2, which gives 5 1 2 3 4.
  lotRotateBytes(run, 5, 7);  // as 7 single rotations
  EXPECT_EQ(std::memcmp(run, "\5\1\2\3\4", 5), 0);
}

TEST_F(LotusRecords, PackedTextListsBuiltFromTheirTexts) {
  constexpr std::array<std::string_view, 4> texts = {"n", "", "bAB", ""};
  // NULs stand between the texts and none follows the last: 1 + 0 + 3 + 0 characters and 3
  // separators make 7.
  static_assert(lotPackedSize(texts) == 7);
  constexpr auto list = lotPackTextList<lotPackedSize(texts)>(texts);
  EXPECT_EQ(std::string(list.data(), list.size()), std::string("n\0\0bAB\0", 7));
  char out[8];
  EXPECT_STREQ(lotOpcodeText(list.data(), list.size(), 2, out, sizeof out), "bAB");
  // The last text is empty and starts right at the end of the list, so the lookup must stop at the
  // size.
  EXPECT_STREQ(lotOpcodeText(list.data(), list.size(), 3, out, sizeof out), "");
}

TEST_F(LotusRecords, TheStartRecordBeginsAFile) {
  // Opcode 0 and length 2, both low byte first; a change to either word fails the test.
  EXPECT_TRUE(lotStartsWithBof(reinterpret_cast<const uint8_t*>("\0\0\2\0")));
  EXPECT_FALSE(lotStartsWithBof(reinterpret_cast<const uint8_t*>("\0\0\3\0")));
  EXPECT_FALSE(lotStartsWithBof(reinterpret_cast<const uint8_t*>("\1\0\2\0")));
}
