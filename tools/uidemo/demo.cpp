/*
 * Runs a small windowed demo that exercises dialogs, owner-drawn lists and buttons, menus, a
 * scroll bar, message boxes and a background job. demoMain resets the one shared Demo state,
 * registers classes and resources, loads the pictures before the main dialog can ask for drawing,
 * then loops on messages until WM_QUIT. mainProc receives the main dialog's messages and hands
 * commands to onCommand, which reports through setStatus, and drawing to the draw functions. The
 * job starts from a posted message that the main loop catches itself; runJob then keeps the
 * program responsive through its own pump. The functions at the end let a caller read the state
 * and the counters collected on the way.
 */
#include "tools/uidemo/demo.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/kernel/dospath.h"
#include "platform/user/user.h"
#include "tools/uidemo/resources.h"

namespace uidemo {

using namespace usr;

namespace {

constexpr int ICON_TEXT_LEFT = 21, NOTE_LEFT = 24;  // pixels from a list item's left
constexpr int TITLE_MAX = 20, FIRST_VALUE = 50;
// Longer texts are refused by itemText, which keeps them well inside its 256-byte buffer with the
// ending null.
constexpr long ITEM_TEXT_MAX = 200;
constexpr int STATUS_LINE_DLU = 168;  // where the status line is drawn, in dialog units

// The file list holds pointers to these entries as item data, so an entry must live as long as the
// list; the constant table below does.
struct FileEntry {
  const char* name;
  bool folder;
};

constexpr FileEntry FILES[] = {{"letters", true},     {"budget.wk1", false}, {"memo.doc", false},  {"notes.txt", false},
                               {"old", true},         {"report.wpd", false}, {"sales.xls", false}, {"setup.exe", false},
                               {"thesis.doc", false}, {"zeta.dbf", false}};

// A null note makes the item one cell high, any other note two; WM_MEASUREITEM and drawFormat both
// go by this and must agree.
struct FormatEntry {
  const char* name;
  const char* note;  // a second line, or null
};

constexpr FormatEntry FORMATS[] = {{"WordPerfect 5.1", nullptr}, {"Excel 4.0", "a spreadsheet"},
                                   {"dBase III", "a database"},  {"RTF", nullptr},
                                   {"Ami Pro 3.0", nullptr},     {"Lotus 1-2-3", "a spreadsheet"}};

constexpr const char* FRUITS[] = {"pear", "apple", "fig", "kiwi", "lime", "plum", "date", "quince", "cherry"};

// One mask serves both the normal and the selected picture of a direction, so those two must share
// an outline.
struct Pictures {
  Bitmap doc = 0, docMask = 0, folder = 0, folderMask = 0;
  Bitmap dirR = 0, dirRSel = 0, dirRMask = 0, dirL = 0, dirLSel = 0, dirLMask = 0;
  Bitmap rArr = 0, rArrMask = 0, lArr = 0, lArrMask = 0;
};

// Everything the window procedures share, since they are plain functions with no object to carry
// it. paused and stop are set by the job's dialog and the pump and read by runJob; job is nonzero
// only while the job's dialog is in use.
struct Demo {
  Wnd main = 0;
  Wnd job = 0;
  Accel acc = 0;
  DemoStats stats;
  Pictures pics;
  bool leftToRight = true;
  bool paused = false;
  bool stop = false;
  int percent = 0;
  uint32_t startTick = 0;
  std::string title;
  std::string status = "Ready";
  std::string helpFile;
};

// The single instance, made at first use and kept to the end of the program, so references to it
// and to its stats stay valid.
Demo& demo() {
  static Demo d;
  return d;
}

// The text is kept in Demo as well as shown, because demoStatus answers from the copy and not from
// the window.
void setStatus(const std::string& s) {
  demo().status = s;
  setDlgItemText(demo().main, IDC_STATUS, s.c_str());
}

// The length is asked first, since the message that copies the text takes no buffer size. A
// negative length, which is how a list reports a bad index, or one above ITEM_TEXT_MAX gives an
// empty string.
std::string itemText(Wnd list, int i, bool combo) {
  LResult n = sendMessage(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WParam>(i));
  if (n < 0 || n > ITEM_TEXT_MAX) return {};
  char buf[256];
  sendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buf));
  return buf;
}

