#include "shell/transfer/xfer_tables.h"

#include "platform/kernel/oemansi.h"

XferTable xferOemToAnsiTable() {
  XferTable t{};
  for (int i = 0; i < 128; ++i) t[i] = kern::oemToAnsiChar(static_cast<uint8_t>(0x80 + i));
  return t;
}

XferTable xferAnsiToOemTable() {
  XferTable t{};
  for (int i = 0; i < 128; ++i) t[i] = kern::ansiToOemChar(static_cast<uint8_t>(0x80 + i));
  return t;
}
