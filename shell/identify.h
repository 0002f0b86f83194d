// Identification by content: the head of a file (or a compound file's
// streams) against every format of a group, in the group's order. The
// answers stay in the entries' marks: the first certain answer wins and is
// then the only mark; possible answers accumulate until one does.
#pragma once
#include <cstdint>

#include "shell/format_groups.h"
#include "shell/identify_tests.h"

// 2 when more than 8 bytes were read and they start with the compound-file
// signature D0 CF 11 E0 A1 B1 1A E1, else 0.
int idIsCompoundFile(const IdHead& head);

// Clears the group's marks and runs every entry's byte test on the head.
void idMarkByBytes(FormatGroup* group, const IdHead& head, uint16_t copyMode);
// Clears the group's marks and runs every entry's stream test.
void idMarkByStreams(FormatGroup* group, IdStreamSource& streams);

// The entry a finished identification leaves certain, or null.
FormatEntry* idCertainEntry(const FormatGroup* group);
