// A scratch world for kvconvert: a program directory holding the modules a
// test links into it, TEMP, a PC directory, floppy images, and kvconvert
// run as a separate program over them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class KvconvertTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& rel) const { return root_ + "/" + rel; }
  std::string prog(const std::string& rel) const { return root_ + "/prog/" + rel; }
  // Puts a built module (bin/NAME or the test writer) into the program
  // directory under a module file name.
  void install(const std::string& built, const std::string& as);
  void installWriter(const std::string& as) { install(KV_TXTW_MODULE, as); }
  // An empty HFS floppy image from our formatter.
  std::string image(const std::string& name, const char* label = "Kv Disk");
  // Runs kvconvert with the arguments; its standard output in *out.
  int run(const std::vector<std::string>& args, std::string* out = nullptr);
  // The log of the last run (KV.LOG in the program directory).
  std::string log() const;
  // hfsutils over an image.
  bool peer() const;
  int hfs(const std::vector<std::string>& argv, std::string* out = nullptr);

  std::string root_;
};

Bytes fileBytes(const std::string& path);
std::string fileText(const std::string& path);
void putFile(const std::string& path, const std::string& bytes);
void putFile(const std::string& path, const Bytes& bytes);
bool exists(const std::string& path);
Bytes someBytes(size_t size, uint32_t seed);
