#include "storage_fixture.h"

#include <filesystem>
#include <sstream>

#include "platform/storage/element_paths.h"
#include "tests/support/host_files.h"

using namespace kvstg;
namespace fs = std::filesystem;

void PrintTo(const Tree& t, std::ostream* os) {
  for (const auto& s : t.storages) *os << "\n  " << s << "/";
  for (const auto& [path, bytes] : t.streams) *os << "\n  " << path << " (" << bytes.size() << " bytes)";
}

std::string pattern(size_t size, uint32_t seed) {
  std::string s(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>(x >> 16);
  }
  return s;
}

std::u16string u16(const std::string& ascii) { return unescapeName(ascii); }

namespace {

std::string parentOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }
std::string leafOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

Status writeLevel(Storage* storage, const Tree& tree, const std::string& prefix) {
  const uint32_t create = MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE;
  for (const std::string& dir : tree.storages) {
    if (parentOf(dir) != prefix) continue;
    Storage* sub = nullptr;
    Status s = storage->createStorage(u16(leafOf(dir)), create, &sub);
    if (failed(s)) return s;
    StoragePtr held(sub);
    s = writeLevel(sub, tree, dir);
    if (failed(s)) return s;
  }
  for (const auto& [path, bytes] : tree.streams) {
    if (parentOf(path) != prefix) continue;
    Stream* st = nullptr;
    Status s = storage->createStream(u16(leafOf(path)), create, &st);
    if (failed(s)) return s;
    StreamPtr held(st);
    uint32_t done = 0;
    if (!bytes.empty()) s = st->write(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
    if (failed(s)) return s;
    if (done != bytes.size()) return STATUS_WRITE_FAULT;
  }
  return STATUS_OK;
}

Status readLevel(Storage* storage, Tree* tree, const std::string& prefix) {
  std::vector<ElementInfo> items;
  Status s = storage->elements(&items);
  if (failed(s)) return s;
  for (const ElementInfo& e : items) {
    std::string path = prefix + "/" + escapeName(e.name);
    if (e.type == ELEMENT_STREAM) {
      Stream* st = nullptr;
      s = storage->openStream(e.name, MODE_READ | MODE_SHARE_EXCLUSIVE, &st);
      if (failed(s)) return s;
      StreamPtr held(st);
      std::string bytes(static_cast<size_t>(e.size), '\0');
      uint32_t done = 0;
      s = st->read(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
      if (failed(s)) return s;
      if (done != bytes.size()) return STATUS_READ_FAULT;
      // Nothing more after the end.
      char extra;
      s = st->read(&extra, 1, &done);
      if (failed(s)) return s;
      if (done != 0) return STATUS_READ_FAULT;
      tree->streams[path] = bytes;
    } else {
      tree->storages.insert(path);
      Storage* sub = nullptr;
      s = storage->openStorage(e.name, MODE_READ | MODE_SHARE_EXCLUSIVE, &sub);
      if (failed(s)) return s;
      StoragePtr held(sub);
      s = readLevel(sub, tree, path);
      if (failed(s)) return s;
    }
  }
  return STATUS_OK;
}

}  // namespace

Status writeTree(const std::string& hostPath, const Tree& tree) {
  Storage* root = nullptr;
  Status s = createHostFile(hostPath, MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &root);
  if (failed(s)) return s;
  s = writeLevel(root, tree, "");
  if (failed(s)) {
    root->abandon();
    return s;
  }
  return root->release();
}

Status readTree(const std::string& hostPath, Tree* tree) {
  *tree = Tree{};
  Storage* root = nullptr;
  Status s = openHostFile(hostPath, MODE_READ | MODE_SHARE_DENY_WRITE, &root);
  if (failed(s)) return s;
  s = readLevel(root, tree, "");
  Status r = root->release();
  return failed(s) ? s : r;
}

bool kvcfbTree(const std::string& hostPath, Tree* tree, std::string* why) {
  const std::string kvcfb = std::string(KV_BIN_DIR) + "/kvcfb";
  *tree = Tree{};
  std::string out, err;
  if (runProgram({kvcfb, hostPath, "ls"}, &out, &err) != 0) {
    *why = "ls: " + err;
    return false;
  }
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) {
      *why = "ls printed " + line;
      return false;
    }
    std::string path = line.substr(0, tab), size = line.substr(tab + 1);
    if (path.back() == '/') {
      if (size != "-") {
        *why = "a storage with a size: " + line;
        return false;
      }
      tree->storages.insert(path.substr(0, path.size() - 1));
      continue;
    }
    std::string bytes;
    if (runProgram({kvcfb, hostPath, "cat", path}, &bytes, &err) != 0) {
      *why = "cat " + path + ": " + err;
      return false;
    }
    if (std::to_string(bytes.size()) != size) {
      *why = "cat " + path + " gave " + std::to_string(bytes.size()) + " bytes, ls said " + size;
      return false;
    }
    tree->streams[path] = bytes;
  }
  return true;
}

namespace {

// A tree path as a host path with the names' real characters.
std::string hostNames(const std::string& path) {
  std::string out;
  for (const std::u16string& part : splitPath(path)) out += "/" + nameToUtf8(part);
  return out;
}

}  // namespace

void writeTreeDir(const std::string& dir, const Tree& tree) {
  fs::create_directories(dir);
  for (const std::string& s : tree.storages) fs::create_directories(dir + hostNames(s));
  for (const auto& [path, bytes] : tree.streams) {
    std::string target = dir + hostNames(path);
    fs::create_directories(fs::path(target).parent_path());
    writeWholeFile(target, bytes);
  }
}

Tree readTreeDir(const std::string& dir) {
  Tree t;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = e.path().string().substr(dir.size());
    // Names as the peers wrote them, in the one escaped spelling.
    std::string path;
    for (const auto& part : fs::path(rel)) {
      if (part == "/" || part.empty()) continue;
      path += "/" + escapeName(unescapeName(part.string()));
    }
    if (e.is_directory()) {
      t.storages.insert(path);
    } else {
      t.streams[path] = readWholeFile(e.path().string());
    }
  }
  return t;
}
