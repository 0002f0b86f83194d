// What the program says when the host refuses: a directory the user may
// not write, a read-only medium, a full disk, a source gone since it was
// listed. Each road shows the message that fits and logs the file's name.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "platform/kernel/faults.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_entry.h"
#include "shell/formats/format_ids.h"
#include "shell/panes/panes.h"
#include "shell/ui/ids.h"
#include "shell/ui/name_dlgs.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/set_formats_dlg.h"
#include "shell/ui/tests/queue_fixture.h"
#include "tests/support/host_files.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

class MessagesTest : public QueueTest {
 protected:
  void TearDown() override {
    kern::clearFaults();
    QueueTest::TearDown();
  }
  // Whether the box in front says it (the lines it broke joined by blanks).
  bool frontSays(const std::string& said) const {
    std::string t;
    for (Wnd w = getWindow(front(), GW_CHILD); w; w = getWindow(w, GW_HWNDNEXT)) t += text(w) + " ";
    for (char& ch : t)
      if (ch == '\n') ch = ' ';
    return t.find(said) != std::string::npos;
  }
  std::vector<std::string> sourceNames() const {
    std::vector<std::string> out;
    Wnd list = getDlgItem(main(), paneSourceSide().fileList);
    int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
    for (int i = 0; i < n; ++i)
      if (const PaneItem* it = paneItemAt(list, i)) out.emplace_back(it->name);
    return out;
  }
  // A run of the mode over two files of src, first and kept.txt, both
  // chosen, and then first taken away before Copy: what comes to its name
  // is the test's.
  void chooseTwoAndTakeTheFirst(const std::string& first, bool asIs) {
    writeWholeFile(pc("src/" + first), "soon changed\r\n");
    writeWholeFile(pc("src/kept.txt"), "still here\r\n");
    settings("src", "dst");
    start();
    press(asIs ? 'A' : 'V', MOD_ALT);
    select({first, "kept.txt"});
    fs::remove(pc("src/" + first));
    sourceHashes_.clear();  // the test itself changes the source
  }
  // The list shows what is there, what the user chose besides stays
  // chosen and nothing was written; then the run ends and its files go.
  void expectDroppedAndEnd(const std::string& first) {
    EXPECT_EQ(sourceNames(), std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(sourceSelection(), std::vector<std::string>{"kept.txt"});
    EXPECT_TRUE(dirNames("dst").empty());
    stop();
    fs::remove(progDir() + "/KV.LOG");
    std::error_code ec;
    fs::remove(pc("src/" + first), ec);
    fs::remove(pc("src/kept.txt"));
    headless::start(100, 34);
  }
  bool logged(const std::string& line) const {
    for (const std::string& l : logEvents())
      if (l == line) return true;
    return false;
  }
};

struct HostRefusal {
  const char* what;
  int hostError;
  const char* caption;
  const char* message;
};

const HostRefusal REFUSALS[] = {
    {"no permission", EACCES, "Error (-54)", "Sorry, access to the file or directory was denied."},
    {"not allowed", EPERM, "Error (-54)", "Sorry, access to the file or directory was denied."},
    {"a read-only mount", EROFS, "Error (-44)", "Sorry, the disk is write-protected."},
    {"no room", ENOSPC, "Error (-34)", "Sorry, the disk is full."},
};

TEST_F(MessagesTest, EveryRoadIntoARefusingDirectorySaysWhyAndLogsTheFile) {
  writeWholeFile(pc("src/memo.txt"), "line one\r\nline two\r\n");
  copyCorpus("dbf/dbase_03.dbf", pc("src/table.dbf"));
  settings("src", "dst", FILECTL_STOP_ON_ERRORS);
  start();
  prefer(FMT_KIND_WP, FMT_ID_RTF);
  prefer(FMT_KIND_DB, FMT_ID_CSV_DB);
  struct Road {
    const char* name;
    const char* file;
    const char* from;  // null: copy as is
    const char* to;
    const char* result;
  };
  const Road roads[] = {
      {"copy as is", "memo.txt", nullptr, nullptr, "D:\\dst\\MEMO.TXT"},
      {"word processing", "memo.txt", "Text (IBM PC)", "RTF", "D:\\dst\\MEMO.RTF"},
      {"database", "table.dbf", "DBase III", "Comma Values (CSV)", "D:\\dst\\TABLE.CSV"},
  };
  for (const Road& road : roads) {
    press(road.from ? 'V' : 'A', MOD_ALT);
    for (const HostRefusal& r : REFUSALS) {
      SCOPED_TRACE(std::string(road.name) + ", " + r.what);
      kern::faults().lockedDir = pc("dst");
      kern::faults().lockedErrno = r.hostError;
      select({road.file});
      copy();
      // Set Formats asks unless the preferences settle the formats.
      if (road.from && text(front()) == "Set Formats") {
        Wnd dlg = front();
        clickFormat(getDlgItem(dlg, IDC_SX_LEFT_LIST), road.from);
        clickFormat(getDlgItem(dlg, IDC_SX_RIGHT_LIST), road.to);
        press(VK_RETURN);
      }
      EXPECT_EQ(text(front()), r.caption);
      EXPECT_TRUE(screenHas(r.message)) << headless::screenText();
      if (front() != main()) press(VK_RETURN);
      kern::clearFaults();
      EXPECT_TRUE(logged("  " + std::string(road.result))) << ::testing::PrintToString(logEvents());
      EXPECT_TRUE(dirNames("dst").empty());
      fs::remove(progDir() + "/KV.LOG");
    }
  }
}

TEST_F(MessagesTest, ASourceDeletedAfterTheListWasReadIsNamedLoggedAndDropped) {
  for (bool asIs : {true, false}) {
    SCOPED_TRACE(asIs ? "copy as is" : "copy and convert");
    chooseTwoAndTakeTheFirst("gone.txt", asIs);
    copy();
    EXPECT_EQ(text(front()), "File Not Found");
    EXPECT_TRUE(frontSays("gone.txt is no longer there: it was moved or deleted after the list was read."))
        << headless::screenText();
    press(VK_RETURN);
    EXPECT_EQ(front(), main());
    EXPECT_EQ(logEvents(),
              (std::vector<std::string>{"Sorry, the file or directory was not found.", "  D:\\src\\gone.txt"}));
    expectDroppedAndEnd("gone.txt");
  }
}

// A listed file whose name now holds a named pipe, a device or a folder is
// never opened: the box names it and says why, the log says it with its
// path, and the list drops it; the other files stay chosen.
TEST_F(MessagesTest, ASourceThatIsNoLongerAFileIsNamedLoggedAndDropped) {
  const std::string said =
      "awry.txt is not a regular file (a pipe, a device or a folder): only files are converted or copied.";
  for (const char* kind : {"pipe", "device", "folder"}) {
    for (bool asIs : {true, false}) {
      SCOPED_TRACE(std::string(kind) + (asIs ? ", copy as is" : ", copy and convert"));
      chooseTwoAndTakeTheFirst("awry.txt", asIs);
      if (std::string(kind) == "folder")
        fs::create_directory(pc("src/awry.txt"));
      else
        ASSERT_TRUE(makeNotAFile(pc("src/awry.txt"), std::string(kind) == "pipe" ? NotAFile::PIPE : NotAFile::DEVICE));
      copy();
      EXPECT_EQ(text(front()), "Not a File");
      EXPECT_TRUE(frontSays(said)) << headless::screenText();
      press(VK_RETURN);
      EXPECT_EQ(front(), main());
      EXPECT_EQ(logEvents(), (std::vector<std::string>{said, "  D:\\src\\awry.txt"}));
      expectDroppedAndEnd("awry.txt");
    }
  }
}

// A host file's modification time, as local time.
void setLocalTime(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  struct timeval times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

TEST_F(MessagesTest, FileAlreadyExistsShowsWholeYearsAndTheClock) {
  writeWholeFile(pc("src/memo.txt"), "new memo\r\n");
  writeWholeFile(pc("dst/memo.txt"), "old\r\n");
  setLocalTime(pc("src/memo.txt"), 2026, 12, 26, 13, 5, 4);
  setLocalTime(pc("dst/memo.txt"), 1999, 12, 31, 0, 30, 0);
  settings("src", "dst", FILECTL_NOTIFY_CONFLICT);
  start();
  press('A', MOD_ALT);
  select({"memo.txt"});
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "File Already Exists");
  EXPECT_EQ(itemText(dlg, IDC_OW_REPLACE_DETAIL), "5 bytes 12/31/1999 12:30:00 AM");
  EXPECT_EQ(itemText(dlg, IDC_OW_WITH_DETAIL), "10 bytes 12/26/2026 1:05:04 PM");
  press(VK_ESCAPE);
}

// Today as the details show it: "12/26/2026 ".
std::string today() {
  time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year + 1900) + " ";
}

TEST_F(MessagesTest, AMacintoshFileShowsTheDayItWasWritten) {
  macImage("a.img", "Results");
  mount(0);
  std::string before = today();
  createFile(2, "memo.txt", textBytes("old"));
  std::string after = today();
  writeWholeFile(pc("src/memo.txt"), "new memo\r\n");
  settings("src", "", FILECTL_NOTIFY_CONFLICT);
  start();
  openDestDrive("A:");
  press('A', MOD_ALT);
  select({"memo.txt"});
  copy();
  Wnd dlg = front();
  ASSERT_EQ(text(dlg), "File Already Exists");
  std::string detail = itemText(dlg, IDC_OW_REPLACE_DETAIL);
  EXPECT_TRUE(detail.rfind("3 bytes " + before, 0) == 0 || detail.rfind("3 bytes " + after, 0) == 0) << detail;
  press(VK_ESCAPE);
}

}  // namespace
