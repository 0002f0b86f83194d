// Boxes (group 0xDA). A figure box whose graphic the prefix's graphics
// packet holds becomes a picture group with the graphic's bytes behind a
// WPG header; any other box becomes a bracketed notice in the text.
#include <algorithm>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

namespace {

// Box group: the content kind at 48 (0x80 to 0x8E a graphic), the caption
// text from 49; the size at 4 (width) and 6 (height).
constexpr int32_t BOX_CONTENT = 48;
constexpr int32_t BOX_TEXT = 49;
constexpr int32_t BOX_WIDTH = 4;
constexpr int32_t BOX_HEIGHT = 6;
constexpr uint8_t BOX_GRAPHIC_FIRST = 0x80;
constexpr uint8_t BOX_GRAPHIC_LAST = 0x8E;

// The picture kind of a WordPerfect graphic.
constexpr int16_t WPF5_PICTURE_WPG = 2;
constexpr int32_t GRAPHIC_PIECE = 512;

// What goes before a graphic's bytes: the prefix of a WPG 1.0 file.
constexpr uint8_t WPG_HEADER[16] = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x16, 1, 0, 0, 0, 0, 0};

void emitNotice(const char* text) {
  for (const char* c = text; *c != 0; ++c) recEmitChar(static_cast<uint8_t>(*c));
}

void unableToTranslate(const Wpf5Group& g) {
  wpf5ClosePara();
  std::string caption;
  for (int32_t i = BOX_TEXT; i < g.n && g.byteAt(i) != 0; ++i) caption += static_cast<char>(g.byteAt(i));
  if (caption.empty()) return;
  wpf5OpenPara();
  emitNotice("[--- Unable To Translate *");
  emitNotice(caption.c_str());
  emitNotice("* ---]\r");
  wpf5ClosePara();
}

}  // namespace

void wpf5Box() {
  Wpf5Group g;
  wpf5ReadGroup(WP5_BOX_GROUP, &g);
  if (wpf5.nextGraphic >= wpf5.graphicCount) {
    wpf5OpenPara();
    emitNotice("[--- Unable To Translate Graphic ---]\r");
    wpf5ClosePara();
    return;
  }
  uint8_t content = g.byteAt(BOX_CONTENT);
  if (content < BOX_GRAPHIC_FIRST || content > BOX_GRAPHIC_LAST) {
    unableToTranslate(g);
    return;
  }
  wpf5OpenPara();
  recEmit(EMIT_ALIGN, wpf5.work.para.alignment);
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  Rect16 frame = {0, 0, g.twipsAt(BOX_HEIGHT), g.twipsAt(BOX_WIDTH)};
  recEmitPictureFrame(WPF5_PICTURE_WPG, &frame, wpf5.figureBorder);
  wpf5EmitGraphic(wpf5.nextGraphic++);
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
}

void wpf5EmitGraphic(int16_t index) {
  if (index < 0 || index >= wpf5.graphicCount) return;
  uint64_t start = wpf5.graphicStart;
  uint32_t size = 0;
  {
    MemLock lock(wpf5.graphicSizes);
    const uint8_t* sizes = lock.as<uint8_t>();
    if (sizes == nullptr) return;
    for (int i = 0; i < index; ++i) start += le32(sizes + 4 * static_cast<size_t>(i));
    size = le32(sizes + 4 * static_cast<size_t>(index));
  }
  Wpf5Input& in = wpf5.in;
  // The document's input is left as it is: its buffer stays valid, and the
  // file goes back to where the buffer ends.
  int32_t back = fileTell(in.file);
  recEmitPictureData(WPG_HEADER, sizeof WPG_HEADER);
  uint64_t left = start < in.fileSize ? std::min<uint64_t>(size, in.fileSize - start) : 0;
  if (left > 0) {
    fileSeek(in.file, static_cast<int32_t>(start), FILE_SEEK_START);
    if (ResultCode r = fileLastError(in.file)) rdrThrow(r);
  }
  uint8_t piece[GRAPHIC_PIECE];
  while (left > 0) {
    int32_t want = static_cast<int32_t>(std::min<uint64_t>(left, sizeof piece));
    int32_t got = wpf5ReadBounded(in.file, piece, want);
    if (ResultCode r = fileLastError(in.file)) rdrThrow(r);
    if (got <= 0) break;
    recEmitPictureData(piece, got);
    left -= static_cast<uint64_t>(got);
  }
  fileSeek(in.file, back, FILE_SEEK_START);
  if (ResultCode r = fileLastError(in.file)) rdrThrow(r);
}
