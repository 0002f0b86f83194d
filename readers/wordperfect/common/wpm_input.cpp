// Byte input: every byte of the document comes through wpmNextByte, from a
// style's codes in memory or from the file through a 512-byte buffer, with a
// byte limit while a header, footer or note is read. Codes are read whole
// and skipped by their lengths here.
#include <algorithm>

#include "framework/common/fileobj.h"
#include "framework/common/util.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/common/wpm_reader.h"

WpmState wpm;
WpmHeld wpmHeld;
WpmHooks wpmHooks;

namespace {

// Bytes after the lead of a fixed-length code 0xC0 to 0xCF, when it is
// skipped, the closing lead included; 0xC3 is never skipped by version 3.
constexpr int8_t FIXED_LENGTHS_3[16] = {4, 7, 6, 3, 2, 6, 9, 6, 4, 0, 0, 0, 6, 8, 6, 3};
constexpr int8_t FIXED_LENGTHS_2[16] = {4, 7, 6, 3, 2, 6, 9, 6, 3, 7, 5, 5, 6, 8, 6, 3};

}  // namespace

uint8_t WpmCode::byteAt(int32_t offset) const {
  return offset >= 0 && offset < length() ? data[static_cast<size_t>(offset)] : 0;
}

uint16_t WpmCode::wordAt(int32_t offset) const {
  return static_cast<uint16_t>(byteAt(offset) << 8 | byteAt(offset + 1));
}

uint32_t WpmCode::longAt(int32_t offset) const {
  return static_cast<uint32_t>(wordAt(offset)) << 16 | wordAt(offset + 2);
}

std::string WpmCode::pascalAt(int32_t offset) const {
  int n = byteAt(offset);
  std::string out(1, static_cast<char>(n));
  for (int i = 0; i < n && offset + 1 + i < length(); ++i) out += static_cast<char>(byteAt(offset + 1 + i));
  out[0] = static_cast<char>(out.size() - 1);
  return out;
}

int16_t WpmCode::twipsAt(int32_t offset) const {
  uint8_t raw[4];
  putBe32(raw, longAt(offset));
  return wpmFixedToTwips(raw);
}

int16_t wpmFrameworkByte() { return static_cast<int16_t>(wpmNextByte()); }

int wpmNextByte() {
  WpmInput& in = wpm.in;
  if (in.packet != nullptr) {
    if (in.packetIndex >= in.packetEnd) return -1;
    return in.packet[in.packetIndex++];
  }
  if (in.subDocument) {
    if (in.subTaken >= in.subLimit) {
      wpmLeaveSubDocument();
      return -1;
    }
    ++in.subTaken;
  }
  if (in.index >= in.count) {
    in.index = 0;
    int32_t want = in.position < in.fileSize
                       ? static_cast<int32_t>(std::min<uint32_t>(WPM_BUFFER_SIZE, in.fileSize - in.position))
                       : 0;
    int32_t got = want > 0 ? fileReadLong(in.file, in.buffer, want) : 0;
    in.count = static_cast<int16_t>(got < 0 ? 0 : got);
  }
  // The position counts every byte asked for, so the end of the file shows
  // in it even when nothing more was read.
  ++in.position;
  if (in.count <= 0) {
    ++in.endsMet;
    return -1;
  }
  return in.buffer[in.index++];
}

int wpmNextLead() {
  uint32_t before = wpm.in.endsMet;
  int b = wpmNextByte();
  if (wpm.in.endsMet != before) ++wpm.in.endsBetweenCodes;
  return b;
}

bool wpmCutShort() { return wpm.in.endsMet != wpm.in.endsBetweenCodes; }

void wpmUnreadByte(int byte) {
  WpmInput& in = wpm.in;
  if (in.packet != nullptr) {
    if (in.packetIndex > 0) --in.packetIndex;
    return;
  }
  if (in.index > 0) --in.index;
  if (in.subDocument && in.subTaken > 0) --in.subTaken;
  if (in.position > 0) --in.position;
  in.buffer[in.index] = static_cast<uint8_t>(byte);
}

