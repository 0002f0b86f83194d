#include "queue_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/kernel/directories.h"
#include "platform/kernel/settings.h"
#include "shell/format_table.h"
#include "shell/log.h"
#include "shell/panes.h"
#include "shell/shell_state.h"
#include "shell/status.h"
#include "shell/strings.h"
#include "shell/temp_files.h"
#include "test_main_window.h"

namespace fs = std::filesystem;
using namespace usr;

namespace {

PaneLocation* openPane(const char* name, const char* drive, const char* dir) {
  PaneLocation* p = paneLocationInit(name, ITEM_HD_DRIVE);
  paneEnterDrive(p, static_cast<DriveItem*>(paneFindChild(drive, p)));
  if (dir && *dir) paneOpenChild(p, paneFindChild(dir, p));
  return p;
}

void collectFiles(const fs::path& dir, std::vector<std::pair<std::string, uint64_t>>* out) {
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) out->emplace_back(e.path().string(), hashBytes(readHostFile(e.path().string())));
  std::sort(out->begin(), out->end());
}

}  // namespace

uint64_t hashBytes(const Bytes& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t c : b) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h ^ b.size();
}

std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::string wmfScript(const std::string& words) {
  return std::string("\xD7\xCD\xC6\x9A\0\0\0\0\0\0", 10) + words;
}

std::string bmpScript(const std::string& words) { return std::string("BM\x10\0\0\0\0\0\0\0", 10) + words; }

void QueueTest::SetUp() {
  EngineTest::SetUp();
  // Drive C: is the scratch root, so the programs of the formats' command
  // lines (C:\WINWORD\...) can be put there.
  setenv("KALVEX_DRIVES", ("C=" + root_ + ";D=" + root_ + "/pc").c_str(), 1);
  kern::settingsReload();
  for (const char* d : {"src", "dst"}) fs::create_directories(pc(d));
  install(std::string(KV_BIN_DIR) + "/plainr.so", "plainr.so");
  install(std::string(KV_BIN_DIR) + "/wpf6r.so", "wpf6r.so");
  install(std::string(KV_BIN_DIR) + "/xdbf.so", "xdbf.so");
  install(std::string(KV_BIN_DIR) + "/dlmdb.so", "dlmdb.so");
  install(std::string(KV_BIN_DIR) + "/dlmss.so", "dlmss.so");
  install(KV_TXTW_MODULE, "richw.so");   // RTF
  install(KV_TXTW_MODULE, "wfw2w.so");   // Word for Windows 2.0
  install(KV_TXTW_MODULE, "plainw.so");  // the text formats
  install(KV_SCRIPTGR_MODULE, "wmf2wpg.so");
  install(KV_SCRIPTGR_MODULE, "bmp2wmf.so");
  ShellState& s = shellState();
  s.programDir = kern::programDirectory();
  s.logPath = "D:\\KV.LOG";
  s.settingsPath = kern::windowsDirectory() + "\\KV.INI";
  s.fileControl = 0;
  logStart(s.logPath.c_str(), strText(STR_LOG_TITLE), strText(STR_LOG_VERSION));
  ASSERT_TRUE(appCleanTemp());
  buildTable();
  headless::start(100, 34);
}

void QueueTest::TearDown() {
  program_.reset();
  usr::shutdown();
  ShellState& s = shellState();
  std::vector<std::pair<std::string, uint64_t>> after;
  if (!macSource_) {
    collectFiles(pc(sourceDir_), &after);
    EXPECT_EQ(after, sourceHashes_) << "a source file changed";
  }
  paneLocationDestroy(s.sourceLocation);
  paneLocationDestroy(s.destLocation);
  s.sourceLocation = s.destLocation = nullptr;
  cnvSetStatusHook(nullptr);
  fmtFreeTable();
  EngineTest::TearDown();
}

void QueueTest::install(const std::string& built, const std::string& as) {
  std::error_code ec;
  fs::remove(progDir() + "/" + as, ec);
  fs::create_symlink(built, progDir() + "/" + as);
}

void QueueTest::buildTable() { fmtBuildTable(shellState().programDir, ""); }

void QueueTest::panes(const char* src, const char* dst) {
  ShellState& s = shellState();
  sourceDir_ = src;
  s.sourceLocation = openPane("Left Files", "D:", src);
  s.destLocation = openPane("Right Files", "D:", dst);
}

void QueueTest::panesToMac(const char* src, int unit) {
  ShellState& s = shellState();
  sourceDir_ = src;
  s.sourceLocation = openPane("Left Files", "D:", src);
  s.destLocation = openPane("Right Files", unit == 0 ? "A:" : "B:", "");
  ASSERT_TRUE(s.destLocation->onMac());
}

void QueueTest::prefer(int kind, int id) {
  FormatGroup* g = fmtPcGroup();
  g->preferred[fmtKindSlot(kind)] = fmtFindById(g, static_cast<FormatId>(id));
  ASSERT_NE(g->preferred[fmtKindSlot(kind)], nullptr);
}

void QueueTest::start() {
  sourceHashes_.clear();
  if (!macSource_) collectFiles(pc(sourceDir_), &sourceHashes_);
  program_ = std::make_unique<headless::Program>(testMainProgram);
  ASSERT_TRUE(isWindow(testMainWindow()));
}

void QueueTest::press(unsigned vk, unsigned mods) {
  headless::key(vk, mods);
  settle();
}

void QueueTest::type(const char* t) {
  headless::typeText(t);
  settle();
}

void QueueTest::select(const std::vector<std::string>& names) {
  Wnd list = getDlgItem(testMainWindow(), testFileListOf(shellState().sourceLocation));
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (const std::string& name : names) {
    bool found = false;
    for (int i = 0; i < n; ++i) {
      auto* item = reinterpret_cast<PaneItem*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)));
      if (item && name == item->name) {
        sendMessage(list, LB_SETSEL, 1, i);
        found = true;
      }
    }
    EXPECT_TRUE(found) << name;
  }
}

Wnd QueueTest::front() const { return getActiveWindow(); }

std::string QueueTest::caption(Wnd w) const { return text(w); }

std::string QueueTest::text(Wnd w) const {
  char buf[512] = {};
  getWindowText(w, buf, sizeof buf);
  return buf;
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

int QueueTest::formatIndex(Wnd list, const std::string& name) const {
  std::vector<std::string> names = formatList(list);
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::vector<std::string> QueueTest::logEvents() const {
  std::ifstream in(pc("KV.LOG"), std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (n++ < 2) continue;
    if (line.rfind("\t\t", 0) == 0) out.push_back("  " + line.substr(2));
    else if (size_t tab = line.find('\t'); tab != std::string::npos) out.push_back(line.substr(tab + 1));
    else out.push_back(line);
  }
  return out;
}

std::vector<std::string> QueueTest::dirNames(const std::string& rel) const {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(pc(rel), ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
