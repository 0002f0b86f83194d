// Identification by content on a hostile file, as the shell runs it: a PC
// file (its head, or its streams when it is a compound file) for a
// conversion and for the copies as is, and a Macintosh file whose head
// comes from the disk. A finished identification leaves at most one
// certain mark, and then no other mark.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "platform/kernel/directories.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_table.h"
#include "shell/formats/identify.h"

namespace {

const char TARGET[] = "identify";
const uint16_t COPY_MODES[] = {COPY_AS_IS_BINARY, COPY_MODE_AS_IS | COPY_AS_IS_BINARY,
                               COPY_MODE_AS_IS | COPY_AS_IS_TEXT};

void checkMarks(const FormatGroup* group) {
  int certain = 0, marked = 0;
  for (const FormatEntry* e : *group) {
    if (e->flags & FMT_FLAG_CERTAIN) ++certain;
    if (e->mark()) ++marked;
  }
  if (certain > 1) kvfuzz::finding(TARGET, "more than one certain format");
  if (certain == 1 && marked != 1) kvfuzz::finding(TARGET, "a certain format beside other marks");
  if (certain == 1 && !idCertainEntry(group)) kvfuzz::finding(TARGET, "idCertainEntry misses the certain mark");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::init();
  fmtBuildTable(kern::programDirectory(), "");
  kvfuzz::rebaseline();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::InputFile input = kvfuzz::writeInput("INPUT.DAT", data, size);
  FormatGroup* group = fmtSourceGroup();
  for (uint16_t mode : COPY_MODES) {
    fmtIdentifyFile(group, input.dos.c_str(), mode);
    checkMarks(group);
  }
  // The same bytes as a file on a Macintosh disk: the head read from the
  // disk, and the file staged (here: the input itself) when it is compound.
  uint32_t staged = 0;
  IdSubject mac;
  mac.onMac = true;
  mac.readMacHead = [&](IdHead* head) {
    size_t n = std::min(size, sizeof head->bytes);
    std::memcpy(head->bytes, data, n);
    head->count = static_cast<decltype(head->count)>(n);
  };
  mac.stage = [&](std::string* path) { *path = input.dos; };
  mac.staged = &staged;
  fmtIdentify(mac, group, COPY_AS_IS_BINARY);
  checkMarks(group);

  std::vector<uint8_t> after = kvfuzz::readHostFile(input.host);
  if (after.size() != size || (size && !std::equal(after.begin(), after.end(), data)))
    kvfuzz::finding(TARGET, "identification changed the file");
  kvfuzz::checkClean(TARGET);
  return 0;
}
