// GFXTEST: a graphics converter for tests. Its QXVG copies the input file
// to the output, reporting 0, 50 and 100 percent and stopping when the
// status callback says so.
#include <cstdint>
#include <vector>

#include "framework/common/fileobj.h"
#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"

extern "C" __attribute__((visibility("default"))) int16_t QXVG(ConversionBlock* block) {
  OwnedFile in(fileFromPath(block->inputPath)), out(fileFromPath(block->outputPath));
  if (!in || !out) return ERR_NO_MEMORY;
  int16_t r = fileOpen(in.get(), FILE_OPEN_READ);
  if (r != 0) return r;
  std::vector<uint8_t> bytes(65536);
  int32_t n = fileReadLong(in.get(), bytes.data(), static_cast<int32_t>(bytes.size()));
  if (n < 0) n = 0;
  for (int16_t percent : {int16_t{0}, int16_t{50}})
    if (block->statusProc && block->statusProc(block, percent) != 0) return ERR_CANCELLED;
  if ((r = fileCreate(out.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR)) != 0) return r;
  if ((r = fileOpen(out.get(), FILE_OPEN_READWRITE)) != 0) return r;
  if (fileWriteLong(out.get(), bytes.data(), n) != n) return ERR_DISK_FULL;
  if (block->statusProc && block->statusProc(block, 100) != 0) return ERR_CANCELLED;
  return fileClose(out.get());
}
