#include "ws_fixture.h"

#include <algorithm>

namespace {

void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes wsSequence(uint8_t type, const Bytes& data) {
  Bytes b = {0x1D, 0, 0, type};
  put16(b, 1, static_cast<uint16_t>(data.size() + 1));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

WsText& WsText::text(const std::string& s) { return bytes(bytesOf(s)); }

WsText& WsText::bytes(const Bytes& b) {
  data_.insert(data_.end(), b.begin(), b.end());
  return *this;
}

WsText& WsText::sequence(uint8_t type, const Bytes& data) { return bytes(wsSequence(type, data)); }

WsText& WsText::font(uint8_t number, int16_t size) {
  return sequence(2, {0, 0, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), number});
}

WsText& WsText::style(int16_t id) { return sequence(17, {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)}); }

WsText& WsText::note(uint8_t type, const Bytes& noteText, bool indirect) {
  // Five bytes before the text; the indirect form gives w in bytes 2 and 3
  // and puts a word at w - 2 that, added to w, is the text's start.
  const uint16_t w = 8;
  Bytes data(indirect ? w : 5, 0);
  if (indirect) {
    data[2] = static_cast<uint8_t>((w + 1) & 0xFF);
    data[3] = static_cast<uint8_t>(0x80 | ((w + 1) >> 8));
    put16(data, w - 2, 0);
  }
  data.insert(data.end(), noteText.begin(), noteText.end());
  data.insert(data.end(), {0, 0, 0});  // three bytes that are not text
  return sequence(type, data);
}

Bytes WsStyleDef::build() const {
  Bytes d(102, 0);
  d[4] = font < 0 ? 0xFF : static_cast<uint8_t>(font);
  put16(d, 2, static_cast<uint16_t>(size));
  put16(d, 10, static_cast<uint16_t>(left));
  put16(d, 12, static_cast<uint16_t>(right));
  put16(d, 14, static_cast<uint16_t>(first));
  d[18] = static_cast<uint8_t>(leftTabs);
  d[19] = static_cast<uint8_t>(decimalTabs);
  for (size_t i = 0; i < leftTabWords.size() && 20 + 2 * i < 52; ++i)
    put16(d, 20 + 2 * i, static_cast<uint16_t>(leftTabWords[i]));
  for (size_t i = 0; i < decimalTabWords.size() && 52 + 4 * i < 86; ++i)
    put16(d, 52 + 4 * i, static_cast<uint16_t>(decimalTabWords[i]));
  d[86] = static_cast<uint8_t>(align);
  put16(d, 88, static_cast<uint16_t>(lineHeight));
  d[90] = static_cast<uint8_t>(spacing);
  put16(d, 91, on);
  put16(d, 93, off);
  d[95] = static_cast<uint8_t>(colour);
  return d;
}

Bytes WsStyleLibrary::build() const {
  const size_t n = records.size();
  const size_t k = firstRun < 0 ? n : static_cast<size_t>(firstRun);
  const size_t gap = k < n && gapBeforeSecond ? 37 : 0;
  Bytes lib(18, 0);
  lib[0] = 0x1A;
  lib[1] = 0x55;
  put16(lib, 5, static_cast<uint16_t>(n));
  lib[13] = static_cast<uint8_t>(k);
  // W: the second run as the header states it, from L + 4.
  size_t firstEnd = 18 + 33 * k;
  put16(lib, 14, static_cast<uint16_t>(gapBeforeSecond ? firstEnd - 4 + 1 : firstEnd - 4));
  size_t recordsEnd = 18 + 33 * n + gap;
  size_t defAt = recordsEnd;
  Bytes recs;
  Bytes defs;
  for (size_t i = 0; i < n; ++i) {
    if (i == k) recs.insert(recs.end(), gap, 0);
    const WsStyleRecord& r = records[i];
    Bytes rec(33, r.nulPadded ? 0 : ' ');
    std::copy(r.name.begin(), r.name.begin() + static_cast<long>(std::min<size_t>(r.name.size(), 24)), rec.begin());
    std::fill(rec.begin() + 24, rec.end(), 0);
    if (r.hasStyle) {
      put32(rec, 29, static_cast<uint32_t>(defAt + defs.size()));
      Bytes d = r.def.build();
      defs.insert(defs.end(), d.begin(), d.end());
    }
    recs.insert(recs.end(), rec.begin(), rec.end());
  }
  lib.insert(lib.end(), recs.begin(), recs.end());
  lib.insert(lib.end(), defs.begin(), defs.end());
  return lib;
}

Bytes WsFile::build() const {
  Bytes out(128, 0);
  out[0] = 0x1D;
  out[1] = 0x7D;
  out[4] = version;
  out.insert(out.end(), text.data().begin(), text.data().end());
  if (endMark) out.push_back(0x1A);
  if (withLibrary) {
    uint32_t at = static_cast<uint32_t>(out.size());
    put32(out, 16, statedLibrary != 0 ? statedLibrary : at);
    Bytes lib = library.build();
    out.insert(out.end(), lib.begin(), lib.end());
  } else if (statedLibrary != 0) {
    put32(out, 16, statedLibrary);
  }
  return out;
}
