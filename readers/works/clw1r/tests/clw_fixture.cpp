#include "clw_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// ---- big-endian writing ----

void put8(Bytes& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
void put16(Bytes& b, uint32_t v) {
  put8(b, v >> 8);
  put8(b, v);
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v >> 16);
  put16(b, v);
}
void set16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void set32(Bytes& b, size_t at, uint32_t v) {
  set16(b, at, v >> 16);
  set16(b, at + 2, v);
}
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void zeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }
void tag(Bytes& b) { b.insert(b.end(), {'D', 'S', 'E', 'T'}); }
void block(Bytes& b, const Bytes& body) {
  put32(b, static_cast<uint32_t>(body.size()));
  append(b, body);
}

// An 80-bit extended real, big-endian.
void putExtended(Bytes& b, double v) {
  uint16_t sign = std::signbit(v) ? 0x8000 : 0;
  v = std::fabs(v);
  if (v == 0) {
    put16(b, sign);
    zeros(b, 8);
    return;
  }
  int exponent = 0;
  double m = std::frexp(v, &exponent);  // v = m 2^exponent, m in [0.5, 1)
  auto mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
  put16(b, sign | static_cast<uint16_t>(exponent - 1 + 16383));
  put32(b, static_cast<uint32_t>(mantissa >> 32));
  put32(b, static_cast<uint32_t>(mantissa));
}

struct Layout {
  size_t header, ruler, docRecord, mainZoneAt, fieldFormatAt, rulerRun, sheetSkip, sheetPerA;
};
constexpr Layout V1 = {268, 92, 350, 80, 258, 6, 24, 44};
constexpr Layout V2 = {336, 96, 370, 82, 264, 8, 28, 48};

// The zone header block: the 32-byte header H and the rest, whose byte 64
// is the zone's offset 72 (its link).
Bytes zoneHeaderBlock(const ClwZoneDef& z, int32_t chunks, int32_t paragraphs) {
  Bytes h(72, 0);
  h[12] = static_cast<uint8_t>(z.kind);  // zone offset 20
  set32(h, 20, static_cast<uint32_t>(z.text.size()));
  set16(h, 24, static_cast<uint32_t>(chunks));
  set16(h, 26, static_cast<uint32_t>(paragraphs));
  set16(h, 28, static_cast<uint32_t>(z.styleRuns.size()));
  set16(h, 30, static_cast<uint32_t>(z.specials.size()));
  return h;
}

Bytes textZone(const ClwZoneDef& z, const Layout& layout) {
  size_t chunk = z.chunkSize == 0 ? std::max<size_t>(z.text.size(), 1) : z.chunkSize;
  int32_t chunks = static_cast<int32_t>(std::max<size_t>(1, (z.text.size() + chunk - 1) / chunk));
  int32_t paragraphs =
      z.paragraphs >= 0 ? z.paragraphs : static_cast<int32_t>(std::count(z.text.begin(), z.text.end(), '\r'));
  Bytes b;
  tag(b);
  block(b, zoneHeaderBlock(z, chunks, paragraphs));
  Bytes runs;
  for (const ClwRulerRunDef& r : z.rulerRuns) {
    put32(runs, static_cast<uint32_t>(r.position));
    put16(runs, static_cast<uint32_t>(r.ruler));
    zeros(runs, layout.rulerRun - 6);
  }
  block(b, runs);
  Bytes styles;
  for (const ClwStyleRunDef& s : z.styleRuns) {
    put32(styles, static_cast<uint32_t>(s.position));
    put16(styles, static_cast<uint32_t>(s.font));
    put16(styles, s.style);
    put8(styles, s.size);
    put8(styles, s.color);
  }
  block(b, styles);
  Bytes specials;
  for (const ClwSpecialDef& s : z.specials) {
    Bytes item(32, 0);
    set16(item, 4, static_cast<uint32_t>(s.kind));
    set32(item, 6, static_cast<uint32_t>(s.zone));
    set16(item, 16, static_cast<uint32_t>(s.width));
    set16(item, 18, static_cast<uint32_t>(s.height));
    append(specials, item);
  }
  block(b, specials);
  block(b, {});
  for (int32_t c = 0; c < chunks; ++c) {
    size_t from = static_cast<size_t>(c) * chunk;
    size_t n = std::min(chunk, z.text.size() - std::min(from, z.text.size()));
    put32(b, static_cast<uint32_t>(n));
    b.insert(b.end(), z.text.begin() + static_cast<std::ptrdiff_t>(from),
             z.text.begin() + static_cast<std::ptrdiff_t>(from + n));
  }
  return b;
}

Bytes drawingZone(const ClwZoneDef& z) {
  Bytes b(202, 0);
  std::memcpy(b.data(), "DSET", 4);
  // One block holds the zone's front and the picture.
  set32(b, 4, static_cast<uint32_t>(194 + z.picture.size()));
  b[20] = static_cast<uint8_t>(z.kind);
  if (!z.picture.empty()) {
    set16(b, 8, 1);
    b[92] = 8;
  }
  set32(b, 198, static_cast<uint32_t>(z.picture.size()));
  append(b, z.picture);
  return b;
}

