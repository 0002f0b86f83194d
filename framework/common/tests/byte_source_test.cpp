/*
 * Drives the byte-source readers through a callback that hands out a fixed array and counts what
 * it gave, so the test sees both the values and how far the reading went.
 */
#include "framework/common/byte_source.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Bytes {
  const uint8_t* p;
  int taken = 0;
};

uint8_t nextOf(void* data) {
  auto* b = static_cast<Bytes*>(data);
  return b->p[b->taken++];
}

TEST(ByteSource, ReadsCountBytesAndBigEndianLongs) {
  const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFE, 'a', 'b'};
  Bytes b{bytes};
  Mwr2ByteSource source{nextOf, &b};
  EXPECT_EQ(mwr2ReadLongBE(&source), 0x12345678);
  EXPECT_EQ(mwr2ReadLongBE(&source), -2);
  char out[3] = {};
  EXPECT_EQ(mwr2ReadBytes(&source, out, 0), 0);
  // Two longs took 4 bytes each; the zero count took none.
  EXPECT_EQ(b.taken, 8);
  EXPECT_EQ(mwr2ReadBytes(&source, out, 2), 0);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(mwr2ReadBytes(&source, out, -4), -4);  // nothing read for a negative count
  EXPECT_EQ(b.taken, 10);
}

}  // namespace
