#include "shell/panes/panes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/hfs/hfs.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "shell/core/shell_state.h"
#include "shell/panes/dirlist.h"
#include "shell/panes/floppy_use.h"
#include "shell/panes/pane_errors.h"

PaneLocation::PaneLocation() : children(itemCompareNames) {}
PaneLocation::~PaneLocation() = default;

namespace {

bool isHdType(int type) { return type >= 4 && type <= 6; }

uint16_t sideBits(char side, uint16_t left, uint16_t right) { return side == 'R' ? right : left; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A running number for PC directories, which nothing reads.
uint32_t nextDirectoryNumber() {
  constexpr uint32_t FIRST_NUMBER = 5000;
  static uint32_t n = FIRST_NUMBER;
  return ++n;
}

}  // namespace

PaneLocation* paneLocationInit(const char* name, uint16_t flags) {
  PaneLocation* pane = new (std::nothrow) PaneLocation;
  if (!pane) return nullptr;
  pane->flags = flags;
  int i = 0;
  for (; name && name[i] && i < ITEM_NAME_SIZE - 1; ++i) pane->name[i] = name[i];
  pane->name[i] = '\0';
  paneListDrives(pane);
  floppyUseClear(pane->side());
  return pane;
}

void paneLocationDestroy(PaneLocation* pane) {
  if (!pane) return;
  pane->flags = static_cast<uint16_t>(pane->flags & ~(ITEM_ON_MAC | ITEM_WRITE_PROTECTED));
  delete pane;
}

void paneListDrives(PaneLocation* pane) {
  floppyUseClear(pane->side());
  pane->flags = static_cast<uint16_t>(pane->flags & ~(ITEM_ON_MAC | ITEM_WRITE_PROTECTED));
  pane->path.destroyAll();
  pane->removed.destroyAll();
  if (TopLevelItem* top = topLevelItemInit()) pane->path.append(top);
  pane->children.destroyAll();
  // Each letter the platform maps is one drive; a floppy unit answers to
  // its own letter only.
  for (int d = 1; d <= kern::DRIVE_COUNT; ++d) {
    if (kern::driveType(d) == kern::DRIVE_NONE) continue;
    uint16_t flags = 0;
    if ((d == 1 || d == 2) && isHdType(hfsBiosDriveType(d - 1)))
      flags = static_cast<uint16_t>(flags | (pane->flags & ITEM_HD_DRIVE));
    if (d == shellState().hdDriveLetter) continue;
    char name[3] = {static_cast<char>('A' + d - 1), ':', '\0'};
    if (DriveItem* item = driveItemInit(name, static_cast<int16_t>(d), flags)) pane->children.add(item);
  }
}

void paneOpenChild(PaneLocation* pane, PaneItem* item) {
  if (!item) return;
  if (item->kind == ITEM_DRIVE)
    paneEnterDrive(pane, static_cast<DriveItem*>(item));
  else if (item->kind == ITEM_DIRECTORY)
    paneEnterDirectory(pane, static_cast<DirectoryItem*>(item));
}

void paneGoToLevel(PaneLocation* pane, PaneItem* item) {
  if (!item) return;
  if (item->kind == ITEM_TOP)
    paneListDrives(pane);
  else if (item->kind == ITEM_VOLUME || item->kind == ITEM_DIRECTORY)
    paneGoUpTo(pane, item);
}

void paneEnterDrive(PaneLocation* pane, DriveItem* item) {
  VolumeItem* v = paneOpenDrive(item, pane->side());
  if (!v) return;
  pane->path.append(v);
  pane->flags = static_cast<uint16_t>(pane->flags | (v->flags & (ITEM_ON_MAC | ITEM_WRITE_PROTECTED)));
  paneScan(pane);
}

void paneEnterDirectory(PaneLocation* pane, DirectoryItem* item) {
  if (item->owner() == &pane->children) pane->children.remove(item);
  pane->path.append(item);
  paneScan(pane);
}

void paneGoUpTo(PaneLocation* pane, PaneItem* item) {
  if (pane->path.indexOf(item) < 0) return;
  while (pane->path.last() && pane->path.last() != item) delete pane->path.remove(pane->path.last());
  paneScan(pane);
}

VolumeItem* paneOpenDrive(DriveItem* item, char side) {
  int d = item->drive;
  uint16_t use = floppyUse(d);
  if (use & (FLOPPY_LEFT_MAC | FLOPPY_RIGHT_MAC)) {
    msgMacDiskError(PANE_ERR_MAC_IN_BOTH);
    return nullptr;
  }
  int macDrive = floppyMacDrive();
  char macSide = floppyMacSide();
  bool pcOnly = (use & (FLOPPY_LEFT_PC | FLOPPY_RIGHT_PC)) || (macDrive != 0 && macDrive != d) ||
                (macSide != 0 && macSide != side);
  bool hd = item->flags & ITEM_HD_DRIVE;
  if (!pcOnly && hd) {
    if (VolumeItem* v = paneOpenMacVolume(d)) {
      floppyUseSet(d, sideBits(side, FLOPPY_LEFT_MAC, FLOPPY_RIGHT_MAC));
      return v;
    }
  }
  if (VolumeItem* v = paneOpenPcDrive(d, item->name)) {
    floppyUseSet(d, sideBits(side, FLOPPY_LEFT_PC, FLOPPY_RIGHT_PC));
    return v;
  }
  if (!hd) {
    msgDiskError(PANE_ERR_UNREADABLE);
    return nullptr;
  }
  int probe = hfsProbeDrive(d - 1);
  if (probe == HFS_PROBE_NO_DISK) {
    if (pcOnly)
      msgDiskError(PANE_ERR_NO_DISK);
    else
      msgMacDiskError(PANE_ERR_NO_DISK);
  } else if (probe == HFS_PROBE_UNREADABLE) {
    msgDiskError(PANE_ERR_UNREADABLE_MAC);
  } else if (pcOnly && (probe & ~HFS_PROBE_WRITE_PROTECTED) == HFS_PROBE_MAC) {
    msgDiskError(PANE_ERR_ONE_MAC_DISK);
  }
  return nullptr;
}

void paneMacVolumeName(int drive, const char* volume, char* out) {
  char name[64];
  std::snprintf(name, sizeof name, "%c:%.40s", 'A' + drive - 1, volume);
  if (std::strlen(name) > PANE_VOLUME_NAME_MAX)
    std::memcpy(name + PANE_VOLUME_NAME_MAX + 1 - sizeof "...", "...", sizeof "...");
  std::memcpy(out, name, PANE_VOLUME_NAME_MAX + 1);
}

VolumeItem* paneOpenMacVolume(int drive) {
  char volume[32] = {};
  if (hfsMountVolume(drive - 1, volume) != 0) return nullptr;
  volume[sizeof volume - 1] = '\0';
  int p = hfsProbeDrive(drive - 1);
  if (p & (HFS_PROBE_NO_DISK | HFS_PROBE_UNREADABLE)) return nullptr;
  uint16_t flags = ITEM_ON_MAC;
  if (p & HFS_PROBE_WRITE_PROTECTED) flags |= ITEM_WRITE_PROTECTED;
  char name[PANE_VOLUME_NAME_MAX + 1];
  paneMacVolumeName(drive, volume, name);
  return volumeItemInit(name, static_cast<int16_t>(drive), 0, hfsLargestFree(), flags);
}

VolumeItem* paneOpenPcDrive(int drive, const char* name) {
  kern::DosDiskSpace space{};
  if (kern::dosDiskFreeSpace(drive, &space) != 0) return nullptr;
  int p = hfsProbeDrive(drive - 1);
  uint16_t flags = (p & HFS_PROBE_WRITE_PROTECTED) ? ITEM_WRITE_PROTECTED : 0;
  uint32_t cluster = space.bytesPerSector * space.sectorsPerCluster;
  return volumeItemInit(name, static_cast<int16_t>(drive), cluster * space.totalClusters, cluster * space.freeClusters,
                        flags);
}

int panePathDepth(const PaneLocation* pane) { return static_cast<int>(pane->path.count()); }

std::string panePathText(const PaneLocation* pane) {
  std::string text;
  for (auto* e = static_cast<PaneItem*>(pane->path.first()); e; e = e->nextItem()) {
    if (e->kind == ITEM_VOLUME)
      text = e->name;
    else if (e->kind == ITEM_DIRECTORY)
      text += std::string("\\") + e->name;
  }
  return text;
}

// The directories shown of a path, at most; deeper ones show as "...".
constexpr size_t SHOWN_PATH_MAX = 120;

std::string itemFullPath(const PaneLocation* pane) {
  std::string dirs;  // built from the deepest level up
  const PaneItem* stop = pane->last();
  bool cut = false;
  while (stop && stop->kind == ITEM_DIRECTORY) {
    size_t len = std::strlen(stop->name);
    if (len + dirs.size() + 1 > SHOWN_PATH_MAX) {
      cut = true;
      break;
    }
    dirs = std::string(stop->name) + (dirs.empty() ? "" : "\\") + dirs;
    stop = static_cast<const PaneItem*>(stop->previous());
  }
  const PaneItem* volume = static_cast<const PaneItem*>(pane->path.get(1));
  std::string drive = volume ? std::string(volume->name, std::min<size_t>(2, std::strlen(volume->name))) : "";
  if (!drive.empty()) drive[0] = lower(drive[0]);
  std::string text = drive + "\\";
  if (cut) text += "...\\";
  text += dirs;
  return text;
}

uint32_t paneMacFolder(const PaneLocation* pane) {
  const PaneItem* last = pane->last();
  return last && last->kind == ITEM_DIRECTORY ? static_cast<const DirectoryItem*>(last)->folderId : HFS_ROOT_FOLDER;
}

VolumeItem* paneVolume(const PaneLocation* pane) {
  auto* item = static_cast<PaneItem*>(pane->path.get(1));
  return item && item->kind == ITEM_VOLUME ? static_cast<VolumeItem*>(item) : nullptr;
}

PaneItem* paneFindChild(const char* name, const PaneLocation* pane) {
  for (PaneItem* e = pane->firstChild(); e; e = e->nextItem())
    if (nameCompareNoCase(e->name, name) == 0) return e;
  return nullptr;
}

int64_t paneVolumeFreeSpace(const PaneLocation* pane) {
  const VolumeItem* v = paneVolume(pane);
  return v ? int64_t{v->freeBytes} : -1;
}

void paneRefreshFreeSpace(PaneLocation* pane) {
  VolumeItem* v = panePathDepth(pane) > 1 ? paneVolume(pane) : nullptr;
  if (!v) return;
  if (pane->onMac()) {
    v->freeBytes = hfsLargestFree();
    v->totalBytes = 0;
    return;
  }
  kern::DosDiskSpace space{};
  if (kern::dosDiskFreeSpace(v->drive, &space) != 0) return;
  uint32_t cluster = space.bytesPerSector * space.sectorsPerCluster;
  v->totalBytes = cluster * space.totalClusters;
  v->freeBytes = cluster * space.freeClusters;
}

void paneClearMarks(PaneLocation* pane) {
  for (PaneItem* e = pane->firstChild(); e; e = e->nextItem())
    e->flags = static_cast<uint16_t>(e->flags & ~ITEM_MARKED);
}

int paneCountMarked(const PaneLocation* pane) {
  int n = 0;
  for (PaneItem* e = pane->firstChild(); e; e = e->nextItem())
    if (e->flags & ITEM_MARKED) ++n;
  return n;
}

PaneItem* paneFirstMarked(const PaneLocation* pane) {
  for (PaneItem* e = pane->firstChild(); e; e = e->nextItem())
    if (e->flags & ITEM_MARKED) return e;
  return nullptr;
}

int paneDeleteItem(PaneLocation* pane, PaneItem* item) {
  if (!item) return PANE_DONE;
  if (item->owner() == &pane->children) pane->removed.append(pane->children.remove(item));
  if (pane->onMac()) {
    uint32_t id = item->kind == ITEM_FILE ? static_cast<FileItem*>(item)->macId : 0;
    const VolumeItem* v = paneVolume(pane);
    if (id == 0 || !v) return PANE_ERR_MAC_DELETE;
    // The kit holds one disk: the pane's own must be the one mounted.
    char mounted[32];
    if (hfsMountVolume(v->drive - 1, mounted) != 0 || hfsLoadDirectory(paneMacFolder(pane)) != 0 ||
        hfsDeleteFile(id) != 0)
      return PANE_ERR_MAC_DELETE;
    char volume[32];
    if (hfsMountVolume(paneVolume(pane)->drive - 1, volume) != 0) return PANE_ERR_MAC_DELETE;
    hfsLoadDirectory(paneMacFolder(pane));
    return PANE_DONE;
  }
  std::string path = panePathText(pane) + "\\" + item->name;
  return kern::dosDelete(path.c_str()) == 0 ? PANE_DONE : PANE_ERR_PC_DELETE;
}

int paneCreateDirectory(PaneLocation* pane, const char* name) {
  const PaneItem* last = pane->last();
  if (!last || (last->kind != ITEM_VOLUME && last->kind != ITEM_DIRECTORY)) return PANE_DONE;
  DirectoryItem* dir = nullptr;
  if (!pane->onMac()) {
    // One level below this one, never a path of several.
    if (!name || !*name || std::strpbrk(name, "\\/:") || !std::strcmp(name, ".") || !std::strcmp(name, ".."))
      return PANE_ERR_PC_CREATE;
    std::string path = panePathText(pane) + "\\" + name;
    if (path.size() > PANE_DIR_PATH_MAX) return PANE_ERR_PATH_TOO_LONG;
    if (kern::dosMakeDir(path.c_str()) != 0) return PANE_ERR_PC_CREATE;
    dir = directoryItemInit(name, nextDirectoryNumber(), 0);
  } else {
    uint32_t parent = paneMacFolder(pane);
    uint32_t id = 0;
    char mounted[32];
    if (!paneVolume(pane) || hfsMountVolume(paneVolume(pane)->drive - 1, mounted) != 0 ||
        hfsCreateFolder(parent, &id, name) != 0)
      return PANE_ERR_MAC_CREATE;
    char volume[32];
    if (hfsMountVolume(paneVolume(pane)->drive - 1, volume) != 0) return PANE_ERR_MAC_CREATE;
    hfsLoadDirectory(parent);
    dir = directoryItemInit(name, id, 0);
  }
  if (!dir) return PANE_DONE;
  pane->children.add(dir);
  paneEnterDirectory(pane, dir);
  return PANE_DONE;
}
