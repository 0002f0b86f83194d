// kvconvert as a person runs it over an archive, file by file: exit
// statuses that tell a usage error from a failed file, a log of its own at
// a host path, a log line for every failure, result names that are DOS
// names, names that come from outside shown as printable text, and the
// lines a conversion logs for its warnings.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hfs/tests/macbinary.h"
#include "tests/support/processes.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

namespace fs = std::filesystem;

#define NEED_PEER()                                         \
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed"; \
  static_assert(true)

class CommandLine : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    for (const char* m : {"plainr.so", "dlmss.so", "lotw3.so", "xdbf.so", "dlmdb.so"}) install(m, m);
    installWriter("richw.so");
  }
  // The log's lines that hold the text.
  static std::vector<std::string> linesWith(const std::string& log, const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < log.size();) {
      size_t end = log.find("\r\n", at);
      std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (line.find(text) != std::string::npos) out.push_back(line);
      at = end == std::string::npos ? log.size() : end + 2;
    }
    return out;
  }
  // kvconvert in another working directory, over another drive map.
  int runIn(const std::string& dir, const std::string& drives, const std::vector<std::string>& args,
            std::string* out = nullptr) {
    ProgramOptions world{{"HOME=" + host("home"), "KALVEX_DRIVES=" + drives, "TEMP=" + host("temp"),
                          "KALVEX_PROGDIR=" + host("prog"), "KALVEX_WINDIR=" + host("win"), "PATH=/usr/bin:/bin"}};
    std::vector<std::string> argv = {"env", "-C", dir, KV_KVCONVERT};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, world, out, out);
  }
};

}  // namespace

// 0 a file done, 1 a file that failed, 2 a command line that names no
// conversion: an unknown format id is a usage error like an unknown option.
TEST_F(CommandLine, ExitStatusesTellAUsageErrorFromAFailedFile) {
  writeWholeFile(host("pc/a.txt"), "text\r\n");
  writeWholeFile(host("pc/bad.txt"), "text\r\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {"done", {"--to", "207", host("pc/a.txt"), host("pc")}, 0},
      {"unknown result id", {"--to", "999", host("pc/a.txt"), host("pc")}, 2},
      {"a result id of another family", {"--to", "247", "-F", "mac", host("pc/a.txt"), host("pc")}, 2},
      {"unknown source id", {"--from", "999", "--to", "207", host("pc/a.txt"), host("pc")}, 2},
      {"unknown option", {"--frobnicate", host("pc/a.txt"), host("pc")}, 2},
      {"no result format", {host("pc/a.txt"), host("pc")}, 2},
      {"bad number", {"--to", "x7", host("pc/a.txt"), host("pc")}, 2},
      {"no such file", {"--to", "207", host("pc/none.txt"), host("pc")}, 1},
      {"no conversion path", {"--to", "253", host("pc/a.txt"), host("pc")}, 1},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run(c.args, &out), c.status) << c.what << out;
  }
}

// A run over an archive leaves a line for each file that failed, whatever
// stopped it, naming the file.
TEST_F(CommandLine, EveryFailedRunLogsItsLine) {
  writeWholeFile(host("pc/a.txt"), "text\r\n");
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {{"--to", "207", host("pc/gone.txt"), host("pc")}, "kvconvert %s: no file gone.txt"},
      {{"--to", "253", host("pc/a.txt"), host("pc")},
       "kvconvert %s: no conversion path from Text (IBM PC) to DBase IV"},
      {{"--to", "999", host("pc/a.txt"), host("pc")}, "kvconvert %s: no format 999 in IBM PC Files"},
      {{"--bogus", host("pc/a.txt"), host("pc")}, "kvconvert %s: unknown option"},
  };
  for (const Case& c : cases) {
    fs::remove(prog("KV.LOG"));
    std::string out;
    EXPECT_NE(run(c.args, &out), 0) << out;
    std::string want = c.line;
    want.replace(want.find("%s"), 2, c.args[c.args.size() - 2]);
    std::vector<std::string> lines = linesWith(log(), "kvconvert ");
    ASSERT_EQ(lines.size(), 1u) << log();
    EXPECT_NE(lines[0].find(want), std::string::npos) << lines[0];
  }
}

