// The Set Formats dialog in whole runs: what it offers, when it decides
// without showing, what OK accepts, and what a run over several files
// settles.
#include <gtest/gtest.h>

#include "shell/core/shell_state.h"
#include "shell/formats/format_groups.h"
#include "shell/formats/format_table.h"
#include "shell/ui/app.h"
#include "shell/ui/ids.h"
#include "shell/ui/set_formats_dlg.h"
#include "shell/ui/tests/queue_fixture.h"

using namespace usr;

namespace {

const std::string WP6 = "wp6/testWordPerfect_6_61.wpd";
const std::string DBF = "dbf/dbase_03.dbf";

class SetFormatsTest : public QueueTest {
 protected:
  Wnd sources(Wnd dlg) const { return getDlgItem(dlg, IDC_SX_LEFT_LIST); }
  Wnd dests(Wnd dlg) const { return getDlgItem(dlg, IDC_SX_RIGHT_LIST); }
  bool okEnabled(Wnd dlg) const { return isWindowEnabled(getDlgItem(dlg, IDOK)); }
};

// A database result preferred in Destination Formats is the database's
// result after a new start too: the dialog is not shown for it.
TEST_F(SetFormatsTest, APreferredCommaValuesDatabaseIsTakenAfterARestart) {
  copyCorpus(DBF, pc("src/goods.dbf"));
  settings("src", "dst");
  start();
  press('P', MOD_ALT);
  press('D');
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Destination Formats");
  Wnd db = getDlgItem(dlg, IDC_PREF_DB);
  int n = static_cast<int>(sendMessage(db, CB_GETCOUNT)), at = -1;
  for (int i = 0; i < n && at < 0; ++i) {
    char name[64] = {};
    sendMessage(db, CB_GETLBTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(name));
    if (std::string(name) == "Comma Values (CSV)") at = i;
  }
  ASSERT_GE(at, 0);
  sendMessage(db, CB_SETCURSEL, static_cast<WParam>(at));
  sendMessage(dlg, WM_COMMAND, IDC_PREF_DB, makeLParam(db, CBN_SELCHANGE));
  press(VK_RETURN);
  press('P', MOD_ALT);
  press('S');  // Save Preferences
  EXPECT_EQ(iniValue("PC Preferred Formats", "DB Format ID"), std::to_string(FMT_ID_CSV_DB));
  stop();
  headless::start(100, 34);
  start();
  select({"goods.dbf"});
  copy();
  EXPECT_EQ(front(), main()) << text(front());
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"GOODS.CSV"});
}

