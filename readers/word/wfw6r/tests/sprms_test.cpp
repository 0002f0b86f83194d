// The property interpreter, opcode group by opcode group, on the reader's
// own records: what each sprm sets, and what a hostile operand cannot do.
#include <gtest/gtest.h>

#include <cstring>

#include "readers/word/wfw6r/wfw6r.h"
#include "w6_fixture.h"

namespace {

// Short sprm sequences go straight to wfw6ApplySprms, without a document around them. Each helper
// passes one record and null for the others, so a test sees what a single kind of record receives.
// The records are members and keep their values between calls within a test, which several tests
// use to apply one sprm on top of another. The interpreter also reads and writes the global wfw6,
// for the style sheet, the toggle base, picture borders and the table border mark, so that state
// is rebuilt around each test.
class W6SprmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Twenty default styles make indexes 0 to 19 valid, which is why 25 and 300 serve below as
    // styles outside the sheet.
    wfw6 = Wfw6State{};
    wfw6.styleCount = 20;
    wfw6.styles.assign(20, Wfw6Style{});
  }
  // wfw6 outlives the fixture; without this, picture borders or a toggle base set here would reach
  // the next test in the program.
  void TearDown() override { wfw6 = Wfw6State{}; }

  // A paragraph exception: the istd, then the sprms.
  Wfw6Style para(const W6Bytes& sprms, int16_t istd = 0) {
    // The istd goes in low byte first, 300 as 0x2C 0x01. Only this helper writes it: sequences for
    // the other records begin with their first opcode.
    W6Bytes g = {static_cast<uint8_t>(istd), static_cast<uint8_t>(istd >> 8)};
    g = g + sprms;
    wfw6ApplySprms(g.data(), static_cast<int32_t>(g.size()), nullptr, &record, nullptr, nullptr);
    return record;
  }
  Wfw6Chp chars(const W6Bytes& g) {
    wfw6ApplySprms(g.data(), static_cast<int32_t>(g.size()), &chp, nullptr, nullptr, nullptr);
    return chp;
  }
  Wfw6Sep section(const W6Bytes& g) {
    wfw6ApplySprms(g.data(), static_cast<int32_t>(g.size()), nullptr, nullptr, nullptr, &sep);
    return sep;
  }
  Wfw6Tap row(const W6Bytes& g) {
    wfw6ApplySprms(g.data(), static_cast<int32_t>(g.size()), nullptr, nullptr, &tap, nullptr);
    return tap;
  }
  // A row of count cells 1000 wide from 0.
  void cells(int count) {
    // Starts from an empty row, so nothing of an earlier row in the same test remains. A row has
    // one boundary more than it has cells: cells(2) gives 0, 1000 and 2000. Counts up to 32 keep
    // the last boundary within 16 bits.
    tap = {};
    tap.cellCount = static_cast<int16_t>(count);
    for (int i = 0; i <= count; ++i) tap.boundaries[i] = static_cast<int16_t>(1000 * i);
  }

  Wfw6Style record = {};
  Wfw6Chp chp = {};
  Wfw6Sep sep = {};
  Wfw6Tap tap = {};
};

// ---- Paragraphs.

TEST_F(W6SprmTest, TheLeadingIstdIsStoredAndOneOutsideTheSheetBecomesZero) {
  EXPECT_EQ(para({}, 7).pap.istd, 7);
  EXPECT_EQ(para({}, 300).pap.istd, 0);
}

