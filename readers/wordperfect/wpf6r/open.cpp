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
    case 0x08: {
      Wpf6PacketRef ref = packetRef(e);
      wpf6ListAppend(&wpf6.subDocuments, &ref, sizeof ref);
      return;
    }
    case 0x6F: {
      Wpf6PacketRef ref = packetRef(e);
      wpf6ListAppend(&wpf6.graphics, &ref, sizeof ref);
      return;
    }
    case 0x25:
    case 0x30:
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x55: break;
    case 0x40:
      if ((e.flags & 1) == 0) return;
      break;
    default: return;
  }
  std::vector<uint8_t> bytes = readPacket(e);
  ByteCursor c(bytes.data(), bytes.size());
  switch (e.type) {
    case 0x25:
      c.skip(2);
      wpf6.initialFontId = c.s16le();
      break;
    case 0x30: wpf6StylePacket(bytes.data(), static_cast<int32_t>(bytes.size()), e.id); break;
    case 0x40: {
      c.skip(2);
      Wpf6GraphicRef ref = {e.id, c.u16le()};
      wpf6ListAppend(&wpf6.graphicRefs, &ref, sizeof ref);
      break;
    }
    case 0x41: boxStylePacket(c, e.id); break;
    case 0x42: linePacket(c, e.id); break;
    case 0x43: fillPacket(c, e.id); break;
    case 0x44: borderPacket(c, e.id); break;
    case 0x55: wpf6FontPacket(bytes.data(), static_cast<int32_t>(bytes.size()), e.id); break;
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
    for (int i = 0; i < wpf6.borders.count; ++i) {
      for (int16_t& slot : b[i].slots) {
        if (slot == 0) continue;
        // A line id the prefix does not define is a single line, as a
        // border id it does not define is.
        int16_t lineClass = 1;
        const Wpf6LineEntry* l = wpf6ListLock<Wpf6LineEntry>(wpf6.lines);
        for (int k = 0; k < wpf6.lines.count; ++k)
          if (l[k].id == slot) {
            lineClass = static_cast<int16_t>(l[k].lineClass);
            break;
          }
        wpf6ListUnlock(wpf6.lines);
        slot = lineClass;
      }
    }
    wpf6ListUnlock(wpf6.borders);
  }
  if (wpf6.graphics.count > 0 && wpf6.graphicRefs.count > 0) {
    Wpf6PacketRef* g = wpf6ListLock<Wpf6PacketRef>(wpf6.graphics);
    const Wpf6GraphicRef* r = wpf6ListLock<Wpf6GraphicRef>(wpf6.graphicRefs);
    for (int i = 0; i < wpf6.graphics.count; ++i)
      for (int k = 0; k < wpf6.graphicRefs.count; ++k)
        if (r[k].dataId == g[i].id) {
          g[i].id = r[k].id;
          break;
        }
    wpf6ListUnlock(wpf6.graphicRefs);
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
    const Wpf6BorderEntry* b = wpf6ListLock<Wpf6BorderEntry>(wpf6.borders);
    for (int k = 0; k < wpf6.borders.count; ++k)
      if (b[k].id == style.borderId) {
        for (int j = 0; j < 4; ++j) box.classes[j] = static_cast<uint8_t>(b[k].slots[j]);
        break;
      }
    wpf6ListUnlock(wpf6.borders);
    wpf6ListAppend(&wpf6.boxes, &box, sizeof box);
  }
  wpf6ListFree(&wpf6.boxStyles);
}

void setDefaults() {
  wpf6.underlineBit = 4;
  wpf6.defaultAlign = 1;
  wpf6.defaultFont = 0;
  wpf6.defaultSize = 240;
  wpf6.leftMargin = wpf6.rightMargin = 1440;
  wpf6.leftAdjust = wpf6.rightAdjust = 0;
  wpf6.page = {12240, 15840, 1440, 1440, 1440, 1440, 0, 0};
  wpf6.tabTable.count = WPF6_TAB_TABLE_SIZE;
  for (int i = 0; i < WPF6_TAB_TABLE_SIZE; ++i) {
    wpf6.tabTable.positions[i] = static_cast<int16_t>(720 * i);
    wpf6.tabTable.kinds[i] = 1;
    wpf6.tabTable.leaders[i] = 0;
  }
}

