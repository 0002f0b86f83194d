// Whole runs of the queue: Copy pressed in the main window, the steps, the
// naming dialogs and the conflicts the File Control choices resolve, the
// errors, Copy As Is, and results on a Macintosh disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/dosfile.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_entry.h"
#include "shell/formats/format_table.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"
#include "shell/ui/name_dlgs.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/set_formats_dlg.h"
#include "shell/ui/tests/queue_fixture.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

const std::string WP6 = "wp6/testWordPerfect_6_61.wpd";

TEST_F(QueueTest, ATextFileThroughSetFormatsToRtf) {
  writeWholeFile(pc("src/letter.txt"), "Dear Ann,\r\nThanks.\r\n");
  startAndCopy({"letter.txt"});
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  Wnd sources = getDlgItem(dlg, IDC_SX_LEFT_LIST), dests = getDlgItem(dlg, IDC_SX_RIGHT_LIST);
  EXPECT_EQ(formatList(sources), (std::vector<std::string>{"As Is (Binary)", "Text (IBM PC)", "Text (Windows ANSI)"}));
  clickFormat(sources, "Text (IBM PC)");
  clickFormat(dests, "RTF");
  press(VK_RETURN);
  EXPECT_FALSE(isWindow(dlg));
  EXPECT_EQ(readWholeFile(pc("dst/LETTER.RTF")), "Dear Ann,\r\nThanks.\r\n");
  EXPECT_EQ(logEvents(), (std::vector<std::string>{"Converting letter.txt - Text (IBM PC)", "  To LETTER.RTF - RTF",
                                                   "Conversion Complete"}));
  EXPECT_TRUE(isWindowEnabled(main()));
  EXPECT_EQ(shellState().selectedCount, 0);
  EXPECT_TRUE(sourceSelection().empty());
  // The destination's list shows the result.
  EXPECT_TRUE(screenHas("LETTER.RTF"));
}

// A host name longer than a pane item held once is listed, shown with its
// start and its end, and converted to a DOS name made from the whole of it.
TEST_F(QueueTest, AFileWithALongHostNameIsListedAndConverted) {
  const std::string name = "Quarterly report of the water department, 1996.txt";
  writeWholeFile(pc("src/" + name), "Dear Ann,\r\nThanks.\r\n");
  writeWholeFile(pc("src/" + name + ".bak"), "the one before\r\n");
  settings("src", "dst", FILECTL_PROMPT_NAME);
  start();
  std::string shown = headless::screenTextOf(headless::windowCells(getDlgItem(main(), paneSourceSide().fileList)));
  EXPECT_NE(shown.find("Quarterly"), std::string::npos) << shown;
  EXPECT_NE(shown.find("1996.txt"), std::string::npos) << shown;
  EXPECT_NE(shown.find("...1996.txt.bak"), std::string::npos) << shown;
  select({name});
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "Set Formats");
  clickFormat(getDlgItem(dlg, IDC_SX_LEFT_LIST), "Text (IBM PC)");
  clickFormat(getDlgItem(dlg, IDC_SX_RIGHT_LIST), "RTF");
  press(VK_RETURN);
  dlg = front();
  ASSERT_EQ(text(dlg), "New File Name");
  EXPECT_EQ(itemText(dlg, IDC_NN_NEW_NAME), "QUARTERL.RTF");
  std::string old = itemText(dlg, IDC_NN_OLD_NAME);
  EXPECT_EQ(old.rfind("Quarterly", 0), 0u) << old;
  EXPECT_EQ(old.substr(old.size() - 8), "1996.txt") << old;
  press(VK_RETURN);
  EXPECT_EQ(readWholeFile(pc("dst/QUARTERL.RTF")), "Dear Ann,\r\nThanks.\r\n");
  EXPECT_EQ(logEvents(), logFile(name, "Text (IBM PC)", "QUARTERL.RTF", "RTF"));
}

class NamingTest : public QueueTest {
 protected:
  // A WordPerfect file to convert to Word for Windows 2.0 without asking.
  void startWith(uint16_t fileControl) {
    copyCorpus(WP6, pc("src/report.wpd"));
    settings("src", "dst", fileControl);
    start();
    prefer(FMT_KIND_WP, FMT_ID_WORD_WIN_2);
    select({"report.wpd"});
  }
  std::string result(const std::string& name) const { return readWholeFile(pc("dst/" + name)); }
  static bool converted(const std::string& text) {
    return text.find("Sluwe Sjaantje sloeg de slome slager") != std::string::npos;
  }
};

