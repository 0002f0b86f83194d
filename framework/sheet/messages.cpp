#include "framework/sheet/messages.h"

#include <cstring>

int16_t ssSendMessage(MessageSink sink, const uint8_t* message) {
  if (!sink || !message) return 0;
  return sink(message);
}

int16_t ssSendText(MessageSink sink, const char* text) {
  if (!sink || !text) return 0;
  uint8_t message[1 + SS_PSTR_MAX];
  size_t n = strnlen(text, SS_PSTR_MAX);
  message[0] = static_cast<uint8_t>(n);
  std::memcpy(message + 1, text, n);
  return sink(message);
}

uint16_t ssCharsetMap(uint16_t character, int16_t setId) {
  if (setId == CHRSET_WP_SET8) return character ? character : '_';
  return chrTranslate(character, setId);
}
