// The conversion driver's own result codes, and the text the user is shown
// for any result. The shell's codes stay apart from a converter's: a
// converter that answers -1 or -2 is an internal error, never a Macintosh
// disk failure (those are -9001 and -9002 of the shell's own).
#pragma once
#include <string>

#include "framework/common/result.h"
#include "framework/sheet/driver.h"

// The sheet driver's failures are the shell's: one number each.
inline constexpr ResultCode CNV_ERR_WRONG_FORMAT = SS_ERR_WRONG_FORMAT;  // the sheet reader refused the source
inline constexpr ResultCode CNV_ERR_NO_PATH = SS_ERR_NO_ROUTE;  // no converter base code, no graphics route, or sheet
                                                                // libraries of two blocks
inline constexpr ResultCode CNV_ERR_DLL_MISSING =
    SS_ERR_LIBRARY_MISSING;  // the library is not in the program directory
inline constexpr ResultCode CNV_ERR_ENTRY_MISSING = SS_ERR_LIBRARY_BROKEN;  // it does not load, or lacks the entry
inline constexpr ResultCode CNV_ERR_SAME_FILE = -1010;  // the result would be written over its source
inline constexpr ResultCode CNV_ERR_NO_TEMP = -1011;    // the working temporaries cannot be made
inline constexpr ResultCode CNV_ERR_BAD_NAME = -1012;   // the result name names no file of the directory
inline constexpr ResultCode CNV_ERR_NO_READER = -1013;  // the road has no converter for the source or the result

// The string-table number of a result's message: 12000 + |code|, the
// Macintosh disk's -9001 and -9002 at 12001 and 12002, 12000 (the internal
// error) for a code without a text of its own.
unsigned cnvResultStringId(ResultCode code);
// The message, with the code in place of %d.
std::string cnvResultText(ResultCode code);
