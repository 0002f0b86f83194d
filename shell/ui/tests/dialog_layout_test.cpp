// Dialogs at the sizes terminals have: an edit on its label's row with no
// empty box beside or below it, the progress dialog's lines each on a row
// of its own, paths that lose their middle rather than their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/user/headless.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_entry.h"
#include "shell/formats/format_ids.h"
#include "shell/panes/panes.h"
#include "shell/ui/ids.h"
#include "shell/ui/name_dlgs.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/progress_dlg.h"
#include "shell/ui/tests/dialog_check.h"
#include "shell/ui/tests/queue_fixture.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

class DialogLayoutTest : public QueueTest {
 protected:
  void startOn(int cols, int rows, uint16_t fileControl, const std::string& dst = "dst") {
    stop();
    headless::start(cols, rows);
    settings("src", dst, fileControl);
    start();
    prefer(FMT_KIND_GR, FMT_ID_WPG);
  }
  // The screen rows a window's cells take, as text.
  static std::string rowsOf(Wnd w) { return headless::screenTextOf(headless::windowCells(w)); }
  static int rowOf(Wnd w) { return headless::windowCells(w).top; }
  // Whether a row of the screen, across the window, shows an empty box "[ ]".
  static bool emptyBoxOnRow(Wnd dlg, int row) {
    Rect d = headless::windowCells(dlg);
    std::string line = headless::screenTextOf(Rect{d.left, row, d.right, row + 1});
    size_t open = line.find('[');
    if (open == std::string::npos) return false;
    size_t close = line.find(']', open);
    return close != std::string::npos && line.find_first_not_of(' ', open + 1) == close;
  }
};

