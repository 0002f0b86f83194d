// The demo driven headless: the keyboard, the mouse, the dialogs and the
// long job, through the real window procedures and the message queue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/dospath.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "tests/support/host_files.h"
#include "tools/uidemo/demo.h"

using namespace usr;
using namespace uidemo;

namespace {

// Runs the demo's own demoMain on a headless screen and checks it through window queries, the
// status text and the screen's cells. The fixture starts the screen first, then the program, and
// keeps the main window in main_, which item() and cells() rely on. Input only enters a queue, so
// a test must call settle() before it checks the outcome; press() does both for one key. The draw
// counters in demoStats() have already risen by the time a test begins, so tests compare them with
// values saved before the action.
class DemoTest : public ::testing::Test {
 protected:
  // The screen must exist before the program is made, and main_ is valid only after that, since
  // demoMain makes the window. The default of 100 x 28 cells is slightly more than the 98 x 27
  // that the dialog needs.
  void start(int cols = 100, int rows = 28) {
    headless::start(cols, rows);
    program_ = std::make_unique<headless::Program>(demoMain);
    main_ = demoMainWindow();
    ASSERT_TRUE(isWindow(main_));
  }
  void SetUp() override { start(); }
  // The program goes first, while the windowing layer it uses is still up; shutdown() then takes
  // the layer down.
  void TearDown() override {
    program_.reset();
    shutdown();
  }
  // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
  // on.
  void settle() { ASSERT_TRUE(program_->settle()); }
  // Handles one key completely before it returns. Where two keys must wait in the queue together,
  // as in the job tests, use headless::key twice and settle() once.
  void press(unsigned vk, unsigned mods = 0) {
    headless::key(vk, mods);
    settle();
  }
  Wnd item(int id) const { return getDlgItem(main_, id); }
  // The screen cell of a control's client area.
  Rect cells(int id) const { return headless::windowCells(item(id), true); }
  // Asks for the count first to size the buffer that LB_GETSELITEMS fills. A count of zero, or a
  // negative error, gives an empty vector and sends no second message.
  std::vector<int> selection(int id) const {
    int n = static_cast<int>(sendMessage(item(id), LB_GETSELCOUNT));
    std::vector<int> out(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) sendMessage(item(id), LB_GETSELITEMS, static_cast<WParam>(n), reinterpret_cast<LParam>(out.data()));
    return out;
  }
  // The buffer holds 255 characters and the terminator, so a longer text would come back cut.
  std::string text(Wnd w) const {
    char buf[256];
    getWindowText(w, buf, sizeof buf);
    return buf;
  }
  bool screenHas(const std::string& s) const { return headless::screenText().find(s) != std::string::npos; }

  // A pointer, so that a test can end the program early and start another at a different size.
  std::unique_ptr<headless::Program> program_;
  Wnd main_ = 0;
};

TEST_F(DemoTest, RendersTheMainDialogAsThePicture) {
  // 98 x 27 cells hold the 384 x 192 dialog units at four and eight to a cell.
  program_.reset();
  // SetUp already ran a program at 100 x 28, hence the reset before this second start.
  start(98, 27);
  std::string expected = readWholeFile(std::string(KV_SOURCE_DIR) + "/data/uidemo_main.txt");
  ASSERT_FALSE(expected.empty());
  // The file may end with a newline that the screen text does not have; just one is taken off, so
  // further blank lines would still count as a difference.
  if (expected.back() == '\n') expected.pop_back();
  EXPECT_EQ(headless::screenText(), expected);
}

TEST_F(DemoTest, FillsTheTerminalAndFollowsItsSize) {
  // Right and bottom lie one past the last cell, so they equal the terminal's width and height.
  EXPECT_EQ(headless::windowCells(main_).right, 100);
  EXPECT_EQ(headless::windowCells(main_).bottom, 28);
  headless::resize(120, 40);
  settle();
  Rect r = headless::windowCells(main_);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.bottom, 40);
  // The controls keep their places in dialog units: the buttons' row moved down.
  EXPECT_GT(cells(IDC_MODAL).top, 30);
  // At the standard scale the row would be 176 / 8 = 22 rows into the client area, about row 24 of
  // the screen. Being past row 30 therefore shows that the scale grew with the terminal, and
  // staying below 40 that the row is still on it.
  EXPECT_LT(cells(IDC_MODAL).top, 40);
}

