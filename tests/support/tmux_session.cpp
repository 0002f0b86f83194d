#include "tests/support/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/processes.h"

namespace {
constexpr const char* SESSION = "kv";
}

bool TmuxSession::available() { return programsOnPath({"tmux"}); }

void TmuxSession::pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

int TmuxSession::command(std::vector<std::string> args, std::string* out) const {
  args.insert(args.begin(), {"tmux", "-u", "-L", socket_});
  return runProgram(args, out);
}

bool TmuxSession::start(const std::vector<std::string>& program, const std::vector<std::string>& env, int cols,
                        int rows) {
  static std::atomic<int> sessions{0};
  socket_ = "kvtest" + std::to_string(getpid()) + "_" + std::to_string(sessions++);
  unsetenv("TMUX");
  std::vector<std::string> args = {"-f",    "/dev/null", "new-session",        "-d", "-s",
                                   SESSION, "-x",        std::to_string(cols), "-y", std::to_string(rows)};
  for (const std::string& e : env) {
    args.push_back("-e");
    args.push_back(e);
  }
  args.insert(args.end(), program.begin(), program.end());
  if (command(args, nullptr) != 0) return false;
  command({"set-option", "-t", SESSION, "remain-on-exit", "on"}, nullptr);
  return true;
}

void TmuxSession::stop() {
  if (!socket_.empty()) command({"kill-server"}, nullptr);
  socket_.clear();
}

std::string TmuxSession::screen() const {
  std::string out;
  command({"capture-pane", "-p", "-t", SESSION}, &out);
  return out;
}

std::string TmuxSession::paneValue(const std::string& format) const {
  std::string v;
  command({"display-message", "-p", "-t", SESSION, format}, &v);
  while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
  return v;
}

void TmuxSession::keys(const std::string& keys) const { command({"send-keys", "-t", SESSION, keys}, nullptr); }

bool TmuxSession::waitFor(const std::string& text) const {
  return waitUntil([&] { return screen().find(text) != std::string::npos; });
}
