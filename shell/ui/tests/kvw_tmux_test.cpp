// The program in a real terminal: tmux runs ./kalvex's program over a
// scratch world, sends it keys and shows what the terminal holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_drive.h"
#include "tests/support/tmux_session.h"

namespace fs = std::filesystem;

namespace {

class KvwTmuxTest : public ScratchDrive {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    ScratchDrive::SetUp();
    for (const char* d : {"c/WINDOWS", "c/DOCS/LETTERS", "c/TEMP", "prog"}) makeHostDir(d);
    for (const char* f : {"c/DOCS/budget.wk1", "c/DOCS/memo.txt", "c/DOCS/report.wpd"}) writeHost(f, "x");
    // A program directory of the test's own: KV.LOG lives there.
    for (const char* f : {"fmtmac.so", "KVHELP.HLP"})
      fs::copy_file(std::string(KV_BIN_DIR) + "/" + f, host("prog/") + f);
    ASSERT_TRUE(term_.start({std::string(KV_BIN_DIR) + "/kvw"}, world(), 100, 32));
    ASSERT_TRUE(waitFor("Kalvex 2.5 for Windows")) << screen();
    ASSERT_TRUE(waitFor("Directory: c:\\")) << screen();
  }
  void TearDown() override {
    term_.stop();
    ScratchDrive::TearDown();
  }

  std::vector<std::string> world() const {
    return {"LANG=C.UTF-8", "KALVEX_DRIVES=C=" + root_ + "/c", "KALVEX_WINDIR=" + root_ + "/c/WINDOWS",
            "KALVEX_PROGDIR=" + root_ + "/prog", "TEMP=C:\\TEMP", "KALVEX_FLOPPY="};
  }
  std::string screen() { return term_.screen(); }
  std::string paneValue(const std::string& format) { return term_.paneValue(format); }
  void keys(const std::string& k) { term_.keys(k); }
  template <typename Pred>
  bool waitUntil(Pred pred) {
    return term_.waitUntil(pred);
  }
  bool waitFor(const std::string& text) { return term_.waitFor(text); }

  TmuxSession term_;
};

TEST_F(KvwTmuxTest, KeysMoveThroughThePanes) {
  // The source directory list has the focus at the drives level: down to
  // C:, Enter opens it, down to DOCS, Enter again.
  keys("Down");
  keys("Enter");
  ASSERT_TRUE(waitFor("Directory: c:\\    ")) << screen();
  keys("d");
  keys("Enter");
  ASSERT_TRUE(waitFor("Directory: c:\\DOCS")) << screen();
  EXPECT_TRUE(waitFor("report.wpd")) << screen();
  // Tab to the file list; a letter selects a file and Copy is enabled.
  keys("Tab");
  keys("m");
  EXPECT_TRUE(waitFor("≡√ memo.txt")) << screen();
  // Alt+A and Alt+D as a person types them.
  keys("M-a");
  EXPECT_TRUE(waitFor("(•) Copy As Is (Binary)")) << screen();
  EXPECT_TRUE(waitFor("Copy As Is  ")) << screen();
  keys("M-d");
  EXPECT_TRUE(waitFor("◄══════")) << screen();
}

TEST_F(KvwTmuxTest, MenusAndBoxesAnswerTheKeyboard) {
  keys("DC");  // Delete with nothing selected
  ASSERT_TRUE(waitFor("Select files to delete from the Source.")) << screen();
  keys("Enter");
  ASSERT_TRUE(waitUntil([&] { return screen().find("Select files to delete") == std::string::npos; })) << screen();
  keys("M-l");
  keys("v");
  ASSERT_TRUE(waitFor("Kalvex Log File")) << screen();
  keys("Enter");
  keys("F1");
  EXPECT_TRUE(waitFor("KVHELP.HLP")) << screen();
}

TEST_F(KvwTmuxTest, ExitGivesTheTerminalBackAndWritesKvIni) {
  keys("M-f");
  keys("x");
  ASSERT_TRUE(waitUntil([&] { return paneValue("#{pane_dead}") == "1"; })) << screen();
  EXPECT_EQ(paneValue("#{pane_dead_signal}"), "");
  EXPECT_EQ(screen().find("Kalvex 2.5 for Windows"), std::string::npos) << screen();
  EXPECT_TRUE(existsHost("c/WINDOWS/KV.INI"));
}

TEST_F(KvwTmuxTest, ASecondStartSaysWhoHoldsTheSettingsAndLeavesTheTerminalAlone) {
  TmuxSession second;
  // A shell around it marks what came before and tells its status after.
  ASSERT_TRUE(second.start({"echo before; " + std::string(KV_BIN_DIR) + "/kvw; echo status=$?; exec sleep 60"},
                           world(), 100, 32));
  ASSERT_TRUE(second.waitFor("status=")) << second.screen();
  std::string shown = second.screen();
  EXPECT_NE(shown.find("before\nkvw: another Kalvex (process "), std::string::npos) << shown;
  EXPECT_NE(shown.find("status=3"), std::string::npos) << shown;
  std::string joined;
  for (char c : shown)
    if (c != '\n') joined += c;
  EXPECT_NE(joined.find("is running with the settings directory " + root_ + "/c/WINDOWS"), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Kalvex 2.5 for Windows"), std::string::npos) << shown;
  EXPECT_EQ(second.paneValue("#{alternate_on}"), "0");
  // The first goes on.
  keys("M-l");
  EXPECT_TRUE(waitFor("View Log")) << screen();
}

}  // namespace
