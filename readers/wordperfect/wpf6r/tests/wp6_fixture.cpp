/*
 * Assembles the bytes of test documents in memory, low byte first for multi-byte numbers. Code
 * streams and cell records grow through chained calls that append to a private buffer. Packet
 * helpers lay out one packet's data, store it and hand back its id, so a packet that is referred
 * to has to be added before the one that names it. Offsets are worked out only at the end, when
 * header, index, packet data and document area are joined in that order.
 */
#include "wp6_fixture.h"

void putWord(Bytes* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v & 0xFF));
  b->push_back(static_cast<uint8_t>(v >> 8));
}

void putLong(Bytes* b, uint32_t v) {
  putWord(b, static_cast<uint16_t>(v & 0xFFFF));
  putWord(b, static_cast<uint16_t>(v >> 16));
}

Bytes words(std::initializer_list<uint16_t> values) {
  Bytes b;
  for (uint16_t v : values) putWord(&b, v);
  return b;
}

Wp6Codes& Wp6Codes::text(const std::string& s) {
  // Only the blank is translated. Other characters go in as their own byte, so one of 0x80 or
  // above would land among the function codes.
  for (char c : s) bytes_.push_back(c == ' ' ? 0x80 : static_cast<uint8_t>(c));
  return *this;
}

Wp6Codes& Wp6Codes::raw(std::initializer_list<uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes);
  return *this;
}

Wp6Codes& Wp6Codes::raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Wp6Codes& Wp6Codes::hardReturn() { return raw({0xCC}); }

Wp6Codes& Wp6Codes::group(uint8_t lead, uint8_t sub, const Bytes& data, const std::vector<int16_t>& ids, uint8_t flags,
                          const Bytes& extra) {
  // Counts the whole group, both lead bytes and both size words included: 4 for lead, subfunction
  // and size, 1 for flags, 2 for the data length, 3 for the closing size and lead. Two data bytes
  // and no ids give 4+1+0+2+2+0+3 = 12; one id adds 3, its count byte and its word. The sum has to
  // fit 16 bits.
  size_t size = 4 + 1 + (ids.empty() ? 0 : 1 + 2 * ids.size()) + 2 + data.size() + extra.size() + 3;
  bytes_.push_back(lead);
  bytes_.push_back(sub);
  putWord(&bytes_, static_cast<uint16_t>(size));
  // Flag 0x80 and the id count byte go together: with no ids both are left out, and the data
  // length follows the flags directly.
  bytes_.push_back(static_cast<uint8_t>(flags | (ids.empty() ? 0 : 0x80)));
  if (!ids.empty()) {
    bytes_.push_back(static_cast<uint8_t>(ids.size()));
    for (int16_t id : ids) putWord(&bytes_, static_cast<uint16_t>(id));
  }
  // Counts the fixed data alone; the extra bytes show up only in the group's total size.
  putWord(&bytes_, static_cast<uint16_t>(data.size()));
  raw(data);
  raw(extra);
  putWord(&bytes_, static_cast<uint16_t>(size));
  bytes_.push_back(lead);
  return *this;
}

// End-of-line groups carry a word saying where their records start (none).
Wp6Codes& Wp6Codes::softReturn() { return group(0xD0, 1, words({0})); }
Wp6Codes& Wp6Codes::hardEndOfLine() { return group(0xD0, 4, words({0})); }

// Fixed-length codes have no size word; the lead byte is repeated at the end instead. The number
// is cut to one byte.
Wp6Codes& Wp6Codes::attributeOn(int number) { return raw({0xF2, static_cast<uint8_t>(number), 0xF2}); }

Wp6Codes& Wp6Codes::attributeOff(int number) { return raw({0xF3, static_cast<uint8_t>(number), 0xF3}); }

Wp6Codes& Wp6Codes::extended(int number, int set) {
  return raw({0xF0, static_cast<uint8_t>(number), static_cast<uint8_t>(set), 0xF0});
}

Wp6Codes& Wp6Codes::ignore(int type) { return raw({0xF1, static_cast<uint8_t>(type), 0, 0, 0xF1}); }

Wp6CellData& Wp6CellData::rowHeight(uint16_t units) {
  records_.push_back(0x80);
  records_.push_back(0x02);
  putWord(&records_, units);
  return *this;
}

Wp6CellData& Wp6CellData::rowSpan(uint8_t rows) {
  // Same layout as a cell's span record, with the column count fixed at 1.
  records_.insert(records_.end(), {0x85, 1, rows, 0x85});
  return *this;
}

Wp6CellData& Wp6CellData::cellFormat(uint8_t justification, uint16_t attributes) {
  records_.insert(records_.end(), {0x84, 0x03, justification});
  putWord(&records_, attributes);
  records_.push_back(0x84);
  return *this;
}

