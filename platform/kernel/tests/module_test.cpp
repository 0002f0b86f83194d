#include <filesystem>
#include <string>

#include "platform/kernel/dospath.h"
#include "platform/kernel/module.h"
#include "tests/support/scratch_drive.h"

using namespace kern;

class ModuleTest : public ScratchDriveWithWindir {
 protected:
  void SetUp() override {
    ScratchDriveWithWindir::SetUp();
    std::filesystem::copy_file(KV_TESTMOD_DIR "/kvtestmod.so", host("kvtestmod.so"));
    writeHost("broken.so", "this is not a shared object");
  }
};

TEST_F(ModuleTest, NameMapping) {
  char out[32];
  struct Case {
    const char* dos;
    const char* host;
  };
  for (Case c : {Case{"WFW6R.DLL", "wfw6r.so"}, Case{"FmtMac.DLL", "fmtmac.so"}, Case{"C:\\KV\\DLMSS.DLL", "dlmss.so"},
                 Case{"plainr", "plainr.so"}}) {
    ASSERT_TRUE(moduleFileName(c.dos, out, sizeof out));
    EXPECT_STREQ(out, c.host);
  }
  EXPECT_FALSE(moduleFileName(".DLL", out, sizeof out));
}

TEST_F(ModuleTest, LoadingTwiceGivesOneInstanceWithAUseCount) {
  ModuleHandle a = loadModule("D:\\", "KVTESTMOD.DLL");
  ASSERT_GE(a, MODULE_MIN_VALID) << moduleLastError();
  ModuleHandle b = loadModule("D:", "kvtestmod.dll");
  EXPECT_EQ(a, b);
  EXPECT_EQ(moduleUseCount(a), 2u);
  auto entry = reinterpret_cast<int (*)(int)>(getProcAddress(a, "testEntry"));
  ASSERT_NE(entry, nullptr);  // looked up by another spelling of its name
  EXPECT_EQ(entry(41), 42);
  EXPECT_EQ(getProcAddress(a, "noSuchEntry"), nullptr);
  freeModule(a);
  EXPECT_EQ(moduleUseCount(a), 1u);
  freeModule(b);
  EXPECT_EQ(moduleUseCount(a), 0u);
  EXPECT_EQ(getProcAddress(a, "TESTENTRY"), nullptr);
}

TEST_F(ModuleTest, MissingAndBrokenModulesAreToldApart) {
  EXPECT_EQ(loadModule("D:\\", "ABSENT.DLL"), MODULE_FILE_NOT_FOUND);
  EXPECT_EQ(loadModule("D:\\", "BROKEN.DLL"), MODULE_BAD_FORMAT);
  EXPECT_NE(std::string(moduleLastError()), "");
  EXPECT_EQ(loadModule("D:\\..\\..", "KVTESTMOD.DLL"), MODULE_PATH_NOT_FOUND);
}
