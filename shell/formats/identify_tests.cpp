#include "shell/formats/identify_tests.h"

#include <cstddef>
#include <initializer_list>

#include "platform/bytes/ascii.h"
#include "platform/bytes/bytes.h"
#include "shell/core/state_bits.h"

namespace {

using Bytes = std::initializer_list<uint8_t>;

// The bytes at offset are these; every offset the tests name lies inside
// the 1,024-byte head.
bool at(const IdHead& h, size_t offset, Bytes expected) {
  if (offset + expected.size() > ID_HEAD_SIZE) return false;
  size_t i = offset;
  for (uint8_t b : expected)
    if (h.bytes[i++] != b) return false;
  return true;
}

bool oneOf(uint8_t b, Bytes values) {
  for (uint8_t v : values)
    if (b == v) return true;
  return false;
}

int certainIf(bool c) { return c ? ID_CERTAIN : ID_NO; }

// The count of bytes the head holds, as the text tests walk them.
int headLength(const IdHead& h) {
  if (h.count <= 0) return 0;
  return h.count > ID_HEAD_SIZE ? ID_HEAD_SIZE : h.count;
}

struct TextCounts {
  int length = 0, plain = 0, lineFeeds = 0, returns = 0;
};

TextCounts countText(const IdHead& h) {
  TextCounts t;
  t.length = headLength(h);
  for (int i = 0; i < t.length; ++i) {
    uint8_t b = h.bytes[i];
    if (b == '\t' || b == '\n' || b == '\r' || asciiPrintable(b)) ++t.plain;
    if (b == '\n') ++t.lineFeeds;
    if (b == '\r') ++t.returns;
  }
  return t;
}

bool mostlyPlain(const TextCounts& t) { return t.length - t.plain <= t.length / 8; }

// A passing text test is certain in a copy as is, so the text format is
// taken at once; in a conversion a real format found later still wins.
int textAnswer(bool passed, uint16_t copyMode) {
  if (!passed) return ID_NO;
  return copyMode & COPY_MODE_AS_IS ? ID_CERTAIN : ID_POSSIBLE;
}

// From here on every number is a byte, an offset or a size of a format's
// signature, written once, where its format is tested.
// NOLINTBEGIN(readability-magic-numbers)

constexpr Bytes WPC = {0xFF, 'W', 'P', 'C'};

// The WordPerfect family: FF "WPC", then the product bytes 8 to 10.
bool wordPerfect(const IdHead& h, int b8, int b9, int b10) {
  if (!at(h, 0, WPC)) return false;
  if (b8 >= 0 && h.bytes[8] != b8) return false;
  if (b9 >= 0 && h.bytes[9] != b9) return false;
  return h.bytes[10] == b10;
}

bool clarisWorks(const IdHead& h, uint8_t b0, uint8_t b1, size_t kindByte) {
  return h.count > 256 && h.bytes[0] == b0 && h.bytes[1] == b1 && at(h, 4, {'B', 'O', 'B', 'O'}) &&
         h.bytes[kindByte] == 0x01;
}

bool multiMate(const IdHead& h, uint8_t b511) {
  return h.count == ID_HEAD_SIZE && h.bytes[510] == 0x01 && h.bytes[511] == b511 && h.bytes[406] == '/' &&
         h.bytes[409] == '/' && h.bytes[414] == '/' && h.bytes[417] == '/' &&
         oneOf(h.bytes[492], {0x00, 'D', 'E', 'J', 'U'}) && oneOf(h.bytes[480], {'.', ',', 0x00});
}

// The Works for Macintosh family: 00 00 00 08 (2.0) or 09 (3.0), byte 17 the
// document kind.
bool worksMac(const IdHead& h, uint8_t version) { return at(h, 0, {0x00, 0x00, 0x00, version}); }

// dBase III, dBase IV and FoxBase share the date of the last update in
// bytes 1 to 3. The year byte counts from 1900, so every value is a year
// (a file written in 2003 holds 103): only month and day are tested.
bool dbaseDate(const IdHead& h) { return h.bytes[2] <= 0x0C && h.bytes[3] <= 0x1F; }

bool pageMaker(const IdHead& h, uint8_t version) {
  if (h.count < 128 || !at(h, 0, {0, 0, 0, 0, 0, 0})) return false;
  return (at(h, 6, {0x99, 0xFF}) && h.bytes[110] == version) || (at(h, 6, {0xFF, 0x99}) && h.bytes[111] == version);
}

// PICT: the 512-byte file header, then the picture's size and frame; the
// first byte after the zeros is the version opcode 11.
int pict(const IdHead& h) {
  for (size_t i = 522; i <= 1020; ++i) {
    if (h.bytes[i] == 0x00) continue;
    if (h.bytes[i] != 0x11) return ID_NO;
    if (h.bytes[i + 1] == 0x01) return ID_POSSIBLE;
    return certainIf(at(h, i + 1, {0x02, 0xFF, 0x0C}));
  }
  return ID_NO;
}

// The byte tests by family: each answers NOT_THIS_FAMILY for the ids of
// the others.
constexpr int NOT_THIS_FAMILY = -1;

// Word processing.
int wordProcessingBytes(FormatId id, const IdHead& h) {
  const int16_t n = h.count;
  const uint8_t* b = h.bytes;
  switch (id) {
    case FMT_ID_WORD_DOS_55: return certainIf(n > 128 && at(h, 0, {0x31, 0xBE, 0x00, 0x00, 0x00, 0xAB}));
    case FMT_ID_WORD_WIN_2: return certainIf(n > 128 && at(h, 0, {0xDB, 0xA5}));
    case FMT_ID_WORD_MAC_4: return certainIf(n > 256 && at(h, 0, {0xFE, 0x37, 0x00}) && b[3] < 0x23);
    case FMT_ID_WORD_MAC_5: return certainIf(n > 256 && at(h, 0, {0xFE, 0x37, 0x00, 0x23}));
    case FMT_ID_WORD_MAC_51: return certainIf(n > 256 && at(h, 0, {0xFE, 0x37, 0x00}) && b[3] > 0x23);
    case FMT_ID_RTF: return certainIf(n > 6 && at(h, 0, {'{', '\\', 'r', 't', 'f'}) && oneOf(b[5], {'1', '0'}));
    case FMT_ID_DCA_RFT: return certainIf(n > 4 && b[2] == 0xE1 && b[3] == 0x03);
    case FMT_ID_WORDSTAR_6:
      return certainIf(n > 128 && at(h, 0, {0x1D, 0x7D, 0x00, 0x00}) && oneOf(b[4], {0x60, 0x70, 0x55}));
    case FMT_ID_WORKS_DOS:
      if (!(n > 128 && at(h, 0, {0x01, 0xFE}))) return ID_NO;
      return b[3] == 0x00 && oneOf(b[2], {0x00, 0x01}) ? ID_CERTAIN : ID_POSSIBLE;
    case FMT_ID_WORKS_WIN_2:
      if (!(n > 128 && at(h, 0, {0x01, 0xFE}))) return ID_NO;
      return (b[3] & 0x1C) == 0x04 && oneOf(b[3] & 0xE0, {0x20, 0x40}) ? ID_CERTAIN : ID_POSSIBLE;
    case FMT_ID_MACWRITE_2: return certainIf(n > 256 && at(h, 0, {0x00, 0x2E, 0x00, 0x2E}));
    case FMT_ID_MACWRITE_PRO: return certainIf(n > 256 && at(h, 0, {0x00, 0x04, 0x00, 0x04}));
    case FMT_ID_WORKS_MAC_3:
      return certainIf(n > 32 && worksMac(h, 0x09) && at(h, 12, {0, 0, 0, 0, 0}) && b[17] == 0x01);
    case FMT_ID_WORKS_MAC_2:
      return certainIf(n > 32 && worksMac(h, 0x08) && at(h, 12, {0, 0, 0, 0, 0}) && b[17] == 0x01);
    case FMT_ID_AMI_PRO_3:
      return certainIf(
          n > 18 && (at(h, 0, {'[', 'v', 'e', 'r', ']', 0x0D, 0x0A, 0x09, '4', 0x0D, 0x0A, '[', 's', 't', 'y', ']'}) ||
                     at(h, 0, {'[', 'v', 'e', 'r', ']', 0x0D, 0x09, '4', 0x0D, '[', 's', 't', 'y', ']'})));
    case FMT_ID_AMI_PRO_2: return ID_NO;
    case FMT_ID_MULTIMATE_32: return certainIf(multiMate(h, 0x00));
    case FMT_ID_MULTIMATE_4: return certainIf(multiMate(h, 0x04));
    default: return NOT_THIS_FAMILY;
  }
}

// The WordPerfect family.
int wordPerfectBytes(FormatId id, const IdHead& h) {
  const int16_t n = h.count;
  const uint8_t* b = h.bytes;
  switch (id) {
    case FMT_ID_WORDPERFECT_5:
      return certainIf(n > 128 && wordPerfect(h, 0x01, 0x0A, 0x00) && b[11] == 0x00 && at(h, 12, {0x00, 0x00}));
    case FMT_ID_WORDPERFECT_51:
      return certainIf(n > 128 && wordPerfect(h, 0x01, 0x0A, 0x00) && b[11] == 0x01 && at(h, 12, {0x00, 0x00}));
    case FMT_ID_WORDPERFECT_6:
      return certainIf(n > 128 && wordPerfect(h, 0x01, 0x0A, 0x02) && oneOf(b[11], {0x00, 0x01}));
    case FMT_ID_WORDPERFECT_MAC_2: return certainIf(n > 16 && wordPerfect(h, 0x01, 0x2C, 0x02) && b[11] == 0x00);
    case FMT_ID_WORDPERFECT_MAC_21: return certainIf(n > 16 && wordPerfect(h, 0x01, 0x2C, 0x02) && b[11] != 0x00);
    case FMT_ID_WORDPERFECT_MAC_3:
      return certainIf(n > 16 && wordPerfect(h, -1, -1, 0x03) && oneOf(b[11], {0x00, 0x01}));
    case FMT_ID_WPG: return certainIf(wordPerfect(h, 0x01, 0x16, 0x01));
    case FMT_ID_WPG_2: return certainIf(wordPerfect(h, 0x01, 0x16, 0x02));
    default: return NOT_THIS_FAMILY;
  }
}

// The ClarisWorks family.
int clarisWorksBytes(FormatId id, const IdHead& h) {
  switch (id) {
    case FMT_ID_CLARIS_MAC_1: return certainIf(clarisWorks(h, 0x01, 0x00, 242));
    case FMT_ID_CLARIS_WIN_1: return certainIf(clarisWorks(h, 0x01, 0x02, 242));
    case FMT_ID_CLARIS_MAC_2: return certainIf(clarisWorks(h, 0x02, 0x00, 248));
    default: return NOT_THIS_FAMILY;
  }
}

// Graphics.
int graphicsBytes(FormatId id, const IdHead& h) {
  const int16_t n = h.count;
  const uint8_t* b = h.bytes;
  switch (id) {
    case FMT_ID_PICT: return pict(h);
    case FMT_ID_WMF: return certainIf(at(h, 0, {0xD7, 0xCD, 0xC6, 0x9A}) || at(h, 0, {0x01, 0x00, 0x09, 0x00}));
    case FMT_ID_BMP: return certainIf(at(h, 0, {'B', 'M'}) && at(h, 6, {0, 0, 0, 0}));
    case FMT_ID_PCX: return certainIf(n > 16 && b[0] == 0x0A && b[1] <= 0x05 && b[2] == 0x01);
    default: return NOT_THIS_FAMILY;
  }
}

// Spreadsheets.
int spreadsheetBytes(FormatId id, const IdHead& h) {
  const int16_t n = h.count;
  const uint8_t* b = h.bytes;
  switch (id) {
    case FMT_ID_EXCEL_4: return idTestBiff(h, 0x0010);
    case FMT_ID_EXCEL_4_CHART: return idTestBiff(h, 0x0020);
    case FMT_ID_EXCEL_4_MACRO: return idTestBiff(h, 0x0040);
    case FMT_ID_EXCEL_4_WORKSPACE: return idTestBiff(h, 0x0100);
    case FMT_ID_EXCEL_3: return idTestBiff3(h, 0x0010);
    case FMT_ID_EXCEL_3_CHART: return idTestBiff3(h, 0x0020);
    case FMT_ID_EXCEL_3_MACRO: return idTestBiff3(h, 0x0040);
    case FMT_ID_EXCEL_3_WORKSPACE: return idTestBiff3(h, 0x0100);
    case FMT_ID_LOTUS_WKS: return idTestLotus(h, 0x0404);
    case FMT_ID_LOTUS_WK1: return idTestLotus(h, 0x0406);
    case FMT_ID_LOTUS_WK3: return certainIf(n > 18 && at(h, 0, {0x00, 0x00, 0x1A, 0x00, 0x00, 0x10, 0x04}));
    case FMT_ID_QUATTRO_PRO_4: return certainIf(n > 18 && at(h, 0, {0x00, 0x00, 0x02, 0x00, 0x20, 0x51}));
    case FMT_ID_WORKS_WIN_2_SS:
      return certainIf(n > 18 && at(h, 0, {0x00, 0x00, 0x02, 0x00, 0x04, 0x04, 0x05, 0x54, 0x02}));
    case FMT_ID_WORKS_WIN_3_SS:
      return certainIf(n > 18 && at(h, 0, {0xFF, 0x00, 0x02, 0x00}) && at(h, 6, {0x05, 0x54}) && (b[10] & 0x01) &&
                       (b[11] & 0x4C) != 0);
    case FMT_ID_WORKS_MAC_2_SS: return certainIf(n > 18 && worksMac(h, 0x08) && b[16] == 0x00 && b[17] == 0x03);
    case FMT_ID_WORKS_MAC_3_SS: return certainIf(n > 18 && worksMac(h, 0x09) && b[16] == 0x00 && b[17] == 0x03);
    case FMT_ID_EXCEL_5: return ID_NO;
    default: return NOT_THIS_FAMILY;
  }
}

// Databases.
int databaseBytes(FormatId id, const IdHead& h) {
  const int16_t n = h.count;
  const uint8_t* b = h.bytes;
  switch (id) {
    case FMT_ID_DBASE_2: return certainIf(n > 32 && b[0] == 0x02 && b[3] <= 0x63 && b[4] <= 0x0C && b[5] <= 0x1F);
    case FMT_ID_DBASE_3: return certainIf(n > 32 && oneOf(b[0], {0x03, 0x83}) && dbaseDate(h));
    case FMT_ID_DBASE_4: return certainIf(n > 32 && oneOf(b[0], {0x0B, 0x8B}) && dbaseDate(h));
    case FMT_ID_FOXBASE: return certainIf(n > 32 && b[0] == 0xF5 && dbaseDate(h));
    case FMT_ID_WORKS_MAC_2_DB:
      return certainIf(n > 18 && at(h, 0, {0x00, 0x00, 0x00, 0x08, 0x00, 0x3A}) && b[17] == 0x02);
    case FMT_ID_WORKS_MAC_3_DB: return certainIf(n > 18 && worksMac(h, 0x09) && b[17] == 0x02);
    case FMT_ID_WORKS_WIN_2_DB: return certainIf(n > 18 && at(h, 0, {0x20, 0x54, 0x02, 0x00, 0x00, 0x00, 0x05, 0x54}));
    default: return NOT_THIS_FAMILY;
  }
}

// Formats copied as they are only, and As Is itself.
int asIsOnlyBytes(FormatId id, const IdHead& h) {
  const int16_t n = h.count;
  const uint8_t* b = h.bytes;
  switch (id) {
    case FMT_ID_QUORBEL_APP: return certainIf(n >= 8 && at(h, 0, {'K', 'V', 'W', 0xFF, 'k', 'v', 'w', 0xFF}));
    case FMT_ID_PAGEMAKER_4: return certainIf(pageMaker(h, 0x04));
    case FMT_ID_PAGEMAKER_5: return certainIf(pageMaker(h, 0x05));
    case FMT_ID_FRAMEMAKER: return certainIf(n >= 128 && at(h, 0, {'<', 'M', 'a', 'k', 'e', 'r', 'F', 'i', 'l', 'e'}));
    case FMT_ID_POWERPOINT:
      return certainIf(n >= 128 && ((at(h, 0, {0x0B, 0xAD, 0xDE, 0xED}) && b[6] == 0x00 && b[7] == 0x03) ||
                                    (at(h, 0, {0xED, 0xDE, 0xAD, 0x0B}) && b[4] == 0x03 && b[5] == 0x00)));
    case FMT_ID_QUARK_XPRESS: return certainIf(n >= 128 && at(h, 4, {'X', 'P', 'R', '3'}));
    case FMT_ID_TIFF: return certainIf(at(h, 0, {'I', 'I', 0x2A, 0x00}) || at(h, 0, {'M', 'M', 0x00, 0x2A}));
    case FMT_ID_EPS: return ID_NO;
    case FMT_ID_AS_IS: return ID_POSSIBLE;
    default: return NOT_THIS_FAMILY;
  }
}

}  // namespace

