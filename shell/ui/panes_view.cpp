/*
 * Shows the two panes in their lists and carries the user's choices there back to the panes.
 * paneFillLists stores pointers to the pane's items as list entries; the draw functions and
 * paneSyncMarks read them back and use paneHolds to check that an item still belongs to the pane.
 * In the source file list the selection decides which items carry ITEM_MARKED. Which side is
 * source follows from leftIsSource, so it has to be current before the side functions are called.
 * The fitting functions measure in pixels and put dots where text is left out.
 */
#include "shell/ui/panes_view.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/kernel/dospath.h"
#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/core/strings.h"
#include "shell/core/windows_version.h"
#include "shell/formats/format_table.h"
#include "shell/panes/pane_items.h"
#include "shell/panes/panes.h"
#include "shell/transfer/names.h"
#include "shell/ui/app.h"
#include "shell/ui/hourglass.h"
#include "shell/ui/main_paint.h"
#include "shell/ui/resources.h"

using namespace usr;

namespace {

constexpr int TEXT_X = 21;  // where an entry's text starts, after its picture
// One cell a level: a cell is the smallest step a picture can move.
constexpr int INDENT_PER_LEVEL = CELL_WIDTH;

// An id not listed here counts as the right side in paneSideOf and paneOfControl, even if it
// belongs to neither side.
bool isLeftControl(int id) {
  for (int l : {LEFT_SIDE.dirList, LEFT_SIDE.fileList, LEFT_SIDE.dirLabel, LEFT_SIDE.status, LEFT_SIDE.family,
                LEFT_SIDE.role, LEFT_SIDE.button, LEFT_SIDE.filesLabel})
    if (l == id) return true;
  return false;
}

std::string lower(std::string s) {
  // The step through unsigned char keeps bytes above 127 from reaching tolower as negative
  // numbers, for which it is not defined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool sameNoCase(const char* a, const char* b) { return nameCompareNoCase(a, b) == 0; }

// The name as a line of the screen: a Macintosh name through its ANSI form.
std::string shownName(const PaneItem* item, bool onMac) {
  if (!onMac) return item->name;
  char out[ITEM_NAME_SIZE];
  nameToAnsiDisplay(item->name, out);
  return out;
}

bool isProgramName(const char* name) {
  std::string n = lower(name);
  return n.find(".com") != std::string::npos || n.find(".exe") != std::string::npos ||
         n.find(".dll") != std::string::npos;
}

// Files named "desktop" stay out of the file list at a volume's root and
// above; children named "trash" stay out of the directory list.
bool showsInFileList(const PaneItem* item, const PaneLocation* pane) {
  return item->kind == ITEM_FILE && !(panePathDepth(pane) <= 2 && sameNoCase(item->name, "desktop"));
}
bool showsInDirList(const PaneItem* item) { return item->kind != ITEM_FILE && !sameNoCase(item->name, "trash"); }

// With redrawing off while a list is filled, when the system can do that.
void setRedraw(Wnd list, bool on) {
  if (!winIs310()) return;
  sendMessage(list, WM_SETREDRAW, on ? 1 : 0);
  // The entries added while redrawing was off have not been drawn, so the whole list is marked for
  // painting.
  if (on) invalidateRect(list, nullptr, true);
}

PaneItem* entryItem(Wnd list, int i) {
  // The lists are given item pointers in place of strings by LB_ADDSTRING, and the same pointers
  // come back as item data.
  return reinterpret_cast<PaneItem*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)));
}

int textWidth(Dc dc, const std::string& s) { return getTextExtent(dc, s.c_str(), static_cast<int>(s.size())).cx; }

// A fixed or network drive shows its volume label beside its letter.
std::string driveText(const DriveItem* d) {
  std::string t = d->name;
  int type = kern::driveType(d->drive);
  // Returns before volumeLabel is called, so a removable drive is not asked for the label of its
  // disk.
  if (type == kern::DRIVE_REMOVABLE) return t;
  std::string label = kern::volumeLabel(d->drive);
  // Removes the dot of a label written like a file name: MYVOLUME.001 becomes MYVOLUME001. A dot
  // at any other place stays.
  if (label.size() > 8 && label[8] == '.') label.erase(8, 1);
  if (!label.empty()) t += " " + label;
  return t;
}

}  // namespace