TEST_F(SetFormatsTest, ShownOnceForAKindInARunOverSeveralFiles) {
  for (const char* name : {"a.wpd", "b.wpd", "c.wpd"}) copyCorpus(WP6, pc(std::string("src/") + name));
  copyCorpus(DBF, pc("src/d.dbf"));
  settings("src", "dst");
  start();
  press('S', MOD_ALT);  // Select All Files
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  EXPECT_EQ(itemText(dlg, IDC_SX_COUNT), "Conversion 1 of 4");
  EXPECT_EQ(itemText(dlg, IDC_SX_TITLE), "Select a Destination Format for the conversion of the file a.wpd");
  // Identification was certain: one source, chosen; no destination yet.
  EXPECT_EQ(formatList(sources(dlg)), std::vector<std::string>{"WordPerfect 6.0, 6.1"});
  EXPECT_EQ(selectedFormat(sources(dlg)), "WordPerfect 6.0, 6.1");
  EXPECT_EQ(selectedFormat(dests(dlg)), "");
  EXPECT_FALSE(okEnabled(dlg));
  clickFormat(dests(dlg), "RTF");
  ASSERT_TRUE(okEnabled(dlg));
  press(VK_RETURN);

  // b and c took RTF without asking; the database asks once.
  dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  EXPECT_EQ(itemText(dlg, IDC_SX_COUNT), "Conversion 4 of 4");
  EXPECT_EQ(selectedFormat(sources(dlg)), "DBase III");
  clickFormat(dests(dlg), "Comma Values (CSV)");
  press(VK_RETURN);
  EXPECT_EQ(front(), main());

  EXPECT_EQ(dirNames("dst"), (std::vector<std::string>{"A.RTF", "B.RTF", "C.RTF", "D.CSV"}));
  for (const char* name : {"A.RTF", "B.RTF", "C.RTF"})
    EXPECT_NE(readWholeFile(pc(std::string("dst/") + name)).find("Sluwe Sjaantje sloeg de slome slager"),
              std::string::npos)
        << name;
  std::string csv = readWholeFile(pc("dst/D.CSV"));
  EXPECT_EQ(csv.rfind("\"Point_ID\",\"Type\"", 0), 0u) << csv.substr(0, 80);
  std::vector<std::string> expected;
  for (auto [f, result] : {std::pair{"a", "A"}, std::pair{"b", "B"}, std::pair{"c", "C"}})
    for (const std::string& line : {std::string("Converting ") + f + ".wpd - WordPerfect 6.0, 6.1",
                                    std::string("  To ") + result + ".RTF - RTF", std::string("Conversion Complete")})
      expected.push_back(line);
  for (const char* line : {"Converting d.dbf - DBase III", "  To D.CSV - Comma Values (CSV)", "Conversion Complete"})
    expected.emplace_back(line);
  EXPECT_EQ(logEvents(), expected);

  // The run is over: its settled kinds are gone, the last choice stays.
  const ShellState& s = shellState();
  EXPECT_FALSE(s.multiFileRun);
  EXPECT_EQ(s.settledKinds, 0);
  EXPECT_STREQ(fmtPcGroup()->lastChosen[fmtKindSlot(FMT_KIND_WP)]->name, "RTF");
  EXPECT_TRUE(sourceSelection().empty());
}

TEST_F(SetFormatsTest, AReachablePreferredDestinationDecidesWithoutShowing) {
  copyCorpus(WP6, pc("src/a.wpd"));
  settings("src", "dst");
  start();
  prefer(FMT_KIND_WP, FMT_ID_WORD_WIN_2);
  select({"a.wpd"});
  copy();
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"A.DOC"});
  EXPECT_EQ(logEvents(), (std::vector<std::string>{"Converting a.wpd - WordPerfect 6.0, 6.1",
                                                   "  To A.DOC - Word for Windows 2.0", "Conversion Complete"}));
}

TEST_F(SetFormatsTest, UpdatePreferredKeepsTheChoiceForTheNextRun) {
  copyCorpus(WP6, pc("src/a.wpd"));
  copyCorpus(WP6, pc("src/b.wpd"));
  startAndCopy({"a.wpd"});
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  clickFormat(dests(dlg), "Word for Windows 2.0");
  press('U', MOD_ALT);
  EXPECT_EQ(isDlgButtonChecked(dlg, IDC_SX_UPDATE_PREFERRED), BST_CHECKED);
  press(VK_RETURN);
  EXPECT_STREQ(fmtPcGroup()->preferred[fmtKindSlot(FMT_KIND_WP)]->name, "Word for Windows 2.0");
  // A single file is no run over several: its kind is not settled.
  EXPECT_EQ(shellState().settledKinds, 0);
  select({"b.wpd"});
  copy();
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), (std::vector<std::string>{"A.DOC", "B.DOC"}));
  EXPECT_EQ(logEvents(), logFile("a.wpd", "WordPerfect 6.0, 6.1", "A.DOC", "Word for Windows 2.0") +
                             logFile("b.wpd", "WordPerfect 6.0, 6.1", "B.DOC", "Word for Windows 2.0"));
}

