// The help viewer: a plain-text help file in a window of its own, with an
// index of its topic headings ("# " lines).
#include "platform/user/help.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dosfile.h"
#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

// Shows one plain-text help file at a time in a popup window, with a list box over the text that
// serves as the index. winHelp() gets the window from openViewer(), which reads the file into
// HelpState, notes which lines are headings and fills the list in the same order; winHelp() then
// opens a topic or the index. The lines are cut into rows for the window's width, and scrolling,
// painting and topic jumps work on those rows, so they must be rebuilt when the width changes.
// Keys, clicks and scroll bar messages reach this state through helpProc().
constexpr const char* HELP_CLASS = "#helpview";
constexpr int32_t MAX_HELP_BYTES = 1 << 20;
constexpr int HELP_LEAST_COLS = 20;
constexpr int ID_INDEX = 100;
// The button bar on the top row, and the columns of its two buttons.
constexpr char BUTTON_BAR[] = " &Index    &Close (Esc)    \x18\x19 PgUp PgDn scroll";
// Counted without the '&' marks: "Index" covers columns 1 to 5 and "Close" starts at 10. A change
// to the bar's text needs a change here too.
constexpr int INDEX_FIRST_COL = 1, INDEX_LAST_COL = 5, CLOSE_FIRST_COL = 10, CLOSE_LAST_COL = 21;

// One row of the text as the window shows it: a piece of a line.
struct HelpRow {
  // An index into HelpState::lines; start and length count bytes within that line. A row holds no
  // text of its own, so it is valid only as long as lines stays unchanged.
  int line = 0;
  int start = 0;
  int length = 0;
  int column = 0;  // where the piece starts on the row
};

struct HelpState : ControlState {
  std::string file;
  std::vector<std::string> lines;
  // Kept in step with the index list: entry n of the list is topics[n], so a selection can be used
  // directly as a topic number.
  std::vector<int> topics;    // line numbers of the headings
  std::vector<HelpRow> rows;  // the lines wrapped to the window's width
  // The width that rows was built for; -1 matches no window, which forces the first wrap.
  int wrapWidth = -1;
  int top = 0;  // the first row shown
};

HelpState* helpOf(Window* w) { return controlOf<HelpState>(w); }

// Appends the file's lines with tabs expanded, carriage returns dropped and other control
// characters shown as dots. An empty file succeeds with no lines; a failed open, a size out of
// range or a short read gives false and adds nothing.
bool readHelp(const char* path, std::vector<std::string>* lines) {
  kern::DosHandle h = kern::dosOpen(path, kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_NONE);
  if (h == kern::DOS_INVALID_HANDLE) return false;
  int32_t size = kern::dosFileLength(h);
  if (size < 0 || size > MAX_HELP_BYTES) {
    kern::dosClose(h);
    return false;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  int32_t got = size ? kern::dosRead(h, bytes.data(), static_cast<uint32_t>(size)) : 0;
  kern::dosClose(h);
  if (got != size) return false;
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      lines->push_back(line);
      line.clear();
    } else if (c == '\r') {
      continue;
    } else if (c == '\t') {
      // A tab adds at least one blank, so at a tab stop it moves on to the next one.
      do line += ' ';
      while (line.size() % TAB_COLUMNS);
    } else {
      line += (static_cast<unsigned char>(c) < CHAR_FIRST_PRINTABLE) ? '.' : c;
    }
  }
  // Keeps a last line that has no newline; a file that ends in a newline gets no extra blank line.
  if (!line.empty()) lines->push_back(line);
  return true;
}

// The button bar takes one row of the client area. At least 1, so paging still moves in a tiny
// window.
int pageRows(Window* w) { return std::max(1, w->client.height() - 1); }

bool isHeading(const std::string& l) { return l.size() >= 2 && l[0] == '#' && l[1] == ' '; }