TEST_F(W6SprmTest, ParagraphOpcodesSetTheirFields) {
  // Opcode 20 carries two words, the spacing 0x00F0 = 240 and then the multiple-line flag. 38 and
  // 41 are the first and last of four border opcodes and land in borders[0] and borders[3].
  Wfw6Style r = para(sprm(5, {1}) + sprm16(16, 360) + sprm16(17, 720) + sprm16(19, -360) + sprm(20, {0xF0, 0, 1, 0}) +
                     sprm16(21, 120) + sprm16(22, 240) + sprm(24, {1}) + sprm(25, {1}) + sprm16(38, 0x0008) +
                     sprm16(41, 0x0018) + sprm16(45, -1) + sprm(51, {1}));
  EXPECT_EQ(r.pap.justification, 1);
  EXPECT_EQ(r.pap.right, 360);
  EXPECT_EQ(r.pap.left, 720);
  EXPECT_EQ(r.pap.first, -360);
  EXPECT_EQ(r.pap.lineSpacing, 240);
  EXPECT_EQ(r.pap.multipleLine, 1);
  EXPECT_EQ(r.pap.before, 120);
  EXPECT_EQ(r.pap.after, 240);
  EXPECT_EQ(r.pap.inTable, 1);
  EXPECT_EQ(r.pap.rowEnd, 1);
  EXPECT_EQ(r.pap.borders[0], 8);
  EXPECT_EQ(r.pap.borders[3], 0x18);
  EXPECT_EQ(r.pap.frameHeight, 0x7FFF);  // bit 15 cleared
  EXPECT_EQ(r.pap.widowControl, 1);
}

TEST_F(W6SprmTest, AddingToTheLeftIndentNeverGoesBelowZero) {
  record.pap.left = 100;
  EXPECT_EQ(para({18, 0x38, 0xFF}).pap.left, 0);  // -200
  // Set again because the call before left 0 in the record.
  record.pap.left = 100;
  // 100 + 50: the operand is added to the indent and does not replace it.
  EXPECT_EQ(para(sprm16(18, 50)).pap.left, 150);
}

TEST_F(W6SprmTest, TheStyleOpcodeReplacesTheRecordButKeepsTheTableFlags) {
  // The style differs from the record in both its paragraph and its character part, so the test
  // can see that opcode 2 copies the two together. The table flags are set in the record only; a
  // plain copy of the style would lose them.
  wfw6.styles[3].pap.left = 999;
  wfw6.styles[3].chp.size = 30;
  wfw6.styles[3].istd = 3;
  record.pap.inTable = 1;
  record.pap.rowEnd = 1;
  Wfw6Style r = para(sprm(2, {3, 0}));
  EXPECT_EQ(r.pap.left, 999);
  EXPECT_EQ(r.chp.size, 30);
  EXPECT_EQ(r.pap.inTable, 1);
  EXPECT_EQ(r.pap.rowEnd, 1);
  // A style the sheet does not hold leaves the record as it was.
  record.pap.left = 5;
  EXPECT_EQ(para(sprm(2, {25, 0})).pap.left, 5);
}

struct PositionCase {
  uint8_t operand;
  uint8_t kind, horizontal, vertical;
};

class W6PositionTest : public W6SprmTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(W6PositionTest, SetsFrameKindAndReferences) {
  Wfw6Style r = para(sprm(29, {GetParam().operand}));
  EXPECT_EQ(r.pap.frameKind, GetParam().kind);
  EXPECT_EQ(r.pap.horizontalRef, GetParam().horizontal);
  EXPECT_EQ(r.pap.verticalRef, GetParam().vertical);
}

// The two top bits give the horizontal reference and the two below them the vertical one: 0x90 is
// binary 1001 0000, so 2 and 1. The first four cases pair a horizontal 1 or 2 with a vertical 0 or
// 1 and get kind 1. In the last four one of the pairs has another value, as in 0xC0 with 3 on top,
// and they share one fallback: kind 2 with references 1 and 2.
INSTANTIATE_TEST_SUITE_P(Operands, W6PositionTest,
                         ::testing::Values(PositionCase{0x40, 1, 1, 0}, PositionCase{0x50, 1, 1, 1},
                                           PositionCase{0x80, 1, 2, 0}, PositionCase{0x90, 1, 2, 1},
                                           PositionCase{0xA0, 2, 1, 2}, PositionCase{0x70, 2, 1, 2},
                                           PositionCase{0xC0, 2, 1, 2}, PositionCase{0x00, 2, 1, 2}));