// A picture through its mask: the mask clears, the picture draws.
void drawMasked(Dc dc, Bitmap pic, Bitmap mask, int x, int y) {
  // Where the mask is white, AND keeps the background and the picture must be black so that OR
  // adds nothing; where the mask is black, AND clears the pixel and OR puts the picture's colour
  // there. The order matters: the picture drawn first would be cut by the mask.
  BitmapInfo bi;
  if (!getBitmapInfo(pic, &bi)) return;
  Dc mem = createCompatibleDC(dc);
  selectObject(mem, mask);
  bitBlt(dc, x, y, bi.width, bi.height, mem, 0, 0, SRCAND);
  selectObject(mem, pic);
  bitBlt(dc, x, y, bi.width, bi.height, mem, 0, 0, SRCPAINT);
  deleteDC(mem);
}

// The same, stretched over a rectangle.
void drawMaskedStretched(Dc dc, Bitmap pic, Bitmap mask, const Rect& r) {
  // Mask and picture are stretched from the same source size, that of the picture, so the two must
  // have equal dimensions to stay aligned.
  BitmapInfo bi;
  if (!getBitmapInfo(pic, &bi)) return;
  Dc mem = createCompatibleDC(dc);
  selectObject(mem, mask);
  stretchBlt(dc, r.left, r.top, r.width(), r.height(), mem, 0, 0, bi.width, bi.height, SRCAND);
  selectObject(mem, pic);
  stretchBlt(dc, r.left, r.top, r.width(), r.height(), mem, 0, 0, bi.width, bi.height, SRCPAINT);
  deleteDC(mem);
}

void loadPictures() {
  Pictures& p = demo().pics;
  p.doc = loadBitmap("DOC");
  p.docMask = loadBitmap("DOCM");
  p.folder = loadBitmap("FLDR");
  p.folderMask = loadBitmap("FLDRM");
  p.dirR = loadBitmap("DIRR");
  p.dirRSel = loadBitmap("DIRRSEL");
  p.dirRMask = loadBitmap("DIRRM");
  p.dirL = loadBitmap("DIRL");
  p.dirLSel = loadBitmap("DIRLSEL");
  p.dirLMask = loadBitmap("DIRLM");
  p.rArr = loadBitmap("RARR");
  p.rArrMask = loadBitmap("RARRM");
  p.lArr = loadBitmap("LARR");
  p.lArrMask = loadBitmap("LARRM");
}

// Must run after the windows have stopped drawing. Resetting the struct leaves no handles behind
// that name deleted bitmaps.
void freePictures() {
  Pictures& p = demo().pics;
  for (Bitmap b : {p.doc, p.docMask, p.folder, p.folderMask, p.dirR, p.dirRSel, p.dirRMask, p.dirL, p.dirLSel,
                   p.dirLMask, p.rArr, p.rArrMask, p.lArr, p.lArrMask})
    deleteObject(b);
  p = Pictures{};
}