// Whether the item is one of the pane's: an entry may outlive its item
// when a level is read again before the list is refilled.
bool paneHolds(const PaneLocation* pane, const PaneItem* item) {
  // Only addresses are compared and the item itself is not read, so the check also works for a
  // pointer whose item is gone. Callers have to make it before they touch the item.
  for (const kvlist::List* l : {&pane->path, &pane->children, &pane->removed})
    for (auto* e = l->first(); e; e = e->next())
      if (e == item) return true;
  return false;
}

const PaneSideIds& paneSideOf(int controlId) { return isLeftControl(controlId) ? LEFT_SIDE : RIGHT_SIDE; }
const PaneSideIds& paneSourceSide() { return shellState().leftIsSource ? LEFT_SIDE : RIGHT_SIDE; }
const PaneSideIds& paneDestSide() { return shellState().leftIsSource ? RIGHT_SIDE : LEFT_SIDE; }

PaneLocation* paneOfControl(int controlId) {
  const ShellUi& ui = shellUi();
  return isLeftControl(controlId) ? ui.left : ui.right;
}

bool paneListOnMac(int listId) {
  PaneLocation* p = paneOfControl(listId);
  return p && p->onMac();
}

bool paneListIsDest(int listId) { return listId == paneDestSide().fileList; }

// A negative value gives an empty text. Otherwise 500 shows as 500, 2048 as 2K and 1572864 as
// 1.5M, each followed by the string for available bytes. The tenths are cut off, not rounded:
// 2097151 shows as 1.9M.
std::string freeSpaceText(int64_t v) {
  if (v < 0) return {};
  std::string t;
  if (v < 1024)
    t = std::to_string(v);
  else if (v < 1048576)
    t = std::to_string(v / 1024) + "K";
  else
    t = std::to_string(v / 1048576) + "." + std::to_string(((v % 1048576) * 10) / 1048576) + "M";
  return t + strText(STR_BYTES_AVAIL);
}

// Refills both lists of one side and brings its free space and directory label up to date.
// Emptying the lists drops their selection, and a null pane leaves everything as it is.
void paneFillLists(Wnd wnd, PaneLocation* pane, int fileListId) {
  if (!pane) return;
  const PaneSideIds& side = paneSideOf(fileListId);
  Wnd files = getDlgItem(wnd, side.fileList);
  setRedraw(files, false);
  sendMessage(files, LB_RESETCONTENT);
  for (PaneItem* c = pane->firstChild(); c; c = c->nextItem())
    if (showsInFileList(c, pane)) sendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LParam>(c));
  setRedraw(files, true);

  // Emptied before anything else: its entries may name items the pane has
  // just replaced, which must not be drawn again.
  Wnd dirs = getDlgItem(wnd, side.dirList);
  setRedraw(dirs, false);
  sendMessage(dirs, LB_RESETCONTENT);
  // The levels of the path come first and the children follow. Drawing, opening and the search by
  // letter depend on this order: an index below panePathDepth is a level of the path, and a higher
  // one is a child.
  for (auto* e = pane->path.first(); e; e = e->next()) sendMessage(dirs, LB_ADDSTRING, 0, reinterpret_cast<LParam>(e));
  for (PaneItem* c = pane->firstChild(); c; c = c->nextItem())
    if (showsInDirList(c)) sendMessage(dirs, LB_ADDSTRING, 0, reinterpret_cast<LParam>(c));
  // Selects the directory that is open, the last level of the path: with three levels this is
  // index 2.
  sendMessage(dirs, LB_SETCURSEL, static_cast<WParam>(panePathDepth(pane) - 1));
  setRedraw(dirs, true);

  setDlgItemText(wnd, side.status, freeSpaceText(paneVolumeFreeSpace(pane)).c_str());
  if (paneListIsDest(fileListId)) familyComboUpdate(getDlgItem(wnd, side.family), pane);
  std::string label = strText(STR_DIRECTORY_LABEL);
  // At the drives level there is no path to show, and the label stands alone.
  if (panePathDepth(pane) > 1) label += itemFullPath(pane);
  Wnd labelWnd = getDlgItem(wnd, side.dirLabel);
  uiShortenPath(&label, labelWnd);
  setWindowText(labelWnd, label.c_str());
}

