#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/process.h"
#include "tests/support/scratch_drive.h"

using namespace kern;

using ProcessTest = ScratchDriveWithWindir;

namespace {
std::vector<std::string> waitForArgs(const std::string& file) {
  for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> args;
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}
}  // namespace

TEST_F(ProcessTest, ArgumentsReachTheProgramWhole) {
  std::string record = host("args.bin");
  const std::vector<std::string> expected = {"C:\\My Files\\report \"final\".doc", "it's $(not) `run`; | &", "", "*"};
  std::vector<const char*> argv = {KV_ARGV_RECORDER, record.c_str()};
  for (const std::string& a : expected) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  ASSERT_EQ(startProgram(argv.data()), EXEC_STARTED);
  EXPECT_EQ(waitForArgs(record), expected);
}

TEST_F(ProcessTest, ProgramsThatCannotStartSayWhy) {
  writeHost("plain.txt", "not a program");
  std::string plain = host("plain.txt");
  const char* missing[] = {"/nonexistent/program", nullptr};
  const char* notExec[] = {plain.c_str(), nullptr};
  const char* relative[] = {"./argv_recorder", nullptr};
  const char* dosMissing[] = {"D:\\NOPROG.EXE", nullptr};
  EXPECT_EQ(startProgram(missing), EXEC_FILE_NOT_FOUND);
  EXPECT_EQ(startProgram(notExec), EXEC_ACCESS_DENIED);
  EXPECT_EQ(startProgram(relative), EXEC_FILE_NOT_FOUND);  // never the current directory
  EXPECT_EQ(startProgram(dosMissing), EXEC_FILE_NOT_FOUND);
}

TEST_F(ProcessTest, BareNamesComeFromPath) {
  const char* argv[] = {"true", nullptr};
  EXPECT_EQ(startProgram(argv), EXEC_STARTED);
}
