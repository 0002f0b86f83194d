// Translation warnings to the library's message sink, and the character
// translation of the spreadsheet and database libraries.
#pragma once
#include <cstdint>

#include "framework/sheet/protocol.h"

// Calls the sink with a length-prefixed message; 0 without a sink.
int16_t ssSendMessage(MessageSink sink, const uint8_t* message);
// Builds the length-prefixed form of a NUL-ended text (cut to 255) and
// sends it.
int16_t ssSendText(MessageSink sink, const char* text);

// What a sheet library tells the user of a source locked by a password.
inline constexpr const char* SS_PASSWORD_MESSAGE = "Error:  *** File is Password Protected ***";

// chrTranslate without the Symbol-font table (set 708 leaves the
// character unchanged); a result of 0 becomes "_".
uint16_t ssCharsetMap(uint16_t character, int16_t setId);
