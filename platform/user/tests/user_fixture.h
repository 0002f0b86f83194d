// A headless screen for each test over a scratch drive D: (for the file
// dialog and the help viewer), and a window class that records what its
// procedure receives.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "tests/support/scratch_drive.h"

struct Received {
  usr::Wnd wnd;
  unsigned msg;
  usr::WParam wParam;
  usr::LParam lParam;
};

class UserTest : public ScratchDrive {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A top-level window of the recording class; its procedure also calls
  // onMessage first, whose non-negative answer it returns.
  usr::Wnd makeWindow(uint32_t style = usr::WS_POPUP | usr::WS_VISIBLE, int col = 0, int row = 0, int cols = 20,
                      int rows = 5, usr::Wnd parent = 0, unsigned id = 0);
  // Messages of one kind the recording class received.
  std::vector<Received> got(unsigned msg) const;
  int count(unsigned msg) const { return static_cast<int>(got(msg).size()); }
  void clearLog() { log_.clear(); }
  std::string text(usr::Wnd w) const;
  std::string screenOf(usr::Wnd w) const { return usr::headless::screenTextOf(usr::headless::windowCells(w, true)); }

 public:
  static UserTest* current;
  std::vector<Received> log_;
  std::function<usr::LResult(usr::Wnd, unsigned, usr::WParam, usr::LParam)> onMessage;

 protected:
  int cols_ = 60, rows_ = 20;
};

// Runs fn on a program thread (it may run modal loops) and settles once.
class ProgramRun {
 public:
  explicit ProgramRun(std::function<int()> fn);
  bool settle() { return program_.settle(); }
  bool finished() const { return program_.finished(); }
  int result() const { return program_.exitCode(); }

 private:
  usr::headless::Program program_;
};
