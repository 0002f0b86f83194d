// The message queue: posted messages, input, paint and timers, in that order.
#include <algorithm>
#include <climits>

#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

// Messages are chosen on demand from several sources: fetch tries the posted list, then the quit
// flag, input, painting and timers, and the first source with a match wins. getMessage,
// peekMessage and waitMessage are loops around fetch that draw and poll or wait for input when it
// finds nothing. postCount ties them to posting: a post made while fetch runs changes the counter,
// so the loops look again or return instead of sleeping. A fetched message then goes through
// translateMessage, which may post a character, and dispatchMessage, which calls the timer or
// window procedure.
bool matches(const Msg& m, Wnd filter, unsigned first, unsigned last) {
  if (filter && m.wnd != filter && !isAncestorOrSelf(filter, m.wnd)) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// The oldest match is taken; messages passed over by the filter keep their place and order.
bool takePosted(Msg* msg, Wnd filter, unsigned first, unsigned last, bool remove) {
  auto& q = st().posted;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!matches(*it, filter, first, last)) continue;
    *msg = *it;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

bool takeTimer(Msg* msg, Wnd filter, unsigned first, unsigned last, bool remove) {
  UserState& s = st();
  uint32_t now = backend().now();
  Timer* best = nullptr;
  for (Timer& t : s.timers) {
    // The signed difference keeps the order right when the tick count wraps: with due 5 and now
    // 0xFFFFFFFB it is -10, so the timer is not due yet.
    if (static_cast<int32_t>(now - t.due) < 0) continue;
    Msg probe;
    probe.wnd = t.wnd;
    probe.message = WM_TIMER;
    if (!matches(probe, filter, first, last)) continue;
    // The timer that has been due longest goes first; on a tie the one earlier in the list stays.
    if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
  }
  if (!best) return false;
  *msg = Msg{};
  msg->wnd = best->wnd;
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  msg->lParam = reinterpret_cast<LParam>(best->proc);
  msg->time = now;
  // Counted from now, not from the old due time, so periods missed by a busy program give one
  // message and not a burst: due 100, elapse 50 and now 275 make the next due time 325.
  if (remove) best->due = now + best->elapse;
  return true;
}

bool fetch(Msg* msg, Wnd filter, unsigned first, unsigned last, bool remove) {
  UserState& s = st();
  if (takePosted(msg, filter, first, last, remove)) return true;
  // Quit waits until no posted message matches, but ignores the filter itself. Being a flag, it
  // gives one WM_QUIT however often it was set, with the last exit code.
  if (s.quit) {
    *msg = Msg{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WParam>(s.quitCode);
    if (remove) s.quit = false;
    return true;
  }
  if (takeInput(msg, filter, first, last, remove)) return true;
  // takePaint gets neither the message range nor remove, so the range is tested here and a peek
  // asks for painting just as a removal does.
  if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last))
    if (takePaint(msg, filter)) return true;
  return takeTimer(msg, filter, first, last, remove);
}

// Milliseconds until the next timer is due; -1 with no timer.
int nextTimerWait() {
  UserState& s = st();
  if (s.timers.empty()) return -1;
  uint32_t now = backend().now();
  int best = INT_MAX;
  for (const Timer& t : s.timers) {
    // An overdue timer leaves a negative rest, raised to 0 below so that it cannot be taken for
    // the -1 that means no timer.
    auto left = static_cast<int32_t>(t.due - now);
    best = std::min(best, std::max(0, left));
  }
  return best;
}

bool anythingPending() {
  Msg m;
  return fetch(&m, 0, 0, 0, false);
}

}  // namespace
}  // namespace detail

using namespace detail;

LResult sendMessage(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!w) return 0;
  return callProc(w, msg, wParam, lParam);
}

bool postMessage(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  // Wnd 0 is accepted, for a message to no window. Any other window must exist now, and
  // dispatchMessage checks again later.
  if (!started() || (wnd && !win(wnd))) return false;
  Msg m;
  m.wnd = wnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = backend().now();
  // The mouse is kept in cells and messages carry pixels, so this is the top left corner of its
  // cell.
  m.pt = Point{st().mouseCol * CELL_WIDTH, st().mouseRow * CELL_HEIGHT};
  st().posted.push_back(m);
  ++st().postCount;
  return true;
}

