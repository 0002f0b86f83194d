#include "shell/convert/status.h"

#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"

namespace {

StatusHook& hook() {
  static StatusHook h;
  return h;
}

}  // namespace

void cnvSetStatusHook(StatusHook h) { hook() = std::move(h); }

extern "C" int16_t XLSTATUS(ConversionBlock*, int16_t percent) {
  ShellState& s = shellState();
  s.paused = false;
  // Two steps share the bar: the first fills its first half, the second
  // its second.
  constexpr int HALF_WAY = 50;
  if (s.graphicsStep != GRAPHICS_ONE_STEP) {
    percent = static_cast<int16_t>(percent / 2);
    if (s.graphicsStep == GRAPHICS_FROM_METAFILE) percent = static_cast<int16_t>(percent + HALF_WAY);
  }
  if (hook()) hook()(percent);
  return s.abortCode;
}
