// A spreadsheet or database library on a hostile file: the conversion driver
// runs the library's reader over the input and hands every item to the same
// library's writer (or to none, for a target built READ_ONLY), once for each
// option word the target names; then into the writer of every other library
// of the table, so that each reader meets every writer of its family and the
// driver's refusal of the other family's. A failed conversion leaves no
// output; the source file stays as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/sheet/driver.h"
#include "fuzz/harness.h"
#include "platform/kernel/module.h"

#ifndef KV_FUZZ_MODULE
#error "KV_FUZZ_MODULE names the library, e.g. DLMSS.DLL"
#endif
#ifndef KV_FUZZ_OPTIONS
#define KV_FUZZ_OPTIONS 0
#endif
#ifndef KV_FUZZ_READ_ONLY
#define KV_FUZZ_READ_ONLY 0
#endif
// The other libraries whose writers take this reader's items.
#ifndef KV_FUZZ_WRITERS
#define KV_FUZZ_WRITERS
#endif

namespace {

const char TARGET[] = KV_FUZZ_MODULE;
const int32_t OPTIONS[] = {KV_FUZZ_OPTIONS};
const char* const WRITERS[] = {KV_FUZZ_WRITERS nullptr};

// The block a held library works on.
int16_t blockKind(kern::ModuleHandle module) {
  auto entry = reinterpret_cast<SheetEntry>(kern::getProcAddress(module, "rdrMain"));
  return entry ? entry(SS_CMD_BLOCK_KIND, nullptr, 0, nullptr) : int16_t{SS_BLOCK_UNKNOWN};
}

struct Writer {
  const char* module;
  bool sameBlock;  // as the target's reader
};
std::vector<Writer>& otherWriters() {
  static std::vector<Writer> writers;
  return writers;
}

// One conversion into the writer (none: the reader alone); its result.
int16_t convert(const kvfuzz::InputFile& input, const kvfuzz::InputFile& output, const char* writer,
                int32_t option) {
  kvfuzz::removeHostFile(output.host);
  SheetConversion job;
  job.readerModule = KV_FUZZ_MODULE;
  if (writer) job.writerModule = writer;
  job.inputPath = input.dos;
  job.outputPath = output.dos;
  job.readerOption = option;
  job.writerOption = writer && writer == std::string(KV_FUZZ_MODULE) ? option : 0;
  job.status = [](int16_t percent) -> int16_t {
    if (percent < 0 || percent > 100) kvfuzz::finding(TARGET, "progress outside 0 to 100");
    return 0;
  };
  int16_t result = ssRunConversion(job);
  if (result > 0) kvfuzz::finding(TARGET, "a positive result code: " + std::to_string(result));
  std::error_code ec;
  if (result != 0 && std::filesystem::exists(output.host, ec))
    kvfuzz::finding(TARGET, "a failed conversion (" + std::to_string(result) + ") left its output");
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::init();
  // The driver's own load and free then never unload the libraries.
  int16_t own = blockKind(kvfuzz::holdModule(TARGET, KV_FUZZ_MODULE));
  for (const char* const* w = WRITERS; *w; ++w)
    otherWriters().push_back({*w, blockKind(kvfuzz::holdModule(TARGET, *w)) == own});
  kvfuzz::rebaseline();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::InputFile input = kvfuzz::writeInput("INPUT.DAT", data, size);
  kvfuzz::InputFile output = kvfuzz::writeInput("OUTPUT.DAT", nullptr, 0);
  for (int32_t option : OPTIONS) convert(input, output, KV_FUZZ_READ_ONLY ? nullptr : KV_FUZZ_MODULE, option);
  for (const Writer& w : otherWriters()) {
    int16_t result = convert(input, output, w.module, OPTIONS[0]);
    if (!w.sameBlock && result != SS_ERR_NO_ROUTE)
      kvfuzz::finding(TARGET, std::string("a writer of the other family's block was run: ") + w.module);
  }
  kvfuzz::removeHostFile(output.host);
  std::vector<uint8_t> after = kvfuzz::readHostFile(input.host);
  if (after.size() != size || (size && !std::equal(after.begin(), after.end(), data)))
    kvfuzz::finding(TARGET, "the conversion changed its source file");
  kvfuzz::checkClean(TARGET);
  return 0;
}
