#include <filesystem>
#include <string>

#include "platform/kernel/settings.h"
#include "shell/core/shell_state.h"
#include "shell/panes/dirlist.h"
#include "shell/panes/floppy_use.h"
#include "shell/panes/panes.h"
#include "shell/tests/engine_fixture.h"

namespace {

class PaneTest : public EngineTest {
 protected:
  void TearDown() override {
    for (PaneLocation* p : {left, right}) paneLocationDestroy(p);
    EngineTest::TearDown();
  }
  void makePanes() {
    left = paneLocationInit("Left Files", ITEM_HD_DRIVE);
    right = paneLocationInit("Right Files", ITEM_HD_DRIVE);
    ASSERT_TRUE(left && right);
  }
  static DriveItem* drive(PaneLocation* p, const char* name) {
    PaneItem* item = paneFindChild(name, p);
    return item && item->kind == ITEM_DRIVE ? static_cast<DriveItem*>(item) : nullptr;
  }
  static std::vector<std::string> childNames(const PaneLocation* p) {
    std::vector<std::string> out;
    for (PaneItem* e = p->firstChild(); e; e = e->nextItem()) out.push_back(e->name);
    return out;
  }
  PaneLocation* left = nullptr;
  PaneLocation* right = nullptr;
};

TEST_F(PaneTest, DrivesLevelListsMappedLettersAndMarksHighDensityFloppies) {
  macImage("a.img");
  makePanes();
  EXPECT_EQ(childNames(left), (std::vector<std::string>{"A:", "C:", "D:"}));
  EXPECT_EQ(panePathDepth(left), 1);
  EXPECT_EQ(drive(left, "a:")->flags & ITEM_HD_DRIVE, ITEM_HD_DRIVE);
  EXPECT_EQ(drive(left, "D:")->flags & ITEM_HD_DRIVE, 0);
  EXPECT_EQ(drive(left, "D:")->drive, 4);
  // A pane made without the bit gives it to none of its floppies.
  PaneLocation* plain = paneLocationInit("Left Files", 0);
  EXPECT_EQ(drive(plain, "A:")->flags & ITEM_HD_DRIVE, 0);
  paneLocationDestroy(plain);
  // The drive shaped like a 1.44 MB disk that start-up found is not listed.
  shellState().hdDriveLetter = 4;
  paneListDrives(left);
  EXPECT_EQ(drive(left, "D:"), nullptr);
}

TEST_F(PaneTest, MacintoshVolumeOpensWithItsNameFoldersAndFiles) {
  macImage("a.img", "Letters");
  mount();
  uint32_t folder = createFolder(HFS_ROOT_FOLDER, "May");
  createFile(HFS_ROOT_FOLDER, "note", textBytes("hello"), textBytes("rsrc!"));
  createFile(folder, "deep", textBytes("x"));
  makePanes();
  paneEnterDrive(left, drive(left, "A:"));
  ASSERT_EQ(panePathDepth(left), 2);
  EXPECT_STREQ(left->last()->name, "A:Letters");
  EXPECT_TRUE(left->onMac());
  EXPECT_EQ(floppyUse(1), FLOPPY_LEFT_MAC);
  EXPECT_EQ(floppyMacDrive(), 1);
  EXPECT_EQ(floppyMacSide(), 'L');
  EXPECT_EQ(childNames(left), (std::vector<std::string>{"May", "note"}));
  auto* note = static_cast<FileItem*>(paneFindChild("NOTE", left));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->size, 10u);  // both forks
  EXPECT_EQ(note->flags & ITEM_HAS_RSRC, ITEM_HAS_RSRC);
  EXPECT_NE(note->macId, 0u);
  EXPECT_EQ(paneVolumeFreeSpace(left) % 4096, 0);
  EXPECT_GT(paneVolumeFreeSpace(left), 1000000);

  paneOpenChild(left, paneFindChild("may", left));
  EXPECT_EQ(childNames(left), (std::vector<std::string>{"deep"}));
  EXPECT_EQ(itemFullPath(left), "a:\\May");  // Macintosh names keep their case
  EXPECT_EQ(paneMacFolder(left), folder);
  paneGoToLevel(left, static_cast<PaneItem*>(left->path.get(1)));
  EXPECT_EQ(childNames(left), (std::vector<std::string>{"May", "note"}));
  paneGoToLevel(left, static_cast<PaneItem*>(left->path.first()));
  EXPECT_EQ(floppyUse(1), 0);
  EXPECT_FALSE(left->onMac());
}