TEST_F(DemoTest, MnemonicsReachTheirControls) {
  press('B', MOD_ALT);
  EXPECT_EQ(isDlgButtonChecked(main_, IDC_BOLD), BST_CHECKED);
  EXPECT_EQ(demoStatus(), "Bold on");
  // Italic is a check box that its dialog checks.
  press('I', MOD_ALT);
  EXPECT_EQ(isDlgButtonChecked(main_, IDC_ITALIC), BST_CHECKED);
  press('R', MOD_ALT);
  EXPECT_EQ(isDlgButtonChecked(main_, IDC_RIGHT), BST_CHECKED);
  EXPECT_EQ(isDlgButtonChecked(main_, IDC_LEFT), BST_UNCHECKED);
  EXPECT_EQ(getFocus(), item(IDC_RIGHT));
  // A label's mnemonic gives the focus to the control after it.
  press('N', MOD_ALT);
  EXPECT_EQ(getFocus(), item(IDC_NAME));
  headless::typeText("Ann");
  settle();
  EXPECT_EQ(text(item(IDC_NAME)), "Ann");
  // Where the focus does not take characters, a letter alone is a mnemonic.
  press('U', MOD_ALT);
  EXPECT_EQ(getFocus(), item(IDC_FRUIT));
  // Two steps back from Fruit reach Value: the first stops at Change Direction, and the disabled
  // arrow button between them is passed over.
  press(VK_TAB, MOD_SHIFT);
  press(VK_TAB, MOD_SHIFT);
  EXPECT_EQ(getFocus(), item(IDC_VALUE));
  // The scroll bar takes no characters, so a bare b toggles Bold, which the first key of this test
  // had turned on.
  headless::typeText("b");
  settle();
  EXPECT_EQ(isDlgButtonChecked(main_, IDC_BOLD), BST_UNCHECKED);
}

TEST_F(DemoTest, TabVisitsTheTabStopsInOrder) {
  // The list begins and ends with Name to cover the wrap from Exit. Left stands for the whole
  // radio group, which is a single stop, and the disabled arrow button is absent.
  const int order[] = {IDC_NAME,  IDC_BOLD,    IDC_ITALIC, IDC_LEFT, IDC_FAMILY, IDC_VALUE, IDC_DIRECTION, IDC_FRUIT,
                       IDC_FILES, IDC_FORMATS, IDC_MODAL,  IDC_JOB,  IDC_ASK,    IDC_OPEN,  IDC_EXIT,      IDC_NAME};
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_NAME);
  for (size_t i = 1; i < std::size(order); ++i) {
    press(VK_TAB);
    EXPECT_EQ(getDlgCtrlId(getFocus()), order[i]) << "after Tab " << i;
  }
  // Walks the same list backwards, starting from the Name that the forward loop ended on, so the
  // first step wraps from Name to Exit.
  for (size_t i = std::size(order) - 1; i > 0; --i) {
    press(VK_TAB, MOD_SHIFT);
    EXPECT_EQ(getDlgCtrlId(getFocus()), order[i - 1]) << "after Shift+Tab from " << order[i];
  }
}

TEST_F(DemoTest, ArrowsMoveThroughTheRadioGroupAndTabEntersAtTheChecked) {
  press('L', MOD_ALT);
  press(VK_DOWN);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_CENTRE);
  EXPECT_EQ(isDlgButtonChecked(main_, IDC_CENTRE), BST_CHECKED);
  // The group wraps: two Downs from Centre pass Right and come round to Left, and the Up that
  // follows goes back to Right.
  press(VK_DOWN);
  press(VK_DOWN);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_LEFT);
  press(VK_UP);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_RIGHT);
  EXPECT_EQ(demoStatus(), "Align right");
  // Italic is the stop just before the group, so Tab enters the group from outside. It must land
  // on Right, the checked button, and not on Left, the first one.
  press('I', MOD_ALT);
  press(VK_TAB);
  EXPECT_EQ(getDlgCtrlId(getFocus()), IDC_RIGHT);
}

