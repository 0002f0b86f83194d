// Compound files on the scratch drive: element trees written and read
// through the engine and through host folders.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/storage/storage.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

// A compound file's contents: streams by path ("/a/b", names escaped as
// kvcfb shows them) and the paths of its storages.
struct Tree {
  std::map<std::string, std::string> streams;
  std::set<std::string> storages;
  bool operator==(const Tree&) const = default;
};
void PrintTo(const Tree& t, std::ostream* os);

// Owns a storage or stream and releases it at the end.
struct Releaser {
  template <class T>
  void operator()(T* p) const {
    if (p) p->release();
  }
};
using StoragePtr = std::unique_ptr<kvstg::Storage, Releaser>;
using StreamPtr = std::unique_ptr<kvstg::Stream, Releaser>;

// Bytes that differ from position to position and from seed to seed.
std::string pattern(size_t size, uint32_t seed);
std::u16string u16(const std::string& ascii);

using StorageTest = ScratchDrive;

// The engine's side.
kvstg::Status writeTree(const std::string& hostPath, const Tree& tree);
kvstg::Status readTree(const std::string& hostPath, Tree* tree);
// What kvcfb shows of a file: its listing, and each stream's bytes by cat.
// False, with what went wrong in *why, when a run fails or a stream's bytes
// differ from its listed size.
bool kvcfbTree(const std::string& hostPath, Tree* tree, std::string* why);
// Host folders: storages as folders, streams as files. Names are written
// with their real characters and read in either spelling.
void writeTreeDir(const std::string& dir, const Tree& tree);
Tree readTreeDir(const std::string& dir);