// Lines end in CR LF on a PC; this host's own text ends them in LF alone,
// and that is PC text here too.
int idTestPcText(const IdHead& head, uint16_t copyMode) {
  TextCounts t = countText(head);
  return textAnswer(mostlyPlain(t) && (t.returns == t.lineFeeds || t.returns == 0), copyMode);
}

int idTestMacText(const IdHead& head, uint16_t copyMode) {
  TextCounts t = countText(head);
  return textAnswer(mostlyPlain(t) && t.lineFeeds == 0, copyMode);
}

int idTestBiff(const IdHead& h, uint16_t docType) {
  return certainIf(h.count > 16 && at(h, 0, {0x09, 0x04, 0x06, 0x00, 0x00, 0x00}) &&
                   at(h, 6, {static_cast<uint8_t>(docType), static_cast<uint8_t>(docType >> 8)}));
}

int idTestBiff3(const IdHead& h, uint16_t docType) {
  return certainIf(h.count > 16 && at(h, 0, {0x09, 0x02, 0x06, 0x00, 0x00, 0x00}) &&
                   at(h, 6, {static_cast<uint8_t>(docType), static_cast<uint8_t>(docType >> 8)}));
}

int idTestLotus(const IdHead& h, uint16_t version) {
  return certainIf(h.count > 18 && at(h, 0, {0x00, 0x00, 0x02, 0x00}) &&
                   at(h, 4, {static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8)}) &&
                   at(h, 6, {0x06, 0x00, 0x08}));
}

