/*
 * Serialises an MwpFile description into the bytes of a document made of 256-byte blocks numbered
 * from 1. MwpText and MwpFile only record what their callers add; MwpBuilder does all the placing
 * when build() runs. It goes through the table stream twice, first to learn its length, then to
 * write it, and placing each object's text or picture on the way yields the block number stored in
 * that object's record. Both passes share the counter next, so they must claim blocks in the same
 * order. Numbers are written big-endian, and lengths in points as 16.16 fixed point.
 */
#include "mwp_fixture.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int BLOCK = 256;
constexpr int BLOCK_DATA = 252;

// Only the low 16 bits are kept, so a larger value is cut without notice.
void be16(Bytes* b, int32_t v) {
  b->push_back(uint8_t(v >> 8));
  b->push_back(uint8_t(v));
}
void be32(Bytes* b, int32_t v) {
  for (int s = 24; s >= 0; s -= 8) b->push_back(uint8_t(uint32_t(v) >> s));
}
void put16(uint8_t* p, int32_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
void put32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (24 - 8 * i));
}
// 72 points become 0x00480000 and -18 points 0xFFEE0000. The result must fit 32 bits, so points
// have to stay below 32768.
int32_t fixed(double points) { return int32_t(std::lround(points * 65536.0)); }
void putFixed(uint8_t* p, double points) { put32(p, fixed(points)); }
void putBox(uint8_t* p, const MwpBox& b) {
  putFixed(p, b.top);
  putFixed(p + 4, b.left);
  putFixed(p + 8, b.bottom);
  putFixed(p + 12, b.right);
}
// Writes a length byte and then the characters, so the field needs max + 1 bytes. A longer name is
// cut to max.
void putName(uint8_t* p, const std::string& name, size_t max) {
  size_t n = std::min(name.size(), max);
  p[0] = uint8_t(n);
  std::copy_n(name.begin(), n, p + 1);
}
void append(Bytes* b, const uint8_t* p, size_t n) { b->insert(b->end(), p, p + n); }

// The record type word after the kind, as libmwaw tells objects apart.
int16_t typeWord(uint16_t kind) {
  switch (kind) {
    case 10000: return 3;
    case 10100: return 4;
    default: return int16_t(kind);
  }
}

void charBlock(uint8_t* p, const MwpFormatDef& f) {
  put16(p + 2, f.font);
  put16(p + 4, f.size);
  put32(p + 6, int32_t(f.style));
  p[10] = f.color;
}

void rulerImage(uint8_t* r, const MwpRulerDef& s) {
  putFixed(r + 2, s.left);
  putFixed(r + 6, s.first);
  putFixed(r + 10, s.right);
  putFixed(r + 14, s.spacing);
  putFixed(r + 18, s.before);
  putFixed(r + 22, s.after);
  r[26] = s.spacingUnit;
  r[27] = s.beforeUnit;
  r[28] = s.afterUnit;
  r[29] = s.align;
  // Every slot first gets position -1, because a zeroed slot would read as a tab at 0 points. The
  // given tabs then overwrite the first slots, and those past 19 are dropped.
  for (int i = 0; i < 19; ++i) put32(r + 30 + 8 * i + 2, -1);
  for (size_t i = 0; i < s.tabs.size() && i < 19; ++i) {
    uint8_t* t = r + 30 + 8 * i;
    t[0] = s.tabs[i].kind;
    t[1] = s.tabs[i].leader;
    putFixed(t + 2, s.tabs[i].position);
    t[6] = s.tabs[i].alignChar;
  }
  put16(r + 190, s.paraStyle);
}

bool endsParagraph(char c) { return c == 13 || c == 11 || c == 12 || c == 14; }

}  // namespace

// ---- MwpText ----

