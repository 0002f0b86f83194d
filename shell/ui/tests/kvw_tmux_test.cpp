// The program in a real terminal: tmux runs ./kalvex's program over a
// scratch world, sends it keys and shows what the terminal holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Ran {
  int status = -1;
  std::string out;
};

// Runs a program with its arguments (no shell); a command that leaves a
// server behind runs without its output collected.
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

class KvwTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (run({"tmux", "-V"}).status != 0) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/kvtmux-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    for (const char* d : {"c/WINDOWS", "c/DOCS/LETTERS", "c/TEMP"}) fs::create_directories(root_ + "/" + d);
    for (const char* f : {"c/DOCS/budget.wk1", "c/DOCS/memo.txt", "c/DOCS/report.wpd"})
      std::ofstream(root_ + "/" + f) << "x";
    unsetenv("TMUX");
    socket_ = "kvw" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::string> args = {"-f", "/dev/null", "new-session", "-d", "-s", "kvw", "-x", "100", "-y", "32"};
    for (const std::string& e : std::vector<std::string>{"LANG=C.UTF-8", "KALVEX_DRIVES=C=" + root_ + "/c", "KALVEX_WINDIR=" + root_ + "/c/WINDOWS",
          "TEMP=C:\\TEMP", "KALVEX_FLOPPY="}) {
      args.push_back("-e");
      args.push_back(e);
    }
    args.push_back(std::string(KV_BIN_DIR) + "/kvw");
    ASSERT_EQ(tmux(args, false).status, 0);
    tmux({"set-option", "-t", "kvw", "remain-on-exit", "on"});
    ASSERT_TRUE(waitFor("Kalvex 2.5 for Windows")) << screen();
    ASSERT_TRUE(waitFor("Directory: c:\\")) << screen();
  }
  void TearDown() override {
    if (!socket_.empty()) tmux({"kill-server"}, false);
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

  Ran tmux(std::vector<std::string> args, bool collect = true) {
    args.insert(args.begin(), {"tmux", "-u", "-L", socket_});
    return run(args, collect);
  }
  std::string screen() { return tmux({"capture-pane", "-p", "-t", "kvw"}).out; }
  std::string paneValue(const std::string& format) {
    std::string v = tmux({"display-message", "-p", "-t", "kvw", format}).out;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
  }
  void keys(const std::string& k) { tmux({"send-keys", "-t", "kvw", k}); }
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

  std::string root_;
  std::string socket_;
};

TEST_F(KvwTmuxTest, KeysMoveThroughThePanes) {
  // The source directory list has the focus at the drives level: down to
  // C:, Enter opens it, down to DOCS, Enter again.
  keys("Down");
  keys("Enter");
  ASSERT_TRUE(waitFor("Directory: c:\\    ")) << screen();
  keys("d");
  keys("Enter");
  ASSERT_TRUE(waitFor("Directory: c:\\docs")) << screen();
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
  EXPECT_TRUE(fs::exists(root_ + "/c/WINDOWS/KV.INI"));
}

}  // namespace
