/*
 * Maps DOS module names to host shared libraries and gives callers small numeric handles for them.
 * A load builds the host path, resolves it, then either counts one more use of the slot that
 * already holds that path or opens the library into a free slot. The handle is the slot's index
 * plus MODULE_MIN_VALID, and find() turns it back into a slot for lookup, release and the use
 * count. The table and the last failure text are statics that the functions share.
 */
#include "platform/kernel/module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/kernel/dospath.h"

namespace kern {
namespace {

struct Module {
  std::string hostPath;  // resolved, so two spellings of one file are one module
  void* dl = nullptr;
  // Zero marks a free slot: find() refuses it and loadModule may fill it again.
  unsigned uses = 0;
};

std::vector<Module>& modules() {
  static std::vector<Module> table;
  return table;
}

std::string& lastError() {
  static std::string text;
  return text;
}

Module* find(ModuleHandle h) {
  // Smaller values are loadModule's error codes, so a failed result passed on finds nothing.
  // Handle 32 is slot 0.
  if (h < MODULE_MIN_VALID) return nullptr;
  size_t i = h - MODULE_MIN_VALID;
  std::vector<Module>& table = modules();
  if (i >= table.size() || table[i].uses == 0) return nullptr;
  return &table[i];
}

}  // namespace

bool moduleFileName(const char* moduleName, char* out, unsigned outSize) {
  if (!moduleName || !*moduleName) return false;
  std::string name = moduleName;
  // "C:\WIN\WFW6R.DLL" becomes "WFW6R.DLL", then "WFW6R", and ends as "wfw6r.so".
  size_t cut = name.find_last_of("\\/:");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  // A name such as ".DLL" has nothing left once its extension is cut.
  if (name.empty()) return false;
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  name += ".so";
  return copyPath(out, outSize, name);
}

ModuleHandle loadModule(const char* dosDirectory, const char* moduleName) {
  char file[64];
  if (!dosDirectory || !moduleFileName(moduleName, file, sizeof file)) {
    lastError() = "bad module name";
    return MODULE_FILE_NOT_FOUND;
  }
  std::string dos = dosDirectory;
  if (!dos.empty() && dos.back() != '\\' && dos.back() != ':') dos += '\\';
  dos += file;
  std::string host;
  if (!hostPathOf(dos.c_str(), &host)) {
    lastError() = "no such directory: " + std::string(dosDirectory);
    return MODULE_PATH_NOT_FOUND;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    lastError() = "no such module: " + host;
    return MODULE_FILE_NOT_FOUND;
  }
  char resolved[PATH_MAX];
  if (!realpath(host.c_str(), resolved)) {
    lastError() = "cannot resolve " + host;
    return MODULE_FILE_NOT_FOUND;
  }

  std::vector<Module>& table = modules();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].uses > 0 && table[i].hostPath == resolved) {
      ++table[i].uses;
      return static_cast<ModuleHandle>(i + MODULE_MIN_VALID);
    }
  }
  // RTLD_NOW makes a library with unresolved functions fail here and not at a later call;
  // RTLD_LOCAL keeps its symbols out of other libraries' lookups.
  void* dl = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    const char* why = dlerror();
    lastError() = why ? why : "cannot load";
    return MODULE_BAD_FORMAT;
  }
  // Freed slots are reused first, so a handle value can come to mean another module after its last
  // use ended.
  size_t slot = 0;
  while (slot < table.size() && table[slot].uses > 0) ++slot;
  if (slot == table.size()) {
    // A handle has 16 bits: 65535 - 32 allows 65503 slots, the last with handle 65534. The library
    // is already open here and must be closed again.
    if (table.size() >= std::numeric_limits<ModuleHandle>::max() - MODULE_MIN_VALID) {
      dlclose(dl);
      lastError() = "too many modules";
      return MODULE_BAD_FORMAT;
    }
    table.emplace_back();
  }
  table[slot] = Module{resolved, dl, 1};
  return static_cast<ModuleHandle>(slot + MODULE_MIN_VALID);
}

void* getProcAddress(ModuleHandle h, const char* entryName) {
  Module* m = find(h);
  if (!m || !entryName) return nullptr;
  if (void* p = dlsym(m->dl, entryName)) return p;
  // Exported names are upper case; a lookup by another spelling finds them.
  std::string upper = entryName;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return dlsym(m->dl, upper.c_str());
}

void freeModule(ModuleHandle h) {
  Module* m = find(h);
  if (!m) return;
  // The slot is emptied in place, because erasing it would shift the later slots and change what
  // their handles mean.
  if (--m->uses == 0) {
    dlclose(m->dl);
    *m = Module{};
  }
}

unsigned moduleUseCount(ModuleHandle h) {
  Module* m = find(h);
  return m ? m->uses : 0;
}

const char* moduleLastError() { return lastError().c_str(); }

}  // namespace kern
