#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/transfer/names.h"

namespace {

struct PcCase {
  const char* source;
  int counter;
  const char* extension;
  const char* result;
};

TEST(NameRules, PcResultNames) {
  const PcCase cases[] = {
      {"Quarterly Report (final)", 0, "DOC", "QUARTERL.DOC"},
      {"Quarterly Report (final)", 12, "DOC", "QUARTE12.DOC"},
      {"LETTER", 3, "", "LETTER3"},
      {"letter.txt", 0, "", "LETTER.TXT"},
      {"Budget96.wk3", 0, "CSV", "BUDGET96.CSV"},
      {"report.longext", 0, "", "REPORT.LON"},
      {" . . ", 0, "DOC", ".DOC"},  // only blanks and dots: no base
      {" . . ", 4, "", "4"},
      {"a~b^c", 0, "", "A#B#C"},  // tilde and caret are not DOS characters
      {"my_file", 100, "", "MY_FI100"},
      {".profile", 0, "", "PROFILE"},      // a leading dot is no extension
      {"caf\x8E.txt", 0, "", "CAF#.TXT"},  // an accented Macintosh letter
      {"..\\..\\etc\\passwd", 0, "", "#.#ET"},
      {"a/b:c\x01", 0, "TXT", "A#B#C#.TXT"},
      {"tab\there", 0, "", "TAB#HERE"},
      // A device's name is never a result's, with or without the counter.
      {"con.txt", 0, "RTF", "CON_.RTF"},
      {"Aux", 0, "", "AUX_"},
      {"com", 1, "CSV", "COM_1.CSV"},
      {"con", 2, "CSV", "CON2.CSV"},
      {"A very long name of a host file, 1996.txt", 0, "", "AVERYLON.TXT"},
  };
  for (const PcCase& c : cases) {
    char name[64];  // the whole source: its extension is at its end
    std::snprintf(name, sizeof name, "%s", c.source);
    nameMakePcResultWith(name, c.counter, c.extension);
    EXPECT_STREQ(name, c.result) << c.source << " " << c.counter;
    // Whatever the source, the result is one component of DOS characters,
    // and a name the DOS rules take as it is.
    for (const char* p = name; *p; ++p) EXPECT_TRUE(*p == '.' || nameIsDosChar(*p)) << name;
    EXPECT_LE(std::count(name, name + std::strlen(name), '.'), 1) << name;
    std::string checked = name;
    EXPECT_EQ(nameIsValidDos(checked.data()), 1) << name;
    EXPECT_EQ(checked, name);
  }
}

TEST(NameRules, MacResultNamesStayWithinThirtyOneCharacters) {
  struct Case {
    const char* source;
    int counter;
    const char* result;
  };
  const Case cases[] = {
      {"LETTER.DOC", 2, "LETTER.DOC2"},
      {"My Report", 12, "My Report12"},
      {"My Report", 0, "My Report"},
      {"abcdefghijklmnopqrstuvwxyz01234", 7, "abcdefghijklmnopqrstuvwxyz01237"},
      {"abcdefghijklmnopqrstuvwxyz0123", 999, "abcdefghijklmnopqrstuvwxyz01999"},
  };
  for (const Case& c : cases) {
    char name[32];
    std::snprintf(name, sizeof name, "%s", c.source);
    nameMakeMacResult(name, c.counter);
    EXPECT_STREQ(name, c.result);
    EXPECT_LE(std::strlen(name), 31u);
  }
}

TEST(NameRules, DosNameValidity) {
  struct Case {
    const char* name;
    int valid;
    const char* after;
  };
  const Case cases[] = {
      {"con", 0, "CON"},
      {"Con.txt", 0, "CON.TXT"},  // a device whatever its extension
      {"nul.csv", 0, "NUL.CSV"},
      {"aux", 0, "AUX"},
      {"CONSOLE.TXT", 1, "CONSOLE.TXT"},
      {"*.CSV", 0, nullptr},
      {"X?.CSV", 0, nullptr},
      {"LPT1", 0, "LPT1"},
      {"", 1, ""},
      {"12345678.abc", 1, "12345678.ABC"},
      {"123456789", 0, nullptr},
      {"a.abcd", 0, nullptr},
      {"a b", 0, nullptr},
      {"my_file", 1, "MY_FILE"},
      {"a~b", 0, nullptr},
      {"x.y.z", 0, nullptr},
      {"{ok}@!", 1, "{OK}@!"},
  };
  for (const Case& c : cases) {
    char name[32];
    std::snprintf(name, sizeof name, "%s", c.name);
    EXPECT_EQ(nameIsValidDos(name), c.valid) << c.name;
    if (c.after) {
      EXPECT_STREQ(name, c.after);
    }
  }
  EXPECT_EQ(nameIsValidExt("DOC"), 1);
  EXPECT_EQ(nameIsValidExt("DOCX"), 0);
  EXPECT_EQ(nameIsValidExt("D.C"), 0);
}

TEST(NameRules, MacNameValidity) {
  EXPECT_EQ(nameIsValidMac("My Report (final)"), 1);
  EXPECT_EQ(nameIsValidMac("a:b"), 0);
  EXPECT_EQ(nameIsValidMac("tab\there"), 0);
  EXPECT_EQ(nameIsValidMac("caf\x8E"), 0);
  EXPECT_EQ(nameIsValidMac(std::string(31, 'x').c_str()), 1);
  EXPECT_EQ(nameIsValidMac(std::string(32, 'x').c_str()), 0);
  EXPECT_EQ(nameIsMacChar(0x7E), 1);
  EXPECT_EQ(nameIsMacChar(0x7F), 0);
}

TEST(NameRules, AnsiDisplayOfMacintoshNames) {
  char out[32];
  nameToAnsiDisplay("Caf\x8E\x01\x7F!", out);
  EXPECT_STREQ(out, "Caf\xE9##!");
  // The map: printable ASCII and four control characters as they are.
  EXPECT_EQ(PC_NAME_CHAR_MAP['A'], 'A');
  EXPECT_EQ(PC_NAME_CHAR_MAP[9], 9);
  EXPECT_EQ(PC_NAME_CHAR_MAP[11], 0);
  EXPECT_EQ(PC_NAME_CHAR_MAP[0x7F], 0);
  EXPECT_EQ(PC_NAME_CHAR_MAP[0xA0], 0);
}

}  // namespace