MwpText& MwpText::text(const std::string& s) {
  chars_ += s;
  return *this;
}
// Takes effect from the current end of the text, so it must be called before the text it is meant
// for.
MwpText& MwpText::format(int16_t index) {
  formats_.push_back({index, chars_.size()});
  return *this;
}
MwpText& MwpText::ruler(int16_t index) {
  rulers_.push_back({index, chars_.size()});
  return *this;
}
// The position is noted before the zero character is added, so it points at that character. The
// placeholder counts in the text's length like any other.
MwpText& MwpText::object(uint8_t kind, int32_t id) {
  objects_.push_back({kind, id, chars_.size()});
  chars_ += '\0';
  return *this;
}
MwpText& MwpText::pieceBreak() {
  breaks_.push_back(chars_.size());
  return *this;
}
MwpText& MwpText::pieceSize(int n) {
  pieceSize_ = n;
  return *this;
}

// ---- MwpFile ----

MwpFile& MwpFile::mainText(const MwpText& text) {
  // The first value is the kind on which MwpBuilder::object() switches, and the fields a kind does
  // not use stay empty. Records come out in the order of these calls.
  objects_.push_back({5, 0, text, {}, {}, {}, {}, 0});
  return *this;
}
MwpFile& MwpFile::headerFooter(int16_t id, const MwpText& text) {
  objects_.push_back({6, id, text, {}, {}, {}, {}, 0});
  return *this;
}
MwpFile& MwpFile::note(int16_t id, const MwpText& text) {
  objects_.push_back({7, id, text, {}, {}, {}, {}, 0});
  return *this;
}
MwpFile& MwpFile::frame(int16_t id, const MwpText& text, const MwpBox& box) {
  objects_.push_back({4, id, text, box, {}, {}, {}, 0});
  return *this;
}
MwpFile& MwpFile::picture(const MwpPictureDef& picture) {
  objects_.push_back({8, picture.id, {}, {}, picture, {}, {}, 0});
  return *this;
}
MwpFile& MwpFile::table(const MwpTableDef& table) {
  objects_.push_back({10000, table.id, {}, {}, {}, table, {}, 0});
  return *this;
}
// The stated length is kept apart from the body, so a record can claim a length that differs from
// the bytes that follow.
MwpFile& MwpFile::rawObject(uint16_t kind, const Bytes& body, int32_t length) {
  objects_.push_back({kind, 0, {}, {}, {}, {}, body, length});
  return *this;
}

// Lays out one build: blocks from 3 on, each text's pieces and chain, each
// picture's chain, then the table stream at block 3.
struct MwpBuilder {
  const MwpFile& f;
  // Keyed by block number; block n lands at byte (n - 1) * 256 of the file.
  std::map<int32_t, Bytes> blocks;
  int32_t next = 3;
  bool real = false;  // false: only measuring the table stream

  explicit MwpBuilder(const MwpFile& file) : f(file) {}

  // Has to agree with writeChain, since callers reserve this many blocks before writing. With
  // runs, 1000 bytes leave 748 after the first block; two run blocks hold 504, three hold 760, so
  // the answer is 1 + 3 = 4. Empty data still takes one block.
  int32_t chainBlocks(size_t length) const {
    if (!f.useRuns || length <= size_t(BLOCK_DATA))
      return std::max<int32_t>(1, int32_t((length + BLOCK_DATA - 1) / BLOCK_DATA));
    size_t rest = length - BLOCK_DATA;
    int32_t n = 2;
    while (size_t(2 * BLOCK_DATA + BLOCK * (n - 2)) < rest) ++n;
    return 1 + n;
  }