TEST_F(DemoTest, ExtendedSelectionWithKeys) {
  press('E', MOD_ALT);
  ASSERT_EQ(getDlgCtrlId(getFocus()), IDC_FILES);
  press(VK_HOME);
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{0}));
  // Home left both anchor and caret at 0. Shift moves only the caret, so two steps select 0 to 2.
  press(VK_DOWN, MOD_SHIFT);
  press(VK_DOWN, MOD_SHIFT);
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(demoStatus(), "3 file(s) selected");
  // Without Shift the caret goes from 2 to 3 and the old run is dropped.
  press(VK_DOWN);
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{3}));
  // Ctrl+Space adds or removes the entry at the caret, keeping the others;
  // Space alone selects just that entry.
  press(VK_DOWN, MOD_CONTROL);
  press(VK_SPACE, MOD_CONTROL);
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{3, 4}));
  press(VK_SPACE, MOD_CONTROL);
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{3}));
  press(VK_SPACE);
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{4}));
  // The last Space put the anchor at 4, so Shift+End selects from there to entry 9, the last of
  // ten.
  press(VK_END, MOD_SHIFT);
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{4, 5, 6, 7, 8, 9}));
  // The list scrolled to keep the caret shown.
  EXPECT_GT(sendMessage(item(IDC_FILES), LB_GETTOPINDEX), 0);
}

TEST_F(DemoTest, ExtendedSelectionWithClicks) {
  Wnd files = item(IDC_FILES);
  // The numbers are a column and a row in the client area, counted from 0. Each entry is one row
  // high, so row 1 is entry 1 while the list is not scrolled.
  headless::clickWindow(files, 2, 1);
  settle();
  EXPECT_EQ(getFocus(), files);
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{1}));
  // Shift extends from the anchor that the plain click left at 1; the Ctrl click below then takes
  // out entry 2 alone.
  headless::clickWindow(files, 2, 4, MOD_SHIFT);
  settle();
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{1, 2, 3, 4}));
  headless::clickWindow(files, 2, 2, MOD_CONTROL);
  settle();
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{1, 3, 4}));
  // Dragging selects the run the mouse passes over.
  Rect c = cells(IDC_FILES);
  // The press without a modifier drops the earlier selection and sets the anchor at 5; the moves
  // extend it to 7. The button must come up again before the check, or the drag is still going on.
  headless::mouseDown(c.left + 2, c.top + 5);
  headless::mouseMove(c.left + 2, c.top + 6);
  headless::mouseMove(c.left + 2, c.top + 7);
  headless::mouseUp(c.left + 2, c.top + 7);
  settle();
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{5, 6, 7}));
  // The selected entries are drawn by the owner in the highlight colours.
  headless::ScreenCell sel = headless::cellAt(c.left + 5, c.top + 6);
  // Entry 4 was selected before the drag, so its plain background also shows that the owner was
  // asked to redraw it.
  headless::ScreenCell plain = headless::cellAt(c.left + 5, c.top + 4);
  EXPECT_EQ(sel.bg, getSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(plain.bg, getSysColor(COLOR_WINDOW));
}

TEST_F(DemoTest, OwnerDrawnListsAskTheirOwner) {
  const DemoStats& s = demoStats();
  // Once for the fixed height, once for each entry of the variable list.
  EXPECT_GE(s.measureCalls, 7);
  EXPECT_GT(s.compareCalls, 0);
  Wnd formats = item(IDC_FORMATS);
  std::vector<std::string> names;
  int n = static_cast<int>(sendMessage(formats, LB_GETCOUNT));
  for (int i = 0; i < n; ++i) {
    // The item data points to a record that begins with the entry's name, so it can be read as a
    // pointer to a string pointer. A change to the start of that record breaks this cast.
    auto* f = reinterpret_cast<const char* const*>(sendMessage(formats, LB_GETITEMDATA, static_cast<WParam>(i)));
    names.push_back(*f);
  }
  // The order comes from the owner's answers to compare requests. "dBase III" is last because
  // lower-case letters sort after all the capitals when case counts.
  EXPECT_EQ(names, (std::vector<std::string>{"Ami Pro 3.0", "Excel 4.0", "Lotus 1-2-3", "RTF", "WordPerfect 5.1",
                                             "dBase III"}));
  Rect r;
  sendMessage(formats, LB_GETITEMRECT, 1, reinterpret_cast<LParam>(&r));
  // Entry 1, Excel 4.0, has a second row for its description, while entry 0 has one row: the
  // heights really are asked for each entry.
  EXPECT_EQ(r.height(), 2 * CELL_HEIGHT);
  sendMessage(formats, LB_GETITEMRECT, 0, reinterpret_cast<LParam>(&r));
  EXPECT_EQ(r.height(), CELL_HEIGHT);
  // The second row of a tall entry is the owner's.
  EXPECT_NE(headless::screenTextOf(cells(IDC_FORMATS)).find("a spreadsheet"), std::string::npos);

  int selectedDraws = s.drawSelected, focusDraws = s.drawFocus;
  headless::clickWindow(item(IDC_FILES), 3, 0);
  settle();
  EXPECT_GT(s.drawSelected, selectedDraws);
  EXPECT_GT(s.drawFocus, focusDraws);
  // The list asks its owner about keys: Delete acts, a letter finds.
  press(VK_DELETE);
  EXPECT_EQ(demoStatus(), "Removed letters");
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{0}));
  headless::typeText("r");
  settle();
  EXPECT_EQ(selection(IDC_FILES), (std::vector<int>{5}));
  EXPECT_EQ(sendMessage(item(IDC_FILES), LB_GETCARETINDEX), 5);
}

