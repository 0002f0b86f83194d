#include <gtest/gtest.h>

#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_entry.h"

namespace {

class ConversionPathTest : public ::testing::Test {
 protected:
  void SetUp() override { convPathReset(t); }
  uint16_t kind(int s, int d) {
    return convPathFindKindById(t, static_cast<FormatId>(s), static_cast<FormatId>(d));
  }
  ConversionPathTable t;
};

TEST_F(ConversionPathTest, PairsFindTheKindOfTheFirstGroupThatHoldsThem) {
  struct Case {
    int source, dest;
    uint16_t kind;
  };
  const Case cases[] = {
      {207, 4, CONV_WP},        // RTF to Text (IBM PC)
      {3, 4, CONV_TEXT},        // a text pair is a text copy, never a conversion
      {3, 3, CONV_TEXT},
      {2, 5, CONV_TEXT},
      {226, 259, CONV_SS},      // Excel 4.0 to comma values as a spreadsheet
      {252, 277, CONV_DB},      // dBase III to comma values as a database
      {226, 277, 0},
      {251, 252, CONV_DB},
      {263, 1, CONV_AS_IS},     // Works Mac 2.0 DB: copied as is only
      {263, 244, 0},
      {222, 1, CONV_AS_IS},
      {1, 1, CONV_AS_IS},       // As Is reaches only itself
      {1, 207, 0},
      {299, 281, CONV_GRAPHICS},
      {217, 217, CONV_GRAPHICS},
      {264, 264, 0},            // Windows Bitmap is a graphics source only
      {311, 265, CONV_WP},      // ids without entries still stand in the table
      {309, 302, CONV_SS},
      {310, 308, CONV_DB},
      {0, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(kind(c.source, c.dest), c.kind) << c.source << " -> " << c.dest;
  for (int id = 2; id <= 5; ++id) EXPECT_EQ(kind(id, 1), CONV_AS_IS);
}

TEST_F(ConversionPathTest, DBaseIIIsNeverADestination) {
  for (int s : {244, 245, 246, 251, 252, 253, 254, 255}) EXPECT_EQ(kind(s, 251), 0) << s;
}

TEST_F(ConversionPathTest, AbsentEntriesFindNoPath) {
  FormatEntry a, b;
  a.id = 207;
  b.id = 4;
  EXPECT_EQ(convPathFindKind(t, &a, &b), CONV_WP);
  EXPECT_EQ(convPathFindKind(t, nullptr, &b), 0);
  EXPECT_EQ(convPathFindKind(t, &a, nullptr), 0);
}

TEST_F(ConversionPathTest, BlankingOneSideKeepsTheOtherAndTheCopyRoads) {
  EXPECT_EQ(convPathDropWpDest(t, 207), 1);
  EXPECT_EQ(convPathDropWpDest(t, 207), 0);  // already gone
  EXPECT_EQ(kind(201, 207), 0);
  EXPECT_EQ(kind(207, 201), CONV_WP);
  EXPECT_EQ(kind(207, 1), CONV_AS_IS);

  convPathDropWpSource(t, 4);
  EXPECT_EQ(kind(4, 207), 0);
  EXPECT_EQ(kind(4, 3), CONV_TEXT);  // the text group is never blanked
  EXPECT_EQ(kind(4, 1), CONV_AS_IS);
  EXPECT_EQ(kind(207, 4), CONV_WP);
}

TEST_F(ConversionPathTest, EachDropTouchesOnlyItsRoads) {
  // 254 stands in the database group on both sides; dropping it as a
  // spreadsheet/database source leaves it a destination.
  convPathDropSsdbSource(t, 254);
  EXPECT_EQ(kind(254, 252), 0);
  EXPECT_EQ(kind(252, 254), CONV_DB);
  EXPECT_EQ(convPathDropSsdbDest(t, 259), 1);
  EXPECT_EQ(kind(226, 259), 0);
  EXPECT_EQ(convPathDropSsdbDest(t, 259), 0);

  // 281 stands twice among the graphics destinations: both go.
  EXPECT_EQ(convPathDropGrDest(t, 281), 1);
  EXPECT_EQ(kind(299, 281), 0);
  convPathDropGrSource(t, 299);
  EXPECT_EQ(kind(299, 217), 0);
  EXPECT_EQ(kind(299, 1), CONV_AS_IS);
  EXPECT_EQ(convPathDropWpDest(t, 226), 0);  // not a word-processing id
  EXPECT_EQ(kind(230, 226), CONV_SS);
}

TEST_F(ConversionPathTest, BlankingKeepsTheTableShape) {
  for (int id : {2, 3, 4, 5, 103, 207, 226, 281, 1}) {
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
  EXPECT_EQ(kind(1, 1), CONV_AS_IS);
  EXPECT_EQ(kind(3, 4), CONV_TEXT);
}

}  // namespace