void postQuitMessage(int exitCode) {
  st().quit = true;
  st().quitCode = exitCode;
  // Counted like a post, so that a loop whose fetch led here looks again instead of waiting with
  // the flag set.
  ++st().postCount;
}

bool getMessage(Msg* msg, Wnd filter, unsigned first, unsigned last) {
  if (!started() || !msg) return false;
  for (;;) {
    uint32_t posted = st().postCount;
    // False on WM_QUIT is what ends a program's message loop.
    if (fetch(msg, filter, first, last, true)) return msg->message != WM_QUIT;
    // Input handled on the way (a menu's choice) may have posted a message.
    if (posted != st().postCount) continue;
    present(true);
    // The wait is bounded by the next timer, so the next turn's fetch finds it due.
    backend().waitInput(nextTimerWait());
  }
}

bool peekMessage(Msg* msg, Wnd filter, unsigned first, unsigned last, unsigned remove) {
  if (!started() || !msg) return false;
  bool take = (remove & PM_REMOVE) != 0;
  for (uint32_t posted = st().postCount;; posted = st().postCount) {
    if (fetch(msg, filter, first, last, take)) return true;
    if (posted == st().postCount) break;
  }
  UserState& s = st();
  uint32_t now = backend().now();
  // A long job that pumps by peeking still sees the keyboard.
  if (now - s.lastPoll >= 10 || backend().isHeadless()) {
    s.lastPoll = now;
    if (backend().waitInput(0) && fetch(msg, filter, first, last, take)) return true;
  }
  present(false);
  return false;
}

void waitMessage() {
  if (!started()) return;
  for (;;) {
    uint32_t posted = st().postCount;
    // A post made during the look also ends the wait, as the look may already have passed the
    // posted list.
    if (anythingPending() || posted != st().postCount) return;
    present(true);
    backend().waitInput(nextTimerWait());
  }
}

bool translateMessage(const Msg* msg) {
  if (!msg) return false;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
  unsigned c = keyChar(msg->lParam);
  if (!c) return false;
  Msg m = *msg;
  m.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  m.wParam = c;
  // The copy keeps the key's window, time and lParam. In the posted list it comes after what is
  // already there, but before further input.
  st().posted.push_back(m);
  ++st().postCount;
  return true;
}

LResult dispatchMessage(const Msg* msg) {
  if (!msg) return 0;
  UserState& s = st();
  s.messageTime = msg->time;
  // takeTimer put the procedure's address in lParam; such a timer bypasses the window procedure.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TimerProc>(msg->lParam);
    proc(msg->wnd, WM_TIMER, static_cast<unsigned>(msg->wParam), msg->time);
    return 0;
  }
  Window* w = win(msg->wnd);
  if (!w) return 0;
  LResult r = callProc(w, msg->message, msg->wParam, msg->lParam);
  // A window that does not paint when asked is taken as painted.
  if (msg->message == WM_PAINT)
    if ((w = win(msg->wnd)) && w->hasUpdate) validateRect(msg->wnd, nullptr);
  return r;
}

uint32_t getTickCount() { return started() ? backend().now() : 0; }

uint32_t getMessageTime() { return st().messageTime; }

unsigned setTimer(Wnd wnd, unsigned id, unsigned elapse, TimerProc proc) {
  if (!started() || (wnd && !win(wnd))) return 0;
  UserState& s = st();
  // With a period of 0 the timer would be due again in the tick it fired.
  if (elapse == 0) elapse = 1;
  if (!wnd) {
    // Task timers get an id of their own.
    for (id = 1;; ++id) {
      // The lowest free id is taken, whatever id was passed: with 1 and 3 in use the new timer
      // gets 2.
      bool taken = std::any_of(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return !t.wnd && t.id == id; });
      if (!taken) break;
    }
  }
  if (id == 0) return 0;
  for (Timer& t : s.timers) {
    // The same window and id restart the existing timer, so a pair occurs once in the list and
    // killTimer can stop at its first match.
    if (t.wnd == wnd && t.id == id) {
      t.elapse = elapse;
      t.due = backend().now() + elapse;
      t.proc = proc;
      return id;
    }
  }
  s.timers.push_back(Timer{wnd, id, elapse, backend().now() + elapse, proc});
  return id;
}

bool killTimer(Wnd wnd, unsigned id) {
  auto& t = st().timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.wnd == wnd && x.id == id; });
  if (it == t.end()) return false;
  t.erase(it);
  return true;
}

}  // namespace usr
