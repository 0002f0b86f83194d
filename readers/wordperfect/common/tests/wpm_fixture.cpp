#include "wpm_fixture.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

void put16(Bytes* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v >> 8));
  b->push_back(static_cast<uint8_t>(v));
}

void put32(Bytes* b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v >> 16));
  put16(b, static_cast<uint16_t>(v));
}

void set16(Bytes* b, size_t at, uint16_t v) {
  if (b->size() < at + 2) b->resize(at + 2);
  (*b)[at] = static_cast<uint8_t>(v >> 8);
  (*b)[at + 1] = static_cast<uint8_t>(v);
}

void set32(Bytes* b, size_t at, uint32_t v) {
  set16(b, at, static_cast<uint16_t>(v >> 16));
  set16(b, at + 2, static_cast<uint16_t>(v));
}

void setFixed(Bytes* b, size_t at, double v) { set32(b, at, static_cast<uint32_t>(std::lround(v * 65536.0))); }

void append(Bytes* b, const Bytes& more) { b->insert(b->end(), more.begin(), more.end()); }

void pascal(Bytes* b, const std::string& s) {
  b->push_back(static_cast<uint8_t>(s.size()));
  b->insert(b->end(), s.begin(), s.end());
}

uint32_t typeCode(const std::string& t) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(i < int(t.size()) ? t[size_t(i)] : ' ');
  return v;
}

constexpr size_t FORK_HEADER = 16;
constexpr size_t MAP_TYPE_LIST = 28;

}  // namespace

Bytes wpmResourceFork(const std::vector<WpmResource>& resources) {
  std::vector<std::string> types;
  std::map<std::string, std::vector<const WpmResource*>> byType;
  for (const WpmResource& r : resources) {
    if (byType.find(r.type) == byType.end()) types.push_back(r.type);
    byType[r.type].push_back(&r);
  }
  Bytes data;
  Bytes names;
  std::map<const WpmResource*, std::pair<uint32_t, uint16_t>> placed;  // data offset, name offset
  for (const WpmResource& r : resources) {
    uint16_t name = 0xFFFF;
    if (!r.name.empty()) {
      name = static_cast<uint16_t>(names.size());
      pascal(&names, r.name);
    }
    placed[&r] = {static_cast<uint32_t>(data.size()), name};
    put32(&data, static_cast<uint32_t>(r.data.size()));
    append(&data, r.data);
  }
  Bytes map(MAP_TYPE_LIST, 0);
  put16(&map, static_cast<uint16_t>(types.size() - 1));
  size_t refs = 2 + 8 * types.size();  // from the type list
  Bytes references;
  for (const std::string& t : types) {
    put32(&map, typeCode(t));
    put16(&map, static_cast<uint16_t>(byType[t].size() - 1));
    put16(&map, static_cast<uint16_t>(refs + references.size()));
    for (const WpmResource* r : byType[t]) {
      put16(&references, static_cast<uint16_t>(r->id));
      put16(&references, placed[r].second);
      put32(&references, placed[r].first & 0x00FFFFFF);
      put32(&references, 0);
    }
  }
  append(&map, references);
  set16(&map, 24, static_cast<uint16_t>(MAP_TYPE_LIST));
  set16(&map, 26, static_cast<uint16_t>(map.size()));
  append(&map, names);
  Bytes fork(FORK_HEADER, 0);
  uint32_t dataAt = FORK_HEADER, mapAt = static_cast<uint32_t>(FORK_HEADER + data.size());
  for (Bytes* head : {&fork, &map}) {
    set32(head, 0, dataAt);
    set32(head, 4, mapAt);
    set32(head, 8, static_cast<uint32_t>(data.size()));
    set32(head, 12, static_cast<uint32_t>(map.size()));
  }
  append(&fork, data);
  append(&fork, map);
  return fork;
}

Bytes wpmPrintRecord(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t flags) {
  Bytes b(26, 0);
  set16(&b, 16, static_cast<uint16_t>(top));
  set16(&b, 18, static_cast<uint16_t>(left));
  set16(&b, 20, static_cast<uint16_t>(bottom));
  set16(&b, 22, static_cast<uint16_t>(right));
  set16(&b, 24, flags);
  return b;
}

Bytes wpmStyleData(const std::string& basedOn, const Bytes& codes) {
  Bytes b(264, 0);
  Bytes name(22, 0);
  name[0] = static_cast<uint8_t>(basedOn.size());
  std::memcpy(name.data() + 1, basedOn.data(), std::min<size_t>(basedOn.size(), 21));
  append(&b, name);
  b.resize(310, 0);
  put16(&b, static_cast<uint16_t>(codes.size()));
  append(&b, codes);
  return b;
}

WpmDocument& WpmDocument::add(const Bytes& b) {
  append(&body, b);
  return *this;
}

WpmDocument& WpmDocument::text(const std::string& s) {
  body.insert(body.end(), s.begin(), s.end());
  return *this;
}

Bytes WpmDocument::build() const {
  Bytes out = {0xFF, 'W', 'P', 'C', 0, 0, 0, 0, 1, 0x2C, static_cast<uint8_t>(major), static_cast<uint8_t>(minor)};
  put16(&out, encryption);
  put16(&out, 0);
  if (major == 3 && withResourceArea) append(&out, wpmResourceFork(resources));
  uint32_t start = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = static_cast<uint8_t>(start >> (8 * i));
  append(&out, body);
  return out;
}

namespace wpmc {

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) append(&out, p);
  return out;
}

