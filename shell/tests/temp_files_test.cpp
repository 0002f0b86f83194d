#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine_fixture.h"
#include "platform/kernel/directories.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/settings.h"
#include "shell/shell_state.h"
#include "shell/temp_files.h"

namespace {

using TempFilesTest = EngineTest;

std::string privateDir(const std::string& parent) { return parent + "/kvw" + kern::userTag(); }

TEST_F(TempFilesTest, TemporariesLiveInAPrivateDirectoryUnderTemp) {
  ASSERT_TRUE(appCleanTemp());
  std::string dir = privateDir(tempDir());
  struct stat st;
  ASSERT_EQ(lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string qx1 = tempPath(TEMP_QX1);
  std::string tail = "\\kvw" + kern::userTag() + "\\$$qx1";
  EXPECT_EQ(qx1.substr(qx1.size() - tail.size()), tail);
  EXPECT_EQ(std::string(tempPath(TEMP_QX4)).substr(qx1.size() - 5), "$$qx4");
  // TEMP given with and without its backslash makes the same paths.
  std::string dos = tempDirectory();
  setenv("TEMP", (tempDir() + "/").c_str(), 1);
  kern::settingsReload();
  ASSERT_TRUE(appCleanTemp());
  EXPECT_EQ(tempPath(TEMP_QX1), qx1);
  EXPECT_EQ(tempDirectory(), dos);
}

TEST_F(TempFilesTest, ATemporaryIsMadeAnewAndNeverThroughALink) {
  ASSERT_TRUE(appCleanTemp());
  std::string dir = privateDir(tempDir());
  writeHostFile(host("victim"), "keep me");
  std::filesystem::create_symlink(host("victim"), dir + "/$$qx2");
  ASSERT_EQ(tempCreate(TEMP_QX2), 0);
  EXPECT_EQ(readHostFile(host("victim")), textBytes("keep me"));
  struct stat st;
  ASSERT_EQ(lstat((dir + "/$$qx2").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  // A leftover with content is emptied, and a removed directory comes back.
  writeHostFile(dir + "/$$qx2", "old");
  ASSERT_EQ(tempCreate(TEMP_QX2), 0);
  EXPECT_TRUE(readHostFile(dir + "/$$qx2").empty());
  std::filesystem::create_directories(dir + "/RESOURCE.FRK");
  writeHostFile(dir + "/RESOURCE.FRK/$$qx2", "fork");
  tempRemove(TEMP_QX2);
  EXPECT_FALSE(hostExists(dir + "/$$qx2"));
  EXPECT_FALSE(hostExists(dir + "/RESOURCE.FRK/$$qx2"));
  std::filesystem::remove_all(dir);
  EXPECT_EQ(tempCreate(TEMP_QX3), 0);
  EXPECT_TRUE(hostExists(dir + "/$$qx3"));
}

TEST_F(TempFilesTest, ADirectoryOfTheNameThatIsNotOursStopsTheTemporaries) {
  std::string dir = privateDir(tempDir());
  writeHostFile(host("elsewhere"), "x");
  std::filesystem::create_directory(host("target"));
  std::filesystem::create_directory_symlink(host("target"), dir);
  EXPECT_FALSE(appCleanTemp());
  EXPECT_STREQ(tempPath(TEMP_QX1), "");
  EXPECT_EQ(tempCreate(TEMP_QX1), CNV_ERR_NO_TEMP);
  EXPECT_TRUE(std::filesystem::is_empty(host("target")));
}

TEST_F(TempFilesTest, APathTooLongForItsBufferIsRefusedNotCut) {
  std::string deep = tempDir();
  while (deep.size() < 140) deep += "/deeper";
  std::filesystem::create_directories(deep);
  setenv("TEMP", deep.c_str(), 1);
  kern::settingsReload();
  EXPECT_FALSE(appCleanTemp());
  for (int i = 0; i < TEMP_COUNT; ++i) EXPECT_STREQ(tempPath(static_cast<TempSlot>(i)), "");
  char name[TEMP_PATH_SIZE] = "$$qx1";
  EXPECT_FALSE(appTempPath(name, sizeof name));
  EXPECT_STREQ(name, "");
}

TEST_F(TempFilesTest, CleanUpRemovesOnlyThisUsersLeftovers) {
  writeHostFile(tempDir() + "/~$QX1234.TMP", "mine");
  writeHostFile(tempDir() + "/~$qx0042.tmp", "mine too");
  writeHostFile(tempDir() + "/~$QY1234.TMP", "other prefix");
  writeHostFile(tempDir() + "/keep.tmp", "x");
  writeHostFile(progDir() + "/mafix.001", "fix");
  writeHostFile(tempDir() + "/mafix.002", "not in the program directory");
  std::filesystem::create_directory(tempDir() + "/~$QXDIR.TMP");
  writeHostFile(host("target"), "linked");
  std::filesystem::create_symlink(host("target"), tempDir() + "/~$QXLNK.TMP");
  bool root = geteuid() == 0;
  if (root) {
    writeHostFile(tempDir() + "/~$QX9999.TMP", "another user's");
    ASSERT_EQ(chown((tempDir() + "/~$QX9999.TMP").c_str(), 65534, 65534), 0);
  }
  // A spool another converter has open is in use, not left over.
  writeHostFile(tempDir() + "/~$QX5555.TMP", "live spool");
  std::string liveDos;
  ASSERT_TRUE(kern::dosPathOf(tempDir() + "/~$QX5555.TMP", &liveDos));
  kern::DosHandle live = kern::dosOpen(liveDos.c_str(), kern::DOS_OPEN_READWRITE | kern::DOS_SHARE_EXCLUSIVE);
  ASSERT_NE(live, kern::DOS_INVALID_HANDLE);
  appCleanTemp();
  EXPECT_TRUE(hostExists(tempDir() + "/~$QX5555.TMP"));
  kern::dosClose(live);
  EXPECT_FALSE(hostExists(tempDir() + "/~$QX1234.TMP"));
  EXPECT_FALSE(hostExists(tempDir() + "/~$qx0042.tmp"));
  EXPECT_TRUE(hostExists(tempDir() + "/~$QY1234.TMP"));
  EXPECT_TRUE(hostExists(tempDir() + "/keep.tmp"));
  EXPECT_FALSE(hostExists(progDir() + "/mafix.001"));
  EXPECT_TRUE(hostExists(tempDir() + "/mafix.002"));
  EXPECT_TRUE(std::filesystem::is_directory(tempDir() + "/~$QXDIR.TMP"));
  EXPECT_TRUE(hostExists(host("target")));  // a link is not a file of ours to follow
  if (root) {
    EXPECT_TRUE(hostExists(tempDir() + "/~$QX9999.TMP"));
  }
}

TEST_F(TempFilesTest, WithoutTempTheCurrentDirectoryHoldsThem) {
  setenv("TEMP", "", 1);
  kern::settingsReload();
  std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(pc(""));
  writeHostFile(pc("~$QX0001.TMP"), "left over");
  bool made = appCleanTemp();
  std::string qx1 = tempPath(TEMP_QX1);
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(made);
  EXPECT_FALSE(hostExists(pc("~$QX0001.TMP")));
  EXPECT_EQ(qx1, "kvw" + kern::userTag() + "\\$$qx1");
  EXPECT_TRUE(std::filesystem::is_directory(privateDir(pc(""))));
}

}  // namespace
