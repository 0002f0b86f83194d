#include <filesystem>
#include <string>

#include "shell/panes/dirlist.h"
#include "shell/panes/panes.h"
#include "shell/tests/engine_fixture.h"

namespace {

using DirListTest = EngineTest;

std::vector<std::string> names(const PaneLocation* p, uint16_t kind) {
  std::vector<std::string> out;
  for (PaneItem* e = p->firstChild(); e; e = e->nextItem())
    if (e->kind == kind) out.push_back(e->name);
  return out;
}

// Every host name is held whole, the longest a host has too; only a name a
// DOS path would read as more than one component stays out.
TEST_F(DirListTest, PcListingHidesResourceForksAndNamesItCannotHold) {
  std::filesystem::create_directories(pc("RESOURCE.FRK"));
  std::filesystem::create_directories(pc("Sub"));
  std::string longName = std::string(40, 'L'), longest = std::string(251, 'x') + ".txt";
  std::filesystem::create_directories(pc(longName + " dir"));
  writeWholeFile(pc("Zeta.txt"), "12345");
  writeWholeFile(pc("alpha.doc"), "1");
  writeWholeFile(pc("RESOURCE.FRK/alpha.doc"), "fork");
  writeWholeFile(pc(longName), "long");
  writeWholeFile(pc(longest), "longest");
  writeWholeFile(pc("back\\slash"), "x");
  writeWholeFile(pc("co:lon"), "x");
  PaneLocation* p = paneLocationInit("Left Files", 0);
  paneEnterDrive(p, static_cast<DriveItem*>(paneFindChild("D:", p)));
  EXPECT_EQ(names(p, ITEM_DIRECTORY), (std::vector<std::string>{longName + " dir", "Sub"}));
  EXPECT_EQ(names(p, ITEM_FILE), (std::vector<std::string>{"alpha.doc", longName, longest, "Zeta.txt"}));
  EXPECT_EQ(static_cast<FileItem*>(paneFindChild(longest.c_str(), p))->size, 7u);
  auto* z = static_cast<FileItem*>(paneFindChild("zeta.txt", p));
  EXPECT_EQ(z->size, 5u);
  EXPECT_NE(z->date, 0);
  EXPECT_EQ(z->macId, 0u);
  // A file called RESOURCE.FRK is an ordinary file.
  std::filesystem::remove_all(pc("RESOURCE.FRK"));
  writeWholeFile(pc("RESOURCE.FRK"), "plain");
  paneScan(p);
  EXPECT_EQ(names(p, ITEM_FILE),
            (std::vector<std::string>{"alpha.doc", longName, "RESOURCE.FRK", longest, "Zeta.txt"}));
  paneLocationDestroy(p);
}

TEST_F(DirListTest, EmptyMacFolderGivesNoChildren) {
  macImage("a.img");
  PaneLocation* p = paneLocationInit("Right Files", ITEM_HD_DRIVE);
  paneEnterDrive(p, static_cast<DriveItem*>(paneFindChild("A:", p)));
  EXPECT_TRUE(p->onMac());
  EXPECT_EQ(p->children.count(), 0u);
  paneLocationDestroy(p);
}

struct DetailCase {
  uint32_t size, time;
  uint16_t date;
  const char* text;
};

uint16_t dosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
uint16_t dosTime(int h, int m, int s) { return static_cast<uint16_t>((h << 11) | (m << 5) | (s / 2)); }
// Seconds since 1904 of a moment (the 1980 epoch and whole days from it).
uint32_t macTime(int daysFrom1980, int h, int m, int s) {
  return 2398377600u + static_cast<uint32_t>(daysFrom1980) * 86400u + static_cast<uint32_t>(h * 3600 + m * 60 + s);
}

TEST_F(DirListTest, DetailTextsOfPcAndMacintoshFiles) {
  // 1994-03-07 is 5179 days after 1980-01-01; 2005-01-01 is 9132;
  // 2026-12-26 is 17161; 2040-02-06, the last day a Macintosh date holds, 21951.
  const DetailCase cases[] = {
      {1234, dosTime(21, 5, 2), dosDate(1994, 3, 7), "1234 bytes 3/7/1994 9:05:02 PM"},
      {0, dosTime(12, 0, 0), dosDate(2005, 1, 1), "0 bytes 1/1/2005 12:00:00 PM"},
      {7, dosTime(0, 0, 0), dosDate(2005, 12, 31), "7 bytes 12/31/2005 12:00:00 AM"},
      {7, dosTime(13, 5, 0), dosDate(1980, 1, 1), "7 bytes 1/1/1980 1:05:00 PM"},
      {7, dosTime(23, 59, 58), dosDate(2026, 12, 26), "7 bytes 12/26/2026 11:59:58 PM"},
      {7, dosTime(11, 0, 0), dosDate(2107, 12, 31), "7 bytes 12/31/2107 11:00:00 AM"},
      {99, macTime(5179, 21, 5, 2), 0, "99 bytes 3/7/1994 9:05:02 PM"},
      {99, macTime(9132, 12, 0, 0), 0, "99 bytes 1/1/2005 12:00:00 PM"},
      {99, macTime(59, 8, 0, 9), 0, "99 bytes 2/29/1980 8:00:09 AM"},  // a leap day
      {99, macTime(7364, 0, 30, 0), 0, "99 bytes 2/29/2000 12:30:00 AM"},
      {99, macTime(17161, 13, 5, 4), 0, "99 bytes 12/26/2026 1:05:04 PM"},
      {99, macTime(21951, 6, 28, 15), 0, "99 bytes 2/6/2040 6:28:15 AM"},
  };
  for (const DetailCase& c : cases) {
    FileItem* f = fileItemInit("x", 0, c.size, c.time, c.date, 0, 0);
    EXPECT_EQ(itemDetailText(f), c.text);
    delete f;
  }
}

}  // namespace