TEST_F(NamingTest, PromptAsksForEveryNameAndRefusesWhatNoDosNameHolds) {
  startWith(FILECTL_PROMPT_NAME);
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "New File Name");
  EXPECT_EQ(itemText(dlg, IDC_NN_OLD_NAME), "report.wpd");
  EXPECT_EQ(itemText(dlg, IDC_NN_NEW_NAME), "REPORT.DOC");
  EXPECT_EQ(itemText(dlg, IDC_NN_DIRECTORY), "d:\\dst");
  // The whole name is selected: typing replaces it.
  type("memo.d");
  int beeps = headless::beepCount();
  type("*");  // no DOS name character: refused, the name stays
  EXPECT_GT(headless::beepCount(), beeps);
  EXPECT_EQ(itemText(dlg, IDC_NN_NEW_NAME), "MEMO.D");
  type("oc");
  press(VK_RETURN);
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"MEMO.DOC"});
  EXPECT_TRUE(converted(result("MEMO.DOC")));
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "MEMO.DOC", "Word for Windows 2.0"));
}

// A new DOS name is written in upper case, and shows so while it is typed.
TEST_F(NamingTest, ATypedNameShowsAsItIsWritten) {
  startWith(FILECTL_PROMPT_NAME);
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "New File Name");
  type("bud_1996.doc");
  EXPECT_EQ(itemText(dlg, IDC_NN_NEW_NAME), "BUD_1996.DOC");
  EXPECT_TRUE(screenHas("BUD_1996.DOC")) << headless::screenText();
  EXPECT_FALSE(screenHas("bud_1996")) << headless::screenText();
  press(VK_RETURN);
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"BUD_1996.DOC"});
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "BUD_1996.DOC", "Word for Windows 2.0"));
}

// A listed destination file of the result's name that another program
// deleted: the list is read again and the user told; the result is written.
TEST_F(NamingTest, AListedResultNameThatWentAwayIsSaidAndTheResultWritten) {
  writeWholeFile(pc("dst/REPORT.DOC"), "the old one\r\n");
  startWith(0);
  ASSERT_TRUE(screenHas("REPORT.DOC"));
  std::filesystem::remove(pc("dst/REPORT.DOC"));  // by another program
  copy();
  ASSERT_EQ(text(front()), "File Not Found");
  EXPECT_TRUE(screenHas("REPORT.DOC is no longer in the destination directory")) << headless::screenText();
  press(VK_RETURN);
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"REPORT.DOC"});
  EXPECT_TRUE(converted(result("REPORT.DOC")));
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "REPORT.DOC", "Word for Windows 2.0"));
}

TEST_F(NamingTest, CancelInNewFileNameEndsTheRun) {
  startWith(FILECTL_PROMPT_NAME);
  copy();
  ASSERT_EQ(text(front()), "New File Name");
  press(VK_ESCAPE);
  EXPECT_EQ(front(), main());
  EXPECT_TRUE(dirNames("dst").empty());
  EXPECT_TRUE(logEvents().empty());
  EXPECT_TRUE(sourceSelection().empty());
}

TEST_F(NamingTest, NotifyAsksBeforeReplacing) {
  writeWholeFile(pc("dst/REPORT.DOC"), "old report\r\n");
  startWith(FILECTL_NOTIFY_CONFLICT);
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "File Already Exists");
  EXPECT_EQ(itemText(dlg, IDC_OW_REPLACE_PATH), "d:\\dst\\REPORT.DOC");
  EXPECT_NE(itemText(dlg, IDC_OW_REPLACE_DETAIL).find("12 bytes"), std::string::npos)
      << itemText(dlg, IDC_OW_REPLACE_DETAIL);
  // A conversion does not show the source beside the file it replaces.
  EXPECT_FALSE(isWindowVisible(getDlgItem(dlg, IDC_OW_WITH_PATH)));
  EXPECT_EQ(getFocus(), getDlgItem(dlg, IDNO));
  press('Y', MOD_ALT);
  EXPECT_EQ(front(), main());
  EXPECT_TRUE(converted(result("REPORT.DOC")));
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"REPORT.DOC"});
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "REPORT.DOC", "Word for Windows 2.0"));
}

