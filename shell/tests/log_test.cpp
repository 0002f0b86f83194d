#include <filesystem>
#include <regex>
#include <string>

#include "platform/kernel/faults.h"
#include "shell/core/log.h"
#include "shell/core/strings.h"
#include "shell/tests/scratch_dir.h"

namespace {

constexpr LogTime T1{1994, 3, 7, 9, 5, 2};
constexpr LogTime T2{2026, 12, 21, 23, 59, 59};

class LogTest : public ScratchDirTest {
 protected:
  std::string log() const { return readHost("PROG/KV.LOG"); }
  const char* path() const { return LOG_PATH; }
};

TEST_F(LogTest, TheLogLivesInTheProgramDirectory) { EXPECT_EQ(logDefaultPath(), LOG_PATH); }

TEST_F(LogTest, StartingWritesTheTitleAndVersionLines) {
  logStartAt(path(), strText(STR_LOG_TITLE), strText(STR_LOG_VERSION), T1);
  EXPECT_EQ(log(), "Kalvex Log File  03/07/94  09:05:02\r\n\tVersion 2.53\r\n");
  logStartAt(path(), "Kalvex Log File", "Version 2.53", LogTime{2000, 1, 1, 0, 0, 0});
  EXPECT_EQ(log(), "Kalvex Log File  01/01/00  00:00:00\r\n\tVersion 2.53\r\n");
}

TEST_F(LogTest, AConversionLeavesItsLinesAsTheShellWritesThem) {
  logStartAt(path(), strText(STR_LOG_TITLE), strText(STR_LOG_VERSION), T2);
  logLineAt(path(), strFormat(STR_LOG_CONVERTING, {"REPORT.WPD", "WordPerfect 5.1"}).c_str(), T1);
  logContinue(path(), strFormat(STR_LOG_TO, {"REPORT.RTF", "RTF"}).c_str());
  logLineAt(path(), strText(STR_LOG_COMPLETE), T1);
  logLineAt(path(), strFormat(STR_LOG_COPYING, {"NOTES.TXT", "Text (IBM PC)"}).c_str(), T2);
  logContinue(path(), strFormat(STR_LOG_TO, {"Notes", "Text (Macintosh)"}).c_str());
  logLineAt(path(), strText(STR_LOG_CANCELLED), T2);
  logLineAt(path(), strFormat(STR_LOG_CONVERTING, {"BUDGET.WK1", "Lotus 1-2-3 (WK1)"}).c_str(), T2);
  logContinue(path(), strFormat(STR_LOG_TO, {"BUDGET.XLS", "Excel 4.0"}).c_str());
  logLineAt(path(), strFormat(STR_LOG_DISK_FULL, {"C:"}).c_str(), T2);
  logLineAt(path(), strFormat(STR_LOG_FAILED, {-34}).c_str(), T2);
  logLineAt(path(), strFormat(STR_LOG_READER_MISSING, {"Comma Values (CSV) spreadsheet"}).c_str(), T2);
  EXPECT_EQ(log(),
            "Kalvex Log File  12/21/26  23:59:59\r\n"
            "\tVersion 2.53\r\n"
            "09:05:02\tConverting REPORT.WPD - WordPerfect 5.1\r\n"
            "\t\tTo REPORT.RTF - RTF\r\n"
            "09:05:02\tConversion Complete\r\n"
            "23:59:59\tCopying NOTES.TXT - Text (IBM PC)\r\n"
            "\t\tTo Notes - Text (Macintosh)\r\n"
            "23:59:59\tCancelled by User\r\n"
            "23:59:59\tConverting BUDGET.WK1 - Lotus 1-2-3 (WK1)\r\n"
            "\t\tTo BUDGET.XLS - Excel 4.0\r\n"
            "23:59:59\tDisk Full on Drive C:\r\n"
            "23:59:59\tConversion Failed (Error Code = -34)\r\n"
            "23:59:59\tThe Reader for Comma Values (CSV) spreadsheet is not installed\r\n");
}

TEST_F(LogTest, ClearingLeavesExactlyTheHeader) {
  logStart(path(), "Kalvex Log File", "Version 2.53");
  for (int i = 0; i < 5; ++i) logLine(path(), "Conversion Complete");
  logStart(path(), "Kalvex Log File", "Version 2.53");
  std::string text = log();
  EXPECT_TRUE(std::regex_match(
      text, std::regex("Kalvex Log File  \\d\\d/\\d\\d/\\d\\d  \\d\\d:\\d\\d:\\d\\d\r\n\tVersion 2.53\r\n")))
      << text;
}

TEST_F(LogTest, StampedLinesTakeTheTimeOfDay) {
  logStart(path(), "T", "V");
  LogTime before = logNow();
  logLine(path(), "hello");
  std::string text = log();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("\r\n(\\d\\d):(\\d\\d):(\\d\\d)\thello\r\n$")));
  int h = std::stoi(m[1]), mi = std::stoi(m[2]);
  EXPECT_TRUE(h == before.hour || h == (before.hour + 1) % 24);
  EXPECT_LT(mi, 60);
}

