// Text files of this host through the program: a file whose lines end in
// LF alone is PC text, and the text road turns line ends into the
// destination's own, both ways between a PC directory and a Macintosh disk.
#include <gtest/gtest.h>

#include "shell/core/shell_state.h"
#include "shell/formats/format_table.h"
#include "shell/panes/panes.h"
#include "shell/ui/ids.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/set_formats_dlg.h"
#include "shell/ui/tests/queue_fixture.h"

using namespace usr;

namespace {

class TextRoadTest : public QueueTest {
 protected:
  // In Set Formats: the source and the result format chosen, then OK.
  void chooseFormats(const std::string& source, const std::string& result) {
    Wnd dlg = front();
    ASSERT_EQ(text(dlg), "Set Formats");
    clickFormat(getDlgItem(dlg, IDC_SX_LEFT_LIST), source);
    clickFormat(getDlgItem(dlg, IDC_SX_RIGHT_LIST), result);
    press(VK_RETURN);
    ASSERT_EQ(front(), main());
  }
};

TEST_F(TextRoadTest, LfTextIsPcTextAndBecomesMacintoshTextOnTheDisk) {
  macImage("a.img", "Results");
  writeWholeFile(pc("src/notes.txt"), "first line\nsecond line\n\nlast\n");
  settings("src", "");
  start();
  openDestDrive("A:");
  select({"notes.txt"});
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  EXPECT_EQ(formatList(getDlgItem(dlg, IDC_SX_LEFT_LIST)),
            (std::vector<std::string>{"As Is (Binary)", "Text (IBM PC)", "Text (Windows ANSI)"}));
  chooseFormats("Text (IBM PC)", "Text (Macintosh)");
  EXPECT_EQ(textOf(macFork(2, "notes.txt", false)), "first line\rsecond line\r\rlast\r");
  EXPECT_EQ(logEvents(), logFile("notes.txt", "Text (IBM PC)", "notes.txt", "Text (Macintosh)"));
}

TEST_F(TextRoadTest, LfTextConvertsLineByLine) {
  writeWholeFile(pc("src/letter.txt"), "Dear Ann,\nThanks.\n");
  startAndCopy({"letter.txt"});
  chooseFormats("Text (IBM PC)", "RTF");
  EXPECT_EQ(readWholeFile(pc("dst/LETTER.RTF")), "Dear Ann,\r\nThanks.\r\n");
}

TEST_F(TextRoadTest, MacintoshTextBecomesCrLfTextOnThePc) {
  macImage("a.img", "Letters");
  mount(0);
  createFile(2, "Plain Note", textBytes("Dear Ann,\rthanks.\r"), {}, "TEXTttxt");
  settings("", "dst");
  start();
  openInDirList(paneSourceSide().dirList, "A:");
  ASSERT_TRUE(shellState().sourceLocation->onMac());
  select({"Plain Note"});
  copy();
  chooseFormats("Text (Macintosh)", "Text (IBM PC)");
  std::vector<std::string> made = dirNames("dst");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(readWholeFile(pc("dst/" + made[0])), "Dear Ann,\r\nthanks.\r\n");
}

}  // namespace