// The lines broken at blanks into rows of the window's width: headings
// from the first column, text one in, and a line's continuation as far in
// as the line itself begins (so list items keep their hanging indent).
void wrapRows(HelpState* h, int width) {
  h->rows.clear();
  h->wrapWidth = width;
  for (int n = 0; n < static_cast<int>(h->lines.size()); ++n) {
    const std::string& l = h->lines[static_cast<size_t>(n)];
    bool heading = isHeading(l);
    int from = heading ? 2 : 0, column = heading ? 0 : 1;
    int end = static_cast<int>(l.size());
    // Becomes the column where the line's first nonblank stands. For "  - item" column is 1 and
    // there are two leading blanks, so indent is 3 and continuation rows start at column 3.
    int indent = column;
    while (indent - column < end - from && l[static_cast<size_t>(from + indent - column)] == ' ') ++indent;
    // An empty line still needs a row, or the gaps between paragraphs would vanish.
    if (from >= end) h->rows.push_back(HelpRow{n, from, 0, column});
    while (from < end) {
      // At least one character for each row, so the loop advances however narrow the window is.
      int room = std::max(1, width - column);
      int take = std::min(room, end - from);
      if (from + take < end) {
        // Looks for a blank just after the piece, so a word that ends exactly at the edge stays
        // whole. At width 11 a text line has room for 10: "alpha beta gamma" has a blank at index
        // 10, which gives "alpha beta" and then "gamma".
        int cut = take;
        while (cut > 0 && l[static_cast<size_t>(from) + static_cast<size_t>(cut)] != ' ') --cut;
        // With no blank to break at, cut reaches 0 and the word is split at the edge.
        if (cut > 0) take = cut;
      }
      h->rows.push_back(HelpRow{n, from, take, column});
      from += take;
      while (from < end && l[static_cast<size_t>(from)] == ' ') ++from;
      // A deep indent in a narrow window would leave almost no room, so the continuation then
      // falls back to column 1.
      column = indent < width - 1 ? indent : 1;
    }
  }
}

int rowCount(const HelpState* h) { return static_cast<int>(h->rows.size()); }

// The first row of a line.
int rowOfLine(const HelpState* h, int line) {
  // Rows are in line order, so the first match is the line's first piece. A line past the end
  // gives the last row, and no rows at all give 0.
  for (int r = 0; r < rowCount(h); ++r)
    if (h->rows[static_cast<size_t>(r)].line >= line) return r;
  return std::max(0, rowCount(h) - 1);
}

// Scrolling stops when the last row shows; a topic opened goes to the top
// even when fewer rows than a page follow it.
void setTop(Window* w, HelpState* h, int top, bool topic = false) {
  if (h->wrapWidth != w->client.width()) wrapRows(h, w->client.width());
  int maxTop = std::max(0, rowCount(h) - pageRows(w));
  // With 30 rows and a page of 20, scrolling stops at row 10, but a topic at row 25 raises the
  // limit to 25 and shows at the top.
  if (topic) maxTop = std::max(maxTop, std::min(top, rowCount(h) - 1));
  h->top = std::clamp(top, 0, std::max(0, maxTop));
  // The range is stretched to h->top for such a topic, so that the position set next lies within
  // it.
  setScrollRange(w->handle, SB_VERT, 0, std::max(h->top, std::max(0, rowCount(h) - pageRows(w))), false);
  setScrollPos(w->handle, SB_VERT, h->top, true);
  invalidateAll(w, true);
}

void showIndex(Window* w, bool show) {
  Wnd list = getDlgItem(w->handle, ID_INDEX);
  showWindow(list, show ? SW_SHOW : SW_HIDE);
  // The focus decides who gets the keys: the list while it shows, otherwise the viewer, whose
  // scroll keys would not work if the hidden list kept it.
  setFocus(show ? list : w->handle);
  invalidateAll(w, true);
}

void openTopic(Window* w, HelpState* h, int topic) {
  // A number out of range, such as the -1 of a list without a selection, just closes the index.
  if (topic >= 0 && topic < static_cast<int>(h->topics.size())) {
    // rowOfLine() searches the rows, so they must fit the current width before it is called.
    if (h->wrapWidth != w->client.width()) wrapRows(h, w->client.width());
    setTop(w, h, rowOfLine(h, h->topics[static_cast<size_t>(topic)]), true);
  }
  showIndex(w, false);
}

void paint(Window* w, HelpState* h) {
  Surface& s = w->client;
  ColorRef fg = getSysColor(COLOR_WINDOWTEXT), bg = getSysColor(COLOR_WINDOW);
  s.fill(Cell{U' ', fg, bg, 0, 0});
  Rect clip{0, 0, s.width(), s.height()};
  // The button bar.
  ColorRef bfg = getSysColor(COLOR_BTNTEXT), bbg = getSysColor(COLOR_BTNFACE);
  for (int x = 0; x < s.width(); ++x) *s.at(x, 0) = Cell{U' ', bfg, bbg, 0, 0};
  putText(&s, clip, 0, 0, BUTTON_BAR, static_cast<int>(std::strlen(BUTTON_BAR)), bfg, bbg, 0, true);
  for (int row = 1; row < s.height(); ++row) {
    int r = h->top + row - 1;
    // The rows below the end of the text keep the blanks of the fill above.
    if (r >= rowCount(h)) break;
    const HelpRow& piece = h->rows[static_cast<size_t>(r)];
    const std::string& l = h->lines[static_cast<size_t>(piece.line)];
    putText(&s, clip, piece.column, row, l.c_str() + piece.start, piece.length, fg, bg, isHeading(l) ? ATTR_BOLD : 0,
            false);
  }
}

