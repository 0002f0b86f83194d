// Macintosh floppies in the panes: opening an HFS image, deleting files and
// making folders on it, formatting it; hfsutils judges the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_table.h"
#include "shell/formats/identify.h"
#include "shell/panes/floppy_use.h"
#include "shell/panes/pane_items.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"
#include "shell/ui/disk_dlgs.h"
#include "shell/ui/ids.h"
#include "shell/ui/main_commands.h"
#include "shell/ui/tests/kvw_fixture.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

class DiskTest : public KvwTest {
 protected:
  // A: holds a Macintosh disk with two files and a folder; the source pane
  // opens it, the destination is D:.
  void startOnMacDisk() {
    image_ = floppyImage("a.img", "Letters");
    macCreate(image_, HFS_ROOT_FOLDER, "Dear Ann", bytes("Dear Ann, ..."));
    macCreate(image_, HFS_ROOT_FOLDER, "Budget 94", bytes("1,2,3"));
    macFolder(image_, HFS_ROOT_FOLDER, "Old Mail");
    writeIni("[Left Path]\r\nDepth=2\r\nlevel2=A:\r\n[Right Path]\r\nDepth=2\r\nlevel2=D:\r\n");
    start();
  }
  // hls of the image's root, through hfsutils.
  std::string peerList() {
    std::string out;
    EXPECT_EQ(runPeer({"hmount", image_}), 0);
    EXPECT_EQ(runPeer({"hls", "-a"}, &out), 0);
    runPeer({"humount"});
    return out;
  }
  std::string image_;
};

TEST_F(DiskTest, OpensAnHfsImageInAPane) {
  startOnMacDisk();
  PaneLocation* left = shellUi().left;
  ASSERT_TRUE(left->onMac());
  EXPECT_EQ(floppyUse(1), FLOPPY_LEFT_MAC);
  EXPECT_EQ(entries(IDC_LEFT_FILES), (std::vector<std::string>{"Budget 94", "Dear Ann"}));
  EXPECT_EQ(entries(IDC_LEFT_DIRS), (std::vector<std::string>{"Drives", "A:Letters", "Old Mail"}));
  // Macintosh names keep their case; the volume shows as its drive.
  EXPECT_TRUE(screenHas("≡  Dear Ann")) << headless::screenText();
  EXPECT_TRUE(screenHas("□  a:\\")) << headless::screenText();
  EXPECT_EQ(itemText(IDC_LEFT_DIR_LABEL), "Directory: a:\\");
  EXPECT_EQ(itemText(IDC_LEFT_STATUS), "1.3MB avail");
  openInList(IDC_LEFT_DIRS, "Old Mail");
  EXPECT_EQ(itemText(IDC_LEFT_DIR_LABEL), "Directory: a:\\Old Mail");
  EXPECT_TRUE(entries(IDC_LEFT_FILES).empty());
}

TEST_F(DiskTest, TheDestinationPreselectsItsFamilyByDisk) {
  startOnMacDisk();
  press('D', MOD_ALT);
  // Now the Macintosh disk is the destination: its family box shows, on Macintosh Files.
  Wnd family = item(IDC_LEFT_FAMILY);
  EXPECT_TRUE(isWindowVisible(family));
  EXPECT_EQ(sendMessage(family, CB_GETCURSEL), 1);
  openInList(IDC_LEFT_DIRS, "Drives");
  EXPECT_FALSE(isWindowVisible(family));
  openInList(IDC_LEFT_DIRS, "A:");
  EXPECT_TRUE(isWindowVisible(family));
  EXPECT_EQ(sendMessage(family, CB_GETCURSEL), 1);
  openInList(IDC_LEFT_DIRS, "Drives");
  openInList(IDC_LEFT_DIRS, "C:");
  EXPECT_EQ(sendMessage(family, CB_GETCURSEL), 0);
  EXPECT_NE(shellState().destGroup, nullptr);
}

