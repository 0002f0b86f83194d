// Start-up: the fixed order, the first run, the saved paths, TEMP and the
// temporaries, one instance.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/kernel/faults.h"
#include "platform/user/user.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"
#include "shell/ui/ids.h"
#include "shell/ui/tests/kvw_fixture.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

using StartupTest = KvwTest;

TEST_F(StartupTest, FirstRunPutsTheDestinationOnTheWindowsDriveAndTheSourceOnTheFloppy) {
  floppyImage("a.img", "Mac Disk");
  start();
  const ShellState& s = shellState();
  EXPECT_TRUE(s.leftIsSource);
  EXPECT_FALSE(s.autoLaunchOn);
  EXPECT_EQ(s.sourceLocation, shellUi().left);
  // Depth counts the "Drives" entry as level 1, so 2 means a drive's root. The check is an ASSERT
  // because the next line reads the path's last entry, which is the drive only at that depth.
  ASSERT_EQ(panePathDepth(shellUi().right), 2);
  EXPECT_STREQ(itemName(shellUi().right->last()), "C:");
  ASSERT_EQ(panePathDepth(shellUi().left), 2);
  EXPECT_TRUE(shellUi().left->onMac());
  EXPECT_EQ(itemText(IDC_LEFT_ROLE), "Source");
  EXPECT_EQ(itemText(IDC_RIGHT_ROLE), "Destination");
  EXPECT_EQ(itemText(IDC_LEFT_BUTTON), "&Select All Files");
  EXPECT_EQ(itemText(IDC_RIGHT_BUTTON), "Create Director&y");
  EXPECT_EQ(getFocus(), item(IDC_LEFT_DIRS));
  // The destination's family follows its disk; the source's is hidden.
  EXPECT_TRUE(isWindowVisible(item(IDC_RIGHT_FAMILY)));
  EXPECT_EQ(sendMessage(item(IDC_RIGHT_FAMILY), CB_GETCURSEL), 0);
  EXPECT_FALSE(isWindowVisible(item(IDC_LEFT_FAMILY)));
  // In a caption a single & marks the access key and && stands for a literal ampersand, so the
  // button reads "Copy & Convert" with C as its key.
  EXPECT_EQ(itemText(IDC_COPY), "&Copy && Convert");
  EXPECT_EQ(isDlgButtonChecked(main(), IDC_MODE_CONVERT), BST_CHECKED);
  EXPECT_EQ(s.copyMode, COPY_AS_IS_BINARY);
  EXPECT_EQ(s.fileControl, FILECTL_DEFAULT);
  EXPECT_FALSE(isWindowEnabled(item(IDC_COPY)));
}

TEST_F(StartupTest, FirstRunWithoutAFloppyLeavesTheSourceAtTheDrivesLevel) {
  start();
  EXPECT_EQ(panePathDepth(shellUi().left), 1);
  EXPECT_EQ(panePathDepth(shellUi().right), 2);
  // The directory list holds the path itself first and then what can be opened from its end: at
  // depth 1 that is "Drives" followed by the drives, at depth 2 "Drives", the drive, and its
  // directories.
  EXPECT_EQ(entries(IDC_LEFT_DIRS), (std::vector<std::string>{"Drives", "C:", "D:"}));
  // The Windows directory's drive, its root: the directories and no files.
  std::vector<std::string> dirs = entries(IDC_RIGHT_DIRS);
  EXPECT_EQ(dirs, (std::vector<std::string>{"Drives", "C:", "KALVEX", "TEMP", "WINDOWS", "WORK"}));
}

