// A fixture builder for DCA/RFT documents: structured fields, format units
// with their sub-records, and text units of EBCDIC text, one-byte controls
// and control sequences.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b);

// EBCDIC (code page 500) of ASCII letters, digits, the blank and . , - :
Bytes ebcdic(const std::string& text);

// {int16 length, int16 type, one byte, payload}, big-endian.
Bytes rftField(uint16_t type, const Bytes& payload = {});
// {int16 length, int16 type, data} of a format unit.
Bytes rftSub(uint16_t type, const Bytes& data);

struct RftPageParams {
  int16_t width = 12240;
  int16_t depth = 15840;
  int16_t textTop = 1680;
  int16_t textBottom = 14400;  // from the page's top
  Bytes bytes() const;         // the 0xE507 sub-record
};

struct RftParaParams {
  int16_t fontId = 11;
  int16_t charWidth = 144;
  int16_t left = 1440;
  int16_t textRight = 10800;  // the right edge, from the page's left
  int16_t lineHeight = 240;
  uint8_t spacing = 2;  // half lines
  uint8_t newLine = 1;
  uint8_t align = 1;            // 1 left, 2 right, 3 centre, 4 justified
  Bytes bytes() const;          // the 0xE601 sub-record
  Bytes controlParams() const;  // the 25 bytes a 0xD405 carries
};

struct RftTab {
  uint8_t kind;
  uint16_t position;
};
// Tab-parameter data: the unit flag, then the entries.
Bytes rftTabData(uint8_t unitFlag, const std::vector<RftTab>& tabs);

struct RftFormatUnit {
  RftPageParams page;
  RftParaParams para;
  uint8_t tabUnitFlag = 1;
  std::vector<RftTab> tabs = {{0, 720}, {0, 1440}};
  Bytes payload() const;
};

// The bytes of a text unit.
class RftText {
 public:
  RftText& text(const std::string& s);
  RftText& byte(uint8_t b);
  RftText& bytes(const Bytes& b);
  // 0x2B, class, length, function, parameters.
  RftText& control(uint16_t code, const Bytes& params = {});
  RftText& bold(bool on) { return control(on ? 0xD18A : 0xD18E, on ? Bytes{1} : Bytes{}); }
  RftText& ret() { return byte(0x06); }
  // A note reference to the id: the parameters with the type-8 entry and
  // its type-4 id, then the text up to the reference's end.
  RftText& noteRef(const Bytes& id);
  Bytes bytes() const { return b_; }

 private:
  Bytes b_;
};

// The note id {'0', '0', '0', '0', '0', n} as the fields carry it.
Bytes rftNoteId(int n);

// A document: the head, the primary format unit and the fields after it.
struct RftFile {
  RftFormatUnit primary;
  bool withAlternate = false;
  RftFormatUnit alternate;
  Bytes headFields;    // fields after the head's first field (default: 0xE205)
  Bytes afterPrimary;  // page fields, headers and footers of the head
  Bytes body;

  RftFile();
  RftFile& field(uint16_t type, const Bytes& payload = {});
  RftFile& text(const RftText& t);
  // A note's text: 0xE104 with the id, the text units, 0xE106.
  RftFile& note(const Bytes& id, const std::vector<RftText>& units);
  Bytes build() const;
};
