/*
 * Exercises file objects, memory blocks that hold a path, a DOS handle and the last result,
 * against a scratch drive whose files can also be seen from the host. A test usually writes a host
 * file, makes an object for it, opens, reads or writes through the object, then compares the
 * returned code, the stored last result, the record's fields and the bytes on the host. Disk-full,
 * refused-write and no-memory cases come from fault counters shared through the kernel layer, so a
 * test that needs normal service again has to clear them first. The fixture compares the counts of
 * open DOS handles and allocated blocks before and after a test, which makes a leak in an error
 * path fail the test that caused it.
 */
#include "framework/common/fileobj.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/doserror.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/faults.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

namespace {

// Adds leak checks and object helpers to the scratch drive. Objects held in OwnedFile locals are
// released when the test body ends, which is before TearDown counts.
class FileObjects : public ScratchDrive {
 protected:
  void SetUp() override {
    ScratchDrive::SetUp();
    // The baselines are taken after the base has set up, so whatever it opens or allocates is not
    // charged to the test.
    handlesBefore_ = kern::dosOpenHandleCount();
    blocksBefore_ = kern::globalBlockCount();
  }
  void TearDown() override {
    // The counts are compared before the base tears down, so its own cleanup cannot change them.
    EXPECT_EQ(kern::dosOpenHandleCount(), handlesBefore_) << "a DOS handle was left open";
    EXPECT_EQ(kern::globalBlockCount(), blocksBefore_) << "a block was not freed";
    ScratchDrive::TearDown();
  }
  // Making an object records the path without touching the disk, so the name may be that of a
  // missing file.
  OwnedFile object(const std::string& rel) { return OwnedFile(fileFromPath(dos(rel).c_str())); }
  // A new empty file, open for reading and writing, its writes held.
  OwnedFile heldFile(const std::string& rel) {
    OwnedFile f = object(rel);
    // Create leaves the object closed, so it has to be opened before writes can be held. EXPECT is
    // used since ASSERT needs a function returning void.
    EXPECT_EQ(fileCreate(f.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR), 0);
    EXPECT_EQ(fileOpen(f.get(), FILE_OPEN_READWRITE), 0);
    EXPECT_EQ(fileHoldWrites(f.get()), 0);
    return f;
  }
  // Copies the record out while its block is locked, so a test can look at the fields after the
  // lock has gone. The copy is a snapshot and must be taken again after a later call.
  static FileObject fields(SizedHandle f) {
    FileObject fo;
    MemLock lock(f);
    std::memcpy(&fo, lock.get(), sizeof fo);
    return fo;
  }

  unsigned handlesBefore_ = 0;
  unsigned blocksBefore_ = 0;
};

// Fills n bytes so that misplaced chunks show up. Bytes 256 apart differ by one: index 0 gives 0,
// while index 256 gives 1792 + 1 = 1793, whose low byte is 1. The sequence repeats after 65536
// bytes.
std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0xFF);
  return v;
}

TEST_F(FileObjects, NewObjectHasTheFixedLayout) {
  OwnedFile f(fileNew("D:\\DIR\\NAME.TXT", 0x1122, 0x33445566, 0x778899AA, 0x0BCC));
  ASSERT_TRUE(f);
  // The size is asserted first because the checks below read at fixed offsets. The path starts at
  // 24 and has 256 bytes, reaching 280, and three words bring the total to 286.
  ASSERT_EQ(memSize(f.get()), 286);
  MemLock lock(f.get());
  const auto* b = lock.as<uint8_t>();
  // Values are put together from single bytes, low byte first, so the check does not lean on the
  // struct declaration. Bytes 22 11 at offset 4 read as 0x1122.
  auto word = [&](int at) { return b[at] | b[at + 1] << 8; };
  auto dword = [&](int at) { return static_cast<uint32_t>(word(at) | word(at + 2) << 16); };
  EXPECT_EQ(word(0), 0xFFFF);  // closed
  EXPECT_EQ(word(2), 0);       // last result
  EXPECT_EQ(word(4), 0x1122);  // the caller values: word, long, word, long
  EXPECT_EQ(dword(6), 0x33445566u);
  // The record's order differs from the argument order: the last argument sits at 10, ahead of the
  // long passed before it, which is at 12.
  EXPECT_EQ(word(10), 0x0BCC);
  EXPECT_EQ(dword(12), 0x778899AAu);
  EXPECT_EQ(dword(16), 0x54455854u);  // 'TEXT'
  EXPECT_EQ(dword(20), 0x4D444F53u);  // 'MDOS'
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 24), "D:\\DIR\\NAME.TXT");
  EXPECT_EQ(word(280), 0);
  EXPECT_EQ(word(282), 0);
  EXPECT_EQ(word(284), 0);
}