TEST_F(W6SprmTest, TabsAreDeletedThenAddedInOrder) {
  // Add 2880 (right), 1440 (left), then delete 2880 and add 720 and 1440 (centre).
  para(sprm(15, {8, 0, 2, 0x40, 0x0B, 0xA0, 0x05, 2, 0}));
  // The stops were given as 2880, 1440 and are stored in ascending order. Each descriptor has to
  // move with its position, so the 2 follows 2880 to index 1.
  ASSERT_EQ(record.pap.tabCount, 2);
  EXPECT_EQ(record.pap.tabPositions[0], 1440);
  EXPECT_EQ(record.pap.tabPositions[1], 2880);
  EXPECT_EQ(record.pap.tabDescriptors[1], 2);
  // The operand reads: length 10, one deletion (0x0B40 = 2880), two additions (720 and 1440), then
  // a descriptor for each addition.
  para(sprm(15, {10, 1, 0x40, 0x0B, 2, 0xD0, 0x02, 0xA0, 0x05, 0, 1}));
  ASSERT_EQ(record.pap.tabCount, 2);
  EXPECT_EQ(record.pap.tabPositions[0], 720);
  EXPECT_EQ(record.pap.tabPositions[1], 1440);
  // 1440 was there already; adding it again replaces its descriptor, 0 by 1, and makes no second
  // stop.
  EXPECT_EQ(record.pap.tabDescriptors[1], 1);
}

TEST_F(W6SprmTest, DeletionWithToleranceTakesStopsWithinIt) {
  record.pap.tabCount = 2;
  record.pap.tabPositions[0] = 1445;
  record.pap.tabPositions[1] = 1460;
  // One deletion at 1440 with a tolerance of 10, then no additions. 1445 is 5 away and goes, 1460
  // is 20 away and stays.
  para(sprm(23, {6, 1, 0xA0, 0x05, 10, 0, 0}));
  ASSERT_EQ(record.pap.tabCount, 1);
  EXPECT_EQ(record.pap.tabPositions[0], 1460);
}

TEST_F(W6SprmTest, TabCountsAreBoundedByTheOperand) {
  // Claims 200 additions in an operand of 4 bytes.
  para(sprm(15, {4, 0, 200, 0x40, 0x0B}));
  // An addition needs three bytes, two for its position and one for its descriptor. Only two
  // follow the count, so not even the first one fits.
  EXPECT_EQ(record.pap.tabCount, 0);
  // Claims 100 deletions: none fit, nothing is read past the operand.
  para(sprm(23, {1, 100}));
  EXPECT_EQ(record.pap.tabCount, 0);
}

TEST_F(W6SprmTest, ThereAreNeverMoreThanFiftyStops) {
  for (int batch = 0; batch < 3; ++batch) {
    // Length, deletion count and addition count. The length is filled in below, once the operand
    // is complete.
    W6Bytes op = {0, 0, 30};
    for (int i = 0; i < 30; ++i) {
      // The positions differ across the batches, from 100 to 9000, so the 90 stops offered cannot
      // shrink by replacing each other.
      int16_t p = static_cast<int16_t>(100 * (batch * 30 + i + 1));
      op.push_back(static_cast<uint8_t>(p));
      op.push_back(static_cast<uint8_t>(p >> 8));
    }
    for (int i = 0; i < 30; ++i) op.push_back(0);
    // The length byte does not count itself: 2 counts, 60 bytes of positions and 30 descriptors
    // make 92.
    op[0] = static_cast<uint8_t>(op.size() - 1);
    para(sprm(15, op));
  }
  EXPECT_EQ(record.pap.tabCount, WFW6_MAX_TABS);
}

// ---- The walk itself.

