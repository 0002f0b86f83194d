#include "shell/ui/tests/queue_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/kernel/directories.h"
#include "shell/core/shell_state.h"
#include "shell/formats/format_table.h"
#include "shell/formats/settings_ini.h"
#include "shell/panes/panes.h"
#include "shell/tests/log_events.h"
#include "shell/ui/app.h"
#include "shell/ui/ids.h"
#include "shell/ui/panes_view.h"

namespace fs = std::filesystem;
using namespace usr;

namespace {

void collectFiles(const fs::path& dir, std::vector<std::pair<std::string, uint64_t>>* out) {
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) out->emplace_back(e.path().string(), hashBytes(readWholeFileBytes(e.path().string())));
  std::sort(out->begin(), out->end());
}

// A pane's path in KV.INI: the drives level, drive D: and one directory.
IniPanePath iniPathOf(const std::string& dir) {
  IniPanePath p;
  std::snprintf(p.level[0], INI_LEVEL_NAME_SIZE, "Drives");
  if (dir.empty()) {
    p.depth = p.count = 1;
    return p;
  }
  std::snprintf(p.level[1], INI_LEVEL_NAME_SIZE, "D:");
  std::snprintf(p.level[2], INI_LEVEL_NAME_SIZE, "%s", dir.c_str());
  p.depth = p.count = 3;
  return p;
}

}  // namespace

std::vector<std::string> logFile(const std::string& file, const std::string& format, const std::string& result,
                                 const std::string& resultFormat, const std::string& outcome, const char* verb) {
  std::vector<std::string> lines{std::string(verb) + " " + file + " - " + format,
                                 "  To " + result + " - " + resultFormat};
  if (!outcome.empty()) lines.push_back(outcome);
  return lines;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void copyCorpus(const std::string& corpusPath, const std::string& hostPath) {
  Bytes b = readCorpusBytes(corpusPath);
  ASSERT_FALSE(b.empty()) << corpusPath;
  writeWholeFile(hostPath, b);
}

uint64_t hashBytes(const Bytes& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t c : b) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h ^ b.size();
}

std::string wmfScript(const std::string& words) { return std::string("\xD7\xCD\xC6\x9A\0\0\0\0\0\0", 10) + words; }

std::string bmpScript(const std::string& words) { return std::string("BM\x10\0\0\0\0\0\0\0", 10) + words; }

void QueueTest::SetUp() {
  KvwScreen<EngineTest>::SetUp();
  // Drive C: is the scratch root: the Windows and program directories lie
  // on it, and the programs of the formats' command lines (C:\WINWORD\...)
  // can be put there.
  setEnv("KALVEX_DRIVES", "C=" + root_ + ";D=" + root_ + "/pc");
  for (const char* d : {"src", "dst"}) fs::create_directories(pc(d));
  for (const char* m : {"plainr.so", "wpf6r.so", "xdbf.so", "dlmdb.so", "dlmss.so"})
    install(std::string(KV_BIN_DIR) + "/" + m, m);
  install(KV_TXTW_MODULE, "richw.so");      // RTF
  install(KV_TXTW_MODULE, "wfw2w.so");      // Word for Windows 2.0
  install(KV_SCRIPTSS_MODULE, "lotwk.so");  // Lotus 1-2-3 WKS and WK1
  for (const char* m : {"wmf2wpg.so", "wmf2wpg2.so", "wmf2pict.so", "bmp2wmf.so"}) install(KV_SCRIPTGR_MODULE, m);
  headless::start(100, 34);
}

void QueueTest::TearDown() {
  stop();
  // Every file that was there at the start is there, unchanged.
  for (const auto& [path, hash] : sourceHashes_) {
    EXPECT_TRUE(entryExists(path)) << path << " is gone";
    EXPECT_EQ(hashBytes(readWholeFileBytes(path)), hash) << path << " changed";
  }
  KvwScreen<EngineTest>::TearDown();
}

void QueueTest::install(const std::string& built, const std::string& as) { linkFile(built, progDir() + "/" + as); }

