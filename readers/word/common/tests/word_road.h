// The program's road for a Word reader's tests: a program directory holding
// the reader's module and a writer (the test writer under RTF's name: the
// text as lines), and kvconvert run over it (header only: the test program
// defines KV_KVCONVERT and KV_TXTW_MODULE).
#pragma once
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tests/support/processes.h"

template <class Base>
class WordRoadTest : public Base {
 protected:
  explicit WordRoadTest(const char* module) : module_(module) {}
  void SetUp() override {
    Base::SetUp();
    for (const char* d : {"prog", "temp", "win", "pc"}) this->makeHostDir(d);
    linkFile(std::string(KV_BIN_DIR) + "/" + module_, this->host(std::string("prog/") + module_));
    linkFile(KV_TXTW_MODULE, this->host("prog/richw.so"));
  }
  int kvconvert(const std::vector<std::string>& args, std::string* out) const {
    ProgramOptions options{{"KALVEX_DRIVES=C=/", "TEMP=" + this->host("temp"), "KALVEX_PROGDIR=" + this->host("prog"),
                            "KALVEX_WINDIR=" + this->host("win"), "HOME=" + this->host("win"), "PATH=/usr/bin:/bin"}};
    std::vector<std::string> argv = {KV_KVCONVERT};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, options, out, nullptr);
  }

 private:
  const char* module_;
};
