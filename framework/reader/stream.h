// The record stream: records written by the record writer go to a spool file
// and are handed out again one at a time. Pulling drives the conversion: when
// every record written so far has been handed out, the stream asks the
// format for more with RDR_CMD_CONVERT. A stream started with a progress
// callback or a callback record reads an intermediate file back and rebuilds
// the style and font tables from what it hands out (collect mode).
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/reader/reader_commands.h"

enum : int16_t {
  STREAM_CMD_INIT = 1,
  STREAM_CMD_END = 2,
  STREAM_CMD_NEXT = 3,
  STREAM_CMD_PUT = 4,
  STREAM_CMD_QUERY = 6,
};

// Reports reading progress in collect mode: percentage, a message (empty)
// and the callback record; nonzero stops the reading with ERR_CANCELLED.
using RecProgressProc = int16_t (*)(int16_t percent, const char* message, void* record);

// The spool's newest bytes the stream keeps in memory, at most: what is
// still to be handed out, the open paragraphs and what came after them.
inline constexpr int32_t SPOOL_WINDOW = 1048576;

// A format that answers RDR_CMD_CONVERT this many times in a row without
// writing a record makes no progress; the stream gives up on it.
inline constexpr int32_t STREAM_IDLE_CONVERT_LIMIT = 100000;

// The commands by number, arguments as pointers:
//   INIT  (SizedHandle* spool or null, RecProgressProc or null, record or null)
//   END   ()
//   NEXT  (buffer, int16_t* capacity in / payload length out, int16_t* code out)
//   PUT   (int16_t* EMIT_ code, data, extra)
//   QUERY (int16_t* QUERY_ code, three arguments)
// Other numbers do nothing and answer 0.
int16_t recStreamCommand(int16_t command, void* a, void* b, void* c, void* d);

// The same commands, typed.
// An open file object is the spool itself (records already in it are handed
// out first); a closed one or none makes the stream use a temporary file.
int16_t recStreamInit(SizedHandle spool, RecProgressProc progress, void* record);
// END writes what the spool still holds in memory to a spool file the
// caller gave, and answers the failure when that write fails.
int16_t recStreamEnd();
int16_t recStreamNext(void* buffer, int16_t* length, int16_t* code);
// Writes the records still held in memory to the spool file: 0 or the
// file's error. A caller that keeps the spool file calls it before END.
int16_t recStreamFlush();

// The dispatcher the stream asks for more output. It is kept across INIT and
// END; with none, a drained stream answers ERR_EOF.
void recStreamSetDispatcher(RdrDispatchProc dispatch);

// The first failure of the record writer since INIT, 0 while none.
int16_t recStreamError();
