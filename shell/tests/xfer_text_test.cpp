#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/oemansi.h"
#include "shell/transfer/xfer_tables.h"
#include "shell/transfer/xfer_text.h"

namespace {

std::string translate(const std::string& in, bool pc, const XferTable* table, size_t split = 0) {
  TextTranslator t{table, pc, 0};
  std::string out;
  uint8_t buf[2];
  // Two calls over the halves show the state crossing blocks.
  size_t cut = split ? split : in.size();
  for (size_t i = 0; i < in.size(); ++i) {
    if (i == cut) out += "";
    int n = t.put(static_cast<uint8_t>(in[i]), buf);
    out.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
  }
  return out;
}

TEST(TextTranslation, LineEndsByFamily) {
  struct Case {
    std::string in;
    bool pc;
    std::string out;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", false, "a\rb\r"}, {"a\r\nb\r\n", true, "a\r\nb\r\n"},
      {"a\rb\r", true, "a\r\nb\r\n"},  {"a\nb\n", false, "a\rb\r"},
      {"a\nb\n", true, "a\r\nb\r\n"},  {"a\r\r\nb", false, "a\r\rb"},
      {"a\n\r\n", true, "a\r\n\r\n"},  {"\n\n", false, "\r\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(translate(c.in, c.pc, nullptr), c.out) << c.in;
}

TEST(TextTranslation, CrLfSplitAcrossBlocksIsOneLineEnd) {
  std::string in(511, 'x');
  in += "\r\nend";
  TextTranslator t{nullptr, false, 0};
  uint8_t buf[2];
  size_t made = 0;
  for (size_t i = 0; i < 512; ++i) made += static_cast<size_t>(t.put(static_cast<uint8_t>(in[i]), buf));
  EXPECT_EQ(t.measure(reinterpret_cast<const uint8_t*>(in.data()) + 512, in.size() - 512), 3u);
  for (size_t i = 512; i < in.size(); ++i) made += static_cast<size_t>(t.put(static_cast<uint8_t>(in[i]), buf));
  EXPECT_EQ(made, in.size() - 1);
}

TEST(TextTranslation, BlocksOfACopyTranslatedOrAsTheyAre) {
  // The CR LF and the upper half byte fall in the second block of two.
  const std::string in = "one\rtwo\r\n\x8E";
  const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
  const uint32_t cut = 8;
  uint8_t out[2 * 16];
  TextTranslator t{&XFER_MAC_TO_ANSI, true, 0};
  uint32_t made = xferTextBlock(&t, true, bytes, cut, out);
  made += xferTextBlock(&t, true, bytes + cut, static_cast<uint32_t>(in.size()) - cut, out + made);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), made), "one\r\ntwo\r\n\xE9");
  TextTranslator untouched{&XFER_MAC_TO_ANSI, true, 0};
  made = xferTextBlock(&untouched, false, bytes, static_cast<uint32_t>(in.size()), out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), made), in);
}

TEST(TextTranslation, UpperHalfThroughTheTable) {
  // Windows ANSI 0x80 has no Macintosh equivalent; 0xDD is Y; Macintosh 0x8E is e acute.
  EXPECT_EQ(translate("\x80\xDD", false, &XFER_ANSI_TO_MAC), "_Y");
  EXPECT_EQ(translate("caf\x8E", true, &XFER_MAC_TO_ANSI), "caf\xE9");
  EXPECT_EQ(translate("caf\x8E", true, &XFER_MAC_TO_PC), "caf\x82");
  EXPECT_EQ(translate("\x82", false, &XFER_PC_TO_MAC), "\x8E");
  EXPECT_EQ(translate("\x80\xFF", false, nullptr), "\x80\xFF");  // no table: unchanged
}

TEST(TextTranslation, TablesAgreeWhereBothDirectionsAreDefined) {
  // A letter that goes to the PC and back comes home.
  for (int c = 0x80; c < 0xA0; ++c) {
    uint16_t pc = XFER_MAC_TO_PC[c - 0x80];
    if (pc < 0x80) continue;
    EXPECT_EQ(XFER_PC_TO_MAC[pc - 0x80], c) << std::hex << c;
  }
  XferTable oemToAnsi = xferOemToAnsiTable();
  for (int i = 0; i < 128; ++i) EXPECT_EQ(oemToAnsi[i], kern::oemToAnsiChar(static_cast<uint8_t>(0x80 + i)));
  XferTable ansiToOem = xferAnsiToOemTable();
  EXPECT_EQ(ansiToOem[0xE9 - 0x80], 0x82);
}

}  // namespace
