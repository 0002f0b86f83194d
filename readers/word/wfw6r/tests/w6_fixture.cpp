#include "w6_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/bytes/bytes.h"
#include "platform/storage/storage.h"
#include "readers/word/common/tests/word_fixture.h"

namespace {

constexpr int32_t FC_MIN = 0x300;

void setPair(W6Bytes* fib, int offset, uint32_t fc, uint32_t lcb) {
  putLe32(fib->data() + offset, fc);
  putLe32(fib->data() + offset + 4, lcb);
}

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

W6File::W6File() {
  W6Style normal;
  normal.istd = 0;
  normal.name = "Normal";
  normal.papx = {};
  normal.chpx = sprm16(99, 24);
  styles.push_back(normal);
  W6Style font;
  font.istd = 10;
  font.sti = 65;
  font.kind = 2;
  font.next = 10;
  font.name = "Default Paragraph Font";
  styles.push_back(font);
}

W6Style& W6File::style(int16_t istd) {
  for (W6Style& s : styles)
    if (s.istd == istd) return s;
  W6Style s;
  s.istd = istd;
  s.next = istd;
  styles.push_back(s);
  return styles.back();
}

int32_t W6File::blobOffset(size_t i) const {
  if (blobOffsets_.empty()) stream();
  return blobOffsets_.at(i);
}

W6Bytes W6File::stream() const {
  std::string all = text + footnotes + headers + endnotes;
  int32_t total = static_cast<int32_t>(all.size());
  W6Bytes s(FC_MIN, 0);
  W6Bytes fib(682, 0);

  WordFixtureText placed(all, pieces, &s);

  blobOffsets_.clear();
  for (const W6Bytes& blob : blobs) {
    blobOffsets_.push_back(static_cast<int32_t>(s.size()));
    s.insert(s.end(), blob.begin(), blob.end());
  }

  // Character runs.
  std::vector<WordFixtureRun> charRuns;
  for (const W6CharRun& r : chars) {
    W6Bytes e = {static_cast<uint8_t>(r.grpprl.size())};
    e.insert(e.end(), r.grpprl.begin(), r.grpprl.end());
    placed.addRuns(r.first, r.lim, e, &charRuns);
  }
  // Paragraphs: given, or one per mark.
  std::vector<W6Para> paraList = paras;
  if (paraList.empty()) {
    int32_t start = 0;
    for (int32_t i = 0; i < total; ++i) {
      char ch = all[static_cast<size_t>(i)];
      if (ch == 13 || ch == 7 || ch == 12) {
        paraList.push_back({start, i + 1, 0, {}});
        start = i + 1;
      }
    }
    if (start < total) paraList.push_back({start, total, 0, {}});
  }
  std::vector<WordFixtureRun> paraRuns;
  for (const W6Para& p : paraList) {
    W6Bytes body;
    wordPut16(&body, static_cast<uint16_t>(p.istd));
    body.insert(body.end(), p.grpprl.begin(), p.grpprl.end());
    if (body.size() & 1) body.push_back(0);
    W6Bytes e = {static_cast<uint8_t>(body.size() / 2)};
    e.insert(e.end(), body.begin(), body.end());
    placed.addRuns(p.first, p.lim, e, &paraRuns);
  }
  W6Bytes chpxBin = wordWritePages(&s, placed, charRuns, 1);
  W6Bytes papxBin = wordWritePages(&s, placed, paraRuns, 7);

  auto table = [&](int fibOffset, const W6Bytes& bytes) {
    if (bytes.empty()) return;
    setPair(&fib, fibOffset, static_cast<uint32_t>(s.size()), static_cast<uint32_t>(bytes.size()));
    s.insert(s.end(), bytes.begin(), bytes.end());
  };
  table(0xB8, chpxBin);
  table(0xC0, papxBin);

  // The style sheet.
  if (writeStyles) {
    int16_t count = 0;
    for (const W6Style& st : styles) count = std::max<int16_t>(count, static_cast<int16_t>(st.istd + 1));
    W6Bytes stsh;
    wordPut16(&stsh, 14);
    for (uint16_t w : {static_cast<uint16_t>(count), uint16_t{8}, uint16_t{1}, uint16_t{0x4B}, uint16_t{0x0F},
                       uint16_t{0}, uint16_t{0}})
      wordPut16(&stsh, w);
    for (int16_t i = 0; i < count; ++i) {
      const W6Style* st = nullptr;
      for (const W6Style& c : styles)
        if (c.istd == i) st = &c;
      if (!st) {
        wordPut16(&stsh, 0);
        continue;
      }
      W6Bytes e;
      wordPut16(&e, static_cast<uint16_t>(st->sti));
      wordPut16(&e, static_cast<uint16_t>((st->kind & 0xF) | (st->basedOn << 4)));
      wordPut16(&e, static_cast<uint16_t>((st->kind == 1 ? 2 : 1) | (st->next << 4)));
      wordPut16(&e, 0);
      e.push_back(static_cast<uint8_t>(st->name.size()));
      e.insert(e.end(), st->name.begin(), st->name.end());
      e.push_back(0);
      if (st->kind == 1) {
        wordAlign(&e, 2);
        wordPut16(&e, static_cast<uint16_t>(st->papx.size() + 2));
        wordPut16(&e, static_cast<uint16_t>(st->istd));
        e.insert(e.end(), st->papx.begin(), st->papx.end());
      }
      wordAlign(&e, 2);
      wordPut16(&e, static_cast<uint16_t>(st->chpx.size()));
      e.insert(e.end(), st->chpx.begin(), st->chpx.end());
      wordAlign(&e, 2);
      wordPut16(&stsh, static_cast<uint16_t>(e.size()));
      stsh.insert(stsh.end(), e.begin(), e.end());
    }
    table(0x60, stsh);
  }

  // Fonts.
  W6Bytes ffn = {0, 0};
  for (const std::string& name : fonts) {
    ffn.push_back(static_cast<uint8_t>(6 + name.size()));
    for (uint8_t b : {0x16, 0x90, 0x01, 0x00, 0x00}) ffn.push_back(b);
    ffn.insert(ffn.end(), name.begin(), name.end());
    ffn.push_back(0);
  }
  putLe16(ffn.data(), static_cast<uint16_t>(ffn.size()));
  table(0xD0, ffn);

  // Document properties.
  W6Bytes dop(84, 0);
  dop[0] = dopFlags;
  dop[1] = dopHeaderFlags;
  putLe16(dop.data() + 10, static_cast<uint16_t>(tabWidth));
  table(0x150, dop);

  // Sections and their exceptions.
  if (writeSections) {
    std::vector<W6Section> list = sections;
    if (list.empty()) list.push_back({static_cast<int32_t>(text.size()), {}, false});
    std::vector<int32_t> positions = {0};
    std::vector<W6Bytes> entries;
    for (const W6Section& sec : list) {
      positions.push_back(sec.lim);
      W6Bytes d(12, 0);
      uint32_t fc = 0xFFFFFFFF;
      if (sec.hasSepx) {
        fc = static_cast<uint32_t>(s.size());
        wordPut16(&s, static_cast<uint16_t>(sec.sepx.size()));
        s.insert(s.end(), sec.sepx.begin(), sec.sepx.end());
      }
      putLe32(d.data() + 2, fc);
      entries.push_back(d);
    }
    table(0x88, wordPlcBytes(positions, entries));
  }

  int32_t footStart = static_cast<int32_t>(text.size());
  int32_t headStart = footStart + static_cast<int32_t>(footnotes.size());
  int32_t endStart = headStart + static_cast<int32_t>(headers.size());
  auto notes = [&](const std::vector<int32_t>& refs, const std::vector<int32_t>& starts, int refOffset,
                   int textOffset) {
    if (refs.empty()) return;
    std::vector<int32_t> positions = refs;
    positions.push_back(static_cast<int32_t>(text.size()));
    table(refOffset, wordPlcBytes(positions, std::vector<W6Bytes>(refs.size(), W6Bytes{1, 0})));
    table(textOffset, wordPlcBytes(starts, {}));
  };
  notes(footnoteRefs, footnoteStarts, 0x68, 0x70);
  notes(endnoteRefs, endnoteStarts, 0x1D2, 0x1DA);
  if (!headerStarts.empty()) table(0xB0, wordPlcBytes(headerStarts, {}));
  if (!mainFields.empty()) table(0xD8, wordFieldPlc(mainFields, static_cast<int32_t>(text.size())));
  if (!headerFields.empty()) table(0xE0, wordFieldPlc(headerFields, static_cast<int32_t>(headers.size())));
  if (!footnoteFields.empty()) table(0xE8, wordFieldPlc(footnoteFields, static_cast<int32_t>(footnotes.size())));
  if (!endnoteFields.empty()) table(0x1E2, wordFieldPlc(endnoteFields, static_cast<int32_t>(endnotes.size())));

  // The piece table.
  uint16_t fibFlags = flags;
  if (!pieces.empty()) {
    W6Bytes clx = wordClxBytes(clxGrpprls, pieces, placed, 4);
    table(0x160, clx);
    fibFlags |= 0x0004;
  }
  (void)endStart;

  putLe16(fib.data() + 0x00, ident);
  putLe16(fib.data() + 0x02, 101);
  putLe16(fib.data() + 0x0A, fibFlags);
  fib[0x12] = environment;
  putLe16(fib.data() + 0x14, charset);
  putLe32(fib.data() + 0x18, static_cast<uint32_t>(FC_MIN));
  putLe32(fib.data() + 0x1C, static_cast<uint32_t>(placed.end()));
  putLe32(fib.data() + 0x34, static_cast<uint32_t>(text.size()));
  putLe32(fib.data() + 0x38, static_cast<uint32_t>(footnotes.size()));
  putLe32(fib.data() + 0x3C, static_cast<uint32_t>(headers.size()));
  putLe32(fib.data() + 0x48, static_cast<uint32_t>(endnotes.size()));
  std::copy(fib.begin(), fib.end(), s.begin());
  return s;
}

void W6File::write(const std::string& hostPath) const {
  std::map<std::string, W6Bytes> streams;
  if (!noWordDocument) streams["WordDocument"] = stream();
  w6CompoundFile(streams, objects, hostPath);
}

W6Bytes w6CompoundFile(const std::map<std::string, W6Bytes>& streams, const std::vector<W6Object>& objects,
                       const std::string& path) {
  using namespace kvstg;
  Storage* root = nullptr;
  if (failed(createHostFile(path, MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &root)))
    throw std::runtime_error("cannot create " + path);
  auto writeStream = [](Storage* parent, const std::string& name, const W6Bytes& bytes) {
    Stream* st = nullptr;
    if (failed(parent->createStream(u16(name), MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &st)))
      throw std::runtime_error("cannot create stream " + name);
    uint32_t done = 0;
    if (!bytes.empty()) st->write(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
    st->release();
  };
  for (const auto& [name, bytes] : streams) writeStream(root, name, bytes);
  if (!objects.empty()) {
    Storage* pool = nullptr;
    root->createStorage(u"ObjectPool", MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &pool);
    for (const W6Object& o : objects) {
      Storage* object = nullptr;
      pool->createStorage(u16(o.name), MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &object);
      for (const auto& [name, bytes] : o.streams) writeStream(object, name, bytes);
      object->release();
    }
    pool->release();
  }
  if (failed(root->release())) throw std::runtime_error("cannot write " + path);
  std::ifstream in(path, std::ios::binary);
  return W6Bytes(std::istreambuf_iterator<char>(in), {});
}
