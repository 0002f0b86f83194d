// A spreadsheet or database library on a hostile file: the conversion driver
// runs the library's reader over the input into one of the writers the
// target names (the library's own when it names none), with one of the
// option words it names; which one the input's own bytes choose, so each
// input is one conversion and a run reaches every writer with every option.
// A writer of the other block kind (a database's for a sheet's reader, and
// the reverse), also chosen by the input, must be refused by the driver
// before either library runs. A failed conversion leaves no output; the
// source file stays as it was.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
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

// The block a held library works on.
int16_t blockKind(kern::ModuleHandle module) {
  auto entry = reinterpret_cast<SheetEntry>(kern::getProcAddress(module, "rdrMain"));
  return entry ? entry(SS_CMD_BLOCK_KIND, nullptr, 0, nullptr) : int16_t{SS_BLOCK_UNKNOWN};
}

struct Writer {
  std::string module;
  bool sameBlock;  // as the target's reader
};

// The writers' names, apart at the spaces, each held with its block kind.
std::vector<Writer> holdWriters(int16_t readerBlock) {
  std::vector<Writer> out;
  std::istringstream names(KV_FUZZ_WRITERS);
  for (std::string name; names >> name;)
    out.push_back({name, blockKind(kvfuzz::holdModule(TARGET, name.c_str())) == readerBlock});
  return out;
}

// What an input can be given to: a writer of the reader's block kind with
// one option word, or a writer of the other kind, to be refused.
struct Roads {
  std::vector<std::pair<std::string, int32_t>> conversions;
  std::vector<std::string> refusals;
};

Roads& roads() {
  static Roads all;
  return all;
}

Roads makeRoads(const std::vector<Writer>& writers) {
  Roads r;
  for (const Writer& w : writers) {
    if (!w.sameBlock) {
      r.refusals.push_back(w.module);
      continue;
    }
    for (int32_t option : OPTIONS) r.conversions.emplace_back(w.module, option);
  }
  return r;
}

// The input's own choice of road: a hash of all its bytes, so any change
// to an input may send it to another writer, and the same input always
// takes the same one (a finding reproduces from its file alone).
uint64_t choice(const uint8_t* bytes, size_t size) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

// One conversion into the writer; its result.
int16_t convert(const kvfuzz::InputFile& input, const kvfuzz::InputFile& output, const std::string& writer,
                int32_t option) {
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
  // A writer's companion of OUTPUT.DAT (LOTW3's .FM3).
  const std::string companion = output.host.substr(0, output.host.size() - 3) + "FM3";
  if (result != 0 && std::filesystem::exists(companion, ec))
    kvfuzz::finding(TARGET, "a failed conversion into " + writer + " (" + code + ") left its companion");
  kvfuzz::removeHostFile(companion);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::init();
  // The driver's own loads and frees then never unload a library.
  int16_t own = blockKind(kvfuzz::holdModule(TARGET, KV_FUZZ_MODULE));
  roads() = makeRoads(holdWriters(own));
  if (roads().conversions.empty()) kvfuzz::finding(TARGET, "no writer of the reader's block kind");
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
  const Roads& r = roads();
  uint64_t pick = choice(bytes, inputSize);
  if (!r.refusals.empty()) {
    const std::string& other = r.refusals[pick % r.refusals.size()];
    if (convert(input, output, other, OPTIONS[0]) != SS_ERR_NO_ROUTE)
      kvfuzz::finding(TARGET, "a writer of the other block kind was run: " + other);
  }
  const auto& [writer, option] = r.conversions[(pick >> 32) % r.conversions.size()];
  convert(input, output, writer, option);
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
