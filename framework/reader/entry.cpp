// The reader library's entries: the conversion pump, the format test, and
// the library's start-up and exit.
#include "framework/reader/entry.h"

#include <new>

#include "framework/common/fileobj.h"
#include "framework/common/memblock.h"
#include "framework/common/ostype.h"
#include "framework/common/result.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/records.h"
#include "framework/reader/stream.h"

namespace {

// The intermediate file is no document of any Macintosh program.
constexpr OSType OUTPUT_TYPE = makeOSType("BINA");
constexpr OSType OUTPUT_CREATOR = makeOSType("Anon");

// Once the output is open and the buffer made, the stream ends and the
// format is closed whatever happened, an open that failed included.
struct EndAndClose {
  RdrDispatchProc dispatch;
  ~EndAndClose() {
    recStreamEnd();
    dispatch(RDR_CMD_CLOSE, nullptr, nullptr);
  }
};

// Starts the stream on the output, opens the source through the format and
// passes over the records until the document group ends. The records are
// in the output already; passing them only makes the stream produce more.
int16_t pump(RdrDispatchProc dispatch, ConversionBlock* block, SizedHandle source, SizedHandle output,
             SizedHandle buffer) {
  int16_t r = recStreamInit(output, nullptr, nullptr);
  int32_t selector = 0;
  if (r == 0) r = dispatch(RDR_CMD_SET_VARIANT, &selector, &block->sourceVariant);
  if (r == 0) r = dispatch(RDR_CMD_OPEN, &source, nullptr);
  if (r == 0) r = dispatch(RDR_CMD_SET_PROGRESS, reinterpret_cast<void*>(rdrProgressThunk), block);
  // The buffer stays locked while records are passed: nothing runs in
  // between that could move it.
  void* bytes = r == 0 ? memLock(buffer) : nullptr;
  if (r == 0 && bytes == nullptr) return ERR_NO_MEMORY;
  if (r == 0) r = recStreamPass(bytes, REC_READER_BUFFER);
  if (bytes != nullptr) memUnlock(buffer);
  // The last records may still be in memory: a full disk now is a failure.
  if (r == 0) r = recStreamFlush();
  return r;
}

}  // namespace

int16_t rdrConvert(RdrDispatchProc dispatch, ConversionBlock* block) {
  if (dispatch == nullptr || block == nullptr || block->inputPath == nullptr || block->outputPath == nullptr)
    return ERR_IO;
  OwnedFile source(fileFromPath(block->inputPath));
  if (!source) return ERR_NO_MEMORY;
  OwnedFile output(fileFromPath(block->outputPath));
  if (!output) return ERR_NO_MEMORY;
  if (ResultCode r = fileCreate(output.get(), OUTPUT_TYPE, OUTPUT_CREATOR)) return r;
  if (ResultCode r = fileOpen(output.get(), FILE_OPEN_READWRITE)) return r;
  OwnedBlock buffer(memAlloc(REC_READER_BUFFER));
  if (!buffer) return ERR_NO_MEMORY;
  recStreamSetDispatcher(dispatch);
  EndAndClose finish{dispatch};
  return pump(dispatch, block, source.get(), output.get(), buffer.get());
}

int16_t rdrValidate(RdrDispatchProc dispatch, const char* path) {
  if (dispatch == nullptr || path == nullptr) return 0;
  OwnedFile file(fileFromPath(path));
  if (!file) return 0;
  SizedHandle handle = file.get();
  int16_t verdict = dispatch(RDR_CMD_IDENTIFY, &handle, nullptr);
  // A failure while looking is no verdict; the file is closed by the owner
  // in case the handler left it open.
  return verdict == 1 || verdict == 2 ? verdict : int16_t(0);
}

int16_t rdrProgressThunk(int16_t percent, [[maybe_unused]] const char* message, void* block) {
  auto* cb = static_cast<ConversionBlock*>(block);
  if (cb == nullptr || cb->statusProc == nullptr) return 0;
  // The shell's bar takes 0 to 50 from a reader, never more.
  int16_t p = percent < 0 ? int16_t(0) : percent > 100 ? int16_t(100) : percent;
  return cb->statusProc(cb, static_cast<int16_t>(p / 2));
}

RDR_EXPORT int16_t QX2RDR(ConversionBlock* block) {
  try {
    return rdrConvert(rdrLibraryDispatcher(), block);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  } catch (...) {
    return ERR_IO;
  }
}

RDR_EXPORT int16_t QX2VALID(const char* path) {
  try {
    return rdrValidate(rdrLibraryDispatcher(), path);
  } catch (...) {
    return 0;
  }
}

// Nothing to set up: the stream and the format's open handler make all of a
// conversion's state, and a moveable data segment means nothing here.
RDR_EXPORT int16_t LIBMAIN(uint16_t, uint16_t, uint16_t, const char*) { return 1; }

RDR_EXPORT int16_t WEP(int16_t) { return 1; }
