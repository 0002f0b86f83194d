#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/sheet/macnumber.h"
#include "framework/sheet/values.h"

namespace {

struct Be {
  uint8_t b[10];
};

Be be(std::initializer_list<int> bytes) {
  Be v{};
  int i = 0;
  for (int x : bytes) v.b[i++] = static_cast<uint8_t>(x);
  return v;
}

std::string pascal(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string sci(double v) {
  uint8_t out[256];
  return pascal(macDoubleToSciText(v, out));
}

std::string fixed(double v, int decimals) {
  InterchangeNumber n{};
  dbNumberFromDouble(v, &n);
  MacNumberFormat f{1, static_cast<int16_t>(decimals)};
  uint8_t out[256];
  return pascal(macDecimalToFixedText(&f, &n, out));
}

}  // namespace

// Big-endian extended bytes and the double they narrow to; the doubles that
// come back exactly are written back to the same bytes.
TEST(MacNumber, ExtendedRealsBothWays) {
  struct Case {
    Be bytes;
    uint64_t doubleBits;
    bool exact;  // writing the double gives the same bytes
  };
  const Case cases[] = {
      {be({0x40, 0x00, 0x80}), 0x4000000000000000ull, true},                                       // 2.0
      {be({0x3F, 0xFF, 0x80}), 0x3FF0000000000000ull, true},                                       // 1.0
      {be({}), 0, true},                                                                           // +0
      {be({0x80, 0x00}), 0x8000000000000000ull, true},                                             // -0
      {be({0x7F, 0xFF, 0x80}), SS_POS_INFINITY, true},                                             // +inf
      {be({0xFF, 0xFF, 0x80}), SS_NEG_INFINITY, true},                                             // -inf
      {be({0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x08, 0}), SS_ERROR_VALUE, true},                      // the error NaN
      {be({0x7F, 0xFF, 0xC0}), 0x7FF8000000000000ull, true},                                       // quiet NaN
      {be({0x73, 0xE6, 0xD1, 0xBA, 0x83, 0x23, 0xFE, 0x55, 0x8C, 0x61}), SS_POS_INFINITY, false},  // 1e4000
      {be({0xF3, 0xE6, 0xD1, 0xBA, 0x83, 0x23, 0xFE, 0x55, 0x8C, 0x61}), SS_NEG_INFINITY, false},  // -1e4000
      {be({0x3C, 0x00, 0x80}), 0x0008000000000000ull, true},   // 2^-1023, a denormal double
      {be({0x3B, 0xCD, 0x80}), 0x0000000000000001ull, true},   // 2^-1074, the smallest
      {be({0x3B, 0xCC, 0x80}), 0, false},                      // 2^-1075 rounds to even: 0
      {be({0x3B, 0xCC, 0xC0}), 0x0000000000000001ull, false},  // 1.5 x 2^-1075 rounds up
      {be({0x00, 0x00, 0x40}), 0, false},                      // an extended denormal
      {be({0x43, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 0x00}), 0x7FEFFFFFFFFFFFFFull, true},  // max
      {be({0x43, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0x00}), SS_POS_INFINITY, false},  // rounds past max
      {be({0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x04, 0}), 0x3FF0000000000000ull, false},              // tie to even: 1.0
      {be({0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x0C, 0}), 0x3FF0000000000002ull, false},              // tie to even: up
  };
  for (const Case& c : cases) {
    uint8_t same[10];
    macPutExtendedBE(macExtendedFromBE(c.bytes.b), same);  // the extended value itself is kept
    EXPECT_EQ(std::memcmp(same, c.bytes.b, 10), 0);
    double d = macExtendedToDouble(c.bytes.b);
    EXPECT_EQ(ssBitsOfDouble(d), c.doubleBits) << std::hex << c.doubleBits;
    if (c.exact) {
      uint8_t back[10];
      macPutExtendedBE(d, back);
      EXPECT_EQ(std::memcmp(back, c.bytes.b, 10), 0) << std::hex << c.doubleBits;
    }
  }
}

TEST(MacNumber, EveryDoubleWidensExactly) {
  // clang-format off
  const double values[] = {1.0 / 3, -1234.5, 5e-324, 2.2250738585072014e-308, 1e308, -0.0,
                           std::numeric_limits<double>::denorm_min() * 12345, 123456789.123};
  // clang-format on
  for (double v : values) {
    Extended80 e = macDoubleToExtended(v);
    EXPECT_EQ(ssBitsOfDouble(macExtendedNarrow(e)), ssBitsOfDouble(v)) << v;
    if (v != 0 && std::isnormal(v)) {
      // Where this machine's long double is the extended format, it agrees.
      if (std::numeric_limits<long double>::digits == 64) {
        long double wide = v;
        EXPECT_EQ(std::memcmp(&wide, e.le, 10), 0) << v;
      }
    }
  }
}

TEST(MacNumber, WordsBigEndian) {
  uint8_t out[2];
  macPutWordBE(0x1234, out);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[1], 0x34);
}

