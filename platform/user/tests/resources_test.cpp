// Resources by name and number; the cursor and the beep.
#include <cstring>

#include "user_fixture.h"

using namespace usr;

namespace {

using ResourcesTest = UserTest;

// Numbers need not be consecutive, and the blanks around the texts are part of them.
constexpr StringResource STRINGS[] = {{10001, "Conversion "}, {10110, " of "}, {16010, "Cannot Delete Files"}};
constexpr DialogItem ITEMS[] = {defPushButton("OK", IDOK, 4, 8, 32, 8)};
constexpr DialogTemplate BY_NUMBER{
    WS_POPUP | WS_VISIBLE, 0, 0, 60, 24, "Numbered", nullptr, nullptr, nullptr, 0, ITEMS};

TEST_F(ResourcesTest, StringsByNumber) {
  registerStrings(STRINGS);
  char buf[32];
  // The result is the length without the closing zero.
  EXPECT_EQ(loadString(10110, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, " of ");
  // Cut to the buffer, always ended.
  char small[7];
  // Seven bytes hold six characters and the closing zero, so the text stops after "Cannot".
  EXPECT_EQ(loadString(16010, small, sizeof small), 6);
  EXPECT_STREQ(small, "Cannot");
  EXPECT_EQ(loadString(12345, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  // With no room at all the answer is 0, even for a string that exists.
  EXPECT_EQ(loadString(10001, buf, 0), 0);
  // A later table replaces a string it names again.
  const StringResource again[] = {{10001, "Copy "}};
  registerStrings(again);
  loadString(10001, buf, sizeof buf);
  EXPECT_STREQ(buf, "Copy ");
}

TEST_F(ResourcesTest, TemplatesByNameAndByNumber) {
  registerDialog(101, BY_NUMBER);
  registerDialog("KvwMain", BY_NUMBER);
  // The very same address comes back, so a template is not copied and must live as long as it is
  // registered. One template may stand under several keys.
  EXPECT_EQ(findDialog(101), &BY_NUMBER);
  EXPECT_EQ(findDialog("KVWMAIN"), &BY_NUMBER);
  EXPECT_EQ(findDialog(102), nullptr);
  EXPECT_EQ(findDialog("101"), nullptr);  // a name is not a number
  Wnd d = createDialog(101, 0, [](Wnd, unsigned msg, WParam, LParam) -> LResult { return msg == WM_INITDIALOG; });
  ASSERT_NE(d, 0);
  EXPECT_EQ(text(d), "Numbered");
  // Clears what was registered by number, so the lookup that worked above now fails.
  clearResources();
  EXPECT_EQ(findDialog(101), nullptr);
}

TEST_F(ResourcesTest, HourglassAndBeep) {
  EXPECT_FALSE(headless::waitCursorShown());
  // setCursor returns the cursor it replaces. Keeping that lets the caller put it back, which is
  // what ends the hourglass.
  Cursor old = setCursor(loadCursor(IDC_WAIT));
  EXPECT_EQ(old, loadCursor(IDC_ARROW));
  EXPECT_TRUE(headless::waitCursorShown());
  setCursor(old);
  EXPECT_FALSE(headless::waitCursorShown());
  int beeps = headless::beepCount();
  EXPECT_TRUE(messageBeep(MB_ICONHAND));
  EXPECT_EQ(headless::beepCount(), beeps + 1);
}

}  // namespace
