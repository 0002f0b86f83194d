// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/reader/dispatch.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

namespace {

int16_t nextByte() { return static_cast<int16_t>(wpf6NextByte()); }

}  // namespace

const RdrHandlers rdrHandlers = {
    .identify = wpf6Identify,
    .open = wpf6Open,
    .close = wpf6Close,
    .convert = wpf6ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
    .nextByte = nextByte,
};

int16_t wpf6Identify(SizedHandle file) { return wpIdentify(file, WPF6_IDENTITY, false); }
