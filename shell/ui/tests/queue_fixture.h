// The queue's tests run whole conversions: a scratch world (drive D: with
// the directories src and dst, a program directory with converter modules,
// HFS images), the test main window on a headless screen, and the user's
// keys. Every test checks at its end that no source file changed.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

class FormatEntry;
class PaneLocation;

class QueueTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Links a built module (its path) into the program directory as `as`.
  void install(const std::string& built, const std::string& as);
  // Reads the format table again (after modules changed).
  void buildTable();
  // The panes: source on D:\<src>, destination on D:\<dst> or, with an
  // empty dst and a unit, on that unit's Macintosh disk.
  void panes(const char* src = "src", const char* dst = "dst");
  void panesToMac(const char* src = "src", int unit = 0);
  // The preferred destination of a kind in the IBM PC Files group.
  void prefer(int kind, int id);

  // Starts the program (the source files are hashed first).
  void start();
  void settle() { ASSERT_TRUE(program_->settle()); }
  void press(unsigned vk, unsigned mods = 0);
  void type(const char* text);
  // Selects the named files in the source file list.
  void select(const std::vector<std::string>& names);
  void copy() { press('C', usr::MOD_ALT); }

  // The window that has the focus's top-level window: the dialog or box in front.
  usr::Wnd front() const;
  std::string caption(usr::Wnd w) const;
  std::string text(usr::Wnd w) const;
  std::string itemText(usr::Wnd dlg, int id) const { return text(usr::getDlgItem(dlg, id)); }
  bool screenHas(const std::string& s) const { return usr::headless::screenText().find(s) != std::string::npos; }
  // The names of the entries of a list (list boxes of format entries or
  // of strings).
  std::vector<std::string> formatList(usr::Wnd list) const;
  int formatIndex(usr::Wnd list, const std::string& name) const;

  // The log's lines after its header, without time stamps.
  std::vector<std::string> logEvents() const;
  // The files of a PC directory below D:, sorted.
  std::vector<std::string> dirNames(const std::string& rel) const;

  std::unique_ptr<usr::headless::Program> program_;
  // Hashes of every source file, taken by start().
  std::vector<std::pair<std::string, uint64_t>> sourceHashes_;
  std::string sourceDir_ = "src";
  bool macSource_ = false;
};

uint64_t hashBytes(const Bytes& b);
std::string textOf(const Bytes& b);
// A graphics script file for the SCRIPTGR module: a metafile header and the words.
std::string wmfScript(const std::string& words);
std::string bmpScript(const std::string& words);
