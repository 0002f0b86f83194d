// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/reader/dispatch.h"
#include "readers/wordperfect/wpm3r/wpm3r.h"

const RdrHandlers rdrHandlers = {
    .identify = wpm3Identify,
    .open = wpm3Open,
    .close = wpm3Close,
    .convert = wpm3ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
    .nextByte = wpmFrameworkByte,
};

int16_t wpm3Identify(SizedHandle file) {
  uint8_t bytes[WP_PREFIX_SIZE];
  WpPrefix prefix;
  if (!wpReadPrefixBytes(file, bytes) || !wpParsePrefix(bytes, false, &prefix)) return 0;
  if (prefix.majorVersion != WPM3_MAJOR_VERSION || prefix.minorVersion > WPM3_MINOR_MAX) return 0;
  // An encrypted document is not claimed.
  return bytes[12] == 0 && bytes[13] == 0 ? 2 : 0;
}
