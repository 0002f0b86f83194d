#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "shell/convert/temp_files.h"
#include "shell/core/shell_state.h"
#include "shell/tests/engine_fixture.h"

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
  setEnv("TEMP", tempDir() + "/");
  ASSERT_TRUE(appCleanTemp());
  EXPECT_EQ(tempPath(TEMP_QX1), qx1);
  EXPECT_EQ(tempDirectory(), dos);
}

TEST_F(TempFilesTest, ATemporaryIsMadeAnewAndNeverThroughALink) {
  ASSERT_TRUE(appCleanTemp());
  std::string dir = privateDir(tempDir());
  writeWholeFile(host("victim"), "keep me");
  std::filesystem::create_symlink(host("victim"), dir + "/$$qx2");
  ASSERT_EQ(tempCreate(TEMP_QX2), 0);
  EXPECT_EQ(readWholeFileBytes(host("victim")), textBytes("keep me"));
  struct stat st;
  ASSERT_EQ(lstat((dir + "/$$qx2").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  // A leftover with content is emptied, and a removed directory comes back.
  writeWholeFile(dir + "/$$qx2", "old");
  ASSERT_EQ(tempCreate(TEMP_QX2), 0);
  EXPECT_TRUE(readWholeFileBytes(dir + "/$$qx2").empty());
  std::filesystem::create_directories(dir + "/RESOURCE.FRK");
  writeWholeFile(dir + "/RESOURCE.FRK/$$qx2", "fork");
  tempRemove(TEMP_QX2);
  EXPECT_FALSE(entryExists(dir + "/$$qx2"));
  EXPECT_FALSE(entryExists(dir + "/RESOURCE.FRK/$$qx2"));
  std::filesystem::remove_all(dir);
  EXPECT_EQ(tempCreate(TEMP_QX3), 0);
  EXPECT_TRUE(entryExists(dir + "/$$qx3"));
}

TEST_F(TempFilesTest, ADirectoryOfTheNameThatIsNotOursStopsTheTemporaries) {
  std::string dir = privateDir(tempDir());
  writeWholeFile(host("elsewhere"), "x");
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
  setEnv("TEMP", deep);
  EXPECT_FALSE(appCleanTemp());
  for (int i = 0; i < TEMP_COUNT; ++i) EXPECT_STREQ(tempPath(static_cast<TempSlot>(i)), "");
  char name[TEMP_PATH_SIZE] = "$$qx1";
  EXPECT_FALSE(appTempPath(name, sizeof name));
  EXPECT_STREQ(name, "");
}

TEST_F(TempFilesTest, CleanUpRemovesOnlyThisUsersLeftovers) {
  writeWholeFile(tempDir() + "/~$QX1234.TMP", "mine");
  writeWholeFile(tempDir() + "/~$qx0042.tmp", "mine too");
  writeWholeFile(tempDir() + "/~$QY1234.TMP", "other prefix");
  writeWholeFile(tempDir() + "/keep.tmp", "x");
  writeWholeFile(progDir() + "/mafix.001", "fix");
  writeWholeFile(tempDir() + "/mafix.002", "not in the program directory");
  std::filesystem::create_directory(tempDir() + "/~$QXDIR.TMP");
  writeWholeFile(host("target"), "linked");
  std::filesystem::create_symlink(host("target"), tempDir() + "/~$QXLNK.TMP");
  bool root = geteuid() == 0;
  if (root) {
    writeWholeFile(tempDir() + "/~$QX9999.TMP", "another user's");
    ASSERT_EQ(chown((tempDir() + "/~$QX9999.TMP").c_str(), 65534, 65534), 0);
  }
  // A spool another converter has open is in use, not left over.
  writeWholeFile(tempDir() + "/~$QX5555.TMP", "live spool");
  std::string liveDos;
  ASSERT_TRUE(kern::dosPathOf(tempDir() + "/~$QX5555.TMP", &liveDos));
  kern::DosHandle live = kern::dosOpen(liveDos.c_str(), kern::DOS_OPEN_READWRITE | kern::DOS_SHARE_EXCLUSIVE);
  ASSERT_NE(live, kern::DOS_INVALID_HANDLE);
  appCleanTemp();
  EXPECT_TRUE(entryExists(tempDir() + "/~$QX5555.TMP"));
  kern::dosClose(live);
  EXPECT_FALSE(entryExists(tempDir() + "/~$QX1234.TMP"));
  EXPECT_FALSE(entryExists(tempDir() + "/~$qx0042.tmp"));
  EXPECT_TRUE(entryExists(tempDir() + "/~$QY1234.TMP"));
  EXPECT_TRUE(entryExists(tempDir() + "/keep.tmp"));
  EXPECT_FALSE(entryExists(progDir() + "/mafix.001"));
  EXPECT_TRUE(entryExists(tempDir() + "/mafix.002"));
  EXPECT_TRUE(std::filesystem::is_directory(tempDir() + "/~$QXDIR.TMP"));
  EXPECT_TRUE(entryExists(host("target")));  // a link is not a file of ours to follow
  if (root) {
    EXPECT_TRUE(entryExists(tempDir() + "/~$QX9999.TMP"));
  }
}

TEST_F(TempFilesTest, WithoutTempTheCurrentDirectoryHoldsThem) {
  setEnv("TEMP", "");
  std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(pc(""));
  writeWholeFile(pc("~$QX0001.TMP"), "left over");
  bool made = appCleanTemp();
  std::string qx1 = tempPath(TEMP_QX1);
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(made);
  EXPECT_FALSE(entryExists(pc("~$QX0001.TMP")));
  EXPECT_EQ(qx1, "kvw" + kern::userTag() + "\\$$qx1");
  EXPECT_TRUE(std::filesystem::is_directory(privateDir(pc(""))));
}

}  // namespace
