// The demo in a real terminal: tmux runs it, sends it keys and shows what
// the terminal holds.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
  void SetUp() override {
    if (run({"tmux", "-V"}).status != 0) GTEST_SKIP() << "tmux is not installed";
    unsetenv("TMUX");
    setenv("LANG", "C.UTF-8", 1);
    socket_ = "kvuidemo" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(tmux({"-f", "/dev/null", "new-session", "-d", "-s", "demo", "-x", "100", "-y", "30",
                    std::string(KV_BIN_DIR) + "/uidemo"},
                   false)
                  .status,
              0);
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

TEST_F(TmuxTest, FollowsTheTerminalsSize) {
  tmux({"resize-window", "-t", "demo", "-x", "120", "-y", "40"});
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
  ASSERT_TRUE(waitUntil([&] { return paneValue("#{pane_dead}") == "1"; })) << screen();
  EXPECT_EQ(paneValue("#{pane_dead_status}"), "0");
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