TEST_F(DiskTest, TheMacDiskCannotBeOpenInBothPanes) {
  startOnMacDisk();
  openInList(IDC_RIGHT_DIRS, "Drives");
  openInList(IDC_RIGHT_DIRS, "A:");
  EXPECT_EQ(activeCaption(), "Mac Disk Error");
  EXPECT_TRUE(activeHas("A mac disk may not be open in both the Source and Destination.")) << activeTexts();
  press(VK_RETURN);
  EXPECT_EQ(panePathDepth(shellUi().right), 1);
  EXPECT_TRUE(shellUi().left->onMac());
}

TEST_F(DiskTest, DeletesFilesOnTheMacDisk) {
  startOnMacDisk();
  selectOnly(IDC_LEFT_FILES, "Dear Ann");
  press(VK_DELETE);
  ASSERT_EQ(activeCaption(), "Confirm Deletion");
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  EXPECT_EQ(entries(IDC_LEFT_FILES), (std::vector<std::string>{"Budget 94"}));
  stop();
  std::vector<std::string> names = macNames(image_);
  EXPECT_EQ(names, (std::vector<std::string>{"Budget 94", "Old Mail"}));
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed";
  std::string ls = peerList();
  EXPECT_EQ(ls.find("Dear Ann"), std::string::npos) << ls;
  EXPECT_NE(ls.find("Budget 94"), std::string::npos) << ls;
}

TEST_F(DiskTest, MakesAFolderOnTheMacDisk) {
  startOnMacDisk();
  press('D', MOD_ALT);
  press('Y', MOD_ALT);
  ASSERT_EQ(activeCaption(), "Create Subdirectory");
  EXPECT_TRUE(screenHas("Current Directory: a:\\")) << headless::screenText();
  // A Macintosh name: long, with blanks, case kept.
  type("Letters of May 1994");
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  EXPECT_EQ(itemText(IDC_LEFT_DIR_LABEL), "Directory: a:\\Letters of May 1994");
  stop();
  std::vector<std::string> names = macNames(image_);
  EXPECT_NE(std::find(names.begin(), names.end(), "Letters of May 1994"), names.end());
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed";
  std::string ls = peerList();
  EXPECT_NE(ls.find("Letters of May 1994"), std::string::npos) << ls;
}

TEST_F(DiskTest, AColonIsNoMacintoshFolderName) {
  startOnMacDisk();
  press('D', MOD_ALT);
  press('Y', MOD_ALT);
  type("May:June");
  press(VK_RETURN);
  EXPECT_EQ(activeCaption(), "Cannot Create Directory");
  EXPECT_TRUE(activeHas("Illegal directory name."));
  press(VK_RETURN);
  press(VK_ESCAPE);
  EXPECT_EQ(active(), main());
}

TEST_F(DiskTest, AMacintoshCompoundFileIsStagedForIdentification) {
  image_ = floppyImage("a.img", "Letters");
  Bytes doc = readCorpusBytes("word6/Word6.doc");
  ASSERT_FALSE(doc.empty());
  macCreate(image_, HFS_ROOT_FOLDER, "Word Letter", doc);
  macCreate(image_, HFS_ROOT_FOLDER, "Plain Note", bytes("A plain note.\r"));
  writeIni("[Left Path]\r\nDepth=2\r\nlevel2=A:\r\n[Right Path]\r\nDepth=2\r\nlevel2=D:\r\n");
  start();
  std::string staged = c("TEMP/kvw" + kern::userTag() + "/$$qx2");
  selectOnly(IDC_LEFT_FILES, "Word Letter");
  ASSERT_NE(mainFindSelectedFile(), nullptr);
  // Reading Macintosh Disk copies it to $$qx2, whose streams are tested.
  EXPECT_EQ(uiIdentifyCurrentFile(), 1);
  settle();
  EXPECT_EQ(shellState().currentFile->staged, 1u);
  EXPECT_EQ(readWholeFileBytes(staged), doc);
  FormatEntry* certain = idCertainEntry(fmtSourceGroup());
  ASSERT_NE(certain, nullptr);
  EXPECT_EQ(certain->id, FMT_ID_WORD_WIN_6);
  EXPECT_TRUE(isWindowEnabled(main()));
  EXPECT_EQ(active(), main());
  EXPECT_FALSE(screenHas("Reading Macintosh Disk"));
  // A copy as is reads only the head from the disk.
  shellState().copyMode |= COPY_MODE_AS_IS;
  EXPECT_EQ(uiIdentifyCurrentFile(), 1);
  EXPECT_EQ(shellState().currentFile->staged, 0u);
  shellState().copyMode = COPY_AS_IS_BINARY;
  selectOnly(IDC_LEFT_FILES, "Plain Note");
  ASSERT_NE(mainFindSelectedFile(), nullptr);
  EXPECT_EQ(uiIdentifyCurrentFile(), 1);
  EXPECT_EQ(shellState().currentFile->staged, 0u);
  EXPECT_EQ(fmtFindById(fmtSourceGroup(), FMT_ID_TEXT_MAC)->mark(), FMT_FLAG_POSSIBLE);
}

