// The program's dialogs at the sizes terminals have (80 x 24, 100 x 32,
// 120 x 40, 160 x 50): each inside the main window's frame and drawn whole
// (every control inside it, none on another, a group's inside its frame,
// every text in full), and as the pictures in data/dialogs show them; the
// main window's divider runs unbroken from the captions to the file lists'
// end but for the arrow's row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/user/user.h"
#include "shell/ui/ids.h"
#include "shell/ui/main_paint.h"
#include "shell/ui/tests/dialog_check.h"
#include "shell/ui/tests/kvw_fixture.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

const std::pair<int, int> SIZES[] = {{80, 24}, {100, 32}, {120, 40}, {160, 50}};

class DialogPictures : public KvwTest {
 protected:
  void expectWhole(const std::string& caption, const std::string& size, const std::vector<int>& masked = {}) {
    dialogcheck::expectDrawnWhole(active(), main(), caption, size, masked,
                                  std::string(KV_SOURCE_DIR) + "/data/dialogs");
  }
};

TEST_F(DialogPictures, EveryDialogDrawsWholeAtEachSize) {
  writeWholeFile(c("DOCS/alpha.txt"), "x");
  fs::create_directories(c("DOCS/SUB"));
  floppyImage("a.img", "Letters");
  for (auto [cols, rows] : SIZES) {
    std::string size = std::to_string(cols) + "x" + std::to_string(rows);
    SCOPED_TRACE(size);
    writeIni(
        "[Left Path]\r\nDepth=3\r\nlevel2=C:\r\nlevel3=DOCS\r\n[Right "
        "Path]\r\nDepth=3\r\nlevel2=C:\r\nlevel3=DOCS\r\n");
    start(cols, rows);
    struct Menu {
      char bar, item;
      const char* caption;
      std::vector<int> masked;
    };
    const Menu menus[] = {
        {'P', 'D', "Destination Formats", {}},    {'P', 'F', "File Naming & Controls", {}}, {'P', 'G', "Graphics", {}},
        {'L', 'V', "Kalvex Log", {IDC_LOG_VIEW}},  // times of day
        {'H', 'A', "About Kalvex", {}},
    };
    for (const Menu& m : menus) {
      menu(m.bar, m.item);
      expectWhole(m.caption, size, m.masked);
      press(VK_ESCAPE);
    }
    press('Y', MOD_ALT);
    expectWhole("Create Subdirectory", size);
    press(VK_ESCAPE);
    menu('F', 'D');  // nothing selected: a box says so
    expectWhole("Cannot Delete Files", size);
    press(VK_RETURN);
    selectOnly(IDC_LEFT_FILES, "alpha.txt");
    menu('F', 'D');
    expectWhole("Confirm Deletion", size);
    press(VK_ESCAPE);
    // Format Mac Disk wants the destination at the drives level.
    openInList(IDC_RIGHT_DIRS, "Drives");
    menu('K', 'F');
    expectWhole("Format Mac Disk", size);
    press(VK_ESCAPE);
    stop();
  }
}

// The lines the main window paints between the panes: unbroken from their
// top to the file lists' end, but for the row of the arrow.
TEST_F(DialogPictures, TheDividerBetweenThePanesRunsWholeAtEachSize) {
  for (auto [cols, rows] : SIZES) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    writeIni("[Left Path]\r\nDepth=2\r\nlevel2=C:\r\n[Right Path]\r\nDepth=2\r\nlevel2=C:\r\n");
    start(cols, rows);
    Rect client = headless::windowCells(main(), true);
    Rect files = headless::windowCells(item(IDC_LEFT_FILES));
    Rect arrow = headless::windowCells(item(IDC_DIR_ARROW));
    Rect dirs = headless::windowCells(item(IDC_LEFT_DIRS));
    int middle = client.left + client.width() / 2;
    for (int row = dirs.top; row < files.bottom; ++row) {
      if (row >= arrow.top && row < arrow.bottom) continue;
      std::u32string cells;
      for (int col = middle - 2; col <= middle + 1; ++col) cells += headless::cellAt(col, row).ch;
      EXPECT_EQ(std::count(cells.begin(), cells.end(), U'│'), 2) << "row " << row << "\n" << headless::screenText();
    }
    EXPECT_EQ(arrow.height(), 1);
    stop();
  }
}

}  // namespace