  void writeChain(int32_t start, const Bytes& data) {
    auto block = [&](int32_t n) {
      Bytes& b = blocks[n];
      b.assign(BLOCK, 0);
      return b.data();
    };
    // Reading past the end copies nothing, which leaves the tail of the last block zero.
    auto copy = [&](uint8_t* to, size_t from, size_t n) {
      if (from < data.size()) std::copy_n(data.begin() + long(from), std::min(n, data.size() - from), to);
    };
    if (!f.useRuns || data.size() <= size_t(BLOCK_DATA)) {
      int32_t n = chainBlocks(data.size());
      for (int32_t i = 0; i < n; ++i) {
        uint8_t* b = block(start + i);
        copy(b, size_t(i) * BLOCK_DATA, BLOCK_DATA);
        // The last four bytes name the next block, with 0 at the end. With zeroLinks every link is
        // 0, though the blocks still follow one another.
        put32(b + BLOCK_DATA, i + 1 < n && !f.zeroLinks ? start + i + 1 : 0);
      }
      return;
    }
    // A first block linking to one run that holds the rest.
    int32_t runBlocks = chainBlocks(data.size()) - 1;
    uint8_t* b = block(start);
    copy(b, 0, BLOCK_DATA);
    // A negative link announces a run: data starting at block 6 stores -7 here, and block 7 begins
    // with the number of blocks in the run.
    put32(b + BLOCK_DATA, -(start + 1));
    size_t at = BLOCK_DATA;
    for (int32_t i = 0; i < runBlocks; ++i) {
      b = block(start + 1 + i);
      bool first = i == 0, last = i == runBlocks - 1;
      // The count takes 4 bytes of the run's first block and the closing link 4 of its last, so
      // those carry 252 bytes and the ones between a full 256.
      size_t skip = first ? 4 : 0;
      size_t n = BLOCK - skip - (last ? 4 : 0);
      copy(b + skip, at, n);
      if (first) put32(b, runBlocks);
      if (last) put32(b + BLOCK_DATA, 0);
      at += n;
    }
  }

  int32_t chain(const Bytes& data) {
    int32_t start = next;
    // The blocks are claimed even while measuring, so both passes move next alike; only the real
    // pass stores bytes.
    next += chainBlocks(data.size());
    if (real) writeChain(start, data);
    return start;
  }

  // Characters fill whole blocks with no link. A reader finds them by the start block and length
  // in the piece list, so the blocks must be consecutive.
  int32_t plain(const std::string& data) {
    int32_t start = next;
    int32_t n = std::max<int32_t>(1, int32_t((data.size() + BLOCK - 1) / BLOCK));
    next += n;
    if (real)
      for (int32_t i = 0; i < n; ++i) {
        Bytes& b = blocks[start + i];
        b.assign(BLOCK, 0);
        size_t from = size_t(i) * BLOCK;
        std::copy_n(data.begin() + long(from), std::min<size_t>(BLOCK, data.size() - from), b.begin());
      }
    return start;
  }

  // A text stream: its pieces, then the chain of its tables.
  int32_t text(const MwpText& t) {
    const std::string& s = t.chars_;
    std::vector<size_t> cuts = t.breaks_;
    // The piece size is the loop's step and has to be above zero. Ten characters with size 4 and a
    // break at 6 give cuts 4, 6, 8 and 10 once sorted, so pieces of 4, 2, 2 and 2.
    for (size_t at = size_t(t.pieceSize_); at < s.size(); at += size_t(t.pieceSize_)) cuts.push_back(at);
    cuts.push_back(s.size());
    std::sort(cuts.begin(), cuts.end());
    Bytes pieces;
    size_t from = 0;
    for (size_t cut : cuts) {
      // Skips repeated cuts and cuts at 0, so no empty piece is written.
      if (cut <= from) continue;
      be32(&pieces, plain(s.substr(from, cut - from)));
      be16(&pieces, int32_t(cut - from));
      from = cut;
    }
    Bytes b;
    // The order is fixed: text length, then pieces, formats, rulers and objects, each list
    // preceded by its size in bytes rather than its number of entries.
    be32(&b, int32_t(s.size()));
    be32(&b, int32_t(pieces.size()));
    append(&b, pieces.data(), pieces.size());

    Bytes runs;
    std::vector<MwpText::Run> formats = t.formats_;
    // The runs must cover the text from its first character, so a text that starts without a
    // format gets format 0 up to the first change.
    if (formats.empty() || formats.front().at > 0) formats.insert(formats.begin(), {0, 0});
    for (size_t i = 0; i < formats.size(); ++i) {
      // A run lasts until the next change: "ab", format(1), "cde" gives format 0 for 2 characters
      // and format 1 for 3.
      size_t end = i + 1 < formats.size() ? formats[i + 1].at : s.size();
      be16(&runs, formats[i].index);
      be32(&runs, int32_t(end - formats[i].at));
    }
    be32(&b, int32_t(runs.size()));
    append(&b, runs.data(), runs.size());

    // One ruler run per paragraph, with its characters.
    runs.clear();
    size_t start = 0;
    // The last ruler set within the paragraph wins, and 0 stands when there is none. A ruler set
    // at the very end of the text has no character after it, so the final paragraph takes it; this
    // also covers an empty text.
    auto rulerOf = [&](size_t begin, size_t end) {
      int16_t index = 0;
      for (const MwpText::Run& r : t.rulers_)
        if (r.at >= begin && (r.at < end || (end == s.size() && r.at == end))) index = r.index;
      return index;
    };
    for (size_t i = 0; i < s.size(); ++i)
      if (endsParagraph(s[i])) {
        be16(&runs, rulerOf(start, i + 1));
        be32(&runs, int32_t(i + 1 - start));
        start = i + 1;
      }
    // Text after the last paragraph end gets its own run, and an empty text still gets one run of
    // length 0.
    if (start < s.size() || s.empty()) {
      be16(&runs, rulerOf(start, s.size()));
      be32(&runs, int32_t(s.size() - start));
    }
    be32(&b, int32_t(runs.size()));
    append(&b, runs.data(), runs.size());

    runs.clear();
    size_t previous = 0;
    for (const MwpText::Object& o : t.objects_) {
      uint8_t e[10] = {};
      e[0] = o.kind;
      // Positions are distances from the previous object. Objects at characters 16 and 27 are
      // stored as 16 and 11, so they must stay in text order.
      put32(e + 2, int32_t(o.at - previous));
      put32(e + 6, o.id);
      previous = o.at;
      append(&runs, e, sizeof e);
    }
    be32(&b, int32_t(runs.size()));
    append(&b, runs.data(), runs.size());
    return chain(b);
  }

