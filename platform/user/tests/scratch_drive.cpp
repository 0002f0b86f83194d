/*
 * Gives each object its own directory under /tmp, named as drive D: in KALVEX_DRIVES until the
 * destructor deletes it.
 */
#include "scratch_drive.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/kernel/settings.h"

ScratchDrive::ScratchDrive() {
  // mkdtemp writes the final name into this array, so it can't be a string literal.
  char tmpl[] = "/tmp/kvuser-XXXXXX";
  if (mkdtemp(tmpl)) root_ = tmpl;
  setenv("KALVEX_DRIVES", ("C=/;D=" + root_).c_str(), 1);
  kern::settingsReload();
}

ScratchDrive::~ScratchDrive() {
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  unsetenv("KALVEX_DRIVES");
  kern::settingsReload();
}

void ScratchDrive::write(const std::string& rel, const std::string& bytes) const {
  std::ofstream(root_ + "/" + rel, std::ios::binary) << bytes;
}

void ScratchDrive::mkdir(const std::string& rel) const {
  std::filesystem::create_directories(root_ + "/" + rel);
}
