#include "rft_fixture.h"

namespace {

void putBe16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

void setBe16(Bytes& b, size_t at, int16_t v) {
  b[at] = static_cast<uint8_t>(uint16_t(v) >> 8);
  b[at + 1] = static_cast<uint8_t>(uint16_t(v));
}

void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

uint8_t ebcdicOf(char c) {
  if (c >= 'a' && c <= 'i') return static_cast<uint8_t>(0x81 + (c - 'a'));
  if (c >= 'j' && c <= 'r') return static_cast<uint8_t>(0x91 + (c - 'j'));
  if (c >= 's' && c <= 'z') return static_cast<uint8_t>(0xA2 + (c - 's'));
  if (c >= 'A' && c <= 'I') return static_cast<uint8_t>(0xC1 + (c - 'A'));
  if (c >= 'J' && c <= 'R') return static_cast<uint8_t>(0xD1 + (c - 'J'));
  if (c >= 'S' && c <= 'Z') return static_cast<uint8_t>(0xE2 + (c - 'S'));
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(0xF0 + (c - '0'));
  switch (c) {
    case '.': return 0x4B;
    case ',': return 0x6B;
    case '-': return 0x60;
    case ':': return 0x7A;
    default: return 0x40;
  }
}

}  // namespace

Bytes operator+(Bytes a, const Bytes& b) {
  append(a, b);
  return a;
}

Bytes ebcdic(const std::string& text) {
  Bytes b;
  for (char c : text) b.push_back(ebcdicOf(c));
  return b;
}

Bytes rftField(uint16_t type, const Bytes& payload) {
  Bytes b;
  putBe16(b, static_cast<uint16_t>(payload.size() + 5));
  putBe16(b, type);
  b.push_back(0);
  append(b, payload);
  return b;
}

Bytes rftSub(uint16_t type, const Bytes& data) {
  Bytes b;
  putBe16(b, static_cast<uint16_t>(data.size() + 4));
  putBe16(b, type);
  append(b, data);
  return b;
}

Bytes RftPageParams::bytes() const {
  Bytes b = rftSub(0xE507, Bytes(15, 0));
  setBe16(b, 9, width);
  setBe16(b, 11, depth);
  setBe16(b, 15, textTop);
  setBe16(b, 17, textBottom);
  return b;
}

Bytes RftParaParams::bytes() const {
  Bytes b = rftSub(0xE601, Bytes(26, 0));
  setBe16(b, 7, fontId);
  setBe16(b, 9, charWidth);
  setBe16(b, 16, left);
  setBe16(b, 18, textRight);
  setBe16(b, 20, lineHeight);
  b[22] = spacing;
  b[23] = newLine;
  b[28] = align;
  return b;
}

Bytes RftParaParams::controlParams() const {
  Bytes b = bytes();
  return Bytes(b.begin() + 5, b.end());
}

Bytes rftTabData(uint8_t unitFlag, const std::vector<RftTab>& tabs) {
  Bytes b = {unitFlag};
  for (const RftTab& t : tabs) {
    b.push_back(t.kind);
    putBe16(b, t.position);
  }
  return b;
}

Bytes RftFormatUnit::payload() const {
  Bytes b = page.bytes();
  append(b, para.bytes());
  Bytes tabData = {0, 0};  // the two bytes before the unit flag
  append(tabData, rftTabData(tabUnitFlag, tabs));
  append(b, rftSub(0xE602, tabData));
  return b;
}

RftText& RftText::text(const std::string& s) { return bytes(ebcdic(s)); }

RftText& RftText::byte(uint8_t b) {
  b_.push_back(b);
  return *this;
}

RftText& RftText::bytes(const Bytes& b) {
  append(b_, b);
  return *this;
}

RftText& RftText::control(uint16_t code, const Bytes& params) {
  b_.push_back(0x2B);
  b_.push_back(static_cast<uint8_t>(code >> 8));
  b_.push_back(static_cast<uint8_t>(params.size() + 2));
  b_.push_back(static_cast<uint8_t>(code));
  append(b_, params);
  return *this;
}

RftText& RftText::noteRef(const Bytes& id) {
  Bytes idEntry = {static_cast<uint8_t>(id.size() + 2), 4};
  append(idEntry, id);
  Bytes ref = {static_cast<uint8_t>(idEntry.size() + 6), 8, 0, 0};
  putBe16(ref, static_cast<uint16_t>(idEntry.size()));
  append(ref, idEntry);
  control(0xD985, ref);
  // The reference's own number, shown in the text, up to its end.
  text("1");
  return control(0xD86E);
}

Bytes rftNoteId(int n) { return ebcdic("00000" + std::to_string(n % 10)); }

RftFile::RftFile() { headFields = rftField(0xE205, Bytes(27, 0)); }

RftFile& RftFile::field(uint16_t type, const Bytes& payload) {
  append(body, rftField(type, payload));
  return *this;
}

RftFile& RftFile::text(const RftText& t) { return field(0xE807, t.bytes()); }

RftFile& RftFile::note(const Bytes& id, const std::vector<RftText>& units) {
  field(0xE104, id);
  for (const RftText& t : units) text(t);
  return field(0xE106);
}

Bytes RftFile::build() const {
  Bytes b = rftField(0xE103);
  append(b, headFields);
  append(b, rftField(0xE103));
  append(b, rftField(0xE201, primary.payload()));
  append(b, afterPrimary);
  if (withAlternate) {
    append(b, rftField(0xE103));
    append(b, rftField(0xE202, alternate.payload()));
  }
  append(b, body);
  return b;
}
