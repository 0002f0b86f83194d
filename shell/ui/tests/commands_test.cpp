// The main window's menu commands, accelerators and error boxes, as the
// keyboard reaches them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"
#include "shell/ui/ids.h"
#include "shell/ui/tests/kvw_fixture.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

class CommandsTest : public KvwTest {
 protected:
  // Source C:\DOCS with three files, destination D:\.
  void startInDocs() {
    writeWholeFile(c("DOCS/alpha.txt"), "alpha");
    writeWholeFile(c("DOCS/beta.doc"), "beta");
    writeWholeFile(c("DOCS/gamma.wk1"), "gamma");
    fs::create_directories(c("DOCS/SUB"));
    writeIni(
        "[Left Path]\r\nDepth=3\r\nlevel2=C:\r\nlevel3=DOCS\r\n"
        "[Right Path]\r\nDepth=2\r\nlevel2=D:\r\n");
    start();
  }
  // The box on top: its caption, then Enter closes it.
  std::string closeBox() {
    std::string caption = activeCaption();
    press(VK_RETURN);
    return caption;
  }
};

TEST_F(CommandsTest, DeleteWithNothingSelectedSaysSo) {
  startInDocs();
  press(VK_DELETE);
  EXPECT_TRUE(activeHas("Select files to delete from the Source.")) << activeTexts();
  EXPECT_EQ(closeBox(), "Cannot Delete Files");
  EXPECT_EQ(active(), main());
  menu('F', 'D');
  EXPECT_EQ(closeBox(), "Cannot Delete Files");
}

TEST_F(CommandsTest, DeleteRemovesTheSelectedFilesAfterConfirming) {
  startInDocs();
  selectOnly(IDC_LEFT_FILES, "alpha.txt");
  headless::clickWindow(item(IDC_LEFT_FILES), 1, indexOf(IDC_LEFT_FILES, "gamma.wk1"), MOD_CONTROL);
  settle();
  ASSERT_EQ(selectedNames(IDC_LEFT_FILES), (std::vector<std::string>{"alpha.txt", "gamma.wk1"}));
  press(VK_DELETE);
  EXPECT_EQ(activeCaption(), "Confirm Deletion");
  EXPECT_TRUE(activeHas("Are you sure you want to delete the selected files.")) << activeTexts();
  // Cancel keeps them.
  press(VK_ESCAPE);
  EXPECT_TRUE(entryExists(c("DOCS/alpha.txt")));
  press(VK_DELETE);
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  EXPECT_FALSE(entryExists(c("DOCS/alpha.txt")));
  EXPECT_FALSE(entryExists(c("DOCS/gamma.wk1")));
  EXPECT_TRUE(entryExists(c("DOCS/beta.doc")));
  EXPECT_EQ(entries(IDC_LEFT_FILES), (std::vector<std::string>{"beta.doc"}));
}

TEST_F(CommandsTest, AFailedDeletionStopsThereAndSaysSo) {
  for (const char* name : {"f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt"})
    writeWholeFile(c(std::string("DOCS/") + name), "x");
  startInDocs();
  press('S', MOD_ALT);
  ASSERT_EQ(selectedNames(IDC_LEFT_FILES).size(), 8u);
  // The fifth file (f3.txt) is gone before the deletion reaches it.
  fs::remove(c("DOCS/f3.txt"));
  press(VK_DELETE);
  press(VK_RETURN);
  EXPECT_EQ(activeCaption(), "Cannot Delete File");
  EXPECT_TRUE(activeHas("Disk may be write protected.")) << activeTexts();
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  for (const char* gone : {"alpha.txt", "beta.doc", "f1.txt", "f2.txt"})
    EXPECT_FALSE(entryExists(c(std::string("DOCS/") + gone))) << gone;
  for (const char* kept : {"f4.txt", "f5.txt", "gamma.wk1"})
    EXPECT_TRUE(entryExists(c(std::string("DOCS/") + kept))) << kept;
  // The list shows what is left.
  EXPECT_EQ(entries(IDC_LEFT_FILES), (std::vector<std::string>{"f4.txt", "f5.txt", "gamma.wk1"}));
}

TEST_F(CommandsTest, CreateDirectoryAtTheDrivesLevelIsRefused) {
  writeIni("[Left Path]\r\nDepth=2\r\nlevel2=C:\r\n[Right Path]\r\nDepth=1\r\n");
  start();
  ASSERT_EQ(panePathDepth(shellState().destLocation), 1);
  // The button under the destination is disabled there; the accelerator still asks.
  EXPECT_FALSE(isWindowEnabled(item(IDC_RIGHT_BUTTON)));
  press('Y', MOD_ALT);
  EXPECT_TRUE(activeHas("You cannot create a diretory from the drives level. ")) << activeTexts();
  EXPECT_EQ(closeBox(), "Cannot Create Directory");
}

