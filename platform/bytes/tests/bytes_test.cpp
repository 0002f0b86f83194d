#include "platform/bytes/bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(Bytes, LoadsReadTheOrderTheirNameSays) {
  const uint8_t b[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
  EXPECT_EQ(le16(b), 0x0201);
  EXPECT_EQ(be16(b), 0x0102);
  EXPECT_EQ(le24(b), 0x030201u);
  EXPECT_EQ(be24(b), 0x010203u);
  EXPECT_EQ(le32(b), 0x04030201u);
  EXPECT_EQ(be32(b), 0x01020304u);
  EXPECT_EQ(le64(b), 0x8807060504030201ull);
}

TEST(Bytes, StoresRoundTripThroughLoads) {
  uint8_t b[8] = {};
  putLe16(b, 0xBEEF);
  EXPECT_EQ(le16(b), 0xBEEF);
  EXPECT_EQ(b[0], 0xEF);
  putBe16(b, 0xBEEF);
  EXPECT_EQ(be16(b), 0xBEEF);
  EXPECT_EQ(b[0], 0xBE);
  putLe32(b, 0xDEADBEEF);
  EXPECT_EQ(le32(b), 0xDEADBEEFu);
  putBe32(b, 0xDEADBEEF);
  EXPECT_EQ(be32(b), 0xDEADBEEFu);
  EXPECT_EQ(b[0], 0xDE);
  putLe64(b, 0x0123456789ABCDEFull);
  EXPECT_EQ(le64(b), 0x0123456789ABCDEFull);
}

}  // namespace
