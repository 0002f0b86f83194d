// Message boxes: their buttons, keys, pictures and owners.
#include <string>

#include "user_fixture.h"

using namespace usr;

namespace {

using MessageBoxTest = UserTest;

// Each case presses its keys in order and expects the box to stay open until the last one. The
// focus starts on the first button: two Tabs go from Yes past No to Cancel, and MB_DEFBUTTON2
// makes Return answer No.
TEST_F(MessageBoxTest, ButtonsAndKeys) {
  struct Case {
    unsigned type;
    std::vector<unsigned> keys;
    int result;
  };
  const Case cases[] = {
      {MB_OK, {VK_RETURN}, IDOK},
      {MB_OK, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_YESNO, {'N'}, IDNO},
      {MB_YESNO, {VK_ESCAPE, 'Y'}, IDYES},  // Escape alone does nothing: there is no Cancel
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNOCANCEL, {VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_ABORTRETRYIGNORE, {'R'}, IDRETRY},
      {MB_RETRYCANCEL, {VK_RIGHT, VK_SPACE}, IDCANCEL},
  };
  Wnd owner = makeWindow();
  for (const Case& c : cases) {
    // messageBox returns only when the box closes, so it runs inside a ProgramRun while the test
    // supplies the keys.
    ProgramRun run([&] { return messageBox(owner, "Question?", "Box", c.type); });
    // The owner is disabled for as long as the box is up, and must be enabled and active again
    // afterwards.
    EXPECT_FALSE(isWindowEnabled(owner));
    for (unsigned k : c.keys) {
      // Checked before each key, so a box that closes too early fails here.
      EXPECT_FALSE(run.finished()) << c.type;
      headless::key(k);
      ASSERT_TRUE(run.settle());
    }
    ASSERT_TRUE(run.finished()) << c.type;
    EXPECT_EQ(run.result(), c.result) << c.type;
    EXPECT_TRUE(isWindowEnabled(owner));
    EXPECT_EQ(getActiveWindow(), owner);
  }
}

TEST_F(MessageBoxTest, PicturesCaptionAndWrapping) {
  struct Case {
    unsigned icon;
    const char* glyphs;
  };
  const Case cases[] = {
      {MB_ICONHAND, "(X)"}, {MB_ICONQUESTION, "(?)"}, {MB_ICONEXCLAMATION, "(!)"}, {MB_ICONASTERISK, "(i)"}};
  for (const Case& c : cases) {
    ProgramRun run([&] { return messageBox(0, "Text", "Caption", MB_OK | c.icon); });
    EXPECT_NE(headless::screenText().find(c.glyphs), std::string::npos) << c.glyphs;
    headless::key(VK_RETURN);
    ASSERT_TRUE(run.settle());
  }
  std::string longText(200, 'w');
  // Every tenth character becomes a blank, giving twenty words of nine letters that can only fit
  // by wrapping.
  for (size_t i = 9; i < longText.size(); i += 10) longText[i] = ' ';
  ProgramRun run([&] { return messageBox(0, longText.c_str(), nullptr, MB_OK); });
  Wnd box = getActiveWindow();
  // A null caption is shown as "Error".
  EXPECT_EQ(text(box), "Error");
  Rect r = headless::windowCells(box);
  EXPECT_LE(r.width(), cols_);
  EXPECT_GE(r.left, 0);
  EXPECT_NE(headless::screenText().find("wwwwwwwww wwwwwwwww"), std::string::npos);
  headless::key(VK_RETURN);
  ASSERT_TRUE(run.settle());
  EXPECT_TRUE(run.finished());
}

}  // namespace
