// The compound-file layer over the storage engine: signature test, slots,
// access kinds, status codes, release rules, and a writer's and a reader's
// whole round.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/common/catchpoint.h"
#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "platform/kernel/faults.h"
#include "platform/kernel/memory.h"
#include "platform/storage/storage.h"
#include "tests/support/scratch_drive.h"

namespace {

// Repeatable test data: the same n and seed give the same bytes, so a test can rebuild what
// writeSample wrote instead of keeping it. With seed 1 the first two bytes are 7 >> 3 = 0 and 138
// >> 3 = 17.
std::string bytesOf(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + static_cast<size_t>(seed) * 7) >> 3);
  return s;
}

// A copy of a block's fields in an ordinary record (the payload is packed,
// so nothing may bind a reference into it).
struct BlockFields {
  SizedHandle file;
  kvstg::Storage* storage;
  uint32_t lastStatus;
  uint16_t openStreams, slotCount;
};
BlockFields headerOf(SizedHandle block) {
  StorageBlock b;
  // The lock lasts until the return, so the copy is made while the address is valid. The storage
  // pointer in the result is borrowed and must not be used after the block is closed.
  MemLock lock(block);
  std::memcpy(&b, lock.get(), sizeof b);
  return {b.file, b.storage, b.lastStatus, b.openStreams, b.slotCount};
}

}  // namespace

// Gives each test a scratch drive, file objects that it need not free, and a leak check. Storage
// blocks are not tracked: a test has to close or free its own, or the count in TearDown is off.
class OleTest : public ScratchDrive {
 protected:
  void SetUp() override {
    ScratchDrive::SetUp();
    blocksBefore_ = kern::globalBlockCount();
  }
  void TearDown() override {
    // File objects are memory blocks too, so they are freed before the count is compared. They go
    // after the test body because a storage block refers to its file by handle.
    for (SizedHandle f : files_) {
      fileClose(f);
      memFree(f);
    }
    EXPECT_EQ(kern::globalBlockCount(), blocksBefore_) << "blocks left allocated";
    ScratchDrive::TearDown();
  }
  // A file object for D:\name, freed by the fixture.
  SizedHandle file(const std::string& name) {
    // Each call makes a new file object, even for a name used before, so two calls with one name
    // share no open handle or position.
    SizedHandle f = fileFromPath(("D:\\" + name).c_str());
    files_.push_back(f);
    return f;
  }
  int16_t dosHandleOf(SizedHandle f) {
    MemLock lock(f);
    return lock.as<FileObject>()->dosHandle;
  }

  // Writes a file the way a converter's writer does: root, a sub-storage,
  // streams, close everything.
  void writeSample(const std::string& name) {
    // A failed ASSERT in this helper leaves only the helper; the calling test carries on and fails
    // later at its own checks.
    SizedHandle root = oleNewStorage(file(name), 12);
    ASSERT_NE(root, 0);
    ASSERT_EQ(oleCreateRoot(root), 0);
    int16_t slot = -1;
    ASSERT_EQ(oleCreateStream(root, "WordDocument", &slot), 0);
    std::string doc = bytesOf(9000, 1);
    EXPECT_EQ(oleWriteStream(root, slot, doc.data(), static_cast<int32_t>(doc.size())), 9000);
    EXPECT_EQ(oleLastError(root), 0);
    oleCloseStream(root, slot);
    // The name is split in two literals because C is a hex digit: written as one, the escape would
    // run on and become the single character 0x1C.
    ASSERT_EQ(oleCreateStream(root,
                              "\x01"
                              "CompObj",
                              &slot),
              0);
    EXPECT_EQ(oleWriteStream(root, slot, "compobj", 7), 7);
    oleCloseStream(root, slot);
    SizedHandle pool = oleCreateSubStorage(root, "ObjectPool");
    ASSERT_NE(pool, 0);
    // Slot numbers belong to one block. This one indexes pool's slots, so the write and close that
    // follow must name pool and not root.
    ASSERT_EQ(oleCreateStream(pool, "CONTENTS", &slot), 0);
    EXPECT_EQ(oleWriteStream(pool, slot, "inner", 5), 5);
    oleCloseStream(pool, slot);
    EXPECT_EQ(oleCloseStorage(pool), 0);
    EXPECT_EQ(oleCloseStorage(root), 0);
  }

