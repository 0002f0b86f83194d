// Builds WordPerfect 5.x files for the tests, the fuzz seeds and the
// benchmark: the 16-byte prefix header, the prefix's chain of index blocks
// with their packets, and a document area of text and function codes.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A stream of text and function codes: the document area, a header's or a
// note's text, a style's codes or the initial codes.
class Wp5Codes {
 public:
  // Characters as they are (0x20 to 0x7E stand for themselves).
  Wp5Codes& text(const std::string& s);
  Wp5Codes& raw(std::initializer_list<uint8_t> bytes);
  Wp5Codes& raw(const Bytes& bytes);
  Wp5Codes& append(const Wp5Codes& codes) { return raw(codes.bytes()); }
  Wp5Codes& hardReturn() { return raw({0x0A}); }
  Wp5Codes& softReturn() { return raw({0x0D}); }
  // A fixed-length code: lead, the bytes, lead.
  Wp5Codes& fixed(uint8_t lead, const Bytes& body);
  Wp5Codes& attributeOn(int number) { return fixed(0xC3, {static_cast<uint8_t>(number)}); }
  Wp5Codes& attributeOff(int number) { return fixed(0xC4, {static_cast<uint8_t>(number)}); }
  Wp5Codes& extended(int character, int set) {
    return fixed(0xC0, {static_cast<uint8_t>(character), static_cast<uint8_t>(set)});
  }
  // 0xC1: the flag byte (0x00 a tab, 0xC0 centre, 0x60 flush right, 0x80
  // margin release) and an absolute position in units.
  Wp5Codes& tab(uint8_t flags = 0, uint16_t position = 0);
  // 0xC2: flags (0x01 both sides), amount and absolute position in units.
  Wp5Codes& indent(uint8_t flags, uint16_t amount, uint16_t position);
  // A variable-length group: lead, subfunction, length n, the data, n,
  // subfunction, lead (n counts the data and the four closing bytes).
  Wp5Codes& group(uint8_t lead, uint8_t sub, const Bytes& data);

  // Formatting groups, lengths in units (1200 an inch).
  Wp5Codes& margins(uint16_t left, uint16_t right);  // 0xD0 1
  Wp5Codes& lineSpacing(uint16_t lines256);          // 0xD0 2
  // 0xD0 4 of WordPerfect 5.1: positions relative to the left margin, each
  // with its type (0 left, 1 centre, 2 right, 3 decimal, +4 dot leader).
  Wp5Codes& tabSet(const std::vector<std::pair<uint8_t, uint16_t>>& tabs);
  Wp5Codes& justification(uint8_t value);               // 0xD0 6
  Wp5Codes& pageSize(uint16_t width, uint16_t height);  // 0xD0 11
  Wp5Codes& color(uint8_t r, uint8_t g, uint8_t b);     // 0xD1 0
  // 0xD1 1 of WordPerfect 5.1: the hash of the font's name, its size in
  // 1/3600 inch, a font number used when no name matches.
  Wp5Codes& fontChange(uint16_t hash, uint16_t size, uint8_t number = 0);
  Wp5Codes& underlineKind(bool continuous);  // 0xD3 1
  Wp5Codes& styleOn(uint8_t number);         // 0xDB 0
  Wp5Codes& styleOff(uint8_t number);        // 0xDB 1
  Wp5Codes& styleEnd();                      // 0xDB 3
  // 0xD2 1: columns given by their left and right edges in units.
  Wp5Codes& columnDefinition(uint8_t flags, const std::vector<std::pair<uint16_t, uint16_t>>& edges);
  Wp5Codes& columnsOn() { return raw({0x87}); }
  Wp5Codes& columnsOff() { return raw({0x88}); }

  // 0xD5: header A (0), header B (1), footer A (2) or footer B (3), on the
  // pages of the occurrence byte (0 discontinue, 1 every, 2 odd, 4 even).
  Wp5Codes& headerFooter(uint8_t which, uint8_t occurrence, const Wp5Codes& text);
  Wp5Codes& footnote(const Wp5Codes& text, uint16_t number = 1);  // 0xD6 0
  Wp5Codes& endnote(const Wp5Codes& text, uint16_t number = 1);   // 0xD6 1

  // Tables: 0xD2 11 with the column widths in units, then rows and cells
  // as 0xDC codes.
  Wp5Codes& tableDefinition(const std::vector<uint16_t>& widths, uint8_t flags = 0,
                            const std::vector<uint16_t>& attributes = {}, const std::vector<uint8_t>& alignments = {});
  // A row with the border words of its columns (a run of equal words as
  // one repeat pair).
  Wp5Codes& tableRow(const std::vector<uint16_t>& borders = {});
  Wp5Codes& tableCell(uint8_t span = 1, uint8_t flags = 0, uint16_t attributes = 0, uint8_t alignment = 0);
  Wp5Codes& tableEnd();

  // 0xDA: a box of a content kind (0x80 a graphic) with a caption, its
  // size in units.
  Wp5Codes& box(uint8_t content, const std::string& caption = "", uint16_t width = 1200, uint16_t height = 600);
  // 0xD8: 1 a text field, 3 a page number.
  Wp5Codes& field(uint8_t sub, const Bytes& data = {});

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Index block entries as the file holds them, for tests that change them.
struct Wp5Layout {
  std::vector<uint32_t> blocks;   // offsets of the index blocks
  std::vector<uint32_t> packets;  // offsets of the packets' data, in order
  uint32_t documentStart = 0;
};

class Wp5File {
 public:
  Wp5Codes doc;  // the document area

  // Header fields.
  uint8_t product = 1;
  uint8_t fileType = 10;
  uint8_t major = 0;
  uint8_t minor = 1;
  uint16_t encryption = 0;

  // A packet of the prefix, four to an index block in the order given.
  void packet(uint16_t type, const Bytes& data);
  // Packet 7: the names, each NUL-terminated.
  void fontPool(const std::vector<std::string>& names);
  // Packet 3.
  void initialCodes(const Wp5Codes& codes);
  // Packet 12 with the initial font size (1/3600 inch) at 87.
  void initialSize(uint16_t size);
  // A style packet (types from 256): the 88-byte header, then the codes.
  // The length of the leading part (header offset 78) is the whole codes.
  void style(uint8_t number, const std::string& name, uint8_t type, const Wp5Codes& codes);
  // Packet 8: the count, the sizes, the graphics' bytes.
  void graphics(const std::vector<Bytes>& graphics);

  Bytes build(Wp5Layout* layout = nullptr) const;

 private:
  std::vector<std::pair<uint16_t, Bytes>> packets_;
  uint16_t nextStyle_ = 256;
};

// The font name hash of WordPerfect 5: rotate left, XOR in the next byte.
uint16_t wp5NameHash(const std::string& name);