TEST_F(NamingTest, NoInFileAlreadyExistsAsksForAnotherName) {
  writeWholeFile(pc("dst/REPORT.DOC"), "old report\r\n");
  startWith(FILECTL_NOTIFY_CONFLICT);
  copy();
  ASSERT_EQ(text(front()), "File Already Exists");
  press(VK_RETURN);  // No is the default
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "New File Name");
  type("second.doc");
  press(VK_RETURN);
  EXPECT_EQ(result("REPORT.DOC"), "old report\r\n");
  EXPECT_TRUE(converted(result("SECOND.DOC")));
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "SECOND.DOC", "Word for Windows 2.0"));
}

TEST_F(NamingTest, CancelInFileAlreadyExistsEndsTheRun) {
  writeWholeFile(pc("dst/REPORT.DOC"), "old report\r\n");
  startWith(FILECTL_NOTIFY_CONFLICT);
  copy();
  ASSERT_EQ(text(front()), "File Already Exists");
  press(VK_ESCAPE);
  EXPECT_EQ(front(), main());
  EXPECT_EQ(result("REPORT.DOC"), "old report\r\n");
  EXPECT_TRUE(logEvents().empty());
  EXPECT_TRUE(sourceSelection().empty());
}

TEST_F(NamingTest, OkToOverwriteReplacesWithoutAsking) {
  writeWholeFile(pc("dst/REPORT.DOC"), "old report\r\n");
  startWith(FILECTL_OK_OVERWRITE);
  copy();
  EXPECT_EQ(front(), main());
  EXPECT_TRUE(converted(result("REPORT.DOC")));
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "REPORT.DOC", "Word for Windows 2.0"));
}

TEST_F(NamingTest, WithoutAChoiceTheCounterFindsAFreeName) {
  writeWholeFile(pc("dst/REPORT.DOC"), "old report\r\n");
  writeWholeFile(pc("dst/REPORT1.DOC"), "older report\r\n");
  startWith(0);
  copy();
  EXPECT_EQ(front(), main());
  EXPECT_EQ(result("REPORT.DOC"), "old report\r\n");
  EXPECT_EQ(result("REPORT1.DOC"), "older report\r\n");
  EXPECT_TRUE(converted(result("REPORT2.DOC")));
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "REPORT2.DOC", "Word for Windows 2.0"));
}

TEST_F(NamingTest, PastTheCounterLimitFileAlreadyExistsAsks) {
  // REPORT.DOC, REPORT1.DOC ... REPOR999.DOC, REP1000.DOC: every name the
  // counter makes up to 1000 is taken.
  writeWholeFile(pc("dst/REPORT.DOC"), "0");
  for (int n = 1; n <= 1000; ++n) {
    std::string digits = std::to_string(n);
    writeWholeFile(pc("dst/" + std::string("REPORT").substr(0, 8 - digits.size()) + digits + ".DOC"), digits);
  }
  startWith(0);
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "File Already Exists");
  EXPECT_EQ(shellState().nameCounter, 1000);
  EXPECT_EQ(itemText(dlg, IDC_OW_REPLACE_PATH), "d:\\dst\\REPO1000.DOC");
  press('Y', MOD_ALT);
  EXPECT_TRUE(converted(result("REPO1000.DOC")));
  EXPECT_EQ(result("REPOR999.DOC"), "999");
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "REPO1000.DOC", "Word for Windows 2.0"));
}

TEST_F(NamingTest, AReadOnlyResultIsNotReplacedTheUserNamesAnother) {
  writeWholeFile(pc("dst/REPORT.DOC"), "keep me\r\n");
  fs::permissions(pc("dst/REPORT.DOC"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  startWith(FILECTL_OK_OVERWRITE);
  copy();
  Wnd box = front();
  EXPECT_EQ(text(box), "Cannot Overwrite File");
  EXPECT_TRUE(screenHas("The destination file is currently in use or marked as"));
  press(VK_RETURN);
  ASSERT_EQ(text(front()), "New File Name");
  type("fresh.doc");
  press(VK_RETURN);
  EXPECT_EQ(result("REPORT.DOC"), "keep me\r\n");
  EXPECT_TRUE(converted(result("FRESH.DOC")));
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "FRESH.DOC", "Word for Windows 2.0"));
  fs::permissions(pc("dst/REPORT.DOC"), fs::perms::owner_all);
}

