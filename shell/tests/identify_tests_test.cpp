#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "shell/core/state_bits.h"
#include "shell/formats/identify_tests.h"
#include "shell/tests/id_fixture.h"

namespace {

struct ByteCase {
  const char* what;
  int id;
  IdHead head;
  int expected;
  uint16_t copyMode = 0;
};

std::string zeros(int n) { return std::string(static_cast<size_t>(n), '\0'); }

// A MultiMate head: the document-information bytes of page 1.
IdHead multiMate(int count, const char* b511, char b492 = 'D', char b480 = '.') {
  return makeHead(count, {{406, "/"}, {409, "/"}, {414, "/"}, {417, "/"}, {480, std::string(1, b480)},
                          {492, std::string(1, b492)}, {510, hex("01")}, {511, hex(b511)}});
}

IdHead pict(int at, const char* bytes) { return makeHead(1024, {{at, hex(bytes)}}); }

const std::string WPC = hex("FF 57 50 43");
const std::string AMI_CRLF = "[ver]\r\n\t4\r\n[sty]";
const std::string AMI_CR = "[ver]\r\t4\r[sty]";

const ByteCase BYTE_CASES[] = {
    // Word processing, each at its count boundary.
    {"Word for DOS 5.5", 208, makeHead(129, {{0, hex("31 BE 00 00 00 AB")}}), 2},
    {"Word for DOS 5.5, 128 bytes", 208, makeHead(128, {{0, hex("31 BE 00 00 00 AB")}}), 0},
    {"Word for DOS 5.5, wrong byte 5", 208, makeHead(129, {{0, hex("31 BE 00 00 00 AC")}}), 0},
    {"Word for Windows 2.0", 201, makeHead(129, {{0, hex("DB A5")}}), 2},
    {"Word for Windows 2.0, truncated", 201, makeHead(100, {{0, hex("DB A5")}}), 0},
    {"Word 4.0", 102, makeHead(257, {{0, hex("FE 37 00 22")}}), 2},
    {"Word 4.0, 256 bytes", 102, makeHead(256, {{0, hex("FE 37 00 22")}}), 0},
    {"Word 4.0 is not Word 5", 102, makeHead(257, {{0, hex("FE 37 00 23")}}), 0},
    {"Word 5.0", 108, makeHead(257, {{0, hex("FE 37 00 23")}}), 2},
    {"Word 5.0 is not 5.1", 108, makeHead(257, {{0, hex("FE 37 00 24")}}), 0},
    {"Word 5.1", 114, makeHead(257, {{0, hex("FE 37 00 24")}}), 2},
    {"Word 5.1 is not 5.0", 114, makeHead(257, {{0, hex("FE 37 00 23")}}), 0},
    {"RTF, 7 bytes", 207, makeHead(7, {{0, "{\\rtf1x"}}), 2},
    {"RTF 0", 207, makeHead(7, {{0, "{\\rtf0x"}}), 2},
    {"RTF, 6 bytes", 207, makeHead(6, {{0, "{\\rtf1"}}), 0},
    {"RTF 2", 207, makeHead(7, {{0, "{\\rtf2x"}}), 0},
    {"RTF upper case", 207, makeHead(7, {{0, "{\\RTF1x"}}), 0},
    {"DCA-RFT", 206, makeHead(5, {{2, hex("E1 03")}}), 2},
    {"DCA-RFT, 4 bytes", 206, makeHead(4, {{2, hex("E1 03")}}), 0},
    {"WordStar 6.0", 205, makeHead(129, {{0, hex("1D 7D 00 00 60")}}), 2},
    {"WordStar 7.0", 205, makeHead(129, {{0, hex("1D 7D 00 00 70")}}), 2},
    {"WordStar 5.5", 205, makeHead(129, {{0, hex("1D 7D 00 00 55")}}), 2},
    {"WordStar, other version", 205, makeHead(129, {{0, hex("1D 7D 00 00 50")}}), 0},
    {"WordStar, 128 bytes", 205, makeHead(128, {{0, hex("1D 7D 00 00 60")}}), 0},
    {"Works DOS", 209, makeHead(129, {{0, hex("01 FE 01 00")}}), 2},
    {"Works DOS, other byte 2", 209, makeHead(129, {{0, hex("01 FE 02 00")}}), 1},
    {"Works DOS, other byte 3", 209, makeHead(129, {{0, hex("01 FE 00 01")}}), 1},
    {"Works DOS, 128 bytes", 209, makeHead(128, {{0, hex("01 FE 00 00")}}), 0},
    {"Works Windows 2.0", 210, makeHead(129, {{0, hex("01 FE 00 24")}}), 2},
    {"Works Windows 2.0, 40", 210, makeHead(129, {{0, hex("01 FE 00 44")}}), 2},
    {"Works Windows 2.0, 60", 210, makeHead(129, {{0, hex("01 FE 00 64")}}), 1},
    {"Works Windows 2.0, DOS", 210, makeHead(129, {{0, hex("01 FE 00 00")}}), 1},
    {"Works Windows 2.0, not Works", 210, makeHead(129, {{0, hex("01 FF 00 24")}}), 0},
    {"MacWrite II", 103, makeHead(257, {{0, hex("00 2E 00 2E")}}), 2},
    {"MacWrite II, 256 bytes", 103, makeHead(256, {{0, hex("00 2E 00 2E")}}), 0},
    {"MacWrite Pro", 115, makeHead(257, {{0, hex("00 04 00 04")}}), 2},
    {"Works Mac 3.0", 105, makeHead(33, {{0, hex("00 00 00 09")}, {17, hex("01")}}), 2},
    {"Works Mac 3.0, 32 bytes", 105, makeHead(32, {{0, hex("00 00 00 09")}, {17, hex("01")}}), 0},
    {"Works Mac 3.0, byte 14", 105, makeHead(33, {{0, hex("00 00 00 09")}, {14, hex("01")}, {17, hex("01")}}), 0},
    {"Works Mac 2.0", 112, makeHead(33, {{0, hex("00 00 00 08")}, {17, hex("01")}}), 2},
    {"Works Mac 2.0 is not 3.0", 105, makeHead(33, {{0, hex("00 00 00 08")}, {17, hex("01")}}), 0},
    {"Ami Pro 3", 215, makeHead(19, {{0, AMI_CRLF}}), 2},
    {"Ami Pro 3, CR only", 215, makeHead(19, {{0, AMI_CR}}), 2},
    {"Ami Pro 3, 18 bytes", 215, makeHead(18, {{0, AMI_CRLF}}), 0},
    {"Ami Pro 3, other version", 215, makeHead(19, {{0, "[ver]\r\n\t3\r\n[sty]"}}), 0},
    {"Ami Pro 2 is never found", 214, makeHead(19, {{0, AMI_CRLF}}), 0},
    {"MultiMate 3.2", 211, multiMate(1024, "00"), 2},
    {"MultiMate 3.2, short", 211, multiMate(1023, "00"), 0},
    {"MultiMate 3.2, language U", 211, multiMate(1024, "00", 'U', ','), 2},
    {"MultiMate 3.2, language 0", 211, multiMate(1024, "00", '\0', '\0'), 2},
    {"MultiMate 3.2, bad language", 211, multiMate(1024, "00", 'X'), 0},
    {"MultiMate 3.2, bad decimal mark", 211, multiMate(1024, "00", 'D', 'a'), 0},
    {"MultiMate 3.2 is not 4.0", 211, multiMate(1024, "04"), 0},
    {"MultiMate 4.0", 212, multiMate(1024, "04"), 2},

    // The WordPerfect family.
    {"WordPerfect 5.0", 202, makeHead(129, {{0, WPC}, {8, hex("01 0A 00 00")}}), 2},
    {"WordPerfect 5.0, 128 bytes", 202, makeHead(128, {{0, WPC}, {8, hex("01 0A 00 00")}}), 0},
    {"WordPerfect 5.0, byte 12", 202, makeHead(129, {{0, WPC}, {8, hex("01 0A 00 00 01")}}), 0},
    {"WordPerfect 5.1", 203, makeHead(129, {{0, WPC}, {8, hex("01 0A 00 01")}}), 2},
    {"WordPerfect 5.1 is not 5.0", 202, makeHead(129, {{0, WPC}, {8, hex("01 0A 00 01")}}), 0},
    {"WordPerfect 6.0", 239, makeHead(129, {{0, WPC}, {8, hex("01 0A 02 00")}}), 2},
    {"WordPerfect 6.1", 239, makeHead(129, {{0, WPC}, {8, hex("01 0A 02 01 05 00")}}), 2},
    {"WordPerfect 6, other minor", 239, makeHead(129, {{0, WPC}, {8, hex("01 0A 02 02")}}), 0},
    {"WordPerfect Mac 2.0", 106, makeHead(17, {{0, WPC}, {8, hex("01 2C 02 00")}}), 2},
    {"WordPerfect Mac 2.0, 16 bytes", 106, makeHead(16, {{0, WPC}, {8, hex("01 2C 02 00")}}), 0},
    {"WordPerfect Mac 2.1", 107, makeHead(17, {{0, WPC}, {8, hex("01 2C 02 01")}}), 2},
    {"WordPerfect Mac 2.1 is not 2.0", 106, makeHead(17, {{0, WPC}, {8, hex("01 2C 02 01")}}), 0},
    {"WordPerfect Mac 3.0", 116, makeHead(17, {{0, WPC}, {8, hex("07 2C 03 00")}}), 2},
    {"WordPerfect Mac 3.1", 116, makeHead(17, {{0, WPC}, {10, hex("03 01")}}), 2},
    {"WordPerfect Mac 3, other minor", 116, makeHead(17, {{0, WPC}, {10, hex("03 02")}}), 0},
    {"WordPerfect Graphics", 238, makeHead(11, {{0, WPC}, {8, hex("01 16 01")}}), 2},
    {"WordPerfect Graphics 2", 240, makeHead(11, {{0, WPC}, {8, hex("01 16 02")}}), 2},
    {"WordPerfect Graphics, not WPC", 238, makeHead(11, {{0, hex("FF 57 50 44")}, {8, hex("01 16 01")}}), 0},

    // The ClarisWorks family.
    {"ClarisWorks Mac 1.0", 111, makeHead(257, {{0, hex("01 00")}, {4, "BOBO"}, {242, hex("01")}}), 2},
    {"ClarisWorks Mac 1.0, 256 bytes", 111, makeHead(256, {{0, hex("01 00")}, {4, "BOBO"}, {242, hex("01")}}), 0},
    {"ClarisWorks Mac 1.0, a drawing", 111, makeHead(257, {{0, hex("01 00")}, {4, "BOBO"}, {242, hex("02")}}), 0},
    {"ClarisWorks Windows 1.0", 307, makeHead(257, {{0, hex("01 02")}, {4, "BOBO"}, {242, hex("01")}}), 2},
    {"ClarisWorks Mac 2.0", 257, makeHead(257, {{0, hex("02 00")}, {4, "BOBO"}, {248, hex("01")}}), 2},
    {"ClarisWorks Mac 2.0, kind at 242", 257, makeHead(257, {{0, hex("02 00")}, {4, "BOBO"}, {242, hex("01")}}), 0},

    // Text.
    {"PC text is PC text", 4, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), 1},
    {"PC text is ANSI text", 5, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), 1},
    {"PC text is not Mac text", 3, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), 0},
    {"Mac text is Mac text", 3, makeHead(12, {{0, "Hello\rWorld\r"}}), 1},
    {"Mac text is not PC text", 4, makeHead(12, {{0, "Hello\rWorld\r"}}), 0},
    {"a line without end", 3, makeHead(5, {{0, "Hello"}}), 1},
    {"a line without end, PC", 4, makeHead(5, {{0, "Hello"}}), 1},
    {"nothing read", 4, makeHead(0, {}), 1},
    {"nothing read, Mac", 3, makeHead(0, {}), 1},
    {"copy as is: certain", 4, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), 2, COPY_MODE_AS_IS},
    {"copy as is, Mac", 3, makeHead(12, {{0, "Hello\rWorld\r"}}), 2, COPY_MODE_AS_IS | COPY_AS_IS_TEXT},
    {"16 bytes, 2 unprintable", 4, makeHead(16, {{0, "abcdefghijklmn"}, {14, hex("01 FF")}}), 1},
    {"16 bytes, 3 unprintable", 4, makeHead(16, {{0, "abcdefghijklm"}, {13, hex("01 FF 80")}}), 0},
    {"unprintable bytes past the count are not read", 4,
     makeHead(4, {{0, "abcd"}, {4, hex("01 02 03 04")}}), 1},
    {"Unix line ends are neither", 4, makeHead(12, {{0, "Hello\nWorld\n"}}), 0},
    {"Unix line ends, Mac", 3, makeHead(12, {{0, "Hello\nWorld\n"}}), 0},
    {"Text of no group: PC", 2, makeHead(14, {{0, "Hello\r\nWorld\r\n"}}), 1},
    {"Text of no group: Mac", 2, makeHead(12, {{0, "Hello\rWorld\r"}}), 1},
    {"Text of no group: binary", 2, makeHead(8, {{0, hex("00 01 02 03 04 05 06 07")}}), 0},

    // Graphics.
    {"PICT version 1", 113, pict(522, "00 00 11 01"), 1},
    {"PICT version 2", 113, pict(522, "00 11 02 FF 0C"), 2},
    {"PICT version 2, bad header", 113, pict(522, "00 11 02 FF 0D"), 0},
    {"PICT, another first byte", 113, pict(530, "12 02 FF 0C"), 0},
    {"PICT, all zero", 113, pict(0, "00"), 0},
    {"PICT, opcode at the last place", 113, pict(1020, "11 01"), 1},
    {"PICT, opcode past the scan", 113, pict(1021, "11 01"), 0},
    {"PICT, bytes before 522 do not count", 113, pict(521, "11 01"), 0},
    {"Placeable metafile", 217, makeHead(4, {{0, hex("D7 CD C6 9A")}}), 2},
    {"Metafile", 217, makeHead(4, {{0, hex("01 00 09 00")}}), 2},
    {"Metafile, other", 217, makeHead(4, {{0, hex("02 00 09 00")}}), 0},
    {"Bitmap", 264, makeHead(10, {{0, "BM"}, {2, hex("36 10")}}), 2},
    {"Bitmap, reserved set", 264, makeHead(10, {{0, "BM"}, {6, hex("01")}}), 0},
    {"PCX", 299, makeHead(17, {{0, hex("0A 05 01")}}), 2},
    {"PCX, version 6", 299, makeHead(17, {{0, hex("0A 06 01")}}), 0},
    {"PCX, 16 bytes", 299, makeHead(16, {{0, hex("0A 05 01")}}), 0},

    // Spreadsheets.
    {"Excel 4.0", 226, makeHead(17, {{0, hex("09 04 06 00 00 00 10 00")}}), 2},
    {"Excel 4.0, 16 bytes", 226, makeHead(16, {{0, hex("09 04 06 00 00 00 10 00")}}), 0},
    {"Excel 4.0 chart is not a sheet", 226, makeHead(17, {{0, hex("09 04 06 00 00 00 20 00")}}), 0},
    {"Excel 4.0 chart", 227, makeHead(17, {{0, hex("09 04 06 00 00 00 20 00")}}), 2},
    {"Excel 4.0 macro sheet", 228, makeHead(17, {{0, hex("09 04 06 00 00 00 40 00")}}), 2},
    {"Excel 4.0 workspace", 229, makeHead(17, {{0, hex("09 04 06 00 00 00 00 01")}}), 2},
    {"Excel 3.0 sheet", 222, makeHead(17, {{0, hex("09 02 06 00 00 00 10 00")}}), 2},
    {"Excel 3.0 is not Excel 4.0", 226, makeHead(17, {{0, hex("09 02 06 00 00 00 10 00")}}), 0},
    {"Excel 3.0 chart", 223, makeHead(17, {{0, hex("09 02 06 00 00 00 20 00")}}), 2},
    {"Excel 3.0 macro sheet", 224, makeHead(17, {{0, hex("09 02 06 00 00 00 40 00")}}), 2},
    {"Excel 3.0 workspace", 225, makeHead(17, {{0, hex("09 02 06 00 00 00 00 01")}}), 2},
    {"Excel 5.0 has no byte test", 272, makeHead(17, {{0, hex("09 08 08 00 00 05 05 00")}}), 0},
    {"Lotus WKS", 230, makeHead(19, {{0, hex("00 00 02 00 04 04 06 00 08")}}), 2},
    {"Lotus WKS, 18 bytes", 230, makeHead(18, {{0, hex("00 00 02 00 04 04 06 00 08")}}), 0},
    {"Lotus WK1", 231, makeHead(19, {{0, hex("00 00 02 00 06 04 06 00 08")}}), 2},
    {"Lotus WK1 is not WKS", 230, makeHead(19, {{0, hex("00 00 02 00 06 04 06 00 08")}}), 0},
    {"Lotus WK1, password record next", 231, makeHead(19, {{0, hex("00 00 02 00 06 04 4B 00 04")}}), 0},
    {"Lotus WK3", 247, makeHead(19, {{0, hex("00 00 1A 00 00 10 04")}}), 2},
    {"Lotus WK3, 18 bytes", 247, makeHead(18, {{0, hex("00 00 1A 00 00 10 04")}}), 0},
    {"Quattro Pro", 248, makeHead(19, {{0, hex("00 00 02 00 20 51")}}), 2},
    {"Works Windows 2.0 sheet", 250, makeHead(19, {{0, hex("00 00 02 00 04 04 05 54 02")}}), 2},
    {"Works Windows 2.0 sheet is not WKS", 230, makeHead(19, {{0, hex("00 00 02 00 04 04 05 54 02")}}), 0},
    {"Works Windows 3.0 sheet", 243, makeHead(19, {{0, hex("FF 00 02 00 00 00 05 54")}, {10, hex("01 04")}}), 2},
    {"Works Windows 3.0 sheet, 08", 243, makeHead(19, {{0, hex("FF 00 02 00 00 00 05 54")}, {10, hex("03 08")}}), 2},
    {"Works Windows 3.0 sheet, bit 0 clear", 243, makeHead(19, {{0, hex("FF 00 02 00 00 00 05 54")}, {10, hex("02 04")}}), 0},
    {"Works Windows 3.0 sheet, mask clear", 243, makeHead(19, {{0, hex("FF 00 02 00 00 00 05 54")}, {10, hex("01 B3")}}), 0},
    {"Works Mac 2.0 sheet", 262, makeHead(19, {{0, hex("00 00 00 08")}, {17, hex("03")}}), 2},
    {"Works Mac 2.0 sheet, byte 16", 262, makeHead(19, {{0, hex("00 00 00 08")}, {16, hex("01 03")}}), 0},
    {"Works Mac 3.0 sheet", 242, makeHead(19, {{0, hex("00 00 00 09")}, {17, hex("03")}}), 2},
    {"Works Mac 3.0 sheet, 18 bytes", 242, makeHead(18, {{0, hex("00 00 00 09")}, {17, hex("03")}}), 0},

    // Databases.
    {"dBase II", 251, makeHead(33, {{0, hex("02 00 00 63 0C 1F")}}), 2},
    {"dBase II, 32 bytes", 251, makeHead(32, {{0, hex("02 00 00 63 0C 1F")}}), 0},
    {"dBase II, year 100", 251, makeHead(33, {{0, hex("02 00 00 64 0C 1F")}}), 0},
    {"dBase II, month 13", 251, makeHead(33, {{0, hex("02 00 00 63 0D 1F")}}), 0},
    {"dBase II, day 32", 251, makeHead(33, {{0, hex("02 00 00 63 0C 20")}}), 0},
    {"dBase III", 252, makeHead(33, {{0, hex("03 63 0C 1F")}}), 2},
    {"dBase III with memo", 252, makeHead(33, {{0, hex("83 5E 01 01")}}), 2},
    {"dBase III, month 13", 252, makeHead(33, {{0, hex("03 5E 0D 01")}}), 0},
    {"dBase III written in 2003", 252, makeHead(33, {{0, hex("03 67 0C 12")}}), 2},
    {"dBase III, day 32", 252, makeHead(33, {{0, hex("03 5E 01 20")}}), 0},
    {"dBase IV", 253, makeHead(33, {{0, hex("0B 5E 01 01")}}), 2},
    {"dBase IV with memo", 253, makeHead(33, {{0, hex("8B 5E 01 01")}}), 2},
    {"dBase IV is not III", 252, makeHead(33, {{0, hex("8B 5E 01 01")}}), 0},
    {"FoxBase", 254, makeHead(33, {{0, hex("F5 5E 01 01")}}), 2},
    {"FoxBase, 32 bytes", 254, makeHead(32, {{0, hex("F5 5E 01 01")}}), 0},
    {"Works Mac 2.0 database", 263, makeHead(19, {{0, hex("00 00 00 08 00 3A")}, {17, hex("02")}}), 2},
    {"Works Mac 2.0 database, 18 bytes", 263, makeHead(18, {{0, hex("00 00 00 08 00 3A")}, {17, hex("02")}}), 0},
    {"Works Mac 3.0 database", 244, makeHead(19, {{0, hex("00 00 00 09")}, {17, hex("02")}}), 2},
    {"Works Windows 2.0 database", 245, makeHead(19, {{0, hex("20 54 02 00 00 00 05 54")}}), 2},
    {"Works Windows 2.0 database, 18 bytes", 245, makeHead(18, {{0, hex("20 54 02 00 00 00 05 54")}}), 0},

    // Formats copied as is only.
    {"Quorbel application", 99, makeHead(8, {{0, "KVW\xFFkvw\xFF"}}), 2},
    {"Quorbel application, 7 bytes", 99, makeHead(7, {{0, "KVW\xFFkvw\xFF"}}), 0},
    {"PageMaker 4", 233, makeHead(128, {{6, hex("99 FF")}, {110, hex("04")}}), 2},
    {"PageMaker 4, 127 bytes", 233, makeHead(127, {{6, hex("99 FF")}, {110, hex("04")}}), 0},
    {"PageMaker 4, other order", 233, makeHead(128, {{6, hex("FF 99")}, {111, hex("04")}}), 2},
    {"PageMaker 4, version at the other place", 233, makeHead(128, {{6, hex("FF 99")}, {110, hex("04")}}), 0},
    {"PageMaker 4, a nonzero start", 233, makeHead(128, {{0, hex("01")}, {6, hex("99 FF")}, {110, hex("04")}}), 0},
    {"PageMaker 5", 269, makeHead(128, {{6, hex("99 FF")}, {110, hex("05")}}), 2},
    {"PageMaker 5 is not 4", 233, makeHead(128, {{6, hex("99 FF")}, {110, hex("05")}}), 0},
    {"FrameMaker", 236, makeHead(128, {{0, "<MakerFile 4.0>"}}), 2},
    {"FrameMaker, 127 bytes", 236, makeHead(127, {{0, "<MakerFile 4.0>"}}), 0},
    {"Power Point", 237, makeHead(128, {{0, hex("0B AD DE ED 00 00 00 03")}}), 2},
    {"Power Point, other order", 237, makeHead(128, {{0, hex("ED DE AD 0B 03 00")}}), 2},
    {"Power Point, other version", 237, makeHead(128, {{0, hex("0B AD DE ED 00 00 00 04")}}), 0},
    {"Quark XPress", 256, makeHead(128, {{4, "XPR3"}}), 2},
    {"TIFF, Intel", 234, makeHead(4, {{0, hex("49 49 2A 00")}}), 2},
    {"TIFF, Motorola", 234, makeHead(4, {{0, hex("4D 4D 00 2A")}}), 2},
    {"TIFF, mixed", 234, makeHead(4, {{0, hex("49 49 00 2A")}}), 0},
    {"EPS is never found", 235, makeHead(20, {{0, "%!PS-Adobe-3.0 EPSF"}}), 0},
    {"As Is is always possible", 1, makeHead(0, {}), 1},
    {"an id without a test", 280, makeHead(19, {{0, hex("00 00 02 00 04 04 06 00 08")}}), 0},
};

