// Open and close: the prefix header, the prefix's index and the packets it
// points to, the lists the document pass looks things up in, and the start
// of the document. Each packet's data is read into memory (as far as the
// file holds it), so a handler's offsets and counts stay inside its packet.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/emit.h"
#include "platform/bytes/cursor.h"
#include "readers/wordperfect/common/wp_prefix.h"
#include "readers/wordperfect/common/wp_units.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

Wpf6State wpf6;

namespace {

constexpr int WPF6_INDEX_ENTRY_SIZE = 14;

struct PacketEntry {
  uint8_t flags;
  uint8_t type;
  uint32_t size;
  uint32_t offset;
  int16_t id;
};

// The packet's data as far as the file holds it, at most
// WPF6_MAX_PACKET_READ bytes.
std::vector<uint8_t> readPacket(const PacketEntry& e) {
  std::vector<uint8_t> bytes;
  uint32_t fileSize = wpf6.in.fileSize;
  if (e.offset >= fileSize) return bytes;
  uint32_t n = std::min<uint32_t>({e.size, fileSize - e.offset, static_cast<uint32_t>(WPF6_MAX_PACKET_READ)});
  bytes.resize(n);
  wpf6Seek(wpf6.in.file, e.offset);
  wpf6ReadBytes(bytes.data(), static_cast<int32_t>(n));
  return bytes;
}

Wpf6PacketRef packetRef(const PacketEntry& e) {
  uint32_t fileSize = wpf6.in.fileSize;
  uint32_t offset = std::min(e.offset, fileSize);
  uint32_t size = std::min(e.size, fileSize - offset);
  return {static_cast<int32_t>(offset), e.id, static_cast<int32_t>(size)};
}

void boxStylePacket(ByteCursor c, int16_t id) {
  Wpf6BoxStyle box = {id, 0, 0, 0};
  uint16_t n = c.u16le();
  if (n > 3) {
    c.skip(6);
    box.borderId = c.s16le();
    if (n > 4) c.u16le();
    int32_t rest = 2 * static_cast<int32_t>(n) - 10;
    if (rest > 0) c.skip(static_cast<size_t>(rest));
    c.skip(2);
    c.skip(c.u16le());
    c.skip(c.u16le());
    c.skip(13);
    box.width = wpUnitsToTwips(c.s16le());
    c.skip(1);
    box.height = wpUnitsToTwips(c.s16le());
  }
  wpf6ListAppend(&wpf6.boxStyles, &box, sizeof box);
}

void linePacket(ByteCursor c, int16_t id) {
  c.skip(8);
  int16_t n = c.s16le();
  if (n > 0) c.skip(static_cast<size_t>(n));
  c.skip(5);
  uint8_t count = c.u8();
  c.skip(2);
  uint8_t flag = c.u8();
  uint16_t width = c.u16le();
  c.skip(6);
  uint8_t pattern = flag ? c.u8() : 0;
  int32_t lineClass;
  if (count > 1)
    lineClass = 2;
  else if (pattern > 2 || n == -2 || n == -3)
    lineClass = 3;
  else if (width > 75)
    lineClass = 6;
  else if (width > 16)
    lineClass = 5;
  else if (width > 5)
    lineClass = 1;
  else if (width > 0)
    lineClass = 7;
  else
    lineClass = 0;
  Wpf6LineEntry entry = {id, lineClass};
  wpf6ListAppend(&wpf6.lines, &entry, sizeof entry);
}

void fillPacket(ByteCursor c, int16_t id) {
  c.skip(4);
  uint16_t n = c.u16le();
  c.skip(static_cast<size_t>(n) + 6);
  Wpf6FillEntry entry = {id, c.u8()};
  wpf6ListAppend(&wpf6.fills, &entry, sizeof entry);
}

// Slots are top, left, bottom, right: the flag bits 4, 1, 8, 2.
int slotOfBit(int bit) {
  switch (bit) {
    case 4: return 0;
    case 1: return 1;
    case 8: return 2;
    default: return 3;
  }
}

void borderPacket(ByteCursor c, int16_t id) {
  uint16_t n = c.u16le();
  int16_t children[7] = {};
  int kept = 0;
  for (uint32_t i = 0; i < n && c.ok(); ++i) {
    int16_t child = c.s16le();
    if (kept < 7) children[kept++] = child;
  }
  c.skip(2);
  c.skip(c.u16le());
  c.skip(2);
  uint8_t flags = c.u8();
  Wpf6BorderEntry entry = {id, {0, 0, 0, 0}};
  int next = 0;
  for (int bit : {1, 2, 4, 8})
    if ((flags & bit) && next < kept) entry.slots[slotOfBit(bit)] = children[next++];
  wpf6ListAppend(&wpf6.borders, &entry, sizeof entry);
}

void handlePacket(const PacketEntry& e) {
  switch (e.type) {
    case WP6_PACKET_SUBDOCUMENT: {
      Wpf6PacketRef ref = packetRef(e);
      wpf6ListAppend(&wpf6.subDocuments, &ref, sizeof ref);
      return;
    }
    case WP6_PACKET_GRAPHIC_DATA: {
      Wpf6PacketRef ref = packetRef(e);
      wpf6ListAppend(&wpf6.graphics, &ref, sizeof ref);
      return;
    }
    case WP6_PACKET_INITIAL_FONT:
    case WP6_PACKET_STYLE:
    case WP6_PACKET_BOX_STYLE:
    case WP6_PACKET_LINE:
    case WP6_PACKET_FILL:
    case WP6_PACKET_BORDER:
    case WP6_PACKET_FONT: break;
    case WP6_PACKET_GRAPHIC_REF:
      if ((e.flags & WP6_INDEX_IN_USE) == 0) return;
      break;
    default: return;
  }
  std::vector<uint8_t> bytes = readPacket(e);
  ByteCursor c(bytes.data(), bytes.size());
  switch (e.type) {
    case WP6_PACKET_INITIAL_FONT:
      c.skip(2);
      wpf6.initialFontId = c.s16le();
      break;
    case WP6_PACKET_STYLE: wpf6StylePacket(bytes.data(), static_cast<int32_t>(bytes.size()), e.id); break;
    case WP6_PACKET_GRAPHIC_REF: {
      c.skip(2);
      Wpf6GraphicRef ref = {e.id, c.u16le()};
      wpf6ListAppend(&wpf6.graphicRefs, &ref, sizeof ref);
      break;
    }
    case WP6_PACKET_BOX_STYLE: boxStylePacket(c, e.id); break;
    case WP6_PACKET_LINE: linePacket(c, e.id); break;
    case WP6_PACKET_FILL: fillPacket(c, e.id); break;
    case WP6_PACKET_BORDER: borderPacket(c, e.id); break;
    case WP6_PACKET_FONT: wpf6FontPacket(bytes.data(), static_cast<int32_t>(bytes.size()), e.id); break;
    default: break;
  }
}

void readIndex(uint32_t indexPos) {
  uint8_t head[WPF6_INDEX_ENTRY_SIZE];
  wpf6Seek(wpf6.in.file, indexPos);
  wpf6ReadBytes(head, sizeof head);
  uint16_t count = le16(head + 2);
  for (uint32_t i = 1; i < count; ++i) {
    uint32_t at = indexPos + WPF6_INDEX_ENTRY_SIZE * i;
    if (at + WPF6_INDEX_ENTRY_SIZE > wpf6.in.fileSize) break;
    uint8_t raw[WPF6_INDEX_ENTRY_SIZE];
    wpf6Seek(wpf6.in.file, at);
    wpf6ReadBytes(raw, sizeof raw);
    ByteCursor c(raw, sizeof raw);
    PacketEntry e;
    e.flags = c.u8();
    e.type = c.u8();
    c.skip(4);
    e.size = c.u32le();
    e.offset = c.u32le();
    e.id = static_cast<int16_t>(i);
    handlePacket(e);
  }
}

// Border entries take line classes for their line ids; graphic data take
// the ids of the references to them; box styles become boxes.
void crossReference() {
  if (wpf6.borders.count > 0) {
    Wpf6BorderEntry* b = wpf6ListLock<Wpf6BorderEntry>(wpf6.borders);
    for (int i = 0; i < wpf6.borders.count; ++i)
      for (int16_t& slot : b[i].slots) {
        if (slot == 0) continue;
        // A line id the prefix does not define is a single line, as a
        // border id it does not define is.
        Wpf6LineEntry line = {0, 1};
        wpf6ListFindId(wpf6.lines, slot, &line);
        slot = static_cast<int16_t>(line.lineClass);
      }
    wpf6ListUnlock(wpf6.borders);
  }
  if (wpf6.graphics.count > 0) {
    Wpf6PacketRef* g = wpf6ListLock<Wpf6PacketRef>(wpf6.graphics);
    for (int i = 0; i < wpf6.graphics.count; ++i) {
      Wpf6GraphicRef ref;
      auto refersToIt = [&](const Wpf6GraphicRef& r) { return r.dataId == g[i].id; };
      if (wpf6ListFind(wpf6.graphicRefs, refersToIt, &ref) >= 0) g[i].id = ref.id;
    }
    wpf6ListUnlock(wpf6.graphics);
  }
  wpf6ListFree(&wpf6.graphicRefs);
  for (int i = 0; i < wpf6.boxStyles.count; ++i) {
    Wpf6BoxStyle style;
    {
      const Wpf6BoxStyle* s = wpf6ListLock<Wpf6BoxStyle>(wpf6.boxStyles);
      style = s[i];
      wpf6ListUnlock(wpf6.boxStyles);
    }
    Wpf6BoxEntry box = {style.id, {0, 0, 0, 0}, style.height, style.width};
    Wpf6BorderEntry border;
    if (wpf6ListFindId(wpf6.borders, style.borderId, &border))
      for (int j = 0; j < 4; ++j) box.classes[j] = static_cast<uint8_t>(border.slots[j]);
    wpf6ListAppend(&wpf6.boxes, &box, sizeof box);
  }
  wpf6ListFree(&wpf6.boxStyles);
}

Wpf6List* const allLists[] = {
    &wpf6.subDocuments, &wpf6.graphics,   &wpf6.graphicRefs, &wpf6.boxStyles,       &wpf6.boxes,
    &wpf6.borders,      &wpf6.lines,      &wpf6.fills,       &wpf6.fontDescriptors, &wpf6.fontNames,
    &wpf6.styles,       &wpf6.charStyles, &wpf6.dateFormats,
};

void freeLists() {
  if (wpf6.styles.block != 0) {
    Wpf6StyleEntry* s = wpf6ListLock<Wpf6StyleEntry>(wpf6.styles);
    for (int i = 0; i < wpf6.styles.count; ++i) {
      memFree(s[i].codes);
      s[i].codes = 0;
    }
    wpf6ListUnlock(wpf6.styles);
  }
  for (Wpf6List* list : allLists) wpf6ListFree(list);
}

}  // namespace

