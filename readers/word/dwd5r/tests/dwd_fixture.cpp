/*
 * Lays a document out in pages of 128 bytes: header, text, character pages, paragraph pages,
 * footnote table, SEPs and section table. build() appends these parts in order and writes each
 * page number into the header once the part before it is complete. The bytes() methods and
 * dwdSep() supply the property images it stores, and dwdBuildSheet() puts style entries through
 * the same build().
 */
#include "dwd_fixture.h"

#include <algorithm>

#include "platform/bytes/bytes.h"

namespace {

constexpr size_t PAGE = 128;
constexpr size_t FOD_SIZE = 6;

void pad(Bytes* b) {
  while (b->size() % PAGE != 0) b->push_back(0);
}
void put16(Bytes* b, size_t at, uint32_t v) { putLe16(b->data() + at, static_cast<uint16_t>(v)); }
void put32(Bytes* b, size_t at, uint32_t v) { putLe32(b->data() + at, v); }

// Formatted disk pages for the runs, each page as many FODs as it holds;
// their FPROPs fill the page from its end.
Bytes fkpPages(const std::vector<DwdRun>& runs, uint32_t textFc) {
  Bytes out;
  size_t i = 0;
  uint32_t first = textFc;
  while (i < runs.size()) {
    Bytes page(PAGE, 0);
    put32(&page, 0, first);
    size_t fods = 0;
    size_t propAt = PAGE - 1;
    // Twenty FODs end at byte 124, short of the count in byte 127.
    while (i < runs.size() && fods < 20) {
      const DwdRun& r = runs[i];
      size_t need = r.none ? 0 : r.prop.size() + 1;
      // The FODs grow up and the FPROPs down, and a page is full when they would meet. With 7-byte
      // CHPs a run takes 6 + 8 bytes, so eight fit. Every page must take at least one run for the
      // loop to advance, which limits a prop to 116 bytes.
      if (4 + (fods + 1) * FOD_SIZE > propAt - need) break;
      size_t f = 4 + fods * FOD_SIZE;
      // Runs end at text positions, but FODs hold file offsets: a run ending at 14 is stored as
      // 142.
      put32(&page, f, textFc + r.end);
      if (r.none) {
        put16(&page, f + 4, 0xFFFF);
      } else {
        propAt -= need;
        page[propAt] = static_cast<uint8_t>(r.prop.size());
        std::copy(r.prop.begin(), r.prop.end(), page.begin() + long(propAt) + 1);
        // The offset counts from byte 4, where the FODs begin. The first 7-byte FPROP lies at 119
        // and is stored as 115.
        put16(&page, f + 4, static_cast<uint32_t>(propAt - 4));
      }
      first = textFc + r.end;
      ++fods;
      ++i;
    }
    page[PAGE - 1] = static_cast<uint8_t>(fods);
    out.insert(out.end(), page.begin(), page.end());
  }
  return out;
}

// The division drops a remainder, so b must already end on a page boundary.
uint16_t pageOf(const Bytes& b) { return static_cast<uint16_t>(b.size() / PAGE); }

}  // namespace

Bytes DwdChp::bytes(int length) const {
  Bytes b(8, 0);
  // Bit 0 marks a style as present and the code sits above it: style 3 gives 7, no style gives 0.
  if (style >= 0) b[0] = static_cast<uint8_t>(style << 1 | 1);
  b[1] = static_cast<uint8_t>(font << 2 | (bold ? 1 : 0) | (italic ? 2 : 0));
  b[2] = static_cast<uint8_t>(halfPoints);
  b[3] = static_cast<uint8_t>((underline ? 1 : 0) | (strike ? 2 : 0) | (doubleUnderline ? 4 : 0) | (caps ? 0x10 : 0) |
                              (smallCaps ? 0x20 : 0) | (hidden ? 0x80 : 0));
  b[5] = static_cast<uint8_t>(position);
  b[6] = static_cast<uint8_t>(color);
  b.resize(size_t(length));
  return b;
}

Bytes DwdPap::bytes(int length) const {
  Bytes b(108, 0);
  if (style >= 0) b[0] = static_cast<uint8_t>(style << 1 | 1);
  b[1] = static_cast<uint8_t>(align);
  put16(&b, 4, uint16_t(right));
  put16(&b, 6, uint16_t(left));
  put16(&b, 8, uint16_t(first));
  put16(&b, 10, uint16_t(spacing));
  put16(&b, 12, uint16_t(before));
  put16(&b, 14, uint16_t(after));
  b[16] = flags;
  b[17] = sides;
  b[18] = borderValue;
  // The image has room for 21 tabs of 4 bytes, the last at 102.
  for (size_t i = 0; i < tabs.size(); ++i) {
    put16(&b, 22 + 4 * i, uint16_t(tabs[i].position));
    b[22 + 4 * i + 2] = tabs[i].kind;
  }
  // The length never cuts off tabs: two of them make the default 22 bytes 30.
  size_t n = std::max<size_t>(size_t(length), 22 + 4 * tabs.size());
  b.resize(std::min<size_t>(n, 108));
  return b;
}