TEST_F(W6SprmTest, AnOpcodeWithoutCasePassesOnlyItsOwnByte) {
  // 52 has no case: the 5 after it is the next opcode.
  Wfw6Style r = para({52, 5, 2});
  // Had the walk guessed an operand for 52, it would have swallowed the 5 and the justification
  // would have stayed 0.
  EXPECT_EQ(r.pap.justification, 2);
}

TEST_F(W6SprmTest, AnOperandPastTheEndOfTheGrpprlEndsTheWalk) {
  Wfw6Style r = para({5, 1, 17, 0x10});  // 17 needs two bytes
  // What was applied before the walk ended stays applied.
  EXPECT_EQ(r.pap.justification, 1);
  EXPECT_EQ(r.pap.left, 0);
  // A counted operand that claims more than there is.
  para({15, 200, 0, 0});
  // The length byte says 200 where two bytes are left, so the operand is not used in part.
  EXPECT_EQ(record.pap.tabCount, 0);
}

TEST_F(W6SprmTest, ARecordThatIsNotGivenIsLeftAlone) {
  chars(sprm(5, {2}) + sprm(85, {1}));
  // Opcode 5 has no paragraph record to write to, but its operand must still be passed, or 85
  // would not be found at its place.
  EXPECT_EQ(chp.attributes, CHP_BOLD);
  para(sprm(85, {1}) + sprm(164, {0x10, 0x10}));
  // The record holds a chp of its own. Character sprms go to the chp argument only, which is null
  // here, so that inner one stays untouched.
  EXPECT_EQ(record.chp.attributes, 0u);
}

// ---- Characters.

struct ToggleCase {
  uint8_t operand;
  // styleBold is the style's value in wfw6.toggleBase, startBold what the run has before the sprm,
  // and bold what it must have after it.
  bool styleBold, startBold, bold;
};

class W6ToggleTest : public W6SprmTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(W6ToggleTest, FollowsTheOperandAndTheStyle) {
  wfw6.toggleBase.attributes = GetParam().styleBold ? uint32_t{CHP_BOLD} : 0u;
  chp.attributes = GetParam().startBold ? uint32_t{CHP_BOLD} : 0u;
  EXPECT_EQ((chars(sprm(85, {GetParam().operand})).attributes & CHP_BOLD) != 0, GetParam().bold);
}

// 0 clears and 1 sets, whatever the style says. 0x80 takes the style's value: a bold run under a
// plain style turns plain. 0x81 takes the opposite: plain under a bold style, bold under a plain
// one. The run's own earlier value plays no part in these results.
INSTANTIATE_TEST_SUITE_P(Operands, W6ToggleTest,
                         ::testing::Values(ToggleCase{0, false, true, false}, ToggleCase{1, false, false, true},
                                           ToggleCase{0x80, true, false, true}, ToggleCase{0x80, false, true, false},
                                           ToggleCase{0x81, true, true, false}, ToggleCase{0x81, false, false, true},
                                           ToggleCase{7, true, true, false}));

TEST_F(W6SprmTest, EachToggleOpcodeHasItsBit) {
  // In opcode order: entry 0 belongs to 85 and entry 7 to 92.
  const uint32_t bits[] = {CHP_BOLD,   CHP_ITALIC,     CHP_STRIKE, CHP_OUTLINE,
                           CHP_SHADOW, CHP_SMALL_CAPS, CHP_CAPS,   CHP_HIDDEN};
  for (int op = 85; op <= 92; ++op) {
    // Cleared for each opcode, since the whole attribute word is compared and the bits of earlier
    // opcodes would add up.
    chp = {};
    EXPECT_EQ(chars(sprm(static_cast<uint8_t>(op), {1})).attributes, bits[op - 85]) << op;
  }
  chp = {};
  EXPECT_EQ(chars(sprm(71, {1})).attributes, CHP_DATA);
}

