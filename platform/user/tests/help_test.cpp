// The help viewer over a plain-text help file.
#include <string>

#include "user_fixture.h"

using namespace usr;

namespace {

// Each test starts with a small help file on the host, seen by the program as D:\HELP.TXT, and an
// owner window. Opening help only reports success, so the viewer is found as the active window.
// What it shows is read back from the screen cells, which is why the tests pump before they look.
class HelpTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // A line starting with "# " opens a topic. The tab after the five letters of "third" becomes
    // three blanks, up to column 8.
    writeHost("HELP.TXT",
              "# First topic\nfirst body\n\n# Second topic\nsecond body\r\n# Third topic\nthird\tbody \x01\x02\n");
    owner_ = makeWindow();
  }
  // Once the viewer has closed this names some other window or none, so tests keep its handle
  // before they close it.
  Wnd viewer() const { return getActiveWindow(); }
  std::string screen() const { return headless::screenText(); }
  // The first line of text under the viewer's button bar.
  std::string firstLine() const {
    Rect c = headless::windowCells(viewer(), true);
    // The right and bottom edges are exclusive: top + 1 to top + 2 is a single row.
    return headless::screenTextOf(Rect{c.left, c.top + 1, c.right - 1, c.top + 2});
  }
  Wnd owner_ = 0;
};

TEST_F(HelpTest, IndexTopicsAndQuit) {
  ASSERT_TRUE(winHelp(owner_, "D:\\HELP.TXT", HELP_INDEX, 0));
  Wnd v = viewer();
  ASSERT_NE(v, owner_);
  EXPECT_EQ(text(v), "Help - HELP.TXT");
  headless::pumpUntilIdle();
  EXPECT_NE(screen().find("Second topic"), std::string::npos);
  EXPECT_EQ(screen().find("second body"), std::string::npos);  // the index covers the text
  // The path differs only in case, so the open viewer is used again. Context numbers count topics
  // from 1.
  ASSERT_TRUE(winHelp(owner_, "d:\\help.txt", HELP_CONTEXT, 2));
  EXPECT_EQ(viewer(), v);  // the same viewer
  headless::pumpUntilIdle();
  EXPECT_EQ(firstLine().substr(0, 12), "Second topic");
  // The key travels as an integer holding a pointer. "THIRD" finds "Third topic": case is ignored
  // and part of the heading is enough.
  ASSERT_TRUE(winHelp(owner_, "D:\\HELP.TXT", HELP_KEY, reinterpret_cast<uintptr_t>("THIRD")));
  headless::pumpUntilIdle();
  EXPECT_EQ(firstLine().substr(0, 11), "Third topic");
  // Tabs are expanded, control bytes shown as dots.
  EXPECT_NE(screen().find(" third   body .."), std::string::npos);
  ASSERT_TRUE(winHelp(owner_, nullptr, HELP_QUIT, 0));
  EXPECT_FALSE(isWindow(v));
}

TEST_F(HelpTest, KeysScrollAndEscapeCloses) {
  std::string big;
  for (int i = 0; i < 100; ++i) big += "line " + std::to_string(i) + "\n";
  writeHost("BIG.TXT", big);
  ASSERT_TRUE(winHelp(owner_, "D:\\BIG.TXT", HELP_CONTENTS, 0));
  Wnd v = viewer();
  headless::pumpUntilIdle();
  // Body text is drawn one column in, while headings start in the first column.
  EXPECT_EQ(firstLine().substr(0, 8), " line 0 ");
  headless::key(VK_NEXT);
  headless::key(VK_DOWN);
  headless::pumpUntilIdle();
  int page = headless::windowCells(v, true).height() - 1;
  // One digit and two blanks, or two digits and one blank, both fill the nine characters compared.
  EXPECT_EQ(firstLine().substr(0, 9), " line " + std::to_string(page + 1) + (page + 1 < 10 ? "  " : " "));
  EXPECT_EQ(getScrollPos(v, SB_VERT), page + 1);
  headless::key(VK_END);
  headless::pumpUntilIdle();
  EXPECT_NE(screen().find("line 99"), std::string::npos);
  headless::key(VK_ESCAPE);
  headless::pumpUntilIdle();
  EXPECT_FALSE(isWindow(v));
}

