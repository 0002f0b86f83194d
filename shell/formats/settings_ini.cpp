#include "shell/formats/settings_ini.h"

#include <cstring>
#include <limits>

#include "platform/bytes/ascii.h"
#include "platform/kernel/directories.h"
#include "platform/kernel/profile.h"
#include "shell/core/strings.h"

namespace {

// Long enough for any value the shell writes (command lines are at most 127
// characters, names 31); a longer value is not one of them.
constexpr size_t VALUE_SIZE = 256;

// The section, key and value names, looked up once.
struct IniNames {
  const char* preferences = strText(STR_INI_PREFERENCES);
  const char* fileControl = strText(STR_INI_FILE_CONTROL);
  const char* direction = strText(STR_INI_DIRECTION);
  const char* autoLaunch = strText(STR_INI_AUTO_LAUNCH);
  const char* graphics = strText(STR_INI_GRAPHICS_OPTIONS);
  const char* macPreferred = strText(STR_INI_MAC_PREFERRED);
  const char* pcPreferred = strText(STR_INI_PC_PREFERRED);
  const char* leftPath = strText(STR_INI_LEFT_PATH);
  const char* rightPath = strText(STR_INI_RIGHT_PATH);
  const char* status = strText(STR_INI_STATUS);
  const char* promptName = strText(STR_INI_PROMPT_NAME);
  const char* notifyConflict = strText(STR_INI_NOTIFY_CONFLICT);
  const char* okOverwrite = strText(STR_INI_OK_OVERWRITE);
  const char* stopOnErrors = strText(STR_INI_STOP_ON_ERRORS);
  const char* session = strText(STR_INI_SESSION);
  const char* formatId[FMT_SLOT_COUNT] = {strText(STR_INI_WP_FORMAT_ID), strText(STR_INI_SS_FORMAT_ID),
                                          strText(STR_INI_DB_FORMAT_ID), strText(STR_INI_GR_FORMAT_ID)};
  const char* program[FMT_SLOT_COUNT] = {strText(STR_INI_WP_PROGRAM), strText(STR_INI_SS_PROGRAM),
                                         strText(STR_INI_DB_PROGRAM), strText(STR_INI_GR_PROGRAM)};
  const char* depth = strText(STR_INI_DEPTH);
  const char* level = strText(STR_INI_LEVEL);
  const char* saved = strText(STR_INI_SAVED);
  const char* last = strText(STR_INI_LAST);
  const char* yes = strText(STR_INI_YES);
  const char* no = strText(STR_INI_NO);
  const char* leftToRight = strText(STR_INI_LEFT_TO_RIGHT);
  const char* rightToLeft = strText(STR_INI_RIGHT_TO_LEFT);
  const char* on = strText(STR_INI_ON);
  const char* off = strText(STR_INI_OFF);
  const char* none = strText(STR_INI_NONE);
};

const IniNames& iniLoadNames() {
  static const IniNames names;
  return names;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Values compare without regard to the case of the letters A to Z.
bool sameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (upper(*a) != upper(*b)) return false;
  return *a == *b;
}

bool hasControl(const char* s) {
  for (; *s; ++s)
    if (asciiControl(static_cast<unsigned char>(*s))) return true;
  return false;
}

// The key's value, or "" when it is missing, too long or holds a NUL or
// another control character: none of those is a value the shell wrote.
std::string readValue(const char* ini, const char* section, const char* key) {
  char buf[VALUE_SIZE];
  size_t n = kern::getPrivateProfileString(section, key, "", buf, sizeof buf, ini);
  if (n >= sizeof buf - 1 || std::strlen(buf) != n || hasControl(buf)) return {};
  return std::string(buf, n);
}

bool valueIs(const char* ini, const char* section, const char* key, const char* value) {
  return sameText(readValue(ini, section, key).c_str(), value);
}

void write(const char* ini, const char* section, const char* key, const char* value) {
  kern::writePrivateProfileString(section, key, value, ini);
}

void writeFlag(const char* ini, const char* section, const char* key, bool on, const char* yes, const char* no) {
  write(ini, section, key, on ? yes : no);
}

// A decimal key, or def when it is missing or not a number within max.
unsigned readNumber(const char* ini, const char* section, const char* key, unsigned max, unsigned def) {
  unsigned v;
  return iniParseNumber(readValue(ini, section, key).c_str(), max, &v) ? v : def;
}

// "level" and the character '0' + n: "level1" ... "level9", "level:", ...
std::string levelKey(int n) { return std::string(iniLoadNames().level) + static_cast<char>('0' + n); }

void readPreferred(const char* ini, const char* section, FormatGroup* group) {
  const IniNames& k = iniLoadNames();
  for (int slot = 0; slot < FMT_SLOT_COUNT; ++slot) {
    unsigned id = readNumber(ini, section, k.formatId[slot], std::numeric_limits<FormatId>::max(), 0);
    if (id == 0) continue;
    // Formats of one writer share an id (WordPerfect 5.1 and WordPerfect
    // Windows 5.x): the name written beside it says which one was chosen.
    fmtSetPreferredById(group, FMT_KIND_WP + slot, static_cast<FormatId>(id),
                        readValue(ini, section, k.program[slot]).c_str());
    write(ini, section, k.program[slot], nullptr);
    write(ini, section, k.formatId[slot], nullptr);
  }
}

void writePreferred(const char* ini, const char* section, const FormatGroup* group) {
  if (!group) return;
  const IniNames& k = iniLoadNames();
  for (int slot = 0; slot < FMT_SLOT_COUNT; ++slot) {
    const FormatEntry* e = group->preferred[slot];
    if (!e) continue;
    write(ini, section, k.program[slot], e->name);
    write(ini, section, k.formatId[slot], std::to_string(e->id).c_str());
  }
}

void readPath(const char* ini, const char* section, IniPanePath* p) {
  const IniNames& k = iniLoadNames();
  *p = IniPanePath{};
  p->depth = static_cast<uint16_t>(readNumber(ini, section, k.depth, INI_MAX_DEPTH, 0));
  if (p->depth == 0) return;
  p->count = 1;  // the top level: the restore always starts there
  for (int n = 2; n <= p->depth; ++n) {
    std::string name = readValue(ini, section, levelKey(n).c_str());
    // A name no pane item can have ends the saved path like "NONE" does.
    if (name.empty() || sameText(name.c_str(), k.none) || name.size() >= INI_LEVEL_NAME_SIZE) break;
    std::memcpy(p->level[n - 1], name.c_str(), name.size() + 1);
    p->count = static_cast<uint16_t>(n);
  }
}

void writePath(const char* ini, const char* section, const IniPanePath& p) {
  const IniNames& k = iniLoadNames();
  // The old levels go first; when the old depth is no depth, every level a
  // key can name might be there.
  unsigned old = 0;
  if (!iniParseNumber(readValue(ini, section, k.depth).c_str(), INI_MAX_DEPTH, &old)) old = INI_MAX_DEPTH;
  for (unsigned n = 2; n <= old; ++n) write(ini, section, levelKey(static_cast<int>(n)).c_str(), nullptr);

  unsigned depth = p.depth > INI_MAX_DEPTH ? INI_MAX_DEPTH : p.depth;
  write(ini, section, k.depth, std::to_string(depth).c_str());
  int levels = p.count;
  if (levels > INI_WRITTEN_LEVELS) levels = INI_WRITTEN_LEVELS;
  if (levels > static_cast<int>(depth)) levels = static_cast<int>(depth);
  for (int n = 1; n <= levels; ++n) {
    char name[INI_LEVEL_NAME_SIZE];
    std::memcpy(name, p.level[n - 1], sizeof name);
    name[sizeof name - 1] = '\0';
    if (n == 2 && std::strlen(name) > 2) name[2] = '\0';  // the drive: "X:"
    // A name that would break the file's lines ends what is kept; the
    // restore stops where the keys stop.
    if (hasControl(name)) break;
    write(ini, section, levelKey(n).c_str(), name);
  }
}

}  // namespace