TEST_F(W6SprmTest, CharacterOpcodesSetTheirFields) {
  // 68 and 74 begin with a length byte: 4 before a four-byte location, low byte first, and 3
  // before a font word and a character. 73 has no length byte but a flag followed by the character
  // set, 0x0100 = 256.
  Wfw6Chp c = chars(sprm(68, {4, 0x34, 0x12, 0, 0}) + sprm(73, {1, 0, 1}) + sprm(74, {3, 2, 0, 0xB7}) + sprm16(80, 12) +
                    sprm16(93, 4) + sprm(94, {3}) + sprm16(96, -20) + sprm16(97, 1031) + sprm(98, {6}) +
                    sprm16(99, 28) + sprm(104, {1}) + sprm(117, {1}));
  EXPECT_EQ(c.pictureLocation, 0x1234);
  EXPECT_EQ(c.special, 1);
  EXPECT_EQ(c.charsetFlag, 1);
  EXPECT_EQ(c.charset, 256);
  EXPECT_EQ(c.symbolFont, 2);
  EXPECT_EQ(c.symbolChar, 0xB7);
  EXPECT_EQ(c.charStyle, 12);
  EXPECT_EQ(c.font, 4);
  // Underline, colour and super/subscript share the packed word. Reading the three back after all
  // were set shows that none overwrites its neighbours.
  EXPECT_EQ((c.packed & CHP_UNDERLINE_MASK) >> CHP_UNDERLINE_SHIFT, 3);
  EXPECT_EQ(c.spacing, -20);
  EXPECT_EQ(c.language, 1031);
  EXPECT_EQ((c.packed & CHP_COLOR_MASK) >> CHP_COLOR_SHIFT, 6);
  EXPECT_EQ(c.size, 28);
  EXPECT_EQ(c.packed & CHP_SUPER_SUB_MASK, 1);
}

TEST_F(W6SprmTest, SizeOpcodes) {
  chp.size = 24;
  EXPECT_EQ(chars(sprm(95, {0, 0, 6})).size, 24);  // a zero size byte keeps the size
  // The third byte is the raised position. It is applied even when the size byte is zero.
  EXPECT_EQ(chp.raised, 6);
  EXPECT_EQ(chars(sprm(95, {30, 0, 0})).size, 30);
  // 106 adds to the size the line before left: 30 - 4 = 26, and the next call takes 100 from 26.
  EXPECT_EQ(chars(sprm16(106, -4)).size, 26);
  EXPECT_EQ(chars(sprm16(106, -100)).size, 8);  // below 8 becomes 8
}

TEST_F(W6SprmTest, PlainTextClearsTheLowAttributesColourAndUnderline) {
  chp.attributes = 0xFF | CHP_SPECIAL;
  chp.packed = 0xFF07;
  Wfw6Chp c = chars(sprm(82, {0}));
  EXPECT_EQ(c.attributes, CHP_SPECIAL);
  // The upper byte goes. The low bits stay, among them the one that a superscript sets.
  EXPECT_EQ(c.packed, 0x0007);
}

TEST_F(W6SprmTest, TheStylesAttributesComeBackWithTheSpecialBitKept) {
  wfw6.toggleBase.attributes = CHP_ITALIC | CHP_CAPS;
  chp.attributes = CHP_BOLD | CHP_SPECIAL;
  // The style's word replaces the run's, so the bold that was set directly is lost.
  EXPECT_EQ(chars(sprm(83)).attributes, CHP_ITALIC | CHP_CAPS | CHP_SPECIAL);
}

