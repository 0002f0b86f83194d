// The real program KVW run headless over a scratch world: drive C: and D:
// on host directories, the Windows directory C:\WINDOWS (KV.INI), the
// program directory C:\KALVEX (with the formatter module and the help
// file), TEMP C:\TEMP, and HFS floppy images on the BIOS units.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hfs/hfs.h"
#include "platform/user/headless.h"
#include "platform/user/types.h"

using Bytes = std::vector<uint8_t>;

class KvwTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program on a grid of cols x rows cells and lets it settle.
  void start(int cols = 100, int rows = 32);
  // Asks it to quit (as the end of a session does) and waits.
  void stop();
  void settle();
  void press(unsigned vk, unsigned mods = 0);
  void type(const std::string& text);
  // Opens a menu with Alt and its letter, then picks an item by its letter.
  void menu(char bar, char itemLetter);

  usr::Wnd main() const;
  usr::Wnd item(int id) const;
  std::string text(usr::Wnd w) const;
  std::string itemText(int id) const { return text(item(id)); }
  bool screenHas(const std::string& s) const;
  // The window that has the input: a dialog or box on top of the main window.
  usr::Wnd active() const;
  std::string activeCaption() const { return text(active()); }
  // The texts of the active window's controls, one a line: a box's message.
  std::string activeTexts() const;
  // Whether a text shows there (lines a box broke are joined by a blank).
  bool activeHas(const std::string& s) const;

  // The names of a pane list's entries, and of those selected.
  std::vector<std::string> entries(int listId) const;
  std::vector<std::string> selectedNames(int listId) const;
  int indexOf(int listId, const std::string& name) const;
  // Selects one entry of a list the way a click does, and opens a directory
  // list's entry by its name (select, then Enter).
  void selectOnly(int listId, const std::string& name);
  void openInList(int listId, const std::string& name);

  // Host paths of the scratch world.
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  std::string c(const std::string& rel) const { return root_ + "/c/" + rel; }
  std::string d(const std::string& rel) const { return root_ + "/d/" + rel; }
  std::string iniPath() const { return c("WINDOWS/KV.INI"); }
  std::string progDir() const { return c("KALVEX"); }
  void writeIni(const std::string& text) const;
  std::string readIni() const;
  // A value of KV.INI, or "" when missing.
  std::string iniValue(const char* section, const char* key) const;

  // A new empty HFS volume as floppy unit 0 (A:) or 1 (B:) for the next start.
  std::string macImage(const std::string& name, const char* label = "Test Disk", int unit = 0);
  // Puts a file or folder onto the image (the kit mounts it for the call).
  uint32_t macCreate(const std::string& image, uint32_t parent, const std::string& name, const Bytes& data);
  uint32_t macFolder(const std::string& image, uint32_t parent, const std::string& name);
  std::vector<std::string> macNames(const std::string& image, uint32_t folder = HFS_ROOT_FOLDER);

  // hfsutils, with HOME in the scratch directory; the exit status.
  bool peer() const;
  int runPeer(const std::vector<std::string>& argv, std::string* out = nullptr) const;

  std::string root_;
  std::string floppy_;  // KALVEX_FLOPPY for the next start
  std::unique_ptr<usr::headless::Program> program_;
};

Bytes readHost(const std::string& path);
void writeHost(const std::string& path, const std::string& bytes);
bool hostExists(const std::string& path);