TEST_F(FileObjects, PathMustFitTheField) {
  // Three characters of drive and root plus 252 letters make 255, leaving one byte of the 256 for
  // the terminator.
  std::string longest = "D:\\" + std::string(252, 'A');  // 255 characters
  OwnedFile fits(fileFromPath(longest.c_str()));
  ASSERT_TRUE(fits);
  EXPECT_EQ(std::string(fields(fits.get()).path), longest);
  // One character more is refused with a null handle; the path is not cut short, which would name
  // another file.
  EXPECT_EQ(fileFromPath((longest + "B").c_str()), 0);
}

TEST_F(FileObjects, NewFailsWhenMemoryIsShort) {
  // With no allocations left the next one fails, and the caller gets a null handle.
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(fileFromPath("D:\\A.TXT"), 0);
}

TEST_F(FileObjects, OpenOfAMissingFile) {
  OwnedFile f = object("MISSING.TXT");
  EXPECT_EQ(fileOpen(f.get(), FILE_OPEN_READ), ERR_NOT_FOUND);
  // A failed open leaves the handle field at -1, the same closed mark that the layout test reads
  // as 0xFFFF.
  EXPECT_EQ(fields(f.get()).dosHandle, -1);
  EXPECT_EQ(fileLastError(f.get()), ERR_NOT_FOUND);
  EXPECT_EQ(fileOpen(f.get(), FILE_OPEN_READWRITE), ERR_NOT_FOUND);  // open never creates
  EXPECT_FALSE(existsHost("MISSING.TXT"));
}

TEST_F(FileObjects, ReadersShareAFileAndKeepWritersOut) {
  writeHost("DOC.TXT", "hello");
  OwnedFile first = object("DOC.TXT");
  OwnedFile second = object("DOC.TXT");
  OwnedFile reader = object("DOC.TXT");
  ASSERT_EQ(fileOpen(first.get(), FILE_OPEN_READ), 0);
  EXPECT_EQ(fileOpen(reader.get(), FILE_OPEN_READ), 0);
  // The extra reader is closed here so that the first object alone stands in the writer's way
  // below.
  fileClose(reader.get());
  EXPECT_EQ(fileOpen(second.get(), FILE_OPEN_READWRITE), ERR_PERMISSION);  // in use, not missing
  EXPECT_EQ(fields(second.get()).dosHandle, -1);
  EXPECT_EQ(fileClose(first.get()), 0);
  EXPECT_EQ(fields(first.get()).dosHandle, -1);
  // Once closed, the file opens again, and the old failure is not reported.
  EXPECT_EQ(fileOpen(second.get(), FILE_OPEN_READWRITE), 0);
  // A successful open overwrites the stored result, here the earlier ERR_PERMISSION.
  EXPECT_EQ(fileLastError(second.get()), 0);
  fileClose(second.get());
}

TEST_F(FileObjects, ReopeningLosesNoHandle) {
  writeHost("DOC.TXT", "hello");
  OwnedFile f = object("DOC.TXT");
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READ), 0);
  unsigned open = kern::dosOpenHandleCount();
  // Opening an open object replaces its handle. As a reader keeps writers out, the object's own
  // read handle must be given up before the read-write open can succeed.
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READWRITE), 0);
  EXPECT_EQ(kern::dosOpenHandleCount(), open);
  EXPECT_EQ(fileClose(f.get()), 0);
  // A second close is a success, so cleanup code may close without asking whether the object is
  // open.
  EXPECT_EQ(fileClose(f.get()), 0);  // closing a closed object
}

