// The file-open dialog: a file name, the files and directories of a DOS
// directory, the drives and the file types, listed through the kernel.
#include "platform/user/filedlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

constexpr int ID_FILENAME = 1152, ID_FILES = 1120, ID_DIRLABEL = 1088, ID_DIRS = 1121, ID_TYPES = 1136,
              ID_DRIVES = 1137;
constexpr size_t LIST_TEXT_SIZE = 300;  // a list's line: a DOS path and room
// A directory may hold more names than a list is worth showing.
constexpr int MAX_LISTED = 10000;

struct Filter {
  std::string name;
  std::vector<std::string> patterns;
};

struct FileDialog {
  OpenFileName* ofn = nullptr;
  std::string dir;  // DOS path ending in a backslash
  std::vector<Filter> filters;
  std::vector<std::string> patterns;
};

FileDialog* stateOf(Wnd dlg) { return reinterpret_cast<FileDialog*>(getWindowPtr(dlg, DWL_USER)); }

std::vector<std::string> splitPatterns(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t semi = s.find(';', start);
    std::string p = s.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    while (!p.empty() && p.front() == ' ') p.erase(0, 1);
    while (!p.empty() && p.back() == ' ') p.pop_back();
    if (!p.empty()) out.push_back(p);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}

std::vector<Filter> parseFilters(const char* f) {
  std::vector<Filter> out;
  // Pairs of NUL-terminated texts, ended by an empty one; bounded so a
  // filter without its closing NUL cannot run away.
  for (int guard = 0; f && *f && guard < 64; ++guard) {
    Filter flt;
    flt.name = f;
    f += std::strlen(f) + 1;
    if (!*f) break;
    flt.patterns = splitPatterns(f);
    f += std::strlen(f) + 1;
    out.push_back(flt);
  }
  if (out.empty()) out.push_back(Filter{"All Files (*.*)", {"*.*"}});
  return out;
}

bool isDirectory(const std::string& path) {
  int a = kern::dosGetAttributes(path.c_str());
  return a >= 0 && (a & kern::DOS_ATTR_DIRECTORY);
}

std::string withSlash(std::string p) {
  if (!p.empty() && p.back() != '\\') p += '\\';
  return p;
}

// The directory above a DOS directory path ("C:\A\B\" to "C:\A\").
std::string parentOf(const std::string& dir) {
  if (dir.size() <= 3) return dir;
  size_t cut = dir.find_last_of('\\', dir.size() - 2);
  return cut == std::string::npos ? dir : dir.substr(0, cut + 1);
}

bool matchesAny(const std::vector<std::string>& patterns, const char* name) {
  for (const std::string& p : patterns)
    if (kern::dosWildcardMatch(p.c_str(), name)) return true;
  return false;
}

void fill(Wnd dlg) {
  FileDialog* s = stateOf(dlg);
  Wnd files = getDlgItem(dlg, ID_FILES), dirs = getDlgItem(dlg, ID_DIRS);
  sendMessage(files, WM_SETREDRAW, 0, 0);
  sendMessage(dirs, WM_SETREDRAW, 0, 0);
  sendMessage(files, LB_RESETCONTENT);
  sendMessage(dirs, LB_RESETCONTENT);
  if (s->dir.size() > 3) sendMessage(dirs, LB_ADDSTRING, 0, reinterpret_cast<LParam>("[..]"));
  kern::DosFindData fd;
  std::string pattern = s->dir + "*.*";
  int listedFiles = 0, listedDirs = 0;
  if (kern::dosFindFirst(pattern.c_str(), kern::DOS_ATTR_DIRECTORY, &fd) == 0) {
    do {
      if (fd.attrib & kern::DOS_ATTR_DIRECTORY) {
        if (std::strcmp(fd.name, ".") == 0 || std::strcmp(fd.name, "..") == 0 || listedDirs >= MAX_LISTED) continue;
        std::string n = "[" + std::string(fd.name) + "]";
        sendMessage(dirs, LB_ADDSTRING, 0, reinterpret_cast<LParam>(n.c_str()));
        ++listedDirs;
      } else if (listedFiles < MAX_LISTED && matchesAny(s->patterns, fd.name)) {
        sendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LParam>(fd.name));
        ++listedFiles;
      }
    } while (kern::dosFindNext(&fd) == 0);
    kern::dosFindClose(&fd);
  }
  sendMessage(files, WM_SETREDRAW, 1, 0);
  sendMessage(dirs, WM_SETREDRAW, 1, 0);
  setDlgItemText(dlg, ID_DIRLABEL, s->dir.c_str());
  Wnd drives = getDlgItem(dlg, ID_DRIVES);
  char want[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(s->dir[0]))), ':', 0};
  sendMessage(drives, CB_SELECTSTRING, static_cast<WParam>(-1), reinterpret_cast<LParam>(want));
}

