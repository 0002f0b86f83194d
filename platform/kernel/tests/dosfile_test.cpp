/*
 * Tests the DOS file calls against real host files. A typical test prepares files with the host
 * helpers in the scratch directory that appears as drive D:, makes DOS calls on them, and compares
 * the result, the last DOS error and what the host then holds. Checking the host side shows that a
 * refused call changed nothing. Some tests inject failures through faults(), which is shared
 * state, so they call clearFaults() before they go on to normal work.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/doserror.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/faults.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

using namespace kern;

using DosFileTest = ScratchDriveWithWindir;

TEST_F(DosFileTest, ReadWriteSeekRoundTrip) {
  DosHandle h = dosCreate("D:\\DATA.BIN");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dosWrite(h, "hello, world", 12), 12);
  EXPECT_EQ(dosSeek(h, 7, DOS_SEEK_SET), 7);
  char buf[16] = {};
  // The read asks for 16 bytes, but only 12 - 7 = 5 are left. The buffer was zeroed, so the text
  // is still terminated.
  EXPECT_EQ(dosRead(h, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(dosRead(h, buf, 4), 0);  // at the end
  // The length is 12, so 5 back from the end is 7, and 2 back from there is 5.
  EXPECT_EQ(dosSeek(h, -5, DOS_SEEK_END), 7);
  EXPECT_EQ(dosSeek(h, -2, DOS_SEEK_CUR), 5);
  EXPECT_EQ(dosFileLength(h), 12);
  // 5 - 100 lies before the start of the file.
  EXPECT_EQ(dosSeek(h, -100, DOS_SEEK_CUR), -1);
  EXPECT_EQ(dosClose(h), 0);
  // A closed handle is no longer valid, and a second close has to say so.
  EXPECT_EQ(dosClose(h), -1);
  EXPECT_EQ(lastDosError(), DOSERR_INVALID_HANDLE);
  EXPECT_EQ(readHost("DATA.BIN"), "hello, world");
}

TEST_F(DosFileTest, ARefusedSeekKeepsThePosition) {
  DosHandle h = dosCreate("D:\\DATA.BIN");
  ASSERT_GE(h, 0);
  ASSERT_EQ(dosWrite(h, "hello, world", 12), 12);
  struct Case {
    int32_t from, offset;
    int origin;
  };
  // The first three targets exceed what a signed 32-bit position can hold: 5 + INT32_MAX, 12 +
  // INT32_MAX and INT32_MAX + 1. The next three fall at -1, before the start, from each of the
  // origins. In the last case 3 is none of the known origins.
  for (Case c : {Case{5, INT32_MAX, DOS_SEEK_CUR}, Case{5, INT32_MAX, DOS_SEEK_END}, Case{INT32_MAX, 1, DOS_SEEK_CUR},
                 Case{5, -6, DOS_SEEK_CUR}, Case{5, -13, DOS_SEEK_END}, Case{5, -1, DOS_SEEK_SET}, Case{5, 0, 3}}) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.offset << " " << c.origin);
    // INT32_MAX itself is accepted although the file has 12 bytes; seeking past the end is
    // allowed.
    ASSERT_EQ(dosSeek(h, c.from, DOS_SEEK_SET), c.from);
    EXPECT_EQ(dosSeek(h, c.offset, c.origin), -1);
    EXPECT_EQ(lastDosError(), DOSERR_INVALID_FUNCTION);
    // A move of 0 from the current position reports it without changing it.
    EXPECT_EQ(dosSeek(h, 0, DOS_SEEK_CUR), c.from);
  }
  dosClose(h);
  // Seeking far past the end, without a write, has not made the file longer.
  EXPECT_EQ(readHost("DATA.BIN"), "hello, world");
}

TEST_F(DosFileTest, SecondExclusiveOpenIsASharingViolation) {
  writeHost("a.txt", "x");
  // The host file is "a.txt"; the DOS name finds it in either case, so the opens below, spelled
  // differently, compete for the same file.
  DosHandle first = dosOpen("D:\\A.TXT", DOS_OPEN_READ | DOS_SHARE_EXCLUSIVE);
  ASSERT_GE(first, 0);
  struct Case {
    unsigned mode;
  };
  // The first holder shares with nobody, so even a reader that would deny nothing is turned away.
  for (unsigned mode : {DOS_OPEN_READ | DOS_SHARE_EXCLUSIVE, DOS_OPEN_READWRITE | DOS_SHARE_EXCLUSIVE,
                        DOS_OPEN_READ | DOS_SHARE_DENY_NONE}) {
    EXPECT_EQ(dosOpen("D:\\a.txt", mode), DOS_INVALID_HANDLE) << mode;
    EXPECT_EQ(lastDosError(), DOSERR_SHARING_VIOLATION);
  }
  EXPECT_EQ(dosCreate("D:\\a.txt"), DOS_INVALID_HANDLE);
  EXPECT_EQ(readHost("a.txt"), "x");  // a refused create truncates nothing
  dosClose(first);
  // Closing the first handle must give up its claim, or this open would fail too.
  DosHandle again = dosOpen("D:\\a.txt", DOS_OPEN_READ | DOS_SHARE_EXCLUSIVE);
  EXPECT_GE(again, 0);
  dosClose(again);
  // Readers that deny nothing share the file.
  DosHandle r1 = dosOpen("D:\\a.txt", DOS_OPEN_READ | DOS_SHARE_DENY_NONE);
  DosHandle r2 = dosOpen("D:\\a.txt", DOS_OPEN_READ | DOS_SHARE_DENY_NONE);
  EXPECT_GE(r1, 0);
  EXPECT_GE(r2, 0);
  dosClose(r1);
  dosClose(r2);
  // Readers that deny writes share it too, and keep an exclusive writer out.
  DosHandle d1 = dosOpen("D:\\a.txt", DOS_OPEN_READ | DOS_SHARE_DENY_WRITE);
  DosHandle d2 = dosOpen("D:\\a.txt", DOS_OPEN_READ | DOS_SHARE_DENY_WRITE);
  EXPECT_GE(d1, 0);
  EXPECT_GE(d2, 0);
  // The two readers deny writing, which is what this open asks for.
  EXPECT_EQ(dosOpen("D:\\a.txt", DOS_OPEN_READWRITE | DOS_SHARE_EXCLUSIVE), DOS_INVALID_HANDLE);
  EXPECT_EQ(lastDosError(), DOSERR_SHARING_VIOLATION);
  dosClose(d1);
  dosClose(d2);
}

TEST_F(DosFileTest, DeleteTellsMissingFromDenied) {
  EXPECT_EQ(dosDelete("D:\\NOPE.TXT"), -1);
  EXPECT_EQ(lastDosError(), DOSERR_FILE_NOT_FOUND);
  // For a delete, a missing directory gives the same error as a missing file.
  EXPECT_EQ(dosDelete("D:\\NODIR\\NOPE.TXT"), -1);
  EXPECT_EQ(lastDosError(), DOSERR_FILE_NOT_FOUND);

  std::filesystem::create_directory(host("locked"));
  writeHost("locked/f.txt", "keep");
  // The other user must be able to pass through the scratch directory, so that only the locked one
  // can refuse.
  chmod(root_.c_str(), 0755);
  // Removing a file needs write permission on its directory, not on the file. Root would pass over
  // these modes, hence the unprivileged run below.
  chmod(host("locked").c_str(), 0555);
  int status =
      runUnprivileged([] { return dosDelete("D:\\LOCKED\\F.TXT") == -1 && lastDosError() == DOSERR_ACCESS_DENIED; });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readHost("locked/f.txt"), "keep");
  EXPECT_EQ(dosDelete("D:\\LOCKED"), -1);  // a directory is not a file
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
}

TEST_F(DosFileTest, OpenOfAMissingFileAndOfADirectory) {
  EXPECT_EQ(dosOpen("D:\\MISSING.DOC", DOS_OPEN_READ), DOS_INVALID_HANDLE);
  EXPECT_EQ(lastDosError(), DOSERR_FILE_NOT_FOUND);
  std::filesystem::create_directory(host("sub"));
  EXPECT_EQ(dosOpen("D:\\SUB", DOS_OPEN_READ), DOS_INVALID_HANDLE);
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
  // No drive Q: is mapped, and that is reported ahead of the missing file.
  EXPECT_EQ(dosOpen("Q:\\X", DOS_OPEN_READ), DOS_INVALID_HANDLE);
  EXPECT_EQ(lastDosError(), DOSERR_INVALID_DRIVE);
}

// A named pipe nothing writes to, a device and a socket are no files: each
// open is refused at once, for reading and for writing, and a regular file
// beside them, or reached through a link, opens as always.
TEST_F(DosFileTest, OnlyRegularFilesOpenAndNothingWaits) {
  // Should an open wait on the pipe, the alarm ends the test program.
  alarm(60);
  ASSERT_TRUE(makeNotAFile(host("pipe"), NotAFile::PIPE));
  ASSERT_TRUE(makeNotAFile(host("zero"), NotAFile::DEVICE));
  // The pipe must be recognised behind a link too, since opening the link would wait just as long.
  std::filesystem::create_symlink(host("pipe"), host("topipe"));
  writeHost("plain.txt", "plain");
  std::filesystem::create_symlink(host("plain.txt"), host("toplain"));
  for (const char* name : {"D:\\PIPE", "D:\\ZERO", "D:\\TOPIPE"}) {
    for (unsigned mode : {DOS_OPEN_READ, DOS_OPEN_WRITE, DOS_OPEN_READWRITE}) {
      EXPECT_EQ(dosOpen(name, mode | DOS_SHARE_DENY_WRITE), DOS_INVALID_HANDLE) << name << " " << mode;
      EXPECT_NE(lastDosError(), DOSERR_NONE) << name;
    }
    // The loop above only asks for some error. This plain read pins down which one it is.
    EXPECT_EQ(dosOpen(name, DOS_OPEN_READ), DOS_INVALID_HANDLE) << name;
    EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED) << name;
  }
  // Made over a pipe, a create neither waits nor empties anything.
  EXPECT_EQ(dosCreate("D:\\PIPE"), DOS_INVALID_HANDLE);
  // The refused opens must not have left handles in use.
  EXPECT_EQ(dosOpenHandleCount(), 0u);
  for (const char* name : {"D:\\PLAIN.TXT", "D:\\TOPLAIN"}) {
    DosHandle h = dosOpen(name, DOS_OPEN_READ);
    ASSERT_NE(h, DOS_INVALID_HANDLE) << name;
    char buf[8] = {};
    EXPECT_EQ(dosRead(h, buf, sizeof buf), 5) << name;
    EXPECT_EQ(dosClose(h), 0);
  }
  // Cancels the alarm, which would otherwise end the program during a later test.
  alarm(0);
}

// What a name holds, through links: a pipe, a device or a directory is no
// file; a regular file is one, and a name that leads nowhere is neither.
TEST_F(DosFileTest, WhatIsNotAFile) {
  ASSERT_TRUE(makeNotAFile(host("pipe"), NotAFile::PIPE));
  ASSERT_TRUE(makeNotAFile(host("zero"), NotAFile::DEVICE));
  std::filesystem::create_directory(host("folder"));
  writeHost("plain.txt", "plain");
  std::filesystem::create_symlink(host("plain.txt"), host("toplain"));
  std::filesystem::create_symlink(host("folder"), host("tofolder"));
  // The target "nothing" is never made, so this link leads nowhere and counts like a missing name:
  // false.
  std::filesystem::create_symlink(host("nothing"), host("nowhere"));
  struct Case {
    const char* path;
    bool notAFile;
  } cases[] = {{"D:\\PIPE", true},       {"D:\\ZERO", true},     {"D:\\FOLDER", true},   {"D:\\TOFOLDER", true},
               {"D:\\PLAIN.TXT", false}, {"D:\\TOPLAIN", false}, {"D:\\NOWHERE", false}, {"D:\\MISSING", false}};
  for (const Case& c : cases) EXPECT_EQ(dosIsNotAFile(c.path), c.notAFile) << c.path;
}

TEST_F(DosFileTest, HostErrorsBecomeTheDosErrorsThatFit) {
  struct Case {
    int hostError;
    uint16_t dosError;
  };
  // Several host errors share one DOS error: a spent quota and a file grown too large both count
  // as a full disk, and both permission errors as access denied.
  for (Case c :
       {Case{ENOENT, DOSERR_FILE_NOT_FOUND}, Case{ENOTDIR, DOSERR_PATH_NOT_FOUND}, Case{EACCES, DOSERR_ACCESS_DENIED},
        Case{EPERM, DOSERR_ACCESS_DENIED}, Case{EROFS, DOSERR_WRITE_PROTECTED}, Case{ENOSPC, DOSERR_DISK_FULL},
        Case{EDQUOT, DOSERR_DISK_FULL}, Case{EFBIG, DOSERR_DISK_FULL}}) {
    SCOPED_TRACE(c.hostError);
    EXPECT_EQ(dosErrorFromErrno(c.hostError), c.dosError);
  }
}

TEST_F(DosFileTest, ALockedDirectoryRefusesChangesWithItsHostError) {
  std::filesystem::create_directory(host("ro"));
  writeHost("ro/old.txt", "keep");
  faults().lockedDir = host("ro");
  // The injected host error decides the DOS error: EROFS shows as write-protected here, EACCES as
  // access denied further down.
  faults().lockedErrno = EROFS;
  EXPECT_EQ(dosCreate("D:\\RO\\NEW.TXT"), DOS_INVALID_HANDLE);
  EXPECT_EQ(lastDosError(), DOSERR_WRITE_PROTECTED);
  // Opening an existing file for writing is a change to the directory's contents too, so it is
  // refused like a create.
  EXPECT_EQ(dosOpen("D:\\RO\\OLD.TXT", DOS_OPEN_READWRITE), DOS_INVALID_HANDLE);
  EXPECT_EQ(dosMakeDir("D:\\RO\\SUB"), -1);
  faults().lockedErrno = EACCES;
  EXPECT_EQ(dosDelete("D:\\RO\\OLD.TXT"), -1);
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
  // Reading goes on, and so do changes beside the directory.
  DosHandle h = dosOpen("D:\\RO\\OLD.TXT", DOS_OPEN_READ);
  EXPECT_NE(h, DOS_INVALID_HANDLE);
  dosClose(h);
  // "rob.txt" starts with the same letters as the locked "ro". Comparing paths by prefix alone
  // would lock it as well.
  writeHost("rob.txt", "");
  EXPECT_EQ(dosDelete("D:\\ROB.TXT"), 0);
  clearFaults();
  EXPECT_EQ(readHost("ro/old.txt"), "keep");
  EXPECT_FALSE(existsHost("ro/NEW.TXT"));
}

TEST_F(DosFileTest, InjectedFullDiskGivesAShortWriteAndRefusalAFailure) {
  DosHandle h = dosCreate("D:\\FULL.BIN");
  // Ten bytes are left: the first write takes 8, and the second gets the remaining 2 and returns
  // that short count with the disk-full error.
  faults().writeBytesLeft = 10;
  char data[64] = {};
  EXPECT_EQ(dosWrite(h, data, 8), 8);
  EXPECT_EQ(dosWrite(h, data, 8), 2);
  EXPECT_EQ(lastDosError(), DOSERR_DISK_FULL);
  // The allowance is used up by now, yet the error is access denied, so a refusal takes precedence
  // over a full disk.
  faults().refuseWrites = true;
  EXPECT_EQ(dosWrite(h, data, 8), -1);
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
  clearFaults();
  dosClose(h);
  // Exactly the 8 + 2 bytes reported as written are in the file.
  EXPECT_EQ(readHost("FULL.BIN").size(), 10u);
}

TEST_F(DosFileTest, InjectedBadSectorGivesAShortReadThenAFailure) {
  writeHost("BAD.BIN", std::string(64, 'x'));
  DosHandle h = dosOpen("D:\\BAD.BIN", DOS_OPEN_READ);
  // Ten bytes can be read: 8, then a short 2, and only the read after that fails.
  faults().readBytesLeft = 10;
  char data[64] = {};
  EXPECT_EQ(dosRead(h, data, 8), 8);
  EXPECT_EQ(dosRead(h, data, 8), 2);
  EXPECT_EQ(dosRead(h, data, 8), -1);
  EXPECT_EQ(lastDosError(), DOSERR_READ_FAULT);
  clearFaults();
  // The handle survives the fault, and the rest of the 64 bytes can still be read.
  EXPECT_EQ(dosRead(h, data, 8), 8);
  dosClose(h);
}

TEST_F(DosFileTest, DirectoriesRenameAndAttributes) {
  ASSERT_EQ(dosMakeDir("D:\\NEWDIR"), 0);
  // Making a directory that is already there is an error, not a success.
  EXPECT_EQ(dosMakeDir("D:\\NEWDIR"), -1);
  EXPECT_EQ(dosGetAttributes("D:\\NEWDIR") & DOS_ATTR_DIRECTORY, DOS_ATTR_DIRECTORY);
  writeHost("NEWDIR/a", "1");
  writeHost("b", "2");
  // The host name is "a", so the DOS name A is taken whatever its case.
  EXPECT_EQ(dosRename("D:\\B", "D:\\NEWDIR\\A"), -1);  // never replaces
  EXPECT_EQ(dosRename("D:\\B", "D:\\NEWDIR\\C"), 0);
  EXPECT_EQ(readHost("NEWDIR/C"), "2");
  // The directory still holds "a" and "C", and one with entries is not removed.
  EXPECT_EQ(dosRemoveDir("D:\\NEWDIR"), -1);
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
  // A file without write permission on the host shows the read-only attribute.
  chmod(host("NEWDIR/a").c_str(), 0444);
  EXPECT_EQ(dosGetAttributes("D:\\NEWDIR\\A") & DOS_ATTR_READONLY, DOS_ATTR_READONLY);
}

TEST_F(DosFileTest, ReplaceMovesOverAFileButNeverADirectory) {
  writeHost("new", "fresh");
  writeHost("old", "stale");
  std::filesystem::create_directory(host("dir"));
  // The refusal must leave NEW where it is, because the next call still moves it.
  EXPECT_EQ(dosReplace("D:\\NEW", "D:\\DIR"), -1);
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
  ASSERT_EQ(dosReplace("D:\\NEW", "D:\\OLD"), 0);
  EXPECT_EQ(readHost("old"), "fresh");
  EXPECT_FALSE(std::filesystem::exists(host("new")));
  // NEW went away with the successful replace above.
  EXPECT_EQ(dosReplace("D:\\NEW", "D:\\OTHER"), -1);  // nothing to move
  EXPECT_EQ(lastDosError(), DOSERR_FILE_NOT_FOUND);
}

// A link at a name holds the name like a file: nothing is ever made or
// emptied through it, wherever it points.
TEST_F(DosFileTest, ALinkHoldsItsNameAndIsNeverWrittenThrough) {
  namespace fs = std::filesystem;
  fs::create_directory(host("elsewhere"));
  writeHost("elsewhere/kept", "kept");
  writeHost("MOVED", "moved");
  // The first target does not exist and the second does. Creating through the link would make the
  // one and empty the other.
  for (const char* target : {"elsewhere/made", "elsewhere/kept"}) {
    SCOPED_TRACE(target);
    fs::create_symlink(host(target), host("LINK"));
    EXPECT_TRUE(dosExists("D:\\LINK"));
    // The two creates name different reasons: dosCreate may reuse a plain file but is denied a
    // link, while dosCreateNew only needs to see that the name is taken.
    EXPECT_EQ(dosCreate("D:\\LINK"), DOS_INVALID_HANDLE);
    EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(dosCreateNew("D:\\LINK"), DOS_INVALID_HANDLE);
    EXPECT_EQ(lastDosError(), DOSERR_FILE_EXISTS);
    EXPECT_EQ(dosRename("D:\\MOVED", "D:\\LINK"), -1);
    EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
    DosFindData f;
    // A search lists the link under its own name, even when its target is missing.
    ASSERT_EQ(dosFindFirst("D:\\LINK", 0, &f), 0);
    EXPECT_STREQ(f.name, "LINK");
    dosFindClose(&f);
    EXPECT_FALSE(fs::exists(host("elsewhere/made")));
    EXPECT_EQ(readHost("elsewhere/kept"), "kept");
    EXPECT_EQ(readHost("MOVED"), "moved");
    // Replacing takes the name, not the file the link points at.
    writeHost("NEW", "new");
    // A rename on the host replaces the directory entry, so the link goes and its target stays.
    ASSERT_EQ(dosReplace("D:\\NEW", "D:\\LINK"), 0);
    EXPECT_FALSE(fs::is_symlink(host("LINK")));
    EXPECT_EQ(readHost("LINK"), "new");
    EXPECT_FALSE(fs::exists(host("elsewhere/made")));
    EXPECT_EQ(readHost("elsewhere/kept"), "kept");
    // The second round needs the name free to make its own link.
    fs::remove(host("LINK"));
  }
}

TEST_F(DosFileTest, ANewPrivateDirectoryTakesOnlyAFreeName) {
  ASSERT_EQ(dosMakeNewPrivateDir("D:\\STAGE"), 0);
  struct stat st;
  // lstat looks at the name itself and would show a link as one, where stat would follow it.
  ASSERT_EQ(lstat(host("STAGE").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Even our own directory from a moment ago counts as taken.
  EXPECT_EQ(dosMakeNewPrivateDir("D:\\STAGE"), -1);
  EXPECT_EQ(lastDosError(), DOSERR_FILE_EXISTS);
  // This link points at nothing, but it still occupies the name. The last check shows that no
  // directory was made at its target.
  std::filesystem::create_directory_symlink(host("nowhere"), host("LINKED"));
  EXPECT_EQ(dosMakeNewPrivateDir("D:\\LINKED"), -1);
  EXPECT_EQ(lastDosError(), DOSERR_FILE_EXISTS);
  EXPECT_FALSE(std::filesystem::exists(host("nowhere")));
}

// Holds of a directory: many shared, one alone; never of a link; what a
// holder let go (or lost with its process) is free again.
TEST_F(DosFileTest, DirectoryHoldsShareOrStandAlone) {
  std::filesystem::create_directory(host("WORK"));
  // The second argument asks to hold the directory alone, which shuts out even a shared hold.
  int alone = dosHoldDir("D:\\WORK", true);
  ASSERT_GE(alone, 0);
  EXPECT_EQ(dosHoldDir("D:\\WORK", false), -1);
  EXPECT_EQ(lastDosError(), DOSERR_SHARING_VIOLATION);
  // Turns the lone hold into a shared one without letting go in between, so a second shared hold
  // now fits beside it.
  dosShareDirHold(alone);
  int shared = dosHoldDir("D:\\WORK", false);
  EXPECT_GE(shared, 0);
  // Two shared holds exist by now, and a lone one has to wait for both to go.
  EXPECT_EQ(dosHoldDir("D:\\WORK", true), -1);
  EXPECT_EQ(lastDosError(), DOSERR_SHARING_VIOLATION);
  dosReleaseDir(shared);
  dosReleaseDir(alone);
  int again = dosHoldDir("D:\\WORK", true);
  EXPECT_GE(again, 0);
  dosReleaseDir(again);

  std::filesystem::create_directory_symlink(host("WORK"), host("LINKED"));
  // The link leads to a directory nobody holds any more, so the refusal is due to the link and not
  // to sharing.
  EXPECT_EQ(dosHoldDir("D:\\LINKED", false), -1);
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(dosHoldDir("D:\\NONE", false), -1);
  EXPECT_EQ(lastDosError(), DOSERR_PATH_NOT_FOUND);
  EXPECT_TRUE(dosIsDirectory("D:\\WORK"));
  EXPECT_FALSE(dosIsDirectory("D:\\LINKED"));
}

TEST_F(DosFileTest, FileTimesRoundTripInTwoSecondSteps) {
  DosHandle h = dosCreate("D:\\T.TXT");
  // The year counts from 1980, so 1994 is 14: 14 * 512 + 3 * 32 + 7 = 7271.
  uint16_t date = (14 << 9) | (3 << 5) | 7;         // 7 March 1994
  // Seconds are stored halved, so 2 becomes 1, and an even number comes back unchanged. Odd
  // seconds would not fit.
  uint16_t time = (21 << 11) | (5 << 5) | (2 / 2);  // 21:05:02
  ASSERT_EQ(dosSetFileTime(h, date, time), 0);
  uint16_t d2 = 0, t2 = 0;
  ASSERT_EQ(dosGetFileTime(h, &d2, &t2), 0);
  EXPECT_EQ(d2, date);
  EXPECT_EQ(t2, time);
  dosClose(h);
  dosTimeFromHost(0, &d2, &t2);  // before 1980: DOS's first day
  // Year 0, month 1, day 1 is 1 January 1980, the earliest date the format can hold.
  EXPECT_EQ(d2, (1 << 5) | 1);
}

std::vector<std::string> findAll(const char* pattern, unsigned mask) {
  std::vector<std::string> names;
  DosFindData f;
  // The first call already delivers an entry, so it is stored before dosFindNext is asked. If
  // nothing matches, the list stays empty.
  if (dosFindFirst(pattern, mask, &f) == 0) {
    do names.push_back(f.name);
    while (dosFindNext(&f) == 0);
  }
  dosFindClose(&f);
  return names;
}

TEST_F(DosFileTest, FindFirstFollowsWildcardsAndAttributeMasks) {
  for (const char* name : {"~$QX0001.TMP", "~$QX00A2.TMP", "notes.txt", "README", ".hidden", "mafix.1"})
    writeHost(name, "x");
  std::filesystem::create_directory(host("Sub.Dir"));
  struct Case {
    const char* pattern;
    unsigned mask;
    std::vector<std::string> expected;
  };
  // The lists are compared in order, which is plain byte order: '.' comes before capitals,
  // capitals before small letters, and '~' last. The mask adds kinds of entries and does not
  // narrow to them, so ordinary files appear under each "*.*" mask in the root. "*.*" and
  // "README.*" also match a name without a dot.
  const Case cases[] = {
      {"D:\\~$QX*.TMP", 0, {"~$QX0001.TMP", "~$QX00A2.TMP"}},
      {"D:\\*.*", 0, {"README", "mafix.1", "notes.txt", "~$QX0001.TMP", "~$QX00A2.TMP"}},
      {"D:\\*.*",
       DOS_ATTR_DIRECTORY | DOS_ATTR_ARCHIVE,
       {"README", "Sub.Dir", "mafix.1", "notes.txt", "win", "~$QX0001.TMP", "~$QX00A2.TMP"}},
      {"D:\\*.*", DOS_ATTR_HIDDEN, {".hidden", "README", "mafix.1", "notes.txt", "~$QX0001.TMP", "~$QX00A2.TMP"}},
      {"D:\\MAFIX.*", 0, {"mafix.1"}},
      {"D:\\README.*", 0, {"README"}},
      {"D:\\N?TES.TXT", 0, {"notes.txt"}},
      {"D:\\*.DOC", 0, {}},
      {"D:\\SUB.DIR\\*.*", DOS_ATTR_DIRECTORY, {".", ".."}},
  };
  for (const Case& c : cases) EXPECT_EQ(findAll(c.pattern, c.mask), c.expected) << c.pattern;
  DosFindData f;
  // A missing directory is an error of its own, unlike a pattern that merely matches nothing.
  EXPECT_EQ(dosFindFirst("D:\\NO\\*.*", 0, &f), -1);
  EXPECT_EQ(lastDosError(), DOSERR_PATH_NOT_FOUND);
}

TEST_F(DosFileTest, FindReportsSizeAndDateOfEntries) {
  writeHost("sized.bin", std::string(1234, 'z'));
  DosFindData f;
  ASSERT_EQ(dosFindFirst("D:\\SIZED.BIN", 0, &f), 0);
  EXPECT_EQ(f.size, 1234u);
  EXPECT_EQ(f.attrib & DOS_ATTR_ARCHIVE, DOS_ATTR_ARCHIVE);
  // The year sits above the lowest nine bits and counts from 1980, so 40 stands for 2020.
  EXPECT_GT(f.date, (40 << 9));  // after 2020
  dosFindClose(&f);
}

TEST_F(DosFileTest, DiskFreeSpaceMultipliesIn32Bits) {
  DosDiskSpace s{};
  // Drives are numbered from A: = 1 here, which makes D: 4 and Q: 17.
  ASSERT_EQ(dosDiskFreeSpace(4, &s), 0);
  // Widened to 64 bits before multiplying, so that a product too large for 32 bits shows up in the
  // check and does not wrap.
  uint64_t total = uint64_t(s.totalClusters) * s.sectorsPerCluster * s.bytesPerSector;
  EXPECT_GT(total, 0u);
  // The limit is the largest signed 32-bit number, one byte under 2 GiB, however large the host
  // disk is.
  EXPECT_LE(total, 0x7FFFFFFFu);
  EXPECT_LE(s.freeClusters, s.totalClusters);
  EXPECT_EQ(dosDiskFreeSpace(17, &s), -1);  // Q: is not mapped
}

TEST_F(DosFileTest, PrivateDirectoryIsClosedToOthersAndNeverALink) {
  ASSERT_EQ(dosMakePrivateDir("D:\\PRIV"), 0);
  struct stat st;
  ASSERT_EQ(lstat(host("PRIV").c_str(), &st), 0);
  // Group and others get no access at all.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // An existing one of ours is taken again and closed to others.
  chmod(host("PRIV").c_str(), 0755);
  // Found again under a lower-case name. The mode was widened to 0755 just before, so 0700 below
  // proves that the call narrows it.
  EXPECT_EQ(dosMakePrivateDir("D:\\priv"), 0);
  ASSERT_EQ(lstat(host("PRIV").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A link or a file under the name is refused, and the link's target is untouched.
  std::filesystem::create_directory(host("elsewhere"));
  chmod(host("elsewhere").c_str(), 0755);
  std::filesystem::create_directory_symlink(host("elsewhere"), host("LINKED"));
  EXPECT_EQ(dosMakePrivateDir("D:\\LINKED"), -1);
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
  // stat on the target itself: had the call followed the link, the mode would have become 0700.
  ASSERT_EQ(stat(host("elsewhere").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  writeHost("PLAIN", "x");
  EXPECT_EQ(dosMakePrivateDir("D:\\PLAIN"), -1);
}

TEST_F(DosFileTest, PrivateDirectoryOfAnotherUserIsRefused) {
  // Only root can give a directory to another user, so the test cannot be set up otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a directory of another user";
  std::filesystem::create_directory(host("THEIRS"));
  ASSERT_EQ(chown(host("THEIRS").c_str(), 65534, 65534), 0);
  EXPECT_EQ(dosMakePrivateDir("D:\\THEIRS"), -1);
  EXPECT_EQ(lastDosError(), DOSERR_ACCESS_DENIED);
}

TEST_F(DosFileTest, OwnedByUserTakesOnlyRegularFilesOfThisUser) {
  writeHost("mine.tmp", "x");
  EXPECT_TRUE(dosOwnedByUser("D:\\MINE.TMP"));
  // The link and its target both belong to this user, so it is refused for being a link, not for
  // its owner.
  std::filesystem::create_symlink(host("mine.tmp"), host("link.tmp"));
  EXPECT_FALSE(dosOwnedByUser("D:\\LINK.TMP"));
  std::filesystem::create_directory(host("dir.tmp"));
  EXPECT_FALSE(dosOwnedByUser("D:\\DIR.TMP"));
  EXPECT_FALSE(dosOwnedByUser("D:\\NONE.TMP"));
  // This part needs root to change the owner, but the checks above run for everyone.
  if (geteuid() == 0) {
    writeHost("theirs.tmp", "x");
    ASSERT_EQ(chown(host("theirs.tmp").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(dosOwnedByUser("D:\\THEIRS.TMP"));
  }
}

TEST_F(DosFileTest, SameFileUnderAnyOfItsNames) {
  writeHost("one.txt", "1");
  writeHost("two.txt", "2");
  std::filesystem::create_symlink(host("one.txt"), host("alias.txt"));
  EXPECT_TRUE(dosSameFile("D:\\ONE.TXT", "D:\\one.txt"));
  EXPECT_TRUE(dosSameFile("D:\\ONE.TXT", "D:\\ALIAS.TXT"));
  // Reaches the file by its full host path through C:, which works because C: stands for the
  // host's root. The same file then has names on two drives.
  std::string viaC = "C:" + host("one.txt");
  std::replace(viaC.begin(), viaC.end(), '/', '\\');
  EXPECT_TRUE(dosSameFile("D:\\ONE.TXT", viaC.c_str()));
  EXPECT_FALSE(dosSameFile("D:\\ONE.TXT", "D:\\TWO.TXT"));
  // A name that does not exist is the same file as no other.
  EXPECT_FALSE(dosSameFile("D:\\ONE.TXT", "D:\\NONE.TXT"));
}
