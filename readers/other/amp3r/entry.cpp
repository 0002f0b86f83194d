// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table. Ami Pro has no variants.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

// The head of every Ami Pro document, with CR CR LF or CR LF line ends.
constexpr char AMI_HEAD_CRCRLF[] = "[ver]\r\r\n\t4\r\r\n[sty]";
constexpr char AMI_HEAD_CRLF[] = "[ver]\r\n\t4\r\n[sty]";
constexpr int AMI_HEAD_READ = sizeof AMI_HEAD_CRCRLF - 1;  // 18 bytes

}  // namespace

const RdrHandlers rdrHandlers = {
    .identify = amp3Identify,
    .open = amp3Open,
    .close = amp3Close,
    .convert = amp3ReadNext,
    .setVariant = nullptr,
};

int16_t amp3Identify(SizedHandle file) {
  char head[AMI_HEAD_READ];
  int32_t got = fileReadHead(file, head, AMI_HEAD_READ);
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  if (got != AMI_HEAD_READ) return 0;
  if (std::memcmp(head, AMI_HEAD_CRCRLF, AMI_HEAD_READ) == 0) return 2;
  if (std::memcmp(head, AMI_HEAD_CRLF, sizeof AMI_HEAD_CRLF - 1) == 0) return 2;
  return 0;
}