TEST_F(DemoTest, OwnerDrawnButtonIsDrawnPressedAndWhole) {
  // A reference, so the checks below read the current counters; the starting values must be copied
  // into ints before the click.
  const DemoStats& s = demoStats();
  int selects = s.directionSelectDraws, entire = s.directionDraws;
  EXPECT_TRUE(screenHas("══════►"));
  headless::clickWindow(item(IDC_DIRECTION), 3, 0);
  settle();
  EXPECT_GE(s.directionSelectDraws, selects + 2);  // pressed, then released
  EXPECT_GT(s.directionDraws, entire);
  EXPECT_EQ(demoStatus(), "Right to left");
  EXPECT_TRUE(screenHas("◄══════"));
  // The arrow is painted on another, disabled button. Finding the old one gone shows that it was
  // redrawn whole and not drawn over.
  EXPECT_FALSE(screenHas("══════►"));
}

TEST_F(DemoTest, ModalDialogInsideTheModelessOne) {
  press('M', MOD_ALT);
  Wnd settings = getActiveWindow();
  ASSERT_NE(settings, main_);
  EXPECT_EQ(text(settings), "Settings");
  EXPECT_FALSE(isWindowEnabled(main_));
  // Input for the disabled main dialog goes nowhere.
  headless::clickWindow(item(IDC_BOLD), 0, 0);
  settle();
  EXPECT_EQ(isDlgButtonChecked(main_, IDC_BOLD), BST_UNCHECKED);
  // The title edit has the focus when the dialog opens, so the text needs no Tab first. Alt+U then
  // ticks Upper case, which is why "hello" is reported as "HELLO".
  headless::typeText("hello");
  settle();
  press('U', MOD_ALT);
  press(VK_RETURN);
  EXPECT_FALSE(isWindow(settings));
  EXPECT_TRUE(isWindowEnabled(main_));
  EXPECT_EQ(getActiveWindow(), main_);
  EXPECT_EQ(demoStatus(), "Title: HELLO");

  // A message box inside the modal dialog inside the modeless one.
  press('M', MOD_ALT);
  settings = getActiveWindow();
  press('N', MOD_ALT);
  Wnd box = getActiveWindow();
  ASSERT_NE(box, settings);
  EXPECT_EQ(text(box), "Nested");
  // Each modal level disables the window that owns it, so with two levels open both lower windows
  // refuse input. Closing the box must enable only the settings dialog again.
  EXPECT_FALSE(isWindowEnabled(settings));
  EXPECT_FALSE(isWindowEnabled(main_));
  EXPECT_TRUE(screenHas("A box inside a modal dialog inside a modeless one."));
  press(VK_RETURN);
  EXPECT_FALSE(isWindow(box));
  EXPECT_EQ(getActiveWindow(), settings);
  EXPECT_TRUE(isWindowEnabled(settings));
  // Escape cancels, so the title from the first round must still be in the status.
  press(VK_ESCAPE);
  EXPECT_FALSE(isWindow(settings));
  EXPECT_EQ(demoStatus(), "Title: HELLO");
}

