// The values of an interchange record as the writers put them in cells.
#include <cstring>

#include "databases/works/works.h"
#include "framework/sheet/macnumber.h"

bool worksNextValue(InterchangeRecord* record, int count, uint8_t* area, WorksValue* out) {
  for (;;) {
    std::memset(area, 0, DB_VALUE_SIZE);
    int16_t index = 0;
    if (dbRecCommand(record, DBREC_CMD_GET, &index, area) != 0) return false;
    const InterchangeField* field = index >= 0 && index < count ? dbRecFindField(record, index) : nullptr;
    if (!field) continue;
    *out = WorksValue{};
    out->index = index;
    InterchangeDateTime when;
    std::memcpy(&when, area, sizeof when);
    switch (field->type) {
      case DB_FIELD_NUMBER:
        macDecimalToDouble(reinterpret_cast<const InterchangeNumber*>(area), &out->number);
        return true;
      case DB_FIELD_DATE:
        // An empty date is no value: no cell, which every reader reads as none.
        if (worksDateIsEmpty(when)) continue;
        out->number = worksDateSerial(when);
        return true;
      case DB_FIELD_TIME: out->number = worksTimeSerial(when); return true;
      case DB_FIELD_LOGICAL:
        out->kind = WorksValue::LOGICAL;
        out->truth = area[0] == DB_TRUE;
        return true;
      case DB_FIELD_TEXT:
        out->kind = WorksValue::TEXT;
        out->text = area;
        return true;
      default: continue;
    }
  }
}
