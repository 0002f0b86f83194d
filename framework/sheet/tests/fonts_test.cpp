#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/sheet/fonts.h"
#include "platform/kernel/faults.h"

namespace {

struct BlockDeleter {
  void operator()(CellBlock* b) const { ssFreeCellBlock(b); }
};
using Block = std::unique_ptr<CellBlock, BlockDeleter>;

int16_t mappedOf(SizedHandle table, int index) {
  MemLock lock(table);
  return lock.as<FontTableEntry>()[index].mapped;
}

}  // namespace

TEST(Fonts, NamesCompareIgnoringCaseAndBlanks) {
  struct Case {
    const char* a;
    const char* b;
    int mode;
    int equal;
  };
  const Case cases[] = {
      {"Tms Rmn", "TMSRMN", 0, 1},
      {"Times", "Times New", 0, 0},
      {"Times", "Times New", 1, 1},
      {"helv", "Helv", 0, 1},
      {"Helv", "Helvetica", 0, 0},
      {"Helvetica", "Helv", 1, 0},
      {"", "", 0, 1},
      {"", "Arial", 1, 1},
      {"Arial ", "Arial", 0, 1},
      {"Arial", " Arial", 0, 1},
      {"Courier", "Courie", 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ssFontNameEqual(c.a, c.b, c.mode), c.equal) << c.a << " / " << c.b << " mode " << c.mode;
}

TEST(Fonts, ContainsLooksAtEveryPosition) {
  EXPECT_EQ(ssFontNameContains("Times New Roman", "Roman"), 1);
  EXPECT_EQ(ssFontNameContains("Times New Roman", "new"), 1);
  EXPECT_EQ(ssFontNameContains("Helv", "Helvetica"), 0);
  EXPECT_EQ(ssFontNameContains("Arial", "Courier"), 0);
}

TEST(Fonts, FindByIdAndByName) {
  Block b(ssNewCellBlock());
  ASSERT_NE(ssAddDestFont(b.get(), 7, "Arial"), 0);
  ASSERT_NE(ssAddDestFont(b.get(), 9, "Times New Roman"), 0);
  ASSERT_NE(ssAddDestFont(b.get(), 7, "Courier"), 0);
  EXPECT_EQ(ssFindFontById(7, b->destFonts), 0);
  EXPECT_EQ(ssFindFontById(9, b->destFonts), 1);
  EXPECT_EQ(ssFindFontById(8, b->destFonts), -1);
  EXPECT_EQ(ssFindFontById(0, 0), -1);
  EXPECT_EQ(ssFindFontByName("COURIER", b->destFonts), 2);       // equal wins over contains
  EXPECT_EQ(ssFindFontByName("Times", b->destFonts), 1);         // contained in a name
  EXPECT_EQ(ssFindFontByName("Arial Narrow", b->destFonts), 0);  // contains a name
  EXPECT_EQ(ssFindFontByName("Symbol", b->destFonts), -1);
}

TEST(Fonts, MappingByNameIsKeptInBothTables) {
  Block b(ssNewCellBlock());
  ssAddSourceFont(b.get(), 4, "arial");
  ssAddDestFont(b.get(), 12, "Arial");
  EXPECT_EQ(ssMapFont(b.get(), 4), 12);
  EXPECT_EQ(mappedOf(b->sourceFonts, 0), 12);
  EXPECT_EQ(mappedOf(b->destFonts, 0), 4);
  EXPECT_EQ(ssMapFont(b.get(), 4), 12);  // from the kept mapping
}

TEST(Fonts, FamiliesMapOldNamesOntoNewOnes) {
  Block b(ssNewCellBlock());
  ssAddSourceFont(b.get(), 0, "Courier");
  ssAddSourceFont(b.get(), 1, "Tms Rmn");
  ssAddSourceFont(b.get(), 2, "Helv");
  ssAddDestFont(b.get(), 20, "Times");
  ssAddDestFont(b.get(), 21, "Helvetica");
  EXPECT_EQ(ssMapFont(b.get(), 1), 20);
  EXPECT_EQ(mappedOf(b->sourceFonts, 1), 20);
  EXPECT_EQ(ssMapFont(b.get(), 2), 21);
}

TEST(Fonts, AnUnmatchedFontFallsBackToSourceFontZero) {
  Block b(ssNewCellBlock());
  ssAddSourceFont(b.get(), 0, "Geneva");
  ssAddSourceFont(b.get(), 5, "Zapf Dingbats");
  ssAddDestFont(b.get(), 3, "Geneva");
  EXPECT_EQ(ssMapFont(b.get(), 5), 3);
  EXPECT_EQ(mappedOf(b->sourceFonts, 1), -1);  // the fallback is not stored

  Block c(ssNewCellBlock());
  ssAddSourceFont(c.get(), 0, "Chicago");
  ssAddDestFont(c.get(), 3, "Arial");
  EXPECT_EQ(ssMapFont(c.get(), 0), 0);
  EXPECT_EQ(ssMapFont(c.get(), 99), 0);  // not in the source table
}

TEST(Fonts, AKeptMappingIsTheMappingUntilATableGrows) {
  Block b(ssNewCellBlock());
  SsFontMemo memo{};
  ssAddSourceFont(b.get(), 5, "Zapf Dingbats");
  ssAddDestFont(b.get(), 3, "Arial");
  EXPECT_EQ(ssMapFontKept(b.get(), &memo, 5), 0);  // no match, no source font 0
  EXPECT_EQ(ssMapFontKept(b.get(), &memo, 5), 0);
  // A source font 0 now gives the fallback a mapping.
  ssAddSourceFont(b.get(), 0, "Geneva");
  ssAddDestFont(b.get(), 4, "Geneva");
  EXPECT_EQ(ssMapFontKept(b.get(), &memo, 5), 4);
  EXPECT_EQ(mappedOf(b->sourceFonts, 0), -1);  // the fallback is still not stored
  EXPECT_EQ(ssMapFontKept(b.get(), &memo, 0), 4);
  ssAddSourceFont(b.get(), 6, "arial");
  EXPECT_EQ(ssMapFontKept(b.get(), &memo, 6), 3);
  EXPECT_EQ(ssMapFontKept(b.get(), &memo, 99), 0);  // not in the source table
  // Another block with the same fonts is mapped afresh.
  Block c(ssNewCellBlock());
  ssAddSourceFont(c.get(), 6, "arial");
  ssAddDestFont(c.get(), 8, "Arial");
  EXPECT_EQ(ssMapFontKept(c.get(), &memo, 6), 8);
}

TEST(Fonts, DestinationNames) {
  Block b(ssNewCellBlock());
  ssAddDestFont(b.get(), 3, std::string(200, 'n').c_str());  // cut to 127
  char out[256] = "stale";
  ssDestFontName(b.get(), 3, out, sizeof out);
  EXPECT_EQ(std::string(out), std::string(127, 'n'));
  char small[8];
  ssDestFontName(b.get(), 3, small, sizeof small);
  EXPECT_STREQ(small, "nnnnnnn");
  ssDestFontName(b.get(), 4, out, sizeof out);
  EXPECT_STREQ(out, "");
}

TEST(Fonts, AFullTableRefusesAndStaysAsItWas) {
  Block b(ssNewCellBlock());
  SizedHandle table = 0;
  int added = 0;
  while ((table = ssAddSourceFont(b.get(), static_cast<int16_t>(added), "F")) != 0) ++added;
  EXPECT_EQ(added, MEM_MAX_APPENDED / static_cast<int>(sizeof(FontTableEntry)));
  EXPECT_EQ(memSize(b->sourceFonts), added * sizeof(FontTableEntry));
  kern::faults().allocsLeft = 0;
  Block c(ssNewCellBlock());
  kern::clearFaults();
  EXPECT_EQ(c, nullptr);
}
