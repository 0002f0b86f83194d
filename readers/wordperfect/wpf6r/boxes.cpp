// Graphics boxes (group 0xDF). A box that shows a graphic becomes a picture
// group holding its frame and the graphic's bytes, copied unchanged from the
// graphic data packet of the prefix; other boxes give nothing.
#include <algorithm>

#include "framework/common/fileobj.h"
#include "framework/reader/emit.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

namespace {

// The picture kind of a graphic copied as the packet stores it.
constexpr int16_t WPF6_PICTURE_STORED = 5;

}  // namespace

void wpf6BoxSize(const Wpf6Group& g, int16_t* width, int16_t* height) {
  uint16_t options = g.wordAt(18);
  int32_t p = 20;
  if (options & 0x8000) p = 22 + g.wordAt(20);
  if (options & 0x4000) p += 2;
  uint16_t flags = g.wordAt(p);
  p += 2;
  if (flags & 0x8000) p += 2;
  if (flags & 0x4000) p += 2;
  if (flags & 0x2000) p += 5;
  if (flags & 0x1000) p += 3;
  if (flags & 0x0800) {
    *width = g.twipsAt(p + 1);
    p += 3;
  }
  if (flags & 0x0400) *height = g.twipsAt(p + 1);
}

void wpf6CopyGraphic(uint32_t offset, uint32_t size) {
  Wpf6Input& in = wpf6.in;
  uint32_t back = in.readPos;
  wpf6Seek(in.file, offset);
  // What the file holds of the packet, no more.
  uint32_t left = offset < in.fileSize ? std::min(size, in.fileSize - offset) : 0;
  uint8_t piece[WPF6_BUFFER_SIZE];
  while (left > 0) {
    int16_t want = static_cast<int16_t>(std::min<uint32_t>(left, sizeof piece));
    int16_t got = fileRead(in.file, piece, want);
    wpf6CheckFile(in.file);
    if (got <= 0) break;
    recEmitPictureData(piece, got);
    left -= static_cast<uint32_t>(got);
  }
  wpf6Seek(in.file, back);
}

void wpf6Box() {
  Wpf6Group g;
  wpf6ReadGroup(WP6_BOX_GROUP, 10, &g);
  if (!g.usable || g.sub > 2) return;

  Wpf6BoxEntry box = {};
  wpf6FindBox(g.id(1), &box);
  int16_t width = box.width;
  int16_t height = box.height;
  if (g.wordAt(18) & 0x4000) wpf6BoxSize(g, &width, &height);

  int16_t fill = 0;
  for (int n = 2; n <= g.idCount; ++n) {
    if (wpf6HasFill(g.id(n))) {
      fill = wpf6FillValue(g.id(n));
      break;
    }
  }
  Wpf6PacketRef graphic = {};
  bool found = false;
  for (int n = 2; n <= g.idCount && !found; ++n) found = wpf6FindGraphic(g.id(n), &graphic);
  if (!found) return;

  bool opened = false;
  if (!wpf6.paraOpen) {
    wpf6BeginParagraph();
    opened = true;
  }
  recEmit(EMIT_ALIGN, wpf6.curPara.alignment);
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  Rect16 frame = {0, 0, height, width};
  FrameBorders lines = {};
  for (int i = 0; i < 4; ++i) lines.kinds[i] = box.classes[i];
  lines.zero[2] = static_cast<uint8_t>(fill & 0xFF);
  lines.zero[3] = static_cast<uint8_t>((fill >> 8) & 0xFF);
  recEmitPictureFrame(WPF6_PICTURE_STORED, &frame, &lines);
  wpf6CopyGraphic(graphic.offset > 0 ? static_cast<uint32_t>(graphic.offset) : 0,
                  graphic.size > 0 ? static_cast<uint32_t>(graphic.size) : 0);
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
  if (opened) wpf6EndParagraph();
}
