// Open and close: the prefix header, the chain of index blocks and the
// packets they point to (fonts, graphics, the initial size, initial codes
// and styles), and the start of the document.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

Wpf5State wpf5;

namespace {

// Index blocks: a flag word (0xFFFB in a valid block), a word that ends the
// walk when 0, the offset of the next block, and four packet entries of a
// type word, a length and an offset.
constexpr uint32_t FIRST_INDEX_BLOCK = 16;
constexpr int INDEX_BLOCK_SIZE = 50;
constexpr uint16_t INDEX_BLOCK_VALID = 0xFFFB;
constexpr int INDEX_BLOCK_IN_USE = 4;
constexpr int INDEX_BLOCK_NEXT = 6;
constexpr int INDEX_ENTRIES = 4;
constexpr int INDEX_FIRST_ENTRY = 10;
constexpr int INDEX_ENTRY_SIZE = 10;

enum : uint16_t {
  PACKET_INITIAL_CODES = 3,
  PACKET_FONT_POOL = 7,
  PACKET_GRAPHICS = 8,
  PACKET_PRINTER_DEFAULTS = 12,  // the initial font size at 87
  PACKET_STYLE_FIRST = 256,
  PACKET_STYLE_LAST = 511,
};

constexpr int32_t INITIAL_SIZE_AT = 87;
constexpr uint16_t SMALLEST_INITIAL_SIZE = 200;  // 1/3600 inch; below it the default stays
// Graphic sizes the reader keeps, as many as one read takes.
constexpr int32_t WPF5_MAX_GRAPHICS = WPF5_MAX_READ / 4;

void freeAll() {
  memFree(wpf5.fontPool);
  memFree(wpf5.fontHashes);
  memFree(wpf5.graphicSizes);
  wpf5.fontPool = wpf5.fontHashes = wpf5.graphicSizes = 0;
  wpf5FreeStyles();
  wpf5FreeCharStyleStack();
}

// How much of a packet the file holds.
uint32_t heldOf(uint32_t offset, uint32_t length) {
  uint32_t size = wpf5.in.fileSize;
  return offset < size ? std::min(length, size - offset) : 0;
}

void fontPoolPacket(uint32_t offset, uint32_t length) {
  uint32_t held = heldOf(offset, length);
  if (held == 0) return;
  if (held > static_cast<uint32_t>(WPF5_MAX_READ)) rdrThrow(ERR_NO_MEMORY);
  // One byte more, a NUL that ends the last name.
  SizedHandle pool = memAlloc(static_cast<int32_t>(held) + 1);
  wpf5CheckAlloc(pool);
  memFree(wpf5.fontPool);
  wpf5.fontPool = pool;
  MemLock lock(pool);
  auto* bytes = lock.as<uint8_t>();
  std::memset(bytes, 0, held + 1);
  wpf5ReadAt(offset, bytes, static_cast<int32_t>(held));
}

void graphicsPacket(uint32_t offset, uint32_t length) {
  memFree(wpf5.graphicSizes);
  wpf5.graphicSizes = 0;
  wpf5.graphicCount = 0;
  if (length == 0) return;
  uint8_t word[2];
  if (wpf5ReadAt(offset, word, sizeof word) < 2) return;
  uint16_t n = le16(word);
  wpf5.graphicStart = offset + 2 + 4 * static_cast<uint32_t>(n);
  // The sizes the packet and the file hold.
  int32_t count = std::min<int32_t>({n, static_cast<int32_t>((length - 2) / 4), WPF5_MAX_GRAPHICS});
  if (length < 2 || count <= 0) return;
  // Kept as the file has them: a block's payload is only 2-byte aligned.
  SizedHandle sizes = memAlloc(count * 4);
  wpf5CheckAlloc(sizes);
  wpf5.graphicSizes = sizes;
  MemLock lock(sizes);
  int32_t got = wpf5ReadAt(offset + 2, lock.get(), count * 4);
  wpf5.graphicCount = static_cast<int16_t>(got / 4);
}

void printerDefaultsPacket(uint32_t offset, uint32_t length) {
  uint32_t held = heldOf(offset, length);
  if (held > static_cast<uint32_t>(WPF5_MAX_READ)) rdrThrow(ERR_NO_MEMORY);
  OwnedBlock packet(memAlloc(static_cast<int32_t>(held)));
  wpf5CheckAlloc(packet.get());
  MemLock lock(packet.get());
  auto* bytes = lock.as<uint8_t>();
  int32_t got = wpf5ReadAt(offset, bytes, static_cast<int32_t>(held));
  // The size is there only in a packet that reaches it.
  if (got < INITIAL_SIZE_AT + 2) return;
  uint16_t size = le16(bytes + INITIAL_SIZE_AT);
  wpf5.defaultSize = size < SMALLEST_INITIAL_SIZE ? WPF5_DEFAULT_SIZE : static_cast<int16_t>(size * 2 / 5);
}

void handlePacket(uint16_t type, uint32_t length, uint32_t offset) {
  switch (type) {
    case PACKET_INITIAL_CODES:
      wpf5.initialCodesSeen = true;
      wpf5.initialCodesAt = offset;
      wpf5.initialCodesLength = length;
      return;
    case PACKET_FONT_POOL: fontPoolPacket(offset, length); return;
    case PACKET_GRAPHICS: graphicsPacket(offset, length); return;
    case PACKET_PRINTER_DEFAULTS: printerDefaultsPacket(offset, length); return;
    default:
      if (type >= PACKET_STYLE_FIRST && type <= PACKET_STYLE_LAST) wpf5AddStyle(offset, length);
      return;
  }
}

void walkIndex(uint32_t first) {
  uint32_t at = first;
  for (;;) {
    uint8_t block[INDEX_BLOCK_SIZE];
    if (wpf5ReadAt(at, block, sizeof block) < INDEX_BLOCK_SIZE) return;
    uint16_t flag = le16(block);
    if (flag == 0 || (flag == INDEX_BLOCK_VALID && le16(block + INDEX_BLOCK_IN_USE) == 0)) return;
    for (int i = 0; i < INDEX_ENTRIES; ++i) {
      const uint8_t* entry = block + INDEX_FIRST_ENTRY + INDEX_ENTRY_SIZE * static_cast<size_t>(i);
      handlePacket(le16(entry), le32(entry + 2), le32(entry + 6));
    }
    // The blocks of a prefix follow one another through the file: a block
    // that leads back to itself or before it would make the walk go round.
    uint32_t next = le32(block + INDEX_BLOCK_NEXT);
    if (next == 0 || next <= at) return;
    at = next;
  }
}

}  // namespace