TEST_F(NamingTest, AResultOpenElsewhereIsNotReplaced) {
  writeWholeFile(pc("dst/REPORT.DOC"), "in use\r\n");
  kern::DosHandle held = kern::dosOpen("D:\\dst\\REPORT.DOC", kern::DOS_OPEN_READWRITE | kern::DOS_SHARE_EXCLUSIVE);
  ASSERT_NE(held, kern::DOS_INVALID_HANDLE);
  startWith(FILECTL_OK_OVERWRITE);
  copy();
  EXPECT_EQ(text(front()), "Cannot Overwrite File");
  press(VK_RETURN);
  ASSERT_EQ(text(front()), "New File Name");
  press(VK_ESCAPE);
  kern::dosClose(held);
  EXPECT_EQ(result("REPORT.DOC"), "in use\r\n");
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"REPORT.DOC"});
  EXPECT_TRUE(logEvents().empty());
}

TEST_F(NamingTest, ADirectoryOfTheResultsNameFailsTheOpenTest) {
  fs::create_directories(pc("dst/REPORT.DOC"));
  startWith(FILECTL_NOTIFY_CONFLICT);
  copy();
  EXPECT_EQ(text(front()), "Cannot Overwrite File");
  press(VK_RETURN);
  ASSERT_EQ(text(front()), "New File Name");
  type("other.doc");
  press(VK_RETURN);
  EXPECT_TRUE(converted(result("OTHER.DOC")));
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "OTHER.DOC", "Word for Windows 2.0"));
}

class ErrorsTest : public QueueTest {
 protected:
  void startWith(uint16_t fileControl) {
    writeWholeFile(pc("src/a.wmf"), wmfScript("p50"));
    writeWholeFile(pc("src/b.wmf"), wmfScript("p20 x-34"));
    writeWholeFile(pc("src/c.wmf"), wmfScript("p50"));
    settings("src", "dst", fileControl);
    start();
    prefer(FMT_KIND_GR, FMT_ID_WPG);
    press('S', MOD_ALT);
    copy();
  }
};

TEST_F(ErrorsTest, StopOnErrorsShowsTheErrorAndEndsTheRunAfterTheFile) {
  startWith(FILECTL_STOP_ON_ERRORS);
  Wnd box = front();
  EXPECT_EQ(text(box), "Error (-34)");
  EXPECT_TRUE(screenHas("Sorry, the disk is full."));
  press(VK_RETURN);
  EXPECT_EQ(front(), main());
  // The failed file left nothing, half-written or whole.
  EXPECT_EQ(dirNames("dst"), std::vector<std::string>{"A.WPG"});
  EXPECT_EQ(sourceSelection(), std::vector<std::string>{"c.wmf"});
  EXPECT_EQ(logEvents(),
            (std::vector<std::string>{"Converting a.wmf - Windows Metafile", "  To A.WPG - WordPerfect Graphics",
                                      "Conversion Complete", "Converting b.wmf - Windows Metafile",
                                      "  To B.WPG - WordPerfect Graphics", "Conversion Failed (Error Code = -34)"}));
  // The run is over: a next run starts afresh.
  EXPECT_FALSE(shellState().multiFileRun);
  EXPECT_EQ(shellState().settledKinds, 0);
}

TEST_F(ErrorsTest, WithoutStopOnErrorsTheRunGoesOn) {
  startWith(0);
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), (std::vector<std::string>{"A.WPG", "C.WPG"}));
  std::vector<std::string> log = logEvents();
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log[5], "Conversion Failed (Error Code = -34)");
  EXPECT_EQ(log[8], "Conversion Complete");
  EXPECT_TRUE(sourceSelection().empty());
}

