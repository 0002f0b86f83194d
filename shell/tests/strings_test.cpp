#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "shell/core/strings.h"

namespace {

TEST(StringTable, TextsStandAsTheSystemShowsThem) {
  struct Case {
    unsigned id;
    const char* text;
  };
  const Case cases[] = {
      {10003, "Kalvex Log File"},
      {10004, "Version 2.53"},
      {10006, "  &Copy As Is  "},
      {10012, "IBM PC Files "},
      {10028, "The Reader for %s is not installed"},
      {10046, "Auto Launch"},
      {10047, "Auto Launch Failure"},
      {10050, "Cannot find "},
      {10089, "IBM PC Files"},
      {10115, "B avail"},
      {11021, "You cannot create a diretory from the drives level. "},
      {11024, "Source file cannot be opened."},
      {12000, "An internal error (code = %d) has occurred, Please contact Tessvan."},
      {12034, "Sorry, the disk is full."},
      {14017, "C:\\POWERPNT\\POWERPNT.EXE  "},
      {14021, "C:\\WINWORD\\WINWORD.EXE"},
      {15052, "PageMaker "},
      {15097, "WordPerfect 6.0"},
      {16024, "File Sharing Violation"},
      {16033, "Cannot Format Mac disk"},
  };
  for (const Case& c : cases) EXPECT_STREQ(strLookup(c.id), c.text) << c.id;
  // The open-file filter: \246 separates its parts.
  EXPECT_EQ(std::strlen(strText(10048)), 28u);
  EXPECT_EQ(static_cast<unsigned char>(strText(10048)[12]), 0xA6);
}

TEST(StringTable, MissingNumbersHaveNoText) {
  for (unsigned id : {0u, 10001u, 10014u, 10023u, 11027u, 12209u, 14002u, 16001u, 65535u}) {
    EXPECT_EQ(strLookup(id), nullptr) << id;
    EXPECT_STREQ(strText(id), "") << id;
  }
}

TEST(StringTable, EveryTextHasOneNumberInOrder) {
  auto table = strTable();
  ASSERT_FALSE(table.empty());
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].id, table[i].id);
  for (const ShellString& s : table) EXPECT_EQ(strLookup(s.id), s.text);
  // The instruction lines make three lines in either mode.
  std::string convert = std::string(strText(10030)) + strText(10031) + strText(10032);
  std::string asIs = std::string(strText(10030)) + strText(10031) + strText(10033);
  EXPECT_EQ(std::count(convert.begin(), convert.end(), '\n'), 2);
  EXPECT_EQ(std::count(asIs.begin(), asIs.end(), '\n'), 2);
}

TEST(StringTable, FormatFillsDirectivesInOrder) {
  EXPECT_EQ(strFormat(10019, {"REPORT.WPD", "WordPerfect 5.1"}), "Converting REPORT.WPD - WordPerfect 5.1");
  EXPECT_EQ(strFormat(10017, {-1002}), "Conversion Failed (Error Code = -1002)");
  EXPECT_EQ(strFormat(10027, {"PICT", "Windows Bitmap"}),
            "The PICT to Windows Bitmap translator is missing or damaged");
  EXPECT_EQ(strFormat("%d%% of %s", {50, "it"}), "50% of it");
  EXPECT_EQ(strFormat("%s and %s", {"one"}), "one and %s");  // nothing left to fill in
  // A filled-in text is never read for directives.
  EXPECT_EQ(strFormat("To %s - %s", {"%s%d.TXT", "Text"}), "To %s%d.TXT - Text");
  EXPECT_EQ(strFormat(nullptr, {"x"}), "");
}

}  // namespace
