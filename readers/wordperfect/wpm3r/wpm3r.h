// The WordPerfect for Macintosh 3.0/3.1 reader's own parts: the resource
// fork image the document carries from byte 16 (print record, styles,
// pictures), its fonts and its tables. The reading machine is the family's
// (readers/wordperfect/common/wpm_reader.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/common/ostype.h"
#include "readers/wordperfect/common/wp_prefix.h"
#include "readers/wordperfect/common/wpm_reader.h"

// WordPerfect for Macintosh 3: file type 0x2C, major version 3, minor 0 or
// 1; the product byte is not tested.
inline constexpr uint8_t WPM3_MAJOR_VERSION = 3;
inline constexpr uint8_t WPM3_MINOR_MAX = 1;

inline constexpr uint32_t WPM3_RESOURCE_HEADER = 16;  // the fork image starts here
inline constexpr uint32_t WPM3_RESOURCE_HEADER_SIZE = 16;
inline constexpr OSType WPM3_TYPE_PRINT = makeOSType("PtPt");
inline constexpr OSType WPM3_TYPE_STYLE = makeOSType("Styl");
inline constexpr OSType WPM3_TYPE_TABLE_STYLE = makeOSType("TStl");
inline constexpr OSType WPM3_TYPE_PICTURE = makeOSType("PICT");
inline constexpr OSType WPM3_TYPE_BOX = makeOSType("WBOX");
// The most of a resource read into memory (print records and styles); a
// picture is copied out in pieces whatever its size.
inline constexpr uint32_t WPM3_MAX_LOADED = 1u << 20;

// A resource found in the map, its data not yet read.
struct Wpm3ResourceRef {
  OSType type = 0;
  int16_t id = 0;
  std::string name;
  uint32_t dataAt = 0;  // file offset of the data's length word
};

// A resource with its data.
struct Wpm3Resource {
  Wpm3ResourceRef ref;
  std::vector<uint8_t> data;
};

// The resource area: its map, whole, and where its data area starts.
struct Wpm3Resources {
  bool present = false;
  std::vector<uint8_t> map;
  uint32_t dataBase = 0;
};

extern Wpm3Resources wpm3Resources;

// --- entry.cpp
int16_t wpm3Identify(SizedHandle file);

// --- open.cpp
int16_t wpm3Open(SizedHandle file, void* pointer, int16_t flag);
int16_t wpm3Close(int16_t flag);
int16_t wpm3ReadNext(void* pointer);
int16_t wpm3MacFontToId(int16_t macFont);

// --- resources.cpp
void wpm3ReadResourceArea();
int16_t wpm3CountResources(OSType type);
bool wpm3ResourceByIndex(OSType type, int index, Wpm3ResourceRef* out);
bool wpm3ResourceById(OSType type, int16_t id, Wpm3ResourceRef* out);
bool wpm3ResourceByName(OSType type, const std::string& name, Wpm3ResourceRef* out);
// The data's length, 0 when it does not lie within the file.
uint32_t wpm3ResourceLength(const Wpm3ResourceRef& ref);
// The data in memory; false when it is not in the file or too large.
bool wpm3LoadResource(const Wpm3ResourceRef& ref, Wpm3Resource* out);

// --- styles.cpp
void wpm3DefineStyles();
std::string wpm3LocalStyleName(const std::string& name);
// The id of the defined style of a name (its characters), 0 for none; a
// name is found at the start of a longer one.
int16_t wpm3StyleIdByName(const std::string& name);
bool wpm3BaseHasOwnFirstIndent();
bool wpm3BaseHasTabs();

// --- tables.cpp
void wpm3TableCode(const WpmCode& code);
void wpm3TableOpenParagraph();
void wpm3TableLineEnd(int sub);

// --- boxes.cpp
void wpm3BoxCode(const WpmCode& code);
