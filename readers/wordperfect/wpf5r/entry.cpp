// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/reader/dispatch.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

namespace {

int16_t nextByte() { return static_cast<int16_t>(wpf5NextByte()); }

}  // namespace

const RdrHandlers rdrHandlers = {
    .identify = wpf5Identify,
    .open = wpf5Open,
    .close = wpf5Close,
    .convert = wpf5ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
    .nextByte = nextByte,
};

// The encryption word is not looked at: a locked document is this format,
// refused when it is opened.
int16_t wpf5Identify(SizedHandle file) { return wpIdentify(file, WPF5_IDENTITY, false); }