// A source's name that holds a named pipe, a device or a folder is refused
// at once as a file that failed (1), in words that say why, on the
// standard error and in the run's log line, and nothing is written.
TEST_F(CommandLine, ASourceThatIsNoFileIsRefusedPlainly) {
  ASSERT_TRUE(makeNotAFile(host("pc/pipe.txt"), NotAFile::PIPE));
  ASSERT_TRUE(makeNotAFile(host("pc/zero.txt"), NotAFile::DEVICE));
  makeHostDir("pc/folder.txt");
  makeHostDir("out");
  const std::string why = " is not a regular file (a pipe, a device or a folder): only files are converted or copied.";
  struct Case {
    std::string source, name;
  } cases[] = {{host("pc/pipe.txt"), "pipe.txt"},
               {host("pc/zero.txt"), "zero.txt"},
               {"/dev/null", "null"},
               {host("pc/folder.txt"), "folder.txt"}};
  for (const Case& c : cases) {
    for (std::vector<std::string> road : {std::vector<std::string>{"--copy", "text"}, {"--to", "207"}}) {
      fs::remove(prog("KV.LOG"));
      road.insert(road.end(), {c.source, host("out")});
      std::string said;
      EXPECT_EQ(runKvconvert(KV_KVCONVERT, root_, road, nullptr, &said), 1) << c.source << said;
      EXPECT_EQ(said, "kvconvert: " + c.name + why + "\n") << c.source;
      std::vector<std::string> lines = linesWith(log(), "kvconvert ");
      ASSERT_EQ(lines.size(), 1u) << log();
      EXPECT_NE(lines[0].find("kvconvert " + c.source + ": " + c.name + why), std::string::npos) << lines[0];
      EXPECT_TRUE(fs::is_empty(host("out"))) << c.source;
    }
  }
}

