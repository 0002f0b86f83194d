#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/kernel/oemansi.h"

using namespace kern;

namespace {
// The Unicode text of one byte in a code page, by iconv; empty when unmapped.
std::string toUtf8(const char* cp, unsigned char c) {
  iconv_t cd = iconv_open("UTF-8", cp);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(c)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  return rc == static_cast<size_t>(-1) ? std::string() : std::string(out, op);
}
}  // namespace

TEST(OemAnsi, LowHalfIsIdentity) {
  for (int c = 0; c < 0x80; ++c) {
    EXPECT_EQ(oemToAnsiChar(c), c);
    EXPECT_EQ(ansiToOemChar(c), c);
  }
}

TEST(OemAnsi, SharedCharactersMapExactlyAndRoundTrip) {
  int shared = 0;
  for (int oem = 0x80; oem < 0x100; ++oem) {
    std::string u = toUtf8("CP437", oem);
    for (int ansi = 0xA0; ansi < 0x100; ++ansi) {  // the part of 1252 Windows 3.1 had fully
      if (toUtf8("CP1252", ansi) != u) continue;
      ++shared;
      EXPECT_EQ(oemToAnsiChar(oem), ansi) << std::hex << oem;
      EXPECT_EQ(ansiToOemChar(ansi), oem) << std::hex << ansi;
      EXPECT_EQ(ansiToOemChar(oemToAnsiChar(oem)), oem);
    }
  }
  EXPECT_GT(shared, 40);
}

TEST(OemAnsi, CharactersWithoutCounterpartGetAPlainStandIn) {
  EXPECT_EQ(oemToAnsiChar(0xC4), '-');  // box drawing horizontal
  EXPECT_EQ(oemToAnsiChar(0xB3), '|');
  EXPECT_EQ(oemToAnsiChar(0xC5), '+');
  EXPECT_EQ(ansiToOemChar(0xC0), 'A');  // A grave has no OEM form: its base letter
  EXPECT_EQ(ansiToOemChar(0x80), '_');  // no euro before Windows 98
  char text[] = "\x81\x82 \x9C";        // u umlaut, e acute, pound sign in code page 437
  oemToAnsiBuff(text, text, 4);
  EXPECT_EQ(std::string(text), "\xFC\xE9 \xA3");
  ansiToOemBuff(text, text, 4);
  EXPECT_EQ(std::string(text), "\x81\x82 \x9C");
}
