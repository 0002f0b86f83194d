// The registered resources as the layer keeps them (copies of the program's tables).
#pragma once
#include <string>
#include <vector>

#include "platform/user/resources.h"

namespace usr::detail {

struct OwnedMenuItem {
  unsigned id = 0;
  std::string text;
  unsigned flags = 0;
};

struct OwnedPopup {
  std::string text;
  unsigned flags = 0;
  std::vector<OwnedMenuItem> items;
};

const std::vector<OwnedPopup>* findMenuResource(ResName name);
const std::vector<AccelResource>* findAccelResource(ResName name);
bool findPictureResource(const char* name, std::vector<std::string>* rows, std::vector<std::string>* colours);

}  // namespace usr::detail
