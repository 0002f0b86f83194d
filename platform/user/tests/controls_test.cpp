// The controls on their own: list boxes, combo boxes, edits, buttons,
// scroll bars and labels, with their notifications.
#include <algorithm>
#include <string>
#include <vector>

#include "user_fixture.h"

using namespace usr;

namespace {

// Gives each test a visible 60 by 20 cell popup as the parent of its controls. Tests send messages
// or feed headless input, pump until the queue is idle, and then look at the control's state, the
// log of messages the windows received, or the cells on the screen.
class ControlsTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    parent_ = makeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 60, 20);
  }
  // Takes position and size in cells relative to parent_ and turns them into the pixels
  // createWindow() wants. The id is what notes() later filters by.
  Wnd child(const char* cls, uint32_t style, int col, int row, int cols, int rows, unsigned id, const char* t = "") {
    return createWindow(cls, t, WS_CHILD | WS_VISIBLE | style, col * CELL_WIDTH, row * CELL_HEIGHT, cols * CELL_WIDTH,
                        rows * CELL_HEIGHT, parent_, id);
  }
  // Notification codes the parent got from a control.
  std::vector<unsigned> notes(unsigned id) const {
    // Codes stay in order of arrival and repeats are kept, so a test can compare a whole sequence
    // or count one code. clearLog() starts a new stretch.
    std::vector<unsigned> out;
    for (const Received& r : got(WM_COMMAND))
      if (commandId(r.wParam) == id) out.push_back(commandCode(r.lParam));
    return out;
  }
  void pump() { headless::pumpUntilIdle(); }
  // Pumps after the key, so its effects and notifications are there when the call returns.
  void keyIn(unsigned vk, unsigned mods = 0) {
    headless::key(vk, mods);
    pump();
  }
  static LParam str(const char* s) { return reinterpret_cast<LParam>(s); }
  std::string lbText(Wnd lb, int i) {
    // The message is told no buffer size, so test items have to stay shorter than 64 characters.
    char buf[64] = "";
    sendMessage(lb, LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buf));
    return buf;
  }
  Wnd parent_ = 0;
};

// Order and search both ignore case. The sorted items are Apple 0, apple pie 1, Banana 2, fig 3
// and pear 4, and the indexes below build on that.
TEST_F(ControlsTest, SortedListFindsAndSelects) {
  Wnd lb = child("listbox", LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 1, 1, 20, 6, 50);
  for (const char* s : {"pear", "Apple", "fig", "apple pie", "Banana"}) sendMessage(lb, LB_ADDSTRING, 0, str(s));
  EXPECT_EQ(sendMessage(lb, LB_GETCOUNT), 5);
  std::vector<std::string> items;
  for (int i = 0; i < 5; ++i) items.push_back(lbText(lb, i));
  EXPECT_EQ(items, (std::vector<std::string>{"Apple", "apple pie", "Banana", "fig", "pear"}));
  // A search begins after the index given, so -1 starts with the first item. Starting from 0
  // therefore skips Apple and finds "apple pie" at 1.
  EXPECT_EQ(sendMessage(lb, LB_FINDSTRING, static_cast<WParam>(-1), str("APP")), 0);
  EXPECT_EQ(sendMessage(lb, LB_FINDSTRING, 0, str("app")), 1);
  EXPECT_EQ(sendMessage(lb, LB_FINDSTRING, 1, str("app")), 0);  // wraps round
  // The exact search wants the whole text, though still without regard to case.
  EXPECT_EQ(sendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WParam>(-1), str("APPLE")), 0);
  EXPECT_EQ(sendMessage(lb, LB_FINDSTRING, static_cast<WParam>(-1), str("kiwi")), LB_ERR);
  // Prefix search and selection in one: "f" finds fig at 3.
  EXPECT_EQ(sendMessage(lb, LB_SELECTSTRING, static_cast<WParam>(-1), str("f")), 3);
  EXPECT_EQ(sendMessage(lb, LB_GETCURSEL), 3);
  // Single selection refuses what belongs to multiple selection.
  EXPECT_EQ(sendMessage(lb, LB_SETSEL, 1, 0), LB_ERR);
  EXPECT_EQ(sendMessage(lb, LB_GETSELCOUNT), LB_ERR);
  // Five items end at index 4, so 9 is out of range and must give an error and leave the list as
  // it is.
  EXPECT_EQ(sendMessage(lb, LB_GETTEXTLEN, 9), LB_ERR);
  EXPECT_EQ(sendMessage(lb, LB_DELETESTRING, 9), LB_ERR);
  // Deleting before the selection moves it with its item.
  EXPECT_EQ(sendMessage(lb, LB_DELETESTRING, 0), 4);
  // The delete returned the four items left; fig moved from 3 to 2 and the selection went with it.
  EXPECT_EQ(sendMessage(lb, LB_GETCURSEL), 2);
  EXPECT_EQ(lbText(lb, 2), "fig");
  // Deleting the selected item itself leaves no selection, rather than passing it to a neighbour.
  sendMessage(lb, LB_DELETESTRING, 2);
  EXPECT_EQ(sendMessage(lb, LB_GETCURSEL), LB_ERR);
  // Not sorted: inserted where asked.
  EXPECT_EQ(sendMessage(lb, LB_INSERTSTRING, 0, str("zebra")), 0);
  EXPECT_EQ(lbText(lb, 0), "zebra");
}