void wpf5ResetState() {
  wpf5InitProps(&wpf5.work);
  wpf5InitProps(&wpf5.base);
  wpf5.underlineBit = ATTR_UNDERLINE;
  wpf5.paraStyle = -1;
  wpf5.styleApplied = wpf5.styleInForce = false;
  wpf5.pageChanged = wpf5.paraChanged = wpf5.charChanged = false;
  wpf5.absLeft = wpf5.absRight = WPF5_DEFAULT_MARGIN;
  wpf5.restoreFirst = 0;
}

void wpf5ReadPrefix(uint32_t firstBlock) {
  memFree(wpf5.fontPool);
  memFree(wpf5.fontHashes);
  memFree(wpf5.graphicSizes);
  wpf5.fontPool = wpf5.fontHashes = wpf5.graphicSizes = 0;
  wpf5.fontCount = wpf5.graphicCount = 0;
  walkIndex(firstBlock);
  wpf5EmitFonts();
  if (wpf5.initialCodesSeen)
    wpf5InitialCodes(wpf5.initialCodesAt,
                     wpf5.initialCodesAt + std::min(wpf5.initialCodesLength, UINT32_MAX - wpf5.initialCodesAt));
  wpf5EmitStyles();
}

int16_t wpf5Open(SizedHandle file, void* /*pointer*/, int16_t flag) {
  freeAll();
  wpf5 = Wpf5State{};
  wpf5.in.file = file;
  if (flag == 1) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  int32_t size = fileSize(file);
  if (size < 0) rdrThrow(ERR_IO);
  wpf5.in.fileSize = static_cast<uint32_t>(size);
  wpf5InitProps(&wpf5.work);
  wpf5InitProps(&wpf5.base);

  uint8_t head[WP_PREFIX_SIZE];
  WpPrefix prefix;
  // Only a document of this format is read; anything else is refused
  // before a record is written.
  if (wpf5ReadAt(0, head, sizeof head) != WP_PREFIX_SIZE || !wpParsePrefix(head, false, &prefix) ||
      !wpPrefixMatches(prefix, WPF5_IDENTITY))
    rdrThrow(ERR_DAMAGED);
  if (prefix.encryption != 0) rdrThrow(ERR_FILE_LOCKED);
  // A document area that starts past the end: the file was cut in its
  // prefix.
  if (prefix.documentStart > wpf5.in.fileSize) rdrThrow(ERR_DAMAGED);

  wpf5ResetState();
  wpf5.styles = memAlloc(0);
  wpf5CheckAlloc(wpf5.styles);
  wpf5NewCharStyleStack();
  wpf5.in.documentStart = prefix.documentStart;
  wpf5ReadPrefix(FIRST_INDEX_BLOCK);

  wpf5Seek(wpf5.in.documentStart);
  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  wpf5ResetState();
  recEmitParaProps(&wpf5.base.para);
  recEmitCharProps(&wpf5.base.chars);
  wpf5.pageChanged = true;
  return 0;
}

int16_t wpf5Close(int16_t flag) {
  ResultCode r = 0;
  if (flag == 1 && wpf5.in.file != 0) r = fileClose(wpf5.in.file);
  freeAll();
  wpf5 = Wpf5State{};
  if (r != 0) rdrThrow(r);
  return 0;
}
