#include "tests/support/messages.h"

std::vector<std::string>& sinkMessages() {
  static std::vector<std::string> messages;
  return messages;
}

int16_t sinkCollect(const uint8_t* message) {
  sinkMessages().emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
  return 0;
}
