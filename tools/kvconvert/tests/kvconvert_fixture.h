// A scratch world for kvconvert: a program directory holding the modules a
// test links into it, TEMP, a PC directory, floppy images, and kvconvert
// run as a separate program over them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hfs/tests/hfs_fixture.h"
#include "platform/hfs/tests/macbinary.h"
#include "tests/support/host_files.h"
#include "tests/support/scratch_drive.h"

class KvconvertTest : public ScratchDrive {
 protected:
  void SetUp() override;

  std::string prog(const std::string& rel) const { return host("prog/" + rel); }
  // Puts a built module (bin/NAME or the test writer) into the program
  // directory under a module file name.
  void install(const std::string& built, const std::string& as);
  void installWriter(const std::string& as) { install(KV_TXTW_MODULE, as); }
  // An empty HFS floppy image from our formatter.
  std::string image(const std::string& name, const char* label = "Kv Disk");
  // Runs kvconvert with the arguments; its standard output in *out (what
  // it says on its standard error goes to the test's).
  int run(const std::vector<std::string>& args, std::string* out = nullptr);
  // Runs kvconvert once for each list of arguments, all started at the
  // same instant; their exit statuses (-1: it did not exit), and in *said
  // what each wrote, in the order of the runs.
  std::vector<int> runAtOnce(const std::vector<std::vector<std::string>>& runs,
                             std::vector<std::string>* said = nullptr);
  // The log of the last run (KV.LOG in the program directory).
  std::string log() const;
  // An image holding the file at its root, both forks, copied in by
  // hfsutils (which must be there: peer()); its host path.
  std::string floppyWith(const MacBinaryFile& file);
  // hfsutils over an image.
  bool peer() const;
  int hfs(const std::vector<std::string>& argv, std::string* out = nullptr);
};
