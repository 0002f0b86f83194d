#include "shell/panes/dirlist.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/hfs/hfs.h"
#include "platform/kernel/dosfile.h"

namespace {

// A host name the pane cannot hold whole, or that a DOS path would read as
// more than one component, names no file the pane could reach again.
bool pcNameUsable(const char* name) {
  return std::strlen(name) < ITEM_NAME_SIZE && !std::strpbrk(name, "\\/:");
}

constexpr uint32_t MAC_TO_1980 = 2398377600u;  // seconds from 1904 to 1980
constexpr int DOS_FIRST_YEAR = 1980;           // year 0 of a DOS date and of MAC_TO_1980

}  // namespace

void paneScan(PaneLocation* pane) {
  if (pane->onMac()) paneScanMacDirectory(pane);
  else paneScanPcDirectory(pane);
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
      if (FileItem* f = fileItemInit(found.name, 0, found.size, found.time, found.date, 0, 0))
        pane->children.add(f);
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
  int month, day, year, hour, minutes, seconds;
  if (item->date != 0) {
    month = (item->date >> 5) & 0x0F;
    day = item->date & 0x1F;
    year = (item->date >> 9) + DOS_FIRST_YEAR;
    hour = (item->time >> 11) & 0x1F;
    minutes = (item->time >> 5) & 0x3F;
    seconds = (item->time & 0x1F) * 2;
  } else {
    uint32_t s = item->time - MAC_TO_1980;
    year = DOS_FIRST_YEAR;
    for (;;) {
      uint32_t len = (year % 4 == 0 ? 366u : 365u) * 86400u;
      if (s < len) break;
      s -= len;
      ++year;
    }
    static constexpr uint8_t DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = 1;
    for (int m = 0; m < 12; ++m) {
      uint32_t len = (DAYS[m] + (m == 1 && year % 4 == 0 ? 1u : 0u)) * 86400u;
      if (s < len) break;
      s -= len;
      ++month;
    }
    day = static_cast<int>(s / 86400) + 1;
    uint32_t rest = s % 86400;
    hour = static_cast<int>(rest / 3600);
    minutes = static_cast<int>(rest % 3600 / 60);
    seconds = static_cast<int>(rest % 60);
  }
  // The year whole, and the hours of a 12-hour clock: 12 AM is midnight,
  // 12 PM noon.
  int clockHour = hour % 12 == 0 ? 12 : hour % 12;
  char text[96];
  std::snprintf(text, sizeof text, "%d bytes %d/%d/%d %d:%02d:%02d %s", static_cast<int32_t>(item->size),
                month, day, year, clockHour, minutes, seconds, hour >= 12 ? "PM" : "AM");
  return text;
}
