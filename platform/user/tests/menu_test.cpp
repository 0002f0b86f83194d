// Menus and accelerator tables.
#include <string>
#include <vector>

#include "user_fixture.h"

using namespace usr;

namespace {

// The separator has no command number but takes up position 1, so Quit is at position 2.
constexpr MenuItemResource FILE_ITEMS[] = {{11, "&New"}, MENU_SEPARATOR, {12, "&Quit"}};
constexpr MenuItemResource EDIT_ITEMS[] = {{21, "&Undo", MF_GRAYED}, {22, "&Copy", MF_CHECKED}, {23, "Cu&t"}};
constexpr MenuPopupResource BAR[] = {{"&File", FILE_ITEMS}, {"&Edit", EDIT_ITEMS}};
// Entries with FVIRTKEY match a key together with its modifiers. Those without it match the typed
// character, so Alt+Q needs both 'q' and 'Q' to work with and without Shift.
constexpr AccelResource KEYS[] = {
    {FVIRTKEY | FCONTROL, 'N', 11},     {FALT, 'q', 12}, {FALT, 'Q', 12}, {FVIRTKEY, VK_F5, 21},
    {FVIRTKEY | FSHIFT, VK_DELETE, 23},
};

// A window with a menu bar and an accelerator table, driven by keys and clicks through a loop like
// a program's own. The window class records what it receives, and the tests judge the menus mainly
// by the WM_COMMAND messages in that log.
class MenuTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    registerMenu("TESTMENU", BAR);
    registerAccelerators("TESTKEYS", KEYS);
    // Loading ignores the case of the name. It has to follow the registration above and come
    // before the window, which takes the menu handle when it is created.
    menu_ = loadMenu("testmenu");
    ASSERT_NE(menu_, 0);
    wnd_ = createWindow("recorder", "Menus", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 40 * CELL_WIDTH, 8 * CELL_HEIGHT,
                        0, menu_);
    // Keys go to the focused window, so without this the key tests would have no certain target.
    setFocus(wnd_);
    acc_ = loadAccelerators("TESTKEYS");
    ASSERT_NE(acc_, 0);
  }
  // The program's loop: accelerators first.
  void pump() {
    Msg m;
    while (peekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      // A message used up as an accelerator must not go on to translation and dispatch, or the
      // window would get the key as well as the command.
      if (translateAccelerator(wnd_, acc_, &m)) continue;
      translateMessage(&m);
      dispatchMessage(&m);
    }
  }
  void keyIn(unsigned vk, unsigned mods = 0) {
    headless::key(vk, mods);
    pump();
  }
  // Pairs of command number and origin, in order of arrival. The origin tells a menu choice from
  // an accelerator with the same number.
  std::vector<std::pair<unsigned, unsigned>> commands() const {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (const Received& r : got(WM_COMMAND)) out.emplace_back(commandId(r.wParam), commandCode(r.lParam));
    return out;
  }
  Menu menu_ = 0;
  Wnd wnd_ = 0;
  Accel acc_ = 0;
};

