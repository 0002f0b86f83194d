// The format command dispatcher: every command runs under the library's
// catch point and goes to one handler of the library's table.
#include "framework/reader/dispatch.h"

namespace {

// The library's static data for its format code: one conversion at a time.
CatchPoint gCatch;
void* gPointer = nullptr;
RdrProgressProc gProgress = nullptr;
void* gProgressData = nullptr;

enum class OpenForm { PointerArg, ZeroWords };

SizedHandle fileArg(void* first) { return first ? *static_cast<SizedHandle*>(first) : SizedHandle(0); }

int16_t open(OpenForm form, void* first, int16_t topLevel) {
  if (first == nullptr) return ERR_IO;
  SizedHandle file = fileArg(first);
  if (form == OpenForm::PointerArg) {
    if (rdrHandlers.open == nullptr) return ERR_IO;
    return rdrHandlers.open(file, nullptr, topLevel);
  }
  if (rdrHandlers.openB == nullptr) return ERR_IO;
  return rdrHandlers.openB(file, 0, 0, topLevel);
}

int16_t route(OpenForm form, int16_t command, void* first, void* second) {
  const RdrHandlers& h = rdrHandlers;
  switch (command) {
    case RDR_CMD_IDENTIFY:
      // No file, nothing to identify: not this format.
      if (first == nullptr || h.identify == nullptr) return 0;
      return h.identify(fileArg(first));
    case RDR_CMD_OPEN: return open(form, first, 1);
    case RDR_CMD_OPEN_NESTED: return open(form, first, 0);
    case RDR_CMD_CLOSE:
      // The callback and its data (the caller's conversion block) belong to
      // the conversion that ends here; the next one's open must not call
      // them.
      gProgress = nullptr;
      gProgressData = nullptr;
      return h.close ? h.close(1) : int16_t{0};
    case RDR_CMD_CLOSE_NESTED: return h.close ? h.close(0) : int16_t{0};
    case RDR_CMD_CONVERT:
      // A library that cannot convert must not leave the stream asking.
      if (h.convert == nullptr) return ERR_IO;
      return h.convert(first);
    case RDR_CMD_SET_VARIANT:
      if (first == nullptr || second == nullptr) return ERR_IO;
      if (h.setVariant == nullptr) return 0;
      return h.setVariant(static_cast<const int32_t*>(first), static_cast<const int32_t*>(second));
    case RDR_CMD_SET_POINTER: gPointer = first; return 0;
    case RDR_CMD_SET_PROGRESS:
      gProgress = reinterpret_cast<RdrProgressProc>(first);
      gProgressData = second;
      return 0;
    default: return 0;
  }
}

// The open and convert commands read the source: a read there that finds
// no byte is a file that ends before its data, which is damage, not a
// fault of the reader. Identification keeps its own answer for an empty file.
int16_t sourceResult(int16_t command, int16_t result) {
  bool readsSource = command == RDR_CMD_OPEN || command == RDR_CMD_OPEN_NESTED || command == RDR_CMD_CONVERT;
  return readsSource && result == ERR_EOF ? ERR_DAMAGED : result;
}

}  // namespace

int16_t fmtDispatch(int16_t command, void* first, void* second) {
  return sourceResult(command, errCatch(&gCatch, [&] { return route(OpenForm::PointerArg, command, first, second); }));
}

int16_t fmtDispatchB(int16_t command, void* first, void* second) {
  return sourceResult(command, errCatch(&gCatch, [&] { return route(OpenForm::ZeroWords, command, first, second); }));
}

RdrDispatchProc rdrLibraryDispatcher() {
  return rdrHandlers.openB != nullptr && rdrHandlers.open == nullptr ? fmtDispatchB : fmtDispatch;
}

CatchPoint* rdrCatchPoint() { return &gCatch; }

void rdrThrow(ResultCode code) { errThrow(&gCatch, code); }

void* rdrStoredPointer() { return gPointer; }
RdrProgressProc rdrProgressCallback() { return gProgress; }
void* rdrProgressData() { return gProgressData; }

int16_t rdrCallProgress(int16_t percent) { return gProgress ? gProgress(percent, "", gProgressData) : int16_t(0); }

void rdrReportProgress(int16_t percent) {
  if (rdrCallProgress(percent) != 0) rdrThrow(ERR_CANCELLED);
}

void fmtReadBytes(void* buffer, int16_t count) {
  if (count <= 0 || buffer == nullptr || rdrHandlers.nextByte == nullptr) return;
  auto* out = static_cast<uint8_t*>(buffer);
  for (int16_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(rdrHandlers.nextByte());
}