  void record(Bytes* out, uint16_t kind, const Bytes& body, int32_t length) {
    be16(out, 1);
    be32(out, length);
    be16(out, 0);
    be16(out, kind);
    be16(out, typeWord(kind));
    append(out, body.data(), body.size());
  }

  bool v15() const { return f.version == MwpFile::Version::V1_5; }

  void object(Bytes* out, const MwpFile::Object& o, MwpLayout* layout) {
    switch (o.kind) {
      case 5:
      case 6:
      case 7:
      case 4: {
        // The text is placed before its record is built because the record holds the block number
        // of the text's tables.
        int32_t block = text(o.text);
        if (layout) layout->textBlocks.push_back(block);
        if (layout && o.kind == 5 && layout->mainTextBlock == 0) layout->mainTextBlock = block;
        // textEntrySize overrides the size for the main text only. It has to be at least 42, since
        // the id is written at bytes 40 and 41.
        size_t size = o.kind == 5   ? (f.textEntrySize ? size_t(f.textEntrySize)
                                       : v15()         ? 98
                                                       : 84)
                      : o.kind == 6 ? (v15() ? 100 : 88)
                      : o.kind == 7 ? 98
                                    : (v15() ? 98 : 86);
        Bytes body(size, 0);
        if (o.kind == 4) putBox(body.data(), o.box);
        put32(body.data() + 36, block);
        put16(body.data() + 40, o.id);
        record(out, o.kind, body, int32_t(size));
        return;
      }
      case 8: {
        Bytes data;
        be32(&data, int32_t(o.picture.pict.size()));
        append(&data, o.picture.pict.data(), o.picture.pict.size());
        int32_t block = chain(data);
        if (layout) layout->pictureBlocks.push_back(block);
        Bytes body(124, 0);
        putBox(body.data(), o.picture.rect);
        put32(body.data() + 36, block);
        put16(body.data() + 40, o.picture.id);
        put16(body.data() + 66, o.picture.borderStyle);
        put16(body.data() + 68, o.picture.borderFlag);
        body[70] = o.picture.rectFlag;
        putBox(body.data() + 72, o.picture.rect);
        record(out, 8, body, 124);
        return;
      }
      case 10000: {
        const MwpTableDef& t = o.table;
        Bytes body(84, 0);
        putBox(body.data(), t.box);
        put16(body.data() + 40, t.id);
        put16(body.data() + 78, t.rows);
        put16(body.data() + 80, t.columns);
        record(out, 10000, body, 84);
        // Cells without an id are numbered from here: table 11 starts at 1550 and table 12 at
        // 1600, so up to 50 cells keep clear of the next table.
        int16_t madeUp = int16_t(1000 + 50 * t.id);
        for (const MwpCellDef& c : t.cells) {
          int32_t block = text(c.text);
          if (layout) layout->textBlocks.push_back(block);
          size_t size = v15() ? 154 : 142;
          Bytes cell(size, 0);
          putBox(cell.data(), c.box);
          put32(cell.data() + 36, block);
          put16(cell.data() + 40, c.id != 0 ? c.id : madeUp++);
          // Counted from the end because the 12 extra bytes of a 1.5 entry come earlier: the tail
          // starts at 86 of 142 bytes or at 98 of 154.
          uint8_t* tail = cell.data() + size - 56;  // where the entry's bytes from 104 come from
          static constexpr int BORDERS[8] = {4, 6, 14, 16, 24, 26, 34, 36};
          for (int i = 0; i < 8; ++i) put16(tail + BORDERS[i], c.borders[i]);
          put16(tail + 40, c.firstRow);
          put16(tail + 42, c.lastRow);
          put16(tail + 44, c.firstColumn);
          put16(tail + 46, c.lastColumn);
          record(out, 10100, cell, int32_t(size));
        }
        return;
      }
      default: record(out, o.kind, o.raw, o.rawLength); return;
    }
  }