TEST(MacNumber, DecimalRecords) {
  InterchangeNumber n{};
  n.sign = 1;
  n.exponent = -2;
  std::strcpy(n.digits, "125");
  n.digitCount = 3;
  double d = 0;
  macDecimalToDouble(&n, &d);
  EXPECT_EQ(d, -1.25);

  n.valuePresent = 1;
  n.extended = macDoubleToExtended(7.5);
  macDecimalToDouble(&n, &d);
  EXPECT_EQ(d, 7.5);  // the digits are not read

  InterchangeNumber big{};
  std::strcpy(big.digits, "1");
  big.exponent = 400;
  macDecimalToDouble(&big, &d);
  EXPECT_TRUE(std::isinf(d));

  Extended80 wide;
  n.valuePresent = 0;
  macDecimalToLongDouble(&n, &wide);
  EXPECT_EQ(macExtendedNarrow(wide), -1.25);

  macIntToDecimal(-300, &n);
  EXPECT_EQ(n.valuePresent, 1);
  EXPECT_EQ(macExtendedNarrow(n.extended), -300.0);
  EXPECT_STREQ(n.digits, "125");  // left as it was
}

TEST(MacNumber, DigitsAreBoundedByTheRecord) {
  InterchangeNumber n;
  std::memset(&n, '9', sizeof n);  // no NUL anywhere among the digits
  n.sign = 0;
  n.exponent = 0;
  n.valuePresent = 0;
  double d = 0;
  macDecimalToDouble(&n, &d);
  EXPECT_EQ(d, std::strtod(std::string(63, '9').c_str(), nullptr));

  InterchangeNumber odd{};
  std::strcpy(odd.digits, "12x4");  // digits end at the first non-digit
  macDecimalToDouble(&odd, &d);
  EXPECT_EQ(d, 12.0);
  std::strcpy(odd.digits, "inf");
  macDecimalToDouble(&odd, &d);
  EXPECT_EQ(d, 0.0);
}

TEST(MacNumber, FixedTexts) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      // clang-format off
      {0.05, 3, ".050"},  {12, 0, "12."},        {0.5, 2, ".50"},     {5, 0, "5."},
      {1234.5, 2, "1234.50"}, {-1234.5, 1, "-1234.5"}, {0.0005, 2, ".00"}, {0.001, 3, ".001"},
      // clang-format on
      {2.675, 2, "2.67"},  // the nearest double lies below the half
      {-0.001, 2, ".00"},
      {99.999, 2, "100.00"},
      // Exact halves: a first dropped digit of 5 rounds up, away from zero.
      {2.5, 0, "3."},
      {-2.5, 0, "-3."},
      {0.125, 2, ".13"},
      {0.375, 2, ".38"},
      {9.5, 0, "10."},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.text) << c.value;
  // A scientific format gives the scientific text.
  InterchangeNumber n{};
  dbNumberFromDouble(1.25, &n);
  MacNumberFormat f{0, 2};
  uint8_t out[256];
  EXPECT_EQ(pascal(macDecimalToFixedText(&f, &n, out)), "1.25000000E0");
  EXPECT_EQ(fixed(1e300, 2).size(), 255u);  // cut to a length byte's reach
}

