// A spreadsheet or database library on a hostile file: the conversion driver
// runs the library's reader over the input and hands every item to each
// writer the target names (the library's own when it names none), once for
// each option word the target names. A failed conversion leaves no output;
// the source file stays as it was.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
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
#ifndef KV_FUZZ_WRITERS
#define KV_FUZZ_WRITERS KV_FUZZ_MODULE
#endif
// A library whose sheet keeps a companion file beside it under the same
// name (LOTW3's .FM3): each input then carries both (kvfuzz::splitCompanion),
// and the companion is written as INPUT.FM3.
#ifndef KV_FUZZ_COMPANION
#define KV_FUZZ_COMPANION 0
#endif

namespace {

const char TARGET[] = KV_FUZZ_MODULE;
const int32_t OPTIONS[] = {KV_FUZZ_OPTIONS};

// The writers' names, apart at the spaces.
std::vector<std::string> writers() {
  std::vector<std::string> out;
  std::istringstream names(KV_FUZZ_WRITERS);
  for (std::string name; names >> name;) out.push_back(name);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::init();
  // The driver's own loads and frees then never unload a library.
  kvfuzz::holdModule(TARGET, KV_FUZZ_MODULE);
  for (const std::string& writer : writers()) kvfuzz::holdModule(TARGET, writer.c_str());
  kvfuzz::rebaseline();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t inputSize) {
  kvfuzz::Parts parts = KV_FUZZ_COMPANION ? kvfuzz::splitCompanion(bytes, inputSize) : kvfuzz::Parts{bytes, inputSize};
  const uint8_t* data = parts.document;
  size_t size = parts.documentSize;
  kvfuzz::InputFile input = kvfuzz::writeInput("INPUT.DAT", data, size);
  kvfuzz::InputFile companion;
  if (KV_FUZZ_COMPANION) companion = kvfuzz::writeInput("INPUT.FM3", parts.companion, parts.companionSize);
  kvfuzz::InputFile output = kvfuzz::writeInput("OUTPUT.DAT", nullptr, 0);
  // A writer's companion of OUTPUT.DAT (LOTW3's).
  const std::string outputCompanion = output.host.substr(0, output.host.size() - 3) + "FM3";
  static const std::vector<std::string> into = writers();
  for (int32_t option : OPTIONS) {
    for (const std::string& writer : into) {
      kvfuzz::removeHostFile(output.host);
      SheetConversion job;
      job.readerModule = KV_FUZZ_MODULE;
      job.writerModule = writer;
      job.inputPath = input.dos;
      job.outputPath = output.dos;
      job.readerOption = job.writerOption = option;
      job.status = [](int16_t percent) -> int16_t {
        if (percent < 0 || percent > 100) kvfuzz::finding(TARGET, "progress outside 0 to 100");
        return 0;
      };
      int16_t result = ssRunConversion(job);
      std::string code = std::to_string(result);
      if (result > 0) kvfuzz::finding(TARGET, "a positive result code into " + writer + ": " + code);
      std::error_code ec;
      if (result != 0 && std::filesystem::exists(output.host, ec))
        kvfuzz::finding(TARGET, "a failed conversion into " + writer + " (" + code + ") left its output");
      if (result != 0 && std::filesystem::exists(outputCompanion, ec))
        kvfuzz::finding(TARGET, "a failed conversion into " + writer + " (" + code + ") left its companion");
      kvfuzz::removeHostFile(outputCompanion);
    }
  }
  kvfuzz::removeHostFile(output.host);
  std::vector<uint8_t> after = kvfuzz::readHostFile(input.host);
  if (after.size() != size || (size && !std::equal(after.begin(), after.end(), data)))
    kvfuzz::finding(TARGET, "the conversion changed its source file");
  if (KV_FUZZ_COMPANION) {
    std::vector<uint8_t> companionAfter = kvfuzz::readHostFile(companion.host);
    if (companionAfter.size() != parts.companionSize ||
        (parts.companionSize && !std::equal(companionAfter.begin(), companionAfter.end(), parts.companion)))
      kvfuzz::finding(TARGET, "the conversion changed its source's companion");
    kvfuzz::removeHostFile(companion.host);
  }
  kvfuzz::checkClean(TARGET);
  return 0;
}
