/*
 * Starts a headless screen for each test and registers a "recorder" class whose procedure logs a
 * message in the current test, then offers it to onMessage, then to defWindowProc. The procedure
 * is a plain function pointer, so it finds its test through the static UserTest::current, which
 * SetUp sets before the class exists.
 */
#include "user_fixture.h"

using namespace usr;

UserTest* UserTest::current = nullptr;

namespace {

LResult recordingProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  UserTest* t = UserTest::current;
  if (t) {
    t->log_.push_back(Received{wnd, msg, wParam, lParam});
    if (t->onMessage) {
      // -1 lets the message go on; -2 answers -1 (refusing a WM_CREATE).
      LResult r = t->onMessage(wnd, msg, wParam, lParam);
      if (r == -2) return -1;
      if (r >= 0) return r;
    }
  }
  return defWindowProc(wnd, msg, wParam, lParam);
}

}  // namespace

void UserTest::SetUp() {
  headless::start(cols_, rows_);
  current = this;
  WndClass c;
  c.className = "recorder";
  c.proc = recordingProc;
  c.wndExtra = 16;
  c.background = COLOR_WINDOW + 1;
  c.style = CS_DBLCLKS;
  ASSERT_TRUE(registerClass(c));
}

void UserTest::TearDown() {
  // current stays set across shutdown, so a message sent meanwhile is still logged.
  shutdown();
  current = nullptr;
}

Wnd UserTest::makeWindow(uint32_t style, int col, int row, int cols, int rows, Wnd parent, unsigned id) {
  return createWindow("recorder", "Recorder", style, col * CELL_WIDTH, row * CELL_HEIGHT, cols * CELL_WIDTH,
                      rows * CELL_HEIGHT, parent, id);
}

std::vector<Received> UserTest::got(unsigned msg) const {
  std::vector<Received> out;
  for (const Received& r : log_)
    if (r.msg == msg) out.push_back(r);
  return out;
}

std::string UserTest::text(Wnd w) const {
  char buf[512];
  getWindowText(w, buf, sizeof buf);
  return buf;
}

ProgramRun::ProgramRun(std::function<int()> fn) : program_(std::move(fn)) {}