TEST_F(FileObjects, ReadToTheEnd) {
  writeHost("DOC.TXT", "abcdefghij");
  OwnedFile f = object("DOC.TXT");
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READ), 0);
  char buf[16] = {};
  // The file has ten bytes: four are taken here, and the request for 16 gets the remaining six.
  // End of file is reported only when a nonzero request finds nothing left.
  EXPECT_EQ(fileRead(f.get(), buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(fileRead(f.get(), buf, 16), 6);  // a short read is no error
  EXPECT_EQ(fileLastError(f.get()), 0);
  EXPECT_EQ(fileRead(f.get(), buf, 0), 0);  // nothing asked, nothing wrong
  EXPECT_EQ(fileLastError(f.get()), 0);
  EXPECT_EQ(fileRead(f.get(), buf, 1), ERR_EOF);
  EXPECT_EQ(fileLastError(f.get()), ERR_EOF);
  EXPECT_EQ(fileReadLong(f.get(), buf, 100), ERR_EOF);
  // A negative count is a bad request, so it gives ERR_IO even though the position is at the end,
  // where a positive count gives ERR_EOF.
  EXPECT_EQ(fileRead(f.get(), buf, -1), ERR_IO);
  fileClose(f.get());
}

TEST_F(FileObjects, ReadOfAClosedObjectFails) {
  writeHost("DOC.TXT", "abc");
  OwnedFile f = object("DOC.TXT");
  char buf[4];
  // The code depends on the operation: reads and seeks on a closed object give ERR_IO, writes give
  // ERR_PERMISSION, and the two position queries return -1.
  EXPECT_EQ(fileRead(f.get(), buf, 3), ERR_IO);
  EXPECT_EQ(fileWrite(f.get(), buf, 3), ERR_PERMISSION);
  EXPECT_EQ(fileSeek(f.get(), 0, FILE_SEEK_START), ERR_IO);
  EXPECT_EQ(fileTell(f.get()), -1);
  EXPECT_EQ(fileSize(f.get()), -1);
}

TEST_F(FileObjects, AHeadIsReadLeavingTheObjectAsItWas) {
  writeHost("DOC.TXT", "abcdefghij");
  OwnedFile f = object("DOC.TXT");
  char buf[16] = {};
  // On a closed object the head read opens the file itself and closes it again afterwards.
  EXPECT_EQ(fileReadHead(f.get(), buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_FALSE(fileIsOpen(f.get()));
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READ), 0);
  ASSERT_EQ(fileSeek(f.get(), 7, FILE_SEEK_START), 0);
  // The head comes from the start even though the position is 7: ten bytes arrive, where a plain
  // read would get three.
  EXPECT_EQ(fileReadHead(f.get(), buf, 16), 10);  // a short head is no error
  EXPECT_TRUE(fileIsOpen(f.get()));
  // What is kept is the open state. The position ends at 0, neither at the earlier 7 nor after the
  // ten bytes read, so a caller that needs its place must seek back.
  EXPECT_EQ(fileTell(f.get()), 0);
  fileClose(f.get());
  writeHost("EMPTY.TXT", "");
  OwnedFile empty = object("EMPTY.TXT");
  // An empty file gives a count of 0 here, unlike fileRead, which would report ERR_EOF.
  EXPECT_EQ(fileReadHead(empty.get(), buf, 2), 0);
  OwnedFile missing = object("NONE.TXT");
  EXPECT_EQ(fileReadHead(missing.get(), buf, 2), ERR_NOT_FOUND);
  EXPECT_FALSE(fileIsOpen(missing.get()));
}

TEST_F(FileObjects, ModesLimitAccess) {
  writeHost("DOC.TXT", "abc");
  OwnedFile f = object("DOC.TXT");
  char buf[4] = {};
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READ), 0);
  EXPECT_EQ(fileWrite(f.get(), "x", 1), ERR_PERMISSION);
  // The object is still open for reading; this open replaces that mode, after which reads are the
  // ones refused.
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_WRITE), 0);
  EXPECT_EQ(fileRead(f.get(), buf, 1), ERR_IO);
  EXPECT_EQ(fileWrite(f.get(), "xy", 2), 2);
  fileClose(f.get());
  // Two bytes written at position 0 replace "ab" and leave the "c" standing.
  EXPECT_EQ(readHost("DOC.TXT"), "xyc");  // opening does not truncate
}

