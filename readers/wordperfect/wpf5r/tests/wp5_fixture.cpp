/*
 * Assembles WordPerfect 5.x files byte by byte. A Wp5Codes call appends to one growing stream and
 * returns it, so calls chain; the variable-length codes fill a zeroed data block at fixed offsets
 * and pass it to group(), which adds the framing. A header, note or style takes another stream's
 * bytes by copy, so that stream has to be complete when it is passed. Wp5File keeps its packets in
 * call order until build() lays them out in index blocks behind the 16-byte header and puts the
 * document area last.
 */
#include "wp5_fixture.h"

#include <algorithm>

#include "platform/bytes/bytes.h"

namespace {

// A little-endian word at a place, the bytes made room for.
void setWord(Bytes* b, size_t at, uint16_t v) {
  // The buffer only grows here: a word inside it overwrites, a word at its end appends, which is
  // what putWord relies on.
  if (b->size() < at + 2) b->resize(at + 2, 0);
  putLe16(b->data() + at, v);
}

void putWord(Bytes* b, uint16_t v) { setWord(b, b->size(), v); }

void putLong(Bytes* b, uint32_t v) {
  b->resize(b->size() + 4);
  putLe32(b->data() + b->size() - 4, v);
}

// The 5.1 tab set: old and new positions, types, old and new margins.
constexpr size_t TABS_NEW = 100;
// Forty new positions of two bytes fill 100 to 179, forty types of four bits fill 180 to 199, and
// the two margin words at 200 and 202 end the 204 bytes.
constexpr size_t TABS_TYPES = 180;
constexpr size_t TABS_MARGIN = 202;
constexpr size_t TABS_SIZE = 204;
constexpr uint16_t TAB_MARGIN = 1200;  // units: an inch

constexpr size_t STYLE_HEAD = 88;

}  // namespace

// Nothing is translated or escaped, so a byte outside 0x20 to 0x7E goes into the stream as a code.
Wp5Codes& Wp5Codes::text(const std::string& s) {
  bytes_.insert(bytes_.end(), s.begin(), s.end());
  return *this;
}

