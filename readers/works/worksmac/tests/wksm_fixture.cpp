/*
 * Turns the record lists of a WksmFile into the bytes of a document, numbers high byte first. The
 * helpers for escapes return strings to be joined into a text, wksmText() and its kin wrap data in
 * a record, and build() writes the header, the sections and the records in file order. Lengths and
 * counts are worked out only there, so a test may change a record's data or flag freely before
 * building.
 */
#include "wksm_fixture.h"

#include <algorithm>

namespace {

// Writes the low n bytes of v over bytes that must already exist: 792 in two bytes becomes 03 18.
// Use append() to grow the buffer.
void put(Bytes& b, size_t at, int64_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
}

void append(Bytes& b, int64_t v, int n) {
  b.resize(b.size() + size_t(n));
  put(b, b.size() - size_t(n), v, n);
}

// A record is its flag, three head bytes, a two-byte length and the data, so the data must stay
// below 65536 bytes.
void appendRecords(Bytes& out, const std::vector<WksmRecordDef>& records) {
  for (const WksmRecordDef& r : records) {
    out.push_back(r.flag);
    out.insert(out.end(), r.head, r.head + 3);
    append(out, int64_t(r.data.size()), 2);
    out.insert(out.end(), r.data.begin(), r.data.end());
  }
}

// Leaves out records with bit 0 set and bits 1, 5 and 7 clear, which here means pictures (flag 1).
// Text (32 or 0), formats (128) and document records (2) count.
int32_t counted(const std::vector<WksmRecordDef>& records) {
  return int32_t(
      std::count_if(records.begin(), records.end(), [](const WksmRecordDef& r) { return (r.flag & 0xA3) != 1; }));
}

void appendSection(Bytes& out, const std::vector<WksmRecordDef>& records) {
  Bytes body;
  append(body, counted(records), 4);
  body.resize(body.size() + 9, 0);
  appendRecords(body, records);
  // The length covers the count, the nine zeros and the records, but not its own four bytes.
  append(out, int64_t(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
}

// Adds byte by byte because escapes contain zeros, at which a string made from a literal would
// stop.
std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

}  // namespace

Bytes WksmFile::build() const {
  Bytes out(32, 0);
  put(out, 0, version, 4);
  const int16_t window[4] = {40, 40, 300, 500};
  for (int i = 0; i < 4; ++i) put(out, 4 + size_t(i) * 2, window[i], 2);
  put(out, 16, 1, 2);
  int32_t mainCount = counted(main);
  // Works 3.0 counts the note records in with the main ones, Works 2.0 does not: two main records
  // and one note give 3 or 2. The notes' own count at 22 is of records, not of notes.
  put(out, 18, version == 9 ? mainCount + int32_t(notes.size()) : mainCount, 2);
  put(out, 22, int64_t(notes.size()), 2);
  // Bit 0 announces a header section and bit 1 a footer section. They must match what is written
  // next, in that order, ahead of the main records.
  out[24] = static_cast<uint8_t>((header.empty() ? 0 : 1) | (footer.empty() ? 0 : 2));
  if (!header.empty()) appendSection(out, header);
  if (!footer.empty()) appendSection(out, footer);
  appendRecords(out, main);
  appendRecords(out, notes);
  return out;
}

WksmRecordDef wksmText(const std::string& text, bool endsParagraph, bool pageBreak) {
  WksmRecordDef r;
  r.flag = endsParagraph ? 32 : 0;
  r.head[1] = pageBreak ? 2 : 0;
  r.data.assign(text.begin(), text.end());
  return r;
}

std::string wksmFormat(int16_t font, uint8_t points, uint8_t styleFlags, uint8_t color) {
  return bytesOf({2, font >> 8 & 0xFF, font & 0xFF, points, styleFlags, color});
}

// Code, unused bytes, then a field of fixed size with a length byte, the name and zeros. "Name"
// with code 5 takes 1 + 33 + 33 = 67 bytes. The name must be shorter than the field, or the count
// of zeros wraps round.
static std::string mergeOf(int code, int unused, int field, const std::string& name) {
  std::string s(1, static_cast<char>(code));
  s += std::string(size_t(unused), '\0');
  s += static_cast<char>(name.size());
  s += name;
  s += std::string(size_t(field) - 1 - name.size(), '\0');
  return s;
}

std::string wksmMerge(const std::string& name) { return mergeOf(5, 33, 33, name); }
std::string wksmMergeLong(const std::string& name) { return mergeOf(6, 32, 64, name); }

std::string wksmNoteRef(int16_t number) { return bytesOf({20, number >> 8 & 0xFF, number & 0xFF}); }

std::string wksmField(uint8_t code, int16_t format) { return bytesOf({code, format >> 8 & 0xFF, format & 0xFF}); }

WksmRecordDef wksmParaFormat(char align, uint8_t spacing, int16_t right, int16_t left, int16_t first,
                             const std::vector<uint16_t>& tabs) {
  WksmRecordDef r;
  r.flag = 128;
  r.data.assign(16, 0);
  r.data[0] = static_cast<uint8_t>(align);
  r.data[1] = spacing;
  put(r.data, 10, right, 2);
  put(r.data, 12, left, 2);
  put(r.data, 14, first, 2);
  for (uint16_t t : tabs) append(r.data, t, 2);
  return r;
}

// Works on a copy. Its stored length follows the shorter data, so the file stays well formed and
// only the format is incomplete.
WksmRecordDef wksmParaFormatCut(const WksmRecordDef& format, size_t length) {
  WksmRecordDef r = format;
  r.data.resize(length);
  return r;
}

WksmRecordDef wksmDocument(int32_t version, const WksmPageDef& page) {
  WksmRecordDef r;
  r.flag = 2;
  r.data.assign(version == 9 ? 154 : 360, 0);
  put(r.data, 4, 72, 2);
  put(r.data, 6, 72, 2);
  put(r.data, 20, page.height, 2);
  put(r.data, 22, page.width, 2);
  put(r.data, 120, page.left, 2);
  put(r.data, 122, page.top, 2);
  put(r.data, 124, page.right, 2);
  put(r.data, 126, page.bottom, 2);
  if (version != 9) {
    auto text = [&](size_t at, const std::string& t) {
      // Each text has a length byte in front and room for 99 characters: a longer header would run
      // into the footer at 230, a longer footer into the font at 330.
      r.data[at] = static_cast<uint8_t>(t.size());
      std::copy(t.begin(), t.end(), r.data.begin() + long(at) + 1);
    };
    text(130, page.header);
    text(230, page.footer);
    put(r.data, 330, page.font, 2);
    put(r.data, 332, page.points, 2);
    put(r.data, 342, page.quickDrawColor, 2);
  }
  return r;
}

WksmRecordDef wksmPicture(size_t bytes) {
  WksmRecordDef r;
  r.flag = 1;
  r.data.assign(bytes, 0x11);
  return r;
}
