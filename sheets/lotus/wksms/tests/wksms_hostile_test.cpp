// Damaged and hostile sheets: each ends with a result code and leaves the
// cells before the damage delivered; nothing reads past what it measured.
#include "wksms_fixture.h"

namespace {

// Damages sheets from WmssBuilder by cutting, patching or inserting bytes, or by adding raw
// records, then reads them and checks the result code. withLong patches a copy with a 32-bit
// value, high byte first. Broken block lengths give ERR_DAMAGED, malformed cell records -3502,
// while a broken note entry does not fail the read.
std::string withLong(std::string s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (24 - 8 * i));
  return s;
}

TEST_F(Wksms, TruncatedSheetsFail) {
  std::string sheet = WmssBuilder(9).label(0, 0, "a").number(1, 1, 2).build();
  // 1420 is the 32-byte header plus the 1388 bytes of a version 9 block, where the rows start.
  for (size_t n : {size_t{0}, size_t{20}, size_t{32}, size_t{500}, size_t{1420}, size_t{1430}}) {
    int16_t result = 0;
    read(sheet.substr(0, n), &result);
    EXPECT_LT(result, 0) << n;
  }
}

TEST_F(Wksms, BlockLengthsTheFileCannotHoldOrTooShortAreDamage) {
  std::string sheet = WmssBuilder(9).label(0, 0, "a").build();
  // The first three are too short and the others too long; 0xFFFFFFF0 plus 32 would wrap to 16 in
  // 32 bits.
  for (uint32_t length : {0u, 100u, 1361u, 0x7FFFFFFFu, 0xFFFFFFF0u}) {
    int16_t result = 0;
    read(withLong(sheet, 12, length), &result);
    EXPECT_EQ(result, ERR_DAMAGED) << length;
  }
}

TEST_F(Wksms, OptionalBlocksLongerThanTheFileAreDamage) {
  std::string sheet = WmssBuilder(9).label(0, 0, "a").build();
  sheet[24] = 0x01;  // a block of an int32 length follows the header
  sheet.insert(32, std::string("\x7F\0\0\0", 4));
  int16_t result = 0;
  read(sheet, &result);
  EXPECT_EQ(result, ERR_DAMAGED);
}

TEST_F(Wksms, ACellRecordShorterThanItsTrailerIsInvalid) {
  listen();
  sheetMessages().clear();
  int16_t result = 0;
  // Three bytes follow the length byte, fewer than the five-byte trailer; the label before is
  // still delivered.
  Cells cells = read(WmssBuilder(9).label(0, 0, "a").raw(0, 1, std::string("\x03\0\0\0", 4)).build(), &result);
  EXPECT_EQ(result, -3502);
  EXPECT_EQ(cells.size(), 1u);
  ASSERT_FALSE(sheetMessages().empty());
  EXPECT_EQ(sheetMessages().back(), "Invalid Cell Found");
}

TEST_F(Wksms, CellsPastTheLastColumnAreDamage) {
  std::string skips;
  for (int i = 0; i < 3; ++i) skips += std::string("\xFE\xFF", 2);
  int16_t result = 0;
  // The literal is split after \x06 because the letter a would be read as another hex digit.
  read(WmssBuilder(9)
           .raw(0, 0,
                skips + std::string("\x06"
                                    "a\0\0\0\0\0",
                                    7))
           .build(),
       &result);
  EXPECT_EQ(result, ERR_DAMAGED);
}

TEST_F(Wksms, NumbersAndFormulasTooShortForTheirValuesAreInvalid) {
  for (const std::string& record : {std::string("\x08"
                                                "abc\0\0\x40\xC0",
                                                8),
                                    std::string("\x0F"
                                                "0123456789\0\0\0\x80\xC0",
                                                15)}) {
    int16_t result = 0;
    read(WmssBuilder(9).raw(0, 0, record).build(), &result);
    EXPECT_EQ(result, -3502);
  }
}

TEST_F(Wksms, NoteEntriesThatRunOffTheFileLeaveTheNoteEmpty) {
  std::string sheet = WmssBuilder(9).number(0, 0, 1, 0, 0x40, 0xC0, 0, 1).note("x").build();
  size_t notes = sheet.size() - 362 - 4 - 6;
  // Confirms that the offset counted back from the end hits the note's number before the byte
  // after it is changed.
  ASSERT_EQ(sheet[notes + 1], 1);
  sheet[notes + 2] = '\x7F';  // its length
  int16_t result = 1;
  Cells cells = read(sheet, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(cells.size(), 1u);
}

}  // namespace