// The index list fills the window below the button bar.
// A new width wraps the text again; the line at the top stays there.
LResult onSize(Wnd wnd, Window* w, HelpState* h, LParam size) {
  moveWindow(getDlgItem(wnd, ID_INDEX), 0, CELL_HEIGHT, static_cast<int>(loWord(static_cast<uintptr_t>(size))),
             static_cast<int>(hiWord(static_cast<uintptr_t>(size))) - CELL_HEIGHT);
  // Must be read before wrapRows() replaces the rows. If a continuation row was at the top, the
  // line's first row takes its place.
  int topLine = h->top < rowCount(h) ? h->rows[static_cast<size_t>(h->top)].line : 0;
  wrapRows(h, w->client.width());
  setTop(w, h, rowOfLine(h, topLine));
  return 0;
}

LResult onVScroll(Window* w, HelpState* h, WParam wParam, LParam lParam) {
  int to;
  if (scrollRequest(wParam, lParam, h->top, pageRows(w), rowCount(h), &to)) setTop(w, h, to);
  return 0;
}

LResult onKeyDown(Wnd wnd, WParam vk) {
  static constexpr struct {
    unsigned vk, code;
  } keys[] = {{VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
              {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
  // Keys are turned into scroll messages, so keyboard and scroll bar share the limits in
  // onVScroll().
  for (const auto& k : keys)
    if (vk == k.vk) sendMessage(wnd, WM_VSCROLL, k.code, 0);
  if (vk == VK_ESCAPE) destroyWindow(wnd);
  return 0;
}

// The button bar's two buttons, by their letters or a click.
LResult onButtonBar(Wnd wnd, Window* w, HelpState* h, bool index, bool close) {
  // Without headings there is nothing to list, and the button does nothing.
  if (index && !h->topics.empty()) showIndex(w, true);
  if (close) destroyWindow(wnd);
  return 0;
}

LResult onChar(Wnd wnd, Window* w, HelpState* h, WParam wParam) {
  int c = std::toupper(static_cast<int>(charOf(wParam)));
  return onButtonBar(wnd, w, h, c == 'I', c == 'C');
}

LResult onButtonDown(Wnd wnd, Window* w, HelpState* h, LParam lParam) {
  // The message carries client pixels; the button columns are cells.
  int col = colOf(loShort(static_cast<uintptr_t>(lParam))), row = rowOf(hiShort(static_cast<uintptr_t>(lParam)));
  if (row != 0) return 0;
  return onButtonBar(wnd, w, h, col >= INDEX_FIRST_COL && col <= INDEX_LAST_COL,
                     col >= CLOSE_FIRST_COL && col <= CLOSE_LAST_COL);
}

// Keys in the index: Enter opens the topic; Escape closes the viewer, as
// its button says.
LResult onIndexKey(Wnd wnd, Window* w, HelpState* h, WParam wParam) {
  // The list passes its keys here first because of LBS_WANTKEYBOARDINPUT. LIST_KEY_DONE keeps it
  // from acting on the key itself; other keys go on to its own handling.
  if (loWord(wParam) == VK_RETURN) {
    openTopic(w, h, static_cast<int>(sendMessage(getDlgItem(wnd, ID_INDEX), LB_GETCURSEL)));
    return LIST_KEY_DONE;
  }
  if (loWord(wParam) == VK_ESCAPE) {
    destroyWindow(wnd);
    return LIST_KEY_DONE;
  }
  return LIST_KEY_DEFAULT;
}

LResult helpProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (msg == WM_CREATE) {
    w->control = std::make_unique<HelpState>();
    return 0;
  }
  if (msg == WM_DESTROY) {
    // Cleared only if it still names this window, so that winHelp() does not reuse a dead handle.
    if (st().helpWindow == wnd) st().helpWindow = 0;
    return 0;
  }
  HelpState* h = helpOf(w);
  // Messages that arrive before WM_CREATE has made the state get the default handling.
  if (!h) return defWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: return paintControl<HelpState>(wnd, paint);
    // Claims the background as erased, since paint() fills the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: return onSize(wnd, w, h, lParam);
    case WM_VSCROLL: return onVScroll(w, h, wParam, lParam);
    case WM_KEYDOWN: return onKeyDown(wnd, wParam);
    case WM_CHAR: return onChar(wnd, w, h, wParam);
    case WM_LBUTTONDOWN: return onButtonDown(wnd, w, h, lParam);
    case WM_VKEYTOITEM: return onIndexKey(wnd, w, h, wParam);
    case WM_COMMAND:
      if (commandId(wParam) == ID_INDEX && commandCode(lParam) == LBN_DBLCLK)
        openTopic(w, h, static_cast<int>(sendMessage(getDlgItem(wnd, ID_INDEX), LB_GETCURSEL)));
      return 0;
    default: return defWindowProc(wnd, msg, wParam, lParam);
  }
}

bool sameText(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool containsText(const std::string& hay, const char* needle) {
  std::string h = hay, n = needle;
  for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An empty needle would be found in every heading, so it counts as no match.
  return !n.empty() && h.find(n) != std::string::npos;
}

Window* openViewer(const char* file) {
  UserState& s = st();
  // The same path again, in any letter case, reuses the open window without reading the file anew.
  if (Window* w = win(s.helpWindow); w && helpOf(w) && sameText(helpOf(w)->file, file)) return w;
  std::vector<std::string> lines;
  // Read before the old viewer is destroyed, so a file that cannot be read leaves that one open.
  if (!readHelp(file, &lines)) return nullptr;
  if (!findClass(HELP_CLASS)) {
    WndClass c;
    c.className = HELP_CLASS;
    c.proc = helpProc;
    c.background = COLOR_WINDOW + 1;
    registerClass(c);
  }
  if (s.helpWindow) destroyWindow(s.helpWindow);
  // The back end counts cells, createWindow() pixels. On 80 x 25 the viewer is 76 x 23 cells,
  // placed 2 columns in and 1 row down, which leaves an even margin.
  int cols = backend().columns(), rows = backend().rows();
  std::string name = file;
  size_t cut = name.find_last_of("\\:/");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  std::string title = "Help - " + name;
  Wnd wnd = createWindow(HELP_CLASS, title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VSCROLL, 2 * CELL_WIDTH,
                         CELL_HEIGHT, std::max(HELP_LEAST_COLS, cols - 4) * CELL_WIDTH,
                         std::max(6, rows - 2) * CELL_HEIGHT, 0, 0);
  Window* w = win(wnd);
  if (!w) return nullptr;
  HelpState* h = helpOf(w);
  h->file = file;
  h->lines = std::move(lines);
  // Created without WS_VISIBLE; showIndex() brings it up.
  Wnd list = createWindow("listbox", "", WS_CHILD | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | WS_VSCROLL, 0, CELL_HEIGHT,
                          w->client.width() * CELL_WIDTH, (w->client.height() - 1) * CELL_HEIGHT, wnd, ID_INDEX);
  for (size_t i = 0; i < h->lines.size(); ++i) {
    const std::string& l = h->lines[i];
    if (isHeading(l)) {
      // Both additions belong together: they keep list entries and topics at the same index.
      h->topics.push_back(static_cast<int>(i));
      sendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(l.c_str() + 2));
    }
  }
  sendMessage(list, LB_SETCURSEL, 0);
  setTop(w, h, 0);
  s.helpWindow = wnd;
  showWindow(wnd, SW_SHOW);
  return win(wnd);
}

}  // namespace
}  // namespace detail

