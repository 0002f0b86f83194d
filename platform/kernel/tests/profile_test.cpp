#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/faults.h"
#include "platform/kernel/profile.h"
#include "tests/support/scratch_drive.h"

using namespace kern;

using ProfileTest = ScratchDriveWithWindir;

namespace {
const char* const INI = "D:\\KV.INI";

std::string get(const char* section, const char* key, const char* def = "-") {
  char buf[128];
  getPrivateProfileString(section, key, def, buf, sizeof buf, INI);
  return buf;
}
}  // namespace

TEST_F(ProfileTest, EditsKeepCommentsOrderAndLineEnds) {
  writeHost("KV.INI", "; settings\r\n[Preferences]\r\nDepth=3\r\n; keep me\r\nLast=WP\r\n\r\n[Other]\r\nX = 1 \r\n");
  EXPECT_EQ(get("preferences", "DEPTH"), "3");
  EXPECT_EQ(get("Other", "x"), "1");
  EXPECT_EQ(get("Other", "missing"), "-");
  EXPECT_EQ(get("Missing", "x"), "-");
  ASSERT_TRUE(writePrivateProfileString("PREFERENCES", "depth", "4", INI));
  ASSERT_TRUE(writePrivateProfileString("Preferences", "New", "yes", INI));
  ASSERT_TRUE(writePrivateProfileString("Added", "K", "v", INI));
  EXPECT_EQ(readHost("KV.INI"),
            "; settings\r\n[Preferences]\r\ndepth=4\r\n; keep me\r\nLast=WP\r\nNew=yes\r\n\r\n"
            "[Other]\r\nX = 1 \r\n\r\n[Added]\r\nK=v\r\n");
}

TEST_F(ProfileTest, NullValueDeletesAKeyAndNullKeyASection) {
  writeHost("KV.INI", "[A]\nk1=1\nk2=2\n[B]\nz=9\n");
  ASSERT_TRUE(writePrivateProfileString("A", "K1", nullptr, INI));
  EXPECT_EQ(readHost("KV.INI"), "[A]\nk2=2\n[B]\nz=9\n");
  ASSERT_TRUE(writePrivateProfileString("a", nullptr, nullptr, INI));
  EXPECT_EQ(readHost("KV.INI"), "[B]\nz=9\n");
  ASSERT_TRUE(writePrivateProfileString("Nope", "x", nullptr, INI));
  EXPECT_EQ(readHost("KV.INI"), "[B]\nz=9\n");
}

TEST_F(ProfileTest, KeysOfASectionAndNumbers) {
  writeHost("KV.INI", "[S]\nalpha=1\nbeta=x\ngamma=-2\n");
  char buf[64];
  size_t n = getPrivateProfileString("S", nullptr, "", buf, sizeof buf, INI);
  EXPECT_EQ(std::string(buf, n), std::string("alpha\0beta\0gamma\0", 17));
  EXPECT_EQ(getPrivateProfileInt("S", "alpha", 7, INI), 1u);
  EXPECT_EQ(getPrivateProfileInt("S", "beta", 7, INI), 7u);
  EXPECT_EQ(getPrivateProfileInt("S", "none", 7, INI), 7u);
  char tiny[4];
  EXPECT_EQ(getPrivateProfileString("S", "alpha", "", tiny, 1, INI), 0u);
  EXPECT_EQ(tiny[0], '\0');
}

TEST_F(ProfileTest, AnInterruptedWriteLeavesTheOldFileWhole) {
  const std::string old = "[Preferences]\nDepth=3\nName=keep\n";
  writeHost("KV.INI", old);
  faults().writeBytesLeft = 5;
  EXPECT_FALSE(writePrivateProfileString("Preferences", "Depth", "9", INI));
  clearFaults();
  EXPECT_EQ(readHost("KV.INI"), old);
  for (auto& e : std::filesystem::directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find("KV.INI.new"), std::string::npos);
}

TEST_F(ProfileTest, BareNamesLiveInTheWindowsDirectory) {
  ASSERT_TRUE(writePrivateProfileString("S", "k", "v", "KV.INI"));
  std::ifstream in(host("win/KV.INI"));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[S]");
}
