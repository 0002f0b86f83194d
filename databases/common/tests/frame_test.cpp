#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "databases/common/frame.h"

namespace {

struct NumberCase {
  const char* text;
  double value;
};

TEST(DbParseNumber, ReadsTheDecimalNumberTheTextStartsWith) {
  const NumberCase cases[] = {
      {"12.50", 12.5}, {"  -3.5", -3.5}, {"1.5E3", 1500}, {"1.5e-3", 0.0015}, {"+7", 7},
      {"", 0},         {"abc", 0},       {".5", 0.5},     {"5.", 5},         {"1E", 1},
      {"1.5E+2x", 150}, {"-", 0},        {"1e999", HUGE_VAL}, {"1e-999", 0},
  };
  for (const NumberCase& c : cases) {
    InterchangeNumber n{};
    int position = 0;
    int flag = -1;
    dbParseNumber(c.text, &position, &n, &flag);
    double v;
    macDecimalToDouble(&n, &v);
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(n.valuePresent, 1);
    EXPECT_EQ(position, static_cast<int>(std::strlen(c.text)));
  }
}

TEST(DbParseNumber, FlagsATextMadeOnlyOfNumberCharacters) {
  InterchangeNumber n{};
  int position = 0, flag = 0;
  dbParseNumber("-1.5E3", &position, &n, &flag);
  EXPECT_EQ(flag, 1);
  position = 0;
  dbParseNumber("1.5 x", &position, &n, &flag);
  EXPECT_EQ(flag, 0);
}

TEST(DbDecimalValue, SkipsBlanksAndStopsAtTheFirstNonDigit) {
  auto value = [](const char* s) { return dbDecimalValue(reinterpret_cast<const uint8_t*>(s), std::strlen(s)); };
  EXPECT_EQ(value("1993"), 1993);
  EXPECT_EQ(value("  \t07"), 7);
  EXPECT_EQ(value("-12x"), -12);
  EXPECT_EQ(value("    "), 0);
  EXPECT_EQ(value("99999999"), 32767);
  EXPECT_EQ(value("-99999999"), -32768);
  // Only the bytes given count.
  EXPECT_EQ(dbDecimalValue(reinterpret_cast<const uint8_t*>("1234"), 2), 12);
}

}  // namespace