uint16_t cellFormat(const ClwCellDef& c, int16_t type) {
  uint16_t f = static_cast<uint16_t>(type << 12 | (c.formatCode & 0xF) << 8 | (c.decimals & 0xF) << 4);
  if (c.thousands) f |= 8;
  if (c.parentheses) f |= 4;
  if (c.ownStyle) f |= 1;
  return f;
}

Bytes cellRecord(const ClwCellDef& c) {
  Bytes b;
  put16(b, cellFormat(c, c.formula ? 4 : c.type));
  if (c.ownStyle) {
    put16(b, c.styleFont);
    put8(b, c.styleSize);
    put8(b, c.styleBits);
    put8(b, c.styleColor);
    put8(b, c.styleFormat);
  }
  if (c.formula) {
    put8(b, 3);
    b.insert(b.end(), {0x10, 0x20, 0x30});
    put16(b, cellFormat(c, c.type));
  }
  switch (c.type) {
    case 0: put16(b, static_cast<uint16_t>(static_cast<int16_t>(c.number))); break;
    case 1: put32(b, static_cast<uint32_t>(static_cast<int32_t>(c.number))); break;
    case 2: putExtended(b, c.number); break;
    case 3:
      put8(b, static_cast<uint32_t>(c.text.size()));
      b.insert(b.end(), c.text.begin(), c.text.end());
      break;
    case 5:
    case 6: put8(b, c.byte); break;
    default: break;
  }
  if (b.size() % 2) put8(b, 0);
  return b;
}

Bytes sheetZone(const ClwZoneDef& z, const Layout& layout) {
  int columns = z.columns, rows = z.rows;
  for (const ClwCellDef& c : z.cells) {
    if (z.columns == 0) columns = std::max(columns, c.column + 1);
    if (z.rows == 0) rows = std::max(rows, c.row + 1);
  }
  Bytes b;
  tag(b);
  zeros(b, 4);
  put16(b, 0);  // A
  zeros(b, 18 + layout.sheetSkip + 2);
  b[20] = static_cast<uint8_t>(z.kind);
  put16(b, 3);  // Geneva
  put8(b, 9);
  put8(b, 0);
  put8(b, 1);
  put8(b, 0);
  zeros(b, 2);
  put16(b, 14);
  zeros(b, 8);
  for (int i = 0; i < 256; ++i) put8(b, i < static_cast<int>(z.widths.size()) ? z.widths[static_cast<size_t>(i)] : 36);
  zeros(b, 48);
  size_t linkAt = 21 + (layout.sheetSkip == 28 ? 399 : 391);
  zeros(b, layout.sheetPerA);
  set32(b, linkAt, static_cast<uint32_t>(z.link));
  block(b, {});
  block(b, {});
  zeros(b, 14);
  put16(b, static_cast<uint32_t>(std::max(columns, 1) - 1));
  put16(b, static_cast<uint32_t>(std::max(rows, 1) - 1));
  std::vector<std::vector<const ClwCellDef*>> byColumn(256);
  for (const ClwCellDef& c : z.cells) byColumn[static_cast<size_t>(c.column)].push_back(&c);
  for (int c = 0; c < 256; ++c) put32(b, byColumn[static_cast<size_t>(c)].empty() ? 0 : 1);
  for (int c = 0; c < 256; ++c) {
    auto& cells = byColumn[static_cast<size_t>(c)];
    if (cells.empty()) continue;
    int last = 0;
    for (const ClwCellDef* cell : cells) last = std::max(last, cell->row / 64);
    zeros(b, 8);
    put16(b, 0);
    put16(b, static_cast<uint32_t>(last));
    for (int g = 0; g <= last; ++g) {
      bool any = std::any_of(cells.begin(), cells.end(), [&](const ClwCellDef* x) { return x->row / 64 == g; });
      put32(b, any ? 1 : 0);
    }
    for (int g = 0; g <= last; ++g) {
      Bytes body(12 + 128, 0);
      bool any = false;
      for (const ClwCellDef* cell : cells) {
        if (cell->row / 64 != g) continue;
        any = true;
        set16(body, 12 + 2 * static_cast<size_t>(cell->row % 64), static_cast<uint32_t>(body.size()));
        append(body, cellRecord(*cell));
      }
      if (any) block(b, body);
    }
  }
  block(b, Bytes(12, 0));  // row heights
  block(b, Bytes(12, 0));  // column styles
  block(b, {});
  block(b, {});
  for (int count : {columns, rows}) {
    Bytes frame(20, 0);
    set16(frame, 18, static_cast<uint32_t>(count));
    block(b, frame);
  }
  return b;
}

}  // namespace

