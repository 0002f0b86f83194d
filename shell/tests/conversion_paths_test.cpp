#include <gtest/gtest.h>

#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_entry.h"

namespace {

class ConversionPathTest : public ::testing::Test {
 protected:
  void SetUp() override { convPathReset(t); }
  uint16_t kind(int s, int d) { return convPathFindKindById(t, static_cast<FormatId>(s), static_cast<FormatId>(d)); }
  ConversionPathTable t;
};

TEST_F(ConversionPathTest, PairsFindTheKindOfTheFirstGroupThatHoldsThem) {
  struct Case {
    int source, dest;
    uint16_t kind;
  };
  const Case cases[] = {
      {FMT_ID_RTF, FMT_ID_TEXT_PC, CONV_WP},
      {FMT_ID_TEXT_MAC, FMT_ID_TEXT_PC, CONV_TEXT},  // a text pair is a text copy, never a conversion
      {FMT_ID_TEXT_MAC, FMT_ID_TEXT_MAC, CONV_TEXT},
      {FMT_ID_TEXT, FMT_ID_TEXT_ANSI, CONV_TEXT},
      {FMT_ID_EXCEL_4, FMT_ID_CSV_SS, CONV_SS},
      {FMT_ID_DBASE_3, FMT_ID_CSV_DB, CONV_DB},
      {FMT_ID_EXCEL_4, FMT_ID_CSV_DB, 0},
      {FMT_ID_DBASE_2, FMT_ID_DBASE_3, CONV_DB},
      {FMT_ID_WORKS_MAC_2_DB, FMT_ID_AS_IS, CONV_AS_IS},  // copied as is only
      {FMT_ID_WORKS_MAC_2_DB, FMT_ID_WORKS_MAC_3_DB, 0},
      {FMT_ID_EXCEL_3, FMT_ID_AS_IS, CONV_AS_IS},
      {FMT_ID_AS_IS, FMT_ID_AS_IS, CONV_AS_IS},  // As Is reaches only itself
      {FMT_ID_AS_IS, FMT_ID_RTF, 0},
      {FMT_ID_PCX, 281, CONV_GRAPHICS},
      {FMT_ID_WMF, FMT_ID_WMF, CONV_GRAPHICS},
      {FMT_ID_BMP, FMT_ID_BMP, 0},  // Windows Bitmap is a graphics source only
      {311, 265, CONV_WP},          // ids without entries still stand in the table
      {309, 302, CONV_SS},
      {310, 308, CONV_DB},
      {0, FMT_ID_AS_IS, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(kind(c.source, c.dest), c.kind) << c.source << " -> " << c.dest;
  for (int id = FMT_ID_TEXT; id <= FMT_ID_TEXT_ANSI; ++id) EXPECT_EQ(kind(id, FMT_ID_AS_IS), CONV_AS_IS);
}

TEST_F(ConversionPathTest, DBaseIIIsNeverADestination) {
  for (int s : {FMT_ID_WORKS_MAC_3_DB, FMT_ID_WORKS_WIN_2_DB, FMT_ID_WORKS_WIN_3_DB, FMT_ID_DBASE_2, FMT_ID_DBASE_3,
                FMT_ID_DBASE_4, FMT_ID_FOXBASE, FMT_ID_DBASE_MAC})
    EXPECT_EQ(kind(s, FMT_ID_DBASE_2), 0) << s;
}

TEST_F(ConversionPathTest, AbsentEntriesFindNoPath) {
  FormatEntry a, b;
  a.id = FMT_ID_RTF;
  b.id = FMT_ID_TEXT_PC;
  EXPECT_EQ(convPathFindKind(t, &a, &b), CONV_WP);
  EXPECT_EQ(convPathFindKind(t, nullptr, &b), 0);
  EXPECT_EQ(convPathFindKind(t, &a, nullptr), 0);
}

TEST_F(ConversionPathTest, BlankingOneSideKeepsTheOtherAndTheCopyRoads) {
  EXPECT_EQ(convPathDropWpDest(t, FMT_ID_RTF), 1);
  EXPECT_EQ(convPathDropWpDest(t, FMT_ID_RTF), 0);  // already gone
  EXPECT_EQ(kind(FMT_ID_WORD_WIN_2, FMT_ID_RTF), 0);
  EXPECT_EQ(kind(FMT_ID_RTF, FMT_ID_WORD_WIN_2), CONV_WP);
  EXPECT_EQ(kind(FMT_ID_RTF, FMT_ID_AS_IS), CONV_AS_IS);

  convPathDropWpSource(t, FMT_ID_TEXT_PC);
  EXPECT_EQ(kind(FMT_ID_TEXT_PC, FMT_ID_RTF), 0);
  EXPECT_EQ(kind(FMT_ID_TEXT_PC, FMT_ID_TEXT_MAC), CONV_TEXT);  // the text group is never blanked
  EXPECT_EQ(kind(FMT_ID_TEXT_PC, FMT_ID_AS_IS), CONV_AS_IS);
  EXPECT_EQ(kind(FMT_ID_RTF, FMT_ID_TEXT_PC), CONV_WP);
}

TEST_F(ConversionPathTest, EachDropTouchesOnlyItsRoads) {
  // FoxBase stands in the database group on both sides; dropping it as a
  // spreadsheet/database source leaves it a destination.
  convPathDropSsdbSource(t, FMT_ID_FOXBASE);
  EXPECT_EQ(kind(FMT_ID_FOXBASE, FMT_ID_DBASE_3), 0);
  EXPECT_EQ(kind(FMT_ID_DBASE_3, FMT_ID_FOXBASE), CONV_DB);
  EXPECT_EQ(convPathDropSsdbDest(t, FMT_ID_CSV_SS), 1);
  EXPECT_EQ(kind(FMT_ID_EXCEL_4, FMT_ID_CSV_SS), 0);
  EXPECT_EQ(convPathDropSsdbDest(t, FMT_ID_CSV_SS), 0);

  // 281 stands twice among the graphics destinations: both go.
  EXPECT_EQ(convPathDropGrDest(t, 281), 1);
  EXPECT_EQ(kind(FMT_ID_PCX, 281), 0);
  convPathDropGrSource(t, FMT_ID_PCX);
  EXPECT_EQ(kind(FMT_ID_PCX, FMT_ID_WMF), 0);
  EXPECT_EQ(kind(FMT_ID_PCX, FMT_ID_AS_IS), CONV_AS_IS);
  EXPECT_EQ(convPathDropWpDest(t, FMT_ID_EXCEL_4), 0);  // not a word-processing id
  EXPECT_EQ(kind(FMT_ID_LOTUS_WKS, FMT_ID_EXCEL_4), CONV_SS);
}

TEST_F(ConversionPathTest, BlankingKeepsTheTableShape) {
  const int dropped[] = {FMT_ID_TEXT,       FMT_ID_TEXT_MAC, FMT_ID_TEXT_PC, FMT_ID_TEXT_ANSI,
                         FMT_ID_MACWRITE_2, FMT_ID_RTF,      FMT_ID_EXCEL_4, 281,
                         FMT_ID_AS_IS};
  for (int id : dropped) {
    convPathDropWpSource(t, static_cast<FormatId>(id));
    convPathDropWpDest(t, static_cast<FormatId>(id));
    convPathDropGrSource(t, static_cast<FormatId>(id));
    convPathDropGrDest(t, static_cast<FormatId>(id));
    convPathDropSsdbSource(t, static_cast<FormatId>(id));
    convPathDropSsdbDest(t, static_cast<FormatId>(id));
  }
  // The counts and kinds stand where they stood.
  const ConversionPathTable& initial = convPathInitial();
  size_t at = 0;
  int groups = 0;
  while (initial.words[at] != 0) {
    size_t n = initial.words[at], m = initial.words[at + 1 + n];
    EXPECT_EQ(t.words[at], n);
    EXPECT_EQ(t.words[at + 1 + n], m);
    EXPECT_EQ(t.words[at + 2 + n + m], initial.words[at + 2 + n + m]);
    at += n + m + 3;
    ++groups;
  }
  EXPECT_EQ(groups, 7);
  EXPECT_EQ(at, CONV_PATH_WORDS - 1);
  EXPECT_EQ(kind(FMT_ID_AS_IS, FMT_ID_AS_IS), CONV_AS_IS);
  EXPECT_EQ(kind(FMT_ID_TEXT_MAC, FMT_ID_TEXT_PC), CONV_TEXT);
}

}  // namespace
