#include "framework/sheet/names.h"

#include <charconv>
#include <cstring>
#include <string>

#include "platform/bytes/ascii.h"

void ssCellAddress(const CellBlock* block, char* out) {
  // Two letters reach column 701 (ZZ); anything outside is shown at the edge.
  constexpr int LETTERS = 26, LAST_COLUMN = LETTERS * (LETTERS + 1) - 1;
  int c = block->column;
  if (c < 0) c = 0;
  if (c > LAST_COLUMN) c = LAST_COLUMN;
  char* at = out;
  if (c >= LETTERS) *at++ = static_cast<char>('A' - 1 + c / LETTERS);
  *at++ = static_cast<char>('A' + c % LETTERS);
  // Two letters and a row of at most six characters fit.
  at = std::to_chars(at, out + SS_ADDRESS_SIZE - 1, block->row + 1).ptr;
  *at = 0;
}

int16_t ssBuildDosName(char* out, size_t outSize, const char* path, const char* extension) {
  std::string p = path ? path : "";
  // Drive and directory end at the last separator.
  size_t cut = p.find_last_of("\\/:");
  std::string dir = cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);

  std::string kept;
  for (size_t i = 0; i < base.size() && i < 8; ++i) {
    char c = static_cast<char>(base[i] & ASCII_MASK);
    if (c == '.') {
      if (i == 0) continue;
      break;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') kept += c;
  }
  if (kept.empty()) kept = SS_EMPTY_BASE_NAME;

  std::string result = dir + kept;
  if (extension && *extension) result += std::string(".") + extension;
  if (!out || result.size() + 1 > outSize) return ERR_IO;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return 0;
}

void ssPathExtension(SizedHandle file, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  out[0] = 0;
  MemLock fo(file);
  if (!fo) return;
  const char* path = fo.as<FileObject>()->path;
  size_t length = strnlen(path, FILE_PATH_SIZE);
  size_t nameStart = 0;
  for (size_t i = 0; i < length; ++i)
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') nameStart = i + 1;
  const char* dot = nullptr;
  for (size_t i = nameStart; i < length; ++i)
    if (path[i] == '.') dot = path + i;
  if (!dot) return;
  size_t n = static_cast<size_t>(path + length - (dot + 1));
  if (n > outSize - 1) n = outSize - 1;
  std::memcpy(out, dot + 1, n);
  out[n] = 0;
}

void ssPstrAppend(uint8_t* destination, const uint8_t* source) {
  size_t have = destination[0];
  size_t add = source[0];
  if (have + add > SS_PSTR_MAX) add = SS_PSTR_MAX - have;
  std::memcpy(destination + 1 + have, source + 1, add);
  destination[0] = static_cast<uint8_t>(have + add);
}
