/*
 * Turns the lists of an MwdFile into the bytes of one document. build() lays down a blank FIB, the
 * stories, the blobs, the page-aligned runs and then the tables, filling in a table's FIB slot as
 * it appends it. fcOf() and textEnd() work out where characters land without building, so they
 * must keep to the layout build() writes: pieces last first, one gap byte after each. Runs go from
 * character positions through fileRanges() and contiguous() to buildPages(), which returns the
 * pages together with their bin table.
 */
#include "mwd_fixture.h"

#include <algorithm>
#include <map>

namespace {

constexpr int FIB_SIZE = 256;
constexpr int PAGE = 512;
constexpr uint16_t FLAG_COMPLEX = 0x2000;
constexpr uint16_t PIECE_NO_PARA_END = 0x8000;

void put16(Bytes* b, uint32_t v) {
  b->push_back(static_cast<uint8_t>(v >> 8));
  b->push_back(static_cast<uint8_t>(v));
}
void put32(Bytes* b, uint32_t v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}
// Overwrites bytes that must already exist; build() uses it to fill the FIB it reserved as zeros.
void set16(Bytes* b, size_t at, uint32_t v) {
  (*b)[at] = static_cast<uint8_t>(v >> 8);
  (*b)[at + 1] = static_cast<uint8_t>(v);
}
void set32(Bytes* b, size_t at, uint32_t v) {
  set16(b, at, v >> 16);
  set16(b, at + 2, v & 0xFFFF);
}
uint32_t get16(const Bytes& b, size_t at) { return static_cast<uint32_t>(b[at] << 8 | b[at + 1]); }
uint32_t get32(const Bytes& b, size_t at) { return get16(b, at) << 16 | get16(b, at + 2); }

// One run of a page: file offsets and the exception (empty: none).
struct FcRun {
  int32_t first, lim;
  Bytes exception;  // with its count byte
};

// Runs over [from, to) of the file with gaps filled by runs without exception.
std::vector<FcRun> contiguous(std::vector<FcRun> runs, int32_t from, int32_t to) {
  std::sort(runs.begin(), runs.end(), [](const FcRun& a, const FcRun& b) { return a.first < b.first; });
  std::vector<FcRun> out;
  int32_t at = from;
  for (const FcRun& r : runs) {
    if (r.first > at) out.push_back({at, r.first, {}});
    out.push_back(r);
    at = r.lim;
  }
  if (at < to) out.push_back({at, to, {}});
  return out;
}

// Formatted disk pages of the runs, each at the page number given from
// firstPage on; the bin table of them.
struct Pages {
  Bytes pages;
  Bytes bin;
  int count = 0;
};

Pages buildPages(const std::vector<FcRun>& runs, int firstPage) {
  Pages out;
  Bytes binFcs, binPages;
  size_t i = 0;
  // Each turn fills one page: FCs and offset bytes take its start, exceptions grow down from its
  // end, and the page closes when the next run would make them meet.
  while (i < runs.size()) {
    Bytes page(PAGE, 0);
    std::map<Bytes, int> placed;  // exception -> offset byte
    int top = PAGE - 1;           // exceptions grow down from the count byte
    int n = 0;
    size_t start = i;
    while (i < runs.size()) {
      const FcRun& r = runs[i];
      // With n runs placed, one more needs n + 2 FCs and n + 1 offset bytes: 9 bytes for the first
      // run, 14 for the second.
      int need = 4 * (n + 2) + (n + 1);  // the FCs and offsets with this run
      int room = top;
      int exceptionSize = 0;
      // An exception already on this page is shared and costs nothing. A new one is charged an
      // extra byte for the rounding to an even offset.
      if (!r.exception.empty() && !placed.count(r.exception)) exceptionSize = static_cast<int>(r.exception.size()) + 1;
      if (need > room - exceptionSize || n == 100) break;
      if (exceptionSize) {
        // The offset byte counts in words, so an exception must start at an even offset. On a
        // fresh page one of 3 bytes goes to (511 - 3) & ~1 = 508 and is recorded as 254.
        int at = (top - static_cast<int>(r.exception.size())) & ~1;
        std::copy(r.exception.begin(), r.exception.end(), page.begin() + at);
        top = at;
        placed[r.exception] = at / 2;
      }
      ++n;
      ++i;
    }
    // This waits until n is final, because the offset bytes start right after the n + 1 FCs.
    // Offset 0 stands for no exception.
    for (int k = 0; k < n; ++k) {
      const FcRun& r = runs[start + static_cast<size_t>(k)];
      set32(&page, 4 * static_cast<size_t>(k), static_cast<uint32_t>(r.first));
      page[4 * static_cast<size_t>(n + 1) + static_cast<size_t>(k)] =
          r.exception.empty() ? 0 : static_cast<uint8_t>(placed[r.exception]);
    }
    set32(&page, 4 * static_cast<size_t>(n), static_cast<uint32_t>(runs[start + static_cast<size_t>(n) - 1].lim));
    page[PAGE - 1] = static_cast<uint8_t>(n);
    out.pages.insert(out.pages.end(), page.begin(), page.end());
    put32(&binFcs, static_cast<uint32_t>(runs[start].first));
    put16(&binPages, static_cast<uint32_t>(firstPage + out.count));
    ++out.count;
  }
  // The closing FC makes one more FC than pages: two pages give three FCs and two page numbers, 16
  // bytes.
  if (!runs.empty()) put32(&binFcs, static_cast<uint32_t>(runs.back().lim));
  out.bin = binFcs;
  out.bin.insert(out.bin.end(), binPages.begin(), binPages.end());
  return out;
}

// A table of the style sheet: a length counting itself, then the entries.
Bytes sheetTable(const std::vector<Bytes>& entries) {
  Bytes body;
  for (const Bytes& e : entries) body.insert(body.end(), e.begin(), e.end());
  Bytes t;
  put16(&t, static_cast<uint32_t>(body.size() + 2));
  t.insert(t.end(), body.begin(), body.end());
  return t;
}

}  // namespace

