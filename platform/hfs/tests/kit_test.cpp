// The kit's calls on volumes of our own formatter and on the corpus images.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/hfs/btree.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/kit.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/macname.h"
#include "platform/hfs/tests/hfs_fixture.h"

namespace {

// The sign is the answer: negative when a sorts before b, zero when the two count as one name.
// Lengths are passed explicitly and the bytes go in as unsigned, so Mac characters from 0x80 up do
// not turn negative.
int compareNames(const std::string& a, const std::string& b) {
  return hfs::macNameCompare(reinterpret_cast<const uint8_t*>(a.data()), static_cast<int>(a.size()),
                             reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size()));
}

// Builds an image that is zero everywhere except the start and the last two bytes of its first
// 512. No file table or directory is laid out, so a probe that answers DOS for it can go only by
// that first sector.
Bytes fatBootSector() {
  Bytes image(hfs::FLOPPY_BYTES, 0);
  const uint8_t boot[] = {0xEB, 0x3C, 0x90, 'M',  'S',  'D',  'O',  'S',  '5',  '.',  '0',
                          0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0xE0, 0x00, 0x40, 0x0B, 0xF0};
  std::memcpy(image.data(), boot, sizeof boot);
  image[510] = 0x55;
  image[511] = 0xAA;
  return image;
}

}  // namespace

TEST_F(HfsTest, FilesAndFoldersRoundTrip) {
  formatted("disk.img");
  // None of the lengths is a multiple of 512, so each fork ends inside a sector and has to be cut
  // to its exact length when read back.
  Bytes data = pattern(1000, 1), rsrc = pattern(700, 2), big = pattern(20000, 3);
  uint32_t letters = createFolder(HFS_ROOT_FOLDER, "Letters");
  uint32_t readme = createFile(HFS_ROOT_FOLDER, "Read Me", data, rsrc, "TEXTttxt");
  uint32_t inner = createFile(letters, "May", big, {}, "WDBNMSWD");
  uint32_t empty = createFile(letters, "Empty", {}, {}, "????????");
  uint32_t now = hfs::macTimeNow();

  mount();  // everything is on the disk, not only in the kit
  std::vector<MacDirEntry> root = list(HFS_ROOT_FOLDER);
  ASSERT_EQ(root.size(), 2u);
  auto folder = find(root, "Letters");
  auto file = find(root, "Read Me");
  ASSERT_TRUE(folder && file);
  EXPECT_EQ(folder->kind, MAC_ENTRY_FOLDER);
  EXPECT_EQ(folder->id, letters);
  EXPECT_EQ(file->kind, MAC_ENTRY_FILE);
  EXPECT_EQ(file->id, readme);
  EXPECT_EQ(file->parentId, HFS_ROOT_FOLDER);
  EXPECT_EQ(file->dataLength, 1000u);
  EXPECT_EQ(file->rsrcLength, 700u);
  EXPECT_NE(file->hasRsrc, 0);
  EXPECT_EQ(file->nameLength, 7);
  EXPECT_EQ(std::string(file->type, 4), "TEXT");
  EXPECT_EQ(std::string(file->creator, 4), "ttxt");
  // The subtraction is unsigned. A file stamped later than now would wrap to a huge number and
  // fail, so this one check accepts only stamps from 0 to 5 seconds before now, which was taken
  // after the files were made.
  EXPECT_LE(now - file->modTime, 5u);
  // Both forks are read before Letters is listed, because a fork opens only for a file in the
  // folder last read.
  EXPECT_EQ(readFork(readme, false), data);
  EXPECT_EQ(readFork(readme, true), rsrc);

  std::vector<MacDirEntry> sub = list(letters);
  ASSERT_EQ(sub.size(), 2u);
  ASSERT_TRUE(find(sub, "May") && find(sub, "Empty"));
  EXPECT_EQ(find(sub, "May")->parentId, letters);
  EXPECT_EQ(find(sub, "May")->hasRsrc, 0);
  EXPECT_EQ(std::string(find(sub, "May")->creator, 4), "MSWD");
  EXPECT_EQ(readFork(inner, false), big);
  EXPECT_TRUE(readFork(empty, false).empty());
  // A fork of a file outside the folder last read is not opened.
  uint32_t blocks;
  EXPECT_NE(hfsOpenDataFork(readme, &blocks), 0);
}

