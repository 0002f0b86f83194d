// Identification by content: the head of a file (or a compound file's
// streams) against every format of a group, in the group's order. The
// answers stay in the entries' marks: the first certain answer wins and is
// then the only mark; possible answers accumulate until one does.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "shell/format_groups.h"
#include "shell/identify_tests.h"

// 2 when more than 8 bytes were read and they start with the compound-file
// signature D0 CF 11 E0 A1 B1 1A E1, else 0.
int idIsCompoundFile(const IdHead& head);

// Clears the group's marks and runs every entry's byte test on the head.
void idMarkByBytes(FormatGroup* group, const IdHead& head, uint16_t copyMode);
// Clears the group's marks and runs every entry's stream test.
void idMarkByStreams(FormatGroup* group, IdStreamSource& streams);

// Identifies a PC file (or a staged copy of a Macintosh file) against the
// group: reads its first 1,024 bytes, and when OLE 2 is usable and the file
// is a compound file, runs the stream tests instead of the byte tests.
// 1 when the tests ran (the marks hold the answers, even when nothing
// matched); -1 with every mark clear when the file does not open or yields
// no bytes. path is the file's DOS path in the ANSI character set.
int fmtIdentifyFile(FormatGroup* group, const char* path, uint16_t copyMode);
// The same, with the head of a Macintosh file's data fork as read from the
// disk (0 bytes for an empty or unreadable fork): the byte tests only.
void fmtIdentifyHead(FormatGroup* group, const IdHead& head, uint16_t copyMode);

// Reads up to 1,024 bytes from the start of an open file object into a
// head cleared first: the count read, or a negative result code.
int32_t idReadHead(SizedHandle file, IdHead* head);

// The entry a finished identification leaves certain, or null.
FormatEntry* idCertainEntry(const FormatGroup* group);
