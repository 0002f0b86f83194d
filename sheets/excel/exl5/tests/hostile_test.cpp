// Damaged and hostile workbooks: every length, count and index the file
// gives is held to the region it must lie in; a damaged file gives a
// result code, never a crash or a hang, and the source stays as it was.
#include <random>

#include "exl5_harness.h"
#include "framework/sheet/formula.h"
#include "tests/support/host_files.h"

namespace {

B5Book withRecords(const std::vector<B5Bytes>& records) {
  B5Book book;
  book.sheet().records = records;
  return book;
}

// A record whose stated length is not the length of its data.
B5Bytes lying(uint16_t number, const B5Bytes& data, uint16_t stated) {
  B5Bytes r = b5Record(number, data);
  r[2] = static_cast<uint8_t>(stated);
  r[3] = static_cast<uint8_t>(stated >> 8);
  return r;
}

}  // namespace

TEST_F(Exl5Test, ARecordLongerThanTheBufferIsCutAndPassed) {
  std::vector<B5Cell> cells = read(withRecords({b5Label(0, 0, std::string(6000, 'L')), b5Number(1, 0, 2)}));
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].text, std::string(255, 'L'));
  EXPECT_EQ(cells[1].value, 2);
}

TEST_F(Exl5Test, CountsBeyondTheirRecords) {
  B5Book book;
  book.globals.push_back(lying(0x0092, B5Data().u16(5000).u32(0x0000FF), 6));  // PALETTE of 5,000
  book.globals.push_back(b5Font(200, 0, "Arial", 9));
  book.globals.push_back(b5Xf(6, 0));
  book.globals.push_back(b5Record(0x041E, B5Data().u16(200).u8(250).text("0.0")));  // FORMAT text past its record
  book.globals.push_back(b5Xf(0, 200));
  book.globals.push_back(b5Record(0x0018, B5Data().u16(0).u8(0).u8(40).u16(3000).raw(B5Bytes(8, 0)).text("Na")));
  book.sheet().records = {
      b5Record(0x001B, B5Data().u16(60000).u16(4)),                                  // page breaks: one there of 60,000
      b5Record(0x001C, B5Data().u16(0).u16(0).u16(9000).text("n")),                  // NOTE
      b5ColInfo(300, 400, 20),                                                       // columns past the last
      b5Record(0x00BD, B5Data().u16(0).u16(1).u16(0).u32(b5RkInteger(7)).u16(200)),  // MULRK: last column 200, one item
      b5Record(0x00BE, B5Data().u16(1).u16(5).u16(0).u16(0).u16(60000)),             // MULBLANK: two of 59,996
      b5Record(0x00BD, B5Data().u16(2).u16(1).u16(0)),                               // MULRK with no room for an item
      b5Number(3, 0, 1, 21),
      b5Number(4, 0, 1, 22),
      b5Formula(5, 0, b5t::name(1), 6),
  };
  B5Sheetwide wide;
  std::vector<B5Cell> cells = read(book, 0, nullptr, &wide);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0].column, 1);
  EXPECT_EQ(cells[0].integer, 7);
  EXPECT_EQ(cells[1].column, 5);
  EXPECT_EQ(cells[2].column, 6);
  EXPECT_EQ(cells[3].color, 0x0000FF);  // the one palette entry there is
  EXPECT_EQ(cells[4].custom, "0.0");
  EXPECT_EQ(cells[5].kind, CELL_NUMBER);  // a name with no expression: the cached value stays
  EXPECT_TRUE(cells[5].formula.empty());
  EXPECT_EQ(cells[5].value, 6);
  EXPECT_EQ(wide.rowBreaks, (std::vector<uint16_t>{5}));
  EXPECT_EQ(wide.begin.colWidths[255], 9);
}

TEST_F(Exl5Test, MoreSheetsThanAWorkbookHolds) {
  B5Book book;
  for (int i = 0; i < 300; ++i) book.sheet("S" + std::to_string(i)).records = {b5Number(0, 0, i)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 256u);
  EXPECT_EQ(cells.back().value, 255);
  EXPECT_EQ(cells.back().row, 255 * 2);
}

