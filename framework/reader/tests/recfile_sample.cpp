// Writes a small intermediate record file through the record writer, and a
// copy of it cut inside its last record, for the record dumper's tests:
//   recfile_sample GOOD DAMAGED   (host paths)
#include <cstdio>
#include <string>
#include <vector>

#include "framework/common/fileobj.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/records.h"
#include "framework/reader/stream.h"
#include "framework/reader/writer.h"
#include "platform/kernel/dospath.h"

namespace {

int16_t put(int16_t code, int32_t value = 0) { return recPut(code, &value, nullptr); }

void text(const char* s) {
  for (; *s; ++s) {
    uint16_t c = uint8_t(*s);
    recPut(EMIT_CHAR, &c, nullptr);
  }
}

SizedHandle create(const char* host) {
  std::string dos;
  if (!kern::dosPathOf(host, &dos)) return 0;
  SizedHandle f = fileFromPath(dos.c_str());
  if (f == 0 || fileCreate(f, FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR) != 0 || fileOpen(f, FILE_OPEN_READWRITE) != 0)
    return 0;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  SizedHandle good = create(argv[1]);
  SizedHandle bad = create(argv[2]);
  if (good == 0 || bad == 0 || recStreamInit(good, nullptr, nullptr) != 0) return 1;
  put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  uint8_t font[] = {1, 0, 'T', 'i', 'm', 'e', 's', 0};
  recPut(EMIT_FONT_DEF, font, nullptr);
  put(EMIT_PARA_BEGIN);
  put(EMIT_ATTR_ON, 1);
  text("Hello \x93world\x94");
  put(EMIT_GROUP_BEGIN, GROUP_FOOTNOTE);
  put(EMIT_PARA_BEGIN);
  text("Note");
  put(EMIT_PARA_END);
  put(EMIT_GROUP_END, GROUP_FOOTNOTE);
  put(EMIT_PARA_END);
  put(EMIT_GROUP_END, GROUP_DOCUMENT);
  int16_t r = recStreamError();
  recStreamEnd();
  // The same bytes, cut two bytes short.
  std::vector<uint8_t> bytes(size_t(fileSize(good)));
  fileSeek(good, 0, FILE_SEEK_START);
  if (fileRead(good, bytes.data(), int16_t(bytes.size())) != int16_t(bytes.size())) return 1;
  fileWrite(bad, bytes.data(), int16_t(bytes.size() - 2));
  fileClose(good);
  fileClose(bad);
  memFree(good);
  memFree(bad);
  std::printf("%zu bytes\n", bytes.size());
  return r == 0 ? 0 : 1;
}