Bytes chars(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes group(uint8_t lead, uint8_t sub, const Bytes& data) {
  Bytes b = {lead, sub};
  uint16_t n = static_cast<uint16_t>(data.size() + 4);
  put16(&b, n);
  append(&b, data);
  put16(&b, n);
  b.push_back(sub);
  b.push_back(lead);
  return b;
}

Bytes endOfLine(uint8_t sub) { return group(0xDC, sub, {}); }
Bytes hardReturn() { return endOfLine(2); }
Bytes softReturn() { return endOfLine(0); }
Bytes pageBreak() { return endOfLine(7); }

Bytes attribute(int attribute, bool on) {
  return {0xC3, static_cast<uint8_t>(attribute), static_cast<uint8_t>(on ? 0x01 : 0x80), 0xC3};
}

Bytes extended(uint8_t character, uint8_t set, uint8_t index) { return {0xC0, character, set, index, 0xC0}; }

Bytes fontNumber(uint16_t macFont) {
  Bytes d(10, 0);
  set16(&d, 8, macFont);
  return group(0xD1, 1, d);
}

Bytes fontName(const std::string& name) {
  Bytes d(12, 0);
  pascal(&d, name);
  return group(0xD1, 1, d);
}

Bytes fontSize(uint16_t points) {
  Bytes d(4, 0);
  set16(&d, 2, points);
  return group(0xD1, 2, d);
}

Bytes color(uint8_t red, uint8_t green, uint8_t blue) {
  Bytes d(12, 0);
  d[6] = red;
  d[8] = green;
  d[10] = blue;
  return group(0xD1, 0, d);
}

Bytes alignment(uint8_t code) { return group(0xD0, 6, {0, code}); }

Bytes margins(double leftPoints, double rightPoints) {
  Bytes d(16, 0);
  setFixed(&d, 8, leftPoints);
  setFixed(&d, 12, rightPoints);
  return group(0xD0, 1, d);
}

Bytes lineSpacing(double lines) {
  Bytes d(8, 0);
  setFixed(&d, 4, lines);
  return group(0xD0, 2, d);
}

Bytes tabSet(bool relative, const std::vector<std::pair<uint8_t, double>>& entries) {
  Bytes d = {0xFF, static_cast<uint8_t>(relative ? 1 : 0)};
  for (const auto& [type, points] : entries) {
    d.push_back(type);
    d.resize(d.size() + 4);
    setFixed(&d, d.size() - 4, points);
  }
  d.push_back(0xFF);
  return group(0xD0, 4, d);
}

Bytes tab() { return {0xC1, 0, 0, 0, 0, 0, 0, 0xC1}; }

Bytes indent(uint8_t kind, int16_t points) {
  return {0xC2, kind, static_cast<uint8_t>(uint16_t(points) >> 8), static_cast<uint8_t>(points), 0, 0, 0xC2};
}

Bytes suppress(uint8_t sub, uint16_t id) {
  return {0xCD, sub, static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), 0, 0, 0, 0, 0xCD};
}

Bytes styleOn(uint16_t id, const std::string& name) {
  Bytes d(4, 0);
  put16(&d, id);
  pascal(&d, name);
  return group(0xDB, 1, d);
}
Bytes styleOff() { return group(0xDB, 2, {}); }
Bytes styleCodesEnd() { return group(0xDB, 0, {}); }

Bytes headerFooter(uint8_t sub, uint8_t pageKind, const Bytes& text) {
  Bytes d(14, 0);
  put16(&d, 0);  // n
  d.push_back(pageKind);
  d.resize(d.size() + 4, 0);
  put16(&d, static_cast<uint16_t>(text.size()));
  append(&d, text);
  return group(0xD5, sub, d);
}

Bytes note(uint8_t sub, const Bytes& text) {
  Bytes d(25, 0);
  put16(&d, 0);  // a
  put16(&d, 0);  // b
  append(&d, text);
  return group(0xD6, sub, d);
}

Bytes columns(uint8_t kind, const std::vector<std::pair<uint16_t, double>>& shareAndGutter) {
  Bytes d = {0, kind, static_cast<uint8_t>(shareAndGutter.size())};
  for (const auto& [share, gutter] : shareAndGutter) {
    put16(&d, share);
    d.resize(d.size() + 4);
    setFixed(&d, d.size() - 4, gutter);
  }
  return group(0xD2, 1, d);
}

Bytes date(const Bytes& formatBytes) {
  Bytes d = {0};
  d.push_back(static_cast<uint8_t>(formatBytes.size()));
  append(&d, formatBytes);
  return group(0xD8, 0, d);
}

Bytes box(uint8_t content, uint16_t resourceId, double widthPoints, double heightPoints) {
  // Past the height: 9 bytes, no sub-rectangles, no caption, no text.
  Bytes d(82, 0);
  d[48] = content;
  set16(&d, 50, resourceId);
  setFixed(&d, 60, widthPoints);
  setFixed(&d, 64, heightPoints);
  return group(0xDA, 1, d);
}

Bytes border(uint8_t sub, const Bytes& data) { return group(0xDF, sub, data); }

Bytes tableDefinition(const std::vector<double>& widthsPoints, uint16_t lastRow) {
  Bytes d(4 + 94 + 10 * widthsPoints.size(), 0);
  set16(&d, 4 + 88, lastRow);
  d[4 + 91] = static_cast<uint8_t>(widthsPoints.size());
  for (size_t j = 0; j < widthsPoints.size(); ++j) setFixed(&d, 4 + 94 + 10 * j, widthsPoints[j]);
  return group(0xE2, 1, d);
}

Bytes fixed32(double value) {
  Bytes b;
  put32(&b, static_cast<uint32_t>(std::lround(value * 65536.0)));
  return b;
}

}  // namespace wpmc