int idTestBytes(FormatId id, const IdHead& h, uint16_t copyMode) {
  // The text tests are the ones the copy mode changes.
  switch (id) {
    case FMT_ID_TEXT: {
      int r = idTestPcText(h, copyMode);
      return r != ID_NO ? r : idTestMacText(h, copyMode);
    }
    case FMT_ID_TEXT_MAC: return idTestMacText(h, copyMode);
    case FMT_ID_TEXT_PC:
    case FMT_ID_TEXT_ANSI: return idTestPcText(h, copyMode);
    default: break;
  }
  using FamilyTest = int (*)(FormatId, const IdHead&);
  for (FamilyTest test : {wordProcessingBytes, wordPerfectBytes, clarisWorksBytes, graphicsBytes, spreadsheetBytes,
                          databaseBytes, asIsOnlyBytes}) {
    int answer = test(id, h);
    if (answer != NOT_THIS_FAMILY) return answer;
  }
  return ID_NO;
}

namespace {

// Reads the start of a stream; false unless every byte the test looks at
// is there (a short stream is not the format).
bool streamHead(IdStreamSource& s, const char* name, uint8_t* buf, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) buf[i] = 0;
  return s.readStreamHead(name, buf, n) == static_cast<int32_t>(n);
}

int wordDocument(IdStreamSource& s, uint8_t byte18) {
  uint8_t b[20];
  return certainIf(streamHead(s, "WordDocument", b, sizeof b) && b[0] == 0xDC && b[1] == 0xA5 && b[18] == byte18);
}

