// ./kalvex as a newcomer meets it: the first start says it is building and
// shows the build's progress, later starts are quiet, a failed build says
// so, and then the program runs. A stand-in cmake plays the build.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

namespace fs = std::filesystem;

namespace {

// Its "--build" makes the program the first time and prints a progress
// line; later it has nothing to do. It notes its arguments in CMAKE_CALLS.
// FAIL_BUILD makes it fail.
const char STAND_IN_CMAKE[] = R"(#!/bin/sh
echo "cmake $*" >>"$CMAKE_CALLS"
[ "$1" = "--preset" ] && exit 0
if [ -n "$FAIL_BUILD" ]; then echo "FAILED: shell/ui/main.cpp.o"; exit 1; fi
kvw="$2/bin/kvw"
if [ -x "$kvw" ]; then echo "ninja: no work to do."; exit 0; fi
echo "[1/2] Building CXX object shell/ui/CMakeFiles/kvw.dir/main.cpp.o"
mkdir -p "$2/bin"
printf '#!/bin/sh\necho "kvw ran with $*"\n' > "$kvw"
chmod +x "$kvw"
echo "[2/2] Linking CXX executable bin/kvw"
)";

class LauncherTest : public ScratchDrive {
 protected:
  void SetUp() override {
    ScratchDrive::SetUp();
    makeHostDir("repo");
    fs::copy_file(std::string(KV_SOURCE_DIR) + "/../../../kalvex", host("repo/kalvex"),
                  fs::copy_options::overwrite_existing);
    writeWholeFile(host("tools/cmake"), STAND_IN_CMAKE);
    chmod(host("tools/cmake").c_str(), 0755);
  }
  int run(std::string* out, std::string* err, bool failBuild = false) {
    std::vector<std::string> env = {"PATH=" + host("tools") + ":/usr/bin:/bin", "HOME=" + root_,
                                    "CMAKE_CALLS=" + host("cmake-calls")};
    if (failBuild) env.push_back("FAIL_BUILD=1");
    return runProgram({host("repo/kalvex"), "one", "two"}, ProgramOptions{env}, out, err);
  }
};

TEST_F(LauncherTest, TheFirstStartSaysItBuildsAndShowsTheProgress) {
  std::string out, err;
  ASSERT_EQ(run(&out, &err), 0) << err;
  EXPECT_NE(err.find("kalvex: building Kalvex, first start: this takes a few minutes"), std::string::npos) << err;
  EXPECT_NE(err.find("[1/2] Building CXX object"), std::string::npos) << err;
  EXPECT_NE(err.find("[2/2] Linking"), std::string::npos) << err;
  EXPECT_EQ(out, "kvw ran with one two\n");
  // The next start has nothing to build and says nothing.
  ASSERT_EQ(run(&out, &err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(out, "kvw ran with one two\n");
}

TEST_F(LauncherTest, ItBuildsTheProgramsTargetAlone) {
  std::string out, err;
  ASSERT_EQ(run(&out, &err), 0) << err;
  EXPECT_NE(readHost("cmake-calls").find("cmake --build " + host("repo/build/default") + " --target kalvex\n"),
            std::string::npos)
      << readHost("cmake-calls");
}

TEST_F(LauncherTest, AFailedBuildSaysSoAndStartsNothing) {
  std::string out, err;
  EXPECT_EQ(run(&out, &err, true), 2);
  EXPECT_NE(err.find("FAILED: shell/ui/main.cpp.o"), std::string::npos) << err;
  EXPECT_NE(err.find("kalvex: the build failed (see above)"), std::string::npos) << err;
  EXPECT_EQ(out, "");
}

}  // namespace
