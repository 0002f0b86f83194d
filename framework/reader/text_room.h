// The text fast path's view of the record writer's text buffer. While only
// characters have been emitted since the writer last took one itself, a
// character needs none of the writer's checks (no page setup or character
// properties waiting to be written, no pending style mark): it goes straight
// into the buffer. The writer opens the room when it has taken a character
// and closes it when any other code arrives; the last place of the buffer
// stays the writer's, which writes the full run. Not for format code: it
// emits through recEmitChar and recEmitText (emit.h).
#pragma once
#include <cstdint>

struct RecTextRoom {
  uint8_t* next;   // the next free byte of the writer's text buffer
  uint8_t* ready;  // below it a character goes in unchecked
};

// One per library, beside the writer's own state.
extern RecTextRoom gRecTextRoom;

// EMIT_CHAR through the record writer, with all its checks.
int16_t recPutChar(uint8_t character);
