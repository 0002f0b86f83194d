// The command protocol between the shell and a spreadsheet or database
// converter library: the two exported entries, the command codes and the
// kinds of item a reader hands over.
#pragma once
#include <cstdint>

#include "framework/sheet/common.h"

// Exported entries of a converter module (modules hide everything else).
#define SS_EXPORT extern "C" __attribute__((visibility("default")))

// Entry signature of "rdrMain" and "wtrMain": command, context pointer, a
// long argument (wide enough to carry a pointer) and an extra pointer.
using SheetEntry = int16_t (*)(int16_t command, void* context, intptr_t argument, void* extra);

enum SheetConverterCommand : int16_t {
  SS_CMD_READ_BEGIN = 1,
  SS_CMD_READ_END = 2,
  SS_CMD_WRITE_BEGIN = 3,
  SS_CMD_WRITE_END = 4,
  SS_CMD_READ_NEXT = 5,
  SS_CMD_WRITE_NEXT = 6,
  SS_CMD_PROGRESS = 8,
  SS_CMD_OPEN_READER = 9,
  SS_CMD_OPEN_WRITER = 10,
  SS_CMD_CLOSE = 11,
  SS_CMD_VALIDATE = 12,
  SS_CMD_OUTPUT_NAME = 13,
  SS_CMD_SET_OPTION = 14,
  SS_CMD_IDENTIFY = 15,
  SS_CMD_ALLOCATE = 16,
  SS_CMD_SET_MESSAGE_SINK = 17,
  SS_CMD_QUERY = 18,
  // Beyond the shell's own commands: which block the library's reader fills
  // and its writer makes, a SheetBlockKind. A library that does not know the
  // command answers 0, which tells nothing.
  SS_CMD_BLOCK_KIND = 64,
};

// The two shapes of the shared block: a reader fills only the kind its own
// writer makes.
enum SheetBlockKind : int16_t {
  SS_BLOCK_UNKNOWN = 0,
  SS_BLOCK_CELLS = 1,   // a CellBlock: spreadsheet libraries
  SS_BLOCK_RECORD = 2,  // an InterchangeRecord: database libraries
};

// What SS_CMD_READ_NEXT answers for a sheet: the kind of the cell now in
// the CellBlock.
enum CellKind : int16_t {
  CELL_NONE = 0,
  CELL_BLANK = 1,
  CELL_NUMBER = 2,
  CELL_LABEL = 3,
  CELL_FORMULA = 4,
  CELL_FORMULA_TEXT = 5,
  CELL_INTEGER = 6,
  CELL_OBJECT = 8,
};

// The source is not of the reader's format: the conversion's result when
// SS_CMD_VALIDATE refuses it, and a reader's answer when its data say so
// only later.
inline constexpr ResultCode SS_ERR_WRONG_FORMAT = -209;

// The SheetOption long of SS_CMD_SET_OPTION: the format's variant in its
// low word; a nonzero high word marks a file of the PC formats (text with
// CR LF line ends, in the Windows character set).
constexpr int16_t ssOptionVariant(int32_t option) { return static_cast<int16_t>(option & 0xFFFF); }
constexpr bool ssOptionForPc(int32_t option) { return (static_cast<uint32_t>(option) >> 16) != 0; }

// A FileObject handle travels in the low 16 bits of the extra pointer.
inline void* ssFileArg(SizedHandle file) { return reinterpret_cast<void*>(static_cast<uintptr_t>(file)); }
inline SizedHandle ssFileOf(const void* extra) {
  return static_cast<SizedHandle>(reinterpret_cast<uintptr_t>(extra) & 0xFFFFu);
}

// The translation-warning callback a library keeps for all its contexts:
// it gets a length byte followed by that many characters, no terminator.
using MessageSink = int16_t (*)(const uint8_t* message);

SS_EXPORT int16_t RDRMAIN(int16_t command, void* context, intptr_t argument, void* extra);
SS_EXPORT int16_t WTRMAIN(int16_t command, void* context, intptr_t argument, void* extra);