Wpf6List* const allLists[] = {
    &wpf6.subDocuments, &wpf6.graphics, &wpf6.graphicRefs, &wpf6.boxStyles, &wpf6.boxes,
    &wpf6.borders,      &wpf6.lines,    &wpf6.fills,       &wpf6.fontDescriptors,
    &wpf6.fontNames,    &wpf6.styles,   &wpf6.charStyles,  &wpf6.dateFormats,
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
  wpf6.in.documentStart = prefix.documentStart;
  uint32_t indexPos = prefix.indexOffset < 16 ? 16 : prefix.indexOffset;

  setDefaults();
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
  if (wpf6.subDocuments.count == 0) return found;
  const Wpf6PacketRef* d = wpf6ListLock<Wpf6PacketRef>(wpf6.subDocuments);
  for (int i = 0; i < wpf6.subDocuments.count; ++i)
    if (d[i].id == id) {
      found = d[i];
      break;
    }
  wpf6ListUnlock(wpf6.subDocuments);
  return found;
}

bool wpf6FindGraphic(int16_t id, Wpf6PacketRef* out) {
  bool found = false;
  if (wpf6.graphics.count == 0) return false;
  const Wpf6PacketRef* d = wpf6ListLock<Wpf6PacketRef>(wpf6.graphics);
  for (int i = 0; i < wpf6.graphics.count; ++i)
    if (d[i].id == id) {
      *out = d[i];
      found = true;
      break;
    }
  wpf6ListUnlock(wpf6.graphics);
  return found;
}

bool wpf6HasFill(int16_t id) {
  bool found = false;
  if (wpf6.fills.count == 0) return false;
  const Wpf6FillEntry* f = wpf6ListLock<Wpf6FillEntry>(wpf6.fills);
  for (int i = 0; i < wpf6.fills.count && !found; ++i) found = f[i].id == id;
  wpf6ListUnlock(wpf6.fills);
  return found;
}

int16_t wpf6FillValue(int16_t id) {
  int16_t value = 0;
  if (wpf6.fills.count == 0) return 0;
  const Wpf6FillEntry* f = wpf6ListLock<Wpf6FillEntry>(wpf6.fills);
  for (int i = 0; i < wpf6.fills.count; ++i)
    if (f[i].id == id) {
      value = f[i].value;
      break;
    }
  wpf6ListUnlock(wpf6.fills);
  return value;
}

int16_t wpf6LineClass(int16_t id) {
  int16_t value = 0;
  if (wpf6.lines.count == 0) return 0;
  const Wpf6LineEntry* l = wpf6ListLock<Wpf6LineEntry>(wpf6.lines);
  for (int i = 0; i < wpf6.lines.count; ++i)
    if (l[i].id == id) {
      value = static_cast<int16_t>(l[i].lineClass);
      break;
    }
  wpf6ListUnlock(wpf6.lines);
  return value;
}

void wpf6BorderClasses(int16_t id, BorderBlock* out) {
  std::memset(out, 0, sizeof *out);
  if (id == 0) return;
  std::memset(out->kinds, 1, sizeof out->kinds);
  if (wpf6.borders.count == 0) return;
  const Wpf6BorderEntry* b = wpf6ListLock<Wpf6BorderEntry>(wpf6.borders);
  for (int i = 0; i < wpf6.borders.count; ++i)
    if (b[i].id == id) {
      for (int j = 0; j < 4; ++j) out->kinds[j] = static_cast<uint8_t>(b[i].slots[j]);
      break;
    }
  wpf6ListUnlock(wpf6.borders);
}

bool wpf6FindBox(int16_t id, Wpf6BoxEntry* out) {
  bool found = false;
  if (wpf6.boxes.count == 0) return false;
  const Wpf6BoxEntry* b = wpf6ListLock<Wpf6BoxEntry>(wpf6.boxes);
  for (int i = 0; i < wpf6.boxes.count; ++i)
    if (b[i].id == id) {
      *out = b[i];
      found = true;
      break;
    }
  wpf6ListUnlock(wpf6.boxes);
  return found;
}

int16_t wpf6FindStyle(int16_t id) {
  int16_t index = -1;
  if (wpf6.styles.count == 0) return -1;
  const Wpf6StyleEntry* s = wpf6ListLock<Wpf6StyleEntry>(wpf6.styles);
  for (int i = 0; i < wpf6.styles.count; ++i)
    if (s[i].id == id) {
      index = static_cast<int16_t>(i);
      break;
    }
  wpf6ListUnlock(wpf6.styles);
  return index;
}

bool wpf6IsCharStyle(int16_t id) {
  int16_t index = wpf6FindStyle(id);
  return index >= 0 && wpf6StyleKind(index) == 1;
}
