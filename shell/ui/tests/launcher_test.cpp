// ./kalvex as a newcomer meets it: the first start says it is building and
// shows the build's progress, later starts are quiet, a failed build says
// so, and then the program runs. A stand-in cmake plays the build. What the
// build needs from Debian is installed when it is missing, with stand-ins
// for dpkg-query, apt-get and sudo.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

namespace fs = std::filesystem;

namespace {

// Its "--build" makes the program the first time and prints a progress
// line; later it has nothing to do. It notes its arguments in CMAKE_CALLS.
// FAIL_BUILD makes it fail; NEEDS, a file, makes the configure fail while
// that file is missing.
const char STAND_IN_CMAKE[] = R"(#!/bin/sh
echo "cmake $*" >>"$CMAKE_CALLS"
if [ "$1" = "--preset" ]; then
  if [ -n "$NEEDS" ] && [ ! -e "$NEEDS" ]; then echo "CMake Error: no $NEEDS" >&2; exit 1; fi
  exit 0
fi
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

TEST_F(LauncherTest, AConfiguredBuildIsNotConfiguredAgain) {
  makeHostDir("repo/build/default");
  writeWholeFile(host("repo/build/default/build.ninja"), "");
  std::string out, err;
  ASSERT_EQ(run(&out, &err), 0) << err;
  EXPECT_EQ(readHost("cmake-calls").find("cmake --preset"), std::string::npos) << readHost("cmake-calls");
  EXPECT_EQ(out, "kvw ran with one two\n");
}

TEST_F(LauncherTest, AFailedBuildSaysSoAndStartsNothing) {
  std::string out, err;
  EXPECT_EQ(run(&out, &err, true), 2);
  EXPECT_NE(err.find("FAILED: shell/ui/main.cpp.o"), std::string::npos) << err;
  EXPECT_NE(err.find("kalvex: the build failed (see above)"), std::string::npos) << err;
  EXPECT_EQ(out, "");
}

// The packages named in MISSING ("all": every one) are not installed.
const char STAND_IN_DPKG_QUERY[] = R"(#!/bin/sh
echo "dpkg-query $*" >>"$CALLS"
for pkg; do :; done
for gone in $MISSING; do
  if [ "$gone" = all ] || [ "$gone" = "$pkg" ]; then
    echo "dpkg-query: no packages found matching $pkg" >&2
    exit 1
  fi
done
printf 'install ok installed'
)";
// Installing copies what the folder INSTALL_FROM holds onto PATH.
const char STAND_IN_APT_GET[] = R"(#!/bin/sh
echo "apt-get $*" >>"$CALLS"
if [ "$1" = install ] && [ -n "$INSTALL_FROM" ]; then cp "$INSTALL_FROM"/* "$INSTALL_TO"/; fi
)";
const char STAND_IN_SUDO[] = R"(#!/bin/sh
echo "sudo $*" >>"$CALLS"
exec "$@"
)";
const char STAND_IN_ID[] = R"(#!/bin/sh
[ "$1" = -u ] && echo "$FAKE_UID"
)";

// The repo's package lists and the check beside ./kalvex, and a PATH of the
// host's programs but for the ones the test plays (host("path")): no cmake,
// apt-get or sudo there unless the test puts its own in tools/.
class LauncherPackagesTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    const std::string source = std::string(KV_SOURCE_DIR) + "/../../../";
    makeHostDir("repo/cmake");
    for (const char* f : {"cmake/packages", "build-packages.txt", "test-packages.txt"})
      fs::copy_file(source + f, host("repo/") + f, fs::copy_options::overwrite_existing);
    makeHostDir("path");
    const std::set<std::string> played = {"cmake", "ninja", "apt-get", "sudo", "dpkg-query", "id"};
    for (const char* dir : {"/usr/bin", "/bin"})
      for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        if (!played.count(name) && !fs::exists(fs::symlink_status(host("path/") + name)))
          fs::create_symlink(entry.path(), host("path/") + name);
      }
    tool("dpkg-query", STAND_IN_DPKG_QUERY);
    tool("id", STAND_IN_ID);
    makeHostDir("later");
  }
  void tool(const std::string& name, const char* script) {
    writeWholeFile(host("tools/") + name, script);
    chmod((host("tools/") + name).c_str(), 0755);
  }
  // The tool is not on PATH until apt-get installs it.
  void installedLater(const std::string& name) { fs::rename(host("tools/") + name, host("later/") + name); }
  int start(const std::vector<std::string>& settings, std::string* out, std::string* err) {
    return runProgram({host("repo/kalvex"), "one", "two"}, ProgramOptions{environment(settings)}, out, err);
  }
  std::vector<std::string> environment(const std::vector<std::string>& settings) {
    std::vector<std::string> env = {"PATH=" + host("tools") + ":" + host("path"), "HOME=" + root_,
                                    "CALLS=" + host("calls"), "INSTALL_TO=" + host("tools"),
                                    "CMAKE_CALLS=" + host("cmake-calls")};
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
  }
  std::string calls() { return existsHost("calls") ? readHost("calls") : ""; }
};

TEST_F(LauncherPackagesTest, WithoutCMakeAndAptGetItSaysWhatIsMissingAndHowToInstallIt) {
  installedLater("cmake");
  std::string out, err;
  EXPECT_EQ(start({"MISSING=cmake", "FAKE_UID=0"}, &out, &err), 2);
  EXPECT_EQ(err,
            "kalvex: missing CMake (cmake), which the build needs, and there is no apt-get here to install "
            "them; install them with: apt-get install cmake\n");
  EXPECT_EQ(out, "");
}

TEST_F(LauncherPackagesTest, WithoutRootOrSudoItInstallsNothing) {
  installedLater("cmake");
  tool("apt-get", STAND_IN_APT_GET);
  std::string out, err;
  EXPECT_EQ(start({"MISSING=cmake ninja-build", "FAKE_UID=1000"}, &out, &err), 2);
  EXPECT_EQ(err,
            "kalvex: missing CMake (cmake), Ninja (ninja-build), which the build needs, and this user is not "
            "root and there is no sudo to install them; install them with: sudo apt-get install cmake "
            "ninja-build\n");
  EXPECT_EQ(calls().find("apt-get"), std::string::npos) << calls();
  EXPECT_EQ(out, "");
}

TEST_F(LauncherPackagesTest, WhatIsMissingIsInstalledWithSudoThenTheProgramStarts) {
  installedLater("cmake");
  tool("apt-get", STAND_IN_APT_GET);
  tool("sudo", STAND_IN_SUDO);
  const std::vector<std::string> settings = {"MISSING=cmake ninja-build", "FAKE_UID=1000",
                                             "INSTALL_FROM=" + host("later")};
  std::string out, err;
  ASSERT_EQ(start(settings, &out, &err), 0) << err;
  EXPECT_EQ(err.rfind("kalvex: installing CMake (cmake), Ninja (ninja-build), which the build needs\n"
                      "kalvex: building Kalvex, first start",
                      0),
            0u)
      << err;
  EXPECT_NE(calls().find("sudo apt-get update -qq\n"), std::string::npos) << calls();
  EXPECT_NE(calls().find("sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "
                         "--no-install-recommends cmake ninja-build\n"),
            std::string::npos)
      << calls();
  EXPECT_EQ(out, "kvw ran with one two\n");
  // The next start finds cmake and asks nothing of the packages.
  const std::string before = calls();
  ASSERT_EQ(start(settings, &out, &err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(calls(), before);
}

TEST_F(LauncherPackagesTest, AStartThatConfiguresChecksNoPackage) {
  std::string out, err;
  ASSERT_EQ(start({"MISSING=all", "FAKE_UID=0"}, &out, &err), 0) << err;
  EXPECT_EQ(out, "kvw ran with one two\n");
  EXPECT_EQ(calls(), "");
}

TEST_F(LauncherPackagesTest, AFailedConfigureInstallsWhatIsMissingAndConfiguresAgain) {
  writeHost("later/ninja", "");
  tool("apt-get", STAND_IN_APT_GET);
  std::string out, err;
  ASSERT_EQ(start({"MISSING=ninja-build", "FAKE_UID=0", "NEEDS=" + host("tools/ninja"),
                   "INSTALL_FROM=" + host("later")},
                  &out, &err),
            0)
      << err;
  EXPECT_NE(err.find("kalvex: installing Ninja (ninja-build), which the build needs\n"), std::string::npos) << err;
  // The configure that failed for want of it is not shown.
  EXPECT_EQ(err.find("CMake Error"), std::string::npos) << err;
  EXPECT_NE(calls().find("apt-get install -y -qq --no-install-recommends ninja-build\n"), std::string::npos)
      << calls();
  EXPECT_EQ(calls().find("sudo"), std::string::npos) << calls();
  EXPECT_EQ(out, "kvw ran with one two\n");
}

TEST_F(LauncherPackagesTest, AFailedConfigureWithEveryPackageInPlaceInstallsNothing) {
  tool("apt-get", STAND_IN_APT_GET);
  std::string out, err;
  EXPECT_EQ(start({"MISSING=", "FAKE_UID=0", "NEEDS=" + host("nothing")}, &out, &err), 2);
  EXPECT_NE(calls().find("dpkg-query"), std::string::npos) << calls();
  EXPECT_EQ(calls().find("apt-get"), std::string::npos) << calls();
  const size_t shown = err.find("CMake Error: no " + host("nothing") + "\n");
  EXPECT_NE(shown, std::string::npos) << err;
  EXPECT_EQ(err.find("CMake Error", shown + 1), std::string::npos) << err;
  EXPECT_NE(err.find("kalvex: the build could not be configured (see above)\n"), std::string::npos) << err;
  EXPECT_EQ(out, "");
}

// The packages ./test installs are those of both lists, and each is a
// package of the Debian archive this host's apt knows.
TEST_F(LauncherPackagesTest, EveryListedPackageIsADebianPackage) {
  tool("apt-get", STAND_IN_APT_GET);
  std::string err;
  ASSERT_EQ(runProgram({host("repo/cmake/packages"), "test", "the tests need", host("repo/test-packages.txt")},
                       ProgramOptions{environment({"MISSING=all", "FAKE_UID=0"})}, nullptr, &err),
            0)
      << err;
  const std::string marker = "--no-install-recommends ";
  const size_t at = calls().find(marker);
  ASSERT_NE(at, std::string::npos) << calls();
  std::stringstream line(calls().substr(at + marker.size()));
  std::vector<std::string> packages;
  for (std::string p; line >> p;) packages.push_back(p);
  for (const char* p : {"cmake", "ninja-build", "g++", "libncurses-dev", "libgtest-dev", "gnumeric", "tmux"})
    EXPECT_NE(std::find(packages.begin(), packages.end(), p), packages.end()) << p;

  std::string sources;
  if (!programsOnPath({"apt-cache"}) || runProgram({"apt-cache", "policy"}, &sources) != 0 ||
      sources.find(" Packages\n") == std::string::npos)
    GTEST_SKIP() << "no apt package lists here";
  // Each has a version to install: a name apt does not know has no entry,
  // a virtual package no candidate.
  std::vector<std::string> policy = {"apt-cache", "policy"};
  policy.insert(policy.end(), packages.begin(), packages.end());
  std::string versions;
  runProgram(policy, &versions);
  versions = "\n" + versions;
  const std::string none = "\n  Candidate: (none)\n";
  for (const std::string& p : packages) {
    const size_t entry = versions.find("\n" + p + ":\n");
    const size_t candidate = versions.find("\n  Candidate: ", entry);
    EXPECT_TRUE(entry != std::string::npos && candidate != std::string::npos &&
                versions.compare(candidate, none.size(), none) != 0)
        << p << " is no package of the archive";
  }
}

}  // namespace