TEST_F(DemoTest, EditTakesNoMoreThanItsLimit) {
  press('M', MOD_ALT);
  int beeps = headless::beepCount();
  headless::typeText("abcdefghijklmnopqrstuvwxyz");
  settle();
  Wnd edit = getDlgItem(getActiveWindow(), IDC_SET_TITLE);
  // The limit is 20: of 26 letters typed, a to t stay and the other six are refused with a beep.
  EXPECT_EQ(text(edit), "abcdefghijklmnopqrst");
  EXPECT_GT(headless::beepCount(), beeps);
  // Backspace leaves a to s, 19 letters. Home and Shift+Right then select the a, and the typed Z
  // replaces it, so the length stays 19.
  press(VK_BACK);
  press(VK_HOME);
  press(VK_RIGHT, MOD_SHIFT);
  headless::typeText("Z");
  settle();
  EXPECT_EQ(text(edit), "Zbcdefghijklmnopqrs");
  press(VK_RETURN);
  EXPECT_EQ(demoStatus(), "Title: Zbcdefghijklmnopqrs");
}

TEST_F(DemoTest, MessageBoxAnsweredByKey) {
  struct Case {
    unsigned vk;
    const char* status;
  };
  // Enter gives Yes because that is the default button, and Escape gives Cancel. The letters work
  // without Alt, as nothing in the box takes characters.
  const Case cases[] = {
      {'N', "Answer: No"}, {'Y', "Answer: Yes"}, {VK_ESCAPE, "Answer: Cancel"}, {VK_RETURN, "Answer: Yes"}};
  for (const Case& c : cases) {
    press('A', MOD_ALT);
    Wnd box = getActiveWindow();
    ASSERT_NE(box, main_);
    EXPECT_EQ(text(box), "Demo");
    EXPECT_TRUE(screenHas("Save the changes to the demo?"));
    EXPECT_TRUE(screenHas("(?)"));
    press(c.vk);
    EXPECT_FALSE(isWindow(box));
    EXPECT_EQ(demoStatus(), c.status);
    EXPECT_EQ(getActiveWindow(), main_);
  }
}

TEST_F(DemoTest, LongJobPumpsMessagesAndCanBeInterrupted) {
  // Both keys wait in the queue: the job's own pump takes the second.
  headless::key('J', MOD_ALT);
  headless::key('I', MOD_ALT);
  settle();
  const DemoStats& s = demoStats();
  ASSERT_TRUE(s.jobRunning);
  EXPECT_TRUE(s.jobPaused);
  EXPECT_EQ(s.lastJobPercent, 0);
  Wnd job = demoJobWindow();
  ASSERT_TRUE(isWindow(job));
  EXPECT_FALSE(isWindowEnabled(main_));
  EXPECT_TRUE(screenHas("Job In Progress"));
  // A pause changes only the button's text; its id stays IDCANCEL, so Escape would now continue
  // the job.
  EXPECT_EQ(text(getDlgItem(job, IDCANCEL)), "&Continue");
  // C is the mnemonic of the changed text. The job then runs to 100 within this one press, whose
  // settle() returns once nothing is left to do.
  press('C', MOD_ALT);
  EXPECT_FALSE(s.jobRunning);
  EXPECT_EQ(s.lastJobPercent, 100);
  EXPECT_EQ(demoStatus(), "Job finished");
  EXPECT_FALSE(isWindow(job));
  EXPECT_TRUE(isWindowEnabled(main_));
  EXPECT_EQ(getActiveWindow(), main_);

  headless::key('J', MOD_ALT);
  headless::key(VK_ESCAPE);  // Interrupt is the dialog's Cancel button
  settle();
  EXPECT_TRUE(s.jobPaused);
  // S reaches the job dialog's Stop button here, not the Settings menu, since the main dialog is
  // disabled. The job was paused before its first step, hence 0% in the status.
  press('S', MOD_ALT);
  EXPECT_FALSE(s.jobRunning);
  EXPECT_EQ(demoStatus(), "Job stopped at 0%");
}