void familyComboUpdate(Wnd combo, PaneLocation* pane) {
  // At the drives level no volume has been chosen yet, so the combo is hidden and its choice
  // cleared.
  if (!pane || panePathDepth(pane) <= 1) {
    sendMessage(combo, CB_SETCURSEL, static_cast<WParam>(-1));
    showWindow(combo, SW_HIDE);
    return;
  }
  // A default is set only when nothing is chosen, so the user's choice survives a change of
  // directory. Index 0 stands for the PC group and 1 for the Macintosh group, as mainUpdateButtons
  // reads them.
  if (sendMessage(combo, CB_GETCURSEL) < 0) sendMessage(combo, CB_SETCURSEL, pane->onMac() ? 1 : 0);
  showWindow(combo, SW_SHOW);
}

// Copies the selection of the source file list to the items' ITEM_MARKED flags. Items that are not
// in the list keep their flags.
void paneSyncMarks() {
  ShellState& s = shellState();
  if (!s.sourceLocation || !shellUi().main) return;
  Wnd list = getDlgItem(shellUi().main, paneSourceSide().fileList);
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (int i = 0; i < n; ++i) {
    PaneItem* item = entryItem(list, i);
    // Entries left over from an earlier reading of the directory are passed over, because writing
    // their flags could touch an item that no longer exists.
    if (!item || !paneHolds(s.sourceLocation, item)) continue;
    if (sendMessage(list, LB_GETSEL, static_cast<WParam>(i)) > 0)
      item->flags |= ITEM_MARKED;
    else
      item->flags &= static_cast<uint16_t>(~ITEM_MARKED);
  }
}

void mainUpdateButtons(Wnd wnd) {
  ShellState& s = shellState();
  if (!s.sourceLocation || !s.destLocation) return;
  // Has to come before paneFirstMarked is asked below, or Copy would be enabled by the marks of an
  // earlier selection.
  paneSyncMarks();
  // A depth of 1 is the drives level, where there is no directory to copy into or to create
  // another in.
  bool destDeep = panePathDepth(s.destLocation) > 1;
  enableWindow(getDlgItem(wnd, IDC_COPY), destDeep && paneFirstMarked(s.sourceLocation) != nullptr);
  enableWindow(getDlgItem(wnd, paneSourceSide().button), true);
  enableWindow(getDlgItem(wnd, paneDestSide().button), destDeep);
  LResult family = sendDlgItemMessage(wnd, paneDestSide().family, CB_GETCURSEL);
  // With nothing chosen the index is -1, and the destination has no group.
  s.destGroup = family == 0 ? fmtPcGroup() : family == 1 ? fmtMacGroup() : nullptr;
  const ShellUi& ui = shellUi();
  setDlgItemText(wnd, LEFT_SIDE.status, freeSpaceText(paneVolumeFreeSpace(ui.left)).c_str());
  setDlgItemText(wnd, RIGHT_SIDE.status, freeSpaceText(paneVolumeFreeSpace(ui.right)).c_str());
}

