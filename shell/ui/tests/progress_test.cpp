// The Conversion In Progress dialog while a converter runs: Interrupt and
// Continue, Stop, Skip, Change Format and Change Name, the progress bar and
// the percentages of a two-step conversion. The SCRIPTGR converter presses
// the keys at the points its script says (a key takes effect at the next
// status call); Interrupt holds the conversion inside that call, where the
// test looks at the dialog.
#include <gtest/gtest.h>

#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_groups.h"
#include "shell/formats/format_table.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"
#include "shell/ui/ids.h"
#include "shell/ui/progress_dlg.h"
#include "shell/ui/set_formats_dlg.h"
#include "shell/ui/tests/dialog_check.h"
#include "shell/ui/tests/queue_fixture.h"

using namespace usr;

namespace {

class ProgressTest : public QueueTest {
 protected:
  // Graphics files converted to WordPerfect Graphics without asking.
  void startWith(const std::vector<std::pair<std::string, std::string>>& files, uint16_t fileControl = 0) {
    for (const auto& [name, script] : files) writeWholeFile(pc("src/" + name), script);
    settings("src", "dst", fileControl);
    start();
    prefer(FMT_KIND_GR, FMT_ID_WPG);
    press('S', MOD_ALT);
  }
  Wnd progress() const { return shellUi().progressDialog; }
  std::string button() const { return itemText(progress(), IDC_XL_INTERRUPT); }
  bool enabled(int id) const { return isWindowEnabled(getDlgItem(progress(), id)); }
  std::string barText() const {
    return headless::screenTextOf(headless::windowCells(getDlgItem(progress(), IDC_XL_BAR), true));
  }
};

TEST_F(ProgressTest, InterruptHoldsTheConversionAndContinueLetsItGoOn) {
  startWith({{"a.wmf", wmfScript("p10 kI p40 p80")}, {"b.wmf", wmfScript("p50")}});
  copy();
  // Held inside the status call of 40 percent: the program waits for input.
  ASSERT_TRUE(isWindow(progress()));
  const ShellState& s = shellState();
  EXPECT_TRUE(s.paused);
  EXPECT_FALSE(isWindowEnabled(main()));
  EXPECT_EQ(text(progress()), "Conversion In Progress");
  EXPECT_EQ(itemText(progress(), IDC_XL_FROM_NAME), "a.wmf");
  EXPECT_EQ(itemText(progress(), IDC_XL_TO_NAME), "A.WPG");
  EXPECT_EQ(itemText(progress(), IDC_XL_FROM_FORMAT), "Windows Metafile");
  EXPECT_EQ(itemText(progress(), IDC_XL_TO_FORMAT), "WordPerfect Graphics");
  EXPECT_EQ(itemText(progress(), IDC_XL_RESULT_PATH), "d:\\dst");
  EXPECT_EQ(itemText(progress(), IDC_XL_COUNT), "1 of 2");
  EXPECT_EQ(button(), "&Continue");
  for (int id : {IDC_XL_CHANGE_FORMAT, IDC_XL_CHANGE_NAME, IDC_XL_SKIP}) EXPECT_TRUE(enabled(id)) << id;
  EXPECT_EQ(s.progressPercent, 40);
  std::string bar = barText();
  EXPECT_NE(bar.find("Converting..."), std::string::npos) << bar;
  EXPECT_NE(bar.find("40%"), std::string::npos) << bar;
  // Continue with nothing ticked: the button reads Interrupt again and the
  // conversion goes on to the end of the run.
  press('C', MOD_ALT);
  EXPECT_FALSE(isWindow(progress()));
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), (std::vector<std::string>{"A.WPG", "B.WPG"}));
  EXPECT_EQ(logEvents(), logFile("a.wmf", "Windows Metafile", "A.WPG", "WordPerfect Graphics") +
                             logFile("b.wmf", "Windows Metafile", "B.WPG", "WordPerfect Graphics"));
}