TEST_F(HfsTest, AFolderOf500EntriesListsWhole) {
  formatted("disk.img");
  uint32_t folder = createFolder(HFS_ROOT_FOLDER, "Many");
  std::set<std::string> names;
  for (int i = 0; i < 500; ++i) {
    // Scattered, so inserts land all over the tree and split inner nodes.
    int k = (i * 7919) % 500;
    std::string name = "File number " + std::to_string(k);
    names.insert(name);
    // The files hold 0, 1 or 2 bytes, which puts the load on the catalog and not on the free
    // space.
    ASSERT_NE(createFile(folder, name, pattern(static_cast<size_t>(k % 3), k)), 0u);
  }
  mount();
  std::vector<MacDirEntry> entries = list(folder);
  ASSERT_EQ(entries.size(), 500u);
  std::set<std::string> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    seen.insert(entries[i].name);
    // Strictly less, so a name listed twice fails as well as one out of order. The order is by
    // character, not by number: "File number 10" comes before "File number 2".
    if (i > 0) {
      EXPECT_LT(compareNames(entries[i - 1].name, entries[i].name), 0);
    }
  }
  EXPECT_EQ(seen, names);
  EXPECT_EQ(list(HFS_ROOT_FOLDER).size(), 1u);

  // One more is beyond the entry buffer: the count stops at 500.
  createFile(folder, "zz Last", {});
  EXPECT_EQ(hfsFolderEntryCount(folder), 500);
  EXPECT_EQ(list(folder).size(), 500u);
}

TEST_F(HfsTest, DeletingEveryFileGivesTheSpaceBack) {
  formatted("disk.img");
  uint32_t freeBefore = hfsLargestFree();
  std::vector<uint32_t> ids;
  for (int i = 0; i < 300; ++i)
    ids.push_back(
        createFile(HFS_ROOT_FOLDER, "Doc " + std::to_string(i), pattern(600, i), pattern(i % 2 ? 100 : 0, i)));
  // Shows that the files really took space; otherwise the check after the deletes could pass
  // without anything having been given back.
  EXPECT_LT(hfsLargestFree(), freeBefore);
  for (uint32_t id : ids) ASSERT_EQ(hfsDeleteFile(id), 0) << hfsLastError();
  mount();
  EXPECT_TRUE(list(HFS_ROOT_FOLDER).empty());
  // The catalog grew on the way; the files' blocks are all free again.
  hfs::Volume& v = hfs::kit().vol;
  // The volume's own count of free blocks has to match the figure in its master directory block.
  // Of the two file counts below, filCnt covers the whole volume and nmFls the root folder alone.
  EXPECT_EQ(v.freeBlockCount(), v.mdb().freeBks);
  EXPECT_EQ(v.mdb().filCnt, 0u);
  EXPECT_EQ(v.mdb().nmFls, 0);
  std::unique_ptr<hfs::BTree> cat = hfs::openTree(v, hfs::TreeKind::CATALOG);
  ASSERT_TRUE(cat);
  EXPECT_EQ(cat->recordCount(), 2u);  // the root folder and its thread
}

TEST_F(HfsTest, AGrowingCatalogLengthensItsExtentWhenTheBlocksAfterItAreFree) {
  formatted("disk.img");
  // A copy, not a reference: the mount below reads the directory block again, and the old extents
  // are needed for comparison.
  hfs::ExtentRecord before = hfs::kit().vol.mdb().ctExtRec;
  // The test only means something if the catalog starts out as one extent, so that is settled
  // first.
  ASSERT_NE(before[0].count, 0);
  ASSERT_EQ(before[1].count, 0);
  // Empty files take no blocks, so the blocks after the catalog stay free.
  for (int i = 0; i < 300; ++i) createFile(HFS_ROOT_FOLDER, "Empty " + std::to_string(i), {});
  mount();
  const hfs::Mdb& m = hfs::kit().vol.mdb();
  // Growth in place keeps the start, raises the count and leaves the second extent unused. A
  // catalog continued elsewhere would show a count in the second extent.
  EXPECT_EQ(m.ctExtRec[0].start, before[0].start);
  EXPECT_GT(m.ctExtRec[0].count, before[0].count);
  EXPECT_EQ(m.ctExtRec[1].count, 0);
  EXPECT_EQ(m.ctFlSize, uint32_t{m.ctExtRec[0].count} * m.alBlkSiz);
  EXPECT_EQ(list(HFS_ROOT_FOLDER).size(), 300u);
}

