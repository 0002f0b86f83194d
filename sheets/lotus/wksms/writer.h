// The writer's state: the template, the rows of cell records kept in a
// temporary file with an index, the current row in memory, the formula
// cells in the order they were written, and the notes.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/sheet/cellblock.h"
#include "sheets/lotus/wksms/wksms.h"

// The longest row record: its length word must keep its sign bit clear.
inline constexpr int32_t WMSS_ROW_BUFFER = 32765;
inline constexpr int WMSS_ROW_HEAD = 4;
inline constexpr int WMSS_NOTE_TEXT = 256;

struct WmssRowEntry {
  int32_t position = -1;  // in the row file, -1 not written
  int32_t length = 0;     // 0: the row has no record
};

struct WmssFormulaCell {
  int16_t row, column;
  std::string tokens;  // for the references the chain follows
  bool alive = true;   // false once a cell of another kind took its place
};

struct WmssWriter {
  std::vector<uint8_t> header;  // the template: header and sheet block
  int16_t rowLimit = 0, columnLimit = 0;
  SizedHandle rowFile = 0;
  int32_t rowFileEnd = 0;
  std::vector<WmssRowEntry> index;
  std::vector<uint8_t> row;  // the current row's record: head, entries, 0xFF
  int16_t currentRow = -1;
  bool dirty = false;
  std::vector<WmssFormulaCell> formulas;
  std::unordered_map<int32_t, size_t> formulaAt;  // row << 8 | column -> index in formulas
  std::vector<std::string> notes;                 // Works 3.0
  std::vector<uint32_t> palette;                  // block colours, then SS_PALETTE_END
  const char* lastFunction = nullptr;
};

inline int32_t wmssCellKey(int row, int column) { return row << 8 | column; }

// records.cpp: a cell's record (length byte included), empty when the cell
// is not written.
std::string wmssCellRecord(WmssContext* context, CellBlock* block);
std::string wmssValueText(double value, int16_t format, int16_t decimals);
void wmssFormatBytes(int16_t version, const CellBlock* block, bool isFormula, bool isNumber, uint8_t* out3);
std::string wmssTrailer(WmssContext* context, CellBlock* block, bool isFormula, bool isNumber);

// formula_out.cpp: the token string of the block's formula, ended by 22;
// the error formula when it cannot be translated (the message sent).
std::string wmssFormulaOut(WmssContext* context, CellBlock* block, bool* failed);
// The error value a formula that could not be translated caches.
extern const uint8_t WMSS_ERROR_BYTES[WMSS_VALUE_SIZE];
extern const uint8_t WMSS_NA_BYTES[WMSS_VALUE_SIZE];

// recalc.cpp: the recalculation chain over the formula cells, in the order
// each is placed: for each its next and previous cell and sequence value.
struct WmssChainLink {
  uint8_t next[3] = {0, 0, 0};
  uint8_t previous[3] = {0, 0, 255};
  uint32_t sequence = 0;
};
struct WmssChain {
  std::unordered_map<int32_t, WmssChainLink> links;
  uint8_t first[3] = {}, last[3] = {};
  bool circular = false;
};
WmssChain wmssBuildChain(const WmssWriter& writer);
