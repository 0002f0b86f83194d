// The terminal back end, on ncursesw: keys (with Alt, Ctrl and Shift where
// the terminal tells them), the mouse, colours or monochrome, resizing, and
// the terminal given back at exit and when a crash signal ends the program.
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/user/backend.h"
#include "platform/user/keys.h"

// Must stand before the curses header, which declares the wide-character calls used below
// (wget_wch, setcchar, mvadd_wch) only when it is set.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace usr::detail {
namespace {

bool g_cursesOn = false;  // the one terminal of the process, for the signal handlers

// Reached from the destructor, from atexit and from the signal handler. The flag is cleared first,
// so whichever comes first does the work and later calls return at once. The mouse reports are
// switched off before endwin() leaves the curses screen; otherwise the shell would receive them as
// typed text.
void restoreTerminal() {
  if (!g_cursesOn) return;
  g_cursesOn = false;
  std::fputs("\033[?1002l\033[?1000l", stdout);
  std::fflush(stdout);
  endwin();
}

// Gives the terminal back, then raises the same signal again under its default action, so the
// parent process still sees the program end by that signal.
void onCrash(int sig) {
  restoreTerminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

constexpr std::array<int, 9> CRASH_SIGNALS = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
                                              SIGTERM, SIGHUP,  SIGINT, SIGQUIT};

// The sixteen colours of a PC display.
constexpr std::array<ColorRef, 16> PALETTE = {
    rgb(0, 0, 0),     rgb(128, 0, 0),     rgb(0, 128, 0),     rgb(128, 128, 0),  rgb(0, 0, 128), rgb(128, 0, 128),
    rgb(0, 128, 128), rgb(192, 192, 192), rgb(128, 128, 128), rgb(255, 0, 0),    rgb(0, 255, 0), rgb(255, 255, 0),
    rgb(0, 0, 255),   rgb(255, 0, 255),   rgb(0, 255, 255),   rgb(255, 255, 255)};

// Picks the palette entry with the smallest squared distance in red, green and blue among the
// first count entries; on a tie the lower index stays. For rgb(200, 0, 0), entry 1 is 72 * 72 =
// 5184 away and entry 9 is 55 * 55 = 3025 away, so the result is 9.
int nearest(ColorRef c, int count) {
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < count; ++i) {
    long dr = static_cast<long>(redOf(c)) - redOf(PALETTE[static_cast<size_t>(i)]);
    long dg = static_cast<long>(greenOf(c)) - greenOf(PALETTE[static_cast<size_t>(i)]);
    long db = static_cast<long>(blueOf(c)) - blueOf(PALETTE[static_cast<size_t>(i)]);
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// Curses numbers its colours red = 1, blue = 4; the PC red = 4, blue = 1.
int cursesColour(int pc) {
  static constexpr std::array<int, 8> map = {COLOR_BLACK, COLOR_RED,     COLOR_GREEN, COLOR_YELLOW,
                                             COLOR_BLUE,  COLOR_MAGENTA, COLOR_CYAN,  COLOR_WHITE};
  // The low three bits choose the base colour; palette entries 8 to 15 land on the bright half, 8
  // higher.
  return map[static_cast<size_t>(pc & 7)] + (pc >= 8 ? 8 : 0);
}

// Brightness from 0 to 255, with green weighing most: white gives 2550 / 10 = 255, pure green 153.
unsigned luma(ColorRef c) { return (redOf(c) * 3 + greenOf(c) * 6 + blueOf(c)) / 10; }

// Turns curses input into queued InputEvents and paints a Surface on the terminal. open() has to
// succeed before the other calls are of use, since it starts curses and settles utf8_, colour_ and
// colourCount_, which present() then relies on.
class TerminalBackend : public Backend {
 public:
  bool open();
  ~TerminalBackend() override { restoreTerminal(); }
  // A terminal that tells no size: the usual 80 by 24.
  static constexpr int DEFAULT_COLS = 80, DEFAULT_ROWS = 24;
  int columns() const override { return COLS > 0 ? COLS : DEFAULT_COLS; }
  int rows() const override { return LINES > 0 ? LINES : DEFAULT_ROWS; }
  bool waitInput(int timeoutMs) override;
  void present(const Surface& screen, const CursorState& cursor) override;
  void beep() override { ::beep(); }
  uint32_t now() override {
    using namespace std::chrono;
    // Cut to 32 bits, the count wraps after about 49.7 days. Differences taken in unsigned
    // arithmetic, as for the double click, stay right across the wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  bool isHeadless() const override { return false; }

 private:
  bool readOne(bool wait, int timeoutMs);
  void cursesKey(wint_t ch);
  bool afterEscape(wint_t* ch);
  void characterKey(wint_t ch, unsigned mods);
  void key(unsigned vk, uint8_t ch, unsigned mods);
  void mouseEvent();
  void extendedKey(int code);
  attr_t attrsFor(const Cell& c, short* pair);

  bool utf8_ = true;
  bool colour_ = false;
  // Either 8 or 16; with 8, attrsFor() folds the bright colours onto the dark ones.
  int colourCount_ = 8;
  // Curses colour pairs already set up, keyed by foreground * 16 + background.
  std::map<int, short> pairs_;
  // Starts at 1 because pair 0 is the terminal's own default colours.
  short nextPair_ = 1;
  uint32_t lastPress_ = 0;
  // The cell of the last left press; -1 matches no cell, so the first press cannot count as a
  // double click.
  int lastCol_ = -1, lastRow_ = -1;
};

// Returns false without touching the terminal when input or output is redirected. The order
// matters: the locale and ESCDELAY have to be set before initscr() reads them, and the exit and
// signal handlers go in once there is a curses screen to undo.
bool TerminalBackend::open() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  std::setlocale(LC_ALL, "");
  // Curses waits this many milliseconds to tell a lone Escape from a key sequence. The last
  // argument 0 keeps a value the user has already set.
  setenv("ESCDELAY", "25", 0);
  if (!initscr()) return false;
  g_cursesOn = true;
  std::atexit(restoreTerminal);
  for (int sig : CRASH_SIGNALS) std::signal(sig, onCrash);
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  cbreak();
  noecho();
  // Leaves Return as '\r' on input; characterKey() takes '\n' as the same key.
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  curs_set(0);
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  // Stops curses from holding presses back to join them into clicks. Presses and releases arrive
  // one by one, and mouseEvent() does its own double-click timing.
  mouseinterval(0);
  // Motion while a button is held, for dragging.
  std::fputs("\033[?1002h", stdout);
  std::fflush(stdout);
  // NO_COLOR set to anything but an empty string selects monochrome.
  const char* noColor = std::getenv("NO_COLOR");
  colour_ = has_colors() && !(noColor && *noColor);
  if (colour_) {
    start_color();
    // COLORS has its value only after start_color(). A terminal with a count between 8 and 16 is
    // treated as having 8.
    colourCount_ = COLORS >= 16 ? 16 : 8;
  }
  return true;
}

void TerminalBackend::key(unsigned vk, uint8_t ch, unsigned mods) {
  InputEvent e;
  e.kind = InputEvent::KEY;
  e.vk = vk;
  e.ch = ch;
  e.mods = mods;
  queueInput(e);
}

// Handles keys that curses knows only by terminfo name, such as "kUP5": a prefix for the key and a
// number for the modifiers. A name that is not in the table queues nothing.
void TerminalBackend::extendedKey(int code) {
  const char* name = keyname(code);
  if (!name) return;
  static constexpr struct {
    const char* prefix;
    unsigned vk;
  } names[] = {{"kUP", VK_UP},   {"kDN", VK_DOWN},  {"kLFT", VK_LEFT},  {"kRIT", VK_RIGHT}, {"kHOM", VK_HOME},
               {"kEND", VK_END}, {"kNXT", VK_NEXT}, {"kPRV", VK_PRIOR}, {"kDC", VK_DELETE}, {"kIC", VK_INSERT}};
  for (const auto& n : names) {
    size_t len = std::strlen(n.prefix);
    if (std::strncmp(name, n.prefix, len) != 0) continue;
    int m = name[len] ? std::atoi(name + len) : 1;
    unsigned mods = 0;
    if (m >= 2) {
      // The number is one more than a bit set of Shift 1, Alt 2 and Control 4. "kLFT6" gives 6 - 1
      // = 5, so Left with Shift and Control.
      int bits = m - 1;
      if (bits & 1) mods |= MOD_SHIFT;
      if (bits & 2) mods |= MOD_ALT;
      if (bits & 4) mods |= MOD_CONTROL;
    }
    key(n.vk, 0, mods);
    return;
  }
}

// One curses report can carry several state bits, so the tests below are separate ifs and may
// queue more than one event. Presses are looked at before releases, to keep the pair in order.
void TerminalBackend::mouseEvent() {
  MEVENT ev;
  if (getmouse(&ev) != OK) return;
  unsigned mods = 0;
  if (ev.bstate & BUTTON_SHIFT) mods |= MOD_SHIFT;
  if (ev.bstate & BUTTON_CTRL) mods |= MOD_CONTROL;
  if (ev.bstate & BUTTON_ALT) mods |= MOD_ALT;
  auto send = [&](InputEvent::Kind k, int button, int delta = 0) {
    InputEvent e;
    e.kind = k;
    e.col = ev.x;
    e.row = ev.y;
    e.mods = mods;
    e.button = button;
    e.delta = delta;
    queueInput(e);
  };
  auto press = [&](int button) {
    uint32_t t = now();
    constexpr uint32_t DOUBLE_CLICK_MS = 400;
    // A second left press in the same cell within 400 ms is a double click.
    bool dbl = button == 0 && ev.x == lastCol_ && ev.y == lastRow_ && t - lastPress_ < DOUBLE_CLICK_MS;
    send(dbl ? InputEvent::MOUSE_DOUBLE : InputEvent::MOUSE_DOWN, button);
    // Zero after a double click makes the next press start afresh: presses at 1000, 1300 and 1500
    // ms give down, double, down, because 1500 - 0 is over the limit.
    lastPress_ = dbl ? 0 : t;
    lastCol_ = ev.x;
    lastRow_ = ev.y;
  };
  if (ev.bstate & BUTTON1_PRESSED) press(0);
  if (ev.bstate & BUTTON1_RELEASED) send(InputEvent::MOUSE_UP, 0);
  // A click reported as one event is split into the press and release that the receivers expect.
  if (ev.bstate & BUTTON1_CLICKED) {
    press(0);
    send(InputEvent::MOUSE_UP, 0);
  }
  if (ev.bstate & BUTTON1_DOUBLE_CLICKED) {
    send(InputEvent::MOUSE_DOUBLE, 0);
    send(InputEvent::MOUSE_UP, 0);
  }
  // Curses button 3 is the right one and travels as button 1; the left one is 0.
  if (ev.bstate & BUTTON3_PRESSED) send(InputEvent::MOUSE_DOWN, 1);
  if (ev.bstate & BUTTON3_RELEASED) send(InputEvent::MOUSE_UP, 1);
  // Terminals report the wheel as buttons 4 (up, delta 1) and 5 (down, delta -1).
  if (ev.bstate & BUTTON4_PRESSED) send(InputEvent::WHEEL, 0, 1);
#ifdef BUTTON5_PRESSED
  if (ev.bstate & BUTTON5_PRESSED) send(InputEvent::WHEEL, 0, -1);
#endif
  // A left press or release that also carries the position bit has been sent above and must not
  // count as a move too.
  if ((ev.bstate & REPORT_MOUSE_POSITION) && !(ev.bstate & (BUTTON1_PRESSED | BUTTON1_RELEASED)))
    send(InputEvent::MOUSE_MOVE, 0);
}

constexpr wint_t CH_ESCAPE = CHAR_ESCAPE, CH_BACKSPACE = CHAR_BACKSPACE, CH_DELETE = CHAR_DELETE;
constexpr int FUNCTION_KEYS = 12;  // F13 to F24 are Shift with F1 to F12

// The keys curses names, as the PC's virtual keys.
struct CursesKey {
  int code;
  unsigned vk;
  // The character byte that goes into the event, or 0 for a key without one.
  uint8_t ch;
  unsigned mods;
};
// Curses has no plain names for Shift+Up and Shift+Down: they arrive as its scroll keys KEY_SR and
// KEY_SF.
constexpr CursesKey CURSES_KEYS[] = {
    {KEY_UP, VK_UP, 0, 0},
    {KEY_DOWN, VK_DOWN, 0, 0},
    {KEY_LEFT, VK_LEFT, 0, 0},
    {KEY_RIGHT, VK_RIGHT, 0, 0},
    {KEY_SR, VK_UP, 0, MOD_SHIFT},
    {KEY_SF, VK_DOWN, 0, MOD_SHIFT},
    {KEY_SLEFT, VK_LEFT, 0, MOD_SHIFT},
    {KEY_SRIGHT, VK_RIGHT, 0, MOD_SHIFT},
    {KEY_HOME, VK_HOME, 0, 0},
    {KEY_END, VK_END, 0, 0},
    {KEY_SHOME, VK_HOME, 0, MOD_SHIFT},
    {KEY_SEND, VK_END, 0, MOD_SHIFT},
    {KEY_PPAGE, VK_PRIOR, 0, 0},
    {KEY_NPAGE, VK_NEXT, 0, 0},
    {KEY_DC, VK_DELETE, 0, 0},
    {KEY_IC, VK_INSERT, 0, 0},
    {KEY_BACKSPACE, VK_BACK, CH_BACKSPACE, 0},
    {KEY_ENTER, VK_RETURN, '\r', 0},
    {KEY_BTAB, VK_TAB, 0, MOD_SHIFT},
};

// Takes the special codes in turn: mouse, resize, the table, function keys, and last the extended
// keys. A code that fits none of them is dropped.
void TerminalBackend::cursesKey(wint_t ch) {
  if (ch == KEY_MOUSE) {
    mouseEvent();
    return;
  }
  if (ch == KEY_RESIZE) {
    // The event carries no size; curses has updated COLS and LINES by now, and columns() and
    // rows() read those.
    InputEvent e;
    e.kind = InputEvent::RESIZE;
    queueInput(e);
    return;
  }
  for (const CursesKey& k : CURSES_KEYS) {
    if (static_cast<wint_t>(k.code) != ch) continue;
    key(k.vk, k.ch, k.mods);
    return;
  }
  wint_t f1 = KEY_F(1);
  if (ch >= f1 && ch < f1 + 2 * FUNCTION_KEYS) {
    // Counts from F1 as 0: F13 gives n = 12, so 12 % 12 = 0 is F1 again, with Shift.
    unsigned n = ch - f1;
    key(VK_F1 + n % FUNCTION_KEYS, 0, n >= FUNCTION_KEYS ? MOD_SHIFT : 0);
  } else if (ch > KEY_MAX) {
    // Codes above KEY_MAX are handed out at run time, so no constant can be compared and the name
    // has to decide.
    extendedKey(static_cast<int>(ch));
  }
}

// After an Escape: Escape alone, or Alt with the key that follows at once.
// True when the keys are queued; else *ch is the character Alt goes with.
bool TerminalBackend::afterEscape(wint_t* ch) {
  // No waiting here: a character that belongs to the Escape comes in the same burst. This leaves
  // the window's timeout at 0, which is why readOne() sets it anew on each call.
  wtimeout(stdscr, 0);
  wint_t next = 0;
  int r = wget_wch(stdscr, &next);
  if (r == ERR) {
    key(VK_ESCAPE, CH_ESCAPE, 0);
    return true;
  }
  // Escape and then a key of its own (a function key, another Escape)
  // are two keys; Escape and then a character is Alt with it.
  if (r == KEY_CODE_YES || next == CH_ESCAPE) {
    key(VK_ESCAPE, CH_ESCAPE, 0);
    // Puts the second key back so that the next readOne() handles it in full. Key codes and
    // characters need different calls, or a code would come back as a character.
    if (r == KEY_CODE_YES)
      ungetch(static_cast<int>(next));
    else
      unget_wch(static_cast<wchar_t>(next));
    return true;
  }
  *ch = next;
  return false;
}

void TerminalBackend::characterKey(wint_t ch, unsigned mods) {
  if (ch == '\t') return key(VK_TAB, '\t', mods);
  if (ch == '\r' || ch == '\n') return key(VK_RETURN, '\r', mods);
  if (ch == CH_DELETE || ch == CH_BACKSPACE) return key(VK_BACK, CH_BACKSPACE, mods);
  if (ch == CH_ESCAPE) return key(VK_ESCAPE, CH_ESCAPE, mods);
  // Control characters: Ctrl with the letter (Ctrl+Space gives 0).
  if (ch == 0) return key(VK_SPACE, ' ', mods | MOD_CONTROL);
  // Code 3 gives 'A' + 3 - 1 = 'C' with Control, and the byte stays 3.
  if (ch < ' ') return key('A' + ch - 1, static_cast<uint8_t>(ch), mods | MOD_CONTROL);
  int ansi = unicodeToAnsi(static_cast<char32_t>(ch));
  // A character without an ANSI code cannot be held in the event's byte, so the key is dropped.
  if (ansi < 0) return;
  // Stands for keys that are no letter, digit or space; the receiver tells them apart by the
  // character byte.
  unsigned vk = VK_OEM;
  // Both cases of a letter share the capital's code; a capital adds Shift.
  if (ch >= 'a' && ch <= 'z')
    vk = ch - 'a' + 'A';
  else if (ch >= 'A' && ch <= 'Z')
    vk = ch, mods |= MOD_SHIFT;
  else if (ch >= '0' && ch <= '9')
    vk = ch;
  else if (ch == ' ')
    vk = VK_SPACE;
  key(vk, static_cast<uint8_t>(ansi), mods);
}

// Reads one key, mouse report or Alt combination and queues what it means. False means that
// nothing came in time; true does not promise an event, since an unknown key is read and dropped.
bool TerminalBackend::readOne(bool wait, int timeoutMs) {
  wtimeout(stdscr, wait ? timeoutMs : 0);
  wint_t ch = 0;
  int r = wget_wch(stdscr, &ch);
  if (r == ERR) return false;
  if (r == KEY_CODE_YES) {
    cursesKey(ch);
    return true;
  }
  unsigned mods = 0;
  if (ch == CH_ESCAPE) {
    if (afterEscape(&ch)) return true;
    mods |= MOD_ALT;
  }
  characterKey(ch, mods);
  return true;
}

// A timeout of 0 polls and a negative one waits without limit. Only the first read may wait; the
// loop then empties what has already arrived, so a burst is queued in one call.
bool TerminalBackend::waitInput(int timeoutMs) {
  if (!readOne(timeoutMs != 0, timeoutMs < 0 ? -1 : timeoutMs)) return false;
  while (readOne(false, 0)) {
  }
  return true;
}

// Works out the curses attributes of a cell and stores its colour pair in *pair, which stays 0,
// the default colours, in monochrome or when no pair is left.
attr_t TerminalBackend::attrsFor(const Cell& c, short* pair) {
  attr_t a = A_NORMAL;
  if (c.attr & ATTR_BOLD) a |= A_BOLD;
  if (c.attr & ATTR_UNDERLINE) a |= A_UNDERLINE;
  if (c.attr & ATTR_FOCUS) a |= A_UNDERLINE | A_BOLD;
  *pair = 0;
  if (!colour_) {
    // Monochrome: dark backgrounds show reversed, grey text dim.
    bool darkBg = luma(c.bg) < 128;
    if (darkBg) a |= A_REVERSE;
    // Dim under bold reads as plain on most terminals: grey (disabled)
    // text drops the bold so that it shows.
    constexpr int GREY_FIRST = 100, GREY_LAST = 200;  // the lumas of grey text
    if (!darkBg && luma(c.fg) > GREY_FIRST && luma(c.fg) < GREY_LAST) a = (a & ~A_BOLD) | A_DIM;
    return a;
  }
  int fg = nearest(c.fg, 16), bg = nearest(c.bg, 16);
  if (colourCount_ < 16) {
    // With eight colours, bold stands for brightness: yellow 11 becomes 3 with bold. Dark grey 8
    // becomes light grey 7 without added bold, as 0 would be black.
    if (fg >= 8) {
      if (fg != 8) a |= A_BOLD;
      fg = fg == 8 ? 7 : fg - 8;
    }
    constexpr int BRIGHT_WHITE = 15;
    if (bg >= 8) bg = bg == 8 ? 0 : (bg == BRIGHT_WHITE ? 7 : bg - 8);
    // Folding can make both colours equal, as with bright red 9 on dark red 1. The text then turns
    // black, or light grey on black, so that it can still be read.
    if (fg == bg) fg = bg == 0 ? 7 : 0;
  }
  int key = fg * 16 + bg;
  auto it = pairs_.find(key);
  if (it == pairs_.end()) {
    // Curses has a limited number of pairs; past it, new combinations show in the default colours.
    if (nextPair_ >= COLOR_PAIRS) return a;
    init_pair(nextPair_, static_cast<short>(cursesColour(fg)), static_cast<short>(cursesColour(bg)));
    it = pairs_.emplace(key, nextPair_++).first;
  }
  *pair = it->second;
  return a;
}

// Draws the part of the surface that fits the terminal, then the wait mark, then places the
// cursor. The cursor comes last because each mvadd_wch() moves it.
void TerminalBackend::present(const Surface& screen, const CursorState& cursor) {
  int rows = std::min(screen.height(), LINES), cols = std::min(screen.width(), COLS);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      // The bottom-right cell too: without scrolling, curses writes it
      // without moving the screen (and answers an error, which is no harm).
      const Cell* c = screen.at(x, y);
      short pair;
      attr_t a = attrsFor(*c, &pair);
      wchar_t wc[2] = {0, 0};
      char32_t ch = c->ch ? c->ch : U' ';
      wc[0] = utf8_ ? static_cast<wchar_t>(ch) : static_cast<wchar_t>(asciiFallback(ch));
      cchar_t cc;
      setcchar(&cc, wc, a, pair, nullptr);
      mvadd_wch(y, x, &cc);
    }
  }
  // The mark sits one cell left of the bottom-right corner, hence the need for two columns.
  if (cursor.wait && rows > 0 && cols > 1) {
    wchar_t wc[2] = {utf8_ ? static_cast<wchar_t>(U'⧗') : L'*', 0};
    cchar_t cc;
    setcchar(&cc, wc, A_REVERSE, 0, nullptr);
    mvadd_wch(rows - 1, cols - 2, &cc);
  }
  if (cursor.visible && cursor.row < rows && cursor.col < cols) {
    curs_set(1);
    wmove(stdscr, cursor.row, cursor.col);
  } else {
    curs_set(0);
  }
  // Curses compares with what it last showed and sends the differences, so repainting each cell
  // above costs little output.
  wrefresh(stdscr);
}

}  // namespace

// Null when there is no terminal to use. The half-made object is then destroyed, and its
// restoreTerminal() does nothing because g_cursesOn was not set.
std::unique_ptr<Backend> makeTerminalBackend() {
  auto b = std::make_unique<TerminalBackend>();
  if (!b->open()) return nullptr;
  return b;
}

}  // namespace usr::detail