Wp6CellData& Wp6CellData::span(uint8_t columns, uint8_t rows, bool continuation) {
  // The top bit of the column byte marks a continuation, which leaves 7 bits for the count: 2
  // columns continued are written as 0x82.
  records_.insert(records_.end(), {0x85, static_cast<uint8_t>(columns | (continuation ? 0x80 : 0)), rows, 0x85});
  return *this;
}

Wp6CellData& Wp6CellData::fill(uint8_t value) {
  records_.insert(records_.end(), {0x86, 0, 0, 0, value, 0x86});
  return *this;
}

Wp6CellData& Wp6CellData::clearSides(uint8_t sides) {
  records_.insert(records_.end(), {0x8B, sides, 0x8B});
  return *this;
}

Bytes Wp6CellData::bytes() const {
  // The word at 0 is 0: the records start right after it, at 2.
  Bytes b;
  putWord(&b, 0);
  b.insert(b.end(), records_.begin(), records_.end());
  return b;
}

int16_t Wp6File::packet(uint8_t type, const Bytes& data, uint8_t flags) {
  packets_.push_back({type, flags, data});
  // Taken after the append, so ids start at 1. They equal the packet's position in the index,
  // where entry 0 is the index header.
  return static_cast<int16_t>(packets_.size());
}

int16_t Wp6File::subDocument(const Wp6Codes& text) {
  // Six bytes of head; the word at 2 holds 6, which is also where the text starts.
  Bytes b = words({0, 6, 0});
  b.insert(b.end(), text.bytes().begin(), text.bytes().end());
  return packet(0x08, b);
}

int16_t Wp6File::fontDescriptor(const std::string& name) {
  Bytes b(22, 0);
  // Byte length of what follows: the name at two bytes a character plus two zero words. "Arial"
  // gives 2 * (5 + 2) = 14.
  putWord(&b, static_cast<uint16_t>(2 * (name.size() + 2)));
  for (char c : name) putWord(&b, static_cast<uint8_t>(c));
  putWord(&b, 0);
  putWord(&b, 0);
  return packet(0x55, b);
}

int16_t Wp6File::initialFont(int16_t descriptorId) {
  return packet(0x25, words({0, static_cast<uint16_t>(descriptorId), 0}));
}

int16_t Wp6File::style(const std::string& name, uint8_t kind, const Wp6Codes& codes, uint8_t flags) {
  // Offset just past the name, which has no terminator, and so where the codes start. A name of 4
  // characters gives 32 + 8 = 40. It is stored twice, at 6 and at 30.
  uint32_t nameEnd = static_cast<uint32_t>(32 + 2 * name.size());
  uint32_t length = static_cast<uint32_t>(codes.bytes().size());
  Bytes b(32, 0);
  b[6] = static_cast<uint8_t>(nameEnd);
  b[7] = static_cast<uint8_t>(nameEnd >> 8);
  for (int i = 0; i < 4; ++i) {
    // The code length goes in as two 32-bit values, at 10 and at 14, lowest byte first.
    b[10 + i] = static_cast<uint8_t>(length >> (8 * i));
    b[14 + i] = static_cast<uint8_t>(length >> (8 * i));
  }
  b[26] = kind;
  b[27] = flags;
  b[30] = static_cast<uint8_t>(nameEnd);
  b[31] = static_cast<uint8_t>(nameEnd >> 8);
  for (char c : name) putWord(&b, static_cast<uint8_t>(c));
  b.insert(b.end(), codes.bytes().begin(), codes.bytes().end());
  return packet(0x30, b);
}

int16_t Wp6File::line(uint16_t width, uint8_t count, uint8_t pattern) {
  // The fields end up at fixed offsets: count at 15, pattern switch at 18, width at 19 and pattern
  // at 27, 28 bytes in all. Changing any run of zeros moves everything after it.
  Bytes b(8, 0);
  putWord(&b, 0);  // n: no further bytes
  b.insert(b.end(), 5, 0);
  b.push_back(count);
  b.insert(b.end(), 2, 0);
  b.push_back(pattern != 0 ? 1 : 0);
  putWord(&b, width);
  b.insert(b.end(), 6, 0);
  b.push_back(pattern);
  return packet(0x42, b);
}

int16_t Wp6File::fillPacket(uint8_t value) {
  Bytes b(4, 0);
  putWord(&b, 0);
  // These zeros bring the value to offset 12.
  b.insert(b.end(), 6, 0);
  b.push_back(value);
  return packet(0x43, b);
}