TEST_F(CommandsTest, CreateDirectoryMakesItAndOpensIt) {
  startInDocs();
  press('Y', MOD_ALT);
  ASSERT_EQ(activeCaption(), "Create Subdirectory");
  EXPECT_TRUE(screenHas("Current Directory: d:\\")) << headless::screenText();
  type("reports");
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  EXPECT_TRUE(fs::is_directory(d("REPORTS")));
  EXPECT_EQ(panePathText(shellState().destLocation), "D:\\REPORTS");
  EXPECT_EQ(itemText(IDC_RIGHT_DIR_LABEL), "Directory: d:\\REPORTS");
}

struct BadName {
  const char* typed;
  const char* text;
  const char* caption;
};

class CreateDirectoryNameTest : public CommandsTest, public ::testing::WithParamInterface<BadName> {};

TEST_P(CreateDirectoryNameTest, ABadNameKeepsTheDialogOpen) {
  fs::create_directories(d("TAKEN"));
  startInDocs();
  selectOnly(IDC_LEFT_FILES, "alpha.txt");
  press('Y', MOD_ALT);
  ASSERT_EQ(activeCaption(), "Create Subdirectory");
  Wnd dialog = active();
  type(GetParam().typed);
  press(VK_RETURN);
  EXPECT_TRUE(activeHas(GetParam().text)) << activeTexts();
  EXPECT_EQ(closeBox(), GetParam().caption);
  EXPECT_EQ(active(), dialog);
  press(VK_ESCAPE);
  EXPECT_EQ(active(), main());
  EXPECT_EQ(panePathText(shellState().destLocation), "D:");
}

INSTANTIATE_TEST_SUITE_P(Names, CreateDirectoryNameTest,
                         ::testing::Values(BadName{"", "Enter a directory name.", "Cannot Create Directory"},
                                           BadName{"a*b", "Illegal directory name.", "Cannot Create Directory"},
                                           BadName{"toolongname", "Illegal directory name.", "Cannot Create Directory"},
                                           BadName{"taken", "Name already exists.", "Cannot Create Directory"}));

TEST_F(CommandsTest, FormatMacDiskAwayFromTheDrivesLevelIsRefused) {
  startInDocs();
  menu('K', 'F');
  EXPECT_TRUE(activeHas("You must be at the drives level at the destination to format a mac disk.")) << activeTexts();
  EXPECT_EQ(closeBox(), "Mac Disk Error");
}

TEST_F(CommandsTest, FormatMacDiskWithoutAFreeHighDensityDrive) {
  writeIni("[Left Path]\r\nDepth=2\r\nlevel2=C:\r\n[Right Path]\r\nDepth=1\r\n");
  start();
  menu('K', 'F');
  EXPECT_TRUE(
      activeHas("There are no available high density drives to format a mac disk.  Remove the disk "
                "from the Source and retry."))
      << activeTexts();
  EXPECT_EQ(closeBox(), "Mac Disk Error");
}

TEST_F(CommandsTest, TheCopyModeRadiosRelabelTheButtonAndTheInstructions) {
  startInDocs();
  press('A', MOD_ALT);
  EXPECT_TRUE(shellState().copyMode & COPY_MODE_AS_IS);
  EXPECT_EQ(itemText(IDC_COPY), "  &Copy As Is  ");
  EXPECT_EQ(isDlgButtonChecked(main(), IDC_MODE_AS_IS), BST_CHECKED);
  EXPECT_EQ(isDlgButtonChecked(main(), IDC_MODE_CONVERT), BST_UNCHECKED);
  EXPECT_NE(itemText(IDC_INSTRUCTIONS).find("Then press Copy As Is to copy them unchanged."), std::string::npos);
  press('V', MOD_ALT | MOD_SHIFT);
  EXPECT_FALSE(shellState().copyMode & COPY_MODE_AS_IS);
  EXPECT_EQ(shellState().copyMode, COPY_AS_IS_BINARY);
  EXPECT_EQ(itemText(IDC_COPY), "&Copy && Convert");
  EXPECT_NE(itemText(IDC_INSTRUCTIONS).find("Then press Copy && Convert to give them a new format."),
            std::string::npos);
}

