// The library's handler table and identification. The open handler takes
// the second form (two words between the file and the flag), so the
// library's dispatcher is fmtDispatchB.
#include "framework/reader/dispatch.h"
#include "readers/wordperfect/wpm2r/wpm2r.h"

const RdrHandlers rdrHandlers = {
    .identify = wpm2Identify,
    .openB = wpm2Open,
    .close = wpm2Close,
    .convert = wpm2ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
    .nextByte = wpmFrameworkByte,
};

int16_t wpm2Identify(SizedHandle file) {
  uint8_t bytes[WP_PREFIX_SIZE];
  WpPrefix prefix;
  if (!wpReadPrefixBytes(file, bytes) || !wpParsePrefix(bytes, false, &prefix)) return 0;
  // Neither the minor version nor the encryption word is looked at.
  bool ours = prefix.productType == WPM2_PRODUCT && prefix.fileType == WPM2_FILE_TYPE &&
              prefix.majorVersion == WPM2_MAJOR_VERSION;
  return ours ? 2 : 0;
}