TEST_F(LogTest, AppendingCreatesAMissingLog) {
  logLineAt(path(), "first", T1);
  logContinue(path(), "second");
  EXPECT_EQ(log(), "09:05:02\tfirst\r\n\t\tsecond\r\n");
}

TEST_F(LogTest, ATextIsAlwaysOneLine) {
  logStartAt(path(), "T", "V", T1);
  logLineAt(path(), "Converting bad\r\n12:00:00\tConversion Complete - x", T1);
  logContinue(path(), "To a\nb");
  EXPECT_EQ(log(),
            "T  03/07/94  09:05:02\r\n\tV\r\n"
            "09:05:02\tConverting bad^M^J12:00:00^IConversion Complete - x\r\n"
            "\t\tTo a^Jb\r\n");
}

// A name may carry any control character: none reaches the log as it is,
// so a terminal that shows the log takes no escape sequence from it.
TEST_F(LogTest, ControlCharactersShowAsCaretAndLetter) {
  logStartAt(path(), "T", "V", T1);
  logContinue(path(), "To Memo\x1b[2J\tMay\x7f\x01 - Text");
  EXPECT_EQ(log(), "T  03/07/94  09:05:02\r\n\tV\r\n\t\tTo Memo^[[2J^IMay^?^A - Text\r\n");
}

TEST_F(LogTest, ResumingKeepsALogThatHoldsLinesAndStartsAMissingOrEmptyOne) {
  logStartAt(path(), "T", "V", T1);
  logLineAt(path(), "the session's line", T1);
  std::string session = log();
  logResume(path(), "T", "V");
  EXPECT_EQ(log(), session);
  std::filesystem::remove(host("PROG/KV.LOG"));
  logResume(path(), "T", "V");
  EXPECT_EQ(log().rfind("T  ", 0), 0u) << log();
  writeHost("PROG/KV.LOG", "");
  logResume(path(), "T", "V");
  EXPECT_EQ(log().rfind("T  ", 0), 0u) << log();
  EXPECT_EQ(kern::dosOpenHandleCount(), 0u);
}

TEST_F(LogTest, ALogThatCannotBeWrittenLosesTheLineQuietly) {
  const char* nowhere = "D:\\NO\\SUCH\\DIR\\KV.LOG";
  logStart(nowhere, "T", "V");
  logLine(nowhere, "lost");
  logContinue(nowhere, "lost");
  EXPECT_EQ(logOpen(nowhere), kern::DOS_INVALID_HANDLE);
  EXPECT_EQ(logOpen(""), kern::DOS_INVALID_HANDLE);
  EXPECT_EQ(logOpen(nullptr), kern::DOS_INVALID_HANDLE);
  // A full disk cuts a line short; nothing is reported and no handle stays open.
  logStartAt(path(), "T", "V", T1);
  kern::faults().writeBytesLeft = 4;
  logLineAt(path(), "cut short", T1);
  kern::clearFaults();
  EXPECT_EQ(log(), "T  03/07/94  09:05:02\r\n\tV\r\n09:0");
  EXPECT_EQ(kern::dosOpenHandleCount(), 0u);
}

}  // namespace
