// The file-open dialog over a scratch drive.
#include <cstring>
#include <string>
#include <vector>

#include "user_fixture.h"

using namespace usr;

namespace {

// Ids of controls inside the dialog. The tests reach them by number, so these have to agree with
// the dialog's own template.
constexpr int ID_FILENAME = 1152, ID_FILES = 1120, ID_DIRLABEL = 1088, ID_DIRS = 1121, ID_TYPES = 1136,
              ID_DRIVES = 1137;

// Prepares a small tree on drive D and an open request for it. The buffers belong to the fixture
// because the request keeps pointers to them while the dialog runs.
class FileDialogTest : public UserTest {
 protected:
  void SetUp() override {
    // The screen size is set before the base set-up runs, so that it is in force there.
    cols_ = 70;
    rows_ = 24;
    UserTest::SetUp();
    makeHostDir("docs/sub");
    // The mixed case of b.TXT checks that patterns ignore case; the .hlp and .doc files are there
    // to be filtered out.
    for (const char* f : {"docs/a.txt", "docs/b.TXT", "docs/c.hlp", "docs/d.doc", "docs/sub/e.txt"}) writeHost(f, "x");
    std::memset(file_, 0, sizeof file_);
    std::memset(title_, 0, sizeof title_);
    // Pairs of label and pattern, each ended by a NUL. The literal's own closing NUL makes the
    // empty string that ends the list.
    ofn_.filter = "Text\0*.TXT\0All\0*.*\0";
    ofn_.file = file_;
    ofn_.fileSize = sizeof file_;
    ofn_.fileTitle = title_;
    ofn_.fileTitleSize = sizeof title_;
    ofn_.initialDir = "D:\\DOCS";
    ofn_.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  }
  // This is whichever window is active, so while a message box is up it gives the box. Keep the
  // handle if the dialog is needed then.
  Wnd dialog() const { return getActiveWindow(); }
  std::vector<std::string> items(int id, bool combo = false) const {
    Wnd list = getDlgItem(dialog(), id);
    std::vector<std::string> out;
    int n = static_cast<int>(sendMessage(list, combo ? CB_GETCOUNT : LB_GETCOUNT));
    for (int i = 0; i < n; ++i) {
      // The message takes no buffer length, so the buffer must be big enough for any entry.
      char buf[300];
      sendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buf));
      out.emplace_back(buf);
    }
    return out;
  }
  std::string label() const {
    char buf[300];
    getDlgItemText(dialog(), ID_DIRLABEL, buf, sizeof buf);
    return buf;
  }
  // Needs the dialog to be active. A failed assertion here leaves only this helper, and the
  // calling test goes on.
  void typeName(ProgramRun& run, const char* name) {
    setDlgItemText(dialog(), ID_FILENAME, name);
    setFocus(getDlgItem(dialog(), ID_FILENAME));
    headless::key(VK_RETURN);
    ASSERT_TRUE(run.settle());
  }
  OpenFileName ofn_;
  char file_[260];
  char title_[64];
};

TEST_F(FileDialogTest, ListsWhatTheFilterAllowsAndOpensDirectories) {
  ProgramRun run([&] { return getOpenFileName(&ofn_) ? 1 : 0; });
  EXPECT_EQ(text(dialog()), "Open");
  EXPECT_EQ(items(ID_FILES), (std::vector<std::string>{"a.txt", "b.TXT"}));
  EXPECT_EQ(items(ID_DIRS), (std::vector<std::string>{"[..]", "[sub]"}));
  EXPECT_EQ(label(), "D:\\DOCS\\");
  std::vector<std::string> drives = items(ID_DRIVES, true);
  // Other drives may be listed as well, so d: is looked for and the list is not compared as a
  // whole.
  EXPECT_NE(std::find(drives.begin(), drives.end(), "d:"), drives.end());
  EXPECT_EQ(items(ID_TYPES, true), (std::vector<std::string>{"Text", "All"}));
  // Another type of file.
  Wnd types = getDlgItem(dialog(), ID_TYPES);
  setFocus(types);
  // Moves the type from "Text" to "All", which must refill the file list at once.
  headless::key(VK_DOWN);
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(items(ID_FILES), (std::vector<std::string>{"a.txt", "b.TXT", "c.hlp", "d.doc"}));
  // A pattern typed in the name.
  typeName(run, "*.hlp");
  EXPECT_EQ(items(ID_FILES), (std::vector<std::string>{"c.hlp"}));
  // Into a directory by a double click.
  Rect dirs = headless::windowCells(getDlgItem(dialog(), ID_DIRS), true);
  // Row 0 of the list is [..], so one row down is [sub].
  headless::doubleClick(dirs.left + 2, dirs.top + 1);
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(label(), "D:\\DOCS\\sub\\");
  typeName(run, "*.txt");
  EXPECT_EQ(items(ID_FILES), (std::vector<std::string>{"e.txt"}));
  // Chosen by a double click on the file.
  Rect files = headless::windowCells(getDlgItem(dialog(), ID_FILES), true);
  // e.txt is the only entry, so the click goes to the first row.
  headless::doubleClick(files.left + 2, files.top);
  ASSERT_TRUE(run.settle());
  ASSERT_TRUE(run.finished());
  EXPECT_EQ(run.result(), 1);
  EXPECT_STREQ(file_, "D:\\DOCS\\sub\\e.txt");
  EXPECT_STREQ(title_, "e.txt");
  // Filter indexes count from 1: 2 is "All", chosen with Down. The patterns typed later did not
  // change it.
  EXPECT_EQ(ofn_.filterIndex, 2);
}

TEST_F(FileDialogTest, AMissingFileIsReportedAndTheDialogStays) {
  ProgramRun run([&] { return getOpenFileName(&ofn_) ? 1 : 0; });
  // Kept because the message box becomes the active window and `dialog()` would then return the
  // box.
  Wnd dlg = dialog();
  typeName(run, "zzz.txt");
  Wnd box = getActiveWindow();
  ASSERT_NE(box, dlg);
  EXPECT_NE(headless::screenText().find("File not found."), std::string::npos);
  // Enter dismisses the box only; the dialog must be active again and ready for another name.
  headless::key(VK_RETURN);
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(getActiveWindow(), dlg);
  typeName(run, "D:\\nowhere\\x.txt");
  EXPECT_NE(headless::screenText().find("Path does not exist."), std::string::npos);
  headless::key(VK_RETURN);
  ASSERT_TRUE(run.settle());
  headless::key(VK_ESCAPE);
  ASSERT_TRUE(run.settle());
  ASSERT_TRUE(run.finished());
  // Escape cancels, which the caller sees as a false result.
  EXPECT_EQ(run.result(), 0);
}

TEST_F(FileDialogTest, ATypedNameAndAPathThatDoesNotFit) {
  {
    ProgramRun run([&] { return getOpenFileName(&ofn_) ? 1 : 0; });
    typeName(run, "a.txt");
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(run.result(), 1);
    EXPECT_STREQ(file_, "D:\\DOCS\\a.txt");
  }
  // Six bytes cannot hold "D:\DOCS\a.txt", which needs 14 with its NUL. The call must fail and
  // leave the buffer empty, not cut the path short.
  char small[6] = "";
  ofn_.file = small;
  ofn_.fileSize = sizeof small;
  ProgramRun run([&] { return getOpenFileName(&ofn_) ? 1 : 0; });
  typeName(run, "a.txt");
  ASSERT_TRUE(run.finished());
  EXPECT_EQ(run.result(), 0);
  EXPECT_STREQ(small, "");
}

}  // namespace