TEST_F(CommandsTest, SelectAllSelectsEveryFileAndEnablesCopy) {
  startInDocs();
  EXPECT_FALSE(isWindowEnabled(item(IDC_COPY)));
  press('S', MOD_ALT);
  EXPECT_EQ(selectedNames(IDC_LEFT_FILES).size(), 3u);
  EXPECT_EQ(shellState().selectedCount, 3);
  EXPECT_TRUE(isWindowEnabled(item(IDC_COPY)));
  EXPECT_NE(paneFirstMarked(shellState().sourceLocation), nullptr);
  // Copy starts the run with the files selected then.
  selectOnly(IDC_LEFT_FILES, "beta.doc");
  press('C', MOD_ALT);
  EXPECT_EQ(shellState().selectedCount, 1);
}

TEST_F(CommandsTest, CopyStartsNothingWhileItIsDisabled) {
  writeWholeFile(c("DOCS/alpha.txt"), "alpha");
  writeIni("[Left Path]\r\nDepth=3\r\nlevel2=C:\r\nlevel3=DOCS\r\n[Right Path]\r\nDepth=1\r\n");
  start();
  selectOnly(IDC_LEFT_FILES, "alpha.txt");
  // The destination at the drives level keeps Copy disabled; its key says
  // what it needs.
  EXPECT_FALSE(isWindowEnabled(item(IDC_COPY)));
  press('C', MOD_ALT);
  EXPECT_EQ(shellState().selectedCount, 0);
  EXPECT_EQ(activeCaption(), "No Destination");
  EXPECT_TRUE(activeHas("Open the directory or disk the results go to in the Destination pane first."))
      << activeTexts();
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  // With a destination and nothing selected, the box asks for files.
  openInList(IDC_RIGHT_DIRS, "C:");
  selectOnly(IDC_LEFT_FILES, "alpha.txt");
  press(VK_SPACE, MOD_CONTROL);  // takes the file out of the selection
  ASSERT_TRUE(selectedNames(IDC_LEFT_FILES).empty());
  press('C', MOD_ALT);
  EXPECT_EQ(activeCaption(), "Nothing to Copy");
  EXPECT_TRUE(activeHas("Select the files to copy in the Source file list first.")) << activeTexts();
  press(VK_RETURN);
  EXPECT_EQ(shellState().selectedCount, 0);
}

TEST_F(CommandsTest, ChangeDirectionSwapsThePanesAndClearsTheSelection) {
  startInDocs();
  selectOnly(IDC_LEFT_FILES, "beta.doc");
  ASSERT_TRUE(isWindowEnabled(item(IDC_COPY)));
  press('D', MOD_ALT);
  const ShellState& s = shellState();
  EXPECT_FALSE(s.leftIsSource);
  EXPECT_EQ(s.sourceLocation, shellUi().right);
  EXPECT_EQ(s.destLocation, shellUi().left);
  EXPECT_EQ(itemText(IDC_LEFT_ROLE), "Destination");
  EXPECT_EQ(itemText(IDC_RIGHT_ROLE), "Source");
  EXPECT_EQ(itemText(IDC_LEFT_BUTTON), "Create Director&y");
  EXPECT_EQ(itemText(IDC_RIGHT_BUTTON), "&Select All Files");
  EXPECT_TRUE(selectedNames(IDC_LEFT_FILES).empty());
  EXPECT_EQ(paneFirstMarked(shellUi().left), nullptr);
  EXPECT_EQ(s.currentFile, nullptr);
  EXPECT_FALSE(isWindowEnabled(item(IDC_COPY)));
  EXPECT_TRUE(isWindowVisible(item(IDC_LEFT_FAMILY)));
  EXPECT_FALSE(isWindowVisible(item(IDC_RIGHT_FAMILY)));
  // The arrow turns round.
  EXPECT_TRUE(screenHas("◄══════")) << headless::screenText();
  press('D', MOD_ALT);
  EXPECT_TRUE(shellState().leftIsSource);
  EXPECT_TRUE(screenHas("══════►"));
}