TEST_F(HfsTest, LargestFreeIsInWholeUnitsAndBoundsNewFiles) {
  std::string image = formatted("disk.img");
  uint32_t largest = hfsLargestFree();
  EXPECT_GT(largest, 1'000'000u);
  EXPECT_EQ(largest % 4096, 0u);
  Bytes before = readWholeFileBytes(image);
  uint32_t id;
  // The figure is a bound and not a size that fits: a file of exactly that length is refused,
  // while one 4096 bytes shorter goes in below.
  EXPECT_EQ(hfsCreateFile("Too Big", "TEXTttxt", HFS_ROOT_FOLDER, largest, 0, &id), HFS_ERR_NO_ROOM);
  // The figure is a multiple of 4096, so its halves add up to it exactly. Each fork would fit
  // alone, and it is their sum that is refused.
  EXPECT_EQ(hfsCreateFile("Too Big", "TEXTttxt", HFS_ROOT_FOLDER, largest / 2, largest / 2, &id), HFS_ERR_NO_ROOM);
  EXPECT_EQ(readWholeFileBytes(image), before);
  EXPECT_EQ(hfsCreateFile("Fits", "TEXTttxt", HFS_ROOT_FOLDER, largest - 4096, 0, &id), 0);
  EXPECT_LT(hfsLargestFree(), 4096u * 2);
}

TEST_F(HfsTest, FailedChangesLeaveTheDiskAlone) {
  std::string image = formatted("disk.img");
  uint32_t folder = createFolder(HFS_ROOT_FOLDER, "Taken");
  // Memo is made straight after Taken, because the case "a file as parent" reaches it as folder +
  // 1. A creation placed between the two would make that case test something else.
  createFile(HFS_ROOT_FOLDER, "Memo", pattern(10, 1));
  mount();
  list(HFS_ROOT_FOLDER);
  // Taken after the mount and the listing, so that the comparison covers the refused calls and
  // nothing before them.
  Bytes before = readWholeFileBytes(image);
  uint32_t id;
  // The calls all run, from top to bottom, while the array is being filled. The loop therefore
  // compares the image as the last call left it: a changed byte shows up under each row, and only
  // the result belongs to one row.
  struct Case {
    const char* what;
    int result;
  } cases[] = {
      {"colon in a file name", hfsCreateFile("a:b", "TEXTttxt", HFS_ROOT_FOLDER, 1, 0, &id)},
      {"empty file name", hfsCreateFile("", "TEXTttxt", HFS_ROOT_FOLDER, 1, 0, &id)},
      {"32-character name", hfsCreateFile(std::string(32, 'x').c_str(), "TEXTttxt", HFS_ROOT_FOLDER, 1, 0, &id)},
      {"file name taken (other case)", hfsCreateFile("MEMO", "TEXTttxt", HFS_ROOT_FOLDER, 1, 0, &id)},
      {"file name taken by a folder", hfsCreateFile("taken", "TEXTttxt", HFS_ROOT_FOLDER, 1, 0, &id)},
      {"no such parent", hfsCreateFile("New", "TEXTttxt", 9999, 1, 0, &id)},
      {"a file as parent", hfsCreateFolder(folder + 1, &id, "New")},
      {"folder name taken", hfsCreateFolder(HFS_ROOT_FOLDER, &id, "Taken")},
      {"colon in a folder name", hfsCreateFolder(HFS_ROOT_FOLDER, &id, ":x")},
      {"delete an unknown file", hfsDeleteFile(12345)},
      {"delete a folder as a file", hfsDeleteFile(folder)},
  };
  for (const Case& c : cases) {
    EXPECT_NE(c.result, 0) << c.what;
    EXPECT_EQ(readWholeFileBytes(image), before) << c.what;
  }
  mount();
  EXPECT_EQ(list(HFS_ROOT_FOLDER).size(), 2u);
}