int16_t wpf6Open(SizedHandle file, void* /*pointer*/, int16_t flag) {
  freeLists();
  wpf6 = Wpf6State{};
  wpf6.in.file = file;
  if (flag == 1) {
    ResultCode r = fileOpen(file, FILE_OPEN_READ);
    if (r != 0) rdrThrow(r);
  }
  int32_t size = fileSize(file);
  if (size < 0) rdrThrow(ERR_IO);
  wpf6.in.fileSize = static_cast<uint32_t>(size);
  wpf6.subBudget = WPF6_SUBDOC_BUDGET_FACTOR * size + WPF6_SUBDOC_BUDGET_BASE;

  uint8_t raw[WP_PREFIX_SIZE] = {};
  wpf6Seek(file, 0);
  int16_t got = fileRead(file, raw, WP_PREFIX_SIZE);
  wpf6CheckFile(file);
  wpf6.in.index = static_cast<int16_t>(wpf6.in.fill + 1);
  WpPrefix prefix;
  // Only a document of this format is read; anything else is refused
  // before a record is written.
  if (got != WP_PREFIX_SIZE || !wpParsePrefix(raw, false, &prefix) || !wpPrefixMatches(prefix, WPF6_IDENTITY))
    rdrThrow(ERR_DAMAGED);
  if (prefix.encryption != 0) rdrThrow(ERR_FILE_LOCKED);
  // A file cut short of its document area has lost all of its text: it is
  // damaged, never an empty document. An area that starts at the very end
  // is an empty one.
  if (prefix.documentStart > wpf6.in.fileSize) rdrThrow(ERR_DAMAGED);
  wpf6.in.documentStart = prefix.documentStart;
  uint32_t indexPos = prefix.indexOffset < 16 ? 16 : prefix.indexOffset;

  for (Wpf6List* list : allLists) wpf6ListInit(list);
  wpf6ResetProps();

  readIndex(indexPos);

  // The record file starts with the document group; fonts, page and styles
  // come first inside it.
  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  wpf6BuildFonts();
  recEmitPageSetup(&wpf6.page);
  crossReference();
  if (wpf6.styles.count > 0) wpf6EmitStyles();

  wpf6Seek(file, wpf6.in.documentStart);
  wpf6ResetProps();
  recEmitParaProps(&wpf6.basePara);
  recEmitCharProps(&wpf6.baseChar);
  return 0;
}

