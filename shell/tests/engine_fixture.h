// A scratch world for the engine: drive D: on the folder pc of the scratch
// directory, a program directory, a Windows directory, TEMP, and HFS floppy
// images made by our formatter mapped as units 0 (A:) and 1 (B:). The
// shell's tests and the program's queue tests share it (kvshelltestkit).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/hfs/hfs.h"
#include "platform/hfs/tests/hfs_fixture.h"
#include "shell/panes/pane_errors.h"
#include "tests/support/host_files.h"

class EngineTest : public HfsTest {
 protected:
  EngineTest() : HfsTest("win") {}
  void SetUp() override;
  void TearDown() override;

  // Host path of a name below the drive D: directory.
  std::string pc(const std::string& rel) const { return root_ + "/pc/" + rel; }
  std::string progDir() const { return root_ + "/prog"; }
  std::string tempDir() const { return root_ + "/temp"; }

  // The entry of that name in the folder (mounting the unit first), if any.
  bool macFind(uint32_t folder, const std::string& name, MacDirEntry* out, int unit = 0);
  // A fork of the file of that name in the folder of the unit's volume.
  Bytes macFork(uint32_t folder, const std::string& name, bool rsrc, int unit = 0);

  // The pane and disk errors reported since SetUp.
  std::vector<std::pair<PaneErrorBox, int>> errors;
};

// Bytes of a text, and the text of bytes.
Bytes textBytes(const std::string& s);
std::string textOf(const Bytes& b);
