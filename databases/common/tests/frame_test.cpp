/*
 * Checks the number reading and writing helpers of frame.h in two ways. Short tables pin down
 * blanks, signs, exponents, stray text and out-of-range values. Two sweeps then add pseudo-random
 * values to chosen edge cases and compare the results with strtod and std::to_chars. The seeds are
 * constants, so a failing value comes up again on the next run.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "databases/common/frame.h"

namespace {

struct NumberCase {
  const char* text;
  double value;
};

TEST(DbParseNumber, ReadsTheDecimalNumberTheTextStartsWith) {
  // Text without a number reads as 0, an exponent without digits is dropped ("1E" is 1), and
  // values out of a double's range become infinity or 0.
  const NumberCase cases[] = {
      {"12.50", 12.5},  {"  -3.5", -3.5}, {"1.5E3", 1500},     {"1.5e-3", 0.0015}, {"+7", 7},
      {"", 0},          {"abc", 0},       {".5", 0.5},         {"5.", 5},          {"1E", 1},
      {"1.5E+2x", 150}, {"-", 0},         {"1e999", HUGE_VAL}, {"1e-999", 0},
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
    // The position ends past the whole text, even where the number stops earlier: "1.5E+2x" gives
    // 150 and position 7.
    EXPECT_EQ(position, static_cast<int>(std::strlen(c.text)));
  }
}

TEST(DbParseNumber, FlagsATextMadeOnlyOfNumberCharacters) {
  InterchangeNumber n{};
  int position = 0, flag = 0;
  dbParseNumber("-1.5E3", &position, &n, &flag);
  EXPECT_EQ(flag, 1);
  // The call above has moved the position to the end of its text, so it goes back to 0 for the
  // next one.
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
  // Values beyond 16 bits are held at the nearest limit instead of wrapping round.
  EXPECT_EQ(value("99999999"), 32767);
  EXPECT_EQ(value("-99999999"), -32768);
  // Only the bytes given count.
  EXPECT_EQ(dbDecimalValue(reinterpret_cast<const uint8_t*>("1234"), 2), 12);
}

}  // namespace

// Plain decimals of every length and point position read as the C library
// reads them, on both sides of the exact fast reading's limits (2^53 as an
// integer, 22 places).
TEST(DbNumberValue, DecimalsReadAsTextToDoubleReadsThem) {
  // clang-format off
  std::vector<std::string> texts = {"0", ".5", "5.", "0.1", "9007199254740991", "9007199254740992",
                                    "9007199254740993", "90071992547409931", "0.9007199254740993",
                                    "1.0000000000000000000001", ".0000000000000000000001",
                                    ".00000000000000000000001", "123456789012345678901234", "5926408.51",
                                    "00000000000000000000000012.5", "-0", "-0.000"};
  // clang-format on
  uint64_t seed = 7;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    int length = 1 + static_cast<int>((seed >> 33) % 24);
    // For length 5 this gives -1 to 5. A point at 0 leads the text, and one equal to the length is
    // never reached below, so it also means none.
    int point = static_cast<int>((seed >> 20) % (length + 2)) - 1;  // -1: none
    std::string t;
    // The digits come from a copy, so the outer sequence does not depend on the text's length.
    uint64_t s = seed;
    for (int k = 0; k < length; ++k) {
      if (k == point) t += '.';
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      t += static_cast<char>('0' + (s >> 40) % 10);
    }
    if ((seed >> 60) & 1) t = "-" + t;
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    size_t used = 0;
    double v = dbNumberValue(t.c_str(), t.size(), &used);
    double expected = std::strtod(t.c_str(), nullptr);
    // Comparing the bytes tells -0 from 0, which == would take as equal.
    EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << t << " " << v << " " << expected;
    EXPECT_EQ(used, t.size()) << t;
  }
}

// The shortest fixed text, where it is made, is the standard library's, byte
// for byte: decimals of few places, integers, values needing more than 15
// places, at and past 2^53, subnormals and halves.
TEST(DbShortestFixed, IsTheFixedTextOfTheStandardLibrary) {
  // clang-format off
  std::vector<double> values = {0.5, 0.1, 0.2, 0.3, 1.0 / 3, 2.675, 5926408.51, 7281259, 31190, 1e15, 1e-15,
                                1.5e-15, 9007199254740991.0, 9007199254740992.0, 9007199254740993.0, 1e22,
                                123456789012.5, 0.000001234, 4.9e-324, 2.2250738585072014e-308, 1e300,
                                0.1 + 0.2, 1.0000000000000002, 999999999999999.9, 0.0000000000000001};
  // clang-format on
  uint64_t seed = 3;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed;
  };
  for (int i = 0; i < 20000; ++i) {
    int places = static_cast<int>(next() >> 60);  // 0 to 15
    double unit = std::pow(10.0, places);
    // The shift of 12 to 51 leaves 52 to 13 bits, so the whole part varies in size and is exact as
    // a double.
    double whole = static_cast<double>(next() >> (12 + next() % 40));
    // The 53 random bits over 2^53 make a fraction below 1. Scaling, rounding and scaling back
    // keeps the chosen places: with 2 places, 12.3456 becomes 1235 and then 12.35.
    values.push_back(std::round((whole + static_cast<double>(next() >> 11) / 9007199254740992.0) * unit) / unit);
    uint64_t bits = next();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    // Random bits can also form an infinity or a NaN, which have no fixed text.
    if (std::isfinite(any)) values.push_back(any);
  }
  // Powers of two, where the doubles below are twice as dense as above.
  for (int e = -60; e <= 54; ++e) {
    double p = std::ldexp(1.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * 1.5}) values.push_back(v);
  }
  int made = 0;
  for (double v : values) {
    char out[32];
    size_t n = dbShortestFixed(v, out);
    // A length of 0 means no text was made; generalFixed in numbers.cpp then turns to
    // std::to_chars itself.
    if (n == 0) continue;
    ++made;
    char expected[400];
    // The text carries no sign, so the expected one is made from the absolute value.
    auto r = std::to_chars(expected, expected + sizeof expected, std::fabs(v), std::chars_format::fixed);
    EXPECT_EQ(std::string(out, n), std::string(expected, r.ptr)) << std::hexfloat << v;
  }
  // Skipped values check nothing, so without this count the test would pass even if no text were
  // ever made.
  EXPECT_GT(made, 10000);
}
