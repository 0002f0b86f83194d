#include "framework/common/fileobj.h"
#include "lotw3_fixture.h"

namespace {

// One entry of a format-run record.
std::string entry(uint8_t c0, uint8_t c1 = 0, uint8_t c2 = 0x50, uint8_t c3 = 0) { return bytes({c0, c1, c2, c3}); }

struct Look {
  int16_t format, decimals, alignment, locked, style, fontSize;
  uint32_t color;
  uint8_t borders[4];
  int16_t shading;
};

}  // namespace

class Lotw3Formats : public Lotw3 {
 protected:
  // Each cell's look as READ_NEXT leaves it in the block.
  std::vector<Look> looks(const std::string& sheet, const std::string& fm3) {
    put("f.wk3", sheet);
    if (!fm3.empty()) put("f.fm3", fm3);
    OwnedFile source(fileFromPath("D:\\f.wk3"));
    SheetReaderSession reader(rdr(), source.get());
    EXPECT_EQ(reader.begin(), 0);
    std::vector<Look> out;
    while (reader.next() > 0) {
      const CellBlock* b = reader.block();
      out.push_back({b->format,
                     b->decimals,
                     b->alignment,
                     b->locked,
                     b->style,
                     b->fontSize,
                     b->color,
                     {b->borderLeft, b->borderRight, b->borderTop, b->borderBottom},
                     b->shading});
    }
    return out;
  }
};

TEST_F(Lotw3Formats, RunsOfTheFm3) {
  Wk3Builder b;
  for (int c = 0; c < 10; ++c) b.number(0, c, c);
  b.number(1, 0, 1).number(1, 1, 1).number(2, 0, 1).number(0, 0, 5, 1);
  std::string fm3 = Fm3Builder()
                        .record(188, std::string(4, '\0') + bytes({0x10, 0x04, 0x18, 0x00}) + std::string(24, '\0'))
                        .row(0, 14,
                             {fm3Run(0x08, 0, 0, 0, 2), fm3Run(0x10, 0, 0, 0, 0), fm3Run(0, 0, 0, 0, 4),
                              fm3Run(0x20, 4, 0x08, 0x1B, 0)})
                        .row(1, 20, {fm3Run(0xF9, 0xFF, 0xFF, 0xFF, 0)})
                        .sheet(1)
                        .row(0, 14, {fm3Run(0x40, 0, 0, 0, 255)})
                        .end();
  std::vector<Look> l = looks(b.end(), fm3);
  ASSERT_EQ(l.size(), 14u);
  const int16_t styles[] = {1, 1, 1, 2, 0, 0, 0, 0, 0, 4};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(l[c].style, styles[c]) << c;
  EXPECT_EQ(l[9].color, 0xFF0000u);
  EXPECT_EQ(l[9].shading, 1);
  EXPECT_EQ((std::vector<int>(l[9].borders, l[9].borders + 4)), (std::vector<int>{2, 5, 1, 0}));
  // F9 FF FF FF: entry 1 of the named formats, italic, colour 4, shaded.
  EXPECT_EQ(l[10].style, 2);
  EXPECT_EQ(l[10].color, 0xFF0000u);
  EXPECT_EQ(l[10].shading, 1);
  EXPECT_EQ(l[11].style, 0);  // beyond the row's runs
  EXPECT_EQ(l[12].style, 0);  // a row without a record
  EXPECT_EQ(l[13].style, 4);  // sheet 1's own row 0
}