TEST_F(HfsTest, AWriteProtectedDiskIsRefused) {
  std::string image = formatted("disk.img");
  createFile(HFS_ROOT_FOLDER, "Memo", pattern(10, 1));
  // Unmounted before the mode changes, so the next mount opens the image as a protected disk. The
  // read-only file mode plays the part of the write-protect tab.
  hfsUnmountVolume();
  ASSERT_EQ(chmod(image.c_str(), 0444), 0);
  // The protection is added to the kind of disk, so one number carries both answers.
  EXPECT_EQ(hfsProbeDrive(0), HFS_PROBE_MAC + HFS_PROBE_WRITE_PROTECTED);
  Bytes before = readWholeFileBytes(image);
  mount();
  std::vector<MacDirEntry> entries = list(HFS_ROOT_FOLDER);
  ASSERT_EQ(entries.size(), 1u);
  uint32_t id;
  EXPECT_EQ(hfsCreateFile("New", "TEXTttxt", HFS_ROOT_FOLDER, 1, 0, &id), HFS_ERR_PROTECTED);
  EXPECT_EQ(hfsCreateFolder(HFS_ROOT_FOLDER, &id, "New"), HFS_ERR_PROTECTED);
  EXPECT_EQ(hfsDeleteFile(entries[0].id), HFS_ERR_PROTECTED);
  // Read after the three refusals, which shows that they leave the mounted volume usable.
  EXPECT_EQ(readFork(entries[0].id, false), pattern(10, 1));
  EXPECT_EQ(readWholeFileBytes(image), before);
}

TEST_F(HfsTest, ProbeTellsTheKindOfDisk) {
  writeWholeFile(host("fat.img"), fatBootSector());
  writeWholeFile(host("zero.img"), Bytes(hfs::FLOPPY_BYTES, 0));
  // Both images are all zeros, but this one ends at 819200 bytes (800 KB). An image of another
  // size is thus reported as unreadable and not as missing.
  writeWholeFile(host("short.img"), Bytes(819200, 0));
  writeWholeFile(host("rofat.img"), fatBootSector());
  chmod(host("rofat.img").c_str(), 0444);
  formatted("mac.img");
  // The image is let go here because it is probed below through another unit.
  hfsUnmountVolume();
  struct Case {
    const char* image;
    int probe;
  } cases[] = {
      {"missing.img", HFS_PROBE_NO_DISK},
      {"fat.img", HFS_PROBE_DOS},
      {"rofat.img", HFS_PROBE_DOS + HFS_PROBE_WRITE_PROTECTED},
      {"zero.img", HFS_PROBE_UNREADABLE},
      {"short.img", HFS_PROBE_UNREADABLE},
      {"mac.img", HFS_PROBE_MAC},
  };
  for (const Case& c : cases) {
    // The same unit is mapped anew for each image, so the probe has to look at the file mapped now
    // and may not keep its earlier answer.
    mapUnit(host(c.image), 1);
    EXPECT_EQ(hfsProbeDrive(1), c.probe) << c.image;
  }
  char name[32];
  mapUnit(host("fat.img"), 1);
  EXPECT_NE(hfsMountVolume(1, name), 0);
  EXPECT_EQ(hfsProbeDrive(3), HFS_PROBE_NOT_HD);  // no drive there
}

TEST_F(HfsTest, DriveTypesFollowTheFloppySettings) {
  EXPECT_EQ(hfsBiosDriveType(0), HFS_DRIVE_NONE);
  EXPECT_EQ(hfsFirstHdFloppy(), -1);
  // No image is written at b.img or a.img: the type follows from the mapping alone. Unit 2 is
  // mapped before unit 0, so the last check shows that the lowest number wins and not the oldest
  // mapping.
  mapUnit(host("b.img"), 2);
  EXPECT_EQ(hfsBiosDriveType(2), HFS_DRIVE_144);
  EXPECT_EQ(hfsFirstHdFloppy(), 2);
  mapUnit(host("a.img"), 0);
  EXPECT_EQ(hfsFirstHdFloppy(), 0);
  // Host drives have far more than 3,071 clusters, or clusters of more
  // than one sector: none is taken for a 1.44 MB disk.
  EXPECT_EQ(hfsFindHdDriveLetter(), -1);
}

TEST_F(HfsTest, NamesFollowTheMacintoshOrder) {
  EXPECT_EQ(compareNames("read me", "READ ME"), 0);
  // With case set aside, the names agree over five letters, and the shorter one comes first.
  EXPECT_LT(compareNames("Apple", "apples"), 0);
  // The escape ends at p, which is no hex digit. A letter from a to f straight after \x80 would be
  // read as part of the escape.
  EXPECT_LT(compareNames("A", "\x80pfel"), 0);  // A-umlaut after plain A
  EXPECT_LT(compareNames("\x80pfel", "B"), 0);  // and before B
  EXPECT_EQ(compareNames("\x80", "\x8A"), 0);   // A-umlaut and a-umlaut
  EXPECT_NE(compareNames("\x80", "A"), 0);
  EXPECT_LT(compareNames("Z", "_"), 0);
  EXPECT_LT(compareNames("z", "{"), 0);
}

