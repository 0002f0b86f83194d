// The compound-file engine on a hostile file: the target opens the input,
// walks every storage and reads every stream; then opens it for writing,
// adds a stream and writes the file out, and when that succeeds, reads the
// new stream back. A copy of the whole tree into a new file follows.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "platform/storage/storage.h"

using namespace kvstg;

namespace {

const char TARGET[] = "storage";
constexpr int MAX_DEPTH = 64;
const char16_t NEW_STREAM[] = u"Kalvex fuzz";
const char NEW_DATA[] = "a stream added to a hostile file";

template <class T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->release();
  }
};

void readStream(Storage* parent, const ElementInfo& e) {
  Held<Stream> s;
  if (failed(parent->openStream(e.name, MODE_READ | MODE_SHARE_EXCLUSIVE, &s.p))) return;
  ElementInfo info;
  if (failed(s.p->stat(&info))) return;
  uint8_t buf[4096];
  uint64_t total = 0;
  for (;;) {
    uint32_t got = 0;
    if (failed(s.p->read(buf, sizeof buf, &got)) || got == 0) break;
    if (got > sizeof buf) kvfuzz::finding(TARGET, "a read gave more than asked");
    total += got;
    if (total > info.size) kvfuzz::finding(TARGET, "a stream gave more bytes than its size");
  }
  uint64_t at = 0;
  s.p->seek(0, SEEK_FROM_START, &at);
  uint32_t got = 0;
  s.p->read(buf, 1, &got);
}

void walk(Storage* storage, int depth) {
  std::vector<ElementInfo> items;
  if (depth > MAX_DEPTH || failed(storage->elements(&items))) return;
  ElementInfo self;
  storage->stat(&self);
  for (const ElementInfo& e : items) {
    if (e.type == ELEMENT_STREAM) {
      readStream(storage, e);
    } else {
      Held<Storage> sub;
      if (!failed(storage->openStorage(e.name, MODE_READ | MODE_SHARE_EXCLUSIVE, &sub.p))) walk(sub.p, depth + 1);
    }
  }
}

// Adds a stream and writes the file; true when the engine wrote it.
bool addStream(const std::string& host) {
  Storage* root = nullptr;
  if (failed(openHostFile(host, MODE_READWRITE | MODE_SHARE_EXCLUSIVE, &root))) return false;
  Stream* s = nullptr;
  bool ok = !failed(root->createStream(NEW_STREAM, MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &s));
  if (ok) {
    uint32_t done = 0;
    ok = !failed(s->write(NEW_DATA, sizeof NEW_DATA, &done)) && done == sizeof NEW_DATA;
    ok = !failed(s->release()) && ok;
  }
  if (!ok) {
    root->abandon();
    return false;
  }
  return !failed(root->release());
}

// A file the engine wrote must open again and hold the stream it was given.
void checkAdded(const std::string& host) {
  Storage* root = nullptr;
  if (failed(openHostFile(host, MODE_READ | MODE_SHARE_EXCLUSIVE, &root)))
    kvfuzz::finding(TARGET, "a file the engine wrote does not open again");
  Held<Storage> held{root};
  Held<Stream> s;
  if (failed(root->openStream(NEW_STREAM, MODE_READ | MODE_SHARE_EXCLUSIVE, &s.p)))
    kvfuzz::finding(TARGET, "the added stream is missing from the written file");
  char buf[sizeof NEW_DATA] = {};
  uint32_t got = 0;
  if (failed(s.p->read(buf, sizeof buf, &got)) || got != sizeof buf || std::memcmp(buf, NEW_DATA, sizeof buf))
    kvfuzz::finding(TARGET, "the added stream reads back differently");
  walk(root, 0);
}

void copyInto(const std::string& host, const std::string& copy) {
  Storage* from = nullptr;
  if (failed(openHostFile(host, MODE_READ | MODE_SHARE_EXCLUSIVE, &from))) return;
  Held<Storage> source{from};
  Storage* to = nullptr;
  if (failed(createHostFile(copy, MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &to))) return;
  if (failed(from->copyTo(to))) {
    to->abandon();
    return;
  }
  to->release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::init();
  initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::InputFile input = kvfuzz::writeInput("input.cfb", data, size);
  {
    Storage* root = nullptr;
    if (failed(openHostFile(input.host, MODE_READ | MODE_SHARE_EXCLUSIVE, &root))) {
      kvfuzz::checkClean(TARGET);
      return 0;
    }
    Held<Storage> held{root};
    walk(root, 0);
  }
  std::string copy = kvfuzz::scratchHost() + "/copy.cfb";
  copyInto(input.host, copy);
  kvfuzz::removeHostFile(copy);
  if (addStream(input.host)) checkAdded(input.host);
  // The engine writes through a temporary file beside the file: none stays.
  for (const auto& e : std::filesystem::directory_iterator(kvfuzz::scratchHost())) {
    std::string name = e.path().filename().string();
    if (name != "input.cfb" && name != "temp" && name != "windows")
      kvfuzz::finding(TARGET, "file left beside the compound file: " + name);
  }
  kvfuzz::checkClean(TARGET);
  return 0;
}
