// The block the shell hands to every converter entry: where to read, where
// to write, the variants of the two formats and the status callback that
// shows progress and lets the user stop. The shell owns it for the program's
// life; converters only read it while their entry runs. It holds pointers,
// so it keeps its field order at the host's pointer width.
#pragma once
#include <cstddef>
#include <cstdint>

struct ConversionBlock;

// The shell's status callback: the block and a percentage, 0 to 100.
// 0 goes on; -128 (ERR_CANCELLED) stops the converter.
using ConversionStatusProc = int16_t (*)(ConversionBlock* block, int16_t percent);

struct ConversionBlock {
  int32_t reserved0;                // 0 before every word-processing entry call
  ConversionStatusProc statusProc;  // null: no progress shown, nothing stops
  int32_t reserved8;                // 0 before every word-processing entry call
  int32_t reserved12;               // never written by the shell
  const char* inputPath;            // DOS path of the step's input
  const char* outputPath;           // DOS path of the step's output
  int32_t sourceVariant;            // ReaderVariant, or the reader's SheetOption
  int32_t destVariant;              // low word the variant, high word 0 or DEST_VARIANT_CRLF
};

static_assert(offsetof(ConversionBlock, reserved0) == 0);
static_assert(offsetof(ConversionBlock, statusProc) > offsetof(ConversionBlock, reserved0));
static_assert(offsetof(ConversionBlock, reserved8) > offsetof(ConversionBlock, statusProc));
static_assert(offsetof(ConversionBlock, reserved12) > offsetof(ConversionBlock, reserved8));
static_assert(offsetof(ConversionBlock, inputPath) > offsetof(ConversionBlock, reserved12));
static_assert(offsetof(ConversionBlock, outputPath) > offsetof(ConversionBlock, inputPath));
static_assert(offsetof(ConversionBlock, sourceVariant) > offsetof(ConversionBlock, outputPath));
static_assert(offsetof(ConversionBlock, destVariant) > offsetof(ConversionBlock, sourceVariant));

// ReaderVariant: what the shell puts into sourceVariant before a
// word-processing reader runs on one of the text formats.
enum : int32_t {
  READER_VARIANT_MAC_TEXT = 1,
  READER_VARIANT_PC_TEXT = 2,
  READER_VARIANT_ANSI_TEXT = 3,
};

// The high word of destVariant that makes the delimited-text writers end
// lines with CR LF.
inline constexpr int32_t DEST_VARIANT_CRLF = 0x4D53;

// A converter's entry (QX2RDR, and the writers' QX2WTR): 0, or a result code.
using ConverterEntryProc = int16_t (*)(ConversionBlock* block);
// QX2VALID: 0 not this format, 1 possibly, 2 this format.
using ReaderValidProc = int16_t (*)(const char* path);
