// The demo in a real terminal: tmux runs it, sends it keys and shows what
// the terminal holds.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace {

// Runs the built uidemo program in a tmux pane and checks what the terminal shows, covering the
// real key decoding, colours, resizing and the return of the terminal at the end. SetUp starts the
// program and waits for its caption; each test then sends keys by their tmux names and polls the
// screen, because the program draws in its own time. A derived fixture changes the program's
// environment through demoEnvironment(), which SetUp reads before the start.
class TmuxTest : public ::testing::Test {
 protected:
  // The environment the demo starts in (tmux passes it to the pane).
  virtual std::vector<std::string> demoEnvironment() { return {}; }
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    // Must be set before the session starts: the frame and the arrows are not ASCII and need a
    // UTF-8 locale.
    setenv("LANG", "C.UTF-8", 1);
    ASSERT_TRUE(term_.start({std::string(KV_BIN_DIR) + "/uidemo"}, demoEnvironment(), 100, 30));
    // Keys sent before the dialog is up could be lost, so no test begins until the caption is
    // seen.
    ASSERT_TRUE(waitFor("Kalvex Windowing Demo")) << screen();
  }
  void TearDown() override { term_.stop(); }

  std::string screen() { return term_.screen(); }
  std::string colourScreen() {
    std::string s;
    // The -e option keeps the colour and attribute sequences, which a plain capture leaves out.
    term_.command({"capture-pane", "-p", "-e", "-t", term_.session()}, &s);
    return s;
  }
  std::string paneValue(const std::string& format) { return term_.paneValue(format); }
  void keys(const std::string& k) { term_.keys(k); }
  template <typename Pred>
  bool waitUntil(Pred pred) {
    return term_.waitUntil(pred);
  }
  bool waitFor(const std::string& text) { return term_.waitFor(text); }

  TmuxSession term_;
};

TEST_F(TmuxTest, KeysReachTheDialogAndTheMenu) {
  keys("M-b");
  EXPECT_TRUE(waitFor("[X] Bold")) << screen();
  keys("M-a");
  ASSERT_TRUE(waitFor("Save the changes to the demo?")) << screen();
  keys("n");
  EXPECT_TRUE(waitFor("Answer: No")) << screen();
  keys("M-s");
  EXPECT_TRUE(waitFor("Greyed item")) << screen();
  keys("s");
  EXPECT_TRUE(waitFor("Sound on")) << screen();
  keys("Tab");
  keys("Tab");
  keys("M-n");
  keys("Kalvex");
  // The bracket is the edit's left edge, so the text is known to be in the field and not
  // elsewhere.
  EXPECT_TRUE(waitFor("[Kalvex")) << screen();
}

TEST_F(TmuxTest, FunctionKeyOpensTheMenuBar) {
  keys("F10");
  keys("Right");
  keys("Down");
  EXPECT_TRUE(waitFor("Greyed item")) << screen();
  keys("Escape");
  keys("Escape");
  keys("F1");
  EXPECT_TRUE(waitFor("Help - UIDEMO.HLP")) << screen();
  EXPECT_TRUE(waitFor("The lists")) << screen();
}

// The parameters of the attribute sequences (ESC [ ... m) in a capture.
std::set<std::string> sgrParameters(const std::string& s) {
  std::set<std::string> out;
  // ESC [ 1;37;44 m, for example, adds "1", "37" and "44". A sequence that ends in a letter other
  // than m is passed over, and one without parameters adds an empty string.
  for (size_t i = s.find("\033["); i != std::string::npos; i = s.find("\033[", i + 1)) {
    size_t end = s.find_first_not_of("0123456789;", i + 2);
    if (end == std::string::npos || s[end] != 'm') continue;
    std::string params = s.substr(i + 2, end - i - 2);
    size_t start = 0;
    for (;;) {
      size_t semi = params.find(';', start);
      out.insert(params.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  return out;
}

bool hasColourSequence(const std::string& s) {
  for (const std::string& p : sgrParameters(s)) {
    // Colour codes have two or three digits; the test also keeps the empty string away from stoi,
    // which would throw.
    if (p.size() != 2 && p.size() != 3) continue;
    int n = std::stoi(p);
    // 39 and 49 are left out because they restore the default colours, which a monochrome screen
    // may do as well.
    bool colour = (n >= 30 && n <= 38) || (n >= 40 && n <= 48) || (n >= 90 && n <= 97) || (n >= 100 && n <= 107);
    if (colour) return true;
  }
  return false;
}

TEST_F(TmuxTest, ShowsColours) {
  std::string s = colourScreen();
  EXPECT_TRUE(hasColourSequence(s)) << s.substr(0, 400);
}

class TmuxMonochromeTest : public TmuxTest {
 protected:
  // SetUp makes a virtual call, so this reaches the pane without a SetUp of its own.
  std::vector<std::string> demoEnvironment() override { return {"NO_COLOR=1"}; }
};

TEST_F(TmuxMonochromeTest, WithoutColoursTheHighlightIsReversed) {
  std::string s = colourScreen();
  EXPECT_FALSE(hasColourSequence(s)) << s.substr(0, 400);
  // The active caption is dark: it shows reversed.
  EXPECT_EQ(sgrParameters(s).count("7"), 1u) << s.substr(0, 400);
  keys("M-b");
  EXPECT_TRUE(waitFor("[X] Bold")) << screen();
}

TEST_F(TmuxTest, FollowsTheTerminalsSize) {
  term_.command({"resize-window", "-t", term_.session(), "-x", "120", "-y", "40"});
  // The resize reaches the program as a signal and the redraw follows later, so the whole
  // condition is polled. A capture of 40 rows has at least 39 newlines.
  EXPECT_TRUE(waitUntil([&] {
    std::string s = screen();
    size_t nl = s.find('\n');
    std::string first = s.substr(0, nl);
    // 120 cells of which the last is the corner (three bytes in UTF-8).
    return first.size() >= 3 && first.compare(first.size() - 3, 3, "╗") == 0 && s.find("Kalvex") != std::string::npos &&
           std::count(s.begin(), s.end(), '\n') >= 39;
  })) << screen();
}

TEST_F(TmuxTest, ExitGivesTheTerminalBack) {
  keys("M-x");
  // The dead pane must still be there to be asked, so the session has to outlive the program.
  ASSERT_TRUE(waitUntil([&] { return paneValue("#{pane_dead}") == "1"; })) << screen();
  // tmux does not always learn the exit status of a pane that closed its
  // terminal first; when it has, the demo ended well.
  std::string status = paneValue("#{pane_dead_status}");
  if (!status.empty()) {
    EXPECT_EQ(status, "0");
  }
  EXPECT_EQ(paneValue("#{pane_dead_signal}"), "");
  // The caption is gone only if the program restored the terminal's earlier screen on its way out.
  EXPECT_EQ(screen().find("Kalvex Windowing Demo"), std::string::npos) << screen();
}

TEST_F(TmuxTest, CrashSignalGivesTheTerminalBack) {
  std::string pid = paneValue("#{pane_pid}");
  ASSERT_FALSE(pid.empty());
  // SIGTERM can be caught, so the program has the chance to restore the terminal before it ends.
  // Only the screen is checked afterwards, not the exit status.
  ASSERT_EQ(kill(static_cast<pid_t>(std::stol(pid)), SIGTERM), 0);
  ASSERT_TRUE(waitUntil([&] { return paneValue("#{pane_dead}") == "1"; })) << screen();
  EXPECT_EQ(screen().find("Kalvex Windowing Demo"), std::string::npos) << screen();
}

}  // namespace