TEST_F(FileObjects, LongReadsAndWritesKeepTheirCounts) {
  // The sizes lie on both sides of 32767 and 65535, the largest signed and unsigned 16-bit counts,
  // where a narrow count or a wrongly split transfer would show.
  for (int32_t n : {32767, 32768, 40000, 65535, 65536, 70000}) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> data = pattern(static_cast<size_t>(n));
    OwnedFile f = object("BIG.DAT");
    // The name is reused in every pass, so create has to empty the file; otherwise the size check
    // would depend on the pass before.
    ASSERT_EQ(fileCreate(f.get(), makeOSType("BINA"), makeOSType("Anon")), 0);
    ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READWRITE), 0);
    EXPECT_EQ(fileWriteLong(f.get(), data.data(), n), n);
    EXPECT_EQ(fileSize(f.get()), n);
    ASSERT_EQ(fileSeek(f.get(), 0, FILE_SEEK_START), 0);
    // The buffer and the request are ten bytes longer than the file, so the count returned must
    // come from the file and not from the request.
    std::vector<uint8_t> back(static_cast<size_t>(n) + 10);
    EXPECT_EQ(fileReadLong(f.get(), back.data(), n + 10), n);  // all of it, however long
    // Vector equality compares lengths too, so the ten spare bytes are dropped first.
    back.resize(static_cast<size_t>(n));
    EXPECT_EQ(back, data);
    EXPECT_EQ(fileReadLong(f.get(), back.data(), n), ERR_EOF);
    fileClose(f.get());
  }
}

TEST_F(FileObjects, DiskFullAndRefusedWrites) {
  OwnedFile f = object("OUT.DAT");
  ASSERT_EQ(fileCreate(f.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR), 0);
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READWRITE), 0);
  // Ten bytes fit, so the 16-byte write stores "0123456789" and still reports a full disk. The
  // part that went out stays in the file.
  kern::faults().writeBytesLeft = 10;
  EXPECT_EQ(fileWrite(f.get(), "0123456789abcdef", 16), ERR_DISK_FULL);
  EXPECT_EQ(fileLastError(f.get()), ERR_DISK_FULL);
  EXPECT_EQ(fileWrite(f.get(), "x", 1), ERR_DISK_FULL);  // nothing fits any more
  std::vector<uint8_t> big = pattern(50000);
  // The long write must report the failure as its result, not the count of bytes that got through.
  EXPECT_EQ(fileWriteLong(f.get(), big.data(), 50000), ERR_DISK_FULL);
  kern::clearFaults();
  kern::faults().refuseWrites = true;
  EXPECT_EQ(fileWrite(f.get(), "x", 1), ERR_PERMISSION);
  kern::clearFaults();
  // Without held writes a failure does not stick: once the faults are cleared the same handle
  // writes again. The byte lands at position 10, right after the part that fitted.
  EXPECT_EQ(fileWrite(f.get(), "!", 1), 1);
  EXPECT_EQ(fileLastError(f.get()), 0);
  fileClose(f.get());
  EXPECT_EQ(readHost("OUT.DAT"), "0123456789!");
}

// Held writes: a disk that fills when they go out is the result of the
// flush, and of every write, flush and close after it.
TEST_F(FileObjects, HeldWritesReportAFullDiskAtTheFlush) {
  OwnedFile f = heldFile("OUT.DAT");
  kern::faults().writeBytesLeft = 10;
  EXPECT_EQ(fileWrite(f.get(), "0123456789abcdef", 16), 16);  // held
  EXPECT_EQ(fileFlush(f.get()), ERR_DISK_FULL);
  EXPECT_EQ(fileLastError(f.get()), ERR_DISK_FULL);
  // The disk has room again from here on, so the failures that follow come from the remembered
  // result and not from a new attempt.
  kern::clearFaults();
  EXPECT_EQ(fileWrite(f.get(), "x", 1), ERR_DISK_FULL);
  EXPECT_EQ(fileClose(f.get()), ERR_DISK_FULL);
  // Close reports the old failure but still gives up the handle.
  EXPECT_EQ(fields(f.get()).dosHandle, -1);
  EXPECT_EQ(readHost("OUT.DAT"), "0123456789");

  // Reopening starts afresh: the remembered failure is gone, and the hold has to be asked for
  // again.
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READWRITE), 0);
  ASSERT_EQ(fileHoldWrites(f.get()), 0);
  ASSERT_EQ(fileWrite(f.get(), "abc", 3), 3);
  kern::faults().refuseWrites = true;
  // The three held bytes first go out at this close, so the refusal appears here. They are lost,
  // and the file keeps its earlier ten bytes. A caller must therefore check the result of close.
  EXPECT_EQ(fileClose(f.get()), ERR_PERMISSION);
  kern::clearFaults();
  EXPECT_EQ(readHost("OUT.DAT"), "0123456789");
}