// A dBase file of 256 fields into dBase IV, which holds 255: the writer's
// message names the limit; the box of a failed file says it under the
// result's text, and the log says it under the file's lines.
class LimitTest : public QueueTest {
 protected:
  // A dBase III file of one record, its fields numbers one digit wide.
  static std::string dbase(int fields) {
    auto word = [](std::string* b, size_t at, int v) {
      (*b)[at] = static_cast<char>(v & 0xFF);
      (*b)[at + 1] = static_cast<char>(v >> 8 & 0xFF);
    };
    std::string file(32, '\0');
    file[0] = 3;
    file[1] = 95, file[2] = 1, file[3] = 1;  // last changed
    word(&file, 4, 1);                      // one record
    word(&file, 8, 32 + 32 * fields + 1);
    word(&file, 10, 1 + fields);
    for (int f = 0; f < fields; ++f) {
      std::string field(32, '\0');
      std::string name = "F" + std::to_string(f);
      field.replace(0, name.size(), name);
      field[11] = 'N';
      field[16] = 1;
      file += field;
    }
    return file + '\r' + ' ' + std::string(static_cast<size_t>(fields), '7') + '\x1A';
  }
  void startWith(uint16_t fileControl) {
    writeWholeFile(pc("src/wide.dbf"), dbase(256));
    settings("src", "dst", fileControl);
    start();
    prefer(FMT_KIND_DB, FMT_ID_DBASE_4);
    press('S', MOD_ALT);
    copy();
  }
  static constexpr const char* LIMIT = "A dBase file holds at most 255 fields; the source has more.";
  std::vector<std::string> expectedLog() const {
    return {"Converting wide.dbf - DBase III",
            "  To WIDE.DBF - DBase IV",
            std::string("  Error:  ") + LIMIT,
            "Sorry, the document is too large: its intermediate file would pass 2 GB, or its result cannot hold it "
            "all.",
            "  D:\\src\\wide.dbf",
            "  D:\\dst\\WIDE.DBF",
            "Conversion Failed (Error Code = -1008)"};
  }
};

TEST_F(LimitTest, StopOnErrorsShowsTheConvertersMessageInTheBox) {
  startWith(FILECTL_STOP_ON_ERRORS);
  Wnd box = front();
  ASSERT_EQ(text(box), "Error (-1008)");
  // The box's lines, joined as one text.
  std::string said;
  for (Wnd w = getWindow(box, GW_CHILD); w; w = getWindow(w, GW_HWNDNEXT)) said += text(w) + " ";
  for (char& ch : said)
    if (ch == '\n') ch = ' ';
  EXPECT_NE(said.find("Sorry, the document is too large"), std::string::npos) << said;
  EXPECT_NE(said.find(std::string("Error:  ") + LIMIT), std::string::npos) << said;
  EXPECT_TRUE(screenHas("holds at most 255 fields")) << usr::headless::screenText();
  press(VK_RETURN);
  EXPECT_EQ(front(), main());
  EXPECT_TRUE(dirNames("dst").empty());
  EXPECT_EQ(logEvents(), expectedLog());
}

TEST_F(LimitTest, WithoutStopOnErrorsTheLogSaysIt) {
  startWith(0);
  EXPECT_EQ(front(), main());
  EXPECT_TRUE(dirNames("dst").empty());
  EXPECT_EQ(logEvents(), expectedLog());
}

TEST_F(QueueTest, HostNamesShowAsTheHostHasThem) {
  copyCorpus(WP6, pc("src/testWordPerfect_6_61.wpd"));
  writeWholeFile(pc("src/Report.txt"), "one\r\n");
  writeWholeFile(pc("src/report.txt"), "two\r\n");
  copyCorpus("dbf/dbase_03.dbf", pc("src/dbase_03.dbf"));
  writeWholeFile(pc("dst/DBASE_03.CSV"), "old\r\n");
  settings("src", "dst", FILECTL_PROMPT_NAME);
  start();
  // Report.txt and report.txt are two files: both show, each as it is named.
  for (const char* name : {"testWordPerfect_6_61.wpd", "Report.txt", "report.txt", "dbase_03.dbf"})
    EXPECT_TRUE(screenHas(name)) << name << "\n" << headless::screenText();
  EXPECT_TRUE(screenHas("DBASE_03.CSV"));
  prefer(FMT_KIND_DB, FMT_ID_CSV_DB);
  select({"dbase_03.dbf"});
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "New File Name");
  EXPECT_EQ(itemText(dlg, IDC_NN_OLD_NAME), "dbase_03.dbf");
  // The result's name follows the DOS rules for new names.
  EXPECT_EQ(itemText(dlg, IDC_NN_NEW_NAME), "DBASE_03.CSV");
  press(VK_ESCAPE);
}

TEST_F(QueueTest, CopyAsIsIdentifiesWithoutAsking) {
  writeWholeFile(pc("src/a.txt"), "line one\r\nline two\r\n");
  writeWholeFile(pc("src/b.wmf"), wmfScript("never run"));
  settings("src", "dst");
  start();
  press('A', MOD_ALT);  // Copy As Is
  press('S', MOD_ALT);
  copy();
  EXPECT_EQ(front(), main());
  EXPECT_EQ(readWholeFileBytes(pc("dst/A.TXT")), readWholeFileBytes(pc("src/a.txt")));
  EXPECT_EQ(readWholeFileBytes(pc("dst/B.WMF")), readWholeFileBytes(pc("src/b.wmf")));
  EXPECT_EQ(logEvents(), (std::vector<std::string>{"Copying a.txt - Text", "  To A.TXT - As Is (Binary)",
                                                   "Conversion Complete", "Copying b.wmf - Windows Metafile",
                                                   "  To B.WMF - Windows Metafile", "Conversion Complete"}));
}