TEST_F(Exl5Test, SharedFormulasBeyondTheStore) {
  using namespace b5t;
  B5Book book;
  B5Sheet& s = book.sheet();
  // Too long to become a record of the buffer's size.
  B5Bytes tooLong = integer(1);
  for (int i = 0; i < 1100; ++i) tooLong = tooLong + integer(1) + op(0x03);
  s.records.push_back(b5Formula(0, 0, exp(0, 0), 0.5));
  s.records.push_back(b5SharedFormula(0, 0, 0, 0, tooLong));
  // More shared formulas than a sheet keeps: the further ones fail.
  for (int i = 1; i <= 300; ++i) {
    s.records.push_back(b5Formula(i, 0, exp(i, 0), i));
    s.records.push_back(b5SharedFormula(i, i, 0, 0, integer(i)));
  }
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 301u);
  // The formulas that fail keep their cached values.
  EXPECT_TRUE(cells[0].formula.empty());
  EXPECT_EQ(cells[0].value, 0.5);
  EXPECT_EQ(cells[256].formula, (std::vector<uint16_t>{5, 256, 3}));
  EXPECT_TRUE(cells[257].formula.empty());
  EXPECT_EQ(cells[257].kind, CELL_NUMBER);
  EXPECT_EQ(cells[257].value, 257);
}

TEST_F(Exl5Test, AHugeExternalSheetCountAndNestedSubstreams) {
  B5Book book;
  B5Sheet& s = book.sheet();
  s.records = {b5ExternCount(60000), b5ExternSheet("Sheet1")};
  for (int i = 0; i < 200; ++i) s.records.push_back(b5Record(0x0809, B5Data().u16(0x0500).u16(0x20).u32(0)));
  s.records.push_back(b5Number(0, 0, 1));
  for (int i = 0; i < 200; ++i) s.records.push_back(b5Record(0x000A, {}));
  s.records.push_back(b5Formula(1, 0, b5t::ref3d(0, 0, 0)));
  std::vector<B5Cell> cells = read(book);
  // The chart of 200 levels goes whole, with what lies inside it; the map
  // keeps the one sheet its records named.
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].formula, (std::vector<uint16_t>{FML_OP_CELL, 0, 0, FML_OP_END}));
}

TEST_F(Exl5Test, EveryPrefixOfAWorkbookIsDamaged) {
  using namespace b5t;
  B5Book book;
  book.globals.push_back(b5Format(164, "0.00%"));
  book.globals.push_back(b5Name("N", ref(0, 0)));
  book.sheet("One").records = {b5ExternCount(1),
                               b5ExternSheet("Two"),
                               b5Dimensions(3, 3),
                               b5Row(0, 300),
                               b5Label(0, 0, "text"),
                               b5MulRk(1, 0, {b5RkInteger(1), b5RkDouble(2.5)}),
                               b5Formula(2, 0, ref3d(0, 0, 0) + name(1) + op(0x03)),
                               b5Formula(2, 1, exp(2, 1)),
                               b5SharedFormula(2, 2, 1, 2, refN(0, -1)),
                               b5FormulaSpecial(2, 2, str("s"), 0),
                               b5String("s")};
  book.sheet("Two").records = {b5Number(0, 0, 9)};
  B5Bytes stream = book.stream();
  // Too short for its BOF, the stream is no workbook; past that, whatever
  // is cut off, the workbook is damaged.
  constexpr size_t BOF_HEAD = 8;
  for (size_t n = 0; n <= stream.size(); ++n) {
    B5Bytes cut(stream.begin(), stream.begin() + static_cast<long>(n));
    int16_t result = 1;
    readBytes(b5CompoundFile({{"Book", cut}}, host("cut.xls")), 0, &result);
    int16_t expected = n == stream.size() ? 0 : n < BOF_HEAD ? SS_ERR_WRONG_FORMAT : ERR_DAMAGED;
    EXPECT_EQ(result, expected) << n;
  }
  // The compound file itself cut short.
  B5Bytes file = book.write(host("whole.xls"));
  for (size_t n = 0; n < file.size(); n += 97) {
    B5Bytes cut(file.begin(), file.begin() + static_cast<long>(n));
    int16_t result = 1;
    readBytes(cut, 0, &result);
    EXPECT_LE(result, 0) << n;
  }
}

TEST_F(Exl5Test, BytesChangedAtRandom) {
  B5Bytes original = readCorpusBytes("xls-biff5/testEXCEL_5.xls");
  std::mt19937 random(1995);
  for (int round = 0; round < 300; ++round) {
    B5Bytes changed = original;
    int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i) changed[random() % changed.size()] = static_cast<uint8_t>(random());
    int16_t result = 1;
    readBytes(changed, static_cast<int32_t>(round & 1), &result);
    EXPECT_LE(result, 0) << round;
    EXPECT_EQ(readWholeFileBytes(host("source.xls")), changed) << "the source changed, round " << round;
  }
}