// A seek inside the held bytes sends nothing; one that leaves them, or the
// size, sends them out; reads see them either way.
TEST_F(FileObjects, HeldWritesGoOutAtASeekThatLeavesTheBuffer) {
  OwnedFile f = heldFile("OUT.DAT");
  ASSERT_EQ(fileWrite(f.get(), "header--records", 15), 15);
  ASSERT_EQ(fileSeek(f.get(), 6, FILE_SEEK_START), 0);
  EXPECT_EQ(fileWrite(f.get(), "**", 2), 2);
  // The position counts held bytes: the seek to 6 plus the two written gives 8, while the host
  // file is still empty.
  EXPECT_EQ(fileTell(f.get()), 8);
  EXPECT_EQ(readHost("OUT.DAT"), "");
  char back[15];
  ASSERT_EQ(fileSeek(f.get(), 0, FILE_SEEK_START), 0);
  EXPECT_EQ(fileRead(f.get(), back, 15), 15);
  EXPECT_EQ(std::string(back, 15), "header**records");
  // This target, 1048576, lies far beyond the 15 held bytes, so they are sent out first. The seek
  // alone does not lengthen the file, as the host still sees 15 bytes.
  EXPECT_EQ(fileSeek(f.get(), 1 << 20, FILE_SEEK_START), 0);
  EXPECT_EQ(readHost("OUT.DAT"), "header**records");
  ASSERT_EQ(fileSeek(f.get(), 15, FILE_SEEK_START), 0);
  ASSERT_EQ(fileWrite(f.get(), "!", 1), 1);
  // Asking for the size sends the one held byte out, giving 15 + 1 = 16, and the position stays
  // after it.
  EXPECT_EQ(fileSize(f.get()), 16);
  EXPECT_EQ(fileTell(f.get()), 16);
  EXPECT_EQ(readHost("OUT.DAT"), "header**records!");
  EXPECT_EQ(fileClose(f.get()), 0);
}

// Open files stay exclusive with their buffers; the next opener, once the
// file is closed, finds every byte written.
TEST_F(FileObjects, TheNextOpenerSeesTheHeldBytes) {
  OwnedFile writer = heldFile("DOC.TXT");
  OwnedFile reader = object("DOC.TXT");
  ASSERT_EQ(fileWrite(writer.get(), "written", 7), 7);
  // The held bytes are not on disk yet; the exclusive open keeps a reader from finding the file
  // without them.
  EXPECT_EQ(fileOpen(reader.get(), FILE_OPEN_READ), ERR_PERMISSION);
  EXPECT_EQ(fileClose(writer.get()), 0);
  ASSERT_EQ(fileOpen(reader.get(), FILE_OPEN_READ), 0);
  // The buffer is zeroed and one byte longer than the text, so the seven bytes read end in a
  // terminator for the string comparison.
  char buf[8] = {};
  EXPECT_EQ(fileRead(reader.get(), buf, 8), 7);
  EXPECT_STREQ(buf, "written");
  EXPECT_EQ(fileClose(reader.get()), 0);
}