// --log takes a host path, relative to the working directory; a directory
// no drive holds gets a drive of its own. A log that cannot be written is a
// usage error, and the program's log is not touched.
TEST_F(CommandLine, ALogOfItsOwnIsAHostPath) {
  makeHostDir("pc/kvc");
  makeHostDir("outside/kvc");
  writeWholeFile(host("pc/a.txt"), "text\r\n");
  std::string out;
  // Only pc is a drive here: the log's directory is on none.
  std::string drives = "C=" + host("pc");
  ASSERT_EQ(runIn(host("outside"), drives, {"--to", "207", "--log", "kvc/l.txt", host("pc/a.txt"), host("pc")}, &out),
            0)
      << out;
  std::string l = readWholeFile(host("outside/kvc/l.txt"));
  EXPECT_EQ(l.rfind("Kalvex Log File  ", 0), 0u) << l;
  EXPECT_NE(l.find("\tConverting a.txt - Text (IBM PC)\r\n\t\tTo A.RTF - RTF\r\n"), std::string::npos) << l;
  EXPECT_FALSE(entryExists(prog("KV.LOG")));
  // A directory that is not there.
  EXPECT_EQ(runIn(host("outside"), drives, {"--to", "207", "--log", "none/l.txt", host("pc/a.txt"), host("pc")}, &out),
            2)
      << out;
  EXPECT_NE(out.find("the log none/l.txt cannot be written"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(prog("KV.LOG")));
  EXPECT_FALSE(entryExists(host("outside/none")));
  // Under the drive that holds it, as before.
  ASSERT_EQ(runIn(host("pc"), drives, {"--to", "207", "-o", "--log", "kvc/l.txt", host("pc/a.txt"), host("pc")}, &out),
            0)
      << out;
  EXPECT_NE(readWholeFile(host("pc/kvc/l.txt")).find("\t\tTo A.RTF - RTF\r\n"), std::string::npos);
}

// A PC result name given is a DOS name: 8.3, no wildcard, no device name
// whatever its extension; refused with -1012 before anything is written.
TEST_F(CommandLine, APcResultNameIsADosName) {
  writeWholeFile(host("pc/a.txt"), "text\r\n");
  const std::vector<std::string> refused = {"NUL",      "CON.CSV",         "aux",   "*.CSV", "X?.CSV",
                                            "lpt1.rtf", "toolongname.rtf", "a.rtff"};
  for (const std::string& name : refused) {
    std::string out;
    EXPECT_EQ(run({"--to", "207", "-n", name, host("pc/a.txt"), host("pc")}, &out), 1) << name << out;
    EXPECT_NE(out.find("-1012 The result name is not a file name."), std::string::npos) << name << out;
    EXPECT_NE(log().find("Conversion Failed (Error Code = -1012)"), std::string::npos) << name;
  }
  EXPECT_EQ(fs::directory_iterator(host("pc"))->path().filename(), "a.txt");
  EXPECT_EQ(std::distance(fs::directory_iterator(host("pc")), fs::directory_iterator()), 1);
  // A DOS name is taken as it is given; a device name is no Macintosh one.
  std::string out;
  ASSERT_EQ(run({"--to", "207", "-n", "con1.rtf", host("pc/a.txt"), host("pc")}, &out), 0) << out;
  EXPECT_TRUE(entryExists(host("pc/con1.rtf")));
  std::string disk = image("disk.img");
  ASSERT_EQ(run({"--copy", "binary", "-n", "CON", host("pc/a.txt"), disk + "::"}, &out), 0) << out;
}

// Each start of a log says once, in one line, which libraries of the
// outside kinds are absent; kvconvert appending to a running log adds none.
TEST_F(CommandLine, AbsentOutsideLibrariesAreSaidOnceInOneLine) {
  writeWholeFile(host("pc/a.txt"), "text\r\n");
  std::string out;
  for (int run1 = 0; run1 < 3; ++run1) ASSERT_EQ(run({"--to", "207", "-o", host("pc/a.txt"), host("pc")}, &out), 0);
  std::string l = log();
  std::vector<std::string> outside = linesWith(l, "not part of Kalvex");
  ASSERT_EQ(outside.size(), 1u) << l;
  EXPECT_NE(outside[0].find("wfw6w.so"), std::string::npos) << outside[0];
  EXPECT_EQ(outside[0].find("richw.so"), std::string::npos) << outside[0];  // it is there
  // Not a line of their own each, as the libraries of this system have.
  EXPECT_TRUE(linesWith(l, "The Writer for Word for Windows 6.0").empty()) << l;
  EXPECT_TRUE(linesWith(l, "The Reader for PICT").empty()) << l;
  EXPECT_EQ(linesWith(l, "The Writer for Excel 4.0 is not installed").size(), 1u) << l;
  // A log of its own starts anew and says it again.
  ASSERT_EQ(run({"--to", "207", "-o", "--log", host("own.log"), host("pc/a.txt"), host("pc")}, &out), 0);
  EXPECT_EQ(linesWith(readWholeFile(host("own.log")), "not part of Kalvex").size(), 1u);
}

// A warning a converter sends for every cell is one line of the log with
// its count, and kvconvert shows it too.
TEST_F(CommandLine, ARepeatedWarningIsLoggedOnceWithItsCount) {
  fs::copy_file(std::string(KV_CORPUS_DIR) + "/wk3/CRLFR9.WK3", host("pc/sheet.wk3"));  // no .FM3 beside it
  std::string out;
  ASSERT_EQ(run({"--to", "259", host("pc/sheet.wk3"), host("pc")}, &out), 0) << out;
  std::string l = log();
  std::vector<std::string> lines = linesWith(l, "Formating lost");
  ASSERT_EQ(lines.size(), 1u) << l;
  EXPECT_EQ(lines[0].rfind("\t\tWarning: Formating lost or Macintosh file (", 0), 0u) << lines[0];
  // The count is the number of cells, each of which sent it.
  size_t open = lines[0].rfind('(');
  int count = std::stoi(lines[0].substr(open + 1));
  EXPECT_GT(count, 1);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 7), " times)");
  EXPECT_NE(out.find("warning: Warning: Formating lost or Macintosh file (" + std::to_string(count) + " times)"),
            std::string::npos)
      << out;
  // With its formatting file the sheet sends none.
  fs::copy_file(std::string(KV_CORPUS_DIR) + "/fm3/CRLFR9.FM3", host("pc/sheet.fm3"));
  fs::remove(prog("KV.LOG"));
  ASSERT_EQ(run({"--to", "259", "-o", host("pc/sheet.wk3"), host("pc")}, &out), 0) << out;
  EXPECT_TRUE(linesWith(log(), "Formating lost").empty()) << log();
}