void changeDir(Wnd dlg, const std::string& dir) {
  FileDialog* s = stateOf(dlg);
  if (!isDirectory(dir)) {
    messageBeep(0);
    return;
  }
  s->dir = withSlash(dir);
  fill(dlg);
}

void openDirEntry(Wnd dlg) {
  FileDialog* s = stateOf(dlg);
  Wnd dirs = getDlgItem(dlg, ID_DIRS);
  int i = static_cast<int>(sendMessage(dirs, LB_GETCURSEL));
  if (i < 0) return;
  char buf[LIST_TEXT_SIZE];
  if (sendMessage(dirs, LB_GETTEXTLEN, static_cast<WParam>(i)) >= static_cast<LResult>(sizeof buf)) return;
  sendMessage(dirs, LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buf));
  std::string name(buf);
  if (name.size() < 2) return;
  name = name.substr(1, name.size() - 2);
  changeDir(dlg, name == ".." ? parentOf(s->dir) : s->dir + name + "\\");
}

bool copyOut(char* out, size_t size, const std::string& s) {
  if (!out || size == 0 || s.size() + 1 > size) return false;
  std::memcpy(out, s.c_str(), s.size() + 1);
  return true;
}

void accept(Wnd dlg) {
  FileDialog* s = stateOf(dlg);
  char buf[kern::DOS_MAX_PATH + 1];
  getDlgItemText(dlg, ID_FILENAME, buf, sizeof buf);
  std::string text(buf);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.empty()) return;
  bool absolute = (text.size() >= 2 && text[1] == ':') || text[0] == '\\';
  std::string full = absolute ? text : s->dir + text;
  if (text.size() >= 2 && text[1] == ':' && text.size() == 2) full += "\\";
  if (full.find_first_of("*?") != std::string::npos) {
    size_t cut = full.find_last_of('\\');
    std::string dir = full.substr(0, cut + 1);
    s->patterns = splitPatterns(full.substr(cut + 1));
    if (dir != s->dir)
      changeDir(dlg, dir);
    else
      fill(dlg);
    setDlgItemText(dlg, ID_FILENAME, full.substr(cut + 1).c_str());
    return;
  }
  if (isDirectory(full)) {
    changeDir(dlg, full);
    setDlgItemText(dlg, ID_FILENAME, "");
    return;
  }
  size_t cut = full.find_last_of('\\');
  std::string dir = cut == std::string::npos ? s->dir : full.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
  const char* title = s->ofn->title ? s->ofn->title : "Open";
  if ((s->ofn->flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !isDirectory(dir)) {
    std::string msg = dir + "\nPath does not exist.\nPlease verify the correct path was given.";
    messageBox(dlg, msg.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if ((s->ofn->flags & OFN_FILEMUSTEXIST) && !kern::dosExists(full.c_str())) {
    std::string msg = full + "\nFile not found.\nPlease verify the correct file name was given.";
    messageBox(dlg, msg.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!copyOut(s->ofn->file, s->ofn->fileSize, full)) {
    endDialog(dlg, 0);
    return;
  }
  if (s->ofn->fileTitle) copyOut(s->ofn->fileTitle, s->ofn->fileTitleSize, name);
  endDialog(dlg, 1);
}

LResult fileDlgProc(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  FileDialog* s = stateOf(dlg);
  if (msg != WM_COMMAND || !s) return 0;
  unsigned id = commandId(wParam), code = commandCode(lParam);
  switch (id) {
    case IDOK:
      if (getFocus() == getDlgItem(dlg, ID_DIRS))
        openDirEntry(dlg);
      else
        accept(dlg);
      return 1;
    case IDCANCEL: endDialog(dlg, 0); return 1;
    case ID_FILES: {
      Wnd files = getDlgItem(dlg, ID_FILES);
      int i = static_cast<int>(sendMessage(files, LB_GETCURSEL));
      if (i < 0) return 1;
      char buf[LIST_TEXT_SIZE];
      if (sendMessage(files, LB_GETTEXTLEN, static_cast<WParam>(i)) >= static_cast<LResult>(sizeof buf)) return 1;
      sendMessage(files, LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buf));
      setDlgItemText(dlg, ID_FILENAME, buf);
      if (code == LBN_DBLCLK) accept(dlg);
      return 1;
    }
    case ID_DIRS:
      if (code == LBN_DBLCLK) openDirEntry(dlg);
      return 1;
    case ID_DRIVES:
      if (code == CBN_SELCHANGE) {
        char buf[16];
        getDlgItemText(dlg, ID_DRIVES, buf, sizeof buf);
        if (buf[0]) changeDir(dlg, std::string(1, buf[0]) + ":\\");
      }
      return 1;
    case ID_TYPES:
      if (code == CBN_SELCHANGE) {
        int i = static_cast<int>(sendDlgItemMessage(dlg, ID_TYPES, CB_GETCURSEL));
        if (i >= 0 && i < static_cast<int>(s->filters.size())) {
          s->patterns = s->filters[static_cast<size_t>(i)].patterns;
          s->ofn->filterIndex = i + 1;
          fill(dlg);
        }
      }
      return 1;
    default: return 0;
  }
}

Wnd add(Wnd dlg, const char* cls, const char* text, uint32_t style, int x, int y, int w, int h, int id) {
  return createWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x * CELL_WIDTH, y * CELL_HEIGHT, w * CELL_WIDTH,
                      h * CELL_HEIGHT, dlg, static_cast<unsigned>(static_cast<uint16_t>(id)));
}

}  // namespace
}  // namespace detail

