/*
 * Builds a Word for Windows 2 document in memory from the plain values a test sets on a W2File.
 * bytes() appends each part to one growing stream: space for the header, the text of the stories,
 * blobs, pages of character and paragraph runs, then the tables. Each part's offset is the
 * stream's size just before it is added, and it is noted in a separate header buffer that is
 * copied over the reserved space last. The text has to be placed before the runs, since these are
 * turned from text positions into file positions through it.
 */
#include "w2_fixture.h"

#include <algorithm>

#include "platform/bytes/bytes.h"

namespace {

// Must not be less than FIB_SIZE, or the header copied in at the end of bytes() would overwrite
// the first characters of the text.
constexpr int32_t FC_MIN = 384;
constexpr int FIB_SIZE = 384;
constexpr int DOP_SIZE = 52;
// Stands where an entry's length byte would be, so an entry that is present can have at most 254
// bytes.
constexpr uint8_t ABSENT = 255;

// A header pair takes six bytes: a 32-bit offset and a 16-bit length, so a table must stay below
// 65536 bytes.
void setPair(W2Bytes* fib, int offset, uint32_t fc, uint32_t lcb) {
  putLe32(fib->data() + offset, fc);
  putLe16(fib->data() + offset + 4, static_cast<uint16_t>(lcb));
}

// A string table of the style sheet: its length counting itself, then the
// entries by slot, absent ones as 255.
W2Bytes stringTable(const std::vector<std::optional<W2Bytes>>& entries) {
  // An entry that is present but empty is written as length 0, which differs from an absent one.
  // An absent entry followed by "Hi" gives a length word of 6, then 255, 2 and the two letters.
  W2Bytes t = {0, 0};
  for (const std::optional<W2Bytes>& e : entries) {
    if (!e) {
      t.push_back(ABSENT);
      continue;
    }
    t.push_back(static_cast<uint8_t>(e->size()));
    t.insert(t.end(), e->begin(), e->end());
  }
  putLe16(t.data(), static_cast<uint16_t>(t.size()));
  return t;
}

// The paragraph marks of Word for Windows 2: CR LF, CR and cell mark, and
// a section's page break.
std::vector<W2Para> onePerMark(const std::string& all) {
  std::vector<W2Para> out;
  int32_t total = static_cast<int32_t>(all.size());
  int32_t start = 0;
  for (int32_t i = 0; i < total; ++i) {
    char ch = all[static_cast<size_t>(i)];
    // A cell mark without a CR before it is not taken as an end here, so tests that use one give
    // their own paragraph runs. "A\r\nB\r\n" gives 0 to 3 and 3 to 6.
    bool pair =
        ch == 13 && i + 1 < total && (all[static_cast<size_t>(i) + 1] == 10 || all[static_cast<size_t>(i) + 1] == 7);
    if (pair || ch == 12) {
      int32_t lim = i + (pair ? 2 : 1);
      out.push_back({start, lim, 0, {}});
      start = lim;
      // The loop's own increment then lands on lim, past both characters of a pair.
      i = lim - 1;
    }
  }
  // Text after the last mark still gets a run; empty text gets none.
  if (start < total) out.push_back({start, total, 0, {}});
  return out;
}

}  // namespace

W2Bytes chpImage(uint32_t flags, int16_t font, int16_t size, uint16_t packed, int8_t raised) {
  W2Bytes b;
  wordPut32(&b, flags);
  wordPut16(&b, static_cast<uint16_t>(font));
  wordPut16(&b, static_cast<uint16_t>(size));
  wordPut16(&b, packed);
  b.push_back(static_cast<uint8_t>(raised));
  return b;
}

// A new file has one default style in its sheet; a test that wants it gone clears the list.
W2File::W2File() { styles.push_back(W2Style{}); }

// Finds the style with this code or adds it, with itself as the next style. Adding may move the
// vector, so a reference from an earlier call must not be used after a new code is asked for.
W2Style& W2File::style(uint8_t code) {
  for (W2Style& s : styles)
    if (s.code == code) return s;
  W2Style s;
  s.code = code;
  s.next = code;
  styles.push_back(s);
  return styles.back();
}

// The offsets are those of the latest bytes() call, which is made here if none are recorded. Call
// bytes() again after changing anything that comes before the blobs. An index out of range throws.
int32_t W2File::blobOffset(size_t i) const {
  if (blobOffsets_.empty()) bytes();
  return blobOffsets_.at(i);
}

