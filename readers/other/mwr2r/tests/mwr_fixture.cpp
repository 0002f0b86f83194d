/*
 * Turns an MwrFile description into the bytes of a document in 256-byte blocks. build() goes over
 * the layout twice: the first pass only measures and numbers blocks, the second also writes the
 * header, the table chain, each zone's lists and text, and the pictures. Numbering and writing
 * rest on the same size rules, so blocksFor and chainOf have to agree on how many blocks a chain
 * takes. Output is appended in rising block order.
 */
#include "mwr_fixture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int BLOCK = 256;

// 16.16 fixed point: 72 points become 0x00480000, and a negative indent such as -18 keeps its sign
// in two's complement.
int32_t fixed(double points) { return static_cast<int32_t>(std::lround(points * 65536.0)); }

// Only the low 16 bits are kept, so -1 is written as FF FF and a larger number loses its upper
// part.
void be16(Bytes& b, int32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void be32(Bytes& b, int64_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// Blocks of a run holding n bytes: the first carries its count, the last
// its link.
int runBlocks(size_t n) {
  // A single block gives two bytes to the count and two to the link, leaving 252 for data.
  if (n <= 252) return 1;
  // With two blocks the count sits in the first and the link in the second, so each holds 254.
  if (n <= 508) return 2;
  // Blocks between the first and the last carry 256 data bytes, so 509 bytes take three blocks and
  // 765 take four.
  return static_cast<int>(2 + (n - 508 + 255) / 256);
}

// How many blocks a chain of n bytes takes. In run form a first linked
// block leads into one run holding the rest.
int blocksFor(size_t n, bool runs) {
  // Empty data still takes one block, since a chain needs a first block to be named by. 254 bytes
  // fit in one block, 255 need two.
  if (!runs || n <= 254) return static_cast<int>(std::max<size_t>(1, (n + 253) / 254));
  return 1 + runBlocks(n - 254);
}

// Lays the data in consecutive blocks of 254 bytes, each ending in the number of the next; the
// last link is 0. Starting at block 3, 600 bytes give the links 4, 5 and 0.
Bytes linkedChain(const Bytes& data, int first) {
  int n = blocksFor(data.size(), false);
  Bytes out(static_cast<size_t>(n) * BLOCK, 0);
  for (int i = 0; i < n; ++i) {
    size_t from = size_t(i) * 254;
    for (size_t k = 0; k < 254 && from + k < data.size(); ++k) out[size_t(i) * BLOCK + k] = data[from + k];
    mwrPutBe16(out, size_t(i) * BLOCK + 254, i + 1 < n ? first + i + 1 : 0);
  }
  return out;
}

// The chain's bytes, starting at block first.
Bytes chainOf(const Bytes& data, int first, bool runs) {
  // The same test as in blocksFor. If the two differed, later blocks would not lie where their
  // numbers say.
  if (!runs || data.size() <= 254) return linkedChain(data, first);
  int m = runBlocks(data.size() - 254);
  Bytes out(size_t(1 + m) * BLOCK, 0);
  std::copy(data.begin(), data.begin() + 254, out.begin());
  // A negative link says that a run starts at that block: a chain starting at block 3 links to -4.
  mwrPutBe16(out, 254, -(first + 1));
  // The run opens with its number of blocks, which is why the data starts two bytes further on.
  mwrPutBe16(out, BLOCK, m);
  size_t at = BLOCK + 2, from = 254;
  for (int b = 0; b < m; ++b) {
    // Only the last block of the run stops at 254. Its final two bytes stay 0 from the fill above
    // and end the chain.
    size_t blockEnd = size_t(1 + b) * BLOCK + (b + 1 < m ? BLOCK : 254);
    while (at < blockEnd && from < data.size()) out[at++] = data[from++];
    at = blockEnd + (b + 1 < m ? 0 : 2);
  }
  return out;
}

Bytes zoneLists(const MwrText& t, const std::vector<int>& textBlocks, bool main,
                const std::vector<MwrPictureDef>& pictures, std::vector<int> pictureBlocks, bool shared) {
  // pictureBlocks is a copy, so the caller's numbers survive and every picture is still written at
  // its own place; only the records change.
  if (shared)
    for (int& b : pictureBlocks) b = pictureBlocks.front();
  Bytes z;
  be32(z, static_cast<int64_t>(t.text.size()));
  be32(z, static_cast<int64_t>(textBlocks.size()) * 4);
  for (size_t i = 0; i < textBlocks.size(); ++i) {
    be16(z, textBlocks[i]);
    // The second word is how many bytes of the block are text: 300 characters give 256 and then
    // 44.
    be16(z, static_cast<int32_t>(std::min<size_t>(BLOCK, t.text.size() - i * BLOCK)));
  }
  std::vector<MwrRun> styles = t.styleRuns;
  if (styles.empty()) styles.push_back({0, static_cast<int32_t>(t.text.size())});
  be32(z, static_cast<int64_t>(styles.size()) * 6);
  for (const MwrRun& r : styles) {
    be16(z, r.index);
    be32(z, r.count);
  }
  std::vector<MwrRun> paras = t.paragraphs;
  // Each count includes its return, and a tail without one becomes a last paragraph: "a\rbc" gives
  // the counts 2 and 2.
  if (paras.empty()) {
    int32_t start = 0;
    for (size_t i = 0; i < t.text.size(); ++i)
      if (t.text[i] == '\r') {
        paras.push_back({0, static_cast<int32_t>(i) + 1 - start});
        start = static_cast<int32_t>(i) + 1;
      }
    if (start < static_cast<int32_t>(t.text.size())) paras.push_back({0, static_cast<int32_t>(t.text.size()) - start});
  }
  be32(z, static_cast<int64_t>(paras.size()) * 6);
  for (const MwrRun& r : paras) {
    be16(z, r.index);
    be32(z, r.count);
  }
  // Only the main zone's lists go on with pictures; those of headers, footers and notes end here.
  if (!main) return z;
  // This length covers the 8-byte entries alone. The 62-byte records that follow have no length of
  // their own, so there must be one for each entry.
  be32(z, static_cast<int64_t>(pictures.size()) * 8);
  for (size_t i = 0; i < pictures.size(); ++i) {
    z.push_back(4);
    z.insert(z.end(), 7, 0);
  }
  // The records lie in the reverse order of the pictures.
  for (size_t i = pictures.size(); i-- > 0;) {
    Bytes r(62, 0);
    mwrPutBe32(r, 0, pictureBlocks[i]);
    mwrPutBe16(r, 8, pictures[i].top);
    mwrPutBe16(r, 10, pictures[i].left);
    mwrPutBe16(r, 12, pictures[i].bottom);
    mwrPutBe16(r, 14, pictures[i].right);
    z.insert(z.end(), r.begin(), r.end());
  }
  return z;
}

// A zone entry: its marker, kind, flags, first block and frame, and the
// tail its first block calls for. A zone without a first block is of the
// kind that carries the longer tail.
Bytes zoneEntry(uint8_t flags, int firstBlock) {
  Bytes e(76, 0);
  mwrPutBe16(e, 0, 1);
  e[2] = firstBlock != 0 ? 3 : 0xFD;
  e[4] = flags;
  mwrPutBe16(e, 28, firstBlock);
  const int16_t frame[4] = {0, 0, 720, 468};  // top, left, bottom, right in points
  for (int i = 0; i < 4; ++i) mwrPutBe16(e, 30 + size_t(i) * 2, frame[i]);
  // The whole entry is 79 bytes with a first block and 91 without. The 0xFF below is the first
  // byte of the tail.
  e.insert(e.end(), firstBlock != 0 ? 3 : 15, 0);
  e[76] = 0xFF;
  return e;
}

// Writes a 10-byte head with the entry count at byte 4 and 0xFF at byte 6, then the entries, then
// a closing word.
Bytes zoneTable(const std::vector<Bytes>& entries) {
  Bytes z;
  be16(z, 0);
  be16(z, 0);
  be16(z, static_cast<int32_t>(entries.size()));
  z.push_back(0xFF);
  z.push_back(0);
  be16(z, 0);
  for (const Bytes& e : entries) z.insert(z.end(), e.begin(), e.end());
  be16(z, 2);
  return z;
}

}  // namespace

// Overwrites in place and never grows the vector, so both bytes have to exist already.
void mwrPutBe16(Bytes& b, size_t at, int32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

void mwrPutBe32(Bytes& b, size_t at, int64_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

MwrText mwrText(const std::string& text) { return MwrText{text, {}, {}}; }

// The step of 7 is odd, so the pattern repeats only after 256 bytes, and data shifted by a link or
// a count would not match.
Bytes mwrPictBytes(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

Bytes MwrFile::build() const {
  // Zones in chain order: headers and footers, notes, the main text.
  struct Part {
    const MwrText* text;
    uint8_t table;  // 1, 2 or 3 (main); 0 a note
    uint8_t flags;
  };
  std::vector<Part> parts;
  uint8_t right = rightPages ? 0x20 : 0;
  if (!header1.text.empty()) parts.push_back({&header1, 1, static_cast<uint8_t>(0x40 | right)});
  if (!footer1.text.empty()) parts.push_back({&footer1, 1, static_cast<uint8_t>(0x80 | right)});
  if (!header2.text.empty()) parts.push_back({&header2, 2, 0x40});
  if (!footer2.text.empty()) parts.push_back({&footer2, 2, 0x80});
  for (const MwrText& n : notes) parts.push_back({&n, 0, 0xC0});
  parts.push_back({&main, 3, 0});

  // Two passes: the first learns how long the tables are with every block
  // number 0, the second writes the numbers.
  std::vector<int> zoneBlocks(parts.size(), 0);
  Bytes tables, out;
  for (int pass = 0; pass < 2; ++pass) {
    Bytes t;
    Bytes fontTable;
    be16(fontTable, static_cast<int32_t>(fonts.size()));
    for (const MwrFont& f : fonts) {
      be16(fontTable, f.number);
      fontTable.push_back(static_cast<uint8_t>(f.name.size()));
      fontTable.insert(fontTable.end(), f.name.begin(), f.name.end());
      fontTable.push_back(0);
    }
    // The font table's length comes first and does not count its own four bytes: no fonts at all
    // give the length 2.
    be32(t, static_cast<int64_t>(fontTable.size()));
    t.insert(t.end(), fontTable.begin(), fontTable.end());
    // Four bytes and then one 42-byte entry that the reader skips. The filler is not zero, so a
    // reader that loses its place does not find plausible empty tables.
    t.insert(t.end(), 4, 0);
    be16(t, 1);
    t.insert(t.end(), 42, 0x11);
    be32(t, static_cast<int64_t>(styles.size()) * 10);
    for (const MwrStyle& s : styles) {
      be16(t, 0);
      be16(t, s.font);
      be16(t, s.size);
      be16(t, s.flags);
      t.push_back(s.color);
      t.push_back(0);
    }
    be32(t, static_cast<int64_t>(rulers.size()) * 202);
    for (const MwrRuler& r : rulers) {
      Bytes b(202, 0);
      mwrPutBe16(b, 2, r.align);
      mwrPutBe32(b, 6, fixed(r.left));
      mwrPutBe32(b, 10, fixed(r.first));
      mwrPutBe32(b, 14, fixed(r.right));
      mwrPutBe32(b, 18, fixed(r.spacing));
      mwrPutBe32(b, 22, fixed(r.before));
      mwrPutBe32(b, 26, fixed(r.after));
      mwrPutBe32(b, 30, fixed(r.spacingUnit));
      mwrPutBe32(b, 34, fixed(r.beforeUnit));
      mwrPutBe32(b, 38, fixed(r.afterUnit));
      // A ruler has 16 tab slots from byte 42, each 8 bytes; tabs beyond the sixteenth are
      // dropped, and the position -1 marks a free slot.
      for (int i = 0; i < 16; ++i) {
        size_t at = 42 + size_t(i) * 8;
        if (size_t(i) < r.tabs.size()) {
          b[at] = r.tabs[size_t(i)].kind;
          b[at + 1] = r.tabs[size_t(i)].leader;
          mwrPutBe16(b, at + 2, r.tabs[size_t(i)].position);
          b[at + 6] = r.tabs[size_t(i)].alignChar;
        } else {
          mwrPutBe16(b, at + 2, -1);
        }
      }
      t.insert(t.end(), b.begin(), b.end());
    }
    for (uint8_t table = 1; table <= 3; ++table) {
      std::vector<Bytes> entries;
      // Notes carry table number 0 and are filed in table 1 behind its header and footer, in the
      // order of their codes.
      for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].table == table || (table == 1 && parts[i].table == 0))
          entries.push_back(zoneEntry(parts[i].flags, zoneBlocks[i]));
      // A table always has an entry; one without a block stands for none.
      if (entries.empty()) entries.push_back(zoneEntry(0, 0));
      if (table == 3) {
        // The main text's entry first.
        std::rotate(entries.begin(), entries.end() - 1, entries.end());
      }
      Bytes z = zoneTable(entries);
      t.insert(t.end(), z.begin(), z.end());
    }
    for (int16_t i = 0; i < extraZoneTables; ++i) {
      Bytes z = zoneTable({zoneEntry(0, 0)});
      t.insert(t.end(), z.begin(), z.end());
    }
    tables = t;

    // Blocks: 1-2 the header, then the tables, each zone's chain and text,
    // then the pictures' chains.
    int next = 3 + blocksFor(tables.size(), runs);
    std::vector<Bytes> zoneChains(parts.size());
    std::vector<std::vector<int>> textBlocks(parts.size());
    std::vector<int> pictureBlocks(pictures.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      const MwrText& tx = *parts[i].text;
      size_t nText = (tx.text.size() + BLOCK - 1) / BLOCK;
      std::vector<int> tb(nText, 0);
      // Zeros stand in for the text blocks, whose numbers are not known yet. Each number has a
      // fixed width, so the length measured is the same.
      Bytes lists = zoneLists(tx, tb, parts[i].table == 3, pictures, pictureBlocks, false);
      zoneBlocks[i] = next;
      next += blocksFor(lists.size(), runs);
      // A zone's text blocks follow its chain directly, one number for each 256 characters or part
      // of them.
      for (size_t k = 0; k < nText; ++k) tb[k] = next++;
      textBlocks[i] = tb;
    }
    for (size_t p = 0; p < pictures.size(); ++p) {
      Bytes d;
      be32(d, static_cast<int64_t>(pictures[p].data.size()));
      d.insert(d.end(), pictures[p].data.begin(), pictures[p].data.end());
      pictureBlocks[p] = next;
      next += blocksFor(d.size(), runs);
    }
    // The first pass has given the zones their numbers, which the tables of the second pass then
    // carry.
    if (pass == 0) continue;

    out.assign(512, 0);
    out[1] = 0x2E;
    out[126] = 0x02;  // document flags as MacWrite II writes them
    out[127] = 0x80;
    out[3] = 0x2E;
    mwrPutBe16(out, 148, 1 + extraZoneTables);
    const double page[6] = {792, 612, 72, 72, 72, 72};
    for (int i = 0; i < 6; ++i) mwrPutBe32(out, 150 + size_t(i) * 4, fixed(page[i]));
    mwrPutBe16(out, 196, endnotes ? 0x4000 : 0);
    auto append = [&](const Bytes& data, int first) {
      Bytes c = chainOf(data, first, runs);
      // Fills up with zeros to the chain's first block. Appending out of order would make this
      // resize cut off bytes already written.
      if (out.size() != size_t(first - 1) * BLOCK) out.resize(size_t(first - 1) * BLOCK, 0);
      out.insert(out.end(), c.begin(), c.end());
    };
    append(tables, 3);
    for (size_t i = 0; i < parts.size(); ++i) {
      const MwrText& tx = *parts[i].text;
      append(zoneLists(tx, textBlocks[i], parts[i].table == 3, pictures, pictureBlocks, picturesShareTheFirstChain),
             zoneBlocks[i]);
      for (size_t k = 0; k < textBlocks[i].size(); ++k) {
        // Text blocks hold 256 bytes of text and no link, since the zone's list names each one;
        // the last is padded with zeros.
        Bytes b(BLOCK, 0);
        for (size_t j = 0; j < BLOCK && k * BLOCK + j < tx.text.size(); ++j)
          b[j] = static_cast<uint8_t>(tx.text[k * BLOCK + j]);
        out.resize(size_t(textBlocks[i][k] - 1) * BLOCK, 0);
        out.insert(out.end(), b.begin(), b.end());
      }
    }
    for (size_t p = 0; p < pictures.size(); ++p) {
      Bytes d;
      // The same length and data as in the numbering loop above; a change to one has to be made in
      // both, or the blocks shift.
      be32(d, static_cast<int64_t>(pictures[p].data.size()));
      d.insert(d.end(), pictures[p].data.begin(), pictures[p].data.end());
      append(d, pictureBlocks[p]);
    }
  }
  return out;
}