// A converter's message shows on a line of the dialog while the file
// converts, whole at the narrowest screen, and goes to the log.
TEST_F(ProgressTest, AConvertersMessageShowsInTheDialog) {
  const std::string message = "Error:  A Lotus 1-2-3 sheet (WKS, WK1) holds at most 8192 rows; the source has more.";
  std::string sheet("\x00\x00\x02\x00\x06\x04\x06\x00\x08", 9);
  sheet.resize(19, '\0');
  sheet += '\x04';
  // Interrupt, pressed as the reading begins, holds the conversion at its
  // first status call, with the message said.
  sheet += "I" + message;
  stop();
  headless::start(80, 24);
  startWith({{"a.wk1", sheet}, {"b.wmf", wmfScript("p10 kI p40")}});
  prefer(FMT_KIND_SS, FMT_ID_CSV_SS);
  press('S', MOD_ALT);
  copy();
  ASSERT_TRUE(isWindow(progress()));
  ASSERT_TRUE(shellState().paused);
  EXPECT_EQ(itemText(progress(), IDC_XL_MESSAGE), message);
  // The line's cells, row after row, hold every word of it.
  std::string shown = headless::screenTextOf(headless::windowCells(getDlgItem(progress(), IDC_XL_MESSAGE), true));
  for (const char* word : {"Error:", "Lotus", "(WKS,", "WK1)", "8192", "rows;", "source", "more."})
    EXPECT_NE(shown.find(word), std::string::npos) << word << "\n" << headless::screenText();
  dialogcheck::expectDrawnWhole(progress(), main(), "Conversion In Progress", "80x24_with_a_message", {},
                                std::string(KV_SOURCE_DIR) + "/data/dialogs");
  // The next file's dialog starts without it.
  press('C', MOD_ALT);
  ASSERT_TRUE(isWindow(progress()));
  EXPECT_EQ(itemText(progress(), IDC_XL_FROM_NAME), "b.wmf");
  EXPECT_EQ(itemText(progress(), IDC_XL_MESSAGE), "");
  press('C', MOD_ALT);
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), (std::vector<std::string>{"A.CSV", "B.WPG"}));
  std::vector<std::string> log = logEvents();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[2], "  " + message);
  EXPECT_EQ(log[3], "Conversion Complete");
}

TEST_F(ProgressTest, InterruptAgainAfterContinue) {
  startWith({{"a.wmf", wmfScript("kI p10 p20 p30")}});
  copy();
  ASSERT_TRUE(shellState().paused);
  EXPECT_EQ(shellState().progressPercent, 10);
  // Continue and Interrupt in one go: the conversion stops again at its next status call.
  headless::key('C', MOD_ALT);
  headless::key('I', MOD_ALT);
  settle();
  ASSERT_TRUE(isWindow(progress()));
  EXPECT_TRUE(shellState().paused);
  EXPECT_EQ(button(), "&Continue");
  press('C', MOD_ALT);
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"A.WPG"});
  EXPECT_EQ(logEvents(), logFile("a.wmf", "Windows Metafile", "A.WPG", "WordPerfect Graphics"));
}

TEST_F(ProgressTest, StopEndsTheRunAndTheFileIsCancelled) {
  startWith({{"a.wmf", wmfScript("p10 kS p50 p90")}, {"b.wmf", wmfScript("p50")}});
  copy();
  EXPECT_EQ(front(), main());
  EXPECT_TRUE(dirNames("dst").empty());
  EXPECT_EQ(logEvents(), (std::vector<std::string>{"Converting a.wmf - Windows Metafile",
                                                   "  To A.WPG - WordPerfect Graphics", "Cancelled by User"}));
  EXPECT_EQ(sourceSelection(), std::vector<std::string>{"b.wmf"});
  EXPECT_TRUE(isWindowEnabled(main()));
}

TEST_F(ProgressTest, SkipStopsThisFileAndTheRunGoesOn) {
  startWith({{"a.wmf", wmfScript("kI p10 p90")}, {"b.wmf", wmfScript("p50")}});
  copy();
  ASSERT_TRUE(shellState().paused);
  press('F', MOD_ALT);  // Skip this File
  EXPECT_EQ(isDlgButtonChecked(progress(), IDC_XL_SKIP), BST_CHECKED);
  EXPECT_EQ(button(), "&Continue");
  press('C', MOD_ALT);
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"B.WPG"});
  EXPECT_EQ(logEvents(),
            (std::vector<std::string>{"Converting a.wmf - Windows Metafile", "  To A.WPG - WordPerfect Graphics",
                                      "Cancelled by User", "Converting b.wmf - Windows Metafile",
                                      "  To B.WPG - WordPerfect Graphics", "Conversion Complete"}));
}

