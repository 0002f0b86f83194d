// Starting and ending the layer.
#include "platform/user/session.h"

#include <algorithm>
#include <vector>

#include "platform/user/internal.h"
#include "platform/user/msgbox.h"

namespace usr {
namespace detail {
namespace {

// Brings the layer up on a back end and takes it down again. startLayer puts a fresh UserState in
// place, gives it the back end and registers the built-in classes, then the desktop window;
// stopLayer destroys the top-level windows before it clears the state and lets the back end go.
// startTerminal and shutdown wrap these for programs, and shutdown also drops the registered
// resources.
LResult desktopProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  return defWindowProc(wnd, msg, wParam, lParam);
}

void makeDesktop() {
  WndClass c;
  c.className = "#desktop";
  c.proc = desktopProc;
  c.background = COLOR_BACKGROUND + 1;
  registerClass(c);
  UserState& s = st();
  Wnd d = createWindow("#desktop", "", WS_POPUP, 0, 0, backend().columns() * CELL_WIDTH, backend().rows() * CELL_HEIGHT,
                       0, 0);
  Window* w = win(d);
  if (!w) return;
  w->style |= WS_VISIBLE;
  auto& tl = s.topLevels;
  // Taken off the list so that stopLayer's loop does not meet the desktop among the program's
  // windows.
  tl.erase(std::remove(tl.begin(), tl.end(), d), tl.end());
  s.desktop = d;
}

}  // namespace

void registerBuiltinClasses() {
  registerStaticClass();
  registerButtonClass();
  registerEditClass();
  registerListBoxClass();
  registerComboBoxClass();
  registerScrollBarClass();
  registerDialogClass();
  makeDesktop();
  // Marks every class registered so far, so it has to run before the program adds its own.
  for (auto& c : st().classes) c->builtin = true;
}

void startLayer(std::unique_ptr<Backend> b) {
  if (started()) stopLayer();
  st() = UserState{};
  st().backend = std::move(b);
  registerBuiltinClasses();
}

void stopLayer() {
  if (!started()) return;
  UserState& s = st();
  constexpr int MOST_WINDOWS = 10000;  // a window that will not go stops the loop
  for (int guard = 0; guard < MOST_WINDOWS && !s.topLevels.empty(); ++guard) {
    // destroyWindow may change the list, so the front is read anew on each turn instead of
    // iterating.
    Wnd h = s.topLevels.front();
    if (!destroyWindow(h)) s.topLevels.erase(s.topLevels.begin());
  }
  // Moved out first so that the back end outlives the state cleared on the next line.
  std::unique_ptr<Backend> b = std::move(s.backend);
  s = UserState{};
  b.reset();  // gives the terminal back
}

}  // namespace detail

using namespace detail;

bool startTerminal() {
  std::unique_ptr<Backend> b = makeTerminalBackend();
  if (!b) return false;
  startLayer(std::move(b));
  return true;
}

void shutdown() {
  stopLayer();
  clearResources();
}

bool isStarted() { return started(); }

bool messageBeep(unsigned) {
  if (!started()) return false;
  ++st().beeps;
  backend().beep();
  return true;
}

}  // namespace usr
