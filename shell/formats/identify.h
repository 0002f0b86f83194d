// Identification by content: the head of a file (or a compound file's
// streams) against every format of a group, in the group's order. The
// answers stay in the entries' marks: the first certain answer wins and is
// then the only mark; possible answers accumulate until one does.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "framework/common/memblock.h"
#include "shell/formats/format_groups.h"
#include "shell/formats/identify_tests.h"

// 2 when more than 8 bytes were read and they start with the compound-file
// signature D0 CF 11 E0 A1 B1 1A E1, else 0.
int idIsCompoundFile(const IdHead& head);

// Clears the group's marks and runs every entry's byte test on the head.
void idMarkByBytes(FormatGroup* group, const IdHead& head, uint16_t copyMode);
// Clears the group's marks and runs every entry's stream test.
void idMarkByStreams(FormatGroup* group, IdStreamSource& streams);

// The file being identified, as the pane that holds it describes it.
struct IdSubject {
  bool onMac = false;  // the source pane is a Macintosh disk
  // A PC file: its DOS path in the ANSI character set.
  std::string path;
  // A Macintosh file: reads the start of the data fork into the head (up to
  // 1,024 bytes; a fork that cannot be read counts as 0 bytes).
  std::function<void(IdHead* head)> readMacHead;
  // A Macintosh file: copies the whole file to the temporary file $$qx2
  // (Reading Macintosh Disk) and gives that file's DOS path.
  std::function<void(std::string* stagedPath)> stage;
  // The file item's staged flag: cleared first, 1 once staged.
  uint32_t* staged = nullptr;
};

// Identifies the current file against the group (the Source Formats): a PC
// file by its first 1,024 bytes, or its streams when it is a compound file
// and OLE 2 is usable; a Macintosh file by the head of its data fork, except
// that a compound file is staged first (unless the copy is as is or OLE 2 is
// not usable) and then identified like a PC file. 1 when the tests ran (the
// marks hold the answers, even when nothing matched); -1 with every mark
// clear when the PC or staged file does not open or yields no bytes.
int fmtIdentify(const IdSubject& subject, FormatGroup* group, uint16_t copyMode);
// fmtIdentify for a PC file.
int fmtIdentifyFile(FormatGroup* group, const char* path, uint16_t copyMode);
// The same with OLE 2 usable or not as the caller says (already started
// when it is).
int idIdentifyPath(FormatGroup* group, const char* path, uint16_t copyMode, bool oleUsable);

// 1 when the running Windows is 3.10 (the minor version exactly 10) and
// OLE 2 starts, else 0; after a 1 the caller calls oleShutdown.
int idOleUsable();
// The compound file of an open file object as a StorageBlock with its root
// open for reading, or 0 when the object was never opened, is no compound
// file or its root does not open. Closes the file object in every case.
SizedHandle idOpenStorage(SizedHandle fileObject);
void idCloseStorage(SizedHandle storage);

// Reads up to 1,024 bytes from the start of an open file object into a
// head cleared first: the count read, or a negative result code.
int32_t idReadHead(SizedHandle file, IdHead* head);

// The entry a finished identification leaves certain, or null.
FormatEntry* idCertainEntry(const FormatGroup* group);