TEST_F(DialogLayoutTest, AnEditSitsOnItsLabelsRowAtEverySize) {
  writeWholeFile(pc("src/a.wmf"), wmfScript("p50"));
  for (auto [cols, rows] : {std::pair{80, 24}, std::pair{80, 25}, std::pair{100, 32}, std::pair{120, 40}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    startOn(cols, rows, FILECTL_PROMPT_NAME);
    select({"a.wmf"});
    copy();
    Wnd dlg = front();
    ASSERT_EQ(text(dlg), "New File Name");
    Wnd edit = getDlgItem(dlg, IDC_NN_NEW_NAME);
    Rect e = headless::windowCells(edit);
    EXPECT_EQ(e.height(), 1) << headless::screenText();
    std::string labelRow = headless::screenTextOf(
        Rect{headless::windowCells(dlg).left, e.top, headless::windowCells(dlg).right, e.top + 1});
    EXPECT_NE(labelRow.find("New Name:"), std::string::npos) << headless::screenText();
    EXPECT_NE(labelRow.find("A.WPG"), std::string::npos) << headless::screenText();
    for (int row = headless::windowCells(dlg).top; row < headless::windowCells(dlg).bottom; ++row)
      EXPECT_FALSE(emptyBoxOnRow(dlg, row)) << row << "\n" << headless::screenText();
    press(VK_ESCAPE);
    press('Y', MOD_ALT);
    dlg = front();
    ASSERT_EQ(text(dlg), "Create Subdirectory");
    // The name field is empty: its box is the one on its label's row.
    Rect name = headless::windowCells(getDlgItem(dlg, IDC_SUB_NAME));
    EXPECT_EQ(name.height(), 1);
    for (int row = headless::windowCells(dlg).top; row < headless::windowCells(dlg).bottom; ++row)
      if (row != name.top) {
        EXPECT_FALSE(emptyBoxOnRow(dlg, row)) << row << "\n" << headless::screenText();
      }
    press(VK_ESCAPE);
    sourceHashes_.clear();
  }
}

TEST_F(DialogLayoutTest, TheProgressDialogShowsEveryLineAtEverySize) {
  writeWholeFile(pc("src/report.wmf"), wmfScript("p10 kI p40"));
  for (auto [cols, rows] : {std::pair{80, 24}, std::pair{80, 25}, std::pair{100, 32}, std::pair{120, 40}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    startOn(cols, rows, 0);
    select({"report.wmf"});
    copy();
    Wnd dlg = front();
    ASSERT_EQ(text(dlg), "Conversion In Progress");
    std::string shown = rowsOf(dlg);
    for (const char* want : {"From:", "To:", "Filename:", "report.wmf", "REPORT.WPG", "Format:", "Windows Metafile",
                             "WordPerfect Graphics", "Result Directory:", "d:\\dst", "40%", "Stop"})
      EXPECT_NE(shown.find(want), std::string::npos) << want << "\n" << shown;
    // The whole dialog is on the screen.
    Rect d = headless::windowCells(dlg);
    EXPECT_GE(d.top, 0);
    EXPECT_LE(d.bottom, rows);
    press('S', MOD_ALT);
    sourceHashes_.clear();
  }
}

// Directories below D: whose path, as the panes show it ("d:\\..."), is
// exactly `cells` characters long; then one more, "src", below them.
std::vector<std::string> levelsFilling(int cells) {
  std::vector<std::string> levels;
  int left = cells - 2;  // after "d:"
  char letter = 'a';
  while (left > 1) {
    int n = std::min(left - 1, 20);
    if (left - 1 - n == 1) --n;  // no level of one backslash alone
    levels.push_back(std::string(static_cast<size_t>(n), letter++));
    left -= n + 1;
  }
  levels.push_back("src");
  return levels;
}

TEST_F(DialogLayoutTest, ALongPathLosesItsMiddleNeverItsEnd) {
  writeWholeFile(pc("src/a.wmf"), wmfScript("p10 kI p40"));
  // A path that just fills its field but for its last level is the case
  // where a cut at the field's end would show another directory's path.
  struct Field {
    const char* dialog;
    int id;
    int du;  // the field's width in the template
  };
  for (const Field& f :
       {Field{"New File Name", IDC_NN_DIRECTORY, 150}, Field{"Conversion In Progress", IDC_XL_RESULT_PATH, 161}}) {
    SCOPED_TRACE(f.dialog);
    stop();
    headless::start(60, 24);
    settings("src", "", FILECTL_PROMPT_NAME);
    start();
    int cells = dialogUnitsToPixels(f.du, 0).x / CELL_WIDTH;
    std::vector<std::string> levels = levelsFilling(cells);
    std::string rel, full = "d:";
    for (const std::string& l : levels) {
      rel += (rel.empty() ? "" : "/") + l;
      full += "\\" + l;
    }
    fs::create_directories(pc(rel));
    openDestDrive("D:");
    for (const std::string& level : levels) openInDirList(paneDestSide().dirList, level);
    prefer(FMT_KIND_GR, FMT_ID_WPG);
    select({"a.wmf"});
    copy();
    if (std::string(f.dialog) != "New File Name") press(VK_RETURN);
    Wnd dlg = front();
    ASSERT_EQ(text(dlg), f.dialog);
    std::string shown = headless::screenTextOf(headless::windowCells(getDlgItem(dlg, f.id)));
    // No piece of it ends where one of its directories ends, and the last
    // level shows.
    std::string prefix = "d:";
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
      prefix += "\\" + levels[i];
      size_t at = shown.find(prefix);
      if (at != std::string::npos) {
        EXPECT_EQ(shown[at + prefix.size()], '\\') << prefix << "\n" << shown;
      }
    }
    EXPECT_NE(shown.find("\\src"), std::string::npos) << shown;
    if (text(front()) == "New File Name")
      press(VK_ESCAPE);
    else
      press('S', MOD_ALT);
    fs::remove_all(pc(levels[0]));
    sourceHashes_.clear();
  }
}

// The queue's dialogs at the sizes terminals have: inside the main
// window's frame, drawn whole, and as their pictures show them.
TEST_F(DialogLayoutTest, TheQueuesDialogsDrawWholeAtEachSize) {
  writeWholeFile(pc("src/letter.txt"), "Dear Ann,\r\n");
  writeWholeFile(pc("src/a.wmf"), wmfScript("p10 kI p40"));
  writeWholeFile(pc("dst/A.WPG"), "an old one");
  auto expectWhole = [&](const char* caption, const std::string& size, const std::vector<int>& masked) {
    dialogcheck::expectDrawnWhole(front(), main(), caption, size, masked, std::string(KV_SOURCE_DIR) + "/data/dialogs");
  };
  for (auto [cols, rows] : {std::pair{80, 24}, std::pair{100, 32}, std::pair{120, 40}, std::pair{160, 50}}) {
    std::string size = std::to_string(cols) + "x" + std::to_string(rows);
    SCOPED_TRACE(size);
    startOn(cols, rows, FILECTL_PROMPT_NAME | FILECTL_NOTIFY_CONFLICT);
    select({"letter.txt"});
    copy();
    expectWhole("Set Formats", size, {});
    press(VK_ESCAPE);
    select({"a.wmf"});
    copy();
    expectWhole("New File Name", size, {});
    press(VK_RETURN);
    expectWhole("File Already Exists", size, {IDC_OW_REPLACE_DETAIL});  // the old file's time
    press('Y', MOD_ALT);
    expectWhole("Conversion In Progress", size, {});
    press('S', MOD_ALT);
    sourceHashes_.clear();
  }
}

}  // namespace
