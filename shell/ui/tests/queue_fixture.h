// The queue's tests run the program kvw itself on a headless screen: a
// scratch world (drive C: the scratch root, drive D: with the directories
// src and dst, a program directory with converter modules, HFS images),
// KV.INI with the panes' paths, and the user's keys and clicks. Every test
// checks at its end that no source file changed.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "shell/tests/engine_fixture.h"
#include "shell/ui/tests/kvw_screen.h"

class FormatEntry;

class QueueTest : public KvwScreen<EngineTest> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Links a built module (its path) into the program directory as `as`.
  void install(const std::string& built, const std::string& as);
  // KV.INI before the start: the panes' directories below D: (an empty
  // name leaves a pane at the drives level), the file controls, auto launch.
  void settings(const std::string& src, const std::string& dst, uint16_t fileControl = 0, bool autoLaunch = false);

  // Starts the program (the source files are hashed first).
  void start();
  // KV.INI with the panes on src and dst, the program started, the files of
  // src selected and Copy chosen: the usual opening of a run.
  void startAndCopy(const std::vector<std::string>& names);
  // Opens a drive ("A:") in the destination pane, as a user would.
  void openDestDrive(const char* drive);
  // Opens a drive or directory of a pane's directory list by its name
  // (selects it, then Enter).
  void openInDirList(int listId, const std::string& name);
  // Ctrl+clicks the named files in the source file list.
  void select(const std::vector<std::string>& names);
  void copy() { press('C', usr::MOD_ALT); }
  // The preferred destination of a kind in the IBM PC Files group (or the
  // Macintosh Files group).
  void prefer(int kind, int id, bool mac = false);

  // The dialog or box in front.
  usr::Wnd front() const { return usr::getActiveWindow(); }
  std::string itemText(usr::Wnd dlg, int id) const { return text(usr::getDlgItem(dlg, id)); }
  // Clicks the entry of a list that shows that format entry's name.
  void clickFormat(usr::Wnd list, const std::string& name);
  std::vector<std::string> formatList(usr::Wnd list) const;
  std::string selectedFormat(usr::Wnd list) const;
  // The entries still selected in the source file list.
  std::vector<std::string> sourceSelection() const;

  // The log's lines after its header, without time stamps; continuation
  // lines begin with two blanks.
  std::vector<std::string> logEvents() const;
  // The files of a PC directory below D:, sorted.
  std::vector<std::string> dirNames(const std::string& rel) const;

  std::string sourceDir_ = "src";
  std::vector<std::pair<std::string, uint64_t>> sourceHashes_;
};

// The three log lines of one file: "Converting" (or "Copying"), "To", the outcome.
std::vector<std::string> logFile(const std::string& file, const std::string& format, const std::string& result,
                                 const std::string& resultFormat, const std::string& outcome = "Conversion Complete",
                                 const char* verb = "Converting");
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

// A file of the corpus, copied below D:.
void copyCorpus(const std::string& corpusPath, const std::string& hostPath);

uint64_t hashBytes(const Bytes& b);
// A script for the SCRIPTGR module: a metafile's or a bitmap's header, then the words.
std::string wmfScript(const std::string& words);
std::string bmpScript(const std::string& words);