TEST_F(W6SprmTest, TheMajorityRuleGivesTheStylesValueWhereTheRunMatchesTheImage) {
  wfw6.toggleBase.font = 1;
  wfw6.toggleBase.size = 20;
  // Image: no attributes, font 5, size 24, raised 0, spacing 10, packed 0.
  W6Bytes image = {0, 0, 5, 0, 24, 0, 10, 0, 0, 0};
  // The font equals the image's and the size does not, so one call shows both outcomes.
  chp.font = 5;
  chp.size = 30;
  Wfw6Chp c = chars(sprm(103, W6Bytes{10} + image));
  EXPECT_EQ(c.font, 1);   // matched: the style's
  EXPECT_EQ(c.size, 30);  // differed: kept
  // Neither the run nor the style has this spacing, both start at 0; the 10 comes from the image.
  EXPECT_EQ(c.spacing, 10);
  chp.font = 7;
  // 108 leaves a differing font alone just as 103 does: 7 against the image's 5.
  EXPECT_EQ(chars(sprm(108, W6Bytes{10} + image)).font, 7);
}

TEST_F(W6SprmTest, TheMajorityImageIsReadWholeWhateverItsLengthByteSays) {
  wfw6.toggleBase.font = 1;
  W6Bytes image = {0, 0, 5, 0, 24, 0, 0, 0, 0, 0};
  chp.font = 5;
  // The length byte says 2: the sprm passes 3 bytes and the image is read as 10.
  W6Bytes g = W6Bytes{103, 2} + image;
  // The walk goes on inside the image, whose remaining bytes are then taken as opcodes. The 5 and
  // the 24 among them are paragraph opcodes and have no record to change here.
  chars(g);
  EXPECT_EQ(chp.font, 1);
  // An image cut short by the grpprl's end is not applied.
  chp.font = 5;
  // Three of the ten image bytes are there. The font 5 is among them and would match, so a partial
  // comparison would show as font 1.
  chars({103, 10, 0, 0, 5});
  EXPECT_EQ(chp.font, 5);
}

TEST_F(W6SprmTest, PictureBordersWaitForTheNextPicture) {
  chars(sprm16(121, 8) + sprm16(124, 0x18));
  // The borders are kept in the reader's global state and not in the run's record; 121 to 124 fill
  // entries 0 to 3.
  EXPECT_EQ(wfw6.pictureBorders[0], 8);
  EXPECT_EQ(wfw6.pictureBorders[3], 0x18);
}

// 0xF0 is -16 as a signed byte. Moving by it would take the walk backwards, before the start of
// the sequence; instead it goes on right after the count, at opcode 85.
TEST_F(W6SprmTest, ANegativeSkipCountPassesOnlyTheCount) { EXPECT_EQ(chars({81, 0xF0, 85, 1}).attributes, CHP_BOLD); }

// ---- Sections.

TEST_F(W6SprmTest, SectionOpcodesSetTheirFields) {
  // 136 and 137 name a column before their value: index 1, then 0x0E10 = 3600 as its width and
  // 0x0168 = 360 as its spacing.
  Wfw6Sep s = section(sprm(142, {0}) + sprm16(144, 1) + sprm16(145, 360) + sprm(150, {1}) + sprm(153, {0x03}) +
                      sprm16(161, 5) + sprm(162, {1}) + sprm16(164, 15840) + sprm16(165, 12240) + sprm16(166, 1000) +
                      sprm16(167, 1100) + sprm16(168, 1200) + sprm16(169, 1300) + sprm16(170, 200) +
                      sprm(136, {1, 0x10, 0x0E}) + sprm(137, {1, 0x68, 0x01}));
  EXPECT_EQ(s.breakCode, 0);
  EXPECT_EQ(s.columnsMinusOne, 1);
  EXPECT_EQ(s.columnSpacing, 360);
  EXPECT_EQ(s.restartNumbering, 1);
  EXPECT_EQ(s.headerFlags, 3);
  EXPECT_EQ(s.pageNumberStart, 5);
  EXPECT_EQ(s.orientation, 1);
  EXPECT_EQ(s.pageWidth, 15840);
  EXPECT_EQ(s.pageHeight, 12240);
  EXPECT_EQ(s.marginLeft, 1000);
  EXPECT_EQ(s.marginRight, 1100);
  EXPECT_EQ(s.marginTop, 1200);
  EXPECT_EQ(s.marginBottom, 1300);
  EXPECT_EQ(s.gutter, 200);
  EXPECT_EQ(s.columnWidths[1], 0x0E10);
  EXPECT_EQ(s.columnSpacings[1], 0x0168);
}