// The right and bottom margins are not stored themselves but follow from the text's width and
// height: 12240 wide with margins of 1800 stores 8640.
Bytes dwdSep(int width, int height, int left, int right, int top, int bottom, int columns, int gap, uint8_t breakKind) {
  Bytes full(34, 0);
  full[1] = breakKind;
  put16(&full, 2, uint16_t(height));
  put16(&full, 4, uint16_t(width));
  put16(&full, 8, uint16_t(top));
  put16(&full, 10, uint16_t(height - top - bottom));
  put16(&full, 12, uint16_t(left));
  put16(&full, 14, uint16_t(width - left - right));
  full[17] = static_cast<uint8_t>(columns);
  put16(&full, 22, uint16_t(gap));
  return full;
}

Bytes DwdFile::build() const {
  Bytes out(PAGE, 0);
  put16(&out, 0, 0xBE31);
  put16(&out, 4, 0xAB00);
  // fcMac is the end of the text before padding. The header has no entry for the character pages,
  // so they must start on the next page boundary after it.
  uint32_t fcMac = static_cast<uint32_t>(PAGE + text.size());
  put32(&out, 14, fcMac);
  for (size_t i = 0; i < sheetPath.size() && i < 65; ++i) out[30 + i] = static_cast<uint8_t>(sheetPath[i]);
  put16(&out, 126, codePage);
  out.insert(out.end(), text.begin(), text.end());
  pad(&out);
  Bytes chp = fkpPages(chars, PAGE);
  out.insert(out.end(), chp.begin(), chp.end());
  put16(&out, 18, pageOf(out));
  Bytes pap = fkpPages(paras, PAGE);
  out.insert(out.end(), pap.begin(), pap.end());

  // A part that is left out takes no page, so its header entry equals the next one.
  put16(&out, 20, pageOf(out));
  if (!notes.empty()) {
    size_t at = out.size();
    // The extra entry makes two notes a table of three: 4 + 8 * 3 = 28 bytes before padding. Its
    // positions count from the start of the text, unlike those in the FODs.
    size_t n = notes.size() + 1;
    out.resize(at + 4 + 8 * n, 0);
    put16(&out, at, uint32_t(n));
    put16(&out, at + 2, uint32_t(n));
    for (size_t i = 0; i < notes.size(); ++i) {
      put32(&out, at + 4 + 8 * i, notes[i].reference);
      put32(&out, at + 8 + 8 * i, notes[i].text);
    }
    // The last entry ends the last note's text.
    put32(&out, at + 4 + 8 * notes.size(), static_cast<uint32_t>(text.size()));
    put32(&out, at + 8 + 8 * notes.size(), static_cast<uint32_t>(text.size()));
    pad(&out);
  }
  put16(&out, 22, pageOf(out));
  // The SEPs, then the section table.
  std::vector<uint32_t> sepAt;
  for (const DwdSection& s : sections) {
    if (s.sep.empty()) {
      sepAt.push_back(0xFFFFFFFF);
      continue;
    }
    // SEPs are packed without padding, so the table refers to them by file offset, that of the
    // count byte.
    sepAt.push_back(static_cast<uint32_t>(out.size()));
    out.push_back(static_cast<uint8_t>(s.sep.size()));
    out.insert(out.end(), s.sep.begin(), s.sep.end());
  }
  pad(&out);
  put16(&out, 24, pageOf(out));
  // Each page holds its own count and up to 12 entries of 10 bytes, ending at byte 124. Thirteen
  // sections take two pages, with counts 12 and 1.
  for (size_t i = 0; i < sections.size(); i += 12) {
    size_t at = out.size();
    size_t here = std::min<size_t>(12, sections.size() - i);
    out.resize(at + PAGE, 0);
    put16(&out, at, uint32_t(here));
    for (size_t k = 0; k < here; ++k) {
      put32(&out, at + 4 + 10 * k, sections[i + k].end);
      put32(&out, at + 4 + 10 * k + 6, sepAt[i + k]);
    }
  }
  put16(&out, 26, pageOf(out));
  return out;
}

Bytes dwdBuildSheet(const std::vector<DwdSheetEntry>& entries) {
  DwdFile f;
  f.codePage = 0;
  uint32_t at = 0;
  for (const DwdSheetEntry& e : entries) {
    // An entry is always 32 bytes: the key at 0 and the name at 3, cut or filled with spaces to
    // 28. The runs rely on this, entry i ending at 32 * (i + 1).
    std::string entry(32, '\0');
    entry[0] = static_cast<char>(e.key);
    std::string name = e.name.substr(0, 28);
    name.resize(28, ' ');
    entry.replace(3, 28, name);
    f.text += entry;
    at += 32;
    f.chars.push_back({at, e.chp, e.chp.empty()});
    f.paras.push_back({at, e.pap, e.pap.empty()});
  }
  return f.build();
}