TEST_F(QueueTest, AnEmptyFileCannotBeCopiedAsIs) {
  writeWholeFile(pc("src/empty.bin"), "");
  writeWholeFile(pc("src/full.bin"), "x");
  settings("src", "dst");
  start();
  press('A', MOD_ALT);
  press('S', MOD_ALT);
  copy();
  EXPECT_EQ(text(front()), "File Sharing Violation");
  press(VK_RETURN);
  EXPECT_EQ(sourceSelection(), std::vector<std::string>{"full.bin"});
  EXPECT_TRUE(dirNames("dst").empty());
  EXPECT_TRUE(logEvents().empty());
}

TEST_F(QueueTest, AResultInTheSourceDirectoryShowsAndTheRunGoesOn) {
  writeWholeFile(pc("src/a.wmf"), wmfScript("p50"));
  writeWholeFile(pc("src/b.wmf"), wmfScript("p50"));
  // Both panes on src: the results land beside the sources.
  settings("src", "src");
  start();
  prefer(FMT_KIND_GR, FMT_ID_WPG);
  press('S', MOD_ALT);
  copy();
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("src"), (std::vector<std::string>{"A.WPG", "B.WPG", "a.wmf", "b.wmf"}));
  EXPECT_TRUE(sourceSelection().empty());
  EXPECT_TRUE(screenHas("B.WPG"));
  EXPECT_EQ(logEvents(), logFile("a.wmf", "Windows Metafile", "A.WPG", "WordPerfect Graphics") +
                             logFile("b.wmf", "Windows Metafile", "B.WPG", "WordPerfect Graphics"));
}

TEST_F(QueueTest, AResultOnAMacintoshDisk) {
  macImage("a.img", "Results");
  copyCorpus(WP6, pc("src/report.wpd"));
  settings("src", "");
  start();
  openDestDrive("A:");
  ASSERT_TRUE(shellState().destLocation->onMac());
  EXPECT_EQ(shellState().destGroup, fmtMacGroup());
  prefer(FMT_KIND_WP, FMT_ID_RTF, true);
  select({"report.wpd"});
  copy();
  EXPECT_EQ(front(), main());
  MacDirEntry e;
  ASSERT_TRUE(macFind(2, "report.wpd", &e));
  EXPECT_EQ(std::string(e.type, 4), "TEXT");
  EXPECT_EQ(std::string(e.creator, 4), "MSWD");
  EXPECT_NE(textOf(macFork(2, "report.wpd", false)).find("Sluwe Sjaantje"), std::string::npos);
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "report.wpd", "RTF"));
}

TEST_F(QueueTest, AFolderOfTheResultsNameOnAMacintoshDiskAsksForAnotherName) {
  macImage("a.img", "Results");
  mount(0);
  createFolder(2, "report.wpd");
  copyCorpus(WP6, pc("src/report.wpd"));
  settings("src", "", FILECTL_NOTIFY_CONFLICT);
  start();
  openDestDrive("A:");
  prefer(FMT_KIND_WP, FMT_ID_RTF, true);
  select({"report.wpd"});
  copy();
  EXPECT_EQ(text(front()), "File Creation Error");
  EXPECT_TRUE(screenHas("The file name chosen conflicts with another"));
  press(VK_RETURN);
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "New File Name");
  // A Macintosh name keeps its case, its blanks and its length.
  EXPECT_EQ(itemText(dlg, IDC_NN_NEW_NAME), "report.wpd");
  type("Report: May");  // a colon is no Macintosh name character
  EXPECT_EQ(itemText(dlg, IDC_NN_NEW_NAME), "Report May");
  press(VK_RETURN);
  EXPECT_EQ(front(), main());
  MacDirEntry e;
  ASSERT_TRUE(macFind(2, "Report May", &e));
  EXPECT_EQ(e.kind, MAC_ENTRY_FILE);
  EXPECT_EQ(logEvents(), logFile("report.wpd", "WordPerfect 6.0, 6.1", "Report May", "RTF"));
}