TEST_F(CommandsTest, AutoLaunchTogglesItsCheckMark) {
  startInDocs();
  menu('P', 'A');
  EXPECT_TRUE(shellState().autoLaunchOn);
  EXPECT_TRUE(getMenuState(getMenu(main()), CMD_AUTO_LAUNCH, MF_BYCOMMAND) & MF_CHECKED);
  menu('P', 'A');
  EXPECT_FALSE(shellState().autoLaunchOn);
  EXPECT_FALSE(getMenuState(getMenu(main()), CMD_AUTO_LAUNCH, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(CommandsTest, AboutShowsTheVersion) {
  startInDocs();
  menu('H', 'A');
  EXPECT_EQ(activeCaption(), "About Kalvex");
  EXPECT_TRUE(screenHas("Version 2.53"));
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
}

TEST_F(CommandsTest, HelpOpensTheHelpFileFromF1AndTheMenu) {
  startInDocs();
  press(VK_F1);
  EXPECT_TRUE(screenHas("KVHELP.HLP")) << headless::screenText();
  EXPECT_TRUE(screenHas("Copying and converting")) << headless::screenText();
  press(VK_ESCAPE);
  settle();
  menu('H', 'T');
  EXPECT_TRUE(screenHas("The main window")) << headless::screenText();
}

TEST_F(CommandsTest, SavedPreferencesStayAsSavedAtExit) {
  startInDocs();
  menu('P', 'S');
  EXPECT_TRUE(shellState().prefsSaved);
  EXPECT_EQ(iniValue("Preferences", "Status"), "Saved");
  EXPECT_EQ(iniValue("Direction", "Status"), "Left to Right");
  EXPECT_EQ(iniValue("Left Path", "Depth"), "3");
  std::string saved = readIni();
  press('D', MOD_ALT);
  menu('F', 'X');
  ASSERT_TRUE(program_->finished());
  EXPECT_EQ(readIni(), saved);
}

TEST_F(CommandsTest, ClearedPreferencesAreWrittenAtExit) {
  startInDocs();
  menu('P', 'S');
  menu('P', 'C');
  EXPECT_FALSE(shellState().prefsSaved);
  press('D', MOD_ALT);
  openInList(IDC_RIGHT_DIRS, "Drives");
  menu('F', 'X');
  ASSERT_TRUE(program_->finished());
  EXPECT_EQ(iniValue("Preferences", "Status"), "Last");
  EXPECT_EQ(iniValue("Direction", "Status"), "Right to Left");
  EXPECT_EQ(iniValue("Right Path", "Depth"), "1");
  EXPECT_EQ(iniValue("Left Path", "level3"), "DOCS");
}

TEST_F(CommandsTest, TheCloseBoxExitsAsExitDoes) {
  startInDocs();
  sendMessage(main(), WM_CLOSE);
  settle();
  EXPECT_TRUE(program_->finished());
  EXPECT_EQ(iniValue("Left Path", "level2"), "C:");
}

TEST_F(CommandsTest, ViewLogShowsTheLogAndClearLogStartsItAnew) {
  startInDocs();
  std::string log = progDir() + "/KV.LOG";
  {
    std::string t = readWholeFile(log);
    t += "12:00:00\tA line of our own\r\n";
    writeWholeFile(log, t);
  }
  menu('L', 'V');
  EXPECT_EQ(activeCaption(), "Kalvex Log");
  EXPECT_TRUE(screenHas("Kalvex Log File")) << headless::screenText();
  // The log's end is below the page: Tab reaches the view, End goes there.
  EXPECT_FALSE(screenHas("A line of our own"));
  press(VK_TAB);
  press(VK_END);
  EXPECT_TRUE(screenHas("A line of our own")) << headless::screenText();
  press(VK_HOME);
  EXPECT_FALSE(screenHas("A line of our own"));
  EXPECT_TRUE(screenHas("Kalvex Log File"));
  press(VK_NEXT);
  EXPECT_FALSE(screenHas("Kalvex Log File"));
  press(VK_PRIOR);
  EXPECT_TRUE(screenHas("Kalvex Log File"));
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  menu('L', 'C');
  std::string t = readWholeFile(log);
  size_t first = t.find("\r\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(t.rfind("Kalvex Log File  ", 0), 0u);
  EXPECT_EQ(t.substr(first + 2), "\tVersion 2.53\r\n");
}

TEST_F(CommandsTest, TabCyclesThroughThePanesAndCopy) {
  startInDocs();
  const int order[] = {IDC_LEFT_DIRS, IDC_LEFT_FILES, IDC_RIGHT_FAMILY, IDC_RIGHT_DIRS, IDC_RIGHT_FILES, IDC_LEFT_DIRS};
  ASSERT_EQ(getFocus(), item(IDC_LEFT_DIRS));
  for (size_t i = 1; i < std::size(order); ++i) {
    press(VK_TAB);
    EXPECT_EQ(getDlgCtrlId(getFocus()), order[i]) << "after Tab " << i;
  }
  // With a file selected Copy is in the cycle.
  press(VK_TAB);
  selectOnly(IDC_LEFT_FILES, "beta.doc");
  ASSERT_TRUE(isWindowEnabled(item(IDC_COPY)));
  for (int i = 0; i < 3; ++i) press(VK_TAB);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_RIGHT_FILES);
  press(VK_TAB);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_COPY);
  press(VK_TAB);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_LEFT_DIRS);
  // From the buttons under the panes.
  setFocus(item(IDC_LEFT_BUTTON));
  press(VK_TAB);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_RIGHT_FAMILY);
  setFocus(item(IDC_RIGHT_BUTTON));
  press(VK_TAB);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_COPY);
}