TEST_F(W6SprmTest, AColumnIndexPastTheColumnsChangesNothing) {
  Wfw6Sep before = sep;
  // 200 is far outside the 32 columns and 32 is the first index past them, so an off-by-one in the
  // bound would show in the comparison of the whole record.
  Wfw6Sep s = section(sprm(136, {200, 1, 1}) + sprm(137, {32, 1, 1}));
  EXPECT_TRUE(s == before);
}

TEST_F(W6SprmTest, AColumnCountOf65535IsKeptWhole) {
  // The value does not fit a signed 16-bit field, where it would turn into -1. Limiting the
  // columns is left to the code that uses the count.
  EXPECT_EQ(section(sprm(144, {0xFF, 0xFF})).columnsMinusOne, 65535);
}

// ---- Table rows.

TEST_F(W6SprmTest, ARowDefinitionSetsBoundariesAndCells) {
  // Two cells: boundaries 0, 2000, 4000; the second cell merged, with a top border.
  W6Bytes op = {0, 0, 2, 0, 0, 0xD0, 0x07, 0xA0, 0x0F, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 8, 0, 0, 0, 0, 0, 0, 0};
  // The first word is the size of the whole operand with itself included: 3 bytes of header, 3
  // boundaries of 2 bytes and 2 cells of 10 bytes make 29. Each cell is a flag word followed by
  // four border words.
  putLe16(op.data(), static_cast<uint16_t>(op.size()));
  Wfw6Tap t = row(sprm(190, op));
  EXPECT_EQ(t.cellCount, 2);
  EXPECT_EQ(t.boundaries[1], 2000);
  EXPECT_EQ(t.boundaries[2], 4000);
  EXPECT_EQ(t.cells[0].flags, TC_FIRST_MERGED);
  EXPECT_EQ(t.cells[1].flags, TC_MERGED);
  EXPECT_EQ(t.cells[1].borders[0], 8);
}

TEST_F(W6SprmTest, ARowDefinitionOfMoreThan32CellsKeeps32) {
  W6Bytes op = {0, 0, 200};
  // 200 cells have 201 boundaries, and no cell descriptions follow them. Each boundary equals its
  // index, so a shifted read would be seen.
  for (int i = 0; i <= 200; ++i) op.push_back(static_cast<uint8_t>(i)), op.push_back(0);
  putLe16(op.data(), static_cast<uint16_t>(op.size()));
  Wfw6Tap t = row(sprm(190, op) + sprm(182, {2, 0}));
  EXPECT_EQ(t.cellCount, WFW6_MAX_CELLS);
  EXPECT_EQ(t.boundaries[32], 32);
  // 182 is found only if the row definition is passed by its stated length of 405 bytes and not by
  // the 32 cells that were kept.
  EXPECT_EQ(t.justification, 2);  // the walk went on after the row definition
}

TEST_F(W6SprmTest, CellRangesStayInsideTheRow) {
  // The row has 2 cells, but the ranges below are cut at the 32 entries a row record can hold and
  // not at its cell count, which is why entry 31 is the one to look at.
  cells(2);
  Wfw6Tap t = row(sprm(193, {0, 200, 0x0F, 8, 0}) + sprm(197, {0, 250}) + sprm(200, {30, 255, 5, 0}) +
                  sprm(191, {4, 100, 1, 2, 3}));
  EXPECT_EQ(t.cells[31].borders[3], 8);
  EXPECT_EQ(t.cells[0].flags, TC_FIRST_MERGED);
  // A merge over a range marks its first cell as the start and the others, up to the last entry,
  // as merged into it.
  EXPECT_EQ(t.cells[31].flags, TC_MERGED);
  EXPECT_EQ(t.shading[31], 5);
  EXPECT_EQ(t.shading[0], 1);
  EXPECT_EQ(t.shading[2], 3);
  // 198 undoes the merge over its range. Its limit of 40 is cut as well.
  EXPECT_EQ(row(sprm(198, {0, 40})).cells[5].flags, 0);
}