ClwZoneDef clwTextZone(const std::string& text) {
  ClwZoneDef z;
  z.text = text;
  z.rulerRuns = {{0, 0}};
  z.styleRuns = {ClwStyleRunDef{}};
  return z;
}

Bytes ClwFile::build() const {
  const Layout& layout = version == 1 ? V1 : V2;
  Bytes b = {version, 0, 0, 0, 'B', 'O', 'B', 'O'};
  Bytes h(layout.header, 0);
  set16(h, 0, 1);
  set16(h, 10, static_cast<uint32_t>(pageHeight));
  set16(h, 12, static_cast<uint32_t>(pageWidth));
  set16(h, 14, static_cast<uint32_t>(marginTop));
  set16(h, 16, static_cast<uint32_t>(marginLeft));
  set16(h, 18, static_cast<uint32_t>(marginBottom));
  set16(h, 20, static_cast<uint32_t>(marginRight));
  set32(h, layout.mainZoneAt, static_cast<uint32_t>(mainZone));
  h[layout.fieldFormatAt] = fieldFormat;
  h[(version == 1 ? 242 : 248) - 8] = wordProcessing ? 1 : 2;
  if (version == 2) {
    set16(h, 298, static_cast<uint32_t>(columns));
    int16_t textWidth = static_cast<int16_t>(pageWidth - marginLeft - marginRight);
    int n = std::clamp<int>(columns, 1, 9);
    for (int i = 0; i < n; ++i) {
      set16(h, 300 + 2 * static_cast<size_t>(i), static_cast<uint32_t>((textWidth - (n - 1) * columnGap) / n));
      set16(h, 318 + 2 * static_cast<size_t>(i), static_cast<uint32_t>(columnGap));
    }
  }
  append(b, h);

  put32(b, static_cast<uint32_t>(12 + rulers.size() * layout.ruler));
  put16(b, static_cast<uint32_t>(rulers.size()));
  zeros(b, 10);
  for (const ClwRulerDef& r : rulers) {
    Bytes rec(layout.ruler, 0);
    uint16_t format = static_cast<uint16_t>(r.align << 14);
    if (version == 1)
      format |= static_cast<uint16_t>((r.exactSpacing ? 0x2000 : 0) | (r.spacing & 0x1FFF));
    else
      format |= static_cast<uint16_t>((r.spacing & 0x7FF) << 3 | (r.exactSpacing ? 2 : 0));
    set16(rec, 2, format);
    set16(rec, 4, static_cast<uint32_t>(r.first));
    set16(rec, 6, static_cast<uint32_t>(r.left));
    set16(rec, 8, static_cast<uint32_t>(r.right));
    size_t countAt = version == 1 ? 10 : 14;
    set16(rec, countAt, static_cast<uint32_t>(r.tabs.size()));
    for (size_t i = 0; i < r.tabs.size() && countAt + 2 + 4 * i + 4 <= rec.size(); ++i) {
      set16(rec, countAt + 2 + 4 * i, static_cast<uint32_t>(r.tabs[i].position));
      rec[countAt + 4 + 4 * i] = version == 1 ? r.tabs[i].kind : static_cast<uint8_t>(r.tabs[i].kind << 6);
    }
    append(b, rec);
  }
  block(b, {});
  if (version == 2) {
    for (int i = 0; i < 3; ++i) block(b, {});
    if (styles.empty()) {
      block(b, {});
    } else {
      Bytes s;
      put16(s, static_cast<uint32_t>(styles.size()));
      zeros(s, 10);
      for (const Style& st : styles) {
        Bytes e(38, 0);
        set16(e, 0, static_cast<uint32_t>(st.font));
        set16(e, 2, st.style);
        e[4] = st.size;
        e[5] = st.color;
        e[6] = static_cast<uint8_t>(std::min<size_t>(st.name.size(), 31));
        std::memcpy(e.data() + 7, st.name.data(), e[6]);
        append(s, e);
      }
      block(b, s);
    }
    for (int i = 0; i < 3; ++i) block(b, {});
  }
  Bytes record(layout.docRecord, 0);
  set32(record, 14, static_cast<uint32_t>(headerZone));
  set32(record, 18, static_cast<uint32_t>(footerZone));
  if (version == 1) {
    set16(record, 42, static_cast<uint32_t>(columns));
    set16(record, 44, static_cast<uint32_t>(columnGap));
  }
  append(b, record);
  put16(b, static_cast<uint32_t>(zones.size() + static_cast<size_t>(zoneCountExtra)));
  for (const ClwZoneDef& z : zones) {
    switch (z.kind) {
      case ClwZoneKind::Text: append(b, textZone(z, layout)); break;
      case ClwZoneKind::Sheet: append(b, sheetZone(z, layout)); break;
      case ClwZoneKind::Drawing: append(b, drawingZone(z)); break;
      case ClwZoneKind::Other: {
        Bytes o(24, 0);
        std::memcpy(o.data(), "DSET", 4);
        o[20] = 3;
        append(b, o);
        break;
      }
    }
  }
  return b;
}
