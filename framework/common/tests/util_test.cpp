#include "framework/common/util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr Fixed fix(double v) { return static_cast<Fixed>(v * 65536.0); }

TEST(Bytes, WordsAndLongsInBothOrders) {
  // Odd offsets: the values need not be aligned.
  const uint8_t b[] = {0xEE, 0x34, 0x12, 0x78, 0x56, 0xFF};
  EXPECT_EQ(utilGetWord(b + 1), 0x1234);
  EXPECT_EQ(utilGetWordBE(b + 1), 0x3412);
  EXPECT_EQ(utilGetLong(b + 1), 0x56781234u);
  EXPECT_EQ(utilGetLongBE(b + 1), 0x34127856u);
  EXPECT_EQ(utilGetLong(b + 2), 0xFF567812u);
  uint8_t out[3] = {0, 0, 0};
  utilPutWord(0xBEEF, out + 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0xEF);
  EXPECT_EQ(out[2], 0xBE);
  EXPECT_EQ(static_cast<int16_t>(utilGetWord(out + 1)), -16657);
}

struct RoundCase {
  Fixed value;
  int16_t rounded;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value; }

class FixRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(FixRound, HalvesGoDown) { EXPECT_EQ(utilFixRound(GetParam().value), GetParam().rounded); }

INSTANTIATE_TEST_SUITE_P(Cases, FixRound,
                         ::testing::Values(RoundCase{fix(1.5), 1}, RoundCase{fix(1.5) + 1, 2}, RoundCase{fix(-0.5), -1},
                                           RoundCase{fix(-0.5) + 1, 0}, RoundCase{fix(2.25), 2},
                                           RoundCase{fix(-2.75), -3}, RoundCase{0, 0}, RoundCase{INT32_MIN, -32768},
                                           RoundCase{INT32_MAX, 32767}));

struct MulCase {
  Fixed a, b, product;
};

void PrintTo(const MulCase& c, std::ostream* os) { *os << c.a << " x " << c.b; }

class FixMul : public ::testing::TestWithParam<MulCase> {};

TEST_P(FixMul, SignAppliedToTheMagnitudes) {
  EXPECT_EQ(utilFixMul(GetParam().a, GetParam().b), GetParam().product);
  EXPECT_EQ(utilFixMul(GetParam().b, GetParam().a), GetParam().product);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixMul,
                         ::testing::Values(MulCase{fix(2.0), fix(-1.5), fix(-3.0)},
                                           MulCase{fix(0.5), fix(0.5), fix(0.25)},
                                           MulCase{fix(-0.5), fix(-4.0), fix(2.0)},
                                           // truncation of the magnitude, not floor: -1/65536 x 0.5
                                           MulCase{-1, fix(0.5), 0}, MulCase{fix(100.0), fix(300.0), fix(30000.0)},
                                           MulCase{INT32_MIN, fix(1.0), INT32_MIN}));

TEST(FixRatio, Quotients) {
  EXPECT_EQ(utilFixRatio(1, 3), 21845);
  EXPECT_EQ(utilFixRatio(-1, 3), -21845);  // toward zero
  EXPECT_EQ(utilFixRatio(3, 2), fix(1.5));
  EXPECT_EQ(utilFixRatio(-32768, 1), INT32_MIN);
  EXPECT_EQ(utilFixRatio(1, 65535), 1);  // b is unsigned
  EXPECT_EQ(utilFixRatio(5, 0), INT32_MAX);
  EXPECT_EQ(utilFixRatio(-5, 0), INT32_MIN);
  EXPECT_EQ(utilFixRatio(0, 0), 0);
}

TEST(PascalStrings, ToCAndBack) {
  char s[300] = "\x05hello";
  EXPECT_EQ(utilPascalToC(s), s);
  EXPECT_STREQ(s, "hello");
  EXPECT_EQ(utilCToPascal(s), s);
  EXPECT_EQ(s[0], 5);
  EXPECT_EQ(std::string(s + 1, 5), "hello");

  char empty[4] = "";
  utilCToPascal(empty);
  EXPECT_EQ(empty[0], 0);
  utilPascalToC(empty);
  EXPECT_STREQ(empty, "");
}

TEST(PascalStrings, LengthStopsAt255) {
  for (size_t n : {254u, 255u, 256u, 300u}) {
    SCOPED_TRACE(n);
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    std::string buf = text + '\0';
    utilCToPascal(buf.data());
    size_t kept = n < 255 ? n : 255;
    EXPECT_EQ(static_cast<uint8_t>(buf[0]), kept);
    EXPECT_EQ(buf.substr(1, kept), text.substr(0, kept));
    utilPascalToC(buf.data());
    EXPECT_EQ(std::string(buf.c_str()), text.substr(0, kept));
  }
}

TEST(PascalStrings, CopyTakesTheLengthByte) {
  const char src[] =
      "\x03"
      "abcXYZ";
  char dest[8];
  std::memset(dest, '#', sizeof dest);
  EXPECT_EQ(utilCopyPascal(dest, src), 4);
  EXPECT_EQ(std::string(dest, 5),
            "\x03"
            "abc#");

  char full[256];
  full[0] = static_cast<char>(255);
  std::memset(full + 1, 'q', 255);
  char copy[256];
  EXPECT_EQ(utilCopyPascal(copy, full), 256);
  EXPECT_EQ(std::memcmp(copy, full, 256), 0);
}

TEST(CopyBytes, FromTheFirstByte) {
  char buf[] = "abcdefgh";
  utilCopyBytes(buf, buf + 2, 4);  // overlapping forward: the lead repeats
  EXPECT_STREQ(buf, "abababgh");
  char dest[4] = "xyz";
  utilCopyBytes("123", dest, 0);
  utilCopyBytes("123", dest, -5);
  EXPECT_STREQ(dest, "xyz");
  utilCopyBytes("123", dest, 2);
  EXPECT_STREQ(dest, "12z");
}

TEST(StrLen, CountsToTheNul) {
  EXPECT_EQ(utilStrLen(""), 0);
  EXPECT_EQ(utilStrLen("abc"), 3);
  std::string big(40000, 'x');
  EXPECT_EQ(utilStrLen(big.c_str()), 40000);
}

using VariantHandler = int16_t (*)(uint16_t, void*);
using ReadEndHandler = int32_t (*)(void*, int32_t, void*);

TEST(ReturnZero, AnswersZeroWhateverItIsGiven) {
  VariantHandler variant = utilReturnZero;
  ReadEndHandler readEnd = utilReturnZero;
  int x = 1;
  EXPECT_EQ(variant(7, &x), 0);
  EXPECT_EQ(readEnd(&x, 99, nullptr), 0);
  EXPECT_EQ(utilReturnZero(), 0);
  EXPECT_EQ(utilReturnZero(1, 2.5, "three"), 0);
}

}  // namespace
