// Dialogs: templates in dialog units, classes of their own, the dialog
// manager's keys, modal loops, and the dialog item helpers.
#include <string>
#include <vector>

#include "user_fixture.h"

using namespace usr;

namespace {

// Gives each test a dialog procedure that logs clicks and, where a test needs more, hands messages
// to a hook. The manager takes a plain function, so `proc` is static and finds the running fixture
// through `UserTest::current`.
class DialogTest : public UserTest {
 protected:
  static LResult proc(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
    DialogTest* t = static_cast<DialogTest*>(UserTest::current);
    // Notifications other than clicks also arrive as WM_COMMAND, so the code is checked to keep
    // them out of the log. Enter and Escape are logged too, as they come with the click code.
    if (msg == WM_COMMAND && commandCode(lParam) == BN_CLICKED)
      t->commands.push_back(static_cast<int>(commandId(wParam)));
    // The hook's result is the whole answer, so a hook has to return nonzero for WM_INITDIALOG
    // itself. The click is already logged by then, even if the hook ends the dialog.
    if (t->onDialog) return t->onDialog(dlg, msg, wParam, lParam);
    // Nonzero for WM_INITDIALOG lets the manager put the focus on the first tab stop, which
    // several tests take as their starting point.
    return msg == WM_INITDIALOG;
  }
  // Ids of clicked buttons in order of arrival. Tests clear it between steps so that each check
  // sees only its own clicks.
  std::vector<int> commands;
  // Empty unless a test sets it. It must be set before the dialog is created, because
  // WM_INITDIALOG arrives during creation.
  std::function<LResult(Wnd, unsigned, WParam, LParam)> onDialog;
};

// The order counts: Tab follows it, and a label's mnemonic goes to the control after it. Disabled
// check box 13 sits between 12 and OK so that tests can see it being skipped.
constexpr DialogItem ITEMS[] = {
    ltext("&First:", ID_NONE, 4, 8, 40, 8),      editText(10, 44, 8, 40, 8),
    ltext("F&irst too:", ID_NONE, 4, 16, 40, 8), editText(11, 44, 16, 40, 8),
    autoCheckBox("&Check", 12, 4, 24, 40, 8),    checkBox("&Disabled", 13, 4, 32, 40, 8, WS_DISABLED),
    defPushButton("OK", IDOK, 4, 48, 32, 8),     pushButton("Cancel", IDCANCEL, 40, 48, 32, 8),
    pushButton("&Apply", 14, 76, 48, 32, 8),
};
// 120 by 64 dialog units make a client of 30 by 8 cells. The caption "Test" is also what the modal
// tests search for on the screen.
constexpr DialogTemplate DLG{
    WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 0, 0, 120, 64, "Test", nullptr, nullptr, nullptr, 0, ITEMS};

TEST_F(DialogTest, TemplatePlacesControlsByDialogUnits) {
  Wnd dlg = createDialogIndirect(DLG, 0, proc);
  ASSERT_NE(dlg, 0);
  // Four dialog units across and eight down are a cell; the frame comes on top.
  Rect d = headless::windowCells(dlg);
  // 120 / 4 = 30 cells, plus one frame column at each side.
  EXPECT_EQ(d.width(), 30 + 2);
  // 64 / 8 = 8 rows, plus two for the frame. The caption costs no further row.
  EXPECT_EQ(d.height(), 8 + 2);
  Rect c = headless::windowCells(dlg, true);
  Rect e = headless::windowCells(getDlgItem(dlg, 10));
  // Measured from the client's corner, so the frame drops out: 44 / 4 = 11 across and 8 / 8 = 1
  // down.
  EXPECT_EQ(e.left - c.left, 11);
  EXPECT_EQ(e.top - c.top, 1);
  EXPECT_EQ(e.width(), 10);
  EXPECT_EQ(e.height(), 1);
  EXPECT_EQ(getDlgCtrlId(getDlgItem(dlg, 14)), 14);
  // An id that no control has gives 0.
  EXPECT_EQ(getDlgItem(dlg, 99), 0);
  // The first tab stop has the focus.
  EXPECT_EQ(getFocus(), getDlgItem(dlg, 10));
}

TEST_F(DialogTest, FillScreenTemplateSetsTheScale) {
  // The item ends at 152 + 8 = 160 and 92 + 8 = 100, exactly the template's far corner, so any
  // rounding error in the scale would show there.
  static constexpr DialogItem items[] = {ltext("corner", 1, 152, 92, 8, 8)};
  constexpr DialogTemplate fill{
      WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_FILLSCREEN, 0, 0, 160, 100, "Fill", nullptr, nullptr, nullptr, 0, items};
  Wnd dlg = createDialogIndirect(fill, 0, proc);
  ASSERT_NE(dlg, 0);
  Rect d = headless::windowCells(dlg);
  // The outer rectangle, frame included, covers the screen; the 160 by 100 units are spread over
  // the client inside it.
  EXPECT_EQ(d.left, 0);
  EXPECT_EQ(d.top, 0);
  EXPECT_EQ(d.right, cols_);
  EXPECT_EQ(d.bottom, rows_);
  // The control at the template's bottom-right corner is at the client's.
  Rect c = headless::windowCells(dlg, true), k = headless::windowCells(getDlgItem(dlg, 1));
  EXPECT_EQ(k.right, c.right);
  EXPECT_EQ(k.bottom, c.bottom);
  // Every dialog uses that scale: 160 units across fill the client.
  Point p = dialogUnitsToPixels(160, 100);
  // The client is measured in cells and the conversion answers in pixels, hence the factor. The
  // call takes no dialog, so the scale is not tied to one window.
  EXPECT_EQ(p.x, c.width() * CELL_WIDTH);
  EXPECT_EQ(p.y, c.height() * CELL_HEIGHT);
}

// A window procedure for a dialog class, unlike `proc`, which is a dialog procedure. It must pass
// on what it does not handle to `defDlgProc`, or the dialog would lose its standard behaviour.
LResult classProc(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  if (msg == WM_INITDIALOG) {
    // The 77 is a mark: reading it back later proves that this procedure received WM_INITDIALOG
    // although no dialog procedure was given.
    setWindowPtr(dlg, DWL_USER, 77);
    return 1;
  }
  return defDlgProc(dlg, msg, wParam, lParam);
}

TEST_F(DialogTest, ATemplateNamesItsOwnClass) {
  WndClass thin;
  thin.className = "thinDialog";
  thin.proc = classProc;
  // One byte less than the dialog manager needs for its own data in the window. Registering such a
  // class works; creating a dialog from it must fail.
  thin.wndExtra = DLG_WINDOW_EXTRA - 1;
  ASSERT_TRUE(registerClass(thin));
  // Copied so that the two classes differ only in name and extra bytes, which leaves the size as
  // the sole reason for the different outcomes.
  WndClass fat = thin;
  fat.className = "fatDialog";
  fat.wndExtra = DLG_WINDOW_EXTRA;
  ASSERT_TRUE(registerClass(fat));
  DialogTemplate t = DLG;
  t.className = "thinDialog";
  EXPECT_EQ(createDialogIndirect(t, 0, nullptr), 0);
  t.className = "fatDialog";
  registerDialog("FAT", t);
  // Registered as "FAT" and asked for as "fat": template names are matched without regard to case.
  Wnd dlg = createDialog("fat", 0, nullptr);
  ASSERT_NE(dlg, 0);
  EXPECT_EQ(getWindowPtr(dlg, DWL_USER), 77);
  char name[32];
  getClassName(dlg, name, sizeof name);
  EXPECT_STREQ(name, "fatDialog");
  EXPECT_EQ(getFocus(), getDlgItem(dlg, 10));
  EXPECT_EQ(createDialog("NOSUCH", 0, nullptr), 0);
}

TEST_F(DialogTest, EnterEscapeAndTheDefaultButton) {
  Wnd dlg = createDialogIndirect(DLG, 0, proc);
  // Sends one key and runs the queue dry, so the checks that follow see everything the key caused.
  auto keyIn = [&](unsigned vk, unsigned mods = 0) {
    headless::key(vk, mods);
    headless::pumpUntilIdle();
  };
  // The focus is in edit 10, so Enter goes to the default button OK and Escape becomes Cancel.
  // Neither closes the dialog, since `proc` only logs them.
  keyIn(VK_RETURN);
  keyIn(VK_ESCAPE);
  EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL}));
  commands.clear();
  // A push button with the focus is the default while it has it.
  setFocus(getDlgItem(dlg, 14));
  // The default mark moves from OK to 14 for as long as 14 has the focus; two buttons must not
  // carry it at once.
  EXPECT_EQ(sendMessage(getDlgItem(dlg, 14), WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(sendMessage(getDlgItem(dlg, IDOK), WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0);
  keyIn(VK_RETURN);
  // An edit cannot be the default, so the mark returns to OK.
  setFocus(getDlgItem(dlg, 10));
  EXPECT_EQ(sendMessage(getDlgItem(dlg, IDOK), WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  // This changes the lasting default. The focus is still in edit 10, yet Enter now presses 14,
  // which gives the second 14 in the log.
  sendMessage(dlg, DM_SETDEFID, 14);
  keyIn(VK_RETURN);
  EXPECT_EQ(commands, (std::vector<int>{14, 14}));
  // Only the low word holds the id, so the rest of the result is cut off first.
  EXPECT_EQ(loWord(static_cast<uintptr_t>(sendMessage(dlg, DM_GETDEFID))), 14u);
  // A disabled default button beeps instead.
  enableWindow(getDlgItem(dlg, 14), false);
  // The count runs on from earlier beeps, so only the difference is compared.
  int beeps = headless::beepCount();
  keyIn(VK_RETURN);
  EXPECT_EQ(commands.size(), 2u);
  EXPECT_EQ(headless::beepCount(), beeps + 1);
  // Closing the dialog is its Cancel.
  commands.clear();
  sendMessage(dlg, WM_CLOSE);
  EXPECT_EQ(commands, (std::vector<int>{IDCANCEL}));
}

TEST_F(DialogTest, MnemonicsAndTabSkipDisabledControls) {
  Wnd dlg = createDialogIndirect(DLG, 0, proc);
  auto keyIn = [&](unsigned vk, unsigned mods = 0) {
    headless::key(vk, mods);
    headless::pumpUntilIdle();
  };
  // Cancel also starts with C but has no ampersand, so Alt+C belongs to the check box alone. It
  // both toggles the box and takes the focus.
  keyIn('C', MOD_ALT);
  EXPECT_EQ(isDlgButtonChecked(dlg, 12), BST_CHECKED);
  EXPECT_EQ(getFocus(), getDlgItem(dlg, 12));
  keyIn('D', MOD_ALT);  // the disabled one does not answer
  EXPECT_EQ(isDlgButtonChecked(dlg, 13), BST_UNCHECKED);
  EXPECT_EQ(getFocus(), getDlgItem(dlg, 12));
  // From 12 the next control is the disabled 13, so Tab lands on OK.
  keyIn(VK_TAB);
  EXPECT_EQ(getFocus(), getDlgItem(dlg, IDOK));
  // A push button's mnemonic presses it without taking the focus.
  commands.clear();
  keyIn('A', MOD_ALT);
  EXPECT_EQ(commands, (std::vector<int>{14}));
  EXPECT_EQ(getFocus(), getDlgItem(dlg, IDOK));
  // Labels give the focus to the control after them.
  keyIn('F', MOD_ALT);
  EXPECT_EQ(getFocus(), getDlgItem(dlg, 10));
  keyIn('I', MOD_ALT);
  EXPECT_EQ(getFocus(), getDlgItem(dlg, 11));
  // Tabbing into an edit selects its text.
  setDlgItemText(dlg, 10, "abc");
  // The focus is in edit 11. Going back passes the label between the edits and stops at 10, where
  // the selection runs from 0 to 3, the whole of "abc".
  keyIn(VK_TAB, MOD_SHIFT);
  EXPECT_EQ(getFocus(), getDlgItem(dlg, 10));
  EXPECT_EQ(sendDlgItemMessage(dlg, 10, EM_GETSEL), makeLParam(0, 3));
  // The last argument asks for the previous stop instead of the next. Both directions step over
  // 13.
  EXPECT_EQ(getNextDlgTabItem(dlg, getDlgItem(dlg, 12), false), getDlgItem(dlg, IDOK));
  EXPECT_EQ(getNextDlgTabItem(dlg, getDlgItem(dlg, IDOK), true), getDlgItem(dlg, 12));
}

// Two edits and a button the user sees; a hidden one, one of no size and
// one outside the dialog between them.
constexpr DialogItem UNSEEN_ITEMS[] = {
    editText(20, 4, 4, 40, 8),  DialogItem{"", 21, "edit", WS_TABSTOP | WS_BORDER, 4, 14, 40, 8},  // not WS_VISIBLE
    editText(22, 4, 24, 0, 0),  editText(23, 400, 24, 40, 8),
    editText(24, 4, 34, 40, 8), pushButton("Go", 25, 4, 46, 32, 8),
};
// 80 units are 20 cells across, so the edit at 400 units, cell 100, lies far outside the client.
constexpr DialogTemplate UNSEEN{WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME,
                                0,
                                0,
                                80,
                                60,
                                "Unseen",
                                nullptr,
                                nullptr,
                                nullptr,
                                0,
                                UNSEEN_ITEMS};

TEST_F(DialogTest, TabAndShiftTabStopOnlyAtControlsTheUserSees) {
  Wnd dlg = createDialogIndirect(UNSEEN, 0, proc);
  auto keyIn = [&](unsigned vk, unsigned mods = 0) {
    headless::key(vk, mods);
    headless::pumpUntilIdle();
  };
  setFocus(getDlgItem(dlg, 20));
  std::vector<int> forward, backward;
  // Three stops can be reached, so three Tabs go once round and end at 20 again, which is where
  // the backward pass must begin.
  for (int i = 0; i < 3; ++i) {
    keyIn(VK_TAB);
    forward.push_back(getDlgCtrlId(getFocus()));
  }
  for (int i = 0; i < 3; ++i) {
    keyIn(VK_TAB, MOD_SHIFT);
    backward.push_back(getDlgCtrlId(getFocus()));
  }
  EXPECT_EQ(forward, (std::vector<int>{24, 25, 20}));
  // Going back from 20 wraps to the last button. Controls 21, 22 and 23 turn up in neither
  // direction.
  EXPECT_EQ(backward, (std::vector<int>{25, 24, 20}));
}

TEST_F(DialogTest, EndingInInitialisationNeverShows) {
  onDialog = [](Wnd dlg, unsigned msg, WParam, LParam) -> LResult {
    // Ends the dialog before its modal loop has handled any input; the 42 must still reach the
    // caller.
    if (msg == WM_INITDIALOG) endDialog(dlg, 42);
    return msg == WM_INITDIALOG;
  };
  Wnd owner = makeWindow();
  int shown = 0;
  onMessage = [&](Wnd, unsigned msg, WParam, LParam) -> LResult {
    if (msg == WM_ENABLE) ++shown;
    return -1;
  };
  EXPECT_EQ(dialogBoxIndirect(DLG, owner, proc), 42);
  // The early end has to undo what a modal dialog does to its owner, leaving it enabled and
  // active.
  EXPECT_TRUE(isWindowEnabled(owner));
  EXPECT_EQ(getActiveWindow(), owner);
  EXPECT_EQ(headless::screenText().find("Test"), std::string::npos);
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerUntilItEnds) {
  Wnd owner = makeWindow();
  onDialog = [](Wnd dlg, unsigned msg, WParam wParam, LParam) -> LResult {
    if (msg == WM_COMMAND && (commandId(wParam) == IDOK || commandId(wParam) == IDCANCEL)) {
      // 5 and 6 differ from the button ids, so the result can only be the value given to
      // `endDialog`.
      endDialog(dlg, commandId(wParam) == IDOK ? 5 : 6);
      return 1;
    }
    return msg == WM_INITDIALOG;
  };
  {
    // The modal call does not return until the dialog ends, so it runs as a program of its own
    // while the test looks on and sends keys.
    ProgramRun run([&] { return static_cast<int>(dialogBoxIndirect(DLG, owner, proc)); });
    EXPECT_FALSE(run.finished());
    EXPECT_FALSE(isWindowEnabled(owner));
    EXPECT_NE(headless::screenText().find("Test"), std::string::npos);
    // The letters go to the focused edit, then Enter presses OK and the hook ends the dialog with
    // 5.
    headless::typeText("typed");
    headless::key(VK_RETURN);
    ASSERT_TRUE(run.settle());
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.result(), 5);
    EXPECT_TRUE(isWindowEnabled(owner));
    EXPECT_EQ(getActiveWindow(), owner);
  }
  // A quit while the dialog runs ends it, and the quit reaches the loop outside.
  {
    // -1 is no exit code used here, so it would show that the outer loop never finished.
    int outer = -1;
    ProgramRun run([&] {
      intptr_t r = dialogBoxIndirect(DLG, owner, proc);
      Msg m;
      // The loop drops its messages; it only waits for the quit, whose code is then in `wParam`.
      while (getMessage(&m)) {
      }
      outer = static_cast<int>(m.wParam);
      return static_cast<int>(r);
    });
    postQuitMessage(9);
    ASSERT_TRUE(run.settle());
    EXPECT_TRUE(run.finished());
    // IDCANCEL and not the hook's 6: the quit ends the dialog without a Cancel command passing
    // through the hook.
    EXPECT_EQ(run.result(), IDCANCEL);
    EXPECT_EQ(outer, 9);
    EXPECT_TRUE(isWindowEnabled(owner));
  }
}

TEST_F(DialogTest, ItemHelpers) {
  Wnd dlg = createDialogIndirect(DLG, 0, proc);
  struct Case {
    const char* text;
    bool isSigned;
    bool ok;
    int value;
  };
  // Blanks around a number are allowed, but trailing letters, an empty text, a minus sign when
  // unsigned, and a value beyond int all fail. 2147483647 is the largest that passes.
  const Case cases[] = {
      {"12", false, true, 12},         {" 7 ", false, true, 7},
      {"-5", true, true, -5},          {"-5", false, false, 0},
      {"12a", false, false, 0},        {"", false, false, 0},
      {"99999999999", true, false, 0}, {"2147483647", true, true, 2147483647},
  };
  for (const Case& c : cases) {
    setDlgItemText(dlg, 10, c.text);
    // Starts as the opposite of what is expected, so a call that never writes the flag fails the
    // check.
    bool ok = !c.ok;
    int v = getDlgItemInt(dlg, 10, &ok, c.isSigned);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  setDlgItemInt(dlg, 11, -42, true);
  char buf[16];
  getDlgItemText(dlg, 11, buf, sizeof buf);
  EXPECT_STREQ(buf, "-42");
  // A buffer too small still ends in a NUL.
  char tiny[3];
  // Three bytes hold two characters and the NUL. The result counts what was copied, not the full
  // length of "-42".
  EXPECT_EQ(getDlgItemText(dlg, 11, tiny, sizeof tiny), 2);
  EXPECT_STREQ(tiny, "-4");
  checkDlgButton(dlg, 12, BST_CHECKED);
  EXPECT_EQ(isDlgButtonChecked(dlg, 12), BST_CHECKED);
  // With 8 by 16 pixel cells a unit is two pixels each way: 4 * 8 / 4 = 8 and 8 * 16 / 8 = 16. The
  // rectangle is converted in place.
  Rect r{4, 8, 8, 16};
  mapDialogRect(dlg, &r);
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.top, 16);
}

TEST_F(DialogTest, RadioGroupsAndCheckRadioButton) {
  // WS_GROUP starts a group, so 1 to 3 and 4 to 5 are separate. Only the first of each is a tab
  // stop in the template.
  static constexpr DialogItem items[] = {
      autoRadioButton("&One", 1, 4, 0, 40, 8, WS_GROUP | WS_TABSTOP),
      autoRadioButton("&Two", 2, 4, 8, 40, 8),
      autoRadioButton("T&hree", 3, 4, 16, 40, 8),
      autoRadioButton("&Four", 4, 4, 24, 40, 8, WS_GROUP | WS_TABSTOP),
      autoRadioButton("F&ive", 5, 4, 32, 40, 8),
  };
  constexpr DialogTemplate t{WS_POPUP | WS_VISIBLE, 0, 0, 60, 48, "Radios", nullptr, nullptr, nullptr, 0, items};
  Wnd dlg = createDialogIndirect(t, 0, proc);
  // The arguments are the first and last id of the range, then the one to check.
  checkRadioButton(dlg, 1, 3, 2);
  checkRadioButton(dlg, 4, 5, 5);
  EXPECT_EQ(isDlgButtonChecked(dlg, 2), BST_CHECKED);
  headless::key('H', MOD_ALT);
  headless::pumpUntilIdle();
  // A click on one checks it and clears the others of its group only.
  EXPECT_EQ(isDlgButtonChecked(dlg, 3), BST_CHECKED);
  EXPECT_EQ(isDlgButtonChecked(dlg, 2), BST_UNCHECKED);
  EXPECT_EQ(isDlgButtonChecked(dlg, 5), BST_CHECKED);
  // From 3, the last of its group, Down wraps to 1 and checks it instead of running on into the
  // second group.
  headless::key(VK_DOWN);
  headless::pumpUntilIdle();
  EXPECT_EQ(getFocus(), getDlgItem(dlg, 1));
  EXPECT_EQ(isDlgButtonChecked(dlg, 1), BST_CHECKED);
  headless::key(VK_TAB);
  headless::pumpUntilIdle();
  // Tab enters the second group at 5, its checked button, and not at 4, which has the tab stop in
  // the template.
  EXPECT_EQ(getFocus(), getDlgItem(dlg, 5));
}

}  // namespace
