// The items a pane shows: the drives level, drives, volumes, directories
// and files. Each is an element of the list kit; the pane that holds an item
// on one of its lists owns it.
#pragma once
#include <cstdint>

#include "platform/list/list.h"

enum ItemKind : uint16_t {
  ITEM_TOP = 0,
  ITEM_FILE = 1,
  ITEM_DIRECTORY = 2,
  ITEM_VOLUME = 3,
  ITEM_DRIVE = 4,
};

// Flag bits of items and, where they say so, of a PaneLocation.
enum : uint16_t {
  ITEM_HD_DRIVE = 1,            // a high-density floppy drive; a pane whose drives level marks them
  ITEM_ON_MAC = 4,              // a mounted Macintosh disk; a pane that shows one
  ITEM_MARKED = 8,              // a file marked for copying
  ITEM_HAS_RSRC = 0x20,         // a Macintosh file with a resource fork
  ITEM_WRITE_PROTECTED = 0x40,  // a write-protected disk
};

// A host name whole (the host's longest, 255 bytes, and the NUL); a
// Macintosh name has at most 31 characters.
inline constexpr int ITEM_NAME_SIZE = 256;

class PaneItem : public kvlist::Element {
 public:
  ~PaneItem() override;
  uint16_t flags = 0;
  uint16_t kind = ITEM_TOP;
  char name[ITEM_NAME_SIZE] = {};

  PaneItem* nextItem() const { return static_cast<PaneItem*>(next()); }
};

class TopLevelItem : public PaneItem {
 public:
  ~TopLevelItem() override;
};

class DriveItem : public PaneItem {
 public:
  ~DriveItem() override;
  int16_t drive = 0;  // DOS drive number, 1 = A:
};

class VolumeItem : public PaneItem {
 public:
  ~VolumeItem() override;
  uint32_t freeBytes = 0;   // on a Macintosh disk the largest contiguous free space
  uint32_t totalBytes = 0;  // 0 on a Macintosh disk
  int16_t drive = 0;
};

class DirectoryItem : public PaneItem {
 public:
  ~DirectoryItem() override;
  uint32_t folderId = 0;  // the Macintosh folder id; a running number on a PC disk
};

class FileItem : public PaneItem {
 public:
  ~FileItem() override;
  uint32_t macId = 0;   // 0 on a PC disk
  uint32_t size = 0;    // on a Macintosh disk both forks
  uint32_t time = 0;    // Macintosh: seconds since 1904; PC: the DOS time word
  uint16_t date = 0;    // the DOS date word; 0 for a Macintosh file
  uint32_t staged = 0;  // 1 once the data was copied to $$qx2 for identification
};

// Constructors: the name is copied (cut to ITEM_NAME_SIZE - 1 bytes). Null
// when memory runs out.
void itemInit(PaneItem* item, const char* name, uint16_t kind, uint16_t flags);
TopLevelItem* topLevelItemInit();
DriveItem* driveItemInit(const char* name, int16_t drive, uint16_t flags);
VolumeItem* volumeItemInit(const char* name, int16_t drive, uint32_t totalBytes, uint32_t freeBytes, uint16_t flags);
DirectoryItem* directoryItemInit(const char* name, uint32_t folderId, uint16_t flags);
FileItem* fileItemInit(const char* name, uint32_t macId, uint32_t size, uint32_t time, uint16_t date, uint32_t staged,
                       uint16_t flags);

const char* itemName(const PaneItem* item);
uint16_t itemKind(const PaneItem* item);

// Names compared with the letters a to z upper-cased and every other byte
// as it is: 0 when equal, negative when a sorts first.
int nameCompareNoCase(const char* a, const char* b);
// The children list's order.
int itemCompareNames(const kvlist::Element* a, const kvlist::Element* b);
