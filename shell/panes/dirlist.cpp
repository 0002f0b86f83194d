#include "shell/panes/dirlist.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/hfs/hfs.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dostime.h"

namespace {

// A host name the pane cannot hold whole, or that a DOS path would read as
// more than one component, names no file the pane could reach again.
bool pcNameUsable(const char* name) {
  return std::strlen(name) < static_cast<size_t>(ITEM_NAME_SIZE) && !std::strpbrk(name, "\\/:");
}

constexpr uint32_t MAC_TO_1980 = 2398377600u;  // seconds from 1904 to 1980
constexpr time_t UNIX_TO_1980 = 315532800;     // seconds from 1970 to 1980
constexpr int TM_FIRST_YEAR = 1900;            // year 0 of struct tm
constexpr size_t DETAIL_TEXT_SIZE = 96;        // the longest detail line and more

}  // namespace

void paneScan(PaneLocation* pane) {
  if (pane->onMac())
    paneScanMacDirectory(pane);
  else
    paneScanPcDirectory(pane);
}

void paneScanPcDirectory(PaneLocation* pane) {
  std::string pattern = panePathText(pane) + "\\*.*";
  uint32_t counter = static_cast<uint32_t>(panePathDepth(pane)) + 1000;
  pane->children.destroyAll();
  pane->removed.destroyAll();
  kern::DosFindData found;
  if (kern::dosFindFirst(pattern.c_str(), kern::DOS_ATTR_DIRECTORY | kern::DOS_ATTR_ARCHIVE, &found) != 0) {
    kern::dosFindClose(&found);
    return;
  }
  do {
    if (!pcNameUsable(found.name)) continue;
    if (found.attrib & kern::DOS_ATTR_DIRECTORY) {
      if (found.name[0] == '.') continue;
      ++counter;
      if (std::strcmp(found.name, RESOURCE_FORK_DIR) == 0) continue;
      if (DirectoryItem* d = directoryItemInit(found.name, counter, 0)) pane->children.add(d);
    } else if (!(found.attrib & (kern::DOS_ATTR_DIRECTORY | kern::DOS_ATTR_VOLUME))) {
      ++counter;
      if (FileItem* f = fileItemInit(found.name, 0, found.size, found.time, found.date, 0, 0)) pane->children.add(f);
    }
  } while (kern::dosFindNext(&found) == 0);
  kern::dosFindClose(&found);
}

void paneScanMacDirectory(PaneLocation* pane) {
  pane->children.destroyAll();
  pane->removed.destroyAll();
  uint32_t folder = paneMacFolder(pane);
  const VolumeItem* v = paneVolume(pane);
  char volume[32];
  if (v) hfsMountVolume(v->drive - 1, volume);
  int n = hfsFolderEntryCount(folder);
  if (n <= 0) return;
  if (n > static_cast<int>(HFS_MAX_ENTRIES)) n = HFS_MAX_ENTRIES;
  std::vector<MacDirEntry> entries(static_cast<size_t>(n));
  std::memset(entries.data(), 0, entries.size() * sizeof(MacDirEntry));
  int count = hfsReadDirectory(folder, entries.data());
  if (count > n) count = n;
  for (int i = 0; i < count; ++i) {
    MacDirEntry& e = entries[static_cast<size_t>(i)];
    e.name[sizeof e.name - 1] = '\0';
    if (e.kind == MAC_ENTRY_FILE) {
      uint16_t flags = e.hasRsrc ? ITEM_HAS_RSRC : 0;
      if (FileItem* f = fileItemInit(e.name, e.id, e.dataLength + e.rsrcLength, e.modTime, 0, 0, flags))
        pane->children.add(f);
    } else if (e.kind == MAC_ENTRY_FOLDER) {
      if (DirectoryItem* d = directoryItemInit(e.name, e.id, 0)) pane->children.add(d);
    }
  }
}

std::string itemDetailText(const FileItem* item) {
  kern::DosDateTime t;
  if (item->date != 0) {
    t = kern::dosUnpackDateTime(item->date, static_cast<uint16_t>(item->time));
  } else {
    // Seconds from 1980 on a calendar without time zones.
    time_t since1970 = static_cast<time_t>(item->time - MAC_TO_1980) + UNIX_TO_1980;
    struct tm tm {};
    gmtime_r(&since1970, &tm);
    t = kern::DosDateTime{tm.tm_year + TM_FIRST_YEAR, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
  // The year whole, and the hours of a 12-hour clock: 12 AM is midnight,
  // 12 PM noon.
  constexpr int HALF_DAY = 12;
  int clockHour = t.hour % HALF_DAY == 0 ? HALF_DAY : t.hour % HALF_DAY;
  char text[DETAIL_TEXT_SIZE];
  std::snprintf(text, sizeof text, "%d bytes %d/%d/%d %d:%02d:%02d %s", static_cast<int32_t>(item->size), t.month,
                t.day, t.year, clockHour, t.minute, t.second, t.hour >= HALF_DAY ? "PM" : "AM");
  return text;
}