TEST_F(SetFormatsTest, OkNeedsTwoDifferentFormatsThatAConversionJoins) {
  writeWholeFile(pc("src/notes.txt"), "plain words\r\n");
  startAndCopy({"notes.txt"});
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  clickFormat(sources(dlg), "Text (IBM PC)");
  clickFormat(dests(dlg), "Text (IBM PC)");
  EXPECT_FALSE(okEnabled(dlg));
  int beeps = headless::beepCount();
  press(VK_RETURN);  // the default button is disabled: a beep, and nothing else
  EXPECT_EQ(front(), dlg);
  EXPECT_EQ(headless::beepCount(), beeps + 1);
  // Before a source format is chosen, too.
  press('S', MOD_ALT);
  ASSERT_FALSE(okEnabled(dlg));
  press(VK_RETURN);
  EXPECT_EQ(front(), dlg);
  EXPECT_EQ(headless::beepCount(), beeps + 2);
  clickFormat(sources(dlg), "Text (IBM PC)");
  clickFormat(dests(dlg), "Text (IBM PC)");

  // A pair that no path joins (as a stale choice could leave it) is refused too.
  ShellState& s = shellState();
  s.sourceEntry = fmtFindById(fmtSourceGroup(), FMT_ID_WORDPERFECT_6);
  s.destEntry = fmtFindById(fmtPcGroup(), FMT_ID_CSV_DB);
  xlateCheckPair(dlg);
  EXPECT_FALSE(okEnabled(dlg));
  press('O', MOD_ALT);
  EXPECT_EQ(front(), dlg);

  // Choosing the destination kept only the sources that reach it; Clear
  // Selection offers them all again.
  EXPECT_EQ(formatList(sources(dlg)), (std::vector<std::string>{"Text (IBM PC)", "Text (Windows ANSI)"}));
  press('S', MOD_ALT);
  EXPECT_EQ(formatList(sources(dlg)),
            (std::vector<std::string>{"As Is (Binary)", "Text (IBM PC)", "Text (Windows ANSI)"}));
  EXPECT_EQ(selectedFormat(dests(dlg)), "");
  // As Is (Binary) on both sides is the one pair of equal formats allowed.
  clickFormat(sources(dlg), "As Is (Binary)");
  EXPECT_EQ(formatList(dests(dlg)), std::vector<std::string>{"As Is (Binary)"});
  EXPECT_EQ(selectedFormat(dests(dlg)), "As Is (Binary)");
  EXPECT_TRUE(okEnabled(dlg));
  press(VK_RETURN);
  EXPECT_EQ(readWholeFile(pc("dst/NOTES.TXT")), "plain words\r\n");
  EXPECT_EQ(logEvents(), (std::vector<std::string>{"Converting notes.txt - As Is (Binary)",
                                                   "  To NOTES.TXT - As Is (Binary)", "Conversion Complete"}));
}

TEST_F(SetFormatsTest, TheOtherFamilyMakesMacintoshFormatsOnAPcDisk) {
  writeWholeFile(pc("src/notes.txt"), "plain words\r\n");
  startAndCopy({"notes.txt"});
  Wnd dlg = front();
  clickFormat(sources(dlg), "Text (IBM PC)");
  clickFormat(dests(dlg), "Word for Windows 2.0");
  ASSERT_TRUE(okEnabled(dlg));
  Wnd family = getDlgItem(dlg, IDC_SX_RIGHT_FAMILY);
  EXPECT_FALSE(isWindowVisible(getDlgItem(dlg, IDC_SX_LEFT_FAMILY)));
  setFocus(family);
  press(VK_DOWN);  // Macintosh Files
  EXPECT_EQ(shellState().destGroup, fmtMacGroup());
  EXPECT_EQ(sendDlgItemMessage(main(), IDC_RIGHT_FAMILY, CB_GETCURSEL), 1);
  // The Macintosh group has no Word for Windows 2.0: nothing stays chosen.
  EXPECT_EQ(selectedFormat(dests(dlg)), "");
  EXPECT_FALSE(okEnabled(dlg));
  // Typing a letter moves to the first entry from it on, and chooses it.
  setFocus(dests(dlg));
  type("r");
  EXPECT_EQ(selectedFormat(dests(dlg)), "RTF");
  ASSERT_TRUE(okEnabled(dlg));
  press(VK_RETURN);
  EXPECT_EQ(readWholeFile(pc("dst/NOTES.RTF")), "plain words\r\n");
  EXPECT_EQ(shellState().destEntry, fmtFindById(fmtMacGroup(), FMT_ID_RTF));
  EXPECT_EQ(logEvents(), logFile("notes.txt", "Text (IBM PC)", "NOTES.RTF", "RTF"));
}

