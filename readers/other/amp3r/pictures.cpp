// Pictures: a picture frame whose embedded data (from the index that
// trails the body) is a Windows metafile goes out as GROUP_PICTURE.
#include <algorithm>
#include <cstring>

#include "framework/reader/emit.h"
#include "readers/other/amp3r/amp3r.h"

void amp3Picture(int16_t index, const AmiFrameRecord& frame) {
  const AmiFrameEntry& entry = amp3->frames[index];
  if (std::strcmp(entry.pictureType, AMI_METAFILE_TYPE) != 0) return;
  amp3EmitGroupBegin(GROUP_PICTURE);
  Rect16 rect = {frame.top, frame.left, frame.bottom, frame.right};
  BorderBlock borders = {};
  amp3FrameBorders(frame, &borders);
  recEmitPictureFrame(PICTURE_METAFILE, &rect, &borders);

  // The data lies in the file: the embedded index was checked against its
  // size when it was read.
  AmiTextReader data;
  int32_t skip = 0;
  if (entry.dataLength > 0) {
    amp3ReaderPosition(data, entry.dataPosition, amp3->document);
    int16_t first = amp3RawChar(data);
    int16_t second = amp3RawChar(data);
    if (first == AMI_PLACEABLE_MARK[0] && second == AMI_PLACEABLE_MARK[1]) skip = AMI_PLACEABLE_HEADER;
  }
  int32_t length = entry.dataLength - skip;
  if (length > 0) {
    amp3ReaderPosition(data, entry.dataPosition + skip, amp3->document);
    for (int32_t sent = 0; sent < length;) {
      int32_t n = std::min<int32_t>({AMP3_BUFFER_SIZE, length - sent, data.count});
      if (n <= 0) break;
      recEmitPictureData(data.buffer, n);
      sent += n;
      if (sent < length) amp3ReaderFill(data);
    }
  }
  amp3EmitGroupEnd(GROUP_PICTURE);
}