int16_t Wp6File::border(const std::vector<int16_t>& lineIds, uint8_t flags) {
  Bytes b;
  // The ids make the length vary: the flags land at 8 + 2 * count, so at 12 for two lines. Nothing
  // here compares the number of ids with the bits set in flags.
  putWord(&b, static_cast<uint16_t>(lineIds.size()));
  for (int16_t id : lineIds) putWord(&b, static_cast<uint16_t>(id));
  putWord(&b, 0);
  putWord(&b, 0);  // m: nothing to skip
  putWord(&b, 0);
  b.push_back(flags);
  return packet(0x44, b);
}

int16_t Wp6File::boxStyle(int16_t borderId, uint16_t widthUnits, uint16_t heightUnits) {
  Bytes b;
  putWord(&b, 4);  // four child ids, the fourth the border
  putWord(&b, 0);
  putWord(&b, 0);
  putWord(&b, 0);
  putWord(&b, static_cast<uint16_t>(borderId));
  putWord(&b, 0);  // skipped
  putWord(&b, 0);  // d
  putWord(&b, 0);  // e
  // Padding that puts the width at 29 and, after one more zero byte, the height at 32.
  b.insert(b.end(), 13, 0);
  putWord(&b, widthUnits);
  b.push_back(0);
  putWord(&b, heightUnits);
  return packet(0x41, b);
}

int16_t Wp6File::graphic(const Bytes& data) { return packet(0x6F, data); }

int16_t Wp6File::graphicRef(int16_t graphicId) {
  return packet(0x40, words({0, static_cast<uint16_t>(graphicId)}), 0x01);
}

Bytes Wp6File::build() const {
  const uint32_t indexAt = 16;
  uint32_t entries = static_cast<uint32_t>(packets_.size()) + 1;
  // The index has 14 bytes an entry, its header included. Two packets of 10 and 20 bytes make 3
  // entries, so data starts at 16 + 42 = 58 and the document at 88.
  uint32_t dataAt = indexAt + 14 * entries;
  uint32_t docStart = dataAt;
  for (const Packet& p : packets_) docStart += static_cast<uint32_t>(p.data.size());

  Bytes b = {0xFF, 'W', 'P', 'C'};
  putLong(&b, docStart);
  b.insert(b.end(), {product, fileType, major, minor});
  putWord(&b, encryption);
  // Only the stored word changes; the index is written at 16 either way.
  putWord(&b, indexWordZero ? 0 : static_cast<uint16_t>(indexAt));

  // Index header: its word at 2 counts the entries, itself included.
  Bytes head(14, 0);
  head[0] = 2;
  head[2] = static_cast<uint8_t>(entries);
  head[3] = static_cast<uint8_t>(entries >> 8);
  b.insert(b.end(), head.begin(), head.end());
  uint32_t at = dataAt;
  for (const Packet& p : packets_) {
    // Each entry must come to exactly 14 bytes, as dataAt assumes: flags, type, two zero words,
    // size and offset.
    b.push_back(p.flags);
    b.push_back(p.type);
    putWord(&b, 0);
    putWord(&b, 0);
    putLong(&b, static_cast<uint32_t>(p.data.size()));
    putLong(&b, at);
    at += static_cast<uint32_t>(p.data.size());
  }
  // Same order as the index loop, since the offsets given there count on it.
  for (const Packet& p : packets_) b.insert(b.end(), p.data.begin(), p.data.end());
  b.insert(b.end(), doc.bytes().begin(), doc.bytes().end());
  return b;
}

Bytes tabSetData(const std::vector<std::pair<uint8_t, uint16_t>>& entries, bool followMargins, uint16_t columnBase) {
  Bytes b;
  b.push_back(followMargins ? 1 : 0);
  putWord(&b, columnBase);
  // One byte holds the count, so at most 255 entries can be described. Each takes three bytes:
  // type, then position.
  b.push_back(static_cast<uint8_t>(entries.size()));
  for (const auto& [type, position] : entries) {
    b.push_back(type);
    putWord(&b, position);
  }
  return b;
}

Bytes columnData(uint8_t count, uint8_t flags, const std::vector<std::pair<uint8_t, uint16_t>>& widths,
                 const std::vector<std::pair<uint8_t, uint16_t>>& gaps) {
  Bytes b(6, 0);
  b[0] = flags;
  // The count comes from the caller and is not checked against the widths, so a test can make them
  // differ.
  b[5] = count;
  for (size_t i = 0; i < widths.size(); ++i) {
    b.push_back(widths[i].first);
    putWord(&b, widths[i].second);
    // A column without a gap gets a zero one, which keeps every column at six bytes. Two widths
    // and one gap give 6 + 12 = 18 bytes.
    std::pair<uint8_t, uint16_t> gap = i < gaps.size() ? gaps[i] : std::pair<uint8_t, uint16_t>{0, 0};
    b.push_back(gap.first);
    putWord(&b, gap.second);
  }
  return b;
}