using namespace detail;

bool winHelp(Wnd owner, const char* helpFile, unsigned command, uintptr_t data) {
  if (!started()) return false;
  if (command == HELP_QUIT) {
    if (st().helpWindow) destroyWindow(st().helpWindow);
    return true;
  }
  if (!helpFile) return false;
  Window* w = openViewer(helpFile);
  if (!w) {
    std::string msg = std::string("Cannot open the help file ") + helpFile + ".";
    messageBox(owner, msg.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  HelpState* h = helpOf(w);
  setActiveWindow(w->handle);
  if (command == HELP_CONTEXT) {
    // Topic numbers start at 1, so 0 becomes -1 and leads to the index, like a number past the
    // last heading.
    int n = static_cast<int>(data) - 1;
    if (n >= 0 && n < static_cast<int>(h->topics.size()))
      openTopic(w, h, n);
    else
      showIndex(w, !h->topics.empty());
  } else if (command == HELP_KEY && data) {
    const char* key = reinterpret_cast<const char*>(data);
    // A heading that is the key itself comes before one that holds it.
    int found = -1;
    // For the key "save" and the headings "# Save game" and "# Save", this pass picks the second;
    // without it the search below would stop at the first.
    for (size_t i = 0; i < h->topics.size() && found < 0; ++i)
      if (sameText(h->lines[static_cast<size_t>(h->topics[i])], (std::string("# ") + key).c_str()))
        found = static_cast<int>(i);
    for (size_t i = 0; i < h->topics.size() && found < 0; ++i)
      if (containsText(h->lines[static_cast<size_t>(h->topics[i])], key)) found = static_cast<int>(i);
    if (found >= 0)
      openTopic(w, h, found);
    else
      showIndex(w, !h->topics.empty());
  } else {
    // Also taken for HELP_KEY without a keyword. A file without headings shows its text instead.
    showIndex(w, !h->topics.empty());
  }
  return true;
}

}  // namespace usr