// The list is five rows high with its border, so three of the ten items show at a time. The
// scrolling and paging numbers follow from that.
TEST_F(ControlsTest, ListKeysAndNotifications) {
  Wnd lb = child("listbox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 1, 1, 20, 5, 51);
  for (int i = 0; i < 10; ++i) sendMessage(lb, LB_ADDSTRING, 0, str(("item " + std::to_string(i)).c_str()));
  setFocus(lb);
  clearLog();
  keyIn(VK_DOWN);
  EXPECT_EQ(sendMessage(lb, LB_GETCURSEL), 0);  // the caret starts on the first
  keyIn(VK_DOWN);
  keyIn(VK_END);
  EXPECT_EQ(sendMessage(lb, LB_GETCURSEL), 9);
  // Three rows show: the end is in view.
  EXPECT_EQ(sendMessage(lb, LB_GETTOPINDEX), 7);
  keyIn(VK_PRIOR);
  // Page Up goes back by one row less than the page: 9 - 2 = 7.
  EXPECT_EQ(sendMessage(lb, LB_GETCURSEL), 7);
  // A typed letter looks for the next item that starts with it, after the current one: from 7 to
  // 8.
  headless::typeText("i");
  pump();
  EXPECT_EQ(sendMessage(lb, LB_GETCURSEL), 8);
  std::vector<unsigned> n = notes(51);
  // One each for the two Downs, End, Page Up and the typed letter.
  EXPECT_EQ(std::count(n.begin(), n.end(), LBN_SELCHANGE), 5);
  // A message that sets the selection does not notify.
  clearLog();
  sendMessage(lb, LB_SETCURSEL, 2);
  EXPECT_TRUE(notes(51).empty());
  // Double click.
  headless::doubleClick(headless::windowCells(lb, true).left + 1, headless::windowCells(lb, true).top);
  pump();
  n = notes(51);
  EXPECT_EQ(std::count(n.begin(), n.end(), LBN_DBLCLK), 1);
  // Selecting item 2 from further down scrolled it up to the first row, which is the row the
  // double click hit.
  EXPECT_EQ(screenOf(lb).substr(0, 6), "item 2");
}

// Runs the same keys against the three selection styles. They differ in whether moving the caret
// also selects, and in whether Space replaces the selection or toggles the entry.
TEST_F(ControlsTest, SpaceSelectsTheEntryUnderTheCaretAndCtrlSpaceTogglesIt) {
  Wnd single = child("listbox", LBS_NOTIFY, 1, 1, 12, 4, 52);
  Wnd extended = child("listbox", LBS_NOTIFY | LBS_EXTENDEDSEL, 20, 1, 12, 4, 53);
  Wnd multiple = child("listbox", LBS_NOTIFY | LBS_MULTIPLESEL, 40, 1, 12, 4, 54);
  for (Wnd lb : {single, extended, multiple})
    for (const char* t : {"one", "two", "three"}) sendMessage(lb, LB_ADDSTRING, 0, str(t));
  // Compares with greater than 0 so that an error result, being negative, does not pass for a
  // selected entry.
  auto selected = [&](Wnd lb) {
    std::vector<int> out;
    for (int i = 0; i < 3; ++i)
      if (sendMessage(lb, LB_GETSEL, static_cast<WParam>(i)) > 0) out.push_back(i);
    return out;
  };
  setFocus(single);
  // The focused list has a caret on entry 0 before anything is selected, and Space selects there.
  keyIn(VK_SPACE);
  EXPECT_EQ(sendMessage(single, LB_GETCURSEL), 0);
  // In an extended list Ctrl moves the caret alone; Ctrl+Space adds the
  // entry, again takes it away; Space alone selects only the entry.
  setFocus(extended);
  keyIn(VK_SPACE);
  EXPECT_EQ(selected(extended), std::vector<int>{0});
  keyIn(VK_DOWN, MOD_CONTROL);
  keyIn(VK_DOWN, MOD_CONTROL);
  EXPECT_EQ(selected(extended), std::vector<int>{0});
  // Two Ctrl+Downs took the caret from 0 to 2 without touching the selection, so entry 2 joins
  // entry 0.
  keyIn(VK_SPACE, MOD_CONTROL);
  EXPECT_EQ(selected(extended), (std::vector<int>{0, 2}));
  keyIn(VK_SPACE, MOD_CONTROL);
  EXPECT_EQ(selected(extended), std::vector<int>{0});
  keyIn(VK_UP, MOD_CONTROL);
  // The caret is now on 1; Space without Ctrl drops entry 0 and leaves 1 as the whole selection.
  keyIn(VK_SPACE);
  EXPECT_EQ(selected(extended), std::vector<int>{1});
  std::vector<unsigned> n = notes(53);
  // The four presses of Space, with or without Ctrl, notify; the three Ctrl moves of the caret do
  // not.
  EXPECT_EQ(std::count(n.begin(), n.end(), LBN_SELCHANGE), 4);
  // A multiple-selection list toggles with Space alone.
  setFocus(multiple);
  keyIn(VK_SPACE);
  // Down moves the caret and keeps entry 0 selected, so the next Space adds entry 1.
  keyIn(VK_DOWN);
  keyIn(VK_SPACE);
  EXPECT_EQ(selected(multiple), (std::vector<int>{0, 1}));
  keyIn(VK_SPACE);
  EXPECT_EQ(selected(multiple), std::vector<int>{0});
}

// The focus mark normally sits on an entry, so an empty list needs another place for it. The test
// covers a list that was empty from the start and one emptied while it has the focus.
TEST_F(ControlsTest, AFocusedListShowsItsFocusEvenWhenEmpty) {
  Wnd empty = child("listbox", LBS_NOTIFY | WS_BORDER, 1, 1, 12, 4, 55);
  Wnd other = child("listbox", LBS_NOTIFY | WS_BORDER, 20, 1, 12, 4, 56);
  sendMessage(other, LB_ADDSTRING, 0, str("entry"));
  // Looks through the client cells for one with the focus attribute, wherever the list chose to
  // put it.
  auto focusShown = [](Wnd w) {
    Rect r = headless::windowCells(w, true);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (headless::cellAt(x, y).focus) return true;
    return false;
  };
  setFocus(empty);
  pump();
  EXPECT_TRUE(focusShown(empty));
  EXPECT_FALSE(focusShown(other));
  setFocus(other);
  pump();
  EXPECT_FALSE(focusShown(empty));
  EXPECT_TRUE(focusShown(other));
  sendMessage(other, LB_RESETCONTENT);
  pump();
  EXPECT_TRUE(focusShown(other));
}

// An owner-drawn list without strings keeps the pointer passed as text as the item's value.
// Adding, reading and finding then work on that value and not on characters.
TEST_F(ControlsTest, ItemDataListsAndRedrawOff) {
  Wnd lb = child("listbox", LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL, 1, 1, 20, 5, 52);
  // Static, so the addresses used as item values stay valid throughout the test.
  static const int a = 1, b = 2;
  sendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LParam>(&a));
  sendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LParam>(&b));
  EXPECT_EQ(sendMessage(lb, LB_GETITEMDATA, 1), reinterpret_cast<LParam>(&b));
  LParam data = 0;
  // For such a list the "text" is the stored value itself, and the result is its size in bytes.
  EXPECT_EQ(sendMessage(lb, LB_GETTEXT, 0, reinterpret_cast<LParam>(&data)), static_cast<LResult>(sizeof data));
  EXPECT_EQ(data, reinterpret_cast<LParam>(&a));
  EXPECT_EQ(sendMessage(lb, LB_FINDSTRING, static_cast<WParam>(-1), reinterpret_cast<LParam>(&b)), 1);
  // Multiple selection: a click adds or removes.
  setFocus(lb);
  Rect c = headless::windowCells(lb, true);
  headless::click(c.left, c.top);
  headless::click(c.left, c.top + 1);
  pump();
  EXPECT_EQ(sendMessage(lb, LB_GETSELCOUNT), 2);
  // The second click on the first row takes it out again, so the count falls from 2 to 1.
  headless::click(c.left, c.top);
  pump();
  EXPECT_EQ(sendMessage(lb, LB_GETSELCOUNT), 1);
  // Here wParam 1 means select, and the two words of lParam are the first and last index, both
  // included.
  EXPECT_EQ(sendMessage(lb, LB_SELITEMRANGE, 1, makeLParam(0, 1)), 0);
  EXPECT_EQ(sendMessage(lb, LB_GETSELCOUNT), 2);
  // With redrawing off the list gets no draw requests until it is on again.
  pump();
  // Cleared after a pump, so that draw requests still pending from the clicks do not spoil the
  // count of zero.
  clearLog();
  sendMessage(lb, WM_SETREDRAW, 0);
  sendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LParam>(&a));
  sendMessage(lb, LB_SETSEL, 0, 0);
  pump();
  EXPECT_EQ(count(WM_DRAWITEM), 0);
  sendMessage(lb, WM_SETREDRAW, 1);
  pump();
  // Turning redraw on repaints the list: three items, one draw request for each.
  EXPECT_EQ(count(WM_DRAWITEM), 3);
  // Deleting owner-drawn items tells the owner.
  clearLog();
  sendMessage(lb, LB_RESETCONTENT);
  // One message for each item, so an owner can free what its item values point to.
  EXPECT_EQ(count(WM_DELETEITEM), 3);
}

