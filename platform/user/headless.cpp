// The headless back end: a grid of cells in memory, input from the test,
// a clock that moves only when the test moves it.
#include "platform/user/headless.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/user/internal.h"
#include "platform/user/session.h"

namespace usr::headless {

// Runs the layer without a real screen, so a test can feed it input events and read the composed
// screen back as text or cells. The input functions build InputEvents and queue them while a
// HeadlessBackend is running; the screen functions compose a fresh Surface on each call. A Program
// runs its main on a second thread, and the mutex, condition variable and programTurn here pass
// one turn between that thread and the test: settle() gives it, and waitInput() or the end of main
// gives it back. start() must come before a Program is made.
struct Program::Impl {
  std::mutex m;
  std::condition_variable cv;
  bool programTurn = false;
  bool finished = false;
  int code = 0;
  std::thread thread;
  std::thread::id programId;
};

namespace {

using usr::detail::Backend;
using usr::detail::InputEvent;

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(int cols, int rows) : cols_(cols), rows_(rows) {}
  int columns() const override { return cols_; }
  int rows() const override { return rows_; }
  bool waitInput(int timeoutMs) override;
  // Nothing to draw: the screen functions below compose the windows anew when the test asks.
  void present(const detail::Surface&, const detail::CursorState&) override {}
  void beep() override {}
  uint32_t now() override { return clock_; }
  bool isHeadless() const override { return true; }

  void setSize(int c, int r) {
    cols_ = c;
    rows_ = r;
  }
  void advance(uint32_t ms) { clock_ += ms; }
  // Not owned: set by Program's constructor and cleared by its destructor. While it is null nobody
  // can take over the turn, so waitInput() aborts instead of blocking for ever.
  Program::Impl* driver = nullptr;

