// KV.INI: the preferences kept between runs (copy and naming controls,
// direction, auto launch, embedded graphics, the preferred destination
// format per file system and kind, the directory each pane showed).
// Everything read from the file is outside input: a value that is not one
// of those listed, or a number out of range, counts as the key's default.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "shell/core/state_bits.h"
#include "shell/formats/format_groups.h"

// The run-state values kept in KV.INI, with their values before it is read.
struct IniPreferences {
  bool prefsSaved = false;  // saved explicitly: not rewritten at exit
  uint16_t fileControl = FILECTL_DEFAULT;
  bool leftIsSource = true;
  bool autoLaunchOn = false;
};

// A pane item's name and NUL: a host directory's name whole (one of 255
// characters is longer than a value KV.INI gives back, and is not restored).
inline constexpr int INI_LEVEL_NAME_SIZE = 256;
// The deepest level whose key ("level" and the character '0' + n) is still
// a printable character; a saved "Depth" beyond it is no depth at all.
inline constexpr int INI_MAX_DEPTH = '~' - '0';
// Levels written from the top; the tenth level's key is "level:".
inline constexpr int INI_WRITTEN_LEVELS = 10;

// A pane's path as KV.INI holds it. level[i] is the name of level i + 1
// (level 1 the drives level, level 2 the drive, then one per directory).
// Writing: the pane fills depth (its number of levels) and the names of its
// first count levels. Reading: depth is the saved depth, level[1] to
// level[count - 1] the saved names below the top, in order.
struct IniPanePath {
  uint16_t depth = 0;
  uint16_t count = 0;
  char level[INI_MAX_DEPTH][INI_LEVEL_NAME_SIZE] = {};
};

struct IniSettings {
  IniPreferences prefs;
  IniPanePath left, right;
};

// KV.INI in the Windows directory.
std::string iniDefaultPath();

// Reads every section in order onto s (start from the defaults), filling
// the empty preferred slots of the two destination groups (either may be
// null). Reading also writes "Graphics Options" "Session" and deletes the
// preferred-format keys it used.
void iniReadPreferences(const char* iniPath, IniSettings* s, FormatGroup* macGroup, FormatGroup* pcGroup);
// Writes everything.
void iniWritePreferences(const char* iniPath, const IniSettings& s, const FormatGroup* macGroup,
                         const FormatGroup* pcGroup);
// "Graphics Options" "Session" = "On" when flag is nonzero, else "Off".
void iniWriteGraphics(const char* iniPath, int flag);

// Walks a read path: calls enter with each saved name below the top, in
// order, until one answers false (the level is gone, or is not the one
// saved). Answers the number of names entered.
int iniRestorePath(const IniPanePath& path, const std::function<bool(const char* name)>& enter);

// "Auto Launch" keys, one per converter base code: the remembered command
// line, or false (and out empty) when the key is missing, "NONE", or not a
// usable value.
bool iniReadAutoLaunch(const char* iniPath, const char* base, std::string* out);
// Remembers a command line; false when it holds a line end or other control
// character (it would break the file into lines of its own) or cannot be written.
bool iniWriteAutoLaunch(const char* iniPath, const char* base, const char* commandLine);
void iniDeleteAutoLaunch(const char* iniPath, const char* base);

// Strict decimal: digits only, at most max; false otherwise.
bool iniParseNumber(const char* text, unsigned max, unsigned* out);