int32_t wpmPeekBuffered(const uint8_t** bytes) {
  const WpmInput& in = wpm.in;
  if (in.packet != nullptr) {
    *bytes = in.packet + in.packetIndex;
    return std::max<int32_t>(in.packetEnd - in.packetIndex, 0);
  }
  *bytes = in.buffer;
  if (in.index < 0 || in.index >= in.count) return 0;
  *bytes = in.buffer + in.index;
  uint32_t n = static_cast<uint32_t>(in.count - in.index);
  if (in.subDocument) n = in.subTaken < in.subLimit ? std::min(n, in.subLimit - in.subTaken) : 0;
  return static_cast<int32_t>(n);
}

void wpmTakeBuffered(int32_t n) {
  WpmInput& in = wpm.in;
  if (in.packet != nullptr) {
    in.packetIndex += n;
    return;
  }
  in.index = static_cast<int16_t>(in.index + n);
  in.position += static_cast<uint32_t>(n);
  if (in.subDocument) in.subTaken += static_cast<uint32_t>(n);
}

uint16_t wpmReadWord() {
  int hi = wpmNextByte() & 0xFF;
  int lo = wpmNextByte() & 0xFF;
  return static_cast<uint16_t>(hi << 8 | lo);
}

uint32_t wpmReadLong() {
  uint32_t hi = wpmReadWord();
  return hi << 16 | wpmReadWord();
}

void wpmSkipBytes(int32_t n) {
  // Past the end every read gives -1, so the rest need not be read.
  for (int32_t i = 0; i < n; ++i)
    if (wpmNextByte() < 0) return;
}

bool wpmAtEnd() { return wpm.in.position >= wpm.in.fileSize; }

void wpmSeek(uint32_t offset) {
  WpmInput& in = wpm.in;
  in.position = std::min(offset, in.fileSize);
  in.index = 0;
  in.count = 0;  // the next read refills
  fileSeek(in.file, static_cast<int32_t>(in.position), FILE_SEEK_START);
  wpmCheckFile(in.file);
}

int32_t wpmReadAt(uint32_t offset, void* out, int32_t count) {
  WpmInput& in = wpm.in;
  if (offset >= in.fileSize || count <= 0) return 0;
  count = static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(count), in.fileSize - offset));
  fileSeek(in.file, static_cast<int32_t>(offset), FILE_SEEK_START);
  wpmCheckFile(in.file);
  int32_t got = fileReadLong(in.file, out, count);
  wpmCheckFile(in.file);
  // The input goes on from where it was, the buffer read again.
  wpmSeek(in.position);
  return got < 0 ? 0 : got;
}

void wpmCheckFile(SizedHandle file) {
  ResultCode code = fileLastError(file);
  if (code != 0) rdrThrow(code);
}

void wpmCheckAlloc(SizedHandle handle) {
  if (handle == 0) rdrThrow(ERR_NO_MEMORY);
}

void wpmUsePacket(const uint8_t* bytes, int32_t count) {
  wpm.in.packet = bytes;
  wpm.in.packetIndex = 0;
  wpm.in.packetEnd = bytes != nullptr ? count : 0;
}

void wpmEndPacket() { wpmUsePacket(nullptr, 0); }

void wpmLeaveSubDocument() {
  wpm.in.subDocument = false;
  wpm.in.subLimit = wpm.in.subTaken = 0;
}

void wpmReadCode(int lead, WpmCode* code) {
  code->lead = lead;
  code->sub = wpmNextByte();
  uint16_t n = wpmReadWord();
  code->data.resize(n);
  int32_t got = 0;
  while (got < n) {
    const uint8_t* at;
    int32_t k = std::min<int32_t>(wpmPeekBuffered(&at), n - got);
    if (k > 0) {
      std::copy(at, at + k, code->data.begin() + got);
      wpmTakeBuffered(k);
      got += k;
      continue;
    }
    int b = wpmNextByte();
    if (b < 0) break;
    code->data[static_cast<size_t>(got++)] = static_cast<uint8_t>(b);
  }
  code->data.resize(static_cast<size_t>(got));
}

void wpmSkipCode(int lead) {
  if (lead >= WPM_GROUP_FIRST) {
    wpmNextByte();
    wpmSkipBytes(wpmReadWord());
  } else if (lead >= WPM_FIXED_FIRST) {
    const int8_t* lengths = wpm.v2 ? FIXED_LENGTHS_2 : FIXED_LENGTHS_3;
    wpmSkipBytes(lengths[lead - WPM_FIXED_FIRST]);
  }
}
