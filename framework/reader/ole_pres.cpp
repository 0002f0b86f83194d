/*
 * Finds the picture kept beside an embedded object's native data, copies it into a file and can
 * replay that file as emitted records. The streams that open in the object's storage decide its
 * class, and the class decides which stream is copied and from which offset. Streams, storages and
 * the temporary file belong to scope objects, so early returns and throws still release them.
 * Emission extracts into a temporary file, closes the storage, and only then reads the file back
 * in pieces between the group's begin and end records.
 */
#include "framework/reader/ole_pres.h"

#include <cstring>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/records.h"
#include "platform/bytes/bytes.h"

namespace {

constexpr int32_t PRES_HEADER_SIZE = 40;  // with no target device
constexpr int32_t PRES_FIXED = 12;        // marker, format, target-device size
// Offsets in a header with no target device.
constexpr int PRES_AT_FORMAT = 4;
constexpr int PRES_AT_TARGET_SIZE = 8;
constexpr int PRES_AT_INDEX = 16;
constexpr int PRES_AT_RESERVED = 24;
constexpr int PRES_AT_DATA_SIZE = 36;
// Past the target device: aspect, index, advise flags and reserved word,
// then width, height and the data size.
constexpr int32_t PRES_VIEW_FIELDS = 16;
constexpr int32_t PRES_SIZES = 12;
constexpr int PRES_SIZES_DATA_SIZE = 8;
constexpr int32_t COPY_PIECE = 512;
constexpr int32_t META_SKIP = 8;  // "\3META" holds its metafile from byte 8
constexpr int32_t MARKER_WINDOWS = -1;
constexpr int32_t MARKER_MAC = -2;
constexpr int32_t FORMAT_METAFILE = 3;
constexpr int32_t FORMAT_PICT = 0x50494354;  // "PICT"
constexpr int32_t NO_TARGET_DEVICE = 4;
constexpr int MAX_PRES_STREAMS = 10;  // "\2OlePres000" to "\2OlePres009"

// A stream of the object, open for one scope.
class ObjectStream {
 public:
  // A failed open forces slot_ back to -1, whatever the call stored there, because the other
  // members take a slot of 0 or more as open.
  ObjectStream(SizedHandle object, const char* name) : object_(object) {
    if (oleOpenStream(object, name, &slot_, 0) != 0) slot_ = -1;
  }
  ~ObjectStream() {
    if (slot_ >= 0) oleCloseStream(object_, slot_);
  }
  // A copy would close the same slot a second time.
  ObjectStream(const ObjectStream&) = delete;
  ObjectStream& operator=(const ObjectStream&) = delete;

  bool open() const { return slot_ >= 0; }
  int16_t slot() const { return slot_; }
  // Up to count bytes at offset; fewer (or none) at the end or on failure.
  int32_t read(int32_t offset, void* buf, int32_t count) const {
    // A failed seek or read counts as no data, so callers compare the returned count with the one
    // they asked for.
    if (slot_ < 0 || offset < 0 || oleSeekStream(object_, slot_, offset) != 0) return 0;
    int32_t got = oleReadStream(object_, slot_, buf, count);
    return got > 0 && oleLastError(object_) == 0 ? got : 0;
  }
  int32_t size() const { return slot_ >= 0 ? oleStreamSize(object_, slot_) : -1; }