TEST_F(Lotw3Formats, FormatRunsOfTheSheet) {
  Wk3Builder b;
  b.formatRuns(0, entry(0x22) + entry(0x71) + entry(0x72) + entry(0x7F) + entry(0xA2) + entry(0x00, 0, 0x50, 0x11) +
                      entry(0x00, 0, 0x50, 0x01) + entry(0x00, 0, 0x50, 0x10) + entry(0x13, 0, 0xB0, 0x80) + "\x01");
  b.formatRuns(0, entry(0x00), 0, 1);  // byte 1 set: not this layout
  // Labels of the vertical bar keep the alignment of their entries.
  for (int c = 0; c < 11; ++c) {
    if (c >= 5 && c <= 7)
      b.label(0, c, "kept", '|');
    else if (c == 10)
      b.label(0, c, "plain", '|');
    else
      b.number(0, c, c);
  }
  std::vector<Look> l = looks(b.end(), {});
  ASSERT_EQ(l.size(), 11u);
  const int16_t formats[] = {3, 17, 18, 17, 3, 1, 1, 1, 2, 2, 17};
  const int16_t decimals[] = {2, 0, 0, 0, 2, 0, 0, 0, 3, 3, 0};
  for (int c = 0; c < 11; ++c) {
    if (c >= 5 && c <= 7) continue;  // labels carry no format
    EXPECT_EQ(l[c].format, formats[c]) << c;
    EXPECT_EQ(l[c].decimals, decimals[c]) << c;
  }
  EXPECT_EQ(l[4].locked, 1);
  EXPECT_EQ(l[0].locked, 0);
  EXPECT_EQ(l[5].alignment, 3);
  EXPECT_EQ(l[6].alignment, 1);
  EXPECT_EQ(l[7].alignment, 2);
  // The repeated entry covers two columns, in 480 twips; beyond the
  // entries, the plain look.
  EXPECT_EQ(l[8].fontSize, 480);
  EXPECT_EQ(l[9].fontSize, 480);
  EXPECT_EQ(l[10].fontSize, 200);
  EXPECT_EQ(l[10].alignment, 1);
}

TEST_F(Lotw3Formats, StylesNamedByTheFormatRuns) {
  // Style 3 (named, 0x5003) with a top border and the font style 4; font
  // style 4: 12 points (384 / 32), bold and italic, centred.
  std::string named = word(4050) + word(0x5003) + word(0) + word(1) + word(0) + word(0) + word(0) + word(0) + word(4);
  std::string font = word(4050) + word(4) + word(0) + word(0) + word(384) + word(0) + word(0) + word(0x2003) + word(0);
  uint32_t styleEntry = 3u << 14 | 0x40u << 24;
  std::string e = bytes({static_cast<int>(styleEntry & 0xFF), static_cast<int>(styleEntry >> 8 & 0xFF),
                         static_cast<int>(styleEntry >> 16 & 0xFF), static_cast<int>(styleEntry >> 24)});
  Wk3Builder b;
  b.style(named).style(font).style(word(4060) + "\x05" + std::string(5, '\0') + std::string(300, 'F'));
  b.formatRuns(0, e).label(0, 0, "styled", '|');
  // Without a .FM3 no style is applied, and every cell says so.
  listen();
  std::vector<Look> l = looks(b.end(), {});
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].style, 0);
  int lost = 0;
  for (const std::string& m : sheetMessages()) lost += m == "Warning: Formating lost or Macintosh file\r";
  EXPECT_EQ(lost, 1);
  // With one, the style gives the size; the .FM3 gives the rest.
  l = looks(b.end(), Fm3Builder().row(5, 14, {fm3Run(0, 0, 0, 0, 255)}).end());
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].fontSize, 240);
  EXPECT_EQ(l[0].style, 0);
  // An .FM3 without row formats leaves the styles to the sheet.
  l = looks(b.end(), Fm3Builder().end());
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].style, SS_STYLE_BOLD | SS_STYLE_ITALIC);
  EXPECT_EQ(l[0].alignment, SS_ALIGN_CENTER);
  EXPECT_EQ(l[0].borders[2], 1);
}

