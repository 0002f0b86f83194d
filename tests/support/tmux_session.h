// A program in a real terminal: a tmux server of the test's own runs it,
// takes its keys and shows what the terminal holds.
#pragma once
#include <string>
#include <vector>

class TmuxSession {
 public:
  // True when tmux is installed.
  static bool available();

  TmuxSession() = default;
  ~TmuxSession() { stop(); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts program (with its arguments) in a cols x rows terminal whose
  // environment adds env ("NAME=value" each); the pane stays after the
  // program ends, so its status can be read.
  bool start(const std::vector<std::string>& program, const std::vector<std::string>& env, int cols, int rows);
  void stop();

  // Any tmux command on this session's server ("capture-pane", "-e", ...).
  int command(std::vector<std::string> args, std::string* out = nullptr) const;
  std::string session() const { return "kv"; }
  std::string screen() const;
  // A tmux format of the pane, such as "#{pane_dead}".
  std::string paneValue(const std::string& format) const;
  // Keys as tmux's send-keys names them ("Enter", "M-a", "F1", or text).
  void keys(const std::string& keys) const;
  // Polls the screen; the limit (10 s) only keeps a broken run from hanging.
  bool waitFor(const std::string& text) const;
  template <typename Pred>
  bool waitUntil(Pred pred) const {
    for (int i = 0; i < POLLS; ++i) {
      if (pred()) return true;
      pause();
    }
    return false;
  }

 private:
  static constexpr int POLLS = 200;
  static void pause();
  std::string socket_;
};
