#include "framework/sheet/fonts.h"
#include "qpro_fixture.h"

namespace {

const std::vector<std::vector<uint16_t>> FONTS = {
    {0x0000, 0x17C1, 12, 0},  {0x0001, 0x34E0, 14, 1}, {0x0002, 0x58E2, 10, 4}, {0x0008, 0x17E1, 10, 0},
    {0x0600, 0x3440, 24, 15}, {0, 0x1234, 10, 0},      {0, 0x17C1, 12, 0},      {0, 0x17C1, 12, 0},
};

}  // namespace

TEST_F(Qpro, AttributeWordsGiveBordersShadingAlignmentAndFonts) {
  std::string sheet = Wq1Builder()
                          .range(0, 5)
                          .fonts(FONTS)
                          .styles({{3, 0x0003, 0x5740, 20, 2}})
                          .extents(150, {{0, 0, 5}})
                          .extents(156, {{0, 0, 5}})
                          .number(0, 0, 1)
                          .number(1, 0, 2)
                          .label(2, 0, "a", '"')
                          .number(3, 0, 4)
                          .number(4, 0, 5)
                          .number(5, 0, 6)
                          .attribute(0, 0, 0x0001 | 2 << 2 | 1 << 4 | 3 << 6 | 1 << 10)  // font 1
                          .attribute(1, 0, 3 | 3 << 4 | 2 << 6 | 0x8000 | 3 << 8)        // style 3
                          .attribute(2, 0, 0)                                            // font 0, alignment kept
                          .attribute(3, 0, 4 << 10)
                          .attribute(4, 0, 3 << 10)
                          .end();
  Cells cells = read(sheet);
  ASSERT_EQ(cells.size(), 6u);
  // Borders top 1 and left 2, shading 50, centred, font 1: bold, red.
  EXPECT_EQ(cells[0].borders[2], 1);
  EXPECT_EQ(cells[0].borders[0], 2);
  EXPECT_EQ(cells[0].alignment, SS_ALIGN_CENTER);
  EXPECT_EQ(cells[0].style, SS_STYLE_BOLD);
  EXPECT_EQ(cells[0].color, 0x0000FFu);
  // Top border 3 is the double line (5); style 3: bold and italic, green.
  EXPECT_EQ(cells[1].borders[2], 5);
  EXPECT_EQ(cells[1].alignment, SS_ALIGN_RIGHT);
  EXPECT_EQ(cells[1].style, SS_STYLE_BOLD | SS_STYLE_ITALIC);
  EXPECT_EQ(cells[1].color, 0x00FF00u);
  EXPECT_EQ(cells[2].alignment, SS_ALIGN_RIGHT);  // the label's own prefix
  EXPECT_EQ(cells[3].style, SS_STYLE_OUTLINE | SS_STYLE_SHADOW);
  EXPECT_EQ(cells[3].color, 0xFFFFFFu);
  EXPECT_EQ(cells[4].style, SS_STYLE_UNDERLINE);
  // No attribute word: the sheet's look.
  EXPECT_EQ(cells[5].style, 0);
  EXPECT_EQ(cells[5].color, 0u);
  EXPECT_EQ(cells[5].alignment, 0);
  for (uint8_t b : cells[5].borders) EXPECT_EQ(b, 0);
  // The fonts' typefaces join the source fonts by name, each once.
  OwnedFile source(newFile("fonts.wq1", sheet));
  SheetReaderSession reader(rdr(), source.get());
  ASSERT_EQ(reader.begin(), 0);
  SizedHandle fonts = reader.block()->sourceFonts;
  std::vector<std::string> names;
  MemLock table(fonts);
  for (int i = 0; i < memSize(fonts) / static_cast<int>(sizeof(FontTableEntry)); ++i)
    names.push_back(table.as<FontTableEntry>()[i].name);
  EXPECT_EQ(names, (std::vector<std::string>{"Courier", "Swiss - SC", "Dutch", "Roman", "Script"}));
}