int16_t wpf6Close(int16_t flag) {
  ResultCode r = 0;
  if (flag == 1 && wpf6.in.file != 0) r = fileClose(wpf6.in.file);
  freeLists();
  wpf6 = Wpf6State{};
  if (r != 0) rdrThrow(r);
  return 0;
}

Wpf6PacketRef wpf6FindSubDocument(int16_t id) {
  Wpf6PacketRef found = {0, 0, 0};
  wpf6ListFindId(wpf6.subDocuments, id, &found);
  return found;
}

bool wpf6FindGraphic(int16_t id, Wpf6PacketRef* out) { return wpf6ListFindId(wpf6.graphics, id, out); }

bool wpf6HasFill(int16_t id) {
  Wpf6FillEntry fill;
  return wpf6ListFindId(wpf6.fills, id, &fill);
}

int16_t wpf6FillValue(int16_t id) {
  Wpf6FillEntry fill = {0, 0};
  return wpf6ListFindId(wpf6.fills, id, &fill) ? fill.value : int16_t{0};
}

int16_t wpf6LineClass(int16_t id) {
  Wpf6LineEntry line = {0, 0};
  return wpf6ListFindId(wpf6.lines, id, &line) ? static_cast<int16_t>(line.lineClass) : int16_t{0};
}

void wpf6BorderClasses(int16_t id, BorderBlock* out) {
  std::memset(out, 0, sizeof *out);
  if (id == 0) return;
  // A border the prefix does not define is a single line all round.
  std::memset(out->kinds, 1, sizeof out->kinds);
  Wpf6BorderEntry border;
  if (!wpf6ListFindId(wpf6.borders, id, &border)) return;
  for (int j = 0; j < 4; ++j) out->kinds[j] = static_cast<uint8_t>(border.slots[j]);
}

bool wpf6FindBox(int16_t id, Wpf6BoxEntry* out) { return wpf6ListFindId(wpf6.boxes, id, out); }

int16_t wpf6FindStyle(int16_t id) {
  auto matches = [id](const Wpf6StyleEntry& s) { return s.id == id; };
  return static_cast<int16_t>(wpf6ListFind<Wpf6StyleEntry>(wpf6.styles, matches));
}

bool wpf6IsCharStyle(int16_t id) {
  int16_t index = wpf6FindStyle(id);
  return index >= 0 && wpf6StyleKind(index) == 1;
}