std::string iniDefaultPath() { return kern::windowsDirectory() + "\\KV.INI"; }

bool iniParseNumber(const char* text, unsigned max, unsigned* out) {
  if (!text || !*text) return false;
  unsigned long v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<unsigned>(*p - '0');
    if (v > max) return false;
  }
  *out = static_cast<unsigned>(v);
  return true;
}

void iniReadPreferences(const char* ini, IniSettings* s, FormatGroup* macGroup, FormatGroup* pcGroup) {
  const IniNames& k = iniLoadNames();
  IniPreferences& p = s->prefs;

  if (valueIs(ini, k.preferences, k.status, k.saved)) p.prefsSaved = true;

  if (valueIs(ini, k.fileControl, k.promptName, k.no)) p.fileControl &= ~FILECTL_PROMPT_NAME;
  if (valueIs(ini, k.fileControl, k.notifyConflict, k.no)) p.fileControl &= ~FILECTL_NOTIFY_CONFLICT;
  // Replacing silently only makes sense when conflicts are not asked about.
  if (valueIs(ini, k.fileControl, k.okOverwrite, k.yes) && !(p.fileControl & FILECTL_NOTIFY_CONFLICT))
    p.fileControl |= FILECTL_OK_OVERWRITE;
  if (valueIs(ini, k.fileControl, k.stopOnErrors, k.no)) p.fileControl &= ~FILECTL_STOP_ON_ERRORS;

  if (valueIs(ini, k.direction, k.status, k.rightToLeft)) p.leftIsSource = false;
  if (valueIs(ini, k.autoLaunch, k.status, k.on)) p.autoLaunchOn = true;

  if (valueIs(ini, k.graphics, k.status, k.off)) p.fileControl &= ~FILECTL_EMBEDDED_GRAPHICS;
  iniWriteGraphics(ini, p.fileControl & FILECTL_EMBEDDED_GRAPHICS);

  readPreferred(ini, k.macPreferred, macGroup);
  readPreferred(ini, k.pcPreferred, pcGroup);

  readPath(ini, k.leftPath, &s->left);
  readPath(ini, k.rightPath, &s->right);
}

