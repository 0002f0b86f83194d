// The program in a real terminal: tmux runs ./kalvex's program over a
// scratch world, sends it keys and shows what the terminal holds.
#include <gtest/gtest.h>

#include <algorithm>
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
    return {"LANG=C.UTF-8",
            "KALVEX_DRIVES=C=" + root_ + "/c",
            "KALVEX_WINDIR=" + root_ + "/c/WINDOWS",
            "KALVEX_PROGDIR=" + root_ + "/prog",
            "TEMP=C:\\TEMP",
            "KALVEX_FLOPPY="};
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
  EXPECT_FALSE(existsHost("c/WINDOWS/KVW.LCK"));
}

TEST_F(KvwTmuxTest, ASecondStartSaysWhoHoldsTheSettingsAndLeavesTheTerminalAlone) {
  TmuxSession second;
  // A shell around it marks what came before and tells its status after.
  ASSERT_TRUE(second.start({"echo before; " + std::string(KV_BIN_DIR) + "/kvw; echo status=$?; exec sleep 60"}, world(),
                           100, 32));
  ASSERT_TRUE(second.waitFor("status=")) << second.screen();
  std::string shown = second.screen();
  EXPECT_NE(shown.find("before\nkvw: another Kalvex (process "), std::string::npos) << shown;
  EXPECT_NE(shown.find("status=3"), std::string::npos) << shown;
  std::string joined;
  for (char c : shown)
    if (c != '\n') joined += c;
  EXPECT_NE(joined.find("is running with the settings directory " + root_ + "/c/WINDOWS"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Kalvex 2.5 for Windows"), std::string::npos) << shown;
  EXPECT_EQ(second.paneValue("#{alternate_on}"), "0");
  // The first goes on.
  keys("M-l");
  EXPECT_TRUE(waitFor("View Log")) << screen();
}

TEST_F(KvwTmuxTest, TheWindowsFrameIsWholeAtEverySize) {
  for (auto size : {std::pair{80, 24}, std::pair{80, 25}, std::pair{120, 40}, std::pair{160, 50}}) {
    // Plain names, not a structured binding: clang 14 cannot capture one.
    const int cols = size.first, rows = size.second;
    term_.command({"resize-window", "-t", term_.session(), "-x", std::to_string(cols), "-y", std::to_string(rows)});
    ASSERT_TRUE(waitUntil([&] {
      std::string shown = screen();
      size_t last = shown.find_last_not_of('\n');
      return last != std::string::npos && shown.compare(last + 1 - 3, 3, "╝") == 0 &&
             std::count(shown.begin(), shown.end(), '\n') >= rows - 1;
    })) << cols
        << "x" << rows << "\n"
        << screen();
    // Nothing scrolled away: the caption is on the top row.
    EXPECT_EQ(screen().find("╔[■]"), 0u) << screen();
  }
}

TEST_F(KvwTmuxTest, EscapeClosesTheHelpAndAMenuAndAltWithALetterStillOpensOne) {
  keys("F1");
  ASSERT_TRUE(waitFor("Close (Esc)")) << screen();
  keys("Escape");
  ASSERT_TRUE(waitUntil([&] { return screen().find("KVHELP.HLP") == std::string::npos; })) << screen();
  keys("M-f");
  ASSERT_TRUE(waitFor("Delete ...")) << screen();
  keys("Escape");
  keys("M-l");
  EXPECT_TRUE(waitFor("View Log ...")) << screen();
  EXPECT_EQ(screen().find("Delete ..."), std::string::npos) << screen();
}

TEST_F(KvwTmuxTest, WithoutColourADisabledButtonShowsDim) {
  // A second program of its own settings directory, in monochrome.
  makeHostDir("c/MONO");
  std::vector<std::string> env = world();
  for (std::string& e : env)
    if (e.rfind("KALVEX_WINDIR=", 0) == 0) e = "KALVEX_WINDIR=" + root_ + "/c/MONO";
  env.push_back("NO_COLOR=1");
  TmuxSession mono;
  ASSERT_TRUE(mono.start({std::string(KV_BIN_DIR) + "/kvw"}, env, 100, 32));
  ASSERT_TRUE(mono.waitFor("Copy & Convert")) << mono.screen();
  // What the terminal is told just before the button's label.
  auto beforeLabel = [&] {
    std::string out;
    mono.command({"capture-pane", "-e", "-p", "-t", mono.session()}, &out);
    size_t from = out.find("elect All Files");
    size_t at = from == std::string::npos ? from : out.find("opy & Convert", from);
    return at == std::string::npos ? std::string() : out.substr(from, at - from);
  };
  // Disabled: dim, and without bold, under which dim does not show.
  std::string disabled = beforeLabel();
  EXPECT_NE(disabled.find("\x1b[2m"), std::string::npos) << disabled << mono.screen();
  EXPECT_EQ(disabled.find("1;2m"), std::string::npos) << disabled;
  // A file chosen, the button is enabled: no longer dim.
  mono.keys("Down");
  mono.keys("Enter");
  ASSERT_TRUE(mono.waitFor("Directory: c:\\    ")) << mono.screen();
  mono.keys("d");
  mono.keys("Enter");
  ASSERT_TRUE(mono.waitFor("memo.txt")) << mono.screen();
  mono.keys("Tab");
  mono.keys("m");
  ASSERT_TRUE(mono.waitUntil([&] { return beforeLabel().find("\x1b[2m") == std::string::npos; })) << beforeLabel();
}

}  // namespace
