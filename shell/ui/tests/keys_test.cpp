// The main window by the keyboard alone: Tab and Shift+Tab round the
// panes with the focus always shown, Space and Ctrl+Space in a file list,
// a letter typed again, and Escape in the help viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "shell/ui/ids.h"
#include "shell/ui/tests/kvw_fixture.h"

using namespace usr;

namespace {

class KeysTest : public KvwTest {
 protected:
  void startInDocs() {
    for (const char* f : {"alpha.txt", "apple.txt", "avocado.txt", "beta.doc", "gamma.wk1"})
      writeWholeFile(c(std::string("DOCS/") + f), "x");
    writeIni("[Left Path]\r\nDepth=3\r\nlevel2=C:\r\nlevel3=DOCS\r\n[Right Path]\r\nDepth=2\r\nlevel2=C:\r\n");
    start(100, 32);
  }
  // Whether the window shows that it has the focus: a marked cell, or the
  // caret inside it.
  static bool focusShown(Wnd w) {
    Rect r = headless::windowCells(w);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (headless::cellAt(x, y).focus) return true;
    int col, row;
    return headless::caretAt(&col, &row) && r.contains(Point{col, row});
  }
  // The controls the focus visits, one key at a time; each must be seen
  // and show its focus.
  std::vector<int> visits(int n, unsigned mods) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      press(VK_TAB, mods);
      Wnd f = getFocus();
      out.push_back(getDlgCtrlId(f));
      EXPECT_TRUE(isWindowVisible(f)) << getDlgCtrlId(f);
      EXPECT_TRUE(focusShown(f)) << getDlgCtrlId(f) << "\n" << headless::screenText();
    }
    return out;
  }
};

TEST_F(KeysTest, TabAndShiftTabGoRoundThePanesBothWays) {
  startInDocs();
  ASSERT_EQ(getFocus(), item(IDC_LEFT_DIRS));
  // The destination's file list is empty: its focus shows all the same.
  EXPECT_EQ(visits(5, 0),
            (std::vector<int>{IDC_LEFT_FILES, IDC_RIGHT_FAMILY, IDC_RIGHT_DIRS, IDC_RIGHT_FILES, IDC_LEFT_DIRS}));
  EXPECT_EQ(visits(5, MOD_SHIFT),
            (std::vector<int>{IDC_RIGHT_FILES, IDC_RIGHT_DIRS, IDC_RIGHT_FAMILY, IDC_LEFT_FILES, IDC_LEFT_DIRS}));
  // With a file selected Copy joins the round, both ways.
  selectOnly(IDC_LEFT_FILES, "beta.doc");
  setFocus(item(IDC_LEFT_DIRS));
  settle();
  EXPECT_EQ(visits(1, MOD_SHIFT), std::vector<int>{IDC_COPY});
  EXPECT_EQ(visits(1, 0), std::vector<int>{IDC_LEFT_DIRS});
}

TEST_F(KeysTest, TheHiddenFamilyChoiceIsSkippedBothWays) {
  startInDocs();
  openInList(IDC_RIGHT_DIRS, "Drives");
  ASSERT_FALSE(isWindowVisible(item(IDC_RIGHT_FAMILY)));
  setFocus(item(IDC_LEFT_FILES));
  settle();
  EXPECT_EQ(visits(1, 0), std::vector<int>{IDC_RIGHT_DIRS});
  EXPECT_EQ(visits(1, MOD_SHIFT), std::vector<int>{IDC_LEFT_FILES});
}

TEST_F(KeysTest, SpaceSelectsInAFileListAndCtrlSpaceAdds) {
  startInDocs();
  setFocus(item(IDC_LEFT_FILES));
  settle();
  press(VK_SPACE);
  EXPECT_EQ(selectedNames(IDC_LEFT_FILES), std::vector<std::string>{"alpha.txt"});
  EXPECT_TRUE(isWindowEnabled(item(IDC_COPY)));
  press(VK_DOWN, MOD_CONTROL);
  press(VK_DOWN, MOD_CONTROL);
  press(VK_SPACE, MOD_CONTROL);
  EXPECT_EQ(selectedNames(IDC_LEFT_FILES), (std::vector<std::string>{"alpha.txt", "avocado.txt"}));
  press(VK_SPACE, MOD_CONTROL);
  press(VK_SPACE, MOD_CONTROL);
  press(VK_DOWN, MOD_CONTROL);
  press(VK_SPACE);
  EXPECT_EQ(selectedNames(IDC_LEFT_FILES), std::vector<std::string>{"beta.doc"});
}

TEST_F(KeysTest, ALetterTypedAgainStepsThroughTheNamesItBegins) {
  startInDocs();
  setFocus(item(IDC_LEFT_FILES));
  settle();
  std::vector<std::string> chosen;
  for (int i = 0; i < 4; ++i) {
    type("a");
    std::vector<std::string> s = selectedNames(IDC_LEFT_FILES);
    ASSERT_EQ(s.size(), 1u);
    chosen.push_back(s[0]);
  }
  EXPECT_EQ(chosen, (std::vector<std::string>{"alpha.txt", "apple.txt", "avocado.txt", "alpha.txt"}));
  type("g");
  EXPECT_EQ(selectedNames(IDC_LEFT_FILES), std::vector<std::string>{"gamma.wk1"});
  // In a directory list the same.
  for (const char* d : {"DOCS/Dance", "DOCS/Drums"}) std::filesystem::create_directories(c(d));
  openInList(IDC_LEFT_DIRS, "DOCS");
  setFocus(item(IDC_LEFT_DIRS));
  settle();
  type("d");
  type("d");
  int cur = static_cast<int>(sendMessage(item(IDC_LEFT_DIRS), LB_GETCURSEL));
  ASSERT_GE(cur, 0);
  EXPECT_EQ(entries(IDC_LEFT_DIRS)[static_cast<size_t>(cur)], "Drums");
}

TEST_F(KeysTest, EscapeClosesTheHelpWindow) {
  start();
  press(VK_F1);
  ASSERT_EQ(activeCaption(), "Help - KVHELP.HLP");
  EXPECT_TRUE(screenHas("Close (Esc)"));
  press(VK_ESCAPE);
  EXPECT_EQ(active(), main());
  // From a topic too.
  press(VK_F1);
  press(VK_RETURN);
  ASSERT_EQ(activeCaption(), "Help - KVHELP.HLP");
  press(VK_ESCAPE);
  EXPECT_EQ(active(), main());
}

TEST_F(KeysTest, AfterEscapeClosesAMenuAltWithALetterOpensItsMenu) {
  start();
  press('F', MOD_ALT);
  ASSERT_TRUE(screenHas("Delete ..."));
  press(VK_ESCAPE);
  EXPECT_FALSE(screenHas("Delete ..."));
  press('L', MOD_ALT);
  EXPECT_TRUE(screenHas("View Log ..."));
  press(VK_ESCAPE);
  press(VK_ESCAPE);
  press(VK_F10);
  press(VK_ESCAPE);
  press('H', MOD_ALT);
  EXPECT_TRUE(screenHas("About Kalvex ..."));
}

}  // namespace