TEST_F(Qpro, AWordIsAppliedToOneCellAndABorderCellIsABlank) {
  Cells cells = read(Wq1Builder()
                         .range(1, 3)
                         .extents(156, {{0, 0, 3}})
                         .number(0, 0, 1)
                         .number(0, 0, 9)           // a second record of the cell: dropped
                         .attribute(0, 0, 1 << 10)  // and the word for the first
                         .attribute(2, 0, 0x0002)   // a border alone: a blank cell
                         .end());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], Cell::number(0, 0, 1));
  EXPECT_EQ(cells[1], Cell::blank(2, 0));
  EXPECT_EQ(cells[1].borders[2], 2);
}

TEST_F(Qpro, AttributeWordsOutsideTheirColumnsBlockAreDropped) {
  Cells cells = read(Wq1Builder()
                         .range(1, 9)
                         .extents(156, {{0, 2, 3}, {1, 0, 0}})
                         .number(0, 0, 1)
                         .number(9, 0, 2)
                         .number(9, 1, 3)
                         .attribute(0, 0, 1)  // above the block's rows
                         .attribute(9, 0, 1)  // below them
                         .attribute(9, 1, 1)  // below, in a column whose block grew
                         .extents(156, {{1, 0, 9}})
                         .end());
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].borders[2], 0);
  EXPECT_EQ(cells[1].borders[2], 0);
  EXPECT_EQ(cells[2].borders[2], 0);
  // A column without a block gets one for its word.
  cells = read(Wq1Builder().range(3, 3).extents(156, {{0, 0, 1}}).number(2, 3, 1).attribute(2, 3, 2).end());
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].borders[2], 2);
}

// A formula whose text result comes in the STRING after it is one cell,
// with the look its attribute word gives; so it is when written again and
// read back.
TEST_F(Qpro, AFormulaWithATextResultKeepsItsAttributeWord) {
  std::string sheet = Wq1Builder()
                          .range(0, 2)
                          .fonts(FONTS)
                          .extents(150, {{0, 0, 2}})
                          .extents(156, {{0, 0, 2}})
                          .formulaBits(0, 0, 0x7FF0000000000001ull, std::string("\x06\x02hi\x03", 5))
                          .string(0, 0, "hi")
                          .formula(1, 0, 2.0, std::string("\x05\x02\x00\x03", 4))
                          .string(1, 0, "2")  // a value, and then its text
                          .formulaBits(2, 0, 0x7FF0000000000001ull, std::string("\x06\x01x\x03", 4))
                          .string(2, 0, "x")
                          .attribute(0, 0, 0x0001 | 2 << 2 | 1 << 4 | 3 << 6 | 1 << 10)  // font 1
                          .attribute(1, 0, 0x0002 | 2 << 6 | 4 << 10)                    // font 4
                          .end();
  auto expectLooks = [](const Cells& cells, const char* what) {
    ASSERT_EQ(cells.size(), 3u) << what;
    for (const Cell& c : cells) EXPECT_EQ(c.kind, CELL_FORMULA_TEXT) << what << " " << c;
    EXPECT_EQ(cells[0].text, "hi") << what;
    // Borders top 1 and left 2, centred, font 1: bold, red.
    EXPECT_EQ(cells[0].borders[2], 1) << what;
    EXPECT_EQ(cells[0].borders[0], 2) << what;
    EXPECT_EQ(cells[0].alignment, SS_ALIGN_CENTER) << what;
    EXPECT_EQ(cells[0].style, SS_STYLE_BOLD) << what;
    EXPECT_EQ(cells[0].color, 0x0000FFu) << what;
    // Top border 2, right-aligned, font 4: outline and shadow, white.
    EXPECT_EQ(cells[1].borders[2], 2) << what;
    EXPECT_EQ(cells[1].alignment, SS_ALIGN_RIGHT) << what;
    EXPECT_EQ(cells[1].style, SS_STYLE_OUTLINE | SS_STYLE_SHADOW) << what;
    EXPECT_EQ(cells[1].color, 0xFFFFFFu) << what;
    // No word: the sheet's look.
    EXPECT_EQ(cells[2].style, 0) << what;
    EXPECT_EQ(cells[2].alignment, 0) << what;
    for (uint8_t b : cells[2].borders) EXPECT_EQ(b, 0) << what;
  };
  Cells cells = read(sheet);
  expectLooks(cells, "read");
  writeHost("back.wq1", write(cells, nullptr, sized(1, 3)));
  expectLooks(readFile("back.wq1", 0), "written and read back");
}
