// A format the shell knows: its number, name, kind, converter base code,
// extension, Macintosh type and creator, and the program that opens it.
#pragma once
#include <cstdint>

#include "framework/common/ostype.h"
#include "platform/list/list.h"
#include "shell/formats/format_ids.h"

enum FormatKind : int16_t {
  FMT_KIND_OTHER = 0,  // copied as is only
  FMT_KIND_WP = 1,     // word processing and text
  FMT_KIND_SS = 2,
  FMT_KIND_DB = 3,
  FMT_KIND_GR = 4,
};

enum : uint16_t {
  FMT_FLAG_POSSIBLE = 1,  // bits 0-1: the last identification's answer, 1 or 2
  FMT_FLAG_CERTAIN = 2,
  FMT_FLAG_MARKS = FMT_FLAG_POSSIBLE | FMT_FLAG_CERTAIN,
  FMT_FLAG_TEXT = 4,     // plain text: line ends and 0x80-0xFF translated on copies
  FMT_FLAG_MISSING = 8,  // its converter library is not installed
};

inline constexpr int FMT_NAME_SIZE = 40;
inline constexpr int FMT_BASE_SIZE = 8;
inline constexpr int FMT_EXT_SIZE = 8;
inline constexpr int FMT_PROGRAM_SIZE = 128;

class FormatEntry : public kvlist::Element {
 public:
  FormatEntry() = default;
  ~FormatEntry() override;

  int16_t kind = FMT_KIND_OTHER;
  FormatId id = 0;
  uint16_t flags = 0;
  char name[FMT_NAME_SIZE] = {};
  char base[FMT_BASE_SIZE] = {};        // empty: no converter
  char extension[FMT_EXT_SIZE] = {};    // without the dot; empty: none
  char program[FMT_PROGRAM_SIZE] = {};  // auto launch's command line; empty: none
  OSType macType = 0;                   // 0: none
  OSType macCreator = 0;

  // The identification answer left in the marks: 0, 1 possible, 2 certain.
  int mark() const { return flags & FMT_FLAG_MARKS; }
};

// A new entry; an absent (null) text leaves its field empty, a longer one is
// cut to fit. Null when memory runs out.
FormatEntry* fmtNewEntry(const char* name, int16_t kind, FormatId id, const char* base, const char* extension,
                         const char* program, OSType macType, OSType macCreator, uint16_t flags);