void iniWritePreferences(const char* ini, const IniSettings& s, const FormatGroup* macGroup,
                         const FormatGroup* pcGroup) {
  const IniNames& k = iniLoadNames();
  const IniPreferences& p = s.prefs;

  write(ini, k.preferences, k.status, p.prefsSaved ? k.saved : k.last);
  writeFlag(ini, k.fileControl, k.promptName, p.fileControl & FILECTL_PROMPT_NAME, k.yes, k.no);
  writeFlag(ini, k.fileControl, k.notifyConflict, p.fileControl & FILECTL_NOTIFY_CONFLICT, k.yes, k.no);
  writeFlag(ini, k.fileControl, k.okOverwrite, p.fileControl & FILECTL_OK_OVERWRITE, k.yes, k.no);
  writeFlag(ini, k.fileControl, k.stopOnErrors, p.fileControl & FILECTL_STOP_ON_ERRORS, k.yes, k.no);
  writeFlag(ini, k.direction, k.status, p.leftIsSource, k.leftToRight, k.rightToLeft);
  writeFlag(ini, k.autoLaunch, k.status, p.autoLaunchOn, k.on, k.off);
  bool graphics = p.fileControl & FILECTL_EMBEDDED_GRAPHICS;
  writeFlag(ini, k.graphics, k.status, graphics, k.on, k.off);
  writeFlag(ini, k.graphics, k.session, graphics, k.on, k.off);

  writePreferred(ini, k.macPreferred, macGroup);
  writePreferred(ini, k.pcPreferred, pcGroup);

  writePath(ini, k.leftPath, s.left);
  writePath(ini, k.rightPath, s.right);
}

void iniWriteGraphics(const char* ini, int flag) {
  const IniNames& k = iniLoadNames();
  write(ini, k.graphics, k.session, flag ? k.on : k.off);
}

int iniRestorePath(const IniPanePath& path, const std::function<bool(const char*)>& enter) {
  int entered = 0;
  int count = path.count > INI_MAX_DEPTH ? INI_MAX_DEPTH : path.count;
  for (int i = 1; i < count; ++i) {
    if (!enter(path.level[i])) break;
    ++entered;
  }
  return entered;
}

bool iniReadAutoLaunch(const char* ini, const char* base, std::string* out) {
  out->clear();
  if (!base || !*base) return false;
  std::string v = readValue(ini, iniLoadNames().autoLaunch, base);
  if (v.empty() || sameText(v.c_str(), iniLoadNames().none)) return false;
  *out = v;
  return true;
}

bool iniWriteAutoLaunch(const char* ini, const char* base, const char* commandLine) {
  if (!base || !*base || !commandLine || hasControl(commandLine) || hasControl(base) ||
      std::strlen(commandLine) >= VALUE_SIZE - 1)
    return false;
  return kern::writePrivateProfileString(iniLoadNames().autoLaunch, base, commandLine, ini);
}

void iniDeleteAutoLaunch(const char* ini, const char* base) {
  if (base && *base) write(ini, iniLoadNames().autoLaunch, base, nullptr);
}
