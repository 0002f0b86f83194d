// The program kvw itself on the headless screen, over the scratch world of
// a test's fixture (World): it starts, takes the user's keys, and each step
// lets it settle. The tests of the program's windows and of its queue stand
// on it, each with its own world.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/kernel/profile.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "shell/panes/pane_items.h"
#include "shell/ui/app.h"

// The pane item behind an entry of a pane's list box (null: none).
inline const PaneItem* paneItemAt(usr::Wnd list, int index) {
  return reinterpret_cast<const PaneItem*>(
      usr::sendMessage(list, usr::LB_GETITEMDATA, static_cast<usr::WParam>(index)));
}

template <class World>
class KvwScreen : public World {
 protected:
  using World::World;

  // Runs the program on the screen the fixture started, and waits until
  // its main window is up.
  void launch() {
    program_ = std::make_unique<usr::headless::Program>([] { return appWinMain(1, 0, "", usr::SW_SHOWNORMAL); });
    ASSERT_TRUE(usr::isWindow(main())) << "the main window did not come up";
  }
  // Asks it to quit (as the end of a session does), waits, and takes the
  // screen down.
  void stop() {
    program_.reset();
    usr::shutdown();
  }
  void settle() { ASSERT_TRUE(program_->settle()); }
  void press(unsigned vk, unsigned mods = 0) {
    usr::headless::key(vk, mods);
    settle();
  }
  void type(const std::string& text) {
    usr::headless::typeText(text.c_str());
    settle();
  }

  usr::Wnd main() const { return shellUi().main; }
  std::string text(usr::Wnd w) const {
    char buf[512] = {};
    usr::getWindowText(w, buf, sizeof buf);
    return buf;
  }
  bool screenHas(const std::string& s) const { return usr::headless::screenText().find(s) != std::string::npos; }
  // A value of KV.INI in the Windows directory, or "" when missing.
  std::string iniValue(const char* section, const char* key) const {
    char buf[256] = {};
    std::string ini = kern::windowsDirectory() + "\\KV.INI";
    kern::getPrivateProfileString(section, key, "", buf, sizeof buf, ini.c_str());
    return buf;
  }

  std::unique_ptr<usr::headless::Program> program_;
};