// A Macintosh name may hold any character but the colon: the log shows its
// control characters as a caret and a letter, never raw.
TEST_F(CommandLine, ControlCharactersOfAMacintoshNameShowInTheLog) {
  NEED_PEER();
  MacBinaryFile file;
  file.name = "Memo\tMay\x1b[2J";
  file.data = {'h', 'i', '\r'};
  std::string disk = floppyWith(file);
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", disk + "::" + file.name, host("pc")}, &out), 0) << out;
  std::string l = log();
  EXPECT_NE(l.find("\tCopying Memo^IMay^[[2J - "), std::string::npos) << l;
  EXPECT_EQ(l.find('\x1b'), std::string::npos);
  EXPECT_TRUE(linesWith(l, "May").size() == 1u) << l;
}

// Runs started side by side, as a run over an archive starts them, append
// to one KV.LOG: every line of every run is there whole, none written over
// (their lines mix), and none starts the log anew under the others.
TEST_F(CommandLine, RunsSideBySideKeepEachOthersLogLines) {
  constexpr int RUNS = 12;
  makeHostDir("pc/out");
  for (int i = 0; i < RUNS; ++i) writeWholeFile(host("pc/f" + std::to_string(i) + ".txt"), "text\r\n");
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", host("pc/f0.txt"), host("pc/out"), "-n", "first.txt"}, &out), 0) << out;
  std::vector<std::vector<std::string>> runs;
  for (int i = 0; i < RUNS; ++i)
    runs.push_back({"--copy", "binary", host("pc/f" + std::to_string(i) + ".txt"), host("pc/out")});
  EXPECT_EQ(runAtOnce(runs), std::vector<int>(RUNS, 0));
  std::string l = log();
  EXPECT_EQ(linesWith(l, "Kalvex Log File").size(), 1u) << l;
  for (int i = 0; i < RUNS; ++i) {
    std::string n = std::to_string(i);
    EXPECT_EQ(linesWith(l, "\tCopying f" + n + ".txt - Text").size(), i == 0 ? 2u : 1u) << n << "\n" << l;
    EXPECT_EQ(linesWith(l, "\t\tTo F" + n + ".TXT - As Is (Binary)").size(), 1u) << n << "\n" << l;
  }
  EXPECT_EQ(linesWith(l, "Conversion Complete").size(), static_cast<size_t>(RUNS + 1)) << l;
  // Each line a stamped one or a continuation.
  for (const std::string& line : linesWith(l, "")) {
    bool stamped = line.size() > 9 && line[2] == ':' && line[5] == ':' && line[8] == '\t';
    bool continued = line.rfind("\t\t", 0) == 0;
    EXPECT_TRUE(stamped || continued || line.rfind("Kalvex Log File", 0) == 0 || line == "\tVersion 2.53") << line;
  }
}
