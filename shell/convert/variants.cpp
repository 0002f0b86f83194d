#include "shell/convert/variants.h"

namespace {

enum Side { SOURCE, RESULT };

struct VariantRow {
  Side side;
  FormatId id;
  int16_t value;
};

// Word processing, by id.
constexpr VariantRow WP_VARIANTS[] = {
    {SOURCE, 3, 1},   {SOURCE, 4, 2},   {SOURCE, 5, 3},
    {RESULT, 3, 1},   {RESULT, 118, 1}, {RESULT, 4, 2},   {RESULT, 5, 3},
    {RESULT, 266, 3}, {RESULT, 111, 256}, {RESULT, 257, 512}, {RESULT, 307, 258},
};

// Spreadsheets and databases, in the order they are applied.
constexpr VariantRow SHEET_VARIANTS[] = {
    {RESULT, 253, 1024}, {SOURCE, 253, 1024},
    {RESULT, 246, 9},    {SOURCE, 246, 9},
    {RESULT, 242, 9},
    {RESULT, 262, 8},
    {RESULT, 230, 2},    {RESULT, 231, 2},
    {RESULT, 250, 3},
    {RESULT, 280, 4},
    {RESULT, 259, 1},    {RESULT, 277, 1},
    {RESULT, 260, 3},    {RESULT, 278, 3},
};

constexpr FormatId DELIMITED_RESULTS[] = {259, 260, 277, 278};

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
      block->destVariant = static_cast<int32_t>((static_cast<uint32_t>(DEST_VARIANT_CRLF) << 16) |
                                                (static_cast<uint32_t>(block->destVariant) & 0xFFFF));
}
