// The hourglass cursor while a long step runs: shown for the life of the
// object, the cursor before it given back at the end.
#pragma once
#include "platform/user/user.h"

class Hourglass {
 public:
  Hourglass() : before_(usr::setCursor(usr::loadCursor(usr::IDC_WAIT))) {}
  ~Hourglass() { usr::setCursor(before_); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  usr::Cursor before_;
};
