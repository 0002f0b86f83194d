// SCRIPTGR: a graphics converter for the queue's tests, doing what its input
// says. The input is a picture header (a metafile's or a bitmap's 10 bytes,
// so identification takes it for one) and then words, run in order:
//   p<N>  call the status callback with N; a stop answer ends the step (-128)
//   k<L>  press Alt+<L> (the headless layer's keyboard), as a user would now
//   x<N>  write half the output, then fail with N
//   |     end of this step: what follows is the next step's script
// The output is the header and the next step's script, so a two-step
// conversion runs the part after the "|" in its second step.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/common/fileobj.h"
#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "platform/user/headless.h"
#include "platform/user/keys.h"

namespace {

constexpr size_t HEADER_SIZE = 10;

int16_t writeOut(ConversionBlock* block, const std::string& bytes) {
  OwnedFile out(fileFromPath(block->outputPath));
  if (!out) return ERR_NO_MEMORY;
  int16_t r = fileCreate(out.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR);
  if (r == 0) r = fileOpen(out.get(), FILE_OPEN_READWRITE);
  if (r != 0) return r;
  int32_t n = fileWriteLong(out.get(), bytes.data(), static_cast<int32_t>(bytes.size()));
  if (n != static_cast<int32_t>(bytes.size())) return ERR_DISK_FULL;
  return fileClose(out.get());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int16_t QXVG(ConversionBlock* block) {
  OwnedFile in(fileFromPath(block->inputPath));
  if (!in) return ERR_NO_MEMORY;
  int16_t r = fileOpen(in.get(), FILE_OPEN_READ);
  if (r != 0) return r;
  std::vector<char> buffer(65536);
  int32_t n = fileReadLong(in.get(), buffer.data(), static_cast<int32_t>(buffer.size()));
  fileClose(in.get());
  if (n < static_cast<int32_t>(HEADER_SIZE)) return ERR_DAMAGED;
  std::string bytes(buffer.data(), static_cast<size_t>(n));
  std::string header = bytes.substr(0, HEADER_SIZE), script = bytes.substr(HEADER_SIZE);
  size_t bar = script.find('|');
  std::string now = script.substr(0, bar), later = bar == std::string::npos ? "" : script.substr(bar + 1);

  size_t at = 0;
  while (at < now.size()) {
    size_t end = now.find_first_of(" \t\r\n", at);
    if (end == std::string::npos) end = now.size();
    std::string word = now.substr(at, end - at);
    at = end + 1;
    if (word.size() < 2) continue;
    const char* arg = word.c_str() + 1;
    switch (word[0]) {
      case 'p':
        if (block->statusProc && block->statusProc(block, static_cast<int16_t>(std::atoi(arg))) != 0)
          return ERR_CANCELLED;
        break;
      case 'k': usr::headless::key(static_cast<unsigned char>(arg[0]), usr::MOD_ALT); break;
      case 'x': writeOut(block, header.substr(0, HEADER_SIZE / 2)); return static_cast<int16_t>(std::atoi(arg));
      default: break;
    }
  }
  return writeOut(block, header + later);
}
