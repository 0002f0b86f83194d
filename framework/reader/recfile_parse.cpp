#include "framework/reader/recfile_parse.h"

#include "platform/bytes/cursor.h"
#include "framework/common/fileobj.h"
#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/records.h"

int16_t recFileParse(const void* data, size_t size, RecFile* out) {
  *out = RecFile{};
  ByteCursor in(data, size);
  while (!in.atEnd()) {
    uint32_t at = static_cast<uint32_t>(in.pos());
    if (!in.has(REC_HEADER_SIZE)) {
      out->error = "truncated record header";
      out->errorOffset = at;
      return out->result = ERR_DAMAGED;
    }
    int16_t code = in.s16le();
    int16_t length = in.s16le();
    if (length < 0) {
      out->error = "negative payload length " + std::to_string(length);
      out->errorOffset = at;
      return out->result = ERR_DAMAGED;
    }
    if (!in.has(size_t(length))) {
      out->error = "payload of " + std::to_string(length) + " bytes runs past the end";
      out->errorOffset = at;
      return out->result = ERR_DAMAGED;
    }
    RecFileRecord record;
    record.offset = at;
    record.code = code;
    record.payload.assign(in.here(), in.here() + length);
    in.skip(size_t(length));
    out->records.push_back(std::move(record));
  }
  return 0;
}

int16_t recFileLoad(const char* dosPath, std::vector<uint8_t>* bytes) {
  bytes->clear();
  SizedHandle file = fileFromPath(dosPath);
  if (file == 0) return ERR_NO_MEMORY;
  int16_t r = fileOpen(file, FILE_OPEN_READ);
  if (r == 0) {
    uint8_t chunk[16384];
    for (;;) {
      int16_t n = fileRead(file, chunk, sizeof chunk);
      if (n == ERR_EOF) break;
      if (n < 0) {
        r = n;
        break;
      }
      bytes->insert(bytes->end(), chunk, chunk + n);
    }
    fileClose(file);
  }
  memFree(file);
  return r;
}

int16_t recFileRead(const char* dosPath, RecFile* out) {
  *out = RecFile{};
  std::vector<uint8_t> bytes;
  if (int16_t r = recFileLoad(dosPath, &bytes)) {
    out->result = r;
    out->error = "cannot read the file";
    return r;
  }
  return recFileParse(bytes.data(), bytes.size(), out);
}
