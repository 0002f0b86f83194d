// The property interpreter, opcode group by opcode group, on the reader's
// own records; the paragraph exception's walk and the CHPX; and what the
// differences of two records become, through documents.
#include <gtest/gtest.h>

#include "framework/reader/records.h"
#include "mwd_harness.h"
#include "readers/word/mwd4r/mwd4r.h"
#include "tests/support/records.h"

namespace {

// Runs sprms straight on the reader's records, without a document. A record keeps its values from
// one helper call to the next within a test, so many expectations build on the calls above them.
// The helpers return copies, which later calls leave as they are.
class MwdSprmTest : public ::testing::Test {
 protected:
  // The interpreter reads and writes the global mwd4, so it is reset before and after a test.
  // Otherwise styles or scale factors set by one test would be seen by the next.
  void SetUp() override {
    mwd4 = Mwd4State{};
    mwd4.word5 = true;
  }
  void TearDown() override { mwd4 = Mwd4State{}; }

  Mwd4Pap para(const Bytes& g) {
    // The four record arguments are, in order, the character, paragraph, row and section records.
    // A helper hands over just the one it is named for.
    mwd4ApplySprms(g.data(), static_cast<int32_t>(g.size()), nullptr, &pap, nullptr, nullptr);
    return pap;
  }
  Mwd4Chp chars(const Bytes& g) {
    mwd4ApplySprms(g.data(), static_cast<int32_t>(g.size()), &chp, nullptr, nullptr, nullptr);
    return chp;
  }
  Mwd4Sep section(const Bytes& g) {
    mwd4ApplySprms(g.data(), static_cast<int32_t>(g.size()), nullptr, nullptr, nullptr, &sep);
    return sep;
  }
  Mwd4Tap row(const Bytes& g) {
    mwd4ApplySprms(g.data(), static_cast<int32_t>(g.size()), nullptr, nullptr, &tap, nullptr);
    return tap;
  }
  // A row of count cells 1000 wide from 0.
  void cells(int count) {
    // A row has one boundary more than it has cells: two cells give 0, 1000 and 2000.
    tap = {};
    tap.cellCount = static_cast<int16_t>(count);
    for (int i = 0; i <= count; ++i) tap.boundaries[i] = static_cast<int16_t>(1000 * i);
  }

