// Builds minimal valid WordPerfect 6 files for the tests: the 16-byte
// prefix header, the prefix index with its packets, and a document area of
// text and function codes.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Little-endian pieces.
void putWord(Bytes* b, uint16_t v);
void putLong(Bytes* b, uint32_t v);
Bytes words(std::initializer_list<uint16_t> values);

// A stream of text and function codes: the document area, a sub-document's
// text or a style's codes.
class Wp6Codes {
 public:
  // ASCII text; a blank becomes the space code 0x80 (0x20 is a character of
  // the default international set).
  Wp6Codes& text(const std::string& s);
  Wp6Codes& raw(std::initializer_list<uint8_t> bytes);
  Wp6Codes& raw(const Bytes& bytes);
  Wp6Codes& hardReturn();  // 0xCC
  // A variable-length group: lead, subfunction, size, flags (0x80 added
  // when ids are given), ids, the fixed data, further bytes, size, lead.
  Wp6Codes& group(uint8_t lead, uint8_t sub, const Bytes& data = {}, const std::vector<int16_t>& ids = {},
                  uint8_t flags = 0, const Bytes& extra = {});
  Wp6Codes& softReturn();                   // group 0xD0 subfunction 1
  Wp6Codes& hardEndOfLine();                // group 0xD0 subfunction 4
  Wp6Codes& attributeOn(int number);        // 0xF2
  Wp6Codes& attributeOff(int number);       // 0xF3
  Wp6Codes& extended(int number, int set);  // 0xF0
  Wp6Codes& ignore(int type);               // 0xF1: 0 starts, 1 ends ignored text
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Data of a group 0xD0 row or cell code: the word at 0 gives where the
// cell and row records start (at word + 2).
class Wp6CellData {
 public:
  Wp6CellData& rowHeight(uint16_t units);                                       // 0x80 record
  Wp6CellData& rowSpan(uint8_t rows);                                           // 0x85 record in a row code
  Wp6CellData& cellFormat(uint8_t justification, uint16_t attributes);          // 0x84
  Wp6CellData& span(uint8_t columns, uint8_t rows, bool continuation = false);  // 0x85
  Wp6CellData& fill(uint8_t value);                                             // 0x86
  Wp6CellData& clearSides(uint8_t sides);                                       // 0x8B
  Bytes bytes() const;

 private:
  Bytes records_;
};

class Wp6File {
 public:
  Wp6Codes doc;  // the document area

  // Header fields.
  uint8_t product = 1;
  uint8_t fileType = 10;
  uint8_t major = 2;
  uint8_t minor = 0;
  uint16_t encryption = 0;
  bool indexWordZero = false;  // header word 14 = 0: the index follows at 16

  // A packet of the prefix; the answer is its prefix id.
  int16_t packet(uint8_t type, const Bytes& data, uint8_t flags = 0);
  // Packet 0x08: a head of 6 bytes, then the text.
  int16_t subDocument(const Wp6Codes& text);
  // Packet 0x55 with a name; packet 0x25 naming the initial font.
  int16_t fontDescriptor(const std::string& name);
  int16_t initialFont(int16_t descriptorId);
  // Packet 0x30: kind 1, 2 or 3, flags byte (2: not used), the codes; for
  // kinds 2 and 3 both code lengths are the whole codes.
  int16_t style(const std::string& name, uint8_t kind, const Wp6Codes& codes, uint8_t flags = 0);
  // Packet 0x42: a line of one count and a width, or a pattern.
  int16_t line(uint16_t width, uint8_t count = 1, uint8_t pattern = 0);
  // Packet 0x43.
  int16_t fillPacket(uint8_t value);
  // Packet 0x44: child line ids in order into the slots of the flag bits.
  int16_t border(const std::vector<int16_t>& lineIds, uint8_t flags);
  // Packet 0x41: a box style with its border and its size in units.
  int16_t boxStyle(int16_t borderId, uint16_t widthUnits, uint16_t heightUnits);
  // Packets 0x6F (the graphic) and 0x40 (the reference to it, index flag 1).
  int16_t graphic(const Bytes& data);
  int16_t graphicRef(int16_t graphicId);

  Bytes build() const;

 private:
  struct Packet {
    uint8_t type;
    uint8_t flags;
    Bytes data;
  };
  std::vector<Packet> packets_;
};

// Fixed data of the common groups.
Bytes tabSetData(const std::vector<std::pair<uint8_t, uint16_t>>& entries, bool followMargins = false,
                 uint16_t columnBase = 0);
// Group 0xD2 subfunction 2: columns with relative widths (flag 0) or fixed
// widths in units (flag 1) and gaps.
Bytes columnData(uint8_t count, uint8_t flags, const std::vector<std::pair<uint8_t, uint16_t>>& widths,
                 const std::vector<std::pair<uint8_t, uint16_t>>& gaps);
