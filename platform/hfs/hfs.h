// The Macintosh disk kit: HFS volumes on 1.44 MB floppies in a BIOS floppy
// unit (0 = A:). A unit is a disk image file or a block device, as the
// kernel's settings map it. Calls return 0 on success unless said.
#pragma once
#include <cstddef>
#include <cstdint>

// One file or folder of a Macintosh folder, as the kit lists it. Integers
// are in the PC's byte order.
struct __attribute__((packed)) MacDirEntry {
  uint32_t modTime;  // seconds since 1 January 1904
  uint8_t kind;      // MAC_ENTRY_FILE or MAC_ENTRY_FOLDER
  uint8_t unused1;
  uint32_t dataLength;  // data fork length
  uint32_t rsrcLength;  // resource fork length
  uint16_t hasRsrc;     // non-zero: the file has a resource fork
  uint32_t id;          // file or folder id
  uint32_t parentId;    // parent folder id
  uint8_t nameLength;
  char name[32];  // NUL-terminated
  char type[4];   // file type
  char creator[4];
  uint8_t unused2;
};
static_assert(sizeof(MacDirEntry) == 66);
static_assert(offsetof(MacDirEntry, kind) == 4);
static_assert(offsetof(MacDirEntry, dataLength) == 6);
static_assert(offsetof(MacDirEntry, rsrcLength) == 10);
static_assert(offsetof(MacDirEntry, hasRsrc) == 14);
static_assert(offsetof(MacDirEntry, id) == 16);
static_assert(offsetof(MacDirEntry, parentId) == 20);
static_assert(offsetof(MacDirEntry, nameLength) == 24);
static_assert(offsetof(MacDirEntry, name) == 25);
static_assert(offsetof(MacDirEntry, type) == 57);
static_assert(offsetof(MacDirEntry, creator) == 61);
static_assert(offsetof(MacDirEntry, unused2) == 65);

inline constexpr uint8_t MAC_ENTRY_FILE = 0;
inline constexpr uint8_t MAC_ENTRY_FOLDER = 0xFF;
inline constexpr uint32_t HFS_ROOT_FOLDER = 2;

// The entry buffer: 500 slots of 96 bytes, one per entry of the loaded folder.
inline constexpr uint32_t HFS_ENTRY_SLOT = 96;
inline constexpr uint32_t HFS_MAX_ENTRIES = 500;
inline constexpr uint32_t HFS_ENTRY_BUFFER_SIZE = HFS_ENTRY_SLOT * HFS_MAX_ENTRIES;

// Forks are read and written in blocks of this many bytes.
inline constexpr uint32_t HFS_BLOCK_BYTES = 512;
// hfsLargestFree answers in whole units of this many bytes.
inline constexpr uint32_t HFS_FREE_UNIT = 4096;

// Drive types and probe results.
inline constexpr int HFS_DRIVE_NONE = 0;
inline constexpr int HFS_DRIVE_144 = 4;  // 4, 5 and 6 are high-density drives
inline constexpr int HFS_DRIVE_HD_LAST = 6;
enum : int {
  HFS_PROBE_NO_DISK = 1,
  HFS_PROBE_DOS = 2,
  HFS_PROBE_MAC = 4,
  HFS_PROBE_UNREADABLE = 8,
  HFS_PROBE_NOT_HD = 16,
  HFS_PROBE_WRITE_PROTECTED = 0x80,  // added to HFS_PROBE_DOS or HFS_PROBE_MAC
};

// Results of the calls that fail (0 is success).
enum : int {
  HFS_ERR_FAILED = 1,     // not mounted, not found, bad name, damaged volume ...
  HFS_ERR_NO_ROOM = 2,    // the free runs cannot hold the file
  HFS_ERR_PROTECTED = 3,  // the disk is write-protected
  HFS_ERR_EXISTS = 4,     // the name is taken in that folder
  HFS_ERR_END = 5,        // no block left in the open fork
  HFS_ERR_IO = 6,         // the unit could not be read or written
  HFS_ERR_BUSY = 7,       // another program is changing the disk, or reading it
};