  Bytes tableStream(MwpLayout* layout) {
    Bytes b;
    be32(&b, int32_t(262 * f.paraStyles.size()));
    for (const MwpParaStyleDef& p : f.paraStyles) {
      uint8_t r[262] = {};
      putName(r, p.name, 39);
      // Works on a copy, so that the ruler written inside a style names that style's own number
      // whatever the caller put there.
      MwpRulerDef ruler = p.ruler;
      ruler.paraStyle = p.number;
      rulerImage(r + 40, ruler);
      r[238] = p.hasChars ? 1 : 0;
      charBlock(r + 240, p.chars);
      append(&b, r, sizeof r);
    }
    be32(&b, int32_t(66 * f.charStyles.size()));
    for (const MwpCharStyleDef& c : f.charStyles) {
      uint8_t r[66] = {};
      putName(r, c.name, 45);
      charBlock(r + 46, c.chars);
      put16(r + 60, c.number);
      append(&b, r, sizeof r);
    }
    be16(&b, 0);
    be32(&b, 0);
    be32(&b, 0);
    be16(&b, 0);
    // The list size is in bytes: six formats give 120.
    be32(&b, int32_t(20 * f.formats.size()));
    for (const MwpFormatDef& fm : f.formats) {
      uint8_t r[20] = {};
      charBlock(r, fm);
      put16(r + 14, fm.charStyle);
      append(&b, r, sizeof r);
    }
    be32(&b, int32_t(192 * f.rulers.size()));
    for (const MwpRulerDef& rs : f.rulers) {
      uint8_t r[192] = {};
      rulerImage(r, rs);
      append(&b, r, sizeof r);
    }
    be32(&b, 0);
    be32(&b, int32_t(216 * f.sections.size()));
    for (const MwpSectionDef& s : f.sections) {
      uint8_t r[216] = {};
      put32(r, 1);  // libmwaw reads headers and footers of a section marked so
      put16(r + 8, s.start);
      put16(r + 10, s.pageNumberOption);
      r[12] = s.pageNumberFlag;
      put16(r + 20, s.columns);
      putFixed(r + 22, s.gap);
      for (size_t i = 0; i < s.edges.size() && i < 23; ++i) {
        putFixed(r + 26 + 8 * i, s.edges[i].first);
        putFixed(r + 30 + 8 * i, s.edges[i].second);
      }
      put32(r + 200, s.secondHeader);
      put32(r + 204, s.secondFooter);
      put32(r + 208, s.firstHeader);
      put32(r + 212, s.firstFooter);
      append(&b, r, sizeof r);
    }
    be16(&b, 0);
    be16(&b, 0);
    b.resize(b.size() + 29 + 1 + 8, 0);
    // Group 0 holds all the objects; one more group per page holds nothing but its end mark. A
    // page count of 2 gives three marks, and 0 or less gives one.
    for (int group = 0; group <= std::max<int>(f.pageCount, 0); ++group) {
      if (group == 0)
        for (const MwpFile::Object& o : f.objects_) object(&b, o, layout);
      be16(&b, 0x7FFF);
    }
    return b;
  }