TEST_F(DemoTest, ProgressBarShowsThePercentInTwoParts) {
  headless::key('J', MOD_ALT);
  headless::key('I', MOD_ALT);
  settle();
  Wnd job = demoJobWindow();
  ASSERT_TRUE(isWindow(job));
  // The job is paused, so it sends no progress of its own that could replace this 50.
  sendMessage(job, WM_JOB_PROGRESS, 50);
  settle();
  Rect bar = headless::windowCells(getDlgItem(job, IDC_JOB_BAR), true);
  std::string row = headless::screenTextOf(bar);
  EXPECT_NE(row.find("50%"), std::string::npos);
  EXPECT_EQ(row.front(), '[');
  // Inside the brackets the first half is done: the text is white on the
  // highlight there and the highlight on white beyond.
  int inner = bar.width() - 2, split = bar.left + 1 + inner / 2;
  // Counts the cells with text, so that the colour checks cannot pass on a bar without any. The
  // three are 5, 0 and %.
  int seen = 0;
  for (int x = bar.left + 1; x < bar.right - 1; ++x) {
    headless::ScreenCell c = headless::cellAt(x, bar.top);
    bool done = x < split;
    EXPECT_EQ(c.bg, getSysColor(done ? COLOR_HIGHLIGHT : COLOR_WINDOW)) << x;
    // A blank cell shows no foreground, so only its background is checked.
    if (c.ch == U' ') continue;
    ++seen;
    EXPECT_EQ(c.fg, getSysColor(done ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT)) << x;
  }
  EXPECT_EQ(seen, 3);
  // Stops the paused job so that the test does not end with its dialog open.
  press('S', MOD_ALT);
}

