// kvcfb: lists, extracts and builds compound files.
//   kvcfb FILE ls          every storage and stream: path, then size
//   kvcfb FILE cat PATH    a stream's bytes to standard output
//   kvcfb OUT make DIR     a compound file from a folder tree (folders
//                          become storages, files streams)
// Exit status 0, 1 on a failure (one line on standard error), 2 for usage.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/element_paths.h"
#include "platform/storage/storage.h"

using namespace kvstg;

namespace {

// Walks a compound file's tree of storages and streams to list it or copy out one stream, or walks
// a host folder to build such a tree. main opens or creates the root and hands it to list, cat or
// build; list and build recurse once per nested storage. Calls that return a Status go through
// check, which turns a failure into a thrown Failure carrying the place it happened. Unwinding
// releases the open elements through Held, and main's handler prints the error line.
struct Failure {
  std::string where;
  Status status;
};

// Releases a storage or stream when the scope ends.
template <class T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->release();
  }
  // Releases early so the caller gets the status, which the destructor drops. Clearing p keeps the
  // destructor from releasing a second time.
  Status release() {
    Status s = p ? p->release() : STATUS_OK;
    p = nullptr;
    return s;
  }
};

void check(Status s, const std::string& where) {
  if (failed(s)) throw Failure{where, s};
}

// prefix is empty at the root and has no trailing slash below it, so a stream B in storage A
// prints as /A/B.
void list(Storage* storage, const std::string& prefix) {
  std::vector<ElementInfo> items;
  check(storage->elements(&items), prefix.empty() ? "/" : prefix);
  for (const ElementInfo& e : items) {
    std::string path = prefix + "/" + escapeName(e.name);
    if (e.type == ELEMENT_STREAM) {
      // Opening checks the stream's chain, so a damaged file shows here.
      Held<Stream> s;
      check(storage->openStream(e.name, MODE_READ | MODE_SHARE_EXCLUSIVE, &s.p), path);
      ElementInfo info;
      check(s.p->stat(&info), path);
      printf("%s\t%llu\n", path.c_str(), static_cast<unsigned long long>(info.size));
    } else {
      printf("%s/\t-\n", path.c_str());
      Held<Storage> sub;
      check(storage->openStorage(e.name, MODE_READ | MODE_SHARE_EXCLUSIVE, &sub.p), path);
      list(sub.p, path);
    }
  }
}

void cat(Storage* root, const std::string& path) {
  std::vector<std::u16string> parts = splitPath(path);
  // Must come before the chain is sized: with no parts, parts.size() - 1 would wrap round to a
  // huge count.
  if (parts.empty()) throw Failure{path, STATUS_FILE_NOT_FOUND};
  // Keeps the storages on the way open until the stream, declared later and so released first, is
  // done. Three parts open two storages, then the stream.
  std::vector<Held<Storage>> chain(parts.size() - 1);
  Storage* at = root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    check(at->openStorage(parts[i], MODE_READ | MODE_SHARE_EXCLUSIVE, &chain[i].p), path);
    at = chain[i].p;
  }
  Held<Stream> s;
  check(at->openStream(parts.back(), MODE_READ | MODE_SHARE_EXCLUSIVE, &s.p), path);
  std::vector<char> buf(1 << 16);
  for (;;) {
    uint32_t got = 0;
    check(s.p->read(buf.data(), static_cast<uint32_t>(buf.size()), &got), path);
    if (got == 0) break;
    if (fwrite(buf.data(), 1, got, stdout) != got) throw Failure{"standard output", STATUS_WRITE_FAULT};
  }
}

void build(Storage* storage, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    std::u16string name = unescapeName(e.path().filename().string());
    std::string where = e.path().string();
    // A link to a folder fails both tests and ends in the error below; a link to a regular file is
    // stored as a stream.
    if (e.is_directory() && !e.is_symlink()) {
      Held<Storage> sub;
      check(storage->createStorage(name, MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &sub.p), where);
      build(sub.p, e.path());
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      if (!in) throw Failure{where, STATUS_READ_FAULT};
      Held<Stream> s;
      check(storage->createStream(name, MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &s.p), where);
      std::vector<char> buf(1 << 16);
      while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        uint32_t n = static_cast<uint32_t>(in.gcount()), done = 0;
        // The last read comes up short, or empty: 70,000 bytes arrive as 65,536 and 4,464, while
        // exactly 65,536 bring a second read of 0, which writes nothing.
        if (n) check(s.p->write(buf.data(), n, &done), where);
      }
      if (in.bad()) throw Failure{where, STATUS_READ_FAULT};
    } else {
      throw Failure{where + " (not a file or folder)", STATUS_INVALID_PARAMETER};
    }
  }
  // A folder that cannot be opened gives an end iterator, so the loop is skipped and the error
  // shows only here.
  if (ec) throw Failure{dir.string(), STATUS_PATH_NOT_FOUND};
}

int usage() {
  fprintf(stderr, "usage: kvcfb FILE ls | kvcfb FILE cat PATH | kvcfb OUT make DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string file = argv[1], command = argv[2];
  bool making = command == "make";
  if (!((command == "ls" && argc == 3) || ((command == "cat" || making) && argc == 4))) return usage();
  // Declared outside the try so that the handler can still reach it.
  Held<Storage> root;
  try {
    if (making) {
      // Tested before the output is created, so a mistyped DIR leaves an existing OUT alone.
      if (!std::filesystem::is_directory(argv[3])) throw Failure{argv[3], STATUS_PATH_NOT_FOUND};
      check(createHostFile(file, MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &root.p), file);
      build(root.p, argv[3]);
      check(root.release(), file);
    } else {
      check(openHostFile(file, MODE_READ | MODE_SHARE_DENY_WRITE, &root.p), file);
      if (command == "ls")
        list(root.p, "");
      else
        cat(root.p, argv[3]);
    }
  } catch (const Failure& f) {
    // A failed make writes nothing: the new file is never completed.
    if (root.p) root.p->abandon();
    root.p = nullptr;
    // Puts what was already listed or copied out ahead of the error line.
    fflush(stdout);
    fprintf(stderr, "kvcfb: %s: %s\n",
            f.where == file || f.where.empty() ? file.c_str() : (file + ": " + f.where).c_str(), statusText(f.status));
    return 1;
  }
  return 0;
}
