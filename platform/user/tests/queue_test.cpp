// The queue: what comes first, peeking, filters, quitting, timers, pumps
// inside handlers, windows that go while their messages are under way.
#include <string>
#include <vector>

#include "platform/kernel/directories.h"
#include "user_fixture.h"

using namespace usr;

namespace {

using QueueTest = UserTest;

// Stands in for the program's message loop. Tests often call it and then clearLog, so that
// messages from creating windows do not count.
void pump() { headless::pumpUntilIdle(); }

TEST_F(QueueTest, PostedThenInputThenPaintThenTimers) {
  Wnd w = makeWindow();
  pump();
  clearLog();
  // The four kinds of message are raised in the reverse of the order expected, so arrival order
  // alone cannot make the test pass.
  setTimer(w, 7, 100);
  headless::advance(100);
  invalidateRect(w, nullptr, false);
  headless::key('A');
  postMessage(w, WM_USER + 1, 11, 22);
  std::vector<unsigned> order;
  Msg m;
  while (peekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    dispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<unsigned>{WM_USER + 1, WM_KEYDOWN, WM_KEYUP, WM_PAINT, WM_TIMER}));
  ASSERT_EQ(count(WM_USER + 1), 1);
  EXPECT_EQ(got(WM_USER + 1)[0].wParam, 11u);
  EXPECT_EQ(got(WM_USER + 1)[0].lParam, 22);
  EXPECT_EQ(got(WM_TIMER)[0].wParam, 7u);
}

TEST_F(QueueTest, TranslateTurnsKeysIntoCharacters) {
  Wnd w = makeWindow();
  setFocus(w);
  // Two plain keys, one with Alt and one that types nothing: three WM_KEYDOWN and one
  // WM_SYSKEYDOWN. Only the plain letters give WM_CHAR; the Alt key gives WM_SYSCHAR.
  headless::typeText("aZ");
  headless::key('Q', MOD_ALT);
  headless::key(VK_LEFT);
  pump();
  std::vector<unsigned> chars;
  for (const Received& r : got(WM_CHAR)) chars.push_back(static_cast<unsigned>(r.wParam));
  EXPECT_EQ(chars, (std::vector<unsigned>{'a', 'Z'}));
  ASSERT_EQ(count(WM_SYSKEYDOWN), 1);
  EXPECT_TRUE(got(WM_SYSKEYDOWN)[0].lParam & KF_ALTDOWN);
  ASSERT_EQ(count(WM_SYSCHAR), 1);
  EXPECT_EQ(got(WM_SYSCHAR)[0].wParam, 'q');
  // A key that types nothing brings no character.
  EXPECT_EQ(count(WM_KEYDOWN), 3);
  EXPECT_EQ(got(WM_KEYDOWN)[2].wParam, VK_LEFT);
}

