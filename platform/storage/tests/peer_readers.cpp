#include "peer_readers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "platform/storage/element_paths.h"

namespace fs = std::filesystem;

namespace {

const std::string PEERS = std::string(KV_SOURCE_DIR) + "/peers";

}  // namespace

bool havePython() { return runProgram({"/usr/bin/python3", "-c", "import olefile"}) == 0; }
bool haveGsf() { return runProgram({"gsf", "help"}) == 0; }

// The npm cfb package: where Debian's node modules keep it, or installed
// into the build tree (offline first).
bool haveCfb() {
  static int found = -1;
  if (found >= 0) return found == 1;
  const std::string local = std::string(KV_TEST_BINARY_DIR) + "/npm-cfb";
  const char* given = std::getenv("NODE_PATH");  // ./test installs the npm peers there
  const std::string paths = (given ? std::string(given) + ":" : std::string()) +
                            "/usr/lib/node_modules:/usr/lib/node_modules/xlsx/node_modules:" + local + "/node_modules";
  setenv("NODE_PATH", paths.c_str(), 1);
  auto resolves = [] { return runProgram({"node", "-e", "require.resolve('cfb')"}) == 0; };
  if (!resolves()) {
    // Test programs run side by side: one installs, the others wait.
    fs::create_directories(local);
    int lock = open((local + "/.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock >= 0) flock(lock, LOCK_EX);
    for (const char* how : {"--offline", "--prefer-offline"}) {
      if (resolves()) break;
      runProgram({"npm", "install", "--no-audit", "--no-fund", "--silent", how, "--prefix", local, "cfb"});
    }
    if (lock >= 0) close(lock);
  }
  found = resolves() ? 1 : 0;
  return found == 1;
}

bool olefileTree(const std::string& file, const std::string& scratch, Tree* tree) {
  fs::remove_all(scratch);
  if (runProgram({"/usr/bin/python3", PEERS + "/olefile_extract.py", file, scratch}) != 0) return false;
  *tree = readTreeDir(scratch);
  return true;
}

bool cfbTree(const std::string& file, const std::string& scratch, Tree* tree) {
  fs::remove_all(scratch);
  if (runProgram({"node", PEERS + "/cfb_peer.js", "read", file, scratch}) != 0) return false;
  *tree = readTreeDir(scratch);
  return true;
}

bool isEmptyStorage(const Tree& t, const std::string& storage) {
  for (const auto& [p, _] : t.streams)
    if (p.rfind(storage + "/", 0) == 0) return false;
  for (const auto& s : t.storages)
    if (s.rfind(storage + "/", 0) == 0) return false;
  return true;
}

Tree asGsfListsIt(Tree t) {
  Tree all = t;
  for (auto it = t.storages.begin(); it != t.storages.end();) {
    if (!isEmptyStorage(all, *it)) {
      ++it;
      continue;
    }
    t.streams[*it] = "";
    it = t.storages.erase(it);
  }
  return t;
}

// gsf list output: "d|f [date] size path" per element, names raw.
bool gsfTree(const std::string& file, Tree* tree) {
  *tree = Tree{};
  std::string out;
  if (runProgram({"gsf", "list", file}, &out) != 0) return false;
  static const std::regex line(R"(^([df])\s+(?:\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\s+)?(\d+) (.*)$)");
  std::istringstream in(out);
  std::string text;
  while (std::getline(in, text)) {
    std::smatch m;
    if (!std::regex_match(text, m, line) || m[3] == "*root*") continue;
    std::string path;
    for (const std::u16string& part : kvstg::splitPath(m[3].str())) path += "/" + kvstg::escapeName(part);
    if (m[1] == "d") {
      tree->storages.insert(path);
    } else {
      std::string bytes;
      if (m[2] != "0" && runProgram({"gsf", "cat", file, m[3].str()}, &bytes) != 0) return false;
      if (bytes.size() != std::stoull(m[2].str())) return false;
      tree->streams[path] = bytes;
    }
  }
  return true;
}