  Mwd4Pap pap;
  Mwd4Chp chp;
  Mwd4Sep sep;
  Mwd4Tap tap;
};

// ---- Paragraphs.

TEST_F(MwdSprmTest, ParagraphOpcodesSetTheirFields) {
  // Opcodes made with sprm16 take a two-byte operand and the others here one byte, except 56,
  // whose first byte is a count of those that follow.
  Mwd4Pap p = para(sprm(5, {3}) + sprm(6, {1}) + sprm(7, {1}) + sprm(8, {1}) + sprm(9, {1}) + sprm(10, {4}) +
                   sprm(11, {5}) + sprm(14, {1}) + sprm16(16, 360) + sprm16(17, 720) + sprm16(19, -360) +
                   sprm16(20, -480) + sprm16(21, 120) + sprm16(22, 240) + sprm(24, {1}) + sprm(25, {1}) +
                   sprm16(26, 11) + sprm16(27, 12) + sprm16(28, 13) + sprm(29, {7}) + sprm16(30, 0x40) +
                   sprm16(33, 0x49) + sprm16(35, 3) + sprm16(36, 99) + sprm(56, {2, 0x13, 0x88}));
  EXPECT_EQ(p.justification, 3);
  // The sum of five shows in one check that the five flags were set to 1.
  EXPECT_EQ(p.sideBySide + p.keep + p.keepNext + p.pageBreakBefore + p.flag14, 5);
  EXPECT_EQ(p.borderLineKind, 4);
  EXPECT_EQ(p.borderLineStyle, 5);
  EXPECT_EQ(p.right, 360);
  EXPECT_EQ(p.left, 720);
  EXPECT_EQ(p.first, -360);
  EXPECT_EQ(p.lineSpacing, 480);  // its absolute value
  EXPECT_EQ(p.before, 120);
  EXPECT_EQ(p.after, 240);
  EXPECT_EQ(p.inTable + p.rowEnd, 2);
  EXPECT_EQ(p.frameX + p.frameY + p.frameWidth, 36);
  EXPECT_EQ(p.positionCode, 7);
  EXPECT_EQ(p.borders[BORDER_TOP], 0x40);
  EXPECT_EQ(p.borders[BORDER_RIGHT], 0x49);
  EXPECT_EQ(p.borders[BORDER_BAR], 3);
  EXPECT_EQ(p.distance, 99);
  // The operand bytes 0x13 and 0x88 are the word 0x1388, high byte first.
  EXPECT_EQ(p.shading, 5000);
}

TEST_F(MwdSprmTest, AddingToTheLeftIndentStopsAtZero) {
  pap.left = 360;
  EXPECT_EQ(para(sprm16(18, 360)).left, 720);
  // The indent is 720 after the call above, and 720 - 2000 would be negative, so it is held at 0.
  EXPECT_EQ(para(sprm16(18, -2000)).left, 0);
}

TEST_F(MwdSprmTest, StyleCodesAreReplacedMappedAndAddedTo) {
  pap.style = 2;
  // The list begins with its count, and the old style code picks from it counting from 1, so code
  // 2 takes 20.
  EXPECT_EQ(para(sprm(3, {3, 10, 20, 30})).style, 20);  // the second byte of the list
  EXPECT_EQ(para(sprm(3, {1, 7})).style, 20);           // 20 lies past the list
  // Opcode 4 adds its operand to the code left by the calls above, 20 + 5.
  EXPECT_EQ(para(sprm(4, {5})).style, 25);
  // Opcode 2 copies a style's paragraph, keeping the table flags.
  mwd4.styles.assign(MWD4_STYLE_SLOTS, Mwd4Style{});
  mwd4.styleLoaded.assign(MWD4_STYLE_SLOTS, false);
  // Style 9 is put into the shared state by hand, since no document has been read that could
  // supply it.
  mwd4.styleLoaded[9] = true;
  mwd4.styles[9].pap.style = 9;
  mwd4.styles[9].pap.left = 1440;
  // The flag is set before the copy, so that finding it afterwards shows that the style's
  // paragraph did not overwrite it.
  pap.inTable = 1;
  Mwd4Pap p = para(sprm(2, {9}));
  EXPECT_EQ(p.style, 9);
  EXPECT_EQ(p.left, 1440);
  EXPECT_EQ(p.inTable, 1);
}

TEST_F(MwdSprmTest, ExactTabChangesDeleteAndInsertInOrder) {
  // Add 720 (left), 2880 (right), 1440 (centred): kept in order, the descriptor in the high byte.
  Bytes add = sprm(15, {11, 0, 3, 0x02, 0xD0, 0x0B, 0x40, 0x05, 0xA0, 0x00, 0x40, 0x20});
  // The operand is a byte count, the number of deletions, the number of additions, then the
  // positions and after them the descriptors: 1 + 1 + 6 + 3 = 11. The stops arrive as 720, 2880,
  // 1440, and sorting must move a descriptor along with its position.
  Mwd4Pap p = para(add);
  ASSERT_EQ(p.tabCount, 3);
  EXPECT_EQ(p.tabPositions[0], 720);
  EXPECT_EQ(p.tabPositions[1], 1440);
  EXPECT_EQ(p.tabDescriptors[1], 0x2000);
  EXPECT_EQ(p.tabDescriptors[2], 0x4000);
  // Delete 1440, and give 720 a new descriptor.
  p = para(sprm(15, {7, 1, 0x05, 0xA0, 1, 0x02, 0xD0, 0x60}));
  // Adding at 720 replaces the stop already there and makes no second one, so three stops less the
  // deleted one leave two.
  ASSERT_EQ(p.tabCount, 2);
  EXPECT_EQ(p.tabPositions[1], 2880);
  EXPECT_EQ(p.tabDescriptors[0], 0x6000);
}

// Opcode 23 gives a tolerance word after the position to delete. The stop at 1440 is 16 away from
// 1424, inside the 32 allowed, while 720 is too far off and stays.
TEST_F(MwdSprmTest, TolerantTabDeletionsTakeTheFirstStopNearEnough) {
  para(sprm(15, {8, 0, 2, 0x02, 0xD0, 0x05, 0xA0, 0, 0}));
  Mwd4Pap p = para(sprm(23, {6, 1, 0x05, 0x90, 0x00, 0x20, 0}));  // 1424 within 32
  ASSERT_EQ(p.tabCount, 1);
  EXPECT_EQ(p.tabPositions[0], 720);
}

TEST_F(MwdSprmTest, AFullTabListTakesNoMore) {
  // The two position bytes together are 32 times i, from 0 to 1888, so the sixty stops are all
  // different and none replaces another.
  for (int i = 0; i < 60; ++i) para(sprm(15, {5, 0, 1, static_cast<uint8_t>(i >> 3), static_cast<uint8_t>(i << 5), 0}));
  EXPECT_EQ(pap.tabCount, MWD4_MAX_TABS);
}

// ---- Characters.

TEST_F(MwdSprmTest, TogglesFollowTheParagraphStyle) {
  // The operand 0x80 takes the paragraph style's value and 0x81 its opposite, while 1 sets and 0
  // clears whatever the style says.
  mwd4.paraStyleChp.attributes = CHP_BOLD;
  chp.attributes = CHP_BOLD | CHP_ITALIC;
  EXPECT_EQ(chars(sprm(60, {0x81})).attributes & CHP_BOLD, 0);  // against the bold style
  EXPECT_EQ(chars(sprm(60, {0x80})).attributes & CHP_BOLD, CHP_BOLD);
  EXPECT_EQ(chars(sprm(61, {0})).attributes & CHP_ITALIC, 0);
  EXPECT_EQ(chars(sprm(67, {1})).attributes & CHP_HIDDEN, CHP_HIDDEN);
  EXPECT_EQ(chars(sprm(66, {7})).attributes & CHP_CAPS, 0);  // any other value clears
  // Bold is on again after the 0x80 above and lies in the high byte, which opcode 57 with 0 clears
  // as a whole.
  EXPECT_EQ(chars(sprm(57, {0})).attributes & 0xFF00, 0);
}

TEST_F(MwdSprmTest, CharacterOpcodesSetTheirFields) {
  Mwd4Chp c = chars(sprm16(68, 20) + sprm(69, {3}) + sprm(73, {5}) + sprm(74, {18}) + sprm(76, {0xFA}));
  EXPECT_EQ(c.font, 20);
  EXPECT_EQ(c.underline(), 3);
  EXPECT_EQ(c.color(), 5);
  EXPECT_EQ(c.size, 18);
  // The position is a signed byte, so 0xFA is -6.
  EXPECT_EQ(c.position, -6);
  c = chars(sprm(70, {0, 1, 4}));  // a zero size is no change
  EXPECT_EQ(c.size, 18);
  EXPECT_EQ(c.position, 4);
  c = chars(sprm(79, {2, 0x00, 0x40}) + sprm(80, {2, 0x00, 0x08}));
  // Opcode 79 brings 64 and opcode 80 brings 8, which together make 72.
  EXPECT_EQ(c.sizeWord(), 72);
  chp.attributes |= CHP_SPECIAL;
  EXPECT_EQ(chars(sprm(79, {2, 0x00, 0x10})).sizeWord(), 72);  // not for a special character
}

// The opcode has no operand. Font and bold go back to the paragraph style's, but a lost special
// bit would turn a picture or field mark into plain text.
TEST_F(MwdSprmTest, OpcodeFiftyEightReturnsToTheStyleKeepingTheSpecialBit) {
  mwd4.paraStyleChp.font = 3;
  mwd4.paraStyleChp.size = 20;
  chp.font = 20;
  chp.attributes = CHP_SPECIAL | CHP_BOLD;
  Mwd4Chp c = chars(sprm(58));
  EXPECT_EQ(c.font, 3);
  EXPECT_EQ(c.attributes, CHP_SPECIAL);
}

TEST_F(MwdSprmTest, WhatTheImageNamesAndTheChpStillHasReturnsToTheStyle) {
  mwd4.paraStyleChp.font = 3;
  mwd4.paraStyleChp.size = 20;
  mwd4.paraStyleChp.setSizeWord(300);
  chp.font = 20;
  chp.size = 24;
  chp.attributes = CHP_BOLD;
  // An image of font 20, size 24, bold.
  Bytes image = {8, 0x80, 0x00, 0x00, 20, 24, 0, 0, 0};
  Mwd4Chp c = chars(sprm(78, image));
  // The image is a count of 8, then the attribute word, font, size, position and style word. Where
  // the record still equals the image the value counts as inherited, so font 20 becomes 3 and size
  // 24 becomes 20.
  EXPECT_EQ(c.font, 3);
  EXPECT_EQ(c.size, 20);
  EXPECT_EQ(c.attributes & CHP_BOLD, 0);
  // The call above changed the size to 20, which would no longer match the image, so it is put
  // back to 24.
  chp.size = 24;
  c = chars(sprm(81, image));  // with the size word, too large for the byte
  // The style's size word of 300 does not fit a byte, so the byte holds a marker that sends the
  // reader to the word.
  EXPECT_EQ(c.size, CHP_SIZE_IN_WORD);
  EXPECT_EQ(c.sizeWord(), 300);
  chp = {};
  chp.size = 24;
  chp.extension = 5;  // a second extension word: opcode 83 takes only the size
  c = chars(sprm(83, image));
  EXPECT_EQ(c.size, 20);
  EXPECT_EQ(c.sizeWord(), 0);
}

TEST_F(MwdSprmTest, ScalingSprmsSetTheFlagsAndTheFactors) {
  // The factors go into the global state and not into the character record, so the returned copy
  // is not used.
  chars(sprm(94, {1}) + sprm(95, {8, 0, 1, 0, 2, 0, 3, 0, 4}));
  EXPECT_TRUE(mwd4.scaleFlag1);
  EXPECT_TRUE(mwd4.scaleFlag2);
  EXPECT_EQ(mwd4.scale[1], 2);
  EXPECT_EQ(mwd4.scale[3], 4);
}

TEST_F(MwdSprmTest, ACharacterExceptionFlipsTogglesAndSetsWhatItCarries) {
  chp.attributes = CHP_BOLD;
  chp.font = 2;
  // Bold and italic toggled, font and size and colour present.
  MwdChpx x = {static_cast<uint16_t>(0xC000 | 0x0038), 22, 18, 0, 0x0050, 0, 8};
  Bytes b = x.bytes();
  mwd4ApplyChpx(&chp, b.data(), static_cast<int32_t>(b.size()));
  // Toggle bits are combined by exclusive or: bold against bold and italic leaves italic. The
  // lower bits 0x0038 just say which fields are present and are not stored as attributes.
  EXPECT_EQ(chp.attributes, CHP_ITALIC);
  EXPECT_EQ(chp.font, 22);
  EXPECT_EQ(chp.size, 18);
  // The colour number lies from bit 4 of the style word, so 0x0050 is colour 5.
  EXPECT_EQ(chp.color(), 5);
  EXPECT_EQ(chp.underline(), 0);  // not present: the style word's other bits stay
}

// ---- Sections and table rows.

TEST_F(MwdSprmTest, SectionOpcodesSetTheirFields) {
  Mwd4Sep s =
      section(sprm(117, {0}) + sprm(118, {1}) + sprm16(119, 2) + sprm16(120, 360) + sprm(121, {9}) + sprm(122, {3}) +
              sprm16(123, 1) + sprm(125, {1}) + sprm(126, {4}) + sprm(127, {5}) + sprm(128, {0x12}) + sprm16(131, 7));
  EXPECT_EQ(s.breakKind, 0);
  EXPECT_EQ(s.titlePage, 1);
  EXPECT_EQ(s.columnsMinusOne, 2);
  EXPECT_EQ(s.columnSpacing, 360);
  EXPECT_EQ(s.byte121, 9);
  EXPECT_EQ(s.pageNumberFormat, 3);
  EXPECT_EQ(s.pageNumberRestart, 1);
  // The two bytes are checked by their sum, 4 + 5.
  EXPECT_EQ(s.byte126 + s.byte127, 9);
  EXPECT_EQ(s.headerBits, 0x12);
}

TEST_F(MwdSprmTest, RowOpcodesSetTheirFields) {
  cells(2);
  tap.halfGap = 100;
  Mwd4Tap t = row(sprm16(146, 0x0102) + sprm16(148, 60) + sprm16(150, -400));
  // Of the word 0x0102 the low byte is taken, which gives 2.
  EXPECT_EQ(t.justification, 2);
  EXPECT_EQ(t.boundaries[0], 40);  // moved by the old gap less the new
  EXPECT_EQ(t.halfGap, 60);
  EXPECT_EQ(t.rowHeight, -400);
  t = row(sprm16(147, 500));
  // Opcode 147 places the first boundary so that it and the half gap together make the operand:
  // 500 - 60 = 440. The other boundaries move along, so the cell widths stay as they were.
  EXPECT_EQ(t.boundaries[0] + t.halfGap, 500);
  EXPECT_EQ(t.boundaries[2] - t.boundaries[1], 1000);
}

TEST_F(MwdSprmTest, CellsAreInsertedDeletedResizedMergedAndBordered) {
  cells(3);
  Mwd4Tap t = row(sprm(158, {1, 2, 0x01, 0xF4}));  // two cells of 500 at 1
  ASSERT_EQ(t.cellCount, 5);
  EXPECT_EQ(t.boundaries[1], 1000);
  EXPECT_EQ(t.boundaries[2], 1500);
  EXPECT_EQ(t.boundaries[3], 2000);
  EXPECT_EQ(t.boundaries[5], 4000);
  // The operand is the first cell and the one past the last, so cells 1 and 2 go. Their left
  // boundaries go with them, leaving 0, 2000, 3000 and 4000: cell 0 grows and the row's right edge
  // stays.
  t = row(sprm(159, {1, 3}));
  ASSERT_EQ(t.cellCount, 3);
  EXPECT_EQ(t.boundaries[3], 4000);
  t = row(sprm(160, {0, 1, 0x01, 0xF4}));  // cell 0 becomes 500 wide, the others follow
  // Cell 0 was 2000 wide after the deletion, so the boundaries after it move back by 1500 and the
  // last goes from 4000 to 2500.
  EXPECT_EQ(t.boundaries[1], 500);
  EXPECT_EQ(t.boundaries[3], 2500);
  t = row(sprm(161, {0, 2}));
  EXPECT_EQ(t.cells[0].flags, CELL_FIRST_MERGED);
  EXPECT_EQ(t.cells[1].flags, CELL_MERGED);
  // An empty range still takes in its first cell. Cell 0 loses its merge flag and cell 1 keeps its
  // own.
  t = row(sprm(162, {0, 0}));  // at least the first
  EXPECT_EQ(t.cells[0].flags, 0);
  EXPECT_EQ(t.cells[1].flags, CELL_MERGED);
  // Cells 1 and 2 get the border code 0x40 on the sides named by the mask 0x9, which are top and
  // right. The left side is not in the mask and must stay 0.
  t = row(sprm(163, {1, 3, 0x9, 0x00, 0x40}));
  EXPECT_EQ(t.cells[1].borders[BORDER_RIGHT], 0x40);
  EXPECT_EQ(t.cells[2].borders[BORDER_TOP], 0x40);
  EXPECT_EQ(t.cells[2].borders[BORDER_LEFT], 0);
}

TEST_F(MwdSprmTest, InsertingPastTheCountFillsTheGap) {
  cells(1);
  // With one cell in the row, inserting at index 3 also makes cells 1 and 2, as wide as the new
  // one. The boundaries become 0, 1000, 1100, 1200 and 1300.
  Mwd4Tap t = row(sprm(158, {3, 1, 0x00, 0x64}));
  ASSERT_EQ(t.cellCount, 4);
  EXPECT_EQ(t.boundaries[2], 1100);
  EXPECT_EQ(t.boundaries[4], 1300);
}

TEST_F(MwdSprmTest, AnOpcodeWithoutACaseIsOneByte) {
  Mwd4Pap p = para(Bytes{40} + sprm(5, {2}));
  EXPECT_EQ(p.justification, 2);
  // An operand past the run ends the walk.
  p = para(sprm(5, {1}) + Bytes{16, 0x01});
  // Opcode 16 needs two bytes and has one left, so it is not applied, but what came before it
  // stands.
  EXPECT_EQ(p.justification, 1);
  EXPECT_EQ(p.right, 0);
}

TEST_F(MwdSprmTest, AnExceptionsWalkKnowsFewerOpcodes) {
  // The style code, six bytes not read, then the sprms: 18 is passed as one
  // byte there, its operand then read as opcodes (0x01 none, 0x2C none).
  Bytes papx = Bytes{0, 0, 0, 0, 0, 0, 0} + sprm16(18, 0x012C) + sprm(5, {2}) + sprm(154, {4, 0, 50, 0, 70});
  mwd4ApplyPapx(&pap, &tap, papx.data(), static_cast<int32_t>(papx.size()));
  // Had opcode 18 been carried out, its operand 0x012C would have made the indent 300.
  EXPECT_EQ(pap.left, 0);
  EXPECT_EQ(pap.justification, 2);
  // Opcode 154 gives a byte count and then one shading word per cell from the first: four bytes,
  // two cells.
  EXPECT_EQ(tap.shading[0], 50);
  EXPECT_EQ(tap.shading[1], 70);
  // Without a TAP the row opcodes change nothing.
  Bytes rowOnly = Bytes{0, 0, 0, 0, 0, 0, 0} + sprm16(150, -300);
  Mwd4Tap untouched;
  mwd4ApplyPapx(&pap, nullptr, rowOnly.data(), static_cast<int32_t>(rowOnly.size()));
  mwd4ApplyPapx(&pap, &untouched, rowOnly.data(), static_cast<int32_t>(rowOnly.size()));
  EXPECT_EQ(untouched.rowHeight, -300);
}

TEST_F(MwdSprmTest, BorderCodesBecomeStyles) {
  struct Case {
    int16_t code;
    // The expected style for the same code on a paragraph and on a table cell. They differ where a
    // bit such as 0x4000 or 0x0200 is added to the line: a paragraph keeps the line, a cell gets
    // none.
    uint8_t paragraph, cell;
  };
  for (Case c : std::initializer_list<Case>{{0x40, 1, 1},
                                            {0x49, 2, 2},
                                            {0x80, 5, 5},
                                            {0x180, 4, 4},
                                            {0x1C0, 7, 7},
                                            {0x41, 0, 0},
                                            {0x4040, 1, 0},
                                            {0x0200 | 0x40, 1, 0}}) {
    EXPECT_EQ(mwd4BorderStyle(c.code, true), c.paragraph) << c.code;
    EXPECT_EQ(mwd4BorderStyle(c.code, false), c.cell) << c.code;
  }
  int16_t codes[4] = {0x4040, 0, 0x4000, 0};
  // A code with 0x4000 sets the bit of its index, even with no line in the code: indexes 0 and 2
  // give 1 + 4 = 5.
  EXPECT_EQ(mwd4BorderBits(codes), 5);
}

// ---- Differences, through documents.

class MwdDiffTest : public MwdTest {
 protected:
  // Two runs, "one " and "two\r", with these exceptions.
  MwdResult twoRuns(MwdChpx first, MwdChpx second) const {
    MwdFile f;
    f.text = "one two\r";
    f.chars = {{0, 4, true, first}, {4, 8, true, second}};
    return convertWhole(f);
  }
  // One paragraph of style 0 whose style sheet PAPX and own PAPX are these.
  MwdResult paragraph(const Bytes& styleSprms, const Bytes& sprms) const {
    MwdFile f;
    // The paragraph below uses style 0, so its own sprms are measured against what is set here.
    f.style(0).papx = styleSprms;
    f.text = "words\r";
    f.paras = {{0, 6, 0, sprms}};
    return convertWhole(f);
  }
};

CharProps at(const MwdResult& r, const std::string& needle) {
  return inForceAt<CharProps>(r.records, needle, REC_CHAR_PROPS);
}

// The last value is the number of bytes the exception has. Two bytes are the attribute word alone,
// six reach the position and eight the style word, and the field set by a helper below must lie
// within its length.
constexpr MwdChpx PLAIN = {0, 0, 0, 0, 0, 0, 2};
MwdChpx styled(uint16_t present, uint16_t style) { return {present, 0, 0, 0, style, 0, 8}; }
MwdChpx raised(int8_t position) { return {0x0002, 0, 0, position, 0, 0, 6}; }

TEST_F(MwdDiffTest, TheCarriedBitAloneChangesNothing) {
  MwdResult r = twoRuns({0x0080, 0, 0, 0, 0, 0, 2}, PLAIN);
  // With no difference to send, the two runs come out as one text record.
  EXPECT_EQ(linesWith(r, "REC_TEXT").size(), 1u);
}

TEST_F(MwdDiffTest, OnlyCondensingAndExpandingAreSent) {
  MwdResult r = twoRuns(styled(0x01, 0xF800), PLAIN);  // condensed by 2, then normal
  EXPECT_NE(at(r, "one").attributes & ATTR_CONDENSED, 0u);
  EXPECT_NE(at(r, "two").attributes & ATTR_CONDENSED, 0u);  // normal again sends nothing
  r = twoRuns(PLAIN, styled(0x01, 0xF800));
  EXPECT_EQ(at(r, "one").attributes & ATTR_CONDENSED, 0u);
  EXPECT_NE(at(r, "two").attributes & ATTR_CONDENSED, 0u);
  // Read as signed words, 0x0800 and 0xF800 are 2048 and -2048, so this is the same amount in the
  // other direction.
  r = twoRuns(PLAIN, styled(0x01, 0x0800));
  EXPECT_NE(at(r, "two").attributes & ATTR_EXPANDED, 0u);
}

TEST_F(MwdDiffTest, TheFirstEightColoursAreSent) {
  EXPECT_EQ(at(twoRuns(PLAIN, styled(0x20, 5 << 4)), "two").color, 0xFF0000);
  EXPECT_EQ(at(twoRuns(PLAIN, styled(0x20, 2 << 4)), "two").color, 0x00FFFF);
  // Colour 9 lies past the eight, so nothing is sent and the colour in force stays 0.
  EXPECT_EQ(at(twoRuns(PLAIN, styled(0x20, 9 << 4)), "two").color, 0);
}

TEST_F(MwdDiffTest, UnderlineKindsMapToTheirAttributes) {
  struct Case {
    int kind;
    uint32_t attribute;
  };
  // The kind lies one bit up in the style word, so kind 3 is written as 6. Kind 6 has no attribute
  // of its own and becomes a plain underline.
  for (Case c : std::initializer_list<Case>{{1, ATTR_UNDERLINE},
                                            {2, ATTR_WORD_UNDERLINE},
                                            {3, ATTR_DOUBLE_UNDERLINE},
                                            {4, ATTR_DOTTED_UNDERLINE},
                                            {6, ATTR_UNDERLINE}}) {
    MwdResult r = twoRuns(PLAIN, styled(0x04, static_cast<uint16_t>(c.kind << 1)));
    EXPECT_EQ(at(r, "two").attributes & ATTR_UNDERLINE_KINDS, c.attribute) << c.kind;
  }
}

TEST_F(MwdDiffTest, PositionsBecomeSuperscriptAndSubscript) {
  // The sign alone decides: below the line is a subscript, above it a superscript.
  MwdResult r = twoRuns(raised(-6), raised(6));
  EXPECT_EQ(at(r, "one").attributes & (ATTR_SUPERSCRIPT | ATTR_SUBSCRIPT), ATTR_SUBSCRIPT);
  EXPECT_EQ(at(r, "two").attributes & (ATTR_SUPERSCRIPT | ATTR_SUBSCRIPT), ATTR_SUPERSCRIPT);
  // From one raised position to another nothing is sent.
  EXPECT_EQ(linesWith(twoRuns(raised(3), raised(6)), "REC_TEXT").size(), 1u);
  r = twoRuns(raised(3), PLAIN);
  EXPECT_EQ(at(r, "two").attributes & ATTR_SUPERSCRIPT, 0u);
}

TEST_F(MwdDiffTest, ALineSpacingOfZeroIsOneLine) {
  // The style's 200 makes the paragraph's 0 a difference that has to be sent, and it goes out as
  // 240.
  MwdResult r = paragraph(sprm16(20, 200), sprm16(20, 0));
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "words", REC_PARA_PROPS).lineHeight, 240);
}

