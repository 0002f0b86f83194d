// The variant numbers the shell puts into the ConversionBlock for the
// source and the result format of a conversion.
#pragma once
#include <cstdint>

#include "framework/reader/conversion_block.h"
#include "shell/formats/format_entry.h"

// The word-processing road: both variants cleared, then the table's values
// for the two ids (the high words 0).
void cnvSetWpVariants(ConversionBlock* block, FormatId source, FormatId result);
// The spreadsheet and database road: both cleared, then the table in order
// (a later row wins); a delimited-text result bound for the IBM PC Files
// family gets DEST_VARIANT_CRLF in the high word of destVariant.
void cnvSetSheetVariants(ConversionBlock* block, FormatId source, FormatId result, bool pcFamily);