W2Bytes W2File::bytes() const {
  // Run positions in chars and paras count through this joined string, so a footnote's first
  // character is at text.size().
  std::string all = text + footnotes + headers;
  W2Bytes s(FC_MIN, 0);
  W2Bytes fib(FIB_SIZE, 0);
  WordFixtureText placed(all, pieces, &s);
  blobOffsets_.clear();
  for (const W2Bytes& blob : blobs) {
    blobOffsets_.push_back(static_cast<int32_t>(s.size()));
    s.insert(s.end(), blob.begin(), blob.end());
  }

  std::vector<WordFixtureRun> charRuns;
  for (const W2CharRun& r : chars) {
    W2Bytes e = {static_cast<uint8_t>(r.chpx.size())};
    e.insert(e.end(), r.chpx.begin(), r.chpx.end());
    placed.addRuns(r.first, r.lim, e, &charRuns);
  }
  std::vector<WordFixtureRun> paraRuns;
  for (const W2Para& p : paras.empty() ? onePerMark(all) : paras) {
    W2Bytes body = {p.istd, 0, 0, 0, 0, 0, 0};
    body.insert(body.end(), p.grpprl.begin(), p.grpprl.end());
    // The length byte counts words, so the body has to be even: without a grpprl its 7 bytes are
    // padded to 8 and the length is 4.
    if (body.size() & 1) body.push_back(0);
    W2Bytes e = {static_cast<uint8_t>(body.size() / 2)};
    e.insert(e.end(), body.begin(), body.end());
    placed.addRuns(p.first, p.lim, e, &paraRuns);
  }
  W2Bytes chpxBin = wordWritePages(&s, placed, charRuns, 1);
  size_t papxFirst = s.size();
  W2Bytes papxBin = wordWritePages(&s, placed, paraRuns, 1);
  // Counted from how far the stream grew, at 512 bytes a page, so nothing else may be appended
  // after papxFirst is taken.
  int32_t pagesWritten = static_cast<int32_t>((s.size() - papxFirst) / 512);

  // Appends a table and records where it went. An empty one is skipped and its pair stays zero.
  auto table = [&](int fibOffset, const W2Bytes& bytes) {
    if (bytes.empty()) return;
    setPair(&fib, fibOffset, static_cast<uint32_t>(s.size()), static_cast<uint32_t>(bytes.size()));
    s.insert(s.end(), bytes.begin(), bytes.end());
  };
  table(160, chpxBin);
  table(166, papxBin);

  if (writeStyles) {
    std::vector<std::optional<W2Bytes>> names(256), chpx(256), papx(256);
    W2Bytes links;
    int used = 0;
    // The tables reach up to the highest slot in use: style 0 alone with a bias of 34 needs 35
    // entries, 34 of them absent.
    for (const W2Style& st : styles) used = std::max(used, ((st.code + bias) & 0xFF) + 1);
    std::vector<std::pair<uint8_t, uint8_t>> pairs(static_cast<size_t>(used), {0, 222});
    std::vector<bool> linked(static_cast<size_t>(used), false);
    for (const W2Style& st : styles) {
      size_t slot = (st.code + bias) & 0xFF;
      if (st.name) names[slot] = W2Bytes(st.name->begin(), st.name->end());
      chpx[slot] = st.chpx;
      if (st.papx) {
        W2Bytes body = {st.code, 0, 0, 0, 0, 0, 0};
        body.insert(body.end(), st.papx->begin(), st.papx->end());
        papx[slot] = body;
      }
      pairs[slot] = {st.next, st.basedOn};
      linked[slot] = st.links;
    }
    names.resize(static_cast<size_t>(used));
    chpx.resize(static_cast<size_t>(used));
    papx.resize(static_cast<size_t>(used));
    // Drops the slots at the end whose styles write no links. One that lies before a linked slot
    // is still written, since pairs are found by their place.
    int count = used;
    while (count > 0 && !linked[static_cast<size_t>(count) - 1]) --count;
    W2Bytes stsh;
    wordPut16(&stsh, bias);
    for (const W2Bytes& t : {stringTable(names), stringTable(chpx), stringTable(papx)})
      stsh.insert(stsh.end(), t.begin(), t.end());
    wordPut16(&stsh, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
      stsh.push_back(pairs[static_cast<size_t>(i)].first);
      stsh.push_back(pairs[static_cast<size_t>(i)].second);
    }
    table(94, stsh);
  }

  W2Bytes ffn = {0, 0};
  for (const std::string& name : fonts) {
    // The entry's length leaves out the length byte itself: a name of three letters gives 2 + 3 +
    // 1 = 6.
    ffn.push_back(static_cast<uint8_t>(2 + name.size() + 1));
    ffn.insert(ffn.end(), {0x16, 0x00});
    ffn.insert(ffn.end(), name.begin(), name.end());
    ffn.push_back(0);
  }
  putLe16(ffn.data(), static_cast<uint16_t>(ffn.size()));
  table(178, ffn);

  W2Bytes dop(DOP_SIZE, 0);
  dop[0] = dopFlags;
  dop[1] = dopSeparators;
  putLe16(dop.data() + 10, static_cast<uint16_t>(tabWidth));
  putLe32(fib.data() + 274, static_cast<uint32_t>(s.size()));
  s.insert(s.end(), dop.begin(), dop.end());

  if (writeSections) {
    std::vector<W2Section> list = sections;
    // Without sections of its own the document gets one that covers the main text and has no
    // properties.
    if (list.empty()) list.push_back({static_cast<int32_t>(text.size()), {}, false});
    std::vector<int32_t> positions = {0};
    std::vector<W2Bytes> entries;
    for (const W2Section& sec : list) {
      positions.push_back(sec.lim);
      W2Bytes d(6, 0);
      // Stays in the entry when the section has no sepx. An empty sepx is a different case: it is
      // written with length 0 and has an offset.
      uint32_t fc = 0xFFFFFFFF;
      if (sec.hasSepx) {
        fc = static_cast<uint32_t>(s.size());
        s.push_back(static_cast<uint8_t>(sec.sepx.size()));
        s.insert(s.end(), sec.sepx.begin(), sec.sepx.end());
      }
      putLe32(d.data() + 2, fc);
      entries.push_back(d);
    }
    // Must follow the loop, which appends each sepx to the stream; the table's offset is taken
    // only here. There is one more position than entries, as the list starts with 0.
    table(124, wordPlcBytes(positions, entries));
  }

  if (!footnoteRefs.empty()) {
    std::vector<int32_t> positions = footnoteRefs;
    // The closing position is added for the references, while footnoteStarts must already contain
    // its own.
    positions.push_back(static_cast<int32_t>(text.size()));
    table(100, wordPlcBytes(positions, {}));
    table(106, wordPlcBytes(footnoteStarts, {}));
  }
  if (!headerStarts.empty()) table(154, wordPlcBytes(headerStarts, {}));
  if (!mainFields.empty()) table(184, wordFieldPlc(mainFields, static_cast<int32_t>(text.size())));
  if (!headerFields.empty()) table(190, wordFieldPlc(headerFields, static_cast<int32_t>(headers.size())));
  if (!footnoteFields.empty()) table(196, wordFieldPlc(footnoteFields, static_cast<int32_t>(footnotes.size())));

  uint16_t fibFlags = flags;
  if (!pieces.empty()) {
    table(286, wordClxBytes(clxGrpprls, pieces, placed, 2));
    // Marks the file as complex, so the text is to be found through the pieces.
    fibFlags |= 0x0004;
  }

  putLe16(fib.data() + 0, ident);
  putLe16(fib.data() + 2, 45);
  putLe16(fib.data() + W2_FIB_FLAGS, fibFlags);
  putLe32(fib.data() + 24, static_cast<uint32_t>(FC_MIN));
  putLe32(fib.data() + 28, static_cast<uint32_t>(placed.end()));
  putLe32(fib.data() + W2_FIB_CCP_TEXT, static_cast<uint32_t>(text.size()));
  putLe32(fib.data() + 56, static_cast<uint32_t>(footnotes.size()));
  putLe32(fib.data() + 60, static_cast<uint32_t>(headers.size()));
  // A test can set papxPages to store a count that differs from the pages written; a negative
  // value means the real one.
  putLe16(fib.data() + W2_FIB_PAPX_PAGES, static_cast<uint16_t>(papxPages >= 0 ? papxPages : pagesWritten));
  std::copy(fib.begin(), fib.end(), s.begin());
  return s;
}