void QueueTest::settings(const std::string& src, const std::string& dst, uint16_t fileControl, bool autoLaunch) {
  sourceDir_ = src;
  IniSettings st;
  st.prefs.prefsSaved = true;
  st.prefs.fileControl = fileControl;
  st.prefs.leftIsSource = true;
  st.prefs.autoLaunchOn = autoLaunch;
  st.left = iniPathOf(src);
  st.right = iniPathOf(dst);
  std::string ini = kern::windowsDirectory() + "\\KV.INI";
  iniWritePreferences(ini.c_str(), st, nullptr, nullptr);
}

void QueueTest::start() {
  sourceHashes_.clear();
  collectFiles(pc(sourceDir_), &sourceHashes_);
  launch();
}

void QueueTest::startAndCopy(const std::vector<std::string>& names) {
  settings("src", "dst");
  start();
  select(names);
  copy();
}

void QueueTest::openDestDrive(const char* drive) { openInDirList(paneDestSide().dirList, drive); }

void QueueTest::openInDirList(int listId, const std::string& name) {
  Wnd list = getDlgItem(main(), listId);
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (int i = 0; i < n; ++i) {
    const PaneItem* item = paneItemAt(list, i);
    if (item && item->kind != ITEM_FILE && name == item->name) {
      sendMessage(list, LB_SETCURSEL, static_cast<WParam>(i));
      setFocus(list);
      press(VK_RETURN);
      return;
    }
  }
  ADD_FAILURE() << "no entry " << name;
}

void QueueTest::select(const std::vector<std::string>& names) {
  Wnd list = getDlgItem(main(), paneSourceSide().fileList);
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (const std::string& name : names) {
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i)
      if (const PaneItem* item = paneItemAt(list, i); item && name == item->name) found = i;
    ASSERT_GE(found, 0) << name;
    sendMessage(list, LB_SETTOPINDEX, static_cast<WParam>(found));
    int top = static_cast<int>(sendMessage(list, LB_GETTOPINDEX));
    headless::clickWindow(list, 2, found - top, MOD_CONTROL);
    settle();
  }
}

void QueueTest::prefer(int kind, int id, bool mac) {
  FormatGroup* g = mac ? fmtMacGroup() : fmtPcGroup();
  ASSERT_NE(g, nullptr);
  g->preferred[fmtKindSlot(kind)] = fmtFindById(g, static_cast<FormatId>(id));
  ASSERT_NE(g->preferred[fmtKindSlot(kind)], nullptr) << id;
}

std::vector<std::string> QueueTest::formatList(Wnd list) const {
  std::vector<std::string> out;
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (int i = 0; i < n; ++i) {
    auto* e = reinterpret_cast<const FormatEntry*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)));
    out.emplace_back(e ? e->name : "");
  }
  return out;
}

std::string QueueTest::selectedFormat(Wnd list) const {
  LResult i = sendMessage(list, LB_GETCURSEL);
  if (i < 0) return "";
  auto* e = reinterpret_cast<const FormatEntry*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)));
  return e ? e->name : "";
}

void QueueTest::clickFormat(Wnd list, const std::string& name) {
  std::vector<std::string> names = formatList(list);
  auto it = std::find(names.begin(), names.end(), name);
  ASSERT_NE(it, names.end()) << name;
  int index = static_cast<int>(it - names.begin());
  sendMessage(list, LB_SETTOPINDEX, static_cast<WParam>(index));
  int top = static_cast<int>(sendMessage(list, LB_GETTOPINDEX));
  headless::clickWindow(list, 1, index - top);
  settle();
}

std::vector<std::string> QueueTest::sourceSelection() const {
  Wnd list = getDlgItem(main(), paneSourceSide().fileList);
  std::vector<std::string> out;
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (int i = 0; i < n; ++i)
    if (sendMessage(list, LB_GETSEL, static_cast<WParam>(i)) > 0)
      if (const PaneItem* item = paneItemAt(list, i)) out.emplace_back(item->name);
  return out;
}

std::vector<std::string> QueueTest::logEvents() const {
  std::vector<std::string> out = logEventLines(readWholeFile(progDir() + "/KV.LOG"));
  // Start-up's lines about libraries that are not installed come first.
  out.erase(std::remove_if(out.begin(), out.end(),
                           [](const std::string& l) { return l.find("not installed") != std::string::npos; }),
            out.end());
  return out;
}

std::vector<std::string> QueueTest::dirNames(const std::string& rel) const {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(pc(rel), ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
