// The WordPerfect for Macintosh 2.0/2.1 reader's own parts: the resource
// fork, which on a PC lies in the RESOURCE.FRK folder beside the document,
// the fonts named in the text, and the styles. The reading machine is the
// family's (readers/wordperfect/common/wpm_reader.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/common/ostype.h"
#include "framework/common/result.h"
#include "readers/wordperfect/common/wp_prefix.h"
#include "readers/wordperfect/common/wpm_reader.h"

// WordPerfect for Macintosh 2: product 1, file type 0x2C, major version 2.
inline constexpr uint8_t WPM2_PRODUCT = 1;
inline constexpr uint8_t WPM2_FILE_TYPE = 0x2C;
inline constexpr uint8_t WPM2_MAJOR_VERSION = 2;
// The document area starts right after the prefix, whatever it says.
inline constexpr uint32_t WPM2_DOCUMENT_START = WP_PREFIX_SIZE;

inline constexpr char WPM2_FORK_FOLDER[] = "RESOURCE.FRK\\";
inline constexpr OSType WPM2_TYPE_STYLE = makeOSType("Styl");
inline constexpr OSType WPM2_TYPE_TABLE_STYLE = makeOSType("Tsti");
inline constexpr OSType WPM2_TYPE_PICTURE = makeOSType("PICT");
inline constexpr OSType WPM2_TYPE_BOX = makeOSType("WBOX");
// The largest resource held in memory, as a memory block holds it; a larger
// picture is streamed from the fork.
inline constexpr uint32_t WPM2_MAX_LOADED = MEM_MAX_ALLOC;
inline constexpr size_t WPM2_MAX_FONTS = 4096;

struct Wpm2TypeEntry {
  OSType type;
  int32_t first;  // index of its first reference
  int32_t count;
};

struct Wpm2Reference {
  int16_t id;
  uint16_t nameOffset;  // 0xFFFF: none
  uint32_t dataOffset;  // from the data area
};

// The open document's resource fork. A loaded resource's bytes are kept by
// its reference's index until it is released; nothing read from the file is
// ever taken for a loaded block.
struct Wpm2ForkMap {
  SizedHandle file = 0;
  uint32_t size = 0;
  uint32_t dataArea = 0;
  std::vector<Wpm2TypeEntry> types;
  std::vector<Wpm2Reference> references;
  std::vector<uint8_t> names;
  std::vector<std::vector<uint8_t>> loaded;
  std::vector<bool> isLoaded;
  ResultCode lastResult = 0;
  uint32_t streamLeft = 0;  // bytes of a picture too large to load
  uint32_t streamAt = 0;
};

struct Wpm2Held {
  Wpm2ForkMap fork;
  std::vector<std::string> fonts;  // id order; 0 is "Geneva"
};

extern Wpm2Held wpm2Held;

// --- entry.cpp
int16_t wpm2Identify(SizedHandle file);

// --- open.cpp
int16_t wpm2Open(SizedHandle file, int16_t zero1, int16_t zero2, int16_t flag);
int16_t wpm2Close(int16_t flag);
int16_t wpm2ReadNext(void* pointer);

// --- fork.cpp: a loaded resource is named by its reference's index; -1 none
ResultCode wpm2OpenFork(SizedHandle document, int16_t mode);
ResultCode wpm2ReadForkMap();
void wpm2CloseFork();
int16_t wpm2CountResources(OSType type);
int32_t wpm2LoadResourceById(OSType type, int16_t id);
int32_t wpm2LoadResourceByName(OSType type, const std::string& name);  // length byte included
int32_t wpm2LoadResourceByIndex(OSType type, int index);
const std::vector<uint8_t>& wpm2ResourceData(int32_t resource);
void wpm2ReleaseResource(int32_t resource);
// Id, type and length-prefixed name of a loaded resource.
void wpm2ResourceInfo(int32_t resource, int16_t* id, OSType* type, std::string* name);
ResultCode wpm2LastResourceError();
int32_t wpm2ReadForkStream(void* buffer, int32_t count);

// --- fonts_styles.cpp
void wpm2EmitDefaultFont();
int16_t wpm2FontIdByName(const std::string& name);
void wpm2DefineStyles();
std::string wpm2LocalStyleName(const std::string& name);
// The id of the defined style of a length-prefixed name, 0 for none.
int16_t wpm2StyleIdByName(const std::string& name);
int16_t wpm2FontOfCode(const WpmCode& code);

// --- boxes.cpp
void wpm2BoxCode(const WpmCode& code);