void mainOpenDirectory(Wnd wnd, int dirListId) {
  Wnd list = getDlgItem(wnd, dirListId);
  int i = static_cast<int>(sendMessage(list, LB_GETCURSEL));
  PaneItem* item = i >= 0 ? entryItem(list, i) : nullptr;
  PaneLocation* pane = paneOfControl(dirListId);
  if (!item || item->kind == ITEM_FILE || !pane) return;
  // Going to the drives level replaces the item chosen: its kind is read first.
  bool toDrives = item->kind == ITEM_TOP;
  {
    Hourglass wait;
    // An index within the path goes back to that level; one beyond it opens a child. For a path of
    // three levels, index 1 goes up one level and index 3 opens the first child.
    if (i < panePathDepth(pane))
      paneGoToLevel(pane, item);
    else
      paneOpenChild(pane, item);
    // Refilled at once, because the step above may have replaced items that the old entries point
    // to.
    paneFillLists(wnd, pane, paneSideOf(dirListId).fileList);
  }
  if (toDrives) {
    Wnd combo = getDlgItem(wnd, paneSideOf(dirListId).family);
    showWindow(combo, SW_HIDE);
    // With the choice cleared, familyComboUpdate picks the default anew for the next volume
    // opened.
    sendMessage(combo, CB_SETCURSEL, static_cast<WParam>(-1));
  }
}

void mainChangeDirection(Wnd wnd, int copyId) {
  ShellState& s = shellState();
  const ShellUi& ui = shellUi();
  // Switched first, since paneSourceSide and paneDestSide read it: from here on src and dst are
  // the new roles.
  s.leftIsSource = !s.leftIsSource;
  setDlgItemText(wnd, IDC_DIRECTION, "");
  setDlgItemText(wnd, IDC_DIR_ARROW, "");
  const PaneSideIds& src = paneSourceSide();
  const PaneSideIds& dst = paneDestSide();
  setDlgItemText(wnd, src.role, strText(STR_SOURCE));
  setDlgItemText(wnd, dst.role, strText(STR_DESTINATION));
  bool convert = isDlgButtonChecked(wnd, IDC_MODE_CONVERT) == BST_CHECKED;
  setDlgItemText(wnd, copyId, strText(convert ? STR_COPY_CONVERT_BUTTON : STR_COPY_AS_IS_BUTTON));
  s.sourceLocation = s.leftIsSource ? ui.left : ui.right;
  s.destLocation = s.leftIsSource ? ui.right : ui.left;
  // Only the destination shows a family. The new one gets its combo from familyComboUpdate, which
  // also picks a default if it has none.
  showWindow(getDlgItem(wnd, src.family), SW_HIDE);
  familyComboUpdate(getDlgItem(wnd, dst.family), s.destLocation);
  setDlgItemText(wnd, src.button, strText(STR_SELECT_ALL_FILES));
  setDlgItemText(wnd, dst.button, strText(STR_CREATE_DIRECTORY));
  // The name and the current file came from the old source and mean nothing for the new one.
  s.resultName[0] = '\0';
  s.currentFile = nullptr;
  // The marks are cleared here and the selections below. Both have to go, because the marks are
  // copied from the selection and would otherwise come back.
  if (ui.left) paneClearMarks(ui.left);
  if (ui.right) paneClearMarks(ui.right);
  for (int id : {IDC_LEFT_FILES, IDC_RIGHT_FILES}) {
    Wnd list = getDlgItem(wnd, id);
    sendMessage(list, LB_SETSEL, 0, -1);
    // The colours of the entries depend on the role of their side, so both lists are redrawn even
    // if nothing in them was selected.
    invalidateRect(list, nullptr, true);
  }
}

namespace {

int firstLetter(Wnd list, int i) {
  PaneItem* item = entryItem(list, i);
  return item ? std::toupper(static_cast<unsigned char>(item->name[0])) : -1;
}

// Finds the first entry from first on whose initial is c or a later letter, and the last entry if
// there is none. Pressing the letter again on a selected match moves to the next one. With Alpha,
// Beta, Bravo and Delta, B finds Beta, then Bravo, then Beta again; C and Z both give Delta. This
// needs the entries sorted by name without regard to case.
int findFrom(Wnd list, int first, unsigned c, int caret) {
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  // Covers an empty list, and a directory list that holds only its path.
  if (n <= first) return -1;
  int want = std::toupper(static_cast<int>(c & 0xFF));
  bool onIt = caret >= first && caret < n && firstLetter(list, caret) == want &&
              sendMessage(list, LB_GETSEL, static_cast<WParam>(caret)) > 0;
  if (onIt && caret + 1 < n && firstLetter(list, caret + 1) == want) return caret + 1;
  for (int i = first; i < n; ++i)
    if (firstLetter(list, i) >= want) return i;
  return n - 1;
}

}  // namespace

