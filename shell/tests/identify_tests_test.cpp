/*
 * Checks the format identification functions against hand-built input, in two halves. The byte
 * half runs a table of file heads through idTestBytes and compares the answer with ID_NO,
 * ID_POSSIBLE or ID_CERTAIN; many cases come in pairs that differ by one byte or by one in the
 * count, so a shifted limit shows up as a named failure. The stream half gives idTestStreams a
 * FakeStreams object, an in-memory map that the tests edit between calls to show which stream and
 * which byte decide the answer. Heads come from makeHead and hex in the fixture header, and no
 * real document is opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "shell/core/state_bits.h"
#include "shell/formats/identify_tests.h"
#include "shell/tests/id_fixture.h"

namespace {

// One row of the byte table. Rows are filled by position in braces, so the order of the fields is
// part of the table's format: a new field belongs at the end and needs a default, or the existing
// rows stop compiling or change meaning.
struct ByteCase {
  // Printed when the case fails. The loop gives no row number, so this text is what leads back to
  // the row and should differ from row to row.
  const char* what;
  // Held as an int and cast to FormatId at the call.
  int id;
  // Carries a byte count as well as the bytes, and the two may disagree on purpose. One text case
  // places eight bytes but gives a count of 4: the four unprintable ones start at offset 4, lie
  // past the count and must not affect the answer.
  IdHead head;
  // The answer is graded, not yes or no. For Works DOS with 129 bytes, 01 FE 01 00 is ID_CERTAIN
  // and 01 FE 02 00 only ID_POSSIBLE, while a head of 128 bytes is ID_NO.
  int expected;
  // Left out by most rows, which then test with 0. The text cases show its effect:
  // "Hello\r\nWorld\r\n" as PC text is ID_POSSIBLE with 0 and ID_CERTAIN with COPY_MODE_AS_IS.
  uint16_t copyMode = 0;
};

// Builds the string from a count and a character, because a literal such as "\0\0" converted to
// std::string would stop at its first zero byte and come out empty. n must not be negative: the
// cast would turn it into a huge size.
std::string zeros(int n) { return std::string(static_cast<size_t>(n), '\0'); }

// A MultiMate head: the document-information bytes of page 1.
IdHead multiMate(int count, const char* b511, char b492 = 'D', char b480 = '.') {
  // clang-format off
  return makeHead(count, {{406, "/"}, {409, "/"}, {414, "/"}, {417, "/"}, {480, std::string(1, b480)},
                          {492, std::string(1, b492)}, {510, hex("01")}, {511, hex(b511)}});
  // clang-format on
}

// Fixes the count at 1024 so that only the position and the bytes vary between the PICT cases.
// They pin both ends of the scan: 11 01 is found at 522 and at 1020, but not at 521 or at 1021.
IdHead pict(int at, const char* bytes) { return makeHead(1024, {{at, hex(bytes)}}); }

// The four bytes shared by the WordPerfect cases, which then tell the products and versions apart
// by the bytes from offset 8 on. This string and the two below must stay above BYTE_CASES: globals
// in one source file are initialized from top to bottom, and the table copies from them while it
// is being built.
const std::string WPC = hex("FF 57 50 43");
// 16 bytes long, so it fits whole into both the 19-byte and the 18-byte head. The 18-byte case
// therefore fails on the count alone, not because the signature was cut off.
const std::string AMI_CRLF = "[ver]\r\n\t4\r\n[sty]";
// The same three lines with a bare CR as line end, 14 bytes in place of 16. The offsets after the
// first line shift, so a test with fixed CR LF offsets would miss it.
const std::string AMI_CR = "[ver]\r\t4\r[sty]";

// To add a format, give it a head that just passes, the same head one byte shorter, and one with a
// deciding byte changed. The dBase rows show value limits done this way: 63 0C 1F is year 99,
// month 12, day 31 and passes, while 0D as month (13) or 20 as day (32) fails. The year limit
// belongs to dBase II only: 64 (100) is refused there, but dBase III accepts 67 (103, for 2003).
const ByteCase BYTE_CASES[] = {
    // Word processing, each at its count boundary.
    {"Word for DOS 5.5", FMT_ID_WORD_DOS_55, makeHead(129, {{0, hex("31 BE 00 00 00 AB")}}), ID_CERTAIN},
    {"Word for DOS 5.5, 128 bytes", FMT_ID_WORD_DOS_55, makeHead(128, {{0, hex("31 BE 00 00 00 AB")}}), ID_NO},
    {"Word for DOS 5.5, wrong byte 5", FMT_ID_WORD_DOS_55, makeHead(129, {{0, hex("31 BE 00 00 00 AC")}}), ID_NO},
    {"Word for Windows 2.0", FMT_ID_WORD_WIN_2, makeHead(129, {{0, hex("DB A5")}}), ID_CERTAIN},
    {"Word for Windows 2.0, truncated", FMT_ID_WORD_WIN_2, makeHead(100, {{0, hex("DB A5")}}), ID_NO},
    {"Word 4.0", FMT_ID_WORD_MAC_4, makeHead(257, {{0, hex("FE 37 00 22")}}), ID_CERTAIN},
    {"Word 4.0, 256 bytes", FMT_ID_WORD_MAC_4, makeHead(256, {{0, hex("FE 37 00 22")}}), ID_NO},
    {"Word 4.0 is not Word 5", FMT_ID_WORD_MAC_4, makeHead(257, {{0, hex("FE 37 00 23")}}), ID_NO},
    {"Word 5.0", FMT_ID_WORD_MAC_5, makeHead(257, {{0, hex("FE 37 00 23")}}), ID_CERTAIN},
    {"Word 5.0 is not 5.1", FMT_ID_WORD_MAC_5, makeHead(257, {{0, hex("FE 37 00 24")}}), ID_NO},
    {"Word 5.1", FMT_ID_WORD_MAC_51, makeHead(257, {{0, hex("FE 37 00 24")}}), ID_CERTAIN},
    {"Word 5.1 is not 5.0", FMT_ID_WORD_MAC_51, makeHead(257, {{0, hex("FE 37 00 23")}}), ID_NO},
    {"RTF, 7 bytes", FMT_ID_RTF, makeHead(7, {{0, "{\\rtf1x"}}), ID_CERTAIN},
    {"RTF 0", FMT_ID_RTF, makeHead(7, {{0, "{\\rtf0x"}}), ID_CERTAIN},
    {"RTF, 6 bytes", FMT_ID_RTF, makeHead(6, {{0, "{\\rtf1"}}), ID_NO},
    {"RTF 2", FMT_ID_RTF, makeHead(7, {{0, "{\\rtf2x"}}), ID_NO},
    {"RTF upper case", FMT_ID_RTF, makeHead(7, {{0, "{\\RTF1x"}}), ID_NO},
    {"DCA-RFT", FMT_ID_DCA_RFT, makeHead(5, {{2, hex("E1 03")}}), ID_CERTAIN},
    {"DCA-RFT, 4 bytes", FMT_ID_DCA_RFT, makeHead(4, {{2, hex("E1 03")}}), ID_NO},
    {"WordStar 6.0", FMT_ID_WORDSTAR_6, makeHead(129, {{0, hex("1D 7D 00 00 60")}}), ID_CERTAIN},
    {"WordStar 7.0", FMT_ID_WORDSTAR_6, makeHead(129, {{0, hex("1D 7D 00 00 70")}}), ID_CERTAIN},
    {"WordStar 5.5", FMT_ID_WORDSTAR_6, makeHead(129, {{0, hex("1D 7D 00 00 55")}}), ID_CERTAIN},
    {"WordStar, other version", FMT_ID_WORDSTAR_6, makeHead(129, {{0, hex("1D 7D 00 00 50")}}), ID_NO},
    {"WordStar, 128 bytes", FMT_ID_WORDSTAR_6, makeHead(128, {{0, hex("1D 7D 00 00 60")}}), ID_NO},
    {"Works DOS", FMT_ID_WORKS_DOS, makeHead(129, {{0, hex("01 FE 01 00")}}), ID_CERTAIN},
    {"Works DOS, other byte 2", FMT_ID_WORKS_DOS, makeHead(129, {{0, hex("01 FE 02 00")}}), ID_POSSIBLE},
    {"Works DOS, other byte 3", FMT_ID_WORKS_DOS, makeHead(129, {{0, hex("01 FE 00 01")}}), ID_POSSIBLE},
    {"Works DOS, 128 bytes", FMT_ID_WORKS_DOS, makeHead(128, {{0, hex("01 FE 00 00")}}), ID_NO},
    {"Works Windows 2.0", FMT_ID_WORKS_WIN_2, makeHead(129, {{0, hex("01 FE 00 24")}}), ID_CERTAIN},
    {"Works Windows 2.0, 40", FMT_ID_WORKS_WIN_2, makeHead(129, {{0, hex("01 FE 00 44")}}), ID_CERTAIN},
    {"Works Windows 2.0, 60", FMT_ID_WORKS_WIN_2, makeHead(129, {{0, hex("01 FE 00 64")}}), ID_POSSIBLE},
    {"Works Windows 2.0, DOS", FMT_ID_WORKS_WIN_2, makeHead(129, {{0, hex("01 FE 00 00")}}), ID_POSSIBLE},
    {"Works Windows 2.0, not Works", FMT_ID_WORKS_WIN_2, makeHead(129, {{0, hex("01 FF 00 24")}}), ID_NO},
    {"MacWrite II", FMT_ID_MACWRITE_2, makeHead(257, {{0, hex("00 2E 00 2E")}}), ID_CERTAIN},
    {"MacWrite II, 256 bytes", FMT_ID_MACWRITE_2, makeHead(256, {{0, hex("00 2E 00 2E")}}), ID_NO},
    {"MacWrite Pro", FMT_ID_MACWRITE_PRO, makeHead(257, {{0, hex("00 04 00 04")}}), ID_CERTAIN},
    {"Works Mac 3.0", FMT_ID_WORKS_MAC_3, makeHead(33, {{0, hex("00 00 00 09")}, {17, hex("01")}}), ID_CERTAIN},
    {"Works Mac 3.0, 32 bytes", FMT_ID_WORKS_MAC_3, makeHead(32, {{0, hex("00 00 00 09")}, {17, hex("01")}}), ID_NO},
    {"Works Mac 3.0, byte 14", FMT_ID_WORKS_MAC_3,
     makeHead(33, {{0, hex("00 00 00 09")}, {14, hex("01")}, {17, hex("01")}}), ID_NO},
    {"Works Mac 2.0", FMT_ID_WORKS_MAC_2, makeHead(33, {{0, hex("00 00 00 08")}, {17, hex("01")}}), ID_CERTAIN},
    {"Works Mac 2.0 is not 3.0", FMT_ID_WORKS_MAC_3, makeHead(33, {{0, hex("00 00 00 08")}, {17, hex("01")}}), ID_NO},
    {"Ami Pro 3", FMT_ID_AMI_PRO_3, makeHead(19, {{0, AMI_CRLF}}), ID_CERTAIN},
    {"Ami Pro 3, CR only", FMT_ID_AMI_PRO_3, makeHead(19, {{0, AMI_CR}}), ID_CERTAIN},
    {"Ami Pro 3, 18 bytes", FMT_ID_AMI_PRO_3, makeHead(18, {{0, AMI_CRLF}}), ID_NO},
    {"Ami Pro 3, other version", FMT_ID_AMI_PRO_3, makeHead(19, {{0, "[ver]\r\n\t3\r\n[sty]"}}), ID_NO},
    {"Ami Pro 2 is never found", FMT_ID_AMI_PRO_2, makeHead(19, {{0, AMI_CRLF}}), ID_NO},
    {"MultiMate 3.2", FMT_ID_MULTIMATE_32, multiMate(1024, "00"), ID_CERTAIN},
    {"MultiMate 3.2, short", FMT_ID_MULTIMATE_32, multiMate(1023, "00"), ID_NO},
    {"MultiMate 3.2, language U", FMT_ID_MULTIMATE_32, multiMate(1024, "00", 'U', ','), ID_CERTAIN},
    {"MultiMate 3.2, language 0", FMT_ID_MULTIMATE_32, multiMate(1024, "00", '\0', '\0'), ID_CERTAIN},
    {"MultiMate 3.2, bad language", FMT_ID_MULTIMATE_32, multiMate(1024, "00", 'X'), ID_NO},
    {"MultiMate 3.2, bad decimal mark", FMT_ID_MULTIMATE_32, multiMate(1024, "00", 'D', 'a'), ID_NO},
    {"MultiMate 3.2 is not 4.0", FMT_ID_MULTIMATE_32, multiMate(1024, "04"), ID_NO},
    {"MultiMate 4.0", FMT_ID_MULTIMATE_4, multiMate(1024, "04"), ID_CERTAIN},

    // The WordPerfect family.
    {"WordPerfect 5.0", FMT_ID_WORDPERFECT_5, makeHead(129, {{0, WPC}, {8, hex("01 0A 00 00")}}), ID_CERTAIN},
    {"WordPerfect 5.0, 128 bytes", FMT_ID_WORDPERFECT_5, makeHead(128, {{0, WPC}, {8, hex("01 0A 00 00")}}), ID_NO},
    {"WordPerfect 5.0, byte 12", FMT_ID_WORDPERFECT_5, makeHead(129, {{0, WPC}, {8, hex("01 0A 00 00 01")}}), ID_NO},
    {"WordPerfect 5.1", FMT_ID_WORDPERFECT_51, makeHead(129, {{0, WPC}, {8, hex("01 0A 00 01")}}), ID_CERTAIN},
    {"WordPerfect 5.1 is not 5.0", FMT_ID_WORDPERFECT_5, makeHead(129, {{0, WPC}, {8, hex("01 0A 00 01")}}), ID_NO},
    {"WordPerfect 6.0", FMT_ID_WORDPERFECT_6, makeHead(129, {{0, WPC}, {8, hex("01 0A 02 00")}}), ID_CERTAIN},
    {"WordPerfect 6.1", FMT_ID_WORDPERFECT_6, makeHead(129, {{0, WPC}, {8, hex("01 0A 02 01 05 00")}}), ID_CERTAIN},
    {"WordPerfect 6, other minor", FMT_ID_WORDPERFECT_6, makeHead(129, {{0, WPC}, {8, hex("01 0A 02 02")}}), ID_NO},
    {"WordPerfect Mac 2.0", FMT_ID_WORDPERFECT_MAC_2, makeHead(17, {{0, WPC}, {8, hex("01 2C 02 00")}}), ID_CERTAIN},
    {"WordPerfect Mac 2.0, 16 bytes", FMT_ID_WORDPERFECT_MAC_2, makeHead(16, {{0, WPC}, {8, hex("01 2C 02 00")}}),
     ID_NO},
    {"WordPerfect Mac 2.1", FMT_ID_WORDPERFECT_MAC_21, makeHead(17, {{0, WPC}, {8, hex("01 2C 02 01")}}), ID_CERTAIN},
    {"WordPerfect Mac 2.1 is not 2.0", FMT_ID_WORDPERFECT_MAC_2, makeHead(17, {{0, WPC}, {8, hex("01 2C 02 01")}}),
     ID_NO},
    {"WordPerfect Mac 3.0", FMT_ID_WORDPERFECT_MAC_3, makeHead(17, {{0, WPC}, {8, hex("07 2C 03 00")}}), ID_CERTAIN},
    {"WordPerfect Mac 3.1", FMT_ID_WORDPERFECT_MAC_3, makeHead(17, {{0, WPC}, {10, hex("03 01")}}), ID_CERTAIN},
    {"WordPerfect Mac 3, other minor", FMT_ID_WORDPERFECT_MAC_3, makeHead(17, {{0, WPC}, {10, hex("03 02")}}), ID_NO},
    {"WordPerfect Graphics", FMT_ID_WPG, makeHead(11, {{0, WPC}, {8, hex("01 16 01")}}), ID_CERTAIN},
    {"WordPerfect Graphics 2", FMT_ID_WPG_2, makeHead(11, {{0, WPC}, {8, hex("01 16 02")}}), ID_CERTAIN},
    {"WordPerfect Graphics, not WPC", FMT_ID_WPG, makeHead(11, {{0, hex("FF 57 50 44")}, {8, hex("01 16 01")}}), ID_NO},

    // The ClarisWorks family.
    {"ClarisWorks Mac 1.0", FMT_ID_CLARIS_MAC_1, makeHead(257, {{0, hex("01 00")}, {4, "BOBO"}, {242, hex("01")}}),
     ID_CERTAIN},
    {"ClarisWorks Mac 1.0, 256 bytes", FMT_ID_CLARIS_MAC_1,
     makeHead(256, {{0, hex("01 00")}, {4, "BOBO"}, {242, hex("01")}}), ID_NO},
    {"ClarisWorks Mac 1.0, a drawing", FMT_ID_CLARIS_MAC_1,
     makeHead(257, {{0, hex("01 00")}, {4, "BOBO"}, {242, hex("02")}}), ID_NO},
    {"ClarisWorks Windows 1.0", FMT_ID_CLARIS_WIN_1, makeHead(257, {{0, hex("01 02")}, {4, "BOBO"}, {242, hex("01")}}),
     ID_CERTAIN},
    {"ClarisWorks Mac 2.0", FMT_ID_CLARIS_MAC_2, makeHead(257, {{0, hex("02 00")}, {4, "BOBO"}, {248, hex("01")}}),
     ID_CERTAIN},
    {"ClarisWorks Mac 2.0, kind at 242", FMT_ID_CLARIS_MAC_2,
     makeHead(257, {{0, hex("02 00")}, {4, "BOBO"}, {242, hex("01")}}), ID_NO},

    // Text.
    {"PC text is PC text", FMT_ID_TEXT_PC, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), ID_POSSIBLE},
    {"PC text is ANSI text", FMT_ID_TEXT_ANSI, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), ID_POSSIBLE},
    {"PC text is not Mac text", FMT_ID_TEXT_MAC, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), ID_NO},
    {"Mac text is Mac text", FMT_ID_TEXT_MAC, makeHead(12, {{0, "Hello\rWorld\r"}}), ID_POSSIBLE},
    {"Mac text is not PC text", FMT_ID_TEXT_PC, makeHead(12, {{0, "Hello\rWorld\r"}}), ID_NO},
    {"a line without end", FMT_ID_TEXT_MAC, makeHead(5, {{0, "Hello"}}), ID_POSSIBLE},
    {"a line without end, PC", FMT_ID_TEXT_PC, makeHead(5, {{0, "Hello"}}), ID_POSSIBLE},
    {"nothing read", FMT_ID_TEXT_PC, makeHead(0, {}), ID_POSSIBLE},
    {"nothing read, Mac", FMT_ID_TEXT_MAC, makeHead(0, {}), ID_POSSIBLE},
    {"copy as is: certain", FMT_ID_TEXT_PC, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), ID_CERTAIN, COPY_MODE_AS_IS},
    {"copy as is, Mac", FMT_ID_TEXT_MAC, makeHead(12, {{0, "Hello\rWorld\r"}}), ID_CERTAIN,
     COPY_MODE_AS_IS | COPY_AS_IS_TEXT},
    {"16 bytes, 2 unprintable", FMT_ID_TEXT_PC, makeHead(16, {{0, "abcdefghijklmn"}, {14, hex("01 FF")}}), ID_POSSIBLE},
    {"16 bytes, 3 unprintable", FMT_ID_TEXT_PC, makeHead(16, {{0, "abcdefghijklm"}, {13, hex("01 FF 80")}}), ID_NO},
    {"unprintable bytes past the count are not read", FMT_ID_TEXT_PC,
     makeHead(4, {{0, "abcd"}, {4, hex("01 02 03 04")}}), ID_POSSIBLE},
    {"this host's line ends are PC text", FMT_ID_TEXT_PC, makeHead(12, {{0, "Hello\nWorld\n"}}), ID_POSSIBLE},
    {"this host's line ends are ANSI text", FMT_ID_TEXT_ANSI, makeHead(12, {{0, "Hello\nWorld\n"}}), ID_POSSIBLE},
    {"this host's line ends, copy as is", FMT_ID_TEXT_PC, makeHead(12, {{0, "Hello\nWorld\n"}}), ID_CERTAIN,
     COPY_MODE_AS_IS},
    {"this host's line ends are not Mac text", FMT_ID_TEXT_MAC, makeHead(12, {{0, "Hello\nWorld\n"}}), ID_NO},
    {"CR LF and a lone LF are neither", FMT_ID_TEXT_PC, makeHead(13, {{0, "Hello\r\nWorld\n"}}), ID_NO},
    {"Text of no group: PC", FMT_ID_TEXT, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), ID_POSSIBLE},
    {"Text of no group: Mac", FMT_ID_TEXT, makeHead(12, {{0, "Hello\rWorld\r"}}), ID_POSSIBLE},
    {"Text of no group: binary", FMT_ID_TEXT, makeHead(8, {{0, hex("00 01 02 03 04 05 06 07")}}), ID_NO},

    // Graphics.
    {"PICT version 1", FMT_ID_PICT, pict(522, "00 00 11 01"), ID_POSSIBLE},
    {"PICT version 2", FMT_ID_PICT, pict(522, "00 11 02 FF 0C"), ID_CERTAIN},
    {"PICT version 2, bad header", FMT_ID_PICT, pict(522, "00 11 02 FF 0D"), ID_NO},
    {"PICT, another first byte", FMT_ID_PICT, pict(530, "12 02 FF 0C"), ID_NO},
    {"PICT, all zero", FMT_ID_PICT, pict(0, "00"), ID_NO},
    {"PICT, opcode at the last place", FMT_ID_PICT, pict(1020, "11 01"), ID_POSSIBLE},
    {"PICT, opcode past the scan", FMT_ID_PICT, pict(1021, "11 01"), ID_NO},
    {"PICT, bytes before 522 do not count", FMT_ID_PICT, pict(521, "11 01"), ID_NO},
    {"Placeable metafile", FMT_ID_WMF, makeHead(4, {{0, hex("D7 CD C6 9A")}}), ID_CERTAIN},
    {"Metafile", FMT_ID_WMF, makeHead(4, {{0, hex("01 00 09 00")}}), ID_CERTAIN},
    {"Metafile, other", FMT_ID_WMF, makeHead(4, {{0, hex("02 00 09 00")}}), ID_NO},
    {"Bitmap", FMT_ID_BMP, makeHead(10, {{0, "BM"}, {2, hex("36 10")}}), ID_CERTAIN},
    {"Bitmap, reserved set", FMT_ID_BMP, makeHead(10, {{0, "BM"}, {6, hex("01")}}), ID_NO},
    {"PCX", FMT_ID_PCX, makeHead(17, {{0, hex("0A 05 01")}}), ID_CERTAIN},
    {"PCX, version 6", FMT_ID_PCX, makeHead(17, {{0, hex("0A 06 01")}}), ID_NO},
    {"PCX, 16 bytes", FMT_ID_PCX, makeHead(16, {{0, hex("0A 05 01")}}), ID_NO},

    // Spreadsheets.
    {"Excel 4.0", FMT_ID_EXCEL_4, makeHead(17, {{0, hex("09 04 06 00 00 00 10 00")}}), ID_CERTAIN},
    {"Excel 4.0, 16 bytes", FMT_ID_EXCEL_4, makeHead(16, {{0, hex("09 04 06 00 00 00 10 00")}}), ID_NO},
    {"Excel 4.0 chart is not a sheet", FMT_ID_EXCEL_4, makeHead(17, {{0, hex("09 04 06 00 00 00 20 00")}}), ID_NO},
    {"Excel 4.0 chart", FMT_ID_EXCEL_4_CHART, makeHead(17, {{0, hex("09 04 06 00 00 00 20 00")}}), ID_CERTAIN},
    {"Excel 4.0 macro sheet", FMT_ID_EXCEL_4_MACRO, makeHead(17, {{0, hex("09 04 06 00 00 00 40 00")}}), ID_CERTAIN},
    {"Excel 4.0 workspace", FMT_ID_EXCEL_4_WORKSPACE, makeHead(17, {{0, hex("09 04 06 00 00 00 00 01")}}), ID_CERTAIN},
    {"Excel 3.0 sheet", FMT_ID_EXCEL_3, makeHead(17, {{0, hex("09 02 06 00 00 00 10 00")}}), ID_CERTAIN},
    {"Excel 3.0 is not Excel 4.0", FMT_ID_EXCEL_4, makeHead(17, {{0, hex("09 02 06 00 00 00 10 00")}}), ID_NO},
    {"Excel 3.0 chart", FMT_ID_EXCEL_3_CHART, makeHead(17, {{0, hex("09 02 06 00 00 00 20 00")}}), ID_CERTAIN},
    {"Excel 3.0 macro sheet", FMT_ID_EXCEL_3_MACRO, makeHead(17, {{0, hex("09 02 06 00 00 00 40 00")}}), ID_CERTAIN},
    {"Excel 3.0 workspace", FMT_ID_EXCEL_3_WORKSPACE, makeHead(17, {{0, hex("09 02 06 00 00 00 00 01")}}), ID_CERTAIN},
    {"Excel 5.0 has no byte test", FMT_ID_EXCEL_5, makeHead(17, {{0, hex("09 08 08 00 00 05 05 00")}}), ID_NO},
    {"Lotus WKS", FMT_ID_LOTUS_WKS, makeHead(19, {{0, hex("00 00 02 00 04 04 06 00 08")}}), ID_CERTAIN},
    {"Lotus WKS, 18 bytes", FMT_ID_LOTUS_WKS, makeHead(18, {{0, hex("00 00 02 00 04 04 06 00 08")}}), ID_NO},
    {"Lotus WK1", FMT_ID_LOTUS_WK1, makeHead(19, {{0, hex("00 00 02 00 06 04 06 00 08")}}), ID_CERTAIN},
    {"Lotus WK1 is not WKS", FMT_ID_LOTUS_WKS, makeHead(19, {{0, hex("00 00 02 00 06 04 06 00 08")}}), ID_NO},
    {"Lotus WK1, password record next", FMT_ID_LOTUS_WK1, makeHead(19, {{0, hex("00 00 02 00 06 04 4B 00 04")}}),
     ID_NO},
    {"Lotus WK3", FMT_ID_LOTUS_WK3, makeHead(19, {{0, hex("00 00 1A 00 00 10 04")}}), ID_CERTAIN},
    {"Lotus WK3, 18 bytes", FMT_ID_LOTUS_WK3, makeHead(18, {{0, hex("00 00 1A 00 00 10 04")}}), ID_NO},
    {"Quattro Pro", FMT_ID_QUATTRO_PRO_4, makeHead(19, {{0, hex("00 00 02 00 20 51")}}), ID_CERTAIN},
    {"Works Windows 2.0 sheet", FMT_ID_WORKS_WIN_2_SS, makeHead(19, {{0, hex("00 00 02 00 04 04 05 54 02")}}),
     ID_CERTAIN},
    {"Works Windows 2.0 sheet is not WKS", FMT_ID_LOTUS_WKS, makeHead(19, {{0, hex("00 00 02 00 04 04 05 54 02")}}),
     ID_NO},
    {"Works Windows 3.0 sheet", FMT_ID_WORKS_WIN_3_SS,
     makeHead(19, {{0, hex("FF 00 02 00 00 00 05 54")}, {10, hex("01 04")}}), ID_CERTAIN},
    {"Works Windows 3.0 sheet, 08", FMT_ID_WORKS_WIN_3_SS,
     makeHead(19, {{0, hex("FF 00 02 00 00 00 05 54")}, {10, hex("03 08")}}), ID_CERTAIN},
    {"Works Windows 3.0 sheet, bit 0 clear", FMT_ID_WORKS_WIN_3_SS,
     makeHead(19, {{0, hex("FF 00 02 00 00 00 05 54")}, {10, hex("02 04")}}), ID_NO},
    {"Works Windows 3.0 sheet, mask clear", FMT_ID_WORKS_WIN_3_SS,
     makeHead(19, {{0, hex("FF 00 02 00 00 00 05 54")}, {10, hex("01 B3")}}), ID_NO},
    {"Works Mac 2.0 sheet", FMT_ID_WORKS_MAC_2_SS, makeHead(19, {{0, hex("00 00 00 08")}, {17, hex("03")}}),
     ID_CERTAIN},
    {"Works Mac 2.0 sheet, byte 16", FMT_ID_WORKS_MAC_2_SS, makeHead(19, {{0, hex("00 00 00 08")}, {16, hex("01 03")}}),
     ID_NO},
    {"Works Mac 3.0 sheet", FMT_ID_WORKS_MAC_3_SS, makeHead(19, {{0, hex("00 00 00 09")}, {17, hex("03")}}),
     ID_CERTAIN},
    {"Works Mac 3.0 sheet, 18 bytes", FMT_ID_WORKS_MAC_3_SS, makeHead(18, {{0, hex("00 00 00 09")}, {17, hex("03")}}),
     ID_NO},

    // Databases.
    {"dBase II", FMT_ID_DBASE_2, makeHead(33, {{0, hex("02 00 00 63 0C 1F")}}), ID_CERTAIN},
    {"dBase II, 32 bytes", FMT_ID_DBASE_2, makeHead(32, {{0, hex("02 00 00 63 0C 1F")}}), ID_NO},
    {"dBase II, year 100", FMT_ID_DBASE_2, makeHead(33, {{0, hex("02 00 00 64 0C 1F")}}), ID_NO},
    {"dBase II, month 13", FMT_ID_DBASE_2, makeHead(33, {{0, hex("02 00 00 63 0D 1F")}}), ID_NO},
    {"dBase II, day 32", FMT_ID_DBASE_2, makeHead(33, {{0, hex("02 00 00 63 0C 20")}}), ID_NO},
    {"dBase III", FMT_ID_DBASE_3, makeHead(33, {{0, hex("03 63 0C 1F")}}), ID_CERTAIN},
    {"dBase III with memo", FMT_ID_DBASE_3, makeHead(33, {{0, hex("83 5E 01 01")}}), ID_CERTAIN},
    {"dBase III, month 13", FMT_ID_DBASE_3, makeHead(33, {{0, hex("03 5E 0D 01")}}), ID_NO},
    {"dBase III written in 2003", FMT_ID_DBASE_3, makeHead(33, {{0, hex("03 67 0C 12")}}), ID_CERTAIN},
    {"dBase III, day 32", FMT_ID_DBASE_3, makeHead(33, {{0, hex("03 5E 01 20")}}), ID_NO},
    {"dBase IV", FMT_ID_DBASE_4, makeHead(33, {{0, hex("0B 5E 01 01")}}), ID_CERTAIN},
    {"dBase IV with memo", FMT_ID_DBASE_4, makeHead(33, {{0, hex("8B 5E 01 01")}}), ID_CERTAIN},
    {"dBase IV is not III", FMT_ID_DBASE_3, makeHead(33, {{0, hex("8B 5E 01 01")}}), ID_NO},
    {"FoxBase", FMT_ID_FOXBASE, makeHead(33, {{0, hex("F5 5E 01 01")}}), ID_CERTAIN},
    {"FoxBase, 32 bytes", FMT_ID_FOXBASE, makeHead(32, {{0, hex("F5 5E 01 01")}}), ID_NO},
    {"Works Mac 2.0 database", FMT_ID_WORKS_MAC_2_DB, makeHead(19, {{0, hex("00 00 00 08 00 3A")}, {17, hex("02")}}),
     ID_CERTAIN},
    {"Works Mac 2.0 database, 18 bytes", FMT_ID_WORKS_MAC_2_DB,
     makeHead(18, {{0, hex("00 00 00 08 00 3A")}, {17, hex("02")}}), ID_NO},
    {"Works Mac 3.0 database", FMT_ID_WORKS_MAC_3_DB, makeHead(19, {{0, hex("00 00 00 09")}, {17, hex("02")}}),
     ID_CERTAIN},
    {"Works Windows 2.0 database", FMT_ID_WORKS_WIN_2_DB, makeHead(19, {{0, hex("20 54 02 00 00 00 05 54")}}),
     ID_CERTAIN},
    {"Works Windows 2.0 database, 18 bytes", FMT_ID_WORKS_WIN_2_DB, makeHead(18, {{0, hex("20 54 02 00 00 00 05 54")}}),
     ID_NO},

    // Formats copied as is only.
    {"Quorbel application", FMT_ID_QUORBEL_APP, makeHead(8, {{0, "KVW\xFFkvw\xFF"}}), ID_CERTAIN},
    {"Quorbel application, 7 bytes", FMT_ID_QUORBEL_APP, makeHead(7, {{0, "KVW\xFFkvw\xFF"}}), ID_NO},
    {"PageMaker 4", FMT_ID_PAGEMAKER_4, makeHead(128, {{6, hex("99 FF")}, {110, hex("04")}}), ID_CERTAIN},
    {"PageMaker 4, 127 bytes", FMT_ID_PAGEMAKER_4, makeHead(127, {{6, hex("99 FF")}, {110, hex("04")}}), ID_NO},
    {"PageMaker 4, other order", FMT_ID_PAGEMAKER_4, makeHead(128, {{6, hex("FF 99")}, {111, hex("04")}}), ID_CERTAIN},
    {"PageMaker 4, version at the other place", FMT_ID_PAGEMAKER_4,
     makeHead(128, {{6, hex("FF 99")}, {110, hex("04")}}), ID_NO},
    {"PageMaker 4, a nonzero start", FMT_ID_PAGEMAKER_4,
     makeHead(128, {{0, hex("01")}, {6, hex("99 FF")}, {110, hex("04")}}), ID_NO},
    {"PageMaker 5", FMT_ID_PAGEMAKER_5, makeHead(128, {{6, hex("99 FF")}, {110, hex("05")}}), ID_CERTAIN},
    {"PageMaker 5 is not 4", FMT_ID_PAGEMAKER_4, makeHead(128, {{6, hex("99 FF")}, {110, hex("05")}}), ID_NO},
    {"FrameMaker", FMT_ID_FRAMEMAKER, makeHead(128, {{0, "<MakerFile 4.0>"}}), ID_CERTAIN},
    {"FrameMaker, 127 bytes", FMT_ID_FRAMEMAKER, makeHead(127, {{0, "<MakerFile 4.0>"}}), ID_NO},
    {"Power Point", FMT_ID_POWERPOINT, makeHead(128, {{0, hex("0B AD DE ED 00 00 00 03")}}), ID_CERTAIN},
    {"Power Point, other order", FMT_ID_POWERPOINT, makeHead(128, {{0, hex("ED DE AD 0B 03 00")}}), ID_CERTAIN},
    {"Power Point, other version", FMT_ID_POWERPOINT, makeHead(128, {{0, hex("0B AD DE ED 00 00 00 04")}}), ID_NO},
    {"Quark XPress", FMT_ID_QUARK_XPRESS, makeHead(128, {{4, "XPR3"}}), ID_CERTAIN},
    {"TIFF, Intel", FMT_ID_TIFF, makeHead(4, {{0, hex("49 49 2A 00")}}), ID_CERTAIN},
    {"TIFF, Motorola", FMT_ID_TIFF, makeHead(4, {{0, hex("4D 4D 00 2A")}}), ID_CERTAIN},
    {"TIFF, mixed", FMT_ID_TIFF, makeHead(4, {{0, hex("49 49 00 2A")}}), ID_NO},
    {"EPS is never found", FMT_ID_EPS, makeHead(20, {{0, "%!PS-Adobe-3.0 EPSF"}}), ID_NO},
    {"As Is is always possible", FMT_ID_AS_IS, makeHead(0, {}), ID_POSSIBLE},
    {"an id without a test", FMT_ID_WORKS_DOS_SS, makeHead(19, {{0, hex("00 00 02 00 04 04 06 00 08")}}), ID_NO},
};

// Runs the whole table in one test. EXPECT_EQ records a failure and goes on, so a single run
// reports all the rows that are wrong; ASSERT_EQ would stop at the first.
TEST(IdentificationBytes, EveryTestAnswersAtItsBoundaries) {
  // Taken by reference so that the head is not copied for each row.
  for (const ByteCase& c : BYTE_CASES)
    EXPECT_EQ(idTestBytes(static_cast<FormatId>(c.id), c.head, c.copyMode), c.expected) << c.what;
}

// A negative count has to act like a count of 0, even though the head does hold bytes.
TEST(IdentificationBytes, NegativeCountsReadNothing) {
  // DB A5 is the Word for Windows 2.0 signature, which gives ID_CERTAIN at a count of 129. It is
  // placed here so that a test that ignored the count, or took -5 as a large unsigned number,
  // would find it and fail the next check.
  IdHead h = makeHead(-5, {{0, hex("DB A5")}});
  // ID_NO because -5 is below the length this format needs, just like the 100-byte "truncated" row
  // of the table.
  EXPECT_EQ(idTestBytes(FMT_ID_WORD_WIN_2, h, 0), ID_NO);
  // Text has no minimum length, so the expected answer is the one the table's "nothing read" rows
  // give for a count of 0.
  EXPECT_EQ(idTestPcText(h, 0), ID_POSSIBLE);  // as an empty head
}

// A compound file's root storage as a map of stream names to bytes.
class FakeStreams : public IdStreamSource {
 public:
  // Public so that a test can add, replace or remove streams between two calls. Names are matched
  // exactly, including case, and assigning to a name that is already there replaces its bytes.
  std::map<std::string, std::string> streams;
  // Counts reads of streams that exist. A request for a name that is not in the map leaves it
  // unchanged, so zero means that none of the streams present was read.
  int opened = 0;
  // Copies at most max bytes from the start of the stream and returns how many were copied. A
  // missing stream gives -1, while one that is present but empty gives 0, so a caller can tell the
  // two apart. For a 4-byte stream and a max of 20 it returns 4 and leaves buffer[4] onwards
  // untouched; the caller must go by the return value and not by what the buffer holds.
  int32_t readStreamHead(const char* name, uint8_t* buffer, uint32_t max) override {
    // Uses find and not the index operator, which would insert an empty stream under the missing
    // name and make a later lookup succeed.
    auto it = streams.find(name);
    if (it == streams.end()) return -1;
    // Comes after the check for a missing stream, which keeps failed lookups out of the count.
    ++opened;
    // The smaller of the two sizes bounds the copy, so it neither overruns the caller's buffer nor
    // reads past the stored string.
    uint32_t n = std::min<uint32_t>(max, static_cast<uint32_t>(it->second.size()));
    for (uint32_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(it->second[i]);
    return static_cast<int32_t>(n);
  }
};

// Builds the smallest WordDocument stream these tests use: 20 bytes, with the signature DC A5 at 0
// and the given value at offset 18.
std::string fib(uint8_t byte18) {
  // The offset comes from the lengths: 2 signature bytes and 16 zeros fill 0 to 17, so byte18
  // lands at 18, and one more zero makes 20. Changing either length moves the deciding byte. The
  // one-character string is built with a count so that a value of 0x00 is kept.
  std::string s = hex("DC A5") + zeros(16) + std::string(1, static_cast<char>(byte18)) + zeros(1);
  return s;
}

// The two Word 6 formats share a stream name and a signature, so byte 18 alone separates them.
// Both ids are asked about both streams, which shows that a stream accepted for one is refused for
// the other.
TEST(IdentificationStreams, WordDocumentTellsWindowsFromMacintosh) {
  FakeStreams s;
  // Byte 18 is 0x00, which must read as Windows.
  s.streams["WordDocument"] = fib(0x00);
  EXPECT_EQ(idTestStreams(FMT_ID_WORD_WIN_6, s), ID_CERTAIN);
  EXPECT_EQ(idTestStreams(FMT_ID_WORD_MAC_6, s), ID_NO);
  // Only byte 18 changes, from 0x00 to 0x01, and both answers swap.
  s.streams["WordDocument"] = fib(0x01);
  EXPECT_EQ(idTestStreams(FMT_ID_WORD_WIN_6, s), ID_NO);
  EXPECT_EQ(idTestStreams(FMT_ID_WORD_MAC_6, s), ID_CERTAIN);
  // A stream too short to hold byte 18 is not a Word document.
  s.streams["WordDocument"] = hex("DC A5 00 00");
  // The signature is right here, so the length alone must lead to ID_NO. FakeStreams returns 4 for
  // this stream and never writes offset 18.
  EXPECT_EQ(idTestStreams(FMT_ID_WORD_WIN_6, s), ID_NO);
  // 2 + 18 = 20 bytes, as long as what fib builds, so the refusal can only come from the first
  // byte, DB in place of DC.
  s.streams["WordDocument"] = hex("DB A5") + zeros(18);
  EXPECT_EQ(idTestStreams(FMT_ID_WORD_WIN_6, s), ID_NO);
  // With the map empty, the read returns -1, which has to end in ID_NO and not in a look at a
  // buffer that was never filled.
  s.streams.clear();
  EXPECT_EQ(idTestStreams(FMT_ID_WORD_WIN_6, s), ID_NO);
}

// Three groups, each with its own FakeStreams so that streams left over from one group cannot
// influence the next. Within a group the steps build on each other, so their order matters.
TEST(IdentificationStreams, WorksAndExcelStreams) {
  FakeStreams s;
  // 2 + 14 = 16 bytes. The next stream has the same length and differs only in byte 1, FF for FE,
  // so the length cannot be the reason for its refusal.
  s.streams["MN0"] = hex("04 FE") + zeros(14);
  EXPECT_EQ(idTestStreams(FMT_ID_WORKS_WIN_3, s), ID_CERTAIN);
  s.streams["MN0"] = hex("04 FF") + zeros(14);
  EXPECT_EQ(idTestStreams(FMT_ID_WORKS_WIN_3, s), ID_NO);

  // The Works database reads MP when MM's word at 2 is set, else MN0.
  const std::string records = hex("FF 54 00 00 00 00 05 54") + zeros(8);
  // Starts with MM selecting MP. The steps below then change one stream at a time, so each change
  // of answer has a single cause.
  FakeStreams db;
  // The word at offset 2 is 01 00, not zero, which selects MP.
  db.streams["MM"] = hex("00 00 01 00") + zeros(10);
  db.streams["MP"] = records;
  // Zeros that do not match, so reading MN0 by mistake would give ID_NO and fail the check below.
  db.streams["MN0"] = zeros(16);
  EXPECT_EQ(idTestStreams(FMT_ID_WORKS_WIN_3_DB, db), ID_CERTAIN);
  // The word at 2 is now zero and selects MN0, which still holds zeros. The answer must be ID_NO
  // although MP, no longer selected, still has matching records.
  db.streams["MM"] = zeros(14);
  EXPECT_EQ(idTestStreams(FMT_ID_WORKS_WIN_3_DB, db), ID_NO);
  // With matching records in the selected stream the answer turns to ID_CERTAIN, which shows that
  // the refusal before came from the content of MN0.
  db.streams["MN0"] = records;
  EXPECT_EQ(idTestStreams(FMT_ID_WORKS_WIN_3_DB, db), ID_CERTAIN);
  // MP and MN0 both hold matching records at this point, so ID_NO shows that MM itself is
  // required: a missing MM is not treated like one whose word is zero.
  db.streams.erase("MM");
  EXPECT_EQ(idTestStreams(FMT_ID_WORKS_WIN_3_DB, db), ID_NO);

  // Excel records start with a two-byte type and a two-byte length, low byte first. The first
  // record here has length 8, so the second begins at 4 + 8 = 12, and the cases below vary the
  // bytes on both sides of that point.
  FakeStreams xl;
  xl.streams["Book"] = hex("09 08 08 00 00 05 05 00 00 00 00 00 42 00");
  EXPECT_EQ(idTestStreams(FMT_ID_EXCEL_5, xl), ID_CERTAIN);
  // Only byte 12, the type of the second record, changes from 42 to 2F. The first record still
  // matches, so a test that looked at it alone would wrongly answer ID_CERTAIN.
  xl.streams["Book"] = hex("09 08 08 00 00 05 05 00 00 00 00 00 2F 00");
  EXPECT_EQ(idTestStreams(FMT_ID_EXCEL_5, xl), ID_NO);  // a password-protected workbook
  // Byte 6 is 06 in place of 05, and the second record is back to 42, so the refusal comes from
  // the first record.
  xl.streams["Book"] = hex("09 08 08 00 00 05 06 00 00 00 00 00 42 00");
  EXPECT_EQ(idTestStreams(FMT_ID_EXCEL_5, xl), ID_NO);
  // These 8 bytes agree with the accepted stream but end before offset 12. Without a second record
  // to look at, the answer has to be ID_NO.
  xl.streams["Book"] = hex("09 08 08 00 00 05 05 00");
  EXPECT_EQ(idTestStreams(FMT_ID_EXCEL_5, xl), ID_NO);
}

// Formats that the table above recognizes by their bytes must give ID_NO when asked about streams,
// and must do so without reading one.
TEST(IdentificationStreams, OnlyAsIsAnswersWithoutAStreamTest) {
  FakeStreams s;
  // A stream that would be ID_CERTAIN for Word 6 for Windows. It gives a wrongly routed id
  // something to match and gives the counter something to count.
  s.streams["WordDocument"] = fib(0x00);
  EXPECT_EQ(idTestStreams(FMT_ID_AS_IS, s), ID_POSSIBLE);
  // The ids are plain ints here, so they are cast for the call, and a failure prints the number
  // since there is no name to show.
  for (int id : {FMT_ID_WORD_WIN_2, FMT_ID_RTF, FMT_ID_EXCEL_4, FMT_ID_TEXT_PC, FMT_ID_TEXT_MAC, FMT_ID_EXCEL_3})
    EXPECT_EQ(idTestStreams(static_cast<FormatId>(id), s), ID_NO) << id;
  // Covers the As Is call as well as the loop, as the counter is never reset: ID_POSSIBLE for As
  // Is must also come without reading WordDocument.
  EXPECT_EQ(s.opened, 0);
}

}  // namespace
