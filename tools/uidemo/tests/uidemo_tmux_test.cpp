// The demo in a real terminal: tmux runs it, sends it keys and shows what
// the terminal holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Ran {
  int status = -1;
  std::string out;
};

// Runs a program with its arguments (no shell) and collects its output.
// A command that leaves a server behind (which would hold the pipe open)
// runs without its output collected.
Ran run(const std::vector<std::string>& args, bool collect = true) {
  Ran r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (collect) {
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return r;
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class TmuxTest : public ::testing::Test {
 protected:
  // The environment the demo starts in (tmux passes it to the pane).
  virtual std::vector<std::string> demoEnvironment() { return {}; }
  void SetUp() override {
    if (run({"tmux", "-V"}).status != 0) GTEST_SKIP() << "tmux is not installed";
    unsetenv("TMUX");
    setenv("LANG", "C.UTF-8", 1);
    socket_ = "kvuidemo" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::string> args = {"-f",   "/dev/null", "new-session", "-d", "-s",
                                     "demo", "-x",        "100",         "-y", "30"};
    for (const std::string& e : demoEnvironment()) {
      args.push_back("-e");
      args.push_back(e);
    }
    args.push_back(std::string(KV_BIN_DIR) + "/uidemo");
    ASSERT_EQ(tmux(args, false).status, 0);
    tmux({"set-option", "-t", "demo", "remain-on-exit", "on"});
    ASSERT_TRUE(waitFor("Kalvex Windowing Demo")) << screen();
  }
  void TearDown() override { tmux({"kill-server"}, false); }

  Ran tmux(std::vector<std::string> args, bool collect = true) {
    args.insert(args.begin(), {"tmux", "-u", "-L", socket_});
    return run(args, collect);
  }
  std::string screen() { return tmux({"capture-pane", "-p", "-t", "demo"}).out; }
  std::string paneValue(const std::string& format) {
    std::string v = tmux({"display-message", "-p", "-t", "demo", format}).out;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
  }
  void keys(const std::string& k) { tmux({"send-keys", "-t", "demo", k}); }
  // Polls the terminal; the limit only keeps a broken run from hanging.
  template <typename Pred>
  bool waitUntil(Pred pred) {
    for (int i = 0; i < 200; ++i) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool waitFor(const std::string& text) {
    return waitUntil([&] { return screen().find(text) != std::string::npos; });
  }

  std::string socket_;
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
    if (p.size() != 2 && p.size() != 3) continue;
    int n = std::stoi(p);
    bool colour =
        (n >= 30 && n <= 38) || (n >= 40 && n <= 48) || (n >= 90 && n <= 97) || (n >= 100 && n <= 107);
    if (colour) return true;
  }
  return false;
}

TEST_F(TmuxTest, ShowsColours) {
  std::string s = tmux({"capture-pane", "-p", "-e", "-t", "demo"}).out;
  EXPECT_TRUE(hasColourSequence(s)) << s.substr(0, 400);
}

class TmuxMonochromeTest : public TmuxTest {
 protected:
  std::vector<std::string> demoEnvironment() override { return {"NO_COLOR=1"}; }
};

TEST_F(TmuxMonochromeTest, WithoutColoursTheHighlightIsReversed) {
  std::string s = tmux({"capture-pane", "-p", "-e", "-t", "demo"}).out;
  EXPECT_FALSE(hasColourSequence(s)) << s.substr(0, 400);
  // The active caption is dark: it shows reversed.
  EXPECT_EQ(sgrParameters(s).count("7"), 1u) << s.substr(0, 400);
  keys("M-b");
  EXPECT_TRUE(waitFor("[X] Bold")) << screen();
}

TEST_F(TmuxTest, FollowsTheTerminalsSize) {
  tmux({"resize-window", "-t", "demo", "-x", "120", "-y", "40"});
  EXPECT_TRUE(waitUntil([&] {
    std::string s = screen();
    size_t nl = s.find('\n');
    std::string first = s.substr(0, nl);
    // 120 cells of which the last is the corner (three bytes in UTF-8).
    return first.size() >= 3 && first.compare(first.size() - 3, 3, "╗") == 0 &&
           s.find("Kalvex") != std::string::npos && std::count(s.begin(), s.end(), '\n') >= 39;
  })) << screen();
}

TEST_F(TmuxTest, ExitGivesTheTerminalBack) {
  keys("M-x");
  ASSERT_TRUE(waitUntil([&] { return paneValue("#{pane_dead}") == "1"; })) << screen();
  // tmux does not always learn the exit status of a pane that closed its
  // terminal first; when it has, the demo ended well.
  std::string status = paneValue("#{pane_dead_status}");
  if (!status.empty()) {
    EXPECT_EQ(status, "0");
  }
  EXPECT_EQ(paneValue("#{pane_dead_signal}"), "");
  EXPECT_EQ(screen().find("Kalvex Windowing Demo"), std::string::npos) << screen();
}

TEST_F(TmuxTest, CrashSignalGivesTheTerminalBack) {
  std::string pid = paneValue("#{pane_pid}");
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(kill(static_cast<pid_t>(std::stol(pid)), SIGTERM), 0);
  ASSERT_TRUE(waitUntil([&] { return paneValue("#{pane_dead}") == "1"; })) << screen();
  EXPECT_EQ(screen().find("Kalvex Windowing Demo"), std::string::npos) << screen();
}

}  // namespace
