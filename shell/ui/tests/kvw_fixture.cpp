#include "kvw_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/hfs/format.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings.h"
#include "platform/user/user.h"
#include "shell/pane_items.h"
#include "shell/ui/app.h"

using namespace usr;
namespace fs = std::filesystem;

void KvwTest::SetUp() {
  char tmpl[] = "/tmp/kvui-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  for (const char* dir : {"c/WINDOWS", "c/KALVEX", "c/TEMP", "c/WORK", "d", "home"})
    fs::create_directories(host(dir));
  fs::copy_file(std::string(KV_BIN_DIR) + "/fmtmac.so", progDir() + "/fmtmac.so");
  fs::copy_file(std::string(KV_BIN_DIR) + "/KVHELP.HLP", progDir() + "/KVHELP.HLP");
  setenv("KALVEX_DRIVES", ("C=" + host("c") + ";D=" + host("d")).c_str(), 1);
  setenv("KALVEX_WINDIR", c("WINDOWS").c_str(), 1);
  setenv("KALVEX_PROGDIR", progDir().c_str(), 1);
  setenv("TEMP", "C:\\TEMP", 1);
  floppy_.clear();
}

void KvwTest::TearDown() {
  stop();
  for (int unit = 0; unit < kern::FLOPPY_UNITS; ++unit) kern::settingSetFloppyDevice(unit, "");
  for (const char* v : {"KALVEX_DRIVES", "KALVEX_WINDIR", "KALVEX_PROGDIR", "KALVEX_FLOPPY", "TEMP"}) unsetenv(v);
  kern::settingsReload();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void KvwTest::start(int cols, int rows) {
  if (floppy_.empty()) unsetenv("KALVEX_FLOPPY");
  else setenv("KALVEX_FLOPPY", floppy_.c_str(), 1);
  kern::settingsReload();
  headless::start(cols, rows);
  program_ = std::make_unique<headless::Program>([] { return appWinMain(1, 0, "", SW_SHOWNORMAL); });
  ASSERT_TRUE(isWindow(main())) << "the main window did not come up";
}

void KvwTest::stop() {
  if (!program_) return;
  program_.reset();
  usr::shutdown();
}

void KvwTest::settle() { ASSERT_TRUE(program_->settle()); }

void KvwTest::press(unsigned vk, unsigned mods) {
  headless::key(vk, mods);
  settle();
}

void KvwTest::type(const std::string& t) {
  headless::typeText(t.c_str());
  settle();
}

void KvwTest::menu(char bar, char itemLetter) {
  press(static_cast<unsigned>(bar), MOD_ALT);
  press(static_cast<unsigned>(itemLetter));
}

Wnd KvwTest::main() const { return shellUi().main; }
Wnd KvwTest::item(int id) const { return getDlgItem(main(), id); }

std::string KvwTest::text(Wnd w) const {
  char buf[512] = {};
  getWindowText(w, buf, sizeof buf);
  return buf;
}

bool KvwTest::screenHas(const std::string& s) const { return headless::screenText().find(s) != std::string::npos; }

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
    auto* it = reinterpret_cast<const PaneItem*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)));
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

void KvwTest::writeIni(const std::string& t) const { writeHost(iniPath(), t); }

std::string KvwTest::readIni() const {
  Bytes b = readHost(iniPath());
  return std::string(b.begin(), b.end());
}

std::string KvwTest::iniValue(const char* section, const char* key) const {
  char buf[256] = {};
  kern::getPrivateProfileString(section, key, "", buf, sizeof buf, "C:\\WINDOWS\\KV.INI");
  return buf;
}

std::string KvwTest::macImage(const std::string& name, const char* label, int unit) {
  Bytes image;
  EXPECT_TRUE(hfs::buildEmptyVolume(label, 0xB0000000u, &image));
  std::string p = host(name);
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                           static_cast<std::streamsize>(image.size()));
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
  uint32_t id = 0;
  if (!mountForTest(image)) {
    ADD_FAILURE() << "cannot mount " << image << ": " << hfsLastError();
    return 0;
  }
  int r = hfsCreateFile(name.c_str(), "TEXTttxt", parent, static_cast<uint32_t>(data.size()), 0, &id);
  EXPECT_EQ(r, 0) << hfsLastError();
  for (size_t at = 0; r == 0 && at < data.size(); at += 512) {
    uint8_t block[512] = {};
    std::memcpy(block, data.data() + at, std::min<size_t>(512, data.size() - at));
    EXPECT_EQ(hfsWriteDataBlock(block), 0);
  }
  unmountForTest();
  return id;
}

uint32_t KvwTest::macFolder(const std::string& image, uint32_t parent, const std::string& name) {
  uint32_t id = 0;
  if (!mountForTest(image)) return 0;
  EXPECT_EQ(hfsCreateFolder(parent, &id, name.c_str()), 0) << hfsLastError();
  unmountForTest();
  return id;
}

std::vector<std::string> KvwTest::macNames(const std::string& image, uint32_t folder) {
  std::vector<std::string> out;
  if (!mountForTest(image)) return out;
  int n = hfsFolderEntryCount(folder);
  std::vector<MacDirEntry> e(static_cast<size_t>(n));
  int got = n ? hfsReadDirectory(folder, e.data()) : 0;
  for (int i = 0; i < got; ++i) out.push_back(e[static_cast<size_t>(i)].name);
  unmountForTest();
  return out;
}

bool KvwTest::peer() const {
  for (const char* tool : {"hmount", "hls", "hvol", "humount"}) {
    bool found = false;
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"})
      found = found || access((std::string(dir) + "/" + tool).c_str(), X_OK) == 0;
    if (!found) return false;
  }
  return true;
}

int KvwTest::runPeer(const std::vector<std::string>& argv, std::string* out) const {
  std::string home = host("home");
  std::string outFile = home + "/.peer-out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> env = {"HOME=" + home, "TZ=UTC", "PATH=/usr/bin:/bin:/usr/local/bin"};
  std::vector<char*> envp, args;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = argv;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  if (out) {
    std::ifstream in(outFile);
    std::stringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes readHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeHost(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

bool hostExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}
