// A spreadsheet or database library on a hostile file: the conversion driver
// runs the library's reader over the input and hands every item to the same
// library's writer (or to none, for a target built READ_ONLY), once for each
// option word the target names. A failed conversion leaves no output; the
// source file stays as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/sheet/driver.h"
#include "fuzz/harness.h"

#ifndef KV_FUZZ_MODULE
#error "KV_FUZZ_MODULE names the library, e.g. DLMSS.DLL"
#endif
#ifndef KV_FUZZ_OPTIONS
#define KV_FUZZ_OPTIONS 0
#endif
#ifndef KV_FUZZ_READ_ONLY
#define KV_FUZZ_READ_ONLY 0
#endif

namespace {

const char TARGET[] = KV_FUZZ_MODULE;
const int32_t OPTIONS[] = {KV_FUZZ_OPTIONS};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::init();
  // The driver's own load and free then never unload the library.
  kvfuzz::holdModule(TARGET, KV_FUZZ_MODULE);
  kvfuzz::rebaseline();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::InputFile input = kvfuzz::writeInput("INPUT.DAT", data, size);
  kvfuzz::InputFile output = kvfuzz::writeInput("OUTPUT.DAT", nullptr, 0);
  for (int32_t option : OPTIONS) {
    kvfuzz::removeHostFile(output.host);
    SheetConversion job;
    job.readerModule = KV_FUZZ_MODULE;
    if (!KV_FUZZ_READ_ONLY) job.writerModule = KV_FUZZ_MODULE;
    job.inputPath = input.dos;
    job.outputPath = output.dos;
    job.readerOption = job.writerOption = option;
    job.status = [](int16_t percent) -> int16_t {
      if (percent < 0 || percent > 100) kvfuzz::finding(TARGET, "progress outside 0 to 100");
      return 0;
    };
    int16_t result = ssRunConversion(job);
    if (result > 0) kvfuzz::finding(TARGET, "a positive result code: " + std::to_string(result));
    std::error_code ec;
    if (result != 0 && std::filesystem::exists(output.host, ec))
      kvfuzz::finding(TARGET, "a failed conversion (" + std::to_string(result) + ") left its output");
  }
  kvfuzz::removeHostFile(output.host);
  std::vector<uint8_t> after = kvfuzz::readHostFile(input.host);
  if (after.size() != size || (size && !std::equal(after.begin(), after.end(), data)))
    kvfuzz::finding(TARGET, "the conversion changed its source file");
  kvfuzz::checkClean(TARGET);
  return 0;
}
