#include "platform/bytes/cursor.h"

#include <gtest/gtest.h>

namespace {

const uint8_t BYTES[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

TEST(ByteCursor, BothByteOrders) {
  ByteCursor c(BYTES, sizeof BYTES);
  EXPECT_EQ(c.u16le(), 0x0201);
  EXPECT_EQ(c.u16be(), 0x0304);
  EXPECT_EQ(c.u32le(), 0x08070605u);
  EXPECT_EQ(c.pos(), 8u);
  ASSERT_TRUE(c.seek(0));
  EXPECT_EQ(c.u32be(), 0x01020304u);
  EXPECT_EQ(c.u64le(), 0u);  // only 6 bytes left
  EXPECT_FALSE(c.ok());

  const uint8_t neg[] = {0xFE, 0xFF, 0xFF, 0xFE, 0x80};
  ByteCursor s(neg, sizeof neg);
  EXPECT_EQ(s.s16le(), -2);
  EXPECT_EQ(s.s16be(), -2);
  EXPECT_EQ(s.s8(), -128);
  EXPECT_TRUE(s.ok());
  EXPECT_TRUE(s.atEnd());
}

TEST(ByteCursor, ReadPastTheEndGivesZerosAndFails) {
  ByteCursor c(BYTES, 3);
  EXPECT_EQ(c.u16le(), 0x0201);
  EXPECT_TRUE(c.ok());
  EXPECT_EQ(c.u16le(), 0);  // one byte left, two asked
  EXPECT_FALSE(c.ok());
  EXPECT_TRUE(c.atEnd());
  EXPECT_EQ(c.u8(), 0);  // stays failed and at the end

  ByteCursor d(BYTES, 4);
  uint8_t out[6];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_FALSE(d.bytes(out, 6));
  for (uint8_t b : out) EXPECT_EQ(b, 0);
  EXPECT_FALSE(d.skip(1));

  ByteCursor e(BYTES, 4);
  EXPECT_TRUE(e.skip(4));
  EXPECT_TRUE(e.ok());
  EXPECT_FALSE(e.seek(5));
  EXPECT_FALSE(e.ok());
}

TEST(ByteCursor, NullRegionIsEmpty) {
  ByteCursor c(nullptr, 100);
  EXPECT_EQ(c.size(), 0u);
  EXPECT_EQ(c.u8(), 0);
  EXPECT_FALSE(c.ok());
}

TEST(ByteCursor, SubKeepsARecordInside) {
  ByteCursor c(BYTES, sizeof BYTES);
  c.skip(2);
  ByteCursor rec = c.sub(3);
  EXPECT_EQ(c.pos(), 5u);
  EXPECT_EQ(rec.size(), 3u);
  EXPECT_EQ(rec.u16le(), 0x0403);
  EXPECT_EQ(rec.u16le(), 0);  // the record ends; the outer cursor is not touched
  EXPECT_FALSE(rec.ok());
  EXPECT_TRUE(c.ok());
  EXPECT_EQ(c.u8(), 0x06);

  // A record longer than what is left covers the rest, and both fail.
  ByteCursor rest = c.sub(10);
  EXPECT_FALSE(c.ok());
  EXPECT_FALSE(rest.ok());
  EXPECT_EQ(rest.size(), 4u);
  EXPECT_EQ(rest.u8(), 0x07);
  EXPECT_TRUE(c.atEnd());
}

TEST(ByteCursor, WindowLeavesThePositionAlone) {
  ByteCursor c(BYTES, sizeof BYTES);
  c.skip(1);
  ByteCursor w = c.window(6, 4);
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(w.u32be(), 0x0708090Au);
  EXPECT_EQ(c.pos(), 1u);
  EXPECT_TRUE(c.ok());

  EXPECT_FALSE(c.window(7, 4).ok());   // runs past the end
  EXPECT_FALSE(c.window(11, 0).ok());  // starts past the end
  EXPECT_FALSE(c.window(SIZE_MAX, 2).ok());
  EXPECT_TRUE(c.window(10, 0).ok());  // empty at the very end
  EXPECT_EQ(c.window(2, SIZE_MAX).size(), 0u);
  EXPECT_EQ(c.peekU8(9), 0x0A);
  EXPECT_EQ(c.peekU8(10), 0);
  EXPECT_TRUE(c.ok());
}

TEST(ByteCursor, FromRunsToTheEndOfTheRegion) {
  ByteCursor c(BYTES, sizeof BYTES);
  c.skip(3);
  ByteCursor rest = c.from(6);
  EXPECT_TRUE(rest.ok());
  EXPECT_EQ(rest.size(), 4u);
  EXPECT_EQ(rest.u32be(), 0x0708090Au);
  EXPECT_EQ(c.pos(), 3u);

  ByteCursor end = c.from(10);  // empty at the very end
  EXPECT_TRUE(end.ok());
  EXPECT_EQ(end.size(), 0u);
  for (size_t past : {size_t(11), SIZE_MAX}) {
    ByteCursor none = c.from(past);
    EXPECT_FALSE(none.ok()) << past;
    EXPECT_EQ(none.size(), 0u) << past;
    EXPECT_EQ(none.u8(), 0) << past;
  }
  EXPECT_TRUE(c.ok());
}

}  // namespace
