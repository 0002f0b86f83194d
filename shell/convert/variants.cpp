#include "shell/convert/variants.h"

namespace {

// destVariant: the variant in the low word, the line-end choice in the high.
constexpr unsigned VARIANT_WORD_BITS = 16;
constexpr uint32_t VARIANT_LOW_WORD = 0xFFFF;

enum Side { SOURCE, RESULT };

struct VariantRow {
  Side side;
  FormatId id;
  int16_t value;
};

// Word processing, by id.
constexpr VariantRow WP_VARIANTS[] = {
    {SOURCE, FMT_ID_TEXT_MAC, 1},       {SOURCE, FMT_ID_TEXT_PC, 2},        {SOURCE, FMT_ID_TEXT_ANSI, 3},
    {RESULT, FMT_ID_TEXT_MAC, 1},       {RESULT, FMT_ID_WORD_MAC_6, 1},     {RESULT, FMT_ID_TEXT_PC, 2},
    {RESULT, FMT_ID_TEXT_ANSI, 3},      {RESULT, FMT_ID_WORD_WIN_6, 3},     {RESULT, FMT_ID_CLARIS_MAC_1, 256},
    {RESULT, FMT_ID_CLARIS_MAC_2, 512}, {RESULT, FMT_ID_CLARIS_WIN_1, 258},
};

// Spreadsheets and databases, in the order they are applied.
constexpr VariantRow SHEET_VARIANTS[] = {
    {RESULT, FMT_ID_DBASE_4, 1024},     {SOURCE, FMT_ID_DBASE_4, 1024},     {RESULT, FMT_ID_WORKS_WIN_3_DB, 9},
    {SOURCE, FMT_ID_WORKS_WIN_3_DB, 9}, {RESULT, FMT_ID_WORKS_MAC_3_SS, 9}, {RESULT, FMT_ID_WORKS_MAC_2_SS, 8},
    {RESULT, FMT_ID_LOTUS_WKS, 2},      {RESULT, FMT_ID_LOTUS_WK1, 2},      {RESULT, FMT_ID_WORKS_WIN_2_SS, 3},
    {RESULT, FMT_ID_WORKS_DOS_SS, 4},   {RESULT, FMT_ID_CSV_SS, 1},         {RESULT, FMT_ID_CSV_DB, 1},
    {RESULT, FMT_ID_TAB_SS, 3},         {RESULT, FMT_ID_TAB_DB, 3},
};

constexpr FormatId DELIMITED_RESULTS[] = {FMT_ID_CSV_SS, FMT_ID_TAB_SS, FMT_ID_CSV_DB, FMT_ID_TAB_DB};

template <size_t N>
void apply(const VariantRow (&rows)[N], ConversionBlock* block, FormatId source, FormatId result) {
  for (const VariantRow& r : rows) {
    if (r.side == SOURCE && r.id == source) block->sourceVariant = r.value;
    if (r.side == RESULT && r.id == result) block->destVariant = r.value;
  }
}

}  // namespace

void cnvSetWpVariants(ConversionBlock* block, FormatId source, FormatId result) {
  // A variant left from an earlier file would reach a converter that never
  // asked for one.
  block->sourceVariant = 0;
  block->destVariant = 0;
  apply(WP_VARIANTS, block, source, result);
}

void cnvSetSheetVariants(ConversionBlock* block, FormatId source, FormatId result, bool pcFamily) {
  block->sourceVariant = 0;
  block->destVariant = 0;
  apply(SHEET_VARIANTS, block, source, result);
  if (!pcFamily) return;
  for (FormatId id : DELIMITED_RESULTS)
    if (id == result)
      block->destVariant = static_cast<int32_t>((static_cast<uint32_t>(DEST_VARIANT_CRLF) << VARIANT_WORD_BITS) |
                                                (static_cast<uint32_t>(block->destVariant) & VARIANT_LOW_WORD));
}