  std::vector<SizedHandle> files_;
  unsigned blocksBefore_ = 0;
};

TEST_F(OleTest, SignatureNeedsTwoHundredFiftySixBytes) {
  const std::string sig("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // 8 signature bytes plus 247 make 255, and plus 248 make 256, so the two files differ in length
  // alone and the verdict turns on that.
  writeHost("255.bin", sig + std::string(247, 'x'));
  writeHost("256.bin", sig + std::string(248, 'x'));
  writeHost("text.bin", std::string(1000, 't'));
  writeHost("empty.bin", "");
  EXPECT_EQ(oleIsCompoundFile(file("255.bin")), 0);
  EXPECT_EQ(oleIsCompoundFile(file("256.bin")), 1);
  EXPECT_EQ(oleIsCompoundFile(file("text.bin")), 0);
  EXPECT_EQ(oleIsCompoundFile(file("empty.bin")), 0);
  // A file that cannot be found gives an error code, not the 0 of a file that was read and is
  // something else. Callers have to compare with 1, not test for nonzero.
  EXPECT_EQ(oleIsCompoundFile(file("missing.bin")), ERR_NOT_FOUND);
  writeSample("real.doc");
  EXPECT_EQ(oleIsCompoundFile(file("real.doc")), 1);
  EXPECT_EQ(oleIsCompoundFile(file(std::string("../../") + "nowhere")), ERR_NOT_FOUND);
}

TEST_F(OleTest, SignatureTestLeavesTheFileClosed) {
  writeSample("real.doc");
  SizedHandle f = file("real.doc");
  ASSERT_EQ(fileOpen(f, FILE_OPEN_READ), 0);
  char skip[3];
  ASSERT_EQ(fileRead(f, skip, 3), 3);  // not at the start
  // The file comes in open and three bytes along. The answer is still 1, so the test looks at the
  // start of the file whatever the position was.
  EXPECT_EQ(oleIsCompoundFile(f), 1);
  // A dosHandle of -1 means closed. A caller that had the file open must open it again and has
  // lost its position.
  EXPECT_EQ(dosHandleOf(f), -1);
}

TEST_F(OleTest, ARootStreamsFirstWordIdentifiesADocument) {
  writeSample("real.doc");
  writeHost("text.bin", std::string(1000, 't'));
  uint16_t word = 0;
  std::string doc = bytesOf(9000, 1);
  // Three answers are told apart: 1 when the word was read, 0 when the stream is there but shorter
  // than two bytes, and -1 when no such root stream can be opened.
  EXPECT_EQ(oleRootStreamWord(file("real.doc"), "WordDocument", &word), 1);
  // The word is read low byte first. The sample starts with the bytes 0 and 17, which makes
  // 0x1100.
  EXPECT_EQ(word, static_cast<uint16_t>(static_cast<uint8_t>(doc[0]) | static_cast<uint8_t>(doc[1]) << 8));
  // A stream inside a sub-storage is not the root's.
  EXPECT_EQ(oleRootStreamWord(file("real.doc"), "CONTENTS", &word), -1);
  EXPECT_EQ(oleRootStreamWord(file("text.bin"), "WordDocument", &word), -1);
  EXPECT_EQ(oleRootStreamWord(file("missing.bin"), "WordDocument", &word), -1);
  // A stream of one byte has no first word.
  SizedHandle root = oleNewStorage(file("short.doc"), 8);
  ASSERT_NE(root, 0);
  ASSERT_EQ(oleCreateRoot(root), 0);
  int16_t slot = -1;
  ASSERT_EQ(oleCreateStream(root, "MN0", &slot), 0);
  EXPECT_EQ(oleWriteStream(root, slot, "x", 1), 1);
  oleCloseStream(root, slot);
  EXPECT_EQ(oleCloseStorage(root), 0);
  EXPECT_EQ(oleRootStreamWord(file("short.doc"), "MN0", &word), 0);
}

TEST_F(OleTest, AccessKindsBecomeTheTablesModes) {
  // One row for each target, with the mode expected for kinds 0 to 3. Kinds 2 and 3 part ways only
  // for a sub-storage, 0x22 against 0x12.
  struct Row {
    OleOpenTarget target;
    uint32_t kind0, kind1, kind2, kind3;
  } rows[] = {
      {OLE_OPEN_ROOT, 0x20, 0x11, 0x12, 0x12},
      {OLE_OPEN_SUB_STORAGE, 0x10, 0x21, 0x22, 0x12},
      {OLE_OPEN_STREAM, 0x10, 0x11, 0x12, 0x12},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(oleAccessMode(r.target, 0), r.kind0);
    EXPECT_EQ(oleAccessMode(r.target, 1), r.kind1);
    EXPECT_EQ(oleAccessMode(r.target, 2), r.kind2);
    EXPECT_EQ(oleAccessMode(r.target, 3), r.kind3);
    // A kind outside 0 to 3, negative ones included, falls back to the kind 0 mode: 4 on a root
    // gives 0x20.
    for (int16_t other : {4, 7, -1, 0x7FFF}) EXPECT_EQ(oleAccessMode(r.target, other), r.kind0);
  }
  EXPECT_EQ(OLE_CREATE_MODE, 0x1012u);
}

TEST_F(OleTest, AccessKindsDecideWhatARootAllows) {
  writeSample("k.doc");
  const std::string before = readHost("k.doc");
  // Kinds 0 and "other" read only: no new stream, no writing.
  for (int16_t kind : {0, 9}) {
    SizedHandle root = oleNewStorage(file("k.doc"), 1);
    ASSERT_EQ(oleOpenRoot(root, kind), 0);
    int16_t slot = -1;
    EXPECT_EQ(oleCreateStream(root, "New", &slot), 5);  // access denied
    // A stream cannot be opened with more access than its root has: kind 2 is refused here, while
    // the root's own kind works on the same stream just after.
    ASSERT_EQ(oleOpenStream(root, "WordDocument", &slot, 2), 5);
    ASSERT_EQ(oleOpenStream(root, "WordDocument", &slot, kind), 0);
    EXPECT_EQ(oleWriteStream(root, slot, "x", 1), 5);
    EXPECT_EQ(oleLastError(root), 5);
    oleCloseStream(root, slot);
    EXPECT_EQ(oleCloseStorage(root), 0);
  }
  EXPECT_EQ(readHost("k.doc"), before);
  // Kinds 1, 2 and 3 write; kind 1 streams cannot be read back.
  for (int16_t kind : {1, 2, 3}) {
    SizedHandle root = oleNewStorage(file("k.doc"), 1);
    ASSERT_EQ(oleOpenRoot(root, kind), 0);
    int16_t slot = -1;
    ASSERT_EQ(oleOpenStream(root, "WordDocument", &slot, kind), 0);
    // The mark is five characters, such as kind1, and overwrites the start of the same stream on
    // each pass. Kind 3 comes last, so its mark is the one found at the end.
    std::string mark = "kind" + std::to_string(kind);
    EXPECT_EQ(oleWriteStream(root, slot, mark.data(), 5), 5);
    char buf[5];
    // The write left the position at 5; without going back, the read would not start at the mark.
    EXPECT_EQ(oleSeekStream(root, slot, 0), 0);
    // A read of 4 gives 4, or the status code 5 (access denied) in its place.
    EXPECT_EQ(oleReadStream(root, slot, buf, 4), kind == 1 ? 5 : 4);
    EXPECT_EQ(oleLastError(root), kind == 1 ? 5 : 0);
    oleCloseStream(root, slot);
    EXPECT_EQ(oleCloseStorage(root), 0);
  }
  SizedHandle root = oleNewStorage(file("k.doc"), 1);
  ASSERT_EQ(oleOpenRoot(root, 0), 0);
  int16_t slot = -1;
  ASSERT_EQ(oleOpenStream(root, "WordDocument", &slot, 0), 0);
  char buf[5];
  // This 5 is a byte count, while the same value from the kind 1 read above was a status code. The
  // return value alone cannot separate them, so callers need oleLastError as well.
  EXPECT_EQ(oleReadStream(root, slot, buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), "kind3");
  oleCloseStream(root, slot);
  EXPECT_EQ(oleCloseStorage(root), 0);
}

TEST_F(OleTest, EightSlotsAtLeastAndTheNinthOpenFails) {
  SizedHandle w = oleNewStorage(file("nine.doc"), 1);
  ASSERT_EQ(oleCreateRoot(w), 0);
  // Nine streams pass through a block of eight slots because each is closed before the next is
  // created.
  for (int i = 0; i < 9; ++i) {
    int16_t s;
    ASSERT_EQ(oleCreateStream(w, ("S" + std::to_string(i)).c_str(), &s), 0);
    oleCloseStream(w, s);
  }
  EXPECT_EQ(oleCloseStorage(w), 0);

  SizedHandle root = oleNewStorage(file("nine.doc"), 1);
  ASSERT_NE(root, 0);
  // One slot was asked for and eight were given: small requests are raised to 8. A request for 12
  // is kept, as the reader test shows.
  EXPECT_EQ(headerOf(root).slotCount, 8);
  // The slots are an array of pointers behind the header in the same block, so the slot count
  // fixes the block's size for good.
  EXPECT_EQ(memSize(root), sizeof(StorageBlock) + 8 * sizeof(void*));
  ASSERT_EQ(oleOpenRoot(root, 0), 0);
  for (int16_t i = 0; i < 8; ++i) {
    int16_t slot = -1;
    ASSERT_EQ(oleOpenStream(root, ("S" + std::to_string(i)).c_str(), &slot, 0), 0);
    EXPECT_EQ(slot, i);
  }
  // The ninth: no slot, and nothing is asked of the storage (a missing name
  // would otherwise answer 2).
  int16_t slot = -1;
  // S8 does exist in the file, so this failure can only come from the lack of a slot.
  EXPECT_EQ(oleOpenStream(root, "S8", &slot, 0), ERR_NO_MEMORY);
  EXPECT_EQ(oleOpenStream(root, "nothing", &slot, 0), ERR_NO_MEMORY);
  EXPECT_EQ(oleCreateStream(root, "S9", &slot), ERR_NO_MEMORY);
  // A freed slot is the next one taken.
  oleCloseStream(root, 3);
  ASSERT_EQ(oleOpenStream(root, "S8", &slot, 0), 0);
  EXPECT_EQ(slot, 3);
  // Every slot has to be empty before the close, which is refused as long as a stream is open.
  for (int16_t i = 0; i < 8; ++i) oleCloseStream(root, i);
  EXPECT_EQ(oleCloseStorage(root), 0);
}

TEST_F(OleTest, ReleasingARootWithOpenStreamsIsBusy) {
  writeSample("b.doc");
  SizedHandle root = oleNewStorage(file("b.doc"), 8);
  ASSERT_EQ(oleOpenRoot(root, 0), 0);
  int16_t slot = -1;
  ASSERT_EQ(oleOpenStream(root, "WordDocument", &slot, 0), 0);
  // A refused close frees nothing. The caller still owns the block and has to close the stream and
  // then try again.
  EXPECT_EQ(oleCloseStorage(root), ERR_BUSY);
  EXPECT_EQ(oleLastError(root), ERR_BUSY);  // the block is still there
  // The block keeps the raw status, here -47 as a signed number, and oleLastError translates it to
  // ERR_BUSY.
  EXPECT_EQ(headerOf(root).lastStatus, 0xFFFFFFD1u);
  EXPECT_NE(headerOf(root).storage, nullptr);
  char buf[4];
  EXPECT_EQ(oleReadStream(root, slot, buf, 4), 4);  // and still open
  oleCloseStream(root, slot);
  // The busy status does not stick: calls that succeed afterwards bring it back to 0.
  EXPECT_EQ(oleLastError(root), 0);
  EXPECT_EQ(oleCloseStorage(root), 0);
}

TEST_F(OleTest, MissingStreamsAndStorages) {
  writeSample("m.doc");
  SizedHandle root = oleNewStorage(file("m.doc"), 8);
  ASSERT_EQ(oleOpenRoot(root, 0), 0);
  int16_t slot = -1;
  EXPECT_EQ(oleOpenStream(root, "NoSuchStream", &slot, 0), 2);
  // A failed open overwrites the -1 with 0, which is also a valid slot number. Only the return
  // code tells whether the slot may be used.
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(oleLastError(root), 2);
  EXPECT_EQ(headerOf(root).openStreams, 0);
  // The code returned above is the low word of this status: 0x80030002 gives 2.
  EXPECT_EQ(headerOf(root).lastStatus, 0x80030002u);
  EXPECT_EQ(oleStreamSize(root, 0), -1);  // the slot stayed free
  // Opening a sub-storage returns a block handle, so failure shows as 0 and the reason is not in
  // the return value.
  EXPECT_EQ(oleOpenSubStorage(root, "NoSuchStorage", 0), 0);
  EXPECT_EQ(oleOpenSubStorage(root, "WordDocument", 0), 0);  // a stream, not a storage
  EXPECT_EQ(oleCloseStorage(root), 0);

  SizedHandle none = oleNewStorage(file("absent.doc"), 8);
  EXPECT_EQ(oleOpenRoot(none, 0), 2);
  EXPECT_EQ(oleLastError(none), 2);
  // A failed open does not free the block, so it still has to be closed even though no storage was
  // ever attached.
  EXPECT_EQ(oleCloseStorage(none), 0);  // nothing to release
}

TEST_F(OleTest, EmptySlotsAndIndexesOutsideTheBlock) {
  writeSample("e.doc");
  SizedHandle root = oleNewStorage(file("e.doc"), 8);
  ASSERT_EQ(oleOpenRoot(root, 0), 0);
  int16_t slot = -1;
  ASSERT_EQ(oleOpenStream(root, "WordDocument", &slot, 0), 0);
  oleCloseStream(root, slot);
  char buf[8] = "intact";
  EXPECT_EQ(oleReadStream(root, slot, buf, 8), ERR_BAD_SLOT);
  // The slot is checked before the buffer is touched, so the caller's bytes survive a refused
  // read.
  EXPECT_STREQ(buf, "intact");
  EXPECT_EQ(oleWriteStream(root, slot, buf, 8), ERR_BAD_SLOT);
  EXPECT_EQ(oleSeekStream(root, slot, 0), ERR_BAD_SLOT);
  EXPECT_EQ(oleStreamSize(root, slot), -1);
  // With eight slots the valid indexes are 0 to 7, which makes 8 the first one past the end. The
  // larger values would reach memory beyond the block if they were not refused.
  for (int16_t bad : {-1, 8, 200, 0x7FFF}) {
    EXPECT_EQ(oleReadStream(root, bad, buf, 8), ERR_BAD_SLOT);
    EXPECT_EQ(oleStreamSize(root, bad), -1);
    oleCloseStream(root, bad);  // ignored
  }
  oleCloseStream(root, slot);  // closing twice is ignored
  EXPECT_EQ(oleCloseStorage(root), 0);
}

TEST_F(OleTest, AReaderSeeksReadsAndSizes) {
  writeSample("r.doc");
  ASSERT_EQ(oleStartup(), 0);
  EXPECT_EQ(kvstg::initializeCount(), 1);
  SizedHandle root = oleNewStorage(file("r.doc"), 12);
  ASSERT_EQ(oleOpenRoot(root, 0), 0);
  int16_t slot = -1;
  ASSERT_EQ(oleOpenStream(root, "WordDocument", &slot, 0), 0);
  EXPECT_EQ(oleStreamSize(root, slot), 9000);
  std::string expected = bytesOf(9000, 1);
  char buf[100];
  EXPECT_EQ(oleSeekStream(root, slot, 8950), 0);
  // The stream has 9000 bytes and the position is 8950, so 50 remain of the 100 asked for.
  EXPECT_EQ(oleReadStream(root, slot, buf, 100), 50);  // a short read at the end
  EXPECT_EQ(std::string(buf, 50), expected.substr(8950));
  // At the end a read gives 0 and leaves no error, so a reading loop can stop on 0.
  EXPECT_EQ(oleReadStream(root, slot, buf, 100), 0);
  EXPECT_EQ(oleLastError(root), 0);
  // A seek returns a status and not a position, so the 1 is an error code.
  EXPECT_EQ(oleSeekStream(root, slot, -1), 1);  // before the start: refused
  EXPECT_NE(oleLastError(root), 0);
  EXPECT_EQ(oleReadStream(root, slot, buf, -5), 0x57);  // a negative count is refused
  oleCloseStream(root, slot);

  SizedHandle pool = oleOpenSubStorage(root, "ObjectPool", 0);
  ASSERT_NE(pool, 0);
  // A sub-storage has no file of its own, as it lives inside the root's, and it takes over the
  // slot count of 12 from its parent.
  EXPECT_EQ(headerOf(pool).file, 0);
  EXPECT_EQ(headerOf(pool).slotCount, 12);
  ASSERT_EQ(oleOpenStream(pool, "CONTENTS", &slot, 0), 0);
  EXPECT_EQ(oleReadStream(pool, slot, buf, 100), 5);
  EXPECT_EQ(std::string(buf, 5), "inner");
  oleCloseStream(pool, slot);
  EXPECT_EQ(oleCloseStorage(pool), 0);
  EXPECT_EQ(oleCloseStorage(root), 0);
  oleShutdown();
  EXPECT_EQ(kvstg::initializeCount(), 0);
}

TEST_F(OleTest, StorageFailuresUnwindToTheDispatcher) {
  // The signature is right but the 600 bytes after it are zero, so the file looks like a compound
  // file and fails only when it is opened.
  writeHost("bad.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  CatchPoint cp;
  SizedHandle root = oleNewStorage(file("bad.doc"), 8);
  ResultCode r = errCatch(&cp, [&]() -> ResultCode {
    // The result is dropped on purpose: the status stays in the block, and oleThrowOnError reads
    // it there and leaves the lambda, so errCatch returns that code and not the 0.
    oleOpenRoot(root, 0);
    oleThrowOnError(root, &cp);
    return 0;
  });
  EXPECT_EQ(r, 0x109);  // the file is damaged
  EXPECT_EQ(oleCloseStorage(root), 0);

  writeSample("ok.doc");
  root = oleNewStorage(file("ok.doc"), 8);
  ASSERT_EQ(oleOpenRoot(root, 0), 0);
  int16_t slot = -1;
  ASSERT_EQ(oleOpenStream(root, "WordDocument", &slot, 0), 0);
  r = errCatch(&cp, [&]() -> ResultCode {
    char buf[10];
    oleReadStream(root, slot, buf, 10);
    oleThrowOnError(root, &cp);           // fine: goes on
    oleWriteStream(root, slot, buf, 10);  // read only
    oleThrowOnError(root, &cp);
    // Reached only if the failed write did not unwind; 99 matches no expected code, so such a miss
    // would show.
    return 99;
  });
  EXPECT_EQ(r, 5);
  oleCloseStream(root, slot);
  EXPECT_EQ(oleCloseStorage(root), 0);
}

TEST_F(OleTest, CopyingAnEmbeddedStorageBetweenFiles) {
  writeSample("src.doc");
  SizedHandle src = oleNewStorage(file("src.doc"), 8);
  ASSERT_EQ(oleOpenRoot(src, 0), 0);
  SizedHandle pool = oleOpenSubStorage(src, "ObjectPool", 0);
  ASSERT_NE(pool, 0);
  SizedHandle dst = oleNewStorage(file("dst.doc"), 8);
  ASSERT_EQ(oleCreateRoot(dst), 0);
  SizedHandle obj = oleCreateSubStorage(dst, "_1");
  ASSERT_NE(obj, 0);
  {
    MemLock lock(dst);
    // The planted status reads back as 5. The braces end the lock before the block is handed to
    // the next call.
    lock.as<StorageBlock>()->lastStatus = 0x80030005;  // to see it left alone
  }
  // The outcome of the copy comes back as the return value alone. The status of dst, the parent of
  // the target, is not touched, so oleLastError on it says nothing about the copy.
  EXPECT_EQ(oleCopyStorage(pool, obj), 0);
  EXPECT_EQ(oleLastError(dst), 5);
  {
    MemLock lock(dst);
    lock.as<StorageBlock>()->lastStatus = 0;
  }
  // Inner storages are closed before the roots that contain them, on both sides of the copy.
  EXPECT_EQ(oleCloseStorage(obj), 0);
  EXPECT_EQ(oleCloseStorage(dst), 0);
  EXPECT_EQ(oleCloseStorage(pool), 0);
  EXPECT_EQ(oleCloseStorage(src), 0);

  // The copy is checked from a fresh root on the file, so what is read has been through the
  // write-out done at close.
  SizedHandle back = oleNewStorage(file("dst.doc"), 8);
  ASSERT_EQ(oleOpenRoot(back, 0), 0);
  SizedHandle one = oleOpenSubStorage(back, "_1", 0);
  ASSERT_NE(one, 0);
  int16_t slot = -1;
  ASSERT_EQ(oleOpenStream(one, "CONTENTS", &slot, 0), 0);
  char buf[16];
  EXPECT_EQ(oleReadStream(one, slot, buf, 16), 5);
  EXPECT_EQ(std::string(buf, 5), "inner");
  oleCloseStream(one, slot);
  EXPECT_EQ(oleCloseStorage(one), 0);
  EXPECT_EQ(oleCloseStorage(back), 0);
}

TEST_F(OleTest, AFailedWriteOutIsReportedAndLeavesNoFile) {
  SizedHandle root = oleNewStorage(file("full.doc"), 8);
  ASSERT_EQ(oleCreateRoot(root), 0);
  int16_t slot = -1;
  ASSERT_EQ(oleCreateStream(root, "Book", &slot), 0);
  std::string big = bytesOf(100000, 3);
  EXPECT_EQ(oleWriteStream(root, slot, big.data(), static_cast<int32_t>(big.size())), 100000);
  oleCloseStream(root, slot);
  // The limit is set after the stream write has reported all 100000 bytes, so it strikes during
  // the close. A successful write is no proof that the data is on disk; the result of the close
  // has to be checked.
  kern::faults().writeBytesLeft = 10000;
  EXPECT_EQ(oleCloseStorage(root), 0x70);  // the disk is full; the block stays
  kern::clearFaults();
  EXPECT_FALSE(existsHost("full.doc"));
  EXPECT_EQ(oleLastError(root), 0x70);
  // The failed close kept the block, so it is freed directly here; otherwise TearDown would count
  // it as left over.
  oleFreeStorage(root);
}

TEST_F(OleTest, OutOfMemory) {
  writeSample("o.doc");
  kern::faults().allocsLeft = 0;
  // No file is passed because file() needs a block too, and under this fault it would fail before
  // the storage block was even tried.
  EXPECT_EQ(oleNewStorage(0, 8), 0);
  kern::clearFaults();
  SizedHandle root = oleNewStorage(file("o.doc"), 8);
  ASSERT_EQ(oleOpenRoot(root, 0), 0);
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(oleOpenSubStorage(root, "ObjectPool", 0), 0);
  kern::clearFaults();
  // The root closes normally, so the failed sub-storage open left nothing open in it.
  EXPECT_EQ(oleCloseStorage(root), 0);
  // Without a block there is no status to read, and the answer is an error instead of 0, whereas
  // closing no block counts as success.
  EXPECT_EQ(oleLastError(0), ERR_IO);
  EXPECT_EQ(oleCloseStorage(0), 0);
}