TEST_F(Lotw3Formats, AnFm3ThatDoesNotReadIsLeftAlone) {
  Wk3Builder b;
  b.number(0, 0, 1);
  const std::string bold = Fm3Builder().row(0, 14, {fm3Run(0x08, 0, 0, 0, 255)}).end();
  struct Case {
    const char* what;
    std::string fm3;
    int16_t style;
  };
  const Case cases[] = {
      {"whole", bold, 1},
      {"without its end record", bold.substr(0, bold.size() - 4), 1},
      {"cut in its row record", bold.substr(0, bold.size() - 6), 0},
      {"of another version", Fm3Builder(0x8006).row(0, 14, {fm3Run(0x08, 0, 0, 0, 255)}).end(), 0},
      {"a row record longer than the file",
       Fm3Builder().record(197, std::string(10, '\x08')).bytes() + "\xC5\x00\xFF\xFF", 0},
      {"28 bytes", std::string(28, '\0'), 0},
  };
  for (const Case& c : cases) {
    std::vector<Look> l = looks(b.end(), c.fm3);
    ASSERT_EQ(l.size(), 1u) << c.what;
    EXPECT_EQ(l[0].style, c.style) << c.what;
  }
}

// The sheet is whole without its .FM3: one cut short keeps the formats of
// the rows it holds whole, and says once that formatting was lost.
TEST_F(Lotw3Formats, AnFm3CutShortSaysFormattingWasLost) {
  Wk3Builder b;
  b.number(0, 0, 1).number(1, 0, 2);
  const std::string fm3 =
      Fm3Builder().row(0, 14, {fm3Run(0x08, 0, 0, 0, 255)}).row(1, 14, {fm3Run(0x10, 0, 0, 0, 255)}).end();
  struct Case {
    const char* what;
    std::string fm3;
    int16_t second;  // the second row's style
    int warnings;
  };
  const Case cases[] = {
      {"whole", fm3, SS_STYLE_ITALIC, 0},
      {"without its end record", fm3.substr(0, fm3.size() - 4), SS_STYLE_ITALIC, 1},
      {"cut in its second row record", fm3.substr(0, fm3.size() - 6), 0, 1},
  };
  for (const Case& c : cases) {
    listen();
    std::vector<Look> l = looks(b.end(), c.fm3);
    ASSERT_EQ(l.size(), 2u) << c.what;
    EXPECT_EQ(l[0].style, SS_STYLE_BOLD) << c.what;
    EXPECT_EQ(l[1].style, c.second) << c.what;
    int lost = 0;
    for (const std::string& m : sheetMessages()) lost += m == "Warning: Formating lost or Macintosh file\r";
    EXPECT_EQ(lost, c.warnings) << c.what;
  }
}

// Records of one row are taken in file order, whatever lies between them:
// the later one's run wins where it reaches, the earlier one's stays past it.
TEST_F(Lotw3Formats, TheRecordsOfOneRowAreTakenInFileOrder) {
  Wk3Builder b;
  b.number(0, 0, 1).number(0, 5, 1).number(1, 0, 1);
  std::string fm3 = Fm3Builder()
                        .row(0, 14, {fm3Run(0x08, 0, 0, 0, 9)})
                        .row(1, 14, {fm3Run(0x40, 0, 0, 0, 9)})
                        .row(0, 14, {fm3Run(0x10, 0, 0, 0, 1)})
                        .end();
  std::vector<Look> l = looks(b.end(), fm3);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].style, SS_STYLE_ITALIC);
  EXPECT_EQ(l[1].style, SS_STYLE_BOLD);
  EXPECT_EQ(l[2].style, SS_STYLE_UNDERLINE);
}

// The header pass reads no further than 64 MiB of an .FM3, as if it ended
// there: a row record past that gives nothing, one before it its run.
TEST_F(Lotw3Formats, AnFm3IsReadNoFurtherThanItsBound) {
  Wk3Builder b;
  b.number(0, 0, 1).number(1, 0, 1);
  Fm3Builder f;
  f.row(0, 14, {fm3Run(0x08, 0, 0, 0, 255)});
  const std::string filler = std::string(2000, '\0');
  while (f.bytes().size() < (size_t{64} << 20)) f.record(99, filler);
  std::vector<Look> l = looks(b.end(), f.row(1, 14, {fm3Run(0x10, 0, 0, 0, 255)}).end());
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].style, SS_STYLE_BOLD);
  EXPECT_EQ(l[1].style, 0);
}