Wp5Codes& Wp5Codes::raw(std::initializer_list<uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Wp5Codes& Wp5Codes::raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Wp5Codes& Wp5Codes::fixed(uint8_t lead, const Bytes& body) {
  bytes_.push_back(lead);
  raw(body);
  bytes_.push_back(lead);
  return *this;
}

Wp5Codes& Wp5Codes::tab(uint8_t flags, uint16_t position) {
  Bytes body(7, 0);
  body[0] = flags;
  setWord(&body, 3, position);
  return fixed(0xC1, body);
}

Wp5Codes& Wp5Codes::indent(uint8_t flags, uint16_t amount, uint16_t position) {
  Bytes body(9, 0);
  body[0] = flags;
  setWord(&body, 1, amount);
  setWord(&body, 5, position);
  return fixed(0xC2, body);
}

// The closing bytes mirror the opening ones, so a group can be walked from either end. Two data
// bytes give n = 6 and ten bytes in all. As n is one word, the data may be at most 65531 bytes.
Wp5Codes& Wp5Codes::group(uint8_t lead, uint8_t sub, const Bytes& data) {
  uint16_t n = static_cast<uint16_t>(data.size() + 4);
  bytes_.push_back(lead);
  bytes_.push_back(sub);
  putWord(&bytes_, n);
  raw(data);
  putWord(&bytes_, n);
  bytes_.push_back(sub);
  bytes_.push_back(lead);
  return *this;
}

Wp5Codes& Wp5Codes::margins(uint16_t left, uint16_t right) {
  Bytes d(8, 0);
  setWord(&d, 0, left);
  setWord(&d, 2, right);
  setWord(&d, 4, left);
  setWord(&d, 6, right);
  return group(0xD0, 1, d);
}

// The caller's value goes into the second word, behind a fixed 256.
Wp5Codes& Wp5Codes::lineSpacing(uint16_t lines256) {
  Bytes d(4, 0);
  setWord(&d, 0, 256);
  setWord(&d, 2, lines256);
  return group(0xD0, 2, d);
}

Wp5Codes& Wp5Codes::tabSet(const std::vector<std::pair<uint8_t, uint16_t>>& tabs) {
  Bytes d(TABS_SIZE, 0);
  // Slots without a tab read 0xFFFF, which keeps them apart from a position of 0; the old
  // positions before them stay zero.
  std::fill(d.begin() + TABS_NEW, d.begin() + TABS_TYPES, 0xFF);
  for (size_t i = 0; i < tabs.size() && i < 40; ++i) {
    // Positions are stored from the page edge, so a tab 600 units past the margin is written as
    // 1800. Tabs after the fortieth are dropped, as the table has no room for them.
    setWord(&d, TABS_NEW + 2 * i, static_cast<uint16_t>(TAB_MARGIN + tabs[i].second));
    uint8_t& types = d[TABS_TYPES + i / 2];
    // Two types share a byte, the even index in the high half: types 1 and 2 give 0x12. A type has
    // to fit in four bits or it would spill over its neighbour.
    types = static_cast<uint8_t>(i % 2 == 0 ? (types & 0x0F) | tabs[i].first << 4 : (types & 0xF0) | tabs[i].first);
  }
  setWord(&d, TABS_MARGIN - 2, TAB_MARGIN);
  setWord(&d, TABS_MARGIN, TAB_MARGIN);
  return group(0xD0, 4, d);
}

Wp5Codes& Wp5Codes::justification(uint8_t value) { return group(0xD0, 6, {value, value}); }

// The height is stored before the width, the reverse of the parameters.
Wp5Codes& Wp5Codes::pageSize(uint16_t width, uint16_t height) {
  Bytes d(193, 0);
  setWord(&d, 142, height);
  setWord(&d, 144, width);
  return group(0xD0, 11, d);
}

Wp5Codes& Wp5Codes::color(uint8_t r, uint8_t g, uint8_t b) { return group(0xD1, 0, {0, 0, 0, r, g, b}); }

// The size is written at both 1 and 28, so the two places always agree.
Wp5Codes& Wp5Codes::fontChange(uint16_t hash, uint16_t size, uint8_t number) {
  Bytes d(31, 0);
  setWord(&d, 1, size);
  setWord(&d, 19, hash);
  d[25] = number;
  setWord(&d, 28, size);
  return group(0xD1, 1, d);
}

Wp5Codes& Wp5Codes::underlineKind(bool continuous) {
  return group(0xD3, 1, {0, static_cast<uint8_t>(continuous ? 3 : 2)});
}

Wp5Codes& Wp5Codes::styleOn(uint8_t number) {
  Bytes d(10, 0);
  d[9] = number;
  return group(0xDB, 0, d);
}

Wp5Codes& Wp5Codes::styleOff(uint8_t number) {
  Bytes d(8, 0);
  d[7] = number;
  return group(0xDB, 1, d);
}

Wp5Codes& Wp5Codes::styleEnd() { return group(0xDB, 3, {0, 0}); }

Wp5Codes& Wp5Codes::columnDefinition(uint8_t flags, const std::vector<std::pair<uint16_t, uint16_t>>& edges) {
  Bytes d(98 + 4 * std::max<size_t>(edges.size(), 1), 0);
  // The column count takes the low five bits and the flags the rest: flags 0x40 with two columns
  // give 0x42. Keep to 31 columns, since 32 would be counted as 0. An empty list still leaves room
  // for one pair of edges.
  d[97] = static_cast<uint8_t>(flags | (edges.size() & 0x1F));
  for (size_t i = 0; i < edges.size(); ++i) {
    setWord(&d, 98 + 4 * i, edges[i].first);
    setWord(&d, 100 + 4 * i, edges[i].second);
  }
  return group(0xD2, 1, d);
}

Wp5Codes& Wp5Codes::headerFooter(uint8_t which, uint8_t occurrence, const Wp5Codes& text) {
  Bytes d(18, 0);
  d[7] = occurrence;
  d.insert(d.end(), text.bytes().begin(), text.bytes().end());
  return group(0xD5, which, d);
}

Wp5Codes& Wp5Codes::footnote(const Wp5Codes& text, uint16_t number) {
  // Flags, the number, a count of the page words that follow (here one).
  Bytes d = {0};
  putWord(&d, number);
  d.push_back(0);
  putWord(&d, 0);
  // Nine more zero bytes bring the head to 15, where the text starts; an endnote's text starts at
  // 7.
  d.resize(d.size() + 9, 0);
  d.insert(d.end(), text.bytes().begin(), text.bytes().end());
  return group(0xD6, 0, d);
}

Wp5Codes& Wp5Codes::endnote(const Wp5Codes& text, uint16_t number) {
  Bytes d = {0};
  putWord(&d, number);
  d.resize(7, 0);
  d.insert(d.end(), text.bytes().begin(), text.bytes().end());
  return group(0xD6, 1, d);
}

Wp5Codes& Wp5Codes::tableDefinition(const std::vector<uint16_t>& widths, uint8_t flags,
                                    const std::vector<uint16_t>& attributes, const std::vector<uint8_t>& alignments) {
  // No old column list (the word at 2 counts its entries): the definition
  // starts at 24.
  Bytes d(24 + 24, 0);
  d[24] = flags;
  setWord(&d, 26, static_cast<uint16_t>(widths.size()));
  for (uint16_t w : widths) putWord(&d, w);
  // Columns beyond the end of the attribute or alignment list get 0, so each array has one entry
  // per width. With three columns the widths start at 48, the attributes at 54 and the alignments
  // at 60.
  for (size_t i = 0; i < widths.size(); ++i) putWord(&d, i < attributes.size() ? attributes[i] : 0);
  for (size_t i = 0; i < widths.size(); ++i) d.push_back(i < alignments.size() ? alignments[i] : 0);
  return group(0xD2, 11, d);
}

Wp5Codes& Wp5Codes::tableRow(const std::vector<uint16_t>& borders) {
  Bytes d(8, 0);
  for (size_t i = 0; i < borders.size();) {
    size_t run = 1;
    while (i + run < borders.size() && borders[i + run] == borders[i]) ++run;
    // Three equal words 5 become 0x8003, 5, while a single word goes out alone. The top bit marks
    // a repeat, so border words must leave it clear.
    if (run > 1) putWord(&d, static_cast<uint16_t>(0x8000 | run));
    putWord(&d, borders[i]);
    i += run;
  }
  return group(0xDC, 1, d);
}

Wp5Codes& Wp5Codes::tableCell(uint8_t span, uint8_t flags, uint16_t attributes, uint8_t alignment) {
  Bytes d(12, 0);
  d[0] = flags;
  d[2] = span;
  setWord(&d, 8, attributes);
  d[10] = alignment;
  return group(0xDC, 0, d);
}

Wp5Codes& Wp5Codes::tableEnd() { return group(0xDC, 2, {0, 0}); }

// The caption follows the 49-byte head and ends in a NUL, which is written for an empty caption
// too.
Wp5Codes& Wp5Codes::box(uint8_t content, const std::string& caption, uint16_t width, uint16_t height) {
  Bytes d(49, 0);
  setWord(&d, 4, width);
  setWord(&d, 6, height);
  d[48] = content;
  d.insert(d.end(), caption.begin(), caption.end());
  d.push_back(0);
  return group(0xDA, 1, d);
}

Wp5Codes& Wp5Codes::field(uint8_t sub, const Bytes& data) { return group(0xD8, sub, data); }

void Wp5File::packet(uint16_t type, const Bytes& data) { packets_.emplace_back(type, data); }

void Wp5File::fontPool(const std::vector<std::string>& names) {
  Bytes pool;
  for (const std::string& n : names) {
    pool.insert(pool.end(), n.begin(), n.end());
    pool.push_back(0);
  }
  packet(7, pool);
}

void Wp5File::initialCodes(const Wp5Codes& codes) { packet(3, codes.bytes()); }

void Wp5File::initialSize(uint16_t size) {
  Bytes d(90, 0);
  setWord(&d, 87, size);
  packet(12, d);
}

void Wp5File::style(uint8_t number, const std::string& name, uint8_t type, const Wp5Codes& codes) {
  Bytes d(STYLE_HEAD, 0);
  // Cutting the name at 20 bytes leaves byte 20 zero, so even the longest name is terminated
  // before the type at 21.
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 20), d.begin());
  d[21] = type;
  d[77] = number;
  setWord(&d, 78, static_cast<uint16_t>(codes.bytes().size()));
  d.insert(d.end(), codes.bytes().begin(), codes.bytes().end());
  // Each style gets the next packet type, 256, 257 and so on, in call order; the style's own
  // number is in its header only.
  packet(nextStyle_++, d);
}

