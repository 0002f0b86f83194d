/*
 * Builds a document front to back in one growing byte vector: a zeroed header, the text, the run
 * pages, then the tables and the objects' data. Each part's offset is the vector's size just
 * before the part is appended, and it is written back into the header or table that refers to it.
 * The run pages must come straight after the padded text, since they are found by page number and
 * not by byte offset. The record helpers make the bytes that the runs carry, and the storage
 * functions wrap a finished document in a compound file.
 */
#include "works_fixture.h"

#include <stdexcept>

#include "platform/bytes/bytes.h"
#include "platform/storage/storage.h"

namespace {

constexpr int PAGE = 128;
// The run count takes the page's last byte, so the records must end before it.
constexpr int COUNT_BYTE = PAGE - 1;
constexpr int HEADER = 256;
constexpr int OBJECT_ENTRY = 36;

// The put functions overwrite bytes that must already exist; the append functions make the vector
// longer.
void put16(Bytes& b, size_t at, uint16_t v) { putLe16(b.data() + at, v); }
void put32(Bytes& b, size_t at, uint32_t v) { putLe32(b.data() + at, v); }
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void append16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void append32(Bytes& b, uint32_t v) {
  append16(b, static_cast<uint16_t>(v));
  append16(b, static_cast<uint16_t>(v >> 16));
}
// Rounds the size up to a whole page: 266 bytes become 384, and 256 stay as they are.
void padToPage(Bytes& b) { b.resize((b.size() + PAGE - 1) / PAGE * PAGE); }

// A table block in the document: its offset and length go to the header.
void block(Bytes& doc, int headerField, const Bytes& table, int32_t* where = nullptr) {
  // An empty table leaves zeros in the header, and a length of 0 means that there is no table.
  if (table.empty()) return;
  put32(doc, headerField, static_cast<uint32_t>(doc.size()));
  put16(doc, headerField + 4, static_cast<uint16_t>(table.size()));
  if (where) *where = static_cast<int32_t>(doc.size());
  append(doc, table);
}

struct Page {
  Bytes bytes = Bytes(PAGE, 0);
  int32_t first = 0;
};

// The runs in pages of at most perPage runs each, with their records laid
// from the end of the page down, as many as fit; runs of one record on a
// page share its bytes, as Works keeps them.
std::vector<Page> packRuns(std::vector<WorksRunSpec> runs, int32_t total, int perPage) {
  // Without runs given, one run without a record covers the whole text, so there is still a page
  // to find.
  if (runs.empty()) runs.push_back({total, {}});
  std::vector<Page> pages;
  int32_t first = 0;
  for (size_t i = 0; i < runs.size();) {
    Page page;
    page.first = first;
    size_t records = 0;
    std::vector<size_t> taken;
    std::map<Bytes, size_t> placed;  // a record's offset in the page, once laid
    while (i < runs.size() && static_cast<int>(taken.size()) < perPage) {
      const Bytes& record = runs[i].record;
      // A record already on this page costs nothing more; a new one takes its bytes and a length
      // byte.
      size_t recordSize = record.empty() || placed.count(record) ? 0 : record.size() + 1;
      size_t k = taken.size() + 1;
      // With k runs the page needs k + 1 positions, k offset bytes and the records. Without
      // records, 24 runs take 100 + 24 = 124 bytes and fit, while 25 would take 104 + 25 = 129 and
      // pass the 127 available.
      if (4 * (k + 1) + k + records + recordSize > COUNT_BYTE) break;
      // Zero marks a record that is counted but not yet laid. It can't be a real offset, as the
      // first position lies there.
      if (recordSize) placed[record] = 0;
      records += recordSize;
      taken.push_back(i++);
    }
    // With no run taken, i would stay where it is and the outer loop would never end. A perPage of
    // 0 ends here too.
    if (taken.empty()) throw std::runtime_error("a run's record does not fit a page");
    size_t crun = taken.size();
    size_t at = COUNT_BYTE;
    put32(page.bytes, 0, static_cast<uint32_t>(WORKS_TEXT_START + first));
    for (size_t r = 0; r < crun; ++r) {
      const WorksRunSpec& run = runs[taken[r]];
      put32(page.bytes, 4 * (r + 1), static_cast<uint32_t>(WORKS_TEXT_START + run.lim));
      if (!run.record.empty()) {
        size_t& offset = placed[run.record];
        if (offset == 0) {
          // Records grow down from the count byte: a first record of 10 bytes puts its length at
          // 116 and its bytes at 117 to 126.
          at -= run.record.size() + 1;
          page.bytes[at] = static_cast<uint8_t>(run.record.size());
          std::copy(run.record.begin(), run.record.end(), page.bytes.begin() + static_cast<long>(at) + 1);
          offset = at;
        }
        // The offset bytes follow the positions: with two runs these fill bytes 0 to 11, and the
        // offsets are bytes 12 and 13.
        page.bytes[4 * (crun + 1) + r] = static_cast<uint8_t>(offset);
      }
      // A run starts where the one before it ended, across pages too, so the runs must come in
      // rising order of lim.
      first = run.lim;
    }
    page.bytes[COUNT_BYTE] = static_cast<uint8_t>(crun);
    pages.push_back(page);
  }
  return pages;
}

// The pages into the document, and their bin table: the first position of
// each page and the end of the last, then the page numbers.
Bytes placePages(Bytes& doc, const std::vector<Page>& pages, int32_t total, std::vector<int32_t>* offsets) {
  Bytes bins;
  std::vector<uint16_t> numbers;
  for (const Page& p : pages) {
    append32(bins, static_cast<uint32_t>(WORKS_TEXT_START + p.first));
    offsets->push_back(static_cast<int32_t>(doc.size()));
    // The division is exact only while the document's size is a multiple of 128: a page placed at
    // 512 is number 4.
    numbers.push_back(static_cast<uint16_t>(doc.size() / PAGE));
    append(doc, p.bytes);
  }
  append32(bins, static_cast<uint32_t>(WORKS_TEXT_START + total));
  for (uint16_t n : numbers) append16(bins, n);
  return bins;
}

// Each entry is the font's number, a zero byte, the name's length in one byte and the name without
// a terminator. No fonts give an empty table, which block then leaves out.
Bytes fontTable(const std::vector<WorksFontSpec>& fonts) {
  Bytes t;
  for (const WorksFontSpec& f : fonts) {
    t.push_back(f.number);
    t.push_back(0);
    t.push_back(static_cast<uint8_t>(f.name.size()));
    t.insert(t.end(), f.name.begin(), f.name.end());
  }
  return t;
}

// Each byte becomes one UTF-16 unit, which is right for ASCII names, control characters such as
// "\2" included.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Writes the streams of this level, then calls itself for each inner storage, which is released
// once its own contents are written. The parent stays open and is released by the caller.
void writeStorage(kvstg::Storage* parent, const WorksStorageTree& tree) {
  using namespace kvstg;
  constexpr uint32_t MODE = MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE;
  for (const auto& [name, bytes] : tree.streams) {
    Stream* st = nullptr;
    if (failed(parent->createStream(u16(name), MODE, &st))) throw std::runtime_error("cannot create " + name);
    uint32_t done = 0;
    // An empty stream is still created, just with nothing written to it.
    if (!bytes.empty()) st->write(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
    st->release();
  }
  for (const WorksStorageTree& inner : tree.storages) {
    Storage* s = nullptr;
    if (failed(parent->createStorage(u16(inner.name), MODE, &s)))
      throw std::runtime_error("cannot create " + inner.name);
    writeStorage(s, inner);
    s->release();
  }
}

}  // namespace

// Zero words at the end are dropped, but the first word stays even when it is zero. A call with w0
// = 1 alone gives the six bytes 01 00 00 00 00 18, because the default third word isn't zero.
Bytes worksCharRecord(uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3, uint16_t w4) {
  Bytes r;
  for (uint16_t w : {w0, w1, w2, w3, w4}) append16(r, w);
  while (r.size() > 2 && r[r.size() - 1] == 0 && r[r.size() - 2] == 0) r.resize(r.size() - 2);
  return r;
}

Bytes worksParaRecord(const Bytes& items) {
  Bytes r(3, 0);
  append(r, items);
  return r;
}

// A negative word is stored in two's complement: opcode 17 with -720 gives 11 30 FD.
Bytes worksItem(uint8_t opcode, int16_t word) {
  Bytes r = {opcode};
  append16(r, static_cast<uint16_t>(word));
  return r;
}

Bytes worksByteItem(uint8_t opcode, uint8_t value) { return {opcode, value}; }

// All positions come first and all descriptors after them, so two tabs make 4 + 4 + 2 = 10 bytes.
// The count is a single byte.
Bytes worksTabItem(const std::vector<std::pair<int16_t, uint8_t>>& tabs) {
  Bytes r = {15, 0, 0, static_cast<uint8_t>(tabs.size())};
  for (const auto& t : tabs) append16(r, static_cast<uint16_t>(t.first));
  for (const auto& t : tabs) r.push_back(t.second);
  return r;
}

std::vector<WorksRunSpec> worksLineRuns(const std::string& text) {
  std::vector<WorksRunSpec> runs;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    runs.push_back({static_cast<int32_t>(at + 2), {}});
  // Text after the last line ending gets a run of its own: "ab\r\ncd" gives the limits 4 and 6,
  // "ab\r\n" only 4. An empty text gives one run with limit 0.
  if (runs.empty() || runs.back().lim != static_cast<int32_t>(text.size()))
    runs.push_back({static_cast<int32_t>(text.size()), {}});
  return runs;
}

// The six header bytes are there even when n is smaller. The filler is the index times 7 in a
// byte, which repeats only after 256 bytes.
Bytes worksMetafile(size_t n) {
  Bytes m = {1, 0, 9, 0, 0, 3};
  while (m.size() < n) m.push_back(static_cast<uint8_t>(m.size() * 7));
  return m;
}

Bytes WorksFile::build(WorksLayout* layout) const {
  WorksLayout where;
  Bytes doc(HEADER, 0);
  put16(doc, 0, signature);
  put16(doc, 2, version);
  put16(doc, 18, static_cast<uint16_t>(hfKind));
  put16(doc, 20, static_cast<uint16_t>(tabInterval));
  put16(doc, 22, static_cast<uint16_t>(tabKind));
  put16(doc, 24, static_cast<uint16_t>(tabLeader));
  // A negative position is written as -1 without the text start added; a position of 10 becomes
  // 0x10A.
  put32(doc, 26, static_cast<uint32_t>(headerPara < 0 ? -1 : WORKS_TEXT_START + headerPara));
  put32(doc, 30, static_cast<uint32_t>(footerPara < 0 ? -1 : WORKS_TEXT_START + footerPara));
  std::string all = text;
  for (const std::string& n : notes) all += n;
  // The total counts the notes, so run limits and the text end in the header go past the body.
  int32_t total = static_cast<int32_t>(all.size());
  put32(doc, 34, WORKS_TEXT_START);
  put32(doc, 38, static_cast<uint32_t>(WORKS_TEXT_START + total));
  int16_t words[] = {marginTop, marginBottom, marginLeft, marginRight, pageHeight, pageWidth, firstPage};
  for (size_t i = 0; i < std::size(words); ++i) put16(doc, 100 + 2 * i, static_cast<uint16_t>(words[i]));
  put16(doc, 142, static_cast<uint16_t>(columns));
  put16(doc, 144, static_cast<uint16_t>(columnSpace));
  doc.insert(doc.end(), all.begin(), all.end());
  padToPage(doc);

  // Both sets of pages go in before either bin table. A bin table between them could leave the
  // paragraph pages off a page boundary and make their numbers wrong.
  Bytes charBins = placePages(doc, packRuns(chars, total, runsPerPage), total, &where.charPages);
  Bytes paraBins = placePages(doc, packRuns(paras, total, runsPerPage), total, &where.paraPages);
  block(doc, 46, charBins, &where.charBins);
  block(doc, 52, paraBins, &where.paraBins);
  block(doc, 94, fontTable(fonts), &where.fonts);
  block(doc, 58, Bytes(headerText.begin(), headerText.end()));
  block(doc, 64, Bytes(footerText.begin(), footerText.end()));
  if (!notes.empty()) {
    // Both tables hold one position more than there are notes, so that a note ends where the next
    // starts. A body of 100 bytes with notes of 20 and 30 gives the starts 100, 120 and 150.
    Bytes refs, starts;
    int32_t at = static_cast<int32_t>(text.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      append32(refs, static_cast<uint32_t>(i < noteRefs.size() ? noteRefs[i] : 0));
      append32(starts, static_cast<uint32_t>(at));
      at += static_cast<int32_t>(notes[i].size());
    }
    append32(refs, static_cast<uint32_t>(text.size()));
    append32(starts, static_cast<uint32_t>(at));
    block(doc, 76, refs, &where.noteRefs);
    block(doc, 82, starts, &where.noteTexts);
  }
  if (!objects.empty()) {
    // The entries first, their data after them: the offsets are known then.
    Bytes table;
    // One position more than there are objects, all left zero; the entries start right after them.
    for (size_t i = 0; i <= objects.size(); ++i) append32(table, 0);
    size_t entries = table.size();
    table.resize(entries + OBJECT_ENTRY * objects.size());
    block(doc, 128, table, &where.objects);
    for (size_t i = 0; i < objects.size(); ++i) {
      const WorksObjectSpec& o = objects[i];
      // The entry is addressed by its offset in the document, which stays good when appending the
      // data moves the vector's memory.
      size_t e = static_cast<size_t>(where.objects) + entries + OBJECT_ENTRY * i;
      int16_t head[] = {o.kind, 0, 0, o.pictureHeight, o.pictureWidth, o.frameHeight, o.frameWidth};
      for (size_t k = 0; k < std::size(head); ++k) put16(doc, e + 2 * k, static_cast<uint16_t>(head[k]));
      put32(doc, e + 14, static_cast<uint32_t>(o.data.size()));
      // Taken before the append, the size is exactly where this object's data will start.
      put32(doc, e + 18, static_cast<uint32_t>(doc.size()));
      put16(doc, e + 26, static_cast<uint16_t>(o.flags));
      put16(doc, e + 28, static_cast<uint16_t>(o.page));
      put16(doc, e + 30, static_cast<uint16_t>(o.top));
      put16(doc, e + 32, static_cast<uint16_t>(o.left));
      where.objectData.push_back(static_cast<int32_t>(doc.size()));
      append(doc, o.data);
    }
  }
  // The document's size, as Works keeps it.
  put32(doc, 42, static_cast<uint32_t>(doc.size()));
  if (layout) *layout = where;
  return doc;
}

void worksStorageFile(const WorksStorageTree& tree, const std::string& hostPath) {
  using namespace kvstg;
  Storage* root = nullptr;
  if (failed(createHostFile(hostPath, MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &root)))
    throw std::runtime_error("cannot create " + hostPath);
  writeStorage(root, tree);
  // The release is checked as well, so a failure in finishing the file is not lost.
  if (failed(root->release())) throw std::runtime_error("cannot write " + hostPath);
}

// The root's name stays empty, since only inner storages are created by name.
void worksCompoundFile(const Bytes& mn0, const std::vector<WorksStorageTree>& storages, const std::string& hostPath) {
  WorksStorageTree tree;
  tree.streams["MN0"] = mn0;
  tree.storages = storages;
  worksStorageFile(tree, hostPath);
}

WorksStorageTree worksObjectStorage(int number, const Bytes& metafile) {
  // A presentation header: a Windows marker, the metafile format, no target
  // device, all aspects, then the data's size and the data.
  Bytes pres;
  // The size is the last of ten 32-bit values, so the metafile starts at byte 40.
  for (uint32_t v : {0xFFFFFFFFu, 3u, 4u, 1u, 0xFFFFFFFFu, 0u, 0u, 0u, 0u, static_cast<uint32_t>(metafile.size())})
    append32(pres, v);
  append(pres, metafile);
  WorksStorageTree object{"MatadorObject" + std::to_string(number), {{"\2OlePres000", pres}}, {}};
  return object;
}