Bytes sprm(uint8_t opcode, Bytes operand) {
  Bytes b = {opcode};
  b.insert(b.end(), operand.begin(), operand.end());
  return b;
}

Bytes be16Bytes(int32_t value) {
  Bytes b;
  put16(&b, static_cast<uint32_t>(value) & 0xFFFF);
  return b;
}

Bytes sprm16(uint8_t opcode, int16_t value) { return sprm(opcode, be16Bytes(value)); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The image is built whole, 12 bytes, and then cut, so a length of 5 keeps the attributes, the
// font and the size.
Bytes MwdChpx::bytes() const {
  Bytes b;
  put16(&b, attributes);
  put16(&b, font);
  b.push_back(size);
  b.push_back(static_cast<uint8_t>(position));
  put16(&b, style);
  put32(&b, extension);
  b.resize(static_cast<size_t>(std::clamp(length, 0, 12)));
  return b;
}

MwdChpx chpxBold() { return {0x8000, 0, 0, 0, 0, 0, 2}; }
MwdChpx chpxFont(uint16_t font, uint8_t size) { return {0x0018, font, size, 0, 0, 0, 5}; }

MwdFile::MwdFile() {
  MwdStyle normal;
  normal.code = 0;
  normal.hasChpx = true;
  // The size is in half points: 24 is 12 points.
  normal.chpx = {0x0018, 2, 24, 0, 0, 0, 5};
  normal.hasPapx = true;
  styles.push_back(normal);
}

// The reference points into the styles vector, so adding another style can invalidate it.
MwdStyle& MwdFile::style(uint8_t code) {
  for (MwdStyle& s : styles)
    if (s.code == code) return s;
  styles.push_back({});
  styles.back().code = code;
  return styles.back();
}

int32_t MwdFile::textEnd() const {
  int32_t total = static_cast<int32_t>(text.size() + footnotes.size() + headers.size());
  if (pieces.empty()) return FIB_SIZE + total;
  int32_t end = FIB_SIZE;
  // Pieces [0, 13) and [13, 27) put the end at 256 + 14 + 15 = 285.
  for (const MwdPiece& p : pieces) end += p.lim - p.first + 1;  // a gap byte after each
  return end;
}

// Pieces are stored last first, a gap byte after each, so that a run at a
// piece's end never ends exactly there by chance.
int32_t MwdFile::fcOf(int32_t pos) const {
  if (pieces.empty()) return FIB_SIZE + pos;
  int32_t at = FIB_SIZE;
  // Walks the pieces in stored order. With pieces [0, 13) and [13, 27), position 13 is at 256 and
  // position 0 at 271; a position in no piece gives -1.
  for (size_t k = pieces.size(); k-- > 0;) {
    const MwdPiece& p = pieces[k];
    if (pos >= p.first && pos < p.lim) return at + pos - p.first;
    at += p.lim - p.first + 1;
  }
  return -1;
}

// Blobs follow the text directly, so the stories and pieces must be final before a test stores
// this offset in a run.
int32_t MwdFile::blobOffset(size_t i) const {
  int32_t at = textEnd();
  for (size_t k = 0; k < i && k < blobs.size(); ++k) at += static_cast<int32_t>(blobs[k].size());
  return at;
}

namespace {

// Splits a position range at the pieces: file ranges, each flagged when it
// holds the range's end.
std::vector<std::pair<int32_t, int32_t>> fileRanges(const MwdFile& f, int32_t first, int32_t lim) {
  std::vector<std::pair<int32_t, int32_t>> out;
  if (f.pieces.empty()) {
    out.push_back({f.fcOf(first), f.fcOf(first) + lim - first});
    return out;
  }
  // Ranges come out in the order of the piece list. With pieces [0, 13) and [13, 27), positions
  // [10, 20) become [281, 284) and [256, 263). The list must be in position order for the last
  // range to hold the end, which build() relies on.
  for (const MwdPiece& p : f.pieces) {
    int32_t a = std::max(first, p.first), b = std::min(lim, p.lim);
    if (a < b) out.push_back({f.fcOf(a), f.fcOf(a) + b - a});
  }
  return out;
}

// Paragraphs set by the caller are taken as they are. Otherwise each mark closes one, and text
// after the last mark forms its own: "ab\rcd" gives [0, 3) and [3, 5).
std::vector<MwdPara> paragraphsOf(const MwdFile& f, const std::string& all) {
  if (!f.paras.empty()) return f.paras;
  std::vector<MwdPara> out;
  int32_t first = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == '\r' || all[i] == '\x07') {
      out.push_back({first, static_cast<int32_t>(i) + 1, 0, {}});
      first = static_cast<int32_t>(i) + 1;
    }
  if (first < static_cast<int32_t>(all.size())) out.push_back({first, static_cast<int32_t>(all.size()), 0, {}});
  return out;
}

// The count byte is in words, hence the padding to an even size: without sprms the body grows from
// 7 bytes to 8 and the count is 4.
Bytes papxException(const MwdPara& p) {
  Bytes body = {p.style, 0, 0, 0, 0, 0, 0};
  body.insert(body.end(), p.sprms.begin(), p.sprms.end());
  if (body.size() & 1) body.push_back(0);
  Bytes e = {static_cast<uint8_t>(body.size() / 2)};
  e.insert(e.end(), body.begin(), body.end());
  return e;
}

Bytes styleSheet(const MwdFile& f) {
  int count = 0;
  // A style's entry is its code plus standardStyles, modulo 256, so high codes wrap to the front:
  // with 33 standard styles code 223 is entry 0 and code 0 is entry 33.
  for (const MwdStyle& s : f.styles) count = std::max(count, ((s.code + f.standardStyles) & 0xFF) + 1);
  // Entries start as 0xFF, absent, and stay so for codes no style fills.
  std::vector<Bytes> names(static_cast<size_t>(count), Bytes{0xFF}), chpxs = names, papxs = names;
  Bytes based;
  put16(&based, static_cast<uint32_t>(count));
  Bytes pairs(2 * static_cast<size_t>(count), 0);
  for (const MwdStyle& s : f.styles) {
    size_t e = (s.code + f.standardStyles) & 0xFF;
    if (!s.exists) continue;
    names[e] = Bytes{static_cast<uint8_t>(s.name.size())} + Bytes(s.name.begin(), s.name.end());
    if (s.hasChpx) {
      Bytes image = s.chpx.bytes();
      chpxs[e] = Bytes{static_cast<uint8_t>(image.size())} + image;
    }
    if (s.hasPapx) {
      Bytes body = Bytes{s.code, 0, 0, 0, 0, 0, 0} + s.papx;
      // Here the count is in bytes and nothing is padded, unlike in papxException().
      papxs[e] = Bytes{static_cast<uint8_t>(body.size())} + body;
    }
    pairs[2 * e + 1] = s.basedOn;
  }
  Bytes out;
  put16(&out, f.standardStyles);
  out = out + sheetTable(names) + sheetTable(chpxs) + sheetTable(papxs) + based + pairs;
  return out;
}

// The eight measures fill bytes 0 to 15, the two flag bytes 16 and 17, and the first page number
// lands at 22; the rest up to 32 is zero.
Bytes dop(const MwdFile& f) {
  Bytes d;
  for (int16_t v :
       {f.pageHeight, f.pageWidth, f.marginTop, f.marginLeft, f.marginBottom, f.marginRight, f.gutter, f.tabWidth})
    put16(&d, static_cast<uint16_t>(v));
  d.push_back(f.dopFlags);
  d.push_back(f.dopSeparators);
  put16(&d, 0);
  put16(&d, 0);
  put16(&d, static_cast<uint16_t>(f.firstPage));
  d.resize(32, 0);
  return d;
}

}  // namespace