TEST_F(HelpTest, EscapeInTheIndexClosesTheViewer) {
  ASSERT_TRUE(winHelp(owner_, "D:\\HELP.TXT", HELP_INDEX, 0));
  Wnd v = viewer();
  headless::pumpUntilIdle();
  EXPECT_NE(screen().find("Close (Esc)"), std::string::npos);
  headless::key(VK_ESCAPE);
  headless::pumpUntilIdle();
  EXPECT_FALSE(isWindow(v));
}

TEST_F(HelpTest, LongLinesWrapAtBlanksAndKeepTheirIndent) {
  // Wrapping depends on the width, so the test fixes it at 80 columns and makes a new owner on
  // that screen.
  headless::start(80, 25);
  owner_ = makeWindow();
  std::string words;
  // The words come to 10 * 6 + 30 * 7 = 270 characters, more than three rows of 80.
  for (int i = 0; i < 40; ++i) words += " word" + std::to_string(i);
  writeHost("WIDE.TXT", "# A heading\n" + words.substr(1) + "\n   indented, it runs" + words + "\nlast\n");
  ASSERT_TRUE(winHelp(owner_, "D:\\WIDE.TXT", HELP_CONTEXT, 1));
  Wnd v = viewer();
  headless::pumpUntilIdle();
  std::string shown = headless::screenTextOf(headless::windowCells(v, true));
  std::string flat = shown;
  // With line ends turned into blanks, a word at the edge of a row still has a blank on both
  // sides.
  for (char& c : flat)
    if (c == '\n') c = ' ';
  // Every word shows whole, once for each line that has it.
  for (int i = 0; i < 40; ++i) {
    // The closing blank keeps word1 from matching inside word10.
    std::string w = " word" + std::to_string(i) + " ";
    size_t first = flat.find(w);
    ASSERT_NE(first, std::string::npos) << w << "\n" << shown;
    EXPECT_NE(flat.find(w, first + 1), std::string::npos) << w << "\n" << shown;
  }
  EXPECT_NE(shown.find("\n last"), std::string::npos) << shown;
  // The indented line's continuation starts under its text.
  size_t item = shown.find("    indented, it runs");
  ASSERT_NE(item, std::string::npos) << shown;
  size_t next = shown.find('\n', item) + 1;
  // Four blanks are the one-column margin plus the line's own three.
  EXPECT_EQ(shown.substr(next, 4), "    ") << shown;
  EXPECT_NE(shown[next + 4], ' ') << shown;
  // Scrolling counts rows: End shows the last row.
  headless::key(VK_END);
  headless::pumpUntilIdle();
  EXPECT_NE(headless::screenTextOf(headless::windowCells(v, true)).find(" last"), std::string::npos);
}

TEST_F(HelpTest, AFileThatCannotBeReadGetsAMessage) {
  // One byte over 1 << 20 is already too much.
  writeHost("HUGE.TXT", std::string((1 << 20) + 1, 'a'));
  for (const char* path : {"D:\\MISSING.TXT", "D:\\HUGE.TXT", "Q:\\NODRIVE.TXT"}) {
    // winHelp does not return while its message box is up, so it runs inside a ProgramRun and the
    // test presses Return from outside.
    ProgramRun run([&] { return winHelp(owner_, path, HELP_INDEX, 0) ? 1 : 0; });
    EXPECT_FALSE(run.finished()) << path;
    EXPECT_NE(screen().find("Cannot open the help file"), std::string::npos) << path;
    headless::key(VK_RETURN);
    ASSERT_TRUE(run.settle());
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(run.result(), 0) << path;
  }
}

}  // namespace