// The counters go up before the entry is checked, so a draw request without an entry, as an empty
// list may send for its focus, is still counted.
void drawFile(const DrawItemStruct* di) {
  DemoStats& s = demo().stats;
  ++s.drawCalls;
  if (di->itemState & ODS_SELECTED) ++s.drawSelected;
  if (di->itemState & ODS_FOCUS) ++s.drawFocus;
  const auto* e = reinterpret_cast<const FileEntry*>(di->itemData);
  if (!e) return;
  bool sel = di->itemState & ODS_SELECTED;
  fillRect(di->hdc, &di->rcItem, getSysColorBrush(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const Pictures& p = demo().pics;
  drawMasked(di->hdc, e->folder ? p.folder : p.doc, e->folder ? p.folderMask : p.docMask, di->rcItem.left + 2,
             di->rcItem.top);
  setBkMode(di->hdc, TRANSPARENT);
  setTextColor(di->hdc, getSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  textOut(di->hdc, di->rcItem.left + ICON_TEXT_LEFT, di->rcItem.top + 1, e->name);
  // Drawn last, because the fill above covers the whole item and would wipe it out.
  if (di->itemState & ODS_FOCUS) drawFocusRect(di->hdc, &di->rcItem);
}

void drawFormat(const DrawItemStruct* di) {
  DemoStats& s = demo().stats;
  ++s.drawCalls;
  if (di->itemState & ODS_SELECTED) ++s.drawSelected;
  const auto* f = reinterpret_cast<const FormatEntry*>(di->itemData);
  if (!f) return;
  bool sel = di->itemState & ODS_SELECTED;
  fillRect(di->hdc, &di->rcItem, getSysColorBrush(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  setBkMode(di->hdc, TRANSPARENT);
  setTextColor(di->hdc, getSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  textOut(di->hdc, di->rcItem.left + 2, di->rcItem.top + 1, f->name);
  // The second line starts one cell lower, in the space WM_MEASUREITEM reserved for items with a
  // note. It is grey only while unselected; on the highlight it takes the same colour as the name.
  if (f->note) {
    setTextColor(di->hdc, getSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
    textOut(di->hdc, di->rcItem.left + NOTE_LEFT, di->rcItem.top + CELL_HEIGHT + 1, f->note);
  }
}

void drawDirection(const DrawItemStruct* di) {
  DemoStats& s = demo().stats;
  const Pictures& p = demo().pics;
  bool ltr = demo().leftToRight;
  // The picture is chosen by the action that caused the draw, not by the item's state, and the two
  // kinds are counted apart. Only the other branch fills the background first.
  if (di->itemAction == ODA_SELECT) {
    ++s.directionSelectDraws;
    drawMaskedStretched(di->hdc, ltr ? p.dirRSel : p.dirLSel, ltr ? p.dirRMask : p.dirLMask, di->rcItem);
  } else {
    ++s.directionDraws;
    fillRect(di->hdc, &di->rcItem, getSysColorBrush(COLOR_WINDOW));
    drawMaskedStretched(di->hdc, ltr ? p.dirR : p.dirL, ltr ? p.dirRMask : p.dirLMask, di->rcItem);
  }
  // Both branches come here, because the stretched picture has just covered the label and the
  // focus mark.
  Rect r = di->rcItem;
  setBkMode(di->hdc, TRANSPARENT);
  setTextColor(di->hdc, getSysColor(COLOR_WINDOWTEXT));
  drawText(di->hdc, "Change Direction", -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  if (di->itemState & ODS_FOCUS) {
    Rect f{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    drawFocusRect(di->hdc, &f);
  }
}

void drawArrow(const DrawItemStruct* di) {
  const Pictures& p = demo().pics;
  bool ltr = demo().leftToRight;
  fillRect(di->hdc, &di->rcItem, getSysColorBrush(COLOR_WINDOW));
  BitmapInfo bi;
  getBitmapInfo(p.rArr, &bi);
  int x = (di->rcItem.width() - bi.width) / 2;
  drawMasked(di->hdc, ltr ? p.rArr : p.lArr, ltr ? p.rArrMask : p.lArrMask, x, 0);
}

void fillLists(Wnd dlg) {
  for (const char* f : FRUITS) sendDlgItemMessage(dlg, IDC_FRUIT, LB_ADDSTRING, 0, reinterpret_cast<LParam>(f));
  // The pointer itself is passed, not a string: drawFile and fileKey get it back as item data and
  // cast it to FileEntry. The formats below work the same way with FormatEntry, so the entry type
  // and the list must be changed together.
  for (const FileEntry& f : FILES) sendDlgItemMessage(dlg, IDC_FILES, LB_ADDSTRING, 0, reinterpret_cast<LParam>(&f));
  for (const FormatEntry& f : FORMATS)
    sendDlgItemMessage(dlg, IDC_FORMATS, LB_ADDSTRING, 0, reinterpret_cast<LParam>(&f));
  sendDlgItemMessage(dlg, IDC_FAMILY, CB_ADDSTRING, 0, reinterpret_cast<LParam>("IBM PC Files "));
  sendDlgItemMessage(dlg, IDC_FAMILY, CB_ADDSTRING, 0, reinterpret_cast<LParam>("Macintosh Files"));
  // Setting the selection by message sends no CBN_SELCHANGE, so the status line is not changed by
  // this.
  sendDlgItemMessage(dlg, IDC_FAMILY, CB_SETCURSEL, 0);
}

// Called on each timer tick, but the time comes from the tick count, so late or merged timer
// messages do not make the clock drift. Minutes wrap at 100 to keep two digits: 6125 seconds are
// 102 minutes and 5 seconds, shown as 02:05.
void updateClock() {
  constexpr uint32_t MS_PER_SECOND = 1000, SECONDS_PER_MINUTE = 60, MINUTES_SHOWN = 100;
  uint32_t secs = (getTickCount() - demo().startTick) / MS_PER_SECOND;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u", (secs / SECONDS_PER_MINUTE) % MINUTES_SHOWN, secs % SECONDS_PER_MINUTE);
  setDlgItemText(demo().main, IDC_CLOCK, buf);
}

// The file list's keys: Enter or Delete act on the entry at the caret (the
// dialog keeps Enter for its default button), a letter or digit finds the
// next entry.
LResult fileKey(unsigned msg, WParam wParam, LParam lParam) {
  // The answer follows the list box convention: -2 means the key was dealt with here, -1 asks the
  // list for its default action, and zero or more is the index of the item to go to.
  Wnd list = static_cast<Wnd>(loWord(static_cast<uintptr_t>(lParam)));
  if (msg == WM_VKEYTOITEM) {
    unsigned vk = loWord(wParam);
    if (vk == VK_RETURN || vk == VK_DELETE) {
      int caret = static_cast<int>(sendMessage(list, LB_GETCARETINDEX));
      const auto* e = reinterpret_cast<const FileEntry*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(caret)));
      if (e) setStatus(std::string(vk == VK_RETURN ? "Opened " : "Removed ") + e->name);
      return -2;
    }
    return -1;
  }
  if (!std::isalnum(static_cast<int>(wParam & 0xFF))) return -1;
  int c = std::toupper(static_cast<int>(wParam & 0xFF));
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  // Takes the first entry, in list order, whose initial is at or past the key. With the entries in
  // the order of FILES, P finds report.wpd at index 5, and a digit, which sorts before the
  // letters, finds index 0. If none qualifies the last entry is taken; an empty list gives -1, the
  // default action.
  for (int i = 0; i < n; ++i) {
    const auto* e = reinterpret_cast<const FileEntry*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)));
    if (e && std::toupper(static_cast<unsigned char>(e->name[0])) >= c) return i;
  }
  return n - 1;
}

// The title reaches Demo only on OK and before the dialog ends, because onCommand reads it as soon
// as dialogBox returns. Cancel leaves the old one. The limit of TITLE_MAX characters keeps what is
// typed well inside the 64-byte buffer.
LResult settingsProc(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  switch (msg) {
    case WM_INITDIALOG:
      sendDlgItemMessage(dlg, IDC_SET_TITLE, EM_LIMITTEXT, TITLE_MAX);
      setDlgItemText(dlg, IDC_SET_TITLE, demo().title.c_str());
      return 1;
    case WM_COMMAND:
      switch (commandId(wParam)) {
        case IDOK: {
          char buf[64];
          getDlgItemText(dlg, IDC_SET_TITLE, buf, sizeof buf);
          std::string t = buf;
          if (isDlgButtonChecked(dlg, IDC_SET_UPPER))
            for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          demo().title = t;
          endDialog(dlg, IDOK);
          return 1;
        }
        case IDCANCEL: endDialog(dlg, IDCANCEL); return 1;
        case IDC_SET_NESTED:
          messageBox(dlg, "A box inside a modal dialog inside a modeless one.", "Nested", MB_OK | MB_ICONASTERISK);
          return 1;
        default: return 0;
      }
    default: return 0;
  }
}

LResult jobProc(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  Demo& d = demo();
  switch (msg) {
    case WM_INITDIALOG:
      d.percent = 0;
      d.paused = false;
      d.stop = false;
      // Posted rather than called: the message waits in the queue until createDialog has returned
      // and onCommand has stored the handle in d.job, which runJob needs for its progress
      // messages.
      postMessage(d.main, WM_RUN_JOB, 0, 0);
      return 1;
    case WM_JOB_PROGRESS:
      // Repaints only on a change, and without erasing, since barProc fills the changing part
      // itself; this avoids flicker. The first report, 0, equals the starting value and is covered
      // by the first paint.
      if (d.percent != static_cast<int>(wParam)) {
        d.percent = static_cast<int>(wParam);
        invalidateRect(getDlgItem(dlg, IDC_JOB_BAR), nullptr, false);
      }
      return 1;
    case WM_COMMAND:
      // The IDCANCEL button is a pause switch here, so Escape, which the dialog manager turns into
      // IDCANCEL, also pauses or continues the job and does not close the dialog.
      if (commandId(wParam) == IDCANCEL) {
        d.paused = !d.paused;
        d.stats.jobPaused = d.paused;
        setDlgItemText(dlg, IDCANCEL, d.paused ? "&Continue" : "&Interrupt");
        return 1;
      }
      if (commandId(wParam) == IDC_JOB_STOP) {
        // Clearing the pause along with setting stop lets runJob leave its waiting loop and keeps
        // the statistics in step.
        d.stop = true;
        d.paused = false;
        d.stats.jobPaused = false;
        return 1;
      }
      return 0;
    // demoMain sends this to end the dialog. Left to the default handling it would turn into an
    // IDCANCEL command, which only switches the pause.
    case WM_CLOSE: destroyWindow(dlg); return 1;
    default: return 0;
  }
}

// The job's bar: the part done in the highlight colour, the percentage
// across it, each part of the text in its own colours.
LResult barProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  if (msg != WM_PAINT) return defWindowProc(wnd, msg, wParam, lParam);
  PaintStruct ps;
  Dc dc = beginPaint(wnd, &ps);
  Rect r;
  getClientRect(wnd, &r);
  int p = demo().percent;
  frameRect(dc, &r, getSysColorBrush(COLOR_WINDOWFRAME));
  Rect inner{r.left + CELL_WIDTH, r.top, r.right - CELL_WIDTH, r.bottom};
  // Multiplying before dividing keeps the integer result from dropping to 0 below 100%: an inner
  // width of 200 at 35% gives 7000 / 100, or 70 pixels done.
  int split = inner.left + inner.width() * p / 100;
  Rect done{inner.left, inner.top, split, inner.bottom}, left{split, inner.top, inner.right, inner.bottom};
  fillRect(dc, &done, getSysColorBrush(COLOR_HIGHLIGHT));
  fillRect(dc, &left, getSysColorBrush(COLOR_WINDOW));
  char t[8];
  std::snprintf(t, sizeof t, "%d%%", p);
  Size ext = getTextExtent(dc, t);
  int x = inner.left + (inner.width() - ext.cx) / 2;
  setBkMode(dc, TRANSPARENT);
  setTextColor(dc, getSysColor(COLOR_HIGHLIGHTTEXT));
  // The same text is drawn twice at the same x, each time clipped to one part, so a digit lying
  // across the split changes colour in its middle.
  extTextOut(dc, x, inner.top, ETO_CLIPPED, &done, t);
  setTextColor(dc, getSysColor(COLOR_HIGHLIGHT));
  extTextOut(dc, x, inner.top, ETO_CLIPPED, &left, t);
  endPaint(wnd, &ps);
  return 0;
}

// Takes every pending message; false when the program is ending.
bool pump() {
  Demo& d = demo();
  Msg m;
  while (peekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // The quit message has just been removed from the queue, so it is posted again for
      // demoMain's loop, with its exit code; without this that loop would go on waiting after the
      // job.
      postQuitMessage(static_cast<int>(m.wParam));
      d.stop = true;
      return false;
    }
    // The job's dialog is offered each message first, so that Tab, Enter and Escape work in it;
    // what it takes must not be dispatched a second time.
    if (d.job && isWindow(d.job) && isDialogMessage(d.job, &m)) continue;
    translateMessage(&m);
    dispatchMessage(&m);
  }
  return true;
}

// Steps from 0 to 100 by 5, handling all pending messages after each step, so that painting and
// the job's buttons work while it runs. Must be called with d.job set and stop cleared, which
// jobProc does when its dialog opens.
void runJob() {
  Demo& d = demo();
  d.stats.jobRunning = true;
  int reached = 0;
  for (int p = 0; p <= 100 && !d.stop; p += 5) {
    // Remembered apart from p, which the loop has already advanced when it sees stop: a stop
    // during step 35 leaves p at 40, while the status rightly says 35%.
    reached = p;
    postMessage(d.job, WM_JOB_PROGRESS, static_cast<WParam>(p), 0);
    d.stats.lastJobPercent = p;
    if (!pump()) break;
    // waitMessage sleeps until something arrives, so a paused job uses no processor time. The
    // break leaves only this inner loop; the outer one ends because pump has set stop.
    while (d.paused && !d.stop) {
      waitMessage();
      if (!pump()) break;
    }
  }
  d.stats.jobRunning = false;
  d.stats.jobPaused = false;
  setStatus(d.stop ? "Job stopped at " + std::to_string(reached) + "%" : "Job finished");
}

void onCommand(Wnd dlg, unsigned id, unsigned code) {
  Demo& d = demo();
  switch (id) {
    case IDC_ITALIC:
      // This check mark is switched by hand, while the one for bold is only read.
      checkDlgButton(dlg, IDC_ITALIC, isDlgButtonChecked(dlg, IDC_ITALIC) ? BST_UNCHECKED : BST_CHECKED);
      break;
    case IDC_BOLD: setStatus(isDlgButtonChecked(dlg, IDC_BOLD) ? "Bold on" : "Bold off"); break;
    case IDC_LEFT:
    case IDC_CENTRE:
    case IDC_RIGHT: setStatus(id == IDC_LEFT ? "Align left" : id == IDC_CENTRE ? "Align centre" : "Align right"); break;
    case IDC_FAMILY:
      if (code == CBN_SELCHANGE) {
        char buf[64];
        getDlgItemText(dlg, IDC_FAMILY, buf, sizeof buf);
        setStatus(std::string("Family: ") + buf);
      }
      break;
    case IDC_FRUIT: {
      Wnd list = getDlgItem(dlg, IDC_FRUIT);
      int i = static_cast<int>(sendMessage(list, LB_GETCURSEL));
      // With no selection the index is negative, and there is no item text to ask for.
      if (i < 0) break;
      if (code == LBN_SELCHANGE) setStatus("Fruit: " + itemText(list, i, false));
      if (code == LBN_DBLCLK) setStatus("Picked " + itemText(list, i, false));
      break;
    }
    case IDC_FILES:
      if (code == LBN_SELCHANGE) {
        int n = static_cast<int>(sendDlgItemMessage(dlg, IDC_FILES, LB_GETSELCOUNT));
        setStatus(std::to_string(n) + " file(s) selected");
      }
      break;
    case IDC_DIRECTION:
      d.leftToRight = !d.leftToRight;
      // A new text redraws the owner-drawn buttons whole.
      setDlgItemText(dlg, IDC_DIRECTION, "");
      setDlgItemText(dlg, IDC_ARROW, "");
      setStatus(d.leftToRight ? "Left to right" : "Right to left");
      break;
    case IDC_MODAL:
      if (dialogBox("SETTINGS", dlg, settingsProc) == IDOK) setStatus("Title: " + d.title);
      break;
    case IDC_JOB:
      // Allows one job at a time. The main dialog is disabled only once the job's dialog exists,
      // since demoMain enables it again only after a job has run.
      if (d.job) break;
      d.job = createDialog("JOBDLG", dlg, jobProc);
      if (d.job) enableWindow(dlg, false);
      break;
    case IDC_ASK: {
      char text[128];
      loadString(STR_ASK, text, sizeof text);
      int r = messageBox(dlg, text, "Demo", MB_YESNOCANCEL | MB_ICONQUESTION);
      setStatus(r == IDYES ? "Answer: Yes" : r == IDNO ? "Answer: No" : "Answer: Cancel");
      break;
    }
    case IDC_OPEN: {
      char file[kern::DOS_MAX_PATH] = "";
      char title[64] = "";
      OpenFileName ofn;
      ofn.owner = dlg;
      // Pairs of label and pattern, each ended by a null. The list ends with an empty string, made
      // by the written last null and the one the literal adds itself.
      ofn.filter = "Text files\0*.TXT;*.HLP\0All files\0*.*\0";
      ofn.file = file;
      ofn.fileSize = sizeof file;
      ofn.fileTitle = title;
      ofn.fileTitleSize = sizeof title;
      ofn.title = "Open a File";
      ofn.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
      setStatus(getOpenFileName(&ofn) ? std::string("Chose ") + file : "No file chosen");
      break;
    }
    // Destroying the window leads to WM_DESTROY, which posts the quit message that ends the loop.
    case IDC_EXIT: destroyWindow(dlg); break;
    case CMD_SOUND: {
      Menu m = getMenu(dlg);
      // The menu's check mark is itself the setting; no copy is kept in Demo.
      bool on = getMenuState(m, CMD_SOUND, MF_BYCOMMAND) & MF_CHECKED;
      checkMenuItem(m, CMD_SOUND, MF_BYCOMMAND | (on ? MF_UNCHECKED : MF_CHECKED));
      setStatus(on ? "Sound off" : "Sound on");
      break;
    }
    case CMD_GREYED: setStatus("The greyed command ran"); break;
    case CMD_HELP: winHelp(dlg, d.helpFile.c_str(), HELP_INDEX, 0); break;
    case CMD_ABOUT: {
      char text[128];
      loadString(STR_ABOUT, text, sizeof text);
      messageBox(dlg, text, "About the Demo", MB_OK | MB_ICONASTERISK);
      break;
    }
    default: break;
  }
}

// The demo's class: its dialog falls back on defDlgProc.
LResult mainProc(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  Demo& d = demo();
  switch (msg) {
    case WM_INITDIALOG:
      d.main = dlg;
      fillLists(dlg);
      setScrollRange(getDlgItem(dlg, IDC_VALUE), SB_CTL, 0, 100);
      setScrollPos(getDlgItem(dlg, IDC_VALUE), SB_CTL, FIRST_VALUE);
      setDlgItemInt(dlg, IDC_VALUE_TEXT, FIRST_VALUE, false);
      checkRadioButton(dlg, IDC_LEFT, IDC_RIGHT, IDC_LEFT);
      d.startTick = getTickCount();
      setTimer(dlg, 1, 1000);
      return 1;
    case WM_COMMAND: onCommand(dlg, commandId(wParam), commandCode(lParam)); return 0;
    // Asks for a device context through dlg and not d.main, because lists may be measured while
    // the dialog is being created, before WM_INITDIALOG has stored the handle.
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MeasureItemStruct*>(lParam);
      ++d.stats.measureCalls;
      if (mi->ctlId == IDC_FORMATS) {
        const auto* f = reinterpret_cast<const FormatEntry*>(mi->itemData);
        // "Excel 4.0" has a note and gets two cells, "RTF" has none and gets one.
        mi->itemHeight = f && f->note ? 2 * CELL_HEIGHT : CELL_HEIGHT;
      } else {
        TextMetrics tm;
        Dc dc = getDC(dlg);
        getTextMetrics(dc, &tm);
        releaseDC(dlg, dc);
        mi->itemHeight = static_cast<unsigned>(tm.height + tm.externalLeading);
      }
      return 1;
    }
    case WM_COMPAREITEM: {
      auto* ci = reinterpret_cast<const CompareItemStruct*>(lParam);
      ++d.stats.compareCalls;
      const auto* a = reinterpret_cast<const FormatEntry*>(ci->itemData1);
      const auto* b = reinterpret_cast<const FormatEntry*>(ci->itemData2);
      // Compares bytes, so capitals sort before small letters and "dBase III" comes after
      // "WordPerfect 5.1". Both items are read as FormatEntry, so another list that asks for
      // comparing needs its own case.
      int c = std::strcmp(a->name, b->name);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<const DrawItemStruct*>(lParam);
      if (di->ctlId == IDC_FILES)
        drawFile(di);
      else if (di->ctlId == IDC_FORMATS)
        drawFormat(di);
      else if (di->ctlId == IDC_DIRECTION)
        drawDirection(di);
      else if (di->ctlId == IDC_ARROW)
        drawArrow(di);
      return 1;
    }
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return fileKey(msg, wParam, lParam);
    case WM_HSCROLL: {
      Wnd bar = getDlgItem(dlg, IDC_VALUE);
      // A scroll bar control does not move by itself: the new position is worked out here and set
      // back.
      int pos = getScrollPos(bar, SB_CTL);
      switch (loWord(wParam)) {
        case SB_LINELEFT: pos -= 1; break;
        case SB_LINERIGHT: pos += 1; break;
        case SB_PAGELEFT: pos -= 10; break;
        case SB_PAGERIGHT: pos += 10; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = loShort(static_cast<uintptr_t>(lParam)); break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = 100; break;
        // Other codes, such as the end of scrolling, change nothing.
        default: return 0;
      }
      // Keeps the value in the range given to setScrollRange: a page right from 95 makes 105,
      // which becomes 100.
      pos = pos < 0 ? 0 : pos > 100 ? 100 : pos;
      setScrollPos(bar, SB_CTL, pos);
      setDlgItemInt(dlg, IDC_VALUE_TEXT, pos, false);
      return 0;
    }
    case WM_TIMER: updateClock(); return 0;
    case WM_PAINT: {
      PaintStruct ps;
      Dc dc = beginPaint(dlg, &ps);
      // A rule above the buttons.
      Rect r;
      getClientRect(dlg, &r);
      Point y = dialogUnitsToPixels(0, STATUS_LINE_DLU);
      selectObject(dc, getStockObject(BLACK_PEN));
      moveTo(dc, 0, y.y + CELL_HEIGHT / 2);
      lineTo(dc, r.right, y.y + CELL_HEIGHT / 2);
      endPaint(dlg, &ps);
      return 0;
    }
    case WM_CLOSE: destroyWindow(dlg); return 0;
    case WM_DESTROY:
      // Timer and help are released while the window handle is still valid; the quit message then
      // ends demoMain's loop, or the job's pump first if a job is running.
      killTimer(dlg, 1);
      winHelp(dlg, nullptr, HELP_QUIT, 0);
      postQuitMessage(0);
      return 0;
    default: break;
  }
  return defDlgProc(dlg, msg, wParam, lParam);
}

bool registerClasses() {
  WndClass main;
  main.className = DEMO_CLASS;
  main.proc = mainProc;
  // defDlgProc keeps its own data in these extra window bytes, so a class that falls back on it
  // must reserve them.
  main.wndExtra = DLG_WINDOW_EXTRA;
  main.background = COLOR_WINDOW + 1;
  main.icon = "kvwIcon";
  WndClass bar;
  bar.className = BAR_CLASS;
  bar.proc = barProc;
  bar.background = COLOR_WINDOW + 1;
  // A class left from an earlier run in the same process counts as success, so demoMain can be
  // called again. The bar's class is tried even if this one failed.
  bool ok = registerClass(main) || getClassInfo(DEMO_CLASS, &main);
  return (registerClass(bar) || getClassInfo(BAR_CLASS, &bar)) && ok;
}

}  // namespace