TEST_F(MwdDiffTest, AHangingIndentStopsAtTheLeftIndentFirst) {
  // A right stop at 2880 after the hanging stop at 720.
  MwdResult r = paragraph({}, sprm16(17, 720) + sprm16(19, -720) + sprm(15, {5, 0, 1, 0x0B, 0x40, 0x40}));
  ParaProps p = inForceAt<ParaProps>(r.records, "words", REC_PARA_PROPS);
  // The left indent of 720 and the first line's -720 add up to 0, where the first line begins. The
  // added stop at 720 lets a tab after the hanging label reach the text.
  EXPECT_EQ(p.firstIndent, 0);
  EXPECT_EQ(p.leftIndent, 720);
  ASSERT_GE(p.tabCount, 2);
  EXPECT_EQ(p.tabs[0].position, 720);
  EXPECT_EQ(p.tabs[1].position, 2880);
  EXPECT_EQ(p.tabs[1].kind, TAB_RIGHT);
  EXPECT_EQ(p.tabs[2].position, 3600);  // the default stops after the last
}

TEST_F(MwdDiffTest, BarStopsAreLeftOnesAndUnknownAlignmentsOnlyMoveTheDefaults) {
  // A bar stop at 720 with dots, an alignment 5 at 5040.
  MwdResult r = paragraph({}, sprm(15, {8, 0, 2, 0x02, 0xD0, 0x13, 0xB0, 0x84, 0xA0}));
  ParaProps p = inForceAt<ParaProps>(r.records, "words", REC_PARA_PROPS);
  ASSERT_GE(p.tabCount, 2);
  EXPECT_EQ(p.tabs[0].position, 720);
  EXPECT_EQ(p.tabs[0].kind, TAB_LEFT);
  EXPECT_EQ(p.tabs[0].leader, '.');
  // No stop is sent for alignment 5, but the defaults, 720 apart, begin after its 5040, so the
  // next one is at 5760. The alignment is the top three bits of the descriptor: 0x84 gives 4, the
  // bar, and 0xA0 gives 5.
  EXPECT_EQ(p.tabs[1].position, 5760);
}