TEST_F(FileObjects, SeekTellAndSize) {
  writeHost("DOC.TXT", std::string(1000, 'z'));
  OwnedFile f = object("DOC.TXT");
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READ), 0);
  EXPECT_EQ(fileSeek(f.get(), 123, FILE_SEEK_START), 0);
  EXPECT_EQ(fileSize(f.get()), 1000);
  EXPECT_EQ(fileTell(f.get()), 123);  // the size leaves the position alone
  // A seek from the current position adds to it, 123 + 7 = 130; one from the end adds to the size,
  // 1000 - 10 = 990.
  EXPECT_EQ(fileSeek(f.get(), 7, FILE_SEEK_CURRENT), 0);
  EXPECT_EQ(fileTell(f.get()), 130);
  EXPECT_EQ(fileSeek(f.get(), -10, FILE_SEEK_END), 0);
  EXPECT_EQ(fileTell(f.get()), 990);
  // The target would be 990 - 2000 = -1010, before the start, so the seek is refused and the
  // position stays at 990.
  EXPECT_EQ(fileSeek(f.get(), -2000, FILE_SEEK_CURRENT), ERR_IO);
  EXPECT_EQ(fileLastError(f.get()), ERR_IO);
  EXPECT_EQ(fileSeek(f.get(), 0, 7), ERR_IO);                      // no such origin
  EXPECT_EQ(fileSeek(f.get(), INT32_MAX, FILE_SEEK_END), ERR_IO);  // past 2 GB
  EXPECT_EQ(fileTell(f.get()), 990);                               // and still here
  EXPECT_EQ(fileSeek(f.get(), 0, FILE_SEEK_START), 0);
  EXPECT_EQ(fileLastError(f.get()), 0);
  fileClose(f.get());
}

TEST_F(FileObjects, CreateEmptiesAndLeavesClosed) {
  writeHost("OLD.TXT", "old contents");
  OwnedFile f = object("OLD.TXT");
  EXPECT_EQ(fileCreate(f.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR), 0);
  EXPECT_EQ(fields(f.get()).dosHandle, -1);
  // The old contents go at create, with no open or write needed.
  EXPECT_EQ(readHost("OLD.TXT"), "");

  OwnedFile nowhere = object("NODIR\\NEW.TXT");
  // Create does not make missing directories; a missing parent counts as not found.
  EXPECT_EQ(fileCreate(nowhere.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR), ERR_NOT_FOUND);
}

TEST_F(FileObjects, CreateKeepsTheTypeAndCreatorOfTheFileMade) {
  OwnedFile f = object("OUT.REC");
  ASSERT_EQ(fileCreate(f.get(), makeOSType("BINA"), makeOSType("Anon")), 0);
  OSType type = 0, creator = 0;
  fileGetMacType(f.get(), &type, &creator);
  EXPECT_EQ(type, makeOSType("BINA"));
  EXPECT_EQ(creator, makeOSType("Anon"));
  EXPECT_EQ(fields(f.get()).macType, 0x42494E41u);  // the record's bytes say it too

  OwnedFile nowhere = object("NODIR\\NEW.TXT");
  ASSERT_NE(fileCreate(nowhere.get(), makeOSType("BINA"), makeOSType("Anon")), 0);
  // The two variables still hold the values from the first object, so the checks below prove that
  // they are overwritten with the defaults.
  fileGetMacType(nowhere.get(), &type, &creator);
  EXPECT_EQ(type, FILE_DEFAULT_TYPE);  // no file, no type
  EXPECT_EQ(creator, FILE_DEFAULT_CREATOR);
}

// The second argument is the fallback code. Trying each error with two fallbacks shows that a
// mapped error ignores it: a missing file gives ERR_NOT_FOUND even when the fallback is ERR_IO.
TEST_F(FileObjects, EachDosErrorHasItsResultCode) {
  struct Case {
    uint16_t dosError;
    ResultCode code;
  };
  for (Case c :
       {Case{kern::DOSERR_FILE_NOT_FOUND, ERR_NOT_FOUND}, Case{kern::DOSERR_PATH_NOT_FOUND, ERR_NOT_FOUND},
        Case{kern::DOSERR_INVALID_DRIVE, ERR_NOT_FOUND}, Case{kern::DOSERR_ACCESS_DENIED, ERR_PERMISSION},
        Case{kern::DOSERR_SHARING_VIOLATION, ERR_PERMISSION}, Case{kern::DOSERR_LOCK_VIOLATION, ERR_PERMISSION},
        Case{kern::DOSERR_WRITE_PROTECTED, ERR_WRITE_PROTECTED}, Case{kern::DOSERR_DISK_FULL, ERR_DISK_FULL},
        Case{kern::DOSERR_NO_MEMORY, ERR_NO_MEMORY}}) {
    SCOPED_TRACE(c.dosError);
    EXPECT_EQ(fileResultOf(c.dosError, ERR_IO), c.code);
    EXPECT_EQ(fileResultOf(c.dosError, ERR_NOT_FOUND), c.code);
  }
  // A failure with no code of its own is reported as the operation's.
  for (uint16_t other : {kern::DOSERR_INVALID_FUNCTION, kern::DOSERR_TOO_MANY_OPEN, kern::DOSERR_INVALID_HANDLE,
                         kern::DOSERR_INVALID_ACCESS, kern::DOSERR_NOT_READY, kern::DOSERR_WRITE_FAULT,
                         kern::DOSERR_READ_FAULT, kern::DOSERR_GENERAL_FAILURE}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(fileResultOf(other, ERR_IO), ERR_IO);
    EXPECT_EQ(fileResultOf(other, ERR_NOT_FOUND), ERR_NOT_FOUND);
  }
}

