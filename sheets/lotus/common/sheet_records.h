// The sheet-wide records and the cell values that the Lotus-family readers
// take alike, whatever their cell head: the size, the column widths, the
// page, a cell's text and its double.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "platform/bytes/cursor.h"

// The count a last index gives, within the sheet's limit; 0 for the last
// index of a sheet without cells.
int16_t lotCountFrom(uint16_t last, int limit);
// The width of the first columns, of only those without one when asked.
void lotSetColumnWidths(CellBlock* block, int columns, int16_t width, bool onlyUnset);
// RANGE: the columns and rows used, each column below them the width.
void lotReadRange(const uint8_t* body, uint16_t length, CellBlock* block, int columns, int rows, int16_t width);
// COLW1: one column's width.
void lotReadColumnWidth(const uint8_t* body, uint16_t length, CellBlock* block);
// The Works page record: the margins and the page size, twips.
void lotReadPageLayout(const uint8_t* body, uint16_t length, CellBlock* block);
// The text from a record's cell value, to its NUL or the end of the record.
void lotSetCellText(CellBlock* block, const uint8_t* text, size_t room);
// A number or formula cell's double; a body too short for it is damaged.
double lotCellValue(ByteCursor& r);
// The properties a cell record sets, cleared before the next is read.
void lotClearCell(CellBlock* block);