TEST_F(ProgressTest, ChangeFormatDoesTheFileAgainInAnotherFormat) {
  startWith({{"a.wmf", wmfScript("kI p10 p90")}});
  copy();
  ASSERT_TRUE(shellState().paused);
  press('R', MOD_ALT);  // Change Result Format
  EXPECT_EQ(button(), "&Change");
  press('C', MOD_ALT);
  // Set Formats shows with the preferred destination chosen, though it is reachable.
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  Wnd dests = getDlgItem(dlg, IDC_SX_RIGHT_LIST);
  EXPECT_EQ(selectedFormat(dests), "WordPerfect Graphics");
  EXPECT_EQ(shellState().queueChoice & QCHOICE_CHANGE_FORMAT, 0);
  clickFormat(dests, "WordPerfect Graphics 2.0");
  press(VK_RETURN);
  // The same script runs again: held once more, then let go.
  ASSERT_TRUE(shellState().paused);
  EXPECT_EQ(itemText(progress(), IDC_XL_TO_FORMAT), "WordPerfect Graphics 2.0");
  press('C', MOD_ALT);
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"A.WPG"});
  // The stopped first try is not logged as cancelled: the file was done again.
  EXPECT_EQ(logEvents(),
            (std::vector<std::string>{"Converting a.wmf - Windows Metafile", "  To A.WPG - WordPerfect Graphics",
                                      "Converting a.wmf - Windows Metafile", "  To A.WPG - WordPerfect Graphics 2.0",
                                      "Conversion Complete"}));
}

TEST_F(ProgressTest, ChangeNameAsksForTheNameAndDoesTheFileAgain) {
  startWith({{"a.wmf", wmfScript("kI p10 p90")}});
  copy();
  ASSERT_TRUE(shellState().paused);
  press('N', MOD_ALT);  // Change Result File Name
  EXPECT_EQ(button(), "&Change");
  // Unticked again, the button goes back to Continue.
  press('N', MOD_ALT);
  EXPECT_EQ(button(), "&Continue");
  press('N', MOD_ALT);
  press('C', MOD_ALT);
  ASSERT_EQ(text(front()), "New File Name");
  type("other.wpg");
  press(VK_RETURN);
  ASSERT_TRUE(shellState().paused);
  EXPECT_EQ(itemText(progress(), IDC_XL_TO_NAME), "OTHER.WPG");
  press('C', MOD_ALT);
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"OTHER.WPG"});
  EXPECT_EQ(logEvents(), logFile("a.wmf", "Windows Metafile", "A.WPG", "WordPerfect Graphics", "") +
                             logFile("a.wmf", "Windows Metafile", "OTHER.WPG", "WordPerfect Graphics"));
}

TEST_F(ProgressTest, ACopyAsIsHasNoFormatToChange) {
  writeWholeFile(pc("src/big.bin"), std::string(3000, 'x'));
  settings("src", "dst");
  start();
  press('A', MOD_ALT);
  select({"big.bin"});
  // Interrupt waits in the queue for the copy's first status call.
  headless::key('C', MOD_ALT);
  headless::key('I', MOD_ALT);
  settle();
  ASSERT_TRUE(shellState().paused);
  EXPECT_FALSE(enabled(IDC_XL_CHANGE_FORMAT));
  EXPECT_TRUE(enabled(IDC_XL_CHANGE_NAME));
  EXPECT_TRUE(enabled(IDC_XL_SKIP));
  EXPECT_FALSE(isWindowVisible(getDlgItem(progress(), IDC_XL_LAUNCH)));
  press('C', MOD_ALT);
  EXPECT_EQ(readWholeFileBytes(pc("dst/BIG.BIN")), readWholeFileBytes(pc("src/big.bin")));
  EXPECT_EQ(logEvents(), logFile("big.bin", "Text", "BIG.BIN", "As Is (Binary)", "Conversion Complete", "Copying"));
}

TEST_F(ProgressTest, TwoStepsShareTheBar) {
  // Bitmap to WordPerfect Graphics goes through a metafile: the first
  // converter fills the bar to 50, the second from 50 to 100.
  startWith({{"pic.bmp", bmpScript("kI p100 | kI p0 p100")}});
  copy();
  ASSERT_TRUE(shellState().paused);
  EXPECT_EQ(shellState().progressPercent, 50);
  EXPECT_NE(barText().find("50%"), std::string::npos);
  press('C', MOD_ALT);
  ASSERT_TRUE(shellState().paused);
  EXPECT_EQ(shellState().progressPercent, 50);
  press('C', MOD_ALT);
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"PIC.WPG"});
  EXPECT_EQ(logEvents(), logFile("pic.bmp", "Windows Bitmap", "PIC.WPG", "WordPerfect Graphics"));
}