TEST_F(PaneTest, OneMacintoshDiskAtATime) {
  macImage("a.img", "First", 0);
  macImage("b.img", "Second", 1);
  makePanes();
  paneEnterDrive(left, drive(left, "A:"));
  ASSERT_TRUE(left->onMac());
  // The same disk in the other pane: refused, both panes as they were.
  paneEnterDrive(right, drive(right, "A:"));
  EXPECT_EQ(panePathDepth(right), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::make_pair(PANE_BOX_MAC_DISK, 2));
  // The other drive can open only as a PC drive; a Macintosh disk in it is refused.
  errors.clear();
  paneEnterDrive(right, drive(right, "B:"));
  EXPECT_EQ(panePathDepth(right), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::make_pair(PANE_BOX_DISK, 1));
  // Nor in the same pane: the second drive would be another Macintosh disk.
  errors.clear();
  paneListDrives(left);
  paneEnterDrive(left, drive(left, "A:"));
  paneEnterDrive(right, drive(right, "D:"));
  EXPECT_EQ(panePathDepth(right), 2);
  EXPECT_FALSE(right->onMac());
  EXPECT_TRUE(errors.empty());
}

TEST_F(PaneTest, EmptyAndUnreadableFloppiesSayWhy) {
  writeWholeFile(host("junk.img"), Bytes(1474560, 0x5A));
  ASSERT_TRUE(kern::settingSetFloppyDevice(0, host("junk.img")));
  makePanes();
  paneEnterDrive(left, drive(left, "A:"));
  EXPECT_EQ(panePathDepth(left), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::make_pair(PANE_BOX_DISK, 5));
  // Silent while start-up restores the panes.
  errors.clear();
  shellState().startingUp = true;
  paneEnterDrive(left, drive(left, "A:"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(PaneTest, WriteProtectionComesFromTheDiskAndGoesWithTheDrivesLevel) {
  std::string image = macImage("a.img");
  Bytes bytes = readWholeFileBytes(image);
  bytes[1024 + 10] |= 0x80;  // the volume's software lock
  writeWholeFile(image, bytes);
  makePanes();
  paneEnterDrive(left, drive(left, "A:"));
  EXPECT_EQ(left->flags & ITEM_WRITE_PROTECTED, ITEM_WRITE_PROTECTED);
  paneListDrives(left);
  EXPECT_EQ(left->flags & ITEM_WRITE_PROTECTED, 0);
  paneEnterDrive(left, drive(left, "D:"));
  EXPECT_EQ(left->flags & ITEM_WRITE_PROTECTED, 0);
}

TEST_F(PaneTest, VolumeNamesPastThirtyOneCharactersEndInDots) {
  char name[ITEM_NAME_SIZE];
  paneMacVolumeName(1, "An Extremely Long Disk Name!!!", name);
  EXPECT_STREQ(name, "A:An Extremely Long Disk Nam...");
  EXPECT_EQ(std::string(name).size(), 31u);
  paneMacVolumeName(2, "Short", name);
  EXPECT_STREQ(name, "B:Short");
}

TEST_F(PaneTest, PathTextsOfPcDirectories) {
  std::filesystem::create_directories(pc("Dos/Sub"));
  makePanes();
  paneEnterDrive(left, drive(left, "D:"));
  EXPECT_EQ(panePathText(left), "D:");
  EXPECT_EQ(itemFullPath(left), "d:\\");
  paneOpenChild(left, paneFindChild("DOS", left));
  paneOpenChild(left, paneFindChild("sub", left));
  EXPECT_EQ(panePathText(left), "D:\\Dos\\Sub");
  // The names as the host has them: dos and Dos would be two directories.
  EXPECT_EQ(itemFullPath(left), "d:\\Dos\\Sub");
  // Past 120 characters the deepest directories stay behind three dots.
  std::string rel;
  for (int i = 0; i < 6; ++i) rel += "/" + std::string(25, static_cast<char>('a' + i));
  std::filesystem::create_directories(pc(rel.substr(1)));
  paneListDrives(left);
  paneEnterDrive(left, drive(left, "D:"));
  for (int i = 0; i < 6; ++i)
    paneOpenChild(left, paneFindChild(std::string(25, static_cast<char>('a' + i)).c_str(), left));
  ASSERT_EQ(panePathDepth(left), 8);
  std::string shown = itemFullPath(left);
  std::string tail;
  for (int i = 2; i < 6; ++i) tail += "\\" + std::string(25, static_cast<char>('a' + i));
  EXPECT_EQ(shown, "d:\\..." + tail);
}

TEST_F(PaneTest, DeletingAndCreatingOnAMacintoshDisk) {
  macImage("a.img");
  mount();
  createFile(HFS_ROOT_FOLDER, "gone", textBytes("bye"));
  createFile(HFS_ROOT_FOLDER, "kept", textBytes("stay"));
  makePanes();
  paneEnterDrive(left, drive(left, "A:"));
  PaneItem* gone = paneFindChild("gone", left);
  EXPECT_EQ(paneDeleteItem(left, gone), PANE_DONE);
  EXPECT_EQ(paneFindChild("gone", left), nullptr);
  // The kit's folder was loaded again: the next fork read finds the other file.
  auto* kept = static_cast<FileItem*>(paneFindChild("kept", left));
  uint32_t blocks = 0;
  EXPECT_EQ(hfsOpenDataFork(kept->macId, &blocks), 0);
  EXPECT_EQ(paneCreateDirectory(left, "New Folder"), PANE_DONE);
  EXPECT_EQ(panePathDepth(left), 3);
  EXPECT_EQ(itemFullPath(left), "a:\\New Folder");
  paneGoUpTo(left, static_cast<PaneItem*>(left->path.get(1)));
  EXPECT_EQ(childNames(left), (std::vector<std::string>{"kept", "New Folder"}));
  EXPECT_EQ(paneCreateDirectory(left, "New Folder"), PANE_ERR_MAC_CREATE);
}

TEST_F(PaneTest, DeletingAndCreatingOnAPcDisk) {
  writeWholeFile(pc("old.txt"), "x");
  makePanes();
  paneEnterDrive(left, drive(left, "D:"));
  EXPECT_EQ(paneDeleteItem(left, paneFindChild("OLD.TXT", left)), PANE_DONE);
  EXPECT_FALSE(entryExists(pc("old.txt")));
  FileItem* ghost = fileItemInit("ghost.txt", 0, 0, 0, 0, 0, 0);
  left->children.add(ghost);
  EXPECT_EQ(paneDeleteItem(left, ghost), PANE_ERR_PC_DELETE);
  EXPECT_EQ(paneCreateDirectory(left, "NEWDIR"), PANE_DONE);
  EXPECT_TRUE(std::filesystem::is_directory(pc("NEWDIR")));
  EXPECT_EQ(panePathText(left), "D:\\NEWDIR");
  EXPECT_EQ(paneCreateDirectory(left, std::string(70, 'x').c_str()), PANE_ERR_PATH_TOO_LONG);
  for (const char* bad : {"..", "a\\b", "../up"}) EXPECT_EQ(paneCreateDirectory(left, bad), PANE_ERR_PC_CREATE) << bad;
  EXPECT_FALSE(entryExists(pc("a")));
  EXPECT_FALSE(entryExists(host("up")));
}

TEST_F(PaneTest, MarksAndLookupIgnoreCaseOfAsciiLettersOnly) {
  writeWholeFile(pc("b.txt"), "x");
  writeWholeFile(pc("a.txt"), "x");
  makePanes();
  paneEnterDrive(left, drive(left, "D:"));
  EXPECT_EQ(paneCountMarked(left), 0);
  paneFindChild("B.TXT", left)->flags |= ITEM_MARKED;
  EXPECT_EQ(paneCountMarked(left), 1);
  EXPECT_STREQ(paneFirstMarked(left)->name, "b.txt");
  paneClearMarks(left);
  EXPECT_EQ(paneFirstMarked(left), nullptr);
  EXPECT_EQ(nameCompareNoCase("abc", "ABC"), 0);
  EXPECT_LT(nameCompareNoCase("abc", "abd"), 0);
  EXPECT_NE(nameCompareNoCase("\xE9", "\xC9"), 0);  // accented letters are not folded
  EXPECT_LT(nameCompareNoCase("ab", "abc"), 0);
}

}  // namespace
