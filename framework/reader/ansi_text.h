// Windows ANSI characters as UTF-8, for showing the text of a record file.
#pragma once
#include <cstdint>
#include <string>

#include "platform/bytes/ansi.h"  // ansiToUnicode
#include "platform/bytes/utf8.h"  // appendUtf8
