#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/kernel/dospath.h"
#include "platform/kernel/settings.h"
#include "platform/kernel/tempname.h"
#include "tests/support/scratch_drive.h"

using namespace kern;

using TempNameTest = ScratchDriveWithWindir;

TEST_F(TempNameTest, NamesAreNewEmptyFilesInTemp) {
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    char path[144];
    ASSERT_NE(getTempFileName("$QX", path, sizeof path), 0u);
    std::string p = path;
    EXPECT_EQ(p.rfind("D:\\~$QX", 0), 0u) << p;
    EXPECT_EQ(p.substr(p.size() - 4), ".TMP");
    EXPECT_EQ(p.size(), std::string("D:\\~$QX0000.TMP").size());
    std::string h;
    ASSERT_TRUE(hostPathOf(path, &h));
    struct stat st;
    ASSERT_EQ(lstat(h.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    names.insert(p);
  }
  EXPECT_EQ(names.size(), 20u);
}

TEST_F(TempNameTest, ATooSmallBufferGetsNothingAndLeavesNoFile) {
  char path[8];
  EXPECT_EQ(getTempFileName("$QX", path, sizeof path), 0u);
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(root_))
    if (e.is_regular_file()) ++files;
  EXPECT_EQ(files, 0);
}

TEST_F(TempNameTest, WithoutTempTheWindowsDirectoryHoldsThem) {
  setenv("TEMP", "", 1);
  settingsReload();
  char path[144];
  ASSERT_NE(getTempFileName("$QX", path, sizeof path), 0u);
  EXPECT_EQ(std::string(path).rfind("D:\\win\\~$QX", 0), 0u) << path;
}
