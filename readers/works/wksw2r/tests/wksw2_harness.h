// Works for DOS and Works for Windows 2.0 documents for the tests.
#pragma once
#include <string>

#include "works_harness.h"

// A Works for DOS document holding the text.
inline WorksFile dosDocument(const std::string& text) {
  WorksFile f;
  f.text = text;
  return f;
}
