// One writer per disk: a program that mounts a disk it may change holds it
// alone until it unmounts; readers share it. Another program meets a busy
// disk, never a volume changed behind its back.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#include "platform/hfs/tests/hfs_fixture.h"

namespace {

class KitLock : public HfsTest {
 protected:
  // Runs f in another process (a program of its own, with the kit's state
  // as it is now); its answer.
  static int inOtherProcess(const std::function<int()>& f) {
    pid_t pid = fork();
    if (pid == 0) _exit(f());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A new file of the root, both forks written; the kit's answer.
  static int writeFile(const char* name, const Bytes& data) {
    uint32_t id;
    if (int r = hfsCreateFile(name, "TEXTttxt", HFS_ROOT_FOLDER, static_cast<uint32_t>(data.size()), 0, &id)) return r;
    for (size_t at = 0; at < data.size(); at += HFS_BLOCK_BYTES) {
      uint8_t block[HFS_BLOCK_BYTES] = {};
      std::memcpy(block, data.data() + at, std::min<size_t>(HFS_BLOCK_BYTES, data.size() - at));
      if (int r = hfsWriteDataBlock(block)) return r;
    }
    return 0;
  }
};

}  // namespace

// The other program mounts while this one holds the disk mounted, then this
// one writes: had both read the volume, the later change would drop the
// other's file and lay its blocks over the other's.
TEST_F(KitLock, ASecondWriterIsToldTheDiskIsBusy) {
  formatted("disk.img");
  int other = inOtherProcess([] {
    char name[32];
    int r = hfsMountVolume(0, name);
    if (r != 0) return r;
    return writeFile("Other", pattern(60000, 2));
  });
  EXPECT_EQ(other, HFS_ERR_BUSY);
  ASSERT_EQ(writeFile("Mine", pattern(60000, 1)), 0) << hfsLastError();
  hfsUnmountVolume();
  mount();
  std::vector<MacDirEntry> entries = list(HFS_ROOT_FOLDER);
  std::optional<MacDirEntry> mine = find(entries, "Mine");
  ASSERT_TRUE(mine);
  EXPECT_EQ(readFork(mine->id, false), pattern(60000, 1));
  if (other == 0) {
    std::optional<MacDirEntry> theirs = find(entries, "Other");
    ASSERT_TRUE(theirs) << "a file written by the other program was lost";
    EXPECT_EQ(readFork(theirs->id, false), pattern(60000, 2));
  }
  // Unmounted, the disk is free for the next program.
  hfsUnmountVolume();
  EXPECT_EQ(inOtherProcess([] {
              char name[32];
              int r = hfsMountVolume(0, name);
              return r != 0 ? r : writeFile("Later", pattern(1000, 3));
            }),
            0);
}

// Readers share a disk; a program that finds it read elsewhere may read it
// too, but a change it asks for is refused as busy.
TEST_F(KitLock, ReadersShareTheDiskAndAWriterAmongThemOnlyReads) {
  std::string image = formatted("disk.img");
  createFile(HFS_ROOT_FOLDER, "Note", pattern(3000, 4));
  hfsUnmountVolume();
  ASSERT_EQ(chmod(image.c_str(), 0444), 0);
  mount();  // a read-only disk: a shared hold
  EXPECT_EQ(inOtherProcess([] {
              char name[32];
              return hfsMountVolume(0, name) == 0 && hfsFolderEntryCount(HFS_ROOT_FOLDER) == 1 ? 0 : 1;
            }),
            0);
  ASSERT_EQ(chmod(image.c_str(), 0644), 0);
  // This program reads; the other could write, but finds a reader.
  EXPECT_EQ(inOtherProcess([] {
              char name[32];
              if (hfsMountVolume(0, name) != 0 || hfsFolderEntryCount(HFS_ROOT_FOLDER) != 1) return 1;
              uint32_t id;
              return hfsCreateFolder(HFS_ROOT_FOLDER, &id, "New") == HFS_ERR_BUSY ? 0 : 2;
            }),
            0);
  hfsUnmountVolume();
  mount();
  EXPECT_EQ(list(HFS_ROOT_FOLDER).size(), 1u);
}

// Mounted again (to see the disk as it is now), the disk is never let go in
// between: another program waiting for it gets it only at the unmount.
TEST_F(KitLock, AMountAgainKeepsTheHold) {
  std::string image = formatted("disk.img");
  int ready[2], got[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe2(got, O_NONBLOCK), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // The other program has none of this one's descriptors (and the hold
    // that goes with the kit's).
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != ready[1] && fd != got[1]) close(fd);
    int fd = open(image.c_str(), O_RDWR | O_CLOEXEC);
    (void)!write(ready[1], "r", 1);
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0)
      if (std::chrono::steady_clock::now() > giveUp) _exit(1);
    (void)!write(got[1], "g", 1);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  char name[32];
  for (int i = 0; i < 300; ++i) ASSERT_EQ(hfsMountVolume(0, name), 0) << hfsLastError();
  EXPECT_EQ(read(got[0], &c, 1), -1) << "the other program got the disk between two mounts";
  hfsUnmountVolume();
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(read(got[0], &c, 1), 1);
}

// A disk protected (or freed) between two mounts is seen so at the second.
TEST_F(KitLock, AMountAgainSeesTheProtectionAsItIsNow) {
  std::string image = formatted("disk.img");
  char name[32];
  uint32_t id;
  ASSERT_EQ(chmod(image.c_str(), 0444), 0);
  ASSERT_EQ(hfsMountVolume(0, name), 0);
  EXPECT_EQ(hfsCreateFolder(HFS_ROOT_FOLDER, &id, "Refused"), HFS_ERR_PROTECTED);
  ASSERT_EQ(chmod(image.c_str(), 0644), 0);
  ASSERT_EQ(hfsMountVolume(0, name), 0);
  EXPECT_EQ(hfsCreateFolder(HFS_ROOT_FOLDER, &id, "Taken"), 0) << hfsLastError();
}
