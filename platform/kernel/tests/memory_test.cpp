#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/faults.h"
#include "platform/kernel/memory.h"

using namespace kern;

TEST(GlobalMemory, BlocksAreClearedAndKeepTheirBytesAcrossGrowth) {
  GlobalHandle h = globalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(h, 0);
  auto* p = static_cast<unsigned char*>(globalLock(h));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  std::memcpy(p, "0123456789abcdef", 16);
  EXPECT_FALSE(globalUnlock(h));
  EXPECT_EQ(globalReAlloc(h, 40000, GMEM_MOVEABLE), h);
  EXPECT_EQ(globalSize(h), 40000u);
  p = static_cast<unsigned char*>(globalLock(h));
  EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
  EXPECT_EQ(p[39999], 0);
  globalUnlock(h);
  EXPECT_EQ(globalFree(h), 0);
}

TEST(GlobalMemory, ABlockGrownAByteAtATimeKeepsItsBytesAndEveryNewOneIsCleared) {
  GlobalHandle h = globalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, 0);
  for (uint32_t size = 1; size <= 3000; ++size) {
    ASSERT_EQ(globalReAlloc(h, size, GMEM_MOVEABLE), h);
    ASSERT_EQ(globalSize(h), size);
    auto* p = static_cast<unsigned char*>(globalLock(h));
    ASSERT_EQ(p[size - 1], 0) << size;
    p[size - 1] = static_cast<unsigned char>(size * 7);
    globalUnlock(h);
  }
  auto* p = static_cast<unsigned char*>(globalLock(h));
  for (uint32_t i = 0; i < 3000; ++i) ASSERT_EQ(p[i], static_cast<unsigned char>((i + 1) * 7)) << i;
  globalUnlock(h);
  // Bytes given up by shrinking come back cleared, not as they were.
  ASSERT_EQ(globalReAlloc(h, 10, GMEM_MOVEABLE), h);
  ASSERT_EQ(globalReAlloc(h, 2000, GMEM_MOVEABLE), h);
  p = static_cast<unsigned char*>(globalLock(h));
  EXPECT_EQ(p[9], static_cast<unsigned char>(10 * 7));
  for (uint32_t i = 10; i < 2000; ++i) ASSERT_EQ(p[i], 0) << i;
  globalUnlock(h);
  EXPECT_EQ(globalFree(h), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// The room a block keeps to grow into is not the block's: a use of it is an
// overflow all the same.
TEST(GlobalMemoryDeathTest, ABytePastTheSizeIsAnOverflowThoughTheBlockHasRoom) {
  GlobalHandle h = globalAlloc(GMEM_MOVEABLE, 100);
  ASSERT_EQ(globalReAlloc(h, 101, GMEM_MOVEABLE), h);
  auto* p = static_cast<volatile unsigned char*>(globalLock(h));
  p[100] = 1;
  EXPECT_DEATH(p[101] = 1, "container-overflow");
  globalUnlock(h);
  globalFree(h);
}
#endif

TEST(GlobalMemory, LocksNestAndALockedBlockDoesNotMove) {
  GlobalHandle h = globalAlloc(GMEM_MOVEABLE, 8);
  globalLock(h);
  globalLock(h);
  EXPECT_EQ(globalLockCount(h), 2u);
  EXPECT_EQ(globalReAlloc(h, 100, GMEM_MOVEABLE), 0);
  EXPECT_TRUE(globalUnlock(h));
  EXPECT_FALSE(globalUnlock(h));
  EXPECT_FALSE(globalUnlock(h));  // not locked any more
  EXPECT_EQ(globalReAlloc(h, 100, GMEM_MOVEABLE), h);
  globalFree(h);
}

TEST(GlobalMemory, StaleAndZeroHandlesAreRefused) {
  GlobalHandle h = globalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_EQ(globalFree(h), 0);
  EXPECT_EQ(globalFree(h), h);
  EXPECT_EQ(globalLock(h), nullptr);
  EXPECT_EQ(globalSize(h), 0u);
  EXPECT_EQ(globalLock(0), nullptr);
  EXPECT_EQ(globalAlloc(GMEM_MOVEABLE, GLOBAL_MAX_BLOCK + 1), 0);
}

TEST(GlobalMemory, InjectedExhaustionFailsAllocationAndGrowth) {
  unsigned before = globalBlockCount();
  GlobalHandle h = globalAlloc(GMEM_MOVEABLE, 4);
  faults().allocsLeft = 1;
  GlobalHandle second = globalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_NE(second, 0);
  EXPECT_EQ(globalAlloc(GMEM_MOVEABLE, 4), 0);
  EXPECT_EQ(globalReAlloc(h, 64, GMEM_MOVEABLE), 0);
  EXPECT_EQ(globalSize(h), 4u);  // untouched by the failed growth
  clearFaults();
  globalFree(h);
  globalFree(second);
  EXPECT_EQ(globalBlockCount(), before);
}