TEST_F(ProgressTest, TheBarKeepsItsPercentageFromZeroToAHundred) {
  struct Case {
    const char* script;
    int shown;
  } cases[] = {{"kI p150", 100}, {"kI p-20", 0}, {"kI p73", 73}};
  for (const Case& c : cases) {
    std::string name = std::string("f") + std::to_string(&c - cases) + ".wmf";
    writeWholeFile(pc("src/" + name), wmfScript(c.script));
  }
  settings("src", "dst");
  start();
  prefer(FMT_KIND_GR, FMT_ID_WPG);
  press('S', MOD_ALT);
  copy();
  for (const Case& c : cases) {
    ASSERT_TRUE(shellState().paused) << c.script;
    EXPECT_EQ(shellState().progressPercent, c.shown) << c.script;
    std::string bar = barText();
    EXPECT_NE(bar.find(std::to_string(c.shown) + "%"), std::string::npos) << c.script << "\n" << bar;
    press('C', MOD_ALT);
  }
  EXPECT_EQ(dirNames("dst").size(), 3u);
  EXPECT_EQ(logEvents().size(), 9u);
}

TEST_F(ProgressTest, StopDuringACopyToAMacintoshDiskLeavesTheFileThatWasThere) {
  macImage("a.img", "Results");
  mount(0);
  createFile(2, "pic.wmf", textBytes("the user's own picture"), {}, "PICTttxt");
  writeWholeFile(pc("src/pic.wmf"), wmfScript("p10 p90 kS"));
  settings("src", "", FILECTL_OK_OVERWRITE);
  start();
  openDestDrive("A:");
  prefer(FMT_KIND_GR, FMT_ID_PICT, true);
  select({"pic.wmf"});
  copy();
  EXPECT_EQ(front(), main());
  // The conversion finished into $$qx2, and the Stop came while it was
  // written to the disk.
  EXPECT_EQ(logEvents(), logFile("pic.wmf", "Windows Metafile", "pic.wmf", "PICT", "Cancelled by User"));
  std::vector<MacDirEntry> entries = list(2);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_STREQ(entries[0].name, "pic.wmf");
  EXPECT_EQ(textOf(macFork(2, "pic.wmf", false)), "the user's own picture");
}

TEST_F(ProgressTest, StopDuringAConversionToAMacintoshDiskLeavesNothing) {
  macImage("a.img", "Results");
  writeWholeFile(pc("src/pic.wmf"), wmfScript("p10 kS p90"));
  settings("src", "");
  start();
  openDestDrive("A:");
  prefer(FMT_KIND_GR, FMT_ID_PICT, true);
  select({"pic.wmf"});
  copy();
  EXPECT_EQ(front(), main());
  EXPECT_EQ(logEvents(), logFile("pic.wmf", "Windows Metafile", "pic.wmf", "PICT", "Cancelled by User"));
  EXPECT_TRUE(list(2).empty());
}

TEST_F(ProgressTest, TheLaunchBoxFollowsAutoLaunchAndTheMenu) {
  copyCorpus("wp6/testWordPerfect_6_61.wpd", pc("src/report.wpd"));
  settings("src", "dst", 0, true);
  start();
  prefer(FMT_KIND_WP, FMT_ID_WORD_WIN_2);  // a format with a program
  select({"report.wpd"});
  headless::key('C', MOD_ALT);
  headless::key('I', MOD_ALT);
  settle();
  ASSERT_TRUE(shellState().paused);
  Wnd launch = getDlgItem(progress(), IDC_XL_LAUNCH);
  ASSERT_TRUE(isWindowVisible(launch));
  EXPECT_EQ(isDlgButtonChecked(progress(), IDC_XL_LAUNCH), BST_CHECKED);
  press('L', MOD_ALT);
  EXPECT_FALSE(shellState().autoLaunchOn);
  EXPECT_EQ(isDlgButtonChecked(progress(), IDC_XL_LAUNCH), BST_UNCHECKED);
  EXPECT_EQ(getMenuState(shellUi().menu, CMD_AUTO_LAUNCH, MF_BYCOMMAND) & MF_CHECKED, 0);
  press('C', MOD_ALT);
  // Auto launch is off now: the program stays, nothing is started.
  EXPECT_EQ(front(), main());
  EXPECT_FALSE(program_->finished());
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"REPORT.DOC"});
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "REPORT.DOC", "Word for Windows 2.0"));
}

}  // namespace
