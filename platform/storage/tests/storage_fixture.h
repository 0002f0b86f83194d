// A scratch directory mapped as drive D:, element trees written and read
// through the engine, through host folders, and through outside programs.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/storage/storage.h"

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

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  std::string dos(const std::string& rel) const;
  void writeHost(const std::string& rel, const std::string& bytes) const;
  std::string readHost(const std::string& rel) const;
  bool hostExists(const std::string& rel) const;
  // Names in the scratch directory (to find leftover temporaries).
  std::set<std::string> scratchNames() const;

  std::string root_;
};

// The engine's side.
kvstg::Status writeTree(const std::string& hostPath, const Tree& tree);
kvstg::Status readTree(const std::string& hostPath, Tree* tree);
// Host folders: storages as folders, streams as files. Names are written
// with their real characters and read in either spelling.
void writeTreeDir(const std::string& dir, const Tree& tree);
Tree readTreeDir(const std::string& dir);

// Runs a program (no shell) and collects its standard output and error;
// returns its exit status, or -1 when it could not run.
int runProgram(const std::vector<std::string>& argv, std::string* out = nullptr, std::string* err = nullptr);
