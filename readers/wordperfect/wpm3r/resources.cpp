// The resource area: an image of a Macintosh resource fork from byte 16 of
// the file, in the published resource-file layout, its offsets counted from
// byte 16. The map is read whole; a resource's data is read when asked for.
// Every offset the map gives is checked against the map or the file.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/wpm3r/wpm3r.h"

namespace {

constexpr uint32_t MAP_NAME_LIST = 26;
constexpr uint32_t MAP_TYPE_LIST = 28;  // the type count; the entries follow
constexpr uint32_t TYPE_ENTRY_SIZE = 8;
constexpr uint32_t REFERENCE_SIZE = 12;
constexpr uint16_t NO_NAME = 0xFFFF;
constexpr uint32_t DATA_OFFSET_MASK = 0x00FFFFFF;
constexpr uint32_t LENGTH_WORD = 4;
// A resource fork's offsets are 24-bit: no map is longer.
constexpr uint64_t MAX_MAP = 1u << 24;

const std::vector<uint8_t>& map() { return wpm3Resources.map; }

bool mapHas(uint32_t at, uint32_t n) { return at <= map().size() && n <= map().size() - at; }

// The reference list of a type and its number of entries.
bool findType(OSType type, uint32_t* list, int* count) {
  if (!wpm3Resources.present || !mapHas(MAP_TYPE_LIST, 2)) return false;
  // The count is stored less one: 0xFFFF for an area without resources.
  uint32_t types = (be16(map().data() + MAP_TYPE_LIST) + 1u) & 0xFFFF;
  for (uint32_t k = 0; k < types; ++k) {
    uint32_t at = MAP_TYPE_LIST + 2 + TYPE_ENTRY_SIZE * k;
    if (!mapHas(at, TYPE_ENTRY_SIZE)) return false;
    if (be32(map().data() + at) != type) continue;
    *count = be16(map().data() + at + 4) + 1;
    *list = MAP_TYPE_LIST + be16(map().data() + at + 6);
    return true;
  }
  return false;
}

std::string nameAt(uint16_t offset) {
  if (offset == NO_NAME || !mapHas(MAP_NAME_LIST, 2)) return {};
  uint32_t at = uint32_t{be16(map().data() + MAP_NAME_LIST)} + offset;
  if (!mapHas(at, 1)) return {};
  uint32_t n = map()[at];
  if (!mapHas(at + 1, n)) return {};
  return std::string(map().begin() + at + 1, map().begin() + at + 1 + n);
}

// Entry i (from 0) of a type's reference list.
bool referenceAt(OSType type, uint32_t list, int i, Wpm3ResourceRef* out) {
  uint32_t at = list + REFERENCE_SIZE * static_cast<uint32_t>(i);
  if (!mapHas(at, REFERENCE_SIZE)) return false;
  const uint8_t* e = map().data() + at;
  out->type = type;
  out->id = static_cast<int16_t>(be16(e));
  out->name = nameAt(be16(e + 2));
  out->dataAt = wpm3Resources.dataBase + (be32(e + 4) & DATA_OFFSET_MASK);
  return true;
}

// The first entry of the type that matches.
template <class Match>
bool findReference(OSType type, Match matches, Wpm3ResourceRef* out) {
  uint32_t list = 0;
  int count = 0;
  if (!findType(type, &list, &count)) return false;
  for (int i = 0; i < count; ++i) {
    if (!referenceAt(type, list, i, out)) return false;
    if (matches(*out)) return true;
  }
  return false;
}

}  // namespace

void wpm3ReadResourceArea() {
  Wpm3Resources& r = wpm3Resources;
  r = Wpm3Resources{};
  uint32_t fileSize = wpm.in.fileSize;
  // A document whose text starts right after the prefix has no area.
  if (wpm.in.documentStart < WPM3_RESOURCE_HEADER + WPM3_RESOURCE_HEADER_SIZE) return;
  uint8_t head[WPM3_RESOURCE_HEADER_SIZE];
  if (wpmReadAt(WPM3_RESOURCE_HEADER, head, sizeof head) != sizeof head) rdrThrow(ERR_DAMAGED);
  uint64_t dataBase = uint64_t{be32(head)} + WPM3_RESOURCE_HEADER;
  uint64_t mapAt = uint64_t{be32(head + 4)} + WPM3_RESOURCE_HEADER;
  uint64_t mapLength = be32(head + 12);
  if (mapAt + mapLength > fileSize || dataBase > fileSize || mapLength < MAP_TYPE_LIST + 2 || mapLength > MAX_MAP)
    rdrThrow(ERR_DAMAGED);
  r.map.resize(mapLength);
  if (wpmReadAt(static_cast<uint32_t>(mapAt), r.map.data(), static_cast<int32_t>(mapLength)) !=
      static_cast<int32_t>(mapLength))
    rdrThrow(ERR_DAMAGED);
  r.dataBase = static_cast<uint32_t>(dataBase);
  r.present = true;
}

int16_t wpm3CountResources(OSType type) {
  uint32_t list = 0;
  int count = 0;
  return findType(type, &list, &count) ? static_cast<int16_t>(count) : int16_t{0};
}

bool wpm3ResourceByIndex(OSType type, int index, Wpm3ResourceRef* out) {
  uint32_t list = 0;
  int count = 0;
  if (!findType(type, &list, &count) || index < 1 || index > count) return false;
  return referenceAt(type, list, index - 1, out);
}

bool wpm3ResourceById(OSType type, int16_t id, Wpm3ResourceRef* out) {
  return findReference(
      type, [id](const Wpm3ResourceRef& r) { return r.id == id; }, out);
}

bool wpm3ResourceByName(OSType type, const std::string& name, Wpm3ResourceRef* out) {
  return findReference(
      type, [&name](const Wpm3ResourceRef& r) { return r.name == name; }, out);
}

uint32_t wpm3ResourceLength(const Wpm3ResourceRef& ref) {
  uint8_t raw[LENGTH_WORD];
  if (wpmReadAt(ref.dataAt, raw, LENGTH_WORD) != LENGTH_WORD) return 0;
  uint32_t length = be32(raw);
  uint64_t end = uint64_t{ref.dataAt} + LENGTH_WORD + length;
  return end <= wpm.in.fileSize ? length : 0;
}

bool wpm3LoadResource(const Wpm3ResourceRef& ref, Wpm3Resource* out) {
  uint32_t length = wpm3ResourceLength(ref);
  if (length == 0 || length > WPM3_MAX_LOADED) return false;
  out->ref = ref;
  out->data.resize(length);
  return wpmReadAt(ref.dataAt + LENGTH_WORD, out->data.data(), static_cast<int32_t>(length)) ==
         static_cast<int32_t>(length);
}
