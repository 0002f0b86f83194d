// What the spreadsheet framework takes from the converter framework's
// common layer: memory blocks, the catch point, file objects, result codes,
// character sets and the byte and string utilities.
#pragma once
#include "framework/common/catchpoint.h"
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/common/memblock.h"
#include "framework/common/ostype.h"
#include "framework/common/result.h"
#include "framework/common/util.h"

// The most characters a length-prefixed text holds (after its length byte).
inline constexpr size_t SS_PSTR_MAX = 255;