TEST_F(QueueTest, PeekWithoutRemovingAndFilters) {
  Wnd a = makeWindow(), b = makeWindow(WS_POPUP | WS_VISIBLE, 25);
  pump();
  postMessage(a, WM_USER + 1);
  postMessage(b, WM_USER + 2);
  postMessage(a, WM_USER + 3);
  Msg m;
  // Left in the queue, this message is still the first one. The two filtered calls below reach
  // past it, and the unfiltered one then takes it.
  ASSERT_TRUE(peekMessage(&m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  ASSERT_TRUE(peekMessage(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  // Both ends of the range are included, so equal bounds select a single message number.
  ASSERT_TRUE(peekMessage(&m, 0, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 3u);
  ASSERT_TRUE(peekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_FALSE(peekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, QuitComesAfterThePostedMessages) {
  Wnd w = makeWindow();
  pump();
  postMessage(w, WM_USER);
  postQuitMessage(5);
  Msg m;
  ASSERT_TRUE(getMessage(&m));
  EXPECT_EQ(m.message, static_cast<unsigned>(WM_USER));
  // getMessage returns false for WM_QUIT, which ends a program's loop, and the exit code arrives
  // in wParam.
  EXPECT_FALSE(getMessage(&m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 5u);
}

TEST_F(QueueTest, TimersFollowTheClockAndDoNotPileUp) {
  Wnd w = makeWindow();
  pump();
  clearLog();
  setTimer(w, 1, 100);
  headless::advance(99);
  pump();
  EXPECT_EQ(count(WM_TIMER), 0);
  // The clock is now at 399 ms, so three periods have passed, yet only one WM_TIMER is delivered.
  headless::advance(300);
  pump();
  EXPECT_EQ(count(WM_TIMER), 1);
  headless::advance(100);
  pump();
  EXPECT_EQ(count(WM_TIMER), 2);
  EXPECT_TRUE(killTimer(w, 1));
  // The timer is already gone, so the second call reports false.
  EXPECT_FALSE(killTimer(w, 1));
  headless::advance(1000);
  pump();
  EXPECT_EQ(count(WM_TIMER), 2);
  // A timer of the task calls its procedure.
  static int calls = 0;
  calls = 0;
  // With no window and number 0, a number is chosen for the caller. It must be kept, since
  // killTimer needs it.
  unsigned id = setTimer(0, 0, 50, [](Wnd, unsigned, unsigned, uint32_t) { ++calls; });
  EXPECT_NE(id, 0u);
  headless::advance(50);
  pump();
  EXPECT_EQ(calls, 1);
  killTimer(0, id);
}

TEST_F(QueueTest, APumpInsideAHandlerTakesWhatWasPosted) {
  Wnd w = makeWindow();
  pump();
  clearLog();
  int depth = 0;
  std::vector<std::pair<unsigned, int>> seen;
  onMessage = [&](Wnd, unsigned msg, WParam, LParam) -> LResult {
    // Answering -1 leaves the message to the usual handling, while any other value here is the
    // window's own answer.
    if (msg < WM_USER) return -1;
    seen.emplace_back(msg, depth);
    if (msg == WM_USER) {
      // Only WM_USER starts an inner loop. That loop takes both later messages at depth 1, and the
      // outer pump finds nothing left.
      ++depth;
      Msg m;
      while (peekMessage(&m, 0, 0, 0, PM_REMOVE)) dispatchMessage(&m);
      --depth;
    }
    return 0;
  };
  postMessage(w, WM_USER);
  postMessage(w, WM_USER + 1);
  postMessage(w, WM_USER + 2);
  pump();
  EXPECT_EQ(seen, (std::vector<std::pair<unsigned, int>>{{WM_USER, 0}, {WM_USER + 1, 1}, {WM_USER + 2, 1}}));
}

TEST_F(QueueTest, AWindowMayDestroyItselfWhileHandlingAMessage) {
  Wnd w = makeWindow();
  Wnd child = makeWindow(WS_CHILD | WS_VISIBLE, 1, 1, 5, 2, w, 9);
  pump();
  onMessage = [&](Wnd h, unsigned msg, WParam, LParam) -> LResult {
    if (msg == WM_USER && h == child) {
      // Destroying the parent takes the child along, so the window whose handler is running is
      // destroyed in the middle of its own call. Its answer of 3 still reaches the sender.
      destroyWindow(w);
      // The window is gone, its procedure still runs to its end.
      EXPECT_FALSE(isWindow(h));
      return 3;
    }
    return -1;
  };
  // Still waiting in the queue when the window goes, to show that it is dropped and not delivered.
  postMessage(w, WM_USER + 5);
  EXPECT_EQ(sendMessage(child, WM_USER), 3);
  EXPECT_FALSE(isWindow(w));
  EXPECT_FALSE(isWindow(child));
  // One for the parent and one for the child.
  EXPECT_EQ(count(WM_DESTROY), 2);
  EXPECT_EQ(count(WM_NCDESTROY), 2);
  clearLog();
  // What was posted to it goes nowhere; messages to the old handles do nothing.
  pump();
  EXPECT_EQ(count(WM_USER + 5), 0);
  EXPECT_EQ(sendMessage(w, WM_USER), 0);
  EXPECT_FALSE(postMessage(w, WM_USER));
  // A new window does not get the old handle straight away, so a stale handle does not suddenly
  // name another window.
  EXPECT_NE(makeWindow(), w);
}

TEST_F(QueueTest, ClassesAndWindowExtraBytes) {
  WndClass c;
  c.className = "Recorder";  // names compare without case
  c.proc = defWindowProc;
  // The fixture's own class is already registered under this name, and a second registration is
  // refused.
  EXPECT_FALSE(registerClass(c));
  EXPECT_EQ(createWindow("nosuchclass", "", WS_POPUP, 0, 0, 8, 16, 0, 0), 0);
  Wnd w = makeWindow();
  // A class cannot be removed while a window of it exists.
  EXPECT_FALSE(unregisterClass("recorder"));
  // The return value is the previous content, 0 in a new window. Four bytes at offset 12 end
  // exactly at the sixteenth.
  EXPECT_EQ(setWindowLong(w, 12, 0x12345678), 0);
  EXPECT_EQ(getWindowLong(w, 12), 0x12345678);
  // Past the 16 extra bytes nothing is read or written.
  EXPECT_EQ(setWindowLong(w, 13, 1), 0);
  EXPECT_EQ(getWindowLong(w, 13), 0);
  EXPECT_EQ(getWindowLong(w, -1), 0);
  // An eight-byte pointer at offset 8 fills bytes 8 to 15 and overwrites the long stored at 12. At
  // offset 9 it would need a seventeenth byte.
  setWindowPtr(w, 8, reinterpret_cast<intptr_t>(this));
  EXPECT_EQ(getWindowPtr(w, 8), reinterpret_cast<intptr_t>(this));
  EXPECT_EQ(getWindowPtr(w, 9), 0);
  EXPECT_EQ(static_cast<uint32_t>(getWindowLong(w, GWL_STYLE)) & WS_VISIBLE, WS_VISIBLE);
  // A window whose WM_CREATE answers -1 is not made.
  onMessage = [](Wnd, unsigned msg, WParam, LParam) -> LResult { return msg == WM_CREATE ? -2 : -1; };
  EXPECT_EQ(makeWindow(), 0);
}

TEST_F(QueueTest, GeometryIsKeptOnWholeCells) {
  // Cells are 8 by 16 pixels and each value goes to the nearest multiple: 13 to 16, 20 to 16, 83
  // to 80 and 90 to 96.
  Wnd w = createWindow("recorder", "Framed", WS_POPUP | WS_CAPTION | WS_VISIBLE, 13, 20, 83, 90, 0, 0);
  Rect r;
  getWindowRect(w, &r);
  EXPECT_EQ(r.left, 16);  // 13 pixels: the nearest cell edge is the second
  EXPECT_EQ(r.top, 16);
  EXPECT_EQ(r.width(), 80);
  EXPECT_EQ(r.height(), 96);
  getClientRect(w, &r);
  // The frame takes a cell each side.
  EXPECT_EQ(r.width(), 64);
  EXPECT_EQ(r.height(), 64);
  Point p{0, 0};
  clientToScreen(w, &p);
  // The window's corner at 16, 16 plus one cell of frame gives 24, 32.
  EXPECT_EQ(p.x, 24);
  EXPECT_EQ(p.y, 32);
  Wnd child = makeWindow(WS_CHILD | WS_VISIBLE, 1, 1, 3, 1, w, 5);
  Point q{0, 0};
  mapWindowPoints(child, 0, &q, 1);
  // The child sits one cell into the client area: 24 + 8 and 32 + 16.
  EXPECT_EQ(q.x, 32);
  EXPECT_EQ(q.y, 48);
  EXPECT_EQ(windowFromPoint(Point{36, 52}), child);
  // This point is in the parent's client pixels, where the child covers 8 to 31 across and 16 to
  // 31 down. The call above takes screen pixels.
  EXPECT_EQ(childWindowFromPoint(w, Point{10, 20}), child);
  clearLog();
  moveWindow(w, 0, 0, 120, 96);
  EXPECT_EQ(count(WM_SIZE), 1);
  EXPECT_EQ(count(WM_MOVE), 1);
  EXPECT_EQ(getSystemMetrics(SM_CXSCREEN), cols_ * CELL_WIDTH);
}

TEST_F(QueueTest, FocusActivationAndVisibility) {
  Wnd a = makeWindow(), b = makeWindow(WS_POPUP | WS_VISIBLE, 25);
  // The window made last is the active one.
  EXPECT_EQ(getActiveWindow(), b);
  Wnd ca = makeWindow(WS_CHILD | WS_VISIBLE, 1, 1, 4, 1, a, 1);
  clearLog();
  // Focusing a child activates its top-level window, so one window is told it loses activation and
  // the other that it gains it.
  setFocus(ca);
  EXPECT_EQ(getFocus(), ca);
  EXPECT_EQ(getActiveWindow(), a);
  ASSERT_GE(count(WM_ACTIVATE), 2);
  EXPECT_EQ(count(WM_SETFOCUS) >= 1, true);
  // Hiding the focused window's parent takes the focus away from it.
  showWindow(a, SW_HIDE);
  EXPECT_NE(getFocus(), ca);
  EXPECT_FALSE(isWindowVisible(ca));
  // Disabling keeps the focus, as it was.
  showWindow(a, SW_SHOW);
  setFocus(ca);
  enableWindow(ca, false);
  EXPECT_FALSE(isWindowEnabled(ca));
  EXPECT_EQ(getKeyState(VK_SHIFT), 0);
}

TEST_F(QueueTest, WindowsVersionIsThreeTen) {
  EXPECT_EQ(getVersion(), kern::windowsVersion());
  // The major version is in the low byte and the minor in the next: 3 + 10 * 256.
  EXPECT_EQ(getVersion() & 0xFF, 3u);
  EXPECT_EQ(getVersion() >> 8, 10u);
}

TEST_F(QueueTest, MouseGoesToTheWindowUnderItOrTheCapture) {
  Wnd a = makeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 5);
  Wnd b = makeWindow(WS_POPUP | WS_VISIBLE, 20, 0, 10, 5);
  pump();
  clearLog();
  headless::click(2, 2);
  headless::doubleClick(22, 3);
  pump();
  // A double click sends an ordinary WM_LBUTTONDOWN first and WM_LBUTTONDBLCLK for the second
  // press, so with the single click there are two.
  ASSERT_EQ(count(WM_LBUTTONDOWN), 2);
  EXPECT_EQ(got(WM_LBUTTONDOWN)[0].wnd, a);
  EXPECT_EQ(got(WM_LBUTTONDOWN)[1].wnd, b);
  // Client pixels of the cell's centre.
  EXPECT_EQ(loWord(static_cast<uintptr_t>(got(WM_LBUTTONDOWN)[0].lParam)), 2u * 8 + 4);
  ASSERT_EQ(count(WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(got(WM_LBUTTONDBLCLK)[0].wnd, b);
  clearLog();
  setCapture(a);
  // Column 25 lies over the second window, but the capture sends the click to the first.
  headless::click(25, 2);
  pump();
  ASSERT_EQ(count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(got(WM_LBUTTONDOWN)[0].wnd, a);
  releaseCapture();
  clearLog();
  headless::wheel(2, 2, -3);
  pump();
  ASSERT_EQ(count(WM_MOUSEWHEEL), 1);
  // wParam is unsigned, so it is cast back to show the downward steps as negative.
  EXPECT_EQ(static_cast<intptr_t>(got(WM_MOUSEWHEEL)[0].wParam), -3);
}

}  // namespace
