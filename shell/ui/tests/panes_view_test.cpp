// The panes' small routines: the free-space text, path shortening, and the
// texts and captions of the error boxes.
#include <gtest/gtest.h>

#include <string>

#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "shell/convert/cnv_codes.h"
#include "shell/ui/msgbox.h"
#include "shell/ui/panes_view.h"

using namespace usr;

namespace {

struct Space {
  // Signed, so that a row can pass -1, for which the expected text is empty; zero is a real amount
  // and reads "0B avail".
  int64_t bytes;
  const char* text;
};

class FreeSpaceTest : public ::testing::TestWithParam<Space> {};

TEST_P(FreeSpaceTest, ReadsAsAPersonWouldSayIt) { EXPECT_EQ(freeSpaceText(GetParam().bytes), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, FreeSpaceTest,
                         ::testing::Values(Space{-1, ""}, Space{0, "0B avail"}, Space{1023, "1023B avail"},
                                           Space{1024, "1KB avail"}, Space{1047000, "1022KB avail"},
                                           Space{1048575, "1023KB avail"}, Space{1048576, "1.0MB avail"},
                                           Space{1572864, "1.5MB avail"}, Space{1457664, "1.3MB avail"},
                                           Space{2147483647, "2047.9MB avail"}));

struct Shorten {
  int cells;  // the window's width
  const char* text;
  const char* shown;
};

// Each row gets its own headless screen, because the shortening measures against a real window.
class ShortenPathTest : public ::testing::TestWithParam<Shorten> {
 protected:
  void SetUp() override { headless::start(80, 25); }
  void TearDown() override { usr::shutdown(); }
};

TEST_P(ShortenPathTest, DropsLeadingDirectoriesUntilItFits) {
  // The width is given in whole cells, so a row's number is the count of characters that fit.
  Wnd w = createWindow("static", "", WS_POPUP | WS_VISIBLE, 0, 0, GetParam().cells * CELL_WIDTH, CELL_HEIGHT, 0, 0);
  ASSERT_NE(w, 0);
  std::string t = GetParam().text;
  // The string is changed in place; the window only supplies the width.
  uiShortenPath(&t, w);
  EXPECT_EQ(t, GetParam().shown);
}

// The full path has 17 characters, so it survives at 17. At 16 dir1 gives way to dots, which makes
// exactly 16; at 12 dir2 goes too, leaving 11. At 10 even the file name is dropped. Text before
// the drive, such as "Directory: ", is kept and counts towards the width, and text without a
// backslash is left alone even when too wide.
INSTANTIATE_TEST_SUITE_P(Table, ShortenPathTest,
                         ::testing::Values(Shorten{40, "c:\\dir1\\dir2\\file", "c:\\dir1\\dir2\\file"},
                                           Shorten{17, "c:\\dir1\\dir2\\file", "c:\\dir1\\dir2\\file"},
                                           Shorten{16, "c:\\dir1\\dir2\\file", "c:\\...\\dir2\\file"},
                                           Shorten{12, "c:\\dir1\\dir2\\file", "c:\\...\\file"},
                                           Shorten{10, "c:\\dir1\\dir2\\file", "c:\\..."},
                                           // Too narrow even for the shortest form: that form stays.
                                           Shorten{3, "c:\\dir1\\dir2\\file", "c:\\..."},
                                           Shorten{3, "c:\\...\\file", "c:\\..."},
                                           Shorten{21, "Directory: c:\\letters\\1994\\may", "Directory: c:\\...\\may"},
                                           Shorten{2, "nobackslash", "nobackslash"}));

TEST(FitTextTest, CutsAndEndsWithDots) {
  headless::start(80, 25);
  Dc dc = getDC(0);
  EXPECT_EQ(uiFitText(dc, "report.wpd", 10 * CELL_WIDTH), "report.wpd");
  // The three dots count within the ten cells, so seven characters of the name remain, the blank
  // included.
  EXPECT_EQ(uiFitText(dc, "a very long name.txt", 10 * CELL_WIDTH), "a very ...");
  releaseDC(0, dc);
  usr::shutdown();
}

struct ResultBox {
  int code;
  const char* caption;
  const char* text;
};

class ConversionErrorTest : public ::testing::TestWithParam<ResultBox> {};

TEST_P(ConversionErrorTest, TakesItsTextsFromTheStringTable) {
  EXPECT_EQ(msgConversionCaption(GetParam().code), GetParam().caption);
  EXPECT_EQ(cnvResultText(static_cast<ResultCode>(GetParam().code)), GetParam().text);
}

// Codes -9001 and -9002 are captioned as -1 and -2, while -1002 keeps its number and has it put
// into the general message. Positive codes have texts as well.
INSTANTIATE_TEST_SUITE_P(
    Table, ConversionErrorTest,
    ::testing::Values(
        ResultBox{-34, "Error (-34)", "Sorry, the disk is full."},
        ResultBox{-9001, "Error (-1)", "Mac Disk Read Error."}, ResultBox{-9002, "Error (-2)", "Mac Disk Write Error."},
        ResultBox{-1002, "Error (-1002)", "An internal error (code = -1002) has occurred, Please contact Tessvan."},
        ResultBox{33, "Error (33)",
                  "Unable to create OLE file.  Destination drive may be full or write protected.  Please try a "
                  "different destination drive."}));

}  // namespace