TEST_F(W6SprmTest, InsertingCellsMovesTheRestAndStopsAt32) {
  cells(2);
  // Index 1, count 2, width 0x01F4 = 500. The boundary that was at 2000 moves by 2 x 500 to 3000.
  Wfw6Tap t = row(sprm(194, {1, 2, 0xF4, 0x01}));  // two cells of 500 at 1
  ASSERT_EQ(t.cellCount, 4);
  EXPECT_EQ(t.boundaries[1], 1000);
  EXPECT_EQ(t.boundaries[2], 1500);
  EXPECT_EQ(t.boundaries[3], 2000);
  EXPECT_EQ(t.boundaries[4], 3000);
  cells(2);
  t = row(sprm(194, {4, 1, 0xF4, 0x01}));  // past the row: extended first
  EXPECT_EQ(t.cellCount, 5);
  // The row ended at 2000 with two cells. Cells 2 and 3 are added to reach index 4 and have the
  // inserted width too: 2000 + 3 x 500 = 3500.
  EXPECT_EQ(t.boundaries[5], 3500);
  cells(30);
  EXPECT_EQ(row(sprm(194, {0, 200, 10, 0})).cellCount, WFW6_MAX_CELLS);
  cells(2);
  EXPECT_EQ(row(sprm(194, {250, 250, 10, 0})).cellCount, WFW6_MAX_CELLS);
}

TEST_F(W6SprmTest, DeletingAndWideningCells) {
  cells(3);
  // The operand is a first index and a limit that is not included, so cell 0 goes. The cells
  // behind it keep their positions, and the row now starts at 1000.
  Wfw6Tap t = row(sprm(195, {0, 1}));
  EXPECT_EQ(t.cellCount, 2);
  EXPECT_EQ(t.boundaries[0], 1000);
  cells(3);
  EXPECT_EQ(row(sprm(195, {1, 200})).cellCount, 1);  // to the row's end
  cells(3);
  // Cell 0 shrinks from 1000 to 500, and the boundaries behind it follow by the same -500: 3000
  // becomes 2500.
  t = row(sprm(196, {0, 1, 0xF4, 0x01}));
  EXPECT_EQ(t.boundaries[1], 500);
  EXPECT_EQ(t.boundaries[3], 2500);
}

TEST_F(W6SprmTest, LeftPositionAndHalfGap) {
  cells(2);
  tap.halfGap = 100;
  // The row's edge lies half a gap left of the given position: 600 - 100 = 500, against the 0 it
  // had.
  Wfw6Tap t = row(sprm16(183, 600));  // delta 500 on the first two boundaries
  EXPECT_EQ(t.boundaries[0], 500);
  EXPECT_EQ(t.boundaries[1], 1500);
  EXPECT_EQ(t.boundaries[2], 2000);
  t = row(sprm16(184, 50));
  // Halving the gap moves the edge by the 50 it lost, so edge plus gap is still 600.
  EXPECT_EQ(t.boundaries[0], 550);
  EXPECT_EQ(t.halfGap, 50);
}

TEST_F(W6SprmTest, TableBordersMarkTheDocument) {
  Wfw6Tap t = row(sprm(187, {8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0}) + sprm16(189, 400));
  // A mark for the document as a whole, set besides the borders that the row itself receives.
  EXPECT_TRUE(wfw6.tableBorders);
  EXPECT_EQ(t.tableBorders[5], 8);
  EXPECT_EQ(t.rowHeight, 400);
}

}  // namespace