  Bytes build(MwpLayout* layout) {
    // The table stream's length does not depend on where things go: measure
    // it, place everything after it, then write it for real.
    real = false;
    next = 3;
    size_t measured = tableStream(nullptr).size();
    int32_t tableBlocks = chainBlocks(measured);
    real = true;
    // A stream of 600 bytes without runs takes blocks 3 to 5, so the first text or picture starts
    // at block 6.
    next = 3 + tableBlocks;
    if (layout) *layout = MwpLayout{};
    Bytes table = tableStream(layout);
    // Written directly rather than through chain(), because its blocks were set aside above and
    // next has already moved past them.
    writeChain(3, table);
    if (layout) layout->tableStreamBlocks = tableBlocks;

    int32_t last = blocks.empty() ? 2 : blocks.rbegin()->first;
    // Blocks 1 and 2 are the 512-byte header filled in below; it is not kept in the block map.
    Bytes file(size_t(last) * BLOCK, 0);
    file[1] = 4;
    file[3] = 4;
    put16(&file[136], f.pageCount);
    putFixed(&file[148], f.pageHeight);
    putFixed(&file[152], f.pageWidth);
    putFixed(&file[156], f.marginTop);
    putFixed(&file[160], f.marginBottom);
    putFixed(&file[164], f.marginLeft);
    putFixed(&file[168], f.marginRight);
    file[0xDD] = 'M';  // libmwaw looks for this mark
    file[0xDE] = 'P';
    for (const auto& [n, bytes] : blocks) std::copy(bytes.begin(), bytes.end(), file.begin() + long(n - 1) * BLOCK);
    return file;
  }
};

Bytes MwpFile::build(MwpLayout* layout) const { return MwpBuilder(*this).build(layout); }

Bytes mwpPict(int16_t width, int16_t height) {
  Bytes body;
  be16(&body, 0);
  be16(&body, 0);
  be16(&body, height);
  be16(&body, width);
  for (uint8_t op : {0x11, 0x01, 0xA0, 0x00, 0x82, 0xFF}) body.push_back(op);
  Bytes pict;
  // The size counts its own two bytes: a body of 14 gives 16, the length of the whole result.
  be16(&pict, int32_t(body.size() + 2));
  append(&pict, body.data(), body.size());
  return pict;
}

MwpTableDef mwpGrid(int16_t id, int16_t rows, int16_t columns, const std::vector<std::string>& texts) {
  MwpTableDef t;
  t.id = id;
  t.rows = rows;
  t.columns = columns;
  t.box = {100, 72, 100 + 20.0 * rows, 72 + 100.0 * columns};
  for (int16_t r = 0; r < rows; ++r)
    for (int16_t c = 0; c < columns; ++c) {
      MwpCellDef cell;
      cell.firstRow = cell.lastRow = int16_t(r + 1);
      cell.firstColumn = cell.lastColumn = int16_t(c + 1);
      cell.box = {100 + 20.0 * r, 72 + 100.0 * c, 120 + 20.0 * r, 172 + 100.0 * c};
      // Texts are read row by row. In a 2 by 2 grid the last cell takes text 3 and the box 120,
      // 172, 140, 272. Missing texts leave cells empty, and surplus ones are ignored.
      size_t i = size_t(r) * size_t(columns) + size_t(c);
      cell.text = MwpText(i < texts.size() ? texts[i] : "");
      t.cells.push_back(cell);
    }
  return t;
}