 private:
  int cols_, rows_;
  uint32_t clock_ = 0;
};

// Null unless the layer is started on this back end. The cast relies on isHeadless(), so no other
// kind of Backend may return true from it.
HeadlessBackend* hb() {
  if (!detail::started() || !detail::backend().isHeadless()) return nullptr;
  return static_cast<HeadlessBackend*>(&detail::backend());
}

bool HeadlessBackend::waitInput(int timeoutMs) {
  if (!detail::st().raw.empty()) return true;
  // Zero is a poll and keeps the turn. Any other timeout blocks until the next settle(), whatever
  // its length, since only the test moves the clock.
  if (timeoutMs == 0) return false;
  Program::Impl* d = driver;
  if (!d || std::this_thread::get_id() != d->programId) {
    std::fprintf(stderr, "usr headless: the program waits for input, and no headless::Program drives it\n");
    std::abort();
  }
  // The program's turn is over until the test settles again.
  std::unique_lock<std::mutex> lock(d->m);
  // settle() sleeps until this flag falls; without the change and the wake-up it would run into
  // its time limit.
  d->programTurn = false;
  d->cv.notify_all();
  d->cv.wait(lock, [&] { return d->programTurn; });
  // The test may only have advanced the clock, so being woken does not mean there is input.
  return !detail::st().raw.empty();
}

void queue(const InputEvent& e) {
  if (hb()) detail::queueInput(e);
}

// Control wins over Shift: Ctrl+C gives 'C' - 'A' + 1 = 3 with or without Shift. Digits ignore
// both, and a key that types nothing gives 0.
uint8_t charOf(unsigned vk, unsigned mods) {
  if (vk >= 'A' && vk <= 'Z') {
    if (mods & MOD_CONTROL) return static_cast<uint8_t>(vk - 'A' + 1);
    return static_cast<uint8_t>((mods & MOD_SHIFT) ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') return static_cast<uint8_t>(vk);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return CHAR_BACKSPACE;
    case VK_ESCAPE: return CHAR_ESCAPE;
    default: return 0;
  }
}

InputEvent mouse(InputEvent::Kind k, int col, int row, unsigned mods) {
  InputEvent e;
  e.kind = k;
  e.col = col;
  e.row = row;
  e.mods = mods;
  return e;
}

}  // namespace

void start(int cols, int rows) {
  usr::shutdown();
  // A screen of a PC's text mode unless told otherwise.
  constexpr int DEFAULT_COLS = 80, DEFAULT_ROWS = 25;
  // Each size falls back on its own: start(0, 50) gives 80 x 50.
  detail::startLayer(std::make_unique<HeadlessBackend>(cols > 0 ? cols : DEFAULT_COLS, rows > 0 ? rows : DEFAULT_ROWS));
}

void key(unsigned vk, unsigned mods) {
  InputEvent e;
  e.kind = InputEvent::KEY;
  e.vk = vk;
  e.mods = mods;
  e.ch = charOf(vk, mods);
  queue(e);
}

void typeText(const char* text) {
  for (const char* p = text; p && *p; ++p) {
    auto c = static_cast<uint8_t>(*p);
    InputEvent e;
    e.kind = InputEvent::KEY;
    // Taken straight from the text, not from charOf(), so '!' or a newline goes out as VK_OEM and
    // ch alone tells them apart. A test that means the Enter key calls key(VK_RETURN).
    e.ch = c;
    if (c >= 'a' && c <= 'z') {
      e.vk = c - 'a' + 'A';
    } else if (c >= 'A' && c <= 'Z') {
      e.vk = c;
      e.mods = MOD_SHIFT;
    } else if (c >= '0' && c <= '9') {
      e.vk = c;
    } else if (c == ' ') {
      e.vk = VK_SPACE;
    } else {
      e.vk = VK_OEM;
    }
    queue(e);
  }
}

void mouseDown(int col, int row, unsigned mods) { queue(mouse(InputEvent::MOUSE_DOWN, col, row, mods)); }
void mouseUp(int col, int row, unsigned mods) { queue(mouse(InputEvent::MOUSE_UP, col, row, mods)); }
void mouseMove(int col, int row, unsigned mods) { queue(mouse(InputEvent::MOUSE_MOVE, col, row, mods)); }

void click(int col, int row, unsigned mods) {
  mouseDown(col, row, mods);
  mouseUp(col, row, mods);
}

void doubleClick(int col, int row, unsigned mods) {
  click(col, row, mods);
  queue(mouse(InputEvent::MOUSE_DOUBLE, col, row, mods));
  mouseUp(col, row, mods);
}

void wheel(int col, int row, int lines) {
  InputEvent e = mouse(InputEvent::WHEEL, col, row, 0);
  e.delta = lines;
  queue(e);
}

void resize(int cols, int rows) {
  HeadlessBackend* b = hb();
  if (!b) return;
  // The new size holds at once, before the queued event is converted.
  b->setSize(cols, rows);
  InputEvent e;
  e.kind = InputEvent::RESIZE;
  queue(e);
}

void advance(uint32_t ms) {
  if (HeadlessBackend* b = hb()) b->advance(ms);
}

Rect windowCells(Wnd wnd, bool clientOnly) {
  detail::Window* w = detail::win(wnd);
  if (!w) return Rect{};
  return clientOnly ? detail::clientScreenCells(w) : detail::screenCellsOf(w);
}

void clickWindow(Wnd wnd, int col, int row, unsigned mods) {
  Rect c = windowCells(wnd, true);
  // With the client area at column 10, row 5, a click on (2, 1) lands on screen cell (12, 6).
  click(c.left + col, c.top + row, mods);
}

void pumpUntilIdle() {
  Msg m;
  while (peekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // peekMessage() has removed the quit message, so it is posted again with its exit code for a
      // later loop to see.
      postQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    detail::Window* top = detail::topLevelOf(detail::win(m.wnd));
    // A message the dialog has handled must not be dispatched a second time.
    if (top && top->dialog && isDialogMessage(top->handle, &m)) continue;
    translateMessage(&m);
    dispatchMessage(&m);
  }
}

std::string screenText() {
  if (!detail::started()) return {};
  detail::Surface s;
  detail::compose(&s, nullptr);
  return s.text();
}

std::string screenTextOf(Rect cells) {
  if (!detail::started()) return {};
  detail::Surface s;
  detail::compose(&s, nullptr);
  std::string out;
  for (int y = cells.top; y < cells.bottom; ++y) {
    if (y > cells.top) out += '\n';
    for (int x = cells.left; x < cells.right; ++x) {
      // Cells off the grid and cells without a character both become blanks, so each row keeps
      // right - left characters.
      const detail::Cell* c = s.at(x, y);
      detail::appendUtf8(&out, c && c->ch ? c->ch : U' ');
    }
  }
  return out;
}

ScreenCell cellAt(int col, int row) {
  ScreenCell out;
  if (!detail::started()) return out;
  detail::Surface s;
  detail::compose(&s, nullptr);
  if (const detail::Cell* c = s.at(col, row)) {
    out.ch = c->ch ? c->ch : U' ';
    out.fg = c->fg;
    out.bg = c->bg;
    out.bold = c->attr & detail::ATTR_BOLD;
    out.underline = c->attr & detail::ATTR_UNDERLINE;
    out.focus = c->attr & detail::ATTR_FOCUS;
  }
  return out;
}

int beepCount() { return detail::started() ? detail::st().beeps : 0; }

bool waitCursorShown() { return detail::started() && detail::st().cursor == IDC_WAIT; }

bool caretAt(int* col, int* row) {
  if (!detail::started()) return false;
  detail::Surface s;
  detail::CursorState c;
  detail::compose(&s, &c);
  // A hidden caret leaves col and row untouched.
  if (!c.visible) return false;
  if (col) *col = c.col;
  if (row) *row = c.row;
  return true;
}

Program::Program(std::function<int()> main) : impl_(std::make_unique<Impl>()) {
  HeadlessBackend* b = hb();
  if (!b) {
    std::fprintf(stderr, "usr headless: start() before a Program\n");
    std::abort();
  }
  b->driver = impl_.get();
  Impl* d = impl_.get();
  // The thread goes on using d after the constructor returns; the destructor joins it before impl_
  // is freed.
  d->thread = std::thread([d, main] {
    {
      std::unique_lock<std::mutex> lock(d->m);
      d->cv.wait(lock, [&] { return d->programTurn; });
    }
    // Runs without the lock, because waitInput() locks the same mutex from inside main and would
    // deadlock.
    int code = main();
    std::unique_lock<std::mutex> lock(d->m);
    d->code = code;
    d->finished = true;
    d->programTurn = false;
    d->cv.notify_all();
  });
  // Stored before settle() hands out the first turn; until then the thread is held at its first
  // wait, so waitInput() finds the id in place.
  d->programId = d->thread.get_id();
  settle();
}

bool Program::settle() {
  Impl* d = impl_.get();
  std::unique_lock<std::mutex> lock(d->m);
  // An ended program gives no turn back, so waiting for one would last the whole limit.
  if (d->finished) return true;
  d->programTurn = true;
  d->cv.notify_all();
  // A safety net for a program that never waits; no test measures time with it.
  constexpr std::chrono::seconds PROGRAM_TURN_LIMIT{60};
  // After a timeout programTurn is still true and the program is still running.
  return d->cv.wait_for(lock, PROGRAM_TURN_LIMIT, [&] { return !d->programTurn; });
}

bool Program::finished() const { return impl_->finished; }

int Program::exitCode() const { return impl_->code; }

Program::~Program() {
  Impl* d = impl_.get();
  constexpr int QUIT_TRIES = 50;
  for (int i = 0; i < QUIT_TRIES && !d->finished; ++i) {
    // A quit for each try, since a program inside nested message loops may need one for each loop
    // it leaves.
    if (detail::started()) postQuitMessage(0);
    if (!settle()) break;
  }
  // Joining would block here, and a std::thread that is still joinable cannot be destroyed, so the
  // test run stops with a message.
  if (!d->finished) {
    std::fprintf(stderr, "usr headless: the program does not end\n");
    std::abort();
  }
  d->thread.join();
  // The program may have shut the layer down itself, hence the check; a driver left in place would
  // dangle.
  if (HeadlessBackend* b = hb()) b->driver = nullptr;
}

}  // namespace usr::headless