// The caller's block of HFS_ENTRY_BUFFER_SIZE bytes, kept for the program's
// life. Without one the kit uses a block of its own.
int hfsSetEntryBuffer(void* buffer, uint32_t size);

int hfsBiosDriveType(int unit);
int hfsFirstHdFloppy();  // first unit 0 to 3 of a high-density type, else -1
// First DOS drive C: to Y: shaped like a 1.44 MB disk (one sector per
// cluster, 2,561 to 3,071 clusters), as DOS drive number - 1, else -1.
int hfsFindHdDriveLetter();
int hfsProbeDrive(int unit);
// 1 when the two units are one disk: the same unit, or two names (links,
// hard links) of one image file or device; else 0.
int hfsSameDisk(int unitA, int unitB);

// Reads the unit's volume; name gets the volume name (32 bytes, C string).
// From the mount to the unmount the disk is held against other programs:
// alone when it can be written, shared with other readers otherwise. A
// disk another program writes is HFS_ERR_BUSY; one that others read is
// mounted to be read, and a change of it is HFS_ERR_BUSY.
int hfsMountVolume(int unit, char* name);
// Closes the mounted unit (the kit mounts again on the next hfsMountVolume).
void hfsUnmountVolume();
// The message of the last failure, for tools and logs.
const char* hfsLastError();

int hfsFolderEntryCount(uint32_t folderId);                     // at most HFS_MAX_ENTRIES
int hfsReadDirectory(uint32_t folderId, MacDirEntry* entries);  // count written
int hfsLoadDirectory(uint32_t folderId);
// The room for a new file, in bytes, a multiple of 4,096: the three largest
// free runs, in which each of its forks may take up to three.
uint32_t hfsLargestFree();

int hfsDeleteFile(uint32_t fileId);
// Gives a file a new name in its folder. When replacedId is not 0, that
// file (which must be the one holding the new name in the same folder) is
// deleted in the same change: the disk then shows either the old file or
// the new one under the name, never neither.
int hfsRenameFile(uint32_t fileId, const char* newName, uint32_t replacedId);
int hfsCreateFolder(uint32_t parentId, uint32_t* newId, const char* name);

// Forks of a file of the folder last read; blocks = 512-byte blocks.
int hfsOpenDataFork(uint32_t fileId, uint32_t* blocks);
int hfsOpenResourceFork(uint32_t fileId, uint32_t* blocks);
// The next block of the open fork; count = 512, or the rest at the end.
int hfsReadDataBlock(void* block512, uint32_t* count);
int hfsReadResourceBlock(void* block512, uint32_t* count);

// A new file: its two forks in one run where a free run holds both, else
// each fork in up to three runs (the three extents of its catalog entry).
// typeCreator holds the type's four characters, then the creator's.
// HFS_ERR_NO_ROOM when the three largest free runs are below both sizes plus
// 4,096 bytes. The disk gets the
// file's blocks first and its catalog entry with the volume's counts last,
// once both forks are written: a file whose writing stops (a failure, a
// mount, another change, the program's end) is not on the disk, which keeps
// what it held before.
int hfsCreateFile(const char* name, const char* typeCreator, uint32_t parentId, uint32_t dataSize, uint32_t rsrcSize,
                  uint32_t* newId);
// The same in place of the file replacedId, which holds the name (in any
// case) in that folder: the old file goes in the change that brings the new
// one, so the disk shows one of the two under the name, never neither.
int hfsReplaceFile(uint32_t replacedId, const char* name, const char* typeCreator, uint32_t parentId, uint32_t dataSize,
                   uint32_t rsrcSize, uint32_t* newId);
// The next 512 bytes of the new file's fork; bytes past the fork's length
// are not part of it.
int hfsWriteDataBlock(const void* block512);
int hfsWriteResourceBlock(const void* block512);