TEST(IdentificationBytes, EveryTestAnswersAtItsBoundaries) {
  for (const ByteCase& c : BYTE_CASES)
    EXPECT_EQ(idTestBytes(static_cast<FormatId>(c.id), c.head, c.copyMode), c.expected) << c.what;
}

TEST(IdentificationBytes, NegativeCountsReadNothing) {
  IdHead h = makeHead(-5, {{0, hex("DB A5")}});
  EXPECT_EQ(idTestBytes(201, h, 0), 0);
  EXPECT_EQ(idTestPcText(h, 0), ID_POSSIBLE);  // as an empty head
}

// A compound file's root storage as a map of stream names to bytes.
class FakeStreams : public IdStreamSource {
 public:
  std::map<std::string, std::string> streams;
  int opened = 0;
  int32_t readStreamHead(const char* name, uint8_t* buffer, uint32_t max) override {
    auto it = streams.find(name);
    if (it == streams.end()) return -1;
    ++opened;
    uint32_t n = std::min<uint32_t>(max, static_cast<uint32_t>(it->second.size()));
    for (uint32_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(it->second[i]);
    return static_cast<int32_t>(n);
  }
};

std::string fib(uint8_t byte18) {
  std::string s = hex("DC A5") + zeros(16) + std::string(1, static_cast<char>(byte18)) + zeros(1);
  return s;
}

TEST(IdentificationStreams, WordDocumentTellsWindowsFromMacintosh) {
  FakeStreams s;
  s.streams["WordDocument"] = fib(0x00);
  EXPECT_EQ(idTestStreams(266, s), 2);
  EXPECT_EQ(idTestStreams(118, s), 0);
  s.streams["WordDocument"] = fib(0x01);
  EXPECT_EQ(idTestStreams(266, s), 0);
  EXPECT_EQ(idTestStreams(118, s), 2);
  // A stream too short to hold byte 18 is not a Word document.
  s.streams["WordDocument"] = hex("DC A5 00 00");
  EXPECT_EQ(idTestStreams(266, s), 0);
  s.streams["WordDocument"] = hex("DB A5") + zeros(18);
  EXPECT_EQ(idTestStreams(266, s), 0);
  s.streams.clear();
  EXPECT_EQ(idTestStreams(266, s), 0);
}

TEST(IdentificationStreams, WorksAndExcelStreams) {
  FakeStreams s;
  s.streams["MN0"] = hex("04 FE") + zeros(14);
  EXPECT_EQ(idTestStreams(258, s), 2);
  s.streams["MN0"] = hex("04 FF") + zeros(14);
  EXPECT_EQ(idTestStreams(258, s), 0);

  // The Works database reads MP when MM's word at 2 is set, else MN0.
  const std::string records = hex("FF 54 00 00 00 00 05 54") + zeros(8);
  FakeStreams db;
  db.streams["MM"] = hex("00 00 01 00") + zeros(10);
  db.streams["MP"] = records;
  db.streams["MN0"] = zeros(16);
  EXPECT_EQ(idTestStreams(246, db), 2);
  db.streams["MM"] = zeros(14);
  EXPECT_EQ(idTestStreams(246, db), 0);
  db.streams["MN0"] = records;
  EXPECT_EQ(idTestStreams(246, db), 2);
  db.streams.erase("MM");
  EXPECT_EQ(idTestStreams(246, db), 0);

  FakeStreams xl;
  xl.streams["Book"] = hex("09 08 08 00 00 05 05 00 00 00 00 00 42 00");
  EXPECT_EQ(idTestStreams(272, xl), 2);
  xl.streams["Book"] = hex("09 08 08 00 00 05 05 00 00 00 00 00 2F 00");
  EXPECT_EQ(idTestStreams(272, xl), 0);  // a password-protected workbook
  xl.streams["Book"] = hex("09 08 08 00 00 05 06 00 00 00 00 00 42 00");
  EXPECT_EQ(idTestStreams(272, xl), 0);
  xl.streams["Book"] = hex("09 08 08 00 00 05 05 00");
  EXPECT_EQ(idTestStreams(272, xl), 0);
}

TEST(IdentificationStreams, OnlyAsIsAnswersWithoutAStreamTest) {
  FakeStreams s;
  s.streams["WordDocument"] = fib(0x00);
  EXPECT_EQ(idTestStreams(1, s), 1);
  for (int id : {201, 207, 226, 4, 3, 222})
    EXPECT_EQ(idTestStreams(static_cast<FormatId>(id), s), 0) << id;
  EXPECT_EQ(s.opened, 0);
}

}  // namespace