// A missing directory or drive is not found, while a file in use or a directory is refused. The
// stored result must agree with the returned one, and the object must stay closed.
TEST_F(FileObjects, OpenAndCreateTellMissingFromRefused) {
  writeHost("HELD.TXT", "held");
  makeHostDir("SUB");
  OwnedFile holder = object("HELD.TXT");
  ASSERT_EQ(fileOpen(holder.get(), FILE_OPEN_READWRITE), 0);  // a writer has it
  struct Case {
    const char* path;
    bool create;
    ResultCode code;
  };
  for (Case c : {Case{"D:\\NODIR\\A.TXT", false, ERR_NOT_FOUND}, Case{"Q:\\A.TXT", false, ERR_NOT_FOUND},
                 Case{"Q:\\A.TXT", true, ERR_NOT_FOUND}, Case{"D:\\HELD.TXT", false, ERR_PERMISSION},
                 Case{"D:\\HELD.TXT", true, ERR_PERMISSION}, Case{"D:\\SUB", false, ERR_PERMISSION},
                 Case{"D:\\SUB", true, ERR_PERMISSION}}) {
    SCOPED_TRACE(testing::Message() << c.path << (c.create ? " create" : " open"));
    OwnedFile f(fileFromPath(c.path));
    EXPECT_EQ(
        c.create ? fileCreate(f.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR) : fileOpen(f.get(), FILE_OPEN_READ),
        c.code);
    EXPECT_EQ(fileLastError(f.get()), c.code);
    EXPECT_EQ(fields(f.get()).dosHandle, -1);
  }
  fileClose(holder.get());
  EXPECT_EQ(readHost("HELD.TXT"), "held");  // a refused create empties nothing
}

TEST_F(FileObjects, AReadOnlyDirectoryOrFileIsAPermissionFailure) {
  // As root every file is writable, so the checks run as nobody.
  writeHost("RO.TXT", "keep");
  makeHostDir("LOCKED");
  // The scratch root is opened to everyone so that the refusals come from the modes of RO.TXT and
  // LOCKED, not from the way to them.
  chmod(root_.c_str(), 0777);
  chmod(host("RO.TXT").c_str(), 0444);
  chmod(host("LOCKED").c_str(), 0555);
  // The checks are joined into one bool because their outcome comes back as a status, with 0 for
  // success. The first false one skips the calls after it.
  int status = runUnprivileged([&] {
    OwnedFile inLocked = object("LOCKED\\NEW.TXT");
    OwnedFile readOnly = object("RO.TXT");
    bool ok = fileCreate(inLocked.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR) == ERR_PERMISSION;
    ok = ok && fileCreate(readOnly.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR) == ERR_PERMISSION;
    ok = ok && fileOpen(readOnly.get(), FILE_OPEN_READWRITE) == ERR_PERMISSION;
    // Reading is still allowed by mode 0444, which shows that the refusals above concern writing.
    ok = ok && fileOpen(readOnly.get(), FILE_OPEN_READ) == 0;
    return ok && fileClose(readOnly.get()) == 0;
  });
  chmod(host("LOCKED").c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readHost("RO.TXT"), "keep");
  EXPECT_FALSE(existsHost("LOCKED/NEW.TXT"));
}

