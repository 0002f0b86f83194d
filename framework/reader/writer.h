// The record writer: turns the EMIT_ codes of format code into intermediate
// records. It keeps the document state (per nesting level: character and
// paragraph properties, style marks, recorded changes), writes character
// properties only before text that needs them, and writes each paragraph's
// properties as placeholders that it rewrites in place when the paragraph
// ends, so that they hold the values in force at its end.
#pragma once
#include <cstdint>

#include "framework/reader/emit_codes.h"

// Hands one EMIT_ code with its data (and, for EMIT_FIELD, the field text as
// the extra pointer) to the writer. Returns 0, the mapped font of
// EMIT_FONT_CLASS, or a negative result code, which also becomes the
// stream's sticky error.
int16_t recPut(int16_t code, const void* data, const void* extra);
