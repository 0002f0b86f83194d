#include "shell/ui/tests/kvw_fixture.h"

#include <filesystem>

#include "platform/kernel/settings.h"
#include "platform/user/user.h"
#include "tests/support/processes.h"

using namespace usr;
namespace fs = std::filesystem;

void KvwTest::SetUp() {
  KvwScreen<HfsTest>::SetUp();
  for (const char* dir : {"c/KALVEX", "c/TEMP", "c/WORK", "d", "home"}) makeHostDir(dir);
  fs::copy_file(std::string(KV_BIN_DIR) + "/fmtmac.so", progDir() + "/fmtmac.so");
  fs::copy_file(std::string(KV_BIN_DIR) + "/KVHELP.HLP", progDir() + "/KVHELP.HLP");
  setEnv("KALVEX_DRIVES", "C=" + host("c") + ";D=" + host("d"));
  setEnv("KALVEX_PROGDIR", progDir());
  setEnv("TEMP", "C:\\TEMP");
  floppy_.clear();
}

void KvwTest::TearDown() {
  stop();
  KvwScreen<HfsTest>::TearDown();
}

void KvwTest::start(int cols, int rows) {
  if (floppy_.empty())
    unsetEnv("KALVEX_FLOPPY");
  else
    setEnv("KALVEX_FLOPPY", floppy_);
  headless::start(cols, rows);
  launch();
}

void KvwTest::menu(char bar, char itemLetter) {
  press(static_cast<unsigned>(bar), MOD_ALT);
  press(static_cast<unsigned>(itemLetter));
}

Wnd KvwTest::item(int id) const { return getDlgItem(main(), id); }

Wnd KvwTest::active() const { return getActiveWindow(); }

bool KvwTest::activeHas(const std::string& s) const {
  std::string t = activeTexts();
  for (char& ch : t)
    if (ch == '\n') ch = ' ';
  return t.find(s) != std::string::npos;
}

std::string KvwTest::activeTexts() const {
  std::string out;
  for (Wnd w = getWindow(active(), GW_CHILD); w; w = getWindow(w, GW_HWNDNEXT)) out += text(w) + "\n";
  return out;
}

std::vector<std::string> KvwTest::entries(int listId) const {
  std::vector<std::string> out;
  Wnd list = item(listId);
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (int i = 0; i < n; ++i) {
    const PaneItem* it = paneItemAt(list, i);
    out.push_back(it ? it->name : "");
  }
  return out;
}

std::vector<std::string> KvwTest::selectedNames(int listId) const {
  std::vector<std::string> names = entries(listId), out;
  for (size_t i = 0; i < names.size(); ++i)
    if (sendMessage(item(listId), LB_GETSEL, i) > 0) out.push_back(names[i]);
  return out;
}

int KvwTest::indexOf(int listId, const std::string& name) const {
  std::vector<std::string> names = entries(listId);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

void KvwTest::selectOnly(int listId, const std::string& name) {
  int i = indexOf(listId, name);
  ASSERT_GE(i, 0) << name << " is not in list " << listId;
  Wnd list = item(listId);
  int top = static_cast<int>(sendMessage(list, LB_GETTOPINDEX));
  if (i < top || i >= top + headless::windowCells(list, true).height()) {
    sendMessage(list, LB_SETTOPINDEX, static_cast<WParam>(i));
    settle();
    top = static_cast<int>(sendMessage(list, LB_GETTOPINDEX));
  }
  headless::clickWindow(list, 1, i - top);
  settle();
}

void KvwTest::openInList(int listId, const std::string& name) {
  selectOnly(listId, name);
  press(VK_RETURN);
}

void KvwTest::writeIni(const std::string& t) const { writeWholeFile(iniPath(), t); }

std::string KvwTest::readIni() const { return readWholeFile(iniPath()); }

std::string KvwTest::floppyImage(const std::string& name, const char* label, int unit) {
  std::string p = host(name);
  writeEmptyVolume(p, label);
  std::string entry = std::string(1, static_cast<char>('A' + unit)) + "=" + p;
  floppy_ = floppy_.empty() ? entry : floppy_ + ";" + entry;
  return p;
}

namespace {

// The image as unit 3 for a kit call from the test, whatever the program maps.
bool mountForTest(const std::string& image) {
  if (!kern::settingSetFloppyDevice(3, image)) return false;
  char name[32];
  return hfsMountVolume(3, name) == 0;
}

void unmountForTest() {
  hfsUnmountVolume();
  kern::settingSetFloppyDevice(3, "");
}

}  // namespace

uint32_t KvwTest::macCreate(const std::string& image, uint32_t parent, const std::string& name, const Bytes& data) {
  if (!mountForTest(image)) {
    ADD_FAILURE() << "cannot mount " << image << ": " << hfsLastError();
    return 0;
  }
  uint32_t id = createFile(parent, name, data);
  unmountForTest();
  return id;
}

uint32_t KvwTest::macFolder(const std::string& image, uint32_t parent, const std::string& name) {
  if (!mountForTest(image)) return 0;
  uint32_t id = createFolder(parent, name);
  unmountForTest();
  return id;
}

std::vector<std::string> KvwTest::macNames(const std::string& image, uint32_t folder) {
  std::vector<std::string> out;
  if (!mountForTest(image)) return out;
  for (const MacDirEntry& e : list(folder)) out.push_back(e.name);
  unmountForTest();
  return out;
}

bool KvwTest::peer() const { return programsOnPath({"hmount", "hls", "hvol", "humount"}); }

int KvwTest::runPeer(const std::vector<std::string>& argv, std::string* out) const {
  return ::runPeer(host("home"), argv, out);
}
