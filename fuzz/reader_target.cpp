// A word-processing reader library on a hostile file, as the shell runs it:
// QX2VALID on the input, then QX2RDR into a record file for each reader
// variant the target names, which the record parser then reads; and once
// more with a status callback that stops the conversion at once. A
// conversion that succeeds writes a whole record file; progress stays
// within 0 to 50 and never goes back; the source stays as it was.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/recfile_parse.h"
#include "fuzz/harness.h"
#include "platform/kernel/module.h"

#ifndef KV_FUZZ_MODULE
#error "KV_FUZZ_MODULE names the library, e.g. PLAINR.DLL"
#endif
#ifndef KV_FUZZ_OPTIONS
#define KV_FUZZ_OPTIONS 0
#endif
// The largest positive result the library ends a conversion with: most
// answer only 0 or a negative code.
#ifndef KV_FUZZ_MAX_RESULT
#define KV_FUZZ_MAX_RESULT 0
#endif
// A library whose document keeps its resource fork beside it, in the
// RESOURCE.FRK folder: each input is then a 32-bit big-endian length, the
// document of that length, and the fork.
#ifndef KV_FUZZ_COMPANION
#define KV_FUZZ_COMPANION 0
#endif

namespace {

const char TARGET[] = KV_FUZZ_MODULE;
const int32_t VARIANTS[] = {KV_FUZZ_OPTIONS};

ReaderValidProc g_valid = nullptr;
ConverterEntryProc g_convert = nullptr;
int16_t g_lastPercent = 0;

int16_t watchProgress(ConversionBlock*, int16_t percent) {
  if (percent < 0 || percent > 50) kvfuzz::finding(TARGET, "progress outside 0 to 50: " + std::to_string(percent));
  if (percent < g_lastPercent) kvfuzz::finding(TARGET, "progress went back");
  g_lastPercent = percent;
  return 0;
}

int16_t stopAtOnce(ConversionBlock*, int16_t) { return ERR_CANCELLED; }

int16_t convert(const kvfuzz::InputFile& input, const kvfuzz::InputFile& output, int32_t variant,
                ConversionStatusProc status) {
  ConversionBlock block{};
  block.statusProc = status;
  block.inputPath = input.dos.c_str();
  block.outputPath = output.dos.c_str();
  block.sourceVariant = variant;
  g_lastPercent = 0;
  int16_t result = g_convert(&block);
  // The Word readers' structure codes are positive results of their own.
  bool structure = result == ERR_PIECE_TABLE || result == ERR_TEXT_OFFSET || result == ERR_TABLE_ROW_END ||
                   result == ERR_PIECE_RANGE || result == ERR_POS_NOT_IN_PIECE;
  if (result > KV_FUZZ_MAX_RESULT && !structure)
    kvfuzz::finding(TARGET, "a positive result code: " + std::to_string(result));
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::init();
  kern::ModuleHandle held = kvfuzz::holdModule(TARGET, KV_FUZZ_MODULE);
  g_valid = reinterpret_cast<ReaderValidProc>(kern::getProcAddress(held, "QX2VALID"));
  g_convert = reinterpret_cast<ConverterEntryProc>(kern::getProcAddress(held, "QX2RDR"));
  if (!g_valid || !g_convert) kvfuzz::finding(TARGET, "no QX2VALID or QX2RDR entry");
  kvfuzz::rebaseline();
  return 0;
}

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t inputSize) {
  kvfuzz::Parts parts = KV_FUZZ_COMPANION ? kvfuzz::splitCompanion(bytes, inputSize) : kvfuzz::Parts{bytes, inputSize};
  const uint8_t* data = parts.document;
  size_t size = parts.documentSize;
  kvfuzz::InputFile fork;
  if (KV_FUZZ_COMPANION) {
    kvfuzz::makeScratchFolder("RESOURCE.FRK");
    fork = kvfuzz::writeInput("RESOURCE.FRK/INPUT.DAT", parts.companion, parts.companionSize);
  }
  kvfuzz::InputFile input = kvfuzz::writeInput("INPUT.DAT", data, size);
  kvfuzz::InputFile output = kvfuzz::writeInput("OUTPUT.REC", nullptr, 0);
  int16_t valid = g_valid(input.dos.c_str());
  if (valid < 0 || valid > 2) kvfuzz::finding(TARGET, "QX2VALID answered " + std::to_string(valid));

  for (int32_t variant : VARIANTS) {
    kvfuzz::removeHostFile(output.host);
    int16_t result = convert(input, output, variant, watchProgress);
    std::vector<uint8_t> records = kvfuzz::readHostFile(output.host);
    RecFile parsed;
    recFileParse(records.data(), records.size(), &parsed);
    if (result == 0 && parsed.result != 0)
      kvfuzz::finding(TARGET, "a successful conversion wrote a damaged record file: " + parsed.error);
  }
  kvfuzz::removeHostFile(output.host);
  // A small file may end before the first progress call: no result is due.
  convert(input, output, VARIANTS[0], stopAtOnce);
  kvfuzz::removeHostFile(output.host);

  std::vector<uint8_t> after = kvfuzz::readHostFile(input.host);
  if (after.size() != size || (size && !std::equal(after.begin(), after.end(), data)))
    kvfuzz::finding(TARGET, "the conversion changed its source file");
  if (KV_FUZZ_COMPANION) {
    std::vector<uint8_t> forkAfter = kvfuzz::readHostFile(fork.host);
    if (forkAfter.size() != parts.companionSize ||
        (parts.companionSize && !std::equal(forkAfter.begin(), forkAfter.end(), parts.companion)))
      kvfuzz::finding(TARGET, "the conversion changed its source's resource fork");
    kvfuzz::removeHostFile(fork.host);
  }
  kvfuzz::checkClean(TARGET);
  return 0;
}