// The sizes come before all the bytes, so with two graphics the first one starts at 2 + 2 * 4 = 10
// within the packet.
void Wp5File::graphics(const std::vector<Bytes>& graphics) {
  Bytes d;
  putWord(&d, static_cast<uint16_t>(graphics.size()));
  for (const Bytes& g : graphics) putLong(&d, static_cast<uint32_t>(g.size()));
  for (const Bytes& g : graphics) d.insert(d.end(), g.begin(), g.end());
  packet(8, d);
}

Bytes Wp5File::build(Wp5Layout* layout) const {
  constexpr size_t HEADER = 16;
  constexpr size_t BLOCK = 50;
  constexpr size_t PER_BLOCK = 4;
  Wp5Layout where;
  Bytes prefix;  // from offset 16
  // Rounded up, so five packets take two blocks. A file without packets still gets one empty
  // block.
  size_t blockCount = std::max<size_t>((packets_.size() + PER_BLOCK - 1) / PER_BLOCK, 1);
  for (size_t b = 0; b < blockCount; ++b) {
    size_t blockAt = HEADER + prefix.size();
    where.blocks.push_back(static_cast<uint32_t>(blockAt));
    size_t first = b * PER_BLOCK;
    size_t last = std::min(first + PER_BLOCK, packets_.size());
    size_t dataAt = blockAt + BLOCK;
    Bytes data;
    Bytes block;
    putWord(&block, 0xFFFB);
    putWord(&block, 5);
    putWord(&block, BLOCK);
    // The link to the next block comes before the entries, so the data size has to be summed
    // first. The first block is at 16 and its data at 66; with 30 bytes of data the next block is
    // at 96. The last link is 0.
    size_t dataSize = 0;
    for (size_t i = first; i < last; ++i) dataSize += packets_[i].second.size();
    putLong(&block, b + 1 < blockCount ? static_cast<uint32_t>(dataAt + dataSize) : 0);
    for (size_t i = first; i < first + PER_BLOCK; ++i) {
      if (i < last) {
        const auto& [type, bytes] = packets_[i];
        where.packets.push_back(static_cast<uint32_t>(dataAt + data.size()));
        putWord(&block, type);
        putLong(&block, static_cast<uint32_t>(bytes.size()));
        // An offset from the start of the file, taken before this packet's bytes are added to
        // data.
        putLong(&block, static_cast<uint32_t>(dataAt + data.size()));
        data.insert(data.end(), bytes.begin(), bytes.end());
      } else {
        // Unused entries are zeroed, not left out: a 10-byte head and four 10-byte entries must
        // make the 50 bytes that dataAt counts on.
        block.resize(block.size() + 10, 0);
      }
    }
    prefix.insert(prefix.end(), block.begin(), block.end());
    prefix.insert(prefix.end(), data.begin(), data.end());
  }
  Bytes file = {0xFF, 'W', 'P', 'C'};
  where.documentStart = static_cast<uint32_t>(HEADER + prefix.size());
  putLong(&file, where.documentStart);
  file.insert(file.end(), {product, fileType, major, minor});
  putWord(&file, encryption);
  // This word completes the 16 bytes that every offset above already assumes.
  putWord(&file, 0);
  file.insert(file.end(), prefix.begin(), prefix.end());
  file.insert(file.end(), doc.bytes().begin(), doc.bytes().end());
  if (layout != nullptr) *layout = where;
  return file;
}

uint16_t wp5NameHash(const std::string& name) {
  uint16_t hash = 0;
  // The cast keeps the rotation within 16 bits, and unsigned char stops bytes over 0x7F from
  // sign-extending. "AB" gives 0x41, then 0x82 ^ 0x42 = 0xC0; an empty name gives 0.
  for (unsigned char c : name) hash = static_cast<uint16_t>((hash << 1 | hash >> 15) ^ c);
  return hash;
}