int worksDatabase(IdStreamSource& s) {
  uint8_t mm[14];
  if (!streamHead(s, "MM", mm, sizeof mm)) return ID_NO;
  const char* records = le16(mm + 2) != 0 ? "MP" : "MN0";
  uint8_t b[16];
  return certainIf(streamHead(s, records, b, sizeof b) && b[0] == 0xFF && b[1] == 0x54 && b[6] == 0x05 && b[7] == 0x54);
}

int excelBook(IdStreamSource& s) {
  uint8_t b[14];
  // A workbook whose next record is the password record is not taken.
  return certainIf(streamHead(s, "Book", b, sizeof b) && b[0] == 0x09 && b[1] == 0x08 && b[2] == 0x08 && b[3] == 0x00 &&
                   b[6] == 0x05 && b[7] == 0x00 && !(b[12] == 0x2F && b[13] == 0x00));
}

}  // namespace

int idTestStreams(FormatId id, IdStreamSource& s) {
  switch (id) {
    case FMT_ID_WORD_WIN_6: return wordDocument(s, 0x00);
    case FMT_ID_WORD_MAC_6: return wordDocument(s, 0x01);
    case FMT_ID_WORKS_WIN_3: {
      uint8_t b[16];
      return certainIf(streamHead(s, "MN0", b, sizeof b) && b[0] == 0x04 && b[1] == 0xFE);
    }
    case FMT_ID_WORKS_WIN_3_DB: return worksDatabase(s);
    case FMT_ID_EXCEL_5: return excelBook(s);
    case FMT_ID_AS_IS: return ID_POSSIBLE;
    default: return ID_NO;
  }
}

// NOLINTEND(readability-magic-numbers)
