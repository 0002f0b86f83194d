#include <string>
#include <vector>

#include "shell/core/log_view.h"
#include "shell/tests/scratch_dir.h"

namespace {

class LogViewTest : public ScratchDirTest {
 protected:
  void TearDown() override {
    logViewClose(&v);
    ScratchDirTest::TearDown();
  }
  // A log of n lines "line 0" ... with CR LF ends, each padded to width.
  void writeLines(int n, int width = 0) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      std::string line = "line " + std::to_string(i);
      if (static_cast<int>(line.size()) < width) line += std::string(width - line.size(), '.');
      lines.push_back(line);
      text += line + "\r\n";
    }
    writeHost("PROG/KV.LOG", text);
  }
  std::vector<std::string> expectedPage(int top, int pageLines) {
    std::vector<std::string> out;
    for (int i = top; i < top + pageLines && i < static_cast<int>(lines.size()); ++i)
      out.push_back(lines[i].substr(0, LOG_VIEW_LINE_CHARS));
    return out;
  }
  LogView v;
  std::vector<std::string> lines;
};

TEST_F(LogViewTest, ALogShorterThanAPageDoesNotScroll) {
  writeLines(3);
  ASSERT_TRUE(logViewOpen(&v, LOG_PATH, 10));
  EXPECT_EQ(v.lineCount, 3);
  EXPECT_FALSE(logViewLineDown(&v));
  EXPECT_FALSE(logViewPageDown(&v));
  EXPECT_FALSE(logViewEnd(&v));
  EXPECT_EQ(v.topLine, 0);
  EXPECT_EQ(logViewScrollPos(&v), 0);
  EXPECT_EQ(logViewPage(&v), expectedPage(0, 10));
  // The thumb asks for a line before the first: the view stays at the top.
  EXPECT_LT(logViewThumbLine(&v, 100), 0);
  EXPECT_FALSE(logViewGoto(&v, logViewThumbLine(&v, 100)));
  EXPECT_EQ(v.topLine, 0);
}

TEST_F(LogViewTest, MovesKeepTheTopLineAndItsOffsetTogether) {
  writeLines(30, 100);  // 3,060 bytes: the buffer refills both ways
  ASSERT_TRUE(logViewOpen(&v, LOG_PATH, 10));
  EXPECT_EQ(v.lineCount, 30);
  struct Step {
    const char* what;
    bool (*move)(LogView*);
    int top;
  };
  const Step steps[] = {
      {"page down", logViewPageDown, 10},
      {"line down", logViewLineDown, 11},
      {"page down", logViewPageDown, 20},  // the last page: 20 + 10 = 30
      {"line down at the end", logViewLineDown, 20},
      {"line up", logViewLineUp, 19},
      {"page up", logViewPageUp, 9},
      {"page up", logViewPageUp, 0},
      {"line up at the top", logViewLineUp, 0},
      {"end", logViewEnd, 20},
      {"home", logViewHome, 0},
  };
  for (const Step& s : steps) {
    s.move(&v);
    EXPECT_EQ(v.topLine, s.top) << s.what;
    EXPECT_EQ(logViewPage(&v), expectedPage(s.top, 10)) << s.what;
  }
  for (int target : {15, 3, 20, 0, 7}) {
    logViewGoto(&v, target);
    EXPECT_EQ(v.topLine, target);
    EXPECT_EQ(logViewPage(&v), expectedPage(target, 10));
  }
  logViewGoto(&v, 500);  // past the last page: as far as it goes
  EXPECT_EQ(v.topLine, 20);
}

TEST_F(LogViewTest, TheScrollBarFollowsTheTopLine) {
  writeLines(30);
  ASSERT_TRUE(logViewOpen(&v, LOG_PATH, 10));
  EXPECT_EQ(logViewThumbLine(&v, 50), 10);
  logViewGoto(&v, logViewThumbLine(&v, 50));
  EXPECT_EQ(v.topLine, 10);
  EXPECT_EQ(logViewScrollPos(&v), 50);
  logViewEnd(&v);
  EXPECT_EQ(logViewScrollPos(&v), 100);
}

TEST_F(LogViewTest, ALongLineIsCutAndTheNextStartsOnItsOwnRow) {
  std::string longLine(300, 'x');
  writeHost("PROG/KV.LOG", "short\r\n" + longLine + "\r\nafter\r\n\r\nend");
  ASSERT_TRUE(logViewOpen(&v, LOG_PATH, 10));
  EXPECT_EQ(v.lineCount, 5);
  EXPECT_EQ(logViewPage(&v), (std::vector<std::string>{"short", std::string(127, 'x'), "after", "", "end"}));
  logViewClose(&v);
  ASSERT_TRUE(logViewOpen(&v, LOG_PATH, 2));
  logViewLineDown(&v);
  logViewLineDown(&v);
  EXPECT_EQ(logViewPage(&v), (std::vector<std::string>{"after", ""}));
  logViewLineUp(&v);
  EXPECT_EQ(logViewPage(&v)[0], std::string(127, 'x'));
}

TEST_F(LogViewTest, OpeningAgainCountsTheSameLines) {
  writeLines(12);
  ASSERT_TRUE(logViewOpen(&v, LOG_PATH, 5));
  int32_t first = v.lineCount;
  logViewEnd(&v);
  logViewClose(&v);
  ASSERT_TRUE(logViewOpen(&v, LOG_PATH, 5));
  EXPECT_EQ(v.lineCount, first);
  EXPECT_EQ(v.topLine, 0);
}

TEST_F(LogViewTest, ANulByteEndsALineAndAnUnopenableLogIsEmpty) {
  writeHost("PROG/KV.LOG", std::string("one\0two\r\nthree", 14));
  ASSERT_TRUE(logViewOpen(&v, LOG_PATH, 5));
  EXPECT_EQ(logViewPage(&v), (std::vector<std::string>{"one", "two", "three"}));
  logViewClose(&v);

  EXPECT_FALSE(logViewOpen(&v, "D:\\PROG\\NONE.LOG", 5));
  EXPECT_EQ(v.lineCount, 0);
  EXPECT_TRUE(logViewPage(&v).empty());
  EXPECT_FALSE(logViewLineDown(&v));
  EXPECT_FALSE(logViewEnd(&v));
  EXPECT_FALSE(logViewGoto(&v, 3));
}

}  // namespace
