#include "peer_readers.h"

#include <filesystem>
#include <regex>
#include <sstream>

#include "tools/kvcfb/paths.h"

namespace {

const std::string PEERS = std::string(KV_SOURCE_DIR) + "/peers";

}  // namespace

bool havePython() { return runProgram({"/usr/bin/python3", "-c", "import olefile"}) == 0; }
bool haveGsf() { return runProgram({"gsf", "help"}) == 0; }

bool olefileTree(const std::string& file, const std::string& scratch, Tree* tree) {
  std::filesystem::remove_all(scratch);
  if (runProgram({"/usr/bin/python3", PEERS + "/olefile_extract.py", file, scratch}) != 0) return false;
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
    for (const std::u16string& part : splitPath(m[3].str())) path += "/" + escapeName(part);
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
