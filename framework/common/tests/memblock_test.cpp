/*
 * Exercises sized memory blocks: allocation limits, appending, lock counting and the scoped owners
 * built on them. A block is named by a handle and must be locked to get at its bytes; the fixture
 * compares the kernel's block count before and after a test to find leaks. Appending returns the
 * handle to use from then on, or 0 with the old block intact. Memory shortage is brought on
 * through a shared fault setting, which the fixture clears on both sides of a test.
 */
#include "framework/common/memblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kernel/faults.h"

namespace {

class MemBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    kern::clearFaults();
    blocksBefore_ = kern::globalBlockCount();
  }
  void TearDown() override {
    kern::clearFaults();
    EXPECT_EQ(kern::globalBlockCount(), blocksBefore_) << "a block was not freed";
  }
  unsigned blocksBefore_ = 0;
};

// A block of n bytes 0, 1, 2 ... (mod 251).
SizedHandle patterned(int32_t n) {
  SizedHandle h = memAlloc(n);
  if (h == 0) return 0;
  auto* p = static_cast<uint8_t*>(memLock(h));
  // The period 251 does not divide 256, so data copied 256 bytes out of place shows: byte 256
  // holds 5, not 0.
  for (int32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i % 251);
  memUnlock(h);
  return h;
}

bool holdsPattern(SizedHandle h, int32_t n) {
  auto* p = static_cast<const uint8_t*>(memLock(h));
  bool ok = true;
  for (int32_t i = 0; i < n && ok; ++i) ok = p[i] == static_cast<uint8_t>(i % 251);
  memUnlock(h);
  return ok;
}

struct AllocCase {
  int32_t size;
  bool succeeds;
};

void PrintTo(const AllocCase& c, std::ostream* os) { *os << c.size; }

class MemAllocSize : public MemBlock, public ::testing::WithParamInterface<AllocCase> {};

TEST_P(MemAllocSize, RefusesOutsideTheLimits) {
  SizedHandle h = memAlloc(GetParam().size);
  if (!GetParam().succeeds) {
    EXPECT_EQ(h, 0);
    return;
  }
  ASSERT_NE(h, 0);
  EXPECT_EQ(memSize(h), GetParam().size);
  // The size word sits in front of the payload.
  auto* block = static_cast<uint8_t*>(kern::globalLock(h));
  EXPECT_EQ(static_cast<uint8_t*>(memLock(h)), block + 2);
  // The size word is stored low byte first: 65530 is 0xFFFA, so block[0] is 0xFA and block[1] is
  // 0xFF.
  EXPECT_EQ(block[0] | block[1] << 8, GetParam().size);
  memUnlock(h);
  kern::globalUnlock(h);
  memFree(h);
}

// The largest payload is 65530, which takes 65532 bytes together with the 2-byte size word.
INSTANTIATE_TEST_SUITE_P(Limits, MemAllocSize,
                         ::testing::Values(AllocCase{0, true}, AllocCase{1, true}, AllocCase{65530, true},
                                           AllocCase{65531, false}, AllocCase{70000, false}, AllocCase{-1, false},
                                           AllocCase{INT32_MIN, false}));

TEST_F(MemBlock, AppendUpTo65527Bytes) {
  SizedHandle h = patterned(65500);
  ASSERT_NE(h, 0);
  std::vector<uint8_t> more(28, 0xAB);

  // 28 more would make 65,528: refused, and the block is as it was.
  EXPECT_EQ(memAppend(more.data(), h, 28), 0);
  EXPECT_EQ(memSize(h), 65500);
  EXPECT_TRUE(holdsPattern(h, 65500));

  // 27 more makes exactly 65527, the most an append may reach, 3 below what memAlloc itself
  // accepts.
  SizedHandle grown = memAppend(more.data(), h, 27);
  ASSERT_NE(grown, 0);
  EXPECT_EQ(memSize(grown), 65527);
  EXPECT_TRUE(holdsPattern(grown, 65500));
  auto* p = static_cast<uint8_t*>(memLock(grown));
  EXPECT_EQ(p[65500], 0xAB);
  EXPECT_EQ(p[65526], 0xAB);
  memUnlock(grown);

  // At the limit even one byte is refused, and grown stays valid and still has to be freed.
  EXPECT_EQ(memAppend(more.data(), grown, 1), 0);
  memFree(grown);
}

TEST_F(MemBlock, AppendOfNothingKeepsTheBlock) {
  SizedHandle h = patterned(10);
  SizedHandle same = memAppend(nullptr, h, 0);
  EXPECT_NE(same, 0);
  EXPECT_EQ(memSize(same), 10);
  EXPECT_TRUE(holdsPattern(same, 10));
  memFree(same);
}