TEST_F(DiskTest, APcFileIsIdentifiedWhereItLies) {
  writeWholeFile(c("DOCS/letter.doc"), readCorpusFile("word6/Word6.doc").substr(0, 6656));
  writeWholeFile(c("DOCS/empty.txt"), "");
  writeIni("[Left Path]\r\nDepth=3\r\nlevel2=C:\r\nlevel3=DOCS\r\n[Right Path]\r\nDepth=2\r\nlevel2=D:\r\n");
  start();
  selectOnly(IDC_LEFT_FILES, "letter.doc");
  ASSERT_NE(mainFindSelectedFile(), nullptr);
  EXPECT_EQ(uiIdentifyCurrentFile(), 1);
  ASSERT_NE(idCertainEntry(fmtSourceGroup()), nullptr);
  EXPECT_EQ(idCertainEntry(fmtSourceGroup())->id, FMT_ID_WORD_WIN_6);
  // An empty file cannot be identified.
  selectOnly(IDC_LEFT_FILES, "empty.txt");
  ASSERT_NE(mainFindSelectedFile(), nullptr);
  EXPECT_EQ(uiIdentifyCurrentFile(), -1);
}

TEST_F(DiskTest, AWriteProtectedDiskTakesNoDeletionAndNoFolder) {
  image_ = floppyImage("a.img", "Locked");
  macCreate(image_, HFS_ROOT_FOLDER, "Keep Me", bytes("kept"));
  fs::permissions(image_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  writeIni("[Left Path]\r\nDepth=2\r\nlevel2=A:\r\n[Right Path]\r\nDepth=2\r\nlevel2=D:\r\n");
  start();
  ASSERT_TRUE(shellUi().left->flags & ITEM_WRITE_PROTECTED);
  selectOnly(IDC_LEFT_FILES, "Keep Me");
  press(VK_DELETE);
  EXPECT_EQ(activeCaption(), "Cannot Delete File");
  EXPECT_TRUE(activeHas("Disk is Write Protected.")) << activeTexts();
  press(VK_RETURN);
  press('D', MOD_ALT);
  press('Y', MOD_ALT);
  EXPECT_EQ(activeCaption(), "Cannot Create Directory");
  EXPECT_TRUE(activeHas("Disk is Write Protected.")) << activeTexts();
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  stop();
  EXPECT_EQ(macNames(image_), (std::vector<std::string>{"Keep Me"}));
}

class FormatTest : public KvwTest {
 protected:
  // A Macintosh disk with a file in A:, both panes at the drives level.
  void startAtTheDrives() {
    image_ = floppyImage("a.img", "Old Disk");
    macCreate(image_, HFS_ROOT_FOLDER, "Old File", Bytes(3000, 'x'));
    writeIni("[Left Path]\r\nDepth=2\r\nlevel2=C:\r\n[Right Path]\r\nDepth=1\r\n");
    start();
  }
  std::string image_;
};

TEST_F(FormatTest, FormatsTheDiskAndOpensItInTheDestination) {
  startAtTheDrives();
  menu('K', 'F');
  ASSERT_EQ(activeCaption(), "Format Mac Disk");
  EXPECT_EQ(text(getDlgItem(active(), IDC_FMT_DRIVE)), "Drive A:");
  type("Fresh Disk");
  press(VK_RETURN);
  ASSERT_EQ(activeCaption(), "Confirm Mac Disk Format");
  EXPECT_TRUE(activeHas("All data on the disk will be erased.  Are you sure you want to format the disk ?"));
  type("y");
  EXPECT_EQ(active(), main());
  PaneLocation* right = shellUi().right;
  ASSERT_EQ(panePathDepth(right), 2);
  EXPECT_TRUE(right->onMac());
  EXPECT_STREQ(itemName(right->last()), "A:Fresh Disk");
  EXPECT_TRUE(entries(IDC_RIGHT_FILES).empty());
  stop();
  EXPECT_TRUE(macNames(image_).empty());
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed";
  std::string out;
  ASSERT_EQ(runPeer({"hmount", image_}, &out), 0);
  EXPECT_NE(out.find("Fresh Disk"), std::string::npos) << out;
  std::string ls;
  EXPECT_EQ(runPeer({"hls", "-a"}, &ls), 0);
  EXPECT_EQ(ls.find("Old File"), std::string::npos) << ls;
  runPeer({"humount"});
}

TEST_F(FormatTest, DecliningTheFormatLeavesTheDisk) {
  startAtTheDrives();
  Bytes before = readWholeFileBytes(image_);
  menu('K', 'F');
  press(VK_RETURN);
  ASSERT_EQ(activeCaption(), "Confirm Mac Disk Format");
  type("n");
  EXPECT_EQ(active(), main());
  EXPECT_EQ(panePathDepth(shellUi().right), 1);
  EXPECT_EQ(readWholeFileBytes(image_), before);
}

TEST_F(FormatTest, ALabelWithAColonFormatsNothing) {
  startAtTheDrives();
  Bytes before = readWholeFileBytes(image_);
  menu('K', 'F');
  type("Bad:Label");
  press(VK_RETURN);
  EXPECT_EQ(activeCaption(), "Cannot Format Mac Disk");
  EXPECT_TRUE(activeHas("Illegal mac disk label."));
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  EXPECT_EQ(readWholeFileBytes(image_), before);
}

TEST_F(FormatTest, WithoutTheFormatterTheDiskStays) {
  fs::remove(progDir() + "/fmtmac.so");
  startAtTheDrives();
  Bytes before = readWholeFileBytes(image_);
  menu('K', 'F');
  press(VK_RETURN);
  type("y");
  EXPECT_EQ(activeCaption(), "Cannot Format Mac Disk");
  EXPECT_TRUE(activeHas("Cannot find mac format routine")) << activeTexts();
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  EXPECT_EQ(panePathDepth(shellUi().right), 1);
  EXPECT_EQ(readWholeFileBytes(image_), before);
}

TEST_F(FormatTest, AWriteProtectedDiskIsNotFormatted) {
  image_ = floppyImage("a.img", "Locked");
  fs::permissions(image_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  writeIni("[Left Path]\r\nDepth=2\r\nlevel2=C:\r\n[Right Path]\r\nDepth=1\r\n");
  start();
  Bytes before = readWholeFileBytes(image_);
  menu('K', 'F');
  press(VK_RETURN);
  type("y");
  EXPECT_EQ(activeCaption(), "Cannot Format Mac disk");
  EXPECT_TRUE(activeHas("Disk may be write protected.")) << activeTexts();
  press(VK_RETURN);
  EXPECT_EQ(readWholeFileBytes(image_), before);
}

TEST_F(FormatTest, AMissingDiskIsNotFormatted) {
  floppy_ = "A=" + host("nothing.img");
  writeIni("[Left Path]\r\nDepth=2\r\nlevel2=C:\r\n[Right Path]\r\nDepth=1\r\n");
  start();
  menu('K', 'F');
  press(VK_RETURN);
  type("y");
  EXPECT_EQ(activeCaption(), "Cannot Format Mac Disk");
  EXPECT_TRUE(activeHas("Original disk must be already a high density PC formatted disk.")) << activeTexts();
  press(VK_RETURN);
  EXPECT_FALSE(entryExists(host("nothing.img")));
}

}  // namespace
