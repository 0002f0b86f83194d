// The presentation picture of an embedded object: the Windows metafile or
// Macintosh PICT that a compound document keeps beside an object's native
// data, found by the streams the object's storage holds and copied into a
// file. Shared by the readers of compound documents (Word 6, Works 3).
#pragma once
#include <cstdint>
#include <string>

#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/records.h"

// The object's class, by its streams (four characters, the first highest).
enum : uint32_t {
  OLE_PRES_NONE = 0,
  OLE_PRES_WWD6 = 0x57574436,  // "\3PIC" and "\3META": the metafile from byte 8 of "\3META"
  OLE_PRES_MWD6 = 0x4D574436,  // "\3PIC" and "\3PICT": the whole "\3PICT"
  OLE_PRES_CART = 0x43417274,  // "\2OlePres000" holding a standard metafile
  OLE_PRES_PRES = 0x50524553,  // "\2OlePres000" holding anything else
};

inline constexpr char OLE_PRES_PIC[] = "\3PIC";
inline constexpr char OLE_PRES_META[] = "\3META";
inline constexpr char OLE_PRES_PICT[] = "\3PICT";
inline constexpr char OLE_PRES_STREAM[] = "\2OlePres000";

// The class of the object's storage (a StorageBlock).
uint32_t olePresClassify(SizedHandle object);
// Writes the object's picture into the file object from its start (opened
// for reading and writing, and closed again) and sets *kind: 4 metafile,
// 1 PICT, 0 none. On input *kind is the kind the caller prefers. 0, or
// ERR_NOT_FOUND when a presentation stream is missing or its header does not
// match, -1 when "\3META" does not open, or the file's or the storage's
// error; *kind is 0 whenever the result is negative.
ResultCode olePresExtractPicture(SizedHandle object, SizedHandle file, int16_t* kind);

// The borders of a presentation picture's frame (the words 0x0101, 0x0101,
// 0, 0), and of the object frames around them.
inline constexpr uint8_t OLE_PRES_FRAME_BORDERS[8] = {1, 1, 1, 1, 0, 0, 0, 0};

// An object's storage, named inside a storage of the document's root
// ("ObjectPool", "MatOST"), open for one scope; object is 0 when either
// does not open.
class OleObjectStorage {
 public:
  OleObjectStorage(SizedHandle root, const char* pool, const std::string& name);
  ~OleObjectStorage();
  OleObjectStorage(const OleObjectStorage&) = delete;
  OleObjectStorage& operator=(const OleObjectStorage&) = delete;
  SizedHandle object() const { return object_; }

 private:
  SizedHandle pool_ = 0, object_ = 0;
};

enum class OlePresOutcome { EMITTED, NONE, NO_TEMP_FILE };

// The presentation picture of the object as GROUP_OBJECT_PICTURE: the
// picture extracted into a temporary file (removed again), then its frame
// (the picture's kind, the rectangle, OLE_PRES_FRAME_BORDERS) and its bytes
// in pieces of at most 512. NONE, with nothing emitted, when the object's
// storage does not open, it has no picture or its extraction fails;
// NO_TEMP_FILE when no temporary file can be made. A file error while the
// picture is copied is thrown.
OlePresOutcome olePresEmitObjectPicture(SizedHandle root, const char* pool, const std::string& name,
                                        const Rect16& rect);