TEST(MacNumber, ScientificTexts) {
  EXPECT_EQ(sci(1.25), "1.25000000E0");
  EXPECT_EQ(sci(-1234.5), "-1.23450000E3");
  EXPECT_EQ(sci(12000000), "1.20000000E7");
  EXPECT_EQ(sci(0.0005), "5.0000E-4");
  EXPECT_EQ(sci(0), "0.00000000E0");
  EXPECT_EQ(sci(1e-10), "1.00000000E-10");
  EXPECT_EQ(sci(-2.5e-12), "-2.50000000E-12");
  EXPECT_EQ(sci(std::numeric_limits<double>::infinity()), "Inf");
}

namespace {

// The scientific text as the fixed text with 8 decimals (rounded from the
// exact decimal expansion) gives it: its first nine digits; "" when no digit
// is left at 8 places, or the fixed text is too long for its length byte.
std::string sciFromFixedText(double v) {
  std::string t = fixed(v, 8);
  if (t.size() >= 255) return "";
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.erase(0, 1);
  size_t dot = t.find('.');
  std::string all = t.substr(0, dot) + t.substr(dot + 1);
  size_t zeros = all.find_first_not_of('0');
  if (zeros == std::string::npos) return "";
  std::string d = all.substr(zeros);
  int point = static_cast<int>(dot) - static_cast<int>(zeros);
  return (negative ? "-" : "") + d.substr(0, 1) + "." + d.substr(1, 8) + "E" + std::to_string(point - 1);
}

}  // namespace

// The scientific text is made from the double's own digits where they
// allow; byte for byte it is the text of the decimal expansion, also at
// exact halves, carries and the edges of that range.
TEST(MacNumber, ScientificTextsHaveTheDigitsOfTheDecimalExpansion) {
  std::vector<double> values = {
      // clang-format off
      1, 12, 31190, 7281259, 5926408.51, 123456789, 1234567890123.0, 0.1, 0.2, 0.3, 1.1, 2.675,
      1.0 / 3, 2.0 / 3, 3.141592653589793, 2.718281828459045, 0.000123456789, 0.5, 1.5, 2.5,
      // clang-format on
      // Exact halves at the ninth place (odd multiples of 2^-9), and their neighbours.
      1.0 / 512, 3.0 / 512, 1001.0 / 512, 12345.0 / 512, 1048577.0 / 512, std::nextafter(1.0 / 512, 0.0),
      std::nextafter(1.0 / 512, 1.0),
      // Carries into a new digit.
      9.999999995, 9.99999999, 99999999.999999995, 0.999999995, 0.0999999999999, 999999999.99999999,
      // The smallest values that keep a digit.
      // clang-format off
      5e-9, 4.99999999e-9, 5.000000001e-9, 1e-8, std::nextafter(5e-9, 0.0), 2e-9, 1.9e-9,
      std::ldexp(1.0, -28), std::ldexp(1.0, -29), std::ldexp(1.0, -30),
      // Large values, up to and past the 128-bit range.
      1e15, 1e16, 9007199254740992.0, 9007199254740994.0, 1e22, 1e23, std::ldexp(1.0, 100),
      std::ldexp(1.0, 101), std::ldexp(1.0, 101) - std::ldexp(1.0, 48), 1.2345678912345e30, 1e31,
      std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
      // clang-format on
  };
  // A sweep over the magnitudes with varied digits.
  uint64_t seed = 12345;
  for (int decade = -10; decade <= 32; ++decade) {
    for (int i = 0; i < 150; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      double mantissa = 1 + static_cast<double>(seed >> 11) / 9007199254740992.0 * 9;
      values.push_back(mantissa * std::pow(10.0, decade));
    }
  }
  int compared = 0;
  for (double magnitude : values) {
    for (double v : {magnitude, -magnitude}) {
      std::string expected = sciFromFixedText(v);
      if (expected.empty()) continue;
      EXPECT_EQ(sci(v), expected) << std::hexfloat << v;
      ++compared;
    }
  }
  EXPECT_GT(compared, 12000);
}