TEST_F(MemBlock, GrowingListFromAnEmptyBlock) {
  SizedHandle list = memAlloc(0);
  ASSERT_NE(list, 0);
  for (uint16_t i = 0; i < 100; ++i) {
    // The block may move as it grows, so the returned handle replaces the old one. It is checked
    // first, as a 0 stored in list would lose the block.
    SizedHandle grown = memAppend(&i, list, sizeof i);
    ASSERT_NE(grown, 0);
    list = grown;
  }
  EXPECT_EQ(memSize(list), 200);
  auto* words = static_cast<uint16_t*>(memLock(list));
  for (uint16_t i = 0; i < 100; ++i) EXPECT_EQ(words[i], i);
  memUnlock(list);
  memFree(list);
}

TEST_F(MemBlock, RefusedAppendsLeaveTheBlockValid) {
  SizedHandle h = patterned(100);
  uint8_t byte = 7;
  EXPECT_EQ(memAppend(&byte, h, -1), 0);   // negative count
  EXPECT_EQ(memAppend(nullptr, h, 1), 0);  // nothing to copy from
  EXPECT_EQ(memAppend(&byte, 0, 1), 0);    // no block
  memLock(h);
  EXPECT_EQ(memAppend(&byte, h, 1), 0);  // a locked block cannot move
  memUnlock(h);
  kern::faults().allocsLeft = 0;  // memory is short
  EXPECT_EQ(memAppend(&byte, h, 1), 0);
  kern::clearFaults();
  EXPECT_EQ(memSize(h), 100);
  EXPECT_TRUE(holdsPattern(h, 100));
  memFree(h);
}

TEST_F(MemBlock, AllocFailsWhenMemoryIsShort) {
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(memAlloc(16), 0);
}

TEST_F(MemBlock, LocksNest) {
  SizedHandle h = memAlloc(4);
  void* a = memLock(h);
  void* b = memLock(h);
  EXPECT_EQ(a, b);
  EXPECT_EQ(kern::globalLockCount(h), 2u);
  memUnlock(h);
  memUnlock(h);
  EXPECT_EQ(kern::globalLockCount(h), 0u);
  memFree(h);
}

TEST_F(MemBlock, NoBlockIsHarmless) {
  EXPECT_EQ(memLock(0), nullptr);
  EXPECT_EQ(memSize(0), 0);
  memUnlock(0);
  memFree(0);
}

TEST_F(MemBlock, ScopedHelpersReleaseWhatTheyHold) {
  SizedHandle kept;
  {
    OwnedBlock owned(memAlloc(8));
    ASSERT_TRUE(owned);
    uint8_t bytes[3] = {1, 2, 3};
    ASSERT_TRUE(owned.append(bytes, 3));
    EXPECT_EQ(memSize(owned.get()), 11);
    {
      MemLock lock(owned.get());
      // 8 bytes plus 3 appended gives 11, so index 10 is the last one and holds the 3.
      EXPECT_EQ(lock.as<uint8_t>()[10], 3);
      EXPECT_EQ(kern::globalLockCount(owned.get()), 1u);
    }
    EXPECT_EQ(kern::globalLockCount(owned.get()), 0u);
    OwnedBlock other(memAlloc(1));
    // After release the end of this scope frees owned's block but leaves this one to the memFree
    // below.
    kept = other.release();
  }
  // The owned block is gone; the released one is still ours.
  EXPECT_EQ(memSize(kept), 1);
  memFree(kept);
}

}  // namespace

namespace {

// Packed as a converter's context is: a block's payload is 2-byte aligned.
#pragma pack(push, 2)
struct OwnRecord {
  uint32_t before;
  SizedHandle ownHandle;
  uint8_t rest[40];
};
#pragma pack(pop)

}  // namespace

TEST_F(MemBlock, ARecordOfItsOwnIsZeroedLockedAndNamesItsBlock) {
  // What the block held before does not show through.
  SizedHandle used = patterned(sizeof(OwnRecord) + 2);
  memFree(used);
  OwnRecord* r = memNewRecord<OwnRecord>();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->ownHandle, 0);
  EXPECT_EQ(memSize(r->ownHandle), sizeof(OwnRecord));
  EXPECT_EQ(kern::globalLockCount(r->ownHandle), 1u);
  // memNewRecord has already locked the record once; this second lock gives the same address and
  // needs its own unlock.
  EXPECT_EQ(memLock(r->ownHandle), r);
  memUnlock(r->ownHandle);
  uint32_t before = r->before;  // a packed field: read by value
  EXPECT_EQ(before, 0u);
  for (uint8_t b : r->rest) EXPECT_EQ(b, 0);
  memFreeRecord(r);  // TearDown counts the blocks
}

TEST_F(MemBlock, NoRecordWhenMemoryIsShort) {
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(memNewRecord<OwnRecord>(), nullptr);
}

TEST_F(MemBlock, FreeingALockedBlockClearsItsHandle) {
  SizedHandle h = memAlloc(16);
  ASSERT_NE(memLock(h), nullptr);
  // The handle goes in by address so that the call can set it to 0, which turns a second free into
  // a no-op.
  memFreeLocked(&h);
  EXPECT_EQ(h, 0);
  memFreeLocked(&h);  // no block: nothing to do
  EXPECT_EQ(h, 0);
}