int demoMain() {
  Demo& d = demo();
  // Starts each run afresh, so counters, status and handles of an earlier run are gone; a caller
  // must read them before the next run.
  d = Demo{};
  d.helpFile = kern::programDirectory() + "UIDEMO.HLP";
  if (!registerClasses()) return 1;
  registerResources();
  loadPictures();
  // The dialog gets no procedure of its own; its messages go to mainProc through the window class,
  // and WM_INITDIALOG stores the handle in d.main.
  if (!createDialog("UIDEMO", 0, nullptr)) {
    freePictures();
    return 1;
  }
  d.acc = loadAccelerators("UIDEMOACC");
  Msg m;
  while (getMessage(&m)) {
    if (d.job && isWindow(d.job) && isDialogMessage(d.job, &m)) continue;
    // Caught before dispatch, so the job runs directly under this loop and not inside a window
    // procedure.
    if (m.message == WM_RUN_JOB && m.wnd == d.main) {
      runJob();
      // The main dialog is enabled before the job's dialog closes; with its owner still disabled,
      // Windows would hand activation to some other window. The handle is checked because the
      // dialog may already have been closed while the job ran.
      enableWindow(d.main, true);
      if (isWindow(d.job)) sendMessage(d.job, WM_CLOSE);
      d.job = 0;
      continue;
    }
    // Accelerators go before the dialog's keyboard handling, which might otherwise take their
    // keys.
    if (isWindow(d.main) && translateAccelerator(d.main, d.acc, &m)) continue;
    if (isWindow(d.main) && isDialogMessage(d.main, &m)) continue;
    translateMessage(&m);
    dispatchMessage(&m);
  }
  freePictures();
  // For WM_QUIT, wParam is the code given to postQuitMessage.
  return static_cast<int>(m.wParam);
}

Wnd demoMainWindow() { return demo().main; }
// Zero before the first job and again once demoMain has finished with one.
Wnd demoJobWindow() { return demo().job; }
const DemoStats& demoStats() { return demo().stats; }
std::string demoStatus() { return demo().status; }
// Takes effect only when called after demoMain has begun, since its start sets the path back to
// UIDEMO.HLP in the program's directory.
void demoSetHelpFile(const std::string& dosPath) { demo().helpFile = dosPath; }

}  // namespace uidemo
