/*
 * Checks the translation between DOS paths and host paths in both directions, together with the
 * settings it rests on: the drive map, the floppy units, TEMP and the Windows directory. The tests
 * work in a scratch directory, root_, that appears as D: while C: is the host's root. Settings
 * come from environment variables, so a test that changes one calls settingsReload() before it
 * looks at the result.
 */
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/kernel/doserror.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/settings.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

using namespace kern;

using DosPathTest = ScratchDriveWithWindir;

TEST_F(DosPathTest, MapsDrivesAndFallsBackToAnyCase) {
  std::filesystem::create_directories(host("Old Files/Letters"));
  writeHost("Old Files/Letters/May.wpd", "x");
  // Two names that differ only in case: the exact one is taken.
  std::filesystem::create_directories(host("Twins"));
  // Both names can exist side by side only on a case-sensitive host file system.
  writeHost("Twins/a.txt", "a");
  writeHost("Twins/A.txt", "A");
  struct Case {
    const char* dos;
    std::string hostRel;
  };
  // Each component is matched on its own: in D:\TWINS\a.txt the directory is found by ignoring
  // case, while the file name is an exact match.
  const Case cases[] = {
      {"D:\\OLD FILES\\LETTERS\\MAY.WPD", "Old Files/Letters/May.wpd"},
      {"d:/old files/letters/may.wpd", "Old Files/Letters/May.wpd"},
      {"D:\\Old Files\\.\\Letters\\..\\Letters\\May.wpd", "Old Files/Letters/May.wpd"},
      {"D:\\OLD FILES\\LETTERS\\NEW.TXT", "Old Files/Letters/NEW.TXT"},  // a new name as given
      {"D:\\Old Files\\Letters\\May.wpd", "Old Files/Letters/May.wpd"},
      {"D:\\Old Files\\Letters\\MAY.WPD", "Old Files/Letters/May.wpd"},
      {"D:\\Old Files\\Letters\\New.txt", "Old Files/Letters/New.txt"},
      {"D:\\Old Files\\LETTERS\\may.wpd", "Old Files/Letters/May.wpd"},
      {"D:\\Twins\\a.txt", "Twins/a.txt"},
      {"D:\\Twins\\A.txt", "Twins/A.txt"},
      {"D:\\TWINS\\a.txt", "Twins/a.txt"},
      {"D:\\twins\\A.txt", "Twins/A.txt"},
      {"D:\\\\OLD FILES\\\\LETTERS", "Old Files/Letters"},
      {"D:\\", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(hostPathOf(c.dos, &out)) << c.dos;
    // An empty hostRel stands for the drive's root, which comes back as root_ itself.
    EXPECT_EQ(out, c.hostRel.empty() ? root_ : host(c.hostRel)) << c.dos;
  }
  std::string out;
  ASSERT_TRUE(hostPathOf("C:\\tmp", &out));
  EXPECT_EQ(out, "/tmp");
}

TEST_F(DosPathTest, RefusesPathsThatLeaveTheirDrive) {
  // In D:\a\..\..\x the first .. undoes a and the second would climb above the root, so the path
  // is refused rather than held at the root.
  const char* bad[] = {
      "D:\\..\\etc\\passwd", "D:\\a\\..\\..\\x", "D:..", "Q:\\x", "1:\\x", "",
  };
  for (const char* dos : bad) {
    std::string out;
    EXPECT_FALSE(hostPathOf(dos, &out)) << dos;
  }
  // The drive prefix adds three characters, so the path is DOS_MAX_PATH + 3 long.
  std::string longPath = "D:\\" + std::string(DOS_MAX_PATH, 'a');
  std::string out;
  EXPECT_FALSE(hostPathOf(longPath.c_str(), &out));
  EXPECT_EQ(lastDosError(), DOSERR_PATH_NOT_FOUND);
}

TEST_F(DosPathTest, HostPathsShowAsTheirDosForm) {
  std::string dos;
  ASSERT_TRUE(dosPathOf(host("Sub/File.txt"), &dos));
  EXPECT_EQ(dos, "D:\\Sub\\File.txt");  // the longest mapped root wins
  ASSERT_TRUE(dosPathOf("/usr/bin", &dos));
  EXPECT_EQ(dos, "C:\\usr\\bin");
  ASSERT_TRUE(dosPathOf(root_, &dos));
  EXPECT_EQ(dos, "D:\\");
}

TEST_F(DosPathTest, RelativePathsUseTheCurrentDirectory) {
  std::filesystem::create_directories(host("cwd"));
  // The working directory belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  std::string saved = std::filesystem::current_path();
  ASSERT_EQ(chdir(host("cwd").c_str()), 0);
  // Drives count from 1 for A, which makes D number 4.
  EXPECT_EQ(currentDrive(), 4);
  EXPECT_EQ(currentDirectory(), "D:\\cwd\\");
  std::string out;
  ASSERT_TRUE(hostPathOf("$$qx1", &out));
  EXPECT_EQ(out, host("cwd/$$qx1"));
  ASSERT_TRUE(hostPathOf("..\\up.txt", &out));
  EXPECT_EQ(out, host("up.txt"));
  ASSERT_EQ(chdir(saved.c_str()), 0);
}

TEST_F(DosPathTest, BufferBoundsAreKept) {
  // C:\LONGER needs 10 bytes with its terminator and is refused; C:\A.B needs 7 and fits.
  char small[8];
  EXPECT_FALSE(copyPath(small, sizeof small, "C:\\LONGER"));
  EXPECT_TRUE(copyPath(small, sizeof small, "C:\\A.B"));
  EXPECT_STREQ(small, "C:\\A.B");
}

TEST_F(DosPathTest, DriveTypesAndSettings) {
  setenv("KALVEX_DRIVES", ("C=/;D=" + root_ + ";e=" + root_ + "/").c_str(), 1);
  setenv("KALVEX_FLOPPY", ("A=" + root_ + "/disk.img").c_str(), 1);
  settingsReload();
  EXPECT_EQ(driveType(1), DRIVE_REMOVABLE);
  EXPECT_EQ(driveType(2), DRIVE_NONE);
  EXPECT_EQ(driveType(3), DRIVE_FIXED);
  EXPECT_EQ(driveRoot(5), root_);  // trailing slash dropped, letter case ignored
  // Floppy units count from 0 but drives from 1, so unit 0 is drive 1, A.
  EXPECT_EQ(settingFloppyDevice(0), root_ + "/disk.img");
  EXPECT_EQ(settingFloppyDevice(1), "");
  unsetenv("KALVEX_FLOPPY");
}

TEST_F(DosPathTest, AFloppyUnitCanBeMappedInProcess) {
  unsetenv("KALVEX_FLOPPY");
  settingsReload();
  const std::string image = root_ + "/odd;name=x.img";  // beyond what KALVEX_FLOPPY can say
  EXPECT_TRUE(settingSetFloppyDevice(1, image));
  EXPECT_EQ(settingFloppyDevice(1), image);
  EXPECT_TRUE(settingDriveIsFloppy(1));
  EXPECT_FALSE(settingSetFloppyDevice(4, image));
  // A relative image path is refused, and unit 0 stays unmapped.
  EXPECT_FALSE(settingSetFloppyDevice(0, "relative.img"));
  EXPECT_EQ(settingFloppyDevice(0), "");
  // An empty path is accepted and unmaps the unit.
  EXPECT_TRUE(settingSetFloppyDevice(1, ""));
  EXPECT_EQ(settingFloppyDevice(1), "");
  EXPECT_FALSE(settingDriveIsFloppy(1));
}

TEST_F(DosPathTest, BadDriveSettingsAreSkipped) {
  // Bad entries are dropped one by one, so D still takes effect after several of them.
  setenv("KALVEX_DRIVES", ("C=/;;relative=x;Q;D=" + root_ + ";%=/").c_str(), 1);
  settingsReload();
  EXPECT_EQ(driveRoot(3), "/");
  EXPECT_EQ(driveRoot(4), root_);
  EXPECT_EQ(driveRoot(17), "");
}

TEST_F(DosPathTest, SystemDirectoriesAreDosPaths) {
  EXPECT_EQ(windowsDirectory(), "D:\\win");
  EXPECT_TRUE(std::filesystem::is_directory(host("win")));
  std::string temp;
  ASSERT_TRUE(getEnvironment("TEMP", &temp));
  EXPECT_EQ(temp, "D:\\");
  // A TEMP that is set but empty counts as absent.
  setenv("TEMP", "", 1);
  settingsReload();
  EXPECT_FALSE(getEnvironment("TEMP", &temp));
  setenv("TEMP", root_.c_str(), 1);  // a host path shows as its DOS form
  settingsReload();
  ASSERT_TRUE(getEnvironment("TEMP", &temp));
  EXPECT_EQ(temp, "D:\\");
  EXPECT_EQ(programDirectory().back(), '\\');
  // The low byte holds 3 and the next one 10, so the whole value is 0x0A03.
  EXPECT_EQ(windowsVersion() & 0xFF, 3u);
  EXPECT_EQ(windowsVersion() >> 8, 10u);
}

TEST_F(DosPathTest, DirectoriesNoDriveHoldsGetADriveOfTheirOwn) {
  // With this map no drive reaches root_, so the Windows directory has no ordinary DOS path.
  setenv("KALVEX_DRIVES", "D=/nonexistent-root", 1);
  settingsReload();
  std::string dos = windowsDirectory();
  ASSERT_EQ(dos.size(), 3u);  // the root of a drive of its own, from Z: down
  EXPECT_GE(dos[0], 'X');
  EXPECT_EQ(dos.substr(1), ":\\");
  std::string back;
  // Translating back shows that the new letter really leads to the directory.
  ASSERT_TRUE(hostPathOf(dos.c_str(), &back));
  EXPECT_EQ(back, root_ + "/win");
}

TEST_F(DosPathTest, UserTagNamesThisUserOnly) {
  std::string tag = kern::userTag();
  ASSERT_FALSE(tag.empty());
  for (char c : tag) EXPECT_TRUE(c >= '0' && c <= '9') << tag;
  EXPECT_EQ(tag, std::to_string(geteuid()));
  // Only root can switch to another user, so the comparison with a second user's tag runs only
  // then.
  if (geteuid() == 0) {
    EXPECT_EQ(runUnprivileged([&] { return kern::userTag() != tag; }), 0);
  }
}
