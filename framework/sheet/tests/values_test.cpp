/*
 * Checks the sheet library's small helpers against written-out values: special doubles, palette
 * colours, messages, character sets and RK numbers. The message tests use recordSink, which stores
 * the last text in a file-wide string, so the test clears it before its first check.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/sheet/colors.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/values.h"

// The fourth to sixth patterns are NaNs too, yet expect 0 everywhere: only the exact
// SS_ERROR_VALUE pattern counts.
TEST(Values, SpecialValuesCompareBitForBit) {
  struct Case {
    uint64_t bits;
    int neg, pos, nan;
  };
  const Case cases[] = {
      {SS_NEG_INFINITY, 1, 0, 0},
      {SS_POS_INFINITY, 0, 1, 0},
      {SS_ERROR_VALUE, 0, 0, 1},
      {0x7FF8000000000000ull, 0, 0, 0},
      {0xFFF0000000000001ull, 0, 0, 0},
      {0x7FF0000000000002ull, 0, 0, 0},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    uint8_t bytes[9];
    std::memcpy(bytes + 1, &c.bits, 8);  // at an odd address
    EXPECT_EQ(ssIsNegInfinity(bytes + 1), c.neg);
    EXPECT_EQ(ssIsPosInfinity(bytes + 1), c.pos);
    EXPECT_EQ(ssIsNaN(bytes + 1), c.nan);
  }
}

TEST(Values, GetDoubleFillsTheSharedDouble) {
  double v = 2.5;
  uint8_t bytes[9];
  std::memcpy(bytes + 1, &v, 8);
  EXPECT_EQ(ssGetDouble(bytes + 1), 2.5);
  EXPECT_EQ(*ssSharedDouble(), 2.5);
}

TEST(Colors, NearestColorTakesTheFirstOfEqualDistances) {
  const uint32_t palette[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x000080, SS_PALETTE_END};
  EXPECT_EQ(ssNearestColor(0x0000F0, palette), 1);  // red is the low byte
  // Red 192 is 63 away from 255 and 64 away from 128, so index 1 wins by one step.
  EXPECT_EQ(ssNearestColor(0x0000C0, palette), 1);
  EXPECT_EQ(ssNearestColor(0x000040, palette), 0);  // 64 from black, 64 from 0x80: the lower index
  EXPECT_EQ(ssNearestColor(0xF00000, palette), 3);
  const uint32_t empty[] = {SS_PALETTE_END};
  // An empty palette also answers 0, although no colour has that index.
  EXPECT_EQ(ssNearestColor(0x123456, empty), 0);
  // The channels differ by 2, 0 and 2, and the distance is their sum; squares would give 8.
  EXPECT_EQ(ssColorDistance(0x010203, 0x030201), 4);
  EXPECT_EQ(ssColorDistance(0xFF000000, 0x00000000), 0);  // the top byte is no colour
}

namespace {
std::string lastMessage;
// The 7 is there to show that the sink's answer is passed back to the sender.
int16_t recordSink(const uint8_t* m) {
  lastMessage.assign(reinterpret_cast<const char*>(m + 1), m[0]);
  return 7;
}
}  // namespace

TEST(Messages, SinkGetsLengthPrefixedTexts) {
  lastMessage.clear();
  // Without a sink the text is dropped and the answer is 0.
  EXPECT_EQ(ssSendText(nullptr, "lost"), 0);
  EXPECT_EQ(lastMessage, "");
  EXPECT_EQ(ssSendText(recordSink, "Warning!  At A1 : no equivalent"), 7);
  EXPECT_EQ(lastMessage, "Warning!  At A1 : no equivalent");
  // The length has to fit in one byte, so 300 characters are cut to 255.
  std::string longText(300, 'w');
  ssSendText(recordSink, longText.c_str());
  EXPECT_EQ(lastMessage.size(), 255u);
  // The X lies beyond the stated length of 2 and must not reach the sink's text.
  const uint8_t raw[] = {2, 'o', 'k', 'X'};
  EXPECT_EQ(ssSendMessage(recordSink, raw), 7);
  EXPECT_EQ(lastMessage, "ok");
}

TEST(Messages, CharsetMapLeavesTheSymbolSetAlone) {
  EXPECT_EQ(ssCharsetMap('A', CHRSET_WP_SET8), 'A');
  EXPECT_EQ(ssCharsetMap(0, CHRSET_WP_SET8), '_');
  EXPECT_EQ(ssCharsetMap('A', CHRSET_WP_SET9), '_');
  EXPECT_EQ(ssCharsetMap('A', 710), 'A');
  EXPECT_EQ(ssCharsetMap('A', CHRSET_ANSI), 'A');
  EXPECT_EQ(ssCharsetMap('A', CHRSET_MAC_TO_ANSI), 'A');
  EXPECT_EQ(ssCharsetMap(0xDB, CHRSET_MAC_TO_ANSI), 164);
  // Both codes are é, 0x8E in Mac Roman and 0xE9 in ANSI, so this line and the next check one pair
  // in both directions.
  EXPECT_EQ(ssCharsetMap(0x8E, CHRSET_MAC_TO_ANSI), 0xE9);
  EXPECT_EQ(ssCharsetMap(0xE9, CHRSET_ANSI_TO_MAC), 0x8E);
  EXPECT_EQ(ssCharsetMap(0x80, CHRSET_ANSI_TO_MAC), '_');
  // 109 is 0x6D, the EBCDIC underscore: the substitute character is given in the target set.
  EXPECT_EQ(ssCharsetMap(0, CHRSET_ANSI_TO_EBCDIC), 109);
}

// An RK integer holds the value, sign kept, above its two flag bits.
TEST(Values, RkFromInt) {
  for (int16_t v : {0, 100, 1, -1, 32767, -32768}) {
    uint32_t rk = ssRkFromInt(v);
    EXPECT_EQ(rk & 3u, 2u) << v;
    EXPECT_EQ(static_cast<int32_t>(rk) >> 2, v) << v;
  }
  EXPECT_EQ(ssRkFromInt(0), 2u);
  // 100 * 4 is 400, and the integer flag adds 2.
  EXPECT_EQ(ssRkFromInt(100), 402u);
}

// Both forms of an RK number, each also in hundredths, and back from an
// integer.
TEST(Values, DoubleFromRk) {
  struct Case {
    uint32_t rk;
    double value;
  };
  // 0x192 is 402, whose upper bits give 100. 12345 with both flags set is 12345 / 100. 0xFFFFFFFF
  // is -1 in hundredths.
  const Case cases[] = {{0x192, 100},      {0x3FF00000, 1.0},         {0x3FF00001, 0.01}, {0xFFFFFFFE, -1},
                        {0xC0240000, -10}, {12345u << 2 | 3, 123.45}, {0xFFFFFFFF, -0.01}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ssDoubleFromRk(c.rk), c.value) << c.rk;
  // Integers must come back exactly, so this compares without the tolerance used above.
  for (int16_t v : {0, 7, -32768, 32767}) EXPECT_EQ(ssDoubleFromRk(ssRkFromInt(v)), v);
}
