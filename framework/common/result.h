// Result codes shared by the framework, every converter library and the
// shell: 0 for success, any other code a failure. Nearly all failures are
// negative: most take the values of the Macintosh file and memory managers,
// the framework's own start at -1000. The Word readers' structure codes
// (1102 and up, below) are positive and failures all the same, so a result
// is tested against 0, never for its sign. The shell's message for a code is
// string 12000 + |code|.
#pragma once
#include <cstdint>

using ResultCode = int16_t;

inline constexpr ResultCode ERR_DISK_FULL = -34;             // a write stored fewer bytes than asked
inline constexpr ResultCode ERR_BAD_SLOT = -35;              // an empty stream slot of a compound file
inline constexpr ResultCode ERR_EOF = -39;                   // a read of a nonzero count got no byte
inline constexpr ResultCode ERR_NOT_FOUND = -43;             // cannot open or create; nothing to delete
inline constexpr ResultCode ERR_WRITE_PROTECTED = -44;       // the disk is write-protected
inline constexpr ResultCode ERR_FILE_LOCKED = -45;           // password-protected or encrypted source
inline constexpr ResultCode ERR_BUSY = -47;                  // root storage released with streams open
inline constexpr ResultCode ERR_IO = -50;                    // read, seek or close failed; bad parameter
inline constexpr ResultCode ERR_PERMISSION = -54;            // a write was refused, a delete denied
inline constexpr ResultCode ERR_NO_MEMORY = -108;            // an allocation failed, no free slot
inline constexpr ResultCode ERR_CANCELLED = -128;            // the user stopped the conversion
inline constexpr ResultCode ERR_OLE_INIT = -192;             // the compound-file layer did not start
inline constexpr ResultCode ERR_DAMAGED = -208;              // the source is damaged or incomplete
inline constexpr ResultCode ERR_NESTING = -1000;             // more than 11 groups open
inline constexpr ResultCode ERR_RECORD_TOO_BIG = -1004;      // next record larger than the buffer
inline constexpr ResultCode ERR_BAD_EMIT_CODE = -1005;       // an emit code the writer does not know
inline constexpr ResultCode ERR_GROUP_UNDERFLOW = -1006;     // a group closed when none was open
inline constexpr ResultCode ERR_STYLE_NOT_FOUND = -1007;     // a style id not in the style table
inline constexpr ResultCode ERR_DOCUMENT_TOO_LARGE = -1008;  // its record file would pass 2 GiB, or its
                                                             // cells the sheet's last row or column

// Structure codes of the Word readers, thrown from their format code:
// positive, and still failures.
inline constexpr ResultCode ERR_PIECE_TABLE = 1102;
inline constexpr ResultCode ERR_TEXT_OFFSET = 1104;
inline constexpr ResultCode ERR_TABLE_ROW_END = 1202;
inline constexpr ResultCode ERR_PIECE_RANGE = 1203;
inline constexpr ResultCode ERR_POS_NOT_IN_PIECE = 1204;
