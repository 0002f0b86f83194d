// A pane: the path from the drives level down to the current directory, and
// the children of the current level. A pane shows a PC drive or the one
// mounted Macintosh floppy.
#pragma once
#include <cstdint>
#include <string>

#include "platform/list/list.h"
#include "shell/panes/pane_errors.h"
#include "shell/panes/pane_items.h"

class PaneLocation : public kvlist::Element {
 public:
  PaneLocation();
  ~PaneLocation() override;

  uint16_t flags = 0;  // ITEM_HD_DRIVE, ITEM_ON_MAC, ITEM_WRITE_PROTECTED
  kvlist::List path;   // TopLevelItem, VolumeItem, one DirectoryItem per level
  kvlist::List children;
  // Items taken off the children by paneDeleteItem; kept until the level is
  // read again, so a caller's pointer to one stays good until then.
  kvlist::List removed;
  char name[ITEM_NAME_SIZE] = {};

  char side() const { return name[0]; }  // 'L' or 'R'
  PaneItem* last() const { return static_cast<PaneItem*>(path.last()); }
  PaneItem* firstChild() const { return static_cast<PaneItem*>(children.first()); }
  bool onMac() const { return flags & ITEM_ON_MAC; }
};

// Results of paneDeleteItem and paneCreateDirectory: 1 done, otherwise a
// pane error number (PANE_ERR_PATH_TOO_LONG, _PC_CREATE, _MAC_CREATE,
// _PC_DELETE, _MAC_DELETE).
inline constexpr int PANE_DONE = 1;

inline constexpr int PANE_DIR_PATH_MAX = 64;  // longest PC directory path made

// A pane at the drives level; null when memory runs out.
PaneLocation* paneLocationInit(const char* name, uint16_t flags);
void paneLocationDestroy(PaneLocation* pane);

void paneListDrives(PaneLocation* pane);
void paneOpenChild(PaneLocation* pane, PaneItem* item);
void paneEnterDrive(PaneLocation* pane, DriveItem* item);
void paneEnterDirectory(PaneLocation* pane, DirectoryItem* item);
// Goes back up until the item (which is on the path) is the current level.
void paneGoUpTo(PaneLocation* pane, PaneItem* item);
void paneGoToLevel(PaneLocation* pane, PaneItem* item);

// The volume a drive opens as under the one-Macintosh-disk rules, or null
// (after the box that says why).
VolumeItem* paneOpenDrive(DriveItem* item, char side);
VolumeItem* paneOpenMacVolume(int drive);
VolumeItem* paneOpenPcDrive(int drive, const char* name);
inline constexpr size_t PANE_VOLUME_NAME_MAX = 31;  // "A:" and the volume name, as shown
// "A:" and the volume name, cut to 31 characters ending in "..." when
// longer; out holds PANE_VOLUME_NAME_MAX + 1 bytes.
void paneMacVolumeName(int drive, const char* volume, char* out);

int panePathDepth(const PaneLocation* pane);
// The current directory as a path for file operations (C:\DOS\SUB).
std::string panePathText(const PaneLocation* pane);
// The current directory as shown (c:\Docs\May, c:\...\deep): the drive
// letter in lower case, the names as the disk has them, at most 120
// characters after the drive.
std::string itemFullPath(const PaneLocation* pane);
// The current Macintosh folder: the last DirectoryItem's id, or the root.
uint32_t paneMacFolder(const PaneLocation* pane);
// The pane's VolumeItem, null at the drives level.
VolumeItem* paneVolume(const PaneLocation* pane);

PaneItem* paneFindChild(const char* name, const PaneLocation* pane);
// The volume's free bytes, -1 at the drives level.
int64_t paneVolumeFreeSpace(const PaneLocation* pane);
void paneRefreshFreeSpace(PaneLocation* pane);

void paneClearMarks(PaneLocation* pane);
int paneCountMarked(const PaneLocation* pane);
PaneItem* paneFirstMarked(const PaneLocation* pane);

int paneDeleteItem(PaneLocation* pane, PaneItem* item);
int paneCreateDirectory(PaneLocation* pane, const char* name);