 private:
  SizedHandle object_;
  int16_t slot_ = -1;
};

bool opens(SizedHandle object, const char* name) { return ObjectStream(object, name).open(); }

struct PresHeader {
  int32_t marker = 0, format = 0, targetSize = 0, index = 0, reserved = 0, dataSize = 0;
};

// A short read returns the zero-filled header. Its marker of 0 matches neither isMetafileStream
// nor isPictStream, so callers need no separate check for a truncated stream.
PresHeader readPresHeader(const ObjectStream& s) {
  uint8_t b[PRES_HEADER_SIZE] = {};
  PresHeader h;
  if (s.read(0, b, PRES_HEADER_SIZE) != PRES_HEADER_SIZE) return h;
  h.marker = static_cast<int32_t>(le32(b));
  h.format = static_cast<int32_t>(le32(b + PRES_AT_FORMAT));
  h.targetSize = static_cast<int32_t>(le32(b + PRES_AT_TARGET_SIZE));
  h.index = static_cast<int32_t>(le32(b + PRES_AT_INDEX));
  h.reserved = static_cast<int32_t>(le32(b + PRES_AT_RESERVED));
  h.dataSize = static_cast<int32_t>(le32(b + PRES_AT_DATA_SIZE));
  return h;
}

// A target-device size of 4 covers just its own word, which puts the data at byte 40, where
// extractPres starts its copy.
bool isMetafileStream(const PresHeader& h) {
  return h.marker == MARKER_WINDOWS && h.format == FORMAT_METAFILE && h.targetSize == NO_TARGET_DEVICE &&
         h.index == -1 && h.reserved == 0;
}
bool isPictStream(const PresHeader& h) {
  return h.marker == MARKER_MAC && h.format == FORMAT_PICT && h.targetSize == NO_TARGET_DEVICE && h.index == -1 &&
         h.reserved == 0;
}

// Where a presentation stream's data begins past its target device, and
// its length; false when the header does not hold a Windows metafile.
bool metafileData(const ObjectStream& s, int32_t* at, int32_t* size) {
  uint8_t b[PRES_FIXED];
  if (s.read(0, b, PRES_FIXED) != PRES_FIXED) return false;
  int32_t target = static_cast<int32_t>(le32(b + PRES_AT_TARGET_SIZE));
  // A negative target size, or one larger than the stream, is refused before it takes part in an
  // offset.
  if (static_cast<int32_t>(le32(b)) != MARKER_WINDOWS ||
      static_cast<int32_t>(le32(b + PRES_AT_FORMAT)) != FORMAT_METAFILE || target < 0 || target > s.size())
    return false;
  // The target-device size counts its own word.
  int32_t sizes = PRES_FIXED + (target - NO_TARGET_DEVICE) + PRES_VIEW_FIELDS;
  // With a target size of 4 the sizes start at 12 + 0 + 16 = 28, so the data size is at 36 and the
  // data at 40, as in the fixed header. With 100 they start at 12 + 96 + 16 = 124, the data size
  // is at 132 and the data at 136.
  uint8_t w[PRES_SIZES];
  if (s.read(sizes, w, PRES_SIZES) != PRES_SIZES) return false;
  *size = static_cast<int32_t>(le32(w + PRES_SIZES_DATA_SIZE));
  *at = sizes + PRES_SIZES;
  return true;
}

bool holdsStandardMetafile(SizedHandle object) {
  ObjectStream s(object, OLE_PRES_STREAM);
  int32_t at = 0, size = 0;
  if (!metafileData(s, &at, &size)) return false;
  constexpr int32_t HEAD_SIZE = sizeof METAFILE_HEAD;
  uint8_t head[HEAD_SIZE];
  // A stream too short for the three header words is not a standard metafile, so the object is
  // classed as OLE_PRES_PRES.
  if (s.read(at, head, HEAD_SIZE) != HEAD_SIZE) return false;
  return le16(head) == METAFILE_HEAD[0] && le16(head + 2) == METAFILE_HEAD[1] && le16(head + 4) == METAFILE_HEAD[2];
}

// Copies size bytes of the stream from offset into the file, from its
// start; ends early when the stream has no more.
ResultCode copy(const ObjectStream& s, int32_t offset, int32_t size, SizedHandle file) {
  if (ResultCode r = fileOpen(file, FILE_OPEN_READWRITE)) return r;
  uint8_t piece[COPY_PIECE];
  int32_t done = 0;
  ResultCode result = 0;
  // A size of zero or less skips the loop and returns 0, leaving the file without copied bytes.
  while (done < size) {
    int32_t want = size - done < COPY_PIECE ? size - done : COPY_PIECE;
    int32_t got = s.read(offset + done, piece, want);
    if (got <= 0) break;
    // A piece is at most 512 bytes, so the count fits in int16. A short write is a failure, and
    // its code is fetched before the file is closed.
    if (fileWrite(file, piece, static_cast<int16_t>(got)) != got) {
      result = fileLastError(file);
      break;
    }
    done += got;
  }
  fileClose(file);
  return result;
}

std::string presName(int n) {
  std::string name = OLE_PRES_STREAM;
  // Replaces just the last digit, so n must be 0 to 9: 3 gives "\2OlePres003".
  name.back() = static_cast<char>('0' + n);
  return name;
}

// Remembers the first stream of each kind, then chooses. With a metafile in stream 0 and a PICT in
// stream 2, asking for PICTURE_PICT picks stream 2 and any other request picks stream 0. If the
// kind asked for is absent, the other one is used and *kind is changed to match.
ResultCode extractPres(SizedHandle object, SizedHandle file, int16_t* kind) {
  int metafile = -1, pict = -1;
  for (int n = 0; n < MAX_PRES_STREAMS; ++n) {
    ObjectStream s(object, presName(n).c_str());
    // The streams are numbered without gaps, so the first one that does not open ends the search.
    if (!s.open()) break;
    PresHeader h = readPresHeader(s);
    if (metafile < 0 && isMetafileStream(h)) metafile = n;
    if (pict < 0 && isPictStream(h)) pict = n;
  }
  int chosen;
  // The kind asked for when it is there, else a metafile before a picture.
  bool pictAsked = *kind == PICTURE_PICT && pict >= 0;
  if (metafile >= 0 && !pictAsked)
    chosen = metafile, *kind = PICTURE_METAFILE;
  else if (pict >= 0)
    chosen = pict, *kind = PICTURE_PICT;
  else
    return ERR_NOT_FOUND;
  ObjectStream s(object, presName(chosen).c_str());
  PresHeader h = readPresHeader(s);
  // The stream was closed after the search, so its header is read and checked again before
  // dataSize is used.
  if (*kind == PICTURE_METAFILE ? !isMetafileStream(h) : !isPictStream(h)) return ERR_NOT_FOUND;
  return copy(s, PRES_HEADER_SIZE, h.dataSize, file);
}

}  // namespace