int listFindFile(Wnd list, unsigned c, int caret) { return findFrom(list, 0, c, caret); }

int listFindDirectory(Wnd list, unsigned c, int caret) {
  PaneLocation* pane = paneOfControl(getDlgCtrlId(list));
  // The search starts after the path, so a letter finds only children of the open directory.
  return pane ? findFrom(list, panePathDepth(pane), c, caret) : -1;
}

void drawFileEntry(const DrawItemStruct* di) {
  auto* item = reinterpret_cast<PaneItem*>(di->itemData);
  PaneLocation* pane = paneOfControl(static_cast<int>(di->ctlId));
  // An empty list that gets the focus asks for drawing with a negative itemId, and then there is
  // no entry to draw.
  if (!item || !pane || di->itemId < 0 || !paneHolds(pane, item)) return;
  bool source = static_cast<int>(di->ctlId) == paneSourceSide().fileList;
  bool selected = di->itemState & ODS_SELECTED;
  // Drawing keeps the marks in step with the selection. Entries of the destination leave their
  // items' flags alone.
  if (source) {
    if (selected)
      item->flags |= ITEM_MARKED;
    else
      item->flags &= static_cast<uint16_t>(~ITEM_MARKED);
  }
  bool marked = item->flags & ITEM_MARKED;
  bool program = source && !pane->onMac() && isProgramName(item->name);
  Bitmap picture = uiPicture(program ? (marked ? PIC_XGDOC : PIC_GDOC) : (marked ? PIC_XDOC : PIC_DOC));
  Bitmap mask = uiPicture(PIC_DOCM);
  const Rect& r = di->rcItem;
  // The picture's column is taken off the width: a row of 200 pixels leaves 179 for the name.
  std::string text = uiFitTextMiddle(di->hdc, shownName(item, pane->onMac()), r.width() - TEXT_X);
  bool highlight = source && selected;
  fillRect(di->hdc, &r, getSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  uiDrawMasked(di->hdc, picture, mask, r.left + 2, r.top);
  setBkMode(di->hdc, TRANSPARENT);
  // Names on the destination side are grey and are not highlighted, since only source files can be
  // chosen for copying.
  int colour = !source ? COLOR_GRAYTEXT : highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
  setTextColor(di->hdc, getSysColor(colour));
  textOut(di->hdc, r.left + TEXT_X, r.top + 1, text.c_str());
  if (di->itemState & ODS_FOCUS) drawFocusRect(di->hdc, &r);
}

void drawDirectoryEntry(const DrawItemStruct* di) {
  auto* item = reinterpret_cast<PaneItem*>(di->itemData);
  PaneLocation* pane = paneOfControl(static_cast<int>(di->ctlId));
  if (!item || !pane || di->itemId < 0 || !paneHolds(pane, item)) return;
  int depth = panePathDepth(pane);
  // Each level of the path is set in one cell further, and all children stand together one step
  // below the last level. With a depth of 3 the path entries get 0, 1 and 2 cells and each child
  // 3.
  int indent = INDENT_PER_LEVEL * std::min(di->itemId, depth);
  bool onPath = di->itemId < depth;
  std::string text = shownName(item, pane->onMac());
  Picture picture = PIC_FLDR, mask = PIC_FLDRM;
  switch (item->kind) {
    case ITEM_TOP:
      picture = PIC_DTOP;
      mask = PIC_DTOPM;
      break;
    case ITEM_VOLUME:
      text = std::string(item->name, strnlen(item->name, 2)) + "\\";
      picture = PIC_OFLDR;
      mask = PIC_OFLDRM;
      break;
    case ITEM_DRIVE: {
      const auto* d = static_cast<const DriveItem*>(item);
      int type = kern::driveType(d->drive);
      picture = type == kern::DRIVE_REMOVABLE ? PIC_SDSK : type == kern::DRIVE_REMOTE ? PIC_NDISK : PIC_HDSK;
      mask = PIC_DSKM;
      text = driveText(d);
      break;
    }
    default:
      // A directory on the path is open and has its own picture; a child keeps the one set above.
      if (onPath) {
        picture = PIC_OFLDR;
        mask = PIC_OFLDRM;
      }
      break;
  }
  // Drive letters read as DOS showed them; host names as the host has them.
  if (item->kind == ITEM_VOLUME || item->kind == ITEM_DRIVE) text = lower(text);
  const Rect& r = di->rcItem;
  // Fitted only now, when the text has its final form, because upper and lower case differ in
  // width.
  text = uiFitTextMiddle(di->hdc, text, r.width() - indent - TEXT_X);
  bool highlight = di->itemState & ODS_SELECTED;
  fillRect(di->hdc, &r, getSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  uiDrawMasked(di->hdc, uiPicture(picture), uiPicture(mask), r.left + indent, r.top);
  setBkMode(di->hdc, TRANSPARENT);
  setTextColor(di->hdc, getSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  textOut(di->hdc, r.left + indent + TEXT_X, r.top + 1, text.c_str());
  if (di->itemState & ODS_FOCUS) drawFocusRect(di->hdc, &r);
}

// Centres the dialog over the main window, not over the screen. With the main window at 100 and
// 640 wide, a dialog 300 wide goes to x = 270. If either rectangle cannot be read, the dialog
// stays where it is.
void uiCenterDialog(Wnd wnd) {
  Rect m, w;
  if (!getWindowRect(shellUi().main, &m) || !getWindowRect(wnd, &w)) return;
  int x = m.left + (m.width() - w.width()) / 2;
  int y = m.top + (m.height() - w.height()) / 2;
  moveWindow(wnd, x, y, w.width(), w.height(), true);
}

// Cuts characters from the end until the rest fits together with the dots. If not even the dots
// fit, they are returned all the same.
std::string uiFitText(Dc dc, const std::string& text, int width) {
  std::string t = text;
  if (textWidth(dc, t) <= width) return t;
  while (!t.empty()) {
    t.pop_back();
    if (textWidth(dc, t + "...") <= width) break;
  }
  return t + "...";
}

std::string uiFitTextMiddle(Dc dc, const std::string& text, int width) {
  if (textWidth(dc, text) <= width) return text;
  // Characters go from the middle, one at a time, the end's last.
  size_t head = (text.size() + 1) / 2, tail = text.size() - head;
  for (;;) {
    std::string t = text.substr(0, head) + "..." + text.substr(text.size() - tail);
    if (textWidth(dc, t) <= width || head + tail == 0) return t;
    if (head > tail)
      --head;
    else
      --tail;
  }
}

void uiShortenName(std::string* text, Wnd wnd) {
  Rect r;
  // Without the control's size the text stays as it is.
  if (!getWindowRect(wnd, &r)) return;
  Dc dc = getDC(wnd);
  *text = uiFitTextMiddle(dc, *text, r.width());
  releaseDC(wnd, dc);
}

// Leaves out directories after the first backslash, one for each pass, until the text fits the
// control. C:\ONE\TWO\FILE becomes C:\...\TWO\FILE, then C:\...\FILE and at last C:\... with
// nothing after the dots. A text without a backslash is not changed.
void uiShortenPath(std::string* text, Wnd wnd) {
  Rect r;
  if (!getWindowRect(wnd, &r)) return;
  Dc dc = getDC(wnd);
  while (textWidth(dc, *text) > r.width()) {
    size_t b = text->find('\\');
    if (b == std::string::npos) break;
    // When dots from an earlier pass follow the first backslash, the search starts behind them, so
    // that the next directory goes and not the dots.
    size_t from = text->compare(b, 5, "\\...\\") == 0 ? b + 5 : b + 1;
    size_t e = text->find('\\', from);
    std::string shorter =
        e != std::string::npos ? text->substr(0, b + 1) + "..." + text->substr(e) : text->substr(0, b + 1) + "...";
    // The shortest form cannot get shorter: it stays even when too wide.
    if (shorter == *text) break;
    *text = shorter;
  }
  releaseDC(wnd, dc);
}
