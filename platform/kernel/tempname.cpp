/*
 * Makes a temporary file by trying names until one can be created that did not exist. The
 * directory is TEMP or else the Windows directory, and the number in the name is also the return
 * value, which is why 0 is never used.
 */
#include "platform/kernel/tempname.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/kernel/doserror.h"
#include "platform/kernel/dospath.h"

namespace kern {

unsigned getTempFileName(const char* prefix, char* out, size_t outSize) {
  std::string dir;
  if (!getEnvironment("TEMP", &dir) || dir.empty()) dir = windowsDirectory();
  if (dir.back() != '\\') dir += '\\';
  std::string stem = "~";
  for (int i = 0; i < 3 && prefix && prefix[i]; ++i) stem += prefix[i];

  // The name's four hex digits: every 16-bit number but 0, from a start of
  // this process's own.
  constexpr unsigned UNIQUE_MASK = 0xFFFF;
  unsigned start = static_cast<unsigned>(getpid() ^ time(nullptr)) & UNIQUE_MASK;
  for (unsigned k = 0; k <= UNIQUE_MASK; ++k) {
    // Wraps within 16 bits: from a start of FFFF the next value is 0, which is skipped, and then
    // 1.
    unsigned unique = ((start + k) & UNIQUE_MASK);
    if (unique == 0) continue;
    char name[16];
    std::snprintf(name, sizeof name, "%04X.TMP", unique);
    std::string dos = dir + stem + name;
    std::string host;
    if (!hostPathOf(dos.c_str(), &host)) return 0;
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
      // Only a taken name is worth another try; other errors would meet the next name as well.
      if (errno == EEXIST) continue;
      setDosError(dosErrorFromErrno(errno));
      return 0;
    }
    close(fd);
    if (!copyPath(out, outSize, dos)) {
      // The caller never learns the name of this file, so it must not stay behind.
      unlink(host.c_str());
      setDosError(DOSERR_PATH_NOT_FOUND);
      return 0;
    }
    return unique;
  }
  setDosError(DOSERR_CANNOT_MAKE);
  return 0;
}

}  // namespace kern