using namespace detail;

bool getOpenFileName(OpenFileName* ofn) {
  if (!ofn || !ofn->file || ofn->fileSize == 0 || !started()) return false;
  FileDialog state;
  state.ofn = ofn;
  state.filters = parseFilters(ofn->filter);
  int fi = std::clamp(ofn->filterIndex, 1, static_cast<int>(state.filters.size())) - 1;
  state.patterns = state.filters[static_cast<size_t>(fi)].patterns;
  std::string dir = ofn->initialDir ? withSlash(ofn->initialDir) : kern::currentDirectory();
  if (!isDirectory(dir)) dir = kern::currentDirectory();
  state.dir = withSlash(dir);

  // Two lists side by side, and the buttons in a column of their own.
  constexpr int MOST_COLS = 64, MOST_ROWS = 18, BUTTON_WIDTH = 10, BUTTON_COLUMN = BUTTON_WIDTH + 4;
  int cols = std::min(MOST_COLS, backend().columns() - 2), rows = std::min(MOST_ROWS, backend().rows() - 2);
  int half = (cols - BUTTON_COLUMN) / 2;
  int listRows = std::max(3, rows - 9);
  Wnd dlg = createBareDialog(ofn->title ? ofn->title : "Open", cols, rows, ofn->owner, fileDlgProc, WS_SYSMENU);
  if (!dlg) return false;
  setWindowPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(&state));
  add(dlg, "static", "File &Name:", SS_LEFT, 1, 0, half, 1, ID_NONE);
  Wnd edit = add(dlg, "edit", "", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 1, 1, half, 1, ID_FILENAME);
  add(dlg, "listbox", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY | LBS_DISABLENOSCROLL, 1, 2, half,
      listRows, ID_FILES);
  add(dlg, "static", "&Directories:", SS_LEFT, half + 2, 0, half, 1, ID_NONE);
  add(dlg, "static", "", SS_LEFT | SS_NOPREFIX, half + 2, 1, half, 1, ID_DIRLABEL);
  add(dlg, "listbox", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP | LBS_SORT | LBS_NOTIFY | LBS_DISABLENOSCROLL,
      half + 2, 2, half, listRows, ID_DIRS);
  add(dlg, "static", "List Files of &Type:", SS_LEFT, 1, 3 + listRows, half, 1, ID_NONE);
  add(dlg, "combobox", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 1, 4 + listRows, half, 1, ID_TYPES);
  add(dlg, "static", "Dri&ves:", SS_LEFT, half + 2, 3 + listRows, half, 1, ID_NONE);
  add(dlg, "combobox", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, half + 2, 4 + listRows, half, 1, ID_DRIVES);
  add(dlg, "button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, cols - BUTTON_WIDTH - 1, 2, BUTTON_WIDTH, 1, IDOK);
  add(dlg, "button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, cols - BUTTON_WIDTH - 1, 4, BUTTON_WIDTH, 1, IDCANCEL);
  for (const Filter& f : state.filters)
    sendDlgItemMessage(dlg, ID_TYPES, CB_ADDSTRING, 0, reinterpret_cast<LParam>(f.name.c_str()));
  sendDlgItemMessage(dlg, ID_TYPES, CB_SETCURSEL, static_cast<WParam>(fi));
  for (int d = 1; d <= kern::DRIVE_COUNT; ++d) {
    if (kern::driveRoot(d).empty()) continue;
    char name[3] = {static_cast<char>('a' + d - 1), ':', 0};
    sendDlgItemMessage(dlg, ID_DRIVES, CB_ADDSTRING, 0, reinterpret_cast<LParam>(name));
  }
  std::string start = ofn->file[0] ? std::string(ofn->file, strnlen(ofn->file, ofn->fileSize)) : "";
  if (start.find_first_of("*?") != std::string::npos) state.patterns = splitPatterns(start);
  setWindowText(edit, start.empty() ? (state.patterns.empty() ? "" : state.patterns[0].c_str()) : start.c_str());
  fill(dlg);
  if (Window* d = win(dlg)) {
    d->dialog->defId = IDOK;
    d->dialog->hasDefId = true;
    d->dialog->lastFocus = edit;
  }
  sendMessage(edit, EM_SETSEL, 0, EM_SEL_ALL);
  return runModal(dlg, ofn->owner) == 1;
}

}  // namespace usr