TEST_F(MenuTest, LoadedMenuAndItsStates) {
  EXPECT_EQ(getMenuItemCount(menu_), 2);
  Menu file = getSubMenu(menu_, 0);
  EXPECT_EQ(getMenuItemCount(file), 3);
  // Item 22 sits in the Edit pop-up, yet it is found from the bar: a search by command goes down
  // into the sub-menus.
  EXPECT_EQ(getMenuState(menu_, 22, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // The return value is the state before the call, so this answers checked and the next call
  // unchecked. An unknown item gives -1.
  EXPECT_EQ(checkMenuItem(menu_, 22, MF_BYCOMMAND | MF_UNCHECKED), static_cast<int>(MF_CHECKED));
  EXPECT_EQ(checkMenuItem(menu_, 22, MF_BYCOMMAND | MF_CHECKED), static_cast<int>(MF_UNCHECKED));
  EXPECT_EQ(enableMenuItem(menu_, 21, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
  EXPECT_EQ(checkMenuItem(menu_, 99, MF_BYCOMMAND), -1);
  EXPECT_EQ(getMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  char buf[16];
  getMenuString(menu_, 12, buf, sizeof buf, MF_BYCOMMAND);
  EXPECT_STREQ(buf, "&Quit");
  EXPECT_EQ(getMenu(wnd_), menu_);
  EXPECT_EQ(loadMenu("NOSUCH"), 0);
  // The bar is the window's top line inside its (active, double) frame.
  Rect w = headless::windowCells(wnd_);
  // The 14 cells are one of frame, two blanks, "File", two blanks, "Edit" and a blank. The
  // ampersands mark the letters to press and are not drawn.
  EXPECT_EQ(headless::screenTextOf(Rect{w.left, w.top + 1, w.left + 14, w.top + 2}), "║  File  Edit ");
}

TEST_F(MenuTest, KeyboardOpensChoosesAndSkipsSeparators) {
  clearLog();
  keyIn('F', MOD_ALT);
  ASSERT_TRUE(menuIsActive());
  ASSERT_EQ(count(WM_INITMENUPOPUP), 1);
  // The message carries the handle of the pop-up about to open, which lets a program update its
  // items in time.
  EXPECT_EQ(got(WM_INITMENUPOPUP)[0].wParam, getSubMenu(menu_, 0));
  keyIn(VK_DOWN);  // past the separator to Quit
  keyIn(VK_RETURN);
  EXPECT_FALSE(menuIsActive());
  EXPECT_EQ(commands(), (std::vector<std::pair<unsigned, unsigned>>{{12, CMD_FROM_MENU}}));
  clearLog();
  // F10 enters the bar at File, Right moves on to Edit, Down opens it, and "t" is the marked
  // letter of "Cu&t".
  keyIn(VK_F10);
  EXPECT_TRUE(menuIsActive());
  keyIn(VK_RIGHT);
  keyIn(VK_DOWN);
  headless::typeText("t");
  pump();
  EXPECT_EQ(commands(), (std::vector<std::pair<unsigned, unsigned>>{{23, CMD_FROM_MENU}}));
  // A greyed item beeps and sends nothing.
  clearLog();
  int beeps = headless::beepCount();
  keyIn('E', MOD_ALT);
  headless::typeText("u");
  pump();
  EXPECT_TRUE(commands().empty());
  EXPECT_GT(headless::beepCount(), beeps);
  // A letter no item has beeps.
  beeps = headless::beepCount();
  keyIn('Z', MOD_ALT);
  EXPECT_FALSE(menuIsActive());
  EXPECT_GT(headless::beepCount(), beeps);
}

TEST_F(MenuTest, MouseOpensAndChooses) {
  Rect w = headless::windowCells(wnd_);
  clearLog();
  // Counting from the frame at 0, "File" covers columns 3 to 6 and "Edit" 9 to 12.
  headless::click(w.left + 9, w.top + 1);  // "Edit"
  pump();
  ASSERT_TRUE(menuIsActive());
  EXPECT_NE(headless::screenText().find("√ Copy"), std::string::npos);
  // Its pop-up starts under "Edit": the third line is "Cut".
  headless::click(w.left + 10, w.top + 2 + 3);
  pump();
  EXPECT_EQ(commands(), (std::vector<std::pair<unsigned, unsigned>>{{23, CMD_FROM_MENU}}));
  headless::click(w.left + 3, w.top + 1);
  pump();
  ASSERT_TRUE(menuIsActive());
  // The point lies inside the 40 by 8 window, so the missing WM_LBUTTONDOWN shows that the menu
  // consumed the click.
  headless::click(w.left + 30, w.top + 6);  // elsewhere: closes, and the click goes nowhere
  pump();
  EXPECT_FALSE(menuIsActive());
  EXPECT_EQ(count(WM_LBUTTONDOWN), 0);
}

TEST_F(MenuTest, AcceleratorsSendCommandsUnlessGreyed) {
  clearLog();
  keyIn('N', MOD_CONTROL);
  keyIn('Q', MOD_ALT);
  keyIn('Q', MOD_ALT | MOD_SHIFT);
  keyIn(VK_DELETE, MOD_SHIFT);
  keyIn(VK_DELETE);  // without Shift: no accelerator
  // The key is in the table, but its command 21 belongs to a greyed item, so nothing is sent until
  // the item is enabled below.
  keyIn(VK_F5);      // Undo is greyed
  EXPECT_EQ(commands(), (std::vector<std::pair<unsigned, unsigned>>{{11, CMD_FROM_ACCELERATOR},
                                                                    {12, CMD_FROM_ACCELERATOR},
                                                                    {12, CMD_FROM_ACCELERATOR},
                                                                    {23, CMD_FROM_ACCELERATOR}}));
  enableMenuItem(menu_, 21, MF_BYCOMMAND | MF_ENABLED);
  keyIn(VK_F5);
  EXPECT_EQ(commands().back(), (std::pair<unsigned, unsigned>{21, CMD_FROM_ACCELERATOR}));
  // A disabled window takes none.
  clearLog();
  enableWindow(wnd_, false);
  // The message is built by hand and passed straight in, so the refusal comes from
  // translateAccelerator itself and not from where the keys go. The same key sent command 21 just
  // above.
  Msg m;
  m.wnd = wnd_;
  m.message = WM_KEYDOWN;
  m.wParam = VK_F5;
  EXPECT_FALSE(translateAccelerator(wnd_, acc_, &m));
  EXPECT_TRUE(commands().empty());
}

}  // namespace