uint32_t olePresClassify(SizedHandle object) {
  // "\3PIC" settles the matter by itself: without "\3META" or "\3PICT" beside it the answer is
  // OLE_PRES_NONE, even if "\2OlePres000" exists. "\3META" wins when both are there.
  if (opens(object, OLE_PRES_PIC)) {
    bool pict = opens(object, OLE_PRES_PICT);
    bool meta = opens(object, OLE_PRES_META);
    return meta ? OLE_PRES_WWD6 : pict ? OLE_PRES_MWD6 : OLE_PRES_NONE;
  }
  if (opens(object, OLE_PRES_STREAM)) return holdsStandardMetafile(object) ? OLE_PRES_CART : OLE_PRES_PRES;
  return OLE_PRES_NONE;
}

ResultCode olePresExtractPicture(SizedHandle object, SizedHandle file, int16_t* kind) {
  ResultCode r = 0;
  // Just the OLE_PRES_PRES case reads the caller's preferred kind; the others overwrite it, since
  // their class already fixes the kind.
  switch (olePresClassify(object)) {
    case OLE_PRES_CART: {
      *kind = PICTURE_METAFILE;
      ObjectStream s(object, OLE_PRES_STREAM);
      int32_t at = 0, size = 0;
      r = metafileData(s, &at, &size) ? copy(s, at, size, file) : ERR_NOT_FOUND;
      break;
    }
    case OLE_PRES_MWD6: {
      *kind = PICTURE_PICT;
      ObjectStream s(object, OLE_PRES_PICT);
      r = s.open() ? copy(s, 0, s.size(), file) : ERR_NOT_FOUND;
      break;
    }
    case OLE_PRES_WWD6: {
      *kind = PICTURE_METAFILE;
      ObjectStream s(object, OLE_PRES_META);
      r = s.open() ? copy(s, META_SKIP, s.size() - META_SKIP, file) : ResultCode{-1};
      break;
    }
    case OLE_PRES_PRES: r = extractPres(object, file, kind); break;
    // An object with no known picture leaves r at 0, so callers must check *kind as well as the
    // result.
    default: *kind = PICTURE_NONE; break;
  }
  if (r < 0) *kind = PICTURE_NONE;
  return r;
}

OleObjectStorage::OleObjectStorage(SizedHandle root, const char* pool, const std::string& name) {
  pool_ = oleOpenSubStorage(root, pool, 0);
  // If the pool does not open, object_ stays 0, which is how object() reports either failure.
  if (pool_) object_ = oleOpenSubStorage(pool_, name.c_str(), 0);
}

OleObjectStorage::~OleObjectStorage() {
  // The object's storage lies inside the pool, so it is closed first.
  if (object_) oleCloseStorage(object_);
  if (pool_) oleCloseStorage(pool_);
}

namespace {

// The temporary file a presentation picture is copied into, closed and
// deleted however its scope ends.
struct TempPicture {
  SizedHandle file = fileNewTemp();
  ~TempPicture() {
    if (file == 0) return;
    // The file is closed before it is deleted, and the handle is freed last because both calls
    // need it.
    fileClose(file);
    fileDelete(file);
    memFree(file);
  }
};

}  // namespace

OlePresOutcome olePresEmitObjectPicture(SizedHandle root, const char* pool, const std::string& name,
                                        const Rect16& rect) {
  TempPicture temp;
  if (temp.file == 0) return OlePresOutcome::NO_TEMP_FILE;
  // Prefers a metafile when the object holds both kinds.
  int16_t kind = PICTURE_METAFILE;
  {
    // This inner scope closes the object's storage before anything is emitted.
    OleObjectStorage s(root, pool, name);
    if (!s.object() || olePresExtractPicture(s.object(), temp.file, &kind) != 0) return OlePresOutcome::NONE;
  }
  // Catches an extraction that returned 0 but found no picture.
  if (kind != PICTURE_METAFILE && kind != PICTURE_PICT) return OlePresOutcome::NONE;
  // Opened before the group begins, so a failure here throws with nothing emitted.
  if (ResultCode r = fileOpen(temp.file, FILE_OPEN_READ)) rdrThrow(r);
  recEmit(EMIT_GROUP_BEGIN, GROUP_OBJECT_PICTURE);
  recEmitPictureFrame(kind, &rect, OLE_PRES_FRAME_BORDERS);
  uint8_t piece[COPY_PIECE];
  for (;;) {
    int16_t got = fileRead(temp.file, piece, COPY_PIECE);
    // ERR_EOF is tested ahead of the general error check, so that reaching the end of the file
    // does not throw.
    if (got == 0 || got == ERR_EOF) break;
    if (got < 0) rdrThrow(got);
    recEmitPictureData(piece, got);
  }
  recEmit(EMIT_GROUP_END, GROUP_OBJECT_PICTURE);
  return OlePresOutcome::EMITTED;
}
