#include "framework/sheet/names.h"

#include <cstdio>
#include <cstring>
#include <string>

void ssCellAddress(const CellBlock* block, char* out) {
  // Two letters reach column 701 (ZZ); anything outside is shown at the edge.
  int c = block->column;
  if (c < 0) c = 0;
  if (c > 701) c = 701;
  char letters[3] = {};
  int n = 0;
  if (c >= 26) letters[n++] = static_cast<char>(64 + c / 26);
  letters[n++] = static_cast<char>(65 + c % 26);
  std::snprintf(out, SS_ADDRESS_SIZE, "%s%d", letters, block->row + 1);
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
    char c = static_cast<char>(base[i] & 0x7F);
    if (c == '.') {
      if (i == 0) continue;
      break;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
      kept += c;
  }
  if (kept.empty()) kept = SS_EMPTY_BASE_NAME;

  std::string result = dir + kept;
  if (extension && *extension) result += std::string(".") + extension;
  if (!out || result.size() + 1 > outSize) return ERR_IO;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return 0;
}
