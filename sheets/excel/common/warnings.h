// The messages every Excel formula translator sends when a formula does not
// translate as it stands, numbered as the translators name them.
#pragma once
#include <cstddef>
#include <string_view>

#include "framework/sheet/cellblock.h"

enum TranslationWarning : int {
  XLS_WARN_FUNCTION = 1,  // Function "NAME" cannot be translated
  XLS_WARN_NEAREST = 2,   // Function "NAME" was translated to the nearest equivalent
  XLS_WARN_FORMULA = 3,   // Formula cannot be translated
  XLS_WARN_NAME = 4,      // Name "NAME" cannot be translated
  XLS_WARN_ARRAY = 5,     // Array formula cannot be translated
};

// The whole message: "Error!  " (error set) or "Warning!  ", "At ", the
// current cell's address, " : ", then the body of the number with the name
// in it; an unknown number gives "Internal translator error".
void xlsWarningText(const CellBlock* block, bool error, int number, std::string_view name, char* out, size_t outSize);

// Builds the message and sends it to the library's message sink (nothing
// happens while none is set).
void xlsSendWarning(const CellBlock* block, bool error, int number, std::string_view name);
