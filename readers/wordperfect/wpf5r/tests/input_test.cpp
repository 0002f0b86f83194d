// Code lengths: a code takes as many bytes walked in memory (a style's
// codes) as the skip rule passes over in the input.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bytes/cursor.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes wpf5SkipCode passes over after the lead of `code`.
size_t skipped(const Bytes& code) {
  wpf5UseStyleCodes(code.data() + 1, static_cast<int32_t>(code.size() - 1));
  wpf5SkipCode(code[0]);
  size_t n = static_cast<size_t>(wpf5.in.styleIndex);
  wpf5EndStyleCodes();
  return n;
}

size_t walked(const Bytes& code) { return wpf5CodeSize(ByteCursor(code.data(), code.size())); }

// A code of `size` bytes that starts and ends with its lead.
Bytes fixedCode(uint8_t lead, size_t size) {
  Bytes b(size, 0x20);
  b.front() = b.back() = lead;
  return b;
}

TEST(Wp5CodeLengths, TheFixedCodesTakeTheirLengthsBothWays) {
  struct Case {
    uint8_t lead;
    size_t size;  // the lead included
  };
  const Case cases[] = {{0xC0, 4}, {0xC1, 9}, {0xC2, 11}, {0xC3, 3}, {0xC4, 3}, {0xC5, 5}, {0xC6, 6}, {0xC7, 7}};
  for (const Case& k : cases) {
    Bytes code = fixedCode(k.lead, k.size);
    code.push_back('x');  // what follows is not the code's
    EXPECT_EQ(walked(code), k.size) << int(k.lead);
    EXPECT_EQ(skipped(code), k.size - 1) << int(k.lead);
  }
}

TEST(Wp5CodeLengths, AGroupByItsLengthWordOtherBytesOne) {
  // 0xD3, subfunction 1, length 6, then 6 bytes ending in the length and
  // the lead again.
  Bytes group = {0xD3, 0x01, 0x06, 0x00, 0x01, 0x00, 0x06, 0x00, 0x01, 0xD3, 'x'};
  EXPECT_EQ(walked(group), 10u);
  EXPECT_EQ(skipped(group), 9u);
  EXPECT_EQ(walked({'A', 'B'}), 1u);
  EXPECT_EQ(walked({0xC9, 'B'}), 1u);
  // A group cut before its length word is its frame of four.
  EXPECT_EQ(walked({0xD0, 0x01}), 4u);
  EXPECT_EQ(walked({0xD0}), 4u);
}

}  // namespace
