// Writes the WPM2R target's seeds: each version 2 sample of the reader tests'
// fixture builder with its resource fork, as the target takes them (the
// document's length, the document, the fork).
//   wpm2r_seeds DIR
#include "fuzz/seeds/seed_writer.h"
#include "wpm_documents.h"

namespace {

SeedDocuments documents() {
  SeedDocuments out;
  for (const WpmSample& s : wpm2Samples()) {
    Bytes document = s.document.build(), fork = s.document.fork();
    uint32_t n = static_cast<uint32_t>(document.size());
    Bytes seed = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                  static_cast<uint8_t>(n)};
    seed.insert(seed.end(), document.begin(), document.end());
    seed.insert(seed.end(), fork.begin(), fork.end());
    out.emplace_back(s.name + ".seed", seed);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) { return writeSeeds(argc, argv, "wpm2r_seeds", documents()); }