Bytes MwdFile::build() const {
  std::string all = text + footnotes + headers;
  Bytes file(FIB_SIZE, 0);
  // The text, straight or piece by piece.
  if (pieces.empty()) {
    file.insert(file.end(), all.begin(), all.end());
  } else {
    for (size_t k = pieces.size(); k-- > 0;) {
      const MwdPiece& p = pieces[k];
      file.insert(file.end(), all.begin() + p.first, all.begin() + p.lim);
      file.push_back(0);
    }
  }
  for (const Bytes& b : blobs) file.insert(file.end(), b.begin(), b.end());
  // textTo takes in the blobs, so the runs cover them too.
  int32_t textFrom = FIB_SIZE, textTo = static_cast<int32_t>(file.size());

  // Character and paragraph runs, on pages of their own.
  std::vector<FcRun> charRuns;
  for (const MwdCharRun& r : chars)
    for (auto [a, b] : fileRanges(*this, r.first, r.lim)) {
      Bytes image = r.chpx.bytes();
      charRuns.push_back({a, b, r.hasChpx ? Bytes{static_cast<uint8_t>(image.size())} + image : Bytes{}});
    }
  std::vector<FcRun> paraRuns;
  for (const MwdPara& p : paragraphsOf(*this, all)) {
    // A paragraph across pieces gets one run per range, all with the same exception. Each but the
    // last is stretched over the gap byte, so its end lies beyond the piece's text.
    auto ranges = fileRanges(*this, p.first, p.lim);
    for (size_t k = 0; k < ranges.size(); ++k) {
      // Only the run that holds the mark ends in its piece.
      int32_t lim = ranges[k].second + (k + 1 < ranges.size() ? 1 : 0);
      paraRuns.push_back({ranges[k].first, lim, papxException(p)});
    }
  }
  // Page numbers are file offsets divided by 512, so pages must start on a boundary: 262 bytes are
  // padded to 512 and the first page is number 1. Whole pages keep the size aligned for the
  // paragraph pages.
  file.resize((file.size() + PAGE - 1) / PAGE * PAGE, 0);
  Pages chp = buildPages(contiguous(charRuns, textFrom, textTo), static_cast<int>(file.size() / PAGE));
  file.insert(file.end(), chp.pages.begin(), chp.pages.end());
  Pages pap = buildPages(contiguous(paraRuns, textFrom, textTo), static_cast<int>(file.size() / PAGE));
  file.insert(file.end(), pap.pages.begin(), pap.pages.end());

  // The offset is the file's size before the append, so the slot must be filled first. The length
  // slot has 16 bits, which limits a table to 65535 bytes.
  auto table = [&](int fibOffset, const Bytes& bytes) {
    set32(&file, static_cast<size_t>(fibOffset), static_cast<uint32_t>(file.size()));
    set16(&file, static_cast<size_t>(fibOffset) + 4, static_cast<uint32_t>(bytes.size()));
    file.insert(file.end(), bytes.begin(), bytes.end());
  };
  table(MWDF_BIN_CHPX, chp.bin);
  table(MWDF_BIN_PAPX, pap.bin);
  if (writeStyles) table(MWDF_STSH, styleSheet(*this));
  table(MWDF_DOP, dop(*this));

  if (!sections.empty()) {
    // The exceptions are written ahead of the section table because it stores their file offsets;
    // -1 marks a section without one.
    std::vector<int32_t> sepxAt;
    for (const MwdSection& s : sections) {
      if (!s.hasSepx) {
        sepxAt.push_back(-1);
        continue;
      }
      sepxAt.push_back(static_cast<int32_t>(file.size()));
      file.push_back(static_cast<uint8_t>(s.sepx.size()));
      file.insert(file.end(), s.sepx.begin(), s.sepx.end());
    }
    Bytes plc;
    // One section gives two positions and one 6-byte entry, 14 bytes.
    put32(&plc, 0);
    for (const MwdSection& s : sections) put32(&plc, static_cast<uint32_t>(s.lim));
    for (int32_t at : sepxAt) {
      put16(&plc, 0);
      put32(&plc, static_cast<uint32_t>(at));
    }
    table(MWDF_SECTIONS, plc);
  }
  if (!headerStarts.empty()) {
    Bytes plc;
    for (int32_t p : headerStarts) put32(&plc, static_cast<uint32_t>(p));
    table(MWDF_HEADERS, plc);
  }
  if (!noteRefs.empty()) {
    // References close with the length of the main text and carry a 2-byte entry each, 0 where the
    // caller gave none. The note starts close with two positions and have no entries.
    Bytes refs, texts;
    for (int32_t p : noteRefs) put32(&refs, static_cast<uint32_t>(p));
    put32(&refs, static_cast<uint32_t>(text.size()));
    for (size_t i = 0; i < noteRefs.size(); ++i) put16(&refs, i < noteRefEntries.size() ? noteRefEntries[i] : 0);
    for (int32_t p : noteStarts) put32(&texts, static_cast<uint32_t>(p));
    put32(&texts, static_cast<uint32_t>(footnotes.size()));
    put32(&texts, static_cast<uint32_t>(footnotes.size()) + 1);
    table(76, refs);
    table(82, texts);
  }
  if (!pieces.empty()) {
    Bytes clx;
    // A PRM with bit 15 set picks a block by its index, so the order of clxGrpprls must be kept.
    for (const Bytes& g : clxGrpprls) {
      clx.push_back(1);
      put16(&clx, static_cast<uint32_t>(g.size()));
      clx.insert(clx.end(), g.begin(), g.end());
    }
    Bytes plc;
    // Only the starts and the last end are stored, so the pieces must be in order and adjoin.
    for (const MwdPiece& p : pieces) put32(&plc, static_cast<uint32_t>(p.first));
    put32(&plc, static_cast<uint32_t>(pieces.back().lim));
    for (const MwdPiece& p : pieces) {
      bool mark = false;
      // A paragraph that ends exactly at p.first belongs to the piece before. With pieces [0, 13)
      // and [13, 27) and one paragraph ending at 27, only the first piece gets the flag.
      for (const MwdPara& q : paragraphsOf(*this, all)) mark = mark || (q.lim > p.first && q.lim <= p.lim);
      put16(&plc, mark ? 0 : PIECE_NO_PARA_END);
      put32(&plc, static_cast<uint32_t>(fcOf(p.first)));
      put16(&plc, p.prm);
    }
    clx.push_back(2);
    put16(&clx, static_cast<uint32_t>(plc.size()));
    clx.insert(clx.end(), plc.begin(), plc.end());
    table(MWDF_CLX, clx);
  }

  set16(&file, 0, ident);
  set16(&file, 2, version);
  set16(&file, MWDF_FLAGS, pieces.empty() ? 0 : FLAG_COMPLEX);
  set32(&file, MWDF_FC_MIN, static_cast<uint32_t>(fcMinOverride >= 0 ? fcMinOverride : FIB_SIZE));
  set32(&file, 24, static_cast<uint32_t>(textTo));
  set32(&file, MWDF_CCP_TEXT, static_cast<uint32_t>(text.size()));
  set32(&file, MWDF_CCP_TEXT + 4, static_cast<uint32_t>(footnotes.size()));
  set32(&file, MWDF_CCP_TEXT + 8, static_cast<uint32_t>(headers.size()));
  set16(&file, 186, static_cast<uint32_t>(papxPagesOverride >= 0 ? papxPagesOverride : pap.count));
  // Set once every table is appended, as the size is final only then.
  set32(&file, 28, static_cast<uint32_t>(file.size()));  // where the file ends
  return file;
}

int32_t mwdTableFc(const Bytes& file, int fibOffset) {
  return static_cast<int32_t>(get32(file, static_cast<size_t>(fibOffset)));
}
int32_t mwdTableLength(const Bytes& file, int fibOffset) {
  return static_cast<int32_t>(get16(file, static_cast<size_t>(fibOffset) + 4));
}