TEST_F(FileObjects, DeleteResults) {
  writeHost("GONE.TXT", "x");
  OwnedFile f = object("GONE.TXT");
  EXPECT_EQ(fileDelete(f.get()), 0);
  EXPECT_FALSE(existsHost("GONE.TXT"));
  // The object outlives its file, so a second delete is a valid call that finds nothing.
  EXPECT_EQ(fileDelete(f.get()), ERR_NOT_FOUND);
  EXPECT_EQ(fileLastError(f.get()), ERR_NOT_FOUND);
  OwnedFile inMissingDir = object("NODIR\\GONE.TXT");
  EXPECT_EQ(fileDelete(inMissingDir.get()), ERR_NOT_FOUND);
  std::filesystem::create_directory(host("SUBDIR"));
  OwnedFile directory = object("SUBDIR");
  // A directory is refused as a permission failure, not reported as missing, and stays in place.
  EXPECT_EQ(fileDelete(directory.get()), ERR_PERMISSION);
  EXPECT_TRUE(existsHost("SUBDIR"));
}

TEST_F(FileObjects, MacTypeIsStored) {
  OwnedFile f = object("A.TXT");
  // The type lives in the record, so it can be set on a closed object whose file does not exist.
  fileSetMacType(f.get(), makeOSType("WDBN"), makeOSType("MSWD"));
  OSType type = 0, creator = 0;
  fileGetMacType(f.get(), &type, &creator);
  EXPECT_EQ(type, makeOSType("WDBN"));
  EXPECT_EQ(creator, makeOSType("MSWD"));
  EXPECT_EQ(fields(f.get()).macType, 0x5744424Eu);
}

TEST_F(FileObjects, TemporaryFiles) {
  OwnedFile named(fileNewTemp());
  ASSERT_TRUE(named);
  std::string path = fields(named.get()).path;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(path.rfind("D:\\~$QX", 0), 0u) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".TMP");
  EXPECT_EQ(fields(named.get()).dosHandle, -1);
  EXPECT_TRUE(kern::dosExists(path.c_str()));  // asking for the name made the file

  // Unlike fileNewTemp, this call returns an object already open for reading and writing.
  OwnedFile spool(fileCreateTemp());
  ASSERT_TRUE(spool);
  EXPECT_EQ(fileLastError(spool.get()), 0);
  std::string spoolPath = fields(spool.get()).path;
  // The first temporary file still exists at this point, so the second must get another name.
  EXPECT_NE(spoolPath, path);
  EXPECT_EQ(fileWrite(spool.get(), "spooled", 7), 7);
  ASSERT_EQ(fileSeek(spool.get(), 0, FILE_SEEK_START), 0);
  char buf[8] = {};
  EXPECT_EQ(fileRead(spool.get(), buf, 7), 7);
  EXPECT_STREQ(buf, "spooled");
  EXPECT_EQ(fileClose(spool.get()), 0);
  EXPECT_EQ(fileDelete(spool.get()), 0);
  EXPECT_EQ(fileDelete(named.get()), 0);
  EXPECT_FALSE(kern::dosExists(spoolPath.c_str()));
}

TEST_F(FileObjects, NoTemporaryObjectWithoutMemoryAndNoFileLeft) {
  kern::faults().allocsLeft = 0;
  EXPECT_EQ(fileNewTemp(), 0);
  EXPECT_EQ(fileCreateTemp(), 0);
  kern::clearFaults();
  // The directory is scanned because a call that made its file before failing to get memory would
  // leave one behind, with no object to delete it through.
  for (auto& e : std::filesystem::directory_iterator(root_))
    EXPECT_NE(e.path().filename().string().rfind("~$QX", 0), 0u) << e.path();
}

TEST_F(FileObjects, NoFileObjectIsRefused) {
  // This is a real block, but its ten bytes cannot hold the 286-byte record. It has no OwnedFile
  // to release it, so it is freed by hand before TearDown counts the blocks.
  SizedHandle notAFile = memAlloc(10);
  char buf[4];
  EXPECT_EQ(fileOpen(notAFile, FILE_OPEN_READ), ERR_IO);
  EXPECT_EQ(fileRead(notAFile, buf, 4), ERR_IO);
  EXPECT_EQ(fileLastError(0), ERR_IO);
  EXPECT_EQ(fileClose(0), ERR_IO);
  memFree(notAFile);
}

}  // namespace