TEST_F(QueueTest, SpreadsheetAndDatabaseRoads) {
  // A sheet of four numbers into comma values through the real sheet
  // writer, and a dBase III file into dBase IV through the dBase library.
  std::string sheet("\x00\x00\x02\x00\x06\x04\x06\x00\x08", 9);
  sheet.resize(19, '\0');
  sheet += '\x04';
  writeWholeFile(pc("src/sheet.wk1"), sheet);
  copyCorpus("dbf/dbase_03.dbf", pc("src/table.dbf"));
  settings("src", "dst");
  start();
  prefer(FMT_KIND_SS, FMT_ID_CSV_SS);
  prefer(FMT_KIND_DB, FMT_ID_DBASE_4);
  press('S', MOD_ALT);
  copy();
  EXPECT_EQ(front(), main());
  EXPECT_EQ(dirNames("dst"), (std::vector<std::string>{"SHEET.CSV", "TABLE.DBF"}));
  std::string csv = readWholeFile(pc("dst/SHEET.CSV"));
  for (const char* v : {"1.5", "3", "4.5"}) EXPECT_NE(csv.find(v), std::string::npos) << v << "\n" << csv;
  Bytes dbf = readWholeFileBytes(pc("dst/TABLE.DBF"));
  Bytes original = readWholeFileBytes(pc("src/table.dbf"));
  ASSERT_GT(dbf.size(), 32u);
  EXPECT_EQ(dbf[0] & 0x07, 0x03);  // a dBase file with its records
  EXPECT_EQ(dbf[4], original[4]);  // the same number of records
  EXPECT_EQ(logEvents(),
            (std::vector<std::string>{"Converting sheet.wk1 - Lotus 1-2-3 (WK1)", "  To SHEET.CSV - Comma Values (CSV)",
                                      "Conversion Complete", "Converting table.dbf - DBase III",
                                      "  To TABLE.DBF - DBase IV", "Conversion Complete"}));
}

// A WK3 result is two files, the sheet and its .FM3: a leftover .FM3 of
// the name is a name taken, which the counter passes over or which a
// replacement replaces.
TEST_F(QueueTest, AWk3ResultsFormattingFileIsPartOfItsName) {
  install(std::string(KV_BIN_DIR) + "/lotw3.so", "lotw3.so");
  std::string sheet("\x00\x00\x02\x00\x06\x04\x06\x00\x08", 9);
  sheet.resize(19, '\0');
  sheet += '\x03';
  writeWholeFile(pc("src/sheet.wk1"), sheet);
  writeWholeFile(pc("dst/SHEET.FM3"), "left over");
  // A new start with the file controls, and the sheet copied to WK3.
  auto copyWith = [&](uint16_t control) {
    stop();
    headless::start(100, 34);
    settings("src", "dst", control);
    start();
    prefer(FMT_KIND_SS, FMT_ID_LOTUS_WK3);
    select({"sheet.wk1"});
    copy();
  };
  for (uint16_t control : {uint16_t{0}, uint16_t{FILECTL_OK_OVERWRITE}}) {
    SCOPED_TRACE(control);
    copyWith(control);
    EXPECT_EQ(front(), main()) << text(front());
  }
  // Resolved by the counter first, then replaced.
  EXPECT_EQ(dirNames("dst"), (std::vector<std::string>{"SHEET.FM3", "SHEET.WK3", "SHEET1.FM3", "SHEET1.WK3"}));
  EXPECT_EQ(readWholeFile(pc("dst/SHEET.FM3")), readWholeFile(pc("dst/SHEET1.FM3")));
  EXPECT_EQ(logEvents(), logFile("sheet.wk1", "Lotus 1-2-3 (WK1)", "SHEET.WK3", "Lotus 1-2-3 (WK3)"));
  // Asked about, the file that holds the name is the one shown.
  std::filesystem::remove(pc("dst/SHEET.WK3"));
  copyWith(FILECTL_NOTIFY_CONFLICT);
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "File Already Exists");
  EXPECT_EQ(itemText(dlg, IDC_OW_REPLACE_PATH), "d:\\dst\\SHEET.FM3");
  EXPECT_NE(itemText(dlg, IDC_OW_REPLACE_DETAIL).find(" bytes "), std::string::npos);
  press(VK_ESCAPE);
}

}  // namespace
