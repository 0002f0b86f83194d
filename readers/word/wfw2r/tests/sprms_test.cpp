// The property exceptions and both interpreters: character exceptions,
// paragraph exceptions through the quick path, and every group of the full
// interpreter (paragraph, character, section, table) through a piece's PRM
// or a section's exception, with their differences as records; the table
// opcodes also directly, where cell indexes and counts past 32 are cut.
#include <cstring>

#include "framework/reader/dispatch.h"
#include "tests/support/records.h"
#include "w2_harness.h"

namespace {

class W2SprmTest : public W2Test {
 protected:
  // The properties in force at "word" of a document whose word has the
  // character exception.
  CharProps runWith(const W2Bytes& chpx, const W2Bytes& styleChpx = {}) const {
    W2File f;
    f.text = "A word here\r\n";
    f.chars = {{2, 6, chpx}};
    if (!styleChpx.empty()) f.style(0).chpx = styleChpx;
    return inForceAt<CharProps>(convertWhole(f).records, "word", REC_CHAR_PROPS);
  }
  // The same with sprms in a piece's PRM over the whole text.
  CharProps prmWith(const W2Bytes& sprms, const W2Bytes& styleChpx = {}) const {
    W2File f = complexWith(sprms);
    if (!styleChpx.empty()) f.style(0).chpx = styleChpx;
    return inForceAt<CharProps>(convertWhole(f).records, "word", REC_CHAR_PROPS);
  }
  static W2File complexWith(const W2Bytes& sprms) {
    W2File f;
    f.text = "A word here\r\n";
    f.clxGrpprls = {sprms};
    f.pieces = {{0, 13, 1, 0}};
    return f;
  }
  ParaProps paraWith(const W2Bytes& papx) const {
    W2File f;
    f.text = "A word here\r\n";
    f.paras = {{0, 13, 0, papx}};
    return inForceAt<ParaProps>(convertWhole(f).records, "word", REC_PARA_PROPS);
  }
  ParaProps paraPrmWith(const W2Bytes& sprms) const {
    return inForceAt<ParaProps>(convertWhole(complexWith(sprms)).records, "word", REC_PARA_PROPS);
  }
};

// ---- Character exceptions.

struct CharCase {
  const char* name;
  W2Bytes chpx;
  uint32_t attributes;
  int16_t font, size;
  int32_t color;
};

class W2CharTest : public W2SprmTest, public ::testing::WithParamInterface<CharCase> {};

// The plain style: Tms Rmn (font id 5 from code 2), 12 points, black.
TEST_P(W2CharTest, TheExceptionsFieldsAsProperties) {
  CharProps c = runWith(GetParam().chpx);
  EXPECT_EQ(c.attributes, GetParam().attributes);
  EXPECT_EQ(c.font, GetParam().font);
  EXPECT_EQ(c.size, GetParam().size);
  EXPECT_EQ(c.color, GetParam().color);
}

constexpr uint32_t SEL_COLOR = 1 << 16, SEL_FONT = 1 << 17, SEL_SIZE = 1 << 18, SEL_UNDERLINE = 1 << 19,
                   SEL_RAISED = 1 << 20, SEL_SPACING = 1 << 21;

INSTANTIATE_TEST_SUITE_P(
    Cases, W2CharTest,
    ::testing::Values(
        // Only the flags of a one-byte exception count: its font and size are not looked at.
        CharCase{"BoldAlone", {0x01}, ATTR_BOLD, 5, 240, 0},
        CharCase{"Toggles", chpImage(CHP_ITALIC | CHP_STRIKE | CHP_OUTLINE | CHP_SMALL_CAPS | CHP_CAPS | CHP_HIDDEN),
                 ATTR_ITALIC | ATTR_STRIKETHROUGH | ATTR_OUTLINE | ATTR_SMALL_CAPS | ATTR_CAPS | ATTR_HIDDEN, 5, 240,
                 0},
        CharCase{"Deleted", chpImage(CHP_DELETED), ATTR_STRIKETHROUGH, 5, 240, 0},
        CharCase{"FontAndSizeWithoutSelectors", chpImage(0, 1, 30), 0, 5, 240, 0},
        CharCase{"FontAndSize", chpImage(SEL_FONT | SEL_SIZE, 1, 30), 0, 4, 300, 0},
        CharCase{"Colour", chpImage(SEL_COLOR, 0, 0, 12 << 8), 0, 5, 240, 0xFF00FF},
        CharCase{"Condensed", chpImage(SEL_SPACING, 0, 0, 57), ATTR_CONDENSED, 5, 240, 0},
        CharCase{"Expanded", chpImage(SEL_SPACING, 0, 0, 3), ATTR_EXPANDED, 5, 240, 0},
        CharCase{"Underline", chpImage(SEL_UNDERLINE, 0, 0, 1 << 13), ATTR_UNDERLINE, 5, 240, 0},
        CharCase{"WordUnderline", chpImage(SEL_UNDERLINE, 0, 0, 2 << 13), ATTR_WORD_UNDERLINE, 5, 240, 0},
        CharCase{"DoubleUnderline", chpImage(SEL_UNDERLINE, 0, 0, 3 << 13), ATTR_DOUBLE_UNDERLINE, 5, 240, 0},
        CharCase{"DottedUnderline", chpImage(SEL_UNDERLINE, 0, 0, 4 << 13), ATTR_DOTTED_UNDERLINE, 5, 240, 0},
        CharCase{"ThickUnderline", chpImage(SEL_UNDERLINE, 0, 0, 6 << 13), ATTR_UNDERLINE, 5, 240, 0},
        CharCase{"Raised", chpImage(SEL_RAISED, 0, 0, 0, 6), ATTR_SUPERSCRIPT, 5, 240, 0},
        CharCase{"Lowered", chpImage(SEL_RAISED, 0, 0, 0, -6), ATTR_SUBSCRIPT, 5, 240, 0},
        // What an exception longer than a CHP holds past it is not read.
        CharCase{"PastTheChp", chpImage(SEL_SIZE, 0, 30) + W2Bytes(20, 0xFF), 0, 5, 300, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(W2SprmTest, AColourPastTheTableChangesNothing) {
  CharProps c = runWith(chpImage(SEL_COLOR, 0, 0, 17 << 8), chpImage(SEL_COLOR, 0, 0, 12 << 8));
  EXPECT_EQ(c.color, 0xFF00FF);
}

// ---- Character sprms, through a piece's PRM.

struct PrmCharCase {
  const char* name;
  W2Bytes sprms;
  W2Bytes styleChpx;
  uint32_t attributes;
  int16_t font, size;
};

class W2PrmCharTest : public W2SprmTest, public ::testing::WithParamInterface<PrmCharCase> {};

TEST_P(W2PrmCharTest, ChangeTheRun) {
  CharProps c = prmWith(GetParam().sprms, GetParam().styleChpx);
  EXPECT_EQ(c.attributes, GetParam().attributes);
  EXPECT_EQ(c.font, GetParam().font);
  EXPECT_EQ(c.size, GetParam().size);
}

const W2Bytes BOLD_STYLE = chpImage(CHP_BOLD | CHP_ITALIC);

INSTANTIATE_TEST_SUITE_P(
    Cases, W2PrmCharTest,
    ::testing::Values(
        PrmCharCase{"BoldOn", sprm(60, {1}), {}, ATTR_BOLD, 5, 240},
        PrmCharCase{"BoldLikeTheStyle", sprm(60, {128}), BOLD_STYLE, ATTR_BOLD | ATTR_ITALIC, 5, 240},
        // The opposite of a bold style's bold.
        PrmCharCase{"BoldUnlikeTheStyle", sprm(60, {129}), BOLD_STYLE, ATTR_ITALIC, 5, 240},
        PrmCharCase{"AnyOtherOperandClears", sprm(61, {7}), BOLD_STYLE, ATTR_BOLD, 5, 240},
        PrmCharCase{"MoreToggles",
                    sprm(62, {1}) + sprm(63, {1}) + sprm(64, {1}) + sprm(65, {1}) + sprm(66, {1}) + sprm(67, {1}),
                    {},
                    ATTR_STRIKETHROUGH | ATTR_OUTLINE | ATTR_SMALL_CAPS | ATTR_CAPS | ATTR_HIDDEN,
                    5,
                    240},
        PrmCharCase{"ClearTheLowBits", sprm(57, {0}), BOLD_STYLE, 0, 5, 240},
        PrmCharCase{"TheStylesFlags", sprm(60, {1}) + sprm(58), BOLD_STYLE, ATTR_BOLD | ATTR_ITALIC, 5, 240},
        PrmCharCase{"Font", sprm16(68, 1), {}, 0, 4, 240},
        PrmCharCase{"SizeAndPosition", sprm(70, {30, 0, 6}), {}, ATTR_SUPERSCRIPT, 5, 300},
        PrmCharCase{"AZeroSizeIsNoChange", sprm(70, {0, 0, 0}), {}, 0, 5, 240},
        PrmCharCase{"Size", sprm(74, {16}), {}, 0, 5, 160},
        PrmCharCase{"Lowered", sprm(76, {0xFA}), {}, ATTR_SUBSCRIPT, 5, 240},
        PrmCharCase{"Underline", sprm(69, {3}), {}, ATTR_DOUBLE_UNDERLINE, 5, 240},
        // The majority reset gives back the style's value where the run has
        // the operand's: bold (as the operand) goes back to the style's plain,
        // italic (unlike it) stays.
        PrmCharCase{"Majority",
                    sprm(60, {1}) + sprm(61, {1}) + sprm(78, {8, 1, 0, 0, 0, 24, 0, 0, 0}),
                    {},
                    ATTR_ITALIC,
                    5,
                    240},
        PrmCharCase{"AShortMajorityComparesNothing", sprm(60, {1}) + sprm(78, {2, 1, 0}), {}, ATTR_BOLD, 5, 240},
        // Opcodes without a case have their operand passed over.
        PrmCharCase{"PassedOver", sprm(95, W2Bytes(12, 60)) + sprm(72, {60, 1}) + sprm(60, {1}), {}, ATTR_BOLD, 5, 240},
        // A section opcode where there is no section passes its operand.
        PrmCharCase{"ASectionOpcodeWithoutASep", sprm(137, {60}) + sprm(60, {1}), {}, ATTR_BOLD, 5, 240},
        // An opcode of no table is one byte.
        PrmCharCase{"OneByteOpcode", W2Bytes{200} + sprm(60, {1}), {}, ATTR_BOLD, 5, 240}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Paragraph sprms.

// Tab change A adding stops: its length, no deletions, the additions.
W2Bytes addTabs(const std::vector<int16_t>& positions, const W2Bytes& descriptors) {
  W2Bytes op = {0, 0, static_cast<uint8_t>(positions.size())};
  for (int16_t p : positions) wordPut16(&op, static_cast<uint16_t>(p));
  op.insert(op.end(), descriptors.begin(), descriptors.end());
  op[0] = static_cast<uint8_t>(op.size() - 1);
  return sprm(15, op);
}

TEST_F(W2SprmTest, ParagraphExceptionsThroughTheQuickPath) {
  ParaProps p = paraWith(sprm(5, {2}) + sprm16(16, 360) + sprm16(17, 720) + sprm16(19, -360) + sprm16(21, 120) +
                         sprm16(22, 240) + sprm16(20, -300));
  EXPECT_EQ(p.alignment, ALIGN_RIGHT);
  EXPECT_EQ(p.rightIndent, 360);
  EXPECT_EQ(p.leftIndent, 720);
  EXPECT_EQ(p.firstIndent, 360);
  EXPECT_EQ(p.spaceBefore, 120);
  EXPECT_EQ(p.spaceAfter, 240);
  EXPECT_EQ(p.lineHeight, 300);
  // A first line left of the indent gets a stop at the indent.
  ASSERT_GE(p.tabCount, 1);
  EXPECT_EQ(p.tabs[0].position, 720);
  EXPECT_EQ(paraWith(sprm16(20, 480)).lineSpacing, 2000);
}

TEST_F(W2SprmTest, BorderWordsOfAParagraphExceptionButNotOfAPrm) {
  W2Bytes borders = sprm16(38, 0x0008) + sprm16(39, 0x0018) + sprm16(40, 0x0010) + sprm16(41, 0x000B);
  ParaProps p = paraWith(borders);
  EXPECT_EQ(std::vector<int>(p.borders.kinds, p.borders.kinds + 4), (std::vector<int>{1, 2, 5, 6}));
  EXPECT_EQ(p.borders.sides, 15);
  ParaProps q = paraPrmWith(borders);
  EXPECT_EQ(q.borders.sides, 0);
}

TEST_F(W2SprmTest, TabStopsWithTheirKindsAndLeaders) {
  // Add 1000 left with dots, 2000 centre, 3000 right with hyphens, 4000
  // decimal with a line, 5000 bar (as left) and 6000 of kind 5 (not sent).
  ParaProps p = paraWith(addTabs({1000, 2000, 3000, 4000, 5000, 6000}, {0x08, 0x01, 0x12, 0x1B, 0x04, 0x05}));
  std::vector<std::string> tabs;
  for (int i = 0; i < p.tabCount; ++i)
    tabs.push_back(std::to_string(p.tabs[i].position) + "/" + std::to_string(p.tabs[i].kind) + "/" +
                   std::to_string(p.tabs[i].leader));
  // Default stops follow from 6000 on.
  EXPECT_EQ(std::vector<std::string>(tabs.begin(), tabs.begin() + 6),
            (std::vector<std::string>{"1000/1/46", "2000/2/0", "3000/3/45", "4000/4/95", "5000/1/0", "6480/1/0"}));
}

TEST_F(W2SprmTest, DefaultStopsFillTheTextWidthByTheDocumentsWidth) {
  W2File f;
  f.text = "A word here\r\n";
  f.tabWidth = 0;
  f.sections = {{13, sprm16(139, 8640 + 3600), true}};
  ParaProps p = inForceAt<ParaProps>(convertWhole(f).records, "word", REC_PARA_PROPS);
  std::vector<int> stops;
  for (int i = 0; i < p.tabCount; ++i) stops.push_back(p.tabs[i].position);
  EXPECT_EQ(stops, (std::vector<int>{720, 1440, 2160, 2880, 3600, 4320, 5040, 5760, 6480, 7200, 7920}));
}

TEST_F(W2SprmTest, FullParagraphSprmsThroughAPrm) {
  ParaProps p = paraPrmWith(sprm16(17, 500) + sprm16(18, 220) + sprm(5, {3}));
  EXPECT_EQ(p.leftIndent, 720);
  EXPECT_EQ(p.alignment, ALIGN_JUSTIFY);
  // Moving the indent left of the margin stops at the margin.
  EXPECT_EQ(paraPrmWith(sprm16(17, 100) + sprm16(18, -500)).leftIndent, 0);
  // Tab changes with tolerances: 1000 goes for 990 within 20.
  ParaProps t = paraPrmWith(addTabs({1000, 2000}, {0, 0}) + sprm(23, {6, 1, 0xDE, 0x03, 20, 0, 0}));
  EXPECT_EQ(t.tabs[0].position, 2000);
}

// ---- Section sprms, through a section's exception.

TEST_F(W2SprmTest, SectionExceptionsSetThePage) {
  W2File f;
  f.text = "Text\r\n";
  f.sections = {{6,
                 sprm(117, {0}) + sprm16(139, 15840) + sprm16(140, 12240) + sprm16(141, 720) + sprm16(142, 1080) +
                     sprm16(143, 360) + sprm16(144, 540) + sprm16(145, 90) + sprm(137, {1}),
                 true}};
  W2Result r = convertWhole(f);
  EXPECT_EQ(linesWith(r, "REC_PAGE_SETUP"),
            (std::vector<std::string>{"REC_PAGE_SETUP width=15840 height=12240 top=360 left=720 bottom=540 right=1080 "
                                      "gutter=90 flags=0x8002"}));
}

// ---- Table sprms, on a row's TAP directly.

Wfw2Tap tapAfter(const W2Bytes& sprms, bool quick = false) {
  Wfw2Tap tap;
  Wfw2Pap pap;
  if (quick) {
    W2Bytes papx = W2Bytes(7, 0) + sprms;
    wfw2ApplyPapx(&pap, &tap, papx.data(), static_cast<int32_t>(papx.size()));
  } else {
    wfw2ApplySprms(sprms.data(), static_cast<int32_t>(sprms.size()), nullptr, nullptr, &tap, nullptr);
  }
  return tap;
}

// A row of n cells 1000 wide from 0, without descriptors or with them.
W2Bytes rowDefinition(int n, bool descriptors) {
  W2Bytes op = {0, 0, static_cast<uint8_t>(n)};
  for (int i = 0; i <= n; ++i) wordPut16(&op, static_cast<uint32_t>(1000 * i));
  if (descriptors) op.insert(op.end(), static_cast<size_t>(10 * n), 0);
  putLe16(op.data(), static_cast<uint16_t>(op.size()));
  return sprm(154, op);
}

std::vector<int> boundaries(const Wfw2Tap& t) {
  return std::vector<int>(t.boundaries, t.boundaries + std::clamp<int>(t.cellCount, 0, 32) + 1);
}

TEST(W2TableSprms, TheRowDefinitionCopiesItsBoundariesWhenCellsFollowOrOnTheQuickPath) {
  EXPECT_EQ(boundaries(tapAfter(rowDefinition(2, true))), (std::vector<int>{0, 1000, 2000}));
  EXPECT_EQ(boundaries(tapAfter(rowDefinition(2, false))), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(boundaries(tapAfter(rowDefinition(2, false), true)), (std::vector<int>{0, 1000, 2000}));
}

TEST(W2TableSprms, EachOpcodeOnATwoCellRow) {
  W2Bytes row = rowDefinition(2, true);
  EXPECT_EQ(tapAfter(row + sprm16(146, 0x0102)).justification, 2);
  Wfw2Tap gap = tapAfter(row + sprm16(148, 100));
  EXPECT_EQ(gap.halfGap, 100);
  EXPECT_EQ(boundaries(gap), (std::vector<int>{-100, 1000, 2000}));
  // The left edge moves every boundary by one amount.
  EXPECT_EQ(boundaries(tapAfter(row + sprm16(147, 500))), (std::vector<int>{500, 1500, 2500}));
  Wfw2Tap borders = tapAfter(row + sprm(157, {1, 2, 0x0A, 0x08, 0}));
  EXPECT_EQ(borders.cells[1].borders[SIDE_LEFT], 8);
  EXPECT_EQ(borders.cells[1].borders[SIDE_RIGHT], 8);
  EXPECT_EQ(borders.cells[1].borders[SIDE_TOP], 0);
  EXPECT_EQ(borders.cells[0].borders[SIDE_LEFT], 0);
  // Two cells of 500 go in at cell 1; then the first cell goes.
  EXPECT_EQ(boundaries(tapAfter(row + sprm(158, {1, 2, 0xF4, 0x01}))), (std::vector<int>{0, 1000, 1500, 2000, 3000}));
  EXPECT_EQ(boundaries(tapAfter(row + sprm(159, {0, 1}))), (std::vector<int>{1000, 2000}));
  EXPECT_EQ(boundaries(tapAfter(row + sprm(160, {0, 1, 0xF4, 0x01}))), (std::vector<int>{0, 500, 1500}));
  Wfw2Tap merged = tapAfter(row + sprm(161, {0, 2}));
  EXPECT_EQ(merged.cells[0].flags, TC_MERGE_FIRST);
  EXPECT_EQ(merged.cells[1].flags, TC_MERGE_REST);
  EXPECT_EQ(tapAfter(row + sprm(161, {0, 2}) + sprm(162, {0, 2})).cells[0].flags, 0);
  EXPECT_EQ(tapAfter(row + sprm(165, {1, 2, 0x88, 0x13})).shading[1], 5000);
  Wfw2Tap shaded = tapAfter(sprm(155, {7, 0, 2, 0x10, 0x27, 0x20, 0x4E}), true);
  EXPECT_EQ(shaded.cellCount, 2);
  EXPECT_EQ(shaded.shading[1], 20000);
}

// Cell indexes and counts past the row's 32 cells are cut to them.
TEST(W2TableSprms, IndexesPast32AreCut) {
  Wfw2Tap wide = tapAfter(rowDefinition(40, true));
  EXPECT_EQ(wide.cellCount, 32);
  W2Bytes row = rowDefinition(32, true);
  for (const W2Bytes& op :
       {sprm(157, {30, 255, 0x0F, 0x08, 0}), sprm(163, {200, 255, 0x0F, 0x08, 0}), sprm(161, {250, 255}),
        sprm(162, {0, 255}), sprm(165, {0, 255, 1, 0}), sprm(158, {255, 255, 10, 0}), sprm(159, {40, 255}),
        sprm(160, {31, 255, 10, 0}), sprm(155, {7, 0, 255, 1, 0})}) {
    Wfw2Tap t = tapAfter(row + op, op[0] == 155);
    EXPECT_LE(t.cellCount, 32) << int(op[0]);
  }
  EXPECT_EQ(tapAfter(row + sprm(157, {30, 255, 0x0F, 0x08, 0})).cells[31].borders[SIDE_TOP], 8);
  EXPECT_EQ(tapAfter(row + sprm(158, {0, 5, 10, 0})).cellCount, 32);
}

// The quick path's length is the exception's: an operand past it ends the walk.
TEST(W2TableSprms, AnOperandPastTheExceptionIsNotRead) {
  Wfw2Pap pap;
  for (size_t cut = 7; cut <= 10; ++cut) {
    W2Bytes papx = W2Bytes(7, 0) + sprm16(17, 720);
    papx.resize(cut);
    std::vector<uint8_t> exact(papx.begin(), papx.end());
    wfw2ApplyPapx(&pap, nullptr, exact.data(), static_cast<int32_t>(exact.size()));
    EXPECT_EQ(pap.left, cut == 10 ? 720 : 0) << cut;
  }
}

}  // namespace