TEST_F(SetFormatsTest, CancelEndsTheRunAndLeavesTheOtherFilesSelected) {
  writeWholeFile(pc("src/a.txt"), "one\r\n");
  writeWholeFile(pc("src/b.txt"), "two\r\n");
  startAndCopy({"a.txt", "b.txt"});
  ASSERT_EQ(text(front()), "Set Formats");
  press(VK_ESCAPE);
  EXPECT_EQ(front(), main());
  EXPECT_EQ(sourceSelection(), std::vector<std::string>{"b.txt"});
  EXPECT_TRUE(dirNames("dst").empty());
  EXPECT_TRUE(logEvents().empty());
  EXPECT_FALSE(shellState().multiFileRun);
}

TEST_F(SetFormatsTest, AFileThatCannotBeReadIsReportedAndEndsTheRun) {
  writeWholeFile(pc("src/empty.txt"), "");
  startAndCopy({"empty.txt"});
  Wnd box = front();
  EXPECT_EQ(text(box), "File Sharing Violation");
  EXPECT_TRUE(screenHas("Source file cannot be opened."));
  press(VK_RETURN);
  EXPECT_EQ(front(), main());
  EXPECT_TRUE(sourceSelection().empty());
  EXPECT_TRUE(dirNames("dst").empty());
  EXPECT_TRUE(logEvents().empty());
}

// The keyboard in the lists: the caret shows where the keys are, starts at
// the top, and an arrow chooses what it moves to, which shows selected.
TEST_F(SetFormatsTest, TheCaretShowsAndAnArrowChooses) {
  writeWholeFile(pc("src/letter.txt"), "Dear Ann,\r\n");
  install(std::string(KV_BIN_DIR) + "/KVHELP.HLP", "KVHELP.HLP");
  startAndCopy({"letter.txt"});
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  Wnd list = dests(dlg);
  ASSERT_EQ(getFocus(), list);
  EXPECT_EQ(sendMessage(list, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(sendMessage(list, LB_GETCARETINDEX), 0);
  Rect cells = headless::windowCells(list, true);
  auto rowShowsFocus = [&](int row) {
    for (int col = cells.left; col < cells.right; ++col)
      if (headless::cellAt(col, cells.top + row).focus) return true;
    return false;
  };
  auto rowSelected = [&](int row) {
    return headless::cellAt(cells.left + 1, cells.top + row).bg == getSysColor(COLOR_HIGHLIGHT);
  };
  EXPECT_TRUE(rowShowsFocus(0)) << headless::screenText();
  EXPECT_FALSE(rowShowsFocus(1));
  press(VK_DOWN);
  EXPECT_EQ(selectedFormat(list), "As Is (Binary)");
  EXPECT_EQ(shellState().destEntry, fmtAsIsEntry());
  EXPECT_TRUE(rowSelected(0));
  press(VK_DOWN);
  EXPECT_EQ(selectedFormat(list), "RTF");
  EXPECT_TRUE(rowSelected(1));
  EXPECT_FALSE(rowSelected(0));
  EXPECT_TRUE(rowShowsFocus(1));
  ASSERT_NE(shellState().destEntry, nullptr);
  EXPECT_STREQ(shellState().destEntry->name, "RTF");
  // F1: the dialog's topic, which says why documents are copied As Is.
  press(VK_F1);
  EXPECT_EQ(text(front()), "Help - KVHELP.HLP");
  EXPECT_TRUE(screenHas("Set Formats asks how a file is to be converted.")) << headless::screenText();
  EXPECT_TRUE(screenHas("Word-processing documents can only be copied As Is")) << headless::screenText();
  press(VK_ESCAPE);
  EXPECT_EQ(front(), dlg);
  press(VK_ESCAPE);
}

}  // namespace
