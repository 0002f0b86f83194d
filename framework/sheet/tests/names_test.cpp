/*
 * Checks the helpers that build short texts for sheets: cell addresses, DOS output names,
 * extensions taken from a path, and length-prefixed strings. Most tests run a table of inputs
 * against exact results. ssBuildDosName writes to a separate buffer, while ssOutputName changes
 * the path in place and so must leave it whole when it fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/sheet/handlers.h"
#include "framework/sheet/names.h"

TEST(Names, CellAddresses) {
  std::unique_ptr<CellBlock, void (*)(CellBlock*)> b(ssNewCellBlock(), ssFreeCellBlock);
  struct Case {
    int16_t column, row;
    const char* text;
  };
  const Case cases[] = {{0, 0, "A1"},    {25, 9, "Z10"}, {26, 0, "AA1"},
                        {51, 0, "AZ1"},  {52, 0, "BA1"}, {255, 8191, "IV8192"},
                        {701, 0, "ZZ1"}, {-1, 0, "A1"},  {32767, 32766, "ZZ32767"}};
  for (const Case& c : cases) {
    b->column = c.column;
    b->row = c.row;
    char out[SS_ADDRESS_SIZE];
    ssCellAddress(b.get(), out);
    EXPECT_STREQ(out, c.text) << c.column << "," << c.row;
  }
}

TEST(Names, DosNames) {
  struct Case {
    const char* path;
    const char* extension;
    const char* result;
  };
  // The name is cut to eight characters before unwanted ones are dropped: "my-budget" becomes
  // "my-budge", then "mybudge". It ends at its first dot, and if nothing is left it becomes
  // UNTITLED. An empty extension adds no dot.
  const Case cases[] = {
      {"C:\\DATA\\my-budget.wk1", "XLS", "C:\\DATA\\mybudge.XLS"},
      {"C:\\DATA\\REPORT.WK1", "CSV", "C:\\DATA\\REPORT.CSV"},
      {"C:\\DATA\\a.b.c", "CSV", "C:\\DATA\\a.CSV"},
      {"C:\\DATA\\.hidden", "CSV", "C:\\DATA\\UNTITLED.CSV"},
      {"C:\\DATA\\..x", "CSV", "C:\\DATA\\UNTITLED.CSV"},
      {"C:\\DATA\\\xE9t\xE9.txt", "CSV", "C:\\DATA\\iti.CSV"},  // bit 7 cleared
      {"C:\\DATA\\---.wk1", "XLS", "C:\\DATA\\UNTITLED.XLS"},
      {"D:BOOK", "", "D:BOOK"},
      {"plain", "TAB", "plain.TAB"},
      {"C:\\A\\verylongname.wk3", "WK3", "C:\\A\\verylong.WK3"},
  };
  for (const Case& c : cases) {
    char out[256];
    ASSERT_EQ(ssBuildDosName(out, sizeof out, c.path, c.extension), 0) << c.path;
    EXPECT_STREQ(out, c.result) << c.path;
  }
}

TEST(Names, ANameThatWouldNotFitLeavesThePathAsItWas) {
  // The path is 253 characters long; with ".CSV" it would need 257, more than the 256-byte buffer
  // holds.
  std::string dir = "C:\\" + std::string(248, 'd') + "\\";
  char path[256];
  std::snprintf(path, sizeof path, "%sa", dir.c_str());
  std::string before = path;
  EXPECT_EQ(ssOutputName(path, "CSV", " (CSV)"), ERR_IO);
  EXPECT_EQ(std::string(path), before);
  char fits[256] = "C:\\DATA\\REPORT.WK1";
  EXPECT_EQ(ssOutputName(fits, "CSV", " (CSV)"), 0);
  EXPECT_STREQ(fits, "C:\\DATA\\REPORT.CSV");
}

TEST(Names, FileExtensions) {
  struct Case {
    const char* path;
    const char* extension;
  };
  for (Case c : {Case{"C:\\DATA\\REPORT.csv", "csv"}, Case{"C:\\DATA\\NAME", ""}, Case{"C:\\D.IR\\NAME", ""},
                 Case{"C:\\DATA\\a.b.TXT", "TXT"}, Case{"REPORT.", ""}, Case{"", ""}}) {
    OwnedFile f(fileFromPath(c.path));
    // Starts with old text, so an empty result proves the buffer was written. A dot in a directory
    // name is not an extension.
    char out[16] = "stale";
    ssPathExtension(f.get(), out, sizeof out);
    EXPECT_STREQ(out, c.extension) << c.path;
  }
  OwnedFile f(fileFromPath("C:\\X.LONGEXTENSION"));
  // Room for four characters and the closing NUL.
  char small[5];
  ssPathExtension(f.get(), small, sizeof small);
  EXPECT_STREQ(small, "LONG");
}

TEST(Names, LengthPrefixedAppend) {
  uint8_t a[256] = {3, 'a', 'b', 'c'};
  const uint8_t b[] = {2, 'd', 'e'};
  ssPstrAppend(a, b);
  EXPECT_EQ(a[0], 5);
  EXPECT_EQ(std::memcmp(a + 1, "abcde", 5), 0);
  uint8_t full[256];
  // Only one of the two bytes still fits, since a length byte cannot count past 255.
  full[0] = 254;
  ssPstrAppend(full, b);
  EXPECT_EQ(full[0], 255);  // the rest is dropped
}