TEST_F(MwdDiffTest, BordersAndShadingGoOutAsOneBlock) {
  MwdResult r = paragraph({}, sprm16(30, 0x4040) + sprm16(32, 0x0080) + sprm(56, {2, 0x13, 0x88}));
  ParaProps p = inForceAt<ParaProps>(r.records, "words", REC_PARA_PROPS);
  EXPECT_EQ(p.borders.kinds[0], 1);
  EXPECT_EQ(p.borders.kinds[2], 5);
  // The top code 0x4040 carries the bit 0x4000 and the bottom code 0x0080 does not, so only bit 0
  // is set.
  EXPECT_EQ(p.borders.sides, 1);
  // The shading goes out divided by 100: 5000 becomes 50.
  EXPECT_EQ(p.borders.shading, 50);
}

TEST_F(MwdDiffTest, APageBreakBeforeBreaksThePage) {
  MwdResult r = paragraph({}, sprm(9, {1}));
  // The break is sent inside the paragraph's own group and ahead of its text.
  EXPECT_TRUE(inOrder(r.lines, {"REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_PAGE_BREAK", "REC_TEXT \"words\\r\""}));
  // A style's break is the paragraph's: a style group holds none.
  r = paragraph(sprm(9, {1}), {});
  EXPECT_TRUE(inOrder(r.lines, {"REC_GROUP_END GROUP_STYLE", "REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_PAGE_BREAK"}));
  EXPECT_EQ(linesWith(r, "REC_PAGE_BREAK").size(), 1u);
  // One the paragraph turns off sends none.
  r = paragraph(sprm(9, {1}), sprm(9, {0}));
  EXPECT_TRUE(linesWith(r, "REC_PAGE_BREAK").empty());
}

}  // namespace
