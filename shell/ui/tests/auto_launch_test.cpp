// Auto launch after a run: the program of the result's format started on
// the result (a recorder program tells what it was given), the command
// lines tried in turn, KV.INI's remembered one, and the Cannot Find Program
// dialog. Programs start with an argument vector: the result is one
// argument, its host path, whatever blanks and quotes it holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/kernel/directories.h"
#include "platform/kernel/profile.h"
#include "shell/core/shell_state.h"
#include "shell/formats/format_groups.h"
#include "shell/formats/format_table.h"
#include "shell/ui/app.h"
#include "shell/ui/auto_launch.h"
#include "shell/ui/ids.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/tests/dialog_check.h"
#include "shell/ui/tests/queue_fixture.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

const std::string WP6 = "wp6/testWordPerfect_6_61.wpd";
const std::string DEST = "my \"best\" docs";  // blanks and quotes in the result's path

class AutoLaunchTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    record_ = root_ + "/launched.args";
    setEnv("KV_LAUNCH_RECORD", record_);
    fs::create_directories(pc(DEST));
    copyCorpus(WP6, pc("src/report.wpd"));
  }
  // The recorder as a program file of the scratch drives (host path below the root).
  void program(const std::string& rel) {
    fs::create_directories(fs::path(host(rel)).parent_path());
    fs::copy_file(KV_LAUNCH_RECORDER, host(rel), fs::copy_options::overwrite_existing);
    fs::permissions(host(rel), fs::perms::owner_all);
  }
  // One run of report.wpd into Word for Windows 2.0 (whose command line is
  // C:\WINWORD\WINWORD.EXE) with Auto Launch on.
  void run(const std::string& dest = DEST) {
    settings("src", dest, 0, true);
    start();
    prefer(FMT_KIND_WP, FMT_ID_WORD_WIN_2);
    select({"report.wpd"});
    copy();
  }
  // The recorder's arguments once it has run; empty when it did not.
  std::vector<std::string> launched(bool wait = true) {
    for (int i = 0; wait && i < 1000 && !entryExists(record_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> out;
    std::string bytes = readWholeFile(record_);
    for (size_t at = 0; at < bytes.size();) {
      size_t end = bytes.find('\0', at);
      if (end == std::string::npos) break;
      out.push_back(bytes.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  std::string result() const { return pc(DEST + "/REPORT.DOC"); }
  void expectConverted() {
    EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "REPORT.DOC", "Word for Windows 2.0"));
  }
  bool ended() {
    settle();
    return program_->finished();
  }

  std::string record_;
};

TEST_F(AutoLaunchTest, TheFormatsProgramGetsTheResultAsOneArgumentAndTheShellEnds) {
  program("WINWORD/WINWORD.EXE");
  run();
  EXPECT_TRUE(ended());
  EXPECT_EQ(launched(), std::vector<std::string>{result()});
  EXPECT_TRUE(entryExists(result()));
  expectConverted();
}

TEST_F(AutoLaunchTest, AProgramOnTheResultsDriveIsNeverStarted) {
  // Where a program of the destination's drive would stand: it must not run.
  fs::create_directories(pc("WINWORD"));
  program("pc/WINWORD/WINWORD.EXE");
  setEnv("PATH", "/usr/bin:/bin");
  run();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Cannot Find Program");
  EXPECT_EQ(itemText(dlg, IDC_LA_PROGRAM), "Word for Windows 2.0");
  EXPECT_EQ(itemText(dlg, IDC_LA_COMMAND), "C:\\WINWORD\\WINWORD.EXE ");
  press(VK_ESCAPE);
  EXPECT_FALSE(ended());
  EXPECT_EQ(front(), main());
  EXPECT_TRUE(launched(false).empty());
  expectConverted();
}

TEST_F(AutoLaunchTest, ThenTheProgramsNameOnTheSearchPath) {
  program("bin/WINWORD.EXE");
  setEnv("PATH", root_ + "/bin:/usr/bin:/bin");
  run();
  EXPECT_TRUE(ended());
  EXPECT_EQ(launched(), std::vector<std::string>{result()});
}

// Cannot Find Program at the sizes terminals have: inside the main window's
// frame, drawn whole, and as its picture shows it.
TEST_F(AutoLaunchTest, CannotFindProgramDrawsWholeAtEachSize) {
  setEnv("PATH", "/usr/bin:/bin");
  for (auto [cols, rows] : {std::pair{80, 24}, std::pair{100, 32}, std::pair{120, 40}, std::pair{160, 50}}) {
    std::string size = std::to_string(cols) + "x" + std::to_string(rows);
    SCOPED_TRACE(size);
    stop();
    headless::start(cols, rows);
    fs::remove_all(pc(DEST));
    fs::create_directories(pc(DEST));
    run();
    dialogcheck::expectDrawnWhole(front(), main(), "Cannot Find Program", size, {},
                                  std::string(KV_SOURCE_DIR) + "/data/dialogs");
    press(VK_ESCAPE);
  }
}

TEST_F(AutoLaunchTest, TheRememberedCommandLineIsSplitIntoWordsNeverHandedToAShell) {
  program("My Apps/rec.exe");
  std::string ini = kern::windowsDirectory() + "\\KV.INI";
  // A shell would take the semicolon and the dollar for its own.
  ASSERT_TRUE(
      kern::writePrivateProfileString("Auto Launch", "WFW2", "\"C:\\My Apps\\rec.exe\" --open;x $HOME", ini.c_str()));
  run();
  EXPECT_TRUE(ended());
  EXPECT_EQ(launched(), (std::vector<std::string>{"--open;x", "$HOME", result()}));
  expectConverted();
}

TEST_F(AutoLaunchTest, AMovedProgramIsReportedForgottenAndAskedFor) {
  std::string ini = kern::windowsDirectory() + "\\KV.INI";
  ASSERT_TRUE(kern::writePrivateProfileString("Auto Launch", "WFW2", "C:\\GONE\\APP.EXE", ini.c_str()));
  run();
  Wnd box = front();
  EXPECT_EQ(text(box), "Auto Launch Failure");
  EXPECT_TRUE(screenHas("Program has been moved from previously entered location"));
  press(VK_RETURN);
  EXPECT_EQ(iniValue("Auto Launch", "WFW2"), "");
  ASSERT_EQ(text(front()), "Cannot Find Program");
  press(VK_ESCAPE);
  EXPECT_FALSE(ended());
}

TEST_F(AutoLaunchTest, CannotFindProgramTakesATypedCommandLineAndRemembersIt) {
  program("My Apps/rec.exe");
  run();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Cannot Find Program");
  type("C:\\NOWHERE\\APP.EXE");
  press(VK_RETURN);
  EXPECT_EQ(text(front()), "Auto Launch Failure");
  EXPECT_TRUE(screenHas("Cannot find Word for Windows 2.0"));
  press(VK_RETURN);
  ASSERT_EQ(front(), dlg);
  EXPECT_TRUE(iniValue("Auto Launch", "WFW2").empty());
  sendDlgItemMessage(dlg, IDC_LA_COMMAND, EM_SETSEL, 0, makeLParam(0, 0xFFFF));
  type("\"C:\\My Apps\\rec.exe\" -x");
  press(VK_RETURN);
  EXPECT_TRUE(ended());
  EXPECT_EQ(launched(), (std::vector<std::string>{"-x", result()}));
  EXPECT_EQ(iniValue("Auto Launch", "WFW2").rfind("\"C:\\My Apps\\rec.exe\" -x", 0), 0u)
      << iniValue("Auto Launch", "WFW2");
}

TEST_F(AutoLaunchTest, BrowseOpensTheFileDialogForApplications) {
  run();
  ASSERT_EQ(text(front()), "Cannot Find Program");
  press('B', MOD_ALT);
  EXPECT_EQ(text(front()), "Locate Application");
  EXPECT_TRUE(screenHas("Applications"));
  press(VK_ESCAPE);
  EXPECT_EQ(text(front()), "Cannot Find Program");
  press(VK_ESCAPE);
  EXPECT_FALSE(ended());
}

TEST_F(AutoLaunchTest, NotAfterARunOverSeveralFiles) {
  program("WINWORD/WINWORD.EXE");
  copyCorpus(WP6, pc("src/second.wpd"));
  settings("src", DEST, 0, true);
  start();
  prefer(FMT_KIND_WP, FMT_ID_WORD_WIN_2);
  press('S', MOD_ALT);
  copy();
  EXPECT_FALSE(ended());
  EXPECT_EQ(front(), main());
  EXPECT_TRUE(entryExists(pc(DEST + "/SECOND.DOC")));
  EXPECT_TRUE(launched(false).empty());
}

TEST_F(AutoLaunchTest, NotForAResultOnAMacintoshDisk) {
  // An IBM PC format written to a Macintosh disk has no path a PC program
  // could open.
  program("WINWORD/WINWORD.EXE");
  macImage("a.img", "Results");
  settings("src", "", 0, true);
  start();
  openDestDrive("A:");
  Wnd family = getDlgItem(main(), paneDestSide().family);
  sendMessage(family, CB_SETCURSEL, 0);
  sendMessage(main(), WM_COMMAND, paneDestSide().family, makeLParam(family, CBN_SELCHANGE));
  ASSERT_EQ(shellState().destGroup, fmtPcGroup());
  prefer(FMT_KIND_WP, FMT_ID_WORD_WIN_2);
  select({"report.wpd"});
  copy();
  EXPECT_FALSE(ended());
  EXPECT_EQ(front(), main());
  MacDirEntry e;
  EXPECT_TRUE(macFind(2, "report.wpd", &e));
  EXPECT_TRUE(launched(false).empty());
}

TEST(SplitCommandLine, BlanksSeparateQuotesGroupNothingElseCounts) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"C:\\WINWORD\\WINWORD.EXE ", {"C:\\WINWORD\\WINWORD.EXE"}},
      {"  app   one\ttwo ", {"app", "one", "two"}},
      {"\"C:\\My Apps\\x.exe\" a", {"C:\\My Apps\\x.exe", "a"}},
      {"a\"b c\"d", {"ab cd"}},
      {"app \"\"", {"app", ""}},
      {"app \"unclosed quote", {"app", "unclosed quote"}},
      {"app ; rm -rf / | x & $(y) `z` > out", {"app", ";", "rm", "-rf", "/", "|", "x", "&", "$(y)", "`z`", ">", "out"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.words) << c.line;
}

}  // namespace
