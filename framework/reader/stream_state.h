// The record stream's state, shared by the stream, the record writer, the
// style table and the font tables of one library. Not for format code.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/reader/fonttable.h"
#include "framework/reader/records.h"
#include "framework/reader/stream.h"
#include "framework/reader/text_room.h"

// Levels 0 to 11: each open group but a paragraph adds one.
inline constexpr int REC_LEVELS = 12;

struct LevelState {
  int16_t groupKind;
  // Character properties: in force (styles included), base (direct
  // formatting only), last written, and the base when the paragraph began.
  CharProps charInForce;
  CharProps charBase;
  CharProps charWritten;
  CharProps charParaStart;
  // Paragraph properties: in force (REC_PARA_PROPS), base (changed only while
  // no paragraph style applies; REC_PARA_BASE_PROPS), carried (every direct
  // change; the next paragraph starts from it).
  ParaProps paraInForce;
  ParaProps paraBase;
  ParaProps paraCarried;
  bool unwritten;  // character properties go out before the next character
  bool styleOnPending;
  bool styleOffPending;
  int16_t styleId;  // carried by the pending style mark
  bool paraOpen;
  int32_t paraPos;  // spool offset of REC_PARA_BASE_PROPS; -1 when not written
  // The changes since the paragraph (or the style) began, as a change list:
  // the first changeBytes of a block of changeRoom, held locked while the
  // level keeps it. The block is kept as the spare for the next paragraph,
  // so that a paragraph neither allocates nor grows a block for its changes.
  SizedHandle changes;  // 0: changes are not kept
  uint8_t* changeList;
  uint32_t changeBytes;
  uint32_t changeRoom;
  SizedHandle spareChanges;  // a list for the next paragraph, unlocked; 0 when none
};

// The spool's newest bytes, kept in memory: records are appended, a recent
// paragraph is rewritten in place and every record is read back soon after
// it is written, so most of that never needs the file. The window is
// written out in large pieces, keeping what is still to be handed out or
// rewritten, so the file is only ever appended to.
struct SpoolTail {
  std::vector<uint8_t> bytes;  // up to SPOOL_WINDOW bytes; the first `used` are the spool from start on
  int32_t used = 0;
  int32_t start = 0;
  int32_t filePos = -1;  // where the file stands; -1 when not known
};

struct StreamState {
  bool started;
  SizedHandle spool;
  bool ownSpool;  // a temporary file of the stream's own
  int32_t readPos;
  int32_t writePos;
  SpoolTail tail;
  int16_t stickyError;
  bool collect;
  RecProgressProc progress;
  void* progressRecord;
  int16_t level;
  LevelState levels[REC_LEVELS];
  uint8_t text[REC_TEXT_MAX];  // filled up to gRecTextRoom.next
  PageSetup page;              // PAGE_FLAG_DIRTY: changed since last written
  SizedHandle styleTable;      // StyleEntry, in order of definition
  int16_t styleCount;          // completed styles
  FontTable fontDefs;
  FontTable fontAliases;
  FontTable fontClasses;
};

StreamState& recState();

// The text buffer: the characters held, and the fast path's room, shut
// (nothing goes in unchecked) or open up to the buffer's last place.
inline int32_t recTextHeld(const StreamState& s) { return static_cast<int32_t>(gRecTextRoom.next - s.text); }
inline void recShutTextRoom(StreamState& s) { gRecTextRoom.ready = s.text; }
inline void recOpenTextRoom(StreamState& s) { gRecTextRoom.ready = s.text + REC_TEXT_MAX - 1; }

// Writes one record at the write position: the header, then the two parts
// of the payload. 0 or the file's error; the write position advances only
// when the whole record was written.
int16_t recSpoolWrite(int16_t code, const void* part1, int32_t length1, const void* part2 = nullptr,
                      int32_t length2 = 0);
// Writes bytes over an earlier part of the spool.
int16_t recSpoolRewrite(int32_t position, const void* bytes, int32_t length);

// Takes a record handed out in collect mode into the style and font tables.
int16_t recCollectRecord(int16_t code, const uint8_t* payload, int16_t length);

// Starts a level's change list: its spare, or a new one. 0 or ERR_NO_MEMORY.
int16_t recNewChangeList(LevelState* level);
// Frees a level's change lists.
void recDropChanges(LevelState* level);
