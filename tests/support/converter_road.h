// The program's road for one converter module: a scratch program directory
// holding the module and the test writer (under the RTF writer's name),
// and kvconvert (or kvread) run on it with a world of its own. Header only;
// the test program defines KV_KVCONVERT and KV_TXTW_MODULE (the built
// kvconvert and test writer).
#pragma once
#include <filesystem>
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

  // What the program's road and the developer tool make of a document (a
  // path below the scratch root): kvconvert's status and its result in the
  // document's directory (the result's path, removed first), kvread's
  // status and records.
  struct Road {
    int converted = -1;
    std::string result;
    int read = -1;
    std::string records;
  };
  Road convertAndRead(const std::string& document, const std::string& result) {
    std::filesystem::remove(host(result));
    Road r;
    std::string out;
    r.converted = kvconvert({"--to", "207", host(document), host(document.substr(0, document.rfind('/')))}, &out);
    r.result = readWholeFile(host(result));
    r.read = kvread({module_, host(document)}, &r.records);
    return r;
  }
  // With each kind of damaged companion (made from the sound one) beside
  // the document, the road and the tool make of it what they make of it
  // without one.
  void expectDamagedCompanionLeftOut(const std::string& document, const std::string& result,
                                     const std::string& companion, const std::vector<uint8_t>& sound,
                                     const Road& without) {
    for (Damaged kind : DAMAGED_KINDS) {
      makeDamagedFile(host(companion), kind, sound);
      expectSameRoad(convertAndRead(document, result), without, damagedName(kind));
    }
  }
  // The same with what is no file at the companion's name: a named pipe
  // nothing writes to, an endless device (a process that hangs is killed).
  void expectCompanionThatIsNoFileLeftOut(const std::string& document, const std::string& result,
                                          const std::string& companion, const Road& without) {
    for (NotAFile kind : NOT_A_FILE_KINDS) {
      ASSERT_TRUE(makeNotAFile(host(companion), kind)) << notAFileName(kind);
      expectSameRoad(convertAndRead(document, result), without, notAFileName(kind));
      std::filesystem::remove(host(companion));
    }
  }

 private:
  static void expectSameRoad(const Road& got, const Road& without, const char* kind) {
    EXPECT_EQ(got.converted, 0) << kind;
    EXPECT_EQ(got.result, without.result) << kind;
    EXPECT_EQ(got.read, 0) << kind;
    EXPECT_EQ(got.records, without.records) << kind;
  }

  const std::string module_;
};
