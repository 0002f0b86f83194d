// The main window as it shows on a terminal of 100 x 32 cells, against the
// picture kept in data/kvw_main.txt. The free space of a PC drive is the
// host's and changes from run to run: its label is blanked on both sides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/user/user.h"
#include "shell/ui/ids.h"
#include "shell/ui/tests/dialog_check.h"
#include "shell/ui/tests/kvw_fixture.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The screen's lines, as code points, so cells can be blanked by column.
std::vector<std::u32string> lines(const std::string& utf8) {
  std::vector<std::u32string> out(1);
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    i += n;
    if (cp == U'\n')
      out.emplace_back();
    else
      out.back() += cp;
  }
  return out;
}

std::string utf8(const std::vector<std::u32string>& ls) {
  std::string out;
  for (size_t l = 0; l < ls.size(); ++l) out += (l ? "\n" : "") + dialogcheck::utf8Of(ls[l]);
  return out;
}

using PictureTest = KvwTest;

// The main window at the sizes terminals have: 80 x 24 (the default, laid
// out by rows), 100 x 32 (by rows, with the instructions) and 160 x 50
// (the template's proportions).
TEST_F(PictureTest, TheMainWindowLooksAsItShouldAtEachSize) {
  for (const char* f : {"alpha.txt", "beta.doc", "gamma.wk1", "setup.exe"})
    writeWholeFile(c(std::string("DOCS/") + f), "x");
  fs::create_directories(c("DOCS/SUB"));
  std::string image = floppyImage("a.img", "Letters");
  macCreate(image, HFS_ROOT_FOLDER, "Dear Ann", Bytes(700, 'x'));
  macFolder(image, HFS_ROOT_FOLDER, "Old Mail");
  for (auto [cols, rows] : {std::pair{80, 24}, std::pair{100, 32}, std::pair{160, 50}}) {
    std::string size = std::to_string(cols) + "x" + std::to_string(rows);
    SCOPED_TRACE(size);
    writeIni("[Left Path]\r\nDepth=3\r\nlevel2=C:\r\nlevel3=DOCS\r\n[Right Path]\r\nDepth=2\r\nlevel2=A:\r\n");
    start(cols, rows);
    selectOnly(IDC_LEFT_FILES, "beta.doc");
    setFocus(item(IDC_LEFT_DIRS));
    settle();
    std::vector<std::u32string> shown = lines(headless::screenText());
    Rect blank = headless::windowCells(item(IDC_LEFT_STATUS));
    for (int row = blank.top; row < blank.bottom && row < static_cast<int>(shown.size()); ++row)
      for (int col = blank.left; col < blank.right && col < static_cast<int>(shown[row].size()); ++col)
        shown[static_cast<size_t>(row)][static_cast<size_t>(col)] = U'#';
    std::string actual = utf8(shown);
    std::string name = "kvw_main_" + size + ".txt";
    std::string expected = readText(std::string(KV_SOURCE_DIR) + "/data/" + name);
    if (!expected.empty() && expected.back() == '\n') expected.pop_back();
    if (const char* out = std::getenv("KVW_PICTURE_OUT"))
      std::ofstream(std::string(out) + "/" + name, std::ios::binary) << actual << '\n';
    EXPECT_EQ(actual, expected) << actual;
    // The file lists have their rows at every size.
    EXPECT_GE(headless::windowCells(item(IDC_LEFT_FILES), true).height(), 8);
    stop();
  }
}

}  // namespace
