/*
 * Checks that a two-byte read puts the first byte lowest.
 */
#include "framework/common/cursor.h"

#include <gtest/gtest.h>

TEST(ByteCursor, Placeholder) {
  const uint8_t b[] = {1, 2};
  ByteCursor c(b, 2);
  EXPECT_EQ(c.u16le(), 0x0201);
}
