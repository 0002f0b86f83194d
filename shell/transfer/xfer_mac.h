// Whole files between a Macintosh floppy and PC files: both forks (the
// resource fork in a RESOURCE.FRK companion on the PC side), text
// translation on the way, progress, and stopping.
#pragma once
#include <cstdint>
#include <string>

#include "framework/common/ostype.h"
#include "framework/common/result.h"
#include "shell/core/progress.h"
#include "shell/panes/pane_items.h"
#include "shell/panes/panes.h"
#include "shell/transfer/xfer_tables.h"

// Copies move files in blocks of the Macintosh disk's size.
inline constexpr uint32_t XFER_BLOCK = 512;

enum : ResultCode {
  XFER_ERR_NO_ROOM = -6,       // no contiguous room on the Macintosh disk
  XFER_ERR_MAC_READ = -9001,   // a kit read failed
  XFER_ERR_MAC_WRITE = -9002,  // a kit write or create failed
};

// What a text copy does with the bytes.
struct XferText {
  bool on = false;                   // translate at all
  bool pcLineEnds = false;           // line ends CR LF (the IBM PC Files family)
  const XferTable* table = nullptr;  // the upper half; null: unchanged
};

struct XferFromMacJob {
  const PaneLocation* pane = nullptr;  // the Macintosh pane that shows the file
  const FileItem* file = nullptr;
  XferText text;
  ProgressReport report;  // may be empty
};

struct XferToMacJob {
  PaneLocation* pane = nullptr;  // the Macintosh pane whose folder gets the file
  const char* name = nullptr;    // the new file's name
  XferText text;
  char typeCreator[8] = {};  // the type's four characters, then the creator's
  ProgressReport report;
};

// Copies the file to the PC path, its resource fork (when it has one) to
// the path's companion. A failure or a stop removes both: the file never
// stands without its fork.
ResultCode xferCopyFromMac(ProgressWindow* window, const char* pcPath, const XferFromMacJob& job);
// Writes the PC file and its companion as a new file of the pane's current
// folder. A file that holds the name already is replaced only once the new
// one is complete (the two change places in one change of the disk); a
// failure or a stop removes what was written and leaves the old file.
ResultCode xferCopyToMac(ProgressWindow* window, const char* pcPath, const XferToMacJob& job);
// Up to length bytes (whole 512-byte blocks) of the file's data fork; the
// bytes read in *count. The last read's result: a byte count, -9001, or 1
// when no block was asked for; the kit's failure to open the fork as it is.
int xferReadMacHead(const PaneLocation* pane, const FileItem* file, uint8_t* buffer, int length, int* count);

// The next block of the fork opened last, read again once after a failure:
// its byte count (512, or the rest of the fork), or -9001.
int xferReadDataBlock(uint8_t* block512);
int xferReadResourceBlock(uint8_t* block512);

// The companion of a PC path: the same name in RESOURCE.FRK beside it.
std::string xferCompanionPath(const char* path);
// Makes the RESOURCE.FRK beside a PC path when it is missing: true when it
// is a directory of its own, false (DOSERR_ACCESS_DENIED) when a link or a
// file holds the name, which would take the companion out of the directory.
bool xferForkDirReady(const char* path);
// Deletes only the companion of a path.
void xferRemoveTemp(const char* path);
// The four characters of an OSType, first character first.
void xferMacOsType(OSType value, char* four);
// Mounts the pane's disk and loads its current folder into the kit, as the
// kit wants before a fork is named by id; false when the disk is gone.
bool xferSelectFolder(const PaneLocation* pane);
