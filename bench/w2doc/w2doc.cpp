// Writes a large Word for Windows 2.0 document for the benchmarks: the
// benchmark's text (bench/worddoc), Heading 1 for its headings.
//   w2doc SIZE OUT
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/worddoc/paragraphs.h"
#include "readers/word/wfw2r/tests/w2_fixture.h"

namespace {

constexpr uint8_t HEADING_1 = 254;
constexpr uint32_t BOLD = 0x01;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: w2doc SIZE OUT\n");
    return 2;
  }
  BenchText t = benchText(std::strtoull(argv[1], nullptr, 10), "\r\n");
  W2File f;
  f.style(HEADING_1);
  f.text = t.text;
  for (const BenchRun& r : t.bold) f.chars.push_back({r.first, r.lim, chpImage(BOLD)});
  for (const BenchParagraph& p : t.paragraphs)
    f.paras.push_back({p.first, p.lim, p.heading ? HEADING_1 : uint8_t{0}, {}});
  W2Bytes bytes;
  try {
    bytes = f.bytes();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "w2doc: %s\n", e.what());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
