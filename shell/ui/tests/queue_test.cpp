// Whole runs of the queue: Copy pressed in the main window, the steps, the
// dialogs the user answers, real converter modules, the log.
#include <gtest/gtest.h>

#include "queue_fixture.h"
#include "shell/format_entry.h"
#include "shell/shell_state.h"
#include "shell/state_bits.h"
#include "shell/ui/progress_dlg.h"
#include "shell/ui/set_formats_dlg.h"
#include "shell/ui/app.h"

using namespace usr;

namespace {

TEST_F(QueueTest, ATextFileThroughSetFormatsToRtf) {
  writeHostFile(pc("src/letter.txt"), "Dear Ann,\r\nThanks.\r\n");
  settings("src", "dst");
  start();
  select({"letter.txt"});
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  Wnd sources = getDlgItem(dlg, IDC_SX_LEFT_LIST), dests = getDlgItem(dlg, IDC_SX_RIGHT_LIST);
  EXPECT_EQ(formatList(sources), (std::vector<std::string>{"As Is (Binary)", "Text (IBM PC)", "Text (Windows ANSI)"}));
  clickFormat(sources, "Text (IBM PC)");
  clickFormat(dests, "RTF");
  EXPECT_TRUE(isWindowEnabled(getDlgItem(dlg, IDOK)));
  press(VK_RETURN);
  EXPECT_FALSE(isWindow(dlg));
  EXPECT_EQ(textOf(readHostFile(pc("dst/letter.RTF"))), "Dear Ann,\r\nThanks.\r\n");
  EXPECT_EQ(logEvents(), (std::vector<std::string>{"Converting letter.txt - Text (IBM PC)", "  To letter.RTF - RTF",
                                                   "Conversion Complete"}));
  EXPECT_TRUE(isWindowEnabled(main()));
  EXPECT_EQ(shellState().selectedCount, 0);
}

}  // namespace
