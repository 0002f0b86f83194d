// The program's road for one converter module: a scratch program directory
// holding the module and the test writer (under the RTF writer's name),
// and kvconvert (or kvread) run on it with a world of its own. Header only;
// the test program defines KV_KVCONVERT and KV_TXTW_MODULE (the built
// kvconvert and test writer).
#pragma once
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

class ConverterRoadTest : public ScratchDrive {
 protected:
  // The module's file name in the build's bin directory ("wpf5r.so").
  explicit ConverterRoadTest(std::string module) : module_(std::move(module)) {}

  void SetUp() override {
    ScratchDrive::SetUp();
    for (const char* d : {"prog", "temp", "win", "pc", "home"}) makeHostDir(d);
    linkFile(std::string(KV_BIN_DIR) + "/" + module_, host("prog/" + module_));
    linkFile(KV_TXTW_MODULE, host("prog/richw.so"));
  }

  // kvconvert with the arguments; its exit status, its output in out.
  int kvconvert(const std::vector<std::string>& args, std::string* out) {
    return runKvconvert(KV_KVCONVERT, root_, args, out);
  }
  // kvread of the build in the same world.
  int kvread(const std::vector<std::string>& args, std::string* out) {
    return runInScratchWorld(std::string(KV_BIN_DIR) + "/kvread", root_, args, out);
  }

  const std::string module_;
};
