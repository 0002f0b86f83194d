/*
 * Reads and writes INI files as lists of text lines. Each public call resolves the path and reads
 * the whole file anew, so nothing is cached between calls. findSection gives the range of lines
 * that a key search or an edit works on, and a write changes the list in memory before writeIni
 * puts the complete text in place of the old file. Comments and unknown lines survive because they
 * stay in the list as they were read.
 */
#include "platform/kernel/profile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/directories.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/hostio.h"

namespace kern {
namespace {

struct IniText {
  std::vector<std::string> lines;
  bool crlf = false;
};

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// A bare file name lives in the Windows directory.
bool resolveIni(const char* iniPath, std::string* host) {
  // Without a name there is no file to choose, so readers fall back to their default and writers
  // fail.
  if (!iniPath || !*iniPath) return false;
  std::string dos = iniPath;
  if (dos.find_first_of("\\/:") == std::string::npos) dos = windowsDirectory() + "\\" + dos;
  return hostPathOf(dos.c_str(), host);
}

IniText readIni(const std::string& host) {
  IniText ini;
  // A file that cannot be opened reads as no lines, which is how a write to a missing file comes
  // to create it.
  std::ifstream in(host, std::ios::binary);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      // The first line alone decides which line ending writeIni uses for the whole file.
      if (first) ini.crlf = true;
    }
    first = false;
    ini.lines.push_back(line);
  }
  return ini;
}

// Text after the bracket is ignored and blanks inside are trimmed: "[ Fonts ] x" gives "Fonts".
bool isSection(const std::string& line, std::string* name) {
  std::string t = trim(line);
  if (t.size() < 2 || t[0] != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = trim(t.substr(1, close - 1));
  return true;
}

bool isKey(const std::string& line, std::string* key, std::string* value) {
  std::string t = trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  // The first '=' splits the line, so "a = b=c" is key "a" with value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = trim(t.substr(0, eq));
  *value = trim(t.substr(eq + 1));
  return true;
}

// Index range [begin, end) of the section's body, begin = its header line;
// false when the section is missing.
bool findSection(const IniText& ini, const char* section, size_t* begin, size_t* end) {
  std::string name;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    // With two sections of the same name, the first one is used.
    if (isSection(ini.lines[i], &name) && strcasecmp(name.c_str(), section) == 0) {
      *begin = i;
      size_t j = i + 1;
      while (j < ini.lines.size() && !isSection(ini.lines[j], &name)) ++j;
      *end = j;
      return true;
    }
  }
  return false;
}

size_t copyOut(const std::string& text, char* buf, size_t size) {
  if (!buf || size == 0) return 0;
  // One byte is kept for the NUL: "hello" into size 4 copies "hel" and returns 3.
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return n;
}

bool writeIni(const std::string& host, const IniText& ini) {
  std::string text;
  for (const std::string& line : ini.lines) text += line + (ini.crlf ? "\r\n" : "\n");
  // Into a new file beside the old one, then over it in one step.
  std::string tmp;
  int fd = -1;
  for (int k = 0; k < 100 && fd < 0; ++k) {
    tmp = host + ".new" + std::to_string(getpid()) + "-" + std::to_string(k);
    // O_EXCL and O_NOFOLLOW make sure the file is new and not reached through a link. Only a taken
    // name leads to another try, up to 100 of them.
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  ssize_t n = hostWriteAll(fd, text.data(), text.size());
  // The text must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool ok = n == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  // close() stands first so that it runs even when the write has failed.
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(tmp.c_str(), host.c_str()) == 0;
  // The old file has not been touched on this path; only the temporary one goes.
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace

size_t getPrivateProfileString(const char* section, const char* key, const char* def, char* buf, size_t size,
                               const char* iniPath) {
  std::string host;
  std::string fallback = def ? def : "";
  if (!section || !resolveIni(iniPath, &host)) return copyOut(fallback, buf, size);
  IniText ini = readIni(host);
  size_t begin, end;
  if (!findSection(ini, section, &begin, &end)) return copyOut(fallback, buf, size);
  std::string k, v;
  if (!key) {
    // Every key, each ended by a NUL, then a final NUL.
    if (!buf || size < 2) return 0;
    size_t used = 0;
    for (size_t i = begin + 1; i < end; ++i) {
      if (!isKey(ini.lines[i], &k, &v)) continue;
      // The 2 is for this key's NUL and the final one. With size 8, "ab" and "cd" fill 6 bytes; a
      // further "e" would need 6 + 3 = 9, so the list stops there and 6 is returned. A key is
      // never cut in half.
      if (used + k.size() + 2 > size) break;
      std::memcpy(buf + used, k.c_str(), k.size() + 1);
      used += k.size() + 1;
    }
    buf[used] = '\0';
    return used;
  }
  for (size_t i = begin + 1; i < end; ++i)
    if (isKey(ini.lines[i], &k, &v) && strcasecmp(k.c_str(), key) == 0) return copyOut(v, buf, size);
  return copyOut(fallback, buf, size);
}

unsigned getPrivateProfileInt(const char* section, const char* key, int def, const char* iniPath) {
  char buf[32];
  // An empty value copies no characters and so counts as missing.
  if (getPrivateProfileString(section, key, "", buf, sizeof buf, iniPath) == 0) return static_cast<unsigned>(def);
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(buf, &end, 10);
  // Digits followed by other text still count: "12abc" gives 12. A negative number wraps when
  // cast, so -1 comes back as the largest unsigned value.
  if (end == buf || errno != 0) return static_cast<unsigned>(def);
  return static_cast<unsigned>(v);
}

bool writePrivateProfileString(const char* section, const char* key, const char* value, const char* iniPath) {
  std::string host;
  if (!section || !resolveIni(iniPath, &host)) return false;
  IniText ini = readIni(host);
  size_t begin, end;
  bool found = findSection(ini, section, &begin, &end);
  if (!key) {
    // The range starts at the header line, so header and body go together.
    if (found)
      ini.lines.erase(ini.lines.begin() + static_cast<ptrdiff_t>(begin),
                      ini.lines.begin() + static_cast<ptrdiff_t>(end));
    return writeIni(host, ini);
  }
  if (!found) {
    if (!value) return true;  // nothing to delete
    // Sets the new section apart with a blank line, unless the file is empty or already ends in
    // one.
    if (!ini.lines.empty() && !trim(ini.lines.back()).empty()) ini.lines.push_back("");
    ini.lines.push_back(std::string("[") + section + "]");
    ini.lines.push_back(std::string(key) + "=" + value);
    return writeIni(host, ini);
  }
  std::string k, v;
  for (size_t i = begin + 1; i < end; ++i) {
    // Only the first matching key is changed or removed, the same one a read would find.
    if (isKey(ini.lines[i], &k, &v) && strcasecmp(k.c_str(), key) == 0) {
      if (value)
        ini.lines[i] = std::string(key) + "=" + value;
      else
        ini.lines.erase(ini.lines.begin() + static_cast<ptrdiff_t>(i));
      return writeIni(host, ini);
    }
  }
  if (!value) return true;
  // New keys go after the section's last key, before its trailing blank lines.
  size_t at = end;
  while (at > begin + 1 && trim(ini.lines[at - 1]).empty()) --at;
  // For "[A]", "x=1", "", "[B]" the section ends at index 3; at steps back to 2, and the key lands
  // between "x=1" and the blank line.
  ini.lines.insert(ini.lines.begin() + static_cast<ptrdiff_t>(at), std::string(key) + "=" + value);
  return writeIni(host, ini);
}

}  // namespace kern