TEST_F(StartupTest, StartsTheLogAnewWithItsHeader) {
  // An earlier log is planted so that the search for "old line" further down can tell a log begun
  // anew from one that was appended to.
  writeWholeFile(progDir() + "/KV.LOG", "old line\r\n");
  start();
  Bytes log = readWholeFileBytes(progDir() + "/KV.LOG");
  std::string text(log.begin(), log.end());
  // Today's date, the year in its last two digits.
  time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char date[32];
  // tm_mon counts from 0, hence the + 1, and tm_year counts from 1900, hence the remainder: 2005
  // is held as 105 and prints as 05.
  std::snprintf(date, sizeof date, "  %02d/%02d/%02d  ", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
  // rfind with position 0 can match only at the very start, so a result of 0 means the log begins
  // with this header and date.
  EXPECT_EQ(text.rfind(std::string("Kalvex Log File") + date, 0), 0u) << text;
  EXPECT_NE(text.find("\r\n\tVersion 2.53\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("old line"), std::string::npos);
  // The word-processing writers and graphics converters are not part of the
  // program: that they are absent is one line, the last of the start.
  size_t outside = text.find("\tWord-processing writers and graphics converters (not part of Kalvex) not installed: ");
  ASSERT_NE(outside, std::string::npos) << text;
  // The inner find gives the first hit and the outer search begins one character after it; npos
  // therefore proves that the phrase occurs exactly once.
  EXPECT_EQ(text.find("not part of Kalvex", text.find("not part of Kalvex") + 1), std::string::npos) << text;
  // The first line break after the phrase must be the log's final two bytes, which makes this line
  // the last one. A further line would put that break earlier than size() - 2.
  EXPECT_EQ(text.find("\r\n", outside), text.size() - 2) << text;
  EXPECT_NE(text.find("wmf2pict.so", outside), std::string::npos) << text;
  EXPECT_EQ(text.find("The Writer for RTF"), std::string::npos) << text;
  EXPECT_EQ(shellState().logPath, "C:\\KALVEX\\KV.LOG");
  EXPECT_EQ(shellState().settingsPath, "C:\\WINDOWS\\KV.INI");
  EXPECT_EQ(shellState().programDir, "C:\\KALVEX\\");
}

// What temp means depends on hostForm: when false it is the whole value of TEMP, when true it is
// only the ending put after the host path.
struct TempCase {
  const char* temp;  // TEMP as set
  bool hostForm;     // given as the host path of C:\TEMP
};

// KvwTest is a plain fixture, so the parameter interface is added here to make GetParam() and
// TEST_P available.
class StartupTempTest : public KvwTest, public ::testing::WithParamInterface<TempCase> {};

TEST_P(StartupTempTest, TemporariesLieInTempWithOrWithoutItsBackslash) {
  std::string temp = GetParam().hostForm ? c("TEMP") + GetParam().temp : GetParam().temp;
  setEnv("TEMP", temp);
  // Two places with two rules: the start removes the ~$QX file from TEMP and the mafix files from
  // the program's directory. The mafix.1 in TEMP has the same name as one that goes, yet must
  // survive, so a clean-up that searched TEMP for mafix files too would fail here.
  writeWholeFile(c("TEMP/~$QX0001.TMP"), "left over");
  writeWholeFile(c("TEMP/mafix.1"), "not the program's");
  writeWholeFile(progDir() + "/mafix.1", "left over");
  writeWholeFile(progDir() + "/mafix.txt", "left over");
  start();
  // One expected directory serves all four parameters: a host path must come out as C:\TEMP, and a
  // trailing separator must be neither doubled nor missed. The user's tag is part of the
  // directory's name.
  std::string dir = "C:\\TEMP\\kvw" + kern::userTag() + "\\";
  const ShellState& s = shellState();
  EXPECT_EQ(std::string(s.tempPath[TEMP_QX1]), dir + "$$qx1");
  EXPECT_EQ(std::string(s.tempPath[TEMP_QX4]), dir + "$$qx4");
  EXPECT_FALSE(entryExists(c("TEMP/~$QX0001.TMP")));
  EXPECT_FALSE(entryExists(progDir() + "/mafix.1"));
  EXPECT_FALSE(entryExists(progDir() + "/mafix.txt"));
  EXPECT_TRUE(entryExists(c("TEMP/mafix.1")));
}

INSTANTIATE_TEST_SUITE_P(Forms, StartupTempTest,
                         ::testing::Values(TempCase{"C:\\TEMP", false}, TempCase{"C:\\TEMP\\", false},
                                           TempCase{"", true}, TempCase{"/", true}));

TEST_F(StartupTest, WithoutTempTheTemporariesLieInTheCurrentDirectory) {
  // An empty TEMP is no TEMP (a missing one means the host's own).
  setEnv("TEMP", "");
  writeWholeFile(c("WORK/~$QX0002.TMP"), "left over");
  // The current directory belongs to the whole process, so it is saved here and put back below;
  // otherwise later tests in this process would begin in WORK.
  std::string cwd = fs::current_path();
  fs::current_path(c("WORK"));
  start();
  // The path is copied out before stop(), and WORK stays current until the program has ended,
  // because the path is relative and means something else from any other directory.
  std::string qx1 = shellState().tempPath[TEMP_QX1];
  stop();
  fs::current_path(cwd);
  EXPECT_EQ(qx1, "kvw" + kern::userTag() + "\\$$qx1");
  EXPECT_FALSE(entryExists(c("WORK/~$QX0002.TMP")));
  EXPECT_TRUE(fs::is_directory(c("WORK/kvw" + kern::userTag())));
}

TEST_F(StartupTest, RestoresTheSavedPathsAndTheDirection) {
  fs::create_directories(c("DOCS/OLD"));
  writeWholeFile(c("DOCS/memo.txt"), "memo");
  writeWholeFile(d("budget.wk1"), "sheet");
  // Depth includes level1, so the left pane's 4 stands for Drives, C:, DOCS and OLD. The path text
  // checked below leaves "Drives" out and gives C:\DOCS\OLD.
  writeIni(
      "[Direction]\r\nStatus=Right to Left\r\n"
      "[Left Path]\r\nDepth=4\r\nlevel1=Drives\r\nlevel2=C:\r\nlevel3=DOCS\r\nlevel4=OLD\r\n"
      "[Right Path]\r\nDepth=2\r\nlevel1=Drives\r\nlevel2=D:\r\n");
  start();
  const ShellState& s = shellState();
  EXPECT_FALSE(s.leftIsSource);
  EXPECT_EQ(s.sourceLocation, shellUi().right);
  EXPECT_EQ(panePathDepth(shellUi().left), 4);
  EXPECT_EQ(panePathText(shellUi().left), "C:\\DOCS\\OLD");
  EXPECT_EQ(panePathText(shellUi().right), "D:");
  EXPECT_EQ(itemText(IDC_LEFT_ROLE), "Destination");
  EXPECT_EQ(itemText(IDC_RIGHT_ROLE), "Source");
  EXPECT_EQ(itemText(IDC_RIGHT_BUTTON), "&Select All Files");
  EXPECT_EQ(itemText(IDC_LEFT_DIR_LABEL), "Directory: c:\\DOCS\\OLD");
  EXPECT_EQ(entries(IDC_RIGHT_FILES), (std::vector<std::string>{"budget.wk1"}));
  EXPECT_EQ(getFocus(), item(IDC_RIGHT_DIRS));
  EXPECT_TRUE(isWindowVisible(item(IDC_LEFT_FAMILY)));
  EXPECT_FALSE(isWindowVisible(item(IDC_RIGHT_FAMILY)));
}

// A directory with a long host name is where the pane comes back to.
TEST_F(StartupTest, ADirectoryWithALongNameIsRestored) {
  const std::string name = "Reports of the water department for 1996, all four quarters";
  fs::create_directories(c(name + "/May"));
  // level1 is left out on purpose of the check that follows: the pane is restored from level2 on
  // all the same.
  writeIni("[Left Path]\r\nDepth=4\r\nlevel2=C:\r\nlevel3=" + name + "\r\nlevel4=May\r\n");
  start();
  EXPECT_EQ(panePathText(shellUi().left), "C:\\" + name + "\\May");
  menu('F', 'X');
  stop();
  // The name must still be whole in KV.INI after the exit, not cut or shortened, since the second
  // start finds the directory by it.
  EXPECT_EQ(iniValue("Left Path", "level3"), name);
  start();
  EXPECT_EQ(panePathText(shellUi().left), "C:\\" + name + "\\May");
}

TEST_F(StartupTest, AMissingSavedLevelEndsTheRestoreAboveIt) {
  fs::create_directories(c("DOCS"));
  // Of the four levels only GONE does not exist, so the pane stops at depth 3, in DOCS, rather
  // than falling back to the drives.
  writeIni("[Left Path]\r\nDepth=4\r\nlevel2=C:\r\nlevel3=DOCS\r\nlevel4=GONE\r\n");
  start();
  EXPECT_EQ(panePathText(shellUi().left), "C:\\DOCS");
  // A restored pane below its top keeps the right pane where it was saved: nowhere.
  EXPECT_EQ(panePathDepth(shellUi().right), 1);
}

TEST_F(StartupTest, ErrorsWhileRestoringThePanesShowNoBox) {
  // A: is a high-density unit whose disk is missing.
  floppy_ = "A=" + host("missing.img");
  writeIni("[Left Path]\r\nDepth=2\r\nlevel2=A:\r\n");
  start();
  EXPECT_EQ(active(), main());
  EXPECT_FALSE(screenHas("There is no disk in the drive."));
  // The drive could not be opened, so the restore ends one level above it, at "Drives".
  EXPECT_EQ(panePathDepth(shellUi().left), 1);
  // After start-up the same error shows.
  openInList(IDC_LEFT_DIRS, "A:");
  EXPECT_EQ(activeCaption(), "Mac Disk Error");
  EXPECT_TRUE(screenHas("There is no disk in the drive.")) << headless::screenText();
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
}

TEST_F(StartupTest, ReadsThePreferencesOfKvIni) {
  // The saved left path matters to more than the pane: the next test has the same Auto Launch
  // status without any saved path, and there it starts off.
  writeIni(
      "[Preferences]\r\nStatus=saved\r\n"
      "[File Control]\r\nPrompt for New Name=No\r\nNotify on Conflict=No\r\nOK to Overwrite=Yes\r\n"
      "[Auto Launch]\r\nStatus=On\r\n[Graphics Options]\r\nStatus=Off\r\n"
      "[Left Path]\r\nDepth=2\r\nlevel2=D:\r\n");
  start();
  const ShellState& s = shellState();
  EXPECT_TRUE(s.prefsSaved);
  EXPECT_TRUE(s.autoLaunchOn);
  EXPECT_EQ(s.fileControl, FILECTL_OK_OVERWRITE | FILECTL_STOP_ON_ERRORS);
  EXPECT_TRUE(getMenuState(getMenu(main()), CMD_AUTO_LAUNCH, MF_BYCOMMAND) & MF_CHECKED);
  // The file sets only Status; the start itself writes Session, carrying the saved value over.
  EXPECT_EQ(iniValue("Graphics Options", "Session"), "Off");
}

TEST_F(StartupTest, WithoutSavedPathsAutoLaunchStartsOff) {
  // Neither setting is taken without a saved path: the direction stays left to right although the
  // file says otherwise.
  writeIni("[Auto Launch]\r\nStatus=On\r\n[Direction]\r\nStatus=Right to Left\r\n");
  start();
  EXPECT_FALSE(shellState().autoLaunchOn);
  EXPECT_TRUE(shellState().leftIsSource);
  EXPECT_FALSE(getMenuState(getMenu(main()), CMD_AUTO_LAUNCH, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(StartupTest, ASecondInstanceEndsAtOnce) {
  start();
  Wnd first = main();
  // Started while the first one runs: it ends without touching the first,
  // with a status that says so, and can tell which process holds what.
  EXPECT_TRUE(appAnotherInstanceRuns());
  // The two calls differ only in the second argument, WinMain's previous instance. Both must be
  // refused, so the decision cannot rest on that argument.
  EXPECT_EQ(appWinMain(1, 0, "", SW_SHOWNORMAL), APP_EXIT_ANOTHER_INSTANCE);
  EXPECT_EQ(appWinMain(1, 1, "", SW_SHOWNORMAL), APP_EXIT_ANOTHER_INSTANCE);
  // Both instances run inside this test's process, so the holder named in the text is getpid()
  // itself.
  EXPECT_EQ(appAnotherInstanceText(), "another Kalvex (process " + std::to_string(getpid()) +
                                          ") is running with the settings directory " + host("c/WINDOWS") +
                                          ": quit it first, or give this one a settings directory of its own "
                                          "with KALVEX_WINDIR");
  EXPECT_TRUE(isWindow(first));
  // The window and the shell's state are shared by everything in the process, so a second start
  // that got as far as setting them up, or clearing them, would show here.
  EXPECT_EQ(shellUi().main, first);
  EXPECT_NE(shellState().sourceLocation, nullptr);
  stop();
  // Once the first has ended, the next one starts.
  EXPECT_FALSE(appAnotherInstanceRuns());
  start();
  EXPECT_TRUE(isWindow(main()));
}

TEST_F(StartupTest, ExitEndsTheProgramWithZero) {
  start();
  EXPECT_TRUE(fs::exists(c("WINDOWS/KVW.LCK")));
  menu('F', 'X');
  EXPECT_TRUE(program_->finished());
  EXPECT_EQ(program_->exitCode(), 0);
  // A normal end takes its lock file away; a second start found it held
  // and took nothing of the first's.
  EXPECT_FALSE(fs::exists(c("WINDOWS/KVW.LCK")));
}

TEST_F(StartupTest, AProgramDirectoryTheUserCannotWriteIsSaidOnceAtStartUp) {
  // The fault has to be set before start(), because the log is created during start-up and the
  // message box comes from that attempt.
  kern::faults().lockedDir = progDir();
  start();
  EXPECT_EQ(text(active()), "Kalvex Log");
  EXPECT_TRUE(activeHas("The log C:\\KALVEX\\KV.LOG cannot be written: what this session does is not logged."))
      << activeTexts();
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  // The session goes on without a word more.
  menu('L', 'C');
  EXPECT_EQ(active(), main());
  // The fault is cleared before looking at the disk, and the missing file then shows that no log
  // was created at any point in the session.
  kern::clearFaults();
  EXPECT_FALSE(fs::exists(progDir() + "/KV.LOG"));
}

}  // namespace