TEST_F(DemoTest, MenuMnemonicsCheckMarksAndGreyedItems) {
  press('S', MOD_ALT);
  EXPECT_TRUE(menuIsActive());
  EXPECT_TRUE(screenHas("Greyed item"));
  headless::typeText("s");
  settle();
  EXPECT_FALSE(menuIsActive());
  EXPECT_EQ(demoStatus(), "Sound on");
  EXPECT_EQ(getMenuState(getMenu(main_), CMD_SOUND, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // The mark is drawn when the pop-up opens, so the menu is opened again to see it.
  press('S', MOD_ALT);
  EXPECT_TRUE(screenHas("√ Sound"));
  // The greyed item cannot be chosen, by letter or by Enter.
  headless::typeText("g");
  settle();
  EXPECT_NE(demoStatus(), "The greyed command ran");
  press('S', MOD_ALT);
  press(VK_DOWN);
  press(VK_RETURN);
  EXPECT_NE(demoStatus(), "The greyed command ran");
  EXPECT_FALSE(menuIsActive());
  // Nor by its accelerator.
  press(VK_F2);
  EXPECT_NE(demoStatus(), "The greyed command ran");
  // F10 and the arrows walk the bar; Escape leaves it.
  press(VK_F10);
  EXPECT_TRUE(menuIsActive());
  // Right goes from File to Settings and Down opens it. Leaving takes two Escapes: one for the
  // pop-up, one for the bar.
  press(VK_RIGHT);
  press(VK_DOWN);
  EXPECT_TRUE(screenHas("Modal ..."));
  press(VK_ESCAPE);
  press(VK_ESCAPE);
  EXPECT_FALSE(menuIsActive());
}

TEST_F(DemoTest, MenuByMouse) {
  // Rows from the window's top: 0 is the caption, 1 the menu bar, 2 the pop-up's border, 3 Open
  // and 4 Ask.
  Rect r = headless::windowCells(main_);
  headless::click(r.left + 3, r.top + 1);  // "File"
  settle();
  ASSERT_TRUE(menuIsActive());
  EXPECT_TRUE(screenHas("Ask ..."));
  // The pop-up's second line is "Ask ...".
  headless::click(r.left + 5, r.top + 4);
  settle();
  EXPECT_FALSE(menuIsActive());
  Wnd box = getActiveWindow();
  EXPECT_EQ(text(box), "Demo");
  press(VK_ESCAPE);
}

TEST_F(DemoTest, TimerMovesTheClock) {
  EXPECT_EQ(text(item(IDC_CLOCK)), "00:00");
  // Moves the simulated time in milliseconds, without real waiting. The second step makes 65
  // seconds in all, which must show as 01:05, so no tick may be lost in a long jump.
  headless::advance(3000);
  settle();
  EXPECT_EQ(text(item(IDC_CLOCK)), "00:03");
  headless::advance(62000);
  settle();
  EXPECT_EQ(text(item(IDC_CLOCK)), "01:05");
}

TEST_F(DemoTest, ScrollBarAndComboBox) {
  Rect bar = cells(IDC_VALUE);
  // The last cell is the right arrow, which adds one: the value was 50. The cell next to the left
  // arrow belongs to the track and takes off a page of 10, from 51 to 41.
  headless::click(bar.right - 1, bar.top);
  settle();
  EXPECT_EQ(text(item(IDC_VALUE_TEXT)), "51");
  headless::click(bar.left + 1, bar.top);
  settle();
  EXPECT_EQ(text(item(IDC_VALUE_TEXT)), "41");
  press('Y', MOD_ALT);
  EXPECT_EQ(getFocus(), item(IDC_FAMILY));
  // With the list closed, Down changes the choice at once; Alt+Down opens the list and leaves the
  // choice alone.
  press(VK_DOWN);
  EXPECT_EQ(demoStatus(), "Family: Macintosh Files");
  press(VK_DOWN, MOD_ALT);
  EXPECT_EQ(sendMessage(item(IDC_FAMILY), CB_GETDROPPEDSTATE), 1);
  EXPECT_TRUE(screenHas("IBM PC Files"));
  // A click on the first entry of the dropped list chooses it.
  Rect combo = cells(IDC_FAMILY);
  headless::click(combo.left + 2, combo.bottom + 1);
  settle();
  EXPECT_EQ(sendMessage(item(IDC_FAMILY), CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(sendMessage(item(IDC_FAMILY), CB_GETCURSEL), 0);
  // The space at the end is part of the entry's own text and must stay in the comparison.
  EXPECT_EQ(demoStatus(), "Family: IBM PC Files ");
}

TEST_F(DemoTest, HelpViewerShowsTheIndexAndATopic) {
  std::string dos;
  // The demo takes a DOS path, so the host's path has to be translated first; this fails if no DOS
  // path can name the file.
  ASSERT_TRUE(kern::dosPathOf(std::string(KV_SOURCE_DIR) + "/../uidemo.hlp", &dos));
  demoSetHelpFile(dos);
  press(VK_F1);
  Wnd help = getActiveWindow();
  ASSERT_NE(help, main_);
  EXPECT_EQ(text(help), "Help - uidemo.hlp");
  EXPECT_TRUE(screenHas("About the demo"));
  EXPECT_TRUE(screenHas("The job"));
  // The index starts on its first topic, so one Down picks the second, whose text is checked after
  // Enter.
  press(VK_DOWN);
  press(VK_RETURN);
  EXPECT_TRUE(screenHas("Fruit is a sorted list of strings."));
  press(VK_ESCAPE);
  EXPECT_FALSE(isWindow(help));
  EXPECT_EQ(getActiveWindow(), main_);
}

TEST_F(DemoTest, MissingHelpFileGetsAMessage) {
  demoSetHelpFile("C:\\no\\such\\dir\\UIDEMO.HLP");
  press(VK_F1);
  Wnd box = getActiveWindow();
  ASSERT_NE(box, main_);
  EXPECT_TRUE(screenHas("Cannot open the help file"));
  // Enter closes the message, and the main dialog must be active again without a viewer having
  // opened.
  press(VK_RETURN);
  EXPECT_EQ(getActiveWindow(), main_);
}

TEST_F(DemoTest, FileDialogCancelled) {
  press('O', MOD_ALT);
  Wnd dlg = getActiveWindow();
  ASSERT_NE(dlg, main_);
  EXPECT_EQ(text(dlg), "Open a File");
  // Escape must close the dialog and still be reported, so that a cancelled choice is not taken
  // for a file name.
  press(VK_ESCAPE);
  EXPECT_FALSE(isWindow(dlg));
  EXPECT_EQ(demoStatus(), "No file chosen");
}

TEST_F(DemoTest, ExitEndsTheProgram) {
  press('X', MOD_ALT);
  // The press settles although the program ends during it, so settle() must also succeed for a
  // finished program.
  EXPECT_TRUE(program_->finished());
  EXPECT_EQ(program_->exitCode(), 0);
}

TEST_F(DemoTest, CloseBoxEndsTheProgram) {
  Rect r = headless::windowCells(main_);
  // The close box is in the caption row, two cells in from the window's left edge.
  headless::click(r.left + 2, r.top);
  settle();
  EXPECT_TRUE(program_->finished());
}

}  // namespace