TEST_F(CommandsTest, TabFromTheDestinationFilesWithCopyDisabledGoesToTheSource) {
  startInDocs();
  setFocus(item(IDC_RIGHT_FILES));
  press(VK_TAB);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_LEFT_DIRS);
}

TEST_F(CommandsTest, ALetterInAFileListSelectsExactlyOneFile) {
  startInDocs();
  press('S', MOD_ALT);
  setFocus(item(IDC_LEFT_FILES));
  type("b");
  EXPECT_EQ(selectedNames(IDC_LEFT_FILES), (std::vector<std::string>{"beta.doc"}));
  EXPECT_TRUE(isWindowEnabled(item(IDC_COPY)));
  // After the last name's first letter: the last file.
  type("z");
  EXPECT_EQ(selectedNames(IDC_LEFT_FILES), (std::vector<std::string>{"gamma.wk1"}));
  // Space leaves the selection alone.
  press(VK_SPACE);
  EXPECT_EQ(selectedNames(IDC_LEFT_FILES), (std::vector<std::string>{"gamma.wk1"}));
}

TEST_F(CommandsTest, ALetterInADirectoryListMovesToADirectory) {
  fs::create_directories(c("DOCS/MORE"));
  startInDocs();
  setFocus(item(IDC_LEFT_DIRS));
  type("m");
  Wnd dirs = item(IDC_LEFT_DIRS);
  int sel = static_cast<int>(sendMessage(dirs, LB_GETCURSEL));
  ASSERT_GE(sel, 0);
  EXPECT_EQ(entries(IDC_LEFT_DIRS)[static_cast<size_t>(sel)], "MORE");
  press(VK_RETURN);
  EXPECT_EQ(panePathText(shellState().sourceLocation), "C:\\DOCS\\MORE");
}

TEST_F(CommandsTest, TheButtonsUnderThePanesFollowTheirRoles) {
  writeWholeFile(d("sheet.wk1"), "x");
  startInDocs();
  headless::clickWindow(item(IDC_LEFT_BUTTON), 2, 0);
  settle();
  EXPECT_EQ(selectedNames(IDC_LEFT_FILES).size(), 3u);
  headless::clickWindow(item(IDC_RIGHT_BUTTON), 2, 0);
  settle();
  EXPECT_EQ(activeCaption(), "Create Subdirectory");
  press(VK_ESCAPE);
  press('D', MOD_ALT);
  headless::clickWindow(item(IDC_RIGHT_BUTTON), 2, 0);
  settle();
  EXPECT_EQ(selectedNames(IDC_RIGHT_FILES), (std::vector<std::string>{"sheet.wk1"}));
  headless::clickWindow(item(IDC_LEFT_BUTTON), 2, 0);
  settle();
  EXPECT_EQ(activeCaption(), "Create Subdirectory");
  EXPECT_TRUE(screenHas("Current Directory: c:\\DOCS")) << headless::screenText();
  press(VK_ESCAPE);
  EXPECT_EQ(active(), main());
}

TEST_F(CommandsTest, ADoubleClickOpensADirectoryOrGoesUp) {
  startInDocs();
  Wnd dirs = item(IDC_LEFT_DIRS);
  int sub = indexOf(IDC_LEFT_DIRS, "SUB");
  ASSERT_GE(sub, 0);
  sendMessage(dirs, LB_SETTOPINDEX, static_cast<WParam>(sub));
  settle();
  int top = static_cast<int>(sendMessage(dirs, LB_GETTOPINDEX));
  Rect cells = headless::windowCells(dirs, true);
  headless::doubleClick(cells.left + 4, cells.top + sub - top);
  settle();
  EXPECT_EQ(panePathText(shellState().sourceLocation), "C:\\DOCS\\SUB");
  EXPECT_EQ(itemText(IDC_LEFT_DIR_LABEL), "Directory: c:\\DOCS\\SUB");
  EXPECT_TRUE(entries(IDC_LEFT_FILES).empty());
  // The drives level: the pane lets its drive go.
  sendMessage(dirs, LB_SETTOPINDEX, 0);
  settle();
  headless::doubleClick(cells.left + 4, cells.top);
  settle();
  EXPECT_EQ(panePathDepth(shellState().sourceLocation), 1);
  EXPECT_EQ(itemText(IDC_LEFT_DIR_LABEL), "Directory: ");
  EXPECT_EQ(itemText(IDC_LEFT_STATUS), "");
}

}  // namespace