// Walks a drop-down list through keys, cancel and mouse, and checks the exact order of
// notifications. The sorted entries are alpha 0, beta 1 and gamma 2.
TEST_F(ControlsTest, ComboBoxDropsAndChooses) {
  Wnd cb = child("combobox", CBS_DROPDOWNLIST | CBS_SORT, 2, 2, 16, 6, 60);
  // The field is one row; the rest was for the list.
  EXPECT_EQ(headless::windowCells(cb).height(), 1);
  for (const char* s : {"gamma", "alpha", "beta"}) sendMessage(cb, CB_ADDSTRING, 0, str(s));
  // Adding entries selects none of them.
  EXPECT_EQ(sendMessage(cb, CB_GETCURSEL), CB_ERR);
  sendMessage(cb, CB_SETCURSEL, 0);
  char buf[32];
  getWindowText(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "alpha");
  EXPECT_EQ(sendMessage(cb, CB_GETLBTEXTLEN, 2), 5);
  setFocus(cb);
  clearLog();
  // While the list is closed, Down still moves to the next entry and notifies once.
  keyIn(VK_DOWN);
  EXPECT_EQ(sendMessage(cb, CB_GETCURSEL), 1);
  EXPECT_EQ(notes(60), (std::vector<unsigned>{CBN_SELCHANGE}));
  clearLog();
  keyIn(VK_F4);
  EXPECT_EQ(sendMessage(cb, CB_GETDROPPEDSTATE), 1);
  // The list draws over other windows, so the whole screen is searched and not the combo box
  // alone.
  EXPECT_NE(headless::screenText().find("gamma"), std::string::npos);
  keyIn(VK_DOWN);
  keyIn(VK_ESCAPE);  // back to what was chosen before it dropped
  EXPECT_EQ(sendMessage(cb, CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(sendMessage(cb, CB_GETCURSEL), 1);
  // Down had moved the choice to gamma and sent the change. Escape puts beta back and reports it
  // by CBN_SELENDCANCEL, with no second CBN_SELCHANGE.
  EXPECT_EQ(notes(60), (std::vector<unsigned>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  // The mouse: a click drops it, a click on an entry chooses it.
  clearLog();
  Rect f = headless::windowCells(cb);
  headless::click(f.left + 3, f.top);
  pump();
  // Has to stop the test on failure: with the list closed, the next click would land on the
  // parent.
  ASSERT_EQ(sendMessage(cb, CB_GETDROPPEDSTATE), 1);
  // f.bottom is the first row under the field, where the frame lies; 1 passes the frame and 2 more
  // reach gamma.
  headless::click(f.left + 3, f.bottom + 1 + 2);  // the third entry, under the list's frame
  pump();
  EXPECT_EQ(sendMessage(cb, CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(sendMessage(cb, CB_GETCURSEL), 2);
  EXPECT_EQ(notes(60), (std::vector<unsigned>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // A click elsewhere closes it without a choice.
  headless::click(f.left + 3, f.top);
  pump();
  // A cell inside the parent but away from both the field and the list.
  headless::click(50, 15);
  pump();
  EXPECT_EQ(sendMessage(cb, CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(sendMessage(cb, CB_GETCURSEL), 2);
  // Typing on the closed field picks the entry by its first letter: "a" goes to alpha at 0.
  headless::typeText("a");
  pump();
  EXPECT_EQ(sendMessage(cb, CB_GETCURSEL), 0);
}

// Follows one edit through scrolling, selection, deletion, replacement and the length limit. The
// text carries over from step to step, so each expected string depends on those before it.
TEST_F(ControlsTest, EditSelectionLimitAndNotifications) {
  Wnd ed = child("edit", WS_BORDER | ES_AUTOHSCROLL, 1, 1, 8, 1, 70);
  setFocus(ed);
  clearLog();
  headless::typeText("hello world");
  pump();
  EXPECT_EQ(text(ed), "hello world");
  std::vector<unsigned> n = notes(70);
  // One change for each of the eleven characters typed.
  EXPECT_EQ(std::count(n.begin(), n.end(), EN_CHANGE), 11);
  // Six cells show (the brackets take two): the end, and the caret after it.
  EXPECT_EQ(screenOf(ed), "world ");
  int col, row;
  ASSERT_TRUE(headless::caretAt(&col, &row));
  // The right edge is exclusive, so this is the last cell inside, the blank after "world".
  EXPECT_EQ(col, headless::windowCells(ed, true).right - 1);
  keyIn(VK_HOME);
  keyIn(VK_RIGHT, MOD_SHIFT);
  keyIn(VK_RIGHT, MOD_SHIFT);
  // The low word is the start and the high word the end, which is exclusive: 0 and 2 cover "he".
  EXPECT_EQ(sendMessage(ed, EM_GETSEL), makeLParam(0, 2));
  // Typing replaces the selection, so "he" becomes "J".
  headless::typeText("J");
  pump();
  EXPECT_EQ(text(ed), "Jllo world");
  keyIn(VK_END);
  keyIn(VK_BACK);
  keyIn(VK_HOME);
  keyIn(VK_DELETE);
  // Backspace at the end took the "d" and Delete at the start took the "J".
  EXPECT_EQ(text(ed), "llo worl");
  // Start and end travel packed in lParam; an end of 0xFFFF reaches past the text and so selects
  // all of it.
  sendMessage(ed, EM_SETSEL, 0, makeLParam(0, 0xFFFF));
  sendMessage(ed, EM_REPLACESEL, 0, str("new"));
  EXPECT_EQ(text(ed), "new");
  EXPECT_TRUE(sendMessage(ed, EM_GETMODIFY));
  sendMessage(ed, EM_LIMITTEXT, 5);
  clearLog();
  int beeps = headless::beepCount();
  headless::typeText("abcd");
  pump();
  // Three characters were there and the limit is five, so "a" and "b" fit. "c" and "d" are each
  // refused with a notification and a beep.
  EXPECT_EQ(text(ed), "newab");
  n = notes(70);
  EXPECT_EQ(std::count(n.begin(), n.end(), EN_MAXTEXT), 2);
  EXPECT_EQ(headless::beepCount(), beeps + 2);
  sendMessage(ed, EM_SETREADONLY, 1);
  headless::typeText("z");
  pump();
  EXPECT_EQ(text(ed), "newab");
  // The style changes letters as they are typed, so the stored text is in capitals and not just
  // its display.
  Wnd upper = child("edit", ES_UPPERCASE, 1, 3, 8, 1, 71);
  setFocus(upper);
  headless::typeText("abc");
  pump();
  EXPECT_EQ(text(upper), "ABC");
}

// Compares the button styles under the same clicks: which notify, which change their own check
// mark, and which ignore the mouse.
TEST_F(ControlsTest, ButtonsClickAndCheck) {
  Wnd push = child("button", BS_PUSHBUTTON, 1, 1, 10, 1, 80, "&Push");
  Wnd check = child("button", BS_CHECKBOX, 1, 3, 10, 1, 81, "Check");
  Wnd autoCheck = child("button", BS_AUTOCHECKBOX, 1, 4, 10, 1, 82, "Auto");
  Wnd three = child("button", BS_AUTO3STATE, 1, 5, 10, 1, 83, "Three");
  Wnd group = child("button", BS_GROUPBOX, 20, 1, 20, 5, 84, "Group");
  pump();
  clearLog();
  headless::clickWindow(push, 2, 0);
  headless::clickWindow(check, 0, 0);
  headless::clickWindow(autoCheck, 0, 0);
  headless::clickWindow(three, 0, 0);
  // The second click matters: the first goes from unchecked to checked, the second on to the third
  // state.
  headless::clickWindow(three, 0, 0);
  headless::clickWindow(group, 2, 2);
  pump();
  EXPECT_EQ(notes(80), (std::vector<unsigned>{BN_CLICKED}));
  EXPECT_EQ(notes(81), (std::vector<unsigned>{BN_CLICKED}));
  EXPECT_EQ(sendMessage(check, BM_GETCHECK), BST_UNCHECKED);  // its owner checks it
  EXPECT_EQ(sendMessage(autoCheck, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(sendMessage(three, BM_GETCHECK), BST_INDETERMINATE);
  EXPECT_TRUE(notes(84).empty());
  // Mark, space and label take eight of the ten cells; blanks fill the rest.
  EXPECT_EQ(screenOf(autoCheck), "[X] Auto  ");
  EXPECT_EQ(screenOf(three), "[-] Three ");
  // Released outside, a pressed button does not click.
  clearLog();
  Rect r = headless::windowCells(push);
  // The press is on the button and the release five rows below it, which cancels the click.
  headless::mouseDown(r.left + 1, r.top);
  headless::mouseMove(r.left + 1, r.top + 5);
  headless::mouseUp(r.left + 1, r.top + 5);
  pump();
  EXPECT_TRUE(notes(80).empty());
  // Space presses and releases it.
  setFocus(push);
  keyIn(VK_SPACE);
  EXPECT_EQ(notes(80), (std::vector<unsigned>{BN_CLICKED}));
  // The ampersand only marks the shortcut letter and is not drawn; the label is centred between
  // the brackets.
  EXPECT_EQ(screenOf(push), "[  Push  ]");
}

// A scroll bar asks and its owner decides: clicks and drags send requests, while the position
// stays at 5 until someone sets it. So the thumb is in the same place for each step here.
TEST_F(ControlsTest, ScrollBarsReportTheirRequests) {
  Wnd bar = child("scrollbar", SBS_VERT, 1, 1, 1, 6, 90);
  setScrollRange(bar, SB_CTL, 0, 10);
  setScrollPos(bar, SB_CTL, 5);
  EXPECT_EQ(getScrollPos(bar, SB_CTL), 5);
  pump();
  clearLog();
  Rect c = headless::windowCells(bar);
  headless::click(c.left, c.top);         // the up arrow
  headless::click(c.left, c.bottom - 1);  // the down arrow
  headless::click(c.left, c.top + 1);     // above the thumb
  pump();
  std::vector<unsigned> codes;
  for (const Received& r : got(WM_VSCROLL)) {
    codes.push_back(loWord(r.wParam));
    // A scroll bar control names itself in the high word of lParam, so a parent with several bars
    // can tell them apart.
    EXPECT_EQ(hiWord(static_cast<uintptr_t>(r.lParam)), bar);
  }
  // Each click gives its request and then SB_ENDSCROLL when the button is let go.
  EXPECT_EQ(codes,
            (std::vector<unsigned>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL}));
  // The thumb is dragged: tracking, then the position where it is let go.
  clearLog();
  std::string col = screenOf(bar);
  // The thumb's row is found by its glyph, so the test does not depend on how a position is turned
  // into a row.
  int thumbRow = 0;
  for (int y = c.top; y < c.bottom; ++y)
    if (headless::cellAt(c.left, y).ch == U'█') thumbRow = y;
  // If no thumb is found, the row stays 0 and the test stops here instead of dragging nothing.
  ASSERT_GT(thumbRow, c.top);
  headless::mouseDown(c.left, thumbRow);
  // The first row under the up arrow stands for the low end of the range.
  headless::mouseMove(c.left, c.top + 1);
  headless::mouseUp(c.left, c.top + 1);
  pump();
  codes.clear();
  for (const Received& r : got(WM_VSCROLL)) codes.push_back(loWord(r.wParam));
  EXPECT_EQ(codes, (std::vector<unsigned>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  // Entry 1 is SB_THUMBPOSITION; the low word of its lParam is the position asked for, 0 at the
  // top.
  EXPECT_EQ(loShort(static_cast<uintptr_t>(got(WM_VSCROLL)[1].lParam)), 0);
  // The bar does not move by itself.
  EXPECT_EQ(getScrollPos(bar, SB_CTL), 5);
}

// Here the bar belongs to the window itself. It takes a column from the client area while there is
// a range to scroll, and gives it back when the range is empty.
TEST_F(ControlsTest, AWindowsOwnScrollBarAndTheWheel) {
  Wnd w = makeWindow(WS_POPUP | WS_VISIBLE | WS_VSCROLL, 30, 2, 10, 6);
  Rect before;
  getClientRect(w, &before);
  setScrollRange(w, SB_VERT, 0, 100);
  Rect after;
  getClientRect(w, &after);
  EXPECT_EQ(after.width(), before.width() - CELL_WIDTH);
  pump();
  clearLog();
  Rect c = headless::windowCells(w);
  // The last cell of the right-hand column is the down arrow.
  headless::click(c.right - 1, c.bottom - 1);
  headless::wheel(c.left + 2, c.top + 2, 2);
  pump();
  std::vector<unsigned> codes;
  for (const Received& r : got(WM_VSCROLL)) codes.push_back(loWord(r.wParam));
  // Two wheel steps up give two line requests but a single SB_ENDSCROLL after both.
  EXPECT_EQ(codes, (std::vector<unsigned>{SB_LINEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_LINEUP, SB_ENDSCROLL}));
  // Equal ends leave nothing to scroll, so the bar goes away and the client width is as before.
  setScrollRange(w, SB_VERT, 0, 0);
  getClientRect(w, &after);
  EXPECT_EQ(after.width(), before.width());
}

// Checks the drawn cells, blanks included, since alignment shows only in the padding.
TEST_F(ControlsTest, LabelsAlignAndWrap) {
  Wnd left = child("static", SS_LEFT, 1, 1, 10, 2, 100, "one two three");
  Wnd centre = child("static", SS_CENTER, 1, 4, 10, 1, 101, "mid");
  Wnd right = child("static", SS_RIGHT, 1, 5, 10, 1, 102, "&end");
  Wnd plain = child("static", SS_LEFT | SS_NOPREFIX, 1, 6, 10, 1, 103, "a&b");
  Wnd frame = child("static", SS_BLACKFRAME, 20, 1, 5, 3, 104);
  pump();
  // All three words need 13 cells and there are 10, so the line breaks at the space before
  // "three".
  EXPECT_EQ(screenOf(left), "one two   \nthree     ");
  // Seven cells are left over: three go to the left and the odd one to the right.
  EXPECT_EQ(screenOf(centre), "   mid    ");
  // The prefix ampersand is dropped before aligning, so three characters sit at the right edge.
  EXPECT_EQ(screenOf(right), "       end");
  // With SS_NOPREFIX the ampersand is an ordinary character and is drawn.
  EXPECT_EQ(screenOf(plain), "a&b       ");
  EXPECT_EQ(screenOf(frame), "┌───┐\n│   │\n└───┘");
  setWindowText(centre, "changed");
  pump();
  // New text is centred afresh: of three spare cells one goes left and two right, and nothing of
  // "mid" is left behind.
  EXPECT_EQ(screenOf(centre), " changed  ");
}

}  // namespace