TEST_F(HfsTest, CorpusImagesRead) {
  mapUnit(std::string(KV_CORPUS_DIR) + "/hfs/hello-world-untitled-volume.img");
  char name[32];
  ASSERT_EQ(hfsMountVolume(0, name), 0) << hfsLastError();
  EXPECT_STREQ(name, "Untitled");
  // The mask leaves out the top bit, so only the kind of disk is compared.
  EXPECT_EQ(hfsProbeDrive(0) & 0x7F, HFS_PROBE_MAC);
  std::vector<MacDirEntry> entries = list(HFS_ROOT_FOLDER);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_STREQ(entries[0].name, "helloworld.txt");
  EXPECT_EQ(entries[0].dataLength, 19u);
  Bytes text = readFork(entries[0].id, false);
  EXPECT_EQ(std::string(text.begin(), text.end()), "hello world of hfs\n");

  // Mapped and mounted with no unmount in between: the second mount has to replace the first
  // volume.
  mapUnit(std::string(KV_CORPUS_DIR) + "/hfs/blank-untitled-volume.img");
  ASSERT_EQ(hfsMountVolume(0, name), 0) << hfsLastError();
  EXPECT_STREQ(name, "Untitled");
  EXPECT_TRUE(list(HFS_ROOT_FOLDER).empty());
  EXPECT_EQ(hfsLargestFree() % 4096, 0u);
}

TEST_F(HfsTest, RenamingAndReplacingInOneChange) {
  std::string image = formatted("disk.img");
  uint32_t folder = createFolder(HFS_ROOT_FOLDER, "Box");
  uint32_t old = createFile(folder, "Report", pattern(700, 1), pattern(40, 2), "TEXTttxt");
  uint32_t fresh = createFile(folder, "kvw new 1", pattern(1300, 3), {}, "WDBNMSWD");
  createFile(folder, "Other", pattern(5, 4));
  // Has the same name as the file in Box but lies in the root, for the refusal of a replaced file
  // that lies elsewhere.
  uint32_t rootFile = createFile(HFS_ROOT_FOLDER, "Report", pattern(9, 5));
  mount();
  list(folder);
  Bytes before = readWholeFileBytes(image);
  // Refusals change nothing: a taken name, a replaced file that does not
  // hold the name or lies elsewhere, a file replacing itself, a bad name.
  EXPECT_EQ(hfsRenameFile(fresh, "other", 0), HFS_ERR_EXISTS);
  EXPECT_NE(hfsRenameFile(fresh, "Report", rootFile), 0);
  EXPECT_NE(hfsRenameFile(fresh, "Other", old), 0);
  EXPECT_NE(hfsRenameFile(fresh, "kvw new 1", fresh), 0);
  EXPECT_NE(hfsRenameFile(fresh, "a:b", 0), 0);
  EXPECT_NE(hfsRenameFile(fresh, "Report", 0), 0);  // taken, and not replaced
  EXPECT_EQ(readWholeFileBytes(image), before);

  uint32_t freeBefore = hfs::kit().vol.freeBlockCount();
  ASSERT_EQ(hfsRenameFile(fresh, "Report", old), 0) << hfsLastError();
  mount();
  std::vector<MacDirEntry> entries = list(folder);
  ASSERT_EQ(entries.size(), 2u);
  std::optional<MacDirEntry> report = find(entries, "Report");
  ASSERT_TRUE(report);
  // The renamed file keeps its own id, type and contents and takes over only the name; the record
  // of the replaced file is gone.
  EXPECT_EQ(report->id, fresh);
  EXPECT_EQ(std::string(report->type, 4), "WDBN");
  EXPECT_EQ(readFork(fresh, false), pattern(1300, 3));
  EXPECT_GT(hfs::kit().vol.freeBlockCount(), freeBefore);  // the old file's blocks are free
  // Four files were made and one was replaced, which leaves three on the volume.
  EXPECT_EQ(hfs::kit().vol.mdb().filCnt, 3u);
  // A plain rename in the root keeps the folder's count.
  list(HFS_ROOT_FOLDER);
  ASSERT_EQ(hfsRenameFile(rootFile, "Renamed", 0), 0) << hfsLastError();
  mount();
  EXPECT_TRUE(find(list(HFS_ROOT_FOLDER), "Renamed"));
  EXPECT_FALSE(find(list(HFS_ROOT_FOLDER), "Report"));
  EXPECT_EQ(list(HFS_ROOT_FOLDER).size(), 2u);  // Box and Renamed
}
